// Keyboard editing in the label view, with real key events on its window:
// arrow-key runs as one undo step, Tab cycling, scrolling keys, and the
// browser keys as undo and redo.
#include "ViewFixture.h"
#include "resources/lumora/LumoraIds.h"

#include <QtGui/QKeyEvent>

namespace {

using Keys = LabelViewFixture;

void Key(QWidget* w, QEvent::Type type, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
         bool autoRepeat = false) {
    QKeyEvent ev(type, key, mods, QString(), autoRepeat);
    QCoreApplication::sendEvent(w, &ev);
}

// Logical units of n device pixels at the view's zoom.
int Units(CVRNLabelView* view, int pixels) {
    return std::abs(view->DeviceToLogicalSize(SIZE{pixels, pixels}).cx);
}

TEST_F(Keys, AnArrowRunIncludingAutoRepeatIsOneUndoStep) {
    const int b = view->GetBleed();
    CObjRect* a = AddRect({b + 100, b + 100, b + 200, b + 160}, true);
    view->SelectObj(a, FALSE);
    const CRect start = a->GetRect();
    const int pushed = doc->GetCmdStack().GetCount();
    for (int zoom : {100, 37}) {
        SCOPED_TRACE(zoom);
        view->RestoreZoom(zoom, 40010);
        const CRect from = a->GetRect();
        // One press, three repeats, released: 1 + 3 * 5 pixels' worth.
        Key(widget, QEvent::KeyPress, Qt::Key_Right);
        for (int i = 0; i < 3; ++i)
            Key(widget, QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, true);
        EXPECT_TRUE(view->HasPendingMove());
        Key(widget, QEvent::KeyRelease, Qt::Key_Right);
        EXPECT_FALSE(view->HasPendingMove());
        const int expected = Units(view, 1) + 3 * Units(view, 5);
        EXPECT_EQ(a->GetRect().left - from.left, expected);
        EXPECT_EQ(a->GetRect().top, from.top);
        // With Ctrl, 50 pixels' worth, upward.
        Key(widget, QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
        Key(widget, QEvent::KeyRelease, Qt::Key_Up, Qt::ControlModifier);
        EXPECT_EQ(from.top - a->GetRect().top, Units(view, 50));
    }
    EXPECT_EQ(doc->GetCmdStack().GetCount(), pushed + 4);
    EXPECT_TRUE(doc->IsModified());
    // Undo goes back run by run to where the object started.
    for (int i = 0; i < 4; ++i)
        frame->SendCommand(ID_EDIT_UNDO);
    CObjBase* back = doc->FindObject(1, a->GetId());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetRect(), start);
}

TEST_F(Keys, LockedObjectsStayAndAMoveOutOfTheAreaIsRefused) {
    const int b = view->GetBleed();
    CObjRect* a = AddRect({b + 100, b + 100, b + 200, b + 160}, true);
    CObjRect* locked = AddRect({b + 300, b + 100, b + 400, b + 160}, true);
    view->SelectObj(a, FALSE);
    view->SelectObj(locked, TRUE); // refused: locked objects are not selected
    locked->Lock();
    const CRect lockedAt = locked->GetRect();
    Key(widget, QEvent::KeyPress, Qt::Key_Down);
    Key(widget, QEvent::KeyRelease, Qt::Key_Down);
    EXPECT_EQ(locked->GetRect(), lockedAt);
    // Only a locked object selected: nothing moves, nothing is recorded.
    CSelectedObjIDList list(&doc->GetObjSetMgr());
    list.Add(locked->GetId());
    view->GetSelectionList()->RemoveAll();
    view->GetSelectionList()->Add(locked->GetId());
    const int pushed = doc->GetCmdStack().GetCount();
    Key(widget, QEvent::KeyPress, Qt::Key_Left);
    Key(widget, QEvent::KeyRelease, Qt::Key_Left);
    EXPECT_EQ(locked->GetRect(), lockedAt);
    EXPECT_EQ(doc->GetCmdStack().GetCount(), pushed);
    // A move past the placeable area: message 917, no change, no step.
    view->SelectObj(a, FALSE);
    const CRect area = view->GetWorkArea();
    auto para = a->CreatePara();
    para->SetRect(RECT{area.left + 2, b + 100, area.left + 102, b + 160}, TRUE);
    para->StoreToObject(a);
    view->RestoreZoom(500, 40003);
    const CRect edge = a->GetRect();
    responses.responder->AnswerMessage(917, IDOK);
    Key(widget, QEvent::KeyPress, Qt::Key_Left, Qt::ControlModifier);
    Key(widget, QEvent::KeyRelease, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(a->GetRect(), edge);
    EXPECT_EQ(doc->GetCmdStack().GetCount(), pushed);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(Keys, TabCyclesTheUnlockedObjects) {
    const int b = view->GetBleed();
    CObjRect* first = AddRect({b + 10, b + 10, b + 50, b + 50}, true);
    CObjRect* locked = AddRect({b + 60, b + 10, b + 100, b + 50}, true);
    CObjRect* third = AddRect({b + 110, b + 10, b + 150, b + 50}, true);
    locked->Lock();
    struct Step {
        bool shift;
        CObjBase* expected;
    };
    view->SelectObj(first, FALSE);
    const Step steps[] = {{false, third}, {false, first}, {true, third}, {true, first}};
    for (const Step& s : steps) {
        const Qt::KeyboardModifiers mods = s.shift ? Qt::ShiftModifier : Qt::NoModifier;
        Key(widget, QEvent::KeyPress, s.shift ? Qt::Key_Backtab : Qt::Key_Tab, mods);
        Key(widget, QEvent::KeyRelease, s.shift ? Qt::Key_Backtab : Qt::Key_Tab, mods);
        EXPECT_EQ(view->GetFirstSelectedObj(), s.expected);
        EXPECT_EQ(view->GetSelectedCount(), 1);
    }
    // With every other object locked the current one stays.
    third->Lock();
    Key(widget, QEvent::KeyPress, Qt::Key_Tab);
    EXPECT_EQ(view->GetFirstSelectedObj(), first);
    // Nothing selected: Tab does nothing and the arrows scroll.
    view->ClearSelection();
    Key(widget, QEvent::KeyPress, Qt::Key_Tab);
    EXPECT_EQ(view->GetSelectedCount(), 0);
    // A window lower than the label at 500 %.
    frame->MoveWindow(0, 0, 1000, 560);
    Pump();
    view->RestoreZoom(500, 40003);
    const int before = ::GetScrollPos(view->m_hWnd, SB_VERT);
    Key(widget, QEvent::KeyPress, Qt::Key_Down);
    Key(widget, QEvent::KeyRelease, Qt::Key_Down);
    EXPECT_GT(::GetScrollPos(view->m_hWnd, SB_VERT), before);
    Key(widget, QEvent::KeyPress, Qt::Key_Home);
    EXPECT_EQ(::GetScrollPos(view->m_hWnd, SB_VERT), 0);
    Key(widget, QEvent::KeyPress, Qt::Key_End);
    EXPECT_GT(::GetScrollPos(view->m_hWnd, SB_VERT), 0);
}

TEST_F(Keys, BrowserBackAndForwardUndoAndRedo) {
    const int b = view->GetBleed();
    CObjRect* a = AddRect({b + 100, b + 100, b + 200, b + 160}, true);
    view->SelectObj(a, FALSE);
    const CRect start = a->GetRect();
    Key(widget, QEvent::KeyPress, Qt::Key_Right);
    Key(widget, QEvent::KeyRelease, Qt::Key_Right);
    const CRect moved = doc->FindObject(1, a->GetId())->GetRect();
    ASSERT_NE(moved, start);
    Key(widget, QEvent::KeyPress, Qt::Key_Back);
    Key(widget, QEvent::KeyRelease, Qt::Key_Back);
    Pump(); // posted to the main window
    EXPECT_EQ(doc->FindObject(1, a->GetId())->GetRect(), start);
    Key(widget, QEvent::KeyPress, Qt::Key_Forward);
    Key(widget, QEvent::KeyRelease, Qt::Key_Forward);
    Pump();
    EXPECT_EQ(doc->FindObject(1, a->GetId())->GetRect(), moved);
}

} // namespace
