#pragma once
// Item id lists through the shell namespace: from paths, to names and paths,
// and to the folders they name. The list helpers themselves (size, copy,
// concatenation) are platform/sys/ItemIdList.h.
#include <string>
#include <string_view>

#include "platform/sys/ShellNamespace.h"

// The desktop's parse of the path; null when it cannot be parsed.
LPITEMIDLIST ParseDisplayNameToPidl(std::string_view path, HWND owner = nullptr);
// That list, or the desktop's (empty) list when parsing fails.
LPITEMIDLIST PathToPidlOrDesktop(std::string_view path, HWND owner = nullptr);
// The name the parent folder gives the list's last item ("" for null or when
// the folder cannot be bound); GetPidlPath asks for the parsing name.
std::string GetPidlDisplayName(LPCITEMIDLIST list, DWORD flags);
std::string GetPidlPath(LPCITEMIDLIST list);
// The folder of an absolute list, bound item by item from the desktop; where
// a bind fails, the folder reached so far. A null list beeps and gives null.
// The caller releases the folder.
IShellFolder* BindToPidlFolder(LPCITEMIDLIST list);
// The text of a returned name (a wide one is freed); "" for an unknown form.
std::string StrRetToString(LPCITEMIDLIST list, STRRET* name);
// Has the namespace read the volumes again (after a device change).
void RefreshDrivesFolder();
