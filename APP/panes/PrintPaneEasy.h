#pragma once
// The printer makers' easy setup: paper size, media type and borderless
// printing in the maker's own terms, behind one interface. The makers'
// setting libraries are not part of this system: the maker classes talk to
// stand-ins of those libraries that answer as the libraries do for a printer
// they do not know, so the pane shows the notice instead. Tests may put an
// object of their own behind the factory.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GlobalMemory.h"
#include "platform/print/PrintTypes.h"
#include "platform/ui/controls/CtrlWrappers.h"
#include "platform/ui/dialogs/Dialog.h"

struct EasyPrintItem {
    int id = 0;
    std::string name;
    bool enabled = false;
};

class CEasyPrintBase {
public:
    virtual ~CEasyPrintBase() = default;
    virtual bool Open(const std::string& printer) {
        m_printer = printer;
        return true;
    }
    // Reads the lists again; below 1 on failure.
    virtual int Reload() = 0;
    virtual bool Apply() { return true; }
    // Settings from a DEVMODE block of the same printer and driver.
    virtual bool SetDevMode(const DEVMODEA*) { return false; }
    // The resulting DEVMODE, owned by the object.
    virtual bool GetDevMode(const DEVMODEA** out) {
        (void)out;
        return false;
    }
    virtual bool IsAvailable() { return false; }
    virtual bool SetMediaType(const EasyPrintItem&) { return false; }
    virtual bool GetMediaType(EasyPrintItem*) { return false; }
    virtual bool EnumMediaType(int, EasyPrintItem*) { return false; }
    virtual bool SetPaperSize(const EasyPrintItem&) { return false; }
    virtual bool GetPaperSize(EasyPrintItem*) { return false; }
    virtual bool EnumPaperSize(int, EasyPrintItem*) { return false; }
    virtual bool SetBorderless(const EasyPrintItem&) { return false; }
    virtual bool GetBorderless(EasyPrintItem*) { return false; }
    virtual bool EnumBorderless(int, EasyPrintItem*) { return false; }
    virtual bool IsBorderlessSupported() { return false; }
    // flag true: print with a border.
    virtual bool SetBordered(bool) { return false; }
    virtual bool IsBordered() { return false; }
    // Which maker's terms the object speaks (1 or 2), 0 for none.
    virtual int GetMakerKind() const { return 0; }

protected:
    std::string m_printer;
};

// The maker whose setting library holds presets per printer: every call of
// the library answers 4 (library not there), as for an unknown printer.
class CEasyPrintPresetMaker : public CEasyPrintBase {
public:
    bool Open(const std::string& printer) override;
    int Reload() override;
    int GetMakerKind() const override { return 1; }
};

// The maker whose printer driver offers a settings entry: no installed
// driver offers it here, so the object is never available.
class CEasyPrintDriverMaker : public CEasyPrintBase {
public:
    bool Open(const std::string& printer) override;
    int Reload() override { return 1; }
    bool IsAvailable() override { return m_hasEntry; }
    int GetMakerKind() const override { return 2; }

private:
    bool m_hasEntry = false;
};

class CEasyPrintFactory {
public:
    using Maker = std::function<std::unique_ptr<CEasyPrintBase>(const std::string& printer)>;
    // The first maker object whose Open succeeds, else null.
    static std::unique_ptr<CEasyPrintBase> Create(const std::string& printer);
    // Replaces the makers' objects (tests); an empty function restores them.
    static void SetMakerOverride(Maker maker);
};

class CPRUIEasyPrintDlg : public CDialog {
public:
    enum : UINT {
        IDD = 479,
        IDC_PICTURE = 1968,
        IDC_BORDERLESS = 1960,
        IDC_PAPER = 1959,
        IDC_MEDIA = 1958,
    };
    explicit CPRUIEasyPrintDlg(CWnd* parent = nullptr);
    ~CPRUIEasyPrintDlg() override;
    // IDCANCEL at once without a block.
    INT_PTR Run(HGLOBAL devMode);
    CEasyPrintBase* GetEasyPrint() const { return m_easy.get(); }
    BOOL OnInitDialog() override;
    void OnOK() override;
    void FillLists();

private:
    HGLOBAL m_devMode = nullptr;
    std::unique_ptr<CEasyPrintBase> m_easy;
    CComboBox m_media;
    CComboBox m_paper;
};

// The easy setup of the pane's button: the dialog for the document's printer
// blocks, or the notice when the printer has none. True when the user took
// new settings, which the application then holds.
bool RunEasySetup(HGLOBAL devNames, HGLOBAL devMode, CWnd* parent);
