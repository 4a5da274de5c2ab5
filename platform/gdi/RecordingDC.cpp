/*
 * Wires one handle to both a white image and a call log.
 */
#include "platform/gdi/RecordingDC.h"

#include "platform/gdi/GdiDevices.h"

// A size below 1 becomes 1: 0 by -5 gives a 1 by 1 image.
CRecordingDC::CRecordingDC(int width, int height, int dpi, bool printing)
    : m_image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32),
      m_log(std::make_shared<GdiCallLog>()) {
    m_image.fill(0xFFFFFFFFu);
    auto d = NewHdc(std::make_unique<ImageDevice>(&m_image, dpi, dpi, printing));
    d->log = m_log;
    AdoptHdc(std::move(d));
}
