// The effect text's side of its effects: the cached outline, the hit test and
// the bounds, which stand on the transform.
#include <algorithm>

#include "objects/effects/3DVisitor.h"
#include "objects/effects/Text3D.h"
#include "objects/effects/TextOutlineBuilder.h"
#include "objects/shapes/GeometryArith.h"
#include "objects/shapes/GeometryFunctions.h"
#include "objects/shapes/RectRotor.h"
#include "objects/text/ObjText.h"

namespace {
// Past this many outline points the model would take gigabytes of faces.
constexpr size_t kMax3DPoints = 400000;
} // namespace

// The cache is keyed by the text alone, so a change of face or size needs force. The object owns
// the outline, and the pointer answered is good only until the outline is replaced. An empty text
// answers null but leaves the cached outline in place.
CTextOutline* CObjTextTrf::GetOutline(bool force) {
    const std::string text = GetDisplayText();
    if (text.empty()) return nullptr;
    if (m_outline && !force && m_outline->m_text == text) return m_outline.get();
    CTextOutlineBuilder builder;
    // A negated size asks for the cell height, so the letters fill it.
    if (!builder.Create(text, m_face, -static_cast<int>(m_textData.fontSize), false)) {
        m_outline.reset();
        return nullptr;
    }
    m_outline = builder.Detach();
    // Transform and model are both derived from the outline, so a new one has to mark them stale.
    if (m_transform) m_transform->SetForce();
    if (m_3d) m_3d->SetDirty();
    return m_outline.get();
}

// Takes ownership. GetOutline(false) keeps this outline only while its m_text equals the display
// text; otherwise it builds a new one over it.
void CObjTextTrf::SetOutline(std::unique_ptr<CTextOutline> outline) {
    m_outline = std::move(outline);
    if (m_transform) m_transform->SetForce();
}

// Empties the model and fills it again from the transformed outline. With no transform, an invalid
// one or too many points, the model is answered empty. It stays dirty after filling, until its own
// update has projected it.
C3DText* CObjTextTrf::Build3D() {
    if (!m_3d) return nullptr;
    m_3d->Clear();
    if (!m_transform) return m_3d.get();
    m_transform->Transform();
    CTextOutline* working = m_transform->GetWorkingOutline();
    if (!m_transform->IsValid() || !working) return m_3d.get();
    if (working->GetPointCount() > kMax3DPoints) return m_3d.get();
    CRect frame = GetRect();
    frame.NormalizeRect();
    // The screen size is the normalized frame's, so the vanishing centre falls in the middle of
    // the text even when the frame is stored reversed.
    m_3d->SetScreen(WrapSub(frame.right, frame.left), WrapSub(frame.bottom, frame.top));
    C3DVisitor visitor(this, 1.0);
    working->Accept(visitor);
    return m_3d.get();
}

void CObjTextTrf::AppendDebugInfo(std::string& text) {
    if (m_3d) m_3d->AppendDebugInfo(text);
}

namespace {
// The model's extent at the anchor, or empty.
RECT ModelExtent(C3DText* model, POINT anchor) {
    // The model's box is relative to the anchor, as the drawer paints it with the viewport origin
    // there.
    RECT r = model->GetScreenBounds();
    r = {ClampToInt(static_cast<int64_t>(r.left) + anchor.x),
         ClampToInt(static_cast<int64_t>(r.top) + anchor.y),
         ClampToInt(static_cast<int64_t>(r.right) + anchor.x),
         ClampToInt(static_cast<int64_t>(r.bottom) + anchor.y)};
    return r;
}
} // namespace

BOOL CObjTextTrf::HitTest(CDC* dc, POINT pt) {
    if (m_3d) {
        if (m_3d->IsDirty()) Build3D();
        const RECT extent = ModelExtent(m_3d.get(), m_textData.anchor);
        CRect frame = GetRect();
        frame.NormalizeRect();
        // The model's box does not include the turn, so it is turned here, about the centre of the
        // frame and not of the box itself.
        CRectRotor rotor(extent);
        rotor.SetCenter({Midpoint(frame.left, frame.right), Midpoint(frame.top, frame.bottom)});
        rotor.Rotate(static_cast<int16_t>(GetAngle()));
        // Corner 3 comes before corner 2 because the polygon test needs the corners in order round
        // the outline.
        const POINT quad[4] = {rotor.GetCorner(0), rotor.GetCorner(1), rotor.GetCorner(3),
                               rotor.GetCorner(2)};
        return IsPointInPolygon(quad, 4, pt);
    }
    if (!m_transform) return CObjText::HitTest(dc, pt);
    m_transform->Transform();
    // The transform's extent is relative to the anchor, so the point is moved instead: with the
    // anchor at (100, 50), (130, 70) is tested as (30, 20).
    const POINT p = {ClampToInt(static_cast<int64_t>(pt.x) - m_textData.anchor.x),
                     ClampToInt(static_cast<int64_t>(pt.y) - m_textData.anchor.y)};
    return m_transform->HitTestExtent(p) ? TRUE : FALSE;
}

namespace {
// A rectangle moved or grown by values a damaged record may hold, saturated.
RECT Moved(const RECT& r, int64_t dx, int64_t dy, int64_t grow = 0) {
    // The 64-bit parameters widen each sum before it is clamped. A grow of 4 turns left 10 and
    // right 20 into 6 and 24.
    return {ClampToInt(r.left + dx - grow), ClampToInt(r.top + dy - grow),
            ClampToInt(r.right + dx + grow), ClampToInt(r.bottom + dy + grow)};
}
} // namespace

// Joins the boxes of the frame, the transformed outline and the 3-D model. Each is turned about
// the frame's centre first, and the result is padded by 4 on every side.
RECT* CObjTextTrf::GetBounds(RECT* out) {
    if (!m_transform) return CObjText::GetBounds(out);
    m_transform->Transform();
    CRect frame = GetRect();
    frame.NormalizeRect();
    RECT extent = m_transform->GetConvertedExtent();
    if (!IsRectEmpty(&extent)) extent = Moved(extent, m_textData.anchor.x, m_textData.anchor.y);
    RECT model{0, 0, 0, 0};
    if (m_3d) {
        if (m_3d->IsDirty()) Build3D();
        model = ModelExtent(m_3d.get(), m_textData.anchor);
        CRect normal(model);
        normal.NormalizeRect();
        model = normal;
    }
    RECT parts[3] = {frame, extent, model};
    const int angle = GetAngle();
    if (angle != 0) {
        const POINT centre = {Midpoint(frame.left, frame.right), Midpoint(frame.top, frame.bottom)};
        for (RECT& r : parts) {
            // An empty part is left as it is, since UnionRect ignores empty rectangles.
            if (IsRectEmpty(&r)) continue;
            CRectRotor rotor(r);
            rotor.SetCenter(centre);
            rotor.Rotate(static_cast<int16_t>(angle));
            rotor.CalcBounds(&r);
        }
    }
    RECT all;
    UnionRect(&all, &parts[0], &parts[1]);
    UnionRect(&all, &all, &parts[2]);
    *out = Moved(all, 0, 0, 4);
    return out;
}
