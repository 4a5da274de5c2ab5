// The four shape drawers seen through the recording DC: calls and pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "objects/model/ObjVisitors.h"
#include "objects/shapes/ObjShape.h"
#include "objects/shapes/ShapeDrawer.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/objects/drawing/DrawingTestUtil.h"

namespace {

// Ink and fill differ so that a pixel tells an outline from an area, and white is what the tests
// expect where nothing was drawn.
const COLORREF kInk = RGB(200, 0, 0);
const COLORREF kFill = RGB(0, 0, 200);
const COLORREF kWhite = RGB(255, 255, 255);

// rfind with position 0 tests the start of the string alone, so this is a starts-with count:
// "LineTo" matches whatever arguments follow, and a call that merely contains the word later on is
// not counted.
int Count(const CRecordingDC& rec, const std::string& prefix) {
    return static_cast<int>(
        std::count_if(rec.Calls().begin(), rec.Calls().end(),
                      [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

// Sets the stored rectangle and the rotor's corners from the same r, so that code reading either
// one sees the same frame. Setting just one of them would leave the two describing different
// frames.
template <class T> void Frame(T& obj, RECT r) {
    obj.SetRect(r);
    obj.GetRotor().SetRect(r, TRUE);
}

// Draws one solid line in ink. Kind 1 puts a head at b alone and kind 2 puts one at both ends, as
// the two tests below expect. A null offset draws the line where it is.
void DrawArrow(CRecordingDC& rec, POINT a, POINT b, WORD width, WORD kind, const POINT* offset) {
    CObjLine line;
    line.Data().start = a;
    line.Data().end = b;
    line.Data().lineWidth = width;
    line.Data().lineType = 0;
    line.Data().arrowKind = kind;
    line.SetForeColor(kInk);
    line.Draw(&rec, nullptr, offset);
}

} // namespace

TEST(LineDrawer, ArrowsAtBothEndsWithAHalfPen) {
    CRecordingDC rec;
    DrawArrow(rec, {20, 50}, {200, 50}, 10, 2, nullptr);

    // The first SelectObject that mentions a pen is taken as the stroke's pen. The assertion after
    // it must come before the dereference, since find_if returns end() when no call matches.
    const auto pen = std::find_if(rec.Calls().begin(), rec.Calls().end(), [](const std::string& c) {
        return c.rfind("SelectObject", 0) == 0 && c.find("pen") != std::string::npos;
    });
    ASSERT_NE(pen, rec.Calls().end());
    EXPECT_NE(pen->find(",5,"), std::string::npos) << *pen;
    EXPECT_EQ(Count(rec, "FillRgn"), 1);
    EXPECT_EQ(Count(rec, "StrokePath"), 1);
    const QImage& img = rec.Image();
    // Both heads: 10 long and 10 wide with their tips on the ends.
    EXPECT_EQ(PixelAt(img, 27, 50), kInk);
    // The half width of a head grows with the distance from its tip, to 5 at the base. Here the
    // tip at x = 20 is 9 units away, so the head reaches about 4.5 to each side and 3 off the axis
    // is inside.
    EXPECT_EQ(PixelAt(img, 29, 53), kInk);
    EXPECT_EQ(PixelAt(img, 193, 50), kInk);
    // The mirrored case: 9 units from the tip at 200, with 4 off the axis still under 4.5.
    EXPECT_EQ(PixelAt(img, 191, 46), kInk);
    // The 5-unit stroke between them, and nothing of it beside the tips.
    EXPECT_EQ(PixelAt(img, 100, 48), kInk);
    EXPECT_EQ(PixelAt(img, 100, 52), kInk);
    EXPECT_EQ(PixelAt(img, 100, 54), kWhite);
    // One unit from the tip the head is only about half a unit wide to each side. A 5-wide stroke
    // running on to the end point would colour this pixel, so white shows that the stroke stops
    // short of it.
    EXPECT_EQ(PixelAt(img, 21, 52), kWhite);
    EXPECT_EQ(PixelAt(img, 199, 48), kWhite);
    // The clip is gone afterwards.
    EXPECT_FALSE(rec.HasClip());
}

TEST(LineDrawer, OneHeadAtTheEndPoint) {
    CRecordingDC rec;
    // The offset moves the line to (120, 100)-(120, 20), so the head points up and covers y from
    // 20 to about 40.
    const POINT offset = {100, 0};
    DrawArrow(rec, {20, 100}, {20, 20}, 20, 1, &offset);
    const QImage& img = rec.Image();
    EXPECT_EQ(PixelAt(img, 120, 25), kInk);   // inside the head at (120, 20)
    // The pixel is 18 below the tip, where the head reaches about 9 to each side; 8 off the axis
    // is therefore inside. The same 8 at y = 60 lies outside the stroke, which reaches 5.
    EXPECT_EQ(PixelAt(img, 112, 38), kInk);   // its wide base
    EXPECT_EQ(PixelAt(img, 112, 60), kWhite); // beside the 10-unit stroke
    EXPECT_EQ(PixelAt(img, 118, 60), kInk);
}

TEST(RoundRect, RadiusAndArcs) {
    POINT pts[kRoundRectPoints];
    MakeRoundRectPolygon({0, 0, 100, 50}, 50, pts);
    // Radius 50 * 50 / 200 = 12: each arc spans 12 units on both axes.
    const int arcs[4] = {0, 91, 182, 273};
    // Each arc holds 91 points, 0 to 90 degrees with both ends included, so the next one starts 91
    // further on and a + 90 is the arc's last point. The highest index read is 273 + 90 = 363.
    for (int a : arcs) {
        EXPECT_EQ(std::abs(pts[a].x - pts[a + 90].x), 12) << a;
        EXPECT_EQ(std::abs(pts[a].y - pts[a + 90].y), 12) << a;
    }
    // The first arc starts on the right edge, 12 above the bottom (50 - 12 = 38), and ends on the
    // bottom edge, 12 left of the corner (100 - 12 = 88). The second ends on the left edge at
    // index 181 and the third on the top edge at index 272.
    EXPECT_EQ(pts[0].x, 100);
    EXPECT_EQ(pts[0].y, 38);
    EXPECT_EQ(pts[90].x, 88);
    EXPECT_EQ(pts[90].y, 50);
    EXPECT_EQ(pts[181].x, 0);
    EXPECT_EQ(pts[272].y, 0);
}

TEST(RoundRect, QuarterTurnsAreExact) {
    // A positive angle takes (10, 0) to (0, 10), which is clockwise with y pointing down. Angles
    // outside 0 to 360 wrap: -90 acts like 270 and 450 like 90. Fractions are cut off, not
    // rounded: 100 * cos 30 = 86.6 gives 86, and a sine product a hair under 50 gives 49.
    struct Case {
        int angle;
        POINT in, out;
    } cases[] = {{90, {10, 0}, {0, 10}},   {180, {10, 3}, {-10, -3}}, {270, {10, 0}, {0, -10}},
                 {360, {10, 3}, {10, 3}},  {45, {10, 0}, {7, 7}},     {-90, {10, 0}, {0, -10}},
                 {450, {0, 10}, {-10, 0}}, {30, {100, 0}, {86, 49}}};
    for (const auto& c : cases) {
        POINT p = c.in;
        // The points are turned in place, hence the copy of c.in, and about the given centre, here
        // the origin.
        RotatePolygon(&p, 1, c.angle, {0, 0});
        EXPECT_EQ(p.x, c.out.x) << c.angle;
        EXPECT_EQ(p.y, c.out.y) << c.angle;
    }
}

TEST(RoundRect, Thinning) {
    POINT out[8];
    const POINT one[1] = {{0, 0}};
    EXPECT_EQ(ThinPolygon(one, 1, out), 0);
    // Points closer than 8 to the last kept one are dropped; the output
    // starts with the list's last point.
    const POINT pts[5] = {{0, 0}, {3, 0}, {20, 0}, {22, 0}, {40, 0}};
    // Traced: 40 goes in first as the reference, 0 and 3 are kept by position although they are
    // just 3 apart, 20 is 17 away from 3 and stays, 22 is 2 away from 20 and goes. The final 40 is
    // not added again, as it already stands at out[0], which leaves 4 points.
    const int n = ThinPolygon(pts, 5, out);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(out[0].x, 40); // start reference
    EXPECT_EQ(out[1].x, 0);  // index 0 is always kept
    EXPECT_EQ(out[2].x, 3);  // so is index 1
    EXPECT_EQ(out[3].x, 20);
}

TEST(RectDrawer, FillEndsOneUnitInsideAndWidthZeroHasNoOutline) {
    CRecordingDC rec;
    CObjRect rect;
    Frame(rect, {10, 10, 60, 40});
    rect.Data().lineWidth = 0;
    rect.Data().fillKind = 1;
    rect.SetBackColor(kFill);
    rect.SetForeColor(kInk);
    rect.Draw(&rec, nullptr, nullptr);
    EXPECT_EQ(Count(rec, "StrokePath"), 0);
    const QImage& img = rec.Image();
    // Right and bottom are exclusive, so the frame's last column is 59 and its last row 39. Both
    // are expected white below, which shows the fill stopping one unit earlier than the frame
    // does.
    EXPECT_EQ(PixelAt(img, 10, 10), kFill);
    EXPECT_EQ(PixelAt(img, 57, 37), kFill);
    EXPECT_EQ(PixelAt(img, 59, 20), kWhite);
    EXPECT_EQ(PixelAt(img, 20, 39), kWhite);
}

TEST(RectDrawer, DashStartsMidLeft) {
    CRecordingDC rec;
    CObjRect rect;
    Frame(rect, {10, 10, 110, 61});
    rect.Data().lineWidth = 2;
    // A dashed line type makes the starting point matter, because the pattern is counted from
    // there.
    rect.Data().lineType = 3;
    rect.Data().fillKind = 0;
    rect.SetForeColor(kInk);
    rect.Draw(&rec, nullptr, nullptr);
    // Find answers the index of a matching call and a negative number when there is none, so the
    // check has to come before the index is used.
    const int first = rec.Log().Find("MoveTo");
    ASSERT_GE(first, 0);
    // The reduced frame is (10, 10)-(109, 60): the left edge's middle is (10, 35).
    EXPECT_EQ(rec.Calls()[first], "MoveTo(10,35)");
    EXPECT_EQ(Count(rec, "StrokePath"), 1);
}

TEST(RectDrawer, RoundedCornersStayClear) {
    CRecordingDC rec;
    CObjRect rect;
    Frame(rect, {20, 20, 220, 120});
    rect.Data().lineWidth = 0;
    // At 100 the radius is half the frame's height, about 50, so the short sides become half
    // circles: (22, 22) falls outside the arc, while (120, 21) lies on the straight part of the
    // top. The fill kind is left at the object's default, which fills.
    rect.Data().rounding = 100;
    rect.SetBackColor(kFill);
    rect.Draw(&rec, nullptr, nullptr);
    const QImage& img = rec.Image();
    EXPECT_EQ(PixelAt(img, 22, 22), kWhite);
    EXPECT_EQ(PixelAt(img, 120, 70), kFill);
    EXPECT_EQ(PixelAt(img, 120, 21), kFill);

    // A damaged value above 100 draws like 100 and is kept.
    CRecordingDC rec2;
    rect.Data().rounding = 5000;
    rect.Draw(&rec2, nullptr, nullptr);
    EXPECT_EQ(rec2.Image(), img);
    EXPECT_EQ(rect.Data().rounding, 5000);
}

TEST(EllipseDrawer, EmptyFrameDrawsNothing) {
    CRecordingDC rec;
    CObjEllipse ellipse;
    // Left equals right, so the frame has no width. Filling is switched on so that an empty call
    // list can only come from the frame.
    Frame(ellipse, {10, 10, 10, 50});
    ellipse.Data().fillKind = 1;
    ellipse.Draw(&rec, nullptr, nullptr);
    EXPECT_TRUE(rec.Calls().empty());
}

TEST(EllipseDrawer, PolygonAndTinyOutline) {
    POINT pts[CDMDEllipseObjDrawer::kPoints];
    CDMDEllipseObjDrawer::MakePolygon(pts, {0, 0, 200, 100});
    // The points start at the middle of the right side and run through the bottom, left and top.
    // Offsets from the centre are cut towards zero: one degree before the bottom 50 * sin 89 =
    // 49.99 becomes 49, giving 50 + 49 = 99, and near the top 50 - 49 = 1.
    EXPECT_EQ(pts[0].x, 200);
    EXPECT_EQ(pts[0].y, 50);
    EXPECT_EQ(pts[90 - 1].y, 99);
    EXPECT_EQ(pts[180].x, 0);
    EXPECT_EQ(pts[270 - 1].y, 1);

    // Too small for the thinning to keep a segment: still outlined.
    CRecordingDC rec;
    CObjEllipse tiny;
    Frame(tiny, {50, 50, 54, 54});
    tiny.Data().lineWidth = 1;
    tiny.SetForeColor(kInk);
    tiny.Draw(&rec, nullptr, nullptr);
    EXPECT_EQ(Count(rec, "StrokePath"), 1);
    // The outline runs on the frame's right edge itself, x = 54, at half height.
    EXPECT_EQ(PixelAt(rec.Image(), 54, 52), kInk);
}

TEST(EllipseDrawer, FillIsItsPolygonMappedToTheDevice) {
    // The drawer maps half the polygon's points and builds the rest from
    // them: under every mapping the fill is the whole polygon mapped.
    struct Mapping {
        SIZE window, viewport;
        POINT windowOrg, viewportOrg;
    };
    // The later rows add uneven ratios and shifted origins, then a negative y extent and a
    // negative x extent, which flip an axis. Their window origins keep the frames on positive
    // device coordinates: in the third row y = 300 maps to (300 - 600) * 95 / -254, about 112.
    const Mapping mappings[] = {
        {{254, 254}, {96, 96}, {0, 0}, {0, 0}},
        {{1000, 700}, {333, 251}, {-37, 15}, {3, -2}},
        {{254, -254}, {97, 95}, {11, 600}, {0, 0}},
        {{-300, 300}, {101, 99}, {700, 0}, {5, 7}},
    };
    // A medium, a large and a tiny frame; the last is 7 by 5 units and covers only a few pixels,
    // where a point that is one off shows at once.
    const RECT frames[] = {{40, 30, 90, 61}, {100, 120, 401, 260}, {15, 300, 22, 305}};
    for (const Mapping& m : mappings)
        for (const RECT& f : frames) {
            auto prepare = [&](CRecordingDC& dc) {
                // The mode must be set before the extents, because GDI ignores extent calls in
                // fixed modes such as MM_TEXT.
                dc.SetMapMode(MM_ANISOTROPIC);
                dc.SetWindowExt(m.window.cx, m.window.cy);
                dc.SetViewportExt(m.viewport.cx, m.viewport.cy);
                dc.SetWindowOrg(m.windowOrg.x, m.windowOrg.y);
                dc.SetViewportOrg(m.viewportOrg.x, m.viewportOrg.y);
            };
            CRecordingDC drawn;
            prepare(drawn);
            CObjEllipse ellipse;
            Frame(ellipse, f);
            ellipse.Data().lineWidth = 0;
            ellipse.Data().fillKind = 1;
            ellipse.SetBackColor(kFill);
            ellipse.Draw(&drawn, nullptr, nullptr);

            CRecordingDC expected;
            prepare(expected);
            POINT pts[CDMDEllipseObjDrawer::kPoints];
            CDMDEllipseObjDrawer::MakePolygon(pts, f);
            // Converts the points while the mapping is still in force; after the reset below this
            // call would leave them unchanged.
            expected.LPtoDP(pts, CDMDEllipseObjDrawer::kPoints);
            CRgn region;
            ASSERT_TRUE(region.CreatePolygonRgn(pts, CDMDEllipseObjDrawer::kPoints, ALTERNATE));
            CBrush fill(kFill);
            // The points are device coordinates by now and FillRgn takes logical ones, so the
            // mapping goes back to one to one with zero origins. Otherwise the region would be
            // mapped twice.
            expected.SetMapMode(MM_TEXT);
            expected.SetWindowOrg(0, 0);
            expected.SetViewportOrg(0, 0);
            expected.FillRgn(&region, &fill);
            EXPECT_EQ(drawn.Image(), expected.Image())
                << f.left << "," << f.top << " under " << m.window.cx << "/" << m.viewport.cx;
        }
}

TEST(CurveDrawer, StrokesOneBezier) {
    CRecordingDC rec;
    CObjBezier curve;
    curve.Data().p[0] = {10, 10};
    curve.Data().p[1] = {100, 10};
    curve.Data().p[2] = {100, 100};
    curve.Data().p[3] = {10, 100};
    curve.Data().lineWidth = 3;
    curve.SetForeColor(kInk);
    const POINT offset = {5, 5};
    curve.Draw(&rec, nullptr, &offset);
    EXPECT_GE(rec.Log().Find("MoveTo(15,15)"), 0);
    EXPECT_GE(rec.Log().Find("PolyBezierTo"), 0);
    EXPECT_EQ(Count(rec, "StrokePath"), 1);
    EXPECT_EQ(Count(rec, "FillRgn"), 0);
    // The first control point lies level with the start, so the curve leaves (15, 15) almost
    // horizontally. At x = 30 it has dropped by less than one unit, and the 3-wide pen still
    // covers y = 15.
    EXPECT_EQ(PixelAt(rec.Image(), 30, 15), kInk);
    EXPECT_FALSE(rec.HasClip());
}

TEST(RectDrawer, AbsurdlyLargeOutlineIsDrawnSolid) {
    // A frame of 400 m from a damaged file: dashing it would take a billion steps.
    CRecordingDC rec;
    CObjRect rect;
    Frame(rect, {-2000000, -2000000, 2000000, 2000000});
    rect.Data().lineWidth = 2;
    rect.Data().lineType = 1;
    rect.Data().fillKind = 0;
    rect.SetForeColor(kInk);
    rect.Draw(&rec, nullptr, nullptr);
    EXPECT_EQ(Count(rec, "MoveTo"), 1);
    // An outline that starts in the middle of the left edge needs four lines to the corners and a
    // fifth back to the start. Dashes would show up as many more MoveTo and LineTo calls.
    EXPECT_EQ(Count(rec, "LineTo"), 5);
    EXPECT_EQ(Count(rec, "StrokePath"), 1);

    CObjBezier curve;
    curve.Data().p[0] = {0, 0};
    // 2,000,000,000 fits a LONG, whose limit is 2,147,483,647, but three times that, as the Bezier
    // formula needs, does not.
    curve.Data().p[1] = {2000000000, 0};
    curve.Data().p[2] = {0, 2000000000};
    curve.Data().p[3] = {100, 100};
    curve.Data().lineWidth = 1;
    curve.Data().lineType = 2;
    CRecordingDC rec2;
    curve.Draw(&rec2, nullptr, nullptr);
    // A single call shows that the curve went out whole in spite of its dashed line type.
    EXPECT_EQ(Count(rec2, "PolyBezierTo"), 1);
}

TEST(RectDrawer, FrameFarLargerThanTheDeviceIsStillFilled) {
    // 4 x 10^10 device pixels: more than any region can hold whole.
    CRecordingDC rec;
    CObjRect rect;
    Frame(rect, {-100000, -100000, 100000, 100000});
    rect.Data().lineWidth = 0;
    rect.Data().fillKind = 1;
    rect.SetBackColor(kFill);
    rect.Draw(&rec, nullptr, nullptr);
    EXPECT_EQ(PixelAt(rec.Image(), 10, 10), kFill);
    EXPECT_EQ(PixelAt(rec.Image(), 250, 200), kFill);

    // Turned, so that its outline crosses the device's edges.
    CRecordingDC turnedRec;
    ASSERT_TRUE(RotateObjectTo(&rect, 30));
    rect.Draw(&turnedRec, nullptr, nullptr);
    EXPECT_EQ(PixelAt(turnedRec.Image(), 128, 128), kFill);
}
