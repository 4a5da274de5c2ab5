#pragma once
// The link-text pane beside the sheet view: in link mode a page that holds
// the merge grid stretched over the pane; otherwise a page that explains link
// mode and switches it on. The pane picks its page once, when it is made;
// the frame makes it again when link mode changes.
#include <memory>

#include "APP/panes/LinkTextGrid.h"
#include "framework/dialogs/VRNDialog.h"
#include "framework/views/VRNPropertyView.h"

class CLinkTextBasePropDialog : public CVRNObjDialog {
public:
    using CVRNObjDialog::CVRNObjDialog;
    virtual TextLinkTableWnd* GetGridWindow() { return nullptr; }
    virtual bool HasGridWindow() { return false; }
    BOOL OnEraseBkgnd(CDC* dc) override;
};

class CLinkTextPropDialog : public CLinkTextBasePropDialog {
public:
    enum : UINT { IDD = 7582, IDC_PLACEHOLDER = 1919 };
    CLinkTextPropDialog();
    ~CLinkTextPropDialog() override;
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void GetLayoutRect(RECT* out) override;
    TextLinkTableWnd* GetGridWindow() override { return m_grid.get(); }
    bool HasGridWindow() override { return m_grid && m_grid->m_hWnd; }

private:
    std::unique_ptr<TextLinkTableWnd> m_grid;
};

class CLinkTextExPropDialog : public CLinkTextBasePropDialog {
public:
    enum : UINT { IDD = 7589, IDC_ENABLE = 2204 };
    CLinkTextExPropDialog();
    BOOL OnInitDialog() override;
};

class CLinkTextPropView : public CVRNPropertyView {
    DECLARE_DYNCREATE(CLinkTextPropView)
public:
    static constexpr UINT ID_ENABLE_LINK = 2204;
    CLinkTextPropView();
    std::unique_ptr<CDialog> CreateDialogObject() override;
    void OnInitialUpdate() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* info) override;
    // The grid window when the pane shows the grid page, else null.
    TextLinkTableWnd* GetActivePage();
    // Hands a command to the grid as its accelerator would.
    void ForwardCommand(UINT id);
    CLinkTextBasePropDialog* GetPage();

private:
    bool m_linkMode = false;
};
