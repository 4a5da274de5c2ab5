// The sample-shape page of the shape pane: its file preview walks the
// metafile folders, "サンプル図形へ" shows the application's own shapes, a
// file picked there goes into the selected sample shape (or the next new
// one) as one undo step, and fill pattern and colour are one step each.
#include "../shell/PreviewClicks.h"
#include "PaneFixture.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "framework/pickers/BrushPicker.h"
#include "framework/pickers/ColorTable.h"
#include "objects/model/ParaShape.h"
#include "platform/sys/ShellFolders.h"

namespace {

namespace fs = std::filesystem;

// Each test starts with the dialog's sheet on page index 3. The page's window exists only after
// that first showing, so SetUp activates the page and pumps before it checks any handle. `page`
// points at a member of the dialog, which owns it.
class SampleShapes : public FigurePaneFixture {
protected:
    void SetUp() override {
        FigurePaneFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so this stops before
        // `dialog` is used.
        if (HasFatalFailure()) return;
        EXPECT_EQ(dialog->m_samplePage.m_hWnd, nullptr); // made when first shown
        dialog->m_sheet.SetActivePage(3);
        Pump();
        page = &dialog->m_samplePage;
        ASSERT_NE(page->m_hWnd, nullptr);
        ASSERT_NE(page->GetPreviewList().m_hWnd, nullptr);
    }

    static fs::path Masks() { return fs::path(LUMORA_APPDIR) / "OBJFRM" / "MASK"; }
    // Compares what the paths lead to on disk, so two spellings of one folder count as equal. With
    // the error code a missing path gives false instead of an exception.
    static bool Same(const fs::path& a, const fs::path& b) {
        std::error_code ec;
        return fs::equivalent(a, b, ec);
    }
    bool Enabled(int id) { return ::IsWindowEnabled(::GetDlgItem(page->m_hWnd, id)); }
    // Looks the shape up again by its id, so a test need not hold a pointer across a pick, undo or
    // redo. Gives null if the id is not found or belongs to another kind of object.
    CObjShapeSmpl* Shape(uint32_t id) {
        return dynamic_cast<CObjShapeSmpl*>(doc->FindObject(view->GetLabelNo(), id));
    }

    CPictureSamplePage* page = nullptr;
};

TEST_F(SampleShapes, TheSampleButtonShowsTheShapesAndUpAndOpenWalkTheFolders) {
    std::vector<std::string> shapes;
    // The expected titles come from the folder itself: file names without the extension, and only
    // for the capital ".EMF". A directory iterator promises no order, hence the sort before the
    // ordered comparison.
    for (const auto& entry : fs::directory_iterator(Masks()))
        if (entry.path().extension() == ".EMF") shapes.push_back(entry.path().stem().string());
    std::sort(shapes.begin(), shapes.end());
    ASSERT_GT(shapes.size(), 1u);

    Click(page, IDC_TO_SAMPLE_SHAPES);
    EXPECT_TRUE(Same(page->GetLastPath(), Masks())) << page->GetLastPath();
    EXPECT_EQ(PreviewTitles(*page), shapes);
    EXPECT_EQ(page->GetKeptItem(), nullptr);
    EXPECT_FALSE(Enabled(IDC_PREVIEW_OPEN));

    // Up shows the folder above; choosing the shapes' folder there changes
    // nothing, and Open (or a double click) goes back into it.
    Click(page, IDC_PREVIEW_UP);
    EXPECT_TRUE(Same(page->GetLastPath(), Masks().parent_path())) << page->GetLastPath();
    // Taken before the click, so a step recorded by merely choosing a folder would show.
    const int steps = Steps();
    ClickPreviewItem(*page, "MASK");
    EXPECT_EQ(Steps(), steps);
    EXPECT_TRUE(Enabled(IDC_PREVIEW_OPEN));
    Click(page, IDC_PREVIEW_OPEN);
    EXPECT_TRUE(Same(page->GetLastPath(), Masks()));
    EXPECT_EQ(PreviewTitles(*page), shapes);
    Click(page, IDC_PREVIEW_UP);
    // The last argument makes it a double click, which has to end in the same place as choosing
    // the folder and pressing Open.
    ClickPreviewItem(*page, "MASK", true);
    EXPECT_TRUE(Same(page->GetLastPath(), Masks()));
    // From wherever the preview is, the button comes back to the shapes.
    Click(page, IDC_PREVIEW_UP);
    // The second Up: from MASK to OBJFRM, then from OBJFRM to the application's folder.
    Click(page, IDC_PREVIEW_UP);
    EXPECT_TRUE(Same(page->GetLastPath(), LUMORA_APPDIR)) << page->GetLastPath();
    // Chosen but not opened, so the button below has to drop a kept item as well as change the
    // folder.
    ClickPreviewItem(*page, "OBJFRM");
    Click(page, IDC_TO_SAMPLE_SHAPES);
    EXPECT_TRUE(Same(page->GetLastPath(), Masks()));
    EXPECT_EQ(page->GetKeptItem(), nullptr);

    // BM_GETIMAGE answers 0 for a button without a bitmap, so each of these must have been given
    // its picture.
    for (int id :
         {IDC_PREVIEW_UP, IDC_PREVIEW_COLUMNS5, IDC_PREVIEW_COLUMNS4, IDC_PREVIEW_COLUMNS2})
        EXPECT_NE(::SendMessage(::GetDlgItem(page->m_hWnd, id), BM_GETIMAGE, IMAGE_BITMAP, 0), 0)
            << id;
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(SampleShapes, APickedFileGoesIntoTheShapeAsOneStepAndIntoTheSavedDocument) {
    // With nothing selected the pick waits for the next new shape.
    Click(page, IDC_TO_SAMPLE_SHAPES);
    ClickPreviewItem(*page, "MSK0003");
    EXPECT_EQ(Steps(), 0);
    // Making the shape and giving it the waiting file count together as one step: 0 before the
    // click, 1 after it.
    Click(dialog, IDC_PASTE_NEW);
    CObjShapeSmpl* shape = dynamic_cast<CObjShapeSmpl*>(view->GetFirstSelectedObj());
    ASSERT_NE(shape, nullptr);
    const uint32_t id = shape->GetId();
    EXPECT_EQ(shape->GetPath(), "OBJFRM\\MASK\\MSK0003.EMF");
    EXPECT_EQ(Steps(), 1);

    // A built-in shape number n shows the file n + 1 of the shapes' folder.
    shape->SetStoredPath("");
    shape->Data().shapeNumber = 4;
    // The path and number were written straight into the object; selecting it brings them to the
    // page. Number 4 must therefore show MSK0005.
    Select(shape);
    EXPECT_TRUE(Same(page->GetSelectedPath(), Masks() / "MSK0005.EMF")) << page->GetSelectedPath();
    EXPECT_EQ(page->GetPreviewList().GetCurSel(), page->GetPreviewList().FindItem("MSK0005"));

    // An own metafile on the desktop, reached through the folder box.
    const fs::path desktop = GetSpecialFolderPath(CSIDL_DESKTOPDIRECTORY);
    fs::create_directories(desktop);
    const fs::path own = desktop / "own.emf";
    // Overwriting lets the test run again where an earlier run left its own.emf.
    fs::copy_file(Masks() / "MSK0002.EMF", own, fs::copy_options::overwrite_existing);
    // Setting a combo box's selection from code sends its parent no notification, so the
    // CBN_SELENDOK a user's choice would cause is sent by hand. Entry 0 is the one that leads to
    // the desktop.
    auto toDesktop = [&] {
        CFolderCB& box = page->GetFolderBox();
        box.SetCurSel(0);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PREVIEW_FOLDER, CBN_SELENDOK),
                          reinterpret_cast<LPARAM>(box.m_hWnd));
        Pump();
    };

    // The rows run in order on one shape and build on each other: the second picks the file the
    // first has just set and so expects 0 steps. `go` moves the preview to the right folder before
    // the click.
    const struct {
        const char* what;
        std::function<void()> go;
        const char* title;
        int steps;
        std::string native;
    } picks[] = {
        {"a built-in shape's file", [] {}, "MSK0007", 1, (Masks() / "MSK0007.EMF").string()},
        {"the same file again", [] {}, "MSK0007", 0, (Masks() / "MSK0007.EMF").string()},
        {"an own metafile", toDesktop, "own", 1, own.string()},
    };
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.what);
        // Read before `go`, so changing the folder must not record a step either.
        const int before = Steps();
        pick.go();
        ClickPreviewItem(*page, pick.title);
        shape = Shape(id);
        ASSERT_NE(shape, nullptr);
        EXPECT_TRUE(Same(shape->GetNativePath(), pick.native)) << shape->GetPath();
        // The number was 4 before the first pick; a picked file has to set it back to 0, or the
        // shape would name two sources.
        EXPECT_EQ(shape->Data().shapeNumber, 0);
        EXPECT_EQ(Steps(), before + pick.steps);
        EXPECT_EQ(page->GetPreviewList().GetCurSel(), page->GetPreviewList().FindItem(pick.title));
    }
    // A file outside the application's folder must not be stored in the relative OBJFRM form that
    // the built-in shapes use.
    EXPECT_EQ(Shape(id)->GetPath().find("OBJFRM"), std::string::npos) << Shape(id)->GetPath();

    // One undo is enough to get from own.emf back to MSK0007, because picking the same file again
    // added no step in between.
    doc->OnEditUndo();
    EXPECT_EQ(Shape(id)->GetPath(), "OBJFRM\\MASK\\MSK0007.EMF");
    // Puts own.emf back, so that the saved document holds the user's file.
    doc->OnEditRedo();

    const std::string saved = std::string(LUMORA_TEST_TMPDIR) + "/sample-shape.qvd";
    ASSERT_TRUE(doc->OnSaveDocument(saved));
    CVRNDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument(saved));
    // The object keeps its id through saving and loading, so the same id finds it in the second
    // document.
    auto* kept = dynamic_cast<CObjShapeSmpl*>(reread.FindObject(view->GetLabelNo(), id));
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(Same(kept->GetNativePath(), own)) << kept->GetPath();
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(SampleShapes, FillPatternAndColourAreOneStepEachAndCancelChangesNothing) {
    Click(dialog, IDC_PASTE_NEW);
    auto* shape = dynamic_cast<CObjShapeSmpl*>(view->GetFirstSelectedObj());
    ASSERT_NE(shape, nullptr);
    const uint32_t id = shape->GetId();
    auto current = [&] { return Shape(id); };
    const int steps = Steps();
    const WORD pattern = current()->Data().fillKind;
    // The answer is set before the click, since the click opens a modal dialog and would otherwise
    // have nothing to close it.
    responses.responder->AnswerDialog(IDD_FILL_PATTERN, IDCANCEL);
    Click(page, 2086);
    EXPECT_EQ(current()->Data().fillKind, pattern);
    EXPECT_EQ(Steps(), steps);

    responses.responder->AnswerDialog(IDD_FILL_PATTERN, [](const ModalRequest& r) {
        // Finds the dialog object behind the window being shown. If it is not a fill pattern panel
        // the answer is Cancel, and the check for pattern 12 below then fails.
        auto* panel =
            dynamic_cast<CFillPtnDlg*>(CWnd::FromHandlePermanent(WindowOfWidget(r.widget)));
        if (!panel) return IDCANCEL;
        panel->SetPattern(12);
        return IDOK;
    });
    Click(page, 2086);
    EXPECT_EQ(current()->Data().fillKind, 12);
    // The page's own sample has to follow the shape, not just the shape's data.
    EXPECT_EQ(page->m_patternView.m_kind, 12);
    EXPECT_EQ(Steps(), steps + 1);

    Click(page, 2088);
    PickFromPalette(40);
    EXPECT_EQ(current()->GetBackColor(), PaletteRelativeColor(40));
    EXPECT_EQ(page->m_colorBar.m_color, PaletteRelativeColor(40));
    // Counted from before both changes: one step for the pattern and one for the colour, with the
    // cancelled dialog adding none.
    EXPECT_EQ(Steps(), steps + 2);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

} // namespace
