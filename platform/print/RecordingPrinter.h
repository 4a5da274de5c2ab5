#pragma once
// A printer for tests: it logs every call like the recording DC and keeps
// each printed page as a picture at the printer's resolution.
#include <QtGui/QImage>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/DC.h"
#include "platform/print/Printers.h"

class CRecordingPrinterDC : public CDC {
public:
    // A paper of the settings' size at its resolution (keep it small in tests);
    // margins are the unprintable border in dots on every side.
    explicit CRecordingPrinterDC(const PrinterSettings& settings, int margin = 0);
    const std::vector<std::string>& Calls() const { return m_log->calls; }
    GdiCallLog& Log() { return *m_log; }
    // Finished pages (EndPage), in order.
    const std::vector<QImage>& Pages() const;
    bool Aborted() const;
    std::string JobName() const;

private:
    std::shared_ptr<GdiCallLog> m_log;
    class RecordingPrinterDevice* m_device = nullptr;
};

// A recording printer installed under a printer name while the object lives,
// so that code which opens printers by name (DEVNAMES, CreateDC,
// DeviceCapabilities) reaches it as it would a system printer. Every DC made
// for it writes the document calls of its jobs into one journal:
//   "StartDoc <job> copies=<n>", "StartPage", "EndPage", "EndDoc", "AbortDoc"
// (a refused call is journalled with " failed" appended).
class CInstalledRecordingPrinter {
public:
    // copiesLimit: what DeviceCapabilities(DC_COPIES) answers. The paper is
    // the DEVMODE's at the printer's own (small) resolution.
    explicit CInstalledRecordingPrinter(std::string name, int copiesLimit = 999, int dpi = 24,
                                        int margin = 0);
    ~CInstalledRecordingPrinter();
    CInstalledRecordingPrinter(const CInstalledRecordingPrinter&) = delete;
    CInstalledRecordingPrinter& operator=(const CInstalledRecordingPrinter&) = delete;

    const std::string& Name() const { return m_state->name; }
    std::vector<std::string> Journal() const;
    void ClearJournal();
    // Pages finished (EndPage) by every job, in order.
    std::vector<QImage> Pages() const;
    // Makes the next StartDoc calls fail (until cleared).
    void SetFailStartDoc(bool fail);
    // Makes the n-th StartPage from now (1-based, over all jobs) fail; 0: none.
    void SetFailStartPage(int n);

    // The shared state a DC of this printer records into.
    struct State {
        std::string name;
        int copiesLimit;
        int dpi;
        int margin;
        mutable std::mutex lock;
        std::vector<std::string> journal;
        std::vector<QImage> pages;
        bool failStartDoc = false;
        int failStartPage = 0;
        int startPages = 0;
    };

private:
    std::shared_ptr<State> m_state;
};

// The platform's side: lookups by printer name (null when none is installed
// under that name) and the device of a new DC for it.
std::shared_ptr<CInstalledRecordingPrinter::State>
FindInstalledRecordingPrinter(const std::string& name);
std::unique_ptr<GdiDevice>
MakeInstalledRecordingDevice(std::shared_ptr<CInstalledRecordingPrinter::State> state,
                             const PrinterSettings& settings);
