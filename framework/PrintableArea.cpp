/*
 * Measures a printer on a worker thread and shades the part of the page it cannot print on. The
 * worker's Run posts the measured rectangles on the event bus, and CPrintableAreaShade::OnEvent
 * stores them, still on the worker's thread. Painting on the GUI side reads the same rectangles,
 * so both sides go through PrintableAreaLock. RunPrintableAreaMeasurement surrounds the worker
 * with progress events sent from the calling thread.
 */
#include "framework/PrintableArea.h"

#include "framework/VRNEventBus.h"
#include "objects/model/VRNException.h"
#include "platform/core/GlobalMemory.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/print/Printers.h"

namespace {
bool IsAllZero(const RECT& r) {
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// Only the kind changes here; text, range and position stay in the event from earlier steps and
// travel again with each send.
void SendProgress(CVRNProgressEvent& event, int32_t kind) {
    event.m_kind = kind;
    CVRNEvent envelope(&event);
    CVRNEventBus::DispatchEvent(envelope);
}
} // namespace

InterLock<int>& PrintableAreaLock() {
    static InterLock<int> lock;
    return lock;
}

bool MeasurePrintableArea(HGLOBAL devNames, HGLOBAL devMode, CVRNPrinterInprintingAreaEvent& out) {
    if (!devNames || !devMode) return false;
    std::string driver, device, port;
    if (!ReadDevNames(devNames, &driver, &device, &port)) return false;
    // Declared before the DC, so the DEVMODE block stays locked until the DC has been deleted.
    GlobalLockGuard mode(devMode);
    CDC dc;
    if (!dc.CreateDC(driver.c_str(), device.c_str(), nullptr, mode.get())) return false;
    const int horzRes = dc.GetDeviceCaps(HORZRES), vertRes = dc.GetDeviceCaps(VERTRES);
    // Both resolutions become divisors in SetFromDevice, so zero must be turned away before the
    // event is written.
    if (horzRes <= 0 || vertRes <= 0) return false;
    out.SetFromDevice(dc.GetDeviceCaps(PHYSICALWIDTH), dc.GetDeviceCaps(PHYSICALHEIGHT),
                      dc.GetDeviceCaps(PHYSICALOFFSETX), dc.GetDeviceCaps(PHYSICALOFFSETY), horzRes,
                      vertRes, dc.GetDeviceCaps(HORZSIZE), dc.GetDeviceCaps(VERTSIZE));
    return true;
}

// The event can live on this stack because dispatch returns only after the listeners have run. A
// failed measurement posts nothing, so listeners keep the rectangles they had.
int CPrintableAreaThread::Run() {
    CVRNPrinterInprintingAreaEvent event;
    if (!MeasurePrintableArea(m_devNames, m_devMode, event)) return 0;
    CVRNEvent envelope(&event);
    CVRNEventBus::DispatchEvent(envelope);
    return 0;
}

void RunPrintableAreaMeasurement(std::unique_ptr<ThreadC<int>> worker, unsigned stepMs) {
    CVRNProgressEvent progress;
    progress.SetMessage("プリンタアクセス中");
    progress.m_rangeLow = 0;
    progress.m_rangeHigh = 100;
    SendProgress(progress, PROGRESS_START);
    SendProgress(progress, PROGRESS_STEP_TEXT);
    progress.m_position = 50;
    SendProgress(progress, PROGRESS_POSITION);
    // A null worker or a failed start skips the waiting but still reaches 100 % and the end event,
    // which pairs with the start event sent above.
    if (worker && worker->Start()) {
        for (size_t steps = 0;; ++steps) {
            const bool done = worker->Join(stepMs);
            progress.SetMessage("印字可能領域取得中" + std::string(steps, '!'));
            if (done) break;
        }
    }
    // Destroying the worker before the last events means its thread no longer uses the caller's
    // printer blocks when this function returns.
    worker.reset();
    progress.m_position = 100;
    SendProgress(progress, PROGRESS_POSITION);
    SendProgress(progress, PROGRESS_END);
}

BOOL CPrintableAreaShade::OnEvent() {
    auto* area = EventPayloadAs<CVRNPrinterInprintingAreaEvent>(m_event);
    if (!area) return TRUE;
    {
        LockScope<InterLock<int>> scope(PrintableAreaLock());
        m_paperRect = area->m_pageRect;
        m_printableRect = area->m_printableRect;
    }
    // Called after the lock is released: a repaint that ran while it was held would fail its
    // single try and draw no shading.
    if (m_repaint) m_repaint();
    return TRUE;
}

bool CPrintableAreaShade::GetShadingRects(RECT* paper, RECT* printable) const {
    InterLock<int>& lock = PrintableAreaLock();
    // TryLock gives 0 on success. Painting skips the shading rather than wait for the worker, and
    // the repaint requested by OnEvent draws it later.
    if (lock.TryLock() != 0) return false;
    *paper = m_paperRect;
    *printable = m_printableRect;
    lock.Unlock();
    return !IsAllZero(*paper) && !IsAllZero(*printable);
}

void CPrintableAreaShade::PaintShading(CDC* dc) const {
    if (!dc || dc->IsPrinting()) return;
    RECT paper, printable;
    if (!GetShadingRects(&paper, &printable)) return;
    CRgn outside, inside;
    outside.CreateRectRgnIndirect(&paper);
    inside.CreateRectRgnIndirect(&printable);
    // With paper 0,0,2100,2970 and printable 50,50,2050,2920, a frame 50 units wide remains.
    if (outside.CombineRgn(&outside, &inside, RGN_DIFF) == RGN_ERROR) return;
    const LOGPEN logPen{PS_NULL, POINT{0, 0}, 0xFF0000};
    const LOGBRUSH logBrush{BS_HATCHED, 0, HS_DIAGCROSS};
    CPen pen;
    CBrush brush;
    // The pen and brush are made before SaveDC, so the throw leaves the DC untouched.
    if (!pen.CreatePenIndirect(&logPen) || !brush.CreateBrushIndirect(&logBrush))
        throw CVRNException(IDS_GDI_OBJECT_FAILED);
    const int saved = dc->SaveDC();
    dc->SelectObject(&pen);
    dc->SelectObject(&brush);
    dc->SetBkMode(TRANSPARENT);
    dc->SetPolyFillMode(ALTERNATE);
    dc->SetBrushOrg(0, 0);
    dc->PaintRgn(&outside);
    // Deselects the pen and brush before their destructors run, since GDI objects must not be
    // deleted while selected.
    dc->RestoreDC(saved);
}
