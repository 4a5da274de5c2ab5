// CDC drawing: pens, brushes, lines, shapes, regions and paths. Shapes are
// built in device pixel coordinates and painted through coverage masks on
// raster devices, or handed to QPainter on vector (printer) devices.
#include <QtGui/QGlyphRun>
#include <QtGui/QPainterPathStroker>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/MulDiv.h"
#include "platform/core/Pi.h"
#include "platform/gdi/DCInternal.h"

using namespace gdi;

namespace gdi {

bool IsMonoTarget(HDC__& d) {
    BitmapData* bm = d.device ? d.device->Raster() : nullptr;
    return bm && bm->mono;
}

QRgb TargetColor(HDC__& d, COLORREF c) {
    if (IsMonoTarget(d)) return GdiIsLight(c) ? 0xFFFFFFFFu : 0xFF000000u;
    return GdiToRgb(c);
}

PaintSpec PenSpec(HDC__& d) {
    PaintSpec s;
    const PenData* pen = d.s.pen.get();
    if (!pen || pen->BaseStyle() == PS_NULL || d.s.rop2 == R2_NOP) {
        s.none = true;
        return s;
    }
    s.color = TargetColor(d, pen->color);
    s.rop2 = d.s.rop2;
    s.paintGaps = d.s.bkMode == OPAQUE;
    s.gapColor = TargetColor(d, d.s.bkColor);
    return s;
}

PaintSpec BrushSpec(HDC__& d, const std::shared_ptr<BrushData>& b) {
    PaintSpec s;
    if (!b || b->style == BS_NULL || d.s.rop2 == R2_NOP) {
        s.none = true;
        return s;
    }
    s.rop2 = d.s.rop2;
    if (b->style == BS_SOLID) {
        s.color = TargetColor(d, b->color);
    } else {
        s.useBrush = true;
        s.brush = b;
    }
    return s;
}

PaintSpec BrushSpec(HDC__& d) {
    return BrushSpec(d, d.s.brush);
}

bool BrushPixel(const HDC__& d, const BrushData& b, int x, int y, bool forBlt, bool mono,
                QRgb& out) {
    COLORREF c;
    switch (b.style) {
    case BS_SOLID:
        c = b.color;
        break;
    case BS_HATCHED: {
        int px = x - d.s.brushOrg.x, py = y - d.s.brushOrg.y;
        if (HatchBit(b.hatch, px, py))
            c = b.color;
        else if (forBlt || d.s.bkMode == OPAQUE)
            c = d.s.bkColor;
        else
            return false;
        break;
    }
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT: {
        int w = b.pattern.width(), h = b.pattern.height();
        if (w <= 0 || h <= 0) return false;
        int px = ((x - d.s.brushOrg.x) % w + w) % w, py = ((y - d.s.brushOrg.y) % h + h) % h;
        QRgb p = reinterpret_cast<const QRgb*>(b.pattern.constScanLine(py))[px];
        if (b.monoPattern) {
            c = (p & 0xFFFFFF) ? d.s.bkColor : d.s.textColor;
        } else {
            out =
                mono ? (GdiIsLight(GdiFromRgb(p)) ? 0xFFFFFFFFu : 0xFF000000u) : (p | 0xFF000000u);
            return true;
        }
        break;
    }
    default:
        return false;
    }
    out = mono ? (GdiIsLight(c) ? 0xFFFFFFFFu : 0xFF000000u) : GdiToRgb(c);
    return true;
}

BrushRow MakeBrushRow(const HDC__& d, const BrushData& b, int y, bool forBlt, bool mono) {
    BrushRow row;
    row.y = y;
    row.originX = d.s.brushOrg.x;
    int period = 1;
    if (b.style == BS_HATCHED)
        period = 8;
    else if (b.style == BS_PATTERN || b.style == BS_DIBPATTERN || b.style == BS_DIBPATTERNPT)
        period = std::max(1, int(b.pattern.width()));
    row.colors.resize(size_t(period));
    row.painted.resize(size_t(period));
    for (int i = 0; i < period; ++i) {
        QRgb c = 0;
        const bool on = BrushPixel(d, b, row.originX + i, y, forBlt, mono, c);
        row.colors[size_t(i)] = (c & 0xFFFFFFu) | 0xFF000000u;
        row.painted[size_t(i)] = on;
        row.allPainted = row.allPainted && on;
    }
    return row;
}

void CopyBrushRow(QRgb* px, int x0, int x1, const BrushRow& row) {
    const int p = int(row.colors.size());
    const QRgb* c = row.colors.data();
    int x = x0;
    int i = row.Index(x0);
    // Up to the first whole period, then whole periods, then the rest.
    const int head = std::min(x1 - x, p - i);
    std::copy(c + i, c + i + head, px + x);
    x += head;
    for (; x + p <= x1; x += p)
        std::copy(c, c + p, px + x);
    std::copy(c, c + (x1 - x), px + x);
}

namespace {

// Calls f(y, x0, x1, value) for the parts of the coverage's runs inside the
// region. The region's rectangles come in bands (rows of equal top and
// bottom, left to right) and the runs by row, so both are walked once.
template <class F> void ForEachRunIn(const QRegion& vis, const Coverage& c, F f) {
    const QRect* rects = vis.begin();
    const QRect* end = vis.end();
    const QRect* band = rects;
    for (const Span& s : c.spans) {
        while (band != end && band->bottom() < s.y) {
            const int top = band->top();
            while (band != end && band->top() == top)
                ++band;
        }
        if (band == end) return;
        if (band->top() > s.y) continue;
        for (const QRect* r = band; r != end && r->top() == band->top(); ++r) {
            if (r->left() >= s.x1) break;
            const int x0 = std::max(s.x0, r->left()), x1 = std::min(s.x1, r->right() + 1);
            if (x0 < x1) f(s.y, x0, x1, s.value);
        }
    }
}

} // namespace

namespace {

QRgb Blend(QRgb over, QRgb under, unsigned alpha) {
    const auto mix = [&](int shift) {
        const unsigned a = (over >> shift) & 0xFF, b = (under >> shift) & 0xFF;
        return ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
    };
    return 0xFF000000u | mix(16) | mix(8) | mix(0);
}

} // namespace

void PaintCoverage(HDC__& d, const Coverage& c, const PaintSpec& spec) {
    if (spec.none || c.Empty() || c.spans.empty() || !d.device) return;
    BitmapData* bm = d.device->Raster();
    if (!bm) {
        // Vector devices get the covered pixels as a region.
        if (d.device->Vector()) {
            QPainterPath p;
            p.addRegion(RegionFromCoverage(c));
            VectorFill(d, p, spec);
        }
        return;
    }
    bool mono = bm->mono;
    const QRect box(QPoint(c.rect.left(), c.spans.front().y),
                    QPoint(c.rect.right(), c.spans.back().y));
    // Most fills meet a clip of one rectangle, or none: no region sums then.
    QRegion vis;
    if (!d.s.clip || d.s.clip->rectCount() == 1) {
        const QRect one = DeviceBounds(d) & box & (d.s.clip ? d.s.clip->boundingRect() : box);
        if (one.isEmpty()) return;
        vis = QRegion(one);
    } else {
        vis = VisibleRegion(d) & QRegion(box);
        if (vis.isEmpty()) return;
    }
    // A solid colour copied over the covered pixels (every filled shape of a
    // barcode): whole runs at once.
    const bool solidCopy = !spec.useBrush && spec.rop2 == R2_COPYPEN;
    const QRgb solid = (spec.color & 0xFFFFFFu) | 0xFF000000u;
    const QRgb gap = (spec.gapColor & 0xFFFFFFu) | 0xFF000000u;
    if (solidCopy && !spec.grey && !bm->Native()) {
        // Into a DIB section's own rows: only the covered pixels are
        // encoded, none is read (a label's pictures take every shape so).
        BitmapData::SolidRuns ink(*bm, solid);
        std::optional<BitmapData::SolidRuns> gaps;
        if (spec.paintGaps) gaps.emplace(*bm, gap);
        ForEachRunIn(vis, c, [&](int y, int x0, int x1, uint8_t v) {
            if (v != kGap)
                ink.Fill(y, x0, x1);
            else if (gaps)
                gaps->Fill(y, x0, x1);
        });
        return;
    }
    std::optional<BrushRow> brushRow;
    WithPixels(bm, vis.boundingRect(), false, [&](QImage& img, QPoint origin) {
        uchar* bits = img.bits();
        const qsizetype stride = img.bytesPerLine();
        ForEachRunIn(vis, c, [&](int y, int x0, int x1, uint8_t v) {
            QRgb* px = reinterpret_cast<QRgb*>(bits + (y - origin.y()) * stride) - origin.x();
            if (spec.grey) {
                if (spec.rop2 == R2_COPYPEN && !mono && v != kCover) {
                    for (int x = x0; x < x1; ++x)
                        px[x] = Blend(solid, px[x], v);
                    return;
                }
                if (v < 128) return;
                v = kCover;
            }
            if (v == kGap && !spec.paintGaps) return;
            if (solidCopy) {
                std::fill(px + x0, px + x1, v == kGap ? gap : solid);
                return;
            }
            if (spec.useBrush && v != kGap) {
                // Runs come row by row: one brush row serves a whole row.
                if (!brushRow || brushRow->y != y)
                    brushRow = MakeBrushRow(d, *spec.brush, y, false, mono);
                const BrushRow& row = *brushRow;
                if (spec.rop2 == R2_COPYPEN && row.allPainted) {
                    CopyBrushRow(px, x0, x1, row);
                    return;
                }
                const int p = int(row.colors.size());
                for (int x = x0, i = row.Index(x0); x < x1; ++x, i = i + 1 == p ? 0 : i + 1)
                    if (row.painted[size_t(i)])
                        px[x] = (Rop2(spec.rop2, row.colors[size_t(i)], px[x]) & 0xFFFFFFu) |
                                0xFF000000u;
                return;
            }
            for (int x = x0; x < x1; ++x) {
                const QRgb col = v == kGap ? spec.gapColor : spec.color;
                px[x] = (Rop2(spec.rop2, col, px[x]) & 0xFFFFFFu) | 0xFF000000u;
            }
        });
    });
}

namespace {

QBrush VectorBrush(const HDC__& d, const PaintSpec& spec) {
    if (!spec.useBrush) return QBrush(QColor::fromRgb(spec.color));
    const BrushData& b = *spec.brush;
    if (b.style == BS_HATCHED) {
        static const Qt::BrushStyle styles[] = {Qt::HorPattern,   Qt::VerPattern,
                                                Qt::FDiagPattern, Qt::BDiagPattern,
                                                Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(QColor::fromRgb(GdiToRgb(b.color)), styles[std::clamp(b.hatch, 0, 5)]);
    }
    QImage pat = b.pattern.convertToFormat(QImage::Format_RGB32);
    if (b.monoPattern) {
        for (int y = 0; y < pat.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(pat.scanLine(y));
            for (int x = 0; x < pat.width(); ++x)
                row[x] = (row[x] & 0xFFFFFF) ? GdiToRgb(d.s.bkColor) : GdiToRgb(d.s.textColor);
        }
    }
    QBrush br(pat);
    br.setTransform(QTransform::fromTranslate(d.s.brushOrg.x, d.s.brushOrg.y));
    return br;
}

} // namespace

QPainterPath VectorClipPath(const QRegion& clip) {
    // Worked at 1/32 pixel: the region less its last 1/32 on the right and at
    // the bottom wherever nothing of it lies beyond. The last clip is kept:
    // a page draws many times under one clip.
    constexpr int kSteps = 32;
    static thread_local QRegion lastClip;
    static thread_local QPainterPath lastPath;
    if (!lastPath.isEmpty() && clip == lastClip) return lastPath;
    const QRect b = clip.boundingRect();
    QPainterPath path;
    if (b.isEmpty()) {
        path.addRect(QRectF());
    } else if (std::max({std::abs(b.left()), std::abs(b.right() + 1), std::abs(b.top()),
                         std::abs(b.bottom() + 1)}) >= (1 << 25)) {
        path.addRegion(clip); // beyond the fine grid: as it is
    } else {
        QRegion fine;
        for (const QRect& r : clip)
            fine +=
                QRect(r.left() * kSteps, r.top() * kSteps, r.width() * kSteps, r.height() * kSteps);
        fine &= fine.translated(-1, 0);
        fine &= fine.translated(0, -1);
        QPainterPath finePath;
        finePath.addRegion(fine);
        path = QTransform::fromScale(1.0 / kSteps, 1.0 / kSteps).map(finePath);
    }
    lastClip = clip;
    lastPath = path;
    return path;
}

namespace {

// Whether a drawing within bounds lies inside the clip as a vector page
// keeps it (see VectorClipPath), or there is no clip. One rectangle only:
// other clips are set as they are.
bool InsideVectorClip(const QRectF& bounds, const std::optional<QRegion>& clip) {
    if (!clip) return true;
    if (clip->rectCount() != 1 || bounds.isEmpty()) return false;
    constexpr qreal kHair = 1.0 / 32;
    const QRect r = clip->boundingRect();
    return QRectF(r.left(), r.top(), r.width() - kHair, r.height() - kHair).contains(bounds);
}

} // namespace

bool HeldClipServes(const HDC__& d, const QRectF& bounds) {
    const GdiDevice::VectorClip& held = d.device->vectorClip;
    if (!held.known) return false;
    if (held.region == d.s.clip) return true;
    return InsideVectorClip(bounds, d.s.clip) && InsideVectorClip(bounds, held.region);
}

void SyncVectorClip(HDC__& d, QPainter& vector, const QRectF* bounds) {
    GdiDevice::VectorClip& held = d.device->vectorClip;
    if (held.known && held.region == d.s.clip) return;
    if (bounds && InsideVectorClip(*bounds, d.s.clip)) {
        // The drawing needs no clip: the one held serves if the drawing lies
        // inside it as well, else none does, and none serves all that
        // follows inside its own clip.
        if (held.known && InsideVectorClip(*bounds, held.region)) return;
        vector.setClipping(false);
        held.known = true;
        held.region.reset();
        return;
    }
    if (d.s.clip)
        vector.setClipPath(VectorClipPath(*d.s.clip));
    else
        vector.setClipping(false);
    held.known = true;
    held.region = d.s.clip;
}

VectorBatch& DeviceBatch(GdiDevice& device) {
    if (!device.vectorBatch) device.vectorBatch = std::make_shared<VectorBatch>();
    return *device.vectorBatch;
}

void UseVectorPen(QPainter& p, const QPen& pen) {
    if (p.pen() != pen) p.setPen(pen);
}

void UseVectorBrush(QPainter& p, const QBrush& brush) {
    // The painter tells a new brush from its own by its data alone, so an
    // equal one would set the colour again.
    if (p.brush() != brush) p.setBrush(brush);
}

void FlushVectorBatch(GdiDevice& device) {
    if (!device.vectorBatch || device.vectorBatch->kind == VectorBatch::Kind::None) return;
    VectorBatch& b = *device.vectorBatch;
    QPainter* p = device.Vector();
    if (p && b.kind == VectorBatch::Kind::Fill) {
        UseVectorPen(*p, Qt::NoPen);
        UseVectorBrush(*p, b.brush);
        if (b.allRects) {
            p->drawRects(b.rects);
        } else {
            QPainterPath all = b.path;
            for (const QPainterPath& more : b.joined)
                all.addPath(more);
            p->drawPath(all);
        }
    } else if (p && b.kind == VectorBatch::Kind::Text) {
        QGlyphRun run;
        run.setRawFont(b.font);
        run.setGlyphIndexes(b.glyphs);
        run.setPositions(b.positions);
        UseVectorPen(*p, QColor::fromRgb(b.color));
        p->drawGlyphRun(QPointF(0, 0), run);
    }
    b.Clear();
}

namespace {

// Runs f on the page shadow alone, under the DC's clip.
template <class F> void ForShadow(HDC__& d, F f) {
    QPainter* p = d.device ? d.device->Shadow() : nullptr;
    if (!p) return;
    p->save();
    if (p->testRenderHint(QPainter::Antialiasing)) p->setRenderHint(QPainter::Antialiasing, false);
    if (d.s.clip) p->setClipRegion(*d.s.clip);
    f(p);
    p->restore();
}

// Fills held back for one drawing: a printing device, a solid brush, no
// more than a barcode's bars at a time (each new one is tested against
// every one held).
constexpr size_t kMaxBatchedFills = 512;

// The rectangles a path is made of, when it is made of rectangles alone (a
// region's path, a bar): each a move and four lines back to its start.
bool PathRects(const QPainterPath& path, QList<QRectF>* rects) {
    const int n = path.elementCount();
    if (n == 0 || n % 5 != 0) return false;
    for (int i = 0; i < n; i += 5) {
        const QPainterPath::Element e0 = path.elementAt(i);
        if (!e0.isMoveTo()) return false;
        qreal x0 = e0.x, x1 = e0.x, y0 = e0.y, y1 = e0.y;
        QPointF prev(e0.x, e0.y);
        for (int k = 1; k < 5; ++k) {
            const QPainterPath::Element e = path.elementAt(i + k);
            if (!e.isLineTo() || (e.x != prev.x() && e.y != prev.y())) return false;
            prev = QPointF(e.x, e.y);
            x0 = std::min(x0, e.x), x1 = std::max(x1, e.x);
            y0 = std::min(y0, e.y), y1 = std::max(y1, e.y);
        }
        if (prev != QPointF(e0.x, e0.y)) return false;
        // Four axis-parallel sides back to the start: every corner is one of
        // the box's (a side may be empty, which leaves a thinner box).
        for (int k = 0; k < 5; ++k) {
            const QPainterPath::Element e = path.elementAt(i + k);
            if ((e.x != x0 && e.x != x1) || (e.y != y0 && e.y != y1)) return false;
        }
        rects->push_back(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
    }
    return true;
}

} // namespace

bool BatchVectorFill(HDC__& d, const QPainterPath& path, const QBrush& brush) {
    QPainter* vector = d.device ? d.device->Vector() : nullptr;
    if (!vector || !d.device->IsPrinting() || brush.style() != Qt::SolidPattern ||
        !brush.isOpaque())
        return false;
    VectorBatch& b = DeviceBatch(*d.device);
    const QRectF box = path.controlPointRect();
    bool joins = b.kind == VectorBatch::Kind::Fill && b.brush == brush &&
                 b.path.fillRule() == path.fillRule() && HeldClipServes(d, box) &&
                 b.boxes.size() < kMaxBatchedFills;
    // Boxes overlap as QRectF::intersects tells it: inner points in common.
    const bool apart = !(box.left() < b.span.right() && b.span.left() < box.right() &&
                         box.top() < b.span.bottom() && b.span.top() < box.bottom());
    for (size_t i = 0; joins && !apart && i < b.boxes.size(); ++i)
        joins = !b.boxes[i].intersects(box);
    if (!joins) {
        FlushVectorBatch(*d.device);
        SyncVectorClip(d, *vector, &box);
        b.kind = VectorBatch::Kind::Fill;
        b.brush = brush;
        b.path = path;
        b.span = box;
    } else {
        b.joined.push_back(path);
        b.span.setCoords(std::min(b.span.left(), box.left()), std::min(b.span.top(), box.top()),
                         std::max(b.span.right(), box.right()),
                         std::max(b.span.bottom(), box.bottom()));
    }
    b.allRects = b.allRects && PathRects(path, &b.rects);
    b.boxes.push_back(box);
    ForShadow(d, [&](QPainter* p) { p->fillPath(path, brush); });
    return true;
}

void VectorFill(HDC__& d, const QPainterPath& path, const PaintSpec& spec) {
    if (spec.none || !d.device) return;
    QBrush brush = VectorBrush(d, spec);
    bool hatchBack = spec.useBrush && spec.brush->style == BS_HATCHED && d.s.bkMode == OPAQUE;
    if (!hatchBack && BatchVectorFill(d, path, brush)) return;
    ForVectorPainters(d, [&](QPainter* p) {
        UseVectorPen(*p, Qt::NoPen);
        if (hatchBack) {
            UseVectorBrush(*p, QColor::fromRgb(GdiToRgb(d.s.bkColor)));
            p->drawPath(path);
        }
        UseVectorBrush(*p, brush);
        p->drawPath(path);
    });
}

void VectorStroke(HDC__& d, const QPainterPath& centre, qreal width, const PenData* pen,
                  const PaintSpec& spec) {
    if (spec.none) return;
    QPen qp(QColor::fromRgb(spec.color), width);
    qp.setCapStyle(Qt::RoundCap);
    qp.setJoinStyle(Qt::RoundJoin);
    if (pen && pen->extended) {
        UINT cap = pen->style & PS_ENDCAP_MASK, join = pen->style & PS_JOIN_MASK;
        qp.setCapStyle(cap == PS_ENDCAP_FLAT     ? Qt::FlatCap
                       : cap == PS_ENDCAP_SQUARE ? Qt::SquareCap
                                                 : Qt::RoundCap);
        // A mitre beyond the limit is bevelled, as GDI does (Qt's plain
        // mitre join cuts it off at the limit instead).
        qp.setJoinStyle(join == PS_JOIN_MITER   ? Qt::SvgMiterJoin
                        : join == PS_JOIN_BEVEL ? Qt::BevelJoin
                                                : Qt::RoundJoin);
        qp.setMiterLimit(10);
    }
    if (pen && width <= 1.0) {
        switch (pen->BaseStyle()) {
        case PS_DASH:
            qp.setDashPattern({6, 2});
            break;
        case PS_DOT:
            qp.setDashPattern({1, 1});
            break;
        case PS_DASHDOT:
            qp.setDashPattern({3, 2, 1, 2});
            break;
        case PS_DASHDOTDOT:
            qp.setDashPattern({3, 1, 1, 1, 1, 1});
            break;
        default:
            break;
        }
    }
    QPainterPath shifted = centre.translated(0.5, 0.5);
    ForVectorPainters(d, [&](QPainter* p) {
        UseVectorPen(*p, qp);
        UseVectorBrush(*p, Qt::NoBrush);
        p->drawPath(shifted);
    });
}

namespace {

// A picture of opaque black and white only (a QR code, a stretched barcode
// picture) as a 1-bit picture: a PDF page then holds a bit a pixel, where a
// colour picture holds three bytes. The painter writes a 1-bit picture
// whose colours are black and white, in that order, as such.
QImage AsBlackAndWhite(const QImage& argb) {
    if (argb.isNull() ||
        (argb.format() != QImage::Format_ARGB32 && argb.format() != QImage::Format_RGB32 &&
         argb.format() != QImage::Format_ARGB32_Premultiplied))
        return QImage();
    const bool opaqueFormat = argb.format() == QImage::Format_RGB32;
    QImage mono(argb.size(), QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(1);
    for (int y = 0, h = argb.height(), w = argb.width(); y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* bits = mono.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const QRgb v = opaqueFormat ? row[x] | 0xFF000000u : row[x];
            if (v == 0xFF000000u)
                bits[x >> 3] &= uchar(~(0x80 >> (x & 7)));
            else if (v != 0xFFFFFFFFu)
                return QImage();
        }
    }
    return mono;
}

} // namespace

void VectorImage(HDC__& d, const QRect& target, const QImage& argb) {
    // PDF renderers give a picture every pixel its box touches, so a box
    // ending exactly on a pixel edge gains a row and a column there; it
    // ends a hair inside, on the pixels a raster page gives it.
    constexpr qreal kInside = 1.0 / 32;
    const QRectF box(target.x(), target.y(), target.width() - kInside, target.height() - kInside);
    const QImage mono = d.device && d.device->IsPrinting() ? AsBlackAndWhite(argb) : QImage();
    ForVectorPainters(
        d,
        [&](QPainter* p, bool shadow) {
            // Pictures stay lossless (barcodes and symbols must not smear).
            if (!p->testRenderHint(QPainter::LosslessImageRendering))
                p->setRenderHint(QPainter::LosslessImageRendering, true);
            if (p->testRenderHint(QPainter::SmoothPixmapTransform))
                p->setRenderHint(QPainter::SmoothPixmapTransform, false);
            p->drawImage(box, mono.isNull() || shadow ? argb : mono);
        },
        &box);
}

} // namespace gdi

namespace {

// The device pixels a drawing can change: the device cut to the clip's
// box. Shapes are rasterised only there.
QRect PaintBounds(const HDC__& d) {
    const QRect device = DeviceBounds(d);
    return d.s.clip ? device & d.s.clip->boundingRect() : device;
}

// Cosmetic pen styles in pixels: the platform's style unit for one-pixel pens.
std::vector<int> CosmeticRuns(const PenData& pen) {
    switch (pen.BaseStyle()) {
    case PS_DASH:
        return {18, 6};
    case PS_DOT:
        return {3, 3};
    case PS_DASHDOT:
        return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
        return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE:
        return {1, 1};
    case PS_USERSTYLE: {
        std::vector<int> r;
        for (DWORD v : pen.userStyle)
            r.push_back(int(std::min<DWORD>(v ? v : 1, 1 << 16)));
        if (r.size() % 2) r.insert(r.end(), r.begin(), r.end());
        return r;
    }
    default:
        return {};
    }
}

bool PenVisible(const HDC__& d) {
    return d.s.pen && d.s.pen->BaseStyle() != PS_NULL;
}

// A visible one-pixel pen without a dash style, on a raster device.
bool ThinSolidPen(const HDC__& d);
bool DirectTarget(HDC__& d, const PaintSpec& spec, PixelTarget* t);

int PenDeviceWidth(const HDC__& d) {
    const PenData* pen = d.s.pen.get();
    if (!pen || pen->width <= 1) return 1;
    return DevicePenWidth(d, pen->width);
}

// The pixels a box of points reaches, grown by `grow`; saturated, as a
// damaged object's points may lie at the ends of the coordinate range.
QRect PixelBounds(const QRectF& b, int grow) {
    auto pixel = [](double v) {
        return static_cast<int>(std::clamp(v, double(INT_MIN), double(INT_MAX)));
    };
    auto grown = [](int v, int by) {
        return static_cast<int>(std::clamp<int64_t>(int64_t{v} + by, INT_MIN, INT_MAX));
    };
    return QRect(
        QPoint(grown(pixel(std::floor(b.left())), -grow), grown(pixel(std::floor(b.top())), -grow)),
        QPoint(grown(pixel(std::ceil(b.right())), grow),
               grown(pixel(std::ceil(b.bottom())), grow)));
}

// Strokes a path whose vertices name pixels with the selected pen.
bool ThinSolidPen(const HDC__& d) {
    const PenData* pen = d.s.pen.get();
    if (!pen || !d.device || !d.device->Raster()) return false;
    UINT st = pen->BaseStyle();
    if (st != PS_SOLID && st != PS_INSIDEFRAME) return false;
    return !pen->IsGeometric() && PenDeviceWidth(d) <= 1;
}

// Closed curved shapes (ellipses, rounded rectangles) drawn with a solid
// one-pixel pen take the outline pixels of their own filled area, so the
// outline is symmetric and meets the fill exactly.
Coverage ShapeOutline(const QPainterPath& path, const QRect& limit) {
    // (pixel x is in the area when the point x itself lies inside the path)
    return CoverageRim(FillCoverageInclusive(path, Qt::WindingFill, limit.adjusted(-1, -1, 1, 1)));
}

// Straight lines only, every point on a whole pixel.
bool WholeLines(const QPainterPath& path) {
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type != QPainterPath::MoveToElement && e.type != QPainterPath::LineToElement)
            return false;
        if (e.x != std::floor(e.x) || e.y != std::floor(e.y) || std::fabs(e.x) > (1 << 24) ||
            std::fabs(e.y) > (1 << 24))
            return false;
    }
    return true;
}

// The path with every run of pieces (lines and curves) that lies wholly
// beyond one side of `box` put as one straight line from the run's start to
// its end. Run and line both stay beyond that side, so inside the box a
// stroke no wider than the margin the box was grown by (joins and caps
// included) and a fill are as before; but a long outline far off the surface
// is not flattened and cut into pen pieces that cannot show.
QPainterPath WithoutRunsBeyond(const QPainterPath& path, const QRectF& box) {
    const int count = path.elementCount();
    // The sides of the box all the points lie beyond: 1 left, 2 right, 4 above, 8 below.
    auto sides = [&box](std::initializer_list<QPointF> points) {
        int all = 15;
        for (const QPointF& q : points)
            all &= (q.x() < box.left() ? 1 : 0) | (q.x() > box.right() ? 2 : 0) |
                   (q.y() < box.top() ? 4 : 0) | (q.y() > box.bottom() ? 8 : 0);
        return all;
    };
    bool collapsed = false;
    QPainterPath out;
    out.setFillRule(path.fillRule());
    QPointF last;
    int run = 0;       // the sides the pending run lies beyond; 0: none pending
    int runPieces = 0; // pieces in it
    QPointF runEnd;
    auto flush = [&] {
        if (run == 0) return;
        out.lineTo(runEnd);
        collapsed = collapsed || runPieces > 1;
        run = 0;
        runPieces = 0;
    };
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement) {
            flush();
            last = QPointF(e.x, e.y);
            out.moveTo(last);
            continue;
        }
        const bool curve = e.type == QPainterPath::CurveToElement && i + 2 < count;
        const QPointF c1(e.x, e.y);
        const QPointF c2 = curve ? QPointF(path.elementAt(i + 1).x, path.elementAt(i + 1).y) : c1;
        const QPointF end = curve ? QPointF(path.elementAt(i + 2).x, path.elementAt(i + 2).y) : c1;
        const int beyond = curve ? sides({last, c1, c2, end}) : sides({last, end});
        if (run != 0 && (run & beyond) != 0) {
            run &= beyond;
            ++runPieces;
            runEnd = end;
            collapsed = collapsed || curve;
        } else {
            flush();
            if (beyond != 0) {
                run = beyond;
                runPieces = 1;
                runEnd = end;
                collapsed = collapsed || curve;
            } else if (curve) {
                out.cubicTo(c1, c2, end);
            } else {
                out.lineTo(end);
            }
        }
        last = end;
        if (curve) i += 2;
    }
    flush();
    return collapsed ? out : path;
}

// How far the pieces of PenBandPieces stay inside the pen's edge: a hole lies
// deep in the band, and pixels whose centre sits right on the edge are the
// outline's to decide.
constexpr double kBandInset = 0.05;

// Adds a convex polygon as one figure, turned to a positive orientation so
// that overlapping pieces add up under the winding rule and never cancel.
void AddConvexPiece(Polylines& out, std::initializer_list<QPointF> pts) {
    double area = 0;
    const QPointF* p = pts.begin();
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        const QPointF& a = p[i];
        const QPointF& b = p[(i + 1) % n];
        area += a.x() * b.y() - b.x() * a.y();
    }
    if (area > 0)
        out.pts.insert(out.pts.end(), pts.begin(), pts.end());
    else
        out.pts.insert(out.pts.end(), std::make_reverse_iterator(pts.end()),
                       std::make_reverse_iterator(pts.begin()));
    out.EndFigure();
}

// The sector of radius h about v from direction a to direction b (unit
// vectors less than half a turn apart), as triangles.
void AddSector(Polylines& out, QPointF v, QPointF a, QPointF b, double h) {
    const double from = std::atan2(a.y(), a.x());
    double turn = std::atan2(b.y(), b.x()) - from;
    if (turn > kPi) turn -= 2 * kPi;
    if (turn < -kPi) turn += 2 * kPi;
    const int steps = std::max(1, int(std::ceil(std::fabs(turn) / (kPi / 16))));
    QPointF prev = v + a * h;
    for (int i = 1; i <= steps; ++i) {
        const double t = from + turn * i / steps;
        const QPointF next = v + QPointF(std::cos(t), std::sin(t)) * h;
        AddConvexPiece(out, {v, prev, next});
        prev = next;
    }
}

// The band a wide pen covers along figures of straight lines, as convex
// pieces: a quad along every line, the outer wedge of every join and the
// caps. The stroker's outline of a tight curve folds back on itself and its
// winding cancels in places inside the band; filled piece by piece the band
// keeps every pixel.
Polylines PenBandPieces(const Polylines& figures, double h, Qt::PenCapStyle cap,
                        Qt::PenJoinStyle join, double miterLimit) {
    Polylines out;
    if (h <= 0) return out;
    for (size_t f = 0; f < figures.ends.size(); ++f) {
        std::vector<QPointF> pts;
        for (size_t i = figures.FigureStart(f); i < figures.ends[f]; ++i) {
            const QPointF& q = figures.pts[i];
            if (pts.empty() || std::hypot(q.x() - pts.back().x(), q.y() - pts.back().y()) > 1e-9)
                pts.push_back(q);
        }
        if (pts.size() < 2) continue;
        // A figure that ends where it starts is joined there, as the stroker does.
        const bool closed = pts.size() > 2 && pts.front() == pts.back();
        if (closed) pts.pop_back();
        const size_t n = pts.size();
        const size_t segments = closed ? n : n - 1;
        auto dir = [&](size_t i) {
            const QPointF d = pts[(i + 1) % n] - pts[i];
            return d / std::hypot(d.x(), d.y());
        };
        auto normal = [](QPointF d) { return QPointF(-d.y(), d.x()); };
        for (size_t i = 0; i < segments; ++i) {
            const QPointF a = pts[i], b = pts[(i + 1) % n];
            const QPointF nn = normal(dir(i)) * h;
            AddConvexPiece(out, {a + nn, b + nn, b - nn, a - nn});
        }
        for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
            const QPointF d1 = dir((i + segments - 1) % segments), d2 = dir(i);
            const double cross = d1.x() * d2.y() - d1.y() * d2.x();
            if (std::fabs(cross) < 1e-12 && QPointF::dotProduct(d1, d2) > 0) continue;
            // The outer side of the turn.
            const double side = cross > 0 ? -1.0 : 1.0;
            const QPointF v = pts[i];
            const QPointF n1 = normal(d1) * side, n2 = normal(d2) * side;
            if (join == Qt::RoundJoin) {
                AddSector(out, v, n1, n2, h);
                continue;
            }
            // The mitre point where the two outer edges meet.
            const QPointF mid = n1 + n2;
            const double len = std::hypot(mid.x(), mid.y());
            const double cosHalf = len / 2; // cosine of half the angle between the normals
            if (join == Qt::SvgMiterJoin && cosHalf > 1e-6 && 1.0 / cosHalf <= miterLimit)
                AddConvexPiece(out, {v, v + n1 * h, v + mid / len * (h / cosHalf), v + n2 * h});
            else
                AddConvexPiece(out, {v, v + n1 * h, v + n2 * h});
        }
        if (closed || cap == Qt::FlatCap) continue;
        const QPointF ends[2] = {pts.front(), pts.back()};
        const QPointF outward[2] = {-dir(0), dir(n - 2)};
        for (int e = 0; e < 2; ++e) {
            const QPointF nn = normal(outward[e]);
            if (cap == Qt::SquareCap)
                AddConvexPiece(out, {ends[e] + nn * h, ends[e] + (nn + outward[e]) * h,
                                     ends[e] + (outward[e] - nn) * h, ends[e] - nn * h});
            else {
                AddSector(out, ends[e], nn, outward[e], h);
                AddSector(out, ends[e], outward[e], -nn, h);
            }
        }
    }
    return out;
}

// Covers the single pixels that a wide stroke leaves out between covered
// pixels on all four sides. Where the pen is wider than the figure it goes
// round, the outline's inner side turns inside out and the middle is a
// sliver thinner than a pixel: part of the stroke, as the nonzero fill of a
// widened path makes it, though no pixel centre of the band falls in it.
void FillPinholes(Coverage& c) {
    const std::vector<Span>& spans = c.spans;
    // The first run of each row; kept between calls, as every stroke of a
    // sheet comes here.
    static thread_local std::vector<size_t> rowStart;
    static thread_local std::vector<int> rowY;
    static thread_local std::vector<Span> pins;
    rowStart.clear();
    rowY.clear();
    pins.clear();
    for (size_t i = 0; i < spans.size(); ++i)
        if (i == 0 || spans[i].y != spans[i - 1].y) {
            rowStart.push_back(i);
            rowY.push_back(spans[i].y);
        }
    rowStart.push_back(spans.size());
    auto covered = [&](int x, int y) {
        const auto row = std::lower_bound(rowY.begin(), rowY.end(), y);
        if (row == rowY.end() || *row != y) return false;
        const size_t r = size_t(row - rowY.begin());
        const auto first = spans.begin() + ptrdiff_t(rowStart[r]);
        const auto last = spans.begin() + ptrdiff_t(rowStart[r + 1]);
        const auto it =
            std::upper_bound(first, last, x, [](int v, const Span& s) { return v < s.x0; });
        return it != first && std::prev(it)->x1 > x;
    };
    for (size_t i = 1; i < spans.size(); ++i) {
        const Span& a = spans[i - 1];
        const Span& b = spans[i];
        if (a.y != b.y || b.x0 != a.x1 + 1 || a.value == kGap || b.value == kGap) continue;
        if (covered(a.x1, a.y - 1) && covered(a.x1, a.y + 1))
            pins.push_back({a.y, a.x1, a.x1 + 1, std::max(a.value, b.value)});
    }
    if (pins.empty()) return;
    c.spans.insert(c.spans.end(), pins.begin(), pins.end());
    c.Normalise();
}

} // namespace

namespace gdi {

// The one-pixel pen's band in integers (ThinPenCoverage).
namespace {

struct Pt {
    int64_t x, y;
    bool operator==(const Pt&) const = default;
};

int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
int64_t CeilDiv(int64_t a, int64_t b) {
    return -FloorDiv(-a, b);
}

// The x of row y with lo <= (x - ax) * k + (y - ay) * m <= hi, k != 0 or
// the whole row when k == 0 and the row's value is within.
bool RowRange(int64_t k, int64_t rowValue, int64_t lo, int64_t hi, int64_t* x0, int64_t* x1) {
    if (k == 0) {
        if (rowValue < lo || rowValue > hi) return false;
        *x0 = INT64_MIN / 4;
        *x1 = INT64_MAX / 4;
        return true;
    }
    if (k > 0) {
        *x0 = CeilDiv(lo - rowValue, k);
        *x1 = FloorDiv(hi - rowValue, k);
    } else {
        *x0 = CeilDiv(hi - rowValue, k);
        *x1 = FloorDiv(lo - rowValue, k);
    }
    return *x0 <= *x1;
}

// The largest c with 4 c^2 < n (n > 0).
int64_t HalfRootBelow(int64_t n) {
    int64_t c = static_cast<int64_t>(std::sqrt(static_cast<double>(n)) / 2);
    while (c > 0 && 4 * c * c >= n)
        --c;
    while (4 * (c + 1) * (c + 1) < n)
        ++c;
    return c;
}

// Whether a pixel centre on a side of a two-pixel band is inked: the side
// at cross product sign * |d| from the segment along d. The painter's fill
// takes a centre on the right or bottom edge of what it fills, not one on
// the left or top; the band lies where sign * cross is smaller.
bool KeepOnSide(int64_t sign, int64_t dx, int64_t dy) {
    return dy != 0 ? sign * dy > 0 : sign * dx < 0;
}

// The whole root of n when n is a square, else -1.
int64_t ExactRoot(int64_t n) {
    int64_t r = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
    while (r > 0 && r * r > n)
        --r;
    while ((r + 1) * (r + 1) <= n)
        ++r;
    return r * r == n ? r : -1;
}

// The lattice points of one segment's band for a pen w (1 or 2) pixels
// wide: within half of w of the segment. One pixel wide, strictly between
// the segment's ends (no centre falls on a side); two wide, from end to
// end, and the centres on a side (axis-parallel and some other segments
// have them) as the painter's fill decides them.
void AddSegment(Coverage& c, Pt a, Pt b, int w) {
    const int64_t dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const int64_t across = HalfRootBelow(w * w * len2);
    const int64_t side = w == 2 ? ExactRoot(len2) : -1;
    const int64_t tLo = w == 2 ? 0 : 1, tHi = w == 2 ? len2 : len2 - 1;
    const int64_t reach = w == 2 ? 2 : 1;
    const int64_t top = std::max<int64_t>(c.rect.top(), std::min(a.y, b.y) - reach);
    const int64_t bottom = std::min<int64_t>(c.rect.bottom(), std::max(a.y, b.y) + reach);
    auto add = [&](int64_t y, int64_t s0, int64_t s1, int64_t t0, int64_t t1) {
        // The ranges are of x - ax.
        const int64_t lo = std::max(std::max(s0, t0) + a.x, int64_t{c.rect.left()});
        const int64_t hi = std::min(std::min(s1, t1) + a.x, int64_t{c.rect.right()});
        if (lo <= hi) c.spans.push_back({int(y), int(lo), int(hi + 1), kCover});
    };
    for (int64_t y = top; y <= bottom; ++y) {
        const int64_t ry = y - a.y;
        int64_t s0, s1, t0, t1;
        // t = (x - ax) dx + (y - ay) dy, within the ends
        if (!RowRange(dx, ry * dy, tLo, tHi, &t0, &t1)) continue;
        // cross = (x - ax) dy - (y - ay) dx, |cross| < w |d| / 2
        if (RowRange(dy, -ry * dx, -across, across, &s0, &s1)) add(y, s0, s1, t0, t1);
        if (side <= 0) continue;
        for (const int64_t sign : {int64_t{1}, int64_t{-1}})
            if (KeepOnSide(sign, dx, dy) &&
                RowRange(dy, -ry * dx, sign * side, sign * side, &s0, &s1))
                add(y, s0, s1, t0, t1);
    }
}

// The lattice points of a mitre join's outer wedge at v, from segment u
// (ending at v) to segment w (starting at v), near v.
void AddMitre(Coverage& c, Pt p, Pt v, Pt q, double reach, int w) {
    const int64_t ux = v.x - p.x, uy = v.y - p.y, wx = q.x - v.x, wy = q.y - v.y;
    const int64_t lu = ux * ux + uy * uy, lw = wx * wx + wy * wy;
    const int64_t turn = ux * wy - uy * wx;
    const int64_t side = turn > 0 ? 1 : -1; // makes the outer side's crosses positive
    // The wedge lies within its reach of v: the tip is the farthest.
    const int r = static_cast<int>(std::ceil(reach));
    for (int64_t y = v.y - r; y <= v.y + r; ++y) {
        if (y < c.rect.top() || y > c.rect.bottom()) continue;
        for (int64_t x = v.x - r; x <= v.x + r; ++x) {
            if (x < c.rect.left() || x > c.rect.right()) continue;
            const int64_t ex = x - v.x, ey = y - v.y;
            if (double(ex * ex + ey * ey) > reach * reach + 1e-6) continue;
            // Beyond u's end and before w's start.
            if (ex * ux + ey * uy < 0 || ex * wx + ey * wy > 0) continue;
            // Within the outer sides of both bands: the wedge's two other
            // edges; with the two normals they bound it.
            const int64_t cu = side * (ex * uy - ey * ux), cw = side * (ex * wy - ey * wx);
            // On a side (two-pixel pens only) as the band decides it.
            auto outside = [&](int64_t cross, int64_t len2, int64_t dx, int64_t dy) {
                if (cross <= 0) return false;
                const int64_t lhs = 4 * cross * cross, rhs = w * w * len2;
                return lhs > rhs || (lhs == rhs && !KeepOnSide(side, dx, dy));
            };
            if (outside(cu, lu, ux, uy) || outside(cw, lw, wx, wy)) continue;
            c.spans.push_back({int(y), int(x), int(x + 1), kCover});
        }
    }
}

} // namespace

bool ThinPenCoverage(const QPainterPath& path, Qt::PenCapStyle cap, Qt::PenJoinStyle join,
                     double miterLimit, const QRect& limit, Coverage* out, int w) {
    if (w != 1 && w != 2) return false;
    // Two pixels wide, a round or bevelled join's edge and a cap's run
    // through centres the integers do not decide.
    if (w == 2 && (join != Qt::SvgMiterJoin || cap != Qt::FlatCap)) return false;
    if (!WholeLines(path)) return false;
    // The figures' points, in buffers kept between calls.
    static thread_local std::vector<std::vector<Pt>> buffers;
    size_t count = 0;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const Pt q{int64_t(e.x), int64_t(e.y)};
        if (e.type == QPainterPath::MoveToElement || count == 0) {
            if (buffers.size() == count) buffers.emplace_back();
            buffers[count++].clear();
        }
        std::vector<Pt>& figure = buffers[count - 1];
        if (figure.empty() || !(figure.back() == q)) figure.push_back(q);
    }
    const std::span<std::vector<Pt>> figures(buffers.data(), count);
    // A mitre reaches out up to the limit's half widths from its vertex.
    const int grow = static_cast<int>(std::ceil(std::clamp(miterLimit, 1.0, 100.0) * w / 2)) + 1;
    Coverage c =
        MakeCoverage(PixelBounds(path.controlPointRect(), grow), limit.adjusted(-1, -1, 1, 1));
    for (std::vector<Pt>& pts : figures) {
        if (pts.size() < 2) {
            if (pts.size() == 1 && cap != Qt::FlatCap) return false; // a dot: the general stroke's
            continue;
        }
        const bool closed = pts.size() > 2 && pts.front() == pts.back();
        if (closed) pts.pop_back();
        const size_t n = pts.size();
        if (!closed && cap == Qt::FlatCap) {
            // An end shows unless the figure passes it again.
            auto metElsewhere = [&](size_t end) {
                for (size_t i = 1; i + 1 < n; ++i)
                    if (pts[i] == pts[end]) return true;
                return false;
            };
            if (!metElsewhere(0) || !metElsewhere(n - 1)) return false;
        }
        const size_t segments = closed ? n : n - 1;
        for (size_t i = 0; i < segments; ++i)
            AddSegment(c, pts[i], pts[(i + 1) % n], w);
        // Every vertex is inked: inside the join's band, or a covered end.
        for (const Pt& v : pts)
            if (v.x >= c.rect.left() && v.x <= c.rect.right() && v.y >= c.rect.top() &&
                v.y <= c.rect.bottom())
                c.spans.push_back({int(v.y), int(v.x), int(v.x + 1), kCover});
        for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
            const Pt p = pts[(i + n - 1) % n], v = pts[i], q = pts[(i + 1) % n];
            const int64_t ux = v.x - p.x, uy = v.y - p.y, wx = q.x - v.x, wy = q.y - v.y;
            const int64_t turn = ux * wy - uy * wx, along = ux * wx + uy * wy;
            if (turn == 0) {
                if (along < 0) return false; // turned back on itself
                continue;
            }
            if (join != Qt::SvgMiterJoin) continue; // bevels and rounds reach no centre but v
            const double lu = std::sqrt(double(ux * ux + uy * uy));
            const double lw = std::sqrt(double(wx * wx + wy * wy));
            const double cosTurn = double(along) / (lu * lw);
            const double cosHalf = std::sqrt(std::max(0.0, (1 + cosTurn) / 2));
            if (cosHalf <= 1e-6 || 1.0 / cosHalf > miterLimit) continue;
            // The mitre point lies within half a pixel over cosHalf of v.
            const double reachOut = 0.5 * w / cosHalf;
            if (reachOut < 1.0) continue; // no centre but v within it
            AddMitre(c, p, v, q, reachOut, w);
        }
    }
    c.Normalise();
    FillPinholes(c);
    *out = std::move(c);
    return true;
}

Coverage GeneralPenCoverage(const QPainterPath& path, int w, Qt::PenCapStyle cap,
                            Qt::PenJoinStyle join, double miterLimit, const QRect& limit) {
    QPainterPathStroker st;
    st.setWidth(w);
    st.setCapStyle(cap);
    st.setJoinStyle(join);
    st.setMiterLimit(miterLimit);
    // Joins reach out at most the mitre limit's half widths; the caps less.
    const double margin = miterLimit * w + 4.0;
    const QPainterPath centre =
        WithoutRunsBeyond(path, QRectF(limit).adjusted(-margin, -margin, margin, margin))
            .translated(0.5, 0.5);
    const QPainterPath outline = st.createStroke(centre);
    const Polylines band = PenBandPieces(FlattenPath(centre, kFillFlatness), w / 2.0 - kBandInset,
                                         cap, join, st.miterLimit());
    // The pixels are gathered before painting: the pinholes are found
    // between them. The limit is grown by a pixel so that a pinhole on its
    // edge still sees its neighbours.
    const QRect reach = limit.adjusted(-1, -1, 1, 1);
    Coverage c = FillCoverage(outline, Qt::WindingFill, reach);
    if (!band.Empty()) {
        const Coverage b = ScanlineCoverage(band, Qt::WindingFill, reach, 0.0);
        c.rect = c.rect.united(b.rect);
        c.spans.insert(c.spans.end(), b.spans.begin(), b.spans.end());
        c.Normalise();
    }
    FillPinholes(c);
    return c;
}

} // namespace gdi

namespace {

void StrokePixelPath(HDC__& d, const QPainterPath& path, bool lastPixel = false,
                     bool curvedClosed = false) {
    PaintSpec spec = PenSpec(d);
    if (spec.none || path.isEmpty()) return;
    const PenData& pen = *d.s.pen;
    int w = PenDeviceWidth(d);
    bool cosmetic = w <= 1 && !pen.IsGeometric();
    if (pen.IsGeometric()) w = std::max(1, pen.width <= 0 ? 1 : DevicePenWidth(d, pen.width));
    if (!d.device->Raster()) {
        VectorStroke(d, path, cosmetic ? 1.0 : qreal(w), &pen, spec);
        return;
    }
    QRect limit = PaintBounds(d);
    if (cosmetic) {
        LineStyle style;
        style.runs = CosmeticRuns(pen);
        if (curvedClosed && style.runs.empty()) {
            PaintCoverage(d, ShapeOutline(path, limit), spec);
            return;
        }
        Coverage c =
            MakeCoverage(PixelBounds(path.controlPointRect(), 1), limit.adjusted(-1, -1, 1, 1));
        CosmeticPath(c, path, style, lastPixel);
        PaintCoverage(d, c, spec);
        return;
    }
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    if (pen.extended) {
        UINT c = pen.style & PS_ENDCAP_MASK, j = pen.style & PS_JOIN_MASK;
        cap = c == PS_ENDCAP_FLAT     ? Qt::FlatCap
              : c == PS_ENDCAP_SQUARE ? Qt::SquareCap
                                      : Qt::RoundCap;
        join = j == PS_JOIN_MITER   ? Qt::SvgMiterJoin
               : j == PS_JOIN_BEVEL ? Qt::BevelJoin
                                    : Qt::RoundJoin;
    }
    if (w == 2 && cap == Qt::RoundCap && join == Qt::RoundJoin && WholeLines(path)) {
        // Two pixels wide and round along straight lines between whole
        // pixels (the caps of solid text): the pixels within one pixel.
        const Polylines figures = FlattenPath(path, kFillFlatness);
        PixelTarget target;
        if (DirectTarget(d, spec, &target))
            RoundPen2Into(target, figures);
        else
            PaintCoverage(d, RoundPen2Coverage(figures, limit), spec);
        return;
    }
    Coverage c;
    if (w > 2 || !ThinPenCoverage(path, cap, join, 10, limit, &c, w))
        c = GeneralPenCoverage(path, w, cap, join, 10, limit);
    PaintCoverage(d, c, spec);
}

// Fills a shape whose outline vertices name pixels: with a visible pen the
// outline pixels belong to the shape, without one the right and bottom edge
// pixels are left out.
void FillPixelShape(HDC__& d, const QPainterPath& path, Qt::FillRule rule, bool withPen) {
    PaintSpec spec = BrushSpec(d);
    if (spec.none) return;
    if (!d.device->Raster()) {
        VectorFill(d, withPen ? path.translated(0.5, 0.5) : path, spec);
        return;
    }
    QRect limit = PaintBounds(d);
    Coverage c =
        withPen ? FillCoverageInclusive(path, rule, limit) : FillCoverage(path, rule, limit);
    PaintCoverage(d, c, spec);
}

QPainterPath PolyPath(const HDC__& d, const POINT* pts, int n, bool close) {
    QPainterPath p;
    const DeviceMapping toDevice(d);
    for (int i = 0; i < n; ++i) {
        QPoint q = toDevice(pts[i].x, pts[i].y);
        if (i == 0)
            p.moveTo(q);
        else
            p.lineTo(q);
    }
    if (close && n > 0) p.closeSubpath();
    return p;
}

Qt::FillRule Rule(const HDC__& d) {
    return d.s.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
}

bool InPath(const HDC__& d) {
    return d.s.pathState == 1;
}

void PathAdd(HDC__& d, QPoint p, BYTE type) {
    d.s.path.pts.push_back(POINT{p.x(), p.y()});
    d.s.path.types.push_back(type);
}

// Adds a device path (lines and cubics) to the open bracket.
void PathAddQt(HDC__& d, const QPainterPath& qp, bool closeFigures) {
    QPointF start;
    int n = qp.elementCount();
    for (int i = 0; i < n; ++i) {
        QPainterPath::Element e = qp.elementAt(i);
        QPoint p(int(std::lround(e.x)), int(std::lround(e.y)));
        if (e.type == QPainterPath::MoveToElement) {
            if (closeFigures && i > 0 && !d.s.path.types.empty())
                d.s.path.types.back() |= PT_CLOSEFIGURE;
            PathAdd(d, p, PT_MOVETO);
            start = e;
        } else if (e.type == QPainterPath::LineToElement) {
            PathAdd(d, p, PT_LINETO);
        } else if (e.type == QPainterPath::CurveToElement) {
            for (int k = 0; k < 3 && i + k < n; ++k) {
                QPainterPath::Element c = qp.elementAt(i + k);
                PathAdd(d, QPoint(int(std::lround(c.x)), int(std::lround(c.y))), PT_BEZIERTO);
            }
            i += 2;
        }
    }
    if (closeFigures && !d.s.path.types.empty()) d.s.path.types.back() |= PT_CLOSEFIGURE;
}

} // namespace

namespace gdi {

QPainterPath GdiPathToQt(const GdiPath& gp, bool closeAll) {
    QPainterPath p;
    size_t n = gp.pts.size();
    QPointF start;
    for (size_t i = 0; i < n; ++i) {
        BYTE t = gp.types[i];
        QPointF pt(gp.pts[i].x, gp.pts[i].y);
        switch (t & ~PT_CLOSEFIGURE) {
        case PT_MOVETO:
            if (closeAll && i > 0) p.closeSubpath();
            p.moveTo(pt);
            start = pt;
            break;
        case PT_LINETO:
            p.lineTo(pt);
            break;
        case PT_BEZIERTO:
            if (i + 2 < n) {
                p.cubicTo(pt, QPointF(gp.pts[i + 1].x, gp.pts[i + 1].y),
                          QPointF(gp.pts[i + 2].x, gp.pts[i + 2].y));
                i += 2;
                t = gp.types[i];
            } else {
                p.lineTo(pt);
            }
            break;
        default:
            break;
        }
        if (t & PT_CLOSEFIGURE) {
            p.closeSubpath();
            p.moveTo(start);
        }
    }
    if (closeAll) p.closeSubpath();
    return p;
}

} // namespace gdi

namespace {

// Builds a path's figures cut into lines straight from the bracket, for the
// raster: the figures and points a QPainterPath made by GdiPathToQt would
// give (a move after a move replaces it, a line to the current point and a
// curve that stays on it add nothing, closing adds the line back to the
// figure's start, a line after a close starts at that start), without
// building one.
class FigureBuilder {
public:
    explicit FigureBuilder(double flatness) : m_flatness(flatness) {}
    void MoveTo(QPointF p) {
        if (m_elements > 0 && m_lastIsMove) {
            m_out.pts.back() = p;
        } else {
            m_out.EndFigure();
            m_out.pts.push_back(p);
            ++m_elements;
        }
        m_requireMove = false;
        m_lastIsMove = true;
        m_start = m_last = p;
    }
    void LineTo(QPointF p) {
        Prepare();
        if (Same(p, m_last)) return;
        Append(p);
    }
    void CubicTo(QPointF c1, QPointF c2, QPointF e) {
        Prepare();
        if (Same(m_last, c1) && Same(c1, c2) && Same(c2, e)) return;
        FlattenCubic(m_out.pts, m_last, c1, c2, e, m_flatness);
        m_elements += 3;
        m_lastIsMove = false;
        m_last = e;
    }
    void Close() {
        if (m_elements <= 1) return;
        m_requireMove = true;
        if (!Same(m_last, m_start)) Append(m_start);
    }
    Polylines Take() {
        m_out.EndFigure();
        return std::move(m_out);
    }

private:
    // The points are whole device units, where exact and fuzzy equality agree.
    static bool Same(QPointF a, QPointF b) { return a.x() == b.x() && a.y() == b.y(); }
    void Prepare() {
        if (m_elements == 0) MoveTo(QPointF(0, 0));
        if (m_requireMove) {
            m_out.EndFigure();
            m_out.pts.push_back(m_start);
            ++m_elements;
            m_requireMove = false;
            m_last = m_start;
        }
    }
    void Append(QPointF p) {
        m_out.pts.push_back(p);
        ++m_elements;
        m_lastIsMove = false;
        m_last = p;
    }

    double m_flatness;
    Polylines m_out;
    size_t m_elements = 0;
    bool m_lastIsMove = false, m_requireMove = false;
    QPointF m_start, m_last;
};

} // namespace

namespace gdi {

Polylines GdiPathFigures(const GdiPath& gp, bool closeAll, double flatness) {
    FigureBuilder b(flatness);
    const size_t n = gp.pts.size();
    QPointF start;
    auto at = [&](size_t i) { return QPointF(gp.pts[i].x, gp.pts[i].y); };
    for (size_t i = 0; i < n; ++i) {
        BYTE t = gp.types[i];
        const QPointF pt = at(i);
        switch (t & ~PT_CLOSEFIGURE) {
        case PT_MOVETO:
            if (closeAll && i > 0) b.Close();
            b.MoveTo(pt);
            start = pt;
            break;
        case PT_LINETO:
            b.LineTo(pt);
            break;
        case PT_BEZIERTO:
            if (i + 2 < n) {
                b.CubicTo(pt, at(i + 1), at(i + 2));
                i += 2;
                t = gp.types[i];
            } else {
                b.LineTo(pt);
            }
            break;
        default:
            break;
        }
        if (t & PT_CLOSEFIGURE) {
            b.Close();
            b.MoveTo(start);
        }
    }
    if (closeAll) b.Close();
    return b.Take();
}

} // namespace gdi

namespace {

// A polygon's device points as figures (closed back to its first point).
Polylines PolyFigures(const HDC__& d, const POINT* pts, int n) {
    FigureBuilder b(kFillFlatness);
    for (int i = 0; i < n; ++i) {
        const QPointF q = ToDevice(d, pts[i].x, pts[i].y);
        if (i == 0)
            b.MoveTo(q);
        else
            b.LineTo(q);
    }
    if (n > 0) b.Close();
    return b.Take();
}

// One-pixel pens on a raster device draw figures already cut into lines.
bool CosmeticRaster(const HDC__& d) {
    const PenData* pen = d.s.pen.get();
    return pen && d.device && d.device->Raster() && !pen->IsGeometric() && PenDeviceWidth(d) <= 1;
}

// A solid colour copied onto the DC's own 32-bit picture under at most one
// clip rectangle: painted straight, without runs.
bool DirectTarget(HDC__& d, const PaintSpec& spec, PixelTarget* t) {
    if (spec.none || spec.useBrush || spec.rop2 != R2_COPYPEN || !d.device) return false;
    if (d.s.clip && d.s.clip->rectCount() != 1) return false;
    BitmapData* bm = d.device->Raster();
    if (!bm || bm->mono) return false;
    QImage* img = bm->Native();
    if (!img || (img->format() != QImage::Format_RGB32 && img->format() != QImage::Format_ARGB32 &&
                 img->format() != QImage::Format_ARGB32_Premultiplied))
        return false;
    t->clip = bm->Bounds() & img->rect();
    if (d.s.clip) t->clip &= d.s.clip->boundingRect();
    t->bits = img->bits();
    t->stride = img->bytesPerLine();
    t->color = (spec.color & 0xFFFFFFu) | 0xFF000000u;
    return true;
}

void StrokePixelFigures(HDC__& d, const Polylines& figures, bool lastPixel) {
    PaintSpec spec = PenSpec(d);
    if (spec.none || figures.Empty()) return;
    LineStyle style;
    style.runs = CosmeticRuns(*d.s.pen);
    PixelTarget target;
    if (style.runs.empty() && DirectTarget(d, spec, &target)) {
        SolidLinesInto(target, figures, lastPixel);
        return;
    }
    Coverage c =
        MakeCoverage(PixelBounds(figures.Bounds(), 1), PaintBounds(d).adjusted(-1, -1, 1, 1));
    CosmeticPolylines(c, figures, style, lastPixel);
    PaintCoverage(d, c, spec);
}

void FillPixelFigures(HDC__& d, const Polylines& figures, Qt::FillRule rule, bool withPen) {
    PaintSpec spec = BrushSpec(d);
    if (spec.none || figures.Empty()) return;
    const qreal shift = withPen ? 0.5 : 0.0;
    PixelTarget target;
    if (DirectTarget(d, spec, &target)) {
        FillInto(target, figures, rule, shift);
        return;
    }
    PaintCoverage(d, ScanlineCoverage(figures, rule, PaintBounds(d), shift), spec);
}

// The box of a rectangle-bounded shape in pixel coordinates, right and bottom
// excluded; an inside-frame pen moves it inwards by half the pen width.
QRectF ShapeBox(const HDC__& d, int x1, int y1, int x2, int y2) {
    QPoint a = ToDevice(d, x1, y1), b = ToDevice(d, x2, y2);
    int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
    int t = std::min(a.y(), b.y()), btm = std::max(a.y(), b.y());
    // In floating point: corners at the two ends of the range are a valid,
    // if unusable, box.
    QRectF box(l, t, qreal(r) - 1 - l, qreal(btm) - 1 - t);
    if (d.s.pen && d.s.pen->BaseStyle() == PS_INSIDEFRAME) {
        int w = PenDeviceWidth(d);
        if (w > 1) {
            qreal h = (w - 1) / 2.0;
            box.adjust(h, h, -h, -h);
        }
    }
    return box;
}

struct ArcInfo {
    QRectF box;
    double start = 0, sweep = 360;
};

ArcInfo ComputeArc(const HDC__& d, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    ArcInfo a;
    a.box = ShapeBox(d, x1, y1, x2, y2);
    QPointF c = a.box.center();
    double rx = std::max(a.box.width() / 2, 0.5), ry = std::max(a.box.height() / 2, 0.5);
    QPoint s = ToDevice(d, x3, y3), e = ToDevice(d, x4, y4);
    // Angles as seen on the device (y down), counter-clockwise positive.
    double ts = std::atan2(-(s.y() - c.y()) / ry, (s.x() - c.x()) / rx) * 180 / kPi;
    double te = std::atan2(-(e.y() - c.y()) / ry, (e.x() - c.x()) / rx) * 180 / kPi;
    const DCState& st = d.s;
    bool mirrored = (double(st.vpExt.cx) / st.winExt.cx) * (double(st.vpExt.cy) / st.winExt.cy) < 0;
    bool ccw = (st.arcDirection == AD_COUNTERCLOCKWISE) != mirrored;
    auto norm = [](double v) {
        v = std::fmod(v, 360.0);
        if (v <= 1e-9) v += 360.0;
        return v;
    };
    a.start = ts;
    a.sweep = ccw ? norm(te - ts) : -norm(ts - te);
    return a;
}

} // namespace

// ---- lines -----------------------------------------------------------------------------
CPoint CDC::MoveTo(int x, int y) {
    if (!m_hDC) return CPoint();
    RecordCall("MoveTo", x, y);
    CPoint old(m_hDC->s.curPos);
    m_hDC->s.curPos = POINT{x, y};
    if (InPath(*m_hDC)) PathAdd(*m_hDC, ToDevice(*m_hDC, x, y), PT_MOVETO);
    return old;
}

CPoint CDC::GetCurrentPosition() const {
    return m_hDC ? CPoint(m_hDC->s.curPos) : CPoint();
}

namespace {
void EnsureFigure(HDC__& d) {
    // A line after a closed figure or at the start of a path starts at the current position.
    auto& t = d.s.path.types;
    if (t.empty() || (t.back() & PT_CLOSEFIGURE))
        PathAdd(d, ToDevice(d, d.s.curPos.x, d.s.curPos.y), PT_MOVETO);
}
} // namespace

BOOL CDC::LineTo(int x, int y) {
    if (!m_hDC) return FALSE;
    RecordCall("LineTo", x, y);
    HDC__& d = *m_hDC;
    const QPoint b = ToDevice(d, x, y);
    if (InPath(d)) {
        EnsureFigure(d);
        PathAdd(d, b, PT_LINETO);
    } else {
        QPainterPath p;
        p.moveTo(ToDevice(d, d.s.curPos.x, d.s.curPos.y));
        p.lineTo(b);
        StrokePixelPath(d, p);
    }
    d.s.curPos = POINT{x, y};
    return TRUE;
}

BOOL CDC::Polyline(const POINT* pts, int count) {
    if (!m_hDC || !pts || count < 2) return FALSE;
    RecordCall("Polyline", Points{pts, count});
    HDC__& d = *m_hDC;
    QPainterPath p = PolyPath(d, pts, count, false);
    if (InPath(d))
        PathAddQt(d, p, false);
    else
        StrokePixelPath(d, p);
    return TRUE;
}

BOOL CDC::PolylineTo(const POINT* pts, int count) {
    if (!m_hDC || !pts || count < 1) return FALSE;
    RecordCall("PolylineTo", Points{pts, count});
    HDC__& d = *m_hDC;
    if (InPath(d)) {
        EnsureFigure(d);
        for (int i = 0; i < count; ++i)
            PathAdd(d, ToDevice(d, pts[i].x, pts[i].y), PT_LINETO);
    } else {
        QPainterPath p;
        p.moveTo(ToDevice(d, d.s.curPos.x, d.s.curPos.y));
        for (int i = 0; i < count; ++i)
            p.lineTo(ToDevice(d, pts[i].x, pts[i].y));
        StrokePixelPath(d, p);
    }
    d.s.curPos = pts[count - 1];
    return TRUE;
}

BOOL CDC::PolyPolyline(const POINT* pts, const DWORD* counts, int polyCount) {
    if (!m_hDC || !pts || !counts || polyCount <= 0) return FALSE;
    const POINT* cur = pts;
    for (int i = 0; i < polyCount; ++i) {
        if (counts[i] >= 2) Polyline(cur, int(counts[i]));
        cur += counts[i];
    }
    return TRUE;
}

BOOL CDC::Polygon(const POINT* pts, int count) {
    if (!m_hDC || !pts || count < 2) return FALSE;
    RecordCall("Polygon", Points{pts, count});
    HDC__& d = *m_hDC;
    if (InPath(d)) {
        PathAddQt(d, PolyPath(d, pts, count, false), true);
        return TRUE;
    }
    bool pen = PenVisible(d);
    if (CosmeticRaster(d)) {
        const Polylines figures = PolyFigures(d, pts, count);
        FillPixelFigures(d, figures, Rule(d), pen);
        StrokePixelFigures(d, figures, true);
        return TRUE;
    }
    QPainterPath p = PolyPath(d, pts, count, true);
    FillPixelShape(d, p, Rule(d), pen);
    StrokePixelPath(d, p, true);
    return TRUE;
}

BOOL CDC::PolyPolygon(const POINT* pts, const INT* counts, int polyCount) {
    if (!m_hDC || !pts || !counts || polyCount <= 0) return FALSE;
    RecordCall("PolyPolygon", polyCount);
    HDC__& d = *m_hDC;
    QPainterPath all;
    const POINT* cur = pts;
    for (int i = 0; i < polyCount; ++i) {
        if (counts[i] < 0) return FALSE;
        if (counts[i] >= 2) all.addPath(PolyPath(d, cur, counts[i], true));
        cur += counts[i];
    }
    if (InPath(d)) {
        PathAddQt(d, all, true);
        return TRUE;
    }
    FillPixelShape(d, all, Rule(d), PenVisible(d));
    StrokePixelPath(d, all, true);
    return TRUE;
}

BOOL CDC::PolyBezier(const POINT* pts, int count) {
    if (!m_hDC || !pts || count < 4 || (count - 1) % 3) return FALSE;
    RecordCall("PolyBezier", Points{pts, count});
    HDC__& d = *m_hDC;
    QPainterPath p;
    p.moveTo(ToDevice(d, pts[0].x, pts[0].y));
    for (int i = 1; i + 2 < count; i += 3)
        p.cubicTo(ToDevice(d, pts[i].x, pts[i].y), ToDevice(d, pts[i + 1].x, pts[i + 1].y),
                  ToDevice(d, pts[i + 2].x, pts[i + 2].y));
    if (InPath(d))
        PathAddQt(d, p, false);
    else
        StrokePixelPath(d, p);
    return TRUE;
}

BOOL CDC::PolyBezierTo(const POINT* pts, int count) {
    if (!m_hDC || !pts || count < 3 || count % 3) return FALSE;
    RecordCall("PolyBezierTo", Points{pts, count});
    HDC__& d = *m_hDC;
    if (InPath(d)) {
        EnsureFigure(d);
        for (int i = 0; i < count; ++i)
            PathAdd(d, ToDevice(d, pts[i].x, pts[i].y), PT_BEZIERTO);
    } else {
        QPainterPath p;
        p.moveTo(ToDevice(d, d.s.curPos.x, d.s.curPos.y));
        for (int i = 0; i + 2 < count; i += 3)
            p.cubicTo(ToDevice(d, pts[i].x, pts[i].y), ToDevice(d, pts[i + 1].x, pts[i + 1].y),
                      ToDevice(d, pts[i + 2].x, pts[i + 2].y));
        StrokePixelPath(d, p);
    }
    d.s.curPos = pts[count - 1];
    return TRUE;
}

BOOL CDC::PolyDraw(const POINT* pts, const BYTE* types, int count) {
    if (!m_hDC || !pts || !types || count <= 0) return FALSE;
    RecordCall("PolyDraw", Points{pts, count});
    POINT start = m_hDC->s.curPos;
    for (int i = 0; i < count; ++i) {
        BYTE t = types[i] & ~PT_CLOSEFIGURE;
        if (t == PT_MOVETO) {
            MoveTo(pts[i].x, pts[i].y);
            start = pts[i];
        } else if (t == PT_LINETO) {
            LineTo(pts[i].x, pts[i].y);
        } else if (t == PT_BEZIERTO && i + 2 < count) {
            PolyBezierTo(pts + i, 3);
            i += 2;
        } else {
            return FALSE;
        }
        if (types[i] & PT_CLOSEFIGURE) {
            if (InPath(*m_hDC))
                CloseFigure();
            else
                LineTo(start.x, start.y);
        }
    }
    return TRUE;
}

// ---- shapes ---------------------------------------------------------------------------
namespace {
// A closed curved shape whose outline passes through the pixels named by
// its box. With a thin solid pen the shape is taken half a pixel larger, so
// that its outermost pixels are those on the box, and the outline is the
// rim of that area.
template <class Grow> void DrawCurvedShape(HDC__& d, const QPainterPath& p, Grow grown) {
    if (ThinSolidPen(d)) {
        QPainterPath outer = grown(0.5);
        FillPixelShape(d, outer, Qt::WindingFill, true);
        PaintCoverage(d, ShapeOutline(outer, PaintBounds(d)), PenSpec(d));
        return;
    }
    bool pen = PenVisible(d);
    FillPixelShape(d, p, Qt::WindingFill, pen);
    StrokePixelPath(d, p, true);
}
} // namespace

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) {
    if (!m_hDC) return FALSE;
    RecordCall("Rectangle", x1, y1, x2, y2);
    HDC__& d = *m_hDC;
    QRectF box = ShapeBox(d, x1, y1, x2, y2);
    if (InPath(d)) {
        QPointF tl = box.topLeft(), br = box.bottomRight();
        PathAdd(d, QPoint(int(br.x()), int(tl.y())), PT_MOVETO);
        PathAdd(d, QPoint(int(tl.x()), int(tl.y())), PT_LINETO);
        PathAdd(d, QPoint(int(tl.x()), int(br.y())), PT_LINETO);
        PathAdd(d, QPoint(int(br.x()), int(br.y())), PT_LINETO | PT_CLOSEFIGURE);
        return TRUE;
    }
    if (box.width() < 0 || box.height() < 0) return TRUE;
    QPainterPath p;
    p.addPolygon(QPolygonF(QRectF(box)));
    p.closeSubpath();
    bool pen = PenVisible(d);
    FillPixelShape(d, p, Qt::OddEvenFill, pen);
    StrokePixelPath(d, p, true);
    return TRUE;
}

BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int w, int h) {
    if (!m_hDC) return FALSE;
    RecordCall("RoundRect", x1, y1, x2, y2, w, h);
    HDC__& d = *m_hDC;
    QRectF box = ShapeBox(d, x1, y1, x2, y2);
    SIZE corner{std::abs(w), std::abs(h)};
    LPtoDP(&corner);
    double rx = std::min<double>(corner.cx, box.width()) / 2,
           ry = std::min<double>(corner.cy, box.height()) / 2;
    QPainterPath p;
    if (rx <= 0 || ry <= 0)
        p.addRect(box);
    else
        p.addRoundedRect(box, rx, ry);
    if (InPath(d)) {
        PathAddQt(d, p, true);
        return TRUE;
    }
    DrawCurvedShape(d, p, [&](qreal g) {
        QPainterPath q;
        if (rx <= 0 || ry <= 0)
            q.addRect(box.adjusted(-g, -g, g, g));
        else
            q.addRoundedRect(box.adjusted(-g, -g, g, g), rx + g, ry + g);
        return q;
    });
    return TRUE;
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) {
    if (!m_hDC) return FALSE;
    RecordCall("Ellipse", x1, y1, x2, y2);
    HDC__& d = *m_hDC;
    QRectF box = ShapeBox(d, x1, y1, x2, y2);
    QPainterPath p;
    p.addEllipse(box);
    if (InPath(d)) {
        PathAddQt(d, p, true);
        return TRUE;
    }
    if (box.width() < 0 || box.height() < 0) return TRUE;
    DrawCurvedShape(d, p, [&](qreal g) {
        QPainterPath q;
        q.addEllipse(box.adjusted(-g, -g, g, g));
        return q;
    });
    return TRUE;
}

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    if (!m_hDC) return FALSE;
    RecordCall("Arc", x1, y1, x2, y2, x3, y3, x4, y4);
    HDC__& d = *m_hDC;
    ArcInfo a = ComputeArc(d, x1, y1, x2, y2, x3, y3, x4, y4);
    QPainterPath p;
    p.arcMoveTo(a.box, a.start);
    p.arcTo(a.box, a.start, a.sweep);
    if (InPath(d))
        PathAddQt(d, p, false);
    else
        StrokePixelPath(d, p, true);
    return TRUE;
}

BOOL CDC::ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    if (!m_hDC) return FALSE;
    RecordCall("ArcTo", x1, y1, x2, y2, x3, y3, x4, y4);
    HDC__& d = *m_hDC;
    ArcInfo a = ComputeArc(d, x1, y1, x2, y2, x3, y3, x4, y4);
    QPainterPath p;
    p.moveTo(ToDevice(d, d.s.curPos.x, d.s.curPos.y));
    p.arcTo(a.box, a.start, a.sweep);
    if (InPath(d)) {
        EnsureFigure(d);
        QPainterPath rest;
        QPointF s = p.elementAt(1);
        rest.moveTo(s);
        rest.arcTo(a.box, a.start, a.sweep);
        PathAdd(d, QPoint(int(std::lround(s.x())), int(std::lround(s.y()))), PT_LINETO);
        QPainterPath tail;
        for (int i = 1; i < rest.elementCount(); ++i) {
            QPainterPath::Element e = rest.elementAt(i);
            PathAdd(d, QPoint(int(std::lround(e.x)), int(std::lround(e.y))),
                    e.type == QPainterPath::LineToElement ? PT_LINETO : PT_BEZIERTO);
        }
    } else {
        StrokePixelPath(d, p);
    }
    QPointF end = p.currentPosition();
    POINT e{int(std::lround(end.x())), int(std::lround(end.y()))};
    DPtoLP(&e);
    d.s.curPos = e;
    return TRUE;
}

BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    if (!m_hDC) return FALSE;
    RecordCall("Chord", x1, y1, x2, y2, x3, y3, x4, y4);
    HDC__& d = *m_hDC;
    ArcInfo a = ComputeArc(d, x1, y1, x2, y2, x3, y3, x4, y4);
    QPainterPath p;
    p.arcMoveTo(a.box, a.start);
    p.arcTo(a.box, a.start, a.sweep);
    p.closeSubpath();
    if (InPath(d)) {
        PathAddQt(d, p, true);
        return TRUE;
    }
    FillPixelShape(d, p, Qt::WindingFill, PenVisible(d));
    StrokePixelPath(d, p, true);
    return TRUE;
}

BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    if (!m_hDC) return FALSE;
    RecordCall("Pie", x1, y1, x2, y2, x3, y3, x4, y4);
    HDC__& d = *m_hDC;
    ArcInfo a = ComputeArc(d, x1, y1, x2, y2, x3, y3, x4, y4);
    QPainterPath p;
    QPointF c(std::round(a.box.center().x()), std::round(a.box.center().y()));
    p.moveTo(c);
    p.arcTo(a.box, a.start, a.sweep);
    p.closeSubpath();
    if (InPath(d)) {
        PathAddQt(d, p, true);
        return TRUE;
    }
    FillPixelShape(d, p, Qt::WindingFill, PenVisible(d));
    StrokePixelPath(d, p, true);
    return TRUE;
}

// ---- rectangles by brush --------------------------------------------------------------
void GdiPatBltDevice(HDC__& d, const QRect& r, DWORD rop, const std::shared_ptr<BrushData>& brush);

namespace {
QRect DeviceRectOf(const HDC__& d, int l, int t, int r, int b) {
    QPoint a = ToDevice(d, l, t), c = ToDevice(d, r, b);
    return QRect(QPoint(std::min(a.x(), c.x()), std::min(a.y(), c.y())),
                 QPoint(std::max(a.x(), c.x()) - 1, std::max(a.y(), c.y()) - 1));
}
} // namespace

void CDC::FillRect(const RECT* r, HBRUSH brush) {
    if (!m_hDC || !r) return;
    RecordCall("FillRect", *r, Hex{DWORD(reinterpret_cast<uintptr_t>(brush) & 0xFFFFFF)});
    auto b = GdiLookupAs<BrushData>(brush, GdiObjectData::Kind::Brush);
    if (!b) return;
    GdiPatBltDevice(*m_hDC, DeviceRectOf(*m_hDC, r->left, r->top, r->right, r->bottom), PATCOPY, b);
}

void CDC::FillRect(const RECT* r, CBrush* brush) {
    if (brush) FillRect(r, static_cast<HBRUSH>(brush->m_hObject));
}

void CDC::FillSolidRect(const RECT* r, COLORREF c) {
    if (!m_hDC || !r) return;
    RecordCall("FillSolidRect", *r, Hex{c});
    // Like the class library: the background colour stays set to c.
    m_hDC->s.bkColor = c & 0xFFFFFF;
    auto b = std::make_shared<BrushData>();
    b->color = c & 0xFFFFFF;
    GdiPatBltDevice(*m_hDC, DeviceRectOf(*m_hDC, r->left, r->top, r->right, r->bottom), PATCOPY, b);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c) {
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, c);
}

void CDC::FrameRect(const RECT* r, CBrush* brush) {
    if (!m_hDC || !r || !brush) return;
    RecordCall("FrameRect", *r);
    RECT n{std::min(r->left, r->right), std::min(r->top, r->bottom), std::max(r->left, r->right),
           std::max(r->top, r->bottom)};
    if (n.right <= n.left || n.bottom <= n.top) return;
    auto b = GdiLookupAs<BrushData>(brush->m_hObject, GdiObjectData::Kind::Brush);
    if (!b) return;
    HDC__& d = *m_hDC;
    GdiPatBltDevice(d, DeviceRectOf(d, n.left, n.top, n.right, n.top + 1), PATCOPY, b);
    GdiPatBltDevice(d, DeviceRectOf(d, n.left, n.bottom - 1, n.right, n.bottom), PATCOPY, b);
    GdiPatBltDevice(d, DeviceRectOf(d, n.left, n.top, n.left + 1, n.bottom), PATCOPY, b);
    GdiPatBltDevice(d, DeviceRectOf(d, n.right - 1, n.top, n.right, n.bottom), PATCOPY, b);
}

void CDC::InvertRect(const RECT* r) {
    if (!m_hDC || !r) return;
    RecordCall("InvertRect", *r);
    GdiPatBltDevice(*m_hDC, DeviceRectOf(*m_hDC, r->left, r->top, r->right, r->bottom), DSTINVERT,
                    nullptr);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br) {
    FillSolidRect(x, y, cx - 1, 1, tl);
    FillSolidRect(x, y, 1, cy - 1, tl);
    FillSolidRect(x + cx, y, -1, cy, br);
    FillSolidRect(x, y + cy, cx, -1, br);
}

void CDC::Draw3dRect(const RECT* r, COLORREF tl, COLORREF br) {
    if (r) Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, tl, br);
}

void CDC::DrawFocusRect(const RECT* r) {
    if (!m_hDC || !r) return;
    RecordCall("DrawFocusRect", *r);
    HDC__& d = *m_hDC;
    QRect q = DeviceRectOf(d, r->left, r->top, r->right, r->bottom);
    if (q.isEmpty()) return;
    // Every other pixel of the border is inverted, so drawing it twice removes it.
    Coverage c = MakeCoverage(q, DeviceBounds(d));
    if (c.Empty()) return;
    for (int y = c.rect.top(); y <= c.rect.bottom(); ++y) {
        const bool edgeRow = y == q.top() || y == q.bottom();
        for (int x = c.rect.left(); x <= c.rect.right();
             x += edgeRow ? 1 : std::max(1, q.right() - x)) {
            bool edge = edgeRow || x == q.left() || x == q.right();
            if (edge && ((x + y) & 1) == 0) c.Add(y, x, x + 1, kCover);
        }
    }
    PaintSpec s;
    s.color = 0xFFFFFFFFu;
    s.rop2 = R2_XORPEN;
    PaintCoverage(d, c, s);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF c) {
    if (!m_hDC) return CLR_INVALID;
    RecordCall("SetPixel", x, y, Hex{c});
    HDC__& d = *m_hDC;
    QPoint p = ToDevice(d, x, y);
    if (!VisibleRegion(d).contains(p)) return CLR_INVALID;
    QRgb col = TargetColor(d, c);
    if (BitmapData* bm = d.device->Raster()) {
        WithPixels(bm, QRect(p, QSize(1, 1)), false, [&](QImage& img, QPoint o) {
            reinterpret_cast<QRgb*>(img.scanLine(p.y() - o.y()))[p.x() - o.x()] = col;
        });
        QImage back = bm->Read(QRect(p, QSize(1, 1)));
        return back.isNull() ? CLR_INVALID : GdiFromRgb(back.pixel(0, 0));
    }
    Coverage cov = MakeCoverage(QRect(p, QSize(1, 1)), DeviceBounds(d));
    cov.Add(p.y(), p.x(), p.x() + 1, kCover);
    PaintSpec s;
    s.color = col;
    PaintCoverage(d, cov, s);
    return GdiFromRgb(col);
}

BOOL CDC::SetPixelV(int x, int y, COLORREF c) {
    return SetPixel(x, y, c) != CLR_INVALID;
}

COLORREF CDC::GetPixel(int x, int y) const {
    if (!m_hDC || !m_hDC->device) return CLR_INVALID;
    HDC__& d = *m_hDC;
    QPoint p = ToDevice(d, x, y);
    BitmapData* bm = d.device->Raster();
    if (!VisibleRegion(d).contains(p)) return CLR_INVALID;
    // Vector devices answer from their page shadow when they keep one.
    QImage px = bm ? bm->Read(QRect(p, QSize(1, 1))) : d.device->ReadBack(QRect(p, QSize(1, 1)));
    if (px.isNull()) return CLR_INVALID;
    return GdiFromRgb(px.pixel(0, 0));
}

// ---- regions -------------------------------------------------------------------------------
namespace {

Coverage RegionCoverage(const QRegion& r, const QRect& limit) {
    Coverage c = MakeCoverage(r.boundingRect(), limit);
    if (c.Empty()) return c;
    // The rectangles come in bands, left to right: the runs arrive in order.
    for (const QRect* band = r.begin(); band != r.end();) {
        const QRect* bandEnd = band;
        while (bandEnd != r.end() && bandEnd->top() == band->top())
            ++bandEnd;
        for (int y = std::max(band->top(), c.rect.top());
             y <= std::min(band->bottom(), c.rect.bottom()); ++y)
            for (const QRect* q = band; q != bandEnd; ++q)
                c.Add(y, q->left(), q->right() + 1, kCover);
        band = bandEnd;
    }
    return c;
}

void PaintRegion(HDC__& d, const QRegion& r, const PaintSpec& spec) {
    if (spec.none || r.isEmpty()) return;
    if (!d.device->Raster()) {
        QPainterPath p;
        p.addRegion(r);
        VectorFill(d, p, spec);
        return;
    }
    PaintCoverage(d, RegionCoverage(r, DeviceBounds(d)), spec);
}

// A region of logical units on the device: each rectangle's corners mapped
// through the DC's transform (a turned-over axis swaps its edges).
QRegion LogicalRegion(const HDC__& d, const QRegion& logical) {
    if (logical.isEmpty()) return logical;
    const DCState& s = d.s;
    if (s.mapMode == MM_TEXT && s.winOrg.x == 0 && s.winOrg.y == 0 && s.vpOrg.x == 0 &&
        s.vpOrg.y == 0)
        return logical;
    QRegion out;
    for (const QRect& q : logical) {
        const QPoint a = ToDevice(d, q.left(), q.top());
        const QPoint b = ToDevice(d, q.right() + 1, q.bottom() + 1);
        const QRect r = QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                              QPoint(std::max(a.x(), b.x()) - 1, std::max(a.y(), b.y()) - 1));
        if (r.isValid()) out += r;
    }
    return out;
}

} // namespace

BOOL CDC::FillRgn(CRgn* rgn, CBrush* brush) {
    if (!m_hDC || !rgn || !brush) return FALSE;
    RecordCall("FillRgn");
    auto b = GdiLookupAs<BrushData>(brush->m_hObject, GdiObjectData::Kind::Brush);
    auto r = GdiLookupAs<RegionData>(rgn->m_hObject, GdiObjectData::Kind::Region);
    if (!b || !r) return FALSE;
    PaintRegion(*m_hDC, LogicalRegion(*m_hDC, r->region), BrushSpec(*m_hDC, b));
    return TRUE;
}

BOOL CDC::PaintRgn(CRgn* rgn) {
    if (!m_hDC || !rgn) return FALSE;
    RecordCall("PaintRgn");
    auto r = GdiLookupAs<RegionData>(rgn->m_hObject, GdiObjectData::Kind::Region);
    if (!r) return FALSE;
    PaintRegion(*m_hDC, LogicalRegion(*m_hDC, r->region), BrushSpec(*m_hDC));
    return TRUE;
}

BOOL CDC::FrameRgn(CRgn* rgn, CBrush* brush, int w, int h) {
    if (!m_hDC || !rgn || !brush) return FALSE;
    RecordCall("FrameRgn", w, h);
    auto b = GdiLookupAs<BrushData>(brush->m_hObject, GdiObjectData::Kind::Brush);
    auto r = GdiLookupAs<RegionData>(rgn->m_hObject, GdiObjectData::Kind::Region);
    if (!b || !r) return FALSE;
    SIZE s{w, h};
    LPtoDP(&s);
    int dw = std::max<int>(1, s.cx), dh = std::max<int>(1, s.cy);
    const QRegion R = LogicalRegion(*m_hDC, r->region);
    QRegion inner =
        R & R.translated(dw, 0) & R.translated(-dw, 0) & R.translated(0, dh) & R.translated(0, -dh);
    PaintRegion(*m_hDC, R - inner, BrushSpec(*m_hDC, b));
    return TRUE;
}

BOOL CDC::InvertRgn(CRgn* rgn) {
    if (!m_hDC || !rgn) return FALSE;
    RecordCall("InvertRgn");
    auto r = GdiLookupAs<RegionData>(rgn->m_hObject, GdiObjectData::Kind::Region);
    if (!r) return FALSE;
    PaintSpec s;
    s.color = 0xFFFFFFFFu;
    s.rop2 = R2_XORPEN;
    PaintRegion(*m_hDC, LogicalRegion(*m_hDC, r->region), s);
    return TRUE;
}

// ---- paths -------------------------------------------------------------------------------
namespace {
bool TakePath(HDC__& d, GdiPath& out) {
    if (d.s.pathState != 2) return false;
    out = std::move(d.s.path);
    d.s.path.Clear();
    d.s.pathState = 0;
    return true;
}
} // namespace

BOOL CDC::StrokePath() {
    if (!m_hDC) return FALSE;
    RecordCall("StrokePath");
    GdiPath gp;
    if (!TakePath(*m_hDC, gp)) return FALSE;
    if (CosmeticRaster(*m_hDC))
        StrokePixelFigures(*m_hDC, GdiPathFigures(gp, false, kStrokeFlatness), false);
    else
        StrokePixelPath(*m_hDC, GdiPathToQt(gp, false));
    return TRUE;
}

BOOL CDC::FillPath() {
    if (!m_hDC) return FALSE;
    RecordCall("FillPath");
    GdiPath gp;
    if (!TakePath(*m_hDC, gp)) return FALSE;
    if (DrawsPixels())
        FillPixelFigures(*m_hDC, GdiPathFigures(gp, true, kFillFlatness), Rule(*m_hDC), false);
    else
        FillPixelShape(*m_hDC, GdiPathToQt(gp, true), Rule(*m_hDC), false);
    return TRUE;
}

BOOL CDC::StrokeAndFillPath() {
    if (!m_hDC) return FALSE;
    RecordCall("StrokeAndFillPath");
    GdiPath gp;
    if (!TakePath(*m_hDC, gp)) return FALSE;
    HDC__& d = *m_hDC;
    if (CosmeticRaster(d)) {
        FillPixelFigures(d, GdiPathFigures(gp, true, kFillFlatness), Rule(d), PenVisible(d));
        StrokePixelFigures(d, GdiPathFigures(gp, true, kStrokeFlatness), true);
        return TRUE;
    }
    QPainterPath p = GdiPathToQt(gp, true);
    FillPixelShape(d, p, Rule(d), PenVisible(d));
    StrokePixelPath(d, p, true);
    return TRUE;
}

BOOL CDC::FlattenPath() {
    if (!m_hDC || m_hDC->s.pathState != 2) return FALSE;
    RecordCall("FlattenPath");
    QPainterPath p = GdiPathToQt(m_hDC->s.path, false);
    GdiPath flat;
    for (const QPolygonF& poly : p.toSubpathPolygons()) {
        for (int i = 0; i < poly.size(); ++i) {
            flat.pts.push_back(POINT{int(std::lround(poly[i].x())), int(std::lround(poly[i].y()))});
            flat.types.push_back(i == 0 ? PT_MOVETO : PT_LINETO);
        }
    }
    m_hDC->s.path = std::move(flat);
    return TRUE;
}

HRGN CDC::PathToRegion() {
    if (!m_hDC) return nullptr;
    RecordCall("PathToRegion");
    GdiPath gp;
    if (!TakePath(*m_hDC, gp)) return nullptr;
    auto r = std::make_shared<RegionData>();
    // The box of the bracket's points is the box of its curves' control points.
    QRectF controlBox;
    if (!gp.pts.empty()) {
        auto [l, r0] = std::minmax_element(gp.pts.begin(), gp.pts.end(),
                                           [](POINT a, POINT b) { return a.x < b.x; });
        auto [t, b0] = std::minmax_element(gp.pts.begin(), gp.pts.end(),
                                           [](POINT a, POINT b) { return a.y < b.y; });
        controlBox = QRectF(QPointF(l->x, t->y), QPointF(r0->x, b0->y));
    }
    r->region =
        RegionFromFigures(GdiPathFigures(gp, true, kFillFlatness), controlBox, Rule(*m_hDC));
    return GdiRegister(r);
}

BOOL CDC::SelectClipPath(int mode) {
    if (!m_hDC) return FALSE;
    RecordCall("SelectClipPath", mode);
    HRGN h = PathToRegion();
    if (!h) return FALSE;
    CRgn rgn;
    rgn.Attach(h);
    return SelectClipRgn(&rgn, mode) != RGN_ERROR;
}

BOOL CRgn::CreateFromPath(CDC* dc) {
    return dc ? Attach(dc->PathToRegion()) : FALSE;
}

// ---- low-level access ----------------------------------------------------------------------
void CDC::FillDevicePath(const QPainterPath& device, COLORREF color, Qt::FillRule rule) {
    if (!m_hDC || !m_hDC->device) return;
    PaintSpec s;
    s.color = TargetColor(*m_hDC, color);
    s.rop2 = m_hDC->s.rop2;
    s.none = s.rop2 == R2_NOP;
    if (!m_hDC->device->Raster()) {
        QPainterPath p = device;
        p.setFillRule(rule);
        VectorFill(*m_hDC, p, s);
        return;
    }
    PaintCoverage(*m_hDC, FillCoverage(device, rule, PaintBounds(*m_hDC)), s);
}

bool CDC::DrawsPixels() const {
    return m_hDC && m_hDC->device && m_hDC->device->Raster();
}

void CDC::FillDeviceRuns(const Coverage& runs, COLORREF color, bool grey) {
    if (!DrawsPixels()) return;
    PaintSpec s;
    s.grey = grey;
    s.color = TargetColor(*m_hDC, color);
    s.rop2 = m_hDC->s.rop2;
    s.none = s.rop2 == R2_NOP;
    PaintCoverage(*m_hDC, runs, s);
}

void CDC::FillDevicePathWithBrush(const QPainterPath& device, Qt::FillRule rule) {
    if (!m_hDC || !m_hDC->device) return;
    PaintSpec s = BrushSpec(*m_hDC);
    if (!m_hDC->device->Raster()) {
        QPainterPath p = device;
        p.setFillRule(rule);
        VectorFill(*m_hDC, p, s);
        return;
    }
    PaintCoverage(*m_hDC, FillCoverage(device, rule, PaintBounds(*m_hDC)), s);
}

void CDC::StrokeDevicePath(const QPainterPath& device) {
    if (!m_hDC || !m_hDC->device) return;
    StrokePixelPath(*m_hDC, device);
}
