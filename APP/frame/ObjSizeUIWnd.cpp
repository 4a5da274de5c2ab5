/*
 * Shows four number fields and two icons in one strip, and turns what is typed there into a
 * rectangle message. Values come in through OnEvent, which fills the fields from a status-bar
 * event; they go out when a field loses the focus, through OnCommand, ReadRect and SendRect. The
 * fields hold X, Y, width and height, while events and messages carry left, top, right and bottom,
 * so ShowRect and ReadRect convert between the two. OnCreate must have made the controls before
 * values are shown or read.
 */
#include "APP/frame/ObjSizeUIWnd.h"

#include <algorithm>
#include <cstdlib>

#include "APP/app/VRNApp.h"
#include "framework/bars/VRNStatusBar.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Images.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"

namespace {
// True while SendRect is sending. A receiver that moves the focus would cause another EN_KILLFOCUS
// and so a nested send, which this flag stops.
bool g_bSendingObjRect = false;
}

// Limits are in tenths: 99999 stands for 9999.9, and a value of 125 shows as 12.5.
CObjSizeEdit::CObjSizeEdit() {
    m_min = -99999;
    m_max = 99999;
    m_decimals = 1;
    m_scale = 10;
    m_wrap = false;
    m_throw = false;
}

// strtod only tests that the text starts with a number; the base class does the conversion. On
// FALSE, value is left untouched.
BOOL CObjSizeEdit::GetValue(int32_t& value) {
    const std::string text = GetValueText();
    if (text.empty() || text.size() > 10) return FALSE;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return FALSE;
    value = CNumMfcCtrl<CEdit>::GetValue();
    return TRUE;
}

void CObjSizeEdit::OnSetFocus(CWnd* old) {
    CEdit::OnSetFocus(old);
    // Selects the whole text, so that typing replaces the old value.
    SendMessage(EM_SETSEL, 0, static_cast<LPARAM>(-1));
}

CObjSizeUIWnd::CObjSizeUIWnd() {
    for (auto& e : m_edits)
        e = std::make_unique<CObjSizeEdit>();
    for (auto& i : m_icons)
        i = std::make_unique<CStatic>();
}

CObjSizeUIWnd::~CObjSizeUIWnd() {
    // The window must go while the object is still of this class: from a base destructor the
    // OnDestroy override, which unregisters the event handler, would no longer be reached.
    if (m_hWnd) DestroyWindow();
}

BOOL CObjSizeUIWnd::Create(CWnd* parent, UINT id) {
    if (!CDialog::Create(IDD_OBJSIZE, parent)) return FALSE;
    ::SetWindowLongPtr(m_hWnd, GWLP_ID, static_cast<LONG_PTR>(id));
    return TRUE;
}

// The controls start as hidden 1x1 windows; OnSize places them and makes them visible.
int CObjSizeUIWnd::OnCreate(CREATESTRUCT* cs) {
    if (CDialog::OnCreate(cs) == -1) return -1;
    const RECT one{0, 0, 1, 1};
    const HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    for (size_t i = 0; i < m_edits.size(); ++i) {
        CObjSizeEdit& edit = *m_edits[i];
        // Ids run on from IDC_X in field order, 2003 to 2006; OnCommand's range test relies on
        // this.
        edit.CWnd::Create("Edit", "",
                          WS_CHILD | WS_TABSTOP | ES_OEMCONVERT | ES_AUTOHSCROLL | ES_RIGHT, one,
                          this, IDC_X + static_cast<UINT>(i));
        edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    const UINT icons[] = {427, 428};
    for (size_t i = 0; i < m_icons.size(); ++i) {
        m_icons[i]->Create("", WS_CHILD | SS_ICON, one, this, IDC_POS_ICON + static_cast<UINT>(i));
        if (HICON icon = ::LoadIcon(AfxGetResourceHandle(), icons[i]))
            m_icons[i]->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon));
    }
    CVRNApp::AddEventHandler(this);
    return 0;
}

void CObjSizeUIWnd::OnDestroy() {
    CDialog::OnDestroy();
    CVRNApp::RemoveEventHandler(this);
}

namespace {
constexpr int kMarkSide = 16;
constexpr int kGap = 2;
// The widest value a field shows, as the user reads it.
constexpr const char* kWidestValue = "-9999.9";
} // namespace

// Measures with the field's own font, so the width follows the font; 40 serves until the field
// exists.
int CObjSizeUIWnd::FieldWidth() {
    CObjSizeEdit& edit = *m_edits[0];
    if (!edit.m_hWnd) return 40;
    CClientDC dc(&edit);
    HGDIOBJ old = dc.SelectObject(static_cast<HGDIOBJ>(edit.GetFont()));
    const int text = dc.GetTextExtent(kWidestValue).cx;
    if (old) dc.SelectObject(old);
    // The edit's frame and the room it keeps beside its text.
    return text + 12;
}

// Must agree with the sum in OnSize: fields of 40 give 36 + 160 + 6 + 4 = 206, and OnSize gets
// (206 - 36 - 10) / 4 = 40 back.
int CObjSizeUIWnd::WantedWidth() {
    return 2 * (kMarkSide + kGap) + 4 * FieldWidth() + 3 * kGap + 2 * kGap;
}

void CObjSizeUIWnd::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    const UINT flags = SWP_NOOWNERZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER;
    // Icon, X, Y, then icon, W, H, each beside the last: a field never
    // runs under an icon or past the pane.
    const int field = std::max(
        8, std::min(FieldWidth(), (client.Width() - 2 * (kMarkSide + kGap) - 5 * kGap) / 4));
    const int height = std::min<int>(client.Height(), 16);
    const int top = client.top + (client.Height() - height) / 2;
    const int iconTop = client.top + (client.Height() - kMarkSide) / 2;
    int x = client.left;
    for (size_t pair = 0; pair < 2; ++pair) {
        m_icons[pair]->SetWindowPos(nullptr, x, iconTop, kMarkSide, kMarkSide, flags);
        x += kMarkSide + kGap;
        // Pair 0 takes fields 0 and 1, pair 1 takes fields 2 and 3.
        for (size_t i = pair * 2; i < pair * 2 + 2; ++i) {
            m_edits[i]->SetWindowPos(nullptr, x, top, field, height, flags);
            x += field + kGap;
        }
        x += kGap;
    }
}

LRESULT CObjSizeUIWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CVRNStatusBar::PaneWidthMessage()) return WantedWidth();
    return CDialog::WindowProc(message, wParam, lParam);
}

// The pointer is compared, never dereferenced. Going from none to A keeps the values; A to B, or A
// to none, clears them.
void CObjSizeUIWnd::FollowDocument(const void* document) {
    EnableWindow(document != nullptr);
    if (document == m_document) return;
    // Values shown since the last document went are the new one's own.
    const bool stale = m_document != nullptr;
    m_document = document;
    if (!stale && document) return;
    // The values were the last document's: another one has its own
    // selection, and without one there is nothing to show.
    for (auto& edit : m_edits)
        if (edit->m_hWnd) edit->SetValueText("");
}

void CObjSizeUIWnd::MoveTo(const RECT& rect) {
    SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOOWNERZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
}

// 100, 50, 300, 90 shows as 10.0, 5.0, 20.0 and 4.0.
void CObjSizeUIWnd::ShowRect(int left, int top, int right, int bottom) {
    m_edits[0]->SetValue(left);
    m_edits[1]->SetValue(top);
    m_edits[2]->SetValue(right - left);
    m_edits[3]->SetValue(bottom - top);
}

// A point has no size; with the last two fields empty ReadRect fails, so leaving a field then
// sends nothing.
void CObjSizeUIWnd::ShowPosition(int x, int y) {
    m_edits[0]->SetValue(x);
    m_edits[1]->SetValue(y);
    m_edits[2]->SetValueText("");
    m_edits[3]->SetValueText("");
}

// All four fields must hold a number, otherwise rect stays as it was.
BOOL CObjSizeUIWnd::ReadRect(RECT& rect) {
    int32_t v[4];
    for (size_t i = 0; i < 4; ++i)
        if (!m_edits[i]->GetValue(v[i])) return FALSE;
    rect = {v[0], v[1], v[0] + v[2], v[1] + v[3]};
    return TRUE;
}

void CObjSizeUIWnd::SendRect(const RECT& rect, LPARAM flags) {
    if (g_bSendingObjRect) return;
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->m_hWnd) return;
    g_bSendingObjRect = true;
    // The message carries the address of this local copy, which is valid only during the
    // synchronous send; a receiver must not keep it.
    RECT copy = rect;
    ::SendMessageToDescendants(main->m_hWnd, WM_VRN_OBJECT_RECT, reinterpret_cast<WPARAM>(&copy),
                               flags, TRUE);
    g_bSendingObjRect = false;
}

BOOL CObjSizeUIWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // Leaving a field sends even when its text was not changed.
    if (HIWORD(wParam) == EN_KILLFOCUS && id >= IDC_X && id <= IDC_H) {
        RECT rect;
        // A field that holds no number sends nothing and keeps its text.
        if (ReadRect(rect)) SendRect(rect, id <= IDC_Y ? RECT_POSITION : RECT_SIZE);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CObjSizeUIWnd::OnEvent() {
    auto* status = EventPayloadAs<CVRNStatusBarEvent>(m_event);
    if (!status) return TRUE;
    // With both flags set the rectangle wins over the point.
    if (status->m_flags & 0x4)
        ShowRect(status->m_rect.left, status->m_rect.top, status->m_rect.right,
                 status->m_rect.bottom);
    else if (status->m_flags & 0x100)
        ShowPosition(status->m_point.x, status->m_point.y);
    return TRUE;
}
