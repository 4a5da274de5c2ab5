#pragma once
// The program's dialog bar: made from the template id it was constructed
// with, and told when its dialog is initialised.
#include "platform/ui/bars/DialogBar.h"

class CVRNDlgBar : public CDialogBar {
    DECLARE_DYNCREATE(CVRNDlgBar)
public:
    explicit CVRNDlgBar(UINT templateId = 0);

    using CDialogBar::Create;
    // The bar from the kept template, bar style 0, under the parent.
    virtual BOOL Create(CWnd* parent, UINT id);
    // Runs when the bar's dialog is initialised; TRUE in the base.
    virtual BOOL OnInitDialogBar();

    UINT GetTemplateId() const { return m_nTemplateId; }

protected:
    UINT m_nTemplateId;
};
