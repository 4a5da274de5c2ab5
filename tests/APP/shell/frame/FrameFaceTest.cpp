// What the frame shows a user at its first size of 800 × 600: the keyboard
// way into the menu bar, where message boxes open, the status bar's fields.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>

#include "../AppTestSupport.h"
#include "APP/frame/MainFrame.h"
#include "APP/frame/ObjSizeUIWnd.h"
#include "framework/VRNEvent.h"
#include "framework/bars/FormDlgBar.h"
#include "framework/bars/VRNStatusBar.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "platform/ui/docview/Document.h"
#include "resources/lumora/LumoraIds.h"

namespace {

// Starts the application with its frame and one document, acts on it through key events, commands
// and a dispatched event, and then compares what the widgets really show. The tests cross between
// window handles and Qt widgets, because the frame answers to the first while focus, geometry and
// text fit are read from the second. Each action is followed by Pump before its result is checked,
// so that pending events have been handled.
class FrameFace : public testing::Test {
protected:
    void SetUp() override {
        frame = StartWithFrame(app);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(app.NewDocument(Paper().c_str(), 0), nullptr);
        // A fixed size keeps the geometry checks independent of the screen, from which the frame's
        // own first rectangle is derived.
        frame->MoveWindow(0, 0, 800, 600);
        frame->ActivateFrame(SW_SHOWNORMAL);
        Pump();
    }
    void TearDown() override { app.ExitInstance(); }
    static std::string Paper() {
        return std::string(LUMORA_APPDIR) + "/FormData/product/L24A4.qvg";
    }
    QWidget* FrameWidget() { return WidgetOfWindow(frame->m_hWnd); }
    // The frame's shown control of that id.
    QWidget* Shown(int id) {
        // The search is recursive, so controls nested in bars and panes are found too. Hidden ones
        // are passed over, which means a control of another step gives null until that step is in
        // front.
        for (QWidget* w : FrameWidget()->findChildren<QWidget*>()) {
            HWND h = WindowOfWidget(w);
            if (h && ::GetDlgCtrlID(h) == id && w->isVisibleTo(FrameWidget())) return w;
        }
        return nullptr;
    }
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

    // Shift+F10 goes first, while no menu is open; after the plain F10 the bar would already have
    // an active action.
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
    // An open popup would otherwise take the input and outlast the test body.
    open->close();
    Pump();
}

TEST_F(FrameFace, AMessageBoxOpensOverTheMiddleOfItsOwner) {
    // Away from the middle of the screen, so that the two places differ.
    frame->MoveWindow(20, 30, 500, 360);
    Pump();
    // Only a box that is really put up has a geometry, so this responder stands in for the
    // fixture's during the test.
    InteractiveResponder shown;
    ScopedModalResponder scope(shown);
    QRect box;
    // AfxMessageBox returns only once the box is dismissed, so the closing step has to be queued
    // beforehand and runs inside the box's own event loop. If no message box is found, the
    // rectangle stays empty and the assertion below fails.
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

TEST_F(FrameFace, TheObjectSizeFieldsStandBesideTheirIconsAndFollowTheDocument) {
    CVRNStatusBar* bar = frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    auto* sizes = dynamic_cast<CObjSizeUIWnd*>(bar->GetObjSizeBar());
    ASSERT_NE(sizes, nullptr);
    // What a view reports of a selected object.
    CVRNStatusBarEvent report;
    // Coordinates are in tenths, and the last two fields show width and height, not right and
    // bottom: 9000 + 12345 = 21345 reads "2134.5", and 99999 - 20 = 99979 reads "9997.9".
    report.m_rect = RECT{-12345, 20, 9000, 99999};
    report.m_flags = SBE_RECT;
    CVRNEvent envelope(&report);
    CVRNApp::DispatchEvent(envelope);
    auto idle = [&] {
        frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        Pump();
    };
    idle();
    RECT pane;
    bar->GetItemRect(CVRNStatusBar::PANE_OBJSIZE, &pane);
    // RECT excludes its right and bottom edges while a QRect built from two points includes them,
    // hence the 1 taken off each.
    const QRect paneRect(QPoint(pane.left, pane.top), QPoint(pane.right - 1, pane.bottom - 1));
    QWidget* barWidget = WidgetOfWindow(bar->m_hWnd);
    // Fields and icons have a different parent from the pane, so all are mapped to the status
    // bar's coordinates before being compared.
    auto onBar = [&](HWND h) {
        QWidget* w = WidgetOfWindow(h);
        return QRect(w->mapTo(barWidget, QPoint(0, 0)), w->size());
    };
    std::vector<QRect> icons;
    for (UINT id : {CObjSizeUIWnd::IDC_POS_ICON, CObjSizeUIWnd::IDC_SIZE_ICON})
        icons.push_back(onBar(::GetDlgItem(sizes->m_hWnd, static_cast<int>(id))));
    const char* shown[] = {"-1234.5", "2.0", "2134.5", "9997.9"};
    for (int i = 0; i < 4; ++i) {
        HWND field = sizes->Edit(i).m_hWnd;
        const QRect r = onBar(field);
        EXPECT_TRUE(paneRect.contains(r)) << i;
        for (const QRect& icon : icons)
            EXPECT_FALSE(r.intersects(icon)) << i;
        EXPECT_EQ(sizes->Edit(i).GetWindowText(), shown[i]);
        std::string why;
        EXPECT_TRUE(ShowsWholeText(WidgetOfWindow(field), &why)) << i << ": " << why;
        EXPECT_TRUE(WidgetOfWindow(field)->isEnabled()) << i;
    }
    // The pane with the mouse icon shows its whole text beside it.
    RECT position;
    bar->GetItemRect(CVRNStatusBar::PANE_POSITION, &position);
    // The icon is counted as a square as high as the pane, plus 4 pixels of spacing: a pane 100
    // wide and 20 high leaves 76 for the text.
    const int room = position.right - position.left - (position.bottom - position.top) - 4;
    EXPECT_GE(room, QFontMetrics(barWidget->font()).horizontalAdvance("000.0, 000.0"));

    // Another document in front: the values were the last one's, and go;
    // the fields stay ready for what the new one reports.
    CDocument* first = frame->GetActiveDocument();
    ASSERT_NE(app.NewDocument(Paper().c_str(), 0), nullptr);
    Pump();
    idle();
    EXPECT_NE(frame->GetActiveDocument(), first);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sizes->Edit(i).GetWindowText(), "") << i;
        EXPECT_TRUE(WidgetOfWindow(sizes->Edit(i).m_hWnd)->isEnabled()) << i;
    }
}

TEST_F(FrameFace, TheSheetBandShowsTheWholeProductNumber) {
    frame->SendCommand(ID_STEP_SHEET);
    Pump();
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    Pump();
    QWidget* field = Shown(CFormDlgBar::IDC_PRODUCT_NUMBER);
    ASSERT_NE(field, nullptr);
    std::string why;
    EXPECT_TRUE(ShowsWholeText(field, &why)) << why;
    // An empty field would also fit, so the text reported through why must contain the paper's
    // number as well.
    EXPECT_NE(why.find("L24A4"), std::string::npos) << why;
}

} // namespace
