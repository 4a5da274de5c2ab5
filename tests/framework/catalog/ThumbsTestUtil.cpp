#include "ThumbsTestUtil.h"

#include "QtTestApplication.h"
#include "framework/thumbs/ThumbnailQueue.h"
#include "images/BitmapFunctions.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/WinApi.h"

#include <QtGui/QPainter>

namespace {

[[maybe_unused]] testing::Environment* const g_env =
    testing::AddGlobalTestEnvironment(new QtTestApplication);

} // namespace

fs::path FreshFolder(const std::string& name) {
    const fs::path p = fs::path(LUMORA_TEST_TMPDIR) / name;
    // Leftovers of an earlier run go first, so two callers using the same name would wipe each
    // other's files.
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

std::string WritePicture(const fs::path& folder, const std::string& name, int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(QColor(0, 0, 255));
    // The temporary painter ends with this statement, before save reads the image. An odd width
    // gives blue the extra column: 5 becomes 2 red and 3 blue.
    QPainter(&img).fillRect(0, 0, width / 2, height, QColor(255, 0, 0));
    const std::string path = (folder / name).string();
    img.save(QString::fromStdString(path));
    return path;
}

CountingLoader::CountingLoader() {
    SetThumbnailLoader([this](const std::string& path, int width, int height, CDC*) -> HBITMAP {
        ++calls;
        // Counted before this check, so failed loads show in calls too.
        if (!fs::exists(path)) return nullptr;
        const CSize fit = FitSizeKeepAspect(width, height, 200, 100);
        std::vector<uint32_t> grey(static_cast<size_t>(fit.cx) * fit.cy, 0x808080);
        return CreateBitmap(fit.cx, fit.cy, 1, 32, grey.data());
    });
}

CountingLoader::~CountingLoader() {
    // Clears the loader instead of restoring an earlier one, so these objects must not be nested.
    SetThumbnailLoader(nullptr);
}

ListHost::ListHost(int width, int height) {
    CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr);
}

ListHost::~ListHost() {
    DestroyWindow();
}

BOOL ListHost::OnCommand(WPARAM wParam, LPARAM) {
    codes.push_back(HIWORD_W(wParam));
    return TRUE;
}

QImage ImageOfBitmap(HBITMAP bitmap) {
    const CSize size = GetBitmapSize(bitmap);
    QImage out(size.cx, size.cy, QImage::Format_RGB32);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = size.cx;
    // Negative height asks for top-down rows, matching QImage; at 32 bits neither side pads them,
    // so 96 pixels take 384 bytes in both.
    bmi.bmiHeader.biHeight = -size.cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    HDC dc = CreateCompatibleDC(nullptr);
    GetDIBits(dc, bitmap, 0, static_cast<UINT>(size.cy), out.bits(), &bmi, DIB_RGB_COLORS);
    DeleteDC(dc);
    return out;
}
