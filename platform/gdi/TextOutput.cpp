// The DC's text, font and metric members: text is laid out by the font engine
// in device pixels and put on the device (or into the open path) as outlines,
// or as the font's glyphs on a device that keeps text.
#include "platform/core/TextCodec.h"
#include "platform/gdi/DCInternal.h"
#include "platform/gdi/EmfFile.h"
#include "platform/gdi/Font.h"

#include <QtGui/QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

double ScaleX(const CDC& dc) {
    const double s = std::abs(dc.LogicalToDevice().m11());
    return s > 0 ? s : 1.0;
}
double ScaleY(const CDC& dc) {
    const double s = std::abs(dc.LogicalToDevice().m22());
    return s > 0 ? s : 1.0;
}
LONG ToLogicalX(const CDC& dc, double device) {
    return static_cast<LONG>(std::lround(device / ScaleX(dc)));
}
LONG ToLogicalY(const CDC& dc, double device) {
    return static_cast<LONG>(std::lround(device / ScaleY(dc)));
}

std::string_view Bytes(const char* text, int count) {
    if (!text) return {};
    if (count < 0) return std::string_view(text);
    return std::string_view(text, static_cast<size_t>(count));
}

// A character code of the metric functions: a Unicode code point (text in
// memory is UTF-8; the metric calls take its characters' code points).
char32_t CodeToChar(UINT code) {
    return static_cast<char32_t>(code);
}

struct DeviceText {
    std::shared_ptr<FontInstance> font;
    TextRun run;
    QPointF ref;
};

DeviceText LayoutOnDC(CDC& dc, int x, int y, std::string_view text, const int* dx,
                      bool outlines = true) {
    DeviceText t;
    t.font = RealizeDCFont(dc);
    const DCState& s = dc.State();
    POINT at{x, y};
    if (s.textAlign & TA_UPDATECP) at = s.curPos;
    const QTransform l2d = dc.LogicalToDevice();
    t.ref = l2d.map(QPointF(at.x, at.y));
    const int extra = static_cast<int>(std::lround(s.charExtra * ScaleX(dc)));
    if (dx) {
        // Logical advances to device ones, rounded on the running sum so that
        // the error does not grow along the line.
        const std::u32string chars = DecodeUtf8Text(text);
        std::vector<int> dev(chars.size());
        double logical = 0;
        int previous = 0;
        for (size_t i = 0; i < chars.size(); ++i) {
            logical += dx[i];
            const int next = static_cast<int>(std::lround(logical * ScaleX(dc)));
            dev[i] = next - previous;
            previous = next;
        }
        t.run = LayoutText(*t.font, text, dev.data(), static_cast<int>(dev.size()), 0, outlines);
    } else {
        t.run = LayoutText(*t.font, text, nullptr, 0, extra, outlines);
    }
    return t;
}

// The pixels of a laid-out text on a raster device: each character's runs
// as the font keeps them, moved to its whole pixel, joined with the
// underline and strike-out bars. Hinted glyphs sit with their origin on the
// nearest whole pixel, as the hinting expects.
gdi::Coverage TextPixels(const DeviceText& t, UINT align, bool hinted) {
    gdi::Coverage c;
    constexpr int kReach = 1 << 29;
    c.rect = QRect(-kReach, -kReach, 2 * kReach, 2 * kReach);
    const QTransform place = TextRunToDevice(*t.font, t.run, t.ref, align);
    int pen = 0;
    for (size_t i = 0; i < t.run.chars.size(); ++i) {
        const QPointF origin = place.map(QPointF(pen, 0));
        pen += t.run.advances[i];
        const double fx = std::floor(hinted ? origin.x() + 0.5 : origin.x());
        const double fy = std::floor(hinted ? origin.y() + 0.5 : origin.y());
        if (!(std::fabs(fx) < kReach && std::fabs(fy) < kReach)) continue;
        const int px = static_cast<int>(fx), py = static_cast<int>(fy);
        const auto runs = hinted ? t.font->HintedGlyphRuns(t.run.chars[i])
                                 : t.font->GlyphRuns(t.run.chars[i], origin - QPointF(fx, fy));
        for (const gdi::Span& s : *runs)
            c.Add(s.y + py, s.x0 + px, s.x1 + px, s.value);
    }
    // The bars alone: the run's cells without the glyphs.
    const QPainterPath bars = TextPathAt(*t.font, t.run, t.ref, align);
    if (!bars.isEmpty()) {
        const gdi::Coverage b = gdi::FillCoverage(bars, Qt::WindingFill, c.rect);
        c.spans.insert(c.spans.end(), b.spans.begin(), b.spans.end());
    }
    c.Normalise();
    return c;
}

QPainterPath DeviceRectPath(const CDC& dc, const RECT& r) {
    QPainterPath p;
    p.addPolygon(dc.LogicalToDevice().map(
        QPolygonF(QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)))));
    p.closeSubpath();
    return p;
}

} // namespace

// ---------------------------------------------------------------- selection

CFont* CDC::SelectObject(CFont* font) {
    if (!font) return nullptr;
    return CFont::FromHandle(SelectObject(font->m_hObject));
}

CFont* CDC::GetCurrentFont() const {
    auto data = CurrentFontData();
    return data ? CFont::FromHandle(data.get()) : nullptr;
}

// ---------------------------------------------------------------- state

int CDC::SetTextCharacterExtra(int extra) {
    RecordCall("SetTextCharacterExtra", extra);
    const int old = State().charExtra;
    State().charExtra = extra;
    return old;
}

int CDC::GetTextCharacterExtra() const {
    return State().charExtra;
}

UINT CDC::SetTextAlign(UINT flags) {
    RecordCall("SetTextAlign", flags);
    const UINT old = State().textAlign;
    State().textAlign = flags & TA_MASK;
    return old;
}

UINT CDC::GetTextAlign() const {
    return State().textAlign;
}

// ---------------------------------------------------------------- metrics

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const {
    if (!tm || !GetSafeHdc()) return FALSE;
    const auto font = RealizeDCFont(*this);
    TEXTMETRIC m = font->Metrics();
    // Device pixels to logical units.
    m.tmHeight = ToLogicalY(*this, m.tmHeight);
    m.tmAscent = ToLogicalY(*this, m.tmAscent);
    m.tmDescent = ToLogicalY(*this, m.tmDescent);
    m.tmInternalLeading = ToLogicalY(*this, m.tmInternalLeading);
    m.tmExternalLeading = ToLogicalY(*this, m.tmExternalLeading);
    m.tmAveCharWidth = ToLogicalX(*this, m.tmAveCharWidth);
    m.tmMaxCharWidth = ToLogicalX(*this, m.tmMaxCharWidth);
    *tm = m;
    return TRUE;
}

BOOL CDC::GetTextExtentPoint32(const char* text, int count, SIZE* size) const {
    if (!size || !GetSafeHdc()) return FALSE;
    const auto font = RealizeDCFont(*this);
    const std::u32string chars = DecodeUtf8Text(Bytes(text, count));
    const int extra = static_cast<int>(std::lround(State().charExtra * ScaleX(*this)));
    long width = 0;
    for (char32_t ch : chars)
        width += font->CharAdvance(ch) + extra;
    size->cx = ToLogicalX(*this, static_cast<double>(width));
    size->cy = ToLogicalY(*this, font->Metrics().tmHeight);
    return TRUE;
}

CSize CDC::GetTextExtent(const char* text, int count) const {
    SIZE s{0, 0};
    GetTextExtentPoint32(text, count, &s);
    return CSize(s.cx, s.cy);
}

CSize CDC::GetTextExtent(const std::string& text) const {
    return GetTextExtent(text.data(), static_cast<int>(text.size()));
}

BOOL CDC::GetCharWidth(UINT first, UINT last, int* widths) const {
    if (!widths || last < first || !GetSafeHdc()) return FALSE;
    const auto font = RealizeDCFont(*this);
    for (UINT c = first; c <= last; ++c) {
        widths[c - first] = ToLogicalX(*this, font->CharAdvance(CodeToChar(c)));
        if (c == 0xFFFFFFFFu) break;
    }
    return TRUE;
}

BOOL CDC::GetCharABCWidths(UINT first, UINT last, ABC* abc) const {
    if (!abc || last < first || !GetSafeHdc()) return FALSE;
    const auto font = RealizeDCFont(*this);
    for (UINT c = first; c <= last; ++c) {
        ABC a = font->CharABC(CodeToChar(c));
        a.abcA = ToLogicalX(*this, a.abcA);
        a.abcB = static_cast<UINT>(ToLogicalX(*this, a.abcB));
        a.abcC = ToLogicalX(*this, a.abcC);
        abc[c - first] = a;
        if (c == 0xFFFFFFFFu) break;
    }
    return TRUE;
}

std::string CDC::GetTextFace() const {
    if (!GetSafeHdc()) return {};
    return RealizeDCFont(*this)->FaceName();
}

int CDC::GetTextFace(int count, char* face) const {
    const std::string name = GetTextFace();
    if (!face) return static_cast<int>(name.size()) + 1;
    if (count <= 0) return 0;
    // Cut at a whole UTF-8 character that leaves room for the terminator.
    size_t n = 0;
    for (size_t pos = 0; pos < name.size();) {
        const size_t next = Utf8Next(name, pos);
        if (next <= pos || next + 1 > static_cast<size_t>(count)) break;
        n = pos = next;
    }
    std::memcpy(face, name.data(), n);
    face[n] = '\0';
    return static_cast<int>(n);
}

DWORD CDC::GetGlyphOutline(UINT ch, UINT format, GLYPHMETRICS* gm, DWORD bufSize, void* buffer,
                           const MAT2* mat) const {
    if (!GetSafeHdc()) return GDI_ERROR;
    return RealizeDCFont(*this)->GetGlyphOutline(ch, format, gm, bufSize, buffer, mat);
}

// ---------------------------------------------------------------- output

BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* r, const char* text, UINT count,
                     const int* dx) {
    if (!GetSafeHdc()) return FALSE;
    const std::string_view bytes = Bytes(text, static_cast<int>(count));
    RecordCall("ExtTextOut", x, y, options, r ? *r : RECT{0, 0, 0, 0}, std::string(bytes));
    DCState& s = State();
    // Small texts on raster devices are put down from the font's glyph runs;
    // paths, vector devices and huge glyphs take the outlines.
    const std::shared_ptr<FontInstance> font = RealizeDCFont(*this);
    const bool pixels =
        !IsPathOpen() && DrawsPixels() && font->Metrics().tmHeight <= kGlyphRunsMaxHeight;
    // Screens take small glyphs hinted; a printer keeps the outlines, which
    // its resolution draws faithfully.
    const bool hinted = pixels && !IsPrinting() && font->HintsGlyphs();
    // A printer that keeps text as text needs no outlines of it when it
    // keeps no page picture to paint them into and no synthetic bold goes
    // over the glyphs: they are made only if the text cannot go in as text.
    GdiDevice* device = GetSafeHdc()->device.get();
    const bool textOnly = !pixels && !IsPathOpen() && s.rop2 == R2_COPYPEN && device &&
                          device->IsPrinting() && device->Vector() && !device->Shadow() &&
                          !font->Emboldened();
    DeviceText t = LayoutOnDC(*this, x, y, bytes, dx, !pixels && !textOnly);
    QPainterPath glyphs =
        pixels || textOnly ? QPainterPath() : TextPathAt(*t.font, t.run, t.ref, s.textAlign);

    if (IsPathOpen()) {
        // Inside a path bracket the outlines become the path; nothing is drawn.
        AddToPath(LogicalToDevice().inverted().map(glyphs));
    } else {
        const bool clipped = r && (options & ETO_CLIPPED);
        if (clipped) {
            SaveDC();
            IntersectClipRect(r->left, r->top, r->right, r->bottom);
        }
        if (r && (options & ETO_OPAQUE)) {
            FillDevicePath(DeviceRectPath(*this, *r), s.bkColor);
        } else if (s.bkMode == OPAQUE && t.run.width != 0) {
            // The character cells in the background colour.
            TextRun cells = t.run;
            cells.glyphs = QPainterPath();
            const TEXTMETRIC& tm = t.font->Metrics();
            cells.glyphs.addRect(QRectF(0, -tm.tmAscent, t.run.width, tm.tmHeight));
            FillDevicePath(TextPathAt(*t.font, cells, t.ref, s.textAlign), s.bkColor);
        }
        // Raster devices take small texts from the glyph runs; a device that
        // keeps text gets the font's glyphs (plain copies only: the other
        // mixes need the pixels under the text).
        if (pixels)
            FillDeviceRuns(TextPixels(t, s.textAlign, hinted), s.textColor,
                           hinted && t.font->GreyGlyphs());
        else if (s.rop2 != R2_COPYPEN ||
                 !gdi::VectorText(*GetSafeHdc(), *t.font, t.run,
                                  TextRunToDevice(*t.font, t.run, t.ref, s.textAlign), glyphs,
                                  gdi::TargetColor(*GetSafeHdc(), s.textColor))) {
            if (textOnly) {
                t = LayoutOnDC(*this, x, y, bytes, dx, true);
                glyphs = TextPathAt(*t.font, t.run, t.ref, s.textAlign);
            }
            FillDevicePath(glyphs, s.textColor, Qt::WindingFill);
        }
        if (clipped) RestoreDC(-1);
    }
    if (s.textAlign & TA_UPDATECP) {
        const double a = t.font->EscapementRadians();
        const QPointF end = t.ref + QPointF(std::cos(a), -std::sin(a)) * t.run.width;
        const QPointF logical = LogicalToDevice().inverted().map(end);
        s.curPos = POINT{static_cast<LONG>(std::lround(logical.x())),
                         static_cast<LONG>(std::lround(logical.y()))};
    }
    return TRUE;
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* r, const std::string& text,
                     const int* dx) {
    return ExtTextOut(x, y, options, r, text.data(), static_cast<UINT>(text.size()), dx);
}

BOOL CDC::TextOut(int x, int y, const char* text, int count) {
    const std::string_view bytes = Bytes(text, count);
    return ExtTextOut(x, y, 0, nullptr, bytes.data(), static_cast<UINT>(bytes.size()), nullptr);
}

BOOL CDC::TextOut(int x, int y, const std::string& text) {
    return TextOut(x, y, text.data(), static_cast<int>(text.size()));
}

// ---------------------------------------------------------------- DrawText

namespace {

// Removes the mnemonic markers: "&&" stands for "&", "&x" for "x".
std::string StripPrefixes(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size()) {
            ++i;
        }
        out.push_back(s[i]);
    }
    return out;
}

bool CanBreakBetween(char32_t a, char32_t b) {
    auto wide = [](char32_t c) { return c >= 0x2E80; };
    return a == ' ' || b == ' ' || wide(a) || wide(b);
}

} // namespace

int CDC::DrawText(const char* text, int count, RECT* r, UINT format) {
    if (!r || !GetSafeHdc()) return 0;
    std::string body(Bytes(text, count));
    RecordCall("DrawText", body, *r, format);
    if (!(format & DT_NOPREFIX)) body = StripPrefixes(body);
    if (format & DT_EXPANDTABS) {
        std::string expanded;
        for (char c : body)
            expanded += (c == '\t') ? std::string(8, ' ') : std::string(1, c);
        body = expanded;
    }
    TEXTMETRIC tm{};
    GetTextMetrics(&tm);
    const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    const int boxWidth = r->right - r->left;

    // Lines: broken at line feeds (unless single line) and, with word break,
    // where the next word would pass the right edge.
    std::vector<std::string> lines;
    {
        std::vector<std::string> paragraphs;
        if (format & DT_SINGLELINE) {
            std::string one;
            for (char c : body)
                if (c != '\r' && c != '\n') one.push_back(c);
            paragraphs.push_back(one);
        } else {
            std::string cur;
            for (size_t i = 0; i < body.size(); ++i) {
                if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') continue;
                if (body[i] == '\n' || body[i] == '\r') {
                    paragraphs.push_back(cur);
                    cur.clear();
                } else {
                    cur.push_back(body[i]);
                }
            }
            paragraphs.push_back(cur);
        }
        for (const std::string& p : paragraphs) {
            if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
                lines.push_back(p);
                continue;
            }
            // Greedy fill at break opportunities.
            const std::u32string chars = DecodeUtf8Text(p);
            size_t start = 0;
            while (start < chars.size()) {
                size_t end = start, lastBreak = start;
                int width = 0;
                const auto font = RealizeDCFont(*this);
                while (end < chars.size()) {
                    const int adv = ToLogicalX(*this, font->CharAdvance(chars[end]));
                    if (width + adv > boxWidth && end > start) break;
                    width += adv;
                    ++end;
                    if (end < chars.size() && CanBreakBetween(chars[end - 1], chars[end]))
                        lastBreak = end;
                }
                if (end < chars.size() && lastBreak > start) end = lastBreak;
                std::string line;
                for (size_t k = start; k < end; ++k)
                    Utf8Append(line, chars[k]);
                lines.push_back(line);
                start = end;
                while (start < chars.size() && chars[start] == ' ')
                    ++start;
            }
            if (chars.empty()) lines.push_back({});
        }
    }

    // A line too long for the box ends in "..." (whole characters kept).
    if (format & DT_END_ELLIPSIS) {
        for (std::string& l : lines) {
            if (GetTextExtent(l).cx <= boxWidth) continue;
            std::u32string chars = DecodeUtf8Text(l);
            std::string cut;
            while (!chars.empty()) {
                chars.pop_back();
                cut.clear();
                for (char32_t ch : chars)
                    Utf8Append(cut, ch);
                if (GetTextExtent(cut + "...").cx <= boxWidth) break;
            }
            l = cut + "...";
        }
    }

    int maxWidth = 0;
    std::vector<int> widths;
    for (const std::string& l : lines) {
        widths.push_back(GetTextExtent(l).cx);
        maxWidth = std::max(maxWidth, widths.back());
    }
    const int height = lineHeight * static_cast<int>(lines.size());
    if (format & DT_CALCRECT) {
        r->right = r->left + maxWidth;
        r->bottom = r->top + height;
        return height;
    }

    int y = r->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = r->top + (r->bottom - r->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = r->bottom - lineHeight;
    }
    const UINT oldAlign = State().textAlign;
    State().textAlign = TA_LEFT | TA_TOP;
    const bool clip = !(format & DT_NOCLIP);
    if (clip) {
        SaveDC();
        IntersectClipRect(r->left, r->top, r->right, r->bottom);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        int x = r->left;
        if (format & DT_CENTER)
            x = r->left + (boxWidth - widths[i]) / 2;
        else if (format & DT_RIGHT)
            x = r->right - widths[i];
        ExtTextOut(x, y, 0, nullptr, lines[i], nullptr);
        y += lineHeight;
    }
    if (clip) RestoreDC(-1);
    State().textAlign = oldAlign;
    return height;
}

int CDC::DrawText(const std::string& text, RECT* r, UINT format) {
    return DrawText(text.data(), static_cast<int>(text.size()), r, format);
}
