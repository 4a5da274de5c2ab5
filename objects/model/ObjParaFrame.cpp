/*
 * Carries a label background's data block and embedded picture out of a CObjEdge and back into it.
 * Loading and storing both run the base part first, then copy the block, and touch the picture
 * only when the block's kind is 1 to 3. Rotate turns frame and picture copy together.
 */
#include "objects/model/ObjParaFrame.h"

#include <cstring>

namespace {

bool IsPictureKind(BYTE kind) {
    return kind >= 1 && kind <= 3;
}

} // namespace

CObjParaFrame::CObjParaFrame() : CObjParaBase(OBJ_EDGE) {
    // The values of a new background object.
    std::memset(&m_data, 0, sizeof m_data);
    m_data.outline = 0xFFFF;
    m_data.lineWidth = 1;
    // Kind 4 lies outside 1..3, so a new copy stores no picture.
    m_data.kind = 4;
    m_data.option = 1;
    m_data.flags &= static_cast<BYTE>(~1);
    m_data.scale = 100;
    m_header.color1 = 0x808080;
}

CObjParaFrame::~CObjParaFrame() = default;

void CObjParaFrame::LoadFromObject(const CObjBase* obj) {
    CObjParaBase::LoadFromObject(obj);
    const auto* edge = dynamic_cast<const CObjEdge*>(obj);
    if (!edge) return;
    m_data = edge->Data();
    if (!IsPictureKind(m_data.kind)) return;
    const CSize px = edge->GetPicture().GetBitmap().GetSize();
    // A bitmap without width or height is not copied: m_picture keeps what it held, although
    // m_data is already the new block.
    if (px.cx < 1 || px.cy < 1) return;
    m_picture.LoadFromObject(&edge->GetPicture());
    if (m_data.kind == 3) m_picture.SetRect(GetUprightRect(), TRUE);
}

void CObjParaFrame::StoreToObject(CObjBase* obj) {
    CObjParaBase::StoreToObject(obj);
    auto* edge = dynamic_cast<CObjEdge*>(obj);
    if (!edge) return;
    edge->Data() = m_data;
    if (!IsPictureKind(edge->Data().kind)) return;
    m_picture.StoreToObject(&edge->GetPicture());
    if (edge->Data().kind == 3) edge->GetPicture().SetRect(m_picture.GetUprightRect());
}

void CObjParaFrame::Rotate(int16_t angle, BOOL recentre) {
    CObjParaBase::Rotate(angle, recentre);
    m_picture.Rotate(angle, recentre);
}

int CObjParaFrame::GetHandles(POINT*, int*, CDC*) {
    return 0;
}
