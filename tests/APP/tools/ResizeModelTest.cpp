// 2,000 seeded random handle drags on turned and mirrored rectangles and
// 500 on free-form shapes, with and without Shift, checked against an
// independent model of the resize rules in Python (check_resize.py, numpy):
// the upright rectangle, the outline on screen and the free-form corners.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "APP/tools/OMUIObjCreatSelect.h"
#include "CheckResize.h"
#include "objects/model/ParaShape.h"

namespace {

// Each pass builds a shape, copies it, lets the select tool drag one handle to a random point and
// writes the inputs and the resulting geometry as one line of text. No geometry is judged here:
// the expectations at the end only read the checker's exit status and its record counts. The field
// order of each line is therefore a contract with the Python script, and both sides have to change
// together.
TEST(ResizeModel, RandomDragsAgreeWithThePythonModel) {
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import numpy' 2>/dev/null"), 0)
        << "python3-numpy is not installed";
    // The fixed seed repeats the same cases on every run. An added or removed draw shifts all the
    // cases after it.
    std::mt19937 random(20261218);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const std::string path = std::string(LUMORA_TEST_TMPDIR) + "/drags.txt";
    std::ofstream out(path);
    ASSERT_TRUE(out.good());
    // One tool serves both loops, so state left over from an earlier drag can show up as a
    // disagreement in a later one.
    COMUIObjCreatSelect tool;
    for (int i = 0; i < 2000; ++i) {
        const int id = pick(0, 7), angle = pick(0, 359);
        const bool mirrorH = pick(0, 3) == 0, mirrorV = pick(0, 3) == 0, shift = pick(0, 1) == 1;
        const int left = pick(200, 800), top = pick(200, 800);
        // Sides start at 40 or more and the minimum is at most 40, so no rectangle begins below
        // its minimum size.
        const CRect rect(left, top, left + pick(40, 600), top + pick(40, 600));
        const SIZE minimum{pick(10, 40), pick(10, 40)};
        auto* work = new CObjParaRect();
        work->SetRect(rect, TRUE);
        if (mirrorH) work->FlipHorizontal(nullptr);
        if (mirrorV) work->FlipVertical(nullptr);
        // As the label view turns an object by a typed angle.
        if (angle != 0) {
            work->Header().angle = static_cast<int16_t>(angle);
            if (!(work->GetShapeFlags() & (SHAPE_MIRRORH | SHAPE_MIRRORV)))
                work->SetRect(rect, TRUE);
            work->Rotate(static_cast<int16_t>(angle), TRUE);
            work->SetCornerMode(TRUE);
        }
        // Copied after the flips and the turn but before the drag, so it holds the starting shape
        // while work changes.
        auto* reference = new CObjParaRect(*work);
        const BYTE flags = work->GetShapeFlags();
        tool.PrepareResize(work, reference, id, rect, minimum, shift);
        // Rectangles lie within 200 to 1400, so the pointer can also land well past the fixed
        // side.
        const POINT pt{pick(-200, 1800), pick(-200, 1800)};
        tool.DragHandle(work, id, pt);
        POINT poly[4];
        work->GetCornerPolygon(poly);
        const CRect upright = work->GetUprightRect();
        // 26 numbers: handle, angle, three flags, Shift, minimum, start rectangle and pointer make
        // 14, then four corners and the upright rectangle. The flags were read before the drag.
        out << id << ' ' << angle << ' ' << ((flags & SHAPE_MIRRORH) ? 1 : 0) << ' '
            << ((flags & SHAPE_MIRRORV) ? 1 : 0) << ' ' << ((flags & SHAPE_ROTATED) ? 1 : 0) << ' '
            << shift << ' ' << minimum.cx << ' ' << minimum.cy << ' ' << rect.left << ' '
            << rect.top << ' ' << rect.right << ' ' << rect.bottom << ' ' << pt.x << ' ' << pt.y;
        for (const POINT& p : poly)
            out << ' ' << p.x << ' ' << p.y;
        out << ' ' << upright.left << ' ' << upright.top << ' ' << upright.right << ' '
            << upright.bottom << '\n';
    }
    // Free-form shapes: a random quadrilateral scaled by a frame handle.
    for (int i = 0; i < 500; ++i) {
        const int id = pick(0, 7);
        const bool shift = pick(0, 1) == 1;
        const SIZE minimum{pick(10, 40), pick(10, 40)};
        const int left = pick(200, 800), top = pick(200, 800);
        const int w = pick(60, 500), h = pick(60, 500);
        // Each corner strays at most a third of the box inwards. With w = 300 the left corners
        // stay within left + 100 and the right ones beyond left + 200, so they never swap sides.
        POINT quad[4] = {{left + pick(0, w / 3), top + pick(0, h / 3)},
                         {left + w - pick(0, w / 3), top + pick(0, h / 3)},
                         {left + w - pick(0, w / 3), top + h - pick(0, h / 3)},
                         {left + pick(0, w / 3), top + h - pick(0, h / 3)}};
        auto* work = new CObjParaRect();
        work->SetRect(CRect(left, top, left + w, top + h), TRUE);
        work->SetCornerMode(TRUE);
        work->SetFreeForm();
        work->SetCorners(quad);
        RECT bounds;
        work->GetBounds(&bounds);
        auto* reference = new CObjParaRect(*work);
        // The drag starts from the bounds of the moved corners, which can be smaller than the box
        // drawn above.
        tool.PrepareResize(work, reference, id, bounds, minimum, shift);
        const POINT pt{pick(0, 1600), pick(0, 1600)};
        tool.DragHandle(work, id, pt);
        POINT poly[4];
        work->GetCornerPolygon(poly);
        // The leading F tells these records from the rectangles' lines; the four starting corners
        // stand in place of a rectangle.
        out << "F " << id << ' ' << shift << ' ' << minimum.cx << ' ' << minimum.cy;
        for (const POINT& p : quad)
            out << ' ' << p.x << ' ' << p.y;
        out << ' ' << pt.x << ' ' << pt.y;
        for (const POINT& p : poly)
            out << ' ' << p.x << ' ' << p.y;
        out << '\n';
    }
    // Closing flushes the buffered lines before another process reads the file.
    out.close();
    const CheckResizeReport report = RunCheckResize(path, "drags-report.txt");
    EXPECT_EQ(report.status, 0) << report.text;
    // The counts must match the loop limits; they catch a run that succeeded on fewer records.
    EXPECT_NE(report.text.find("2000 drags"), std::string::npos) << report.text;
    EXPECT_NE(report.text.find("500 free-form drags"), std::string::npos) << report.text;
}

} // namespace
