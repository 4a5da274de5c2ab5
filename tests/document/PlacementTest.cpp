// Template placement: the turned rectangles, label 0, the fit from the
// template's outline to the label, shrinking objects that reach out of the
// label, and the picture rectangle of a paste.
#include <gtest/gtest.h>

#include "document/VRNTemplateDoc.h"
#include "objects/shapes/ObjShape.h"
#include "tests/document/DocAppRecorder.h"

using namespace doctest;

namespace {

// Builds small templates in memory, has the document place them and compares the rectangles that
// come out. AddRect puts an object into the template's own list and gives it its rectangle through
// a parameter object, stored back with StoreToObject. Outline makes the shape the template is
// fitted by; the test keeps owning it, as SetLabelShape gets a plain pointer. PlaceTemplate then
// moves the objects into a target array.
CObjBase* AddRect(CVRNTemplateDoc& templ, const RECT& r) {
    CObjBase* obj = templ.GetObjects().CreateObject(OBJ_RECT, nullptr);
    auto para = obj->CreatePara();
    para->SetRect(r, TRUE);
    para->StoreToObject(obj);
    return obj;
}

std::unique_ptr<CLabelObj> Outline(const RECT& r, int bleed) {
    auto outline = CLabelObj::Create(LABEL_RECT);
    outline->SetRect(r);
    outline->SetBleed(bleed);
    return outline;
}

} // namespace

TEST(Placement, TurnedRectangles) {
    // The second pair is the first with x and y exchanged: (10, 20, 310, 220) becomes (20, 10,
    // 220, 310).
    const RECT s{0, 0, 600, 400}, d{10, 20, 310, 220};
    const RECT st{0, 0, 400, 600}, dt{20, 10, 220, 310};
    // The result follows the destination alone: TRUE where dest is turned, even if source is not,
    // and FALSE in the 2, 2, 90, 0 row, where only source is turned.
    struct Row {
        int m, k, a, b;
        RECT source, dest;
        BOOL swapped;
    } rows[] = {
        {1, 1, 90, 0, st, dt, TRUE}, {1, 1, 0, 90, s, d, FALSE},  {1, 2, 0, 90, s, dt, TRUE},
        {1, 2, 90, 0, s, d, FALSE},  {2, 1, 0, 90, st, dt, TRUE}, {2, 1, 90, 0, s, d, FALSE},
        {2, 2, 0, 90, s, dt, TRUE},  {2, 2, 90, 0, st, d, FALSE}, {2, 2, 90, -90, st, dt, TRUE},
        {0, 1, 90, 90, s, d, FALSE},
    };
    for (const Row& row : rows) {
        RECT source = s, dest = d;
        const BOOL swapped = CVRNDoc::TurnPlacementRects(row.m, row.k, row.a, row.b, source, dest);
        SCOPED_TRACE(::testing::Message() << row.m << " " << row.k << " " << row.a << " " << row.b);
        EXPECT_EQ(swapped, row.swapped);
        EXPECT_EQ(CRect(source), CRect(row.source));
        EXPECT_EQ(CRect(dest), CRect(row.dest));
    }
}

TEST(Placement, FitPictureRect) {
    // A smaller picture is centred at its own size: (1000 - 400) / 2 = 300, (500 - 400) / 2 = 50.
    // A larger one is scaled down. The 4 x 2 one starts at its centred corner, 498 and 249, but is
    // widened to 8 x 8 to the right and down.
    struct Row {
        SIZE size;
        RECT fitted;
    } rows[] = {
        {{400, 400}, {300, 50, 700, 450}},
        {{2000, 1000}, {0, 0, 1000, 500}},
        {{4, 2}, {498, 249, 506, 257}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CVRNDoc::FitPictureRect(RECT{0, 0, 1000, 500}, row.size, row.size),
                  CRect(row.fitted))
            << row.size.cx << "x" << row.size.cy;
}

class Placing : public DocFixture {
protected:
    void SetUp() override { OpenGridPaper(doc); }
    CVRNDoc doc;
};

TEST_F(Placing, LabelZeroAddsTheObjectsUnscaled) {
    CVRNTemplateDoc templ(0, nullptr, nullptr);
    auto outline = Outline(RECT{0, 0, 1240, 840}, 0);
    templ.SetLabelShape(outline.get());
    // Fitted to a label, this outline would halve the object to (5, 5, 55, 30).
    AddRect(templ, RECT{10, 10, 110, 60});
    CDMObjArray target;
    doc.PlaceTemplate(templ, 0, target, 2, 0, TRUE);
    ASSERT_EQ(target.GetSize(), 1);
    EXPECT_EQ(target.GetObjAt(0)->GetRect(), CRect(10, 10, 110, 60));
    EXPECT_EQ(templ.GetObjects().GetSize(), 0) << "the objects moved to the target";
}

TEST_F(Placing, ObjectsFitTheLabel) {
    // A template twice the label's size (620 x 420 with the bleed) is halved.
    CVRNTemplateDoc templ(0, nullptr, nullptr);
    auto outline = Outline(RECT{0, 0, 1240, 840}, 0);
    templ.SetLabelShape(outline.get());
    AddRect(templ, RECT{100, 100, 300, 200});
    CDMObjArray target;
    doc.PlaceTemplate(templ, 1, target, 2, 0, TRUE);
    ASSERT_EQ(target.GetSize(), 1);
    EXPECT_EQ(target.GetObjAt(0)->GetRect(), CRect(50, 50, 150, 100));
}

TEST_F(Placing, ObjectsReachingOutAreShrunk) {
    // Same size as the label: no scaling; the allowed area of label 1 is
    // (-598, -598, 1218, 1018). A 100-wide object crossing its right edge by
    // 40 keeps 60/100 of its width and all of its height.
    CVRNTemplateDoc templ(0, nullptr, nullptr);
    // With 10 of bleed on each side the outline measures 620 x 420, as the label does, so the
    // scale is 1.
    auto outline = Outline(RECT{0, 0, 600, 400}, 10);
    templ.SetLabelShape(outline.get());
    AddRect(templ, RECT{1158, 100, 1258, 150});
    AddRect(templ, RECT{10, 10, 110, 60});
    CDMObjArray target;
    doc.PlaceTemplate(templ, 1, target, 2, 0, TRUE);
    ASSERT_EQ(target.GetSize(), 2);
    EXPECT_EQ(target.GetObjAt(0)->GetRect().Width(), 60);
    EXPECT_EQ(target.GetObjAt(0)->GetRect().Height(), 50);
    EXPECT_EQ(target.GetObjAt(1)->GetRect(), CRect(10, 10, 110, 60));
}
