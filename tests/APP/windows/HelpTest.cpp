// The help as a user reaches it: the HELP button on the menu bar's row, F1
// in the panes, the help menu's commands and the help window's own lists.
#include <gtest/gtest.h>

#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextBrowser>

#include <algorithm>
#include <string>
#include <vector>

#include "../shell/AppTestSupport.h"
#include "APP/frame/MainFrame.h"
#include "APP/panes/LinkEnableWarnDlg.h"
#include "document/VRNDoc.h"
#include "framework/controls/IHelpButton.h"
#include "framework/dialogs/VRNPropertyPage.h"
#include "framework/views/VRNPropertyView.h"
#include "objects/model/ObjBase.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "resources/lumora/LumoraIds.h"

namespace {

// Drives the running program along the routes to its help and checks which page and tab the help
// window ends on. The fixture starts the program with a shown document; the tests then send frame
// commands, clicks or keys, pump the waiting messages and read the result through GetHelpWindow,
// GetHelpWindowPage and GetHelpWindowTab. Those are global functions, so a page left by one step
// is still seen by the next unless it is turned or the window closed. Two tests ask for help
// inside a modal dialog, with the clicks made by the script that answers it.
constexpr UINT kTextStep = 1995, kPrintStep = 1846, kLinkTextStep = 1852, kLayoutStep = 1993;

class Help : public testing::Test {
protected:
    void SetUp() override {
        doc = StartWithShownDocument(app);
        ASSERT_NE(doc, nullptr);
        frame = app.GetMainFrame();
        // The program's idle time, which puts the help button on the bar.
        app.OnIdle(0);
    }
    void TearDown() override {
        // The program must end first: the check below is about what its ending leaves behind. A
        // help window that stayed would also be found by the next test in the process.
        app.ExitInstance();
        EXPECT_EQ(GetHelpWindow(), nullptr) << "the help window goes with the program";
    }
    // Looks a control up by object name and type below the help window. Null when there is no help
    // window or when nothing matches both, so callers test the result before use.
    template <typename T> T* Part(const char* name) {
        QWidget* w = GetHelpWindow();
        return w ? w->findChild<T*>(name) : nullptr;
    }
    // The first control of the pane (or of a window in it) that takes the
    // keyboard focus.
    QWidget* FocusInPane(CWnd* in = nullptr) {
        CWnd* pane = in ? in : frame->GetLeftPane();
        if (!pane) return nullptr;
        QWidget* root = WidgetOfWindow(pane->m_hWnd);
        if (!root) return nullptr;
        // Takes the first match in findChildren's order. The focus test reads one bit:
        // Qt::ClickFocus is 2, and 2 & 1 is 0, so a control that takes focus by mouse alone is
        // passed over, while Qt::StrongFocus is 11 and passes. A widget for which WindowOfWidget
        // gives no handle is passed over too.
        for (QWidget* w : root->findChildren<QWidget*>())
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
                WindowOfWidget(w))
                return w;
        return nullptr;
    }

    ResponderScope responses;
    TestApp app;
    CMainFrame* frame = nullptr;
    CVRNDoc* doc = nullptr;
};

TEST_F(Help, TheHelpButtonSitsAtTheMenuBarsRightEndAndOpensThePanesTopic) {
    CIHelpButton* button = frame->GetHelpButton();
    ASSERT_NE(button, nullptr);
    QWidget* widget = WidgetOfWindow(button->m_hWnd);
    ASSERT_NE(widget, nullptr);
    auto* bar = WidgetOfWindow(frame->m_hWnd)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->cornerWidget(Qt::TopRightCorner), widget);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_GT(widget->mapTo(bar, QPoint(0, 0)).x(), bar->width() / 2);
    struct Case {
        UINT step;
        const char* page;
    };
    // The help window is not closed between cases, so the later clicks must turn the page of a
    // window that is already open. Neighbouring cases name different pages, which makes a page
    // left standing fail.
    for (const Case& c : {Case{kPrintStep, "print.html"}, Case{kLayoutStep, "layout.html"},
                          Case{kLinkTextStep, "link.html"}}) {
        frame->SendCommand(c.step);
        Pump();
        QTest::mouseClick(widget, Qt::LeftButton);
        Pump();
        ASSERT_NE(GetHelpWindow(), nullptr) << c.page;
        EXPECT_TRUE(GetHelpWindow()->isVisible());
        EXPECT_EQ(GetHelpWindowPage(), c.page);
    }
}

// Every step's pane, and every page of a pane with pages: F1 opens the
// page of the step shown (a page with a help page of its own, that one).
TEST_F(Help, F1InAPaneOpensItsPage) {
    struct Case {
        UINT step;
        std::vector<const char*> pages; // by page of the pane; the last for the rest
    };
    const Case cases[] = {
        {ID_STEP_SHEET, {"sheet.html"}},
        {ID_STEP_BACKGROUND, {"background.html"}},
        {kTextStep, {"text.html", "effect.html", "circletext.html"}},
        {ID_STEP_PICTURE, {"picture.html"}},
        {ID_STEP_FIGURE, {"figure.html"}},
        {kLayoutStep, {"layout.html"}},
        {kPrintStep, {"print.html", "printoffset.html"}},
        {kLinkTextStep, {"link.html"}},
    };
    for (const Case& c : cases) {
        frame->SendCommand(c.step);
        Pump();
        auto* pane = dynamic_cast<CVRNPropertyView*>(frame->GetLeftPane());
        ASSERT_NE(pane, nullptr) << c.step;
        auto* tabs = dynamic_cast<CVRNTabDialog*>(pane->GetDialog());
        // A pane without a tab dialog, or whose sheet has no window, counts as 0 pages; the loop
        // below still runs once, for the pane itself.
        const int pages = tabs && tabs->m_sheet.m_hWnd ? tabs->m_sheet.GetPageCount() : 0;
        for (int n = 0; n < std::max(pages, 1); ++n) {
            if (pages > 0) {
                tabs->m_sheet.SetActivePage(n);
                Pump();
            }
            // With the window closed first, the page read below has to come from this F1 and not
            // from the one before.
            CloseHelpWindow();
            QWidget* focus = FocusInPane(pages > 0 ? tabs->m_sheet.GetActivePage() : nullptr);
            ASSERT_NE(focus, nullptr) << c.step << " page " << n;
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_F1);
            Pump();
            ASSERT_NE(GetHelpWindow(), nullptr) << c.step;
            // Past the end of the list the last entry holds: the print step lists 2 pages, so n =
            // 0 gives print.html and n = 1 or 3 gives printoffset.html.
            const char* want = c.pages[std::min<size_t>(size_t(n), c.pages.size() - 1)];
            EXPECT_EQ(GetHelpWindowPage(), want)
                << "F1 on " << focus->metaObject()->className() << " of page " << n;
        }
    }
}

TEST_F(Help, TheHelpMenusCommandsOpenContentsKeywordsAndSearch) {
    frame->SendCommand(ID_HELP_CONTENTS);
    Pump();
    ASSERT_NE(GetHelpWindow(), nullptr);
    EXPECT_EQ(GetHelpWindowTab(), 0);
    EXPECT_EQ(GetHelpWindowPage(), "index.html");
    auto* contents = Part<QListWidget>("contents");
    ASSERT_NE(contents, nullptr);
    EXPECT_GE(contents->count(), 12);
    contents->setCurrentRow(3);
    EXPECT_EQ(GetHelpWindowPage(), "background.html");

    frame->SendCommand(ID_HELP_USING_CMD);
    Pump();
    EXPECT_EQ(GetHelpWindowTab(), 1);
    auto* filter = Part<QLineEdit>("keywordFilter");
    auto* keywords = Part<QListWidget>("keywords");
    ASSERT_TRUE(filter && keywords);
    // The kana travel as the text of a single key event with no real key code; a key click with a
    // plain char could not carry them.
    QTest::sendKeyEvent(QTest::Click, filter, Qt::Key_unknown, QString::fromUtf8("ロック"),
                        Qt::NoModifier);
    // ASSERT, because item(0) of an empty list is null and the next line uses it.
    ASSERT_GE(keywords->count(), 1);
    EXPECT_TRUE(keywords->item(0)->text().startsWith(QString::fromUtf8("ロック")));
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_EQ(GetHelpWindowPage(), "layout.html");

    frame->SendCommand(ID_HELP_SEARCH);
    Pump();
    EXPECT_EQ(GetHelpWindowTab(), 2);
    auto* query = Part<QLineEdit>("query");
    auto* results = Part<QListWidget>("results");
    ASSERT_TRUE(query && results);
    QTest::sendKeyEvent(QTest::Click, query, Qt::Key_unknown, QString::fromUtf8("スライダー"),
                        Qt::NoModifier);
    QTest::keyClick(query, Qt::Key_Return);
    ASSERT_EQ(results->count(), 1) << "only the effect page speaks of sliders";
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {},
                      results->visualItemRect(results->item(0)).center());
    EXPECT_EQ(GetHelpWindowPage(), "effect.html");
    auto* page = Part<QTextBrowser>("page");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->toPlainText().contains(QString::fromUtf8("飾り文字")));
}

TEST_F(Help, TheMakersPagesSayWhenNoAddressIsSet) {
    for (UINT id : {ID_HOMEPAGE, ID_SUPPORT_PAGE}) {
        // Each pass needs a fresh record: the comparison below wants exactly one 3421, and a
        // message kept from the homepage pass would make two.
        responses.responder->Clear();
        responses.responder->AnswerMessage(3421, IDOK);
        frame->SendCommand(id);
        Pump();
        EXPECT_EQ(responses.responder->ShownMessageIds(), std::vector<UINT>{3421}) << id;
    }
}

TEST_F(Help, TheLinkWarningsHelpButtonOpensTheLinkPage) {
    ASSERT_NE(doc->CreateObject(nullptr, OBJ_RECT, 2), nullptr);
    responses.responder->AnswerDialog(CLinkEnableWarnDlg::IDD, [](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        QTest::mouseClick(WidgetOfWindow(GetDlgItem(h, CLinkEnableWarnDlg::IDC_HELP_BUTTON)),
                          Qt::LeftButton);
        EXPECT_EQ(GetHelpWindowPage(), "link.html");
        return IDCANCEL;
    });
    frame->SendCommand(ID_LINK_MODE);
    Pump();
    EXPECT_FALSE(doc->IsLinkMode());
    EXPECT_EQ(GetHelpWindowPage(), "link.html");
}

// Help asked for from a modal dialog is read while the dialog stays up: a
// click in its contents turns the page, a key typed there stays there.
TEST_F(Help, TheHelpWindowTakesClicksAndKeysWhileTheDialogItExplainsIsUp) {
    ASSERT_NE(doc->CreateObject(nullptr, OBJ_RECT, 2), nullptr);
    bool stillUp = false;
    responses.responder->AnswerDialog(CLinkEnableWarnDlg::IDD, [&](const ModalRequest& r) {
        r.widget->show();
        HWND h = WindowOfWidget(r.widget);
        QTest::mouseClick(WidgetOfWindow(GetDlgItem(h, CLinkEnableWarnDlg::IDC_HELP_BUTTON)),
                          Qt::LeftButton);
        Pump();
        auto* contents = Part<QListWidget>("contents");
        if (!contents) {
            // A fatal ASSERT returns without a value and would not compile in a lambda that
            // returns one, so the failure is added by hand and the dialog cancelled.
            ADD_FAILURE() << "no help window";
            return IDCANCEL;
        }
        // Through the window system, where a modal window blocks the others.
        QWindow* help = GetHelpWindow()->windowHandle();
        if (!help) {
            ADD_FAILURE() << "the help window has no window";
            return IDCANCEL;
        }
        const QRect row = contents->visualItemRect(contents->item(3));
        // The click is sent to the help's QWindow, so the row's centre is moved from viewport to
        // window coordinates: a viewport at (10, 40) turns (50, 8) into (60, 48).
        const QPoint at = contents->viewport()->mapTo(GetHelpWindow(), row.center());
        QTest::mouseClick(help, Qt::LeftButton, {}, at);
        Pump();
        EXPECT_EQ(GetHelpWindowPage(), "background.html");
        auto* filter = Part<QLineEdit>("keywordFilter");
        if (filter) {
            if (auto* tabs = GetHelpWindow()->findChild<QTabWidget*>()) tabs->setCurrentIndex(1);
            GetHelpWindow()->activateWindow();
            filter->setFocus();
            for (char c : std::string("link"))
                QTest::keyClick(help, c);
            // Escape would cancel the warning if it got there; in the help it must leave both the
            // dialog and the typed text alone.
            QTest::keyClick(help, Qt::Key_Escape);
            Pump();
            EXPECT_EQ(filter->text(), "link");
        }
        // Read while the script still runs, since the IDCANCEL it returns answers the dialog.
        // stillUp starts false, so a warning that never came fails the test as well.
        stillUp = r.widget->isVisible();
        return IDCANCEL;
    });
    frame->SendCommand(ID_LINK_MODE);
    Pump();
    EXPECT_TRUE(stillUp) << "a key in the help reached the dialog";
}

} // namespace
