// What the frame shows a user at its first size of 800 × 600: the keyboard
// way into the menu bar, where message boxes open, the status bar's fields.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>

#include "../AppTestSupport.h"
#include "APP/frame/MainFrame.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "resources/lumora/LumoraIds.h"

namespace {

class FrameFace : public testing::Test {
protected:
    void SetUp() override {
        frame = StartWithFrame(app);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(app.NewDocument(Paper().c_str(), 0), nullptr);
        frame->MoveWindow(0, 0, 800, 600);
        frame->ActivateFrame(SW_SHOWNORMAL);
        Pump();
    }
    void TearDown() override { app.ExitInstance(); }
    static std::string Paper() {
        return std::string(LUMORA_APPDIR) + "/FormData/product/L24A4.qvg";
    }
    QWidget* FrameWidget() { return WidgetOfWindow(frame->m_hWnd); }
    QMenuBar* Bar() { return FrameWidget()->findChild<QMenuBar*>(); }

    ResponderScope responses;
    TestApp app;
    CMainFrame* frame = nullptr;
};

TEST_F(FrameFace, F10OpensTheMenuBarFromTheViewAndShiftF10DoesNot) {
    QMenuBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    CWnd* view = frame->GetRightView();
    ASSERT_NE(view, nullptr);
    QWidget* target = WidgetOfWindow(view->m_hWnd);
    target->setFocus();
    view->SetFocus();
    Pump();

    QTest::keyClick(target, Qt::Key_F10, Qt::ShiftModifier);
    Pump();
    EXPECT_EQ(bar->activeAction(), nullptr);

    QTest::keyClick(target, Qt::Key_F10);
    Pump();
    QAction* first = nullptr;
    for (QAction* a : bar->actions())
        if (a->isVisible() && !a->isSeparator()) {
            first = a;
            break;
        }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(bar->activeAction(), first);
    auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open, first->menu());
    open->close();
    Pump();
}

TEST_F(FrameFace, AMessageBoxOpensOverTheMiddleOfItsOwner) {
    // Away from the middle of the screen, so that the two places differ.
    frame->MoveWindow(20, 30, 500, 360);
    Pump();
    InteractiveResponder shown;
    ScopedModalResponder scope(shown);
    QRect box;
    QTimer::singleShot(0, [&] {
        if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box = b->frameGeometry();
            b->reject();
        }
    });
    AfxMessageBox("テスト", MB_OK);
    RECT owner;
    frame->GetWindowRect(&owner);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_NEAR(box.center().x(), (owner.left + owner.right) / 2, 2);
    EXPECT_NEAR(box.center().y(), (owner.top + owner.bottom) / 2, 2);
}

} // namespace
