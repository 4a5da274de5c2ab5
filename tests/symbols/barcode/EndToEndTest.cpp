// Barcode object -> Pondel32 -> rendered symbol -> zbarimg reads the text
// back, for every symbology the program offers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "symbols/BarcodeLib.h"
#include "symbols/ObjBarcode.h"
#include "tests/barcodelib/BarRenderer.h"

namespace {
const bool kLibraryFolderSet = (SetEncoderLibraryFolder(LUMORA_APPDIR), true);
} // namespace

TEST(BarcodeEndToEnd, ZbarReadsEverySymbology) {
    ASSERT_TRUE(bartest::HaveTool("zbarimg")) << "zbarimg is installed by scripts/setup";
    // The symbols' check digit (weights 3, 1, 3, ... from the right), for the
    // symbologies whose library call adds one.
    auto withCheck = [](const std::string& digits) {
        int sum = 0;
        for (size_t i = 0; i < digits.size(); ++i)
            sum += (digits[digits.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
        return digits + static_cast<char>('0' + (10 - sum % 10) % 10);
    };
    struct Case {
        int symbology;
        std::string typed; // through the object's filter
        std::string read;  // what zbarimg reports
    };
    const Case cases[] = {
        {BARCODE_JAN_STD, "4912-3456-7890", "EAN-13:" + withCheck("491234567890")},
        {BARCODE_JAN_OMT, "4512345", "EAN-8:" + withCheck("4512345")},
        {BARCODE_DISTRIBUTION_STD, "1490123456789", "I2/5:" + withCheck("1490123456789")},
        {BARCODE_DISTRIBUTION_EXP, "123456789012345", "I2/5:" + withCheck("123456789012345")},
        {BARCODE_DISTRIBUTION_ADD, "24680", "I2/5:" + withCheck("24680")},
        {BARCODE_ITF, "12345678", "I2/5:12345678"},
        {BARCODE_NW7, "4015-6$", "Codabar:A4015-6$A"},
        {BARCODE_CODE39, "lumora-8 x", "CODE-39:LUMORA-8 X"},
        {BARCODE_CODE128, "Lumora ラベル 8.0!", "CODE-128:Lumora  8.0!"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("symbology " + std::to_string(c.symbology));
        CObjBarcode obj;
        obj.SetSymbology(static_cast<BYTE>(c.symbology));
        obj.ApplySymbologyDefaults();
        obj.SetText(c.typed);
        std::vector<int32_t> widths;
        const int n = obj.Encode(widths);
        ASSERT_GT(n, 0) << obj.GetText();
        ASSERT_EQ(widths.back(), 0);
        // The object's text, completed by the library, is what the symbol holds.
        const std::string payload = c.read.substr(c.read.find(':') + 1);
        if (c.symbology == BARCODE_CODE39) {
            EXPECT_EQ(obj.GetCompletedText(), "*" + payload + "*");
        } else {
            EXPECT_EQ(obj.GetCompletedText(), payload);
        }
        // Module-count symbologies report their width in modules.
        const std::string modules = bartest::ModulesFromWidths(widths);
        if (obj.GetSymbology().UsesModuleWidths()) {
            EXPECT_EQ(static_cast<int>(modules.size()), n);
        }

        const std::string path = "e2e_" + std::to_string(index++) + ".pbm";
        ASSERT_TRUE(bartest::WritePbm(bartest::RenderModules(modules), path));
        EXPECT_EQ(bartest::DecodeWithZbar(path, {"-Si25.min-length=2"}),
                  std::vector<std::string>{c.read});
    }
}
