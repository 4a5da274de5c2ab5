#pragma once
// The free layout: up to 256 labels in fixed slots, each with its own
// outline; a label's number is its slot. The sheet editor adds, moves and
// resizes them through the handles of the selected one.
#include <array>
#include <memory>

#include "document/LabelObj.h"
#include "document/LabelObjDraw.h"

class CLabelObjManager : public CObject {
    DECLARE_DYNCREATE(CLabelObjManager)
public:
    static constexpr int kSlots = 256;

    CLabelObjManager();
    ~CLabelObjManager() override;

    // The free-layout record; a count above 256 or a kind above 7 ends the
    // load with an archive error.
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CLabelObjManager& other);

    int GetCount() const;
    // Slot i (0-255); i < 0: the selected slot; null beyond.
    CLabelObj* GetSlot(int i) const;
    BOOL SetSelection(int i);
    void ClearSelection() { m_selected = -1; }
    int GetSelection() const { return m_selected; }
    void DeleteAll();
    void DeleteSelected();
    // The lowest empty slot's index, now selected; -1 when all are taken.
    int FindFreeSlot();

    CLabelObj* AddLabel(int kind);
    CLabelObj* AddCd(int l, int t, int r, int b, int hole, int bleed);
    CLabelObj* AddRect(int l, int t, int r, int b, int bleed);
    CLabelObj* AddRoundRect(int l, int t, int r, int b, int corner, int bleed);
    CLabelObj* AddEllipse(int l, int t, int r, int b, int bleed);
    CLabelObj* AddCdRect(int l, int t, int r, int b, int hole, int bleed);
    CLabelObj* AddCdRoundRect(int l, int t, int r, int b, int hole, int corner, int bleed);
    CLabelObj* AddCdCask(int l, int t, int r, int b, int hole, int bleed);
    CLabelObj* AddCdEight(int l, int t, int r, int b, int hole, int bleed);
    CLabelObj* CopyLabel(const CLabelObj& source);

    CRect GetLabelRect(int i, BOOL withBleed) const;
    int HitTest(int x, int y) const;
    BOOL PickAt();
    FrameCursor UpdateCursor(POINT pt) const;
    BOOL AnchorOnHandle() const;
    BOOL AnchorInFrame() const;
    void SetAnchor(POINT p) { m_anchor = p; }
    POINT GetAnchor() const { return m_anchor; }
    void MoveSelected(int x, int y);
    void ResizeSelected(int x, int y);

    void SetLabelLeft(int x);
    void SetLabelTop(int y);
    void SetLabelWidth(int w);
    void SetLabelHeight(int h);
    void SetHole(int d);
    void SetCorner(int r);
    void SetBleed(int b);

    void Draw(CDC* dc, CBrush* brush);
    void RotateAll(int angle, int paperWidth, int paperHeight);
    void Sort();

    void SetNoHandles(BOOL on) { m_noHandles = on ? 1 : 0; }
    CLabelObjDraw& GetDrawer() { return m_draw; }
    CLabelFrameDraw& GetFrameDrawer() { return m_frameDraw; }

private:
    CLabelObj* Place(std::unique_ptr<CLabelObj> outline);

    std::array<std::unique_ptr<CLabelObj>, kSlots> m_slots;
    int32_t m_selected = -1;
    CPoint m_anchor;
    int32_t m_noHandles = 0;
    CLabelObjDraw m_draw;
    CLabelFrameDraw m_frameDraw;
};
