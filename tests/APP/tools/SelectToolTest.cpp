// The select tool with real mouse events on the label view: moving with and
// without the one-axis rule, resizing upright, turned and mirrored objects,
// multiple selections and groups, line end points and curve points, the
// minimum size and keep-aspect, cursors over the handles, and Escape or a
// right press during a drag.
#include "../views/ViewFixture.h"

#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>

#include <cmath>

#include "APP/tools/OMUIObjCreatSelect.h"
#include "APP/tools/OMUIObjXform.h"
#include "objects/model/ObjGroup.h"
#include "objects/model/ObjVisitors.h"
#include "objects/shapes/GeometryFunctions.h"
#include "objects/shapes/ObjShape.h"
#include "objects/text/ObjText.h"
#include "platform/ui/Cursors.h"
#include "resources/lumora/LumoraIds.h"

namespace {

class SelectTool : public LabelViewFixture {
protected:
    // A press at a logical point, moves through the steps to the end, and
    // the release there; the modifiers are held throughout.
    void Drag(POINT from, POINT to, Qt::KeyboardModifiers mods = {}, int steps = 4) {
        const QPoint a = Device(from), b = Device(to);
        DragDevice(a, b, mods, steps);
    }
    void DragDevice(QPoint a, QPoint b, Qt::KeyboardModifiers mods = {}, int steps = 4) {
        QTest::mousePress(widget, Qt::LeftButton, mods, a);
        for (int i = 1; i <= steps; ++i) {
            // QTest's moves carry no modifiers: a held key is sent with each.
            const QPoint at = a + (b - a) * i / steps;
            QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton,
                             Qt::LeftButton, mods);
            QCoreApplication::sendEvent(widget, &move);
        }
        QTest::mouseRelease(widget, Qt::LeftButton, mods, b);
        Pump();
    }
    POINT Logical(QPoint device) {
        const CPoint p = view->DeviceToLogical(POINT{device.x(), device.y()});
        return POINT{p.x, p.y};
    }
    int Steps() { return doc->GetCmdStack().GetCount(); }
    void Key(int key, Qt::KeyboardModifiers mods = {}) {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods);
        QCoreApplication::sendEvent(widget, &release);
    }
    int b() { return view->GetBleed(); }
};

double Distance(POINT p, POINT q) {
    return std::hypot(double(p.x - q.x), double(p.y - q.y));
}

TEST_F(SelectTool, AMoveIsOneUndoStepAndShiftKeepsTheFirstAxis) {
    CObjRect* a = AddRect({b() + 100, b() + 100, b() + 300, b() + 200}, true);
    view->SelectObj(a, FALSE);
    const CRect start = a->GetRect();
    const int before = Steps();
    const QPoint from = Device(POINT{b() + 200, b() + 150});
    DragDevice(from, from + QPoint(40, 25));
    const POINT moved{Logical(from + QPoint(40, 25)).x - Logical(from).x,
                      Logical(from + QPoint(40, 25)).y - Logical(from).y};
    EXPECT_EQ(a->GetRect(), CRect(start.left + moved.x, start.top + moved.y, start.right + moved.x,
                                  start.bottom + moved.y));
    EXPECT_EQ(Steps(), before + 1);
    frame->SendCommand(ID_EDIT_UNDO);
    EXPECT_EQ(doc->FindObject(1, a->GetId())->GetRect(), start);

    // With Shift the first two moves fix the axis: mostly to the right, so
    // the drift downwards is dropped.
    a = static_cast<CObjRect*>(doc->FindObject(1, a->GetId()));
    view->SelectObj(a, FALSE);
    QTest::mousePress(widget, Qt::LeftButton, Qt::ShiftModifier, from);
    QTest::mouseMove(widget, from + QPoint(10, 1));
    QTest::mouseMove(widget, from + QPoint(20, 2));
    QTest::mouseMove(widget, from + QPoint(30, 12));
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::ShiftModifier, from + QPoint(30, 12));
    Pump();
    EXPECT_EQ(a->GetRect().top, start.top);
    EXPECT_EQ(a->GetRect().left, start.left + Logical(from + QPoint(30, 0)).x - Logical(from).x);
}

TEST_F(SelectTool, CornerAndEdgeHandlesResizeWithTheMinimumAndKeepAspect) {
    CObjRect* a = AddRect({b() + 100, b() + 100, b() + 300, b() + 200}, true);
    view->SelectObj(a, FALSE);
    const int before = Steps();
    // Bottom-right by a drag: the corner lands under the pointer.
    const QPoint br = Device(POINT{b() + 300, b() + 200});
    DragDevice(br, br + QPoint(30, 20));
    const POINT to = Logical(br + QPoint(30, 20));
    // The rectangle is rebuilt about its outline's centre with halves
    // truncated, so an odd width loses one unit.
    EXPECT_EQ(a->GetRect().TopLeft(), CPoint(b() + 100, b() + 100));
    EXPECT_NEAR(a->GetRect().right, to.x, 1);
    EXPECT_NEAR(a->GetRect().bottom, to.y, 1);
    EXPECT_EQ(Steps(), before + 1);

    // Past the fixed corner: it stops 16 pixels short.
    const CRect now = a->GetRect();
    const QPoint corner = Device(now.BottomRight());
    DragDevice(corner, Device(POINT{b() + 20, b() + 20}));
    const CSize minimum = view->DeviceToLogicalSize(SIZE{16, 16});
    EXPECT_NEAR(a->GetRect().Width(), std::abs(minimum.cx), 1);
    EXPECT_NEAR(a->GetRect().Height(), std::abs(minimum.cy), 1);

    // An edge handle only moves its edge.
    CObjRect* c = AddRect({b() + 400, b() + 100, b() + 600, b() + 200}, true);
    view->SelectObj(c, FALSE);
    const QPoint right = Device(POINT{b() + 600, b() + 150});
    DragDevice(right, right + QPoint(25, 30));
    // Rebuilt about its centre as the corner's is: the moved edge within one unit.
    EXPECT_EQ(c->GetRect().TopLeft(), CPoint(b() + 400, b() + 100));
    EXPECT_EQ(c->GetRect().bottom, b() + 200);
    EXPECT_NEAR(c->GetRect().right, Logical(right + QPoint(25, 0)).x, 1);

    // Keep-aspect with Shift: 200 x 100 dragged to 300 x 300 gives 300 x 150.
    CObjRect* k = AddRect({b() + 100, b() + 300, b() + 300, b() + 400}, true);
    view->SelectObj(k, FALSE);
    view->RestoreZoom(100, 40010);
    Pump();
    Drag(POINT{b() + 300, b() + 400}, POINT{b() + 400, b() + 600}, Qt::ShiftModifier);
    const CRect kept = k->GetRect();
    EXPECT_NEAR(kept.Width(), 300, 2);
    EXPECT_NEAR(kept.Height(), 150, 2);
    EXPECT_EQ(kept.TopLeft(), CPoint(b() + 100, b() + 300));
}

// The bottom-middle handle of an auto-sized text, dragged down and up with
// the pointer wandering sideways: only the bottom edge moves, drag after
// drag (the frame's centre was once found a unit short, moving it left).
TEST_F(SelectTool, ABottomEdgeDragLeavesAnAutoSizedTextsSidesInPlace) {
    auto* t = static_cast<CObjText*>(doc->CreateObject(nullptr, OBJ_TEXT, 1));
    t->SetText("ここに文字を入力してください");
    t->Data().autoFit = 1;
    t->SetRect(RECT{0, 168, 864, 254});
    view->SelectObj(t, FALSE);
    Pump();
    const QPoint drags[] = {{1, 30}, {7, -40}, {-28, 80}, {13, -20}, {-9, 50}};
    for (const QPoint& d : drags) {
        const CRect before = view->GetFirstSelectedObj()->GetRect();
        const QPoint bottom = Device(POINT{(before.left + before.right) / 2, before.bottom});
        DragDevice(bottom, bottom + d);
        const CRect after = view->GetFirstSelectedObj()->GetRect();
        EXPECT_EQ(after.left, 0) << d.x() << "," << d.y();
        EXPECT_EQ(after.right, 864) << d.x() << "," << d.y();
        EXPECT_EQ(after.top, 168);
        EXPECT_NEAR(after.bottom, Logical(bottom + d).y, 1);
    }
}

TEST_F(SelectTool, ATurnedOrMirroredRectangleKeepsItsOppositeCornerOnScreen) {
    struct Case {
        int angle;
        bool mirrorH;
    };
    for (const Case& c : {Case{30, false}, Case{90, false}, Case{200, true}}) {
        SCOPED_TRACE(c.angle);
        CObjRect* a = AddRect({b() + 200, b() + 200, b() + 400, b() + 300}, true);
        if (c.mirrorH) {
            auto para = a->CreatePara();
            para->FlipHorizontal(nullptr);
            para->StoreToObject(a);
        }
        view->RotateObj(a, c.angle, FALSE, FALSE);
        view->SelectObj(a, FALSE);
        auto para = a->CreatePara();
        POINT corners[4];
        para->GetCornerPolygon(corners);
        // Handle 3 (bottom-right of the upright shape) and the corner opposite it.
        POINT pts[kMaxHandles];
        int ids[kMaxHandles];
        const int n = a->GetShapeHandles(pts, ids, nullptr);
        POINT handle{}, opposite{};
        for (int i = 0; i < n; ++i) {
            if (ids[i] == HANDLE_BOTTOMRIGHT) handle = pts[i];
            if (ids[i] == HANDLE_TOPLEFT) opposite = pts[i];
        }
        Drag(handle, POINT{handle.x + 60, handle.y + 40});
        CObjBase* after = doc->FindObject(1, a->GetId());
        ASSERT_NE(after, nullptr);
        const int m = after->GetShapeHandles(pts, ids, nullptr);
        POINT opposite2{};
        for (int i = 0; i < m; ++i)
            if (ids[i] == HANDLE_TOPLEFT) opposite2 = pts[i];
        // Truncated halves and turns: a few tenths of a millimetre.
        EXPECT_LE(Distance(opposite, opposite2), 4.0);
        EXPECT_EQ(after->GetAngle(), c.angle);
        view->ClearSelection();
    }
}

TEST_F(SelectTool, SeveralObjectsAndAGroupResizeAsOneStep) {
    CObjRect* a = AddRect({b() + 100, b() + 100, b() + 200, b() + 200}, true);
    CObjRect* c = AddRect({b() + 300, b() + 100, b() + 400, b() + 200}, true);
    view->SelectObj(a, FALSE);
    view->SelectObj(c, TRUE);
    ASSERT_EQ(view->GetSelectedCount(), 2);
    view->RestoreZoom(100, 40010);
    Pump();
    const int before = Steps();
    CRect group;
    view->GetSelectionGroup().GetBounds(&group);
    group.NormalizeRect();
    // The right edge of the pair to twice the width: each doubles, the gap too.
    Drag(POINT{group.right, (group.top + group.bottom) / 2},
         POINT{group.left + 2 * group.Width(), (group.top + group.bottom) / 2});
    EXPECT_EQ(Steps(), before + 1);
    const CRect ra = doc->FindObject(1, a->GetId())->GetRect();
    const CRect rc = doc->FindObject(1, c->GetId())->GetRect();
    EXPECT_NEAR(ra.Width(), 200, 4);
    EXPECT_NEAR(rc.Width(), 200, 4);
    EXPECT_NEAR(rc.right - ra.left, 600, 6);
    EXPECT_EQ(ra.Height(), 100);
    const uint32_t id = a->GetId();
    frame->SendCommand(ID_EDIT_UNDO);
    EXPECT_EQ(doc->FindObject(1, id)->GetRect().Width(), 100);
}

TEST_F(SelectTool, AGroupScalesItsChildrenByAHandle) {
    auto* group = static_cast<CObjGroup*>(doc->CreateObject(nullptr, OBJ_GROUP, 1));
    ASSERT_NE(group, nullptr);
    for (int x : {100, 300}) {
        auto child = std::make_unique<CObjRect>(9000 + x);
        auto para = child->CreatePara();
        para->SetRect(RECT{b() + x, b() + 100, b() + x + 100, b() + 200}, TRUE);
        para->StoreToObject(child.get());
        child->Data().lineWidth = 0;
        child->Data().fillKind = 1;
        group->AddChild(std::move(child));
    }
    group->RecalcRect();
    group->GetRotor().SetRect(group->GetRect(), TRUE);
    view->RestoreZoom(100, 40010);
    Pump();
    view->SelectObj(group, FALSE);
    const CRect before = group->GetRect();
    const int steps = Steps();
    const uint32_t id = group->GetId();
    // The right edge to twice the group's width: both children double.
    Drag(POINT{before.right, (before.top + before.bottom) / 2},
         POINT{before.left + 2 * before.Width(), (before.top + before.bottom) / 2});
    EXPECT_EQ(Steps(), steps + 1);
    auto* scaled = static_cast<CObjGroup*>(doc->FindObject(1, id));
    ASSERT_NE(scaled, nullptr);
    ASSERT_EQ(scaled->GetChildren().GetSize(), 2);
    for (int i = 0; i < 2; ++i) {
        const CRect r = scaled->GetChildren().GetObjAt(i)->GetRect();
        EXPECT_NEAR(r.Width(), 200, 4) << i;
        EXPECT_EQ(r.Height(), 100) << i;
    }
    EXPECT_NEAR(scaled->GetRect().left, before.left, 3);
    frame->SendCommand(ID_EDIT_UNDO);
    EXPECT_EQ(doc->FindObject(1, id)->GetRect(), before);

    // Turned by 90 degrees: the handle works in the group's own frame, the
    // opposite corner stays and the turn is kept.
    auto* turned = static_cast<CObjGroup*>(doc->FindObject(1, id));
    view->RotateObj(turned, 90, FALSE, FALSE);
    const CSize turnedSize = turned->GetRect().Size();
    view->SelectObj(turned, FALSE);
    POINT pts[kMaxHandles];
    int ids[kMaxHandles];
    const int n = turned->GetShapeHandles(pts, ids, nullptr);
    POINT handle{}, opposite{};
    for (int i = 0; i < n; ++i) {
        if (ids[i] == HANDLE_BOTTOMRIGHT) handle = pts[i];
        if (ids[i] == HANDLE_TOPLEFT) opposite = pts[i];
    }
    Drag(handle, POINT{handle.x - 50, handle.y + 60});
    auto* after = static_cast<CObjGroup*>(doc->FindObject(1, id));
    EXPECT_EQ(after->GetAngle(), 90);
    EXPECT_NE(after->GetRect().Size(), turnedSize);
    const int m = after->GetShapeHandles(pts, ids, nullptr);
    for (int i = 0; i < m; ++i)
        if (ids[i] == HANDLE_TOPLEFT) {
            EXPECT_LE(Distance(opposite, pts[i]), 6.0);
        }
}

TEST_F(SelectTool, LineEndPointsSnapWithShiftAndCurvePointsFollow) {
    CObjLine* line = AddLine(POINT{b() + 100, b() + 100}, POINT{b() + 300, b() + 100}, 5);
    view->SelectObj(line, FALSE);
    view->RestoreZoom(100, 40010);
    Pump();
    const int before = Steps();
    Drag(POINT{b() + 300, b() + 100}, POINT{b() + 350, b() + 180});
    auto* moved = static_cast<CObjLine*>(doc->FindObject(1, line->GetId()));
    EXPECT_EQ(CPoint(moved->Data().start), CPoint(b() + 100, b() + 100));
    EXPECT_NEAR(moved->Data().end.x, b() + 350, 1);
    EXPECT_NEAR(moved->Data().end.y, b() + 180, 1);
    EXPECT_EQ(Steps(), before + 1);
    // Shift: the end lands on the 45-degree direction.
    view->SelectObj(moved, FALSE);
    Drag(moved->Data().end, POINT{b() + 300, b() + 290}, Qt::ShiftModifier);
    moved = static_cast<CObjLine*>(doc->FindObject(1, line->GetId()));
    const POINT d{moved->Data().end.x - moved->Data().start.x,
                  moved->Data().end.y - moved->Data().start.y};
    EXPECT_EQ(std::abs(d.x), std::abs(d.y));

    auto* curve =
        static_cast<CObjBezier*>(doc->CreateObject(nullptr, OBJ_BEZIER, view->GetLabelNo()));
    curve->Data().p[0] = {b() + 400, b() + 300};
    curve->Data().p[1] = {b() + 450, b() + 250};
    curve->Data().p[2] = {b() + 550, b() + 250};
    curve->Data().p[3] = {b() + 600, b() + 300};
    curve->Data().lineWidth = 5;
    curve->SetRect(CRect(b() + 400, b() + 250, b() + 600, b() + 300));
    view->SelectObj(curve, FALSE);
    Drag(POINT{b() + 550, b() + 250}, POINT{b() + 560, b() + 200});
    auto* bent = static_cast<CObjBezier*>(doc->FindObject(1, curve->GetId()));
    EXPECT_NEAR(bent->Data().p[2].x, b() + 560, 1);
    EXPECT_NEAR(bent->Data().p[2].y, b() + 200, 1);
    EXPECT_EQ(CPoint(bent->Data().p[1]), CPoint(b() + 450, b() + 250));
}

TEST_F(SelectTool, EscapeOrARightPressDuringADragRestoresAndRecordsNothing) {
    CObjRect* a = AddRect({b() + 100, b() + 100, b() + 300, b() + 200}, true);
    view->SelectObj(a, FALSE);
    const QImage picture = Picture();
    const CRect start = a->GetRect();
    const int before = Steps();
    struct Case {
        POINT press;
        bool escape;
    };
    for (const Case& c :
         {Case{{b() + 200, b() + 150}, true}, Case{{b() + 300, b() + 200}, true},
          Case{{b() + 200, b() + 150}, false}, Case{{b() + 300, b() + 150}, false}}) {
        const QPoint p = Device(c.press);
        QTest::mousePress(widget, Qt::LeftButton, {}, p);
        QTest::mouseMove(widget, p + QPoint(10, 10));
        QTest::mouseMove(widget, p + QPoint(30, 20));
        // The outline is on the picture during the drag.
        EXPECT_NE(BackBufferOf(view->m_hWnd), picture);
        if (c.escape)
            Key(Qt::Key_Escape);
        else
            QTest::mousePress(widget, Qt::RightButton, {}, p + QPoint(30, 20));
        QTest::mouseRelease(widget, Qt::LeftButton, {}, p + QPoint(30, 20));
        Pump();
        EXPECT_EQ(a->GetRect(), start);
        EXPECT_EQ(Steps(), before);
        EXPECT_FALSE(GetSelectTool()->IsDragging());
        view->UpdateWindow();
        EXPECT_EQ(BackBufferOf(view->m_hWnd), picture);
    }
    // A band is dropped by Escape as well, and selects nothing.
    view->ClearSelection();
    const QPoint empty = Device(POINT{b() + 500, b() + 400});
    QTest::mousePress(widget, Qt::LeftButton, {}, empty);
    QTest::mouseMove(widget, Device(POINT{b() + 50, b() + 50}));
    Key(Qt::Key_Escape);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, Device(POINT{b() + 50, b() + 50}));
    Pump();
    EXPECT_EQ(view->GetSelectedCount(), 0);
}

TEST_F(SelectTool, ClicksSelectAndTheCursorShowsTheHandleUnderThePointer) {
    CObjRect* a = AddRect({b() + 100, b() + 100, b() + 300, b() + 200}, true);
    CObjRect* c = AddRect({b() + 400, b() + 100, b() + 600, b() + 200}, true);
    QTest::mouseClick(widget, Qt::LeftButton, {}, Device(POINT{b() + 200, b() + 150}));
    Pump();
    EXPECT_EQ(view->GetFirstSelectedObj(), a);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::ControlModifier,
                      Device(POINT{b() + 500, b() + 150}));
    Pump();
    EXPECT_EQ(view->GetSelectedCount(), 2);
    // A plain click on one of several selects it alone.
    QTest::mouseClick(widget, Qt::LeftButton, {}, Device(POINT{b() + 500, b() + 150}));
    Pump();
    EXPECT_EQ(view->GetSelectedCount(), 1);
    EXPECT_EQ(view->GetFirstSelectedObj(), c);

    // The cursor over each handle kind of a rectangle turned by 90 degrees:
    // the shapes follow the turn.
    view->RotateObj(c, 90, FALSE, FALSE);
    view->SelectObj(c, FALSE);
    POINT pts[kMaxHandles];
    int ids[kMaxHandles];
    CPreparedDC dc(view, nullptr);
    const int n = c->GetShapeHandles(pts, ids, dc.get());
    const std::map<int, UINT> turned = {
        {HANDLE_TOPLEFT, IDC_SIZENESW},
        {HANDLE_TOPRIGHT, IDC_SIZENWSE},
        {HANDLE_LEFT, IDC_SIZENS},
        {HANDLE_TOP, IDC_SIZEWE},
    };
    int tested = 0;
    for (int i = 0; i < n; ++i) {
        const QPoint at = Device(pts[i]);
        QCursor::setPos(widget->mapToGlobal(at));
        ::SetCursorPos(widget->mapToGlobal(at).x(), widget->mapToGlobal(at).y());
        ASSERT_TRUE(GetSelectTool()->OnSetCursor(view, HTCLIENT, WM_MOUSEMOVE));
        if (auto it = turned.find(ids[i]); it != turned.end()) {
            EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, it->second)) << ids[i];
            ++tested;
        }
    }
    EXPECT_EQ(tested, 4);

    // The other kinds: a rotate handle, the body, nothing, a line's end point.
    auto cursorAt = [&](POINT logical) {
        const QPoint global = widget->mapToGlobal(Device(logical));
        ::SetCursorPos(global.x(), global.y());
        return GetSelectTool()->OnSetCursor(view, HTCLIENT, WM_MOUSEMOVE) ? ::GetCursor() : nullptr;
    };
    for (int i = 0; i < n; ++i)
        if (ids[i] == HANDLE_ROTATE_TOPLEFT) {
            HCURSOR ring = ::LoadCursor(AfxGetResourceHandle(), IDC_XFORM_ROTATE);
            ASSERT_NE(ring, nullptr);
            EXPECT_EQ(cursorAt(pts[i]), ring);
        }
    EXPECT_EQ(cursorAt(c->GetRect().CenterPoint()), ::LoadCursor(nullptr, IDC_SIZEALL));
    EXPECT_EQ(cursorAt(POINT{b() + 700, b() + 600}), nullptr);
    CObjLine* line = AddLine(POINT{b() + 100, b() + 400}, POINT{b() + 300, b() + 450}, 5);
    view->SelectObj(line, FALSE);
    EXPECT_EQ(cursorAt(POINT{b() + 300, b() + 450}), ::LoadCursor(nullptr, IDC_SIZENESW));
}

} // namespace

namespace {

// The base tool's band with the platform's key state: a Shift tapped since
// the last query still counts once, and a band last measured vertical (ratio
// 0) keeps a square instead of dividing by zero.
TEST(BandTool, ShiftTappedCountsOnceAndAZeroRatioKeepsASquare) {
    SetKeyDown(VK_SHIFT, true);
    SetKeyDown(VK_SHIFT, false);
    COMUIObjCreat band;
    EXPECT_TRUE(band.IsShiftDown());
    EXPECT_FALSE(band.IsShiftDown());
    SetKeyDown(VK_SHIFT, true);
    EXPECT_EQ(::GetAsyncKeyState(VK_SHIFT) & 0x8001, 0x8001);
    EXPECT_EQ(::GetAsyncKeyState(VK_SHIFT) & 0x8001, 0x8000);
    SetKeyDown(VK_SHIFT, false);

    band.SetAnchor(POINT{100, 100});
    band.SetAspectRatio(0.0);
    POINT pt{160, 40};
    band.KeepAspect(pt);
    EXPECT_EQ(CPoint(pt), CPoint(160, 40));
    pt = POINT{130, 190};
    band.KeepAspect(pt);
    EXPECT_EQ(CPoint(pt), CPoint(130, 130));
}

} // namespace

namespace {

TEST_F(SelectTool, ATextOnACircleSlidesAboutItsCentreButNotThroughIt) {
    view->RestoreZoom(100, 40010);
    Pump();
    auto* circle = static_cast<CObjTextCir*>(doc->CreateObject(nullptr, OBJ_TEXTCIR, 1));
    ASSERT_NE(circle, nullptr);
    const POINT centre{b() + 400, b() + 300};
    circle->CirData().centre = centre;
    circle->SetRect(RECT{centre.x, centre.y - 200, centre.x + 300, centre.y - 150});
    circle->GetRotor().SetRect(circle->GetRect(), TRUE);
    const uint32_t id = circle->GetId();
    view->SelectObj(circle, FALSE);
    const int steps = Steps();
    // Upwards: the frame leaves the centre, which stays.
    Drag(POINT{centre.x + 20, centre.y - 180}, POINT{centre.x + 20, centre.y - 230});
    auto* moved = static_cast<CObjTextCir*>(doc->FindObject(1, id));
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(CPoint(moved->CirData().centre), CPoint(centre));
    EXPECT_NEAR(moved->GetRect().top, centre.y - 250, 3);
    EXPECT_NEAR(moved->CirData().radius, 250, 3);
    // Down past the centre: the frame stops short of it.
    view->SelectObj(moved, FALSE);
    Drag(POINT{centre.x + 20, centre.y - 230}, POINT{centre.x + 20, centre.y + 50}, {}, 12);
    moved = static_cast<CObjTextCir*>(doc->FindObject(1, id));
    const CRect r = moved->GetRect();
    const double distance = std::hypot(double(r.left - centre.x), double(r.top - centre.y));
    EXPECT_GT(distance, r.Height());
    EXPECT_GT(distance, r.Width() / (2 * 3.1415926535));
}

} // namespace
