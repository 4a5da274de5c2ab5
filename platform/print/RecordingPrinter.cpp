#include "platform/print/RecordingPrinter.h"

#include "platform/core/MulDiv.h"
#include "platform/gdi/GdiDevices.h"

class RecordingPrinterDevice : public GdiDevice {
public:
    RecordingPrinterDevice(const PrinterSettings& s, int margin)
        : m_dpi(s.dpi > 0 ? s.dpi : 96), m_margin(margin) {
        int w = MulDiv(s.paperWidth, m_dpi, 254), h = MulDiv(s.paperHeight, m_dpi, 254);
        if (s.orientation == DMORIENT_LANDSCAPE) std::swap(w, h);
        m_paper = QSize(std::max(w, 1), std::max(h, 1));
        m_margin = std::clamp(margin, 0, std::min(m_paper.width(), m_paper.height()) / 2 - 1);
        if (m_margin < 0) m_margin = 0;
    }
    int Technology() const override { return DT_RASPRINTER; }
    int DpiX() const override { return m_dpi; }
    int DpiY() const override { return m_dpi; }
    QSize Size() const override { return m_paper - QSize(2 * m_margin, 2 * m_margin); }
    QSize PhysicalSize() const override { return m_paper; }
    QPoint PhysicalOffset() const override { return QPoint(m_margin, m_margin); }
    BitmapData* Raster() override { return m_pageDevice ? m_pageDevice->Raster() : nullptr; }
    bool IsPrinting() const override { return true; }
    int StartDoc(const DOCINFO* di) override {
        if (m_inDoc) return SP_ERROR;
        m_job = di && di->lpszDocName ? di->lpszDocName : "";
        m_inDoc = true;
        m_aborted = false;
        m_pages.clear();
        return 1;
    }
    int StartPage() override {
        if (!m_inDoc || m_pageDevice) return SP_ERROR;
        m_page = QImage(Size(), QImage::Format_RGB32);
        m_page.fill(0xFFFFFFFFu);
        m_pageDevice = std::make_unique<ImageDevice>(&m_page, m_dpi, m_dpi, true);
        return 1;
    }
    int EndPage() override {
        if (!m_pageDevice) return SP_ERROR;
        m_pageDevice.reset();
        m_pages.push_back(m_page);
        return 1;
    }
    int EndDoc() override {
        if (!m_inDoc) return SP_ERROR;
        m_inDoc = false;
        m_pageDevice.reset();
        return 1;
    }
    int AbortDoc() override {
        if (!m_inDoc) return SP_ERROR;
        m_inDoc = false;
        m_aborted = true;
        m_pageDevice.reset();
        return 1;
    }

    std::vector<QImage> m_pages;
    bool m_aborted = false;
    std::string m_job;

private:
    int m_dpi;
    int m_margin;
    QSize m_paper;
    QImage m_page;
    std::unique_ptr<ImageDevice> m_pageDevice;
    bool m_inDoc = false;
};

CRecordingPrinterDC::CRecordingPrinterDC(const PrinterSettings& settings, int margin)
    : m_log(std::make_shared<GdiCallLog>()) {
    auto dev = std::make_unique<RecordingPrinterDevice>(settings, margin);
    m_device = dev.get();
    auto d = NewHdc(std::move(dev));
    d->log = m_log;
    AdoptHdc(std::move(d));
}

const std::vector<QImage>& CRecordingPrinterDC::Pages() const {
    return m_device->m_pages;
}
bool CRecordingPrinterDC::Aborted() const {
    return m_device->m_aborted;
}
std::string CRecordingPrinterDC::JobName() const {
    return m_device->m_job;
}
