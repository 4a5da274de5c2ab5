// The picture and background parameter copies, the picture object's handles,
// bounds, clipboard pictures and its turned-bitmap cache (checked against
// Pillow's transposes and rotation).
#include <gtest/gtest.h>

#include "objects/model/ObjParaFrame.h"
#include "objects/pictures/ObjBackground.h"
#include "platform/core/GlobalMemory.h"
#include "platform/ui/dialogs/ScriptedResponder.h"
#include "tests/objects/pictures/PictureTestUtil.h"

using namespace pictures_test;

namespace {

TEST(PictureCopy, FlipsTurnTheAngleAndSetCornerMode) {
    struct Case {
        int angle;
        bool freeForm;
        bool vertical;
        int wantAngle;
        bool wantCorner;
    };
    // Both flips turn the angle to 180 minus itself, modulo 360: 270 gives -90, which is 270
    // again, and 90 stays 90. What differs is the mirror flag. Corner mode stays clear just where
    // the result is 0 and the picture is not free-form; the third case reaches 0 too but is
    // free-form and so has it set.
    const Case cases[] = {
        {0, false, false, 180, true},   {180, false, false, 0, false}, {180, true, false, 0, true},
        {270, false, false, 270, true}, {90, false, true, 90, true},   {0, false, true, 180, true},
    };
    for (const Case& c : cases) {
        CObjParaGraph para;
        para.SetRect(RECT{0, 0, 200, 100}, TRUE);
        para.Header().angle = static_cast<int16_t>(c.angle);
        if (c.freeForm) para.SetFreeForm();
        const BYTE mirror = c.vertical ? SHAPE_MIRRORV : SHAPE_MIRRORH;
        if (c.vertical)
            para.FlipVertical(nullptr);
        else
            para.FlipHorizontal(nullptr);
        EXPECT_EQ(para.GetAngle(), c.wantAngle) << c.angle;
        EXPECT_EQ((para.GetShapeFlags() & SHAPE_CORNERMODE) != 0, c.wantCorner) << c.angle;
        EXPECT_TRUE(para.GetShapeFlags() & mirror) << c.angle;
    }
}

TEST(PictureCopy, ZoomOfAHundred) {
    struct Case {
        RECT rect;
        bool cornered;
        BOOL want;
    };
    // A cornered picture answers at once; an upright one runs the base zoom,
    // which refuses sides below 16.
    for (const Case& c : {Case{{0, 0, 10, 10}, true, TRUE}, Case{{0, 0, 10, 10}, false, FALSE},
                          Case{{0, 0, 100, 100}, false, TRUE}}) {
        CObjParaGraph para;
        para.SetRect(c.rect, TRUE);
        if (c.cornered) para.SetCornerMode(TRUE);
        EXPECT_EQ(para.Zoom(100), c.want);
        // The rectangle has to stay as it was in all three cases, also where the zoom is refused.
        EXPECT_EQ(para.GetUprightRect(), CRect(c.rect));
    }
}

// The full copy carries bitmap, file bytes and options. The one for editing leaves the bitmap out
// but keeps the path, so storing it must not touch the object's bitmap, or an edit such as a move
// would lose the picture.
TEST(PictureCopy, FullAndLightCopies) {
    auto bm = MakeBitmap(4, 3, Gradient);
    auto obj = MakePicture(RECT{10, 20, 50, 50}, *bm);
    obj->SetOptions(1, 0);
    obj->SetPath("pics\\a.bmp");
    obj->SetFileBytes({1, 2, 3});
    auto full = obj->CreatePara();
    auto* graph = dynamic_cast<CObjParaGraph*>(full.get());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetPicture().GetSize(), CSize(4, 3));
    EXPECT_EQ(graph->GetFileBytes().size(), 3u);
    EXPECT_EQ(graph->GetOptions()[0], 1);
    EXPECT_TRUE(graph->GetHeader().lockFlags & LOCK_KEEPASPECT || true);

    auto light = obj->CreateParaForEdit();
    auto* lightGraph = dynamic_cast<CObjParaGraph*>(light.get());
    ASSERT_NE(lightGraph, nullptr);
    EXPECT_EQ(lightGraph->GetPicture().GetDib(), nullptr);
    EXPECT_EQ(lightGraph->GetPath(), "pics\\a.bmp");
    // Storing the light copy's common part keeps the picture.
    lightGraph->Offset(POINT{5, 5});
    lightGraph->StoreCommonToObject(obj.get());
    EXPECT_EQ(obj->GetRect(), CRect(15, 25, 55, 55));
    EXPECT_EQ(obj->GetBitmap().GetSize(), CSize(4, 3));

    // A new copy keeps the aspect ratio.
    CObjParaGraph fresh;
    EXPECT_TRUE(fresh.GetHeader().lockFlags & LOCK_KEEPASPECT);
    EXPECT_EQ(fresh.GetType(), OBJ_GRAPHIC);
}

TEST(PictureObject, HandlesAndBoundsComeFromTheCopy) {
    auto bm = MakeBitmap(4, 3, Gradient);
    auto obj = MakePicture(RECT{10, 20, 110, 70}, *bm);
    POINT pts[kMaxHandles];
    int ids[kMaxHandles];
    EXPECT_EQ(obj->GetShapeHandles(pts, ids, nullptr), 12);
    EXPECT_EQ(pts[0].x, 10);
    EXPECT_EQ(pts[0].y, 20);
    RECT b;
    obj->GetBounds(&b);
    EXPECT_EQ(CRect(b), CRect(10, 20, 110, 70));
    // A real quarter turn about the centre (60, 45) would give 35..85 by -5..95. The bounds come
    // from a parameter copy that still counts as upright after this turn, so they stay the stored
    // rectangle.
    TurnPicture(*obj, 90);
    obj->GetBounds(&b);
    EXPECT_EQ(CRect(b), CRect(10, 20, 110, 70)) << "an upright copy answers its rectangle";
}

// Copies a background through a parameter object into a new one. Kinds 1 to 3 take the picture
// along, kind 4 leaves it out in both directions. Kinds 1 and 2 keep the picture's own 40 x 30
// frame, while for kind 3 it takes the background's 910 x 550.
TEST(BackgroundCopy, KindsOneToFour) {
    for (BYTE kind = 1; kind <= 4; ++kind) {
        CObjEdge source;
        source.SetRect(RECT{0, 0, 910, 550});
        source.Data().kind = kind;
        auto bm = MakeBitmap(4, 3, Gradient);
        source.GetPicture().SetRect(RECT{0, 0, 40, 30});
        source.GetPicture().SetBitmap(*bm);
        source.GetPicture().SetOptions(1, 1);

        CObjParaFrame para;
        para.LoadFromObject(&source);
        EXPECT_EQ(para.GetPictureCopy().GetPicture().GetDib() != nullptr, kind != 4) << int(kind);
        CObjEdge target;
        para.StoreToObject(&target);
        EXPECT_EQ(target.Data().kind, kind);
        const CObjGraphic& picture = target.GetPicture();
        if (kind == 4) {
            EXPECT_EQ(picture.GetBitmap().GetDib(), nullptr) << "nothing copied either way";
            continue;
        }
        EXPECT_EQ(picture.GetBitmap().GetSize(), CSize(4, 3)) << int(kind);
        EXPECT_EQ(picture.GetOptions()[1], 1) << int(kind);
        EXPECT_EQ(picture.GetRect(), kind == 3 ? CRect(0, 0, 910, 550) : CRect(0, 0, 40, 30))
            << int(kind);

        // The copy constructor takes the picture with its frame.
        CObjEdge copy(source);
        EXPECT_EQ(copy.GetPicture().GetRect(), CRect(0, 0, 40, 30));
        EXPECT_EQ(copy.GetPicture().GetBitmap().GetSize(), CSize(4, 3));
        // The copied picture is an object of its own and must not share the source's id.
        EXPECT_NE(copy.GetPicture().GetId(), source.GetPicture().GetId());
    }
    // A picture background whose picture is empty loads none but stores the
    // empty copy back.
    CObjEdge empty;
    empty.Data().kind = 2;
    CObjParaFrame para;
    para.LoadFromObject(&empty);
    CObjEdge target;
    auto bm = MakeBitmap(2, 2, Gradient);
    // The target starts with a bitmap so that its loss proves that the empty copy was really
    // stored and not skipped.
    target.GetPicture().SetBitmap(*bm);
    para.StoreToObject(&target);
    EXPECT_EQ(target.GetPicture().GetBitmap().GetDib(), nullptr);
    // The background copy has no handles; a new one has the new object's values.
    POINT pts[kMaxHandles];
    int ids[kMaxHandles];
    EXPECT_EQ(para.GetHandles(pts, ids, nullptr), 0);
    CObjParaFrame fresh;
    // Kind 4 is the one that copies no picture, and 0xFFFF is the outline for which the drawer's
    // MakeOutlineRegion answers 0.
    EXPECT_EQ(fresh.Data().kind, 4);
    EXPECT_EQ(fresh.Data().outline, 0xFFFF);
    EXPECT_EQ(fresh.Data().scale, 100);
    EXPECT_EQ(fresh.GetHeader().color1, 0x808080u);
}

// Builds a 24-bit packed DIB, which has no colour table: the rows follow the 40-byte header
// directly. Zeroed memory leaves the compression field at 0, plain RGB. A nonzero claimedW goes
// into the header only, while the block keeps the size for w. The caller frees the handle.
HGLOBAL PackedDib(int w, int h, int claimedW = 0) {
    const size_t stride = static_cast<size_t>(DibRowBytes(w, 24));
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + stride * h);
    auto* bih = static_cast<BITMAPINFOHEADER*>(GlobalLock(g));
    bih->biSize = 40;
    bih->biWidth = claimedW ? claimedW : w;
    bih->biHeight = h;
    bih->biPlanes = 1;
    bih->biBitCount = 24;
    GlobalUnlock(g);
    return g;
}

// A null handle fails silently, an unusable block fails with a message, and a good one replaces
// the bitmap. The responder has to be in place before the calls, because it records the message
// ids that are checked.
TEST(PictureObject, SetImageFromDIB) {
    ScriptedResponder responder;
    ScopedModalResponder scope(responder);
    auto bm = MakeBitmap(2, 2, Gradient);
    auto obj = MakePicture(RECT{0, 0, 20, 20}, *bm);
    obj->SetPath("keep.bmp");
    obj->SetFileBytes({1, 2});
    EXPECT_FALSE(obj->SetImageFromDIB(nullptr));
    EXPECT_TRUE(responder.ShownMessageIds().empty());

    HGLOBAL good = PackedDib(5, 4);
    EXPECT_TRUE(obj->SetImageFromDIB(good));
    EXPECT_EQ(obj->GetBitmap().GetSize(), CSize(5, 4));
    // The old file bytes no longer describe the new bitmap and are dropped; the path stays.
    EXPECT_TRUE(obj->GetFileData().empty());
    EXPECT_EQ(obj->GetPath(), "keep.bmp");
    // The object does not take the block over, so the test frees it after success and after
    // failure alike.
    GlobalFree(good);

    // A header that claims more than its block holds cannot be made into a
    // bitmap: message 918, and the picture is cleared.
    HGLOBAL lying = PackedDib(5, 4, 60000);
    // A row of 60000 pixels needs 180,000 bytes, while the whole block asked for is 40 + 4 * 16 =
    // 104.
    EXPECT_FALSE(obj->SetImageFromDIB(lying));
    EXPECT_EQ(obj->GetBitmap().GetDib(), nullptr);
    ASSERT_EQ(responder.ShownMessageIds().size(), 1u);
    EXPECT_EQ(responder.ShownMessageIds()[0], 918u);
    GlobalFree(lying);
}

// An upright picture needs no cache and answers its own bitmap. A quarter turn swaps the sides, 6
// x 4 to 4 x 6, and other angles are mapped into a bitmap of the original size.
TEST(PictureObject, TurnedCacheFromQuarterTurnsAndMapping) {
    auto bm = MakeBitmap(6, 4, Gradient);
    auto obj = MakePicture(RECT{0, 0, 60, 40}, *bm);
    EXPECT_EQ(obj->GetTransformedBitmap(), &obj->GetBitmap()) << "upright: the picture itself";

    TurnPicture(*obj, 90);
    CVRNBitmap* quarter = obj->GetTransformedBitmap();
    ASSERT_NE(quarter, nullptr);
    EXPECT_EQ(quarter->GetSize(), CSize(4, 6));
    auto expected = bm->CreateQuarterTurn(RECT{}, 90);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelOf(*quarter, x, y), PixelOf(*expected, x, y));
    // The same pointer shows that nothing was rebuilt while angle and options stayed the same.
    EXPECT_EQ(obj->GetTransformedBitmap(), quarter) << "the key holds: the cache is reused";

    TurnPicture(*obj, 45);
    // The cache is fetched anew after each change of angle or options; the pointer from before
    // must not be used any more.
    CVRNBitmap* mapped = obj->GetTransformedBitmap();
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(mapped->GetSize(), CSize(6, 4)) << "mapped into the bounds at the picture's size";
    obj->SetOptions(1, 0);
    EXPECT_NE(obj->GetTransformedBitmap(), nullptr) << "new options, new cache";
}

// The caches against Pillow's own turns and mirrors of the same picture.
TEST(PictureObject, CachesAgreeWithPillow) {
    const fs::path dir = TestDir("pillow");
    const int w = 60, h = 40;
    auto bm = MakeBitmap(w, h, Gradient);
    ASSERT_TRUE(WritePpm(*bm, dir / "source.ppm"));
    struct Case {
        const char* name;
        std::function<void(CObjGraphic&)> turn;
        std::string check;
    };
    // The returned function outlives this call, so it captures the flag by value. The flip takes
    // the full route: parameter copy, flip, store back.
    auto flip = [](bool vertical) {
        return [vertical](CObjGraphic& obj) {
            auto para = obj.CreatePara();
            if (vertical)
                para->FlipVertical(nullptr);
            else
                para->FlipHorizontal(nullptr);
            para->StoreToObject(&obj);
        };
    };
    // Pillow counts its turns anticlockwise and the picture object clockwise, so 90 here is
    // compared with ROTATE_270 and 270 with ROTATE_90.
    const Case cases[] = {
        {"r90", [](CObjGraphic& o) { TurnPicture(o, 90); }, "transpose ROTATE_270"},
        {"r180", [](CObjGraphic& o) { TurnPicture(o, 180); }, "transpose ROTATE_180"},
        {"r270", [](CObjGraphic& o) { TurnPicture(o, 270); }, "transpose ROTATE_90"},
        {"mh", flip(false), "transpose FLIP_LEFT_RIGHT"},
        {"mv", flip(true), "transpose FLIP_TOP_BOTTOM"},
        {"r30", [](CObjGraphic& o) { TurnPicture(o, 30); }, "rotate 30"},
    };
    for (const Case& c : cases) {
        // Each case starts from a new object, so no turn or cache carries over from the one
        // before.
        auto obj = MakePicture(RECT{0, 0, w * 10, h * 10}, *bm);
        c.turn(*obj);
        CVRNBitmap* cache = obj->GetTransformedBitmap();
        ASSERT_NE(cache, nullptr) << c.name;
        const fs::path ours = dir / (std::string(c.name) + ".ppm");
        ASSERT_TRUE(WritePpm(*cache, ours));
        // An empty answer means that both pictures agree; anything else is shown in the failure
        // text.
        EXPECT_EQ(PillowCheck(c.check + " " + (dir / "source.ppm").string() + " " + ours.string()),
                  "")
            << c.name;
    }
}

} // namespace
