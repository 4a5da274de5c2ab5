#pragma once
// The editing views of the right column: the label view (one label face)
// and the sheet view (every label of one side). Both keep a zoom the frame
// remembers across step switches.
#include "framework/views/VRNView.h"

class CVRNEditView : public CVRNView {
    DECLARE_DYNAMIC(CVRNEditView)
public:
    int GetZoom() const { return m_zoom; }
    UINT GetZoomCommand() const { return m_zoomCommand; }
    // Both axes at the percentage; the command names how it was chosen.
    virtual void SetZoom(int percent, UINT command) {
        m_zoom = percent;
        m_zoomCommand = command;
    }
    void SetZoomCommand(UINT command) { m_zoomCommand = command; }

protected:
    int m_zoom = 100;
    UINT m_zoomCommand = 40010;
};

class CVRNLabelView : public CVRNEditView {
    DECLARE_DYNCREATE(CVRNLabelView)
public:
    void RefreshLabel() {}
    void ClearSelection() {}
    void SetAlignmentPane(bool on) { m_alignmentPane = on; }
    bool IsAlignmentPane() const { return m_alignmentPane; }

private:
    bool m_alignmentPane = false;
};

class CVRNFormView : public CVRNEditView {
    DECLARE_DYNCREATE(CVRNFormView)
public:
    int GetCurrentLabel() const { return m_currentLabel; }
    void SelectLabel(int index) { m_currentLabel = index + 1; }

private:
    int m_currentLabel = 0;
};
