/*
 * Turns input in the text pane's controls into changes of the text objects on the label. A
 * setting's handler builds a small function that alters that setting and hands it to Edit, which
 * reloads the working copy from the selected object, runs the function on it and lets a scoped
 * update write the copy back. The same function is then replayed on the other selected texts. The
 * way back to the controls is DoDataExchange, with m_loading raised so that filling a control is
 * not taken for user input. Text entering the edit is first checked against the Japanese code page
 * and a byte limit.
 */
#include "APP/panes/TextPages.h"

#include <algorithm>
#include <cstdio>

#include "APP/panes/LinkDialogs.h"
#include "APP/views/LabelEditBridge.h"
#include "APP/views/StUndoRegister.h"
#include "APP/views/VRNLabelView.h"
#include "document/VRNDoc.h"
#include "document/undo/CmdPacket.h"
#include "framework/controls/FilterEdit.h"
#include "framework/pickers/ColorTable.h"
#include "framework/pickers/PaletteWnd.h"
#include "objects/model/ObjRecord.h"
#include "objects/text/ObjText.h"
#include "platform/core/TextCodec.h"
#include "platform/gdi/Font.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/dialogs/MessageBox.h"

IMPLEMENT_DYNAMIC(CTextBasePage, CVRNMultiObjPropPage)
IMPLEMENT_DYNAMIC(CTextNormalPage, CTextBasePage)

namespace {

// The object keeps its lines separated by CR LF; the edit shows bare LF.
std::string ToCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    // Existing CRs are dropped and one is put before each LF, so mixed input comes out uniform and
    // a second pass changes nothing: "a\r\nb\nc" becomes "a\r\nb\r\nc".
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') continue;
        if (text[i] == '\n') out += '\r';
        out += text[i];
    }
    return out;
}

// Counterpart of ToCrLf for the edit; a lone CR, such as a byte cut can leave at the end,
// disappears as well.
std::string ToLf(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

// Whole points in ascending order; a size outside the list can still be typed into the box.
constexpr int kSizeList[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 14,
                             16, 18, 20, 24, 28, 32, 36, 40, 48, 56, 64, 72, 96};

// The Japanese faces documents name, served by the shipped configuration.
constexpr const char* kDocumentFaces[] = {"ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ 明朝",
                                          "ＭＳ Ｐ明朝"};

// Enumeration callback: p carries the vector to fill. Each path returns 1, because 0 would end the
// enumeration at the first rejected face.
int CollectFace(const LOGFONT* lf, const TEXTMETRIC*, DWORD type, LPARAM p) {
    const std::string face = lf->lfFaceName;
    if (!(type & TRUETYPE_FONTTYPE)) return 1;
    if (lf->lfCharSet != ANSI_CHARSET && lf->lfCharSet != SHIFTJIS_CHARSET) return 1;
    if (face.empty() || face[0] == '@') return 1;
    reinterpret_cast<std::vector<std::string>*>(p)->push_back(face);
    return 1;
}

// The three colour rows below the text colour: swatch, drop button.
constexpr int kSwatchIds[4] = {IDC_TEXT_COLOR, IDC_UNDERLINE_COLOR, IDC_EDGE_COLOR,
                               IDC_SHADOW_COLOR};

} // namespace

// With from and to equal the loop does not run and the value passes unchanged. Going from 1
// decimal to 2 turns 105 into 1050; going from 1 to 0 turns it into 10, the remainder being lost.
int ConvertDecimals(int from, int to, int value) {
    int factor = 1;
    for (int i = std::min(from, to); i < std::max(from, to); ++i)
        factor *= 10;
    return to >= from ? value * factor : value / factor;
}

std::vector<std::string> TextFontNames() {
    std::vector<std::string> faces;
    // A null family name asks for the families themselves rather than the styles of one family.
    EnumFontFamilies(nullptr, nullptr, &CollectFace, reinterpret_cast<LPARAM>(&faces));
    std::vector<std::string> head, rest;
    for (std::string& f : faces) {
        // The comparison is exact, so a face counts as a document face only when its reported name
        // matches one of the listed spellings, full-width letters included.
        const bool document =
            std::find_if(std::begin(kDocumentFaces), std::end(kDocumentFaces),
                         [&](const char* d) { return f == d; }) != std::end(kDocumentFaces);
        (document ? head : rest).push_back(std::move(f));
    }
    // The two groups are sorted apart and then joined; one sort over everything would lose the
    // lead of the document faces.
    std::sort(head.begin(), head.end());
    std::sort(rest.begin(), rest.end());
    head.insert(head.end(), rest.begin(), rest.end());
    return head;
}

void FillFontComboBox(CComboBox& box, const std::string& name) {
    box.ResetContent();
    for (const std::string& face : TextFontNames())
        box.AddString(face.c_str());
    // This selects by prefix, so a longer face name may land in the box. The text is therefore set
    // again afterwards, which also shows a name that is not in the list.
    box.SendMessage(CB_SELECTSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    box.SetWindowText(name.c_str());
}

void FillTextFontList(CComboBox& box, const std::string& current) {
    FillFontComboBox(box, current);
    // The exact search replaces the prefix selection just made. A missing face gives -1, which
    // clears the selection and the shown text with it, so the name has to be written last.
    const int i = static_cast<int>(box.SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                   reinterpret_cast<LPARAM>(current.c_str())));
    box.SetCurSel(i);
    box.SetWindowText(current.c_str());
}

void FillTextSizeList(CComboBox& box, int currentPoints) {
    box.ResetContent();
    char text[16];
    for (int size : kSizeList) {
        std::snprintf(text, sizeof text, "%d", size);
        box.AddString(text);
    }
    // A size missing from the list, such as 13, leaves nothing selected but still appears as text.
    std::snprintf(text, sizeof text, "%d", currentPoints);
    box.SetCurSel(static_cast<int>(box.SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                   reinterpret_cast<LPARAM>(text))));
    box.SetWindowText(text);
}

// ---- CTextContentEdit ---------------------------------------------------------------
CTextContentEdit::CTextContentEdit() {
    MapMessage(WM_IME_CHAR, [this](WPARAM w, LPARAM l) { return OnImeChar(w, l); });
    // The handler returns without calling Default, so the edit does not insert the clipboard text
    // a second time, unchecked.
    MapMessage(WM_PASTE, [this](WPARAM, LPARAM) -> LRESULT {
        OnPaste();
        return 0;
    });
    MapMessage(WM_KEYDOWN, [this](WPARAM w, LPARAM l) -> LRESULT {
        // The edit's own paste keys would bypass the checks.
        const bool ctrl = GetKeyState(VK_CONTROL) < 0;
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        // Both paste shortcuts, Ctrl+V and Shift+Insert, are consumed here; other keys go on to
        // the edit through Default.
        if ((ctrl && w == 'V') || (shift && w == VK_INSERT)) {
            OnPaste();
            return 0;
        }
        (void)l;
        return Default();
    });
}

// Counts the bytes still free as if the selection were already gone, since an insertion replaces
// it. With a limit of 800, a text of 790 bytes and 10 of them selected, the result is 20. It can
// be negative when the text is already over the limit.
int CTextContentEdit::Room() {
    // The text is held as UTF-16 here so that the selection offsets index characters and not UTF-8
    // bytes.
    const QString text = QString::fromStdString(GetWindowText());
    int s = 0, e = 0;
    GetSel(s, e);
    // The ends are ordered and clamped to the text, so the two slices below stay within it.
    const int lo = std::clamp(std::min(s, e), 0, static_cast<int>(text.size()));
    const int hi = std::clamp(std::max(s, e), 0, static_cast<int>(text.size()));
    const QString kept = text.left(lo) + text.mid(hi);
    // Measured with CR LF line ends, the form in which the object stores the text: each line break
    // costs two bytes.
    return static_cast<int>(kMaxTextBytes) -
           static_cast<int>(Cp932Length(ToCrLf(kept.toStdString())));
}

void CTextContentEdit::Refuse() {
    AfxMessageBox(IDS_NOT_SHIFT_JIS_CHAR, MB_OK | MB_ICONEXCLAMATION);
}

// Common path of typed, composed and pasted text. Characters without a code page form are filtered
// out and the rest is still inserted, up to the free room, over the current selection.
void CTextContentEdit::InsertChecked(const std::string& utf8) {
    std::string kept;
    bool refused = false;
    for (size_t pos = 0; pos < utf8.size();) {
        size_t len = 0;
        const char32_t ch = Utf8Decode(utf8, pos, &len);
        // A decode that consumes nothing ends the scan, since pos would otherwise stand still and
        // the loop would not finish; what was collected so far is kept.
        if (len == 0) break;
        if (IsCp932Representable(ch))
            kept.append(utf8, pos, len);
        else
            refused = true;
        pos += len;
    }
    // One message covers the whole input, however many characters were dropped.
    if (refused) Refuse();
    const int room = Room();
    if (room <= 0 || kept.empty()) return;
    // Line breaks count as CR LF in the object: cut on that form.
    kept = ToLf(CutToCp932Bytes(ToCrLf(kept), static_cast<size_t>(room)));
    if (!kept.empty()) ReplaceSel(kept.c_str());
}

void CTextContentEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
    // Characters beyond the basic plane arrive as two halves; none has a
    // form in the Japanese code page.
    if (ch >= 0xD800 && ch <= 0xDBFF) {
        // The refusal is shown on the first half, and the second half is swallowed silently below,
        // so one character gives one message.
        m_highSurrogate = static_cast<char16_t>(ch);
        Refuse();
        return;
    }
    if (ch >= 0xDC00 && ch <= 0xDFFF) {
        m_highSurrogate = 0;
        return;
    }
    if (ch == '\r' || ch == '\n') {
        // A line break needs two free bytes because it is stored as CR LF; with one byte left the
        // key does nothing.
        if (Room() >= 2) CEdit::OnChar(ch, repeat, flags);
        return;
    }
    // A control-key combination is the edit's own command, not a character
    // (Ctrl with Alt is how some layouts type one).
    const bool command = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
    // Backspace, whose code is 8, takes this way too, so deleting works even when the text is
    // full.
    if (ch < 32 || ch == 127 || command) {
        CEdit::OnChar(ch, repeat, flags);
        return;
    }
    InsertChecked(Utf8Encode(static_cast<char32_t>(ch)));
}

// Characters committed by the input method take the same checks as typed ones. Returning 0 without
// the default handling keeps them from arriving again as ordinary WM_CHAR messages.
LRESULT CTextContentEdit::OnImeChar(WPARAM ch, LPARAM) {
    if (ch == '\r' || ch == '\n')
        InsertChecked("\n");
    else if (ch >= 32 && ch != 127)
        InsertChecked(Utf8Encode(static_cast<char32_t>(ch)));
    return 0;
}

void CTextContentEdit::OnPaste() {
    // Clipboard text may bring CR LF line ends; InsertChecked normalises them before counting, so
    // a break is not charged twice.
    InsertChecked(ClipboardUnicodeText());
}

// ---- CUpdateMan ------------------------------------------------------------------------
CUpdateMan::CUpdateMan(CTextBasePage* page) : m_page(page) {
    // The copy is refreshed before the change runs, so the write at the end of the scope does not
    // carry settings left over from another object.
    if (m_page) m_page->LoadFromObject();
}

// Does the actual write when the scope closes. Without a target object the changed copy is simply
// kept, ready for the next new text.
CUpdateMan::~CUpdateMan() {
    if (!m_armed || !m_page || !m_page->GetTargetObject()) return;
    if (!m_page->CanApply()) return;
    m_page->ApplyToObject();
    (void)m_refresh;
}

// ---- CTextBasePage ---------------------------------------------------------------------
CTextBasePage::CTextBasePage(UINT templateId, UINT captionId)
    : CVRNMultiObjPropPage(templateId, captionId) {}

// Null when the active document is not a label editing one, so callers have to test the result.
CVRNLabelView* CTextBasePage::LabelView() {
    auto* bridge = dynamic_cast<CLabelEditBridge*>(GetMainActiveDocument());
    return bridge ? bridge->GetView() : nullptr;
}

// Points the working copy at a new selection. An object of another type leaves the copy as it was,
// and no object at all clears just the text and the name.
void CTextBasePage::ShowObject(CObjBase* obj) {
    CObjParaText* para = TextPara();
    if (!para) return;
    if (obj && obj->GetType() == para->GetType())
        para->LoadFromObject(obj);
    else if (!obj) {
        // The working copy keeps the style for the next new text; the text
        // and the name were the deselected object's.
        para->SetText("");
        para->SetName("");
    }
}

// The order matters: the scoped update reloads the copy, the change edits it, the optional fitting
// adjusts it, and the update's destructor writes it on return. If the change reports nothing
// altered, Disarm stops the write, so no empty undo step arises.
void CTextBasePage::Edit(const Change& change, bool refit) {
    CObjParaText* para = TextPara();
    if (!para) return;
    CUpdateMan update(this);
    if (!change(*para)) {
        update.Disarm();
        return;
    }
    // Kept for ApplyToObject, which runs from the destructor and replays it on the other selected
    // texts. A change must therefore capture plain values and work on whichever copy it is given.
    m_pending = change;
    if (refit && Refit(*para)) OnRefitted();
}

BOOL CTextBasePage::Refit(CObjParaText& para) {
    // One fitting for the pane and for a new object: the label view's.
    CVRNLabelView* view = LabelView();
    return view ? view->RefitTextPara(&para) : FALSE;
}

// The target receives the whole working copy, the other selected texts just the pending change.
// Without a target, a text copy or a document nothing is written.
void CTextBasePage::ApplyToObject() {
    CObjBase* target = GetTargetObject();
    CObjParaText* para = TextPara();
    CVRNLabelView* view = LabelView();
    CVRNDoc* doc = view ? view->GetDoc() : nullptr;
    if (!target || !para || !doc) return;
    std::vector<CObjBase*> others;
    if (m_pending) {
        // The selection is collected before anything is modified, so the walk through it does not
        // overlap with the changes. Locked objects and objects of another type are left out.
        for (CObjBase* o = view->GetFirstSelectedObj(); o; o = view->GetNextSelectedObj())
            if (o != target && o->GetType() == para->GetType() && !o->IsLocked())
                others.push_back(o);
    }
    const int label = view->GetLabelNo();
    // No sender: the label view is one of the views that must show the
    // change, and the document skips the sender when it tells its views.
    if (others.empty()) {
        doc->ModifyObject(nullptr, para, label, target->GetId(), TRUE);
        m_pending = nullptr;
        return;
    }
    // Each selected text takes the change on its own settings; one step.
    CStUndoMultiModifyRegister reg(doc, 1, PACKET_LABEL, OPERATION_MODIFY, 0, label);
    reg.SetView(view);
    doc->ModifyObject(nullptr, para, label, target->GetId(), FALSE);
    // Each object gets a copy built from itself, so its other settings survive: making a 10 point
    // and a 24 point text bold leaves both sizes as the objects had them, unless fitting alters
    // them.
    for (CObjBase* o : others) {
        auto copy = o->CreatePara();
        auto* text = dynamic_cast<CObjParaText*>(copy.get());
        // Objects that already have the setting are skipped and not rewritten.
        if (!text || !m_pending(*text)) continue;
        Refit(*text);
        doc->ModifyObject(nullptr, text, label, o->GetId(), FALSE);
    }
    m_pending = nullptr;
}

// The angle box reports after its delay through this message rather than through a mapped
// EN_CHANGE; other controls go on to the base.
LRESULT CTextBasePage::OnDelayedChange(WPARAM wParam, LPARAM controlId) {
    if (controlId == IDC_ANGLE) {
        OnAngleChanged();
        return TRUE;
    }
    return CVRNPropertyPage::OnDelayedChange(wParam, controlId);
}

BOOL CTextBasePage::OnInitDialog() {
    CVRNPropertyPage::OnInitDialog();
    // A template without the angle spin is allowed for. The range covers whole degrees of one
    // turn, 0 to 359.
    if (HWND spin = ::GetDlgItem(m_hWnd, IDC_ANGLE_SPIN))
        ::SendMessage(spin, UDM_SETRANGE32, 0, 359);
    return TRUE;
}

void CTextBasePage::DoDataExchange(CDataExchange* dx) {
    CVRNPropertyPage::DoDataExchange(dx);
    if (::GetDlgItem(m_hWnd, IDC_ANGLE)) DDX_Control(dx, IDC_ANGLE, m_angleEdit);
}

// ---- CTextNormalPage -------------------------------------------------------------------
CTextNormalPage::CTextNormalPage() : CTextNormalPage(IDD, 0) {
    const CObjText fresh;
    Para().LoadFromObject(&fresh);
}

// Constructor for derived pages: it maps the handlers but does not touch the shared copy.
CTextNormalPage::CTextNormalPage(UINT templateId, UINT captionId)
    : CTextBasePage(templateId, captionId) {
    MapHandlers();
}

CObjParaText& CTextNormalPage::Para() {
    // Built on first use and kept until the program ends, so references to it remain valid for any
    // page.
    static CObjParaText para(OBJ_TEXT);
    return para;
}

CObjParaBase* CTextNormalPage::GetParaObject() {
    return &Para();
}

void CTextNormalPage::MapHandlers() {
    // The typed size has no entry here: it arrives through OnDelayedChange, and just the list
    // selection is mapped.
    MapControl(EN_CHANGE, IDC_TEXT_EDIT, [this] { OnTextChanged(); });
    MapControl(CBN_SELCHANGE, IDC_TEXT_FONT, [this] { OnFontSelected(); });
    MapControl(CBN_EDITCHANGE, IDC_TEXT_FONT, [this] { OnFontEdited(); });
    MapControl(CBN_SELCHANGE, IDC_TEXT_SIZE, [this] { OnSizeSelected(); });
    MapControl(BN_CLICKED, IDC_TEXT_AUTOSIZE, [this] { OnAutoSize(); });
    MapControl(BN_CLICKED, IDC_LINK_BUTTON, [this] {
        CVRNLabelView* view = LabelView();
        CObjBase* target = GetTargetObject();
        // The link dialog works on the object and not on the copy, so the copy is loaded again
        // after it succeeds.
        if (view && RunLinkSettingsFor(this, view->GetDoc(), target)) ShowObject(target);
    });
    MapControl(BN_CLICKED, IDC_BOLD, [this] { OnStyle(IDC_BOLD, 0x01); });
    MapControl(BN_CLICKED, IDC_ITALIC, [this] { OnStyle(IDC_ITALIC, 0x02); });
    MapControl(BN_CLICKED, IDC_UNDERLINE, [this] { OnStyle(IDC_UNDERLINE, 0x04); });
    MapControl(BN_CLICKED, IDC_SHADOW, [this] { OnStyle(IDC_SHADOW, 0x08); });
    MapControl(BN_CLICKED, IDC_EDGED, [this] { OnStyle(IDC_EDGED, 0x10); });
    for (int id : {IDC_ALIGN_LEFT, IDC_ALIGN_CENTRE, IDC_ALIGN_RIGHT})
        MapControl(BN_CLICKED, id, [this, id] { OnHorizontalAlign(id); });
    // OnOptionButton is virtual and looked up at the click, so a derived page can give this button
    // another meaning without mapping it again.
    MapControl(BN_CLICKED, IDC_JUSTIFY, [this] { OnOptionButton(); });
    for (int id : {IDC_VALIGN_TOP, IDC_VALIGN_MIDDLE, IDC_VALIGN_BOTTOM})
        MapControl(BN_CLICKED, id, [this, id] { OnVerticalAlign(id); });
    MapControl(BN_CLICKED, IDC_HORIZONTAL, [this] { OnDirection(); });
    MapControl(BN_CLICKED, IDC_VERTICAL, [this] { OnDirection(); });
    MapControl(EN_CHANGE, IDC_CHAR_SPACING, [this] { OnSpacing(IDC_CHAR_SPACING); });
    MapControl(EN_CHANGE, IDC_LINE_SPACING, [this] { OnSpacing(IDC_LINE_SPACING); });
    // A drop button's id must be its swatch's id plus one; the mapping, the data exchange and
    // OnSwatch all rely on it.
    for (int id : kSwatchIds) {
        MapControl(BN_CLICKED, id, [this, id] { OnSwatch(id); });
        MapControl(BN_CLICKED, id + 1, [this, id] { OnDropColour(id + 1); });
    }
    MapMessage(ColorChangedMessage(), [this](WPARAM w, LPARAM l) { return OnColourPicked(w, l); });
}

// Limits are in tenths of a point, like fontSize: 10 to 3000 stands for 1.0 to 300.0 points.
void CTextNormalPage::InitSizeRange() {
    m_sizeBox.m_min = 10;
    m_sizeBox.m_max = 3000;
    m_sizeBox.SetDecimals(1);
    m_sizeBox.m_throw = true;
}

BOOL CTextNormalPage::OnInitDialog() {
    m_loading = true;
    CTextBasePage::OnInitDialog();
    FillTextFontList(m_fontBox, Para().GetFontName());
    // The list takes whole points, so 105 first shows as 10; UpdateData below then puts the exact
    // 10.5 into the box.
    FillTextSizeList(m_sizeBox, TextPara()->Data().fontSize / 10);
    for (int spin : {IDC_CHAR_SPACING_SPIN, IDC_LINE_SPACING_SPIN})
        if (HWND h = ::GetDlgItem(m_hWnd, spin)) ::SendMessage(h, UDM_SETRANGE32, -100, 500);
    // Must come before UpdateData, because SetSizeBox scales by the box's number of decimals.
    InitSizeRange();
    UpdateData(FALSE);
    m_loading = false;
    return TRUE;
}

void CTextNormalPage::SetSizeBox(int tenths) {
    if (!m_sizeBox.m_hWnd) return;
    // The old flag is restored rather than cleared: this also runs inside DoDataExchange, where
    // clearing it would end the protection halfway through the filling.
    const bool loading = m_loading;
    m_loading = true;
    m_sizeBox.SetValue(ConvertDecimals(1, m_sizeBox.m_decimals, tenths));
    m_loading = loading;
}

// Attaches the controls and, when loading, fills them from the copy. The saving direction stores
// no values, as the handlers write each change when it happens. Controls looked up with GetDlgItem
// first may be absent from a page's template.
void CTextNormalPage::DoDataExchange(CDataExchange* dx) {
    const bool loading = m_loading;
    m_loading = true;
    CTextBasePage::DoDataExchange(dx);
    if (::GetDlgItem(m_hWnd, IDC_LINK_COLUMN)) DDX_Control(dx, IDC_LINK_COLUMN, m_linkColumn);
    if (::GetDlgItem(m_hWnd, IDC_LINK_BUTTON)) DDX_Control(dx, IDC_LINK_BUTTON, m_linkButton);
    DDX_Control(dx, IDC_TEXT_EDIT, m_textEdit);
    DDX_Control(dx, IDC_TEXT_FONT, m_fontBox);
    DDX_Control(dx, IDC_TEXT_SIZE, m_sizeBox);
    for (int i = 0; i < 4; ++i) {
        DDX_Control(dx, kSwatchIds[i], m_swatches[i]);
        DDX_Control(dx, kSwatchIds[i] + 1, m_drops[i]);
    }
    CObjParaText& para = *TextPara();
    TextData& d = para.Data();
    if (!dx->m_bSaveAndValidate) {
        m_fontBox.SetWindowText(para.GetFontName().c_str());
        CheckDlgButton(IDC_TEXT_AUTOSIZE, d.autoFit ? BST_CHECKED : BST_UNCHECKED);
        SetSizeBox(d.fontSize);
        EnableItem(IDC_TEXT_SIZE, !d.autoFit);
        // Even spreading takes precedence over the low bits of align, where 1 is centre, 2 is
        // right and 0 is left. The high half holds the vertical place, so 0x12 means right and
        // middle.
        const int align = d.evenSpread  ? IDC_JUSTIFY
                          : d.align & 1 ? IDC_ALIGN_CENTRE
                          : d.align & 2 ? IDC_ALIGN_RIGHT
                                        : IDC_ALIGN_LEFT;
        for (int id : {IDC_ALIGN_LEFT, IDC_ALIGN_CENTRE, IDC_ALIGN_RIGHT, IDC_JUSTIFY})
            if (::GetDlgItem(m_hWnd, id) && id != IDC_JUSTIFY)
                CheckDlgButton(id, id == align ? BST_CHECKED : BST_UNCHECKED);
        // Just the plain text kind shows even spreading on this button; for other kinds its state
        // is left alone.
        if (::GetDlgItem(m_hWnd, IDC_JUSTIFY) && GetParaType() == OBJ_TEXT)
            CheckDlgButton(IDC_JUSTIFY, align == IDC_JUSTIFY ? BST_CHECKED : BST_UNCHECKED);
        if (::GetDlgItem(m_hWnd, IDC_VALIGN_TOP)) {
            const int v = d.align & 0x10   ? IDC_VALIGN_MIDDLE
                          : d.align & 0x20 ? IDC_VALIGN_BOTTOM
                                           : IDC_VALIGN_TOP;
            // Clears each id from the first to the last before checking one, so the three ids must
            // be consecutive.
            CheckRadioButton(IDC_VALIGN_TOP, IDC_VALIGN_BOTTOM, v);
        }
        // Fills the prompt into the working copy only; no update scope is open here, so the
        // selected object is not written.
        if (para.GetText().empty()) para.SetText(LoadResourceString(IDS_TEXT_PROMPT));
        // Setting the text of an edit moves its caret to the start, so equal text is left alone;
        // otherwise typing would be disturbed whenever the page is refreshed.
        if (ToLf(para.GetText()) != m_textEdit.GetWindowText())
            m_textEdit.SetWindowText(ToLf(para.GetText()).c_str());
        CheckDlgButton(IDC_BOLD, d.style & 0x01 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_ITALIC, d.style & 0x02 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_UNDERLINE, d.style & 0x04 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_SHADOW, d.style & 0x08 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_EDGED, d.style & 0x10 ? BST_CHECKED : BST_UNCHECKED);
        CheckRadioButton(IDC_HORIZONTAL, IDC_VERTICAL, d.vertical ? IDC_VERTICAL : IDC_HORIZONTAL);
        // The final TRUE makes the number signed, so a spacing of -5 appears as -5 in spite of the
        // cast to UINT.
        SetDlgItemInt(IDC_CHAR_SPACING, static_cast<UINT>(d.charSpacing), TRUE);
        SetDlgItemInt(IDC_LINE_SPACING, static_cast<UINT>(d.lineSpacing), TRUE);
        if (::GetDlgItem(m_hWnd, IDC_ANGLE))
            SetDlgItemInt(IDC_ANGLE, static_cast<UINT>(para.GetAngle()), TRUE);
        for (int i = 0; i < 4; ++i)
            if (m_swatches[i].m_hWnd) {
                m_swatches[i].SetColor(ColourField(para, kSwatchIds[i]));
                m_swatches[i].Invalidate();
            }
        if (m_linkColumn.m_hWnd) {
            CVRNLabelView* view = LabelView();
            // Linking needs a label view, a document in link mode and a selected object; otherwise
            // both link controls are disabled.
            const bool link =
                view && view->GetDoc() && view->GetDoc()->IsLinkMode() && GetTargetObject();
            EnableItem(IDC_LINK_COLUMN, link);
            EnableItem(IDC_LINK_BUTTON, link);
            const CTextTable* table =
                view && view->GetDoc() ? &view->GetDoc()->GetMergeTable() : nullptr;
            const char* title =
                para.GetLink().IsLinked() ? para.GetLink().GetColumnTitle(table) : "";
            m_linkColumn.SetWindowText(title ? title : "");
        }
        // Has to follow the setting of the direction buttons above, since the captions are chosen
        // from their checked state.
        RelabelAlignment();
    }
    m_loading = loading;
}

// Swaps captions between horizontal and vertical text. The button ids and the align bits they set
// stay the same, and the centre and middle buttons are not in the tables, so they keep their
// captions. With neither direction checked nothing changes.
void CTextNormalPage::RelabelAlignment() {
    static const std::pair<int, UINT> across[] = {{IDC_ALIGN_LEFT, 32843},
                                                  {IDC_ALIGN_RIGHT, 32845},
                                                  {IDC_VALIGN_TOP, 32848},
                                                  {IDC_VALIGN_BOTTOM, 32850}};
    static const std::pair<int, UINT> down[] = {{IDC_ALIGN_LEFT, 32847},
                                                {IDC_ALIGN_RIGHT, 32846},
                                                {IDC_VALIGN_TOP, 32849},
                                                {IDC_VALIGN_BOTTOM, 32851}};
    const auto* labels = IsDlgButtonChecked(IDC_HORIZONTAL) ? across
                         : IsDlgButtonChecked(IDC_VERTICAL) ? down
                                                            : nullptr;
    if (!labels) return;
    for (int i = 0; i < 4; ++i)
        if (::GetDlgItem(m_hWnd, labels[i].first))
            SetDlgItemText(labels[i].first, LoadResourceString(labels[i].second));
}

void CTextNormalPage::OnRefitted() {
    // Fitting changed the font size in the copy, so the box has to follow; SetSizeBox keeps this
    // from counting as a new entry.
    SetSizeBox(TextPara()->Data().fontSize);
}

void CTextNormalPage::OnTextChanged() {
    if (m_loading || !m_textEdit.m_hWnd) return;
    // Converted to the stored form first; comparing bare LF with the copy's CR LF would report a
    // change for any text of several lines.
    const std::string text = ToCrLf(m_textEdit.GetWindowText());
    // An auto-sized text is fitted again at every keystroke, in the same
    // step as the key: otherwise the view shows the new letters running past
    // the frame while the paper, fitted at print, shows them whole.
    Edit(
        [text](CObjParaText& p) {
            if (p.GetText() == text) return false;
            p.SetText(text);
            return true;
        },
        true);
}

void CTextNormalPage::OnFontSelected() {
    if (m_loading) return;
    // The name is read from the list item, because the box's own text may still be the old one
    // when the selection message arrives.
    const int sel = m_fontBox.GetCurSel();
    if (sel < 0) return;
    const std::string face = m_fontBox.GetLBText(sel);
    Edit(
        [face](CObjParaText& p) {
            if (p.GetFontName() == face) return false;
            p.SetFontName(face);
            return true;
        },
        true);
}

// Runs at each edit of the name and accepts it whether or not it is in the list.
void CTextNormalPage::OnFontEdited() {
    if (m_loading) return;
    const std::string face = m_fontBox.GetWindowText();
    // A typed face re-fits like a chosen one: the view shows what prints.
    Edit(
        [face](CObjParaText& p) {
            if (p.GetFontName() == face) return false;
            p.SetFontName(face);
            return true;
        },
        true);
}

void CTextNormalPage::OnSizeSelected() {
    if (m_loading) return;
    ApplySize(false);
}

int32_t CTextNormalPage::ReadSizeBox(bool typed) {
    if (!typed) return m_sizeBox.GetValue();
    // The list keeps its last selection while the user types over it: the
    // typed text is what counts.
    int32_t value = 0;
    // Surplus decimals are rounded down, so "10.57" with one decimal reads as 105. Text that is
    // not a number throws, and ApplySize catches it.
    const ScaledRead read = ReadScaledNumber(m_sizeBox.GetWindowText(), m_sizeBox.m_decimals,
                                             ScaledRounding::Floor, &value);
    if (read != ScaledRead::Number) throw numctrl_rangeerror(value);
    m_sizeBox.ClampToRange(value);
    return value;
}

void CTextNormalPage::ApplySize(bool typed) {
    CObjParaText& para = *TextPara();
    const int previous = para.Data().fontSize;
    int tenths = 0;
    try {
        tenths = ConvertDecimals(m_sizeBox.m_decimals, 1, ReadSizeBox(typed));
    } catch (const numctrl_rangeerror&) {
        // Nothing has been written to the copy yet, so putting the old size back into the box is
        // the whole recovery.
        SetSizeBox(previous);
        return;
    }
    // No fitting is asked for here, as it could replace the size the user has just chosen.
    Edit(
        [tenths](CObjParaText& p) {
            if (p.Data().fontSize == tenths) return false;
            p.Data().fontSize = static_cast<WORD>(tenths);
            return true;
        },
        false);
}

LRESULT CTextNormalPage::OnDelayedChange(WPARAM wParam, LPARAM controlId) {
    if (controlId == IDC_TEXT_SIZE) {
        ApplySize(true);
        return TRUE;
    }
    return CTextBasePage::OnDelayedChange(wParam, controlId);
}

void CTextNormalPage::OnAutoSize() {
    if (m_loading) return;
    const bool on = IsDlgButtonChecked(IDC_TEXT_AUTOSIZE) == BST_CHECKED;
    // Switching on fits the text at once; switching off keeps the size last fitted as the new
    // fixed size.
    Edit(
        [on](CObjParaText& p) {
            if ((p.Data().autoFit != 0) == on) return false;
            p.Data().autoFit = on ? 1 : 0;
            return true;
        },
        on);
    // While the size is fitted automatically the box is disabled, since a size chosen there would
    // compete with the fitting.
    EnableItem(IDC_TEXT_SIZE, !on);
}

void CTextNormalPage::OnStyle(int id, BYTE bit) {
    if (m_loading) return;
    const bool on = IsDlgButtonChecked(id) == BST_CHECKED;
    Edit(
        [bit, on](CObjParaText& p) {
            if (((p.Data().style & bit) != 0) == on) return false;
            // Touches one bit and keeps the rest: clearing 0x04 in 0x05 leaves 0x01.
            p.Data().style = static_cast<BYTE>(on ? p.Data().style | bit : p.Data().style & ~bit);
            return true;
        },
        true);
}

void CTextNormalPage::OnHorizontalAlign(int id) {
    if (m_loading) return;
    Edit(
        [id](CObjParaText& p) {
            // Copied before the edit so that both fields can be compared at the end; clicking the
            // alignment already in force then makes no undo step.
            TextData before = p.Data();
            TextData& d = p.Data();
            if (id == IDC_JUSTIFY) {
                d.evenSpread = 2;
            } else {
                // The high half, the vertical place, is preserved: choosing centre turns 0x12 into
                // 0x11. Any of these three choices also ends even spreading, while even spreading
                // itself leaves align untouched.
                d.align = static_cast<BYTE>((d.align & 0xF0) | (id == IDC_ALIGN_CENTRE  ? 1
                                                                : id == IDC_ALIGN_RIGHT ? 2
                                                                                        : 0));
                d.evenSpread = 0;
            }
            return before.align != d.align || before.evenSpread != d.evenSpread;
        },
        true);
}

void CTextNormalPage::OnVerticalAlign(int id) {
    if (m_loading) return;
    const BYTE bits = id == IDC_VALIGN_MIDDLE ? 0x10 : id == IDC_VALIGN_BOTTOM ? 0x20 : 0;
    Edit(
        [bits](CObjParaText& p) {
            // Mirror of the horizontal case: the low half is kept, so choosing middle turns 0x21
            // into 0x11.
            const BYTE align = static_cast<BYTE>((p.Data().align & 0x0F) | bits);
            if (align == p.Data().align) return false;
            p.Data().align = align;
            return true;
        },
        false);
}

// Serves both direction buttons and reads the state from the horizontal one; a call that finds the
// direction unchanged leaves the object alone.
void CTextNormalPage::OnDirection() {
    if (m_loading) return;
    const BYTE vertical = IsDlgButtonChecked(IDC_HORIZONTAL) ? 0 : 1;
    Edit(
        [vertical](CObjParaText& p) {
            if (p.Data().vertical == vertical) return false;
            p.Data().vertical = vertical;
            return true;
        },
        true);
    RelabelAlignment();
}

void CTextNormalPage::OnSpacing(int id) {
    // The spacing edits can report changes while the dialog is still being set up, before the user
    // has entered anything.
    if (m_loading || !m_bInitialized) return;
    BOOL ok = FALSE;
    const int value = static_cast<int>(GetDlgItemInt(id, &ok, TRUE));
    // An empty box or a lone minus sign is not a number; the object keeps its spacing until the
    // entry can be read.
    if (!ok) return;
    const bool chars = id == IDC_CHAR_SPACING;
    Edit(
        [chars, value](CObjParaText& p) {
            int16_t& field = chars ? p.Data().charSpacing : p.Data().lineSpacing;
            if (field == value) return false;
            field = static_cast<int16_t>(value);
            return true;
        },
        true);
}

// Returns a pointer into the given copy, for reading or writing, and accepts a swatch id as well
// as its drop button's id. The text colour lies in the header, the other three in the text data.
COLORREF* CTextNormalPage::ColourField(CObjParaText& para, int id) {
    switch (id) {
    case IDC_TEXT_COLOR:
    case IDC_TEXT_COLOR_DROP:
        return &para.Header().color1;
    case IDC_UNDERLINE_COLOR:
    case IDC_UNDERLINE_COLOR_DROP:
        return &para.Data().underlineColor;
    case IDC_EDGE_COLOR:
    case IDC_EDGE_COLOR_DROP:
        return &para.Data().edgeColor;
    case IDC_SHADOW_COLOR:
    case IDC_SHADOW_COLOR_DROP:
        return &para.Data().shadowColor;
    default:
        return nullptr;
    }
}

void CTextNormalPage::OnSwatch(int swatchId) {
    // The platform has no colour dialog of its own: the swatch opens the
    // same palette as its drop button.
    OnDropColour(swatchId + 1);
}

void CTextNormalPage::OnDropColour(int dropId) {
    HWND drop = ::GetDlgItem(m_hWnd, dropId);
    COLORREF* field = ColourField(*TextPara(), dropId);
    if (!drop || !field) return;
    RECT r;
    ::GetWindowRect(drop, &r);
    // The palette opens at the button's lower left corner, in screen coordinates. The drop id goes
    // along as the tag by which OnColourPicked recognises the row.
    CPaletteWnd::Popup(r.left, r.bottom, *field, this, dropId);
}

LRESULT CTextNormalPage::OnColourPicked(WPARAM tag, LPARAM colour) {
    const int id = static_cast<int>(tag);
    if (id != IDC_TEXT_COLOR_DROP && id != IDC_UNDERLINE_COLOR_DROP && id != IDC_EDGE_COLOR_DROP &&
        id != IDC_SHADOW_COLOR_DROP)
        return 0;
    const auto c = static_cast<COLORREF>(colour);
    Edit(
        [id, c](CObjParaText& p) {
            // The field is looked up for each copy passed in; a pointer captured outside would
            // make every replay write into the working copy.
            COLORREF* field = ColourField(p, id);
            if (!field || *field == c) return false;
            *field = c;
            return true;
        },
        false);
    // Relies on the drop ids lying two apart in row order: an id four above the first gives row 2.
    // The range test protects the swatch array.
    const int row = (id - IDC_TEXT_COLOR_DROP) / 2;
    if (row >= 0 && row < 4 && m_swatches[row].m_hWnd) {
        // Read back from the copy after the edit, so the swatch shows what was stored there.
        m_swatches[row].SetColor(ColourField(*TextPara(), id));
        m_swatches[row].Invalidate();
    }
    return 1;
}
