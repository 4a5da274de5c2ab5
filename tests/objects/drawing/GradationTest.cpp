// The gradation engine: the parameter sequence of every direction, through
// the two virtual painting calls, and its use of the target DC.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "objects/drawing/Gradation.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/objects/drawing/DrawingTestUtil.h"

namespace {

// Keeps what the engine paints instead of painting it; the colours are
// compared with Blend at the parameter each place should get.
class GradationProbe : public CDMDObjGradation {
public:
    std::vector<std::pair<RECT, COLORREF>> bands;
    std::map<std::pair<int, int>, COLORREF> pixels;
    void FillRect(const RECT& band, COLORREF c) override { bands.emplace_back(band, c); }
    void SetPixel(int x, int y, COLORREF c) override { pixels[{x, y}] = c; }
};

const COLORREF kStart = RGB(0, 0, 0);
const COLORREF kEnd = RGB(0, 0, 255);

COLORREF AtT(int t) {
    return CDMDObjGradation::Blend(kStart, kEnd, t);
}

} // namespace

TEST(Gradation, BlendStepsWithAnArithmeticShift) {
    EXPECT_EQ(CDMDObjGradation::Blend(RGB(0, 0, 0), RGB(255, 255, 255), 0), RGB(0, 0, 0));
    EXPECT_EQ(CDMDObjGradation::Blend(RGB(0, 0, 0), RGB(255, 255, 255), 128), RGB(127, 127, 127));
    EXPECT_EQ(CDMDObjGradation::Blend(RGB(0, 0, 0), RGB(255, 255, 255), 256), RGB(255, 255, 255));
    // A falling channel rounds toward minus infinity: 255 - 255 * 1 / 256 -> 254.
    EXPECT_EQ(CDMDObjGradation::Blend(RGB(255, 0, 0), RGB(0, 0, 0), 1), RGB(254, 0, 0));
}

TEST(Gradation, TwoWayRowsGoOutAndBack) {
    GradationProbe g;
    g.Fill(RECT{0, 0, 5, 4}, kStart, kEnd, GRAD_TOP, TRUE);
    ASSERT_EQ(g.bands.size(), 4u);
    const int t[] = {0, 128, 256, 128};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g.bands[i].first.top, i);
        EXPECT_EQ(g.bands[i].first.bottom, i + 1);
        EXPECT_EQ(g.bands[i].first.right, 5);
        EXPECT_EQ(g.bands[i].second, AtT(t[i])) << "row " << i;
    }
    GradationProbe up;
    up.Fill(RECT{0, 0, 5, 4}, kStart, kEnd, GRAD_BOTTOM, FALSE);
    ASSERT_EQ(up.bands.size(), 4u);
    EXPECT_EQ(up.bands[0].first.top, 3);
    EXPECT_EQ(up.bands[3].first.top, 0);
    EXPECT_EQ(up.bands[1].second, AtT(64));
}

TEST(Gradation, ColumnsStepOncePerColumnAndStopShortOfTheEnd) {
    GradationProbe g;
    g.Fill(RECT{0, 0, 256, 3}, RGB(0, 0, 255), RGB(255, 0, 0), GRAD_LEFT, FALSE);
    ASSERT_EQ(g.bands.size(), 256u);
    for (int j = 0; j < 256; ++j) {
        EXPECT_EQ(g.bands[j].first.left, j);
        EXPECT_EQ(g.bands[j].first.bottom, 3);
        EXPECT_EQ(g.bands[j].second, CDMDObjGradation::Blend(RGB(0, 0, 255), RGB(255, 0, 0), j));
    }
    EXPECT_EQ(GetRValue(g.bands[255].second), 254) << "t = 255, not 256";
    EXPECT_EQ(GetRValue(g.bands[1].second) - GetRValue(g.bands[0].second), 0);
    EXPECT_EQ(GetRValue(g.bands[2].second), 1);

    GradationProbe r;
    r.Fill(RECT{0, 0, 8, 2}, kStart, kEnd, GRAD_RIGHT, FALSE);
    EXPECT_EQ(r.bands[0].first.left, 7);
    EXPECT_EQ(r.bands[0].second, AtT(0));
}

TEST(Gradation, DiagonalsStartInTheirCorner) {
    struct Case {
        int dir;
        int x, y; // where t = 0 lands
    } cases[] = {{GRAD_TOPLEFT, 0, 0},
                 {GRAD_TOPRIGHT, 9, 0},
                 {GRAD_BOTTOMRIGHT, 9, 5},
                 {GRAD_BOTTOMLEFT, 0, 5},
                 {42, 0, 0}};
    for (const Case& c : cases) {
        GradationProbe g;
        g.Fill(RECT{0, 0, 10, 6}, kStart, kEnd, c.dir, FALSE);
        ASSERT_EQ(g.pixels.size(), 60u) << c.dir;
        EXPECT_EQ((g.pixels[{c.x, c.y}]), AtT(0)) << c.dir;
        // The far corner: u = 9 * 256 / 20, v = 5 * 256 / 12.
        EXPECT_EQ((g.pixels[{9 - c.x, 5 - c.y}]), AtT(115 + 106)) << c.dir;
    }
    GradationProbe two;
    two.Fill(RECT{0, 0, 10, 6}, kStart, kEnd, GRAD_TOPLEFT, TRUE);
    EXPECT_EQ((two.pixels[{9, 5}]), AtT(512 - 2 * 221));
}

TEST(Gradation, DrawRendersAtDeviceResolutionAndStretches) {
    CRecordingDC rec(100, 100);
    rec.SetMapMode(MM_ANISOTROPIC);
    rec.SetWindowExt(10, 10);
    rec.SetViewportExt(5, 5);
    rec.Log().Clear();
    CDMDObjGradation g;
    g.Draw(&rec, RECT{20, 20, 120, 60}, kStart, kEnd, GRAD_LEFT, FALSE);
    ASSERT_GE(rec.Log().Find("StretchBlt(20,20,100,40,0,0,50,20,"), 0);
    // Device pixels 10..59: the first column is the start colour, the last
    // near the end colour.
    EXPECT_EQ(PixelAt(rec.Image(), 10, 15), kStart);
    EXPECT_EQ(PixelAt(rec.Image(), 59, 15), AtT(49 * 256 / 50));
    EXPECT_EQ(PixelAt(rec.Image(), 60, 15), RGB(255, 255, 255));

    // The four-row two-way case on the device: start, mid, end, mid.
    g.Draw(&rec, RECT{160, 0, 170, 8}, kStart, kEnd, GRAD_TOP, TRUE);
    const int t[] = {0, 128, 256, 128};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(PixelAt(rec.Image(), 82, i), AtT(t[i])) << i;

    rec.Log().Clear();
    g.Draw(&rec, RECT{0, 0, 10, 10}, RGB(1, 2, 3), kEnd, GRAD_NONE, FALSE);
    EXPECT_EQ(rec.Log().Find("StretchBlt"), -1) << "direction 0 needs no memory DC";
    EXPECT_GE(rec.Log().Find("FillSolidRect"), 0);
    EXPECT_EQ(PixelAt(rec.Image(), 2, 2), RGB(1, 2, 3));
}

TEST(Gradation, DiagonalDrawSetsEveryDevicePixel) {
    // The diagonal gradient of a 30 x 20 device area, start colour in each
    // corner in turn: every pixel the colour the engine gives its place, the
    // pixels beside the area untouched.
    for (int dir : {GRAD_TOPLEFT, GRAD_TOPRIGHT, GRAD_BOTTOMRIGHT, GRAD_BOTTOMLEFT}) {
        CRecordingDC rec(60, 40);
        GradationProbe expected;
        expected.Fill(RECT{0, 0, 30, 20}, RGB(10, 200, 30), RGB(250, 40, 90), dir, TRUE);
        CDMDObjGradation g;
        g.Draw(&rec, RECT{5, 7, 35, 27}, RGB(10, 200, 30), RGB(250, 40, 90), dir, TRUE);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ(PixelAt(rec.Image(), 5 + x, 7 + y), (expected.pixels[{x, y}]))
                    << dir << " at " << x << "," << y;
        EXPECT_EQ(PixelAt(rec.Image(), 4, 7), RGB(255, 255, 255)) << dir;
        EXPECT_EQ(PixelAt(rec.Image(), 35, 26), RGB(255, 255, 255)) << dir;
    }
}

TEST(Gradation, FrameLargerThanTheSurfaceDrawsWhatShowsAsTheWholeWould) {
    // A 300 x 200 pixel gradient seen through a 40 x 30 surface whose origin
    // sits inside it, and through the same surface clipped: each pixel as on
    // a surface that holds the whole gradient. Mirrored mappings (a y-up
    // page, a right-to-left window) turn the picture the same way.
    struct Mapping {
        const char* name;
        int windowX, windowY;
    };
    const Mapping mappings[] = {{"upright", 1, 1}, {"y up", 1, -1}, {"x mirrored", -1, 1}};
    const RECT frame{-100, -80, 200, 120};
    for (const Mapping& m : mappings) {
        for (int dir = GRAD_TOPLEFT; dir <= GRAD_LEFT; ++dir) {
            for (BOOL twoWay : {FALSE, TRUE}) {
                SCOPED_TRACE(std::string(m.name) + " direction " + std::to_string(dir) +
                             (twoWay ? " two-way" : ""));
                auto map = [&](CDC& dc, POINT origin) {
                    dc.SetMapMode(MM_ANISOTROPIC);
                    dc.SetWindowExt(m.windowX, m.windowY);
                    dc.SetViewportExt(1, 1);
                    dc.SetViewportOrg(origin.x, origin.y);
                };
                COwnedImageDC whole(320, 220);
                map(whole, {110, 90});
                CDMDObjGradation().Draw(&whole, frame, kStart, RGB(250, 40, 90), dir, twoWay);
                // The small surface sees the whole one's pixels from (130, 95).
                COwnedImageDC part(40, 30);
                map(part, {110 - 130, 90 - 95});
                CDMDObjGradation().Draw(&part, frame, kStart, RGB(250, 40, 90), dir, twoWay);
                COwnedImageDC clipped(40, 30);
                map(clipped, {110 - 130, 90 - 95});
                CRgn clip;
                clip.CreateRectRgn(5, 4, 21, 17);
                clipped.SelectClipRgn(&clip);
                CDMDObjGradation().Draw(&clipped, frame, kStart, RGB(250, 40, 90), dir, twoWay);
                for (int y = 0; y < 30; ++y) {
                    for (int x = 0; x < 40; ++x) {
                        const COLORREF want = PixelAt(whole.Image(), 130 + x, 95 + y);
                        ASSERT_EQ(PixelAt(part.Image(), x, y), want) << x << "," << y;
                        const bool inClip = x >= 5 && x < 21 && y >= 4 && y < 17;
                        ASSERT_EQ(PixelAt(clipped.Image(), x, y),
                                  inClip ? want : RGB(255, 255, 255))
                            << "clipped " << x << "," << y;
                    }
                }
            }
        }
    }
}
