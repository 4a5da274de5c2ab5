/*
 * Turns a line type and width into a list of dash and gap lengths and draws lines and Bezier
 * curves broken up by that list. BuildLinePattern makes the list and CreateLinePen a solid pen, so
 * the gaps come from CLinePatternWriter moving the DC position instead of drawing. Elements with
 * an even index are dashes, those with an odd index gaps. The writer carries its element, the
 * length left in it and its position from one LineTo or PolyBezierTo to the next, so a pattern
 * runs on around corners; MoveTo starts it afresh and has to come first.
 */
#include "objects/drawing/LinePattern.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "objects/model/VRNException.h"
#include "platform/gdi/DC.h"

namespace {

// The product is formed in 64 bits and capped, because a wrapped negative length would be taken as
// 0 by the writer.
int32_t Times(int64_t w, int factor) {
    return static_cast<int32_t>(std::min<int64_t>(w * factor, std::numeric_limits<int32_t>::max()));
}

} // namespace

// Lengths are multiples of the line width, dash first. On screen, width 2 counts as 3, so line
// type 3 gives a dash of 12 and a gap of 6. The return value is the number of elements; 0 stands
// for a solid line or a null out.
int BuildLinePattern(SLinePattern* out, BYTE roundFlag, unsigned width, unsigned lineType,
                     BOOL printing) {
    if (!out) return 0;
    int64_t w = width;
    // Widths below 3 would give dashes too short to tell apart on screen; a printer keeps the true
    // width, even 0.
    if (!printing && w <= 3) w = 3;
    auto set = [out](std::initializer_list<int32_t> lengths) {
        out->count = static_cast<int32_t>(lengths.size());
        std::copy(lengths.begin(), lengths.end(), out->lengths);
        std::fill(out->lengths + out->count, out->lengths + 6, 0);
    };
    switch (lineType) {
    case 0:
        set({});
        break;
    case 1:
        set({1, Times(w, 2)});
        break;
    case 2:
        set({Times(w, 1), Times(w, 1)});
        break;
    case 3:
        set({Times(w, 4), Times(w, 2)});
        break;
    case 4:
        set({Times(w, 4), Times(w, 2), Times(w, 2), Times(w, 2)});
        break;
    case 5:
        set({Times(w, 8), Times(w, 2)});
        break;
    case 6:
        set({Times(w, 8), Times(w, 2), Times(w, 1), Times(w, 2)});
        break;
    case 7:
        set({Times(w, 8), Times(w, 2), Times(w, 1), Times(w, 2), Times(w, 1), Times(w, 2)});
        break;
    // Only here does roundFlag matter: at width 3 it gives 18 and 6 instead of 24 and 3.
    default:
        if (roundFlag) {
            set({Times(w, 6), Times(w, 2)});
        } else {
            set({Times(w, 8), Times(w, 1)});
        }
        break;
    }
    return out->count;
}

// Whatever pen out held is deleted first, so it must not be selected into a DC at the time. A
// failed creation throws; FALSE is returned only for a null out.
BOOL CreateLinePen(CPen* out, int width, unsigned lineType, COLORREF color) {
    if (!out) return FALSE;
    LOGBRUSH lb{BS_SOLID, color, 0};
    const DWORD ends = lineType == LINETYPE_DOT ? (PS_ENDCAP_ROUND | PS_JOIN_ROUND)
                                                : (PS_ENDCAP_FLAT | PS_JOIN_MITER);
    out->DeleteObject();
    if (!out->CreatePen(static_cast<int>(PS_GEOMETRIC | PS_SOLID | ends), std::max(width, 0),
                        &lb)) {
        throw CVRNException(IDS_GDI_OBJECT_FAILED);
    }
    return TRUE;
}

// ---- the writer --------------------------------------------------------------

CLinePatternWriter::CLinePatternWriter(CDC* dc, const SLinePattern& pattern) : m_dc(dc) {
    const int count = std::clamp<int32_t>(pattern.count, 0, 6);
    int64_t period = 0;
    for (int i = 0; i < count; ++i) {
        // Negative lengths count as 0, so the period cannot be cancelled out by a bad element.
        m_lengths.push_back(std::max<int32_t>(pattern.lengths[i], 0));
        period += m_lengths.back();
    }
    // A pattern without length (width 0 on a printer) would never finish an
    // element: it is drawn solid.
    if (count < 2 || period == 0) m_lengths.clear();
    m_count = static_cast<int32_t>(m_lengths.size());
    Restart();
}

CLinePatternWriter::~CLinePatternWriter() = default;

void CLinePatternWriter::Restart() {
    m_index = 0;
    m_remaining = m_count ? m_lengths[0] : 0;
    // Leading elements of length 0 are passed over before anything is drawn.
    while (m_count && m_remaining == 0) {
        m_index = (m_index + 1) % m_count;
        m_remaining = m_lengths[m_index];
    }
}

// Expects m_index to be on the element that begins and m_current on the point where it does.
void CLinePatternWriter::EmitTransition() {
    if (m_index & 1) {
        m_dc->LineTo(m_current.x, m_current.y); // a gap begins: the dash ends
    } else {
        m_dc->MoveTo(m_current.x, m_current.y); // a dash begins
    }
}

void CLinePatternWriter::NextElement(bool draw) {
    // The period is not 0, so this ends within one round.
    do {
        m_index = (m_index + 1) % m_count;
        m_remaining = m_lengths[m_index];
        if (draw) EmitTransition();
    } while (m_remaining == 0);
}

void CLinePatternWriter::MoveTo(int x, int y) {
    Restart();
    m_current = POINT{x, y};
    if (m_dc) m_dc->MoveTo(x, y);
}

// Walks the line one unit at a time along its longer axis, and each step uses up one unit of the
// current element. Dash lengths are therefore measured along that axis, not along the slope.
void CLinePatternWriter::LineTo(int x, int y) {
    if (!m_dc) return;
    if (!m_count) {
        m_dc->LineTo(x, y);
        m_current = POINT{x, y};
        return;
    }
    const int64_t dx = int64_t(x) - m_current.x;
    const int64_t dy = int64_t(y) - m_current.y;
    const bool yMajor = std::llabs(dx) < std::llabs(dy);
    const int64_t n = yMajor ? std::llabs(dy) : std::llabs(dx);
    const int64_t minor = yMajor ? std::llabs(dx) : std::llabs(dy);
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    // The error term decides when the shorter axis moves. For dx 4 and dy 2 it starts at 4 and
    // falls by 2 a step, so y moves on the second and fourth steps and the walk ends exactly on
    // the target.
    int64_t e = n;
    bool endedOnTransition = false;
    for (int64_t step = 0; step < n; ++step) {
        e -= minor;
        if (e <= 0) {
            if (yMajor) {
                m_current.x += sx;
            } else {
                m_current.y += sy;
            }
            e += n;
        }
        if (yMajor) {
            m_current.y += sy;
        } else {
            m_current.x += sx;
        }
        if (--m_remaining <= 0) {
            NextElement(true);
            if (step == n - 1) endedOnTransition = true;
        }
    }
    m_current = POINT{x, y};
    // Draws the unfinished part of a dash; m_remaining keeps the rest for the next call. If the
    // last step changed element, EmitTransition has already drawn up to this point.
    if (!endedOnTransition && !(m_index & 1)) m_dc->LineTo(x, y);
}

namespace {

struct Bezier {
    double p[8]; // x0 y0 x1 y1 x2 y2 x3 y3
};

// De Casteljau's construction: first covers the parameters 0 to t, second t to 1, and both share
// the point at t.
void SplitBezier(const double in[8], double t, double first[8], double second[8]) {
    auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    for (int c = 0; c < 2; ++c) {
        const double p0 = in[c], p1 = in[2 + c], p2 = in[4 + c], p3 = in[6 + c];
        const double a = lerp(p0, p1), b = lerp(p1, p2), d = lerp(p2, p3);
        const double ab = lerp(a, b), bd = lerp(b, d);
        const double m = lerp(ab, bd);
        first[c] = p0;
        first[2 + c] = a;
        first[4 + c] = ab;
        first[6 + c] = m;
        second[c] = m;
        second[2 + c] = bd;
        second[4 + c] = d;
        second[6 + c] = p3;
    }
}

double Dist(double x0, double y0, double x1, double y1) {
    return std::hypot(x1 - x0, y1 - y0);
}

// Finds the parameter at which a curve has reached the target length, by halving it and adding up
// pieces from the start.
struct LengthSearch {
    double target;
    double accumulated = 0;
    double t = 0;
    bool reached = false;

    void Run(const double c[8], int depth) {
        if (reached || target <= 0) {
            reached = true;
            return;
        }
        const double polygon = Dist(c[0], c[1], c[2], c[3]) + Dist(c[2], c[3], c[4], c[5]) +
                               Dist(c[4], c[5], c[6], c[7]);
        const double chord = Dist(c[0], c[1], c[6], c[7]);
        // Past a depth of 40 a piece is far below a unit: it is taken whole,
        // so that the search always ends.
        if ((polygon - chord <= 0.5 && accumulated + polygon <= target + 0.5) || depth >= 40) {
            accumulated += polygon;
            // A piece at this depth spans 2^-depth of the parameter range.
            t += std::ldexp(1.0, -depth);
            if (std::fabs(accumulated - target) <= 0.5 || depth >= 40) reached = true;
            return;
        }
        double a[8], b[8];
        SplitBezier(c, 0.5, a, b);
        Run(a, depth + 1);
        // The second half is searched only after the first, as t and accumulated hold the sum of
        // everything before it.
        if (!reached) Run(b, depth + 1);
    }
};

} // namespace

// Returns the parameter where the current element ends and sets remaining to 0, or returns the
// curve's end and leaves in remaining what is still to come: 12 on a straight curve of length 5
// leaves 7.
double FindBezierParamForLength(const double curve[8], int32_t* remaining, bool* reached) {
    double c = 0;
    // Pieces are drawn from rounded points, which matters for short elements. With a start at x
    // 10.4, an end at x 50 and 2 remaining, c is 39.6 - 40 = -0.4, so the target of 1.6 ends the
    // element at 12, two units from the drawn start at 10.
    if (*remaining < 3) {
        c = Dist(curve[0], curve[1], curve[6], curve[7]) -
            Dist(std::floor(curve[0] + 0.5), std::floor(curve[1] + 0.5), curve[6], curve[7]);
    }
    LengthSearch search{static_cast<double>(*remaining) + c};
    search.Run(curve, 0);
    const double used = search.accumulated - c + 0.5;
    if (search.reached) {
        *remaining = 0;
    } else {
        *remaining -= static_cast<int32_t>(std::max(used, 0.0));
        // Not reached means the curve ran out first: the element goes on.
        if (*remaining < 1) *remaining = 1;
    }
    if (reached) *reached = search.reached;
    return std::min(search.t, 1.0);
}

void CLinePatternWriter::PolyBezierTo(const POINT pts[3]) {
    if (!m_dc || !pts) return;
    if (!m_count) {
        m_dc->PolyBezierTo(pts, 3);
        m_current = pts[2];
        return;
    }
    double curve[8] = {double(m_current.x), double(m_current.y), double(pts[0].x),
                       double(pts[0].y),    double(pts[1].x),    double(pts[1].y),
                       double(pts[2].x),    double(pts[2].y)};
    // Every round takes at least half a unit of the curve or ends an element,
    // so this bound is never met by a sound curve; it only guarantees an end.
    const double polygon = Dist(curve[0], curve[1], curve[2], curve[3]) +
                           Dist(curve[2], curve[3], curve[4], curve[5]) +
                           Dist(curve[4], curve[5], curve[6], curve[7]);
    int64_t rounds = static_cast<int64_t>(4 * (polygon + 2)) * (m_count + 1) + 16;
    auto rounded = [](double v) { return static_cast<LONG>(std::floor(v + 0.5)); };
    while (true) {
        bool reached = false;
        double t = FindBezierParamForLength(curve, &m_remaining, &reached);
        if (--rounds <= 0) {
            t = 1.0;
            reached = false;
        }
        double first[8], rest[8];
        SplitBezier(curve, t, first, rest);
        POINT piece[3] = {{rounded(first[2]), rounded(first[3])},
                          {rounded(first[4]), rounded(first[5])},
                          {rounded(first[6]), rounded(first[7])}};
        // The last piece ends on the caller's own point, free of rounding, so the next segment
        // joins it.
        if (!reached || t >= 1.0) piece[2] = pts[2];
        m_current = piece[2];
        if (m_index & 1) {
            // A gap only moves the DC position, which is where the next dash's PolyBezierTo
            // starts.
            m_dc->MoveTo(m_current.x, m_current.y);
        } else {
            m_dc->PolyBezierTo(piece, 3);
        }
        if (!reached) break; // the element carries on into the next segment
        // The element ends here; the dash or gap that follows starts with the
        // rest of the curve.
        m_index = (m_index + 1) % m_count;
        m_remaining = m_lengths[m_index];
        while (m_remaining == 0) {
            m_index = (m_index + 1) % m_count;
            m_remaining = m_lengths[m_index];
        }
        // Checked after the element has advanced, so that an element ending exactly with the curve
        // is not continued in the next segment.
        if (t >= 1.0) break;
        // The rest stays unrounded, so rounding errors do not add up from piece to piece.
        std::copy(rest, rest + 8, curve);
    }
    m_current = pts[2];
}
