/*
 * Runs the start menu as a dialog whose result is a set of public flags. OnCreate joins the news
 * store and makes the headline list, then OnInitDialog sizes the window to its background picture
 * and builds the buttons. A press arrives at OnButton, which records the choice and ends the
 * dialog with IDOK, so the caller has to read the flags to tell the choices apart. News events
 * enter through OnEvent, possibly on another thread, and m_newsListShown decides whether they
 * reach the list.
 */
#include "APP/frame/TopMenuDlg2.h"

#include "APP/app/AppUtil.h"
#include "APP/app/VRNApp.h"
#include "APP/frame/CheckReporter.h"
#include "APP/frame/MainFrame.h"
#include "APP/frame/RssListBox.h"
#include "document/papers/FormEditDoc.h"
#include "framework/AppHelp.h"
#include "objects/pictures/Dib.h"
#include "online/RssManager.h"
#include "platform/core/Paths.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"
#include "util/PathUtil.h"

namespace {

// The system commands the start menu refuses: it has one size and stays up.
constexpr UINT SC_SIZE_CMD = 0xF000;
constexpr UINT SC_MINIMIZE_CMD = 0xF020;
constexpr UINT SC_MAXIMIZE_CMD = 0xF030;
constexpr UINT SC_RESTORE_CMD = 0xF120;
constexpr DWORD WS_EX_RTLREADING_STYLE = 0x2000;

bool IsRefusedSysCommand(UINT command) {
    // The system uses the low four bits of a WM_SYSCOMMAND value for itself: a double click on the
    // caption sends 0xF032, which has to be masked to 0xF030 to match.
    const UINT c = command & 0xFFF0;
    return c == SC_SIZE_CMD || c == SC_MINIMIZE_CMD || c == SC_MAXIMIZE_CMD || c == SC_RESTORE_CMD;
}

// The buttons that lead to the paper dialog.
bool LeadsToPaperDialog(UINT command) {
    return (command >= CTopMenuDlg2::ID_PURPOSE_FIRST &&
            command <= CTopMenuDlg2::ID_PURPOSE_LAST) ||
           command == CTopMenuDlg2::ID_PAPER || command == CTopMenuDlg2::ID_SEARCH;
}

} // namespace

const std::vector<CTopMenuDlg2::ButtonPlace>& CTopMenuDlg2::GetButtonTable() {
    static const std::vector<ButtonPlace> table{
        {2224, "01", 30, 260},       {2225, "02", 113, 260},    {2226, "03", 196, 260},
        {2227, "04", 279, 260},      {2228, "05", 362, 260},    {2229, "06", 445, 260},
        {2230, "07", 528, 260},      {2231, "08", 30, 354},     {2232, "09", 113, 354},
        {2233, "10", 196, 354},      {2234, "11", 279, 354},    {2236, "13", 362, 354},
        {2237, "14", 445, 354},      {ID_OPEN, "op", 633, 132}, {ID_HELP, "hl", 633, 211},
        {ID_HOWTO, "dl", 633, 290},  {ID_QUIT, "ed", 633, 369}, {ID_PAPER, "sl", 27, 180},
        {ID_SEARCH, "sh", 507, 180},
    };
    return table;
}

CTopMenuDlg2::CTopMenuDlg2(CWnd* parent, std::string appFolder)
    : CDialog(IDD_TOP_MENU, parent), m_strHowToUrl(LoadResourceString(IDS_HOWTO_PAGE)),
      m_appFolder(std::move(appFolder)), m_pBackground(std::make_unique<CVRNBitmap>()),
      m_pNewsList(std::make_unique<CRssListBox>()),
      m_pSearchEdit(std::make_unique<CMfcCcT<CEdit>>()) {
    if (m_appFolder.empty())
        if (CVRNApp* app = GetVRNApp()) m_appFolder = app->GetAppDir();
    // A missing picture leaves the background empty; OnInitDialog reports it.
    LoadImageFileToBitmap(m_pBackground.get(), PicturePath("bg"));
    ClearChoice();
    // The range runs from 2224 to 2262, so ids without a button are mapped too; 2262 ends in the
    // default case of OnButton.
    MapCommandRange(ID_PURPOSE_FIRST, ID_LAST, [this](UINT id) { OnButton(id); });
}

CTopMenuDlg2::~CTopMenuDlg2() {
    // The news store has to let go first: an event would reach OnEvent, which uses m_pNewsList, a
    // member about to be destroyed.
    StopListening();
    if (m_hWnd) CDialog::DestroyWindow();
}

std::string CTopMenuDlg2::PicturePath(const std::string& baseName) const {
    return ResolvePathCaseInsensitive(
        AppendPathComponent(m_appFolder, "USES/" + baseName + ".bmp"));
}

void CTopMenuDlg2::StopListening() {
    EventHandler<CRssEventObj, InterLock<int>>::Detach();
}

void CTopMenuDlg2::ClearChoice() {
    // Runs in the constructor and again in OnInitDialog, so a dialog shown a second time does not
    // repeat its last choice. The search word is kept, and OnInitDialog puts it back into the edit
    // field.
    m_nPurpose = 0;
    m_bQuit = m_bNewFromPaper = m_bSearch = m_bOpen = m_bPageFailed = m_bPurposeChosen = 0;
}

void CTopMenuDlg2::ReadSearchBox() {
    // Without an edit window the last word read stays in m_strSearch.
    if (m_pSearchEdit && m_pSearchEdit->m_hWnd) m_strSearch = m_pSearchEdit->GetValueText();
}

int CTopMenuDlg2::OnCreate(CREATESTRUCT* cs) {
    if (CDialog::OnCreate(cs) == -1) return -1;
    CRssManager* store = nullptr;
    if (CVRNApp* app = GetVRNApp()) store = app->GetRssManager();
    // Events may come as soon as the handler is added. Until the list has its window OnEvent
    // answers FALSE, and the Refill below then takes the lines from the store.
    if (store) store->AddHandler(this);
    m_pNewsList->SetManager(store);
    if (m_pNewsList->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY,
                            RECT{16, 398, 469, 437}, this, IDC_TOP_NEWS))
        m_newsListShown = true;
    m_pNewsList->Refill();
    return 0;
}

BOOL CTopMenuDlg2::OnInitDialog() {
    CDialog::OnInitDialog();
    const CSize size = m_pBackground->GetSize();
    // Without a picture there is no size to give the window, so the dialog ends before any button
    // is built.
    if (size.cx == 0 || size.cy == 0) {
        EndDialog(IDCANCEL);
        AfxMessageBox(IDS_NO_BACKGROUND, MB_OK | MB_ICONERROR);
        return TRUE;
    }
    ModifyStyle(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                WS_POPUP | WS_CLIPSIBLINGS | WS_BORDER | WS_DLGFRAME | WS_SYSMENU | DS_MODALFRAME |
                    DS_3DLOOK);
    ModifyStyleEx(WS_EX_RTLREADING_STYLE,
                  WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME);
    SetWindowText(LoadResourceString(IDS_TOP_MENU).c_str());
    // The face is exactly the picture: the outer size adds what the window's
    // frame and caption take, as the window has them now.
    RECT outer{}, client{};
    GetWindowRect(&outer);
    GetClientRect(&client);
    // With an outer width of 646 and a client width of 640, the frame takes 6, and a picture 720
    // wide needs a window of 726.
    const int width = size.cx + (outer.right - outer.left) - (client.right - client.left);
    const int height = size.cy + (outer.bottom - outer.top) - (client.bottom - client.top);
    BuildControls();
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOOWNERZORDER);
    ClearChoice();
    m_pSearchEdit->SetValueText(m_strSearch);
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pParentWnd))
        if (CCheckReporter* checks = frame->GetCheckReporter()) checks->StartMenuShown(m_hWnd);
    return TRUE;
}

void CTopMenuDlg2::BuildControls() {
    // Drawing is off while the controls are made, so they do not appear one by one. Nothing is
    // painted meanwhile, which is why the end of the method turns drawing on and invalidates the
    // whole window.
    SendMessage(WM_SETREDRAW, FALSE);
    std::vector<ButtonHelper> planned;
    for (const ButtonPlace& place : GetButtonTable())
        planned.push_back({place.x, place.y, PicturePath(place.baseName),
                           PicturePath(std::string(place.baseName) + "_"), place.command});
    for (const ButtonHelper& helper : planned) {
        // A button needs both its normal and its focus picture; if either cannot be opened, the
        // button is left out and the rest are still built.
        if (!CFormEditDoc::FileCanBeOpened(helper.normalPath) ||
            !CFormEditDoc::FileCanBeOpened(helper.focusPath))
            continue;
        auto button = std::make_unique<CMfcCcT<CButtonFlat>>();
        if (!button->Setup(this, helper.command, helper.x, helper.y, helper.normalPath,
                           helper.focusPath))
            continue;
        // Until the program has its paper dialog these buttons would lead
        // nowhere: they show, but cannot be pressed.
        if (!m_bPaperChoice && LeadsToPaperDialog(helper.command)) button->EnableWindow(FALSE);
        m_buttons.push_back(std::move(button));
    }
    m_pSearchEdit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                          RECT{340, 180, 480, 205}, this, IDC_TOP_SEARCH);
    if (!m_bPaperChoice) m_pSearchEdit->EnableWindow(FALSE);
    // OnCreate made the list in a provisional place; here it gets its final one, 598 wide and 65
    // high.
    if (m_pNewsList->m_hWnd)
        m_pNewsList->SetWindowPos(nullptr, 29, 504, 627 - 29, 569 - 504,
                                  SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    SendMessage(WM_SETREDRAW, TRUE);
    Invalidate();
}

BOOL CTopMenuDlg2::OnEraseBkgnd(CDC* dc) {
    CDib* dib = m_pBackground->GetDib();
    // TRUE reports the erasing as done, so no default background is painted even when there is no
    // picture.
    if (!dib || !dc) return TRUE;
    CRect client;
    GetClientRect(&client);
    const CSize size = m_pBackground->GetSize();
    dib->StretchDraw(dc, 0, 0, size.cx, size.cy, client.right - size.cx, client.bottom - size.cy,
                     size.cx, size.cy, SRCCOPY);
    return TRUE;
}

void CTopMenuDlg2::OnPaint() {
    CPaintDC dc(this);
    // The picture is the whole face; paint it here too for painting paths
    // that skip WM_ERASEBKGND.
    OnEraseBkgnd(&dc);
}

void CTopMenuDlg2::OnButton(UINT id) {
    // The word is read before anything ends the dialog, because the edit field goes away with its
    // window while m_strSearch stays for the caller.
    ReadSearchBox();
    if (id >= ID_PURPOSE_FIRST && id <= ID_PURPOSE_LAST) {
        m_bPurposeChosen = 1;
        // The first purpose is 1: id 2236 gives 2236 - 2223 = 13, the number in its picture's
        // name.
        m_nPurpose = static_cast<int>(id) - (ID_PURPOSE_FIRST - 1);
        EndDialog(IDOK);
        return;
    }
    switch (id) {
    case ID_OPEN:
        m_bOpen = 1;
        EndDialog(IDOK);
        return;
    case ID_HOWTO:
        // Without a page of the maker's, the guide is the program's own help,
        // at the start menu's page; the menu stays, as it does for a page.
        if (m_strHowToUrl.empty()) {
            AppWinHelp(0x20000 + IDD_TOP_MENU, HELP_CONTEXT); // the dialog's help id
            return;
        }
        // A page that opens leaves the menu up; just a failure ends the dialog, with m_bPageFailed
        // set for the caller.
        if (OpenURL(m_strHowToUrl.c_str())) return;
        // The frame's loop shows the menu again.
        m_bPageFailed = 1;
        EndDialog(IDOK);
        return;
    case ID_HELP:
        // Posted to the main window, so this handler returns before the help command runs, and the
        // menu stays open.
        if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
            main->PostMessage(WM_COMMAND, MAKEWPARAM(ID_HELP_CONTENTS, 1), 0);
        return;
    case ID_QUIT:
        m_bQuit = 1;
        EndDialog(IDOK);
        return;
    case ID_PAPER:
        m_bNewFromPaper = 1;
        EndDialog(IDOK);
        return;
    case ID_SEARCH:
        // An empty word is no search; the menu stays as it is.
        if (m_strSearch.empty()) return;
        m_bSearch = 1;
        EndDialog(IDOK);
        return;
    default:
        EndDialog(IDOK);
        return;
    }
}

void CTopMenuDlg2::OnOK() {
    // The base class is not called, so Enter without a word does not close the menu.
    ReadSearchBox();
    // Enter searches like "sh", and only where "sh" could.
    if (m_strSearch.empty() || !m_bPaperChoice) return;
    m_bSearch = 1;
    EndDialog(IDOK);
}

void CTopMenuDlg2::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
    ReadSearchBox();
    CDialog::OnKeyDown(ch, repeat, flags);
}

BOOL CTopMenuDlg2::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Caught before the dialog's own handling, which would otherwise carry the command out. This
    // also covers ways to the command that do not use the system menu.
    if (message == WM_SYSCOMMAND && IsRefusedSysCommand(static_cast<UINT>(wParam))) {
        if (result) *result = 0;
        return TRUE;
    }
    return CDialog::OnWndMsg(message, wParam, lParam, result);
}

void CTopMenuDlg2::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) {
    CDialog::OnInitMenuPopup(popup, index, sysMenu);
    // Other popups keep their entries; the system menu alone loses the commands that OnWndMsg
    // refuses.
    if (!popup || !sysMenu) return;
    for (UINT command : {SC_SIZE_CMD, SC_MINIMIZE_CMD, SC_MAXIMIZE_CMD, SC_RESTORE_CMD})
        ::DeleteMenu(popup->GetSafeHmenu(), command, MF_BYCOMMAND);
}

BOOL CTopMenuDlg2::OnEvent() {
    if (!m_newsListShown) return FALSE;
    return m_pNewsList->OnRssEvent(m_event);
}

void CTopMenuDlg2::OnDestroy() {
    // The flag falls before the listener leaves, so an event that starts between the two steps
    // gets FALSE and does not touch the list.
    m_newsListShown = false;
    StopListening();
    CDialog::OnDestroy();
    // The vector is emptied as well, because BuildControls appends and a second showing would
    // otherwise keep dead buttons.
    for (auto& button : m_buttons)
        if (button->m_hWnd) button->DestroyWindow();
    m_buttons.clear();
}

BOOL CTopMenuDlg2::DestroyWindow() {
    StopListening();
    return CDialog::DestroyWindow();
}
