/*
 * Compares paths with the application folder, picks the last piece of an address and opens web
 * addresses. Both folder functions rest on AppDirPrefix, whose result also fits the original path,
 * because lowering ASCII letters keeps the byte positions.
 */
#include "util/WebPath.h"

#include "platform/sys/ShellOpen.h"
#include "util/Log.h"

namespace {

void AsciiLower(std::string& s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

// The length of appDir's text when the path begins with it on whole
// components (ASCII case ignored), else npos.
size_t AppDirPrefix(const std::string& path, const std::string& appDir) {
    std::string p = path, d = appDir;
    AsciiLower(p);
    AsciiLower(d);
    // "/A/Lumora/" thus counts as "/a/lumora" with length 9, while a lone "/" stays.
    while (d.size() > 1 && d.back() == '/')
        d.pop_back();
    if (d.empty() || p.compare(0, d.size(), d) != 0) return std::string::npos;
    if (p.size() == d.size() || p[d.size()] == '/' || d == "/") return d.size();
    return std::string::npos;
}

} // namespace

std::string GetLastUrlSegment(const std::string& text) {
    size_t slash = text.rfind('/');
    if (slash == std::string::npos) return {};
    // A trailing "/" ends an empty piece; the last non-empty one counts.
    size_t end = text.size();
    while (end > 0 && text[end - 1] == '/')
        --end;
    // For "a/b/" end is 3, so the search from index 2 finds the "/" at 1 and the piece is "b";
    // "///" gives an empty result.
    size_t start = text.rfind('/', end == 0 ? 0 : end - 1);
    start = start == std::string::npos ? 0 : start + 1;
    return end > start ? text.substr(start, end - start) : std::string();
}

BOOL IsUnderAppDir(const std::string& path, const std::string& appDir) {
    return AppDirPrefix(path, appDir) != std::string::npos;
}

std::string MakeRelativeToAppDir(const std::string& path, const std::string& appDir) {
    size_t n = AppDirPrefix(path, appDir);
    if (n == std::string::npos) return path;
    // Under the root folder "/" the path stays whole, since cutting 1 would lose its leading "/".
    // With "/a/lumora" the path "/a/lumora/x" is cut at 9 and gives "/x".
    return path.substr(n == 1 && appDir.starts_with("/") ? 0 : n);
}

BOOL OpenURL(const char* address) {
    std::string url = address ? address : "";
    GetLog().WriteLine("Open URL: " + url, 0);
    if (url.empty()) return FALSE;
    if (!IsWebAddress(url)) {
        GetLog().WriteLine("Open URL refused (only http and https are opened): " + url, 0);
        return FALSE;
    }
    return ShellOpenUrl(url) ? TRUE : FALSE;
}
