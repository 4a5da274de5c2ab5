#pragma once
// The editing views of the right column: the label view (one label face)
// and the sheet view (every label of one side). Both keep a zoom the frame
// remembers across step switches.
#include "APP/views/VRNLabelView.h"
#include "APP/views/VRNScrollView.h"

// The sheet view, until its own issue builds it: a scroll view of the paper
// that remembers which label is current.
class CVRNFormView : public CVRNScrollView {
    DECLARE_DYNCREATE(CVRNFormView)
public:
    int GetCurrentLabel() const { return m_currentLabel; }
    void SelectLabel(int index) { m_currentLabel = index + 1; }

private:
    int m_currentLabel = 0;
};
