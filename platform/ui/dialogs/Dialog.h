#pragma once
// CDialog: a window object over a dialog built from a resource template,
// modal through the modal responder or modeless.
#include "platform/ui/Wnd.h"

struct DialogTemplate;

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Runs the dialog modally and answers its end code; -1 when it cannot be made.
    virtual INT_PTR DoModal();
    // A modeless dialog (or a child pane when the template says WS_CHILD).
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    virtual BOOL CreateIndirect(const DialogTemplate* tmpl, CWnd* parent = nullptr);
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnSetFont(HFONT font);
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    void MapDialogRect(RECT* rect) const;
    // The template the dialog is made from: an id, or a table of our own.
    UINT m_nIDHelp = 0;
    UINT m_lpszTemplateName = 0;
    const DialogTemplate* m_lpDialogTemplate = nullptr;
    CWnd* m_pParentWnd = nullptr;

protected:
    const DialogTemplate* ResolveTemplate() const;
    HWND PreModal();
};
