#pragma once
// The paper preview of the paper selection dialog: the base's sheet drawing;
// a click selects a label of a free-layout paper (a grid has nothing to
// select) and tells the dialog, which shows that label's size.
#include "framework/printing/ViewIsotropicChild.h"
#include "resources/lumora/LumoraIds.h"

// Sent to the parent after a click selected another label.
constexpr UINT WM_VRN_PREVIEW_LABEL_SELECTED = 0x465;

// What the preview asks of the dialog that hosts it.
class IPaperPreviewHost {
public:
    virtual ~IPaperPreviewHost() = default;
    // Whether the dialog's paper list has a selected entry.
    virtual BOOL HasPaperSelection() = 0;
};

class CViewIsotropicPreview : public CViewIsotropicChild {
    DECLARE_DYNCREATE(CViewIsotropicPreview)
public:
    void OnDraw(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnMouseMove(UINT, CPoint) override {}
    void OnLButtonUp(UINT, CPoint) override {}

private:
    // A parent that is not a paper dialog counts as having a selection.
    BOOL HostHasSelection() const;
};
