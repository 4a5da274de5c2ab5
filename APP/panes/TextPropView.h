#pragma once
// The text pane of the text step: the property view, and the object dialog
// with its sheet of the plain, effect and circle pages.
#include <memory>

#include "APP/panes/CircleTextPage.h"
#include "APP/panes/EffectTextPages.h"
#include "APP/panes/TextPages.h"
#include "framework/views/VRNPropertyView.h"

class CTextPropDialog : public CVRNAutoSizeTabDialog {
    DECLARE_DYNAMIC(CTextPropDialog)
public:
    static constexpr UINT IDD = 7567;
    static constexpr UINT IDC_PASTE_NEW = 2006;

    CTextPropDialog();

    void SetObject(CObjBase* obj) override;
    BOOL OnInitDialog() override;
    // Creates a new text of the active page's kind from its copy.
    void PasteNew();
    LRESULT OnHelpTopicQuery(WPARAM wParam, LPARAM lParam);

    CTextBasePage* GetActiveTextPage();
    CTextNormalPage& GetNormalPage() { return m_normalPage; }
    CTextCirclePage& GetCirclePage() { return m_circlePage; }
    CTextTrfPage& GetEffectPage() { return m_effectPage; }

private:
    CTextBasePage* PageForType(WORD type);

    CTextNormalPage m_normalPage;
    CTextTrfPage m_effectPage;
    CTextCirclePage m_circlePage;
};

class CTextPropView : public CVRNPropertyView {
    DECLARE_DYNCREATE(CTextPropView)
public:
    CTextPropView() = default;
    std::unique_ptr<CDialog> CreateDialogObject() override;
    void OnInitialUpdate() override;
    CTextPropDialog* GetTextDialog() { return dynamic_cast<CTextPropDialog*>(m_dialog.get()); }
};
