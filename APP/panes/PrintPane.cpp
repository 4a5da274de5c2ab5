/*
 * Shows and edits the print settings of the open label document. The pages keep no settings of
 * their own: a handler looks up the document, writes the control's value into its CPrintConfig
 * and, where the views depend on it, has them refreshed. The dialog chooses its pages when it
 * opens, with the link settings page taking the place of the ordinary one for a document in link
 * mode. Filling an edit field raises the same change notice as typing does, so m_loading and
 * m_filling hold the handlers back meanwhile. Printing and the printer dialog are started by
 * sending commands to the print view and the main window.
 */
#include "APP/panes/PrintPane.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "APP/app/AppFrame.h"
#include "APP/app/AppUtil.h"
#include "APP/app/VRNApp.h"
#include "APP/panes/PrintPaneEasy.h"
#include "APP/panes/PrintPanePreview.h"
#include "APP/settings/AppProfile.h"
#include "APP/settings/ENVObject.h"
#include "document/VRNDoc.h"
#include "document/papers/LabelFormManager.h"
#include "document/papers/PaperChoice.h"
#include "document/print/PrintConfig.h"
#include "framework/dialogs/LumoraDialog.h"
#include "framework/pickers/ColorTable.h"
#include "framework/pickers/PaletteWnd.h"
#include "framework/printing/PRUILabelDlg.h"
#include "framework/printing/ViewIsotropicPrinting.h"
#include "platform/print/PrinterDC.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "resources/lumora/LumoraIds.h"

IMPLEMENT_DYNCREATE(CPrintPropView, CVRNPropertyView)

namespace {

constexpr UINT WM_VRN_HELP_QUERY = 0x806E;
constexpr UINT WM_VRN_HELP_TOPIC = 0x806F;
constexpr int kSettingsTopic = 1793;
constexpr int kOffsetTopic = 1794;
constexpr int kMaxCopies = CPrintConfig::kMaxCopies;
constexpr int kMaxOffset = CPrintConfig::kMaxOffset;

// Null without a document, and also when the document's print view is of another kind, so the
// caller has to test the result.
CViewIsotropicPrinting* PrintViewOf(CVRNDoc* doc) {
    return doc ? dynamic_cast<CViewIsotropicPrinting*>(doc->FindPrintView()) : nullptr;
}

// The bytes of a printer block up to what the program compares.
std::vector<BYTE> DevModeBytes(HGLOBAL block) {
    std::vector<BYTE> out;
    const auto* dm = static_cast<const DEVMODEA*>(::GlobalLock(block));
    if (!dm) return out;
    // The driver's private bytes follow the public part: with dmSize 156 and dmDriverExtra 1000,
    // 1156 bytes are compared. The block itself may be larger than was asked for, and its tail
    // would make equal settings look different.
    const size_t size =
        std::min<size_t>(size_t(dm->dmSize) + dm->dmDriverExtra, ::GlobalSize(block));
    const BYTE* p = reinterpret_cast<const BYTE*>(dm);
    out.assign(p, p + size);
    ::GlobalUnlock(block);
    return out;
}

std::vector<BYTE> DevNamesBytes(HGLOBAL block) {
    std::vector<BYTE> out;
    const auto* dn = static_cast<const DEVNAMES*>(::GlobalLock(block));
    if (!dn) return out;
    const size_t total = ::GlobalSize(block);
    const char* base = reinterpret_cast<const char*>(dn);
    // The output name is taken as the last string, and the bytes run up to and including its zero.
    // With "LPT1:" at offset 40 the zero is at 45, so 46 bytes are kept. The block's size is the
    // limit if no zero turns up.
    size_t end = dn->wOutputOffset;
    while (end < total && base[end] != '\0')
        ++end;
    out.assign(base, base + std::min(end + 1, total));
    ::GlobalUnlock(block);
    return out;
}

// Millimetres typed with a decimal point, in 0.1 mm cut towards zero.
int TenthsOfText(const std::string& text) {
    // An empty field or text that is no number reads as 0.
    const double mm = std::strtod(text.c_str(), nullptr);
    // 0.3 mm is 2.999.. tenths in binary: the small bias keeps it 3.
    const double tenths = mm * 10.0 + (mm >= 0 ? 1e-9 : -1e-9);
    // The cast drops the remainder on both sides of zero: 1.29 gives 12 and -1.29 gives -12.
    return static_cast<int>(tenths);
}

} // namespace

// Looked up afresh at each use and not stored, because the frame's document can change while the
// pane is open. Null when application, frame or document is missing, so callers test it.
CVRNDoc* GetPrintDocument() {
    CVRNApp* app = GetVRNApp();
    IAppFrame* frame = app ? app->GetAppFrame() : nullptr;
    return frame ? frame->GetLabelDocument() : nullptr;
}

// ---- the pages' base ------------------------------------------------------------------------

CPrintBasePage::CPrintBasePage(UINT templateId) : CVRNPropertyPage(templateId, 0) {
    MapCommand(IDC_PREVIEW, [this] { OpenPrintPreview(this); });
}

// With changed false the views are refreshed but the document is not marked, as when a page has
// just been filled or the design dialog was cancelled.
void CPrintBasePage::SettingsChanged(CVRNDoc* doc, bool changed) {
    if (!doc) return;
    // The settings are saved with the document: a change must not be lost at close.
    if (changed) doc->SetModifiedFlag(TRUE);
    doc->UpdateViews(nullptr, HINT_PRINT_SETTINGS);
}

// ---- the settings page ----------------------------------------------------------------------

CPrintSetupPage::CPrintSetupPage(UINT templateId) : CPrintBasePage(templateId) {
    MapCommand(IDC_PRINT_FRAMES, [this] {
        if (CVRNDoc* doc = GetPrintDocument(); doc && !m_loading) {
            doc->GetPrintConfig().m_printFrames = IsDlgButtonChecked(IDC_PRINT_FRAMES) ? 1 : 0;
            SettingsChanged(doc);
        }
    });
    MapCommand(IDC_OUTSIDE_FRAMES, [this] {
        if (CVRNDoc* doc = GetPrintDocument(); doc && !m_loading) {
            // The box is the reverse of the setting: a tick lets print go outside the frames and
            // so turns clipping off.
            doc->GetPrintConfig().m_clipToFrame = IsDlgButtonChecked(IDC_OUTSIDE_FRAMES) ? 0 : 1;
            SettingsChanged(doc);
        }
    });
    MapCommand(IDC_MIRROR, [this] {
        if (CVRNDoc* doc = GetPrintDocument(); doc && !m_loading) {
            doc->GetPrintConfig().m_mirror = IsDlgButtonChecked(IDC_MIRROR) ? 1 : 0;
            SettingsChanged(doc);
        }
    });
    // 1 is the front, 2 the back and 3 both; OnInitDialog reads m_sides by the same values.
    const std::pair<UINT, int> sides[] = {{IDC_FRONT, 1}, {IDC_BACK, 2}, {IDC_BOTH, 3}};
    for (const auto& [radio, sidesValue] : sides)
        MapCommand(radio, [this, radio = radio, value = sidesValue] {
            CVRNDoc* doc = GetPrintDocument();
            // Only the radio button that is now on writes its value; a notice from one that is off
            // must not overwrite it.
            if (!doc || m_loading || !IsDlgButtonChecked(radio)) return;
            doc->GetPrintConfig().SetSides(value);
            SettingsChanged(doc);
        });
    MapCommand(IDC_DESIGN_PER_CELL, [this] { RunDesignDialog(1); });
    MapCommand(IDC_DESIGN_TURN, [this] { RunDesignDialog(2); });
    MapCommand(IDC_DESIGN_ALL, [this] { RunDesignDialog(3); });
    // No colour dialog on this platform: both buttons open the colour popup.
    for (UINT button : {IDC_COLOUR_BAR, IDC_COLOUR_DROP})
        MapCommand(button, [this] {
            CVRNDoc* doc = GetPrintDocument();
            CWnd* bar = GetDlgItem(IDC_COLOUR_BAR);
            if (!doc || !bar) return;
            RECT r;
            bar->GetWindowRect(&r);
            // The popup opens at the bar's lower left corner whichever button was pressed. The
            // chosen colour comes back through the message handled below.
            CPaletteWnd::Popup(r.left, r.bottom, doc->GetPrintConfig().m_frameColour, this,
                               IDC_COLOUR_BAR);
        });
    MapMessage(ColorChangedMessage(), [this](WPARAM, LPARAM colour) -> LRESULT {
        CVRNDoc* doc = GetPrintDocument();
        if (!doc) return 0;
        // The top byte is masked off so that only red, green and blue are stored: 0x02FF8000
        // becomes 0xFF8000.
        doc->GetPrintConfig().m_frameColour = static_cast<COLORREF>(colour) & 0xFFFFFF;
        SetFrameColour(doc->GetPrintConfig().m_frameColour);
        SettingsChanged(doc);
        return 0;
    });
}

BOOL CPrintSetupPage::GetButtonBitmap(int index, ButtonBitmap* out) {
    static constexpr ButtonBitmap table[] = {
        {IDC_DESIGN_PER_CELL, 532}, {IDC_DESIGN_ALL, 533}, {IDC_DESIGN_TURN, 534}, {0, 0}};
    // The closing zero row is a valid index as well: 0 to 2 give buttons, 3 gives the zero row and
    // 4 gives FALSE.
    if (index < 0 || index >= static_cast<int>(std::size(table))) return FALSE;
    *out = table[index];
    return TRUE;
}

BOOL CPrintSetupPage::OnInitDialog() {
    CPrintBasePage::OnInitDialog();
    CVRNDoc* doc = GetPrintDocument();
    // The colour controls are attached before the document is tested, so they are set up even when
    // no document is open.
    if (::GetDlgItem(m_hWnd, IDC_COLOUR_BAR)) m_colour.SubclassDlgItem(IDC_COLOUR_BAR, this);
    if (::GetDlgItem(m_hWnd, IDC_COLOUR_DROP)) m_drop.SubclassDlgItem(IDC_COLOUR_DROP, this);
    if (!doc) return TRUE;
    m_loading = true;
    CPrintConfig& config = doc->GetPrintConfig();
    CheckDlgButton(IDC_PRINT_FRAMES, config.m_printFrames ? BST_CHECKED : BST_UNCHECKED);
    // Any value but 1 counts as unclipped, so the box is ticked for those too.
    CheckDlgButton(IDC_OUTSIDE_FRAMES, config.m_clipToFrame != 1 ? BST_CHECKED : BST_UNCHECKED);
    SetFrameColour(config.m_frameColour);
    // Preview pages count from 0 with the front first, so printing the back alone starts the
    // preview at page 1.
    config.SetPreviewPage(config.m_sides == 2 ? 1 : 0);
    const UINT side = config.m_sides == 2 ? IDC_BACK : config.m_sides == 3 ? IDC_BOTH : IDC_FRONT;
    for (UINT id : {IDC_FRONT, IDC_BACK, IDC_BOTH})
        CheckDlgButton(id, id == side ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_MIRROR, config.m_mirror ? BST_CHECKED : BST_UNCHECKED);
    EnableItem(IDC_DESIGN_ALL, doc->IsGridLayout());
    // The back and both choices need a form with two sides, which a form flag other than 0 tells.
    const BOOL twoSided = doc->GetFormFlag() != 0;
    EnableItem(IDC_BACK, twoSided);
    EnableItem(IDC_BOTH, twoSided);
    m_loading = false;
    // Showing the settings is no change to the document, yet the views must follow the preview
    // page set above.
    SettingsChanged(doc, false);
    return TRUE;
}

void CPrintSetupPage::SetFrameColour(COLORREF colour) {
    if (!m_colour.m_hWnd) return;
    m_colour.SetColor(&colour);
    m_colour.Invalidate();
}

// Mode 1 chooses the cells that print, mode 2 the cells that are turned and mode 3 one design for
// the whole sheet. The dialog receives the present state of all three whichever mode it opens in.
void CPrintSetupPage::RunDesignDialog(int mode) {
    CVRNDoc* doc = GetPrintDocument();
    if (!doc) return;
    CPrintConfig& config = doc->GetPrintConfig();
    CPRUILabelDlg dialog(this);
    dialog.m_clickMode = mode;
    // Front and back alternate in the preview, so the remainder gives the side: page 2 is a front
    // (0), page 3 a back (1).
    dialog.m_side = config.m_previewPage % 2;
    dialog.m_selectedDesign = config.m_selectedDesign;
    for (int i = 0; i < CPRUILabelDlg::kCells; ++i) {
        // The dialog's flag says print while the setting says off, so the value is turned round
        // here and again on the way back.
        dialog.m_printFlags[i] = config.IsCellOff(i) ? 0 : 1;
        dialog.m_turnFlags[i] = config.IsCellTurned(i) ? 1 : 0;
    }
    const bool taken = dialog.DoModal() == IDOK;
    if (taken) {
        for (int i = 0; i < CPRUILabelDlg::kCells; ++i) {
            // Only the setting that belongs to the mode is written back; the other two were passed
            // in just to be shown.
            if (mode == 1) config.m_cellOff[i] = dialog.m_printFlags[i] == 0;
            if (mode == 2) config.m_cellTurned[i] = dialog.m_turnFlags[i] != 0;
        }
        if (mode == 3) config.m_selectedDesign = dialog.m_selectedDesign;
    }
    // A cancelled dialog still refreshes the views but leaves the document unmarked.
    SettingsChanged(doc, taken);
}

// ---- the link settings page -----------------------------------------------------------------

CPrintSetupLinkPage::CPrintSetupLinkPage() : CPrintSetupPage(IDD) {
    for (UINT id : {IDC_FIRST_ROW, IDC_LAST_ROW})
        MapControl(EN_CHANGE, id, [this] { WriteRows(); });
    MapControl(EN_CHANGE, IDC_COPIES_PER_ROW, [this] {
        CVRNDoc* doc = GetPrintDocument();
        const int n = Value(IDC_COPIES_PER_ROW);
        // An emptied field reads as 0, so the old number stays while the user is still typing a
        // new one.
        if (!doc || m_loading || n < 1) return;
        doc->GetPrintConfig().SetCopiesPerRow(std::min(n, kMaxCopies));
        SettingsChanged(doc);
    });
    MapControl(EN_CHANGE, IDC_START, [this] {
        CVRNDoc* doc = GetPrintDocument();
        if (!doc || m_loading) return;
        // The field counts positions from 1 and the setting from 0: a 5 typed here is stored as 4.
        doc->GetPrintConfig().SetStartPosition(Value(IDC_START) - 1);
        SettingsChanged(doc);
    });
}

// Returns 0 when the field holds no number, which the handlers for rows and copies treat as not
// yet entered.
int CPrintSetupLinkPage::Value(UINT id) const {
    BOOL ok = FALSE;
    const int v = static_cast<int>(GetDlgItemInt(id, &ok, TRUE));
    return ok ? v : 0;
}

// Both ends are written together whichever field changed. Until both hold at least 1, the earlier
// range stays in force.
void CPrintSetupLinkPage::WriteRows() {
    CVRNDoc* doc = GetPrintDocument();
    if (!doc || m_loading) return;
    const int first = Value(IDC_FIRST_ROW), last = Value(IDC_LAST_ROW);
    if (first < 1 || last < 1) return;
    // Rows 3 to 10 on the page are 2 to 9 in the setting.
    doc->GetPrintConfig().SetRowRange(first - 1, last - 1);
    SettingsChanged(doc);
}

BOOL CPrintSetupLinkPage::OnInitDialog() {
    CVRNDoc* doc = GetPrintDocument();
    if (!doc) return CPrintSetupPage::OnInitDialog();
    // Filling the first row's field would otherwise run WriteRows while the last row's field is
    // still unfilled.
    m_loading = true;
    CPrintConfig& config = doc->GetPrintConfig();
    CTextTable& table = doc->GetMergeTable();
    const int lastUsed = table.GetLastUsedRow();
    // A negative last row means an empty table, which still counts as one row so that the spin
    // ranges stay valid. With a last used row of 11 there are 12 rows.
    const int rows = lastUsed < 0 ? 1 : lastUsed + 1;
    int labels = doc->GetFormManager() ? doc->GetFormManager()->GetLabelCount() : 1;
    // A form without labels, like a missing form manager, leaves position 1 to choose.
    labels = std::max(labels, 1);
    SendDlgItemMessage(IDC_COPIES_PER_ROW_SPIN, UDM_SETRANGE32, 1, kMaxCopies);
    SendDlgItemMessage(IDC_START_SPIN, UDM_SETRANGE32, 1, labels);
    SendDlgItemMessage(IDC_FIRST_ROW_SPIN, UDM_SETRANGE32, 1, rows);
    SendDlgItemMessage(IDC_LAST_ROW_SPIN, UDM_SETRANGE32, 1, rows);
    // Opening the page selects the full table again; a range chosen earlier is not kept.
    config.SetRowRange(0, rows - 1);
    int first = 0, last = 0;
    // Read back from the settings, so the fields show the range as it was really taken.
    config.GetRowRange(first, last);
    SetDlgItemInt(IDC_FIRST_ROW, static_cast<UINT>(first + 1), FALSE);
    SetDlgItemInt(IDC_LAST_ROW, static_cast<UINT>(last + 1), FALSE);
    SetDlgItemInt(IDC_START, static_cast<UINT>(config.m_startPosition + 1), FALSE);
    SetDlgItemInt(IDC_COPIES_PER_ROW, static_cast<UINT>(config.m_copiesPerRow), FALSE);
    table.BuildPrintRows();
    m_loading = false;
    // The base comes last: it fills the shared controls under its own m_loading and then refreshes
    // the views, which by now can use the new row range.
    return CPrintSetupPage::OnInitDialog();
}

// ---- the offset page ------------------------------------------------------------------------

CPrintAdjustPage::CPrintAdjustPage() : CPrintBasePage(IDD) {
    for (UINT id : {IDC_LEFT, IDC_TOP})
        MapControl(EN_CHANGE, id, [this] { WriteOffsets(); });
    MapCommand(IDC_CLEAR, [this] {
        // Both fields are cleared with the handler held back, and WriteOffsets then runs once.
        // Otherwise the left offset would be stored as 0 together with the old top offset.
        m_loading = true;
        SetDlgItemText(IDC_LEFT, "0.0");
        SetDlgItemText(IDC_TOP, "0.0");
        m_loading = false;
        WriteOffsets();
    });
    // The arrows step the offset by 0.1 mm within the spin's range.
    MapNotify(UDN_DELTAPOS, IDC_LEFT_SPIN, [this](NMHDR* nm, LRESULT* result) {
        const auto* ud = reinterpret_cast<const NMUPDOWN*>(nm);
        // The step is made in whole tenths, so repeated clicks gather no rounding error: "1.2" is
        // 12, and one step up gives 13 and the text "1.3".
        const int v =
            std::clamp(TenthsOfText(GetItemText(IDC_LEFT)) + ud->iDelta, -kMaxOffset, kMaxOffset);
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", v / 10.0);
        // Setting the text raises the change notice, and that is what stores the offset. The
        // result of 1 stops the spin control from moving its own position, so the text remains the
        // only value.
        SetDlgItemText(IDC_LEFT, text);
        *result = 1;
    });
    MapNotify(UDN_DELTAPOS, IDC_TOP_SPIN, [this](NMHDR* nm, LRESULT* result) {
        const auto* ud = reinterpret_cast<const NMUPDOWN*>(nm);
        // At either end of the range a further step gives the same text again.
        const int v =
            std::clamp(TenthsOfText(GetItemText(IDC_TOP)) + ud->iDelta, -kMaxOffset, kMaxOffset);
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", v / 10.0);
        SetDlgItemText(IDC_TOP, text);
        *result = 1;
    });
}

BOOL CPrintAdjustPage::OnInitDialog() {
    CPrintBasePage::OnInitDialog();
    CVRNDoc* doc = GetPrintDocument();
    SendDlgItemMessage(IDC_LEFT_SPIN, UDM_SETRANGE32, static_cast<WPARAM>(-kMaxOffset), kMaxOffset);
    SendDlgItemMessage(IDC_TOP_SPIN, UDM_SETRANGE32, static_cast<WPARAM>(-kMaxOffset), kMaxOffset);
    if (!doc) return TRUE;
    // Without this, filling the left field would store the offsets while the top field is still
    // empty and so reads as 0.
    m_loading = true;
    const CPrintConfig& config = doc->GetPrintConfig();
    char text[32];
    // Offsets are kept in tenths of a millimetre: -5 is shown as "-0.5".
    std::snprintf(text, sizeof text, "%.1f", config.m_offsetX / 10.0);
    SetDlgItemText(IDC_LEFT, text);
    std::snprintf(text, sizeof text, "%.1f", config.m_offsetY / 10.0);
    SetDlgItemText(IDC_TOP, text);
    m_loading = false;
    return TRUE;
}

void CPrintAdjustPage::WriteOffsets() {
    CVRNDoc* doc = GetPrintDocument();
    if (!doc || m_loading || !m_hWnd) return;
    CPrintConfig& config = doc->GetPrintConfig();
    const int x = TenthsOfText(GetItemText(IDC_LEFT));
    const int y = TenthsOfText(GetItemText(IDC_TOP));
    // Typing that leaves the value the same, such as "1.20" after "1.2", does not mark the
    // document as changed.
    if (x == config.m_offsetX && y == config.m_offsetY) return;
    config.m_offsetX = x;
    config.m_offsetY = y;
    // The offset moves every printed label: the document is changed.
    doc->SetModifiedFlag(TRUE);
}

// ---- the pane's dialog ----------------------------------------------------------------------

CPrintPropDialog::CPrintPropDialog()
    : CVRNAutoSizeTabDialog(IDD, nullptr), m_setup(std::make_unique<CPrintSetupPage>()),
      m_adjust(std::make_unique<CPrintAdjustPage>()),
      m_linkSetup(std::make_unique<CPrintSetupLinkPage>()) {
    MapCommand(IDC_PRINT, [this] { OnPrint(); });
    MapCommand(IDC_PRINTER_SETUP, [this] { OnPrinterSetup(); });
    MapCommand(IDC_EASY_SETUP, [this] { OnEasySetup(); });
    MapCommand(IDC_DRIVER_PAGE, [this] { OnDriverPage(); });
    MapControl(EN_CHANGE, IDC_COPIES, [this] {
        CVRNDoc* doc = GetPrintDocument();
        if (!doc || m_filling) return;
        BOOL ok = FALSE;
        const int n = static_cast<int>(GetDlgItemInt(IDC_COPIES, &ok, FALSE));
        // An empty field or a 0 keeps the last number, and a larger one is cut to the limit. The
        // document is not marked here: the copies go back to 1 each time the dialog opens.
        if (ok && n >= 1) doc->GetPrintConfig().SetCopies(std::min(n, kMaxCopies));
    });
    MapMessage(WM_VRN_HELP_QUERY, [this](WPARAM, LPARAM) -> LRESULT {
        CPropertyPage* active = m_sheet.m_hWnd ? m_sheet.GetActivePage() : nullptr;
        int topic = 0;
        // The two setup pages share one help topic. With no known page in front the answer is 0
        // and nothing is sent to the main window.
        if (active == m_setup.get() || active == m_linkSetup.get()) topic = kSettingsTopic;
        if (active == m_adjust.get()) topic = kOffsetTopic;
        if (!topic) return 0;
        if (CWnd* main = AfxGetMainWnd())
            main->SendMessage(WM_VRN_HELP_TOPIC, static_cast<WPARAM>(topic),
                              static_cast<LPARAM>(GetDlgCtrlID()));
        return 1;
    });
}

CPrintPropDialog::~CPrintPropDialog() {
    // The window goes while the pages still exist. They are members and are freed before the
    // base's destructor runs, which would be too late for windows that belong to them.
    if (m_hWnd) DestroyWindow();
}

// Follows the choice made in OnInitDialog; the other setup page exists but is not in the sheet.
CPrintSetupPage& CPrintPropDialog::GetSetupPage() {
    if (m_linkPageShown) return *m_linkSetup;
    return *m_setup;
}

BOOL CPrintPropDialog::GetButtonBitmap(int index, ButtonBitmap* out) {
    static constexpr ButtonBitmap table[] = {{IDC_PRINT, 689}, {IDC_DRIVER_PAGE, 684}, {0, 0}};
    if (index < 0 || index >= static_cast<int>(std::size(table))) return FALSE;
    *out = table[index];
    return TRUE;
}

BOOL CPrintPropDialog::OnInitDialog() {
    CVRNDoc* doc = GetPrintDocument();
    // Read once: the setup page in the sheet stays the same for this window even if the document's
    // mode changes later.
    m_linkPageShown = doc && doc->IsLinkMode();
    if (m_linkPageShown)
        AddPage(m_linkSetup.get());
    else
        AddPage(m_setup.get());
    AddPage(m_adjust.get());
    CVRNAutoSizeTabDialog::OnInitDialog();
    SendDlgItemMessage(IDC_COPIES_SPIN, UDM_SETRANGE32, 1, kMaxCopies);
    if (!doc) return TRUE;
    CPrintConfig& config = doc->GetPrintConfig();
    config.SetCopies(1);
    // The document's printer is handed on before SetDevice runs with nulls, so the blocks are read
    // as the document holds them.
    if (CVRNApp* app = GetVRNApp())
        app->SetPrinterSettings(config.GetDevNames(), config.GetDevMode());
    config.SetDevice(nullptr, nullptr);
    doc->SendToViews(::RegisterWindowMessage(kRightViewInitMessage), 0, 0);

    // Emptied first, so that a form without a catalogue entry doesn't keep an address from before
    // and its button stays off.
    m_driverPage.clear();
    const std::unique_ptr<CICatalog> catalog =
        CreateCatalog(AppGetProfileString("ENVObject", "CatalogUrl", ""));
    CLabelFormManager* form = doc->GetFormManager();
    const long id = form ? catalog->GetCatalogId(form->m_formInfo.m_paperName.c_str()) : 0;
    if (id != 0) {
        // The catalogue's address with the print-settings view in place of the catalogue's.
        std::string address = catalog->GetUrl(static_cast<unsigned long>(id));
        const std::string from = "view=catalog", to = "view=printsetup";
        // An address without the catalogue part is used unchanged; otherwise the first match alone
        // is replaced.
        if (const auto at = address.find(from); at != std::string::npos)
            address.replace(at, from.size(), to);
        m_driverPage = address;
    }
    if (CWnd* button = GetDlgItem(IDC_DRIVER_PAGE)) button->EnableWindow(!m_driverPage.empty());
    FillControls();
    return TRUE;
}

// Called at opening and again after either printer dialog, since both can change the printer's
// name.
void CPrintPropDialog::FillControls() {
    CVRNDoc* doc = GetPrintDocument();
    if (!doc || !m_hWnd) return;
    // Setting the copies raises the field's change notice, which must not be written back as if
    // the user had typed it.
    m_filling = true;
    const CPrintConfig& config = doc->GetPrintConfig();
    SetDlgItemText(IDC_PRINTER, config.GetDeviceName().c_str());
    SetDlgItemInt(IDC_COPIES, static_cast<UINT>(config.m_copies), FALSE);
    m_filling = false;
    ShowPdfOutput();
}

void CPrintPropDialog::ShowPdfOutput() {
    if (!m_hWnd) return;
    CVRNApp* app = GetVRNApp();
    CVRNDoc* doc = GetPrintDocument();
    std::string path = app ? app->GetLastPdfOutput() : std::string();
    // A file of another name (an earlier document's, or this one's before it
    // was saved under a new name) would read as where the next print goes.
    if (!doc || !IsDefaultPdfOutputOf(path, PrintJobName(doc->GetTitle()))) path.clear();
    // Leaves the field alone when nothing changed, so that a selection the user made in it stays.
    if (GetDlgItemText(IDC_PDF_OUTPUT) == path) return;
    SetDlgItemText(IDC_PDF_OUTPUT, path.c_str());
    // The end of a long path is its file name: that is the part to see.
    if (HWND edit = ::GetDlgItem(m_hWnd, IDC_PDF_OUTPUT)) {
        const auto end = static_cast<WPARAM>(path.size());
        ::SendMessage(edit, EM_SETSEL, end, static_cast<LPARAM>(end));
    }
}

void CPrintPropDialog::OnPrint() {
    CVRNDoc* doc = GetPrintDocument();
    CViewIsotropicPrinting* view = PrintViewOf(doc);
    if (!view || !view->m_hWnd) return;
    std::string driver;
    doc->GetPrintConfig().GetDriverFileName(driver);
    // Must be set before the command goes out, because SendMessage runs the whole print command
    // before it returns.
    view->m_driverPath = driver;
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
}

void CPrintPropDialog::OnPrinterSetup() {
    CVRNDoc* doc = GetPrintDocument();
    if (!doc) return;
    CPrintConfig& config = doc->GetPrintConfig();
    const bool hadBoth = config.GetDevNames() && config.GetDevMode();
    // The bytes are copied because the printer dialog may replace or rewrite the blocks; the
    // handles alone would not show a change made in place.
    std::vector<BYTE> modeBefore, namesBefore;
    if (hadBoth) {
        modeBefore = DevModeBytes(config.GetDevMode());
        namesBefore = DevNamesBytes(config.GetDevNames());
    }
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP_CMD, 0);
    config.SetDevice(nullptr, nullptr);
    // The document is marked only if there is a printer now and either there was none before or
    // one of the blocks differs. Leaving the dialog without a change therefore asks for no saving.
    if (config.GetDevNames() && config.GetDevMode() &&
        (!hadBoth || DevModeBytes(config.GetDevMode()) != modeBefore ||
         DevNamesBytes(config.GetDevNames()) != namesBefore)) {
        doc->SetModifiedFlag(TRUE);
        doc->SendToViews(::RegisterWindowMessage(kRightViewInitMessage), 0, 0);
    }
    // Runs even when nothing differed, so the fields match the settings in any case.
    FillControls();
}

void CPrintPropDialog::OnEasySetup() {
    CVRNDoc* doc = GetPrintDocument();
    if (!doc) return;
    CVRNApp* app = GetVRNApp();
    CPrintConfig& config = doc->GetPrintConfig();
    // Easy setup needs the user's setting as well as both printer blocks; if one is missing, the
    // notice below appears instead.
    const bool enabled = app && app->GetEnv() && app->GetEnv()->m_bEasyPrint;
    if (enabled && config.GetDevNames() && config.GetDevMode()) {
        if (RunEasySetup(config.GetDevNames(), config.GetDevMode(), this)) {
            config.SetDevice(nullptr, nullptr);
            doc->SetModifiedFlag(TRUE);
            FillControls();
        }
        // A cancelled easy setup ends here too: the notice is only for when it could not be run at
        // all.
        return;
    }
    CLumoraDialog notice(this);
    notice.DoModalWithText(LoadResourceString(IDS_NO_EASY_SETUP));
}

void CPrintPropDialog::OnDriverPage() {
    // Tests the address again, as the button's state was set when the dialog opened.
    if (GetPrintDocument() && !m_driverPage.empty()) OpenURL(m_driverPage.c_str());
}

// ---- the pane -------------------------------------------------------------------------------

std::unique_ptr<CDialog> CPrintPropView::CreateDialogObject() {
    return std::make_unique<CPrintPropDialog>();
}

// Null until the dialog has been created, so callers must test it.
CPrintPropDialog* CPrintPropView::GetPrintDialog() const {
    return dynamic_cast<CPrintPropDialog*>(m_dialog.get());
}
