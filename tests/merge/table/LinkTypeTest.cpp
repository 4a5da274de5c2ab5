/*
 * Checks how a CLinkType stores its column number in an archive and how it looks up titles and
 * cell text in a table passed on each call. The record tests send bytes through StoreLink and
 * LoadLink, with the schema number deciding whether a column is read. The lookup tests reset a
 * table first, since that gives it the default letter titles, and then compare valid, unbound and
 * out-of-range columns. The last test reads two tables in turn through one link.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "merge/LinkType.h"
#include "merge/TextTable.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"

namespace {

// The archive is closed and destroyed before the bytes are copied, so the copy holds the finished
// record.
std::vector<BYTE> StoreLink(CLinkType& link) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        link.Serialize(ar);
        ar.Close();
    }
    return file.CopyContents();
}

// Taking the bytes by value gives the memory file a writable buffer that outlives the archive. The
// final check demands that Serialize leaves the schema number as it found it.
void LoadLink(CLinkType& link, std::vector<BYTE> bytes, UINT schema) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    ar.SetObjectSchema(schema);
    link.Serialize(ar);
    EXPECT_EQ(ar.PeekObjectSchema(), schema);
}

} // namespace

TEST(LinkType, RecordIsOneColumnReadFromSchema128) {
    CLinkType stored(7);
    const std::vector<BYTE> bytes = StoreLink(stored);
    EXPECT_EQ(bytes, (std::vector<BYTE>{7, 0, 0, 0}));
    EXPECT_EQ(StoreLink(*std::make_unique<CLinkType>(-1)),
              (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF}));

    CLinkType old(3);
    // The bytes hold 7, yet 3 must survive because the older schema skips the field.
    LoadLink(old, bytes, 127);
    EXPECT_EQ(old.GetColumn(), 3) << "schema 127 carries no column";
    EXPECT_EQ(StoreLink(old), (std::vector<BYTE>{3, 0, 0, 0}));

    CLinkType current(3);
    LoadLink(current, bytes, 128);
    EXPECT_EQ(current.GetColumn(), 7);
}

TEST(LinkType, ReadsThroughTheTableItIsGiven) {
    CLinkType link(1);
    EXPECT_EQ(link.GetColumnTitle(nullptr), nullptr);
    EXPECT_EQ(link.GetCellText(nullptr, 0), nullptr);

    CTextTable table;
    table.ResetPrintState();
    table.SetCell(1, 0, "東京");
    EXPECT_STREQ(link.GetColumnTitle(&table), "B");
    EXPECT_STREQ(link.GetCellText(&table, 0), "東京");
    EXPECT_EQ(link.GetCellText(&table, -1), nullptr);
    // Print rows past the last data row feed no data rather than a title or garbage.
    EXPECT_STREQ(link.GetCellText(&table, 1000), "");
    // Label 2500 with one label per record and first label 0 maps to row 2500, beyond the last
    // data row 999.
    EXPECT_STREQ(link.GetCellText(&table, table.GetPrintRow(2500, 1, 0, 0, FALSE)), "");

    CLinkType unbound;
    EXPECT_EQ(unbound.GetColumnTitle(&table), nullptr);
    EXPECT_EQ(unbound.GetCellText(&table, 0), nullptr);
    // Columns run from 0 to 25, so 26 is the first one outside.
    CLinkType beyond(26);
    EXPECT_EQ(beyond.GetColumnTitle(&table), nullptr);
    EXPECT_EQ(beyond.GetCellText(&table, 0), nullptr);
}

// Two documents' tables side by side: one binding reads each by itself,
// and neither a second table made nor one gone changes what the other gives.
TEST(LinkType, TwoTablesAreReadSideBySide) {
    CLinkType link(0);
    CTextTable first;
    first.ResetPrintState();
    first.SetCell(0, 0, "一");
    first.SetColumnTitle(0, "氏名");
    {
        CTextTable second;
        second.ResetPrintState();
        second.SetCell(0, 0, "二");
        EXPECT_STREQ(link.GetCellText(&first, 0), "一");
        EXPECT_STREQ(link.GetCellText(&second, 0), "二");
        EXPECT_STREQ(link.GetColumnTitle(&first), "氏名");
        EXPECT_STREQ(link.GetColumnTitle(&second), "A");
    }
    EXPECT_STREQ(link.GetCellText(&first, 0), "一");
    EXPECT_STREQ(link.GetColumnTitle(&first), "氏名");
}
