#pragma once
// The application's accelerator table (resource 184): one holder lives from
// start-up to exit, and its table is the documents' default accelerator.
#include "platform/ui/Wnd.h"

class CVRNAccel {
public:
    static constexpr UINT kTableId = 184;

    // Loads table 184 of the application's resources (none when it is missing).
    CVRNAccel();
    virtual ~CVRNAccel();
    CVRNAccel(const CVRNAccel&) = delete;
    CVRNAccel& operator=(const CVRNAccel&) = delete;

    // Translates a key message into a command sent to the window; TRUE when
    // it was one of the table's keys. Always FALSE without a table.
    BOOL Translate(HWND window, MSG* msg);
    HACCEL GetHandle() const { return m_hAccel; }

private:
    HACCEL m_hAccel = nullptr;
};
