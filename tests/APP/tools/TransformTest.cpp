// The transform modes through the commands and handles a user reaches them
// by: rotation by dragging a corner or a rotate handle, the wheel, the
// rotate dialog's signed angle, and the free-form, parallelogram and
// trapezoid deformations; a click inside applies, a click outside drops.
#include "../views/ViewFixture.h"

#include <QtGui/QKeyEvent>

#include "platform/ui/Cursors.h"

#include "APP/tools/OMRotDlg.h"
#include "APP/tools/OMUIObjXform.h"
#include "APP/tools/OMUIObjXformDeform.h"
#include "objects/shapes/GeometryFunctions.h"
#include "objects/shapes/ObjShape.h"
#include "resources/lumora/LumoraIds.h"

namespace {

class Transform : public LabelViewFixture {
protected:
    void SetUp() override {
        LabelViewFixture::SetUp();
        view->RestoreZoom(100, 40010);
        Pump();
        rect = AddRect({b() + 200, b() + 200, b() + 400, b() + 300}, true);
        view->SelectObj(rect, FALSE);
    }
    int b() { return view->GetBleed(); }
    int Steps() { return doc->GetCmdStack().GetCount(); }
    void Drag(POINT from, POINT to) {
        const QPoint a = Device(from), e = Device(to);
        QTest::mousePress(widget, Qt::LeftButton, {}, a);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(widget, a + (e - a) * i / 4);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, e);
        Pump();
    }
    void Click(POINT at) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, Device(at));
        Pump();
    }
    CObjBase* Current() { return doc->FindObject(1, rect->GetId()); }

    CObjRect* rect = nullptr;
};

TEST_F(Transform, EveryModeCommandNeedsASelection) {
    view->ClearSelection();
    responses.responder->AnswerMessage(990, IDOK);
    frame->SendCommand(ID_ROTATE_MOUSE);
    EXPECT_EQ(GetTransformMode(view), XFORM_NONE);
    EXPECT_EQ(responses.responder->ShownMessageIds(), (std::vector<UINT>{990}));
    // The deforming commands are greyed without a rectangle, ellipse or picture.
    for (UINT id : {32812u, 32813u, 32814u}) {
        frame->SendCommand(id);
        EXPECT_EQ(GetTransformMode(view), XFORM_NONE) << id;
    }
    // A second mode started while one runs ends the first without applying it.
    view->SelectObj(rect, FALSE);
    frame->SendCommand(ID_ROTATE_MOUSE);
    frame->SendCommand(ID_FREEFORM);
    EXPECT_EQ(GetTransformMode(view), XFORM_FREEFORM);
    EXPECT_EQ(Current()->GetAngle(), 0);
    view->EndTransformMode();
    EXPECT_EQ(GetTransformMode(view), XFORM_NONE);
}

// A mode, its tools and its saved feedback switch are the view's own: a
// second label view neither sees the first one's mode nor ends it.
TEST_F(Transform, AModeBelongsToTheViewItRunsIn) {
    frame->SendCommand(ID_ROTATE_MOUSE);
    ASSERT_EQ(GetTransformMode(view), XFORM_ROTATE);
    CVRNLabelView other;
    EXPECT_EQ(GetTransformMode(&other), XFORM_NONE);
    EXPECT_NE(GetTransformTool(&other, XFORM_ROTATE), GetTransformTool(view, XFORM_ROTATE));
    EXPECT_EQ(GetTransformTool(&other, XFORM_ROTATE)->GetCopy(), nullptr);
    EXPECT_NE(GetTransformTool(view, XFORM_ROTATE)->GetCopy(), nullptr);
    const BOOL saved = SavedTrackingSwitch(view);
    SavedTrackingSwitch(&other) = saved ? FALSE : TRUE;
    EXPECT_EQ(SavedTrackingSwitch(view), saved);
    other.EndTransformMode();
    EXPECT_EQ(GetTransformMode(view), XFORM_ROTATE);
    view->EndTransformMode();
    EXPECT_EQ(GetTransformMode(view), XFORM_NONE);
}

TEST_F(Transform, RotationFromTheMenuAppliesOnAClickInsideAndDropsOnAClickOutside) {
    const POINT centre{b() + 300, b() + 250};
    const int before = Steps();
    frame->SendCommand(ID_ROTATE_MOUSE);
    ASSERT_EQ(GetTransformMode(view), XFORM_ROTATE);
    // Outside: nothing changes and the mode ends.
    Click(POINT{b() + 700, b() + 600});
    EXPECT_EQ(GetTransformMode(view), XFORM_NONE);
    EXPECT_EQ(Current()->GetAngle(), 0);
    EXPECT_EQ(Steps(), before);
    // The click goes on to the select tool: on empty space it clears the selection.
    EXPECT_EQ(view->GetSelectedCount(), 0);
    view->SelectObj(rect, FALSE);

    // The cursor tells where a click applies, where it leaves, and the corners.
    frame->SendCommand(ID_ROTATE_MOUSE);
    auto cursorAt = [&](POINT logical) {
        const QPoint global = widget->mapToGlobal(Device(logical));
        ::SetCursorPos(global.x(), global.y());
        EXPECT_TRUE(
            GetTransformTool(view, XFORM_ROTATE)->OnSetCursor(view, HTCLIENT, WM_MOUSEMOVE));
        return ::GetCursor();
    };
    EXPECT_EQ(cursorAt(centre), ::LoadCursor(AfxGetResourceHandle(), IDC_XFORM_APPLY));
    EXPECT_EQ(cursorAt(POINT{b() + 700, b() + 600}),
              ::LoadCursor(AfxGetResourceHandle(), IDC_XFORM_LEAVE));
    EXPECT_EQ(cursorAt(POINT{b() + 400, b() + 200}),
              ::LoadCursor(AfxGetResourceHandle(), IDC_XFORM_ROTATE));
    EXPECT_NE(::LoadCursor(AfxGetResourceHandle(), IDC_XFORM_APPLY), nullptr);
    view->EndTransformMode();

    // The top-right corner dragged round by 90 degrees of bearing, then a click inside.
    frame->SendCommand(ID_ROTATE_MOUSE);
    const POINT corner{b() + 400, b() + 200};
    const POINT turned{centre.x + (centre.y - corner.y), centre.y + (corner.x - centre.x)};
    Drag(corner, turned);
    EXPECT_EQ(GetTransformMode(view), XFORM_ROTATE);
    EXPECT_EQ(Current()->GetAngle(), 0);
    Click(centre);
    EXPECT_EQ(GetTransformMode(view), XFORM_NONE);
    // One degree of slack: the pointer lands on whole pixels.
    const int turnedBy = Current()->GetAngle();
    EXPECT_NEAR(turnedBy, 90, 1);
    EXPECT_EQ(Steps(), before + 1);

    // A right press in the mode drops it.
    frame->SendCommand(ID_ROTATE_MOUSE);
    Drag(turned, corner);
    QTest::mouseClick(widget, Qt::RightButton, {}, Device(centre));
    Pump();
    EXPECT_EQ(GetTransformMode(view), XFORM_NONE);
    EXPECT_EQ(Current()->GetAngle(), turnedBy);
}

TEST_F(Transform, ARotateHandleTurnsInOneDragAndTheWheelByTenDegrees) {
    POINT pts[kMaxHandles];
    int ids[kMaxHandles];
    CPreparedDC dc(view, nullptr);
    const int n = rect->GetShapeHandles(pts, ids, dc.get());
    POINT ring{};
    for (int i = 0; i < n; ++i)
        if (ids[i] == HANDLE_ROTATE_TOPRIGHT) ring = pts[i];
    const POINT centre{b() + 300, b() + 250};
    const int before = Steps();
    // From the ring's bearing to straight below the centre.
    Drag(ring, POINT{centre.x, centre.y + 150});
    EXPECT_EQ(GetTransformMode(view), XFORM_NONE);
    int16_t from = 0;
    GetLengthAndAngle(centre, ring, &from);
    EXPECT_EQ(Current()->GetAngle(), (180 - from + 360) % 360);
    EXPECT_EQ(Steps(), before + 1);

    // Three notches of the wheel: 30 degrees, applied by a click inside.
    view->SelectObj(Current(), FALSE);
    const int angle = Current()->GetAngle();
    frame->SendCommand(ID_ROTATE_MOUSE);
    for (int i = 0; i < 3; ++i)
        view->OnMouseWheel(0, 120, CPoint(0, 0));
    Click(centre);
    EXPECT_EQ(Current()->GetAngle(), (angle + 30) % 360);
}

TEST_F(Transform, EscapeDuringACornerDragDropsTheModeWithoutAChange) {
    for (UINT command : {32803u, 32812u, 32813u, 32814u}) {
        SCOPED_TRACE(command);
        view->SelectObj(Current(), FALSE);
        const int before = Steps();
        frame->SendCommand(command);
        ASSERT_NE(GetTransformMode(view), XFORM_NONE);
        const QPoint corner = Device(POINT{b() + 400, b() + 300});
        QTest::mousePress(widget, Qt::LeftButton, {}, corner);
        QTest::mouseMove(widget, corner + QPoint(20, 30));
        QTest::mouseMove(widget, corner + QPoint(40, 35));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &escape);
        EXPECT_EQ(GetTransformMode(view), XFORM_NONE);
        EXPECT_EQ(::GetCapture(), nullptr);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, corner + QPoint(40, 35));
        Pump();
        EXPECT_EQ(Steps(), before);
        EXPECT_EQ(Current()->GetAngle(), 0);
        EXPECT_FALSE(Current()->GetShapeFlags() & SHAPE_FREEFORM);
    }
}

TEST_F(Transform, AFreeFormShapeScalesItsCornersByAHandle) {
    frame->SendCommand(ID_FREEFORM);
    Drag(POINT{b() + 400, b() + 200}, POINT{b() + 440, b() + 200});
    Click(POINT{b() + 300, b() + 250});
    ASSERT_TRUE(Current()->GetShapeFlags() & SHAPE_FREEFORM);
    view->SelectObj(Current(), FALSE);
    CRect bounds;
    Current()->GetBounds(&bounds);
    bounds.NormalizeRect();
    POINT before[4];
    Current()->CreatePara()->GetCornerPolygon(before);
    const int steps = Steps();
    // The bottom-right frame handle pulled to twice the width and height.
    Drag(bounds.BottomRight(),
         POINT{bounds.left + 2 * bounds.Width(), bounds.top + 2 * bounds.Height()});
    EXPECT_EQ(Steps(), steps + 1);
    POINT after[4];
    Current()->CreatePara()->GetCornerPolygon(after);
    EXPECT_TRUE(Current()->GetShapeFlags() & SHAPE_FREEFORM);
    for (int i = 0; i < 4; ++i) {
        // Every corner keeps its place relative to the fixed top-left, doubled.
        EXPECT_NEAR(after[i].x - bounds.left, 2 * (before[i].x - bounds.left), 6) << i;
        EXPECT_NEAR(after[i].y - bounds.top, 2 * (before[i].y - bounds.top), 6) << i;
    }
}

TEST_F(Transform, TheRotateDialogGivesASignedAngleInRange) {
    struct Step {
        const char* typed;
        bool anticlockwise;
        const char* shown; // the edit after OK; null: the dialog ended
    };
    const Step steps[] = {
        {"400", false, "359"}, {"-10", false, "0"}, {"abc", false, "abc"}, {"45", true, nullptr}};
    responses.responder->AnswerDialog(COMRotDlg::IDD, [&](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        EXPECT_EQ(GetWindowTextUtf8(h), "回転・任意角度");
        EXPECT_EQ(GetDlgItemInt(h, 1013, nullptr, TRUE), 0u);
        EXPECT_EQ(IsDlgButtonChecked(h, 1395), static_cast<UINT>(BST_CHECKED));
        for (const Step& s : steps) {
            SetDlgItemText(h, 1013, s.typed);
            if (s.anticlockwise) CheckRadioButton(h, 1395, 1396, 1396);
            SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(h, IDOK)));
            if (!s.shown) break;
            EXPECT_TRUE(IsWindow(h)) << s.typed;
            char text[32] = {};
            GetDlgItemText(h, 1013, text, sizeof text);
            EXPECT_STREQ(text, s.shown);
        }
        return 0;
    });
    const int before = Steps();
    frame->SendCommand(ID_ROTATE_ANY);
    EXPECT_TRUE(responses.responder->Problems().empty());
    EXPECT_EQ(Current()->GetAngle(), 315);
    EXPECT_EQ(Steps(), before + 1);
}

TEST_F(Transform, FreeFormParallelogramAndTrapezoidStoreTheirCorners) {
    // Free form: one corner dragged, a click inside: the rectangle is the
    // bounds of the four new corners.
    frame->SendCommand(ID_FREEFORM);
    ASSERT_EQ(GetTransformMode(view), XFORM_FREEFORM);
    Drag(POINT{b() + 400, b() + 300}, POINT{b() + 450, b() + 340});
    Click(POINT{b() + 300, b() + 250});
    EXPECT_EQ(GetTransformMode(view), XFORM_NONE);
    CObjBase* obj = Current();
    EXPECT_TRUE(obj->GetShapeFlags() & SHAPE_FREEFORM);
    auto para = obj->CreatePara();
    POINT c[4];
    para->GetCornerPolygon(c);
    EXPECT_NEAR(c[2].x, b() + 450, 3);
    EXPECT_NEAR(c[2].y, b() + 340, 3);
    EXPECT_NEAR(c[0].x, b() + 200, 1);
    CRect r = obj->GetRect();
    r.NormalizeRect();
    EXPECT_NEAR(r.right, b() + 450, 3);
    EXPECT_NEAR(r.bottom, b() + 340, 3);

    // Parallelogram: the bottom edge slid 20 units right.
    CObjRect* s = AddRect({b() + 100, b() + 400, b() + 200, b() + 450}, true);
    view->SelectObj(s, FALSE);
    frame->SendCommand(ID_SLIDER);
    Drag(POINT{b() + 200, b() + 450}, POINT{b() + 220, b() + 450});
    Click(POINT{b() + 150, b() + 425});
    auto sp = doc->FindObject(1, s->GetId())->CreatePara();
    sp->GetCornerPolygon(c);
    EXPECT_EQ(CPoint(c[0]), CPoint(b() + 100, b() + 400));
    EXPECT_EQ(CPoint(c[1]), CPoint(b() + 200, b() + 400));
    EXPECT_NEAR(c[2].x, b() + 220, 3);
    EXPECT_NEAR(c[3].x, b() + 120, 3);

    // Trapezoid: a top corner dragged onto the centre line keeps the edge 2 wide.
    CObjRect* t = AddRect({b() + 500, b() + 400, b() + 600, b() + 450}, true);
    view->SelectObj(t, FALSE);
    frame->SendCommand(ID_PYRAMID);
    Drag(POINT{b() + 500, b() + 400}, POINT{b() + 550, b() + 400});
    Click(POINT{b() + 550, b() + 440});
    auto tp = doc->FindObject(1, t->GetId())->CreatePara();
    tp->GetCornerPolygon(c);
    EXPECT_NEAR(c[1].x - c[0].x, 2, 1);
    EXPECT_NEAR(c[2].x - c[3].x, 100, 1);

    // A line is not deformed: the mode holds no copy and ignores presses.
    CObjLine* line = AddLine(POINT{b() + 100, b() + 550}, POINT{b() + 300, b() + 550}, 5);
    view->SelectObj(line, FALSE);
    const int before = Steps();
    frame->SendCommand(ID_FREEFORM);
    Click(POINT{b() + 200, b() + 550});
    EXPECT_EQ(Steps(), before);
    view->EndTransformMode();
    EXPECT_EQ(GetTransformMode(view), XFORM_NONE);
}

} // namespace
