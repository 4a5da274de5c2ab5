/*
 * Holds a detached copy of a picture object: the base geometry, two option bytes, the bitmap, its
 * path and the file bytes. LoadFromObject builds on LoadFromObjectNoPicture and adds bitmap and
 * bytes, and StoreToObject hands all of it back. The lighter loads leave out the bitmap, and
 * StoreCommonToObject writes the base part alone. Once shape flags are set, the corners in the
 * rotor count, so Zoom, Rotate and Recalc branch on those flags.
 */
#include "objects/model/ObjParaGraph.h"

#include "objects/pictures/ObjPicture.h"

namespace {

int FoldAngle(int angle) {
    angle %= 360;
    return angle < 0 ? angle + 360 : angle;
}

} // namespace

CObjParaGraph::CObjParaGraph() : CObjParaBase(OBJ_GRAPHIC) {
    SetKeepAspect(TRUE);
}

CObjParaGraph::CObjParaGraph(const CObjParaGraph& other) : CObjParaBase(other) {
    *this = other;
}

CObjParaGraph& CObjParaGraph::operator=(const CObjParaGraph& other) {
    if (&other == this) return *this;
    CObjParaBase::operator=(other);
    m_options[0] = other.m_options[0];
    m_options[1] = other.m_options[1];
    // A source without a bitmap has to clear this copy's picture, or the old one would stay beside
    // the new path and bytes.
    if (other.m_picture.GetDib())
        m_picture.Copy(&other.m_picture, FALSE);
    else
        m_picture.Clear();
    m_path = other.m_path;
    m_fileBytes = other.m_fileBytes;
    return *this;
}

CObjParaGraph::~CObjParaGraph() = default;

void CObjParaGraph::SetKeepAspect(BOOL on) {
    if (on)
        m_header.lockFlags |= LOCK_KEEPASPECT;
    else
        m_header.lockFlags &= static_cast<BYTE>(~LOCK_KEEPASPECT);
}

// Leaves m_picture and m_fileBytes untouched, so a StoreToObject after this load would pass on
// whatever the copy held before.
void CObjParaGraph::LoadFromObjectNoPicture(const CObjBase* obj) {
    CObjParaBase::LoadFromObject(obj);
    const auto* picture = dynamic_cast<const CObjGraphic*>(obj);
    if (!picture) return;
    SetOptions(picture->GetOptions()[0], picture->GetOptions()[1]);
    m_path = picture->GetPath();
}

void CObjParaGraph::LoadFromObject(const CObjBase* obj) {
    LoadFromObjectNoPicture(obj);
    const auto* picture = dynamic_cast<const CObjGraphic*>(obj);
    if (!picture) return;
    picture->GetPicture(&m_picture);
    CopyFileBytes(picture->GetFileData());
}

void CObjParaGraph::LoadGeometry(const CObjGraphic* obj) {
    LoadFromObjectNoPicture(obj);
    FitFrameToPoints();
}

void CObjParaGraph::LoadWithBytes(const CObjGraphic* obj) {
    LoadFromObjectNoPicture(obj);
    if (obj) CopyFileBytes(obj->GetFileData());
    FitFrameToPoints();
}

void CObjParaGraph::StoreCommonToObject(CObjBase* obj) {
    CObjParaBase::StoreToObject(obj);
}

void CObjParaGraph::StoreToObject(CObjBase* obj) {
    CObjParaBase::StoreToObject(obj);
    auto* picture = dynamic_cast<CObjGraphic*>(obj);
    if (!picture) return;
    // The option bytes travel as one word with the first in the low byte: 1 and 2 become 0x0201.
    picture->SetPicture(m_options[0] | (m_options[1] << 8), &m_picture);
    picture->SetPath(m_path);
    picture->SetFileBytes(m_fileBytes);
}

BOOL CObjParaGraph::Zoom(int16_t percent) {
    if ((m_header.shapeFlags & SHAPE_CORNER_OR_FREE) && percent == 100) return TRUE;
    return CObjParaBase::Zoom(percent);
}

void CObjParaGraph::AfterFlip() {
    const int angle = m_header.angle;
    // Both flips share this formula: 30 becomes 150, 0 becomes 180 and 270 stays 270. Within
    // 0..359 only 180 gives 0, and corner mode then goes off unless the copy is free-form.
    const int v = (angle <= 180 ? 180 : 540) - angle;
    m_header.angle = static_cast<int16_t>(FoldAngle(v));
    SetCornerMode(v != 0 || (m_header.shapeFlags & SHAPE_FREEFORM));
    FitFrameToPoints();
}

BOOL CObjParaGraph::FlipHorizontal(const RECT* axis) {
    CObjParaBase::FlipHorizontal(axis);
    AfterFlip();
    return TRUE;
}

BOOL CObjParaGraph::FlipVertical(const RECT* axis) {
    CObjParaBase::FlipVertical(axis);
    AfterFlip();
    return TRUE;
}

void CObjParaGraph::Rotate(int16_t angle, BOOL recentre) {
    if (!(m_header.shapeFlags & SHAPE_ANY)) {
        CObjParaBase::Rotate(angle, recentre);
        return;
    }
    // The rotor is given its own corners again to pass recentre on before the turn. This branch
    // does not write m_header.angle.
    m_rotor.SetCorners(m_rotor.GetCorner(0), m_rotor.GetCorner(1), m_rotor.GetCorner(2),
                       m_rotor.GetCorner(3), recentre);
    m_rotor.Rotate(angle);
}

void CObjParaGraph::Recalc() {
    if (m_header.shapeFlags & SHAPE_ANY) {
        // CObjParaGraph inherits the empty FitFrameToPoints, so with a shape flag set the frame
        // and corners stay as they are.
        FitFrameToPoints();
        return;
    }
    CObjParaBase::Recalc();
}

int CObjParaGraph::GetHandles(POINT* points, int* ids, CDC* dc) {
    return GetStandardHandles(points, ids, dc);
}
