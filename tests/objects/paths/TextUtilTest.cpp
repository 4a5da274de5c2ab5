#include "objects/text/TextUtil.h"

#include <gtest/gtest.h>

#include "platform/core/LastError.h"
#include "platform/core/OpenFileName.h"

namespace {

using namespace std::string_literals;

TEST(Wildcard, Table) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        {"Photo.BMP", "*.bmp", true},
        {"abc", "a*c", false}, // the star takes "bc", nothing is left for 'c'
        {"ab", "ab?", true},   // '?' takes nothing at the end of the name
        {"abc", "ab?", true},
        {"abcd", "ab?", false},
        {"readme", "READ*", true},
        {"read.me", "READ*", true}, // the star meets the dot as its first character
        {"read.me", "re*", false},  // the pending star stops at the dot
        {"x.y", "*", false},
        {"x.y", "*.*", true},
        {"abc", "*.*", false},
        // Mended: the star runs to the last dot, so dotted dates are pictures too.
        {"a.b.c", "*.*", true},
        {"2024.05.01.jpg", "*.jpg", true},
        {"2024.05.01.jpg", "*.05.01.jpg", false},
        {"2024.05.01.png", "*.jpg", false},
        {"表.JPG", "*.jpg", true},
        {"表.jpg", "?.jpg", true},
        {"ÄB.txt", "äb.txt", false}, // only ASCII letters ignore case
        {"", "*", true},
        {"", "", true},
        {"a", "", false},
        // A star in the name is no wildcard: the pattern's star still runs to the dot.
        {"a*b.png", "a*b.png", false},
        {"a*b.png", "a*.png", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchWildcard(c.name, c.pattern) != FALSE, c.match)
            << c.name << " ~ " << c.pattern;
}

TEST(TextScan, CharacterCodes) {
    EXPECT_EQ(GetCharCode("表a"), U'表');
    EXPECT_EQ(GetCharCode(""), 0u);
    EXPECT_EQ(GetCharCode(nullptr), 0u);
    EXPECT_EQ(GetLastCharCode("a表"), U'表');
    EXPECT_EQ(GetLastCharCode(""), 0u);
    EXPECT_EQ(NextCharPosition("表a", 0), 3);
    EXPECT_EQ(NextCharPosition("表a", 3), 4);
    EXPECT_EQ(NextCharPosition("表a", 4), 4) << "never past the end";
    EXPECT_EQ(CharCodeToString(U'表'), "表");
    EXPECT_EQ(CharCodeToString(0), "");
    EXPECT_EQ(MakeLowerCopy("ABC表Ä"), "abc表Ä");
}

TEST(TextScan, FindCharAndSubstring) {
    EXPECT_EQ(FindCharFrom("a;表,b", ",;", 0), 1);
    EXPECT_EQ(FindCharFrom("a;表,b", ",;", 2), 5);
    EXPECT_EQ(FindCharFrom("a表b", "表", 0), 1) << "a multi-byte member of the set";
    EXPECT_EQ(FindCharFrom("abc", ";", 0), -1);
    EXPECT_EQ(FindSubstringFrom("ab--cd--", "--", 3), 6);
    EXPECT_EQ(FindSubstringFrom("ab", "--", 0), -1);
    EXPECT_EQ(FindSubstringFrom("ab", "b", 9), -1);
}

TEST(TextScan, SeparatorsSkipQuotedParts) {
    // A quoted part at the start is skipped up to its closing character.
    EXPECT_EQ(FindSeparator("\"a;b\";c", ";", "\"", 0), 5);
    EXPECT_EQ(FindSeparator("(a;b);c", ";", "(", 0), 5);
    EXPECT_EQ(FindSeparator("[a;b]{c;d};e", ";", "[{", 0), 10) << "quoted parts in a row";
    // A quote inside a token is an ordinary character.
    EXPECT_EQ(FindSeparator("x\"a;b\"", ";", "\"", 0), 3);
    EXPECT_EQ(FindSeparator("\"a;b", ";", "\"", 0), -1) << "an open quote runs to the end";
    EXPECT_EQ(FindSeparator("\"a;b\";c", ";", "", 0), 2) << "without quotes";
    EXPECT_EQ(FindLastSeparator("a;b;\"c;d\"", ";", "\"", 0), 3);
    EXPECT_EQ(FindLastSeparator("abc", ";", "\"", 0), -1);
}

TEST(TextScan, Tokens) {
    std::string token;
    EXPECT_EQ(CountTokens("*.bmp;*.jpg", ";"), 2);
    EXPECT_EQ(GetToken(token, "*.bmp;*.jpg", 1, ";"), 6);
    EXPECT_EQ(token, "*.jpg");
    EXPECT_EQ(CountTokens("a;b;", ";"), 3) << "an empty last token";
    EXPECT_EQ(GetToken(token, "a;b;", 2, ";"), 4);
    EXPECT_EQ(token, "");
    EXPECT_EQ(CountTokens("", ";"), 1);
    EXPECT_EQ(GetToken(token, "a;b", 2, ";"), -1);

    // A token that begins with a quote holds separators up to its closing quote.
    EXPECT_EQ(CountTokens("\"x;y\";z", ";"), 2);
    GetToken(token, "\"x;y\";z", 0, ";");
    EXPECT_EQ(token, "\"x;y\"");

    // Quoted separators longer than two characters are one literal string.
    EXPECT_EQ(CountTokens("a<->b-c<->d", "\"<->\""), 3);
    EXPECT_EQ(GetToken(token, "a<->b-c<->d", 1, "\"<->\""), 4);
    EXPECT_EQ(token, "b-c");
    EXPECT_EQ(CountTokens("a-b", "-,"), 2) << "a set otherwise";

    // One separator character, multi-byte too.
    EXPECT_EQ(CountTokensByChar("甲、乙、丙", U'、'), 3);
    EXPECT_EQ(GetTokenString("甲、乙、丙", 2, U'、'), "丙");
    EXPECT_EQ(GetTokenByChar(token, "a|b", 1, '|'), 2);
    EXPECT_EQ(token, "b");
}

const std::string kFilters = "Bitmaps\0*.bmp\0JPEG\0*.jpg;*.jpeg\0\0"s;

TEST(DelimitedField, FilterPairs) {
    EXPECT_EQ(GetDelimitedField(kFilters, 0, 0, 0), "Bitmaps");
    EXPECT_EQ(GetDelimitedField(kFilters, 0, 1, 0), "*.bmp");
    EXPECT_EQ(GetDelimitedField(kFilters, 1, 0, 0), "JPEG");
    EXPECT_EQ(GetDelimitedField(kFilters, 1, 1, 0), "*.jpg;*.jpeg");
    EXPECT_EQ(GetDelimitedField(kFilters, 2, 0, 0), "") << "the closing zero pair ends the list";
    EXPECT_EQ(GetDelimitedField(kFilters, 1, -1, 0), "JPEG") << "both parts read as a C text";
    // Distinct delimiters: the start delimiter closes the outside part.
    EXPECT_EQ(GetDelimitedField("k1=v1;k2=v2;", 1, 1, ';', '='), "v2;");
    EXPECT_EQ(GetDelimitedField("k1=v1;k2=v2;", 1, 0, ';', '='), "k2=");
    EXPECT_EQ(GetDelimitedField("k1=v1;k2=v2;", 5, 0, ';', '='), "");
    // The walk ends with the text even without a closing zero.
    EXPECT_EQ(GetDelimitedField("abc"s, 0, 0, 0), "abc");
}

TEST(DelimitedField, LongItemsAreCutAtAWholeCharacter) {
    // 100 three-byte characters: 300 bytes, of which 86 whole ones fit in 259.
    std::string long1;
    for (int i = 0; i < 100; ++i)
        long1 += "表";
    const std::string list = "x" + long1 + "\0pattern\0\0"s;
    const std::string field = GetDelimitedField(list, 0, 0, 0);
    EXPECT_EQ(field.size(), 1u + 86u * 3u);
    EXPECT_EQ(field.substr(0, 4), "x表");
    EXPECT_EQ(field.substr(field.size() - 3), "表");
    EXPECT_EQ(GetDelimitedField(list, 0, 1, 0), "pattern") << "the other part is whole";
    const std::string ascii(300, 'a');
    EXPECT_EQ(GetDelimitedField(ascii + "\0p\0\0"s, 0, 0, 0), std::string(259, 'a'));
}

TEST(DelimitedField, FilterTextOfTheSelectedFilter) {
    OPENFILENAME ofn;
    ofn.lpstrFilter = kFilters.c_str();
    ofn.nFilterIndex = 2;
    EXPECT_EQ(GetFilterText(&ofn, 0), "JPEG");
    EXPECT_EQ(GetFilterText(&ofn, 1), "*.jpg;*.jpeg");
    char custom[] = "Mine\0*.qvd\0\0";
    ofn.lpstrCustomFilter = custom;
    ofn.nMaxCustFilter = sizeof custom;
    ofn.nFilterIndex = 0;
    EXPECT_EQ(GetFilterText(&ofn, 1), "*.qvd");
    EXPECT_EQ(GetFilterText(nullptr, 0), "");
    EXPECT_EQ(DoubleZeroListLength(kFilters.c_str()), kFilters.size());
    EXPECT_EQ(DoubleZeroListLength(""), 1u);
}

TEST(MessageText, FormatsInsertsAndSystemTexts) {
    struct Case {
        const char* format;
        std::vector<MessageArg> args;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"%1 枚", {MessageArg(std::string("3"))}, "3 枚"},
        {"%1!d! / %2!u! / %3!x!",
         {MessageArg(int64_t(-5)), MessageArg(uint64_t(7)), MessageArg(uint64_t(255))},
         "-5 / 7 / ff"},
        {"%2-%1", {MessageArg(std::string("a")), MessageArg(std::string("b"))}, "b-a"},
        {"100%% %n次", {}, "100% \n次"},
        {"ab%0cd", {}, "ab"},
        {"%10!s!",
         {MessageArg(std::string("1")), MessageArg(std::string("2")), MessageArg(std::string("3")),
          MessageArg(std::string("4")), MessageArg(std::string("5")), MessageArg(std::string("6")),
          MessageArg(std::string("7")), MessageArg(std::string("8")), MessageArg(std::string("9")),
          MessageArg(std::string("ten"))},
         "ten"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMessageText(0, c.format, c.args), c.expected) << c.format;

    EXPECT_EQ(FormatMessageText(0, "%2", {MessageArg(std::string("a"))}), "") << "missing argument";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(FormatMessageText(ERROR_FILE_NOT_FOUND, nullptr), "ファイルが見つかりません。");
    EXPECT_EQ(FormatMessageText(ERROR_PATH_NOT_FOUND, nullptr), "フォルダーが見つかりません。");
    EXPECT_EQ(FormatMessageText(99999, nullptr), "");
    EXPECT_EQ(FormatMessageText(0, nullptr), "");
}

TEST(Ticks, ElapsedWrapsInUnsignedArithmetic) {
    const DWORD now = GetTickTime();
    EXPECT_LT(ElapsedTicks(now), 10000u);
    // A start taken just before the counter wrapped is still a small time ago.
    EXPECT_LT(ElapsedTicks(now + 0xFFFFFFF0u) - 16u, 10000u);
}

} // namespace
