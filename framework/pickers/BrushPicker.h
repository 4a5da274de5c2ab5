#pragma once
// Fill patterns 0-35 (0 = no fill): the grid view of the text-effect pattern
// page, the drop-down panel of the shape and picture panes, the static that
// previews a pattern and the one that previews a gradation.
#include "platform/gdi/GdiObject.h"
#include "platform/ui/controls/CtrlWrappers.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/docview/View.h"
#include "resources/lumora/LumoraIds.h"

class CDC;

constexpr int kFillPatternCount = 36;
constexpr UINT BTVN_CLICKED = 0x0401;

// A pattern cell: the pattern brush of the id, black on white, outlined by
// the DC's pen, starting the pattern at the cell's corner.
void DrawPatternCell(CDC* dc, const RECT& rect, int id);

class CBrushTableView : public CScrollView {
    DECLARE_DYNCREATE(CBrushTableView)
public:
    CBrushTableView();
    int m_selection = -1;
    int m_cellWidth;
    int m_cellHeight;
    int m_columns = 6;
    int m_rows = 6;
    COLORREF m_background = 0;

    void SetCurSel(int cell);
    RECT CellRect(int cell) const;
    int HitTest(POINT pt) const;
    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;

protected:
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void SetSizesFromCell(int cell);
};

class CFillPtnDlg : public CDialog {
public:
    explicit CFillPtnDlg(CWnd* parent);
    COLORREF m_background = 0;
    int m_x = 0;
    int m_y = 0;
    int m_cellWidth;
    int m_cellHeight;
    int m_selection = -1;
    int m_noneAllowed = 1;
    int m_result = 0;

    void SetPattern(int id);
    int GetPattern() const { return m_selection < 0 ? 0 : m_selection; }
    RECT CellRect(int cell) const;
    int HitTest(POINT pt) const;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnRButtonDown(UINT flags, CPoint pt) override;
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
    void OnCaptureChanged(CWnd* wnd) override;
    UINT OnGetDlgCode() override;
    void DrawSelection(CDC* dc, int cell);
    void Finish(int code);
    bool m_pressed = false;
};

class CStaticBrushKind : public CStatic {
public:
    int m_kind = -1;
    void SetKind(int id);

protected:
    void OnPaint() override;
};

class CStaticGrad : public CStatic {
public:
    COLORREF m_first = 0;
    COLORREF m_second = RGB(255, 255, 255);
    int m_kind = 0;
    int m_param = 0;
    void SetColors(COLORREF first, COLORREF second);
    void SetStyle(int kind, int param) {
        m_kind = kind;
        m_param = param;
    }

protected:
    void OnPaint() override;
};
