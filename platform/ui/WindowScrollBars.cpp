/*
 * Gives a window that paints itself Qt scroll bars that act like Win32 ones. SyncWindowScrollBars
 * reads the window's scroll state, makes the bars it needs on first use and sets their range,
 * position and place. In the other direction a user's action on a bar becomes WM_VSCROLL or
 * WM_HSCROLL, and the bar then shows the position the window stored. Both directions meet in
 * h->scroll, which decides what the bars show.
 */
#include "platform/ui/WindowInternal.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace winlayer {

// On false the code is left untouched, so a caller must test the result before using it.
bool ScrollCodeOf(int action, UINT& code) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINEDOWN;
        return true;
    case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINEUP;
        return true;
    case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGEDOWN;
        return true;
    case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGEUP;
        return true;
    case QAbstractSlider::SliderMove:
        code = SB_THUMBTRACK;
        return true;
    case QAbstractSlider::SliderToMinimum:
        code = SB_TOP;
        return true;
    case QAbstractSlider::SliderToMaximum:
        code = SB_BOTTOM;
        return true;
    default:
        return false;
    }
}

namespace {

constexpr const char* kBarProperty = "lumora_window_bar";

// Keeps the bars along the edges when the window is resized.
class BarKeeper : public QObject {
public:
    BarKeeper(HWND h, QWidget* owner) : QObject(owner), m_hwnd(h) {
        owner->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize && IsWindow(m_hwnd)) SyncWindowScrollBars(m_hwnd);
        // The resize is only observed here; returning false lets the owner handle it as well.
        return false;
    }

private:
    HWND m_hwnd;
};

QScrollBar* FindBar(QWidget* owner, int bar) {
    for (QObject* c : owner->children()) {
        auto* sb = qobject_cast<QScrollBar*>(c);
        // The tag is bar + 1 because SB_HORZ is 0, and a scroll bar without the tag also reads as
        // 0.
        if (sb && sb->property(kBarProperty).toInt() == bar + 1) return sb;
    }
    return nullptr;
}

QScrollBar* MakeBar(HWND h, int bar) {
    QWidget* owner = h->widget;
    // One keeper serves both bars; without the flag the second bar would add another and each
    // resize would sync twice.
    if (!owner->property("lumora_bar_keeper").toBool()) {
        owner->setProperty("lumora_bar_keeper", true);
        new BarKeeper(h, owner);
    }
    auto* sb = new QScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, owner);
    sb->setProperty(kBarProperty, bar + 1);
    sb->setFocusPolicy(Qt::NoFocus);
    QObject::connect(sb, &QScrollBar::actionTriggered, sb, [h, bar, sb](int action) {
        if (!IsWindow(h)) return;
        UINT code;
        if (!ScrollCodeOf(action, code)) return;
        const int pos = sb->sliderPosition();
        // The message carries 16 bits of position, so 70000 would arrive as 4464; the full number
        // is stored before sending.
        h->scroll[bar].track = pos;
        SendMessage(h, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                    MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
        // The window sets its own position; the bar shows what it chose.
        QSignalBlocker block(sb);
        sb->setValue(h->scroll[bar].pos);
    });
    // The end of a drag is reported as the final position first and SB_ENDSCROLL after it.
    QObject::connect(sb, &QScrollBar::sliderReleased, sb, [h, bar, sb] {
        if (!IsWindow(h)) return;
        SendMessage(h, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
                    MAKEWPARAM(static_cast<WORD>(SB_THUMBPOSITION),
                               static_cast<WORD>(sb->sliderPosition())),
                    0);
        SendMessage(h, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, SB_ENDSCROLL, 0);
    });
    return sb;
}

} // namespace

bool IsWindowScrollBar(const QObject* widget) {
    return widget && widget->property(kBarProperty).isValid();
}

void SyncWindowScrollBars(HWND h) {
    if (!IsWindow(h) || !h->widget || !h->paintsItself) return;
    QWidget* owner = h->widget;
    const int extent = GetSystemMetrics(SM_CXVSCROLL);
    const bool wantV = h->scroll[SB_VERT].visible;
    const bool wantH = h->scroll[SB_HORZ].visible;
    for (int bar : {SB_VERT, SB_HORZ}) {
        const bool want = bar == SB_VERT ? wantV : wantH;
        QScrollBar* sb = FindBar(owner, bar);
        if (!want) {
            if (sb) sb->hide();
            continue;
        }
        if (!sb) sb = MakeBar(h, bar);
        const ScrollBarState& s = h->scroll[bar];
        const int page = std::max<int>(static_cast<int>(s.page), 0);
        QSignalBlocker block(sb);
        // Win32 counts the page as part of the range: min 0, max 99 and page 10 give Qt a range of
        // 0 to 90. A page larger than the range leaves just min.
        sb->setRange(s.min, std::max(s.min, s.max - std::max(page - 1, 0)));
        sb->setPageStep(std::max(page, 1));
        sb->setSingleStep(std::max(1, page / 10));
        sb->setValue(s.pos);
        const int w = owner->width(), hgt = owner->height();
        // When both bars show, each is shortened by one extent so that they don't overlap in the
        // corner.
        if (bar == SB_VERT)
            sb->setGeometry(w - extent, 0, extent, hgt - (wantH ? extent : 0));
        else
            sb->setGeometry(0, hgt - extent, w - (wantV ? extent : 0), extent);
        sb->show();
        // Over any child that reaches under the bar (a scrolled page).
        sb->raise();
    }
}

} // namespace winlayer
