// Wide pens against cairo (stroke_reference.py): seeded random outlines of
// every pen kind leave no pixel out inside the band cairo inks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/ImageDC.h"

namespace fs = std::filesystem;

namespace {

// Side of the square picture. Figures are centred on 160, and the farthest a corner can lie is 110
// * sqrt(2), about 156, so the outline's points stay inside; the outer half of a wide pen may
// still be cut off at the border.
constexpr int kSize = 320;
constexpr double kPi = 3.14159265358979323846;

// One pen described twice: `style` picks the GDI pen, while `cap` and `join` are the words written
// to the spec for the reference. Both halves must name the same shape, or the two pictures are not
// comparable.
struct Pen {
    const char* name;
    DWORD style; // 0: CreatePen(PS_SOLID), -1 inside frame, else ExtCreatePen
    const char* cap;
    const char* join;
};

const Pen kPens[] = {
    {"plain", 0, "round", "round"},
    {"roundround", PS_ENDCAP_ROUND | PS_JOIN_ROUND, "round", "round"},
    {"flatmiter", PS_ENDCAP_FLAT | PS_JOIN_MITER, "flat", "miter"},
    {"flatbevel", PS_ENDCAP_FLAT | PS_JOIN_BEVEL, "flat", "bevel"},
    {"squaremiter", PS_ENDCAP_SQUARE | PS_JOIN_MITER, "square", "miter"},
    {"squareround", PS_ENDCAP_SQUARE | PS_JOIN_ROUND, "square", "round"},
    {"flatround", PS_ENDCAP_FLAT | PS_JOIN_ROUND, "flat", "round"},
};

// `closed` and `curve` choose between Polygon, PolyBezier and Polyline, and give the matching
// flags in the spec. With `curve` set, `pts` holds Bezier control points, not points on the
// outline.
struct Figure {
    std::vector<POINT> pts;
    bool closed = false;
    bool curve = false;
};

// A shape of the drawers' kinds about the picture's middle, turned by
// `angle` and mirrored, with its points rounded to whole pixels as the
// drawers hand them over.
Figure RandomFigure(std::mt19937& rng, int kind, double angle, bool mirrorX, bool mirrorY) {
    std::uniform_real_distribution<double> size(12, 110);
    // Drawn for every kind, also for those that use neither value. Adding or removing a draw
    // shifts the random sequence and so changes all later figures.
    const double a = size(rng), b = size(rng);
    std::vector<std::pair<double, double>> local;
    Figure f;
    switch (kind) {
    case 0: // ellipse, a circle one time in three
    {
        const double rb = rng() % 3 == 0 ? a : b;
        // 180 points, two degrees apart.
        for (int i = 0; i < 180; ++i)
            local.emplace_back(a * std::cos(i * kPi / 90), rb * std::sin(i * kPi / 90));
        f.closed = true;
        break;
    }
    case 1: // rounded rectangle
    {
        // The radius is 0.1 to 0.892 of the smaller half side, so a straight piece remains on
        // every side: for a half side of 50 it is 5 to 44.6.
        const double r = std::min(a, b) * (0.1 + 0.8 * (rng() % 100) / 100.0);
        const double cx[4] = {a - r, -a + r, -a + r, a - r}, cy[4] = {b - r, b - r, -b + r, -b + r};
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i <= 12; ++i) {
                // Corner c covers the quarter turn from c * 90 degrees in 13 points. Corner 0 ends
                // at 90 degrees on (a - r, b) and corner 1 starts at 90 degrees on (-a + r, b);
                // the line between them is the straight side.
                const double t = (c * 90 + i * 7.5) * kPi / 180;
                local.emplace_back(cx[c] + r * std::cos(t), cy[c] + r * std::sin(t));
            }
        f.closed = true;
        break;
    }
    case 2: // rectangle
        local = {{-a, -b}, {a, -b}, {a, b}, {-a, b}};
        f.closed = true;
        break;
    case 3: // one Bezier curve
        for (int i = 0; i < 4; ++i)
            local.emplace_back(size(rng) * (rng() % 2 ? 1 : -1), size(rng) * (rng() % 2 ? 1 : -1));
        f.curve = true;
        break;
    default: // an open zigzag
        // Three to six corners, each at least 12 from both axes before turning.
        for (int i = 0, n = 3 + int(rng() % 4); i < n; ++i)
            local.emplace_back(size(rng) * (rng() % 2 ? 1 : -1), size(rng) * (rng() % 2 ? 1 : -1));
        break;
    }
    const double t = angle * kPi / 180, c = std::cos(t), s = std::sin(t);
    for (auto [x, y] : local) {
        if (mirrorX) x = -x;
        if (mirrorY) y = -y;
        const double px = kSize / 2.0 + x * c - y * s, py = kSize / 2.0 + x * s + y * c;
        const POINT p{LONG(std::lround(px)), LONG(std::lround(py))};
        // Drops a point that rounds onto the one before it. On a circle of radius 12 the steps are
        // only about 0.42 pixels, so many do. A Bezier curve can lose a control point this way,
        // which the caller checks for.
        if (f.pts.empty() || p.x != f.pts.back().x || p.y != f.pts.back().y) f.pts.push_back(p);
    }
    return f;
}

// Returns what the script prints, or an empty string if the pipe can't be opened. The exit status
// is not looked at; the caller notices a failed run by the missing result lines.
std::string RunReference(const fs::path& spec, const fs::path& dir) {
    const std::string cmd = "/usr/bin/python3 " LUMORA_SOURCE_DIR
                            "/tests/platform/gdi/stroke_reference.py " +
                            spec.string() + " " + dir.string();
    // The deleter closes the pipe and waits for the script on every way out.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    if (!pipe) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe.get())) > 0)
        out.append(buf, n);
    return out;
}

} // namespace

// Draws each figure with GDI, saves it as a picture and adds a line to the spec, then runs the
// reference once over all of them and checks the counts it prints per picture.
TEST(StrokeHoles, RandomWidePensLeaveNoHoleInCairosBand) {
    const fs::path dir = fs::path(LUMORA_TEST_TMPDIR) / "strokes";
    fs::create_directories(dir);
    std::mt19937 rng(58);
    std::map<std::string, std::string> described;
    int count = 0;
    {
        // The stream lives in its own block so that it is flushed and closed before the script
        // reads the spec.
        std::ofstream spec(dir / "spec.txt");
        for (int i = 0; i < 500; ++i) {
            const Pen& pen = kPens[i % std::size(kPens)];
            const int width = 1 + int(rng() % 40);
            const int kind = int(rng() % 5);
            const double angle = double(rng() % 360);
            const bool mirrorX = rng() % 2, mirrorY = rng() % 2;
            const Figure f = RandomFigure(rng, kind, angle, mirrorX, mirrorY);
            // Too few points left after rounding: PolyBezier needs four, a line two. The number i
            // is then missing from the names, and `count` leaves it out.
            if (f.pts.size() < (f.curve ? 4u : 2u)) continue;
            COwnedImageDC dc(kSize, kSize, 300);
            CPen gdiPen;
            if (pen.style == 0) {
                ASSERT_TRUE(gdiPen.CreatePen(PS_SOLID, width, RGB(0, 0, 0)));
            } else {
                LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
                ASSERT_TRUE(gdiPen.CreatePen(int(PS_GEOMETRIC | PS_SOLID | pen.style), width, &lb));
            }
            CPen* old = dc.SelectObject(&gdiPen);
            // No filling, so that only the pen's ink is in the picture.
            dc.SelectStockObject(NULL_BRUSH);
            const int n = int(f.pts.size());
            if (f.curve)
                dc.PolyBezier(f.pts.data(), 4);
            else if (f.closed)
                dc.Polygon(f.pts.data(), n);
            else
                dc.Polyline(f.pts.data(), n);
            // `gdiPen` is destroyed before `dc`, so it must be deselected first.
            dc.SelectObject(old);
            const std::string name = "s" + std::to_string(i);
            ASSERT_TRUE(dc.Image().save(QString::fromStdString((dir / (name + ".png")).string())));
            std::ostringstream line;
            // Name, picture size, pen width, cap, join, closed flag, C or L, then the same rounded
            // points GDI was given. The name also finds the PNG.
            line << name << " " << kSize << " " << kSize << " " << width << " " << pen.cap << " "
                 << pen.join << " " << (f.closed ? 1 : 0) << " " << (f.curve ? "C" : "L");
            for (int k = 0; k < (f.curve ? 4 : n); ++k)
                line << " " << f.pts[size_t(k)].x << " " << f.pts[size_t(k)].y;
            spec << line.str() << "\n";
            std::ostringstream what;
            what << pen.name << " width " << width << " kind " << kind << " angle " << angle
                 << (mirrorX ? " mirrored x" : "") << (mirrorY ? " mirrored y" : "");
            described[name] = what.str();
            ++count;
        }
    }
    // Keeps the test from passing on a handful of figures: fewer than 50 of the 500 may be
    // skipped.
    ASSERT_GT(count, 450);
    std::istringstream out(RunReference(dir / "spec.txt", dir));
    std::string name;
    long holes = 0, ours = 0, ref = 0;
    int seen = 0;
    // Four fields per picture; reading stops at the first that doesn't parse, which the count at
    // the end reveals.
    while (out >> name >> holes >> ours >> ref) {
        ++seen;
        SCOPED_TRACE(name + ": " + described[name]);
        EXPECT_EQ(holes, 0);
        // The band itself is cairo's within a pixel of its edge: a thin
        // pen's band is mostly edge, a wide one's mostly inside.
        ASSERT_GT(ref, 0);
        // A tenth plus a fixed 60 pixels: 1000 reference pixels allow a difference of 160, 10000
        // allow 1060. The fixed part carries the thin pens.
        EXPECT_LE(std::abs(double(ours) - double(ref)), 0.1 * double(ref) + 60.0)
            << "ours " << ours << " cairo " << ref;
    }
    EXPECT_EQ(seen, count) << "the cairo reference did not run";
}
