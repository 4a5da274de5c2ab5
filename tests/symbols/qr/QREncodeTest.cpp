/*
 * Checks the QR encoder from its codewords up to symbols that a separate reader decodes. Matrix
 * comparisons run along one path: Reference starts a Python script and parses its eight masks,
 * Ours turns the encoder's modules into the same row strings, and FirstDifference names the first
 * module that disagrees. ReadBack goes the other way, drawing a symbol to a bitmap file and
 * returning what zbarimg prints. The encoder stores modules as [x][y], column first, while Matrix
 * is indexed by row, so the helpers must swap the two. Python and zbarimg have to be installed
 * where the tests run.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "symbols/QREncode.h"

namespace {

using Matrix = std::vector<std::string>; // rows of '0'/'1', top to bottom

// Bytes pass through unsigned char so that values from 0x80 up index the digit table with 8 to 15
// instead of a negative number. Hex also keeps spaces, quotes and raw Shift-JIS out of the shell
// command that Reference builds; "A1" becomes 4131.
std::string Hex(const std::string& bytes) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

// The table order has to match the values of the QR_MODE constants, because Reference passes a
// segment's mode straight in. There is no range check, so a mode outside 0 to 3 would read past
// the table.
const char* ModeName(int mode) {
    static const char* names[] = {"numeric", "alphanumeric", "byte", "kanji"};
    return names[mode];
}

// The eight matrices (masks 0-7) that an independent encoder makes of the segments.
std::array<Matrix, 8> Reference(const char* tool, int version, char level,
                                const std::vector<std::pair<int, std::string>>& segments) {
    // The command ends up as tool, version, level and then one mode:hex argument for each segment,
    // for example "segno 1 L numeric:3031". Segments are passed explicitly so that the script need
    // not choose its own split.
    std::string cmd =
        std::string("/usr/bin/python3 " LUMORA_SOURCE_DIR "/tests/symbols/qr/qr_reference.py ") +
        tool + " " + std::to_string(version) + " " + level;
    for (const auto& [mode, bytes] : segments)
        cmd += std::string(" ") + ModeName(mode) + ":" + Hex(bytes);
    // If the process cannot start, eight empty matrices go back. The comparison then reports a
    // size mismatch such as "sizes 21 and 0", so a missing tool fails the test instead of passing
    // it.
    std::array<Matrix, 8> out;
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
    if (!p) return out;
    // The widest symbol, version 40, has 177 modules a row, so a row and its line ending fit in
    // one read.
    char line[512];
    int mask = 0;
    while (mask < 8 && fgets(line, sizeof line, p.get())) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        // A blank line closes the current matrix and moves on to the next mask. The last matrix
        // needs no blank line after it, since its rows are already stored when the output ends.
        if (s.empty()) {
            ++mask;
        } else {
            out[mask].push_back(s);
        }
    }
    return out;
}

// Rows run over y and characters over x, which transposes the encoder's column-first array into
// the layout Reference returns. Swapping the loops would still look plausible, because the three
// finder patterns are symmetric about the diagonal.
Matrix Ours(const CQR_Encode& e) {
    Matrix m;
    for (int y = 0; y < e.m_nSymbleSize; ++y) {
        std::string row;
        for (int x = 0; x < e.m_nSymbleSize; ++x)
            row += e.m_byModuleData[x][y] ? '1' : '0';
        m.push_back(row);
    }
    return m;
}

// Empty when equal, else where the first module differs.
std::string FirstDifference(const Matrix& a, const Matrix& b) {
    // Row counts are compared first because the loop below indexes b with a's row numbers. A
    // shorter row in b is caught by the x test before b[y][x] is read.
    if (a.size() != b.size())
        return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (size_t y = 0; y < a.size(); ++y)
        for (size_t x = 0; x < a[y].size(); ++x)
            if (x >= b[y].size() || a[y][x] != b[y][x])
                return "module x=" + std::to_string(x) + " y=" + std::to_string(y);
    return "";
}

// The position in the string is the level number: L is 0, M is 1, Q is 2 and H is 3. Encode
// receives this number, so the order must stay in step with the QR_LEVEL constants.
int LevelNumber(char level) {
    return std::string("LMQH").find(level);
}

// Turns pairs of hex digits into raw bytes, so "8abf" gives the two bytes of one Shift-JIS
// character whatever the encoding of this source. The loop tests both digits of a pair, so an odd
// last digit is dropped.
std::string Sjis(const char* hex) {
    std::string out;
    for (int i = 0; hex[i] && hex[i + 1]; i += 2)
        out += static_cast<char>(std::stoi(std::string(hex + i, 2), nullptr, 16));
    return out;
}

} // namespace

// The eight digits take 4 mode bits, 10 count bits and 10 + 10 + 7 data bits, 41 in all. With the
// terminator and zero fill they make the six bytes 10 20 0C 56 61 80. Ten pad bytes then bring the
// data to 16 codewords, and the last ten are error correction.
TEST(QREncode, IsoWorkedExampleCodewords) {
    auto e = std::make_unique<CQR_Encode2>();
    ASSERT_TRUE(
        e->Encode(QR_LEVEL_M, 1, 0, FALSE, -1, reinterpret_cast<const BYTE*>("01234567"), 8));
    const BYTE want[26] = {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC,
                           0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xA5, 0x24,
                           0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55};
    ASSERT_EQ(e->m_ncAllCodeWord, 26);
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(e->m_byAllCodeWord[i], want[i]) << "codeword " << i;
}

TEST(QREncode, PadStartsAfterTheTerminator) {
    // "012" fills exactly 24 bits: the terminator byte comes before the first 0xEC.
    auto e = std::make_unique<CQR_Encode2>();
    // Mode, count and digits take 4 + 10 + 10 bits and fill codewords 0 to 2. Codeword 3 therefore
    // holds nothing but the terminator and its zero fill, and padding has to begin at codeword 4.
    ASSERT_TRUE(e->Encode(QR_LEVEL_M, 1, 0, FALSE, 0, reinterpret_cast<const BYTE*>("012"), 3));
    EXPECT_EQ(e->m_byAllCodeWord[3], 0x00);
    EXPECT_EQ(e->m_byAllCodeWord[4], 0xEC);
    EXPECT_EQ(e->m_byAllCodeWord[5], 0x11);
}

// Recomputes each version's capacity from the symbol's geometry, so a mistyped table entry shows
// up without a second copy of the table to compare with.
TEST(QREncode, VersionTableIsConsistent) {
    for (int v = 1; v <= 40; ++v) {
        const QRVersionInfo& info = QRVersion(v);
        const int size = v * 4 + 17;
        // Modules left for codewords after every function pattern.
        const int align = v == 1 ? 0 : (v / 7 + 2);
        // Taken off are three finder patterns with separators (64 each), two copies of the 15
        // format bits, the dark module and two timing lines. Version 1 gives 441 - 192 - 30 - 1 -
        // 10 = 208 modules, or 26 codewords.
        int raw = size * size - 3 * 64 - 2 * 15 - 1 - 2 * (size - 16);
        // With align positions a side there are align * align - 3 patterns of 25 modules, as three
        // corners belong to finders. Those lying on a timing line share 5 modules with it, already
        // subtracted above, so these are given back.
        if (align) raw -= (align * align - 3) * 25 - 2 * (align - 2) * 5;
        // From version 7 on, two version blocks of 18 modules each take up space too.
        if (v >= 7) raw -= 36;
        // The division drops the remainder modules that cannot form a codeword. Version 2 has 359
        // modules left, which is 44 codewords and 7 spare modules.
        EXPECT_EQ(info.totalCodewords, raw / 8) << "version " << v;
        for (int l = 0; l < 4; ++l) {
            const QRBlockGroup* g = info.blocks[l];
            EXPECT_EQ(g[0].count * g[0].total + g[1].count * g[1].total, info.totalCodewords)
                << v << "/" << l;
            // A second group may be empty. When it is present, its blocks carry exactly one data
            // codeword more than those of the first group.
            if (g[1].count) {
                EXPECT_EQ(g[1].data, g[0].data + 1);
            }
        }
    }
    // The two limits must equal the figures of the largest version, with level L holding the most
    // data.
    EXPECT_EQ(QRVersion(40).dataCodewords[QR_LEVEL_L], QR_DATA_MAX);
    EXPECT_EQ(QRVersion(40).totalCodewords, QR_CODEWORD_MAX);
}

// The text is measured with strlen, so a case cannot contain a zero byte. Lengths are in bytes,
// which is why a single kanji counts as 2.
struct Segmentation {
    const char* text;
    std::vector<std::pair<int, int>> segments; // mode, length
};

// A change of mode must pay for its new headers. At the count widths of versions 1 to 9, sixteen
// digits cost 128 bits as bytes but 4 + 10 + 54 = 68 as numeric, plus 12 to reopen a byte segment.
// The lone digit in "ab1c" would cost 18 bits instead of 8, so it stays a byte.
TEST(QREncode, Segmentation) {
    const Segmentation cases[] = {
        {"0123456789", {{QR_MODE_NUMERIC, 10}}},
        {"A1", {{QR_MODE_ALNUM, 2}}},
        {"ABC-123", {{QR_MODE_ALNUM, 7}}},
        {"abc", {{QR_MODE_8BIT, 3}}},
        {"\x88\x9f", {{QR_MODE_KANJI, 2}}},
        {"a\x88", {{QR_MODE_8BIT, 2}}}, // a lone lead byte at the end is a byte
        {"abc0123456789012345abc", {{QR_MODE_8BIT, 3}, {QR_MODE_NUMERIC, 16}, {QR_MODE_8BIT, 3}}},
        {"ab1c", {{QR_MODE_8BIT, 4}}},
    };
    for (const Segmentation& c : cases) {
        auto e = std::make_unique<CQR_Encode2>();
        ASSERT_TRUE(
            e->BuildBitStream(reinterpret_cast<const BYTE*>(c.text), std::strlen(c.text), 0))
            << c.text;
        // The count is asserted first, because the loop below reads one entry of the encoder's
        // segment arrays for each expected segment.
        ASSERT_EQ(e->m_ncDataBlock, static_cast<int>(c.segments.size())) << c.text;
        for (size_t i = 0; i < c.segments.size(); ++i) {
            EXPECT_EQ(e->m_byBlockMode[i], c.segments[i].first) << c.text << " segment " << i;
            EXPECT_EQ(e->m_nBlockLength[i], c.segments[i].second) << c.text << " segment " << i;
        }
    }
}

// A version of 0 asks for the smallest that fits, up to the maximum in the third argument. A
// non-zero version is used as given and fails when the data does not fit, even though a larger one
// would do. The same encoder object is reused after failures, so a failed call must not spoil the
// next.
TEST(QREncode, VersionChoice) {
    const std::string data(60, 'a'); // 60 bytes need version 4 at level M (62 data codewords)
    const BYTE* p = reinterpret_cast<const BYTE*>(data.data());
    auto e = std::make_unique<CQR_Encode2>();
    ASSERT_TRUE(e->Encode(QR_LEVEL_M, 0, 40, TRUE, -1, p, 60));
    EXPECT_EQ(e->m_nVersion, 4);
    EXPECT_FALSE(e->Encode(QR_LEVEL_M, 0, 3, TRUE, -1, p, 60));  // above maxVersion
    EXPECT_FALSE(e->Encode(QR_LEVEL_M, 3, 0, FALSE, -1, p, 60)); // requested too small
    // Version 4 would be enough, but a requested larger version is kept; its side is 5 * 4 + 17 =
    // 37 modules.
    ASSERT_TRUE(e->Encode(QR_LEVEL_M, 5, 0, FALSE, -1, p, 60));
    EXPECT_EQ(e->m_nVersion, 5);
    EXPECT_EQ(e->m_nSymbleSize, 37);
    ASSERT_TRUE(e->Encode(QR_LEVEL_M, 12, 0, FALSE, -1, p, 60));
    EXPECT_EQ(e->m_nVersion, 12);
    // Version 12 uses the 16-bit byte count: 4 + 16 + 480 bits.
    EXPECT_EQ(e->m_ncDataCodeWordBit, 4 + 16 + 480 + 4);
    EXPECT_FALSE(e->Encode(QR_LEVEL_M, 0, 40, TRUE, -1, reinterpret_cast<const BYTE*>(""), 0));
    // Version 40 at level L has 2956 data codewords, or 23648 bits. With 4 mode and 16 count bits,
    // 2953 bytes need 23644 and fit, while 2954 need 23652 and do not.
    const std::string huge(2954, 'a');
    EXPECT_FALSE(
        e->Encode(QR_LEVEL_L, 0, 40, TRUE, -1, reinterpret_cast<const BYTE*>(huge.data()), 2954));
    EXPECT_TRUE(
        e->Encode(QR_LEVEL_L, 0, 40, TRUE, -1, reinterpret_cast<const BYTE*>(huge.data()), 2953));
    EXPECT_EQ(e->m_nVersion, 40);
}

// The segments serve twice: they go to the script as they are, and joined together they form the
// input of our encoder, which has to find the same split by itself.
struct MatrixCase {
    const char* tool;
    int version;
    char level;
    std::vector<std::pair<int, std::string>> segments;
};

// Compares complete symbols for fixed version, level and mask, so that neither side has a choice
// left that could differ. The cases reach all three ranges of count width: versions 1 to 9, 10 to
// 26 and 27 to 40.
TEST(QREncode, MatricesEqualIndependentEncoders) {
    std::string lower;
    std::string digits, upper, kanji;
    for (int i = 0; i < 1200; ++i) {
        lower += static_cast<char>('a' + i % 26);
        digits += static_cast<char>('0' + i * 7 % 10);
        upper += static_cast<char>('A' + i % 26);
    }
    for (int i = 0; i < 30; ++i)
        kanji += Sjis("8abf8e9a88ea93f1"); // 漢字一二
    const MatrixCase cases[] = {
        {"segno", 1, 'L', {{QR_MODE_NUMERIC, "01234567"}}},
        {"segno", 1, 'H', {{QR_MODE_NUMERIC, "0123456789"}}},
        {"segno", 2, 'M', {{QR_MODE_ALNUM, "HELLO WORLD $%*+-./:"}}},
        {"qrcode", 3, 'Q', {{QR_MODE_8BIT, "hello, world \xb1\xb2\xb3"}}},
        {"segno", 2, 'H', {{QR_MODE_KANJI, Sjis("8abf8e9a83658358836788c9")}}}, // 漢字テスト一
        {"qrcode", 7, 'M', {{QR_MODE_8BIT, lower.substr(0, 100)}}},
        {"qrcode", 10, 'Q', {{QR_MODE_8BIT, lower.substr(0, 150)}}},
        {"qrcode", 25, 'L', {{QR_MODE_8BIT, lower.substr(0, 800)}}},
        {"qrcode", 40, 'H', {{QR_MODE_8BIT, lower.substr(0, 1200)}}},
        {"segno", 10, 'M', {{QR_MODE_NUMERIC, digits.substr(0, 300)}}},
        {"segno", 27, 'Q', {{QR_MODE_ALNUM, upper.substr(0, 700)}}},
        {"segno", 5, 'Q', {{QR_MODE_KANJI, kanji.substr(0, 60)}}},
        {"qrcode",
         2,
         'M',
         {{QR_MODE_8BIT, "abc"}, {QR_MODE_NUMERIC, "0123456789012345"}, {QR_MODE_8BIT, "abc"}}},
        {"qrcode",
         8,
         'Q',
         {{QR_MODE_ALNUM, "LABEL-"},
          {QR_MODE_NUMERIC, "4901234567894901234"},
          {QR_MODE_8BIT, "xyz"}}},
    };
    for (const MatrixCase& c : cases) {
        std::string data;
        for (const auto& s : c.segments)
            data += s.second;
        // One run of the script returns all eight masks, so it is started once a case and not once
        // a mask.
        const auto ref = Reference(c.tool, c.version, c.level, c.segments);
        for (int mask = 0; mask < 8; ++mask) {
            auto e = std::make_unique<CQR_Encode2>();
            ASSERT_TRUE(e->Encode(LevelNumber(c.level), c.version, 0, FALSE, mask,
                                  reinterpret_cast<const BYTE*>(data.data()), data.size()));
            // Our own segmentation must be the one the reference was given.
            ASSERT_EQ(e->m_ncDataBlock, static_cast<int>(c.segments.size()))
                << c.tool << " v" << c.version;
            EXPECT_EQ(FirstDifference(Ours(*e), ref[mask]), "")
                << c.tool << " v" << c.version << c.level << " mask " << mask;
        }
    }
}

TEST(QREncode, EveryModuleIsZeroOrOneAndTheDarkModuleIsSet) {
    auto e = std::make_unique<CQR_Encode2>();
    for (int v : {1, 6, 7, 40}) {
        ASSERT_TRUE(
            e->Encode(QR_LEVEL_Q, v, 0, FALSE, -1, reinterpret_cast<const BYTE*>("LUMORA"), 6));
        EXPECT_EQ(e->m_nSymbleSize, v * 4 + 17);
        // The dark module lies in column 8 at row size - 8, which is row 13 in version 1.
        EXPECT_EQ(e->m_byModuleData[8][e->m_nSymbleSize - 8], 1);
        // The walk covers the whole array and not just the symbol, since the modules beyond its
        // edge must read 0. ASSERT stops at the first bad module instead of printing thousands of
        // failures.
        for (int x = 0; x < QR_SIZE_MAX; ++x)
            for (int y = 0; y < QR_SIZE_MAX; ++y) {
                ASSERT_LE(e->m_byModuleData[x][y], 1);
                if (x >= e->m_nSymbleSize || y >= e->m_nSymbleSize) {
                    ASSERT_EQ(e->m_byModuleData[x][y], 0);
                }
            }
    }
}

// Encodes with each mask fixed, scores the results, and expects the automatic choice to pick the
// same one. The length argument is 0 although the text is not empty, and the encoder has to accept
// that.
TEST(QREncode, AutomaticMaskIsTheLowestPenaltyLowestNumberFirst) {
    const char* text = "https://example.com/label?id=0042";
    int best = -1, bestScore = 0;
    for (int m = 0; m < 8; ++m) {
        auto e = std::make_unique<CQR_Encode2>();
        ASSERT_TRUE(e->Encode(QR_LEVEL_M, 3, 0, FALSE, m, reinterpret_cast<const BYTE*>(text), 0));
        // Score the finished matrix: its modules are exactly the masked ones.
        const int s = e->ScorePenalty();
        // The strict comparison keeps the earlier mask on a tie, which is the rule the automatic
        // choice must follow. A best of -1 means nothing is scored yet, so the first mask is taken
        // whatever its score.
        if (best < 0 || s < bestScore) {
            best = m;
            bestScore = s;
        }
    }
    auto e = std::make_unique<CQR_Encode2>();
    ASSERT_TRUE(e->Encode(QR_LEVEL_M, 3, 0, FALSE, -1, reinterpret_cast<const BYTE*>(text), 0));
    EXPECT_EQ(e->m_nMaskingNo, best);
}

// Sets the symbol size and modules directly, without encoding, so that each penalty term can be
// worked out by hand.
TEST(QREncode, PenaltyOnHandBuiltMatrices) {
    auto e = std::make_unique<CQR_Encode2>();
    e->m_nSymbleSize = 21;
    auto fill = [&](int v) {
        for (int x = 0; x < 21; ++x)
            for (int y = 0; y < 21; ++y)
                e->m_byModuleData[x][y] = static_cast<BYTE>(v);
    };
    // All light: 42 runs of 21 (19 each), 400 blocks, balance |50-100| -> 100.
    fill(0);
    EXPECT_EQ(e->ScorePenalty(), 42 * 19 + 400 * 3 + 100);
    // A checkerboard has no runs, blocks or finder shapes and is balanced within 5 %.
    for (int x = 0; x < 21; ++x)
        for (int y = 0; y < 21; ++y)
            e->m_byModuleData[x][y] = (x + y) % 2;
    // Of the 441 modules 220 are dark, just under half, so the balance term is 0 as well.
    EXPECT_EQ(e->ScorePenalty(), 0);
    // One finder-like row at the left edge of an otherwise light symbol.
    fill(0);
    const int pattern[7] = {1, 0, 1, 1, 1, 0, 1};
    for (int x = 0; x < 7; ++x)
        e->m_byModuleData[x][10] = pattern[x];
    // The row is scored, cleared and scored again, so the expected value below counts changes from
    // a light symbol instead of an absolute total.
    const int withPattern = e->ScorePenalty();
    for (int x = 0; x < 7; ++x)
        e->m_byModuleData[x][10] = 0;
    const int without = e->ScorePenalty();
    // Row 10 loses its run of 21 (19) and gains a run of 14 (12); the columns
    // 0, 2, 3, 4, 6 split their run of 21 into 10 and 10 (8 + 8 instead of 19);
    // the blocks touching row 10 in those columns are gone.
    int blocksLost = 0;
    // A 2 by 2 block touches row 10 when its top row is 9 or 10. Columns 0 to 6 each start a block
    // with a dark module in it, so 14 blocks are lost, worth 42 points.
    for (int x = 0; x < 20; ++x)
        for (int y : {9, 10}) {
            bool mixed = false;
            for (int dx = 0; dx < 2; ++dx)
                for (int dy = 0; dy < 2; ++dy)
                    if (x + dx < 7 && y + dy == 10 && pattern[x + dx]) mixed = true;
            if (mixed) ++blocksLost;
        }
    // Balance: 436 of 441 light is 98 %, k = 48, 90 instead of 100.
    const int expected = without - 19 + 12 - 5 * 19 + 5 * 16 - 3 * blocksLost + 40 - 10;
    // The 40 is for the one finder-like sequence. From 2098 for the light symbol the sum comes to
    // 2064.
    EXPECT_EQ(withPattern, expected);
}

namespace {

// What zbarimg reads from the symbol, rendered with a 4-module quiet zone.
std::string ReadBack(const CQR_Encode& e, const std::string& name) {
    // Version 1 gives a picture (21 + 8) * 3 = 87 pixels wide, stored in rows of 11 bytes.
    const int quiet = 4, scale = 3;
    const int n = e.m_nSymbleSize, w = (n + 2 * quiet) * scale;
    const std::string path = std::string(LUMORA_TEST_TMPDIR) + "/" + name + ".pbm";
    {
        // The inner scope closes the file before zbarimg starts; otherwise part of the picture
        // could still sit in the stream's buffer.
        std::unique_ptr<FILE, int (*)(FILE*)> f(fopen(path.c_str(), "wb"), fclose);
        if (!f) return "";
        fprintf(f.get(), "P4\n%d %d\n", w, w);
        std::vector<unsigned char> row((w + 7) / 8);
        for (int py = 0; py < w; ++py) {
            std::fill(row.begin(), row.end(), 0);
            const int y = py / scale - quiet;
            for (int px = 0; px < w; ++px) {
                const int x = px / scale - quiet;
                // In the quiet zone x or y is negative or past the symbol, so the bounds are
                // tested before the array is read. Those pixels stay 0, which is white in a P4
                // bitmap, and the leftmost pixel of a byte is its highest bit.
                if (x >= 0 && y >= 0 && x < n && y < n && e.m_byModuleData[x][y])
                    row[px / 8] |= static_cast<unsigned char>(0x80 >> (px % 8));
            }
            fwrite(row.data(), 1, row.size(), f.get());
        }
    }
    // The binary setting keeps zbarimg from converting the character set, without which the
    // Shift-JIS bytes would not compare equal.
    const std::string cmd = "zbarimg --raw -q -Sbinary " + path + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    char buf[4096];
    size_t got;
    while (p && (got = fread(buf, 1, sizeof buf, p.get())) > 0)
        out.append(buf, got);
    // Removes one line end if the tool printed one. Data that itself ended in a newline would lose
    // it, but the test data ends in kana or a digit.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

} // namespace

TEST(QREncode, ZbarReadsTheExactBytesBack) {
    // Mixed modes: kanji, numeric, upper case, lower case and half-width kana.
    std::string unit = Sjis("8abf8e9a") + "0123456789LUMORA-LABEL labels " + "\xb1\xb2\xb3";
    // Whole units of 37 bytes are joined until 1200 is passed, giving 33 units or 1221 bytes.
    // Cutting at a unit boundary cannot split a double-byte character.
    std::string text;
    while (text.size() < 1200)
        text += unit;
    for (int v : {1, 7, 10, 25, 40}) {
        for (int level = 0; level < 4; ++level) {
            // The longest whole-unit prefix that fits this version and level.
            auto e = std::make_unique<CQR_Encode2>();
            int len = static_cast<int>(unit.size());
            // Six bytes, two kanji and "01", are the fallback for symbols too small for one unit,
            // such as version 1.
            std::string data = unit.substr(0, 6);
            while (len <= static_cast<int>(text.size()) &&
                   e->Encode(level, v, 0, FALSE, -1, reinterpret_cast<const BYTE*>(text.data()),
                             len)) {
                data = text.substr(0, len);
                len += static_cast<int>(unit.size());
            }
            // The loop above ends on a length that failed or was never tried, so the symbol is
            // encoded again with the data that is to be read back.
            ASSERT_TRUE(e->Encode(level, v, 0, FALSE, -1,
                                  reinterpret_cast<const BYTE*>(data.data()),
                                  static_cast<int>(data.size())))
                << "v" << v << " level " << level;
            EXPECT_EQ(ReadBack(*e, "v" + std::to_string(v) + "l" + std::to_string(level)), data)
                << "v" << v << " level " << level << " bytes " << data.size();
        }
    }
}
