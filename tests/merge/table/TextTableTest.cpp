/*
 * Exercises CTextTable from its reset state through storage, printing, row and column edits,
 * copying and picture ownership. Record tests load fixture bytes through an in-memory archive,
 * check individual cells, and compare what the table writes with separate expected files. Print
 * tests first install a row range through a static source shared by the tables, then build the
 * list of rows that GetPrintRow and GetRowToPrint consult. Most tests call ResetPrintState first,
 * because a newly constructed table has empty titles instead of the letters A to Z.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "merge/LinkType.h"
#include "merge/TextTable.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "tests/GeneratedFixtures.h"

LUMORA_GENERATED_FIXTURES(MERGE_FIXTURE_DIR);

namespace {

// Binary mode keeps the bytes exactly as stored. A file that cannot be opened is reported as a
// test failure, and the caller still receives an empty vector.
std::vector<BYTE> ReadFixture(const std::string& name) {
    std::ifstream in(std::string(MERGE_FIXTURE_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// The inner block ends the archive's life before the file contents are copied, so the result is
// the complete record.
std::vector<BYTE> Store(CTextTable& table) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        table.Serialize(ar);
        ar.Close();
    }
    return file.CopyContents();
}

// Loads with the given schema; returns the bytes the reader left unread.
ULONGLONG Load(CTextTable& table, std::vector<BYTE> bytes, UINT schema = CArchive::kNewestSchema) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    ar.SetObjectSchema(schema);
    table.Serialize(ar);
    EXPECT_EQ(ar.PeekObjectSchema(), schema) << "the schema is put back for the next reader";
    return ar.GetBytesRemaining();
}

// The active document's print range, for the tests that build print rows.
struct ScopedPrintRange {
    // The source is static on CTextTable, so it applies to any table built while this object
    // lives. The lambda copies both bounds and returns true to signal that a range exists.
    ScopedPrintRange(int first, int last) {
        CTextTable::SetPrintRowRangeSource([first, last](int& f, int& l) {
            f = first;
            l = last;
            return true;
        });
    }
    // Clears the source instead of restoring an earlier one, so after nested objects the inner
    // destructor leaves no range at all.
    ~ScopedPrintRange() { CTextTable::SetPrintRowRangeSource(nullptr); }
};

// Adds one to the caller's counter on destruction, which makes the moment of deletion visible. The
// counter must outlive every picture that points to it.
struct CountedPicture : CObject {
    explicit CountedPicture(int* deaths) : m_deaths(deaths) {}
    ~CountedPicture() override { ++*m_deaths; }
    int* m_deaths;
};

} // namespace

TEST(TextTable, ResetStateHasDefaultTitlesAndNoData) {
    CTextTable table;
    // Titles, flags, widths, link mode and cells are all changed first, so the checks below prove
    // that the reset undoes them and not merely that a new table starts that way.
    table.SetCell(3, 10, "data");
    table.SetColumnTitle(0, "名前");
    table.SetPrintFlag(5, 0);
    table.SetColumnWidth(2, 77);
    table.SetLinkMode(1);
    table.ResetPrintState();

    for (int c = 0; c < CTextTable::kColumns; ++c)
        EXPECT_EQ(std::string(table.GetColumnTitle(c)), std::string(1, char('A' + c)));
    // ASSERT stops at the first wrong flag instead of reporting up to a thousand failures.
    for (int r = 0; r < CTextTable::kRows; ++r)
        ASSERT_EQ(table.GetPrintFlag(r), 1) << r;
    for (int g = 0; g < CTextTable::kGridColumns; ++g)
        EXPECT_EQ(table.GetColumnWidth(g), -1);
    EXPECT_EQ(table.GetLinkMode(), 0);
    EXPECT_STREQ(table.GetCell(3, 10), "");
    // An empty table answers -1 for the last row but 0 for the last column. Loops that run up to
    // and including the last row therefore do nothing.
    EXPECT_EQ(table.GetLastUsedRow(), -1);
    EXPECT_EQ(table.GetLastUsedColumn(), 0);
    EXPECT_EQ(table.GetRowsToPrintCount(), 0);
}

TEST(TextTable, IndexesOutsideTheTableAreAnsweredNotTouched) {
    CTextTable table;
    EXPECT_EQ(table.GetCell(26, 0), nullptr);
    EXPECT_EQ(table.GetCell(0, 1000), nullptr) << "the title row is not a data row";
    EXPECT_EQ(table.GetCell(-1, 0), nullptr);
    EXPECT_EQ(table.GetColumnTitle(26), nullptr);
    // Row 1000 is where the title row would be reached, just after data rows 0 to 999. The write
    // must be ignored, so the title stays empty as it was on construction.
    table.SetCell(0, 1000, "x");
    EXPECT_STREQ(table.GetColumnTitle(0), "");
    // Outside the table the flag reads 0, so such a row counts as not printed, while a reset row
    // reads 1.
    EXPECT_EQ(table.GetPrintFlag(1000), 0);
    EXPECT_EQ(table.GetColumnWidth(28), -1);
    EXPECT_EQ(CTextTable::DefaultTitle(26), "?");
}

TEST(TextTable, CellsKeepAtMost800BytesEndingOnAWholeCharacter) {
    CTextTable table;
    table.SetCell(0, 0, std::string(801, 'a'));
    EXPECT_EQ(std::string(table.GetCell(0, 0)), std::string(800, 'a'));

    // 799 bytes and a double-byte character: the character does not fit and
    // is dropped whole instead of leaving half of it in the cell.
    table.SetCell(0, 1, std::string(799, 'x') + "あ");
    EXPECT_EQ(std::string(table.GetCell(0, 1)), std::string(799, 'x'));
    // Here 798 bytes plus the two-byte character make exactly 800, so the character is kept.
    table.SetCell(0, 2, std::string(798, 'x') + "あ");
    EXPECT_EQ(std::string(table.GetCell(0, 2)), std::string(798, 'x') + "あ");

    table.SetCell(0, 0, "");
    EXPECT_STREQ(table.GetCell(0, 0), "");
    // A null text clears the cell just as an empty string does. Row 2 still holds text, so it
    // remains the last used row.
    table.SetCell(0, 1, nullptr);
    EXPECT_STREQ(table.GetCell(0, 1), "");
    EXPECT_EQ(table.GetLastUsedRow(), 2);
}

TEST(TextTableRecord, EmptyAndResetTablesMatchIndependentRecords) {
    CTextTable table;
    const std::vector<BYTE> empty = Store(table);
    // A table without any text still writes a record of this fixed size, so a change here means
    // the stored layout has changed.
    EXPECT_EQ(empty.size(), 56165u);
    EXPECT_EQ(empty, ReadFixture("empty.bin"));

    table.ResetPrintState();
    EXPECT_EQ(Store(table), ReadFixture("reset.bin"));
}

TEST(TextTableRecord, ReadsOddLengthsAndWritesThemBackNormalised) {
    CTextTable table;
    table.ResetPrintState();
    EXPECT_EQ(Load(table, ReadFixture("sample.bin")), 0u);

    EXPECT_STREQ(table.GetCell(0, 0), "ABC");
    EXPECT_STREQ(table.GetCell(0, 1), "") << "length 1 is an empty cell";
    EXPECT_STREQ(table.GetCell(0, 2), "") << "a negative length is an empty cell";
    EXPECT_STREQ(table.GetCell(0, 3), "日本");
    EXPECT_EQ(std::string(table.GetCell(0, 4)), std::string(799, 'x'));
    EXPECT_STREQ(table.GetCell(0, 5), "ab");
    EXPECT_STREQ(table.GetCell(2, 7), "hi!");
    EXPECT_STREQ(table.GetCell(1, 999), "ｶﾅ");
    EXPECT_STREQ(table.GetCell(25, 999), "last");
    EXPECT_STREQ(table.GetColumnTitle(0), "名前");
    EXPECT_STREQ(table.GetColumnTitle(25), "ー");
    // The table was reset before loading, so column 1 had the title B. The load must overwrite it
    // even though the stored title is empty.
    EXPECT_STREQ(table.GetColumnTitle(1), "") << "an empty stored title is empty, not its letter";
    EXPECT_EQ(table.GetColumnWidth(0), -1);
    EXPECT_EQ(table.GetColumnWidth(27), 127);
    EXPECT_EQ(table.GetPrintFlag(0), 0);
    EXPECT_EQ(table.GetPrintFlag(999), 1);
    EXPECT_EQ(table.GetLinkMode(), 1);

    // A second, never reset table is loaded and stored again. The expected file differs from the
    // input because odd lengths are not written back as they were read.
    CTextTable fresh;
    Load(fresh, ReadFixture("sample.bin"));
    EXPECT_EQ(Store(fresh), ReadFixture("sample_written.bin"));
}

TEST(TextTableRecord, LoadingIntoAFilledTableLeavesNoOldCells) {
    CTextTable table;
    table.ResetPrintState();
    // Old text is put in the first, middle and last rows of all columns, so cells that the record
    // stores as empty are tested as well as those it fills.
    for (int c = 0; c < CTextTable::kColumns; ++c)
        for (int r : {0, 1, 2, 500, 999})
            table.SetCell(c, r, "old");
    Load(table, ReadFixture("sample.bin"));
    EXPECT_STREQ(table.GetCell(0, 0), "ABC");
    EXPECT_STREQ(table.GetCell(0, 1), "") << "a stored empty cell replaces what was typed";
    EXPECT_STREQ(table.GetCell(0, 2), "");
    EXPECT_STREQ(table.GetCell(5, 500), "");
    EXPECT_STREQ(table.GetCell(25, 999), "last");
    EXPECT_EQ(table.GetLastUsedRow(), 999);
}

TEST(TextTableRecord, SchemaBelow80CarriesNoTable) {
    const std::vector<BYTE> bytes = ReadFixture("sample.bin");
    CTextTable table;
    table.ResetPrintState();
    table.SetCell(1, 1, "kept");
    // The unread count equals the whole input, which shows that the reader consumed no byte under
    // schema 79.
    EXPECT_EQ(Load(table, bytes, 79), bytes.size()) << "nothing is read";
    EXPECT_STREQ(table.GetCell(1, 1), "kept");
    // The sample sets link mode 1, so 0 confirms that settings are skipped along with the cells.
    EXPECT_EQ(table.GetLinkMode(), 0);

    CTextTable at80;
    // Schema 80 is the lowest that carries the table, and the same bytes are then consumed to the
    // end.
    EXPECT_EQ(Load(at80, bytes, 80), 0u);
    EXPECT_STREQ(at80.GetCell(0, 0), "ABC");
}

TEST(TextTableRecord, TruncatedRecordFailsWithArchiveError) {
    std::vector<BYTE> bytes = ReadFixture("sample.bin");
    // The cuts fall right after the first byte, a little further in, and just before the final
    // byte, so even a record that lacks only its end must throw.
    for (size_t cut : {size_t(1), size_t(9), bytes.size() - 1}) {
        std::vector<BYTE> shortened(bytes.begin(), bytes.begin() + cut);
        CTextTable table;
        EXPECT_THROW(Load(table, shortened), CArchiveException) << cut;
    }
    // A length that promises more bytes than the file holds.
    std::vector<BYTE> lying = {0xFF, 0x7F, 'a', 'b'};
    CTextTable table;
    EXPECT_THROW(Load(table, lying), CArchiveException);
}

TEST(TextTablePrint, BuildPrintRowsVisitsFlaggedRowsUpToTheLastUsed) {
    CTextTable table;
    table.ResetPrintState();
    for (int r = 0; r < 5; ++r)
        table.SetCell(0, r, "v");
    table.SetPrintFlag(2, 0);

    // Without a range source the build yields no rows, even though five rows hold text.
    EXPECT_EQ(table.BuildPrintRows(), 0) << "no active document";
    ScopedPrintRange range(0, 999);
    // The range allows rows up to 999, but data ends at row 4 and row 2 is flagged off, which
    // leaves 0, 1, 3 and 4.
    ASSERT_EQ(table.BuildPrintRows(), 4);
    std::vector<int> rows;
    for (int i = 0; i < table.GetRowsToPrintCount(); ++i)
        rows.push_back(table.GetRowToPrint(i));
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(table.GetRowToPrint(-1), -1);
    EXPECT_EQ(table.GetRowToPrint(4), -1);

    // This replaces the wider range. Of rows 1 to 3, row 2 is flagged off, so two remain.
    ScopedPrintRange narrow(1, 3);
    EXPECT_EQ(table.BuildPrintRows(), 2);
}

TEST(TextTablePrint, GetPrintRowMapsLabelsToRecords) {
    CTextTable table;
    table.ResetPrintState();
    for (int r = 0; r < 6; ++r)
        table.SetCell(0, r, "v");
    table.SetPrintFlag(0, 0);
    ScopedPrintRange range(0, 999);
    // Switching row 0 off makes list position and row number differ by one, so the cases can tell
    // a list lookup from a plain index.
    ASSERT_EQ(table.BuildPrintRows(), 5); // rows 1..5

    struct Case {
        int n, per, first;
        BOOL list;
        int want;
    };
    // The index is d = (n - first) / per in whole numbers. For n = 8, per = 3 and first = 5, d is
    // 1: with the list this gives its second entry, row 2, and without it 1 itself. Labels 5 to 7
    // share d = 0, hence row 1. Without the list d is not limited, so label 3005 gives 3000.
    const Case cases[] = {
        {5, 3, 5, TRUE, 1},   {6, 3, 5, TRUE, 1},        {7, 3, 5, TRUE, 1},
        {8, 3, 5, TRUE, 2},   {4, 3, 5, TRUE, -1}, // before the first label
        {5, 0, 5, TRUE, -1},                       // no labels per record
        {20, 3, 5, TRUE, -1},                      // d = 5 = the list's length
        {8, 3, 5, FALSE, 1},  {3005, 1, 5, FALSE, 3000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.GetPrintRow(c.n, c.per, c.first, 0, c.list), c.want)
            << c.n << "," << c.per << "," << c.first << "," << c.list;
}

TEST(TextTableRows, InsertAndDeleteMoveCellsAndFlagsTogether) {
    CTextTable table;
    table.ResetPrintState();
    table.SetCell(0, 0, "row0");
    table.SetCell(0, 999, "row999");
    table.SetPrintFlag(0, 0);
    // Rows from 0 on move down by one, and the new row starts empty with its print flag on. The
    // flag of 0 travels with the old row to row 1.
    table.InsertRow(0);
    EXPECT_STREQ(table.GetCell(0, 0), "");
    EXPECT_EQ(table.GetPrintFlag(0), 1);
    EXPECT_STREQ(table.GetCell(0, 1), "row0");
    EXPECT_EQ(table.GetPrintFlag(1), 0);
    EXPECT_EQ(table.GetLastUsedRow(), 1) << "the old row 999 is lost";

    table.SetPrintFlag(999, 0);
    table.SetCell(3, 999, "bottom");
    // Rows 1 to 999 move up by one, so the bottom text lands in row 998. The freed last row
    // becomes empty and gets flag 1 again.
    table.DeleteRow(0);
    EXPECT_STREQ(table.GetCell(0, 0), "row0");
    EXPECT_EQ(table.GetPrintFlag(0), 0);
    EXPECT_STREQ(table.GetCell(3, 998), "bottom");
    EXPECT_EQ(table.GetPrintFlag(998), 0);
    EXPECT_STREQ(table.GetCell(3, 999), "");
    EXPECT_EQ(table.GetPrintFlag(999), 1);

    // Inserting at the last row has nothing below to move, so row 998 must stay as it is.
    table.InsertRow(999);
    EXPECT_STREQ(table.GetCell(3, 998), "bottom");
    table.InsertRow(1000); // ignored
    table.DeleteRow(-1);   // ignored
    EXPECT_STREQ(table.GetCell(0, 0), "row0");
}

TEST(TextTableColumns, InsertAndDeleteMoveTitlesWithTheirData) {
    CTextTable table;
    table.ResetPrintState();
    table.SetCell(1, 4, "b");
    table.SetCell(25, 0, "z");
    // Titles B to Z shift to columns 0 to 24 together with their cells. Column 25 is left with an
    // empty title, not a new default letter.
    table.DeleteColumn(0);
    EXPECT_STREQ(table.GetColumnTitle(0), "B");
    EXPECT_STREQ(table.GetCell(0, 4), "b");
    EXPECT_STREQ(table.GetColumnTitle(24), "Z");
    EXPECT_STREQ(table.GetCell(24, 0), "z");
    EXPECT_STREQ(table.GetColumnTitle(25), "");

    table.InsertColumn(0);
    EXPECT_STREQ(table.GetColumnTitle(0), "");
    EXPECT_STREQ(table.GetColumnTitle(1), "B");
    EXPECT_STREQ(table.GetCell(1, 4), "b");
    EXPECT_STREQ(table.GetCell(25, 0), "z");
    // After the first insertion Z is back in column 25, so this second one pushes it out. Y moves
    // in from column 24, which held no text.
    table.InsertColumn(0);
    EXPECT_STREQ(table.GetColumnTitle(25), "Y") << "column 25's old title is dropped";
    EXPECT_STREQ(table.GetCell(25, 0), "") << "and so is its data";
}

TEST(TextTableColumns, ApplyColumnOrderMovesTitlesAndDataIndependently) {
    CTextTable table;
    table.ResetPrintState();
    for (int c = 0; c < 26; ++c)
        table.SetCell(c, 0, std::string(1, char('a' + c)));
    std::vector<int32_t> reversed, identity;
    for (int i = 0; i < 26; ++i) {
        reversed.push_back(25 - i);
        identity.push_back(i);
    }
    // Titles and data have separate orders. Reversing only the titles puts Z above column 0 while
    // its cell still reads a.
    table.TitleOrder() = reversed;
    table.DataColumnOrder() = identity;
    table.ApplyColumnOrder();
    EXPECT_STREQ(table.GetColumnTitle(0), "Z");
    EXPECT_STREQ(table.GetCell(0, 0), "a");

    // Not a permutation: applying it would put one text into two cells.
    std::vector<int32_t> duplicate = identity;
    // The order now begins 0, 0, 2, so column 0 appears twice and column 1 is missing. The data
    // must be left as it was.
    duplicate[1] = 0;
    table.DataColumnOrder() = duplicate;
    // With the title order cleared, only the rejected data order is in play.
    table.TitleOrder().clear();
    table.ApplyColumnOrder();
    EXPECT_STREQ(table.GetCell(1, 0), "b");
}

TEST(TextTable, TitlesFillsAndCopies) {
    CTextTable table;
    table.ResetPrintState();
    table.SetColumnTitle(3, "住所");
    EXPECT_EQ(table.FindColumnByTitle("住所"), 3);
    EXPECT_EQ(table.FindColumnByTitle("b"), -1) << "case-sensitive";
    EXPECT_EQ(table.FindColumnByTitle("B"), 1);

    // The two corners may come in either order. Columns 0 to 2 and rows 3 to 5 are filled, both
    // ends included, so column 3 stays empty.
    table.FillCells(2, 5, 0, 3, "f");
    EXPECT_STREQ(table.GetCell(0, 3), "f");
    EXPECT_STREQ(table.GetCell(2, 5), "f");
    EXPECT_STREQ(table.GetCell(3, 5), "");
    EXPECT_EQ(table.GetLastUsedColumn(), 2);

    CTextTable copy;
    copy.CopyTitles(table);
    copy.CopyCells(table);
    EXPECT_STREQ(copy.GetColumnTitle(3), "住所");
    EXPECT_STREQ(copy.GetCell(1, 4), "f");

    // The second row has one entry fewer, and its missing cell reads as empty instead of failing.
    EXPECT_EQ(copy.LoadMatrix({{"a", "b"}, {"c"}}), 2);
    EXPECT_STREQ(copy.GetCell(1, 0), "b");
    EXPECT_STREQ(copy.GetCell(1, 1), "");
    EXPECT_STREQ(copy.GetCell(0, 3), "") << "LoadMatrix clears the data first";
}

TEST(TextTable, CellPicturesAreOwnedByTheTable) {
    int deaths = 0;
    {
        CTextTable table;
        table.SetCellPicture("a.bmp", std::make_unique<CountedPicture>(&deaths));
        EXPECT_NE(table.GetCellPicture("a.bmp"), nullptr);
        EXPECT_EQ(table.GetCellPicture(""), nullptr);
        EXPECT_EQ(table.GetCellPicture("b.bmp"), nullptr);
        // The table takes ownership through the unique_ptr, so storing under a used name destroys
        // the earlier picture at once and brings the count to 1.
        table.SetCellPicture("a.bmp", std::make_unique<CountedPicture>(&deaths));
        EXPECT_EQ(deaths, 1) << "the picture stored before is deleted";
        table.SetCellPicture("", std::make_unique<CountedPicture>(&deaths));
        EXPECT_EQ(deaths, 2) << "a picture without a name is deleted at once";
        // A reset also releases the pictures. The one still stored under a.bmp dies here, as the
        // third.
        table.ResetPrintState();
        EXPECT_EQ(deaths, 3);
        EXPECT_EQ(table.GetCellPicture("a.bmp"), nullptr);
        // This picture is still held when the block ends, so the table's destructor accounts for
        // the fourth deletion.
        table.SetCellPicture("c.bmp", std::make_unique<CountedPicture>(&deaths));
    }
    EXPECT_EQ(deaths, 4);
}
