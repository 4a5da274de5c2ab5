// Rotations by mouse against the Python model (check_resize.py): 150
// seeded drags of a frame corner of a turned rectangle in transform mode 1,
// each applied by a click inside; the object's angle must be the start angle
// plus the change of the pointer's bearing about the frame's centre.
#include "../views/ViewFixture.h"
#include "CheckResize.h"

#include <cstdlib>
#include <fstream>
#include <random>

#include "APP/tools/OMUIObjXform.h"
#include "resources/lumora/LumoraIds.h"

namespace {

using RotateModel = LabelViewFixture;

// Each pass selects the rectangle, starts the rotate command, drags a corner, clicks the centre
// and records the angles and points for the Python checker. The angle is never reset, so every
// drag starts from where the last one left the object. The mode is asserted before and after each
// drag, so a rotation that did not start or finish stops the test at once.
TEST_F(RotateModel, DraggedAnglesAgreeWithThePythonModel) {
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import numpy' 2>/dev/null"), 0)
        << "python3-numpy is not installed";
    view->RestoreZoom(100, 40010);
    Pump();
    const int b = view->GetBleed();
    CObjRect* rect = AddRect({b + 250, b + 120, b + 350, b + 170}, true);
    // The object is looked up by this id in every pass and again after the drag, not through the
    // first pointer.
    const uint32_t id = rect->GetId();
    std::mt19937 random(44);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const std::string path = std::string(LUMORA_TEST_TMPDIR) + "/rotations.txt";
    std::ofstream out(path);
    for (int i = 0; i < 150; ++i) {
        CObjBase* obj = doc->FindObject(1, id);
        ASSERT_NE(obj, nullptr);
        view->SelectObj(obj, FALSE);
        const int start = obj->GetAngle();
        frame->SendCommand(ID_ROTATE_MOUSE);
        ASSERT_EQ(GetTransformMode(view), XFORM_ROTATE);
        auto para = obj->CreatePara();
        POINT corners[4];
        para->GetCornerPolygon(corners);
        // Opposite corners share their midpoint with the frame at any angle: (250, 120) and (350,
        // 170) give (300, 145).
        const POINT centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
        const QPoint press = Device(corners[pick(0, 3)]);
        const QPoint release = Device(POINT{b + pick(20, 580), b + pick(20, 300)});
        QTest::mousePress(widget, Qt::LeftButton, {}, press);
        QTest::mouseMove(widget, (press + release) / 2);
        QTest::mouseMove(widget, release);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, release);
        QTest::mouseClick(widget, Qt::LeftButton, {}, Device(centre));
        Pump();
        ASSERT_EQ(GetTransformMode(view), XFORM_NONE);
        // The points are converted back from the whole pixels actually sent, so the model works
        // from the rounded positions and not from the ones first drawn.
        const CPoint p = view->DeviceToLogical(POINT{press.x(), press.y()});
        const CPoint r = view->DeviceToLogical(POINT{release.x(), release.y()});
        // The start angle, centre, press and release come before the resulting angle, which is
        // read from the document afresh.
        out << "R " << start << ' ' << centre.x << ' ' << centre.y << ' ' << p.x << ' ' << p.y
            << ' ' << r.x << ' ' << r.y << ' ' << doc->FindObject(1, id)->GetAngle() << '\n';
    }
    out.close();
    const CheckResizeReport report = RunCheckResize(path, "rotations-report.txt");
    EXPECT_EQ(report.status, 0) << report.text;
    // Ties the report to the 150 passes above, so a short file cannot succeed.
    EXPECT_NE(report.text.find("150 rotations"), std::string::npos) << report.text;
}

} // namespace
