// New objects handed over by the panes: placed at their kind's default size
// in the middle of the label, one undo step, the only selection.
#include "ViewFixture.h"

#include "document/LabelObj.h"

namespace {

using Create = LabelViewFixture;

TEST_F(Create, ARectangleIsThirtyMillimetresCentredOneStepAndSelected) {
    CObjRect probe;
    auto para = probe.CreatePara();
    const int pushed = doc->GetCmdStack().GetCount();
    const uint32_t id = view->CreateObjectFromPara(para.get(), nullptr, 0);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(doc->GetCmdStack().GetCount(), pushed + 1);
    CObjBase* obj = Set().FindById(id);
    ASSERT_NE(obj, nullptr);
    const CRect label = view->GetOutline()->GetRect();
    const CRect r = obj->GetRect();
    EXPECT_EQ(r.Width(), std::min(300, label.Width()));
    EXPECT_EQ(r.Height(), std::min(300, label.Height()));
    EXPECT_NEAR(r.CenterPoint().x, label.CenterPoint().x, 1);
    EXPECT_NEAR(r.CenterPoint().y, label.CenterPoint().y, 1);
    EXPECT_EQ(view->GetSelectedCount(), 1);
    EXPECT_EQ(view->GetFirstSelectedObj(), obj);
    EXPECT_FALSE(obj->GetName().empty());
    doc->OnEditUndo();
    // The label had no objects before: its set goes with the step.
    EXPECT_EQ(doc->FindObject(view->GetLabelNo(), id), nullptr);
}

TEST_F(Create, AWideDefaultIsShrunkIntoTheWorkArea) {
    const CRect area = view->GetWorkArea();
    const CRect fitted =
        view->FitIntoWorkArea(CRect(area.left - 50, area.top + 10, area.right + 70, area.top + 40));
    EXPECT_EQ(fitted.left, area.left);
    EXPECT_EQ(fitted.right, area.right);
    EXPECT_EQ(fitted.Height(), 30);
    // Sticking out at the bottom: moved up whole.
    const CRect low = view->FitIntoWorkArea(
        CRect(area.left + 10, area.bottom - 20, area.left + 60, area.bottom + 30));
    EXPECT_EQ(low.bottom, area.bottom);
    EXPECT_EQ(low.Height(), 50);
}

} // namespace
