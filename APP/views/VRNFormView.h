#pragma once
// The sheet view: every label of the edited side at once, each with its
// design, the outlines and the paper's background picture. A click makes a
// label current; the menu and the sheet-layout pane copy one label's design
// onto others (all, the row, the column, or by dragging), move it through
// the clipboard and delete designs. Each change is one undo step over all
// the object sets.
#include <memory>
#include <vector>

#include "APP/views/VRNBaseView.h"
#include "document/VRNDoc.h"
#include "objects/pictures/ScaledPictureCache.h"
#include "resources/lumora/LumoraIds.h"

class CVRNToolTipCtrl;
class CFormEditDoc;

class CVRNFormView : public CVRNBaseView, public IVRNDocView {
    DECLARE_DYNCREATE(CVRNFormView)
public:
    static constexpr UINT IDM_SHEET_POPUP = 425;
    static constexpr UINT WM_VRN_PAGE_QUERY = 0x8065;

    CVRNFormView();
    ~CVRNFormView() override;

    CFormEditDoc* GetFormDoc() const;
    // The current label's number as the sheet sees it (1-based; 0 none).
    int16_t GetCurrentLabelNo() const;
    // Makes label index + 1 current in the paper only; TRUE when the current
    // cell moved (both cells are repainted at once).
    BOOL SelectLabel(int index);
    void SetPage(int page);
    int GetPage() const { return m_page; }
    int16_t GetDragSource() const { return m_dragSource; }
    // The current cell with its bleed and 32 more on every side (0.1 mm).
    CRect GetCurrentCellRect();
    CRect GetCellRect(int labelNo);
    // The label (0-based over both sides) whose cell of the edited side holds
    // the logical point, or -1.
    int HitTestCell(POINT logical) const;
    CVRNToolTipCtrl* GetToolTip() const { return m_toolTip.get(); }

    // ---- the commands ----
    void OnCopyToAll() { CopyToCells(CopyTarget::All); }
    void OnCopyToRow() { CopyToCells(CopyTarget::Row); }
    void OnCopyToColumn() { CopyToCells(CopyTarget::Column); }
    void OnCopyLabel();
    void OnCutLabel();
    void OnPasteLabel();
    void OnDeleteLabel();
    void OnDeleteOthers();
    void OnDeleteAll();
    // Copies the design of label source onto label target (drag copy).
    void CopyLabelTo(int source, int target);

    // ---- IVRNDocView ----
    Kind GetDocViewKind() const override { return FormView; }
    LRESULT SendViewMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        return m_hWnd ? SendMessage(message, wParam, lParam) : 0;
    }
    HWND GetViewWindow() const override { return m_hWnd; }
    void OnDocumentUpdate(IDocumentView* sender, LPARAM hint, CObject* hintObject) override {
        CView::OnDocumentUpdate(sender, hint, hintObject);
    }
    void OnDocumentAttached(CDocument* doc) override { CView::OnDocumentAttached(doc); }

    // ---- class-library overrides ----
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnPrepareDC(CDC* dc, void* info = nullptr) override;
    void OnDraw(CDC* dc) override;
    void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void UpdateCaption() override;
    void OnKeyDownHook(UINT key, UINT repeat, UINT flags) override;
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnClose() override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnMouseMove(UINT flags, CPoint pt) override;
    void OnLButtonDblClk(UINT flags, CPoint pt) override;
    void OnRButtonDown(UINT flags, CPoint pt) override;
    void OnRButtonUp(UINT, CPoint) override {}
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // The grey state of the context menu's items.
    void UpdateMenuState(HMENU menu);
    // The pictures of the labels at the size this view shows them.
    CScaledPictureCache& GetPictureCache() { return m_pictureCache; }

private:
    enum class CopyTarget { All, Row, Column };
    IDocumentView* Sender() { return static_cast<CView*>(this); }
    void RegisterCommands();
    void CopyToCells(CopyTarget which);
    // Places the template image on each target label other than skip, the
    // target's face turned like the source's.
    void PlaceImageOn(HGLOBAL image, int angle, const std::vector<int>& targets, int skip);
    void InvalidateLogical(CRect logical, BOOL erase);
    void ShowLinkWarning();
    void ComputePage();
    bool CurrentSetHasObjects() const;
    bool CanCopyToCells(CopyTarget which) const;
    // Labels per side, and the first label number of the edited side minus one.
    int LabelsPerSide() const;
    int SideBase() const;

    std::unique_ptr<CVRNToolTipCtrl> m_toolTip;
    int m_page = 0;
    int16_t m_dragSource = -1;
    POINT m_lastMove{0, 0};
    CScaledPictureCache m_pictureCache;
};
