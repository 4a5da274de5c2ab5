// Dragging each kind's handles and edges: the parameters that change, the
// rubber band drawn on the way and the handles it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "EffectsTestUtil.h"
#include "objects/effects/transforms/TextTransArc.h"
#include "objects/effects/transforms/TextTransArcShear.h"
#include "objects/effects/transforms/TextTransCircle.h"
#include "objects/effects/transforms/TextTransHCircle.h"
#include "objects/effects/transforms/TextTransIncline.h"
#include "objects/effects/transforms/TextTransPress.h"
#include "objects/effects/transforms/TextTransRotate.h"
#include "objects/effects/transforms/TextTransShear.h"
#include "objects/effects/transforms/TextTransSlant.h"
#include "objects/effects/transforms/TextTransSlantTurn.h"
#include "objects/effects/transforms/TextTransTrapezoid.h"
#include "objects/effects/transforms/TextTransTrapezoidTurn.h"
#include "platform/gdi/RecordingDC.h"

namespace {

// The drawing point a mouse at centred (x, y) has.
POINT Mouse(const CTextTransBase& t, int x, int y) {
    // Centred coordinates have their zero in the middle of the frame and y pointing up, while
    // drawing points count y downwards. In a 1000 by 200 frame at origin (0, 0), centred (-100,
    // -100) becomes (400, 200).
    const SIZE f = t.GetFrameExtent();
    const POINT o = t.GetOrigin();
    return {x + f.cx / 2 + o.x, f.cy / 2 + o.y - y};
}

POINT Handle(const CTextTransBase& t, int i) {
    POINT p{};
    t.GetHandlePoint(&p, i);
    return p;
}

// A drag from `from` to `to` with the rubber band on a recording DC.
void Drag(CTextTransBase& t, POINT from, POINT to, CRecordingDC& dc) {
    // The log is emptied after BeginTrack, so what a test finds in it afterwards was drawn by the
    // move and not by an earlier band.
    t.BeginTrack(0, &from);
    dc.Log().Clear();
    t.DoTrack(&dc, &to);
    t.EndTrack(0, &to);
}

// t points at the transform that text owns, so it is good only as long as the Setup lives.
struct Setup {
    std::unique_ptr<CObjTextTrf> text;
    CTextTransBase* t;
    CRecordingDC dc{1200, 400};
};

std::unique_ptr<Setup> Prepare(DWORD kind) {
    auto s = std::make_unique<Setup>();
    s->text = TransformedBox(kind, 1000, 200);
    s->t = s->text->GetTransform();
    // The band is drawn once before any drag, so the tests can ask for handles straight away. Its
    // calls stay in the log until the first Drag clears it.
    s->t->DrawRubber(&s->dc);
    return s;
}

TEST(TextTransTrack, InclineTiltAndSize) {
    auto s = Prepare(1);
    auto& t = dynamic_cast<CTextTransIncline&>(*s->t);
    ASSERT_EQ(t.GetHandleCount(), 1);
    EXPECT_EQ(t.HitTest(Handle(t, 0).x, Handle(t, 0).y), 0);
    const POINT h = Handle(t, 0);
    Drag(t, h, {h.x, h.y - 30}, s->dc);
    // 30 up is 30 less in drawing y but 30 more in centred y. The right end mirrors the left.
    EXPECT_EQ(t.m_left.y, -70);
    EXPECT_EQ(t.m_right.y, 70);
    EXPECT_NE(s->dc.Log().Find("Polyline("), -1);
    EXPECT_EQ(t.GetHandleCount(), 1);
    EXPECT_EQ(Handle(t, 0).y, h.y - 30);
    // The tilt is clamped to half the frame height.
    Drag(t, Handle(t, 0), {h.x, h.y - 500}, s->dc);
    // The handle went up by another 470, and -70 + 470 would be 400. The limit is 200 / 2 = 100.
    EXPECT_EQ(t.m_left.y, 100);
    // A size drag on the upper edge.
    auto s2 = Prepare(1);
    auto& t2 = dynamic_cast<CTextTransIncline&>(*s2->t);
    const POINT edge = Mouse(t2, 0, 100);
    EXPECT_EQ(t2.FindTrackPart(edge.x, edge.y), 1);
    Drag(t2, edge, {edge.x, edge.y + 20}, s2->dc);
    // The letters stay centred, so an edge moved by 20 counts twice: 200 - 2 * 20 = 160. The
    // conversion then derives the scale from it, 160 / 200 = 0.8.
    EXPECT_EQ(t2.GetLetterHeight(), 160);
    ASSERT_TRUE(t2.Transform());
    EXPECT_NEAR(t2.GetScaleHeight(), 0.8, 1e-9);
}

TEST(TextTransTrack, RotateAngleAndSize) {
    auto s = Prepare(3);
    auto& t = dynamic_cast<CTextTransRotate&>(*s->t);
    Drag(t, Handle(t, 0), Mouse(t, -100, -100), s->dc);
    // The mouse is as far below the centre as it is to the left of it, which makes 45 degrees.
    EXPECT_EQ(t.GetAngle(), 45);
    EXPECT_NE(s->dc.Log().Find("Polyline("), -1);
    auto s2 = Prepare(3);
    auto& t2 = dynamic_cast<CTextTransRotate&>(*s2->t);
    // At angle 0 the lower edge lies level at centred y -100, where it is easy to aim at. The band
    // is then run again, without a DC, for the new angle.
    t2.SetAngle(0);
    t2.DrawRubber(nullptr);
    const POINT lower = Mouse(t2, 0, -100);
    EXPECT_EQ(t2.FindTrackPart(lower.x, lower.y), 2);
    Drag(t2, lower, Mouse(t2, 0, -80), s2->dc); // lower edge 20 up: 40 lower
    EXPECT_EQ(t2.GetLetterHeight(), 160);
}

TEST(TextTransTrack, ShearAnchor) {
    auto s = Prepare(5);
    auto& t = dynamic_cast<CTextTransShear&>(*s->t);
    Drag(t, Handle(t, 0), Mouse(t, 100, 100), s->dc);
    EXPECT_EQ(t.GetAnchor().x, 100);
    // Slope is the anchor's x over its height above the centre line: 100 / 100.
    EXPECT_FLOAT_EQ(t.GetSlope(), 1.0f);
    Drag(t, Handle(t, 0), Mouse(t, 5000, 100), s->dc);
    // The anchor stops at half the frame width, 1000 / 2.
    EXPECT_EQ(t.GetAnchor().x, 500);
    // Off the handle: a size drag with variant A.
    const POINT top = Mouse(t, -300, 100);
    EXPECT_EQ(t.FindTrackPart(top.x, top.y), 0);
    Drag(t, top, Mouse(t, -300, 60), s->dc);
    // The top edge came down from 100 to 60, and both edges move: 200 - 2 * 40 = 120.
    EXPECT_EQ(t.GetLetterHeight(), 120);
}

TEST(TextTransTrack, SlantRightHandleMakesBothEndsFull) {
    auto s = Prepare(7);
    auto& t = dynamic_cast<CTextTransSlant&>(*s->t);
    ASSERT_EQ(t.GetHandleCount(), 2);
    POINT right = Handle(t, 1);
    // Called directly instead of through Drag, because the swap already happens on the press and
    // has to be seen before the mouse moves.
    t.BeginTrack(0, &right);
    EXPECT_EQ(t.GetLeft().y, 100);
    EXPECT_EQ(t.GetRight().y, 100);
    EXPECT_EQ(t.GetLeft().x, 500); // the ends swapped
    POINT to = Mouse(t, 500, 30);
    t.DoTrack(&s->dc, &to);
    // After the swap the dragged end is the one GetLeft returns, although it stands at x 500. Its
    // height follows the mouse but stops at the centre line, so -50 below gives 0.
    EXPECT_EQ(t.GetLeft().y, 30);
    POINT low = Mouse(t, 500, -50);
    t.DoTrack(&s->dc, &low);
    EXPECT_EQ(t.GetLeft().y, 0);
    t.EndTrack(0, &low);
}

TEST(TextTransTrack, TrapezoidSwapAndMove) {
    auto s = Prepare(9);
    auto& t = dynamic_cast<CTextTransTrapezoid&>(*s->t);
    // Copies of the points before the drag: taking handle 1 exchanges the two y values, and the
    // checks compare against the old ones.
    const POINT a = t.m_a, b = t.m_b;
    Drag(t, Handle(t, 1), Mouse(t, -300, 0), s->dc);
    EXPECT_EQ(t.m_a.y, b.y);
    EXPECT_EQ(t.m_b.y, a.y);
    EXPECT_EQ(t.m_b.x, -300);
    EXPECT_EQ(t.GetHandleCount(), 2);
    // B.x stays within -cx..0.
    Drag(t, Handle(t, 0), Mouse(t, 300, 0), s->dc);
    EXPECT_EQ(t.m_b.x, 0);
}

TEST(TextTransTrack, SlantTurnFlipsOnHandleOne) {
    auto s = Prepare(11);
    auto& t = dynamic_cast<CTextTransSlantTurn&>(*s->t);
    Drag(t, Handle(t, 1), Mouse(t, 0, 30), s->dc);
    EXPECT_EQ(t.Sign(), -1);
    EXPECT_EQ(t.m_a.x, -500);
    EXPECT_EQ(t.m_b.x, 0);
    EXPECT_EQ(t.m_b.y, 30);
    Drag(t, Handle(t, 0), Mouse(t, 0, -40), s->dc);
    // B.y is held strictly inside the half height of 100, from 1 to 99: -40 ends at 1 and 400 at
    // 99.
    EXPECT_EQ(t.m_b.y, 1);
    Drag(t, Handle(t, 0), Mouse(t, 0, 400), s->dc);
    EXPECT_EQ(t.m_b.y, 99);
    EXPECT_NE(s->dc.Log().Find("Polyline("), -1);
}

TEST(TextTransTrack, TrapezoidTurnFlipsOnHandleOne) {
    auto s = Prepare(12);
    auto& t = dynamic_cast<CTextTransTrapezoidTurn&>(*s->t);
    Drag(t, Handle(t, 1), Mouse(t, -200, 0), s->dc);
    EXPECT_EQ(t.Sign(), -1);
    EXPECT_EQ(t.m_a.y, 100);
    EXPECT_EQ(t.m_b.y, 0);
    EXPECT_EQ(t.m_b.x, -200);
    Drag(t, Handle(t, 0), Mouse(t, -900, 0), s->dc);
    // Held one unit inside the half width of 500, so -900 ends at -499.
    EXPECT_EQ(t.m_b.x, -499);
}

TEST(TextTransTrack, ArcShearBulgeChangesSign) {
    auto s = Prepare(15);
    auto& t = dynamic_cast<CTextTransArcShear&>(*s->t);
    EXPECT_EQ(t.HitTest(Handle(t, 0).x, Handle(t, 0).y), 0);
    Drag(t, Handle(t, 0), Mouse(t, 0, -30), s->dc);
    EXPECT_EQ(t.Sign(), -1);
    // The bulge is the half height plus the mouse's distance from the centre line, 100 + 30, and
    // the side goes into the sign alone. 50 above gives 150 with sign 1.
    EXPECT_EQ(t.m_b, 130);
    Drag(t, Handle(t, 0), Mouse(t, 0, 50), s->dc);
    EXPECT_EQ(t.Sign(), 1);
    EXPECT_EQ(t.m_b, 150);
}

TEST(TextTransTrack, ArcAnchorBelowTheCentreLineTurnsTheSign) {
    auto s = Prepare(17);
    auto& t = dynamic_cast<CTextTransArc&>(*s->t);
    // Looks at the band drawn by Prepare. The same check after the drag sees a cleared log, so it
    // covers the band drawn on the way.
    EXPECT_NE(s->dc.Log().Find("Arc("), -1);
    Drag(t, Handle(t, 0), Mouse(t, 0, -50), s->dc);
    EXPECT_EQ(t.Sign(), -1);
    EXPECT_EQ(t.mptAnchor.y, -50);
    EXPECT_NE(s->dc.Log().Find("Arc("), -1);
    // Turning the arc over leaves the effect kind alone; the change is kept in the record's sign,
    // where -1 as an unsigned byte reads 255.
    EXPECT_EQ(s->text->TrfData().effectKind, 17u);
    const auto bytes = StoreParams(t);
    EXPECT_EQ(bytes[12], 255); // the sign byte after the double and the height
}

TEST(TextTransTrack, PressModeAndDepth) {
    auto s = Prepare(19);
    auto& t = dynamic_cast<CTextTransPress&>(*s->t);
    Drag(t, Handle(t, 1), Mouse(t, -400, 0), s->dc);
    EXPECT_EQ(t.m_mode, 2);
    // The depth is measured from the frame's left edge at -500: a mouse at -400 gives 100. One at
    // 200 would give 700, which is cut to the half width of 500.
    EXPECT_EQ(t.mRadius.cx, 100);
    Drag(t, Handle(t, 0), Mouse(t, 200, 0), s->dc);
    EXPECT_EQ(t.mRadius.cx, 500);
}

TEST(TextTransTrack, HCircleDragSetsTheRadius) {
    auto s = Prepare(21);
    auto& t = dynamic_cast<CTextTransHCircle&>(*s->t);
    ASSERT_EQ(t.GetHandleCount(), 2);
    // Kept because the test does not fix the radius itself, just that the drag changed it and left
    // it positive.
    const int before = t.m_A;
    POINT right = Handle(t, 1);
    Drag(t, right, {right.x, right.y + 50}, s->dc);
    EXPECT_EQ(t.Hs(), -1); // the right handle is not the left one
    EXPECT_GT(t.m_A, 0);
    EXPECT_NE(t.m_A, before);
}

TEST(TextTransTrack, CircleFlatWhenDraggedToTheHalfHeight) {
    auto s = Prepare(25);
    auto& t = dynamic_cast<CTextTransCircle&>(*s->t);
    Drag(t, Handle(t, 1), Mouse(t, 0, 30), s->dc);
    EXPECT_EQ(t.Sign(), -1);
    EXPECT_GT(t.m_A, 0);
    Drag(t, Handle(t, 0), Mouse(t, 0, 300), s->dc);
    // A radius of 0 means a flat band and not a broken one, so the conversion that follows must
    // still succeed.
    EXPECT_EQ(t.m_A, 0);
    ASSERT_TRUE(t.Transform());
    const auto pts = WorkingPoints(t);
    EXPECT_EQ(pts[1].y, 0); // flat: points stay where the scaling put them
}

// The points of the first Polyline call in the log.
std::vector<std::string> FirstPolyline(const CRecordingDC& dc) {
    for (const std::string& c : dc.Calls()) {
        if (c.rfind("Polyline(", 0) != 0) continue;
        std::vector<std::string> pts;
        // The search starts at the call's own bracket and steps past it, so each later one opens a
        // point. Polyline((1,2),(3,4)) would give "(1,2)" and "(3,4)", brackets included. Without
        // a Polyline call the result is empty.
        for (size_t at = c.find('('); (at = c.find('(', at + 1)) != std::string::npos;)
            pts.push_back(c.substr(at, c.find(')', at) - at + 1));
        return pts;
    }
    return {};
}

// The circle kinds' bands run through every column of the outline; past
// a few thousand columns evenly spread ones, from end to end, so that a
// vast outline draws as quickly.
TEST(TextTransTrack, CircleBandsOverNarrowAndVastOutlines) {
    // The arc shear's band takes every other column (its points are what a
    // drag on the band is found by).
    for (const DWORD kind : {15u, 21u, 25u}) {
        // One width below the limit on columns and one far above it, both in the same 1000 wide
        // frame.
        for (const int w : {1000, 2'000'000}) {
            auto text = MakeEffectText(kind, 1000, 200, kTallFont, BoxOutline(w, 200));
            CTextTransBase& t = *text->GetTransform();
            ASSERT_TRUE(t.Transform());
            CRecordingDC dc(1200, 400);
            t.DrawRubber(&dc);
            const auto band = FirstPolyline(dc);
            // Every other column of the vast outline would be 1,000,000 points, so here the band
            // must be thinned out. The test allows a range instead of fixing the exact step.
            if (kind == 15 && w > 16384) {
                EXPECT_GT(band.size(), 4096u) << w;
                EXPECT_LE(band.size(), 8193u) << w;
            } else {
                // Both ends count, hence the + 1: width 1000 gives 1001 points, and 2,000,000
                // gives 8193. For kind 15 width 1000 gives 500.
                EXPECT_EQ(band.size(), kind == 15 ? size_t(w / 2) : size_t(std::min(w, 8192) + 1))
                    << kind << " " << w;
            }
            // The band must start and end exactly on the two handles, even when thinned. FormatArg
            // writes the handles in the log's own notation, so they can be compared as text.
            if (kind == 21 && !band.empty()) {
                std::ostringstream first, last;
                CDC::FormatArg(first, Handle(t, 0));
                CDC::FormatArg(last, Handle(t, 1));
                EXPECT_EQ(band.front(), first.str()) << w;
                EXPECT_EQ(band.back(), last.str()) << w;
            }
        }
    }
}

} // namespace
