#pragma once
// The small views of the paper: CVRNBaseView reaches the document's sheet
// layout; CVRNSimpleFormView shows the sheet of the edited side small, the
// current label filled, and a click makes a label current (the paper guide
// bar, CDlgBarFormView, carries it).
#include "APP/views/VRNScrollView.h"
#include "framework/bars/DlgBarView.h"
#include "objects/model/ObjSet.h"

class CVRNDoc;
class CLabelFormManager;
class CTackObjManager;
class CLabelObjManager;

class CVRNBaseView : public CVRNScrollView {
    DECLARE_DYNCREATE(CVRNBaseView)
public:
    CVRNBaseView();
    CVRNDoc* GetDoc() const;
    CLabelFormManager* GetLayout() const;
    CTackObjManager* GetGridLayout() const;
    CLabelObjManager* GetFreeLayout() const;
    // Whole page at 100 % as the start: the paper fitted to the client.
    void FitPaperZoom();

    CSurfaceInfo m_surface;
};

class CVRNSimpleFormView : public CVRNBaseView {
    DECLARE_DYNCREATE(CVRNSimpleFormView)
public:
    static constexpr WORD kNoLabel = 0xFFFF;

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    void ClampZoom(int& percent) override;
    void ZoomToFit(BOOL subtractBars) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    BOOL OnMouseWheel(UINT, short, CPoint) override { return TRUE; }

    WORD HitTestLabel(POINT labelPoint);
    BOOL SelectLabel(int index);
    // The current label's rectangle grown by its bleed and by 32 all round.
    CRect GetCurrentLabelRect();
};

// The floating paper guide: a dialog bar whose client is a simple form view.
class CDlgBarFormView : public CDlgBarView {
    DECLARE_DYNAMIC(CDlgBarFormView)
public:
    explicit CDlgBarFormView(CFrameWnd* owner = nullptr);
    BOOL OnInitDialogBar() override;
    void OnDestroy() override;
    CVRNSimpleFormView* GetFormView() const;
};
