// The text kinds' own operations: scaling, fitting, the linked text, the
// effect text's frame and the circle text's geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "merge/TextTable.h"
#include "objects/drawing/DrawContext.h"
#include "objects/model/ObjParaText.h"
#include "objects/model/ObjVisitors.h"
#include "objects/shapes/GeometryFunctions.h"
#include "objects/text/DMDTextObjDrawer2.h"
#include "objects/text/ObjText.h"
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/RecordingDC.h"

namespace {

// The frame goes to the object and to its rotor, since each is set by its own call. Tests that
// turn a text or ask for its bounds need the two to agree.
void Place(CObjBase& obj, RECT r) {
    obj.SetRect(r);
    obj.GetRotor().SetRect(r, TRUE);
}

// Compass degrees folded into 0..359.
double Fold(double deg) {
    // fmod keeps the sign of its first argument, so 360 is added and the remainder taken again:
    // -90 becomes 270, and 370 becomes 10, then 370, then 10.
    return std::fmod(std::fmod(deg, 360.0) + 360.0, 360.0);
}
// The shorter way round between two angles, from 0 to 180. Plain subtraction would put 359 and 1
// far apart; here the folded difference is 358 and the result is 2.
double AngleDiff(double a, double b) {
    const double d = Fold(a - b);
    return std::min(d, 360.0 - d);
}
// Compass angle and distance of p about c.
double CompassOf(POINT c, double x, double y) {
    // The arguments are x first and then y negated, because y grows downwards. This puts 0
    // straight above the centre and counts clockwise: about (1000, 1000), the point (1300, 1000)
    // gives 90.
    return Fold(std::atan2(x - c.x, -(y - c.y)) * 180.0 / M_PI);
}

struct LinkTableScope {
    CTextTable table;
};

} // namespace

// The size is multiplied by num / den and held between 10 and what a WORD can take. 240 / 100
// would be 2.4 and becomes 10; 40000 * 2 would be 80000 and becomes 65535. The 3000 at which
// fitting stops does not limit scaling.
TEST(TextObject, ScaleKeepsTheFontSizeInRange) {
    struct Case {
        WORD size;
        SIZE num, den;
        WORD scaled;
    } cases[] = {
        {240, {1, 1}, {2, 2}, 120},
        {240, {1, 1}, {100, 100}, 10},
        {240, {3, 3}, {1, 1}, 720},
        {40000, {2, 2}, {1, 1}, 65535},
    };
    for (const Case& c : cases) {
        CObjText text;
        Place(text, {100, 100, 300, 200});
        text.Data().fontSize = c.size;
        text.ScaleBy(c.num, c.den);
        EXPECT_EQ(text.GetTextData().fontSize, c.scaled) << c.size;
        // The anchor is stored apart from the frame, so scaling has to bring it along to the new
        // top-left corner.
        EXPECT_EQ(CPoint(text.GetTextData().anchor), text.GetRect().TopLeft());
    }
}

TEST(TextObject, HandlesBoundsAndCopy) {
    CObjText text;
    Place(text, {100, 100, 300, 200});
    POINT pts[12];
    int ids[12];
    // The count is asserted first, since the points read below are filled in by this call. Both
    // arrays hold exactly the 12 entries it returns.
    ASSERT_EQ(text.GetShapeHandles(pts, ids, nullptr), 12);
    EXPECT_EQ(CPoint(pts[0]), CPoint(100, 100));
    EXPECT_EQ(CPoint(pts[2]), CPoint(300, 200));
    RECT bounds;
    text.GetBounds(&bounds);
    // The text is not turned, so its bounds are the frame itself.
    EXPECT_EQ(CRect(bounds), CRect(100, 100, 300, 200));
    auto para = text.CreatePara();
    ASSERT_NE(dynamic_cast<CObjParaText*>(para.get()), nullptr);
    EXPECT_EQ(para->GetType(), OBJ_TEXT);
}

// The two ends of the search come first: a frame in which nothing fits gives 10, a huge one gives
// 3000. Then a size in between is shown to be the largest one by trying it and its neighbour.
TEST(TextObject, FitFontSizeFindsTheLargestSizeThatFits) {
    COwnedImageDC dc(16, 16);
    CObjText text;
    Place(text, {0, 0, 500, 200});
    text.SetText("ABCD");
    // Never fits, always fits.
    EXPECT_EQ(text.FitFontSize(&dc, {0, 0, 5, 5}), 10);
    EXPECT_EQ(text.FitFontSize(&dc, {0, 0, 100000, 100000}), 3000);
    // The object's own size is left alone.
    EXPECT_EQ(text.GetTextData().fontSize, 240);
    // The text had no draw context before the fits, and they must not leave one behind.
    EXPECT_EQ(text.GetDrawContext(), nullptr);
    // A size out of range starts from the nearest end.
    text.Data().fontSize = 60000;
    EXPECT_EQ(text.FitFontSize(&dc, {0, 0, 100000, 100000}), 3000);
    const int fitted = text.FitFontSize(&dc, {0, 0, 500, 200});
    // FitsFrame measures with the size stored in the text, so the fitted size and the next one up
    // are written there in turn. The first must fit and the second must not.
    text.Data().fontSize = static_cast<WORD>(fitted);
    EXPECT_TRUE(text.FitsFrame(&dc, {0, 0, 500, 200}));
    text.Data().fontSize = static_cast<WORD>(fitted + 1);
    EXPECT_FALSE(text.FitsFrame(&dc, {0, 0, 500, 200}));
}

TEST(TextObject, LinkedTextShowsTheCellOfTheMergeRow) {
    LinkTableScope scope;
    scope.table.SetCell(2, 3, "三行目");
    scope.table.SetCell(2, 4, "");
    CObjText text;
    Place(text, {0, 0, 800, 300});
    text.SetText("own");
    text.GetLink().SetColumn(2);
    // Fitting is off for this part, so drawing keeps the text's own size and the character boxes
    // expected in the log below stay fixed.
    text.Data().autoFit = 0;
    SDrawContext context;
    context.Init(96, 96);
    context.linkMode = 1;
    context.linkTable = &scope.table;
    context.mergeRow = 3;

    // The cell is shown when the table's link mode is on, a context is set and the row has text in
    // the column. An empty cell (row 4) and a row outside the table (-1) both fall back to the
    // text's own "own".
    struct Case {
        BYTE tableMode;
        bool withContext;
        int row;
        const char* shown;
    } cases[] = {
        {1, true, 3, "三行目"}, {0, true, 3, "own"},  {1, false, 3, "own"},
        {1, true, 4, "own"},    {1, true, -1, "own"},
    };
    for (const Case& c : cases) {
        scope.table.SetLinkMode(c.tableMode);
        context.mergeRow = c.row;
        text.SetDrawContext(c.withContext ? &context : nullptr);
        EXPECT_EQ(text.GetDisplayText(), c.shown) << c.row;
    }
    // The context's own switch counts too.
    scope.table.SetLinkMode(1);
    // The row and the table's mode are put back to values that show the cell, so the context's
    // switch alone can cause the text's own characters to appear.
    context.mergeRow = 3;
    context.linkMode = 0;
    text.SetDrawContext(&context);
    EXPECT_EQ(text.GetDisplayText(), "own");

    // Drawn for row 3, the cell's characters go to the device.
    context.linkMode = 1;
    CRecordingDC rec(64, 64);
    text.Draw(&rec, nullptr, nullptr);
    // Find gives a negative value when the call is not in the log, so the first check wants the
    // cell's first character drawn and the second wants the own text's first letter absent.
    EXPECT_GE(rec.Log().Find("ExtTextOut(0,0,0,(0,0,85,85),\"三\")"), 0);
    EXPECT_LT(rec.Log().Find("ExtTextOut(0,0,0,(0,0,42,85),\"o\")"), 0);

    // With auto-fit the size is fitted to the frame for the row's text and kept.
    text.Data().autoFit = 1;
    // The context still stands on row 3, so the fit is made for the cell's text. A size other than
    // 240 shows that Draw stored its result in the text.
    COwnedImageDC dc(16, 16);
    text.Draw(&dc, nullptr, nullptr);
    const WORD fitted = text.GetTextData().fontSize;
    EXPECT_NE(fitted, 240);
    EXPECT_EQ(fitted, text.FitFontSize(&dc, text.GetRect()));
    // Drawing with a fit must leave the caller's context in place.
    EXPECT_EQ(text.GetDrawContext(), &context);
    // The context and the table's pointer in it are locals; the text lets go of them before they
    // are destroyed.
    text.SetDrawContext(nullptr);
}

TEST(TextTrfObject, FrameHandlesAndCopy) {
    CObjTextTrf text;
    Place(text, {0, 0, 100, 100});
    // The record is handed over while the frame is still 100 by 100, so the 200 by 150 expected
    // below can only come from the SetRect that follows.
    text.Set3DRecord(std::make_unique<C3DText>());
    // The corners are given the wrong way round on both axes. The anchor and the record's screen
    // size must follow the ordered frame, with no negative sizes, and the outline must be marked
    // for rebuilding.
    text.SetRect({300, 200, 100, 50}); // normalised
    EXPECT_EQ(text.GetRect(), CRect(100, 50, 300, 200));
    EXPECT_EQ(CPoint(text.GetTextData().anchor), CPoint(100, 50));
    EXPECT_EQ(CSize(text.Get3DRecord()->GetScreen()), CSize(200, 150));
    EXPECT_EQ(text.IsOutlineDirty(), 1);
    auto para = text.CreatePara();
    EXPECT_EQ(para->GetType(), OBJ_TEXTTRF);
    POINT pts[12];
    int ids[12];
    EXPECT_EQ(text.GetShapeHandles(pts, ids, nullptr), 12);
}

// Each case is checked twice: first the static geometry against the table, then a circle text that
// works out its radius and angle, is moved away and is put back on the arc.
TEST(TextCirObject, GeometryAgreesWithFloatingPoint) {
    // Centre, frame top-left, frame size; then radius, compass start angle,
    // span in degrees, inner radius, outer end, inner start and inner end,
    // all from Python's math.hypot and math.atan2.
    struct Case {
        // The radius is the distance from the centre to the frame's top-left corner, and the
        // frame's width is laid along that circle as an arc. In the first case the radius is 300,
        // the span 400 / 300 radians or 76.394 degrees, and the inner radius 300 - 100 = 200.
        POINT centre, topLeft;
        int width, height;
        double radius, start, span, inner;
        QPointF outerEnd, innerStart, innerEnd;
    } cases[] = {
        {{1000, 1000},
         {1000, 700},
         400,
         100,
         300.000,
         0.000,
         76.394,
         200.000,
         {1291.581, 929.429},
         {1000.000, 800.000},
         {1194.388, 952.952}},
        {{1000, 1000},
         {1300, 1000},
         400,
         100,
         300.000,
         90.000,
         76.394,
         200.000,
         {1070.571, 1291.581},
         {1200.000, 1000.000},
         {1047.048, 1194.388}},
        {{1000, 1000},
         {1212, 788},
         300,
         80,
         299.813,
         45.000,
         57.331,
         219.813,
         {1292.896, 1064.030},
         {1155.431, 844.569},
         {1214.742, 1046.945}},
        {{1000, 1000},
         {700, 1000},
         250,
         120,
         300.000,
         270.000,
         47.746,
         180.000,
         {798.276, 777.947},
         {820.000, 1000.000},
         {878.966, 866.768}},
        {{1000, 1000},
         {1000, 1300},
         600,
         50,
         300.000,
         180.000,
         114.592,
         250.000,
         {727.211, 875.156},
         {1000.000, 1250.000},
         {772.676, 895.963}},
        {{1000, 1000},
         {800, 1250},
         500,
         90,
         320.156,
         218.660,
         89.481,
         230.156,
         {748.199, 802.273},
         {856.223, 1179.722},
         {818.983, 857.856}},
        {{1000, 1000},
         {650, 750},
         700,
         200,
         430.116,
         305.538,
         93.247,
         230.116,
         {1269.423, 664.722},
         {812.747, 866.248},
         {1144.144, 820.623}},
        {{0, 0},
         {30000, 40000},
         9000,
         3000,
         50000.000,
         143.130,
         10.313,
         47000.000,
         {22354.128, 44724.635},
         {28200.000, 37600.000},
         {21012.880, 42041.157}},
        // A frame taller than its radius: the inner circle shrinks to the centre.
        {{500, 500},
         {505, 100},
         300,
         500,
         400.031,
         0.716,
         42.968,
         0.000,
         {776.297, 210.716},
         {500.000, 500.000},
         {500.000, 500.000}},
    };
    for (const Case& c : cases) {
        const RECT frame{c.topLeft.x, c.topLeft.y, c.topLeft.x + c.width, c.topLeft.y + c.height};
        CObjTextCir::SArcGeometry g;
        CObjTextCir::CalcArcGeometry(frame, SIZE{c.width, c.height}, c.centre, &g);
        EXPECT_NEAR(g.radius, c.radius, 1) << c.topLeft.x;
        EXPECT_NEAR(g.innerRadius, c.inner, 1) << c.topLeft.x;
        // Angles are compared round the circle, so a start of 359 against an expected 0 counts as
        // one degree off and not 359.
        EXPECT_LE(AngleDiff(g.startAngle, c.start), 1) << c.topLeft.x;
        EXPECT_NEAR(g.span, c.span, 1) << c.topLeft.x;
        // The arc's points: on their circles, at their angles. Start and span
        // are each whole degrees and the radii whole units, so the points
        // that build on both may be off by the sum of those cuts.
        auto onCircle = [&](POINT p, double radius, double angle, const char* what) {
            EXPECT_NEAR(std::hypot(p.x - c.centre.x, p.y - c.centre.y), radius, 2.5)
                << what << " " << c.topLeft.x;
            // Where the inner circle has shrunk to the centre its points have no direction, so
            // their angle is not checked.
            if (radius > 2) {
                EXPECT_LE(AngleDiff(CompassOf(c.centre, p.x, p.y), angle), 2.0)
                    << what << " " << c.topLeft.x;
            }
        };
        onCircle(g.outerEnd, c.radius, CompassOf(c.centre, c.outerEnd.x(), c.outerEnd.y()),
                 "outer end");
        onCircle(g.innerStart, c.inner, c.start, "inner start");
        onCircle(g.innerEnd, c.inner, CompassOf(c.centre, c.innerEnd.x(), c.innerEnd.y()),
                 "inner end");
        EXPECT_EQ(CPoint(g.outerStart), CPoint(c.topLeft));
        // The box is built from the radius just returned and not from the table's value, so it can
        // be compared exactly.
        EXPECT_EQ(CRect(g.outer), CRect(c.centre.x - g.radius, c.centre.y - g.radius,
                                        c.centre.x + g.radius, c.centre.y + g.radius));

        // The object: radius, start angle, bounds; and back onto the arc.
        CObjTextCir text;
        Place(text, frame);
        // The order matters: the radius is measured from this centre, and the start angle is
        // worked out with the radius.
        text.CirData().centre = c.centre;
        text.CalcRadius();
        text.CalcArcAngle();
        // The radius field is a WORD, hence the upper limit; the largest radius in the table,
        // 50000, stays below it.
        EXPECT_NEAR(text.CirData().radius, std::min(c.radius, 65535.0), 1) << c.topLeft.x;
        EXPECT_LE(AngleDiff(text.CirData().startAngle, c.start), 1) << c.topLeft.x;
        RECT bounds;
        text.GetBounds(&bounds);
        // The bounds are those of the whole outer circle and not of the text's frame.
        EXPECT_EQ(CRect(bounds), CRect(g.outer));
        // The frame is moved to the origin while radius, angle and centre stay, so the place on
        // the arc has to come from those three.
        Place(text, {0, 0, c.width, c.height});
        RECT placed;
        text.PlaceFrameOnArc(&placed);
        // The inverse of the compass angle: sine goes to the right and cosine upwards, so y is
        // subtracted. A start of 90 with radius 300 about (1000, 1000) gives (1300, 1000).
        const double a = text.CirData().startAngle * M_PI / 180.0;
        const double r = text.CirData().radius;
        EXPECT_NEAR(placed.left, c.centre.x + std::sin(a) * r, 1) << c.topLeft.x;
        EXPECT_NEAR(placed.top, c.centre.y - std::cos(a) * r, 1) << c.topLeft.x;
        EXPECT_EQ(CRect(placed).Size(), CSize(c.width, c.height));
        // The object itself moves, along with its anchor; the rectangle handed back is not just a
        // proposal.
        EXPECT_EQ(text.GetRect(), CRect(placed));
        EXPECT_EQ(CPoint(text.GetTextData().anchor), CRect(placed).TopLeft());
    }
}

TEST(TextCirObject, DegenerateCircles) {
    // The frame on the centre: no direction and no arc, nothing divides by 0.
    CObjTextCir text;
    Place(text, {500, 500, 700, 600});
    text.CirData().centre = {500, 500};
    // An angle left over from before, so the 0 expected below shows that it was overwritten and
    // not merely skipped.
    text.CirData().startAngle = 77;
    text.CalcRadius();
    text.CalcArcAngle();
    EXPECT_EQ(text.CirData().radius, 0);
    EXPECT_EQ(text.CirData().startAngle, 0);
    CObjTextCir::SArcGeometry g;
    CObjTextCir::CalcArcGeometry({500, 500, 700, 600}, SIZE{200, 100}, {500, 500}, &g);
    EXPECT_EQ(g.radius, 0);
    EXPECT_EQ(g.span, 0);
    EXPECT_EQ(CPoint(g.outerEnd), CPoint(500, 500));
    // A stale radius shorter than the distance: asin's argument stays in range.
    text.CirData().radius = 10;
    Place(text, {800, 500, 900, 600});
    text.CalcArcAngle();
    EXPECT_EQ(text.CirData().startAngle, 90);
    // A radius too long for its field stays at its largest value.
    Place(text, {200000, 500, 200100, 600});
    text.CalcRadius();
    EXPECT_EQ(text.CirData().radius, 65535);
    // (width + 1) / 2 pi.
    Place(text, {0, 0, 628, 50});
    // 629 / 6.2832 is 100.1, cut to 100.
    EXPECT_EQ(text.GetRadiusFromWidth(), 100);
    EXPECT_FALSE(text.CanRotateTo(90));
    EXPECT_FALSE(text.IsResizable());
}

TEST(TextCirObject, MovingAndScalingFollowTheCircle) {
    CObjTextCir text;
    // The top-left corner starts 300 straight above the centre, which gives radius 300 and start
    // angle 0.
    Place(text, {1000, 700, 1400, 800});
    text.CirData().centre = {1000, 1000};
    text.CalcRadius();
    text.CalcArcAngle();
    // Moved to the right of the centre: a quarter turn round, same radius.
    text.OffsetBy({300, 300});
    EXPECT_EQ(text.GetRect(), CRect(1300, 1000, 1700, 1100));
    EXPECT_EQ(CPoint(text.CirData().centre), CPoint(1000, 1000));
    EXPECT_EQ(text.CirData().radius, 300);
    EXPECT_EQ(text.CirData().startAngle, 90);
    EXPECT_EQ(CPoint(text.GetTextData().anchor), CPoint(1300, 1000));
    // Scaled: the centre becomes the middle of the numerator's label.
    text.ScaleBy({2000, 1000}, {1000, 1000});
    EXPECT_EQ(CPoint(text.CirData().centre), CPoint(1000, 500));
    const CRect r = text.GetRect();
    // The expected radius is taken from the frame as it came out, so the test ties radius to
    // corner without fixing the corner itself. The cast cuts the fraction and does not round it.
    EXPECT_EQ(text.CirData().radius, static_cast<WORD>(std::hypot(r.left - 1000.0, r.top - 500.0)));
    EXPECT_EQ(CPoint(text.GetTextData().anchor), r.TopLeft());
}

TEST(TextCirObject, HandlesAreTheRingsOutline) {
    CObjTextCir text;
    Place(text, {1000, 700, 1400, 800});
    text.CirData().centre = {1000, 1000};
    CRecordingDC rec(2000, 2000);
    // No radius or angle has been calculated for this text, so the ring must come from its frame
    // and centre.
    text.DrawHandles(&rec);
    // The outer arc runs back from its end (76 degrees on) to the top-left.
    POINT end;
    // The span of 76.394 degrees is cut to whole degrees before the end point is placed. GDI draws
    // arcs counterclockwise by default, while these angles run clockwise, so the end is passed
    // first and the top-left corner second.
    PointFromLengthAndAngle(&end, {1000, 1000}, 300, 76);
    const std::string outer = "Arc(700,700,1300,1300," + std::to_string(end.x) + "," +
                              std::to_string(end.y) + ",1000,700)";
    EXPECT_GE(rec.Log().Find(outer), 0) << ::testing::PrintToString(rec.Calls());
    // The inner circle has radius 300 - 100 = 200. Its end points are left out of the search text,
    // so just its box is checked.
    EXPECT_GE(rec.Log().Find("Arc(800,800,1200,1200,"), 0);
    EXPECT_GE(rec.Log().Find("MoveTo(1000,700)"), 0);
    EXPECT_GE(rec.Log().Find("LineTo(1000,800)"), 0);
    int marks = 0;
    // rfind from position 0 can match nowhere but at the start, so this counts the calls whose
    // text begins with "Rectangle(".
    for (const std::string& call : rec.Calls())
        if (call.rfind("Rectangle(", 0) == 0) ++marks;
    EXPECT_EQ(marks, 4);
}

TEST(TextObject, TurnedAndResizedThroughTheEditingOperations) {
    CObjText text;
    Place(text, {100, 100, 500, 300});
    text.SetText("AB");
    ASSERT_TRUE(RotateObjectTo(&text, 90));
    EXPECT_EQ(text.GetAngle(), 90);
    // Drawn turned: the font's escapement and the frame's turned corners.
    CRecordingDC rec(64, 64);
    text.Draw(&rec, nullptr, nullptr);
    // The escapement is in tenths of a degree and runs counterclockwise, so a clockwise turn of 90
    // is (360 - 90) * 10 = 2700.
    EXPECT_GE(rec.Log().Find("SelectObject(\"font\",-85,2700)"), 0)
        << ::testing::PrintToString(rec.Calls());
    RECT bounds;
    text.GetBounds(&bounds);
    // The frame is 400 by 200; turned by a quarter its bounds are 200 wide and 400 high.
    EXPECT_EQ(CRect(bounds).Size(), CSize(200, 400));

    // The new size is set on a para made from the text and written back with StoreToObject, which
    // must bring the anchor along to the frame's new top-left corner.
    auto para = text.CreatePara();
    SetParaSize(para.get(), SIZE{600, 100});
    para->StoreToObject(&text);
    EXPECT_EQ(text.GetRect().Size(), CSize(600, 100));
    EXPECT_EQ(CPoint(text.GetTextData().anchor), text.GetRect().TopLeft());
}
