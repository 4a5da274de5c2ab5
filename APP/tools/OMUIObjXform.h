#pragma once
// Transform modes of the label view: the selected object is turned by
// mouse, or deformed into a free quadrilateral, a parallelogram or a
// trapezoid. While a mode runs, the select tool hands every mouse operation
// to the mode's tool; the tool shows the object's frame in XOR, lets corners
// be dragged and applies the result on a click inside the frame, or drops
// it on a click outside. Each label view keeps its own mode and tools, so a
// mode running in one window leaves the others alone.
#include <memory>

#include "APP/tools/OMUIObjCreat.h"
#include "objects/model/ObjParaBase.h"
#include "platform/core/Geometry.h"
#include "resources/lumora/LumoraIds.h"

class CObjBase;
class CObjParaBase;
class CVRNLabelView;
class CWnd;

enum : int {
    XFORM_NONE = 0,
    XFORM_ROTATE = 1,
    XFORM_FREEFORM = 2,
    XFORM_SLIDER = 3,
    XFORM_PYRAMID = 4,
};

class COMUIObjXform : public COMUIObjCreat {
public:
    ~COMUIObjXform() override;

    virtual void BeginTransform(CVRNLabelView* view, CObjBase* obj);
    // 0-3 a corner, 5 inside the quadrilateral, -1 elsewhere.
    virtual int HitPart(CVRNLabelView* view, POINT client, const POINT corners[4]);
    virtual void DrawFrame(CVRNLabelView* view, const POINT corners[4], bool closed);
    virtual void EraseFrame(CVRNLabelView*, const POINT[4], bool) {}
    virtual void EndTransform(CVRNLabelView* view) = 0;

    // Stores the copy into the object as one undo step; false (and message
    // 917 when it leaves the placeable area) when refused.
    bool ApplyTransform(CVRNLabelView* view, CObjBase* obj);
    CObjParaBase* GetCopy() const { return m_para.get(); }

protected:
    // Only the corner squares; the tools add the inside.
    int HitCorner(CVRNLabelView* view, POINT client, const POINT corners[4]);
    static bool InsideQuad(CVRNLabelView* view, POINT client, const POINT corners[4]);
    static void SetToolCursor(UINT resource, UINT fallback);
    // The capture and the confined cursor given back, when the tool holds them.
    void ReleaseDrag(CVRNLabelView* view);

    std::unique_ptr<CObjParaBase> m_para;
};

// The mode of the window's view; XFORM_NONE for a window that is no label view.
int GetTransformMode(CWnd* wnd);
// The view's tool of a mode 1-4; null for 0 or a window that is no label view.
COMUIObjXform* GetTransformTool(CWnd* wnd, int mode);
int EnterTransformMode(CVRNLabelView* view, int mode);
void LeaveTransformMode(CVRNLabelView* view);
void EndTransformMode(CVRNLabelView* view);
// The objects' feedback switch as it was before a drag or a mode began in
// the window's view.
BOOL& SavedTrackingSwitch(CWnd* wnd);
