#pragma once
// One label view's transform mode: which mode runs, the feedback switch to
// give back when it ends, the area to repaint, and the four tools with the
// copy each one edits.
#include "APP/tools/OMUIObjXformDeform.h"
#include "APP/tools/OMUIObjXformRotate.h"
#include "platform/core/Geometry.h"

class CTransformMode {
public:
    int m_mode = XFORM_NONE;
    BOOL m_savedTracking = TRUE;
    CRect m_repaint;
    COMUIObjXformRotate m_rotate;
    COMUIObjXformFreeform m_freeform;
    COMUIObjXformSlider m_slider;
    COMUIObjXformPyramid m_pyramid;
};
