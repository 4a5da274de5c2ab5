#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/TextCodec.h"

namespace {

std::string Unhex(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

} // namespace

// Every character of the code page against Python's cp932 codec. The one
// known difference: for the NEC-selected IBM extensions (rows ED and EE),
// which have duplicates in the IBM rows FA to FC, we write the IBM code, as
// Windows does; both codes read back as the same character.
TEST(Cp932Table, AgreesWithPythonsCodec) {
    std::ifstream in(std::string(ARCHIVE_FIXTURE_DIR) + "/cp932_table.txt");
    ASSERT_TRUE(in.good()) << "missing fixture (run through ctest)";
    std::string line;
    size_t lines = 0;
    size_t duplicates = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string codeHex, utf8Hex, backHex;
        fields >> codeHex >> utf8Hex >> backHex;
        const std::string code = Unhex(codeHex), utf8 = Unhex(utf8Hex), back = Unhex(backHex);
        ++lines;
        ASSERT_EQ(Cp932ToUtf8(code), utf8) << codeHex;
        ASSERT_TRUE(IsCp932Representable(utf8)) << codeHex;
        const std::string ours = Utf8ToCp932(utf8);
        ASSERT_EQ(Cp932Length(utf8), ours.size()) << codeHex;
        auto lead = static_cast<unsigned char>(back[0]);
        if (ours != back && (lead == 0xED || lead == 0xEE)) {
            auto ourLead = static_cast<unsigned char>(ours[0]);
            EXPECT_TRUE(ourLead >= 0xFA && ourLead <= 0xFC) << codeHex;
            EXPECT_EQ(Cp932ToUtf8(ours), utf8) << codeHex;
            ++duplicates;
        } else {
            ASSERT_EQ(ours, back) << codeHex;
        }
    }
    EXPECT_GT(lines, 9000u);
    EXPECT_LE(duplicates, 2 * 373u); // the 373 characters, read from either code
}
