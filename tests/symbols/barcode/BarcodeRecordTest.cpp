// The barcode record against records written by an independent script.
#include <gtest/gtest.h>

#include <array>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/archive/Archive.h"
#include "platform/archive/Exception.h"
#include "platform/archive/MemFile.h"
#include "symbols/ObjBarcode.h"
#include "tests/GeneratedFixtures.h"

// Loads barcode records from memory archives, checks the fields they yield, and stores the objects
// again to compare the bytes with fixture files. ReadFixture supplies the expected bytes, while
// Load and Store run SerializeRecord in its two directions. The two are not symmetrical: on
// loading, the type code is read before SerializeRecord is called, whereas on storing
// SerializeRecord alone has to produce the whole fixture, type code included. Besides intact
// records, the tests feed in damaged values, an old schema and truncated data.
LUMORA_GENERATED_FIXTURES(SYMBOLS_FIXTURE_DIR);

namespace {

std::array<LONG, 4> Sides(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// A file that can't be opened is a non-fatal failure here and yields an empty vector, so the
// calling test carries on unless it checks for that itself.
std::vector<BYTE> ReadFixture(const std::string& name) {
    std::ifstream in(std::string(SYMBOLS_FIXTURE_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Reads the type code as the object list does, then the record; returns the
// bytes left unread.
ULONGLONG Load(CObjBarcode& obj, std::vector<BYTE> bytes, UINT schema = 144) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    // Must precede the first read, because the schema decides whether there is a record to read at
    // all.
    ar.SetObjectSchema(schema);
    if (schema >= 128) {
        WORD type = 0;
        ar >> type;
        EXPECT_EQ(type, OBJ_BARCODE);
    }
    obj.SerializeRecord(ar, TRUE);
    EXPECT_EQ(ar.PeekObjectSchema(), schema) << "the schema is put back for the next reader";
    return ar.GetBytesRemaining();
}

std::vector<BYTE> Store(CObjBarcode& obj) {
    CMemFile file;
    {
        // The inner scope ends the archive before the contents are copied, so buffered bytes have
        // reached the memory file by then.
        CArchive ar(&file, CArchive::store);
        obj.SerializeRecord(ar, TRUE);
        ar.Close();
    }
    return file.CopyContents();
}

} // namespace

TEST(BarcodeRecord, ReadsAndWritesTheScriptsRecordsByteForByte) {
    // A null name stands for 300 letters n, which the comparison below builds.
    struct Case {
        const char* file;
        uint32_t id;
        int symbology;
        int32_t module, bar, ratio;
        int showText, fontSize, quietZone, start, stop;
        const char* name;
        int32_t link;
        const char* font;
        const char* text;
        int angle;
    };
    const Case cases[] = {
        {"jan.bin", 7, 0, 330, 2286, 25, 1, 12, 1, -1, -1, "", -1, "ＭＳ ゴシック", "490123456789",
         90},
        {"nw7.bin", 12, 6, 300, 1000, 30, 0, 9, 0, 'B', 'C', "バーコード１", 4, "ＭＳ 明朝",
         "123-456", 0},
        {"code128_long.bin", 0x12345678, 8, 125, 7000, 25, 1, 50, 1, -1, -1, nullptr, 25, "Arial",
         "Lumora ~ 8.0", 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<BYTE> bytes = ReadFixture(c.file);
        ASSERT_FALSE(bytes.empty());
        CObjBarcode obj;
        EXPECT_EQ(Load(obj, bytes), 0u);
        EXPECT_EQ(obj.GetId(), c.id);
        EXPECT_EQ(obj.GetType(), OBJ_BARCODE);
        EXPECT_EQ(obj.GetAngle(), c.angle);
        EXPECT_EQ(obj.GetSymbologyIndex(), c.symbology);
        EXPECT_EQ(obj.GetModuleWidth(), c.module);
        EXPECT_EQ(obj.GetBarHeight(), c.bar);
        EXPECT_EQ(obj.GetRatio(), c.ratio);
        EXPECT_EQ(obj.GetShowText(), c.showText);
        EXPECT_EQ(obj.GetFontSize(), c.fontSize);
        EXPECT_EQ(obj.GetQuietZone(), c.quietZone);
        EXPECT_EQ(obj.GetStartChar(), c.start);
        EXPECT_EQ(obj.GetStopChar(), c.stop);
        EXPECT_EQ(obj.GetName(), c.name ? std::string(c.name) : std::string(300, 'n'));
        EXPECT_EQ(obj.GetLink().GetColumn(), c.link);
        EXPECT_EQ(obj.GetFontName(), c.font);
        EXPECT_EQ(obj.GetText(), c.text);
        EXPECT_EQ(Store(obj), bytes) << "written back unchanged";
    }
}

TEST(BarcodeRecord, WritesWhatTheScriptWritesForANewObject) {
    CObjBarcode obj(7);
    obj.SetRect({100, 200, 1100, 700});
    obj.GetRotor().SetRect({100, 200, 1100, 700}, TRUE);
    obj.GetRotor().Rotate(90);
    obj.SetAngle(90);
    obj.SetCornerMode(TRUE);
    obj.SetRotationApplied(TRUE);
    obj.SetForeColor(0);
    obj.SetBackColor(0xFFFFFF);
    obj.SetSymbology(BARCODE_JAN_STD);
    // Has to follow SetSymbology, since the defaults come from the rules of the current symbology:
    // here module 330, height 2286, ratio 25 and font size 12, as in the jan.bin case above.
    obj.ApplySymbologyDefaults();
    // The filter drops the hyphens, leaving the twelve digits 490123456789.
    obj.SetText("4901-2345-6789");
    EXPECT_EQ(Store(obj), ReadFixture("jan.bin"));
}

TEST(BarcodeRecord, DamagedBlockIsBroughtIntoTheRules) {
    CObjBarcode obj;
    EXPECT_EQ(Load(obj, ReadFixture("damaged.bin")), 0u);
    EXPECT_EQ(obj.GetSymbologyIndex(), BARCODE_JAN_STD) << "index 12 is no table index";
    // 260 is the lower end of the JAN module range and 4572 in the next line the upper end of its
    // height range, so the values are limited by the replacement symbology.
    EXPECT_EQ(obj.GetModuleWidth(), 260);
    EXPECT_EQ(obj.GetBarHeight(), 4572);
    EXPECT_EQ(obj.GetRatio(), 20);
    EXPECT_EQ(Store(obj), ReadFixture("damaged_written.bin"));
    std::vector<int32_t> widths;
    // -3 reports a text shorter than the symbology's minimum, twelve digits for JAN standard.
    EXPECT_EQ(obj.Encode(widths), -3);
}

TEST(BarcodeRecord, SchemaBelow128ReadsNothing) {
    const std::vector<BYTE> bytes = ReadFixture("nw7.bin");
    CObjBarcode obj;
    obj.SetText("1234");
    obj.SetModuleWidth(330);
    // The bounds given with this outline are non-zero, so the zero rectangle expected after Load
    // proves that the outline is emptied even when no record is read.
    const POINT outline[4] = {};
    obj.SetOutline(outline, {1, 2, 3, 4});
    // Below 128 Load skips the type code too, so the whole input stays unread.
    EXPECT_EQ(Load(obj, bytes, 127), bytes.size());
    EXPECT_EQ(obj.GetText(), "1234") << "nothing was read, nothing reset";
    EXPECT_EQ(Sides(obj.GetOutlineRect()), Sides(RECT{0, 0, 0, 0}));

    CObjBarcode fresh;
    fresh.SetText("1234");
    // 128 is the first schema with a record: the same bytes are now consumed completely and
    // replace the text.
    EXPECT_EQ(Load(fresh, bytes, 128), 0u);
    EXPECT_EQ(fresh.GetText(), "123-456");
    EXPECT_EQ(fresh.GetLink().GetColumn(), 4);
}

TEST(BarcodeRecord, TruncatedRecordFailsAsAnArchiveError) {
    const std::vector<BYTE> bytes = ReadFixture("nw7.bin");
    // Inside the header, the rotor, the name, the block and the text.
    for (size_t cut : {size_t(10), size_t(60), size_t(102), size_t(125), bytes.size() - 1}) {
        // Even the shortest cut, 10 bytes, leaves the two-byte type code whole, so the failure
        // comes from SerializeRecord and not from Load's own read.
        std::vector<BYTE> shortened(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        CObjBarcode obj;
        bool failed = false;
        try {
            Load(obj, shortened);
        } catch (CArchiveException&) {
            failed = true;
        }
        EXPECT_TRUE(failed) << "cut at " << cut;
    }
}
