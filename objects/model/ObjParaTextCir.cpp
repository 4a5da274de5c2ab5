/*
 * Adds the circle block to a text copy and keeps frame, font size and radius in step when zooming.
 * Loading and storing run the plain text part first and then copy the block if the object is a
 * CObjTextCir. The frame's top-left lies on the circle: CalcRadius measures the radius from it,
 * and Zoom places it anew from centre, start angle and scaled radius.
 */
#include "objects/model/ObjParaTextCir.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "objects/shapes/GeometryArith.h"
#include "platform/core/MulDiv.h"
#include "platform/core/Pi.h"

CObjParaTextCir::CObjParaTextCir() : CObjParaText(OBJ_TEXTCIR) {}

CObjParaTextCir& CObjParaTextCir::operator=(const CObjParaTextCir& other) {
    if (&other == this) return *this;
    CObjParaText::operator=(other);
    m_cir = other.m_cir;
    return *this;
}

void CObjParaTextCir::LoadFromObject(const CObjBase* obj) {
    CObjParaText::LoadFromObject(obj);
    if (const auto* text = dynamic_cast<const CObjTextCir*>(obj)) m_cir = text->CirData();
}

void CObjParaTextCir::StoreToObject(CObjBase* obj) {
    CObjParaText::StoreToObject(obj);
    if (auto* text = dynamic_cast<CObjTextCir*>(obj)) text->CirData() = m_cir;
}

int CObjParaTextCir::GetHandles(POINT*, int*, CDC*) {
    return 0;
}

void CObjParaTextCir::CalcRadius() {
    // Converting to double before subtracting avoids integer overflow for far-apart points.
    // Offsets of 30 and 40 give a radius of 50.
    const double dx = static_cast<double>(m_header.rect.left) - m_cir.centre.x;
    const double dy = static_cast<double>(m_header.rect.top) - m_cir.centre.y;
    // A radius beyond the field's range stays at its largest value.
    m_cir.radius = static_cast<WORD>(std::min(65535, TruncToInt(std::sqrt(dx * dx + dy * dy))));
}

int CObjParaTextCir::GetRadiusFromWidth() const {
    const double width = static_cast<double>(m_header.rect.right) - m_header.rect.left;
    // The factor is 1 / (2 * pi): a width of 1000 gives 159, with the fraction dropped.
    return TruncToInt(width * 0.15915494309189535);
}

BOOL CObjParaTextCir::Zoom(int16_t percent) {
    const int size = ZoomedFontSize(percent);
    if (size == m_textData.fontSize) return TRUE;
    int p = 0;
    if (!FramePercent(size, &p)) return FALSE;
    const int radius = m_cir.radius * p / 100;
    if (p < 1 || p > 1000) return FALSE;
    const RECT& r = m_header.rect;
    const int64_t w = (static_cast<int64_t>(r.right) - r.left) * p / 100;
    const int64_t h = (static_cast<int64_t>(r.bottom) - r.top) * p / 100;
    if (w < 16 || h < 16) return FALSE;
    // Integer arithmetic makes 3276 the largest radius accepted: 3277 gives 32770 and is refused.
    // All refusals come before the first write, so a FALSE leaves the copy unchanged.
    if (radius * 1000 / 100 > 32767) return FALSE;
    const double theta = m_cir.startAngle * kRadiansPerDegree;
    // The start angle runs clockwise from the top of the circle, with y growing downwards. For
    // centre (500, 500) and radius 300, 0 degrees gives (500, 200) and 90 degrees gives (800,
    // 500).
    const int32_t x = WrapAdd(m_cir.centre.x, TruncToInt(std::sin(theta) * radius));
    const int32_t y = WrapSub(m_cir.centre.y, TruncToInt(std::cos(theta) * radius));
    CObjParaText::SetRect(
        {x, y, WrapAdd(x, static_cast<int32_t>(w)), WrapAdd(y, static_cast<int32_t>(h))}, TRUE);
    // SetRect has set the anchor to the rectangle as passed; this takes it from the frame actually
    // stored in the header.
    m_textData.anchor = {m_header.rect.left, m_header.rect.top};
    m_textData.fontSize = static_cast<WORD>(size);
    m_cir.radius = static_cast<WORD>(radius);
    return TRUE;
}
