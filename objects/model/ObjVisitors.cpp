/*
 * Turns, mirrors, locks and resizes page objects, singly or as the children of a group. Many
 * geometry edits go through a parameter copy: CreatePara gives it, the copy is changed and
 * StoreToObject writes it back to the object. Lines and curves are edited by moving their defining
 * points, other kinds by their frame and rotor. RotateObjectTo turns one object and hands a group
 * to RotateGroupChildren, which sends a visitor over the children and then rebuilds the group's
 * copy. The remaining functions work out angles, sizes and kinds and keep no state between calls.
 */
#include "objects/model/ObjVisitors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "objects/model/ObjBase.h"
#include "objects/model/ObjGroup.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/ParaShape.h"
#include "objects/pictures/RotateAndInvert.h"
#include "objects/shapes/GeometryArith.h"
#include "objects/shapes/GeometryFunctions.h"
#include "objects/shapes/ObjShape.h"
#include "platform/core/MulDiv.h"
#include "platform/core/Pi.h"

namespace {

// The angle is cut to 16 bits before it is folded, so a value beyond 32767 is already changed when
// NormalizeAngle sees it.
int16_t Fold(int angle) {
    return NormalizeAngle(static_cast<int16_t>(angle));
}

// The result lies in 0..359 and the count of whole turns is dropped: -90 becomes 270.
int16_t Full(int angle) {
    int16_t a = static_cast<int16_t>(angle);
    NormalizeAngle360(a);
    return a;
}

POINT RectMiddle(const RECT& r) {
    return {Midpoint(r.left, r.right), Midpoint(r.top, r.bottom)};
}

// The points that define a line or a curve inside its copy; 0 for other kinds.
int DefiningPoints(CObjParaBase* para, POINT* out[4]) {
    // The pointers lead into the copy's own data: writing through them edits the copy, and they
    // are good only while the copy lives.
    if (auto* line = dynamic_cast<CObjParaLine*>(para)) {
        out[0] = &line->Data().start;
        out[1] = &line->Data().end;
        return 2;
    }
    if (auto* curve = dynamic_cast<CObjParaCurve*>(para)) {
        for (int i = 0; i < 4; ++i)
            out[i] = &curve->Data().p[i];
        return 4;
    }
    return 0;
}

// Has to run after points have moved and before the copy is stored, because a line's StoreToObject
// writes the frame as it stands without fitting it again.
void RefreshBounds(CObjParaBase* para) {
    para->FitFrameToPoints();
}

// A percentage is held in 16 bits. Larger values stop at the limit instead of wrapping round to
// another sign: 100000 becomes 32767.
int16_t ClampPercent(int64_t v) {
    return static_cast<int16_t>(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

} // namespace

// --- visitors ------------------------------------------------------------------------------

BOOL CDMObjLocker::Visit(CObjBase* obj) {
    // A null entry also answers FALSE, since TRUE would end the walk and leave the later children
    // unvisited.
    if (!obj) return FALSE;
    if (m_lock)
        obj->Lock();
    else
        obj->Unlock();
    return FALSE;
}

BOOL CGroupChildRotateVistor::Visit(CObjBase* child) {
    if (!child) return FALSE;
    const int d = m_angle;
    // The child's final angle. With both parts below 360 one subtraction is enough: 300 + 90 = 390
    // becomes 30.
    int n = child->GetAngle() + d;
    if (n >= 360) n -= 360;
    const WORD type = child->GetType();

    if (IsLineOrCurve(type)) {
        // Lines and curves turn by their points and keep angle 0.
        std::unique_ptr<CObjParaBase> para = child->CreatePara();
        if (!para) return FALSE;
        POINT* pts[4];
        const int count = DefiningPoints(para.get(), pts);
        const double radians = d * kPi / 180.0;
        for (int i = 0; i < count; ++i)
            RotatePoint(pts[i], *pts[i], radians, m_centre);
        RefreshBounds(para.get());
        para->StoreToObject(child);
        return FALSE;
    }

    CRectRotor& rotor = child->GetRotor();
    if (type == OBJ_TEXT || type == OBJ_TEXTTRF) {
        // A text keeps its size: its middle travels round the centre and
        // its frame turns about that middle.
        const POINT c = RectMiddle(child->GetHeader().rect);
        // TurnPoint is given no angle, so the rotor's angle must be set first. The child is then
        // shifted by the way its middle travelled, and after that its frame is turned by d.
        rotor.SetAngle(d);
        POINT moved;
        rotor.TurnPoint(&moved, c, m_centre.x, m_centre.y);
        child->OffsetBy({WrapSub(moved.x, c.x), WrapSub(moved.y, c.y)});
        child->GetRotor().Rotate(static_cast<int16_t>(d));
    } else {
        // Turning the rotor about the group's centre brings the child's corners to their final
        // places. Where the lines c0-c3 and c1-c2 cross is the child's new middle, and the rotor
        // is centred on it.
        rotor.SetCenter(m_centre);
        rotor.Rotate(static_cast<int16_t>(d));
        const POINT c0 = rotor.GetCorner(0), c1 = rotor.GetCorner(1);
        const POINT c2 = rotor.GetCorner(2), c3 = rotor.GetCorner(3);
        POINT middle = {Midpoint(c0.x, c3.x), Midpoint(c0.y, c3.y)};
        IntersectLineSegment(&middle, c0, c3, c1, c2);
        rotor.SetCenter(middle);
        // A copy is turned back, so that the rotor itself keeps its turn. It goes back by the
        // whole angle n, not by d: a child at 30 turned by 45 stands at 75, and only 75 back makes
        // it upright.
        CRectRotor upright(rotor);
        upright.Rotate(static_cast<int16_t>(-n));
        child->SetRect(upright.GetBounds());
    }
    // A free-form child keeps corner mode even at angle 0; other children leave it when the sum
    // comes back to 0.
    child->SetCornerMode(n != 0 || (child->GetShapeFlags() & SHAPE_FREEFORM));
    child->SetAngle(n);
    return FALSE;
}

BOOL CGroupChildMirrorVistor::Visit(CObjBase* child) {
    if (!child) return FALSE;
    const WORD type = child->GetType();
    if (type == OBJ_TEXT || type == OBJ_TEXTTRF || type == OBJ_EDGE) return FALSE;
    std::unique_ptr<CObjParaBase> para = child->CreatePara();
    if (!para) return FALSE;

    POINT* pts[4];
    const int count = DefiningPoints(para.get(), pts);
    if (count > 0) {
        // With the centre at 100, a point at 30 goes to 200 - 30 = 170. Each point keeps its
        // index, so a line's start stays its start.
        for (int i = 0; i < count; ++i) {
            if (m_horizontal)
                pts[i]->x = WrapSub(WrapMul(2, m_centre.x), pts[i]->x);
            else
                pts[i]->y = WrapSub(WrapMul(2, m_centre.y), pts[i]->y);
        }
        RefreshBounds(para.get());
    } else {
        // The frame is first shifted so that its middle lands on its own mirror image, then
        // flipped there. Centre 100 and middle 30 give a shift of 2 * 70 = 140, which puts the
        // middle at 170.
        const POINT m = RectMiddle(para->GetHeader().rect);
        if (m_horizontal) {
            para->Offset({WrapMul(2, WrapSub(m_centre.x, m.x)), 0});
            para->FlipHorizontal(nullptr);
        } else {
            para->Offset({0, WrapMul(2, WrapSub(m_centre.y, m.y))});
            para->FlipVertical(nullptr);
        }
    }
    para->StoreToObject(child);
    return FALSE;
}

// --- driving functions --------------------------------------------------------------------

void RotateGroupChildren(CObjGroup* group, CObjParaBase* para, int16_t angle, const POINT* centre) {
    // Returns before the copy is touched, so an angle the caller has already written to it stays.
    if (!group || !para || angle == 0 || angle == 360) return;
    const RECT rect = group->GetHeader().rect;
    const POINT c = centre ? *centre : RectMiddle(rect);
    CGroupChildRotateVistor visitor(angle, c);
    group->GetChildren().Accept(visitor);

    // The copy restarts from the upright rectangle and is turned using its own angle, not the step
    // given to the children. That angle must therefore hold the target already, as RotateObjectTo
    // arranges.
    para->SetRect(rect, TRUE);
    para->GetRotor().SetCenter(c);
    int turn = para->GetAngle();
    if (para->GetShapeFlags() & SHAPE_MIRRORH) turn -= 180;
    if (para->GetShapeFlags() & SHAPE_MIRRORV) turn -= 90;
    para->Rotate(static_cast<int16_t>(turn), centre == nullptr);
    para->GetRotor().SetCenter(c);
    para->SetCornerMode(para->GetAngle() != 0);
}

// Changes the children only; the group itself is just read for its middle.
void MirrorGroupChildren(CObjGroup* group, BOOL horizontal) {
    if (!group) return;
    CGroupChildMirrorVistor visitor(RectMiddle(group->GetHeader().rect), horizontal);
    group->GetChildren().Accept(visitor);
}

BOOL RotateObjectTo(CObjBase* obj, int angle) {
    if (!obj || obj->GetType() == OBJ_EDGE) return FALSE;
    std::unique_ptr<CObjParaBase> para = obj->CreatePara();
    if (!para) return FALSE;
    const int16_t a = Fold(angle);
    // Taken before the header's angle is overwritten, because it is the step from the old angle:
    // going from 30 to 90 turns the children by 60.
    const int16_t d = Fold(angle - para->GetAngle());
    if (auto* group = dynamic_cast<CObjGroup*>(obj)) {
        para->Header().angle = Full(a);
        RotateGroupChildren(group, para.get(), d, nullptr);
    } else if (!RotateParaTo(para.get(), angle)) {
        return FALSE;
    }
    para->StoreToObject(obj);
    return TRUE;
}

BOOL RotateParaTo(CObjParaBase* para, int angle) {
    if (!para) return FALSE;
    const int16_t a = Fold(angle);
    const int16_t d = Fold(angle - para->GetAngle());
    // Written before the group test, so a group's copy carries the new angle even though the
    // answer is FALSE.
    para->Header().angle = Full(a);
    if (para->GetType() == OBJ_GROUP) return FALSE;

    const bool lineOrCurve = IsLineOrCurve(para->GetType());
    const bool freeForm = (para->GetShapeFlags() & SHAPE_FREEFORM) != 0;
    // Refits the frame to the copy's bounds while holding its four corners. They are read before
    // the angle and rectangle change and put back last.
    auto keepCorners = [para](int16_t* setAngle) {
        POINT corners[4];
        para->GetCornerPolygon(corners);
        if (setAngle) para->Header().angle = *setAngle;
        RECT b;
        para->GetBounds(&b);
        para->SetRect(b, TRUE);
        para->SetCorners(corners);
    };
    if (freeForm) {
        keepCorners(nullptr);
        para->Rotate(d, FALSE);
    } else if (!(para->GetShapeFlags() & SHAPE_ANY)) {
        // Without shape flags the copy starts from its upright rectangle and takes the whole new
        // angle; the flagged case below takes only the step d.
        if (!lineOrCurve) para->SetRect(para->GetHeader().rect, TRUE);
        para->Rotate(a, TRUE);
    } else {
        para->Rotate(d, TRUE);
    }
    // The turn now lies in the points, so an angle left here would count it a second time.
    if (lineOrCurve) para->Header().angle = 0;
    para->SetCornerMode(para->GetAngle() != 0 || freeForm);
    if (freeForm) {
        // The corners carry the turn of a free form, so its angle goes back to 0 while the corners
        // are held.
        int16_t zero = 0;
        keepCorners(&zero);
    }
    return TRUE;
}

void SetParaSize(CObjParaBase* para, SIZE size) {
    if (!para) return;
    const WORD type = para->GetType();
    const bool lineOrCurve = IsLineOrCurve(type);

    if ((para->GetShapeFlags() & SHAPE_FREEFORM) && !lineOrCurve) {
        RECT b;
        para->GetRotor().CalcBounds(&b);
        const int64_t bw = static_cast<int64_t>(b.right) - b.left;
        const int64_t bh = static_cast<int64_t>(b.bottom) - b.top;
        // A frame without width or height cannot be brought to any size.
        if (bw == 0 || bh == 0) return;
        // The wanted size becomes a percentage of the present bounds, cut to whole percents: from
        // 200 to 300 wide gives 150.
        para->ScaleXY(ClampPercent(size.cx * int64_t{100} / bw),
                      ClampPercent(size.cy * int64_t{100} / bh));
        RefreshBounds(para);
        return;
    }

    if (auto* line = dynamic_cast<CObjParaLine*>(para)) {
        // In each direction the point with the larger coordinate moves, so the line keeps its
        // slant and its top left. With start.x 50, end.x 10 and a width of 100, start.x becomes
        // 110.
        POINT& s = line->Data().start;
        POINT& e = line->Data().end;
        if (s.x > e.x)
            s.x = WrapAdd(e.x, size.cx);
        else
            e.x = WrapAdd(s.x, size.cx);
        if (s.y > e.y)
            s.y = WrapAdd(e.y, size.cy);
        else
            e.y = WrapAdd(s.y, size.cy);
        RefreshBounds(para);
        return;
    }

    if (auto* curve = dynamic_cast<CObjParaCurve*>(para)) {
        const RECT up = para->GetHeader().rect;
        const int64_t w = static_cast<int64_t>(up.right) - up.left;
        const int64_t h = static_cast<int64_t>(up.bottom) - up.top;
        if (w == 0 || h == 0) return;
        // Scaling works from the origin and so also shifts the curve: from 100 to 200 wide, x 30
        // becomes 60. The second loop moves the points so that the top left of their bounds is
        // back where the frame had it.
        for (POINT& p : curve->Data().p) {
            p.x = static_cast<int32_t>(static_cast<uint32_t>(p.x * int64_t{size.cx} / w));
            p.y = static_cast<int32_t>(static_cast<uint32_t>(p.y * int64_t{size.cy} / h));
        }
        RECT b;
        para->GetBounds(&b);
        const int32_t dx = WrapSub(up.left, b.left), dy = WrapSub(up.top, b.top);
        for (POINT& p : curve->Data().p)
            p = {WrapAdd(p.x, dx), WrapAdd(p.y, dy)};
        RefreshBounds(para);
        return;
    }

    // The new size is meant for the shape without its turn and mirroring, so these are cancelled
    // first and restored last, around the change of rectangle. The top left of the cancelled frame
    // stays fixed.
    CancelRotateAndInvert cancel(para);
    cancel.Cancel(nullptr);
    const RECT up = para->GetHeader().rect;
    para->ClearFlags();
    para->SetRect({up.left, up.top, WrapAdd(up.left, size.cx), WrapAdd(up.top, size.cy)}, TRUE);
    cancel.Restore(nullptr);
}

// --- angles and sizes -----------------------------------------------------------------------

int NormalizeAngle360(int16_t& angle) {
    int a = angle;
    int turns = 0;
    // Division truncates towards zero, so -725 gives -2 turns and 355, while -5 gives 0 turns and
    // also 355.
    if (a < 0) {
        turns = a / 360;
        a = a % 360 + 360;
        // Whole negative turns land on 0, not on 360.
        if (a == 360) a = 0;
    } else if (a >= 360) {
        turns = a / 360;
        a %= 360;
    }
    angle = static_cast<int16_t>(a);
    return turns;
}

int16_t MirrorAngle(int angle) {
    // 30 becomes 150 and 200 becomes 340; the two branches keep inputs of 0..360 within 0..359.
    const int mirrored = angle <= 180 ? 180 - angle : 540 - angle;
    return NormalizeAngle(static_cast<int16_t>(mirrored));
}

SIZE* FitSizeRatio(SIZE* out, WORD a, WORD b, const RECT& rect) {
    // Sizes are taken by their magnitude: a rectangle given the wrong way
    // round would let the search below run without end.
    const int64_t width = std::abs(static_cast<int64_t>(rect.right) - rect.left);
    const int64_t height = std::abs(static_cast<int64_t>(rect.bottom) - rect.top);
    // Each side can reach 2^32 - 1, so the product may exceed a signed 64-bit value.
    const unsigned __int128 area = static_cast<unsigned __int128>(width) * height;
    const double ratio = static_cast<double>(a ? a : 1) / static_cast<double>(b ? b : 1);
    auto widthAt = [ratio](int64_t h) { return TruncToInt(ratio * static_cast<double>(h)); };
    auto areaAt = [&](int64_t h) {
        return static_cast<unsigned __int128>(widthAt(h)) * static_cast<uint64_t>(h);
    };
    // The area grows with h, so the one-unit search ends at the largest h
    // whose area is not above the rectangle's (walking down) or one past it
    // (walking up). Start that search next to its end; sizes stay in 32 bits.
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    // The square root in double is only an estimate; the two loops correct it to the exact height.
    int64_t g = TruncToInt(std::sqrt(static_cast<double>(area) / ratio));
    while (g > 0 && areaAt(g) > area)
        --g;
    while (g < hi && areaAt(g + 1) <= area)
        ++g;
    // For 1 : 1 and an area of 10000, g is 100. A rectangle 200 high is too tall for that ratio
    // and gives 100 by 100; one 50 high is approached from below and gives 101 by 101.
    const int64_t h = std::min(hi, (area < areaAt(std::min(height, hi))) ? g : g + 1);
    out->cx = widthAt(h);
    out->cy = static_cast<LONG>(h);
    return out;
}

// --- kinds ---------------------------------------------------------------------------------

BOOL IsLineOrCurve(int type) {
    return type == OBJ_LINE || type == OBJ_BEZIER;
}

BOOL IsNotLineOrCurve(int type) {
    return !IsLineOrCurve(type);
}

// Null is FALSE as well, so FALSE alone does not prove a line or curve.
BOOL IsNotLineOrCurve(const CObjBase* obj) {
    return obj && IsNotLineOrCurve(obj->GetType());
}

BOOL IsNotLineOrCurve(const CObjParaBase* para) {
    return para && IsNotLineOrCurve(para->GetType());
}

BOOL IsImageOrSampleShape(int type) {
    return type == OBJ_GRAPHIC || type == OBJ_SHAPESMPL;
}

BOOL IsImageOrSampleShape(const CObjBase* obj) {
    return obj && IsImageOrSampleShape(obj->GetType());
}

BOOL IsImageOrSampleShape(const CObjParaBase* para) {
    return para && IsImageOrSampleShape(para->GetType());
}

WORD GetShapeAttrWord(const CObjBase* obj) {
    if (const auto* rect = dynamic_cast<const CObjRect*>(obj)) return rect->Data().fillKind;
    if (const auto* ellipse = dynamic_cast<const CObjEllipse*>(obj))
        return ellipse->Data().fillKind;
    if (const auto* shape = dynamic_cast<const CObjShapeSmpl*>(obj)) return shape->Data().fillKind;
    return 0;
}

WORD GetLineWidthOfShape(const CObjBase* obj) {
    if (!obj) return 0;
    const WORD type = obj->GetType();
    // Depends on the numbering of the type constants: whatever lies between OBJ_LINE and
    // OBJ_BEZIER is asked for its line width.
    return (type >= OBJ_LINE && type <= OBJ_BEZIER) ? obj->GetLineWidth() : 0;
}
