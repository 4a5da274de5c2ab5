// Checks against tools we did not write: zint's module patterns for the same
// data, and zbarimg reading symbols rendered from our widths.
#include "EncodeHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace bartest;

namespace {

// zint pads its rows to whole hex digits with spaces.
void ExpectSameModules(const std::string& ours, const std::string& zint) {
    // Must stop the function on failure: the sizes are unsigned, so the subtraction below would
    // wrap if zint's row were the shorter one. A hex digit holds four modules, so padding adds at
    // most three; 95 modules become 96.
    ASSERT_GE(zint.size(), ours.size());
    EXPECT_LT(zint.size() - ours.size(), 4u);
    EXPECT_EQ(zint.substr(0, ours.size()), ours);
    EXPECT_EQ(zint.find('1', ours.size()), std::string::npos);
}

// Runs of a module string as 'n' (the narrowest run) or 'w', for symbologies
// whose wide/narrow ratio differs between encoders.
std::string TrimTrailingSpaces(std::string modules);

// Reduces a symbol to the order of its narrow and wide runs, bars and spaces alike. "1110100"
// loses its padding and has runs 3, 1, 1, which gives "wnn". The padding has to go first, or it
// would count as one more run. An empty string gives an empty pattern.
std::string NarrowWide(const std::string& padded) {
    const std::string modules = TrimTrailingSpaces(padded);
    std::vector<size_t> runs;
    // There is no increment in the header: i jumps to the end of the run just measured, which is
    // at least one module long.
    for (size_t i = 0; i < modules.size();) {
        size_t j = i;
        while (j < modules.size() && modules[j] == modules[i])
            ++j;
        runs.push_back(j - i);
        i = j;
    }
    size_t narrow = SIZE_MAX;
    for (size_t r : runs)
        narrow = std::min(narrow, r);
    std::string pattern;
    for (size_t r : runs)
        pattern.push_back(r == narrow ? 'n' : 'w');
    return pattern;
}

// A symbol ends with a bar, so zeros at the end can only be padding.
std::string TrimTrailingSpaces(std::string modules) {
    while (!modules.empty() && modules.back() == '0')
        modules.pop_back();
    return modules;
}

class ZintReference : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a missing tool is reported
    // once and not as a series of mismatches.
    void SetUp() override { ASSERT_TRUE(HaveTool("zint")) << "zint is installed by scripts/setup"; }

    static std::string Zint(const std::vector<std::string>& options, const std::string& data) {
        // Anything but exactly one row becomes an empty string, which the size check in
        // ExpectSameModules then rejects.
        auto rows = ZintModuleRows(options, data);
        return rows.size() == 1 ? rows[0] : std::string();
    }
};

TEST_F(ZintReference, EanUpcWithAndWithoutAddOns) {
    const struct {
        const char* ours;
        const char* symbology;
        const char* zintData;
    } cases[] = {
        {"490123456789", "EANX", "490123456789"},
        {"000000000000", "EANX", "000000000000"},
        {"978030640615", "EANX", "978030640615"},
        {"9638507", "EANX", "9638507"},
        {"5512345", "EANX", "5512345"},
        {"123456", "UPCE", "123456"},
        {"654321", "UPCE", "654321"},
        {"000100", "UPCE", "000100"},
        {"123453", "UPCE", "123453"},
        {"123454", "UPCE", "123454"},
        {"490123456789.12", "EANX", "490123456789+12"},
        {"490123456789.12345", "EANX", "490123456789+12345"},
        {"4901234567890.99", "EANX", "490123456789+99"},
        {"12345670.07", "EANX", "1234567+07"},
        {"12345670.52495", "EANX", "1234567+52495"},
        {"123456.12", "UPCE", "123456+12"},
        {"123456.24520", "UPCE", "123456+24520"},
        {"654321.90000", "UPCE", "654321+90000"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.ours);
        std::string ours = c.ours;
        // Type 0 resolves forms with an add-on only from complete main parts.
        if (ours == "490123456789.12" || ours == "490123456789.12345") {
            char out[64];
            int32_t n;
            // The inserted 0 only makes the main part 13 digits long. The right check digit here
            // is 4 (24 + 3 * 34 = 126), so the match with zint, which computes its own, also shows
            // that the completed text does not keep a wrong digit.
            ours.insert(12, "0");
            ASSERT_GT(CheckBarcode(0, 0, ours.c_str(), out, &n), 0);
        }
        auto e = EncodeText(0, ours);
        ASSERT_GT(e.result, 0);
        // Our add-on forms put a dot before the add-on where zint takes a plus sign. The gap
        // option fixes the space between the two symbols at nine modules, without which the rows
        // could not be compared module by module.
        std::string zint = Zint({"-b", c.symbology, "--addongap=9"}, c.zintData);
        ASSERT_FALSE(zint.empty());
        ExpectSameModules(e.Modules(), zint);
    }
}

TEST_F(ZintReference, InterleavedTwoOfFiveWithCheckDigit) {
    for (const char* data : {"123", "1234", "0", "9876543210", "1490123456789", "04901234567891"}) {
        SCOPED_TRACE(data);
        // Digits are encoded in pairs, so an even-length text needs a filler once the check digit
        // is added; the list holds both odd and even lengths for that reason. The wide width of 3
        // has to equal zint's, since whole modules are compared here.
        auto e = EncodeText(3, data, true, 3, 1);
        ASSERT_GT(e.result, 0);
        ExpectSameModules(e.Modules(), Zint({"-b", "C25INTER", "--vers=1"}, data));
    }
    // Without the check digit.
    auto e = EncodeText(3, "12345678", false, 3, 1);
    ExpectSameModules(e.Modules(), Zint({"-b", "C25INTER"}, "12345678"));
}

TEST_F(ZintReference, Code128SetBAndSetC) {
    for (const char* data : {"A", "Lumora", "Hello, World! ~{|}", "0123 abc XYZ", " "}) {
        SCOPED_TRACE(data);
        // zint is held to set B in this loop; left to choose, it could put digit runs such as
        // "0123" into set C and produce a different but equally valid symbol.
        auto e = EncodeText(4, data);
        ASSERT_GT(e.result, 0);
        ExpectSameModules(e.Modules(), Zint({"-b", "CODE128B"}, data));
    }
    // zint chooses set C by itself for an even run of digits.
    for (const char* data : {"123456", "00998877", "4901234567894012"}) {
        SCOPED_TRACE(data);
        auto e = EncodeText(7, data);
        ExpectSameModules(e.Modules(), Zint({"-b", "CODE128"}, data));
    }
}

TEST_F(ZintReference, Code93) {
    for (const char* data :
         {"TEST", "CODE 93", "0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "-. $/+%", "X"}) {
        SCOPED_TRACE(data);
        auto e = EncodeText(6, data);
        ASSERT_GT(e.result, 0);
        ExpectSameModules(e.Modules(), Zint({"-b", "CODE93"}, data));
    }
    // The shift characters: zint writes "!" as (/)A, "a" as (+)A, a control
    // character as ($)A and ESC as (%)A, each with its own check characters.
    const struct {
        const char* ours;
        const char* zint;
    } shifts[] = {{"cA", "!"}, {"dA", "a"}, {"aA", "\\x01"}, {"bA", "\\e"}};
    for (auto s : shifts) {
        SCOPED_TRACE(s.ours);
        // A lower-case a to d in our text names a shift character directly, so "cA" is two
        // symbols. The escape option makes zint read the backslash forms as a control character
        // and ESC.
        auto e = EncodeText(6, s.ours);
        ExpectSameModules(e.Modules(), Zint({"-b", "CODE93", "--esc"}, s.zint));
    }
}

TEST_F(ZintReference, Code39NarrowWidePatterns) {
    for (const char* data :
         {"AB", "CODE 39", "0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "-. $/+%"}) {
        SCOPED_TRACE(data);
        auto e = EncodeText(2, data, false, 3, 1);
        ASSERT_GT(e.result, 0);
        EXPECT_EQ(NarrowWide(e.Modules()), NarrowWide(Zint({"-b", "CODE39"}, data)));
        // The modulus-43 check character as zint computes it.
        auto checked = EncodeText(2, data, true, 3, 1);
        EXPECT_EQ(NarrowWide(checked.Modules()),
                  NarrowWide(Zint({"-b", "CODE39", "--vers=1"}, data)));
    }
}

TEST_F(ZintReference, NW7NarrowWidePatterns) {
    // Each text brings its own start and stop letter, as NW-7 lets the data choose among A to D.
    for (const char* data : {"A12B", "C0123456789D", "A-$:/.+B", "B40156C", "D1D"}) {
        SCOPED_TRACE(data);
        auto e = EncodeText(1, data, false, 3, 1);
        ASSERT_GT(e.result, 0);
        EXPECT_EQ(NarrowWide(e.Modules()), NarrowWide(Zint({"-b", "CODABAR"}, data)));
        auto checked = EncodeText(1, data, true, 3, 1);
        EXPECT_EQ(NarrowWide(checked.Modules()),
                  NarrowWide(Zint({"-b", "CODABAR", "--vers=1"}, data)));
    }
}

class ZbarDecode : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(HaveTool("zbarimg")) << "zbarimg is installed by scripts/setup";
        std::filesystem::create_directories(LUMORA_TEST_TMPDIR);
    }

    // Draws the widths into an image and returns the lines zbarimg reports for it. A failed write
    // is an EXPECT because ASSERT cannot be used in a function that returns a value.
    static std::vector<std::string> Decode(const Encoded& e, const std::string& name,
                                           const std::vector<std::string>& options = {}) {
        std::string path = std::string(LUMORA_TEST_TMPDIR) + "/" + name + ".pbm";
        EXPECT_TRUE(WritePbm(RenderBars(e.widths), path));
        return DecodeWithZbar(path, options);
    }
};

TEST_F(ZbarDecode, ReadsEverySymbology) {
    // zbarimg reports UPC-E as the EAN-13 number it stands for: 123456 expands to 01234500006,
    // gets check digit 5 and one more leading zero, which gives 0012345000065.
    const struct {
        int32_t type;
        bool withCheck;
        const char* input;
        // Add-on reading has to be switched on for the rows that carry one, and the two-digit ITF
        // text needs a lower minimum length than zbar's default.
        std::vector<std::string> options;
        // Where a check character was asked for, the reader returns it as part of the data.
        // LUMORA-39 sums to 182 in Code 39 values, and 182 mod 43 = 10 is A. A40156B sums to 49 in
        // NW-7 values, and the 15 missing to the next multiple of 16 is the plus sign.
        std::vector<std::string> expected;
    } cases[] = {
        {0, false, "490123456789", {}, {"EAN-13:4901234567894"}},
        {0, false, "9638507", {}, {"EAN-8:96385074"}},
        {0, false, "123456", {}, {"EAN-13:0012345000065"}},
        {0, false, "4901234567894.12", {"-Sean2.enable"}, {"EAN-13:4901234567894", "EAN-2:12"}},
        {0,
         false,
         "4901234567894.24520",
         {"-Sean5.enable"},
         {"EAN-13:4901234567894", "EAN-5:24520"}},
        {0, false, "123456.24520", {"-Sean5.enable"}, {"EAN-13:0012345000065", "EAN-5:24520"}},
        {0, false, "96385074.07", {"-Sean2.enable"}, {"EAN-8:96385074", "EAN-2:07"}},
        {3, true, "1490123456789", {}, {"I2/5:14901234567891"}},
        {3, false, "12", {"-Si25.min-length=2"}, {"I2/5:12"}},
        {2, true, "LUMORA-39", {}, {"CODE-39:LUMORA-39A"}},
        {6, false, "CODE 93", {}, {"CODE-93:CODE 93"}},
        {4, false, "Lumora 128!", {}, {"CODE-128:Lumora 128!"}},
        {7, false, "4901234567", {}, {"CODE-128:4901234567"}},
        {1, true, "A40156B", {}, {"Codabar:A40156+B"}},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        auto e = EncodeText(c.type, c.input, c.withCheck, 3, 1);
        ASSERT_GT(e.result, 0);
        // The running index gives each symbol its own image, so a failing one is still there to
        // look at after the loop.
        auto found = Decode(e, "symbol" + std::to_string(index++), c.options);
        // zbarimg lists an add-on and its main symbol in no fixed order.
        std::sort(found.begin(), found.end());
        auto expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << "completed text " << e.text;
    }
}

} // namespace
