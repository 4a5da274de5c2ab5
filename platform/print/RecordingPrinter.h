#pragma once
// A printer for tests: it logs every call like the recording DC and keeps
// each printed page as a picture at the printer's resolution.
#include <QtGui/QImage>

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
