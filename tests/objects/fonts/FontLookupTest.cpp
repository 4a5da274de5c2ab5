// The one face lookup of the text objects, the first-character copy, the
// text colour restorer and the point-size conversion. The test's own font
// configuration adds a bitmap face, "Lumora Bitmap Test", to the system's.
#include "objects/text/FontLookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gdi/Font.h"
#include "platform/gdi/ImageDC.h"

namespace {

int CollectTypes(const LOGFONT*, const TEXTMETRIC*, DWORD type, LPARAM lp) {
    reinterpret_cast<std::vector<DWORD>*>(lp)->push_back(type);
    return 1;
}

} // namespace

TEST(PointSizeToLometric, TenthsOfAPointToTenthsOfAMillimetre) {
    struct Case {
        int size, lometric;
    } cases[] = {
        {0, 0}, {1, 0}, {120, 42}, {240, 84}, {2400, 846}, {3000, 1058}, {-120, -42},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PointSizeToLometric(c.size), c.lometric) << c.size;
        EXPECT_EQ(PointSizeToLometric(nullptr, c.size), c.lometric) << c.size;
    }
}

TEST(FillLogFont, FacesSizesAndFallbacks) {
    // The bitmap face is really there, as a face that is not an outline.
    {
        std::vector<DWORD> types;
        LOGFONT lf{};
        lf.lfCharSet = DEFAULT_CHARSET;
        SetLogFontFace(lf, "Lumora Bitmap Test");
        EnumFontFamiliesEx(nullptr, &lf, CollectTypes, reinterpret_cast<LPARAM>(&types), 0);
        ASSERT_FALSE(types.empty());
        for (DWORD t : types)
            EXPECT_FALSE(t & TRUETYPE_FONTTYPE);
    }
    struct Case {
        const char* face;
        int size;
        BOOL vertical;
        const char* faceOut;
        BYTE charSet;
        LONG height;
    } cases[] = {
        // Vertical writing takes the "@" face where there is one.
        {"ＭＳ 明朝", 120, TRUE, "@ＭＳ 明朝", SHIFTJIS_CHARSET, -42},
        {"ＭＳ ゴシック", 240, FALSE, "ＭＳ ゴシック", SHIFTJIS_CHARSET, -84},
        {"MS PGothic", 100, TRUE, "@MS PGothic", SHIFTJIS_CHARSET, -35},
        // A Latin face has no "@" variant: the plain face on the second try.
        {"DejaVu Sans", 120, TRUE, "DejaVu Sans", ANSI_CHARSET, -42},
        {"DejaVu Sans", 120, FALSE, "DejaVu Sans", ANSI_CHARSET, -42},
        // Not installed, or only as a bitmap: the system chooses.
        {"No Such Face 123", 120, FALSE, "", SHIFTJIS_CHARSET, -42},
        {"No Such Face 123", 120, TRUE, "", SHIFTJIS_CHARSET, -42},
        {"Lumora Bitmap Test", 120, FALSE, "", SHIFTJIS_CHARSET, -42},
        {"Lumora Bitmap Test", 120, TRUE, "", SHIFTJIS_CHARSET, -42},
        {"", 0, FALSE, "", SHIFTJIS_CHARSET, 0},
    };
    COwnedImageDC dc(8, 8);
    for (const Case& c : cases)
        for (CDC* on : {static_cast<CDC*>(nullptr), static_cast<CDC*>(&dc)}) {
            LOGFONT lf;
            std::memset(&lf, 0x5A, sizeof(lf));
            FillLogFont(&lf, on, c.face, c.size, c.vertical);
            EXPECT_STREQ(lf.lfFaceName, c.faceOut) << c.face << " " << c.vertical;
            EXPECT_EQ(lf.lfCharSet, c.charSet) << c.face << " " << c.vertical;
            EXPECT_EQ(lf.lfHeight, c.height) << c.face;
            EXPECT_EQ(lf.lfWidth, 0) << c.face;
            EXPECT_EQ(lf.lfEscapement, 0) << c.face;
            EXPECT_EQ(lf.lfItalic, 0) << c.face;
        }
}

TEST(FindFont, CopiesTheEnumeratedDescription) {
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    SetLogFontFace(lf, "ＭＳ Ｐゴシック");
    ASSERT_TRUE(FindFont(lf, nullptr));
    EXPECT_STREQ(lf.lfFaceName, "ＭＳ Ｐゴシック");
    // The Japanese entry is preferred over the Latin one of the same face.
    EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(lf.lfOutPrecision, OUT_TT_ONLY_PRECIS);

    LOGFONT missing{};
    missing.lfCharSet = DEFAULT_CHARSET;
    SetLogFontFace(missing, "Lumora Bitmap Test");
    const LOGFONT before = missing;
    EXPECT_FALSE(FindFont(missing, nullptr));
    EXPECT_EQ(std::memcmp(&missing, &before, sizeof(LOGFONT)), 0);
    LOGFONT empty{};
    EXPECT_FALSE(FindFont(empty, nullptr));
}

TEST(CopyFirstChar, OneCharacterAndItsCodePageLength) {
    struct Case {
        const char* text;
        const char* first;
        int length;
    } cases[] = {
        {"漢字", "漢", 2}, {"AB", "A", 1},    {"ｱｲ", "ｱ", 1}, // half-width kana: one byte
        {"ー", "ー", 2},   {"\r\n", "\r", 1}, {"", "", 0},
    };
    for (const Case& c : cases) {
        char out[8];
        std::memset(out, 'x', sizeof(out));
        EXPECT_EQ(CopyFirstChar(c.text, out), c.length) << c.text;
        EXPECT_STREQ(out, c.first) << c.text;
    }
}

TEST(CTextColorRestorer, RestoresOnEveryWayOut) {
    COwnedImageDC dc(8, 8);
    dc.SetTextColor(RGB(1, 2, 3));
    {
        CTextColorRestorer restore(&dc, dc.GetTextColor());
        dc.SetTextColor(RGB(200, 0, 0));
        EXPECT_EQ(dc.GetTextColor(), RGB(200, 0, 0));
    }
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
    try {
        CTextColorRestorer restore(&dc, RGB(9, 9, 9));
        dc.SetTextColor(RGB(0, 200, 0));
        throw std::runtime_error("drawing failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(dc.GetTextColor(), RGB(9, 9, 9));
}
