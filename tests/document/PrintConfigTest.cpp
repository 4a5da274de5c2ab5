// Print settings records at the versions that changed them, and the blocks
// they carry.
#include <gtest/gtest.h>

#include <cstring>

#include "document/print/PrintConfig.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "platform/print/PrinterBlocks.h"
#include "platform/print/Printers.h"

namespace {

// A record as the document file holds it at that version.
std::vector<BYTE> Record(UINT version, const std::vector<BYTE>& names,
                         const std::vector<BYTE>& mode, int64_t namesSize = -1) {
    CMemFile file;
    {
        // The archive is closed and gone before the bytes are copied, so nothing is still waiting
        // in its buffer.
        CArchive ar(&file, CArchive::store);
        ar << int32_t(11) << int32_t(-22) << BYTE(1) << BYTE(0) << BYTE(1) << DWORD(4);
        // The version decides which fields exist, not what they hold: copies per row come with 80;
        // sides, frame colour, the reserved word and mirror with 112. The order must match what
        // Serialize reads, since the record has no field names or marks.
        if (version >= 80) ar << DWORD(3);
        if (version >= 112) ar << DWORD(3) << DWORD(0x0000FF) << WORD(9) << BYTE(1);
        // A namesSize of 0 or more replaces the true length, so a record can claim more bytes than
        // it holds.
        ar << static_cast<DWORD>(namesSize >= 0 ? namesSize : names.size());
        if (!names.empty()) ar.Write(names.data(), static_cast<UINT>(names.size()));
        ar << static_cast<DWORD>(mode.size());
        if (!mode.empty()) ar.Write(mode.data(), static_cast<UINT>(mode.size()));
        ar.Close();
    }
    return file.CopyContents();
}

// The record does not carry its own version, so it is set on the archive before Serialize. When
// Serialize throws, the check after it is not reached; it covers only records that load.
void Read(CPrintConfig& pc, std::vector<BYTE> bytes, UINT version) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    ar.SetObjectSchema(version);
    pc.Serialize(ar);
    EXPECT_EQ(ar.PeekObjectSchema(), version) << "the version is put back";
}

// Copies the whole block while the guard holds the lock, so the vector stays valid after the
// handle is freed.
std::vector<BYTE> Bytes(HGLOBAL h) {
    GlobalLockGuard g(h);
    return std::vector<BYTE>(g.as<BYTE>(), g.as<BYTE>() + g.size());
}

std::vector<BYTE> Names(const char* device) {
    HGLOBAL h = CreateDevNamesBlock(device, "P", false);
    std::vector<BYTE> b = Bytes(h);
    GlobalFree(h);
    return b;
}

// Builds a DEVMODE block of total bytes whose header may claim something else: size and extra go
// into the fields as given, so a test can make them disagree with the real length. The copy stops
// at the shorter of the block and the structure.
std::vector<BYTE> Mode(WORD size, WORD extra, size_t total) {
    std::vector<BYTE> b(total, 0);
    DEVMODEA dm{};
    std::memcpy(dm.dmDeviceName, "P1", 2);
    dm.dmSize = size;
    dm.dmDriverExtra = extra;
    std::memcpy(b.data(), &dm, std::min(total, sizeof dm));
    return b;
}

// Sets values that differ from those in Record, mirror excepted, so that a field the load leaves
// alone can be told from one it has read.
void Disturb(CPrintConfig& pc) {
    pc.m_copiesPerRow = 7;
    pc.m_sides = 2;
    pc.m_frameColour = 0x123456;
    pc.m_reserved = 5;
    pc.m_mirror = 1;
}

} // namespace

TEST(PrintSettings, RecordsByVersion) {
    // Version 79 keeps all the disturbed values below, 80 replaces only the copies per row, and
    // 112 replaces the rest. The newest version reads the same as 112.
    struct Row {
        UINT version;
        int perRow, sides;
        COLORREF colour;
        WORD reserved;
        BYTE mirror;
    } rows[] = {
        {79, 7, 2, 0x123456, 5, 1},
        {80, 3, 2, 0x123456, 5, 1},
        {112, 3, 3, 0x0000FF, 9, 1},
        {CArchive::kNewestSchema, 3, 3, 0x0000FF, 9, 1},
    };
    for (const Row& row : rows) {
        CPrintConfig pc;
        Disturb(pc);
        // Disturb sets mirror to 1, the very value the record holds from 112 on; starting from 0,
        // a 1 afterwards proves it was read.
        pc.m_mirror = 0;
        Read(pc, Record(row.version, Names("Printer A"), Mode(156, 4, 160)), row.version);
        EXPECT_EQ(pc.m_offsetX, 11);
        EXPECT_EQ(pc.m_offsetY, -22);
        EXPECT_EQ(pc.m_printFrames, 1);
        EXPECT_EQ(pc.m_clipToFrame, 0);
        EXPECT_EQ(pc.m_skipContents, 1);
        EXPECT_EQ(pc.GetCopies(), 4);
        EXPECT_EQ(pc.GetCopiesPerRow(), row.perRow) << row.version;
        EXPECT_EQ(pc.GetSides(), row.sides) << row.version;
        EXPECT_EQ(pc.m_frameColour, row.colour) << row.version;
        EXPECT_EQ(pc.m_reserved, row.reserved) << row.version;
        EXPECT_EQ(pc.m_mirror, row.version >= 112 ? 1 : 0) << row.version;
        EXPECT_EQ(pc.GetDeviceName(), "Printer A") << row.version;
        // 156 bytes of structure and 4 of driver data: the driver's part is kept with the block.
        EXPECT_EQ(GlobalSize(pc.GetDevMode()), 160u);
    }
}

TEST(PrintSettings, StoredBlocksAreCheckedOrDropped) {
    // Each block is judged by itself, and a bad one is dropped without refusing the record or
    // costing the other block. For the mode, 156 + 10 = 166 is more than the 160 bytes present,
    // and a size of 20 ends inside the 32-byte device name.
    struct Row {
        const char* what;
        std::vector<BYTE> names, mode;
        bool keepNames, keepMode;
    } rows[] = {
        {"both empty", {}, {}, false, false},
        {"extra past the block", Names("Q"), Mode(156, 10, 160), true, false},
        {"size below the fields", Names("Q"), Mode(20, 0, 160), true, false},
        {"names without NUL",
         [] {
             auto b = Names("Q");
             b.back() = 'x';
             return b;
         }(),
         Mode(156, 0, 156), false, true},
        {"names offset outside",
         [] {
             auto b = Names("Q");
             // Byte 2 is the low byte of the device name's offset in DEVNAMES; 200 points past the
             // end of this short block.
             b[2] = 200;
             return b;
         }(),
         Mode(156, 0, 156), false, true},
    };
    for (const Row& row : rows) {
        CPrintConfig pc;
        Read(pc, Record(112, row.names, row.mode), 112);
        EXPECT_EQ(pc.GetDevNames() != nullptr, row.keepNames) << row.what;
        EXPECT_EQ(pc.GetDevMode() != nullptr, row.keepMode) << row.what;
        if (!row.keepNames) {
            EXPECT_EQ(pc.GetDeviceName(), "") << row.what;
        }
    }
}

TEST(PrintSettings, BlockLongerThanTheRecordEndsTheLoad) {
    CPrintConfig pc;
    // Unlike a block with bad contents, which is only dropped, a block whose bytes are not there
    // ends the load with an exception.
    EXPECT_THROW(Read(pc, Record(112, Names("Q"), {}, 0x7FFFFFF0), 112), CArchiveException);
    std::vector<BYTE> cut = Record(112, Names("Q"), Mode(156, 0, 156));
    // Takes the end off the mode block: its length still says 156, but 146 bytes follow.
    cut.resize(cut.size() - 10);
    CPrintConfig other;
    EXPECT_THROW(Read(other, cut, 112), CArchiveException);
}

TEST(PrintSettings, WrittenRecordReadsBack) {
    CPrintConfig pc;
    pc.m_offsetX = -5;
    pc.SetCopies(2);
    pc.SetCopiesPerRow(4);
    pc.SetSides(3);
    pc.m_mirror = 1;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        pc.Serialize(ar);
        ar.Close();
    }
    CPrintConfig back;
    Read(back, file.CopyContents(), 144);
    EXPECT_EQ(back.m_offsetX, -5);
    EXPECT_EQ(back.GetCopies(), 2);
    EXPECT_EQ(back.GetCopiesPerRow(), 4);
    EXPECT_EQ(back.GetSides(), 3);
    EXPECT_EQ(back.m_mirror, 1);
    EXPECT_EQ(back.GetDeviceName(), pc.GetDeviceName());
    EXPECT_EQ(back.GetDeviceName(), GetDefaultPrinterName()) << "a new setting copies the default";
    // The two settings hold separate handles, so the contents are compared.
    EXPECT_EQ(Bytes(back.GetDevMode()), Bytes(pc.GetDevMode()));
}

TEST(PrintSettings, RangesAndSetters) {
    CPrintConfig pc;
    pc.SetRowRange(5, 2);
    // Neither -1 can be a right answer here, so an output left unwritten would show.
    int first = -1, last = -1;
    pc.GetRowRange(first, last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 5);
    pc.SetStartPosition(3);
    // A negative start position is ignored and the 3 stays, while a negative preview page below
    // becomes 0.
    pc.SetStartPosition(-1);
    EXPECT_EQ(pc.GetStartPosition(), 3);
    pc.SetPreviewPage(-4);
    EXPECT_EQ(pc.GetPreviewPage(), 0);
    pc.ResetPrintRange();
    pc.GetRowRange(first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0x7FFFFFFF);
    EXPECT_EQ(pc.GetStartPosition(), 0);
    pc.m_cellOff[3] = true;
    pc.m_selectedDesign = 2;
    pc.ResetCellChoices();
    EXPECT_FALSE(pc.IsCellOff(3));
    EXPECT_EQ(pc.m_selectedDesign, -1);
    std::string driver = "x";
    EXPECT_EQ(pc.GetDriverFileName(driver), 0) << "the PDF printer has no driver";
}

// What the print pane cannot set comes only from a damaged file: copies of a
// row in the tens of thousands made jobs of 65,534 pages, offsets beyond the
// paper printed blank pages. The pane's own limits still read.
TEST(PrintSettings, ValuesNoPaneCanSetRefuseTheRecord) {
    // The first three rows sit on the limits and must load: offsets of 254 either way, 100 copies,
    // 100 per row, sides from 0 to 3. Each later row puts one value out of range and leaves the
    // others valid, so a refusal can only come from that value. 0xFFFFFFFF is -1 when taken as a
    // signed int.
    struct Row {
        int32_t x, y;
        DWORD copies, perRow, sides;
        bool read;
    } rows[] = {
        {0, 0, 1, 1, 1, true},           {-254, 254, 100, 100, 3, true},
        {254, -254, 1, 1, 0, true},      {0, 0, 0, 1, 1, false},
        {0, 0, 101, 1, 1, false},        {0, 0, 1, 0, 1, false},
        {0, 0, 1, 0x5555, 1, false},     {0, 0, 1, 0xFFFFFFFF, 1, false},
        {0, 0, 0xFFFFFFFF, 1, 1, false}, {0, 0, 1, 1, 4, false},
        {255, 0, 1, 1, 1, false},        {0, -255, 1, 1, 1, false},
        {0x7FFFFFFF, 0, 1, 1, 1, false},
    };
    for (const Row& row : rows) {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            // The version 112 layout written out by hand, since Record fixes the fields that vary
            // here. The last two zeros are the lengths of the names and mode blocks, both empty,
            // which by itself does not refuse a record.
            ar << row.x << row.y << BYTE(0) << BYTE(1) << BYTE(0) << row.copies << row.perRow
               << row.sides << DWORD(0) << WORD(1) << BYTE(0) << DWORD(0) << DWORD(0);
            ar.Close();
        }
        CPrintConfig pc;
        const auto what = ::testing::Message() << row.x << " " << row.y << " " << row.copies << " "
                                               << row.perRow << " " << row.sides;
        if (row.read) {
            EXPECT_NO_THROW(Read(pc, file.CopyContents(), 112)) << what;
            EXPECT_EQ(pc.GetCopiesPerRow(), int(row.perRow)) << what;
        } else {
            EXPECT_THROW(Read(pc, file.CopyContents(), 112), CArchiveException) << what;
        }
    }
}
