/*
 * Gives the program a Windows-style clipboard on top of Qt's. What it puts between OpenClipboard
 * and CloseClipboard gathers in g_pending as MIME data and reaches the desktop in one piece at the
 * close; reads look at g_pending first and at the desktop's clipboard otherwise. Blocks that
 * GetClipboardData answers are noted in g_handedOut and freed by CloseClipboard, so a caller
 * copies what it wants to keep. The viewer functions hold the head of a chain of windows and tell
 * it of changes, and the last functions build and read the DROPFILES blocks behind CF_HDROP.
 */
#include "platform/ui/Clipboard.h"

#include "platform/core/TextCodec.h"
#include "platform/ui/WinApi.h"

#include <QtCore/QBuffer>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <cstring>
#include <map>
#include <memory>

namespace {

std::map<UINT, std::string>& FormatNames() {
    static std::map<UINT, std::string> names;
    return names;
}

bool g_open = false;
// Null means nothing was put or emptied, and CloseClipboard then leaves the desktop's content
// alone; an object without data replaces that content with nothing.
std::unique_ptr<QMimeData> g_pending; // what the program put since it emptied the clipboard
std::vector<HGLOBAL> g_handedOut;     // blocks GetClipboardData answered, freed at close

QString MimeOf(const std::string& name) {
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"")
        .arg(QString::fromStdString(name));
}

QByteArray BytesOf(HANDLE data) {
    auto h = static_cast<HGLOBAL>(data);
    const size_t n = GlobalSize(h);
    const void* p = GlobalLock(h);
    QByteArray bytes(static_cast<const char*>(p), p ? static_cast<qsizetype>(n) : 0);
    GlobalUnlock(h);
    return bytes;
}

// Enters the new block in g_handedOut, which makes CloseClipboard its owner: no caller may free
// it.
HGLOBAL BlockOf(const QByteArray& bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<size_t>(bytes.size()));
    if (!h) return nullptr;
    if (void* p = GlobalLock(h)) {
        std::memcpy(p, bytes.constData(), static_cast<size_t>(bytes.size()));
        GlobalUnlock(h);
    }
    g_handedOut.push_back(h);
    return h;
}

// A block can be longer than its text, so the text stops at the first zero; without one the whole
// block counts.
std::string UntilNul(const QByteArray& bytes) {
    const qsizetype end = bytes.indexOf('\0');
    return std::string(bytes.constData(), static_cast<size_t>(end < 0 ? bytes.size() : end));
}

// A packed DIB as a picture: the file header is all that a BMP reader misses.
QImage ImageFromPackedDib(const QByteArray& dib) {
    if (dib.size() < 40) return QImage();
    BITMAPINFOHEADER bih;
    std::memcpy(&bih, dib.constData(), sizeof bih);
    if (bih.biSize < 40 || bih.biSize > static_cast<DWORD>(dib.size()) || bih.biClrUsed > 256)
        return QImage();
    const DWORD colors =
        bih.biClrUsed ? bih.biClrUsed : (bih.biBitCount <= 8 ? (1u << bih.biBitCount) : 0);
    // With BI_BITFIELDS (3) and the plain 40-byte header, three DWORD masks stand between header
    // and pixels; longer headers hold the masks themselves.
    const DWORD masks = bih.biCompression == 3 && bih.biSize == 40 ? 12 : 0;
    BITMAPFILEHEADER bfh{};
    bfh.bfType = 0x4D42;
    bfh.bfSize = static_cast<DWORD>(14 + dib.size());
    // Where the pixels start in the file: 14 + 40 + 0 + 256 * 4 = 1078 for an 8-bit picture with a
    // full palette, 14 + 40 = 54 for a 24-bit one without.
    bfh.bfOffBits = 14 + bih.biSize + masks + colors * 4;
    QByteArray file(reinterpret_cast<const char*>(&bfh), 14);
    file += dib;
    return QImage::fromData(file, "BMP");
}

// Lets Qt write a BMP file to memory and cuts off its 14-byte file header. RGB32 drops any alpha.
// A null image writes nothing and gives an empty array, which GetClipboardData turns into null.
QByteArray PackedDibOf(const QImage& image) {
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP");
    return file.size() > 14 ? file.mid(14) : QByteArray();
}

// Pending data comes first so that the program reads back what it has just put. The object stays
// with g_pending or Qt; callers don't delete it.
const QMimeData* Current() {
    if (g_pending) return g_pending.get();
    if (!QGuiApplication::instance()) return nullptr;
    return QGuiApplication::clipboard()->mimeData();
}

// The order must be the same at every call, as EnumClipboardFormats finds its place again in a
// fresh list: registered ids ascending, as the map sorts them, then the standard ones.
std::vector<UINT> FormatsIn(const QMimeData* mime) {
    std::vector<UINT> out;
    if (!mime) return out;
    for (const auto& [id, name] : FormatNames()) {
        if (mime->hasFormat(MimeOf(name))) out.push_back(id);
    }
    if (mime->hasText()) {
        out.push_back(CF_TEXT);
        out.push_back(CF_UNICODETEXT);
    }
    if (mime->hasImage()) out.push_back(CF_DIB);
    if (mime->hasUrls()) out.push_back(CF_HDROP);
    return out;
}

} // namespace

UINT RegisterClipboardFormat(const char* name) {
    const UINT id = RegisterWindowMessage(name);
    if (id) FormatNames()[id] = name;
    return id;
}

int GetClipboardFormatName(UINT format, char* buffer, int size) {
    auto it = FormatNames().find(format);
    if (it == FormatNames().end() || !buffer || size <= 0) return 0;
    // One byte is kept for the zero: size 5 cuts a longer name to 4 characters and answers 4.
    const size_t n = std::min(it->second.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, it->second.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

BOOL OpenClipboard(HWND) {
    // No owner is kept: a second open fails until CloseClipboard, even for the same window.
    if (g_open) return FALSE;
    g_open = true;
    return TRUE;
}

namespace {
HWND g_firstViewer = nullptr;
bool g_watching = false;

void NotifyViewers() {
    if (g_firstViewer && IsWindow(g_firstViewer))
        SendMessage(g_firstViewer, WM_DRAWCLIPBOARD, 0, 0);
}
} // namespace

HWND SetClipboardViewer(HWND viewer) {
    // Connected once, at the first call that finds an application; a second connection would
    // announce each change twice.
    if (!g_watching && QGuiApplication::instance()) {
        g_watching = true;
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged,
                         QGuiApplication::instance(), [] { NotifyViewers(); });
    }
    const HWND previous = g_firstViewer;
    g_firstViewer = viewer;
    // A new viewer hears the clipboard as it is now.
    if (viewer && IsWindow(viewer)) SendMessage(viewer, WM_DRAWCLIPBOARD, 0, 0);
    return previous;
}

BOOL ChangeClipboardChain(HWND remove, HWND next) {
    const HWND first = g_firstViewer;
    if (!first) return FALSE;
    // When the head leaves, its successor takes over and no message goes out; otherwise the head
    // is told, so that the viewer in front of the removed window can relink.
    if (remove == first) g_firstViewer = next;
    if (IsWindow(first) && first != remove)
        SendMessage(first, WM_CHANGECBCHAIN, reinterpret_cast<WPARAM>(remove),
                    reinterpret_cast<LPARAM>(next));
    return TRUE;
}

HWND GetClipboardViewer() {
    return g_firstViewer;
}

BOOL CloseClipboard() {
    if (!g_open) return FALSE;
    // Cleared before setMimeData, so that a viewer told of the change from inside that call can
    // open the clipboard itself.
    g_open = false;
    // release() passes the object to Qt, which owns it from here. Without an application the reset
    // below drops the data.
    if (g_pending && QGuiApplication::instance())
        QGuiApplication::clipboard()->setMimeData(g_pending.release());
    g_pending.reset();
    for (HGLOBAL h : g_handedOut)
        GlobalFree(h);
    g_handedOut.clear();
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!g_open) return FALSE;
    g_pending = std::make_unique<QMimeData>();
    return TRUE;
}

// Past the first check the block is used up, even for an unregistered format, which answers null;
// a call refused because the clipboard is closed leaves it with the caller. The handle answered is
// a sign of success alone: its block is freed by then.
HANDLE SetClipboardData(UINT format, HANDLE data) {
    if (!g_open || !data) return nullptr;
    if (!g_pending) g_pending = std::make_unique<QMimeData>();
    const QByteArray bytes = BytesOf(data);
    switch (format) {
    case CF_TEXT: {
        const std::string utf8 = Cp932ToUtf8(UntilNul(bytes));
        g_pending->setText(QString::fromStdString(utf8));
        break;
    }
    case CF_UNICODETEXT: {
        // Two bytes make a unit, and what follows the first zero is padding: 8 bytes holding a, b,
        // 0, 0 are 4 units, cut to 2.
        QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()),
                                          bytes.size() / 2);
        const qsizetype nul = text.indexOf(QChar(0));
        if (nul >= 0) text.truncate(nul);
        g_pending->setText(text);
        break;
    }
    case CF_DIB:
        g_pending->setImageData(ImageFromPackedDib(bytes));
        break;
    case CF_HDROP: {
        QList<QUrl> urls;
        for (UINT i = 0, n = DragQueryFile(static_cast<HGLOBAL>(data), 0xFFFFFFFF, nullptr, 0);
             i < n; ++i) {
            // The extra byte takes DragQueryFile's closing zero and is cut off again: a 10-byte
            // path needs 11 bytes, of which 10 stay.
            std::string path(DragQueryFile(static_cast<HGLOBAL>(data), i, nullptr, 0) + 1, '\0');
            DragQueryFile(static_cast<HGLOBAL>(data), i, path.data(),
                          static_cast<UINT>(path.size()));
            path.resize(path.size() - 1);
            urls << QUrl::fromLocalFile(QString::fromStdString(path));
        }
        g_pending->setUrls(urls);
        break;
    }
    default: {
        auto it = FormatNames().find(format);
        if (it == FormatNames().end()) {
            GlobalFree(static_cast<HGLOBAL>(data));
            return nullptr;
        }
        g_pending->setData(MimeOf(it->second), bytes);
        break;
    }
    }
    GlobalFree(static_cast<HGLOBAL>(data));
    return data;
}

HANDLE GetClipboardData(UINT format) {
    const QMimeData* mime = Current();
    if (!mime) return nullptr;
    switch (format) {
    case CF_TEXT: {
        if (!mime->hasText()) return nullptr;
        QByteArray bytes = QByteArray::fromStdString(Utf8ToCp932(mime->text().toStdString()));
        // The zero has to be part of the array's size, or BlockOf would not copy it.
        bytes.append('\0');
        return BlockOf(bytes);
    }
    case CF_UNICODETEXT: {
        if (!mime->hasText()) return nullptr;
        const QString text = mime->text();
        QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        bytes.append(2, '\0');
        return BlockOf(bytes);
    }
    case CF_DIB: {
        if (!mime->hasImage()) return nullptr;
        const QByteArray dib = PackedDibOf(qvariant_cast<QImage>(mime->imageData()));
        return dib.isEmpty() ? nullptr : BlockOf(dib);
    }
    case CF_HDROP: {
        if (!mime->hasUrls()) return nullptr;
        std::vector<std::string> paths;
        for (const QUrl& u : mime->urls()) {
            if (u.isLocalFile()) paths.push_back(u.toLocalFile().toStdString());
        }
        if (paths.empty()) return nullptr;
        HGLOBAL h = MakeDropFiles(paths);
        // MakeDropFiles leaves its block to the caller, so it is entered for freeing here.
        if (h) g_handedOut.push_back(h);
        return h;
    }
    default: {
        auto it = FormatNames().find(format);
        if (it == FormatNames().end() || !mime->hasFormat(MimeOf(it->second))) return nullptr;
        return BlockOf(mime->data(MimeOf(it->second)));
    }
    }
}

BOOL IsClipboardFormatAvailable(UINT format) {
    const auto formats = FormatsIn(Current());
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// Start with 0 and pass each answer back; 0 ends the walk. Plain text alone gives 1, then 13, then
// 0.
UINT EnumClipboardFormats(UINT format) {
    const auto formats = FormatsIn(Current());
    if (format == 0) return formats.empty() ? 0 : formats.front();
    auto it = std::find(formats.begin(), formats.end(), format);
    return it == formats.end() || std::next(it) == formats.end() ? 0 : *std::next(it);
}

HGLOBAL MakeDropFiles(const std::vector<std::string>& paths) {
    // The extra byte is the empty path that ends the list, already zero through GMEM_ZEROINIT. For
    // "/a" and "/bc" that makes 3 + 4 + 1 = 8 bytes after the header.
    size_t bytes = sizeof(DROPFILES) + 1;
    for (const auto& p : paths)
        bytes += p.size() + 1;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* base = static_cast<char*>(GlobalLock(h));
    if (!base) return h;
    DROPFILES header{sizeof(DROPFILES), {0, 0}, FALSE, FALSE};
    std::memcpy(base, &header, sizeof header);
    char* out = base + sizeof(DROPFILES);
    for (const auto& p : paths) {
        std::memcpy(out, p.c_str(), p.size() + 1);
        out += p.size() + 1;
    }
    GlobalUnlock(h);
    return h;
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
    const size_t total = GlobalSize(drop);
    const auto* base = static_cast<const char*>(GlobalLock(drop));
    if (!base || total < sizeof(DROPFILES)) {
        GlobalUnlock(drop);
        return 0;
    }
    DROPFILES header;
    std::memcpy(&header, base, sizeof header);
    UINT count = 0, result = 0;
    // Paths run from pFiles, each ending in a zero, the list in an empty one;
    // nothing is read past the block.
    for (size_t at = header.pFiles; at < total && base[at];) {
        size_t end = at;
        while (end < total && base[end])
            ++end;
        // A path whose closing zero is missing is not counted.
        if (end >= total) break;
        if (count == index) {
            result = static_cast<UINT>(end - at);
            if (buffer && size) {
                // A short buffer cuts the path, and the answer is then the copied length: "/home"
                // with size 4 gives "/ho" and 3.
                const size_t n = std::min<size_t>(result, size - 1);
                std::memcpy(buffer, base + at, n);
                buffer[n] = 0;
                result = static_cast<UINT>(n);
            }
        }
        ++count;
        at = end + 1;
    }
    GlobalUnlock(drop);
    return index == 0xFFFFFFFF ? count : result;
}

BOOL DragQueryPoint(HDROP drop, POINT* pt) {
    if (!pt || GlobalSize(drop) < sizeof(DROPFILES)) return FALSE;
    const auto* header = static_cast<const DROPFILES*>(GlobalLock(drop));
    if (!header) return FALSE;
    *pt = header->pt;
    // The point is filled in either way; FALSE tells that fNC marks it as outside the client area.
    const BOOL client = !header->fNC;
    GlobalUnlock(drop);
    return client;
}

// Not for a block from GetClipboardData, which CloseClipboard frees itself.
void DragFinish(HDROP drop) {
    GlobalFree(drop);
}
