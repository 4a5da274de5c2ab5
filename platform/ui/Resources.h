#pragma once
// Looking up a program's resources by id. A program registers its compiled
// resource module at start-up; lookups search the modules registered last
// first, so a test can lay a module of its own over the program's.
#include "platform/ui/ResourceTypes.h"

#include <string>

void RegisterResourceModule(const ResourceModule& module);
void UnregisterResourceModule(const ResourceModule& module);

// Registers a module for the lifetime of the object (tests, tools).
class ScopedResourceModule {
public:
    explicit ScopedResourceModule(const ResourceModule& module);
    ~ScopedResourceModule();
    ScopedResourceModule(const ScopedResourceModule&) = delete;
    ScopedResourceModule& operator=(const ScopedResourceModule&) = delete;

private:
    const ResourceModule& m_module;
};

// The string with that id, or an empty string when no module has it.
std::string LoadResourceString(UINT id);
bool HasResourceString(UINT id);

// The templates with that id, or nullptr. The tables are static: the pointers
// stay valid for the life of the program.
const DialogTemplate* FindDialogTemplate(UINT id);
const MenuTemplate* FindMenuTemplate(UINT id);
const AcceleratorTable* FindAcceleratorTable(UINT id);
const ImageResource* FindImageResource(UINT id, ImageResourceKind kind);
const ToolbarTemplate* FindToolbarTemplate(UINT id);

// Lookups within one module (no registration needed).
const ResourceString* FindString(const ResourceModule& module, UINT id);
const DialogTemplate* FindDialog(const ResourceModule& module, UINT id);
const MenuTemplate* FindMenu(const ResourceModule& module, UINT id);
const AcceleratorTable* FindAccelerators(const ResourceModule& module, UINT id);
const ImageResource* FindImage(const ResourceModule& module, UINT id, ImageResourceKind kind);
const ToolbarTemplate* FindToolbar(const ResourceModule& module, UINT id);
