#pragma once
// The grid layout: cell rectangles front and back, hit tests, the selected
// cell, drawing and the sheet editor's operations. Front cells are 0..n-1
// row by row; back cell n + i lies behind front cell i, mirrored about the
// paper's vertical centre line.
#include "document/LabelObjDraw.h"
#include "document/papers/TackInfo.h"

class CTackObjManager : public CObject {
    DECLARE_DYNCREATE(CTackObjManager)
public:
    CTackObjManager();
    ~CTackObjManager() override;

    void Reset();
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CTackObjManager& other);

    int GetCellCount() const;
    CRect GetLabelRect(int i, BOOL withBleed) const;
    // -1 when the point is in no cell of the side asked for.
    int HitTest(BOOL includeBack, int x, int y) const;
    CRect MapToBack(const RECT& r) const;
    int ToFrontIndex(int i) const;
    int ToBackIndex(int i) const;
    void SetPaperSize(int width, int height) {
        m_paperWidth = width;
        m_paperHeight = height;
    }
    CRect GetFrame();
    BOOL AnchorInFrame() const { return m_frame.PtInRect(m_anchor); }
    void SetAnchor(POINT p) { m_anchor = p; }
    POINT GetAnchor() const { return m_anchor; }
    void MoveTo(int x, int y);
    void Draw(CDC* dc, int side, CBrush* brush);
    void Rotate(int angle, int paperWidth, int paperHeight);
    CLabelObj* SetOutlineKind(int kind);

    int GetSelected() const { return m_selected; }
    void SetSelected(int i) { m_selected = static_cast<int16_t>(i); }

    // The sheet editor's edits.
    void SetColumns(int n) { m_tackInfo.m_columns = n; }
    void SetRows(int n) { m_tackInfo.m_rows = n; }
    void SetHGap(int g) { m_tackInfo.m_hGap = g; }
    void SetVGap(int g) { m_tackInfo.m_vGap = g; }
    void SetLabelLeft(int x);
    void SetLabelTop(int y);
    void SetLabelWidth(int w);
    void SetLabelHeight(int h);
    void SetBleed(int b);
    void SetHole(int d) { m_tackInfo.SetHole(d); }
    void SetCorner(int r) { m_tackInfo.SetCorner(r); }

    CTackInfo& GetTackInfo() { return m_tackInfo; }
    const CTackInfo& GetTackInfo() const { return m_tackInfo; }
    CLabelObj* GetOutline() const { return m_tackInfo.GetOutline(); }
    CLabelObjDraw& GetDrawer() { return m_draw; }

private:
    CTackInfo m_tackInfo;
    CPoint m_anchor;
    CRect m_frame;
    int16_t m_selected = -1;
    int32_t m_paperWidth = 0;
    int32_t m_paperHeight = 0;
    CLabelObjDraw m_draw;
    CLabelFrameDraw m_frameDraw;
};
