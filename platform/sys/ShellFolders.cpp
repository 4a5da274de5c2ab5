/*
 * Answers folder questions from the environment, the password database and user-dirs.dirs. The
 * special folders rest on the user and XDG folders, and the defaults of those on GetHomeFolder, so
 * a changed HOME moves them together. Nothing is cached: each call reads its sources again, and
 * none checks that the folder it names exists.
 */
#include "platform/sys/ShellFolders.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace {

std::string AbsoluteEnv(const char* name) {
    const char* v = getenv(name);
    // A relative value counts as unset, so callers take the default instead of a path that depends
    // on the working directory.
    if (v && v[0] == '/') return v;
    return {};
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The value of XDG_<kind>_DIR in user-dirs.dirs: a double-quoted text that is
// "$HOME/..." or an absolute path, with backslash escapes; empty when absent.
std::string ReadUserDirsValue(std::string_view kind) {
    std::ifstream in(GetXdgConfigHome() + "/user-dirs.dirs");
    std::string key = "XDG_" + std::string(kind) + "_DIR";
    std::string line, found;
    while (std::getline(in, line)) {
        std::string_view s = Trim(line);
        if (s.empty() || s.front() == '#') continue;
        size_t eq = s.find('=');
        if (eq == std::string_view::npos || Trim(s.substr(0, eq)) != key) continue;
        std::string_view v = Trim(s.substr(eq + 1));
        if (v.size() < 2 || v.front() != '"' || v.back() != '"') continue;
        v = v.substr(1, v.size() - 2);
        std::string value;
        // With a home of /home/u, "$HOME/Docs" starts value as "/home/u" and leaves "/Docs" to
        // append. "$HOMEX/a" leaves "X/a", so the line is skipped and an earlier valid assignment
        // stands.
        if (v.substr(0, 5) == "$HOME") {
            value = GetHomeFolder();
            v.remove_prefix(5);
            if (!v.empty() && v.front() != '/') continue;
        } else if (v.empty() || v.front() != '/') {
            continue;
        }
        for (size_t i = 0; i < v.size(); ++i) {
            // A backslash is dropped and the character after it taken as it is; one at the very
            // end has nothing to escape and is kept.
            if (v[i] == '\\' && i + 1 < v.size()) ++i;
            value += v[i];
        }
        // The last assignment wins, as when the shell reads the file.
        found = value;
    }
    return found;
}

} // namespace

std::string GetHomeFolder() {
    if (const char* h = getenv("HOME"); h && h[0]) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0]) return pw->pw_dir;
    return "/";
}

std::string GetXdgConfigHome() {
    std::string v = AbsoluteEnv("XDG_CONFIG_HOME");
    return v.empty() ? GetHomeFolder() + "/.config" : v;
}

std::string GetXdgDataHome() {
    std::string v = AbsoluteEnv("XDG_DATA_HOME");
    return v.empty() ? GetHomeFolder() + "/.local/share" : v;
}

std::vector<std::string> GetXdgConfigDirs() {
    std::vector<std::string> dirs;
    const char* v = getenv("XDG_CONFIG_DIRS");
    std::string_view list = (v && v[0]) ? v : "/etc/xdg";
    size_t pos = 0;
    // For "/etc/xdg" (8 characters) the first pass takes the whole text and sets pos to 9, which
    // ends the loop. Relative entries are dropped, so a variable holding nothing else gives an
    // empty list, not the default.
    while (pos <= list.size()) {
        size_t next = list.find(':', pos);
        if (next == std::string_view::npos) next = list.size();
        std::string_view dir = list.substr(pos, next - pos);
        if (!dir.empty() && dir.front() == '/') dirs.emplace_back(dir);
        pos = next + 1;
    }
    return dirs;
}

std::string GetXdgUserDir(std::string_view kind) {
    std::string v = ReadUserDirsValue(kind);
    if (!v.empty()) return v;
    return kind == "DESKTOP" ? GetHomeFolder() + "/Desktop" : GetHomeFolder();
}

std::string GetSpecialFolderPath(int csidl, void*) {
    switch (csidl) {
    case CSIDL_PERSONAL:
        return GetXdgUserDir("DOCUMENTS");
    case CSIDL_MYPICTURES:
        return GetXdgUserDir("PICTURES");
    case CSIDL_DESKTOPDIRECTORY:
        return GetXdgUserDir("DESKTOP");
    case CSIDL_APPDATA:
        return GetXdgDataHome();
    case CSIDL_PROGRAMS:
        return GetXdgDataHome() + "/applications";
    default:
        return {};
    }
}
