#pragma once
// The left panes of the guide steps. Each is a property view hosting the
// step's object dialog; a pane whose dialog is not there yet shows the
// property view's empty face.
#include "APP/panes/TextPropView.h"
#include "APP/panes/FigurePane.h"
#include "APP/panes/PicturePane.h"
#include "framework/views/VRNPropertyView.h"

#define LUMORA_PROPERTY_PANE(name)                                                                 \
    class name : public CVRNPropertyView {                                                         \
        DECLARE_DYNCREATE(name)                                                                    \
    public:                                                                                        \
        name() = default;                                                                          \
    };

LUMORA_PROPERTY_PANE(CTemplatePropView)
LUMORA_PROPERTY_PANE(CLayoutLabelPropView)
LUMORA_PROPERTY_PANE(CPrintPropView)
LUMORA_PROPERTY_PANE(CLinkTextPropView)

#undef LUMORA_PROPERTY_PANE

class CVRNObjectView;

// The sheet-layout pane. Until its layout dialog is built it shows, at its
// foot, the preview of what a paste would put on a label (the clipboard
// object view on its placeholder control 2194).
class CLayoutPropView : public CVRNPropertyView {
    DECLARE_DYNCREATE(CLayoutPropView)
public:
    static constexpr UINT IDC_OBJECT_PREVIEW = 2194;
    CLayoutPropView() = default;
    void OnInitialUpdate() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    CVRNObjectView* GetObjectView() const { return m_objectView; }

private:
    void PlacePreview();
    CVRNObjectView* m_objectView = nullptr; // owned until the pane goes
};
