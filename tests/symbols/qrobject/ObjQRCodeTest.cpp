/*
 * Exercises the QR code label object: its stored record, limits by kind, sizing, cached pictures,
 * merge texts and parameter copy. Records travel as byte vectors: a script or an object's own
 * store produces them, and LoadRecord reads them back. Drawing works in two steps, where
 * GetValidCacheEntry clears an outdated entry and BuildSymbolImage fills it. The encoded text
 * comes from the contents unless a draw context supplies a merge cell, and that text decides
 * whether a cached picture still holds.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

#include "merge/TextTable.h"
#include "objects/drawing/DrawContext.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "symbols/ObjParaQRCode.h"
#include "symbols/ObjQRCode.h"
#include "symbols/QREncode.h"

namespace {

// Runs a Python script that writes the record to a file, then reads the file whole. A failing
// script gives an empty vector, so callers assert that it is not empty before they use it.
std::vector<BYTE> ReadFixture() {
    const std::string path = std::string(LUMORA_TEST_TMPDIR) + "/qr_record.bin";
    const std::string cmd = std::string("/usr/bin/python3 " LUMORA_SOURCE_DIR
                                        "/tests/fixtures/symbols/make_qr_record.py ") +
                            path;
    if (std::system(cmd.c_str()) != 0) return {};
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
}

// Rewinds the file before reading, because after storing its position is at the end. An archive
// writing to it must be closed first.
std::vector<BYTE> Bytes(CMemFile& f) {
    std::vector<BYTE> out(f.GetLength());
    f.SeekToBegin();
    f.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

// Loads a record (its type code first, as the object list reads it).
void LoadRecord(CObjQRCode& qr, const std::vector<BYTE>& bytes, UINT schema) {
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // Writing left the position at the end, so without this the archive would find nothing to
    // read.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    ar.SetObjectSchema(schema);
    // The type code is taken off before SerializeRecord, which does not expect it on loading but
    // writes it itself on storing. A wrong type returns from this helper alone; the calling test
    // carries on with an unloaded object.
    WORD type = 0;
    ar >> type;
    ASSERT_EQ(type, OBJ_QRCODE);
    qr.SerializeRecord(ar, FALSE);
}

} // namespace

// Loads a record made outside the program, checks sample values and stores it again. Comparing all
// the bytes also covers the fields that have no check of their own.
TEST(ObjQRCode, RecordRoundTripIsByteExact) {
    const std::vector<BYTE> fixture = ReadFixture();
    ASSERT_FALSE(fixture.empty());
    CObjQRCode qr;
    LoadRecord(qr, fixture, 144);
    EXPECT_EQ(qr.GetName(), "QR名");
    EXPECT_EQ(qr.GetRect(), CRect(100, 200, 400, 500));
    EXPECT_EQ(qr.GetBlock().moduleSize, 120);
    EXPECT_EQ(qr.GetBlock().version, 3);
    EXPECT_EQ(qr.GetBlock().level, 2);
    EXPECT_EQ(qr.GetKind(), QRK_DOCOMO_ADDR);
    EXPECT_EQ(qr.GetContents().DocomoAddr().m_name, "山田");
    EXPECT_EQ(qr.GetContents().m_text.m_text, "本文テキスト");
    EXPECT_EQ(qr.GetContents().VodafoneMail().m_body, "f35");

    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        qr.SerializeRecord(ar, FALSE);
        ar.Close();
    }
    EXPECT_EQ(Bytes(out), fixture);
}

TEST(ObjQRCode, OldSchemaReadsNothingAndDamagedBlocksAreClamped) {
    std::vector<BYTE> fixture = ReadFixture();
    ASSERT_FALSE(fixture.empty());
    {
        CMemFile file;
        file.Write(fixture.data(), static_cast<UINT>(fixture.size()));
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        // At schema 127 the object must leave the archive where it is. Only the two type bytes
        // read here are gone, and the name set beforehand survives.
        ar.SetObjectSchema(127);
        WORD type = 0;
        ar >> type;
        CObjQRCode qr;
        qr.SetName("kept");
        qr.SerializeRecord(ar, FALSE);
        EXPECT_EQ(qr.GetName(), "kept");
        EXPECT_EQ(ar.GetBytesRemaining(), fixture.size() - 2);
    }
    // The block sits after type, header, rotor, the name "QR名" (1 + 4) and the link.
    const size_t block = 2 + 36 + 56 + 5 + 4;
    // The block starts at byte 2 + 36 + 56 + 5 + 4 = 103, so the version is byte 105. This offset
    // holds just for this fixture, as a longer name would move the block.
    fixture[block + 2] = 99; // version
    fixture[block + 3] = 7;  // level
    fixture[block + 4] = 0;  // manual size
    fixture[block + 5] = 9;  // kind
    CObjQRCode qr;
    LoadRecord(qr, fixture, 144);
    // Out-of-range values are pulled to the nearest limit, but an unknown kind falls back to plain
    // text. The version ends at 40, the limit for text and not the lower one of a phone form.
    EXPECT_EQ(qr.GetBlock().level, 3);
    EXPECT_EQ(qr.GetBlock().version, 40);
    EXPECT_EQ(qr.GetKind(), QRK_TEXT);
}

// Each row gives a kind, the values set and the values expected after clamping. Versions stop at
// 40 for text, 15 for the au and vodafone kinds and 10 for the docomo kinds; vodafone also raises
// level 0 to 1.
TEST(ObjQRCode, CarrierClamps) {
    struct Case {
        int kind, level, version, cell;
        int wantLevel, wantVersion, wantCell;
    };
    const Case cases[] = {
        {QRK_TEXT, -1, 0, 10, 0, 1, 25},           {QRK_TEXT, 5, 41, 200, 3, 40, 100},
        {QRK_AU_ADDR, 0, 16, 25, 0, 15, 25},       {QRK_AU_MAIL, 3, -5, 101, 3, 1, 100},
        {QRK_DOCOMO_ADDR, 2, 11, 25, 2, 10, 28},   {QRK_DOCOMO_BOOKMARK, 0, 10, 27, 0, 10, 28},
        {QRK_VODAFONE_ADDR, 0, 20, 25, 1, 15, 25}, {QRK_VODAFONE_MAIL, 3, 15, 99, 3, 15, 99},
    };
    for (const Case& c : cases) {
        CObjQRCode qr;
        // The kind is set first because it decides the limits that the three setters below apply.
        qr.SetKind(c.kind);
        qr.SetECLevel(c.level);
        qr.SetVersion(c.version);
        qr.SetModuleSize(c.cell);
        EXPECT_EQ(qr.GetBlock().level, c.wantLevel) << "kind " << c.kind;
        EXPECT_EQ(qr.GetBlock().version, c.wantVersion) << "kind " << c.kind;
        EXPECT_EQ(qr.GetBlock().moduleSize, c.wantCell) << "kind " << c.kind;
    }
    int low = 0, high = 0;
    QRTypeT<qr_docomo_traits, 2> docomo;
    docomo.GetCellSizeRange(low, high);
    EXPECT_EQ(low, 25); // the reported range allows 25; the clamp stores 28
    QRTypeT<qr_vodafone_traits, 3> vodafone;
    vodafone.GetECLevelRange(low, high);
    EXPECT_EQ(low, 1);
}

// With automatic sizing, UpdateImage picks the version and module size and writes them to the
// block. With it off, the values set by hand are used, so the short text gets a version 4 symbol.
TEST(ObjQRCode, AutomaticAndManualSizes) {
    CObjQRCode qr;
    CVRNBitmap bitmap;
    qr.SetRect(RECT{0, 0, 300, 300});
    qr.GetContents().m_text.m_text = "LUMORA";
    qr.UpdateImage(bitmap);
    ASSERT_EQ(qr.GetResult(), QR_BUILT);
    EXPECT_EQ(qr.GetBlock().version, 1);
    // Version 1 has 21 modules, and the divisor of 25 leaves room for four more.
    EXPECT_EQ(qr.GetBlock().moduleSize, 120); // 3000 / 25
    EXPECT_EQ(qr.TestAndClearChanged(), 1);
    // The bitmap holds one pixel a module, so its width is that of the symbol whatever the module
    // size.
    EXPECT_EQ(bitmap.GetSize().cx, 21);
    EXPECT_EQ(qr.GetMatrix().m_width, 21);

    qr.SetAutoSize(FALSE);
    qr.SetVersion(4);
    qr.SetModuleSize(25);
    // A module size of 25 counts as 2 units here. Version 4 has 33 modules, so the symbol measures
    // 66 and the extent, with 8 added, 74.
    EXPECT_EQ(GetQRSymbolSize(qr), 2 * (4 * 4 + 17));
    EXPECT_EQ(GetQRCodeExtent(qr), 2 * (4 * 4 + 17) + 8);
    qr.UpdateImage(bitmap);
    EXPECT_EQ(qr.GetMatrix().m_width, 33);
}

// An empty payload is reported as nothing to build and leaves the bitmap empty, which is a
// different result from a payload that is too long.
TEST(ObjQRCode, ResultCodes) {
    CObjQRCode qr;
    CVRNBitmap bitmap;
    qr.SetRect(RECT{0, 0, 300, 300});
    qr.UpdateImage(bitmap);
    EXPECT_EQ(qr.GetResult(), QR_NOTHING);
    EXPECT_EQ(bitmap.GetSize().cx, 0);
    // A DoCoMo bookmark stops at version 10.
    qr.SetKind(QRK_DOCOMO_BOOKMARK);
    // With its labels the payload has 100 + 64 + 19 = 183 bytes, and version 10 at level L holds
    // 271. The 400-character address below makes it 483, which no permitted version can take.
    qr.GetContents().DocomoBookmark().m_url = std::string(100, 'u');
    qr.GetContents().DocomoBookmark().m_site = std::string(64, 's');
    qr.SetECLevel(QR_LEVEL_L);
    qr.UpdateImage(bitmap);
    EXPECT_EQ(qr.GetResult(), QR_BUILT);
    EXPECT_LE(qr.GetBlock().version, 10);
    qr.GetContents().DocomoBookmark().m_url = std::string(400, 'u');
    qr.UpdateImage(bitmap);
    EXPECT_EQ(qr.GetResult(), QR_TOO_LONG);
}

// Angles go to the nearest quarter turn, with halves rounded up: 44 becomes 0 and 45 becomes 90.
// From 315 on the result is 360 and does not wrap to 0.
TEST(ObjQRCode, AnglesSnapToQuarterTurns) {
    CObjQRCode qr;
    const std::pair<int, int> cases[] = {{0, 0},     {44, 0},    {45, 90},  {134, 90},
                                         {135, 180}, {315, 360}, {359, 360}};
    for (auto [in, want] : cases) {
        // NormalizeAngle changes its argument in place, so it works on a copy and the input stays
        // available for the message.
        int a = in;
        EXPECT_TRUE(qr.NormalizeAngle(a));
        EXPECT_EQ(a, want) << in;
    }
    EXPECT_FALSE(qr.CanRotateTo(30));
}

TEST(ObjQRCode, CacheEntriesFollowTheObject) {
    CObjQRCode qr;
    qr.SetRect(RECT{0, 0, 300, 300});
    qr.GetContents().m_text.m_text = "cache";
    // Asking for a valid entry does not render; the key stays null until BuildSymbolImage has run.
    // The pointer keeps referring to the same entry for the rest of the test.
    CImgCacheEntity* own = qr.GetValidCacheEntry(0);
    EXPECT_EQ(own->GetKey(), nullptr);
    qr.BuildSymbolImage(0);
    ASSERT_NE(own->GetKey(), nullptr);
    EXPECT_EQ(qr.GetValidCacheEntry(0)->GetKey(), own->GetKey());

    // The module size alone does not rebuild: the bitmap has one pixel a module.
    qr.SetModuleSize(60);
    EXPECT_NE(qr.GetValidCacheEntry(0)->GetKey(), nullptr);
    // A new text invalidates the entry at its next use, not before.
    qr.GetContents().m_text.m_text = "changed";
    EXPECT_NE(own->GetKey(), nullptr);
    EXPECT_EQ(qr.GetValidCacheEntry(0)->GetKey(), nullptr);

    // A copy renders again; shared entries grow on demand.
    CObjQRCode copy(qr);
    // A copy does not take over the picture or its key, so it cannot show the original's image
    // after its own text changes.
    EXPECT_EQ(copy.GetCacheEntry(0)->GetKey(), nullptr);
    const size_t before = qr.GetSharedEntries().size();
    qr.GetCacheEntry(static_cast<int>(before) + 5);
    // Index 0 is the object's own entry, so the shared ones count from 1, and asking for index
    // before + 5 leaves before + 5 of them.
    EXPECT_EQ(qr.GetSharedEntries().size(), before + 5);
}

// With a draw context set, the encoded text is the cell at the object's link column and the
// context's merge row. Cells are given as column, row and text, so row 1 of column 2 is "row two".
TEST(ObjQRCode, MergeRowsEncodeTheirCell) {
    CTextTable table;
    table.SetCell(2, 0, "row one");
    table.SetCell(2, 1, "row two");
    table.SetLinkMode(1);

    CObjQRCode qr;
    qr.SetRect(RECT{0, 0, 300, 300});
    qr.GetContents().m_text.m_text = "payload";
    qr.GetLink().SetColumn(2);
    SDrawContext context;
    context.Init(96, 96);
    context.linkMode = 1;
    context.linkTable = &table;
    context.mergeRow = 1;
    // The label view has drawn the object itself before printing starts.
    qr.BuildSymbolImage(0);
    // The object keeps the pointer and not a copy, so the later changes to mergeRow take effect at
    // once. For the same reason the context has to outlive its use and is taken off again at the
    // end.
    qr.SetDrawContext(&context);
    EXPECT_EQ(qr.GetEncodeText(), "row two");
    qr.BuildSymbolImage(2);
    auto* key = dynamic_cast<CQRCacheKey*>(qr.GetCacheEntry(2)->GetKey());
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetEncodedText(), "row two");
    // An entry is stale when its key's text differs from what the object would encode now.
    // Comparing texts and not rows lets rows with equal text share a picture.
    EXPECT_FALSE(qr.IsStale(key));
    context.mergeRow = 0; // another row's text makes the entry stale
    EXPECT_TRUE(qr.IsStale(key));
    // An empty cell falls back to the payload.
    context.mergeRow = 5;
    EXPECT_EQ(qr.GetEncodeText(), "payload");
    qr.SetDrawContext(nullptr);
    EXPECT_EQ(qr.GetEncodeText(), "payload");
}

// The parameter object applies the same limits by kind as the label object. CreatePara copies the
// settings out, and StoreToObject writes the edited ones back without losing the fields left
// alone.
TEST(ObjParaQRCode, CopiesSettingsBothWaysAndHasEightHandles) {
    CObjParaQRCode fresh;
    EXPECT_EQ(fresh.GetBlock().moduleSize, 25);
    EXPECT_TRUE(fresh.IsAutoSize());
    fresh.SetKind(QRK_DOCOMO_ADDR);
    fresh.SetModuleSize(25);
    EXPECT_EQ(fresh.GetBlock().moduleSize, 28); // the DoCoMo minimum

    CObjQRCode qr;
    qr.SetRect(RECT{10, 20, 310, 320});
    qr.SetKind(QRK_AU_MAIL);
    qr.GetContents().AuMail().m_to = "to@example.jp";
    auto para = qr.CreatePara();
    auto* copy = dynamic_cast<CObjParaQRCode*>(para.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetKind(), QRK_AU_MAIL);
    EXPECT_EQ(copy->GetContents().AuMail().m_to, "to@example.jp");
    POINT points[kMaxHandles];
    int ids[kMaxHandles];
    EXPECT_EQ(copy->GetHandles(points, ids, nullptr), 8);
    EXPECT_EQ(qr.GetShapeHandles(points, ids, nullptr), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_LE(ids[i], HANDLE_BOTTOM);

    copy->GetContents().AuMail().m_subject = "件名";
    copy->SetKind(QRK_AU_MAIL);
    copy->StoreToObject(&qr);
    EXPECT_EQ(qr.GetContents().AuMail().m_subject, "件名");
    EXPECT_EQ(qr.GetContents().AuMail().m_to, "to@example.jp");
}

// Codes read from a document build nothing until drawn, and a drawn code
// keeps a one-bit picture of its modules and a key, not the module matrix
// nor a copy of itself.
TEST(ObjQRCode, CachesAreBuiltOnDrawingAndKeepNoMatrix) {
    // The three lengths need symbols of different sizes, so the storage sum below is checked with
    // different row widths.
    for (int length : {8, 120, 700}) {
        SCOPED_TRACE(length);
        CObjQRCode source;
        source.SetRect(RECT{0, 0, 600, 600});
        source.GetContents().m_text.m_text = std::string(static_cast<size_t>(length), 'q');
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            source.SerializeRecord(ar, FALSE);
            ar.Close();
        }
        CObjQRCode read;
        LoadRecord(read, Bytes(file), 144);
        EXPECT_EQ(read.GetCacheBytes(), 0u) << "built on reading";
        CImgCacheEntity* entry = read.GetValidCacheEntry(0);
        ASSERT_FALSE(entry->HasImage());
        read.BuildSymbolImage(0);
        ASSERT_EQ(read.GetResult(), QR_BUILT);
        EXPECT_EQ(read.GetMatrix().GetStorageBytes(), 0u);
        const CVRNBitmap& picture = entry->GetBitmap();
        const int modules = read.GetBlock().version * 4 + 17;
        ASSERT_EQ(picture.GetSize(), CSize(modules, modules));
        ASSERT_EQ(picture.GetDib()->GetHeader()->biBitCount, 1);
        // The finder patterns at the three corners: dark ring, light ring,
        // dark centre, light separator.
        for (auto [cornerX, cornerY] : {std::pair{0, 0}, {modules - 7, 0}, {0, modules - 7}})
            for (auto [dx, dy, dark] :
                 {std::tuple{0, 0, true}, {6, 6, true}, {1, 1, false}, {3, 3, true}}) {
                BYTE rgb[4];
                ASSERT_TRUE(picture.GetPixel(rgb, cornerX + dx, cornerY + dy, FALSE));
                EXPECT_EQ(rgb[0], dark ? 0 : 255) << cornerX + dx << "," << cornerY + dy;
            }
        BYTE separator[4];
        picture.GetPixel(separator, 7, 7, FALSE);
        EXPECT_EQ(separator[0], 255);

        const auto* key = dynamic_cast<const CQRCacheKey*>(entry->GetKey());
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->GetEncodedText(), source.GetContents().m_text.m_text);
        // Bitmap rows are padded to 32 bits: 21 modules take 4 bytes a row and 33 take 8. The
        // total below adds a 40-byte header, two 4-byte palette entries and the key.
        const size_t rows = static_cast<size_t>((modules + 31) / 32 * 4) * modules;
        EXPECT_EQ(read.GetCacheBytes(), 40 + 8 + rows + key->GetBytes());
        EXPECT_LE(key->GetBytes(), sizeof(CQRCacheKey) + static_cast<size_t>(length) + 1);
        // Drawn again, nothing is built again.
        const long builds = CObjQRCode::GetImageBuildCount();
        ASSERT_TRUE(read.GetValidCacheEntry(0)->HasImage());
        EXPECT_EQ(CObjQRCode::GetImageBuildCount(), builds);
    }
}

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer, allocations go through its own allocator, which the C library's
// statistics do not see, so the sanitizer is asked instead.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
static size_t AllocatedBytes() {
    return __sanitizer_get_current_allocated_bytes();
}
#else
#include <malloc.h>
static size_t AllocatedBytes() {
    // Counts the bytes in use across the whole process, so a figure means something only as a
    // difference between two calls.
    return mallinfo2().uordblks;
}
#endif

// A document full of codes: opening it builds no picture and keeps no phone
// form the records leave empty, so each code costs at most ten times its
// record (the codes' own share of the rule that a document stays within ten
// times its file size).
TEST(ObjQRCode, OpenedCodesStayWithinTenTimesTheirRecords) {
    // Two cases use plain text and one a phone form, because the phone forms are created only when
    // a record has something in them.
    struct Case {
        const char* name;
        int kind;
        std::string text;
    };
    const Case cases[] = {
        {"short address", QRK_TEXT, "https://example.jp/item/123456789"},
        {"long text", QRK_TEXT, std::string(600, 'x')},
        {"phone mail", QRK_DOCOMO_MAIL, "to@example.jp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObjQRCode source;
        source.SetRect(RECT{0, 0, 300, 300});
        source.SetKind(c.kind);
        if (c.kind == QRK_TEXT)
            source.GetContents().m_text.m_text = c.text;
        else
            source.GetContents().DocomoMail().m_to = c.text;
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            source.SerializeRecord(ar, FALSE);
            ar.Close();
        }
        const std::vector<BYTE> bytes = Bytes(file);
        constexpr int kCount = 500;
        // Taken before the vector exists, so the list of pointers counts too, at some 8 bytes an
        // object. The temporary file in LoadRecord is gone again by the second reading.
        const size_t before = AllocatedBytes();
        std::vector<std::unique_ptr<CObjQRCode>> objects;
        for (int i = 0; i < kCount; ++i) {
            objects.push_back(std::make_unique<CObjQRCode>());
            LoadRecord(*objects.back(), bytes, 144);
        }
        const size_t perObject = (AllocatedBytes() - before) / kCount;
        EXPECT_LE(perObject, 10 * bytes.size()) << "record " << bytes.size() << " bytes";
        // A text record must come back without phone forms and the mail record with them. The text
        // comparison below shows that the memory was not saved by losing content.
        EXPECT_EQ(objects.front()->GetContents().HasPhoneForms(), c.kind != QRK_TEXT);
        EXPECT_EQ(objects.front()->GetEncodeText(), source.GetEncodeText());
    }
}
