#pragma once
// What metafile records draw on: the playback state of one metafile (its
// own mapping, world transform, objects, attributes, clip and path) over a
// target DC. Geometry is built in the metafile's logical units, mapped to the
// target's device pixels and painted with the DC's own pen and brush code, so
// raster operations and clipping follow the DC's rules. The DC's own state is
// saved first and restored when the canvas ends.
#include "platform/gdi/DC.h"
#include "platform/gdi/FontTypes.h"

#include <QtGui/QImage>
#include <QtGui/QPainterPath>
#include <QtGui/QTransform>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MetafileCanvas {
public:
    struct PenDesc {
        UINT style = PS_SOLID;
        double width = 0;
        COLORREF color = 0;
    };
    struct BrushDesc {
        UINT style = BS_SOLID;
        COLORREF color = 0;
        int hatch = 0;
        std::vector<uint8_t> packedDib; // BS_DIBPATTERN: header, colours, bits
        UINT usage = 0;
    };
    struct Object {
        enum class Kind { None, Pen, Brush, Font, Palette } kind = Kind::None;
        PenDesc pen;
        BrushDesc brush;
        LOGFONT font{};
    };

    // `sourceToTarget` maps the metafile's device space into the target's
    // logical units. `pageMapping` false keeps the records' coordinates as
    // the source space (Windows metafiles played into a rectangle).
    MetafileCanvas(CDC& dc, const QTransform& sourceToTarget, double pxPerMmX, double pxPerMmY,
                   bool pageMapping);
    ~MetafileCanvas();
    MetafileCanvas(const MetafileCanvas&) = delete;
    MetafileCanvas& operator=(const MetafileCanvas&) = delete;

    // Mapping.
    void SetMapMode(int mode);
    void SetWindowOrg(double x, double y);
    void SetWindowExt(double cx, double cy);
    void SetViewportOrg(double x, double y);
    void SetViewportExt(double cx, double cy);
    void ScaleViewportExt(int xNum, int xDen, int yNum, int yDen);
    void ScaleWindowExt(int xNum, int xDen, int yNum, int yDen);
    void SetWorldTransform(const QTransform& t);
    void ModifyWorldTransform(const QTransform& t, DWORD mode);

    // Objects; `index` is the metafile's handle index.
    void SetObject(DWORD index, const Object& obj);
    void SelectObject(DWORD index); // high bit set: a stock object
    void DeleteObject(DWORD index);
    const Object* ObjectAt(DWORD index) const;

    // Attributes.
    void SetTextColor(COLORREF c) { m_s.textColor = c; }
    void SetBkColor(COLORREF c) { m_s.bkColor = c; }
    void SetBkMode(int m) { m_s.bkMode = m; }
    void SetPolyFillMode(int m) { m_s.fillMode = m; }
    void SetROP2(int r) { m_s.rop2 = r; }
    void SetTextAlign(UINT a) { m_s.textAlign = a; }
    void SetArcDirection(int d) { m_s.arcDirection = d; }

    // Figures, in logical units.
    void MoveTo(QPointF p);
    void LineTo(QPointF p);
    void Polyline(const std::vector<QPointF>& pts);
    void PolylineTo(const std::vector<QPointF>& pts);
    void Polygon(const std::vector<QPointF>& pts);
    void PolyPolygon(const std::vector<std::vector<QPointF>>& polys);
    void PolyPolyline(const std::vector<std::vector<QPointF>>& polys);
    void PolyBezier(const std::vector<QPointF>& pts);
    void PolyBezierTo(const std::vector<QPointF>& pts);
    void PolyDraw(const std::vector<QPointF>& pts, const std::vector<BYTE>& types);
    void Rectangle(const QRectF& box);
    void RoundRect(const QRectF& box, double cornerW, double cornerH);
    void Ellipse(const QRectF& box);
    enum class ArcKind { Arc, ArcTo, Chord, Pie };
    void ArcFigure(ArcKind kind, const QRectF& box, QPointF start, QPointF end);
    void AngleArc(QPointF centre, double radius, double startDeg, double sweepDeg);
    void SetPixel(QPointF p, COLORREF c);

    // Paths.
    void BeginPath();
    void EndPath();
    void CloseFigure();
    void AbortPath();
    void FillPath();
    void StrokePath();
    void StrokeAndFillPath();
    void SelectClipPath(int mode);

    // Clipping: rectangles in logical units, regions in source device units.
    void IntersectClipRect(const QRectF& r);
    void ExcludeClipRect(const QRectF& r);
    void OffsetClipRgn(double dx, double dy);
    void SelectClipRegion(const std::optional<QRegion>& sourceRegion, int mode);
    void SetMetaRgn();
    void FillRegion(const QRegion& sourceRegion, DWORD brushIndex);
    void PaintRegion(const QRegion& sourceRegion);

    void SaveDC();
    void RestoreDC(int relative);

    // Text at a logical point with the selected font; `dx` logical advances.
    void TextOut(QPointF at, const std::string& utf8, UINT options, const QRectF* rect,
                 const std::vector<double>& dx);
    // A picture stretched over a logical rectangle (a negative extent mirrors).
    void Image(const QRectF& dest, const QImage& picture, DWORD rop);
    void PatBlt(const QRectF& dest, DWORD rop);

private:
    struct State {
        int mapMode = MM_TEXT;
        QPointF winOrg{0, 0}, vpOrg{0, 0};
        QSizeF winExt{1, 1}, vpExt{1, 1};
        QTransform world;
        QPointF curPos{0, 0};
        COLORREF textColor = 0, bkColor = 0xFFFFFF;
        int bkMode = OPAQUE, fillMode = ALTERNATE, rop2 = R2_COPYPEN;
        UINT textAlign = 0;
        int arcDirection = AD_COUNTERCLOCKWISE;
        Object pen, brush, font;
        std::optional<QRegion> clip; // target device
        std::optional<QRegion> meta; // target device
    };

    QTransform Page() const;
    QTransform ToDevice() const; // logical to target device
    double LineScale() const;    // logical lengths to target logical lengths
    void Draw(const QPainterPath& logical, bool fill, bool stroke);
    void FillDevice(const QPainterPath& device, const Object& brush);
    void StrokeDevice(const QPainterPath& device);
    void ApplyClip();
    HGDIOBJ MakePen(int* deviceWidth) const;
    HGDIOBJ MakeBrush(const Object& brush) const;
    enum class Shape { Rectangle, Ellipse, RoundRect };
    bool ShapeOnDC(Shape shape, const QRectF& box, double cornerW, double cornerH);
    void ApplyAttributes();
    void CombineClip(const QRegion& device, int mode);
    QPainterPath ArcPath(ArcKind kind, const QRectF& box, QPointF start, QPointF end) const;

    CDC& m_dc;
    int m_savedDC = 0;
    QTransform m_sourceToTarget;
    QTransform m_targetL2D;
    double m_pxPerMmX, m_pxPerMmY;
    bool m_pageMapping;
    std::optional<QRegion> m_baseClip;
    State m_s;
    std::vector<State> m_saved;
    std::map<DWORD, Object> m_objects;
    bool m_inPath = false;
    bool m_pathDone = false;
    QPainterPath m_path; // target device
};

// A packed DIB (header and colour table, then the bits) as an RGB32 picture;
// a null image when the blocks do not hold a valid bitmap.
// The part of a picture inside a source rectangle (null when none is).
QImage CropSource(const QImage& img, const QRect& src);
QImage DecodeMetafileDib(const uint8_t* bmi, size_t bmiBytes, const uint8_t* bits, size_t bitsBytes,
                         UINT usage);
