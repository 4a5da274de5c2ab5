/*
 * Gives dialogs a shared start and end: OnInitDialog restores the stored rectangle and puts
 * pictures on buttons, and OnDestroy stores the rectangle again under the caption. Rectangles are
 * kept in the main window's client coordinates, so a dialog comes back at the same offset from a
 * main window that has moved. Object dialogs add a coloured static, a link to the selected object
 * and a measured minimum layout. GetLayoutRect takes that measure once per window, and
 * GrowLayoutRect can later only lengthen it.
 */
#include "framework/dialogs/VRNDialog.h"

#include <cstring>
#include <functional>

#include "framework/AppHelp.h"
#include "framework/LabelEditAccess.h"
#include "framework/MultiMonitor.h"
#include "objects/model/ObjBase.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Images.h"

IMPLEMENT_DYNCREATE(CVRNDialog, CDialog)
IMPLEMENT_DYNCREATE(CVRNObjDialog, CVRNDialog)

CVRNDialog::CVRNDialog() : CDialog(0, nullptr) {}

CVRNDialog::CVRNDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

void CVRNDialog::GetLayoutRect(RECT* out) {
    if (out) *out = RECT{0, 0, 0, 0};
}

BOOL CVRNDialog::IsChildWindow(HWND hwnd) {
    return ::IsChild(m_hWnd, hwnd);
}

BOOL CVRNDialog::GetButtonBitmap(int, ButtonBitmap*) {
    return FALSE;
}

BOOL CVRNDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    RestoreWindowRect();
    // The manager needs its resource module before LoadButtonBitmaps asks it for the first bitmap.
    m_bitmaps.m_hInstance = AfxGetResourceHandle();
    LoadButtonBitmaps();
    return TRUE;
}

BOOL CVRNDialog::PreTranslateMessage(MSG* msg) {
    return CDialog::PreTranslateMessage(msg);
}

BOOL CVRNDialog::OnHelpInfo(HELPINFO* info) {
    // The help topic is the dialog's help id plus 0x20000, so id 130 asks for topic 0x20082.
    return RunContextHelp(m_hWnd, info, [this] { AppWinHelp(m_nIDHelp + 0x20000, HELP_CONTEXT); });
}

void CVRNDialog::OnDestroy() {
    CDialog::OnDestroy();
    // During WM_DESTROY the window still exists, so its caption, style and rectangle can still be
    // read here.
    SaveWindowRect();
}

namespace {
// Positions are kept only for top-level dialogs with a caption, while the
// main window is up.
bool KeepsPosition(CWnd* dlg, std::string& caption) {
    if (dlg->GetStyle() & WS_CHILD) return false;
    caption = dlg->GetWindowText();
    if (caption.empty()) return false;
    CWnd* main = AfxGetMainWnd();
    return main && main->m_hWnd && main->IsWindowVisible();
}
} // namespace

void CVRNDialog::SaveWindowRect() {
    std::string caption;
    if (!KeepsPosition(this, caption)) return;
    CRectStorage r;
    GetWindowRect(&r.rect);
    // With the main client area at (100, 50), a dialog at (300, 250) is stored at (200, 200).
    AfxGetMainWnd()->ScreenToClient(&r.rect);
    CVRNStorage<CRectStorage>().Save(caption, r);
}

// Does nothing when no rectangle, or an empty one, is stored, which leaves the dialog where its
// template put it.
void CVRNDialog::RestoreWindowRect() {
    std::string caption;
    if (!KeepsPosition(this, caption)) return;
    CRectStorage stored;
    if (!CVRNStorage<CRectStorage>().Load(caption, stored) || IsRectEmpty(&stored.rect)) return;
    RECT r = stored.rect;
    AfxGetMainWnd()->ClientToScreen(&r);
    RECT work;
    // The rectangle's centre picks the monitor. If no work area is found, the stored place is used
    // unclamped.
    if (GetAppMultiMonitor().GetWorkArea((r.left + r.right) / 2, (r.top + r.bottom) / 2, &work)) {
        // Shrinking comes before shifting: once the size fits, moving one edge inside cannot push
        // the opposite edge out. In a work area 0 to 1920 wide, a dialog from 1800 to 2200 moves
        // left by 280 to 1520 to 1920.
        if (r.right - r.left > work.right - work.left) {
            r.left = work.left;
            r.right = work.right;
        }
        if (r.bottom - r.top > work.bottom - work.top) {
            r.top = work.top;
            r.bottom = work.bottom;
        }
        if (r.right > work.right) OffsetRect(&r, work.right - r.right, 0);
        if (r.bottom > work.bottom) OffsetRect(&r, 0, work.bottom - r.bottom);
        if (r.left < work.left) OffsetRect(&r, work.left - r.left, 0);
        if (r.top < work.top) OffsetRect(&r, 0, work.top - r.top);
    }
    MoveWindow(&r, TRUE);
}

void LoadButtonBitmapTable(HWND window, CBitmapManager& bitmaps,
                           const std::function<BOOL(int, ButtonBitmap*)>& entry) {
    for (int i = 0;; ++i) {
        // The pair starts as zeros, so an entry that returns TRUE without filling it ends the
        // table too.
        ButtonBitmap pair{0, 0};
        if (!entry(i, &pair) || pair.first == 0 || pair.second == 0) break;
        HWND control = ::GetDlgItem(window, static_cast<int>(pair.first));
        if (!control) continue;
        if (HBITMAP bmp = bitmaps.Get(pair.second, LR_LOADMAP3DCOLORS | LR_LOADTRANSPARENT))
            ::SendMessage(control, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bmp));
    }
}

void CVRNDialog::LoadButtonBitmaps() {
    LoadButtonBitmapTable(m_hWnd, m_bitmaps,
                          [this](int i, ButtonBitmap* out) { return GetButtonBitmap(i, out); });
}

// ---- CBGStatic ----------------------------------------------------------------
CBGStatic::~CBGStatic() {
    DestroyWindow();
}

BOOL CBGStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_CTLCOLORSTATIC) {
        ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        // The returned brush paints the background and the transparent mode lets it show behind
        // the text. It is a system brush, which must not be deleted.
        if (result) *result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_INFOBK));
        return TRUE;
    }
    return CStatic::OnChildNotify(message, wParam, lParam, result);
}

// ---- CVRNObjDialog ------------------------------------------------------------
CVRNObjDialog::CVRNObjDialog() : CVRNObjDialog(0, nullptr) {}

CVRNObjDialog::CVRNObjDialog(UINT templateId, CWnd* parent) : CVRNDialog(templateId, parent) {
    // The lambda calls the virtual method when the message arrives, so a derived dialog's override
    // runs although the mapping is made in this constructor.
    MapMessage(WM_VRN_DOCUMENT_EMPTIED, [this](WPARAM, LPARAM) {
        OnDocumentEmptied();
        return LRESULT{0};
    });
}

// Null just clears the pointer. GetObject does not read it: that method asks the document for its
// selection instead.
void CVRNObjDialog::SetObject(CObjBase* obj) {
    m_pObject = obj;
    if (obj) obj->SetUIWindow(this);
}

CObjBase* CVRNObjDialog::GetObject() {
    CLabelEditAccess* doc = GetMainActiveDocument();
    if (!doc || !doc->HasLabelView()) return nullptr;
    return doc->GetFirstSelectedObj();
}

BOOL CVRNObjDialog::OnInitDialog() {
    CVRNDialog::OnInitDialog();
    // Control 2206 is optional. Subclassing it routes its colour request to
    // CBGStatic::OnChildNotify.
    if (::GetDlgItem(m_hWnd, 2206)) m_bgStatic.SubclassDlgItem(2206, this);
    // A window created anew is measured again at the next GetLayoutRect call.
    m_layoutTaken = false;
    return TRUE;
}

void CVRNObjDialog::GetLayoutRect(RECT* out) {
    // Taken at the first ask, when the dialog and its pages stand as their
    // templates made them: the dialog's own size, grown to every control
    // that reaches past it.
    if (!m_layoutTaken && m_hWnd) {
        m_layoutTaken = true;
        RECT made{0, 0, 0, 0};
        GetWindowRect(&made);
        // Sizes are relative to the window's top left corner, borders included. For a window of
        // 300 by 200 at (50, 40), a control ending at (380, 260) on the screen ends at (330, 220)
        // here, and the layout becomes 330 by 220.
        RECT area{0, 0, made.right - made.left, made.bottom - made.top};
        std::function<void(HWND)> visit = [&](HWND h) {
            for (HWND c = ::GetWindow(h, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
                // Its own style, not what shows: the frame may not show yet.
                if (!(::GetWindowLong(c, GWL_STYLE) & WS_VISIBLE)) continue;
                RECT r;
                ::GetWindowRect(c, &r);
                OffsetRect(&r, -made.left, -made.top);
                UnionRect(&area, &area, &r);
                // The descent goes through visible children only, so a page hidden by its own
                // style adds nothing, nor do the controls on it.
                visit(c);
            }
        };
        visit(m_hWnd);
        m_initialLayout = RECT{0, 0, area.right, area.bottom};
    }
    if (out) *out = m_initialLayout;
}

// Needs an earlier GetLayoutRect call and a visible window, else returns FALSE. The union starts
// from the known layout, so the room never shrinks: with 300 by 200 known, a control reaching
// (500, 260) gives 300 by 260 and TRUE, and a repeated call gives FALSE.
BOOL CVRNObjDialog::GrowLayoutRect() {
    if (!m_layoutTaken || !m_hWnd || !::IsWindowVisible(m_hWnd)) return FALSE;
    RECT made{0, 0, 0, 0};
    GetWindowRect(&made);
    RECT area = m_initialLayout;
    // Only the controls themselves: pages, groups' holders and tab strips
    // follow the dialog's size and would hold the room at whatever it is now.
    ::ForEachShownControl(m_hWnd, [&](HWND c) {
        char cls[32] = {};
        ::GetClassName(c, cls, sizeof cls);
        if (std::strcmp(cls, "SysTabControl32") == 0) return;
        RECT r;
        ::GetWindowRect(c, &r);
        OffsetRect(&r, -made.left, -made.top);
        UnionRect(&area, &area, &r);
    });
    // Across, controls stretched to the column would hold the room at the
    // column's width: the page grows downwards only.
    area = RECT{0, 0, m_initialLayout.right, area.bottom};
    if (EqualRect(&area, &m_initialLayout)) return FALSE;
    m_initialLayout = area;
    return TRUE;
}

void CVRNObjDialog::OnDestroy() {
    CVRNDialog::OnDestroy();
    // Children are destroyed after their parent's WM_DESTROY, so the static is detached while its
    // window still exists, and the member's destructor finds no window to destroy.
    if (m_bgStatic.m_hWnd) m_bgStatic.UnsubclassWindow();
}
