// The pixel-exact click test as the label view asks it: a click hits what
// is drawn, not the rectangle around it; and the thick-line zone.
#include "ViewFixture.h"

#include "APP/views/OMUISelClicker.h"
#include "objects/model/ObjGroup.h"
#include "objects/text/ObjText.h"

namespace {

using Click = LabelViewFixture;

TEST_F(Click, EachKindIsHitOnWhatItDraws) {
    view->RestoreZoom(100, 40005);
    const int b = view->GetBleed();
    CObjEllipse* ring = AddEllipse({b + 20, b + 20, b + 220, b + 160}, false, 5);
    CObjEllipse* disc = AddEllipse({b + 300, b + 20, b + 500, b + 160}, true, 0);
    CObjLine* line = AddLine({b + 20, b + 200}, {b + 260, b + 320}, 1);
    CObjRect* frameRect = AddRect({b + 300, b + 200, b + 500, b + 320}, false, 3);
    auto* text = static_cast<CObjText*>(doc->CreateObject(nullptr, OBJ_TEXT, 1));
    ASSERT_NE(text, nullptr);
    {
        auto para = text->CreatePara();
        para->SetRect(RECT{b + 20, b + 400, b + 420, b + 700}, TRUE);
        para->StoreToObject(text);
        text->SetText("ABC");
        text->Data().fontSize = 200;
    }
    CObjBase* background = doc->CreateObject(nullptr, OBJ_EDGE, 1);
    ASSERT_NE(background, nullptr);

    // Device points: one pixel is about 2.6 units at 100 %.
    auto at = [&](POINT logical, int dxPixels = 0, int dyPixels = 0) {
        const QPoint d = Device(logical) + QPoint(dxPixels, dyPixels);
        return POINT{d.x(), d.y()};
    };
    // The line's normal, one unit of it in pixels.
    const double len = std::hypot(240.0, 120.0);
    const double nx = -120.0 / len, ny = 240.0 / len;
    const POINT mid{b + 140, b + 260};
    struct Case {
        const char* what;
        POINT client;
        CObjBase* expected;
    };
    const Case cases[] = {
        {"ring outline", at({b + 20, b + 90}), ring},
        {"ring middle", at({b + 120, b + 90}), nullptr},
        {"disc middle", at({b + 400, b + 90}), disc},
        {"line, 3 px beside", POINT{at(mid).x + int(3 * nx), at(mid).y + int(3 * ny)}, line},
        {"line, 10 px beside", POINT{at(mid).x + int(10 * nx), at(mid).y + int(10 * ny)}, nullptr},
        {"frame edge", at({b + 300, b + 260}), frameRect},
        {"frame middle", at({b + 400, b + 260}), nullptr},
        {"on the letters", at({b + 40, b + 420}), text},
        {"text frame below the letters", at({b + 200, b + 680}), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(view->HitObjectAt(c.client), c.expected);
    }
    // The background is never hit, not even where nothing else is.
    CPreparedDC dc(view, nullptr);
    COMUISelClicker clicker(dc.get(), 100, 0);
    EXPECT_FALSE(clicker.Test(background, POINT{b + 600, b + 300}));
    // A double click selects what it hits, alone.
    view->SelectObj(ring, FALSE);
    responses.responder->AnswerNext([](const ModalRequest&) { return 0; });
    QTest::mouseDClick(widget, Qt::LeftButton, {}, Device(POINT{b + 400, b + 90}));
    Pump();
    EXPECT_EQ(view->GetFirstSelectedObj(), disc);
    EXPECT_EQ(view->GetSelectedCount(), 1);
}

TEST_F(Click, GroupsAndCircleTextsByGeometry) {
    const int b = view->GetBleed();
    CPreparedDC dc(view, nullptr);
    COMUISelClicker clicker(dc.get(), view->GetZoom(), 0);
    auto* group = static_cast<CObjGroup*>(doc->CreateObject(nullptr, OBJ_GROUP, 1));
    ASSERT_NE(group, nullptr);
    group->SetRect(RECT{b + 100, b + 100, b + 300, b + 200});
    group->GetRotor().SetRect(RECT{b + 100, b + 100, b + 300, b + 200}, TRUE);
    EXPECT_TRUE(clicker.Test(group, POINT{b + 200, b + 150}));
    EXPECT_FALSE(clicker.Test(group, POINT{b + 350, b + 150}));

    // A circle text: the ring between r0 - height and r0 over its arc.
    auto* cir = static_cast<CObjTextCir*>(doc->CreateObject(nullptr, OBJ_TEXTCIR, 1));
    ASSERT_NE(cir, nullptr);
    const POINT centre{b + 400, b + 400};
    cir->CirData().centre = centre;
    // Frame top-left straight above the centre at 200: the arc runs clockwise.
    cir->SetRect(RECT{centre.x, centre.y - 200, centre.x + 300, centre.y - 150});
    EXPECT_TRUE(clicker.Test(cir, POINT{centre.x + 20, centre.y - 180}));
    EXPECT_FALSE(clicker.Test(cir, POINT{centre.x - 20, centre.y - 180})); // before the start
    EXPECT_FALSE(clicker.Test(cir, POINT{centre.x + 20, centre.y - 100})); // inside the ring
    // 300 units of arc on a radius of 200 is about 86 degrees.
    EXPECT_TRUE(clicker.Test(cir, POINT{centre.x + 170, centre.y - 50}));
    EXPECT_FALSE(clicker.Test(cir, POINT{centre.x + 150, centre.y + 100}));
}

TEST(LineHitZone, BearingsOutlineAndTolerance) {
    struct Case {
        POINT a, b;
        double bearing;
    };
    const Case cases[] = {{{0, 10}, {0, 0}, 0.0},   {{0, 0}, {0, 10}, 180.0},
                          {{10, 0}, {0, 0}, 270.0}, {{0, 0}, {10, 0}, 90.0},
                          {{0, 10}, {10, 0}, 45.0}, {{10, 10}, {0, 0}, 315.0}};
    for (const Case& c : cases) {
        CLineHitZone zone;
        zone.Set(c.a.x, c.a.y, c.b.x, c.b.y, 4);
        EXPECT_NEAR(zone.bearing, c.bearing, 1e-9);
    }
    CLineHitZone zone;
    zone.Reset();
    EXPECT_EQ(zone.width, 1);
    // A horizontal segment of width 10: the band is the width plus the tolerance.
    zone.Set(0, 0, 100, 0, 10);
    EXPECT_EQ(zone.p1.x, -5);
    EXPECT_EQ(zone.p2.x, 105);
    EXPECT_TRUE(zone.HitTest(50, 9, 4));
    EXPECT_FALSE(zone.HitTest(50, 10, 4));
    EXPECT_TRUE(zone.HitTest(50, 5, 0)); // 0 means 4
    // Diagonal: near the segment, not beside it.
    zone.Set(0, 0, 100, 100, 2);
    EXPECT_TRUE(zone.HitTest(52, 48, 4));
    EXPECT_FALSE(zone.HitTest(70, 30, 4));
}

TEST(HitHelpers, UnionRectPointGrowsOnlyAsNeeded) {
    RECT r{10, 10, 20, 20};
    UnionRectPoint(r, POINT{15, 15});
    EXPECT_EQ(CRect(r), CRect(10, 10, 20, 20));
    UnionRectPoint(r, POINT{5, 30});
    EXPECT_EQ(CRect(r), CRect(5, 10, 20, 30));
}

} // namespace
