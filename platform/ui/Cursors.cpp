/*
 * Keeps icons and cursors as one kind of record, decodes them from ICO and CUR bytes, draws them
 * and shows them as the mouse cursor. A handle is the record's address, and Record() looks it up
 * in Live() before it is followed. CreateIconFromFileBytes picks an entry and has DecodeEntry make
 * the picture; LoadIcon and LoadCursor put a cache of shared records in front, which DestroyIcon
 * leaves in place. SetCursor sets the shape on a widget, while ShowCursor and CWaitCursor count
 * their calls and work on Qt's application-wide override cursor.
 */
#include "platform/ui/Cursors.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/DibCodec.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowInternal.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

// Icons and cursors share one record: the picture with its transparency,
// the hot spot, and for system shapes the toolkit's shape.
struct HICON__ {
    QImage image; // ARGB32
    POINT hot{0, 0};
    bool icon = true;
    // QtCursorOf prefers a shape of 0 or more to the image; none has to be -1, since 0 is Qt's
    // arrow.
    int shape = -1; // a Qt::CursorShape for system cursors
    bool shared = false;
};
// Records are created as this type, which keeps the downcast in AsCursor valid even for an icon.
struct HCURSOR__ : HICON__ {};

namespace {

// Every live record, owned here; what the program never destroys goes at exit.
std::unordered_map<const HICON__*, std::unique_ptr<HCURSOR__>>& Live() {
    static std::unordered_map<const HICON__*, std::unique_ptr<HCURSOR__>> live;
    return live;
}

// Compares the pointer without following it, so any value may be asked; an unknown one comes back
// as null.
HICON__* Record(HICON h) {
    return h && Live().count(h) ? h : nullptr;
}

HICON__* NewRecord() {
    auto r = std::make_unique<HCURSOR__>();
    HICON__* raw = r.get();
    Live().emplace(raw, std::move(r));
    return raw;
}

HCURSOR AsCursor(HICON__* r) {
    return static_cast<HCURSOR>(static_cast<HCURSOR__*>(r));
}

uint16_t U16(const BYTE* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// The top byte is widened before its shift, since as an int it would run into the sign bit from
// 0x80 on.
uint32_t U32(const BYTE* p) {
    return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// One image of an icon directory: a PNG, or a DIB of double height whose
// lower half is the AND mask (1 = transparent).
bool DecodeEntry(const BYTE* data, size_t size, QImage* out) {
    // A DIB starts with its header size; read that way, these four bytes would be over a billion,
    // so the two kinds don't get mixed up.
    static const BYTE png[] = {0x89, 'P', 'N', 'G'};
    if (size >= 4 && std::memcmp(data, png, 4) == 0) {
        QImage img;
        if (!img.loadFromData(data, static_cast<int>(size), "PNG")) return false;
        *out = img.convertToFormat(QImage::Format_ARGB32);
        return true;
    }
    if (size < sizeof(BITMAPINFOHEADER)) return false;
    BITMAPINFOHEADER header;
    std::memcpy(&header, data, sizeof header);
    // Keeps biSize within the data, so that size - header.biSize below can't wrap.
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > size) return false;
    // Colour and mask rows are counted together: a 32x32 icon says 64, and an odd height is
    // refused. The limits allow 1024x1024 and bound the memory taken.
    if (header.biHeight <= 0 || header.biHeight % 2 != 0 || header.biWidth <= 0 ||
        header.biWidth > 1024 || header.biHeight > 2048)
        return false;
    // The colour part describes only the upper half.
    std::vector<BYTE> copy(data, data + size);
    // The header is changed in a copy, as the caller's bytes are const. A stored biSizeImage may
    // count both halves, so it is cleared with the halving.
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(copy.data());
    h->biHeight = header.biHeight / 2;
    h->biSizeImage = 0;
    DibFormat f;
    const size_t afterHeader = size - header.biSize;
    if (!f.FromHeader(reinterpret_cast<const BITMAPINFO*>(copy.data()), DIB_RGB_COLORS,
                      afterHeader))
        return false;
    const size_t colorBytes = static_cast<size_t>(f.colorCount) * sizeof(RGBQUAD) +
                              ((header.biCompression == BI_BITFIELDS) ? 12 : 0);
    // Header, then palette or masks, then pixels: 40 + 16 * 4 = 104 for a 16-colour picture.
    const size_t bitsAt = header.biSize + colorBytes;
    const int w = f.width;
    const int hgt = f.height;
    // Mask rows are padded to whole DWORDs: 48 pixels take (79 / 32) * 4 = 8 bytes.
    const size_t maskStride = static_cast<size_t>((w + 31) / 32) * 4;
    const size_t colorBytesTotal = f.ImageBytes();
    // bitsAt is tested first, as size - bitsAt would wrap if it were larger.
    if (bitsAt > size || size - bitsAt < colorBytesTotal) return false;
    // A missing mask is no error: the picture is then opaque unless it carries alpha.
    const bool hasMask = size - bitsAt - colorBytesTotal >= maskStride * static_cast<size_t>(hgt);
    // A 32-bit picture with any alpha at all carries its transparency there;
    // otherwise the AND mask tells (1 = clear).
    const bool alphaRows = f.bpp == 32 && header.biCompression == BI_RGB;
    bool anyAlpha = false;
    for (int y = 0; alphaRows && y < hgt && !anyAlpha; ++y) {
        const BYTE* raw = copy.data() + bitsAt + f.RowOffset(y);
        for (int x = 0; x < w && !anyAlpha; ++x)
            anyAlpha = raw[x * 4 + 3] != 0;
    }
    QImage img(w, hgt, QImage::Format_ARGB32);
    std::vector<QRgb> row(static_cast<size_t>(w));
    for (int y = 0; y < hgt; ++y) {
        DecodeDibRow(f, copy.data() + bitsAt + f.RowOffset(y), 0, w, row.data());
        const BYTE* raw = copy.data() + bitsAt + f.RowOffset(y);
        // The mask lies bottom row first: with 32 rows, y = 0 reads mask row 31.
        const BYTE* mask = hasMask ? data + bitsAt + colorBytesTotal +
                                         static_cast<size_t>(hgt - 1 - y) * maskStride
                                   : nullptr;
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = row[static_cast<size_t>(x)] & 0x00FFFFFFu;
            if (anyAlpha) {
                line[x] = c | (static_cast<QRgb>(raw[x * 4 + 3]) << 24);
            } else {
                // The leftmost pixel is the highest bit: x = 10 is byte 1, shifted right by 5.
                const bool clear = mask && ((mask[x / 8] >> (7 - x % 8)) & 1);
                line[x] = clear ? qRgba(0, 0, 0, 0) : (c | 0xFF000000u);
            }
        }
    }
    *out = img;
    return true;
}

Qt::CursorShape SystemShape(UINT id, bool* known) {
    static const std::map<UINT, Qt::CursorShape> shapes = {
        {IDC_ARROW, Qt::ArrowCursor},        {IDC_IBEAM, Qt::IBeamCursor},
        {IDC_WAIT, Qt::WaitCursor},          {IDC_CROSS, Qt::CrossCursor},
        {IDC_UPARROW, Qt::UpArrowCursor},    {IDC_SIZENWSE, Qt::SizeFDiagCursor},
        {IDC_SIZENESW, Qt::SizeBDiagCursor}, {IDC_SIZEWE, Qt::SizeHorCursor},
        {IDC_SIZENS, Qt::SizeVerCursor},     {IDC_SIZEALL, Qt::SizeAllCursor},
        {IDC_NO, Qt::ForbiddenCursor},       {IDC_HAND, Qt::PointingHandCursor},
        {IDC_APPSTARTING, Qt::BusyCursor},   {IDC_HELP, Qt::WhatsThisCursor},
    };
    auto it = shapes.find(id);
    *known = it != shapes.end();
    // The arrow is a filler for an unknown id; LoadShared goes by known and fails.
    return *known ? it->second : Qt::ArrowCursor;
}

// The system icons are the style's message-box pictures, so that a dialog's
// information icon looks like the one the message boxes show.
QImage SystemIconImage(UINT id) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The style needs a QApplication; without one the picture stays transparent. LoadShared keeps
    // what it gets, so system icons are to be loaded after the application is made.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return image;
    QStyle::StandardPixmap kind = QStyle::SP_DesktopIcon;
    switch (id) {
    case IDI_HAND:
        kind = QStyle::SP_MessageBoxCritical;
        break;
    case IDI_QUESTION:
        kind = QStyle::SP_MessageBoxQuestion;
        break;
    case IDI_EXCLAMATION:
        kind = QStyle::SP_MessageBoxWarning;
        break;
    case IDI_ASTERISK:
        kind = QStyle::SP_MessageBoxInformation;
        break;
    default:
        break;
    }
    const QImage picture =
        QApplication::style()->standardIcon(kind).pixmap(32, 32).toImage().convertToFormat(
            QImage::Format_ARGB32);
    if (!picture.isNull()) {
        QPainter p(&image);
        p.drawImage(QRect(0, 0, 32, 32), picture);
    }
    return image;
}

// Shared handles: one per system id and per resource id, for the program's life.
std::map<std::pair<int, UINT>, HICON__*>& SharedHandles() {
    static std::map<std::pair<int, UINT>, HICON__*> handles;
    return handles;
}

HICON__* LoadShared(HINSTANCE instance, UINT id, bool icon) {
    // The first number keeps four kinds apart: 0 system cursor, 1 system icon, 2 cursor resource,
    // 3 icon resource. Without it an icon and a cursor of the same id would answer for each other.
    // Which instance it is makes no difference, just whether it is null.
    const std::pair<int, UINT> key{(instance ? 2 : 0) + (icon ? 1 : 0), id};
    auto& shared = SharedHandles();
    if (auto it = shared.find(key); it != shared.end()) return it->second;
    HICON__* r = nullptr;
    if (!instance) {
        bool known = false;
        if (icon) {
            known = id >= IDI_APPLICATION && id <= IDI_ASTERISK;
            if (!known) return nullptr;
            r = NewRecord();
            r->image = SystemIconImage(id);
        } else {
            const Qt::CursorShape shape = SystemShape(id, &known);
            if (!known) return nullptr;
            r = NewRecord();
            r->shape = shape;
            r->icon = false;
        }
    } else {
        const ImageResource* res =
            FindImageResource(id, icon ? ImageResourceKind::Icon : ImageResourceKind::Cursor);
        if (!res) return nullptr;
        HICON h = CreateIconFromFileBytes(res->data.data(), res->data.size(), icon, 0, 0);
        // A failed decode ends before the cache is touched, so a later call tries again.
        r = Record(h);
        if (!r) return nullptr;
    }
    // The cache holds a bare pointer, so DestroyIcon must not free the record from here on.
    r->shared = true;
    shared.emplace(key, r);
    return r;
}

// Null gives the blank cursor, which is how SetCursor(nullptr) hides it. A record with neither
// shape nor picture shows the arrow.
QCursor QtCursorOf(const HICON__* r) {
    if (!r) return QCursor(Qt::BlankCursor);
    if (r->shape >= 0) return QCursor(static_cast<Qt::CursorShape>(r->shape));
    if (r->image.isNull()) return QCursor(Qt::ArrowCursor);
    return QCursor(QPixmap::fromImage(r->image), r->hot.x, r->hot.y);
}

HCURSOR g_current = nullptr;
// The cursor is visible while this is 0 or more.
int g_showCount = 0;
int g_waitCount = 0;
bool g_clipped = false;
RECT g_clip{0, 0, 0, 0};

bool HaveGui() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

namespace winlayer {
// The pointer leads into the record and holds until DestroyIcon. System cursors have a shape and
// no picture, so they answer null.
const QImage* IconImageOf(HICON icon) {
    const HICON__* r = Record(icon);
    return r && !r->image.isNull() ? &r->image : nullptr;
}
} // namespace winlayer

// The data is a 6-byte header (zero, type 1 for icons or 2 for cursors, count) and 16 bytes per
// entry, then the pictures. The icon argument chooses the default size alone; the type in the data
// decides what the record is. The result is not shared, so the caller destroys it.
HICON CreateIconFromFileBytes(const BYTE* data, size_t size, BOOL icon, int cx, int cy) {
    if (!data || size < 6) return nullptr;
    const uint16_t type = U16(data + 2);
    const uint16_t count = U16(data + 4);
    if (U16(data) != 0 || (type != 1 && type != 2) || count == 0) return nullptr;
    if (size < 6 + static_cast<size_t>(count) * 16) return nullptr;
    const int wantX = cx > 0 ? cx : GetSystemMetrics(icon ? SM_CXICON : SM_CXCURSOR);
    const int wantY = cy > 0 ? cy : GetSystemMetrics(icon ? SM_CYICON : SM_CYCURSOR);
    // The entry nearest the wanted size; among equals the one with more colours.
    int best = -1;
    long bestScore = 0;
    for (int i = 0; i < count; ++i) {
        const BYTE* e = data + 6 + i * 16;
        // A size byte of 0 means 256.
        const int w = e[0] ? e[0] : 256;
        const int h = e[1] ? e[1] : 256;
        // In a cursor entry these bytes are the hot spot's y, so depth doesn't count.
        const int bits = type == 1 ? U16(e + 6) : 0;
        // A pixel off weighs 1000 and depth breaks ties; the lowest score wins. Wanting 32x32,
        // that size scores -32 at 32 bits and -8 at 8 bits, while 48x48 at 32 bits scores 32 *
        // 1000 - 32 = 31968. Equal scores keep the earlier entry.
        const long score = (std::abs(w - wantX) + std::abs(h - wantY)) * 1000L - bits;
        if (best < 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    const BYTE* e = data + 6 + best * 16;
    const uint32_t bytes = U32(e + 8);
    const uint32_t offset = U32(e + 12);
    // Compared by subtraction, since offset + bytes could wrap in 32 bits.
    if (offset > size || bytes > size - offset) return nullptr;
    QImage image;
    if (!DecodeEntry(data + offset, bytes, &image)) return nullptr;
    HICON__* r = NewRecord();
    r->image = image;
    r->icon = type == 1;
    if (type == 2) {
        // A cursor entry keeps its hot spot where an icon keeps planes and bit count.
        r->hot = POINT{std::min<int>(U16(e + 4), image.width() - 1),
                       std::min<int>(U16(e + 6), image.height() - 1)};
    } else {
        // An icon entry stores no hot spot; the middle serves, 16,16 for 32x32.
        r->hot = POINT{image.width() / 2, image.height() / 2};
    }
    return r;
}

HCURSOR LoadCursor(HINSTANCE instance, UINT id) {
    return AsCursor(LoadShared(instance, id, false));
}

HICON LoadIcon(HINSTANCE instance, UINT id) {
    return LoadShared(instance, id, true);
}

// The copy is not marked shared, so it has to be destroyed even when its source is a shared
// handle.
HICON CopyIcon(HICON icon) {
    const HICON__* from = Record(icon);
    if (!from) return nullptr;
    HICON__* r = NewRecord();
    r->image = from->image;
    r->hot = from->hot;
    r->icon = from->icon;
    r->shape = from->shape;
    return r;
}

BOOL DestroyIcon(HICON icon) {
    HICON__* r = Record(icon);
    if (!r) return FALSE;
    if (r->shared) return TRUE; // shared handles stay for the program's life
    // Cleared before the erase so that GetCursor doesn't answer a freed record.
    if (g_current == AsCursor(r)) g_current = nullptr;
    Live().erase(r);
    return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) {
    return DestroyIcon(cursor);
}

BOOL GetCursorHotSpot(HCURSOR cursor, POINT* hotSpot) {
    const HICON__* r = Record(cursor);
    if (!r || !hotSpot) return FALSE;
    *hotSpot = r->hot;
    return TRUE;
}

// Makes two new bitmaps, which the caller has to delete.
BOOL GetIconInfo(HICON icon, ICONINFO* info) {
    const HICON__* r = Record(icon);
    if (!r || !info) return FALSE;
    info->fIcon = r->icon;
    info->xHotspot = static_cast<DWORD>(r->hot.x);
    info->yHotspot = static_cast<DWORD>(r->hot.y);
    // A system cursor has no picture, so a 32x32 image lends its size. Its pixels are
    // uninitialised, which is why the loop takes 0 for them; the mask then marks all of it clear.
    const QImage img = r->image.isNull() ? QImage(32, 32, QImage::Format_ARGB32) : r->image;
    const int w = img.width();
    const int h = img.height();
    std::vector<uint32_t> colour(static_cast<size_t>(w) * h);
    // Bitmap rows end on a word, those of a DIB on a DWORD: 16 pixels take 2 bytes here and 4
    // there.
    const size_t maskStride = static_cast<size_t>((w + 15) / 16) * 2; // word-aligned rows
    std::vector<BYTE> mask(maskStride * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = r->image.isNull() ? 0 : img.pixel(x, y);
            colour[static_cast<size_t>(y) * w + x] = p & 0x00FFFFFFu;
            // Just alpha 0 counts as clear: such a pixel at x = 10 sets 0x20 in byte 1.
            if (qAlpha(p) == 0) mask[y * maskStride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
        }
    }
    info->hbmColor = CreateBitmap(w, h, 1, 32, colour.data());
    info->hbmMask = CreateBitmap(w, h, 1, 1, mask.data());
    return TRUE;
}

// Step, brush and flags are ignored, and a size of 0 means the picture's own. A record without a
// picture draws nothing and still succeeds.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH, UINT) {
    const HICON__* r = Record(icon);
    CDC* cdc = CDC::FromHandle(dc);
    if (!r || !cdc) return FALSE;
    if (r->image.isNull()) return TRUE;
    const int w = cx > 0 ? cx : r->image.width();
    const int h = cy > 0 ? cy : r->image.height();
    const QImage scaled =
        (w == r->image.width() && h == r->image.height())
            ? r->image
            : r->image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Only the opaque pixels land: the picture's transparency shows what is below.
    POINT origin{x, y};
    // The corner alone goes through the mapping mode; w and h are device pixels.
    LPtoDP(dc, &origin, 1);
    for (int row = 0; row < h; ++row) {
        int start = -1;
        // Each row is drawn in runs of opaque pixels. The extra step at col == w counts as clear
        // and closes a run that reaches the right edge: with w = 6 and pixels 3 to 5 opaque, it
        // draws 3 pixels from 3.
        for (int col = 0; col <= w; ++col) {
            // No blending: alpha 128 and up is drawn solid, less is skipped.
            const bool opaque = col < w && qAlpha(scaled.pixel(col, row)) >= 128;
            if (opaque && start < 0) start = col;
            if (!opaque && start >= 0) {
                cdc->DrawDeviceImage(
                    QRect(origin.x + start, origin.y + row, col - start, 1),
                    scaled.copy(start, row, col - start, 1).convertToFormat(QImage::Format_RGB32));
                start = -1;
            }
        }
    }
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, 0);
}

HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR previous = g_current;
    // An unknown handle is treated as null, and so hides the cursor.
    g_current = Record(cursor) ? cursor : nullptr;
    if (!HaveGui()) return previous;
    // The shape shows on the window under the mouse (or the one holding the capture).
    HWND target = ::GetCapture();
    if (!target) {
        POINT pt;
        GetCursorPos(&pt);
        target = WindowFromPoint(pt);
    }
    if (IsWindow(target) && target->widget)
        target->widget->setCursor(QtCursorOf(Record(g_current)));
    return previous;
}

HCURSOR GetCursor() {
    return g_current;
}

int ShowCursor(BOOL show) {
    const int before = g_showCount;
    g_showCount += show ? 1 : -1;
    if (HaveGui()) {
        // The override cursor changes just when the count crosses zero: 0 to -1 pushes the blank
        // one, -1 to -2 does nothing, -1 to 0 pops it. CWaitCursor uses the same stack and a pop
        // takes whatever is on top, so the two have to be nested.
        if (before >= 0 && g_showCount < 0)
            QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
        if (before < 0 && g_showCount >= 0) QGuiApplication::restoreOverrideCursor();
    }
    return g_showCount;
}

BOOL ClipCursor(const RECT* rect) {
    // The desktop offers no confinement to a program: the rectangle is kept
    // for GetClipCursor and for code that checks where the mouse may go.
    g_clipped = rect != nullptr;
    if (rect) g_clip = *rect;
    return TRUE;
}

BOOL GetClipCursor(RECT* rect) {
    if (!rect) return FALSE;
    if (g_clipped) {
        *rect = g_clip;
    } else {
        *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    return TRUE;
}

CWaitCursor::CWaitCursor() {
    // The outermost object alone pushes. The count stands first in the test, so it moves without a
    // GUI too and stays in step with the destructor.
    if (g_waitCount++ == 0 && HaveGui())
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

CWaitCursor::~CWaitCursor() {
    if (--g_waitCount == 0 && HaveGui()) QGuiApplication::restoreOverrideCursor();
}

void CWaitCursor::Restore() {
    // Replaces the top entry instead of pushing another, so that the destructor's single pop still
    // balances.
    if (g_waitCount > 0 && HaveGui())
        QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
}

// Goes by the count, so it holds without a GUI too.
bool IsWaitCursorShown() {
    return g_waitCount > 0;
}
