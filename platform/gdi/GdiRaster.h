#pragma once
// Raster helpers shared by the DC and region code: coverage masks, GDI's
// line stepping, regions from paths, and the ROP2/ROP3 truth tables.
#include <QtGui/QImage>
#include <QtGui/QPainterPath>
#include <QtGui/QRegion>

#include <cstdint>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace gdi {

constexpr uint8_t kCover = 255; // pixel takes the foreground
constexpr uint8_t kGap = 128;   // gap of a styled line (background colour when opaque)

// A run of pixels x0 .. x1 - 1 of row y with one coverage value.
struct Span {
    int y;
    int x0, x1;
    uint8_t value;
    bool operator==(const Span&) const = default;
};

// Covered pixels as runs, kept sparse so that a long slanted stroke or a
// page-wide curve costs its edges, not its bounding box. `rect` is the
// device area the runs may lie in (the shape's pixels clipped to the limit
// asked for); the runs are sorted by row, then by x, and do not overlap
// once Normalise has run (the fills below hand them over normalised).
struct Coverage {
    QRect rect;
    std::vector<Span> spans;
    bool Empty() const { return rect.isEmpty(); }
    // Appends a run, clipped to rect; call Normalise after runs that arrive
    // out of order or overlap.
    void Add(int y, int x0, int x1, uint8_t value);
    // Sorts the runs and merges them; where runs overlap the larger value wins.
    void Normalise();
    // The value of one pixel (0 outside every run).
    uint8_t At(int x, int y) const;
};

// A path cut into straight pieces: the points of every figure one after
// another, `ends` the end of each figure in pts.
struct Polylines {
    std::vector<QPointF> pts;
    std::vector<size_t> ends;
    bool Empty() const { return pts.empty(); }
    void Clear() {
        pts.clear();
        ends.clear();
    }
    // Closes the figure being added (one that has points).
    void EndFigure() {
        if (pts.size() > (ends.empty() ? 0 : ends.back())) ends.push_back(pts.size());
    }
    size_t FigureStart(size_t i) const { return i == 0 ? 0 : ends[i - 1]; }
    // The box of every point (empty when there are none).
    QRectF Bounds() const;
};

// Flatness of the cut for fills (the painter's aliased rasteriser) and for
// one-pixel strokes (the path's own subpath polygons).
constexpr double kFillFlatness = 0.25;
constexpr double kStrokeFlatness = 0.5;
// Appends the end points of the lines a cubic curve is cut into: halved
// until flat within `flatness`, at most nine times.
void FlattenCubic(std::vector<QPointF>& out, QPointF p1, QPointF p2, QPointF p3, QPointF p4,
                  double flatness);
// A path's figures cut into lines, one figure per subpath (as the fill
// walks them: figures of one point are kept).
Polylines FlattenPath(const QPainterPath& path, double flatness);

// Pixels whose centre (x + 0.5, y + 0.5) lies inside the path.
Coverage FillCoverage(const QPainterPath& path, Qt::FillRule rule, const QRect& limit);
// Pixels inside when the path's vertices name pixels (shifted by half a pixel).
Coverage FillCoverageInclusive(const QPainterPath& path, Qt::FillRule rule, const QRect& limit);
// The two ways of making the fills above, kept side by side so that checks
// can hold them to each other: QPainter's aliased fill of the path shifted
// by `shift` through a work picture of its whole box, and the scan-line fill
// the DC uses, which walks the path's edges row by row (pixel centres,
// 26.6 fixed-point vertices and 16.16 steps, as the painter's aliased
// rasteriser) and marks the same pixels without a picture.
Coverage PainterCoverage(const QPainterPath& path, Qt::FillRule rule, const QRect& limit,
                         qreal shift);
Coverage ScanlineCoverage(const QPainterPath& path, Qt::FillRule rule, const QRect& limit,
                          qreal shift);
// The scan-line fill of figures already cut into lines (each one closed).
Coverage ScanlineCoverage(const Polylines& figures, Qt::FillRule rule, const QRect& limit,
                          qreal shift);
// The covered pixels of c that have a four-neighbour outside it.
Coverage CoverageRim(const Coverage& c);

// The pixels a geometric pen of width w inks along a path whose vertices
// name pixels, within limit grown by a pixel: the stroker's outline filled,
// with the pieces of its band that a folded outline leaves out.
Coverage GeneralPenCoverage(const QPainterPath& path, int w, Qt::PenCapStyle cap,
                            Qt::PenJoinStyle join, double miterLimit, const QRect& limit);
// The same for a pen one pixel wide along straight lines between whole
// pixels, the outlines of most shapes at the zooms a sheet is seen at, found
// in integers: after the half-pixel shift the pixel centres are the lattice
// points, and each side of the band lies half a pixel off a line through
// lattice points, so no centre falls on a side. The only centres on the
// band's edge are the figures' ends, and the band of a join holds its vertex
// inside. False, and out untouched, where the answer is the general one's
// to give: curves, figures whose ends show (open, flat caps, an end met
// nowhere else in the figure), figures that turn back on themselves, dots.
// Two pixels wide (w = 2), the band's sides lie a pixel off those lines and
// pass through centres along axis-parallel segments: those centres are
// decided as the painter's fill decides them (a right or bottom edge's
// centres are in); it answers only for mitre joins and ends met elsewhere.
bool ThinPenCoverage(const QPainterPath& path, Qt::PenCapStyle cap, Qt::PenJoinStyle join,
                     double miterLimit, const QRect& limit, Coverage* out, int w = 1);

// One-pixel lines with GDI's stepping (the end point is not drawn). style
// is a run-length list of on/off pixels (empty = solid); phase carries on.
struct LineStyle {
    std::vector<int> runs;
    int index = 0;
    int left = 0;
    bool On() const { return runs.empty() || (index % 2) == 0; }
    void Step();
    // Steps n pixels at once (a line's part outside the coverage).
    void Skip(int64_t n);
};
// Adds the line's pixels inside c.rect (call c.Normalise() afterwards);
// only the part of the line near c.rect is walked.
void CosmeticLine(Coverage& c, QPoint a, QPoint b, LineStyle& style);
// The polygons of a path in pixel coordinates, one pixel wide.
void CosmeticPath(Coverage& c, const QPainterPath& path, LineStyle& style, bool lastPixel);
// The same for figures already cut into lines; figures of fewer than two
// points draw nothing.
void CosmeticPolylines(Coverage& c, const Polylines& figures, LineStyle& style, bool lastPixel);
// A 32-bit picture painted straight in one colour inside one rectangle: the
// solid fills and one-pixel lines of a copy-mode DC go there without runs.
struct PixelTarget {
    uchar* bits = nullptr; // the picture's first row (device pixel (0, 0))
    qsizetype stride = 0;  // bytes a row
    QRect clip;            // the pixels that may change
    QRgb color = 0;
};
// The pixels ScanlineCoverage(figures, rule, clip, shift) covers.
void FillInto(const PixelTarget& t, const Polylines& figures, Qt::FillRule rule, qreal shift);
// The pixels CosmeticPolylines gives with a solid style.
void SolidLinesInto(const PixelTarget& t, const Polylines& figures, bool lastPixel);

// A round pen two pixels wide along figures of straight lines between whole
// pixels: the pixels whose point lies within one pixel of a line, rows taken
// below the top and down to the bottom, each row's pixels right of its left
// end and up to its right end (the fill rule of the stroke outline); painted
// straight into a picture, or as a coverage.
void RoundPen2Into(const PixelTarget& t, const Polylines& figures);
Coverage RoundPen2Coverage(const Polylines& figures, const QRect& limit);

// A coverage without pixels over the given pixel bounds (clamped to limit).
Coverage MakeCoverage(const QRect& bounds, const QRect& limit);

QRegion RegionFromCoverage(const Coverage& c);
QRegion RegionFromPath(const QPainterPath& path, Qt::FillRule rule);
// The same for figures already cut into lines; controlBox is the box of the
// path's points before cutting (curve control points included).
QRegion RegionFromFigures(const Polylines& figures, const QRectF& controlBox, Qt::FillRule rule);

inline uint32_t Rop2(int code, uint32_t p, uint32_t d) {
    unsigned t = unsigned(code - 1) & 15;
    switch (code) {
    case R2_COPYPEN:
        return p;
    case R2_XORPEN:
        return p ^ d;
    case R2_NOT:
        return ~d;
    case R2_NOP:
        return d;
    default:
        break;
    }
    uint32_t r = 0;
    if (t & 1) r |= ~p & ~d;
    if (t & 2) r |= ~p & d;
    if (t & 4) r |= p & ~d;
    if (t & 8) r |= p & d;
    return r;
}

inline uint32_t Rop3(DWORD rop, uint32_t p, uint32_t s, uint32_t d) {
    unsigned t = (rop >> 16) & 0xFF;
    switch (t) {
    case 0xCC:
        return s;
    case 0x88:
        return s & d;
    case 0xEE:
        return s | d;
    case 0x66:
        return s ^ d;
    case 0x33:
        return ~s;
    case 0x22:
        return d & ~s;
    case 0xF0:
        return p;
    case 0xFC:
        return p | s;
    case 0xFF:
        return 0xFFFFFFFF;
    case 0x00:
        return 0;
    case 0x55:
        return ~d;
    case 0x5A:
        return p ^ d;
    case 0xC0:
        return p & s;
    case 0xBB:
        return ~s | d;
    case 0xAA:
        return d;
    default:
        break;
    }
    uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(t & (1u << i))) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r;
}
inline bool RopUsesSource(DWORD rop) {
    unsigned t = (rop >> 16) & 0xFF;
    return ((t >> 2) ^ t) & 0x33;
}
inline bool RopUsesPattern(DWORD rop) {
    unsigned t = (rop >> 16) & 0xFF;
    return ((t >> 4) ^ t) & 0x0F;
}
inline bool RopUsesDest(DWORD rop) {
    unsigned t = (rop >> 16) & 0xFF;
    return ((t >> 1) ^ t) & 0x55;
}

// One 8x8 hatch cell: true where the hatch line is.
bool HatchBit(int hatch, int x, int y);

} // namespace gdi
