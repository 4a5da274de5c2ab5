// Update lists, the update check with its questions, the hand-over to the
// updater copy and the updater's run over signed, unsigned and tampered
// packages served by the loopback server.
#include <sys/stat.h>

#include "OnlineTestSupport.h"
#include "online/AutoUpdateLog.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ScriptedResponder.h"

namespace {

// PublicKey derives the key the updater is given from this seed, so a package signed with another
// seed counts as signed by a stranger.
const char kSeed[] = "0101010101010101010101010101010101010101010101010101010101010101";

// The url is borrowed: it points into the m_strUrl it was taken from, so an Entry must not be used
// after the log has changed or gone.
struct Entry {
    int y, m, d, s;
    const char* url;
};

std::vector<Entry> Entries(const CAutoUpdateLog& log) {
    std::vector<Entry> out;
    for (size_t i = 0; i < log.GetCount(); ++i) {
        const DateAndUrl& e = log.GetAt(i);
        out.push_back({e.m_nYear, e.m_nMonth, e.m_nDay, e.m_nSequence, e.m_strUrl.c_str()});
    }
    return out;
}

// Numbers are written without padding and keep their sign, so -1, 2, 3, -4 with the address "neg"
// reads "-1-2-3--4 neg;". One string per log lets a test compare count, order and content at once.
std::string Describe(const CAutoUpdateLog& log) {
    std::string s;
    for (const Entry& e : Entries(log))
        s += std::to_string(e.y) + "-" + std::to_string(e.m) + "-" + std::to_string(e.d) + "-" +
             std::to_string(e.s) + " " + e.url + ";";
    return s;
}

TEST(UpdateList, ReadingKeepsWellFormedLinesInFileOrder) {
    // A date runs up to the next tab, across line ends. In "2008-1-1\tu\n2009-1-1-1\tv\n" the
    // first date lacks its fourth number, the next one read is "u\n2009-1-1-1", which does not
    // scan either, and "v\n" has no tab left, so nothing remains. "junk\t" costs only itself, as
    // the next field starts cleanly. An empty date yields no entry even from the good field after
    // it, while an empty address drops just its own entry.
    const struct {
        const char* text;
        const char* entries;
    } cases[] = {
        {"2008-10-1-2\thttp://h/p1\n", "2008-10-1-2 http://h/p1;"},
        {"2009-1-1-1\tb\n2008-1-1-1\ta\n", "2009-1-1-1 b;2008-1-1-1 a;"},
        {"2008-1-1-1\tu\r\n2008-1-1-2\tv\r\n", "2008-1-1-1 u;2008-1-1-2 v;"},
        {"2008-1-1-1\tu\n2008-1-1-2\tv", "2008-1-1-1 u;"}, // last line without line feed
        {"-1-2-3--4\tneg\n", "-1-2-3--4 neg;"},
        // A line that does not scan lends its rest to the next field.
        {"2008-1-1\tu\n2009-1-1-1\tv\n", ""},
        {"junk\n2009-1-1-1\tv\n2010-1-1-1\tw\n", ""},
        {"junk\t2010-1-1-1\tw\n", "2010-1-1-1 w;"},
        {"\t2008-1-1-1\tu\n", ""},
        {"", ""},
        {"no tab at all\n", ""},
        {"2008-1-1-1\t\n2009-1-1-1\tv\n", "2009-1-1-1 v;"},
    };
    for (const auto& c : cases) {
        CServerLog log;
        log.ReadText(c.text);
        EXPECT_EQ(Describe(log), c.entries) << c.text;
    }
    // Addresses are stored in the system code page.
    CServerLog log;
    // The bytes 82 A0 are one Japanese character in code page 932. In memory the address is UTF-8,
    // where the same character is E3 81 82.
    log.ReadText("2008-1-1-1\thttp://h/\x82\xa0.exe\n");
    EXPECT_EQ(Describe(log), "2008-1-1-1 http://h/\xE3\x81\x82.exe;");
    // A file that cannot be opened leaves the entries already read in place, hence the count of 1
    // below.
    EXPECT_FALSE(log.Read("/nonexistent/Server.log"));
    EXPECT_EQ(log.GetCount(), 1u);
}

TEST(UpdateList, OlderComparesYearMonthDayThenSequenceAsSignedNumbers) {
    // The first number that differs decides: the last day of 2008 with sequence 9 is older than
    // the first of 2009 with sequence 0, and February 1 is not older than January 30. Equal dates
    // are not older, so an installed version never counts as an update of itself.
    const struct {
        DateAndUrl a, b;
        bool older;
    } cases[] = {
        {{2008, 1, 1, 1, ""}, {2008, 1, 1, 2, ""}, true},
        {{2008, 1, 1, 2, ""}, {2008, 1, 1, 1, ""}, false},
        {{2008, 1, 1, 1, ""}, {2008, 1, 1, 1, ""}, false},
        {{2008, 12, 31, 9, ""}, {2009, 1, 1, 0, ""}, true},
        {{2008, 2, 1, 9, ""}, {2008, 1, 30, 9, ""}, false},
        {{2008, 1, 1, -5, ""}, {2008, 1, 1, -1, ""}, true},
        {{-1, 1, 1, 1, ""}, {0, 1, 1, 1, ""}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a.IsOlderThan(c.b), c.older)
            << c.a.m_nYear << "-" << c.a.m_nMonth << "-" << c.a.m_nDay << "-" << c.a.m_nSequence;
}

TEST(UpdateList, WritingKeepsOnlyTheFirstEntry) {
    TempTree tree;
    CClientLog log;
    // An empty log has no entry to record, and Write reports that as a failure.
    EXPECT_FALSE(log.Write(tree.Path("empty.log")));
    EXPECT_EQ(ReadWholeFile(tree.Path("empty.log")), "");
    log.Add({2010, 3, 4, 5, "http://h/\xE3\x81\x82.exe"});
    // Must not reach the file: the client's list names the one installed version, and the first
    // entry stands for it.
    log.Add({2011, 1, 1, 1, "http://h/second"});
    EXPECT_TRUE(log.Write(tree.Path("Client.log")));
    // Tab between date and address, the address converted back to the code page, and CR LF at the
    // end. The line end matters, since the reader drops a last line without one.
    EXPECT_EQ(ReadWholeFile(tree.Path("Client.log")), "2010-3-4-5\thttp://h/\x82\xa0.exe\r\n");
    CClientLog back;
    EXPECT_TRUE(back.Read(tree.Path("Client.log")));
    EXPECT_EQ(Describe(back), "2010-3-4-5 http://h/\xE3\x81\x82.exe;");
    // Write does not create missing folders; it reports the failure.
    EXPECT_FALSE(log.Write(tree.Path("missing/folder/Client.log")));
}

// One newer entry anywhere in the server's list is enough: 2008-1-1-2 on the second line counts
// against an installed 2008-1-1-1, although the first line is older. Without an installed entry,
// whether the file is absent or empty, any server entry is an update, and an empty server list
// never is one.
TEST(UpdateList, ComparingFindsAServerEntryNewerThanTheInstalledOne) {
    const struct {
        const char* server;
        const char* client; // null: no file
        bool update;
    } cases[] = {
        {"2008-1-1-1\ta\n", nullptr, true},
        {"2008-1-1-1\ta\n", "", true},
        {"", nullptr, false},
        {"", "2008-1-1-1\ta\n", false},
        {"2008-1-1-1\ta\n", "2008-1-1-1\ta\n", false},
        {"2007-1-1-1\ta\n2008-1-1-2\tb\n", "2008-1-1-1\ta\n", true},
        {"2008-1-1-1\ta\n2007-1-1-1\tb\n", "2008-1-1-1\ta\n", false},
        {"2008-1-1--1\ta\n", "2008-1-1--2\ta\n", true},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so that a Client.log written by one case is not found by the
        // next one that has none.
        TempTree tree;
        OnlineRig rig(tree.Path("prog"));
        tree.WriteFile("prog/server.log", c.server); // the download's name, other case
        if (c.client) tree.WriteFile("prog/Client.log", c.client);
        EXPECT_EQ(rig.services.CompareUpdateLists(), c.update) << c.server << " / " << c.client;
    }
}

// A program folder whose "Lumora" is a script that notes its start, with a
// server that offers the update list.
class UpdateFlow : public ::testing::Test {
protected:
    // The tests see what was started through one marker file: each script appends a line to it.
    // The program's script notes $0 when it runs and not a fixed name, so the updater copy made
    // from it reports itself under its own name.
    void SetUp() override {
        m_markers = m_tree.Path("markers.txt");
        WriteScript("prog/Lumora", "started "
                                   "$(basename \"$0\")");
        m_server = std::make_unique<TestServer>(m_tree.Path("www"));
        ASSERT_TRUE(m_server->Ok());
    }
    // The note stands inside double quotes in the script, so the shell expands what is in it at
    // run time. Lines are appended, which keeps the order of the starts.
    void WriteScript(const std::string& rel, const std::string& note) {
        const std::string path = m_tree.WriteFile(rel, "#!/bin/sh\necho \"" + note + "\" >> '" +
                                                           m_markers + "'\nexit 0\n");
        ::chmod(path.c_str(), 0755);
    }
    // A package: a script that notes its name, signed as asked.
    // The version is the list entry the package is signed for ("": the
    // older trailer, which binds none).
    std::string Package(const std::string& name, const char* seed, const std::string& version,
                        bool tamper = false) {
        const std::string path =
            m_tree.WriteFile("www/pkg/" + name, "#!/bin/sh\necho \"package " + name + "\" >> '" +
                                                    m_markers + "'\nexit 0\n");
        // Without a seed the package stays unsigned. An empty version leaves out the script's last
        // argument, which gives the older trailer.
        if (seed && version.empty())
            RunProgram({"/usr/bin/python3", kScripts + "/sign_package.py", seed, path});
        else if (seed)
            RunProgram({"/usr/bin/python3", kScripts + "/sign_package.py", seed, path, version});
        if (tamper) {
            std::string bytes = ReadWholeFile(path);
            // Done after signing. The first "package" is the one in the echo line, and its "a"
            // becomes "A", so the script still runs: if it were started by mistake, it would leave
            // the line "pAckage ..." in the markers.
            bytes[bytes.find("package") + 1] ^= 0x20;
            m_tree.WriteFile("www/pkg/" + name, bytes);
        }
        return m_server->Url("/pkg/" + name);
    }
    std::vector<std::string> Markers() {
        std::vector<std::string> lines;
        std::istringstream in(ReadWholeFile(m_markers));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Waits for the programs started without a wait to write their line.
    std::vector<std::string> MarkersAfter(size_t count) {
        // Returns as soon as count lines are there, otherwise after 60 seconds with what has
        // arrived, so a missing start shows up as a failed comparison and not as a hang. All lines
        // are returned, not just the first count.
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             Markers().size() < count && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return Markers();
    }
    std::string PublicKey() {
        const std::string out = m_tree.Path("pub.txt");
        RunProgram({"/usr/bin/python3", kScripts + "/sign_package.py", kSeed, "--public", out});
        return ReadWholeFile(out);
    }

    // Declared before the server, so it is destroyed after it: the folder being served outlives
    // the server.
    TempTree m_tree;
    std::string m_markers;
    std::unique_ptr<TestServer> m_server;
};

TEST_F(UpdateFlow, ServiceOffAsksNothingAndGoesOn) {
    OnlineRig rig(m_tree.Path("prog"));
    rig.env.m_strAutoUpdateUrl.clear();
    ScriptedResponder responder;
    ScopedModalResponder scope(responder);
    int mode = 0;
    // True tells the caller to go on with the normal start-up; false means it should end, and mode
    // then says why: 1 after the hand-over to the copy, 2 after the updater's own run. With no
    // address set the check neither asks nor connects.
    EXPECT_TRUE(rig.services.CheckAutoUpdate(mode));
    EXPECT_EQ(mode, 0);
    EXPECT_TRUE(responder.Shown().empty());
    EXPECT_TRUE(m_server->Requests().empty());
}

TEST_F(UpdateFlow, ListThatCannotBeFetchedShowsMessage996) {
    OnlineRig rig(m_tree.Path("prog"));
    // Nothing was put under this path in the served folder, so the request fails. The user is
    // told, and the start-up still goes on.
    rig.env.m_strAutoUpdateUrl = m_server->Url("/apl/autoupdate/server.log");
    ScriptedResponder responder;
    responder.AnswerMessage(996, IDOK);
    ScopedModalResponder scope(responder);
    int mode = 0;
    EXPECT_TRUE(rig.services.CheckAutoUpdate(mode));
    EXPECT_EQ(responder.ShownMessageIds(), std::vector<UINT>{996});
    EXPECT_TRUE(responder.Problems().empty());
}

TEST_F(UpdateFlow, NoAtTheQuestionStartsNormally) {
    m_tree.WriteFile("www/apl/server.log", "2010-1-1-1\thttp://127.0.0.1:1/pkg/a\n");
    OnlineRig rig(m_tree.Path("prog"));
    rig.env.m_strAutoUpdateUrl = m_server->Url("/apl/server.log");
    ScriptedResponder responder;
    responder.AnswerMessage(993, IDNO);
    ScopedModalResponder scope(responder);
    int mode = 0;
    EXPECT_TRUE(rig.services.CheckAutoUpdate(mode));
    EXPECT_EQ(mode, 0);
    // The list is stored in the program folder before the question is asked, so it is there even
    // after a No. The package address is not needed here, as nothing is downloaded from it before
    // the user agrees.
    EXPECT_EQ(ReadWholeFile(m_tree.Path("prog/server.log")),
              "2010-1-1-1\thttp://127.0.0.1:1/pkg/a\n");
    EXPECT_EQ(responder.ShownMessageIds(), std::vector<UINT>{993});
}

TEST_F(UpdateFlow, RunningInstanceIsWaitedForThenTheCopyTakesOver) {
    m_tree.WriteFile("www/apl/server.log", "2010-1-1-1\thttp://127.0.0.1:1/pkg/a\n");
    // Cancel at 994: the start-up goes on.
    {
        OnlineRig rig(m_tree.Path("prog"));
        rig.env.m_strAutoUpdateUrl = m_server->Url("/apl/server.log");
        // Holding the mutex plays the part of another running instance, which makes the check show
        // message 994 after the Yes at 993.
        CNamedMutex other;
        ASSERT_TRUE(other.Create("KORVEX:LUMORA"));
        ScriptedResponder responder;
        responder.AnswerMessage(993, IDYES).AnswerMessage(994, IDCANCEL);
        ScopedModalResponder scope(responder);
        int mode = 0;
        EXPECT_TRUE(rig.services.CheckAutoUpdate(mode));
        EXPECT_EQ(mode, 0);
        EXPECT_TRUE(responder.Problems().empty());
    }
    // OK at 994 once the other instance has ended: the copy is made and started.
    OnlineRig rig(m_tree.Path("prog"));
    rig.env.m_strAutoUpdateUrl = m_server->Url("/apl/server.log");
    // On the heap so that the answer below can release the mutex while message 994 is still open,
    // just as if the user had closed the other instance before pressing OK.
    auto other = std::make_unique<CNamedMutex>();
    ASSERT_TRUE(other->Create("KORVEX:LUMORA"));
    ScriptedResponder responder;
    responder.AnswerMessage(993, IDYES).AnswerNext([&](const ModalRequest& r) {
        EXPECT_EQ(r.id, 994u);
        other.reset();
        return IDOK;
    });
    ScopedModalResponder scope(responder);
    int mode = 0;
    EXPECT_FALSE(rig.services.CheckAutoUpdate(mode));
    EXPECT_EQ(mode, 1);
    struct stat st;
    ASSERT_EQ(::stat(m_tree.Path("prog/Brevo").c_str(), &st), 0);
    // The copy has to be executable, or it could not be started.
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    // The copy has the same content as the program's script and is told apart only by the name it
    // was started under.
    EXPECT_EQ(MarkersAfter(1), std::vector<std::string>{"started Brevo"});
    // A second hand-over in the same run does nothing.
    EXPECT_FALSE(rig.services.HandOverUpdate());
    rig.services.DeleteUpdaterCopy();
    EXPECT_FALSE(std::filesystem::exists(m_tree.Path("prog/Brevo")));
}

TEST_F(UpdateFlow, CopyIsRecognisedInAnyCase) {
    for (const char* name : {"Brevo", "brevo.EXE", "BREVO.exe"}) {
        // The second argument is the package key, empty for none, and the third the name the
        // program believes it was started under. That name alone decides whether it acts as the
        // updater.
        OnlineRig rig(m_tree.Path("prog"), "", name);
        EXPECT_TRUE(rig.services.IsUpdaterCopy()) << name;
    }
    // The whole name has to match, apart from case and a final ".exe", so a longer name that
    // merely contains it is an ordinary program.
    for (const char* name : {"Lumora", "Brevo2", "Brevo.exe.bak", "xBrevo"}) {
        OnlineRig rig(m_tree.Path("prog"), "", name);
        EXPECT_FALSE(rig.services.IsUpdaterCopy()) << name;
    }
}

TEST_F(UpdateFlow, UpdaterRunsOnlySignedPackagesAndRecordsEach) {
    // Each package breaks at most one rule: good1 and good2 are signed for the version of their
    // own entry, one has no signature, one was changed after signing and one has a foreign key.
    // Two good ones enclose the bad ones, so a refusal must not stop the run.
    const std::string good1 = Package("good1.sh", kSeed, "2010-1-1-2");
    const std::string unsignedPkg = Package("unsigned.sh", nullptr, "");
    const std::string tampered = Package("tampered.sh", kSeed, "2010-1-1-4", true);
    const std::string otherKey = Package("otherkey.sh", std::string(64, '3').c_str(), "2010-1-1-5");
    const std::string good2 = Package("good2.sh", kSeed, "2010-1-1-6");
    // Newest first: every newer entry installs, oldest first.
    m_tree.WriteFile("www/apl/server.log",
                     "2010-1-1-6\t" + good2 + "\n2010-1-1-5\t" + otherKey + "\n2010-1-1-4\t" +
                         tampered + "\n2010-1-1-3\t" + unsignedPkg + "\n2010-1-1-2\t" + good1 +
                         "\n2009-6-1-1\t" + m_server->Url("/pkg/old.sh") + "\n");
    // The installed version lies between 2009-6-1-1 and the other five entries, so old.sh is not
    // even requested. It was never created on the server either.
    m_tree.WriteFile("prog/Client.log", "2009-12-31-0\tinstalled\r\n");
    // The updater works from the list the first program left in the folder. It does not fetch it
    // again, so the server sees requests for packages only.
    m_tree.WriteFile("prog/Server.log", ReadWholeFile(m_tree.Path("www/apl/server.log")));

    OnlineRig rig(m_tree.Path("prog"), PublicKey(), "Brevo");
    ScriptedResponder responder;
    ScopedModalResponder scope(responder);
    int mode = 0;
    EXPECT_FALSE(rig.services.CheckAutoUpdate(mode));
    EXPECT_EQ(mode, 2);
    // good1 comes before good2 although the list names it last, and the program is started after
    // both.
    EXPECT_EQ(MarkersAfter(3),
              (std::vector<std::string>{"package good1.sh", "package good2.sh", "started Lumora"}));
    // Every install replaces the recorded entry, so only the last one remains. The three refused
    // packages in between are not recorded.
    EXPECT_EQ(ReadWholeFile(m_tree.Path("prog/Client.log")), "2010-1-1-6\t" + good2 + "\r\n");
    const std::string au = m_tree.Path("prog/cache/au/");
    EXPECT_TRUE(std::filesystem::exists(au + "good1.sh"));
    EXPECT_TRUE(std::filesystem::exists(au + "good2.sh"));
    // Refused downloads are deleted from the cache, while packages that ran stay there. old.sh is
    // missing because it was never downloaded.
    for (const char* refused : {"unsigned.sh", "tampered.sh", "otherkey.sh", "old.sh"})
        EXPECT_FALSE(std::filesystem::exists(au + refused)) << refused;
    EXPECT_EQ(rig.host.dialogSizesForgotten, 1);
    // A refusal is silent: no message is shown for the three bad packages.
    EXPECT_TRUE(responder.Shown().empty());
    // Every newer entry was fetched; the older one was not.
    std::vector<std::string> paths;
    for (const auto& r : m_server->Requests())
        paths.push_back(r.path);
    EXPECT_EQ(paths,
              (std::vector<std::string>{"/pkg/good1.sh", "/pkg/unsigned.sh", "/pkg/tampered.sh",
                                        "/pkg/otherkey.sh", "/pkg/good2.sh"}));
}

TEST_F(UpdateFlow, OldestFirstListInstallsOnlyTheNewestAndNoKeyRunsNothing) {
    const std::string a = Package("a.sh", kSeed, "2010-1-1-1");
    const std::string b = Package("b.sh", kSeed, "2010-1-1-2");
    const std::string list = "2010-1-1-1\t" + a + "\n2010-1-1-2\t" + b + "\n";
    // Here the newest entry stands last. It is installed and recorded first, and a.sh, being older
    // than what is then installed, is left out. In a newest-first list the same walk from the last
    // line upwards installs every newer entry.
    m_tree.WriteFile("prog/Server.log", list);
    {
        // The default build has no key: nothing runs, nothing is recorded.
        OnlineRig rig(m_tree.Path("prog"), "", "Brevo");
        EXPECT_FALSE(rig.services.RunUpdate());
        // The program is started again even when no package could be installed, so the user is not
        // left without it.
        EXPECT_EQ(MarkersAfter(1), std::vector<std::string>{"started Lumora"});
        EXPECT_FALSE(std::filesystem::exists(m_tree.Path("prog/Client.log")));
    }
    // Clears the line from the run without a key; otherwise the count of 2 below would be reached
    // too early.
    std::filesystem::remove(m_markers);
    OnlineRig rig(m_tree.Path("prog"), PublicKey(), "Brevo");
    EXPECT_FALSE(rig.services.RunUpdate());
    EXPECT_EQ(MarkersAfter(2), (std::vector<std::string>{"package b.sh", "started Lumora"}));
    EXPECT_EQ(ReadWholeFile(m_tree.Path("prog/Client.log")), "2010-1-1-2\t" + b + "\r\n");
}

TEST_F(UpdateFlow, AnOlderSignedPackageIsNotReplayedUnderANewerEntry) {
    // Signed for 2010-1-1-2, served again as 2011-1-1-1; an unbound package;
    // and the real one, whose version matches its entry.
    const std::string old = Package("old.sh", kSeed, "2010-1-1-2");
    // The signature is good, but the older trailer names no version, so nothing ties the package
    // to the entry that offers it.
    const std::string unbound = Package("unbound.sh", kSeed, "");
    const std::string current = Package("current.sh", kSeed, "2011-1-1-3");
    m_tree.WriteFile("prog/Server.log", "2011-1-1-3\t" + current + "\n2011-1-1-2\t" + unbound +
                                            "\n2011-1-1-1\t" + old + "\n");
    m_tree.WriteFile("prog/Client.log", "2010-1-1-2\tinstalled\r\n");
    OnlineRig rig(m_tree.Path("prog"), PublicKey(), "Brevo");
    EXPECT_FALSE(rig.services.RunUpdate());
    // A valid signature is not enough: the signed version must also be that of the entry. old.sh
    // is signed for 2010-1-1-2 but listed as 2011-1-1-1, so it is refused although its entry is
    // newer than the installed one.
    EXPECT_EQ(MarkersAfter(2), (std::vector<std::string>{"package current.sh", "started Lumora"}));
    EXPECT_EQ(ReadWholeFile(m_tree.Path("prog/Client.log")), "2011-1-1-3\t" + current + "\r\n");
    const std::string au = m_tree.Path("prog/cache/au/");
    EXPECT_FALSE(std::filesystem::exists(au + "old.sh"));
    EXPECT_FALSE(std::filesystem::exists(au + "unbound.sh"));
}

TEST_F(UpdateFlow, PackageThatCannotStartIsNotRecordedAndSecondUpdaterStops) {
    // Signed, but not a program.
    const std::string path = m_tree.WriteFile("www/pkg/data.bin", std::string("\x01\x02\x03", 3));
    RunProgram({"/usr/bin/python3", kScripts + "/sign_package.py", kSeed, path, "2010-1-1-1"});
    m_tree.WriteFile("prog/Server.log", "2010-1-1-1\t" + m_server->Url("/pkg/data.bin") + "\n");
    // With the program gone, the restart at the end of the run fails too, which brings up the
    // message answered below.
    std::filesystem::remove(m_tree.Path("prog/Lumora"));
    OnlineRig rig(m_tree.Path("prog"), PublicKey(), "Brevo");
    ScriptedResponder responder;
    responder.AnswerText("Lumora.exeを起動することができませんでした。", IDOK);
    ScopedModalResponder scope(responder);
    CNamedMutex running;
    // Stands for an updater already at work. While it is held, RunUpdate returns before its first
    // download, so the server has seen no request.
    ASSERT_TRUE(running.Create("KORVEX:LUMORA:AUTOUPDATE:2"));
    EXPECT_FALSE(rig.services.RunUpdate());
    EXPECT_TRUE(m_server->Requests().empty());
    running.Release();
    EXPECT_FALSE(rig.services.RunUpdate());
    // A package counts as installed only once it could be started, so it will be offered again at
    // the next check.
    EXPECT_FALSE(std::filesystem::exists(m_tree.Path("prog/Client.log")));
    EXPECT_TRUE(responder.Problems().empty());
    // One message from both runs together: the stopped updater shows none, and neither does the
    // package that could not start.
    EXPECT_EQ(responder.Shown().size(), 1u);
}

TEST_F(UpdateFlow, FirstRunQuestionStoresOnlyAnOk) {
    OnlineRig rig(m_tree.Path("prog"));
    // The user unticks the box but cancels. The setting must stay at 1, and nothing may be saved.
    rig.host.dialogOk = false;
    rig.host.dialogChecks = false;
    rig.services.AskAutoUpdate();
    EXPECT_TRUE(rig.host.savedAutoUpdate.empty());
    EXPECT_EQ(rig.env.m_bAutoUpdate, 1);
    rig.host.dialogOk = true;
    rig.services.AskAutoUpdate();
    // Now the same choice is confirmed, so it is both saved through the host and applied to the
    // running settings. The stored value is the state of the box, not the OK itself.
    EXPECT_EQ(rig.host.savedAutoUpdate, std::vector<bool>{false});
    EXPECT_EQ(rig.env.m_bAutoUpdate, 0);
    EXPECT_EQ(rig.host.dialogCount, 2);
}

} // namespace
