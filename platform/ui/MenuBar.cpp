// The menu bar of top-level windows and the accelerator tables.
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WindowInternal.h"
#include "platform/ui/dialogs/ModalResponder.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <cctype>
#include <unordered_map>
#include <unordered_set>

namespace {

bool IsLiveMenu(HMENU menu) {
    // GetMenuItemCount answers -1 for anything that is not a live menu.
    return menu && GetMenuItemCount(menu) >= 0;
}

QString ItemText(const std::string& text) {
    return QString::fromStdString(text);
}

void FillPopup(QMenu* q, HMENU menu, HWND owner);

// A popup about to open: its owner updates it first, then it is rebuilt
// from the menu as it now stands.
void OpenPopup(QMenu* q, HMENU menu, HWND owner, int index, HMENU parent) {
    if (!IsLiveMenu(menu) || !IsWindow(owner)) return;
    SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(index), MF_POPUP | MF_HILITE),
                reinterpret_cast<LPARAM>(parent));
    SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                MAKELPARAM(static_cast<WORD>(index), FALSE));
    if (IsLiveMenu(menu)) FillPopup(q, menu, owner);
}

void FillPopup(QMenu* q, HMENU menu, HWND owner) {
    q->clear();
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const HMENU__::Item item = menu->items[static_cast<size_t>(i)];
        if (item.flags & MF_SEPARATOR) {
            q->addSeparator();
            continue;
        }
        const bool enabled = !(item.flags & (MF_GRAYED | MF_DISABLED));
        if (item.sub) {
            QMenu* sub = q->addMenu(ItemText(item.text));
            sub->setEnabled(enabled);
            HMENU subMenu = item.sub;
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, subMenu, owner, i, menu] {
                OpenPopup(sub, subMenu, owner, i, menu);
            });
            continue;
        }
        QAction* a = q->addAction(ItemText(item.text));
        a->setData(item.id);
        a->setEnabled(enabled);
        a->setCheckable((item.flags & MF_CHECKED) != 0);
        a->setChecked((item.flags & MF_CHECKED) != 0);
        const UINT id = item.id;
        const UINT flags = item.flags & ~MF_POPUP;
        QObject::connect(a, &QAction::hovered, a, [owner, id, flags, menu] {
            if (IsWindow(owner))
                SendMessage(owner, WM_MENUSELECT,
                            MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(flags | MF_HILITE)),
                            reinterpret_cast<LPARAM>(menu));
        });
        QObject::connect(a, &QAction::triggered, a, [owner, id] {
            if (IsWindow(owner))
                PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
        });
    }
}

// Keeps the bar as wide as its window.
class MenuBarHolder : public QObject {
public:
    MenuBarHolder(QWidget* window, QMenuBar* bar) : QObject(window), m_window(window), m_bar(bar) {
        setObjectName(QStringLiteral("lumora_menubar_holder"));
        window->installEventFilter(this);
        Layout();
    }
    void Layout() {
        if (m_bar && m_window)
            m_bar->setGeometry(0, 0, m_window->width(), m_bar->sizeHint().height());
    }
    QPointer<QWidget> m_window;
    QPointer<QMenuBar> m_bar;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == m_window && e->type() == QEvent::Resize) Layout();
        return false;
    }
};

QMenuBar* BarOf(HWND h) {
    if (!IsWindow(h) || !h->widget) return nullptr;
    return h->widget->findChild<QMenuBar*>(QStringLiteral("lumora_menubar"),
                                           Qt::FindDirectChildrenOnly);
}

std::unordered_set<const AcceleratorTable*>& HandedOut() {
    static std::unordered_set<const AcceleratorTable*> tables;
    return tables;
}

} // namespace

namespace winlayer {
int MenuBarHeight(HWND h) {
    QMenuBar* bar = BarOf(h);
    return bar && !bar->isHidden() ? bar->height() : 0;
}
} // namespace winlayer

BOOL OpenMenuBarByKey(HWND h, UINT ch) {
    QMenuBar* bar = BarOf(h);
    if (!bar || !bar->isVisible()) return FALSE;
    const char32_t wanted = ch < 0x80 ? static_cast<char32_t>(std::toupper(static_cast<int>(ch)))
                                      : static_cast<char32_t>(ch);
    for (QAction* a : bar->actions()) {
        if (!a->isVisible() || !a->isEnabled() || a->isSeparator()) continue;
        if (ch && winlayer::MnemonicOf(a->text().toStdString()) != wanted) continue;
        QMenu* popup = a->menu();
        if (!popup) {
            a->trigger();
            return TRUE;
        }
        // F10 hands the keyboard to the bar; a letter leaves the focus where
        // it was, for the menu to give back when it closes.
        if (!ch) bar->setFocus(Qt::MenuBarFocusReason);
        bar->setActiveAction(a);
        // Opened from the keyboard, the menu shows its first item lit, as
        // the toolkit's own Down key lights it: choosing the item would open
        // a submenu there, where the next letter meant for this menu is lost.
        if (ch && popup->isVisible()) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(popup, &down);
        }
        return TRUE;
    }
    return FALSE;
}

BOOL GetMenuItemRect(HWND h, HMENU menu, UINT item, RECT* rect) {
    QMenuBar* bar = BarOf(h);
    if (!rect || !bar || !bar->isVisible() || !IsLiveMenu(menu) || h->menu != menu) return FALSE;
    const int count = GetMenuItemCount(menu);
    if (item >= static_cast<UINT>(count) || (menu->items[item].flags & MF_SEPARATOR)) return FALSE;
    // The bar has an action for every item but the separators.
    int action = 0;
    for (UINT i = 0; i < item; ++i)
        if (!(menu->items[i].flags & MF_SEPARATOR)) ++action;
    const QList<QAction*> actions = bar->actions();
    if (action >= actions.size()) return FALSE;
    const QRect r = bar->actionGeometry(actions[action]);
    const QPoint at = bar->mapToGlobal(r.topLeft());
    *rect = RECT{at.x(), at.y(), at.x() + r.width(), at.y() + r.height()};
    return TRUE;
}

HMENU GetMenu(HWND h) {
    if (!IsWindow(h) || (h->style & WS_CHILD)) return nullptr;
    return h->menu;
}

BOOL SetMenu(HWND h, HMENU menu) {
    if (!IsWindow(h) || (h->style & WS_CHILD)) return FALSE;
    if (menu && !IsLiveMenu(menu)) return FALSE;
    h->menu = menu;
    return DrawMenuBar(h);
}

BOOL DrawMenuBar(HWND h) {
    if (!IsWindow(h) || (h->style & WS_CHILD) || !h->widget) return FALSE;
    QMenuBar* bar = BarOf(h);
    HMENU menu = IsLiveMenu(h->menu) ? h->menu : nullptr;
    if (!menu) {
        if (bar) bar->hide();
        return TRUE;
    }
    if (!bar) {
        bar = new QMenuBar(h->widget);
        bar->setObjectName(QStringLiteral("lumora_menubar"));
        bar->setNativeMenuBar(false);
        new MenuBarHolder(h->widget, bar);
    }
    bar->clear();
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const HMENU__::Item item = menu->items[static_cast<size_t>(i)];
        const bool enabled = !(item.flags & (MF_GRAYED | MF_DISABLED));
        if (item.sub) {
            QMenu* popup = bar->addMenu(ItemText(item.text));
            popup->setEnabled(enabled);
            HMENU sub = item.sub;
            QObject::connect(popup, &QMenu::aboutToShow, popup,
                             [popup, sub, h, i, menu] { OpenPopup(popup, sub, h, i, menu); });
            QObject::connect(popup, &QMenu::aboutToHide, popup, [h] {
                // The menu closed: flags 0xFFFF and no menu.
                if (IsWindow(h)) SendMessage(h, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
            });
        } else if (!(item.flags & MF_SEPARATOR)) {
            QAction* a = bar->addAction(ItemText(item.text));
            a->setData(item.id);
            a->setEnabled(enabled);
            const UINT id = item.id;
            QObject::connect(a, &QAction::triggered, a, [h, id] {
                if (IsWindow(h))
                    PostMessage(h, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
            });
        }
    }
    bar->show();
    bar->raise();
    // The holder has no meta-object of its own: it is found by its name.
    if (QObject* holder = h->widget->findChild<QObject*>(QStringLiteral("lumora_menubar_holder"),
                                                         Qt::FindDirectChildrenOnly))
        static_cast<MenuBarHolder*>(holder)->Layout();
    return TRUE;
}

namespace {
// The window on the screen that a window's widget is part of: a panel placed
// inside a toolkit dialog belongs to the dialog, whatever its parent window.
const QWidget* TopWidgetOf(HWND h) {
    return IsWindow(h) && h->widget ? h->widget->window() : nullptr;
}
} // namespace

BOOL SetMenuBarCornerWindow(HWND h, HWND child) {
    QMenuBar* bar = BarOf(h);
    if (!bar || !IsWindow(child) || !child->widget) return FALSE;
    QWidget* w = child->widget.data();
    if (bar->cornerWidget(Qt::TopRightCorner) == w) return TRUE;
    // The window keeps its size; the bar's row takes it at its right end.
    w->setFixedSize(w->size());
    bar->setCornerWidget(w, Qt::TopRightCorner);
    w->show();
    child->style |= WS_VISIBLE;
    return TRUE;
}

HACCEL LoadAccelerators(HINSTANCE, UINT id) {
    const AcceleratorTable* t = FindAcceleratorTable(id);
    if (!t) return nullptr;
    HandedOut().insert(t);
    return reinterpret_cast<HACCEL>(const_cast<AcceleratorTable*>(t));
}

int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg) {
    const auto* t = reinterpret_cast<const AcceleratorTable*>(table);
    if (!msg || !IsWindow(hwnd) || !HandedOut().count(t)) return 0;
    // While a modal window runs, a key typed there is never a command of the
    // window behind it.
    if (IsModalLoopRunning() && TopWidgetOf(msg->hwnd) != TopWidgetOf(hwnd)) return 0;
    const bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    const bool chars = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!keyDown && !chars) return 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool alt =
        msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSCHAR || GetKeyState(VK_MENU) < 0;
    for (const ACCEL& a : t->entries) {
        const bool virtualKey = (a.fVirt & FVIRTKEY) != 0;
        if (virtualKey != keyDown || a.key != static_cast<WORD>(msg->wParam)) continue;
        if (virtualKey &&
            (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != control))
            continue;
        if (((a.fVirt & FALT) != 0) != alt) continue;
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}
