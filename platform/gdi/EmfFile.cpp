/*
 * Reads, hands out and writes enhanced metafiles. Reading checks the header and cuts the bytes
 * into a list of records; the parsed file then sits behind a handle, and a mutex-guarded set of
 * live handles decides which of them are still valid. The recorder goes the other way: each
 * drawing call appends one record to a byte buffer, while a copy of the mapping state turns
 * logical points into device bounds. Mapping calls must therefore come before the points they
 * apply to. Finish closes the buffer and puts the header in front, since sizes, counts and bounds
 * are known only then; Save and Close both end in it.
 */
#include "platform/gdi/EmfFile.h"

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/MetafileBytes.h"

#include <QtCore/QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A metafile bigger than this is not a picture the program draws.
constexpr size_t kMaxMetafileBytes = size_t(256) << 20;

// A local static is built on first use, so handles can be made while other files' statics are
// still being set up. This lock guards the set in LiveHandles; hold it for any access.
std::mutex& HandleMutex() {
    static std::mutex m;
    return m;
}
std::set<HENHMETAFILE>& LiveHandles() {
    static std::set<HENHMETAFILE> handles;
    return handles;
}

// Takes over the parsed file and makes its handle live. Null passes through as a null handle, so
// callers can hand in the parser's result unchecked.
HENHMETAFILE Register(std::unique_ptr<EnhMetaFile> file) {
    if (!file) return nullptr;
    auto* h = new HENHMETAFILE__{std::move(file)};
    std::lock_guard lock(HandleMutex());
    LiveHandles().insert(h);
    return h;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure. The limit is tested before the buffer is sized, so a huge file
    // costs no memory.
    if (size < 0 || static_cast<uint64_t>(size) > kMaxMetafileBytes) return false;
    in.seekg(0, std::ios::beg);
    out.resize(static_cast<size_t>(size));
    // An empty file counts as read; FromBytes then refuses it as shorter than a header.
    return size == 0 || static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), size));
}

// Writes through a private temporary file in the same folder, renamed over
// the target only when everything was written.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string tmp = path + ".XXXXXX";
    // mkstemp writes the chosen name over the X's, so it needs a writable buffer with its own
    // terminator.
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) return false;
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        // write may take fewer bytes than offered, so the loop goes on from where it stopped.
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file. The calls stand left of && so that both run after a failed write too,
    // and the descriptor is closed on every path.
    ok = (fsync(fd) == 0) && ok;
    ok = (close(fd) == 0) && ok;
    if (ok) ok = rename(name.data(), path.c_str()) == 0;
    if (!ok) unlink(name.data());
    return ok;
}

} // namespace

// ---------------------------------------------------------------- parsing

std::unique_ptr<EnhMetaFile> EnhMetaFile::FromBytes(std::vector<uint8_t> bytes) {
    // Gives null when the header is unusable, but a damaged record further on just ends the list,
    // and the records before it are kept. The records point into m_bytes, so that vector must not
    // change while they are in use.
    if (bytes.size() < sizeof(ENHMETAHEADER) || bytes.size() > kMaxMetafileBytes) return nullptr;
    auto emf = std::unique_ptr<EnhMetaFile>(new EnhMetaFile);
    emf->m_bytes = std::move(bytes);
    const uint8_t* base = emf->m_bytes.data();
    const size_t size = emf->m_bytes.size();
    ENHMETAHEADER& h = emf->m_header;
    // Copied out rather than cast, as the bytes carry no promise of alignment.
    std::memcpy(&h, base, sizeof(h));
    if (h.iType != EMR_HEADER || h.dSignature != ENHMETA_SIGNATURE ||
        h.nSize < sizeof(ENHMETAHEADER) || h.nSize > size || h.nSize % 4 != 0)
        return nullptr;
    // nBytes may lie; the bytes really there decide.
    const size_t end = (h.nBytes >= h.nSize && h.nBytes <= size) ? h.nBytes : size;
    // Starts at 0, so the header is itself the first record in the list.
    size_t pos = 0;
    while (pos + 8 <= end) {
        DWORD type, recSize;
        std::memcpy(&type, base + pos, 4);
        std::memcpy(&recSize, base + pos + 4, 4);
        // A size below 8 could not cover the record's own type and size, and zero would keep the
        // loop in place for ever. pos never passes end, so end - pos cannot wrap.
        if (recSize < 8 || recSize % 4 != 0 || recSize > end - pos) break;
        emf->m_records.push_back(Record{type, base + pos, recSize});
        pos += recSize;
        if (type == EMR_EOF) break;
    }
    return emf;
}

std::unique_ptr<EnhMetaFile> EnhMetaFile::FromFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) return nullptr;
    return FromBytes(std::move(bytes));
}

// nDescription counts UTF-16 units, with zeros between and after the parts. The zeros become line
// breaks and those at the end are dropped: "App", 0, "Title", 0, 0 is 11 units and yields two
// lines.
std::string EnhMetaFile::Description() const {
    const ENHMETAHEADER& h = m_header;
    MetafileBytes b(m_bytes.data(), m_bytes.size());
    if (h.nDescription == 0 || !b.HasItems(h.offDescription, h.nDescription, 2)) return {};
    std::u16string text(h.nDescription, u'\0');
    std::memcpy(text.data(), m_bytes.data() + h.offDescription, size_t(h.nDescription) * 2);
    for (char16_t& c : text)
        if (c == 0) c = u'\n';
    while (!text.empty() && text.back() == u'\n')
        text.pop_back();
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// ---------------------------------------------------------------- handles

const EnhMetaFile* EnhMetaFileOf(HENHMETAFILE h) {
    // The set is searched by address before the handle is dereferenced, so a handle that is not
    // live gives null. The lock ends with this call: the pointer returned is good until the handle
    // is deleted, and callers must not let another thread delete it meanwhile.
    std::lock_guard lock(HandleMutex());
    if (!h || !LiveHandles().count(h)) return nullptr;
    return h->file.get();
}

HENHMETAFILE GetEnhMetaFile(const char* path) {
    if (!path || !*path) return nullptr;
    return Register(EnhMetaFile::FromFile(path));
}

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data) {
    if (!data) return nullptr;
    return Register(EnhMetaFile::FromBytes(std::vector<uint8_t>(data, data + size)));
}

// With null data the result is the size needed. A buffer too small gets nothing and the result is
// 0, so a caller asks first, allocates, then calls again.
UINT GetEnhMetaFileBits(HENHMETAFILE h, UINT size, BYTE* data) {
    const EnhMetaFile* f = EnhMetaFileOf(h);
    if (!f) return 0;
    const UINT total = static_cast<UINT>(f->Bytes().size());
    if (!data) return total;
    if (size < total) return 0;
    std::memcpy(data, f->Bytes().data(), total);
    return total;
}

UINT GetEnhMetaFileHeader(HENHMETAFILE h, UINT size, ENHMETAHEADER* header) {
    const EnhMetaFile* f = EnhMetaFileOf(h);
    if (!f) return 0;
    if (!header) return sizeof(ENHMETAHEADER);
    // Unlike the bits, the header may be cut: a smaller size gets that many leading bytes, and the
    // count copied is returned.
    const UINT n = std::min<UINT>(size, sizeof(ENHMETAHEADER));
    std::memcpy(header, &f->Header(), n);
    return n;
}

// The new handle owns its own bytes, parsed anew so that its records point into them and not into
// the source's. A path is optional; if writing to it fails, no handle is made.
HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE h, const char* path) {
    const EnhMetaFile* f = EnhMetaFileOf(h);
    if (!f) return nullptr;
    if (path && *path && !WriteFileAtomically(path, f->Bytes())) return nullptr;
    return Register(EnhMetaFile::FromBytes(f->Bytes()));
}

BOOL DeleteEnhMetaFile(HENHMETAFILE h) {
    {
        std::lock_guard lock(HandleMutex());
        // Erasing under the lock lets just one caller win when two delete the same handle; the
        // other gets FALSE. The memory is freed after the lock is released.
        if (!h || !LiveHandles().erase(h)) return FALSE;
    }
    delete h;
    return TRUE;
}

// ---------------------------------------------------------------- recorder

CEmfRecorder::CEmfRecorder(int dpi, const RECTL* frame, std::string_view description)
    : m_dpi(dpi > 0 ? dpi : 96) {
    // A frame given here goes into the header unchanged; without one, Finish works it out from the
    // bounds.
    if (frame) {
        m_fixedFrame = true;
        m_frame = *frame;
    }
    if (!description.empty()) {
        const QString d =
            QString::fromUtf8(description.data(), static_cast<qsizetype>(description.size()));
        m_description.assign(reinterpret_cast<const char16_t*>(d.utf16()), d.size());
        // The description ends in two zeros, and both count in the header's nDescription.
        m_description.push_back(u'\0');
        m_description.push_back(u'\0');
    }
    m_handleUsed.assign(1, true); // index 0 is the metafile itself
}

void CEmfRecorder::Put32(uint32_t v) {
    PutBytes(&v, 4);
}

void CEmfRecorder::PutBytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    m_out.insert(m_out.end(), b, b + n);
}

// Aligning the whole buffer aligns the current record, because each record before it ended on a
// multiple of 4.
void CEmfRecorder::Pad() {
    while (m_out.size() % 4)
        m_out.push_back(0);
}

// Opens a record whose size is fixed in advance: payloadBytes leaves out the 8 bytes of type and
// size and is rounded up to 4. A payload of 10 gives 8 + 12 = 20. The caller must then write
// exactly that payload, with Pad where it is not a multiple of 4, or the reader loses its place.
void CEmfRecorder::Begin(DWORD type, size_t payloadBytes) {
    ++m_records;
    Put32(type);
    Put32(static_cast<uint32_t>(8 + ((payloadBytes + 3) & ~size_t(3))));
}

// The first point sets both corners, so the box does not reach out to the origin unless something
// is drawn there.
void CEmfRecorder::Bound(double x, double y) {
    if (!m_haveBounds) {
        m_minX = m_maxX = x;
        m_minY = m_maxY = y;
        m_haveBounds = true;
        return;
    }
    m_minX = std::min(m_minX, x);
    m_maxX = std::max(m_maxX, x);
    m_minY = std::min(m_minY, y);
    m_maxY = std::max(m_maxY, y);
}

void CEmfRecorder::BoundLogical(int x, int y) {
    // Logical to reference-device pixels under the recorded mapping.
    double sx = 1, sy = 1;
    // The metric and English modes have a fixed unit and a y axis pointing up, hence the negative
    // sy. At 96 dpi, 100 units of MM_LOMETRIC are 10 mm or about 37.8 pixels; 1440 twips are 96
    // pixels.
    const double pxPerMm = m_dpi / 25.4;
    switch (m_mapMode) {
    case MM_LOMETRIC:
        sx = pxPerMm / 10;
        sy = -sx;
        break;
    case MM_HIMETRIC:
        sx = pxPerMm / 100;
        sy = -sx;
        break;
    case MM_LOENGLISH:
        sx = m_dpi / 100.0;
        sy = -sx;
        break;
    case MM_HIENGLISH:
        sx = m_dpi / 1000.0;
        sy = -sx;
        break;
    case MM_TWIPS:
        sx = m_dpi / 1440.0;
        sy = -sx;
        break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
        // A zero window extent falls back to scale 1 instead of dividing by it. Window 1000 on
        // viewport 500 maps x = 200 to 100 with both origins at 0.
        sx = m_winExt.cx ? double(m_vpExt.cx) / m_winExt.cx : 1;
        sy = m_winExt.cy ? double(m_vpExt.cy) / m_winExt.cy : 1;
        break;
    default:
        break;
    }
    Bound((x - m_winOrg.x) * sx + m_vpOrg.x, (y - m_winOrg.y) * sy + m_vpOrg.y);
}

// Shared by the records that hold one run of 32-bit points. Null or empty input writes no record
// at all. Three points make a payload of 16 + 4 + 24 = 44 and a record of 52 bytes.
void CEmfRecorder::PutPoints(DWORD type, const POINT* pts, int count) {
    if (!pts || count <= 0) return;
    Begin(type, 16 + 4 + size_t(count) * 8);
    // Bounds are filled with the logical box; readers ignore them for drawing.
    LONG l = pts[0].x, t = pts[0].y, r = pts[0].x, b = pts[0].y;
    for (int i = 0; i < count; ++i) {
        l = std::min(l, pts[i].x);
        r = std::max(r, pts[i].x);
        t = std::min(t, pts[i].y);
        b = std::max(b, pts[i].y);
        BoundLogical(pts[i].x, pts[i].y);
    }
    const LONG box[4] = {l, t, r, b};
    PutBytes(box, sizeof(box));
    Put32(static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        Put32(static_cast<uint32_t>(pts[i].x));
        Put32(static_cast<uint32_t>(pts[i].y));
    }
}

// Two opposite corners are enough for the bounds, as the mapping only scales and shifts.
void CEmfRecorder::PutBox(DWORD type, int l, int t, int r, int b) {
    Begin(type, 16);
    const LONG box[4] = {l, t, r, b};
    PutBytes(box, sizeof(box));
    BoundLogical(l, t);
    BoundLogical(r, b);
}

void CEmfRecorder::SetMapMode(int mode) {
    m_mapMode = mode;
    Begin(EMR_SETMAPMODE, 4);
    Put32(static_cast<uint32_t>(mode));
}

// Each of these setters stores its pair as well as recording it, because BoundLogical maps later
// points with the stored values.
#define EMF_PAIR_RECORD(Name, Type, Field, A, B)                                                   \
    void CEmfRecorder::Name(int a, int b) {                                                        \
        Field = {a, b};                                                                            \
        Begin(Type, 8);                                                                            \
        Put32(static_cast<uint32_t>(a));                                                           \
        Put32(static_cast<uint32_t>(b));                                                           \
    }
EMF_PAIR_RECORD(SetWindowOrg, EMR_SETWINDOWORGEX, m_winOrg, x, y)
EMF_PAIR_RECORD(SetWindowExt, EMR_SETWINDOWEXTEX, m_winExt, cx, cy)
EMF_PAIR_RECORD(SetViewportOrg, EMR_SETVIEWPORTORGEX, m_vpOrg, x, y)
EMF_PAIR_RECORD(SetViewportExt, EMR_SETVIEWPORTEXTEX, m_vpExt, cx, cy)
#undef EMF_PAIR_RECORD

#define EMF_DWORD_RECORD(Name, Type, Arg)                                                          \
    void CEmfRecorder::Name(Arg v) {                                                               \
        Begin(Type, 4);                                                                            \
        Put32(static_cast<uint32_t>(v));                                                           \
    }
EMF_DWORD_RECORD(SetPolyFillMode, EMR_SETPOLYFILLMODE, int)
EMF_DWORD_RECORD(SetBkMode, EMR_SETBKMODE, int)
EMF_DWORD_RECORD(SetBkColor, EMR_SETBKCOLOR, COLORREF)
EMF_DWORD_RECORD(SetTextColor, EMR_SETTEXTCOLOR, COLORREF)
EMF_DWORD_RECORD(SetTextAlign, EMR_SETTEXTALIGN, UINT)
EMF_DWORD_RECORD(SetROP2, EMR_SETROP2, int)
EMF_DWORD_RECORD(RestoreDC, EMR_RESTOREDC, int)
EMF_DWORD_RECORD(SelectClipPath, EMR_SELECTCLIPPATH, int)
#undef EMF_DWORD_RECORD

void CEmfRecorder::SaveDC() {
    Begin(EMR_SAVEDC, 0);
}
// Clipping draws nothing, so the rectangle is left out of the bounds.
void CEmfRecorder::IntersectClipRect(int l, int t, int r, int b) {
    Begin(EMR_INTERSECTCLIPRECT, 16);
    const LONG box[4] = {l, t, r, b};
    PutBytes(box, sizeof(box));
}
void CEmfRecorder::ExcludeClipRect(int l, int t, int r, int b) {
    Begin(EMR_EXCLUDECLIPRECT, 16);
    const LONG box[4] = {l, t, r, b};
    PutBytes(box, sizeof(box));
}

// The index freed last is given out first. m_nextHandle moves on only when none is free, and
// Finish writes it as the size of the player's handle table.
DWORD CEmfRecorder::NewHandle() {
    // Freed indices are used again, as the platform's metafile DC does.
    if (!m_freeHandles.empty()) {
        const DWORD ih = m_freeHandles.back();
        m_freeHandles.pop_back();
        return ih;
    }
    return m_nextHandle++;
}

DWORD CEmfRecorder::CreatePen(UINT style, int width, COLORREF color) {
    const DWORD ih = NewHandle();
    Begin(EMR_CREATEPEN, 20);
    Put32(ih);
    Put32(style);
    Put32(static_cast<uint32_t>(width));
    // The pen width is stored as a point, of which x alone counts; this is its y.
    Put32(0);
    Put32(color);
    return ih;
}

DWORD CEmfRecorder::CreateBrush(UINT style, COLORREF color, int hatch) {
    const DWORD ih = NewHandle();
    Begin(EMR_CREATEBRUSHINDIRECT, 16);
    Put32(ih);
    Put32(style);
    Put32(color);
    Put32(static_cast<uint32_t>(hatch));
    return ih;
}

DWORD CEmfRecorder::CreateFont(const LOGFONT& lf) {
    const DWORD ih = NewHandle();
    // The index, then 92 bytes of font: 28 shared ones and a face name of 32 two-byte units.
    Begin(EMR_EXTCREATEFONTINDIRECTW, 4 + 92);
    Put32(ih);
    PutBytes(&lf, 28); // five LONGs and eight BYTEs: the same in both forms
    const QString face = QString::fromUtf8(
        lf.lfFaceName, static_cast<qsizetype>(strnlen(lf.lfFaceName, LF_FACESIZE)));
    char16_t wface[LF_FACESIZE] = {};
    // Stops one short of the array, so a longer name is cut to 31 units and the terminating zero
    // stays.
    for (qsizetype i = 0; i < face.size() && i < LF_FACESIZE - 1; ++i)
        wface[i] = face.at(i).unicode();
    PutBytes(wface, sizeof(wface));
    return ih;
}

void CEmfRecorder::SelectObject(DWORD index) {
    Begin(EMR_SELECTOBJECT, 4);
    Put32(index);
}

void CEmfRecorder::SelectStockObject(int stock) {
    // The top bit marks a stock object, which needs no creation record: stock object 5 is recorded
    // as 0x80000005.
    SelectObject(0x80000000u | static_cast<DWORD>(stock));
}

void CEmfRecorder::DeleteObject(DWORD index) {
    Begin(EMR_DELETEOBJECT, 4);
    Put32(index);
    // Index 0 and stock indices fail the range test and are not put up for reuse. The search keeps
    // an index deleted twice from entering the list twice, which would give two objects the same
    // handle.
    if (index > 0 && index < m_nextHandle &&
        std::find(m_freeHandles.begin(), m_freeHandles.end(), index) == m_freeHandles.end())
        m_freeHandles.push_back(index);
}

// Takes a header, its colour table and the pixels in one block. If they do not fit together, the
// caller still gets a handle it can select, that of a solid black brush.
DWORD CEmfRecorder::CreateDIBPatternBrush(const void* packedDib, size_t dibBytes) {
    if (!packedDib || dibBytes < sizeof(BITMAPINFOHEADER)) return CreateBrush(BS_SOLID, 0);
    BITMAPINFOHEADER bih;
    std::memcpy(&bih, packedDib, sizeof(bih));
    size_t colors = bih.biClrUsed;
    // A zero count means a full table at 8 bits or fewer: 256 entries at 8 bits, so a 40-byte
    // header grows to 40 + 1024 = 1064 bytes.
    if (colors == 0 && bih.biBitCount <= 8) colors = size_t(1) << bih.biBitCount;
    const size_t headerBytes = bih.biSize + colors * 4 + (bih.biCompression == 3 ? 12 : 0);
    if (bih.biSize < 40 || headerBytes > dibBytes) return CreateBrush(BS_SOLID, 0);
    const DWORD ih = NewHandle();
    const size_t bmiPadded = (headerBytes + 3) & ~size_t(3);
    const size_t bits = dibBytes - headerBytes;
    Begin(EMR_CREATEDIBPATTERNBRUSHPT, 24 + bmiPadded + bits);
    Put32(ih);
    Put32(0); // DIB_RGB_COLORS
    // Offsets count from the start of the record: 8 bytes of type and size plus 24 of fixed fields
    // put the header at 32.
    Put32(32);
    Put32(static_cast<uint32_t>(headerBytes));
    Put32(static_cast<uint32_t>(32 + bmiPadded));
    Put32(static_cast<uint32_t>(bits));
    PutBytes(packedDib, headerBytes);
    Pad();
    PutBytes(static_cast<const uint8_t*>(packedDib) + headerBytes, bits);
    Pad();
    return ih;
}

void CEmfRecorder::SelectClipRects(const RECT* rects, size_t count, int mode) {
    if (!rects) count = 0;
    // No rectangles means a record with a region size of 0, which under RGN_COPY removes the clip.
    if (count == 0) {
        Begin(EMR_EXTSELECTCLIPRGN, 8);
        Put32(0);
        Put32(static_cast<uint32_t>(mode));
        return;
    }
    // The region is a 32-byte header and 16 bytes a rectangle. Two rectangles give 64, and a
    // record of 8 + 8 + 64 = 80 bytes.
    const size_t data = 32 + count * 16;
    Begin(EMR_EXTSELECTCLIPRGN, 8 + data);
    Put32(static_cast<uint32_t>(data));
    Put32(static_cast<uint32_t>(mode));
    RECT bound = rects[0];
    for (size_t i = 1; i < count; ++i) {
        bound.left = std::min(bound.left, rects[i].left);
        bound.top = std::min(bound.top, rects[i].top);
        bound.right = std::max(bound.right, rects[i].right);
        bound.bottom = std::max(bound.bottom, rects[i].bottom);
    }
    Put32(32);
    Put32(1); // RDH_RECTANGLES
    Put32(static_cast<uint32_t>(count));
    Put32(static_cast<uint32_t>(count * 16));
    PutBytes(&bound, 16);
    for (size_t i = 0; i < count; ++i)
        PutBytes(&rects[i], 16);
}

void CEmfRecorder::MoveTo(int x, int y) {
    Begin(EMR_MOVETOEX, 8);
    Put32(static_cast<uint32_t>(x));
    Put32(static_cast<uint32_t>(y));
    // A move widens the bounds even if no line follows.
    BoundLogical(x, y);
}

void CEmfRecorder::LineTo(int x, int y) {
    Begin(EMR_LINETO, 8);
    Put32(static_cast<uint32_t>(x));
    Put32(static_cast<uint32_t>(y));
    BoundLogical(x, y);
}

void CEmfRecorder::Polyline(const POINT* pts, int count) {
    PutPoints(EMR_POLYLINE, pts, count);
}
void CEmfRecorder::Polygon(const POINT* pts, int count) {
    PutPoints(EMR_POLYGON, pts, count);
}
void CEmfRecorder::PolyBezier(const POINT* pts, int count) {
    PutPoints(EMR_POLYBEZIER, pts, count);
}
void CEmfRecorder::PolyBezierTo(const POINT* pts, int count) {
    PutPoints(EMR_POLYBEZIERTO, pts, count);
}

// pts holds the polygons' points one after another. A negative count is taken as 0 both in the
// total and in the list written, so the two agree. Polygons of 3 and 4 points give a payload of 24
// + 8 + 56 = 88.
void CEmfRecorder::PolyPolygon(const POINT* pts, const INT* counts, int polyCount) {
    if (!pts || !counts || polyCount <= 0) return;
    size_t total = 0;
    for (int i = 0; i < polyCount; ++i)
        total += static_cast<size_t>(std::max(counts[i], 0));
    Begin(EMR_POLYPOLYGON, 16 + 8 + size_t(polyCount) * 4 + total * 8);
    // Right and bottom below left and top mark an empty box.
    const LONG box[4] = {0, 0, -1, -1};
    PutBytes(box, sizeof(box));
    Put32(static_cast<uint32_t>(polyCount));
    Put32(static_cast<uint32_t>(total));
    for (int i = 0; i < polyCount; ++i)
        Put32(static_cast<uint32_t>(std::max(counts[i], 0)));
    for (size_t i = 0; i < total; ++i) {
        Put32(static_cast<uint32_t>(pts[i].x));
        Put32(static_cast<uint32_t>(pts[i].y));
        BoundLogical(pts[i].x, pts[i].y);
    }
}

void CEmfRecorder::Rectangle(int l, int t, int r, int b) {
    PutBox(EMR_RECTANGLE, l, t, r, b);
}
void CEmfRecorder::Ellipse(int l, int t, int r, int b) {
    PutBox(EMR_ELLIPSE, l, t, r, b);
}

void CEmfRecorder::RoundRect(int l, int t, int r, int b, int w, int h) {
    Begin(EMR_ROUNDRECT, 24);
    const LONG v[6] = {l, t, r, b, w, h};
    PutBytes(v, sizeof(v));
    BoundLogical(l, t);
    BoundLogical(r, b);
}

// The bounds take in the whole ellipse's box, not just the part drawn. The two end points are left
// out, since they give directions from the centre and may lie far outside.
#define EMF_ARC_RECORD(Name, Type)                                                                 \
    void CEmfRecorder::Name(int l, int t, int r, int b, int x1, int y1, int x2, int y2) {          \
        Begin(Type, 32);                                                                           \
        const LONG v[8] = {l, t, r, b, x1, y1, x2, y2};                                            \
        PutBytes(v, sizeof(v));                                                                    \
        BoundLogical(l, t);                                                                        \
        BoundLogical(r, b);                                                                        \
    }
EMF_ARC_RECORD(Arc, EMR_ARC)
EMF_ARC_RECORD(Chord, EMR_CHORD)
EMF_ARC_RECORD(Pie, EMR_PIE)
#undef EMF_ARC_RECORD

void CEmfRecorder::BeginPath() {
    Begin(EMR_BEGINPATH, 0);
}
void CEmfRecorder::EndPath() {
    Begin(EMR_ENDPATH, 0);
}
void CEmfRecorder::CloseFigure() {
    Begin(EMR_CLOSEFIGURE, 0);
}

#define EMF_BOUNDS_RECORD(Name, Type)                                                              \
    void CEmfRecorder::Name() {                                                                    \
        Begin(Type, 16);                                                                           \
        const LONG box[4] = {0, 0, -1, -1};                                                        \
        PutBytes(box, sizeof(box));                                                                \
    }
EMF_BOUNDS_RECORD(FillPath, EMR_FILLPATH)
EMF_BOUNDS_RECORD(StrokePath, EMR_STROKEPATH)
EMF_BOUNDS_RECORD(StrokeAndFillPath, EMR_STROKEANDFILLPATH)
#undef EMF_BOUNDS_RECORD

void CEmfRecorder::TextOut(int x, int y, std::string_view utf8) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const size_t n = static_cast<size_t>(text.size());
    // Rounded up because the advances after the string must start on a multiple of 4. Three
    // characters take 6 bytes, padded to 8, so the advances start at 76 + 8 = 84 and the record is
    // 96 bytes long.
    const size_t stringBytes = (n * 2 + 3) & ~size_t(3);
    const size_t fixed = 76 - 8;
    Begin(EMR_EXTTEXTOUTW, fixed + stringBytes + n * 4);
    const LONG box[4] = {0, 0, -1, -1};
    PutBytes(box, sizeof(box));
    Put32(1); // GM_COMPATIBLE
    const float scale = 0;
    PutBytes(&scale, 4);
    PutBytes(&scale, 4);
    Put32(static_cast<uint32_t>(x));
    Put32(static_cast<uint32_t>(y));
    Put32(static_cast<uint32_t>(n));
    Put32(76); // string offset from the record's start
    Put32(0);  // options
    PutBytes(box, sizeof(box));
    Put32(static_cast<uint32_t>(76 + stringBytes));
    for (size_t i = 0; i < n; ++i) {
        const uint16_t c = text.at(static_cast<qsizetype>(i)).unicode();
        PutBytes(&c, 2);
    }
    Pad();
    // Zero advances tell the player to use the font's own.
    for (size_t i = 0; i < n; ++i)
        Put32(0);
    // The reference point alone joins the bounds; the extent of the glyphs is not measured here.
    BoundLogical(x, y);
}

// Takes the same packed block as CreateDIBPatternBrush, but one that does not fit together leaves
// no record, as there is no handle to return.
void CEmfRecorder::StretchDIBits(int x, int y, int w, int h, int xSrc, int ySrc, int wSrc, int hSrc,
                                 const void* packedDib, size_t dibBytes, DWORD rop) {
    if (!packedDib || dibBytes < sizeof(BITMAPINFOHEADER)) return;
    BITMAPINFOHEADER bih;
    std::memcpy(&bih, packedDib, sizeof(bih));
    size_t colors = bih.biClrUsed;
    if (colors == 0 && bih.biBitCount <= 8) colors = size_t(1) << bih.biBitCount;
    size_t headerBytes = bih.biSize + colors * 4;
    // Masks follow a 40-byte header; longer headers carry them inside, where biSize already counts
    // them.
    if (bih.biCompression == 3 /* BI_BITFIELDS */ && bih.biSize == 40) headerBytes += 12;
    if (bih.biSize < 40 || headerBytes > dibBytes) return;
    const size_t bitsBytes = dibBytes - headerBytes;
    const size_t bmiPadded = (headerBytes + 3) & ~size_t(3);
    Begin(EMR_STRETCHDIBITS, 72 + bmiPadded + bitsBytes);
    const LONG box[4] = {x, y, x + w, y + h};
    PutBytes(box, sizeof(box));
    // The order is the format's: the target's size is not with its position but comes last, after
    // the raster operation.
    const LONG v[6] = {x, y, xSrc, ySrc, wSrc, hSrc};
    PutBytes(v, sizeof(v));
    Put32(80);
    Put32(static_cast<uint32_t>(headerBytes));
    Put32(static_cast<uint32_t>(80 + bmiPadded));
    Put32(static_cast<uint32_t>(bitsBytes));
    Put32(0); // DIB_RGB_COLORS
    Put32(rop);
    Put32(static_cast<uint32_t>(w));
    Put32(static_cast<uint32_t>(h));
    PutBytes(packedDib, headerBytes);
    Pad();
    PutBytes(static_cast<const uint8_t*>(packedDib) + headerBytes, bitsBytes);
    Pad();
    BoundLogical(x, y);
    BoundLogical(x + w, y + h);
}

// Works once: a second call gives no bytes, so after Save a Close returns null, and after Close a
// Save returns false.
std::vector<uint8_t> CEmfRecorder::Finish() {
    if (m_finished) return {};
    m_finished = true;
    // The end record has no palette: 0 entries, their offset 16, and the record's own size of 20
    // repeated as its last field.
    Begin(EMR_EOF, 12);
    Put32(0);
    Put32(16);
    Put32(20);

    constexpr size_t headerFixed = 108;
    // Padded so that the first record after the header starts on a multiple of 4: 11 units are 22
    // bytes, padded to 24, for a header of 132.
    const size_t descBytes = (m_description.size() * 2 + 3) & ~size_t(3);
    const size_t headerSize = headerFixed + descBytes;
    ENHMETAHEADER h{};
    h.iType = EMR_HEADER;
    h.nSize = static_cast<DWORD>(headerSize);
    if (m_haveBounds) {
        // Rounded outwards, so that a fraction of a pixel at an edge stays inside.
        h.rclBounds =
            RECTL{static_cast<LONG>(std::floor(m_minX)), static_cast<LONG>(std::floor(m_minY)),
                  static_cast<LONG>(std::ceil(m_maxX)), static_cast<LONG>(std::ceil(m_maxY))};
    } else {
        h.rclBounds = RECTL{0, 0, -1, -1};
    }
    if (m_fixedFrame) {
        h.rclFrame = m_frame;
    } else {
        // The frame is in hundredths of a millimetre, 2540 to the inch: at 96 dpi, 96 pixels
        // become 2540.
        const double toFrame = 2540.0 / m_dpi;
        h.rclFrame = RECTL{static_cast<LONG>(std::lround(h.rclBounds.left * toFrame)),
                           static_cast<LONG>(std::lround(h.rclBounds.top * toFrame)),
                           static_cast<LONG>(std::lround(h.rclBounds.right * toFrame)),
                           static_cast<LONG>(std::lround(h.rclBounds.bottom * toFrame))};
    }
    h.dSignature = ENHMETA_SIGNATURE;
    h.nVersion = 0x10000;
    h.nBytes = static_cast<DWORD>(headerSize + m_out.size());
    // The header is not opened through Begin, so it is added to the count here.
    h.nRecords = m_records + 1;
    h.nHandles = m_nextHandle;
    h.nDescription = static_cast<DWORD>(m_description.size());
    h.offDescription = m_description.empty() ? 0 : static_cast<DWORD>(headerFixed);
    h.nPalEntries = 0;
    // A reference device of 254 mm square at the recorder's resolution.
    h.szlMillimeters = SIZEL{254, 254};
    // 254 mm are 10 inches, which at 96 dpi makes 960 pixels a side.
    h.szlDevice = SIZEL{m_dpi * 10, m_dpi * 10};

    std::vector<uint8_t> file(headerSize, 0);
    std::memcpy(file.data(), &h, sizeof(h));
    const uint32_t micrometres[2] = {254000, 254000};
    // The same device size in micrometres fills the last 8 of the 108 fixed bytes.
    std::memcpy(file.data() + 100, micrometres, 8);
    if (!m_description.empty())
        std::memcpy(file.data() + headerFixed, m_description.data(), m_description.size() * 2);
    file.insert(file.end(), m_out.begin(), m_out.end());
    m_out.clear();
    return file;
}

// The recording is over even if writing fails, since Finish has then already given up its bytes.
bool CEmfRecorder::Save(const std::string& path) {
    const std::vector<uint8_t> bytes = Finish();
    return !bytes.empty() && WriteFileAtomically(path, bytes);
}

// The finished bytes go through the same parser as a file from disk, so a picture just recorded
// and one loaded are held alike.
HENHMETAFILE CEmfRecorder::Close() {
    return Register(EnhMetaFile::FromBytes(Finish()));
}
