/*
 * Keeps one list of registered resource modules and answers lookups by id, within a given module
 * or across the list. The lookups across the list pass a one-module lookup to FindInModules, which
 * holds the lock while it searches. The list stores addresses, not copies, so a module must
 * outlive its registration, and results point into the module's own tables.
 */
#include "platform/ui/Resources.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

std::mutex g_modulesLock;
std::vector<const ResourceModule*> g_modules; // registration order

// Binary search, so the table must be sorted by id. With ids 10, 20 and 30, asking for 25 lands on
// 30, and the id comparison then turns that into nullptr.
template <typename T> const T* FindById(std::span<const T> table, UINT id) {
    auto it = std::lower_bound(table.begin(), table.end(), id,
                               [](const T& entry, UINT key) { return entry.id < key; });
    if (it == table.end() || it->id != id) {
        return nullptr;
    }
    return &*it;
}

// The return type is worked out without running front(), so an empty list is fine. The mutex is
// not recursive: find must not register modules or start another search through here.
template <typename Find> auto FindInModules(Find find) -> decltype(find(*g_modules.front())) {
    std::lock_guard lock(g_modulesLock);
    for (auto it = g_modules.rbegin(); it != g_modules.rend(); ++it) {
        if (auto found = find(**it)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

void RegisterResourceModule(const ResourceModule& module) {
    std::lock_guard lock(g_modulesLock);
    // Taking out an earlier entry first means a module registered again moves to the end, where it
    // is searched first, and a single unregister removes it.
    g_modules.erase(std::remove(g_modules.begin(), g_modules.end(), &module), g_modules.end());
    g_modules.push_back(&module);
}

void UnregisterResourceModule(const ResourceModule& module) {
    std::lock_guard lock(g_modulesLock);
    g_modules.erase(std::remove(g_modules.begin(), g_modules.end(), &module), g_modules.end());
}

ScopedResourceModule::ScopedResourceModule(const ResourceModule& module) : m_module(module) {
    RegisterResourceModule(module);
}

ScopedResourceModule::~ScopedResourceModule() {
    UnregisterResourceModule(m_module);
}

const ResourceString* FindString(const ResourceModule& module, UINT id) {
    return FindById(module.strings, id);
}

const DialogTemplate* FindDialog(const ResourceModule& module, UINT id) {
    return FindById(module.dialogs, id);
}

const MenuTemplate* FindMenu(const ResourceModule& module, UINT id) {
    return FindById(module.menus, id);
}

const AcceleratorTable* FindAccelerators(const ResourceModule& module, UINT id) {
    return FindById(module.accelerators, id);
}

const ImageResource* FindImage(const ResourceModule& module, UINT id, ImageResourceKind kind) {
    // Sorted by id, then kind: a bitmap and an icon may share an id.
    for (const auto& image : module.images) {
        // Both fields are compared because FindById would stop at the first entry with the id,
        // whatever its kind.
        if (image.id == id && image.kind == kind) {
            return &image;
        }
    }
    return nullptr;
}

std::string LoadResourceString(UINT id) {
    const ResourceString* s =
        FindInModules([id](const ResourceModule& m) { return FindString(m, id); });
    return s && s->text ? std::string(s->text) : std::string();
}

// Tells a missing id from an entry without text; LoadResourceString returns an empty string for
// both.
bool HasResourceString(UINT id) {
    return FindInModules([id](const ResourceModule& m) { return FindString(m, id); }) != nullptr;
}

const DialogTemplate* FindDialogTemplate(UINT id) {
    return FindInModules([id](const ResourceModule& m) { return FindDialog(m, id); });
}

const MenuTemplate* FindMenuTemplate(UINT id) {
    return FindInModules([id](const ResourceModule& m) { return FindMenu(m, id); });
}

const AcceleratorTable* FindAcceleratorTable(UINT id) {
    return FindInModules([id](const ResourceModule& m) { return FindAccelerators(m, id); });
}

const ToolbarTemplate* FindToolbar(const ResourceModule& module, UINT id) {
    return FindById(module.toolbars, id);
}

const ToolbarTemplate* FindToolbarTemplate(UINT id) {
    return FindInModules([id](const ResourceModule& m) { return FindToolbar(m, id); });
}

const ImageResource* FindImageResource(UINT id, ImageResourceKind kind) {
    return FindInModules([id, kind](const ResourceModule& m) { return FindImage(m, id, kind); });
}
