/*
 * Keeps each registry root in a text file and offers it in two ways: the Registry functions take a
 * root and a path, and the Reg* calls take handles, which Resolve turns into the same pair. Reads
 * parse the files anew through ReadStores, the user's before the system-wide ones, and GetValue
 * and KeyExists fall back on kSystemValues. Writes go through UpdateStore, which changes the
 * user's file alone, under a lock. Nothing parsed is kept between calls, so processes share their
 * state through the files.
 */
#include "platform/sys/Registry.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/TempFile.h"
#include "platform/sys/ShellFolders.h"

// An opened key is just a root and a normalized path. It holds no file and no lock, so the key may
// be deleted while its handle lives. root is a predefined handle, not another opened key.
struct HKEY__ {
    HKEY root;
    std::string path;
};

namespace {

constexpr ULONG_PTR kFirstRoot = 0x80000000u;
constexpr ULONG_PTR kLastRoot = 0x80000003u;

// Predefined roots are numbers in the shape of pointers and must not be dereferenced or deleted,
// so this test comes before a handle's fields are used.
bool IsPredefined(HKEY key) {
    auto v = reinterpret_cast<ULONG_PTR>(key);
    return v >= kFirstRoot && v <= kLastRoot;
}

// Normalizing the result lets the sub-key name carry surplus separators: "A" and "\B\" give "A\B".
// An empty b gives a itself.
std::string JoinPath(std::string_view a, std::string_view b) {
    std::string joined(a);
    if (!b.empty()) {
        if (!joined.empty()) joined += '\\';
        joined.append(b);
    }
    return NormalizeRegPath(joined);
}

// The root and the full path a handle and a sub-key name stand for.
bool Resolve(HKEY key, const char* subKey, HKEY& root, std::string& path) {
    if (!key) return false;
    // In both branches a null sub-key name stands for the key itself.
    if (IsPredefined(key)) {
        root = key;
        path = NormalizeRegPath(subKey ? subKey : "");
    } else {
        root = key->root;
        path = JoinPath(key->path, subKey ? subKey : "");
    }
    return true;
}

// A missing file gives empty text, so a root whose store was not yet written reads as one without
// keys. A read interrupted by a signal is repeated.
std::string ReadWholeFile(const std::string& path) {
    std::string text;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buf[65536];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) text.append(buf, static_cast<size_t>(n));
    close(fd);
    return text;
}

CRegFile LoadFile(HKEY root, const std::string& path) {
    // Parse recognizes only key lines that begin with this root name.
    CRegFile file(Registry::RootName(root));
    file.Parse(ReadWholeFile(path));
    return file;
}

// The stores that answer reads of a root, the user's first.
std::vector<CRegFile> ReadStores(HKEY root) {
    std::vector<CRegFile> stores;
    stores.push_back(LoadFile(root, Registry::StoreFile(root)));
    // The order matters, because GetValue takes the first store that has the value: a user's
    // setting hides a system-wide one.
    if (root == HKEY_LOCAL_MACHINE)
        for (const std::string& dir : GetXdgConfigDirs())
            stores.push_back(LoadFile(root, dir + "/Lumora/HKEY_LOCAL_MACHINE.reg"));
    return stores;
}

// A value computed by a function when no store holds it. The function runs at each read, and its
// result is not saved.
struct SystemValue {
    HKEY root;
    const char* path;
    const char* name;
    std::string (*folder)();
};

// The lambdas capture nothing, which is what lets them convert to the plain function pointer in
// folder.
const SystemValue kSystemValues[] = {
    {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
     GetXdgDataHome},
    {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "CommonFilesDir",
     GetXdgDataHome},
    {HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
     "Desktop", [] { return GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY); }},
    {HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
     "Personal", [] { return GetSpecialFolderPath(CSIDL_PERSONAL); }},
    {HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
     "My Pictures", [] { return GetSpecialFolderPath(CSIDL_MYPICTURES); }},
    {HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
     "Programs", [] { return GetSpecialFolderPath(CSIDL_PROGRAMS); }},
};

// Also true for the parents of a built-in key. "Software\Microsoft" matches because the built-in
// path goes on with a separator after it, while "Soft" does not, as a 'w' follows there.
bool IsSystemKey(HKEY root, std::string_view path) {
    for (const SystemValue& v : kSystemValues) {
        if (v.root != root) continue;
        std::string_view full = v.path;
        if (path.empty() || RegNamesEqual(full, path)) return true;
        if (full.size() > path.size() && full[path.size()] == '\\' &&
            RegNamesEqual(full.substr(0, path.size()), path))
            return true;
    }
    return false;
}

// Runs change on the user's store of root under the store's lock and writes
// the result back when change reports a change. False when the store could
// not be read for writing or written.
bool UpdateStore(HKEY root, const std::function<bool(CRegFile&)>& change) {
    std::string file = Registry::StoreFile(root);
    if (file.empty()) return false;
    std::string folder = file.substr(0, file.rfind('/'));
    // A fresh account may lack the configuration folder, or even its home.
    std::error_code ec;
    // Parents are made with the default mode, the last folder for the user alone. Errors are not
    // tested here, because opening the lock file fails if the folder is still missing.
    std::filesystem::create_directories(folder.substr(0, folder.rfind('/')), ec);
    mkdir(folder.c_str(), 0700);
    // The lock has a file of its own because rename puts a new file in the store's place. A lock
    // on the store would stay with the replaced file, and the next writer would lock a different
    // one.
    int lock = open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) return false;
    while (flock(lock, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(lock);
            return false;
        }
    }
    // Read only after the lock is held; an earlier copy could miss what another process has just
    // written, and writing it back would undo that change.
    CRegFile store = LoadFile(root, file);
    bool ok = true;
    // When change returns false nothing is written, and the update still counts as successful.
    if (change(store)) {
        std::string text = store.Serialize();
        int fd = -1;
        std::string name = Registry::RootName(root);
        // The temporary file is made in the store's folder because rename works only within one
        // file system.
        std::string temp = CreatePrivateTempFile("." + name + "-", ".tmp", &fd, folder);
        ok = !temp.empty();
        if (ok) {
            // write may take fewer bytes than asked, so done advances by what was taken. An
            // interrupted call is repeated, and a result of zero counts as failure, which keeps
            // the loop from running on without progress.
            size_t done = 0;
            while (ok && done < text.size()) {
                ssize_t n = write(fd, text.data() + done, text.size() - done);
                if (n < 0 && errno == EINTR) continue;
                ok = n > 0;
                if (ok) done += static_cast<size_t>(n);
            }
            // Syncing first keeps the store's name from pointing at contents that have not reached
            // the disk. Readers take no lock; since rename swaps the files in one step, they open
            // either the old store or the complete new one.
            ok = ok && fsync(fd) == 0;
            close(fd);
            ok = ok && rename(temp.c_str(), file.c_str()) == 0;
            if (!ok) unlink(temp.c_str());
        }
    }
    flock(lock, LOCK_UN);
    close(lock);
    return ok;
}

// The data carries no terminating zero, as RegFileValue demands for texts.
RegFileValue TextValue(std::string_view name, std::string_view text) {
    RegFileValue v;
    v.name = name;
    v.type = REG_SZ;
    v.data.assign(text.begin(), text.end());
    return v;
}

} // namespace

namespace Registry {

// The empty result doubles as the test for an unknown root: the readers below return early on it,
// and StoreFile passes it on so that UpdateStore refuses.
std::string RootName(HKEY root) {
    if (root == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
    if (root == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
    if (root == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
    if (root == HKEY_USERS) return "HKEY_USERS";
    return {};
}

// The name has to match exactly, including case; otherwise the result is null.
HKEY RootFromName(std::string_view name) {
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS})
        if (RootName(root) == name) return root;
    return nullptr;
}

std::string StoreFile(HKEY root) {
    std::string name = RootName(root);
    if (name.empty()) return {};
    return GetXdgConfigHome() + "/Lumora/" + name + ".reg";
}

// A key exists if any store has it or something below it, or if it leads to a built-in value.
bool KeyExists(HKEY root, std::string_view path) {
    if (RootName(root).empty()) return false;
    for (const CRegFile& store : ReadStores(root))
        if (store.KeyExists(path)) return true;
    return IsSystemKey(root, NormalizeRegPath(path));
}

bool GetValue(HKEY root, std::string_view path, std::string_view name, RegFileValue& value) {
    if (RootName(root).empty()) return false;
    for (const CRegFile& store : ReadStores(root)) {
        if (const RegFileValue* v = store.FindValue(path, name)) {
            value = *v;
            return true;
        }
    }
    std::string norm = NormalizeRegPath(path);
    // Reached only when no store has the value, so a stored value takes precedence over the
    // computed folder.
    for (const SystemValue& s : kSystemValues) {
        if (s.root == root && RegNamesEqual(s.path, norm) && RegNamesEqual(s.name, name)) {
            value = TextValue(s.name, s.folder());
            return true;
        }
    }
    return false;
}

// Returns REG_EXPAND_SZ text as stored, without replacing variables. On false, text is left
// unchanged.
bool GetString(HKEY root, std::string_view path, std::string_view name, std::string& text) {
    RegFileValue v;
    if (!GetValue(root, path, name, v) || (v.type != REG_SZ && v.type != REG_EXPAND_SZ))
        return false;
    text.assign(v.data.begin(), v.data.end());
    return true;
}

bool GetDword(HKEY root, std::string_view path, std::string_view name, DWORD& value) {
    RegFileValue v;
    // The length decides and not the type, so a four-byte REG_BINARY value is accepted too. The
    // bytes 0a 00 00 00 give 10.
    if (!GetValue(root, path, name, v) || v.data.size() != 4) return false;
    value =
        v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (static_cast<DWORD>(v.data[3]) << 24);
    return true;
}

// Merges the stores without duplicates. A name that differs only in case is listed once, in the
// spelling of the first store that has it. kSystemValues is not consulted.
std::vector<std::string> SubKeyNames(HKEY root, std::string_view path) {
    std::vector<std::string> names;
    if (RootName(root).empty()) return names;
    for (const CRegFile& store : ReadStores(root))
        for (std::string& n : store.SubKeyNames(path)) {
            bool known = false;
            for (const std::string& m : names)
                known = known || RegNamesEqual(m, n);
            if (!known) names.push_back(std::move(n));
        }
    return names;
}

std::vector<std::string> ValueNames(HKEY root, std::string_view path) {
    std::vector<std::string> names;
    if (RootName(root).empty()) return names;
    for (const CRegFile& store : ReadStores(root)) {
        const RegFileKey* key = store.FindKey(path);
        // A key that exists only as the parent of others has no section and so no values in that
        // store.
        if (!key) continue;
        for (const RegFileValue& v : key->values) {
            bool known = false;
            for (const std::string& m : names)
                known = known || RegNamesEqual(m, v.name);
            if (!known) names.push_back(v.name);
        }
    }
    return names;
}

bool CreateKey(HKEY root, std::string_view path) {
    return UpdateStore(root, [&](CRegFile& f) {
        // A section already present needs no rewrite; returning false here still makes the call
        // succeed.
        if (f.FindKey(path)) return false;
        f.CreateKey(path);
        return true;
    });
}

bool SetValue(HKEY root, std::string_view path, RegFileValue value) {
    return UpdateStore(root, [&](CRegFile& f) {
        // The program stores its settings again at every exit, most of them
        // as they were: a value that is already there is not written, and
        // the store is spared its synced rewrite.
        const RegFileValue* held = f.FindValue(path, value.name);
        // The comparison is with the user's store alone, so a value that merely equals a
        // system-wide one is still written and from then on hides it.
        if (held && held->name == value.name && held->type == value.type &&
            held->data == value.data)
            return false;
        f.SetValue(path, std::move(value));
        return true;
    });
}

bool SetString(HKEY root, std::string_view path, std::string_view name, std::string_view text) {
    return SetValue(root, path, TextValue(name, text));
}

bool SetDword(HKEY root, std::string_view path, std::string_view name, DWORD value) {
    RegFileValue v;
    v.name = name;
    v.type = REG_DWORD;
    // The low byte goes first, the order that GetDword and AppendValue expect.
    v.data = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return SetValue(root, path, std::move(v));
}

// The assignment inside the lambda tells UpdateStore whether to write and also keeps the answer
// for the return value. A value held only by a system-wide store is not found here and stays
// visible to reads.
bool DeleteValue(HKEY root, std::string_view path, std::string_view name) {
    bool found = false;
    bool written =
        UpdateStore(root, [&](CRegFile& f) { return found = f.DeleteValue(path, name); });
    return found && written;
}

// As with DeleteValue, only the user's store is changed, so a key that a system-wide store also
// has still exists afterwards.
bool DeleteTree(HKEY root, std::string_view path) {
    bool found = false;
    bool written = UpdateStore(root, [&](CRegFile& f) { return found = f.DeleteTree(path); });
    return found && written;
}

} // namespace Registry

// The result is cleared before the other checks, so a failed call leaves a null handle. On success
// the caller owns the new handle and gives it to RegCloseKey.
LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD, REGSAM, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    HKEY root;
    std::string path;
    if (!Resolve(key, subKey, root, path)) return ERROR_INVALID_HANDLE;
    if (!Registry::KeyExists(root, path)) return ERROR_FILE_NOT_FOUND;
    *result = new HKEY__{root, path};
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD, char*, DWORD, REGSAM, void*, PHKEY result,
                    DWORD* disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    HKEY root;
    std::string path;
    if (!Resolve(key, subKey, root, path)) return ERROR_INVALID_HANDLE;
    if (Registry::RootName(root).empty()) return ERROR_INVALID_HANDLE;
    // A key known from a system-wide or built-in source counts as existing too. It is opened
    // without being written to the user's store; a section appears there once a value is set.
    bool existed = Registry::KeyExists(root, path);
    if (!existed && !Registry::CreateKey(root, path)) return ERROR_ACCESS_DENIED;
    if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = new HKEY__{root, path};
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    if (!key) return ERROR_INVALID_HANDLE;
    // Closing a predefined root is allowed and does nothing.
    if (!IsPredefined(key)) delete key;
    return ERROR_SUCCESS;
}

// A null name means the default value. With null data only type and size are reported, so a caller
// can ask for the size first and then call again with a buffer.
LONG RegQueryValueEx(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    HKEY root;
    std::string path;
    if (!Resolve(key, nullptr, root, path)) return ERROR_INVALID_HANDLE;
    if (data && !size) return ERROR_INVALID_PARAMETER;
    RegFileValue v;
    if (!Registry::GetValue(root, path, name ? name : "", v)) return ERROR_FILE_NOT_FOUND;
    std::vector<uint8_t> bytes = v.data;
    // Texts are stored without their terminating zero, and callers get it back here: "abc" is
    // reported as 4 bytes.
    if (v.type == REG_SZ || v.type == REG_EXPAND_SZ) bytes.push_back(0);
    if (type) *type = v.type;
    if (!size) return ERROR_SUCCESS;
    // The buffer's size is saved before *size is overwritten with the size needed, which the
    // caller receives along with ERROR_MORE_DATA as well.
    DWORD have = *size;
    *size = static_cast<DWORD>(bytes.size());
    if (!data) return ERROR_SUCCESS;
    if (have < bytes.size()) return ERROR_MORE_DATA;
    if (!bytes.empty()) memcpy(data, bytes.data(), bytes.size());
    return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, const char* name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    HKEY root;
    std::string path;
    if (!Resolve(key, nullptr, root, path)) return ERROR_INVALID_HANDLE;
    if (!data && size) return ERROR_INVALID_PARAMETER;
    RegFileValue v;
    v.name = name ? name : "";
    v.type = type;
    if (data) v.data.assign(data, data + size);
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        // The text ends at its terminating zero.
        auto zero = std::find(v.data.begin(), v.data.end(), 0);
        // Bytes after the first zero are dropped: "ab", a zero and "cd" store just "ab". Text
        // without a zero is kept whole.
        v.data.erase(zero, v.data.end());
    }
    return Registry::SetValue(root, path, std::move(v)) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG RegDeleteValue(HKEY key, const char* name) {
    HKEY root;
    std::string path;
    if (!Resolve(key, nullptr, root, path)) return ERROR_INVALID_HANDLE;
    RegFileValue v;
    // Looks in all sources, whereas the deletion below reaches only the user's store. A value from
    // a system-wide store or kSystemValues therefore ends in ERROR_ACCESS_DENIED, not in
    // ERROR_FILE_NOT_FOUND.
    if (!Registry::GetValue(root, path, name ? name : "", v)) return ERROR_FILE_NOT_FOUND;
    return Registry::DeleteValue(root, path, name ? name : "") ? ERROR_SUCCESS
                                                               : ERROR_ACCESS_DENIED;
}

LONG RegDeleteKey(HKEY key, const char* subKey) {
    HKEY root;
    std::string path;
    if (!Resolve(key, subKey, root, path)) return ERROR_INVALID_HANDLE;
    // A root cannot be deleted, and a key with sub-keys is refused further down; RegDeleteTree is
    // the call for whole branches.
    if (path.empty()) return ERROR_ACCESS_DENIED;
    if (!Registry::KeyExists(root, path)) return ERROR_FILE_NOT_FOUND;
    if (!Registry::SubKeyNames(root, path).empty()) return ERROR_ACCESS_DENIED;
    return Registry::DeleteTree(root, path) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG RegDeleteTree(HKEY key, const char* subKey) {
    HKEY root;
    std::string path;
    if (!Resolve(key, subKey, root, path)) return ERROR_INVALID_HANDLE;
    if (!Registry::KeyExists(root, path)) return ERROR_FILE_NOT_FOUND;
    if (!subKey || !*subKey) {
        // Only what lies below goes; the key and its values stay.
        bool ok = true;
        // The names are collected before the first deletion, so removing children does not disturb
        // the loop. DeleteTree stands before "&& ok" so that the remaining children are still
        // tried after one has failed.
        for (const std::string& child : Registry::SubKeyNames(root, path))
            ok = Registry::DeleteTree(root, JoinPath(path, child)) && ok;
        return ok ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    }
    Registry::DeleteTree(root, path);
    return ERROR_SUCCESS;
}

LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD*, char*, DWORD*,
                  void*) {
    HKEY root;
    std::string path;
    if (!Resolve(key, nullptr, root, path)) return ERROR_INVALID_HANDLE;
    if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
    // The list is built anew for each call, so an index is meaningful only while the keys stay the
    // same. A caller that deletes while counting upwards skips children, because the later ones
    // move down.
    std::vector<std::string> names = Registry::SubKeyNames(root, path);
    if (index >= names.size()) return ERROR_NO_MORE_ITEMS;
    const std::string& n = names[index];
    // On entry *nameSize includes room for the terminating zero, on success it is the length
    // without it: "abc" needs 4 and returns 3. When the buffer is too small, *nameSize is left as
    // it was.
    if (*nameSize < n.size() + 1) return ERROR_MORE_DATA;
    memcpy(name, n.c_str(), n.size() + 1);
    *nameSize = static_cast<DWORD>(n.size());
    return ERROR_SUCCESS;
}
