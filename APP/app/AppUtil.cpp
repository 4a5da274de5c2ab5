/*
 * Fits a size into a box, classifies and lower-cases path text, and finds the pictures folder,
 * with thin wrappers over the platform's path lookup and string table. The functions keep no state
 * between calls.
 */
#include "APP/app/AppUtil.h"

#include <cmath>

#include "APP/settings/CommonEnv.h"
#include "platform/core/MulDiv.h"
#include "platform/core/Paths.h"
#include "platform/sys/ShellFolders.h"
#include "platform/ui/Resources.h"
#include "util/RegKey.h"

namespace {

void AsciiLower(std::string& s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

} // namespace

FitSize apputil::FitSizeKeepAspect(int W, int H, int w, int h, double* percent, BOOL cap) {
    FitSize r;
    // Without a box the result is 0 x 0 and *percent stays as the caller set it.
    if (W <= 0 && H <= 0) return r;
    double scale;
    int rw = h > 0 ? MulDiv(w, H, h) : 0;
    // Keeps a very thin source visible: 2 x 1000 in a 50 x 50 box works out at 0.1 wide and
    // becomes 1 x 50.
    if (rw < 1) rw = 1;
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
        if (cap && scale > *percent) {
            // Cuts the fraction off instead of rounding: a width of 33 at 50 percent gives 16.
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

std::string LoadResString(UINT id) {
    return LoadResourceString(id);
}

void LowerCaseBoth(std::string& a, std::string& b) {
    AsciiLower(a);
    AsciiLower(b);
}

BOOL IsAbsolutePath(const std::string& path) {
    // Comes before the length test so that "/" alone counts as absolute. Empty text falls through
    // to FALSE and is therefore relative.
    if (!path.empty() && path[0] == '/') return TRUE;
    if (path.size() < 2) return FALSE;
    return (path[0] == '\\' && path[1] == '\\') || path[1] == ':';
}

BOOL IsRelativePath(const std::string& path) {
    return !IsAbsolutePath(path);
}

std::string GetMyPicturesFolder() {
    std::string folder = GetSpecialFolderPath(0x27);
    // The registry is read only when the system lookup gives nothing.
    if (folder.empty())
        folder = FolderValueToNative(RegKey(HKEY_CURRENT_USER)
                                         .GetString("Software\\Microsoft\\Windows\\CurrentVersion\\"
                                                    "Explorer\\Shell Folders",
                                                    "My Pictures"));
    return folder;
}
