/*
 * Fits a size into a box, tests and shortens paths against the application folder, and passes web
 * addresses to the shell. IsUnderAppDir and MakeRelativeToAppDir both rest on AppDirPrefix, so
 * they agree on what lies inside the folder. OpenURL logs the request before it tests it, so
 * refused and empty addresses leave a trace too.
 */
#include "APP/AppUtil.h"

#include <cmath>

#include "APP/CommonEnv.h"
#include "objects/util/Log.h"
#include "objects/util/RegKey.h"
#include "platform/core/MulDiv.h"
#include "platform/core/Paths.h"
#include "platform/sys/ShellOpen.h"
#include "platform/sys/ShellFolders.h"
#include "platform/ui/Resources.h"

namespace {

// Range tests ignore the locale and leave UTF-8 bytes above 0x7F alone. The length never changes,
// so an offset found in a lowered copy also fits the original text.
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
    // Stops at one character so that the root "/" survives.
    while (d.size() > 1 && d.back() == '/')
        d.pop_back();
    if (d.empty() || p.compare(0, d.size(), d) != 0) return std::string::npos;
    // With "/opt/app", the path "/opt/apple" has "l" at index 8 and is rejected, while
    // "/opt/app/x" passes.
    if (p.size() == d.size() || p[d.size()] == '/' || d == "/") return d.size();
    return std::string::npos;
}

} // namespace

FitSize apputil::FitSizeKeepAspect(int W, int H, int w, int h, double* percent, BOOL cap) {
    FitSize r;
    if (W <= 0 && H <= 0) return r;
    double scale;
    int rw = h > 0 ? MulDiv(w, H, h) : 0;
    if (rw < 1) rw = 1;
    // A W of 0 sets no limit on the width. For 400 x 200 in a 100 x 100 box, rw is 200 and too
    // wide, so rh becomes 50 and the scale 25.
    if (W == 0 || rw <= W) {
        r = {rw, H};
        scale = h > 0 ? H * 100.0 / h : 0.0;
    } else {
        int rh = w > 0 ? MulDiv(h, W, w) : 0;
        if (rh < 1) rh = 1;
        if (H == 0 || rh <= H) {
            r = {W, rh};
            scale = w > 0 ? W * 100.0 / w : 0.0;
        } else {
            r = {W, H};
            scale = 100.0;
        }
    }
    if (percent) {
        // *percent is the limit on entry and the uncapped scale on return, so a caller must set it
        // again before the next capped call.
        if (cap && scale > *percent) {
            r.width = static_cast<int>(std::trunc(w * *percent / 100));
            r.height = static_cast<int>(std::trunc(h * *percent / 100));
        }
        *percent = scale;
    }
    return r;
}

std::string GetLongPath(const std::string& path) {
    return FindPathCaseInsensitive(path);
}

std::string GetLastUrlSegment(const std::string& text) {
    size_t slash = text.rfind('/');
    if (slash == std::string::npos) return {};
    // A trailing "/" ends an empty piece; the last non-empty one counts.
    size_t end = text.size();
    while (end > 0 && text[end - 1] == '/')
        --end;
    // For "a/b.png//" end is 7 and start becomes 2, giving "b.png". Text of slashes alone leaves
    // end at 0 and start at 1, hence the empty result.
    size_t start = text.rfind('/', end == 0 ? 0 : end - 1);
    start = start == std::string::npos ? 0 : start + 1;
    return end > start ? text.substr(start, end - start) : std::string();
}

std::string LoadResString(UINT id) {
    return LoadResourceString(id);
}

void LowerCaseBoth(std::string& a, std::string& b) {
    AsciiLower(a);
    AsciiLower(b);
}

BOOL IsUnderAppDir(const std::string& path, const std::string& appDir) {
    return AppDirPrefix(path, appDir) != std::string::npos;
}

std::string MakeRelativeToAppDir(const std::string& path, const std::string& appDir) {
    size_t n = AppDirPrefix(path, appDir);
    if (n == std::string::npos) return path;
    // The rest keeps its leading "/": "/opt/app/img" under "/opt/app" gives "/img". Under the root
    // the path comes back whole.
    return path.substr(n == 1 && appDir.starts_with("/") ? 0 : n);
}

BOOL IsAbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return TRUE;
    if (path.size() < 2) return FALSE;
    return (path[0] == '\\' && path[1] == '\\') || path[1] == ':';
}

BOOL IsRelativePath(const std::string& path) {
    return !IsAbsolutePath(path);
}

std::string GetMyPicturesFolder() {
    std::string folder = GetSpecialFolderPath(0x27);
    if (folder.empty())
        folder = FolderValueToNative(RegKey(HKEY_CURRENT_USER)
                                         .GetString("Software\\Microsoft\\Windows\\CurrentVersion\\"
                                                    "Explorer\\Shell Folders",
                                                    "My Pictures"));
    return folder;
}

BOOL OpenURL(const char* address) {
    // A std::string must not be built from a null pointer.
    std::string url = address ? address : "";
    GetLog().WriteLine("Open URL: " + url, 0);
    if (url.empty()) return FALSE;
    if (!IsWebAddress(url)) {
        GetLog().WriteLine("Open URL refused (only http and https are opened): " + url, 0);
        return FALSE;
    }
    return ShellOpenUrl(url) ? TRUE : FALSE;
}
