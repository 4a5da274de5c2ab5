/*
 * Shows and edits barcode settings on a property page. The controls work on one shared parameter
 * object: SaveControls reads them into it and applies it to the selection, and LoadControls writes
 * it back, together with the limits of the chosen symbology. User changes reach SaveControls
 * through UpdateData, and each save is followed by a load, so the page shows what the settings
 * became. The flag m_loading keeps the page's own writes from being taken for user input, and
 * m_dataTyped tells whether the data text itself was edited.
 */
#include "APP/panes/BarcodePage.h"

#include "APP/panes/FigurePane.h"
#include "APP/panes/LinkDialogs.h"
#include "APP/panes/TextPages.h"
#include "APP/views/StUndoRegister.h"
#include "APP/views/VRNLabelView.h"
#include "document/VRNDoc.h"
#include "document/undo/CmdPacket.h"
#include "merge/LinkType.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "symbols/ObjBarcode.h"
#include "symbols/ObjParaBarcode.h"

#include <cstdio>
#include <vector>

namespace {

constexpr const char* kSymbologyNames[kSymbologyCount] = {
    "JAN(標準)",  "JAN(短縮)",      "物流(標準)",
    "物流(拡張)", "物流(アドオン)", "ITF(Interleaved Two of Five)",
    "NW-7",       "Code39",         "Code128"};
constexpr const char* kRatios[] = {"2.0", "2.5", "3.0"};
constexpr int kFontSizes[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                              14, 16, 18, 20, 24, 28, 32, 36, 40, 48, 50};

// The group box and the controls that follow it up to the next group; the
// labels inside start groups of their own and do not end it.
void ShowControlGroup(HWND page, int groupId, bool show) {
    HWND item = ::GetDlgItem(page, groupId);
    if (!item) return;
    const int command = show ? SW_SHOW : SW_HIDE;
    ::ShowWindow(item, command);
    // The walk follows the window order of the controls, so their order in the dialog decides
    // which ones belong to the group.
    for (CWnd* next = CWnd::FromHandle(item)->GetNextWindow(GW_HWNDNEXT); next;
         next = next->GetNextWindow(GW_HWNDNEXT)) {
        if ((::GetWindowLong(next->m_hWnd, GWL_STYLE) & WS_GROUP) &&
            GetClassNameString(next->m_hWnd) != "Static")
            break;
        ::ShowWindow(next->m_hWnd, command);
    }
}

void SelectOneChar(CComboBox& box, int ch) {
    const char text[2] = {static_cast<char>(ch), 0};
    // A character that is not in the list gives -1, which clears the selection.
    box.SetCurSel(box.FindStringExact(-1, text));
}

} // namespace

// ---- CBarcodeContentEdit / CStartStopComboBox -------------------------------------------

uint32_t CBarcodeContentEdit::FilterChar(uint32_t code) {
    // The symbology may pass the character, replace it or refuse it with 0; a refusal beeps.
    // Without a barcode every character except 0 passes.
    const uint32_t answer = m_barcode ? m_barcode->GetSymbology().FilterChar(code) : code;
    if (!answer) ::MessageBeep(MB_ICONWARNING);
    return answer;
}

void CBarcodeContentEdit::GetLengthRange(int* minimum, int* maximum) {
    // 0 to 96 holds until a barcode is attached. A caller may pass null for a limit it does not
    // need.
    IntRange range{0, 96};
    if (m_barcode) range = m_barcode->GetSymbology().GetLengthRange();
    if (minimum) *minimum = range.min;
    if (maximum) *maximum = range.max;
}

void CStartStopComboBox::FillRange(int first, int last) {
    SendMessage(WM_SETREDRAW, FALSE, 0);
    ResetContent();
    // Both ends are included: 65 to 68 adds "A", "B", "C" and "D". A negative first value, or one
    // above last, leaves the list empty.
    for (int ch = first; ch >= 0 && ch <= last; ++ch) {
        const char text[2] = {static_cast<char>(ch), 0};
        AddString(text);
    }
    SendMessage(WM_SETREDRAW, TRUE, 0);
}

// ---- CBarcodePage -----------------------------------------------------------------------

CBarcodePage::CBarcodePage() : CVRNMultiObjPropPage(IDD_BARCODE_PAGE, 0) {
    for (int id :
         {IDC_SYMBOLOGY, IDC_RATIO, IDC_FONT, IDC_FONT_SIZE, IDC_START_CHAR, IDC_STOP_CHAR})
        MapControl(CBN_SELCHANGE, id, [this] { OnControlChanged(); });
    MapControl(EN_CHANGE, IDC_DATA, [this] {
        // Set just for the length of this call, which runs through UpdateData and SaveControls to
        // ApplyToSelection. That is where the flag decides whether the typed text goes to all
        // selected barcodes.
        m_dataTyped = true;
        OnControlChanged();
        m_dataTyped = false;
    });
    for (int id : {IDC_QUIET_ZONE, IDC_SHOW_TEXT})
        MapCommand(id, [this] { OnControlChanged(); });
    MapCommand(IDC_FIT_FRAME, [this] { OnAdjustFrame(); });
    // In link mode the button binds the object to a column of the merge table.
    MapCommand(IDC_LINK_SETTINGS, [this] {
        if (RunLinkSettingsForPage(this)) LoadControls();
    });
}

CObjParaBarcode& CBarcodePage::BarcodePagePara() {
    // The one object is shared by all instances of the page and outlives them, so its settings
    // carry over from one showing to the next.
    static CObjParaBarcode para;
    return para;
}

CObjParaBase* CBarcodePage::GetParaObject() {
    return &BarcodePagePara();
}

void CBarcodePage::ReloadFromObject(CObjBase* obj) {
    // Null and objects of other types leave the present settings untouched.
    if (!obj || obj->GetType() != OBJ_BARCODE) return;
    BarcodePagePara().LoadFromObject(obj);
    m_symbologyIndex = BarcodePagePara().GetSymbologyIndex();
}

BOOL CBarcodePage::OnInitDialog() {
    CObjParaBarcode& para = BarcodePagePara();
    // A module width of 0 is taken as settings not filled in yet, so the symbology's defaults come
    // first.
    if (para.GetModuleWidth() == 0) para.ApplySymbologyDefaults();
    m_symbologyIndex = para.GetSymbologyIndex();
    m_data.m_barcode = &para;
    m_barHeight.m_decimals = 2;
    m_moduleWidth.m_decimals = 3;
    m_ratio.SetDecimals(1);
    CVRNPropertyPage::OnInitDialog();
    m_symbology.SubclassDlgItem(IDC_SYMBOLOGY, this);
    for (const char* name : kSymbologyNames)
        m_symbology.AddString(name);
    m_data.SubclassDlgItem(IDC_DATA, this);
    m_start.SubclassDlgItem(IDC_START_CHAR, this);
    m_stop.SubclassDlgItem(IDC_STOP_CHAR, this);
    m_barHeight.SubclassDlgItem(IDC_BAR_HEIGHT, this);
    m_barHeight.SetAccel();
    m_moduleWidth.SubclassDlgItem(IDC_MODULE_WIDTH, this);
    m_moduleWidth.SetAccel();
    m_ratio.SubclassDlgItem(IDC_RATIO, this);
    // The ratio is kept as an integer with one decimal: 20 is 2.0 and 30 is 3.0, the first and
    // last entries of kRatios.
    m_ratio.m_min = 20;
    m_ratio.m_max = 30;
    for (const char* ratio : kRatios)
        m_ratio.AddString(ratio);
    m_font.SubclassDlgItem(IDC_FONT, this);
    m_fontSize.SubclassDlgItem(IDC_FONT_SIZE, this);
    for (int size : kFontSizes) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", size);
        m_fontSize.AddString(text);
    }
    FillFontComboBox(m_font, para.GetFontName());
    m_linkColumn.SubclassDlgItem(IDC_LINK_COLUMN, this);
    m_angle.m_min = 0;
    m_angle.m_max = 359;
    m_angle.m_wrap = true;
    m_angle.SubclassDlgItem(IDC_ANGLE, this);
    m_angle.UpdateSpinRange();
    // The lists have to be filled and the controls attached by now, because this call selects the
    // entries and sets the values.
    UpdateData(FALSE);
    return TRUE;
}

void CBarcodePage::DoDataExchange(CDataExchange* dx) {
    CVRNPropertyPage::DoDataExchange(dx);
    // An exchange may come before OnInitDialog has attached the controls; there is nothing to read
    // or fill then.
    if (!m_symbology.m_hWnd) return;
    if (dx->m_bSaveAndValidate) SaveControls();
    // Loading follows a save too: a new symbology changes the limits, the enabled controls and
    // perhaps the values, and the page has to show them.
    LoadControls();
}

void CBarcodePage::OnControlChanged() {
    // Filling the controls sends the same notifications as the user does. Without this test
    // LoadControls would start a save from a half-filled page.
    if (m_loading || !m_symbology.m_hWnd) return;
    SetModified(TRUE);
    UpdateData(TRUE);
}

LRESULT CBarcodePage::OnDelayedChange(WPARAM wParam, LPARAM controlId) {
    CVRNPropertyPage::OnDelayedChange(wParam, controlId);
    // The name and the angle do not belong to the barcode settings that SaveControls writes, so
    // they go no further than the base class.
    if (controlId == IDC_OBJECT_NAME || controlId == IDC_ANGLE) return 0;
    if (controlId == IDC_FONT) m_font.ReadOrSelect(0);
    SetModified(TRUE);
    if (!m_loading) UpdateData(TRUE);
    return 1;
}

void CBarcodePage::SaveControls() {
    CObjParaBarcode& para = BarcodePagePara();
    LoadFromObject();
    const int index = m_symbology.GetCurSel();
    // The symbology goes in first, because the font size limits below are asked from it. With no
    // entry selected the index is -1 and the old symbology stays.
    if (index >= 0) para.SetSymbology(static_cast<BYTE>(index));
    para.SetText(m_data.GetWindowText());
    para.SetBarHeight(m_barHeight.GetValue());
    para.SetModuleWidth(m_moduleWidth.GetValue());
    para.SetQuietZone(IsDlgButtonChecked(IDC_QUIET_ZONE) ? 1 : 0);
    para.SetRatio(m_ratio.GetValue());
    para.SetShowText(IsDlgButtonChecked(IDC_SHOW_TEXT) ? 1 : 0);
    const std::string font = m_font.GetValueText();
    if (!font.empty()) para.SetFontName(font);
    m_fontSize.m_min = para.GetSymbology().GetFontSizeRange().min;
    m_fontSize.m_max = para.GetSymbology().GetFontSizeRange().max;
    // A typed size is the edit field's text: the list may still hold the
    // entry chosen before the typing.
    int32_t size = 0;
    // A readable number is fitted to the limits, one reported as Above takes the maximum, and for
    // other text the combo box's own value is used. The size has to be small in the end, since it
    // is stored in a BYTE.
    switch (ReadScaledNumber(m_fontSize.GetWindowText(), 0, ScaledRounding::Floor, &size)) {
    case ScaledRead::Number:
        m_fontSize.ClampToRange(size);
        break;
    case ScaledRead::Above:
        size = m_fontSize.m_max;
        break;
    default:
        size = m_fontSize.GetValue();
        break;
    }
    para.SetFontSize(static_cast<BYTE>(size));
    const std::string start = m_start.GetWindowText(), stop = m_stop.GetWindowText();
    // An empty field, as when the symbology has no such characters to offer, keeps the stored
    // character.
    if (!start.empty()) para.SetStartChar(start[0]);
    if (!stop.empty()) para.SetStopChar(stop[0]);
    // This comes after the setters on purpose: the values just read belong to the old symbology,
    // and the defaults have to replace them. Comparing with m_symbologyIndex keeps later edits
    // from being reset in the same way.
    if (index >= 0 && index != m_symbologyIndex) {
        // A new symbology starts from its own sizes, font and start/stop; the text stays.
        m_symbologyIndex = index;
        para.ApplySymbologyDefaults();
    }
    // When no selected barcode takes the edit, the settings go to the page's own object.
    if (!ApplyToSelection()) ApplyToObject();
}

bool CBarcodePage::ApplyToSelection() {
    const CObjBarcodeBase& settings = BarcodePagePara();
    return EditSelection(OBJ_BARCODE, [&](CObjParaBase& para) {
               auto* copy = dynamic_cast<CObjParaBarcode*>(&para);
               if (!copy) return false;
               CObjParaBarcode& each = *copy;
               // Each keeps its place, name and link, and its own data unless the
               // data was typed; the other barcode settings are the page's.
               const std::string ownText = each.GetText();
               // The assignment goes through the base class so that just the CObjBarcodeBase part
               // is copied; assigning the whole object would also overwrite what belongs to the
               // single barcode. The text is part of what is copied, so it had to be saved before.
               static_cast<CObjBarcodeBase&>(each) = settings;
               if (!m_dataTyped) each.SetText(ownText);
               return true;
           }) != FALSE;
}

void CBarcodePage::LoadControls() {
    // The earlier state is put back at the end instead of false, so a load inside another load
    // does not lift the guard too soon.
    const bool loading = m_loading;
    m_loading = true;
    CObjParaBarcode& para = BarcodePagePara();
    const CBarcodeUtility& rules = para.GetSymbology();
    m_symbology.SetCurSel(para.GetSymbologyIndex());
    // Written just when it differs: setting the text again while the user types would move the
    // caret.
    if (m_data.GetWindowText() != para.GetText()) m_data.SetWindowText(para.GetText().c_str());
    const IntRange height = rules.GetBarHeightRange(), module = rules.GetModuleWidthRange();
    // The limits are set before the values, so a value of the new symbology does not meet the
    // limits of the old one.
    m_barHeight.m_min = height.min;
    m_barHeight.m_max = height.max;
    m_barHeight.UpdateSpinRange();
    m_moduleWidth.m_min = module.min;
    m_moduleWidth.m_max = module.max;
    m_moduleWidth.UpdateSpinRange();
    const IntRange sizes = rules.GetFontSizeRange();
    m_fontSize.m_min = sizes.min;
    m_fontSize.m_max = sizes.max;
    m_fontSize.m_wrap = false;
    m_fontSize.m_throw = false;
    m_barHeight.SetValue(para.GetBarHeight());
    m_moduleWidth.SetValue(para.GetModuleWidth());
    // Shown by the page, not typed: no delayed report may follow.
    m_barHeight.m_delay.Cancel();
    m_moduleWidth.m_delay.Cancel();
    CheckDlgButton(IDC_QUIET_ZONE, para.GetQuietZone() ? BST_CHECKED : BST_UNCHECKED);
    EnableItem(IDC_QUIET_ZONE, rules.IsQuietZoneOptional());
    m_ratio.SetValue(para.GetRatio());
    CheckDlgButton(IDC_SHOW_TEXT, para.GetShowText() ? BST_CHECKED : BST_UNCHECKED);
    if (m_font.GetValueText() != para.GetFontName()) m_font.SetValueText(para.GetFontName());
    m_fontSize.SetValue(para.GetFontSize());
    EnableItem(IDC_RATIO, rules.IsRatioAdjustable());
    ShowControlGroup(m_hWnd, IDC_START_STOP_GROUP, rules.HasStartStop() != FALSE);
    const IntRange startStop = rules.GetStartStopRange();
    // Filling empties both lists and their selection, so the characters are selected again
    // afterwards.
    m_start.FillRange(startStop.min, startStop.max);
    m_stop.FillRange(startStop.min, startStop.max);
    SelectOneChar(m_start, para.GetStartChar());
    SelectOneChar(m_stop, para.GetStopChar());
    CVRNLabelView* view = ActiveLabelView();
    // Linking needs a document in link mode and an object to link; if either is missing, both link
    // controls are disabled.
    const bool link = view && view->GetDoc() && view->GetDoc()->IsLinkMode() && GetTargetObject();
    EnableItem(IDC_LINK_SETTINGS, link);
    EnableItem(IDC_LINK_COLUMN, link);
    const char* title =
        para.GetLink().IsLinked() ? para.GetLink().GetColumnTitle(LinkTableOfActiveView()) : "";
    // The title may be null even for a linked object; the field is then empty.
    m_linkColumn.SetWindowText(title ? title : "");
    if (m_angle.m_hWnd) m_angle.SetValue(para.GetAngle());
    m_loading = loading;
}

void CBarcodePage::OnAdjustFrame() {
    CVRNLabelView* view = ActiveLabelView();
    CVRNDoc* doc = view ? view->GetDoc() : nullptr;
    CObjBase* obj = view ? view->GetFirstSelectedObj() : nullptr;
    auto* barcode = dynamic_cast<CObjBarcode*>(obj);
    if (!doc || !barcode) return;
    // The area is marked before and after the change, so both the old and the new outline are
    // repainted.
    view->InvalidateObj(obj, TRUE);
    // Measured now, as the drawer lays the bars out: the outline of the
    // last drawing is stale after a change the view has not drawn yet.
    CRect outline;
    CPreparedDC dc(view, nullptr);
    // Empty: the data cannot be encoded.
    if (view->BarcodeLayout(barcode, dc.get(), &outline) <= 0 || outline.IsRectEmpty()) return;
    // One unit of room on each side: an outline of 100 by 40 becomes 102 by 42.
    outline.InflateRect(1, 1);
    if (!view->CheckPlaceableRect(outline, TRUE)) return;
    const CRect frame(obj->GetRect());
    // The frame's size is what the scaling is measured against, so neither side may be 0.
    if (frame.Width() == 0 || frame.Height() == 0) return;
    // A frame that fits already returns here, before an undo step is made for no change.
    if (frame.Width() == outline.Width() && frame.Height() == outline.Height()) return;
    // Has to stand before the scaling, so that the undo step starts from the unchanged object.
    CStUndoModifyRegister reg(doc, 1, PACKET_OBJECT, OPERATION_GROUP, OBJ_BARCODE,
                              static_cast<int>(obj->GetId()));
    reg.SetView(view);
    // The object is scaled by the ratio of outline to frame around its center: a frame 200 wide
    // with an outline of 150 shrinks to three quarters, and the center stays in place.
    obj->ScaleAboutCenter(SIZE{outline.Width(), outline.Height()},
                          SIZE{frame.Width(), frame.Height()});
    view->InvalidateObj(obj, TRUE);
}
