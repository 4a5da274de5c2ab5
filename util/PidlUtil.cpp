/*
 * Converts between path texts, item id lists and shell folders, starting from the desktop folder.
 * For a name, GetPidlDisplayName separates the last item from its parents, binds the parents with
 * BindToPidlFolder, asks that folder for the name and lets StrRetToString extract the text.
 * Intermediate folders and lists sit in owning pointers, while the lists and folders returned raw
 * pass to the caller.
 */
#include "util/PidlUtil.h"

#include <QString>

#include <memory>

#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/MessageBox.h"

namespace {

ShellFolderPtr Desktop() {
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop))) return nullptr;
    return ShellFolderPtr(desktop);
}

} // namespace

LPITEMIDLIST ParseDisplayNameToPidl(std::string_view path, HWND owner) {
    ShellFolderPtr desktop = Desktop();
    if (!desktop) return nullptr;
    // A string_view need not end in a zero, so the text is copied before c_str is handed on.
    const std::string text(path);
    LPITEMIDLIST list = nullptr;
    if (FAILED(desktop->ParseDisplayName(owner, nullptr, text.c_str(), nullptr, &list, nullptr)))
        return nullptr;
    return list;
}

LPITEMIDLIST PathToPidlOrDesktop(std::string_view path, HWND owner) {
    if (LPITEMIDLIST list = ParseDisplayNameToPidl(path, owner)) return list;
    LPITEMIDLIST desktop = nullptr;
    SHGetSpecialFolderLocation(owner, CSIDL_DESKTOP, &desktop);
    return desktop;
}

std::string GetPidlDisplayName(LPCITEMIDLIST list, DWORD flags) {
    if (!list) return {};
    LPITEMIDLIST lastItem = nullptr;
    // Both results get an owner before either is checked, so one is still released when the other
    // is null.
    ShellListPtr first(CopyFirstPidlItems(list, &lastItem));
    ShellListPtr last(lastItem);
    if (!first || !last) return {};
    ShellFolderPtr folder(BindToPidlFolder(first.get()));
    if (!folder) return {};
    STRRET name{};
    if (FAILED(folder->GetDisplayNameOf(last.get(), flags, &name))) return {};
    return StrRetToString(last.get(), &name);
}

std::string GetPidlPath(LPCITEMIDLIST list) {
    return GetPidlDisplayName(list, SHGDN_FORPARSING);
}

IShellFolder* BindToPidlFolder(LPCITEMIDLIST list) {
    if (!list) {
        MessageBeep(MB_OK);
        return nullptr;
    }
    ShellFolderPtr folder = Desktop();
    // Each item is bound relative to the folder reached so far, hence the copy of a single item.
    // An empty list skips the loop and gives the desktop itself.
    for (LPCITEMIDLIST item = list; folder && !IsEmptyPidl(item); item = NextPidlItem(item)) {
        ShellListPtr one(CopyPidlItem(item));
        IShellFolder* child = nullptr;
        if (!one || FAILED(folder->BindToObject(one.get(), nullptr, &child))) break;
        folder.reset(child);
    }
    return folder.release();
}

std::string StrRetToString(LPCITEMIDLIST list, STRRET* name) {
    if (!name) return {};
    switch (name->uType) {
    case STRRET_WSTR: {
        if (!name->pOleStr) return {};
        std::string text = QString::fromUtf16(name->pOleStr).toStdString();
        ShellFree(name->pOleStr);
        // Cleared after the release, so a second call with the same name returns "" instead of
        // freeing the text twice.
        name->pOleStr = nullptr;
        return text;
    }
    case STRRET_OFFSET: {
        if (!list) return {};
        // This form keeps its text inside the item list, at a byte offset from the list's start.
        return std::string(reinterpret_cast<const char*>(list) + name->uOffset);
    }
    case STRRET_CSTR:
        // The length is bounded by the array, so a text that fills it without a terminator is not
        // overrun.
        return std::string(name->cStr, strnlen(name->cStr, sizeof name->cStr));
    default:
        return {};
    }
}

void RefreshDrivesFolder() {
    ShellFolderPtr desktop = Desktop();
    LPITEMIDLIST drives = nullptr;
    if (!desktop || FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives))) return;
    ShellListPtr hold(drives);
    LPCITEMIDLIST one = drives;
    ULONG attributes = SFGAO_VALIDATE;
    desktop->GetAttributesOf(1, &one, &attributes);
}
