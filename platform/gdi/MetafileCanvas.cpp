/*
 * Replays metafile drawing calls on a CDC. Logical points pass through the world, page,
 * source-to-target and target mappings; figures then become device paths to fill or stroke, or go
 * to the DC's own shape calls when they are upright boxes. Between BeginPath and EndPath they
 * gather in m_path instead. Attributes, selected objects, mapping and clip live in m_s, which
 * SaveDC copies and RestoreDC brings back; they reach the DC through ApplyAttributes before
 * painting and ApplyClip after a clip change. The constructor saves the DC and the destructor
 * restores it, so the DC must outlive the canvas.
 */
#include "platform/gdi/MetafileCanvas.h"

#include "platform/core/Pi.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/FontEngine.h"

#include <algorithm>
#include <cmath>

namespace {

// Set in an index that names a stock object instead of an entry in m_objects.
constexpr DWORD kStockBit = 0x80000000u;
// The raster operations PatBlt carries out; it paints nothing for other codes.
constexpr DWORD kPatCopy = 0x00F00021;
constexpr DWORD kBlackness = 0x00000042;
constexpr DWORD kWhiteness = 0x00FF0062;

// Limits that keep a hostile file from making the player allocate or loop
// without end (a path is never rendered bigger than this many elements).
constexpr int kMaxPathElements = 4'000'000;

// Describes a stock object without creating a handle. An index not listed here comes back as an
// untouched Object.
MetafileCanvas::Object StockObject(DWORD index) {
    MetafileCanvas::Object o;
    auto brush = [&](UINT style, COLORREF c) {
        o.kind = MetafileCanvas::Object::Kind::Brush;
        o.brush.style = style;
        o.brush.color = c;
    };
    auto pen = [&](UINT style, COLORREF c) {
        o.kind = MetafileCanvas::Object::Kind::Pen;
        o.pen.style = style;
        o.pen.color = c;
    };
    // The stock bit is masked off first, so 0x80000005 reaches the case for 5, NULL_BRUSH.
    switch (index & ~kStockBit) {
    case WHITE_BRUSH:
        brush(BS_SOLID, RGB(255, 255, 255));
        break;
    case LTGRAY_BRUSH:
        brush(BS_SOLID, RGB(192, 192, 192));
        break;
    case GRAY_BRUSH:
        brush(BS_SOLID, RGB(128, 128, 128));
        break;
    case DKGRAY_BRUSH:
        brush(BS_SOLID, RGB(64, 64, 64));
        break;
    case BLACK_BRUSH:
        brush(BS_SOLID, RGB(0, 0, 0));
        break;
    case NULL_BRUSH:
        brush(BS_NULL, 0);
        break;
    case WHITE_PEN:
        pen(PS_SOLID, RGB(255, 255, 255));
        break;
    case BLACK_PEN:
        pen(PS_SOLID, RGB(0, 0, 0));
        break;
    case NULL_PEN:
        pen(PS_NULL, 0);
        break;
    case 18:
        brush(BS_SOLID, RGB(255, 255, 255));
        break; // DC_BRUSH
    case 19:
        pen(PS_SOLID, RGB(0, 0, 0));
        break; // DC_PEN
    // These stock fonts share one description; the negative height asks for a character height of
    // 12 rather than a cell height. 15 is left out because it is the stock palette.
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
        o.kind = MetafileCanvas::Object::Kind::Font;
        o.font.lfHeight = -12;
        o.font.lfCharSet = SHIFTJIS_CHARSET;
        break;
    default:
        break;
    }
    return o;
}

QRegion DevicePathRegion(const QPainterPath& path) {
    QRegion r;
    for (const QPolygonF& poly : path.toFillPolygons()) {
        // Winding pieces are united, while odd-even pieces are XORed, so that a piece lying inside
        // another cuts a hole. toPolygon rounds to whole pixels.
        if (path.fillRule() == Qt::WindingFill)
            r |= QRegion(poly.toPolygon(), Qt::WindingFill);
        else
            r ^= QRegion(poly.toPolygon(), Qt::OddEvenFill);
    }
    return r;
}

// Keeps what a path can show inside `area`. A figure far larger than the
// device (a damaged file's coordinates) is cut down before it is painted, so
// that painting costs what the device holds, not what the file claims.
// Fills are cut polygon by polygon (the winding inside the area stays);
// strokes segment by segment, which changes nothing inside the area.
QPainterPath Confine(const QPainterPath& path, const QRectF& area, bool stroke) {
    // Control points enclose their curve, so this test is cheap and sure. A path that fits keeps
    // its curves; one that does not is flattened into polygons below.
    if (area.contains(path.controlPointRect())) return path;
    QPainterPath out;
    out.setFillRule(path.fillRule());
    const QList<QPolygonF> polys = path.toSubpathPolygons();
    for (const QPolygonF& poly : polys) {
        if (poly.size() < 2) continue;
        if (!stroke) {
            // Sutherland-Hodgman against the four edges.
            QPolygonF cur = poly;
            // The output of one edge is the input of the next, and a polygon wholly outside one
            // edge ends the loop early.
            for (int edge = 0; edge < 4 && !cur.isEmpty(); ++edge) {
                auto inside = [&](const QPointF& p) {
                    switch (edge) {
                    case 0:
                        return p.x() >= area.left();
                    case 1:
                        return p.x() <= area.right();
                    case 2:
                        return p.y() >= area.top();
                    default:
                        return p.y() <= area.bottom();
                    }
                };
                // Called just for points on opposite sides of the edge, so the divisor is not
                // zero. With the left edge at 0, a at x -10 and b at x 30, t is 10 / 40 = 0.25.
                auto cross = [&](const QPointF& a, const QPointF& b) {
                    double t = 0;
                    switch (edge) {
                    case 0:
                        t = (area.left() - a.x()) / (b.x() - a.x());
                        break;
                    case 1:
                        t = (area.right() - a.x()) / (b.x() - a.x());
                        break;
                    case 2:
                        t = (area.top() - a.y()) / (b.y() - a.y());
                        break;
                    default:
                        t = (area.bottom() - a.y()) / (b.y() - a.y());
                        break;
                    }
                    return a + (b - a) * t;
                };
                QPolygonF next;
                for (qsizetype i = 0; i < cur.size(); ++i) {
                    // The index wraps round so that the closing edge from the last point to the
                    // first is cut too.
                    const QPointF a = cur[i], b = cur[(i + 1) % cur.size()];
                    if (inside(a)) {
                        next << a;
                        if (!inside(b)) next << cross(a, b);
                    } else if (inside(b)) {
                        next << cross(a, b);
                    }
                }
                cur = next;
            }
            // Fewer than three points enclose no area.
            if (cur.size() >= 3) {
                out.addPolygon(cur);
                out.closeSubpath();
            }
            continue;
        }
        // Liang-Barsky per segment; consecutive visible pieces stay joined.
        bool open = false;
        for (qsizetype i = 0; i + 1 < poly.size(); ++i) {
            QPointF a = poly[i], b = poly[i + 1];
            double t0 = 0, t1 = 1;
            const double dx = b.x() - a.x(), dy = b.y() - a.y();
            // A point at t is inside edge k when t * p[k] <= q[k]. For an area from x 0 to 100 and
            // a segment from x -50 to 150, the left edge gives -50 / -200 = 0.25 and the right
            // edge 150 / 200 = 0.75, which leaves the part from 0 to 100.
            const double p[4] = {-dx, dx, -dy, dy};
            const double q[4] = {a.x() - area.left(), area.right() - a.x(), a.y() - area.top(),
                                 area.bottom() - a.y()};
            bool visible = true;
            for (int k = 0; k < 4 && visible; ++k) {
                // The segment runs parallel to this edge: there is no crossing to divide for, and
                // it is wholly on one side.
                if (p[k] == 0) {
                    visible = q[k] >= 0;
                } else {
                    const double t = q[k] / p[k];
                    // A negative p means the segment enters through this edge and raises t0; a
                    // positive one means it leaves and lowers t1. Once t0 passes t1 nothing is
                    // left to see.
                    if (p[k] < 0)
                        t0 = std::max(t0, t);
                    else
                        t1 = std::min(t1, t);
                    visible = t0 <= t1;
                }
            }
            if (!visible) {
                open = false;
                continue;
            }
            const QPointF from = a + QPointF(dx, dy) * t0, to = a + QPointF(dx, dy) * t1;
            // A piece that enters from outside starts a new subpath; a lineTo alone would draw a
            // false line from where the path last left the area.
            if (!open || t0 > 0) out.moveTo(from);
            out.lineTo(to);
            open = t1 >= 1;
        }
    }
    return out;
}

} // namespace

// The target's mapping is read once here, so a later change to the DC's mapping is not followed. A
// scale that is not positive falls back to 96 pixels per 25.4 mm, about 3.78 per mm.
MetafileCanvas::MetafileCanvas(CDC& dc, const QTransform& sourceToTarget, double pxPerMmX,
                               double pxPerMmY, bool pageMapping)
    : m_dc(dc), m_sourceToTarget(sourceToTarget), m_targetL2D(dc.LogicalToDevice()),
      m_pxPerMmX(pxPerMmX > 0 ? pxPerMmX : 96 / 25.4),
      m_pxPerMmY(pxPerMmY > 0 ? pxPerMmY : 96 / 25.4), m_pageMapping(pageMapping) {
    // The DC's own clip is kept apart, because ApplyClip cuts the metafile's clips with it: the
    // metafile can narrow the caller's clip but not widen it.
    if (m_dc.HasClip()) m_baseClip = m_dc.DeviceClip();
    m_savedDC = m_dc.SaveDC();
    m_s.pen = StockObject(kStockBit | BLACK_PEN);
    m_s.brush = StockObject(kStockBit | WHITE_BRUSH);
    m_s.font = StockObject(kStockBit | 13);
}

MetafileCanvas::~MetafileCanvas() {
    if (m_savedDC) m_dc.RestoreDC(m_savedDC);
}

// ---------------------------------------------------------------- mapping

QTransform MetafileCanvas::Page() const {
    // Without page mapping the map mode, origins and extents have no effect.
    if (!m_pageMapping) return QTransform();
    double sx = 1, sy = 1;
    switch (m_s.mapMode) {
    // In the metric, English and twip modes logical y grows upward, hence the negative sy. One
    // MM_LOMETRIC unit is 0.1 mm, so 4 pixels per mm give 0.4 pixel per unit.
    case MM_LOMETRIC:
        sx = m_pxPerMmX / 10;
        sy = -m_pxPerMmY / 10;
        break;
    case MM_HIMETRIC:
        sx = m_pxPerMmX / 100;
        sy = -m_pxPerMmY / 100;
        break;
    case MM_LOENGLISH:
        // One unit is 0.01 inch, which is 0.254 mm.
        sx = m_pxPerMmX * 0.254;
        sy = -m_pxPerMmY * 0.254;
        break;
    case MM_HIENGLISH:
        sx = m_pxPerMmX * 0.0254;
        sy = -m_pxPerMmY * 0.0254;
        break;
    case MM_TWIPS:
        // A twip is 1/1440 inch.
        sx = m_pxPerMmX * 25.4 / 1440;
        sy = -m_pxPerMmY * 25.4 / 1440;
        break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC: {
        const double wx = m_s.winExt.width(), wy = m_s.winExt.height();
        // A window 1000 wide shown in a viewport 500 wide gives 0.5. Extents of opposite sign
        // mirror the axis.
        sx = wx != 0 ? m_s.vpExt.width() / wx : 1;
        sy = wy != 0 ? m_s.vpExt.height() / wy : 1;
        // Both axes take the smaller scale but keep their own direction: 0.5 and -0.25 become 0.25
        // and -0.25.
        if (m_s.mapMode == MM_ISOTROPIC) {
            const double m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
        break;
    }
    default:
        break;
    }
    if (!std::isfinite(sx) || !std::isfinite(sy)) {
        sx = 1;
        sy = 1;
    }
    // The offsets make the window origin land on the viewport origin. With winOrg 100, vpOrg 20
    // and sx 0.5 the offset is 20 - 50 = -30, and x 100 maps to 50 - 30 = 20.
    return QTransform(sx, 0, 0, sy, m_s.vpOrg.x() - m_s.winOrg.x() * sx,
                      m_s.vpOrg.y() - m_s.winOrg.y() * sy);
}

// QTransform products apply from left to right, so world comes first and the target's mapping
// last; the order must not be changed.
QTransform MetafileCanvas::ToDevice() const {
    return m_s.world * Page() * m_sourceToTarget * m_targetL2D;
}

// The square root of the area scale is a mean of both axes: scales of 4 and 1 give 2. The target's
// own mapping is left out, since pens are created in the target's logical units.
double MetafileCanvas::LineScale() const {
    const QTransform t = m_s.world * Page() * m_sourceToTarget;
    const double d = std::sqrt(std::abs(t.determinant()));
    return std::isfinite(d) ? d : 1.0;
}

void MetafileCanvas::SetMapMode(int mode) {
    if (mode >= MM_TEXT && mode <= MM_ANISOTROPIC) m_s.mapMode = mode;
}
void MetafileCanvas::SetWindowOrg(double x, double y) {
    m_s.winOrg = QPointF(x, y);
}
void MetafileCanvas::SetViewportOrg(double x, double y) {
    m_s.vpOrg = QPointF(x, y);
}
void MetafileCanvas::SetWindowExt(double cx, double cy) {
    // A zero extent is ignored and the old one stays, because Page divides by the window extent.
    if (cx != 0 && cy != 0) m_s.winExt = QSizeF(cx, cy);
}
void MetafileCanvas::SetViewportExt(double cx, double cy) {
    if (cx != 0 && cy != 0) m_s.vpExt = QSizeF(cx, cy);
}
void MetafileCanvas::ScaleViewportExt(int xn, int xd, int yn, int yd) {
    // Zero denominators cannot be divided by, and zero numerators would bring in the zero extent
    // that the setters refuse.
    if (xd == 0 || yd == 0 || xn == 0 || yn == 0) return;
    m_s.vpExt = QSizeF(m_s.vpExt.width() * xn / xd, m_s.vpExt.height() * yn / yd);
}
void MetafileCanvas::ScaleWindowExt(int xn, int xd, int yn, int yd) {
    if (xd == 0 || yd == 0 || xn == 0 || yn == 0) return;
    m_s.winExt = QSizeF(m_s.winExt.width() * xn / xd, m_s.winExt.height() * yn / yd);
}
void MetafileCanvas::SetWorldTransform(const QTransform& t) {
    // A transform that flattens the plane is ignored, as TextOut needs the inverse to map its end
    // position back.
    if (t.isInvertible()) m_s.world = t;
}
void MetafileCanvas::ModifyWorldTransform(const QTransform& t, DWORD mode) {
    switch (mode) {
    case 1:
        m_s.world = QTransform();
        break; // MWT_IDENTITY
    case 2:
        // t is applied to points before the current world transform here, and after it in mode 3.
        SetWorldTransform(t * m_s.world);
        break; // MWT_LEFTMULTIPLY
    case 3:
        SetWorldTransform(m_s.world * t);
        break; // MWT_RIGHTMULTIPLY
    case 4:
        SetWorldTransform(t);
        break; // MWT_SET
    default:
        break;
    }
}

// ---------------------------------------------------------------- objects

void MetafileCanvas::SetObject(DWORD index, const Object& obj) {
    // Stock indices are not stored, so a file cannot replace a stock object.
    if (index & kStockBit) return;
    m_objects[index] = obj;
}

const MetafileCanvas::Object* MetafileCanvas::ObjectAt(DWORD index) const {
    auto it = m_objects.find(index);
    return it == m_objects.end() ? nullptr : &it->second;
}

// The state holds a copy of the object, so deleting or replacing the table entry later does not
// change what is selected.
void MetafileCanvas::SelectObject(DWORD index) {
    Object o;
    if (index & kStockBit) {
        o = StockObject(index);
    } else if (const Object* found = ObjectAt(index)) {
        o = *found;
    }
    switch (o.kind) {
    case Object::Kind::Pen:
        m_s.pen = o;
        break;
    case Object::Kind::Brush:
        m_s.brush = o;
        break;
    case Object::Kind::Font:
        m_s.font = o;
        break;
    default:
        break;
    }
}

void MetafileCanvas::DeleteObject(DWORD index) {
    m_objects.erase(index);
}

// ---------------------------------------------------------------- painting

void MetafileCanvas::ApplyAttributes() {
    // Painting methods call this just before they draw, so the setters and RestoreDC need not
    // touch the DC for these values.
    m_dc.SetBkMode(m_s.bkMode);
    m_dc.SetBkColor(m_s.bkColor);
    m_dc.SetTextColor(m_s.textColor);
    if (m_s.rop2 >= R2_BLACK && m_s.rop2 <= R2_WHITE) m_dc.SetROP2(m_s.rop2);
}

// Cuts the caller's clip, the meta region and the current clip with each other, skipping those not
// set. Not set means no limit, whereas a set but empty region hides everything.
void MetafileCanvas::ApplyClip() {
    std::optional<QRegion> clip = m_baseClip;
    for (const auto* r : {&m_s.meta, &m_s.clip})
        if (*r) clip = clip ? (*clip & **r) : **r;
    if (!clip) {
        m_dc.SelectClipRgn(nullptr);
        return;
    }
    auto data = std::make_shared<RegionData>();
    data->region = *clip;
    HGDIOBJ h = GdiRegister(data);
    m_dc.SelectClipRgn(CRgn::FromHandle(h), RGN_COPY);
    ::DeleteObject(h);
}

// Expects a path already in device units. A null brush yields no handle and paints nothing.
void MetafileCanvas::FillDevice(const QPainterPath& device, const Object& brush) {
    if (device.isEmpty()) return;
    HGDIOBJ h = MakeBrush(brush);
    if (!h) return;
    ApplyAttributes();
    HGDIOBJ old = m_dc.SelectObject(h);
    // The margin of 4 pixels keeps the edges made by cutting outside the device.
    QPainterPath confined =
        Confine(device, QRectF(m_dc.DeviceRect()).adjusted(-4, -4, 4, 4), false);
    m_dc.FillDevicePathWithBrush(confined,
                                 m_s.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    // The old brush is selected back first, so that the new one is not in use when it is deleted.
    if (old) m_dc.SelectObject(old);
    ::DeleteObject(h);
}

// Returns a new pen that the caller must delete, or null when there is nothing to stroke with.
HGDIOBJ MetafileCanvas::MakePen(int* deviceWidth) const {
    const PenDesc& p = m_s.pen.pen;
    if (m_s.pen.kind != Object::Kind::Pen || (p.style & PS_STYLE_MASK) == PS_NULL) return nullptr;
    // The pen's width in the target's logical units, never wider than a few
    // device sizes (a damaged file's width would only cost time).
    const QRect dev = m_dc.DeviceRect();
    // On a device of 800 by 600 the limit is 4 * 1416 = 5664 units.
    const double w = std::min(p.width * LineScale(), 4.0 * (dev.width() + dev.height() + 16));
    // A width of zero or less stays 0, the thinnest pen. A positive width does not shrink to that:
    // 3 units at a scale of 0.1 round to 0 and are raised to 1.
    const int width = (p.width <= 0 || !std::isfinite(w)) ? 0 : std::max(1, int(std::lround(w)));
    // The larger axis scale is taken, so that the margin StrokeDevice builds from it is wide
    // enough in both directions.
    if (deviceWidth)
        *deviceWidth = static_cast<int>(
            width * std::max(std::abs(m_targetL2D.m11()), std::abs(m_targetL2D.m22())));
    return CreatePen(static_cast<int>(p.style & PS_STYLE_MASK), width, p.color);
}

// Returns a new brush that the caller must delete, or null for a null brush.
HGDIOBJ MetafileCanvas::MakeBrush(const Object& brush) const {
    if (brush.kind != Object::Kind::Brush || brush.brush.style == BS_NULL) return nullptr;
    if ((brush.brush.style == BS_DIBPATTERN || brush.brush.style == BS_DIBPATTERNPT) &&
        !brush.brush.packedDib.empty())
        return CreateDIBPatternBrushPt(brush.brush.packedDib.data(), brush.brush.usage);
    // A pattern brush that came without a picture ends up here as a solid brush of its colour. The
    // hatch is held to the six styles 0 to 5.
    LOGBRUSH lb{brush.brush.style == BS_HATCHED ? BS_HATCHED : BS_SOLID, brush.brush.color,
                static_cast<ULONG_PTR>(std::clamp(brush.brush.hatch, 0, 5))};
    return CreateBrushIndirect(&lb);
}

bool MetafileCanvas::ShapeOnDC(Shape shape, const QRectF& box, double cw, double ch) {
    // Upright rectangles, ellipses and rounded rectangles are drawn by the
    // DC itself, with its own edge rules, when the mapping keeps axes upright.
    const QTransform t = m_s.world * Page() * m_sourceToTarget;
    // Rotation or shear is refused and the caller draws a path instead; mirroring passes, being a
    // negative scale. While a path is recorded the figure has to go to m_path, not to the DC.
    if (m_inPath || t.type() > QTransform::TxScale) return false;
    // The corners stop at the target's logical units, because the DC applies its own mapping to
    // them. The target mapping is added below just to test the size on the device.
    const QPointF a = t.map(box.topLeft()), b = t.map(box.bottomRight());
    const QRectF area = QRectF(m_dc.DeviceRect()).adjusted(-64, -64, 64, 64);
    const QRectF dev = m_targetL2D.mapRect(QRectF(a, b).normalized());
    if (!area.contains(dev)) return false; // huge figures go the confined way
    auto r = [](double v) { return static_cast<int>(std::lround(v)); };
    HGDIOBJ pen = MakePen(nullptr);
    HGDIOBJ brush = MakeBrush(m_s.brush);
    ApplyAttributes();
    m_dc.SetPolyFillMode(m_s.fillMode == WINDING ? WINDING : ALTERNATE);
    // Stock null objects stand in for a missing pen or brush; otherwise the DC would draw with
    // whatever it had selected. Being stock, they are not deleted below.
    HGDIOBJ oldPen = m_dc.SelectObject(pen ? pen : GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = m_dc.SelectObject(brush ? brush : GetStockObject(NULL_BRUSH));
    if (shape == Shape::Ellipse)
        m_dc.Ellipse(r(a.x()), r(a.y()), r(b.x()), r(b.y()));
    else if (shape == Shape::RoundRect)
        m_dc.RoundRect(r(a.x()), r(a.y()), r(b.x()), r(b.y()), r(std::abs(cw * t.m11())),
                       r(std::abs(ch * t.m22())));
    else
        m_dc.Rectangle(r(a.x()), r(a.y()), r(b.x()), r(b.y()));
    if (oldPen) m_dc.SelectObject(oldPen);
    if (oldBrush) m_dc.SelectObject(oldBrush);
    if (pen) ::DeleteObject(pen);
    if (brush) ::DeleteObject(brush);
    return true;
}

void MetafileCanvas::StrokeDevice(const QPainterPath& device) {
    if (device.isEmpty()) return;
    int deviceWidth = 0;
    HGDIOBJ h = MakePen(&deviceWidth);
    if (!h) return;
    ApplyAttributes();
    HGDIOBJ old = m_dc.SelectObject(h);
    // The pen's device width decides how far outside a line can still show.
    const double margin = 4 + deviceWidth;
    const QRectF area = QRectF(m_dc.DeviceRect()).adjusted(-margin, -margin, margin, margin);
    m_dc.StrokeDevicePath(Confine(device, area, true));
    if (old) m_dc.SelectObject(old);
    ::DeleteObject(h);
}

void MetafileCanvas::Draw(const QPainterPath& logical, bool fill, bool stroke) {
    if (logical.elementCount() > kMaxPathElements) return;
    QPainterPath device = ToDevice().map(logical);
    // Recorded points are mapped at once, so later mapping changes do not move them. The fill and
    // stroke flags play no part here; the call that ends the path decides. A figure that would
    // exceed the limit is dropped whole.
    if (m_inPath) {
        if (m_path.elementCount() + device.elementCount() <= kMaxPathElements)
            m_path.addPath(device);
        return;
    }
    // Filled first, so that the outline lies on top.
    if (fill) FillDevice(device, m_s.brush);
    if (stroke) StrokeDevice(device);
}

// ---------------------------------------------------------------- figures

void MetafileCanvas::MoveTo(QPointF p) {
    m_s.curPos = p;
    if (m_inPath) m_path.moveTo(ToDevice().map(p));
}

void MetafileCanvas::LineTo(QPointF p) {
    if (m_inPath) {
        const QPointF from = ToDevice().map(m_s.curPos);
        // Another figure may have left the path ending elsewhere. Without this moveTo the line
        // would start there instead of at the current position.
        if (m_path.elementCount() == 0 || m_path.currentPosition() != from) m_path.moveTo(from);
        m_path.lineTo(ToDevice().map(p));
    } else {
        QPainterPath path(m_s.curPos);
        path.lineTo(p);
        Draw(path, false, true);
    }
    m_s.curPos = p;
}

// Leaves the current position alone, unlike PolylineTo.
void MetafileCanvas::Polyline(const std::vector<QPointF>& pts) {
    if (pts.size() < 2) return;
    QPainterPath path(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i)
        path.lineTo(pts[i]);
    Draw(path, false, true);
}

// Outside a path each segment is a stroke of its own, and the current position moves along with
// it.
void MetafileCanvas::PolylineTo(const std::vector<QPointF>& pts) {
    for (const QPointF& p : pts)
        LineTo(p);
}

void MetafileCanvas::Polygon(const std::vector<QPointF>& pts) {
    if (pts.size() < 2) return;
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(pts.begin(), pts.end())));
    path.closeSubpath();
    Draw(path, true, true);
}

// The polygons share one path, so the fill mode decides what happens where they overlap; filled
// one by one they could not cut holes.
void MetafileCanvas::PolyPolygon(const std::vector<std::vector<QPointF>>& polys) {
    QPainterPath path;
    for (const auto& pts : polys) {
        if (pts.size() < 2) continue;
        path.addPolygon(QPolygonF(QList<QPointF>(pts.begin(), pts.end())));
        path.closeSubpath();
    }
    Draw(path, true, true);
}

void MetafileCanvas::PolyPolyline(const std::vector<std::vector<QPointF>>& polys) {
    QPainterPath path;
    for (const auto& pts : polys) {
        if (pts.size() < 2) continue;
        path.moveTo(pts[0]);
        for (size_t i = 1; i < pts.size(); ++i)
            path.lineTo(pts[i]);
    }
    Draw(path, false, true);
}

void MetafileCanvas::PolyBezier(const std::vector<QPointF>& pts) {
    if (pts.size() < 4) return;
    QPainterPath path(pts[0]);
    // After the first point each curve takes three more: 7 points make 2 curves, and leftover
    // points are ignored.
    for (size_t i = 1; i + 2 < pts.size(); i += 3)
        path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
    Draw(path, false, true);
}

void MetafileCanvas::PolyBezierTo(const std::vector<QPointF>& pts) {
    if (pts.size() < 3) return;
    QPainterPath path(m_s.curPos);
    size_t i = 0;
    for (; i + 2 < pts.size(); i += 3)
        path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
    if (m_inPath) {
        QPainterPath device = ToDevice().map(path);
        const QPointF from = ToDevice().map(m_s.curPos);
        if (m_path.elementCount() == 0 || m_path.currentPosition() != from) m_path.moveTo(from);
        // connectPath continues the open figure; addPath, which Draw uses, would begin a new one.
        m_path.connectPath(device);
    } else {
        Draw(path, false, true);
    }
    // The end of the last full curve. With 8 points i stops at 6, so the position is point 5 and
    // the last two are ignored.
    m_s.curPos = pts[i - 1];
}

void MetafileCanvas::PolyDraw(const std::vector<QPointF>& pts, const std::vector<BYTE>& types) {
    QPainterPath path(m_s.curPos);
    QPointF figureStart = m_s.curPos;
    const size_t n = std::min(pts.size(), types.size());
    for (size_t i = 0; i < n; ++i) {
        // The close flag is a separate bit beside the type and is removed before comparing.
        const BYTE t = types[i] & ~PT_CLOSEFIGURE;
        if (t == PT_MOVETO) {
            path.moveTo(pts[i]);
            figureStart = pts[i];
        } else if (t == PT_LINETO) {
            path.lineTo(pts[i]);
        } else if (t == PT_BEZIERTO && i + 2 < n) {
            path.cubicTo(pts[i], pts[i + 1], pts[i + 2]);
            // A curve takes three entries. Moving to the last of them makes the close test below
            // read the flag of the curve's end point.
            i += 2;
        } else {
            return; // a malformed run of types draws nothing, as on the platform
        }
        if (types[i] & PT_CLOSEFIGURE) {
            path.closeSubpath();
            path.moveTo(figureStart);
        }
        m_s.curPos = pts[i];
    }
    Draw(path, false, true);
}

// The DC draws upright boxes itself; a recorded path, a rotated mapping or a huge box falls back
// to a path. RoundRect and Ellipse work the same way.
void MetafileCanvas::Rectangle(const QRectF& box) {
    if (ShapeOnDC(Shape::Rectangle, box, 0, 0)) return;
    QPainterPath path;
    path.addRect(box.normalized());
    Draw(path, true, true);
}

void MetafileCanvas::RoundRect(const QRectF& box, double w, double h) {
    if (ShapeOnDC(Shape::RoundRect, box, w, h)) return;
    QPainterPath path;
    // w and h are full corner diameters and Qt wants radii, hence the halves.
    path.addRoundedRect(box.normalized(), std::abs(w) / 2, std::abs(h) / 2);
    Draw(path, true, true);
}

void MetafileCanvas::Ellipse(const QRectF& box) {
    if (ShapeOnDC(Shape::Ellipse, box, 0, 0)) return;
    QPainterPath path;
    path.addEllipse(box.normalized());
    Draw(path, true, true);
}

QPainterPath MetafileCanvas::ArcPath(ArcKind kind, const QRectF& box0, QPointF start,
                                     QPointF end) const {
    const QRectF box = box0.normalized();
    const QPointF c = box.center();
    const double rx = box.width() / 2, ry = box.height() / 2;
    QPainterPath path;
    // A box without area gives an empty path, which ArcFigure skips; it would also make the angle
    // below divide by zero.
    if (rx <= 0 || ry <= 0) return path;
    // The radials' angles on the ellipse (as Qt measures them: counter-
    // clockwise as seen, parametric on the ellipse).
    auto angle = [&](QPointF p) {
        // Dividing by the radii turns the ellipse into a circle, and y is negated because it grows
        // downward. With rx 100, ry 50 and a point 100 right of and 50 above the centre, this is
        // atan2(1, 1) = 45 degrees.
        return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180 / kPi;
    };
    const double a0 = angle(start), a1 = angle(end);
    double sweep = a1 - a0;
    // A positive sweep is counter-clockwise in Qt. From 30 to 90 degrees the difference is 60,
    // which clockwise becomes -300. Equal angles give a full turn in either direction, not an
    // empty arc.
    if (m_s.arcDirection == AD_CLOCKWISE) {
        while (sweep >= 0)
            sweep -= 360;
    } else {
        while (sweep <= 0)
            sweep += 360;
    }
    // arcTo draws a line from the current position to the arc's start: the first radius of a pie,
    // or the joining line of ArcTo.
    if (kind == ArcKind::Pie)
        path.moveTo(c);
    else if (kind == ArcKind::ArcTo)
        path.moveTo(m_s.curPos);
    path.arcTo(box, a0, sweep);
    if (kind == ArcKind::Pie || kind == ArcKind::Chord) path.closeSubpath();
    return path;
}

void MetafileCanvas::ArcFigure(ArcKind kind, const QRectF& box, QPointF start, QPointF end) {
    QPainterPath path = ArcPath(kind, box, start, end);
    if (path.isEmpty()) return;
    // Of the arc kinds just ArcTo moves the current position, and it does so before Draw, which
    // works on the finished path.
    if (kind == ArcKind::ArcTo) m_s.curPos = path.currentPosition();
    Draw(path, kind == ArcKind::Chord || kind == ArcKind::Pie, true);
}

void MetafileCanvas::AngleArc(QPointF centre, double radius, double startDeg, double sweepDeg) {
    if (!std::isfinite(radius) || !std::isfinite(startDeg) || !std::isfinite(sweepDeg)) return;
    QPainterPath path(m_s.curPos);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // The path starts at the current position, so a line joins it to the arc. The sweep is limited
    // to ten turns either way, which bounds the work.
    path.arcTo(box, startDeg, std::clamp(sweepDeg, -3600.0, 3600.0));
    m_s.curPos = path.currentPosition();
    Draw(path, false, true);
}

void MetafileCanvas::SetPixel(QPointF p, COLORREF c) {
    if (m_inPath) return;
    const QPointF d = ToDevice().map(p);
    QPainterPath px;
    // Covers the one device pixel that holds the mapped point, whatever the scale: 12.7, 5.2 fills
    // pixel 12, 5.
    px.addRect(QRectF(std::floor(d.x()), std::floor(d.y()), 1, 1));
    ApplyAttributes();
    m_dc.FillDevicePath(px, c);
}

// ---------------------------------------------------------------- paths

void MetafileCanvas::BeginPath() {
    // m_inPath means figures are being recorded, m_pathDone that a finished path waits to be used.
    // Starting again throws away whatever was there.
    m_inPath = true;
    m_pathDone = false;
    m_path = QPainterPath();
}

void MetafileCanvas::EndPath() {
    if (!m_inPath) return;
    m_inPath = false;
    m_pathDone = true;
}

void MetafileCanvas::CloseFigure() {
    if (m_inPath) m_path.closeSubpath();
}

void MetafileCanvas::AbortPath() {
    m_inPath = false;
    m_pathDone = false;
    m_path = QPainterPath();
}

void MetafileCanvas::FillPath() {
    // Just a finished path is painted, with the brush selected now rather than the one at
    // BeginPath. The path is used up either way.
    if (m_pathDone) FillDevice(m_path, m_s.brush);
    AbortPath();
}

void MetafileCanvas::StrokePath() {
    if (m_pathDone) StrokeDevice(m_path);
    AbortPath();
}

void MetafileCanvas::StrokeAndFillPath() {
    if (m_pathDone) {
        FillDevice(m_path, m_s.brush);
        StrokeDevice(m_path);
    }
    AbortPath();
}

void MetafileCanvas::SelectClipPath(int mode) {
    if (!m_pathDone) return;
    // DevicePathRegion reads the rule from the path itself, so it must be set before that call. A
    // path still being recorded was left alone above, where FillPath would drop it.
    m_path.setFillRule(m_s.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    CombineClip(DevicePathRegion(m_path), mode);
    AbortPath();
}

// ---------------------------------------------------------------- clipping

void MetafileCanvas::CombineClip(const QRegion& device, int mode) {
    // Without a clip of its own the metafile's area is the whole device.
    const QRegion all = m_dc.DeviceRect();
    const QRegion current = m_s.clip ? *m_s.clip : all;
    switch (mode) {
    case RGN_AND:
        m_s.clip = current & device;
        break;
    case RGN_OR:
        m_s.clip = current | device;
        break;
    case RGN_XOR:
        m_s.clip = current ^ device;
        break;
    case RGN_DIFF:
        m_s.clip = current - device;
        break;
    case RGN_COPY:
        m_s.clip = device;
        break;
    default:
        // An unknown mode leaves both the clip and the DC as they were.
        return;
    }
    ApplyClip();
}

void MetafileCanvas::IntersectClipRect(const QRectF& r) {
    // Mapped as a polygon, so that under a rotated mapping the clip is the rotated shape and not
    // its bounding box.
    const QPolygonF poly = ToDevice().map(QPolygonF(r.normalized()));
    CombineClip(QRegion(poly.toPolygon()), RGN_AND);
}

void MetafileCanvas::ExcludeClipRect(const QRectF& r) {
    const QPolygonF poly = ToDevice().map(QPolygonF(r.normalized()));
    CombineClip(QRegion(poly.toPolygon()), RGN_DIFF);
}

void MetafileCanvas::OffsetClipRgn(double dx, double dy) {
    if (!m_s.clip) return;
    const QTransform t = ToDevice();
    // Subtracting the mapped origin leaves the scale and drops the shift: at scale 2 with an
    // offset of 100, 5 maps to 110, the origin to 100, and the clip moves by 10.
    const QPointF d = t.map(QPointF(dx, dy)) - t.map(QPointF(0, 0));
    m_s.clip->translate(static_cast<int>(std::lround(d.x())), static_cast<int>(std::lround(d.y())));
    ApplyClip();
}

void MetafileCanvas::SelectClipRegion(const std::optional<QRegion>& source, int mode) {
    // No region with RGN_COPY removes the metafile's clip; with another mode it changes nothing.
    if (!source) {
        if (mode == RGN_COPY) {
            m_s.clip.reset();
            ApplyClip();
        }
        return;
    }
    // Regions come in the source's device units, so the world and page mappings are not applied.
    CombineClip((m_sourceToTarget * m_targetL2D).map(*source), mode);
}

void MetafileCanvas::SetMetaRgn() {
    if (!m_s.clip) return;
    // Folds the clip into the meta region and starts again without a clip. Later clip calls can
    // then only narrow the picture further, until RestoreDC brings the older meta region back.
    m_s.meta = m_s.meta ? (*m_s.meta & *m_s.clip) : *m_s.clip;
    m_s.clip.reset();
    ApplyClip();
}

void MetafileCanvas::FillRegion(const QRegion& source, DWORD brushIndex) {
    Object brush;
    // The brush serves this one fill; the selected brush stays as it is.
    if (brushIndex & kStockBit)
        brush = StockObject(brushIndex);
    else if (const Object* o = ObjectAt(brushIndex))
        brush = *o;
    QPainterPath path;
    path.addRegion((m_sourceToTarget * m_targetL2D).map(source));
    FillDevice(path, brush);
}

void MetafileCanvas::PaintRegion(const QRegion& source) {
    QPainterPath path;
    path.addRegion((m_sourceToTarget * m_targetL2D).map(source));
    FillDevice(path, m_s.brush);
}

void MetafileCanvas::SaveDC() {
    // Past 1024 levels a save is ignored, which bounds the memory a file can claim.
    if (m_saved.size() < 1024) m_saved.push_back(m_s);
}

void MetafileCanvas::RestoreDC(int relative) {
    // Negative: relative to the top; positive: an absolute level (1 = first save).
    size_t keep;
    if (relative < 0) {
        // Widened before negating, because the smallest int has no positive counterpart.
        const size_t back = static_cast<size_t>(-static_cast<long long>(relative));
        if (back > m_saved.size()) return;
        // With 3 saves, -1 gives keep 2: the third save is restored and two stay on the stack. An
        // absolute level of 1 gives keep 0.
        keep = m_saved.size() - back;
    } else if (relative > 0 && static_cast<size_t>(relative) <= m_saved.size()) {
        keep = static_cast<size_t>(relative) - 1;
    } else {
        return;
    }
    m_s = m_saved[keep];
    m_saved.resize(keep);
    // The clip is the one part of the state that must be sent to the DC at once. The recorded path
    // and the object table lie outside m_s and stay as they are.
    ApplyClip();
}

// ---------------------------------------------------------------- text and pictures

void MetafileCanvas::TextOut(QPointF at, const std::string& utf8, UINT options, const QRectF* rect,
                             const std::vector<double>& dx) {
    const QTransform t = ToDevice();
    LOGFONT lf =
        m_s.font.kind == Object::Kind::Font ? m_s.font.font : StockObject(kStockBit | 13).font;
    // The font is built in device pixels, so its size is scaled here. A mapping turned by 90
    // degrees has a zero on the diagonal and falls back to 1.
    const double sx = std::abs(t.m11()) > 0 ? std::abs(t.m11()) : 1.0;
    const double sy = std::abs(t.m22()) > 0 ? std::abs(t.m22()) : 1.0;
    const double h = std::min(std::abs(double(lf.lfHeight)) * sy, 1e5);
    // The sign is kept because it chooses between character and cell height: -12 at scale 2
    // becomes -24. A height of 0 is left as it is.
    if (lf.lfHeight != 0)
        lf.lfHeight =
            (lf.lfHeight < 0 ? -1 : 1) * std::max<LONG>(1, static_cast<LONG>(std::lround(h)));
    if (lf.lfWidth != 0)
        lf.lfWidth = std::max<LONG>(
            1, static_cast<LONG>(std::lround(std::min(std::abs(double(lf.lfWidth)) * sx, 1e5))));
    const auto font = FontInstance::Get(lf);
    // With TA_UPDATECP the text starts at the current position and the given point is ignored.
    const QPointF ref = t.map((m_s.textAlign & TA_UPDATECP) ? m_s.curPos : at);

    TextRun run;
    const std::u32string chars = DecodeUtf8Text(utf8);
    // The spacing is used when it covers all the characters and holds no zero; otherwise the
    // font's own advances apply.
    bool haveDx = dx.size() >= chars.size() && !chars.empty();
    for (double d : dx)
        haveDx = haveDx && d != 0;
    if (haveDx) {
        std::vector<int> dev(chars.size());
        double logical = 0;
        int previous = 0;
        for (size_t i = 0; i < chars.size(); ++i) {
            // The running total is rounded, not the single step, so errors do not add up: four
            // steps of 2.5 pixels give 3, 2, 3, 2 and end at 10, where rounding each would end at
            // 12.
            logical += dx[i];
            const int next = static_cast<int>(std::lround(std::clamp(logical * sx, -1e7, 1e7)));
            dev[i] = next - previous;
            previous = next;
        }
        run = LayoutText(*font, utf8, dev.data(), static_cast<int>(dev.size()), 0);
    } else {
        run = LayoutText(*font, utf8);
    }
    const QPainterPath glyphs = TextPathAt(*font, run, ref, m_s.textAlign);
    if (m_s.textAlign & TA_UPDATECP) m_s.curPos = t.inverted().map(ref + QPointF(run.width, 0));
    if (m_inPath) {
        m_path.addPath(glyphs);
        return;
    }
    ApplyAttributes();
    // ETO_CLIPPED holds for this text alone, so the clip is kept here and put back after drawing.
    const std::optional<QRegion> savedClip = m_s.clip;
    if (rect && (options & ETO_CLIPPED)) IntersectClipRect(*rect);
    // The background box goes first, or it would cover the glyphs.
    if (rect && (options & ETO_OPAQUE)) {
        QPainterPath box;
        box.addPolygon(t.map(QPolygonF(rect->normalized())));
        m_dc.FillDevicePath(Confine(box, QRectF(m_dc.DeviceRect()).adjusted(-4, -4, 4, 4), false),
                            m_s.bkColor);
    }
    m_dc.FillDevicePath(Confine(glyphs, QRectF(m_dc.DeviceRect()).adjusted(-4, -4, 4, 4), false),
                        m_s.textColor, Qt::WindingFill);
    if (rect && (options & ETO_CLIPPED)) {
        m_s.clip = savedClip;
        ApplyClip();
    }
}

void MetafileCanvas::Image(const QRectF& dest, const QImage& picture, DWORD rop) {
    if (m_inPath || picture.isNull()) return;
    const QTransform t = ToDevice();
    const QPointF p0 = t.map(dest.topLeft()), p1 = t.map(dest.bottomRight());
    const bool mirrorX = p1.x() < p0.x(), mirrorY = p1.y() < p0.y();
    const QRectF r = QRectF(p0, p1).normalized();
    if (!std::isfinite(r.width()) || !std::isfinite(r.height()) || r.width() < 0.5 ||
        r.height() < 0.5)
        return;
    // Only the part on the device is drawn, sampled here pixel by pixel
    // (nearest source pixel to each device pixel's centre): a picture
    // stretched far past the device costs no more than the device holds.
    auto px = [](double v) { return static_cast<int>(std::lround(std::clamp(v, -1e9, 1e9))); };
    const QRect whole(QPoint(px(r.left()), px(r.top())),
                      QPoint(px(r.right()) - 1, px(r.bottom()) - 1));
    const QRect visible = whole.intersected(m_dc.DeviceRect());
    if (visible.isEmpty()) return;
    // Flipped beforehand, so that the sampling below can run left to right and top to bottom in
    // both cases.
    const QImage src = picture.convertToFormat(QImage::Format_RGB32).mirrored(mirrorX, mirrorY);
    const double sx = src.width() / r.width(), sy = src.height() / r.height();
    QImage out(visible.size(), QImage::Format_RGB32);
    if (out.isNull()) return;
    for (int y = 0; y < visible.height(); ++y) {
        // The 0.5 samples at the pixel's centre. A source 100 high drawn 200 high has sy 0.5, so
        // row 3 reads source row int(3.5 * 0.5) = 1. The clamp catches edges that rounding pushed
        // just outside the picture.
        const int sy0 =
            std::clamp(int((visible.top() + y + 0.5 - r.top()) * sy), 0, src.height() - 1);
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy0));
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < visible.width(); ++x) {
            const int sx0 =
                std::clamp(int((visible.left() + x + 0.5 - r.left()) * sx), 0, src.width() - 1);
            row[x] = in[sx0];
        }
    }
    ApplyAttributes();
    m_dc.DrawDeviceImage(visible, out, rop);
}

void MetafileCanvas::PatBlt(const QRectF& dest, DWORD rop) {
    if (m_inPath) return;
    QPainterPath box;
    // Mapped as a polygon, so the box follows a rotated mapping.
    box.addPolygon(ToDevice().map(QPolygonF(dest.normalized())));
    box.closeSubpath();
    ApplyAttributes();
    box = Confine(box, QRectF(m_dc.DeviceRect()).adjusted(-4, -4, 4, 4), false);
    if (rop == kBlackness) {
        m_dc.FillDevicePath(box, RGB(0, 0, 0));
    } else if (rop == kWhiteness) {
        m_dc.FillDevicePath(box, RGB(255, 255, 255));
    } else if (rop == kPatCopy) {
        FillDevice(box, m_s.brush);
    }
}
