/*
 * Measures a text object and draws circular text by bending its character outlines around a
 * circle. The text is split into lines, each line is built as outlines by a shared builder, and
 * the characters are laid out on a flat block whose x runs along the arc and whose y runs across
 * it. Each character is then copied, mapped point by point to the circle and filled as a path.
 * Measure has to run before layout, because it fills the line list; the line height and block
 * width are shared state that the layout and the mapping both read.
 */
#include "objects/effects/DMDTextCirDrawer.h"

#include <algorithm>
#include <cmath>

#include "objects/effects/TextOutlineBuilder.h"
#include "objects/text/ObjText.h"
#include "platform/core/MulDiv.h"
#include "platform/core/Pi.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/PolyDraw.h"

namespace {

constexpr double kPointToLometric = 3.5277777777777777; // 254 / 72
constexpr double kBold = 1.09;
constexpr double kItalic = 0.3;
constexpr int kShadowShift = 6;
constexpr BYTE kStyleBold = 0x01;
constexpr BYTE kStyleItalic = 0x02;
constexpr BYTE kStyleUnderline = 0x04;
constexpr BYTE kStyleShadow = 0x08;
constexpr BYTE kStyleEdged = 0x10;

// Characters of a UTF-8 text (a multibyte character counts once).
int CharCount(const std::string& text) {
    int n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: the two bytes C3 A9 count
    // as 1.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace

// m_circle stays null for a text object that is not circular; such an object can be measured, but
// Draw stops before laying it out.
CDMDTextCirDrawer::CDMDTextCirDrawer(CDC* dc, CObjText* object)
    : m_dc(dc), m_object(object), m_circle(dynamic_cast<CObjTextCir*>(object)) {
    if (m_object) {
        const TextData& d = m_object->GetTextData();
        // A spacing of 10 points becomes 35 units of a tenth of a millimetre.
        m_c = TruncToInt(d.charSpacing * kPointToLometric);
        m_L = TruncToInt(d.lineSpacing * kPointToLometric);
    }
}

CDMDTextCirDrawer::~CDMDTextCirDrawer() = default;

bool CDMDTextCirDrawer::IsBold() const {
    return (m_object->GetTextData().style & kStyleBold) != 0;
}

bool CDMDTextCirDrawer::IsVertical() const {
    return m_object->GetTextData().vertical == 1;
}

bool CDMDTextCirDrawer::IsInside() const {
    return m_circle && m_circle->CirData().inside != 0;
}

// Only the pair CR LF ends a line. An empty text gives one empty line, and a text that ends in CR
// LF gives a last empty line.
void CDMDTextCirDrawer::SplitLines(const std::string& text) {
    m_lines.clear();
    size_t start = 0;
    while (true) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            m_lines.push_back(text.substr(start));
            break;
        }
        m_lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}

bool CDMDTextCirDrawer::BuildLine(CTextOutlineBuilder& builder, const std::string& text) {
    const bool ok =
        builder.Create(text, m_object->GetFace(), m_object->GetTextData().fontSize, IsVertical());
    if (ok && builder.GetOutline()) {
        // m_H is the height of the line built last, so a line has to be built just before it is
        // laid out.
        m_H = builder.GetOutline()->m_height;
        m_built = true;
    }
    return ok && builder.GetOutline();
}

// Returns the largest character count and sets m_W. The widest line and the line with the most
// characters may differ: widths 500 and 400 with 5 and 8 characters and a spacing of 10 give 500 +
// 80 = 580. A line that cannot be built ends the count, and the earlier lines still stand.
int CDMDTextCirDrawer::MaxLineMetrics(CTextOutlineBuilder& builder) {
    int64_t widest = 0;
    int most = 0;
    for (const std::string& line : m_lines) {
        if (!BuildLine(builder, line)) break;
        widest = std::max<int64_t>(widest, builder.GetOutline()->m_width);
        most = std::max(most, CharCount(line));
    }
    if (IsBold() && !IsVertical()) widest = TruncToInt(widest * kBold);
    m_W = ClampToInt(widest + TruncToInt(static_cast<double>(m_c) * most));
    return most;
}

int CDMDTextCirDrawer::LineWidth(const CTextOutline& outline, int line) const {
    int64_t w = outline.m_width;
    if (IsBold() && !IsVertical()) w = TruncToInt(w * kBold);
    const int count = line >= 0 && line < static_cast<int>(m_lines.size())
                          ? CharCount(m_lines[line])
                          : outline.GetCharCount();
    return ClampToInt(w + TruncToInt(static_cast<double>(m_c) * count));
}

SIZE CDMDTextCirDrawer::Measure() {
    CTextOutlineBuilder builder;
    return Measure(builder);
}

SIZE CDMDTextCirDrawer::Measure(CTextOutlineBuilder& builder) {
    m_built = false;
    const std::string text = m_object->GetDisplayText();
    SplitLines(text);
    const int n = text.empty() ? 0 : MaxLineMetrics(builder);
    // Empty text, or text of which no line could be built, gets a fixed size so that the object
    // still has an extent.
    if (!m_built || text.empty()) return {168, 84};
    const TextData& d = m_object->GetTextData();
    const double lines = static_cast<double>(m_lines.size());
    SIZE size;
    if (IsVertical()) {
        // Vertical text swaps the axes: the lines add up to the width and the longest line's
        // characters to the height.
        size = {TruncToInt((m_L + m_H) * lines), TruncToInt(static_cast<double>(m_c + m_H) * n)};
    } else {
        size = {m_W, TruncToInt((m_L + m_H) * lines)};
    }
    // The slant moves the top of a letter by 0.3 of the line height, so a height of 100 adds 30.
    // The shadow then adds its shift on both axes.
    if (d.style & kStyleItalic) size.cx = ClampToInt(int64_t(size.cx) + TruncToInt(m_H * kItalic));
    if (d.style & kStyleShadow) {
        size.cx = ClampToInt(int64_t(size.cx) + kShadowShift);
        size.cy = ClampToInt(int64_t(size.cy) + kShadowShift);
    }
    return size;
}

SIZE MeasureTextObject(CObjText* object) {
    if (!object) return {168, 84};
    CDMDTextCirDrawer drawer(nullptr, object);
    return drawer.Measure();
}

void CDMDTextCirDrawer::Draw(CRgn* clip, const POINT* offset) {
    if (!m_dc || !m_object) return;
    // One builder measures and draws: each line is built once.
    CTextOutlineBuilder builder;
    const SIZE size = Measure(builder);
    const POINT anchor = m_object->GetTextData().anchor;
    // The object's rectangle is updated before the early returns below, so it follows the measured
    // size even when nothing is drawn. The qualified name calls the base version directly, without
    // virtual dispatch.
    m_object->CObjBase::SetRect({anchor.x, anchor.y, ClampToInt(int64_t(anchor.x) + size.cx),
                                 ClampToInt(int64_t(anchor.y) + size.cy)});
    m_offset = offset ? *offset : POINT{0, 0};
    if (clip) m_dc->SelectClipRgn(clip);
    // A circle of radius 0 has no arc to lay the text on.
    if (!m_circle || m_circle->CirData().radius == 0) return;
    if (m_object->GetDisplayText().empty()) return;

    const int most = MaxLineMetrics(builder);
    // After the measuring pass m_H and the builder belong to the last line. The first line is
    // built again because the start positions below use its height or its first character's width.
    if (m_lines.empty() || !BuildLine(builder, m_lines[0])) return;
    if (IsVertical())
        DrawVertical(builder, most);
    else
        DrawHorizontal(builder);
}

void CDMDTextCirDrawer::PutChar(const CCharOutline& ch, int x, int y, double a) {
    const TextData& d = m_object->GetTextData();
    // The mapping rewrites points in place, so it works on a copy and the builder's outline stays
    // flat. The shadow is filled first so that the letter covers it.
    std::unique_ptr<CCharOutline> placed = ch.Clone();
    MapCharToCircle(*placed, x, y, a);
    if (d.style & kStyleShadow)
        FillChar(*placed, d.shadowColor, d.shadowColor, kShadowShift, kShadowShift, false);
    FillChar(*placed, d.edgeColor, m_object->GetHeader().color1, 0, 0,
             (d.style & kStyleEdged) != 0);
}

void CDMDTextCirDrawer::DrawHorizontal(CTextOutlineBuilder& builder) {
    const TextData& d = m_object->GetTextData();
    const bool inside = IsInside();
    const int lines = static_cast<int>(m_lines.size());
    const int align = d.align & 0x0F;
    // Inside text starts its first line nearest the centre and ends with the last line at 0: three
    // lines of height 100 and spacing 20 start at -240, -120 and 0. Outside text starts at 0, and
    // each further line moves towards the centre.
    double y = inside ? -static_cast<double>(m_H + m_L) * (lines - 1) : 0.0;
    for (int li = 0; li < lines; ++li) {
        if (!BuildLine(builder, m_lines[li])) break;
        const CTextOutline& outline = *builder.GetOutline();
        const int lw = LineWidth(outline, li);
        // A block of 580 and a line of 480 leave 100: alignment 1 starts at 50, alignment 2 at
        // 100.
        double start = 0;
        if (align == 1)
            start = (static_cast<int64_t>(m_W) - lw) / 2;
        else if (align == 2)
            start = static_cast<double>(m_W) - lw;
        double x = inside ? m_W - start : start;
        for (int i = 0; i < outline.GetCharCount(); ++i) {
            const CCharOutline& ch = outline.Char(i);
            const double a = IsBold() ? ch.m_width * kBold : ch.m_width;
            // Inside text runs from the far end of the block backwards. x is stepped down before
            // the character is placed because it names the low end of its cell; outside text steps
            // up afterwards.
            if (inside) x -= a + m_c;
            PutChar(ch, TruncToInt(x), TruncToInt(y), a);
            if (!inside) x += a + m_c;
        }
        if (d.style & kStyleUnderline) {
            if (d.style & kStyleShadow)
                DrawArcLine(d.shadowColor, outline, TruncToInt(y), kShadowShift, kShadowShift);
            DrawArcLine(d.underlineColor, outline, TruncToInt(y), 0, 0);
        }
        y += m_L + m_H;
    }
}

void CDMDTextCirDrawer::DrawVertical(CTextOutlineBuilder& builder, int most) {
    const TextData& d = m_object->GetTextData();
    const bool inside = IsInside();
    const int align = d.align & 0x0F;
    const int lines = static_cast<int>(m_lines.size());
    const int64_t step = TruncToInt(static_cast<double>(m_c) + m_H);
    const int64_t T = step * most;
    // The first column sits inside the measured block: outside text runs its
    // columns backwards from the block's far end, inside text forwards from
    // its start.
    double x = 0;
    if (!inside) {
        const double a0 =
            builder.GetOutline()->GetCharCount() > 0 ? builder.GetOutline()->Char(0).m_width : 0;
        // Two columns with m_L 20, m_H 100 and a first character 60 wide start at 240 - 60 = 180.
        x = TruncToInt(static_cast<double>(m_L + m_H) * lines) - a0;
    }
    for (int li = 0; li < lines; ++li) {
        if (!BuildLine(builder, m_lines[li])) break;
        const CTextOutline& outline = *builder.GetOutline();
        const int64_t t = step * CharCount(m_lines[li]);
        // With a step of 110, a line of 5 characters beside one of 8 has 880 - 550 = 330 to spare:
        // alignment 1 starts at 165, alignment 2 at 330. Inside text is then moved up by the full
        // T.
        int64_t y = align == 1 ? (T - t) / 2 : align == 2 ? T - t : 0;
        if (inside) y -= T;
        double a = 0;
        for (int i = 0; i < outline.GetCharCount(); ++i) {
            const CCharOutline& ch = outline.Char(i);
            a = IsBold() ? ch.m_width * kBold : ch.m_width;
            PutChar(ch, TruncToInt(x), ClampToInt(y), a);
            y += step;
        }
        // a is the width of the column's last character; an empty line leaves it 0 and moves on by
        // m_L alone.
        x += (inside ? 1 : -1) * (m_L + 2 * a);
    }
}

// Replaces each flat point by one on the circle. u is the way along the arc and gives the angle, m
// is the distance from the circle and gives the radius. Draw has already turned away objects
// without a circle, so m_circle is used untested.
void CDMDTextCirDrawer::MapCharToCircle(CCharOutline& ch, int x, int y, double a) const {
    const TextData& d = m_object->GetTextData();
    const TextCirData& cir = m_circle->CirData();
    const double r = cir.radius;
    if (r == 0) return;
    const double h = (d.style & kStyleItalic) ? kItalic : 0.0;
    const double b = IsBold() ? kBold : 1.0;
    // 0.638 * pi / 2 is about 1.002, so one unit of u covers about one unit of arc at radius r:
    // with r 1000, u 1000 turns by about 1.002 radians.
    const double k = 0.638 * kPi / (2.0 * r);
    const double s = cir.startAngle * kPi / 180.0;
    const double qx = static_cast<double>(cir.centre.x) + m_offset.x;
    const double qy = static_cast<double>(cir.centre.y) + m_offset.y;
    const bool inside = IsInside();
    for (int j = 0; j < ch.GetPolygonCount(); ++j) {
        for (POINT& p : ch.Polygon(j)) {
            const double py = static_cast<double>(p.y) + y;
            double u, m;
            if (!inside) {
                // For a line height of 100 the italic shift is 30 at the top of the letter and 0
                // at its foot.
                u = static_cast<double>(TruncToInt(h * (m_H + y - py))) + TruncToInt(b * p.x) + x;
                m = -py;
            } else {
                // Inside letters run against the angle, so p.x is subtracted from the cell's far
                // end x + a. The foot of a line at y 0 then lies on the circle and its top m_H
                // nearer the centre.
                u = x - static_cast<double>(TruncToInt(h * (y - py + m_H))) - TruncToInt(b * p.x) +
                    a;
                m = py - m_H;
            }
            // The quarter turn puts start angle 0 straight above the centre where y grows
            // downwards.
            const double theta = s + k * u - kPi / 2;
            const double rho = r + m;
            p = {TruncToInt(qx + rho * std::cos(theta)), TruncToInt(qy + rho * std::sin(theta))};
        }
    }
}

void CDMDTextCirDrawer::FillChar(const CCharOutline& ch, COLORREF edge, COLORREF fill, int dx,
                                 int dy, bool edged) {
    if (!m_dc) return;
    CBrush brush(fill);
    // Without an edge the pen takes the fill colour, so the outline does not show as a line of its
    // own.
    CPen pen(PS_SOLID, 1, edged ? edge : fill);
    CBrush* oldBrush = m_dc->SelectObject(&brush);
    CPen* oldPen = m_dc->SelectObject(&pen);
    const int oldMode = m_dc->SetPolyFillMode(WINDING);
    // All polygons go into one path, so contours that wind the other way cut holes instead of
    // being filled over. The pen, brush and fill mode must stay selected until the path has been
    // painted.
    m_dc->BeginPath();
    std::vector<POINT> moved;
    for (int j = 0; j < ch.GetPolygonCount(); ++j) {
        const std::vector<POINT>& poly = ch.Polygon(j);
        moved.resize(poly.size());
        for (size_t k = 0; k < poly.size(); ++k)
            moved[k] = {ClampToInt(int64_t(poly[k].x) + dx), ClampToInt(int64_t(poly[k].y) + dy)};
        PolyDrawCompat(m_dc, moved.data(), ch.Types(j).data(), static_cast<int>(moved.size()));
    }
    m_dc->EndPath();
    m_dc->StrokeAndFillPath();
    m_dc->SetPolyFillMode(oldMode);
    m_dc->SelectObject(oldPen);
    m_dc->SelectObject(oldBrush);
}

void CDMDTextCirDrawer::DrawArcLine(COLORREF color, const CTextOutline& line, int y, int dx,
                                    int dy) {
    if (!m_dc || !m_circle) return;
    const TextCirData& cir = m_circle->CirData();
    const int r = cir.radius;
    if (r == 0) return;
    const int w = line.m_height / 20 + 1;
    // The line lies half its width above the foot of the letters: with r 1000, m_H 100 and y 0, w
    // is 6 and the radius is 903 outside or 997 inside.
    const int64_t g = IsInside() ? int64_t(r) + y - w / 2 : int64_t(r) + w / 2 - m_H - y;
    const double theta0 = cir.startAngle * kPi / 180.0 - kPi / 2;
    // Uses the same 0.638 factor as the letters, so both keep to one scale. The span is that of
    // the whole block, m_W, not of this line alone.
    const double theta1 = theta0 + static_cast<double>(m_W - w) / (2.0 * r) * kPi * 0.638;
    const int64_t qx = int64_t(cir.centre.x) + m_offset.x + dx;
    const int64_t qy = int64_t(cir.centre.y) + m_offset.y + dy;
    CPen pen(PS_SOLID, w, color);
    CPen* oldPen = m_dc->SelectObject(&pen);
    const RECT box{ClampToInt(qx - g), ClampToInt(qy - g), ClampToInt(qx + g), ClampToInt(qy + g)};
    const POINT from{ClampToInt(qx + TruncToInt(g * std::cos(theta1))),
                     ClampToInt(qy + TruncToInt(g * std::sin(theta1)))};
    const POINT to{ClampToInt(qx + TruncToInt(g * std::cos(theta0))),
                   ClampToInt(qy + TruncToInt(g * std::sin(theta0)))};
    // Arc runs counterclockwise by default, so the end angle is passed first; swapped points would
    // draw the rest of the circle instead.
    m_dc->Arc(&box, from, to);
    m_dc->SelectObject(oldPen);
}
