/*
 * Moves the origin by the shadow offset, then leaves placing to the base and painting to
 * FinishShadow.
 */
#include "objects/effects/TextTransPathDrawerSdwFlat.h"

#include "objects/text/ObjText.h"

bool CTextTransPathDrawerSdwFlat::BeginOutline(CTextOutline& outline) {
    CTextTransPathDrawer::BeginOutline(outline);
    const TextTrfData& d = m_object->TrfData();
    // Changed in place, so without a new Setup a second walk would add the offset twice.
    m_origin.x = ClampToInt(static_cast<int64_t>(m_origin.x) + d.dx);
    m_originY = ClampToInt(static_cast<int64_t>(m_originY) - d.dy);
    ResetExtent();
    return true;
}

bool CTextTransPathDrawerSdwFlat::EndOutline(CTextOutline&) {
    FinishShadow(0);
    return true;
}
