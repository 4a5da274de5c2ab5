// Pictures kept at the size a view shows them: the picture drawer under a
// cache draws the same pixels as without one, stretches each picture once
// per size, and lets the copies of an old size go.
#include <gtest/gtest.h>

#include "objects/pictures/Dib.h"
#include "objects/pictures/ScaledPictureCache.h"
#include "platform/gdi/ImageDC.h"
#include "tests/objects/pictures/PictureTestUtil.h"

using namespace pictures_test;

namespace {

QImage DrawShrunk(CObjGraphic& picture, CScaledPictureCache* cache) {
    COwnedImageDC dc(60, 40, 96, RGB(0, 160, 0));
    // A view's mapping: the 200 x 120 picture shows a quarter of its size.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(4, 4);
    dc.SetViewportExt(1, 1);
    CScaledPictureScope scope(cache);
    picture.Draw(&dc, nullptr, nullptr);
    return dc.Image().copy();
}

TEST(ScaledPictures, TheSamePixelsFromOneStretchPerSize) {
    auto bm = MakeBitmap(200, 120, Gradient);
    auto picture = MakePicture(RECT{0, 0, 200, 120}, *bm);
    const QImage direct = DrawShrunk(*picture, nullptr);
    CScaledPictureCache cache;
    const QImage first = DrawShrunk(*picture, &cache);
    EXPECT_EQ(first, direct);
    ASSERT_EQ(cache.GetCount(), 1u);
    CDib* dib = picture->GetTransformedBitmap()->GetDib();
    const CDib* copy = cache.Find(*dib, 50, 30);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSize(), CSize(50, 30));
    // Painted again: drawn from the same copy, still the same pixels.
    EXPECT_EQ(DrawShrunk(*picture, &cache), direct);
    EXPECT_EQ(cache.Find(*dib, 50, 30), copy);
    // A copy at the picture's own size or larger would not pay.
    EXPECT_EQ(cache.Find(*dib, 200, 120), nullptr);
    EXPECT_EQ(cache.Find(*dib, 400, 240), nullptr);
}

TEST(ScaledPictures, ANewSizeLetsTheOldCopiesGo) {
    auto bm = MakeBitmap(100, 100, Gradient);
    const CDib& dib = *bm->GetDib();
    CScaledPictureCache cache;
    {
        CScaledPictureScope paint(&cache);
        ASSERT_NE(cache.Find(dib, 20, 20), nullptr);
    }
    EXPECT_EQ(cache.GetCount(), 1u);
    {
        // A paint of another part of the view makes nothing: the copy stays.
        CScaledPictureScope paint(&cache);
    }
    EXPECT_EQ(cache.GetCount(), 1u);
    {
        // A new zoom: its copy is made, the old one goes.
        CScaledPictureScope paint(&cache);
        ASSERT_NE(cache.Find(dib, 40, 40), nullptr);
    }
    EXPECT_EQ(cache.GetCount(), 1u);
    EXPECT_NE(cache.Find(dib, 40, 40), nullptr);
    cache.SetEnabled(false);
    EXPECT_EQ(cache.Find(dib, 40, 40), nullptr);
    EXPECT_EQ(cache.GetCount(), 0u);
}

} // namespace
