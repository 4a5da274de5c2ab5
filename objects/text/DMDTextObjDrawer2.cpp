/*
 * Lays out a text object at ten times its size on a private memory DC and divides coordinates by
 * ten only when they reach the target or a region. RunLayout breaks the text into lines and hands
 * each to EndLine, which aligns it and then, by the layout's mode, measures, paints or collects
 * character cells. Draw and BuildCharRegion both go through MakeLayout and RunLayout, and
 * block-aligned texts get a measuring pass first. MeasureText adds up lines by itself and ignores
 * the frame. Measuring needs the layout font selected, so each entry brackets its work with a font
 * selection and RestoreFonts.
 */
#include "objects/text/DMDTextObjDrawer2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "objects/model/ObjParaText.h"
#include "objects/shapes/GeometryArith.h"
#include "objects/shapes/GeometryFunctions.h"
#include "objects/text/FontLookup.h"
#include "objects/text/ObjText.h"
#include "platform/core/Pi.h"
#include "platform/core/TextCodec.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObject.h"

namespace {

// Style bits of the text data.
constexpr BYTE kBold = 0x01;
constexpr BYTE kItalic = 0x02;
constexpr BYTE kUnderline = 0x04;
constexpr BYTE kShadow = 0x08;
constexpr BYTE kEdged = 0x10;

// Underline ends stop this far inside the line's cells (0.2 mm).
constexpr int kUnderlineInset = 20;
// The underline pen on the target, 0.1 mm units.
constexpr int kTargetUnderlinePen = 5;

int32_t Width(const RECT& r) {
    return WrapSub(r.right, r.left);
}
int32_t Height(const RECT& r) {
    return WrapSub(r.bottom, r.top);
}

// Zero and reversed extents both count as empty.
bool IsEmptyRect(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

void UniteRect(RECT& into, const RECT& r) {
    if (IsEmptyRect(r)) return;
    // An empty target is replaced rather than widened; otherwise the {0,0,0,0} that a union starts
    // from would pull the point (0,0) into the result.
    if (IsEmptyRect(into)) {
        into = r;
        return;
    }
    into.left = std::min(into.left, r.left);
    into.top = std::min(into.top, r.top);
    into.right = std::max(into.right, r.right);
    into.bottom = std::max(into.bottom, r.bottom);
}

} // namespace

// Rounds to the nearest unit, halves away from zero, so both signs behave alike: 14 gives 1, 15
// gives 2 and -15 gives -2. The 64-bit copy keeps the added 5 from overflowing near the ends of
// the int range.
int DivideByLayoutScale(int v) {
    const int64_t w = v;
    return static_cast<int>(w >= 0 ? (w + 5) / 10 : (w - 5) / 10);
}

void MakeTextLogFontEx(LOGFONT* lf, CDC* dc, const std::string& face, int pointSize, int angle,
                       BOOL bold, BOOL italic, BOOL vertical, BOOL printing) {
    FillLogFont(lf, dc, face, pointSize, vertical);
    // Brings any angle into 0 to 359, negative ones included: -90 becomes 270.
    const int a = ((angle % 360) + 360) % 360;
    // GDI counts escapement counter-clockwise in tenths of a degree, while the object's angle runs
    // the other way: 30 becomes 3300 and 270 becomes 900. Zero is kept as 0 instead of 3600.
    lf->lfEscapement = a != 0 ? (360 - a) * 10 : 0;
    // Text written down gets a further 270 degrees, which turns its baseline to run downwards.
    if (vertical) lf->lfEscapement += 2700;
    lf->lfOrientation = lf->lfEscapement;
    lf->lfWeight = bold ? FW_BOLD : FW_DONTCARE;
    lf->lfItalic = italic ? 1 : 0;
    if (printing) lf->lfQuality = NONANTIALIASED_QUALITY;
}

void MakeObjectLogFont(LOGFONT* lf, CDC* dc, const SDrawContext* context, const CObjText& text,
                       int scale) {
    // The scale multiplies the font size before it is converted to a height, so a scaled font is
    // computed at full precision and not enlarged from a rounded small one.
    const TextData& data = text.GetTextData();
    MakeTextLogFontEx(lf, dc, text.GetFace(), data.fontSize * scale, text.GetAngle(),
                      (data.style & kBold) != 0, (data.style & kItalic) != 0, data.vertical == 1,
                      context && context->printing);
}

void ScaleDownLogFont(LOGFONT* lf) {
    // The sign survives the division, and with it GDI's meaning of a negative height as character
    // height: -353 becomes -35.
    lf->lfHeight = DivideByLayoutScale(lf->lfHeight);
}

// ---------------------------------------------------------------- drawer

CDMDTextObjDrawer2::CDMDTextObjDrawer2(CDC* target, CObjText* text)
    : m_target(target), m_object(text) {
    Init();
}

CDMDTextObjDrawer2::~CDMDTextObjDrawer2() {
    // GDI does not delete a bitmap that is still selected, so the original one goes back before
    // the members are destroyed.
    if (m_layoutDC && m_oldBitmap) m_layoutDC->SelectObject(m_oldBitmap);
}

// Needs a non-null text object; a null target is allowed for measuring. The scaled rectangle,
// spacings and fonts are worked out once here, while style, alignment and angle are read from the
// object at each use. A change of rectangle or font size after construction therefore needs a new
// drawer.
void CDMDTextObjDrawer2::Init() {
    m_context = m_object->GetDrawContext();
    m_text = m_object->GetDisplayText();
    const TextData& data = m_object->GetTextData();
    const RECT& r = m_object->GetHeader().rect;
    m_scaledRect = {WrapMul(r.left, kLayoutScale), WrapMul(r.top, kLayoutScale),
                    WrapMul(r.right, kLayoutScale), WrapMul(r.bottom, kLayoutScale)};
    m_scaledAnchor = {WrapMul(data.anchor.x, kLayoutScale), WrapMul(data.anchor.y, kLayoutScale)};
    // Points times ten are tenths of a point; times ten again, the layout scale.
    m_charSpacing = PointSizeToLometric(data.charSpacing * 10 * kLayoutScale);
    m_lineSpacing = PointSizeToLometric(data.lineSpacing * 10 * kLayoutScale);

    MakeObjectLogFont(&m_layoutFont, nullptr, m_context, *m_object, kLayoutScale);
    // The target font is the layout font scaled down, not a second conversion, so the two differ
    // in height alone.
    m_targetFont = m_layoutFont;
    ScaleDownLogFont(&m_targetFont);

    m_layoutDC = std::make_unique<CDC>();
    m_layoutDC->CreateCompatibleDC(nullptr);
    m_layoutBitmap = std::make_unique<CBitmap>();
    // One monochrome pixel is enough, because this DC measures text and is not painted on.
    m_layoutBitmap->CreateBitmap(1, 1, 1, 1, nullptr);
    m_oldBitmap = m_layoutDC->SelectObject(m_layoutBitmap.get());
    // With MM_TEXT one logical unit is one pixel, so extents come back directly in layout units.
    m_layoutDC->SetMapMode(MM_TEXT);
}

bool CDMDTextObjDrawer2::IsVertical() const {
    return m_object->GetTextData().vertical == 1;
}

BYTE CDMDTextObjDrawer2::Style() const {
    return m_object->GetTextData().style;
}

// Needs the layout font selected. GDI gives the extent along and across the baseline without
// regard to escapement, so for text written down the two are swapped: cx is then the column's
// width and cy the step down the page.
SIZE CDMDTextObjDrawer2::MeasureChar(const char* chars, size_t bytes) const {
    SIZE s{0, 0};
    m_layoutDC->GetTextExtentPoint32(chars, static_cast<int>(bytes), &s);
    if (IsVertical()) std::swap(s.cx, s.cy);
    return s;
}

// Must be paired with RestoreFonts before the next call: the new font objects replace the previous
// ones, which must not be selected in a DC when they are destroyed.
void CDMDTextObjDrawer2::SelectFonts() {
    m_layoutFontObj = std::make_unique<CFont>();
    m_layoutFontObj->CreateFontIndirect(&m_layoutFont);
    m_oldLayoutFont = m_layoutDC->SelectObject(m_layoutFontObj.get());
    if (m_target) {
        m_targetFontObj = std::make_unique<CFont>();
        m_targetFontObj->CreateFontIndirect(&m_targetFont);
        m_oldTargetFont = m_target->SelectObject(m_targetFontObj.get());
    }
}

void CDMDTextObjDrawer2::RestoreFonts() {
    if (m_oldLayoutFont) m_layoutDC->SelectObject(m_oldLayoutFont);
    if (m_target && m_oldTargetFont) m_target->SelectObject(m_oldTargetFont);
    // Clearing both pointers makes a repeated call harmless and keeps a stale font from being
    // selected later.
    m_oldLayoutFont = m_oldTargetFont = nullptr;
}

RECT CDMDTextObjDrawer2::ScaledFrame(const POINT* offset) const {
    RECT f = m_scaledRect;
    if (offset) {
        // The offset comes in object units and is scaled like the rectangle.
        const int32_t dx = WrapMul(offset->x, kLayoutScale), dy = WrapMul(offset->y, kLayoutScale);
        f = {WrapAdd(f.left, dx), WrapAdd(f.top, dy), WrapAdd(f.right, dx), WrapAdd(f.bottom, dy)};
    }
    return f;
}

// Layout is done upright, and finished points are turned about the middle of the frame. The frame
// already contains the drawing offset, so the centre moves with it. Angle 0 returns the point
// untouched and free of rounding.
POINT CDMDTextObjDrawer2::Turn(const Layout& layout, POINT p) const {
    const int angle = m_object->GetAngle();
    if (angle == 0) return p;
    const RECT& f = layout.frame;
    const POINT centre{Midpoint(f.left, f.right), Midpoint(f.top, f.bottom)};
    POINT out;
    RotatePoint(&out, p, angle * kPi / 180.0, centre);
    return out;
}

// ---------------------------------------------------------------- layout

void CDMDTextObjDrawer2::RunLayout(Layout& layout) {
    // Fills lines greedily, character by character, with no regard for word boundaries. The same
    // code serves both directions: advance runs along the line and across is its thickness, with
    // the frame's height or width as the limit.
    const bool vertical = IsVertical();
    const bool italic = (Style() & kItalic) != 0;
    const bool even = m_object->GetTextData().evenSpread != 0;
    // Evenly spread lines get their gaps from the free space in EndLine, so the fixed spacing is
    // cleared in the layout that EndLine also reads.
    if (even) layout.charSpacing = 0;
    const RECT& f = layout.frame;
    const int64_t frameLength = vertical ? int64_t(f.bottom) - f.top : int64_t(f.right) - f.left;

    std::vector<CharInfo> line;
    POINT lineOrigin = layout.origin;
    int64_t lineLength = 0;
    int thickness = 0, italicExtra = 0;
    // EndLine moves lineOrigin on to the next line through its reference; the per-line sums must
    // start again from zero here.
    auto endLine = [&] {
        EndLine(layout, line, lineOrigin, ClampToInt(lineLength), thickness, italicExtra);
        line.clear();
        lineLength = 0;
        thickness = italicExtra = 0;
    };
    const std::string_view text = m_text;
    size_t pos = 0;
    while (pos < text.size()) {
        // A break ends the line even if it holds nothing, so blank lines take up room. A lone CR
        // or LF is treated as an ordinary character.
        if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
            endLine();
            pos += 2;
            continue;
        }
        const size_t bytes = Utf8Next(text, pos) - pos;
        const SIZE cell = MeasureChar(text.data() + pos, bytes);
        const int advance = vertical ? cell.cy : cell.cx;
        const int across = vertical ? cell.cx : cell.cy;
        // An exact fit is accepted: with a frame of 1000 and 900 used, an advance of 100 stays and
        // 101 breaks. The spacing after earlier characters is counted, that of the new one is not.
        if (lineLength + advance + italicExtra > frameLength) {
            // A character wider than an empty line is dropped; otherwise it
            // starts the next line.
            if (line.empty())
                pos += bytes;
            else
                endLine();
            // After a line break pos is unchanged, so the same character is measured again against
            // an empty line. There it either fits or is dropped, which is why the loop ends.
            continue;
        }
        CharInfo c;
        c.w = cell.cx;
        c.h = cell.cy;
        c.pos = pos;
        c.bytes = bytes;
        c.codeBytes = static_cast<int>(std::min<size_t>(2, Cp932Length(text.substr(pos, bytes))));
        line.push_back(c);
        lineLength += int64_t(advance) + layout.charSpacing;
        thickness = std::max(thickness, across);
        // Slanted glyphs lean past their cell, so a third of the line's thickness, rounded up, is
        // reserved at its end: 100 gives 34.
        if (italic) italicExtra = (thickness + 2) / 3;
        pos += bytes;
    }
    // Text that ends in a break leaves nothing here and gains no extra line.
    if (!line.empty()) endLine();
}

void CDMDTextObjDrawer2::EndLine(Layout& layout, std::vector<CharInfo>& line, POINT& lineOrigin,
                                 int lineLength, int /*thickness*/, int italicExtra) {
    // Places one finished line and moves lineOrigin past it. The alignment shifts go into the copy
    // named at, so they do not leak into the next line's origin.
    const bool vertical = IsVertical();
    const BYTE style = Style();
    const TextData& data = m_object->GetTextData();
    const bool even = data.evenSpread != 0;
    const RECT& f = layout.frame;
    const int frameLength = vertical ? Height(f) : Width(f);
    const int ac = layout.charSpacing;

    int64_t length = int64_t(lineLength) + italicExtra;
    // The spacing added after the last character is taken off: three cells of 100 with spacing 10
    // arrive as 330 and count as 320.
    if (length > 0) length -= ac;
    if ((style & kUnderline) && (style & kShadow)) length += vertical ? m_shadowDy : m_shadowDx;

    POINT at = lineOrigin;
    // Refers to the coordinate that runs along the line, so alignment and stepping below need no
    // case for each direction.
    LONG& along = vertical ? at.y : at.x;
    // The extent pass skips alignment because its purpose is to find the block size that the
    // alignment needs.
    if (layout.mode != Mode::Extent) {
        // The low four bits align along the line: 1 centres, 2 moves to the far end, and other
        // values stay at the start. For a frame of 1000 and a line of 600 the shifts are 200 and
        // 400. Spread lines skip this, since they fill the frame.
        if (!even) {
            const int lineLen = ClampToInt(length);
            if ((data.align & 0x0F) == 1)
                along = WrapAdd(along, frameLength / 2 - lineLen / 2);
            else if ((data.align & 0x0F) == 2)
                along = WrapAdd(along, WrapSub(frameLength, lineLen));
        }
        const RECT& e = layout.extent;
        // The high bits align the whole block across the lines: 16 centres it and 32 moves it to
        // the far side. A block 300 high in a frame of 1000 moves down by 350 or 700. Columns
        // start at the right edge and go left, so their shifts have the opposite sign.
        const int block = data.align & 0xF0;
        if (block == 16) {
            if (vertical)
                at.x = WrapAdd(at.x, Width(e) / 2 - Width(f) / 2);
            else
                at.y = WrapAdd(at.y, Height(f) / 2 - Height(e) / 2);
        } else if (block == 32) {
            if (vertical)
                at.x = WrapAdd(at.x, WrapAdd(Width(e), WrapSub(f.left, f.right)));
            else
                at.y = WrapAdd(at.y, WrapSub(Height(f), Height(e)));
        }
    }

    RECT cells{0, 0, 0, 0};
    if (line.empty()) {
        // An empty line is as high (or, written down, as wide) as a space.
        const SIZE space = MeasureChar(" ", 1);
        // at.x is the right edge of a column but the left edge of a horizontal line, so vertical
        // cells extend to the left of it.
        cells = vertical ? RECT{WrapSub(at.x, space.cx), at.y, at.x, WrapAdd(at.y, space.cy)}
                         : RECT{at.x, at.y, WrapAdd(at.x, space.cx), WrapAdd(at.y, space.cy)};
    } else {
        int gap = 0;
        if (even) {
            // Free space is shared between the characters: in a frame of 1000, four upright cells
            // of 100 leave 600, so each of the three gaps is 200. A division remainder stays at
            // the end of the line. A single character has no gap and is centred instead.
            const int64_t free = frameLength - length - italicExtra;
            if (free > 0) {
                if (line.size() > 1) {
                    gap = ClampToInt(free / static_cast<int64_t>(line.size() - 1));
                } else {
                    const int advance = vertical ? line[0].h : line[0].w;
                    along = WrapAdd(along, (frameLength - advance) / 2);
                }
            }
        }
        for (const CharInfo& c : line) {
            const RECT cell = vertical ? RECT{WrapSub(at.x, c.w), at.y, at.x, WrapAdd(at.y, c.h)}
                                       : RECT{at.x, at.y, WrapAdd(at.x, c.w), WrapAdd(at.y, c.h)};
            // The first cell is assigned directly because UniteRect ignores empty rectangles; a
            // zero-width character would otherwise lose its height, and the line its thickness.
            if (IsEmptyRect(cells))
                cells = cell;
            else
                UniteRect(cells, cell);
            if (layout.mode == Mode::Draw)
                PaintChar(layout, Turn(layout, at), c, cells);
            else if (layout.mode == Mode::Region)
                AddCellToRegion(layout, cell);
            const int advance = vertical ? c.h : c.w;
            along = WrapAdd(along, WrapAdd(WrapAdd(advance, gap), ac));
        }
        if (layout.mode == Mode::Draw && (style & kUnderline)) PaintUnderline(layout, cells);
        // Lines with characters are what grows the extent; a blank line just pushes later lines
        // on.
        if (layout.mode == Mode::Extent) {
            RECT& e = layout.extent;
            UniteRect(e, cells);
            if (style & kUnderline) {
                if (vertical)
                    e.left -= m_underlineGap + m_shadowDx;
                else
                    e.bottom += m_underlineGap + m_shadowDy;
            }
            if (style & kShadow) {
                e.right += m_shadowDx;
                e.bottom += m_shadowDy;
            }
            if ((style & kUnderline) && (style & kShadow) && !vertical) e.right += m_shadowDx;
        }
    }
    // The next line starts one thickness plus the line spacing further on: to the left for
    // columns, downwards for horizontal lines. A blank line uses the size of a space.
    if (vertical)
        lineOrigin.x = WrapSub(lineOrigin.x, WrapAdd(Width(cells), m_lineSpacing));
    else
        lineOrigin.y = WrapAdd(lineOrigin.y, WrapAdd(Height(cells), m_lineSpacing));
}

// ---------------------------------------------------------------- painting

void CDMDTextObjDrawer2::PaintChar(const Layout& /*layout*/, POINT at, const CharInfo& c,
                                   const RECT& cell) {
    // The point is already turned, and the glyph's own rotation comes from the font's escapement,
    // so nothing is rotated here.
    const TextData& data = m_object->GetTextData();
    const BYTE style = Style();
    const COLORREF textColor = m_object->GetForeColor();
    const char* chars = m_text.data() + c.pos;
    const int count = static_cast<int>(c.bytes);
    // Painted first, so that the character covers its shadow. It also stays outside the path
    // recorded for edged text.
    if (style & kShadow) {
        // The shadow's offset does not turn with the text.
        m_target->SetTextColor(data.shadowColor);
        OutText(WrapAdd(at.x, m_shadowDx), WrapAdd(at.y, m_shadowDy), 0, &cell, chars, count,
                nullptr);
        m_target->SetTextColor(textColor);
    }
    if (style & kEdged) {
        // Text output between BeginPath and EndPath records the glyph outlines instead of painting
        // them. They are then filled with the text colour and stroked with the edge colour.
        m_target->BeginPath();
        OutText(at.x, at.y, 0, &cell, chars, count, nullptr);
        m_target->EndPath();
        // Width 0 is GDI's one-pixel pen, whatever the mapping.
        CPen pen(PS_SOLID, 0, data.edgeColor);
        CBrush brush(textColor);
        CPen* oldPen = m_target->SelectObject(&pen);
        CBrush* oldBrush = m_target->SelectObject(&brush);
        // Winding fill keeps overlapping contours of a glyph solid; alternate fill would leave
        // holes where they cross.
        const int oldFill = m_target->SetPolyFillMode(WINDING);
        m_target->StrokeAndFillPath();
        m_target->SetPolyFillMode(oldFill);
        // The old brush and pen go back before the local ones are destroyed at the end of the
        // block.
        if (oldBrush) m_target->SelectObject(oldBrush);
        if (oldPen) m_target->SelectObject(oldPen);
        return;
    }
    OutText(at.x, at.y, 0, &cell, chars, count, nullptr);
}

void CDMDTextObjDrawer2::PaintUnderline(const Layout& layout, const RECT& m) {
    const TextData& data = m_object->GetTextData();
    POINT a, b;
    // Both ends are computed upright from the line's united cells. A column has its line to the
    // left, half the underline gap beyond the shadow's width; a horizontal line has it on the
    // bottom edge of the cells.
    if (IsVertical()) {
        const int x = WrapSub(WrapSub(m.left, m_shadowDx), (m_underlineGap + 1) / 2);
        a = {x, WrapAdd(m.top, kUnderlineInset)};
        b = {x, WrapSub(m.bottom, kUnderlineInset)};
    } else {
        a = {WrapAdd(m.left, kUnderlineInset), m.bottom};
        b = {WrapSub(m.right, kUnderlineInset), m.bottom};
    }
    // Turned before the shadow offset is added, so the line follows the text while its shadow
    // keeps the same direction as the characters' shadows.
    a = Turn(layout, a);
    b = Turn(layout, b);
    auto line = [&](COLORREF color, int dx, int dy) {
        // The pen is selected straight into the target and so has its width in target units, while
        // the end points are in layout units and are divided by MoveTo and LineTo.
        CPen pen(PS_SOLID, kTargetUnderlinePen, color);
        CPen* old = m_target->SelectObject(&pen);
        MoveTo(WrapAdd(a.x, dx), WrapAdd(a.y, dy));
        LineTo(WrapAdd(b.x, dx), WrapAdd(b.y, dy));
        if (old) m_target->SelectObject(old);
    };
    if (Style() & kShadow) line(data.shadowColor, m_shadowDx, m_shadowDy);
    line(data.underlineColor, 0, 0);
}

void CDMDTextObjDrawer2::AddCellToRegion(const Layout& layout, const RECT& cell) {
    const bool upright = m_object->GetAngle() == 0;
    POINT corners[4] = {{cell.left, cell.top},
                        {cell.right, cell.top},
                        {cell.right, cell.bottom},
                        {cell.left, cell.bottom}};
    // Turning comes before the division, so each corner is rounded to object units after the
    // rotation and not before it.
    for (POINT& p : corners) {
        if (!upright) p = Turn(layout, p);
        p = {DivideByLayoutScale(p.x), DivideByLayoutScale(p.y)};
    }
    // With a point given, cells whose bounding box misses it are skipped, edges counting as
    // inside. The region built is then valid for questions about that point alone, not as the
    // shape of the whole text.
    if (layout.near) {
        const WideBox box = WideBoxOf(corners, 4);
        if (layout.near->x < box.minX || layout.near->x > box.maxX || layout.near->y < box.minY ||
            layout.near->y > box.maxY)
            return;
    }
    auto part = std::make_unique<CRgn>();
    // Upright cells need just two opposite corners for a rectangle; turned ones need all four as a
    // polygon.
    const BOOL made =
        upright ? part->CreateRectRgn(corners[0].x, corners[0].y, corners[2].x, corners[2].y)
                : part->CreatePolygonRgn(corners, 4, ALTERNATE);
    // A cell past the regions' size limit has no region and adds nothing.
    if (made) layout.cells->push_back(std::move(part));
}

// Takes layout units. Each character is rounded from its own exact position, so errors do not add
// up along a line: advances of 104 land at 0, 10, 21 and 31, where rounded advances would reach
// 30. With options 0 the rectangle neither clips nor paints a background.
void CDMDTextObjDrawer2::OutText(int x, int y, UINT options, const RECT* clip, const char* chars,
                                 int count, const int* widths) {
    RECT r{};
    if (clip)
        r = {DivideByLayoutScale(clip->left), DivideByLayoutScale(clip->top),
             DivideByLayoutScale(clip->right), DivideByLayoutScale(clip->bottom)};
    m_target->ExtTextOut(DivideByLayoutScale(x), DivideByLayoutScale(y), options,
                         clip ? &r : nullptr, chars, static_cast<UINT>(count), widths);
}

void CDMDTextObjDrawer2::MoveTo(int x, int y) {
    m_target->MoveTo(DivideByLayoutScale(x), DivideByLayoutScale(y));
}

void CDMDTextObjDrawer2::LineTo(int x, int y) {
    m_target->LineTo(DivideByLayoutScale(x), DivideByLayoutScale(y));
}

// ---------------------------------------------------------------- entries

bool CDMDTextObjDrawer2::MakeFrameRegion(CRgn* region, const POINT* offset) {
    CObjParaText para;
    para.LoadFromObject(m_object);
    RECT bounds;
    para.GetBounds(&bounds);
    para.Recalc();
    POINT corners[4];
    // The corners must go round the frame in order; the polygon and the edge test below both join
    // each one to the next.
    para.GetTopLeft(&corners[0]);
    para.GetTopRight(&corners[1]);
    para.GetBottomRight(&corners[2]);
    para.GetBottomLeft(&corners[3]);
    for (POINT& p : corners) {
        if (offset) p = {WrapAdd(p.x, offset->x), WrapAdd(p.y, offset->y)};
    }
    // Clip regions are in device coordinates, so the offset, which is logical, has to be added
    // before this conversion.
    m_target->LPtoDP(corners, 4);
    // Only the device's own pixels can show. A frame that covers all of them
    // (a large text seen close up, or a damaged record's vast frame) clips
    // as the device's rectangle, and one clear of them as nothing: the turned
    // frame's own region takes a row for every device row it spans. A
    // metafile keeps what lies beyond its size, so it always gets the frame.
    const int width = m_target->GetDeviceCaps(HORZRES), height = m_target->GetDeviceCaps(VERTRES);
    if (m_target->GetDeviceCaps(TECHNOLOGY) != DT_METAFILE && width > 0 && height > 0) {
        const WideBox b = WideBoxOf(corners, 4);
        // An empty region is returned as a success. Returning false would make Draw leave out the
        // frame clip altogether.
        if (b.maxX <= 0 || b.maxY <= 0 || b.minX >= width || b.minY >= height)
            return region->CreateRectRgn(0, 0, 0, 0) != FALSE;
        // The frame is a parallelogram: the device lies within it when each
        // device corner is strictly on the inner side of all four edges.
        auto side = [&](int e, int64_t x, int64_t y) {
            const POINT& a = corners[e];
            const POINT& b = corners[(e + 1) % 4];
            // (Differences of 33 bits: their products need 128.)
            return __int128(int64_t{b.x} - a.x) * (y - a.y) -
                   __int128(int64_t{b.y} - a.y) * (x - a.x);
        };
        // Width and height are one past the last pixel, so the whole pixel area is tested.
        const int64_t device[4][2] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
        bool inside = true;
        int sign = 0;
        for (int e = 0; e < 4 && inside; ++e)
            for (const auto& d : device) {
                const __int128 c = side(e, d[0], d[1]);
                const int s = c > 0 ? 1 : c < 0 ? -1 : 0;
                // The signs have to agree with each other, not with a fixed one, so a mirrored
                // frame with reversed corner order works too. For a 100 by 100 device, a frame
                // from -10 to 200 on both axes passes. One that starts at 0 touches a corner,
                // gives 0 and falls through to the polygon, which is equally correct.
                if (s == 0 || (sign != 0 && s != sign)) {
                    inside = false;
                    break;
                }
                sign = s;
            }
        if (inside) return region->CreateRectRgn(0, 0, width, height) != FALSE;
    }
    return region->CreatePolygonRgn(corners, 4, ALTERNATE) != FALSE;
}

void CDMDTextObjDrawer2::Draw(CRgn* clip, const POINT* offset) {
    if (!m_target) return;
    const RECT& s = m_scaledRect;
    // A rectangle of four zeros counts as no frame, and nothing is drawn.
    if (s.left == 0 && s.top == 0 && s.right == 0 && s.bottom == 0) return;
    // The saved states bring back the clip, colours and modes set below on both DCs.
    const int savedTarget = m_target->SaveDC();
    const int savedLayout = m_layoutDC->SaveDC();

    CRgn frame;
    // If the frame region cannot be made, the text is still drawn, under the clip the target
    // already has.
    if (MakeFrameRegion(&frame, offset)) {
        if (clip) {
            CRgn both;
            // CombineRgn needs an existing region as its destination, hence the empty one.
            both.CreateRectRgn(0, 0, 0, 0);
            both.CombineRgn(clip, &frame, RGN_AND);
            m_target->SelectClipRgn(&both);
        } else {
            m_target->SelectClipRgn(&frame);
        }
    }
    SelectFonts();
    const COLORREF textColor = m_object->GetForeColor();
    CTextColorRestorer restoreColor(m_target, m_target->GetTextColor());
    // Both DCs get the same text settings, so what is measured matches what is painted.
    for (CDC* dc : {m_target, m_layoutDC.get()}) {
        dc->SetTextColor(textColor);
        dc->SetBkColor(RGB(255, 255, 255));
        // Edged text depends on this: with an opaque background the recorded path would take in
        // the character's box as well.
        dc->SetBkMode(TRANSPARENT);
        // The reference point is the top left corner of the cell, which is what EndLine computes.
        dc->SetTextAlign(TA_LEFT);
        // The layout adds character spacing itself; extra spacing in the DC would count it twice.
        dc->SetTextCharacterExtra(0);
    }

    // The fonts must be selected by now, because MakeLayout may already measure the whole text.
    Layout layout = MakeLayout(offset, Mode::Draw);
    RunLayout(layout);

    // The drawer's fonts leave both DCs before the saved states are popped.
    RestoreFonts();
    m_layoutDC->RestoreDC(savedLayout);
    m_target->RestoreDC(savedTarget);
}

// The target's old font is not recorded here, so the matching RestoreFonts leaves the target
// alone. This is also what lets a drawer without a target measure.
void CDMDTextObjDrawer2::SelectLayoutFont() {
    CDC* target = m_target;
    m_target = nullptr; // only the layout DC takes a font
    SelectFonts();
    m_target = target;
}

CDMDTextObjDrawer2::Layout CDMDTextObjDrawer2::MakeLayout(const POINT* offset, Mode mode) {
    Layout layout;
    layout.frame = ScaledFrame(offset);
    if (IsVertical()) {
        // Columns begin at the top right corner of the frame; horizontal text begins at its
        // anchor.
        layout.origin = {layout.frame.right, layout.frame.top};
    } else {
        layout.origin = m_scaledAnchor;
        if (offset)
            layout.origin = {WrapAdd(layout.origin.x, WrapMul(offset->x, kLayoutScale)),
                             WrapAdd(layout.origin.y, WrapMul(offset->y, kLayoutScale))};
    }
    layout.charSpacing = m_charSpacing;
    layout.lineSpacing = m_lineSpacing;
    // Aligned texts place their lines within the whole block: measured first.
    if (m_object->GetTextData().align & 0xF0) {
        // Measured on a copy, since a run moves and changes values in its layout. Just the
        // resulting extent is taken over, and the real pass starts from the original origin.
        Layout extent = layout;
        extent.mode = Mode::Extent;
        RunLayout(extent);
        layout.extent = extent.extent;
    }
    layout.mode = mode;
    return layout;
}

// Fills region with the character cells in object units and returns its GDI region type, or ERROR
// for a null region. An all-zero rectangle gives an empty region.
int CDMDTextObjDrawer2::BuildCharRegion(CRgn* region, const POINT* near) {
    if (!region) return ERROR;
    region->DeleteObject();
    // Starting from an empty region gives a valid result even when no cell is collected.
    region->CreateRectRgn(0, 0, 0, 0);
    const RECT& s = m_scaledRect;
    if (s.left == 0 && s.top == 0 && s.right == 0 && s.bottom == 0) return NULLREGION;
    const int savedLayout = m_layoutDC->SaveDC();
    SelectLayoutFont();
    Layout layout = MakeLayout(nullptr, Mode::Region);
    std::vector<std::unique_ptr<CRgn>> cells;
    // Set after MakeLayout, whose extent pass does not collect cells.
    layout.cells = &cells;
    layout.near = near;
    RunLayout(layout);
    // United in pairs, then pairs of pairs: adding each cell to the whole
    // copied the growing region once a cell, which took seconds for a long
    // turned text in large type.
    for (size_t step = 1; step < cells.size(); step *= 2)
        for (size_t i = 0; i + step < cells.size(); i += 2 * step)
            cells[i]->CombineRgn(cells[i].get(), cells[i + step].get(), RGN_OR);
    // The merging ends with everything in the first cell: with five, 1 joins 0 and 3 joins 2, then
    // 2 joins 0, then 4 joins 0.
    if (!cells.empty()) region->CopyRgn(cells[0].get());

    RestoreFonts();
    m_layoutDC->RestoreDC(savedLayout);
    RECT box;
    // The box is discarded; the call is made for the region type it returns.
    return region->GetRgnBox(&box);
}

// Changes this drawer's layout and target fonts for good, so later measuring and drawing use this
// size too. The spacings keep the values from Init.
POINT CDMDTextObjDrawer2::MeasureTextAt(int fontSize) {
    m_layoutFont.lfHeight = -PointSizeToLometric(fontSize * kLayoutScale);
    m_targetFont = m_layoutFont;
    ScaleDownLogFont(&m_targetFont);
    return MeasureText();
}

// Gives the size in object units of the text broken at CR LF alone, with no wrapping to the frame.
// Sums are 64-bit in layout units and are clamped and rounded once at the end.
POINT CDMDTextObjDrawer2::MeasureText() {
    if (m_text.empty()) return {0, 0};
    const int savedLayout = m_layoutDC->SaveDC();
    SelectLayoutFont();

    const bool vertical = IsVertical();
    const BYTE style = Style();
    const int ac = m_charSpacing, b = m_lineSpacing;
    int64_t width = 0, height = 0;
    const std::string_view text = m_text;
    size_t start = 0;
    while (true) {
        size_t end = text.find("\r\n", start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::string_view part = text.substr(start, end - start);
        // A blank line is measured as a single space so that it keeps its thickness.
        if (part.empty()) part = " ";
        // The line's cells side by side: on the layout DC (no mapping) the
        // line's extent is the sum of its characters' advances, all of the
        // font's height, so one call measures what a call a character did.
        char32_t lastChar = 0;
        int64_t count = 0;
        for (size_t pos = 0; pos < part.size(); ++count) {
            size_t bytes = 0;
            lastChar = Utf8Decode(part, pos, &bytes);
            pos += bytes;
        }
        const SIZE cells = MeasureChar(part.data(), part.size());
        // Spacing falls between characters: four of them with spacing 10 add 30.
        int64_t length = int64_t(vertical ? cells.cy : cells.cx) + (count - 1) * ac;
        const int thickness = b + (vertical ? cells.cx : cells.cy);
        if (style & kItalic) {
            ABC abc{0, 0, 0};
            m_layoutDC->GetCharABCWidths(lastChar, lastChar, &abc);
            // A negative C width is how far the last glyph leans past its advance, so -12 adds 12.
            // Otherwise, also when the widths stay zero, a third of the thickness is added.
            length += abc.abcC < 0 ? -int64_t(abc.abcC) : (thickness + 2) / 3;
        }
        // Columns stand side by side and add to the width, with the longest giving the height;
        // horizontal lines do the reverse.
        if (vertical) {
            width += thickness;
            height = std::max(height, length);
        } else {
            width = std::max(width, length);
            height += thickness;
        }
        if (style & kUnderline) {
            width += m_underlineGap;
            height += m_underlineGap;
            if (style & kShadow) {
                width += m_shadowDx;
                height += m_shadowDy;
            }
        }
        if (last) break;
        start = end + 2;
    }
    // Each line added the spacing, the last one included, so one is taken off: three lines of 100
    // with spacing 20 sum to 360 and give 340. Negative spacing is left in the sum.
    if (b > 0) {
        if (vertical)
            width -= b;
        else
            height -= b;
    }
    RestoreFonts();
    m_layoutDC->RestoreDC(savedLayout);
    return {DivideByLayoutScale(ClampToInt(width)), DivideByLayoutScale(ClampToInt(height))};
}
