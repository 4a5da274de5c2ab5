// The window records, the window tree, messages, timers, capture, focus, key
// state, geometry, text and painting.
#include "platform/core/TextCodec.h"
#include "platform/ui/EventBoundary.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WindowInternal.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/ScreenDC.h"
#include "platform/ui/Wnd.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QMetaObject>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// Holds a window from CreateWindowEx until the end of DestroyWindow. IsWindow looks the handle's
// value up here without following it, which is why it can be asked about a handle whose record has
// already been deleted.
std::unordered_set<HWND> g_live;
// Windows without a parent, in the order they joined; a child is listed in its parent's record
// instead. SetParent moves a window between the two kinds of list.
std::vector<HWND> g_topLevels;

// Guards g_posted, to which worker threads may add. The mutex is not recursive, so it is released
// before a message is dispatched: the handler may post another one.
std::mutex g_postLock;
std::deque<MSG> g_posted;
// True while a DrainPosted call waits in Qt's event queue, so a burst of posts leads to one
// pending drain.
bool g_drainScheduled = false;
// A count and not a flag, because a handler run from inside PeekMessage may call PeekMessage
// again. While it is above zero, posted messages stay queued for the caller of PeekMessage.
int g_drainSuspended = 0;
// Remembers a WM_QUIT that DrainPosted took from the queue before a message loop saw it.
// PeekMessage then hands it out from here, with g_quitCode.
bool g_quitPosted = false;
int g_quitCode = 0;

std::map<std::string, UINT> g_registeredMessages;
// Registered messages are numbered from 0xC000, above WM_APP and the private range.
UINT g_nextRegistered = 0xC000;

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    // In milliseconds on the clock that Now() reads, as a point in time and not as a remaining
    // wait.
    uint64_t due;
    TIMERPROC proc;
    // Breaks ties: of two timers due at the same millisecond, the one created first fires first.
    uint64_t order;
};
std::vector<Timer> g_timers;
uint64_t g_timerOrder = 0;
UINT_PTR g_nextThreadTimer = 0x7FFF0000;
// While set, time stands still at g_manualNow and moves only through AdvanceTimerClock, so timers
// fire without real waiting.
bool g_manualClock = false;
uint64_t g_manualNow = 0;
QTimer* g_timerPump = nullptr;

HWND g_capture = nullptr;
HWND g_focus = nullptr;
bool g_keyboardFocus = false; // SetFocus on behalf of a key
HWND g_active = nullptr;
// One byte per virtual key: bit 0x80 while the key is down, bit 0x01 flipping at each new press,
// as Caps Lock needs.
BYTE g_keys[256] = {};
// What GetAsyncKeyState reports as "pressed since the last query".
BYTE g_pressedSinceQuery[256] = {};
std::vector<UINT> g_beeps;
std::vector<HelpCall> g_helpCalls;
bool g_helpMode = false;

// The messages now being handled, the innermost last. GetCurrentMessage reads the top, and
// InOwnHandler searches it all to learn whether a window is still busy.
std::vector<MSG> g_messageStack;
PreTranslateHook g_preTranslate;

// Links a Qt event with the message sent for it. MarkDefaultReached sets reached when the message
// gets as far as the default procedure, and the sender then lets Qt do its own handling as well.
struct QtEventContext {
    HWND hwnd;
    UINT message;
    bool reached;
};
std::vector<QtEventContext*> g_qtContexts;

// Owns the device contexts handed out by GetDC and BeginPaint until ReleaseDC or EndPaint erases
// them. Callers hold only the handle.
std::unordered_map<HDC, std::unique_ptr<CDC>> g_dcs;

// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters pass through untouched.
// Class and message names are compared in this form.
std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// The real clock is monotonic and starts at the first call, so changing the system time does not
// disturb timers. The values are only good for differences within this run.
uint64_t Now() {
    if (g_manualClock) return g_manualNow;
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return static_cast<uint64_t>(clock.elapsed());
}

// Without an application object there is no GUI thread to compare with, and the caller counts as
// being on it, so that SendMessage calls the window procedure directly.
bool OnGuiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// A window that paints itself: its picture lives in the record's back buffer.
class WindowWidget : public QWidget {
public:
    explicit WindowWidget(QWidget* parent) : QWidget(parent) {
        // The back buffer covers the whole widget with opaque pixels, so Qt need not clear it
        // first, which would flicker. Mouse tracking is needed to get moves while no button is
        // held.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        HWND h = winlayer::HandleOf(this);
        if (!h) return;
        // Called for its effect: a buffer that was put off until now is made here, before the
        // window is asked to paint into it.
        winlayer::BackBuffer(h);
        winlayer::PaintIfDirty(h);
        // The WM_PAINT handler may have destroyed the window, and then h is no longer a record to
        // read a buffer from.
        if (!IsWindow(h)) return;
        QPainter p(this);
        p.drawImage(0, 0, winlayer::BackBuffer(h));
    }
    // The window manager's close button is the system menu's Close: the
    // window decides (a frame asks about unsaved work first), Qt does not.
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        if (isWindow()) winlayer::RequestWindowClose(this);
    }
};

void CopyUtf8(const std::string& text, char* buffer, int size, int* copied) {
    *copied =
        size > 0 ? static_cast<int>(CopyUtf8ToBuffer(text, buffer, static_cast<size_t>(size))) : 0;
}

void ScheduleTimerPump();

// The timer comes by value, since its handler may kill it or add others and so move the entries of
// g_timers. The callback travels in lParam, where DispatchMessage finds it.
void FireTimer(Timer t) {
    MSG msg{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), static_cast<DWORD>(Now()),
            {}};
    DispatchMessage(&msg);
}

// Fires every timer due at or before the limit, earliest first.
void RunDueTimers(uint64_t limit, bool moveClock) {
    // The search starts over for each firing because a handler can add and kill timers. The bound
    // of 100000 firings keeps a single call from running on without end.
    for (int guard = 0; guard < 100000; ++guard) {
        auto best = g_timers.end();
        for (auto it = g_timers.begin(); it != g_timers.end(); ++it) {
            if (it->due <= limit && (best == g_timers.end() || it->due < best->due ||
                                     (it->due == best->due && it->order < best->order)))
                best = it;
        }
        if (best == g_timers.end()) break;
        // The manual clock stands at the timer's own due time while it fires, so a timer set by
        // its handler counts from that moment and not from the end of the whole step.
        if (moveClock) g_manualNow = best->due;
        const Timer fired = *best;
        // The next time counts from the last due time, not from now, so late firing does not add
        // up. With due 100, elapse 10 and limit 125 it fires for 100, 110 and 120 and is left at
        // 130. This must come before the firing, since the handler may change g_timers and make
        // the iterator invalid.
        best->due += std::max<UINT>(best->elapse, 1);
        winlayer::AtEventBoundary("WM_TIMER", [&] { FireTimer(fired); });
    }
}

void ScheduleTimerPump() {
    // On the manual clock nothing may fire by itself, and without an application there is no event
    // loop to drive a QTimer.
    if (g_manualClock || !QCoreApplication::instance()) return;
    if (!g_timerPump) {
        g_timerPump = new QTimer(QCoreApplication::instance());
        // One single-shot Qt timer serves all entries: it is set for the earliest one, fires
        // whatever is due, and is then set again.
        g_timerPump->setSingleShot(true);
        QObject::connect(g_timerPump, &QTimer::timeout, [] {
            RunDueTimers(Now(), false);
            ScheduleTimerPump();
        });
    }
    if (g_timers.empty()) {
        g_timerPump->stop();
        return;
    }
    uint64_t next = UINT64_MAX;
    for (const auto& t : g_timers)
        next = std::min(next, t.due);
    const uint64_t now = Now();
    // An overdue timer gives 0, that is, the next turn of the event loop. The cap of 1 << 30 ms,
    // about twelve days, keeps the wait within an int; a later timer just has the pump start once
    // more.
    g_timerPump->start(static_cast<int>(next > now ? std::min<uint64_t>(next - now, 1 << 30) : 0));
}

void DrainPosted() {
    {
        // Cleared before any dispatching, so that a message posted by a handler during this drain
        // can schedule the next one.
        std::lock_guard lock(g_postLock);
        g_drainScheduled = false;
    }
    // A PeekMessage or GetMessage call is running Qt's events right now. The messages stay queued,
    // because its caller is to receive them.
    if (g_drainSuspended) return;
    while (true) {
        MSG msg;
        {
            // The lock covers only taking one message out. Holding it through the dispatch would
            // deadlock as soon as the handler posted something.
            std::lock_guard lock(g_postLock);
            if (g_posted.empty()) return;
            msg = g_posted.front();
            g_posted.pop_front();
        }
        // A quit has no window to go to. It is noted for the message loop, and the messages queued
        // behind it are still delivered.
        if (msg.message == WM_QUIT) {
            g_quitPosted = true;
            g_quitCode = static_cast<int>(msg.wParam);
            continue;
        }
        winlayer::AtEventBoundary("posted message", [&] { DispatchMessage(&msg); });
    }
}

void ScheduleDrain() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (g_drainScheduled) return;
    g_drainScheduled = true;
    QMetaObject::invokeMethod(
        app, [] { DrainPosted(); }, Qt::QueuedConnection);
}

// A null hwnd matches messages of any window, and lo and hi both 0 mean no limit on the number.
// Otherwise both ends of the range count.
bool Matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
    if (hwnd && m.hwnd != hwnd) return false;
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

QWidget* ParentWidgetFor(HWND parent) {
    return parent && parent->widget ? parent->widget.data() : nullptr;
}

// Qt disables a widget's child windows with it; the system does not: an
// owned window is disabled only by its own style. A window opened while
// its owner is disabled (a preview over a disabled frame) takes mouse
// clicks on its controls.
void KeepOwnedWindowsUsable() {
    for (HWND t : g_topLevels)
        if (t->widget && t->widget->isWindow() && !(t->style & WS_DISABLED) &&
            !t->widget->isEnabled())
            t->widget->setEnabled(true);
}

// Sets only the direct children: Qt disables what lies inside them along with them and keeps their
// own setting for later. The top's own widget is left as it is, and a child with WS_DISABLED stays
// disabled when the top is enabled again.
void ApplyEnabledToChildren(HWND top) {
    const bool topEnabled = !(top->style & WS_DISABLED);
    for (HWND c : top->children) {
        if (c->widget) c->widget->setEnabled(topEnabled && !(c->style & WS_DISABLED));
    }
    KeepOwnedWindowsUsable();
}

QRect ClientQRect(HWND h) {
    if (!h || !h->widget) return QRect();
    return QRect(QPoint(0, 0), h->widget->size());
}

// Called for the next window created and then dropped; see CreateWindowEx.
std::function<void(HWND)> g_createHook;

} // namespace

// ---- the layer's shared pieces ----------------------------------------------
namespace winlayer {

// The handle is kept as a property of the widget, and the check against g_live turns one that
// outlived its window into null. Widgets that Qt made for its own use have no such property and
// also give null.
HWND HandleOf(const QWidget* widget) {
    if (!widget) return nullptr;
    const QVariant v = widget->property("lumora_hwnd");
    if (!v.isValid()) return nullptr;
    HWND h = reinterpret_cast<HWND>(v.value<quintptr>());
    return h && g_live.count(h) ? h : nullptr;
}

HWND NearestHandle(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (HWND h = HandleOf(w)) return h;
        // A window of the toolkit's own (a message box, a file dialog, a
        // drop-down list) answers for itself: what happens in it is never
        // the business of the window it stands over.
        if (w->isWindow()) break;
    }
    return nullptr;
}

// Searches from the newest context back, because the same message may be under way twice for one
// window when a handler causes a second event. The inner one is then the one being answered.
void MarkDefaultReached(HWND hwnd, UINT message) {
    for (auto it = g_qtContexts.rbegin(); it != g_qtContexts.rend(); ++it) {
        if ((*it)->hwnd == hwnd && (*it)->message == message) {
            (*it)->reached = true;
            return;
        }
    }
}

// The control's id goes into the low word of wParam and the code into the high one: control 1001
// with EN_CHANGE gives 0x030003E9. A control without a parent has nobody to tell.
void NotifyParent(HWND control, UINT code) {
    if (!IsWindow(control) || !control->parent) return;
    SendMessage(control->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control->id), code),
                reinterpret_cast<LPARAM>(control));
}

// The caller passes the head of whatever record the code calls for, with the other fields already
// filled in; the three common ones are set here. The parent's answer comes back, or 0 when there
// is no parent.
LRESULT NotifyParentNm(HWND control, UINT code, NMHDR* header) {
    if (!IsWindow(control) || !control->parent) return 0;
    header->hwndFrom = control;
    header->idFrom = static_cast<UINT_PTR>(control->id);
    header->code = code;
    return SendMessage(control->parent, WM_NOTIFY, static_cast<WPARAM>(control->id),
                       reinterpret_cast<LPARAM>(header));
}

// Whether the program shows anything at all. Only a program that shows
// nothing (a shell print, whose frame never shows) puts its pictures off: a
// window made behind a shown one keeps the order of paints it always had.
bool AnyWindowShown() {
    const QWidgetList tops = QApplication::topLevelWidgets();
    return std::any_of(tops.begin(), tops.end(), [](const QWidget* w) { return w->isVisible(); });
}

// The size the buffer has or will have once made. Compare with this and not with
// backBuffer.size(), which is empty while the buffer is put off.
QSize BackBufferSize(HWND h) {
    return h->backBuffer.isNull() && h->pendingBuffer.isValid() ? h->pendingBuffer
                                                                : h->backBuffer.size();
}

// Read the buffer through this function, since it makes one that was put off. The reference ends
// its use when ResizeBackBuffer replaces the image.
QImage& BackBuffer(HWND h) {
    if (h->backBuffer.isNull() && h->pendingBuffer.isValid()) {
        h->backBuffer = QImage(h->pendingBuffer, QImage::Format_RGB32);
        h->backBuffer.fill(QColor(255, 255, 255));
        // What is due for painting was marked when the size was taken, and a
        // paint since may have taken it: as if the buffer had been there.
        h->pendingBuffer = QSize();
    }
    return h->backBuffer;
}

// Gives a self-painting window a picture of the new size and marks all of it for erasing and
// painting. Nothing happens when the size stays the same, so repeated calls cause no extra paints.
void ResizeBackBuffer(HWND h, const QSize& size) {
    if (!h->paintsItself) return;
    // A zero width or height would give a null image, which no painter can draw on: 0 by 20
    // becomes 1 by 20.
    const QSize s(std::max(size.width(), 1), std::max(size.height(), 1));
    if (BackBufferSize(h) == s) return;
    // With no window shown, only the size is kept, and BackBuffer makes the image when someone
    // needs it. The dirty region is set at once, so the later paint covers the whole window.
    if (h->backBuffer.isNull() && !(h->widget && h->widget->isVisible()) && !AnyWindowShown()) {
        h->pendingBuffer = s;
        h->dirty = QRegion(QRect(QPoint(0, 0), s));
        h->eraseNeeded = true;
        return;
    }
    h->pendingBuffer = QSize();
    QImage next(s, QImage::Format_RGB32);
    next.fill(QColor(255, 255, 255));
    // The old picture stays at the top left, so the window shows its former content and not white
    // until it is painted again.
    if (!h->backBuffer.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, h->backBuffer);
    }
    h->backBuffer = std::move(next);
    h->dirty = QRegion(QRect(QPoint(0, 0), s));
    h->eraseNeeded = true;
}

void PaintIfDirty(HWND h) {
    if (!IsWindow(h) || !h->paintsItself || h->dirty.isEmpty()) return;
    // A paint that failed leaves what it drew; it is not tried again until
    // the window is invalidated anew.
    AtEventBoundary("WM_PAINT", [&] { SendMessage(h, WM_PAINT, 0, 0); });
    // A handler that did not call BeginPaint leaves the region set. Dropping it here keeps the
    // next paint event from sending the same WM_PAINT over and over.
    if (IsWindow(h) && !h->dirty.isEmpty()) {
        h->dirty = QRegion();
        h->eraseNeeded = false;
    }
}

namespace {

constexpr const char* kClosePending = "lumora_close_pending";

// Whether a handler of the window, or of a window inside it, is running
// now: the window cannot go before it returns.
bool InOwnHandler(HWND top) {
    // The stack can still name windows destroyed further in, so each handle is checked before its
    // parents are followed.
    for (const MSG& m : g_messageStack)
        if (IsWindow(m.hwnd) && GetAncestorTopLevel(m.hwnd) == top) return true;
    return false;
}

} // namespace

void RequestWindowClose(QWidget* window) {
    HWND h = HandleOf(window);
    if (!h || !IsWindow(h)) return;
    // A pop-up menu never outlives the window it was opened over: it goes
    // first, and the close waits until the code that opened it is done.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    // Nor may it go while another window is modal, its own dialogs too.
    const QWidget* modal = QApplication::activeModalWidget();
    const bool blocked = modal && modal->window() != window;
    // The close is put off while the window is busy, disabled, under a pop-up or behind another
    // modal window, and tried again after 50 ms. The property on the widget keeps several clicks
    // on the close button from starting several such timers.
    if (InOwnHandler(h) || !IsWindowEnabled(h) || QApplication::activePopupWidget() || blocked) {
        if (window->property(kClosePending).toBool()) return;
        window->setProperty(kClosePending, true);
        // The widget may be deleted during the wait. The guarded pointer then turns null and the
        // retry does nothing.
        QPointer<QWidget> target(window);
        QTimer::singleShot(50, window, [target] {
            if (!target) return;
            target->setProperty(kClosePending, false);
            RequestWindowClose(target);
        });
        return;
    }
    // Sent as the system command and not as WM_CLOSE, so that a window which handles its system
    // menu sees the close there first.
    AtEventBoundary("WM_CLOSE", [h] { SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0); });
}

// Reached through CallWindowProc when a subclass passes WM_PAINT on to the class's own procedure.
// During the trial in PaintOverControl, that means the program leaves the drawing to the toolkit.
void NoteDefaultPaint(HWND h) {
    if (IsWindow(h) && h->ownPaint == OwnPaint::Trying) h->ownPaint = OwnPaint::No;
}

// Lets a subclassed control paint in place of the toolkit; false means Qt should draw it. The
// answer is found by a trial on the first exposure: ownPaint goes from Unknown to Trying and then
// to Yes or No. No is final, so later exposures return at once.
bool PaintOverControl(HWND h, const QRegion& exposed) {
    if (!IsWindow(h) || !h->widget || h->ownPaint == OwnPaint::No) return false;
    if (h->ownPaint == OwnPaint::Unknown) {
        // Windows of our own widgets show their buffer themselves, and a
        // control nobody subclassed looks as the toolkit draws it.
        if (h->paintsItself || !h->cls || !h->cls->make || h->proc == h->cls->proc) return false;
        // For the trial the control is treated as a window that paints itself, because BeginPaint
        // gives a drawing surface on the back buffer only to those.
        h->ownPaint = OwnPaint::Trying;
        h->paintsItself = true;
        ResizeBackBuffer(h, h->widget->size());
        // Keeps ShowBuffer from asking for another update while this paint event is still running.
        h->paintingOver = true;
        AtEventBoundary("WM_PAINT", [&] { SendMessage(h, WM_PAINT, 0, 0); });
        // The control destroyed itself while painting. True tells the caller that nothing is left
        // for the toolkit to draw.
        if (!IsWindow(h)) return true;
        h->paintingOver = false;
        // The message went on to the class's procedure, so everything set up for the trial is
        // taken back and the control is an ordinary toolkit control again.
        if (h->ownPaint == OwnPaint::No) {
            h->paintsItself = false;
            h->backBuffer = QImage();
            h->pendingBuffer = QSize();
            h->dirty = QRegion();
            h->eraseNeeded = false;
            h->showBufferOnly = false;
            return false;
        }
        h->ownPaint = OwnPaint::Yes;
    } else if (!h->showBufferOnly) {
        // The control changed on its own (text, check, hover): its program
        // paints what the toolkit would have.
        h->dirty += exposed & QRect(QPoint(0, 0), BackBufferSize(h));
    }
    // Set by ShowBuffer when the buffer has been drawn already and only has to reach the screen.
    // It counts for one paint event, after which exposed parts are painted again.
    h->showBufferOnly = false;
    BackBuffer(h);
    h->paintingOver = true;
    PaintIfDirty(h);
    if (!IsWindow(h) || !h->widget) return true;
    h->paintingOver = false;
    QPainter p(h->widget);
    p.drawImage(0, 0, BackBuffer(h));
    return true;
}

void ChangeFocus(HWND from, HWND to) {
    if (from == to) return;
    // Changed before either message goes out, so a handler that calls GetFocus gets the new
    // window, and one that sets the same focus again ends at once.
    g_focus = to;
    if (from && IsWindow(from)) SendMessage(from, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
    if (to && IsWindow(to)) {
        // The nearest dialog above the window remembers it as its last focus. Dialogs further out
        // are not told.
        for (HWND d = to->parent; d; d = d->parent) {
            if (d->dialog) {
                d->dialog->lastFocus = to;
                break;
            }
        }
        SendMessage(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(from), 0);
        // The WM_SETFOCUS handler may have destroyed the window, hence one more check before its
        // default button is looked for.
        if (IsWindow(to)) ShowDefaultButtonFor(to);
    }
}

void SetCreateHook(std::function<void(HWND)> hook) {
    g_createHook = std::move(hook);
}

} // namespace winlayer

// ---- window classes ---------------------------------------------------------
namespace {
// Made on first use, so classes can also be registered while other globals are still being
// constructed. The map never moves its entries, and windows rely on that: each keeps a pointer to
// its class.
std::map<std::string, WindowClassInfo>& Classes() {
    static std::map<std::string, WindowClassInfo> classes;
    return classes;
}
} // namespace

namespace winlayer {
const WindowClassInfo* FindClass(const std::string& name) {
    EnsureBuiltInClasses();
    auto it = Classes().find(Lower(name));
    return it == Classes().end() ? nullptr : &it->second;
}
void RegisterBuiltInClass(WindowClassInfo info) {
    // The key is taken before info is moved from, as the move may leave the name empty. A class
    // registered again under the same name replaces the old content at the same address.
    const std::string key = Lower(info.name);
    Classes()[key] = std::move(info);
}
} // namespace winlayer

BOOL RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return FALSE;
    // The built-in classes must be in the table first; otherwise a program could register one of
    // their names and the duplicate test would not notice.
    winlayer::EnsureBuiltInClasses();
    const std::string key = Lower(wc->lpszClassName);
    if (Classes().count(key)) return FALSE;
    WindowClassInfo info;
    info.name = wc->lpszClassName;
    info.proc = wc->lpfnWndProc;
    info.style = wc->style;
    info.background = wc->hbrBackground;
    info.cursor = wc->hCursor;
    Classes()[key] = std::move(info);
    return TRUE;
}

// The class name in the answer points into the class table and belongs to it, so the caller must
// not free or change it.
BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* wc) {
    const WindowClassInfo* info = className ? winlayer::FindClass(className) : nullptr;
    if (!info || !wc) return FALSE;
    *wc = WNDCLASS{};
    wc->style = info->style;
    wc->lpfnWndProc = info->proc;
    wc->hbrBackground = info->background;
    wc->hCursor = info->cursor;
    wc->lpszClassName = info->name.c_str();
    return TRUE;
}

int GetClassName(HWND hwnd, char* buffer, int size) {
    int copied = 0;
    if (!IsWindow(hwnd)) {
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    CopyUtf8(hwnd->cls->name, buffer, size, &copied);
    return copied;
}

std::string GetClassNameString(HWND hwnd) {
    return IsWindow(hwnd) ? hwnd->cls->name : std::string();
}

// The address of a static byte serves as the handle: not null and the same at each call, but with
// nothing behind it to read.
HINSTANCE AfxGetInstanceHandle() {
    static char module;
    return reinterpret_cast<HINSTANCE>(&module);
}
HINSTANCE AfxGetResourceHandle() {
    return AfxGetInstanceHandle();
}

// ---- creation and the tree --------------------------------------------------
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* text, DWORD style, int x,
                    int y, int cx, int cy, HWND parent, HMENU menuOrId, HINSTANCE instance,
                    void* param) {
    // Creating goes in fixed steps: check the arguments, build the record and its widget, enter
    // both in the lists, then send WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE, and show the
    // window last. Any of the messages may destroy the window, so the handle is checked again
    // between them.
    if (!className || !qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    const WindowClassInfo* cls = winlayer::FindClass(className);
    if (!cls) return nullptr;
    if ((style & WS_CHILD) && !IsWindow(parent)) return nullptr;
    // A dead parent is an error for a child, but a top-level window merely loses its owner.
    if (parent && !IsWindow(parent)) parent = nullptr;
    winlayer::EnsureInputFilter();

    auto* h = new HWND__;
    h->cls = cls;
    // WS_VISIBLE is not stored: the widget knows whether it is hidden, and GetWindowLongPtr puts
    // the bit back from there.
    h->style = style & ~WS_VISIBLE;
    h->exStyle = exStyle;
    h->proc = cls->proc;
    h->text = text ? text : "";
    // One argument has two meanings: for a child it is the control id, for a top-level window the
    // menu. The same holds for parent, which becomes the owner of a top-level window.
    if (style & WS_CHILD) {
        h->parent = parent;
        h->id = static_cast<int>(reinterpret_cast<intptr_t>(menuOrId));
    } else {
        h->owner = parent;
        h->menu = menuOrId;
    }
    QWidget* parentWidget = ParentWidgetFor(parent);
    QWidget* w = cls->make ? cls->make(h, parentWidget) : nullptr;
    // A class without a widget maker of its own gets a plain widget with a back buffer, drawn by
    // its WM_PAINT handler.
    if (!w) {
        w = new WindowWidget(parentWidget);
        h->paintsItself = true;
    }
    if (!(style & WS_CHILD)) {
        if (parentWidget && !w->isWindow())
            w->setWindowFlags(Qt::Window);
        else if (!parentWidget && !w->isWindow())
            w->setWindowFlags(Qt::Window);
        if (!h->text.empty()) w->setWindowTitle(QString::fromStdString(h->text));
    }
    h->widget = w;
    w->setProperty("lumora_hwnd", QVariant::fromValue(reinterpret_cast<quintptr>(h)));
    g_live.insert(h);
    if (h->parent)
        h->parent->children.push_back(h);
    else
        g_topLevels.push_back(h);

    // Only cx is tested, and cy is then replaced whatever it was; x and y work the same way. The
    // CREATESTRUCT below carries the replaced numbers.
    if (cx == CW_USEDEFAULT) {
        cx = 640;
        cy = 480;
    }
    if (x == CW_USEDEFAULT) {
        x = 0;
        y = 0;
    }
    w->setGeometry(x, y, std::max(cx, 0), std::max(cy, 0));
    // A child made without WS_VISIBLE stays hidden when its parent shows,
    // until the program shows it.
    if ((style & WS_CHILD) && !(style & WS_VISIBLE)) w->hide();
    winlayer::ResizeBackBuffer(h, w->size());
    if (style & WS_DISABLED) w->setEnabled(false);
    // A child added to a disabled top-level window starts disabled, as ApplyEnabledToChildren
    // would have made it. Deeper children need nothing here, since Qt passes the state down.
    if (h->parent && (h->parent->style & WS_DISABLED) && !h->parent->parent) w->setEnabled(false);
    if (!h->parent && !(style & WS_DISABLED)) KeepOwnedWindowsUsable();

    if (g_createHook) {
        // Taken out and cleared before the call, so it runs for this window only and not for one
        // that the hook itself creates.
        auto hook = std::move(g_createHook);
        g_createHook = nullptr;
        hook(h);
    }
    CREATESTRUCT cs{param, instance,  menuOrId, parent, cy, cx, y, x, static_cast<LONG>(style),
                    text,  className, exStyle};
    // FALSE from WM_NCCREATE gives up the window. One that is already being destroyed is left to
    // the call that destroys it.
    if (!SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) && IsWindow(h) &&
        !h->destroying) {
        DestroyWindow(h);
        return nullptr;
    }
    // WM_CREATE refuses with -1, not with 0. DestroyWindow returns at once for a handle that is
    // gone, so both cases can share this path.
    if (!IsWindow(h) || SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    if (!IsWindow(h)) return nullptr;
    if (h->menu && !(style & WS_CHILD)) DrawMenuBar(h);
    // The first size is reported even though nothing changed, because windows lay out their
    // content in this handler.
    SendMessage(h, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(w->width()), static_cast<WORD>(w->height())));
    SendMessage(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    if (IsWindow(h) && (style & WS_VISIBLE)) ShowWindow(h, SW_SHOW);
    return IsWindow(h) ? h : nullptr;
}

// Takes a window apart from the outside in: WM_DESTROY, its children, the windows it owns,
// WM_NCDESTROY, then every list that names it, then the widget and the record. After this the
// handle must not be followed any more.
BOOL DestroyWindow(HWND h) {
    if (!IsWindow(h) || h->destroying) return FALSE;
    // Makes a second DestroyWindow from a WM_DESTROY handler return FALSE instead of starting over
    // on the same record.
    h->destroying = true;
    if (g_capture == h) ReleaseCapture();
    if (h->widget) h->widget->hide();
    SendMessage(h, WM_DESTROY, 0, 0);
    // Children go in creation order, after their parent heard WM_DESTROY.
    const std::vector<HWND> children = h->children;
    for (HWND c : children)
        DestroyWindow(c);
    // Owned top-level windows go with their owner.
    const std::vector<HWND> tops = g_topLevels;
    for (HWND t : tops) {
        if (t->owner == h) DestroyWindow(t);
    }
    // The last message for the window. The record is still whole here, so the handler can read its
    // data and let go of its own object.
    SendMessage(h, WM_NCDESTROY, 0, 0);
    // A top-level window's menu goes with it.
    if (!(h->style & WS_CHILD) && h->menu) DestroyMenu(h->menu);
    if (g_focus == h) g_focus = nullptr;
    if (g_active == h) g_active = nullptr;
    if (g_capture == h) g_capture = nullptr;
    // Timers and posted messages of the window go too. Otherwise they would stay in their queues
    // under a handle that no longer names it.
    g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(),
                                  [h](const Timer& t) { return t.hwnd == h; }),
                   g_timers.end());
    {
        std::lock_guard lock(g_postLock);
        g_posted.erase(std::remove_if(g_posted.begin(), g_posted.end(),
                                      [h](const MSG& m) { return m.hwnd == h; }),
                       g_posted.end());
    }
    if (h->parent) {
        auto& sib = h->parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
    } else {
        g_topLevels.erase(std::remove(g_topLevels.begin(), g_topLevels.end(), h),
                          g_topLevels.end());
    }
    for (auto it = g_dcs.begin(); it != g_dcs.end();) {
        it = it->second && it->second->m_hDC == nullptr ? g_dcs.erase(it) : std::next(it);
    }
    g_live.erase(h);
    if (QWidget* w = h->widget.data()) {
        // The widget lives on until deleteLater takes effect. Without the property, events that
        // still reach it find no handle.
        w->setProperty("lumora_hwnd", QVariant());
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(0);
        const bool topLevel = w->isWindow();
        // Qt may still be inside an event of this widget (a click that ended a
        // dialog): let the event loop delete it.
        w->setParent(nullptr);
        // A top-level's window on the server goes now, though: one shown
        // while the program was busy and hidden before a window manager had
        // taken it on stayed mapped, unmanaged and unpainted, until the
        // widget's deletion came, which could be as late as the next print.
        if (topLevel)
            if (QWindow* native = w->windowHandle()) native->destroy();
        w->deleteLater();
    }
    delete h;
    return TRUE;
}

BOOL IsWindow(HWND h) {
    return h && g_live.count(h) ? TRUE : FALSE;
}

// True at any depth, but only along the parent chain: an owned window is not a child, and neither
// is the window itself.
BOOL IsChild(HWND parent, HWND h) {
    if (!IsWindow(parent) || !IsWindow(h)) return FALSE;
    for (HWND p = h->parent; p; p = p->parent) {
        if (p == parent) return TRUE;
    }
    return FALSE;
}

// Gives the owner for a top-level window, so a result does not prove that the window is a child.
// Read h->parent where the difference matters.
HWND GetParent(HWND h) {
    if (!IsWindow(h)) return nullptr;
    return h->parent ? h->parent : h->owner;
}

// Returns the former parent, which is null for a window that was top-level as well as on failure.
// The window joins the new list at the end, the bottom of the child order.
HWND SetParent(HWND h, HWND parent) {
    if (!IsWindow(h) || (parent && !IsWindow(parent))) return nullptr;
    HWND old = h->parent;
    if (old) {
        auto& sib = old->children;
        sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
    } else {
        g_topLevels.erase(std::remove(g_topLevels.begin(), g_topLevels.end(), h),
                          g_topLevels.end());
    }
    h->parent = parent;
    // Qt hides a widget when its parent changes and may move it, so both are noted first and
    // restored afterwards.
    const bool visible = h->widget && !h->widget->isHidden();
    const QRect geo = h->widget ? h->widget->geometry() : QRect();
    if (parent) {
        parent->children.push_back(h);
        h->style |= WS_CHILD;
        if (h->widget) h->widget->setParent(parent->widget, Qt::Widget);
    } else {
        g_topLevels.push_back(h);
        if (h->widget) h->widget->setParent(nullptr, Qt::Window);
    }
    if (h->widget) {
        h->widget->setGeometry(geo);
        h->widget->setVisible(visible);
    }
    return old;
}

// Visits the leaves only: a visible window with children stands for them and is not visited
// itself, even if all of them are hidden. The visitor must not destroy the window it is given,
// because the loop asks it for its next sibling.
void ForEachShownControl(HWND parent, const std::function<void(HWND)>& visit) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        if (GetWindow(c, GW_CHILD))
            ForEachShownControl(c, visit);
        else
            visit(c);
    }
}

HWND GetWindow(HWND h, UINT cmd) {
    if (!IsWindow(h)) return nullptr;
    // Children are ordered from top to bottom, so GW_HWNDFIRST is the topmost one. For top-level
    // windows the list order is that of joining, not of stacking.
    const std::vector<HWND>& sib = h->parent ? h->parent->children : g_topLevels;
    auto it = std::find(sib.begin(), sib.end(), h);
    switch (cmd) {
    case GW_CHILD:
        return h->children.empty() ? nullptr : h->children.front();
    case GW_HWNDFIRST:
        return sib.empty() ? nullptr : sib.front();
    case GW_HWNDLAST:
        return sib.empty() ? nullptr : sib.back();
    case GW_HWNDNEXT:
        return it == sib.end() || std::next(it) == sib.end() ? nullptr : *std::next(it);
    case GW_HWNDPREV:
        return it == sib.begin() || it == sib.end() ? nullptr : *std::prev(it);
    case GW_OWNER:
        return h->owner;
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND h) {
    if (!h) return g_topLevels.empty() ? nullptr : g_topLevels.front();
    return GetWindow(h, GW_CHILD);
}

HWND GetAncestorTopLevel(HWND h) {
    if (!IsWindow(h)) return nullptr;
    while (h->parent)
        h = h->parent;
    return h;
}

// Looks at direct children only and takes the first match, so of two controls with the same id the
// one higher in the order is found.
HWND GetDlgItem(HWND dialog, int id) {
    if (!IsWindow(dialog)) return nullptr;
    for (HWND c : dialog->children) {
        if (c->id == id) return c;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND h) {
    return IsWindow(h) ? h->id : 0;
}

std::vector<HWND> GetTopLevelWindows() {
    return g_topLevels;
}

// Null stands for the screen elsewhere in this layer: GetDC gives a context without a window,
// MapWindowPoints uses origin 0,0, and GetTopWindow starts with the top-level windows.
HWND GetDesktopWindow() {
    return nullptr;
}

LONG_PTR GetWindowLongPtr(HWND h, int index) {
    if (!IsWindow(h)) return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(h->proc);
    case GWLP_ID:
        return h->id;
    case GWL_STYLE: {
        // The stored style has no visible bit, so it is added from the widget's own flag. A child
        // in a hidden parent still counts as visible here, unlike in IsWindowVisible.
        DWORD s = h->style;
        if (h->widget && !h->widget->isHidden()) s |= WS_VISIBLE;
        return static_cast<LONG_PTR>(s);
    }
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(h->exStyle);
    case GWLP_USERDATA:
        return h->userData;
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(h->parent ? h->parent : h->owner);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(AfxGetInstanceHandle());
    default:
        break;
    }
    if (h->dialog) {
        switch (index) {
        case DWLP_MSGRESULT:
            return h->dialog->msgResult;
        case DWLP_DLGPROC:
            return reinterpret_cast<LONG_PTR>(h->dialog->proc);
        case DWLP_USER:
            return h->dialog->user;
        default:
            break;
        }
    }
    return 0;
}

LONG_PTR SetWindowLongPtr(HWND h, int index, LONG_PTR value) {
    if (!IsWindow(h)) return 0;
    // Read before the change, as the result is the old value. For the style this matters twice,
    // since the visible bit comes from the widget and is about to change.
    const LONG_PTR old = GetWindowLongPtr(h, index);
    switch (index) {
    case GWLP_WNDPROC:
        h->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWLP_ID:
        h->id = static_cast<int>(value);
        return old;
    case GWL_STYLE: {
        const DWORD next = static_cast<DWORD>(value);
        h->style = next & ~WS_VISIBLE;
        if (h->widget) {
            // The visible bit is turned into a real show or hide, without activating the window,
            // and only when it differs from what the widget does now.
            if ((next & WS_VISIBLE) && h->widget->isHidden())
                ShowWindow(h, SW_SHOWNA);
            else if (!(next & WS_VISIBLE) && !h->widget->isHidden())
                ShowWindow(h, SW_HIDE);
            h->widget->setEnabled(!(next & WS_DISABLED));
        }
        SendMessage(h, WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), 0);
        return old;
    }
    case GWL_EXSTYLE:
        h->exStyle = static_cast<DWORD>(value);
        SendMessage(h, WM_STYLECHANGED, static_cast<WPARAM>(GWL_EXSTYLE), 0);
        return old;
    case GWLP_USERDATA:
        h->userData = value;
        return old;
    default:
        break;
    }
    if (h->dialog) {
        switch (index) {
        case DWLP_MSGRESULT:
            h->dialog->msgResult = value;
            return old;
        case DWLP_DLGPROC:
            h->dialog->proc = reinterpret_cast<DLGPROC>(value);
            return old;
        case DWLP_USER:
            h->dialog->user = value;
            return old;
        default:
            break;
        }
    }
    return 0;
}

// ---- messages ---------------------------------------------------------------
LRESULT SendMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    // Calls the window procedure directly and returns its answer; nothing is queued. A broadcast
    // goes to each top-level window and answers 0, as does a dead handle.
    if (h == HWND_BROADCAST) {
        for (HWND t : GetTopLevelWindows()) {
            if (IsWindow(t)) SendMessage(t, message, wParam, lParam);
        }
        return 0;
    }
    if (!IsWindow(h) || !h->proc) return 0;
    if (!OnGuiThread()) {
        // Windows belong to the GUI thread: a worker waits for the answer there.
        LRESULT result = 0;
        // The worker blocks until the GUI thread has run the message, so the captured references
        // stay valid. It also means the GUI thread must not be waiting for that worker, or both
        // stand still.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { result = SendMessage(h, message, wParam, lParam); },
            Qt::BlockingQueuedConnection);
        return result;
    }
    g_messageStack.push_back(MSG{h, message, wParam, lParam, static_cast<DWORD>(Now()), {}});
    // A handler may throw to the event boundary: the stack still unwinds.
    struct Pop {
        ~Pop() { g_messageStack.pop_back(); }
    } pop;
    return h->proc(h, message, wParam, lParam);
}

// Returns before the message is handled, so lParam must not point to something on the caller's
// stack. A null window is accepted: only a message loop will see that message, since
// DispatchMessage drops it.
BOOL PostMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (h != HWND_BROADCAST && h && !g_live.count(h)) return FALSE;
    {
        std::lock_guard lock(g_postLock);
        g_posted.push_back(MSG{h, message, wParam, lParam, 0, {}});
    }
    // The flag is tested in the queued call, which runs on the application's thread, and not here
    // on a thread that may be a worker.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            app,
            [] {
                if (!g_drainScheduled) ScheduleDrain();
            },
            Qt::QueuedConnection);
    }
    return TRUE;
}

// Only queues the quit and schedules no drain. It is picked up by the next PeekMessage or by a
// drain that runs for another message.
void PostQuitMessage(int exitCode) {
    std::lock_guard lock(g_postLock);
    g_posted.push_back(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, 0, {}});
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT lo, UINT hi, UINT remove) {
    // Qt's events are run first, so that input and timers can act before the queue is looked at.
    // With draining held off, posted messages are left for the search below.
    ++g_drainSuspended;
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    --g_drainSuspended;
    // Locked only after the events have run, because their handlers may post messages and need the
    // same lock.
    std::lock_guard lock(g_postLock);
    for (auto it = g_posted.begin(); it != g_posted.end(); ++it) {
        // WM_QUIT passes any filter; otherwise a loop waiting for one window's messages would
        // never learn that the program ends.
        if (!Matches(*it, hwnd, lo, hi) && it->message != WM_QUIT) continue;
        if (msg) *msg = *it;
        if (remove & PM_REMOVE) g_posted.erase(it);
        return TRUE;
    }
    if (g_quitPosted) {
        if (msg) *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0, 0, {}};
        if (remove & PM_REMOVE) g_quitPosted = false;
        return TRUE;
    }
    return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT lo, UINT hi) {
    // Blocks until something matches. msg must not be null, unlike in PeekMessage, because its
    // number decides the result. Waiting for more events lets the program sleep between messages.
    while (true) {
        if (PeekMessage(msg, hwnd, lo, hi, PM_REMOVE)) return msg->message != WM_QUIT;
        if (!QCoreApplication::instance()) return FALSE;
        ++g_drainSuspended;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        --g_drainSuspended;
    }
}

BOOL TranslateMessage(const MSG*) {
    // Characters come with the key events themselves (see the input filter).
    return FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    // A timer with a callback bypasses the window procedure, and it works without a window too, so
    // this test has to come before the one for a null window.
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam,
                                                 static_cast<DWORD>(Now()));
        return 0;
    }
    if (!msg->hwnd) return 0;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PumpMessages() {
    if (!QCoreApplication::instance()) return;
    // Repeats because handlers can post further messages, and stops after eight rounds, so that
    // two windows posting to each other forever cannot hold it here.
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::processEvents();
        // processEvents leaves deferred deletions waiting when no event loop is running, so
        // widgets given to deleteLater are removed here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DrainPosted();
        // Taken after DrainPosted, which needs the lock itself, and released at the end of each
        // round.
        std::lock_guard lock(g_postLock);
        if (g_posted.empty()) break;
    }
}

LRESULT CallWindowProc(WNDPROC proc, HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    // A subclass reaches the original behaviour through this function. If it passes WM_PAINT to
    // the class's own procedure, it does not draw the control itself, and PaintOverControl has to
    // know.
    if (message == WM_PAINT && IsWindow(h) && h->cls && proc == h->cls->proc)
        winlayer::NoteDefaultPaint(h);
    return proc ? proc(h, message, wParam, lParam) : 0;
}

void SendMessageToDescendants(HWND h, UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) {
    if (!IsWindow(h)) return;
    // A copy, because a handler may add or destroy children. The check in the loop skips those
    // that went in the meantime.
    const std::vector<HWND> children = h->children;
    for (HWND c : children) {
        if (!IsWindow(c)) continue;
        SendMessage(c, message, wParam, lParam);
        if (deep) SendMessageToDescendants(c, message, wParam, lParam, TRUE);
    }
}

// The same name, in any case of its ASCII letters, gives the same number for the life of the
// program. An empty or null name gives 0.
UINT RegisterWindowMessage(const char* name) {
    if (!name || !*name) return 0;
    const std::string key = Lower(name);
    auto it = g_registeredMessages.find(key);
    if (it != g_registeredMessages.end()) return it->second;
    const UINT id = g_nextRegistered++;
    g_registeredMessages.emplace(key, id);
    return id;
}

DWORD GetMessagePos() {
    const QPoint p = QCursor::pos();
    return MAKELONG(static_cast<WORD>(p.x()), static_cast<WORD>(p.y()));
}

DWORD GetMessageTime() {
    return static_cast<DWORD>(Now());
}

// Points into the message stack, so it is good only until the next message is sent or the current
// handler returns. Copy what is needed before sending anything.
const MSG* GetCurrentMessage() {
    return g_messageStack.empty() ? nullptr : &g_messageStack.back();
}

void SetPreTranslateHook(PreTranslateHook hook) {
    g_preTranslate = std::move(hook);
}

LRESULT DeliverInputMessage(MSG* msg) {
    // Input has several takers, asked in order: the application's hook, the windows from the
    // target upwards, the dialog keys, and at last the window itself. The first to take it ends
    // the way, and the answer is then 0.
    if (g_preTranslate && g_preTranslate(msg)) return 0;
    if (!IsWindow(msg->hwnd)) return 0;
    // Windows from the target up, each once.
    if (CWnd::WalkPreTranslateTree(nullptr, msg)) return 0;
    // A dialog box run by the dialog functions alone has its keys (Tab,
    // Enter, Escape, mnemonics) handled by the dialog manager, as the
    // system's modal loop does; the class library's dialogs do it themselves.
    if (msg->message >= WM_KEYDOWN && msg->message <= WM_SYSCHAR) {
        HWND top = GetAncestorTopLevel(msg->hwnd);
        if (IsWindow(top) && top->dialog && top->dialog->inModalLoop &&
            !CWnd::FromHandlePermanent(top) && IsDialogMessage(top, msg))
            return 0;
    }
    return DispatchMessage(msg);
}

namespace {
// The context goes with its frame, also when a handler throws.
struct ContextScope {
    explicit ContextScope(QtEventContext& ctx) { g_qtContexts.push_back(&ctx); }
    ~ContextScope() { g_qtContexts.pop_back(); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;
};
} // namespace

namespace winlayer {
// Runs a message that stands for a Qt event; true when it reached the default
// procedure, so that Qt's own handling should run.
bool DeliverForQt(MSG* msg) {
    // The context must be in place before delivery, because the default procedure reports back
    // through g_qtContexts while the message is still running.
    QtEventContext ctx{msg->hwnd, msg->message, false};
    ContextScope scope(ctx);
    DeliverInputMessage(msg);
    return ctx.reached;
}
bool SendForQt(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    QtEventContext ctx{h, message, false};
    ContextScope scope(ctx);
    SendMessage(h, message, wParam, lParam);
    return ctx.reached;
}
} // namespace winlayer

// ---- timers -----------------------------------------------------------------
UINT_PTR SetTimer(HWND h, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (h && !IsWindow(h)) return 0;
    // Shorter periods are raised to 10 ms, so a request for 0 does not keep the event loop busy.
    elapse = std::max<UINT>(elapse, 10);
    if (!h) {
        // A timer without a window gets an id of its own.
        auto it = std::find_if(g_timers.begin(), g_timers.end(),
                               [id](const Timer& t) { return !t.hwnd && t.id == id; });
        // An id given without a window counts only if such a timer exists, which is then set anew.
        // Otherwise a fresh id is handed out, the first being 0x7FFF0001, and the caller must keep
        // it for KillTimer.
        if (id == 0 || it == g_timers.end()) id = ++g_nextThreadTimer;
    }
    // Setting a timer again under the same window and id restarts its period and replaces the
    // callback; no second one is made.
    for (auto& t : g_timers) {
        if (t.hwnd == h && t.id == id) {
            t.elapse = elapse;
            t.due = Now() + elapse;
            t.proc = proc;
            ScheduleTimerPump();
            return h ? id : id;
        }
    }
    g_timers.push_back(Timer{h, id, elapse, Now() + elapse, proc, g_timerOrder++});
    ScheduleTimerPump();
    return h ? (id ? id : 1) : id;
}

// Both the window and the id must match. A message the timer already sent is not taken back, and
// the pump is set anew in case this was the next one due.
BOOL KillTimer(HWND h, UINT_PTR id) {
    auto it = std::find_if(g_timers.begin(), g_timers.end(),
                           [&](const Timer& t) { return t.hwnd == h && t.id == id; });
    if (it == g_timers.end()) return FALSE;
    g_timers.erase(it);
    ScheduleTimerPump();
    return TRUE;
}

DWORD GetTickCount() {
    return static_cast<DWORD>(Now());
}

void UseManualTimerClock(bool manual) {
    // The manual clock takes over at the present time, so running timers keep the wait they had
    // left. A repeated call does not move it.
    if (manual && !g_manualClock) g_manualNow = Now();
    g_manualClock = manual;
    if (g_timerPump && manual) g_timerPump->stop();
    if (!manual) ScheduleTimerPump();
}

void AdvanceTimerClock(DWORD ms) {
    // Switches to the manual clock by itself. Advancing by 25 ms with a timer of 10 ms fires it at
    // 10 and at 20, and the clock then ends at 25, not at the last firing.
    UseManualTimerClock(true);
    const uint64_t target = g_manualNow + ms;
    RunDueTimers(target, true);
    g_manualNow = target;
}

// ---- input state ------------------------------------------------------------
HWND SetCapture(HWND h) {
    // Returns the previous holder. The loser is told after g_capture has changed and finds the new
    // holder in lParam; a dead handle leaves the capture as it was.
    HWND prev = g_capture;
    if (h && !IsWindow(h)) return prev;
    g_capture = h;
    if (prev && prev != h && IsWindow(prev))
        SendMessage(prev, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(h));
    return prev;
}

BOOL ReleaseCapture() {
    HWND prev = g_capture;
    g_capture = nullptr;
    if (prev && IsWindow(prev)) SendMessage(prev, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    return g_capture;
}

namespace winlayer {
void UpdateKeyState(UINT vk, bool down) {
    vk &= 0xFF;
    if (down) {
        // Auto-repeat sends more downs without an up between them, and only the first may flip the
        // toggle bit. From 0 a press gives 0x81, the release 0x01, the next press 0x80 and its
        // release 0x00.
        if (!(g_keys[vk] & 0x80)) {
            g_keys[vk] ^= 0x01;
            g_pressedSinceQuery[vk] = 1;
        }
        g_keys[vk] |= 0x80;
    } else {
        g_keys[vk] &= static_cast<BYTE>(~0x80);
    }
}
} // namespace winlayer

// A key that is down sets bit 15, which makes the SHORT negative, so "GetKeyState(vk) < 0" tests
// for down and "& 1" for the toggle.
SHORT GetKeyState(int vk) {
    const BYTE s = g_keys[vk & 0xFF];
    return static_cast<SHORT>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
    // Bit 0: pressed since the last query, which the query clears.
    const BYTE pressed = g_pressedSinceQuery[vk & 0xFF];
    g_pressedSinceQuery[vk & 0xFF] = 0;
    return static_cast<SHORT>(((g_keys[vk & 0xFF] & 0x80) ? 0x8000 : 0) | pressed);
}

void SetKeyDown(int vk, bool down) {
    winlayer::UpdateKeyState(static_cast<UINT>(vk), down);
}

void winlayer::SetKeyboardFocusReason(bool keyboard) {
    g_keyboardFocus = keyboard;
}

HWND SetFocus(HWND h) {
    HWND prev = g_focus;
    if (h && !IsWindow(h)) return nullptr;
    // The program's choice made while the window is disabled is the one it
    // gets back.
    if (HWND top = h ? GetAncestorTopLevel(h) : nullptr; top && top->keptFocus && h->widget)
        top->keptFocus = h->widget;
    if (h == prev) return prev;
    if (h && h->widget) {
        QWidget* w = h->widget;
        // Qt gives no focus to a widget whose policy is NoFocus, but the program may ask for it on
        // any window, so the policy is widened first.
        if (w->focusPolicy() == Qt::NoFocus && !w->focusProxy()) w->setFocusPolicy(Qt::ClickFocus);
        w->setFocus(g_keyboardFocus ? Qt::TabFocusReason : Qt::OtherFocusReason);
    }
    // Setting Qt's focus can already have brought g_focus to h. Only if it has not, as with a null
    // h, is the change made here, so the messages are not sent twice.
    if (g_focus != h) winlayer::ChangeFocus(g_focus, h);
    return prev;
}

HWND GetFocus() {
    return IsWindow(g_focus) ? g_focus : nullptr;
}

HWND GetActiveWindow() {
    if (IsWindow(g_active)) return g_active;
    // Before a window was activated through this layer, Qt's active window is asked, and its
    // nearest widget with a handle stands in.
    if (QWidget* w = QApplication::activeWindow()) return winlayer::NearestHandle(w);
    return nullptr;
}

HWND SetActiveWindow(HWND h) {
    HWND prev = GetActiveWindow();
    if (!IsWindow(h)) return prev;
    // Only top-level windows become active, so a control's handle activates the window around it.
    // The old one hears WM_ACTIVATE first, and nobody does when it stays the same.
    h = GetAncestorTopLevel(h);
    g_active = h;
    if (h->widget) h->widget->activateWindow();
    if (prev != h) {
        if (prev) SendMessage(prev, WM_ACTIVATE, 0, reinterpret_cast<LPARAM>(h));
        SendMessage(h, WM_ACTIVATE, 1, reinterpret_cast<LPARAM>(prev));
    }
    return prev;
}

HWND GetForegroundWindow() {
    return GetActiveWindow();
}

BOOL SetForegroundWindow(HWND h) {
    SetActiveWindow(h);
    return IsWindow(h);
}

BOOL EnableWindow(HWND h, BOOL enable) {
    if (!IsWindow(h)) return FALSE;
    // Taken before the style changes, as both the result and the WM_ENABLE test need the old
    // state. The return value says whether the window was disabled, not whether the call worked.
    const BOOL wasDisabled = (h->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable)
        h->style &= ~WS_DISABLED;
    else
        h->style |= WS_DISABLED;
    if (h->widget) {
        if (h->parent) {
            h->widget->setEnabled(enable);
        } else {
            // The toolkit moves the focus along the window's chain as its
            // controls go grey one by one, and the window came back from a
            // modal dialog with the keys going to a field of its status bar:
            // the control that had the focus keeps it over the dialog.
            if (!enable && !h->keptFocus) {
                h->keptFocus = h->widget->focusWidget();
                if (h->keptFocus) h->keptFocus->clearFocus();
            }
            ApplyEnabledToChildren(h);
            if (enable && h->keptFocus) {
                // Cleared before the focus is given back. SetFocus would otherwise store it again
                // as the focus to keep, and the next disabling would not note the control then in
                // use.
                const QPointer<QWidget> kept = std::exchange(h->keptFocus, nullptr);
                HWND back = kept && kept->isEnabled() && kept->isVisible()
                                ? winlayer::NearestHandle(kept)
                                : nullptr;
                if (back) {
                    kept->setFocus(Qt::OtherFocusReason);
                    SetFocus(back);
                }
            }
        }
        KeepOwnedWindowsUsable();
    }
    // Both sides are equal just when the state changes: a window that was disabled (TRUE) and is
    // being enabled (TRUE) hears it, one disabled twice does not.
    if (wasDisabled == (enable ? TRUE : FALSE)) SendMessage(h, WM_ENABLE, enable, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND h) {
    return IsWindow(h) && !(h->style & WS_DISABLED);
}

BOOL ShowWindow(HWND h, int cmd) {
    if (!IsWindow(h) || !h->widget) return FALSE;
    const BOOL wasVisible = !h->widget->isHidden();
    const bool show = cmd != SW_HIDE;
    // Sent while the old state still holds, and only if it will change. The handler may destroy
    // the window, hence the second check below.
    if (show != static_cast<bool>(wasVisible)) SendMessage(h, WM_SHOWWINDOW, show, 0);
    if (!IsWindow(h) || !h->widget) return wasVisible;
    if (!show) {
        h->widget->hide();
    } else {
        if (!h->parent) {
            // Top-level windows take the minimised and maximised states.
            Qt::WindowStates state = h->widget->windowState();
            // A maximised window that is minimised remembers that in restoreToMaximized.
            // SW_RESTORE then brings it back maximised, and a second SW_RESTORE, with the flag
            // cleared, makes it normal.
            if (cmd == SW_SHOWMINIMIZED || cmd == SW_MINIMIZE) {
                if (state & Qt::WindowMaximized) h->restoreToMaximized = true;
                state = (state & ~Qt::WindowMaximized) | Qt::WindowMinimized;
            } else if (cmd == SW_SHOWMAXIMIZED) {
                state = (state & ~Qt::WindowMinimized) | Qt::WindowMaximized;
            } else if (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) {
                if ((state & Qt::WindowMinimized) && h->restoreToMaximized)
                    state = Qt::WindowMaximized;
                else
                    state &= ~(Qt::WindowMinimized | Qt::WindowMaximized);
                h->restoreToMaximized = false;
            }
            if (state != h->widget->windowState()) h->widget->setWindowState(state);
        }
        h->widget->show();
        // Raising and activating go together, and the two commands made to show a window without
        // taking the focus skip both.
        if (!h->parent && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE) {
            h->widget->raise();
            SetActiveWindow(h);
        }
    }
    return wasVisible;
}

BOOL IsIconic(HWND h) {
    return IsWindow(h) && h->widget && (h->widget->windowState() & Qt::WindowMinimized);
}

BOOL IsZoomed(HWND h) {
    // A window minimised while maximised has both states in Qt's flags. It counts as minimised
    // only, so IsIconic and IsZoomed are never both true.
    return IsWindow(h) && h->widget && !(h->widget->windowState() & Qt::WindowMinimized) &&
           (h->widget->windowState() & Qt::WindowMaximized);
}

BOOL GetWindowPlacement(HWND h, WINDOWPLACEMENT* placement) {
    if (!IsWindow(h) || !h->widget || !placement) return FALSE;
    *placement = WINDOWPLACEMENT{};
    if (IsIconic(h)) {
        placement->showCmd = SW_SHOWMINIMIZED;
        if (h->restoreToMaximized) placement->flags |= WPF_RESTORETOMAXIMIZED;
    } else if (IsZoomed(h)) {
        placement->showCmd = SW_SHOWMAXIMIZED;
    } else {
        placement->showCmd = SW_SHOWNORMAL;
    }
    // The normal rectangle is the window's own while it is neither
    // minimised nor maximised, else the one it will come back to. It is the
    // rectangle GetWindowRect reports and MoveWindow takes, so that a frame
    // placed from it comes back at the same size; the window manager's
    // decorations, which a shown window gains, are not part of it.
    const bool normal = placement->showCmd == SW_SHOWNORMAL;
    const QRect r = normal ? QRect(h->widget->mapToGlobal(QPoint(0, 0)), h->widget->size())
                           : h->widget->normalGeometry();
    placement->rcNormalPosition = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
}

BOOL IsWindowVisible(HWND h) {
    if (!IsWindow(h)) return FALSE;
    // Each window up to the top-level one must be shown. The owner is not asked, nor whether
    // something else covers the window.
    for (HWND p = h; p; p = p->parent) {
        if (!p->widget || p->widget->isHidden()) return FALSE;
    }
    return TRUE;
}

BOOL GetCursorPos(POINT* pt) {
    if (!pt) return FALSE;
    const QPoint p = QCursor::pos();
    pt->x = p.x();
    pt->y = p.y();
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    QCursor::setPos(x, y);
    return TRUE;
}

void MessageBeep(UINT type) {
    g_beeps.push_back(type);
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

std::vector<UINT>& RecordedBeeps() {
    return g_beeps;
}

// ---- geometry ---------------------------------------------------------------
BOOL MoveWindow(HWND h, int x, int y, int cx, int cy, BOOL repaint) {
    // The null handle would mean the front of the order, but SWP_NOZORDER keeps it from being
    // looked at.
    return SetWindowPos(h, nullptr, x, y, cx, cy,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : UINT(SWP_NOREDRAW)));
}

BOOL SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
    if (!IsWindow(h) || !h->widget) return FALSE;
    QWidget* w = h->widget;
    const QRect old = w->geometry();
    QRect next = old;
    if (!(flags & SWP_NOMOVE)) next.moveTo(x, y);
    if (!(flags & SWP_NOSIZE)) next.setSize(QSize(std::max(cx, 0), std::max(cy, 0)));
    // The order is kept here for children only; for a top-level window the argument is ignored.
    if (!(flags & SWP_NOZORDER) && h->parent) {
        auto& sib = h->parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
        if (after == HWND_TOP || after == HWND_TOPMOST) {
            sib.insert(sib.begin(), h);
        } else if (after == HWND_BOTTOM || after == HWND_NOTOPMOST) {
            sib.push_back(h);
        } else {
            auto it = std::find(sib.begin(), sib.end(), after);
            // Behind the named sibling, which in this list means the next place. In the order A,
            // B, C, placing C after A gives A, C, B. A window that is not a sibling sends h to the
            // bottom.
            sib.insert(it == sib.end() ? sib.end() : std::next(it), h);
        }
        // The first child is on top.
        for (auto it = sib.rbegin(); it != sib.rend(); ++it) {
            if ((*it)->widget) (*it)->widget->raise();
        }
        // A window that clips its siblings never paints over them, wherever it
        // stands: the widgets underneath everything show that.
        for (HWND c : sib) {
            if ((c->style & WS_CLIPSIBLINGS) && c->widget) c->widget->lower();
        }
    }
    // Messages go out only for what differs from before, WM_SIZE ahead of WM_MOVE, and the buffer
    // has its new size by the time WM_SIZE is handled.
    if (next != old) {
        w->setGeometry(next);
        if (next.size() != old.size()) {
            winlayer::ResizeBackBuffer(h, next.size());
            SendMessage(
                h, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(next.width()), static_cast<WORD>(next.height())));
        }
        if (IsWindow(h) && next.topLeft() != old.topLeft()) {
            SendMessage(h, WM_MOVE, 0,
                        MAKELPARAM(static_cast<WORD>(next.x()), static_cast<WORD>(next.y())));
        }
    }
    if (!IsWindow(h)) return TRUE;
    // Shown without activation: a caller who wants the window active has to ask for that
    // separately.
    if (flags & SWP_SHOWWINDOW) ShowWindow(h, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW) ShowWindow(h, SW_HIDE);
    if (!(flags & SWP_NOREDRAW)) w->update();
    return TRUE;
}

BOOL GetWindowRect(HWND h, RECT* r) {
    if (!IsWindow(h) || !h->widget || !r) return FALSE;
    QWidget* w = h->widget;
    const QPoint tl = w->mapToGlobal(QPoint(0, 0));
    *r = RECT{tl.x(), tl.y(), tl.x() + w->width(), tl.y() + w->height()};
    return TRUE;
}

BOOL GetClientRect(HWND h, RECT* r) {
    if (!IsWindow(h) || !h->widget || !r) return FALSE;
    *r = RECT{0, 0, h->widget->width(), h->widget->height()};
    // Only windows that paint themselves have their bars inside the widget's area. With a bar 17
    // pixels wide, a widget of 300 leaves a client width of 283; the lower bound of 0 covers
    // windows narrower than the bar.
    if (h->paintsItself) {
        if (h->scroll[SB_VERT].visible)
            r->right = std::max(0, r->right - GetSystemMetrics(SM_CXVSCROLL));
        if (h->scroll[SB_HORZ].visible)
            r->bottom = std::max(0, r->bottom - GetSystemMetrics(SM_CYHSCROLL));
    }
    return TRUE;
}

namespace {
QPoint Origin(HWND h) {
    if (!h || !h->widget) return QPoint();
    return h->widget->mapToGlobal(QPoint(0, 0));
}
} // namespace

BOOL ClientToScreen(HWND h, POINT* pt) {
    if (!IsWindow(h) || !pt) return FALSE;
    const QPoint o = Origin(h);
    pt->x += o.x();
    pt->y += o.y();
    return TRUE;
}

BOOL ScreenToClient(HWND h, POINT* pt) {
    if (!IsWindow(h) || !pt) return FALSE;
    const QPoint o = Origin(h);
    pt->x -= o.x();
    pt->y -= o.y();
    return TRUE;
}

// A null or dead handle counts as the screen. From a window at 100,50 to one at 30,20 the shift is
// 70,30, so the point 5,5 becomes 75,35. The shift also comes back, packed into two words.
int MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count) {
    const QPoint a = IsWindow(from) ? Origin(from) : QPoint();
    const QPoint b = IsWindow(to) ? Origin(to) : QPoint();
    const QPoint d = a - b;
    for (UINT i = 0; i < count; ++i) {
        pts[i].x += d.x();
        pts[i].y += d.y();
    }
    return MAKELONG(static_cast<WORD>(d.x()), static_cast<WORD>(d.y()));
}

// Outside the client area the answer is null, over no child it is the parent itself. Hidden
// children are passed over, and the first hit wins, since the list runs from top to bottom.
HWND ChildWindowFromPoint(HWND parent, POINT pt) {
    if (!IsWindow(parent)) return nullptr;
    RECT rc;
    GetClientRect(parent, &rc);
    if (!PtInRect(&rc, pt)) return nullptr;
    for (HWND c : parent->children) {
        if (!c->widget || c->widget->isHidden()) continue;
        if (c->widget->geometry().contains(QPoint(pt.x, pt.y))) return c;
    }
    return parent;
}

HWND WindowFromPoint(POINT pt) {
    for (HWND t : g_topLevels) {
        if (!t->widget || t->widget->isHidden()) continue;
        RECT r;
        GetWindowRect(t, &r);
        if (!PtInRect(&r, pt)) continue;
        HWND h = t;
        while (true) {
            POINT local = pt;
            ScreenToClient(h, &local);
            HWND c = ChildWindowFromPoint(h, local);
            // The parent itself or null, as over a scroll bar, means no child lies deeper, so h is
            // the window under the point.
            if (!c || c == h) return h;
            h = c;
        }
    }
    return nullptr;
}

int GetSystemMetrics(int index) {
    QScreen* screen = QGuiApplication::primaryScreen();
    switch (index) {
    case SM_CXSCREEN:
        return screen ? screen->geometry().width() : 1024;
    case SM_CYSCREEN:
        return screen ? screen->geometry().height() : 768;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        // The bar Qt draws, so that room kept for it fits.
        if (qApp) return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        return 17;
    // The fixed sizes from here on do not come from Qt or the screen. Layout code gets the same
    // numbers on each machine, whatever frame the window manager draws.
    case SM_CYCAPTION:
        return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CYMENU:
        return 20;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CMONITORS:
        return static_cast<int>(QGuiApplication::screens().size());
    default:
        return 0;
    }
}

// ---- text -------------------------------------------------------------------
BOOL SetWindowText(HWND h, const char* text) {
    // The text goes through the window procedure, so a control or a subclass can act on it. Null
    // sets an empty text.
    return SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND h, char* buffer, int size) {
    // Emptied first, so the caller has a terminated string even when the handle is dead and no one
    // answers.
    if (buffer && size > 0) buffer[0] = 0;
    return static_cast<int>(SendMessage(h, WM_GETTEXT, static_cast<WPARAM>(std::max(size, 0)),
                                        reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND h) {
    return static_cast<int>(SendMessage(h, WM_GETTEXTLENGTH, 0, 0));
}

std::string GetWindowTextUtf8(HWND h) {
    const int n = GetWindowTextLength(h);
    if (n <= 0) return std::string();
    // One byte more than the length, since the size passed on counts the closing zero. The string
    // is then cut to what was really copied, which may be less than announced.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    const int got = GetWindowText(h, s.data(), n + 1);
    s.resize(static_cast<size_t>(std::max(got, 0)));
    return s;
}

// ---- painting ---------------------------------------------------------------
BOOL InvalidateRect(HWND h, const RECT* r, BOOL erase) {
    if (!IsWindow(h) || !h->widget) return FALSE;
    // A self-painting window collects the part in its dirty region until the next WM_PAINT, cut to
    // the window. A control is redrawn whole, whatever rectangle was given.
    if (h->paintsItself) {
        const QRect all = ClientQRect(h);
        const QRect part =
            r ? QRect(r->left, r->top, r->right - r->left, r->bottom - r->top) & all : all;
        if (!part.isEmpty()) h->dirty += part;
        if (erase) h->eraseNeeded = true;
        h->widget->update(part);
    } else {
        h->widget->update();
        // A scrolling control (list, tree, table, text box) paints in its
        // viewport: updating the outer widget alone leaves the rows as they were.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(h->widget)) area->viewport()->update();
    }
    return TRUE;
}

BOOL ValidateRect(HWND h, const RECT* r) {
    if (!IsWindow(h)) return FALSE;
    // Takes the part off the list of what is to be painted but leaves a wanted erase as it is.
    if (!r)
        h->dirty = QRegion();
    else
        h->dirty -= QRect(r->left, r->top, r->right - r->left, r->bottom - r->top);
    return TRUE;
}

BOOL UpdateWindow(HWND h) {
    if (!IsWindow(h)) return FALSE;
    winlayer::PaintIfDirty(h);
    return TRUE;
}

BOOL RedrawWindow(HWND h, const RECT* r, HRGN, UINT flags) {
    if (!IsWindow(h)) return FALSE;
    // Works through the flags in a fixed order: mark, unmark, paint into the buffer, go down to
    // the children, and then bring the widget to the screen. Children are treated whole, since the
    // rectangle is in the parent's coordinates.
    if (flags & RDW_INVALIDATE) InvalidateRect(h, r, (flags & RDW_ERASE) != 0);
    if (flags & RDW_VALIDATE) ValidateRect(h, r);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(h);
    if (flags & RDW_ALLCHILDREN) {
        for (HWND c : std::vector<HWND>(h->children))
            RedrawWindow(c, nullptr, nullptr, flags);
    }
    if (h->widget && (flags & (RDW_UPDATENOW | RDW_ERASENOW))) h->widget->repaint();
    return TRUE;
}

BOOL GetUpdateRect(HWND h, RECT* r, BOOL) {
    if (!IsWindow(h)) return FALSE;
    const QRect b = h->dirty.boundingRect();
    if (r) *r = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    return !b.isEmpty();
}

HDC BeginPaint(HWND h, PAINTSTRUCT* ps) {
    if (!IsWindow(h)) return nullptr;
    // The context draws on the back buffer, so nothing shows until EndPaint. A control painted by
    // the toolkit gets a context that is not tied to a buffer.
    auto dc = h->paintsItself ? std::make_unique<CScreenDC>(winlayer::BackBuffer(h))
                              : std::make_unique<CScreenDC>();
    HDC hdc = dc->m_hDC;
    const QRect b = h->dirty.isEmpty() ? QRect() : h->dirty.boundingRect();
    const bool erase = h->eraseNeeded;
    // Taking the region here is how PaintIfDirty learns that the paint was carried out. The
    // bounding box was noted above, and it can be larger than the region itself.
    h->dirty = QRegion();
    h->eraseNeeded = false;
    // The painted part bounds every clip the window's drawing selects: a
    // drawer that selects its own clip must not paint over what is not
    // being repainted.
    if (!b.isEmpty())
        dc->SetSystemClip(RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()});
    // The map owns the context from here on, so it has to go in before the erase message carries
    // the handle out. It stays until EndPaint gets the same record back.
    g_dcs[hdc] = std::move(dc);
    BOOL erased = FALSE;
    if (erase)
        erased = SendMessage(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? TRUE : FALSE;
    if (ps) {
        ps->hdc = hdc;
        ps->fErase = !erased;
        ps->rcPaint = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    }
    return hdc;
}

namespace {
// The buffer changed: the screen catches up without asking for a new paint.
void ShowBuffer(HWND h) {
    // During PaintOverControl the buffer is drawn by that function itself, and an update from here
    // would bring on one paint event after another.
    if (!IsWindow(h) || !h->widget || h->paintingOver) return;
    // Tells PaintOverControl that the coming paint event is only about showing the buffer, so it
    // does not mark the exposed part for painting again.
    if (h->paintsItself) h->showBufferOnly = true;
    h->widget->update();
}
} // namespace

BOOL EndPaint(HWND h, const PAINTSTRUCT* ps) {
    if (ps) g_dcs.erase(ps->hdc);
    ShowBuffer(h);
    return TRUE;
}

HDC GetDC(HWND h) {
    if (h && !IsWindow(h)) return nullptr;
    auto dc = h && h->paintsItself ? std::make_unique<CScreenDC>(winlayer::BackBuffer(h))
                                   : std::make_unique<CScreenDC>();
    HDC hdc = dc->m_hDC;
    // A window's own font is already selected, so text can be measured without selecting it first.
    if (h && h->font) SelectObject(hdc, h->font);
    g_dcs[hdc] = std::move(dc);
    return hdc;
}

HDC GetWindowDC(HWND h) {
    return GetDC(h);
}

// Also brings what was drawn to the screen, so drawing through GetDC shows only after this call.
// The result is 0 for a handle that was not handed out or is already released.
int ReleaseDC(HWND h, HDC dc) {
    const bool had = g_dcs.erase(dc) > 0;
    ShowBuffer(h);
    return had ? 1 : 0;
}

int ScrollWindowEx(HWND h, int dx, int dy, const RECT* scroll, const RECT* clip) {
    if (!IsWindow(h)) return 0;
    const QRect all = ClientQRect(h);
    QRect area = scroll ? QRect(scroll->left, scroll->top, scroll->right - scroll->left,
                                scroll->bottom - scroll->top) &
                              all
                        : all;
    if (clip)
        area &= QRect(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
    // A buffer not made yet has nothing to move: it is drawn whole when made.
    if (h->paintsItself && !area.isEmpty() && !h->backBuffer.isNull()) {
        // The copy is needed because source and target overlap in the same image. The clip keeps
        // the moved picture from running over the rest of the window.
        const QImage copy = h->backBuffer.copy(area);
        QPainter p(&h->backBuffer);
        p.setClipRect(area);
        p.drawImage(area.topLeft() + QPoint(dx, dy), copy);
        p.end();
        // What scrolled into view must be painted anew.
        QRegion uncovered(area);
        // With an area 100 rows high and dy of -20, the moved picture covers rows 0 to 79, so rows
        // 80 to 99 are left to be painted.
        uncovered -= area.translated(dx, dy) & area;
        h->dirty = h->dirty.translated(dx, dy) & QRegion(area);
        h->dirty += uncovered;
        h->eraseNeeded = true;
    }
    // Only a scroll of the whole window takes the child windows along; with a rectangle they stay
    // where they are. No WM_MOVE is sent to them.
    if (!scroll) {
        for (HWND c : h->children) {
            if (c->widget) c->widget->move(c->widget->pos() + QPoint(dx, dy));
        }
    }
    if (h->widget) h->widget->update();
    return 1;
}

BOOL ScrollWindow(HWND h, int dx, int dy, const RECT* scroll, const RECT* clip) {
    return ScrollWindowEx(h, dx, dy, scroll, clip) != 0;
}

COLORREF GetSysColor(int index) {
    // The system colours are the application palette's, so that the controls
    // the program paints itself match the ones Qt draws.
    if (!qApp) return RGB(240, 240, 240);
    const QPalette pal = QApplication::palette();
    auto of = [](const QColor& c) { return RGB(c.red(), c.green(), c.blue()); };
    switch (index) {
    case COLOR_WINDOW:
        return of(pal.color(QPalette::Active, QPalette::Base));
    case COLOR_WINDOWTEXT:
        return of(pal.color(QPalette::Active, QPalette::Text));
    case COLOR_APPWORKSPACE:
        return of(pal.color(QPalette::Active, QPalette::Dark));
    case COLOR_HIGHLIGHT:
        return of(pal.color(QPalette::Active, QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT:
        return of(pal.color(QPalette::Active, QPalette::HighlightedText));
    case COLOR_BTNFACE:
        return of(pal.color(QPalette::Active, QPalette::Button));
    case COLOR_BTNSHADOW:
        return of(pal.color(QPalette::Active, QPalette::Mid));
    case COLOR_GRAYTEXT:
        return of(pal.color(QPalette::Disabled, QPalette::Text));
    case COLOR_BTNTEXT:
        return of(pal.color(QPalette::Active, QPalette::ButtonText));
    case COLOR_BTNHIGHLIGHT:
        return of(pal.color(QPalette::Active, QPalette::Light));
    case COLOR_3DDKSHADOW:
        return of(pal.color(QPalette::Active, QPalette::Shadow));
    case COLOR_3DLIGHT:
        return of(pal.color(QPalette::Active, QPalette::Midlight));
    case COLOR_INFOTEXT:
        return of(pal.color(QPalette::Active, QPalette::ToolTipText));
    case COLOR_INFOBK:
        return of(pal.color(QPalette::Active, QPalette::ToolTipBase));
    // An index that is not listed gets the window background of the palette.
    default:
        return of(pal.color(QPalette::Active, QPalette::Window));
    }
}

HBRUSH GetSysColorBrush(int index) {
    // One brush per colour: the palette may change while the program runs.
    static std::map<std::pair<int, COLORREF>, HBRUSH> brushes;
    // The brushes are kept and handed out again, so a caller must not delete the one it gets.
    // After a palette change a new one is made and the old one stays valid for those still holding
    // it.
    const COLORREF c = GetSysColor(index);
    auto it = brushes.find({index, c});
    if (it != brushes.end()) return it->second;
    HBRUSH b = CreateSolidBrush(c);
    brushes.emplace(std::make_pair(index, c), b);
    return b;
}

// ---- scroll bars of windows that paint themselves -----------------------------
int SetScrollInfo(HWND h, int bar, const SCROLLINFO* info, BOOL redraw) {
    if (!IsWindow(h) || !info || (bar != SB_HORZ && bar != SB_VERT)) return 0;
    // Only the fields named in fMask are taken; the rest keep their values. Position, visibility
    // and buffer size are then worked out afresh from all of them.
    ScrollBarState& s = h->scroll[bar];
    if (info->fMask & SIF_RANGE) {
        s.min = info->nMin;
        s.max = info->nMax;
    }
    if (info->fMask & SIF_PAGE) s.page = info->nPage;
    if (info->fMask & SIF_POS) s.pos = info->nPos;
    const int range = s.max - s.min + 1;
    // The last position is the one at which the final page is still full. For a range of 0 to 99
    // and a page of 10 it is 99 - 9 = 90, so a request for 95 ends at 90. The inner max keeps the
    // limits in order when the page is larger than the range.
    const int maxPos = s.max - std::max<int>(static_cast<int>(s.page) - 1, 0);
    s.pos = std::clamp(s.pos, s.min, std::max(s.min, maxPos));
    // Without a page size a bar shows as soon as there is a range; with one, only if the page does
    // not hold it all. A page of 100 on 0 to 99 needs no bar.
    const bool show = s.page == 0 ? s.max > s.min : static_cast<int>(s.page) < range;
    if (show != s.visible) {
        s.visible = show || (info->fMask & SIF_DISABLENOSCROLL);
        if (h->widget && h->paintsItself) {
            RECT rc;
            GetClientRect(h, &rc);
            // A bar that comes or goes changes the client area, and the buffer follows it, which
            // also marks the window for a full repaint.
            winlayer::ResizeBackBuffer(h, QSize(rc.right, rc.bottom));
        }
    }
    winlayer::SyncWindowScrollBars(h);
    if (redraw && h->widget) h->widget->update();
    return s.pos;
}

BOOL GetScrollInfo(HWND h, int bar, SCROLLINFO* info) {
    if (!IsWindow(h) || !info || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
    const ScrollBarState& s = h->scroll[bar];
    if (info->fMask & SIF_RANGE) {
        info->nMin = s.min;
        info->nMax = s.max;
    }
    if (info->fMask & SIF_PAGE) info->nPage = s.page;
    if (info->fMask & SIF_POS) info->nPos = s.pos;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s.track;
    return TRUE;
}

int SetScrollPos(HWND h, int bar, int pos, BOOL redraw) {
    if (!IsWindow(h) || (bar != SB_HORZ && bar != SB_VERT)) return 0;
    // The result is the position before the call. The new one may differ from pos, since
    // SetScrollInfo limits it to the range.
    const int old = h->scroll[bar].pos;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(h, bar, &si, redraw);
    return old;
}

int GetScrollPos(HWND h, int bar) {
    if (!IsWindow(h) || (bar != SB_HORZ && bar != SB_VERT)) return 0;
    return h->scroll[bar].pos;
}

BOOL SetScrollRange(HWND h, int bar, int lo, int hi, BOOL redraw) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, lo, hi, 0, 0, 0};
    return SetScrollInfo(h, bar, &si, redraw) >= 0;
}

BOOL GetScrollRange(HWND h, int bar, int* lo, int* hi) {
    if (!IsWindow(h) || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
    if (lo) *lo = h->scroll[bar].min;
    if (hi) *hi = h->scroll[bar].max;
    return TRUE;
}

BOOL ShowScrollBar(HWND h, int bar, BOOL show) {
    if (!IsWindow(h)) return FALSE;
    // Sets the visibility directly, whatever range and page say. The next SetScrollInfo that works
    // out something else changes it again.
    for (int b : {SB_HORZ, SB_VERT}) {
        if (bar == b || bar == SB_BOTH) h->scroll[b].visible = show;
    }
    RECT rc;
    GetClientRect(h, &rc);
    winlayer::ResizeBackBuffer(h, QSize(rc.right, rc.bottom));
    winlayer::SyncWindowScrollBars(h);
    return TRUE;
}

// ---- help -------------------------------------------------------------------
namespace {
bool g_htmlHelpAnswers = true;
}

std::vector<HelpCall>& RecordedHelpCalls() {
    return g_helpCalls;
}

void SetHtmlHelpPopupAvailable(bool available) {
    g_htmlHelpAnswers = available;
}

BOOL WinHelp(HWND hwnd, const char* file, UINT command, DWORD_PTR data) {
    // Only records the call and opens nothing; the list is read through RecordedHelpCalls.
    g_helpCalls.push_back(HelpCall{file ? file : "", command, data, hwnd});
    return TRUE;
}

HWND HtmlHelp(HWND caller, const char* file, UINT command, DWORD_PTR data) {
    HelpCall call{file ? file : "", command, data, caller};
    if (command == HH_DISPLAY_TEXT_POPUP && data) {
        // For a pop-up, data is the address of an HH_POPUP. Its string id and point are copied
        // now, because the record holding them belongs to the caller.
        const auto* popup = reinterpret_cast<const HH_POPUP*>(data);
        call.popupStringId = popup->idString;
        call.popupPoint = popup->pt;
    }
    g_helpCalls.push_back(call);
    if (command != HH_DISPLAY_TEXT_POPUP) {
        winlayer::ShowHelpWindow(caller, file ? file : "", command, data);
        return nullptr;
    }
    if (g_htmlHelpAnswers) {
        // No viewer here: the popup "window" is the caller itself.
        return caller ? caller : reinterpret_cast<HWND>(&g_helpCalls);
    }
    return nullptr;
}

bool IsInHelpMode() {
    return g_helpMode;
}

// Qt keeps override cursors on a stack: each call with true adds one and each with false takes one
// off, so the calls have to come in pairs.
void SetHelpMode(bool on) {
    g_helpMode = on;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (on)
            QApplication::setOverrideCursor(Qt::WhatsThisCursor);
        else if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
}
