/*
 * Keeps the state that drawable kinds have in common: an id, a plain header block (type, upright
 * rectangle, angle, flags), a rotor with the turned corners, a name and a link. The header
 * rectangle and the rotor describe the same shape twice, so moving and scaling change both.
 * Loading restores the header first, then sets the rotor's angle and the aspect ratio from it.
 * Drawing, extra handles and paragraphs are empty defaults here for kinds to replace. The id
 * counter and the tracking switch are atomics shared by all objects.
 */
#include "objects/model/ObjBase.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "objects/model/MenuModel.h"
#include "objects/model/ObjParaBase.h"
#include "objects/shapes/GeometryArith.h"
#include "platform/archive/Archive.h"

IMPLEMENT_DYNCREATE(CObjBase, CObject)

namespace {

// Starts at 1 because id 0 asks the constructor for a fresh one.
std::atomic<uint32_t> g_nextId{1};
std::atomic<bool> g_trackingEnabled{true};

// Indexed by type code minus OBJ_GENERIC, so the order must follow the type codes up to
// OBJ_BARCODE.
const char* const kKindNames[] = {
    "オブジェクト", "直線",         "四角",         "楕円",     "曲線",
    "テキスト",     "変形テキスト", "円周テキスト", "背景",     "イメージ",
    "グループ",     "サンプル図形", "テーブル",     "QRコード", "バーコード",
};

constexpr UINT kObjectMenuId = 277;
constexpr UINT kSaveAsTemplateCmd = 32957;
constexpr int kSeparatorBeforeTemplatePos = 19;

// Multiplies before dividing to keep the fraction: 5 scaled by 4/2 is 20/2 = 10, while dividing
// first would lose the half. The origin is the fixed point, so a scaled shape also moves.
POINT ScalePoint(POINT p, SIZE num, SIZE den) {
    return {SafeDiv(WrapMul(p.x, num.cx), den.cx), SafeDiv(WrapMul(p.y, num.cy), den.cy)};
}

// Each corner is scaled by itself, so unequal x and y factors skew a rotor that is already turned.
void ScaleRotorPoints(CRectRotor& rotor, SIZE num, SIZE den) {
    rotor.SetCenter(ScalePoint(rotor.GetCenter(), num, den));
    for (int i = 0; i < 4; ++i)
        rotor.SetCorner(i, ScalePoint(rotor.GetCorner(i), num, den));
}

POINT RectCentre(const RECT& r) {
    return {Midpoint(r.left, r.right), Midpoint(r.top, r.bottom)};
}

} // namespace

const char* GetObjKindName(int type) {
    if (type < OBJ_GENERIC || type > OBJ_BARCODE) return "";
    return kKindNames[type - OBJ_GENERIC];
}

// --- construction and identity ----------------------------------------------

CObjBase::CObjBase(uint32_t id, WORD type) {
    // Zeroes the whole header, type included, so the type can be set only after it.
    CObjBase::ResetAttributes();
    // A nonzero id is taken as given and leaves the counter alone. Otherwise, with the counter at
    // 7, this object gets 7 and the counter becomes 8; a failed exchange reloads id and tries
    // again.
    if (id == 0) {
        id = g_nextId.load();
        // The counter stops at its last value rather than wrap to ids in use.
        while (id != UINT32_MAX && !g_nextId.compare_exchange_weak(id, id + 1)) {
        }
    }
    m_id = id;
    m_header.type = type;
    m_aspectRatio = 0.0;
}

// The copy shares the source's id, but starts with face angle 0 and no pending change.
CObjBase::CObjBase(const CObjBase& source)
    : CObject(), m_id(source.m_id), m_header(source.m_header), m_name(source.m_name),
      m_faceAngle(0), m_aspectRatio(source.m_aspectRatio), m_drawContext(source.m_drawContext),
      m_xorShown(source.m_xorShown), m_trackState(source.m_trackState), m_changed(0),
      m_link(source.m_link) {
    m_rotor.Copy(&source.m_rotor);
}

CObjBase::~CObjBase() = default;

uint32_t CObjBase::PeekNextId() {
    return g_nextId.load();
}

// Raises the counter past an id read from an archive, so later objects do not repeat it. With the
// counter at 5, id 9 makes it 10 and id 3 leaves it at 5. A failed exchange reloads current, which
// ends the loop if another thread went further.
void CObjBase::NoteLoadedId(uint32_t id) {
    const uint32_t wanted = (id == UINT32_MAX) ? UINT32_MAX : id + 1;
    uint32_t current = g_nextId.load();
    while (current < wanted && !g_nextId.compare_exchange_weak(current, wanted)) {
    }
}

// Takes over the type along with the rest of the header, while this object keeps its own id,
// tracking state and change flag.
void CObjBase::AssignBase(const CObjBase& source) {
    if (&source == this) return;
    m_name = source.m_name;
    m_header = source.m_header;
    m_link = source.m_link;
    m_rotor.Copy(&source.m_rotor);
    m_rotor.SetAngle(m_header.angle);
}

// --- virtual operations -------------------------------------------------------

void CObjBase::Serialize(CArchive&) {}

// Both directions must keep the same order: type, optional id, header, rotor, name, link. The type
// is stored twice, as the leading code that the list reads and again inside the header block.
void CObjBase::SerializeRecord(CArchive& ar, BOOL withId) {
    // The header is a raw block in the record's byte order.
    static_assert(std::endian::native == std::endian::little, "records are little-endian");
    if (ar.IsStoring()) {
        ar << m_header.type;
        if (withId) ar << static_cast<DWORD>(m_id);
        ar.Write(&m_header, sizeof m_header);
        m_rotor.Serialize(ar);
        ar << m_name;
        m_link.Serialize(ar);
        return;
    }
    // The type code was read by the list that created this object.
    if (withId) {
        // The stored id replaces the one given at construction, and the counter is moved past it.
        DWORD id = 0;
        ar >> id;
        m_id = id;
        NoteLoadedId(id);
    }
    ObjHeader header;
    ar.ReadExact(&header, sizeof header);
    m_header = header;
    m_rotor.Serialize(ar);
    ar >> m_name;
    m_link.Serialize(ar);
    m_rotor.SetAngle(m_header.angle);
    // The ratio is not part of the record; it is worked out again from the rectangle just loaded.
    if (m_header.lockFlags & LOCK_KEEPASPECT) SetKeepAspect(TRUE);
}

void CObjBase::SerializeUpdate(CArchive& ar) {
    SerializeRecord(ar, FALSE);
    m_link.Serialize(ar);
}

void CObjBase::ResetAttributes() {
    std::memset(&m_header, 0, sizeof m_header);
    m_header.color1 = 0xCCCCCCCC;
    m_header.color2 = 0xFFFFFFFF;
    m_aspectRatio = 1.0;
}

// Tests the upright rectangle and ignores the angle. PtInRect leaves out the right and bottom
// edges: in 0..10, 9 hits and 10 does not.
BOOL CObjBase::HitTest(CDC*, POINT pt) {
    return ::PtInRect(&m_header.rect, pt);
}

int CObjBase::GetShapeHandles(POINT*, int*, CDC*) {
    return 0;
}

RECT* CObjBase::GetBounds(RECT* out) {
    *out = m_header.rect;
    return out;
}

// Fills 12 entries, eight on the frame and then four for rotation, so both arrays need room for at
// least 12.
int CObjBase::GetFrameHandles(POINT* points, int* ids, CDC* dc) {
    RECT b;
    GetBounds(&b);
    const int32_t mx = Midpoint(b.left, b.right);
    const int32_t my = Midpoint(b.top, b.bottom);
    // The first four go around the rectangle.
    const POINT p[8] = {{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom},
                        {mx, b.top},     {mx, b.bottom},   {b.left, my},        {b.right, my}};
    const int id[8] = {HANDLE_TOPLEFT, HANDLE_TOPRIGHT, HANDLE_BOTTOMRIGHT, HANDLE_BOTTOMLEFT,
                       HANDLE_TOP,     HANDLE_BOTTOM,   HANDLE_LEFT,        HANDLE_RIGHT};
    for (int i = 0; i < 8; ++i) {
        points[i] = p[i];
        ids[i] = id[i];
    }
    GetRotateHandles(points + 8, ids + 8, dc);
    return 12;
}

// The bounds are widened by the ring distance and then turned with the object, so the handles stay
// outside its corners. Freeform shapes keep an upright ring.
int CObjBase::GetRotateHandles(POINT* points, int* ids, CDC* dc) {
    RECT b;
    GetBounds(&b);
    const int d = RingDistance(dc);
    CRect ring(b);
    ring.InflateRect(d, d);
    CRectRotor rotor(ring);
    if (!(m_header.shapeFlags & SHAPE_FREEFORM)) rotor.Rotate(m_header.angle);
    // Rotor corner 3 pairs with the bottom right handle and corner 2 with the bottom left, so the
    // points run around the ring instead of crossing it.
    const int order[4] = {0, 1, 3, 2};
    const int id[4] = {HANDLE_ROTATE_TOPLEFT, HANDLE_ROTATE_TOPRIGHT, HANDLE_ROTATE_BOTTOMRIGHT,
                       HANDLE_ROTATE_BOTTOMLEFT};
    for (int i = 0; i < 4; ++i) {
        points[i] = rotor.GetCorner(order[i]);
        ids[i] = id[i];
    }
    return 4;
}

void CObjBase::AppendDebugInfo(std::string&) {}

void CObjBase::Draw(CDC*, CRgn*, const POINT*) {}

std::unique_ptr<CObjParaBase> CObjBase::CreatePara() {
    return nullptr;
}

std::unique_ptr<CObjParaBase> CObjBase::CreateParaForEdit() {
    return CreatePara();
}

void CObjBase::Lock() {
    m_header.lockFlags |= LOCK_LOCKED;
}

void CObjBase::Unlock() {
    m_header.lockFlags &= static_cast<BYTE>(~LOCK_LOCKED);
}

// The ratio is height over width: 200 by 100 gives 0.5. A zero width or height falls back to 1.0.
// The subtraction is done in double so that far-apart edges cannot overflow.
void CObjBase::SetKeepAspect(BOOL on) {
    if (!on) {
        ClearKeepAspect();
        return;
    }
    m_header.lockFlags |= LOCK_KEEPASPECT;
    const RECT& r = m_header.rect;
    const double w = static_cast<double>(r.right) - r.left;
    const double h = static_cast<double>(r.bottom) - r.top;
    m_aspectRatio = (w == 0.0) ? 0.0 : h / w;
    if (m_aspectRatio == 0.0) m_aspectRatio = 1.0;
}

void CObjBase::ClearKeepAspect() {
    m_header.lockFlags &= static_cast<BYTE>(~LOCK_KEEPASPECT);
}

void CObjBase::OffsetBy(POINT delta) {
    CRect r(m_header.rect);
    r.left = WrapAdd(r.left, delta.x);
    r.right = WrapAdd(r.right, delta.x);
    r.top = WrapAdd(r.top, delta.y);
    r.bottom = WrapAdd(r.bottom, delta.y);
    SetRect(r);
    m_rotor.Offset(delta);
}

// Scales size and centre separately, then builds the rectangle around the new centre. With 3/2, a
// span of 10..30 has width 30 and centre 30, giving 15..45. Widths and heights of 1 or less,
// negative ones included, become 2; for an odd size the extra unit goes to the right or bottom.
bool CObjBase::ScaledRect(SIZE num, SIZE den, RECT* out) const {
    // A zero denominator would divide by zero; such a scale is refused.
    if (den.cx == 0 || den.cy == 0) return false;
    const RECT& r = m_header.rect;
    int32_t w = SafeDiv(WrapMul(WrapSub(r.right, r.left), num.cx), den.cx);
    int32_t h = SafeDiv(WrapMul(WrapSub(r.bottom, r.top), num.cy), den.cy);
    if (w <= 1) w = 2;
    if (h <= 1) h = 2;
    const POINT c = ScalePoint(RectCentre(r), num, den);
    *out = {WrapSub(c.x, w / 2), WrapSub(c.y, h / 2), WrapAdd(c.x, w - w / 2),
            WrapAdd(c.y, h - h / 2)};
    return true;
}

// Scales about the origin, so position changes with size. Returns the bounds of the turned shape;
// with a zero denominator nothing changes and the present bounds come back.
RECT CObjBase::ScaleBy(SIZE num, SIZE den) {
    RECT scaled;
    if (!ScaledRect(num, den, &scaled)) return m_rotor.GetBounds();
    SetRect(scaled);
    ScaleRotorPoints(m_rotor, num, den);
    if (m_header.angle != 0 && !(m_header.shapeFlags & SHAPE_FREEFORM)) {
        // The upright rectangle is what the scaled rotor turns back to,
        // centred where the scaled rectangle is.
        CRectRotor upright;
        // Works on a copy, because the rotor itself has to stay turned.
        upright.Copy(&m_rotor);
        upright.SetCenter(m_rotor.GetCenter());
        upright.Rotate(static_cast<int16_t>(-m_header.angle));
        CRect b(upright.GetBounds());
        const POINT want = RectCentre(scaled);
        const POINT have = RectCentre(b);
        b.OffsetRect(WrapSub(want.x, have.x), WrapSub(want.y, have.y));
        SetRect(b);
    }
    RECT out;
    m_rotor.CalcBounds(&out);
    return out;
}

// Scales as ScaleBy does, then shifts back to the old centre. With 3/2, 10..30 first becomes
// 15..45; the centre went from 20 to 30, so a delta of -10 gives 5..35.
RECT CObjBase::ScaleAboutCenter(SIZE num, SIZE den) {
    RECT scaled;
    if (!ScaledRect(num, den, &scaled)) return m_rotor.GetBounds();
    const POINT oldCentre = RectCentre(m_header.rect);
    const POINT newCentre = RectCentre(scaled);
    const POINT delta = {WrapSub(oldCentre.x, newCentre.x), WrapSub(oldCentre.y, newCentre.y)};
    CRect moved(scaled);
    moved.OffsetRect(delta.x, delta.y);
    SetRect(moved);
    if (m_header.angle == 0 || (m_header.shapeFlags & SHAPE_FREEFORM)) {
        ScaleRotorPoints(m_rotor, num, den);
        m_rotor.Offset(delta);
    } else {
        CRectRotor work;
        work.Copy(&m_rotor);
        // Turned back first so that the x and y factors act along the object's own sides, then
        // turned again; scaling the turned corners directly would skew them.
        work.Rotate(static_cast<int16_t>(-m_header.angle));
        ScaleRotorPoints(work, num, den);
        work.Rotate(m_header.angle);
        work.Offset(delta);
        m_rotor.Copy(&work);
    }
    RECT out;
    m_rotor.CalcBounds(&out);
    return out;
}

// The early return matters because an XOR outline drawn a second time disappears. Without a dc the
// state still changes, but nothing is drawn.
void CObjBase::SetTrackState(int state, CDC* dc) {
    if (state == m_trackState) return;
    // Erase an outline shown in state 1 before the state changes.
    if (dc && g_trackingEnabled.load()) DrawTrackerXor(dc);
    m_trackState = state;
}

int CObjBase::GetTrackState() const {
    return m_trackState;
}

WORD CObjBase::GetLineWidth() const {
    return 0;
}

void CObjBase::SetRect(const RECT& r) {
    m_header.rect = r;
}

void CObjBase::UpdateRenderFlag() {
    m_header.shapeFlags &= static_cast<BYTE>(~SHAPE_ROTATED);
}

int CObjBase::PrepareContextMenu(CMenuModel*) {
    return 1;
}

BOOL CObjBase::CanRotateTo(int) {
    return !IsLocked();
}

// The remainder keeps its sign, so 390 becomes 30 and -400 becomes -40. The caller's angle is
// changed even when a lock refuses the rotation.
BOOL CObjBase::NormalizeAngle(int& angle) {
    angle %= 360;
    return CanRotateTo(angle);
}

// Reading resets the flag, so a change is reported to one caller only.
BYTE CObjBase::TestAndClearChanged() {
    const BYTE changed = m_changed;
    m_changed = 0;
    return changed;
}

BOOL CObjBase::IsLinkable() const {
    return FALSE;
}

BOOL CObjBase::IsResizable() const {
    return TRUE;
}

// --- attributes -----------------------------------------------------------------

int CObjBase::SetAngle(int angle) {
    // Corrects by a single turn, so the input must lie in -360..720: 450 gives 90 and -30 gives
    // 330. Only the header is set; the rotor is not turned here.
    if (angle >= 360)
        angle -= 360;
    else if (angle < 0)
        angle += 360;
    // Reached with 360 only when 720 came in.
    if (angle == 360) angle = 0;
    m_header.angle = static_cast<int16_t>(angle);
    return m_header.angle;
}

void CObjBase::SetCornerMode(BOOL on) {
    if (on)
        m_header.shapeFlags |= SHAPE_CORNERMODE;
    else
        m_header.shapeFlags &= static_cast<BYTE>(~SHAPE_CORNERMODE);
}

void CObjBase::SetRotationApplied(BOOL on) {
    if (on)
        m_header.shapeFlags |= SHAPE_ROTATED;
    else
        m_header.shapeFlags &= static_cast<BYTE>(~SHAPE_ROTATED);
}

// One code field holds either a picture or a mask number in its low 15 bits; FRAME_MASK_BIT tells
// which, so at most one of the two getters returns nonzero.
WORD CObjBase::GetFramePicture() const {
    return (m_header.frameCode & FRAME_MASK_BIT) ? 0 : (m_header.frameCode & 0x7FFF);
}

WORD CObjBase::GetMaskNumber() const {
    return (m_header.frameCode & FRAME_MASK_BIT) ? (m_header.frameCode & 0x7FFF) : 0;
}

// --- feedback -------------------------------------------------------------------

BOOL CObjBase::EnableTracking(BOOL on) {
    return g_trackingEnabled.exchange(on != 0) ? TRUE : FALSE;
}

BOOL CObjBase::IsTrackingEnabled() {
    return g_trackingEnabled.load() ? TRUE : FALSE;
}

BOOL CObjBase::LoadContextMenu(CMenuModel* menu) {
    // The popup is copied out since bar ends with this function. On failure the caller's menu is
    // left as it was.
    CMenuModel bar;
    if (!menu || !bar.LoadMenu(kObjectMenuId) || bar.GetMenuItemCount() == 0) return FALSE;
    CMenuModel* popup = bar.GetSubMenu(0);
    if (!popup) return FALSE;
    *menu = *popup;
    // Deleted before the separator is looked up, since items behind the command move up one place.
    menu->DeleteMenu(kSaveAsTemplateCmd, CMenuModel::kByCommand);
    // The separator that went with the template command; only a separator
    // is taken away, whatever the resource holds at that place.
    if (menu->IsSeparator(kSeparatorBeforeTemplatePos))
        menu->DeleteMenu(kSeparatorBeforeTemplatePos, CMenuModel::kByPosition);
    // Runs last, so a kind adjusts the menu with the template entry already gone; its return value
    // is not used.
    PrepareContextMenu(menu);
    return TRUE;
}
