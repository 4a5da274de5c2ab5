// The start menu as a user meets it: its face and buttons come from the
// pictures of the USES folder, and each button tells the frame one choice.
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <filesystem>

#include "APP/frame/RssListBox.h"
#include "APP/frame/TopMenuDlg2.h"
#include "StartMenuSupport.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "resources/lumora/LumoraIds.h"

namespace {

using StartMenuTest = StartMenuFixture;

// A file that is missing or unreadable gives a null image, whose size counts as empty.
QSize PictureSize(const std::string& path) {
    return QImage(QString::fromStdString(path)).size();
}

TEST_F(StartMenuTest, TheShippedPicturesLayTheMenuOut) {
    // The build's own USES folder: the window is the background's size and
    // each button sits at its place with its picture's size; purposes
    // without a picture have no button.
    const std::string uses = std::string(LUMORA_APPDIR) + "/USES/";
    const QSize bg = PictureSize(uses + "bg.bmp");
    // Without a readable background there is no size to compare the window with, so the test stops
    // here.
    ASSERT_FALSE(bg.isEmpty());
    CTopMenuDlg2 menu(frame);
    int buttons = 0;
    // The checks run inside the answer because the window and its buttons exist only while DoModal
    // is running.
    responses.responder->AnswerDialog(IDD_TOP_MENU, [&](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        RECT client{};
        ::GetClientRect(h, &client);
        EXPECT_EQ(client.right, bg.width());
        EXPECT_EQ(client.bottom, bg.height());
        char caption[64] = {};
        ::GetWindowText(h, caption, sizeof caption);
        EXPECT_STREQ(caption, "トップメニュー");
        for (const CTopMenuDlg2::ButtonPlace& place : CTopMenuDlg2::GetButtonTable()) {
            SCOPED_TRACE(place.baseName);
            const std::string normal = uses + place.baseName + ".bmp";
            // A button needs both its normal and its focus picture; with either one missing there
            // must be no control at all.
            const bool pictured = std::filesystem::exists(normal) &&
                                  std::filesystem::exists(uses + place.baseName + "_.bmp");
            HWND button = ::GetDlgItem(h, static_cast<int>(place.command));
            EXPECT_EQ(button != nullptr, pictured);
            if (!button) continue;
            ++buttons;
            const QSize size = PictureSize(normal);
            // This r is the button's rectangle and hides the request r of the enclosing function.
            const RECT r = ItemRect(h, static_cast<int>(place.command));
            EXPECT_EQ(r.left, place.x);
            EXPECT_EQ(r.top, place.y);
            EXPECT_EQ(r.right - r.left, size.width());
            EXPECT_EQ(r.bottom - r.top, size.height());
            // Every button lies inside the face.
            EXPECT_LE(r.right, client.right);
            EXPECT_LE(r.bottom, client.bottom);
        }
        // The search box and the news list have fixed places that do not depend on any picture:
        // 140 x 25 at 340, 180 and 598 x 65 at 29, 504.
        const RECT search = ItemRect(h, IDC_TOP_SEARCH);
        EXPECT_EQ(search.left, 340);
        EXPECT_EQ(search.top, 180);
        EXPECT_EQ(search.right, 480);
        EXPECT_EQ(search.bottom, 205);
        const RECT news = ItemRect(h, IDC_TOP_NEWS);
        EXPECT_EQ(news.left, 29);
        EXPECT_EQ(news.top, 504);
        EXPECT_EQ(news.right, 627);
        EXPECT_EQ(news.bottom, 569);
        return IDCANCEL;
    });
    EXPECT_EQ(menu.DoModal(), IDCANCEL);
    // The shipped purposes 1-6 and the six command buttons.
    EXPECT_EQ(buttons, 12);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(StartMenuTest, MissingPicturesLeaveTheirButtonsOutSilently) {
    const std::string folder = MakeAppFolder("missing");
    const std::string uses = folder + "/USES/";
    // A background of another size than the shipped one shows that the window takes its size from
    // the picture.
    WritePicture(uses + "bg.bmp", 320, 240, Qt::white);
    WritePicture(uses + "01.bmp", 40, 30, Qt::red);
    WritePicture(uses + "01_.bmp", 40, 30, Qt::blue);
    WritePicture(uses + "02.bmp", 40, 30, Qt::red);   // no focus picture
    WritePicture(uses + "sh_.bmp", 40, 30, Qt::blue); // no normal picture
    WritePicture(uses + "op.bmp", 60, 20, Qt::red);
    WritePicture(uses + "op_.bmp", 60, 20, Qt::blue);
    // The second argument makes the menu take its pictures from this folder instead of the
    // application's.
    CTopMenuDlg2 menu(frame, folder);
    std::vector<int> made;
    responses.responder->AnswerDialog(IDD_TOP_MENU, [&](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        RECT client{};
        ::GetClientRect(h, &client);
        EXPECT_EQ(client.right, 320);
        EXPECT_EQ(client.bottom, 240);
        // Every place in the table is tried, so a button made from half a pair would appear in the
        // list too.
        for (const CTopMenuDlg2::ButtonPlace& place : CTopMenuDlg2::GetButtonTable())
            if (::GetDlgItem(h, static_cast<int>(place.command)))
                made.push_back(static_cast<int>(place.command));
        return IDCANCEL;
    });
    EXPECT_EQ(menu.DoModal(), IDCANCEL);
    // 01 and op are the two complete pairs and give 2224 and 2256, in the order of the table.
    EXPECT_EQ(made, (std::vector<int>{2224, 2256}));
    EXPECT_EQ(menu.GetButtons().size(), 0u) << "the buttons go with the window";
    // Only the dialog itself was shown: no message about the pictures.
    ASSERT_EQ(responses.responder->Shown().size(), 1u);
    EXPECT_EQ(responses.responder->Shown()[0].kind, ModalKind::Dialog);
}

TEST_F(StartMenuTest, NoBackgroundCancelsWithMessage883) {
    const std::string folder = MakeAppFolder("nobg");
    // One complete button pair is present, so the missing background is the sole reason for the
    // menu to give up.
    WritePicture(folder + "/USES/op.bmp", 60, 20, Qt::red);
    WritePicture(folder + "/USES/op_.bmp", 60, 20, Qt::blue);
    CTopMenuDlg2 menu(frame, folder);
    // No dialog answer is queued, because DoModal has to return before the menu appears; the
    // message box is all that gets shown.
    EXPECT_EQ(menu.DoModal(), IDCANCEL);
    const auto shown = responses.responder->Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, ModalKind::MessageBox);
    EXPECT_EQ(shown[0].id, 883u);
    EXPECT_EQ(shown[0].text, "トップメニューの背景画像がありません。");
}

TEST_F(StartMenuTest, AButtonShowsItsFocusPictureWhileFocusedOrHovered) {
    const std::string folder = MakeAppFolder("focus");
    // The two pictures of a button differ just in colour, so one pixel tells which of them is
    // drawn.
    WriteAllPictures(folder, QColor(200, 0, 0), QColor(0, 0, 200));
    CTopMenuDlg2 menu(frame, folder);
    responses.responder->AnswerDialog(IDD_TOP_MENU, [&](const ModalRequest& r) {
        r.widget->show();
        HWND h = WindowOfWidget(r.widget);
        HWND purpose = ::GetDlgItem(h, 2224), open = ::GetDlgItem(h, 2256);
        EXPECT_TRUE(purpose && open);
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // by EXPECT and the dialog is left by hand.
        if (!purpose || !open) return IDCANCEL;
        // The pictures are solid, so the middle pixel stands for the whole button.
        auto centre = [](HWND button) {
            const QImage image = GrabWindowImage(button);
            return image.pixelColor(image.width() / 2, image.height() / 2);
        };
        ::SetFocus(::GetDlgItem(h, IDC_TOP_SEARCH));
        // The focus now rests on the search box, so neither button has it. Pumping lets the
        // buttons repaint before they are grabbed.
        Pump();
        EXPECT_EQ(centre(purpose), QColor(200, 0, 0));
        ::SetFocus(purpose);
        Pump();
        EXPECT_EQ(centre(purpose), QColor(0, 0, 200));
        // The other button must keep its normal picture; only one can have the focus.
        EXPECT_EQ(centre(open), QColor(200, 0, 0));
        // Hovering takes the focus, so the picture follows the mouse.
        QWidget* openWidget = WidgetOfWindow(open);
        // The event is built by hand and sent straight to the widget, so the test does not depend
        // on where the real pointer is. No button is held: moving alone must be enough.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), openWidget->mapToGlobal(QPointF(5, 5)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(openWidget, &move);
        Pump();
        EXPECT_EQ(::GetFocus(), open);
        EXPECT_EQ(centre(open), QColor(0, 0, 200));
        // The button that lost the focus has to repaint with its normal picture as well.
        EXPECT_EQ(centre(purpose), QColor(200, 0, 0));
        return IDCANCEL;
    });
    EXPECT_EQ(menu.DoModal(), IDCANCEL);
}

// What one press left in the dialog.
struct Choice {
    // The field order matters: the table of cases fills Choice by position, so {0, 0, 1} means
    // open and {0, 0, 0, 1} means pageFailed. Fields left out stay 0.
    int purpose = 0;
    int purposeChosen = 0, open = 0, pageFailed = 0, quit = 0, paper = 0, search = 0;
    bool operator==(const Choice&) const = default;
};

Choice ChoiceOf(const CTopMenuDlg2& menu) {
    // The values must come in the order of Choice's fields; after the first, a swapped pair of
    // flags would still compile.
    return {menu.m_nPurpose, menu.m_bPurposeChosen, menu.m_bOpen,  menu.m_bPageFailed,
            menu.m_bQuit,    menu.m_bNewFromPaper,  menu.m_bSearch};
}

// Lets a failed comparison print the fields by name. It has to be in the namespace of Choice for
// the test library to find it.
std::ostream& operator<<(std::ostream& out, const Choice& c) {
    return out << "purpose " << c.purpose << " chosen " << c.purposeChosen << " open " << c.open
               << " pageFailed " << c.pageFailed << " quit " << c.quit << " paper " << c.paper
               << " search " << c.search;
}

// Runs a new menu for each case and compares everything a press can leave behind: the result of
// DoModal, the choice, the search text, the address opened and the command posted to the frame.
TEST_F(StartMenuTest, EachButtonLeavesItsChoiceOrKeepsTheMenuOpen) {
    const std::string folder = MakeAppFolder("buttons");
    WriteAllPictures(folder, Qt::red, Qt::blue);
    struct Case {
        const char* name;
        int id;
        bool click;        // a real click; else the command as the range handler gets it
        const char* typed; // into the search box first
        const char* howTo; // the how-to page's address
        bool ends;         // the menu closed with IDOK
        Choice choice;
        const char* opened; // the address the desktop got
    };
    // The purpose is the command minus 2223: 2224 gives 1 and 2237 gives 14. Presses that leave
    // the menu open have an empty choice, while 2262 closes it with OK and leaves an empty choice
    // too.
    const Case cases[] = {
        {"purpose 1", 2224, true, "", "", true, {1, 1}, nullptr},
        {"purpose 13", 2236, true, "", "", true, {13, 1}, nullptr},
        {"purpose 14", 2237, true, "", "", true, {14, 1}, nullptr},
        {"purpose 12 has no button", 2235, false, "", "", true, {12, 1}, nullptr},
        {"open", 2256, true, "", "", true, {0, 0, 1}, nullptr},
        {"how-to without address", 2257, true, "", "", false, {}, nullptr},
        {"how-to refused", 2257, true, "", "file:///etc/passwd", true, {0, 0, 0, 1}, nullptr},
        {"how-to opened",
         2257,
         true,
         "",
         "https://example.test/howto",
         false,
         {},
         "https://example.test/howto"},
        {"help", 2258, true, "", "", false, {}, nullptr},
        {"quit", 2259, true, "", "", true, {0, 0, 0, 0, 1}, nullptr},
        {"paper", 2260, true, "", "", true, {0, 0, 0, 0, 0, 1}, nullptr},
        {"search without text", 2261, true, "", "", false, {}, nullptr},
        {"search", 2261, true, "L24", "", true, {0, 0, 0, 0, 0, 0, 1}, nullptr},
        {"last of the range", 2262, false, "", "", true, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A catcher for each case starts with an empty list, so an address of an earlier case
        // cannot be counted again.
        UrlCatcher catcher;
        CTopMenuDlg2 menu(frame, folder);
        // The address is set before DoModal, so it is in place when the how-to button is pressed.
        menu.m_strHowToUrl = c.howTo;
        responses.responder->AnswerDialog(IDD_TOP_MENU, [&](const ModalRequest& r) {
            r.widget->show();
            HWND h = WindowOfWidget(r.widget);
            if (*c.typed)
                QTest::keyClicks(WidgetOfWindow(::GetDlgItem(h, IDC_TOP_SEARCH)), c.typed);
            // 2235 and 2262 are sent as commands instead of being clicked; SendMessage returns
            // only after the command has been handled.
            if (c.click)
                ClickItem(h, c.id);
            else
                ::SendMessage(h, WM_COMMAND, MAKEWPARAM(c.id, BN_CLICKED), 0);
            return IDCANCEL; // pressed only when the menu is still open
        });
        // A press that closes the menu gives IDOK. If it stays open, the handler's IDCANCEL closes
        // it, so the result tells the two apart.
        EXPECT_EQ(menu.DoModal(), c.ends ? IDOK : IDCANCEL);
        EXPECT_EQ(ChoiceOf(menu), c.choice);
        EXPECT_EQ(menu.m_strSearch, c.typed);
        // The catcher takes the file scheme too, so an empty list in the refused case shows that
        // the address was not passed on to the desktop.
        EXPECT_EQ(catcher.urls,
                  c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
        // Help asks the main window for the help contents, posted.
        EXPECT_EQ(TakePostedCommand(frame->m_hWnd),
                  c.id == 2258 ? MAKEWPARAM(ID_HELP_CONTENTS, 1) : 0u);
        // Without a page of its own, the how-to guide is the help's start-menu page.
        if (c.id == 2257 && !*c.howTo) {
            EXPECT_EQ(GetHelpWindowPage(), "startmenu.html");
        }
    }
    EXPECT_TRUE(responses.responder->Problems().empty());
}

// Return in the search box must act like the search button: with A4 typed it closes the menu with
// OK and sets the search flag, with nothing typed the menu stays open.
TEST_F(StartMenuTest, EnterSearchesOnlyWithAText) {
    const std::string folder = MakeAppFolder("enter");
    WriteAllPictures(folder, Qt::red, Qt::blue);
    for (const char* typed : {"", "A4"}) {
        SCOPED_TRACE(typed);
        CTopMenuDlg2 menu(frame, folder);
        responses.responder->AnswerDialog(IDD_TOP_MENU, [&](const ModalRequest& r) {
            r.widget->show();
            QWidget* edit = WidgetOfWindow(::GetDlgItem(WindowOfWidget(r.widget), IDC_TOP_SEARCH));
            edit->setFocus();
            QTest::keyClicks(edit, typed);
            // Return is pressed in the edit itself, which has the focus, so no button is involved.
            QTest::keyClick(edit, Qt::Key_Return);
            return IDCANCEL;
        });
        const bool text = *typed != 0;
        EXPECT_EQ(menu.DoModal(), text ? IDOK : IDCANCEL);
        EXPECT_EQ(menu.m_bSearch, text ? 1 : 0);
        // The typed text is kept in either case, so the caller finds exactly what stood in the
        // box.
        EXPECT_EQ(menu.m_strSearch, typed);
    }
}

TEST_F(StartMenuTest, TheSearchTextComesBackAndPaperChoicesWaitForThePaperDialog) {
    const std::string folder = MakeAppFolder("nopaper");
    WriteAllPictures(folder, Qt::red, Qt::blue);
    CTopMenuDlg2 menu(frame, folder);
    // Both members are set before DoModal, since the window takes over the text and the button
    // states when it is created.
    menu.m_strSearch = "ラベル";
    menu.m_bPaperChoice = false;
    responses.responder->AnswerDialog(IDD_TOP_MENU, [&](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        char text[64] = {};
        ::GetDlgItemText(h, IDC_TOP_SEARCH, text, sizeof text);
        EXPECT_STREQ(text, "ラベル");
        // Without a paper dialog the buttons that lead to it cannot be pressed.
        for (const CTopMenuDlg2::ButtonPlace& place : CTopMenuDlg2::GetButtonTable()) {
            // Commands below 2256 are the purposes, 2260 is paper and 2261 is search. That leaves
            // 2256 to 2259, which are open, how-to, help and quit, enabled.
            const bool paper =
                place.command < 2256 || place.command == 2260 || place.command == 2261;
            HWND button = ::GetDlgItem(h, static_cast<int>(place.command));
            // All the pictures were written, so each place in the table must have its button: the
            // choice is disabled, not left out.
            EXPECT_NE(button, nullptr) << place.baseName;
            EXPECT_EQ(::IsWindowEnabled(button) != FALSE, !paper) << place.baseName;
        }
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_TOP_SEARCH)));
        return IDCANCEL;
    });
    EXPECT_EQ(menu.DoModal(), IDCANCEL);
    // Cancelling leaves each choice field at 0; the search text set beforehand counts as no
    // choice.
    EXPECT_EQ(ChoiceOf(menu), Choice{});
}

} // namespace
