/*
 * Finds the path of the running program or a loaded library, replaces %NAME% references in text,
 * and wraps the dynamic loader. ExpandEnvironmentPath hands each name to LookUpVariable, which
 * tries the exact environment variable, then the environment without regard to case, and last the
 * registry and the user's folders.
 */
#include "platform/sys/Module.h"

#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

#include "platform/sys/Registry.h"
#include "platform/sys/ShellFolders.h"

extern char** environ;

namespace {

bool NamesEqualNoCase(std::string_view a, std::string_view b) {
    return RegNamesEqual(a, b);
}

bool LookUpVariable(std::string_view name, std::string& value) {
    if (name.empty()) return false;
    // getenv needs a terminating zero, which a string_view does not promise.
    std::string key(name);
    if (const char* v = getenv(key.c_str())) {
        value = v;
        return true;
    }
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry = *e;
        size_t eq = entry.find('=');
        if (eq != std::string_view::npos && NamesEqualNoCase(entry.substr(0, eq), name)) {
            value = std::string(entry.substr(eq + 1));
            return true;
        }
    }
    const char* kCurrentVersion = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
    if (NamesEqualNoCase(name, "ProgramFiles"))
        return Registry::GetString(HKEY_LOCAL_MACHINE, kCurrentVersion, "ProgramFilesDir", value);
    if (NamesEqualNoCase(name, "CommonProgramFiles"))
        return Registry::GetString(HKEY_LOCAL_MACHINE, kCurrentVersion, "CommonFilesDir", value);
    if (NamesEqualNoCase(name, "APPDATA")) {
        value = GetXdgDataHome();
        return true;
    }
    if (NamesEqualNoCase(name, "USERPROFILE")) {
        value = GetHomeFolder();
        return true;
    }
    return false;
}

} // namespace

std::string GetModuleFileName(HMODULE module) {
    // dladdr reports the file that holds a given address, so a library is found through one of its
    // symbols.
    if (module) {
        Dl_info info{};
        // Any symbol of the library names its file; dlinfo is not needed.
        if (void* sym = dlsym(module, "_init"); sym && dladdr(sym, &info) && info.dli_fname)
            return info.dli_fname;
        return {};
    }
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    // readlink writes no terminating zero, so the length comes from n.
    return std::string(buf, static_cast<size_t>(n));
}

std::string GetModuleFolder(HMODULE module, bool trailingSeparator) {
    std::string file = GetModuleFileName(module);
    size_t slash = file.rfind('/');
    if (slash == std::string::npos) return {};
    std::string folder = file.substr(0, slash);
    // For a file directly in the root, such as "/prog", the part before the slash is empty and
    // stands for "/".
    if (folder.empty()) folder.assign(1, '/');
    if (trailingSeparator && folder.back() != '/') folder += '/';
    return folder;
}

// Inserted values are not scanned again. In "50%%HOME%" the first pair holds an empty name, so one
// '%' is copied and the scan goes on at the second, which then opens %HOME%.
std::string ExpandEnvironmentPath(std::string_view text) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t open = text.find('%', pos);
        if (open == std::string_view::npos) break;
        size_t close = text.find('%', open + 1);
        if (close == std::string_view::npos) break;
        out.append(text.substr(pos, open - pos));
        std::string value;
        if (LookUpVariable(text.substr(open + 1, close - open - 1), value)) {
            out += value;
            pos = close + 1;
        } else {
            // The closing '%' may open the next reference.
            out += '%';
            pos = open + 1;
            out.append(text.substr(pos, close - pos));
            pos = close;
        }
    }
    // The rest after the last complete pair, including a '%' without a partner, is copied as it
    // is.
    out.append(text.substr(pos));
    return out;
}

HMODULE LoadLibrary(const char* absolutePath) {
    if (!absolutePath || absolutePath[0] != '/') return nullptr;
    // RTLD_NOW resolves the library's symbols here, so a missing function makes the load fail
    // instead of a later call.
    return dlopen(absolutePath, RTLD_NOW | RTLD_LOCAL);
}

void* GetProcAddress(HMODULE module, const char* name) {
    if (!module || !name) return nullptr;
    return dlsym(module, name);
}

bool FreeLibrary(HMODULE module) {
    return module && dlclose(module) == 0;
}
