/*
 * Shows the news model's lines in a list box and treats them as links. Refill and OnRssEvent
 * update the model on the calling thread, then ShowLinesOnGuiThread rebuilds the list, at once on
 * the GUI thread or by a queued call. Mouse handling finds the line from the pointer position with
 * LineAt and asks the model about that index, so list and model must hold the same lines in the
 * same order.
 */
#include "APP/frame/RssListBox.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include "platform/gdi/GdiObject.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/WinApi.h"

namespace {

constexpr DWORD kNoSelection = LBS_NOSEL;

bool OnGuiThreadNow() {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

} // namespace

CRssListBox::CRssListBox() : m_alive(std::make_shared<CRssListBox*>(this)) {}

// Resetting the token first makes the weak pointers in calls still queued expire, so they do
// nothing instead of reaching a destroyed list. Destroy the list on the GUI thread, where those
// calls run.
CRssListBox::~CRssListBox() {
    m_alive.reset();
    if (m_hWnd) DestroyWindow();
}

void CRssListBox::SetManager(CRssManager* store) {
    // Changes the model only; the visible lines follow at the next Refill or news event.
    m_model.SetManager(store, false);
}

void CRssListBox::Refill() {
    m_model.Refill();
    ShowLinesOnGuiThread();
}

BOOL CRssListBox::OnRssEvent(const CRssEventObj& event) {
    m_model.OnRssEvent(event);
    ShowLinesOnGuiThread();
    return TRUE;
}

void CRssListBox::ShowLinesOnGuiThread() {
    if (OnGuiThreadNow()) {
        ShowLines();
        return;
    }
    std::weak_ptr<CRssListBox*> alive = m_alive;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [alive] {
            if (auto self = alive.lock()) (*self)->ShowLines();
        },
        Qt::QueuedConnection);
}

// Rebuilds the whole list from the model. Without a window it does nothing, though the model keeps
// its lines.
void CRssListBox::ShowLines() {
    if (!m_hWnd) return;
    ResetContent();
    for (const RssListLine& line : m_model.GetLines()) {
        const int index = AddString(line.text.c_str());
        // AddString reports failure with a negative index, which must not be used to attach data.
        if (index >= 0)
            SetItemData(index, static_cast<DWORD_PTR>(static_cast<LONG_PTR>(line.item)));
    }
}

int CRssListBox::LineAt(CPoint pt) const {
    if (!m_hWnd) return -1;
    const int top = static_cast<int>(::SendMessage(m_hWnd, LB_GETTOPINDEX, 0, 0));
    const int height = static_cast<int>(::SendMessage(m_hWnd, LB_GETITEMHEIGHT, 0, 0));
    if (height <= 0 || pt.y < 0) return -1;
    const int line = top + pt.y / height;
    return line < GetCount() ? line : -1;
}

BOOL CRssListBox::PreCreateWindow(CREATESTRUCT& cs) {
    // Headlines are links, not choices: no line is ever selected.
    cs.style |= kNoSelection;
    return CVRNListBox::PreCreateWindow(cs);
}

int CRssListBox::OnCreate(CREATESTRUCT* cs) {
    if (CVRNListBox::OnCreate(cs) == -1) return -1;
    // The fallback face, used when the GUI stock font cannot be read or has no name.
    std::string face = "ＭＳ ゴシック";
    LOGFONT lf{};
    if (HGDIOBJ gui = ::GetStockObject(DEFAULT_GUI_FONT);
        gui && ::GetObject(gui, sizeof lf, &lf) > 0 && lf.lfFaceName[0])
        face = lf.lfFaceName;
    // The size is in tenths of a point, so 100 asks for 10 points.
    if (m_font.CreatePointFont(100, face.c_str()))
        SetFont(static_cast<HFONT>(m_font.GetSafeHandle()), FALSE);
    return 0;
}

void CRssListBox::OnDestroy() {
    CVRNListBox::OnDestroy();
    // The font is a member that the control was told to use, so it is deleted after the base class
    // has handled the destruction.
    m_font.DeleteObject();
}

void CRssListBox::OnLButtonDown(UINT flags, CPoint pt) {
    CVRNListBox::OnLButtonDown(flags, pt);
    const int line = LineAt(pt);
    // The model only tries the store's lock: a click while the news thread
    // fills the store is ignored.
    if (line >= 0) m_model.Click(static_cast<size_t>(line));
}

BOOL CRssListBox::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (hitTest == HTCLIENT) {
        // The message carries no position, so the pointer is read from the system and converted to
        // client coordinates for LineAt.
        POINT pt{};
        ::GetCursorPos(&pt);
        ::ScreenToClient(m_hWnd, &pt);
        const int line = LineAt(CPoint(pt.x, pt.y));
        if (line >= 0 && !m_model.GetLinkAt(static_cast<size_t>(line)).empty()) {
            ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
            // TRUE ends the handling here; otherwise the base class could set its own cursor over
            // the hand.
            return TRUE;
        }
    }
    return CVRNListBox::OnSetCursor(wnd, hitTest, message);
}
