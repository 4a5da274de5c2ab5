/*
 * Tests the merge feature from raw bytes up to the user's commands. The lower tests feed text to
 * CTextTable and look at its cells, its last used row and column, and the report of a read. The
 * command tests build a TextLinkTable over FakeHost, whose fields are set beforehand to act as the
 * user's answers and afterwards show which dialogs, hints and link moves took place. Message boxes
 * go to the ScriptedResponder of the MergeTest fixture, so an answer has to be queued before the
 * command that asks. Workbooks are read from fixture files, while sorting and serial numbers are
 * checked both directly and through their commands.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "merge/ExcelImporter.h"
#include "merge/SerialMaker.h"
#include "merge/TableSort.h"
#include "merge/TextLinkTable.h"
#include "merge/TextTable.h"
#include "platform/core/TextCodec.h"
#include "platform/sheet/Workbook.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ScriptedResponder.h"
#include "resources/lumora/LumoraResources.h"
#include "tests/GeneratedFixtures.h"
#include "tests/TestFiles.h"

LUMORA_GENERATED_FIXTURES(WORKBOOK_FIXTURE_DIR);

namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR LF and NUL bytes as given. The stream is a temporary, so the file is
// flushed and closed by the end of the statement and can be read straight afterwards.
void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Fixture(const char* name) {
    return std::string(WORKBOOK_FIXTURE_DIR) + "/" + name;
}

// The order of the members matters: the resources come first, the scope takes the responder
// declared just before it, and destruction runs backwards, so the scope is gone before the
// responder it refers to.
class MergeTest : public ::testing::Test {
protected:
    ScopedResourceModule m_resources{LumoraResourceModule()};
    ScriptedResponder m_responder;
    ScopedModalResponder m_scope{m_responder};
};

// --- reading and writing text files -------------------------------------------

TEST(MergeTextFile, LimitsOfRowsFieldsAndBytes) {
    std::string lines;
    // The 1200 lines are more than the table's 1000 rows. Lines r0 to r999 are kept and the rest
    // are dropped without an error.
    for (int i = 0; i < 1200; ++i)
        lines += "r" + std::to_string(i) + "\r\n";
    CTextTable t;
    t.ReadTextBytes(lines, ',');
    EXPECT_STREQ(t.GetCell(0, 999), "r999");
    EXPECT_EQ(t.GetLastUsedRow(), 999);

    std::string wide;
    // Thirty fields against 26 columns: fields 0 to 25 land in columns A to Z and 26 to 29 are
    // dropped.
    for (int i = 0; i < 30; ++i)
        wide += (i ? "," : "") + std::to_string(i);
    t.ReadTextBytes(wide + "\r\n", ',');
    EXPECT_STREQ(t.GetCell(25, 0), "25");
    EXPECT_EQ(t.GetLastUsedColumn(), 25);

    // A line far longer than the old line buffer is read, cut per cell at a
    // whole character, and the lines after it are read too.
    const std::string longField = std::string(799, 'x') + "あいう" + std::string(30000, 'y');
    t.ReadTextBytes(Utf8ToCp932(longField) + ",b\r\nnext\r\n", ',');
    // Each kana takes two bytes in Shift-JIS, so あ would fill bytes 800 and 801 of a cell that
    // holds 800. Keeping only its first byte would leave half a character, so the cut falls at
    // 799.
    EXPECT_EQ(std::string(t.GetCell(0, 0)), std::string(799, 'x'));
    EXPECT_STREQ(t.GetCell(1, 0), "b");
    EXPECT_STREQ(t.GetCell(0, 1), "next");
}

TEST(MergeTextFile, QuotesLineBreaksAndEmptyLines) {
    // A quote ends a quoted field only when a separator or a line end follows. In "s"t,u the
    // second quote is followed by t, so the field runs to the end of the line: the opening quote
    // is dropped and the comma stays as data. A line feed alone inside quotes is stored as CR LF,
    // and two spaces in a row with a space separator enclose an empty field.
    const struct {
        std::string text;
        char sep;
        std::vector<std::vector<std::string>> rows;
    } cases[] = {
        {"a,\"b,c\",d\r\n", ',', {{"a", "b,c", "d"}}},
        {"\"a,b\"\r\n", '\t', {{"a,b"}}},
        {"\"s\"t,u\r\n", ',', {{"s\"t,u"}}},
        {"\"v,w\r\n", ',', {{"v,w"}}},
        // A quoted field spans lines, its break kept.
        {"\"two\r\nlines\",x\r\nnext\r\n", ',', {{"two\r\nlines", "x"}, {"next"}}},
        {"\"lf\nonly\"\n", ',', {{"lf\r\nonly"}}},
        // No closing quote before the end: the quote stays on its own line.
        {"\"open\r\nb,c\r\n", ',', {{"open"}, {"b", "c"}}},
        // Nor within a cell's 800 bytes.
        {std::string("\"far\r\n") + std::string(900, 'z') + "\"\r\n",
         ',',
         {{"far"}, {std::string(800, 'z')}}},
        // Empty lines are empty rows.
        {"a\r\n\r\nb", ',', {{"a"}, {""}, {"b"}}},
        {"x y  z\r\n", ' ', {{"x", "y", "", "z"}}},
    };
    for (const auto& c : cases) {
        CTextTable t;
        t.ReadTextBytes(c.text, c.sep);
        for (size_t r = 0; r < c.rows.size(); ++r)
            for (size_t col = 0; col < c.rows[r].size(); ++col)
                EXPECT_EQ(t.GetCell(static_cast<int>(col), static_cast<int>(r)), c.rows[r][col])
                    << "row " << r << " col " << col << " of " << c.text;
        // The row count matters as much as the cells: a line break at the end of the text must not
        // open one more row, and a quoted break must not split one.
        EXPECT_EQ(t.GetLastUsedRow(), static_cast<int>(c.rows.size()) - 1) << c.text;
    }
    // A NUL ends a line's data; the next line is read as usual.
    CTextTable t;
    // The length is passed because a plain literal would stop at the first NUL. Fifteen bytes take
    // in the literal's own closing NUL too, so the text ends the way a written file does.
    t.ReadTextBytes(std::string("b\0ignored,x\r\nc", 15), ',');
    EXPECT_STREQ(t.GetCell(0, 0), "b");
    EXPECT_STREQ(t.GetCell(1, 0), "");
    EXPECT_STREQ(t.GetCell(0, 1), "c");
}

TEST(MergeTextFile, WrittenCellsReadBackAsTheyWere) {
    // Quotes next to separators and line breaks are where a doubled quote
    // must never be taken for the field's end.
    const std::vector<std::string> cells = {
        "\"",       "a\"b",    "\"x\"",       "a,b",     "tab\there", "two\r\nlines",
        " lead",    "日本,語", "ソ表",        "5,000",   "x\",y",     "\"\r\n\"",
        "q\"\t\"r", "end\"",   "\",\",\",\"", "a\" \"b", "\"\"",      "\"\r\nx,\""};
    for (char sep : {',', '\t', ' '}) {
        CTextTable t;
        // The 18 cells fill four columns and a last row of two, so each kind of content meets both
        // a separator and a line end. The same i % 4 and i / 4 find the cells again after the
        // read.
        for (size_t i = 0; i < cells.size(); ++i)
            t.SetCell(static_cast<int>(i % 4), static_cast<int>(i / 4), cells[i]);
        CTextTable back;
        // The separator must be the same both ways, since the writer decides by it which cells
        // need quotes. The text also passes through Shift-JIS, so ソ, whose second byte is a
        // backslash, has to survive as well.
        back.ReadTextBytes(t.TextFileBytes(sep), sep);
        for (size_t i = 0; i < cells.size(); ++i)
            EXPECT_EQ(back.GetCell(static_cast<int>(i % 4), static_cast<int>(i / 4)), cells[i])
                << "separator " << int(sep);
    }
}

TEST(MergeTextFile, DoubledQuotesBeforeSeparatorsStayInTheField) {
    // Take "x"",y",z as an example: after x the two quotes stand for one, so the comma behind them
    // is still data. The next single quote stands before a comma and closes the field, giving x",y
    // and then z. In the last case the pair is an opening quote closed at once, which is an empty
    // field.
    const struct {
        std::string text;
        std::vector<std::string> row;
    } cases[] = {
        {"\"x\"\",y\",z\r\n", {"x\",y", "z"}}, {"\"a\"\"\"\r\n", {"a\""}},
        {"\"\"\"\",b\r\n", {"\"", "b"}},       {"\"p\"\"\r\nq\",r\r\n", {"p\"\r\nq", "r"}},
        {"\"\",\"\"\"\"\r\n", {"", "\""}},
    };
    for (const auto& c : cases) {
        CTextTable t;
        t.ReadTextBytes(c.text, ',');
        for (size_t col = 0; col < c.row.size(); ++col)
            EXPECT_EQ(std::string(t.GetCell(static_cast<int>(col), 0)), c.row[col]) << c.text;
        // Comparing the cells alone would miss extra fields at the end. A comma or line break
        // wrongly taken as a boundary shows up here as a higher last column or row.
        EXPECT_EQ(t.GetLastUsedColumn(), static_cast<int>(c.row.size()) - 1) << c.text;
        EXPECT_EQ(t.GetLastUsedRow(), 0) << c.text;
    }
}

TEST(MergeTextFile, ALargeFileIsReadOnlyAsFarAsTheTableHolds) {
    const std::string path = (std::filesystem::path(LUMORA_TEST_TMPDIR) / "many_rows.csv").string();
    {
        // 200,000 rows of 100 bytes, and a last line of 4 MB in one field.
        std::ofstream out(path, std::ios::binary);
        std::string row = "r," + std::string(95, 'v') + "\r\n";
        // With the long last line the file comes to about 24 MB, of which the table can hold only
        // the first 1000 rows.
        for (int i = 0; i < 200000; ++i)
            out << row;
        out << std::string(4 << 20, 'w');
    }
    struct rusage before {};
    // On Linux ru_maxrss is the highest resident size so far, in KiB, and does not fall again. It
    // is therefore taken right before and right after the read, and the difference is how far the
    // read pushed the peak.
    getrusage(RUSAGE_SELF, &before);
    CTextTable t;
    CTextTable::TextReadReport report;
    ASSERT_EQ(t.ReadText(path, ',', &report), 0);
    EXPECT_EQ(t.GetLastUsedRow(), CTextTable::kRows - 1);
    EXPECT_EQ(std::string(t.GetCell(1, 999)), std::string(95, 'v'));
    EXPECT_TRUE(report.moreRows);
    struct rusage after {};
    getrusage(RUSAGE_SELF, &after);
    // The limit of 8 MiB is well below the size of the file, so loading the whole file, or all of
    // its rows, before cutting would go over it.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 8 * 1024) << "KiB more at the peak";

    // Exactly as many rows as the table holds: nothing more to tell.
    std::string exact;
    // The report passed next still says moreRows from the file above, so this also checks that a
    // read sets it anew. The line break after row 1000 does not count as a further row.
    for (int i = 0; i < CTextTable::kRows; ++i)
        exact += "x\r\n";
    t.ReadTextBytes(exact, ',', &report);
    EXPECT_FALSE(report.moreRows);
    // One long line across many pieces of the stream keeps its first bytes.
    t.ReadTextBytes("\"" + std::string(200000, 'y') + "\",z\r\n", ',', &report);
    // Finding z in the second column shows that the reader went on through all 200,000 characters
    // to the closing quote, although the cell had been full since byte 800.
    EXPECT_EQ(std::string(t.GetCell(1, 0)), "z");
    EXPECT_EQ(std::string(t.GetCell(0, 0)), std::string(CTextTable::kMaxCellBytes, 'y'));
    std::filesystem::remove(path);
}

TEST(MergeTextFile, TheEncodingIsGuessedFromTheWholePrefix) {
    std::string utf8;
    for (int i = 0; i < 100; ++i)
        utf8 += "名前,値\r\n";
    std::string damaged = utf8;
    // Offset 3 is right after 名, which takes three bytes in UTF-8, so the bad byte stands between
    // two whole characters.
    damaged.insert(3, "\xFF");
    // The encoding is a judgement over the text, not a yes or no for each byte. One bad byte among
    // a hundred valid lines does not turn the text into Shift-JIS, while two bytes that would pass
    // as a single accented letter in UTF-8 are read as two half-width kana.
    const struct {
        std::string text;
        const char* cell;
        int replaced;
    } cases[] = {
        {damaged, "名\xE3\x80\x93前", 1}, // one bad byte: still UTF-8, the byte counted
        {"\xC3\xBD\r\n", "ﾃｽ", 0},        // also valid UTF-8, but Shift-JIS kana
        {utf8, "名前", 0},
    };
    for (const auto& c : cases) {
        CTextTable t;
        CTextTable::TextReadReport report;
        t.ReadTextBytes(c.text, ',', &report);
        EXPECT_EQ(std::string(t.GetCell(0, 0)), c.cell) << c.cell;
        EXPECT_EQ(report.replaced, c.replaced) << c.cell;
    }
}

TEST(MergeTextFile, Utf16IsRefusedNotGarbled) {
    // The literal is split after the mark because a is a hex digit and would otherwise be taken
    // into the escape before it. The length of 12 is the two bytes of the mark and five characters
    // of two bytes; without it the string would end at the first NUL.
    const std::string le("\xFF\xFE"
                         "a\0,\0b\0\r\0\n\0",
                         12);
    const std::string be("\xFE\xFF"
                         "\0a\0,\0b\0\r\0\n",
                         12);
    // The fifth text opens with two characters that have no NUL in them, so the pattern of
    // alternate NULs starts only at its fifth byte. A check of the first few bytes alone would let
    // it through.
    const struct {
        std::string bytes;
        bool utf16;
    } cases[] = {
        {le, true},
        {be, true},
        {le.substr(2), true}, // no mark: told by the NUL in every other byte
        {be.substr(2), true},
        {std::string("\x30\x4D\x30\x6B", 4) + std::string("\0a\0b\0c\0d", 8), true},
        {"a,b\r\n", false},
        {std::string("a\0b,c\r\n", 8), false}, // one stray NUL is no UTF-16
        {"\xFF\r\n", false},
    };
    for (const auto& c : cases) {
        CTextTable t;
        // This cell tells the two outcomes apart: a refused text returns -1 and leaves the table
        // as it was, while an accepted one replaces the whole table, so the cell comes back empty.
        t.SetCell(3, 3, "kept");
        CTextTable::TextReadReport report;
        EXPECT_EQ(t.ReadTextBytes(c.bytes, ',', &report), c.utf16 ? -1 : 0) << c.bytes.size();
        EXPECT_EQ(report.utf16, c.utf16) << c.bytes.size();
        EXPECT_STREQ(t.GetCell(3, 3), c.utf16 ? "kept" : "") << c.bytes.size();
    }
}

TEST(MergeTextFile, WriterOutput) {
    CTextTable t;
    // The writer ends its output with one NUL, so a table without data still gives one byte.
    EXPECT_EQ(t.TextFileBytes(','), std::string(1, '\0'));
    t.SetCell(2, 2, "x");
    // Rows are written from the first to the last used one, each filled out to the last used
    // column. With only C3 set that is 4 + 4 + 5 bytes, and the NUL makes 14.
    EXPECT_EQ(t.TextFileBytes(','), std::string(",,\r\n,,\r\n,,x\r\n\0", 14));
    // Titles are not part of the text file. They are not written, so the data does not move down a
    // row, and reading leaves the titles of the receiving table alone.
    t.SetColumnTitle(0, "名前");
    CTextTable back;
    back.SetColumnTitle(0, "keep");
    back.ReadTextBytes(t.TextFileBytes(','), ',');
    EXPECT_STREQ(back.GetCell(2, 2), "x");
    EXPECT_STREQ(back.GetColumnTitle(0), "keep");

    CTextTable money;
    money.SetCell(0, 0, "5,000");
    // Quotes are added only where this separator needs them: the comma in 5,000 calls for them in
    // a comma file but not in a tab file.
    EXPECT_EQ(money.TextFileBytes(','), std::string("\"5,000\"\r\n\0", 10));
    EXPECT_EQ(money.TextFileBytes('\t'), std::string("5,000\r\n\0", 8));
    money.SetCell(0, 0, "日本");
    // Cells are handed over as UTF-8 but written as Shift-JIS, here two bytes for each character.
    EXPECT_EQ(money.TextFileBytes(','), std::string("\x93\xfa\x96\x7b\r\n\0", 7));
}

TEST(MergeTextFile, EncodingsAndCharactersWithoutShiftJis) {
    CTextTable t;
    CTextTable::TextReadReport report;
    // UTF-8 with its mark; an emoji has no Shift-JIS form.
    t.ReadTextBytes("\xEF\xBB\xBF名前,ok\r\nx,\xF0\x9F\x98\x80!\r\n", ',', &report);
    EXPECT_STREQ(t.GetCell(0, 0), "名前");
    EXPECT_STREQ(t.GetCell(1, 1), "〓!");
    // The emoji is four bytes but one character, so it gives one mark and counts once. The line
    // and field of the first replacement are numbered from 1, unlike the indexes of GetCell.
    EXPECT_EQ(report.replaced, 1);
    EXPECT_EQ(report.firstLine, 2);
    EXPECT_EQ(report.firstField, 2);
    // UTF-8 without a mark, told by its bytes.
    t.ReadTextBytes("ｶﾅ,漢字\r\n", ',', &report);
    EXPECT_STREQ(t.GetCell(1, 0), "漢字");
    // The same report object is used for each read here, so the count has to go back to zero when
    // a text has nothing to replace.
    EXPECT_EQ(report.replaced, 0);
    // Shift-JIS, with a trail byte that is a backslash.
    t.ReadTextBytes(Utf8ToCp932("ソ表,ｶﾅ\r\n"), ',', &report);
    EXPECT_STREQ(t.GetCell(0, 0), "ソ表");
    EXPECT_STREQ(t.GetCell(1, 0), "ｶﾅ");
    // A broken Shift-JIS byte is marked, not kept; a stray lead byte does not
    // swallow the line feed after it.
    t.ReadTextBytes("a\x80z\r\n", ',', &report);
    EXPECT_STREQ(t.GetCell(0, 0), "a〓z");
    t.ReadTextBytes("a\x95\nb,\x95\"c\"\r\n", ',', &report);
    EXPECT_STREQ(t.GetCell(0, 0), "a") << "a lone lead byte at a field's end is dropped";
    EXPECT_STREQ(t.GetCell(0, 1), "b");
    // A double quote cannot be the second byte of a Shift-JIS character, so only the lead byte is
    // marked and the quote stays. Since the field does not begin with a quote, the quotes inside
    // it are plain data.
    EXPECT_STREQ(t.GetCell(1, 1), "〓\"c\"");
}

// The same characters asked about again (names repeat down a list): every
// cell's foreign characters are marked, read after read, and the first is
// told by its line and field each time.
TEST(MergeTextFile, RepeatedForeignCharactersAreMarkedAndTheFirstIsTold) {
    const std::string file = "名前,住所\r\n山田 様,東京都\r\n山田 様,한국\r\n한,東京都\r\n";
    // The second round uses a new table and report. Whatever the conversion may remember from the
    // first round must lead to the same marks, the same count and the same first place.
    for (int read = 0; read < 2; ++read) {
        CTextTable t;
        CTextTable::TextReadReport report;
        t.ReadTextBytes(file, ',', &report);
        EXPECT_STREQ(t.GetCell(0, 1), "山田 様");
        EXPECT_STREQ(t.GetCell(1, 2), "〓〓");
        EXPECT_STREQ(t.GetCell(0, 3), "〓");
        EXPECT_STREQ(t.GetCell(1, 3), "東京都");
        EXPECT_EQ(report.replaced, 3) << "read " << read;
        EXPECT_EQ(report.firstLine, 3);
        EXPECT_EQ(report.firstField, 2);
    }
}

TEST(MergeTextFile, UnreadableFileLeavesTheTable) {
    CTextTable t;
    t.SetCell(0, 0, "kept");
    EXPECT_EQ(t.ReadText("/nonexistent/list.csv", ','), -1);
    EXPECT_STREQ(t.GetCell(0, 0), "kept");
    const std::string dir = FreshCaseFolder();
    // On Linux a folder can be opened for reading and only the read itself fails, so a check of
    // the open alone would take it for an empty file and clear the table.
    EXPECT_EQ(t.ReadText(dir, ','), -1) << "a folder is no file";
    EXPECT_STREQ(t.GetCell(0, 0), "kept");
}

TEST(MergeTextFile, FailedWriteLeavesTheOldFileWhole) {
    const std::string dir = FreshCaseFolder();
    const std::string path = dir + "/list.csv";
    Spit(path, "old contents\r\n");
    CTextTable t;
    // A thousand rows of 700 characters make the file far larger than the limit of 4096 bytes set
    // below, so the write is bound to fail part of the way through.
    for (int r = 0; r < 1000; ++r)
        t.SetCell(0, r, std::string(700, 'n'));
    // The file size limit holds for a whole process, and a lowered hard limit cannot be raised
    // again without privileges. The failing write therefore runs in a child, and the parent can
    // still write the full file afterwards.
    const pid_t pid = fork();
    if (pid == 0) {
        // By default this signal ends the process. Ignored, the write over the limit returns an
        // error instead, which is the case WriteText has to handle.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &lim);
        // _exit leaves without running exit handlers or flushing the stream buffers copied from
        // the parent, so the test output is not printed twice. Status 0 means that WriteText
        // returned -1.
        _exit(t.WriteText(path, ',') == -1 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must report its failure";
    // The old contents must still be complete, which rules out opening the target for writing and
    // emptying it before the new data is known to be stored.
    EXPECT_EQ(ReadFileBytes(path), "old contents\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
        << "no temporary file is left";
    EXPECT_EQ(t.WriteText(dir + "/missing/list.csv", ','), -1);
    EXPECT_EQ(t.WriteText(path, ','), 0);
    // Each row is 700 characters and CR LF, 702 bytes, and one NUL closes the file: 702,001 bytes.
    EXPECT_EQ(ReadFileBytes(path).size(), 1000u * 702 + 1);
}

// --- the commands over a scripted host ----------------------------------------

class FakeHost : public CMergeCommandHost {
public:
    // This is the document's own table, which the commands change. The fields around it are either
    // answers given in advance or records of the calls, and a host used for a second command keeps
    // the records of the first.
    CTextTable table;
    bool hasDocument = true;
    bool linkMode = false;
    std::string title = "label.qvd";
    std::vector<LPARAM> hints;
    int modified = 0, reloads = 0;
    MergeGridSelection selection;
    std::string openPath, savePath;
    int filterIndex = 1;
    bool dialogOk = true;
    std::string lastFilter, proposedName;
    std::vector<CMergeCommandHost::BindSource> binds;
    bool bindOk = true;
    // The user's arrangement in the binding dialog: the title order it leaves.
    std::vector<int32_t> titleOrder;
    std::vector<std::vector<int32_t>> linksMoved;
    // The names offered and the sheet preselected, for each time the dialog was opened.
    std::vector<std::pair<std::vector<std::string>, int>> sheetDialogs;
    // Sheets are numbered from 1 in the order of the names offered; 0 stands for Cancel.
    int sheetAnswer = 0;
    std::vector<std::string> sortKeys;
    // Starts at -2 because -1 is a real value, passed when the current column has no entry among
    // the keys. A test can thus tell that from a dialog that was never opened.
    int sortPreselected = -2;
    bool sortAllPreset = false;
    MergeSortChoice sortChoice;
    // Plays the user in the serial number dialog: it may change the maker and returns true for OK.
    // Without a function the dialog counts as cancelled.
    std::function<bool(CSerialMaker&)> serial;
    // An in-memory profile with keys of the form section/entry, such as SerialMaker/Head. Numbers
    // are stored as text, so GetInt expects an entry that std::stoi can read and gives the default
    // only where the entry is missing.
    struct Profile : CMergeProfile {
        std::map<std::string, std::string> values;
        int GetInt(const char* s, const char* e, int d) override {
            auto it = values.find(std::string(s) + "/" + e);
            return it == values.end() ? d : std::stoi(it->second);
        }
        std::string GetString(const char* s, const char* e, const std::string& d) override {
            auto it = values.find(std::string(s) + "/" + e);
            return it == values.end() ? d : it->second;
        }
        void WriteInt(const char* s, const char* e, int v) override {
            values[std::string(s) + "/" + e] = std::to_string(v);
        }
        void WriteString(const char* s, const char* e, const std::string& v) override {
            values[std::string(s) + "/" + e] = v;
        }
    } profile;

    FakeHost() { table.ResetPrintState(); }
    CTextTable* GetDocumentTable() override { return hasDocument ? &table : nullptr; }
    bool IsLinkMode() override { return linkMode; }
    std::string GetDocumentTitle() override { return title; }
    void UpdateAllViews(LPARAM hint) override { hints.push_back(hint); }
    void SetModifiedFlag() override { ++modified; }
    void ReloadGrid() override { ++reloads; }
    MergeGridSelection GetSelection() override { return selection; }
    // Path and filter index are filled in even when the answer is Cancel, so a command has to go
    // by the return value and not by whether a path came back.
    bool AskOpenFile(const std::string& filter, std::string& path, int& index) override {
        lastFilter = filter;
        path = openPath;
        index = filterIndex;
        return dialogOk;
    }
    // The default extension is checked right here, so each export that opens the dialog is held to
    // .csv. The name proposed is kept for the test to look at.
    bool AskSaveFile(const std::string& filter, const std::string& ext, const std::string& name,
                     std::string& path, int& index) override {
        lastFilter = filter;
        EXPECT_EQ(ext, ".csv");
        proposedName = name;
        path = savePath;
        index = filterIndex;
        return dialogOk;
    }
    // The new title order is put into the scratch table and applied before the answer is given,
    // also when that answer is Cancel. The document must therefore stay unchanged until the
    // command sees true.
    bool RunBindDialog(CTextTable& scratch, BindSource source) override {
        binds.push_back(source);
        if (!titleOrder.empty()) {
            scratch.TitleOrder() = titleOrder;
            scratch.ApplyColumnOrder();
        }
        return bindOk;
    }
    void MoveLinksWithTitles(const std::vector<int32_t>& order) override {
        linksMoved.push_back(order);
    }
    int RunSheetSelectDialog(const std::vector<std::string>& names, int pre) override {
        sheetDialogs.push_back({names, pre});
        return sheetAnswer;
    }
    // What the command offered is recorded before the prepared choice is handed back, so a test
    // can check both the preselection and the effect of the choice.
    bool RunSortDialog(const std::vector<std::string>& keys, int pre, bool all,
                       MergeSortChoice& choice) override {
        sortKeys = keys;
        sortPreselected = pre;
        sortAllPreset = all;
        choice = sortChoice;
        return dialogOk;
    }
    bool RunSerialDialog(CSerialMaker& maker) override { return serial ? serial(maker) : false; }
    CMergeProfile* GetProfile() override { return &profile; }
};

TEST_F(MergeTest, ImportTextThroughTheBindingDialog) {
    const std::string dir = FreshCaseFolder();
    Spit(dir + "/in.csv", "a,b\r\nc,d\r\n");
    FakeHost host;
    host.linkMode = true;
    host.table.SetColumnTitle(0, "名前");
    // This cell lies outside the two rows and columns of the file, so it would remain if the
    // import only wrote over the cells it has data for.
    host.table.SetCell(5, 5, "old");
    host.openPath = dir + "/in.csv";
    TextLinkTable cmd(host);
    cmd.OnReadText();
    EXPECT_EQ(host.lastFilter, LoadResourceString(923));
    ASSERT_EQ(host.binds.size(), 1u);
    EXPECT_STREQ(host.table.GetCell(1, 1), "d");
    EXPECT_STREQ(host.table.GetCell(5, 5), "") << "the import replaces the data";
    EXPECT_STREQ(host.table.GetColumnTitle(0), "名前");
    EXPECT_EQ(host.modified, 1);
    EXPECT_EQ(host.hints, std::vector<LPARAM>{0x70000});

    // Titles swapped in the dialog: the document's objects are told the order.
    FakeHost swapped;
    swapped.table.SetColumnTitle(0, "テキスト１");
    swapped.table.SetColumnTitle(1, "バーコード１");
    std::vector<int32_t> order(CTextTable::kColumns);
    // Starting from each column at its own place keeps the order a full permutation after the
    // swap: each column appears exactly once.
    for (int c = 0; c < CTextTable::kColumns; ++c)
        order[c] = c;
    std::swap(order[0], order[1]);
    swapped.titleOrder = order;
    TextLinkTable(swapped).ImportText(dir + "/in.csv", ',');
    EXPECT_STREQ(swapped.table.GetColumnTitle(0), "バーコード１");
    // Only the titles change places. The objects of the document are tied to columns by title,
    // which is why the command passes the same order on through MoveLinksWithTitles.
    EXPECT_STREQ(swapped.table.GetCell(0, 0), "a") << "the data stays in the file's order";
    EXPECT_EQ(swapped.linksMoved, std::vector<std::vector<int32_t>>{order});

    // Cancel in the binding dialog keeps the document's data.
    FakeHost cancel;
    cancel.table.SetCell(0, 0, "mine");
    cancel.bindOk = false;
    TextLinkTable(cancel).ImportText(dir + "/in.csv", ',');
    EXPECT_STREQ(cancel.table.GetCell(0, 0), "mine");
    EXPECT_TRUE(cancel.linksMoved.empty());
    EXPECT_EQ(cancel.modified, 0);
    // Cancel still reloads the grid once, but it neither marks the document as modified nor sends
    // a hint to the views.
    EXPECT_EQ(cancel.reloads, 1);
    EXPECT_TRUE(cancel.hints.empty());
    EXPECT_TRUE(m_responder.Shown().empty());
}

TEST_F(MergeTest, ImportTextReportsUnreadableFilesAndReplacedCharacters) {
    FakeHost host;
    host.table.SetCell(0, 0, "mine");
    TextLinkTable cmd(host);
    cmd.ImportText("/nonexistent/in.csv", ',');
    ASSERT_EQ(m_responder.Shown().size(), 1u);
    EXPECT_NE(m_responder.Shown()[0].text.find("/nonexistent/in.csv"), std::string::npos);
    EXPECT_TRUE(host.binds.empty()) << "nothing to bind";
    EXPECT_STREQ(host.table.GetCell(0, 0), "mine");

    m_responder.Clear();
    const std::string dir = FreshCaseFolder();
    Spit(dir + "/emoji.csv", "ok,\xF0\x9F\x98\x80\r\n\xF0\x9F\x8D\xA3\r\n");
    cmd.ImportText(dir + "/emoji.csv", ',');
    ASSERT_EQ(m_responder.Shown().size(), 1u);
    EXPECT_NE(m_responder.Shown()[0].text.find("2 文字"), std::string::npos)
        << m_responder.Shown()[0].text;
    EXPECT_NE(m_responder.Shown()[0].text.find("1 行目 2 番目"), std::string::npos);
    EXPECT_STREQ(host.table.GetCell(0, 1), "〓");
}

TEST_F(MergeTest, ImportTextTellsOfUtf16AndOfRowsBeyondTheTable) {
    const std::string dir = FreshCaseFolder();
    Spit(dir + "/wide.csv", std::string("\xFF\xFE"
                                        "a\0\r\0\n\0",
                                        8));
    FakeHost host;
    host.table.SetCell(0, 0, "mine");
    TextLinkTable cmd(host);
    cmd.ImportText(dir + "/wide.csv", ',');
    ASSERT_EQ(m_responder.Shown().size(), 1u);
    EXPECT_NE(m_responder.Shown()[0].text.find("UTF-16"), std::string::npos)
        << m_responder.Shown()[0].text;
    EXPECT_NE(m_responder.Shown()[0].text.find("wide.csv"), std::string::npos);
    EXPECT_TRUE(host.binds.empty());
    EXPECT_STREQ(host.table.GetCell(0, 0), "mine");

    // One row more than the table holds: read, and the user is told.
    m_responder.Clear();
    std::string rows;
    for (int i = 0; i <= CTextTable::kRows; ++i)
        rows += std::to_string(i) + "\r\n";
    Spit(dir + "/long.csv", rows);
    cmd.ImportText(dir + "/long.csv", ',');
    ASSERT_EQ(m_responder.Shown().size(), 1u);
    EXPECT_NE(m_responder.Shown()[0].text.find("1～1000行"), std::string::npos)
        << m_responder.Shown()[0].text;
    EXPECT_NE(m_responder.Shown()[0].text.find("1001行目"), std::string::npos);
    EXPECT_EQ(host.binds.size(), 1u);
    EXPECT_STREQ(host.table.GetCell(0, 999), "999");

    // Exactly as many rows: no message.
    m_responder.Clear();
    rows.resize(rows.rfind("1000\r\n"));
    Spit(dir + "/exact.csv", rows);
    cmd.ImportText(dir + "/exact.csv", ',');
    EXPECT_TRUE(m_responder.Shown().empty());
}

TEST_F(MergeTest, ExportPathsFollowTheFilter) {
    // The filter decides the separator: 1 comma, 2 tab, 3 space. It also gives the extension,
    // replacing whatever follows the last dot, so a.b.c becomes a.b.prn. A .txt name is kept under
    // filters 1 and 2, and .TSV comes out in lower case. With filter 0 the .csv name stays as
    // typed while the separator is a space.
    const struct {
        const char* chosen;
        int filter;
        const char* path;
        char sep;
    } cases[] = {
        {"/d/list", 1, "/d/list.csv", ','},      {"/d/list.dat", 1, "/d/list.csv", ','},
        {"/d/list.txt", 1, "/d/list.txt", ','},  {"/d/list.txt", 2, "/d/list.txt", '\t'},
        {"/d/list.TSV", 2, "/d/list.tsv", '\t'}, {"/d/a.b.c", 3, "/d/a.b.prn", ' '},
        {"/d/list.csv", 0, "/d/list.csv", ' '},  {"list", 1, "list.csv", ','},
        {"/list", 2, "/list.tsv", '\t'},
    };
    for (const auto& c : cases) {
        char sep = 0;
        EXPECT_EQ(TextLinkTable::MakeExportPath(c.chosen, c.filter, sep), c.path) << c.chosen;
        EXPECT_EQ(sep, c.sep) << c.chosen;
    }
    EXPECT_EQ(TextLinkTable::ProposedExportName("label.qvd"), "label.csv");
    // A dot at the very start belongs to the name and does not begin an extension, so .csv is
    // added instead of replacing the whole name.
    EXPECT_EQ(TextLinkTable::ProposedExportName(".hidden"), ".hidden.csv");
    EXPECT_EQ(TextLinkTable::ProposedExportName("a.b.c"), "a.b.csv");
}

TEST_F(MergeTest, ExportAsksBeforeOverwritingTheExactPath) {
    const std::string dir = FreshCaseFolder();
    FakeHost host;
    host.table.SetCell(0, 0, "v");
    Spit(dir + "/list.txt", "old");
    host.savePath = dir + "/list.txt";
    // Filter 2 with a .txt name keeps the path as chosen, so the question must be about list.txt
    // itself and not about a name with another extension.
    host.filterIndex = 2;
    const std::string question = "は既に存在します";
    // The answer is queued before the command runs, because the question is asked and answered
    // inside OnWriteText.
    m_responder.AnswerNext([](const ModalRequest&) { return IDNO; });
    TextLinkTable cmd(host);
    cmd.OnWriteText();
    EXPECT_EQ(host.proposedName, "label.csv");
    ASSERT_EQ(m_responder.Shown().size(), 1u);
    EXPECT_EQ(m_responder.Shown()[0].helpId, 826u);
    EXPECT_NE(m_responder.Shown()[0].text.find(dir + "/list.txt " + question), std::string::npos);
    EXPECT_EQ(ReadFileBytes(dir + "/list.txt"), "old");

    m_responder.Clear();
    m_responder.AnswerNext([](const ModalRequest&) { return IDYES; });
    cmd.OnWriteText();
    EXPECT_EQ(ReadFileBytes(dir + "/list.txt"), std::string("v\r\n\0", 4));

    // A name with a wildcard is a name: only that exact file counts.
    m_responder.Clear();
    Spit(dir + "/ab.csv", "other");
    // ab.csv would match this name if it were used as a search pattern. There must be no question
    // about it, and its contents must stay as they are.
    host.savePath = dir + "/a*.csv";
    host.filterIndex = 1;
    cmd.OnWriteText();
    EXPECT_TRUE(m_responder.Shown().empty());
    EXPECT_EQ(ReadFileBytes(dir + "/a*.csv"), std::string("v\r\n\0", 4));
    EXPECT_EQ(ReadFileBytes(dir + "/ab.csv"), "other");

    // A failed export says so.
    host.savePath = dir + "/missing/x.csv";
    cmd.OnWriteText();
    ASSERT_EQ(m_responder.Shown().size(), 1u);
    // The message must not contain the beginning of string 826, the id that the overwrite question
    // carried as its help id above. A failed write is thus told apart from a question about an
    // existing file.
    EXPECT_EQ(m_responder.Shown()[0].text.find(LoadResourceString(826).substr(0, 4)),
              std::string::npos);
    EXPECT_NE(m_responder.Shown()[0].text.find("missing/x.csv"), std::string::npos);
}

// --- workbooks -----------------------------------------------------------------

TEST(MergeExcel, XlsShowsFormulaResultsBooleansAndFormats) {
    std::string why;
    auto book = OpenWorkbook(Fixture("formulas.xls"), &why);
    ASSERT_TRUE(book) << why;
    CWorkbook::Sheet sheet;
    ASSERT_TRUE(book->ReadSheet(1, 1000, 26, sheet, &why)) << why;
    // Rows and columns count from 1 here, row first, while GetCell takes the column first and
    // counts from 0. The expected texts are what a user sees in the cell: 36:00:00 is a day and a
    // half shown as running hours, not wrapped at 24, and an error such as #DIV/0! is given as its
    // text.
    const struct {
        int row, column;
        const char* text;
    } cases[] = {
        {1, 1, "42"},       {1, 2, "#DIV/0!"}, {1, 3, "concat"},   {1, 4, "TRUE"},
        {1, 5, "2024/1/2"}, {2, 1, "TRUE"},    {2, 2, "FALSE"},    {2, 3, "36:00:00"},
        {2, 4, "72:00:00"}, {2, 5, ""},        {3, 1, "1,234.50"}, {3, 2, "#NUM!"},
        {3, 3, "#N/A"},     {3, 4, "13:07"},   {3, 5, "25.6%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheet.Text(c.row, c.column), c.text) << c.row << "," << c.column;
    EXPECT_EQ(sheet.usedRows, 3);
    EXPECT_EQ(sheet.usedColumns, 5);
}

TEST(MergeExcel, XlsxWithoutItsRangeIsReadToTheFirstValuePastTheRowsKept) {
    // The rows kept, and whether more follow, without reading the rest of a
    // large sheet: an empty string past the limit is no value, the value
    // after it is, and the far column after that is never reached.
    const struct {
        const char* file;
        int usedRows, usedColumns;
    } cases[] = {{"past1000.xlsx", 1002, 3}, {"blank_past1000.xlsx", 1000, 1}};
    // usedRows may go beyond the 1000 rows asked for: 1002 tells the caller that a value was found
    // further down, while 1000 means that nothing was cut. The cells returned stop at the limit in
    // both cases.
    for (const auto& c : cases) {
        std::string why;
        auto book = OpenWorkbook(Fixture(c.file), &why);
        ASSERT_TRUE(book) << c.file << ": " << why;
        CWorkbook::Sheet sheet;
        ASSERT_TRUE(book->ReadSheet(1, 1000, 26, sheet, &why)) << c.file << ": " << why;
        EXPECT_EQ(sheet.usedRows, c.usedRows) << c.file;
        EXPECT_EQ(sheet.usedColumns, c.usedColumns) << c.file;
        EXPECT_EQ(sheet.Text(1, 1), "1") << c.file;
        EXPECT_EQ(sheet.Text(1000, 1), "1000") << c.file;
        EXPECT_EQ(sheet.cells.size(), 1000u) << c.file;
    }
}

// This process's children, by pid, with their state letter ('Z': ended, not
// yet collected).
std::map<pid_t, char> OwnChildren() {
    std::map<pid_t, char> out;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only the folders of /proc whose names are all digits are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string line;
        // A process may end between the listing and the opening of its file, so a missing or empty
        // stat is passed over.
        if (!std::getline(in, line)) continue;
        // The command name stands in parentheses and may itself contain spaces or a closing
        // parenthesis. Counting from the last one is therefore the way to find the fields behind
        // it: for "12 (a) b) S 7" the state is S and the parent 7.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        pid_t parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 &&
            parent == getpid())
            out[static_cast<pid_t>(std::stoi(name))] = state;
    }
    return out;
}

// Closing a workbook does not wait for its reader to be gone, but every
// reader that has ended is collected by a later read: none piles up.
TEST(MergeExcel, EndedReadersAreCollectedByTheNextRead) {
    // The workbook is closed when the lambda returns, so each call leaves behind one reader that
    // is ending or has ended. The lambda returns nothing, as ASSERT_TRUE requires of the function
    // it stands in.
    auto readOnce = [] {
        std::string why;
        auto book = OpenWorkbook(Fixture("formulas.xls"), &why);
        ASSERT_TRUE(book) << why;
        CWorkbook::Sheet sheet;
        ASSERT_TRUE(book->ReadSheet(1, 1000, 26, sheet, &why)) << why;
    };
    for (int i = 0; i < 8; ++i)
        readOnce();
    // Waits up to 500 times 10 ms, about five seconds, until each child left has ended and is only
    // waiting to be collected. Without the wait the next read could find readers still running,
    // which it cannot collect yet.
    for (int wait = 0; wait < 500; ++wait) {
        const auto children = OwnChildren();
        if (std::all_of(children.begin(), children.end(),
                        [](const auto& c) { return c.second == 'Z'; }))
            break;
        usleep(10000);
    }
    readOnce();
    // The last read collects the ended ones but leaves its own reader behind, so one child may
    // remain. A larger number would mean that they pile up.
    EXPECT_LE(OwnChildren().size(), 1u) << "only the last reader may be on its way out";
}

TEST(MergeExcel, A1References) {
    // The row comes first in the call and the column second, the reverse of the text: row 12,
    // column 3 is C12. Both count from 1, so 0 is out of range.
    EXPECT_EQ(CExcelUty::toA1Str(12, 3), "C12");
    EXPECT_EQ(CExcelUty::toA1Str(1, 26), "Z1");
    EXPECT_EQ(CExcelUty::toA1Str(1000, 1), "A1000");
    EXPECT_THROW(CExcelUty::toA1Str(0, 1), std::out_of_range);
    EXPECT_THROW(CExcelUty::toA1Str(1, 0), std::out_of_range);
    try {
        CExcelUty::toA1Str(-1, 1);
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "CExcelUty::toA1Str");
    }
}

// Keeps each progress event as kind, lower, upper and position, in the order of arrival. The text
// is kept for the first event only.
struct RecordingSink : CMergeProgressSink {
    std::vector<std::array<int, 4>> events;
    std::string firstText;
    void OnProgress(int kind, const std::string& text, int lower, int upper, int pos) override {
        if (events.empty()) firstText = text;
        events.push_back({kind, lower, upper, pos});
    }
};

TEST_F(MergeTest, ProgressOfAThousandAndOneCells) {
    RecordingSink sink;
    SetMergeProgressSink(&sink);
    CExcelImporter importer;
    importer.Open(Fixture("cells1001.xlsx"));
    importer.GetSheetNames();
    const Matrix& m = importer.ReadSheet(1);
    // The sink is taken out before the checks. A failed ASSERT leaves the function at once, and
    // the importer code would otherwise keep a pointer to a local object that no longer exists.
    SetMergeProgressSink(nullptr);
    ASSERT_EQ(m.size(), 77u);
    // The 1001 cells fit 77 rows of 13 columns, counted row by row from 0: 76 × 13 + 12 = 1000.
    EXPECT_EQ(m[76][12], "1000");
    // One event for each cell, two before them for the start and the range, and one at the end.
    ASSERT_EQ(sink.events.size(), 1001u + 3);
    EXPECT_EQ(sink.firstText, "Excel 読込中");
    EXPECT_EQ(sink.events[0], (std::array<int, 4>{1, 0, 1, 0}));
    EXPECT_EQ(sink.events[1], (std::array<int, 4>{2, 0, 1001, 0}));
    for (int n = 0; n <= 1000; ++n) {
        // The first two events are the opening ones, so cell n is found at index n + 2.
        const auto& e = sink.events[static_cast<size_t>(n) + 2];
        // Positions 0, 500 and 1000 are reported with kind 4 and all others with kind 3.
        EXPECT_EQ(e[0], n % 500 == 0 ? 4 : 3) << n;
        EXPECT_EQ(e[3], n);
    }
    EXPECT_EQ(sink.events.back()[0], 5);
}

TEST_F(MergeTest, WorkbookImportFlow) {
    // One worksheet: read without asking.
    FakeHost host;
    host.openPath = Fixture("only_b1.xlsx");
    TextLinkTable cmd(host);
    cmd.OnImportExcel();
    EXPECT_EQ(host.lastFilter, LoadResourceString(871));
    EXPECT_TRUE(host.sheetDialogs.empty());
    ASSERT_EQ(host.binds,
              std::vector<CMergeCommandHost::BindSource>{CMergeCommandHost::BindFromWorkbook});
    EXPECT_STREQ(host.table.GetCell(1, 0), "only");
    EXPECT_STREQ(host.table.GetCell(0, 0), "");
    EXPECT_EQ(host.linksMoved.size(), 1u) << "the objects follow the titles as they left it";

    // Several: the dialog gets the names and the active sheet; Cancel reads nothing.
    FakeHost several;
    several.openPath = Fixture("chart_before_active.xlsx");
    several.sheetAnswer = 0;
    TextLinkTable(several).OnImportExcel();
    ASSERT_EQ(several.sheetDialogs.size(), 1u);
    EXPECT_EQ(several.sheetDialogs[0].first, (std::vector<std::string>{"Alpha", "ベータ"}));
    // The preselected sheet is given by its place among the names offered, counted from 1, so 2 is
    // ベータ.
    EXPECT_EQ(several.sheetDialogs[0].second, 2);
    EXPECT_TRUE(several.binds.empty());
    several.sheetAnswer = 1;
    // The same host runs the import again, now with the first sheet as the answer, which shows
    // that the cancelled attempt left nothing in the way.
    TextLinkTable(several).OnImportExcel();
    EXPECT_STREQ(several.table.GetCell(0, 0), "alpha");

    // Notices and failures.
    const struct {
        // Message 878 is only a notice and the import goes on to the binding dialog. After 877 and
        // 876 there is nothing to bind, so the import ends there.
        const char* file;
        std::vector<UINT> messages;
        bool bound;
    } cases[] = {
        {"ad1200.xlsx", {878}, true},
        {"empty_sheet.xlsx", {877}, false},
        {"no_worksheets.xlsx", {876}, false},
    };
    for (const auto& c : cases) {
        m_responder.Clear();
        FakeHost h;
        h.openPath = Fixture(c.file);
        TextLinkTable(h).OnImportExcel();
        EXPECT_EQ(m_responder.ShownMessageIds(), c.messages) << c.file;
        EXPECT_EQ(h.binds.size(), c.bound ? 1u : 0u) << c.file;
    }

    // A damaged package: 875, then the reader's reason.
    m_responder.Clear();
    FakeHost damaged;
    damaged.openPath = Fixture("crc.xlsx");
    TextLinkTable(damaged).OnImportExcel();
    const auto shown = m_responder.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].id, 875u);
    EXPECT_NE(shown[1].text.find("damaged"), std::string::npos) << shown[1].text;
}

// Binary workbooks that made the .xls library read out of bounds (in its
// child process): each import ends in the message for an unreadable workbook,
// the table untouched and nothing bound.
TEST_F(MergeTest, HostileBinaryWorkbooksEndInTheUnreadableMessage) {
    std::vector<std::string> files;
    for (const auto& entry :
         fs::directory_iterator(std::string(LUMORA_SOURCE_DIR) + "/tests/fuzz/corpus/xls"))
        if (entry.path().filename().string().rfind("hostile-", 0) == 0)
            files.push_back(entry.path().string());
    // The order in which a folder is listed is not fixed; sorting gives the same sequence in each
    // run.
    std::sort(files.begin(), files.end());
    // The exact number guards the loop below: with an empty list, say after the files were
    // renamed, the loop would pass without having checked a thing.
    ASSERT_EQ(files.size(), 37u);
    for (const std::string& file : files) {
        SCOPED_TRACE(fs::path(file).filename().string());
        m_responder.Clear();
        FakeHost host;
        host.table.SetCell(0, 0, "before");
        host.openPath = file;
        TextLinkTable(host).OnImportExcel();
        const auto shown = m_responder.Shown();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].id, 875u);
        EXPECT_LE(shown.size(), 2u) << "875 and at most the reader's reason";
        EXPECT_TRUE(host.binds.empty());
        EXPECT_STREQ(host.table.GetCell(0, 0), "before");
    }
}

TEST_F(MergeTest, OpenWithoutPathAndVersion) {
    CExcelImporter importer;
    // Written out instead of EXPECT_THROW because the id and the text of the exception are checked
    // too. The text has to be the resource string with the same number.
    try {
        importer.Open("");
        FAIL();
    } catch (const CExcelUtyException& e) {
        EXPECT_EQ(e.GetId(), 872);
        EXPECT_EQ(std::string(e.what()), LoadResourceString(872));
    }
    CExcelSheetUty uty;
    EXPECT_EQ(uty.GetVersion10(), 120);
    EXPECT_THROW(uty.SelectSheet(0), CExcelUtyException);
}

// --- sorting ---------------------------------------------------------------------

std::vector<std::string> Column(const CTextTable& t, int column, int rows) {
    std::vector<std::string> out;
    for (int r = 0; r < rows; ++r)
        out.emplace_back(t.GetCell(column, r));
    return out;
}

TEST(MergeSort, RulesOfTheFourComparisons) {
    const std::vector<std::string> keys = {"b", "10", "",        "Ａ", "２",
                                           "a", "-3", "1,000.5", "B",  "あ"};
    // Odd codes sort upwards and even ones downwards. Codes 1 and 2 put numbers by value, then
    // text without regard to case; 3 goes by value alone, so texts count as 0 and stay in their
    // order between -3 and ２. Code 5 compares as text without regard to case, so 1,000.5 comes
    // before 10, while 7 and 8 do regard it. Empty keys go last in both directions.
    const struct {
        int code;
        std::vector<std::string> expected;
    } cases[] = {
        {1, {"-3", "２", "10", "1,000.5", "a", "b", "B", "Ａ", "あ", ""}},
        {2, {"あ", "Ａ", "b", "B", "a", "1,000.5", "10", "２", "-3", ""}},
        {3, {"-3", "b", "Ａ", "a", "B", "あ", "２", "10", "1,000.5", ""}},
        // Shift-JIS order: full-width digits before full-width letters before kana.
        {5, {"-3", "1,000.5", "10", "a", "b", "B", "２", "Ａ", "あ", ""}},
        {7, {"-3", "1,000.5", "10", "B", "a", "b", "２", "Ａ", "あ", ""}},
        {8, {"あ", "Ａ", "２", "b", "a", "B", "10", "1,000.5", "-3", ""}},
    };
    for (const auto& c : cases) {
        CTextTable t;
        for (size_t i = 0; i < keys.size(); ++i) {
            t.SetCell(0, static_cast<int>(i), keys[i]);
            // The tag keeps the original row number and the print flag its parity. After the sort
            // the two must still fit the key, which would fail if the sort moved only the key
            // column.
            t.SetCell(1, static_cast<int>(i), "row" + std::to_string(i));
            t.SetPrintFlag(static_cast<int>(i), static_cast<int>(i) % 2);
        }
        // Both row limits are included in the sort, so the last one is the number of keys less
        // one.
        SortTableRows(t, 0, c.code, 0, static_cast<int>(keys.size()) - 1);
        EXPECT_EQ(Column(t, 0, static_cast<int>(keys.size())), c.expected) << "code " << c.code;
        // Rows move whole, print flags with them.
        for (int r = 0; r < static_cast<int>(keys.size()); ++r) {
            const std::string tag = t.GetCell(1, r);
            // Skips the three letters of "row" to get back the index the key had before the sort.
            const int from = std::stoi(tag.substr(3));
            EXPECT_EQ(t.GetCell(0, r), keys[static_cast<size_t>(from)]);
            EXPECT_EQ(t.GetPrintFlag(r), from % 2);
        }
    }
    double v = 0;
    // Full-width sign, digits, comma and point are read like their plain forms. The text has to be
    // a number as a whole, so 12a is refused, and a comma must not come first.
    EXPECT_TRUE(ParseSortNumber("－１，２３４．５", v));
    EXPECT_DOUBLE_EQ(v, -1234.5);
    EXPECT_FALSE(ParseSortNumber("12a", v));
    EXPECT_FALSE(ParseSortNumber(",1", v));
    // Both values fit twice the number of the comparison, plus 1 for upwards or 2 for downwards: 2
    // × 3 + 2 = 8 and 2 × 0 + 1 = 1.
    EXPECT_EQ(SortCodeFor(3, false), 8);
    EXPECT_EQ(SortCodeFor(0, true), 1);
}

TEST(MergeSort, EqualKeysKeepTheirOrder) {
    CTextTable t;
    for (int r = 0; r < 6; ++r) {
        // X and x are equal under code 5, so only the order of arrival can decide between them.
        // The numbers in the second column show whether any two rows changed places.
        t.SetCell(0, r, r % 2 ? "x" : "X");
        t.SetCell(1, r, std::to_string(r));
    }
    SortTableRows(t, 0, 5, 0, 5);
    EXPECT_EQ(Column(t, 1, 6), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
}

TEST_F(MergeTest, SortCommand) {
    FakeHost host;
    host.linkMode = true;
    for (int r = 0; r < 10; ++r) {
        host.table.SetCell(0, r, std::to_string(r));
        // Multiplying by 3 modulo 10 gives each digit exactly once, in the order 0, 3, 6, 9, 2, 5,
        // 8, 1, 4, 7, so the sorted column has a single right answer.
        host.table.SetCell(2, r, std::to_string((r * 3) % 10));
    }
    host.table.SetCell(2, 20, "");
    // The selection lists row, column, last row and last column as the grid counts them. Rows
    // start at 1, and column A is grid column 2, so grid column 4 is column 2 of the table.
    host.selection = {3, 4, 3, 4}; // current cell in column C
    host.sortChoice = {2, "C", true, 1, true};
    TextLinkTable cmd(host);
    cmd.OnSort();
    EXPECT_EQ(host.sortKeys.size(), 26u);
    EXPECT_EQ(host.sortPreselected, 2);
    EXPECT_TRUE(host.sortAllPreset);
    EXPECT_EQ(Column(host.table, 2, 10),
              (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(host.hints, std::vector<LPARAM>{0x80000});
    EXPECT_EQ(host.modified, 1);

    // With B's title empty the keys skip it: the second entry is column C.
    FakeHost gap;
    gap.table.SetColumnTitle(1, "");
    for (int r = 0; r < 5; ++r)
        gap.table.SetCell(2, r, std::to_string(5 - r));
    gap.selection = {1, 3, 1, 3};
    gap.sortChoice = {1, "C", true, 1, true};
    TextLinkTable(gap).OnSort();
    // The place in the list of keys is no longer the column number: entry 1 stands for table
    // column 2. The command has to translate it back, or it would sort by the column without a
    // title.
    EXPECT_EQ(gap.sortKeys[1], "C");
    EXPECT_EQ(gap.sortPreselected, -1) << "the current column's title is empty";
    EXPECT_EQ(Column(gap.table, 2, 5), (std::vector<std::string>{"1", "2", "3", "4", "5"}));

    // Selected rows with a single row selected sort nothing; no key does nothing.
    FakeHost single;
    single.table.SetCell(0, 0, "b");
    single.table.SetCell(0, 1, "a");
    single.sortChoice = {0, "A", true, 0, false};
    TextLinkTable(single).OnSort();
    EXPECT_STREQ(single.table.GetCell(0, 0), "b");
    single.sortChoice = {-1, "", true, 0, true};
    TextLinkTable(single).OnSort();
    EXPECT_STREQ(single.table.GetCell(0, 0), "b");
    EXPECT_EQ(single.modified, 0);

    // Selected rows 2-3 (grid) only.
    FakeHost part;
    for (int r = 0; r < 4; ++r)
        part.table.SetCell(0, r, std::to_string(4 - r));
    part.selection = {2, 2, 3, 2};
    part.sortChoice = {0, "A", true, 1, false};
    TextLinkTable(part).OnSort();
    // With more than one row selected the dialog is preset to the selected rows; with a single
    // cell, as in the first case, it is preset to all rows.
    EXPECT_FALSE(part.sortAllPreset);
    EXPECT_EQ(Column(part.table, 0, 4), (std::vector<std::string>{"4", "2", "3", "1"}));
}

// --- serial numbers -------------------------------------------------------------

TEST(MergeSerial, NumberTexts) {
    // The number of digits includes the minus sign, so -3 at width 4 is -003 and zero is 0000. The
    // counter must be wider than 32 bits: starting at 2147483647 with the same step, the second
    // value is 4294967294. A step of 0 repeats the first number.
    const struct {
        const char* head;
        int begin, step;
        bool fixed;
        int digits;
        const char* foot;
        std::vector<std::string> expected;
    } cases[] = {
        {"No.", 8, 2, true, 3, "-A", {"No.008-A", "No.010-A", "No.012-A"}},
        {"", 5, 0, false, 0, "", {"5", "5", "5", "5"}},
        {"", -3, 1, true, 4, "", {"-003", "-002", "-001", "0000"}},
        {"", 2147483647, 2147483647, false, 0, "", {"2147483647", "4294967294"}},
        {"番号", 1, 1, true, 2, "号", {"番号01号", "番号02号"}},
    };
    for (const auto& c : cases) {
        CSerialMaker m;
        m.head = c.head;
        m.begin = c.begin;
        m.step = c.step;
        m.fixedDigits = c.fixed;
        m.digits = c.digits;
        m.foot = c.foot;
        // Called after the fields are set, so that the first NextValue gives begin itself and not
        // begin plus a step.
        m.ResetCounter();
        std::vector<std::string> got;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            std::string s;
            EXPECT_TRUE(m.NextValue(s));
            got.push_back(s);
        }
        EXPECT_EQ(got, c.expected);
    }
    CSerialMaker wide;
    wide.fixedDigits = true;
    wide.digits = 100000;
    wide.head = "あ";
    std::string s;
    wide.NextValue(s);
    // The limit counts Shift-JIS bytes: あ takes two, which leaves room for 798 zeros out of the
    // 100,000 asked for.
    EXPECT_EQ(s, "あ" + std::string(798, '0')) << "held to a cell's 800 bytes";
}

TEST(MergeSerial, SettingsLiveInTheProfile) {
    FakeHost::Profile profile;
    CSerialMaker m;
    m.Load(profile);
    EXPECT_EQ(m.step, 1) << "defaults stay when the profile has nothing";
    EXPECT_EQ(m.begin, 0);
    m.head = "H";
    m.foot = "F";
    m.begin = 7;
    m.digits = 4;
    m.step = 3;
    m.fixedDigits = true;
    // The count belongs to a single run and is not a setting, so it is set here only to show that
    // it does not come back with Load.
    m.count = 99;
    m.Store(profile);
    EXPECT_EQ(profile.values.count("SerialMaker/Head"), 1u);
    EXPECT_EQ(profile.values.size(), 6u) << "the count is not stored";
    CSerialMaker n;
    n.Load(profile);
    EXPECT_EQ(n.head, "H");
    EXPECT_EQ(n.foot, "F");
    EXPECT_EQ(n.begin, 7);
    EXPECT_EQ(n.digits, 4);
    EXPECT_EQ(n.step, 3);
    EXPECT_TRUE(n.fixedDigits);
    EXPECT_EQ(n.count, 0);
}

TEST_F(MergeTest, SerialNumberCommand) {
    FakeHost host;
    host.linkMode = true;
    // Grid row 5 and grid column 4 are row 4 and column 2 of the table, where the first number
    // must appear.
    host.selection = {5, 4, 5, 4}; // C5
    int askedCount = 0;
    host.serial = [&](CSerialMaker& m) {
        // The dialog is opened with the number of rows selected, here 1. The user may ask for
        // more: with 3 the numbers run on below the selection, into rows 4 to 6.
        askedCount = m.count;
        m.count = 3;
        m.head = "S";
        return true;
    };
    // Message 853 is the warning shown before any cell is written, so its answer has to be ready
    // before the command starts.
    m_responder.AnswerMessage(853, IDOK);
    TextLinkTable cmd(host);
    cmd.OnSerialNumbers();
    EXPECT_EQ(askedCount, 1);
    EXPECT_EQ(Column(host.table, 2, 8),
              (std::vector<std::string>{"", "", "", "", "S0", "S1", "S2", ""}));
    EXPECT_EQ(host.hints, std::vector<LPARAM>{0x80000});
    EXPECT_EQ(host.profile.values["SerialMaker/Head"], "S");

    // Near the end: rows 998 and 999, then it stops.
    FakeHost end;
    // Grid rows 999 and 1000 are the last two rows of the table. Three numbers are asked for, and
    // the third would need a row that does not exist, so it is left out without an error.
    end.selection = {999, 2, 1000, 2};
    end.serial = [](CSerialMaker& m) {
        m.count = 3;
        return true;
    };
    m_responder.AnswerMessage(853, IDOK);
    TextLinkTable(end).OnSerialNumbers();
    EXPECT_STREQ(end.table.GetCell(0, 998), "0");
    EXPECT_STREQ(end.table.GetCell(0, 999), "1");
    EXPECT_EQ(end.table.GetLastUsedRow(), 999);

    // Cancel at the warning writes nothing.
    FakeHost cancel;
    cancel.serial = [](CSerialMaker&) { return true; };
    m_responder.AnswerMessage(853, IDCANCEL);
    TextLinkTable(cancel).OnSerialNumbers();
    // An empty table gives -1 as its last used row, so this shows that not one cell was written
    // after Cancel.
    EXPECT_EQ(cancel.table.GetLastUsedRow(), -1);
    EXPECT_EQ(cancel.modified, 0);
    EXPECT_TRUE(m_responder.Problems().empty());
    const auto shown = m_responder.Shown();
    ASSERT_FALSE(shown.empty());
    // The last message shown is the warning of the cancelled run. Its second button must be the
    // default, so that pressing Enter at once does not pick the first.
    EXPECT_EQ(shown.back().type & MB_DEFMASK, MB_DEFBUTTON2);
}

} // namespace
