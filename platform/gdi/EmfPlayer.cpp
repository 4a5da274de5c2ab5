// Plays enhanced metafiles: each record is read with its sizes checked
// against the record and handed to the metafile canvas. A record that does
// not hold what its type needs is skipped; unknown records are skipped.
#include "platform/core/TextCodec.h"
#include "platform/gdi/DibCodec.h"
#include "platform/gdi/EmfFile.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/MetafileBytes.h"
#include "platform/gdi/MetafileCanvas.h"

#include <QtCore/QString>

#include <algorithm>
#include <cmath>

namespace {

using Kind = MetafileCanvas::Object::Kind;

// Points of a record are read only up to this many, whatever it claims.
constexpr uint64_t kMaxPoints = 1u << 22;

// Reads count points from offset: 16-bit pairs when shortForm is set, 32-bit pairs otherwise.
// Three short points at offset 28 sit at 28, 32 and 36. The limit and the size are tested before
// out is resized, so a false claim costs no memory and a failed read leaves out as it was.
bool ReadPoints(const MetafileBytes& b, size_t offset, uint64_t count, bool shortForm,
                std::vector<QPointF>& out) {
    const size_t item = shortForm ? 4 : 8;
    if (count > kMaxPoints || !b.HasItems(offset, count, item)) return false;
    out.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t at = offset + i * item;
        if (shortForm)
            out[i] = QPointF(b.I16At(at), b.I16At(at + 2));
        else
            out[i] = QPointF(b.I32At(at), b.I32At(at + 4));
    }
    return true;
}

// Takes two corners and does not put them in order, so a record whose right is below its left
// gives a negative width. On failure r keeps its old value.
bool ReadRect(const MetafileBytes& b, size_t offset, QRectF& r) {
    if (!b.Has(offset, 16)) return false;
    const double l = b.I32At(offset), t = b.I32At(offset + 4), rr = b.I32At(offset + 8),
                 bb = b.I32At(offset + 12);
    r = QRectF(QPointF(l, t), QPointF(rr, bb));
    return true;
}

// The six floats are stored in the order QTransform takes them: the four matrix terms, then the
// two offsets. One value that is not finite or reaches 1e7 in size spoils the whole matrix; the
// caller then gets ok false and the identity.
QTransform ReadXform(const MetafileBytes& b, size_t offset, bool& ok) {
    float m[6] = {};
    ok = b.Has(offset, 24);
    if (!ok) return QTransform();
    for (int i = 0; i < 6; ++i) {
        b.F32(offset + 4 * i, m[i]);
        ok = ok && std::isfinite(m[i]) && std::abs(m[i]) < 1e7f;
    }
    return ok ? QTransform(m[0], m[1], m[2], m[3], m[4], m[5]) : QTransform();
}

// A region record's RGNDATA: rectangles in source device units.
bool ReadRegion(const MetafileBytes& b, size_t offset, size_t bytes, QRegion& out) {
    // The block starts with a header of at least 32 bytes: its own size at 0 and the rectangle
    // count at 8. The first rectangle is found from the stored size, so a longer header is stepped
    // over.
    if (!b.Has(offset, bytes) || bytes < 32) return false;
    const uint32_t headerSize = b.U32At(offset), count = b.U32At(offset + 8);
    if (headerSize < 32 || headerSize > bytes) return false;
    // The count must fit the record and also the region block itself. With bytes 64 and a header
    // of 32 there is room for two rectangles; a count of 3 needs 48 bytes and is refused. The
    // product is taken in 64 bits so that a huge count can not wrap, and the subtraction can not
    // go below zero after the test above.
    if (!b.HasItems(offset + headerSize, count, 16) || uint64_t(count) * 16 > bytes - headerSize)
        return false;
    QList<QRect> rects;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = offset + headerSize + size_t(i) * 16;
        const int l = b.I32At(at), t = b.I32At(at + 4), r = b.I32At(at + 8), bo = b.I32At(at + 12);
        // Right and bottom are exclusive in the record but inclusive in QRect's corner form, hence
        // the minus one: 0 to 10 becomes 0 to 9, still 10 pixels wide. Empty and reversed
        // rectangles are dropped.
        if (r > l && bo > t) rects.append(QRect(QPoint(l, t), QPoint(r - 1, bo - 1)));
    }
    // A block without a usable rectangle still succeeds, with an empty region. That differs from
    // having no region at all, which PlayRecord passes on as nullopt.
    out = QRegion();
    out.setRects(rects.constData(), static_cast<int>(rects.size()));
    return true;
}

// chars counts 16-bit units, not bytes. Zeros inside the text are kept, so a caller reading a
// fixed-size field has to cut the result itself. A range outside the record gives an empty string.
std::string Utf16ToUtf8(const MetafileBytes& b, size_t offset, uint32_t chars) {
    if (!b.HasItems(offset, chars, 2)) return {};
    std::u16string s(chars, u'\0');
    // Copied rather than read in place, because the text may start at an odd offset in the record.
    std::memcpy(s.data(), b.Data() + offset, size_t(chars) * 2);
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())).toStdString();
}

} // namespace

// A packed DIB (header and colours, then bits) as an RGB32 picture, or a
// null image when the block does not hold a valid bitmap.
QImage DecodeMetafileDib(const uint8_t* bmi, size_t bmiBytes, const uint8_t* bits, size_t bitsBytes,
                         UINT usage) {
    // Less than a full info header can not be read, and the upper limit of 1 MiB bounds the copy
    // made below.
    if (!bmi || bmiBytes < sizeof(BITMAPINFOHEADER) || bmiBytes > (1u << 20)) return QImage();
    // An aligned copy: the header may sit anywhere in the record.
    std::vector<uint32_t> aligned((bmiBytes + 3) / 4 + 1, 0);
    // The buffer is rounded up to whole words plus one spare zero word: a bare 40-byte header gets
    // 11 words, 44 bytes, which also covers the single colour entry that ends a standard
    // BITMAPINFO.
    std::memcpy(aligned.data(), bmi, bmiBytes);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(aligned.data());
    // Has to come before the subtraction below, which is unsigned and would wrap to a huge colour
    // table size.
    if (info->bmiHeader.biSize > bmiBytes) return QImage();
    DibFormat f;
    if (!f.FromHeader(info, usage, bmiBytes - info->bmiHeader.biSize)) return QImage();
    // The row loop does no checks of its own; it relies on the whole image fitting into the bits
    // here.
    if (!bits || f.ImageBytes() > bitsBytes) return QImage();
    QImage img(f.width, f.height, QImage::Format_RGB32);
    if (img.isNull()) return QImage();
    for (int y = 0; y < f.height; ++y)
        DecodeDibRow(f, bits + f.RowOffset(y), 0, f.width,
                     reinterpret_cast<QRgb*>(img.scanLine(y)));
    return img;
}

// The source rectangle of a transfer, kept inside the picture (a damaged
// record may name a source far larger than the bits it carries).
QImage CropSource(const QImage& img, const QRect& src) {
    // For a 10 by 10 picture, a source at 5,5 of size 20 by 20 is cut to the 5 by 5 pixels that
    // exist. A source that misses the picture gives a null image.
    const QRect r = src.normalized().intersected(img.rect());
    return r.isEmpty() ? QImage() : img.copy(r);
}

namespace {

// Replays one record. Offsets count from the record's start, so the fields begin at 8, after type
// and size; in records that carry bounds, those fill 8 to 23 and the rest starts at 24. Each case
// reads what it needs before it calls the canvas, so a record that is too short changes nothing.
// What lasts between records, such as mapping, objects and path, is held by the canvas.
void PlayRecord(MetafileCanvas& c, const EnhMetaFile::Record& rec) {
    const MetafileBytes b(rec.data, rec.size);
    std::vector<QPointF> pts;
    QRectF r;
    uint32_t u = 0;
    int32_t i1 = 0, i2 = 0;
    switch (rec.type) {
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16: {
        // The 16-bit types are numbered from 85 and the 32-bit ones in this group end at 6, so one
        // comparison tells them apart.
        const bool shortForm = rec.type >= EMR_POLYBEZIER16;
        if (!b.U32(24, u) || !ReadPoints(b, 28, u, shortForm, pts)) return;
        // Both groups list the same five shapes in the same order, so a shift folds one onto the
        // other: EMR_POLYGON16 is 86, and 86 - 85 + 2 gives 3, EMR_POLYGON.
        switch (shortForm ? rec.type - EMR_POLYBEZIER16 + EMR_POLYBEZIER : rec.type) {
        case EMR_POLYBEZIER:
            c.PolyBezier(pts);
            break;
        case EMR_POLYGON:
            c.Polygon(pts);
            break;
        case EMR_POLYLINE:
            c.Polyline(pts);
            break;
        case EMR_POLYBEZIERTO:
            c.PolyBezierTo(pts);
            break;
        case EMR_POLYLINETO:
            c.PolylineTo(pts);
            break;
        default:
            break;
        }
        return;
    }
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16: {
        const bool shortForm = rec.type >= EMR_POLYPOLYLINE16;
        uint32_t polys = 0, total = 0;
        // The record holds the number of figures, the total of points, one count per figure, then
        // all points in one run. The count array must be known to fit before its length is used to
        // find the points.
        if (!b.U32(24, polys) || !b.U32(28, total) || !b.HasItems(32, polys, 4)) return;
        if (!ReadPoints(b, 32 + size_t(polys) * 4, total, shortForm, pts)) return;
        std::vector<std::vector<QPointF>> list;
        // Points already handed out. It never passes total, which is also the size of pts, so
        // total - used can not wrap. With a total of 7, counts 4 and 3 take points 0 to 3 and 4 to
        // 6; counts 4 and 4 fail on the second.
        uint64_t used = 0;
        for (uint32_t i = 0; i < polys; ++i) {
            const uint32_t n = b.U32At(32 + size_t(i) * 4);
            if (n > total - used) return; // counts that do not add up: nothing of it is drawn
            list.emplace_back(pts.begin() + static_cast<long>(used),
                              pts.begin() + static_cast<long>(used + n));
            used += n;
        }
        // The figures are passed on together rather than drawn one by one, because the fill of a
        // polypolygon depends on how its figures overlap.
        if (rec.type == EMR_POLYPOLYGON || rec.type == EMR_POLYPOLYGON16)
            c.PolyPolygon(list);
        else
            c.PolyPolyline(list);
        return;
    }
    case EMR_POLYDRAW:
    case EMR_POLYDRAW16: {
        const bool shortForm = rec.type == EMR_POLYDRAW16;
        if (!b.U32(24, u) || !ReadPoints(b, 28, u, shortForm, pts)) return;
        // One type byte per point follows the points: three short points end at 28 + 12, so their
        // types are bytes 40 to 42.
        const size_t typesAt = 28 + size_t(u) * (shortForm ? 4 : 8);
        if (!b.Has(typesAt, u)) return;
        std::vector<BYTE> types(rec.data + typesAt, rec.data + typesAt + u);
        c.PolyDraw(pts, types);
        return;
    }
    case EMR_SETWINDOWEXTEX:
        // Both values must be read before the setter runs, so a cut-off record can not change one
        // axis alone. The other two-value records below work the same way.
        if (b.I32(8, i1) && b.I32(12, i2)) c.SetWindowExt(i1, i2);
        return;
    case EMR_SETWINDOWORGEX:
        if (b.I32(8, i1) && b.I32(12, i2)) c.SetWindowOrg(i1, i2);
        return;
    case EMR_SETVIEWPORTEXTEX:
        if (b.I32(8, i1) && b.I32(12, i2)) c.SetViewportExt(i1, i2);
        return;
    case EMR_SETVIEWPORTORGEX:
        if (b.I32(8, i1) && b.I32(12, i2)) c.SetViewportOrg(i1, i2);
        return;
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: {
        if (!b.Has(8, 16)) return;
        // Stored as x numerator, x denominator, y numerator, y denominator.
        const int xn = b.I32At(8), xd = b.I32At(12), yn = b.I32At(16), yd = b.I32At(20);
        if (rec.type == EMR_SCALEVIEWPORTEXTEX)
            c.ScaleViewportExt(xn, xd, yn, yd);
        else
            c.ScaleWindowExt(xn, xd, yn, yd);
        return;
    }
    case EMR_SETMAPMODE:
        if (b.U32(8, u)) c.SetMapMode(static_cast<int>(u));
        return;
    case EMR_SETBKMODE:
        if (b.U32(8, u)) c.SetBkMode(static_cast<int>(u));
        return;
    case EMR_SETPOLYFILLMODE:
        if (b.U32(8, u)) c.SetPolyFillMode(static_cast<int>(u));
        return;
    case EMR_SETROP2:
        if (b.U32(8, u)) c.SetROP2(static_cast<int>(u));
        return;
    case EMR_SETTEXTALIGN:
        if (b.U32(8, u)) c.SetTextAlign(u);
        return;
    case EMR_SETTEXTCOLOR:
        // Keeps the three colour bytes and drops the top one, which in a COLORREF is not part of
        // the colour: 0x02FF8040 becomes 0xFF8040. Every colour taken from a record here is masked
        // like this.
        if (b.U32(8, u)) c.SetTextColor(u & 0xFFFFFF);
        return;
    case EMR_SETBKCOLOR:
        if (b.U32(8, u)) c.SetBkColor(u & 0xFFFFFF);
        return;
    case EMR_SETARCDIRECTION:
        if (b.U32(8, u)) c.SetArcDirection(static_cast<int>(u));
        return;
    case EMR_MOVETOEX:
        if (b.I32(8, i1) && b.I32(12, i2)) c.MoveTo(QPointF(i1, i2));
        return;
    case EMR_LINETO:
        if (b.I32(8, i1) && b.I32(12, i2)) c.LineTo(QPointF(i1, i2));
        return;
    case EMR_SETPIXELV:
        if (b.I32(8, i1) && b.I32(12, i2) && b.U32(16, u))
            c.SetPixel(QPointF(i1, i2), u & 0xFFFFFF);
        return;
    case EMR_OFFSETCLIPRGN:
        if (b.I32(8, i1) && b.I32(12, i2)) c.OffsetClipRgn(i1, i2);
        return;
    case EMR_EXCLUDECLIPRECT:
        if (ReadRect(b, 8, r)) c.ExcludeClipRect(r);
        return;
    case EMR_INTERSECTCLIPRECT:
        if (ReadRect(b, 8, r)) c.IntersectClipRect(r);
        return;
    case EMR_SETMETARGN:
        c.SetMetaRgn();
        return;
    case EMR_SAVEDC:
        c.SaveDC();
        return;
    case EMR_RESTOREDC:
        // The value goes on unchanged: in GDI a negative number counts back from the latest save,
        // and a positive one names a saved level.
        if (b.I32(8, i1)) c.RestoreDC(i1);
        return;
    case EMR_SETWORLDTRANSFORM: {
        bool ok = false;
        const QTransform t = ReadXform(b, 8, ok);
        if (ok) c.SetWorldTransform(t);
        return;
    }
    case EMR_MODIFYWORLDTRANSFORM: {
        bool ok = false;
        const QTransform t = ReadXform(b, 8, ok);
        // Mode 1 is let through even when the matrix is unusable; t is then the identity. The mode
        // lies behind the 24 matrix bytes, so once it can be read ok can only be false because of
        // the values themselves.
        if (b.U32(32, u) && (ok || u == 1)) c.ModifyWorldTransform(t, u);
        return;
    }
    case EMR_SELECTOBJECT:
        // The full 32 bits are passed, because the format marks stock objects by the top bit of
        // the index.
        if (b.U32(8, u)) c.SelectObject(u);
        return;
    case EMR_DELETEOBJECT:
        if (b.U32(8, u)) c.DeleteObject(u);
        return;
    case EMR_CREATEPEN: {
        // Index at 8, style at 12, width as a point at 16 and colour at 24. Only the x part of the
        // width is used.
        if (!b.Has(8, 20)) return;
        MetafileCanvas::Object o;
        o.kind = Kind::Pen;
        o.pen.style = b.U32At(12);
        o.pen.width = b.I32At(16);
        o.pen.color = b.U32At(24) & 0xFFFFFF;
        c.SetObject(b.U32At(8), o);
        return;
    }
    case EMR_EXTCREATEPEN: {
        // ih, offBmi, cbBmi, offBits, cbBits, then EXTLOGPEN32.
        if (!b.Has(8, 44)) return;
        MetafileCanvas::Object o;
        o.kind = Kind::Pen;
        o.pen.style = b.U32At(28);
        // The pen description starts at 28: style, width, brush style, colour. Only a geometric
        // pen keeps its stored width; any other gets 0.
        o.pen.width = (o.pen.style & PS_TYPE_MASK) == PS_GEOMETRIC ? b.U32At(32) : 0;
        o.pen.color = b.U32At(40) & 0xFFFFFF;
        // A pen with a null brush paints nothing, so the whole style, type bits included, gives
        // way to PS_NULL.
        if (b.U32At(36) == BS_NULL) o.pen.style = PS_NULL;
        c.SetObject(b.U32At(8), o);
        return;
    }
    case EMR_CREATEBRUSHINDIRECT: {
        if (!b.Has(8, 16)) return;
        MetafileCanvas::Object o;
        o.kind = Kind::Brush;
        o.brush.style = b.U32At(12);
        o.brush.color = b.U32At(16) & 0xFFFFFF;
        o.brush.hatch = static_cast<int>(b.U32At(20));
        // This record has no room for pattern bits, so any style other than solid, null or hatched
        // falls back to solid in the record's colour.
        if (o.brush.style != BS_SOLID && o.brush.style != BS_NULL && o.brush.style != BS_HATCHED)
            o.brush.style = BS_SOLID;
        c.SetObject(b.U32At(8), o);
        return;
    }
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: {
        if (!b.Has(8, 24)) return;
        const uint32_t ih = b.U32At(8), usage = b.U32At(12), offBmi = b.U32At(16),
                       cbBmi = b.U32At(20), offBits = b.U32At(24), cbBits = b.U32At(28);
        // The header and the bits are two separate blocks, each placed from the start of the
        // record, and need not touch. If either runs outside the record, the index is left as it
        // was.
        if (!b.Has(offBmi, cbBmi) || !b.Has(offBits, cbBits) || cbBmi < sizeof(BITMAPINFOHEADER))
            return;
        MetafileCanvas::Object o;
        o.kind = Kind::Brush;
        o.brush.style = BS_DIBPATTERNPT;
        // A monochrome brush ignores the usage stored in the record.
        o.brush.usage = rec.type == EMR_CREATEMONOBRUSH ? DIB_RGB_COLORS : usage;
        // Joins the two blocks into one packed DIB, header and colours first, whatever gap the
        // record leaves between them.
        o.brush.packedDib.assign(rec.data + offBmi, rec.data + offBmi + cbBmi);
        o.brush.packedDib.insert(o.brush.packedDib.end(), rec.data + offBits,
                                 rec.data + offBits + cbBits);
        // Only a pattern that decodes is kept; a broken one paints solid.
        if (DecodeMetafileDib(rec.data + offBmi, cbBmi, rec.data + offBits, cbBits, o.brush.usage)
                .isNull())
            o.brush.style = BS_SOLID, o.brush.packedDib.clear();
        // Also reached when the pattern was broken, so that later records which select this index
        // find a brush.
        c.SetObject(ih, o);
        return;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
        // Four bytes of index, then the 92 bytes of a wide LOGFONT: 28 of fixed fields and 32 face
        // characters of two bytes.
        if (!b.Has(8, 4 + 92)) return;
        MetafileCanvas::Object o;
        o.kind = Kind::Font;
        // The 28 bytes are five 32-bit values and eight single bytes. The copy relies on LOGFONT
        // starting with the same fields in the same order.
        std::memcpy(&o.font, rec.data + 12, 28);
        std::string face = Utf16ToUtf8(b, 12 + 28, 32);
        // The face field is always read at its full 32 characters, so whatever follows the first
        // zero is cut off. When there is no zero, find returns npos and min keeps the whole name.
        face = face.substr(0, std::min(face.find('\0'), face.size()));
        SetLogFontFace(o.font, face);
        c.SetObject(b.U32At(8), o);
        return;
    }
    case EMR_RECTANGLE:
        if (ReadRect(b, 8, r)) c.Rectangle(r);
        return;
    case EMR_ELLIPSE:
        if (ReadRect(b, 8, r)) c.Ellipse(r);
        return;
    case EMR_ROUNDRECT:
        if (ReadRect(b, 8, r) && b.I32(24, i1) && b.I32(28, i2)) c.RoundRect(r, i1, i2);
        return;
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_ARCTO: {
        if (!ReadRect(b, 8, r) || !b.Has(24, 16)) return;
        // Start and end points follow the box. In GDI they only give the directions in which the
        // arc begins and ends, and need not lie on the curve.
        const QPointF s(b.I32At(24), b.I32At(28)), e(b.I32At(32), b.I32At(36));
        const auto kind = rec.type == EMR_ARC     ? MetafileCanvas::ArcKind::Arc
                          : rec.type == EMR_CHORD ? MetafileCanvas::ArcKind::Chord
                          : rec.type == EMR_PIE   ? MetafileCanvas::ArcKind::Pie
                                                  : MetafileCanvas::ArcKind::ArcTo;
        c.ArcFigure(kind, r, s, e);
        return;
    }
    case EMR_ANGLEARC: {
        float a0 = 0, a1 = 0;
        if (b.I32(8, i1) && b.I32(12, i2) && b.U32(16, u) && b.F32(20, a0) && b.F32(24, a1))
            c.AngleArc(QPointF(i1, i2), u, a0, a1);
        return;
    }
    case EMR_BEGINPATH:
        // The path builds up in the canvas over several records, so these only work in file order:
        // begin, figures, end, then a fill, stroke or clip that uses the path.
        c.BeginPath();
        return;
    case EMR_ENDPATH:
        c.EndPath();
        return;
    case EMR_CLOSEFIGURE:
        c.CloseFigure();
        return;
    case EMR_ABORTPATH:
        c.AbortPath();
        return;
    case EMR_FILLPATH:
        c.FillPath();
        return;
    case EMR_STROKEPATH:
        c.StrokePath();
        return;
    case EMR_STROKEANDFILLPATH:
        c.StrokeAndFillPath();
        return;
    case EMR_SELECTCLIPPATH:
        if (b.U32(8, u)) c.SelectClipPath(static_cast<int>(u));
        return;
    case EMR_EXTSELECTCLIPRGN: {
        uint32_t cb = 0, mode = 0;
        if (!b.U32(8, cb) || !b.U32(12, mode)) return;
        // No region data at all is a request of its own: with RGN_COPY it removes the clip, as
        // CEmfRecorder's SelectClipRects describes. An empty region would clip everything away
        // instead.
        if (cb == 0) {
            c.SelectClipRegion(std::nullopt, static_cast<int>(mode));
            return;
        }
        QRegion region;
        if (ReadRegion(b, 16, cb, region)) c.SelectClipRegion(region, static_cast<int>(mode));
        return;
    }
    case EMR_FILLRGN:
    case EMR_PAINTRGN: {
        uint32_t cb = 0, brush = 0;
        const bool fill = rec.type == EMR_FILLRGN;
        // Only the fill record names a brush, at 28, which moves its region data from 28 to 32.
        if (!b.U32(24, cb) || (fill && !b.U32(28, brush))) return;
        QRegion region;
        if (!ReadRegion(b, fill ? 32 : 28, cb, region)) return;
        if (fill)
            c.FillRegion(region, brush);
        else
            c.PaintRegion(region);
        return;
    }
    case EMR_BITBLT:
    case EMR_STRETCHBLT: {
        // bounds, xDest, yDest, cxDest, cyDest, rop, xSrc, ySrc, xform,
        // bk colour, usage, offBmi, cbBmi, offBits, cbBits[, cxSrc, cySrc]
        if (!b.Has(8, 92)) return;
        const int x = b.I32At(24), y = b.I32At(28), cx = b.I32At(32), cy = b.I32At(36);
        const DWORD rop = b.U32At(40);
        const int xSrc = b.I32At(44), ySrc = b.I32At(48);
        const uint32_t usage = b.U32At(80), offBmi = b.U32At(84), cbBmi = b.U32At(88),
                       offBits = b.U32At(92), cbBits = b.U32At(96);
        const QRectF dest(x, y, cx, cy);
        // A transfer without a bitmap uses only the brush and the destination, and is stored in
        // the same record type.
        if (cbBmi == 0) {
            c.PatBlt(dest, rop);
            return;
        }
        if (!b.Has(offBmi, cbBmi) || !b.Has(offBits, cbBits)) return;
        QImage img = DecodeMetafileDib(rec.data + offBmi, cbBmi, rec.data + offBits, cbBits, usage);
        if (img.isNull()) return;
        // A plain BitBlt stores no source size, as it equals the destination's. A stretch record
        // adds its own at 100; if it ends before that, the destination's size stands.
        int cxSrc = cx, cySrc = cy;
        if (rec.type == EMR_STRETCHBLT && b.Has(100, 8)) {
            cxSrc = b.I32At(100);
            cySrc = b.I32At(104);
        }
        // Here ySrc counts from the top of the decoded picture, unlike in the DIB records below.
        c.Image(dest, CropSource(img, QRect(xSrc, ySrc, cxSrc, cySrc)), rop);
        return;
    }
    case EMR_STRETCHDIBITS:
    case EMR_SETDIBITSTODEVICE: {
        if (!b.Has(8, 68)) return;
        const int x = b.I32At(24), y = b.I32At(28), xSrc = b.I32At(32), ySrc = b.I32At(36),
                  cxSrc = b.I32At(40), cySrc = b.I32At(44);
        const uint32_t offBmi = b.U32At(48), cbBmi = b.U32At(52), offBits = b.U32At(56),
                       cbBits = b.U32At(60), usage = b.U32At(64);
        if (!b.Has(offBmi, cbBmi) || !b.Has(offBits, cbBits)) return;
        QImage img = DecodeMetafileDib(rec.data + offBmi, cbBmi, rec.data + offBits, cbBits, usage);
        if (img.isNull()) return;
        DWORD rop = 0x00CC0020; // SRCCOPY
        // EMR_SETDIBITSTODEVICE does not scale and has no raster operation, so it keeps the source
        // size and a plain copy. The stretch record replaces all three values from the 12 bytes at
        // 68.
        int cx = cxSrc, cy = cySrc;
        if (rec.type == EMR_STRETCHDIBITS) {
            if (!b.Has(68, 12)) return;
            rop = b.U32At(68);
            cx = b.I32At(72);
            cy = b.I32At(76);
        }
        // The source rectangle counts rows from the picture's bottom.
        const QImage part = CropSource(img, QRect(xSrc, img.height() - ySrc - cySrc, cxSrc, cySrc));
        c.Image(QRectF(x, y, cx, cy), part, rop);
        return;
    }
    case EMR_EXTTEXTOUTW:
    case EMR_EXTTEXTOUTA: {
        // bounds, graphics mode, scales, then EMRTEXT at 36.
        if (!b.Has(8, 68)) return;
        const QPointF at(b.I32At(36), b.I32At(40));
        const uint32_t n = b.U32At(44), offString = b.U32At(48), options = b.U32At(52),
                       offDx = b.U32At(72);
        QRectF clip;
        // The result needs no test: the size check above already covers bytes 56 to 71.
        ReadRect(b, 56, clip);
        std::string text;
        if (rec.type == EMR_EXTTEXTOUTW) {
            // The string's offset also counts from the record's start. n counts characters as
            // stored, two bytes each here and one byte each in the narrow record.
            if (!b.HasItems(offString, n, 2)) return;
            text = Utf16ToUtf8(b, offString, n);
        } else {
            if (!b.Has(offString, n)) return;
            text.assign(reinterpret_cast<const char*>(rec.data) + offString, n);
            text = Cp932ToUtf8(text); // the narrow texts of the platform are CP932
        }
        std::vector<double> dx;
        // The advances are optional: when they are absent or do not fit, dx stays empty and the
        // text is still drawn. There are n of them, one per stored character and not per byte of
        // the UTF-8 text.
        if (offDx != 0 && b.HasItems(offDx, n, 4))
            for (uint32_t i = 0; i < n; ++i)
                dx.push_back(b.I32At(offDx + size_t(i) * 4));
        // The rectangle only has a meaning for opaque or clipped text; otherwise the canvas gets
        // null in its place.
        const bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
        c.TextOut(at, text, options, hasRect ? &clip : nullptr, dx);
        return;
    }
    default:
        return; // header, EOF, comments, palettes and the rest draw nothing
    }
}

} // namespace

// Works out which area of the reference device is the picture, builds the transform that lays it
// over rect, then replays the records in order on a canvas of its own. Returns false only when
// neither the frame nor the bounds enclose an area; an empty rect counts as success.
bool PlayEnhMetaFileOn(CDC& dc, const EnhMetaFile& emf, const RECT& rect) {
    const ENHMETAHEADER& h = emf.Header();
    // Used for an axis whose device sizes are missing: 96 dpi, about 3.78 pixels per millimetre. A
    // device of 1920 pixels over 508 mm comes to the same figure.
    double pxPerMmX = 96 / 25.4, pxPerMmY = 96 / 25.4;
    if (h.szlDevice.cx > 0 && h.szlMillimeters.cx > 0)
        pxPerMmX = double(h.szlDevice.cx) / h.szlMillimeters.cx;
    if (h.szlDevice.cy > 0 && h.szlMillimeters.cy > 0)
        pxPerMmY = double(h.szlDevice.cy) / h.szlMillimeters.cy;
    // The picture frame in reference-device pixels is what fills the rectangle.
    double fx0 = h.rclFrame.left * pxPerMmX / 100, fx1 = h.rclFrame.right * pxPerMmX / 100;
    // The frame is in hundredths of a millimetre, hence the division by 100: 2540 units are 25.4
    // mm, or 96 pixels at 96 dpi.
    double fy0 = h.rclFrame.top * pxPerMmY / 100, fy1 = h.rclFrame.bottom * pxPerMmY / 100;
    // Without a usable frame on both axes, the drawn bounds take over for both. They are inclusive
    // pixels, so 0 to 99 needs the added 1 to span 100.
    if (fx1 - fx0 <= 0 || fy1 - fy0 <= 0) {
        fx0 = h.rclBounds.left;
        fx1 = h.rclBounds.right + 1.0;
        fy0 = h.rclBounds.top;
        fy1 = h.rclBounds.bottom + 1.0;
    }
    if (fx1 - fx0 <= 0 || fy1 - fy0 <= 0) return false;
    // A reversed rectangle gives a negative scale, which is what mirrors the picture: left 200 and
    // right 100 over a width of 50 give -2.
    const double sx = (rect.right - rect.left) / (fx1 - fx0);
    const double sy = (rect.bottom - rect.top) / (fy1 - fy0);
    if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy))
        return true; // an empty rectangle: nothing to draw
    // The offsets put the frame's corner on the rectangle's: with fx0 10, sx 2 and left 100 the
    // offset is 80, and 10 * 2 + 80 is 100.
    const QTransform sourceToTarget(sx, 0, 0, sy, rect.left - fx0 * sx, rect.top - fy0 * sy);
    MetafileCanvas canvas(dc, sourceToTarget, pxPerMmX, pxPerMmY, true);
    for (const EnhMetaFile::Record& rec : emf.Records()) {
        // Records behind the end mark are not played. A file cut off before its end mark plays as
        // far as its list goes.
        if (rec.type == EMR_EOF) break;
        PlayRecord(canvas, rec);
    }
    return true;
}

// Both handles are turned into objects first; a dead metafile handle comes back as null and ends
// in FALSE with nothing drawn.
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE h, const RECT* rect) {
    CDC* target = CDC::FromHandle(dc);
    const EnhMetaFile* emf = EnhMetaFileOf(h);
    if (!target || !emf || !rect) return FALSE;
    return PlayEnhMetaFileOn(*target, *emf, *rect) ? TRUE : FALSE;
}

BOOL CDC::PlayMetaFile(HENHMETAFILE emf, const RECT* bounds) {
    const EnhMetaFile* file = EnhMetaFileOf(emf);
    if (!file || !bounds || !GetSafeHdc()) return FALSE;
    // Comes after the checks, so a refused call is not recorded, and before playing, so the entry
    // is made even when playback fails.
    RecordCall("PlayMetaFile", *bounds);
    return PlayEnhMetaFileOn(*this, *file, *bounds) ? TRUE : FALSE;
}
