// The orientation change: turned rectangles, objects turned in place or
// cloned into another manager, the circle text recentred, and the sheet
// drawing of a turned face.
#include <gtest/gtest.h>

#include "document/papers/ChangeOrient.h"
#include "objects/shapes/ObjShape.h"
#include "objects/text/ObjText.h"
#include "tests/document/DocAppRecorder.h"

using namespace doctest;

// Tests the quarter turn of a label face at three levels: the bare rectangle formula, one object
// through RelayObject, and a label's whole set through Apply. Apply takes the face size from the
// document, so tests that call RelayObject directly fill in the size, the document and both angles
// themselves. The turn changes an object's place and angle but not the size of its rectangle. With
// a target manager the result goes into clones, and the source objects and the face angle stay as
// they are.
TEST(TurnRect, BothDirections) {
    struct Row {
        RECT b;
        int length;
        int16_t d;
        // For 90 the new left and right are the length less the old bottom and top, and top and
        // bottom are the old left and right: 100 - 60 = 40 and 100 - 20 = 80. For -90 the old left
        // and right are taken from the length instead: 100 - 30 = 70 and 100 - 10 = 90.
        RECT turned;
    } rows[] = {
        {{10, 20, 30, 60}, 100, 90, {40, 10, 80, 30}},
        {{10, 20, 30, 60}, 100, -90, {20, 70, 60, 90}},
        {{0, 0, 620, 420}, 420, 90, {0, 0, 420, 620}},
        {{0, 0, 620, 420}, 620, -90, {0, 0, 420, 620}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CRect(CChangeOrient::TurnRect(row.b, row.length, row.d)), CRect(row.turned))
            << row.d << " " << row.length;
}

class ChangeOrient_ : public DocFixture {
protected:
    void SetUp() override { OpenGridPaper(doc); }
    CVRNDoc doc;
};

TEST_F(ChangeOrient_, SameAnglesChangeNothing) {
    CObjBase* obj = MakeRect(doc, 1, RECT{10, 20, 110, 60});
    CChangeOrient orient;
    orient.m_label = 1;
    orient.m_fromAngle = orient.m_toAngle = 90;
    orient.m_width = 620;
    orient.m_height = 420;
    orient.m_doc = &doc;
    // Null means that nothing was done; an object turned in place is returned itself, as the
    // circle text test shows.
    EXPECT_EQ(orient.RelayObject(obj, nullptr, FALSE), nullptr);
    EXPECT_EQ(obj->GetRect(), CRect(10, 20, 110, 60));
    EXPECT_EQ(obj->GetAngle(), 0);
}

TEST_F(ChangeOrient_, ApplyWithoutASetStillSetsTheFaceAngle) {
    CChangeOrient orient;
    orient.m_label = 3;
    orient.m_toAngle = 90;
    // Label 3 has no objects, so there is no list to return, yet the face must remember its angle
    // for objects added later.
    EXPECT_EQ(orient.Apply(&doc), nullptr);
    EXPECT_EQ(doc.GetObjSetMgr().GetSetAngle(3), 90);
    EXPECT_EQ(orient.m_width, 620) << "the label's size with its bleed";
    EXPECT_EQ(orient.m_height, 420);
}

TEST_F(ChangeOrient_, ObjectsTurnInPlaceOrAsClones) {
    CObjBase* obj = MakeRect(doc, 1, RECT{10, 20, 110, 60});
    const uint32_t id = obj->GetId();

    // Into another manager: a clone with the same id, the original stays.
    CDMObjSetMgr target;
    CChangeOrient cloning;
    cloning.m_targetManager = &target;
    cloning.m_label = 1;
    cloning.m_toAngle = 90;
    CDMObjArray* turned = cloning.Apply(&doc);
    ASSERT_NE(turned, nullptr);
    ASSERT_EQ(turned->GetSize(), 1);
    CObjBase* clone = turned->GetObjAt(0);
    EXPECT_EQ(clone->GetId(), id);
    EXPECT_EQ(obj->GetRect(), CRect(10, 20, 110, 60));
    EXPECT_EQ(doc.GetObjSetMgr().GetSetAngle(1), 0) << "a clone leaves the face angle";
    // L = 420 (to 90): N = (360, 10, 400, 110); the centre moves by (320, 20).
    EXPECT_EQ(clone->GetRect(), CRect(330, 40, 430, 80));
    // The rectangle is still 100 by 40 and only its centre moved, from (60, 40) to (380, 60); the
    // turn itself is held in the angle.
    EXPECT_EQ(clone->GetAngle(), 90);

    // In place, there and back.
    CChangeOrient there;
    there.m_label = 1;
    there.m_toAngle = 90;
    there.Apply(&doc);
    EXPECT_EQ(obj->GetRect(), CRect(330, 40, 430, 80));
    EXPECT_EQ(doc.GetObjSetMgr().GetSetAngle(1), 90);
    CChangeOrient back;
    back.m_label = 1;
    back.m_fromAngle = 90;
    back.m_toAngle = 0;
    back.Apply(&doc);
    // The way back must be exact, or switching the orientation to and fro would make objects
    // drift.
    EXPECT_EQ(obj->GetRect(), CRect(10, 20, 110, 60));
    EXPECT_EQ(obj->GetAngle(), 0);

    // An object whose new place leaves the work area stays where it is.
    // (-600, 100, 1200, 140) turned by 90 in a height of 420 would reach down
    // to 1200, beyond the area's 1040.
    CObjBase* far = MakeRect(doc, 2, RECT{-600, 100, 1200, 140});
    CChangeOrient outside;
    outside.m_label = 2;
    outside.m_toAngle = 90;
    outside.Apply(&doc);
    EXPECT_EQ(far->GetRect(), CRect(-600, 100, 1200, 140));
    EXPECT_EQ(far->GetAngle(), 0);
}

TEST_F(ChangeOrient_, CircleTextIsRecentred) {
    auto* text = static_cast<CObjTextCir*>(doc.CreateObject(nullptr, OBJ_TEXTCIR, 1));
    text->SetText("まる");
    text->SetRect(RECT{0, 0, 80, 30});
    text->CirData().centre = POINT{300, 200};
    text->CirData().radius = 100;
    text->CirData().startAngle = 0;
    text->PlaceFrameOnArc(nullptr);
    // The circle goes to the middle of the turned face, 420 / 2 = 210 and 620 / 2 = 310, and not
    // to the old centre turned, which for 90 would be (220, 300). The second pass starts from the
    // result of the first and still has to give the same centre.
    for (int to : {90, -90}) {
        CChangeOrient orient;
        orient.m_label = 1;
        orient.m_fromAngle = 0;
        orient.m_toAngle = to;
        orient.m_width = 620;
        orient.m_height = 420;
        orient.m_doc = &doc;
        ASSERT_EQ(orient.RelayObject(text, nullptr, FALSE), text);
        EXPECT_EQ(text->CirData().centre.x, 210) << to;
        EXPECT_EQ(text->CirData().centre.y, 310) << to;
        EXPECT_EQ(text->CirData().radius, 100) << to;
    }
    CChangeOrient upright;
    upright.m_label = 1;
    upright.m_fromAngle = 90;
    upright.m_toAngle = 0;
    upright.m_width = 620;
    upright.m_height = 420;
    upright.m_doc = &doc;
    upright.RelayObject(text, nullptr, FALSE);
    EXPECT_EQ(text->CirData().centre.x, 310);
    EXPECT_EQ(text->CirData().centre.y, 210);
}
