/*
 * Keeps the background of a label face as a fixed EdgeData block plus an embedded picture object.
 * Drawing and hit testing both go through a CDMDEdgeObjDrawer made for the call from the object
 * and its face angle, so they share one idea of the outline. The kind in the block decides whether
 * the picture is part of the stored record.
 */
#include "objects/pictures/ObjBackground.h"

#include "objects/drawing/DrawContext.h"
#include "objects/model/ObjParaFrame.h"
#include "objects/model/ObjRecord.h"
#include "objects/pictures/BackgroundDrawer.h"
#include "objects/pictures/VRNBitmap.h"

IMPLEMENT_DYNCREATE(CObjEdge, CObjBase)

CObjEdge::CObjEdge(uint32_t id) : CObjBase(id, OBJ_EDGE), m_picture(0, nullptr) {
    m_data.outline = 0xFFFF;
    m_data.lineWidth = 1;
    m_data.kind = 4;
    m_data.option = 1;
    m_data.scale = 100;
    m_picture.ClearCache();
}

CObjEdge::CObjEdge(const CObjEdge& source)
    : CObjBase(source), m_picture(0, nullptr), m_data(source.m_data) {
    // The embedded picture keeps its own id; its frame, options, picture,
    // path and bytes come over through a picture parameter copy.
    CObjParaGraph para;
    para.LoadFromObject(&source.m_picture);
    para.StoreToObject(&m_picture);
}

CObjEdge::~CObjEdge() = default;

BOOL CObjEdge::HitTest(CDC* dc, POINT pt) {
    if (!dc) return FALSE;
    CDMDEdgeObjDrawer drawer(dc, this, m_faceAngle);
    CRgn outline;
    drawer.MakeOutlineRegion(&outline, POINT{0, 0}, FALSE);
    return outline.PtInRegion(pt);
}

// With outline 0 and an inner hole the marks go round the hole, one line width outside it: an
// inner left of 100 and a line width of 5 put the left marks at 95.
int CObjEdge::GetShapeHandles(POINT* points, int* ids, CDC*) {
    CRect r(m_header.rect);
    if (m_data.outline == 0 && m_data.innerHole) {
        r = m_data.inner;
        r.InflateRect(m_data.lineWidth, m_data.lineWidth);
    }
    const POINT corners[4] = {
        {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    for (int i = 0; i < 4; ++i) {
        points[i] = corners[i];
        ids[i] = -1;
    }
    return 4;
}

RECT* CObjEdge::GetBounds(RECT* out) {
    // The bounds are the copy's base part: the embedded picture is not needed.
    CObjParaBase para(OBJ_EDGE);
    para.LoadFromObject(this);
    // For a turned face in such a view x and y change places: {10, 20, 110, 70} becomes {20, 10,
    // 70, 110}.
    para.GetBounds(out);
    if (m_faceAngle != 0 && m_drawContext && m_drawContext->viewFlag)
        *out = RECT{out->top, out->left, out->bottom, out->right};
    return out;
}

void CObjEdge::Draw(CDC* dc, CRgn* clip, const POINT* offset) {
    CDMDEdgeObjDrawer drawer(dc, this, m_faceAngle);
    drawer.Draw(clip, offset);
}

std::unique_ptr<CObjParaBase> CObjEdge::CreatePara() {
    auto para = std::make_unique<CObjParaFrame>();
    para->LoadFromObject(this);
    return para;
}

void CObjEdge::SerializeRecord(CArchive& ar, BOOL withId) {
    CObjBase::SerializeRecord(ar, withId);
    if (ar.IsStoring()) {
        WriteRaw(ar, m_data);
        if (HasPicture()) m_picture.SerializeRecord(ar, withId);
        return;
    }
    // The block must be read before the picture, since its kind tells HasPicture whether a picture
    // record follows.
    ReadRaw(ar, m_data);
    // Older records get full size, whatever their scale byte held.
    if (RecordSchema(ar) < kSchema112) m_data.scale = 100;
    if (!HasPicture()) return;
    WORD type = 0;
    ar >> type; // always a picture's; the embedded object is one already
    m_picture.SerializeRecord(ar, withId);
    if (m_picture.GetType() != OBJ_GRAPHIC) AfxThrowArchiveException(CArchiveException::badFormat);
}
