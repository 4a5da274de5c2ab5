// The frame's start-menu loop: what each choice of the menu leads to, the
// menu coming back at start-up until a paper is chosen, and the end of the
// program when the first menu is left.
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include "APP/frame/TopMenuDlg2.h"
#include "APP/settings/AppProfile.h"
#include "StartMenuSupport.h"
#include "document/VRNDoc.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "resources/lumora/LumoraIds.h"

namespace {

std::string PaperPath() {
    return std::string(LUMORA_APPDIR) + "/FormData/product/L24A4.qvg";
}

// Stands in for the paper dialog: records what the frame asked and answers
// what the test says.
struct PaperDialogProbe {
    std::vector<CMainFrame::PaperDialogRequest> requests;
    std::vector<CMainFrame::PaperDialogAnswer> answers; // in order; Cancel after the last
    void Install() {
        CMainFrame::SetPaperDialogRunner([this](const CMainFrame::PaperDialogRequest& r) {
            requests.push_back(r);
            if (requests.size() <= answers.size()) return answers[requests.size() - 1];
            return CMainFrame::PaperDialogAnswer{};
        });
    }
};

// A start-menu step: work the shown menu like a user.
using MenuStep = std::function<void(HWND)>;

void AnswerMenu(ScriptedResponder& responder, MenuStep step) {
    responder.AnswerDialog(IDD_TOP_MENU, [step](const ModalRequest& r) {
        r.widget->show();
        step(WindowOfWidget(r.widget));
        return IDCANCEL; // pressed only when the step left the menu open
    });
}

MenuStep Press(int id, const char* typed = "") {
    return [id, typed](HWND h) {
        if (*typed) QTest::keyClicks(WidgetOfWindow(::GetDlgItem(h, IDC_TOP_SEARCH)), typed);
        if (::GetDlgItem(h, id))
            ClickItem(h, id);
        else // no picture for it in this build: the command the button would send
            ::SendMessage(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    };
}

size_t CountShown(const ScriptedResponder& responder, ModalKind kind, UINT id = 0) {
    size_t n = 0;
    for (const ShownModal& m : responder.Shown())
        if (m.kind == kind && (id == 0 || m.id == id)) ++n;
    return n;
}

class FrameLoopTest : public StartMenuFixture {
protected:
    void SetUp() override {
        StartMenuFixture::SetUp();
        probe.Install();
        // A paper is chosen: each run of the loop shows the menu once.
        ASSERT_NE(app.NewDocument(PaperPath().c_str(), 0), nullptr);
        Pump();
    }
    PaperDialogProbe probe;
};

TEST_F(FrameLoopTest, EachChoiceLeadsWhereTheMenuSays) {
    struct Case {
        const char* name;
        MenuStep step;
        bool paperDialog;
        DWORD mask;
        BOOL focus;
        const char* filter;
        size_t fileDialogs;
    };
    const Case cases[] = {
        {"purpose 1", Press(2224), true, 0x80000000u, FALSE, "", 0},
        {"purpose 2", Press(2225), true, 0x40000000u, FALSE, "", 0},
        {"purpose 13", Press(2236), true, 0x00080000u, FALSE, "", 0},
        {"a paper", Press(2260), true, 0x80000000u, TRUE, "", 0},
        {"search", Press(2261, "L24"), true, 0, TRUE, "L24", 0},
        {"Enter searches",
         [](HWND h) {
             QWidget* edit = WidgetOfWindow(::GetDlgItem(h, IDC_TOP_SEARCH));
             edit->setFocus();
             QTest::keyClicks(edit, "A4");
             QTest::keyClick(edit, Qt::Key_Return);
         },
         true, 0, TRUE, "A4", 0},
        {"open", Press(2256), false, 0, FALSE, "", 1},
        {"how-to guide", Press(2257), false, 0, FALSE, "", 0},
        {"Escape", [](HWND) {}, false, 0, FALSE, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responses.responder->Clear();
        probe.requests.clear();
        AnswerMenu(*responses.responder, c.step);
        frame->SendCommand(ID_TOP_MENU);
        Pump();
        EXPECT_EQ(CountShown(*responses.responder, ModalKind::Dialog, IDD_TOP_MENU), 1u);
        ASSERT_EQ(probe.requests.size(), c.paperDialog ? 1u : 0u);
        if (c.paperDialog) {
            EXPECT_EQ(probe.requests[0].purposeMask, c.mask);
            EXPECT_EQ(probe.requests[0].focusFilter, c.focus);
            EXPECT_EQ(probe.requests[0].filterText, c.filter);
            EXPECT_EQ(probe.requests[0].appFolder, app.GetAppDir());
        }
        EXPECT_EQ(CountShown(*responses.responder, ModalKind::FileDialog), c.fileDialogs);
        // Nothing ends the program, and editing goes on in the frame.
        ASSERT_NE(app.GetMainFrame(), nullptr);
        EXPECT_TRUE(::IsWindowVisible(frame->m_hWnd));
        EXPECT_TRUE(responses.responder->Problems().empty());
    }
}

TEST_F(FrameLoopTest, TheMenuCommandsAndThePaperDialogsOkMakeADocument) {
    // The guide bar's first button and "目的の選択から" both run the loop.
    AnswerMenu(*responses.responder, [](HWND) {});
    frame->SendCommand(ID_GUIDE_MENU);
    Pump();
    AnswerMenu(*responses.responder, [](HWND) {});
    frame->PostMessage(WM_COMMAND, ID_NEW_BY_PURPOSE);
    Pump();
    EXPECT_EQ(CountShown(*responses.responder, ModalKind::Dialog, IDD_TOP_MENU), 2u);
    // The paper dialog's OK makes a new document on its paper and rotation.
    CDocument* before = frame->GetActiveDocument();
    probe.answers = {{TRUE, std::string(LUMORA_APPDIR) + "/FormData/product/L12A4.qvg", 90, ""}};
    AnswerMenu(*responses.responder, Press(2224));
    frame->SendCommand(ID_TOP_MENU);
    Pump();
    ASSERT_EQ(probe.requests.size(), 1u);
    CVRNDoc* doc = frame->GetLabelDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(static_cast<CDocument*>(doc), before);
    EXPECT_EQ(doc->GetLabelCount(), 12);
    // Ctrl+N's command asks the paper dialog for purpose 1 without a menu.
    frame->SendCommand(ID_NEW_BY_PAPER);
    ASSERT_EQ(probe.requests.size(), 2u);
    EXPECT_EQ(probe.requests[1].purposeMask, 0x80000000u);
    EXPECT_FALSE(probe.requests[1].focusFilter);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(FrameLoopTest, WithoutAPaperDialogItsCommandsAreDisabled) {
    CMainFrame::SetPaperDialogRunner(nullptr);
    CCmdUI ui;
    ui.m_nID = 32775;
    ui.DoUpdate(frame, FALSE);
    EXPECT_FALSE(ui.m_enabled);
    // The menu shows the purpose buttons, but they cannot be pressed.
    bool checked = false;
    AnswerMenu(*responses.responder, [&](HWND h) {
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, 2224)));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, 2260)));
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, 2256)));
        checked = true;
    });
    frame->SendCommand(ID_TOP_MENU);
    Pump();
    EXPECT_TRUE(checked);
}

// A start of the program with the start menu on; the menu runs once the
// posted command comes, inside the first Pump.
class StartUpMenuTest : public testing::Test {
protected:
    void SetUp() override {
        PointAppFolderAtTheBuild();
        TestApp::MarkNotFirstRun();
        AppWriteProfileInt("ENVObject", "RssEnable", 0);
        AppWriteProfileInt("ENVObject", "ShowTopMenu", 1);
        probe.Install();
    }
    void TearDown() override {
        CMainFrame::SetPaperDialogRunner(nullptr);
        app.ExitInstance();
    }
    ResponderScope responses;
    TestApp app;
    PaperDialogProbe probe;
};

TEST_F(StartUpMenuTest, TheMenuComesBackUntilAPaperIsChosen) {
    bool hiddenFrame = false;
    std::string searchShown;
    // First: "choose a paper", where the user types a filter and cancels.
    AnswerMenu(*responses.responder, [&](HWND h) {
        hiddenFrame = !::IsWindowVisible(app.GetMainFrame()->m_hWnd);
        Press(2260)(h);
    });
    probe.answers = {{FALSE, "", 0, "A4"}, {TRUE, PaperPath(), 0, ""}};
    // Then the how-to guide, our own help while no page is set, beside the
    // menu, then purpose 2 with a paper chosen.
    std::string guide;
    AnswerMenu(*responses.responder, [&](HWND h) {
        Press(2257)(h);
        guide = GetHelpWindowPage();
        char text[64] = {};
        ::GetDlgItemText(h, IDC_TOP_SEARCH, text, sizeof text);
        searchShown = text;
        Press(2225)(h);
    });
    ASSERT_TRUE(app.InitInstance());
    Pump();
    EXPECT_TRUE(hiddenFrame) << "the first menu stands alone";
    EXPECT_EQ(CountShown(*responses.responder, ModalKind::Dialog, IDD_TOP_MENU), 2u);
    EXPECT_EQ(guide, "startmenu.html");
    // The filter typed in the paper dialog is the next menu's search text.
    EXPECT_EQ(searchShown, "A4");
    ASSERT_EQ(probe.requests.size(), 2u);
    EXPECT_EQ(probe.requests[0].purposeMask, 0x80000000u);
    EXPECT_TRUE(probe.requests[0].focusFilter);
    EXPECT_EQ(probe.requests[1].purposeMask, 0x40000000u);
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(::IsWindowVisible(frame->m_hWnd));
    CVRNDoc* doc = frame->GetLabelDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(doc->GetLabelShape(), nullptr);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

// A blank document exists at start, but no paper: leaving the first menu,
// by Escape or by "ed", ends the program.
void ExpectTheFirstMenuEndsTheProgram(TestApp& app, ScriptedResponder& responder, MenuStep step) {
    AnswerMenu(responder, step);
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.GetMainFrame(), nullptr);
    Pump();
    EXPECT_EQ(app.GetMainFrame(), nullptr) << "the frame is gone";
    EXPECT_EQ(CountShown(responder, ModalKind::Dialog, IDD_TOP_MENU), 1u);
    EXPECT_TRUE(responder.Problems().empty());
}

TEST_F(StartUpMenuTest, EscapeFromTheFirstMenuEndsTheProgram) {
    ExpectTheFirstMenuEndsTheProgram(app, *responses.responder, [](HWND) {});
}

TEST_F(StartUpMenuTest, QuitInTheFirstMenuEndsTheProgram) {
    ExpectTheFirstMenuEndsTheProgram(app, *responses.responder, Press(2259));
}

TEST_F(StartUpMenuTest, WithTheMenuOffTheFrameComesFirstAndALaterMenuDoesNotEndIt) {
    AppWriteProfileInt("ENVObject", "ShowTopMenu", 0);
    ASSERT_TRUE(app.InitInstance());
    Pump();
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(::IsWindowVisible(frame->m_hWnd));
    EXPECT_TRUE(responses.responder->Shown().empty());
    AnswerMenu(*responses.responder, [](HWND) {});
    frame->SendCommand(ID_TOP_MENU);
    Pump();
    EXPECT_EQ(CountShown(*responses.responder, ModalKind::Dialog, IDD_TOP_MENU), 1u);
    ASSERT_EQ(app.GetMainFrame(), frame);
    EXPECT_TRUE(::IsWindowVisible(frame->m_hWnd));
}

} // namespace
