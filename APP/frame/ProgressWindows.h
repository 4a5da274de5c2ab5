#pragma once
// The windows of progress reporting: the shared progress window with one
// labelled bar per running operation, and the single-bar dialog of the
// downloads. Progress events come from any thread; the rows live in the
// progress model, and the window follows the model on the GUI thread only.
#include <memory>
#include <string>
#include <vector>

#include "APP/frame/ProgressModel.h"
#include "framework/dialogs/FltProgressDlg.h"
#include "platform/ui/controls/CtrlWrappers.h"
#include "platform/ui/dialogs/Dialog.h"
#include "resources/lumora/LumoraIds.h"

// A label and a bar side by side: the label as wide as its text (leaving
// the bar at least 10 pixels), the bar the rest.
class CLabelProgressCtrl : public CWnd {
public:
    CLabelProgressCtrl();
    ~CLabelProgressCtrl() override;
    BOOL Create(const RECT& rect, UINT id, CWnd* parent);
    void SetPos(int pos);
    void SetRange(int low, int high);
    // Sets the label without laying the pair out again.
    void SetText(const std::string& text);
    const std::string& GetText() const { return m_text; }
    CStatic& Label() { return m_label; }
    CProgressCtrl& Bar() { return m_bar; }

    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    CStatic m_label;
    CProgressCtrl m_bar;
    std::string m_text;
};

// One row of the window: its values and the control that shows them.
class ProgressWorkInfo : public ProgressWorkInfoParam {
public:
    void SetPos(int pos) override;
    void SetRange(int low, int high) override;
    void SetText(const char* text) override;
    BOOL Create(const RECT& rect, UINT id, CWnd* parent);
    void Destroy();
    CLabelProgressCtrl& Control() { return m_ctrl; }

private:
    CLabelProgressCtrl m_ctrl;
};

// The shared progress window (dialog 7603), made by the first start event
// and gone with the last end event.
class CFltMultiProgressDlg : public CDialog {
public:
    CFltMultiProgressDlg();
    ~CFltMultiProgressDlg() override;
    BOOL CreateWindowNow();
    void AddRow(const ProgressWorkInfoParam& row);
    void ChangeRow(size_t index, const ProgressWorkInfoParam& row);
    void RemoveRow(size_t index);
    size_t GetRowCount() const { return m_rows.size(); }
    ProgressWorkInfo* GetRow(size_t index) const {
        return index < m_rows.size() ? m_rows[index].get() : nullptr;
    }
    void LayoutRows();
    void OnSize(UINT type, int cx, int cy) override;
    void OnCancel() override {}
    void OnOK() override {}

private:
    std::vector<std::unique_ptr<ProgressWorkInfo>> m_rows;
};

// The downloads' single-bar dialog: Cancel only raises a flag that the
// download polls; the dialog stays until its owner closes it.
class CFltProgressDlg2 : public CFltProgressDlg {
public:
    CFltProgressDlg2(UINT templateId, CWnd* parent) : CFltProgressDlg(templateId, parent) {}
    BOOL IsCancelled() const { return m_bCancel; }
    void OnCancel() override { m_bCancel = TRUE; }

private:
    BOOL m_bCancel = FALSE;
};

// Hooks the window to the event bus and the progress model: every progress
// event of any thread reaches the model, and the model's changes reach the
// window on the GUI thread. Undone by RemoveProgressWindows.
void InstallProgressWindows();
void RemoveProgressWindows();
// The window while one is shown (GUI thread), for tests and the owner.
CFltMultiProgressDlg* GetProgressWindow();
