/*
 * Checks two rotated-rectangle types against corner positions worked out by hand. CRectRotor keeps
 * its centre, four corners and bounds in one fixed-size record, which turning, scaling, mirroring
 * and moving change in place and which an archive stores. The sine and cosine of its working angle
 * live outside that record, so two rotors can match as records and still differ in angle. Its
 * corners run top left, top right, bottom left, bottom right, while those of CRectRotate run
 * clockwise. Coordinates are whole numbers, so many expected values depend on where a fraction is
 * dropped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "objects/shapes/RectRotor.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"

namespace {

::testing::AssertionResult SamePoint(POINT got, POINT want) {
    if (got.x == want.x && got.y == want.y) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << got.x << "," << got.y << ") != (" << want.x << "," << want.y << ")";
}

// Needs four entries in want, because the loop indexes it without checking its size.
void ExpectCorners(const CRectRotor& r, std::vector<POINT> want) {
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(SamePoint(r.GetCorner(i), want[i])) << "corner " << i;
}

// Compares raw record bytes, so the sine and cosine take no part in the result.
bool SameRecord(const CRectRotor& a, const CRectRotor& b) {
    return std::memcmp(a.GetRecord(), b.GetRecord(), CRectRotor::kRecordSize) == 0;
}

} // namespace

TEST(RectRotor, BuiltFromARectangleAndTurnedAQuarter) {
    CRectRotor r(RECT{0, 0, 100, 50});
    ExpectCorners(r, {{0, 0}, {100, 0}, {0, 50}, {100, 50}});
    EXPECT_TRUE(SamePoint(r.GetCenter(), {50, 25}));
    EXPECT_EQ(CRect(r.GetBounds()), CRect(0, 0, 100, 50));
    // Both values start at zero, a pair no real angle gives, so a zero cosine alone does not mean
    // a quarter turn.
    EXPECT_EQ(r.GetSine(), 0.0);
    EXPECT_EQ(r.GetCosine(), 0.0);

    r.Rotate(90);
    // Corner 0 lies (-50, -25) from the centre; with sine 1 and cosine 0 it lands on (50 + 25, 25
    // - 50). Each corner keeps its index as it moves.
    ExpectCorners(r, {{75, -25}, {75, 75}, {25, -25}, {25, 75}});
    EXPECT_EQ(CRect(r.GetBounds()), CRect(25, -25, 75, 75));
    EXPECT_TRUE(SamePoint(r.GetCenter(), {50, 25})) << "the centre does not move";
    EXPECT_EQ(r.GetSine(), 1.0);
    EXPECT_EQ(r.GetCosine(), 0.0);
}

TEST(RectRotor, OddSizesTruncateTheCentre) {
    EXPECT_TRUE(SamePoint(CRectRotor(RECT{0, 0, 101, 51}).GetCenter(), {50, 25}));
    // -101 / 2 is -50.5 and becomes -50; rounding down would give -51.
    EXPECT_TRUE(SamePoint(CRectRotor(RECT{-101, -51, 0, 0}).GetCenter(), {-50, -25}))
        << "toward zero, not down";
}

TEST(RectRotor, FoldedAnglesAndExactQuarterTurns) {
    const CRectRotor base(RECT{10, 20, 110, 70});
    for (int16_t a : {0, 360, -360}) {
        CRectRotor r(base);
        r.SetAngle(45); // a working angle that a no-op turn must not disturb
        r.Rotate(a);
        EXPECT_TRUE(SameRecord(r, base)) << a;
        EXPECT_EQ(r.GetSine(), std::sin(45 * M_PI / 180)) << "a no-op turn sets nothing: " << a;
    }
    // -90 folds to 270, so both turns must give the same bytes, not merely close corners.
    CRectRotor minus90(base), plus270(base);
    minus90.Rotate(-90);
    plus270.Rotate(270);
    EXPECT_TRUE(SameRecord(minus90, plus270));

    CRectRotor half(base);
    half.Rotate(180);
    // Needs an exact sine of 0 for the half turn: the tiny remainder of a computed sin(pi) could
    // push a coordinate just under its whole number, and truncation would then lose a unit.
    ExpectCorners(half, {{110, 70}, {10, 70}, {110, 20}, {10, 20}});

    CRectRotor r(base);
    r.Rotate(450); // folded to 90
    CRectRotor q(base);
    q.Rotate(90);
    EXPECT_TRUE(SameRecord(r, q));
}

TEST(RectRotor, SmallTurnsTruncateEachCorner) {
    CRectRotor r(RECT{0, 0, 100, 50});
    r.Rotate(30);
    // Corner 0 from (-50, -25) about (50, 25): x = 50 + (-50 cos30 + 25 sin30),
    // y = 25 + (-25 cos30 - 50 sin30); both truncated toward zero.
    const double s = std::sin(30 * M_PI * 0.005555555555555556);
    const double c = std::cos(30 * M_PI * 0.005555555555555556);
    const POINT want = {static_cast<int>(50 + (-50 * c - -25 * s)),
                        static_cast<int>(25 + (-25 * c + -50 * s))};
    EXPECT_TRUE(SamePoint(r.GetCorner(0), want));
    // x is 50 - 43.30 + 12.5 = 19.2, cut to 19; y is 25 - 21.65 - 25 = -21.65, cut to -21 where
    // rounding down would give -22.
    EXPECT_TRUE(SamePoint(r.GetCorner(0), {19, -21}));
}

TEST(RectRotor, CollinearCornersGiveAllZeroBounds) {
    struct Case {
        RECT r;
        RECT want;
    };
    const Case cases[] = {
        {{10, 20, 110, 20}, {0, 0, 0, 0}},      // zero height
        {{10, 20, 10, 90}, {0, 0, 0, 0}},       // zero width
        {{110, 70, 10, 20}, {10, 20, 110, 70}}, // reversed corners: normalised
    };
    for (const Case& c : cases) {
        CRectRotor r(c.r);
        RECT out;
        // CalcBounds must agree with the bounds the constructor already stored, including the
        // all-zero answer for a rectangle without width or height.
        r.CalcBounds(&out);
        EXPECT_EQ(CRect(out), CRect(c.want));
        EXPECT_EQ(CRect(r.GetBounds()), CRect(c.want));
    }
    // A diagonal: two corners on each end.
    CRectRotor d;
    // Coinciding corners alone do not zero the bounds: these four span 40 by 30, whereas the flat
    // cases above lie on one horizontal or vertical line.
    d.SetCorners({0, 0}, {0, 0}, {40, 30}, {40, 30}, TRUE);
    RECT out;
    EXPECT_EQ(CRect(*d.CalcBounds(&out)), CRect(0, 0, 40, 30));
}

TEST(RectRotor, ZoomAndScaleWorkFromTheBoundsTopLeft) {
    CRectRotor r(RECT{10, 20, 110, 70});
    const CRectRotor before(r);
    // Factors are percentages, and a refused one must leave the whole record as it was.
    EXPECT_FALSE(r.Zoom(0));
    EXPECT_FALSE(r.Zoom(1001));
    EXPECT_FALSE(r.Zoom(-5));
    EXPECT_TRUE(SameRecord(r, before));

    EXPECT_TRUE(r.Zoom(150));
    // The top left (10, 20) stays put while 100 by 50 grows to 150 by 75. The centre keeps its old
    // value, so it is no longer the middle of the bounds.
    ExpectCorners(r, {{10, 20}, {160, 20}, {10, 95}, {160, 95}});
    EXPECT_TRUE(SamePoint(r.GetCenter(), {60, 45})) << "scaling does not recentre";

    CRectRotor t(RECT{10, 20, 113, 71});
    EXPECT_TRUE(t.ScaleXY(50, 33));
    ExpectCorners(t, {{10, 20}, {61, 20}, {10, 36}, {61, 36}}); // 103*50/100, 51*33/100

    CRectRotor z(RECT{10, 20, 110, 70});
    // ScaleXY accepts the zero that Zoom refuses and collapses the corners onto the top left; the
    // bounds then become all zero rather than an empty rectangle at (10, 20).
    EXPECT_TRUE(z.ScaleXY(0, 0));
    ExpectCorners(z, {{10, 20}, {10, 20}, {10, 20}, {10, 20}});
    EXPECT_EQ(CRect(z.GetBounds()), CRect(0, 0, 0, 0));
}

TEST(RectRotor, MirrorsOffsetAndCopy) {
    CRectRotor r(RECT{10, 20, 110, 70});
    // Each x becomes left + right - x, here 200 - 10 = 190. Corner 0 keeps its index and so ends
    // up on the right.
    r.MirrorH(RECT{0, 0, 200, 0});
    ExpectCorners(r, {{190, 20}, {90, 20}, {190, 70}, {90, 70}});
    EXPECT_EQ(CRect(r.GetBounds()), CRect(90, 20, 190, 70));
    EXPECT_TRUE(SamePoint(r.GetCenter(), {60, 45})) << "the centre stays";
    r.MirrorV(RECT{0, 0, 0, 100});
    ExpectCorners(r, {{190, 80}, {90, 80}, {190, 30}, {90, 30}});

    r.Offset({5, -5});
    EXPECT_TRUE(SamePoint(r.GetCenter(), {65, 40}));
    EXPECT_TRUE(SamePoint(r.GetCorner(0), {195, 75}));
    EXPECT_EQ(CRect(r.GetBounds()), CRect(95, 25, 195, 75));

    CRectRotor copy;
    // Gives the target a sine of 1, so that matching the source's value later proves the angle was
    // copied over it.
    copy.SetAngle(90);
    CRectRotor src(r);
    src.SetAngle(30);
    copy.Copy(&src);
    // The bounds (95, 25, 195, 75) have their middle at (145, 50), while the source still carries
    // the centre (65, 40).
    EXPECT_TRUE(SamePoint(copy.GetCenter(), {145, 50})) << "recentred on the bounds";
    EXPECT_EQ(copy.GetSine(), src.GetSine());
    copy.Copy(nullptr);
    EXPECT_TRUE(SamePoint(copy.GetCenter(), {145, 50}));
}

TEST(RectRotor, RecordIs56BytesAndReloadsWithoutItsAngle) {
    CRectRotor r(RECT{-3, 4, 1000, 2000});
    r.Rotate(33);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        r.Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes = file.CopyContents();
    ASSERT_EQ(bytes.size(), 56u);
    const POINT c = r.GetCenter();
    EXPECT_EQ(bytes[0], static_cast<BYTE>(c.x));
    int32_t boundsRight;
    // The record holds the centre in bytes 0 to 7, the corners in 8 to 39 and the bounds from 40,
    // so the right edge sits at 48.
    std::memcpy(&boundsRight, bytes.data() + 48, 4);
    EXPECT_EQ(boundsRight, r.GetBounds().right);

    CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&in, CArchive::load);
    CRectRotor loaded;
    loaded.SetAngle(90);
    loaded.Serialize(ar);
    EXPECT_TRUE(SameRecord(loaded, r));
    EXPECT_EQ(loaded.GetSine(), 0.0);
    EXPECT_EQ(loaded.GetCosine(), 0.0);

    // A record that ends early leaves the unread fields zero.
    std::vector<BYTE> part(bytes.begin(), bytes.begin() + 12);
    CMemFile shortFile(part.data(), static_cast<UINT>(part.size()));
    CArchive shortAr(&shortFile, CArchive::load);
    // Starts with nonzero corners, so the zeros checked below cannot be leftovers. Twelve bytes
    // cover the centre and the x of corner 0, nothing more.
    CRectRotor partial(RECT{1, 1, 9, 9});
    partial.Serialize(shortAr);
    EXPECT_TRUE(SamePoint(partial.GetCenter(), c));
    EXPECT_EQ(partial.GetCorner(0).y, 0);
    EXPECT_EQ(CRect(partial.GetBounds()), CRect(0, 0, 0, 0));
}

TEST(RectRotate, CornersClockwiseWithExactHalfTurn) {
    const RECT r = {0, 0, 100, 50};
    CRectRotate upright(r, 0);
    RECT b;
    // These bounds reach one unit past the right and bottom corners, unlike those of CRectRotor.
    EXPECT_EQ(CRect(*upright.GetBounds(&b)), CRect(0, 0, 101, 51));
    EXPECT_TRUE(SamePoint(upright.GetCorners()[2], {100, 50}));

    CRectRotate minus90(r, -90), plus270(r, 270);
    EXPECT_EQ(minus90.GetAngle(), 270);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(SamePoint(minus90.GetCorners()[i], plus270.GetCorners()[i])) << i;
    // 270: centre (50, 25); (0, 0) -> (50 + -25, 25 + 50).
    EXPECT_TRUE(SamePoint(plus270.GetCorners()[0], {25, 75}));

    // The centre is (50.5, 25.5), so a half turn sends (0, 0) exactly to (101, 51); a centre
    // truncated to (50, 25) would give (100, 50).
    CRectRotate half(RECT{0, 0, 101, 51}, 180);
    EXPECT_TRUE(SamePoint(half.GetCorners()[0], {101, 51}));
    EXPECT_TRUE(SamePoint(half.GetCorners()[3], {101, 0}));

    // The fractional centre of an odd rectangle is kept until the truncation.
    CRectRotate q(RECT{0, 0, 101, 51}, 90);
    // (0, 0) about (50.5, 25.5): x = 50.5 + 25.5 = 76, y = 25.5 - 50.5 = -25.
    EXPECT_TRUE(SamePoint(q.GetCorners()[0], {76, -25}));
}
