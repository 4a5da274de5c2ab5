#pragma once
// The dialog bar: a control bar made from a dialog template (WS_CHILD), as
// tall (or wide) as the template along its edge. Its controls report to the
// bar first and then to the bar's owner, and are kept current by the
// update-UI pass with the bar's own handlers asked first.
#include "platform/ui/bars/ControlBar.h"

class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar();
    ~CDialogBar() override;

    // The bar from the template with that id under the parent, shown at
    // size 0 until a layout places it; style holds the CBRS_* bar style.
    virtual BOOL Create(CWnd* parent, UINT templateId, UINT style, UINT id);

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The template's size in pixels.
    CSize m_sizeDefault;
    UINT m_lpszTemplateName = 0;
};
