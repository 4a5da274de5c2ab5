/*
 * Holds a menu as a tree of items copied from a resource template. LoadMenu finds the template and
 * Append copies it level by level, each pop-up becoming a model of its own inside its item.
 * Look-ups by position stay on one level, whereas commands are searched depth first through the
 * pop-ups, so the first match in menu order is the one changed.
 */
#include "objects/model/MenuModel.h"

#include "platform/ui/ResourceStyles.h"
#include "platform/ui/Resources.h"

BOOL CMenuModel::LoadMenu(UINT menuId) {
    const MenuTemplate* menu = FindMenuTemplate(menuId);
    // A failed look-up leaves the present items as they are.
    if (!menu) return FALSE;
    LoadFromTemplate(*menu);
    return TRUE;
}

void CMenuModel::LoadFromTemplate(const MenuTemplate& menu) {
    m_items.clear();
    Append(menu.items.data(), menu.items.size());
}

void CMenuModel::Append(const MenuItemTemplate* items, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        Item item;
        item.flags = items[i].flags;
        item.id = items[i].id;
        item.text = items[i].text ? items[i].text : "";
        if (items[i].flags & MF_POPUP) {
            // Even a pop-up without entries gets its model, since a non-empty popup is what marks
            // the item as a pop-up in the other methods.
            CMenuModel sub;
            sub.Append(items[i].items.data(), items[i].items.size());
            item.popup.push_back(std::move(sub));
            item.id = 0;
        }
        m_items.push_back(std::move(item));
    }
}

int CMenuModel::GetMenuItemID(int pos) const {
    if (pos < 0 || pos >= GetMenuItemCount()) return -1;
    const Item& item = m_items[pos];
    if (!item.popup.empty()) return -1;
    if (item.flags & MF_SEPARATOR) return 0;
    return static_cast<int>(item.id);
}

std::string CMenuModel::GetMenuString(int pos) const {
    if (pos < 0 || pos >= GetMenuItemCount()) return {};
    return m_items[pos].text;
}

BOOL CMenuModel::IsSeparator(int pos) const {
    if (pos < 0 || pos >= GetMenuItemCount()) return FALSE;
    return (m_items[pos].flags & MF_SEPARATOR) != 0;
}

CMenuModel* CMenuModel::GetSubMenu(int pos) {
    if (pos < 0 || pos >= GetMenuItemCount() || m_items[pos].popup.empty()) return nullptr;
    // Points into m_items, so it lasts only until the list is reloaded or changed.
    return &m_items[pos].popup.front();
}

CMenuModel::Item* CMenuModel::FindCommand(UINT id) {
    for (Item& item : m_items) {
        if (!item.popup.empty()) {
            if (Item* found = item.popup.front().FindCommand(id)) return found;
        } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

BOOL CMenuModel::DeleteMenu(UINT idOrPos, UINT flags) {
    if (flags & kByPosition) {
        // Positions count separators and pop-ups too, and only on this level.
        if (idOrPos >= m_items.size()) return FALSE;
        m_items.erase(m_items.begin() + idOrPos);
        return TRUE;
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        Item& item = m_items[i];
        if (!item.popup.empty()) {
            if (item.popup.front().DeleteMenu(idOrPos, flags)) return TRUE;
        } else if (!(item.flags & MF_SEPARATOR) && item.id == idOrPos) {
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CMenuModel::EnableMenuItem(UINT id, UINT flags) {
    Item* item = FindCommand(id);
    if (!item) return FALSE;
    // Both state bits are replaced together: flags without either of them enable the item again.
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return TRUE;
}
