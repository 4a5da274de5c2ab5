// Region handles: every region is a QRegion in device units.
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cstring>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiRaster.h"

namespace {

// Takes corners in either order and turns the exclusive right and bottom into QRect's inclusive
// ones: 0, 0, 10, 5 becomes columns 0 to 9 and rows 0 to 4. Equal edges put the right one before
// the left, so the result is empty and callers must test isEmpty.
QRect NormRect(int l, int t, int r, int b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

HRGN Make(const QRegion& r) {
    auto d = std::make_shared<RegionData>();
    d->region = r;
    return GdiRegister(d);
}

std::shared_ptr<RegionData> Rgn(HRGN h) {
    return GdiLookupAs<RegionData>(h, GdiObjectData::Kind::Region);
}

// Widens to 64 bits before subtracting, so corners at opposite ends of the int range cannot
// overflow. The limit is on width and height, not on position.
bool SaneRect(int l, int t, int r, int b) {
    const int64_t lim = int64_t(1) << 27;
    return std::abs(int64_t(r) - l) < lim && std::abs(int64_t(b) - t) < lim;
}

} // namespace

int GdiRegionType(const QRegion& r) {
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HRGN CreateRectRgn(int l, int t, int r, int b) {
    if (!SaneRect(l, t, r, b)) return nullptr;
    QRect q = NormRect(l, t, r, b);
    // A rectangle without area still yields a valid handle, to an empty region; null is kept for a
    // refused size.
    return Make(q.isEmpty() ? QRegion() : QRegion(q));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
    return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN CreateEllipticRgn(int l, int t, int r, int b) {
    if (!SaneRect(l, t, r, b)) return nullptr;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    QPainterPath p;
    p.addEllipse(QRectF(l, t, r - l, b - t));
    return Make(gdi::RegionFromPath(p, Qt::OddEvenFill));
}

HRGN CreateEllipticRgnIndirect(const RECT* r) {
    return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
    if (!SaneRect(l, t, r, b)) return nullptr;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    // The corner ellipse cannot be larger than the box: a w of 30 on a box 20 wide becomes 20.
    // Clamping before the lookup below lets both requests share one kept shape.
    w = std::min(std::abs(w), r - l);
    h = std::min(std::abs(h), b - t);
    // Made at the origin and moved: the labels of a sheet ask for one shape
    // at many places, and the last shape is kept.
    struct Shape {
        int width = -1, height = -1, w = -1, h = -1;
        QRegion region;
    };
    // One kept shape per thread, so no lock is needed. Its sizes start at -1, which no normalized
    // box can equal, so the first call builds a shape.
    thread_local Shape last;
    if (last.width != r - l || last.height != b - t || last.w != w || last.h != h) {
        QPainterPath p;
        // A corner without width or height is a plain right angle. Otherwise w and h are full
        // diameters and are halved, because addRoundedRect takes radii.
        if (w == 0 || h == 0)
            p.addRect(QRectF(0, 0, r - l, b - t));
        else
            p.addRoundedRect(QRectF(0, 0, r - l, b - t), w / 2.0, h / 2.0);
        last = Shape{r - l, b - t, w, h, gdi::RegionFromPath(p, Qt::OddEvenFill)};
    }
    // translated returns a moved copy; the kept shape must stay at the origin for the next call.
    return Make(last.region.translated(l, t));
}

HRGN CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int polyCount, int mode) {
    if (!pts || !counts || polyCount <= 0) return nullptr;
    // Each polygon is one closed figure (a swept shadow brings thousands).
    gdi::Polylines figures;
    size_t total = 0;
    // This sum just sizes the reservation. Negative counts add nothing here, as they would turn
    // into huge sizes; the loop below rejects them.
    for (int i = 0; i < polyCount; ++i)
        total += size_t(std::max(counts[i], 0));
    figures.pts.reserve(total);
    const POINT* cur = pts;
    for (int i = 0; i < polyCount; ++i) {
        if (counts[i] < 0) return nullptr;
        // A polygon of fewer than two points is skipped, yet cur still moves past its points below
        // so that the next polygon starts at its own. The k == 0 test keeps a first point from
        // being compared with the previous polygon's last.
        if (counts[i] >= 2) {
            // A point repeating the one before adds an edge of no length,
            // which crosses no row: a small ellipse's many points fall on
            // few pixels.
            for (int k = 0; k < counts[i]; ++k)
                if (k == 0 || cur[k].x != cur[k - 1].x || cur[k].y != cur[k - 1].y)
                    figures.pts.emplace_back(cur[k].x, cur[k].y);
            figures.EndFigure();
        }
        cur += counts[i];
    }
    return Make(gdi::RegionFromFigures(figures, figures.Bounds(),
                                       mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int mode) {
    if (count < 0) return nullptr;
    // The count's address serves as a counts array of one entry; a null pts is turned down by the
    // callee.
    INT c = count;
    return CreatePolyPolygonRgn(pts, &c, 1, mode);
}

HRGN ExtCreateRegion(const void*, DWORD bytes, const RGNDATA* data) {
    if (!data || bytes < sizeof(RGNDATAHEADER) || data->rdh.dwSize < sizeof(RGNDATAHEADER) ||
        data->rdh.iType != RDH_RECTANGLES)
        return nullptr;
    size_t avail = bytes - data->rdh.dwSize;
    // The header size is tested first, because avail has wrapped around when dwSize exceeds bytes.
    // Dividing avoids the overflow that nCount times the RECT size could bring: with room for
    // three RECTs, an nCount of 4 is refused.
    if (data->rdh.dwSize > bytes || data->rdh.nCount > avail / sizeof(RECT)) return nullptr;
    const RECT* rects =
        reinterpret_cast<const RECT*>(reinterpret_cast<const char*>(data) + data->rdh.dwSize);
    QRegion r;
    QList<QRect> list;
    for (DWORD i = 0; i < data->rdh.nCount; ++i) {
        RECT q;
        // Copied out, since a header of odd length can leave the rectangles unaligned.
        std::memcpy(&q, rects + i, sizeof q);
        // Reversed, empty or oversized rectangles are dropped rather than swapped, and the rest
        // still form the region.
        if (q.right > q.left && q.bottom > q.top && SaneRect(q.left, q.top, q.right, q.bottom))
            r += QRect(QPoint(q.left, q.top), QPoint(q.right - 1, q.bottom - 1));
    }
    return Make(r);
}

// dst must be an existing region. The result is built apart and stored last, so dst may be the
// same handle as a or b, and a failure leaves it unchanged. For RGN_COPY b is not looked up and
// may be null.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
    auto d = Rgn(dst), ra = Rgn(a);
    if (!d || !ra) return RGN_ERROR;
    QRegion res;
    if (mode == RGN_COPY) {
        res = ra->region;
    } else {
        auto rb = Rgn(b);
        if (!rb) return RGN_ERROR;
        switch (mode) {
        case RGN_AND:
            res = ra->region & rb->region;
            break;
        case RGN_OR:
            res = ra->region | rb->region;
            break;
        case RGN_XOR:
            res = ra->region ^ rb->region;
            break;
        case RGN_DIFF:
            res = ra->region - rb->region;
            break;
        default:
            return RGN_ERROR;
        }
    }
    d->region = res;
    return GdiRegionType(res);
}

BOOL EqualRgn(HRGN a, HRGN b) {
    auto ra = Rgn(a), rb = Rgn(b);
    if (!ra || !rb) return ERROR;
    return ra->region == rb->region;
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
    auto r = Rgn(rgn);
    if (!r) return RGN_ERROR;
    r->region.translate(dx, dy);
    return GdiRegionType(r->region);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    auto r = Rgn(rgn);
    return r && r->region.contains(QPoint(x, y));
}

BOOL RectInRegion(HRGN rgn, const RECT* rc) {
    auto r = Rgn(rgn);
    if (!r || !rc) return FALSE;
    // Corners may come reversed here too; a rectangle without area touches nothing.
    QRect q = NormRect(rc->left, rc->top, rc->right, rc->bottom);
    return !q.isEmpty() && r->region.intersects(q);
}

int GetRgnBox(HRGN rgn, RECT* box) {
    auto r = Rgn(rgn);
    if (!r || !box) return RGN_ERROR;
    QRect b = r->region.boundingRect();
    if (r->region.isEmpty())
        *box = RECT{0, 0, 0, 0};
    else
        *box = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return GdiRegionType(r->region);
}

BOOL SetRectRgn(HRGN rgn, int l, int t, int r, int b) {
    auto d = Rgn(rgn);
    if (!d) return FALSE;
    QRect q = NormRect(l, t, r, b);
    d->region = q.isEmpty() ? QRegion() : QRegion(q);
    return TRUE;
}

// Called with null data it returns the size to allocate: one header plus one RECT for each
// rectangle. A buffer that is too small gives 0 and is left untouched. ExtCreateRegion reads this
// same layout back.
DWORD GetRegionData(HRGN rgn, DWORD bytes, RGNDATA* data) {
    auto r = Rgn(rgn);
    if (!r) return 0;
    DWORD n = DWORD(r->region.rectCount());
    DWORD need = DWORD(sizeof(RGNDATAHEADER) + n * sizeof(RECT));
    if (!data) return need;
    if (bytes < need) return 0;
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = n;
    data->rdh.nRgnSize = n * sizeof(RECT);
    RECT box;
    GetRgnBox(rgn, &box);
    data->rdh.rcBound = box;
    char* out = reinterpret_cast<char*>(data) + sizeof(RGNDATAHEADER);
    for (const QRect& q : r->region) {
        RECT rc{q.left(), q.top(), q.right() + 1, q.bottom() + 1};
        std::memcpy(out, &rc, sizeof rc);
        out += sizeof rc;
    }
    return need;
}
