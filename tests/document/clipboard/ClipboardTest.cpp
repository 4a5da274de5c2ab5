// Copy and paste of labels and pictures through the clipboard.
#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include "document/VRNTemplateDoc.h"
#include "objects/pictures/ObjPicture.h"
#include "objects/pictures/VRNBitmap.h"
#include "objects/shapes/ObjShape.h"
#include "tests/GeneratedFixtures.h"
#include "tests/document/DocAppRecorder.h"

LUMORA_GENERATED_FIXTURES(PAPER_FIXTURE_DIR);

using namespace doctest;

namespace {

// Makes the one application object on the first call, unless the process already has one. In that
// case the static stays null, so callers use App() for its effect and not for its result.
QGuiApplication* App() {
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so all
    // three are static.
    static int argc = 1;
    static char name[] = "test_document_clipboard";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app =
        QGuiApplication::instance() ? nullptr : new QGuiApplication(argc, argv);
    return app;
}

} // namespace

class Clipboard_ : public DocFixture {
protected:
    void SetUp() override {
        App();
        // The clipboard outlives a single test, so it is emptied here; the picture test starts by
        // expecting that nothing can be pasted.
        QGuiApplication::clipboard()->clear();
        OpenGridPaper(doc);
    }
    CVRNDoc doc;
};

TEST_F(Clipboard_, PictureOnlyEnablesPasteAndPastesItsPixels) {
    CCmdUI ui;
    EXPECT_EQ(doc.CanPaste(nullptr, &ui), 0);
    EXPECT_FALSE(ui.m_enabled);

    QImage image(40, 20, QImage::Format_RGB32);
    // A gradient in which no channel overflows: the largest values are 39 * 6 = 234, 19 * 12 = 228
    // and 58 * 3 = 174. Neighbouring pixels differ, so a shifted or flipped picture or swapped
    // channels show up.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, qRgb(x * 6, y * 12, (x + y) * 3));
    QGuiApplication::clipboard()->setImage(image);
    EXPECT_EQ(doc.CanPaste(nullptr, &ui), 1) << "a bitmap alone enables paste";
    EXPECT_TRUE(ui.m_enabled);

    CDMObjArray target;
    doc.PasteFromClipboard(nullptr, target, 1, 2, 0);
    ASSERT_EQ(target.GetSize(), 1);
    auto* picture = static_cast<CObjGraphic*>(target.GetObjAt(0));
    ASSERT_EQ(picture->GetType(), OBJ_GRAPHIC);
    const CSize size = picture->GetBitmap().GetSize();
    ASSERT_EQ(size, CSize(40, 20));
    // Wrong pixels are counted and checked once, so a bad picture gives one failure and not up to
    // 800.
    int wrong = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            BYTE rgb[4];
            picture->GetBitmap().GetPixel(rgb, x, y, FALSE);
            const QRgb want = image.pixel(x, y);
            if (rgb[0] != qRed(want) || rgb[1] != qGreen(want) || rgb[2] != qBlue(want)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    // Label 1 is 620 x 420 with its bleed; the picture, small, is centred.
    EXPECT_EQ(picture->GetRect(), CRect(290, 200, 330, 220));
    EXPECT_TRUE(picture->IsKeepAspect());
    EXPECT_EQ(picture->GetName(), std::string(GetObjKindName(OBJ_GRAPHIC)) + " 1");
}

TEST_F(Clipboard_, LabelsTravelAsTemplates) {
    CDMObjArray objects;
    CObjBase* rect = objects.CreateObject(OBJ_RECT, nullptr);
    rect->SetName("箱");
    rect->SetRect(RECT{20, 20, 120, 70});
    ASSERT_TRUE(doc.CopyToClipboard(nullptr, objects, 2, 0));
    EXPECT_EQ(objects.GetSize(), 1) << "the copy only borrows the objects";
    CCmdUI ui;
    EXPECT_EQ(doc.CanPaste(nullptr, &ui), 1);
    EXPECT_TRUE(IsClipboardFormatAvailable(GetDocumentApp().GetTemplateClipboardFormat()));

    CDMObjArray target;
    doc.PasteFromClipboard(nullptr, target, 2, 2, 0);
    ASSERT_EQ(target.GetSize(), 1);
    EXPECT_EQ(target.GetObjAt(0)->GetName(), "箱");
    EXPECT_EQ(target.GetObjAt(0)->GetRect(), CRect(20, 20, 120, 70))
        << "labels of one size: the objects keep their place";

    // The same image through memory, as the sheet view moves labels.
    HGLOBAL block = doc.CopyLabelAsTemplate(objects, 1, 90);
    ASSERT_NE(block, nullptr);
    CDMObjArray moved;
    EXPECT_EQ(doc.PasteTemplateMemory(moved, block, 3, 1, 0), 1);
    // Set 3 is the one named in the paste; the 90 is the angle handed to CopyLabelAsTemplate.
    EXPECT_EQ(doc.GetObjSetMgr().GetSetAngle(3), 90) << "the face angle travels with mode 1";
    // The paste leaves the block with the caller, who frees it.
    GlobalFree(block);
}
