// Block transfers: PatBlt, BitBlt, StretchBlt, StretchDIBits and
// SetDIBitsToDevice with every ROP3 and the platform's colour conversions.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/gdi/DCInternal.h"
#include "platform/gdi/DibCodec.h"

using namespace gdi;

namespace {

// Source pixels carry alpha 0 where the source rectangle left its bitmap;
// those destination pixels are left alone.
constexpr QRgb kInvalid = 0x00000000u;

// The columns (or rows) of a source of `sd` pixels that the destination
// pixels a..b (inclusive, of `dd`) are made of: [first, last).
std::pair<int, int> SourceSpan(int a, int b, int sd, int dd, bool mirror, bool combine) {
    const int64_t lo = mirror ? dd - 1 - b : a, hi = mirror ? dd - 1 - a : b;
    int64_t first, last;
    if (combine) {
        first = lo * sd / dd;
        last = std::max((hi + 1) * sd / dd, hi * sd / dd + 1);
    } else {
        first = (2 * lo + 1) * sd / (2 * int64_t(dd));
        last = (2 * hi + 1) * sd / (2 * int64_t(dd)) + 1;
    }
    return {int(std::clamp<int64_t>(first, 0, sd)), int(std::clamp<int64_t>(last, 0, sd))};
}

// The destination pixels a..b (inclusive, of `dd`; a > b when none) whose
// source pixels all lie within [v0, v1) of a source of `sd` pixels. Pixels
// from outside a source bitmap leave the destination alone, so these are
// all a transfer can change.
std::pair<int, int> DestSpanFrom(int v0, int v1, int sd, int dd, bool mirror, bool combine) {
    auto first = [&](int64_t x) {
        return combine ? x * sd / dd : (2 * x + 1) * sd / (2 * int64_t(dd));
    };
    auto last = [&](int64_t x) {
        return combine ? std::max((x + 1) * sd / dd, x * sd / dd + 1)
                       : (2 * x + 1) * sd / (2 * int64_t(dd)) + 1;
    };
    // Both ends grow with x: the first index reaching v0, the last within v1.
    int64_t lo = 0, hi = dd;
    while (lo < hi) {
        const int64_t mid = (lo + hi) / 2;
        if (first(mid) >= v0)
            hi = mid;
        else
            lo = mid + 1;
    }
    const int64_t from = lo;
    lo = -1;
    hi = dd - 1;
    while (lo < hi) {
        const int64_t mid = (lo + hi + 1) / 2;
        if (last(mid) <= v1)
            lo = mid;
        else
            hi = mid - 1;
    }
    const int64_t to = lo;
    if (from > to) return {1, 0};
    return mirror ? std::pair<int, int>{int(dd - 1 - to), int(dd - 1 - from)}
                  : std::pair<int, int>{int(from), int(to)};
}

// The part `win` (destination pixels of the whole dw x dh result) of a sw x sh
// source stretched to dw x dh. `src` holds only the source pixels from
// `srcAt` on, as far as SourceSpan says the window needs; so a caller that
// shows a few pixels of a huge stretch never builds the rest.
QImage StretchWindow(const QImage& src, QPoint srcAt, int sw, int sh, int dw, int dh,
                     const QRect& win, bool mirrorX, bool mirrorY, int mode) {
    if (sw == dw && sh == dh && srcAt.isNull() && src.size() == QSize(sw, sh) &&
        win == QRect(0, 0, dw, dh))
        return (mirrorX || mirrorY) ? src.mirrored(mirrorX, mirrorY) : src;
    // A destination beyond any real device (a damaged document or metafile)
    // draws nothing rather than asking for gigabytes.
    if (int64_t(win.width()) * int64_t(win.height()) > (int64_t(1) << 28)) return QImage();
    QImage out(win.size(), QImage::Format_ARGB32);
    if (out.isNull() || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || win.isEmpty()) return out;
    const int ox = srcAt.x(), oy = srcAt.y();
    // Source pixels outside what the caller supplied read as invalid; they
    // only arise from a window that does not match SourceSpan.
    auto at = [&](int sx, int sy) -> QRgb {
        sx -= ox;
        sy -= oy;
        if (sx < 0 || sy < 0 || sx >= src.width() || sy >= src.height()) return kInvalid;
        return reinterpret_cast<const QRgb*>(src.constScanLine(sy))[sx];
    };
    bool combineX = sw > dw && mode != COLORONCOLOR, combineY = sh > dh && mode != COLORONCOLOR;
    if (!combineX && !combineY) {
        // Nearest pixel: the column of every destination pixel is the same on each row.
        std::vector<int> xmap(static_cast<size_t>(win.width()));
        bool inside = true;
        for (int tx = win.left(); tx <= win.right(); ++tx) {
            const int x = mirrorX ? dw - 1 - tx : tx;
            const int sx = int((int64_t(2 * x + 1) * sw) / (2 * int64_t(dw))) - ox;
            xmap[size_t(tx - win.left())] = sx;
            inside = inside && sx >= 0 && sx < src.width();
        }
        for (int ty = win.top(); ty <= win.bottom(); ++ty) {
            const int y = mirrorY ? dh - 1 - ty : ty;
            const int sy = int((int64_t(2 * y + 1) * sh) / (2 * int64_t(dh)));
            QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(ty - win.top()));
            if (inside && sy - oy >= 0 && sy - oy < src.height()) {
                const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy - oy));
                for (int i = 0; i < win.width(); ++i)
                    o[i] = in[xmap[size_t(i)]];
            } else {
                for (int i = 0; i < win.width(); ++i)
                    o[i] = at(xmap[size_t(i)] + ox, sy);
            }
        }
        return out;
    }
    for (int ty = win.top(); ty <= win.bottom(); ++ty) {
        const int y = mirrorY ? dh - 1 - ty : ty;
        int y0 = int(int64_t(y) * sh / dh), y1 = int(int64_t(y + 1) * sh / dh);
        if (!combineY) y0 = y1 = int((int64_t(2 * y + 1) * sh) / (2 * int64_t(dh)));
        if (y1 <= y0) y1 = y0 + 1;
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(ty - win.top()));
        for (int tx = win.left(); tx <= win.right(); ++tx) {
            const int x = mirrorX ? dw - 1 - tx : tx;
            int x0 = int(int64_t(x) * sw / dw), x1 = int(int64_t(x + 1) * sw / dw);
            if (!combineX) x0 = x1 = int((int64_t(2 * x + 1) * sw) / (2 * int64_t(dw)));
            if (x1 <= x0) x1 = x0 + 1;
            if (x1 - x0 == 1 && y1 - y0 == 1) {
                o[tx - win.left()] = at(x0, y0);
                continue;
            }
            uint32_t accAnd = 0xFFFFFFFFu, accOr = 0;
            uint64_t sr = 0, sg = 0, sb = 0, n = 0;
            bool valid = true;
            for (int yy = y0; yy < y1; ++yy) {
                for (int xx = x0; xx < x1; ++xx) {
                    QRgb p = at(xx, yy);
                    if (qAlpha(p) == 0) valid = false;
                    accAnd &= p;
                    accOr |= p;
                    sr += qRed(p);
                    sg += qGreen(p);
                    sb += qBlue(p);
                    ++n;
                }
            }
            QRgb r;
            if (!valid)
                r = kInvalid;
            else if (mode == BLACKONWHITE)
                r = accAnd | 0xFF000000u;
            else if (mode == WHITEONBLACK)
                r = accOr | 0xFF000000u;
            else
                r = qRgb(int(sr / n), int(sg / n), int(sb / n));
            o[tx - win.left()] = r;
        }
    }
    return out;
}

QImage StretchPixels(const QImage& src, int dw, int dh, bool mirrorX, bool mirrorY, int mode) {
    return StretchWindow(src, QPoint(0, 0), src.width(), src.height(), dw, dh,
                         QRect(0, 0, std::max(dw, 0), std::max(dh, 0)), mirrorX, mirrorY, mode);
}

// The destination rectangle in device units, normalised, with its mirroring.
struct DevRect {
    QRect rect;
    bool flipX = false, flipY = false;
};

DevRect ToDevRect(const HDC__& d, int x, int y, int w, int h) {
    QPoint a = ToDevice(d, x, y), b = ToDevice(d, x + w, y + h);
    DevRect r;
    r.flipX = b.x() < a.x();
    r.flipY = b.y() < a.y();
    // A negative extent runs back from the start pixel, which stays included
    // (the platform's mirroring: x = width - 1, w = -width covers 0..width-1).
    int x0 = r.flipX ? b.x() + 1 : a.x(), x1 = r.flipX ? a.x() : b.x() - 1;
    int y0 = r.flipY ? b.y() + 1 : a.y(), y1 = r.flipY ? a.y() : b.y() - 1;
    r.rect = QRect(QPoint(x0, y0), QPoint(x1, y1));
    return r;
}

QRgb MonoOf(QRgb p) {
    return GdiIsLight(GdiFromRgb(p)) ? 0xFFFFFFFFu : 0xFF000000u;
}

// Vector devices cannot read back, so a ROP3 is applied against white paper:
// pixels that would leave the destination unchanged stay transparent.
// The source keeps its own resolution (the page scales it), so pictures go
// into the document at the size they have.
QImage VectorCompose(const HDC__& d, const QRect& dst, const QImage* src, DWORD rop,
                     const std::shared_ptr<BrushData>& brush) {
    QSize size = src ? src->size() : dst.size();
    QImage out(size, QImage::Format_ARGB32);
    if (src && rop == SRCCOPY) {
        // The source alone decides, whatever the brush and the page: what
        // the loop below gives for this operation, without its per-pixel work.
        for (int y = 0; y < size.height(); ++y) {
            QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
            const QRgb* s = reinterpret_cast<const QRgb*>(src->constScanLine(y));
            for (int x = 0, w = size.width(); x < w; ++x)
                o[x] = qAlpha(s[x]) == 0 ? 0 : (s[x] | 0xFF000000u);
        }
        return out;
    }
    for (int y = 0; y < size.height(); ++y) {
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        const QRgb* s = src ? reinterpret_cast<const QRgb*>(src->constScanLine(y)) : nullptr;
        int py = dst.top() + int(int64_t(y) * dst.height() / size.height());
        for (int x = 0; x < size.width(); ++x) {
            int px = dst.left() + int(int64_t(x) * dst.width() / size.width());
            QRgb sp = s ? s[x] : 0xFF000000u;
            if (s && qAlpha(sp) == 0) {
                o[x] = 0;
                continue;
            }
            QRgb pp = 0;
            if (brush && !BrushPixel(d, *brush, px, py, true, false, pp)) pp = 0;
            uint32_t rw = Rop3(rop, pp, sp, 0xFFFFFF) & 0xFFFFFF,
                     rb = Rop3(rop, pp, sp, 0) & 0xFFFFFF;
            if (rw == 0xFFFFFF && rb == 0)
                o[x] = 0;
            else if (rw == rb || rb == 0)
                o[x] = rw | 0xFF000000u;
            else
                o[x] = rb | 0xFF000000u;
        }
    }
    return out;
}

} // namespace

// How source pixels meet a destination of the other colour kind.
struct SrcConv {
    int kind = 0;          // 0 none, 1 mono to colour, 2 colour to mono
    QRgb text = 0, bk = 0; // kind 1: the destination's colours; kind 2: bk = source background
    QRgb operator()(QRgb p) const {
        if (kind == 1) return (p & 0xFFFFFF) ? bk : text;
        if (kind == 2) return (p & 0xFFFFFF) == bk ? 0xFFFFFFFFu : 0xFF000000u;
        return p;
    }
};

// Applies a ROP3 over a device rectangle; src (if any) has the rectangle's size.
void GdiBltDevice(HDC__& d, const QRect& dst, const QImage* src, DWORD rop,
                  const std::shared_ptr<BrushData>& brush, const SrcConv& conv = SrcConv()) {
    if (!d.device || dst.isEmpty()) return;
    std::shared_ptr<BrushData> pat = RopUsesPattern(rop) ? brush : nullptr;
    if (RopUsesPattern(rop) && (!pat || pat->style == BS_NULL)) {
        // A null brush gives a black pattern.
        pat = std::make_shared<BrushData>();
        pat->color = 0;
    }
    BitmapData* bm = d.device->Raster();
    if (!bm) {
        if (!d.device->Vector()) return;
        if (!src && (!pat || pat->style == BS_SOLID)) {
            // One colour over the whole rectangle (white-outs, solid fills):
            // a filled rectangle, where a picture would be composed, packed
            // and drawn for the same pixels.
            QRgb pp = 0;
            if (pat && !BrushPixel(d, *pat, dst.left(), dst.top(), true, false, pp)) pp = 0;
            const uint32_t rw = Rop3(rop, pp, 0xFF000000u, 0xFFFFFF) & 0xFFFFFF,
                           rb = Rop3(rop, pp, 0xFF000000u, 0) & 0xFFFFFF;
            if (rw == 0xFFFFFF && rb == 0) return; // leaves the page as it is
            const QColor colour = QColor::fromRgb(rw == rb || rb == 0 ? rw : rb);
            constexpr qreal kInside = 1.0 / 32;
            const QRectF box(dst.x(), dst.y(), dst.width() - kInside, dst.height() - kInside);
            QPainterPath rect;
            rect.addRect(box);
            if (BatchVectorFill(d, rect, colour)) return;
            ForVectorPainters(
                d,
                [&](QPainter* p) {
                    UseVectorPen(*p, Qt::NoPen);
                    UseVectorBrush(*p, colour);
                    p->drawRect(box);
                },
                &box);
            return;
        }
        VectorImage(d, dst, VectorCompose(d, dst, src, rop, pat));
        return;
    }
    bool mono = bm->mono;
    // A solid pattern is the same everywhere.
    bool solid = pat && pat->style == BS_SOLID;
    QRgb solidColor = 0;
    if (solid) BrushPixel(d, *pat, 0, 0, true, mono, solidColor);
    QRegion vis = VisibleRegion(d) & QRegion(dst);
    if (!bm->Native()) {
        // Into a DIB section, what does not depend on the pixels there is
        // encoded into its rows without reading them: one colour (solid
        // fills, white-outs) or a plain copy (every picture of a label).
        std::optional<QRgb> constant;
        if (!src && solid && rop == PATCOPY) constant = solidColor;
        if (!src && rop == WHITENESS) constant = 0xFFFFFFFFu;
        if (!src && rop == BLACKNESS) constant = 0xFF000000u;
        if (constant) {
            BitmapData::SolidRuns runs(*bm, *constant);
            for (const QRect& r : vis)
                for (int y = r.top(); y <= r.bottom(); ++y)
                    runs.Fill(y, r.left(), r.right() + 1);
            return;
        }
        if (src && rop == SRCCOPY && !conv.kind) {
            for (const QRect& r : vis)
                for (int y = r.top(); y <= r.bottom(); ++y) {
                    const QRgb* s =
                        reinterpret_cast<const QRgb*>(src->constScanLine(y - dst.top())) -
                        dst.left();
                    // Transparent source pixels leave the destination alone.
                    for (int x = r.left(); x <= r.right();) {
                        if (!qAlpha(s[x])) {
                            ++x;
                            continue;
                        }
                        const int from = x;
                        while (x <= r.right() && qAlpha(s[x]))
                            ++x;
                        bm->WriteRun(y, from, x - from, s + from);
                    }
                }
            return;
        }
    }
    auto blit = [&](QImage& img, QPoint o, const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            QRgb* px = reinterpret_cast<QRgb*>(img.scanLine(y - o.y())) - o.x();
            const QRgb* s =
                src ? reinterpret_cast<const QRgb*>(src->constScanLine(y - dst.top())) - dst.left()
                    : nullptr;
            if (!src && solid && rop == PATCOPY) {
                std::fill(px + r.left(), px + r.right() + 1, solidColor | 0xFF000000u);
                continue;
            }
            std::optional<BrushRow> row;
            if (pat && !solid) row = MakeBrushRow(d, *pat, y, true, mono);
            if (!src && row && rop == PATCOPY) {
                CopyBrushRow(px, r.left(), r.right() + 1, *row);
                continue;
            }
            if (s && rop == SRCCOPY && !conv.kind) {
                // A plain copy (every stretched symbol picture): no ROP per pixel.
                for (int x = r.left(); x <= r.right(); ++x)
                    if (qAlpha(s[x])) px[x] = s[x] | 0xFF000000u;
                continue;
            }
            for (int x = r.left(); x <= r.right(); ++x) {
                QRgb sp = 0;
                if (s) {
                    sp = s[x];
                    if (qAlpha(sp) == 0) continue;
                    if (conv.kind) sp = conv(sp);
                }
                QRgb pp = solidColor;
                if (row) pp = row->colors[size_t(row->Index(x))];
                px[x] = (Rop3(rop, pp, sp, px[x]) & 0xFFFFFFu) | 0xFF000000u;
            }
        }
    };
    // A clip of many rows (an ellipse's region) is read and written back
    // once, as a block round them all, when the block is not much larger
    // than its rows; scattered pieces each on their own.
    const QRect box = vis.boundingRect();
    int64_t area = 0;
    for (const QRect& r : vis)
        area += int64_t(r.width()) * r.height();
    // Only where reading back and writing a pixel keeps it as it was: not
    // a colour table, which may hold one colour twice.
    if (vis.rectCount() > 1 && !bm->Native() && bm->BitCount() >= 16 &&
        int64_t(box.width()) * box.height() <= 2 * area) {
        WithPixels(bm, box, false, [&](QImage& img, QPoint o) {
            for (const QRect& r : vis)
                blit(img, o, r);
        });
        return;
    }
    for (const QRect& r : vis)
        WithPixels(bm, r, false, [&](QImage& img, QPoint o) { blit(img, o, r); });
}

namespace {
// Vector devices take the source at its own resolution, or reduced to the
// device's where it has more pixels than its place there: reduced by the
// stretch mode's rule, as a raster page reduces it, so that thin lines of a
// large picture stay or go on paper as they do there. False for raster
// devices.
bool VectorBlt(HDC__& d, const QRect& dst, const QImage& src, bool flipX, bool flipY, DWORD rop) {
    if (!d.device || d.device->Raster()) return false;
    if (!d.device->Vector()) return true;
    const QImage oriented =
        StretchPixels(src, std::min(src.width(), dst.width()), std::min(src.height(), dst.height()),
                      flipX, flipY, d.s.stretchMode);
    if (oriented.isNull()) return true;
    std::shared_ptr<BrushData> pat = RopUsesPattern(rop) ? d.s.brush : nullptr;
    VectorImage(d, dst, VectorCompose(d, dst, &oriented, rop, pat));
    return true;
}
} // namespace

void GdiPatBltDevice(HDC__& d, const QRect& r, DWORD rop, const std::shared_ptr<BrushData>& brush) {
    GdiBltDevice(d, r, nullptr, rop, brush);
}

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop) {
    if (!m_hDC) return FALSE;
    RecordCall("PatBlt", x, y, w, h, Hex{rop});
    if (RopUsesSource(rop)) return FALSE;
    DevRect r = ToDevRect(*m_hDC, x, y, w, h);
    GdiPatBltDevice(*m_hDC, r.rect, rop, m_hDC->s.brush);
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, DWORD rop) {
    return StretchBlt(x, y, w, h, src, xSrc, ySrc, w, h, rop);
}

namespace {

// The part of a destination rectangle (device units) that a raster device
// shows, relative to the rectangle: empty when none of it is visible.
QRect ShownWindow(const HDC__& d, const QRect& rect) {
    const QRect shown = (VisibleRegion(d) & QRegion(rect)).boundingRect();
    if (shown.isEmpty()) return QRect();
    return QRect(int(int64_t(shown.left()) - rect.left()), int(int64_t(shown.top()) - rect.top()),
                 shown.width(), shown.height()) &
           QRect(QPoint(0, 0), rect.size());
}

} // namespace

BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int xSrc, int ySrc, int wSrc, int hSrc,
                     DWORD rop) {
    if (!m_hDC) return FALSE;
    RecordCall("StretchBlt", x, y, w, h, xSrc, ySrc, wSrc, hSrc, Hex{rop});
    HDC__& d = *m_hDC;
    DevRect dr = ToDevRect(d, x, y, w, h);
    if (dr.rect.isEmpty()) return TRUE;
    if (!RopUsesSource(rop)) {
        GdiPatBltDevice(d, dr.rect, rop, d.s.brush);
        return TRUE;
    }
    if (!src || !src->m_hDC) return FALSE;
    HDC__& s = *src->m_hDC;
    DevRect sr = ToDevRect(s, xSrc, ySrc, wSrc, hSrc);
    if (sr.rect.isEmpty()) return FALSE;
    BitmapData* dbm = d.device ? d.device->Raster() : nullptr;
    const bool mirrorX = dr.flipX != sr.flipX, mirrorY = dr.flipY != sr.flipY;
    // A raster destination shows only its visible part of the rectangle; only
    // the source pixels behind that part are read and stretched, however
    // large the caller's rectangles. Vector pages take the whole picture.
    const int sw = sr.rect.width(), sh = sr.rect.height(), dw = dr.rect.width(),
              dh = dr.rect.height();
    const bool combineX = sw > dw && d.s.stretchMode != COLORONCOLOR,
               combineY = sh > dh && d.s.stretchMode != COLORONCOLOR;
    QRect win(QPoint(0, 0), dr.rect.size());
    if (dbm) {
        win = ShownWindow(d, dr.rect);
        if (win.isEmpty()) return TRUE;
        // Nor does it change pixels whose source lies outside a source bitmap.
        if (BitmapData* sbm = s.device ? s.device->Raster() : nullptr) {
            // Relative to the source rectangle, clamped to just outside it.
            auto rel = [](int64_t v, int64_t origin, int64_t extent) {
                return int(std::clamp<int64_t>(v - origin, -1, extent + 1));
            };
            const QRect b = sbm->Bounds();
            const auto [ax, bx] = DestSpanFrom(rel(b.left(), sr.rect.left(), sw),
                                               rel(int64_t(b.right()) + 1, sr.rect.left(), sw), sw,
                                               dw, mirrorX, combineX);
            const auto [ay, by] = DestSpanFrom(rel(b.top(), sr.rect.top(), sh),
                                               rel(int64_t(b.bottom()) + 1, sr.rect.top(), sh), sh,
                                               dh, mirrorY, combineY);
            win &= QRect(QPoint(ax, ay), QPoint(bx, by));
        }
        if (win.isEmpty()) return TRUE;
    }
    const auto [sx0, sx1] = SourceSpan(win.left(), win.right(), sw, dw, mirrorX, combineX);
    const auto [sy0, sy1] = SourceSpan(win.top(), win.bottom(), sh, dh, mirrorY, combineY);
    const QRect need(sr.rect.left() + sx0, sr.rect.top() + sy0, sx1 - sx0, sy1 - sy0);
    if (need.isEmpty()) return TRUE;
    if (int64_t(need.width()) * need.height() > (int64_t(1) << 28)) return FALSE;
    {
        // Same size, same kind of pixels, all inside: read the source in place.
        BitmapData* sbm0 = s.device ? s.device->Raster() : nullptr;
        QImage* native = sbm0 ? sbm0->Native() : nullptr;
        if (native && dbm && sbm0 != dbm && native->format() == QImage::Format_RGB32 &&
            sr.rect.size() == dr.rect.size() && !dr.flipX && !dr.flipY && !sr.flipX && !sr.flipY &&
            sbm0->Bounds().contains(sr.rect)) {
            const QImage& n = *native;
            QImage view(n.constScanLine(sr.rect.top()) + 4 * sr.rect.left(), sr.rect.width(),
                        sr.rect.height(), n.bytesPerLine(), QImage::Format_RGB32);
            SrcConv conv;
            if (sbm0->mono && !dbm->mono)
                conv = SrcConv{1, GdiToRgb(d.s.textColor), GdiToRgb(d.s.bkColor)};
            if (!sbm0->mono && dbm->mono) conv = SrcConv{2, 0, GdiToRgb(s.s.bkColor) & 0xFFFFFF};
            GdiBltDevice(d, dr.rect, &view, rop, d.s.brush, conv);
            return TRUE;
        }
    }
    // Read the source (alpha 0 outside the source device).
    QImage sp(need.size(), QImage::Format_ARGB32);
    sp.fill(kInvalid);
    BitmapData* sbm = s.device ? s.device->Raster() : nullptr;
    bool srcMono = sbm && sbm->mono && !sbm->dibSection;
    bool dstMono = IsMonoTarget(d);
    if (sbm) {
        QRect inside = need.intersected(sbm->Bounds());
        if (!inside.isEmpty()) {
            QImage block = sbm->Read(inside);
            QRgb textC = GdiToRgb(d.s.textColor), bkC = GdiToRgb(d.s.bkColor);
            QRgb srcBk = GdiToRgb(s.s.bkColor) & 0xFFFFFF;
            for (int yy = 0; yy < inside.height(); ++yy) {
                const QRgb* in = reinterpret_cast<const QRgb*>(block.constScanLine(yy));
                QRgb* out = reinterpret_cast<QRgb*>(sp.scanLine(inside.top() - need.top() + yy)) +
                            (inside.left() - need.left());
                for (int xx = 0; xx < inside.width(); ++xx) {
                    QRgb p = in[xx] | 0xFF000000u;
                    if (srcMono && !dstMono)
                        p = (p & 0xFFFFFF) ? bkC
                                           : textC; // 0 takes the text colour, 1 the background
                    else if (!srcMono && dstMono)
                        p = (p & 0xFFFFFF) == srcBk ? 0xFFFFFFFFu : 0xFF000000u;
                    out[xx] = p;
                }
            }
        }
    } else {
        // Vector devices read back from their page shadow, or as white paper.
        QImage rb = s.device ? s.device->ReadBack(need) : QImage();
        if (rb.size() == need.size()) {
            QRgb srcBk = GdiToRgb(s.s.bkColor) & 0xFFFFFF;
            for (int yy = 0; yy < rb.height(); ++yy) {
                const QRgb* in = reinterpret_cast<const QRgb*>(rb.constScanLine(yy));
                QRgb* out = reinterpret_cast<QRgb*>(sp.scanLine(yy));
                for (int xx = 0; xx < rb.width(); ++xx) {
                    QRgb p = in[xx] | 0xFF000000u;
                    out[xx] = dstMono ? ((p & 0xFFFFFF) == srcBk ? 0xFFFFFFFFu : 0xFF000000u) : p;
                }
            }
        } else {
            sp.fill(0xFFFFFFFFu);
        }
    }
    if (!dbm && VectorBlt(d, dr.rect, sp, mirrorX, mirrorY, rop)) return TRUE;
    QImage st =
        StretchWindow(sp, QPoint(sx0, sy0), sw, sh, dw, dh, win, mirrorX, mirrorY, d.s.stretchMode);
    if (st.isNull()) return FALSE;
    GdiBltDevice(d, win.translated(dr.rect.topLeft()), &st, rop, d.s.brush);
    return TRUE;
}

int CDC::StretchDIBits(int x, int y, int w, int h, int xSrc, int ySrc, int wSrc, int hSrc,
                       const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop) {
    if (!m_hDC) return 0;
    RecordCall("StretchDIBits", x, y, w, h, xSrc, ySrc, wSrc, hSrc, Hex{rop});
    DibFormat f;
    if (!bits || !f.FromHeader(bmi, usage)) return 0;
    if (wSrc == 0 || hSrc == 0) return 0;
    HDC__& d = *m_hDC;
    DevRect dr = ToDevRect(d, x, y, w, h);
    if (dr.rect.isEmpty()) return std::abs(hSrc);
    // The source rectangle in rows from the top: a bottom-up DIB counts ySrc
    // from its bottom row.
    int sx0 = std::min(xSrc, xSrc + wSrc), sw = std::abs(wSrc);
    int sy0b = std::min(ySrc, ySrc + hSrc), sh = std::abs(hSrc);
    int top = f.topDown ? sy0b : f.height - sy0b - sh;
    bool srcFlipX = wSrc < 0, srcFlipY = hSrc < 0;
    if (int64_t(sw) * sh > (int64_t(1) << 28)) return 0;
    const bool mirrorX = dr.flipX != srcFlipX, mirrorY = dr.flipY != srcFlipY;
    // A raster destination stretches only the part it shows, however large
    // the caller's rectangle (a damaged picture frame can span the range).
    const bool raster = d.device && d.device->Raster();
    QRect win(QPoint(0, 0), dr.rect.size());
    if (raster) {
        win = ShownWindow(d, dr.rect);
        if (win.isEmpty()) return sh;
    }
    const int dw = dr.rect.width(), dh = dr.rect.height();
    const int mode = d.s.stretchMode;
    const uint8_t* base = static_cast<const uint8_t*>(bits);
    bool dstMono = IsMonoTarget(d);
    int cx0 = std::max(sx0, 0), cx1 = std::min(sx0 + sw, f.width);
    if (raster && mode == COLORONCOLOR && sw > 2 * win.width()) {
        // Much smaller, the nearest pixel: each pixel shown is decoded
        // straight from its source pixel (a sheet of small pictures made from
        // photographs reads one pixel in fifty), as StretchWindow picks it.
        QImage st(win.size(), QImage::Format_ARGB32);
        if (st.isNull()) return 0;
        std::vector<int> columns(size_t(win.width()));
        for (int tx = win.left(); tx <= win.right(); ++tx) {
            const int x = mirrorX ? dw - 1 - tx : tx;
            columns[size_t(tx - win.left())] =
                sx0 + int((int64_t(2 * x + 1) * sw) / (2 * int64_t(dw)));
        }
        for (int ty = win.top(); ty <= win.bottom(); ++ty) {
            const int y = mirrorY ? dh - 1 - ty : ty;
            const int row = top + int((int64_t(2 * y + 1) * sh) / (2 * int64_t(dh)));
            QRgb* out = reinterpret_cast<QRgb*>(st.scanLine(ty - win.top()));
            if (row < 0 || row >= f.height) {
                std::fill(out, out + win.width(), kInvalid);
                continue;
            }
            const uint8_t* rowBits = base + f.RowOffset(row);
            for (int i = 0; i < win.width(); ++i) {
                const int x = columns[size_t(i)];
                if (x < cx0 || x >= cx1) {
                    out[i] = kInvalid;
                    continue;
                }
                DecodeDibRow(f, rowBits, x, 1, out + i);
                if (dstMono) out[i] = MonoOf(out[i]);
            }
        }
        GdiBltDevice(d, win.translated(dr.rect.topLeft()), &st, rop, d.s.brush);
        return sh;
    }
    QImage sp(sw, sh, QImage::Format_ARGB32);
    if (sp.isNull()) return 0;
    sp.fill(kInvalid);
    for (int yy = 0; yy < sh && cx1 > cx0; ++yy) {
        int row = top + yy;
        if (row < 0 || row >= f.height) continue;
        QRgb* out = reinterpret_cast<QRgb*>(sp.scanLine(yy)) + (cx0 - sx0);
        DecodeDibRow(f, base + f.RowOffset(row), cx0, cx1 - cx0, out);
        if (dstMono)
            for (int k = 0; k < cx1 - cx0; ++k)
                out[k] = MonoOf(out[k]);
    }
    if (VectorBlt(d, dr.rect, sp, mirrorX, mirrorY, rop)) return sh;
    QImage st = StretchWindow(sp, QPoint(0, 0), sw, sh, dw, dh, win, mirrorX, mirrorY, mode);
    if (st.isNull()) return 0;
    GdiBltDevice(d, win.translated(dr.rect.topLeft()), &st, rop, d.s.brush);
    return sh;
}

int CDC::SetDIBitsToDevice(int x, int y, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan,
                           UINT scanLines, const void* bits, const BITMAPINFO* bmi, UINT usage) {
    if (!m_hDC) return 0;
    RecordCall("SetDIBitsToDevice", x, y, unsigned(w), unsigned(h), xSrc, ySrc, startScan,
               scanLines);
    DibFormat f;
    if (!bits || !f.FromHeader(bmi, usage) || w == 0 || h == 0) return 0;
    if (w > DWORD(f.width) || h > DWORD(f.height)) {
        w = std::min<DWORD>(w, DWORD(f.width));
        h = std::min<DWORD>(h, DWORD(f.height));
    }
    if (startScan >= UINT(f.height)) return 0;
    scanLines = std::min<UINT>(scanLines, UINT(f.height) - startScan);
    HDC__& d = *m_hDC;
    QPoint o = ToDevice(d, x, y);
    QRect dst(o, QSize(int(w), int(h)));
    QImage sp(dst.size(), QImage::Format_ARGB32);
    sp.fill(kInvalid);
    const uint8_t* base = static_cast<const uint8_t*>(bits);
    bool dstMono = IsMonoTarget(d);
    int cx0 = std::max(xSrc, 0), cx1 = std::min(xSrc + int(w), f.width);
    for (int i = 0; i < int(h) && cx1 > cx0; ++i) {
        // Row numbers count from the bottom for bottom-up DIBs.
        int r = f.topDown ? ySrc + i : ySrc + int(h) - 1 - i;
        if (r < int(startScan) || r >= int(startScan + scanLines)) continue;
        const uint8_t* rowPtr = base + size_t(r - int(startScan)) * size_t(f.stride);
        QRgb* out = reinterpret_cast<QRgb*>(sp.scanLine(i)) + (cx0 - xSrc);
        DecodeDibRow(f, rowPtr, cx0, cx1 - cx0, out);
        if (dstMono)
            for (int k = 0; k < cx1 - cx0; ++k)
                out[k] = MonoOf(out[k]);
    }
    GdiBltDevice(d, dst, &sp, SRCCOPY, nullptr);
    return int(scanLines);
}

void CDC::DrawDeviceImage(const QRect& device, const QImage& img, DWORD rop) {
    if (!m_hDC || device.isEmpty() || img.isNull()) return;
    QImage src = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < src.height(); ++y) {
        QRgb* p = reinterpret_cast<QRgb*>(src.scanLine(y));
        for (int x = 0; x < src.width(); ++x)
            p[x] |= 0xFF000000u;
    }
    QImage st = StretchPixels(src, device.width(), device.height(), false, false, COLORONCOLOR);
    if (st.isNull()) return;
    GdiBltDevice(*m_hDC, device, &st, rop, m_hDC->s.brush);
}

// ---- handle functions ---------------------------------------------------------------------
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush) {
    CDC* c = CDC::FromHandle(dc);
    return c ? c->FillRgn(CRgn::FromHandle(rgn), CBrush::FromHandle(brush)) : FALSE;
}
int FillRect(HDC dc, const RECT* r, HBRUSH brush) {
    CDC* c = CDC::FromHandle(dc);
    if (!c) return 0;
    c->FillRect(r, brush);
    return 1;
}
BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
    CDC* c = CDC::FromHandle(dc);
    return c ? c->PatBlt(x, y, w, h, rop) : FALSE;
}
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop) {
    CDC* c = CDC::FromHandle(dst);
    return c ? c->BitBlt(x, y, w, h, CDC::FromHandle(src), xs, ys, rop) : FALSE;
}
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs,
                DWORD rop) {
    CDC* c = CDC::FromHandle(dst);
    return c ? c->StretchBlt(x, y, w, h, CDC::FromHandle(src), xs, ys, ws, hs, rop) : FALSE;
}
int StretchDIBits(HDC dc, int x, int y, int w, int h, int xs, int ys, int ws, int hs,
                  const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop) {
    CDC* c = CDC::FromHandle(dc);
    return c ? c->StretchDIBits(x, y, w, h, xs, ys, ws, hs, bits, bmi, usage, rop) : 0;
}
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD w, DWORD h, int xs, int ys, UINT start,
                      UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage) {
    CDC* c = CDC::FromHandle(dc);
    return c ? c->SetDIBitsToDevice(x, y, w, h, xs, ys, start, lines, bits, bmi, usage) : 0;
}
COLORREF GetPixel(HDC dc, int x, int y) {
    CDC* c = CDC::FromHandle(dc);
    return c ? c->GetPixel(x, y) : CLR_INVALID;
}
COLORREF SetPixel(HDC dc, int x, int y, COLORREF v) {
    CDC* c = CDC::FromHandle(dc);
    return c ? c->SetPixel(x, y, v) : CLR_INVALID;
}
