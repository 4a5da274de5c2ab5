#pragma once
// The editing canvas: one label face of the document at the chosen zoom,
// with its objects, the outline, the part of the sheet's background picture
// that falls on the label, the grid and the placeable area, the selection
// with its marks, keyboard moves, and the position and size the size bar
// types. It paints through the same drawing road as the print run, into its
// window's back buffer. The view's logical coordinates are the label face's
// object coordinates: the label sits at (b, b), b the outline's bleed.
#include <memory>
#include <string>
#include <vector>

#include "APP/views/VRNScrollView.h"
#include "document/VRNDoc.h"
#include "objects/model/ObjGroup.h"
#include "objects/model/SelectedObjIDList.h"
#include "resources/lumora/LumoraIds.h"

class CLabelObj;
class CPropertyPage;
class CDMObjSet;
class CObjParaBase;
class CCmdOperation;
class IMouseTool;
class CObjEdge;
class CObjBarcode;
class CObjTextTrf;
class CMenu;

// What a pane page that hands new objects to the label view may add: the
// effect a new effect text copies (null: the pane's copy itself), and
// whether a new text on a circle stays once the page has read it back.
class INewObjectPage {
public:
    virtual ~INewObjectPage() = default;
    virtual const CObjTextTrf* GetEffectSource() { return nullptr; }
    virtual BOOL KeepNewCircleText(CObjBase*) { return TRUE; }
};

// The editing commands of the label view (menus 100 and 277, toolbar 100),
// in a namespace of their own: other windows name the same ids their way.
namespace LabelCmd {

// Modes of AlignSelection: the layout pane's edges and centres, and the grid.
enum : int {
    ALIGN_LEFT = 0,
    ALIGN_RIGHT = 1,
    ALIGN_TOP = 2,
    ALIGN_BOTTOM = 3,
    ALIGN_HCENTRE = 4,
    ALIGN_VCENTRE = 5,
    ALIGN_GRID = 6,
};
} // namespace LabelCmd

// Update hints of the label view.
constexpr LPARAM HINT_HANDLES = 0xD0000;        // + label
constexpr LPARAM HINT_INITIAL_UPDATE = 0xE0000; // + label
constexpr UINT WM_VRN_OBJECT_RECT = 0x806D;

// Status-bar event flags the size bar reads.
enum : uint32_t {
    STATUS_RECT = 0x4,
    STATUS_POINT = 0x100,
};

class CTransformMode;

class CVRNLabelView : public CVRNScrollView, public IVRNDocView {
    DECLARE_DYNCREATE(CVRNLabelView)
public:
    CVRNLabelView();
    ~CVRNLabelView() override;

    CVRNDoc* GetDoc() const { return dynamic_cast<CVRNDoc*>(GetDocument()); }

    // ---- the selection ----
    int GetSelectedCount();
    CObjBase* GetFirstSelectedObj();
    CObjBase* GetNextSelectedObj();
    void SelectObj(CObjBase* obj, BOOL add);
    CObjBase* SelectObjById(uint32_t id, BOOL add);
    void SetSelection(CSelectedObjIDList* list);
    void SelectInRect(const RECT& rect);
    void ClearSelection() override;
    void ShowHandles(CObjBase* obj, int show, CDC* dc = nullptr);
    void RebuildSelectionGroup(BOOL add);
    void DrawSelectionMarks(CDC* dc);
    BOOL InvalidateObj(CObjBase* obj, BOOL erase);
    void InvalidateSelectionGroup(BOOL erase);
    BOOL HasUnlockedSelection();
    static BOOL IsLocked(const CObjBase* obj) { return obj && obj->IsLocked(); }
    BOOL SetTracking(BOOL on);
    BOOL CanRemoveSelection();
    uint32_t GetCurrentObjId() const { return m_currentId; }
    CSelectedObjIDList* GetSelectionList() { return m_selection.get(); }
    CObjGroup& GetSelectionGroup() { return m_selectionGroup; }

    // ---- the label ----
    CDMObjSet* GetObjSet();
    CRect GetWorkArea();
    BOOL IsPlaceablePoint(POINT pt);
    BOOL CheckPlaceableRect(const RECT& rect, BOOL message);
    BOOL CheckPlaceablePara(CObjParaBase* para, BOOL message);
    void ShowLabel(int outlineNumber);
    void SetupLabel(const CLabelObj* outline);
    void RefreshLabel();
    const CLabelObj* GetOutline() const { return m_outline.get(); }
    int GetBleed() const;
    int GetLabelNo() const override { return m_labelNo; }
    POINT GetLabelCentre() const { return m_labelCentre; }
    // The turn of the view's face (0 upright).
    int GetFaceAngle();

    // ---- reporting ----
    void UpdateStatusBar();
    void ShowObjectInStatusBar(CObjBase* obj);
    void UpdatePropertyPane(CObjBase* obj, BOOL focus);
    void ShowProperties(CObjBase* obj, BOOL focus);
    void RefitSelectedTexts();
    void SetAlignmentPane(bool on) { m_layoutPaneMode = on; }
    bool IsAlignmentPane() const { return m_layoutPaneMode; }

    // ---- keyboard editing ----
    void OnKeyDownHook(UINT key, UINT repeat, UINT flags) override;
    void OnKeyUpHook(UINT key, UINT repeat, UINT flags) override;
    // A move of the selection by a logical offset (no checks, no undo).
    void MoveSelection(int dx, int dy);
    // One arrow-key move by device pixels, with the checks and the undo run.
    void MoveByKey(int dxPixels, int dyPixels);
    void SelectNextObject(BOOL previous);
    BOOL HasPendingMove() const { return m_pendingMove != nullptr; }
    // Turns one object by delta degrees. With recordUndo it is one step;
    // with validate a turn that leaves the placeable area is refused (917)
    // and undone. Callers pass both or neither.
    void RotateObj(CObjBase* obj, int delta, BOOL recordUndo, BOOL validate);

    // ---- new objects from the panes ----
    // Places the pane's copy on the label at its kind's default size as one
    // undo step and selects it; the new object's id, 0 when none was made.
    uint32_t CreateObjectFromPara(CObjParaBase* para, CPropertyPage* page, int flag);
    CRect DefaultObjectRect(const CLabelObj* outline, int widthMm, int heightMm) const;
    CRect DefaultTextRect(const CLabelObj* outline) const;
    CRect FitIntoWorkArea(CRect rect);
    // ---- mouse tools: transform modes and drags ----
    // Ends a running transform mode without applying it.
    void EndTransformMode();
    // This view's transform mode and its tools, made when first asked for.
    CTransformMode& GetTransform();
    // Commands 32803, 32812-32814: a transform mode for the selected object.
    void OnTransformCommand(int mode);
    // Command 32802: the selection turned by the angle the rotate dialog gives.
    void OnRotateAnyAngle();
    // Escape during a drag of the select tool: true when one was cancelled.
    bool CancelToolDrag();
    // Width and height of a new text (105, 107) in 0.1 mm; 0, 0 otherwise.
    SIZE MeasureNewText(CObjBase* obj, CDC* dc);
    // A fit-to-frame text copy gets the size that fits its rectangle; TRUE
    // when it changed.
    BOOL RefitTextPara(CObjParaBase* para);
    // Fits the label's background to the outline and its picture to it.
    void ApplyBackground(CObjEdge* edge);
    // The number of bars and the rectangle bars, quiet zones and text need.
    int BarcodeLayout(CObjBarcode* barcode, CDC* dc, CRect* layout);

    // ---- commands on the selection ----
    void OnSelectAll();
    // Turns every unlocked selected object; one step, or none when an
    // object refuses (all are put back).
    void RotateSelection(int angle);
    void GroupSelection();
    void UngroupSelection();
    void LockSelection(BOOL lock);
    void UnlockAll();
    void ReorderSelection(UINT id);
    // Edges and centres (modes 0-5) for the layout pane, the grid (6);
    // every object is checked first, so it is one step or nothing.
    void AlignSelection(int mode);
    void DistributeSelection(BOOL horizontal);
    POINT SnapToGrid(POINT pt);
    void OnRename();
    void RenameObj(CObjBase* obj, const std::string& name);
    void OnTurnFace();
    void SetFaceAngle(int angle);
    BOOL CanRotateSelection(int angle);
    BOOL CanSnapToGrid();
    BOOL CanUngroup();
    BOOL CanReorderSelection();
    BOOL IsSingleEditable();
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override;

    // ---- clipboard, templates, dropped files ----
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditDelete();
    // Places a template file (0x8067): 0 handled, -1 no such file or a
    // failed read.
    LRESULT PlaceTemplateFile(const std::string& path, int mode);
    // The current label as a template file the user names, its column
    // titles beside it.
    void SaveAsTemplate();
    // A picture file dropped at a client point: one step, or a message and
    // nothing when it is not a picture.
    BOOL DropPictureFile(const std::string& path, POINT clientPoint);
    void OnDropFiles(HANDLE drop) override;

    // ---- position and size from the size bar ----
    LRESULT ApplyObjectRect(const RECT* rect, LPARAM flags);

    // ---- drawing ----
    void OnDraw(CDC* dc) override;
    void DrawGrid(CDC* dc);
    void DrawSheetBackground(CDC* dc);

    // ---- IVRNDocView ----
    Kind GetDocViewKind() const override { return LabelView; }
    void ShowLabel() override { ShowLabel(0); }
    LRESULT SendViewMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        return m_hWnd ? SendMessage(message, wParam, lParam) : 0;
    }
    CDC* GetMeasureDC() override;
    HWND GetViewWindow() const override { return m_hWnd; }
    void OnDocumentUpdate(IDocumentView* sender, LPARAM hint, CObject* hintObject) override {
        CView::OnDocumentUpdate(sender, hint, hintObject);
    }
    void OnDocumentAttached(CDocument* doc) override { CView::OnDocumentAttached(doc); }

    // ---- class-library overrides ----
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
    void UpdateCaption() override;
    void OnBeforeZoomChange() override { EndTransformMode(); }
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnMouseMove(UINT flags, CPoint pt) override;
    void OnRButtonDown(UINT flags, CPoint pt) override;
    void OnRButtonUp(UINT flags, CPoint pt) override;
    void OnLButtonDblClk(UINT flags, CPoint pt) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint pt) override;
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
    void OnKillFocus(CWnd* next) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // The object under a client point, by the pixel-exact click test.
    CObjBase* HitObjectAt(POINT clientPoint);
    // The context menu at a client point.
    void ShowContextMenu(POINT clientPoint);

private:
    IDocumentView* Sender() { return static_cast<CView*>(this); }
    // The tool the view's mouse messages go to, and its fresh state for a
    // new label; whether a transform mode runs.
    IMouseTool* Tool();
    void ResetTool();
    bool InTransformMode();
    void MapToolCommands();
    void SendHint(LPARAM hint);
    // TRUE when the object took a new size.
    bool ResizeSelectedObject(CObjBase* obj, int w, int h);
    // 1 moved, 0 already there, -1 refused (outside the placeable area).
    int MoveSelectedObjectTo(CObjBase* obj, POINT target);
    // The creators of the kinds.
    uint32_t CreateShapeObject(CObjParaBase* para);
    uint32_t CreateTextObject(CObjParaBase* para);
    uint32_t CreateEffectTextObject(CObjParaBase* para, CPropertyPage* page);
    uint32_t CreateCircleTextObject(CObjParaBase* para, CPropertyPage* page);
    uint32_t CreateBackgroundObject(CObjParaBase* para);
    uint32_t CreatePictureObject(CObjParaBase* para);
    void FitBarcodeToBars(CObjBase* obj, const CRect& defaults);
    void FinishNewObject(CObjBase* obj, BOOL select);
    void MapEditCommands();
    void MapClipboardCommands();
    BOOL RotateObjChecked(CObjBase* obj, int delta);
    int PixelEdgeOffset(int edge, int reference, bool horizontal);
    void AddAllToSelection(const std::vector<CObjBase*>& objects);

    std::unique_ptr<CSelectedObjIDList> m_selection;
    CObjGroup m_selectionGroup;
    std::vector<CObjBase*> m_groupMembers; // borrowed
    uint32_t m_currentId = 0;
    bool m_clearingSelection = false;
    std::unique_ptr<CLabelObj> m_outline;
    WORD m_labelNo = 0;
    int m_labelLeft = 0;
    int m_labelTop = 0;
    POINT m_labelCentre{0, 0};
    std::unique_ptr<CCmdOperation> m_pendingMove;
    bool m_layoutPaneMode = false;
    CDC* m_measureDC = nullptr;
    bool m_lastRotateRefused = false;
    // The transform mode's state is the tools' (a room above the views):
    // made and unmade with them.
    struct TransformModeDeleter {
        void operator()(CTransformMode* mode) const;
    };
    std::unique_ptr<CTransformMode, TransformModeDeleter> m_transform;
};
