// The trackbar control. The widget only paints; the mouse and the keys are
// handled in the control's procedure, so that a program that subclasses a
// slider sees the messages first, and so that the thumb holds the mouse
// capture while it is dragged, as callers test with GetCapture.
#include "platform/ui/controls/Trackbar.h"

#include "platform/ui/WindowInternal.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionSlider>

#include <algorithm>

namespace winlayer {
namespace {

struct TrackState : ControlState {
    int min = 0;
    int max = 100;
    int pos = 0;
    int line = 1;
    int page = 20;
    int ticFreq = 1;
    bool pageSet = false;
    // The thumb is being dragged: the offset of the press inside the thumb.
    bool dragging = false;
    int grab = 0;
    // A key or a channel click moved the thumb: TB_ENDTRACK follows on release.
    bool pendingEnd = false;
};

TrackState& TrackOf(HWND h) {
    if (!h->control) h->control = std::make_unique<TrackState>();
    return static_cast<TrackState&>(*h->control);
}

bool Vertical(HWND h) {
    return (h->style & TBS_VERT) != 0;
}

QStyleOptionSlider OptionOf(HWND h, const QWidget* w) {
    const TrackState& s = TrackOf(h);
    QStyleOptionSlider o;
    o.initFrom(w);
    o.orientation = Vertical(h) ? Qt::Vertical : Qt::Horizontal;
    o.minimum = s.min;
    o.maximum = std::max(s.min, s.max);
    o.sliderPosition = s.pos;
    o.sliderValue = s.pos;
    o.singleStep = s.line;
    o.pageStep = s.page;
    o.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (h->style & TBS_NOTICKS) {
        o.tickPosition = QSlider::NoTicks;
    } else {
        o.subControls |= QStyle::SC_SliderTickmarks;
        o.tickPosition = (h->style & TBS_BOTH) ? QSlider::TicksBothSides
                         : Vertical(h)         ? QSlider::TicksRight
                                               : QSlider::TicksBelow;
        o.tickInterval = (h->style & TBS_AUTOTICKS) ? std::max(1, s.ticFreq) : 0;
    }
    // A vertical trackbar has its minimum at the top, which Qt's style draws
    // when the slider is not "upside down".
    o.upsideDown = false;
    if (w->hasFocus()) o.state |= QStyle::State_HasFocus;
    return o;
}

QRect SubRect(HWND h, QStyle::SubControl part) {
    QWidget* w = h->widget.data();
    if (!w) return {};
    const QStyleOptionSlider o = OptionOf(h, w);
    return w->style()->subControlRect(QStyle::CC_Slider, &o, part, w);
}

int Along(HWND h, QPoint p) {
    return Vertical(h) ? p.y() : p.x();
}

// The position whose thumb starts at `start` along the channel.
int PositionAt(HWND h, int start) {
    QWidget* w = h->widget.data();
    const TrackState& s = TrackOf(h);
    if (!w) return s.pos;
    const QRect groove = SubRect(h, QStyle::SC_SliderGroove);
    const QRect thumb = SubRect(h, QStyle::SC_SliderHandle);
    const int length = Vertical(h) ? thumb.height() : thumb.width();
    const int from = Vertical(h) ? groove.top() : groove.left();
    const int span = (Vertical(h) ? groove.height() : groove.width()) - length;
    return QStyle::sliderValueFromPosition(s.min, std::max(s.min, s.max), start - from,
                                           std::max(span, 1), false);
}

void Repaint(HWND h) {
    if (h->widget) h->widget->update();
}

bool SetPosition(HWND h, int pos) {
    TrackState& s = TrackOf(h);
    pos = std::clamp(pos, s.min, std::max(s.min, s.max));
    if (pos == s.pos) return false;
    s.pos = pos;
    Repaint(h);
    return true;
}

void Notify(HWND h, UINT code) {
    if (!IsWindow(h) || !h->parent) return;
    const TrackState& s = TrackOf(h);
    const WORD shown = code == TB_THUMBPOSITION || code == TB_THUMBTRACK
                           ? static_cast<WORD>(static_cast<short>(s.pos))
                           : 0;
    SendMessage(h->parent, Vertical(h) ? WM_VSCROLL : WM_HSCROLL,
                MAKEWPARAM(static_cast<WORD>(code), shown), reinterpret_cast<LPARAM>(h));
}

// A step by the keys or the channel: the move, then the code.
void Step(HWND h, UINT code) {
    TrackState& s = TrackOf(h);
    switch (code) {
    case TB_LINEUP:
        SetPosition(h, s.pos - s.line);
        break;
    case TB_LINEDOWN:
        SetPosition(h, s.pos + s.line);
        break;
    case TB_PAGEUP:
        SetPosition(h, s.pos - s.page);
        break;
    case TB_PAGEDOWN:
        SetPosition(h, s.pos + s.page);
        break;
    case TB_TOP:
        SetPosition(h, s.min);
        break;
    case TB_BOTTOM:
        SetPosition(h, s.max);
        break;
    default:
        break;
    }
    s.pendingEnd = true;
    Notify(h, code);
}

void Relayout(HWND h) {
    TrackState& s = TrackOf(h);
    if (s.max < s.min) s.max = s.min;
    if (!s.pageSet) s.page = std::max(1, (s.max - s.min) / 5);
    s.pos = std::clamp(s.pos, s.min, s.max);
    Repaint(h);
}

class TrackWidget : public QWidget {
public:
    explicit TrackWidget(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

protected:
    void paintEvent(QPaintEvent*) override {
        HWND h = HandleOf(this);
        if (!h) return;
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        QStyleOptionSlider o = OptionOf(h, this);
        if (!isEnabled()) o.state &= ~QStyle::State_Enabled;
        style()->drawComplexControl(QStyle::CC_Slider, &o, &p, this);
    }
};

QWidget* MakeTrack(HWND h, QWidget* parent) {
    TrackOf(h);
    return new TrackWidget(parent);
}

LRESULT TrackProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    TrackState& s = TrackOf(h);
    const bool redraw = w != 0;
    switch (m) {
    case TBM_GETPOS:
        return s.pos;
    case TBM_GETRANGEMIN:
        return s.min;
    case TBM_GETRANGEMAX:
        return s.max;
    case TBM_SETPOS:
        s.pos = std::clamp(static_cast<int>(l), s.min, std::max(s.min, s.max));
        if (redraw) Repaint(h);
        return 0;
    case TBM_SETRANGE:
        s.min = static_cast<short>(LOWORD(static_cast<DWORD>(l)));
        s.max = static_cast<short>(HIWORD(static_cast<DWORD>(l)));
        Relayout(h);
        return 0;
    case TBM_SETRANGEMIN:
        s.min = static_cast<int>(l);
        Relayout(h);
        return 0;
    case TBM_SETRANGEMAX:
        s.max = static_cast<int>(l);
        Relayout(h);
        return 0;
    case TBM_CLEARTICS:
        s.ticFreq = 0;
        Repaint(h);
        return 0;
    case TBM_SETTICFREQ:
        s.ticFreq = static_cast<int>(w);
        Repaint(h);
        return 0;
    case TBM_GETNUMTICS:
        // Both ends and every tick between them.
        if (h->style & TBS_NOTICKS) return 0;
        if (!(h->style & TBS_AUTOTICKS) || s.ticFreq <= 0) return 2;
        return 2 + std::max(0, (s.max - s.min - 1) / s.ticFreq);
    case TBM_SETPAGESIZE: {
        const int old = s.page;
        s.page = static_cast<int>(l);
        s.pageSet = true;
        return old;
    }
    case TBM_GETPAGESIZE:
        return s.page;
    case TBM_SETLINESIZE: {
        const int old = s.line;
        s.line = static_cast<int>(l);
        return old;
    }
    case TBM_GETLINESIZE:
        return s.line;
    case TBM_GETTHUMBRECT:
    case TBM_GETCHANNELRECT: {
        auto* out = reinterpret_cast<RECT*>(l);
        if (!out) return 0;
        const QRect r =
            SubRect(h, m == TBM_GETTHUMBRECT ? QStyle::SC_SliderHandle : QStyle::SC_SliderGroove);
        *out = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: {
        SetFocus(h);
        const QPoint at(static_cast<short>(LOWORD(static_cast<DWORD>(l))),
                        static_cast<short>(HIWORD(static_cast<DWORD>(l))));
        const QRect thumb = SubRect(h, QStyle::SC_SliderHandle);
        SetCapture(h);
        if (thumb.contains(at)) {
            s.dragging = true;
            s.grab = Along(h, at) - Along(h, thumb.topLeft());
        } else {
            // A click beside the thumb moves it by a page towards the click.
            const bool before = Along(h, at) < Along(h, thumb.topLeft());
            Step(h, before ? TB_PAGEUP : TB_PAGEDOWN);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s.dragging && GetCapture() == h) {
            const QPoint at(static_cast<short>(LOWORD(static_cast<DWORD>(l))),
                            static_cast<short>(HIWORD(static_cast<DWORD>(l))));
            if (SetPosition(h, PositionAt(h, Along(h, at) - s.grab))) Notify(h, TB_THUMBTRACK);
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == h) {
            const bool dragged = s.dragging;
            s.dragging = false;
            s.pendingEnd = false;
            // The owner hears the end while the capture is still held, as
            // the system control tells it: owners tell a mouse's end of
            // tracking from a key's by the capture.
            if (dragged) Notify(h, TB_THUMBPOSITION);
            Notify(h, TB_ENDTRACK);
            if (GetCapture() == h) ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        s.dragging = false;
        return 0;
    case WM_KEYDOWN: {
        // Up is towards the minimum in both directions, as the platform does.
        switch (w) {
        case VK_LEFT:
        case VK_UP:
            Step(h, TB_LINEUP);
            return 0;
        case VK_RIGHT:
        case VK_DOWN:
            Step(h, TB_LINEDOWN);
            return 0;
        case VK_PRIOR:
            Step(h, TB_PAGEUP);
            return 0;
        case VK_NEXT:
            Step(h, TB_PAGEDOWN);
            return 0;
        case VK_HOME:
            Step(h, TB_TOP);
            return 0;
        case VK_END:
            Step(h, TB_BOTTOM);
            return 0;
        default:
            break;
        }
        break;
    }
    case WM_KEYUP:
        if (s.pendingEnd) {
            s.pendingEnd = false;
            Notify(h, TB_ENDTRACK);
            return 0;
        }
        break;
    case WM_ENABLE:
        Repaint(h);
        break;
    default:
        break;
    }
    return DefWindowProc(h, m, w, l);
}

} // namespace

void RegisterTrackbarClass() {
    RegisterBuiltInClass({"msctls_trackbar32", &TrackProc, 0, nullptr, nullptr, &MakeTrack});
}

} // namespace winlayer
