// The picture drawer: plain, transparent and faint painting seen in pixels,
// the outline clip of turned pictures, and linked pictures named by merge cells.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "merge/LinkType.h"
#include "merge/TextTable.h"
#include "objects/drawing/DrawContext.h"
#include "objects/pictures/PictureDrawer.h"
#include "objects/shapes/ObjShape.h"
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/objects/pictures/PictureTestUtil.h"

using namespace pictures_test;

namespace {

// Checks the picture drawer by what reaches a device context: real pixels on an image DC for
// plain, transparent, faint and turned pictures, and recorded StretchDIBits calls for linked ones.
// The linked tests share a fixture whose table cell names a file; drawing resolves the name,
// decodes the file and keeps the picture in the table. The fixture also sets static hooks (decoder
// and folders), which have to be undone before the next test.
const Rgb kGround{0, 160, 0};
// The same green as kGround: the DC is filled with this one and pixels are compared with the
// other, so the two must change together.
const COLORREF kGroundRef = RGB(0, 160, 0);

// A 20 x 10 picture: the left half pure white, the right half 254 grey.
std::unique_ptr<CVRNBitmap> WhiteAndAlmost() {
    return MakeBitmap(20, 10, [](int x, int) {
        return x < 10 ? Rgb{255, 255, 255} : Rgb{254, 254, 254};
    });
}

TEST(PictureDrawing, TransparentAndFaintProbes) {
    struct Case {
        const char* name;
        BYTE transparent, faint;
        bool red; // a red picture, else white and almost white
        std::function<void(const QImage&)> check;
    };
    const Case cases[] = {
        {"plain", 0, 0, false,
         [](const QImage& img) {
             EXPECT_EQ(ImagePixel(img, 5, 5), (Rgb{255, 255, 255}));
             EXPECT_EQ(ImagePixel(img, 15, 5), (Rgb{254, 254, 254}));
         }},
        {"transparent", 1, 0, false,
         [](const QImage& img) {
             EXPECT_EQ(ImagePixel(img, 5, 5), kGround) << "pure white shows through";
             EXPECT_EQ(ImagePixel(img, 15, 5), (Rgb{254, 254, 254})) << "254 stays";
         }},
        {"faint", 0, 1, true,
         [](const QImage& img) {
             // Every other pixel white, the rest the picture: opaque.
             for (int x = 4; x < 8; ++x) {
                 // Neighbours must differ and the pixel below must match the right-hand one. That
                 // fixes the pattern but leaves open which of the two colours starts it.
                 const Rgb a = ImagePixel(img, x, 5), b = ImagePixel(img, x + 1, 5);
                 EXPECT_NE(a, b);
                 EXPECT_TRUE(a == (Rgb{255, 255, 255}) || a == (Rgb{255, 0, 0}));
                 EXPECT_EQ(ImagePixel(img, x, 6), b) << "a checkerboard";
             }
         }},
        {"faint transparent", 1, 1, true,
         [](const QImage& img) {
             for (int x = 4; x < 8; ++x) {
                 const Rgb a = ImagePixel(img, x, 5), b = ImagePixel(img, x + 1, 5);
                 EXPECT_TRUE((a == kGround && b == (Rgb{255, 0, 0})) ||
                             (b == kGround && a == (Rgb{255, 0, 0})))
                     << "the ground through every other pixel";
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bm = c.red ? MakeBitmap(20, 10,
                                     [](int, int) {
                                         return Rgb{255, 0, 0};
                                     })
                        : WhiteAndAlmost();
        auto obj = MakePicture(RECT{0, 0, 20, 10}, *bm);
        obj->SetOptions(c.transparent, c.faint);
        COwnedImageDC dc(40, 20, 96, kGroundRef);
        obj->Draw(&dc, nullptr, nullptr);
        c.check(dc.Image());
        EXPECT_EQ(ImagePixel(dc.Image(), 30, 15), kGround) << "nothing outside the picture";
    }
}

// The square is centred on (40, 40) with sides of 40, so its turned corners lie 20 * sqrt(2),
// about 28.3, from the centre. The top one reaches y = 11.7, which puts (40, 13) inside. At (14,
// 14) the offsets add up to 26 + 26 = 52, more than 28.3, so that point is outside.
TEST(PictureDrawing, TurnedPictureIsClippedToItsOutline) {
    auto bm = MakeBitmap(40, 40, [](int, int) { return Rgb{0, 0, 255}; });
    auto obj = MakePicture(RECT{20, 20, 60, 60}, *bm);
    TurnPicture(*obj, 45);
    COwnedImageDC dc(80, 80, 96, kGroundRef);
    obj->Draw(&dc, nullptr, nullptr);
    EXPECT_EQ(ImagePixel(dc.Image(), 40, 40), (Rgb{0, 0, 255}));
    // The corner of the bounds lies outside the turned square.
    EXPECT_EQ(ImagePixel(dc.Image(), 14, 14), kGround);
    EXPECT_EQ(ImagePixel(dc.Image(), 40, 13), (Rgb{0, 0, 255})) << "the turned corner reaches up";
}

// --- linked pictures -----------------------------------------------------------------------

struct LinkFixture : ::testing::Test {
    fs::path app, doc;
    BmpDecoderScope decoder;
    CTextTable table;
    SDrawContext context{};
    std::string savedCwd;

    // The context points at the fixture's own table with label and merge row 0, so a linked object
    // reads cell (0, 0). docpic.bmp exists in the document folder only.
    void SetUp() override {
        app = TestDir("linkapp");
        doc = TestDir("linkdoc");
        WriteSized(app / "wide.bmp", 400, 300);
        WriteSized(app / "tall.bmp", 300, 400);
        WriteSized(doc / "docpic.bmp", 40, 30);
        CObjShapeSmpl::SetAppFolder(app.string());
        CDMDGraphicObjDrawer::SetDocumentFolderSource(
            [this](const SDrawContext*) { return doc.string(); });
        table.SetLinkMode(1);
        context.Init(96, 96);
        context.linkMode = 1;
        context.linkTable = &table;
        context.labelIndex = 0;
        context.mergeRow = 0;
        char buf[4096];
        savedCwd = getcwd(buf, sizeof buf) ? buf : "";
    }
    // The folder source captures this, so it has to be cleared before the fixture is destroyed; a
    // later draw would otherwise call into a dead object.
    void TearDown() override {
        CObjShapeSmpl::SetAppFolder({});
        CDMDGraphicObjDrawer::SetDocumentFolderSource(nullptr);
    }
    static void WriteSized(const fs::path& file, int w, int h) {
        auto bm = MakeBitmap(w, h, [](int x, int) { return Rgb{static_cast<BYTE>(x), 9, 9}; });
        ASSERT_TRUE(WriteBmp(*bm, file));
    }
    // The object has a small square picture of its own besides the link to column 0. The header is
    // changed on a copy and written back with keep-aspect set, which the expected rectangles rely
    // on.
    std::unique_ptr<CObjGraphic> LinkedObject(const RECT& rect) {
        auto own = MakeBitmap(2, 2, [](int, int) { return Rgb{1, 2, 3}; });
        auto obj = MakePicture(rect, *own, &table);
        obj->GetLink().SetColumn(0);
        ObjHeader h = obj->GetHeader();
        h.lockFlags |= LOCK_KEEPASPECT;
        obj->SetHeader(h);
        return obj;
    }
    // Where a plain picture is drawn: the union of its StretchDIBits tiles.
    CRect DrawnAt(CObjGraphic& obj) {
        CRecordingDC dc(1000, 1000);
        obj.SetDrawContext(&context);
        obj.Draw(&dc, nullptr, nullptr);
        obj.SetDrawContext(nullptr);
        // Stays empty when nothing is stretched, which the tests compare with CRect(). The union
        // with an empty rectangle gives the first tile itself.
        CRect all;
        for (const std::string& c : dc.Calls()) {
            if (c.rfind("StretchDIBits(", 0) != 0) continue;
            int x, y, w, hgt;
            std::sscanf(c.c_str(), "StretchDIBits(%d,%d,%d,%d", &x, &y, &w, &hgt);
            const CRect tile(x, y, x + w, y + hgt);
            all.UnionRect(&all, &tile);
        }
        return all;
    }
};

// The smaller ratio decides: 400 x 300 in a 100 x 100 frame gives min(0.25, 0.33) = 0.25, hence
// 100 x 75, placed at the frame's top left corner. The upper-case name has to lead to the same
// picture as the lower-case one.
TEST_F(LinkFixture, PicturesKeepTheirAspectInTheFrame) {
    struct Case {
        const char* cell;
        CRect want;
    };
    for (const Case& c :
         {Case{"wide.bmp", CRect(0, 0, 100, 75)}, Case{"tall.bmp", CRect(0, 0, 75, 100)},
          Case{"WIDE.BMP", CRect(0, 0, 100, 75)}}) {
        table.SetCell(0, 0, c.cell);
        auto obj = LinkedObject(RECT{0, 0, 100, 100});
        EXPECT_EQ(DrawnAt(*obj), c.want) << c.cell;
    }
    // Without a cell text the object's own picture is drawn.
    table.SetCell(0, 0, "");
    auto obj = LinkedObject(RECT{0, 0, 100, 100});
    EXPECT_EQ(DrawnAt(*obj), CRect(0, 0, 100, 100));
}

TEST_F(LinkFixture, TurnedPictureIsTurnedAndCentred) {
    table.SetCell(0, 0, "wide.bmp");
    auto obj = LinkedObject(RECT{0, 0, 100, 100});
    TurnPicture(*obj, 30);
    // Drawn for its side effect: the file is loaded, kept in the table under its cell name and
    // turned by the object's angle.
    DrawnAt(*obj);
    auto* linked = dynamic_cast<CObjGraphic*>(table.GetCellPicture("wide.bmp"));
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->GetAngle(), 30);
    // Centred on the object's rotation centre (the rotor recentres on its
    // whole-unit bounds when stored).
    EXPECT_NEAR(linked->GetRotor().GetCenter().x, obj->GetRotor().GetCenter().x, 1);
    EXPECT_NEAR(linked->GetRotor().GetCenter().y, obj->GetRotor().GetCenter().y, 1);
}

TEST_F(LinkFixture, LoadedOnceFromTheTableAndNeverMovesTheCurrentDirectory) {
    table.SetCell(0, 0, "docpic.bmp"); // only in the document's folder
    auto obj = LinkedObject(RECT{0, 0, 100, 100});
    // 40 x 30 is enlarged by 2.5 to 100 x 75. Three draws may cost one decode only, so the later
    // two must be served from the table.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(DrawnAt(*obj), CRect(0, 0, 100, 75));
    EXPECT_EQ(decoder.decodes, 1);
    char buf[4096];
    EXPECT_EQ(std::string(getcwd(buf, sizeof buf)), savedCwd);
    auto* cached = dynamic_cast<CObjGraphic*>(table.GetCellPicture("docpic.bmp"));
    ASSERT_NE(cached, nullptr);
    EXPECT_TRUE(cached->GetFileData().empty()) << "the cache keeps no file bytes";
}

TEST_F(LinkFixture, NamesThatGiveNoPicture) {
    // This file really exists above the application folder, so ../outside.bmp is refused for its
    // path and not because the file is missing. Creating sub does the same for sub/../wide.bmp.
    WriteSized(app.parent_path() / "outside.bmp", 4, 4);
    fs::create_directories(app / "sub");
    ASSERT_EQ(::mkfifo((app / "pipe.bmp").c_str(), 0600), 0);
    struct Case {
        std::string cell;
        bool found;
    };
    const Case cases[] = {
        {"../outside.bmp", false},
        {"sub/../wide.bmp", false},
        {"..\\outside.bmp", false},
        {"pipe.bmp", false},
        {"sub", false},
        {"missing.bmp", false},
        {"wide.bmp", true},
        {(app / "wide.bmp").string(), true},
        {"sub\\..\\wide.bmp", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!CDMDGraphicObjDrawer::ResolveLinkedName(c.cell, &context).empty(), c.found)
            << c.cell;
    // The FIFO is never opened: drawing goes on without blocking and draws
    // nothing for that label.
    table.SetCell(0, 0, "pipe.bmp");
    // Unlike an empty cell, a name that cannot be resolved does not fall back to the object's own
    // picture.
    auto obj = LinkedObject(RECT{0, 0, 100, 100});
    EXPECT_EQ(DrawnAt(*obj), CRect());
    EXPECT_EQ(decoder.decodes, 0);
}

TEST_F(LinkFixture, AFrameWithoutWidthDrawsNothing) {
    table.SetCell(0, 0, "wide.bmp");
    auto obj = LinkedObject(RECT{0, 0, 100, 100});
    ObjHeader h = obj->GetHeader();
    h.rect = RECT{10, 10, 10, 60};
    obj->SetHeader(h);
    EXPECT_EQ(DrawnAt(*obj), CRect());
}

TEST_F(LinkFixture, TheCacheKeepsItsBudgetOverManyRows) {
    // 300 rows, each naming its own 800 x 800 picture (1.9 MB each).
    for (int row = 0; row < 300; ++row) {
        const std::string name = "p" + std::to_string(row) + ".bmp";
        // One byte is enough, because the decoder set below does not read the file; it just has to
        // exist for the name to resolve.
        std::FILE* f = std::fopen((app / name).c_str(), "wb");
        std::fputs("x", f);
        std::fclose(f);
        table.SetCell(0, row, name);
    }
    // Replaces the fixture's decoder; the destructor of BmpDecoderScope clears this one too, so it
    // does not reach the next test.
    CObjGraphic::SetDecoder([](const std::string&, const std::string&, CVRNBitmap& out) -> BOOL {
        return out.Create(CSize(800, 800));
    });
    for (int row = 0; row < 300; ++row) {
        const std::string name = "p" + std::to_string(row) + ".bmp";
        ASSERT_NE(CDMDGraphicObjDrawer::FindLinkedPicture(&table, name, &context), nullptr) << row;
        // At 3 bytes a pixel all 300 pictures would need about 576 MB. The budget must hold after
        // each addition, not just at the end.
        ASSERT_LE(table.GetCellPictureBytes(), CTextTable::kPictureBudget);
        ASSERT_NE(table.GetCellPicture("p" + std::to_string(row) + ".bmp"), nullptr)
            << "the picture just added stays";
    }
    // Fewer than 300 shows that older pictures were dropped; more than 50 shows that a good part,
    // over 96 MB, is still kept.
    EXPECT_LT(table.GetCellPictureCount(), 300u);
    EXPECT_GT(table.GetCellPictureCount(), 50u);
}

} // namespace
