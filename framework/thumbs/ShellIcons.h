#pragma once
// Icons of shell items: the desktop's icon theme where it has one (through
// Qt), else a small set of our own, so that a list or the folder box always
// shows something. GUI thread only.
#include <string>

#include "platform/sys/ShellNamespace.h"

enum class ShellIconKind { Desktop, Home, Computer, Drive, RemovableDrive, Folder, File };

// The kind of an absolute list (null: by path alone) and its path.
ShellIconKind ShellIconKindOf(LPCITEMIDLIST pidl, const std::string& path);
// A new icon (DestroyIcon) of 16 (small) or 32 pixels; `open` asks for the
// open folder.
HICON GetShellItemIcon(LPCITEMIDLIST pidl, const std::string& path, bool small, bool open = false);
// The icon theme is not consulted (tests compare our own pictures).
void UseOwnShellIconsOnly(bool own);
