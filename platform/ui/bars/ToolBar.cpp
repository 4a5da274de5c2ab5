/*
 * Implements a toolbar window control on a Qt widget, and the CToolBar class that drives it. The
 * control's data hangs off the window handle as a ToolbarState, which the message procedure
 * changes and the widget paints and hit-tests; a completed click goes out as WM_COMMAND. CToolBar
 * keeps no button list of its own: it reads and edits buttons by sending TB_ messages, so most of
 * its calls do nothing useful before the window exists. The window class must be registered before
 * a bar is created. During the update-UI pass, ToolCmdUI turns enable and check calls into new
 * button styles.
 */
#include "platform/ui/bars/ToolBar.h"

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiObjectData.h"
#include "platform/ui/Images.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WindowInternal.h"
#include "platform/ui/bars/StatusBar.h"
#include "platform/ui/controls/ToolTipCtrl.h"
#include "platform/ui/docview/FrameWnd.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

// ---- the control ---------------------------------------------------------------
namespace winlayer {
namespace {

// Used for separators whose iBitmap gives no width of its own.
constexpr int kSeparatorWidth = 8;

// The state of one toolbar window, owned by its handle through h->control.
struct ToolbarState : ControlState {
    std::vector<TBBUTTON> buttons;
    // These sizes hold until TB_SETBUTTONSIZE and TB_SETBITMAPSIZE replace them.
    QSize button{23, 22};
    QSize image{16, 15};
    // The pictures side by side: picture n starts at x = n * image.width().
    QImage strip;
    // While this is null, commands go to the window's parent.
    HWND notify = nullptr; // TB_SETPARENT
    // An index into buttons, not a command id; -1 when no button is held.
    int pressed = -1;      // the button under a held mouse button
};

// Creates the state on first use, so callers need no set-up order. The cast is unchecked: h must
// be non-null and its control, if present, must be a ToolbarState.
ToolbarState& ToolbarOf(HWND h) {
    if (!h->control) h->control = std::make_unique<ToolbarState>();
    return static_cast<ToolbarState&>(*h->control);
}

// Buttons sit in one row from the left; hidden ones take no room.
QRect ButtonRect(HWND h, int index) {
    ToolbarState& s = ToolbarOf(h);
    // Adds up the widths of the buttons before the wanted one. With a 23 wide button, then a
    // default separator of 8, the third item starts at x = 31. An index outside the list yields a
    // null rectangle.
    int x = 0;
    for (int i = 0; i < static_cast<int>(s.buttons.size()); ++i) {
        const TBBUTTON& b = s.buttons[static_cast<size_t>(i)];
        // Hidden is tested first, so a hidden separator takes no room either. For a separator
        // iBitmap is a width in pixels, not a picture index.
        const int w = (b.fsState & TBSTATE_HIDDEN) ? 0
                      : (b.fsStyle & TBSTYLE_SEP)  ? (b.iBitmap > 0 ? b.iBitmap : kSeparatorWidth)
                                                   : s.button.width();
        if (i == index) return QRect(x, 0, w, s.button.height());
        x += w;
    }
    return QRect();
}

// Finds the button under a point, or -1. Hidden buttons have zero width and so contain no point,
// but disabled ones are still found: callers test TBSTATE_ENABLED themselves.
int HitButton(HWND h, QPoint pt) {
    ToolbarState& s = ToolbarOf(h);
    for (int i = 0; i < static_cast<int>(s.buttons.size()); ++i) {
        const TBBUTTON& b = s.buttons[static_cast<size_t>(i)];
        if (b.fsStyle & TBSTYLE_SEP) continue;
        if (ButtonRect(h, i).contains(pt)) return i;
    }
    return -1;
}

// Maps a command id to an index; with duplicate ids the first one wins. Separators are passed
// over, so the id 0 they usually carry is not matched. The step through UINT keeps a negative
// idCommand from being sign-extended when WPARAM is 64 bits wide.
int IndexOf(HWND h, WPARAM id) {
    ToolbarState& s = ToolbarOf(h);
    for (size_t i = 0; i < s.buttons.size(); ++i) {
        if (!(s.buttons[i].fsStyle & TBSTYLE_SEP) &&
            static_cast<WPARAM>(static_cast<UINT>(s.buttons[i].idCommand)) == id)
            return static_cast<int>(i);
    }
    return -1;
}

// A click: check buttons toggle (a check group keeps one down), then the
// command goes to the notify window.
void Click(HWND h, int index) {
    ToolbarState& s = ToolbarOf(h);
    TBBUTTON& b = s.buttons[static_cast<size_t>(index)];
    // TBSTYLE_CHECKGROUP combines the check and group bits, so the whole mask is compared; a test
    // for any bit would also accept a plain check button.
    if ((b.fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) {
        // A check group is the run of group buttons around this one: one stays down.
        auto inGroup = [&](int i) {
            return i >= 0 && i < static_cast<int>(s.buttons.size()) &&
                   (s.buttons[static_cast<size_t>(i)].fsStyle & TBSTYLE_CHECKGROUP) ==
                       TBSTYLE_CHECKGROUP;
        };
        // Walks left and then right until the first button that is not in a group, so two groups
        // with an ordinary separator between them stay independent.
        for (int i = index - 1; inGroup(i); --i)
            s.buttons[static_cast<size_t>(i)].fsState &= static_cast<BYTE>(~TBSTATE_CHECKED);
        for (int i = index + 1; inGroup(i); ++i)
            s.buttons[static_cast<size_t>(i)].fsState &= static_cast<BYTE>(~TBSTATE_CHECKED);
        b.fsState |= TBSTATE_CHECKED;
    } else if (b.fsStyle & TBSTYLE_CHECK) {
        b.fsState ^= TBSTATE_CHECKED;
    }
    // The id is copied, and the repaint asked for, before the command is sent: its handler may add
    // or delete buttons, after which the reference b would no longer be valid.
    const int id = b.idCommand;
    HWND target = s.notify ? s.notify : ::GetParent(h);
    if (h->widget) h->widget->update();
    if (target)
        SendMessage(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                    reinterpret_cast<LPARAM>(h));
}

class ToolbarWidget : public QWidget {
public:
    // Without tracking, Qt delivers moves only while a mouse button is held; hover behaviour needs
    // them at other times too.
    explicit ToolbarWidget(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

protected:
    void paintEvent(QPaintEvent*) override {
        HWND h = HandleOf(this);
        if (!h) return;
        ToolbarState& s = ToolbarOf(h);
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        int picture = 0;
        for (int i = 0; i < static_cast<int>(s.buttons.size()); ++i) {
            const TBBUTTON& b = s.buttons[static_cast<size_t>(i)];
            const QRect r = ButtonRect(h, i);
            if (b.fsStyle & TBSTYLE_SEP) {
                if (r.width() > 0) {
                    p.setPen(palette().color(QPalette::Dark));
                    p.drawLine(r.center().x(), r.top() + 2, r.center().x(), r.bottom() - 2);
                }
                continue;
            }
            picture = b.iBitmap;
            // A hidden button has nothing to draw.
            if (r.width() == 0) continue;
            // Checked and pressed buttons share one sunken look.
            const bool down = b.fsState & (TBSTATE_CHECKED | TBSTATE_PRESSED);
            if (down) {
                p.fillRect(r.adjusted(1, 1, -1, -1), palette().midlight());
                p.setPen(palette().color(QPalette::Dark));
                p.drawRect(r.adjusted(0, 0, -1, -1));
            }
            const QRect cell(picture * s.image.width(), 0, s.image.width(), s.image.height());
            // Leaves the face blank when there is no strip or the picture lies past its end. With
            // 16 wide pictures in a 48 wide strip, picture 2 ends at x = 47 and is drawn; picture
            // 3 would end at 63 and is skipped.
            if (s.strip.isNull() || cell.right() >= s.strip.width()) continue;
            QImage face = s.strip.copy(cell);
            if (!(b.fsState & TBSTATE_ENABLED)) {
                // Disabled pictures are drawn in one grey, shapes only.
                const QRgb key = s.strip.pixel(0, 0);
                // The strip's top left pixel gives the background colour for every picture. Pixels
                // of that colour, and light ones with a grey of 192 or more, become the button
                // colour; darker ones become the dark shade.
                for (int y = 0; y < face.height(); ++y)
                    for (int x = 0; x < face.width(); ++x)
                        face.setPixel(x, y,
                                      face.pixel(x, y) == key
                                          ? palette().button().color().rgb()
                                          : (qGray(face.pixel(x, y)) < 192
                                                 ? palette().color(QPalette::Dark).rgb()
                                                 : palette().button().color().rgb()));
            }
            // Centres the picture and moves it one pixel right and down when the button is sunken.
            // A 16x15 picture on a 23x22 button sits at offset 3,3, or 4,4 when down.
            const QPoint at(r.left() + (r.width() - s.image.width()) / 2 + (down ? 1 : 0),
                            r.top() + (r.height() - s.image.height()) / 2 + (down ? 1 : 0));
            p.drawImage(at, face);
        }
    }
    // Only marks the button as held; the command waits for the release.
    void mousePressEvent(QMouseEvent* e) override {
        HWND h = HandleOf(this);
        if (!h || e->button() != Qt::LeftButton) return;
        ToolbarState& s = ToolbarOf(h);
        const int i = HitButton(h, e->position().toPoint());
        if (i < 0 || !(s.buttons[static_cast<size_t>(i)].fsState & TBSTATE_ENABLED)) return;
        s.pressed = i;
        s.buttons[static_cast<size_t>(i)].fsState |= TBSTATE_PRESSED;
        update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        HWND h = HandleOf(this);
        if (!h || e->button() != Qt::LeftButton) return;
        ToolbarState& s = ToolbarOf(h);
        const int i = s.pressed;
        s.pressed = -1;
        // Messages handled between press and release may have removed buttons, so the remembered
        // index is checked again.
        if (i < 0 || i >= static_cast<int>(s.buttons.size())) return;
        s.buttons[static_cast<size_t>(i)].fsState &= static_cast<BYTE>(~TBSTATE_PRESSED);
        update();
        // The command is sent only if the mouse is released over the button it was pressed on and
        // that button is still enabled; releasing elsewhere cancels the click.
        if (HitButton(h, e->position().toPoint()) == i &&
            (s.buttons[static_cast<size_t>(i)].fsState & TBSTATE_ENABLED))
            Click(h, i);
    }
};

QWidget* MakeToolbar(HWND h, QWidget* parent) {
    ToolbarOf(h);
    return new ToolbarWidget(parent);
}

void Repaint(HWND h) {
    if (h->widget) h->widget->update();
}

// The meaning of w depends on the message: the state messages and TB_COMMANDTOINDEX take a command
// id, while TB_DELETEBUTTON, TB_GETBUTTON and TB_GETITEMRECT take an index. The count is read
// once, before any change the message makes.
LRESULT ToolbarProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    ToolbarState& s = ToolbarOf(h);
    const int count = static_cast<int>(s.buttons.size());
    // Sets or clears one state bit of the button whose id is w, leaving the other bits alone;
    // FALSE means no button has that id.
    auto stateBit = [&](BYTE bit, bool on) -> LRESULT {
        const int i = IndexOf(h, w);
        if (i < 0) return FALSE;
        BYTE& st = s.buttons[static_cast<size_t>(i)].fsState;
        st = on ? static_cast<BYTE>(st | bit) : static_cast<BYTE>(st & ~bit);
        Repaint(h);
        return TRUE;
    };
    // Answers -1 for an unknown id, so callers must not treat every nonzero result as true.
    auto hasBit = [&](BYTE bit) -> LRESULT {
        const int i = IndexOf(h, w);
        if (i < 0) return -1;
        return (s.buttons[static_cast<size_t>(i)].fsState & bit) ? TRUE : FALSE;
    };
    switch (m) {
    case TB_BUTTONSTRUCTSIZE:
        return 0;
    case TB_ENABLEBUTTON:
        return stateBit(TBSTATE_ENABLED, LOWORD(static_cast<DWORD>(l)) != 0);
    case TB_CHECKBUTTON:
        return stateBit(TBSTATE_CHECKED, LOWORD(static_cast<DWORD>(l)) != 0);
    case TB_PRESSBUTTON:
        return stateBit(TBSTATE_PRESSED, LOWORD(static_cast<DWORD>(l)) != 0);
    case TB_HIDEBUTTON:
        return stateBit(TBSTATE_HIDDEN, LOWORD(static_cast<DWORD>(l)) != 0);
    case TB_INDETERMINATE:
        return stateBit(TBSTATE_INDETERMINATE, LOWORD(static_cast<DWORD>(l)) != 0);
    case TB_ISBUTTONENABLED:
        return hasBit(TBSTATE_ENABLED);
    case TB_ISBUTTONCHECKED:
        return hasBit(TBSTATE_CHECKED);
    case TB_ISBUTTONPRESSED:
        return hasBit(TBSTATE_PRESSED);
    case TB_ISBUTTONHIDDEN:
        return hasBit(TBSTATE_HIDDEN);
    case TB_SETSTATE: {
        const int i = IndexOf(h, w);
        if (i < 0) return FALSE;
        // Replaces the whole state byte: a value without TBSTATE_ENABLED also disables the button.
        s.buttons[static_cast<size_t>(i)].fsState =
            static_cast<BYTE>(LOWORD(static_cast<DWORD>(l)));
        Repaint(h);
        return TRUE;
    }
    case TB_GETSTATE: {
        const int i = IndexOf(h, w);
        return i < 0 ? -1 : s.buttons[static_cast<size_t>(i)].fsState;
    }
    case TB_ADDBITMAP: {
        const auto* add = reinterpret_cast<const TBADDBITMAP*>(l);
        // Only the form with a null hInst is accepted, in which nID carries a bitmap handle rather
        // than a resource id.
        if (!add || add->hInst) return -1;
        auto bmp = GdiLookupAs<BitmapData>(reinterpret_cast<HGDIOBJ>(add->nID),
                                           GdiObjectData::Kind::Bitmap);
        if (!bmp) return -1;
        // The new strip replaces the former one, so its first picture has index 0, which is the
        // value returned; -1 means failure.
        s.strip = bmp->Read(bmp->Bounds());
        Repaint(h);
        return 0;
    }
    case TB_ADDBUTTONSA:
    case TB_INSERTBUTTONA: {
        const auto* b = reinterpret_cast<const TBBUTTON*>(l);
        if (!b) return FALSE;
        // For adding, w is the number of structures at l; for inserting, it is the position of a
        // single one, and a position past the end appends.
        if (m == TB_ADDBUTTONSA) {
            s.buttons.insert(s.buttons.end(), b, b + w);
        } else {
            const int at = std::clamp(static_cast<int>(w), 0, count);
            s.buttons.insert(s.buttons.begin() + at, *b);
        }
        Repaint(h);
        return TRUE;
    }
    case TB_DELETEBUTTON: {
        const int i = static_cast<int>(w);
        if (i < 0 || i >= count) return FALSE;
        s.buttons.erase(s.buttons.begin() + i);
        Repaint(h);
        return TRUE;
    }
    case TB_GETBUTTON: {
        const int i = static_cast<int>(w);
        auto* out = reinterpret_cast<TBBUTTON*>(l);
        if (i < 0 || i >= count || !out) return FALSE;
        *out = s.buttons[static_cast<size_t>(i)];
        return TRUE;
    }
    case TB_BUTTONCOUNT:
        return count;
    case TB_COMMANDTOINDEX:
        return IndexOf(h, w);
    case TB_GETITEMRECT: {
        const int i = static_cast<int>(w);
        auto* r = reinterpret_cast<RECT*>(l);
        if (i < 0 || i >= count || !r) return FALSE;
        // QRect's right edge is inclusive and RECT's is exclusive, hence left plus width below: an
        // 8 wide item at x = 23 has right() 30 but a RECT right of 31.
        const QRect q = ButtonRect(h, i);
        *r = RECT{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
        return TRUE;
    }
    case TB_SETBUTTONSIZE:
        s.button = QSize(LOWORD(static_cast<DWORD>(l)), HIWORD(static_cast<DWORD>(l)));
        Repaint(h);
        return TRUE;
    case TB_GETBUTTONSIZE:
        return MAKELONG(static_cast<WORD>(s.button.width()), static_cast<WORD>(s.button.height()));
    case TB_SETBITMAPSIZE:
        s.image = QSize(LOWORD(static_cast<DWORD>(l)), HIWORD(static_cast<DWORD>(l)));
        Repaint(h);
        return TRUE;
    case TB_SETPARENT: {
        // The former target is returned, with the parent standing in when none was set.
        HWND old = s.notify ? s.notify : ::GetParent(h);
        s.notify = reinterpret_cast<HWND>(w);
        return reinterpret_cast<LRESULT>(old);
    }
    case TB_AUTOSIZE:
        return 0;
    default:
        break;
    }
    return DefWindowProc(h, m, w, l);
}

} // namespace

void RegisterToolbarClass() {
    RegisterBuiltInClass({"ToolbarWindow32", &ToolbarProc, 0, nullptr, nullptr, &MakeToolbar});
}

} // namespace winlayer

// ---- CToolBar --------------------------------------------------------------------
CToolBar::CToolBar() {
    m_cxLeftBorder = 2;
    m_cxRightBorder = 2;
    m_cyTopBorder = 2;
    m_cyBottomBorder = 2;
}

CToolBar::~CToolBar() {
    // The tip's window is destroyed here, before the member that owns the tip object goes away.
    if (m_tip && m_tip->m_hWnd) m_tip->DestroyWindow();
    if (m_hbmImageWell) DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
    // The CRect carries four border widths here, not a rectangle's corners.
    return CreateEx(parent, 0, style,
                    CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder), id);
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, CRect borders, UINT id) {
    if (!parent) return FALSE;
    SetBorders(borders.left, borders.top, borders.right, borders.bottom);
    // The kept bits later decide in OnWndMsg whether tool tips and fly-by prompts are active.
    m_dwStyle = style & CBRS_ALL;
    // The CCS_ styles tell the control not to align, move or resize itself against its parent,
    // which leaves placement to the bar's layout.
    const DWORD windowStyle =
        WindowStyleOf(style) | ctrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NORESIZE;
    RECT r{0, 0, 0, 0};
    if (!CWnd::CreateEx(0, "ToolbarWindow32", nullptr, windowStyle | WS_CHILD, r, parent, id))
        return FALSE;
    SetOwner(parent);
    // Stays null when the parent is not a frame window.
    m_pDockSite = dynamic_cast<CFrameWnd*>(parent);
    // Hands over the sizes held in the members, so SetSizes may be called before the window
    // exists.
    SendMessage(TB_SETBUTTONSIZE, 0,
                MAKELONG(static_cast<WORD>(m_sizeButton.cx), static_cast<WORD>(m_sizeButton.cy)));
    SendMessage(TB_SETBITMAPSIZE, 0,
                MAKELONG(static_cast<WORD>(m_sizeImage.cx), static_cast<WORD>(m_sizeImage.cy)));
    return TRUE;
}

void CToolBar::SetSizes(SIZE button, SIZE image) {
    m_sizeButton = button;
    m_sizeImage = image;
    if (!m_hWnd) return;
    SendMessage(TB_SETBITMAPSIZE, 0,
                MAKELONG(static_cast<WORD>(image.cx), static_cast<WORD>(image.cy)));
    SendMessage(TB_SETBUTTONSIZE, 0,
                MAKELONG(static_cast<WORD>(button.cx), static_cast<WORD>(button.cy)));
    Invalidate();
}

// The bar takes ownership of any non-null bitmap, even when the result is FALSE because there is
// no window or the control refused it. The former bitmap is deleted unless the same handle is
// passed again.
BOOL CToolBar::SetBitmap(HBITMAP bitmap) {
    if (!bitmap) return FALSE;
    if (m_hbmImageWell && m_hbmImageWell != bitmap) DeleteObject(m_hbmImageWell);
    m_hbmImageWell = bitmap;
    TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(bitmap)};
    return m_hWnd && SendMessage(TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&add)) == 0;
}

BOOL CToolBar::LoadBitmap(UINT id) {
    // The button face's greys follow the system's, as the class library loads them.
    auto bitmap = static_cast<HBITMAP>(
        ::LoadImage(AfxGetResourceHandle(), id, IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
    return bitmap ? SetBitmap(bitmap) : FALSE;
}

// Sets sizes, buttons and pictures from the template and the bitmap that share this id. The window
// must exist already, since SetButtons fails without it.
BOOL CToolBar::LoadToolBar(UINT id) {
    const ToolbarTemplate* t = FindToolbarTemplate(id);
    if (!t) return FALSE;
    std::vector<UINT> ids(t->items.begin(), t->items.end());
    const SIZE image{t->buttonWidth, t->buttonHeight};
    // Leaves 7 pixels around the picture in each direction: a 16x15 picture gives a 23x22 button.
    SetSizes(SIZE{image.cx + 7, image.cy + 7}, image);
    if (!SetButtons(ids.data(), static_cast<int>(ids.size()))) return FALSE;
    return LoadBitmap(id);
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
    if (!m_hWnd || count < 0) return FALSE;
    // Deleting index 0 repeatedly empties the control, since the rest move down each time.
    while (SendMessage(TB_BUTTONCOUNT) > 0)
        SendMessage(TB_DELETEBUTTON, 0);
    int picture = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON b{};
        b.fsState = TBSTATE_ENABLED;
        // A null ids makes count separators, which SetButtonInfo can turn into buttons later.
        if (!ids || ids[i] == ID_SEPARATOR) {
            b.fsStyle = TBSTYLE_SEP;
            b.iBitmap = 0;
        } else {
            b.idCommand = static_cast<int>(ids[i]);
            // Separators use up no picture: the ids A, ID_SEPARATOR, B get pictures 0 and 1 for A
            // and B.
            b.iBitmap = picture++;
        }
        SendMessage(TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&b));
    }
    m_nCount = count;
    return TRUE;
}

int CToolBar::CommandToIndex(UINT id) const {
    return m_hWnd ? static_cast<int>(SendMessage(TB_COMMANDTOINDEX, id)) : -1;
}

// ID_SEPARATOR is 0, so a separator, a bad index and a missing window all give the same answer.
UINT CToolBar::GetItemID(int index) const {
    TBBUTTON b{};
    if (!m_hWnd ||
        !SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b)))
        return 0;
    return (b.fsStyle & TBSTYLE_SEP) ? ID_SEPARATOR : static_cast<UINT>(b.idCommand);
}

void CToolBar::GetItemRect(int index, RECT* rect) const {
    if (!rect) return;
    *rect = RECT{0, 0, 0, 0};
    if (m_hWnd)
        SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect));
}

// Packs the style into the low word and the state into the high word. An enabled button with no
// other bits gives 0, since state 4 with the enabled bit flipped is 0; a disabled one has state 0
// and gives 0x00040000.
UINT CToolBar::GetButtonStyle(int index) const {
    TBBUTTON b{};
    if (!m_hWnd ||
        !SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b)))
        return 0;
    // The enabled state is kept inverted, as TBBS_DISABLED.
    const UINT state = static_cast<UINT>(b.fsState ^ TBSTATE_ENABLED);
    return MAKELONG(b.fsStyle, state);
}

void CToolBar::SetButtonStyle(int index, UINT style) {
    TBBUTTON b{};
    if (!m_hWnd ||
        !SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b)))
        return;
    const BYTE state = static_cast<BYTE>(HIWORD(style) ^ TBSTATE_ENABLED);
    const BYTE kind = static_cast<BYTE>(LOWORD(style));
    // The update-UI pass comes here for each button it touches, so an unchanged style returns
    // early and spares the rebuild and repaint.
    if (b.fsState == state && b.fsStyle == kind) return;
    b.fsState = state;
    b.fsStyle = kind;
    // The control's messages change state by id but offer nothing for style, so the button is
    // taken out and put back at the same index. This works for the last one too: of three buttons,
    // index 2 is removed, leaving two, and inserting at 2 appends.
    SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(index));
    SendMessage(TB_INSERTBUTTONA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b));
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const {
    TBBUTTON b{};
    if (!m_hWnd ||
        !SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b))) {
        id = 0;
        style = 0;
        image = 0;
        return;
    }
    id = (b.fsStyle & TBSTYLE_SEP) ? ID_SEPARATOR : static_cast<UINT>(b.idCommand);
    style = GetButtonStyle(index);
    // For a separator this is its width, not a picture index.
    image = b.iBitmap;
}

// The style uses the packing of GetButtonStyle. With a separator style, image sets the width in
// pixels, and 0 selects the default width.
void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
    TBBUTTON b{};
    if (!m_hWnd ||
        !SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b)))
        return;
    b.idCommand = static_cast<int>(id);
    b.iBitmap = image;
    b.fsStyle = static_cast<BYTE>(LOWORD(style));
    b.fsState = static_cast<BYTE>(HIWORD(style) ^ TBSTATE_ENABLED);
    SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(index));
    SendMessage(TB_INSERTBUTTONA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b));
}

CSize CToolBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
    // Sums the items' widths; hidden buttons add nothing.
    int length = 0;
    const int count = m_hWnd ? static_cast<int>(SendMessage(TB_BUTTONCOUNT)) : 0;
    for (int i = 0; i < count; ++i) {
        RECT r;
        GetItemRect(i, &r);
        length += r.right - r.left;
    }
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, horz);
    // The inside rectangle shrank by the borders: its negative size is what they take.
    const int extraX = -(inside.right - inside.left);
    const int extraY = -(inside.bottom - inside.top);
    CSize size;
    if (horz) {
        size.cx = stretch ? 32767 : length + extraX;
        size.cy = m_sizeButton.cy + extraY;
    } else {
        size.cx = m_sizeButton.cx + extraX;
        size.cy = stretch ? 32767 : length + extraY;
    }
    return size;
}

namespace {
// The update-UI item of one button: enabling, checks (2 is indeterminate)
// and radio checks change the button's state bits.
class ToolCmdUI : public CCmdUI {
public:
    // Must be set before DoUpdate runs, as the overrides use it unchecked.
    CToolBar* bar = nullptr;
    void Enable(BOOL on) override {
        CCmdUI::Enable(on);
        const int i = static_cast<int>(m_nIndex);
        UINT style = bar->GetButtonStyle(i) & ~TBBS_DISABLED;
        if (!on) style |= TBBS_DISABLED;
        // Clearing the pressed bit changes only the look. The held button is remembered in
        // ToolbarState, so releasing the mouse over it still sends the command.
        bar->SetButtonStyle(i, style & ~TBBS_PRESSED);
    }
    void SetCheck(int check) override {
        CCmdUI::SetCheck(check);
        const int i = static_cast<int>(m_nIndex);
        // Both bits are cleared first, so a check of 0 leaves neither and a change from 2 to 1
        // does not keep the indeterminate bit.
        UINT style = bar->GetButtonStyle(i) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (check == 1) style |= TBBS_CHECKED;
        if (check == 2) style |= TBBS_INDETERMINATE;
        // Gives the button the check style as well, so from then on a click toggles it.
        bar->SetButtonStyle(i, style | TBBS_CHECKBOX);
    }
    void SetText(const char* text) override { CCmdUI::SetText(text); }
};
} // namespace

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    ToolCmdUI state;
    state.bar = this;
    const int count = m_hWnd ? static_cast<int>(SendMessage(TB_BUTTONCOUNT)) : 0;
    state.m_nIndexMax = static_cast<UINT>(count);
    for (int i = 0; i < count; ++i) {
        TBBUTTON b{};
        SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
        if (b.fsStyle & TBSTYLE_SEP) continue;
        state.m_nID = static_cast<UINT>(b.idCommand);
        // The index counts separators, since the style calls address buttons by their place in the
        // control.
        state.m_nIndex = static_cast<UINT>(i);
        state.DoUpdate(target, disableIfNoHandler);
    }
    // Gives controls placed on the bar as child windows their own update.
    UpdateDialogControls(target, disableIfNoHandler);
}

std::string CToolBar::GetButtonTip(int index) const {
    const UINT id = GetItemID(index);
    if (id == 0 || id == ID_SEPARATOR) return {};
    const std::string text = LoadResourceString(id);
    // A command's string holds the prompt, a line break, then the tip: "Open a file\nOpen" gives
    // "Open". Without a break there is no tip, and a second break ends it.
    const size_t brk = text.find('\n');
    if (brk == std::string::npos) return {};
    const std::string tip = text.substr(brk + 1);
    return tip.substr(0, tip.find('\n'));
}

void CToolBar::SyncToolTips() {
    if (!m_hWnd) return;
    if (!m_tip) {
        m_tip = std::make_unique<CToolTipCtrl>();
        // On failure the object is dropped, so the next mouse message tries again.
        if (!m_tip->Create(this, TTS_ALWAYSTIP)) {
            m_tip.reset();
            return;
        }
    }
    const int count = static_cast<int>(SendMessage(TB_BUTTONCOUNT));
    std::vector<RECT> rects(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        GetItemRect(i, &rects[static_cast<size_t>(i)]);
    const auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    // Runs for each mouse message, so the tools are rebuilt only when the number of buttons or a
    // rectangle has changed.
    if (rects.size() == m_tipRects.size() &&
        std::equal(rects.begin(), rects.end(), m_tipRects.begin(), same))
        return;
    // Tool ids are the button index plus one. The old tools are removed by the old count, as the
    // bar may have had more buttons then; this must happen before m_tipRects is replaced.
    for (size_t i = 0; i < m_tipRects.size(); ++i)
        m_tip->DelTool(this, i + 1);
    for (int i = 0; i < count; ++i) {
        const std::string tip = GetButtonTip(i);
        // Buttons without a tip get no tool, but their id stays unused so the numbering still
        // follows the index.
        if (!tip.empty()) m_tip->AddTool(this, tip.c_str(), &rects[static_cast<size_t>(i)], i + 1);
    }
    m_tipRects = std::move(rects);
}

BOOL CToolBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The range covers moves and the left, right and middle button messages. The tools are brought
    // up to date before the message is relayed, so the tip works with the current rectangles.
    if ((m_dwStyle & CBRS_TOOLTIPS) && message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP) {
        SyncToolTips();
        if (m_tip) {
            MSG msg{m_hWnd, message, wParam,
                    lParam, 0,       {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}};
            m_tip->RelayEvent(&msg);
        }
    }
    if (message == WM_MOUSEMOVE && (m_dwStyle & CBRS_FLYBY)) {
        // Fly-by prompts: the button under the mouse names its command in the
        // frame's message line; leaving the buttons brings the idle text back.
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        UINT hot = 0;
        const int count = static_cast<int>(SendMessage(TB_BUTTONCOUNT));
        for (int i = 0; i < count; ++i) {
            RECT r;
            GetItemRect(i, &r);
            // Over a separator or beyond the last button hot stays 0, which stands for no command.
            if (PtInRect(&r, pt) && GetItemID(i) != ID_SEPARATOR) hot = GetItemID(i);
        }
        // Sends only when the command changes; otherwise each move within one button would repeat
        // the message.
        if (hot != m_lastHot) {
            m_lastHot = hot;
            if (CWnd* owner = GetOwner())
                owner->SendMessage(WM_SETMESSAGESTRING, hot ? hot : AFX_IDS_IDLEMESSAGE);
        }
    }
    // Tips and prompts only observe the message; the base class still handles it.
    return CControlBar::OnWndMsg(message, wParam, lParam, result);
}
