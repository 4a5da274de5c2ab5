// Saving never loses a user's work, checked against real failures rather
// than simulated ones: a file system filled to the brim, saves killed at
// random moments, and a Save As through the file dialog that fails.
#include <gtest/gtest.h>

#include <QtCore/QCryptographicHash>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "platform/archive/AtomicSave.h"
#include "tests/document/DocAppRecorder.h"

using namespace doctest;

namespace {

constexpr UINT kSaveFailed = 61698;

void CopyFile(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

std::string Sha1(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return "unreadable";
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    return hash.result().toHex().toStdString();
}

std::string EntryNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : ",") + name;
    return out;
}

// A fresh folder in /dev/shm when it is there, else in the test's folder.
std::string MakeScratchDir(const std::string& name) {
    struct stat st;
    if (::stat("/dev/shm", &st) != 0 || !S_ISDIR(st.st_mode) || ::access("/dev/shm", W_OK) != 0)
        return MakeTempDir(name);
    const std::string dir = "/dev/shm/lumora-test-" + std::to_string(::getpid()) + "-" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

int CountSaveTemporaries(const std::string& dir) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (IsSaveTemporaryName(entry.path().filename().string())) ++count;
    return count;
}

void Say(int fd, const std::string& line) {
    const std::string text = line + "\n";
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// Runs work in a forked child that reports through a pipe, and answers the
// report, one "key value" per line. The child leaves with _exit, so that
// nothing of the test program (its checks, its exit handlers) runs twice.
std::map<std::string, std::string> RunInChild(const std::function<void(int)>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return {{"error", "pipe"}};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        work(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string output;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::map<std::string, std::string> report;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const size_t space = line.find(' ');
        report[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report["error"] = "child ended badly";
    return report;
}

bool WriteText(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
}

// In a child: a private mount namespace (as root directly, else in a user
// namespace of its own) with a tmpfs of `bytes` at dir. Empty when mounted,
// else why not.
std::string MountSmallTmpfs(const std::string& dir, size_t bytes) {
    if (::unshare(CLONE_NEWNS) != 0) {
        const std::string asRoot = std::strerror(errno);
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return "unshare: " + asRoot + "; in a user namespace: " + std::strerror(errno);
        if (!WriteText("/proc/self/setgroups", "deny") ||
            !WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return "user namespace maps refused";
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("private mounts: ") + std::strerror(errno);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("lumora-full", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        return std::string("tmpfs: ") + std::strerror(errno);
    return {};
}

// Writes to path until the file system takes no byte more.
void FillToTheBrim(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::vector<char> chunk(1 << 16, 'f');
    for (size_t size = chunk.size(); size > 0; size /= 2)
        while (::write(fd, chunk.data(), size) > 0) {
        }
    ::close(fd);
}

std::string ShownIds(const ScriptedResponder& responder) {
    std::string out;
    for (UINT id : responder.ShownMessageIds())
        out += (out.empty() ? "" : ",") + std::to_string(id);
    return out.empty() ? "none" : out;
}

} // namespace

class SaveSafety : public DocFixture {
protected:
    void Open(CVRNDoc& doc, const std::string& path) {
        m_responder.AnswerMessage(57682, IDNO);
        ASSERT_TRUE(doc.OnOpenDocument(path));
        m_responder.Clear();
    }
};

// A full disk under Save and under Save As onto another document: both fail
// with the save message, both documents keep their bytes, and nothing of the
// saves is left beside them.
TEST_F(SaveSafety, FullDiskKeepsBothDocumentsWhole) {
    const std::string mountPoint = MakeTempDir("full-disk");
    const std::map<std::string, std::string> report = RunInChild([&](int fd) {
        const std::string why = MountSmallTmpfs(mountPoint, 256 * 1024);
        Say(fd, "mount " + (why.empty() ? std::string("ok") : why));
        if (!why.empty()) return;
        const std::string docs = mountPoint + "/docs";
        ::mkdir(docs.c_str(), 0700);
        ::mkdir((mountPoint + "/fill").c_str(), 0700);
        const std::string path = docs + "/doc.qvd", other = docs + "/other.qvd";
        CopyFile(DocFile("v144.qvd"), path);
        CopyFile(DocFile("v128.qvd"), other);
        const std::string pathSha = Sha1(path), otherSha = Sha1(other);
        CVRNDoc doc;
        m_responder.AnswerMessage(57682, IDNO);
        if (!doc.OnOpenDocument(path)) {
            Say(fd, "open failed");
            return;
        }
        doc.GetMergeTable().SetCell(0, 0, "changed");
        FillToTheBrim(mountPoint + "/fill/filler");
        m_responder.Clear();
        const BOOL saved = doc.DoFileSave();
        Say(fd, "save " + std::to_string(saved) + " " + ShownIds(m_responder));
        m_responder.Clear();
        const BOOL savedAs = doc.DoSave(other, TRUE);
        Say(fd, "saveas " + std::to_string(savedAs) + " " + ShownIds(m_responder));
        Say(fd, "path " + std::to_string(doc.GetPathName() == path));
        Say(fd, "doc " + std::to_string(Sha1(path) == pathSha));
        Say(fd, "other " + std::to_string(Sha1(other) == otherSha));
        Say(fd, "entries " + EntryNames(docs));
        // The disk really was full: not one byte more goes in.
        const int probe = ::open((docs + "/probe").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        Say(fd, "full " + std::to_string(probe >= 0 && ::write(probe, "x", 1) < 0));
    });
    ASSERT_EQ(report.count("error"), 0u) << report.at("error");
    // Not a skip: CI runs as root, and so can any developer's machine with
    // user namespaces.
    ASSERT_EQ(report.at("mount"), "ok") << "no small tmpfs could be mounted";
    EXPECT_EQ(report.at("full"), "1");
    EXPECT_EQ(report.at("save"), "0 61698");
    EXPECT_EQ(report.at("saveas"), "0 61698");
    EXPECT_EQ(report.at("path"), "1");
    EXPECT_EQ(report.at("doc"), "1") << "the document saved over";
    EXPECT_EQ(report.at("other"), "1") << "the document chosen to be replaced";
    EXPECT_EQ(report.at("entries"), "doc.qvd,other.qvd");
}

// Saves killed at random moments, 200 saves in all of a document of about
// 1 MB: the target is always one whole document, old or new; a kill inside a
// save leaves its temporary file behind only in the moment between its
// naming and its rename, where the file system lets a save write without a
// name; and the next program to save there takes away what the killed ones
// left.
// (At 10 MB a save takes more than a second in the sanitizer build: the
// size is cut to keep the run well under a minute.)
TEST_F(SaveSafety, KilledSavesLeaveAWholeDocumentAndNoTemporaryFiles) {
    // In memory where the system has a tmpfs for it: what a kill leaves is the
    // same on any file system, and the run takes half the time without disk
    // flushes.
    const std::string dir = MakeScratchDir("killed-saves");
    const std::string path = dir + "/doc.qvd";
    CopyFile(DocFile("v144.qvd"), path);
    CVRNDoc doc;
    Open(doc, path);
    // 26 columns of 48 cells of 800 bytes: 1 MB of merge data.
    for (int column = 0; column < CTextTable::kColumns; ++column)
        for (int row = 1; row <= 48; ++row)
            doc.GetMergeTable().SetCell(
                column, row,
                std::string(CTextTable::kMaxCellBytes, static_cast<char>('a' + column)));
    auto variant = [&](int which) { doc.GetMergeTable().SetCell(0, 0, which % 2 ? "new" : "old"); };
    // The saves alone are timed: reading a file back is not part of what a
    // kill falls into, and in the sanitizer build it takes longer than a save.
    variant(1);
    auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(doc.OnSaveDocument(path));
    auto saving = std::chrono::steady_clock::now() - started;
    const std::vector<char> newer = ReadBytes(path);
    variant(0);
    started = std::chrono::steady_clock::now();
    ASSERT_TRUE(doc.OnSaveDocument(path));
    saving += std::chrono::steady_clock::now() - started;
    const std::vector<char> older = ReadBytes(path);
    ASSERT_GT(older.size(), 1000000u);
    ASSERT_NE(older, newer);
    const auto oneSave = saving / 2;
    // A child's first save runs while its pages are still being copied from
    // the parent's, several times slower than the next ones: the kills are
    // spread from near its end over the two saves that follow.
    const std::map<std::string, std::string> first = RunInChild([&](int fd) {
        const auto before = std::chrono::steady_clock::now();
        variant(1);
        Say(fd, "saved " + std::to_string(doc.OnSaveDocument(path)));
        Say(fd, "us " + std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(
                                           std::chrono::steady_clock::now() - before)
                                           .count()));
    });
    ASSERT_EQ(first.count("error"), 0u) << first.at("error");
    ASSERT_EQ(first.at("saved"), "1");
    const auto firstSave = std::chrono::microseconds(std::stoll(first.at("us")));

    std::mt19937 random(38);
    int saves = 0, kills = 0, leftovers = 0, inside = 0;
    // The bound on kills only keeps a machine where no save ever ends from
    // running for ever; the count of saves is the measure.
    while (saves < 200 && kills < 2000) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            for (int i = saves;; ++i) {
                variant(i + 1);
                Say(fds[1], "b");
                if (doc.OnSaveDocument(path)) Say(fds[1], "s");
            }
        }
        ::close(fds[1]);
        // Anywhere within about two saves: before, inside or after a rename.
        std::this_thread::sleep_for(firstSave * 9 / 10 +
                                    oneSave * static_cast<int>(random() % 2000) / 1000);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        char buffer[256];
        ssize_t n;
        char last = 0;
        while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) {
            saves += static_cast<int>(std::count(buffer, buffer + n, 's'));
            for (ssize_t i = 0; i < n; ++i)
                if (buffer[i] != '\n') last = buffer[i];
        }
        ::close(fds[0]);
        ++kills;
        if (last == 'b') ++inside;
        const std::vector<char> now = ReadBytes(path);
        ASSERT_TRUE(now == older || now == newer)
            << "after kill " << kills << ", " << saves << " saves: " << now.size() << " bytes";
        leftovers += CountSaveTemporaries(dir);
    }
    ASSERT_GE(saves, 200) << kills << " kills, and no more saves ended between them";
    EXPECT_GT(kills, 20);
    EXPECT_GT(inside, 0) << "no kill fell inside a save";
    // The moment before the rename is short, but a loaded machine stretches
    // it: about one kill in a hundred falls there.
    if (const int unnamed = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        unnamed >= 0) {
        ::close(unnamed);
        EXPECT_LE(leftovers * 10, inside)
            << leftovers << " of " << inside << " kills inside a save left a temporary file";
    }

    // The next run of the program: a process started after every kill.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::map<std::string, std::string> report = RunInChild([&](int fd) {
        variant(0);
        Say(fd, "saved " + std::to_string(doc.OnSaveDocument(path)));
    });
    ASSERT_EQ(report.count("error"), 0u);
    EXPECT_EQ(report.at("saved"), "1");
    EXPECT_TRUE(ReadBytes(path) == older);
    EXPECT_EQ(EntryNames(dir), "doc.qvd");
    if (dir.rfind("/dev/shm/", 0) == 0) std::filesystem::remove_all(dir);
}

// Save As through the file dialog onto another document: when the save
// fails, the chosen document stays as it was and the document keeps its
// name; when it succeeds, the document takes the new name.
TEST_F(SaveSafety, SaveAsThroughTheDialogKeepsTheChosenFileWhenItFails) {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    const std::string dir = MakeTempDir("dialog-save-as");
    const std::string path = dir + "/doc.qvd", other = dir + "/other.qvd";
    CopyFile(DocFile("v144.qvd"), path);
    CopyFile(DocFile("v128.qvd"), other);
    const std::vector<char> otherBefore = ReadBytes(other);
    CVRNDoc doc;
    Open(doc, path);
    doc.GetMergeTable().SetCell(0, 0, std::string(800, 'x'));

    auto choose = [&](const std::string& chosen) {
        m_responder.AnswerFileDialog([chosen](const ModalRequest& request) {
            auto* dialog = qobject_cast<QFileDialog*>(request.widget);
            EXPECT_NE(dialog, nullptr);
            if (!dialog) return IDCANCEL;
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            dialog->selectFile(QString::fromStdString(chosen));
            return IDOK;
        });
    };
    choose(other);
    EXPECT_TRUE(WithFileSizeLimit(4000, [&] { return doc.OnCommand(ID_FILE_SAVE_AS); }));
    const std::vector<ShownModal> shown = m_responder.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, ModalKind::FileDialog);
    EXPECT_TRUE(shown[0].scripted);
    EXPECT_EQ(shown[1].id, kSaveFailed);
    EXPECT_EQ(ReadBytes(other), otherBefore);
    EXPECT_EQ(EntryNames(dir), "doc.qvd,other.qvd");
    EXPECT_EQ(doc.GetPathName(), path);

    m_responder.Clear();
    choose(other);
    ASSERT_TRUE(doc.DoSave(std::string()));
    EXPECT_EQ(m_responder.ShownMessageIds(), std::vector<UINT>{});
    EXPECT_EQ(doc.GetPathName(), other);
    EXPECT_NE(ReadBytes(other), otherBefore);
    CVRNDoc reopened;
    Open(reopened, other);
    EXPECT_EQ(std::string(reopened.GetMergeTable().GetCell(0, 0)), std::string(800, 'x'));
    EXPECT_EQ(EntryNames(dir), "doc.qvd,other.qvd");
}
