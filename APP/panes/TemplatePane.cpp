/*
 * Two file-preview pages work on the current label of the active document, and both keep their
 * settings in one static state that outlives the pane. The template page sends the chosen path and
 * the paste mode to the label view, which does the pasting. The background page edits the label's
 * CObjEdge itself: LoadFromBackground fills the controls from it and ApplyToBackground writes them
 * back, with m_loading keeping the first from setting off the second. The dialog owns both pages,
 * and the view reloads the active one when a document update concerns it.
 */
#include "APP/panes/TemplatePane.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <vector>

#include "APP/app/AppFrame.h"
#include "APP/app/VRNApp.h"
#include "APP/catalogs/WebSelectDlg.h"
#include "APP/views/StUndoRegister.h"
#include "APP/views/VRNLabelView.h"
#include "document/VRNDoc.h"
#include "framework/pickers/ColorTable.h"
#include "framework/pickers/PaletteWnd.h"
#include "objects/model/ObjParaFrame.h"
#include "objects/model/ObjSet.h"
#include "objects/pictures/ObjBackground.h"
#include "online/OnlineServices.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "resources/lumora/LumoraIds.h"

// Lets MFC create the view from its runtime class, as document templates and splitters do.
IMPLEMENT_DYNCREATE(CTemplatePropView, CVRNPropertyView)

namespace {

constexpr UINT WM_VRN_HELP_QUERY = 0x806E;
constexpr UINT WM_VRN_HELP_TOPIC = 0x806F;
constexpr int kTemplateTopic = 513;
constexpr int kBackgroundTopic = 514;
// The kinds a background holds are 0 one colour, 1 tiled, 2 centred, 3 stretched over the label
// and 4 none.
constexpr BYTE kKindNone = 4;

// Null while the application, its frame or a document is absent; callers test for it.
CVRNDoc* ActiveDoc() {
    CVRNApp* app = GetVRNApp();
    IAppFrame* frame = app ? app->GetAppFrame() : nullptr;
    return frame ? frame->GetLabelDocument() : nullptr;
}

// Null also when the view found is not a CVRNLabelView.
CVRNLabelView* CurrentLabelView(CVRNDoc* doc) {
    if (!doc) return nullptr;
    return dynamic_cast<CVRNLabelView*>(doc->FindLabelView(doc->GetCurrentLabelNo()));
}

// "%s..." of a string resource filled with the program's folder.
std::string ProgramFolder(UINT id) {
    CVRNApp* app = GetVRNApp();
    std::string pattern = LoadResourceString(id);
    // Only the first %s is replaced, as plain text, so percent signs in the folder name do no
    // harm. Without an application it becomes empty.
    const std::string::size_type at = pattern.find("%s");
    if (at != std::string::npos) pattern.replace(at, 2, app ? app->GetExeDir() : std::string());
    return pattern;
}

// A file of the preview's selection; a folder or "folder/." is none.
std::string SelectedFileOf(const CFilePreviewUIImpl& preview) {
    const std::string& path = preview.GetSelectedPath();
    std::error_code ec;
    // The error code makes a missing or unreadable path count as no file instead of throwing.
    return std::filesystem::is_regular_file(path, ec) ? path : std::string();
}

std::string FolderEntry(const std::string& folder) {
    // The added dot names the folder itself as an entry: C:\Temp becomes C:\Temp\. and
    // SelectedFileOf then reports no file. An empty folder stays empty, as joining it would give a
    // lone dot, the current directory.
    return folder.empty() ? std::string() : (std::filesystem::path(folder) / ".").string();
}

} // namespace

// Made at the first call and returned by reference, so both pages read and write the same object.
TemplatePaneState& GetTemplatePaneState() {
    static TemplatePaneState state;
    return state;
}

// ---- the template page ----------------------------------------------------------------------

CTemplatePropPage::CTemplatePropPage() : CVRNFilePreviewPage(IDD, 0) {
    for (UINT radio : {IDC_FRONT, IDC_BEHIND, IDC_REPLACE})
        MapCommand(radio, [this] { OnModeChosen(); });
    MapCommand(IDC_PASTE, [this] { PasteSelected(); });
    MapCommand(IDC_GALLERY, [this] { OnGallery(); });
    // After the list's own handling: a folder opens, a template is pasted.
    MapControl(ILBN_DBLCLK, IDC_FILES, [this] {
        // The order matters: the list settles the selection first, and PasteSelected returns
        // without effect when that is a folder.
        OnListDblClk();
        PasteSelected();
    });
}

int CTemplatePropPage::GetColumns() {
    return GetTemplatePaneState().templateColumns;
}

void CTemplatePropPage::SetColumns(int columns) {
    GetTemplatePaneState().templateColumns = columns;
    CVRNFilePreviewPage::SetColumns(columns);
}

std::string CTemplatePropPage::GetInitialPath() {
    TemplatePaneState& state = GetTemplatePaneState();
    // The program's folder is only the first default; once a folder is stored, the page starts
    // there.
    if (state.templateFolder.empty()) state.templateFolder = ProgramFolder(IDS_TEMPLATE_FOLDER);
    return FolderEntry(state.templateFolder);
}

void CTemplatePropPage::SaveLastPath(const std::string&) {
    // The pane is made anew for each visit: it comes back to the folder left.
    if (!GetLastPath().empty()) GetTemplatePaneState().templateFolder = GetLastPath();
}

void CTemplatePropPage::OnGallery() {
    TemplatePaneState& state = GetTemplatePaneState();
    CVRNApp* app = GetVRNApp();
    const std::string start = MakeRelativeFolder(app ? app->GetExeDir() : std::string(),
                                                 "テンプレート", state.templateFolder);
    const std::string path = SelectWebTemplate(start);
    // An empty path means no template was taken, and the stored folder stays.
    if (path.empty()) return;
    state.templateFolder = std::filesystem::path(path).parent_path().string();
    // The downloaded template is shown chosen in the list, then pasted.
    SelectFile(path);
    // PasteSelected reads the preview's selection and not this path, so SelectFile has to come
    // first.
    PasteSelected();
}

BOOL CTemplatePropPage::GetButtonBitmap(int index, ButtonBitmap* out) {
    // The preview's own buttons, then the paste and gallery pictures.
    int own = 0;
    ButtonBitmap entry{};
    // Counts the base's entries up to its end mark, a zero first field. With five of them, index 5
    // gives the paste picture, 6 the gallery, 7 the new end mark, and 8 returns FALSE.
    while (CVRNFilePreviewPage::GetButtonBitmap(own, &entry) && entry.first != 0)
        ++own;
    if (index < own) return CVRNFilePreviewPage::GetButtonBitmap(index, out);
    static constexpr ButtonBitmap table[] = {{IDC_PASTE, 9204}, {IDC_GALLERY, 702}, {0, 0}};
    const int at = index - own;
    if (at >= static_cast<int>(std::size(table))) return FALSE;
    *out = table[at];
    return TRUE;
}

BOOL CTemplatePropPage::OnInitDialog() {
    // Set ahead of the base's initialisation, so that the pattern is already in place when that
    // runs.
    SetFilter(LoadResourceString(IDS_TEMPLATE_PATTERN));
    CVRNFilePreviewPage::OnInitDialog();
    TemplatePaneState& state = GetTemplatePaneState();
    const UINT radio = state.pasteMode == 1   ? IDC_FRONT
                       : state.pasteMode == 0 ? IDC_BEHIND
                                              : IDC_REPLACE;
    // CheckRadioButton clears every id from IDC_FRONT to IDC_REPLACE, so the three ids must stay
    // consecutive and in this order.
    CheckRadioButton(IDC_FRONT, IDC_REPLACE, radio);
    return TRUE;
}

void CTemplatePropPage::FillList() {
    Refill();
}

std::string CTemplatePropPage::GetSelectedFile() const {
    return SelectedFileOf(*this);
}

void CTemplatePropPage::OnModeChosen() {
    // The number stored here goes to the label view unchanged as the LPARAM of WM_VRN_TEMPLATE. If
    // no button is checked, the former mode stays.
    int& mode = GetTemplatePaneState().pasteMode;
    if (IsDlgButtonChecked(IDC_FRONT))
        mode = 1;
    else if (IsDlgButtonChecked(IDC_BEHIND))
        mode = 0;
    else if (IsDlgButtonChecked(IDC_REPLACE))
        mode = 2;
}

void CTemplatePropPage::PasteSelected() {
    const std::string path = GetSelectedFile();
    CVRNLabelView* view = CurrentLabelView(ActiveDoc());
    if (path.empty() || !view || !view->m_hWnd) return;
    // The label view reads the path from a buffer of at least 256 characters.
    std::vector<char> buffer(std::max<size_t>(path.size() + 1, 260), '\0');
    std::memcpy(buffer.data(), path.data(), path.size());
    // SendMessage returns only after the view has handled the message, so the local buffer lives
    // long enough. PostMessage would leave the view with a dangling pointer.
    view->SendMessage(WM_VRN_TEMPLATE, reinterpret_cast<WPARAM>(buffer.data()),
                      static_cast<LPARAM>(GetTemplatePaneState().pasteMode));
}

// ---- the background page --------------------------------------------------------------------

CTemplateBgPage::CTemplateBgPage() : CVRNFilePreviewPage(IDD, 0) {
    // The enabling is updated before the change is applied, so the controls already fit the new
    // kind.
    for (UINT radio : {IDC_NONE, IDC_COLOUR, IDC_CENTRED, IDC_WHOLE, IDC_TILED})
        MapCommand(radio, [this] {
            UpdateEnabling();
            ApplyToBackground();
        });
    MapControl(EN_CHANGE, IDC_SIZE, [this] {
        // Setting the size field from code raises EN_CHANGE too; during a load m_loading makes
        // ApplyToBackground return at once.
        if (CheckedKind() == 2 || CheckedKind() == 1) ApplyToBackground();
    });
    MapCommand(IDC_TO_MATERIALS, [this] { FillList(GetTemplatePaneState().backgroundFolder); });
    // No colour dialog on this platform: both buttons open the colour popup.
    for (UINT button : {IDC_COLOUR_BAR, IDC_COLOUR_DROP})
        MapCommand(button, [this, button] {
            CWnd* b = GetDlgItem(static_cast<int>(button));
            if (!b) return;
            RECT r;
            b->GetWindowRect(&r);
            CPaletteWnd::Popup(r.left, r.bottom, GetTemplatePaneState().colour, this,
                               static_cast<int>(button));
        });
    MapMessage(ColorChangedMessage(), [this](WPARAM, LPARAM colour) -> LRESULT {
        // The mask keeps the low 24 bits, the red, green and blue of a COLORREF.
        SetColour(static_cast<COLORREF>(colour) & 0xFFFFFF);
        ApplyToBackground();
        return 0;
    });
}

int CTemplateBgPage::GetColumns() {
    return GetTemplatePaneState().backgroundColumns;
}

void CTemplateBgPage::SetColumns(int columns) {
    GetTemplatePaneState().backgroundColumns = columns;
    CVRNFilePreviewPage::SetColumns(columns);
}

std::string CTemplateBgPage::GetInitialPath() {
    TemplatePaneState& state = GetTemplatePaneState();
    if (state.backgroundFolder.empty())
        state.backgroundFolder = ProgramFolder(IDS_BACKGROUND_FOLDER);
    return FolderEntry(state.backgroundFolder);
}

BOOL CTemplateBgPage::OnInitDialog() {
    SetFilter(LoadResourceString(IDS_PICTURE_FILTER));
    CVRNFilePreviewPage::OnInitDialog();
    // The same limits as the clamp in ApplyToBackground, which also catches numbers typed by hand.
    SendDlgItemMessage(IDC_SIZE_SPIN, UDM_SETRANGE32, 1, 200);
    LoadFromBackground();
    return TRUE;
}

void CTemplateBgPage::OnOK() {
    // A folder gives an empty file name, so moving through folders leaves the background alone.
    if (!GetSelectedFile().empty()) ApplyToBackground();
}

BOOL CTemplateBgPage::OnSetActive() {
    const BOOL active = CVRNFilePreviewPage::OnSetActive();
    // The object is made here because LoadFromBackground only looks for one. Loading again also
    // picks up a label that changed while the other page was in front.
    GetBackground(true);
    LoadFromBackground();
    return active;
}

void CTemplateBgPage::FillList(const std::string& folder) {
    // Selecting the folder's dot entry shows the folder without choosing a picture.
    SelectFile(FolderEntry(folder));
}

std::string CTemplateBgPage::GetSelectedFile() const {
    return SelectedFileOf(*this);
}

void CTemplateBgPage::SetColour(COLORREF colour) {
    // Only the state and the bar change here; a caller that wants the label to change calls
    // ApplyToBackground afterwards.
    GetTemplatePaneState().colour = colour;
    if (CWnd* bar = GetDlgItem(IDC_COLOUR_BAR)) bar->Invalidate();
}

// Returns the first CObjEdge of the label's set. The set itself is added when missing, even with
// make false; the object is made only with make true and a view on the current label. Null means
// there is no document, set or background, and callers test for it.
CObjEdge* CTemplateBgPage::GetBackground(bool make) {
    CVRNDoc* doc = ActiveDoc();
    if (!doc) return nullptr;
    const int label = doc->GetCurrentLabelNo();
    CDMObjSet* set = doc->GetObjSetMgr().FindSet(label);
    if (!set) set = doc->GetObjSetMgr().AddSet(label);
    if (!set) return nullptr;
    for (int i = 0; i < set->GetSize(); ++i)
        if (auto* edge = dynamic_cast<CObjEdge*>(set->GetObjAt(i))) return edge;
    if (!make || !CurrentLabelView(doc)) return nullptr;
    CObjParaFrame copy;
    const CRect r = doc->GetLabelRect(label, TRUE);
    // The frame starts at the origin whatever the label's own offset: a label from 10,10 to
    // 510,310 gives 0,0 to 500,300.
    copy.SetRect(CRect(0, 0, r.Width(), r.Height()), TRUE);
    copy.Data().kind = kKindNone;
    copy.Data().scale = 100;
    copy.Data().outline = 0xFFFF;
    // Named as the label view names a background it makes: the copy's name
    // is the one the object keeps, and the layout list shows objects by name.
    copy.SetName(doc->MakeObjectName(OBJ_EDGE));
    doc->AddObject(nullptr, &copy, label, FALSE);
    // The set is searched again to find the object just made from the copy. If none was added, the
    // result is null.
    for (int i = 0; i < set->GetSize(); ++i)
        if (auto* edge = dynamic_cast<CObjEdge*>(set->GetObjAt(i))) return edge;
    return nullptr;
}

// The kinds do not follow the order of the button ids, so each is mapped by hand here and, in
// reverse, in LoadFromBackground. Both must change together.
int CTemplateBgPage::CheckedKind() const {
    if (IsDlgButtonChecked(IDC_COLOUR)) return 0;
    if (IsDlgButtonChecked(IDC_TILED)) return 1;
    if (IsDlgButtonChecked(IDC_CENTRED)) return 2;
    if (IsDlgButtonChecked(IDC_WHOLE)) return 3;
    return kKindNone;
}

void CTemplateBgPage::UpdateEnabling() {
    // Colour controls go with kind 0, and the preview and materials button with kinds 1 to 3. With
    // kind 4 all of them are off.
    const int kind = CheckedKind();
    const bool colour = kind == 0, picture = kind >= 1 && kind <= 3;
    for (UINT id : {IDC_COLOUR_BAR, IDC_COLOUR_DROP})
        if (CWnd* c = GetDlgItem(static_cast<int>(id))) c->EnableWindow(colour);
    EnableControls(picture);
    if (CWnd* c = GetDlgItem(static_cast<int>(IDC_TO_MATERIALS))) c->EnableWindow(picture);
    // The size counts for a centred or a tiled picture only.
    for (UINT id : {IDC_SIZE, IDC_SIZE_SPIN})
        if (CWnd* c = GetDlgItem(static_cast<int>(id))) c->EnableWindow(kind == 1 || kind == 2);
}

void CTemplateBgPage::LoadFromBackground() {
    if (!m_hWnd) return;
    // Stays set until the controls are filled, or the size field's EN_CHANGE would write
    // half-loaded values back to the object.
    m_loading = true;
    CObjEdge* edge = GetBackground(false);
    const int kind = edge ? edge->Data().kind : kKindNone;
    const UINT radio = kind == 0   ? IDC_COLOUR
                       : kind == 1 ? IDC_TILED
                       : kind == 2 ? IDC_CENTRED
                       : kind == 3 ? IDC_WHOLE
                                   : IDC_NONE;
    // Every button is set or cleared one by one, since the five ids are not consecutive.
    for (UINT id : {IDC_NONE, IDC_COLOUR, IDC_CENTRED, IDC_WHOLE, IDC_TILED})
        CheckDlgButton(id, id == radio);
    // A scale of 0, or no background at all, is shown as 100.
    const int size = edge && edge->Data().scale ? edge->Data().scale : 100;
    SetDlgItemInt(IDC_SIZE, static_cast<UINT>(size), FALSE);
    // Without a background the last colour used stays in the state.
    if (edge) SetColour(edge->GetForeColor());
    if (edge && edge->HasPicture()) {
        // The preview shows the background's own file where it still is.
        const std::string file = edge->GetPicture().GetNativePath();
        std::error_code ec;
        // A file already selected is not selected again.
        if (std::filesystem::is_regular_file(file, ec) && file != GetSelectedPath())
            SelectFile(file);
    }
    UpdateEnabling();
    m_loading = false;
}

void CTemplateBgPage::ApplyToBackground() {
    if (m_loading) return;
    CVRNDoc* doc = ActiveDoc();
    CVRNLabelView* view = CurrentLabelView(doc);
    if (!doc || !view) return;
    CObjEdge* edge = GetBackground(true);
    if (!edge) return;
    const CRect label = doc->GetLabelRect(doc->GetCurrentLabelNo(), TRUE);
    const std::string file = GetSelectedFile();
    BOOL ok = FALSE;
    int size = static_cast<int>(GetDlgItemInt(IDC_SIZE, &ok, FALSE));
    // An empty or unreadable field counts as 100, a 0 becomes 1 and 500 becomes 200. The upper
    // limit also lets the size fit the BYTE it is stored in.
    size = std::clamp(ok ? size : 100, 1, 200);
    GetTemplatePaneState().size = size;
    {
        // Made before the first change to the object and destroyed at the end of this block, after
        // the last one and before the label is redrawn. Keep every edit of the object inside the
        // block.
        CStUndoModifyRegister step(doc, 1, PACKET_OBJECT, OPERATION_GROUP, edge->GetType(),
                                   static_cast<int>(edge->GetId()));
        step.SetView(view);
        EdgeData& data = edge->Data();
        CObjGraphic& picture = edge->GetPicture();
        data.scale = static_cast<BYTE>(size);
        // Bytes, path and cache belong to the same picture and go together, so no part of the old
        // one stays behind.
        auto dropPicture = [&] {
            picture.SetFileBytes({});
            picture.SetPath({});
            picture.ClearCache();
        };
        const int kind = CheckedKind();
        switch (kind) {
        case 0:
            dropPicture();
            break;
        case 1:
        case 2:
        case 3:
            // A file that does not open is not taken; the kind still changes.
            if (!file.empty()) {
                dropPicture();
                if (!picture.LoadFile(file)) dropPicture();
            }
            // A stretched picture gets the label's full size. The others get a square of the size
            // value, so 80 gives 0,0 to 80,80.
            picture.SetRect(kind == 3 ? CRect(0, 0, label.Width(), label.Height())
                                      : CRect(0, 0, size, size));
            break;
        default:
            dropPicture();
            picture.SetRect(CRect());
            break;
        }
        data.kind = static_cast<BYTE>(kind);
        // The colour is stored for every kind, so a picture background also carries the one last
        // chosen.
        edge->SetForeColor(GetTemplatePaneState().colour);
    }
    view->RefreshLabel();
    view->Invalidate(TRUE);
}

// ---- the dialog and its pane ----------------------------------------------------------------

CTemplatePropDialog::CTemplatePropDialog()
    : CVRNAutoSizeTabDialog(IDD, nullptr), m_templates(std::make_unique<CTemplatePropPage>()),
      m_background(std::make_unique<CTemplateBgPage>()) {
    // The sheet gets plain pointers; the unique_ptr members keep the ownership, so the pages live
    // as long as the dialog.
    AddPage(m_templates.get());
    AddPage(m_background.get());
    MapMessage(WM_VRN_HELP_QUERY, [this](WPARAM, LPARAM) -> LRESULT {
        // Until the sheet has a window the template topic is used.
        const bool background = m_sheet.m_hWnd && m_sheet.GetActivePage() == m_background.get();
        if (CWnd* main = AfxGetMainWnd())
            main->SendMessage(WM_VRN_HELP_TOPIC, background ? kBackgroundTopic : kTemplateTopic,
                              static_cast<LPARAM>(GetDlgCtrlID()));
        return 1;
    });
}

CTemplatePropDialog::~CTemplatePropDialog() {
    // The window goes while both pages still exist, because members are destroyed only after this
    // body has run.
    if (m_hWnd) DestroyWindow();
}

void CTemplatePropDialog::Reload() {
    if (!m_sheet.m_hWnd) return;
    // Only the page in front is reloaded. The background page loads itself in OnSetActive when it
    // comes forward.
    if (m_sheet.GetActivePage() == m_background.get())
        m_background->LoadFromBackground();
    else
        m_templates->FillList();
}

std::unique_ptr<CDialog> CTemplatePropView::CreateDialogObject() {
    return std::make_unique<CTemplatePropDialog>();
}

CTemplatePropDialog* CTemplatePropView::GetTemplateDialog() const {
    // Null when there is no dialog yet or it is of another type.
    return dynamic_cast<CTemplatePropDialog*>(m_dialog.get());
}

void CTemplatePropView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
    // An update with no sender, hint or object concerns everything. Otherwise the high word of the
    // hint must be 14: 0x000E0003 passes, 0x00030000 is ignored.
    const bool whole = !sender && hint == 0 && !hintObject;
    if (!whole && HIWORD(static_cast<DWORD>(hint)) != 14) return;
    if (CTemplatePropDialog* dialog = GetTemplateDialog()) dialog->Reload();
}
