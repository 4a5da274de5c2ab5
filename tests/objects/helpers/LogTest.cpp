/*
 * Tests the log by writing real files and reading them back. A line consists of a 24-character
 * time, a colon and the message; the helpers check the time by its shape and return the messages
 * for exact comparison. Most tests keep the log in an inner scope or loop, because its destructor
 * writes the closing line and the file must be read after that. Levels, appending, buffering,
 * threads and a failed open are each covered.
 */
#include "util/Log.h"

#include <cstdlib>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TempTree.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ScriptedResponder.h"

namespace {

std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    // getline drops the newline and gives no extra entry for the one that ends the file, so the
    // number of entries is the number of lines.
    std::istringstream in(ReadWholeFile(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// True for "Thu Jan 04 09:00:00 2007": weekday and month names, then the
// digits and separators in their places.
bool IsTimeText(const std::string& t) {
    static const std::string kDays = "Mon Tue Wed Thu Fri Sat Sun";
    static const std::string kMonths = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec";
    // Only the part from index 7 on is compared; the leading letters just fill the places of the
    // two names. In it a 9 stands for any digit and other characters must match exactly.
    const std::string shape = "www mmm 99 99:99:99 9999";
    // Checking the length first keeps all later indexing in range and also turns down a text with
    // a trailing newline.
    if (t.size() != shape.size()) return false;
    // Names start at every fourth position, so a match at another offset, such as "on " at 1, is
    // not a weekday. The same holds for months.
    if (kDays.find(t.substr(0, 3)) % 4 != 0 || kDays.find(t.substr(0, 3)) == std::string::npos)
        return false;
    if (kMonths.find(t.substr(4, 3)) % 4 != 0 || kMonths.find(t.substr(4, 3)) == std::string::npos)
        return false;
    for (size_t i = 7; i < shape.size(); ++i) {
        bool ok = shape[i] == '9' ? (t[i] >= '0' && t[i] <= '9') : t[i] == shape[i];
        if (!ok) return false;
    }
    return true;
}

// The messages of the file's lines, each checked for the time text and ":".
std::vector<std::string> Messages(const std::string& path) {
    std::vector<std::string> out;
    for (const auto& line : Lines(path)) {
        EXPECT_TRUE(line.size() >= 25 && IsTimeText(line.substr(0, 24)) && line[24] == ':') << line;
        // The message starts after the colon at index 24. A line that is too short is kept whole,
        // so the comparison that follows shows it.
        out.push_back(line.size() >= 25 ? line.substr(25) : line);
    }
    return out;
}

TEST(Log, TimeTextIsTwentyFourCharacters) {
    std::string text = CLog::GetTimeText();
    EXPECT_EQ(text.size(), 24u);
    EXPECT_TRUE(IsTimeText(text)) << text;
    EXPECT_FALSE(IsTimeText("Xyz Jan 04 09:00:00 2007"));
    EXPECT_FALSE(IsTimeText("Thu Jan 04 09:00:00 2007\n"));
}

TEST(Log, LineFormatAndLevels) {
    TempTree tree;
    std::string path = tree.Path("qvmain.log");
    {
        CLog log;
        log.WriteLine("before open is dropped");
        log.Open(path.c_str(), CLog::modeDirect);
        // A line is written when its level is not above the threshold. That starts at 0, so level
        // 1 is dropped until SetLevel(1), and at -1 even level 0 is dropped.
        log.WriteLine("level zero");
        log.WriteLine("level one", 1);
        // BeginLine returns the stream for the pieces of one line and EndLine finishes it, both
        // with the same level.
        log.BeginLine(0) << "parts " << 42 << ' ' << "表";
        log.EndLine(0);
        log.SetLevel(1);
        log.WriteLine("now level one", 1);
        log.WriteLine("level two", 2);
        log.SetLevel(-1);
        log.WriteLine("nothing at all", 0);
        // Back to 0 before the destructor runs, as the expected list ends with the closing line.
        log.SetLevel(0);
    }
    EXPECT_EQ(Messages(path), (std::vector<std::string>{"log open ---", "level zero", "parts 42 表",
                                                        "now level one", "log close ---"}));
    std::string bytes = ReadWholeFile(path);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), '\n');
    EXPECT_EQ(bytes.find('\r'), std::string::npos);
}

TEST(Log, ThresholdFromEnvironment) {
    TempTree tree;
    struct Case {
        const char* value; // null: unset
        int expected;
    };
    // Negative values are accepted, while text that is not a number gives 0, the same as no
    // variable.
    for (Case c : {Case{nullptr, 0}, Case{"1", 1}, Case{"3", 3}, Case{"-1", -1}, Case{"abc", 0}}) {
        if (c.value)
            setenv("QV_LOGLEVEL", c.value, 1);
        else
            unsetenv("QV_LOGLEVEL");
        CLog log;
        log.SetLevelFromEnvironment();
        EXPECT_EQ(log.GetLevel(), c.expected) << (c.value ? c.value : "unset");
    }
    // The first round of the next loop needs the variable unset, and the environment is shared by
    // the whole process.
    unsetenv("QV_LOGLEVEL");

    std::string path = tree.Path("env.log");
    // Both rounds append to one file. The level 1 line of the first round is dropped, so its open
    // and close lines stand next to each other.
    for (const char* value : {static_cast<const char*>(nullptr), "1"}) {
        if (value) setenv("QV_LOGLEVEL", value, 1);
        CLog log;
        log.SetLevelFromEnvironment();
        log.Open(path.c_str());
        log.WriteLine(value ? "level one with variable" : "level one without variable", 1);
    }
    unsetenv("QV_LOGLEVEL");
    EXPECT_EQ(Messages(path),
              (std::vector<std::string>{"log open ---", "log close ---", "log open ---",
                                        "level one with variable", "log close ---"}));
}

TEST(Log, TwoRunsAppend) {
    TempTree tree;
    std::string path = tree.Path("runs.log");
    for (const char* text : {"run one", "run two"}) {
        CLog log;
        log.Open(path.c_str());
        log.WriteLine(text);
        log.Close();
        log.Close(); // the destructor closes again: nothing more is written
    }
    EXPECT_EQ(Messages(path),
              (std::vector<std::string>{"log open ---", "run one", "log close ---", "log open ---",
                                        "run two", "log close ---"}));
}

TEST(Log, BufferedModeWritesAtClose) {
    TempTree tree;
    std::string path = tree.WriteFile("buffered.log", "");
    CLog log;
    log.Open(path.c_str(), CLog::modeBuffered);
    log.WriteLine("kept in memory");
    // The threshold applies to buffered lines too, so this one does not turn up at close.
    log.WriteLine("dropped", 5);
    EXPECT_EQ(ReadWholeFile(path), "");
    log.Close();
    EXPECT_EQ(Messages(path),
              (std::vector<std::string>{"log open ---", "kept in memory", "log close ---"}));
    // A second close must not append the lines again.
    log.Close();
    EXPECT_EQ(Lines(path).size(), 3u);
}

TEST(Log, LinesFromTwoThreadsNeverInterleave) {
    TempTree tree;
    std::string path = tree.Path("threads.log");
    constexpr int kLines = 1500;
    {
        CLog log;
        log.Open(path.c_str());
        // Each thread writes its lines from many small pieces. The log has to keep the other
        // thread out from BeginLine to EndLine, or the pieces would mix.
        auto writer = [&log](char tag) {
            for (int i = 0; i < kLines; ++i) {
                // Many small insertions per line, as the program's callers make.
                std::ostream& out = log.BeginLine(0);
                out << "thread " << tag << " line ";
                out << i;
                for (int k = 0; k < 5; ++k)
                    out << ' ' << tag;
                log.EndLine(0);
            }
        };
        std::thread a(writer, 'A');
        std::thread b(writer, 'B');
        a.join();
        b.join();
    }
    auto messages = Messages(path);
    // 1500 lines from each thread plus the open and close lines make 3002.
    ASSERT_EQ(messages.size(), 2u * kLines + 2);
    EXPECT_EQ(messages.front(), "log open ---");
    EXPECT_EQ(messages.back(), "log close ---");
    // The next line number expected from each thread. The threads may alternate in any way, but
    // the lines of one thread must stay in order.
    int next[2] = {0, 0};
    for (size_t i = 1; i + 1 < messages.size(); ++i) {
        const std::string& m = messages[i];
        // "thread A line " is 14 characters long with the tag at index 7, so a longer message can
        // be indexed there.
        ASSERT_GT(m.size(), 14u) << m;
        char tag = m[7];
        ASSERT_TRUE(tag == 'A' || tag == 'B') << m;
        int who = tag == 'A' ? 0 : 1;
        std::string tail;
        for (int k = 0; k < 5; ++k)
            tail += std::string(" ") + tag;
        // Every line whole: its own thread's text from start to end, in order.
        EXPECT_EQ(m, "thread " + std::string(1, tag) + " line " + std::to_string(next[who]) + tail);
        ++next[who];
    }
    EXPECT_EQ(next[0], kLines);
    EXPECT_EQ(next[1], kLines);
}

TEST(Log, FileThatCannotBeCreatedIsReportedOnce) {
    TempTree tree;
    ScriptedResponder responder;
    responder.AnswerText("ログファイルを作成できませんでした。", IDOK);
    // Must be in place before Open, which shows the message box. The log's own scope ends before
    // the checks, so a second box from WriteLine or the destructor would be counted as well.
    ScopedModalResponder scope(responder);
    {
        CLog log;
        log.Open(tree.Path("no/such/folder/qvmain.log").c_str());
        log.WriteLine("lost");
        log.WriteLine("lost too");
    }
    auto shown = responder.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "ログファイルを作成できませんでした。");
    EXPECT_EQ(shown[0].type & MB_TYPEMASK, MB_OK);
    EXPECT_TRUE(responder.Problems().empty());
    // Open does not create missing parent folders, not even the first level.
    EXPECT_FALSE(std::filesystem::exists(tree.Path("no")));
}

TEST(Log, GlobalInstance) {
    EXPECT_EQ(&GetLog(), &GetLog());
    // Getting the shared log does not open it.
    EXPECT_FALSE(GetLog().IsOpen());
}

} // namespace
