// CreateTextTrans: the transform class and fixed parameter of each effect kind.
#include "objects/effects/transforms/TextTransArc.h"
#include "objects/effects/transforms/TextTransArcShear.h"
#include "objects/effects/transforms/TextTransBase.h"
#include "objects/effects/transforms/TextTransCircle.h"
#include "objects/effects/transforms/TextTransHCircle.h"
#include "objects/effects/transforms/TextTransIncline.h"
#include "objects/effects/transforms/TextTransPress.h"
#include "objects/effects/transforms/TextTransRotate.h"
#include "objects/effects/transforms/TextTransShear.h"
#include "objects/effects/transforms/TextTransSlant.h"
#include "objects/effects/transforms/TextTransSlantTurn.h"
#include "objects/effects/transforms/TextTransTrapezoid.h"
#include "objects/effects/transforms/TextTransTrapezoidTurn.h"
#include "objects/text/ObjText.h"

// The caller owns the result, which is not null for any kind; object is handed on as a raw
// pointer.
std::unique_ptr<CTextTransBase> CreateTextTrans(CObjTextTrf* object, DWORD kind) {
    // Odd kinds of a pair take the first sign, even kinds the second.
    const int sign = (kind % 2 == 1) ? 1 : -1;
    switch (kind) {
    case 1:
    case 2:
        return std::make_unique<CTextTransIncline>(object, kind, sign);
    case 3:
    case 4:
        // Kind 3 starts at 20 degrees and kind 4 at -20, which SetAngle folds to 340.
        return std::make_unique<CTextTransRotate>(object, kind, sign * 20);
    case 5:
    case 6:
        return std::make_unique<CTextTransShear>(object, kind, sign);
    case 7:
    case 8:
        return std::make_unique<CTextTransSlant>(object, kind, sign);
    case 9:
    case 10:
        return std::make_unique<CTextTransTrapezoid>(object, kind, sign);
    // From 11 to 14 the two kinds of one class are not neighbours: 11 and 13 are both odd, so sign
    // would be 1 for both. The literals tell them apart, and likewise for the even 12 and 14.
    case 11:
        return std::make_unique<CTextTransSlantTurn>(object, kind, 1);
    case 13:
        return std::make_unique<CTextTransSlantTurn>(object, kind, -1);
    case 12:
        return std::make_unique<CTextTransTrapezoidTurn>(object, kind, 1);
    case 14:
        return std::make_unique<CTextTransTrapezoidTurn>(object, kind, -1);
    case 15:
    case 16:
        return std::make_unique<CTextTransArcShear>(object, kind, sign);
    case 17:
    case 18:
        return std::make_unique<CTextTransArc>(object, kind, sign);
    // This class takes a mode, 1 or 2, and not a sign; its ConvertPoint and handle order compare
    // against these values.
    case 19:
        return std::make_unique<CTextTransPress>(object, kind, 1);
    case 20:
        return std::make_unique<CTextTransPress>(object, kind, 2);
    // Kinds 21 to 24 combine two signs, horizontal first, then vertical. The horizontal one
    // alternates with the kind, while the vertical one is -1 for 21 and 22 and 1 for 23 and 24.
    case 21:
        return std::make_unique<CTextTransHCircle>(object, kind, 1, -1);
    case 22:
        return std::make_unique<CTextTransHCircle>(object, kind, -1, -1);
    case 23:
        return std::make_unique<CTextTransHCircle>(object, kind, 1, 1);
    case 24:
        return std::make_unique<CTextTransHCircle>(object, kind, -1, 1);
    case 25:
    case 26:
        return std::make_unique<CTextTransCircle>(object, kind, sign);
    // Kind 0 and unknown numbers end here and get the plain base transform.
    default:
        return std::make_unique<CTextTransBase>(object, kind);
    }
}

// A null object counts as kind 0, so it yields the base transform, built with that null pointer.
std::unique_ptr<CTextTransBase> CreateTextTrans(CObjTextTrf* object) {
    return CreateTextTrans(object, object ? object->TrfData().effectKind : 0);
}
