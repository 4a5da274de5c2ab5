#pragma once
// Private helpers of the DC implementation files.
#include <QtGui/QPainter>
#include <QtGui/QRawFont>

#include <type_traits>

#include "platform/core/MulDiv.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiRaster.h"

class FontInstance;
struct TextRun;

namespace gdi {

// What a coverage mask is painted with.
struct PaintSpec {
    bool none = false; // nothing to paint (null pen or brush)
    bool useBrush = false;
    QRgb color = 0xFF000000u; // solid colour
    std::shared_ptr<BrushData> brush;
    bool paintGaps = false; // styled line gaps in the background colour
    QRgb gapColor = 0xFFFFFFFFu;
    int rop2 = R2_COPYPEN;
    // Run values are coverages (smoothed glyphs): blended over the pixels
    // when copying, else taken where at least half covered.
    bool grey = false;
};

QRect DeviceBounds(const HDC__& d);
QRegion VisibleRegion(const HDC__& d);
QPoint ToDevice(const HDC__& d, int x, int y);
// ToDevice for a run of points under one mapping (an outline's hundreds):
// the same results, with the divisions worked out once.
class DeviceMapping {
public:
    explicit DeviceMapping(const HDC__& d)
        : m_winOrg(d.s.winOrg), m_vpOrg(d.s.vpOrg), m_x(d.s.vpExt.cx, d.s.winExt.cx),
          m_y(d.s.vpExt.cy, d.s.winExt.cy) {}
    QPoint operator()(int x, int y) const {
        return QPoint(Wrap(int64_t{m_x(Wrap(int64_t{x} - m_winOrg.x))} + m_vpOrg.x),
                      Wrap(int64_t{m_y(Wrap(int64_t{y} - m_winOrg.y))} + m_vpOrg.y));
    }

private:
    // 32-bit device coordinates wrap, as ToDevice's do.
    static int Wrap(int64_t v) { return static_cast<int>(static_cast<uint32_t>(v)); }
    POINT m_winOrg, m_vpOrg;
    MulDivBy m_x, m_y;
};
QPointF ToDeviceF(const HDC__& d, double x, double y);
// Device width of a logical pen width (at least 1).
int DevicePenWidth(const HDC__& d, int width);
bool IsMonoTarget(HDC__& d);
QRgb TargetColor(HDC__& d, COLORREF c);

PaintSpec PenSpec(HDC__& d);
PaintSpec BrushSpec(HDC__& d);
PaintSpec BrushSpec(HDC__& d, const std::shared_ptr<BrushData>& b);
// The brush colour at a device pixel (pattern phase from the brush origin);
// false when the pixel is left alone (hatch gap in transparent mode).
bool BrushPixel(const HDC__& d, const BrushData& b, int x, int y, bool forBlt, bool mono,
                QRgb& out);

// One device row of a brush, one period of its pattern long: a pattern
// fill copies these colours along the row instead of asking BrushPixel for
// every pixel.
struct BrushRow {
    int y = 0;
    int originX = 0; // colors[0] is the colour at originX (and every period on)
    std::vector<QRgb> colors;
    std::vector<uint8_t> painted; // 0 where BrushPixel leaves the pixel alone
    bool allPainted = true;
    // The index into colors of device column x.
    int Index(int x) const {
        const int p = int(colors.size());
        return ((x - originX) % p + p) % p;
    }
};
BrushRow MakeBrushRow(const HDC__& d, const BrushData& b, int y, bool forBlt, bool mono);
// Copies the row's colours over px[x0] .. px[x1 - 1] (a row whose every pixel
// is painted).
void CopyBrushRow(QRgb* px, int x0, int x1, const BrushRow& row);

void PaintCoverage(HDC__& d, const Coverage& c, const PaintSpec& spec);

// A path bracket as a QPainterPath (closeAll closes every figure, as fills
// do), and the same path's figures cut into lines at the given flatness
// without building the QPainterPath: the raster's fills and one-pixel pens
// take these.
QPainterPath GdiPathToQt(const GdiPath& gp, bool closeAll);
Polylines GdiPathFigures(const GdiPath& gp, bool closeAll, double flatness);

// Vector devices.
// The clip of a vector page as a path: the region with its right and bottom
// edges a hair inside, because PDF renderers give a path every pixel that its
// right or bottom edge touches; so the clip keeps the pixels it keeps on a
// raster page.
QPainterPath VectorClipPath(const QRegion& clip);
// Gives the vector painter's outer state the DC's clip, unless it holds it
// already. Given the drawing's device bounds, a drawing that lies inside the
// DC's clip keeps the same pixels under no clip, or under a held clip it
// also lies inside: the painter then keeps or drops its clip, and the page
// is spared a clip path and the state after it.
void SyncVectorClip(HDC__& d, QPainter& vector, const QRectF* bounds = nullptr);
// Whether the clip the painter holds serves a drawing within bounds as the
// DC's clip would.
bool HeldClipServes(const HDC__& d, const QRectF& bounds);
// What a printing device holds back: glyphs of one font, size and colour
// at their page positions, or solid fills of one brush none of which
// overlaps another (so that one path with the fills' rule covers what each
// covered). Either is given to the painter as one drawing.
struct VectorBatch {
    enum class Kind { None, Text, Fill } kind = Kind::None;
    std::string fontKey;
    double pixelSize = 0;
    QRgb color = 0;
    QRawFont font;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    QBrush brush;
    // The first fill's path, and the others: they are put together only
    // when not all are rectangles.
    QPainterPath path;
    std::vector<QPainterPath> joined;
    std::vector<QRectF> boxes;
    // The box around all boxes: a barcode's bars come one beside the other,
    // and a fill outside it overlaps none of them.
    QRectF span;
    // Fills that are all rectangles go in as rectangles (a PDF page's "re").
    bool allRects = true;
    QList<QRectF> rects;
    void Clear() {
        kind = Kind::None;
        glyphs.clear();
        positions.clear();
        path = QPainterPath();
        joined.clear();
        boxes.clear();
        span = QRectF();
        allRects = true;
        rects.clear();
    }
};
// The device's batch, made when first needed.
VectorBatch& DeviceBatch(GdiDevice& device);
// Gives the vector painter what the device holds back (GdiDevice::vectorBatch).
void FlushVectorBatch(GdiDevice& device);
// The vector painter keeps its pen and brush from one drawing to the next:
// a PDF page then sets its colours and line style only where they change,
// where a painter saved and restored around every drawing set them all
// again before and after each. Every drawing sets what it uses through these.
void UseVectorPen(QPainter& p, const QPen& pen);
void UseVectorBrush(QPainter& p, const QBrush& brush);
// Runs f(painter, isShadow) on the device's vector painter, after what it
// holds back and with the DC's clip, and on its page shadow, with the clip
// set and the shadow's state restored afterwards. f leaves the vector
// painter's transform as it found it.
template <class F> void ForVectorPainters(HDC__& d, F f, const QRectF* bounds = nullptr) {
    if (!d.device) return;
    FlushVectorBatch(*d.device);
    QPainter* vector = d.device->Vector();
    if (vector) SyncVectorClip(d, *vector, bounds);
    for (QPainter* p : {vector, d.device->Shadow()}) {
        if (!p) continue;
        if (p != vector) p->save();
        // Setting a hint marks the state changed even when it is not.
        if (p->testRenderHint(QPainter::Antialiasing))
            p->setRenderHint(QPainter::Antialiasing, false);
        if (d.s.clip && p != vector) p->setClipRegion(*d.s.clip);
        if constexpr (std::is_invocable_v<F, QPainter*, bool>)
            f(p, p != vector);
        else
            f(p);
        if (p != vector) p->restore();
    }
}
void VectorFill(HDC__& d, const QPainterPath& devicePath, const PaintSpec& spec);
// A solid opaque fill held back with its neighbours on a printing device;
// false when the device or the brush cannot take it so (draw it then).
bool BatchVectorFill(HDC__& d, const QPainterPath& devicePath, const QBrush& brush);
void VectorStroke(HDC__& d, const QPainterPath& centrePath, qreal width, const PenData* pen,
                  const PaintSpec& spec);
void VectorImage(HDC__& d, const QRect& target, const QImage& argb);
// Puts a laid-out text on a printing vector device: the font
// file's glyphs at the run's pen positions, mapped by runToDevice; the page
// shadow gets `outline` (the text's device outlines). False when the device
// or the font cannot take it as text: the caller then fills the outlines.
bool VectorText(HDC__& d, const FontInstance& font, const TextRun& run,
                const QTransform& runToDevice, const QPainterPath& outline, QRgb color);

// Runs f(image, origin) with the pixels of rect r of the raster target;
// writes them back afterwards unless readOnly.
template <class F> void WithPixels(BitmapData* bm, const QRect& r0, bool readOnly, F f) {
    if (!bm) return;
    QRect r = r0.intersected(bm->Bounds());
    if (r.isEmpty()) return;
    if (QImage* native = bm->Native()) {
        if (native->format() != QImage::Format_RGB32 && native->format() != QImage::Format_ARGB32 &&
            native->format() != QImage::Format_ARGB32_Premultiplied)
            *native = native->convertToFormat(QImage::Format_RGB32);
        if (bm->mono && !readOnly) {
            QImage block = native->copy(r);
            f(block, r.topLeft());
            bm->Write(block, r.topLeft());
        } else {
            f(*native, QPoint(0, 0));
        }
        return;
    }
    QImage block = bm->Read(r);
    f(block, r.topLeft());
    if (!readOnly) bm->Write(block, r.topLeft());
}

} // namespace gdi
