// The barcode and QR kinds reach the factory through their registration.
#include <gtest/gtest.h>

#include "RecordTestUtil.h"
#include "symbols/ObjBarcode.h"
#include "symbols/ObjQRCode.h"
#include "symbols/SymbolKinds.h"

namespace {

// SetUp runs before each test here and in SymbolRecord, so registration is repeated within one
// process and has to bear that.
class SymbolKinds : public ::testing::Test {
protected:
    void SetUp() override { RegisterSymbolObjectKinds(); }
};

TEST_F(SymbolKinds, TheFactoryCreatesAndClonesThem) {
    CDMObjArray list;
    CObjBase* qr = list.CreateObject(OBJ_QRCODE, nullptr);
    CObjBase* bar = list.CreateObject(OBJ_BARCODE, nullptr);
    ASSERT_NE(dynamic_cast<CObjQRCode*>(qr), nullptr);
    ASSERT_NE(dynamic_cast<CObjBarcode*>(bar), nullptr);
    CDMObjArray copy;
    // The copy keeps order and ids, unlike loading the plain form, where objects take fresh ids.
    copy.CopyFrom(list);
    ASSERT_EQ(copy.GetSize(), 2);
    EXPECT_NE(dynamic_cast<CObjQRCode*>(copy.GetObjAt(0)), nullptr);
    EXPECT_EQ(copy.GetObjAt(1)->GetId(), bar->GetId());
}

struct SymbolCase {
    std::string stem;
    UINT schema;
};

// Takes its parameter through WithParamInterface because TestWithParam would bring in
// ::testing::Test a second time beside the one from SymbolKinds.
class SymbolRecord : public SymbolKinds, public ::testing::WithParamInterface<SymbolCase> {};

TEST_P(SymbolRecord, ReadsAndWritesBackAlike) {
    const SymbolCase& c = GetParam();
    const std::vector<BYTE> original = ReadFixture(c.stem + ".bin");
    CDMObjArray list;
    LoadList(list, original, c.schema, Form::WithIds);
    ASSERT_EQ(list.GetSize(), 1);
    auto expected = ReadExpectations(c.stem + ".txt");
    auto actual = DumpObject(*list.GetObjAt(0));
    // DumpObject has no branch for barcodes or QR codes, so their own fields are added to its map
    // before the comparison.
    if (auto* bar = dynamic_cast<CObjBarcode*>(list.GetObjAt(0))) {
        actual["symbology"] = std::to_string(bar->GetParam().symbology);
        actual["modulewidth"] = std::to_string(bar->GetParam().moduleWidth);
        actual["font"] = bar->GetFontName();
        actual["bartext"] = bar->GetText();
    } else if (auto* qr = dynamic_cast<CObjQRCode*>(list.GetObjAt(0))) {
        const QRBlock& b = qr->GetBlock();
        actual["modulesize"] = std::to_string(b.moduleSize);
        actual["version"] = std::to_string(b.version);
        actual["level"] = std::to_string(b.level);
        actual["auto"] = std::to_string(b.autoSize);
        actual["qrkind"] = std::to_string(b.kind);
        actual["qrtext"] = qr->GetEncodeText();
    }
    // The lookup adds an empty string for a key the dump lacks, so a missing field shows as an
    // empty value in the failure text.
    for (const auto& [key, value] : expected)
        EXPECT_EQ(actual[key], value) << c.stem << ": " << key;
    const std::vector<BYTE> written = StoreList(list, Form::WithIds);
    // Records read at 128 or 143 are stored in the current layout, so only those of 144 are held
    // to their original bytes.
    if (c.schema == 144) {
        EXPECT_EQ(written, original);
    }
    CDMObjArray again;
    LoadList(again, written, 144, Form::WithIds);
    EXPECT_EQ(StoreList(again, Form::WithIds), written);
}

INSTANTIATE_TEST_SUITE_P(
    Schemas, SymbolRecord,
    ::testing::Values(SymbolCase{"barcode_128", 128}, SymbolCase{"barcode_143", 143},
                      SymbolCase{"barcode_144", 144}, SymbolCase{"qrcode_128", 128},
                      SymbolCase{"qrcode_143", 143}, SymbolCase{"qrcode_144", 144}),
    [](const auto& info) { return info.param.stem; });

// Both kinds are registered by the fixture at this point, so the error does not come from an
// unknown type. It has to reach the caller and not leave a shorter list behind.
TEST_F(SymbolKinds, ARecordBeforeSchema128CannotBeSteppedOverAndEndsTheLoad) {
    for (const char* stem : {"barcode_127", "qrcode_127"}) {
        CDMObjArray list;
        EXPECT_THROW(LoadList(list, ReadFixture(std::string(stem) + ".bin"), 127, Form::WithIds),
                     CArchiveException)
            << stem;
    }
}

} // namespace
