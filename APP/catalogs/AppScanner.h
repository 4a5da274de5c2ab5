#pragma once
// Scanning inside the running program: the window side of the scanner
// client (its modal loop pumps the program's messages, its images arrive as
// message 2024), the sources' posts carried to the GUI thread, and the
// dialog in which the user picks a source.
#include <string>
#include <vector>

#include "images/Twain.h"
#include "platform/ui/controls/CtrlWrappers.h"
#include "platform/ui/dialogs/Dialog.h"

// The program's scanner host; installs the manager's hooks on first use.
CTwainHost& GetAppTwainHost();

// The source chooser: one line per source; the chosen index, -1 for Cancel.
class CScanSourceDlg : public CDialog {
public:
    enum : UINT { IDD = 7660, IDC_SOURCES = 1001 };
    CScanSourceDlg(CWnd* parent, std::vector<std::string> sources);
    BOOL OnInitDialog() override;
    void OnOK() override;
    int GetChoice() const { return m_choice; }

private:
    std::vector<std::string> m_sources;
    CListBox m_list;
    int m_choice = -1;
};
