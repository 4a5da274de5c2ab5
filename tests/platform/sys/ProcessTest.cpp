// Command-line splitting, child processes and named mutexes.
#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/sys/ChildProcess.h"
#include "platform/sys/CommandLine.h"
#include "platform/sys/NamedMutex.h"

TEST(CommandLine, SplitsByTheWindowsRules) {
    struct Case {
        const char* text;
        std::vector<std::string> args;
    } cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"\"\"", {""}},
        {"a\"b c\"d", {"ab cd"}},
        {"a\\\\b", {"a\\\\b"}},
        {"a\\\"b", {"a\"b"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"a\\\\\\\"b", {"a\\\"b"}},
        {"\"C:\\Program Files\\\\\" x", {"C:\\Program Files\\", "x"}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"\"unterminated here", {"unterminated here"}},
        {"trailing\\", {"trailing\\"}},
        {"表 \"漢 字\"", {"表", "漢 字"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommandLine(c.text), c.args) << c.text;
}

// The joined text itself is not checked, only that it splits back. "ends with space\" is the hard
// one: it needs quotes, and its last backslash must be doubled or it would escape the closing
// quote.
TEST(CommandLine, JoinedListsSplitBackUnchanged) {
    std::vector<std::vector<std::string>> lists = {
        {"plain"},
        {"", "x"},
        {"a b", "c\td"},
        {"q\"uote", "\"", "\\\""},
        {"ends\\", "ends with space\\"},
        {"\\\\server\\share", "a\\\\\"b"},
    };
    for (const auto& list : lists)
        EXPECT_EQ(SplitCommandLine(JoinCommandLine(list)), list);
}

TEST(ChildProcess, ExitStatusAndWaitLimit) {
    CChildProcess quick;
    ASSERT_TRUE(quick.Start({"/bin/sh", "-c", "exit 7"}));
    int code = -1;
    EXPECT_TRUE(quick.Wait(-1, &code));
    EXPECT_EQ(code, 7);
    // A child already collected still answers a later wait.
    EXPECT_TRUE(quick.Wait(0));

    CChildProcess slow;
    ASSERT_TRUE(slow.Start({"sleep", "5"}));
    // A wait that runs out leaves the child running, so it can be killed and waited for again.
    EXPECT_FALSE(slow.Wait(20));
    kill(slow.GetPid(), SIGKILL);
    EXPECT_TRUE(slow.Wait(-1, &code));
    // Death by a signal is reported the way a shell does it: 128 + 9 = 137 for SIGKILL.
    EXPECT_EQ(code, 128 + SIGKILL);

    CChildProcess missing;
    EXPECT_FALSE(missing.Start({"/nonexistent/program"}));
    EXPECT_FALSE(missing.Start({}));
}

TEST(ChildProcess, AnUnwaitedChildLeavesNoZombie) {
    pid_t pid;
    {
        // The inner block destroys the object without a Wait before the polling starts.
        CChildProcess child;
        ASSERT_TRUE(child.Start({"/bin/true"}));
        pid = child.GetPid();
    }
    // The reaper collects it: the process entry disappears.
    bool gone = false;
    // A zombie keeps its /proc entry, so only a collected child makes the file vanish.
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         !gone && std::chrono::steady_clock::now() < until;) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        gone = !stat;
        if (!gone) usleep(10000);
    }
    EXPECT_TRUE(gone);
}

TEST(NamedMutex, SecondCreatorSeesItExistsUntilReleased) {
    CNamedMutex first, second;
    ASSERT_TRUE(first.Create("KORVEX:LUMORA:test/with%chars"));
    EXPECT_FALSE(second.Create("KORVEX:LUMORA:test/with%chars"));
    EXPECT_TRUE(second.AlreadyExists());
    first.Release();
    // A second release must do no harm.
    first.Release();
    EXPECT_TRUE(second.Create("KORVEX:LUMORA:test/with%chars"));
    EXPECT_FALSE(second.AlreadyExists());
    std::string path = CNamedMutex::LockFilePath("KORVEX:LUMORA:test/with%chars");
    // The slash would split the file name, and the percent sign is escaped too so that different
    // names keep different files.
    EXPECT_NE(path.find("/lumora-mutex-KORVEX:LUMORA:test%2Fwith%25chars.lock"), std::string::npos)
        << path;
}
