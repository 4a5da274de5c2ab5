#pragma once
// The printer's printable area and the shading of what lies outside it. The
// printer is measured on a worker thread, which posts the result on the
// application's event bus; the print view's listener keeps the rectangles
// under one process-wide lock, and painting reads them only when it gets the
// lock at once.
#include "framework/VRNEvent.h"
#include "platform/core/GlobalMemory.h"
#include "platform/core/WinTypes.h"
#include "util/InterLock.h"
#include "util/ThreadC.h"

#include <functional>
#include <memory>
#include <string>

class CDC;

// The one lock guarding the rectangles of every print view.
InterLock<int>& PrintableAreaLock();

// Measures the printer of the DEVNAMES and DEVMODE blocks into the event's
// paper and printable rectangles (0.1 mm). False, leaving the event alone,
// when a block is missing or the printer cannot be opened.
bool MeasurePrintableArea(HGLOBAL devNames, HGLOBAL devMode, CVRNPrinterInprintingAreaEvent& out);

// The measuring worker: measures and dispatches the event from its own thread.
// The blocks belong to the caller and must outlive the thread.
class CPrintableAreaThread : public ThreadC<int> {
public:
    CPrintableAreaThread(HGLOBAL devNames, HGLOBAL devMode)
        : m_devNames(devNames), m_devMode(devMode) {}
    ~CPrintableAreaThread() override { Join(); }
    int Run() override;

private:
    HGLOBAL m_devNames;
    HGLOBAL m_devMode;
};

// The GUI side of a measurement: progress start, text and 50 %; starts the
// worker and waits for it in steps, writing "印字可能領域取得中" with one "!"
// per earlier step into the progress text (posted only with the end); then
// 100 % and the end. The worker is joined before it is destroyed.
void RunPrintableAreaMeasurement(std::unique_ptr<ThreadC<int>> worker, unsigned stepMs = 1000);

// The print view's part: the listener that takes the measured rectangles and
// the shading drawn from them.
class CPrintableAreaShade : public CVRNEventHandler {
public:
    // repaint: asks for the whole view to be repainted (erasing); it runs on
    // the posting thread, so it must only queue the repaint to the GUI.
    explicit CPrintableAreaShade(std::function<void()> repaint = {})
        : m_repaint(std::move(repaint)) {}

    // Copies a printable-area event's rectangles under the lock (waiting).
    BOOL OnEvent() override;
    // One try for the lock: false when it is held, or when either rectangle
    // is all zeros (no shading).
    bool GetShadingRects(RECT* paper, RECT* printable) const;
    // Hatches paper minus printable in logical units (0.1 mm from the paper
    // corner); never on a printer. Throws CVRNException 879 when the pen or
    // the brush cannot be made.
    void PaintShading(CDC* dc) const;

    RECT m_paperRect{0, 0, 0, 0};
    RECT m_printableRect{0, 0, 0, 0};

private:
    std::function<void()> m_repaint;
};
