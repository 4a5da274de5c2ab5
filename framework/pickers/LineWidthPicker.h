#pragma once
// Line widths in 0.1 mm: the drop-down panel of ten cells, the static that
// previews the current width, and the dialog for a width not in the list.
// Line types: the owner-drawn combo box of the eight types.
#include "framework/controls/EditLometric.h"
#include "framework/dialogs/VRNDialog.h"
#include "platform/ui/controls/CtrlWrappers.h"
#include "platform/ui/controls/OwnerDraw.h"
#include "resources/lumora/LumoraIds.h"

class CDC;

constexpr int kLineWidthRows = 10;
constexpr int kNoLineRow = 8;
constexpr int kOtherWidthRow = 9;

// The width of a list row (0 for the none row, -1 for "other").
int LineWidthOfRow(int row);
// The row of a width: its own, 8 for 0, 9 for any other.
int LineWidthRow(int width);
// MulDiv(width, LOGPIXELSY, 720) of the screen.
int LineWidthToPixels(int width);
// A width row: the label left in the cell (moved right by labelShift) and the
// bar right of three average characters, margins on both sides.
void DrawLineWidthRow(CDC* dc, const RECT& cell, int row, int margin, int labelShift);

class CLineStatic : public CStatic {
public:
    int m_row = 0;
    void SetLineWidth(int width) { m_row = LineWidthRow(width); }

protected:
    void OnPaint() override;
};

class CPenWidthDlg : public CDialog {
public:
    explicit CPenWidthDlg(CWnd* parent);

    int m_x = 0;
    int m_y = 0;
    int m_cellWidth;
    int m_cellHeight;
    int m_row = -1;
    int m_width = 3;
    int m_noneAllowed = 1;
    int m_result = 0;

    void SetLineWidth(int width);
    RECT CellRect(int row) const;
    int HitTest(POINT pt) const;

    BOOL OnInitDialog() override;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnRButtonDown(UINT flags, CPoint pt) override;
    void OnCaptureChanged(CWnd* wnd) override;
    void DrawCells(CDC* dc);
    void DrawSelection(CDC* dc, int row);
    void Finish(int code);
    bool m_pressed = false;
};

// Takes the pointer back when a panel is activated again (the line-width and
// fill-pattern panels share it).
LRESULT RecapturePanelOnActivate(CWnd* panel, WPARAM wParam);

class COMLineThickDlg : public CVRNDialog {
public:
    explicit COMLineThickDlg(CWnd* parent = nullptr);
    int m_width = 1;
    CEditLometric m_edit;
    CSpinLometric m_spin;

    void SetWidth(int width) { m_width = width; }
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
};

class CComboLinePattern : public COwnerDrawn<CComboBox> {
public:
    void DrawItem(DRAWITEMSTRUCT* dis) override;
    void MeasureItem(MEASUREITEMSTRUCT* mis) override;
};
