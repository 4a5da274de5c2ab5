#pragma once
// A small modeless dialog with a message and a progress bar that long
// operations on the GUI thread show while they run. Each progress step
// dispatches one pending message of the dialog's own window, so it stays
// painted without running other windows' input inside the operation.
#include "platform/ui/controls/CtrlWrappers.h"
#include "platform/ui/dialogs/Dialog.h"
#include "resources/lumora/LumoraIds.h"

class CFltProgressDlg : public CDialog {
public:
    // Creates the dialog window at once from the template, hidden.
    CFltProgressDlg(UINT templateId, CWnd* parent);
    ~CFltProgressDlg() override;

    CProgressCtrl m_progress;

    void SetRange(int lower, int upper);
    void SetMessage(const char* text);
    void Show(CWnd* parent);
    void Hide();
    virtual void SetProgress(int pos);
    void SetPos(int pos);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnCancel() override {}

private:
    bool m_waitCursor = false;
    void RestoreCursor();
};
