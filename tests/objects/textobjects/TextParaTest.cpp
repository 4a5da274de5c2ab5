// The parameter copies of the three text kinds.
#include <gtest/gtest.h>

#include <string>

#include "objects/model/ObjParaText.h"
#include "objects/model/ObjParaTextCir.h"
#include "objects/model/ObjParaTextTrf.h"
#include "objects/text/ObjText.h"
#include "platform/core/TextCodec.h"

namespace {

// The same random mixes of one- and two-byte characters (in the Japanese
// code page) that Python's cp932 codec cut for the table below.
std::string RandomMix(uint32_t seed, int count) {
    // In the code page the first five entries, half-width kana among them, take one byte each and
    // the last five take two. A random mix therefore averages about 1.5 bytes a character, and the
    // 800-byte limit falls now after a whole character, now inside one.
    static const char* const kChars[] = {"A", "z", "7", "ｱ", "ﾟ", "あ", "漢", "ー", "表", "（"};
    std::string text;
    uint32_t s = seed;
    for (int i = 0; i < count; ++i) {
        // A linear congruential generator modulo 2^31. Its low bits repeat in short cycles, so the
        // choice is made from the bits above the lowest 16. Seed 1 gives 1103527590, shifted down
        // that is 16838, and the remainder 8 picks 表. The numbers in the table below hold only for
        // exactly this sequence and this order of kChars.
        s = static_cast<uint32_t>((uint64_t(s) * 1103515245u + 12345u) % 2147483648u);
        text += kChars[(s >> 16) % 10];
    }
    return text;
}

template <class Para> Para Loaded(CObjBase& obj) {
    Para para;
    para.LoadFromObject(&obj);
    return para;
}

} // namespace

// The object and its parameter copy must cut by the same rule, or a text would change on its way
// between them. A two-byte character that would straddle byte 800 is dropped whole, which leaves
// 799. In the first case 526 characters fill 800 bytes: 252 of one byte and 274 of two.
TEST(TextCut, BothCutsKeepTheLongestWholePrefixWithin800Bytes) {
    // seed, characters, characters kept, bytes kept (Python's cp932 codec).
    struct Case {
        uint32_t seed;
        int count, kept, bytes;
    } cases[] = {
        {1u, 537, 526, 800},  {2u, 574, 523, 799},  {3u, 611, 528, 800},  {5u, 685, 530, 799},
        {8u, 796, 525, 800},  {13u, 681, 540, 799}, {21u, 677, 532, 799}, {34u, 558, 540, 799},
        {55u, 735, 532, 800}, {89u, 793, 535, 800},
    };
    for (const Case& c : cases) {
        const std::string text = RandomMix(c.seed, c.count);
        CObjText obj;
        obj.SetText(text);
        CObjParaText para;
        para.SetText(text);
        for (const std::string& kept : {obj.GetText(), para.GetText()}) {
            EXPECT_EQ(Utf8CharCount(kept), size_t(c.kept)) << c.seed;
            EXPECT_EQ(Cp932Length(kept), size_t(c.bytes)) << c.seed;
            // Comparing just the first kept.size() bytes proves that the result is a prefix. The
            // two counts above would also accept a text with characters lost from its middle.
            EXPECT_EQ(text.compare(0, kept.size(), kept), 0) << c.seed;
        }
    }
    // The edge cases by hand: 801 single bytes, 401 double, 399 double + 3.
    struct Edge {
        std::string text;
        size_t bytes;
    } edges[] = {
        {std::string(801, 'a'), 800},
        {std::string(800, 'a'), 800},
        {[] {
             std::string s;
             for (int i = 0; i < 401; ++i)
                 s += "漢";
             return s;
         }(),
         800},
        {[] {
             std::string s;
             for (int i = 0; i < 399; ++i)
                 s += "漢";
             return s + "abc";
         }(),
         800},
        {[] {
             std::string s(399, 'a');
             for (int i = 0; i < 250; ++i)
                 s += "漢";
             return s;
         }(),
         799},
    };
    // 401 double characters are 802 bytes, so 400 of them stay. 399 double ones and three letters
    // make 801, so only the last letter goes. 399 letters and 200 double characters make 799, and
    // one more would reach 801.
    for (const Edge& e : edges) {
        CObjParaText para;
        para.SetText(e.text);
        EXPECT_EQ(Cp932Length(para.GetText()), e.bytes);
    }
}

// Takes one text from the object into a parameter copy, edits it there and stores it back. Frame,
// rotor and anchor are separate values that have to move together, so they are checked separately
// after the moves.
TEST(TextPara, LoadStoreAndAnchorUpkeep) {
    CObjText obj;
    obj.SetRect({100, 200, 500, 400});
    obj.GetRotor().SetRect({100, 200, 500, 400}, TRUE);
    obj.SetText("テキスト");
    obj.SetFace("ＭＳ 明朝");
    obj.Data().fontSize = 120;
    obj.Data().style = 0x05;
    auto para = obj.CreatePara();
    auto* text = dynamic_cast<CObjParaText*>(para.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "テキスト");
    EXPECT_EQ(text->GetFontName(), "ＭＳ 明朝");
    EXPECT_EQ(text->Data().fontSize, 120);

    // Offset moves frame, rotor and anchor alike.
    text->Offset({5, -3});
    // The frame moves by (5, -3), so left 100 becomes 105 and top 200 becomes 197. The anchor ends
    // on the same point, which shows that loading had put it on the frame's top-left corner.
    EXPECT_EQ(text->GetUprightRect(), CRect(105, 197, 505, 397));
    EXPECT_EQ(CPoint(text->GetRotor().GetCorner(0)), CPoint(105, 197));
    EXPECT_EQ(CPoint(text->Data().anchor), CPoint(105, 197));
    // SetRect puts the anchor on the top-left as passed.
    text->SetRect({10, 20, 30, 40}, TRUE);
    EXPECT_EQ(CPoint(text->Data().anchor), CPoint(10, 20));

    text->SetBold(FALSE);
    text->SetItalic(TRUE);
    text->SetUnderline(FALSE);
    text->SetShadow(TRUE);
    text->SetOutline(TRUE);
    // The style began as 0x05. The two FALSE calls clear its bits 0x01 and 0x04, and the three
    // TRUE calls add 0x02, 0x08 and 0x10, together 0x1A. Each setter must leave the bits of the
    // others alone.
    EXPECT_EQ(text->Data().style, 0x1A);
    text->SetText("保存");
    text->StoreToObject(&obj);
    EXPECT_EQ(obj.GetText(), "保存");
    EXPECT_EQ(obj.GetTextData().style, 0x1A);
    EXPECT_EQ(obj.GetRect(), CRect(10, 20, 30, 40));

    CObjParaText copy;
    // Assigned after default construction, so that operator= is what runs and not the copy
    // constructor.
    copy = *text;
    EXPECT_EQ(copy.GetText(), "保存");
    EXPECT_EQ(copy.GetUprightRect(), CRect(10, 20, 30, 40));
}

// The font size is scaled and clamped to 10..3000 first, and the frame then follows the ratio
// really reached, in whole percent. 120 at 5 % aims at 6 and becomes 10; 10 of 120 is 8.3 %, cut
// to 8, so a width of 1000 becomes 80. A refused zoom leaves size and frame as they were.
TEST(TextPara, ZoomFollowsTheClampedFontSize) {
    struct Case {
        WORD size;
        int16_t percent;
        BOOL result;
        WORD newSize;
        int newWidth; // of a frame 1000 x 500
    } cases[] = {
        {120, 50, TRUE, 60, 500},      // half size, half frame
        {120, 5, TRUE, 10, 80},        // aims at 6, clamped to 10: the frame by 8 %
        {10, 5, TRUE, 10, 1000},       // nothing to do
        {2000, 200, TRUE, 3000, 1500}, // clamped to 3000: 150 %
        {120, 1000, FALSE, 120, 1000}, // a frame of 10000 is too large
        {0, 200, FALSE, 0, 1000},      // no size to scale from
    };
    for (const Case& c : cases) {
        CObjParaText para;
        para.SetRect({100, 100, 1100, 600}, TRUE);
        para.Data().fontSize = c.size;
        // Moved off the frame on purpose, so that the check below can tell whether Zoom put the
        // anchor back on the top-left corner.
        para.Data().anchor = {0, 0};
        EXPECT_EQ(para.Zoom(c.percent), c.result) << c.size << " " << c.percent;
        EXPECT_EQ(para.Data().fontSize, c.newSize) << c.size << " " << c.percent;
        EXPECT_EQ(para.GetUprightRect().Width(), c.newWidth) << c.size << " " << c.percent;
        if (c.result && c.newSize != c.size) {
            EXPECT_EQ(CPoint(para.Data().anchor), CPoint(100, 100));
        }
    }
}

// The radius grows with the font size, and the frame's top-left is put on the new circle at the
// start angle. Angle 0 is straight above the centre and angles run clockwise: with centre (1000,
// 1000) and radius 300, 0 gives (1000, 700) and 90 gives (1300, 1000).
TEST(TextParaCir, ZoomPlacesTheFrameOnTheNewCircle) {
    struct Case {
        WORD radius;
        int16_t startAngle;
        int16_t percent;
        BOOL result;
        POINT topLeft;
        WORD newRadius;
    } cases[] = {
        {150, 0, 200, TRUE, {1000, 700}, 300},
        {150, 90, 200, TRUE, {1300, 1000}, 300},
        {150, 180, 200, TRUE, {1000, 1300}, 300},
        {2000, 0, 200, FALSE, {0, 0}, 2000}, // 4000 is more than 3276
    };
    for (const Case& c : cases) {
        CObjParaTextCir para;
        para.SetRect({0, 0, 200, 100}, TRUE);
        para.Data().fontSize = 120;
        para.CirData().centre = {1000, 1000};
        para.CirData().radius = c.radius;
        para.CirData().startAngle = c.startAngle;
        EXPECT_EQ(para.Zoom(c.percent), c.result) << c.startAngle;
        EXPECT_EQ(para.CirData().radius, c.newRadius);
        EXPECT_EQ(CPoint(para.GetUprightRect().TopLeft()), CPoint(c.topLeft)) << c.startAngle;
        if (c.result) {
            EXPECT_EQ(para.GetUprightRect().Size(), CSize(400, 200));
            EXPECT_EQ(CPoint(para.Data().anchor), CPoint(c.topLeft));
            EXPECT_EQ(para.Data().fontSize, 240);
        } else {
            // A radius out of range refuses the whole zoom, so frame and font size must not have
            // been scaled already.
            EXPECT_EQ(para.GetUprightRect(), CRect(0, 0, 200, 100));
            EXPECT_EQ(para.Data().fontSize, 120);
        }
    }
}

TEST(TextParaCir, RadiusHandlesAndStore) {
    CObjParaTextCir para;
    para.SetRect({0, 0, 628, 50}, TRUE);
    // The width is taken as the circumference: 628 / (2 * pi) is 99.95, cut to 99.
    EXPECT_EQ(para.GetRadiusFromWidth(), 99);
    para.CirData().centre = {300, 400};
    para.CalcRadius();
    // The radius is the distance from the centre to the frame's corner at (0, 0): the root of 300²
    // + 400² is 500.
    EXPECT_EQ(para.CirData().radius, 500);
    para.CirData().centre = {100000, 0};
    para.CalcRadius();
    EXPECT_EQ(para.CirData().radius, 65535); // saturates, never wraps
    POINT pts[12];
    int ids[12];
    EXPECT_EQ(para.GetHandles(pts, ids, nullptr), 0);

    CObjTextCir obj;
    obj.CirData().centre = {7, 8};
    obj.CirData().startAngle = 33;
    auto loaded = obj.CreatePara();
    auto* cir = dynamic_cast<CObjParaTextCir*>(loaded.get());
    ASSERT_NE(cir, nullptr);
    EXPECT_EQ(cir->CirData().startAngle, 33);
    EXPECT_EQ(obj.GetShapeHandles(pts, ids, nullptr), 0);
    cir->CirData().radius = 77;
    cir->StoreToObject(&obj);
    EXPECT_EQ(obj.CirData().radius, 77);
    CObjParaTextCir other;
    other = *cir;
    EXPECT_EQ(other.CirData().radius, 77);
    EXPECT_EQ(CPoint(other.CirData().centre), CPoint(7, 8));
}

TEST(TextParaTrf, DefaultsZoomAndCornerHandles) {
    CObjParaTextTrf para;
    EXPECT_EQ(para.GetType(), OBJ_TEXTTRF);
    EXPECT_EQ(para.GetFontName(), "ＭＳ Ｐゴシック");
    EXPECT_EQ(para.Data().fontSize, 120);
    EXPECT_EQ(para.TrfData().shadowKind, 9);
    EXPECT_EQ(para.TrfData().depth, 50);
    EXPECT_EQ(para.TrfData().angle3d, 315);
    EXPECT_EQ(para.TrfData().shadowColor, 0x808080u);
    EXPECT_EQ(para.GetHeader().color2, 0xFFFFFFu);

    // The zoom scales the frame and leaves the font size.
    para.SetRect({100, 100, 300, 200}, TRUE);
    ASSERT_TRUE(para.Zoom(150));
    // Width 200 and height 100 grow to 300 and 150 from a fixed top-left corner.
    EXPECT_EQ(para.GetUprightRect(), CRect(100, 100, 400, 250));
    EXPECT_EQ(para.Data().fontSize, 120);
    EXPECT_EQ(CPoint(para.Data().anchor), CPoint(100, 100));

    // Free-form corners carry their handles where they were moved.
    const POINT moved[4] = {{90, 80}, {420, 100}, {400, 260}, {120, 240}};
    para.SetCorners(moved);
    para.SetFreeForm();
    POINT pts[12];
    int ids[12];
    ASSERT_EQ(para.GetHandles(pts, ids, nullptr), 12);
    // The points run clockwise round the frame while the numbers go row by row, so the bottom
    // right corner comes third with number 3 and the bottom left fourth with number 2. The last
    // two of the outer ring are swapped in the same way.
    const int expectedIds[12] = {0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 11, 10};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(ids[i], expectedIds[i]) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(CPoint(pts[i]), CPoint(moved[i])) << i;
    EXPECT_EQ(CPoint(pts[4]), CPoint(105, 160)); // left edge: (90,80)-(120,240)
    EXPECT_EQ(CPoint(pts[8]), CPoint(86, 86));   // the ring: 14 outside the upright frame

    // Storing sets the object's frame first.
    CObjTextTrf obj;
    para.TrfData().decoration = 1;
    para.StoreToObject(&obj);
    EXPECT_EQ(obj.GetRect(), CRect(100, 100, 400, 250));
    EXPECT_EQ(obj.TrfData().decoration, 1);
    EXPECT_EQ(obj.GetShapeHandles(pts, ids, nullptr), 12);
    // The handle at the moved corner shows that the free-form corners were stored too, not just
    // the upright frame.
    EXPECT_EQ(CPoint(pts[0]), CPoint(90, 80));
}
