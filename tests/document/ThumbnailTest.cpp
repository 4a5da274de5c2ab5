// The sheet thumbnail: the whole paper centred in the bitmap, each label's
// objects in place.
#include <gtest/gtest.h>

#include "document/VRNTemplateDoc.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/WinApi.h"
#include "tests/document/LabelDocTestUtil.h"

using namespace doctest;

// Renders thumbnails into a bitmap, selects that bitmap into a memory DC and probes single pixels.
// One test covers a sheet of four labels, the other a template with its bleed. Both canvases are
// larger than the scaled content, so the probes add the centring margin to a position taken at a
// tenth of the document's units.
class Thumbnail : public ModalFixture {};

TEST_F(Thumbnail, WholeSheetCentred) {
    CVRNDoc doc;
    UseGridPaper(doc, "thumb", 2, 2, 100, 200, 800, 1000);
    // Paint counts labels from 0: 0 is label 1 at the top left, 3 is label 4 at the bottom right.
    Paint(doc, 0, CRect(0, 0, 800, 1000), RGB(255, 0, 0));
    Paint(doc, 3, CRect(0, 0, 800, 1000), RGB(0, 0, 255));
    CRecordingDC reference(8, 8);
    CBitmap bitmap;
    // A wider canvas: the sheet (210 x 297 at a tenth) is centred across it.
    ASSERT_TRUE(doc.RenderThumbnail(&bitmap, 410, 297, &reference));
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&reference));
    CBitmap* old = mem.SelectObject(&bitmap);
    const int x0 = 100; // (410 - 210) / 2
    // Label 1 covers 100 to 900 across and 200 to 1200 down, so at a tenth its centre is 50, 70.
    EXPECT_EQ(mem.GetPixel(x0 + 50, 70), RGB(255, 0, 0)) << "label 1";
    EXPECT_EQ(mem.GetPixel(x0 + 150, 170), RGB(0, 0, 255)) << "label 4";
    EXPECT_EQ(mem.GetPixel(x0 + 150, 70), RGB(255, 255, 255)) << "label 2, empty";
    // The second row ends at 200 + 2 * 1000 = 2200, or 220 at a tenth, so 280 is bare paper.
    EXPECT_EQ(mem.GetPixel(x0 + 100, 280), RGB(255, 255, 255)) << "paper below the labels";
    mem.SelectObject(old);
}

TEST_F(Thumbnail, TemplateOutlineCentred) {
    CVRNTemplateDoc templ(0, nullptr, nullptr);
    auto outline = CLabelObj::Create(LABEL_RECT);
    outline->SetRect(RECT{0, 0, 600, 400});
    outline->SetBleed(10);
    templ.SetLabelShape(outline.get());
    templ.GetObjects().AddObject(
        std::make_unique<CPaintRectObj>(CRect(0, 0, 300, 420), RGB(255, 0, 0)), nullptr);
    CRecordingDC reference(8, 8);
    CBitmap bitmap;
    // 620 x 420 with the bleed at a tenth, centred in 82 x 62.
    ASSERT_TRUE(templ.RenderThumbnail(&bitmap, 82, 62, &reference));
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&reference));
    CBitmap* old = mem.SelectObject(&bitmap);
    // The margin is (82 - 62) / 2 = 10 both ways. Pixel 20, 30 is therefore 100, 200 from the
    // bleed's corner, or 90, 190 in the label, inside the red object.
    EXPECT_EQ(mem.GetPixel(10 + 10, 10 + 20), RGB(255, 0, 0)) << "the object";
    // Here x is 500 - 10 = 490 in the label, beyond the object's right edge at 300.
    EXPECT_EQ(mem.GetPixel(10 + 50, 10 + 20), RGB(255, 255, 255)) << "the label, empty";
    EXPECT_EQ(mem.GetPixel(2, 2), GetSysColor(COLOR_WINDOW)) << "outside the label";
    mem.SelectObject(old);
}
