#include "platform/gdi/GdiRaster.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <cstdlib>
#include <optional>

namespace gdi {

Coverage MakeCoverage(const QRect& bounds, const QRect& limit) {
    Coverage c;
    c.rect = bounds.intersected(limit);
    if (c.rect.isEmpty()) c.rect = QRect();
    return c;
}

void Coverage::Add(int y, int x0, int x1, uint8_t value) {
    if (y < rect.top() || y > rect.bottom()) return;
    x0 = std::max(x0, rect.left());
    x1 = std::min(x1, rect.right() + 1);
    if (x0 >= x1 || !value) return;
    // A run that continues the last one (a line stepping along a row).
    if (!spans.empty()) {
        Span& last = spans.back();
        if (last.y == y && last.x1 == x0 && last.value == value) {
            last.x1 = x1;
            return;
        }
    }
    spans.push_back(Span{y, x0, x1, value});
}

void Coverage::Normalise() {
    auto before = [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; };
    bool ordered = true;
    for (size_t i = 1; i < spans.size() && ordered; ++i)
        ordered = spans[i - 1].y < spans[i].y ||
                  (spans[i - 1].y == spans[i].y && spans[i - 1].x1 <= spans[i].x0);
    if (ordered) return;
    // Runs of a few rows (a line of text, glyph after glyph) are sorted by
    // counting their rows; a row's runs then by x.
    int top = spans.front().y, bottom = top;
    for (const Span& s : spans) {
        top = std::min(top, s.y);
        bottom = std::max(bottom, s.y);
    }
    // A small shape (a face of a solid, a short stroke) is sorted in place.
    constexpr size_t kSmall = 64;
    if (spans.size() > kSmall && int64_t(bottom) - top < 4 * int64_t(spans.size())) {
        // Scratch kept between calls: every stroke of a sheet is sorted here.
        static thread_local std::vector<size_t> start;
        static thread_local std::vector<Span> sorted;
        start.assign(size_t(bottom - top) + 2, 0);
        for (const Span& s : spans)
            ++start[size_t(s.y - top) + 1];
        for (size_t i = 1; i < start.size(); ++i)
            start[i] += start[i - 1];
        sorted.resize(spans.size());
        for (const Span& s : spans)
            sorted[start[size_t(s.y - top)]++] = s;
        spans.swap(sorted);
        // start[r] is now where row r + 1 begins. A row of a stroked outline
        // can hold hundreds of one-pixel runs in drawing order: each row is
        // sorted on its own.
        size_t rowBegin = 0;
        for (size_t r = 0; r + 1 < start.size(); ++r) {
            const size_t rowEnd = start[r];
            if (rowEnd - rowBegin > 1)
                std::sort(spans.begin() + ptrdiff_t(rowBegin), spans.begin() + ptrdiff_t(rowEnd),
                          before);
            rowBegin = rowEnd;
        }
    } else {
        std::sort(spans.begin(), spans.end(), before);
    }
    // One value throughout (a solid stroke or fill): the runs, sorted by
    // row and x, are joined where they touch or overlap, in place.
    if (std::all_of(spans.begin(), spans.end(),
                    [&](const Span& s) { return s.value == spans.front().value; })) {
        size_t kept = 0;
        for (size_t i = 1; i < spans.size(); ++i) {
            Span& last = spans[kept];
            if (spans[i].y == last.y && spans[i].x0 <= last.x1)
                last.x1 = std::max(last.x1, spans[i].x1);
            else
                spans[++kept] = spans[i];
        }
        spans.resize(kept + 1);
        return;
    }
    // Per row: the runs' ends as events; a pixel takes the largest value
    // that covers it.
    std::vector<Span> out;
    out.reserve(spans.size());
    std::vector<std::pair<int, int>> events; // (x, +-value), ends before starts
    for (size_t i = 0; i < spans.size();) {
        const int y = spans[i].y;
        size_t j = i;
        events.clear();
        for (; j < spans.size() && spans[j].y == y; ++j) {
            events.emplace_back(spans[j].x0, int(spans[j].value));
            events.emplace_back(spans[j].x1, -int(spans[j].value));
        }
        std::sort(events.begin(), events.end());
        int cover = 0, gap = 0, from = 0;
        uint8_t current = 0;
        for (size_t k = 0; k < events.size(); ++k) {
            const auto [x, v] = events[k];
            (std::abs(v) == kCover ? cover : gap) += v > 0 ? 1 : -1;
            if (k + 1 < events.size() && events[k + 1].first == x) continue;
            const uint8_t next = cover > 0 ? kCover : gap > 0 ? kGap : 0;
            if (next == current) continue;
            if (current && x > from) {
                if (!out.empty() && out.back().y == y && out.back().x1 == from &&
                    out.back().value == current)
                    out.back().x1 = x;
                else
                    out.push_back(Span{y, from, x, current});
            }
            current = next;
            from = x;
        }
        i = j;
    }
    spans = std::move(out);
}

uint8_t Coverage::At(int x, int y) const {
    auto it = std::lower_bound(spans.begin(), spans.end(), std::make_pair(y, x),
                               [](const Span& s, const std::pair<int, int>& p) {
                                   return s.y != p.first ? s.y < p.first : s.x1 <= p.second;
                               });
    return it != spans.end() && it->y == y && it->x0 <= x && x < it->x1 ? it->value : 0;
}

namespace {

// The pixels a path can touch: its control box grown by a pixel.
QRect CoverageBounds(const QRectF& controlBox, qreal shift) {
    QRectF b = controlBox.translated(shift, shift);
    if (b.isEmpty() && b.width() <= 0 && b.height() <= 0) return QRect();
    // Far beyond any device, and within an int after the extra pixel: a
    // damaged path may reach past the int range.
    auto bounded = [](double v) {
        return std::isnan(v) ? 0 : int(std::clamp(v, -double(1 << 30), double(1 << 30)));
    };
    return QRect(QPoint(bounded(std::floor(b.left())) - 1, bounded(std::floor(b.top())) - 1),
                 QPoint(bounded(std::ceil(b.right())) + 1, bounded(std::ceil(b.bottom())) + 1));
}

// ---- the scan-line fill ----

using Contour = std::vector<QPointF>;

} // namespace

QRectF Polylines::Bounds() const {
    if (pts.empty()) return QRectF();
    double l = pts.front().x(), r = l, t = pts.front().y(), b = t;
    for (const QPointF& p : pts) {
        l = std::min(l, p.x());
        r = std::max(r, p.x());
        t = std::min(t, p.y());
        b = std::max(b, p.y());
    }
    return QRectF(QPointF(l, t), QPointF(r, b));
}

// Halved until flat within `flatness` (the painter's rasteriser works to a
// quarter pixel, the path's subpath polygons to half a pixel), at most nine
// times, so that our fills and strokes walk the polygons Qt would.
void FlattenCubic(std::vector<QPointF>& out, QPointF p1, QPointF p2, QPointF p3, QPointF p4,
                  double flatness) {
    struct Bezier {
        QPointF a, b, c, d;
    };
    Bezier stack[10];
    int levels[10];
    stack[0] = {p1, p2, p3, p4};
    levels[0] = 9;
    int top = 0;
    while (top >= 0) {
        Bezier& z = stack[top];
        const double y4y1 = z.d.y() - z.a.y(), x4x1 = z.d.x() - z.a.x();
        double l = std::fabs(x4x1) + std::fabs(y4y1);
        double dist;
        if (l > 1.) {
            dist = std::fabs(x4x1 * (z.a.y() - z.b.y()) - y4y1 * (z.a.x() - z.b.x())) +
                   std::fabs(x4x1 * (z.a.y() - z.c.y()) - y4y1 * (z.a.x() - z.c.x()));
        } else {
            dist = std::fabs(z.a.x() - z.b.x()) + std::fabs(z.a.y() - z.b.y()) +
                   std::fabs(z.a.x() - z.c.x()) + std::fabs(z.a.y() - z.c.y());
            l = 1.;
        }
        if (dist < flatness * l || levels[top] == 0) {
            out.push_back(z.d);
            --top;
            continue;
        }
        auto mid = [](QPointF u, QPointF v) { return (u + v) * .5; };
        const QPointF m12 = mid(z.a, z.b), m23 = mid(z.b, z.c), m34 = mid(z.c, z.d);
        const QPointF m123 = mid(m12, m23), m234 = mid(m23, m34), m = mid(m123, m234);
        const Bezier first{z.a, m12, m123, m}, second{m, m234, m34, z.d};
        stack[top] = second;
        stack[top + 1] = first;
        levels[top + 1] = --levels[top];
        ++top;
    }
}

Polylines FlattenPath(const QPainterPath& path, double flatness) {
    Polylines out;
    const int count = path.elementCount();
    out.pts.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p(e.x, e.y);
        if (e.type == QPainterPath::MoveToElement || out.pts.empty()) {
            out.EndFigure();
            out.pts.push_back(p);
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < count) {
            const QPainterPath::Element c2 = path.elementAt(i + 1), c3 = path.elementAt(i + 2);
            FlattenCubic(out.pts, out.pts.back(), p, QPointF(c2.x, c2.y), QPointF(c3.x, c3.y),
                         flatness);
            i += 2;
        } else {
            out.pts.push_back(p);
        }
    }
    out.EndFigure();
    return out;
}

namespace {

// Cuts a closed contour to the part inside box (one side after another).
// Inside the box every point keeps its winding number.
Contour ClipContour(const Contour& in, const QRectF& box) {
    Contour cur = in;
    for (int side = 0; side < 4 && !cur.empty(); ++side) {
        auto inside = [&](QPointF p) {
            switch (side) {
            case 0:
                return p.x() >= box.left();
            case 1:
                return p.x() <= box.right();
            case 2:
                return p.y() >= box.top();
            default:
                return p.y() <= box.bottom();
            }
        };
        auto cross = [&](QPointF a, QPointF b) {
            const bool vertical = side < 2;
            const double edge = side == 0   ? box.left()
                                : side == 1 ? box.right()
                                : side == 2 ? box.top()
                                            : box.bottom();
            const double t =
                vertical ? (edge - a.x()) / (b.x() - a.x()) : (edge - a.y()) / (b.y() - a.y());
            return vertical ? QPointF(edge, a.y() + t * (b.y() - a.y()))
                            : QPointF(a.x() + t * (b.x() - a.x()), edge);
        };
        Contour next;
        for (size_t i = 0; i < cur.size(); ++i) {
            const QPointF a = cur[i], b = cur[(i + 1) % cur.size()];
            const bool ina = inside(a), inb = inside(b);
            if (ina) next.push_back(a);
            if (ina != inb) next.push_back(cross(a, b));
        }
        cur = std::move(next);
    }
    return cur;
}

// One edge in the painter's fixed point: x in 16.16 at the centre of row
// `top`, stepped by dx a row; rows top .. bottom.
struct Edge {
    int top, bottom;
    int64_t x, dx;
    int winding;
};

// Whole 26.6 units, rounded half up like the painter's outline.
int64_t To26Dot6(double v) {
    // floor without a call (the vertices here lie far within its range).
    const double t = v * 64 + 0.5;
    if (!(std::fabs(t) < 0x1p62)) return int64_t(std::floor(t));
    const int64_t i = int64_t(t);
    return double(i) > t ? i - 1 : i;
}

void AddEdge(std::vector<Edge>& edges, QPointF pa, QPointF pb, const QRect& rows) {
    int64_t ay = To26Dot6(pa.y()), by = To26Dot6(pb.y());
    // Most edges of a flattened outline cross no row centre: they are
    // dropped before their x is worked out.
    const int64_t low = std::min(ay, by), high = std::max(ay, by);
    const int64_t top = std::max<int64_t>(rows.top(), (low + 32) >> 6);
    const int64_t bottom = std::min<int64_t>(rows.bottom(), (high - 32) >> 6);
    if (top > bottom) return;
    int64_t ax = To26Dot6(pa.x()), bx = To26Dot6(pb.x());
    int winding = 1;
    if (ay > by) {
        std::swap(ax, bx);
        std::swap(ay, by);
        winding = -1;
    }
    // Rows whose centre lies in (ay, by].
    const int64_t start = 32768 + ax * 1024;
    if (bx == ax) {
        edges.push_back(Edge{int(top), int(bottom), start, 0, winding});
        return;
    }
    const double slope = double(bx - ax) / double(by - ay);
    const int64_t slopeFP = int64_t(slope * 65536);
    const int64_t offset = top * 65536 + 32768 - ay * 1024;
    const int64_t x = start + int64_t((__int128(slopeFP) * offset) >> 16);
    edges.push_back(Edge{int(top), int(bottom), x, slopeFP, winding});
}

} // namespace

Coverage PainterCoverage(const QPainterPath& path, Qt::FillRule rule, const QRect& limit,
                         qreal shift) {
    const QRect bounds = CoverageBounds(path.controlPointRect(), shift);
    if (bounds.isNull()) return Coverage();
    Coverage c = MakeCoverage(bounds, limit);
    if (c.Empty()) return c;
    QImage work(c.rect.size(), QImage::Format_Alpha8);
    work.fill(0);
    {
        QPainter p(&work);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        QPainterPath q = path;
        q.setFillRule(rule);
        p.translate(shift - c.rect.left(), shift - c.rect.top());
        p.drawPath(q);
    }
    for (int y = 0; y < c.rect.height(); ++y) {
        const uint8_t* s = work.constScanLine(y);
        for (int x = 0; x < c.rect.width();) {
            if (s[x] < 128) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < c.rect.width() && s[x] >= 128)
                ++x;
            c.Add(c.rect.top() + y, c.rect.left() + from, c.rect.left() + x, kCover);
        }
    }
    return c;
}

namespace {

// Scratch of the scan-line fill, kept between calls: a page of faces or
// glyphs fills thousands of small shapes.
struct ScanScratch {
    std::vector<Edge> edges, sorted;
    std::vector<Edge> active, merged;
    std::vector<uint32_t> rowStart;
    std::vector<int> windings;
    Contour clipped;
};

// A pixel is inside when its centre is: rows whose centre lies below an
// edge's top and not below its bottom, and in each row the pixels whose
// centre lies right of one crossing and not right of the next (the
// painter's rule, which the platform tests hold this fill to). Only the
// rows and columns of the limit are walked, whatever the path's size.
// Calls out(y, x0, x1) for the covered runs of each row inside rect (the
// shape's pixels cut to the limit), row after row, left to right.
template <class Emit>
void ScanRows(const Polylines& figures, const QRectF& controlBox, Qt::FillRule rule,
              const QRect& rect, qreal shift, Emit out) {
    // Vertices far outside the limit (damaged data) are cut away first so
    // that the fixed-point steps stay in range; nearby ones are left alone,
    // so the edges crossing the limit keep the painter's exact slopes.
    constexpr double kFar = double(1 << 22);
    const QRectF near = QRectF(rect).adjusted(-kFar, -kFar, kFar, kFar);
    const bool cut = !near.contains(controlBox.translated(shift, shift));
    const QRectF box = QRectF(rect).adjusted(-4, -4, 4, 4);
    const QPointF offset(shift, shift);

    static thread_local ScanScratch scratch;
    std::vector<Edge>& edges = scratch.edges;
    edges.clear();
    for (size_t f = 0; f < figures.ends.size(); ++f) {
        const QPointF* first = figures.pts.data() + figures.FigureStart(f);
        size_t n = figures.ends[f] - figures.FigureStart(f);
        if (cut) {
            Contour moved(first, first + n);
            for (QPointF& p : moved)
                p += offset;
            scratch.clipped = ClipContour(moved, box);
            for (size_t i = 0; i < scratch.clipped.size(); ++i)
                AddEdge(edges, scratch.clipped[i],
                        scratch.clipped[(i + 1) % scratch.clipped.size()], rect);
            continue;
        }
        for (size_t i = 0; i < n; ++i)
            AddEdge(edges, first[i] + offset, first[i + 1 < n ? i + 1 : 0] + offset, rect);
    }
    if (edges.empty()) return;
    // Edges by their first row: counted into rows when the rows are few
    // beside the edges (always, for shapes on a page), sorted otherwise.
    int topRow = edges.front().top, bottomRow = topRow;
    for (const Edge& e : edges) {
        topRow = std::min(topRow, e.top);
        bottomRow = std::max(bottomRow, e.top);
    }
    const int64_t rowCount = int64_t(bottomRow) - topRow + 1;
    if (rowCount <= 4 * int64_t(edges.size()) + 256) {
        std::vector<uint32_t>& start = scratch.rowStart;
        start.assign(size_t(rowCount) + 1, 0);
        for (const Edge& e : edges)
            ++start[size_t(e.top - topRow) + 1];
        for (size_t i = 1; i < start.size(); ++i)
            start[i] += start[i - 1];
        scratch.sorted.resize(edges.size());
        for (const Edge& e : edges)
            scratch.sorted[start[size_t(e.top - topRow)]++] = e;
        edges.swap(scratch.sorted);
    } else {
        std::stable_sort(edges.begin(), edges.end(),
                         [](const Edge& a, const Edge& b) { return a.top < b.top; });
    }

    const int64_t left = rect.left(), right = int64_t(rect.right()) + 1;
    // The active edges are kept by value, side by side, for the row walks,
    // sorted by their crossing.
    std::vector<Edge>& active = scratch.active;
    std::vector<Edge>& merged = scratch.merged;
    active.clear();
    size_t next = 0;
    int y = edges.front().top;
    auto byCrossing = [](const Edge& a, const Edge& b) { return (a.x >> 16) < (b.x >> 16); };
    const bool nonZero = rule == Qt::WindingFill;
    // A row crossed by far more edges than it has pixels (a long outline
    // squeezed into a few pixels) is not walked in order: each edge adds its
    // winding at the pixel where it crosses, and a sum along the row gives
    // every pixel its winding, which is what the walk finds. Its edges are
    // then left unsorted until a row needs the walk again.
    const int64_t width = right - left;
    const size_t crowded = size_t(4 * width + 64);
    std::vector<int>& windings = scratch.windings;
    bool sorted = true;
    while (next < edges.size() || !active.empty()) {
        if (active.empty() && edges[next].top > y) y = edges[next].top;
        // The edges that start here are sorted apart and merged in.
        if (next < edges.size() && edges[next].top == y) {
            const size_t first = next;
            while (next < edges.size() && edges[next].top == y)
                ++next;
            const auto from = edges.begin() + ptrdiff_t(first),
                       to = edges.begin() + ptrdiff_t(next);
            if (!sorted) {
                active.insert(active.end(), from, to);
            } else {
                std::sort(from, to, byCrossing);
                if (active.empty()) {
                    active.assign(from, to);
                } else {
                    merged.resize(active.size() + (next - first));
                    std::merge(active.begin(), active.end(), from, to, merged.begin(), byCrossing);
                    active.swap(merged);
                }
            }
        }
        if (active.size() > crowded) {
            windings.assign(size_t(width) + 1, 0);
            size_t kept = 0;
            for (size_t i = 0; i < active.size(); ++i) {
                const int64_t at = std::clamp<int64_t>((active[i].x >> 16) - left, 0, width);
                windings[size_t(at)] += active[i].winding;
                if (active[i].bottom <= y) continue;
                Edge e = active[i];
                e.x += e.dx;
                active[kept++] = e;
            }
            active.resize(kept);
            sorted = false;
            int winding = 0;
            int64_t runStart = -1;
            for (int64_t p = 0; p <= width; ++p) {
                bool inside = false;
                if (p < width) {
                    winding += windings[size_t(p)];
                    inside = nonZero ? winding != 0 : (winding & 1) != 0;
                }
                if (inside && runStart < 0) runStart = p;
                if (!inside && runStart >= 0) {
                    out(y, int(left + runStart), int(left + p));
                    runStart = -1;
                }
            }
            ++y;
            continue;
        }
        if (!sorted) {
            std::stable_sort(active.begin(), active.end(), byCrossing);
            sorted = true;
        }
        // One walk per row: the runs between crossings go out, then the
        // edges that end here leave and the others step and are put back in
        // order (from row to row they move little, so an insertion is quick).
        // A run needs the next edge's crossing before that edge steps, and
        // the insertion only moves edges already walked.
        // Edges that cross many others between two rows (a long outline
        // squeezed into a few rows) would make the insertion quadratic: past
        // a budget of moves the rest are only appended and the row's edges
        // sorted once, stably, which orders them as the insertion would.
        int winding = 0;
        size_t kept = 0;
        const size_t count = active.size();
        size_t moveBudget = 8 * count + 64;
        bool inserting = true;
        for (size_t i = 0; i < count; ++i) {
            winding += active[i].winding;
            if (i + 1 < count && (nonZero ? winding != 0 : (winding & 1) != 0)) {
                const int64_t from = std::max(active[i].x >> 16, left);
                const int64_t to = std::min(active[i + 1].x >> 16, right);
                if (from < to) out(y, int(from), int(to));
            }
            if (active[i].bottom <= y) continue;
            Edge e = active[i];
            e.x += e.dx;
            size_t k = kept;
            if (inserting) {
                for (; k > 0 && byCrossing(e, active[k - 1]); --k)
                    active[k] = active[k - 1];
                const size_t moved = kept - k;
                inserting = moved < moveBudget;
                moveBudget -= std::min(moved, moveBudget);
            }
            active[k] = e;
            ++kept;
        }
        active.resize(kept);
        if (!inserting) std::stable_sort(active.begin(), active.end(), byCrossing);
        ++y;
    }
}

Coverage ScanFigures(const Polylines& figures, const QRectF& controlBox, Qt::FillRule rule,
                     const QRect& limit, qreal shift) {
    // A shape without width or height has no pixel centre inside it, however
    // many rows it runs along (a damaged frame's flat ellipse: millions).
    if (!(controlBox.width() > 0 && controlBox.height() > 0)) return Coverage();
    const QRect bounds = CoverageBounds(controlBox, shift);
    if (bounds.isNull()) return Coverage();
    Coverage c = MakeCoverage(bounds, limit);
    if (c.Empty()) return c;
    ScanRows(figures, controlBox, rule, c.rect, shift,
             [&c](int y, int x0, int x1) { c.Add(y, x0, x1, kCover); });
    return c;
}

} // namespace

Coverage ScanlineCoverage(const QPainterPath& path, Qt::FillRule rule, const QRect& limit,
                          qreal shift) {
    return ScanFigures(FlattenPath(path, kFillFlatness), path.controlPointRect(), rule, limit,
                       shift);
}

Coverage ScanlineCoverage(const Polylines& figures, Qt::FillRule rule, const QRect& limit,
                          qreal shift) {
    return ScanFigures(figures, figures.Bounds(), rule, limit, shift);
}

Coverage FillCoverage(const QPainterPath& path, Qt::FillRule rule, const QRect& limit) {
    return ScanlineCoverage(path, rule, limit, 0.0);
}

Coverage FillCoverageInclusive(const QPainterPath& path, Qt::FillRule rule, const QRect& limit) {
    return ScanlineCoverage(path, rule, limit, 0.5);
}

namespace {

using Runs = std::vector<std::pair<int, int>>; // [x0, x1) of one row

Runs Intersect(const Runs& a, const Runs& b) {
    Runs out;
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const int from = std::max(a[i].first, b[j].first);
        const int to = std::min(a[i].second, b[j].second);
        if (from < to) out.emplace_back(from, to);
        (a[i].second < b[j].second ? i : j)++;
    }
    return out;
}

Runs Subtract(const Runs& a, const Runs& b) {
    Runs out;
    size_t j = 0;
    for (auto [from, to] : a) {
        while (j < b.size() && b[j].second <= from)
            ++j;
        for (size_t k = j; k < b.size() && b[k].first < to; ++k) {
            if (b[k].first > from) out.emplace_back(from, b[k].first);
            from = std::max(from, b[k].second);
        }
        if (from < to) out.emplace_back(from, to);
    }
    return out;
}

} // namespace

Coverage CoverageRim(const Coverage& c) {
    Coverage rim;
    rim.rect = c.rect;
    // The covered runs of every row that has any.
    std::vector<int> rowY;
    std::vector<Runs> rows;
    for (const Span& s : c.spans) {
        if (s.value != kCover) continue;
        if (rowY.empty() || rowY.back() != s.y) {
            rowY.push_back(s.y);
            rows.emplace_back();
        }
        rows.back().emplace_back(s.x0, s.x1);
    }
    const Runs none;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int y = rowY[i];
        const Runs& above = i > 0 && rowY[i - 1] == y - 1 ? rows[i - 1] : none;
        const Runs& below = i + 1 < rows.size() && rowY[i + 1] == y + 1 ? rows[i + 1] : none;
        // Inside: both horizontal neighbours in the same run, and covered above and below.
        Runs shrunk;
        for (auto [from, to] : rows[i])
            if (to - from > 2) shrunk.emplace_back(from + 1, to - 1);
        const Runs inner = Intersect(Intersect(shrunk, above), below);
        for (auto [from, to] : Subtract(rows[i], inner))
            rim.Add(y, from, to, kCover);
    }
    return rim;
}

void LineStyle::Step() {
    if (runs.empty()) return;
    if (--left <= 0) {
        index = (index + 1) % int(runs.size());
        left = runs[size_t(index)];
    }
}

void LineStyle::Skip(int64_t n) {
    if (runs.empty() || n <= 0) return;
    if (left <= 0) left = runs[size_t(index)];
    // Whole periods bring the style back where it was.
    int64_t period = 0;
    for (int r : runs)
        period += r;
    for (n %= period; n > 0; --n)
        Step();
}

namespace {

int64_t FloorDiv(__int128 a, int64_t b) {
    __int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return int64_t(q);
}

} // namespace

namespace {

// GDI's stepping of one line, giving put(y, x0, x1, value) the runs of its
// pixels inside rect (none when `empty`).
template <class Put>
void WalkLine(const QRect& r, bool empty, QPoint a, QPoint b, LineStyle& style, Put put) {
    const int64_t spanX = std::abs(int64_t(b.x()) - a.x()),
                  spanY = std::abs(int64_t(b.y()) - a.y());
    // Bresenham along the major axis; the last pixel belongs to the next
    // segment. A tie steps the minor axis when it runs forwards.
    const bool xMajor = spanX >= spanY;
    const int64_t major = xMajor ? spanX : spanY, minor = xMajor ? spanY : spanX;
    const int sMajor = (xMajor ? b.x() > a.x() : b.y() > a.y()) ? 1 : -1;
    const int sMinor = (xMajor ? b.y() > a.y() : b.x() > a.x()) ? 1 : -1;
    const int64_t m0 = xMajor ? a.x() : a.y(), n0 = xMajor ? a.y() : a.x();
    if (!style.runs.empty() && style.left <= 0) style.left = style.runs[size_t(style.index)];
    if (major == 0) return;
    if (major == 1 && style.runs.empty()) {
        // One step (the outlines of text are made of them): the first pixel.
        if (!empty && r.contains(a)) put(a.y(), a.x(), a.x() + 1, kCover);
        return;
    }
    // Minor steps taken before pixel i: the error term before step i - 1
    // without steps is e = 2 minor - major + 2 minor (i - 1); each step
    // takes 2 major off, and a step is taken while the term is above 0 (or
    // at 0, forwards).
    auto steps = [&](int64_t i) -> int64_t {
        const __int128 e = __int128(2 * minor) * (i - 1) + 2 * minor - major;
        const int64_t k = sMinor > 0 ? FloorDiv(e, 2 * major) + 1 : -FloorDiv(-e, 2 * major);
        return std::max<int64_t>(0, k);
    };
    // Only the pixels inside the coverage are walked: the part of i where
    // the major coordinate is inside, narrowed (the minor coordinate moves
    // one way) to where the minor one is too.
    int64_t lo = 0, hi = -1;
    // A line lying wholly inside (the common case: outlines cut into short
    // pieces) is walked whole without searching for its ends.
    const bool inside = !empty && a.x() >= r.left() && a.x() <= r.right() && a.y() >= r.top() &&
                        a.y() <= r.bottom() && b.x() >= r.left() && b.x() <= r.right() &&
                        b.y() >= r.top() && b.y() <= r.bottom();
    if (inside) {
        hi = major - 1;
    } else if (!empty) {
        const int64_t mlo = xMajor ? r.left() : r.top();
        const int64_t mhi = xMajor ? r.right() : r.bottom();
        const int64_t nlo = xMajor ? r.top() : r.left();
        const int64_t nhi = xMajor ? r.bottom() : r.right();
        lo = std::max<int64_t>(0, sMajor > 0 ? mlo - m0 : m0 - mhi);
        hi = std::min<int64_t>(major - 1, sMajor > 0 ? mhi - m0 : m0 - mlo);
        const int64_t kFirst = sMinor > 0 ? nlo - n0 : n0 - nhi;
        const int64_t kLast = sMinor > 0 ? nhi - n0 : n0 - nlo;
        if (lo <= hi) {
            // First i with steps(i) >= kFirst, last i with steps(i) <= kLast.
            int64_t l = lo, h = hi + 1;
            while (l < h) {
                const int64_t mid = l + (h - l) / 2;
                if (steps(mid) >= kFirst)
                    h = mid;
                else
                    l = mid + 1;
            }
            lo = l;
            l = lo, h = hi + 1;
            while (l < h) {
                const int64_t mid = l + (h - l) / 2;
                if (steps(mid) > kLast)
                    h = mid;
                else
                    l = mid + 1;
            }
            hi = l - 1;
        }
    }
    if (lo > hi) {
        style.Skip(major);
        return;
    }
    style.Skip(lo);
    // From the first pixel no step has been taken (steps(0) is 0).
    const int64_t k0 = lo == 0 ? 0 : steps(lo);
    int64_t k = k0;
    int64_t err =
        lo == 0 ? 2 * minor - major
                : int64_t(__int128(2 * minor) * lo + 2 * minor - major - __int128(2 * major) * k0);
    if (style.runs.empty() && xMajor) {
        // A solid line along x: the pixels of one row go in as one run.
        for (int64_t i = lo; i <= hi;) {
            const int64_t n = n0 + sMinor * k, first = m0 + sMajor * i;
            bool step;
            do {
                step = err > 0 || (err == 0 && sMinor > 0);
                if (step) {
                    ++k;
                    err -= 2 * major;
                }
                err += 2 * minor;
                ++i;
            } while (!step && i <= hi);
            const int64_t last = m0 + sMajor * (i - 1);
            put(int(n), int(std::min(first, last)), int(std::max(first, last)) + 1, kCover);
        }
        return;
    }
    if (style.runs.empty()) {
        // A solid line along y: one pixel a row, every one inside.
        for (int64_t i = lo; i <= hi; ++i) {
            const int x = int(n0 + sMinor * k);
            put(int(m0 + sMajor * i), x, x + 1, kCover);
            if (err > 0 || (err == 0 && sMinor > 0)) {
                ++k;
                err -= 2 * major;
            }
            err += 2 * minor;
        }
        return;
    }
    for (int64_t i = lo; i <= hi; ++i) {
        const int64_t m = m0 + sMajor * i, n = n0 + sMinor * k;
        const int x = int(xMajor ? m : n), y = int(xMajor ? n : m);
        put(y, x, x + 1, style.On() ? kCover : kGap);
        style.Step();
        if (err > 0 || (err == 0 && sMinor > 0)) {
            ++k;
            err -= 2 * major;
        }
        err += 2 * minor;
    }
    style.Skip(major - 1 - hi);
}

// std::lround without a call: half away from zero, exact (v - trunc(v) is).
int RoundHalfAway(double v) {
    if (!(std::fabs(v) < 0x1p62)) return int(std::lround(v));
    const int64_t t = int64_t(v);
    const double f = v - double(t);
    return int(f >= 0.5 ? t + 1 : f <= -0.5 ? t - 1 : t);
}

// The lines of every figure of two points or more, in pixels, and with
// lastPixel the end of each figure.
template <class Put>
void WalkFigures(const QRect& r, bool empty, const Polylines& figures, LineStyle& style,
                 bool lastPixel, Put put) {
    for (size_t f = 0; f < figures.ends.size(); ++f) {
        const size_t first = figures.FigureStart(f), end = figures.ends[f];
        if (end - first < 2) continue;
        QPoint prev;
        for (size_t i = first; i < end; ++i) {
            const QPointF& pf = figures.pts[i];
            const QPoint p(RoundHalfAway(pf.x()), RoundHalfAway(pf.y()));
            if (i != first && p != prev) WalkLine(r, empty, prev, p, style, put);
            prev = p;
        }
        if (lastPixel && style.On() && !empty && r.contains(prev))
            put(prev.y(), prev.x(), prev.x() + 1, kCover);
    }
}

} // namespace

namespace {
void PaintRun(const PixelTarget& t, int y, int x0, int x1) {
    QRgb* row = reinterpret_cast<QRgb*>(t.bits + y * t.stride);
    for (int x = x0; x < x1; ++x)
        row[x] = t.color;
}
} // namespace

void FillInto(const PixelTarget& t, const Polylines& figures, Qt::FillRule rule, qreal shift) {
    const QRectF controlBox = figures.Bounds();
    const QRect bounds = CoverageBounds(controlBox, shift);
    if (bounds.isNull()) return;
    const QRect rect = bounds.intersected(t.clip);
    if (rect.isEmpty()) return;
    ScanRows(figures, controlBox, rule, rect, shift,
             [&t](int y, int x0, int x1) { PaintRun(t, y, x0, x1); });
}

void SolidLinesInto(const PixelTarget& t, const Polylines& figures, bool lastPixel) {
    LineStyle solid;
    WalkFigures(t.clip, t.clip.isEmpty(), figures, solid, lastPixel,
                [&t](int y, int x0, int x1, uint8_t) { PaintRun(t, y, x0, x1); });
}

namespace {

// The capsule of radius 1 around the segment a-b (whole points, a != b), row
// by row: its rows y with top < y <= bottom, and in each the pixels x with
// left < x <= right.
template <class Put> void Capsule(QPoint a, QPoint b, const QRect& clip, Put put) {
    const int top = std::max(std::min(a.y(), b.y()) - 1 + 1, clip.top());
    const int bottom = std::min(std::max(a.y(), b.y()) + 1, clip.bottom());
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy, len = std::sqrt(len2);
    for (int y = top; y <= bottom; ++y) {
        double left = HUGE_VAL, right = -HUGE_VAL;
        // The end discs.
        for (const QPoint& c : {a, b}) {
            const double h = double(y - c.y());
            if (std::fabs(h) > 1) continue;
            const double s = std::sqrt(1 - h * h);
            left = std::min(left, c.x() - s);
            right = std::max(right, c.x() + s);
        }
        // The band: within 1 of the line and between the ends' normals.
        // Along x the distance to the line changes by dy / len a unit, the
        // position along the segment by dx / len2.
        double lo = -HUGE_VAL, hi = HUGE_VAL;
        const double ry = y - a.y();
        if (dy != 0) {
            // |(x - ax) dy - ry dx| <= len
            const double x0 = (ry * dx - len) / dy + a.x(), x1 = (ry * dx + len) / dy + a.x();
            lo = std::min(x0, x1);
            hi = std::max(x0, x1);
        } else if (std::fabs(ry) > 1) {
            lo = HUGE_VAL;
        }
        if (dx != 0) {
            // 0 <= (x - ax) dx + ry dy <= len2
            const double t0 = (-ry * dy) / dx + a.x(), t1 = (len2 - ry * dy) / dx + a.x();
            lo = std::max(lo, std::min(t0, t1));
            hi = std::min(hi, std::max(t0, t1));
        } else if (ry * dy < 0 || ry * dy > len2) {
            lo = HUGE_VAL;
        }
        if (lo <= hi) {
            left = std::min(left, lo);
            right = std::max(right, hi);
        }
        if (!(left <= right)) continue;
        const int x0 = std::max(int(std::floor(left)) + 1, clip.left());
        const int x1 = std::min(int(std::floor(right)) + 1, clip.right() + 1);
        if (x0 < x1) put(y, x0, x1);
    }
}

template <class Put> void RoundPen2(const Polylines& figures, const QRect& clip, Put put) {
    if (clip.isEmpty()) return;
    for (size_t f = 0; f < figures.ends.size(); ++f) {
        const size_t first = figures.FigureStart(f), end = figures.ends[f];
        for (size_t i = first + 1; i < end; ++i) {
            const QPoint a = figures.pts[i - 1].toPoint(), b = figures.pts[i].toPoint();
            if (a == b) continue;
            // Nothing of it reaches the clip.
            if (std::max(a.y(), b.y()) + 1 < clip.top() || std::min(a.y(), b.y()) > clip.bottom() ||
                std::max(a.x(), b.x()) + 1 < clip.left() ||
                std::min(a.x(), b.x()) - 1 > clip.right())
                continue;
            Capsule(a, b, clip, put);
        }
    }
}

} // namespace

void RoundPen2Into(const PixelTarget& t, const Polylines& figures) {
    RoundPen2(figures, t.clip, [&t](int y, int x0, int x1) { PaintRun(t, y, x0, x1); });
}

Coverage RoundPen2Coverage(const Polylines& figures, const QRect& limit) {
    // The pen reaches a pixel beyond the points.
    Coverage c = MakeCoverage(CoverageBounds(figures.Bounds().adjusted(-1, -1, 1, 1), 0), limit);
    if (c.Empty()) return c;
    RoundPen2(figures, c.rect, [&c](int y, int x0, int x1) { c.Add(y, x0, x1, kCover); });
    c.Normalise();
    return c;
}

void CosmeticLine(Coverage& c, QPoint a, QPoint b, LineStyle& style) {
    WalkLine(c.rect, c.Empty(), a, b, style,
             [&c](int y, int x0, int x1, uint8_t v) { c.Add(y, x0, x1, v); });
}

void CosmeticPolylines(Coverage& c, const Polylines& figures, LineStyle& style, bool lastPixel) {
    WalkFigures(c.rect, c.Empty(), figures, style, lastPixel,
                [&c](int y, int x0, int x1, uint8_t v) { c.Add(y, x0, x1, v); });
    c.Normalise();
}

void CosmeticPath(Coverage& c, const QPainterPath& path, LineStyle& style, bool lastPixel) {
    Polylines figures;
    for (const QPolygonF& poly : path.toSubpathPolygons()) {
        figures.pts.insert(figures.pts.end(), poly.begin(), poly.end());
        figures.EndFigure();
    }
    CosmeticPolylines(c, figures, style, lastPixel);
}

QRegion RegionFromCoverage(const Coverage& c) {
    QRegion r;
    if (c.Empty()) return r;
    // Rows with the same runs are merged into one band, as regions keep them.
    QList<QRect> rects;
    std::vector<std::pair<int, int>> prev, cur;
    int prevY = 0;
    qsizetype bandStart = 0;
    auto flush = [&](int y) {
        if (!cur.empty() && cur == prev && prevY == y - 1) {
            for (qsizetype i = bandStart; i < rects.size(); ++i)
                rects[i].setBottom(y);
        } else {
            bandStart = rects.size();
            for (auto& [x0, x1] : cur)
                rects.append(QRect(x0, y, x1 - x0, 1));
        }
        prev.swap(cur);
        cur.clear();
        prevY = y;
    };
    for (size_t i = 0; i < c.spans.size();) {
        const int y = c.spans[i].y;
        for (; i < c.spans.size() && c.spans[i].y == y; ++i) {
            const Span& s = c.spans[i];
            if (s.value != kCover) continue;
            if (!cur.empty() && cur.back().second == s.x0)
                cur.back().second = s.x1;
            else
                cur.emplace_back(s.x0, s.x1);
        }
        if (!cur.empty()) flush(y);
    }
    r.setRects(rects.constData(), int(rects.size()));
    return r;
}

namespace {
const QRect kRegionLimit(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25);
// Regions beyond a sane size are refused rather than allocated.
bool SaneRegionBox(const QRectF& b) {
    return b.width() * b.height() <= double(1 << 27);
}
} // namespace

QRegion RegionFromPath(const QPainterPath& path, Qt::FillRule rule) {
    if (!SaneRegionBox(path.controlPointRect())) return QRegion();
    return RegionFromCoverage(FillCoverage(path, rule, kRegionLimit));
}

namespace {
// The rectangle of a lone figure of whole-unit points that runs round an
// upright rectangle; what scanning it would cover, without the scan (tiled
// pictures each clip by one).
std::optional<QRect> UprightRectangle(const Polylines& figures) {
    if (figures.ends.size() != 1) return std::nullopt;
    const auto& p = figures.pts;
    if (p.size() != 4 && !(p.size() == 5 && p[4] == p[0])) return std::nullopt;
    for (int i = 0; i < 4; ++i)
        if (p[i].x() != std::round(p[i].x()) || p[i].y() != std::round(p[i].y()))
            return std::nullopt;
    const bool acrossFirst = p[0].y() == p[1].y();
    for (int i = 0; i < 4; ++i) {
        const QPointF &a = p[i], &b = p[(i + 1) % 4];
        if ((i % 2 == 0) == acrossFirst ? a.y() != b.y() : a.x() != b.x()) return std::nullopt;
    }
    // Flat figures may still run the whole coordinate range.
    const QRectF limit(kRegionLimit.left(), kRegionLimit.top(), kRegionLimit.width(),
                       kRegionLimit.height());
    return QRectF(p[0], p[2]).normalized().intersected(limit).toRect();
}
} // namespace

QRegion RegionFromFigures(const Polylines& figures, const QRectF& controlBox, Qt::FillRule rule) {
    if (!SaneRegionBox(controlBox)) return QRegion();
    if (const auto rect = UprightRectangle(figures)) return QRegion(*rect);
    return RegionFromCoverage(ScanFigures(figures, controlBox, rule, kRegionLimit, 0.0));
}

bool HatchBit(int hatch, int x, int y) {
    x &= 7;
    y &= 7;
    switch (hatch) {
    case HS_HORIZONTAL:
        return y == 7;
    case HS_VERTICAL:
        return x == 7;
    case HS_FDIAGONAL:
        return x == y;
    case HS_BDIAGONAL:
        return x == 7 - y;
    case HS_CROSS:
        return x == 7 || y == 7;
    case HS_DIAGCROSS:
        return x == y || x == 7 - y;
    default:
        return false;
    }
}

} // namespace gdi
