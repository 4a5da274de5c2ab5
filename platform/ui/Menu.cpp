/*
 * Keeps menus as trees of heap objects behind Win32-style handles, edits them, and runs them as
 * pop-ups. Handles are looked up in a shared set of live menus before use, so a destroyed one
 * yields a failure result instead of being read. A second shared map holds the borrowed CMenu
 * wrappers, which go away with their menus. To run a pop-up, the owner window is first told to
 * update it, then a modal request yields the chosen command. The update pass asks a command target
 * for the state of the items and writes the answers back into the tree.
 */
#include "platform/ui/Menu.h"

#include <algorithm>

#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/ModalResponder.h"

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace {

std::unordered_set<HMENU>& LiveMenus() {
    static std::unordered_set<HMENU> menus;
    return menus;
}

// Compares the pointer value without reading through it, so a handle whose menu has been deleted
// can still be tested.
bool IsMenu(HMENU m) {
    return m && LiveMenus().count(m);
}

HMENU NewMenu() {
    auto* m = new HMENU__;
    LiveMenus().insert(m);
    return m;
}

// By position, looks in this menu alone; by command, searches depth first through the submenus and
// passes over popup items. The owner result names the menu that holds the match, which may be a
// nested one. The returned pointer points into that menu's vector, so it must not be kept across
// an insertion or removal.
HMENU__::Item* Find(HMENU menu, UINT item, UINT flags, HMENU* owner = nullptr) {
    if (!IsMenu(menu)) return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size()) return nullptr;
        if (owner) *owner = menu;
        return &menu->items[item];
    }
    for (auto& i : menu->items) {
        if (!(i.flags & MF_POPUP) && i.id == item) {
            if (owner) *owner = menu;
            return &i;
        }
        if (i.sub) {
            if (auto* found = Find(i.sub, item, flags, owner)) return found;
        }
    }
    return nullptr;
}

// Recurses for popup entries, so the whole submenu tree is built before its item is moved into the
// parent.
void Fill(HMENU menu, std::span<const MenuItemTemplate> items) {
    for (const auto& t : items) {
        HMENU__::Item item{t.flags, t.id, t.text ? t.text : "", nullptr};
        if (t.flags & MF_POPUP) {
            item.sub = NewMenu();
            Fill(item.sub, t.items);
        }
        menu->items.push_back(std::move(item));
    }
}

// Holds at most one borrowed wrapper per handle, so repeated FromHandle calls give the same
// pointer for as long as the menu lives.
std::unordered_map<HMENU, std::unique_ptr<CMenu>>& Wrappers() {
    static std::unordered_map<HMENU, std::unique_ptr<CMenu>> wrappers;
    return wrappers;
}

// The interactive menu: Qt actions carrying the command ids.
void BuildQMenu(QMenu* q, HMENU menu) {
    for (const auto& i : menu->items) {
        if (i.flags & MF_SEPARATOR) {
            q->addSeparator();
            continue;
        }
        const QString text = QString::fromStdString(i.text);
        if (i.sub) {
            QMenu* sub = q->addMenu(text);
            sub->setEnabled(!(i.flags & (MF_GRAYED | MF_DISABLED)));
            BuildQMenu(sub, i.sub);
            continue;
        }
        QAction* a = q->addAction(text);
        // The command id travels in the action's data, where ShowPopupMenuInteractively reads it
        // back.
        a->setData(i.id);
        a->setEnabled(!(i.flags & (MF_GRAYED | MF_DISABLED)));
        if (i.flags & MF_CHECKED) {
            a->setCheckable(true);
            a->setChecked(true);
        }
    }
}

} // namespace

HMENU CreateMenu() {
    return NewMenu();
}

HMENU CreatePopupMenu() {
    return NewMenu();
}

// Destroys the submenus first, as a menu owns them. Erasing the wrapper runs its destructor, which
// leaves the menu alone because the wrapper is marked temporary.
BOOL DestroyMenu(HMENU menu) {
    if (!IsMenu(menu)) return FALSE;
    for (auto& i : menu->items) {
        if (i.sub) DestroyMenu(i.sub);
    }
    LiveMenus().erase(menu);
    Wrappers().erase(menu);
    delete menu;
    return TRUE;
}

HMENU LoadMenu(HINSTANCE, UINT id) {
    const MenuTemplate* t = FindMenuTemplate(id);
    if (!t) return nullptr;
    HMENU m = NewMenu();
    Fill(m, t->items);
    return m;
}

// A popup passed in becomes the property of this menu and is destroyed with it, so the caller must
// not destroy it separately.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text) {
    if (!IsMenu(menu)) return FALSE;
    // MF_BYPOSITION says how to read the position argument and is no property of the item, so it
    // is not stored.
    HMENU__::Item item{flags & ~MF_BYPOSITION, 0, text ? text : "", nullptr};
    if (flags & MF_POPUP)
        item.sub = reinterpret_cast<HMENU>(idOrPopup);
    else
        item.id = static_cast<UINT>(idOrPopup);
    size_t at = menu->items.size();
    if (flags & MF_BYPOSITION) {
        // A position past the end appends: with 3 items, 0xFFFFFFFF becomes 3. AppendMenu relies
        // on this.
        at = std::min<size_t>(position, at);
    } else {
        for (size_t i = 0; i < menu->items.size(); ++i) {
            if (menu->items[i].id == position && !(menu->items[i].flags & MF_POPUP)) at = i;
        }
    }
    menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char* text) {
    return InsertMenu(menu, 0xFFFFFFFF, flags | MF_BYPOSITION, idOrPopup, text);
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    HMENU owner = nullptr;
    HMENU__::Item* item = Find(menu, position, flags, &owner);
    if (!item) return FALSE;
    if (item->sub) DestroyMenu(item->sub);
    // A match by command may lie in a submenu, so the index is worked out against the vector of
    // the menu that holds it.
    owner->items.erase(owner->items.begin() + (item - owner->items.data()));
    return TRUE;
}

int GetMenuItemCount(HMENU menu) {
    return IsMenu(menu) ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    if (!IsMenu(menu) || position < 0 || static_cast<size_t>(position) >= menu->items.size())
        return 0xFFFFFFFF;
    const auto& i = menu->items[static_cast<size_t>(position)];
    return i.sub ? 0xFFFFFFFF : i.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    if (!IsMenu(menu) || position < 0 || static_cast<size_t>(position) >= menu->items.size())
        return nullptr;
    return menu->items[static_cast<size_t>(position)].sub;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    HMENU__::Item* i = Find(menu, item, flags);
    return i ? (i->flags & ~MF_POPUP) : 0xFFFFFFFF;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    HMENU__::Item* i = Find(menu, item, flags);
    if (!i) return 0xFFFFFFFF;
    const UINT old = i->flags & (MF_GRAYED | MF_DISABLED);
    // MF_ENABLED is zero, so enabling an item means clearing both the grayed and the disabled bit.
    i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    HMENU__::Item* i = Find(menu, item, flags);
    if (!i) return 0xFFFFFFFF;
    const DWORD old = i->flags & MF_CHECKED;
    i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
    HMENU__::Item* i = Find(menu, item, flags);
    if (!i) return 0;
    // Without a buffer the answer is the full text length, not counting the terminator.
    if (!buffer || size <= 0) return static_cast<int>(i->text.size());
    // One byte is kept for the terminator: "Open" with size 3 copies "Op", ends it with a zero and
    // returns 2.
    const size_t n = std::min(i->text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, i->text.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

int ShowPopupMenuInteractively(HMENU menu, int x, int y) {
    // Qt widgets need a QApplication; without one the answer is 0, the same as when nothing is
    // chosen.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
    QMenu q;
    BuildQMenu(&q, menu);
    QAction* chosen = q.exec(QPoint(x, y));
    return chosen ? chosen->data().toInt() : 0;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (!IsMenu(menu)) return FALSE;
    if (owner && !(flags & TPM_NONOTIFY))
        SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    // The owner handles the message before SendMessage returns and may have destroyed the menu
    // meanwhile, so the handle is checked again.
    if (!IsMenu(menu)) return FALSE;
    ModalRequest request;
    request.kind = ModalKind::Menu;
    request.menu = menu;
    request.point = POINT{x, y};
    const int id = RunModal(request);
    // Here the BOOL result carries the command id itself, not just TRUE or FALSE.
    if (flags & TPM_RETURNCMD) return id;
    if (id && owner) PostMessage(owner, WM_COMMAND, static_cast<WPARAM>(id), 0);
    return id != 0;
}

// ---- CMenu ----------------------------------------------------------------------------
CMenu::~CMenu() {
    // A wrapper made by FromHandle borrows the menu; an owner destroys it.
    if (m_hMenu && !m_temporary) DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu) {
    if (!IsMenu(menu)) return nullptr;
    auto& w = Wrappers();
    auto it = w.find(menu);
    if (it != w.end()) return it->second.get();
    auto wrapper = std::make_unique<CMenu>();
    wrapper->m_hMenu = menu;
    wrapper->m_temporary = true;
    CMenu* raw = wrapper.get();
    w.emplace(menu, std::move(wrapper));
    return raw;
}

// Refuses when a menu is already held, so the current handle is not overwritten; call Detach or
// DestroyMenu first.
BOOL CMenu::Attach(HMENU menu) {
    if (m_hMenu || !IsMenu(menu)) return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU m = m_hMenu;
    m_hMenu = nullptr;
    return m;
}

BOOL CMenu::LoadMenu(UINT id) {
    return Attach(::LoadMenu(nullptr, id));
}

BOOL CMenu::CreatePopupMenu() {
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::CreateMenu() {
    return Attach(::CreateMenu());
}

BOOL CMenu::DestroyMenu() {
    // The handle is kept in a local because destroying the menu of a FromHandle wrapper also
    // deletes that wrapper, which is this object. No member may be touched after the call below.
    HMENU m = Detach();
    return ::DestroyMenu(m);
}

void UpdateMenuItems(CMenu* popup, CCmdTarget* target, BOOL disableIfNoHandler) {
    if (!popup || !IsMenu(popup->m_hMenu)) return;
    HMENU m = popup->m_hMenu;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const auto item = m->items[i]; // a handler may change the menu
        if (item.sub || (item.flags & MF_SEPARATOR) || item.id == 0) continue;
        CCmdUI state;
        state.m_nID = item.id;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nIndexMax = static_cast<UINT>(m->items.size());
        state.m_pMenu = popup;
        state.DoUpdate(target, disableIfNoHandler);
        const size_t count = m->items.size();
        // A changed count or index shows that the handler rearranged the menu. If it turns 5 items
        // into 8 and leaves the index at 4, the loop goes on at 5. The clamp keeps the index
        // within the items, and an emptied menu ends the loop.
        if (count != state.m_nIndexMax || state.m_nIndex != i) {
            // The handler laid out items of its own (the recent files):
            // they are its business; go on after the last of them.
            i = std::min<size_t>(state.m_nIndex, count ? count - 1 : 0);
            continue;
        }
        // Enabling is written back only if the handler set it, whereas the check mark is rewritten
        // on every pass, so an item not checked this time loses its mark. Items are addressed by
        // position, which keeps entries sharing a command id apart.
        if (state.m_bEnableChanged)
            ::EnableMenuItem(m, static_cast<UINT>(i),
                             MF_BYPOSITION | (state.m_enabled ? MF_ENABLED : MF_GRAYED));
        ::CheckMenuItem(m, static_cast<UINT>(i),
                        MF_BYPOSITION | (state.m_check ? MF_CHECKED : MF_UNCHECKED));
        if (state.m_textSet) m->items[i].text = state.m_text;
    }
}
