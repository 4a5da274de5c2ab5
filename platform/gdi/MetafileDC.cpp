/*
 * Records what is drawn on a DC as an enhanced metafile. CreateEnhanced starts a recorder and
 * gives the DC a device whose QPainter runs on a custom paint engine. Drawing reaches that engine
 * as painter state and figures, which it turns into records in sixteenths of a pixel. The engine,
 * the device and the DC object share one recorder, so it has to exist for as long as the painter
 * is active. CloseEnhanced ends the painter, takes the bytes from the recorder, releases the DC
 * and returns a metafile handle. CreateEnhanced has to succeed first, since closing without a
 * recording yields null.
 */
#include "platform/gdi/MetafileDC.h"

#include "platform/gdi/GdiDevices.h"
#include "platform/gdi/ScreenDC.h"

#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSub = 16; // recorded units per device pixel

// Turns painter calls into metafile records.
class EmfPaintEngine : public QPaintEngine {
public:
    // Claiming AllFeatures tells QPainter not to emulate features itself, so gradients, patterns
    // and transforms arrive here as state instead of being broken down first.
    explicit EmfPaintEngine(CEmfRecorder& rec) : QPaintEngine(AllFeatures), m_rec(rec) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    // Only the parts flagged dirty are valid to take over, so pen, brush and transform are cached
    // and reused by later draw calls. Clip changes are the exception and are recorded at once.
    void updateState(const QPaintEngineState& st) override {
        const DirtyFlags f = st.state();
        if (f & DirtyPen) m_pen = st.pen();
        if (f & DirtyBrush) m_brush = st.brush();
        if (f & DirtyTransform) m_transform = st.transform();
        if (f & (DirtyClipRegion | DirtyClipEnabled | DirtyClipPath)) {
            QRegion clip;
            bool enabled = st.isClipEnabled() || (f & (DirtyClipRegion | DirtyClipPath));
            if (f & DirtyClipRegion)
                clip = st.clipRegion();
            else if (f & DirtyClipPath)
                clip = QRegion(st.clipPath().toFillPolygon().toPolygon());
            // NoClip wins over the dirty flags, which on their own would have counted as an
            // enabled clip.
            if (st.clipOperation() == Qt::NoClip) enabled = false;
            if (!enabled) {
                m_rec.SelectClipRects(nullptr, 0, RGN_COPY);
            } else {
                std::vector<RECT> rects;
                // QRect::right() and bottom() name the last pixel inside, while a RECT ends one
                // past it. A 10 by 10 rectangle at the origin has right() = 9 and becomes {0, 0,
                // 10, 10}. These values stay in whole pixels and do not go through Sub.
                for (const QRect& r : clip)
                    rects.push_back(RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
                // An empty region must hide everything, so it goes out as one empty rectangle.
                // That keeps it distinct from the null, zero-count call above, which is used when
                // clipping is off.
                if (rects.empty()) rects.push_back(RECT{0, 0, 0, 0});
                m_rec.SelectClipRects(rects.data(), rects.size(), RGN_COPY);
            }
        }
    }

    void drawPath(const QPainterPath& path) override {
        const bool fill = m_brush.style() != Qt::NoBrush;
        const bool stroke = m_pen.style() != Qt::NoPen;
        if ((!fill && !stroke) || path.isEmpty()) return;
        // The vector back end strokes on pixel centres; the metafile keeps the
        // pixel coordinates a DC would be given.
        const QPainterPath p =
            m_transform.map(stroke && !fill ? path.translated(-0.5, -0.5) : path);
        m_rec.SetPolyFillMode(p.fillRule() == Qt::WindingFill ? WINDING : ALTERNATE);
        // The outline is recorded as a path first, then the objects are selected, and one closing
        // record paints it. Fill and stroke therefore share the same geometry.
        m_rec.BeginPath();
        WritePath(p);
        m_rec.EndPath();
        // Zero stands for "nothing created" and decides below what has to be deleted.
        DWORD brush = 0, pen = 0;
        if (fill) {
            brush = MakeBrush();
            m_rec.SelectObject(brush);
        }
        if (stroke) {
            pen = MakePen();
            m_rec.SelectObject(pen);
        } else {
            m_rec.SelectStockObject(NULL_PEN);
        }
        if (fill && stroke)
            m_rec.StrokeAndFillPath();
        else if (fill)
            m_rec.FillPath();
        else
            m_rec.StrokePath();
        // Stock objects replace the created ones before deletion, because GDI does not delete a
        // pen or brush that is still selected in a DC. Each figure thus leaves the handle table as
        // it found it.
        m_rec.SelectStockObject(BLACK_PEN);
        m_rec.SelectStockObject(WHITE_BRUSH);
        if (brush) m_rec.DeleteObject(brush);
        if (pen) m_rec.DeleteObject(pen);
    }

    // Builds a path and hands it to drawPath, so polygons share its record sequence. Fewer than
    // two points draw nothing.
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        if (!points || count < 2) return;
        QPainterPath path;
        path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        path.moveTo(points[0]);
        for (int i = 1; i < count; ++i)
            path.lineTo(points[i]);
        if (mode != PolylineMode) path.closeSubpath();
        const QBrush keep = m_brush;
        // drawPath decides on filling from m_brush, so an open polyline hides the brush for this
        // call. It must be put back afterwards, as updateState sets it again only when the painter
        // reports a change.
        if (mode == PolylineMode) m_brush = Qt::NoBrush;
        drawPath(path);
        m_brush = keep;
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags) override {
        // toAlignedRect widens a fractional source to whole pixels: x from 0.5 to 2.5 copies
        // columns 0 to 2. RGB32 takes four bytes per pixel, so rows meet the DIB's four-byte
        // alignment without padding.
        const QImage part = image.copy(sr.toAlignedRect()).convertToFormat(QImage::Format_RGB32);
        if (part.isNull()) return;
        // A bottom-up 32-bit DIB.
        std::vector<uint8_t> dib(sizeof(BITMAPINFOHEADER) +
                                 size_t(part.width()) * part.height() * 4);
        BITMAPINFOHEADER h{};
        h.biSize = sizeof(h);
        h.biWidth = part.width();
        h.biHeight = part.height();
        h.biPlanes = 1;
        h.biBitCount = 32;
        std::memcpy(dib.data(), &h, sizeof(h));
        // A positive biHeight means the bottom row comes first, so rows are stored in reverse.
        // With three rows, picture row 0 lands in slot 2 and row 2 directly after the header.
        for (int y = 0; y < part.height(); ++y)
            std::memcpy(dib.data() + sizeof(h) + size_t(part.height() - 1 - y) * part.width() * 4,
                        part.constScanLine(y), size_t(part.width()) * 4);
        // The destination is scaled to sixteenths of a pixel, while the source rectangle stays in
        // whole picture pixels.
        const QRectF d = m_transform.mapRect(r);
        m_rec.StretchDIBits(Sub(d.left()), Sub(d.top()), Sub(d.width()), Sub(d.height()), 0, 0,
                            part.width(), part.height(), dib.data(), dib.size(), SRCCOPY);
    }

    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {
        // The DC code hands pictures over as images; pixmaps do not occur.
    }

private:
    // Rounds to the nearest recorded unit: 2.5 gives 40, and 0.03 gives 0. The clamp comes before
    // the cast so that a huge coordinate still fits an int.
    static int Sub(double v) {
        return static_cast<int>(std::lround(std::clamp(v * kSub, -2e9, 2e9)));
    }

    // Expects a path already in device pixels. QPainterPath has no closing mark, only a last point
    // equal to the first, so that is what is tested for. A square of side 10 from the origin
    // becomes MoveTo(0, 0), LineTo(160, 0), LineTo(160, 160), LineTo(0, 160) and CloseFigure. An
    // open outline that ends on its start is recorded as closed too.
    void WritePath(const QPainterPath& p) {
        QPointF start;
        for (int i = 0; i < p.elementCount(); ++i) {
            const QPainterPath::Element e = p.elementAt(i);
            if (e.isMoveTo()) {
                m_rec.MoveTo(Sub(e.x), Sub(e.y));
                start = e;
            } else if (e.isLineTo()) {
                const bool last = i + 1 == p.elementCount() || p.elementAt(i + 1).isMoveTo();
                // CloseFigure draws the final edge itself, so it replaces the LineTo and gives the
                // corner a join instead of two end caps.
                if (last && QPointF(e) == start)
                    m_rec.CloseFigure();
                else
                    m_rec.LineTo(Sub(e.x), Sub(e.y));
            } else if (e.isCurveTo() && i + 2 < p.elementCount()) {
                POINT pts[3];
                for (int k = 0; k < 3; ++k) {
                    const QPainterPath::Element c = p.elementAt(i + k);
                    pts[k] = POINT{Sub(c.x), Sub(c.y)};
                }
                m_rec.PolyBezierTo(pts, 3);
                // Steps over the two data elements just used; the loop's own increment passes the
                // first one.
                i += 2;
                const bool last = i + 1 == p.elementCount() || p.elementAt(i + 1).isMoveTo();
                // Unlike a straight last edge, the curve has to be recorded before the figure is
                // closed, since CloseFigure can only add a line.
                if (last && QPointF(p.elementAt(i)) == start) m_rec.CloseFigure();
            }
        }
    }

    // Returns the handle index of a new brush, which drawPath selects and later deletes.
    DWORD MakeBrush() {
        const QColor c = m_brush.color();
        const COLORREF colour = RGB(c.red(), c.green(), c.blue());
        switch (m_brush.style()) {
        case Qt::HorPattern:
            return m_rec.CreateBrush(BS_HATCHED, colour, HS_HORIZONTAL);
        case Qt::VerPattern:
            return m_rec.CreateBrush(BS_HATCHED, colour, HS_VERTICAL);
        case Qt::FDiagPattern:
            return m_rec.CreateBrush(BS_HATCHED, colour, HS_FDIAGONAL);
        case Qt::BDiagPattern:
            return m_rec.CreateBrush(BS_HATCHED, colour, HS_BDIAGONAL);
        case Qt::CrossPattern:
            return m_rec.CreateBrush(BS_HATCHED, colour, HS_CROSS);
        case Qt::DiagCrossPattern:
            return m_rec.CreateBrush(BS_HATCHED, colour, HS_DIAGCROSS);
        // The tile is packed like the picture in drawImage: header first, then 32-bit rows from
        // the bottom up.
        case Qt::TexturePattern: {
            const QImage tex = m_brush.textureImage().convertToFormat(QImage::Format_RGB32);
            std::vector<uint8_t> dib(sizeof(BITMAPINFOHEADER) +
                                     size_t(tex.width()) * tex.height() * 4);
            BITMAPINFOHEADER h{};
            h.biSize = sizeof(h);
            h.biWidth = tex.width();
            h.biHeight = tex.height();
            h.biPlanes = 1;
            h.biBitCount = 32;
            std::memcpy(dib.data(), &h, sizeof(h));
            for (int y = 0; y < tex.height(); ++y)
                std::memcpy(dib.data() + sizeof(h) + size_t(tex.height() - 1 - y) * tex.width() * 4,
                            tex.constScanLine(y), size_t(tex.width()) * 4);
            return m_rec.CreateDIBPatternBrush(dib.data(), dib.size());
        }
        // Styles without a case above, gradients and dense patterns among them, are recorded as a
        // solid brush in the brush's colour.
        default:
            return m_rec.CreateBrush(BS_SOLID, colour);
        }
    }

    // Custom dash patterns are recorded as plain PS_DASH, and styles not tested for stay solid. A
    // width of 3 pixels is recorded as 48 units, a width of 1 as 0.
    DWORD MakePen() {
        const QColor c = m_pen.color();
        const double w = m_pen.widthF();
        UINT style = PS_SOLID;
        if (m_pen.style() == Qt::DashLine || m_pen.style() == Qt::CustomDashLine)
            style = PS_DASH;
        else if (m_pen.style() == Qt::DotLine)
            style = PS_DOT;
        else if (m_pen.style() == Qt::DashDotLine)
            style = PS_DASHDOT;
        else if (m_pen.style() == Qt::DashDotDotLine)
            style = PS_DASHDOTDOT;
        // One pixel or less is the cosmetic pen.
        return m_rec.CreatePen(style, w <= 1.0 ? 0 : Sub(w), RGB(c.red(), c.green(), c.blue()));
    }

    CEmfRecorder& m_rec;
    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
};

class EmfPaintDevice : public QPaintDevice {
public:
    EmfPaintDevice(CEmfRecorder& rec, QSize size, int dpiX, int dpiY)
        : m_engine(rec), m_size(size), m_dpiX(dpiX), m_dpiY(dpiY) {}
    // Qt declares this getter const but needs an engine it can change, hence the cast. The engine
    // lives inside the device and is not handed over to the caller.
    QPaintEngine* paintEngine() const override { return const_cast<EmfPaintEngine*>(&m_engine); }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            // An inch is 25.4 mm, written as 254 / 10 to stay in integers. At 96 dpi, 1024 pixels
            // give 1024 * 254 / 960 = 270 mm, rounded down.
            return m_size.width() * 254 / (m_dpiX * 10);
        case PdmHeightMM:
            return m_size.height() * 254 / (m_dpiY * 10);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_dpiX;
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_dpiY;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    EmfPaintEngine m_engine;
    QSize m_size;
    int m_dpiX, m_dpiY;
};

// Offers the DC a painter and no raster, so drawing has to take the vector route into the
// recorder.
class MetafileDevice : public GdiDevice {
public:
    MetafileDevice(CEmfRecorder& rec, QSize size, int dpiX, int dpiY)
        : m_device(rec, size, dpiX, dpiY), m_size(size), m_dpiX(dpiX), m_dpiY(dpiY) {
        m_painter.begin(&m_device);
    }
    ~MetafileDevice() override { Finish(); }
    // Can be called twice: CloseEnhanced calls it before taking the bytes, and the destructor
    // again later, when the painter is already inactive. From then on Vector() returns null.
    void Finish() {
        if (m_painter.isActive()) m_painter.end();
    }
    int Technology() const override { return DT_METAFILE; }
    int DpiX() const override { return m_dpiX; }
    int DpiY() const override { return m_dpiY; }
    QSize Size() const override { return m_size; }
    BitmapData* Raster() override { return nullptr; }
    QPainter* Vector() override { return m_painter.isActive() ? &m_painter : nullptr; }

private:
    // Declared before the painter so that it is built first and destroyed last; the painter works
    // on it in between.
    EmfPaintDevice m_device;
    QPainter m_painter;
    QSize m_size;
    int m_dpiX, m_dpiY;
};

} // namespace

struct CMetaFileDC::Impl {
    // Non-null exactly while a recording is open; the methods below test it for that.
    std::unique_ptr<CEmfRecorder> recorder;
    MetafileDevice* device = nullptr; // owned by the DC state
    std::string fileName;
};

CMetaFileDC::CMetaFileDC() : m_impl(std::make_unique<Impl>()) {}

// A recording still open is finished through CloseEnhanced and its handle released. If a file name
// was given, the file is still written on this path.
CMetaFileDC::~CMetaFileDC() {
    if (m_impl->recorder) {
        HENHMETAFILE h = CloseEnhanced();
        if (h) DeleteEnhMetaFile(h);
    }
}

BOOL CMetaFileDC::CreateEnhanced(CDC* refDC, const char* fileName, const RECT* bounds,
                                 const char* description) {
    // One object records one metafile at a time, and it must not already hold an HDC.
    if (m_impl->recorder || GetSafeHdc()) return FALSE;
    const int dpiX = refDC ? refDC->GetDeviceCaps(LOGPIXELSX) : GetScreenDpi();
    const int dpiY = refDC ? refDC->GetDeviceCaps(LOGPIXELSY) : GetScreenDpi();
    if (dpiX <= 0 || dpiY <= 0) return FALSE;
    QSize size(refDC ? refDC->GetDeviceCaps(HORZRES) : 1024,
               refDC ? refDC->GetDeviceCaps(VERTRES) : 768);
    // Bounds are in hundredths of a millimetre, 2540 to the inch. A right edge of 21000 at 96 dpi
    // gives 793.7, rounded up to 794 pixels. The size runs from the origin to the right and bottom
    // edges, so a frame that starts further in still has its far edge covered.
    RECTL frame{};
    if (bounds) {
        frame = RECTL{bounds->left, bounds->top, bounds->right, bounds->bottom};
        size = QSize(std::max(1, int(std::ceil(bounds->right * dpiX / 2540.0))),
                     std::max(1, int(std::ceil(bounds->bottom * dpiY / 2540.0))));
    }
    // Only the first string of a description is read: nothing says how far
    // a caller's block really goes.
    const std::string desc = description ? description : "";
    m_impl->recorder = std::make_unique<CEmfRecorder>(dpiX, bounds ? &frame : nullptr, desc);
    // Figures arrive in device pixels and are kept at a sixteenth of one.
    m_impl->recorder->SetMapMode(MM_ANISOTROPIC);
    // GDI ignores extents in fixed mapping modes, so the mode has to be set before these two
    // calls.
    m_impl->recorder->SetWindowExt(kSub, kSub);
    m_impl->recorder->SetViewportExt(1, 1);
    auto device = std::make_unique<MetafileDevice>(*m_impl->recorder, size, dpiX, dpiY);
    // The plain pointer is taken before ownership moves into the HDC below; it is kept so that
    // CloseEnhanced can end the painter.
    m_impl->device = device.get();
    m_impl->fileName = fileName ? fileName : "";
    AdoptHdc(NewHdc(std::move(device)));
    return TRUE;
}

HENHMETAFILE CMetaFileDC::CloseEnhanced() {
    if (!m_impl->recorder) return nullptr;
    // The painter ends first, so that nothing more is recorded once the bytes are taken. It also
    // lets the recorder go before DeleteDC: the device destroyed there finds its painter inactive
    // and leaves the recorder alone.
    m_impl->device->Finish();
    const std::vector<uint8_t> bytes = m_impl->recorder->Finish();
    m_impl->recorder.reset();
    m_impl->device = nullptr;
    DeleteDC();
    HENHMETAFILE h = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
    if (h && !m_impl->fileName.empty()) {
        // With a file name, the handle on the written copy replaces the one in memory, so a failed
        // copy makes the result null. The caller owns the handle returned.
        HENHMETAFILE copy = CopyEnhMetaFile(h, m_impl->fileName.c_str());
        DeleteEnhMetaFile(h);
        h = copy;
    }
    return h;
}
