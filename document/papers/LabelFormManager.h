#pragma once
// One sheet kind: the paper, the form and both layouts; every label
// operation goes to the grid when the form's layout kind is 1, else to the
// free layout.
#include <memory>

#include "document/LabelObjManager.h"
#include "document/papers/LblPaperInfo.h"
#include "document/papers/TackObjManager.h"

class CLabelFormManager : public CObject {
    DECLARE_DYNCREATE(CLabelFormManager)
public:
    CLabelFormManager();
    ~CLabelFormManager() override;

    void Reset();
    // Paper record, form record and the active layout's record.
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CLabelFormManager& other);

    bool IsGrid() const { return m_formInfo.IsGrid(); }
    void Draw(CDC* dc, int side, CBrush* brush);
    int GetLabelCount() const;
    CRect GetLabelRect(int i, BOOL withBleed) const;
    CLabelObj* GetLabelShape() const;
    // A new outline like the grid's (moved to cell i) or like free slot i;
    // null for an empty slot.
    std::unique_ptr<CLabelObj> CloneLabelShape(int i) const;
    BOOL PickAt(POINT pt);
    int HitTest(BOOL includeBack, int x, int y) const;
    FrameCursor UpdateCursor(POINT pt) const;
    BOOL DragTo(POINT pt);
    // Turns the layout by the angle (relative to its present turn).
    void SetRotation(int angle);
    int GetRotation() const { return m_rotation; }
    void SyncGridPaperSize();
    int ToFrontIndex(int i) const;
    int ToBackIndex(int i) const;
    // The selected label: the grid's selected cell or the free selection.
    void SelectLabel(int i);

    CLblPaperInfo m_paperInfo;
    CLblFormInfo m_formInfo;
    CTackObjManager m_gridManager;
    CLabelObjManager m_freeManager;

private:
    // After a read: a label larger than the paper ends it as a bad format.
    void RefuseOversizeLabels() const;

    int32_t m_rotation = 0;
};
