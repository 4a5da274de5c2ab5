#include "platform/gdi/GdiRaster.h"

#include <QtGui/QPainter>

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

Coverage Rasterise(const QPainterPath& path, Qt::FillRule rule, const QRect& limit, qreal shift) {
    QRectF b = path.controlPointRect().translated(shift, shift);
    if (b.isEmpty() && b.width() <= 0 && b.height() <= 0) return Coverage();
    QRect bounds(QPoint(int(std::floor(b.left())) - 1, int(std::floor(b.top())) - 1),
                 QPoint(int(std::ceil(b.right())) + 1, int(std::ceil(b.bottom())) + 1));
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

void CosmeticLine(Coverage& c, QPoint a, QPoint b, LineStyle& style) {
    // Bresenham along the major axis; the last pixel belongs to the next segment.
    int dx = std::abs(b.x() - a.x()), dy = std::abs(b.y() - a.y());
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
