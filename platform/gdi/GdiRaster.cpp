#include "platform/gdi/GdiRaster.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <cstdlib>

namespace gdi {

Coverage MakeCoverage(const QRect& bounds, const QRect& limit) {
    Coverage c;
    c.rect = bounds.intersected(limit);
    if (c.rect.isEmpty()) {
        c.rect = QRect();
        return c;
    }
    c.mask = QImage(c.rect.size(), QImage::Format_Grayscale8);
    c.mask.fill(0);
    return c;
}

namespace {

// The pixels a path can touch: its control box grown by a pixel.
QRect CoverageBounds(const QPainterPath& path, qreal shift) {
    QRectF b = path.controlPointRect().translated(shift, shift);
    if (b.isEmpty() && b.width() <= 0 && b.height() <= 0) return QRect();
    // Far beyond any device, and within an int after the extra pixel: a
    // damaged path may reach past the int range.
    auto bounded = [](double v) {
        return std::isnan(v) ? 0 : int(std::clamp(v, -double(1 << 30), double(1 << 30)));
    };
    return QRect(QPoint(bounded(std::floor(b.left())) - 1, bounded(std::floor(b.top())) - 1),
                 QPoint(bounded(std::ceil(b.right())) + 1, bounded(std::ceil(b.bottom())) + 1));
}

// An edge along the y axis, in doubled coordinates (pixel centres and the
// half-pixel shift are whole numbers there).
// floor(v / 2) for doubled coordinates.
long long FloorHalf(long long v) {
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

struct VerticalEdge {
    long long x2;
    long long top2, bottom2; // top2 < bottom2
    int winding;
};

} // namespace

Coverage PainterCoverage(const QPainterPath& path, Qt::FillRule rule, const QRect& limit,
                         qreal shift) {
    const QRect bounds = CoverageBounds(path, shift);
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
        uint8_t* d = c.mask.scanLine(y);
        for (int x = 0; x < c.rect.width(); ++x)
            d[x] = s[x] >= 128 ? kCover : 0;
    }
    return c;
}

// Starting a painter on a work picture costs far more than filling a bar of
// a barcode, so the shapes made only of axis-parallel edges through whole
// pixels are filled here directly: a pixel is inside when its centre is,
// and a centre on an edge belongs to the shape on the right and bottom edges
// only (the painter's rule, which the platform tests hold this to).
std::optional<Coverage> ScanlineCoverage(const QPainterPath& path, Qt::FillRule rule,
                                         const QRect& limit, qreal shift) {
    const int count = path.elementCount();
    if (count == 0) return std::nullopt;
    // Shift is 0 or one half: doubled coordinates stay whole.
    const double shift2 = shift * 2;
    if (shift2 != std::floor(shift2)) return std::nullopt;
    std::vector<VerticalEdge> edges;
    edges.reserve(size_t(count));
    long long startX = 0, startY = 0, lastX = 0, lastY = 0;
    bool open = false;
    auto addEdge = [&](long long x0, long long y0, long long x1, long long y1) {
        if (x0 != x1 && y0 != y1) return false; // slanted: not for this fill
        if (x0 == x1 && y0 != y1) {
            VerticalEdge e{2 * x0 + (long long)shift2, 2 * std::min(y0, y1) + (long long)shift2,
                           2 * std::max(y0, y1) + (long long)shift2, y1 > y0 ? 1 : -1};
            edges.push_back(e);
        }
        return true;
    };
    constexpr double kLimit = double(1 << 28);
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type != QPainterPath::MoveToElement && e.type != QPainterPath::LineToElement)
            return std::nullopt;
        if (e.x != std::floor(e.x) || e.y != std::floor(e.y) || std::fabs(e.x) > kLimit ||
            std::fabs(e.y) > kLimit)
            return std::nullopt;
        const long long x = (long long)e.x, y = (long long)e.y;
        if (e.type == QPainterPath::MoveToElement) {
            if (open && !addEdge(lastX, lastY, startX, startY)) return std::nullopt;
            startX = lastX = x;
            startY = lastY = y;
            open = true;
            continue;
        }
        if (!addEdge(lastX, lastY, x, y)) return std::nullopt;
        lastX = x;
        lastY = y;
    }
    if (open && !addEdge(lastX, lastY, startX, startY)) return std::nullopt;

    const QRect bounds = CoverageBounds(path, shift);
    if (bounds.isNull()) return Coverage();
    Coverage c = MakeCoverage(bounds, limit);
    if (c.Empty() || edges.empty()) return c;

    std::vector<std::pair<long long, int>> crossings, previous;
    int previousRow = -1;
    for (int y = c.rect.top(); y <= c.rect.bottom(); ++y) {
        const long long centre2 = 2LL * y + 1;
        crossings.clear();
        for (const VerticalEdge& e : edges)
            if (e.top2 < centre2 && centre2 <= e.bottom2) crossings.emplace_back(e.x2, e.winding);
        if (crossings.size() < 2) continue;
        std::sort(crossings.begin(), crossings.end());
        uint8_t* row = c.Row(y);
        // Rows crossed by the same edges (all rows of a bar) are copies.
        if (previousRow >= 0 && crossings == previous) {
            std::memcpy(row, c.Row(previousRow), size_t(c.rect.width()));
            previousRow = y;
            continue;
        }
        previous = crossings;
        previousRow = y;
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].second;
            const bool inside = rule == Qt::WindingFill ? winding != 0 : (winding & 1) != 0;
            if (!inside) continue;
            // Pixels whose doubled centre 2x + 1 lies in (left, right].
            long long first = -FloorHalf(-crossings[i].first);      // 2x + 1 > left
            long long last = FloorHalf(crossings[i + 1].first - 1); // 2x + 1 <= right
            first = std::max<long long>(first, c.rect.left());
            last = std::min<long long>(last, c.rect.right());
            for (long long x = first; x <= last; ++x)
                row[x - c.rect.left()] = kCover;
        }
    }
    return c;
}

namespace {

Coverage Rasterise(const QPainterPath& path, Qt::FillRule rule, const QRect& limit, qreal shift) {
    if (std::optional<Coverage> fast = ScanlineCoverage(path, rule, limit, shift)) return *fast;
    return PainterCoverage(path, rule, limit, shift);
}

} // namespace

Coverage FillCoverage(const QPainterPath& path, Qt::FillRule rule, const QRect& limit) {
    return Rasterise(path, rule, limit, 0.0);
}

Coverage FillCoverageInclusive(const QPainterPath& path, Qt::FillRule rule, const QRect& limit) {
    return Rasterise(path, rule, limit, 0.5);
}

void Merge(Coverage& a, const Coverage& b) {
    if (b.Empty()) return;
    if (a.Empty()) {
        a = b;
        return;
    }
    QRect u = a.rect.united(b.rect);
    if (u != a.rect) {
        Coverage n;
        n.rect = u;
        n.mask = QImage(u.size(), QImage::Format_Grayscale8);
        n.mask.fill(0);
        for (int y = a.rect.top(); y <= a.rect.bottom(); ++y)
            std::memcpy(n.Row(y) + (a.rect.left() - u.left()), a.Row(y), size_t(a.rect.width()));
        a = std::move(n);
    }
    for (int y = b.rect.top(); y <= b.rect.bottom(); ++y) {
        const uint8_t* s = b.Row(y);
        uint8_t* d = a.Row(y) + (b.rect.left() - a.rect.left());
        for (int x = 0; x < b.rect.width(); ++x)
            if (s[x] > d[x]) d[x] = s[x];
    }
}

void LineStyle::Step() {
    if (runs.empty()) return;
    if (--left <= 0) {
        index = (index + 1) % int(runs.size());
        left = runs[size_t(index)];
    }
}

namespace {

// Longer than any device: such a line comes only from damaged data.
constexpr int64_t kLongLine = int64_t(1) << 20;

// The part of the segment a-b inside r (Liang-Barsky); false when none is.
bool ClipSegment(QPoint a, QPoint b, const QRect& r, QPointF& p, QPointF& q) {
    const double x0 = a.x(), y0 = a.y();
    const double dx = double(b.x()) - x0, dy = double(b.y()) - y0;
    double t0 = 0, t1 = 1;
    auto edge = [&](double d, double room) {
        if (d == 0) return room >= 0;
        const double t = room / d;
        if (d < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    if (!edge(-dx, x0 - r.left()) || !edge(dx, r.right() - x0) || !edge(-dy, y0 - r.top()) ||
        !edge(dy, r.bottom() - y0))
        return false;
    p = QPointF(x0 + t0 * dx, y0 + t0 * dy);
    q = QPointF(x0 + t1 * dx, y0 + t1 * dy);
    return true;
}

} // namespace

void CosmeticLine(Coverage& c, QPoint a, QPoint b, LineStyle& style) {
    const int64_t spanX = std::abs(int64_t(b.x()) - a.x()),
                  spanY = std::abs(int64_t(b.y()) - a.y());
    if (std::max(spanX, spanY) > kLongLine) {
        // Only the part near the coverage is walked: no pixel by pixel walk
        // over billions of pixels, no overflow in the error terms.
        QPointF p, q;
        if (c.Empty() || !ClipSegment(a, b, c.rect.adjusted(-2, -2, 2, 2), p, q)) return;
        const QPoint from(int(std::lround(p.x())), int(std::lround(p.y())));
        const QPoint to(int(std::lround(q.x())), int(std::lround(q.y())));
        if (from != to) CosmeticLine(c, from, to, style);
        return;
    }
    // Bresenham along the major axis; the last pixel belongs to the next segment.
    int dx = int(spanX), dy = int(spanY);
    int sx = b.x() > a.x() ? 1 : -1, sy = b.y() > a.y() ? 1 : -1;
    int x = a.x(), y = a.y();
    if (!style.runs.empty() && style.left <= 0) style.left = style.runs[size_t(style.index)];
    auto plot = [&](int px, int py) {
        if (!c.Empty() && c.rect.contains(px, py)) {
            uint8_t v = style.On() ? kCover : kGap;
            uint8_t& m = c.Row(py)[px - c.rect.left()];
            if (v > m) m = v;
        }
        style.Step();
    };
    if (dx >= dy) {
        int err = 2 * dy - dx;
        for (int i = 0; i < dx; ++i) {
            plot(x, y);
            if (err > 0 || (err == 0 && sy > 0)) {
                y += sy;
                err -= 2 * dx;
            }
            err += 2 * dy;
            x += sx;
        }
    } else {
        int err = 2 * dx - dy;
        for (int i = 0; i < dy; ++i) {
            plot(x, y);
            if (err > 0 || (err == 0 && sx > 0)) {
                x += sx;
                err -= 2 * dy;
            }
            err += 2 * dx;
            y += sy;
        }
    }
}

void CosmeticPath(Coverage& c, const QPainterPath& path, LineStyle& style, bool lastPixel) {
    const QList<QPolygonF> polys = path.toSubpathPolygons();
    for (const QPolygonF& poly : polys) {
        QPoint prev;
        bool first = true;
        for (const QPointF& pf : poly) {
            QPoint p(int(std::lround(pf.x())), int(std::lround(pf.y())));
            if (!first && p != prev) CosmeticLine(c, prev, p, style);
            prev = p;
            first = false;
        }
        if (lastPixel && !first && c.rect.contains(prev) && style.On())
            c.Row(prev.y())[prev.x() - c.rect.left()] = kCover;
    }
}

QRegion RegionFromCoverage(const Coverage& c) {
    QRegion r;
    if (c.Empty()) return r;
    // Rows with the same spans are merged into one band, as regions keep them.
    QList<QRect> rects;
    std::vector<std::pair<int, int>> prev, cur;
    qsizetype bandStart = 0;
    int w = c.rect.width();
    for (int y = c.rect.top(); y <= c.rect.bottom(); ++y) {
        const uint8_t* row = c.Row(y);
        cur.clear();
        for (int x = 0; x < w;) {
            if (row[x] != kCover) {
                ++x;
                continue;
            }
            int s = x;
            while (x < w && row[x] == kCover)
                ++x;
            cur.emplace_back(c.rect.left() + s, x - s);
        }
        if (!cur.empty() && cur == prev) {
            for (qsizetype i = bandStart; i < rects.size(); ++i)
                rects[i].setBottom(y);
        } else {
            bandStart = rects.size();
            for (auto& [x0, len] : cur)
                rects.append(QRect(x0, y, len, 1));
        }
        prev.swap(cur);
    }
    r.setRects(rects.constData(), int(rects.size()));
    return r;
}

QRegion RegionFromPath(const QPainterPath& path, Qt::FillRule rule) {
    const QRect limit(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25);
    QRectF b = path.controlPointRect();
    // Regions beyond a sane size are refused rather than allocated.
    if (b.width() * b.height() > double(1 << 27)) return QRegion();
    return RegionFromCoverage(FillCoverage(path, rule, limit));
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
