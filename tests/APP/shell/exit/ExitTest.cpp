// Leaving the program with unsaved work: every way out asks the save
// question, and each answer does what it says. Also the print started from
// the shell, which asks nothing at all.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QWidget>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "../AppTestSupport.h"
#include "APP/frame/MainFrame.h"
#include "APP/panes/LinkDialogs.h"
#include "APP/panes/LinkTextGrid.h"
#include "APP/panes/PrintPane.h"
#include "APP/settings/AppProfile.h"
#include "document/VRNDoc.h"
#include "framework/printing/ViewIsotropicPrinting.h"
#include "merge/TextTable.h"
#include "platform/print/PrinterDC.h"
#include "platform/sys/ShellFolders.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"

namespace fs = std::filesystem;

namespace {

constexpr UINT kAskToSave = 61699;
constexpr UINT kAppExit = 57665;
constexpr UINT kLinkMode = 32974;
constexpr UINT kLinkTextStep = 1852;

std::string PaperPath() {
    return std::string(LUMORA_APPDIR) + "/FormData/product/L24A4.qvg";
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Press(HWND dialog, int id) {
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// The quit that an earlier program's frame left in the queue: a print run's
// message pump would take it for its own and abandon the job.
void DropStaleQuit() {
    Pump();
    MSG msg;
    while (::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

// The ways out a user has.
enum class Way { ExitCommand, CtrlQ, CloseMessage, WindowManager };

const char* Name(Way way) {
    switch (way) {
    case Way::ExitCommand:
        return "File > Exit";
    case Way::CtrlQ:
        return "Ctrl+Q";
    case Way::CloseMessage:
        return "WM_CLOSE";
    case Way::WindowManager:
        return "window manager's close";
    }
    return "";
}

class ExitTest : public testing::Test {
protected:
    void SetUp() override {
        DropStaleQuit();
        frame = StartWithFrame(app);
        ASSERT_NE(frame, nullptr);
        doc = app.NewDocument(PaperPath().c_str(), 0);
        ASSERT_NE(doc, nullptr);
        frame->MoveWindow(0, 0, 1000, 760);
        frame->ShowWindow(SW_SHOW);
        Pump();
        hwnd = frame->m_hWnd;
    }
    void TearDown() override {
        CTextTable::SetPrintRowRangeSource(nullptr);
        app.ExitInstance();
    }

    // The document saved under a name, then changed as a user changes it.
    void SaveThenEdit(const std::string& path) {
        fs::remove(path);
        ASSERT_TRUE(doc->DoSave(path));
        ASSERT_FALSE(doc->IsModified());
        saved = Bytes(path);
        ASSERT_FALSE(saved.empty());
        frame->SendCommand(kLinkMode);
        Pump();
        ASSERT_TRUE(doc->IsLinkMode());
        ASSERT_TRUE(doc->IsModified());
    }

    void Leave(Way way) {
        switch (way) {
        case Way::ExitCommand:
            frame->SendCommand(kAppExit);
            break;
        case Way::CtrlQ: {
            CWnd* view = frame->GetRightView();
            QWidget* target = view ? WidgetOfWindow(view->m_hWnd) : nullptr;
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier);
            break;
        }
        case Way::CloseMessage:
            frame->SendMessage(WM_CLOSE);
            break;
        case Way::WindowManager: {
            QWidget* top = WidgetOfWindow(hwnd);
            ASSERT_NE(top, nullptr);
            top->close();
            break;
        }
        }
        Pump();
    }

    bool Running() const { return ::IsWindow(hwnd) && app.GetMainFrame() != nullptr; }
    size_t Asked() const {
        size_t n = 0;
        for (UINT id : responses.responder->ShownMessageIds())
            if (id == kAskToSave) ++n;
        return n;
    }

    ResponderScope responses;
    TestApp app;
    CMainFrame* frame = nullptr;
    CVRNDoc* doc = nullptr;
    HWND hwnd = nullptr;
    std::string saved;
};

TEST_F(ExitTest, EveryWayOutAsksAndEachAnswerDoesWhatItSays) {
    const std::string path = std::string(LUMORA_TEST_TMPDIR) + "/exit-ways.qvd";
    SaveThenEdit(path);
    for (Way way : {Way::ExitCommand, Way::CtrlQ, Way::CloseMessage, Way::WindowManager}) {
        SCOPED_TRACE(Name(way));
        // Cancel: the program goes on with the document as it was.
        responses.responder->Clear();
        responses.responder->AnswerMessage(kAskToSave, IDCANCEL);
        Leave(way);
        EXPECT_EQ(Asked(), 1u);
        ASSERT_TRUE(Running());
        EXPECT_EQ(frame->GetActiveDocument(), doc);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_TRUE(doc->IsLinkMode());
        EXPECT_EQ(Bytes(path), saved);
        EXPECT_TRUE(responses.responder->Problems().empty());
    }
    // The question names the file.
    const auto shown = responses.responder->Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text, "exit-ways.qvd への変更を保存しますか?");
    EXPECT_EQ(shown.back().type & 0xF, static_cast<UINT>(MB_YESNOCANCEL));
}

// No ends the program and leaves the file as it was; Yes writes the edited
// document first. One program per way and answer.
class ExitAnswerTest : public ExitTest, public testing::WithParamInterface<std::tuple<Way, int>> {};

TEST_P(ExitAnswerTest, TheAnswerDecidesWhatBecomesOfTheFile) {
    const auto [way, answer] = GetParam();
    const std::string path = std::string(LUMORA_TEST_TMPDIR) + "/exit-answer.qvd";
    SaveThenEdit(path);
    responses.responder->AnswerMessage(kAskToSave, answer);
    Leave(way);
    EXPECT_EQ(Asked(), 1u);
    EXPECT_FALSE(Running());
    if (answer == IDNO) {
        EXPECT_EQ(Bytes(path), saved);
    } else {
        EXPECT_NE(Bytes(path), saved);
        // What was written is the edited document: it opens in link mode.
        CVRNDoc reread;
        ASSERT_TRUE(reread.OnOpenDocument(path));
        EXPECT_TRUE(reread.IsLinkMode());
    }
    EXPECT_TRUE(responses.responder->Problems().empty());
}

std::string CaseName(const testing::TestParamInfo<std::tuple<Way, int>>& info) {
    static const char* const names[] = {"ExitCommand", "CtrlQ", "CloseMessage", "WindowManager"};
    return std::string(names[static_cast<int>(std::get<0>(info.param))]) +
           (std::get<1>(info.param) == IDNO ? "_No" : "_Yes");
}

INSTANTIATE_TEST_SUITE_P(Ways, ExitAnswerTest,
                         testing::Combine(testing::Values(Way::ExitCommand, Way::CtrlQ,
                                                          Way::CloseMessage, Way::WindowManager),
                                          testing::Values(IDNO, IDYES)),
                         CaseName);

// An untitled document is saved through the program's own document dialog:
// in the user's data folder, under the title, offering the document type.
TEST_F(ExitTest, YesOnAnUntitledDocumentAsksWhereAndACancelKeepsTheProgram) {
    frame->SendCommand(kLinkMode);
    Pump();
    ASSERT_TRUE(doc->IsModified());
    ASSERT_TRUE(doc->GetPathName().empty());
    const std::string target = std::string(LUMORA_TEST_TMPDIR) + "/exit-untitled.qvd";
    fs::remove(target);
    struct Seen {
        QString folder, file;
        QStringList filters;
        bool overFrame = false;
    };
    std::vector<Seen> seen;
    auto look = [&](const ModalRequest& r) {
        auto* dialog = qobject_cast<QFileDialog*>(r.widget);
        Seen s;
        if (dialog) {
            s.folder = QDir(dialog->directory()).canonicalPath();
            const QStringList files = dialog->selectedFiles();
            s.file = files.isEmpty() ? QString() : QFileInfo(files.front()).fileName();
            s.filters = dialog->nameFilters();
            // Qt centres a dialog on its parent: the frame.
            s.overFrame = dialog->parentWidget() == WidgetOfWindow(hwnd);
        }
        seen.push_back(s);
        return dialog;
    };
    // Yes, then the dialog is cancelled: the program goes on, nothing written.
    responses.responder->AnswerMessage(kAskToSave, IDYES);
    responses.responder->AnswerFileDialog([&](const ModalRequest& r) {
        look(r);
        return IDCANCEL;
    });
    Leave(Way::CloseMessage);
    ASSERT_TRUE(Running());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(fs::exists(target));
    ASSERT_EQ(seen.size(), 1u);
    // An untitled document, no folder used yet: the documents folder (the
    // home folder without one).
    const std::string documents = GetSpecialFolderPath(CSIDL_PERSONAL);
    const std::string start = fs::is_directory(documents) ? documents : GetHomeFolder();
    EXPECT_EQ(seen[0].folder.toStdString(),
              QDir(QString::fromStdString(start)).canonicalPath().toStdString());
    EXPECT_EQ(seen[0].file.toStdString(), "名称未設定.qvd");
    EXPECT_EQ(seen[0].filters, QStringList{QStringLiteral("Lumora ﾌｧｲﾙ (*.qvd)")});
    EXPECT_TRUE(seen[0].overFrame);

    // Yes, and a name chosen: the file is written and the program ends.
    responses.responder->AnswerMessage(kAskToSave, IDYES);
    responses.responder->AnswerFileDialog([&](const ModalRequest& r) {
        auto* dialog = look(r);
        if (!dialog) return IDCANCEL;
        dialog->selectFile(QString::fromStdString(target));
        return IDOK;
    });
    Leave(Way::CtrlQ);
    EXPECT_FALSE(Running());
    EXPECT_TRUE(fs::exists(target));
    EXPECT_TRUE(responses.responder->Problems().empty());
}

// A document nobody changed goes without a question.
TEST_F(ExitTest, AnUnchangedDocumentEndsWithoutAQuestion) {
    ASSERT_FALSE(doc->IsModified());
    Leave(Way::CtrlQ);
    EXPECT_FALSE(Running());
    EXPECT_EQ(Asked(), 0u);
}

// The merge data is the user's work too: a sort or an imported list makes
// the question come.
class MergeExitTest : public ExitTest {
protected:
    void SetUp() override {
        ExitTest::SetUp();
        if (HasFatalFailure()) return;
        CTextTable::SetPrintRowRangeSource([](int& first, int& last) {
            first = 0;
            last = CTextTable::kRows - 1;
            return true;
        });
        frame->SendCommand(kLinkMode);
        frame->SendCommand(kLinkTextStep);
        Pump();
        ASSERT_TRUE(doc->IsLinkMode());
        const std::string path = std::string(LUMORA_TEST_TMPDIR) + "/exit-merge.qvd";
        fs::remove(path);
        ASSERT_TRUE(doc->DoSave(path));
        ASSERT_FALSE(doc->IsModified());
    }
    // Closing asks, and Cancel keeps the program.
    void ExpectQuestionOnClose() {
        responses.responder->AnswerMessage(kAskToSave, IDCANCEL);
        Leave(Way::CloseMessage);
        EXPECT_EQ(Asked(), 1u);
        EXPECT_TRUE(Running());
        EXPECT_TRUE(responses.responder->Problems().empty());
    }
};

TEST_F(MergeExitTest, SortingTheListMakesTheQuestionCome) {
    CTextTable& table = doc->GetMergeTable();
    table.SetColumnTitle(0, "番号");
    for (int r = 0; r < 3; ++r)
        table.SetCell(0, r, std::to_string(3 - r).c_str());
    doc->SetModifiedFlag(FALSE);
    responses.responder->AnswerDialog(CLTTSortDlg::IDD, [](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        ::SendDlgItemMessage(h, 1370, CB_SETCURSEL, 0, 0);
        Press(h, IDOK);
        return IDOK;
    });
    frame->SendCommand(TextLinkTableWnd::ID_SORT);
    Pump();
    ASSERT_STREQ(table.GetCell(0, 0), "1");
    EXPECT_TRUE(doc->IsModified());
    ExpectQuestionOnClose();
}

TEST_F(MergeExitTest, ImportingATextFileMakesTheQuestionCome) {
    const std::string csv = std::string(LUMORA_TEST_TMPDIR) + "/exit-import.csv";
    {
        std::ofstream out(csv, std::ios::binary);
        out << "name,code\r\nA,1\r\nB,2\r\n";
    }
    responses.responder->AnswerFileDialog([&csv](const ModalRequest& r) {
        auto* dialog = qobject_cast<QFileDialog*>(r.widget);
        if (!dialog) return IDCANCEL;
        dialog->selectFile(QString::fromStdString(csv));
        return IDOK;
    });
    responses.responder->AnswerDialog(CLinkBindDlg::IDD, [](const ModalRequest& r) {
        Press(WindowOfWidget(r.widget), IDOK);
        return IDOK;
    });
    frame->SendCommand(TextLinkTableWnd::ID_READ_TEXT);
    Pump();
    ASSERT_STREQ(doc->GetMergeTable().GetCell(0, 1), "A");
    EXPECT_TRUE(doc->IsModified());
    ExpectQuestionOnClose();
}

// ---- the print from the shell ----------------------------------------------------------

class ShellPrintTest : public testing::Test {
protected:
    void SetUp() override {
        TestApp::MarkNotFirstRun();
        AppWriteProfileInt("ENVObject", "RssEnable", 0);
        // A document made and saved by the program itself.
        path = std::string(LUMORA_TEST_TMPDIR) + "/shellprint.qvd";
        {
            ResponderScope making;
            TestApp maker;
            ASSERT_TRUE(maker.InitInstance());
            CVRNDoc* doc = maker.NewDocument(PaperPath().c_str(), 0);
            ASSERT_NE(doc, nullptr);
            ASSERT_TRUE(doc->OnSaveDocument(path));
            maker.ExitInstance();
        }
        DropStaleQuit();
    }
    std::string path;
};

// A fresh profile: no first-run question, no window, the PDF beside the
// user's documents under the document's name, and status 0.
TEST_F(ShellPrintTest, PrintsWithoutAnyQuestionAndEndsWithStatusZero) {
    AppWriteProfileString("ENVObject", "AutoUpdate", nullptr);
    const std::string pdf = DefaultPdfOutput(PrintJobName("shellprint.qvd"));
    ASSERT_EQ(fs::path(pdf).filename().string(), "shellprint.pdf");
    fs::remove(pdf);
    ResponderScope responses;
    TestApp app;
    app.SetCommandLine({"/p", path});
    testing::internal::CaptureStdout();
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(::IsWindowVisible(frame->m_hWnd));
    // The program's own loop: the queued close ends it.
    const int status = app.Run();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::exists(pdf)) << pdf;
    EXPECT_EQ(out, pdf + "\n");
    EXPECT_EQ(app.GetLastPdfOutput(), pdf);
    // Nothing was put before the user, and the first-run question waits
    // for a start that has someone to answer it.
    EXPECT_TRUE(responses.responder->Shown().empty());
    EXPECT_EQ(AppGetProfileInt("ENVObject", "AutoUpdate", 7), 7u);
    EXPECT_EQ(AppGetProfileInt("ENVObject", "AutoUpdate", 8), 8u);
    fs::remove(pdf);
}

TEST_F(ShellPrintTest, ADocumentThatCannotBeReadEndsWithAMessageAndAFailureStatus) {
    struct Case {
        const char* name;
        bool damaged;
    };
    for (const Case& c :
         {Case{"shellprint-damaged.qvd", true}, Case{"shellprint-missing.qvd", false}}) {
        SCOPED_TRACE(c.name);
        const std::string bad = std::string(LUMORA_TEST_TMPDIR) + "/" + c.name;
        fs::remove(bad);
        if (c.damaged) {
            const std::string whole = Bytes(path);
            std::ofstream(bad, std::ios::binary) << whole.substr(0, whole.size() / 3);
        }
        ResponderScope responses;
        TestApp app;
        app.SetCommandLine({"/p", bad});
        testing::internal::CaptureStderr();
        EXPECT_FALSE(app.InitInstance());
        const int status = app.ExitInstance();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(status, 0);
        EXPECT_EQ(err.rfind("Lumora: " + bad + ": ", 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_TRUE(responses.responder->Shown().empty());
    }
}

// A paper of the catalogue that cannot be read fails the print only when
// the document stands on it; either way one line names that paper and why.
TEST_F(ShellPrintTest, ADamagedPaperFailsThePrintOnlyWhereTheDocumentUsesIt) {
    const struct {
        const char* paper;
        int status;
        const char* says;
    } cases[] = {{"L44A4", 0, "ﾄﾞｷｭﾒﾝﾄを開くことに失敗しました。"},
                 {"L24A4", 1, "用紙情報ファイルを取得できません。"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paper);
        const std::string dir =
            MakeAppFolderWithOwnPapers(LUMORA_TEST_TMPDIR "/print-" + std::string(c.paper));
        // The document stands on that folder's L24A4.
        const std::string document = dir + "/onpaper.qvd";
        {
            ResponderScope making;
            TestApp maker;
            maker.exePath = dir + "/Lumora";
            ASSERT_TRUE(maker.InitInstance());
            CVRNDoc* doc = maker.NewDocument((dir + "/FormData/product/L24A4.qvg").c_str(), 0);
            ASSERT_NE(doc, nullptr);
            ASSERT_TRUE(doc->OnSaveDocument(document));
            maker.ExitInstance();
        }
        DropStaleQuit();
        const std::string damaged = dir + "/FormData/product/" + c.paper + ".qvg";
        CutFile(damaged, 20);
        const std::string pdf = DefaultPdfOutput(PrintJobName("onpaper.qvd"));
        fs::remove(pdf);
        ResponderScope responses;
        TestApp app;
        app.exePath = dir + "/Lumora";
        app.SetCommandLine({"/p", document});
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const int status = app.InitInstance() ? app.Run() : app.ExitInstance();
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(fs::exists(pdf), c.status == 0);
        EXPECT_EQ(err, "Lumora: " + document + ": " + c.says + " " + damaged +
                           " ファイルが途中で切れています。\n");
        fs::remove(pdf);
    }
}

// The print pane tells where the PDF printer put the job.
TEST_F(ExitTest, ThePrintPaneAndTheStatusBarTellWhereThePdfWent) {
    const std::string path = std::string(LUMORA_TEST_TMPDIR) + "/paneprint.qvd";
    fs::remove(path);
    ASSERT_TRUE(doc->DoSave(path));
    frame->SendCommand(ID_STEP_PRINT);
    Pump();
    auto* pane = dynamic_cast<CPrintPropView*>(frame->GetLeftPane());
    ASSERT_NE(pane, nullptr);
    CPrintPropDialog* print = pane->GetPrintDialog();
    ASSERT_TRUE(print && print->m_hWnd);
    if (print->GetDlgItemText(CPrintPropDialog::IDC_PRINTER) != kPdfPrinterName) {
        HWND printers = ::GetDlgItem(print->m_hWnd, CPrintPropDialog::IDC_PRINTER);
        const auto at = ::SendMessage(printers, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(kPdfPrinterName));
        ASSERT_GE(at, 0);
        ::SendMessage(printers, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
        ::SendMessage(print->m_hWnd, WM_COMMAND,
                      MAKEWPARAM(CPrintPropDialog::IDC_PRINTER, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(printers));
        Pump();
    }
    ASSERT_EQ(print->GetDlgItemText(CPrintPropDialog::IDC_PRINTER), kPdfPrinterName);
    EXPECT_EQ(print->GetDlgItemText(CPrintPropDialog::IDC_PDF_OUTPUT), "");
    // An earlier file of the name stays: the job takes the next name.
    const std::string first = DefaultPdfOutput(PrintJobName(doc->GetTitle()));
    EXPECT_EQ(fs::path(first).filename().string(), "paneprint.pdf");
    const std::string second = (fs::path(first).parent_path() / "paneprint (2).pdf").string();
    fs::remove(second);
    std::ofstream(first, std::ios::binary) << "earlier";
    Press(print->m_hWnd, CPrintPropDialog::IDC_PRINT);
    PumpUntil([&] { return !app.GetLastPdfOutput().empty(); });
    EXPECT_EQ(app.GetLastPdfOutput(), second);
    EXPECT_EQ(Bytes(first), "earlier");
    EXPECT_GT(fs::file_size(second), 0u);
    EXPECT_EQ(print->GetDlgItemText(CPrintPropDialog::IDC_PDF_OUTPUT), second);
    CWnd* bar = frame->GetMessageBar();
    ASSERT_NE(bar, nullptr);
    char text[1024] = {};
    ::SendMessage(bar->m_hWnd, SB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_NE(std::string(text).find(second), std::string::npos) << text;
    // Saved under another name, the document's PDF is another file: the
    // one of the old name is not where the next print goes.
    const std::string renamed = std::string(LUMORA_TEST_TMPDIR) + "/住所ラベル.qvd";
    ASSERT_TRUE(doc->DoSave(renamed));
    Pump();
    EXPECT_EQ(print->GetDlgItemText(CPrintPropDialog::IDC_PDF_OUTPUT), "");
    ASSERT_TRUE(doc->DoSave(path));
    Pump();
    EXPECT_EQ(print->GetDlgItemText(CPrintPropDialog::IDC_PDF_OUTPUT), second)
        << "the file of the name again";
    fs::remove(renamed);
    fs::remove(first);
    fs::remove(second);
}

} // namespace

namespace {

// The save question is Qt's own box over the frame: its keys are its own,
// not the frame's. Ctrl+P in the box is no print step, and Escape is
// キャンセル. (Alt+N and Alt+Y are the X test's.)
TEST_F(ExitTest, TheQuestionsKeysAreItsOwn) {
    const std::string path = std::string(LUMORA_TEST_TMPDIR) + "/exit-keys.qvd";
    SaveThenEdit(path);
    const UINT step = frame->GetCurrentStep()->command;
    ASSERT_NE(step, 1846u);
    // The program's own responder: the box really opens.
    std::unique_ptr<ModalResponder> scripted = SetModalResponder(nullptr);
    bool seen = false, stuck = false;
    UINT stepWhileAsked = 0;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        seen = box != nullptr;
        if (!box) return;
        QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyClick(focus, Qt::Key_P, Qt::ControlModifier);
        Pump(1);
        stepWhileAsked = frame->GetCurrentStep()->command;
        QTest::keyClick(focus, Qt::Key_Escape);
    });
    // A key that never reached the box would leave it open: close it after a
    // while, so that the test ends and says so.
    QTimer::singleShot(3000, [&stuck] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            stuck = true;
            box->close();
        }
    });
    frame->SendMessage(WM_CLOSE);
    SetModalResponder(std::move(scripted));
    EXPECT_TRUE(seen);
    EXPECT_FALSE(stuck) << "Escape never reached the box";
    EXPECT_EQ(stepWhileAsked, step) << "the frame took a key pressed in the box";
    ASSERT_TRUE(Running());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Bytes(path), saved);
}

} // namespace
