// The temporary files of saves: what a save killed while it writes leaves
// beside its document, what the next save's sweep takes away, and what it
// never touches. The writers are real processes, killed as a user's program
// is killed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/archive/AtomicSave.h"
#include "platform/archive/File.h"

namespace {

std::string SaveFolder(const std::string& name) {
    const std::string dir = std::string(LUMORA_TEST_TMPDIR) + "/atomic-save/" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::set<std::string> Entries(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void SetBackAnHour(const std::string& path) {
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// A process in the middle of a save of path: it has written the new
// contents and waits there until it is killed.
class Writer {
public:
    Writer(const std::string& path, SaveTemporary how) {
        int told[2];
        if (::pipe(told) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(told[0]);
            try {
                SaveFileAtomically(
                    path,
                    [&](CFile& file) {
                        const std::string bytes(1 << 20, 'n');
                        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
                        (void)!::write(told[1], "w", 1);
                        for (;;)
                            ::pause();
                    },
                    how);
            } catch (...) {
            }
            ::_exit(1);
        }
        ::close(told[1]);
        char word = 0;
        m_writing = ::read(told[0], &word, 1) == 1 && word == 'w';
        ::close(told[0]);
    }
    ~Writer() { Kill(); }
    bool Writing() const { return m_writing; }
    void Kill() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    bool m_writing = false;
};

} // namespace

// A save killed while it writes: the document keeps its bytes, either way of
// writing. Without a name the save leaves nothing behind at any moment; with
// one, its file stays while the writer lives, locked against every sweep,
// and the next sweep takes it once the writer is dead. Files that only look
// like a save's, or are not this user's regular files, stay.
TEST(AtomicSave, KilledWritersLeaveNothingAndLiveOnesKeepTheirFiles) {
    for (SaveTemporary how : {SaveTemporary::Unnamed, SaveTemporary::Named}) {
        const bool named = how == SaveTemporary::Named;
        SCOPED_TRACE(named ? "named" : "unnamed");
        const std::string dir = SaveFolder(named ? "killed-named" : "killed-unnamed");
        const std::string path = dir + "/doc.qvd";
        std::ofstream(path) << "the old document";
        // What a sweep leaves alone, each an hour old: a link and a folder of
        // a save's name, and a save's name of another user's where the test
        // can give a file away.
        const std::string elsewhere = dir + "/elsewhere.txt";
        std::ofstream(elsewhere) << "linked to";
        std::filesystem::create_symlink(elsewhere, dir + "/.doc.qvd.Linked.tmp");
        std::filesystem::create_directory(dir + "/.doc.qvd.Folder.tmp");
        std::vector<std::string> others = {elsewhere, dir + "/.doc.qvd.Linked.tmp",
                                           dir + "/.doc.qvd.Folder.tmp"};
        if (::geteuid() == 0) {
            const std::string foreign = dir + "/.doc.qvd.Others.tmp";
            std::ofstream(foreign) << "another user's save";
            EXPECT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
            others.push_back(foreign);
        }
        for (const std::string& other : others)
            SetBackAnHour(other);
        std::set<std::string> stay = {"doc.qvd"};
        for (const std::string& other : others)
            stay.insert(std::filesystem::path(other).filename().string());

        Writer writer(path, how);
        ASSERT_TRUE(writer.Writing());
        std::set<std::string> beside = Entries(dir);
        for (const std::string& name : stay)
            beside.erase(name);
        ASSERT_EQ(beside.size(), named ? 1u : 0u) << "the writer's own file, if named";
        if (named) {
            const std::string held = dir + "/" + *beside.begin();
            EXPECT_TRUE(IsSaveTemporaryName(*beside.begin()));
            // As old as the others: only the writer's lock keeps it.
            SetBackAnHour(held);
            EXPECT_EQ(RemoveStaleSaveTemporaries(dir), 0);
            EXPECT_TRUE(std::filesystem::exists(held)) << "a live writer's file";
        }
        writer.Kill();
        EXPECT_EQ(Contents(path), "the old document");
        EXPECT_EQ(RemoveStaleSaveTemporaries(dir), named ? 1 : 0);
        EXPECT_EQ(Entries(dir), stay);
        EXPECT_EQ(Contents(elsewhere), "linked to");
    }
}

// A save writes its document and leaves nothing else, under a short name and
// under one too long to hold a temporary name made from it.
TEST(AtomicSave, SavesLeaveOnlyTheDocument) {
    for (SaveTemporary how : {SaveTemporary::Unnamed, SaveTemporary::Named}) {
        for (const std::string& name : {std::string("doc.qvd"), std::string(250, 'l')}) {
            SCOPED_TRACE((how == SaveTemporary::Named ? "named, " : "unnamed, ") +
                         std::to_string(name.size()));
            const std::string dir = SaveFolder("only-the-document");
            const std::string path = dir + "/" + name;
            for (const std::string text : {"first", "second"}) {
                SaveFileAtomically(
                    path,
                    [&](CFile& file) { file.Write(text.data(), static_cast<UINT>(text.size())); },
                    how);
                EXPECT_EQ(Contents(path), text);
                EXPECT_EQ(Entries(dir), std::set<std::string>{name});
            }
        }
    }
}
