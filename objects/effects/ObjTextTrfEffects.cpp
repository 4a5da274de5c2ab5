// The effect text's side of its effects: the cached outline, the hit test and
// the bounds, which stand on the transform.
#include <algorithm>

#include "objects/GeometryArith.h"
#include "objects/ObjText.h"
#include "objects/RectRotor.h"
#include "objects/effects/TextOutlineBuilder.h"

CTextOutline* CObjTextTrf::GetOutline(bool force) {
    const std::string& text = GetText();
    if (text.empty()) return nullptr;
    if (m_outline && !force && m_outline->m_text == text) return m_outline.get();
    CTextOutlineBuilder builder;
    // A negated size asks for the cell height, so the letters fill it.
    if (!builder.Create(text, m_face, -static_cast<int>(m_textData.fontSize), false)) {
        m_outline.reset();
        return nullptr;
    }
    m_outline = builder.Detach();
    if (m_transform) m_transform->SetForce();
    return m_outline.get();
}

void CObjTextTrf::SetOutline(std::unique_ptr<CTextOutline> outline) {
    m_outline = std::move(outline);
    if (m_transform) m_transform->SetForce();
}

BOOL CObjTextTrf::HitTest(CDC* dc, POINT pt) {
    if (!m_transform) return CObjText::HitTest(dc, pt);
    m_transform->Transform();
    const POINT p = {ClampToInt(static_cast<int64_t>(pt.x) - m_textData.anchor.x),
                     ClampToInt(static_cast<int64_t>(pt.y) - m_textData.anchor.y)};
    return m_transform->HitTestExtent(p) ? TRUE : FALSE;
}

namespace {
// A rectangle moved or grown by values a damaged record may hold, saturated.
RECT Moved(const RECT& r, int64_t dx, int64_t dy, int64_t grow = 0) {
    return {ClampToInt(r.left + dx - grow), ClampToInt(r.top + dy - grow),
            ClampToInt(r.right + dx + grow), ClampToInt(r.bottom + dy + grow)};
}
} // namespace

RECT* CObjTextTrf::GetBounds(RECT* out) {
    if (!m_transform) return CObjText::GetBounds(out);
    m_transform->Transform();
    CRect frame = GetRect();
    frame.NormalizeRect();
    RECT extent = m_transform->GetConvertedExtent();
    if (!IsRectEmpty(&extent)) extent = Moved(extent, m_textData.anchor.x, m_textData.anchor.y);
    RECT parts[2] = {frame, extent};
    const int angle = GetAngle();
    if (angle != 0) {
        const POINT centre = {Midpoint(frame.left, frame.right), Midpoint(frame.top, frame.bottom)};
        for (RECT& r : parts) {
            if (IsRectEmpty(&r)) continue;
            CRectRotor rotor(r);
            rotor.SetCenter(centre);
            rotor.Rotate(static_cast<int16_t>(angle));
            rotor.CalcBounds(&r);
        }
    }
    RECT all;
    UnionRect(&all, &parts[0], &parts[1]);
    *out = Moved(all, 0, 0, 4);
    return out;
}
