/*
 * Keeps the screen's resolution and size in process-wide atomics that the devices read on each
 * query, so a change also reaches screen DCs that already exist.
 */
#include "platform/gdi/ScreenDC.h"

#include <atomic>

#include "platform/gdi/GdiDevices.h"

namespace {

std::atomic<int> g_dpi{96};
std::atomic<int> g_width{1920};
std::atomic<int> g_height{1440};

class ScreenDevice : public GdiDevice {
public:
    // The 96 here belongs to the buffer alone; DpiX and DpiY answer from g_dpi.
    explicit ScreenDevice(QImage* buffer)
        : m_buffer(buffer ? std::make_unique<ImageDevice>(buffer, 96, 96) : nullptr) {}
    int DpiX() const override { return g_dpi; }
    int DpiY() const override { return g_dpi; }
    QSize Size() const override { return QSize(g_width, g_height); }
    BitmapData* Raster() override { return m_buffer ? m_buffer->Raster() : nullptr; }

private:
    std::unique_ptr<ImageDevice> m_buffer;
};

} // namespace

void SetScreenDpi(int dpi) {
    if (dpi > 0) g_dpi = dpi;
}
int GetScreenDpi() {
    return g_dpi;
}
void SetScreenSize(int w, int h) {
    // Both must be positive or neither changes: (800, 0) keeps the old pair.
    if (w > 0 && h > 0) {
        g_width = w;
        g_height = h;
    }
}

CScreenDC::CScreenDC() {
    AdoptHdc(NewHdc(std::make_unique<ScreenDevice>(nullptr)));
}
CScreenDC::CScreenDC(QImage& backBuffer) {
    AdoptHdc(NewHdc(std::make_unique<ScreenDevice>(&backBuffer)));
}

HDC GdiDesktopDC() {
    // Created on the first call and never deleted, so no static destructor ends the shared handle
    // at exit.
    static auto* dc = new CScreenDC();
    return dc->m_hDC;
}
