/*
 * Splits, joins and resolves paths, mostly as plain text; only the current folder lookups and the
 * folder creation ask the system. SplitPathComponents and MakePathFolders first end the path with
 * a separator through the null form of AppendPathComponent, so that the last component is treated
 * like the others. The part functions further down share a chain of offsets instead: RootLength
 * feeds FolderLength, that feeds NameStart, and ExtensionStart uses NameStart to ignore dots in
 * folder names.
 */
#include "util/PathUtil.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/TextCodec.h"

namespace {

constexpr char kSep = '/';

// The walking loops advance by this length, so it must be at least 1 for them to end.
size_t CharLength(std::string_view s, size_t pos) {
    return Utf8Next(s, pos) - pos;
}

// Offset of the last whole character of s, or npos for an empty text.
size_t LastCharStart(std::string_view s) {
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < s.size(); i += CharLength(s, i))
        last = i;
    return last;
}

bool EndsWithSeparator(std::string_view s) {
    size_t last = LastCharStart(s);
    return last != std::string_view::npos && s[last] == kSep && last + 1 == s.size();
}

// Lexical absolute form: the current folder in front of a relative path, "."
// and ".." resolved without touching the file system.
bool FullPath(std::string_view path, std::string& out) {
    // With the current folder /home/u, "a/../b" becomes "/home/u/b/". The result ends in a
    // separator in every case, and a ".." at the root is dropped: "/../a" gives "/a/".
    std::string abs;
    if (path.empty() || path[0] != kSep) {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return false;
        abs = cwd;
        abs += kSep;
    }
    abs += path;
    std::vector<std::string> parts;
    SplitPathComponents(abs, parts);
    std::vector<std::string> kept;
    for (auto& p : parts) {
        if (p == ".") continue;
        if (p == "..") {
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(std::move(p));
    }
    out.assign(1, '/');
    for (auto& p : kept) {
        out += p;
        out += kSep;
    }
    return true;
}

} // namespace

// "/a.b/c.tar.gz" gives the folder "/a.b/", the name "c.tar" and the extension ".gz". Each
// separator forgets the dot seen so far, so a dot in a folder name does not count. Any output may
// be null, but none may own the text that path views, since the outputs are overwritten one after
// another.
void SplitPath(std::string_view path, std::string* drive, std::string* folder, std::string* name,
               std::string* ext) {
    size_t nameStart = 0;
    size_t dot = std::string_view::npos;
    for (size_t i = 0; i < path.size(); i += CharLength(path, i)) {
        if (path[i] == kSep) {
            nameStart = i + 1;
            dot = std::string_view::npos;
        } else if (path[i] == '.') {
            dot = i;
        }
    }
    if (drive) drive->clear();
    if (folder) folder->assign(path.substr(0, nameStart));
    size_t nameEnd = dot == std::string_view::npos ? path.size() : dot;
    if (name) name->assign(path.substr(nameStart, nameEnd - nameStart));
    if (ext) ext->assign(path.substr(nameEnd));
}

std::string GetParentDir(std::string_view path) {
    std::string drive, folder;
    SplitPath(path, &drive, &folder, nullptr, nullptr);
    std::string joined = drive + folder;
    // Stripping "/" would leave an empty text, so a folder made only of separators is answered
    // here: "/a" gives "/", while "/a/b" gives "/a".
    bool root = !joined.empty() && joined.find_first_not_of(kSep) == std::string::npos;
    if (root) return "/";
    return StripTrailingBackslash(joined);
}

std::string StripTrailingBackslash(std::string_view path) {
    // Removes one separator at most, and turns "/" into an empty text; RemoveTrailingBackslash is
    // the form that keeps the root.
    if (EndsWithSeparator(path)) path.remove_suffix(1);
    return std::string(path);
}

std::string AppendPathComponent(std::string_view path, const char* component) {
    if (!component) {
        std::string s(path);
        // An empty path stays empty, because a separator added to it would turn it into the root.
        if (!s.empty() && !EndsWithSeparator(s)) s += kSep;
        return s;
    }
    return AppendPathComponent(path, std::string_view(component));
}

std::string AppendPathComponent(std::string_view path, std::string_view component) {
    std::string s(path);
    if (s.empty()) {
        s.assign(component);
        return s;
    }
    bool pathSep = EndsWithSeparator(path);
    bool compSep = !component.empty() && component[0] == kSep;
    // "a/" with "/b" loses one separator and "a" with "b" gains one; both give "a/b".
    if (pathSep && compSep)
        component.remove_prefix(1);
    else if (!pathSep && !compSep)
        s += kSep;
    s += component;
    return s;
}

const char* MbsPbrk(const char* text, const char* set) {
    if (!text) return nullptr;
    std::string_view t(text);
    if (!set) return text + t.size();
    std::string_view members(set);
    for (size_t i = 0; i < t.size(); i += CharLength(t, i)) {
        std::string_view ch = t.substr(i, CharLength(t, i));
        for (size_t m = 0; m < members.size(); m += CharLength(members, m)) {
            if (members.substr(m, CharLength(members, m)) == ch) return text + i;
        }
    }
    // Unlike strpbrk, a search without a match ends at the terminating zero and not at null, so
    // the result can be read whenever text itself is not null.
    return text + t.size();
}

void SplitPathComponents(std::string_view path, std::vector<std::string>& parts) {
    std::string s = AppendPathComponent(path, static_cast<const char*>(nullptr));
    size_t start = 0;
    for (size_t i = 0; i < s.size(); i += CharLength(s, i)) {
        if (s[i] == kSep) {
            // Skips the empty stretches of a leading or doubled separator: "/a//b" adds "a" and
            // "b". The vector is not cleared, so components go behind those already in it.
            if (i > start) parts.emplace_back(s, start, i - start);
            start = i + 1;
        }
    }
}

BOOL MakePathFolders(const char* path) {
    if (!path) return FALSE;
    std::string full;
    if (!FullPath(AppendPathComponent(path, static_cast<const char*>(nullptr)), full)) return FALSE;
    std::string drive, folder;
    SplitPath(full, &drive, &folder, nullptr, nullptr);
    if (folder.empty()) return FALSE;
    std::vector<std::string> parts;
    SplitPathComponents(folder, parts);
    std::string start = "/";
    for (const auto& part : parts) {
        // Each parent is made before its child, since mkdir creates only the last folder of a
        // path.
        start = AppendPathComponent(start, part);
        mkdir(start.c_str(), 0777);
    }
    return TRUE;
}

uint32_t PackStringCode(std::string_view text) {
    uint32_t code = 0;
    for (const char c : text)
        code = code * 256 + static_cast<unsigned char>(c);
    return code;
}

namespace {

size_t RootLength(std::string_view path) {
    return !path.empty() && path[0] == kSep ? 1 : 0;
}

size_t FolderLength(std::string_view path) {
    const size_t root = RootLength(path);
    const size_t last = path.find_last_of(kSep);
    // "/a/b" gives 2 (the folder "/a"), "/a" gives 1 (the root alone) and "a" gives 0. Searching
    // by byte is enough, because UTF-8 uses no byte below 0x80 inside a multi-byte character.
    return last == std::string_view::npos || last < root ? root : last;
}

size_t NameStart(std::string_view path) {
    const size_t folder = FolderLength(path);
    // Steps over the separator after a folder; after the root alone there is none to pass, as the
    // root's length already includes it.
    return folder < path.size() && path[folder] == kSep ? folder + 1 : folder;
}

// Offset of the extension's first byte, or npos when the name has no '.'.
size_t ExtensionStart(std::string_view path) {
    const size_t dot = path.find_last_of('.');
    return dot == std::string_view::npos || dot < NameStart(path) ? std::string_view::npos
                                                                  : dot + 1;
}

std::string WithSeparator(std::string part, bool add) {
    if (add && !EndsWithSeparator(part)) part += kSep;
    return part;
}

} // namespace

std::string GetRootPart(std::string_view path, bool addSeparator) {
    return WithSeparator(std::string(path.substr(0, RootLength(path))), addSeparator);
}

std::string GetFolderPart(std::string_view path, bool addSeparator) {
    return WithSeparator(std::string(path.substr(0, FolderLength(path))), addSeparator);
}

std::string GetExtension(std::string_view path) {
    const size_t ext = ExtensionStart(path);
    return ext == std::string_view::npos ? std::string() : std::string(path.substr(ext));
}

std::string GetFileNamePart(std::string_view path) {
    return std::string(path.substr(NameStart(path)));
}

std::string GetFileTitlePart(std::string_view path, bool wholePath) {
    const size_t start = wholePath ? 0 : NameStart(path);
    const size_t ext = ExtensionStart(path);
    const size_t end = ext == std::string_view::npos ? path.size() : ext - 1;
    return std::string(path.substr(start, end - start));
}

std::string CombinePath(std::string_view folder, std::string_view name) {
    // An empty folder also gets the separator, so "" and "a" give "/a", where AppendPathComponent
    // gives "a".
    std::string out = WithSeparator(std::string(folder), true);
    out += name;
    return out;
}

std::string RemoveTrailingBackslash(std::string_view path) {
    return path == "/" ? std::string(path) : StripTrailingBackslash(path);
}

std::string GetCurrentFolder() {
    std::string buffer(4096, '\0');
    if (!getcwd(buffer.data(), buffer.size())) return {};
    // Cuts the buffer at getcwd's terminator; the string would otherwise keep 4096 characters.
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}
