/*
 * Draws the sheet and turns a click on a free-layout paper into a label selection, repainting the
 * old and the new label and telling the parent.
 */
#include "framework/printing/ViewIsotropicPreview.h"

#include "document/papers/LabelFormManager.h"
#include "platform/gdi/DC.h"

IMPLEMENT_DYNCREATE(CViewIsotropicPreview, CViewIsotropicChild)

BOOL CViewIsotropicPreview::HostHasSelection() const {
    auto* host = dynamic_cast<IPaperPreviewHost*>(GetParent());
    return host ? host->HasPaperSelection() : TRUE;
}

void CViewIsotropicPreview::OnDraw(CDC* dc) {
    if (!HostHasSelection()) {
        // With no paper selected, the dialog's preview control is whitened through its own DC,
        // which has to be released again.
        if (CWnd* parent = GetParent())
            if (CWnd* control = parent->GetDlgItem(IDC_PAPER_PREVIEW))
                if (CDC* controlDC = control->GetDC()) {
                    CRect client;
                    control->GetClientRect(&client);
                    controlDC->FillSolidRect(&client, RGB(255, 255, 255));
                    control->ReleaseDC(controlDC);
                }
    }
    CViewIsotropicChild::OnDraw(dc);
}

void CViewIsotropicPreview::OnLButtonDown(UINT, CPoint pt) {
    CLabelFormManager* forms = GetFormManager();
    if (!forms || !HostHasSelection() || forms->IsGrid()) return;
    // The handles of the selected label reach beyond its bleed.
    constexpr int kHandleReach = 32;
    const CRect before = SelectedLabelRect(kHandleReach);
    forms->PickAt(DeviceToLogical(pt));
    const CRect after = SelectedLabelRect(kHandleReach);
    // Equal rectangles mean that the selection stayed, so nothing is repainted or reported; a
    // first selection has an empty before, which InvalidateLogicalRect skips.
    if (before == after) return;
    InvalidateLogicalRect(before);
    InvalidateLogicalRect(after);
    SendToParent(WM_VRN_PREVIEW_LABEL_SELECTED);
}
