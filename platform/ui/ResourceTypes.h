#pragma once
// The compiled form of a resource script: plain constant tables that the
// resource compiler emits and the program looks up by id. No Qt here, so the
// generated tables build without it.
#include "platform/core/WinTypes.h"

#include <cstddef>
#include <span>

struct ResourceString {
    UINT id;
    const char* text; // UTF-8
};

// One control of a dialog template, in dialog units, in creation order.
struct DialogItemTemplate {
    int id;                // IDC_STATIC (-1) for controls that code never addresses
    const char* className; // Win32 class name: "Button", "Edit", "Static", ...
    const char* text;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    std::span<const char* const> initItems; // combo and list boxes: their first items
};

struct DialogTemplate {
    UINT id;
    const char* caption;
    const char* fontFace; // empty when the script names no font
    WORD fontSize;        // points
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    std::span<const DialogItemTemplate> items;
};

// A menu item; a popup carries its own items (MF_POPUP set), a separator
// has MF_SEPARATOR and no text.
struct MenuItemTemplate {
    UINT flags; // MF_*
    UINT id;    // command id; 0 for popups and separators
    const char* text;
    std::span<const MenuItemTemplate> items;
};

struct MenuTemplate {
    UINT id;
    std::span<const MenuItemTemplate> items;
};

// One accelerator entry with the layout the key translation expects.
struct ACCEL {
    BYTE fVirt; // FVIRTKEY, FSHIFT, FCONTROL, FALT, FNOINVERT
    WORD key;   // virtual key with FVIRTKEY, else a character code
    WORD cmd;
};

struct AcceleratorTable {
    UINT id;
    std::span<const ACCEL> entries;
};

enum class ImageResourceKind {
    Bitmap,
    Icon,
    Cursor,
};

// A picture resource: the bytes of the file that the script names,
// embedded so the program carries its own artwork.
struct ImageResource {
    UINT id;
    ImageResourceKind kind;
    const char* fileName; // as written in the script, for messages
    std::span<const unsigned char> data;
};

// A tool bar: button size, the command of each button in order (0 for a
// separator); its pictures are the BITMAP of the same id, one per button.
struct ToolbarTemplate {
    UINT id;
    WORD buttonWidth, buttonHeight;
    std::span<const UINT> items;
};

// Everything one program's scripts define. Every table is sorted by id.
struct ResourceModule {
    const char* name;
    std::span<const ResourceString> strings;
    std::span<const DialogTemplate> dialogs;
    std::span<const MenuTemplate> menus;
    std::span<const AcceleratorTable> accelerators;
    std::span<const ImageResource> images;
    std::span<const ToolbarTemplate> toolbars = {};
};
