// The metafile drawer, the mask metafiles and the object drawer's plain and
// masked roads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "objects/drawing/DMObjDrawer.h"
#include "objects/drawing/DrawEmf.h"
#include "objects/drawing/DrawUtil.h"
#include "objects/model/ObjBase.h"
#include "objects/model/VRNException.h"
#include "objects/shapes/ObjShape.h"
#include "platform/gdi/EmfFile.h"
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/objects/drawing/DrawingTestUtil.h"

namespace fs = std::filesystem;

namespace {

const COLORREF kGround = RGB(0, 160, 0);
const COLORREF kInk = RGB(220, 0, 0);

// A black shape in a 100 x 100 metafile.
void WriteMask(const fs::path& file, const std::function<void(CEmfRecorder&)>& draw) {
    fs::create_directories(file.parent_path());
    const RECTL frame{0, 0, 1000, 1000};
    CEmfRecorder rec(254, &frame);
    rec.SelectStockObject(NULL_PEN);
    rec.SelectObject(rec.CreateBrush(BS_SOLID, 0));
    draw(rec);
    ASSERT_TRUE(rec.Save(file.string()));
}

// An object that fills its rectangle, honouring the clip it is handed as
// the kind drawers do, and leaves state behind on purpose.
class FillObj : public CObjBase {
public:
    explicit FillObj(const RECT& r, COLORREF c) : CObjBase(0, OBJ_RECT) {
        ObjHeader h = GetHeader();
        h.type = OBJ_RECT;
        h.rect = r;
        h.color2 = c;
        SetHeader(h);
    }
    int draws = 0;
    bool sawContext = false;
    QRegion clipSeen;
    bool hadClip = false;
    bool spoilClip = false;
    void Draw(CDC* dc, CRgn* clip, const POINT* offset) override {
        ++draws;
        sawContext = GetDrawContext() != nullptr;
        hadClip = clip && clip->GetSafeHandle();
        if (hadClip) {
            clipSeen = clip->Region();
            dc->SelectClipRgn(clip);
        }
        CRect r(GetHeader().rect);
        if (offset) r.OffsetRect(*offset);
        dc->FillSolidRect(&r, GetHeader().color2);
        if (spoilClip) {
            // What a careless kind drawer might leave behind.
            dc->IntersectClipRect(0, 0, 1, 1);
            dc->SetMapMode(MM_ANISOTROPIC);
            dc->SetWindowExt(3, 3);
            dc->SelectStockObject(WHITE_PEN);
            if (clip && clip->GetSafeHandle()) clip->SetRectRgn(0, 0, 0, 0);
        }
    }
};

class MaskFolder : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::path(LUMORA_TEST_TMPDIR) /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        CObjShapeSmpl::SetAppFolder(m_dir.string());
    }
    void TearDown() override { CObjShapeSmpl::SetAppFolder({}); }
    // Written in lower case: the lookup does not depend on the spelling.
    fs::path MaskFile(int n) {
        char name[32];
        std::snprintf(name, sizeof name, "objfrm/mask/msk%04d.emf", n);
        return m_dir / name;
    }
    fs::path m_dir;
};

void DrawOne(CDC* dc, CObjBase* obj, CRgn* clip = nullptr, const POINT* offset = nullptr) {
    SDrawContext ctx;
    ctx.Init(96, 96);
    ctx.dc = dc;
    ctx.clip = clip;
    ctx.offset = offset;
    CDMObjDrawer drawer(&ctx);
    drawer.Visit(obj);
}

} // namespace

TEST(DrawEmf, WithoutAMetafileNothingIsDrawn) {
    const fs::path junk = fs::path(LUMORA_TEST_TMPDIR) / "junk.emf";
    std::ofstream(junk) << "this is not a metafile";
    for (const std::string& name :
         {std::string(), junk.string(), std::string("/nonexistent/x.emf")}) {
        CDrawEmf emf(name, 0, nullptr, 100);
        EXPECT_FALSE(emf.HasMetafile());
        CRecordingDC rec(32, 32);
        rec.Log().Clear();
        emf.Draw(&rec, RECT{0, 0, 10, 10}, 0, 0xFFFFFF, SRCCOPY);
        EXPECT_EQ(emf.MakeMaskBitmap(&rec, RECT{0, 0, 10, 10}, 0), nullptr);
        const COLORREF fill = 0;
        EXPECT_EQ(emf.DrawFilled(&rec, RECT{0, 0, 10, 10}, &fill, nullptr, 0), 0);
        EXPECT_TRUE(rec.Calls().empty());
    }
}

TEST_F(MaskFolder, DrawPlaysMirroredForABackwardRectangle) {
    const fs::path file = m_dir / "left.emf";
    WriteMask(file, [](CEmfRecorder& r) { r.Rectangle(0, 0, 50, 100); });
    CDrawEmf emf(file.string(), 0, nullptr, 100);
    ASSERT_TRUE(emf.HasMetafile());
    COwnedImageDC dc(100, 100, 96, kGround);
    emf.Draw(&dc, RECT{0, 0, 100, 100}, kInk, RGB(255, 255, 255), SRCCOPY);
    EXPECT_EQ(PixelAt(dc.Image(), 10, 50), kInk);
    EXPECT_EQ(PixelAt(dc.Image(), 90, 50), RGB(255, 255, 255));
    COwnedImageDC mirrored(100, 100, 96, kGround);
    emf.Draw(&mirrored, RECT{100, 0, 0, 100}, kInk, RGB(255, 255, 255), SRCCOPY);
    EXPECT_EQ(PixelAt(mirrored.Image(), 10, 50), RGB(255, 255, 255));
    EXPECT_EQ(PixelAt(mirrored.Image(), 90, 50), kInk);

    // The mask bitmap: white where the metafile draws; turned by 180 degrees
    // the left half becomes the right.
    HBITMAP mask = emf.MakeMaskBitmap(&dc, RECT{0, 0, 100, 100}, 0);
    ASSERT_NE(mask, nullptr);
    QImage m = BitmapPixels(mask);
    EXPECT_EQ(PixelAt(m, 10, 50), RGB(255, 255, 255));
    EXPECT_EQ(PixelAt(m, 90, 50), RGB(0, 0, 0));
    ::DeleteObject(mask);
    mask = emf.MakeMaskBitmap(&dc, RECT{0, 0, 100, 100}, 180);
    m = BitmapPixels(mask);
    EXPECT_EQ(PixelAt(m, 10, 50), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(m, 90, 50), RGB(255, 255, 255));
    ::DeleteObject(mask);
}

// A mask 300,000 pixels wide and two hundred high has a sane area but no
// bitmap can be that wide: refused by the size check, never thrown from
// the allocation.
TEST_F(MaskFolder, MaskWiderThanAnyBitmapIsRefusedBeforeTheAttempt) {
    const fs::path file = m_dir / "wide.emf";
    WriteMask(file, [](CEmfRecorder& r) { r.Rectangle(0, 0, 50, 100); });
    CDrawEmf emf(file.string(), 0, nullptr, 100);
    ASSERT_TRUE(emf.HasMetafile());
    COwnedImageDC dc(100, 100, 96, kGround);
    HBITMAP mask = nullptr;
    EXPECT_NO_THROW(mask = emf.MakeMaskBitmap(&dc, RECT{0, 0, 300000, 200}, 0));
    EXPECT_EQ(mask, nullptr);
    EXPECT_FALSE(IsSaneBitmapSize(65537, 10));
    EXPECT_TRUE(IsSaneBitmapSize(65536, 10));
}

TEST_F(MaskFolder, DrawFilledKeepsTheBackgroundOutsideTheShape) {
    const fs::path file = m_dir / "circle.emf";
    WriteMask(file, [](CEmfRecorder& r) { r.Ellipse(0, 0, 100, 100); });
    CDrawEmf emf(file.string(), 0, nullptr, 100);
    COwnedImageDC dc(120, 120, 96, kGround);
    const COLORREF fill = kInk;
    EXPECT_EQ(emf.DrawFilled(&dc, RECT{10, 10, 110, 110}, &fill, nullptr, 0), 1);
    EXPECT_EQ(PixelAt(dc.Image(), 60, 60), kInk);
    EXPECT_EQ(PixelAt(dc.Image(), 12, 12), kGround);
    EXPECT_EQ(PixelAt(dc.Image(), 115, 60), kGround);
}

TEST_F(MaskFolder, MaskedObjectIsColouredOnlyInsideTheMask) {
    WriteMask(MaskFile(3), [](CEmfRecorder& r) { r.Ellipse(0, 0, 100, 100); });
    COwnedImageDC dc(200, 200, 96, kGround);
    FillObj obj(RECT{20, 30, 120, 130}, kInk);
    obj.SetFrameCode(FRAME_MASK_BIT | 3);
    const POINT offset{10, 5};
    DrawOne(&dc, &obj, nullptr, &offset);
    EXPECT_EQ(obj.draws, 1);
    EXPECT_TRUE(obj.sawContext);
    EXPECT_EQ(obj.GetDrawContext(), nullptr);
    const QImage& img = dc.Image();
    EXPECT_EQ(PixelAt(img, 80, 85), kInk) << "centre of the circle";
    EXPECT_EQ(PixelAt(img, 32, 37), kGround) << "corner of the rectangle, outside the circle";
    EXPECT_EQ(PixelAt(img, 127, 133), kGround);
    EXPECT_EQ(PixelAt(img, 5, 5), kGround);
    // Nothing of the object shows outside its rectangle, and inside only the
    // circle is coloured.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const COLORREF c = PixelAt(img, x, y);
            ASSERT_TRUE(c == kGround || c == kInk) << x << "," << y;
            if (c == kInk) {
                const double dx = x + 0.5 - 80, dy = y + 0.5 - 85;
                ASSERT_LE(dx * dx + dy * dy, 52.0 * 52.0) << x << "," << y;
            }
        }
    }
    EXPECT_FALSE(dc.HasClip());
}

TEST_F(MaskFolder, MirroredMaskMirrorsWithTheObject) {
    WriteMask(MaskFile(4), [](CEmfRecorder& r) { r.Rectangle(0, 0, 50, 100); });
    for (BYTE flags : {BYTE(0), BYTE(SHAPE_MIRRORH)}) {
        COwnedImageDC dc(120, 120, 96, kGround);
        FillObj obj(RECT{10, 10, 110, 110}, kInk);
        obj.SetFrameCode(FRAME_MASK_BIT | 4);
        ObjHeader h = obj.GetHeader();
        h.shapeFlags = flags;
        obj.SetHeader(h);
        DrawOne(&dc, &obj);
        const bool mirrored = flags != 0;
        EXPECT_EQ(PixelAt(dc.Image(), 20, 60), mirrored ? kGround : kInk);
        EXPECT_EQ(PixelAt(dc.Image(), 100, 60), mirrored ? kInk : kGround);
    }
}

TEST_F(MaskFolder, MissingOrDamagedMaskDrawsTheObjectUnmasked) {
    fs::create_directories(MaskFile(7).parent_path());
    std::ofstream(MaskFile(7), std::ios::binary) << std::string(40, '\x01');
    for (int n : {6, 7}) {
        COwnedImageDC dc(100, 100, 96, kGround);
        FillObj obj(RECT{10, 10, 60, 60}, kInk);
        obj.SetFrameCode(FRAME_MASK_BIT | n);
        DrawOne(&dc, &obj);
        EXPECT_EQ(PixelAt(dc.Image(), 11, 11), kInk) << n;
        EXPECT_EQ(PixelAt(dc.Image(), 59, 59), kInk) << n;
        EXPECT_EQ(PixelAt(dc.Image(), 60, 60), kGround) << n;
    }
}

// Only the part of a masked object on the device and inside the clip is
// worked off screen; what shows there is what the whole frame would show.
TEST_F(MaskFolder, MaskedObjectIsWorkedOnlyWhereItCanShow) {
    WriteMask(MaskFile(5), [](CEmfRecorder& r) { r.Ellipse(0, 0, 100, 100); });
    COwnedImageDC dc(120, 120, 96, kGround);
    FillObj obj(RECT{-100, -100, 100, 100}, kInk);
    obj.SetFrameCode(FRAME_MASK_BIT | 5);
    CRgn clip;
    ASSERT_TRUE(clip.CreateRectRgn(0, 0, 60, 120));
    DrawOne(&dc, &obj, &clip);
    EXPECT_EQ(obj.draws, 1);
    const QImage& img = dc.Image();
    EXPECT_EQ(PixelAt(img, 10, 10), kInk);
    EXPECT_EQ(PixelAt(img, 50, 80), kInk) << "inside the circle, near its edge";
    EXPECT_EQ(PixelAt(img, 50, 95), kGround) << "outside the circle";
    EXPECT_EQ(PixelAt(img, 90, 10), kGround) << "outside the clip";
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 120; ++x) {
            if (PixelAt(img, x, y) != kInk) continue;
            const double dx = x + 0.5, dy = y + 0.5;
            ASSERT_LT(x, 60) << y;
            ASSERT_LE(dx * dx + dy * dy, 102.0 * 102.0) << x << "," << y;
        }
    }
    EXPECT_FALSE(dc.HasClip());
}

// Bounds that no label can hold come only from a damaged file: such an
// object is left out instead of being worked over its whole claimed area,
// while a large one that a label can hold still shows where it is visible.
TEST(ObjDrawer, MaskedBoundsBeyondAnyLabelAreLeftOut) {
    struct Row {
        RECT rect;
        int draws;
        COLORREF corner;
    } rows[] = {
        {{-15000, -15000, 5000, 5000}, 1, kInk},
        {{-30000, 0, 20, 20}, 0, kGround},
        {{0, 0, 40, 1 << 27}, 0, kGround},
    };
    for (const Row& row : rows) {
        COwnedImageDC dc(40, 40, 96, kGround);
        FillObj obj(row.rect, kInk);
        obj.SetFrameCode(FRAME_MASK_BIT | 9); // no such mask: drawn unmasked
        DrawOne(&dc, &obj);
        EXPECT_EQ(obj.draws, row.draws) << row.rect.left << "," << row.rect.bottom;
        EXPECT_EQ(PixelAt(dc.Image(), 1, 1), row.corner) << row.rect.left;
    }
}

TEST(ObjDrawer, EveryObjectStartsFromTheCallersClipAndLeavesNoState) {
    COwnedImageDC dc(100, 100, 96, kGround);
    CRgn clip;
    clip.CreateRectRgn(0, 0, 50, 100);
    SDrawContext ctx;
    ctx.Init(96, 96);
    ctx.dc = &dc;
    ctx.clip = &clip;
    CDMObjDrawer drawer(&ctx);

    FillObj first(RECT{0, 0, 100, 40}, kInk);
    first.spoilClip = true;
    FillObj second(RECT{0, 50, 100, 90}, RGB(0, 0, 200));
    CPen* pen = dc.GetCurrentPen();
    for (FillObj* obj : {&first, &second}) {
        EXPECT_FALSE(drawer.Visit(obj));
        EXPECT_FALSE(dc.HasClip()) << "no clip left after the object";
        EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
        EXPECT_EQ(dc.GetCurrentPen(), pen);
    }
    ASSERT_TRUE(second.hadClip);
    EXPECT_EQ(second.clipSeen, QRegion(0, 0, 50, 100)) << "a fresh copy, not the spoilt one";
    EXPECT_EQ(clip.Region(), QRegion(0, 0, 50, 100)) << "the caller's region is untouched";
    EXPECT_EQ(PixelAt(dc.Image(), 45, 60), RGB(0, 0, 200));
    EXPECT_EQ(PixelAt(dc.Image(), 55, 60), kGround);

    // Without a clip in the context, objects get none.
    SDrawContext open;
    open.Init(96, 96);
    open.dc = &dc;
    CDMObjDrawer plain(&open);
    FillObj third(RECT{60, 0, 70, 10}, kInk);
    plain.Visit(&third);
    EXPECT_FALSE(third.hadClip);
    EXPECT_EQ(PixelAt(dc.Image(), 65, 5), kInk);
}

// An object whose drawing fails (a picture too large for memory, a GDI
// object refused) costs itself only: a crossed grey box stands where it
// would be, the listener hears why, and the walk goes on to the next.
TEST(ObjDrawer, AnObjectThatFailsIsABoxAndTheWalkGoesOn) {
    class FailingObj : public FillObj {
    public:
        using FillObj::FillObj;
        void Draw(CDC* dc, CRgn* clip, const POINT* offset) override {
            FillObj::Draw(dc, clip, offset);
            throw CVRNException(IDS_GDI_OBJECT_FAILED);
        }
    };
    std::vector<std::string> told;
    SetDrawFailureListener([&](const std::string& text) { told.push_back(text); });
    COwnedImageDC dc(100, 100, 96, kGround);
    SDrawContext ctx;
    ctx.Init(96, 96);
    ctx.dc = &dc;
    CDMObjDrawer drawer(&ctx);
    FailingObj failing(RECT{10, 10, 60, 60}, kInk);
    FillObj next(RECT{70, 70, 90, 90}, RGB(0, 0, 200));
    EXPECT_FALSE(drawer.Visit(&failing));
    EXPECT_FALSE(drawer.Visit(&next));
    SetDrawFailureListener(nullptr);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], CVRNException(IDS_GDI_OBJECT_FAILED).GetMessageText());
    EXPECT_EQ(PixelAt(dc.Image(), 10, 30), RGB(128, 128, 128)) << "the box's left side";
    EXPECT_EQ(PixelAt(dc.Image(), 35, 35), RGB(128, 128, 128)) << "its cross";
    EXPECT_EQ(PixelAt(dc.Image(), 80, 80), RGB(0, 0, 200)) << "the next object is drawn";
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT) << "no state of the failed drawing is left";
    EXPECT_FALSE(dc.HasClip());
}

// The masks the build lays into the application folder: at least 24, each a
// real shape that covers part of its square but not all of it.
TEST(MaskMetafiles, BuiltMasksAreUsableShapes) {
    CObjShapeSmpl::SetAppFolder(LUMORA_APPDIR);
    int found = 0;
    for (int n = 1; n <= 99; ++n) {
        const std::string path = CDMObjDrawer::MaskFilePath(n);
        if (path.empty()) break;
        ++found;
        CDrawEmf emf(path, 0, nullptr, 100);
        ASSERT_TRUE(emf.HasMetafile()) << path;
        COwnedImageDC dc(64, 64);
        HBITMAP mask = emf.MakeMaskBitmap(&dc, RECT{0, 0, 64, 64}, 0);
        ASSERT_NE(mask, nullptr) << path;
        const QImage img = BitmapPixels(mask);
        ::DeleteObject(mask);
        int white = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                white += PixelAt(img, x, y) == RGB(255, 255, 255);
        EXPECT_GT(white, 64 * 64 / 5) << path;
        EXPECT_LT(white, 64 * 64) << path;
    }
    CObjShapeSmpl::SetAppFolder({});
    EXPECT_GE(found, 24);
}
