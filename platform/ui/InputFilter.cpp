// Qt events become messages: one application-wide filter turns keys, mouse,
// wheel, focus, size, input-method commits and files dropped from the desktop
// into messages for the window procedures, and lets Qt handle an event only
// when its message reached the default procedure.
#include "platform/ui/Clipboard.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/EventBoundary.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/Ime.h"
#include "platform/ui/WindowInternal.h"

#include "platform/gdi/FontEngine.h"

#include <QtCore/QLibraryInfo>
#include <QtCore/QLocale>
#include <QtCore/QTranslator>
#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QWheelEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenuBar>

namespace winlayer {

UINT VirtualKeyFromQt(int key, Qt::KeyboardModifiers mods) {
    const bool keypad = mods & Qt::KeypadModifier;
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return VK_NUMPAD0 + static_cast<UINT>(key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk:
            return VK_MULTIPLY;
        case Qt::Key_Plus:
            return VK_ADD;
        case Qt::Key_Minus:
            return VK_SUBTRACT;
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return VK_DECIMAL;
        case Qt::Key_Slash:
            return VK_DIVIDE;
        case Qt::Key_Enter:
            return VK_RETURN;
        default:
            break;
        }
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<UINT>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    case Qt::Key_Menu:
        return VK_APPS;
    case Qt::Key_Print:
        return VK_SNAPSHOT;
    case Qt::Key_Help:
        return VK_HELP;
    // The browser keys of multimedia keyboards (VK_BROWSER_BACK, _FORWARD).
    case Qt::Key_Back:
        return 166;
    case Qt::Key_Forward:
        return 167;
    // The shifted symbols of a US layout live on the digit keys.
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_AsciiCircum:
        return '6';
    case Qt::Key_Ampersand:
        return '7';
    case Qt::Key_Asterisk:
        return '8';
    case Qt::Key_ParenLeft:
        return '9';
    case Qt::Key_ParenRight:
        return '0';
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return VK_OEM_PLUS;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return VK_OEM_MINUS;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return VK_OEM_COMMA;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return VK_OEM_PERIOD;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return VK_OEM_1;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return VK_OEM_7;
    case Qt::Key_yen:
        return VK_OEM_5;
    default:
        return 0;
    }
}

namespace {

void SyncModifiers(Qt::KeyboardModifiers mods) {
    UpdateKeyState(VK_SHIFT, mods & Qt::ShiftModifier);
    UpdateKeyState(VK_CONTROL, mods & Qt::ControlModifier);
    UpdateKeyState(VK_MENU, mods & Qt::AltModifier);
}

bool IsExtendedKey(UINT vk) {
    switch (vk) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
    case VK_DIVIDE:
    case VK_APPS:
        return true;
    default:
        return false;
    }
}

// The key event whose own handling by the toolkit is under way, while it is:
// Qt offers an event a control left alone to each parent in turn, and those
// offers must not be translated again. The record lives on the stack of the
// call that hands the event back to Qt, so it never outlives the event or the
// widgets it names; a key pressed in a modal loop that the handling opens
// meets its own record.
struct KeyInFlight {
    const QKeyEvent* event;
    HWND target;
    KeyInFlight* outer;
    bool forwarded = false;
};
KeyInFlight* g_keyInFlight = nullptr;

bool TranslateKey(HWND target, QKeyEvent* ke);

bool HandleKey(QWidget* w, QKeyEvent* ke) {
    if (g_keyInFlight && g_keyInFlight->event == ke) {
        // The same event travelling upwards: Qt may go on only inside the
        // control that took it.
        KeyInFlight& flight = *g_keyInFlight;
        HWND target = flight.target;
        if (IsWindow(target) && target->widget &&
            (target->widget == w || target->widget->isAncestorOf(w)))
            return false;
        // A window of the toolkit's own that holds the control (a file dialog
        // with a panel of ours) hears what the control left, Escape and Enter,
        // and the windows between them do not.
        if (w->isWindow() && !HandleOf(w)) return false;
        QWidget* top = w->window();
        if (!flight.forwarded && top && !HandleOf(top)) {
            flight.forwarded = true;
            QCoreApplication::sendEvent(top, ke);
        }
        return true;
    }
    HWND target = NearestHandle(w);
    if (!target) return false;
    const QPointer<QWidget> receiver(w);
    // Whatever happens below, Qt must not offer the event to the parents.
    ke->accept();
    if (!TranslateKey(target, ke) || !receiver || !IsWindow(target)) return true;
    // The default procedure was reached: the toolkit's own handling runs now,
    // inside this call, so that the record above ends with it.
    KeyInFlight flight{ke, target, g_keyInFlight, false};
    g_keyInFlight = &flight;
    QCoreApplication::sendEvent(receiver, ke);
    g_keyInFlight = flight.outer;
    ke->accept();
    return true;
}

// The key as messages to its window; true when the default procedure was
// reached, so that the toolkit's own handling should run.
bool TranslateKey(HWND target, QKeyEvent* ke) {
    SyncModifiers(ke->modifiers());
    const bool down = ke->type() == QEvent::KeyPress;
    if (down && !ke->isAutoRepeat() &&
        (ke->key() == Qt::Key_Zenkaku_Hankaku || ke->key() == Qt::Key_Kanji)) {
        // The input method's own on/off key, when the desktop's input method
        // leaves it to us.
        if (HIMC ime = ImmGetContext(target)) ImmSetOpenStatus(ime, !ImmGetOpenStatus(ime));
    }
    const UINT vk = VirtualKeyFromQt(ke->key(), ke->modifiers());
    const bool alt =
        (ke->modifiers() & Qt::AltModifier) && !(ke->modifiers() & Qt::ControlModifier);
    bool reached = true;
    if (vk) {
        const bool wasDown = GetKeyState(static_cast<int>(vk)) < 0;
        if (down) UpdateKeyState(vk, true);
        LPARAM lp = 1 | ((ke->nativeScanCode() & 0xFF) << 16);
        if (IsExtendedKey(vk)) lp |= 1 << 24;
        if (alt) lp |= 1 << 29;
        if (!down || ke->isAutoRepeat() || wasDown) lp |= 1 << 30;
        if (!down) lp |= static_cast<LPARAM>(1u << 31);
        UINT msg = down ? (alt || vk == VK_F10 ? WM_SYSKEYDOWN : WM_KEYDOWN)
                        : (alt || vk == VK_F10 ? WM_SYSKEYUP : WM_KEYUP);
        MSG m{target, msg, vk, lp, GetMessageTime(), {}};
        reached = DeliverForQt(&m);
        if (!down) UpdateKeyState(vk, false);
        if (down && reached && IsWindow(target)) {
            // The characters of the key, as TranslateMessage would post them.
            const QString text = ke->text();
            for (const QChar ch : text) {
                if (ch.isNull()) continue;
                MSG c{target,
                      alt ? static_cast<UINT>(WM_SYSCHAR) : static_cast<UINT>(WM_CHAR),
                      ch.unicode(),
                      lp,
                      GetMessageTime(),
                      {}};
                if (!SendForQt(target, c.message, c.wParam, c.lParam)) reached = false;
                if (!IsWindow(target)) break;
            }
        }
    } else if (down && !ke->text().isEmpty()) {
        for (const QChar ch : ke->text()) {
            if (!SendForQt(target, WM_CHAR, ch.unicode(), 1)) reached = false;
            if (!IsWindow(target)) break;
        }
    }
    return reached && IsWindow(target);
}

bool HandleInputMethod(QWidget* w, QInputMethodEvent* ie) {
    HWND target = NearestHandle(w);
    if (!target || ie->commitString().isEmpty()) return false;
    bool reached = true;
    // One message per character of the commit.
    const std::u32string chars = ie->commitString().toStdU32String();
    for (char32_t ch : chars) {
        if (!SendForQt(target, WM_IME_CHAR, static_cast<WPARAM>(ch), 1)) reached = false;
        if (!IsWindow(target)) return true;
    }
    return !reached;
}

WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    WPARAM k = 0;
    if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
    if (buttons & Qt::RightButton) k |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
    if (mods & Qt::ControlModifier) k |= MK_CONTROL;
    return k;
}

// A window being dragged by its caption: the top-level, where the mouse
// took it and where the window stood then.
struct WindowMove {
    HWND top = nullptr;
    QPoint grab;
    QPoint origin;
};
WindowMove g_move;

bool FollowWindowMove(QMouseEvent* me) {
    if (!g_move.top) return false;
    if (!IsWindow(g_move.top)) {
        g_move = {};
        return false;
    }
    const QPoint to = g_move.origin + me->globalPosition().toPoint() - g_move.grab;
    if (me->type() == QEvent::MouseMove || me->type() == QEvent::MouseButtonRelease)
        SetWindowPos(g_move.top, nullptr, to.x(), to.y(), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (me->type() == QEvent::MouseButtonRelease || !(me->buttons() & Qt::LeftButton)) g_move = {};
    return true;
}

// The window that answers for the point: transparent ones (labels) pass
// the question to their parent, as the system's hit test does.
std::pair<HWND, LRESULT> HitTest(HWND hwnd, const QPoint& global) {
    const LPARAM at = MAKELPARAM(static_cast<WORD>(global.x()), static_cast<WORD>(global.y()));
    LRESULT hit = HTCLIENT;
    while (IsWindow(hwnd)) {
        hit = SendMessage(hwnd, WM_NCHITTEST, 0, at);
        HWND parent = GetParent(hwnd);
        if (hit != HTTRANSPARENT || !parent) break;
        hwnd = parent;
    }
    return {hwnd, hit};
}

bool HandleMouse(QWidget* w, QMouseEvent* me) {
    if (FollowWindowMove(me)) return true;
    HWND natural = NearestHandle(w);
    if (!natural) return false;
    SyncModifiers(me->modifiers());
    UpdateKeyState(VK_LBUTTON, me->buttons() & Qt::LeftButton);
    UpdateKeyState(VK_RBUTTON, me->buttons() & Qt::RightButton);
    const QPoint global = me->globalPosition().toPoint();
    if (IsInHelpMode() && me->type() == QEvent::MouseButtonPress) {
        // The click names the control the user wants help on.
        SetHelpMode(false);
        HELPINFO hi{sizeof(HELPINFO),
                    static_cast<int>(HELPINFO_WINDOW),
                    natural->id,
                    natural,
                    0,
                    POINT{global.x(), global.y()}};
        SendMessage(natural, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
        return true;
    }
    if (IsInHelpMode()) return true;
    if (me->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton && !GetCapture()) {
        // A press on a window's non-client part (a face that answers as its
        // caption) is the system's, not the window's.
        const auto [hitWindow, hit] = HitTest(natural, global);
        if (hit != HTCLIENT && hit != HTTRANSPARENT && hit != HTNOWHERE && IsWindow(hitWindow)) {
            SendMessage(hitWindow, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit),
                        MAKELPARAM(static_cast<WORD>(global.x()), static_cast<WORD>(global.y())));
            return true;
        }
        if (!IsWindow(natural)) return true;
    }
    HWND target = GetCapture() ? GetCapture() : natural;
    POINT pt{global.x(), global.y()};
    ScreenToClient(target, &pt);
    UINT msg = 0;
    const Qt::MouseButton b = me->button();
    switch (me->type()) {
    case QEvent::MouseMove:
        msg = WM_MOUSEMOVE;
        break;
    case QEvent::MouseButtonPress:
        msg = b == Qt::RightButton    ? WM_RBUTTONDOWN
              : b == Qt::MiddleButton ? WM_MBUTTONDOWN
                                      : WM_LBUTTONDOWN;
        break;
    case QEvent::MouseButtonRelease:
        msg = b == Qt::RightButton    ? WM_RBUTTONUP
              : b == Qt::MiddleButton ? WM_MBUTTONUP
                                      : WM_LBUTTONUP;
        break;
    case QEvent::MouseButtonDblClick:
        msg = b == Qt::RightButton    ? WM_RBUTTONDBLCLK
              : b == Qt::MiddleButton ? WM_MBUTTONDBLCLK
                                      : WM_LBUTTONDBLCLK;
        break;
    default:
        return false;
    }
    if (target->paintsItself && msg == WM_LBUTTONDOWN && GetFocus() != target && target->widget &&
        target->widget->focusPolicy() != Qt::NoFocus) {
        SetFocus(target);
    }
    if (!GetCapture() && (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN ||
                          msg == WM_MBUTTONDOWN)) {
        // The window under the mouse chooses the cursor before it hears the mouse.
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                    MAKELPARAM(static_cast<WORD>(HTCLIENT), static_cast<WORD>(msg)));
        if (!IsWindow(target)) return true;
    }
    MSG m{target,
          msg,
          MouseKeys(me->buttons(), me->modifiers()),
          MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)),
          GetMessageTime(),
          POINT{global.x(), global.y()}};
    const bool reached = DeliverForQt(&m);
    if (msg == WM_RBUTTONUP && reached && IsWindow(natural)) {
        SendMessage(natural, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(natural),
                    MAKELPARAM(static_cast<WORD>(global.x()), static_cast<WORD>(global.y())));
    }
    return !(reached && target == natural);
}

bool HandleWheel(QWidget* w, QWheelEvent* we) {
    HWND target = NearestHandle(w);
    if (!target) return false;
    const QPoint global = we->globalPosition().toPoint();
    MSG m{target,
          WM_MOUSEWHEEL,
          MAKEWPARAM(static_cast<WORD>(MouseKeys(we->buttons(), we->modifiers())),
                     static_cast<WORD>(static_cast<int16_t>(we->angleDelta().y()))),
          MAKELPARAM(static_cast<WORD>(global.x()), static_cast<WORD>(global.y())),
          GetMessageTime(),
          POINT{global.x(), global.y()}};
    return !DeliverForQt(&m);
}

// The window that takes files dropped on the widget (WS_EX_ACCEPTFILES),
// and the local files a drag carries: a file manager's text/uri-list.
HWND FileDropTarget(QWidget* w) {
    HWND h = NearestHandle(w);
    return h && (h->exStyle & WS_EX_ACCEPTFILES) ? h : nullptr;
}

std::vector<std::string> DraggedFiles(const QMimeData* mime) {
    std::vector<std::string> paths;
    if (!mime || !mime->hasUrls()) return paths;
    for (const QUrl& u : mime->urls())
        if (u.isLocalFile()) paths.push_back(u.toLocalFile().toStdString());
    return paths;
}

// Dragging files over such a window offers a copy; anything else, nothing.
// The drop reaches the window as WM_DROPFILES with a file list it frees.
bool HandleDrop(QWidget* w, QEvent* e) {
    HWND target = FileDropTarget(w);
    if (!target) return false;
    auto* de = static_cast<QDropEvent*>(e);
    const std::vector<std::string> paths = DraggedFiles(de->mimeData());
    if (paths.empty()) {
        de->ignore();
        return true;
    }
    if (e->type() != QEvent::Drop) {
        de->setDropAction(Qt::CopyAction);
        de->accept();
        return true;
    }
    de->setDropAction(Qt::CopyAction);
    de->accept();
    HGLOBAL drop = MakeDropFiles(paths);
    if (auto* header = static_cast<DROPFILES*>(GlobalLock(drop))) {
        const QPoint at = de->position().toPoint();
        POINT pt{at.x(), at.y()};
        if (HWND natural = HandleOf(w); natural && natural != target) {
            ClientToScreen(natural, &pt);
            ScreenToClient(target, &pt);
        }
        header->pt = pt;
        GlobalUnlock(drop);
    }
    SendMessage(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    return true;
}

class InputFilter : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (!obj->isWidgetType()) return false;
        bool handled = false;
        // An event whose handler failed is not handed on to the toolkit.
        if (!AtEventBoundary("event", [&] { handled = Filter(obj, e); })) return true;
        return handled;
    }

private:
    static bool Filter(QObject* obj, QEvent* e) {
        // A window's own scroll bars handle their mouse and wheel themselves.
        if (IsWindowScrollBar(obj)) return false;
        auto* w = static_cast<QWidget*>(obj);
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return HandleKey(w, static_cast<QKeyEvent*>(e));
        case QEvent::ShortcutOverride:
            // Keys typed in our windows go the road of messages alone. The
            // toolkit's shortcut map knows the marked letters of our buttons
            // and of the menu bar, and hands a letter that several of them
            // mark to each in turn: Alt+F opened the file menu once and
            // moved into the pane the next time.
            if (NearestHandle(w) && HandleOf(w->window())) {
                e->accept();
                return true;
            }
            return false;
        case QEvent::InputMethod:
            return HandleInputMethod(w, static_cast<QInputMethodEvent*>(e));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return HandleMouse(w, static_cast<QMouseEvent*>(e));
        case QEvent::Wheel:
            return HandleWheel(w, static_cast<QWheelEvent*>(e));
        case QEvent::Paint: {
            HWND h = HandleOf(w);
            return h && h->widget == w &&
                   PaintOverControl(h, static_cast<QPaintEvent*>(e)->region());
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return HandleDrop(w, e);
        case QEvent::Resize: {
            HWND h = HandleOf(w);
            if (!h) return false;
            const QSize s = static_cast<QResizeEvent*>(e)->size();
            if (h->paintsItself && BackBufferSize(h) != s) {
                ResizeBackBuffer(h, s);
                SendMessage(
                    h, WM_SIZE, SIZE_RESTORED,
                    MAKELPARAM(static_cast<WORD>(s.width()), static_cast<WORD>(s.height())));
            }
            return false;
        }
        default:
            return false;
        }
    }
};

} // namespace

void BeginWindowMove(HWND hwnd, POINT cursor) {
    HWND top = GetAncestorTopLevel(hwnd);
    if (!top || !top->widget) return;
    // Where windows are placed only by the compositor, it does the moving.
    if (QGuiApplication::platformName().startsWith("wayland") && top->widget->windowHandle() &&
        top->widget->windowHandle()->startSystemMove())
        return;
    RECT r;
    GetWindowRect(top, &r);
    g_move = {top, QPoint(cursor.x, cursor.y), QPoint(r.left, r.top)};
}

void EnsureJapaneseUi() {
    static bool done = false;
    QCoreApplication* app = QCoreApplication::instance();
    if (done || !app) return;
    done = true;
    // Qt's own dialogs (files, colours) speak the program's language.
    auto* translator = new QTranslator(app);
    if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
    // A list view paints itself; screen readers should still meet a table.
    QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
        auto* w = qobject_cast<QWidget*>(object);
        HWND h = w ? HandleOf(w) : nullptr;
        if (!h || GetClassNameString(h) != "SysListView32") return nullptr;
        return new QAccessibleWidget(w, QAccessible::Table);
    });
    // The Windows face names the program sets on controls resolve through
    // our font aliases in Qt's font database too.
    LoadShippedFontConfiguration();
}

void EnsureInputFilter() {
    static InputFilter* filter = nullptr;
    if (filter || !QCoreApplication::instance()) return;
    EnsureJapaneseUi();
    filter = new InputFilter;
    filter->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
    EnsureBlockedCloseFilter();
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QObject::connect(app, &QApplication::focusChanged, filter, [](QWidget*, QWidget* now) {
            // The menu bar holds the keyboard only while the user walks its
            // menus, as the platform's menu loop does: the window that had
            // the focus keeps it, and gets the keyboard back at the end.
            if (qobject_cast<QMenuBar*>(now)) return;
            HWND to = NearestHandle(now);
            if (to && to != GetFocus()) ChangeFocus(GetFocus(), to);
        });
    }
}

} // namespace winlayer
