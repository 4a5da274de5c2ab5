/*
 * Keeps a stack of bands, one child window to a row, and gives the class library calls to work
 * with it. ReBarProc owns the state: its messages change the band list and then run LayoutBands,
 * which takes the rows from BandRects and moves the child windows. CReBarCtrl turns calls into
 * those messages, and CReBar reaches the same window through a borrowed CReBarCtrl. AddBar thus
 * runs through InsertBand and Store into the list, and CalcFixedLayout reads the summed height
 * back for the frame. RegisterReBarClass has to run before either class can create its window.
 */
#include "platform/ui/bars/ReBar.h"

#include "platform/ui/WindowInternal.h"
#include "platform/ui/docview/FrameWnd.h"
#include "platform/ui/docview/View.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

IMPLEMENT_DYNAMIC(CReBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CReBar, CControlBar)

// ---- the control ---------------------------------------------------------------
namespace winlayer {
namespace {

// One row of the container. The layout reads the style, the child and cyMinChild, and RB_IDTOINDEX
// reads the id; the other values are kept so that Load can hand them back.
struct Band {
    UINT style = 0;
    HWND child = nullptr;
    UINT cxMinChild = 0;
    // Signed, although the record carries it as a UINT: 0xFFFFFFFF arrives as -1 and marks the
    // band that takes the left-over height.
    int cyMinChild = 0;
    int cyMaxChild = 0;
    int cyChild = 0;
    UINT cyIntegral = 0;
    UINT cx = 0;
    UINT id = 0;
    UINT cxIdeal = 0;
    LPARAM lParam = 0;
    COLORREF clrFore = 0;
    COLORREF clrBack = 0;
    std::string text;
};

struct ReBarState : ControlState {
    std::vector<Band> bands;
    // An index into bands, or -1 for none. Inserting and deleting shift it so that it stays on the
    // same band.
    int maximized = -1;
};

// Creates the state on first use, so any message may come first. The cast holds only for windows
// of this control's class, whose state is made here.
ReBarState& ReBarOf(HWND h) {
    if (!h->control) h->control = std::make_unique<ReBarState>();
    return static_cast<ReBarState&>(*h->control);
}

// The record must reach at least the band id; older, shorter records are
// the only ones refused.
constexpr UINT kMinBandInfoSize = offsetof(REBARBANDINFO, cyChild);

bool Hidden(const Band& b) {
    return (b.style & RBBS_HIDDEN) != 0;
}

// A negative minimum counts as 0 here. If two bands have one, the first becomes flexible and the
// second gets a row of no height.
int FixedHeight(const Band& b) {
    return std::max(0, b.cyMinChild);
}

// The band that takes the height the others leave, or -1.
int FlexibleBand(const ReBarState& s) {
    // A visible band with a negative minimum wins over the maximised one, and the first such band
    // wins over later ones.
    for (size_t i = 0; i < s.bands.size(); ++i) {
        if (!Hidden(s.bands[i]) && s.bands[i].cyMinChild < 0) return static_cast<int>(i);
    }
    if (s.maximized >= 0 && s.maximized < static_cast<int>(s.bands.size()) &&
        !Hidden(s.bands[static_cast<size_t>(s.maximized)]))
        return s.maximized;
    return -1;
}

// Each band's rectangle for the client size.
std::vector<RECT> BandRects(HWND h) {
    // Two passes: the first adds up the fixed rows, the second stacks them. With a client height
    // of 200 and minimums of 24, -1 and 30, fixed is 54 and rest is 146, so the rows run 0 to 24,
    // 24 to 170 and 170 to 200.
    const ReBarState& s = ReBarOf(h);
    RECT client;
    GetClientRect(h, &client);
    const int flexible = FlexibleBand(s);
    int fixed = 0;
    for (size_t i = 0; i < s.bands.size(); ++i) {
        if (!Hidden(s.bands[i]) && static_cast<int>(i) != flexible)
            fixed += FixedHeight(s.bands[i]);
    }
    // When the fixed rows need more than the client height, the flexible band shrinks to 0 and the
    // lower rows run past the bottom edge.
    const int rest = std::max(0, static_cast<int>(client.bottom) - fixed);
    std::vector<RECT> rects;
    int y = 0;
    for (size_t i = 0; i < s.bands.size(); ++i) {
        const Band& b = s.bands[i];
        // A hidden band still adds an empty rectangle, because callers use the band's index to
        // look into the result.
        const int height =
            Hidden(b) ? 0 : (static_cast<int>(i) == flexible ? rest : FixedHeight(b));
        rects.push_back(RECT{0, y, client.right, y + height});
        y += height;
    }
    return rects;
}

void LayoutBands(HWND h) {
    const ReBarState& s = ReBarOf(h);
    const std::vector<RECT> rects = BandRects(h);
    for (size_t i = 0; i < s.bands.size(); ++i) {
        const Band& b = s.bands[i];
        // A child may have been destroyed since its band was made. Its row keeps its height, but
        // there is no window to move.
        if (!IsWindow(b.child)) continue;
        if (Hidden(b)) {
            ShowWindow(b.child, SW_HIDE);
            continue;
        }
        const RECT& r = rects[i];
        SetWindowPos(b.child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The height the bar asks of its frame. A band with a negative minimum adds nothing, as its height
// comes from what the frame grants: minimums of 24, -1 and 30 give 54.
int BarHeight(HWND h) {
    const ReBarState& s = ReBarOf(h);
    int height = 0;
    for (const Band& b : s.bands) {
        if (!Hidden(b)) height += FixedHeight(b);
    }
    return height;
}

// Copies just the fields named in fMask, so the same code fills a new band and changes part of an
// existing one. The text is copied into the band, and the caller may free its buffer afterwards.
void Store(HWND h, Band& b, const REBARBANDINFO& info) {
    if (info.fMask & RBBIM_STYLE) b.style = info.fStyle;
    if (info.fMask & RBBIM_COLORS) {
        b.clrFore = info.clrFore;
        b.clrBack = info.clrBack;
    }
    if (info.fMask & RBBIM_TEXT) b.text = info.lpText ? info.lpText : "";
    if (info.fMask & RBBIM_CHILD) {
        b.child = info.hwndChild;
        // The band's window lives inside the container.
        if (IsWindow(b.child) && ::GetParent(b.child) != h) ::SetParent(b.child, h);
    }
    if (info.fMask & RBBIM_CHILDSIZE) {
        b.cxMinChild = info.cxMinChild;
        b.cyMinChild = static_cast<int>(info.cyMinChild);
        // A shorter record may end right after wID, and the fields behind it must not be read
        // then. cyIntegral is the last of the three, so one test of cbSize covers them all.
        if (info.cbSize >= offsetof(REBARBANDINFO, cyIntegral) + sizeof(UINT)) {
            b.cyChild = static_cast<int>(info.cyChild);
            b.cyMaxChild = static_cast<int>(info.cyMaxChild);
            b.cyIntegral = info.cyIntegral;
        }
    }
    if (info.fMask & RBBIM_SIZE) b.cx = info.cx;
    if (info.fMask & RBBIM_ID) b.id = info.wID;
    // The 4 and the 8 below are the sizes of the fields themselves: the record must contain the
    // whole value, not just its start.
    if ((info.fMask & RBBIM_IDEALSIZE) && info.cbSize >= offsetof(REBARBANDINFO, cxIdeal) + 4)
        b.cxIdeal = info.cxIdeal;
    if ((info.fMask & RBBIM_LPARAM) && info.cbSize >= offsetof(REBARBANDINFO, lParam) + 8)
        b.lParam = info.lParam;
}

void Load(const Band& b, REBARBANDINFO& info) {
    if (info.fMask & RBBIM_STYLE) info.fStyle = b.style;
    if (info.fMask & RBBIM_COLORS) {
        info.clrFore = b.clrFore;
        info.clrBack = b.clrBack;
    }
    if ((info.fMask & RBBIM_TEXT) && info.lpText && info.cch > 0) {
        // cch counts the terminator too: with cch 5, the text "Address" comes back as "Addr" and a
        // zero byte.
        const size_t n = std::min<size_t>(b.text.size(), info.cch - 1);
        std::memcpy(info.lpText, b.text.data(), n);
        info.lpText[n] = 0;
    }
    if (info.fMask & RBBIM_CHILD) info.hwndChild = b.child;
    if (info.fMask & RBBIM_CHILDSIZE) {
        info.cxMinChild = b.cxMinChild;
        info.cyMinChild = static_cast<UINT>(b.cyMinChild);
        info.cyChild = static_cast<UINT>(b.cyChild);
        info.cyMaxChild = static_cast<UINT>(b.cyMaxChild);
        info.cyIntegral = b.cyIntegral;
    }
    if (info.fMask & RBBIM_SIZE) info.cx = b.cx;
    if (info.fMask & RBBIM_ID) info.wID = b.id;
    if (info.fMask & RBBIM_IDEALSIZE) info.cxIdeal = b.cxIdeal;
    if (info.fMask & RBBIM_LPARAM) info.lParam = b.lParam;
}

LRESULT ReBarProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    ReBarState& s = ReBarOf(h);
    const int count = static_cast<int>(s.bands.size());
    // Goes through 32 bits so that -1 survives: InsertBand passes 0xFFFFFFFF, which is a large
    // positive number in a 64-bit WPARAM and becomes -1 again here.
    auto index = [&](WPARAM v) { return static_cast<int>(static_cast<UINT>(v)); };
    switch (m) {
    case RB_INSERTBANDA: {
        const auto* info = reinterpret_cast<const REBARBANDINFO*>(l);
        if (!info || info->cbSize < kMinBandInfoSize) return FALSE;
        int at = index(w);
        if (at < 0 || at > count) at = count; // -1: at the end
        Band band;
        Store(h, band, *info);
        s.bands.insert(s.bands.begin() + at, band);
        // A band inserted at or above the maximised one pushes it down: inserting at 1 while band
        // 1 is maximised makes it 2. The value -1 is never touched, since at is 0 or more.
        if (s.maximized >= at) ++s.maximized;
        LayoutBands(h);
        return TRUE;
    }
    case RB_DELETEBAND: {
        const int at = index(w);
        if (at < 0 || at >= count) return FALSE;
        // Only the record goes. The child window is neither destroyed nor moved here and stays
        // with its owner.
        s.bands.erase(s.bands.begin() + at);
        if (s.maximized == at)
            s.maximized = -1;
        else if (s.maximized > at)
            --s.maximized;
        LayoutBands(h);
        return TRUE;
    }
    case RB_SETBANDINFOA: {
        const auto* info = reinterpret_cast<const REBARBANDINFO*>(l);
        const int at = index(w);
        if (!info || info->cbSize < kMinBandInfoSize || at < 0 || at >= count) return FALSE;
        // Writes into the live band; the layout has to follow because the style, the child or the
        // minimum height may have changed.
        Store(h, s.bands[static_cast<size_t>(at)], *info);
        LayoutBands(h);
        return TRUE;
    }
    case RB_GETBANDINFOA: {
        auto* info = reinterpret_cast<REBARBANDINFO*>(l);
        const int at = index(w);
        if (!info || info->cbSize < kMinBandInfoSize || at < 0 || at >= count) return FALSE;
        Load(s.bands[static_cast<size_t>(at)], *info);
        return TRUE;
    }
    case RB_GETBANDCOUNT:
        return count;
    // Each visible band is a row of its own, so counting them gives the number of rows.
    case RB_GETROWCOUNT:
        return std::count_if(s.bands.begin(), s.bands.end(),
                             [](const Band& b) { return !Hidden(b); });
    case RB_GETROWHEIGHT:
    case RB_GETRECT: {
        const int at = index(w);
        if (at < 0 || at >= count) return m == RB_GETRECT ? FALSE : 0;
        // Worked out anew from the current client size rather than remembered from the last
        // layout. A hidden band gives an empty rectangle and a row height of 0.
        const RECT r = BandRects(h)[static_cast<size_t>(at)];
        if (m == RB_GETROWHEIGHT) return r.bottom - r.top;
        if (auto* out = reinterpret_cast<RECT*>(l)) *out = r;
        return TRUE;
    }
    // With duplicate ids the topmost band is found.
    case RB_IDTOINDEX:
        for (int i = 0; i < count; ++i) {
            if (s.bands[static_cast<size_t>(i)].id == static_cast<UINT>(w)) return i;
        }
        return -1;
    case RB_GETBARHEIGHT:
        return BarHeight(h);
    case RB_MAXIMIZEBAND:
        if (index(w) < 0 || index(w) >= count) return 0;
        // Takes effect in the layout only while no visible band has a negative minimum, see
        // FlexibleBand.
        s.maximized = index(w);
        LayoutBands(h);
        return 0;
    case RB_SIZETORECT: {
        const auto* r = reinterpret_cast<const RECT*>(l);
        if (!r) return FALSE;
        SetWindowPos(h, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // Laid out here as well, so the bands are placed even when the rectangle leaves the size
        // as it was.
        LayoutBands(h);
        return TRUE;
    }
    case RB_GETBARINFO:
    case RB_SETBARINFO:
        return TRUE; // no image list
    case WM_SIZE: {
        const LRESULT r = DefWindowProc(h, m, w, l);
        LayoutBands(h);
        return r;
    }
    default:
        break;
    }
    return DefWindowProc(h, m, w, l);
}

} // namespace

void RegisterReBarClass() {
    // The name must match the one both Create methods pass. A system colour plus one, cast to a
    // brush, is the Windows convention for a class background.
    RegisterBuiltInClass({"ReBarWindow32", &ReBarProc, 0,
                          reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1)),
                          nullptr, nullptr});
}

} // namespace winlayer

// ---- CReBarCtrl -----------------------------------------------------------------
BOOL CReBarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("ReBarWindow32", nullptr, style, rect, parent, id);
}
BOOL CReBarCtrl::InsertBand(UINT index, REBARBANDINFO* info) {
    return static_cast<BOOL>(
        SendMessage(RB_INSERTBAND, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(info)));
}
BOOL CReBarCtrl::DeleteBand(UINT index) {
    return static_cast<BOOL>(SendMessage(RB_DELETEBAND, static_cast<WPARAM>(index)));
}
UINT CReBarCtrl::GetBandCount() const {
    return static_cast<UINT>(SendMessage(RB_GETBANDCOUNT));
}
BOOL CReBarCtrl::GetBandInfo(UINT index, REBARBANDINFO* info) const {
    return static_cast<BOOL>(
        SendMessage(RB_GETBANDINFO, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(info)));
}
BOOL CReBarCtrl::SetBandInfo(UINT index, REBARBANDINFO* info) {
    return static_cast<BOOL>(
        SendMessage(RB_SETBANDINFO, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(info)));
}
UINT CReBarCtrl::GetBarHeight() const {
    return static_cast<UINT>(SendMessage(RB_GETBARHEIGHT));
}
BOOL CReBarCtrl::GetRect(UINT index, RECT* rect) const {
    return static_cast<BOOL>(
        SendMessage(RB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}
int CReBarCtrl::IDToIndex(UINT id) const {
    return static_cast<int>(SendMessage(RB_IDTOINDEX, static_cast<WPARAM>(id)));
}
void CReBarCtrl::MaximizeBand(UINT index) {
    SendMessage(RB_MAXIMIZEBAND, static_cast<WPARAM>(index));
}
BOOL CReBarCtrl::SizeToRect(CRect& rect) {
    return static_cast<BOOL>(SendMessage(RB_SIZETORECT, 0, reinterpret_cast<LPARAM>(&rect)));
}

// ---- CReBar --------------------------------------------------------------------
CReBar::CReBar() {
    SetBorders(0, 0, 0, 0);
}

CReBar::~CReBar() {
    // The alias borrows the window; only the bar destroys it.
    m_ctrl.m_hWnd = nullptr;
}

// The control style is a separate argument because its bits overlap the bar style: RBS_BANDBORDERS
// and CBRS_BORDER_RIGHT are both 0x0400. WindowStyleOf strips the bar bits first, and ctrlStyle is
// added after that.
BOOL CReBar::Create(CWnd* parent, DWORD ctrlStyle, DWORD style, UINT id) {
    if (!parent) return FALSE;
    m_dwStyle = style & CBRS_ALL;
    SetOwner(parent);
    RECT r{0, 0, 0, 0};
    if (!CWnd::CreateEx(0, "ReBarWindow32", nullptr, WindowStyleOf(style) | ctrlStyle | WS_CHILD, r,
                        parent, id))
        return FALSE;
    SetOwner(parent);
    // Null when the parent is not a frame window.
    m_pDockSite = dynamic_cast<CFrameWnd*>(parent);
    return TRUE;
}

// Both windows must exist already. The new band goes to the end, and the bar's window becomes a
// child of this one in Store.
BOOL CReBar::AddBar(CWnd* bar, const char* text, HBITMAP background, DWORD style) {
    if (!bar || !bar->m_hWnd || !m_hWnd) return FALSE;
    REBARBANDINFO info;
    info.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_ID;
    info.fStyle = style;
    info.hwndChild = bar->m_hWnd;
    RECT r;
    // The window's present size becomes the band's minimum, so it should be sized before it is
    // added: 300 by 26 makes a row 26 high, while a window still at size 0 gets a row of no height
    // until SetBandInfo changes it.
    bar->GetWindowRect(&r);
    info.cxMinChild = static_cast<UINT>(r.right - r.left);
    info.cyMinChild = static_cast<UINT>(r.bottom - r.top);
    // Using the window's own id lets IDToIndex find the band by it.
    info.wID = static_cast<UINT>(bar->GetDlgCtrlID());
    if (text) {
        info.fMask |= RBBIM_TEXT;
        // The cast is harmless because inserting reads the text and does not write to it.
        info.lpText = const_cast<char*>(text);
    }
    if (background) {
        info.fMask |= RBBIM_BACKGROUND;
        info.hbmBack = background;
    }
    return GetReBarCtrl().InsertBand(static_cast<UINT>(-1), &info);
}

// The handle is copied on every call, so the alias follows the bar's window, including before
// creation and after destruction. Callers must not keep the reference longer than the bar.
CReBarCtrl& CReBar::GetReBarCtrl() const {
    m_ctrl.m_hWnd = m_hWnd;
    return m_ctrl;
}

CSize CReBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
    CSize size = CControlBar::CalcFixedLayout(stretch, horz);
    // The base class supplies the length along the edge, and the bands decide how much room the
    // bar takes from the frame.
    const int bar = static_cast<int>(GetReBarCtrl().GetBarHeight());
    if (horz)
        size.cy = bar;
    else
        size.cx = bar;
    return size;
}

void CReBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    // The bands' own bars update themselves and a band's view is no command:
    // neither may be disabled for want of a handler of its window id. The
    // rest are plain controls.
    if (!IsWindow(m_hWnd)) return;
    // Runs over a copy of the list, since an update handler may create or destroy children. For
    // the same reason each handle is tested before its id is read.
    for (HWND c : std::vector<HWND>(m_hWnd->children)) {
        if (!IsWindow(c) || c->id <= 0) continue;
        // Null for a window without a lasting object of its own; both casts then give null too,
        // and the window is treated as a plain control.
        CWnd* child = CWnd::FromHandlePermanent(c);
        if (dynamic_cast<CControlBar*>(child) || dynamic_cast<CView*>(child)) continue;
        CCmdUI state;
        state.m_nID = static_cast<UINT>(c->id);
        state.m_pOther = CWnd::FromHandle(c);
        // The bar's own handlers come first. The target is asked, and the control possibly
        // disabled, only when none of them took the update.
        if (CCmdTarget::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr)) continue;
        state.DoUpdate(target, disableIfNoHandler);
    }
}
