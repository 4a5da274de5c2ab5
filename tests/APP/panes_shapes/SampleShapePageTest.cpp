// The sample-shape page of the shape pane: the grid lists the shapes of the
// application's metafile folder, a pick puts that metafile into the selected
// sample shape, and fill pattern and colour are one undo step each.
#include "PaneFixture.h"

#include <filesystem>

#include "framework/pickers/BrushPicker.h"
#include "framework/pickers/ColorTable.h"
#include "objects/model/ParaShape.h"

namespace {

using SampleShapes = FigurePaneFixture;

TEST_F(SampleShapes, TheGridListsTheFolderAndAPickChangesTheShapeOnce) {
    const std::string folder = std::string(LUMORA_APPDIR) + "/OBJFRM/MASK";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files += entry.path().extension() == ".EMF";
    ASSERT_GT(files, 0);
    EXPECT_EQ(CountSampleShapes(), files);
    EXPECT_EQ(dialog->m_samplePage.m_hWnd, nullptr); // made when first shown

    // A new sample shape pasted from its page is the built-in shape 1.
    dialog->m_sheet.SetActivePage(3);
    Pump();
    CPictureSamplePage& page = dialog->m_samplePage;
    ASSERT_NE(page.m_hWnd, nullptr);
    EXPECT_EQ(page.m_list.m_count, files);
    Click(dialog, IDC_PASTE_NEW);
    auto* shape = dynamic_cast<CObjShapeSmpl*>(view->GetFirstSelectedObj());
    ASSERT_NE(shape, nullptr);
    const uint32_t id = shape->GetId();
    EXPECT_EQ(page.m_list.GetCurSel(), 0);

    // A built-in shape number n shows the grid's item n (the file n + 1).
    shape->Data().shapeNumber = 4;
    Select(shape);
    EXPECT_EQ(page.m_list.GetCurSel(), 4);

    const int steps = Steps();
    const RECT cell = page.m_list.CellRect(6);
    page.m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON,
                            MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    Pump();
    shape = dynamic_cast<CObjShapeSmpl*>(doc->FindObject(view->GetLabelNo(), id));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetPath(), "OBJFRM\\MASK\\MSK0007.EMF");
    EXPECT_EQ(shape->Data().shapeNumber, 0);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(page.m_list.GetCurSel(), 6);
    doc->OnEditUndo();
    shape = dynamic_cast<CObjShapeSmpl*>(doc->FindObject(view->GetLabelNo(), id));
    EXPECT_EQ(shape->Data().shapeNumber, 4);
}

TEST_F(SampleShapes, FillPatternAndColourAreOneStepEachAndCancelChangesNothing) {
    dialog->m_sheet.SetActivePage(3);
    Pump();
    Click(dialog, IDC_PASTE_NEW);
    auto* shape = dynamic_cast<CObjShapeSmpl*>(view->GetFirstSelectedObj());
    ASSERT_NE(shape, nullptr);
    const uint32_t id = shape->GetId();
    auto current = [&] {
        return dynamic_cast<CObjShapeSmpl*>(doc->FindObject(view->GetLabelNo(), id));
    };
    CPictureSamplePage& page = dialog->m_samplePage;
    const int steps = Steps();
    const WORD pattern = current()->Data().fillKind;
    responses.responder->AnswerDialog(IDD_FILL_PATTERN, IDCANCEL);
    Click(&page, 2086);
    EXPECT_EQ(current()->Data().fillKind, pattern);
    EXPECT_EQ(Steps(), steps);

    responses.responder->AnswerDialog(IDD_FILL_PATTERN, [](const ModalRequest& r) {
        auto* panel =
            dynamic_cast<CFillPtnDlg*>(CWnd::FromHandlePermanent(WindowOfWidget(r.widget)));
        if (!panel) return IDCANCEL;
        panel->SetPattern(12);
        return IDOK;
    });
    Click(&page, 2086);
    EXPECT_EQ(current()->Data().fillKind, 12);
    EXPECT_EQ(page.m_patternView.m_kind, 12);
    EXPECT_EQ(Steps(), steps + 1);

    Click(&page, 2088);
    PickFromPalette(40);
    EXPECT_EQ(current()->GetBackColor(), PaletteRelativeColor(40));
    EXPECT_EQ(page.m_colorBar.m_color, PaletteRelativeColor(40));
    EXPECT_EQ(Steps(), steps + 2);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

} // namespace
