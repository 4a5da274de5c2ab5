#pragma once
// A dialog bar that carries a document view instead of controls: the view
// fills the bar's client area whenever the bar is resized.
#include "platform/ui/bars/DialogBar.h"

class CFrameWnd;

class CDlgBarView : public CDialogBar {
    DECLARE_DYNAMIC(CDlgBarView)
public:
    // The bar of that frame, without a window yet: the frame creates it
    // from its template.
    explicit CDlgBarView(CFrameWnd* owner = nullptr);

    // Runs when the bar's dialog is initialised; TRUE.
    virtual BOOL OnInitDialogBar();
    CWnd* GetHostedView() const { return m_pView; }
    void SetHostedView(CWnd* view) { m_pView = view; }

protected:
    void OnSize(UINT type, int cx, int cy) override;

    CFrameWnd* m_pOwnerFrame;
    CWnd* m_pView = nullptr; // the hosted view
};
