/*
 * Shows the progress model's rows as labelled bars in one shared dialog. A bus listener copies
 * each progress event into the model's form and dispatches it; the model then calls WindowObserver
 * on the posting thread, which passes the change to the GUI thread. There the first row creates
 * the dialog, later calls change or remove rows by index, and OnClosed destroys it.
 * InstallProgressWindows must run before events can reach the model by this path, and
 * RemoveProgressWindows undoes it.
 */
#include "APP/frame/ProgressWindows.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include "framework/VRNEventBus.h"
#include "platform/ui/PaintDC.h"

namespace {

// The one window, owned on the GUI thread.
std::unique_ptr<CFltMultiProgressDlg>& Window() {
    static std::unique_ptr<CFltMultiProgressDlg> window;
    return window;
}

// Runs the call on the GUI thread: at once when already there, else queued.
void OnGuiThread(std::function<void()> call) {
    // Without an application object there is no event loop to queue to, so the call runs on the
    // current thread.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
}

class WindowObserver : public IProgressObserver {
public:
    void OnRowAdded(size_t, const ProgressWorkInfoParam& row) override {
        // The row is captured by value: the reference belongs to the model, which may have changed
        // or dropped that row by the time a queued call runs.
        OnGuiThread([row] {
            auto& w = Window();
            if (!w) {
                w = std::make_unique<CFltMultiProgressDlg>();
                // A dialog that could not be created is dropped again, so Window() never keeps an
                // object without its window after this call.
                if (!w->CreateWindowNow()) {
                    w.reset();
                    return;
                }
            }
            w->AddRow(row);
        });
    }
    void OnRowChanged(size_t index, const ProgressWorkInfoParam& row) override {
        OnGuiThread([index, row] {
            if (auto& w = Window()) w->ChangeRow(index, row);
        });
    }
    void OnRowRemoved(size_t index) override {
        OnGuiThread([index] {
            if (auto& w = Window()) w->RemoveRow(index);
        });
    }
    void OnClosed() override {
        OnGuiThread([] { Window().reset(); });
    }
};

// The bus's listener: hands every progress event to the model.
class ProgressListener : public CVRNEventHandler {
public:
    // Other payload types are passed over. The answer is FALSE even for a progress event that was
    // dispatched.
    BOOL OnEvent() override {
        auto* p = EventPayloadAs<CVRNProgressEvent>(m_event);
        if (!p) return FALSE;
        ProgressEventData data;
        data.kind = p->m_kind;
        data.text = p->m_text;
        data.low = p->m_rangeLow;
        data.high = p->m_rangeHigh;
        data.pos = p->m_position;
        DispatchProgressEvent(data);
        return FALSE;
    }
};

std::unique_ptr<ProgressListener>& Listener() {
    static std::unique_ptr<ProgressListener> listener;
    return listener;
}

} // namespace

// ---- CLabelProgressCtrl ---------------------------------------------------------------

CLabelProgressCtrl::CLabelProgressCtrl() = default;

CLabelProgressCtrl::~CLabelProgressCtrl() {
    if (m_hWnd) DestroyWindow();
}

BOOL CLabelProgressCtrl::Create(const RECT& rect, UINT id, CWnd* parent) {
    const char* cls = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    if (!CWnd::Create(cls, "CLabelProgressCtrl", WS_CHILD | WS_VISIBLE, rect, parent, id))
        return FALSE;
    // The children start at one pixel; OnSize gives them their real places. Their ids follow the
    // control's own, so a row with id 700 uses 701 and 702 as well.
    const RECT one{0, 0, 1, 1};
    m_label.Create("Label", WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE, one, this, id + 1);
    m_bar.CWnd::Create("msctls_progress32", "", WS_CHILD | WS_VISIBLE, one, this, id + 2);
    if (parent) {
        const HFONT font = reinterpret_cast<HFONT>(parent->SendMessage(WM_GETFONT));
        m_label.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font));
        m_bar.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font));
    }
    return TRUE;
}

void CLabelProgressCtrl::SetPos(int pos) {
    if (m_bar.m_hWnd) m_bar.SetPos(pos);
}

void CLabelProgressCtrl::SetRange(int low, int high) {
    if (m_bar.m_hWnd) m_bar.SetRange32(low, high);
}

void CLabelProgressCtrl::SetText(const std::string& text) {
    m_text = text;
    if (m_label.m_hWnd) {
        m_label.SetWindowText(text.c_str());
        m_label.Invalidate();
    }
}

void CLabelProgressCtrl::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // A size message can arrive while the control itself is being created, before the label and
    // bar exist.
    if (!m_label.m_hWnd || !m_bar.m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    int textWidth = 0;
    {
        CClientDC dc(this);
        const HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
        HGDIOBJ old = font ? dc.SelectObject(font) : nullptr;
        textWidth = dc.GetTextExtent(m_text).cx;
        // The font is taken out again before the DC goes; it is not owned here.
        if (old) dc.SelectObject(old);
    }
    // In a client 300 wide, a text of 80 puts the split at 80 and the bar from 81 with width 219.
    // A text of 295 does not leave its 10 pixels, so the split is 290 and the bar gets the last 9.
    const int split = textWidth + 10 < client.Width() ? client.left + textWidth : client.right - 10;
    m_label.MoveWindow(client.left, client.top, split - client.left, client.Height());
    m_bar.MoveWindow(split + 1, client.top, std::max(0, static_cast<int>(client.right) - split - 1),
                     client.Height());
}

void CLabelProgressCtrl::OnDestroy() {
    if (m_bar.m_hWnd) m_bar.DestroyWindow();
    if (m_label.m_hWnd) m_label.DestroyWindow();
    CWnd::OnDestroy();
}

// ---- ProgressWorkInfo ------------------------------------------------------------------

void ProgressWorkInfo::SetPos(int pos) {
    ProgressWorkInfoParam::SetPos(pos);
    m_ctrl.SetPos(pos);
}

void ProgressWorkInfo::SetRange(int low, int high) {
    ProgressWorkInfoParam::SetRange(low, high);
    m_ctrl.SetRange(low, high);
}

void ProgressWorkInfo::SetText(const char* text) {
    ProgressWorkInfoParam::SetText(text);
    // Passes the stored text rather than the argument, because the base has already turned a null
    // pointer into an empty string.
    m_ctrl.SetText(m_text);
}

BOOL ProgressWorkInfo::Create(const RECT& rect, UINT id, CWnd* parent) {
    return m_ctrl.Create(rect, id, parent);
}

void ProgressWorkInfo::Destroy() {
    if (!m_ctrl.m_hWnd) return;
    m_ctrl.ShowWindow(SW_HIDE);
    m_ctrl.DestroyWindow();
}

// ---- CFltMultiProgressDlg ----------------------------------------------------------------

CFltMultiProgressDlg::CFltMultiProgressDlg() = default;

// The rows' controls are children of the dialog, so they are destroyed while their parent window
// still exists.
CFltMultiProgressDlg::~CFltMultiProgressDlg() {
    for (auto& row : m_rows)
        row->Destroy();
    m_rows.clear();
    if (m_hWnd) DestroyWindow();
}

BOOL CFltMultiProgressDlg::CreateWindowNow() {
    return CDialog::Create(IDD_MULTI_PROGRESS, nullptr);
}

void CFltMultiProgressDlg::AddRow(const ProgressWorkInfoParam& values) {
    auto row = std::make_unique<ProgressWorkInfo>();
    // Steps of 100 leave room for the child ids: the first row is 600 with 601 and 602, the second
    // 700 with 701 and 702.
    const UINT id = 600 + 100 * static_cast<UINT>(m_rows.size());
    if (!row->Create(CRect(0, 0, 1, 1), id, this)) return;
    // The text is set before LayoutRows because the control's OnSize measures it to place the
    // split; setting it later would not move the split.
    row->SetText(values.m_text.c_str());
    row->SetRange(values.m_low, values.m_high);
    row->SetPos(values.m_pos);
    m_rows.push_back(std::move(row));
    LayoutRows();
}

void CFltMultiProgressDlg::ChangeRow(size_t index, const ProgressWorkInfoParam& values) {
    ProgressWorkInfo* row = GetRow(index);
    if (!row) return;
    // Text and range are touched only when they differ, so a plain position update does not
    // repaint the label.
    if (row->m_text != values.m_text) row->SetText(values.m_text.c_str());
    if (row->m_low != values.m_low || row->m_high != values.m_high)
        row->SetRange(values.m_low, values.m_high);
    row->SetPos(values.m_pos);
}

// The remaining rows keep their place and height until the next LayoutRows, which a new row or a
// size change brings.
void CFltMultiProgressDlg::RemoveRow(size_t index) {
    if (index >= m_rows.size()) return;
    m_rows[index]->Destroy();
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(index));
}

void CFltMultiProgressDlg::LayoutRows() {
    // The empty check also protects the division by the row count below.
    if (!m_hWnd || m_rows.empty()) return;
    CRect client;
    GetClientRect(&client);
    const int n = static_cast<int>(m_rows.size());
    // Rows share the height evenly: three rows in a client 90 high are 30 each, at 0, 30 and 60.
    // Pixels left over by the integer division stay unused at the bottom.
    const int height = client.Height() / n;
    for (int i = 0; i < n; ++i)
        m_rows[i]->Control().SetWindowPos(nullptr, client.left, client.top + i * height,
                                          client.right - 10 - client.left, height,
                                          SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    // Shown without activation, so a progress window does not take the focus from what the user is
    // doing.
    ShowWindow(SW_SHOWNA);
}

void CFltMultiProgressDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    LayoutRows();
}

// ---- hooking up --------------------------------------------------------------------------

void InstallProgressWindows() {
    // The factory is set before the listener is registered, so the first event already finds it
    // when the model is created. A second call replaces the factory but adds no second listener.
    SetProgressObserverFactory([] { return std::make_unique<WindowObserver>(); });
    if (!Listener()) {
        Listener() = std::make_unique<ProgressListener>();
        CVRNEventBus::AddEventHandler(Listener().get());
    }
}

void RemoveProgressWindows() {
    if (Listener()) {
        // The bus was given a raw pointer, so the listener is unregistered before it is destroyed.
        CVRNEventBus::RemoveEventHandler(Listener().get());
        Listener().reset();
    }
    SetProgressObserverFactory(nullptr);
    // Destroys the dialog directly, without OnGuiThread, so this function belongs on the GUI
    // thread.
    Window().reset();
}

CFltMultiProgressDlg* GetProgressWindow() {
    return Window().get();
}
