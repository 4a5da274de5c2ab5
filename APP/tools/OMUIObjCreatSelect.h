#pragma once
// The select tool, the one mouse tool of the label view: click and band
// selection, moving the selection, resizing one object, a group or a
// multiple selection by its handles, dragging end points of lines and
// control points of curves, and handing rotate handles to the rotate tool.
// During a drag only parameter copies change and their outline is drawn in
// XOR; the document changes once, at the release, as one undo step.
#include <memory>
#include <vector>

#include "APP/tools/OMUIObjCreat.h"
#include "objects/model/ObjBase.h"
#include "objects/model/ObjParaBase.h"
#include "platform/core/Geometry.h"

class CObjParaBase;
class CSelectedObjIDList;
class CVRNLabelView;
class CDC;

// The handles of one object at a point: which is hit, and all of them.
class CAnchorInfo {
public:
    virtual ~CAnchorInfo() = default;
    int index = -1;
    int id = -1;
    int count = 0;
    RECT rects[kMaxHandles]{};
    int ids[kMaxHandles]{};
    POINT points[kMaxHandles]{};
    POINT tested{0, 0};
};

class COMUIObjCreatSelect : public COMUIObjCreat {
public:
    ~COMUIObjCreatSelect() override;

    bool IsDragging() const override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnRButtonDown(CWnd* view, UINT flags, POINT& pt) override;
    void OnMouseMove(CWnd* view, UINT flags, POINT& pt) override;
    void OnLButtonUp(CWnd* view, UINT flags, POINT& pt) override;
    void OnLButtonDown(CWnd* view, UINT flags, POINT& pt) override;
    void OnMouseMoveBefore(CWnd* view, UINT flags, POINT& pt) override;
    BOOL OnMouseWheel(CWnd* view, UINT flags, short delta, int screenX, int screenY) override;
    bool IsShiftDown() override { return m_shiftAtPress != 0; }
    void ConstrainOffset(POINT& offset) override;
    void ConstrainPoint(POINT origin, POINT& pt) override;
    virtual bool IsShiftDownNow();

    // Escape, or a right press, during a drag: the copies are dropped, the
    // picture restored and nothing recorded.
    void CancelDrag(CVRNLabelView* view);
    // Forgets the press (reset of GetMouseTool).
    void ClearPressState();

    // ---- the drag geometry, on the copies of the press ----
    void SetResizeCorners(int id, const RECT& rect);
    void MoveCopy(CObjParaBase* copy, POINT from, POINT to);
    int GetOutline(POINT out[4]);
    void DrawOutline(CVRNLabelView* view);
    void DragHandle(CObjParaBase* copy, int id, POINT pt);
    void ConstrainCorner(int id, POINT& pt, int angle, bool mirrorH, bool mirrorV,
                         bool mirrorFirst) const;
    void ResizeRect(CObjParaBase* copy, CObjParaBase* reference, int id, POINT pt);
    void ResizeFreeForm(int id, POINT pt, bool keepAspect);
    void DragPoint(CObjParaBase* copy, POINT pt);

    // What a press prepared, for the model checks: press rectangle and
    // centre, the minimum size and the copies.
    void PrepareResize(CObjParaBase* work, CObjParaBase* reference, int handleId,
                       const RECT& pressRect, SIZE minimum, bool shift);
    CObjParaBase* GetWorkingCopy(size_t i) const {
        return i < m_work.size() ? m_work[i].get() : nullptr;
    }
    CObjParaBase* GetGroupCopy() const { return m_group.get(); }
    int GetHandleId() const { return m_anchorInfo.id; }

private:
    CObjBase* HitObject(CVRNLabelView* view, POINT client, POINT logical);
    bool HitHandles(CVRNLabelView* view, CObjBase* obj, POINT logical, CAnchorInfo& info);
    bool SelectionHasLocked(CVRNLabelView* view);
    bool MoveSelectionTo(CVRNLabelView* view, POINT release);
    bool ApplyCopies(CVRNLabelView* view);
    void ApplyCopy(CVRNLabelView* view, CObjBase* obj, CObjParaBase* copy);
    bool ApplyGroupCopy(CVRNLabelView* view, CObjBase* group, CObjParaBase* copy);
    void EraseFeedback(CVRNLabelView* view);
    void RestoreAfterDrag(CVRNLabelView* view);
    void PostStatus(CVRNLabelView* view);
    BOOL CursorForHandle(CVRNLabelView* view, CObjBase* obj, int id);

    POINT m_sample1{0, 0};
    POINT m_sample2{0, 0};
    CSelectedObjIDList* m_pressed = nullptr;
    bool m_pressPending = false;
    bool m_firstMovePending = false;
    bool m_moved = false;
    bool m_band = false;
    int m_ctrlAtPress = 0;
    int m_shiftAtPress = 0;
    CAnchorInfo m_anchorInfo;
    std::vector<std::unique_ptr<CObjParaBase>> m_work;
    std::vector<std::unique_ptr<CObjParaBase>> m_ref;
    std::unique_ptr<CObjParaBase> m_group;
    std::unique_ptr<CObjParaBase> m_groupRef;
    POINT m_outline[4]{};
    int m_outlineCount = 0;
    bool m_outlineShown = false;
    CRect m_pressRect;
    POINT m_pressCentre{0, 0};
    POINT m_pressOffset{0, 0};
    POINT m_pressTopLeft{0, 0};
    POINT m_lastPoint{0, 0};
    POINT m_fixed{0, 0};
    POINT m_moving{0, 0};
    POINT m_pressMoving{0, 0};
    SIZE m_minimum{0, 0};
    CRect m_repaint;
    POINT m_circleShift{0, 0};
};

COMUIObjCreatSelect* GetSelectTool();
