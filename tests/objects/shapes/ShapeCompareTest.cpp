// The shapes against outside references: cairo draws the same shapes,
// shapely judges the hit tests and Python's math the turned points (see
// shape_reference.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "objects/drawing/DMObjDrawer.h"
#include "objects/drawing/DrawContext.h"
#include "objects/model/ObjGroup.h"
#include "objects/model/ObjVisitors.h"
#include "objects/model/ParaShape.h"
#include "objects/shapes/ObjShape.h"
#include "objects/text/ObjText.h"
#include "platform/gdi/ImageDC.h"

namespace fs = std::filesystem;

namespace {

// Compares drawing, hit tests, group turns and ratio fitting with results from a separate Python
// script. Three of the tests build shapes, write their input and results to files under the test
// directory, run the script on them and judge the figures it prints; the ratio test instead takes
// both its inputs and its expected sizes from the script. The files must be closed before the
// script starts, so their streams live in inner blocks. A script that fails or prints too little
// must not pass as agreement, so the tests check counts, markers or start values that cannot
// succeed.
constexpr int kImage = 800;

// Only the script's standard output is returned. If the pipe cannot be opened the result is empty,
// and the exit status is dropped, so callers have to notice missing output themselves. The deleter
// is pclose, which also waits for the child to end.
std::string RunReference(const std::string& args) {
    const std::string cmd =
        "/usr/bin/python3 " LUMORA_SOURCE_DIR "/tests/objects/shapes/shape_reference.py " + args;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    if (!pipe) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe.get())) > 0)
        out.append(buf, n);
    return out;
}

// 0.1 mm to the unit at 300 DPI, y down.
void MapTenthMillimetres(CDC& dc) {
    // The mode is set first because GDI takes new extents only in the scalable modes. One inch is
    // 254 units and 300 pixels, so 100 units cover about 118 pixels.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(300, 300);
}

// The header rect and the rotor are stored separately and have to agree: TrackedPoints, for one,
// reads the rect of a text but the rotor corners of a rectangle.
template <class T> void Frame(T& obj, RECT r) {
    obj.SetRect(r);
    obj.GetRotor().SetRect(r, TRUE);
}

// The corners cannot be given as a rect, so they go through an editable copy that is stored back
// into the object. They are listed clockwise from the top left, the order in which the quad
// reference lists them too.
void SetFreeCorners(CObjBase& obj, const POINT corners[4]) {
    auto para = obj.CreatePara();
    para->SetFreeForm();
    para->SetCornerMode(TRUE);
    para->SetCorners(corners);
    RECT b;
    para->GetBounds(&b);
    para->StoreToObject(&obj);
}

// The reference must contain a space, because DrawnLikeCairo splits it there to put the image size
// between the kind and the values. The stroke flag picks the tolerance for the ink count. The
// owned object makes a case movable but not copyable.
struct RasterCase {
    std::string name;
    std::unique_ptr<CObjBase> obj;
    std::string reference; // kind and values for the script
    bool stroke;
};

// Builds a black filled rectangle without an outline, so the ink is the fill alone. The object is
// turned here, while the reference gets the upright frame plus the angle and leaves the turn to
// the script; the two turns are therefore made independently.
RasterCase RectCase(const std::string& name, int angle, int corner) {
    auto rect = std::make_unique<CObjRect>();
    Frame(*rect, {100, 100, 500, 350});
    rect->Data().lineWidth = 0;
    rect->Data().fillKind = 1;
    rect->Data().rounding = static_cast<WORD>(corner);
    rect->SetBackColor(0);
    rect->SetForeColor(0);
    if (angle) RotateObjectTo(rect.get(), angle);
    std::ostringstream ref;
    if (corner)
        ref << "rrect 100 100 500 350 " << corner << " " << angle;
    else
        ref << "rect 100 100 500 350 " << angle;
    return {name, std::move(rect), ref.str(), false};
}

std::vector<RasterCase> RasterCases() {
    std::vector<RasterCase> cases;
    cases.push_back(RectCase("rect0", 0, 0));
    cases.push_back(RectCase("rect30", 30, 0));
    {
        auto rect = std::make_unique<CObjRect>();
        Frame(*rect, {100, 100, 500, 350});
        rect->Data().lineWidth = 0;
        rect->SetBackColor(0);
        const POINT quad[4] = {{120, 100}, {520, 160}, {480, 420}, {90, 330}};
        SetFreeCorners(*rect, quad);
        cases.push_back(
            {"rectfree", std::move(rect), "quad 120 100 520 160 480 420 90 330", false});
    }
    // Nine cases, three roundings at three angles, with the angle in the name because the name is
    // both the image's file name and the key for its result.
    for (int corner : {20, 50, 100})
        for (int angle : {0, 45, 90})
            cases.push_back(RectCase("rrect" + std::to_string(corner) + "_" + std::to_string(angle),
                                     angle, corner));
    {
        auto rect = std::make_unique<CObjRect>();
        Frame(*rect, {150, 150, 550, 400});
        // An outline without fill: only the band of the 10-unit pen, nearly 12 pixels wide, leaves
        // ink.
        rect->Data().lineWidth = 10;
        rect->Data().lineType = 0;
        rect->Data().fillKind = 0;
        rect->SetForeColor(0);
        RotateObjectTo(rect.get(), 30);
        cases.push_back({"rectline30", std::move(rect), "rectline 150 150 550 400 30 10", true});
    }
    for (int angle : {0, 30}) {
        auto ellipse = std::make_unique<CObjEllipse>();
        Frame(*ellipse, {100, 100, 500, 350});
        ellipse->Data().lineWidth = 0;
        ellipse->Data().fillKind = 1;
        ellipse->SetBackColor(0);
        if (angle) RotateObjectTo(ellipse.get(), angle);
        cases.push_back({"ellipse" + std::to_string(angle), std::move(ellipse),
                         "ellipse 100 100 500 350 " + std::to_string(angle), false});
    }
    {
        auto ellipse = std::make_unique<CObjEllipse>();
        Frame(*ellipse, {50, 100, 550, 400});
        ellipse->Data().lineWidth = 0;
        ellipse->Data().fillKind = 1;
        ellipse->SetBackColor(0);
        // This quad is a parallelogram, so three corners fix it: top right plus bottom left minus
        // top left is (550 + 50 - 150, 100 + 400 - 100) = (450, 400). That is why the reference
        // lists only three points.
        const POINT quad[4] = {{150, 100}, {550, 100}, {450, 400}, {50, 400}};
        SetFreeCorners(*ellipse, quad);
        cases.push_back(
            {"ellipsefree", std::move(ellipse), "pellipse 150 100 550 100 50 400", false});
    }
    // The outline alone, upright and turned: a 3-unit pen, the narrowest
    // band a user picks, shows every unit the edge is off.
    for (int angle : {0, 30}) {
        auto ellipse = std::make_unique<CObjEllipse>();
        Frame(*ellipse, {100, 100, 500, 350});
        ellipse->Data().lineWidth = 3;
        ellipse->Data().lineType = 0;
        ellipse->Data().fillKind = 0;
        ellipse->SetForeColor(0);
        if (angle) RotateObjectTo(ellipse.get(), angle);
        cases.push_back({"ellipseline" + std::to_string(angle), std::move(ellipse),
                         "ellipseline 100 100 500 350 " + std::to_string(angle) + " 3", true});
    }
    for (int kind : {1, 2}) {
        for (int angle : {0, 37}) {
            auto line = std::make_unique<CObjLine>();
            const POINT a = {100, 200};
            const double t = angle * 3.14159265358979323846 / 180.0;
            // The end is cut to whole units: at 37 degrees the offsets 359.4 and 270.8 become 359
            // and 270, so b is (459, 470). The reference is written from these same integers, so
            // the cut cannot show up as a difference.
            const POINT b = {a.x + static_cast<int>(450 * std::cos(t)),
                             a.y + static_cast<int>(450 * std::sin(t))};
            line->Data().start = a;
            line->Data().end = b;
            line->Data().lineWidth = 20;
            line->Data().lineType = 0;
            line->Data().arrowKind = static_cast<WORD>(kind);
            line->SetForeColor(0);
            std::ostringstream ref;
            ref << "arrow " << a.x << " " << a.y << " " << b.x << " " << b.y << " 20 " << kind;
            cases.push_back({"arrow" + std::to_string(kind) + "_" + std::to_string(angle),
                             std::move(line), ref.str(), true});
        }
    }
    const POINT curves[2][4] = {{{100, 100}, {600, 100}, {50, 550}, {550, 550}},
                                {{100, 500}, {600, 100}, {50, 100}, {560, 480}}};
    const char* curveNames[2] = {"curveS", "curveLoop"};
    for (int i = 0; i < 2; ++i) {
        auto curve = std::make_unique<CObjBezier>();
        std::ostringstream ref;
        // The reference text is built from the numbers given to the object, so the two cannot
        // drift apart; the closing 10 is the pen width set below.
        ref << "curve";
        for (int k = 0; k < 4; ++k) {
            curve->Data().p[k] = curves[i][k];
            ref << " " << curves[i][k].x << " " << curves[i][k].y;
        }
        ref << " 10";
        curve->Data().lineWidth = 10;
        curve->Data().lineType = 0;
        curve->SetForeColor(0);
        cases.push_back({curveNames[i], std::move(curve), ref.str(), true});
    }
    return cases;
}

} // namespace

TEST(ShapeCompare, DrawnLikeCairo) {
    const fs::path dir = fs::path(LUMORA_TEST_TMPDIR) / "raster";
    fs::create_directories(dir);
    std::vector<RasterCase> cases = RasterCases();
    // Results are read back by name, so the stroke flag is kept by name as well; two cases with
    // the same name would overwrite each other's image and flag.
    std::map<std::string, bool> strokes;
    {
        std::ofstream spec(dir / "spec.txt");
        for (RasterCase& c : cases) {
            // Each case gets a fresh image. Its 800 pixels at 300 DPI span about 677 units, and
            // the shapes, turned ones included, stay within that.
            COwnedImageDC dc(kImage, kImage, 300);
            MapTenthMillimetres(dc);
            SDrawContext context;
            context.Init(300, 300);
            context.dc = &dc;
            CDMObjDrawer drawer(&context);
            drawer.Visit(c.obj.get());
            ASSERT_TRUE(
                dc.Image().save(QString::fromStdString((dir / (c.name + ".png")).string())));
            // For rect30 this writes "rect30 rect 800 800 100 100 500 350 30". The second substr
            // starts at the space itself, so no separator is needed before it.
            spec << c.name << " " << c.reference.substr(0, c.reference.find(' ')) << " " << kImage
                 << " " << kImage << c.reference.substr(c.reference.find(' ')) << "\n";
            strokes[c.name] = c.stroke;
        }
    }
    std::istringstream out(
        RunReference("raster " + (dir / "spec.txt").string() + " " + dir.string()));
    std::string name;
    long beyond3 = 0, beyond4 = 0, ours = 0, ref = 0;
    size_t seen = 0;
    // Reading stops at the first line that does not hold a name and four numbers, for instance an
    // error text. The count after the loop then falls short of the number of cases.
    while (out >> name >> beyond3 >> beyond4 >> ours >> ref) {
        ++seen;
        SCOPED_TRACE(name);
        EXPECT_EQ(beyond3, 0) << "pixels off by more than 3 from cairo's edges";
        EXPECT_EQ(beyond4, 0) << "pixels off by more than 4 from cairo's edges";
        // The reference count is the divisor below, so an empty reference image ends the test
        // here.
        ASSERT_GT(ref, 0);
        // The turned and free-form ellipses are carried into their corners
        // without a truncation on the way: their ink is cairo's but for the
        // rounding of the points and of the corners the rotor stores.
        const bool turnedEllipse =
            name == "ellipse30" || name == "ellipsefree" || name == "ellipseline30";
        // The limits are relative to the reference ink: for the turned ellipses 1 percent for
        // outlines and 0.3 for fills, otherwise 8 percent for outlines and 3 for fills. A thin
        // band has little area for its edge length, so the same pixel error weighs more there.
        const double limit = turnedEllipse   ? (strokes[name] ? 0.01 : 0.003)
                             : strokes[name] ? 0.08
                                             : 0.03;
        EXPECT_LE(std::abs(double(ours) - double(ref)) / double(ref), limit)
            << "ours " << ours << " cairo " << ref;
        if (name == "ellipseline30") {
            // And the band against geometry alone: a band of w pixels along
            // the ellipse covers about its perimeter times w. The semi-axes
            // in pixels, the perimeter by Ramanujan's second formula; the
            // pen is its 3 units rounded to whole pixels.
            const double a = 200 * 300.0 / 254.0, b = 125 * 300.0 / 254.0;
            const double h = (a - b) * (a - b) / ((a + b) * (a + b));
            const double perimeter =
                3.14159265358979323846 * (a + b) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h)));
            // The pen is 3.54 pixels and rounds to 4. With semi-axes of about 236.2 and 147.6
            // pixels the perimeter is about 1222, so the band should hold about 4888 pixels, give
            // or take 49.
            const double band = perimeter * std::round(3 * 300.0 / 254.0);
            EXPECT_LE(std::abs(double(ours) - band) / band, 0.01)
                << "ours " << ours << " perimeter times width " << band;
        }
    }
    EXPECT_EQ(seen, cases.size());
}

TEST(ShapeCompare, HitTestsLikeShapely) {
    COwnedImageDC dc(kImage, kImage, 300);
    MapTenthMillimetres(dc);
    const fs::path file = fs::path(LUMORA_TEST_TMPDIR) / "hits.txt";
    {
        std::ofstream hits(file);
        // Sixteen rectangles: four angles, with and without fill, with and without a thick line.
        // Each writes one line to the file, with its settings first and then its probed points.
        for (int angle : {0, 30, 45, 123}) {
            for (int filled : {0, 1}) {
                for (int width : {0, 20}) {
                    CObjRect rect;
                    Frame(rect, {200, 200, 600, 400});
                    rect.Data().fillKind = static_cast<WORD>(filled);
                    rect.Data().lineWidth = static_cast<WORD>(width);
                    if (angle) {
                        // The script is told the angle, so a turn that was refused would have it
                        // judge a different shape.
                        ASSERT_TRUE(RotateObjectTo(&rect, angle));
                    }
                    // Four device pixels are about 3.4 units in this mapping; half the line width
                    // comes on top, so a 20-unit line adds 10. The absolute values keep the
                    // tolerance positive under mappings that flip an axis.
                    SIZE s = {4, 4};
                    dc.DPtoLP(&s);
                    const int tol = std::max(std::abs(s.cx), std::abs(s.cy)) + width / 2;
                    hits << angle << " " << filled << " " << tol << " 200 200 600 400";
                    // The grid reaches past the frame on all sides, so misses are tested as well
                    // as hits. It has 167 columns and 147 rows, 24549 points for each rectangle.
                    for (int y = 80; y <= 520; y += 3)
                        for (int x = 150; x <= 650; x += 3)
                            hits << " " << x << "," << y << ","
                                 << (rect.HitTest(&dc, {x, y}) ? 1 : 0);
                    hits << "\n";
                }
            }
        }
    }
    const std::string out = RunReference("hits " + file.string());
    // The summary is searched for, not expected at the start, so the script may print details
    // before it; those appear in the failure message.
    const size_t at = out.find("checked ");
    ASSERT_NE(at, std::string::npos) << out;
    // A failed count of -1 cannot pass the check for 0, so a summary that does not parse fails the
    // test.
    long checked = 0, failed = -1;
    std::sscanf(out.c_str() + at, "checked %ld failed %ld", &checked, &failed);
    // The 16 rectangles write 392784 points. This low floor only makes sure that the script judged
    // a real share of them.
    EXPECT_GT(checked, 10000);
    EXPECT_EQ(failed, 0) << out.substr(0, 3000);
}

namespace {

// The label is the type number of the child; the test adds "#" and the point's index, so a
// reported error can be traced to one point.
struct Tracked {
    std::string label;
    std::vector<POINT> points;
};

// Every point the turn should carry: line and curve points, rotor corners.
std::vector<Tracked> TrackedPoints(CObjGroup& group) {
    // Children are visited in list order and their points in a fixed order, so lists taken before
    // and after a turn can be compared index by index.
    std::vector<Tracked> out;
    CDMObjArray& children = group.GetChildren();
    for (int i = 0; i < children.GetSize(); ++i) {
        CObjBase* child = children.GetObjAt(i);
        Tracked t{std::to_string(child->GetType()), {}};
        if (child->GetType() == OBJ_TEXT) {
            // A text keeps its size and turns its middle only.
            const RECT r = child->GetHeader().rect;
            // The middle is taken in whole units: the text framed (400, 300, 520, 340) is tracked
            // at (460, 320).
            t.points = {{(r.left + r.right) / 2, (r.top + r.bottom) / 2}};
        } else if (auto* line = dynamic_cast<CObjLine*>(child)) {
            t.points = {line->Data().start, line->Data().end};
        } else if (auto* curve = dynamic_cast<CObjBezier*>(child)) {
            t.points.assign(curve->Data().p, curve->Data().p + 4);
        } else {
            for (int k = 0; k < 4; ++k)
                t.points.push_back(child->GetRotor().GetCorner(k));
        }
        out.push_back(t);
    }
    return out;
}

// Holds one child for each way a turn is carried: end points, curve points, rotor corners and a
// text's middle. The text must stay last, as GroupTurnsLikePythonMath fetches it by index 4.
std::unique_ptr<CObjGroup> MixedGroup() {
    auto group = std::make_unique<CObjGroup>();
    auto line = std::make_unique<CObjLine>();
    line->Data().start = {100, 100};
    line->Data().end = {300, 150};
    group->AddChild(std::move(line));
    auto rect = std::make_unique<CObjRect>();
    Frame(*rect, {150, 200, 350, 300});
    group->AddChild(std::move(rect));
    auto ellipse = std::make_unique<CObjEllipse>();
    Frame(*ellipse, {400, 100, 550, 200});
    group->AddChild(std::move(ellipse));
    auto curve = std::make_unique<CObjBezier>();
    const POINT p[4] = {{100, 400}, {200, 350}, {300, 500}, {400, 400}};
    std::copy(p, p + 4, curve->Data().p);
    group->AddChild(std::move(curve));
    auto text = std::make_unique<CObjText>();
    Frame(*text, {400, 300, 520, 340});
    group->AddChild(std::move(text));
    return group;
}

// The children are turned directly, while the group's own state is handled through its copy, which
// is stored back last. A null centre means the middle of the group's frame.
void TurnGroup(CObjGroup& group, int16_t angle, const POINT* centre) {
    auto para = group.CreatePara();
    RotateGroupChildren(&group, para.get(), angle, centre);
    para->StoreToObject(&group);
}

} // namespace

TEST(ShapeCompare, GroupTurnsLikePythonMath) {
    const fs::path file = fs::path(LUMORA_TEST_TMPDIR) / "turns.txt";
    {
        std::ofstream turns(file);
        const POINT given = {50, 80};
        for (int16_t d : {15, 90, 137, 270}) {
            for (const POINT* centre : {static_cast<const POINT*>(nullptr), &given}) {
                std::unique_ptr<CObjGroup> group = MixedGroup();
                const CRect frame = group->GetRect();
                // The halving is done in integers before the result becomes a double, so an odd
                // sum loses its half unit and the script is given a whole-unit centre.
                const double cx = centre ? centre->x : (frame.left + frame.right) / 2;
                const double cy = centre ? centre->y : (frame.top + frame.bottom) / 2;
                const std::vector<Tracked> before = TrackedPoints(*group);
                const CRect textBefore = group->GetChildren().GetObjAt(4)->GetRect();
                TurnGroup(*group, d, centre);
                const std::vector<Tracked> after = TrackedPoints(*group);
                const CRect textAfter = group->GetChildren().GetObjAt(4)->GetRect();
                // A text must keep its width and height and take up the turn as its angle; its
                // position is judged by the script through its middle.
                EXPECT_EQ(textAfter.Width(), textBefore.Width());
                EXPECT_EQ(textAfter.Height(), textBefore.Height());
                EXPECT_EQ(group->GetChildren().GetObjAt(4)->GetAngle(), d);
                // The second turn completes 360 degrees, for example 137 and then 223, so each
                // point should come back to where it began apart from rounding.
                TurnGroup(*group, static_cast<int16_t>(360 - d), centre);
                const std::vector<Tracked> back = TrackedPoints(*group);
                ASSERT_EQ(before.size(), after.size());
                // Each line holds the angle, the centre, the label and one point before, after and
                // back again. The five children give 2 + 4 + 4 + 4 + 1 = 15 points, and four
                // angles with two centres make 120 lines.
                for (size_t i = 0; i < before.size(); ++i)
                    for (size_t k = 0; k < before[i].points.size(); ++k)
                        turns << d << " " << cx << " " << cy << " " << before[i].label << "#" << k
                              << " " << before[i].points[k].x << " " << before[i].points[k].y << " "
                              << after[i].points[k].x << " " << after[i].points[k].y << " "
                              << back[i].points[k].x << " " << back[i].points[k].y << "\n";
            }
        }
    }
    const std::string out = RunReference("turns " + file.string());
    const size_t at = out.find("worst ");
    ASSERT_NE(at, std::string::npos) << out;
    // The start values lie far above the limits below, so a summary that cannot be read fails and
    // does not count as a perfect match.
    double worstTurn = 99, worstBack = 99;
    int failed = -1;
    std::sscanf(out.c_str() + at, "worst %lf %lf failed %d", &worstTurn, &worstBack, &failed);
    EXPECT_EQ(failed, 0) << out.substr(0, 3000);
    EXPECT_LE(worstTurn, 1.0);
    // The way back is allowed twice the error of a single turn, because the points are stored in
    // whole units after both turns and the rounding can add up.
    EXPECT_LE(worstBack, 2.0);
}

TEST(ShapeCompare, FitSizeRatioLikeTheWalk) {
    std::istringstream out(RunReference("fit"));
    int a, b;
    long width, height, w, h;
    int seen = 0;
    // Each line gives a ratio a:b, the size of the box to fit it in and the expected width and
    // height. The box is passed as a rect at the origin, so its right and bottom are its size.
    while (out >> a >> b >> width >> height >> w >> h) {
        ++seen;
        SIZE s;
        FitSizeRatio(&s, static_cast<WORD>(a), static_cast<WORD>(b),
                     RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)});
        EXPECT_EQ(s.cx, w) << a << ":" << b << " " << width << "x" << height;
        EXPECT_EQ(s.cy, h) << a << ":" << b << " " << width << "x" << height;
    }
    // Without this count, a script that printed nothing would leave the loop at once and the test
    // would pass without a comparison.
    EXPECT_EQ(seen, 12);
}
