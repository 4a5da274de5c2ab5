/*
 * Decides from the size and place of the program's own file what kind of run this is, and carries
 * it out. Start opens the log, finishes pending deletions, picks the mode and calls run. run
 * either copies the program and its script to a temporary folder and launches that copy, or loads
 * the script and executes it against the archive and the process-wide logged operations. Errors
 * travel as exceptions and end in a message box. DeleteSelfIfAsked belongs after run, because it
 * reads a flag the script sets.
 */
#include "installer/Installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "installer/ZipReader.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"
#include "util/DeleteTree.h"
#include "util/Log.h"
#include "util/ProcessLauncher.h"

namespace {

// Indexed by CInstaller::Mode, so the order must follow that enum; the script sees the name as
// RUNSTATE.
const char* const kModeNames[] = {"UNDEFINED", "SETUP", "MAINT_PREPARE", "MAINT_MAIN"};
constexpr size_t kMaxScriptBytes = 1 << 20;

// realpath fails for a path that does not exist; the input then comes back unchanged, so the
// result can still hold links or dots.
std::string Canonical(const std::string& path) {
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : path;
}

// Whole components: "/tmp/x" lies inside "/tmp", "/tmpx" does not.
bool IsInside(const std::string& folder, const std::string& parent) {
    if (parent.empty()) return false;
    if (parent == "/") return true;
    return folder == parent ||
           (folder.size() > parent.size() && folder.compare(0, parent.size(), parent) == 0 &&
            folder[parent.size()] == '/');
}

// Cuts as text: "/a/b" gives "/a", "/b" gives "/", and a bare name gives ".".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Copies into a folder of ours: the target must not exist, and is never a link.
bool CopyPrivate(const std::string& source, const std::string& target, mode_t mode) {
    std::ifstream in(source, std::ios::binary);
    if (!in) return false;
    std::stringstream data;
    data << in.rdbuf();
    const int fd =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return false;
    const std::string bytes = data.str();
    size_t done = 0;
    bool ok = true;
    // write may take only part of the data, so the loop goes on from done. A return of 0 counts as
    // failure, or the loop could spin for ever.
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    // close runs whatever ok says, and its own failure counts too, since some file systems report
    // a write error only then.
    return (::close(fd) == 0) && ok;
}

std::string MakePrivateFolder() {
    // mkdtemp replaces the six X in place, so tmpl itself becomes the path of the new folder. An
    // empty result means failure.
    std::string tmpl = UserTempFolder() + "/EVD_XXXXXX";
    if (!::mkdtemp(tmpl.data())) return std::string();
    return tmpl;
}

} // namespace

std::string UserTempFolder() {
    const char* dir = std::getenv("TMPDIR");
    std::string t = dir && *dir ? dir : "/tmp";
    // "/tmp//" becomes "/tmp"; the size test leaves a lone "/" standing.
    while (t.size() > 1 && t.back() == '/')
        t.pop_back();
    return t;
}

CTempDirectory::~CTempDirectory() {
    // Only a folder this object made itself is deleted. The length test keeps a path as short as
    // "/" away from the tree deleter.
    if (m_removeAtEnd && m_created && m_path.size() > 3) {
        CTreeDeleter deleter;
        DeleteTree(deleter, m_path, "*.*", true);
    }
}

bool CTempDirectory::Create() {
    // A second call is refused, because it would overwrite m_path and the first folder would never
    // be removed.
    if (m_created) return false;
    m_path = MakePrivateFolder();
    m_created = !m_path.empty();
    return m_created;
}

CInstaller::CInstaller(CInstallerUI& ui, long long stubSize) : m_ui(ui), m_stubSize(stubSize) {}

int CInstaller::Start(const std::string& ownPath) {
    CLog& log = GetLog();
    if (const char* name = std::getenv("EVLOG"); name && *name) {
        log.Open(name, CLog::modeDirect);
    } else {
        // Kept only when something goes wrong.
        log.SetDropBufferAtClose(true);
        log.Open("ev_debug.log", CLog::modeBuffered);
    }
    int result = 0;
    // The first run after a restart finishes what earlier runs left pending.
    CFileDeleter::RunPendingDeletions();
    try {
        struct stat st;
        // -1 stands for a file that cannot be examined; it lies below the stub size and so ends in
        // error 12.
        const long long size = ::stat(ownPath.c_str(), &st) == 0 ? st.st_size : -1;
        log.WriteLine(std::to_string(m_stubSize) + "<->" + std::to_string(size));
        // With the default stub size, a file of exactly 348160 bytes is the maintenance program,
        // one of 348161 or more a set-up package, and a smaller one is rejected.
        if (size == m_stubSize) {
            m_mode = MAINT_PREPARE;
            m_archiveAttached = false;
        } else if (size > m_stubSize) {
            m_mode = SETUP;
            m_archiveAttached = true;
        } else {
            throw InstallerError(12);
        }
        result = run("ev.ini", ownPath);
    } catch (const std::exception& e) {
        // Memory running out (std::bad_alloc) ends the run like any error:
        // unwound, so the private folder goes and a maintenance run rolls back.
        log.WriteLine(std::string("runtime_error: ") + e.what());
        log.SetDropBufferAtClose(false);
        m_ui.MessageBox(Utf8ToCp932(InstallerError(1).what()), Utf8ToCp932(e.what()), ' ');
    }
    log.WriteLine("Retcode: " + std::to_string(result));
    // Reached after a caught error as well, so a restart or deletion already asked for is still
    // dealt with.
    GetLoggedOperation().AtProgramEnd();
    log.Close();
    return result;
}

int CInstaller::run(const std::string& scriptName, const std::string& ownPath) {
    CLog& log = GetLog();
    log.WriteLine(":run(" + scriptName + "," + ownPath + ")");
    // Both paths are made canonical because IsInside compares text only, and the temporary folder
    // may itself be reached through a link.
    const std::string ownFolder = FolderOf(Canonical(ownPath));
    const std::string temp = Canonical(UserTempFolder());
    if (temp.empty()) throw InstallerError(14, ":");

    // The copy launched below has the stub's size too and so starts as MAINT_PREPARE. Its place
    // under the temporary folder turns it into MAINT_MAIN, which stops it from copying itself
    // again.
    if (m_mode == MAINT_PREPARE && IsInside(ownFolder, temp)) m_mode = MAINT_MAIN;

    if (m_mode == MAINT_PREPARE) {
        // Into a fresh private folder, never over files someone else placed.
        const std::string folder = MakePrivateFolder();
        if (folder.empty()) throw InstallerError(14, ":" + temp);
        const std::string script = ownFolder + "/" + scriptName;
        if (!CopyPrivate(script, folder + "/ev.ini", 0600))
            throw InstallerError(13, script + "->" + folder + "/ev.ini");
        if (!CopyPrivate(ownPath, folder + "/ev.exe", 0700))
            throw InstallerError(13, ownPath + "->" + folder + "/ev.exe");
        CProcessLauncher launcher;
        if (!launcher.Run((folder + "/ev.exe").c_str(), ""))
            throw InstallerError(15, " ファイル:" + folder + "/ev.exe");
        m_startedCopy = folder + "/ev.exe";
        return 0;
    }

    std::ifstream in(ownPath, std::ios::binary);
    // Declared outside the branch so that the unpacked files stay until the script has finished.
    // The destructor removes the folder, also when an exception unwinds.
    CTempDirectory tempDir;
    std::vector<uint8_t> scriptBytes;
    std::string tempDirStored;
    if (m_mode == SETUP) {
        if (!tempDir.Create()) throw InstallerError(16, ": " + temp);
        tempDirStored = NativePathToStored(tempDir.Path()) + "\\";
        // The bare stub, for a later maintenance copy.
        {
            // Without the archive behind it, the written program has just the stub's size, and by
            // that size a later start knows it as the maintenance program.
            std::vector<char> stub(static_cast<size_t>(m_stubSize));
            in.seekg(0);
            in.read(stub.data(), static_cast<std::streamsize>(stub.size()));
            const int fd = ::open((tempDir.Path() + "/ev.exe").c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
            if (fd >= 0) {
                const ssize_t n = ::write(fd, stub.data(), static_cast<size_t>(in.gcount()));
                (void)n;
                ::close(fd);
            }
        }
        // seekg has no effect while the stream's failbit is set, so clear must come first; the
        // same holds at each later return to the archive.
        in.clear();
        in.seekg(m_stubSize);
        {
            CEasyArchiveZip top(in);
            while (top.NextEntry()) {
                const std::string name = top.NameText();
                // Only top-level entries are unpacked here; what lies in folders is left to the
                // script's own built-ins.
                if (name.find('/') != std::string::npos) continue;
                top.ExtractInto(tempDir.Path(), name);
            }
        }
        in.clear();
        in.seekg(m_stubSize);
        if (!in || in.tellg() < 0) throw InstallerError(17, ":" + ownPath);
        CEasyArchiveZip zip(in);
        while (zip.NextEntry()) {
            if (zip.Name() != scriptName) continue;
            // The size stated in the archive is tested first, and the same limit goes to
            // extract_to, since the stated size need not match what the data unpacks to.
            if (zip.GetUncompressedSize() > kMaxScriptBytes)
                throw InstallerError(18, " (" + scriptName + ": over 1 MiB)");
            std::ostringstream mem;
            zip.extract_to(mem, kMaxScriptBytes);
            const std::string s = mem.str();
            scriptBytes.assign(s.begin(), s.end());
            break;
        }
    } else if (m_mode == MAINT_MAIN) {
        struct stat st;
        if (::stat((ownFolder + "/" + scriptName).c_str(), &st) == 0 &&
            static_cast<unsigned long long>(st.st_size) > kMaxScriptBytes)
            throw InstallerError(18, " (" + scriptName + ": over 1 MiB)");
        std::ifstream script(ownFolder + "/" + scriptName, std::ios::binary);
        std::stringstream s;
        // A missing script leaves scriptBytes empty and so ends in error 18 below, as an empty one
        // does.
        if (script) s << script.rdbuf();
        const std::string text = s.str();
        scriptBytes.assign(text.begin(), text.end());
    }
    if (scriptBytes.empty()) throw InstallerError(18);

    in.clear();
    in.seekg(m_stubSize);
    CEasyArchiveZip archive(in);
    ScriptVariables& vars = GetScriptVariables();
    CLoggedOperation& ops = GetLoggedOperation();
    // ops is shared by the whole process and keeps its flags and log beyond this call, whereas
    // archive and builtins are local to it.
    ops.Bind(&archive, &vars);
    ops.SetUI(&m_ui);
    CInstallerBuiltins builtins(ops);
    SetupScript script(vars);
    script.SetBuiltins(&builtins);
    int result = 0;
    try {
        const std::string ownStored = NativePathToStored(Canonical(ownPath));
        const std::string folderStored = NativePathToStored(ownFolder);
        if (script.init(folderStored + "\\" + scriptName, tempDirStored, ownStored, folderStored)) {
            if (m_mode < 0 || m_mode > 3) throw InstallerError(19);
            vars["RUNSTATE"] = kModeNames[m_mode];
            result = script.run(scriptBytes);
        }
    } catch (const std::exception& e) {
        // Memory running out (std::bad_alloc) ends the run like any error:
        // unwound, so the private folder goes and a maintenance run rolls back.
        log.WriteLine(std::string("runtime_error: ") + e.what());
        log.SetDropBufferAtClose(false);
        // The interface speaks the script's Shift-JIS, as the script's own boxes do.
        m_ui.MessageBox(Utf8ToCp932(InstallerError(1).what()), Utf8ToCp932(e.what()), ' ');
        // The maintenance run undoes what it did; a set-up leaves it.
        if (!m_archiveAttached) ops.Rollback();
        result = 0;
    }
    // archive ends with this call, so ops must not keep its address; unpacking built-ins return
    // early once the pointer is null.
    ops.Bind(nullptr, &vars);
    return result;
}

void CInstaller::DeleteSelfIfAsked(const std::string& ownPath) {
    if (!GetLoggedOperation().m_deleteThis) return;
    // Worked out before the unlinks, since realpath needs the file to exist. rmdir comes last
    // because it removes only an empty folder.
    const std::string folder = FolderOf(Canonical(ownPath));
    ::unlink((folder + "/ev.ini").c_str());
    ::unlink(ownPath.c_str());
    // The private folder the maintenance copy ran from goes too.
    if (IsInside(folder, Canonical(UserTempFolder())) && folder != Canonical(UserTempFolder()))
        ::rmdir(folder.c_str());
}
