#pragma once
// The property-page base of the panes that pick a picture or figure file
// while an object is edited: the page wires its window messages to the
// preview part and gives the part's buttons their pictures.
#include "framework/dialogs/VRNPropertyPage.h"
#include "framework/thumbs/FilePreviewUIImpl.h"

class CVRNFilePreviewPage : public CVRNPropertyPage, public CFilePreviewUIImpl {
    DECLARE_DYNCREATE(CVRNFilePreviewPage)
public:
    CVRNFilePreviewPage() : CVRNFilePreviewPage(0, 0) {}
    CVRNFilePreviewPage(UINT templateId, UINT captionId);

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL GetButtonBitmap(int index, ButtonBitmap* out) override;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
};
