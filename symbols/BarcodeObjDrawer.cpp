/*
 * Turns a barcode object into filled polygons and text on a device context. Draw sets the clip,
 * has LayoutBarcode encode the text and centre upright rectangles in the object's area, then
 * builds the bar edges, turns everything about the object's centre and paints from back to front.
 * Rectangles are in 0.1 mm but m_bars is in micrometres, so the two are turned and filled
 * separately. The painting helpers read point lists that Draw must have filled first. A failed
 * encode or too small an area becomes a status that selects what is shown instead.
 */
#include "symbols/BarcodeObjDrawer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "objects/shapes/RectRotor.h"
#include "objects/text/FontLookup.h"
#include "objects/text/TextFit.h"
#include "platform/core/MulDiv.h"
#include "platform/core/Pi.h"
#include "platform/core/TextCodec.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/ui/Resources.h"
#include "resources/lumora/LumoraIds.h"
#include "symbols/ObjBarcode.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// Bar edges are kept in micrometres: this many per logical unit (0.1 mm).
constexpr int kMicrometresPerUnit = 100;

// Positions of the JAN digits under the bars, in modules from the first bar.
constexpr int kJan13Positions[13] = {-10, 3, 10, 17, 24, 31, 38, 50, 57, 64, 71, 78, 85};
// A digit takes 7 modules and the centre guard 5, so the fifth digit stands at 24 + 7 + 5 = 36.
// The 13-digit table has the same jump from 38 to 50, and its first digit lies left of the bars at
// -10.
constexpr int kJan8Positions[8] = {3, 10, 17, 24, 36, 43, 50, 57};

LONG Saturate(int64_t v) {
    return SaturateToLong(v);
}

// Rounds to nearest with halves away from zero, so mirrored coordinates round alike: 1250 / 100
// gives 13 and -1250 / 100 gives -13. b must be positive.
int64_t RoundDiv(int64_t a, int64_t b) {
    const int64_t half = b / 2;
    return a >= 0 ? (a + half) / b : -((-a + half) / b);
}

// Runs f with the DC's mapping refined a hundredfold, so that f's points are
// micrometres when the DC's logical unit is 0.1 mm; the device then rounds
// each point once from its exact place. `scaled` tells f whether the mapping
// could be refined (an absurd origin cannot), in which case f gets 0.1 mm.
template <class F> void WithMicrometres(CDC* dc, F f) {
    const int saved = dc->SaveDC();
    const CSize windowExt = dc->GetWindowExt();
    const CSize viewportExt = dc->GetViewportExt();
    const CPoint windowOrg = dc->GetWindowOrg();
    const int64_t limit = INT_MAX / kMicrometresPerUnit;
    // Extents and origin are multiplied by 100 below, so each must stay within INT_MAX / 100 =
    // 21474836. Widening before std::abs keeps INT_MIN from overflowing.
    const bool fits =
        std::abs(int64_t(windowExt.cx)) <= limit && std::abs(int64_t(windowExt.cy)) <= limit &&
        std::abs(int64_t(windowOrg.x)) <= limit && std::abs(int64_t(windowOrg.y)) <= limit;
    if (fits) {
        // GDI lets a program choose its own extents only in a mode such as this one, so the mode
        // is set first. Keeping the viewport extent while the window extent grows a hundredfold
        // makes one logical unit a hundredth of what it was.
        dc->SetMapMode(MM_ANISOTROPIC);
        dc->SetWindowExt(windowExt.cx * kMicrometresPerUnit, windowExt.cy * kMicrometresPerUnit);
        dc->SetViewportExt(viewportExt.cx, viewportExt.cy);
        dc->SetWindowOrg(windowOrg.x * kMicrometresPerUnit, windowOrg.y * kMicrometresPerUnit);
    }
    f(fits);
    dc->RestoreDC(saved);
}

std::vector<POINT> ToUnits(const std::vector<POINT>& micrometres) {
    std::vector<POINT> units(micrometres.size());
    for (size_t i = 0; i < micrometres.size(); ++i)
        units[i] = {static_cast<LONG>(RoundDiv(micrometres[i].x, kMicrometresPerUnit)),
                    static_cast<LONG>(RoundDiv(micrometres[i].y, kMicrometresPerUnit))};
    return units;
}

// Draws the points (micrometres) through the refined mapping.
void FillMicrometreQuads(CDC* dc, int stockBrush, const std::vector<POINT>& points) {
    WithMicrometres(dc, [&](bool scaled) {
        if (scaled) {
            CDMDBarcodeObjDrawer::FillQuads(dc, stockBrush, points.data(), points.size(), false);
        } else {
            // The unrefined mapping still counts in 0.1 mm, so the micrometre points must be
            // brought back to that unit or the bars would come out a hundred times too large.
            const std::vector<POINT> units = ToUnits(points);
            CDMDBarcodeObjDrawer::FillQuads(dc, stockBrush, units.data(), units.size(), false);
        }
    });
}

std::vector<POINT> CornerList(const RECT& r) {
    const std::array<POINT, 4> corners = RectToPoints(r);
    return {corners.begin(), corners.end()};
}

size_t CharacterCount(const std::string& utf8) {
    // Barcode texts are single bytes in the stored code page.
    return Utf8ToCp932(utf8).size();
}

} // namespace

LONG SaturateToLong(int64_t v) {
    return static_cast<LONG>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// Each edge is clamped by itself, so a rectangle pushed past the end of the 32-bit range shrinks
// or collapses there instead of wrapping round to the other side.
void OffsetRectSaturated(RECT& r, int64_t dx, int64_t dy) {
    r.left = SaturateToLong(r.left + dx);
    r.right = SaturateToLong(r.right + dx);
    r.top = SaturateToLong(r.top + dy);
    r.bottom = SaturateToLong(r.bottom + dy);
}

int BarcodeStatusOfEncode(int encodeResult) {
    if (encodeResult > 0) return BARCODE_DRAWN;
    // Codes from -4 to 0 are folded into one status because, passed on unchanged, they would be
    // read as drawing statuses: the encoder's -1 would look like BARCODE_TOO_SMALL.
    return encodeResult >= BARCODE_NOTHING ? BARCODE_CANNOT_ENCODE : encodeResult;
}

// Only the sizes count, not the positions. An inner rectangle larger than the outer gives a
// negative offset, truncated toward zero: widths 100 and 131 give -31 / 2 = -15.
SIZE CenterOffset(const RECT& outer, const RECT& inner) {
    const int64_t dx =
        (int64_t(outer.right - int64_t(outer.left)) - (int64_t(inner.right) - inner.left)) / 2;
    const int64_t dy =
        (int64_t(outer.bottom - int64_t(outer.top)) - (int64_t(inner.bottom) - inner.top)) / 2;
    return {Saturate(dx), Saturate(dy)};
}

void CenterRectIn(const RECT& outer, RECT& inner) {
    const SIZE d = CenterOffset(outer, inner);
    // The size is taken before the edges are overwritten, since right and bottom are rebuilt from
    // the new left and top.
    const int64_t width = int64_t(inner.right) - inner.left;
    const int64_t height = int64_t(inner.bottom) - inner.top;
    inner.left = Saturate(int64_t(outer.left) + d.cx);
    inner.top = Saturate(int64_t(outer.top) + d.cy);
    inner.right = Saturate(inner.left + width);
    inner.bottom = Saturate(inner.top + height);
}

std::array<POINT, 4> RectToPoints(const RECT& r) {
    return {POINT{r.left, r.top}, POINT{r.left, r.bottom}, POINT{r.right, r.bottom},
            POINT{r.right, r.top}};
}

void RotatePointList(POINT* first, POINT* last, int angle, POINT centre) {
    // The remainder keeps the sign of the angle, which is why each quarter turn is also listed
    // with its negative form.
    angle %= 360;
    if (angle == 0 || first == last) return;
    double s, c;
    switch (angle) {
    case 90:
    case -270:
        // The sine and cosine are written out because the computed cosine of 90 degrees is not
        // exactly 0, and the truncation below could then lose a whole unit. With y growing
        // downwards a positive angle turns clockwise: (10, 0) about the origin goes to (0, 10).
        s = 1, c = 0;
        break;
    case 180:
    case -180:
        s = 0, c = -1;
        break;
    case 270:
    case -90:
        s = -1, c = 0;
        break;
    default:
        s = std::sin(angle * kRadiansPerDegree);
        c = std::cos(angle * kRadiansPerDegree);
        break;
    }
    for (POINT* p = first; p != last; ++p) {
        const double dx = double(p->x) - centre.x;
        const double dy = double(p->y) - centre.y;
        *p = {TruncToInt(dx * c - dy * s + centre.x), TruncToInt(dy * c + dx * s + centre.y)};
    }
}

// Works outwards from the bars to find the sizes, then inwards from r to find the places. With
// bars 300 wide, quiet zones of 30 on both sides and a bearer of 20, quiet is 360 and frame 400.
// In an r from 0 to 500 the frame lies at 50 to 450, quiet at 70 to 430 and the bars at 100 to
// 400. The result may be larger than r; the caller has to compare the sizes.
int LayoutBarcode(CObjBarcode& obj, CDC*, const RECT& r, std::vector<int32_t>& elements,
                  BarcodeLayout& layout) {
    const int n = obj.Encode(elements);
    const int32_t barHeight = MulDiv(obj.GetBarHeight(), 1, 10);
    if (n <= 0) return n;

    CRect bars(0, 0, obj.CalcBarsWidth(elements, n), barHeight);
    const int32_t bearer = obj.GetBearerBarWidth().cx;
    const RECT quietZones = obj.GetQuietZones();
    const int32_t guard = obj.GetGuardBarHeight();
    const int32_t extension = guard != 0 ? guard - obj.GetBarHeight() / 10 : 0;

    CRect quiet = bars;
    if (obj.GetQuietZone())
        quiet.right = Saturate(int64_t(quiet.right) + quietZones.left + quietZones.right);
    if (extension > 0) quiet.bottom += extension;

    CRect frame = quiet;
    frame.right = Saturate(int64_t(frame.right) + 2 * int64_t(bearer));
    frame.bottom = Saturate(int64_t(frame.bottom) + 2 * int64_t(bearer));

    CRect text;
    CRect content = frame;
    if (obj.GetShowText()) {
        // The text line starts at the frame's lower edge and is as wide as the bars, so the union
        // with the frame adds the font height to the content.
        text = CRect(bars.left, frame.bottom, bars.right,
                     frame.bottom + PointSizeToLometric(obj.GetFontSize() * 10));
        content.UnionRect(&frame, &text);
    }

    // Frame and content still begin at the origin here, so r's corner plus the centring offset is
    // the whole move. Quiet and bars are placed later from the moved frame.
    const SIZE d = CenterOffset(r, content);
    const int64_t dx = int64_t(r.left) + d.cx, dy = int64_t(r.top) + d.cy;
    OffsetRectSaturated(frame, dx, dy);
    if (!text.IsRectEmpty()) {
        OffsetRectSaturated(text, dx, dy);
        // The second move is horizontal only: it centres the line within the content, and the
        // vertical place under the frame must stay. Content has not been moved, but CenterOffset
        // looks at sizes alone.
        OffsetRectSaturated(text, CenterOffset(content, text).cx, 0);
    }

    CenterRectIn(frame, quiet);
    // The bars are centred together with their guard extension, then cut back to the plain bar
    // height, so the long bars use the room reserved below.
    CRect lowered = bars;
    lowered.bottom += extension;
    CenterRectIn(quiet, lowered);
    bars =
        CRect(lowered.left, lowered.top, lowered.right, Saturate(int64_t(lowered.top) + barHeight));

    layout.bars = bars;
    layout.quiet = quiet;
    layout.frame = frame;
    layout.text = text;
    layout.total.left = layout.total.top = layout.total.right = layout.total.bottom = 0;
    ::UnionRect(&layout.total, &frame, &text);
    layout.guardExtension = extension;
    return n;
}

// ---- the drawer ----

LOGFONT CDMDBarcodeObjDrawer::HumanReadableFont(CDC*, int pointSize, int angle, const char* face) {
    LOGFONT lf{};
    // A negative height asks GDI for the character height rather than the cell height.
    lf.lfHeight = -PointSizeToLometric(pointSize * 10);
    lf.lfWidth = 0;
    // GDI counts tenths of a degree counterclockwise, while RotatePointList turns clockwise, hence
    // the factor of -10.
    lf.lfEscapement = lf.lfOrientation = -10 * angle;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_CHARACTER_PRECIS;
    lf.lfClipPrecision = CLIP_CHARACTER_PRECIS;
    lf.lfQuality = NONANTIALIASED_QUALITY;
    if (face) {
        // Cut at a whole UTF-8 character.
        size_t n = std::min(std::strlen(face), size_t(LF_FACESIZE - 1));
        // face[n] is the first byte left out; while it is a continuation byte the cut would split
        // a character. With a limit of 31 and eleven three-byte characters, byte 31 is a
        // continuation and byte 30 a lead byte, so ten characters remain. The zeroed structure
        // supplies the terminator.
        while (n > 0 && (static_cast<unsigned char>(face[n]) & 0xC0) == 0x80)
            --n;
        std::memcpy(lf.lfFaceName, face, n);
    }
    return lf;
}

std::array<POINT, 4> CDMDBarcodeObjDrawer::CrossPoints(const RECT& r) {
    return {POINT{r.left, r.top}, POINT{r.right, r.bottom}, POINT{r.left, r.bottom},
            POINT{r.right, r.top}};
}

void CDMDBarcodeObjDrawer::FillQuads(CDC* dc, int stockBrush, const POINT* points, size_t count,
                                     bool skipFirstTwo) {
    if (!dc || !points) return;
    CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
    CGdiObject* oldBrush = dc->SelectStockObject(stockBrush);
    // A remainder of fewer than four points is ignored, so an unfinished group never reads past
    // the end.
    for (size_t i = skipFirstTwo ? 2 : 0; i + 4 <= count; i += 4)
        dc->Polygon(points + i, 4);
    if (oldBrush) dc->SelectObject(oldBrush);
    if (oldPen) dc->SelectObject(oldPen);
}

void CDMDBarcodeObjDrawer::DrawFailureCross(CDC* dc, const RECT& r, int angle, POINT centre) {
    std::array<POINT, 4> cross = CrossPoints(r);
    RotatePointList(cross.data(), cross.data() + cross.size(), angle, centre);
    CPen pen(PS_SOLID, 10, kRed);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(cross[0]);
    dc->LineTo(cross[1]);
    dc->MoveTo(cross[2]);
    dc->LineTo(cross[3]);
    // The pen must leave the DC before it is destroyed at the end of this scope.
    dc->SelectObject(old);
}

void CDMDBarcodeObjDrawer::DrawFailureMessage(CDC* dc, const RECT& r, int angle, UINT stringId) {
    const std::string message = LoadResourceString(stringId);
    const std::string face = LoadResourceString(IDS_MESSAGE_FONT_FACE);
    LOGFONT lf{};
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_CHARACTER_PRECIS;
    lf.lfClipPrecision = CLIP_CHARACTER_PRECIS;
    lf.lfQuality = NONANTIALIASED_QUALITY;
    lf.lfPitchAndFamily = FIXED_PITCH;
    std::memcpy(lf.lfFaceName, face.data(), std::min(face.size(), size_t(LF_FACESIZE - 1)));
    RECT bounds{};
    // The message stays upright, so it is fitted to the upright box around the turned rectangle
    // rather than to r itself.
    CRectRotate(r, static_cast<int16_t>(angle % 360)).GetBounds(&bounds);
    const SIZE extent = FitFontToRect(dc, message, bounds, lf);
    if (extent.cx <= 0 || extent.cy <= 0) return;
    CFont font;
    if (!font.CreateFontIndirect(&lf)) return;
    const int saved = dc->SaveDC();
    dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(kBlack);
    const int64_t x = int64_t(r.left) + (int64_t(r.right) - r.left - extent.cx) / 2;
    const int64_t y = int64_t(r.top) + (int64_t(r.bottom) - r.top - extent.cy) / 2;
    dc->TextOut(Saturate(x), Saturate(y), message);
    dc->RestoreDC(saved);
}

// Every element adds the two ends of its leading edge: downwards for a bar, upwards for a space. A
// bar and the space after it thus form one closed quad for FillQuads, and the library's closing
// entry supplies the right edge of the last bar.
void CDMDBarcodeObjDrawer::BuildBarPoints(const std::vector<int32_t>& elements,
                                          const BarcodeLayout& layout) {
    m_bars.clear();
    const int64_t module = m_obj->GetModuleWidth();
    const int64_t ratio = m_obj->GetRatio();
    const bool modules = m_obj->GetSymbology().UsesModuleWidths();
    const int64_t left = int64_t(layout.bars.left) * kMicrometresPerUnit;
    const LONG top = Saturate(int64_t(layout.bars.top) * kMicrometresPerUnit);
    const int64_t bottom = layout.bars.bottom;
    int64_t moduleSum = 0, narrow = 0, wideRatio = 0;
    int32_t extension = 0;
    m_bars.reserve(elements.size() * 2);
    for (size_t k = 0; k < elements.size(); ++k) {
        // Each offset comes from running totals, so rounding errors do not add up along the
        // symbol. The ratio is in tenths: with a module of 330 and a ratio of 25, one narrow and
        // one wide element end at 330 + 825 = 1155 micrometres.
        const int64_t offset =
            modules ? moduleSum * module : narrow * module + RoundDiv(wideRatio * module, 10);
        const LONG x = Saturate(left + offset);
        const int32_t w = elements[k];
        if (k % 2 == 0) {
            // A negative width marks a long guard bar. The extension is kept until the following
            // space has closed the bar, then cleared, so that both edges reach equally far down.
            if (w < 0) extension = layout.guardExtension;
            m_bars.push_back({x, top});
            m_bars.push_back({x, Saturate((bottom + extension) * kMicrometresPerUnit)});
        } else {
            m_bars.push_back({x, Saturate((bottom + extension) * kMicrometresPerUnit)});
            m_bars.push_back({x, top});
            extension = 0;
        }
        // The sum grows only after the edge is placed, because an element's own width moves the
        // next edge, not its own.
        moduleSum += w < 0 ? -int64_t(w) : w;
        if (w == 3)
            wideRatio += ratio;
        else if (w != 0)
            ++narrow;
    }
}

void CDMDBarcodeObjDrawer::ClearBarArea() {
    if (m_bars.size() < 4) return;
    // The two ends of the first edge and the two of the last are the corners of the whole bar
    // area, already turned with the symbol.
    const std::vector<POINT> area = {m_bars[0], m_bars[1], m_bars[m_bars.size() - 2],
                                     m_bars[m_bars.size() - 1]};
    FillMicrometreQuads(m_dc, WHITE_BRUSH, area);
}

void CDMDBarcodeObjDrawer::DrawBars() {
    FillMicrometreQuads(m_dc, BLACK_BRUSH, m_bars);
}

void CDMDBarcodeObjDrawer::DrawHumanReadable(const BarcodeLayout& layout, POINT centre) {
    const std::string& text = m_obj->GetDisplayText();
    if (m_text.size() != 4 || text.empty()) return;
    const int angle = m_obj->GetAngle();
    const LOGFONT lf =
        HumanReadableFont(m_dc, m_obj->GetFontSize(), angle, m_obj->GetFontName().c_str());
    CFont font;
    if (!font.CreateFontIndirect(&lf)) return;
    CGdiObject* oldPen = m_dc->SelectStockObject(BLACK_PEN);
    const int oldMode = m_dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = m_dc->SetTextColor(kBlack);
    CFont* oldFont = m_dc->SelectObject(&font);

    auto single = [&](const int* positions, size_t count) {
        if (text.size() < count) return;
        const int module = m_obj->GetModuleWidth();
        for (size_t i = 0; i < count; ++i) {
            // Position times module width is in micrometres, so dividing by 100 gives 0.1 mm:
            // position 10 with a module of 330 lies 33 units from the line's left end. The point
            // is turned here, while the font's escapement turns the glyph.
            POINT at{Saturate(int64_t(layout.text.left) + MulDiv(positions[i], module, 100)),
                     layout.text.top};
            RotatePointList(&at, &at + 1, angle, centre);
            const int saved = m_dc->SaveDC();
            m_dc->SetTextCharacterExtra(0);
            m_dc->TextOut(at.x, at.y, text.substr(i, 1));
            m_dc->RestoreDC(saved);
        }
    };
    switch (m_obj->GetSymbologyIndex()) {
    case BARCODE_JAN_STD:
        single(kJan13Positions, std::size(kJan13Positions));
        break;
    case BARCODE_JAN_OMT:
        single(kJan8Positions, std::size(kJan8Positions));
        break;
    default:
        DrawSpreadText(text, layout.text);
        break;
    }

    // The old font goes back before the local font is destroyed, which must not happen while it is
    // selected.
    m_dc->SelectObject(oldFont);
    m_dc->SetTextColor(oldColour);
    m_dc->SetBkMode(oldMode);
    if (oldPen) m_dc->SelectObject(oldPen);
}

void CDMDBarcodeObjDrawer::DrawSpreadText(const std::string& text, const RECT& textRect) {
    // Spreading divides by the length: an empty line has nothing to spread.
    const int length = static_cast<int>(CharacterCount(text));
    if (length == 0) return;
    const CSize extent = m_dc->GetTextExtent(text);
    int64_t spare = int64_t(textRect.right) - textRect.left - extent.cx;
    // Division truncates toward zero, so a small overlap would otherwise give no tightening. With
    // 10 characters and a spare of -5, -15 / 10 gives -1 per character, enough to fit; a spare of
    // 47 gives 4 and leaves 7 units over.
    if (spare <= 0) spare -= length;
    const int previous = m_dc->SetTextCharacterExtra(Saturate(spare / length));
    const int saved = m_dc->SaveDC();
    m_dc->TextOut(m_text[0].x, m_text[0].y, text);
    m_dc->RestoreDC(saved);
    m_dc->SetTextCharacterExtra(previous);
}

void CDMDBarcodeObjDrawer::Draw(CRgn*, const POINT* offset) {
    m_status = BARCODE_NOTHING;
    m_bars.clear();
    if (!m_dc || !m_obj) return;
    CRect r = m_obj->GetRect();
    if (offset) OffsetRectSaturated(r, offset->x, offset->y);
    const POINT centre{Saturate((int64_t(r.left) + r.right) / 2),
                       Saturate((int64_t(r.top) + r.bottom) / 2)};
    const int angle = m_obj->GetAngle();

    // The object's own turned rectangle replaces the caller's clip.
    {
        // The angle is reduced before the cast, as a large value would not survive the narrowing
        // to 16 bits.
        const CRectRotate turned(r, static_cast<int16_t>(angle % 360));
        POINT corners[4];
        std::copy(turned.GetCorners(), turned.GetCorners() + 4, corners);
        // Clip regions are in device units, so the corners are converted first. GDI copies the
        // selected region, which lets the local one go at the end of the block.
        m_dc->LPtoDP(corners, 4);
        CRgn clip;
        if (clip.CreatePolygonRgn(corners, 4, ALTERNATE)) m_dc->SelectClipRgn(&clip);
    }

    std::vector<int32_t> elements;
    BarcodeLayout layout;
    const int n = LayoutBarcode(*m_obj, m_dc, r, elements, layout);
    if (n <= 0) {
        m_status = BarcodeStatusOfEncode(n);
    } else {
        const CRect total(layout.total);
        const auto width = [](const RECT& x) { return int64_t(x.right) - x.left; };
        const auto height = [](const RECT& x) { return int64_t(x.bottom) - x.top; };
        // The layout is centred in r, so comparing sizes is enough to know whether it fits.
        if (width(r) < width(total) || height(r) < height(total)) {
            m_obj->SetOutlineRect(total);
            m_status = BARCODE_TOO_SMALL;
        } else {
            BuildBarPoints(elements, layout);
            m_quiet = CornerList(layout.quiet);
            m_frame = CornerList(layout.frame);
            m_text = CornerList(layout.text);
            m_outline = CornerList(total);
            // The bars turn about the same centre as the rest, but it has to be expressed in their
            // micrometres.
            const POINT centreMicrometres{Saturate(int64_t(centre.x) * kMicrometresPerUnit),
                                          Saturate(int64_t(centre.y) * kMicrometresPerUnit)};
            RotatePointList(m_bars.data(), m_bars.data() + m_bars.size(), angle, centreMicrometres);
            for (std::vector<POINT>* list : {&m_quiet, &m_frame, &m_text, &m_outline})
                RotatePointList(list->data(), list->data() + list->size(), angle, centre);
            m_obj->SetOutline(m_outline.data(), total);
            m_status = m_bars.empty() ? BARCODE_NOTHING : BARCODE_DRAWN;
        }
    }

    switch (m_status) {
    case BARCODE_DRAWN:
        // Painting order matters: the black frame goes over the white outline, and the white quiet
        // area over the frame leaves only the bearer border. The bars come last so that neither
        // the clearing nor the text covers them.
        FillQuads(m_dc, WHITE_BRUSH, m_outline.data(), m_outline.size(), false);
        if (m_obj->HasBearerBar())
            FillQuads(m_dc, BLACK_BRUSH, m_frame.data(), m_frame.size(), false);
        FillQuads(m_dc, WHITE_BRUSH, m_quiet.data(), m_quiet.size(), false);
        ClearBarArea();
        if (m_obj->GetShowText()) DrawHumanReadable(layout, centre);
        DrawBars();
        break;
    case BARCODE_NOTHING:
        DrawFailureCross(m_dc, r, angle, centre);
        break;
    case BARCODE_CANNOT_ENCODE:
        DrawFailureCross(m_dc, r, angle, centre);
        DrawFailureMessage(m_dc, r, angle, IDS_BARCODE_TOO_FEW_CHARACTERS);
        break;
    case BARCODE_TOO_SMALL:
        DrawFailureCross(m_dc, r, angle, centre);
        DrawFailureMessage(m_dc, r, angle, IDS_BARCODE_AREA_TOO_SMALL);
        break;
    default:
        break; // an encoder failure passed on: nothing is drawn
    }
}
