/*
 * Shows progress from inside an operation that blocks the GUI thread. The constructor creates the
 * window hidden, Show resets and reveals it, SetProgress advances the bar, and Hide leaves the
 * window ready for another run. SetPos also puts up the wait cursor, which Hide or the destructor
 * takes down.
 */
#include "framework/dialogs/FltProgressDlg.h"

#include "platform/ui/dialogs/DataExchange.h"

#include <QtGui/QCursor>
#include <QtWidgets/QApplication>

CFltProgressDlg::CFltProgressDlg(UINT templateId, CWnd* parent) {
    if (Create(templateId, parent)) ShowWindow(SW_HIDE);
}

CFltProgressDlg::~CFltProgressDlg() {
    RestoreCursor();
    if (m_hWnd) DestroyWindow();
}

void CFltProgressDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PROGRESS_BAR, m_progress);
}

void CFltProgressDlg::SetRange(int lower, int upper) {
    if (m_progress.m_hWnd) m_progress.SetRange32(lower, upper);
}

void CFltProgressDlg::SetMessage(const char* text) {
    SetDlgItemText(IDC_PROGRESS_TEXT, text);
}

void CFltProgressDlg::Show(CWnd* parent) {
    if (!m_hWnd) return;
    if (parent) ::SetParent(m_hWnd, parent->m_hWnd);
    CenterWindow();
    // Resetting before the window appears keeps the last run's position from showing.
    SetPos(0);
    ::SetForegroundWindow(m_hWnd);
    ShowWindow(SW_SHOW);
    // Paints now, as the caller may not return to the message loop for some time.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    UpdateWindow();
}

void CFltProgressDlg::Hide() {
    if (m_hWnd) ShowWindow(SW_HIDE);
    RestoreCursor();
}

void CFltProgressDlg::SetProgress(int pos) {
    // Only a message of this window: nothing re-enters the running operation.
    MSG msg;
    if (m_hWnd && ::PeekMessage(&msg, m_hWnd, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    if (m_progress.m_hWnd && m_progress.GetPos() != pos) SetPos(pos);
}

void CFltProgressDlg::SetPos(int pos) {
    if (m_progress.m_hWnd) m_progress.SetPos(pos);
    // Qt stacks override cursors, so the flag allows one push for one restore, however often the
    // position is set.
    if (!m_waitCursor && qApp) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_waitCursor = true;
    }
}

void CFltProgressDlg::RestoreCursor() {
    if (m_waitCursor && qApp) QApplication::restoreOverrideCursor();
    m_waitCursor = false;
}
