// The account the frame writes for the X checks (LUMORA_CHECK_DIR): what a
// step switch leaves in the folder, a request answered without a switch,
// and nothing at all in a program started without the variable.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../AppTestSupport.h"
#include "APP/frame/MainFrame.h"
#include "tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr UINT kTextStep = 1995;
constexpr int kTextEditId = 2022;
// The reporter waits 1.5 s for the bars to settle; a loaded machine gets more.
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
}

TEST_F(CheckReporterTest, RequestIsAnsweredWithoutAStepSwitch) {
    Start(true);
    frame->SendCommand(kTextStep);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(Pane(kTextStep)); }, kWaitMs));
    fs::remove(Pane(kTextStep));
    std::ofstream(folder / "request").close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(Pane(kTextStep)); }, kWaitMs));
    EXPECT_FALSE(fs::exists(folder / "request"));
    EXPECT_TRUE(HasLine(ReadFileBytes(Pane(kTextStep)), "PANE "));
}

TEST_F(CheckReporterTest, WithoutTheVariableTheFrameWritesNothing) {
    Start(false);
    frame->SendCommand(kTextStep);
    std::ofstream(folder / "request").close();
    // Longer than the reporter's settling time.
    QTest::qWait(2500);
    EXPECT_TRUE(fs::exists(folder / "request"));
    EXPECT_FALSE(fs::exists(Pane(kTextStep)));
    EXPECT_FALSE(fs::exists(folder / "guide.txt"));
}

} // namespace
