// The print pane and its pages: each control writes its print setting, the
// settings the document keeps mark it changed, and the page bar follows the
// print view's pages.
#include "PrintFixture.h"

#include <filesystem>
#include <functional>

#include "framework/dialogs/LumoraDialog.h"
#include "framework/pickers/ColorTable.h"
#include "framework/printing/MyPrintingDialog.h"
#include "framework/printing/PRUILabelDlg.h"
#include "framework/printing/ViewIsotropicPrintCfg.h"
#include "platform/print/PrinterDC.h"
#include "platform/sys/ShellFolders.h"
#include "platform/ui/controls/CtrlWrappers.h"

namespace {

class PrintPane : public PrintFixture {
protected:
    // SetUp calls this after the document exists and before the print step opens, so the pane
    // meets settings that already hold values. The two fare differently: the copies go back to 1,
    // the offset is kept and shown.
    void Prepare() override {
        Config().m_copies = 7; // saved with more copies than the pane starts with
        Config().m_offsetX = 12;
    }
};

TEST_F(PrintPane, OpensWithOneCopyThePrinterAndTheSettingsPages) {
    EXPECT_EQ(Config().m_copies, 1);
    EXPECT_EQ(pane->GetDlgItemText(CPrintPropDialog::IDC_PRINTER), kPdfPrinterName);
    EXPECT_EQ(pane->GetDlgItemText(CPrintPropDialog::IDC_COPIES), "1");
    EXPECT_FALSE(pane->IsLinkPage());
    EXPECT_EQ(pane->m_sheet.GetPageCount(), 2);
    EXPECT_EQ(ActivePage(), &pane->GetSetupPage());
    // The offset of 12 set in Prepare counts tenths of a millimetre, so the adjust page shows it
    // as 1.2.
    ShowPage(1);
    EXPECT_EQ(pane->GetAdjustPage().GetDlgItemText(CPrintAdjustPage::IDC_LEFT), "1.2");
    // The band over the print view is the page bar.
    EXPECT_NE(dynamic_cast<CPreviewDlgBar*>(frame->GetBand()), nullptr);
}

TEST_F(PrintPane, CopiesReachTheSettingsWithinOneToAHundred) {
    // Cleared first, so that the check at the end sees only what the typing did.
    doc->SetModifiedFlag(FALSE);
    Type(pane, CPrintPropDialog::IDC_COPIES, "5");
    EXPECT_EQ(Config().m_copies, 5);
    // The keys arrive one by one, so the edit passes through 2 and 25 before 250, which is stored
    // as the upper limit of 100.
    Type(pane, CPrintPropDialog::IDC_COPIES, "250");
    EXPECT_EQ(Config().m_copies, 100);
    // The copies are asked each time; they do not change the document.
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(PrintPane, SettingsPageControlsWriteTheirSettings) {
    CPrintSetupPage& page = pane->GetSetupPage();
    // Each setting is a function, not a value, because it must be read after the press. The order
    // of the rows counts: the first and last press the same box, which turns on and then off
    // again. The outside-frames box works the other way round from the rest, as pressing it clears
    // m_clipToFrame.
    struct Case {
        UINT control;
        std::function<int()> setting;
        int after;
    } cases[] = {
        {CPrintSetupPage::IDC_PRINT_FRAMES, [&] { return int(Config().m_printFrames); }, 1},
        {CPrintSetupPage::IDC_OUTSIDE_FRAMES, [&] { return int(Config().m_clipToFrame); }, 0},
        {CPrintSetupPage::IDC_MIRROR, [&] { return int(Config().m_mirror); }, 1},
        {CPrintSetupPage::IDC_PRINT_FRAMES, [&] { return int(Config().m_printFrames); }, 0},
    };
    for (const Case& c : cases) {
        // Without this reset the first row's change would satisfy the modified check of each later
        // row.
        doc->SetModifiedFlag(FALSE);
        Press(&page, c.control);
        EXPECT_EQ(c.setting(), c.after) << c.control;
        EXPECT_TRUE(doc->IsModified()) << c.control;
    }
}

TEST_F(PrintPane, DesignButtonsRunTheDesignDialogInTheirMode) {
    CPrintSetupPage& page = pane->GetSetupPage();
    doc->SetModifiedFlag(FALSE);
    // The answer has to be in place before the click, since the dialog runs inside it. A cancelled
    // dialog must leave both the cells and the modified flag as they were.
    responses.responder->AnswerDialog(IDD_PRUI_LABEL, IDCANCEL);
    ClickButton(&page, CPrintSetupPage::IDC_DESIGN_PER_CELL);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(Config().IsCellOff(0));
    // Stays 0 if the handler never runs or finds another kind of window, so the check for mode 2
    // also proves that the expected dialog came up.
    int mode = 0;
    responses.responder->AnswerDialog(IDD_PRUI_LABEL, [&](const ModalRequest& request) {
        auto* dialog =
            dynamic_cast<CPRUILabelDlg*>(CWnd::FromHandlePermanent(WindowOfWidget(request.widget)));
        if (!dialog) return IDCANCEL;
        mode = dialog->m_clickMode;
        // The user turns the third design and presses OK.
        if (dialog->GetView()) dialog->GetView()->SetCellTurned(2, 1);
        // The click goes to the dialog's own OK button, so the turned cell takes the same way into
        // the settings as it does for a user. Index 2 is the third design.
        if (CWnd* ok = dialog->GetDlgItem(IDOK)) ok->SendMessage(BM_CLICK, 0, 0);
        return IDOK;
    });
    ClickButton(&page, CPrintSetupPage::IDC_DESIGN_TURN);
    EXPECT_EQ(mode, 2);
    EXPECT_TRUE(Config().IsCellTurned(2));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(PrintPane, OneSidedPaperOffersTheFrontOnly) {
    CPrintSetupPage& page = pane->GetSetupPage();
    // The checks below hold only for paper with this form flag, so the test stops here if the
    // fixture's paper is of another kind.
    ASSERT_EQ(doc->GetFormFlag(), 0);
    EXPECT_TRUE(page.IsDlgButtonChecked(CPrintSetupPage::IDC_FRONT));
    EXPECT_FALSE(Enabled(&page, CPrintSetupPage::IDC_BACK));
    EXPECT_FALSE(Enabled(&page, CPrintSetupPage::IDC_BOTH));
    // This button depends on the document's grid layout and not on the paper's sides, so the
    // expected state is read from the document.
    EXPECT_EQ(Enabled(&page, CPrintSetupPage::IDC_DESIGN_ALL), bool(doc->IsGridLayout()));
}

TEST_F(PrintPane, FrameColourComesFromThePalette) {
    CPrintSetupPage& page = pane->GetSetupPage();
    doc->SetModifiedFlag(FALSE);
    // The message goes straight to the page with the colour in its LPARAM, so no palette window
    // has to open.
    page.SendMessage(ColorChangedMessage(), 0, static_cast<LPARAM>(RGB(10, 200, 30)));
    EXPECT_EQ(Config().m_frameColour, RGB(10, 200, 30));
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(PrintPane, OffsetsAreTenthsOfAMillimetreCutTowardsZero) {
    ShowPage(1);
    CPrintAdjustPage& page = pane->GetAdjustPage();
    // The digits beyond a tenth are dropped, not rounded: 2.35 mm is 23.5 tenths and gives 23. The
    // negative value tells cutting from rounding down: -1.27 mm is -12.7 tenths and gives -12,
    // where rounding down would give -13.
    Type(&page, CPrintAdjustPage::IDC_LEFT, "2.35");
    Type(&page, CPrintAdjustPage::IDC_TOP, "-1.27");
    EXPECT_EQ(Config().m_offsetX, 23);
    EXPECT_EQ(Config().m_offsetY, -12);
    EXPECT_TRUE(doc->IsModified());
    // The button must reset both settings and also rewrite the edit, which shows zero with its
    // decimal.
    Press(&page, CPrintAdjustPage::IDC_CLEAR);
    EXPECT_EQ(Config().m_offsetX, 0);
    EXPECT_EQ(Config().m_offsetY, 0);
    EXPECT_EQ(page.GetDlgItemText(CPrintAdjustPage::IDC_LEFT), "0.0");
}

TEST_F(PrintPane, EasySetupOfAnUnknownPrinterShowsTheNotice) {
    responses.responder->AnswerDialog(IDD_PRINTER_NOTICE, IDOK);
    Press(pane, CPrintPropDialog::IDC_EASY_SETUP);
    const auto shown = responses.responder->Shown();
    // An assertion that ends the test, because the next line indexes the list.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].id, IDD_PRINTER_NOTICE);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

// The PDF printer writes into the documents folder; without one, into the
// home folder, and a notice names the file once the run is over. It makes
// no folder.
TEST_F(PrintPane, WithoutADocumentsFolderThePdfsPlaceIsSaidAfterTheRun) {
    namespace fs = std::filesystem;
    const fs::path home = GetHomeFolder();
    const fs::path documents = home / "Documents";
    for (const bool withDocuments : {false, true}) {
        SCOPED_TRACE(withDocuments);
        // Both passes start without the folder, so whatever exists after the run was made by this
        // pass. The job's path is worked out anew in each pass, as it depends on the folder.
        fs::remove_all(documents);
        if (withDocuments) fs::create_directories(documents);
        const std::string pdf = DefaultPdfOutput(PrintJobName(doc->GetTitle()));
        EXPECT_EQ(fs::path(pdf).parent_path(), withDocuments ? documents : home);
        // The wait below ends once the file exists, so one left from before would end it too
        // early.
        fs::remove(pdf);
        const std::string notice =
            "書類フォルダーがないため、PDF ファイルをホームフォルダーに保存しました。\n" + pdf;
        // Said after the run, its status window gone: not over it.
        bool afterTheRun = false;
        if (!withDocuments)
            responses.responder->AnswerNext([&](const ModalRequest&) {
                // Looked at while the notice is up: the main window must be enabled again, and no
                // visible top-level window may still hold the print run's page number control.
                afterTheRun = frame->IsWindowEnabled();
                for (HWND h : GetTopLevelWindows())
                    if (::IsWindowVisible(h) && ::GetDlgItem(h, AFX_IDC_PRINT_PAGENUM))
                        afterTheRun = false; // the run's status window
                return IDOK;
            });
        // The list of shown dialogs grows over both passes, so the checks compare with its length
        // before this run.
        const size_t before = responses.responder->Shown().size();
        ClickButton(pane, CPrintPropDialog::IDC_PRINT);
        // The notice follows the finished file.
        PumpUntil([&] {
            // The file can exist before the notice is shown, so without a documents folder the
            // wait needs both.
            return fs::exists(pdf) &&
                   (withDocuments || responses.responder->Shown().size() > before);
        });
        // One more round of messages gives an unexpected notice the chance to appear before the
        // count is checked.
        Pump();
        // The result of the wait is not used, so a run that timed out without a file fails here.
        ASSERT_TRUE(fs::exists(pdf));
        const auto shown = responses.responder->Shown();
        if (withDocuments) {
            EXPECT_EQ(shown.size(), before) << "no notice with a documents folder";
        } else {
            ASSERT_EQ(shown.size(), before + 1);
            EXPECT_EQ(shown.back().text, notice);
            EXPECT_TRUE(afterTheRun);
            EXPECT_FALSE(fs::exists(documents)) << "the printer made no folder";
            EXPECT_FALSE(fs::exists(home / "Lumora"));
        }
        fs::remove(pdf);
    }
    fs::remove_all(documents);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

// ---- link mode ----

class PrintPaneLink : public PrintFixture {
protected:
    void Prepare() override {
        FillMergeRows(42); // last used row 41
        // A narrow range stored beforehand shows that opening the pane widens it to all the rows.
        Config().SetRowRange(3, 5);
    }
};

TEST_F(PrintPaneLink, LinkPageResetsTheRowsAndOrdersTheRange) {
    ASSERT_TRUE(pane->IsLinkPage());
    CPrintSetupPage& page = pane->GetSetupPage();
    // Started at -1, so that values left unwritten cannot pass for row 0.
    int first = -1, last = -1;
    Config().GetRowRange(first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 41);
    EXPECT_EQ(page.GetDlgItemText(CPrintSetupLinkPage::IDC_LAST_ROW), "42");
    // The edits count rows from 1 and the settings from 0, with the smaller row first. Typing 30
    // and then 10 therefore stores 9 to 29.
    Type(&page, CPrintSetupLinkPage::IDC_FIRST_ROW, "30");
    Type(&page, CPrintSetupLinkPage::IDC_LAST_ROW, "10");
    Config().GetRowRange(first, last);
    EXPECT_EQ(first, 9);
    EXPECT_EQ(last, 29);
    Type(&page, CPrintSetupLinkPage::IDC_COPIES_PER_ROW, "3");
    EXPECT_EQ(Config().m_copiesPerRow, 3);
    // The start position is counted from 1 in the edit and from 0 in the setting, so 5 becomes 4.
    // The copies per row above are a plain count and stay 3.
    Type(&page, CPrintSetupLinkPage::IDC_START, "5");
    EXPECT_EQ(Config().m_startPosition, 4);
}

// ---- the page bar ----

class PageBar : public PrintFixture {
protected:
    // 60 rows fill two sheets of 24 and put 12 labels on a third.
    void Prepare() override { FillMergeRows(60); } // three sheets of 24
    CPreviewDlgBar* Bar() { return dynamic_cast<CPreviewDlgBar*>(frame->GetBand()); }
    std::string Text() {
        // Runs the frame's idle update by hand, so that the bar is current when its text is read.
        // The tests call Text() before they look at the buttons' states for the same reason.
        AfxUpdateFrameIdle(frame);
        return Bar()->GetDlgItemText(CPreviewDlgBar::IDC_PAGE_TEXT);
    }
};

TEST_F(PageBar, StepsThroughTheSheetsOfOneSidedPaper) {
    ASSERT_NE(Bar(), nullptr);
    // Pages are numbered by sides, so one-sided paper uses only the even ones: pages 0, 2 and 4
    // are sheets 1, 2 and 3. That is why the preview page goes up by 2 while the text goes up by
    // 1.
    ASSERT_EQ(printView->GetPageStep(), 2);
    EXPECT_EQ(Text(), "1/3");
    EXPECT_FALSE(Enabled(Bar(), CFormDlgBar::IDC_PREV_PAGE));
    EXPECT_TRUE(Enabled(Bar(), CFormDlgBar::IDC_NEXT_PAGE));
    EXPECT_TRUE(Bar()->IsDlgButtonChecked(CFormDlgBar::IDC_FRONT_SIDE));
    // The front is checked but cannot be changed, as this paper has no other side to choose.
    EXPECT_FALSE(Enabled(Bar(), CFormDlgBar::IDC_FRONT_SIDE));
    QTest::mouseClick(Widget(Bar(), CFormDlgBar::IDC_NEXT_PAGE), Qt::LeftButton);
    Pump();
    EXPECT_EQ(Config().m_previewPage, 2);
    EXPECT_EQ(Text(), "2/3");
    QTest::mouseClick(Widget(Bar(), CFormDlgBar::IDC_NEXT_PAGE), Qt::LeftButton);
    Pump();
    EXPECT_EQ(Config().m_previewPage, 4);
    EXPECT_EQ(Text(), "3/3");
    EXPECT_FALSE(Enabled(Bar(), CFormDlgBar::IDC_NEXT_PAGE));
    QTest::mouseClick(Widget(Bar(), CFormDlgBar::IDC_PREV_PAGE), Qt::LeftButton);
    Pump();
    EXPECT_EQ(Config().m_previewPage, 2);
}

} // namespace
