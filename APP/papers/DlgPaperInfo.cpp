/*
 * Fills the paper information dialog once, when it opens, from the form manager of the label
 * document. Lengths kept in tenths of a millimetre become text, and small index values pick
 * strings from the resources. Without a document the fields stay as the template has them.
 */
#include "APP/papers/DlgPaperInfo.h"

#include <cstdio>

#include "APP/papers/MultiPurpose.h"
#include "document/papers/FormEditDoc.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"

namespace {

std::string StringOr(int value, std::initializer_list<UINT> ids) {
    // The value is a position in the list; outside it the text is empty. Orientation 1 gives
    // string 12037, orientation 2 gives nothing.
    if (value < 0 || value >= static_cast<int>(ids.size())) return {};
    return LoadResourceString(*(ids.begin() + value));
}

std::string Millimetres(int tenths) {
    char text[32];
    // A width of 2100 becomes " 210.0".
    std::snprintf(text, sizeof text, " %.1f", tenths * 0.1);
    return text;
}

} // namespace

BOOL CDlgPaperInfo::OnInitDialog() {
    CVRNDialog::OnInitDialog();
    // The maker (with its label before it), the orientation and the layout
    // are kept in the dialog but not shown.
    HWND maker = ::GetDlgItem(m_hWnd, IDC_PINFO_MAKER);
    // The maker's label is found as the control just before it in the window order, so the
    // template must keep the two together.
    for (HWND hidden :
         {maker, maker ? ::GetWindow(maker, GW_HWNDPREV) : nullptr,
          ::GetDlgItem(m_hWnd, IDC_PINFO_ORIENTATION), ::GetDlgItem(m_hWnd, IDC_PINFO_LAYOUT)})
        if (hidden) ::ShowWindow(hidden, SW_HIDE);
    if (!m_formDoc) return TRUE;
    const CLabelFormManager& form = m_formDoc->GetFormManager();
    const CLblFormInfo& info = form.m_formInfo;
    const CLblPaperInfo& paper = form.m_paperInfo;
    SetDlgItemText(IDC_PINFO_NAME, info.m_paperName);
    SetDlgItemText(IDC_PINFO_SUMMARY, info.m_summary);
    SetDlgItemText(IDC_PINFO_MAKER, info.m_makerName);
    std::string purposes = CMultiPurpose(m_appFolder).JoinNames(info.m_purposes);
    // Drops the last character of the joined names. The test is needed because pop_back on an
    // empty string is undefined.
    if (!purposes.empty()) purposes.pop_back();
    SetDlgItemText(IDC_PINFO_PURPOSES, purposes);
    SetDlgItemText(IDC_PINFO_SIZE,
                   StringOr(paper.GetPaperIndex(),
                            {12029, 12030, 12031, 12032, 12033, 12034, 12082, 12035, 12035}));
    SetDlgItemText(IDC_PINFO_WIDTH, Millimetres(paper.GetWidth()));
    SetDlgItemText(IDC_PINFO_HEIGHT, Millimetres(paper.GetHeight()));
    SetDlgItemText(IDC_PINFO_ORIENTATION, StringOr(paper.GetOrientation(), {12036, 12037}));
    SetDlgItemText(IDC_PINFO_LAYOUT, StringOr(info.m_layoutKind, {12038, 12039}));
    return TRUE;
}
