/*
 * Holds the editable parameter copies of lines, rectangles, ellipses, curves, sample shapes and
 * groups. LoadFromObject takes the common part through the base class and then the kind's own
 * data, edits change the copy, and StoreToObject writes both back. Lines and curves exist as
 * points: each flip, turn or zoom moves the points and then calls FitFrameToPoints, so that header
 * and rotor agree with them. The other kinds leave their geometry largely to the base class and
 * adjust details such as bounds, ring angle or the angle after a flip.
 */
#include "objects/model/ParaShape.h"

#include <algorithm>
#include <cstdint>

#include "objects/model/ObjVisitors.h"
#include "objects/shapes/GeometryArith.h"

namespace {

// The result has no width or height when the points share a coordinate; the callers widen it where
// they need to.
RECT Span(POINT a, POINT b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// x becomes left + right - x: the mirror image about the rectangle's middle.
void MirrorPointsH(POINT* const* pts, int n, const RECT& r) {
    // In a frame from 10 to 50 the sum is 60, so x 20 goes to 40, and a second flip brings it
    // back.
    const int32_t sum = WrapAdd(r.left, r.right);
    for (int i = 0; i < n; ++i)
        pts[i]->x = WrapSub(sum, pts[i]->x);
}

void MirrorPointsV(POINT* const* pts, int n, const RECT& r) {
    const int32_t sum = WrapAdd(r.top, r.bottom);
    for (int i = 0; i < n; ++i)
        pts[i]->y = WrapSub(sum, pts[i]->y);
}

// Scales the distance from ref, which itself stays put: ref 100, v 150 and 120 percent give 160.
// The product is formed in 64 bits, and the division drops fractions, so zooming down and up again
// may not return the old value.
int32_t ZoomCoord(int32_t v, int32_t ref, int16_t percent) {
    const int64_t d = static_cast<int64_t>(v) - ref;
    return WrapAdd(ref, static_cast<int32_t>(static_cast<uint32_t>(d * percent / 100)));
}

void ZoomPoints(POINT* const* pts, int n, POINT ref, int16_t percent) {
    for (int i = 0; i < n; ++i) {
        pts[i]->x = ZoomCoord(pts[i]->x, ref.x, percent);
        pts[i]->y = ZoomCoord(pts[i]->y, ref.y, percent);
    }
}

bool LongerSideAtLeast16(const RECT& r) {
    const int64_t w = static_cast<int64_t>(r.right) - r.left;
    const int64_t h = static_cast<int64_t>(r.bottom) - r.top;
    return std::max(w, h) >= 16;
}

// The corners of the upright rectangle pushed out by the ring distance, not
// turned: (left, top), (right, top), (right, bottom), (left, bottom).
void RingCorners(POINT* points, int* ids, const RECT& upright, CDC* dc) {
    // With a distance of 10, the rectangle (100, 100, 200, 150) gives corners from (90, 90) to
    // (210, 160). Points and ids are filled in the same order, so an index found in one array fits
    // the other.
    const int d = CObjBase::RingDistance(dc);
    const int32_t l = WrapSub(upright.left, d), t = WrapSub(upright.top, d);
    const int32_t r = WrapAdd(upright.right, d), b = WrapAdd(upright.bottom, d);
    const POINT p[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    const int id[4] = {HANDLE_ROTATE_TOPLEFT, HANDLE_ROTATE_TOPRIGHT, HANDLE_ROTATE_BOTTOMRIGHT,
                       HANDLE_ROTATE_BOTTOMLEFT};
    for (int i = 0; i < 4; ++i) {
        points[i] = p[i];
        ids[i] = id[i];
    }
}

// Lines and curves are their points: a flip, turn or zoom of the copy moves
// the points and then rebuilds the frame from them.
BOOL FlipPoints(CObjParaBase& para, POINT* const* pts, int n, const RECT* axis, bool horizontal) {
    // The base class is named explicitly because the line and curve overrides call this function;
    // a virtual call would come back here without end.
    const BOOL result = horizontal ? para.CObjParaBase::FlipHorizontal(axis)
                                   : para.CObjParaBase::FlipVertical(axis);
    // About the copy's own frame, whatever axis the frame was flipped about.
    if (horizontal)
        MirrorPointsH(pts, n, para.GetHeader().rect);
    else
        MirrorPointsV(pts, n, para.GetHeader().rect);
    para.FitFrameToPoints();
    return result;
}

// The base turn comes first, again by explicit name to avoid re-entering the override, and the
// centre is read from the frame it leaves. The middle is kept as a double so that a frame from 0
// to 5 turns about 2.5.
void TurnPoints(CObjParaBase& para, POINT* const* pts, int n, int16_t angle, BOOL recentre) {
    para.CObjParaBase::Rotate(angle, recentre);
    const RECT& r = para.GetHeader().rect;
    const double cx = (static_cast<double>(r.left) + r.right) * 0.5;
    const double cy = (static_cast<double>(r.top) + r.bottom) * 0.5;
    // TurnPoint receives no angle, so it has to be set on the copy before the points are turned.
    // RotateParaTo sets the angle of lines and curves back to 0 afterwards.
    para.SetAngle(angle);
    for (int i = 0; i < n; ++i)
        para.TurnPoint(pts[i], *pts[i], cx, cy);
    para.FitFrameToPoints();
}

// The points are scaled even when the answer is FALSE.
BOOL ZoomPointsFrom(CObjParaBase& para, POINT* const* pts, int n, POINT ref, int16_t percent) {
    // The reference is passed by value, so it holds still while the points and then the frame
    // change.
    ZoomPoints(pts, n, ref, percent);
    para.FitFrameToPoints();
    return LongerSideAtLeast16(para.GetHeader().rect);
}

// Rectangles and ellipses turn their rotation ring the other way while they
// are mirrored in one direction with the turn applied.
int RingAngle(const CObjParaBase& para) {
    // At angle 30 with the turn applied, one mirroring gives -30, while none or both give 30,
    // because two mirrorings cancel each other's change of direction.
    const BYTE f = para.GetShapeFlags();
    const bool oneMirror = ((f & SHAPE_MIRRORH) != 0) != ((f & SHAPE_MIRRORV) != 0);
    return (oneMirror && (f & SHAPE_ROTATED)) ? -para.GetAngle() : para.GetAngle();
}

// The payload block of an object of the copy's own kind; objects of other
// kinds leave it as it is.
template <class Obj, class Data> void LoadBlock(const CObjBase* obj, Data& data) {
    // The cast also fails for null, which leaves the block as it was.
    if (const auto* own = dynamic_cast<const Obj*>(obj)) data = own->Data();
}

template <class Obj, class Data> void StoreBlock(CObjBase* obj, const Data& data) {
    if (auto* own = dynamic_cast<Obj*>(obj)) own->Data() = data;
}

// What a new rectangle, ellipse or sample shape looks like: black lines,
// green fill.
void ClosedShapeColours(ObjHeader& header) {
    header.color1 = 0x000000;
    header.color2 = 0x00FF00;
}

} // namespace

// --- line ------------------------------------------------------------------------

CObjParaLine::CObjParaLine() : CObjParaBase(OBJ_LINE) {
    m_data.lineWidth = 20;
}

void CObjParaLine::LoadFromObject(const CObjBase* obj) {
    CObjParaBase::LoadFromObject(obj);
    LoadBlock<CObjLine>(obj, m_data);
    // The frame follows from the loaded points and replaces the rectangle the base class has just
    // loaded.
    FitFrameToPoints();
}

// Unlike a curve, a line is not refitted here. Code that moves its points directly must call
// FitFrameToPoints before storing, or the object gets a frame that does not match them.
void CObjParaLine::StoreToObject(CObjBase* obj) {
    CObjParaBase::StoreToObject(obj);
    StoreBlock<CObjLine>(obj, m_data);
}

// The span of the two points, one unit wide or high at least.
RECT CObjParaLine::Span() const {
    RECT r = ::Span(m_data.start, m_data.end);
    // Just one direction is widened: a vertical line becomes one unit wide, and two points both at
    // (5, 5) give (5, 5, 6, 5).
    if (r.right == r.left)
        r.right = WrapAdd(r.right, 1);
    else if (r.bottom == r.top)
        r.bottom = WrapAdd(r.bottom, 1);
    return r;
}

// Measured from the points alone; the line width is not added, as it is for an ellipse.
RECT* CObjParaLine::GetBounds(RECT* out) {
    *out = Span();
    return out;
}

void CObjParaLine::FitFrameToPoints() {
    const RECT r = Span();
    // Header and rotor hold separate rectangles, and both must be set to keep them in step.
    SetRect(r, TRUE);
    m_rotor.SetRect(r, TRUE);
}

BOOL CObjParaLine::Zoom(int16_t percent) {
    POINT* pts[2] = {&m_data.start, &m_data.end};
    // The top left of the frame stays fixed: at 200 percent a line from (10, 10) to (30, 50) ends
    // at (50, 90).
    return ZoomPointsFrom(*this, pts, 2, {m_header.rect.left, m_header.rect.top}, percent);
}

BOOL CObjParaLine::FlipHorizontal(const RECT* axis) {
    POINT* pts[2] = {&m_data.start, &m_data.end};
    return FlipPoints(*this, pts, 2, axis, true);
}

BOOL CObjParaLine::FlipVertical(const RECT* axis) {
    POINT* pts[2] = {&m_data.start, &m_data.end};
    return FlipPoints(*this, pts, 2, axis, false);
}

void CObjParaLine::Rotate(int16_t angle, BOOL recentre) {
    POINT* pts[2] = {&m_data.start, &m_data.end};
    TurnPoints(*this, pts, 2, angle, recentre);
}

// Fills six entries, the two end points first and then the four ring corners, so both arrays need
// room for six.
int CObjParaLine::GetHandles(POINT* points, int* ids, CDC* dc) {
    Recalc();
    points[0] = m_data.start;
    points[1] = m_data.end;
    ids[0] = ids[1] = HANDLE_POINT;
    RingCorners(points + 2, ids + 2, m_header.rect, dc);
    return 6;
}

// --- rectangle --------------------------------------------------------------------

CObjParaRect::CObjParaRect() : CObjParaBase(OBJ_RECT) {
    m_data.lineWidth = 3;
    m_data.fillKind = 1;
    ClosedShapeColours(m_header);
}

void CObjParaRect::LoadFromObject(const CObjBase* obj) {
    CObjParaBase::LoadFromObject(obj);
    LoadBlock<CObjRect>(obj, m_data);
}

void CObjParaRect::StoreToObject(CObjBase* obj) {
    CObjParaBase::StoreToObject(obj);
    StoreBlock<CObjRect>(obj, m_data);
}

// The ring angle is passed separately because it can differ in sign from the copy's own angle.
int CObjParaRect::GetHandles(POINT* points, int* ids, CDC* dc) {
    return GetStandardHandles(points, ids, dc, RingAngle(*this));
}

// --- ellipse ------------------------------------------------------------------------

CObjParaEllipse::CObjParaEllipse() : CObjParaBase(OBJ_ELLIPSE) {
    m_data.lineWidth = 3;
    m_data.fillKind = 1;
    ClosedShapeColours(m_header);
}

void CObjParaEllipse::LoadFromObject(const CObjBase* obj) {
    CObjParaBase::LoadFromObject(obj);
    LoadBlock<CObjEllipse>(obj, m_data);
}

void CObjParaEllipse::StoreToObject(CObjBase* obj) {
    CObjParaBase::StoreToObject(obj);
    StoreBlock<CObjEllipse>(obj, m_data);
}

RECT* CObjParaEllipse::GetBounds(RECT* out) {
    CObjParaBase::GetBounds(out);
    // Half the line width, rounded up, is added on each side: width 3 grows the bounds by 2, width
    // 4 also by 2.
    const int32_t grow = m_data.lineWidth / 2 + m_data.lineWidth % 2;
    *out = {WrapSub(out->left, grow), WrapSub(out->top, grow), WrapAdd(out->right, grow),
            WrapAdd(out->bottom, grow)};
    return out;
}

int CObjParaEllipse::GetHandles(POINT* points, int* ids, CDC* dc) {
    return GetStandardHandles(points, ids, dc, RingAngle(*this));
}

// --- curve ----------------------------------------------------------------------------

CObjParaCurve::CObjParaCurve() : CObjParaBase(OBJ_BEZIER) {
    m_data.lineWidth = 3;
}

void CObjParaCurve::LoadFromObject(const CObjBase* obj) {
    CObjParaBase::LoadFromObject(obj);
    LoadBlock<CObjBezier>(obj, m_data);
    FitFrameToPoints();
}

void CObjParaCurve::StoreToObject(CObjBase* obj) {
    // Fitted once more before the base class stores the header, so points changed directly still
    // reach the object with a matching frame.
    FitFrameToPoints();
    CObjParaBase::StoreToObject(obj);
    StoreBlock<CObjBezier>(obj, m_data);
}

// The union of the spans of the four sides, each one unit wide and high at
// least, as the frame takes it.
RECT CObjParaCurve::Frame() const {
    const POINT* p = m_data.p;
    RECT united{0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        // The index wraps, so the last side runs from point 3 back to point 0. UnionRect passes
        // over empty rectangles, so an exactly horizontal or vertical side would be lost if it
        // were not widened first.
        RECT span = ::Span(p[i], p[(i + 1) % 4]);
        if (span.right == span.left) span.right = WrapAdd(span.right, 1);
        if (span.bottom == span.top) span.bottom = WrapAdd(span.bottom, 1);
        if (i == 0) {
            united = span;
        } else {
            RECT next;
            ::UnionRect(&next, &united, &span);
            united = next;
        }
    }
    CRect box(united);
    box.NormalizeRect();
    return MinimumFrame(box);
}

RECT* CObjParaCurve::GetBounds(RECT* out) {
    *out = Frame();
    return out;
}

void CObjParaCurve::FitFrameToPoints() {
    SetRect(Frame(), TRUE);
    // The rotor takes the rectangle from the header after SetRect, so it follows whatever the
    // header now holds.
    m_rotor.SetRect(m_header.rect, TRUE);
}

// These are the four defining points, not points sampled along the drawn curve; out needs room for
// four.
int CObjParaCurve::GetPolygon(POINT* out) const {
    for (int i = 0; i < 4; ++i)
        out[i] = m_data.p[i];
    return 4;
}

BOOL CObjParaCurve::Zoom(int16_t percent) {
    // With corner or free-form flags the fixed point comes from the rotor's bounds, otherwise from
    // the header's rectangle. Either is copied before the points move.
    const RECT ref =
        (m_header.shapeFlags & SHAPE_CORNER_OR_FREE) ? m_rotor.GetBounds() : m_header.rect;
    POINT* pts[4] = {&m_data.p[0], &m_data.p[1], &m_data.p[2], &m_data.p[3]};
    return ZoomPointsFrom(*this, pts, 4, {ref.left, ref.top}, percent);
}

BOOL CObjParaCurve::FlipHorizontal(const RECT* axis) {
    POINT* pts[4] = {&m_data.p[0], &m_data.p[1], &m_data.p[2], &m_data.p[3]};
    return FlipPoints(*this, pts, 4, axis, true);
}

BOOL CObjParaCurve::FlipVertical(const RECT* axis) {
    POINT* pts[4] = {&m_data.p[0], &m_data.p[1], &m_data.p[2], &m_data.p[3]};
    return FlipPoints(*this, pts, 4, axis, false);
}

void CObjParaCurve::Rotate(int16_t angle, BOOL recentre) {
    POINT* pts[4] = {&m_data.p[0], &m_data.p[1], &m_data.p[2], &m_data.p[3]};
    TurnPoints(*this, pts, 4, angle, recentre);
}

// Fills eight entries, the four defining points and then the four ring corners.
int CObjParaCurve::GetHandles(POINT* points, int* ids, CDC* dc) {
    Recalc();
    GetPolygon(points);
    for (int i = 0; i < 4; ++i)
        ids[i] = HANDLE_POINT;
    RingCorners(points + 4, ids + 4, m_header.rect, dc);
    return 8;
}

// --- sample shape -----------------------------------------------------------------------

CObjParaShapeSmpl::CObjParaShapeSmpl() : CObjParaBase(OBJ_SHAPESMPL) {
    m_data.fillKind = 1;
    ClosedShapeColours(m_header);
}

void CObjParaShapeSmpl::LoadFromObject(const CObjBase* obj) {
    CObjParaBase::LoadFromObject(obj);
    // Cleared first, so that loading from an object of another kind leaves no path from an earlier
    // load; the data block does stay in that case.
    m_fileName.clear();
    if (const auto* shape = dynamic_cast<const CObjShapeSmpl*>(obj)) {
        m_data = shape->Data();
        m_fileName = shape->GetPath();
    }
}

void CObjParaShapeSmpl::StoreToObject(CObjBase* obj) {
    CObjParaBase::StoreToObject(obj);
    if (auto* shape = dynamic_cast<CObjShapeSmpl*>(obj)) {
        shape->Data() = m_data;
        shape->SetStoredPath(m_fileName);
    }
}

// Works on the angle the base flip leaves, so it must run after it: 30 becomes 150. Its result
// replaces the base answer and tells whether the shape now stands at an angle other than 0.
BOOL CObjParaShapeSmpl::AfterFlip() {
    m_header.angle = MirrorAngle(m_header.angle);
    SetCornerMode(m_header.angle != 0);
    return m_header.angle != 0;
}

BOOL CObjParaShapeSmpl::FlipHorizontal(const RECT* axis) {
    CObjParaBase::FlipHorizontal(axis);
    return AfterFlip();
}

BOOL CObjParaShapeSmpl::FlipVertical(const RECT* axis) {
    CObjParaBase::FlipVertical(axis);
    return AfterFlip();
}

int CObjParaShapeSmpl::GetHandles(POINT* points, int* ids, CDC* dc) {
    return GetStandardHandles(points, ids, dc);
}

// --- group --------------------------------------------------------------------------------

CObjParaGroup::CObjParaGroup() : CObjParaBase(OBJ_GROUP) {}

// A group's copy has no data block, only the common part. The children are not in it;
// RotateGroupChildren and MirrorGroupChildren change them in the group itself.
void CObjParaGroup::LoadFromObject(const CObjBase* obj) {
    CObjParaBase::LoadFromObject(obj);
}

void CObjParaGroup::StoreToObject(CObjBase* obj) {
    CObjParaBase::StoreToObject(obj);
}

int CObjParaGroup::GetHandles(POINT* points, int* ids, CDC* dc) {
    return GetCornerHandles(points, ids, dc);
}
