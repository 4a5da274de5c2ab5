// The account the frame writes for the X checks (LUMORA_CHECK_DIR): what a
// step switch leaves in the folder, a request answered without a switch,
// where the start menu's controls are, and nothing at all in a program
// started without the variable.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtTest/QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../AppTestSupport.h"
#include "APP/frame/CheckReporter.h"
#include "APP/frame/MainFrame.h"
#include "APP/frame/TopMenuDlg2.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "resources/lumora/LumoraIds.h"
#include "tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr UINT kTextStep = 1995;
constexpr int kTextEditId = 2022;
// The reporter waits for the frame to settle, at most 1.5 s; a loaded machine
// gets more.
constexpr int kWaitMs = 15000;

bool HasLine(const std::string& text, const std::string& head) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(head, 0) == 0) return true;
    return false;
}

class CheckReporterTest : public testing::Test {
protected:
    void Start(bool withFolder) {
        folder = fs::path(LUMORA_TEST_TMPDIR) / "check";
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (withFolder)
            ::setenv("LUMORA_CHECK_DIR", folder.c_str(), 1);
        else
            ::unsetenv("LUMORA_CHECK_DIR");
        frame = StartWithFrame(app);
        ASSERT_NE(frame, nullptr);
        const std::string paper = std::string(LUMORA_APPDIR) + "/FormData/product/L24A4.qvg";
        ASSERT_NE(app.NewDocument(paper.c_str(), 0), nullptr);
        Pump();
    }
    void TearDown() override {
        ::unsetenv("LUMORA_CHECK_DIR");
        if (frame) app.ExitInstance();
    }
    fs::path Pane(UINT command) const {
        return folder / ("pane-" + std::to_string(command) + ".txt");
    }
    // Shows the start menu over the frame, on the build's pictures, and
    // hands the menu's window to look while it stands. A scripted dialog is
    // answered unshown; this one is shown as the program's modal loop shows
    // it, before the events after its start run.
    void ShowStartMenu(const std::function<void(HWND)>& look) {
        CTopMenuDlg2 menu(frame, LUMORA_APPDIR);
        responses.responder->AnswerDialog(IDD_TOP_MENU, [&](const ModalRequest& r) {
            const HWND shown = WindowOfWidget(r.widget);
            ::ShowWindow(shown, SW_SHOW);
            look(shown);
            return IDCANCEL;
        });
        EXPECT_EQ(menu.DoModal(), IDCANCEL);
    }

    ResponderScope responses;
    TestApp app;
    CMainFrame* frame = nullptr;
    fs::path folder;
};

TEST_F(CheckReporterTest, StepSwitchLeavesPicturesAndTheAccountOfItsPane) {
    Start(true);
    frame->SendCommand(kTextStep);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(Pane(kTextStep)); }, kWaitMs));
    EXPECT_TRUE(fs::file_size(folder / "step-1995.png") > 0);
    EXPECT_TRUE(fs::file_size(folder / "pane-1995.png") > 0);
    EXPECT_FALSE(fs::exists(folder / "pane-1995.txt.part"));
    // Every step's guide button, by its command.
    const std::string guide = ReadFileBytes(folder / "guide.txt");
    for (const GuideStep& step : CMainFrame::GetGuideSteps())
        EXPECT_TRUE(HasLine(guide, std::to_string(step.command) + " ")) << step.command;
    const std::string pane = ReadFileBytes(Pane(kTextStep));
    for (const char* head : {"FRAME ", "PANE ", "PANECLIENT ", "SCROLL ", "VIEW "})
        EXPECT_TRUE(HasLine(pane, head)) << head;
    // The text edit a check types into, with where it is on the screen.
    EXPECT_TRUE(HasLine(pane, "CTRL " + std::to_string(kTextEditId) + " "));
    EXPECT_TRUE(HasLine(pane, "TAB "));
    // The menu bar's titles, the file menu's within the frame's top row,
    // and the control with the keyboard.
    RECT title{}, top{};
    ASSERT_TRUE(::GetMenuItemRect(frame->m_hWnd, ::GetMenu(frame->m_hWnd), 0, &title));
    ::GetWindowRect(frame->m_hWnd, &top);
    EXPECT_TRUE(title.left >= top.left && title.right > title.left && title.top == top.top);
    EXPECT_TRUE(HasLine(pane, "MENU 0 " + std::to_string(title.left) + " " +
                                  std::to_string(title.top) + " "));
    EXPECT_TRUE(HasLine(pane, "MENU 6 "));
    EXPECT_TRUE(HasLine(pane, "FOCUS "));
}

// The frame's picture in the folder is the frame as it stands now.
bool ShowsTheFrame(const fs::path& picture, CMainFrame* frame) {
    const QImage written(QString::fromStdString(picture.string()));
    return !written.isNull() &&
           written.convertToFormat(QImage::Format_RGB32) == GrabWindowImage(frame->m_hWnd);
}

HWND FindControl(HWND parent, int id) {
    for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(c) == id) return c;
        if (HWND inner = FindControl(c, id)) return inner;
    }
    return nullptr;
}

// A frame still changing after the switch (here the pane's text box, every
// 20 ms for a while) is photographed once it has stopped, not in between.
TEST_F(CheckReporterTest, TheStepIsWrittenOnceTheFrameHasStoppedChanging) {
    Start(true);
    frame->SendCommand(kTextStep);
    const HWND edit = FindControl(frame->m_hWnd, kTextEditId);
    ASSERT_NE(edit, nullptr);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ::SetWindowText(edit, ("tick " + std::to_string(++ticks)).c_str());
        if (ticks == 15) ticker.stop();
    });
    ticker.start(20);
    int ticksWhenWritten = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (!fs::exists(Pane(kTextStep))) return false;
            ticksWhenWritten = ticks;
            return true;
        },
        kWaitMs));
    EXPECT_EQ(ticksWhenWritten, 15);
    EXPECT_TRUE(ShowsTheFrame(folder / "step-1995.png", frame));
}

// A request is answered with the step's picture and account as the frame
// shows them after what the check did since the switch.
TEST_F(CheckReporterTest, RequestIsAnsweredWithoutAStepSwitch) {
    Start(true);
    frame->SendCommand(kTextStep);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(Pane(kTextStep)); }, kWaitMs));
    fs::remove(Pane(kTextStep));
    fs::remove(folder / "step-1995.png");
    ::SetWindowText(FindControl(frame->m_hWnd, kTextEditId), "changed since the switch");
    std::ofstream(folder / "request").close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(Pane(kTextStep)); }, kWaitMs));
    EXPECT_FALSE(fs::exists(folder / "request"));
    EXPECT_TRUE(HasLine(ReadFileBytes(Pane(kTextStep)), "PANE "));
    EXPECT_TRUE(ShowsTheFrame(folder / "step-1995.png", frame));
}

// The start menu's own controls, not their parts, in creation order: the
// news list, the picture buttons, the search box; a check presses a button
// at the centre of its line. The menu's first account may come before the
// window has settled where it stands; asked again, the reporter gives
// exactly where the controls are.
TEST_F(CheckReporterTest, StartMenuTellsWhereEachOfItsShownControlsIs) {
    Start(true);
    const fs::path account = folder / "topmenu.txt";
    ShowStartMenu([&](HWND menu) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(account); }, kWaitMs));
        std::vector<int> ids{IDC_TOP_NEWS};
        for (const CTopMenuDlg2::ButtonPlace& place : CTopMenuDlg2::GetButtonTable())
            if (::GetDlgItem(menu, static_cast<int>(place.command)))
                ids.push_back(static_cast<int>(place.command));
        ids.push_back(IDC_TOP_SEARCH);
        std::vector<int> written;
        std::istringstream lines(ReadFileBytes(account));
        for (std::string tag, rest; lines >> tag;) {
            int id = 0;
            lines >> id;
            std::getline(lines, rest);
            EXPECT_EQ(tag, "CTRL");
            written.push_back(id);
        }
        EXPECT_EQ(written, ids);

        Pump();
        fs::remove(account);
        frame->GetCheckReporter()->StartMenuShown(menu);
        ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(account); }, kWaitMs));
        std::string expected;
        for (int id : ids) {
            RECT r{};
            ::GetWindowRect(::GetDlgItem(menu, id), &r);
            expected += "CTRL " + std::to_string(id) + " " + std::to_string(r.left) + " " +
                        std::to_string(r.top) + " " + std::to_string(r.right) + " " +
                        std::to_string(r.bottom) + "\n";
        }
        EXPECT_EQ(ReadFileBytes(account), expected);
        EXPECT_FALSE(fs::exists(folder / "topmenu.txt.part"));
    });
}

TEST_F(CheckReporterTest, WithoutTheVariableTheFrameWritesNothing) {
    Start(false);
    frame->SendCommand(kTextStep);
    std::ofstream(folder / "request").close();
    ShowStartMenu([](HWND) { Pump(); });
    // Longer than the reporter's settling time.
    QTest::qWait(2500);
    EXPECT_TRUE(fs::exists(folder / "request"));
    EXPECT_FALSE(fs::exists(Pane(kTextStep)));
    EXPECT_FALSE(fs::exists(folder / "guide.txt"));
    EXPECT_FALSE(fs::exists(folder / "topmenu.txt"));
}

} // namespace
