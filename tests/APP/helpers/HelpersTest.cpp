/*
 * Checks the helper classes for deleting folder trees, sharing memory between openers, launching
 * processes and storing registry values. The tests work on real files, memory blocks and child
 * processes inside the fixture's m_tree, which they fill first and inspect afterwards. The
 * deletion tests pass a counter to DeleteTree, which sends its removals through that counter's
 * DeleteEntry, so a subclass can make chosen entries fail. Each test then compares the returned
 * count with the counter's totals and with what is left on disk.
 */
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "platform/sys/SharedMemory.h"
#include "platform/sys/SysTestEnv.h"
#include "util/DeleteTree.h"
#include "util/ProcessLauncher.h"
#include "util/RegKey.h"
#include "util/ShareMem.h"

namespace fs = std::filesystem;

class Helpers : public SysTestEnv {};

// Refuses the entries named "locked", as a file in use refuses deletion.
class LockingCounter : public CDeleteCounter {
public:
    // The refusal is counted here because the base class, which would do the deleting, is not
    // called for it. The slash in the suffix limits the match to entries named exactly "locked";
    // "unlocked" is deleted as usual.
    bool DeleteEntry(const std::string& path, bool folder) override {
        if (path.ends_with("/locked")) {
            ++m_failed;
            return false;
        }
        return CDeleteCounter::DeleteEntry(path, folder);
    }
};

TEST_F(Helpers, DeleteTreeEmptiesNestedFoldersAndKeepsTheRoot) {
    m_tree.WriteFile("t/a.txt", "a");
    m_tree.WriteFile("t/.hidden", "h");
    m_tree.WriteFile("t/sub/b.txt", "b");
    m_tree.WriteFile("t/sub/deeper/.git/c", "c");
    m_tree.MakeFolder("t/empty");
    CDeleteCounter counter;
    // 4 files, 4 folders (sub, deeper, .git, empty).
    EXPECT_EQ(DeleteTree(counter, m_tree.Path("t"), "*.*", false), 8);
    EXPECT_EQ(counter.m_succeeded, 8);
    EXPECT_EQ(counter.m_failed, 0);
    EXPECT_TRUE(fs::is_directory(m_tree.Path("t")));
    EXPECT_TRUE(fs::is_empty(m_tree.Path("t")));
    // The root was kept and is empty by now, so removing it is the single deletion counted.
    // Repeating the call on the missing folder gives 0 rather than an error.
    EXPECT_EQ(DeleteTree(counter, m_tree.Path("t"), "*.*", true), 1);
    EXPECT_FALSE(fs::exists(m_tree.Path("t")));
    EXPECT_EQ(DeleteTree(counter, m_tree.Path("t"), "*.*", true), 0);
}

TEST_F(Helpers, DeleteTreeRemovesLinksWithoutFollowing) {
    m_tree.WriteFile("outside/keep.txt", "k");
    m_tree.WriteFile("outside/sub/keep2.txt", "k");
    m_tree.MakeFolder("t");
    fs::create_directory_symlink(m_tree.Path("outside"), m_tree.Path("t/link"));
    fs::create_symlink(m_tree.Path("outside/keep.txt"), m_tree.Path("t/filelink"));
    fs::create_symlink(m_tree.Path("nowhere"), m_tree.Path("t/dangling"));
    CDeleteCounter counter;
    // The count is one for each link: to a folder, to a file and to nothing. Following "link"
    // would also have counted and removed the files under "outside".
    EXPECT_EQ(DeleteTree(counter, m_tree.Path("t")), 3);
    EXPECT_TRUE(fs::exists(m_tree.Path("outside/keep.txt")));
    EXPECT_TRUE(fs::exists(m_tree.Path("outside/sub/keep2.txt")));
    EXPECT_TRUE(fs::is_empty(m_tree.Path("t")));
    // A link given as the folder itself is not entered either.
    fs::create_directory_symlink(m_tree.Path("outside"), m_tree.Path("rootlink"));
    EXPECT_EQ(DeleteTree(counter, m_tree.Path("rootlink"), "*.*", false), 0);
    EXPECT_TRUE(fs::exists(m_tree.Path("outside/keep.txt")));
}

TEST_F(Helpers, DeleteTreeCountsFailuresAndGoesOn) {
    m_tree.WriteFile("t/sub/locked", "x");
    m_tree.WriteFile("t/sub/free", "x");
    m_tree.WriteFile("t/other", "x");
    LockingCounter counter;
    // Only "free" and "other" go, so the result leaves out failures: 2 of the 4 entries under t.
    EXPECT_EQ(DeleteTree(counter, m_tree.Path("t")), 2);
    // The locked file, then its folder that cannot go.
    EXPECT_EQ(counter.m_failed, 2);
    EXPECT_EQ(counter.m_succeeded, 2);
    EXPECT_TRUE(fs::exists(m_tree.Path("t/sub/locked")));
}

TEST_F(Helpers, ShareMemTakesTheCreatorsSizeWithinTheBlock) {
    // The process id keeps test processes running at the same time from opening each other's
    // block.
    std::string name = "lumora-helpers-" + std::to_string(getpid());
    sharemem<unsigned char> creator, opener;
    unsigned char* data = creator.Open(name.c_str(), 100);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(creator.size(), 100u);
    memset(data, 0xab, 100);
    // A requested size of 0 makes the opener take the size the creator stored, here 100, and byte
    // 99 shows that the last element is reachable.
    ASSERT_NE(opener.Open(name.c_str(), 0), nullptr);
    EXPECT_EQ(opener.size(), 100u);
    EXPECT_EQ(opener.data()[99], 0xab);
    opener.Close();
    // A second Close must be harmless and leave a null pointer and size 0.
    opener.Close();
    EXPECT_EQ(opener.data(), nullptr);
    EXPECT_EQ(opener.size(), 0u);
    creator.Close();

    // Headers that claim more than the block holds, or a negative size.
    for (int32_t claimed : {81, -1, 1000000}) {
        CSharedMemory raw;
        ASSERT_TRUE(raw.Open(name, 100));
        // Overwrites the element count, a 4-byte integer at offset 8 of the block. Even 81 is too
        // many for 100 bytes, because the header takes up part of them.
        memcpy(raw.data() + 8, &claimed, 4);
        EXPECT_EQ(opener.Open(name.c_str(), 0), nullptr) << claimed;
        EXPECT_EQ(opener.size(), 0u);
    }
    sharemem<unsigned char> anonymous;
    ASSERT_NE(anonymous.Create(16), nullptr);
    EXPECT_EQ(anonymous.size(), 16u);
}

TEST_F(Helpers, LauncherRunsOnceAndReportsTheExitStatus) {
    CProcessLauncher launcher;
    ASSERT_TRUE(launcher.Run("/bin/sh", "-c \"exit 3\""));
    EXPECT_EQ(launcher.GetCommandLine(), "\"/bin/sh\" -c \"exit 3\"");
    pid_t first = launcher.GetProcessId();
    // A launcher that has already started a process answers TRUE without starting another. The
    // unchanged process id shows this, as does the exit code below: 3 from the shell, not the 1 of
    // /bin/false.
    EXPECT_TRUE(launcher.Run("/bin/false", nullptr));
    EXPECT_EQ(launcher.GetProcessId(), first);
    EXPECT_TRUE(launcher.Wait());
    EXPECT_EQ(launcher.GetExitCode(), 3);

    CProcessLauncher bare;
    ASSERT_TRUE(bare.Run("/bin/true", nullptr));
    // The space after the quoted program stays even when there are no arguments.
    EXPECT_EQ(bare.GetCommandLine(), "\"/bin/true\" ");
    EXPECT_TRUE(bare.Wait());

    CProcessLauncher failing;
    EXPECT_FALSE(failing.Run("/nonexistent/program", ""));
    EXPECT_FALSE(failing.IsLaunched());
    // A failed start leaves the launcher unlaunched, so the same object can run another program.
    EXPECT_TRUE(failing.Run("/bin/true", ""));
}

TEST_F(Helpers, RegKeyRoutines) {
    RegKey machine(HKEY_LOCAL_MACHINE);
    const char* shared = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
    // A missing number reads as 0, so a caller cannot tell it from a stored 0.
    EXPECT_EQ(machine.GetDword(shared, "/opt/a.dll"), 0u);
    EXPECT_TRUE(machine.SetDword(shared, "/opt/a.dll", 2));
    // Value names match whatever their case, as key names do further down with .qvd and .QVD.
    EXPECT_EQ(machine.GetDword(shared, "/OPT/A.DLL"), 2u);
    EXPECT_TRUE(machine.DeleteValue(shared, "/opt/a.dll"));
    EXPECT_FALSE(machine.DeleteValue(shared, "/opt/a.dll"));
    EXPECT_EQ(machine.GetString("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir"),
              m_tree.Path("data"));

    RegKey classes(HKEY_CLASSES_ROOT);
    EXPECT_TRUE(classes.SetString(".qvd\\shell\\open\\command", "", "\"/opt/Lumora\" \"%1\""));
    EXPECT_EQ(classes.GetString(".QVD\\shell\\open\\command", nullptr), "\"/opt/Lumora\" \"%1\"");
    EXPECT_EQ(classes.GetString(".qvd", "missing"), "");
    // Deleting the top key takes the nested command key with it; a second deletion finds nothing
    // and reports false.
    EXPECT_TRUE(classes.DeleteKeyTree(".qvd"));
    EXPECT_FALSE(classes.DeleteKeyTree(".qvd"));
    EXPECT_EQ(classes.GetString(".qvd\\shell\\open\\command", nullptr), "");
}
