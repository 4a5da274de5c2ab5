#pragma once
// A menu as data: items with command ids, texts, separators and pop-ups,
// loaded from a menu resource. The object model prepares its context menu on
// this model; the view turns the prepared model into the pop-up it shows.
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

struct MenuTemplate;
struct MenuItemTemplate;

class CMenuModel {
public:
    static constexpr UINT kByCommand = 0x0000;
    static constexpr UINT kByPosition = 0x0400;

    struct Item {
        UINT flags = 0; // MF_* as the resource gives them
        UINT id = 0;    // 0 for pop-ups and separators
        std::string text;
        std::vector<CMenuModel> popup; // one element for a pop-up item
    };

    // FALSE when no registered resource module has the menu.
    BOOL LoadMenu(UINT menuId);
    void LoadFromTemplate(const MenuTemplate& menu);

    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    // 0 for separators, -1 for pop-ups, like the platform's menus; -1 outside.
    int GetMenuItemID(int pos) const;
    std::string GetMenuString(int pos) const;
    BOOL IsSeparator(int pos) const;
    // The pop-up at that position, or null.
    CMenuModel* GetSubMenu(int pos);
    // By command the first item with that id is taken away, searching pop-ups too.
    BOOL DeleteMenu(UINT idOrPos, UINT flags);
    BOOL EnableMenuItem(UINT id, UINT flags);
    const std::vector<Item>& Items() const { return m_items; }

private:
    void Append(const MenuItemTemplate* items, size_t count);
    Item* FindCommand(UINT id);

    std::vector<Item> m_items;
};
