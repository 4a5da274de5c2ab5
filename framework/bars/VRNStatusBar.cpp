#include "framework/bars/VRNStatusBar.h"

#include "framework/VRNEventBus.h"
#include "platform/ui/Images.h"
#include "platform/ui/Resources.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CVRNStatusBar, CStatusBar)

namespace {
CVRNStatusBar::ObjSizeBarMaker& Maker() {
    static CVRNStatusBar::ObjSizeBarMaker maker;
    return maker;
}

// The object-size bar's pane is as wide as this text.
constexpr const char* kObjSizeExtent = "588.88588.88588.885888";

// The room an icon takes before a pane's text.
int IconRoom(CStatusBar& bar) {
    return std::max<int>(bar.CalcFixedLayout(FALSE, TRUE).cy, 16) + 2;
}
} // namespace

UINT CVRNStatusBar::PaneWidthMessage() {
    static const UINT message = RegisterWindowMessage("LumoraStatusPaneWidth");
    return message;
}

void CVRNStatusBar::SetObjSizeBarMaker(ObjSizeBarMaker maker) {
    Maker() = std::move(maker);
}

CVRNStatusBar::CVRNStatusBar() = default;

CVRNStatusBar::~CVRNStatusBar() {
    // The listener part leaves the bus in any case; the window goes before
    // the members it uses.
    CVRNEventHandler::Detach();
    if (m_hWnd) DestroyWindow();
}

int CVRNStatusBar::OnCreate(CREATESTRUCT* cs) {
    if (CStatusBar::OnCreate(cs) == -1) return -1;
    if (Maker()) {
        m_objSizeBar = Maker()(this, ID_PANE_OBJSIZE);
        if (m_objSizeBar && !m_objSizeBar->m_hWnd) m_objSizeBar.reset();
    }
    CVRNEventBus::AddEventHandler(this);
    return 0;
}

void CVRNStatusBar::OnDestroy() {
    CStatusBar::OnDestroy();
    CVRNEventBus::RemoveEventHandler(this);
}

void CVRNStatusBar::OnSize(UINT type, int cx, int cy) {
    CStatusBar::OnSize(type, cx, cy);
    PlaceObjSizeBar();
}

void CVRNStatusBar::PlaceObjSizeBar() {
    if (!m_objSizeBar || !m_objSizeBar->m_hWnd || static_cast<int>(m_panes.size()) <= PANE_OBJSIZE)
        return;
    RECT r;
    GetItemRect(PANE_OBJSIZE, &r);
    m_objSizeBar->MoveWindow(&r, TRUE);
}

BOOL CVRNStatusBar::SetupPanes() {
    UINT separators[PANE_COUNT] = {};
    SetIndicators(separators, PANE_COUNT);
    const struct {
        int pane;
        UINT id;
        std::string extent;
    } panes[] = {
        {PANE_PRODUCT, ID_PANE_PRODUCT, LoadResourceString(ID_PANE_PRODUCT)},
        {PANE_SIDE, ID_PANE_SIDE, LoadResourceString(ID_PANE_SIDE)},
        {PANE_POSITION, ID_PANE_POSITION, LoadResourceString(ID_PANE_POSITION)},
        {PANE_OBJSIZE, ID_PANE_OBJSIZE, kObjSizeExtent},
        {PANE_ANGLE, ID_PANE_ANGLE, LoadResourceString(ID_PANE_ANGLE)},
    };
    // A pane with an icon shows it before its text: the extent text
    // alone would leave the text's end under the next pane.
    const int iconRoom = IconRoom(*this);
    for (const auto& p : panes) {
        int width = TextWidth(p.extent);
        if (p.pane == PANE_POSITION || p.pane == PANE_ANGLE) width += iconRoom;
        if (p.pane == PANE_OBJSIZE && m_objSizeBar && m_objSizeBar->m_hWnd)
            width = std::max<int>(
                width, static_cast<int>(m_objSizeBar->SendMessage(PaneWidthMessage(), 0, 0)));
        SetPaneInfo(p.pane, p.id, 0, width);
    }
    CStatusBarCtrl& ctrl = GetStatusBarCtrl();
    const auto icon = [](UINT id) {
        return static_cast<HICON>(
            LoadImage(AfxGetResourceHandle(), id, IMAGE_ICON, 0, 0, LR_SHARED));
    };
    ctrl.SetIcon(PANE_POSITION, icon(IDI_MOUSE));
    ctrl.SetIcon(PANE_ANGLE, icon(IDI_ANGLE));
    SetStatusText(GetPaneText(PANE_STATUS));
    PlaceObjSizeBar();
    return TRUE;
}

void CVRNStatusBar::SetStatusText(const std::string& text) {
    // The status pane is as wide as its text, up to a quarter of the screen:
    // a quarter kept for it while it holds nothing left the prompts and the
    // frame's messages some 50 pixels on a 1024-pixel screen.
    const int room = IconRoom(*this);
    const int width =
        std::clamp(TextWidth(text), room, std::max(room, GetSystemMetrics(SM_CXSCREEN) / 4));
    UINT id = 0, style = 0;
    int now = 0;
    GetPaneInfo(PANE_STATUS, id, style, now);
    if (now != width) SetPaneInfo(PANE_STATUS, id, style, width);
    SetPaneText(PANE_STATUS, text);
}

void CVRNStatusBar::SetSidePaneText(const char* text) {
    SetPaneText(PANE_SIDE, text);
}

BOOL CVRNStatusBar::OnEvent() {
    const auto* e = EventPayloadAs<CVRNStatusBarEvent>(m_event);
    if (!e || static_cast<int>(m_panes.size()) < PANE_COUNT) return TRUE;
    if (e->m_flags & SBE_NUMBER) SetPaneText(PANE_ANGLE, std::to_string(e->m_number));
    if (e->m_flags & SBE_CLEAR_NUMBER) SetPaneText(PANE_ANGLE, "");
    if (e->m_flags & (SBE_TEXT | SBE_TEXT2)) SetStatusText(e->m_text);
    return TRUE;
}
