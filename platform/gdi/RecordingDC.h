#pragma once
// A DC that logs every call with its arguments ("Rectangle(0,0,10,10)") and
// also draws into its own picture, so tests can check both the calls a
// drawer makes and the pixels it leaves.
#include "platform/gdi/DC.h"

class CRecordingDC : public CDC {
public:
    CRecordingDC(int width = 256, int height = 256, int dpi = 96, bool printing = false);
    const std::vector<std::string>& Calls() const { return m_log->calls; }
    GdiCallLog& Log() { return *m_log; }
    QImage& Image() { return m_image; }

private:
    QImage m_image;
    std::shared_ptr<GdiCallLog> m_log;
};
