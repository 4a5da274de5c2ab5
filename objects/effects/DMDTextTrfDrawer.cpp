/*
 * Paints an effect text on a device context, choosing by the decoration between the object's
 * transform and its 3-D model. Both paths bring the cached geometry up to date, paint it relative
 * to (0, 0) while the viewport origin stands on the anchor, and then put the old origin back.
 */
#include "objects/effects/DMDTextTrfDrawer.h"

#include "objects/drawing/DrawContext.h"
#include "objects/effects/Text3D.h"
#include "objects/text/ObjText.h"
#include "platform/gdi/DC.h"

void CDMDTextTrfDrawer::Draw(CRgn* clip, const POINT* offset) {
    if (!m_dc || !m_object || !m_object->GetOutline(false)) return;
    m_dc->SelectClipRgn(clip);
    // A decoration above 2 matches neither branch and paints nothing.
    if (m_object->TrfData().decoration < 2)
        DrawFlat(offset);
    else if (m_object->TrfData().decoration == 2)
        Draw3D(offset);
    m_dc->SelectClipRgn(clip);
}

POINT CDMDTextTrfDrawer::MoveOrigin(const POINT* offset) {
    const POINT o = offset ? *offset : POINT{0, 0};
    const POINT anchor = m_object->GetTextData().anchor;
    POINT p{ClampToInt(static_cast<int64_t>(anchor.x) + o.x),
            ClampToInt(static_cast<int64_t>(anchor.y) + o.y)};
    // LPtoDP still works with the origin in force, so the shifts add up: at a 1:1 mapping with the
    // viewport at (10, 10), anchor (100, 50) gives (110, 60).
    m_dc->LPtoDP(&p);
    return m_dc->SetViewportOrg(p);
}

void CDMDTextTrfDrawer::DrawFlat(const POINT* offset) {
    CTextTransBase* transform = m_object->GetTransform();
    if (!m_object->GetOutline(false) || !transform) return;
    transform->Transform();
    const SDrawContext* context = m_object->GetDrawContext();
    const int viewFlag = context ? context->viewFlag : 0;
    const POINT old = MoveOrigin(offset);
    // The viewport origin already carries the anchor; a second origin here would shift the text
    // twice.
    transform->SetOrigin({0, 0});
    transform->DrawPaths(m_dc, viewFlag);
    m_dc->SetViewportOrg(old);
}

void CDMDTextTrfDrawer::Draw3D(const POINT* offset) {
    C3DText* model = m_object->Get3DRecord();
    if (!model) return;
    if (model->IsDirty()) {
        if (CTextTransBase* transform = m_object->GetTransform()) transform->Transform();
        m_object->Build3D();
    }
    const POINT old = MoveOrigin(offset);
    const TextTrfData& d = m_object->TrfData();
    const ObjHeader& h = m_object->GetHeader();
    // The face colour has to go in before the edge colour, because SetEdgeColor compares against
    // it.
    model->SetFaceColor(h.color1);
    model->SetSecondColor(h.color2);
    model->SetSideColor(d.shadowColor);
    model->SetThickness(static_cast<BYTE>(d.thickness));
    model->SetEdgeFlag(d.outlineFlag != 0);
    model->SetEdgeWidth(d.outlineWidth);
    model->SetEdgeColor(d.outlineColor);
    // Kinds 1 and 2 change places between record and model: pattern is 1 here and 2 there. Another
    // kind leaves the model's former fill.
    switch (d.fillKind) {
    case 0:
        model->SetFillKind(0);
        break;
    case 1:
        model->SetFillKind(2);
        model->SetPattern(d.pattern);
        break;
    case 2:
        model->SetFillKind(1);
        model->SetGradDirection(d.gradDirection);
        model->SetTwoWay(d.gradBothWays);
        break;
    default:
        break;
    }
    model->SetAngle(h.angle);
    const SDrawContext* context = m_object->GetDrawContext();
    const int32_t dpi[2] = {context ? context->dpiX : 96, context ? context->dpiY : 96};
    model->Draw(m_dc, context ? context->printing : 0, dpi);
    m_dc->SetViewportOrg(old);
}
