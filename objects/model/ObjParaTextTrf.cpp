/*
 * Gives an effect text's copy its starting values and carries the transform block to and from a
 * CObjTextTrf alongside the plain text part. Unlike a plain text, zooming scales the frame without
 * changing the font size, and the handles are built around the current corners.
 */
#include "objects/model/ObjParaTextTrf.h"

CObjParaTextTrf::CObjParaTextTrf() : CObjParaText(OBJ_TEXTTRF) {
    m_header.angle = 0;
    SetText("");
    m_fontName = "ＭＳ Ｐゴシック";
    m_textData.align &= 0xF0;
    // Font sizes are in 0.1 pt, so this is 12 pt.
    m_textData.fontSize = 120;
    m_textData.charSpacing = 0;
    m_textData.lineSpacing = 0;
    m_textData.style = 0;
    m_textData.vertical = 0;
    m_textData.edgeColor = 0;
    m_textData.underlineColor = 0;
    m_header.color1 = 0x000000;
    m_header.color2 = 0xFFFFFF;
    m_trf = TextTrfData{};
    m_trf.shadowKind = 9;
    m_trf.depth = 50;
    m_trf.angle3d = 315;
    m_trf.shadowColor = 0x808080;
}

void CObjParaTextTrf::LoadFromObject(const CObjBase* obj) {
    CObjParaText::LoadFromObject(obj);
    if (const auto* text = dynamic_cast<const CObjTextTrf*>(obj)) m_trf = text->TrfData();
}

void CObjParaTextTrf::StoreToObject(CObjBase* obj) {
    // The object is used directly below, before any cast could filter out a null pointer.
    if (!obj) return;
    obj->SetRect(m_header.rect);
    CObjParaText::StoreToObject(obj);
    if (auto* text = dynamic_cast<CObjTextTrf*>(obj)) text->TrfData() = m_trf;
}

BOOL CObjParaTextTrf::Zoom(int16_t percent) {
    // Calls the base zoom directly, because CObjParaText::Zoom would change the font size too.
    const BOOL zoomed = CObjParaBase::Zoom(percent);
    // SetRect brings the anchor to the scaled frame. Cornered and free-form copies skip it, so
    // their corners stay as the base zoom left them.
    if (zoomed && !(m_header.shapeFlags & SHAPE_CORNER_OR_FREE))
        CObjParaText::SetRect(m_header.rect, TRUE);
    return zoomed;
}

int CObjParaTextTrf::GetHandles(POINT* points, int* ids, CDC* dc) {
    // Deformed corners carry their handles: the outline as it is, without
    // recalculating the rotor first.
    POINT corners[4];
    GetCornerPolygon(corners);
    return GetHandlesAround(corners, points, ids, dc, m_header.angle);
}
