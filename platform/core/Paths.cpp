/*
 * Converts paths between the stored CP932 form and the native UTF-8 form, and finds existing files
 * whose spelling differs in ASCII case. Both lookups go through ResolveComponents, which walks the
 * path from the left and asks FindEntry for the name on disk of each component. They differ in
 * what they do when the walk stops early: one returns nothing, the other appends the remaining
 * components as given. The conversions work on the text alone and do not touch the disk.
 */
#include "platform/core/Paths.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

#include "platform/core/TextCodec.h"

namespace {

// lstat does not follow a final link, so a link whose target is gone still counts as an existing
// name.
bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Unlike Exists, this follows links, so a link to a folder counts as a folder.
bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Join(const std::string& dir, std::string_view name) {
    // No separator is added after an empty dir, since that would turn a relative path into an
    // absolute one.
    if (dir.empty()) return std::string(name);
    if (dir.back() == '/') return dir + std::string(name);
    return dir + "/" + std::string(name);
}

std::string TrimTrailingSlashes(std::string_view dir) {
    // The last character is kept, so the root "/" does not become empty.
    while (dir.size() > 1 && dir.back() == '/')
        dir.remove_suffix(1);
    return std::string(dir);
}

// The entry of dir that matches name without ASCII case; the exact name first,
// then the first match in byte order so that the answer does not depend on
// the order the folder lists its entries in.
std::string FindEntry(const std::string& dir, std::string_view name) {
    std::string exact = Join(dir, name);
    if (Exists(exact)) return std::string(name);
    // An empty dir is the start of a relative path, so the current folder is listed.
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::vector<std::string> matches;
    while (dirent* e = ::readdir(d)) {
        std::string_view entry = e->d_name;
        if (entry == "." || entry == "..") continue;
        if (AsciiEqualNoCase(entry, name)) matches.emplace_back(entry);
    }
    ::closedir(d);
    if (matches.empty()) return {};
    return *std::min_element(matches.begin(), matches.end());
}

// Walks the components; returns how many were found, with the found prefix in out.
size_t ResolveComponents(std::string_view path, std::string& out, std::vector<std::string>& parts) {
    parts.clear();
    size_t pos = 0;
    while (pos < path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string_view::npos) slash = path.size();
        // Empty components are dropped: "a//b/" yields "a" and "b". Callers that care about a
        // trailing slash must look at the original path.
        if (slash > pos) parts.emplace_back(path.substr(pos, slash - pos));
        pos = slash + 1;
    }
    out.clear();
    if (IsAbsoluteNativePath(path)) out.push_back('/');
    size_t found = 0;
    for (const std::string& part : parts) {
        // These stay in the result instead of being collapsed, so the file system decides where
        // ".." leads after a link.
        if (part == "." || part == "..") {
            std::string next = Join(out, part);
            if (!Exists(next)) break;
            out = std::move(next);
            ++found;
            continue;
        }
        std::string name = FindEntry(out, part);
        if (name.empty()) break;
        out = Join(out, name);
        ++found;
    }
    return found;
}

} // namespace

bool IsAbsoluteNativePath(std::string_view path) {
    return !path.empty() && path[0] == '/';
}

std::string StoredPathToNative(std::string_view cp932, std::string_view appDir) {
    // Separators are found on the stored bytes, where a trail byte can be
    // told from a character; the text is converted piece by piece.
    std::string out;
    bool absolute = false;
    if (cp932.size() >= 2 && cp932[1] == ':' &&
        ((cp932[0] >= 'A' && cp932[0] <= 'Z') || (cp932[0] >= 'a' && cp932[0] <= 'z'))) {
        cp932.remove_prefix(2);
        absolute = true;
    }
    size_t start = 0;
    for (size_t pos = 0; pos < cp932.size();) {
        size_t len = Cp932CharLength(cp932, pos);
        if (len == 1 && (cp932[pos] == '\\' || cp932[pos] == '/')) {
            // Each piece ends at a separator, so the converter is not handed half of a double-byte
            // character.
            out += Cp932ToUtf8(cp932.substr(start, pos - start));
            out += '/';
            start = pos + 1;
        }
        pos += len;
    }
    out += Cp932ToUtf8(cp932.substr(start));
    // A path without a slash after the drive becomes absolute too: "C:data" gives "/data", and
    // "C:" alone gives "/".
    if (absolute && (out.empty() || out[0] != '/')) out.insert(out.begin(), '/');
    // An empty stored path stays empty; joining it would turn "no path" into the application
    // folder.
    if (!appDir.empty() && !IsAbsoluteNativePath(out) && !out.empty())
        return Join(TrimTrailingSlashes(appDir), out);
    return out;
}

std::string NativePathToStored(std::string_view native, std::string_view appDir) {
    std::string path = appDir.empty() ? std::string(native) : MakeRelativeTo(native, appDir);
    // In UTF-8 a '/' byte is always the character itself.
    std::replace(path.begin(), path.end(), '/', '\\');
    return Utf8ToCp932(path);
}

std::string MakeRelativeTo(std::string_view path, std::string_view dir) {
    std::string base = TrimTrailingSlashes(dir);
    // A path equal to dir has nothing left to be relative, so it comes back unchanged.
    if (base.empty() || path.size() <= base.size()) return std::string(path);
    if (path.compare(0, base.size(), base) != 0) return std::string(path);
    if (base != "/" && path[base.size()] != '/') return std::string(path);
    std::string_view rest = path.substr(base == "/" ? 1 : base.size() + 1);
    // Extra slashes are removed so that the result cannot look absolute: "/a//b" relative to "/a"
    // is "b".
    while (!rest.empty() && rest.front() == '/')
        rest.remove_prefix(1);
    return std::string(rest);
}

std::string FindPathCaseInsensitive(std::string_view path) {
    if (path.empty()) return {};
    std::string out;
    std::vector<std::string> parts;
    size_t found = ResolveComponents(path, out, parts);
    // A single unmatched component makes the whole lookup fail.
    if (found != parts.size()) return {};
    if (!Exists(out)) return {};
    // A trailing '/' asks for a folder.
    if (path.back() == '/' && !IsDirectory(out)) return {};
    return out;
}

std::string ResolvePathCaseInsensitive(std::string_view path) {
    std::string out;
    std::vector<std::string> parts;
    size_t found = ResolveComponents(path, out, parts);
    // With only "/data" on disk, "/Data/New/x.txt" becomes "/data/New/x.txt".
    for (size_t k = found; k < parts.size(); ++k)
        out = Join(out, parts[k]);
    // Splitting into components lost the trailing slash, so it is put back here.
    if (!path.empty() && path.back() == '/' && (out.empty() || out.back() != '/')) out += '/';
    return out;
}
