/*
 * Keeps the QR page's controls, the parameters shared through QRPagePara and the selected QR
 * objects in step. A control's change goes through UpdateData to DoDataExchange, where
 * SaveControls stores and applies the settings and LoadControls then shows the result. The page's
 * own m_contents is what SaveControls writes into the parameters, so new payload data must reach
 * it first. m_loading silences the messages caused by the page's own writes, and m_contentChanged
 * tells ApplyToSelection whether payloads are to be replaced.
 */
#include "APP/panes/QRCodePage.h"

#include "APP/panes/FigurePane.h"
#include "APP/panes/LinkDialogs.h"
#include "APP/panes/QRCarrierDlgs.h"
#include "APP/views/StUndoRegister.h"
#include "APP/views/VRNLabelView.h"
#include "document/VRNDoc.h"
#include "document/undo/CmdPacket.h"
#include "merge/LinkType.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "resources/lumora/LumoraIds.h"
#include "symbols/ObjParaQRCode.h"
#include "symbols/ObjQRCode.h"

#include <vector>

namespace {

// The order is that of the table in KindOfComboIndex. Six entries serve seven kinds, as au and
// SoftBank mail share one.
constexpr const char* kPhoneKinds[] = {"アドレス帳(DoCoMo)",   "アドレス帳(au)",
                                       "アドレス帳(SoftBank)", "メール(DoCoMo)",
                                       "メール(au/SoftBank)",  "ブックマーク(DoCoMo)"};
constexpr const char* kLevelTexts[] = {"L(7%)", "M(15%)", "Q(25%)", "H(30%)"};

// The edit gives its lines with bare line feeds; the payloads keep the
// carriage return before each, as the files of the program hold them.
std::string WithoutReturns(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}
std::string WithReturns(const std::string& text) {
    // A line feed that already has its return would get a second one, so OnContentChanged strips
    // the returns first: "a\r\nb" becomes "a\nb", then "a\r\nb" again.
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

} // namespace

// ---- content edit ------------------------------------------------------------------------

void CQRContentEditBase::GetLengthRange(int* minimum, int* maximum) {
    if (minimum) *minimum = 0;
    if (maximum) *maximum = m_limit;
}

// A limit set before the edit had a window takes effect here.
void CQRContentEditBase::PreSubclassWindow() {
    CFilterEdit::PreSubclassWindow();
    LimitText(m_limit);
}

// Without a window the limit is only stored, and PreSubclassWindow applies it later.
void CQRContentEdit::SetLimit(int maxBytes) {
    m_limit = maxBytes;
    if (m_hWnd) LimitText(maxBytes);
}

void CQRContentEdit::SetLimitAndText(int maxBytes, const std::string& text) {
    SetLimit(maxBytes);
    if (m_hWnd) SetWindowText(text.c_str());
}

// ---- CQRECLevelCombobox ------------------------------------------------------------------

void CQRECLevelCombobox::PreSubclassWindow() {
    // Takes the combo's own items as level names, or the built-in ones if it has none, then
    // empties it for Fill. The position of a name is its level, so the items must run from L to H.
    CComboBox::PreSubclassWindow();
    m_texts.clear();
    for (int i = 0; i < GetCount(); ++i)
        m_texts.push_back(GetLBText(i));
    if (m_texts.empty()) m_texts.assign(std::begin(kLevelTexts), std::end(kLevelTexts));
    ResetContent();
}

// Lists only the levels the parameters allow. The item data holds the level because the positions
// can shift: with a range of 1 to 3, item 0 is level 1.
void CQRECLevelCombobox::Fill(const QRParam& set) {
    ResetContent();
    int low = 0, high = 3;
    set.GetECLevelRange(low, high);
    for (int level = low; level <= high && level < static_cast<int>(m_texts.size()); ++level) {
        const int item = AddString(m_texts[static_cast<size_t>(level)].c_str());
        SetItemData(item, static_cast<DWORD_PTR>(level));
    }
    SelectLevel(set.m_level);
}

int CQRECLevelCombobox::GetLevel() const {
    const int sel = GetCurSel();
    return sel < 0 ? 0 : static_cast<int>(GetItemData(sel));
}

// A level not in the list falls back to the first entry: level 0 in a list of 1 to 3 selects level
// 1. An empty list gets no selection.
void CQRECLevelCombobox::SelectLevel(int level) {
    for (int i = 0; i < GetCount(); ++i)
        if (static_cast<int>(GetItemData(i)) == level) {
            SetCurSel(i);
            return;
        }
    SetCurSel(GetCount() > 0 ? 0 : -1);
}

// ---- CQRCodePage -------------------------------------------------------------------------

CQRCodePage::CQRCodePage() : CVRNMultiObjPropPage(IDD_QRCODE_PAGE, 0) {
    // The parameters are static and outlive the page, so a new page clears what an earlier one
    // left. Level 1 is M.
    CObjParaQRCode& para = QRPagePara();
    para.GetContents().ResetAll();
    para.SetECLevel(1);
    // True marks a change of the data or its kind, false one of the size settings only;
    // ApplyToSelection treats the two differently.
    for (int id : {IDC_KIND_TEXT, IDC_KIND_PHONE})
        MapCommand(id, [this] { OnChange(true); });
    for (int id : {IDC_SIZE_AUTO, IDC_SIZE_MANUAL})
        MapCommand(id, [this] { OnChange(false); });
    MapControl(CBN_SELCHANGE, IDC_PHONE_KIND, [this] { OnChange(true); });
    MapControl(CBN_SELCHANGE, IDC_EC_LEVEL, [this] { OnChange(false); });
    MapCommand(IDC_EDIT_CONTENT, [this] { OnEditContent(); });
    MapControl(EN_CHANGE, IDC_CONTENT, [this] { OnContentChanged(); });
    MapCommand(IDC_FIT_FRAME, [this] { OnFitFrame(); });
    // In link mode the button binds the object to a column of the merge table.
    MapCommand(IDC_LINK_SETTINGS, [this] {
        if (RunLinkSettingsForPage(this)) LoadControls();
    });
}

// One instance serves all pages of this class and lives until the program ends, so references to
// it stay valid.
CObjParaQRCode& CQRCodePage::QRPagePara() {
    static CObjParaQRCode para;
    return para;
}

// An index outside the list gives kind 2, the same as the first entry.
int CQRCodePage::KindOfComboIndex(int index) {
    static constexpr int kKinds[] = {2, 1, 3, 5, 6, 7};
    return index >= 0 && index < 6 ? kKinds[index] : 2;
}

// Kinds 4 and 6 both give entry 4, which KindOfComboIndex turns into 6, so the way back loses kind
// 4 unless the caller keeps it. Kind 0 or one out of range gives -1, no selection.
int CQRCodePage::ComboIndexOfKind(int kind) {
    static constexpr int kIndexes[] = {-1, 1, 0, 2, 4, 3, 4, 5};
    return kind >= 0 && kind < 8 ? kIndexes[kind] : -1;
}

CObjParaBase* CQRCodePage::GetParaObject() {
    return &QRPagePara();
}

// Loads the parameters and m_contents together, as SaveControls would otherwise write stale
// payloads back. Null or an object of another type clears both and puts in the default text.
void CQRCodePage::ReloadFromObject(CObjBase* obj) {
    CObjParaQRCode& para = QRPagePara();
    if (obj && obj->GetType() == OBJ_QRCODE) {
        para.LoadFromObject(obj);
        m_contents.Assign(para.GetContents());
        return;
    }
    m_contents.ResetAll();
    para.GetContents().ResetAll();
    SetDefaultText();
}

void CQRCodePage::SetDefaultText() {
    // Text that is already there is never replaced.
    if (!m_contents.m_text.m_text.empty()) return;
    const std::string text = LoadResourceString(IDS_QR_DEFAULT_TEXT);
    m_contents.m_text.m_text = text;
    QRPagePara().GetContents().m_text.m_text = text;
    if (m_content.m_hWnd) {
        // The old flag is restored rather than cleared, so a caller that is itself loading stays
        // protected.
        const bool loading = m_loading;
        m_loading = true;
        m_content.SetWindowText(QRPagePara().GetContent().BuildDisplayText().c_str());
        m_loading = loading;
    }
}

BOOL CQRCodePage::OnInitDialog() {
    m_moduleSize.m_decimals = 2;
    CVRNPropertyPage::OnInitDialog();
    // The limit precedes the subclassing, during which PreSubclassWindow hands it to the edit.
    m_content.SetLimit(7089);
    m_content.SubclassDlgItem(IDC_CONTENT, this);
    m_phoneKind.SubclassDlgItem(IDC_PHONE_KIND, this);
    for (const char* kind : kPhoneKinds)
        m_phoneKind.AddString(kind);
    m_version.SubclassDlgItem(IDC_VERSION, this);
    m_moduleSize.SubclassDlgItem(IDC_MODULE_SIZE, this);
    m_moduleSize.SetAccel();
    m_level.SubclassDlgItem(IDC_EC_LEVEL, this);
    m_linkColumn.SubclassDlgItem(IDC_LINK_COLUMN, this);
    // Without a target object the shared parameters keep what they held, and only a missing text
    // is filled in before the controls are loaded.
    if (CObjBase* target = GetTargetObject()) ReloadFromObject(target);
    SetDefaultText();
    UpdateData(FALSE);
    return TRUE;
}

void CQRCodePage::DoDataExchange(CDataExchange* dx) {
    CVRNPropertyPage::DoDataExchange(dx);
    // An exchange that comes before OnInitDialog has attached the combo has no controls to work
    // with.
    if (!m_phoneKind.m_hWnd) return;
    if (dx->m_bSaveAndValidate) SaveControls();
    // Loading also follows a save, since a new kind or size mode changes ranges, enabled controls
    // and the shown text.
    LoadControls();
}

// The flag holds just for this exchange, so a later size change does not overwrite payloads.
void CQRCodePage::OnChange(bool content) {
    if (m_loading || !m_phoneKind.m_hWnd) return;
    m_contentChanged = content;
    UpdateData(TRUE);
    m_contentChanged = false;
}

void CQRCodePage::SaveControls() {
    CObjParaQRCode& para = QRPagePara();
    LoadFromObject();
    // Read before SetKind below, because both the au mail test and CarryOver need the previous
    // kind.
    const int oldKind = para.GetKind();
    if (IsDlgButtonChecked(IDC_KIND_TEXT)) {
        para.SetKind(QRK_TEXT);
    } else {
        // No selection counts as entry 0, so the kind becomes 2.
        const int sel = m_phoneKind.GetCurSel();
        int kind = KindOfComboIndex(sel < 0 ? 0 : sel);
        // The entry serves both mail kinds of au and SoftBank: an au mail
        // stays an au mail, or its own fields would give way to SoftBank's.
        if (kind == QRK_VODAFONE_MAIL && oldKind == QRK_AU_MAIL) kind = QRK_AU_MAIL;
        para.SetKind(kind);
        if (kind != oldKind) m_contents.CarryOver(oldKind, kind);
    }
    // Comes after CarryOver, so that the parameters receive the payloads it changed.
    para.SetContents(m_contents);
    // The bytes as shown: a carrier's limits apply when the code is built.
    QRBlock block = para.GetBlock();
    block.autoSize = IsDlgButtonChecked(IDC_SIZE_AUTO) ? 1 : 0;
    // With automatic size the stored version and module size stay as they were; the level is taken
    // in both modes.
    if (!block.autoSize) {
        block.version = static_cast<BYTE>(m_version.GetValue());
        block.moduleSize = static_cast<WORD>(m_moduleSize.GetValue());
    }
    block.level = static_cast<BYTE>(m_level.GetLevel());
    para.SetBlock(block);
    // The single object is written only when no selection edit took place.
    if (!ApplyToSelection()) ApplyToObject();
}

bool CQRCodePage::ApplyToSelection() {
    return EditSelection(OBJ_QRCODE, [&](CObjParaBase& para) {
               auto* copy = dynamic_cast<CObjParaQRCode*>(&para);
               if (!copy) return false;
               CObjParaQRCode& each = *copy;
               // Each keeps its place, name and link, and its own payloads unless
               // the data or its kind was changed; the size settings are the page's.
               if (m_contentChanged) {
                   // The qualified call copies just the QR part of the parameters.
                   each.CObjQRBase::CopyFrom(QRPagePara());
               } else {
                   // The page's block would bring its kind along, so the object's own is put back.
                   // If the page shows kind 1 and an object has kind 3, a new level reaches that
                   // object while its kind stays 3.
                   QRBlock block = QRPagePara().GetBlock();
                   block.kind = each.GetBlock().kind;
                   each.SetBlock(block);
               }
               return true;
           }) != FALSE;
}

void CQRCodePage::LoadControls() {
    // Filling the controls raises the same change messages as a user's input, and without the flag
    // each would start another save.
    const bool loading = m_loading;
    m_loading = true;
    CObjParaQRCode& para = QRPagePara();
    const int kind = para.GetKind();
    const bool text = kind == QRK_TEXT;
    CheckRadioButton(IDC_KIND_TEXT, IDC_KIND_PHONE, text ? IDC_KIND_TEXT : IDC_KIND_PHONE);
    EnableItem(IDC_CONTENT, text);
    EnableItem(IDC_EDIT_CONTENT, !text);
    EnableItem(IDC_PHONE_KIND, !text);
    m_phoneKind.SetCurSel(ComboIndexOfKind(kind));
    // Written only when it differs, so the caret stays while typing.
    const std::string summary = para.GetContent().BuildDisplayText();
    if (WithoutReturns(m_content.GetWindowText()) != WithoutReturns(summary))
        m_content.SetWindowText(summary.c_str());
    QRType2& set = para.GetEncoder();
    int low = 0, high = 0;
    if (para.IsAutoSize()) {
        CheckRadioButton(IDC_SIZE_AUTO, IDC_SIZE_MANUAL, IDC_SIZE_AUTO);
        m_level.Fill(set);
        // The ranges go in before the values, and they come from the encoder, which also supplies
        // the version, level and module size shown.
        set.GetCellSizeRange(low, high);
        m_moduleSize.m_min = low;
        m_moduleSize.m_max = high;
        set.GetVersionRange(low, high);
        m_version.m_min = low;
        m_version.m_max = high;
        m_version.UpdateSpinRange();
        m_moduleSize.UpdateSpinRange();
        m_version.SetValue(set.m_version);
        m_level.SelectLevel(set.m_level);
        m_moduleSize.SetValue(set.m_cellSize);
        // Shown by the page, not typed: no delayed report may follow.
        m_version.m_delay.Cancel();
        m_moduleSize.m_delay.Cancel();
    } else {
        CheckRadioButton(IDC_SIZE_AUTO, IDC_SIZE_MANUAL, IDC_SIZE_MANUAL);
        // Any level, version and size may be fixed by hand, whatever the carrier.
        QRTypeT<qr_traits, 0> plain;
        // A copy of the settings without a carrier's type, so that Fill offers the levels of plain
        // QR data.
        plain.Assign(set);
        m_level.Fill(plain);
        m_moduleSize.m_min = 25;
        m_moduleSize.m_max = 100;
        m_version.m_min = 1;
        m_version.m_max = 40;
        m_version.UpdateSpinRange();
        m_moduleSize.UpdateSpinRange();
        // The values come from the stored block, not from the encoder as in automatic mode, so the
        // ones fixed by hand are shown.
        const QRBlock& block = para.GetBlock();
        m_version.SetValue(block.version);
        m_level.SelectLevel(block.level);
        m_moduleSize.SetValue(block.moduleSize);
        m_version.m_delay.Cancel();
        m_moduleSize.m_delay.Cancel();
    }
    EnableItem(IDC_VERSION, !para.IsAutoSize());
    EnableItem(IDC_MODULE_SIZE, !para.IsAutoSize());
    if (m_nameEdit.m_hWnd && m_nameEdit.GetWindowText() != para.GetName())
        m_nameEdit.SetWindowText(para.GetName());
    CVRNLabelView* view = ActiveLabelView();
    // Linking needs an active view, a document in link mode and a target object; if one is
    // missing, both link controls are disabled.
    const bool link = view && view->GetDoc() && view->GetDoc()->IsLinkMode() && GetTargetObject();
    EnableItem(IDC_LINK_SETTINGS, link);
    EnableItem(IDC_LINK_COLUMN, link);
    const char* title =
        para.GetLink().IsLinked() ? para.GetLink().GetColumnTitle(LinkTableOfActiveView()) : "";
    // The title may be null even for a linked object, and the field is then emptied.
    m_linkColumn.SetWindowText(title ? title : "");
    m_loading = loading;
}

void CQRCodePage::OnContentChanged() {
    if (m_loading || !m_phoneKind.m_hWnd) return;
    // The typed text goes to m_contents first, because SaveControls replaces the parameters'
    // payloads with it.
    m_contents.m_text.m_text = WithReturns(WithoutReturns(m_content.GetWindowText()));
    m_contentChanged = true;
    UpdateData(TRUE);
    m_contentChanged = false;
}

void CQRCodePage::OnEditContent() {
    CObjParaQRCode& para = QRPagePara();
    // The dialog works on its own payload, so cancelling leaves m_contents equal to the
    // parameters.
    m_contents.Assign(para.GetContents());
    std::unique_ptr<CQRCellularPhoneDlg> dialog = CreateCarrierDialog(para.GetKind());
    if (!dialog) return;
    // The au mail keeps its own fields: the dialog of its kind edits them.
    dialog->SetContent(m_contents.GetContent(para.GetKind()));
    if (dialog->DoModal() != IDOK) return;
    // Only the payload of the current kind is replaced; UpdateData then carries m_contents to the
    // parameters and objects.
    m_contents.AssignKind(para.GetKind(), *dialog->GetContent());
    m_contentChanged = true;
    UpdateData(TRUE);
    m_contentChanged = false;
}

// The object name is left to the base class. Other delayed reports save the page, unless it is
// being loaded.
LRESULT CQRCodePage::OnDelayedChange(WPARAM wParam, LPARAM controlId) {
    CVRNPropertyPage::OnDelayedChange(wParam, controlId);
    if (controlId == IDC_OBJECT_NAME) return FALSE;
    if (!m_loading) UpdateData(TRUE);
    return TRUE;
}

// Scales the selected code's frame to a square of the code's own extent around the same centre.
// Without a document or a selected QR object nothing happens.
void CQRCodePage::OnFitFrame() {
    CVRNLabelView* view = ActiveLabelView();
    CVRNDoc* doc = view ? view->GetDoc() : nullptr;
    CObjBase* obj = view ? view->GetFirstSelectedObj() : nullptr;
    auto* code = dynamic_cast<CObjQRCode*>(obj);
    if (!doc || !code) return;
    // Marks the old place for redrawing before the frame changes; the call at the end marks the
    // new one.
    view->InvalidateObj(obj, TRUE);
    const CRect frame(obj->GetRect());
    const int extent = GetQRCodeExtent(*code);
    // The frame's sides are the base of the scaling below, so neither may be zero.
    if (extent <= 0 || frame.Width() == 0 || frame.Height() == 0) return;
    const CPoint centre((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
    // The far sides are the near ones plus the full extent, which keeps odd sizes exact. A frame
    // from 0,0 to 100,60 with extent 41 has its centre at 50,30 and gives 30,10 to 71,51; adding
    // half the extent to the centre would make it 40 wide.
    const CRect square(centre.x - extent / 2, centre.y - extent / 2, centre.x - extent / 2 + extent,
                       centre.y - extent / 2 + extent);
    if (!view->CheckPlaceableRect(square, TRUE)) return;
    // A frame that already fits leaves no undo step.
    if (frame.Width() == extent && frame.Height() == extent) return;
    // Registered before the object is scaled, and alive until the function returns, so the change
    // falls within it.
    CStUndoModifyRegister reg(doc, 1, PACKET_OBJECT, OPERATION_GROUP, OBJ_QRCODE,
                              static_cast<int>(obj->GetId()));
    reg.SetView(view);
    // New size against old: 100 by 60 becomes 41 by 41 through 41/100 across and 41/60 down.
    obj->ScaleAboutCenter(SIZE{extent, extent}, SIZE{frame.Width(), frame.Height()});
    view->InvalidateObj(obj, TRUE);
}
