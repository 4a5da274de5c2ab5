// Writes the mask metafiles of masked objects: black shapes in a square of
// 1000 x 1000 units (0.1 mm each), MSK0001.EMF and up, into one folder.
// A masked object is drawn only where its mask draws; the mask is stretched
// over the object, so every shape fills its square edge to edge.
//
//     maskgen OUTPUT_FOLDER
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/EmfFile.h"

namespace {

// Sides are halved as kSide / 2, which is exact only for an even number. Many shapes below use
// literal coordinates such as 500 and 1000, so a new value here needs those rewritten too.
constexpr int kSide = 1000;
constexpr COLORREF kInk = 0x000000;
constexpr COLORREF kPaper = 0xFFFFFF;

// Keeps the fill colour of one recording. It holds the recorder by reference, so the recorder must
// outlive it; a brush of 0 means that none has been selected yet.
struct Pen {
    CEmfRecorder& rec;
    DWORD brush = 0;
    // Shapes are filled without an outline; holes are filled in white.
    explicit Pen(CEmfRecorder& r) : rec(r) {
        // Both selections are recorded before the first shape, so a draw function that never calls
        // Ink still gets black fills without an outline.
        rec.SelectStockObject(NULL_PEN);
        Ink(kInk);
    }
    void Ink(COLORREF c) {
        // The new brush is selected before the old one is deleted, because GDI does not allow
        // deleting an object that is still selected. On the first call there is no old brush to
        // delete.
        const DWORD b = rec.CreateBrush(BS_SOLID, c);
        rec.SelectObject(b);
        if (brush) rec.DeleteObject(brush);
        brush = b;
    }
};

// Corners alternate between the two radii, which are fractions of half the side. Star(5, 1.0, 0.4)
// gives ten corners 36 degrees apart at radii 500 and 200: the first is (500, 0), the second (618,
// 338). The start at -90 degrees points up because y grows downwards.
std::vector<POINT> Star(int points, double outer, double inner, double turnDeg = -90) {
    std::vector<POINT> pts;
    for (int i = 0; i < points * 2; ++i) {
        const double r = (i % 2 ? inner : outer) * kSide / 2;
        const double a = (turnDeg + i * 180.0 / points) * M_PI / 180.0;
        // Rounding to the nearest unit matters: plain truncation would turn a computed 999.9999
        // into 999 and pull the corner off the edge.
        pts.push_back(POINT{static_cast<LONG>(std::lround(kSide / 2 + r * std::cos(a))),
                            static_cast<LONG>(std::lround(kSide / 2 + r * std::sin(a)))});
    }
    return pts;
}

// Places the corners on the circle of radius 500. Regular(8, 22.5) starts at (962, 691), so the
// octagon has flat sides at the top, bottom, left and right; Regular(6, 0) starts at (1000, 500)
// and has its points left and right.
std::vector<POINT> Regular(int corners, double turnDeg = -90) {
    std::vector<POINT> pts;
    for (int i = 0; i < corners; ++i) {
        const double a = (turnDeg + i * 360.0 / corners) * M_PI / 180.0;
        pts.push_back(POINT{static_cast<LONG>(std::lround(kSide / 2 + kSide / 2 * std::cos(a))),
                            static_cast<LONG>(std::lround(kSide / 2 + kSide / 2 * std::sin(a)))});
    }
    return pts;
}

// Polygon joins the last corner to the first itself, so the lists do not repeat their starting
// point.
void Poly(CEmfRecorder& r, const std::vector<POINT>& pts) {
    r.Polygon(pts.data(), static_cast<int>(pts.size()));
}

// Both radii are in units here, not fractions as in Star. Circles(6, 280, 220) puts the first
// centre at (500, 220), and its circle reaches y = 0 because 280 + 220 is half the side.
void Circles(CEmfRecorder& r, int count, double ringRadius, double radius, double turnDeg = -90) {
    for (int i = 0; i < count; ++i) {
        const double a = (turnDeg + i * 360.0 / count) * M_PI / 180.0;
        const int cx = static_cast<int>(std::lround(kSide / 2 + ringRadius * std::cos(a)));
        const int cy = static_cast<int>(std::lround(kSide / 2 + ringRadius * std::sin(a)));
        const int rr = static_cast<int>(radius);
        r.Ellipse(cx - rr, cy - rr, cx + rr, cy + rr);
    }
}

using Shape = std::function<void(CEmfRecorder&, Pen&)>;

// The position in this list decides the file number: "circle" becomes MSK0001.EMF and "oval"
// MSK0030.EMF. Inserting, removing or reordering an entry renumbers every file after it, so new
// shapes belong at the end.
const std::vector<std::pair<const char*, Shape>>& Shapes() {
    static const std::vector<std::pair<const char*, Shape>> shapes = {
        {"circle", [](CEmfRecorder& r, Pen&) { r.Ellipse(0, 0, kSide, kSide); }},
        {"rounded square",
         [](CEmfRecorder& r, Pen&) { r.RoundRect(0, 0, kSide, kSide, 300, 300); }},
        {"heart",
         [](CEmfRecorder& r, Pen&) {
             // Curves alone draw only an outline, and the outline pen is empty. Collecting them in
             // a path lets FillPath fill the enclosed area with the current brush.
             r.BeginPath();
             r.MoveTo(500, 1000);
             // Each curve takes three points, two controls and an end, and starts where the last
             // one ended. The count must therefore be a multiple of three: 18 points make six
             // curves, ending at (0, 300), (280, 0), (500, 170), (720, 0), (1000, 300) and back at
             // (500, 1000).
             const POINT a[] = {{380, 880},  {0, 620},   {0, 300},   {0, 100},    {150, 0},
                                {280, 0},    {400, 0},   {470, 80},  {500, 170},  {530, 80},
                                {600, 0},    {720, 0},   {850, 0},   {1000, 100}, {1000, 300},
                                {1000, 620}, {620, 880}, {500, 1000}};
             r.PolyBezierTo(a, 18);
             r.CloseFigure();
             r.EndPath();
             r.FillPath();
         }},
        {"star", [](CEmfRecorder& r, Pen&) { Poly(r, Star(5, 1.0, 0.4)); }},
        {"diamond",
         [](CEmfRecorder& r, Pen&) {
             Poly(r, {{500, 0}, {1000, 500}, {500, 1000}, {0, 500}});
         }},
        {"cloud",
         [](CEmfRecorder& r, Pen&) {
             // Each part is filled by its own call, so overlaps simply stay black; as one polygon
             // they could cancel each other out.
             r.Ellipse(0, 350, 400, 750);
             r.Ellipse(180, 150, 560, 530);
             r.Ellipse(420, 80, 860, 520);
             r.Ellipse(640, 300, 1000, 660);
             r.Ellipse(420, 420, 820, 820);
             r.Ellipse(160, 450, 560, 850);
             r.Rectangle(200, 400, 800, 700);
         }},
        {"speech balloon",
         [](CEmfRecorder& r, Pen&) {
             // The body ends at y = 760 and the tail starts at 700, an overlap that leaves no gap
             // at the seam. The corners curve over 180 units, so the tail, from x = 220, hangs on
             // the straight part of the edge.
             r.RoundRect(0, 0, kSide, 760, 360, 360);
             Poly(r, {{220, 700}, {420, 700}, {120, 1000}});
         }},
        {"ribbon",
         [](CEmfRecorder& r, Pen&) {
             Poly(r, {{0, 250},
                      {200, 250},
                      {200, 150},
                      {800, 150},
                      {800, 250},
                      {1000, 250},
                      {900, 450},
                      {1000, 650},
                      {800, 650},
                      {800, 850},
                      {200, 850},
                      {200, 650},
                      {0, 650},
                      {100, 450}});
         }},
        {"hexagon", [](CEmfRecorder& r, Pen&) { Poly(r, Regular(6, 0)); }},
        {"octagon", [](CEmfRecorder& r, Pen&) { Poly(r, Regular(8, 22.5)); }},
        {"triangle",
         [](CEmfRecorder& r, Pen&) {
             Poly(r, {{500, 0}, {1000, 1000}, {0, 1000}});
         }},
        {"arrow",
         [](CEmfRecorder& r, Pen&) {
             Poly(r,
                  {{0, 300}, {550, 300}, {550, 50}, {1000, 500}, {550, 950}, {550, 700}, {0, 700}});
         }},
        {"six-point star", [](CEmfRecorder& r, Pen&) { Poly(r, Star(6, 1.0, 0.58)); }},
        {"shield",
         [](CEmfRecorder& r, Pen&) {
             r.BeginPath();
             r.MoveTo(0, 0);
             r.LineTo(1000, 0);
             r.LineTo(1000, 450);
             const POINT a[] = {{1000, 750}, {750, 900}, {500, 1000},
                                {250, 900},  {0, 750},   {0, 450}};
             r.PolyBezierTo(a, 6);
             // The last curve ends at (0, 450); closing the figure adds the straight left side up
             // to (0, 0).
             r.CloseFigure();
             r.EndPath();
             r.FillPath();
         }},
        {"flower",
         [](CEmfRecorder& r, Pen&) {
             // The petals reach inwards only to 60 units from the centre, so the disc after them
             // is needed to fill the middle.
             Circles(r, 6, 280, 220);
             r.Ellipse(250, 250, 750, 750);
         }},
        {"scalloped circle",
         [](CEmfRecorder& r, Pen&) {
             // The disc's edge runs through the centres of the 16 bumps, so about half of each
             // stands out, up to 420 + 80 = 500 from the centre.
             Circles(r, 16, 420, 80);
             r.Ellipse(80, 80, 920, 920);
         }},
        {"ticket",
         [](CEmfRecorder& r, Pen& p) {
             r.Rectangle(0, 100, kSide, 900);
             // White only covers what is already drawn, so the cut-outs must follow the black
             // body. The circles are centred on the left and right edges, which makes each notch a
             // half circle of radius 120.
             p.Ink(kPaper);
             r.Ellipse(-120, 380, 120, 620);
             r.Ellipse(880, 380, 1120, 620);
         }},
        {"ring",
         [](CEmfRecorder& r, Pen& p) {
             r.Ellipse(0, 0, kSide, kSide);
             p.Ink(kPaper);
             r.Ellipse(250, 250, 750, 750);
         }},
        {"cross",
         [](CEmfRecorder& r, Pen&) {
             Poly(r, {{330, 0},
                      {670, 0},
                      {670, 330},
                      {1000, 330},
                      {1000, 670},
                      {670, 670},
                      {670, 1000},
                      {330, 1000},
                      {330, 670},
                      {0, 670},
                      {0, 330},
                      {330, 330}});
         }},
        {"crescent",
         [](CEmfRecorder& r, Pen& p) {
             r.Ellipse(0, 0, kSide, kSide);
             p.Ink(kPaper);
             // This circle has its centre at (700, 350) and radius 400, so what stays black is
             // thickest at the lower left.
             r.Ellipse(300, -50, 1100, 750);
         }},
        {"tag",
         [](CEmfRecorder& r, Pen& p) {
             Poly(r, {{0, 150}, {700, 150}, {1000, 500}, {700, 850}, {0, 850}});
             p.Ink(kPaper);
             r.Ellipse(680, 440, 800, 560);
         }},
        {"plaque",
         [](CEmfRecorder& r, Pen& p) {
             r.Rectangle(0, 0, kSide, kSide);
             p.Ink(kPaper);
             // Each circle is centred on a corner of the square, so a quarter of it, radius 150,
             // is cut out there.
             r.Ellipse(-150, -150, 150, 150);
             r.Ellipse(850, -150, 1150, 150);
             r.Ellipse(-150, 850, 150, 1150);
             r.Ellipse(850, 850, 1150, 1150);
         }},
        {"drop",
         [](CEmfRecorder& r, Pen&) {
             r.BeginPath();
             r.MoveTo(500, 0);
             // The controls next to (500, 0) lie in different directions, which makes the tip
             // sharp; those around the other joints lie on one line, which keeps them smooth.
             const POINT a[] = {{650, 250},  {900, 450},  {900, 650},  {900, 850},
                                {720, 1000}, {500, 1000}, {280, 1000}, {100, 850},
                                {100, 650},  {100, 450},  {350, 250},  {500, 0}};
             r.PolyBezierTo(a, 12);
             r.CloseFigure();
             r.EndPath();
             r.FillPath();
         }},
        {"lightning bolt",
         [](CEmfRecorder& r, Pen&) {
             Poly(
                 r,
                 {{380, 0}, {800, 0}, {560, 380}, {850, 380}, {250, 1000}, {420, 530}, {150, 530}});
         }},
        {"sun",
         [](CEmfRecorder& r, Pen&) {
             Poly(r, Star(12, 1.0, 0.62));
             r.Ellipse(200, 200, 800, 800);
         }},
        {"arch",
         [](CEmfRecorder& r, Pen&) {
             r.Ellipse(0, 0, kSide, kSide);
             // The rectangle starts at half height, where the circle is exactly as wide as the
             // square, so the sides continue without a step.
             r.Rectangle(0, 500, kSide, kSide);
         }},
        {"burst", [](CEmfRecorder& r, Pen&) { Poly(r, Star(16, 1.0, 0.75)); }},
        {"pentagon", [](CEmfRecorder& r, Pen&) { Poly(r, Regular(5)); }},
        {"leaf",
         [](CEmfRecorder& r, Pen&) {
             r.BeginPath();
             r.MoveTo(0, 1000);
             const POINT a[] = {{0, 300}, {300, 0}, {1000, 0}, {1000, 700}, {700, 1000}, {0, 1000}};
             r.PolyBezierTo(a, 6);
             r.CloseFigure();
             r.EndPath();
             r.FillPath();
         }},
        {"oval", [](CEmfRecorder& r, Pen&) { r.Ellipse(0, 150, kSide, 850); }},
    };
    return shapes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: maskgen OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    std::error_code ec;
    // A folder that already exists is not an error here, and files of the same name in it are
    // written again.
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "maskgen: cannot create %s\n", out.c_str());
        return 1;
    }
    // 254 units per inch: one unit is 0.1 mm; the frame is in 0.01 mm.
    const RECTL frame{0, 0, kSide * 10, kSide * 10};
    int number = 0;
    for (const auto& [name, draw] : Shapes()) {
        ++number;
        // Every shape gets its own recorder and Pen, so white ink left by one shape cannot reach
        // the next. The Pen comes after the recorder it writes to and before draw, which relies on
        // its selections.
        CEmfRecorder rec(254, &frame, name);
        Pen pen(rec);
        draw(rec, pen);
        char file[32];
        std::snprintf(file, sizeof file, "MSK%04d.EMF", number);
        if (!rec.Save((out / file).string())) {
            std::fprintf(stderr, "maskgen: cannot write %s\n", (out / file).c_str());
            // The first failure ends the run; the files written before it stay in the folder.
            return 1;
        }
    }
    return 0;
}
