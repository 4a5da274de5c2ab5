#pragma once
// The left pane: a scroll view that hosts one object dialog and gives it at
// least the room the dialog asks for.
#include "framework/dialogs/VRNDialog.h"
#include "platform/ui/docview/View.h"

#include <memory>

class CVRNPropertyView : public CScrollView {
    DECLARE_DYNCREATE(CVRNPropertyView)
public:
    CVRNPropertyView();
    explicit CVRNPropertyView(std::unique_ptr<CDialog> dialog);
    ~CVRNPropertyView() override;

    // The hosted dialog, made on first use.
    virtual CDialog* GetDialog();
    virtual std::unique_ptr<CDialog> CreateDialogObject() { return nullptr; }
    void SetObject(CView* source, CObjBase* obj);
    void LayoutDialog();

    void OnInitialUpdate() override;
    void OnUpdate(CView*, LPARAM, CObject*) override {}
    void OnDraw(CDC*) override {}
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    BOOL OnHelpInfo(HELPINFO* info) override;
    void OnSetFocus(CWnd* old) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    std::unique_ptr<CDialog> m_dialog;

private:
    void LayoutDialogIn(const RECT& client);
};

// The pane shown when nothing is to be edited.
class CEmptyView : public CVRNPropertyView {
    DECLARE_DYNCREATE(CEmptyView)
public:
    void OnInitialUpdate() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
};
