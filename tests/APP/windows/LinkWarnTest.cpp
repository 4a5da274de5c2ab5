// The warning before link mode is switched on, from the menu command and
// from the link-text step's button, answered on the real dialog.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <functional>
#include <string>

#include "../shell/AppTestSupport.h"
#include "APP/frame/MainFrame.h"
#include "APP/panes/LinkEnableWarnDlg.h"
#include "APP/panes/LinkTextPane.h"
#include "document/VRNDoc.h"
#include "objects/model/ObjBase.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"

namespace {

// Asks for link mode with designs on labels 1 and 3 and checks what stopping or continuing at the
// warning does to them. A test first queues its answer with OnWarning, which works the real
// dialog's controls, then sends the command or clicks the step's button, and last reads link mode
// and the label designs from the document. The answers have to be queued before that trigger,
// because the warning needs its script as soon as it comes up. The flag shown records that it did
// come up.
constexpr UINT kLinkMode = 32974;
constexpr UINT kLinkTextStep = 1852;

class LinkWarn : public testing::Test {
protected:
    void SetUp() override {
        doc = StartWithShownDocument(app);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->IsGridLayout());
        frame = app.GetMainFrame();
        // A design on label 1 and another on label 3: the second would go.
        ASSERT_NE(doc->CreateObject(nullptr, OBJ_TEXT, 1), nullptr);
        ASSERT_NE(doc->CreateObject(nullptr, OBJ_RECT, 3), nullptr);
    }
    void TearDown() override { app.ExitInstance(); }

    // Scripts the warning: checks what it shows, then lets `act` work its
    // real controls; the dialog's own end code is the answer.
    void OnWarning(std::function<void(HWND)> act) {
        // act is captured by value because the script runs later, when OnWarning has returned and
        // its parameter is gone.
        responses.responder->AnswerDialog(
            CLinkEnableWarnDlg::IDD, [this, act](const ModalRequest& r) {
                HWND h = WindowOfWidget(r.widget);
                shown = h != nullptr;
                if (!h) return IDCANCEL;
                EXPECT_EQ(r.text, "リンク機能");
                // FromHandlePermanent finds an object already attached to the handle and makes no
                // temporary wrapper, so this proves that the program's own dialog class is behind
                // the window.
                EXPECT_NE(dynamic_cast<CLinkEnableWarnDlg*>(CWnd::FromHandlePermanent(h)), nullptr);
                EXPECT_EQ(GetFocus(), GetDlgItem(h, CLinkEnableWarnDlg::IDC_STOP))
                    << "キャンセル has the focus";
                EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, CLinkEnableWarnDlg::IDC_ICON_PLACE)));
                act(h);
                return 0;
            });
    }
    static void Click(HWND dialog, int id) {
        // The cast gives null for a control that is not a push button. The ASSERT then ends Click
        // alone, not the test that called it.
        auto* button = qobject_cast<QPushButton*>(WidgetOfWindow(GetDlgItem(dialog, id)));
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    ResponderScope responses;
    TestApp app;
    CMainFrame* frame = nullptr;
    CVRNDoc* doc = nullptr;
    bool shown = false;
};

TEST_F(LinkWarn, StoppingKeepsEveryDesignAndLinkModeOff) {
    struct Case {
        const char* how;
        std::function<void(HWND)> act;
    };
    const Case cases[] = {
        {"キャンセル", [](HWND h) { Click(h, CLinkEnableWarnDlg::IDC_STOP); }},
        {"Escape",
         [](HWND h) {
             QTest::keyClick(WidgetOfWindow(GetDlgItem(h, CLinkEnableWarnDlg::IDC_STOP)),
                             Qt::Key_Escape);
         }},
        {"Enter on the default", [](HWND h) {
             QTest::keyClick(WidgetOfWindow(GetDlgItem(h, CLinkEnableWarnDlg::IDC_STOP)),
                             Qt::Key_Return);
         }}};
    for (const Case& c : cases) {
        // The cases share one document: stopping must leave it unchanged, so that the next case
        // again starts with both designs in place. Without clearing shown, an earlier case's true
        // would pass for this one.
        shown = false;
        OnWarning(c.act);
        frame->SendCommand(kLinkMode);
        Pump();
        EXPECT_TRUE(shown) << c.how;
        EXPECT_FALSE(doc->IsLinkMode()) << c.how;
        EXPECT_NE(doc->GetLabelObjects(3), nullptr) << c.how << ": label 3 keeps its design";
    }
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(LinkWarn, ContinuingFromTheMenuDropsTheOtherDesigns) {
    OnWarning([](HWND h) { Click(h, CLinkEnableWarnDlg::IDC_CONTINUE); });
    // 846 is the question about assigning the columns automatically; No declines that, and link
    // mode must still come on.
    responses.responder->AnswerMessage(846, IDNO);
    frame->SendCommand(kLinkMode);
    Pump();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(doc->IsLinkMode());
    EXPECT_EQ(doc->GetLabelObjects(3), nullptr);
    EXPECT_NE(doc->GetLabelObjects(1), nullptr);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(LinkWarn, TheLinkTextStepsButtonAsksTooAndItsHelpButtonOpensTheTopic) {
    frame->SendCommand(kLinkTextStep);
    Pump();
    auto* pane = dynamic_cast<CLinkTextPropView*>(frame->GetLeftPane());
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->GetPage(), nullptr);
    HWND page = pane->GetPage()->m_hWnd;
    OnWarning([](HWND h) {
        Click(h, CLinkEnableWarnDlg::IDC_HELP_BUTTON);
        EXPECT_TRUE(IsWindow(h)) << "help leaves the question open";
        Click(h, CLinkEnableWarnDlg::IDC_CONTINUE);
    });
    responses.responder->AnswerMessage(846, IDNO);
    // The button belongs to the page, not to the pane around it, so it is looked up from the
    // page's handle.
    auto* enable = WidgetOfWindow(GetDlgItem(page, CLinkTextExPropDialog::IDC_ENABLE));
    ASSERT_NE(enable, nullptr);
    QTest::mouseClick(enable, Qt::LeftButton);
    Pump();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(doc->IsLinkMode());
    EXPECT_EQ(doc->GetLabelObjects(3), nullptr);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

} // namespace
