#pragma once
// Private helpers of the DC implementation files.
#include <QtGui/QPainter>

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiRaster.h"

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
};

QRect DeviceBounds(const HDC__& d);
QRegion VisibleRegion(const HDC__& d);
QPoint ToDevice(const HDC__& d, int x, int y);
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

void PaintCoverage(HDC__& d, const Coverage& c, const PaintSpec& spec);

// Vector devices.
void VectorFill(HDC__& d, const QPainterPath& devicePath, const PaintSpec& spec);
void VectorStroke(HDC__& d, const QPainterPath& centrePath, qreal width, const PenData* pen,
                  const PaintSpec& spec);
void VectorImage(HDC__& d, const QRect& target, const QImage& argb);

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
