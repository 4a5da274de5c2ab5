/*
 * Carries out what a setup script asks for: unpacking, copying, shortcuts, registry values, shared
 * library counts and deletions. Scripts reach it by name through CInstallerBuiltins::Call, with
 * paths in their stored form, which the operations turn into native ones where they use them.
 * Files and folders made are noted in m_log while FLAGLOGGING is set; SaveLog writes that list
 * out, and ReadLogFile followed by Rollback undoes it. Deletions that fail go to CFileDeleter, and
 * AtProgramEnd comes last to request a restart and flush what is still collected.
 */
#include "installer/LoggedOperation.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>

#include "installer/ZipReader.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"
#include "platform/sys/CommandLine.h"
#include "platform/sys/Registry.h"
#include "platform/sys/ShellFolders.h"
#include "platform/sys/Shutdown.h"
#include "platform/sys/VersionInfo.h"
#include "util/Log.h"
#include "util/ProcessLauncher.h"
#include "util/RegKey.h"

namespace {

// Windows keeps a use count for each shared library under this key, so that the file goes only
// with its last user.
constexpr const char* kSharedDlls = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
// A value here is named by a native path and holds the boot id of the moment its deletion was
// asked for.
constexpr const char* kPendingKey = "SOFTWARE\\Korvex\\Installer\\PendingDelete";

std::vector<std::string> SplitBackslash(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (size_t i = 0; i < s.size();) {
        // Steps by whole CP932 characters, because the second byte of a pair can be 0x5C, the
        // backslash: "ソ" is 0x83 0x5C and would otherwise be cut in two. The minimum of 1 keeps
        // the loop moving. Empty parts are dropped, so a leading, doubled or trailing backslash
        // adds nothing.
        const size_t n = std::max<size_t>(1, Cp932CharLength(s, i));
        if (n == 1 && s[i] == '\\') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur.append(s, i, n);
        }
        i += n;
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// An archive entry lies below the source folder when its folder's components
// begin with the source's (exact, case-sensitive); folder gets its components.
bool EntryBelow(const std::string& name, const std::vector<std::string>& src,
                std::vector<std::string>& folder) {
    // Only what stands before the last '/' is compared: "app/bin/x.dll" gives app and bin and so
    // lies below "app". A top-level file has no folder and fails even when src is empty.
    folder.clear();
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos) return false;
    for (size_t i = 0; i < slash;) {
        size_t j = name.find('/', i);
        if (j == std::string::npos || j > slash) j = slash;
        folder.push_back(name.substr(i, j - i));
        i = j + 1;
    }
    return folder.size() >= src.size() && std::equal(src.begin(), src.end(), folder.begin());
}

// stat follows links, so a link to a folder counts as a folder; IsFile treats links to files the
// same way.
bool IsDir(const std::string& native) {
    struct stat st;
    return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& native) {
    struct stat st;
    return ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// ok tells whether the root was known. The key returned with ok false is only a filler and must
// not be used.
HKEY RootOf(const std::string& root, bool& ok) {
    ok = true;
    if (root == "HKEY_LOCAL_MACHINE") return HKEY_LOCAL_MACHINE;
    if (root == "HKEY_CURRENT_USER") return HKEY_CURRENT_USER;
    if (root == "HKEY_CLASSES_ROOT") return HKEY_CLASSES_ROOT;
    ok = false;
    return HKEY_CURRENT_USER;
}

// Linux makes a new id at each start, so two different ids mean that a restart lay between them.
// The result is empty when the file cannot be read.
std::string BootId() {
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(in, id);
    return id;
}

// The Exec key's quoting of desktop entries.
std::string DesktopQuote(const std::string& arg) {
    // An empty argument needs quotes as well, or it would vanish from the command line.
    bool plain = !arg.empty();
    for (char c : arg)
        if (std::strchr(" \t\n\"'\\><~|&;$*?#()`=%", c)) plain = false;
    std::string out;
    if (plain) return arg;
    out.push_back('"');
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out.push_back('\\');
        // '%' starts a field code in an Exec line, so it is doubled: 50% is written as "50%%".
        if (c == '%') out.push_back('%');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// An existing file is overwritten from its start, but O_NOFOLLOW makes the open fail when the last
// component is a link, so the text cannot land in whatever the link points to.
bool WriteNewFile(const std::string& native, const std::string& bytes) {
    const int fd =
        ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    return (::close(fd) == 0) && ok;
}

// A log line must name exactly what was made, byte for byte: a path CP932
// cannot hold (or one whose stored form reads back differently) is kept as
// '*' and its native bytes, with '%' escapes for anything outside plain
// ASCII. '*' can start no stored path, so older logs read as before.
std::string EscapedNative(const std::string& native) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "*";
    for (unsigned char c : native) {
        if (c > 0x20 && c < 0x7F && c != '%') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string UnescapeNative(const std::string& text) {
    auto nibble = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                      : -1;
    };
    std::string out;
    // Starts at 1 to pass over the '*'. A '%' without two hex digits behind it is kept as it
    // stands, so a damaged line still yields a path.
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && nibble(text[i + 1]) >= 0 &&
            nibble(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(nibble(text[i + 1]) * 16 + nibble(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Opens the folder holding `native`'s last component by walking from '/'
// one component at a time, so that paths longer than PATH_MAX can still be
// undone; the leaf is handed back. Links on the way are followed as a plain
// path would follow them: unlink and rmdir never follow the leaf itself.
int OpenParentOf(const std::string& native, std::string& leaf) {
    std::vector<std::string> parts;
    for (size_t i = 0; i < native.size();) {
        size_t j = native.find('/', i);
        if (j == std::string::npos) j = native.size();
        if (j > i) parts.push_back(native.substr(i, j - i));
        i = j + 1;
    }
    // A relative path has no fixed starting point, and "/" alone has no last component to hand
    // back.
    if (native.empty() || native[0] != '/' || parts.empty()) return -1;
    leaf = parts.back();
    int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Stops one short of the leaf. Each level is closed once the next has been tried, so at most
    // two descriptors are open; a failed openat leaves fd at -1, which ends the loop and is
    // returned.
    for (size_t k = 0; fd >= 0 && k + 1 < parts.size(); ++k) {
        const int next = ::openat(fd, parts[k].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    return fd;
}

// unlinkat on a path of any length; errno as the call left it.
int RemoveNative(const std::string& native, int flags) {
    if (native.size() < PATH_MAX) return ::unlinkat(AT_FDCWD, native.c_str(), flags);
    std::string leaf;
    const int dir = OpenParentOf(native, leaf);
    if (dir < 0) return -1;
    const int rc = ::unlinkat(dir, leaf.c_str(), flags);
    // close may change errno, and DeleteFile and DeleteDir decide by it whether to wait for a
    // restart.
    const int saved = errno;
    ::close(dir);
    errno = saved;
    return rc;
}

} // namespace

std::string LogPathOf(const std::string& native) {
    const std::string stored = NativePathToStored(native);
    if (IsCp932Representable(native) && StoredPathToNative(stored) == native) return stored;
    return EscapedNative(native);
}

// --- deferred deletion ---------------------------------------------------------------

CFileDeleter::CFileDeleter() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (!GetVersionExA(&info)) return;
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) m_platform = 95;
    if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) m_platform = 2000;
}

int CFileDeleter::RunPendingDeletions() {
    const std::string boot = BootId();
    int removed = 0;
    for (const std::string& path : Registry::ValueNames(HKEY_LOCAL_MACHINE, kPendingKey)) {
        std::string when;
        Registry::GetString(HKEY_LOCAL_MACHINE, kPendingKey, path, when);
        // Still the boot that asked for it: the entry may still be in use.
        if (!boot.empty() && when == boot) continue;
        // unlink and rmdir never follow a link; a folder goes only when empty.
        bool gone = ::unlink(path.c_str()) == 0 || errno == ENOENT;
        // unlink on a folder fails with EISDIR on Linux, while POSIX names EPERM; rmdir is tried
        // for these two only. ENOENT counts as done, or the entry for a path that has already gone
        // would stay for ever.
        if (!gone && (errno == EISDIR || errno == EPERM))
            gone = ::rmdir(path.c_str()) == 0 || errno == ENOENT;
        if (!gone) continue; // tried again after the next restart
        Registry::DeleteValue(HKEY_LOCAL_MACHINE, kPendingKey, path);
        GetLog().WriteLine("pending deletion: " + path);
        ++removed;
    }
    return removed;
}

bool CFileDeleter::ScheduleDelete(const std::string& nativePath) {
    if (m_platform == 95) {
        m_list.push_back(nativePath);
        return true;
    }
    if (m_platform == 2000) {
        // Done by the first Installer run after the next restart (another boot id).
        RegKey(HKEY_LOCAL_MACHINE).SetString(kPendingKey, nativePath.c_str(), BootId().c_str());
        return true;
    }
    return false;
}

void CFileDeleter::Flush(const std::string& windowsFolder) {
    // Each collected path becomes one "NUL=path" line under [Rename], where renaming to NUL means
    // deletion. When the size limit of 0x8000 bytes would be reached, the file is left as it was
    // and m_list keeps its paths.
    if (m_list.empty()) return;
    const std::string path = windowsFolder +
                             (windowsFolder.empty() || windowsFolder.back() == '/' ? "" : "/") +
                             "wininit.ini";
    std::ifstream in(path, std::ios::binary);
    std::stringstream old;
    old << in.rdbuf();
    // Keep the file's other sections; append to "Rename".
    std::string text = old.str();
    std::string entries;
    for (const std::string& p : m_list)
        entries += "NUL=" + p + "\r\n";
    const size_t at = text.find("[Rename]");
    std::string section;
    if (at == std::string::npos) {
        section = "[Rename]\r\n" + entries;
        if (text.size() + section.size() >= 0x8000) return;
        text += (text.empty() || text.back() == '\n' ? "" : "\r\n") + section;
    } else {
        // The section reaches to the next line that begins with '[', or to the end of the file.
        // The + 1 leaves the line break with this section, so new entries land directly before the
        // next header.
        size_t end = text.find("\n[", at + 1);
        end = end == std::string::npos ? text.size() : end + 1;
        if (end - at + entries.size() >= 0x8000) return;
        std::string before = text.substr(0, end);
        // Without this, a last line that lacks its line break would run together with the first
        // new entry.
        if (!before.empty() && before.back() != '\n') before += "\r\n";
        text = before + entries + text.substr(end);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    m_list.clear();
}

// --- the operations ---------------------------------------------------------------------

CLoggedOperation& GetLoggedOperation() {
    static CLoggedOperation ops;
    return ops;
}

CLoggedOperation::CLoggedOperation(ScriptVariables& vars) : m_vars(&vars) {}
CLoggedOperation::~CLoggedOperation() = default;

// A null vars keeps the current variables, while a null archive does clear the pointer. Only
// addresses are kept, so both objects must outlive their binding.
void CLoggedOperation::Bind(CEasyArchiveZip* archive, ScriptVariables* vars) {
    m_archive = archive;
    if (vars) m_vars = vars;
}

// Takes back both forms that LogPathOf writes; the leading '*' tells them apart.
std::string CLoggedOperation::Native(const std::string& stored) const {
    if (!stored.empty() && stored[0] == '*') return UnescapeNative(stored);
    return StoredPathToNative(stored);
}

// FLAGLOGGING is looked up at each call, so a script can switch logging on and off between steps;
// any text that isn't empty means on. New lines go to the back, and SaveLog and Rollback rely on
// that order.
std::string CLoggedOperation::AddLogLine(const std::string& line) {
    if (!(*m_vars)["FLAGLOGGING"].empty()) m_log.push_back(line);
    return std::string();
}

// Returns true when the whole chain exists afterwards, whether its folders were made now or found.
// Only those made now are logged, so a rollback leaves the others alone.
bool CLoggedOperation::CreateFolderChain(const std::string& path) {
    const std::string native = Native(path);
    // A relative path would land wherever the process happens to stand.
    if (native.empty() || native[0] != '/') return false;
    std::vector<std::string> parts;
    for (size_t i = 0; i < native.size();) {
        size_t j = native.find('/', i);
        if (j == std::string::npos) j = native.size();
        if (j > i) parts.push_back(native.substr(i, j - i));
        i = j + 1;
    }
    const int root = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) return false;
    // The script named these folders: links already on its path are followed.
    const int fd = OpenFolders(root, "", parts, true);
    ::close(root);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Makes or opens each part in turn below base and returns a descriptor of the last one, which the
// caller must close, or -1 on failure. base stays open and remains the caller's; with no parts a
// duplicate of it comes back. baseNative serves only to build the paths for the log.
int CLoggedOperation::OpenFolders(int base, const std::string& baseNative,
                                  const std::vector<std::string>& parts, bool followLinks) {
    int fd = ::dup(base);
    std::string native = baseNative;
    bool created = false;
    for (const std::string& part : parts) {
        if (fd < 0) break;
        native += "/" + part;
        // One component at a time under a descriptor, so no link can move
        // the rest of the chain elsewhere, and every folder made is logged
        // however long its path grows.
        if (::mkdirat(fd, part.c_str(), 0755) == 0) {
            created = true;
            AddLogLine("D" + LogPathOf(native));
        }
        // Once this call has made a folder, nothing below it was there before, so a link found
        // there is refused even with followLinks. A failed mkdirat is not an error in itself: the
        // folder may exist already, and the openat decides.
        const int flags =
            O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLinks && !created ? 0 : O_NOFOLLOW);
        const int next = ::openat(fd, part.c_str(), flags);
        ::close(fd);
        fd = next;
    }
    return fd;
}

int CLoggedOperation::ZipCountFiles(const std::string& source) {
    // The parameter's name, not its value, as the log has always shown it.
    GetLog().WriteLine("::ZipCountFiles(pszSrcDir)");
    if (!m_archive) return 0;
    const std::vector<std::string> src = SplitBackslash(source);
    int count = 0;
    // Counting moves the archive's position, so it is rewound before and after, and a caller in
    // the middle of its own pass would lose its place.
    m_archive->Rewind();
    while (m_archive->NextEntry()) {
        std::string name = m_archive->NameText();
        std::vector<std::string> folder;
        // Names that end in '/' count as well, just as ExtractDir adds them to its handled
        // entries.
        if (EntryBelow(name, src, folder)) ++count;
    }
    m_archive->Rewind();
    GetLog().WriteLine(std::to_string(count) + "個のファイルがありました");
    return count;
}

// Turns a script's target into a native path and makes its folders. On failure it throws with the
// caller's message number and the path as the script wrote it.
std::string CLoggedOperation::AbsoluteTarget(const std::string& stored, unsigned message) {
    const std::string native = Native(stored);
    // An unset variable leaves a relative path: never resolved against
    // wherever the process stands (or '/').
    if (native.empty() || native[0] != '/' || !CreateFolderChain(stored))
        throw InstallerError(message, Cp932ToUtf8(stored));
    return native;
}

// Unpacks everything below source and keeps the folders under it: with source "app", the entry
// "app/bin/x.dll" gives below = {bin} and relative = "bin/x.dll". Returns the number of entries
// handled as text, or an empty string when there were none.
std::string CLoggedOperation::ExtractDir(const std::string& source, const std::string& target) {
    GetLog().WriteLine("::ExtractDir(" + Cp932ToUtf8(source) + "," + Cp932ToUtf8(target) + ")");
    if (!m_archive) return std::string();
    // Has to come before the loop, because counting rewinds the archive.
    const int total = ZipCountFiles(source);
    const std::vector<std::string> src = SplitBackslash(source);
    // The target is checked and made when the first entry needs it.
    std::string root;
    // Closes the target's descriptor on every way out, also when one of the errors below is
    // thrown.
    struct Closer {
        int fd = -1;
        ~Closer() {
            if (fd >= 0) ::close(fd);
        }
    } rootFd;
    if (m_ui) m_ui->BeginProgress((*m_vars)["APPNAME"], std::string());
    int handled = 0;
    try {
        m_archive->Rewind();
        while (m_archive->NextEntry()) {
            // Asked between entries, so a cancel takes effect before the next one is begun. What
            // has been unpacked by then stays in place.
            if (m_ui && m_ui->CancelRequested()) throw InstallerError(3);
            const std::string name = m_archive->NameText();
            std::vector<std::string> folder;
            const size_t slash = name.rfind('/');
            if (!EntryBelow(name, src, folder)) continue;
            // Tested before a folder is made from the name. Entries outside the source folder have
            // been passed over already, so their names do not stop the run.
            if (!CEasyArchiveZip::IsSafeEntryName(name)) throw InstallerError(7, name);
            const std::string file = name.substr(slash + 1);
            const std::vector<std::string> below(folder.begin() + static_cast<long>(src.size()),
                                                 folder.end());
            std::string relative;
            for (const std::string& part : below)
                relative += part + "/";
            // Folders from the archive never pass through a link, not even
            // one that was in the target before the run.
            if (rootFd.fd < 0) {
                root = AbsoluteTarget(target, 6);
                rootFd.fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (rootFd.fd < 0) throw InstallerError(6, Cp932ToUtf8(target));
            }
            const int fd = OpenFolders(rootFd.fd, root, below, false);
            if (fd < 0) throw InstallerError(6, root + "/" + relative);
            ::close(fd);
            // An entry ending in '/' stands for a folder alone, and OpenFolders has just seen to
            // that.
            if (file.empty()) {
                ++handled;
                continue;
            }
            relative += file;
            bool written = false;
            m_archive->ExtractInto(root, relative, &written);
            // Only a file reported as written is logged and counted, so that a rollback does not
            // take away one this run did not put there.
            if (written) {
                const std::string logged = LogPathOf(root + "/" + relative);
                LogFile(logged);
                ++handled;
                if (m_ui)
                    m_ui->SetProgressText(std::to_string(handled) + "/" + std::to_string(total) +
                                          " " + logged);
            }
        }
    } catch (...) {
        // The progress display has to end on errors too; the exception then goes on to the caller
        // unchanged.
        if (m_ui) m_ui->EndProgress();
        throw;
    }
    if (m_ui) m_ui->EndProgress();
    return handled ? std::to_string(handled) : std::string();
}

std::string CLoggedOperation::Extract(const std::string& a, const std::string& b) {
    GetLog().WriteLine(":Extract(" + Cp932ToUtf8(a) + "," + Cp932ToUtf8(b) + ")");
    return "qzj";
}

// Unpacks as ExtractDir does, but registers each file as a shared library instead of logging it as
// a plain one. A rollback then lowers its use count, and the file goes only with the last user.
std::string CLoggedOperation::UnpackRegisterSharedFile(const std::string& source,
                                                       const std::string& target) {
    if (!m_archive) return std::string();
    const std::vector<std::string> src = SplitBackslash(source);
    std::string root;
    int count = 0;
    m_archive->Rewind();
    while (m_archive->NextEntry()) {
        const std::string name = m_archive->NameText();
        std::vector<std::string> folder;
        const size_t slash = name.rfind('/');
        if (!EntryBelow(name, src, folder)) continue;
        if (!CEasyArchiveZip::IsSafeEntryName(name)) throw InstallerError(7, name);
        const std::vector<std::string> below(folder.begin() + static_cast<long>(src.size()),
                                             folder.end());
        std::string relative;
        for (const std::string& part : below)
            relative += part + "/";
        if (root.empty()) root = AbsoluteTarget(target, 6);
        const int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int fd = rootFd < 0 ? -1 : OpenFolders(rootFd, root, below, false);
        if (rootFd >= 0) ::close(rootFd);
        if (fd < 0) throw InstallerError(6, root + "/" + relative);
        ::close(fd);
        const std::string file = name.substr(slash + 1);
        if (file.empty()) continue;
        bool written = false;
        m_archive->ExtractInto(root, relative + file, &written);
        if (written) ++count;
        const std::string fileStored = LogPathOf(root + "/" + relative + file);
        // Also done when the file was not written this time: a library that is already in place
        // gains one more user.
        if (!IsDir(Native(fileStored))) RegisterSharedFiles(fileStored);
    }
    return count ? std::to_string(count) : std::string();
}

// Copies only to a place that is still free. O_EXCL makes an existing target fail with an empty
// result, so the log never claims a file that was there before.
std::string CLoggedOperation::CopyFile(const std::string& source, const std::string& target) {
    const size_t cut = target.rfind('\\');
    if (!IsAbsoluteNativePath(Native(target))) throw InstallerError(13, Cp932ToUtf8(target));
    // The result is not needed here: if the folder could not be made, opening the target below
    // fails.
    if (cut != std::string::npos) CreateFolderChain(target.substr(0, cut));
    std::ifstream in(Native(source), std::ios::binary);
    if (!in) return std::string();
    std::stringstream data;
    data << in.rdbuf();
    const std::string native = Native(target);
    // A copied program stays a program (the maintenance copy is run later);
    // nobody but the owner may write it.
    struct stat st;
    // A source with 0775 gives 0755, one with 0444 gives 0644, and 0644 also serves when the
    // source cannot be examined. The umask may take away more.
    const mode_t mode =
        ::stat(Native(source).c_str(), &st) == 0 ? ((st.st_mode & 0755) | 0600) : 0644;
    const int fd =
        ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return std::string();
    const std::string bytes = data.str();
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    ok = (::close(fd) == 0) && ok;
    // A partial copy goes at once, because it is not in the log and no rollback would find it.
    if (!ok) {
        ::unlink(native.c_str());
        return std::string();
    }
    LogFile(target);
    return "true";
}

// Writes a freedesktop desktop entry at the place where the script wants its shortcut. The name
// shown is the link's file name without its extension, so "Tool.lnk" appears as "Tool".
std::string CLoggedOperation::CreateShortcut(const std::string& link, const std::string& target,
                                             const std::string& arguments) {
    const size_t cut = link.rfind('\\');
    if (!IsAbsoluteNativePath(Native(link))) throw InstallerError(6, Cp932ToUtf8(link));
    if (cut != std::string::npos) CreateFolderChain(link.substr(0, cut));
    std::string name = Cp932ToUtf8(cut == std::string::npos ? link : link.substr(cut + 1));
    // dot > 0 keeps a name that consists of an extension alone, such as ".lnk", from becoming
    // empty.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    std::string exec = DesktopQuote(Native(target));
    // Split first and quoted one by one, so that an argument containing a space remains a single
    // argument in the Exec line.
    for (const std::string& a : SplitCommandLine(Cp932ToUtf8(arguments)))
        exec += " " + DesktopQuote(a);
    const std::string entry = "[Desktop Entry]\nType=Application\nName=" +
                              (name.empty() ? std::string("Program") : name) + "\nExec=" + exec +
                              "\nTerminal=false\n";
    if (!WriteNewFile(Native(link), entry)) return std::string();
    LogFile(link);
    return "true";
}

// Unlike CopyFile, this replaces a file that is already there, because WriteNewFile truncates it.
std::string CLoggedOperation::CreateURLShortcut(const std::string& path, const std::string& url) {
    const size_t cut = path.rfind('\\');
    if (!IsAbsoluteNativePath(Native(path))) throw InstallerError(6, Cp932ToUtf8(path));
    if (cut != std::string::npos) CreateFolderChain(path.substr(0, cut));
    if (!WriteNewFile(Native(path), "[InternetShortcut]\r\nURL=" + url + "\r\n"))
        return std::string();
    LogFile(path);
    return "true";
}

std::string CLoggedOperation::Spawn(const std::string& program, const std::string& arguments) {
    CProcessLauncher launcher;
    return launcher.Run(Native(program).c_str(), Cp932ToUtf8(arguments).c_str()) ? "true" : "";
}

// The path comes back even when the deletion was put off until a restart, so a result that isn't
// empty does not prove that the file is gone. ENOENT and ENOTDIR mean there is nothing to delete,
// and no restart is asked for.
std::string CLoggedOperation::DeleteFile(const std::string& path) {
    const std::string native = Native(path);
    if (!IsAbsoluteNativePath(native)) return std::string();
    if (RemoveNative(native, 0) != 0 && errno != ENOENT && errno != ENOTDIR)
        DeleteFileOnReboot(path);
    return path;
}

// Removes only an empty folder and returns the path only if that worked at once. A folder that
// still holds something is scheduled for after the restart, and a later run again removes it only
// if it is empty by then.
std::string CLoggedOperation::DeleteDir(const std::string& path) {
    const std::string native = Native(path);
    if (!IsAbsoluteNativePath(native)) return std::string();
    if (RemoveNative(native, AT_REMOVEDIR) == 0) return path;
    if (errno != ENOENT && errno != ENOTDIR) DeleteFileOnReboot(path);
    return std::string();
}

std::string CLoggedOperation::DeleteFileOnReboot(const std::string& path) {
    // FLAGREBOOT is set only when the request was accepted; through it the script can learn that a
    // restart is still due.
    if (!m_deleter.ScheduleDelete(Native(path))) return std::string();
    (*m_vars)["FLAGREBOOT"] = "NeedReboot";
    return "true";
}

std::string CLoggedOperation::Reboot() {
    // Only notes the wish. The request itself waits for AtProgramEnd, so the script can finish its
    // remaining steps.
    m_reboot = true;
    return "true";
}

void CLoggedOperation::AtProgramEnd(const std::string& windowsFolder) {
    if (m_reboot) {
        OSVERSIONINFOA info{};
        info.dwOSVersionInfoSize = sizeof(info);
        // No shutdown privilege to take here: the request itself is all.
        if (GetVersionExA(&info)) {
            ExitWindowsEx(EWX_REBOOT, 0);
            GetLog().WriteLine("restart requested");
        }
        // Reset so that a second call does not ask for another restart.
        m_reboot = false;
    }
    m_deleter.Flush(windowsFolder.empty() ? GetXdgConfigHome() + "/Lumora" : windowsFolder);
    // Flush returns with its list intact when the section would grow too long, so the list is
    // emptied here in any case.
    m_deleter.m_list.clear();
}

// Scripts work in CP932 while the registry layer is given UTF-8, so every text argument is
// converted on the way in, and RegGetString converts its result back. A root name that RootOf does
// not know gives an empty string.
std::string CLoggedOperation::RegSetString(const std::string& root, const std::string& key,
                                           const std::string& name, const std::string& value) {
    bool ok = false;
    const HKEY r = RootOf(root, ok);
    if (!ok) return std::string();
    RegKey(r).SetString(Cp932ToUtf8(key).c_str(), Cp932ToUtf8(name).c_str(),
                        Cp932ToUtf8(value).c_str());
    return "true";
}

std::string CLoggedOperation::RegGetString(const std::string& root, const std::string& key,
                                           const std::string& name) {
    bool ok = false;
    const HKEY r = RootOf(root, ok);
    if (!ok) return std::string();
    return Utf8ToCp932(RegKey(r).GetString(Cp932ToUtf8(key).c_str(), Cp932ToUtf8(name).c_str()));
}

std::string CLoggedOperation::RegDeleteKeyExact(const std::string& root, const std::string& key) {
    bool ok = false;
    const HKEY r = RootOf(root, ok);
    // An empty key would be the whole root: never.
    if (!ok || key.empty()) return std::string();
    return RegKey(r).DeleteKeyTree(Cp932ToUtf8(key).c_str()) ? "true" : "";
}

namespace {
// Calls a library's self-registration entry; absolute paths only, so nothing
// is picked up from a search path.
std::string CallLibraryEntry(const std::string& native, const char* entry) {
    if (native.empty() || native[0] != '/') return std::string();
    // RTLD_NOW makes a library with unresolved symbols fail here and not halfway through its
    // registration. RTLD_LOCAL keeps its symbols out of the lookup for libraries loaded later.
    void* lib = ::dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) return std::string();
    using Fn = long (*)();
    auto fn = reinterpret_cast<Fn>(::dlsym(lib, entry));
    // Zero is S_OK; a library without the entry counts as failed. The call must come before
    // dlclose, since fn points into the library.
    const bool ok = fn && fn() == 0;
    ::dlclose(lib);
    return ok ? "S_OK" : "";
}
} // namespace

std::string CLoggedOperation::DllRegisterServer(const std::string& path) {
    return CallLibraryEntry(Native(path), "DllRegisterServer");
}

std::string CLoggedOperation::DllUnregisterServer(const std::string& path) {
    return CallLibraryEntry(Native(path), "DllUnregisterServer");
}

// The count rises only after the library has registered itself: 0 becomes 1, 2 becomes 3, and the
// new count is returned as text. If registration fails, the result is empty and the count is
// untouched.
std::string CLoggedOperation::RegisterSharedFile(const std::string& path) {
    if (DllRegisterServer(path) != "S_OK") return std::string();
    const RegKey hklm(HKEY_LOCAL_MACHINE);
    const std::string name = Cp932ToUtf8(path);
    const DWORD count = hklm.GetDword(kSharedDlls, name.c_str()) + 1;
    hklm.SetDword(kSharedDlls, name.c_str(), count);
    return std::to_string(count);
}

// A missing file or a failed registration does not stop the run; the path is returned in each
// case.
std::string CLoggedOperation::RegisterSharedFiles(const std::string& path) {
    // The "R" line only once the count went up: a rollback must never take
    // away what this run did not add.
    if (IsFile(Native(path)) && !RegisterSharedFile(path).empty()) LogShared(path);
    return path;
}

// Lowers the use count and removes the file with its last user. A count of 3 becomes 2 and the
// file stays; 1 unregisters the library, drops the value and deletes the file; 0 means no recorded
// user, and the file is deleted directly. When unregistering fails, count and file stay as they
// were.
std::string CLoggedOperation::UnregisterSharedFile(const std::string& path) {
    const RegKey hklm(HKEY_LOCAL_MACHINE);
    const std::string name = Cp932ToUtf8(path);
    const DWORD count = hklm.GetDword(kSharedDlls, name.c_str());
    if (count == 0) {
        DeleteFile(path);
        return "0";
    }
    if (count == 1) {
        if (DllUnregisterServer(path) != "S_OK") return std::string();
        hklm.DeleteValue(kSharedDlls, name.c_str());
        DeleteFile(path);
        return "0";
    }
    hklm.SetDword(kSharedDlls, name.c_str(), count - 1);
    return std::to_string(count - 1);
}

std::string CLoggedOperation::IsPathEqual(const std::string& a, const std::string& b) {
    // Only ASCII letters are folded, so "A.txt" equals "a.txt" even where the file system tells
    // the two apart, while other letters must match exactly. A match returns a as it was given.
    return AsciiToLower(Native(a)) == AsciiToLower(Native(b)) ? a : std::string();
}

std::string CLoggedOperation::SaveLog(const std::string& path) {
    if (path.empty()) return std::string();
    // Logged before the text is put together, so the saved log names its own file and a rollback
    // removes that as well.
    LogFile(path);
    std::string text;
    // Written newest first. ReadLogFile pushes each line to the front and so restores the order:
    // A, B is stored as B, A and read back as A, B.
    for (auto it = m_log.rbegin(); it != m_log.rend(); ++it)
        text += *it + "\r\n";
    if (!WriteNewFile(Native(path), text)) return std::string();
    return path;
}

std::string CLoggedOperation::ReadLogFile(const std::string& path) {
    // Whatever this run had logged is dropped; from here on m_log describes the run that saved the
    // file.
    m_log.clear();
    std::ifstream in(Native(path), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        m_log.push_front(line);
    }
    return path;
}

// Works in two passes, each from the newest line back. Files and shared libraries go first,
// because DeleteDir can remove only empty folders. A folder was logged after its parent, so the
// reverse order takes the deeper one first.
void CLoggedOperation::Rollback() {
    if (m_ui) m_ui->BeginProgress((*m_vars)["APPNAME"], InstallerError(5).what());
    for (auto it = m_log.rbegin(); it != m_log.rend(); ++it) {
        // A letter with fewer than four characters of path is passed over, so a bare drive root
        // such as "DC:\" is never tried. The folder pass below keeps the same limit.
        if (it->size() < 5) continue;
        const std::string path = it->substr(1);
        if ((*it)[0] == 'F')
            DeleteFile(path);
        else if ((*it)[0] == 'R')
            UnregisterSharedFile(path);
    }
    for (auto it = m_log.rbegin(); it != m_log.rend(); ++it)
        if (it->size() >= 5 && (*it)[0] == 'D') DeleteDir(it->substr(1));
    if (m_ui) m_ui->EndProgress();
}

// --- the built-ins ------------------------------------------------------------------------

bool CInstallerBuiltins::Call(const std::string& name, size_t,
                              const std::function<std::string(size_t)>& arg, std::string& result) {
    // A name that is not known returns false and leaves result alone, so the caller can tell it
    // from a built-in that gave an empty string.
    CLoggedOperation& o = m_ops;
    // Fetches the first n arguments from left to right. Calls to arg written side by side in one
    // argument list would leave their order to the compiler.
    auto a = [&](size_t n) {
        std::vector<std::string> v;
        for (size_t i = 0; i < n; ++i)
            v.push_back(arg(i));
        return v;
    };
    auto icon = [](const std::string& s) { return s.empty() ? ' ' : s[0]; };
    // May be null: messages are then dropped, and questions and dialogs answer with an empty
    // string, as if refused.
    CInstallerUI* ui = o.UI();
    const std::string caption = o.GetVariable("APPNAME");
    if (name == "UnpackDir") {
        auto v = a(2);
        result = o.ExtractDir(v[0], v[1]);
    } else if (name == "Unpack") {
        auto v = a(2);
        result = o.Extract(v[0], v[1]);
    } else if (name == "UnpackRegisterSharedFile") {
        auto v = a(2);
        result = o.UnpackRegisterSharedFile(v[0], v[1]);
    } else if (name == "RegisterSharedFiles")
        result = o.RegisterSharedFiles(arg(0));
    else if (name == "CopyFile") {
        auto v = a(2);
        result = o.CopyFile(v[0], v[1]);
    } else if (name == "CreateShortcut") {
        auto v = a(3);
        result = o.CreateShortcut(v[0], v[1], v[2]);
    } else if (name == "CreateURLShortcut") {
        auto v = a(2);
        result = o.CreateURLShortcut(v[0], v[1]);
    } else if (name == "Spawn") {
        auto v = a(2);
        result = o.Spawn(v[0], v[1]);
    } else if (name == "DllRegisterServer")
        result = o.DllRegisterServer(arg(0));
    else if (name == "DllUnregisterServer")
        result = o.DllUnregisterServer(arg(0));
    else if (name == "RegisterSharedFile")
        result = o.RegisterSharedFile(arg(0));
    else if (name == "UnregisterSharedFile")
        result = o.UnregisterSharedFile(arg(0));
    else if (name == "RegSetString") {
        auto v = a(4);
        result = o.RegSetString(v[0], v[1], v[2], v[3]);
    } else if (name == "RegGetString") {
        auto v = a(3);
        result = o.RegGetString(v[0], v[1], v[2]);
    } else if (name == "RegDeleteKeyExact") {
        auto v = a(2);
        result = o.RegDeleteKeyExact(v[0], v[1]);
    } else if (name == "DeleteFile")
        result = o.DeleteFile(arg(0));
    else if (name == "DeleteDir")
        result = o.DeleteDir(arg(0));
    else if (name == "UI_MessageBox") {
        auto v = a(2);
        if (ui) ui->MessageBox(caption, v[0], icon(v[1]));
        result.clear();
    } else if (name == "UI_MessageBoxYN") {
        auto v = a(2);
        result = ui && ui->MessageBoxYN(caption, v[0], icon(v[1])) ? "true" : "";
    } else if (name == "UI_Edit") {
        auto v = a(2);
        // Starts as the script's default and is handed over for editing; it becomes the result
        // only if the dialog was confirmed. UI_SelectDir works the same way with its folder.
        std::string text = v[1];
        result = ui && ui->Edit(v[0], text) ? text : "";
    } else if (name == "UI_SelectDir") {
        auto v = a(2);
        std::string folder = v[1];
        result = ui && ui->SelectDir(v[0], folder) ? folder : "";
    } else if (name == "UI_EULA") {
        const std::string text = arg(0);
        result = ui && ui->Eula(text) ? "OK" : "";
    } else if (name == "Rollback") {
        const std::string path = arg(0);
        // Replaces the current log first, so what gets undone is the earlier run that saved this
        // file and not the steps of this one.
        o.ReadLogFile(path);
        o.Rollback();
        result = path;
    } else if (name == "Q")
        result = "\"" + arg(0) + "\"";
    else if (name == "SaveLog")
        result = o.SaveLog(arg(0));
    else if (name == "Reboot")
        result = o.Reboot();
    else if (name == "ReadFile") {
        const std::string path = arg(0);
        std::ifstream in(StoredPathToNative(path), std::ios::binary);
        std::string text;
        if (in) {
            // Never more than a script value may hold: one byte over tells.
            text.resize(kMaxScriptValue + 1);
            in.read(text.data(), static_cast<std::streamsize>(text.size()));
            text.resize(static_cast<size_t>(in.gcount()));
        }
        // An empty file gives the same text as one that could not be opened.
        result = text.empty() ? path + " is missing." : text;
    } else if (name == "IsPathEqual") {
        auto v = a(2);
        result = o.IsPathEqual(v[0], v[1]);
    } else if (name == "DeleteThis") {
        // Only sets a flag; CInstaller::DeleteSelfIfAsked acts on it after the run, when the
        // program no longer needs its files.
        o.m_deleteThis = true;
        result.clear();
    } else if (name == "GetShortName")
        result = o.GetShortName(arg(0));
    else if (name == "RegSetExtIcon") {
        auto v = a(3);
        const RegKey hkcr(HKEY_CLASSES_ROOT);
        // The empty name addresses a key's default value. v[1] is first stored as the value of key
        // v[0] and then used as a key itself, which is how an extension leads to its file class
        // under HKEY_CLASSES_ROOT.
        hkcr.SetString(Cp932ToUtf8(v[0]).c_str(), "", Cp932ToUtf8(v[1]).c_str());
        hkcr.SetString(Cp932ToUtf8(v[1]).c_str(), "", Cp932ToUtf8(v[2]).c_str());
        result.clear();
    } else if (name == "RegSetExtBind") {
        auto v = a(3);
        const RegKey hkcr(HKEY_CLASSES_ROOT);
        // Windows looks below the file class v[0] for the way to open a file: v[1] becomes the
        // command line and v[2] the DDE text, each as the default value of its own key.
        hkcr.SetString(Cp932ToUtf8(v[0] + "\\shell\\open\\command").c_str(), "",
                       Cp932ToUtf8(v[1]).c_str());
        hkcr.SetString(Cp932ToUtf8(v[0] + "\\shell\\open\\dde").c_str(), "",
                       Cp932ToUtf8(v[2]).c_str());
        result.clear();
    } else {
        return false;
    }
    return true;
}
