// New objects of every kind from the panes: each at its kind's default size
// and place, one undo step, selected.
#include "../views/ViewFixture.h"

#include "document/LabelObj.h"
#include "objects/model/ObjParaFrame.h"
#include "objects/model/ObjParaGraph.h"
#include "objects/model/ObjParaText.h"
#include "objects/model/ObjParaTextCir.h"
#include "objects/model/ObjParaTextTrf.h"
#include "objects/model/ParaShape.h"
#include "objects/pictures/ObjBackground.h"
#include "objects/pictures/ObjPicture.h"
#include "objects/text/ObjText.h"
#include "symbols/BarcodeLib.h"
#include "symbols/ObjParaBarcode.h"
#include "symbols/ObjParaQRCode.h"

using namespace LabelCmd;

namespace {

// The encoder library beside the program, as the program finds it.
const bool kLibraryFolderSet = (SetEncoderLibraryFolder(LUMORA_APPDIR), true);

// The expected places and sizes in these tests are worked out from the view's outline, not from
// fixed numbers, so they hold for whatever label the fixture sets up. A test fills a parameter
// object, passes it to Create, and checks the object found in the document's set.
class CreateKinds : public LabelViewFixture {
protected:
    CRect Label() { return view->GetOutline()->GetRect(); }
    // Creates through the view and checks the one undo step it must leave.
    CObjBase* Create(CObjParaBase& para) {
        const int before = doc->GetCmdStack().GetCount();
        // The view returns the new object's id, or 0 when it made nothing. Create therefore suits
        // only cases that must succeed; a refusal is tested by calling the view directly.
        const uint32_t id = view->CreateObjectFromPara(&para, nullptr, 0);
        EXPECT_NE(id, 0u);
        EXPECT_EQ(doc->GetCmdStack().GetCount(), before + 1);
        return id ? Set().FindById(id) : nullptr;
    }
};

TEST_F(CreateKinds, ShapesAndCodesTakeTheirDefaultSizeCentredAndSelected) {
    struct Case {
        WORD type;
        int side;
    };
    for (const Case c : {Case{OBJ_RECT, 300}, Case{OBJ_ELLIPSE, 300}, Case{OBJ_QRCODE, 200},
                         Case{OBJ_SHAPESMPL, 300}}) {
        SCOPED_TRACE(c.type);
        CDMObjArray scratch;
        // The probe lives in an array apart from the document and serves only to get the parameter
        // class that belongs to the type. The label changes first in Create, so the step count
        // there is not disturbed.
        CObjBase* probe = scratch.CreateObject(c.type, nullptr);
        ASSERT_NE(probe, nullptr);
        auto para = probe->CreatePara();
        // A turn is put into the parameters so that the angle check below can fail: a new object
        // must come out at 0 whatever they say.
        para->Header().angle = 45;
        CObjBase* obj = Create(*para);
        ASSERT_NE(obj, nullptr);
        const CRect r = obj->GetRect();
        // Each side is limited by itself: on a label 250 wide and 400 high, a side of 300 gives
        // 250 x 300.
        EXPECT_EQ(r.Width(), std::min(c.side, Label().Width()));
        EXPECT_EQ(r.Height(), std::min(c.side, Label().Height()));
        EXPECT_NEAR(r.CenterPoint().x, Label().CenterPoint().x, 1);
        EXPECT_NEAR(r.CenterPoint().y, Label().CenterPoint().y, 1);
        EXPECT_EQ(obj->GetAngle(), 0);
        EXPECT_EQ(obj->GetLink().GetColumn(), -1);
        // Objects from earlier passes stay on the label, so a count of 1 also shows that the new
        // object replaces the old selection.
        EXPECT_EQ(view->GetFirstSelectedObj(), obj);
        EXPECT_EQ(view->GetSelectedCount(), 1);
    }
}

TEST_F(CreateKinds, ALineIsHorizontalThroughTheMiddleAndACurveSpansItsBox) {
    CObjParaLine line;
    auto* made = dynamic_cast<CObjLine*>(Create(line));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Data().start.y, made->Data().end.y);
    // The difference is signed, so start must be the left end.
    EXPECT_EQ(made->Data().end.x - made->Data().start.x, std::min(300, Label().Width()));
    EXPECT_NEAR(made->Data().start.y, Label().CenterPoint().y, 1);

    CObjParaCurve curve;
    auto* bezier = dynamic_cast<CObjBezier*>(Create(curve));
    ASSERT_NE(bezier, nullptr);
    const CRect r = bezier->GetRect();
    // The curve runs from corner to corner of its box, with the second point halfway across: left
    // 100 and width 300 put it at x 250.
    EXPECT_EQ(bezier->Data().p[0], r.TopLeft());
    EXPECT_NEAR(bezier->Data().p[3].x, r.right, 1);
    EXPECT_NEAR(bezier->Data().p[3].y, r.bottom, 1);
    EXPECT_EQ(bezier->Data().p[1].x, r.left + r.Width() / 2);
}

TEST_F(CreateKinds, ATextIsAsWideAsItsMeasuredTextAroundTheLabelCentre) {
    CObjParaText text;
    text.SetText("ABC");
    text.SetFontName("ＭＳ ゴシック");
    text.Data().fontSize = 120;
    CObjBase* obj = Create(text);
    ASSERT_NE(obj, nullptr);
    const CRect r = obj->GetRect();
    // The expected width is measured by the view itself, since a fixed number would depend on the
    // fonts installed.
    const SIZE measured = view->MeasureNewText(obj, nullptr);
    EXPECT_GT(measured.cx, 0);
    EXPECT_LT(r.Width(), Label().Width() * 60 / 100);
    EXPECT_NEAR(r.Width(), measured.cx, 2);
    EXPECT_NEAR(r.CenterPoint().x, Label().CenterPoint().x, 2);
    EXPECT_NEAR(r.CenterPoint().y, Label().CenterPoint().y, 2);
    // The step restores the label as it was.
    const uint32_t id = obj->GetId();
    // The id is read before the undo, as the pointer may not outlive the object's removal.
    doc->OnEditUndo();
    EXPECT_EQ(doc->FindObjectById(id), nullptr);
}

TEST_F(CreateKinds, ACircleTextStartsAtTheTopMiddleAroundTheCentre) {
    CObjParaTextCir para;
    para.SetText("CIRCLE");
    para.SetFontName("ＭＳ ゴシック");
    para.Data().fontSize = 100;
    auto* obj = dynamic_cast<CObjTextCir*>(Create(para));
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->CirData().centre, Label().CenterPoint());
    // The circle reaches the label's top edge: top 20 and centre 220 give a radius of 200.
    EXPECT_EQ(obj->CirData().radius, Label().CenterPoint().y - Label().top);
    EXPECT_EQ(obj->GetRect().TopLeft(), CPoint(Label().CenterPoint().x, Label().top));
}

TEST_F(CreateKinds, APictureIsRaisedToThreeHundredKeepingItsProportions) {
    CObjParaGraph para;
    para.GetPicture().Create(CSize(100, 50));
    para.SetRect(RECT{0, 0, 100, 50}, TRUE);
    CObjBase* obj = Create(para);
    ASSERT_NE(obj, nullptr);
    const CRect r = obj->GetRect();
    // 600 x 300, then lowered to the label keeping 2:1.
    const int w = std::min(600, Label().Width());
    // A label 500 wide gives 500 x 250, one 800 wide gives 600 x 300. Only the width is taken as a
    // limit, so the label must be high enough for the result.
    EXPECT_EQ(r.Width(), w);
    EXPECT_NEAR(r.Height(), std::min(300, w / 2), 1);
    // Without source nor picture nothing is made.
    CObjParaGraph empty;
    EXPECT_EQ(view->CreateObjectFromPara(&empty, nullptr, 0), 0u);
}

TEST_F(CreateKinds, AnEffectTextIsThirtyMillimetresAndABarcodeTakesItsBarsSize) {
    CObjParaTextTrf effect;
    effect.SetText("AB");
    effect.SetFontName("ＭＳ ゴシック");
    effect.Data().fontSize = 100;
    CObjBase* text = Create(effect);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetType(), OBJ_TEXTTRF);
    EXPECT_EQ(CRect(text->GetRect()).Width(), std::min(300, Label().Width()));
    EXPECT_EQ(text->GetAngle(), 0);
    EXPECT_FALSE(text->GetName().empty());

    CObjParaBarcode code;
    // The symbology is set before its defaults are applied, because they depend on it.
    code.SetSymbology(0);
    code.ApplySymbologyDefaults();
    code.SetText("4901234567894");
    CObjBase* barcode = Create(code);
    ASSERT_NE(barcode, nullptr);
    const CRect r = barcode->GetRect();
    // Sized to its bars, quiet zones and digits about the default's centre.
    EXPECT_NE(r.Width(), std::min(300, Label().Width()));
    EXPECT_NEAR(r.CenterPoint().x, Label().CenterPoint().x, 2);
}

TEST_F(CreateKinds, ASecondBackgroundRefitsTheFirstInstead) {
    CObjParaFrame para;
    CObjBase* first = Create(para);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetType(), OBJ_EDGE);
    // The background fills the bleed rectangle, not just the outline, and takes index 0, beneath
    // everything else.
    EXPECT_EQ(CRect(first->GetRect()), view->GetOutline()->GetBleedRect());
    EXPECT_EQ(Set().GetObjAt(0), first);
    const int before = doc->GetCmdStack().GetCount();
    CObjParaFrame again;
    // Create is not used here, since it would demand a new step; the view must answer with the
    // first background's id and record nothing.
    EXPECT_EQ(view->CreateObjectFromPara(&again, nullptr, 0), first->GetId());
    EXPECT_EQ(doc->GetCmdStack().GetCount(), before);
    // The whole set is counted, as the returned id alone would not show a second background left
    // in it.
    int backgrounds = 0;
    for (int i = 0; i < Set().GetSize(); ++i)
        backgrounds += Set().GetObjAt(i)->GetType() == OBJ_EDGE;
    EXPECT_EQ(backgrounds, 1);
}

} // namespace
