#pragma once
// The two layout panes. The sheet-layout pane beside the sheet view sends
// the sheet view's commands and previews the clipboard; the label-layout
// pane beside the label view aligns, distributes, restacks, groups and locks
// the selected objects of the current label and lists its objects. Both are
// thin: the view each button addresses does the work, so undo steps, hints
// and refusals are the view's.
#include <functional>
#include <memory>

#include "framework/LabelEditAccess.h"
#include "framework/controls/ObjListCtrl.h"
#include "framework/dialogs/VRNDialog.h"
#include "framework/views/VRNPropertyView.h"

class CVRNObjectView;
class CVRNDoc;

// An object dialog that answers the frame's help query with its topic.
class CLayoutPaneDialog : public CVRNObjDialog {
public:
    static constexpr UINT WM_VRN_HELP_QUERY = 0x806E;
    static constexpr UINT WM_VRN_HELP_TOPIC = 0x806F;

    CLayoutPaneDialog(UINT templateId, int helpTopic);
    // The main frame's label document, or null.
    static CVRNDoc* ActiveDoc();

protected:
    int m_helpTopic;
};

class CLayoutPropDialog : public CLayoutPaneDialog {
public:
    enum : UINT {
        IDD = 496,
        IDC_COPY_ALL = 2009,
        IDC_COPY_ROW = 2010,
        IDC_COPY_COLUMN = 2011,
        IDC_COPY = 57634,
        IDC_PASTE = 57637,
        IDC_DELETE = 1853,
        IDC_DELETE_ALL = 1854,
        IDC_DELETE_OTHERS = 1855,
        IDC_PREVIEW = 2194,
    };
    CLayoutPropDialog();
    ~CLayoutPropDialog() override;

    BOOL OnInitDialog() override;
    void OnDestroy() override;
    BOOL GetButtonBitmap(int index, ButtonBitmap* out) override;
    CVRNObjectView* GetObjectView() const { return m_objectView.get(); }
    // The sheet view's command a button sends, or 0.
    static UINT CommandOf(UINT button);

private:
    void SendToSheet(UINT button);
    std::unique_ptr<CVRNObjectView> m_objectView;
};

class CLayoutLabelPropDialog : public CLayoutPaneDialog {
public:
    enum : UINT {
        IDD = 7566,
        IDC_ALIGN_LEFT = 2004,
        IDC_ALIGN_RIGHT = 2005,
        IDC_ALIGN_HCENTRE = 2006,
        IDC_ALIGN_TOP = 2007,
        IDC_ALIGN_BOTTOM = 2008,
        IDC_ALIGN_VCENTRE = 2009,
        IDC_DISTRIBUTE_V = 2010,
        IDC_DISTRIBUTE_H = 2011,
        IDC_TO_FRONT = 2012,
        IDC_FORWARD = 2013,
        IDC_BACKWARD = 2014,
        IDC_TO_BACK = 2015,
        IDC_OBJECT_LIST = 2210,
    };
    // What the pane asks of the label view: align the selection (mode 0-5)
    // or distribute it (horizontally or not). The label view's owner
    // installs the handler.
    using Arranger = std::function<void(CWnd* labelView, bool distribute, int value)>;
    static void SetArranger(Arranger arranger);

    CLayoutLabelPropDialog();
    ~CLayoutLabelPropDialog() override;

    BOOL OnInitDialog() override;
    BOOL GetButtonBitmap(int index, ButtonBitmap* out) override;
    void RefreshList();
    CObjListCtrl& GetList() { return m_list; }
    // The window command a button sends to the label view, or 0 (alignment,
    // distribution).
    static UINT CommandOf(UINT button);

private:
    // The label view that shows the active document's current label, or null.
    static CWnd* LabelView();
    void OnButton(UINT button);

    // The list reaches whichever document is active when it asks.
    class ActiveAccess;
    std::unique_ptr<CLabelEditAccess> m_access;
    CObjListCtrl m_list;
};

class CLayoutPropView : public CVRNPropertyView {
    DECLARE_DYNCREATE(CLayoutPropView)
public:
    std::unique_ptr<CDialog> CreateDialogObject() override;
    CVRNObjectView* GetObjectView() const;
};

class CLayoutLabelPropView : public CVRNPropertyView {
    DECLARE_DYNCREATE(CLayoutLabelPropView)
public:
    std::unique_ptr<CDialog> CreateDialogObject() override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    CLayoutLabelPropDialog* GetLayoutDialog() const;
};
