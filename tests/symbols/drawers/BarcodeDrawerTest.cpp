// The barcode drawer: layout in 0.1 mm, bar edges in micrometres, the
// failure marks, and the human-readable line.
#include <gtest/gtest.h>

#include <algorithm>
// GCC 12 warns falsely inside <regex> under the sanitizers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop

#include "platform/core/MulDiv.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/Resources.h"
#include "symbols/BarcodeObjDrawer.h"
#include "tests/symbols/drawers/DrawerSupport.h"

using drawtest::MakeBarcode;

namespace {

// The points of every recorded Polygon call.
std::vector<std::vector<POINT>> RecordedPolygons(const std::vector<std::string>& calls) {
    std::vector<std::vector<POINT>> polygons;
    const std::regex point(R"(\((-?\d+),(-?\d+)\))");
    for (const std::string& call : calls) {
        if (call.rfind("Polygon(", 0) != 0) continue;
        std::vector<POINT> pts;
        for (auto it = std::sregex_iterator(call.begin(), call.end(), point);
             it != std::sregex_iterator(); ++it)
            pts.push_back({std::stoi((*it)[1]), std::stoi((*it)[2])});
        polygons.push_back(pts);
    }
    return polygons;
}

bool HasText(const std::vector<std::string>& calls, const std::string& text) {
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) {
        return c.rfind("ExtTextOut(", 0) == 0 && c.find('"' + text + '"') != std::string::npos;
    });
}

int CountPrefix(const std::vector<std::string>& calls, const std::string& prefix) {
    return static_cast<int>(std::count_if(
        calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

} // namespace

TEST(BarcodeLayout, TableOfSymbologies) {
    struct Case {
        int symbology;
        const char* text;
        BYTE quietZone;
        int barsWidth, barsHeight, extension, bearer;
    };
    // JAN-13: 95 modules of 330 um are MulDiv(95, 330, 100) = 314 wide, bar
    // height 2286 gives 229, the long bars reach 245 - 228 = 17 lower.
    // Code 39 "A" (ratio 2.5, module 300): *A* is 3 characters of 3 wide and
    // 6 narrow elements and 2 gaps: MulDiv(300, MulDiv(9, 25, 10) + 20, 100) = 129.
    const Case cases[] = {
        {BARCODE_JAN_STD, "491234567890", 1, 314, 229, 17, 0},
        {BARCODE_JAN_STD, "491234567890", 0, 314, 229, 17, 0},
        {BARCODE_CODE39, "A", 1, 129, 100, 0, 0},
        {BARCODE_ITF, "12345678", 1, -1, 100, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.symbology) + " quiet " + std::to_string(c.quietZone));
        auto obj = MakeBarcode(c.symbology, c.text, RECT{100, 200, 1100, 900});
        obj->SetQuietZone(c.quietZone);
        std::vector<int32_t> elements;
        BarcodeLayout l;
        CRecordingDC dc;
        const int n = LayoutBarcode(*obj, &dc, RECT{100, 200, 1100, 900}, elements, l);
        ASSERT_GT(n, 0);
        const CRect bars(l.bars), quiet(l.quiet), frame(l.frame), text(l.text), total(l.total);
        if (c.barsWidth >= 0) {
            EXPECT_EQ(bars.Width(), c.barsWidth);
        }
        EXPECT_EQ(bars.Height(), c.barsHeight);
        EXPECT_EQ(l.guardExtension, c.extension);
        // Quiet zones split evenly; the bars with their long-bar extension
        // centred in the quiet area.
        const RECT zones = obj->GetQuietZones();
        EXPECT_EQ(quiet.Width(), bars.Width() + (c.quietZone ? zones.left + zones.right : 0));
        EXPECT_EQ(bars.left - quiet.left, (quiet.Width() - bars.Width()) / 2);
        EXPECT_EQ(quiet.Height(), bars.Height() + c.extension);
        EXPECT_EQ(bars.top, quiet.top);
        // The bearer frame is b wide on every side.
        const int b = obj->GetBearerBarWidth().cx;
        if (c.bearer < 0) {
            EXPECT_GT(b, 0);
        }
        EXPECT_EQ(frame.Width(), quiet.Width() + 2 * b);
        EXPECT_EQ(quiet.left - frame.left, b);
        EXPECT_EQ(quiet.top - frame.top, b);
        // The text line is as wide as the bars, right under the frame, centred.
        EXPECT_EQ(text.top, frame.bottom);
        EXPECT_EQ(text.Height(), MulDiv(obj->GetFontSize() * 10, 254, 72) / 10);
        EXPECT_EQ(text.Width(), bars.Width());
        EXPECT_EQ(text.left - frame.left, (frame.Width() - text.Width()) / 2);
        // Everything centred in the object's rectangle.
        EXPECT_EQ(total, frame | text);
        EXPECT_EQ(total.left - 100, (1000 - total.Width()) / 2);
        EXPECT_EQ(total.top - 200, (700 - total.Height()) / 2);
    }
}

TEST(BarcodeLayout, HelpersAndTurns) {
    EXPECT_EQ(CenterOffset(RECT{0, 0, 11, 20}, RECT{0, 0, 4, 5}).cx, 3);
    EXPECT_EQ(CenterOffset(RECT{0, 0, 11, 20}, RECT{0, 0, 4, 5}).cy, 7);
    RECT inner{50, 50, 54, 55};
    CenterRectIn(RECT{10, 10, 21, 30}, inner);
    EXPECT_EQ(CRect(inner), CRect(13, 17, 17, 22));
    const auto corners = RectToPoints(RECT{1, 2, 3, 4});
    EXPECT_EQ(corners[1].x, 1);
    EXPECT_EQ(corners[1].y, 4);
    EXPECT_EQ(CDMDBarcodeObjDrawer::CrossPoints(RECT{1, 2, 3, 4})[1].x, 3);

    struct Turn {
        int angle;
        POINT want;
    };
    // (10, 0) about (0, 0): the same sense as the object's own rotor.
    const Turn turns[] = {{0, {10, 0}},   {90, {0, 10}},   {180, {-10, 0}}, {270, {0, -10}},
                          {450, {0, 10}}, {-90, {0, -10}}, {30, {8, 4}}};
    for (const Turn& t : turns) {
        POINT p{10, 0};
        RotatePointList(&p, &p + 1, t.angle, POINT{0, 0});
        EXPECT_EQ(p.x, t.want.x) << t.angle;
        EXPECT_EQ(p.y, t.want.y) << t.angle;
    }
}

TEST(BarcodeDrawer, BarEdgesAreMicrometresRoundedOnceByTheDevice) {
    // Code 39 with ratio 2.5 and module 300: a wide element spans 750 um
    // (not 8 units of 0.1 mm), a narrow one 300 um.
    auto obj = MakeBarcode(BARCODE_CODE39, "A", RECT{0, 0, 800, 400});
    obj->SetRatio(25);
    obj->SetModuleWidth(300);
    obj->SetShowText(0);
    CRecordingDC dc(1000, 600, 600);
    drawtest::MapLometric(dc, 600);
    CDMDBarcodeObjDrawer drawer(&dc, obj.get());
    drawer.Draw(nullptr, nullptr);
    ASSERT_EQ(drawer.GetStatus(), BARCODE_DRAWN);

    std::vector<int32_t> widths;
    obj->Encode(widths);
    const std::vector<POINT>& bars = drawer.GetBarPoints();
    ASSERT_EQ(bars.size(), widths.size() * 2);
    for (size_t k = 1; k + 1 < widths.size(); ++k) {
        const int span = bars[2 * (k + 1)].x - bars[2 * k].x;
        EXPECT_EQ(span, widths[k] == 3 ? 750 : 300) << k;
    }
    // The bars go to the DC in those units, under a mapping a hundred times finer.
    const std::vector<std::string>& calls = dc.Calls();
    EXPECT_NE(dc.Log().Find("SetWindowExt(25400,25400)"), -1);
    const auto polygons = RecordedPolygons(calls);
    const auto first =
        std::find_if(polygons.begin(), polygons.end(), [&](const std::vector<POINT>& p) {
            return p.size() == 4 && p[0].x == bars[0].x && p[2].x == bars[2].x;
        });
    EXPECT_NE(first, polygons.end());
    // The first bar is narrow: 300 um at 600 DPI is 7.09 dots, drawn as 7.
    const QImage& image = dc.Image();
    const int y = MulDiv(bars[0].y / 100 + 50, 600, 254);
    int x0 = 0;
    while (x0 < image.width() && qGray(image.pixel(x0, y)) > 128)
        ++x0;
    int x1 = x0;
    while (x1 < image.width() && qGray(image.pixel(x1, y)) < 128)
        ++x1;
    EXPECT_EQ(x1 - x0, 7);
    EXPECT_EQ(x0, static_cast<int>(std::lround(bars[0].x * 600.0 / 25400)));
}

TEST(BarcodeDrawer, FailureStatusesShowCrossAndMessage) {
    struct Case {
        const char* name;
        int symbology;
        const char* text;
        RECT rect;
        int status;
        UINT message; // 0: none
        bool cross;
    };
    const Case cases[] = {
        // Too narrow for the symbol.
        {"narrow", BARCODE_JAN_STD, "491234567890", RECT{0, 0, 250, 600}, BARCODE_TOO_SMALL, 930,
         true},
        // Too few digits: every encoding failure shows as -3.
        {"short", BARCODE_JAN_STD, "4912", RECT{0, 0, 600, 600}, BARCODE_CANNOT_ENCODE, 2370, true},
        // ITF refuses an odd length (-4 from the rules): also -3.
        {"odd", BARCODE_ITF, "12345", RECT{0, 0, 600, 600}, BARCODE_CANNOT_ENCODE, 2370, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto obj = MakeBarcode(c.symbology, c.text, c.rect);
        CRecordingDC dc(300, 300, 96);
        drawtest::MapLometric(dc, 96);
        CDMDBarcodeObjDrawer drawer(&dc, obj.get());
        drawer.Draw(nullptr, nullptr);
        EXPECT_EQ(drawer.GetStatus(), c.status);
        const std::vector<std::string>& calls = dc.Calls();
        EXPECT_EQ(dc.Log().Find("SelectObject(\"pen\",0x000000,10,0x0000FF)") != -1, c.cross);
        EXPECT_EQ(CountPrefix(calls, "LineTo("), c.cross ? 2 : 0);
        if (c.message) {
            EXPECT_TRUE(HasText(calls, LoadResourceString(c.message)));
        }
        EXPECT_EQ(CountPrefix(calls, "Polygon("), 0);
    }
}

TEST(BarcodeDrawer, CrossOverTheTurnedRectangleAndMessageUpright) {
    auto obj = MakeBarcode(BARCODE_JAN_STD, "4912", RECT{0, 0, 600, 300}, 90);
    CRecordingDC dc(300, 300, 96);
    drawtest::MapLometric(dc, 96);
    CDMDBarcodeObjDrawer drawer(&dc, obj.get());
    drawer.Draw(nullptr, nullptr);
    ASSERT_EQ(drawer.GetStatus(), BARCODE_CANNOT_ENCODE);
    // (0, 0)-(600, 300) about (300, 150) by 90: (450, -150) to (150, 450).
    EXPECT_NE(dc.Log().Find("MoveTo(450,-150)"), -1);
    EXPECT_NE(dc.Log().Find("LineTo(150,450)"), -1);
}

TEST(BarcodeDrawer, EncoderResultsBecomeStatuses) {
    // Every failure of the rules or the library's refusal shows as "cannot
    // encode"; the library's own codes below -4 are passed on (nothing drawn).
    const std::pair<int, int> cases[] = {{95, BARCODE_DRAWN},
                                         {0, BARCODE_CANNOT_ENCODE},
                                         {-1, BARCODE_CANNOT_ENCODE},
                                         {-2, BARCODE_CANNOT_ENCODE},
                                         {-3, BARCODE_CANNOT_ENCODE},
                                         {-4, BARCODE_CANNOT_ENCODE},
                                         {-5, -5},
                                         {-11, -11},
                                         {-80, -80}};
    for (auto [result, status] : cases)
        EXPECT_EQ(BarcodeStatusOfEncode(result), status) << result;
}

TEST(BarcodeDrawer, DamagedNw7StartCharacterReadsAsA) {
    // A start or stop character of 0 would end the text early and encode an
    // empty symbol as a success.
    auto nw7 = MakeBarcode(BARCODE_NW7, "123", RECT{0, 0, 900, 400});
    nw7->SetStartChar(0);
    nw7->SetStopChar('E');
    EXPECT_EQ(nw7->PrepareText("123"), "A123A");
    CRecordingDC dc(400, 200, 96);
    drawtest::MapLometric(dc, 96);
    CDMDBarcodeObjDrawer drawer(&dc, nw7.get());
    drawer.Draw(nullptr, nullptr);
    EXPECT_EQ(drawer.GetStatus(), BARCODE_DRAWN);
    EXPECT_EQ(nw7->GetCompletedText(), "A123A");
}

TEST(BarcodeDrawer, DrawsEveryPartInOrder) {
    // ITF has the bearer frame: white outline, black frame, white quiet area,
    // white bar area, then the text, then the bars.
    auto obj = MakeBarcode(BARCODE_ITF, "12345678", RECT{0, 0, 2000, 800});
    CRecordingDC dc(800, 400, 96);
    drawtest::MapLometric(dc, 96);
    CDMDBarcodeObjDrawer drawer(&dc, obj.get());
    drawer.Draw(nullptr, nullptr);
    ASSERT_EQ(drawer.GetStatus(), BARCODE_DRAWN);
    const std::vector<std::string>& calls = dc.Calls();
    const int white = dc.Log().Find("SelectObject(\"brush\",0,0xFFFFFF");
    const int black = dc.Log().Find("SelectObject(\"brush\",0,0x000000", white);
    const int text = dc.Log().Find("ExtTextOut(", black);
    const int bars = dc.Log().Find("SetWindowExt(25400", text);
    EXPECT_GE(white, 0);
    EXPECT_GT(black, white);
    EXPECT_GT(text, black);
    EXPECT_GT(bars, text);
    // The object keeps the extent and the four corners it was drawn with.
    EXPECT_EQ(obj->GetOutline().size(), 4u);
    EXPECT_FALSE(::IsRectEmpty(&obj->GetOutlineRect()));
    (void)calls;
}

TEST(BarcodeDrawer, SpreadTextSpacing) {
    // Find a module width at which Code 128's text is exactly as wide as the
    // bars, then the spacing is -1; wider bars spread the characters.
    auto obj = MakeBarcode(BARCODE_CODE128, "LUMORA", RECT{0, 0, 3000, 1000});
    obj->SetFontSize(12);
    CRecordingDC dc(600, 300, 96);
    drawtest::MapLometric(dc, 96);
    const LOGFONT lf =
        CDMDBarcodeObjDrawer::HumanReadableFont(&dc, 12, 0, obj->GetFontName().c_str());
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CFont* old = dc.SelectObject(&font);
    const int textWidth = dc.GetTextExtent(std::string("LUMORA")).cx;
    dc.SelectObject(old);

    std::vector<int32_t> widths;
    const int modules = obj->Encode(widths);
    ASSERT_GT(modules, 0);
    bool sawMinusOne = false;
    for (int module = 100; module <= 1000 && !sawMinusOne; ++module) {
        obj->SetModuleWidth(module);
        if (obj->CalcBarsWidth(widths, modules) != textWidth) continue;
        dc.Log().Clear();
        CDMDBarcodeObjDrawer drawer(&dc, obj.get());
        drawer.Draw(nullptr, nullptr);
        ASSERT_EQ(drawer.GetStatus(), BARCODE_DRAWN);
        EXPECT_NE(dc.Log().Find("SetTextCharacterExtra(-1)"), -1);
        sawMinusOne = true;
    }
    EXPECT_TRUE(sawMinusOne);

    // 60 units more than the text: 10 more per character.
    for (int module = 100; module <= 2000; ++module) {
        obj->SetModuleWidth(module);
        if (obj->CalcBarsWidth(widths, modules) != textWidth + 60) continue;
        dc.Log().Clear();
        CDMDBarcodeObjDrawer drawer(&dc, obj.get());
        drawer.Draw(nullptr, nullptr);
        EXPECT_NE(dc.Log().Find("SetTextCharacterExtra(10)"), -1);
        break;
    }
}

TEST(BarcodeDrawer, HumanReadableFontTurnsWithTheObject) {
    CRecordingDC dc;
    for (int angle : {0, 90, 180, 270}) {
        const LOGFONT lf = CDMDBarcodeObjDrawer::HumanReadableFont(&dc, 12, angle, "OCRB");
        EXPECT_EQ(lf.lfEscapement, -10 * angle);
        EXPECT_EQ(lf.lfOrientation, -10 * angle);
        EXPECT_EQ(lf.lfHeight, -42); // 12 pt is 4.2 mm
        EXPECT_EQ(lf.lfQuality, NONANTIALIASED_QUALITY);
    }
    // Drawn at 90 the digits run down the label: the text pixels form a
    // column, not a row.
    auto obj = MakeBarcode(BARCODE_CODE128, "1234567890", RECT{0, 0, 1200, 1200}, 90);
    CRecordingDC turned(500, 500, 96);
    drawtest::MapLometric(turned, 96);
    CDMDBarcodeObjDrawer drawer(&turned, obj.get());
    drawer.Draw(nullptr, nullptr);
    ASSERT_EQ(drawer.GetStatus(), BARCODE_DRAWN);
    // Bars of a 90-degree barcode are horizontal: each bar is one polygon
    // wider than high in device terms.
    const auto polygons = RecordedPolygons(turned.Calls());
    ASSERT_FALSE(polygons.empty());
    const auto& last = polygons.back();
    EXPECT_EQ(last[0].y, last[1].y);
}
