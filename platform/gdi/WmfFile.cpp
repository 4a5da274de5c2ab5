/*
 * Reads 16-bit Windows metafiles into a checked list of records and replays them on a DC through a
 * MetafileCanvas. FromFile loads the bytes and hands them to FromBytes, which checks the headers
 * and cuts the rest into records that point into the stored buffer. Two players then walk that
 * list: one scales the picture's source box into a given rectangle and ignores the file's mapping
 * records, the other applies them on top of the DC's own mapping. Both send the drawing and object
 * records through PlayRecord, with a fresh ObjectSlots for each playing, because records name
 * objects only by slot number and the numbering depends on replaying creations and deletions in
 * file order.
 */
#include "platform/gdi/WmfFile.h"

#include "platform/core/TextCodec.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/MetafileBytes.h"
#include "platform/gdi/MetafileCanvas.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

// 256 MiB (256 shifted left by 20 bits). FromFile tests it before allocating the buffer, FromBytes
// again for callers that bring their own bytes.
constexpr size_t kMaxWmfBytes = size_t(256) << 20;
constexpr size_t kPlaceableBytes = 22;
constexpr size_t kHeaderBytes = 18;

// Function numbers as they are stored in the file, so the values are fixed by the format. A record
// whose number has no case in the players falls to their default branch and is skipped.
enum : WORD {
    META_EOF = 0x0000,
    META_SAVEDC = 0x001E,
    META_REALIZEPALETTE = 0x0035,
    META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103,
    META_SETROP2 = 0x0104,
    META_SETPOLYFILLMODE = 0x0106,
    META_SETSTRETCHBLTMODE = 0x0107,
    META_RESTOREDC = 0x0127,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_DELETEOBJECT = 0x01F0,
    META_SETBKCOLOR = 0x0201,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETVIEWPORTORG = 0x020D,
    META_SETVIEWPORTEXT = 0x020E,
    META_OFFSETWINDOWORG = 0x020F,
    META_SCALEWINDOWEXT = 0x0410,
    META_OFFSETVIEWPORTORG = 0x0211,
    META_SCALEVIEWPORTEXT = 0x0412,
    META_SETWINDOWEXT = 0x020C,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_OFFSETCLIPRGN = 0x0220,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_EXCLUDECLIPRECT = 0x0415,
    META_INTERSECTCLIPRECT = 0x0416,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_SETPIXEL = 0x041F,
    META_TEXTOUT = 0x0521,
    META_POLYPOLYGON = 0x0538,
    META_ROUNDRECT = 0x061C,
    META_PATBLT = 0x061D,
    META_CREATEREGION = 0x06FF,
    META_ARC = 0x0817,
    META_PIE = 0x081A,
    META_CHORD = 0x0830,
    META_DIBBITBLT = 0x0940,
    META_EXTTEXTOUT = 0x0A32,
    META_DIBSTRETCHBLT = 0x0B41,
    META_STRETCHDIB = 0x0F43,
    META_CREATEPALETTE = 0x00F7,
    META_CREATEPATTERNBRUSH = 0x01F9,
};

using Kind = MetafileCanvas::Object::Kind;

// The 16-bit object table: a new object takes the lowest free slot.
class ObjectSlots {
public:
    // The count comes from the file header. The clamp keeps the conversion to size_t from turning
    // a negative number into a huge table.
    explicit ObjectSlots(int count)
        : m_used(static_cast<size_t>(std::clamp(count, 0, 65535)), false) {}
    // Creation records don't say which slot they fill; the number follows from the order alone.
    // Create twice and the objects get 0 and 1; delete 0, and the next creation gets 0 again. A
    // creation record that skipped this call would shift the numbers of later objects and make
    // selections pick the wrong one.
    int Take() {
        for (size_t i = 0; i < m_used.size(); ++i)
            if (!m_used[i]) {
                m_used[i] = true;
                return static_cast<int>(i);
            }
        return -1; // table full: the object is not created
    }
    // True only when the slot was in use, so a repeated or out-of-range deletion never reaches the
    // canvas. The slot is free for the next Take at once.
    bool Release(int i) {
        if (i < 0 || static_cast<size_t>(i) >= m_used.size() || !m_used[static_cast<size_t>(i)])
            return false;
        m_used[static_cast<size_t>(i)] = false;
        return true;
    }
    bool Used(int i) const {
        return i >= 0 && static_cast<size_t>(i) < m_used.size() && m_used[static_cast<size_t>(i)];
    }

private:
    std::vector<bool> m_used;
};

// Reads 8 bytes without checking them, so callers test the parameter length first. The rectangle
// is not normalised: a box stored with right less than left gives a negative width.
QRectF BoxLTRB(const MetafileBytes& b, size_t at) {
    // Stored bottom, right, top, left.
    return QRectF(QPointF(b.I16At(at + 6), b.I16At(at + 4)), QPointF(b.I16At(at + 2), b.I16At(at)));
}

// Points are stored x first, unlike the single coordinates in the records, which come y first. On
// failure pts is left as it was.
bool ReadPoints16(const MetafileBytes& b, size_t at, uint32_t n, std::vector<QPointF>& pts) {
    // Checked before the resize, so a false count in the record can't cause a large allocation.
    if (!b.HasItems(at, n, 4)) return false;
    pts.resize(n);
    for (uint32_t i = 0; i < n; ++i)
        pts[i] = QPointF(b.I16At(at + size_t(i) * 4), b.I16At(at + size_t(i) * 4 + 2));
    return true;
}

// A packed DIB (header, colours, bits in one block) as a picture.
QImage DecodePackedDib(const uint8_t* dib, size_t bytes, UINT usage) {
    // The block doesn't say where its pixels start, so the offset is worked out from the header:
    // header size, then colour table, then bits.
    const MetafileBytes b(dib, bytes);
    uint32_t biSize = 0, compression = 0, clrUsed = 0;
    uint16_t bpp = 0;
    // Headers under 40 bytes, such as the old 12-byte core header, are refused, since the fields
    // read here lie at the offsets of the 40-byte layout.
    if (!b.U32(0, biSize) || biSize < 40 || !b.U16(14, bpp) || !b.U32(16, compression) ||
        !b.U32(32, clrUsed))
        return QImage();
    // A zero colour count means the full table for the depth, and a larger count is cut to it. At
    // 4 bits per pixel with a count of 0 that is 16 colours.
    const uint64_t colors =
        bpp <= 8 ? (clrUsed ? std::min<uint64_t>(clrUsed, 1u << bpp) : (1u << bpp)) : 0;
    // With usage 1 the table holds 2-byte palette indexes instead of 4-byte colours. For 16
    // colours after a 40-byte header, the bits start at 40 + 64 = 104, or at 40 + 32 = 72 with
    // indexes. The sum is 64-bit so that a huge header size can't wrap past the check below.
    uint64_t headerBytes = uint64_t(biSize) + colors * (usage == 1 ? 2 : 4);
    // Compression 3 is the bit-field form: with a 40-byte header, three 4-byte colour masks follow
    // it. Longer headers hold the masks inside themselves, so nothing is added for them.
    if (compression == 3 && biSize == 40) headerBytes += 12;
    if (headerBytes > bytes) return QImage();
    const size_t h = static_cast<size_t>(headerBytes);
    return DecodeMetafileDib(dib, h, dib + h, bytes - h, usage);
}

// Draws the part src of the DIB at dibAt into dest. The DIB is taken to run to the end of the
// record; one that is absent or doesn't decode draws nothing.
void PlayDib(MetafileCanvas& c, const MetafileBytes& b, size_t dibAt, const QRectF& dest,
             const QRect& src, DWORD rop, UINT usage) {
    if (dibAt >= b.Size()) return;
    QImage img = DecodePackedDib(b.Data() + dibAt, b.Size() - dibAt, usage);
    if (img.isNull()) return;
    // Source rows count from the bottom of the picture.
    const QRect part(src.x(), img.height() - src.y() - src.height(), src.width(), src.height());
    c.Image(dest, CropSource(img, part), rop);
}

// The mapping records, played only when the picture is drawn in the DC's own
// coordinates (as the platform's PlayMetaFile does, changing the mapping).
void PlayMappingRecord(MetafileCanvas& c, const WinMetaFile::Record& rec) {
    const MetafileBytes b(rec.data, rec.size);
    // Parameters start after the 4-byte record size and the 2-byte function number.
    const size_t p = 6;
    auto has = [&](size_t words) { return b.Has(p, words * 2); };
    auto w = [&](size_t i) { return b.I16At(p + i * 2); };
    switch (rec.function) {
    case META_SETMAPMODE:
        if (has(1)) c.SetMapMode(w(0));
        return;
    case META_SETWINDOWORG:
        // Parameters are stored last argument first, so word 0 is y and word 1 is x; the extents
        // and scale factors below follow the same order.
        if (has(2)) c.SetWindowOrg(w(1), w(0));
        return;
    case META_SETWINDOWEXT:
        if (has(2)) c.SetWindowExt(w(1), w(0));
        return;
    case META_SETVIEWPORTORG:
        if (has(2)) c.SetViewportOrg(w(1), w(0));
        return;
    case META_SETVIEWPORTEXT:
        if (has(2)) c.SetViewportExt(w(1), w(0));
        return;
    case META_SCALEWINDOWEXT:
        if (has(4)) c.ScaleWindowExt(w(3), w(2), w(1), w(0));
        return;
    case META_SCALEVIEWPORTEXT:
        if (has(4)) c.ScaleViewportExt(w(3), w(2), w(1), w(0));
        return;
    default:
        return;
    }
}

// Plays one drawing, state or object record. Each case tests its parameter length with has before
// reading, and a record that is too short is skipped without stopping the playing. Multi-word
// parameters are stored in reverse, which is why x has the higher word index than y.
void PlayRecord(MetafileCanvas& c, ObjectSlots& objectTable, const WinMetaFile::Record& rec) {
    const MetafileBytes b(rec.data, rec.size);
    const size_t p = 6; // parameters
    auto has = [&](size_t words) { return b.Has(p, words * 2); };
    auto w = [&](size_t i) { return b.I16At(p + i * 2); };
    std::vector<QPointF> pts;
    switch (rec.function) {
    case META_SAVEDC:
        c.SaveDC();
        return;
    case META_RESTOREDC:
        if (has(1)) c.RestoreDC(w(0));
        return;
    case META_SETBKMODE:
        if (has(1)) c.SetBkMode(w(0));
        return;
    case META_SETROP2:
        if (has(1)) c.SetROP2(w(0));
        return;
    case META_SETPOLYFILLMODE:
        if (has(1)) c.SetPolyFillMode(w(0));
        return;
    case META_SETTEXTALIGN:
        if (has(1)) c.SetTextAlign(static_cast<UINT>(b.U16At(p)));
        return;
    case META_SETBKCOLOR:
        // The top byte of a COLORREF is not part of the red, green and blue value, so it is masked
        // off here and for the other colours.
        if (has(2)) c.SetBkColor(b.U32At(p) & 0xFFFFFF);
        return;
    case META_SETTEXTCOLOR:
        if (has(2)) c.SetTextColor(b.U32At(p) & 0xFFFFFF);
        return;
    case META_MOVETO:
        if (has(2)) c.MoveTo(QPointF(w(1), w(0)));
        return;
    case META_LINETO:
        if (has(2)) c.LineTo(QPointF(w(1), w(0)));
        return;
    case META_SETPIXEL:
        if (has(4)) c.SetPixel(QPointF(w(3), w(2)), b.U32At(p) & 0xFFFFFF);
        return;
    case META_OFFSETCLIPRGN:
        if (has(2)) c.OffsetClipRgn(w(1), w(0));
        return;
    case META_INTERSECTCLIPRECT:
        if (has(4)) c.IntersectClipRect(BoxLTRB(b, p));
        return;
    case META_EXCLUDECLIPRECT:
        if (has(4)) c.ExcludeClipRect(BoxLTRB(b, p));
        return;
    case META_POLYGON:
    case META_POLYLINE: {
        // The count is signed in this record, and a negative one must be refused before the cast
        // would make it a huge unsigned number.
        if (!has(1) || w(0) < 0 || !ReadPoints16(b, p + 2, static_cast<uint32_t>(w(0)), pts))
            return;
        if (rec.function == META_POLYGON)
            c.Polygon(pts);
        else
            c.Polyline(pts);
        return;
    }
    case META_POLYPOLYGON: {
        if (!has(1)) return;
        const uint32_t polys = b.U16At(p);
        if (!b.HasItems(p + 2, polys, 2)) return;
        // All the point counts come first, then the points of all polygons in one run. With two
        // polygons of 3 and 4 points, the counts sit at bytes 8 and 10, the first points at 12 and
        // the second at 12 + 3 * 4 = 24.
        size_t at = p + 2 + size_t(polys) * 2;
        std::vector<std::vector<QPointF>> list;
        for (uint32_t i = 0; i < polys; ++i) {
            const uint32_t n = b.U16At(p + 2 + size_t(i) * 2);
            // One polygon that runs past the record drops the whole figure, since drawing happens
            // only after the loop.
            if (!ReadPoints16(b, at, n, pts)) return;
            list.push_back(pts);
            at += size_t(n) * 4;
        }
        c.PolyPolygon(list);
        return;
    }
    case META_RECTANGLE:
        if (has(4)) c.Rectangle(BoxLTRB(b, p));
        return;
    case META_ELLIPSE:
        if (has(4)) c.Ellipse(BoxLTRB(b, p));
        return;
    case META_ROUNDRECT:
        // Words 0 and 1 hold the corner height and width, so the box starts 4 bytes further on.
        if (has(6)) c.RoundRect(BoxLTRB(b, p + 4), w(1), w(0));
        return;
    case META_ARC:
    case META_PIE:
    case META_CHORD: {
        if (!has(8)) return;
        // The end point is stored before the start point, and the box follows both, 8 bytes in.
        const QPointF end(w(1), w(0)), start(w(3), w(2));
        const auto kind = rec.function == META_ARC   ? MetafileCanvas::ArcKind::Arc
                          : rec.function == META_PIE ? MetafileCanvas::ArcKind::Pie
                                                     : MetafileCanvas::ArcKind::Chord;
        c.ArcFigure(kind, BoxLTRB(b, p + 8), start, end);
        return;
    }
    case META_CREATEPENINDIRECT: {
        // The slot is taken before the length is tested, here and in the other creation cases, so
        // a record that is too short still uses up its number and later objects keep theirs.
        const int slot = objectTable.Take();
        if (slot < 0 || !has(5)) return;
        MetafileCanvas::Object o;
        o.kind = Kind::Pen;
        o.pen.style = b.U16At(p);
        // The width is stored as a point and only its x counts. The unused y fills word 2, which
        // puts the colour at byte 6 of the parameters.
        o.pen.width = w(1);
        o.pen.color = b.U32At(p + 6) & 0xFFFFFF;
        c.SetObject(static_cast<DWORD>(slot), o);
        return;
    }
    case META_CREATEBRUSHINDIRECT: {
        const int slot = objectTable.Take();
        if (slot < 0 || !has(4)) return;
        MetafileCanvas::Object o;
        o.kind = Kind::Brush;
        o.brush.style = b.U16At(p);
        o.brush.color = b.U32At(p + 2) & 0xFFFFFF;
        o.brush.hatch = b.U16At(p + 6);
        // Other styles need pattern data that this record doesn't carry, so they become solid in
        // the record's colour.
        if (o.brush.style != BS_SOLID && o.brush.style != BS_NULL && o.brush.style != BS_HATCHED)
            o.brush.style = BS_SOLID;
        c.SetObject(static_cast<DWORD>(slot), o);
        return;
    }
    case META_DIBCREATEPATTERNBRUSH: {
        const int slot = objectTable.Take();
        if (slot < 0 || !has(2)) return;
        MetafileCanvas::Object o;
        o.kind = Kind::Brush;
        o.brush.style = BS_SOLID;
        const size_t dibAt = p + 4;
        const UINT usage = b.U16At(p + 2);
        // Only a pattern that decodes is kept; a broken one paints solid grey.
        if (dibAt < rec.size &&
            !DecodePackedDib(rec.data + dibAt, rec.size - dibAt, usage).isNull()) {
            o.brush.style = BS_DIBPATTERNPT;
            o.brush.usage = usage;
            // The brush keeps its own copy of the DIB, so it doesn't depend on the record's bytes.
            o.brush.packedDib.assign(rec.data + dibAt, rec.data + rec.size);
        } else {
            o.brush.color = RGB(128, 128, 128);
        }
        c.SetObject(static_cast<DWORD>(slot), o);
        return;
    }
    case META_CREATEFONTINDIRECT: {
        const int slot = objectTable.Take();
        if (slot < 0 || !has(9)) return;
        MetafileCanvas::Object o;
        o.kind = Kind::Font;
        o.font.lfHeight = w(0);
        o.font.lfWidth = w(1);
        o.font.lfEscapement = w(2);
        o.font.lfOrientation = w(3);
        o.font.lfWeight = w(4);
        // Copies the eight one-byte fields from lfItalic to lfPitchAndFamily in one go. This
        // relies on their being adjacent in LOGFONT in the same order as in the file.
        std::memcpy(&o.font.lfItalic, rec.data + p + 10, 8);
        const size_t faceAt = p + 18;
        // The face name may be shorter than its 32-byte field or missing altogether; the length is
        // cut to what the record holds. It then ends at the first zero byte, or at the cut when
        // there is none.
        const size_t faceMax = std::min<size_t>(32, rec.size > faceAt ? rec.size - faceAt : 0);
        std::string face(reinterpret_cast<const char*>(rec.data) + faceAt, faceMax);
        face = face.substr(0, std::min(face.find('\0'), face.size()));
        SetLogFontFace(o.font, Cp932ToUtf8(face));
        c.SetObject(static_cast<DWORD>(slot), o);
        return;
    }
    case META_CREATEPALETTE:
    case META_CREATEPATTERNBRUSH:
    case META_CREATEREGION: {
        // They take a slot; the player draws nothing with them.
        const int slot = objectTable.Take();
        if (slot >= 0) {
            MetafileCanvas::Object o;
            // A pattern brush is stored as a solid grey brush, like a DIB pattern that fails to
            // decode. A region is stored under the palette kind.
            o.kind = rec.function == META_CREATEPATTERNBRUSH ? Kind::Brush : Kind::Palette;
            o.brush.style = BS_SOLID;
            o.brush.color = RGB(128, 128, 128);
            c.SetObject(static_cast<DWORD>(slot), o);
        }
        return;
    }
    case META_SELECTOBJECT:
        // The slot number is read unsigned and must be in use; selecting a free slot leaves the
        // current object in place.
        if (has(1) && objectTable.Used(b.U16At(p))) c.SelectObject(b.U16At(p));
        return;
    case META_DELETEOBJECT:
        if (has(1) && objectTable.Release(b.U16At(p))) c.DeleteObject(b.U16At(p));
        return;
    case META_TEXTOUT: {
        if (!has(1) || w(0) < 0) return;
        const size_t n = static_cast<size_t>(w(0));
        // Text is padded to an even length, because records are made of 16-bit words: 5 bytes of
        // text take 6, and the position follows at p + 2 + 6.
        const size_t padded = (n + 1) & ~size_t(1);
        if (!b.Has(p + 2, padded + 4)) return;
        const std::string text(reinterpret_cast<const char*>(rec.data) + p + 2, n);
        const size_t at = p + 2 + padded;
        c.TextOut(QPointF(b.I16At(at + 2), b.I16At(at)), Cp932ToUtf8(text), 0, nullptr, {});
        return;
    }
    case META_EXTTEXTOUT: {
        if (!has(4) || w(2) < 0) return;
        const QPointF at(w(1), w(0));
        const size_t n = static_cast<size_t>(w(2));
        const UINT options = b.U16At(p + 6);
        size_t pos = p + 8;
        QRectF rect;
        // The rectangle is present only when one of these two options is set; without it the text
        // starts directly at byte 8 of the parameters.
        const bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
        if (hasRect) {
            if (!b.Has(pos, 8)) return;
            // This rectangle is stored left, top, right, bottom, unlike the boxes BoxLTRB reads.
            rect = QRectF(QPointF(b.I16At(pos), b.I16At(pos + 2)),
                          QPointF(b.I16At(pos + 4), b.I16At(pos + 6)));
            pos += 8;
        }
        if (!b.Has(pos, n)) return;
        const std::string raw(reinterpret_cast<const char*>(rec.data) + pos, n);
        pos += (n + 1) & ~size_t(1);
        const std::string text = Cp932ToUtf8(raw);
        // Advances are given per byte; a double-byte character takes two.
        std::vector<double> dx;
        // The advances are optional. When they are missing or incomplete, dx stays empty and the
        // text is still drawn.
        if (b.HasItems(pos, n, 2) && pos < rec.size) {
            for (size_t i = 0; i < n;) {
                const size_t len = Cp932CharLength(raw, i);
                double sum = 0;
                // Adds up the advances of one character's bytes. For a double-byte character
                // followed by a single-byte one, with advances 8, 8 and 7, dx becomes 16 and 7.
                // Taking at least one byte keeps the loop moving, and the test against n stops a
                // character cut off at the end from reading further.
                for (size_t k = 0; k < std::max<size_t>(len, 1) && i + k < n; ++k)
                    sum += b.I16At(pos + (i + k) * 2);
                dx.push_back(sum);
                i += std::max<size_t>(len, 1);
            }
        }
        c.TextOut(at, text, options, hasRect ? &rect : nullptr, dx);
        return;
    }
    case META_PATBLT:
        if (has(6)) c.PatBlt(QRectF(w(5), w(4), w(3), w(2)), b.U32At(p));
        return;
    case META_STRETCHDIB:
        if (has(11))
            PlayDib(c, b, p + 22, QRectF(w(10), w(9), w(8), w(7)), QRect(w(6), w(5), w(4), w(3)),
                    b.U32At(p), b.U16At(p + 4));
        return;
    case META_DIBSTRETCHBLT:
        // Tells the form without a bitmap by its size: 6 bytes of record head plus 10 words is 26,
        // and a DIB would add at least a 40-byte header. Without a source only the pattern
        // operation is left, so it is played as PatBlt.
        if (rec.size <= 6 + 2 * 10) {
            if (has(10)) c.PatBlt(QRectF(w(9), w(8), w(7), w(6)), b.U32At(p));
        } else if (has(10)) {
            PlayDib(c, b, p + 20, QRectF(w(9), w(8), w(7), w(6)), QRect(w(5), w(4), w(3), w(2)),
                    b.U32At(p), 0);
        }
        return;
    case META_DIBBITBLT:
        // Without a bitmap this record has one extra unused word before the height, so the
        // destination starts a word later than in the form below: height is word 5 instead of 4.
        if (rec.size <= 6 + 2 * 9) {
            if (has(9)) c.PatBlt(QRectF(w(8), w(7), w(6), w(5)), b.U32At(p));
        } else if (has(8)) {
            // There is no scaling in this record, so the source takes its width and height from
            // the destination.
            PlayDib(c, b, p + 16, QRectF(w(7), w(6), w(5), w(4)), QRect(w(3), w(2), w(5), w(4)),
                    b.U32At(p), 0);
        }
        return;
    default:
        return;
    }
}

} // namespace

std::unique_ptr<WinMetaFile> WinMetaFile::FromBytes(std::vector<uint8_t> bytes) {
    if (bytes.size() > kMaxWmfBytes) return nullptr;
    auto wmf = std::unique_ptr<WinMetaFile>(new WinMetaFile);
    // The bytes move into the object before any pointer is taken, since the records point into
    // m_bytes. That buffer must not be resized or replaced while the records are in use.
    wmf->m_bytes = std::move(bytes);
    const MetafileBytes b(wmf->m_bytes.data(), wmf->m_bytes.size());
    size_t pos = 0;
    uint32_t key = 0;
    // The placeable header is optional. Without its key the standard header is expected at byte 0,
    // and the bounds and units per inch stay zero.
    if (b.U32(0, key) && key == WMF_PLACEABLE_KEY) {
        if (!b.Has(0, kPlaceableBytes)) return nullptr;
        wmf->m_placeable = true;
        wmf->m_bounds = RECT{b.I16At(6), b.I16At(8), b.I16At(10), b.I16At(12)};
        wmf->m_inch = b.U16At(14);
        pos = kPlaceableBytes;
    }
    if (!b.Has(pos, kHeaderBytes)) return nullptr;
    const uint16_t type = b.U16At(pos), headerWords = b.U16At(pos + 2);
    // Type 1 is a metafile in memory and 2 one on disk. The header size is counted in words: 9
    // words are the 18 bytes skipped below.
    if ((type != 1 && type != 2) || headerWords != 9) return nullptr;
    wmf->m_objects = b.U16At(pos + 10);
    pos += kHeaderBytes;
    while (b.Has(pos, 6)) {
        const uint32_t words = b.U32At(pos);
        const uint16_t function = b.U16At(pos + 4);
        // The smallest record is 3 words, its size and function number; accepting a size of 0
        // would keep the loop on the same spot for ever. A bad or cut-off record ends the list but
        // not the load, so the records before it can still be played.
        if (words < 3 || uint64_t(words) * 2 > b.Size() - pos) break;
        const size_t size = size_t(words) * 2;
        wmf->m_records.push_back(Record{function, b.Data() + pos, size});
        pos += size;
        if (function == META_EOF) break;
    }
    return wmf;
}

std::unique_ptr<WinMetaFile> WinMetaFile::FromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, so the sign is tested before the cast to unsigned.
    if (size < 0 || static_cast<uint64_t>(size) > kMaxWmfBytes) return nullptr;
    in.seekg(0, std::ios::beg);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // An empty file skips the read and is turned down by FromBytes for lack of a header.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return nullptr;
    return FromBytes(std::move(bytes));
}

bool PlayWinMetaFileOn(CDC& dc, const WinMetaFile& wmf, const RECT& rect) {
    // The source box: the placeable header's, or the window the file sets.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (wmf.IsPlaceable()) {
        const RECT r = wmf.Bounds();
        x0 = r.left, y0 = r.top, x1 = r.right, y1 = r.bottom;
    } else {
        bool haveExt = false;
        for (const auto& rec : wmf.Records()) {
            const MetafileBytes b(rec.data, rec.size);
            if (!b.Has(6, 4)) continue;
            if (rec.function == META_SETWINDOWORG) {
                // Until the loop ends, x1 and y1 hold the extent as a size, so the origin may come
                // before or after it in the file. The first extent is kept, while a later origin
                // replaces an earlier one.
                y0 = b.I16At(6);
                x0 = b.I16At(8);
            } else if (rec.function == META_SETWINDOWEXT && !haveExt) {
                y1 = b.I16At(6);
                x1 = b.I16At(8);
                haveExt = true;
            }
        }
        x1 += x0;
        y1 += y0;
    }
    // A box without width or height can't be scaled and would divide by zero below. A file that is
    // not placeable and sets no window extent ends here too.
    if (x1 == x0 || y1 == y0) return false;
    // The signs are kept, so a reversed rectangle or a negative extent gives a negative scale and
    // mirrors the picture.
    const double sx = (rect.right - rect.left) / (x1 - x0);
    const double sy = (rect.bottom - rect.top) / (y1 - y0);
    // An empty target rectangle counts as played, with nothing to draw.
    if (sx == 0 || sy == 0) return true;
    // Maps the box's top left corner onto the rectangle's. For a box from x 100 to 1100 and a
    // rectangle from 0 to 500, the scale is 0.5 and the shift 0 - 100 * 0.5 = -50, so x 300 lands
    // on 100.
    const QTransform sourceToTarget(sx, 0, 0, sy, rect.left - x0 * sx, rect.top - y0 * sy);
    // Files without a usable value are taken as 1440 units per inch, or about 56.7 per millimetre.
    const int dpi = wmf.UnitsPerInch() > 0 ? wmf.UnitsPerInch() : 1440;
    MetafileCanvas canvas(dc, sourceToTarget, dpi / 25.4, dpi / 25.4, false);
    ObjectSlots objectTable(wmf.ObjectCount());
    for (const auto& rec : wmf.Records()) {
        if (rec.function == META_EOF) break;
        PlayRecord(canvas, objectTable, rec);
    }
    return true;
}

bool PlayWinMetaFileInPlace(CDC& dc, const WinMetaFile& wmf) {
    if (!dc.GetSafeHdc()) return false;
    // The canvas starts from the DC's own mapping and the file's mapping
    // records change it; the DC is left as it was afterwards.
    const double pxPerMmX = dc.GetDeviceCaps(LOGPIXELSX) / 25.4;
    const double pxPerMmY = dc.GetDeviceCaps(LOGPIXELSY) / 25.4;
    // The file's mapping leads to device coordinates, while drawing on the DC takes logical ones;
    // the inverse of the DC's mapping leads back.
    const QTransform deviceToLogical = dc.LogicalToDevice().inverted();
    MetafileCanvas canvas(dc, deviceToLogical, pxPerMmX, pxPerMmY, true);
    const DCState& s = dc.State();
    // The map mode goes in before the extents, because in GDI the extents can be set only in the
    // isotropic and anisotropic modes, and the window extent is expected before the viewport
    // extent in the isotropic one.
    canvas.SetMapMode(s.mapMode);
    canvas.SetWindowOrg(s.winOrg.x, s.winOrg.y);
    canvas.SetWindowExt(s.winExt.cx, s.winExt.cy);
    canvas.SetViewportOrg(s.vpOrg.x, s.vpOrg.y);
    canvas.SetViewportExt(s.vpExt.cx, s.vpExt.cy);
    ObjectSlots objectTable(wmf.ObjectCount());
    for (const auto& rec : wmf.Records()) {
        if (rec.function == META_EOF) break;
        // Records are played strictly in file order, so a mapping change affects only the drawing
        // records after it.
        PlayMappingRecord(canvas, rec);
        PlayRecord(canvas, objectTable, rec);
    }
    return true;
}
