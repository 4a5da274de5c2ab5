/*
 * Sorts a shell item, given as an item list, a path or both, into a kind and makes a new icon
 * handle for it. The kind picks the names to look up in the icon theme; when that yields an empty
 * image, a simple shape is drawn instead. Either picture is then packed as an icon file in memory,
 * from which the window layer creates the handle. A flag shared by all calls switches the theme
 * off.
 */
#include "framework/thumbs/ShellIcons.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cstring>

#include "platform/ui/Cursors.h"
#include "util/PidlUtil.h"

namespace {

bool g_ownOnly = false;

// The names a freedesktop icon theme gives these things, best first.
QStringList ThemeNames(ShellIconKind kind, bool open) {
    switch (kind) {
    case ShellIconKind::Desktop:
        return {"user-desktop", "desktop"};
    case ShellIconKind::Home:
        return {"user-home", "folder-home"};
    case ShellIconKind::Computer:
        return {"computer"};
    case ShellIconKind::Drive:
        return {"drive-harddisk"};
    case ShellIconKind::RemovableDrive:
        return {"drive-removable-media", "media-removable", "drive-harddisk"};
    case ShellIconKind::Folder:
        // The closed folder stays as second choice for themes that have no open one.
        return open ? QStringList{"folder-open", "folder"} : QStringList{"folder"};
    case ShellIconKind::File:
        return {"text-x-generic", "unknown"};
    }
    return {};
}

// Our own pictures: plain shapes in the colours of the kind.
QImage OwnIcon(ShellIconKind kind, int size, bool open) {
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // Shapes are laid out on a 16 by 16 grid. At size 32 u is 2, so the body from (1, 4) to (15,
    // 14) covers pixels (2, 8) to (30, 28); the pen is 0.5 units wide and stays one pixel.
    const qreal u = size / 16.0;
    p.scale(u, u);
    p.setPen(QPen(QColor(60, 60, 60), 1.0 / u));
    switch (kind) {
    case ShellIconKind::Folder:
    case ShellIconKind::Home:
        p.setBrush(QColor(232, 190, 80));
        p.drawRect(QRectF(1, 4, 14, 10));
        p.drawRect(QRectF(1, 2.5, 6, 1.5));
        if (open) {
            p.setBrush(QColor(248, 214, 120));
            p.drawPolygon(QPolygonF({{3, 7}, {15.5, 7}, {14, 14}, {1, 14}}));
        }
        // Drawn after the body and the open flap, because later shapes cover earlier ones.
        if (kind == ShellIconKind::Home) {
            p.setBrush(QColor(200, 60, 50));
            p.drawPolygon(QPolygonF({{5, 10}, {8, 7}, {11, 10}}));
            p.drawRect(QRectF(6, 10, 4, 3));
        }
        break;
    case ShellIconKind::Desktop:
        p.setBrush(QColor(70, 120, 200));
        p.drawRect(QRectF(1, 2, 14, 9));
        p.setBrush(QColor(120, 120, 120));
        p.drawRect(QRectF(5, 12, 6, 2));
        break;
    case ShellIconKind::Computer:
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(2, 2, 12, 8));
        p.setBrush(QColor(70, 120, 200));
        p.drawRect(QRectF(3.5, 3.5, 9, 5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(1, 11.5, 14, 3));
        break;
    case ShellIconKind::Drive:
    case ShellIconKind::RemovableDrive:
        p.setBrush(kind == ShellIconKind::Drive ? QColor(180, 180, 180) : QColor(120, 170, 120));
        p.drawRect(QRectF(1, 5, 14, 6));
        p.setBrush(QColor(40, 200, 60));
        p.drawRect(QRectF(11.5, 8.5, 2, 1));
        break;
    case ShellIconKind::File:
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}}));
        p.drawLine(QPointF(10, 1), QPointF(10, 4));
        p.drawLine(QPointF(10, 4), QPointF(13, 4));
        break;
    }
    return img;
}

QImage ThemeIcon(ShellIconKind kind, const std::string& path, int size, bool open) {
    QStringList names;
    // The MIME names go before the general ones: a.png gives image-png, image-x-generic, then
    // text-x-generic. Only the file name is matched, so the file itself is not read.
    if (kind == ShellIconKind::File && !path.empty()) {
        static QMimeDatabase db;
        const QMimeType type =
            db.mimeTypeForFile(QString::fromStdString(path), QMimeDatabase::MatchExtension);
        names << type.iconName() << type.genericIconName();
    }
    names << ThemeNames(kind, open);
    for (const QString& name : names) {
        if (name.isEmpty() || !QIcon::hasThemeIcon(name)) continue;
        const QIcon icon = QIcon::fromTheme(name);
        // A theme may return a smaller pixmap than asked for, hence the scaling. A 16 by 12
        // picture at size 32 becomes 32 by 24, not a square.
        const QImage img = icon.pixmap(size, size).toImage();
        if (!img.isNull())
            return img.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32);
    }
    return {};
}

// An icon handle from a picture, through the icon-file form the window layer reads.
HICON IconFromImage(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // A 6-byte header and one 16-byte entry come first, so the PNG starts at 22. The zero fill
    // supplies the fields not set below.
    std::vector<BYTE> file(6 + 16 + static_cast<size_t>(png.size()), 0);
    file[2] = 1; // icon
    file[4] = 1; // one entry
    BYTE* e = file.data() + 6;
    // Each side has one byte: 32 is stored as is, while 256 becomes 0, the icon format's way of
    // writing 256.
    e[0] = static_cast<BYTE>(image.width() & 0xFF);
    e[1] = static_cast<BYTE>(image.height() & 0xFF);
    e[4] = 1;
    e[6] = 32;
    const uint32_t bytes = static_cast<uint32_t>(png.size());
    const uint32_t offset = 22;
    std::memcpy(e + 8, &bytes, 4);
    std::memcpy(e + 12, &offset, 4);
    std::memcpy(file.data() + 22, png.constData(), bytes);
    return CreateIconFromFileBytes(file.data(), file.size(), TRUE, image.width(), image.height());
}

} // namespace

void UseOwnShellIconsOnly(bool own) {
    g_ownOnly = own;
}

// The first match wins. Home and volume roots are folders too, so they must be tested before the
// attributes. Paths are compared as exact strings.
ShellIconKind ShellIconKindOf(LPCITEMIDLIST pidl, const std::string& path) {
    if (pidl && IsEmptyPidl(pidl)) return ShellIconKind::Desktop;
    std::string computer;
    LPITEMIDLIST drives = nullptr;
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives)) && drives) {
        computer = GetPidlDisplayName(drives, SHGDN_FORPARSING);
        ShellFree(drives);
    }
    // Without the test for empty, an item with no path would count as the computer whenever that
    // name could not be read.
    if (!computer.empty() && path == computer) return ShellIconKind::Computer;
    const char* home = std::getenv("HOME");
    if (home && *home && path == home) return ShellIconKind::Home;
    for (const ShellVolume& v : GetShellVolumes())
        if (v.rootPath == path) return ShellIconKind::Drive;
    ULONG attributes = 0;
    SHFILEINFO info;
    // With SHGFI_PIDL the first argument is an item list, hence the cast. The path is the
    // fallback, and info is read only after a successful call, since nothing initialises it.
    if (pidl && SHGetFileInfo(reinterpret_cast<const char*>(pidl), 0, &info, sizeof info,
                              SHGFI_ATTRIBUTES | SHGFI_PIDL))
        attributes = info.dwAttributes;
    else if (!path.empty() && SHGetFileInfo(path.c_str(), 0, &info, sizeof info, SHGFI_ATTRIBUTES))
        attributes = info.dwAttributes;
    if (attributes & SFGAO_FOLDER) return ShellIconKind::Folder;
    // The file system is asked only when the shell gave no attributes at all.
    if (!attributes && !path.empty() && QFileInfo(QString::fromStdString(path)).isDir())
        return ShellIconKind::Folder;
    return ShellIconKind::File;
}

HICON GetShellItemIcon(LPCITEMIDLIST pidl, const std::string& path, bool small, bool open) {
    const int size = small ? 16 : 32;
    const ShellIconKind kind = ShellIconKindOf(pidl, path);
    QImage image;
    if (!g_ownOnly) image = ThemeIcon(kind, path, size, open);
    if (image.isNull()) image = OwnIcon(kind, size, open);
    return IconFromImage(image);
}
