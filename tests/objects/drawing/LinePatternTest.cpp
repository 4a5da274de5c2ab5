// Dash lengths, the dash stepper on straight and curved segments, and pens.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "objects/drawing/LinePattern.h"
#include "platform/gdi/RecordingDC.h"

namespace {

// Checks how a line type and width become alternating dash and gap lengths, how a writer lays
// these along straight and curved segments, and which pens go with them. A typical test builds an
// SLinePattern, hands it with a recording DC to a CLinePatternWriter, draws, and compares what was
// recorded. Where calls are compared, the log is cleared after the writer is built, so that only
// the drawing itself counts. PathCalls cuts the log down to moves, lines and curves, and
// InkedSteps turns those into one flag for each unit step of an outline.
std::vector<int> Lengths(unsigned type, unsigned width, BOOL printing, BYTE round = 0) {
    SLinePattern p;
    const int n = BuildLinePattern(&p, round, width, type, printing);
    return std::vector<int>(p.lengths, p.lengths + n);
}

// The calls of the writer that matter, without the log's other entries.
std::vector<std::string> PathCalls(const CRecordingDC& rec) {
    std::vector<std::string> out;
    for (const std::string& c : rec.Calls()) {
        // With position 0, rfind can match only at the start, so this is a plain prefix test.
        if (c.rfind("MoveTo", 0) == 0 || c.rfind("LineTo", 0) == 0 ||
            c.rfind("PolyBezierTo", 0) == 0) {
            out.push_back(c);
        }
    }
    return out;
}

// Walks the recorded MoveTo/LineTo calls and marks which unit steps of an
// axis-aligned outline are inked.
std::vector<bool> InkedSteps(const CRecordingDC& rec, const std::vector<POINT>& walk) {
    // Each point maps to the number of the step that leaves it. The last point starts no step and
    // is left out; on a closed walk it equals the first, which thus keeps step 0.
    std::map<std::pair<int, int>, size_t> index;
    for (size_t i = 0; i + 1 < walk.size(); ++i)
        index.emplace(std::make_pair(walk[i].x, walk[i].y), i);
    // The walk needs at least one point: the size is unsigned, and 0 - 1 would wrap to a huge
    // count.
    std::vector<bool> inked(walk.size() - 1, false);
    POINT cur{0, 0};
    for (const std::string& c : PathCalls(rec)) {
        int x = 0, y = 0;
        // sscanf returns 2 only when the name matches and both numbers are read. A curve matches
        // neither format and leaves cur where it was, so a line recorded after a curve would be
        // walked from a stale point.
        if (std::sscanf(c.c_str(), "MoveTo(%d,%d)", &x, &y) == 2) {
            cur = POINT{x, y};
        } else if (std::sscanf(c.c_str(), "LineTo(%d,%d)", &x, &y) == 2) {
            // Each turn inks the step that starts at cur and then moves one unit towards the
            // target, so the end point itself is not looked up. A line from (0,0) to (12,0) marks
            // steps 0 to 11.
            while (cur.x != x || cur.y != y) {
                auto it = index.find({cur.x, cur.y});
                if (it == index.end()) {
                    ADD_FAILURE() << "line leaves the outline at " << cur.x << "," << cur.y;
                    return inked;
                }
                inked[it->second] = true;
                cur.x += (x > cur.x) - (x < cur.x);
                cur.y += (y > cur.y) - (y < cur.y);
            }
        }
    }
    return inked;
}

} // namespace

// Elements alternate dash and gap. Type 3 is 4 and 2 widths: on screen, width 1 counts as 3 and
// gives 12 and 6; on a printer it stays 1 and gives 4 and 2. Type 0 has no elements.
TEST(LinePattern, LengthsByTypeAndDevice) {
    using V = std::vector<int>;
    // Screen: widths up to 3 count as 3.
    EXPECT_EQ(Lengths(0, 1, FALSE), V{});
    // The lists stand in parentheses because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(Lengths(1, 1, FALSE), (V{1, 6}));
    EXPECT_EQ(Lengths(2, 2, FALSE), (V{3, 3}));
    EXPECT_EQ(Lengths(3, 1, FALSE), (V{12, 6}));
    EXPECT_EQ(Lengths(4, 3, FALSE), (V{12, 6, 6, 6}));
    EXPECT_EQ(Lengths(5, 5, FALSE), (V{40, 10}));
    EXPECT_EQ(Lengths(6, 4, FALSE), (V{32, 8, 4, 8}));
    EXPECT_EQ(Lengths(7, 1, FALSE), (V{24, 6, 3, 6, 3, 6}));
    EXPECT_EQ(Lengths(9, 1, FALSE), (V{24, 3}));
    // The round argument changes type 9 at the same width: the dash shrinks from 24 to 18 and the
    // gap grows from 3 to 6.
    EXPECT_EQ(Lengths(9, 1, FALSE, 1), (V{18, 6}));
    // Printer: the width as it is.
    EXPECT_EQ(Lengths(3, 1, TRUE), (V{4, 2}));
    // The dot of type 1 is one unit whatever the width; only the gap scales, here 2 x 2 = 4.
    EXPECT_EQ(Lengths(1, 2, TRUE), (V{1, 4}));
    EXPECT_EQ(Lengths(3, 0, TRUE), (V{0, 0}));
}

TEST(LinePattern, StraightDashesCarryTheirPhaseAroundARectangle) {
    CRecordingDC rec(64, 64);
    SLinePattern p;
    BuildLinePattern(&p, 0, 1, 3, FALSE); // on 12, off 6
    CLinePatternWriter w(&rec, p);
    rec.Log().Clear();
    w.MoveTo(0, 0);
    w.LineTo(20, 0);
    w.LineTo(20, 20);
    // The first side takes 12 on, 6 off and 2 of the next dash. The 10 units left of that dash run
    // down the second side to (20,10), then come 6 off and 4 on.
    const std::vector<std::string> want = {"MoveTo(0,0)",  "LineTo(12,0)",  "MoveTo(18,0)",
                                           "LineTo(20,0)", "LineTo(20,10)", "MoveTo(20,16)",
                                           "LineTo(20,20)"};
    EXPECT_EQ(PathCalls(rec), want);
    // A new MoveTo restarts at a full dash.
    rec.Log().Clear();
    w.MoveTo(0, 40);
    w.LineTo(30, 40);
    const std::vector<std::string> again = {"MoveTo(0,40)", "LineTo(12,40)", "MoveTo(18,40)",
                                            "LineTo(30,40)"};
    EXPECT_EQ(PathCalls(rec), again);
}

// Types 1 to 7 on screen and printer around a rectangle: the inked unit
// steps are exactly the dash elements of the pattern, counted on from the
// start without a restart at the corners.
TEST(LinePattern, EveryTypeFollowsItsPatternAroundTheCorners) {
    // The outline has 37 + 23 + 37 + 23 = 120 unit steps, so the walk holds 121 points, the last
    // equal to the first.
    std::vector<POINT> walk;
    const POINT corners[] = {{0, 0}, {37, 0}, {37, 23}, {0, 23}, {0, 0}};
    walk.push_back(corners[0]);
    for (int k = 1; k < 5; ++k) {
        POINT c = walk.back();
        while (c.x != corners[k].x || c.y != corners[k].y) {
            // The difference of the two comparisons is the sign of the distance, -1, 0 or 1, so c
            // nears the corner by single units and stops exactly on it.
            c.x += (corners[k].x > c.x) - (corners[k].x < c.x);
            c.y += (corners[k].y > c.y) - (corners[k].y < c.y);
            walk.push_back(c);
        }
    }
    for (BOOL printing : {FALSE, TRUE}) {
        for (unsigned type = 1; type <= 7; ++type) {
            SLinePattern p;
            BuildLinePattern(&p, 0, 2, type, printing);
            CRecordingDC rec(64, 64, 96, printing != FALSE);
            CLinePatternWriter w(&rec, p);
            rec.Log().Clear();
            w.MoveTo(0, 0);
            for (int k = 1; k < 5; ++k)
                w.LineTo(corners[k].x, corners[k].y);

            int period = 0;
            for (int i = 0; i < p.count; ++i)
                period += p.lengths[i];
            const std::vector<bool> inked = InkedSteps(rec, walk);
            for (size_t s = 0; s < inked.size(); ++s) {
                // Step s ends at length s + 1: it is inked when it lies in a dash.
                int pos = static_cast<int>(s % period), e = 0;
                // Even elements are dashes, odd ones gaps. For type 3 on screen (12, 6), step 14
                // leaves 2 in element 1, a gap; step 37, the first after the corner, is 37 % 18 =
                // 1, still within a dash.
                while (pos >= p.lengths[e])
                    pos -= p.lengths[e++];
                ASSERT_EQ(inked[s], e % 2 == 0)
                    << "type " << type << (printing ? " printed" : " screen") << " step " << s;
            }
        }
    }
}

TEST(LinePattern, ZeroWidthOnAPrinterIsDrawnSolidAndEnds) {
    CRecordingDC rec(64, 64, 300, true);
    // For these types width 0 leaves no element with a length, and stepping through such a pattern
    // would never advance. The writer therefore reports no pattern and passes lines and curves on
    // whole.
    for (unsigned type = 2; type <= 7; ++type) {
        SLinePattern p;
        BuildLinePattern(&p, 0, 0, type, TRUE);
        CLinePatternWriter w(&rec, p);
        EXPECT_FALSE(w.HasPattern()) << type;
        rec.Log().Clear();
        w.MoveTo(0, 0);
        w.LineTo(30, 0);
        const POINT c[3] = {{40, 10}, {50, 10}, {60, 0}};
        w.PolyBezierTo(c);
        const std::vector<std::string> want = {"MoveTo(0,0)", "LineTo(30,0)",
                                               "PolyBezierTo([(40,10),(50,10),(60,0)])"};
        EXPECT_EQ(PathCalls(rec), want) << type;
    }
    // Type 1 keeps its one-unit dots with gaps of 0: the line is inked
    // throughout and the curve stepper still ends.
    SLinePattern dots;
    BuildLinePattern(&dots, 0, 0, 1, TRUE);
    CLinePatternWriter w(&rec, dots);
    ASSERT_TRUE(w.HasPattern());
    rec.Log().Clear();
    w.MoveTo(0, 0);
    w.LineTo(10, 0);
    const POINT c[3] = {{20, 5}, {30, 5}, {40, 0}};
    w.PolyBezierTo(c);
    EXPECT_EQ(w.CurrentPoint().x, 40);
    const std::vector<bool> inked = InkedSteps(
        rec,
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}});
    for (size_t s = 0; s < inked.size(); ++s)
        EXPECT_TRUE(inked[s]) << s;
}

TEST(LinePattern, ShortBezierIsDrawnWholeAndTheDashCarriesOver) {
    CRecordingDC rec(64, 64);
    SLinePattern p;
    BuildLinePattern(&p, 0, 1, 3, FALSE); // on 12, off 6
    CLinePatternWriter w(&rec, p);
    rec.Log().Clear();
    w.MoveTo(0, 0);
    // The control points lie on one straight line, so the curve is 6 long, half of the first dash.
    // The other 12 - 6 = 6 units are left for the next segment, which inks on to x = 12.
    const POINT c[3] = {{2, 0}, {4, 0}, {6, 0}};
    w.PolyBezierTo(c);
    EXPECT_EQ(w.ElementIndex(), 0);
    EXPECT_EQ(w.Remaining(), 6);
    w.LineTo(20, 0);
    const std::vector<std::string> want = {"MoveTo(0,0)", "PolyBezierTo([(2,0),(4,0),(6,0)])",
                                           "LineTo(12,0)", "MoveTo(18,0)", "LineTo(20,0)"};
    EXPECT_EQ(PathCalls(rec), want);
}

TEST(LinePattern, LongBezierIsCutIntoDashes) {
    CRecordingDC rec(64, 64);
    SLinePattern p;
    BuildLinePattern(&p, 0, 1, 3, FALSE); // on 12, off 6
    CLinePatternWriter w(&rec, p);
    rec.Log().Clear();
    w.MoveTo(0, 0);
    // Here x(t) = 30t + 10t³, so t = 0.5 lies at 16.25 and not at 20: cuts made at even steps of t
    // would miss the dash ends.
    const POINT c[3] = {{10, 0}, {20, 0}, {40, 0}};
    w.PolyBezierTo(c);
    // Pieces end near 12 (dash), 18 (gap), 30 (dash), 36 (gap), 40 (dash).
    std::vector<std::pair<char, int>> ends;
    for (const std::string& call : PathCalls(rec)) {
        int x = 0, y = 0;
        if (call.rfind("PolyBezierTo", 0) == 0) {
            // The last opening bracket starts the curve's end point, the only one of its three
            // points that tells where the piece stops.
            const size_t last = call.rfind('(');
            std::sscanf(call.c_str() + last, "(%d,%d)", &x, &y);
            ends.emplace_back('B', x);
        } else if (std::sscanf(call.c_str(), "MoveTo(%d,%d)", &x, &y) == 2) {
            ends.emplace_back('M', x);
        }
    }
    const std::vector<std::pair<char, int>> want = {{'M', 0},  {'B', 12}, {'M', 18},
                                                    {'B', 30}, {'M', 36}, {'B', 40}};
    // A wrong count must stop the test here, as the loop below indexes both lists by the size of
    // want.
    ASSERT_EQ(ends.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(ends[i].first, want[i].first) << i;
        // Cut points are rounded to whole units, so an end may be one unit off.
        EXPECT_NEAR(ends[i].second, want[i].second, 1) << i;
    }
    EXPECT_EQ(w.CurrentPoint().x, 40);
}

TEST(LinePattern, DegenerateAndHugeCurvesEnd) {
    CRecordingDC rec(16, 16);
    SLinePattern p;
    BuildLinePattern(&p, 0, 1, 7, FALSE);
    CLinePatternWriter w(&rec, p);
    w.MoveTo(5, 5);
    // A curve without length uses up no dash, so the stepper must not wait for progress along it.
    const POINT still[3] = {{5, 5}, {5, 5}, {5, 5}};
    w.PolyBezierTo(still);
    EXPECT_EQ(w.CurrentPoint().x, 5);
    // The curve is many thousands of times longer than the pattern's period of 48, yet it has to
    // end exactly on its last point.
    const POINT far[3] = {{200000, -300000}, {-400000, 500000}, {100000, 100000}};
    w.PolyBezierTo(far);
    EXPECT_EQ(w.CurrentPoint().x, 100000);
    EXPECT_EQ(w.CurrentPoint().y, 100000);
}

TEST(LinePattern, PensAreSolidGeometricWithTheirCaps) {
    struct Case {
        unsigned type;
        DWORD ends;
    } cases[] = {{0, PS_ENDCAP_FLAT | PS_JOIN_MITER},
                 {1, PS_ENDCAP_ROUND | PS_JOIN_ROUND},
                 {5, PS_ENDCAP_FLAT | PS_JOIN_MITER}};
    for (const Case& c : cases) {
        CPen pen;
        // Even type 5, a dashed one, gets a solid pen: the dashes come from the writer's separate
        // pieces, and a styled pen would break these up again.
        ASSERT_TRUE(CreateLinePen(&pen, 7, c.type, RGB(10, 20, 30)));
        EXTLOGPEN lp{};
        ASSERT_GT(::GetObject(pen.GetSafeHandle(), sizeof lp, &lp), 0);
        // elpPenStyle packs type, style, cap and join into separate bit fields, so each is masked
        // out before it is compared.
        EXPECT_EQ(lp.elpPenStyle & PS_TYPE_MASK, DWORD(PS_GEOMETRIC));
        EXPECT_EQ(lp.elpPenStyle & PS_STYLE_MASK, DWORD(PS_SOLID));
        EXPECT_EQ(lp.elpPenStyle & (PS_ENDCAP_MASK | PS_JOIN_MASK), c.ends) << c.type;
        EXPECT_EQ(lp.elpWidth, 7u);
        EXPECT_EQ(lp.elpColor, RGB(10, 20, 30));
    }
}
