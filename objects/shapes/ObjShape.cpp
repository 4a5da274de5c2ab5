/*
 * Implements the line, rectangle, ellipse, curve and sample shape objects: their records, moving,
 * scaling, bounds, handles and hit tests. Work common to all objects is done by CObjBase first,
 * after which each class treats its own m_data the same way. Bounds and handles are computed by a
 * parameter object loaded from the shape at each call, and Draw in the first four classes hands
 * over to a temporary drawer. Sample shapes also hold a file path that is resolved against one
 * application folder shared by all of them, which has to be set before records are read if moved
 * files are to be found.
 */
#include "objects/shapes/ObjShape.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "objects/model/ObjRecord.h"
#include "objects/model/ParaShape.h"
#include "objects/shapes/GeometryArith.h"
#include "objects/shapes/GeometryFunctions.h"
#include "objects/shapes/ShapeDrawer.h"
#include "platform/core/Paths.h"
#include "platform/core/Pi.h"
#include "platform/core/TextCodec.h"
#include "platform/gdi/DC.h"

IMPLEMENT_DYNCREATE(CObjLine, CObjBase)
IMPLEMENT_DYNCREATE(CObjRect, CObjBase)
IMPLEMENT_DYNCREATE(CObjEllipse, CObjBase)
IMPLEMENT_DYNCREATE(CObjBezier, CObjBase)
IMPLEMENT_DYNCREATE(CObjShapeSmpl, CObjBase)

namespace {

POINT OffsetPoint(POINT p, POINT d) {
    return {WrapAdd(p.x, d.x), WrapAdd(p.y, d.y)};
}

// Multiplies before dividing to keep precision, and truncates: 7 scaled by 1/2 gives 3, and
// scaling that by 2/1 gives 6, so scaling back need not restore a point.
POINT ScalePoint(POINT p, SIZE num, SIZE den) {
    return {SafeDiv(WrapMul(p.x, num.cx), den.cx), SafeDiv(WrapMul(p.y, num.cy), den.cy)};
}

// SafeDiv answers 0 for a zero divisor, which would collapse points onto an axis, so callers test
// this first and leave their points alone.
bool ValidScale(SIZE den) {
    return den.cx != 0 && den.cy != 0;
}

// A local static is built on first use, so it is ready even for code that runs during static
// initialisation. It stays empty until SetAppFolder is called.
std::string& AppFolder() {
    static std::string folder;
    return folder;
}

bool IsExistingFile(const std::string& nativePath) {
    // The error_code form reports a failed lookup as false instead of throwing while a record is
    // being read.
    std::error_code ec;
    return !nativePath.empty() && std::filesystem::is_regular_file(nativePath, ec);
}

// Name and extension of a stored path ('\\' or '/' separated, drive dropped).
std::string StoredFileName(const std::string& stored) {
    // The stored path is UTF-8 in memory while the path conversion works on CP932 text. A path
    // that ends in a separator yields an empty name.
    const std::string native = StoredPathToNative(Utf8ToCp932(stored));
    const size_t slash = native.find_last_of('/');
    return slash == std::string::npos ? native : native.substr(slash + 1);
}

// The parameter object lives only for this call, so the handles follow the shape's present data
// and no cached copy can go stale.
template <class Para> int ParaHandles(const CObjBase* obj, POINT* points, int* ids, CDC* dc) {
    Para para;
    para.LoadFromObject(obj);
    return para.GetHandles(points, ids, dc);
}

// Widens the parameter object's box by grow on every side. Callers pass the full line width, which
// more than covers the half that a centred stroke extends outward: a box from 10 to 50 with width
// 3 becomes 7 to 53.
template <class Para> RECT* ParaBounds(const CObjBase* obj, RECT* out, int32_t grow) {
    Para para;
    para.LoadFromObject(obj);
    para.GetBounds(out);
    *out = {WrapSub(out->left, grow), WrapSub(out->top, grow), WrapAdd(out->right, grow),
            WrapAdd(out->bottom, grow)};
    return out;
}

// Same loading as above, but on the heap and owned by the caller, for use beyond a single call.
template <class Para> std::unique_ptr<CObjParaBase> LoadedPara(const CObjBase* obj) {
    auto para = std::make_unique<Para>();
    para->LoadFromObject(obj);
    return para;
}

// Handle marks of the points the object shows, without a frame.
int DrawMarks(CDC* dc, const POINT* pts, const int* ids, int n) {
    for (int i = 0; i < n; ++i)
        CObjBase::DrawHandleMark(dc, pts[i], ids[i]);
    return n;
}

} // namespace

// --- line ------------------------------------------------------------------------

CObjLine::CObjLine(uint32_t id) : CObjBase(id, OBJ_LINE) {
    m_data.lineWidth = 1;
    m_data.lineType = 1;
}

CObjLine::CObjLine(const CObjLine& source) : CObjBase(source), m_data(source.m_data) {}

void CObjLine::SerializeRecord(CArchive& ar, BOOL withId) {
    CObjBase::SerializeRecord(ar, withId);
    if (ar.IsStoring()) {
        WriteRaw(ar, m_data);
        return;
    }
    const UINT schema = RecordSchema(ar);
    ReadRaw(ar, m_data);
    // Records of this schema or later hold both arrow words, so what was read stands.
    if (schema >= kSchemaLineWords) return;
    if (schema == kSchema112) {
        // In this schema only arrowKind is relied on, and the flag is derived from it.
        m_data.arrowFlag = m_data.arrowKind != 0 ? 1 : 0;
        return;
    }
    // Older records held one flag byte at offset 20.
    const BYTE flag = static_cast<BYTE>(m_data.arrowFlag & 0xFF);
    // Only the low byte is meaningful, so the rest of the word is dropped before testing: 0xCC01
    // turns both fields to 1 and 0xCC00 turns both to 0.
    m_data.arrowFlag = m_data.arrowKind = flag ? 1 : 0;
}

void CObjLine::OffsetBy(POINT delta) {
    CObjBase::OffsetBy(delta);
    // The end points are kept apart from the base's data, so they must be moved by the same delta
    // or the line would part from its box.
    m_data.start = OffsetPoint(m_data.start, delta);
    m_data.end = OffsetPoint(m_data.end, delta);
}

// Returns what the base returns; a zero divisor on either axis leaves both end points unscaled.
RECT CObjLine::ScaleBy(SIZE num, SIZE den) {
    RECT r = CObjBase::ScaleBy(num, den);
    if (ValidScale(den)) {
        m_data.start = ScalePoint(m_data.start, num, den);
        m_data.end = ScalePoint(m_data.end, num, den);
    }
    return r;
}

int CObjLine::GetShapeHandles(POINT* points, int* ids, CDC* dc) {
    return ParaHandles<CObjParaLine>(this, points, ids, dc);
}

RECT* CObjLine::GetBounds(RECT* out) {
    return ParaBounds<CObjParaLine>(this, out, m_data.lineWidth);
}

void CObjLine::Draw(CDC* dc, CRgn* clip, const POINT* offset) {
    CDMDLineObjDrawer(dc, this).Draw(clip, offset);
}

std::unique_ptr<CObjParaBase> CObjLine::CreatePara() {
    return LoadedPara<CObjParaLine>(this);
}

void CObjLine::DrawHandles(CDC* dc) {
    if (!dc) return;
    POINT pts[kMaxHandles];
    int ids[kMaxHandles];
    // The arrays are passed as pointers, so CollectHandles has filled them by the time DrawMarks
    // starts to read.
    DrawMarks(dc, pts, ids, CollectHandles(pts, ids, dc));
}

// --- rectangle ---------------------------------------------------------------------

CObjRect::CObjRect(uint32_t id) : CObjBase(id, OBJ_RECT) {
    m_data.lineWidth = 1;
    // A nonzero fill kind makes HitTest accept the whole interior, so a new rectangle can be
    // picked anywhere inside it.
    m_data.fillKind = 1;
}

CObjRect::CObjRect(const CObjRect& source) : CObjBase(source), m_data(source.m_data) {}

void CObjRect::SerializeRecord(CArchive& ar, BOOL withId) {
    CObjBase::SerializeRecord(ar, withId);
    if (ar.IsStoring()) {
        WriteRaw(ar, m_data);
        return;
    }
    if (RecordSchema(ar) >= kSchemaCurrent) {
        ReadRaw(ar, m_data);
        return;
    }
    // Older records end after the flag bytes; their rounding was all or nothing.
    RectData data{};
    // Reads just the 24 bytes an older record has, into a zeroed struct, so the later fields
    // become 0 instead of keeping constructor defaults. The old rounded flag then becomes a
    // rounding of 50 or 0.
    ar.ReadExact(&data, 24);
    data.rounding = data.oldRounded ? 50 : 0;
    m_data = data;
}

BOOL CObjRect::HitTest(CDC* dc, POINT pt) {
    SIZE tolerance = {4, 4};
    // Turns 4 device pixels into logical units, so the grab distance looks the same at any zoom.
    // Without a DC the 4 is used as it is.
    if (dc) dc->DPtoLP(&tolerance);
    const int half = m_data.lineWidth / 2;
    // The converted extent can be negative when an axis is flipped, hence abs. Half the line width
    // is added because a thick stroke reaches that far from the outline: with no DC and width 3
    // the result is 4 + 1 = 5.
    const int tx = std::abs(tolerance.cx) + half;
    const int ty = std::abs(tolerance.cy) + half;
    // Corners are taken in the order 0, 1, 3, 2 so that neighbours in the array share an edge; in
    // plain order the outline would cross itself.
    const POINT outline[4] = {m_rotor.GetCorner(0), m_rotor.GetCorner(1), m_rotor.GetCorner(3),
                              m_rotor.GetCorner(2)};
    // A filled rectangle is hit by its area alone, and the tolerance plays no part.
    if (m_data.fillKind != 0) return IsPointInPolygon(outline, 4, pt);
    // One tolerance serves all four edges, as a turned rectangle has no purely horizontal or
    // vertical ones.
    const int tol = std::max(tx, ty);
    for (int i = 0; i < 4; ++i) {
        const POINT a = outline[i], b = outline[(i + 1) % 4];
        if (IsPointNearLine(a.x, a.y, b.x, b.y, pt.x, pt.y, tol)) return TRUE;
    }
    return FALSE;
}

int CObjRect::GetShapeHandles(POINT* points, int* ids, CDC* dc) {
    return ParaHandles<CObjParaRect>(this, points, ids, dc);
}

RECT* CObjRect::GetBounds(RECT* out) {
    return ParaBounds<CObjParaRect>(this, out, m_data.lineWidth);
}

void CObjRect::Draw(CDC* dc, CRgn* clip, const POINT* offset) {
    CDMDRectObjDrawer(dc, this).Draw(clip, offset);
}

std::unique_ptr<CObjParaBase> CObjRect::CreatePara() {
    return LoadedPara<CObjParaRect>(this);
}

// --- ellipse -------------------------------------------------------------------------

CObjEllipse::CObjEllipse(uint32_t id) : CObjBase(id, OBJ_ELLIPSE) {
    m_data.lineWidth = 1;
}

CObjEllipse::CObjEllipse(const CObjEllipse& source) : CObjBase(source), m_data(source.m_data) {}

void CObjEllipse::SerializeRecord(CArchive& ar, BOOL withId) {
    CObjBase::SerializeRecord(ar, withId);
    if (ar.IsStoring())
        WriteRaw(ar, m_data);
    else
        ReadRaw(ar, m_data);
}

BOOL CObjEllipse::HitTest(CDC*, POINT pt) {
    const RECT& r = m_header.rect;
    const POINT c = {Midpoint(r.left, r.right), Midpoint(r.top, r.bottom)};
    POINT p;
    // Turns the point about the centre rather than turning the outline, so the test below can use
    // an upright shape.
    RotatePoint(&p, pt, m_header.angle * kPi / 180.0, c);
    const int radius = SafeDiv(WrapSub(r.right, r.left), 2);
    // The distance must be less than this: with line width 2 it is 5, so a point up to 4 units off
    // the radius still hits.
    const int tolerance = m_data.lineWidth / 2 + 4;
    // Two half arcs together cover the full turn, and the angles where they meet belong to both.
    return IsPointOnArc(c.x, c.y, radius, 0.0f, 180.0f, TRUE, p.x, p.y, tolerance) ||
           IsPointOnArc(c.x, c.y, radius, 180.0f, 360.0f, TRUE, p.x, p.y, tolerance);
}

int CObjEllipse::GetShapeHandles(POINT* points, int* ids, CDC* dc) {
    return ParaHandles<CObjParaEllipse>(this, points, ids, dc);
}

RECT* CObjEllipse::GetBounds(RECT* out) {
    return ParaBounds<CObjParaEllipse>(this, out, m_data.lineWidth);
}

void CObjEllipse::Draw(CDC* dc, CRgn* clip, const POINT* offset) {
    CDMDEllipseObjDrawer(dc, this).Draw(clip, offset);
}

std::unique_ptr<CObjParaBase> CObjEllipse::CreatePara() {
    return LoadedPara<CObjParaEllipse>(this);
}

// --- curve -----------------------------------------------------------------------------

CObjBezier::CObjBezier(uint32_t id) : CObjBase(id, OBJ_BEZIER) {
    m_data.lineWidth = 1;
}

CObjBezier::CObjBezier(const CObjBezier& source) : CObjBase(source), m_data(source.m_data) {}

void CObjBezier::SerializeRecord(CArchive& ar, BOOL withId) {
    CObjBase::SerializeRecord(ar, withId);
    if (ar.IsStoring())
        WriteRaw(ar, m_data);
    else
        ReadRaw(ar, m_data);
}

void CObjBezier::OffsetBy(POINT delta) {
    CObjBase::OffsetBy(delta);
    // All the control points move with the base box; the curve is defined by them alone, so
    // missing one would change its form.
    for (POINT& p : m_data.p)
        p = OffsetPoint(p, delta);
}

RECT CObjBezier::ScaleBy(SIZE num, SIZE den) {
    RECT r = CObjBase::ScaleBy(num, den);
    if (ValidScale(den))
        for (POINT& p : m_data.p)
            p = ScalePoint(p, num, den);
    return r;
}

int CObjBezier::GetShapeHandles(POINT* points, int* ids, CDC* dc) {
    return ParaHandles<CObjParaCurve>(this, points, ids, dc);
}

RECT* CObjBezier::GetBounds(RECT* out) {
    return ParaBounds<CObjParaCurve>(this, out, m_data.lineWidth);
}

void CObjBezier::Draw(CDC* dc, CRgn* clip, const POINT* offset) {
    CDMDBezierObjDrawer(dc, this).Draw(clip, offset);
}

std::unique_ptr<CObjParaBase> CObjBezier::CreatePara() {
    return LoadedPara<CObjParaCurve>(this);
}

void CObjBezier::DrawHandles(CDC* dc) {
    if (!dc) return;
    POINT pts[kMaxHandles];
    int ids[kMaxHandles];
    // CollectHandles decides how many entries are valid. Polyline reads four points, so the check
    // below keeps it away from unset ones, and the first four handles have to be the control
    // points in order.
    const int n = DrawMarks(dc, pts, ids, CollectHandles(pts, ids, dc));
    // The control points joined in order; p3 is not joined back to p0.
    if (n >= 4) dc->Polyline(pts, 4);
}

// --- sample shape ------------------------------------------------------------------------

CObjShapeSmpl::CObjShapeSmpl(uint32_t id) : CObjBase(id, OBJ_SHAPESMPL) {
    m_data.fillKind = 1;
}

CObjShapeSmpl::CObjShapeSmpl(const CObjShapeSmpl& source)
    : CObjBase(source), m_data(source.m_data), m_path(source.m_path) {}

// Affects every sample shape at once. Paths already held are not rewritten, but GetNativePath
// resolves them against the new folder from then on.
void CObjShapeSmpl::SetAppFolder(const std::string& nativeFolder) {
    AppFolder() = nativeFolder;
}

const std::string& CObjShapeSmpl::GetAppFolder() {
    return AppFolder();
}

// Converts to the stored form and then to UTF-8; GetNativePath undoes the two steps in reverse
// order. An empty path clears the shape's file.
void CObjShapeSmpl::SetPath(const std::string& nativePath) {
    m_path = nativePath.empty() ? std::string()
                                : Cp932ToUtf8(NativePathToStored(nativePath, AppFolder()));
}

std::string CObjShapeSmpl::GetNativePath() const {
    if (m_path.empty()) return {};
    return StoredPathToNative(Utf8ToCp932(m_path), AppFolder());
}

void CObjShapeSmpl::SerializeRecord(CArchive& ar, BOOL withId) {
    CObjBase::SerializeRecord(ar, withId);
    if (ar.IsStoring()) {
        WriteRaw(ar, m_data);
        // The path and the empty byte array must be written in this order, since reading takes
        // them back in the same order.
        ar << m_path;
        ar.WriteByteArray(nullptr, 0); // always empty
        return;
    }
    ReadRaw(ar, m_data);
    // Cleared before the schema test because older records carry no path, and an object that is
    // read again must not keep its previous one.
    m_path.clear();
    if (RecordSchema(ar) < kSchema112) return;
    std::string stored;
    ar >> stored;
    // Has to be consumed even though its content is dropped, or the archive would be left in the
    // middle of this record.
    ar.ReadByteArray(); // never carries anything the shape uses
    // Assigned before the existence test because GetNativePath works from m_path.
    m_path = stored;
    if (stored.empty() || IsExistingFile(GetNativePath())) return;
    // A shape file that moved with the program is found in its own mask folder.
    if (AppFolder().empty()) return;
    const std::string name = StoredFileName(stored);
    if (name.empty()) return;
    // A stored X:\OLD\STAR.DAT is looked up as OBJFRM/MASK/STAR.DAT under the application folder,
    // ignoring case because the disk may spell it differently. If nothing is found there, the path
    // stays as it was read.
    const std::string found = FindPathCaseInsensitive(AppFolder() + "/OBJFRM/MASK/" + name);
    if (IsExistingFile(found)) SetPath(found);
}

void CObjShapeSmpl::OffsetBy(POINT delta) {
    CObjBase::OffsetBy(delta);
    m_data.ref1 = OffsetPoint(m_data.ref1, delta);
    m_data.ref2 = OffsetPoint(m_data.ref2, delta);
}

// Calls the base's scaling by name and then brings both reference points along, under the same
// zero-divisor rule as the other shapes.
RECT CObjShapeSmpl::ScaleShape(SIZE num, SIZE den) {
    RECT r = CObjBase::ScaleBy(num, den);
    if (ValidScale(den)) {
        m_data.ref1 = ScalePoint(m_data.ref1, num, den);
        m_data.ref2 = ScalePoint(m_data.ref2, num, den);
    }
    return r;
}

int CObjShapeSmpl::GetShapeHandles(POINT* points, int* ids, CDC* dc) {
    return ParaHandles<CObjParaShapeSmpl>(this, points, ids, dc);
}

RECT* CObjShapeSmpl::GetBounds(RECT* out) {
    // Grows by 0, so the box is exactly the one the parameter object reports.
    return ParaBounds<CObjParaShapeSmpl>(this, out, 0);
}

std::unique_ptr<CObjParaBase> CObjShapeSmpl::CreatePara() {
    return LoadedPara<CObjParaShapeSmpl>(this);
}

// Sets the flag only when the shape is both mirrored and turned, and clears it otherwise: mirrored
// at 90 degrees gives true, mirrored at 0 or unmirrored at 90 gives false. It reflects the values
// at the time of the call, so it has to run again after the mirror flags or the angle change.
// Objects of another type keep their flag.
void CObjShapeSmpl::UpdateRenderFlag() {
    if (GetType() != OBJ_SHAPESMPL) return;
    const bool mirrored = (m_header.shapeFlags & (SHAPE_MIRRORH | SHAPE_MIRRORV)) != 0;
    SetRotationApplied(mirrored && m_header.angle != 0);
}
