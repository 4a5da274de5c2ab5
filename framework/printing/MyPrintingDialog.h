#pragma once
// The printing status window: a modeless window on the printing template
// that names the document, the printer, the port and the page being printed,
// with a Cancel button that asks the run to stop the job under way.
#include "platform/ui/dialogs/Dialog.h"

// The printing template and its text items.
constexpr UINT AFX_IDD_PRINTDLG = 30722;
constexpr int AFX_IDC_PRINT_DOCNAME = 201;
constexpr int AFX_IDC_PRINT_PRINTERNAME = 202;
constexpr int AFX_IDC_PRINT_PORTNAME = 203;
constexpr int AFX_IDC_PRINT_PAGENUM = 204;

// The process-wide user-abort flag the abort procedure reads.
bool IsUserAbort();
void SetUserAbort(bool abort);

class CMyPrintingDialog : public CDialog {
public:
    // Creates the window (clearing the user-abort flag), caption the
    // application name, centred.
    explicit CMyPrintingDialog(CWnd* parent);
    ~CMyPrintingDialog() override;

    BOOL OnInitDialog() override;
    // Sets the user-abort flag and closes the window the ordinary way.
    void OnCancel() override;
};
