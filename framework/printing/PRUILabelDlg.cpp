/*
 * Lets the user set per-design print choices on a sheet view placed inside a dialog. OnInitDialog
 * copies the caller's flags, side, click mode and selected design into the view, and OnOK copies
 * the flags and the selection back. m_viewReady links the two: it becomes TRUE only once the view
 * has received everything.
 */
#include "framework/printing/PRUILabelDlg.h"

#include "document/DocApp.h"
#include "document/VRNDoc.h"
#include "framework/WindowUtil.h"
#include "framework/printing/ViewIsotropicPrintCfg.h"
#include "platform/ui/Cursors.h"

namespace {

struct ModeTexts {
    const char* caption;
    const char* text;
};

ModeTexts TextsOfMode(int mode) {
    switch (mode) {
    case 1:
        return {"印刷ﾃﾞｻﾞｲﾝの指定", "印刷ﾃﾞｻﾞｲﾝの指定をしてください。\n"
                                    "ﾃﾞｻﾞｲﾝをクリックすると、ﾃﾞｻﾞｲﾝごとに印刷する・しないを"
                                    "\n選択することが出来ます。"};
    case 2:
        return {"選択ﾃﾞｻﾞｲﾝを回転", "印刷時に回転させるﾃﾞｻﾞｲﾝを選択してください。"
                                    "\nﾃﾞｻﾞｲﾝをクリックすると、ﾃﾞｻﾞｲﾝごとに180度回転する・しないを"
                                    "\n選択することが出来ます。"};
    case 3:
        return {"選択ﾃﾞｻﾞｲﾝを全面印刷", "印刷時に選択したデザインを全ての面に印刷します。"
                                        "\nデザインをクリックすると選択され実線で囲まれます。"
                                        "\n再度クリックすると実線は消えキャンセルされます。"};
    default:
        return {"ﾀﾞｲｱﾛｸﾞ", ""};
    }
}

} // namespace

// Until the caller fills in other choices, every design prints and none is turned.
CPRUILabelDlg::CPRUILabelDlg(CWnd* parent) : CDialog(IDD_PRUI_LABEL, parent) {
    m_printFlags.fill(1);
    m_turnFlags.fill(0);
}

CPRUILabelDlg::~CPRUILabelDlg() {
    // The window must go before m_view deletes the view object that it belongs to.
    if (m_view && m_view->m_hWnd) m_view->DestroyWindow();
}

BOOL CPRUILabelDlg::PlaceView() {
    if (!m_view) {
        std::unique_ptr<CObject> made = RUNTIME_CLASS(CViewIsotropicPrintCfg)->CreateObject();
        auto* view = dynamic_cast<CViewIsotropicPrintCfg*>(made.get());
        if (!view) return FALSE;
        // Ownership passes from made to m_view. The release comes only after the cast has
        // succeeded, so an object of the wrong class is still deleted by made.
        made.release();
        m_view.reset(view);
    }
    // The window goes with the dialog's; a second showing makes it again.
    if (m_view->m_hWnd) return TRUE;
    CWnd* placeholder = GetDlgItem(IDC_PRUI_LABEL_VIEW);
    if (!placeholder) return FALSE;
    const char* windowClass =
        AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    return RecreateControlAs(m_view.get(), placeholder, windowClass, "", nullptr,
                             WS_VISIBLE | WS_BORDER | WS_DISABLED, WS_CHILD, 0, 0);
}

BOOL CPRUILabelDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_viewReady = FALSE;
    // Returning FALSE here does not close the dialog; it only concerns the initial focus. The
    // dialog stays up with m_viewReady FALSE, and OK then leaves the caller's choices as they
    // were.
    if (!PlaceView()) return FALSE;
    m_view->m_pageIndex = m_side;
    auto* doc = dynamic_cast<CVRNDoc*>(GetDocumentApp().GetActiveDocument());
    if (!doc) return FALSE;
    m_view->SetDocument(doc);
    m_view->m_clickMode = m_clickMode;
    m_view->m_printFlags = m_printFlags;
    m_view->m_turnFlags = m_turnFlags;
    m_view->SetSelectedDesign(m_selectedDesign);
    m_viewReady = TRUE;

    const ModeTexts texts = TextsOfMode(m_clickMode);
    SetWindowText(texts.caption);
    SetDlgItemText(IDC_PRUI_LABEL_TEXT, texts.text);
    return TRUE;
}

void CPRUILabelDlg::OnOK() {
    if (m_viewReady) {
        for (int i = 0; i < kCells; ++i) {
            m_printFlags[static_cast<size_t>(i)] = static_cast<BYTE>(m_view->IsCellPrinted(i));
            m_turnFlags[static_cast<size_t>(i)] = static_cast<BYTE>(m_view->IsCellTurned(i));
        }
        m_selectedDesign = m_view->GetSelectedDesign();
    }
    CDialog::OnOK();
}
