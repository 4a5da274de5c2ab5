// The floating paper guide: its little sheet view fills the bar at every
// size and hears the document's updates while the bar lives.
#include "SheetFixture.h"

#include "APP/views/VRNBaseView.h"
#include "platform/ui/bars/DialogBar.h"
#include "resources/lumora/LumoraIds.h"

using PaperGuideBar = SheetFixture;

TEST_F(PaperGuideBar, TheLittleSheetFillsTheBarAndFollowsTheDocument) {
    frame->SendCommand(ID_VIEW_PAPER_GUIDE);
    Pump();
    if (!frame->GetPaperGuide()) frame->SendCommand(ID_VIEW_PAPER_GUIDE);
    Pump();
    auto* bar = dynamic_cast<CDlgBarFormView*>(frame->GetPaperGuide());
    ASSERT_NE(bar, nullptr);
    CVRNSimpleFormView* little = bar->GetFormView();
    ASSERT_TRUE(little && little->m_hWnd);
    EXPECT_EQ(little->GetDlgCtrlID(), 131);
    EXPECT_EQ(little->GetDocument(), doc);
    bar->SetWindowPos(nullptr, 0, 0, 220, 300, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    RECT barClient, viewWindow;
    bar->GetClientRect(&barClient);
    little->GetWindowRect(&viewWindow);
    EXPECT_EQ(viewWindow.right - viewWindow.left, barClient.right);
    EXPECT_EQ(viewWindow.bottom - viewWindow.top, barClient.bottom);
    // A label picked in the sheet view is the little sheet's current one too.
    Click(8);
    EXPECT_EQ(doc->GetFormManager()->m_gridManager.GetSelected(), 7);
    // Hiding the bar takes its view out of the document.
    frame->SendCommand(ID_VIEW_PAPER_GUIDE);
    Pump();
    EXPECT_EQ(frame->GetPaperGuide(), nullptr);
    for (IDocumentView* v : doc->GetViews())
        EXPECT_EQ(dynamic_cast<CVRNSimpleFormView*>(v), nullptr);
}
