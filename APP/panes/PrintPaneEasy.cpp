/*
 * Runs the easy setup of a printer on top of a maker object chosen by the factory from the device
 * name in the DEVMODE block. RunEasySetup first probes for a usable object and shows a notice if
 * there is none; otherwise it opens the dialog, which creates an object of its own. The dialog
 * loads the block into that object, and each choice goes to the object before both lists are read
 * back from it. OK applies the choices, after which RunEasySetup copies the resulting DEVMODE and
 * hands it to the application.
 */
#include "APP/panes/PrintPaneEasy.h"

#include <cstring>

#include "APP/app/VRNApp.h"
#include "framework/dialogs/LumoraDialog.h"
#include "platform/print/Printers.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "resources/lumora/LumoraIds.h"

namespace {

// What the preset library answers when it cannot be loaded.
constexpr int kLibraryMissing = 4;

// The function-local static is shared by SetMakerOverride, which assigns through the reference,
// and Create, which tests it. It starts empty, so the built-in makers are used until something is
// set.
CEasyPrintFactory::Maker& MakerOverride() {
    static CEasyPrintFactory::Maker maker;
    return maker;
}

// The preset library's entry points as the program calls them; the library
// is not shipped, so each answers that it is missing.
int PresetLibrarySpecifyPrinter(const std::string&) {
    return kLibraryMissing;
}

std::string DeviceOf(HGLOBAL devMode) {
    const auto* dm = static_cast<const DEVMODEA*>(::GlobalLock(devMode));
    if (!dm) return {};
    // dmDeviceName is a fixed array that a long name can fill without a terminator, so the length
    // is bounded by the array size. The name is copied before the block is unlocked; a block that
    // cannot be locked gives an empty name.
    const char* name = reinterpret_cast<const char*>(dm->dmDeviceName);
    std::string device(name, strnlen(name, sizeof dm->dmDeviceName));
    ::GlobalUnlock(devMode);
    return device;
}

} // namespace

// ---- the makers -----------------------------------------------------------------------------

bool CEasyPrintPresetMaker::Open(const std::string& printer) {
    // The library takes the name in a zeroed 512-byte buffer.
    char buffer[512] = {};
    // Copying at most 511 characters leaves the last zero in place, so a longer name is cut but
    // still terminated.
    std::strncpy(buffer, printer.c_str(), sizeof buffer - 1);
    if (PresetLibrarySpecifyPrinter(buffer) != 0) return false;
    m_printer = printer;
    return Reload() >= 1;
}

// Zero is below the 1 that Open asks for, so this maker does not open and Create goes on to the
// driver maker.
int CEasyPrintPresetMaker::Reload() {
    return 0;
}

bool CEasyPrintDriverMaker::Open(const std::string& printer) {
    // Without a name there is nothing to look up: the result rests on Reload alone and m_printer
    // stays as it was.
    if (printer.empty()) return Reload() >= 1;
    // No driver of this system offers the maker's settings entry.
    if (!PrinterExists(printer)) return false;
    m_printer = printer;
    m_hasEntry = false;
    Reload();
    return true;
}

// An override is asked first and its answer is final, even a null one. Otherwise the preset maker
// is tried before the driver maker. A non-null result only means that Open succeeded, so callers
// must still ask IsAvailable.
std::unique_ptr<CEasyPrintBase> CEasyPrintFactory::Create(const std::string& printer) {
    if (MakerOverride()) return MakerOverride()(printer);
    std::unique_ptr<CEasyPrintBase> easy = std::make_unique<CEasyPrintPresetMaker>();
    if (easy->Open(printer)) return easy;
    easy = std::make_unique<CEasyPrintDriverMaker>();
    if (easy->Open(printer)) return easy;
    return nullptr;
}

void CEasyPrintFactory::SetMakerOverride(Maker maker) {
    MakerOverride() = std::move(maker);
}

// ---- the dialog -----------------------------------------------------------------------------

CPRUIEasyPrintDlg::CPRUIEasyPrintDlg(CWnd* parent) : CDialog(IDD, parent) {
    // The handlers pass an item with only its id filled in, so a maker object must recognise items
    // by id, not by name or enabled. The lists are refilled afterwards because one choice can
    // change what else is offered. Selecting a row from code sends no CBN_SELCHANGE, so FillLists
    // does not call back into these handlers.
    MapControl(CBN_SELCHANGE, IDC_MEDIA, [this] {
        const int i = m_media.GetCurSel();
        if (!m_easy || i < 0) return;
        EasyPrintItem item;
        item.id = static_cast<int>(m_media.GetItemData(i));
        m_easy->SetMediaType(item);
        FillLists();
    });
    MapControl(CBN_SELCHANGE, IDC_PAPER, [this] {
        const int i = m_paper.GetCurSel();
        if (!m_easy || i < 0) return;
        EasyPrintItem item;
        item.id = static_cast<int>(m_paper.GetItemData(i));
        m_easy->SetPaperSize(item);
        FillLists();
    });
    MapCommand(IDC_BORDERLESS, [this] {
        if (!m_easy) return;
        // The box says borderless while the setter takes the opposite: a checked box passes false.
        m_easy->SetBordered(IsDlgButtonChecked(IDC_BORDERLESS) != BST_CHECKED);
        FillLists();
    });
}

CPRUIEasyPrintDlg::~CPRUIEasyPrintDlg() = default;

// The dialog only keeps the handle, so the caller must hold the block until this returns.
INT_PTR CPRUIEasyPrintDlg::Run(HGLOBAL devMode) {
    if (!devMode) return IDCANCEL;
    m_devMode = devMode;
    return DoModal();
}

BOOL CPRUIEasyPrintDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // A combo box missing from the template stays unattached, and FillLists then returns without
    // doing anything.
    if (::GetDlgItem(m_hWnd, IDC_MEDIA)) m_media.SubclassDlgItem(IDC_MEDIA, this);
    if (::GetDlgItem(m_hWnd, IDC_PAPER)) m_paper.SubclassDlgItem(IDC_PAPER, this);
    if (!m_easy) m_easy = CEasyPrintFactory::Create(DeviceOf(m_devMode));
    const int maker = m_easy ? m_easy->GetMakerKind() : 0;
    if (maker == 1)
        SetWindowText(LoadResourceString(IDS_PRESET_MAKER_CAPTION).c_str());
    else if (maker == 2)
        SetWindowText(LoadResourceString(IDS_DRIVER_MAKER_CAPTION).c_str());
    else
        SetWindowText((LoadResourceString(IDS_EASY_SETUP) + "の設定").c_str());
    bool loaded = false;
    if (m_easy && m_easy->IsAvailable()) {
        const auto* dm = static_cast<const DEVMODEA*>(::GlobalLock(m_devMode));
        // The object gets the printer's present settings before any list is read; if it refuses
        // them, the lists are left unfilled.
        loaded = dm && m_easy->SetDevMode(dm);
        ::GlobalUnlock(m_devMode);
    }
    if (loaded) FillLists();
    return TRUE;
}

// Rebuilds both lists from the object's state, so it must run after each setter call. If a list
// has entries but none is the current item, its first row is chosen and applied.
void CPRUIEasyPrintDlg::FillLists() {
    if (!m_easy || !m_media.m_hWnd || !m_paper.m_hWnd) return;
    m_media.ResetContent();
    m_paper.ResetContent();
    m_easy->Reload();

    // One list: its enabled items, the current one selected; -1 when none is.
    auto fill = [](CComboBox& box, const EasyPrintItem& current, bool haveCurrent,
                   const std::function<bool(int, EasyPrintItem*)>& next) {
        int selected = -1;
        EasyPrintItem item;
        for (int i = 0; next(i, &item); ++i) {
            // A disabled item is left out even when it is the current one; the result then stays
            // -1 and the first-row fallback below takes over.
            if (!item.enabled) continue;
            const int row = box.AddString(item.name.c_str());
            // The id is stored at the row AddString returns, since a sorted box may insert the
            // item elsewhere than at the end.
            box.SetItemData(row, static_cast<DWORD_PTR>(item.id));
            if (haveCurrent && item.id == current.id) {
                box.SetCurSel(row);
                selected = row;
            }
        }
        return selected;
    };
    EasyPrintItem media;
    const bool haveMedia = m_easy->GetMediaType(&media);
    const int mediaRow = fill(m_media, media, haveMedia, [this](int i, EasyPrintItem* it) {
        return m_easy->EnumMediaType(i, it);
    });
    EasyPrintItem paper;
    bool havePaper = m_easy->GetPaperSize(&paper);
    // With no current paper, the first one the object lists is set, so that the fill below has an
    // id to select.
    if (!havePaper && m_easy->EnumPaperSize(0, &paper)) {
        m_easy->SetPaperSize(paper);
        havePaper = true;
    }
    const int paperRow = fill(m_paper, paper, havePaper, [this](int i, EasyPrintItem* it) {
        return m_easy->EnumPaperSize(i, it);
    });

    if (CWnd* check = GetDlgItem(IDC_BORDERLESS))
        check->EnableWindow(m_easy->IsBorderlessSupported());
    CheckDlgButton(IDC_BORDERLESS, m_easy->IsBordered() ? BST_UNCHECKED : BST_CHECKED);

    if (mediaRow < 0 && m_media.GetCount() > 0) {
        EasyPrintItem first;
        first.id = static_cast<int>(m_media.GetItemData(0));
        m_easy->SetMediaType(first);
        m_easy->Apply();
        m_media.SetCurSel(0);
    }
    if (paperRow < 0 && m_paper.GetCount() > 0) {
        EasyPrintItem first;
        first.id = static_cast<int>(m_paper.GetItemData(0));
        m_easy->SetPaperSize(first);
        m_easy->Apply();
        m_paper.SetCurSel(0);
    }
    m_media.EnableWindow(m_media.GetCount() > 0);
    m_paper.EnableWindow(m_paper.GetCount() > 0);
}

void CPRUIEasyPrintDlg::OnOK() {
    // Apply comes before the dialog closes because RunEasySetup reads the DEVMODE from the same
    // object once DoModal has returned.
    if (m_easy) m_easy->Apply();
    EndDialog(IDOK);
}

// ---- the pane's command ---------------------------------------------------------------------

bool RunEasySetup(HGLOBAL devNames, HGLOBAL devMode, CWnd* parent) {
    std::unique_ptr<CEasyPrintBase> easy;
    if (devNames && devMode) easy = CEasyPrintFactory::Create(DeviceOf(devMode));
    if (!easy || !easy->IsAvailable()) {
        CLumoraDialog notice(parent);
        notice.DoModalWithText(LoadResourceString(IDS_NO_EASY_SETUP));
        return false;
    }
    // The probe object is released before the dialog creates its own for the same printer.
    easy.reset();
    CPRUIEasyPrintDlg dialog(parent);
    if (dialog.Run(devMode) != IDOK || !dialog.GetEasyPrint()) return false;
    const DEVMODEA* result = nullptr;
    if (!dialog.GetEasyPrint()->GetDevMode(&result) || !result) return false;
    // A DEVMODE is followed by the driver's private bytes, and both parts must be copied: a dmSize
    // of 156 with 1000 extra bytes needs 1156.
    const size_t size = size_t(result->dmSize) + result->dmDriverExtra;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) return false;
    // The result belongs to the dialog's object and goes away with it, hence the copy into a block
    // of its own.
    if (void* p = ::GlobalLock(block)) {
        std::memcpy(p, result, size);
        ::GlobalUnlock(block);
    }
    if (CVRNApp* app = GetVRNApp()) app->SetPrinterSettings(devNames, block);
    ::GlobalFree(block);
    return true;
}
