#include <gtest/gtest.h>

#include <vector>

#include "platform/core/TextCodec.h"

namespace {

std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

std::string Unhex(std::string_view hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(char(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

} // namespace

// Expected bytes agree with Python's cp932 codec except where noted.
TEST(TextCodec, EncodesAndDecodesLikeTheCodePage) {
    struct Case {
        const char* utf8;
        const char* cp932Hex;
    } cases[] = {
        {"ABC xyz", "4142432078797a"},
        {"表示", "955c8ea6"},
        {"ソ", "835c"},
        {"ﾃｽﾄ", "c3bdc4"},
        {"①", "8740"},
        {"髙", "fbfc"}, // of the two codes, the one Windows writes
        {"Ａ", "8260"},
        {"\\", "5c"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(Utf8ToCp932(c.utf8)), c.cp932Hex) << c.utf8;
        EXPECT_EQ(Cp932ToUtf8(Unhex(c.cp932Hex)), c.utf8) << c.cp932Hex;
        EXPECT_EQ(Cp932Length(c.utf8), std::string_view(c.cp932Hex).size() / 2) << c.utf8;
        EXPECT_TRUE(IsCp932Representable(c.utf8)) << c.utf8;
    }
    EXPECT_EQ(Cp932ToUtf8("\xEE\xE0"), "髙"); // the duplicate code still reads
}

TEST(TextCodec, UnrepresentableCharactersBecomeOneQuestionMarkEach) {
    const std::string text = "a😀b\xE4\xB8"; // emoji, then a cut-off character
    EXPECT_EQ(Utf8ToCp932(text), "a?b??");
    EXPECT_FALSE(IsCp932Representable(text));
    EXPECT_FALSE(IsCp932Representable("Ω😀"));
    EXPECT_FALSE(IsCp932Representable(char32_t(0x1F600)));
    EXPECT_TRUE(IsCp932Representable(char32_t(0x8868))); // 表
    EXPECT_EQ(Cp932Length("a😀b"), 3u);
}

// The answers are kept a character at a time: the first and the second
// question about every character of the plane agree with the converter.
TEST(TextCodec, EveryCharacterOfThePlaneIsToldAsTheConverterEncodesIt) {
    int representable = 0;
    for (char32_t ch = 0x80; ch <= 0xFFFF; ++ch) {
        if (ch >= 0xD800 && ch <= 0xDFFF) {
            EXPECT_FALSE(IsCp932Representable(ch));
            continue;
        }
        const bool encodes = Utf8ToCp932(Utf8Encode(ch)) != "?";
        ASSERT_EQ(IsCp932Representable(ch), encodes) << std::hex << uint32_t(ch);
        ASSERT_EQ(IsCp932Representable(ch), encodes) << std::hex << uint32_t(ch) << " again";
        representable += encodes;
    }
    // JIS X 0208 with the vendor rows and half-width katakana, as decoded.
    EXPECT_GT(representable, 7000);
}

// Merge files in Shift-JIS are checked for the broken-byte mark alone: every
// character their bytes decode to must have Shift-JIS bytes again.
TEST(TextCodec, EveryShiftJisCodeDecodesToACharacterThatEncodesAgain) {
    int codes = 0;
    for (int lead = 0x00; lead <= 0xFF; ++lead) {
        const bool twoBytes = IsCp932LeadByte(static_cast<unsigned char>(lead));
        for (int trail = twoBytes ? 0x40 : 0; trail <= (twoBytes ? 0xFC : 0); ++trail) {
            std::string bytes(1, char(lead));
            if (twoBytes) bytes += char(trail);
            const std::string utf8 = Cp932ToUtf8(bytes);
            size_t n = 0;
            const char32_t ch = Utf8Decode(utf8, 0, &n);
            if (utf8.empty() || ch == kReplacementChar || n != utf8.size()) continue;
            ASSERT_TRUE(IsCp932Representable(ch)) << std::hex << lead << ' ' << trail;
            ++codes;
        }
    }
    EXPECT_GT(codes, 7000);
}

TEST(TextCodec, DecodingIsLenient) {
    // A lone lead byte at the end is dropped.
    EXPECT_EQ(Cp932ToUtf8("AB\x95"), "AB");
    EXPECT_EQ(Cp932ToUtf8("\x95\x5c\x8e"), "表");
    // A lead byte with an impossible trail keeps the ASCII byte after it.
    EXPECT_EQ(Cp932ToUtf8("\x81\x20Z"), "\xEF\xBF\xBD Z");
    // Bytes that are no character at all.
    EXPECT_EQ(Cp932ToUtf8(std::string_view("\x80\x00\xFF", 3)),
              std::string("\xEF\xBF\xBD\0\xEF\xBF\xBD", 7));
    // Every two-byte value decodes to valid UTF-8 without trouble.
    for (int lead = 0; lead < 256; ++lead)
        for (int trail = 0; trail < 256; trail += 7) {
            std::string in{char(lead), char(trail)};
            EXPECT_TRUE(IsValidUtf8(Cp932ToUtf8(in))) << lead << " " << trail;
        }
}

TEST(TextCodec, CutsNeverSplitACharacter) {
    // "表示A" is 95 5c 8e a6 41 in CP932.
    struct Case {
        size_t max;
        const char* expected;
    } cases[] = {{0, ""}, {1, ""}, {2, "表"}, {3, "表"}, {4, "表示"}, {5, "表示A"}, {99, "表示A"}};
    for (const Case& c : cases)
        EXPECT_EQ(CutToCp932Bytes("表示A", c.max), c.expected) << c.max;
    // Half-width katakana take one byte each, unrepresentable characters one ('?').
    EXPECT_EQ(CutToCp932Bytes("ｱｲｳ", 2), "ｱｲ");
    EXPECT_EQ(CutToCp932Bytes("a😀表", 2), "a😀");
    EXPECT_EQ(CutToCp932Bytes("a😀表", 3), "a😀");
    EXPECT_EQ(CutToCp932Bytes("a😀表", 4), "a😀表");
}

TEST(TextCodec, TrailByte5CIsNoSeparator) {
    const std::string stored = Utf8ToCp932("表\\ソ");
    ASSERT_EQ(Hex(stored), "955c5c835c");
    // Walking by CP932 characters finds exactly one real backslash.
    std::vector<size_t> separators;
    for (size_t pos = 0; pos < stored.size(); pos += Cp932CharLength(stored, pos))
        if (stored[pos] == '\\') separators.push_back(pos);
    EXPECT_EQ(separators, std::vector<size_t>{2});
    EXPECT_TRUE(IsCp932LeadByte(0x95));
    EXPECT_TRUE(IsCp932LeadByte(0xFC));
    EXPECT_FALSE(IsCp932LeadByte(0x5C));
    EXPECT_FALSE(IsCp932LeadByte(0xA0));
    EXPECT_FALSE(IsCp932LeadByte(0xB1)); // half-width katakana
    EXPECT_EQ(Cp932CharLength("\x95", 0), 1u);
    EXPECT_EQ(Cp932CharLength("a", 1), 0u);
}

TEST(TextCodec, Utf8Walking) {
    const std::string s = "a表😀\xFF"
                          "b";
    std::vector<size_t> starts;
    for (size_t pos = 0; pos < s.size(); pos = Utf8Next(s, pos))
        starts.push_back(pos);
    EXPECT_EQ(starts, (std::vector<size_t>{0, 1, 4, 8, 9}));
    std::vector<size_t> back;
    for (size_t pos = s.size(); pos > 0;)
        back.push_back(pos = Utf8Prev(s, pos));
    EXPECT_EQ(back, (std::vector<size_t>{9, 8, 4, 1, 0}));
    EXPECT_EQ(Utf8CharCount(s), 5u);
    size_t len = 0;
    EXPECT_EQ(Utf8Decode(s, 4, &len), char32_t(0x1F600));
    EXPECT_EQ(len, 4u);
    EXPECT_EQ(Utf8Decode(s, 8, &len), kReplacementChar);
    EXPECT_EQ(len, 1u);
    EXPECT_FALSE(IsValidUtf8(s));
    EXPECT_EQ(SanitizeUtf8(s), "a表😀\xEF\xBF\xBD"
                               "b");
    // Overlong forms and surrogates are invalid.
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));
    EXPECT_EQ(Utf8Encode(0x8868), "表");
    EXPECT_EQ(Utf8Encode(0xD800), "\xEF\xBF\xBD");
}

TEST(TextCodec, CaseMappingTouchesAsciiOnly) {
    EXPECT_EQ(AsciiToUpper("abc.emf Ａｂ é"), "ABC.EMF Ａｂ é");
    EXPECT_EQ(AsciiToLower("SERVER.LOG Ｚ É"), "server.log Ｚ É");
    EXPECT_EQ(AsciiCompareNoCase("Server.LOG", "server.log"), 0);
    EXPECT_LT(AsciiCompareNoCase("abc", "ABD"), 0);
    EXPECT_GT(AsciiCompareNoCase("abc", "AB"), 0);
    // Like the platform's comparison, letters compare as lower case.
    EXPECT_GT(AsciiCompareNoCase("a", "_"), 0);
    EXPECT_TRUE(AsciiEqualNoCase(".EMF", ".emf"));
    EXPECT_FALSE(AsciiEqualNoCase("é", "É"));
}
