// The background drawer (outline regions, tiles, transposition, handles and
// hit test), frame pictures and their turning, and sample shapes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "objects/drawing/DrawContext.h"
#include "objects/model/ObjParaFrame.h"
#include "objects/pictures/BackgroundDrawer.h"
#include "objects/pictures/BmpRotor.h"
#include "objects/pictures/FramePicture.h"
#include "objects/pictures/ObjBackground.h"
#include "objects/shapes/ObjShape.h"
#include "objects/shapes/RectRotor.h"
#include "objects/shapes/ShapeSmplDrawer.h"
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/objects/drawing/DrawingTestUtil.h"
#include "tests/objects/pictures/PictureTestUtil.h"

using namespace pictures_test;

namespace {

const COLORREF kGroundRef = RGB(0, 160, 0);
const Rgb kGround{0, 160, 0};

// The hole spans 400..600 by 200..400, so it is centred on the label's own centre (500, 300).
// Tests that probe that point rely on this.
std::unique_ptr<CObjEdge> MakeBackground(int outline, bool hole, BYTE kind = 0) {
    auto edge = std::make_unique<CObjEdge>();
    edge->SetRect(RECT{0, 0, 1000, 600});
    edge->Data().outline = static_cast<WORD>(outline);
    edge->Data().innerHole = hole ? 1 : 0;
    edge->Data().inner = RECT{400, 200, 600, 400};
    edge->Data().radius = 100;
    edge->Data().lineWidth = 10;
    edge->Data().kind = kind;
    edge->SetForeColor(RGB(200, 0, 0));
    return edge;
}

// Three probes tell the outlines apart. (3, 3) lies in a square corner but is lost once corners
// are rounded, (2, 100) lies on the left side where a disc has already curved away, and (500, 300)
// falls into the hole.
TEST(Background, OutlineRegions) {
    struct Case {
        int outline;
        bool hole;
        bool corner;     // (3, 3)
        bool centre;     // (500, 300)
        bool edgeMiddle; // (2, 100)
        int result;
    };
    // With the hole flag set, outlines 0 and 4 to 7 all give the rectangle less the hole, so even
    // the corner that 5, 6 and 7 lose without a hole is inside. Outlines 1 and 3 ignore the flag.
    // 0xFFFF answers 0 but still fills the region with the full rectangle, so the result alone
    // does not tell whether the region is empty.
    const Case cases[] = {
        {1, false, true, true, true, 1},   {2, false, false, true, true, 1},
        {3, false, false, true, false, 1}, {0, false, false, true, false, 1},
        {7, false, false, true, false, 1}, {4, false, true, true, true, 1},
        {5, false, false, true, true, 1},  {6, false, false, true, false, 1},
        {0, true, true, false, true, 1},   {4, true, true, false, true, 1},
        {5, true, true, false, true, 1},   {6, true, true, false, true, 1},
        {7, true, true, false, true, 1},   {1, true, true, true, true, 1},
        {3, true, false, true, false, 1},  {0xFFFF, false, true, true, true, 0},
    };
    for (const Case& c : cases) {
        auto edge = MakeBackground(c.outline, c.hole);
        // Building the region needs no DC, so the drawer gets none.
        CDMDEdgeObjDrawer drawer(nullptr, edge.get(), 0);
        CRgn rgn;
        EXPECT_EQ(drawer.MakeOutlineRegion(&rgn, POINT{0, 0}, FALSE), c.result) << c.outline;
        EXPECT_EQ(rgn.PtInRegion(3, 3) != 0, c.corner) << c.outline << " hole " << c.hole;
        EXPECT_EQ(rgn.PtInRegion(500, 300) != 0, c.centre) << c.outline << " hole " << c.hole;
        EXPECT_EQ(rgn.PtInRegion(2, 100) != 0, c.edgeMiddle) << c.outline << " hole " << c.hole;
    }
}

TEST(Background, DiscRegionWithAWideLine) {
    auto edge = MakeBackground(6, false);
    edge->Data().lineWidth = 400; // more than half the height
    CDMDEdgeObjDrawer drawer(nullptr, edge.get(), 0);
    CRgn rgn;
    // With the offset the rectangle is 100..1100 by 50..650 and its centre (600, 350). A circle of
    // diameter 1000 around it has radius 500, so (110, 350), 490 away, is inside. One of diameter
    // 600 would start at x 300 and miss that point.
    drawer.MakeOutlineRegion(&rgn, POINT{100, 50}, FALSE);
    // The circle of the larger side cut by R, placed at the offset.
    EXPECT_TRUE(rgn.PtInRegion(600, 350));
    EXPECT_FALSE(rgn.PtInRegion(50, 350)) << "left of R";
    EXPECT_TRUE(rgn.PtInRegion(110, 350)) << "the circle reaches R's left edge";
}

// One entry per picture drawn (a stretch is cut into tiles of its own: the
// one that starts at the source's corner stands for the whole), and the
// union of everything stretched.
struct Stretched {
    int pictures = 0;
    CRect all;
};
Stretched StretchTargets(const CRecordingDC& dc) {
    Stretched out;
    for (const std::string& c : dc.Calls()) {
        // Searching backwards from position 0 can match only at the start of the text, so this is
        // a prefix test.
        if (c.rfind("StretchDIBits(", 0) != 0) continue;
        int x, y, w, h, sx, sy;
        std::sscanf(c.c_str(), "StretchDIBits(%d,%d,%d,%d,%d,%d", &x, &y, &w, &h, &sx, &sy);
        out.pictures += sx == 0 && sy == 0;
        const CRect r(x, y, x + w, y + h);
        // UnionRect ignores an empty rectangle, so the first stretch sets the union by itself and
        // the initial zeros do not pull it to the origin.
        out.all.UnionRect(&out.all, &r);
    }
    return out;
}

// A label of 910 x 550 with a picture of 300 x 200, neither side a whole number of tiles, so the
// last column and row are cut. The picture gets its rectangle through a parameter copy; storing
// just the common part leaves the bitmap set before in place.
std::unique_ptr<CObjEdge> TiledBackground() {
    auto edge = MakeBackground(1, false, 1);
    edge->SetRect(RECT{0, 0, 910, 550});
    auto bm = MakeBitmap(3, 2, Gradient);
    edge->GetPicture().SetBitmap(*bm);
    CObjParaGraph para;
    para.LoadGeometry(&edge->GetPicture());
    para.SetRect(RECT{0, 0, 300, 200}, TRUE);
    para.StoreCommonToObject(&edge->GetPicture());
    return edge;
}

TEST(Background, TilesCoverTheLabel) {
    auto edge = TiledBackground();
    CRecordingDC dc(1200, 800);
    edge->Draw(&dc, nullptr, nullptr);
    const auto tiles = StretchTargets(dc);
    // 910 / 300 rounds up to 4 columns and 550 / 200 to 3 rows.
    EXPECT_EQ(tiles.pictures, 12) << "4 x 3";
    // The last column and row reach past the label; what lies beyond the
    // clip is not even sent.
    EXPECT_EQ(tiles.all, CRect(0, 0, 1000, 600));

    // Only the tiles that meet the clip box are visited.
    CRecordingDC small(1200, 800);
    CRgn clip;
    clip.CreateRectRgn(0, 0, 250, 150);
    edge->Draw(&small, &clip, nullptr);
    // The clip of 250 x 150 lies within the first tile of 300 x 200.
    EXPECT_EQ(StretchTargets(small).pictures, 1);

    // A frame of billions of tiles costs what the device shows of it.
    auto vast = TiledBackground();
    // 60,000,000 is a multiple of both 300 and 200, so a tile still starts exactly at the origin.
    // The device of 1200 x 800 then shows 4 columns and 4 rows of whole tiles. Walking all the
    // tiles instead of the visible ones would keep this test running practically for ever.
    vast->SetRect(RECT{-60'000'000, -60'000'000, 60'000'000, 60'000'000});
    CRecordingDC device(1200, 800);
    vast->Draw(&device, nullptr, nullptr);
    const auto shown = StretchTargets(device);
    EXPECT_EQ(shown.pictures, 4 * 4);
    EXPECT_EQ(shown.all, CRect(0, 0, 1200, 800));

    // A picture without width or height tiles nothing.
    CObjParaGraph flat;
    flat.LoadGeometry(&edge->GetPicture());
    // The height is zeroed directly in the header and the copy is stored back into the first
    // label's picture, which is why this case comes after the other draws of that label.
    flat.Header().rect = RECT{0, 0, 300, 0};
    flat.StoreCommonToObject(&edge->GetPicture());
    CRecordingDC none(1200, 800);
    edge->Draw(&none, nullptr, nullptr);
    EXPECT_EQ(StretchTargets(none).pictures, 0);
}

// The same label, turned to 90 degrees, is drawn under both view flags. With flag 0 the angle
// changes neither tiles nor bounds; with flag 1 width and height change places.
TEST(Background, TransposedInTheEditingViewOnly) {
    for (BYTE view : {0, 1}) {
        auto edge = TiledBackground();
        edge->SetFaceAngle(90);
        SDrawContext context{};
        context.Init(96, 96);
        context.viewFlag = view;
        edge->SetDrawContext(&context);
        CRecordingDC dc(1200, 1200);
        edge->Draw(&dc, nullptr, nullptr);
        const auto tiles = StretchTargets(dc);
        // Transposed, F is 550 x 910: tiles step leftwards from
        // (height(F) - ph, 0) and down by pw; of those, 4 x 2 meet the outline.
        EXPECT_EQ(tiles.pictures, view ? 8 : 12) << int(view);
        // The tiles are 200 wide once transposed and start at 910 - 200 = 710, beyond the
        // outline's right edge at 550. The next ones, at 510, 310, 110 and -90, meet it, so the
        // leftmost begins at -90.
        EXPECT_EQ(tiles.all.left, view ? -90 : 0) << int(view);
        RECT b;
        edge->GetBounds(&b);
        // The swap keeps the top-left corner where it is; the rectangle is not turned about its
        // centre.
        EXPECT_EQ(CRect(b), view ? CRect(0, 0, 550, 910) : CRect(0, 0, 910, 550));
        // The context is declared after the label and so is destroyed before it. Detaching it here
        // keeps the label from holding a pointer to a dead local.
        edge->SetDrawContext(nullptr);
    }
}

// Outline 6 alone would miss the corner, but with the hole flag the region is the rectangle less
// the hole, so (5, 5) must take the fill. Of the kinds tried, 0 paints the fore colour while 4 and
// 9 leave the ground as it was. (110, 70) lies outside the 100 x 60 label.
TEST(Background, ColourKindsOnAPicture) {
    struct Case {
        BYTE kind;
        bool painted;
    };
    for (const Case& c : {Case{0, true}, Case{4, false}, Case{9, false}}) {
        auto edge = MakeBackground(6, true, c.kind);
        edge->SetRect(RECT{0, 0, 100, 60});
        edge->Data().inner = RECT{40, 20, 60, 40};
        COwnedImageDC dc(120, 80, 96, kGroundRef);
        edge->Draw(&dc, nullptr, nullptr);
        EXPECT_EQ(ImagePixel(dc.Image(), 5, 5), c.painted ? (Rgb{200, 0, 0}) : kGround)
            << int(c.kind);
        EXPECT_EQ(ImagePixel(dc.Image(), 50, 30), kGround) << "the hole stays " << int(c.kind);
        EXPECT_EQ(ImagePixel(dc.Image(), 110, 70), kGround);
    }
}

TEST(Background, HandlesAndHitTest) {
    auto edge = MakeBackground(1, false);
    POINT pts[kMaxHandles];
    int ids[kMaxHandles];
    // The corners come clockwise from the top left.
    ASSERT_EQ(edge->GetShapeHandles(pts, ids, nullptr), 4);
    const POINT want[4] = {{0, 0}, {1000, 0}, {1000, 600}, {0, 600}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ids[i], -1) << "not draggable";
        EXPECT_EQ(pts[i].x, want[i].x);
        EXPECT_EQ(pts[i].y, want[i].y);
    }
    auto disc = MakeBackground(0, true);
    ASSERT_EQ(disc->GetShapeHandles(pts, ids, nullptr), 4);
    // The hole starts at 400 and the line is 10 wide, so the first handle is at 390; the lower
    // right one is at 400 + 10 = 410.
    EXPECT_EQ(pts[0].x, 390) << "the hole enlarged by the line width";
    EXPECT_EQ(pts[2].y, 410);
    EXPECT_FALSE(edge->CanRotateTo(90));
    EXPECT_FALSE(edge->IsLinkable());

    CRecordingDC dc;
    // The same point hits once a DC is given, so it is the missing DC that decides here.
    EXPECT_FALSE(disc->HitTest(nullptr, POINT{5, 5})) << "no DC, no hit";
    EXPECT_TRUE(disc->HitTest(&dc, POINT{5, 5}));
    EXPECT_FALSE(disc->HitTest(&dc, POINT{500, 300})) << "inside the hole";
    EXPECT_TRUE(dynamic_cast<CObjParaFrame*>(disc->CreatePara().get()) != nullptr);
}

// --- frame pictures -----------------------------------------------------------------------

// An 8-bit 24 x 24 frame: a black border 2 pixels wide, a red mark in the
// top-left corner, white inside; or the same at 24 bits.
void WriteFrame(const fs::path& file, int bits) {
    CDib dib;
    // A failed ASSERT leaves just this helper; the calling SetUp would go on without the file.
    ASSERT_TRUE(dib.CreateEmpty(CSize(24, 24), bits));
    if (bits == 8) {
        // RGBQUAD stores blue first, so entry 2 is red 200. Entry 0 must stay white: the
        // transparency test relies on the inside being white through the table.
        RGBQUAD* t = dib.GetColorTable();
        t[0] = RGBQUAD{255, 255, 255, 0};
        t[1] = RGBQUAD{0, 0, 0, 0};
        t[2] = RGBQUAD{0, 0, 200, 0};
    }
    const int stride = DibRowBytes(24, static_cast<WORD>(bits));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const bool border = x < 2 || y < 2 || x >= 22 || y >= 22;
            const bool mark = x >= 2 && x < 6 && y >= 2 && y < 6;
            const int index = mark ? 2 : border ? 1 : 0;
            // Rows are stored bottom up, so row y from the top lies at 23 - y. The column offset
            // is x bytes at 8 bits and 3 * x at 24.
            BYTE* p = dib.GetBits() + (23 - y) * stride + x * bits / 8;
            if (bits == 8) {
                *p = static_cast<BYTE>(index);
            } else {
                const BYTE colours[3][3] = {{255, 255, 255}, {0, 0, 0}, {0, 0, 200}};
                std::memcpy(p, colours[index], 3);
            }
        }
    CVRNBitmap holder;
    CMemFile mem;
    {
        // The archive buffers its writes, so it is closed before the length and the bytes of the
        // memory file are taken.
        CArchive ar(&mem, CArchive::store);
        dib.Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<size_t>(mem.GetLength()));
    // Writing left the position at the end, where a read would return nothing.
    mem.SeekToBegin();
    mem.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    fs::create_directories(file.parent_path());
    std::FILE* f = std::fopen(file.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

struct FrameFixture : ::testing::Test {
    fs::path app;
    // The application folder is static state of CObjShapeSmpl, and the frame pictures are looked
    // up below it. It has to be set before a frame is asked for, and TearDown empties it again so
    // that later tests do not find these files.
    void SetUp() override {
        app = TestDir("frameapp");
        WriteFrame(app / "サンプル画像" / "フレーム" / "FRM0001.BMP", 8);
        WriteFrame(app / "サンプル画像" / "フレーム" / "FRM0002.BMP", 24);
        CObjShapeSmpl::SetAppFolder(app.string());
    }
    void TearDown() override { CObjShapeSmpl::SetAppFolder({}); }
};

// Number 0 is refused outright. Other numbers are padded to four digits, and longer ones are not
// cut. True does not mean that the file exists: for a missing file the name is emptied and the
// answer is still true, so a caller has to check the name too.
TEST_F(FrameFixture, FileNames) {
    CDMDObjFramePat frame(nullptr);
    std::string name;
    EXPECT_FALSE(frame.GetFileName(name, 0));
    EXPECT_TRUE(frame.GetFileName(name, 1));
    EXPECT_EQ(name, (app / "サンプル画像" / "フレーム" / "FRM0001.BMP").string());
    EXPECT_TRUE(frame.GetFileName(name, 12345));
    EXPECT_EQ(name, "") << "FRM12345.BMP is not there";
    COwnedImageDC dc(10, 10);
    CDMDObjFramePat missing(&dc);
    EXPECT_FALSE(missing.Draw(RECT{0, 0, 10, 10}, 7, 0, 0x8000));
}

TEST_F(FrameFixture, WhiteStaysTransparentAndMirrorsMoveTheMark) {
    struct Case {
        int options;
        CPoint mark; // where the red mark shows on the 48 x 48 frame
    };
    // The 24-pixel frame is drawn at twice its size, so the mark's pixels 2..5 cover 4..11 and (8,
    // 8) is inside it. Mirrored, they cover 36..43, and 47 - 8 = 39. The lowest bit mirrors left
    // to right, the next one top to bottom.
    for (const Case& c : {Case{0x8000, {8, 8}}, Case{0x8001, {39, 8}}, Case{0x8002, {8, 39}},
                          Case{0x8003, {39, 39}}}) {
        COwnedImageDC dc(60, 60, 96, kGroundRef);
        CDMDObjFramePat frame(&dc);
        ASSERT_TRUE(frame.Draw(RECT{0, 0, 48, 48}, 1, 0, c.options));
        EXPECT_EQ(ImagePixel(dc.Image(), 1, 20), (Rgb{0, 0, 0})) << "border";
        EXPECT_EQ(ImagePixel(dc.Image(), 24, 24), kGround) << "white is transparent";
        EXPECT_EQ(ImagePixel(dc.Image(), c.mark.x, c.mark.y), (Rgb{200, 0, 0})) << c.options;
    }
    // A 24-bit frame has no table: it hides what lies under its white.
    COwnedImageDC dc(60, 60, 96, kGroundRef);
    CDMDObjFramePat frame(&dc);
    ASSERT_TRUE(frame.Draw(RECT{0, 0, 48, 48}, 2, 0, 0x8000));
    EXPECT_EQ(ImagePixel(dc.Image(), 24, 24), (Rgb{255, 255, 255}));
}

TEST_F(FrameFixture, TurnedFrames) {
    // A quarter turn covers the turned rectangle exactly.
    COwnedImageDC dc(120, 120, 96, kGroundRef);
    CDMDObjFramePat frame(&dc);
    // The frame is 80 x 40 around (60, 60). A quarter turn makes it 40 x 80 around the same
    // centre, that is 40..80 by 20..100. So (60, 2) is above it, while (60, 21) and (41, 60) fall
    // on its border.
    ASSERT_TRUE(frame.Draw(RECT{20, 40, 100, 80}, 1, 90, 0x8000));
    EXPECT_EQ(ImagePixel(dc.Image(), 60, 2), kGround) << "above the turned frame";
    EXPECT_EQ(ImagePixel(dc.Image(), 60, 21), (Rgb{0, 0, 0})) << "its top border";
    EXPECT_EQ(ImagePixel(dc.Image(), 41, 60), (Rgb{0, 0, 0})) << "its left border";
    EXPECT_EQ(ImagePixel(dc.Image(), 60, 60), kGround);
    // At 30 degrees it covers the bounds of the turned rectangle, with white
    // corners that stay transparent.
    COwnedImageDC dc30(200, 200, 96, kGroundRef);
    CDMDObjFramePat frame30(&dc30);
    ASSERT_TRUE(frame30.Draw(RECT{50, 70, 150, 130}, 1, 30, 0x8000));
    CRect bounds;
    CRectRotate(RECT{50, 70, 150, 130}, 30).GetBounds(&bounds);
    // The bounds are larger than the turned frame, so a point just inside their corner belongs to
    // the white filling that the turn adds. Ground showing here means that this filling is
    // transparent as well.
    EXPECT_EQ(ImagePixel(dc30.Image(), bounds.left + 2, bounds.top + 2), kGround);
    EXPECT_EQ(ImagePixel(dc30.Image(), 100, 100), kGround);
    // Single border pixels depend on rounding, so they are counted. Unturned, the border covers
    // about 6000 - 83.3 * 50 = 1833 pixels, which leaves 300 as a generous lower limit.
    int black = 0;
    for (int y = bounds.top; y < bounds.bottom; ++y)
        for (int x = bounds.left; x < bounds.right; ++x)
            black += ImagePixel(dc30.Image(), x, y) == (Rgb{0, 0, 0});
    EXPECT_GT(black, 300) << "the turned border";
}

// The indices run up to 4 + 3 * 2 = 10 and so fit into 4 bits. A row of five pixels takes 20 bits,
// padded to 4 bytes, which is the row step used for filling below.
TEST(BmpRotor, QuarterTurnsKeepDepthAndTable) {
    CDib dib;
    ASSERT_TRUE(dib.CreateEmpty(CSize(5, 3), 4));
    // A colour unlike its neighbours, so that the check of entry 7 after the turn shows that the
    // table was carried over.
    dib.GetColorTable()[7] = RGBQUAD{1, 2, 3, 0};
    // Pixel (x, y) from the top holds index (x + 3 * y) % 16.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            DibPutRowPixel(dib.GetBits() + (2 - y) * 4, x, 4, static_cast<DWORD>((x + 3 * y) % 16));
    const CSize size = dib.GetSize();
    HGLOBAL packed = dib.CreatePackedDib();
    ASSERT_NE(packed, nullptr);
    for (int angle : {90, 180, 270, -90}) {
        // Each turn returns a new block that the caller frees; the source stays intact and serves
        // all four angles.
        HGLOBAL turned = CBmpRotor::RotateDib(packed, angle, RGB(255, 255, 255));
        ASSERT_NE(turned, nullptr) << angle;
        {
            // The view gets a scope of its own so that it is gone before the block under it is
            // freed.
            DibBlockView view(turned);
            ASSERT_TRUE(view.Valid());
            EXPECT_EQ(view.bih.biBitCount, 4);
            const auto* table = reinterpret_cast<const RGBQUAD*>(view.p + 40);
            EXPECT_EQ(table[7].rgbGreen, 2);
            const int nw = view.bih.biWidth, nh = view.bih.biHeight;
            EXPECT_EQ(CSize(nw, nh), (angle == 180 ? size : CSize(size.cy, size.cx))) << angle;
            const size_t stride = PictureRowBytes(nw, 4);
            // Takes y from the top, as the fill did, although the rows are stored bottom up.
            auto at = [&](int x, int y) {
                return DibGetRowPixel(view.Rows() + (nh - 1 - y) * stride, x, 4);
            };
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x) {
                    const DWORD want = static_cast<DWORD>((x + 3 * y) % 16);
                    if (angle == 90) {
                        // 90 degrees is clockwise: the source's top-left pixel lands at (2, 0),
                        // the top right of the 3 x 5 result.
                        EXPECT_EQ(at(nw - 1 - y, x), want);
                    }
                    if (angle == 180) {
                        EXPECT_EQ(at(nw - 1 - x, nh - 1 - y), want);
                    }
                    // -90 has to give the same result as 270: the top-left pixel goes to (0, 4),
                    // the bottom left.
                    if (angle == 270 || angle == -90) {
                        EXPECT_EQ(at(y, nh - 1 - x), want);
                    }
                }
        }
        GlobalFree(turned);
    }
    GlobalFree(packed);
}

// --- sample shapes ----------------------------------------------------------------------

TEST(SampleShape, ShapeZeroPlaysTheFirstMask) {
    // The mask has to be present under this folder, since the pixel counts below come from really
    // playing it.
    CObjShapeSmpl::SetAppFolder(LUMORA_APPDIR);
    CObjShapeSmpl shape;
    shape.SetRect(RECT{10, 10, 90, 90});
    shape.SetBackColor(RGB(0, 0, 200));
    CDMDShapeObjDrawer drawer(nullptr, &shape);
    const std::string file = drawer.GetFileName(0);
    EXPECT_EQ(fs::path(file).filename(), "MSK0001.EMF");
    COwnedImageDC dc(100, 100, 96, kGroundRef);
    shape.Draw(&dc, nullptr, nullptr);
    // The shape's rectangle has 80 x 80 = 6400 pixels. How many the mask fills is its own affair,
    // so a low limit is enough; (95, 95) lies outside the rectangle.
    int filled = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            filled += ImagePixel(dc.Image(), x, y) == (Rgb{0, 0, 200});
    EXPECT_GT(filled, 1000);
    EXPECT_EQ(ImagePixel(dc.Image(), 95, 95), kGround);

    // A path from a document that names something other than a regular file
    // is not played.
    const fs::path dir = TestDir("shapes");
    // A FIFO is used because opening one for reading normally waits for a writer: code that tried
    // to play it would hang instead of failing.
    ASSERT_EQ(::mkfifo((dir / "shape.emf").c_str(), 0600), 0);
    shape.SetPath((dir / "shape.emf").string());
    EXPECT_EQ(drawer.GetFileName(0), "");
    COwnedImageDC untouched(100, 100, 96, kGroundRef);
    shape.Draw(&untouched, nullptr, nullptr);
    EXPECT_EQ(ImagePixel(untouched.Image(), 50, 50), kGround);
    // The folder is static, so it is emptied for the tests that follow.
    CObjShapeSmpl::SetAppFolder({});
}

} // namespace
