/*
 * Implements a status bar in two layers that match by index: pane i of CStatusBar is part i of the
 * control. StatusProc stores the parts as right edges, texts and drawing flags, and StatusWidget
 * paints them. CStatusBar holds ids, widths and styles, turns the widths into edges in
 * UpdateAllPanes and sends them down with the texts. The update-UI pass changes panes through
 * StatusCmdUI, which calls SetPaneStyle and SetPaneText. Its panes are the master copy: a text set
 * directly on the control is overwritten by the next UpdateAllPanes that sends texts. The window
 * class must be registered before Create, and the window must exist before SetIndicators can
 * measure texts.
 */
#include "platform/ui/bars/StatusBar.h"

#include "platform/ui/Resources.h"
#include "platform/ui/WindowInternal.h"
#include "platform/ui/docview/FrameWnd.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CStatusBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

// ---- the control ---------------------------------------------------------------
namespace winlayer {
namespace {

// A part's index travels in the low byte of SB_SETTEXTA's wParam, which has 256 values.
constexpr int kMaxParts = 256;
constexpr int kBorderHorz = 0;
constexpr int kBorderVert = 2;
constexpr int kBetween = 2;
// Width kept free at the right end when the window has SBARS_SIZEGRIP.
constexpr int kGripWidth = 14;

struct StatusPart {
    // The x position of the right edge in the window, not a width. A negative value means up to
    // the end of the bar.
    int right = -1;
    std::string text;
    // The SBT_* drawing flags, as they come in the second byte of SB_SETTEXTA's wParam.
    UINT type = 0;
    HICON icon = nullptr;
};

struct StatusState : ControlState {
    // Starts with one part and never becomes empty, since SB_SETPARTS refuses a count below 1. The
    // window text messages rely on this when they use parts[0].
    std::vector<StatusPart> parts{StatusPart{}};
    bool simple = false;
    // Held apart from the parts, so leaving simple mode brings their texts back unchanged.
    StatusPart simplePart;
    int minHeight = 0;
};

// Makes the state on first use. The cast is valid only for windows of the status bar class.
StatusState& StatusOf(HWND h) {
    if (!h->control) h->control = std::make_unique<StatusState>();
    return static_cast<StatusState&>(*h->control);
}

// A font 16 pixels high gives 16 + 4 + 4 = 24, and a minimum height of 30 raises that to 30.
// Without a widget 16 stands in for the font height.
int BarHeight(HWND h) {
    const int text = h->widget ? QFontMetrics(h->widget->font()).height() : 16;
    return std::max(StatusOf(h).minHeight, text + 2 * kBorderVert + 4);
}

// The index must be within parts, except in simple mode, where it is ignored. With a width of 400,
// no grip and edges 100, 200 and -1, the parts cover 0 to 100, 102 to 200 and 202 to 400.
QRect PartRect(HWND h, int index) {
    StatusState& s = StatusOf(h);
    const int width = h->widget ? h->widget->width() : 0;
    const int height = h->widget ? h->widget->height() : 0;
    const int limit = width - kBorderHorz - ((h->style & SBARS_SIZEGRIP) ? kGripWidth : 0);
    // This QRect constructor takes the last pixel inside the rectangle, hence the extra -1: a bar
    // 24 high gives rows 2 to 21, the same 20 pixels as the other branch.
    if (s.simple)
        return QRect(QPoint(kBorderHorz, kBorderVert), QPoint(limit - 1, height - 1 - kBorderVert));
    int left = kBorderHorz;
    for (int i = 0; i < index; ++i) {
        const int r = s.parts[static_cast<size_t>(i)].right;
        left = (r < 0 ? limit : r) + kBetween;
    }
    const int r = s.parts[static_cast<size_t>(index)].right;
    const int right = r < 0 ? limit : r;
    // An edge lying left of the part's start gives width 0 instead of a negative one, and the
    // painter skips such a part.
    return QRect(left, kBorderVert, std::max(0, right - left),
                 std::max(0, height - 2 * kBorderVert));
}

// Puts the control along the bottom of its parent's client area: 800 by 600 with a height of 24
// gives y 576. Either CCS flag turns this off, and CStatusBar sets both.
void AlignToParent(HWND h) {
    if ((h->style & (CCS_NORESIZE | CCS_NOPARENTALIGN)) || !h->parent || !h->widget) return;
    RECT pr;
    GetClientRect(h->parent, &pr);
    const int height = BarHeight(h);
    const QRect want(0, pr.bottom - height, pr.right, height);
    // WM_SIZE calls this function and the move below can cause another WM_SIZE. Comparing first
    // ends that circle once the place is right.
    if (h->widget->geometry() != want)
        SetWindowPos(h, nullptr, want.x(), want.y(), want.width(), want.height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

// The control's surface. It keeps no data of its own: each paint reads the state through the
// window handle, so changing the state and calling update() is enough.
class StatusWidget : public QWidget {
public:
    explicit StatusWidget(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        HWND h = HandleOf(this);
        if (!h) return;
        StatusState& s = StatusOf(h);
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        // Simple mode draws one part over the whole bar, whatever the number of parts.
        const int count = s.simple ? 1 : static_cast<int>(s.parts.size());
        for (int i = 0; i < count; ++i) {
            const StatusPart& part = s.simple ? s.simplePart : s.parts[static_cast<size_t>(i)];
            QRect r = PartRect(h, i);
            if (r.width() <= 0) continue;
            if (!(part.type & SBT_NOBORDERS)) {
                // Light at the top left and dark at the bottom right makes a part look raised.
                // Without SBT_POPOUT the colours swap and it looks sunken.
                const bool out = (part.type & SBT_POPOUT) != 0;
                p.setPen(palette().color(out ? QPalette::Light : QPalette::Dark));
                p.drawLine(r.topLeft(), r.topRight());
                p.drawLine(r.topLeft(), r.bottomLeft());
                p.setPen(palette().color(out ? QPalette::Dark : QPalette::Light));
                p.drawLine(r.bottomLeft(), r.bottomRight());
                p.drawLine(r.topRight(), r.bottomRight());
            }
            r.adjust(2, 1, -2, -1);
            if (const QImage* icon = IconImageOf(part.icon)) {
                // The icon is fitted into a square as high as the part: a 32 by 32 icon in 18
                // pixels is drawn 18 by 18. The text then starts 2 pixels to its right.
                const QSize size = icon->size().scaled(r.height(), r.height(), Qt::KeepAspectRatio);
                p.drawImage(
                    QRect(QPoint(r.left(), r.top() + (r.height() - size.height()) / 2), size),
                    *icon);
                r.setLeft(r.left() + size.width() + 2);
            }
            p.setPen(palette().color(QPalette::WindowText));
            // Tabs put the following text in the centre, a second tab at the right.
            QStringList pieces = QString::fromStdString(part.text).split('\t');
            // The text stays in one piece here, tabs included, and is drawn from the left.
            if (part.type & SBT_NOTABPARSING)
                pieces = QStringList{QString::fromStdString(part.text)};
            // The first part holds the frame's messages (SetMessageText): one
            // too long for it keeps both ends, what happened and the end of
            // the file name it names. The other parts are cut as they were.
            if (i == 0 && pieces.size() == 1)
                pieces[0] = p.fontMetrics().elidedText(pieces[0], Qt::ElideMiddle, r.width());
            // Indexed by the piece's number. Text after a third tab is not drawn.
            const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
            for (int k = 0; k < pieces.size() && k < 3; ++k)
                p.drawText(r, aligns[k] | Qt::AlignVCenter, pieces[k]);
        }
    }
};

QWidget* MakeStatus(HWND h, QWidget* parent) {
    // Called for its side effect: the state exists before the widget does.
    StatusOf(h);
    return new StatusWidget(parent);
}

// The buffer must hold the text and a terminator, as no size is checked here. WM_GETTEXT cuts the
// text beforehand; a caller of SB_GETTEXTA has to ask for the length first, as
// CStatusBarCtrl::GetText does. A null buffer just returns the length.
LRESULT CopyOut(const std::string& text, char* buffer) {
    if (buffer) {
        std::memcpy(buffer, text.data(), text.size());
        buffer[text.size()] = 0;
    }
    return static_cast<LRESULT>(text.size());
}

LRESULT StatusProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    StatusState& s = StatusOf(h);
    // update() queues a paint, so several changes in a row can end in one redraw.
    auto repaint = [h] {
        if (h->widget) h->widget->update();
    };
    switch (m) {
    case SB_SETPARTS: {
        const int count = static_cast<int>(w);
        const auto* rights = reinterpret_cast<const int*>(l);
        if (count <= 0 || count > kMaxParts || !rights) return FALSE;
        // Parts that remain keep their text, flags and icon. Added ones start blank, and those cut
        // off lose theirs.
        s.parts.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            s.parts[static_cast<size_t>(i)].right = rights[i];
        repaint();
        return TRUE;
    }
    case SB_GETPARTS: {
        auto* rights = reinterpret_cast<int*>(l);
        // Fills no more than the caller has room for but returns the full number of parts, so a
        // call with 0 and null just asks for the count.
        const int n = std::min(static_cast<int>(w), static_cast<int>(s.parts.size()));
        for (int i = 0; rights && i < n; ++i)
            rights[i] = s.parts[static_cast<size_t>(i)].right;
        return static_cast<LRESULT>(s.parts.size());
    }
    case SB_SETTEXTA: {
        // wParam packs two values: the index in the low byte and the drawing flags in the next
        // one. SB_SIMPLEID addresses the simple text, even while simple mode is off.
        const int index = static_cast<int>(w & 0xFF);
        StatusPart* part = index == SB_SIMPLEID ? &s.simplePart
                           : index < static_cast<int>(s.parts.size())
                               ? &s.parts[static_cast<size_t>(index)]
                               : nullptr;
        if (!part) return FALSE;
        part->text = l ? reinterpret_cast<const char*>(l) : "";
        part->type = static_cast<UINT>(w & 0xFF00);
        repaint();
        return TRUE;
    }
    case SB_GETTEXTA:
    case SB_GETTEXTLENGTHA: {
        // Here wParam is the index alone, without flags to mask off.
        const int index = static_cast<int>(w);
        if (index < 0 || index >= static_cast<int>(s.parts.size())) return 0;
        const StatusPart& part = s.parts[static_cast<size_t>(index)];
        if (m == SB_GETTEXTA) CopyOut(part.text, reinterpret_cast<char*>(l));
        // The length goes in the low word and the drawing flags in the high word; GetText and
        // GetTextLength take them apart again.
        return MAKELONG(static_cast<WORD>(part.text.size()), static_cast<WORD>(part.type));
    }
    case WM_SETTEXT:
        // The window text is the first part's (or the simple mode's) text.
        (s.simple ? s.simplePart : s.parts[0]).text = l ? reinterpret_cast<const char*>(l) : "";
        repaint();
        return TRUE;
    case WM_GETTEXT: {
        const std::string& text = (s.simple ? s.simplePart : s.parts[0]).text;
        const int size = static_cast<int>(w);
        if (size <= 0 || !l) return 0;
        // The size includes the terminator, so a buffer of 5 receives at most 4 characters.
        return CopyOut(text.substr(0, static_cast<size_t>(size - 1)), reinterpret_cast<char*>(l));
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>((s.simple ? s.simplePart : s.parts[0]).text.size());
    case SB_GETRECT: {
        const int index = static_cast<int>(w);
        auto* r = reinterpret_cast<RECT*>(l);
        if (!r || index < 0 || index >= static_cast<int>(s.parts.size())) return FALSE;
        // RECT's right and bottom lie one past the last pixel, while QRect's right() and bottom()
        // are the last pixel itself. That is why the edges are built from width and height.
        const QRect q = PartRect(h, index);
        *r = RECT{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
        return TRUE;
    }
    case SB_SETICON: {
        const int index = static_cast<int>(w);
        if (index == SB_SIMPLEID) {
            // Only the handle is stored and it is looked up at each paint, so the caller has to
            // keep the icon alive while it is set.
            s.simplePart.icon = reinterpret_cast<HICON>(l);
        } else {
            if (index < 0 || index >= static_cast<int>(s.parts.size())) return FALSE;
            s.parts[static_cast<size_t>(index)].icon = reinterpret_cast<HICON>(l);
        }
        repaint();
        return TRUE;
    }
    case SB_GETICON: {
        const int index = static_cast<int>(w);
        if (index < 0 || index >= static_cast<int>(s.parts.size())) return 0;
        return reinterpret_cast<LRESULT>(s.parts[static_cast<size_t>(index)].icon);
    }
    case SB_SETMINHEIGHT:
        // Nothing is resized here. The new minimum counts the next time BarHeight is asked, by the
        // control's own alignment or by the frame's layout.
        s.minHeight = static_cast<int>(w);
        return 0;
    case SB_SIMPLE:
        s.simple = w != 0;
        repaint();
        return 0;
    case SB_ISSIMPLE:
        return s.simple;
    case SB_GETBORDERS: {
        auto* b = reinterpret_cast<int*>(l);
        if (!b) return FALSE;
        b[0] = kBorderHorz;
        b[1] = kBorderVert;
        b[2] = kBetween;
        return TRUE;
    }
    case WM_SIZE: {
        // The default handling runs first, then the bar is aligned and redrawn for the new size.
        const LRESULT r = DefWindowProc(h, m, w, l);
        AlignToParent(h);
        repaint();
        return r;
    }
    case WM_CREATE:
        AlignToParent(h);
        return DefWindowProc(h, m, w, l);
    default:
        break;
    }
    return DefWindowProc(h, m, w, l);
}

} // namespace

void RegisterStatusBarClass() {
    RegisterBuiltInClass({"msctls_statusbar32", &StatusProc, 0, nullptr, nullptr, &MakeStatus});
}

// Lets CStatusBar reach the control's height rule without a message. A missing window has height
// 0.
int StatusBarHeight(HWND h) {
    return IsWindow(h) ? BarHeight(h) : 0;
}

} // namespace winlayer

// ---- CStatusBarCtrl -------------------------------------------------------------
BOOL CStatusBarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("msctls_statusbar32", nullptr, style, rect, parent, id);
}
BOOL CStatusBarCtrl::SetParts(int count, const int* rights) {
    return static_cast<BOOL>(
        SendMessage(SB_SETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(rights)));
}
int CStatusBarCtrl::GetParts(int count, int* rights) const {
    return static_cast<int>(
        SendMessage(SB_GETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(rights)));
}
// The index and the flags can be joined with | because they use different bytes.
BOOL CStatusBarCtrl::SetText(const char* text, int pane, int type) {
    return static_cast<BOOL>(
        SendMessage(SB_SETTEXTA, static_cast<WPARAM>(pane | type), reinterpret_cast<LPARAM>(text)));
}
int CStatusBarCtrl::GetTextLength(int pane, int* type) const {
    const auto r = static_cast<DWORD>(SendMessage(SB_GETTEXTLENGTHA, static_cast<WPARAM>(pane)));
    if (type) *type = HIWORD(r);
    return LOWORD(r);
}
std::string CStatusBarCtrl::GetText(int pane, int* type) const {
    // One byte more than the length, for the terminator the control writes; the resize below drops
    // it again. An invalid pane reports length 0 and gives an empty string.
    std::string text(static_cast<size_t>(GetTextLength(pane)) + 1, '\0');
    const auto r = static_cast<DWORD>(
        SendMessage(SB_GETTEXTA, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(text.data())));
    if (type) *type = HIWORD(r);
    text.resize(LOWORD(r));
    return text;
}
BOOL CStatusBarCtrl::GetRect(int pane, RECT* rect) const {
    return static_cast<BOOL>(
        SendMessage(SB_GETRECT, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(rect)));
}
BOOL CStatusBarCtrl::SetIcon(int pane, HICON icon) {
    return static_cast<BOOL>(
        SendMessage(SB_SETICON, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(icon)));
}
HICON CStatusBarCtrl::GetIcon(int pane) const {
    return reinterpret_cast<HICON>(SendMessage(SB_GETICON, static_cast<WPARAM>(pane)));
}
void CStatusBarCtrl::SetMinHeight(int height) {
    SendMessage(SB_SETMINHEIGHT, static_cast<WPARAM>(height));
}
void CStatusBarCtrl::SetSimple(BOOL simple) {
    SendMessage(SB_SIMPLE, static_cast<WPARAM>(simple));
}
BOOL CStatusBarCtrl::IsSimple() const {
    return static_cast<BOOL>(SendMessage(SB_ISSIMPLE));
}
BOOL CStatusBarCtrl::GetBorders(int* horz, int* vert, int* between) const {
    // The control fills the array in the order horizontal, vertical, between.
    int b[3] = {0, 0, 0};
    if (!SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(b))) return FALSE;
    if (horz) *horz = b[0];
    if (vert) *vert = b[1];
    if (between) *between = b[2];
    return TRUE;
}

// ---- CStatusBar -----------------------------------------------------------------
namespace {
// The gap a pane keeps around its text, and what a bordered pane adds.
constexpr int kPaneMargin = 6;
} // namespace

CStatusBar::CStatusBar() {
    m_cxLeftBorder = 0;
    m_cxRightBorder = 0;
    // Two pixels that CalcFixedLayout adds to the control's own height.
    m_cyTopBorder = 2;
    m_cyBottomBorder = 0;
}

CStatusBar::~CStatusBar() {
    // The alias borrows the window; only the bar destroys it.
    m_ctrl.m_hWnd = nullptr;
}

void CStatusBar::OnSize(UINT type, int cx, int cy) {
    CControlBar::OnSize(type, cx, cy);
    // A new width moves the edges of the panes but leaves their texts alone, so just the
    // rectangles are sent.
    UpdateAllPanes(TRUE, FALSE);
}

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
    return CreateEx(parent, 0, style, id);
}

BOOL CStatusBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, UINT id) {
    if (!parent) return FALSE;
    // The CBRS_* bits stay in the object and are stripped from the window style; ctrlStyle
    // bypasses that stripping.
    m_dwStyle = style & CBRS_ALL;
    // The bar places itself through the frame's layout pass, not by the control's rule.
    const DWORD windowStyle = WindowStyleOf(style) | ctrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY |
                              CCS_NODIVIDER | CCS_NORESIZE;
    SetOwner(parent);
    RECT r{0, 0, 0, 0};
    if (!CWnd::CreateEx(0, "msctls_statusbar32", nullptr, windowStyle | WS_CHILD, r, parent, id))
        return FALSE;
    SetOwner(parent);
    m_pDockSite = dynamic_cast<CFrameWnd*>(parent);
    return TRUE;
}

int CStatusBar::TextWidth(const std::string& text) const {
    // The font belongs to the widget, so a text measured before the window is created has width 0.
    if (!IsWindow(m_hWnd) || !m_hWnd->widget) return 0;
    return QFontMetrics(m_hWnd->widget->font()).horizontalAdvance(QString::fromStdString(text));
}

// Replaces the whole pane list; earlier texts, styles and widths are lost. Call it after Create,
// or the texts are measured as 0 wide.
BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
    if (count < 0 || (count > 0 && !ids)) return FALSE;
    m_panes.assign(static_cast<size_t>(count), Pane{});
    BOOL ok = TRUE;
    for (int i = 0; i < count; ++i) {
        Pane& p = m_panes[static_cast<size_t>(i)];
        p.id = ids[i];
        if (p.id != ID_SEPARATOR) {
            if (!HasResourceString(p.id)) {
                // The pane stays in the list, blank and with width 0, so the indexes of the later
                // ones still match the caller's array. The result reports the missing string after
                // all panes are set up.
                ok = FALSE;
                continue;
            }
            p.text = LoadResourceString(p.id);
            p.cxText = TextWidth(p.text);
        } else if (i > 0) {
            // A pane without an indicator is a quarter of the screen wide
            // until its owner sets its width (the first one stretches).
            p.cxText = GetSystemMetrics(SM_CXSCREEN) / 4;
        }
    }
    if (!m_panes.empty()) {
        m_panes[0].style |= SBPS_NOBORDERS | SBPS_STRETCH;
    }
    m_nCount = count;
    UpdateAllPanes(TRUE, TRUE);
    return ok;
}

// With duplicate ids, such as several separators, the first pane is found.
int CStatusBar::CommandToIndex(UINT id) const {
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

UINT CStatusBar::GetItemID(int index) const {
    if (index < 0 || index >= static_cast<int>(m_panes.size())) return 0;
    return m_panes[static_cast<size_t>(index)].id;
}

void CStatusBar::GetItemRect(int index, RECT* rect) const {
    if (!rect) return;
    *rect = RECT{0, 0, 0, 0};
    if (index < 0 || index >= static_cast<int>(m_panes.size())) return;
    SendMessage(SB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect));
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
    if (index < 0 || index >= static_cast<int>(m_panes.size())) {
        id = 0;
        style = 0;
        width = 0;
        return;
    }
    const Pane& p = m_panes[static_cast<size_t>(index)];
    id = p.id;
    style = p.style;
    width = p.cxText;
}

// Replaces id, style and width together, so a caller changing one of them passes the others back
// from GetPaneInfo. Leaving SBPS_STRETCH out of the first pane's style, for example, stops it
// stretching.
void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
    if (index < 0 || index >= static_cast<int>(m_panes.size())) return;
    Pane& p = m_panes[static_cast<size_t>(index)];
    p.id = id;
    p.style = style;
    p.cxText = std::max(width, 0);
    UpdateAllPanes(TRUE, TRUE);
}

UINT CStatusBar::GetPaneStyle(int index) const {
    if (index < 0 || index >= static_cast<int>(m_panes.size())) return 0;
    return m_panes[static_cast<size_t>(index)].style;
}

void CStatusBar::SetPaneStyle(int index, UINT style) {
    if (index < 0 || index >= static_cast<int>(m_panes.size())) return;
    Pane& p = m_panes[static_cast<size_t>(index)];
    // The update-UI pass calls this again and again with the same style, and returning here saves
    // the messages and the redraw.
    if (p.style == style) return;
    // The exclusive or leaves the bits that differ. Of the styles, only the stretch bit moves
    // edges; the others change how the text is shown, so the texts are sent in either case.
    const bool widthChanged = (p.style ^ style) & SBPS_STRETCH;
    p.style = style;
    UpdateAllPanes(widthChanged, TRUE);
}

std::string CStatusBar::GetPaneText(int index) const {
    if (index < 0 || index >= static_cast<int>(m_panes.size())) return {};
    return m_panes[static_cast<size_t>(index)].text;
}

// The pane's width is not measured again, so a longer text needs SetPaneInfo to get more room.
// With update off the text is just stored and reaches the control with the next UpdateAllPanes
// that sends texts.
BOOL CStatusBar::SetPaneText(int index, const char* text, BOOL update) {
    if (index < 0 || index >= static_cast<int>(m_panes.size())) return FALSE;
    Pane& p = m_panes[static_cast<size_t>(index)];
    const std::string t = text ? text : "";
    if (p.text == t) return TRUE;
    p.text = t;
    if (update && IsWindow(m_hWnd)) {
        // Disabled panes show no text.
        const std::string shown = (p.style & SBPS_DISABLED) ? std::string() : p.text;
        ::SendMessage(m_hWnd, SB_SETTEXTA,
                      static_cast<WPARAM>(index) | (p.style & (SBT_NOBORDERS | SBT_POPOUT)),
                      reinterpret_cast<LPARAM>(shown.c_str()));
    }
    return TRUE;
}

CStatusBarCtrl& CStatusBar::GetStatusBarCtrl() const {
    // Refreshed on each call so that the alias matches the bar's present window.
    m_ctrl.m_hWnd = m_hWnd;
    return m_ctrl;
}

// The edges must go before the texts: the control refuses a text for a part it does not have yet.
// Without a window or panes nothing is sent.
void CStatusBar::UpdateAllPanes(BOOL updateRects, BOOL updateText) {
    if (!IsWindow(m_hWnd) || m_panes.empty()) return;
    if (updateRects) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        int fixed = 0;
        int stretching = 0;
        for (const Pane& p : m_panes) {
            fixed += p.cxText + kPaneMargin;
            if (p.style & SBPS_STRETCH) ++stretching;
        }
        // With a client width of 500 and panes 0 (stretching), 30 and 30 wide, fixed is 6 + 36 +
        // 36 = 78 and extra is 422, so the edges are 428, 464 and 500. In a window narrower than
        // fixed, extra is 0 and the last panes run off the right side.
        const int extra = std::max(0, static_cast<int>(client.right) - fixed);
        std::vector<int> rights;
        int right = 0;
        bool stretched = false;
        for (const Pane& p : m_panes) {
            right += p.cxText + kPaneMargin;
            if ((p.style & SBPS_STRETCH) && !stretched) {
                right += extra; // the first stretching pane takes all the slack
                stretched = true;
            }
            rights.push_back(right);
        }
        ::SendMessage(m_hWnd, SB_SETPARTS, rights.size(), reinterpret_cast<LPARAM>(rights.data()));
    }
    if (updateText) {
        for (size_t i = 0; i < m_panes.size(); ++i) {
            const Pane& p = m_panes[i];
            // The pane keeps its text while disabled, so enabling it again can bring the text
            // back.
            const std::string shown = (p.style & SBPS_DISABLED) ? std::string() : p.text;
            ::SendMessage(m_hWnd, SB_SETTEXTA,
                          static_cast<WPARAM>(i) | (p.style & (SBT_NOBORDERS | SBT_POPOUT)),
                          reinterpret_cast<LPARAM>(shown.c_str()));
        }
    }
}

CSize CStatusBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
    CSize size = CControlBar::CalcFixedLayout(stretch, horz);
    // A font 16 pixels high gives 24 for the control and 26 with the top border.
    size.cy = winlayer::StatusBarHeight(m_hWnd) + m_cyTopBorder + m_cyBottomBorder;
    return size;
}

namespace {
// The update-UI item of one pane: enabling shows or blanks the pane text,
// a check pops the pane out, a text replaces it.
class StatusCmdUI : public CCmdUI {
public:
    // Borrowed, and must be set before DoUpdate, since the overrides below use it without a test.
    CStatusBar* bar = nullptr;
    void Enable(BOOL on) override {
        CCmdUI::Enable(on);
        const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        // Changes the one bit and keeps the others, so a pane remains popped out or stretching
        // while it is disabled.
        const UINT next = on ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED);
        bar->SetPaneStyle(static_cast<int>(m_nIndex), next);
    }
    void SetCheck(int check) override {
        CCmdUI::SetCheck(check);
        const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        bar->SetPaneStyle(static_cast<int>(m_nIndex),
                          check ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT));
    }
    void SetText(const char* text) override {
        CCmdUI::SetText(text);
        // On a disabled pane the new text is stored but stays blank on screen until Enable turns
        // the pane on.
        bar->SetPaneText(static_cast<int>(m_nIndex), text);
    }
};
} // namespace

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    // One object serves all the panes, so the id and the index are set anew before each update.
    StatusCmdUI state;
    state.bar = this;
    state.m_pOther = nullptr;
    state.m_nIndexMax = static_cast<UINT>(m_panes.size());
    for (size_t i = 0; i < m_panes.size(); ++i) {
        state.m_nID = m_panes[i].id;
        state.m_nIndex = static_cast<UINT>(i);
        // The first pane holds the frame's messages: nobody updates it.
        if (i == 0 || state.m_nID == ID_SEPARATOR) continue;
        // A pane is an indicator, not a command: one without a handler keeps
        // the text its owner set, whatever the pass asks of commands.
        state.DoUpdate(target, FALSE);
    }
    // Child controls placed on the bar are real commands, so here the caller's wish to disable
    // unhandled ones does apply.
    UpdateDialogControls(target, disableIfNoHandler);
}

BOOL CStatusBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // An entry in the message map takes precedence: the built-in WM_SETTEXT handling applies only
    // when the map has none for that message.
    const bool mapped = std::any_of(m_msgMap.begin(), m_msgMap.end(),
                                    [message](const MsgEntry& e) { return e.message == message; });
    if (!mapped) {
        switch (message) {
        case WM_SETTEXT:
            // The window text is the first pane's text (the frame's message line).
            if (!m_panes.empty()) {
                // Going through the pane list keeps pane 0 in step with the control; otherwise the
                // next UpdateAllPanes would bring the old text back. SetPaneText sends SB_SETTEXTA
                // rather than WM_SETTEXT, so this does not call itself.
                SetPaneText(0, reinterpret_cast<const char*>(lParam));
                *result = TRUE;
                return TRUE;
            }
            // Without panes the message goes on to the base class.
            break;
        default:
            break;
        }
    }
    return CControlBar::OnWndMsg(message, wParam, lParam, result);
}
