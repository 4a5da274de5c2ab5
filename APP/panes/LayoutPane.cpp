/*
 * Turns button clicks in two side panes into work for the view beside them. The sheet pane
 * translates each button into a command and sends it to the form view of the active document; the
 * label pane does the same for stacking and the pass-through commands, but calls the label view
 * directly to align and distribute. Documents and views are looked up at the moment of each click,
 * so a pane holds no view that could go stale. The sheet pane also hosts a preview window, and the
 * label pane a virtual object list that is refreshed on each view update.
 */
#include "APP/panes/LayoutPane.h"
#include "APP/views/VRNLabelView.h"

#include <initializer_list>
#include <iterator>
#include <utility>

#include "APP/app/AppFrame.h"
#include "APP/app/VRNApp.h"
#include "APP/views/VRNObjectView.h"
#include "document/VRNDoc.h"
#include "platform/ui/WinApi.h"
#include "resources/lumora/LumoraIds.h"

IMPLEMENT_DYNCREATE(CLayoutPropView, CVRNPropertyView)
IMPLEMENT_DYNCREATE(CLayoutLabelPropView, CVRNPropertyView)

namespace {

constexpr int kSheetLayoutTopic = 256;
constexpr int kLabelLayoutTopic = 1536;

CLayoutLabelPropDialog::Arranger& TheArranger() {
    // Built on first use, so a handler can be installed at any point of start-up. The one instance
    // serves all label-layout dialogs.
    static CLayoutLabelPropDialog::Arranger arranger;
    return arranger;
}

} // namespace

// ---- the shared face --------------------------------------------------------------------

CLayoutPaneDialog::CLayoutPaneDialog(UINT templateId, int helpTopic)
    : CVRNObjDialog(templateId, nullptr), m_helpTopic(helpTopic) {
    // The reply is 1 even when there is no main window to forward to. The topic travels as WPARAM
    // and the dialog's own control id as LPARAM.
    MapMessage(WM_VRN_HELP_QUERY, [this](WPARAM, LPARAM) -> LRESULT {
        if (CWnd* main = AfxGetMainWnd())
            main->SendMessage(WM_VRN_HELP_TOPIC, static_cast<WPARAM>(m_helpTopic),
                              static_cast<LPARAM>(GetDlgCtrlID()));
        return 1;
    });
}

// Each step of the chain from application to frame to document may be missing; a gap anywhere
// gives null, so callers must test the result.
CVRNDoc* CLayoutPaneDialog::ActiveDoc() {
    CVRNApp* app = GetVRNApp();
    IAppFrame* frame = app ? app->GetAppFrame() : nullptr;
    return frame ? frame->GetLabelDocument() : nullptr;
}

// ---- the sheet-layout pane ------------------------------------------------------------------

CLayoutPropDialog::CLayoutPropDialog() : CLayoutPaneDialog(IDD, kSheetLayoutTopic) {
    // Each handler captures its own copy of the button id, because the loop variable is gone by
    // the time a click arrives.
    for (UINT button :
         std::initializer_list<UINT>{IDC_COPY_ALL, IDC_COPY_ROW, IDC_COPY_COLUMN, IDC_COPY,
                                     IDC_PASTE, IDC_DELETE, IDC_DELETE_OTHERS, IDC_DELETE_ALL})
        MapCommand(button, [this, button] { SendToSheet(button); });
}

CLayoutPropDialog::~CLayoutPropDialog() = default;

// The command ids do not run parallel to the button ids: IDC_COPY_ROW (2010) gives 32885 while
// IDC_COPY_COLUMN (2011) gives 32884, so an offset cannot replace this table.
UINT CLayoutPropDialog::CommandOf(UINT button) {
    switch (button) {
    case IDC_COPY_ALL:
        return 32883;
    case IDC_COPY_ROW:
        return 32885;
    case IDC_COPY_COLUMN:
        return 32884;
    case IDC_COPY:
        return 32886;
    case IDC_PASTE:
        return 32887;
    case IDC_DELETE:
        return 32888;
    case IDC_DELETE_OTHERS:
        return 130;
    case IDC_DELETE_ALL:
        return 32889;
    default:
        return 0;
    }
}

void CLayoutPropDialog::SendToSheet(UINT button) {
    // The buttons stay enabled: the sheet view ignores what it cannot do.
    CVRNDoc* doc = ActiveDoc();
    IVRNDocView* sheet = doc ? doc->FindFormView() : nullptr;
    if (!sheet) return;
    // The button's handle goes along as LPARAM, so the message looks like a control's click
    // notification, but with the sheet view's command id in place of the button's own.
    HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(button));
    sheet->SendViewMessage(WM_COMMAND, CommandOf(button), reinterpret_cast<LPARAM>(control));
}

BOOL CLayoutPropDialog::GetButtonBitmap(int index, ButtonBitmap* out) {
    static constexpr ButtonBitmap table[] = {
        {IDC_COPY, 538},        {IDC_COPY_ALL, 535}, {IDC_COPY_ROW, 536},
        {IDC_COPY_COLUMN, 537}, {IDC_PASTE, 653},    {0, 0},
    };
    // Indexes 0 to 4 give buttons, 5 gives the closing {0, 0} entry with TRUE, and 6 gives FALSE.
    // The delete buttons have no entry.
    if (index < 0 || index >= static_cast<int>(std::size(table))) return FALSE;
    *out = table[index];
    return TRUE;
}

BOOL CLayoutPropDialog::OnInitDialog() {
    CLayoutPaneDialog::OnInitDialog();
    HWND control = ::GetDlgItem(m_hWnd, IDC_PREVIEW);
    if (!control) return TRUE;
    // The template's control only gives the place: a plain window that
    // paints itself takes it over, under the same id.
    RECT place;
    ::GetWindowRect(control, &place);
    // A child window is placed in its parent's client coordinates, while GetWindowRect answers in
    // screen coordinates.
    ScreenToClient(&place);
    // The style must be read before DestroyWindow makes the handle invalid. Only the border bit is
    // carried over to the new window.
    const DWORD style = static_cast<DWORD>(::GetWindowLong(control, GWL_STYLE));
    ::DestroyWindow(control);
    HWND plain = ::CreateWindowEx(
        0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE | (style & WS_BORDER), place.left,
        place.top, place.right - place.left, place.bottom - place.top, m_hWnd,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_PREVIEW)), nullptr, nullptr);
    if (!plain) return TRUE;
    auto view = std::make_unique<CVRNObjectView>();
    view->SetDocument(ActiveDoc());
    // The view is kept only once it has taken over the window; otherwise it is dropped here and
    // GetObjectView goes on returning null.
    if (view->SubclassWindow(plain)) m_objectView = std::move(view);
    return TRUE;
}

void CLayoutPropDialog::OnDestroy() {
    // Out of the clipboard chain and off the control before the window goes.
    if (m_objectView) {
        // The clipboard chain is kept by window handle, so the view has to leave it before the
        // next line takes that handle away.
        m_objectView->LeaveClipboardChain();
        m_objectView->UnsubclassWindow();
    }
    CLayoutPaneDialog::OnDestroy();
}

// ---- the label-layout pane ------------------------------------------------------------------

// Forwards every call to the main window's active document at the moment of
// the call: the list lives longer than any one answer of the provider.
class CLayoutLabelPropDialog::ActiveAccess : public CLabelEditAccess {
public:
    // Without an active document the queries answer false, null or 0 and the changes do nothing,
    // so the list counts no objects and needs no test of its own.
    bool HasLabelView() override { return Doc() && Doc()->HasLabelView(); }
    CObjBase* GetFirstSelectedObj() override {
        return Doc() ? Doc()->GetFirstSelectedObj() : nullptr;
    }
    int GetSelectedCount() override { return Doc() ? Doc()->GetSelectedCount() : 0; }
    void ClearSelection() override {
        if (Doc()) Doc()->ClearSelection();
    }
    void RotateObj(CObjBase* obj, int difference, BOOL record, BOOL check) override {
        if (Doc()) Doc()->RotateObj(obj, difference, record, check);
    }
    void InvalidateObj(CObjBase* obj, BOOL erase) override {
        if (Doc()) Doc()->InvalidateObj(obj, erase);
    }
    void RenameObj(CObjBase* obj, const std::string& name) override {
        if (Doc()) Doc()->RenameObj(obj, name);
    }
    int GetCurrentLabelNo() override { return Doc() ? Doc()->GetCurrentLabelNo() : 0; }
    void ModifyObject(const CObjParaBase& para, int labelNo, uint32_t objId, BOOL record) override {
        if (Doc()) Doc()->ModifyObject(para, labelNo, objId, record);
    }
    int GetLabelObjectCount() override { return Doc() ? Doc()->GetLabelObjectCount() : 0; }
    CObjBase* GetLabelObject(int index) override {
        return Doc() ? Doc()->GetLabelObject(index) : nullptr;
    }
    void SelectObj(CObjBase* obj, BOOL add) override {
        if (Doc()) Doc()->SelectObj(obj, add);
    }

private:
    static CLabelEditAccess* Doc() { return GetMainActiveDocument(); }
};

void CLayoutLabelPropDialog::SetArranger(Arranger arranger) {
    TheArranger() = std::move(arranger);
}

// The list receives the raw access pointer while it is being built, so m_access must stay declared
// before m_list: members are built in that order and destroyed in reverse.
CLayoutLabelPropDialog::CLayoutLabelPropDialog()
    : CLayoutPaneDialog(IDD, kLabelLayoutTopic), m_access(std::make_unique<ActiveAccess>()),
      m_list(m_access.get()) {
    for (UINT button : std::initializer_list<UINT>{
             IDC_ALIGN_LEFT, IDC_ALIGN_RIGHT, IDC_ALIGN_HCENTRE, IDC_ALIGN_TOP, IDC_ALIGN_BOTTOM,
             IDC_ALIGN_VCENTRE, IDC_DISTRIBUTE_V, IDC_DISTRIBUTE_H, IDC_TO_FRONT, IDC_FORWARD,
             IDC_BACKWARD, IDC_TO_BACK, 32865u, 32866u, 32867u, 33029u, ID_UNLOCK})
        MapCommand(button, [this, button] { OnButton(button); });
}

CLayoutLabelPropDialog::~CLayoutLabelPropDialog() = default;

// Button ids have a meaning only within their own dialog: 2009 is IDC_ALIGN_VCENTRE here but
// IDC_COPY_ALL in the sheet pane, so the two tables cannot be merged. The cases that return the
// button itself already carry the view's command id.
UINT CLayoutLabelPropDialog::CommandOf(UINT button) {
    switch (button) {
    case IDC_TO_FRONT:
        return 32869;
    case IDC_FORWARD:
        return 32870;
    case IDC_BACKWARD:
        return 32871;
    case IDC_TO_BACK:
        return 32872;
    case 32865:
    case 32866:
    case 32867:
    case 33029:
    case ID_UNLOCK:
        return button;
    default:
        return 0;
    }
}

// Finds the view by the current label's number, so the answer changes when the user moves to
// another label.
CWnd* CLayoutLabelPropDialog::LabelView() {
    CVRNDoc* doc = ActiveDoc();
    IVRNDocView* view = doc ? doc->FindLabelView(doc->GetCurrentLabelNo()) : nullptr;
    return view ? CWnd::FromHandle(view->GetViewWindow()) : nullptr;
}

void CLayoutLabelPropDialog::OnButton(UINT button) {
    CWnd* view = LabelView();
    if (!view || !view->m_hWnd) return;
    // Zero means that there is no plain command for the button; alignment and distribution then
    // fall through to the switch below.
    if (const UINT command = CommandOf(button)) {
        view->SendMessage(WM_COMMAND, command, 0);
        return;
    }
    // The label view aligns and distributes its selection itself; a test
    // may stand in for it.
    auto arrange = [view](bool distribute, int value) {
        // An installed handler replaces the view's own methods altogether. Without one, a window
        // that is not a CVRNLabelView is left alone.
        if (Arranger& standIn = TheArranger()) {
            standIn(view, distribute, value);
        } else if (auto* label = dynamic_cast<CVRNLabelView*>(view)) {
            if (distribute)
                label->DistributeSelection(value);
            else
                label->AlignSelection(value);
        }
    };
    // The modes run left, right, top, bottom, horizontal centre, vertical centre as 0 to 5. This
    // is not the order of the button ids: IDC_ALIGN_HCENTRE is 2006, between left and top, yet its
    // mode is 4.
    switch (button) {
    case IDC_ALIGN_LEFT:
        arrange(false, 0);
        break;
    case IDC_ALIGN_RIGHT:
        arrange(false, 1);
        break;
    case IDC_ALIGN_TOP:
        arrange(false, 2);
        break;
    case IDC_ALIGN_BOTTOM:
        arrange(false, 3);
        break;
    case IDC_ALIGN_HCENTRE:
        arrange(false, 4);
        break;
    case IDC_ALIGN_VCENTRE:
        arrange(false, 5);
        break;
    case IDC_DISTRIBUTE_H:
        // For distribution the value is a flag, not a mode: TRUE for horizontal, FALSE for
        // vertical.
        arrange(true, TRUE);
        break;
    case IDC_DISTRIBUTE_V:
        arrange(true, FALSE);
        break;
    default:
        break;
    }
}

BOOL CLayoutLabelPropDialog::GetButtonBitmap(int index, ButtonBitmap* out) {
    static constexpr ButtonBitmap table[] = {
        {IDC_ALIGN_LEFT, 548},
        {IDC_ALIGN_RIGHT, 553},
        {IDC_ALIGN_HCENTRE, 552},
        {IDC_ALIGN_TOP, 549},
        {IDC_ALIGN_BOTTOM, 547},
        {IDC_ALIGN_VCENTRE, 546},
        {IDC_DISTRIBUTE_V, 550},
        {IDC_DISTRIBUTE_H, 551},
        {IDC_TO_FRONT, 598},
        {IDC_TO_BACK, 595},
        {IDC_FORWARD, 596},
        {IDC_BACKWARD, 599},
        {32865, 601},
        {32866, 600},
        {32867, 597},
        {33029, 594},
        {0, 0},
    };
    // Indexes 0 to 15 give buttons, 16 gives the closing {0, 0} entry with TRUE, and 17 gives
    // FALSE.
    if (index < 0 || index >= static_cast<int>(std::size(table))) return FALSE;
    *out = table[index];
    return TRUE;
}

BOOL CLayoutLabelPropDialog::OnInitDialog() {
    CLayoutPaneDialog::OnInitDialog();
    if (::GetDlgItem(m_hWnd, IDC_OBJECT_LIST) && m_list.SubclassDlgItem(IDC_OBJECT_LIST, this))
        m_list.SetColumnWidth(0, 180);
    RefreshList();
    return TRUE;
}

void CLayoutLabelPropDialog::RefreshList() {
    // Only a list with LVS_OWNERDATA takes an item count with these flags; such a list stores no
    // rows and asks for their contents when it draws.
    if (!m_list.m_hWnd || !(m_list.GetStyle() & LVS_OWNERDATA)) return;
    // The flag keeps the count from repainting the whole list, and the Invalidate after it does so
    // once. That call is needed when the count stays the same but a row's contents differ, as
    // after a rename.
    m_list.SetItemCountEx(m_access->GetLabelObjectCount(), LVSICF_NOINVALIDATEALL);
    m_list.Invalidate(TRUE);
}

// ---- the pane views -------------------------------------------------------------------------

std::unique_ptr<CDialog> CLayoutPropView::CreateDialogObject() {
    return std::make_unique<CLayoutPropDialog>();
}

// Null before the dialog exists, and also when the dialog could not set up its preview.
CVRNObjectView* CLayoutPropView::GetObjectView() const {
    auto* dialog = dynamic_cast<CLayoutPropDialog*>(m_dialog.get());
    return dialog ? dialog->GetObjectView() : nullptr;
}

std::unique_ptr<CDialog> CLayoutLabelPropView::CreateDialogObject() {
    return std::make_unique<CLayoutLabelPropDialog>();
}

CLayoutLabelPropDialog* CLayoutLabelPropView::GetLayoutDialog() const {
    return dynamic_cast<CLayoutLabelPropDialog*>(m_dialog.get());
}

void CLayoutLabelPropView::OnInitialUpdate() {
    CVRNPropertyView::OnInitialUpdate();
    SetScrollSizes(MM_TEXT, SIZE{100, 100});
    // The page is the dialog's again at once, not only after the next
    // resize: in a low window its object list reaches below the column.
    LayoutDialog();
}

// The hint is ignored: each update recounts and repaints the whole list. An update may arrive
// while there is no dialog, hence the test.
void CLayoutLabelPropView::OnUpdate(CView*, LPARAM, CObject*) {
    if (CLayoutLabelPropDialog* dialog = GetLayoutDialog()) dialog->RefreshList();
}
