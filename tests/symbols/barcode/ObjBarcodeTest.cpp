// The barcode object: text filter, encode ladder through the real library,
// link mode, angles, geometry and the parameter copy.
#include <gtest/gtest.h>

#include <array>

#include <numeric>
#include <string>
#include <vector>

#include "merge/LinkType.h"
#include "merge/TextTable.h"
#include "objects/drawing/DrawContext.h"
#include "symbols/BarcodeLib.h"
#include "symbols/ObjBarcode.h"
#include "symbols/ObjParaBarcode.h"

namespace {

// Gives gtest an array it can compare and print side by side.
std::array<LONG, 4> Sides(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// The library comes from the program folder of the build.
const bool kLibraryFolderSet = (SetEncoderLibraryFolder(LUMORA_APPDIR), true);

// The symbology comes first because both later calls depend on it: the defaults are taken from its
// rules, and SetText filters with them. The stored text can therefore be shorter than the one
// passed in.
CObjBarcode MakeBarcode(int symbology, const std::string& text) {
    CObjBarcode obj;
    obj.SetSymbology(static_cast<BYTE>(symbology));
    obj.ApplySymbologyDefaults();
    obj.SetText(text);
    return obj;
}

// Stores text unfiltered, as a parameter copy or a file can.
void ForceText(CObjBarcode& obj, const std::string& text) {
    std::string font, old;
    // Reads the current parameters and font so that they can be written back unchanged with only
    // the text replaced. SetBarcodeData doesn't filter, which lets a test store texts that SetText
    // would have cut or cleaned.
    BarcodeParam param = obj.GetBarcodeData(font, old);
    obj.SetBarcodeData(param, font, text);
}

} // namespace

TEST(BarcodeFilter, KeepsWhatTheSymbologyAcceptsUpToItsMaximum) {
    struct Case {
        int symbology;
        std::string in;
        std::string out;
    };
    // The maximum counts the characters kept, not those typed: "12-34-56" loses its hyphens first
    // and is then cut to five digits, giving "12345".
    const Case cases[] = {
        {BARCODE_JAN_STD, "4901-2345 6789 0", "490123456789"}, // cut at twelve
        {BARCODE_JAN_OMT, "1234567890", "1234567"},
        {BARCODE_DISTRIBUTION_ADD, "12-34-56", "12345"},
        {BARCODE_ITF, "１２３４", ""}, // full-width digits are double-byte
        {BARCODE_NW7, "A123:B$-./+", "123$-./+"},
        {BARCODE_CODE39, "abc", "ABC"},
        {BARCODE_CODE39, "バーコードabc123*", "ABC123"},
        {BARCODE_CODE39, "商品コード：a-1 x%", "A-1 X%"},
        {BARCODE_CODE128, "Ｃｏｄｅ　128ｱ~", "128~"}, // half-width kana is one byte, above 127
        {BARCODE_CODE128,
         "\xff\xfe"
         "12\xe3\x81",
         "12"}, // broken UTF-8 is dropped
        {BARCODE_CODE128,
         "\xf0\x9f\x98\x80"
         "ok",
         "ok"}, // no code page form at all
        {BARCODE_CODE128, std::string(100, 'x'), std::string(96, 'x')},
    };
    for (const Case& c : cases) {
        CObjBarcode obj = MakeBarcode(c.symbology, c.in);
        EXPECT_EQ(obj.GetText(), c.out) << "symbology " << c.symbology << " \"" << c.in << "\"";
        // The free function has to give the same result as the object's SetText, which applies the
        // same rules.
        EXPECT_EQ(FilterBarcodeText(c.in, GetSymbologyRules(c.symbology)), c.out);
    }
}

TEST(BarcodeFilter, SingleByteKanaSurvivesAFilterThatKeepsIt) {
    struct KeepAll : CInputFilterInterface {
        uint32_t FilterChar(uint32_t ch) const override { return ch <= 0xFF ? ch : 0; }
        // The limit of 4 counts characters, not UTF-8 bytes. The kanji is dropped as a double-byte
        // code and takes no place, so ｱ, A, ｲ and ｳ fill the limit although they occupy ten bytes.
        IntRange GetLengthRange() const override { return {0, 4}; }
        BOOL CheckLength(std::string_view) const override { return TRUE; }
    } keepAll;
    EXPECT_EQ(FilterBarcodeText("ｱ漢Aｲｳｴｵ", keepAll), "ｱAｲｳ");
}

// Encode reports the first check that fails: -2 for a text that is too long, -3 for one that is
// too short, -4 for a length the family refuses, such as five digits for ITF, and -1 for
// characters the library rejects. An empty ITF text gives -3 although CheckLength accepts it,
// because the range is checked as well.
TEST(BarcodeEncode, ErrorLadderAndResults) {
    ASSERT_TRUE(GetPondel32().IsLoaded()) << "Pondel32 in " << LUMORA_APPDIR;
    struct Case {
        int symbology;
        std::string text;
        // 0 stands for any positive width; other values must match exactly.
        int result;
        std::string completed; // when the library was reached
    };
    const Case cases[] = {
        {BARCODE_JAN_STD, "49012345678", -3, ""},
        {BARCODE_JAN_STD, "4901234567894", -2, ""},
        {BARCODE_JAN_STD, "490123456789", 95, "4901234567894"},
        {BARCODE_JAN_OMT, "4901234", 67, "49012347"},
        {BARCODE_DISTRIBUTION_ADD, "1234", -3, ""},
        {BARCODE_DISTRIBUTION_ADD, "123456", -2, ""},
        {BARCODE_DISTRIBUTION_ADD, "12345", 0, "123457"},
        {BARCODE_DISTRIBUTION_STD, "1490123456789", 0, "14901234567891"},
        {BARCODE_ITF, "12345", -4, ""},
        {BARCODE_ITF, "", -3, ""},
        {BARCODE_ITF, "1234", 0, "1234"},
        {BARCODE_CODE39, std::string(97, 'A'), -2, ""},
        {BARCODE_CODE39, "ABC", 0, "*ABC*"},
        {BARCODE_CODE128, "Lumora 8", 0, "Lumora 8"},
        {BARCODE_CODE128, "A\x7f", -1, ""}, // the filter lets DEL through, CheckBarcode not
        {BARCODE_NW7, "1A2", -51, "A1A2A"}, // BarEncode's own code is passed on
    };
    for (const Case& c : cases) {
        CObjBarcode obj = MakeBarcode(c.symbology, "");
        // SetText would cut "4901234567894" to twelve digits and the case for -2 could not arise,
        // so the object starts empty and gets its text unfiltered.
        ForceText(obj, c.text);
        std::vector<int32_t> widths;
        const int n = obj.Encode(widths);
        const std::string what = "symbology " + std::to_string(c.symbology) + " \"" + c.text + "\"";
        if (c.result == 0) {
            EXPECT_GT(n, 0) << what;
        } else {
            EXPECT_EQ(n, c.result) << what;
        }
        // Stays empty while the checks before completion fail. The NW-7 case returns an error too
        // but has a completed text, since there the failure comes from the encoding step after it.
        EXPECT_EQ(obj.GetCompletedText(), c.completed) << what;
        if (n > 0) {
            ASSERT_FALSE(widths.empty()) << what;
            EXPECT_EQ(widths.back(), 0) << what << ": the library's end mark becomes 0";
        }
    }
}

TEST(BarcodeEncode, WidthsOfJanAndTwoWidthSymbols) {
    CObjBarcode jan = MakeBarcode(BARCODE_JAN_STD, "490123456789");
    std::vector<int32_t> widths;
    ASSERT_EQ(jan.Encode(widths), 95);
    // Three bars or spaces at each edge, five in the centre and four for each of twelve digits
    // make 3 + 24 + 5 + 24 + 3 = 59.
    ASSERT_EQ(widths.size(), 60u); // 59 elements and the final 0
    EXPECT_EQ(widths[0], -1);      // guard bars come as -1
    int modules = 0;
    // The sign only marks guard bars, so the magnitudes are added; the final 0 adds nothing.
    for (int32_t w : widths)
        modules += w < 0 ? -w : w;
    EXPECT_EQ(modules, 95);

    CObjBarcode nw7 = MakeBarcode(BARCODE_NW7, "123");
    // Set after MakeBarcode, whose defaults put 'A' in both places.
    nw7.SetStartChar('B');
    nw7.SetStopChar('C');
    widths.clear();
    const int n = nw7.Encode(widths);
    EXPECT_EQ(nw7.GetCompletedText(), "B123C");
    // Five characters, B123C, have seven elements each and a gap between neighbours: 8 x 5 less
    // the gap after the last one is 39, and the final 0 makes 40.
    ASSERT_EQ(widths.size(), 8u * 5 - 1 + 1);
    int sum = 0;
    // Stops before the last entry, because the closing 0 is neither a narrow nor a wide element.
    for (size_t i = 0; i + 1 < widths.size(); ++i) {
        EXPECT_TRUE(widths[i] == 1 || widths[i] == 3) << i << ": " << widths[i];
        sum += widths[i];
    }
    EXPECT_EQ(n, sum) << "wide 3 and gap 1 make the width the sum of the values";
}

TEST(BarcodeEncode, DamagedSymbologyIndexUsesJanRulesAndEncodesNothing) {
    CObjBarcode obj = MakeBarcode(BARCODE_JAN_STD, "490123456789");
    // 9 is the first index outside the table. The twelve digits satisfy the JAN rules used
    // instead, so the length checks pass and the -1 comes from a later step.
    obj.SetSymbology(9);
    std::vector<int32_t> widths{7, 7};
    EXPECT_EQ(obj.Encode(widths), -1);
    // The list starts as {7, 7}, so this shows that it ends in 0 even after a failed call.
    EXPECT_EQ(widths.back(), 0);
    ForceText(obj, "4901");
    // Four digits fall short of the JAN minimum, and this check comes before the one that gave -1
    // above.
    EXPECT_EQ(obj.Encode(widths), -3);
}

TEST(BarcodeEncode, FailedCheckKeepsThePreviousCompletedText) {
    CObjBarcode obj = MakeBarcode(BARCODE_NW7, "123");
    std::vector<int32_t> widths;
    ASSERT_GT(obj.Encode(widths), 0);
    EXPECT_EQ(obj.GetCompletedText(), "A123A");
    ForceText(obj, "1#3"); // no NW-7 character: CheckBarcode refuses
    EXPECT_EQ(obj.Encode(widths), -1);
    // The completed text can belong to an earlier symbol, so only the result of Encode tells
    // whether it matches the current text.
    EXPECT_EQ(obj.GetCompletedText(), "A123A");
}

// Calls the binding directly, without the object's checks in front of it. A refused text must
// leave both output arguments as they were, which is why they start with recognizable values.
TEST(BarcodeEncode, BindingRefusesTextsLongerThanItsBuffer) {
    std::vector<int32_t> widths{5};
    std::string completed = "before";
    EXPECT_EQ(GetBarcodeEncodeDLL().Encode(widths, completed, std::string(253, '1'),
                                           BARCODE_CODE128, 3, 1, TRUE),
              -1);
    EXPECT_EQ(completed, "before");
    EXPECT_EQ(widths, std::vector<int32_t>{5});
    // Code 128 with an empty text: start, check and stop.
    EXPECT_GT(GetBarcodeEncodeDLL().Encode(widths, completed, "", BARCODE_CODE128, 3, 1, TRUE), 0);
    // Six elements each for start and check, seven for stop and one end mark make 20. The earlier
    // 5 is gone, so the list is replaced and not appended to.
    EXPECT_EQ(widths.size(), 20u);
    // The binding passes on the library's end mark as it is; turning it into 0 happens in
    // CObjBarcode::Encode.
    EXPECT_EQ(widths.back(), -255);
}

namespace {

// Each test gets its own table with link mode switched on, so a test can switch it off without
// affecting others.
class LinkMode : public ::testing::Test {
protected:
    void SetUp() override { m_table.SetLinkMode(1); }
    // The context points to the fixture's table and doesn't own it. Its own link mode is
    // independent of the table's, and a merged text needs both to be on.
    SDrawContext Context(BYTE linkMode, int row) {
        SDrawContext c;
        c.Init(96, 96);
        c.linkMode = linkMode;
        c.linkTable = &m_table;
        c.mergeRow = row;
        return c;
    }

    CTextTable m_table;
};

} // namespace

TEST_F(LinkMode, TakesTheFilteredCellOfTheRowBeingDrawn) {
    // The arguments are column, then row: column 2 is the one the object is linked to below, and 4
    // is the row of the first context.
    m_table.SetCell(2, 4, "12-345");
    m_table.SetCell(2, 5, "4901-2345-6789");
    CObjBarcode obj = MakeBarcode(BARCODE_JAN_STD, "490123456789");
    obj.GetLink().SetColumn(2);
    SDrawContext row4 = Context(1, 4), row5 = Context(1, 5), noRow = Context(1, -1);
    SDrawContext screen = Context(0, 4); // a drawing without merge data
    std::vector<int32_t> widths;

    obj.SetDrawContext(&row4);
    EXPECT_EQ(obj.GetEncodeText(), "12345");
    // The cell keeps five digits after filtering, too few for JAN, and Encode fails instead of
    // falling back to the object's own valid text.
    EXPECT_EQ(obj.Encode(widths), -3);

    obj.SetDrawContext(&row5);
    EXPECT_EQ(obj.Encode(widths), 95);
    EXPECT_EQ(obj.GetCompletedText(), "4901234567894");

    // Every other case takes the object's own text.
    obj.SetDrawContext(&noRow);
    EXPECT_EQ(obj.GetEncodeText(), "490123456789");
    obj.SetDrawContext(&screen);
    EXPECT_EQ(obj.GetEncodeText(), "490123456789");
    obj.SetDrawContext(nullptr);
    EXPECT_EQ(obj.GetEncodeText(), "490123456789");
    obj.SetDrawContext(&row4);
    // The context still asks for merge data, but the table's mode alone is enough to bring back
    // the object's own text.
    m_table.SetLinkMode(0);
    EXPECT_EQ(obj.GetEncodeText(), "490123456789");
    m_table.SetLinkMode(1);
    obj.GetLink().SetColumn(CLinkType::kNone);
    EXPECT_EQ(obj.GetEncodeText(), "490123456789");
    obj.GetLink().SetColumn(2);
    // Changes the context after it was handed over; the object sees this because it keeps the
    // pointer and reads the context when the text is requested.
    row4.linkTable = nullptr;
    EXPECT_EQ(obj.GetEncodeText(), "490123456789");
}

// From 0 upwards, an angle halfway between two quarter turns goes to the higher one: 44 gives 0
// and 45 gives 90. 315 would go to 360, which wraps to 0.
TEST(BarcodeAngles, SnapAndRotation) {
    const std::pair<int, int> snaps[] = {{44, 0},     {45, 90},    {315, 0},   {-90, 0},
                                         {-135, 270}, {134, 90},   {135, 180}, {404, 0},
                                         {-46, 0},    {-136, 270}, {-405, 0},  {269, 270}};
    for (auto [in, out] : snaps)
        EXPECT_EQ(SnapAngleTo90(in), out) << in;
    // 2147483647 leaves 127 after division by 360, and so does the right-hand value of 1927.
    // Adding 45 for rounding before that reduction would overflow an int.
    EXPECT_EQ(SnapAngleTo90(2147483647), SnapAngleTo90(2147483647 % 360 + 360 * 5));

    CObjBarcode obj;
    EXPECT_TRUE(obj.CanRotateTo(270));
    EXPECT_TRUE(obj.CanRotateTo(-90));
    EXPECT_FALSE(obj.CanRotateTo(45));
    int angle = 100;
    // Rounds the argument in place, whereas CanRotateTo only answers whether an angle is already a
    // quarter turn.
    EXPECT_TRUE(obj.NormalizeAngle(angle));
    EXPECT_EQ(angle, 90);
}

TEST(BarcodeGeometry, QuietZonesBearerGuardAndBarsWidth) {
    CObjBarcode jan = MakeBarcode(BARCODE_JAN_STD, "");
    // Modules are in micrometres and results in tenths of a millimetre: ten modules of 330 make
    // 3300, hence 33.
    EXPECT_EQ(Sides(jan.GetQuietZones()), Sides(RECT{33, 0, 33, 0}));
    EXPECT_EQ(jan.GetGuardBarHeight(), 245); // 24510 um scaled by 2286/2286
    EXPECT_FALSE(jan.HasBearerBar());
    EXPECT_EQ(jan.GetBearerBarWidth().cx, 0);
    EXPECT_EQ(jan.CalcBarsWidth({}, 95), 314); // MulDiv(330, 95, 100) rounds 313.5 up

    CObjBarcode janShort = MakeBarcode(BARCODE_JAN_OMT, "");
    // The defaults give the short JAN a height of 2286, but its guard height refers to a nominal
    // 1823. At 1823 the nominal 19860 is unscaled and gives 198; at 2286 it grows to about 24904
    // and gives 249.
    janShort.SetBarHeight(1823);
    EXPECT_EQ(janShort.GetGuardBarHeight(), 198);
    janShort.SetBarHeight(2286);
    EXPECT_EQ(janShort.GetGuardBarHeight(), 249);

    CObjBarcode itf = MakeBarcode(BARCODE_DISTRIBUTION_STD, "");
    EXPECT_TRUE(itf.HasBearerBar());
    EXPECT_EQ(itf.GetBearerBarWidth().cx, 47); // 1000 x 480 / 10160
    EXPECT_EQ(itf.GetBearerBarWidth().cy, 47);
    EXPECT_EQ(Sides(itf.GetQuietZones()), Sides(RECT{100, 0, 100, 0}));
    EXPECT_EQ(itf.GetGuardBarHeight(), 0);

    CObjBarcode nw7 = MakeBarcode(BARCODE_NW7, "");
    // two wide at 2.5 and two narrow: 7 modules of 0.3 mm
    EXPECT_EQ(nw7.CalcBarsWidth({1, 3, 1, 3, 0}, 8), 21);
    CObjBarcode code128 = MakeBarcode(BARCODE_CODE128, "");
    // Here the second argument counts: 100 modules of 300 micrometres are 30 mm, whatever the
    // listed widths add up to.
    EXPECT_EQ(code128.CalcBarsWidth({2, 3, 1, 0}, 100), 300); // four widths: in modules
}

TEST(BarcodeParameters, DefaultsFollowTheSymbologyAndKeepTheText) {
    CObjBarcode obj;
    EXPECT_EQ(obj.GetType(), OBJ_BARCODE);
    // A new object has no usable sizes or font until the symbology defaults are applied.
    EXPECT_EQ(obj.GetModuleWidth(), 0);
    EXPECT_EQ(obj.GetFontName(), "");
    obj.SetSymbology(BARCODE_NW7);
    obj.SetText("123");
    obj.ApplySymbologyDefaults();
    EXPECT_EQ(obj.GetStartChar(), 'A');
    EXPECT_EQ(obj.GetStopChar(), 'A');
    EXPECT_EQ(obj.GetModuleWidth(), 300);
    EXPECT_EQ(obj.GetBarHeight(), 1000);
    EXPECT_EQ(obj.GetRatio(), 25);
    EXPECT_EQ(obj.GetFontSize(), 12);
    EXPECT_EQ(obj.GetShowText(), 1);
    EXPECT_EQ(obj.GetQuietZone(), 1);
    EXPECT_EQ(obj.GetFontName(), "ＭＳ ゴシック");
    obj.SetSymbology(BARCODE_CODE39);
    obj.ApplySymbologyDefaults();
    // Code 39 has no selectable start and stop characters, so the 'A' left from NW-7 must be
    // replaced by -1.
    EXPECT_EQ(obj.GetStartChar(), -1);
    EXPECT_EQ(obj.GetStopChar(), -1);
    EXPECT_EQ(obj.GetText(), "123");
    EXPECT_EQ(obj.GetSymbologyIndex(), BARCODE_CODE39);
}

TEST(BarcodeParameters, ParameterCopyAndObjectCopy) {
    // A fresh parameter object already has a ratio and start and stop characters, yet its module
    // width is 0, so these are not the full defaults of a symbology.
    CObjParaBarcode fresh;
    EXPECT_EQ(fresh.GetType(), OBJ_BARCODE);
    EXPECT_EQ(fresh.GetRatio(), 25);
    EXPECT_EQ(fresh.GetStartChar(), 'A');
    EXPECT_EQ(fresh.GetStopChar(), 'A');
    EXPECT_EQ(fresh.GetModuleWidth(), 0);

    CObjBarcode obj = MakeBarcode(BARCODE_CODE128, "Lumora");
    obj.SetRect({100, 100, 600, 300});
    obj.GetLink().SetColumn(3);
    const POINT outline[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    obj.SetOutline(outline, {0, 0, 1, 1});

    std::unique_ptr<CObjParaBase> para = obj.CreatePara();
    auto* barcodePara = dynamic_cast<CObjParaBarcode*>(para.get());
    ASSERT_NE(barcodePara, nullptr);
    EXPECT_EQ(barcodePara->GetText(), "Lumora");
    EXPECT_EQ(barcodePara->GetModuleWidth(), 300);
    EXPECT_EQ(barcodePara->GetLink().GetColumn(), 3);

    // Gives the object a picture, since without one the later check for an empty cache would prove
    // nothing.
    ASSERT_TRUE(obj.GetBitmap().Create(CSize(4, 3)));
    // Set before the text so that "abc" ends up as the capitals Code 39 requires.
    barcodePara->SetSymbology(BARCODE_CODE39);
    barcodePara->SetText("abc");
    barcodePara->StoreToObject(&obj);
    EXPECT_EQ(obj.GetText(), "ABC");
    EXPECT_EQ(obj.GetSymbologyIndex(), BARCODE_CODE39);
    EXPECT_EQ(obj.GetBitmap().GetSize().cx, 0) << "the picture cache is emptied";
    EXPECT_EQ(Sides(obj.GetOutlineRect()), Sides(RECT{0, 0, 0, 0}))
        << "a parameter change empties the outline";

    // StoreToObject emptied the outline, so it is set again; only then does the empty outline of
    // the copy show that copying leaves it out while id, text, frame and link are taken over.
    obj.SetOutline(outline, {0, 0, 1, 1});
    CObjBarcode copy(obj);
    EXPECT_EQ(copy.GetId(), obj.GetId());
    EXPECT_EQ(copy.GetText(), "ABC");
    EXPECT_EQ(copy.GetRect(), obj.GetRect());
    EXPECT_EQ(copy.GetLink().GetColumn(), 3);
    EXPECT_EQ(Sides(copy.GetOutlineRect()), Sides(RECT{0, 0, 0, 0}));
    EXPECT_TRUE(copy.IsLinkable());
}

TEST(BarcodeHitTest, OutlineWhenDrawnElseTheRotatedFrame) {
    CObjBarcode obj;
    obj.SetRect({100, 100, 300, 200});
    obj.GetRotor().SetRect({100, 100, 300, 200}, TRUE);
    EXPECT_TRUE(obj.HitTest(nullptr, {150, 150}));
    // A point exactly on the corner of the frame counts as a hit.
    EXPECT_TRUE(obj.HitTest(nullptr, {100, 100}));
    EXPECT_FALSE(obj.HitTest(nullptr, {310, 150}));
    EXPECT_FALSE(obj.HitTest(nullptr, {150, 90}));

    // A diamond drawn around (200, 150).
    const POINT diamond[4] = {{200, 50}, {350, 150}, {200, 250}, {50, 150}};
    obj.SetOutline(diamond, {50, 50, 350, 250});
    // x = 320 lies beyond the frame's right side at 300 but inside the diamond, whose tip is at
    // 350, so the outline has replaced the frame.
    EXPECT_TRUE(obj.HitTest(nullptr, {320, 150}));
    // The point lies within the outline's bounds of 50 to 350 by 50 to 250, but 110/150 + 60/100
    // is about 1.33, and above 1 means outside the diamond. Testing the bounds alone would report
    // a hit.
    EXPECT_FALSE(obj.HitTest(nullptr, {90, 90})) << "inside the frame, outside the outline";
}
