/*
 * Lets the user find a label paper by search word, purpose and name, see it turned in a preview,
 * and start a document on it. RunSearch filters the catalogue into m_filtered and rebuilds the
 * purposes; FillPaperList lists the papers of the chosen purpose, and ShowSelectedPaper opens the
 * selected file in m_preview. The paper list carries pointers to the entries of m_filtered, so it
 * has to be refilled after a new search. m_purposes, m_paperIndex and m_orientation hold what is
 * on screen, and the handlers return early when a notification brings nothing new.
 * NewDocumentFromPaper runs the dialog and passes path and angle on.
 */
#include "APP/papers/LSUISelDlg.h"

#include <cstdio>

#include "APP/app/AppFrame.h"
#include "APP/app/AppUtil.h"
#include "APP/app/VRNApp.h"
#include "APP/papers/MultiPurpose.h"
#include "APP/papers/UFUIConfigDlg.h"
#include "APP/settings/AppProfile.h"
#include "document/VRNDoc.h"
#include "document/papers/PaperChoice.h"
#include "framework/WindowUtil.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "util/Log.h"

namespace {

// The size names of the paper kinds as the string table holds them; kind 9
// and above have none.
std::string PaperKindName(int kind) {
    static const UINT ids[] = {12029, 12030, 12031, 12032, 12033, 12034, 12082, 12035, 12035};
    if (kind < 0 || kind > 8) return {};
    return LoadResourceString(ids[kind]);
}

std::string FormatMillimetres(const char* format, double a, double b) {
    char text[160];
    // The format must take exactly two doubles. Text beyond 159 bytes is cut off.
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

} // namespace

// Callers get a reference and write through it; the string lives until the program ends. OnOK
// leaves the folder for the chosen purpose here.
std::string& TemplatePagePendingFolder() {
    static std::string folder;
    return folder;
}

// Holds the word of a dialog that was closed without OK; NewDocumentFromPaper starts from it when
// its caller gives no word.
std::string& LastPaperSearchText() {
    static std::string text;
    return text;
}

CLSUISelDlg::CLSUISelDlg(CWnd* parent, CQvfFileStore* catalogue)
    : CVRNDialog2(IDD_LSUI_SEL, parent), m_catalogue(catalogue) {
    MapControl(EN_CHANGE, IDC_LSUI_SEARCH, [this] { RunSearch(); });
    MapControl(LBN_SELCHANGE, IDC_LSUI_PURPOSES, [this] { OnPurposeChanged(); });
    MapControl(LBN_SELCHANGE, IDC_LSUI_PAPERS, [this] { OnPaperChanged(); });
    // The four turn buttons must have consecutive ids, in the order of the angles in GetRotation.
    for (int i = 0; i < 4; ++i)
        MapCommand(static_cast<UINT>(IDC_LSUI_TURN_0 + i), [this, i] { OnOrientation(i); });
    // Emptying the field raises its EN_CHANGE, and that runs the search, so no call is needed
    // here.
    MapCommand(IDC_LSUI_CLEAR, [this] { SetDlgItemText(IDC_LSUI_SEARCH, ""); });
    MapCommand(IDC_LSUI_CATALOG, [this] { OnCatalog(); });
    MapCommand(IDC_LSUI_USER_FORM, [this] { OnUserForm(); });
}

CLSUISelDlg::~CLSUISelDlg() {
    if (m_view) {
        // The view is shown m_preview, a member of this dialog, so it is detached before its
        // window goes.
        m_view->SetDocument(nullptr);
        if (m_view->m_hWnd) m_view->DestroyWindow();
    }
}

CQvfFileStore& CLSUISelDlg::Catalogue() const {
    // A catalogue given to the constructor comes before the application's paper store, and it must
    // outlive the dialog.
    if (m_catalogue) return *m_catalogue;
    return GetVRNApp()->GetPaperStore();
}

int CLSUISelDlg::GetRotation() const {
    static const int angles[] = {0, 90, 180, 270};
    // Index 3 gives 270 degrees; an index outside 0 to 3 counts as not turned.
    return m_orientation >= 0 && m_orientation < 4 ? angles[m_orientation] : 0;
}

BOOL CLSUISelDlg::GetButtonBitmap(int index, ButtonBitmap* out) {
    if (index != 0 || !out) return FALSE;
    *out = {IDC_LSUI_CATALOG, IDB_ONLINE_CATALOG};
    return TRUE;
}

BOOL CLSUISelDlg::PlaceView() {
    if (!m_view) {
        std::unique_ptr<CObject> made = RUNTIME_CLASS(CViewIsotropicPreview)->CreateObject();
        auto* view = dynamic_cast<CViewIsotropicPreview*>(made.get());
        if (!view) return FALSE;
        // Ownership moves only after the cast has succeeded; an object of another class is still
        // freed by made.
        made.release();
        m_view.reset(view);
    }
    return PlaceViewOnPlaceholder(this, m_view.get(), IDC_PAPER_PREVIEW);
}

BOOL CLSUISelDlg::OnInitDialog() {
    CVRNDialog2::OnInitDialog();
    PlaceView();
    // The frames around the orientation buttons and the search area only
    // mark out the layout.
    for (int id : {IDC_LSUI_TURN_FRAME, IDC_LSUI_SEARCH_FRAME})
        if (CWnd* frame = GetDlgItem(id)) frame->ShowWindow(SW_HIDE);
    RegisterChildren();
    if (CWnd* button = GetDlgItem(IDC_LSUI_USER_FORM)) {
        button->ShowWindow(SW_HIDE);
        button->EnableWindow(FALSE);
    }
    // OK stays disabled until FillPaperList finds a paper to select.
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
    CheckRadioButton(IDC_LSUI_TURN_0, IDC_LSUI_TURN_270, IDC_LSUI_TURN_0 + m_orientation);
    m_preview.GetFormManager().m_freeManager.SetNoHandles(TRUE);
    // The field's change runs the search; an empty word is set without one.
    m_filling = true;
    SetDlgItemText(IDC_LSUI_SEARCH, m_searchText);
    m_filling = false;
    RunSearch();
    // Set after the first search, so that a word handed in from outside that finds nothing does
    // not bring out the button for the user's own sheets.
    m_started = true;
    if (m_focusSearch) {
        if (CWnd* search = GetDlgItem(IDC_LSUI_SEARCH)) search->SetFocus();
        // FALSE tells Windows that the dialog has set the focus itself; with TRUE it would move to
        // the default control.
        return FALSE;
    }
    return TRUE;
}

DWORD CLSUISelDlg::SelectedPurposes() const {
    HWND list = ::GetDlgItem(m_hWnd, IDC_LSUI_PURPOSES);
    const int sel = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
    // LB_GETCURSEL gives -1 without a selection. The 0 returned then shares no bit with a paper,
    // so nothing is listed for it.
    if (sel < 0) return 0;
    return static_cast<DWORD>(::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
}

CQvfFileInfo* CLSUISelDlg::SelectedEntry() const {
    HWND list = ::GetDlgItem(m_hWnd, IDC_LSUI_PAPERS);
    const int sel = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
    if (sel < 0) return nullptr;
    // The list box only carries the pointer that FillPaperList stored and does not own the entry.
    return reinterpret_cast<CQvfFileInfo*>(
        ::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
}

BOOL CLSUISelDlg::HasPaperSelection() {
    return SelectedEntry() != nullptr;
}

void CLSUISelDlg::RunSearch() {
    // While m_filling is set, the text is being put in by OnInitDialog, which runs the search
    // itself afterwards.
    if (m_filling || !m_hWnd) return;
    CWaitCursor wait;
    m_searchText = GetDlgItemText(IDC_LSUI_SEARCH);
    {
        // The catalogue is locked for the filtering and again for filling the paper list, but not
        // while the purposes are rebuilt in between.
        LockScope<InterLock<int>> hold(Catalogue());
        FilterPaperCatalogue(Catalogue(), m_searchText, m_filtered);
    }
    HWND purposes = ::GetDlgItem(m_hWnd, IDC_LSUI_PURPOSES);
    ::SendMessage(purposes, LB_RESETCONTENT, 0, 0);
    CMultiPurpose names(m_appFolder);
    std::string name;
    // GetNext gives one purpose bit with its name at a time and 0 at the end. A purpose is listed
    // only if at least one paper found carries its bit.
    for (DWORD bit = names.GetNext(name); bit; bit = names.GetNext(name)) {
        bool carried = false;
        for (const CQvfFileInfo* entry : m_filtered.entries())
            if (entry->purposes & bit) carried = true;
        if (!carried) continue;
        // LB_ADDSTRING returns where the text went, which in a sorted list need not be the end, so
        // the bit is attached at that position.
        const LRESULT at =
            ::SendMessage(purposes, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        ::SendMessage(purposes, LB_SETITEMDATA, static_cast<WPARAM>(at), bit);
    }
    const LRESULT count = ::SendMessage(purposes, LB_GETCOUNT, 0, 0);
    LRESULT chosen = -1;
    // Keeps the user's purpose over a new search: the first listed one that shares a bit with
    // m_purposes is taken. With m_purposes 6 and the listed bits 1, 4, 2, the second is chosen,
    // since 1 & 6 is 0 and 4 & 6 is not.
    for (LRESULT i = 0; i < count && chosen < 0; ++i)
        if (static_cast<DWORD>(::SendMessage(purposes, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)) &
            m_purposes)
            chosen = i;
    if (chosen < 0) {
        chosen = 0;
        // With no match the first purpose is adopted. When nothing is listed m_purposes stays, so
        // the former purpose can be found again once the word is changed back.
        if (count > 0)
            m_purposes = static_cast<DWORD>(::SendMessage(purposes, LB_GETITEMDATA, 0, 0));
    }
    ::SendMessage(purposes, LB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
    {
        LockScope<InterLock<int>> hold(Catalogue());
        FillPaperList();
    }
    // A word the user typed that finds no paper means the catalogue lacks
    // the sheet: from then on the editor of the user's own sheets is
    // offered, on the paper shown once the word is changed back, or on a
    // sheet of its own while none is.
    if (m_started && !m_searchText.empty() && m_filtered.entries().empty()) ShowUserFormButton();
}

void CLSUISelDlg::ShowUserFormButton() {
    if (CWnd* button = GetDlgItem(IDC_LSUI_USER_FORM)) {
        button->ShowWindow(SW_SHOW);
        button->EnableWindow(TRUE);
    }
}

// Callers hold the catalogue's lock. The purpose is read from the list box and not from
// m_purposes, so its selection must be set before this call.
void CLSUISelDlg::FillPaperList() {
    HWND papers = ::GetDlgItem(m_hWnd, IDC_LSUI_PAPERS);
    ::SendMessage(papers, LB_RESETCONTENT, 0, 0);
    const DWORD selected = SelectedPurposes();
    for (CQvfFileInfo* entry : m_filtered.entries()) {
        // A paper with several purpose bits appears under each of them.
        if (!(entry->purposes & selected)) continue;
        const LRESULT at =
            ::SendMessage(papers, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry->name.c_str()));
        ::SendMessage(papers, LB_SETITEMDATA, static_cast<WPARAM>(at),
                      reinterpret_cast<LPARAM>(entry));
    }
    ::SendMessage(papers, LB_SETCURSEL, 0, 0);
    // The paper shown is the first again, whatever was shown before, and it
    // is shown as its file has it: the orientation chosen for another paper
    // would otherwise go to the document without having been seen.
    m_paperIndex = 0;
    ShowSelectedPaper();
    m_orientation = 0;
    CheckRadioButton(IDC_LSUI_TURN_0, IDC_LSUI_TURN_270, IDC_LSUI_TURN_0);
    // OK follows the selection, so that the dialog is not confirmed by this button with an empty
    // list.
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(SelectedEntry() != nullptr);
    UpdateCatalogButton();
}

void CLSUISelDlg::UpdateCatalogButton() {
    const CQvfFileInfo* entry = SelectedEntry();
    BOOL enable = FALSE;
    if (entry) {
        const CICatalogImpl catalog("");
        // An id of 0 means that the catalogue has no page for this paper; OnCatalog makes the same
        // test again before it opens one.
        enable = catalog.GetCatalogId(entry->name.c_str()) != 0;
    }
    if (CWnd* button = GetDlgItem(IDC_LSUI_CATALOG)) button->EnableWindow(enable);
}

void CLSUISelDlg::ShowSelectedPaper() {
    // The view lets go of the document before m_preview is loaded anew, so that it does not paint
    // from it halfway. If the file cannot be opened, the view stays without a document.
    if (m_view) {
        m_view->SetDocument(nullptr);
        if (m_view->m_hWnd) m_view->Invalidate();
    }
    UpdateCatalogButton();
    const CQvfFileInfo* entry = SelectedEntry();
    if (!entry) {
        SetDlgItemText(IDC_LSUI_PAPER_SIZE, "");
        SetDlgItemText(IDC_LSUI_LABEL_SIZE, "");
        SetDlgItemText(IDC_LSUI_SUMMARY, "");
        return;
    }
    if (!m_preview.OnOpenDocument(entry->path)) return;
    m_preview.SetPathName(entry->path, FALSE);
    m_preview.GetFormManager().m_freeManager.SetNoHandles(TRUE);
    if (m_view) {
        m_view->SetDocument(&m_preview);
        if (m_view->m_hWnd) m_view->Invalidate();
    }
    UpdatePaperSizeText();
    UpdateLabelSizeText();
    SetDlgItemText(IDC_LSUI_SUMMARY, m_preview.GetFormManager().m_formInfo.m_summary);
}

void CLSUISelDlg::UpdatePaperSizeText() {
    const CLblPaperInfo& paper = m_preview.GetFormManager().m_paperInfo;
    const std::string name = std::string(1, ' ').append(PaperKindName(paper.GetPaperIndex()));
    char text[200];
    // The sizes are kept in tenths of a millimetre: 2100 is shown as 210.0 mm.
    std::snprintf(text, sizeof text, "  %s\r\r   横 = %.1f mm\n\n   縦 = %.1f mm", name.c_str(),
                  paper.GetWidth() * 0.1, paper.GetHeight() * 0.1);
    SetDlgItemText(IDC_LSUI_PAPER_SIZE, text);
}

void CLSUISelDlg::UpdateLabelSizeText() {
    const CLabelObj* label = m_preview.GetFormManager().GetLabelShape();
    // The size text is cleared when the form has no label shape or no paper is selected, as
    // m_preview may still hold the paper shown before.
    if (!label || !SelectedEntry()) {
        SetDlgItemText(IDC_LSUI_LABEL_SIZE, "");
        return;
    }
    const CRect& r = label->GetRect();
    SetDlgItemText(IDC_LSUI_LABEL_SIZE, FormatMillimetres("  横 = %.1f mm\n\n  縦 = %.1f mm",
                                                          r.Width() * 0.1, r.Height() * 0.1));
}

void CLSUISelDlg::OnPurposeChanged() {
    const DWORD selected = SelectedPurposes();
    // Choosing the same purpose again must not refill the list, which would throw the paper
    // selection back to the first.
    if (selected == m_purposes) return;
    {
        LockScope<InterLock<int>> hold(Catalogue());
        FillPaperList();
    }
    m_paperIndex = 0;
    m_purposes = selected;
    CheckRadioButton(IDC_LSUI_TURN_0, IDC_LSUI_TURN_270, IDC_LSUI_TURN_0);
    OnOrientation(0);
}

void CLSUISelDlg::OnPaperChanged() {
    const int sel =
        static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_LSUI_PAPERS, LB_GETCURSEL, 0, 0));
    // Compares positions in the list, which is why FillPaperList sets m_paperIndex back to 0 along
    // with the selection.
    if (sel == m_paperIndex) return;
    ShowSelectedPaper();
    m_paperIndex = sel;
    CheckRadioButton(IDC_LSUI_TURN_0, IDC_LSUI_TURN_270, IDC_LSUI_TURN_0);
    // The file has just been opened unturned. This brings m_orientation back to 0 after a turned
    // paper and returns at once if it is 0 already.
    OnOrientation(0);
}

void CLSUISelDlg::OnOrientation(int index) {
    if (index == m_orientation) return;
    // Stored even when no paper is selected, so that GetRotation agrees with the radio button.
    m_orientation = index;
    if (!SelectedEntry()) return;
    // The document is reloaded before a turn because SetRotation gets the whole angle, not the
    // difference: going from 90 to 180 degrees passes 180.
    m_preview.Reload();
    m_preview.SetRotation(GetRotation());
    UpdatePaperSizeText();
    if (m_view && m_view->m_hWnd) m_view->Invalidate();
    UpdateLabelSizeText();
}

void CLSUISelDlg::OnCatalog() {
    const CQvfFileInfo* entry = SelectedEntry();
    if (!entry) return;
    const std::unique_ptr<CICatalog> catalog =
        CreateCatalog(AppGetProfileString("ENVObject", "CatalogUrl", ""));
    const long id = catalog->GetCatalogId(entry->name.c_str());
    if (id == 0) return;
    const std::string address = catalog->GetUrl(static_cast<unsigned long>(id));
    // The application's frame opens the page if there is one; otherwise it goes to OpenURL.
    if (IAppFrame* frame = GetVRNApp() ? GetVRNApp()->GetAppFrame() : nullptr)
        frame->OpenUrl(address);
    else
        OpenURL(address.c_str());
}

void CLSUISelDlg::OnUserForm() {
    // Its key reaches the dialog even while the button is hidden.
    if (CWnd* button = GetDlgItem(IDC_LSUI_USER_FORM); !button || !button->IsWindowEnabled())
        return;
    CUFUIConfigDlg editor(this);
    editor.SetInitialDir(m_appFolder);
    if (SelectedEntry()) {
        // With a paper selected, the editor starts from the form in the preview; without one it
        // keeps the sheet of its own. A form that is not a grid also gets its item 0 selected.
        editor.GetDocument().GetFormManager().CopyFrom(m_preview.GetFormManager());
        CLabelFormManager& form = editor.GetDocument().GetFormManager();
        if (!form.IsGrid()) form.m_freeManager.SetSelection(0);
    }
    editor.DoModal();
}

BOOL CLSUISelDlg::PreTranslateMessage(MSG* msg) {
    if (msg && msg->message == WM_KEYUP && (msg->wParam == VK_UP || msg->wParam == VK_DOWN)) {
        const int id = ::GetDlgCtrlID(msg->hwnd);
        // Only the two lists count, so that arrow keys released in the search field or another
        // control do not reload the paper.
        if (::GetParent(msg->hwnd) == m_hWnd &&
            (id == IDC_LSUI_PAPERS || id == IDC_LSUI_PURPOSES)) {
            // The base class handles the key first; its answer is kept and returned after the
            // paper has been shown.
            const BOOL done = CVRNDialog2::PreTranslateMessage(msg);
            ShowSelectedPaper();
            return done;
        }
    }
    return CVRNDialog2::PreTranslateMessage(msg);
}

BOOL CLSUISelDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The preview reports that another label was selected, and the label size on display follows
    // it.
    if (message == WM_VRN_PREVIEW_LABEL_SELECTED) {
        UpdateLabelSizeText();
        if (result) *result = 0;
        return TRUE;
    }
    return CVRNDialog2::OnWndMsg(message, wParam, lParam, result);
}

void CLSUISelDlg::OnOK() {
    // Read before the base OnOK, which ends the dialog and with it the list box that the purpose
    // comes from.
    const DWORD purposes = SelectedPurposes();
    if (purposes != 0) {
        const std::string names = CMultiPurpose(m_appFolder).JoinNames(purposes);
        // Only the first name is used: "A,B" gives "A". Without a comma find returns npos, and
        // substr takes the whole text.
        const std::string first = names.substr(0, names.find(','));
        std::string folder = LoadResourceString(814);
        // The folder is put in by search and replace and not through a format call, so a percent
        // sign in the path does no harm. Only the first "%s" is replaced.
        const size_t at = folder.find("%s");
        if (at != std::string::npos) folder.replace(at, 2, m_appFolder);
        TemplatePagePendingFolder() = folder + "/" + first + "/.";
    }
    CVRNDialog2::OnOK();
}

// Returns null when there is no application object or the user does not confirm with OK. A null
// searchText stands for the remembered word, while an empty string starts with an empty field.
CVRNDoc* NewDocumentFromPaper(CWnd* parent, DWORD purposes, const std::string* searchText,
                              BOOL focusSearch) {
    CVRNApp* app = GetVRNApp();
    if (!app) return nullptr;
    CLSUISelDlg dialog(parent);
    // These values have to be in place before DoModal, because OnInitDialog fills the field, runs
    // the first search and sets the focus from them.
    dialog.SetPurposes(purposes);
    dialog.SetSearchText(searchText ? *searchText : LastPaperSearchText());
    dialog.SetFocusSearch(focusSearch);
    dialog.SetAppFolder(app->GetExeDir());
    if (dialog.DoModal() != IDOK) {
        // The word is remembered only on this way out; after OK the earlier one stays.
        LastPaperSearchText() = dialog.GetSearchText();
        return nullptr;
    }
    const std::string path = dialog.GetPaperPath();
    GetLog().WriteLine(
        "new document on paper " + path + " turned " + std::to_string(dialog.GetRotation()), 0);
    return app->NewDocument(path.c_str(), dialog.GetRotation());
}
