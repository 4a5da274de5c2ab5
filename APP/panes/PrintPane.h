#pragma once
// The print step's left pane: the printer and the number of copies, the
// printer's setup, the easy setup, the print-settings page of the paper, the
// print button, and the pages that edit the document's print settings (what
// is printed and how, the merge range in link mode, the print offset).
#include <memory>
#include <string>

#include "framework/controls/OwnerButtons.h"
#include "framework/dialogs/VRNPropertyPage.h"
#include "framework/views/VRNPropertyView.h"

class CVRNDoc;
class CPrintConfig;

// Hint of the print view: re-check the shown page and redraw.
constexpr LPARAM HINT_PRINT_SETTINGS = 0xA0000;

// The label document of the main frame, or null.
CVRNDoc* GetPrintDocument();

class CPrintBasePage : public CVRNPropertyPage {
public:
    enum : UINT { IDC_PREVIEW = 1975 };
    explicit CPrintBasePage(UINT templateId);

protected:
    // A print setting changed (changed: by the user): the views show it.
    static void SettingsChanged(CVRNDoc* doc, bool changed = true);
};

class CPrintSetupPage : public CPrintBasePage {
public:
    enum : UINT {
        IDD = 7579,
        IDC_PRINT_FRAMES = 2061,
        IDC_OUTSIDE_FRAMES = 2064,
        IDC_MIRROR = 2065,
        IDC_DESIGN_PER_CELL = 2067,
        IDC_DESIGN_ALL = 2068,
        IDC_DESIGN_TURN = 2069,
        IDC_COLOUR_BAR = 2081,
        IDC_COLOUR_DROP = 2082,
        IDC_FRONT = 2091,
        IDC_BACK = 2092,
        IDC_BOTH = 2093,
    };
    CPrintSetupPage() : CPrintSetupPage(IDD) {}
    BOOL OnInitDialog() override;
    BOOL GetButtonBitmap(int index, ButtonBitmap* out) override;
    void SetFrameColour(COLORREF colour);
    // The design-setting dialog of a mode (1 print per design, 2 turn per
    // design, 3 one design everywhere) over the print settings.
    void RunDesignDialog(int mode);

protected:
    explicit CPrintSetupPage(UINT templateId);
    CButtonColorBar m_colour;
    CButtonDropList m_drop;
    bool m_loading = false;
};

class CPrintSetupLinkPage : public CPrintSetupPage {
public:
    enum : UINT {
        IDD = 7580,
        IDC_FIRST_ROW = 1927,
        IDC_FIRST_ROW_SPIN = 1928,
        IDC_LAST_ROW = 1929,
        IDC_LAST_ROW_SPIN = 1930,
        IDC_COPIES_PER_ROW = 1931,
        IDC_COPIES_PER_ROW_SPIN = 1932,
        IDC_START = 1973,
        IDC_START_SPIN = 1974,
    };
    CPrintSetupLinkPage();
    BOOL OnInitDialog() override;

private:
    void WriteRows();
    int Value(UINT id) const;
};

class CPrintAdjustPage : public CPrintBasePage {
public:
    enum : UINT {
        IDD = 7581,
        IDC_LEFT = 2063,
        IDC_TOP = 2064,
        IDC_LEFT_SPIN = 1911,
        IDC_TOP_SPIN = 1912,
        IDC_CLEAR = 1468,
    };
    CPrintAdjustPage();
    BOOL OnInitDialog() override;
    // Both offsets from the edits, in 0.1 mm truncated.
    void WriteOffsets();

private:
    bool m_loading = false;
};

class CPrintPropDialog : public CVRNAutoSizeTabDialog {
public:
    enum : UINT {
        IDD = 519,
        IDC_PRINT = 2071,
        IDC_PRINTER = 2072,
        IDC_COPIES = 2062,
        IDC_COPIES_SPIN = 1923,
        IDC_EASY_SETUP = 1961,
        IDC_PRINTER_SETUP = 2070,
        IDC_DRIVER_PAGE = 2073,
        IDC_PDF_OUTPUT = 2074,
    };
    CPrintPropDialog();
    ~CPrintPropDialog() override;
    BOOL OnInitDialog() override;
    BOOL GetButtonBitmap(int index, ButtonBitmap* out) override;

    CPrintSetupPage& GetSetupPage();
    CPrintAdjustPage& GetAdjustPage() { return *m_adjust; }
    bool IsLinkPage() const { return m_linkPageShown; }
    const std::string& GetDriverPageAddress() const { return m_driverPage; }

    void OnPrint();
    void OnPrinterSetup();
    void OnEasySetup();
    void OnDriverPage();
    // The printer name and the copies from the settings.
    void FillControls();
    // The file the last PDF job went to, where the user can read and copy
    // it, while it is the file of the document's present name.
    void ShowPdfOutput();

private:
    std::unique_ptr<CPrintSetupPage> m_setup;
    std::unique_ptr<CPrintAdjustPage> m_adjust;
    std::unique_ptr<CPrintSetupLinkPage> m_linkSetup;
    bool m_linkPageShown = false;
    bool m_filling = false;
    std::string m_driverPage;
};

class CPrintPropView : public CVRNPropertyView {
    DECLARE_DYNCREATE(CPrintPropView)
public:
    std::unique_ptr<CDialog> CreateDialogObject() override;
    CPrintPropDialog* GetPrintDialog() const;
};
