// The position and size the size bar of the status bar types (message
// 0x806D), applied to the one selected object as one undo step.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "APP/views/StUndoRegister.h"
#include "APP/views/VRNLabelView.h"
#include "document/undo/VRNCmdPacket.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/ObjSet.h"
#include "objects/model/ObjVisitors.h"
#include "platform/core/MulDiv.h"

namespace {

// Results of ApplyObjectRect. RECT_DONE also covers a request that changed nothing.
enum : LRESULT {
    RECT_DONE = 0,
    RECT_NOTHING_ASKED = 1,
    RECT_NO_SELECTION = 2,
    RECT_SEVERAL = 3,
    RECT_OUTSIDE = 4,
    RECT_NOT_RESIZABLE = 5,
};

bool IsLineOrCurveType(WORD type) {
    return type == OBJ_LINE || type == OBJ_BEZIER;
}

} // namespace

// Bit 1 of flags asks for the position (left, top), bit 2 for the size (the width and height of
// rect). The move goes first, and both fall under the same undo step.
LRESULT CVRNLabelView::ApplyObjectRect(const RECT* rect, LPARAM flags) {
    if (!rect || !(flags & 3)) return RECT_NOTHING_ASKED;
    const int count = GetSelectedCount();
    if (count == 0) return RECT_NO_SELECTION;
    CObjBase* obj = GetFirstSelectedObj();
    // Tested before the count, so several objects whose first is not resizable give
    // RECT_NOT_RESIZABLE, not RECT_SEVERAL.
    if (!obj->IsResizable()) return RECT_NOT_RESIZABLE;
    if (count > 1) return RECT_SEVERAL;
    CVRNDoc* doc = GetDoc();
    if (!doc) return RECT_NO_SELECTION;

    bool changed = false;
    {
        // Recorded only when something changed.
        CStUndoRegister step(doc, 1, PACKET_LABEL, OPERATION_GROUP, 0, m_labelNo);
        if (flags & 1) {
            const int moved = MoveSelectedObjectTo(obj, POINT{rect->left, rect->top});
            if (moved < 0) {
                step.Cancel();
                UpdateStatusBar();
                return RECT_OUTSIDE;
            }
            changed = moved > 0;
        }
        // A resize that does nothing leaves changed as the move set it, so a move already made
        // keeps its undo step.
        if ((flags & 2) && !obj->IsLocked() &&
            ResizeSelectedObject(obj, rect->right - rect->left, rect->bottom - rect->top))
            changed = true;
        if (!changed) step.Cancel();
    }
    // A field that only lost the focus sends what it showed: nothing to
    // redraw, and no pane to show again (the user may be leaving for
    // another step, whose pane is being made at this moment).
    if (!changed) {
        UpdateStatusBar();
        return RECT_DONE;
    }
    doc->UpdateViews(Sender(), HINT_AFTER_CHANGE + m_labelNo);
    RebuildSelectionGroup(TRUE);
    UpdatePropertyPane(GetFirstSelectedObj(), FALSE);
    return RECT_DONE;
}

// Returns 1 when moved, 0 when already there and -1 when the new place is refused. The shift is
// tried on a para first, so a refusal leaves the object untouched.
int CVRNLabelView::MoveSelectedObjectTo(CObjBase* obj, POINT target) {
    const int b = GetBleed();
    CRect r = obj->GetRect();
    r.NormalizeRect();
    if (target.x == r.left - b && target.y == r.top - b) return 0;
    // The target is measured without the bleed, which is added back here. With a bleed of 20 and
    // left at 120, the position counts as 100; a target of 150 gives 150 + 20 - 120 = 50, and left
    // becomes 170.
    const POINT offset{target.x + b - r.left, target.y + b - r.top};
    std::unique_ptr<CObjParaBase> para = obj->CreateParaForEdit();
    if (para) {
        para->Offset(offset);
        RECT bounds;
        para->GetBounds(&bounds);
        CRect check(bounds);
        check.NormalizeRect();
        if (!CheckPlaceableRect(check, TRUE)) return -1;
    }
    InvalidateObj(obj, TRUE);
    GetDoc()->OffsetObject(Sender(), offset.x, offset.y, m_labelNo, obj, FALSE);
    InvalidateObj(obj, TRUE);
    return 1;
}

bool CVRNLabelView::ResizeSelectedObject(CObjBase* obj, int w, int h) {
    const CRect current = [&] {
        CRect r = obj->GetRect();
        r.NormalizeRect();
        return r;
    }();
    int minW = 0, minH = 0;
    // Lines and curves may be thinner than the minimum, even flat, so their limits stay 0. Other
    // objects keep at least 16 device pixels each way, converted to logical units; abs drops a
    // sign the mapping may give.
    if (!IsLineOrCurveType(obj->GetType())) {
        CSize minimum = DeviceToLogicalSize(SIZE{16, 16});
        minW = std::abs(minimum.cx);
        minH = std::abs(minimum.cy);
        w = std::max(w, minW);
        h = std::max(h, minH);
    }
    // Compared after the minimum is applied, so asking for less than the minimum on an object
    // already that small counts as no change.
    if (w == current.Width() && h == current.Height()) return false;
    if (obj->IsKeepAspect()) {
        const double s = current.Width() == 0 ? 1.0 : double(current.Height()) / current.Width();
        const bool widthSame = w == current.Width();
        const bool heightSame = h == current.Height();
        // The height leads unless only the width changed. For 200 x 100, s is 0.5: height 150
        // alone gives 300 x 150, 300 x 120 gives 240 x 120, and width 300 alone gives 300 x 150.
        if (widthSame) {
            w = static_cast<int>(h / s);
        } else if (!heightSame) {
            w = static_cast<int>(h / s);
            h = static_cast<int>(w * s);
        } else {
            h = static_cast<int>(w * s);
        }
        // Following the ratio can push a side below its minimum again. With minimums of 40 and s
        // 0.5, width 50 gives height 25, so the size becomes 80 x 40: the shorter side takes the
        // minimum and the other follows s.
        if (w < minW || h < minH) {
            w = minW;
            h = minH;
            if (s > 1)
                h = static_cast<int>(s * minW);
            else
                w = static_cast<int>(minH / s);
        }
    }
    InvalidateObj(obj, TRUE);
    std::unique_ptr<CObjParaBase> para = obj->CreatePara();
    if (!para) return false;
    SetParaSize(para.get(), SIZE{w, h});
    // The new size exists only in the para so far; the object changes in ModifyObject below, after
    // this check has passed.
    if (!CheckPlaceablePara(para.get(), TRUE)) return false;
    // An auto-sized text follows its new frame in the same change.
    RefitTextPara(para.get());
    GetDoc()->ModifyObject(Sender(), para.get(), m_labelNo, obj->GetId(), FALSE);
    InvalidateObj(obj, TRUE);
    UpdateStatusBar();
    return true;
}
