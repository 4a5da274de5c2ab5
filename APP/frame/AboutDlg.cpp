/*
 * Shows one picture window in two roles, as a modal box or as a splash that closes itself, with
 * m_modal telling them apart. FitToPicture loads the bitmap and sizes the window; OnEraseBkgnd
 * then paints that same bitmap and OnPaint draws the version text over it. The version is shared
 * by all instances and is read afresh at each paint.
 */
#include "APP/frame/AboutDlg.h"

#include <cstdio>

#include "framework/MultiMonitor.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Images.h"
#include "platform/ui/Monitors.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"

namespace {
// A local static is built on first use, so the version can be set before any dialog exists; until
// then it is empty.
std::string& ProductVersion() {
    static std::string version;
    return version;
}
constexpr UINT_PTR kCloseTimer = 1;
} // namespace

CAboutDlg::CAboutDlg() {
    m_lpszTemplateName = IDD_ABOUTBOX;
    m_nIDHelp = IDD_ABOUTBOX;
}

CAboutDlg::~CAboutDlg() {
    if (m_bitmap) ::DeleteObject(m_bitmap);
    if (m_hWnd) DestroyWindow();
}

void CAboutDlg::SetProductVersion(const std::string& version) {
    ProductVersion() = version;
}

std::string CAboutDlg::GetVersionText() const {
    return LoadResourceString(805) + ProductVersion();
}

INT_PTR CAboutDlg::DoModal() {
    m_modal = 1;
    return CDialog::DoModal();
}

BOOL CAboutDlg::CreateSplash(CWnd* parent) {
    // Must come before Create: OnInitDialog runs inside it and, with the default of 1, would treat
    // the splash as the modal box.
    m_modal = 0;
    return CDialog::Create(IDD_ABOUTBOX, parent);
}

void CAboutDlg::OnSetFont(HFONT font) {
    LOGFONT lf{};
    if (font && CFont::FromHandle(font)->GetLogFont(&lf)) {
        // Keeps a copy built from the description, so OnPaint does not depend on how long the
        // caller's font lives. A null or unreadable font leaves the previous copy in place.
        m_font.DeleteObject();
        m_font.CreateFontIndirect(&lf);
    }
    CDialog::OnSetFont(font);
}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The box takes the picture's size before it is first shown: a modal
    // box is shown without a WM_SHOWWINDOW of its own here.
    if (m_modal) FitToPicture(TRUE);
    return TRUE;
}

void CAboutDlg::OnShowWindow(BOOL show, UINT status) {
    CDialog::OnShowWindow(show, status);
    FitToPicture(show);
}

void CAboutDlg::FitToPicture(BOOL show) {
    if (!m_bitmap) m_bitmap = ::LoadBitmap(AfxGetResourceHandle(), IDB_SPLASH);
    BITMAP bm{};
    if (m_bitmap) CBitmap::FromHandle(m_bitmap)->GetBitmap(&bm);
    // Picture plus a frame on both sides plus 3: a 400 pixel picture with a 3 pixel frame gives
    // 409. If the bitmap did not load, bm stays zero and only the 9 remain.
    const int width = bm.bmWidth + 2 * ::GetSystemMetrics(SM_CXDLGFRAME) + 3;
    const int height = bm.bmHeight + 2 * ::GetSystemMetrics(SM_CYDLGFRAME) + 3;

    RECT area{};
    CWnd* parent = GetParent();
    if (parent && parent->m_hWnd) {
        RECT pr;
        parent->GetWindowRect(&pr);
        CMultiMonitor monitors;
        monitors.Init();
        // The parent's centre picks the monitor, so a window spanning two screens gets the one
        // holding its middle.
        monitors.GetWorkArea((pr.left + pr.right) / 2, (pr.top + pr.bottom) / 2, &area);
    } else {
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    }
    // Hiding also arrives here through OnShowWindow; it must neither move the window nor start the
    // timer.
    if (!show) return;
    if (m_modal == 0) {
        std::string title = LoadResourceString(921);
        std::string program = LoadResourceString(100);
        // Keeps the text before the first line break. Without one, find returns npos and substr
        // keeps the whole string.
        program = program.substr(0, program.find('\n'));
        char text[256];
        std::snprintf(text, sizeof text, title.c_str(), program.c_str());
        SetWindowText(text);
        SetTimer(kCloseTimer, 3000, nullptr);
    }
    MoveWindow((area.left + area.right - width) / 2, (area.top + area.bottom - height) / 2, width,
               height, TRUE);
}

void CAboutDlg::OnTimer(UINT_PTR id) {
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    // A window timer repeats until killed, so this makes it fire once. The close is posted and is
    // handled after this handler has returned.
    KillTimer(id);
    PostMessage(WM_CLOSE);
}

BOOL CAboutDlg::OnEraseBkgnd(CDC* dc) {
    if (!m_bitmap || !dc) return TRUE;
    CDC mem;
    mem.CreateCompatibleDC(dc);
    HGDIOBJ old = mem.SelectObject(m_bitmap);
    BITMAP bm{};
    CBitmap::FromHandle(m_bitmap)->GetBitmap(&bm);
    dc->BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
    // Takes the bitmap out of the memory DC before that DC goes, since a bitmap still selected
    // cannot be deleted.
    mem.SelectObject(old);
    return TRUE;
}

void CAboutDlg::OnPaint() {
    CPaintDC dc(this);
    // The picture is the background; erase it in here too, for painting
    // paths that skip WM_ERASEBKGND.
    OnEraseBkgnd(&dc);
    dc.SetBkColor(RGB(255, 255, 255));
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    HGDIOBJ old = m_font.GetSafeHandle() ? dc.SelectObject(m_font.GetSafeHandle()) : nullptr;
    CRect client;
    GetClientRect(&client);
    // Moves the rectangle without shrinking it: a client height of 300 becomes 90 to 390.
    client.OffsetRect(0, 90);
    const std::string text = GetVersionText();
    dc.DrawText(text.c_str(), static_cast<int>(text.size()), &client, DT_CENTER | DT_VCENTER);
    if (old) dc.SelectObject(old);
}

void CAboutDlg::OnLButtonDown(UINT, CPoint) {
    OnOK();
}

void CAboutDlg::OnLButtonUp(UINT flags, CPoint pt) {
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    CDialog::OnLButtonUp(flags, pt);
}
