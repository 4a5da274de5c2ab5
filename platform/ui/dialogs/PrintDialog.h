#pragma once
// The print and print-setup dialogs: PrintDlg over the PRINTDLG record with
// its DEVMODE and DEVNAMES blocks, and the class library's CPrintDialog. The
// dialog (a plain Qt dialog: printer, copies, collation, page range; paper
// and orientation for setup) runs through the modal responder.
#include "platform/core/GlobalMemory.h"
#include "platform/print/PrintTypes.h"
#include "platform/ui/Wnd.h"

#include <string>

enum : DWORD {
    PD_ALLPAGES = 0x00000000,
    PD_SELECTION = 0x00000001,
    PD_PAGENUMS = 0x00000002,
    PD_NOSELECTION = 0x00000004,
    PD_NOPAGENUMS = 0x00000008,
    PD_COLLATE = 0x00000010,
    PD_PRINTTOFILE = 0x00000020,
    PD_PRINTSETUP = 0x00000040,
    PD_NOWARNING = 0x00000080,
    PD_RETURNDC = 0x00000100,
    PD_RETURNIC = 0x00000200,
    PD_RETURNDEFAULT = 0x00000400,
    PD_SHOWHELP = 0x00000800,
    PD_USEDEVMODECOPIES = 0x00040000,
    PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000,
    PD_DISABLEPRINTTOFILE = 0x00080000,
    PD_HIDEPRINTTOFILE = 0x00100000,
    PD_NONETWORKBUTTON = 0x00200000,
};

// CommDlgExtendedError codes the print dialog gives.
enum : DWORD {
    CDERR_STRUCTSIZE = 0x0001,
    CDERR_INITIALIZATION = 0x0002,
    PDERR_NODEFAULTPRN = 0x1008,
    PDERR_RETDEFFAILURE = 0x1009,
    PDERR_PRINTERNOTFOUND = 0x100B,
};

// Hooks and custom templates are not offered.
struct PRINTDLG {
    DWORD lStructSize = sizeof(PRINTDLG);
    HWND hwndOwner = nullptr;
    HGLOBAL hDevMode = nullptr;  // DEVMODEA, the caller's (may be replaced)
    HGLOBAL hDevNames = nullptr; // DEVNAMES, the caller's (may be replaced)
    HDC hDC = nullptr;           // PD_RETURNDC / PD_RETURNIC: the caller deletes it
    DWORD Flags = 0;
    WORD nFromPage = 0xFFFF;
    WORD nToPage = 0xFFFF;
    WORD nMinPage = 1;
    WORD nMaxPage = 0xFFFF;
    WORD nCopies = 1;
    HINSTANCE hInstance = nullptr;
    LPARAM lCustData = 0;
};

// TRUE when the user pressed OK (or, with PD_RETURNDEFAULT, when the default
// printer's blocks were made). On OK the blocks passed in are freed and new
// ones put in their place; on cancel nothing changes.
BOOL PrintDlg(PRINTDLG* pd);
// Why the last PrintDlg answered FALSE; 0 after a cancel.
DWORD CommDlgExtendedError();

class CPrintDialog {
public:
    explicit CPrintDialog(BOOL printSetupOnly,
                          DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                        PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* parent = nullptr);
    virtual ~CPrintDialog() = default;
    CPrintDialog(const CPrintDialog&) = delete;
    CPrintDialog& operator=(const CPrintDialog&) = delete;

    // IDOK or IDCANCEL.
    virtual INT_PTR DoModal();
    // The default printer's blocks without showing anything.
    BOOL GetDefaults();

    std::string GetDeviceName() const;
    std::string GetDriverName() const;
    std::string GetPortName() const;
    // A copy of the chosen settings' DEVMODE (zeroed when there is none).
    DEVMODEA GetDevMode() const;
    // A DC for the chosen printer; the caller deletes it with ::DeleteDC.
    HDC CreatePrinterDC();
    HDC GetPrinterDC() const { return m_pd.hDC; }
    int GetCopies() const;
    BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) != 0; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
    int GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
    int GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }

    PRINTDLG m_pd;
};

// The standard print setup over the application's printer blocks (command
// ID_FILE_PRINT_SETUP): on OK the application's blocks become the choice.
constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;
INT_PTR AfxDoPrintSetup(CWnd* parent);
