/*
 * Prints into images in memory, so that a job's pages and document calls can be examined
 * afterwards. The base device accepts StartDoc, then StartPage and EndPage in pairs, then EndDoc
 * or AbortDoc, and answers SP_ERROR to calls out of that order. CRecordingPrinterDC wraps one such
 * device directly. An installed printer instead registers shared state under a name, and each
 * device made for it journals into that state under its lock.
 */
#include "platform/print/RecordingPrinter.h"

#include "platform/core/MulDiv.h"
#include "platform/gdi/GdiDevices.h"

#include <algorithm>

class RecordingPrinterDevice : public GdiDevice {
public:
    RecordingPrinterDevice(const PrinterSettings& s, int margin)
        : m_dpi(s.dpi > 0 ? s.dpi : 96), m_margin(margin) {
        // Tenths of a millimetre become dots through 254 tenths to the inch: A4 at 24 dpi is 198 x
        // 281. The settings hold portrait dimensions, so landscape swaps them afterwards.
        int w = MulDiv(s.paperWidth, m_dpi, 254), h = MulDiv(s.paperHeight, m_dpi, 254);
        if (s.orientation == DMORIENT_LANDSCAPE) std::swap(w, h);
        m_paper = QSize(std::max(w, 1), std::max(h, 1));
        m_margin = std::clamp(margin, 0, std::min(m_paper.width(), m_paper.height()) / 2 - 1);
        if (m_margin < 0) m_margin = 0;
    }
    int Technology() const override { return DT_RASPRINTER; }
    int DpiX() const override { return m_dpi; }
    int DpiY() const override { return m_dpi; }
    // The printable area: the paper less the margin on both sides. Page images have this size, so
    // their pixel (0, 0) is the corner of the printable area and not of the paper.
    QSize Size() const override { return m_paper - QSize(2 * m_margin, 2 * m_margin); }
    QSize PhysicalSize() const override { return m_paper; }
    QPoint PhysicalOffset() const override { return QPoint(m_margin, m_margin); }
    // There is a raster only between StartPage and EndPage; callers get null at other times.
    BitmapData* Raster() override { return m_pageDevice ? m_pageDevice->Raster() : nullptr; }
    bool IsPrinting() const override { return true; }
    // A new job drops the pages and the aborted mark of the job before it, so read them before
    // starting another on the same device.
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
        // The page device draws through a pointer to m_page, so m_page must not be replaced while
        // it exists. The check above ensures that by refusing a second StartPage.
        m_pageDevice = std::make_unique<ImageDevice>(&m_page, m_dpi, m_dpi, true);
        return 1;
    }
    int EndPage() override {
        if (!m_pageDevice) return SP_ERROR;
        // The drawing device goes first, so nothing can still draw on the page once it is stored.
        // An open page implies an open job, which is why m_inDoc is not tested.
        m_pageDevice.reset();
        m_pages.push_back(m_page);
        return 1;
    }
    int EndDoc() override {
        if (!m_inDoc) return SP_ERROR;
        m_inDoc = false;
        // A page still open here is discarded: only EndPage adds to m_pages.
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

// The device pointer is taken before ownership moves to the HDC. Pages, Aborted and JobName read
// through it, so they depend on that HDC still being alive.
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

namespace {

// Guards the list of installed printers; each printer's State has its own lock for its journal and
// pages. Function statics make both lock and list ready even for a printer created during static
// initialisation.
std::mutex& RegistryLock() {
    static std::mutex m;
    return m;
}
std::vector<std::shared_ptr<CInstalledRecordingPrinter::State>>& Registry() {
    static std::vector<std::shared_ptr<CInstalledRecordingPrinter::State>> v;
    return v;
}

// The recording device that also journals its jobs into the installed
// printer's shared state.
class InstalledRecordingDevice : public RecordingPrinterDevice {
public:
    // The base is built before m_state, so state->margin is read before the pointer is moved from.
    InstalledRecordingDevice(std::shared_ptr<CInstalledRecordingPrinter::State> state,
                             const PrinterSettings& s)
        : RecordingPrinterDevice(s, state->margin), m_state(std::move(state)), m_copies(s.copies) {}
    // The shared lock is held across the base call, so journal entries from several devices keep
    // the order of the calls. A forced failure returns before the base is reached, so no job is
    // opened.
    int StartDoc(const DOCINFO* di) override {
        std::lock_guard guard(m_state->lock);
        std::string entry = std::string("StartDoc ") +
                            (di && di->lpszDocName ? di->lpszDocName : "") +
                            " copies=" + std::to_string(m_copies);
        if (m_state->failStartDoc) {
            m_state->journal.push_back(entry + " failed");
            return SP_ERROR;
        }
        const int r = RecordingPrinterDevice::StartDoc(di);
        m_state->journal.push_back(r > 0 ? entry : entry + " failed");
        return r;
    }
    int StartPage() override {
        std::lock_guard guard(m_state->lock);
        // Counted before the test and also for refused calls, since SetFailStartPage sets its
        // target in terms of this number.
        ++m_state->startPages;
        if (m_state->failStartPage == m_state->startPages) {
            m_state->journal.emplace_back("StartPage failed");
            return SP_ERROR;
        }
        return Journal("StartPage", RecordingPrinterDevice::StartPage());
    }
    int EndPage() override {
        std::lock_guard guard(m_state->lock);
        const int r = Journal("EndPage", RecordingPrinterDevice::EndPage());
        // Copies the page the base has just stored into the shared list, which keeps it when the
        // next job clears m_pages.
        if (r > 0) m_state->pages.push_back(m_pages.back());
        return r;
    }
    int EndDoc() override {
        std::lock_guard guard(m_state->lock);
        return Journal("EndDoc", RecordingPrinterDevice::EndDoc());
    }
    int AbortDoc() override {
        std::lock_guard guard(m_state->lock);
        return Journal("AbortDoc", RecordingPrinterDevice::AbortDoc());
    }

private:
    // Does not lock: callers already hold the state's lock, and taking this non-recursive mutex
    // again would deadlock.
    int Journal(const char* call, int result) {
        m_state->journal.push_back(result > 0 ? std::string(call) : std::string(call) + " failed");
        return result;
    }
    std::shared_ptr<CInstalledRecordingPrinter::State> m_state;
    int m_copies;
};

} // namespace

CInstalledRecordingPrinter::CInstalledRecordingPrinter(std::string name, int copiesLimit, int dpi,
                                                       int margin)
    : m_state(std::make_shared<State>()) {
    // Name, copies limit, resolution and margin are set before the state is registered and not
    // changed afterwards, so they are read without the state's lock.
    m_state->name = std::move(name);
    m_state->copiesLimit = copiesLimit;
    m_state->dpi = dpi;
    m_state->margin = margin;
    std::lock_guard guard(RegistryLock());
    Registry().push_back(m_state);
}

// Ends only the lookup by name. Devices already made share the state and go on journalling into
// it.
CInstalledRecordingPrinter::~CInstalledRecordingPrinter() {
    std::lock_guard guard(RegistryLock());
    auto& v = Registry();
    v.erase(std::remove(v.begin(), v.end(), m_state), v.end());
}

std::vector<std::string> CInstalledRecordingPrinter::Journal() const {
    std::lock_guard guard(m_state->lock);
    return m_state->journal;
}
// Leaves the StartPage count and any requested failure in place, so a pending SetFailStartPage
// still takes effect.
void CInstalledRecordingPrinter::ClearJournal() {
    std::lock_guard guard(m_state->lock);
    m_state->journal.clear();
    m_state->pages.clear();
}
std::vector<QImage> CInstalledRecordingPrinter::Pages() const {
    std::lock_guard guard(m_state->lock);
    return m_state->pages;
}
void CInstalledRecordingPrinter::SetFailStartDoc(bool fail) {
    std::lock_guard guard(m_state->lock);
    m_state->failStartDoc = fail;
}
void CInstalledRecordingPrinter::SetFailStartPage(int n) {
    std::lock_guard guard(m_state->lock);
    // Turns the relative n into an absolute call number: after 2 StartPage calls, n = 1 stores 3
    // and the next call fails. Later calls count past it, so the failure happens once.
    m_state->failStartPage = m_state->startPages + n;
    if (n <= 0) m_state->failStartPage = 0;
}

// With two printers under one name the first installed wins. The shared pointer keeps the state
// alive even if the printer is removed right after the lookup.
std::shared_ptr<CInstalledRecordingPrinter::State>
FindInstalledRecordingPrinter(const std::string& name) {
    std::lock_guard guard(RegistryLock());
    for (const auto& s : Registry())
        if (s->name == name) return s;
    return nullptr;
}

std::unique_ptr<GdiDevice>
MakeInstalledRecordingDevice(std::shared_ptr<CInstalledRecordingPrinter::State> state,
                             const PrinterSettings& settings) {
    PrinterSettings s = settings;
    // The installed printer's own resolution replaces the one in the settings, which keeps page
    // images small whatever a DEVMODE asks for. It is read before state is moved away.
    s.dpi = SHORT(state->dpi);
    return std::make_unique<InstalledRecordingDevice>(std::move(state), s);
}
