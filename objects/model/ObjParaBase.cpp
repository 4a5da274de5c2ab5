/*
 * Implements a working copy of an object's header, name, link column and rotor. LoadFromObject
 * fills it, the editing methods change it and StoreToObject writes it back. The geometry is held
 * twice, as the frame in the header rectangle and as four corners in the rotor, and the shape
 * flags decide which of the two governs. Methods that change one side therefore update the other
 * or end in FitFrameToPoints, and the handle methods call Recalc before they read the corners.
 */
#include "objects/model/ObjParaBase.h"

#include <cmath>
#include <cstring>

#include "objects/shapes/GeometryArith.h"
#include "platform/core/MulDiv.h"

namespace {

// Each side 16..6553: five times a side must still fit a 16-bit length.
bool AcceptableSide(int64_t side) {
    return side >= 16 && side * 500 / 100 <= 32767;
}
bool AcceptableSize(int64_t a, int64_t b) {
    return AcceptableSide(a) && AcceptableSide(b);
}

// Widened before subtracting, because edges at -2000000000 and 2000000000 lie 4000000000 apart,
// more than 32 bits hold.
int64_t Width(const RECT& r) {
    return static_cast<int64_t>(r.right) - r.left;
}
int64_t Height(const RECT& r) {
    return static_cast<int64_t>(r.bottom) - r.top;
}

} // namespace

CObjParaBase::CObjParaBase() : m_link(CLinkType::kNone) {
    CObjParaBase::Reset();
}

// The type can be set after the delegated constructor because Reset does not touch it.
CObjParaBase::CObjParaBase(WORD type) : CObjParaBase() {
    m_header.type = type;
}

CObjParaBase::~CObjParaBase() = default;

void CObjParaBase::Reset() {
    // Type code, the reserved bytes and the name stay as they are.
    m_header.rect = {0, 0, 0, 0};
    m_header.lockFlags = 0;
    m_header.angle = 0;
    m_header.color1 = 0x000000;
    m_header.color2 = 0xFFFFFF;
    m_header.frameCode = 0;
    m_header.shapeFlags = 0;
    m_rotor.Reset();
    m_link.SetColumn(CLinkType::kNone);
}

// A null object leaves the copy unchanged. The fit comes last, when header and rotor both hold the
// object's values.
void CObjParaBase::LoadFromObject(const CObjBase* obj) {
    if (!obj) return;
    m_header = obj->GetHeader();
    m_name = obj->GetName();
    m_link.SetColumn(obj->GetLink().GetColumn());
    m_rotor.Copy(&obj->GetRotor());
    FitFrameToPoints();
}

// The whole header is written, so the object also takes over the copy's type code; its id is not
// touched.
void CObjParaBase::StoreToObject(CObjBase* obj) {
    if (!obj) return;
    obj->SetHeader(m_header);
    obj->SetName(m_name);
    obj->GetLink().SetColumn(m_link.GetColumn());
    obj->GetRotor().Copy(&m_rotor);
}

// Left and top stay fixed and the product is formed before the division: a frame from 10 to 210 at
// 50 percent becomes 200 * 50 / 100 = 100 wide and ends at 110. The rotor is not changed here.
void CObjParaBase::ScaleUpright(int32_t px, int32_t py) {
    RECT& r = m_header.rect;
    r.right = WrapAdd(r.left, WrapMul(WrapSub(r.right, r.left), px) / 100);
    r.bottom = WrapAdd(r.top, WrapMul(WrapSub(r.bottom, r.top), py) / 100);
}

BOOL CObjParaBase::ScaleXY(int16_t percentX, int16_t percentY) {
    if (!(m_header.shapeFlags & SHAPE_FREEFORM)) {
        // Free-form copies are exempt from the 1..1000 range.
        if (percentX < 1 || percentX > 1000 || percentY < 1 || percentY > 1000) return FALSE;
    }
    if (m_header.shapeFlags & SHAPE_CORNER_OR_FREE)
        m_rotor.ScaleXY(percentX, percentY);
    else
        ScaleUpright(percentX, percentY);
    FitFrameToPoints();
    return TRUE;
}

// Turns the wanted size into whole percentages of the current frame, so the result can fall
// slightly short: 100 wanted from a width of 300 gives 33 percent, and an upright frame ends up 99
// wide.
BOOL CObjParaBase::SetSize(int32_t width, int32_t height) {
    if (!(m_header.shapeFlags & SHAPE_FREEFORM) && (width == 0 || height == 0)) return FALSE;
    const RECT& r = m_header.rect;
    const double w = static_cast<double>(Width(r));
    const double h = static_cast<double>(Height(r));
    // A copy without width or height cannot be brought to a size by a
    // percentage; dividing by its zero side would give infinity.
    if (w == 0.0 || h == 0.0) return FALSE;
    const int32_t px = TruncToInt(width / w * 100.0);
    const int32_t py = TruncToInt(height / h * 100.0);
    if (m_header.shapeFlags & SHAPE_CORNER_OR_FREE)
        m_rotor.ScaleXY(static_cast<int16_t>(px), static_cast<int16_t>(py));
    else
        ScaleUpright(px, py);
    FitFrameToPoints();
    return TRUE;
}

// Scales both directions alike and refuses results outside the accepted side lengths: a side of
// 100 at 10 percent would be 10, which is under 16.
BOOL CObjParaBase::Zoom(int16_t percent) {
    if (percent < 1 || percent > 1000) return FALSE;
    RECT b;
    GetBounds(&b);
    if (!AcceptableSize(Width(b) * percent / 100, Height(b) * percent / 100)) return FALSE;
    m_rotor.Zoom(percent);
    const RECT& r = m_header.rect;
    const int64_t w = Width(r) * percent / 100;
    const int64_t h = Height(r) * percent / 100;
    if (!AcceptableSize(w, h)) return FALSE;
    // The side that becomes the width when the object is turned upright later.
    CRectRotor turned(r);
    turned.Rotate(90);
    const RECT tb = turned.GetBounds();
    if (!AcceptableSize(Width(tb) * percent / 100, Height(tb) * percent / 100)) return FALSE;
    // r refers to this same rectangle; the braced value is complete before it is assigned, so the
    // old left and top are still read.
    m_header.rect = {r.left, r.top, static_cast<LONG>(r.left + w), static_cast<LONG>(r.top + h)};
    FitFrameToPoints();
    return TRUE;
}

// Also catches reversed edges: left 50 with right 40 has width -10 and gets right 52.
RECT CObjParaBase::MinimumFrame(const RECT& in) {
    RECT r = in;
    if (Width(r) < 2) r.right = WrapAdd(r.left, 2);
    if (Height(r) < 2) r.bottom = WrapAdd(r.top, 2);
    return r;
}

// Frame and rotor receive the same adjusted rectangle. The corners are set upright whatever the
// header angle is; Rotate or Recalc has to turn them.
void CObjParaBase::SetRect(const RECT& in, BOOL recentre) {
    const RECT r = MinimumFrame(in);
    m_header.rect = r;
    m_rotor.SetCorners({r.left, r.top}, {r.right, r.top}, {r.left, r.bottom}, {r.right, r.bottom},
                       recentre);
}

// Without an axis rectangle the copy is mirrored within its own frame. The bit is toggled, so a
// second flip clears it, and the test below sees the new state: SHAPE_ROTATED survives only while
// the angle is non-zero and a mirror bit remains.
BOOL CObjParaBase::FlipHorizontal(const RECT* axis) {
    m_rotor.MirrorH(axis ? *axis : m_header.rect);
    m_header.shapeFlags ^= SHAPE_MIRRORH;
    if (m_header.angle == 0 || !(m_header.shapeFlags & (SHAPE_MIRRORH | SHAPE_MIRRORV)))
        m_header.shapeFlags &= static_cast<BYTE>(~SHAPE_ROTATED);
    FitFrameToPoints();
    return TRUE;
}

BOOL CObjParaBase::FlipVertical(const RECT* axis) {
    m_rotor.MirrorV(axis ? *axis : m_header.rect);
    m_header.shapeFlags ^= SHAPE_MIRRORV;
    if (m_header.angle == 0 || !(m_header.shapeFlags & (SHAPE_MIRRORH | SHAPE_MIRRORV)))
        m_header.shapeFlags &= static_cast<BYTE>(~SHAPE_ROTATED);
    FitFrameToPoints();
    return TRUE;
}

void CObjParaBase::UpdateRotatedFlag() {
    // For mirrored copies the flag is left as it stands; the flips handle it.
    if (m_header.shapeFlags & (SHAPE_MIRRORH | SHAPE_MIRRORV)) return;
    SetRotated(m_header.angle != 0);
}

void CObjParaBase::SetMirrorH(BOOL on) {
    // Only the low byte counts, so a value of 0x100 switches the bit off.
    if (static_cast<BYTE>(on))
        m_header.shapeFlags |= SHAPE_MIRRORH;
    else
        m_header.shapeFlags &= static_cast<BYTE>(~SHAPE_MIRRORH);
}

void CObjParaBase::SetMirrorV(BOOL on) {
    if (static_cast<BYTE>(on))
        m_header.shapeFlags |= SHAPE_MIRRORV;
    else
        m_header.shapeFlags &= static_cast<BYTE>(~SHAPE_MIRRORV);
}

// Without any SHAPE_ANY bit the corners are first rebuilt from the frame, so the angle is
// absolute: two calls with 30 leave the copy at 30. With such a bit the turn adds to the present
// corners, and two calls give 60. The header angle is not updated.
void CObjParaBase::Rotate(int16_t angle, BOOL recentre) {
    if (m_header.shapeFlags & SHAPE_ANY) {
        // Mirrored, cornered or free-form copies turn onward from their corners.
        m_rotor.SetCorners(m_rotor.GetCorner(0), m_rotor.GetCorner(1), m_rotor.GetCorner(2),
                           m_rotor.GetCorner(3), recentre);
    } else {
        const RECT& r = m_header.rect;
        m_rotor.SetCorners({r.left, r.top}, {r.right, r.top}, {r.left, r.bottom},
                           {r.right, r.bottom}, recentre);
    }
    m_rotor.Rotate(angle);
}

// In corner or free-form mode the points are the source and the frame follows them. Otherwise the
// frame and the header angle are the source and the corners are turned from them.
void CObjParaBase::Recalc() {
    if (m_header.shapeFlags & SHAPE_CORNER_OR_FREE) {
        FitFrameToPoints();
    } else {
        Rotate(m_header.angle, TRUE);
    }
}

// Outside corner and free-form mode this is the unturned frame even when the angle is non-zero;
// GetRotatedBounds gives the box around the turned corners.
RECT* CObjParaBase::GetBounds(RECT* out) {
    RECT rb;
    m_rotor.CalcBounds(&rb);
    *out = (m_header.shapeFlags & SHAPE_CORNER_OR_FREE) ? rb : m_header.rect;
    return out;
}

POINT* CObjParaBase::GetBoundsPolygon(POINT out[4]) {
    RECT b;
    GetBounds(&b);
    out[0] = {b.left, b.top};
    out[1] = {b.right, b.top};
    out[2] = {b.right, b.bottom};
    out[3] = {b.left, b.bottom};
    return out;
}

RECT* CObjParaBase::GetRect(RECT* out) {
    return GetBounds(out);
}

// Frame and corners must move together, or the next fit or rebuild would undo half of the move.
void CObjParaBase::Offset(POINT d) {
    RECT& r = m_header.rect;
    r.left = WrapAdd(r.left, d.x);
    r.right = WrapAdd(r.right, d.x);
    r.top = WrapAdd(r.top, d.y);
    r.bottom = WrapAdd(r.bottom, d.y);
    m_rotor.Offset(d);
}

RECT* CObjParaBase::GetRotatedBounds(RECT* out) const {
    *out = m_rotor.GetBounds();
    return out;
}

POINT* CObjParaBase::GetTopLeft(POINT* out) const {
    *out = m_rotor.GetCorner(0);
    return out;
}

POINT* CObjParaBase::GetTopRight(POINT* out) const {
    *out = m_rotor.GetCorner(1);
    return out;
}

POINT* CObjParaBase::GetBottomLeft(POINT* out) const {
    *out = m_rotor.GetCorner(2);
    return out;
}

POINT* CObjParaBase::GetBottomRight(POINT* out) const {
    *out = m_rotor.GetCorner(3);
    return out;
}

// The rotor numbers its corners top left, top right, bottom left, bottom right. Taking 3 before 2
// walks around the outline; in index order the polygon would cross itself.
POINT* CObjParaBase::GetCornerPolygon(POINT out[4]) const {
    out[0] = m_rotor.GetCorner(0);
    out[1] = m_rotor.GetCorner(1);
    out[2] = m_rotor.GetCorner(3);
    out[3] = m_rotor.GetCorner(2);
    return out;
}

int CObjParaBase::GetPolygon(POINT* out) const {
    GetCornerPolygon(out);
    return 4;
}

// Neither array is written, so callers must go by the count.
int CObjParaBase::GetHandles(POINT*, int*, CDC*) {
    return 0;
}

int CObjParaBase::GetStandardHandles(POINT* points, int* ids, CDC* dc) {
    return GetStandardHandles(points, ids, dc, m_header.angle);
}

int CObjParaBase::GetCornerHandles(POINT* points, int* ids, CDC* dc) {
    // The standard set writes twelve entries, so it goes into local arrays first; the caller's
    // arrays need room for just eight.
    POINT p[kMaxHandles];
    int i[kMaxHandles];
    GetStandardHandles(p, i, dc);
    for (int k = 0; k < 8; ++k) {
        points[k] = p[k];
        ids[k] = i[k];
    }
    return 8;
}

int CObjParaBase::GetStandardHandles(POINT* points, int* ids, CDC* dc, int ringAngle) {
    // Brings the corners up to date with the frame and angle before they are read.
    Recalc();
    POINT corners[4];
    GetTopLeft(&corners[0]);
    GetTopRight(&corners[1]);
    GetBottomRight(&corners[2]);
    GetBottomLeft(&corners[3]);
    return GetHandlesAround(corners, points, ids, dc, ringAngle);
}

// Expects the corners in order around the outline and fills twelve entries: corners at 0-3, edge
// midpoints at 4-7, rotation handles at 8-11. CObjBase::DrawHandles joins the first four points
// into a closed outline and relies on this order. An index is not a handle id: entry 2 is
// HANDLE_BOTTOMRIGHT, which is 3.
int CObjParaBase::GetHandlesAround(const POINT corners[4], POINT* points, int* ids, CDC* dc,
                                   int ringAngle) const {
    GetEdgeMidpoints(points, corners);
    const int cornerIds[8] = {HANDLE_TOPLEFT,    HANDLE_TOPRIGHT, HANDLE_BOTTOMRIGHT,
                              HANDLE_BOTTOMLEFT, HANDLE_LEFT,     HANDLE_RIGHT,
                              HANDLE_TOP,        HANDLE_BOTTOM};
    for (int i = 0; i < 8; ++i)
        ids[i] = cornerIds[i];
    GetRotateRingHandles(points + 8, ids + 8, dc, ringAngle);
    return 12;
}

// The ring is built from the header frame, not from the corners given to GetHandlesAround. With no
// DC the distance is 14, so a frame (100,100)-(200,150) gives a ring (86,86)-(214,164) before it
// is turned.
void CObjParaBase::GetRotateRingHandles(POINT* points, int* ids, CDC* dc, int ringAngle) const {
    const int d = CObjBase::RingDistance(dc);
    CRect ring(m_header.rect);
    ring.InflateRect(d, d);
    CRectRotor rotor(ring);
    rotor.Rotate(static_cast<int16_t>(ringAngle));
    // Rotor corner 3 is the bottom right one, so it must come third to match ringIds.
    const int order[4] = {0, 1, 3, 2};
    const int ringIds[4] = {HANDLE_ROTATE_TOPLEFT, HANDLE_ROTATE_TOPRIGHT,
                            HANDLE_ROTATE_BOTTOMRIGHT, HANDLE_ROTATE_BOTTOMLEFT};
    for (int i = 0; i < 4; ++i) {
        points[i] = rotor.GetCorner(order[i]);
        ids[i] = ringIds[i];
    }
}

void CObjParaBase::CopyCommonFrom(const CObjParaBase& other) {
    if (&other == this) return;
    m_header = other.m_header;
    m_rotor.Copy(&other.m_rotor);
    m_name = other.m_name;
    m_link.SetColumn(other.m_link.GetColumn());
}

void CObjParaBase::SetCornerMode(BOOL on) {
    if (on)
        m_header.shapeFlags |= SHAPE_CORNERMODE;
    else
        m_header.shapeFlags &= static_cast<BYTE>(~SHAPE_CORNERMODE);
}

void CObjParaBase::SetRotated(BOOL on) {
    if (on)
        m_header.shapeFlags |= SHAPE_ROTATED;
    else
        m_header.shapeFlags &= static_cast<BYTE>(~SHAPE_ROTATED);
}

// Takes the corners in the order GetCornerPolygon returns them, hence the swap of 2 and 3. The
// frame is not adjusted, and without a SHAPE_ANY bit the next Recalc rebuilds the corners from the
// frame and drops these.
void CObjParaBase::SetCorners(const POINT corners[4]) {
    m_rotor.SetCorner(0, corners[0]);
    m_rotor.SetCorner(1, corners[1]);
    m_rotor.SetCorner(3, corners[2]);
    m_rotor.SetCorner(2, corners[3]);
}

void CObjParaBase::GetEdgeMidpoints(POINT out[8], const POINT in[4]) {
    // Copied first so that in and out may be the same array.
    const POINT p[4] = {in[0], in[1], in[2], in[3]};
    auto mid = [](POINT a, POINT b) { return POINT{Midpoint(a.x, b.x), Midpoint(a.y, b.y)}; };
    for (int i = 0; i < 4; ++i)
        out[i] = p[i];
    // The order left, right, top, bottom must match the ids in GetHandlesAround. For corners
    // (0,0), (100,0), (100,40), (0,40) the points are (0,20), (100,20), (50,0) and (50,40).
    out[4] = mid(p[0], p[3]);
    out[5] = mid(p[1], p[2]);
    out[6] = mid(p[0], p[1]);
    out[7] = mid(p[2], p[3]);
}
