/*
 * Turns a text into polygons by drawing each character into a GDI path of its own and reading that
 * path back. Create splits the text, collects all raw paths and counts the points they would give,
 * because the step that thins long outlines must be known before the first path is converted.
 * ConvertPath then fills straight segments with intermediate points, so that a later bend can
 * curve them, and adds the closed figures to the character. Outlines made on the builder's own
 * screen DC are kept and cloned for repeated requests.
 */
#include "objects/effects/TextOutlineBuilder.h"

#include <algorithm>
#include <cstdlib>

#include "objects/text/FontLookup.h"
#include "platform/core/TextCodec.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/ScreenDC.h"

namespace {

// One character of the text: its bytes and the code GetCharWidth takes.
struct TextChar {
    std::string bytes;
    UINT code;
};

// The characters of a UTF-8 text. A sequence broken off by the end of the
// text is one character; any other invalid byte is a character of its own.
std::vector<TextChar> SplitCharacters(const std::string& text) {
    std::vector<TextChar> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t len = 1;
        char32_t ch = Utf8Decode(text, pos, &len);
        const auto lead = static_cast<unsigned char>(text[pos]);
        // Handles a sequence cut off by the end of the text. For E2 82 as the last bytes, want is
        // 3 and n reaches 2, so both bytes form one character; followed by a letter, they stay
        // separate invalid bytes.
        if (ch == kReplacementChar && len == 1 && lead >= 0xC2 && lead <= 0xF4) {
            const size_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            size_t n = 1;
            while (pos + n < text.size() &&
                   (static_cast<unsigned char>(text[pos + n]) & 0xC0) == 0x80)
                ++n;
            if (pos + n == text.size() && n < want) len = n;
        }
        // At least one byte is taken, or the loop would not advance, and never more than the text
        // has left.
        len = std::max<size_t>(1, std::min(len, text.size() - pos));
        out.push_back({text.substr(pos, len), static_cast<UINT>(ch)});
        pos += len;
    }
    return out;
}

// The two lists run in parallel; both stay empty for a character without a readable path.
struct RawPath {
    std::vector<POINT> pts;
    std::vector<BYTE> types;
};

// The points the conversion would make of a path with step 1.
size_t PathPointCount(const RawPath& path) {
    // The cases must match what ConvertPath adds, since the step is derived from this sum. The
    // triangle (0,0), (10,0), (10,5) gives 1 for the move, 11 for the first line, then 6 + 11 + 1
    // for the closing line: 30 points.
    size_t n = 0;
    int start = -1;
    for (size_t k = 0; k < path.pts.size(); ++k) {
        const POINT p = path.pts[k];
        switch (path.types[k]) {
        case PT_MOVETO:
            start = static_cast<int>(k);
            ++n;
            break;
        case PT_LINETO:
            if (k > 0) n += CTextOutlineBuilder::SegmentPointCount(path.pts[k - 1], p);
            break;
        case PT_BEZIERTO:
            ++n;
            break;
        case PT_LINETO | PT_CLOSEFIGURE:
            if (k > 0 && start >= 0)
                n += CTextOutlineBuilder::SegmentPointCount(path.pts[k - 1], p) +
                     CTextOutlineBuilder::SegmentPointCount(p, path.pts[start]) + 1;
            break;
        case PT_BEZIERTO | PT_CLOSEFIGURE:
            // One point for the curve's end and one for the repeated first point, besides the
            // closing segment.
            if (start >= 0) n += 2 + CTextOutlineBuilder::SegmentPointCount(p, path.pts[start]);
            break;
        default:
            break;
        }
    }
    return n;
}

} // namespace

CTextOutlineBuilder::CTextOutlineBuilder() : CTextOutlineBuilder(nullptr) {}

CTextOutlineBuilder::CTextOutlineBuilder(CDC* dc) : m_dc(dc) {
    // Without a caller's DC the builder owns a screen DC; m_ownDc also tells Create whether it may
    // remember outlines.
    if (!m_dc) {
        m_ownDc = std::make_unique<CScreenDC>();
        m_dc = m_ownDc.get();
    }
}

CTextOutlineBuilder::~CTextOutlineBuilder() = default;

size_t CTextOutlineBuilder::SegmentPointCount(POINT from, POINT to) {
    // Points are counted along x, and along y only for a vertical segment, both ends included:
    // (0,0) to (3,10) gives 4, a segment of no length 1. The 64-bit difference cannot overflow.
    const int64_t dx = std::llabs(static_cast<int64_t>(to.x) - from.x);
    const int64_t dy = std::llabs(static_cast<int64_t>(to.y) - from.y);
    return static_cast<size_t>((dx == 0 ? dy : dx) + 1);
}

void CTextOutlineBuilder::AddSegmentPoints(std::vector<POINT>& pts, std::vector<BYTE>& types,
                                           POINT from, POINT to, int step) {
    // A step of 0 would keep the loop below from ending.
    step = std::max(step, 1);
    const int64_t x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y;
    const bool vertical = x0 == x1;
    const int64_t a0 = vertical ? y0 : x0;
    const int64_t a1 = vertical ? y1 : x1;
    const int64_t dir = a1 >= a0 ? 1 : -1;
    const int64_t length = std::llabs(a1 - a0);
    auto at = [&](int64_t a) -> POINT {
        if (vertical) return {static_cast<LONG>(x0), static_cast<LONG>(a)};
        if (y0 == y1) return {static_cast<LONG>(a), static_cast<LONG>(y0)};
        // The line through both ends solved for y, with the division cutting towards zero: from
        // (0,0) to (4,2), a = 3 gives 6 / 4 = 1. The divisor is not 0, as vertical segments
        // returned above.
        return {static_cast<LONG>(a),
                static_cast<LONG>(((y1 - y0) * a + y0 * x1 - x0 * y1) / (x1 - x0))};
    };
    // The end is left out here and added exactly afterwards, whatever the step: length 10 with
    // step 4 gives offsets 0, 4, 8 and then the end. The start is added again even if the previous
    // segment ended on it.
    for (int64_t i = 0; i < length; i += step) {
        pts.push_back(at(a0 + dir * i));
        types.push_back(OUTLINE_PT_LINE);
    }
    pts.push_back(to);
    types.push_back(OUTLINE_PT_LINE);
}

void CTextOutlineBuilder::ConvertPath(CCharOutline& ch, const POINT* pts, const BYTE* types,
                                      int count, int step) {
    std::vector<POINT> poly;
    std::vector<BYTE> polyTypes;
    // Index of the open figure's first point, or -1 while none is open; points that arrive then
    // are ignored until the next PT_MOVETO.
    int start = -1;
    // Runs the outline back to the first point and repeats that point with the close type. The
    // lists are cleared after the move because a moved-from vector has no guaranteed content.
    auto close = [&](POINT last) {
        AddSegmentPoints(poly, polyTypes, last, pts[start], step);
        poly.push_back(pts[start]);
        polyTypes.push_back(OUTLINE_PT_CLOSE);
        ch.AddPolygon(std::move(poly), std::move(polyTypes));
        poly.clear();
        polyTypes.clear();
        start = -1;
    };
    for (int k = 0; k < count; ++k) {
        const POINT p = pts[k];
        switch (types[k]) {
        case PT_MOVETO:
            // A figure the path never closed is dropped.
            poly.clear();
            polyTypes.clear();
            start = k;
            poly.push_back(p);
            polyTypes.push_back(OUTLINE_PT_MOVE);
            break;
        case PT_LINETO:
            // An open figure means that a PT_MOVETO came earlier, so pts[k - 1] exists.
            if (start >= 0) AddSegmentPoints(poly, polyTypes, pts[k - 1], p, step);
            break;
        case PT_BEZIERTO:
            if (start >= 0) {
                // Curve points are taken over unchanged; the step thins only straight segments.
                poly.push_back(p);
                polyTypes.push_back(OUTLINE_PT_BEZIER);
            }
            break;
        case PT_LINETO | PT_CLOSEFIGURE:
            if (start >= 0) {
                AddSegmentPoints(poly, polyTypes, pts[k - 1], p, step);
                close(p);
            }
            break;
        case PT_BEZIERTO | PT_CLOSEFIGURE:
            if (start >= 0) {
                poly.push_back(p);
                polyTypes.push_back(OUTLINE_PT_BEZIER);
                close(p);
            }
            break;
        default:
            break;
        }
    }
}

bool CTextOutlineBuilder::Create(const std::string& text, const std::string& face, int size,
                                 bool vertical) {
    m_outline.reset();
    // The own DC keeps its state, so the same request gives the same outline.
    const bool remember = m_ownDc != nullptr;
    if (remember) {
        for (const Built& b : m_built) {
            if (b.size != size || b.vertical != vertical || b.text != text || b.face != face)
                continue;
            // A clone is handed out, so that bending its points leaves the remembered outline as
            // it was built.
            m_outline = b.outline->Clone();
            m_totalWidth = b.totalWidth;
            m_cellHeight = b.cellHeight;
            m_vertical = vertical;
            return true;
        }
    }
    LOGFONT lf{};
    FillLogFont(&lf, m_dc, face, size, vertical ? TRUE : FALSE);
    // Escapement counts tenths of a degree anticlockwise, so 2700 turns the baseline to run
    // downwards.
    if (vertical) lf.lfEscapement += 2700;
    m_vertical = vertical;

    CFont font;
    if (!font.CreateFontIndirect(&lf)) return false;
    CFont* oldFont = m_dc->SelectObject(&font);
    // With an opaque background the path would also take in the character cell's box.
    const int oldMode = m_dc->SetBkMode(TRANSPARENT);
    // The cell's top-left corner at the origin.
    const UINT oldAlign = m_dc->SetTextAlign(TA_LEFT | TA_TOP | TA_NOUPDATECP);

    auto outline = std::make_unique<CTextOutline>();
    outline->m_text = text;
    TEXTMETRIC tm{};
    m_dc->GetTextMetrics(&tm);
    outline->m_descent = tm.tmDescent;
    m_cellHeight = tm.tmHeight;
    m_totalWidth = 0;

    if (text.empty()) {
        // An empty text still gets one character without polygons, which carries the cell height.
        auto ch = std::make_unique<CCharOutline>();
        ch->m_width = vertical ? m_cellHeight : 0;
        ch->m_height = vertical ? 0 : m_cellHeight;
        m_totalWidth += ch->m_width;
        outline->AddChar(std::move(ch));
    } else {
        const std::vector<TextChar> chars = SplitCharacters(text);
        std::vector<RawPath> paths(chars.size());
        std::vector<int> widths(chars.size(), 0);
        size_t total = 0;
        for (size_t i = 0; i < chars.size(); ++i) {
            m_dc->GetCharWidth(chars[i].code, chars[i].code, &widths[i]);
            // Every character is drawn at the origin, so its points hold no position in the line;
            // that comes from the widths and heights set below.
            m_dc->BeginPath();
            const BOOL drawn = m_dc->TextOut(0, 0, chars[i].bytes);
            m_dc->CloseFigure();
            m_dc->EndPath();
            // Without buffers GetPath only returns the number of points; a blank character gives 0
            // and an error -1, and both leave the path empty.
            const int n = m_dc->GetPath(nullptr, nullptr, 0);
            if (drawn && n > 0) {
                paths[i].pts.resize(n);
                paths[i].types.resize(n);
                if (m_dc->GetPath(paths[i].pts.data(), paths[i].types.data(), n) != n) {
                    paths[i].pts.clear();
                    paths[i].types.clear();
                }
            }
            m_dc->AbortPath();
            total += PathPointCount(paths[i]);
        }
        // Sizes up to 300 points and texts up to 100 characters keep every
        // unit; beyond, straight segments thin out so that no outline grows
        // past a few million points.
        int step = 1;
        if ((kAlwaysThin || std::abs(size) > 3000 || chars.size() > 100) && total > kMaxPoints)
            step = static_cast<int>((total + kMaxPoints - 1) / kMaxPoints);
        for (size_t i = 0; i < chars.size(); ++i) {
            // Blank characters are added as well, so that indices in the outline match those of
            // the split text.
            auto ch = std::make_unique<CCharOutline>();
            if (!paths[i].pts.empty())
                ConvertPath(*ch, paths[i].pts.data(), paths[i].types.data(),
                            static_cast<int>(paths[i].pts.size()), step);
            // Vertical text swaps the cell: an advance of 20 in a cell 40 high gives width 40 and
            // height 20.
            ch->m_width = vertical ? m_cellHeight : widths[i];
            ch->m_height = vertical ? widths[i] : m_cellHeight;
            m_totalWidth += ch->m_width;
            outline->AddChar(std::move(ch));
        }
    }
    outline->m_width = static_cast<int32_t>(std::min<int64_t>(m_totalWidth, INT32_MAX));
    outline->m_height = m_cellHeight;

    m_dc->SetTextAlign(oldAlign);
    m_dc->SetBkMode(oldMode);
    // The local font must be deselected before it is destroyed on return. The early return above
    // needs no such step, as nothing was selected yet.
    m_dc->SelectObject(oldFont);
    m_outline = std::move(outline);
    if (remember) {
        constexpr size_t kKept = 16;
        // The entry added first goes when 16 are held; a hit does not move an entry back.
        if (m_built.size() == kKept) m_built.erase(m_built.begin());
        m_built.push_back(
            Built{text, face, size, vertical, m_outline->Clone(), m_totalWidth, m_cellHeight});
    }
    return true;
}
