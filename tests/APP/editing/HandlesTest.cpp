// Handles a user can hit: every mark at least 7 pixels across at any zoom,
// and the rotate cursor shown while the pointer rests on a rotate handle,
// before any press. The body of a text is still hit pixel-exactly.
#include "EditingFixture.h"

#include <QtGui/QCursor>

#include "APP/tools/OMUIObjXform.h"
#include "platform/ui/Cursors.h"

namespace {

using Handles = EditingFixture;

// The box of the pixels that differ between two pictures near a point.
QRect MarkBox(const QImage& with, const QImage& without, QPoint at) {
    QRect box;
    for (int y = at.y() - 10; y <= at.y() + 10; ++y)
        for (int x = at.x() - 10; x <= at.x() + 10; ++x)
            if (with.rect().contains(x, y) && with.pixel(x, y) != without.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(Handles, EveryMarkIsLargeEnoughAndTheRotateCursorShowsBeforeThePress) {
    const int b = view->GetBleed();
    CObjRect* rect = AddRect({b + 200, b + 120, b + 260, b + 160}, false, 2);
    HCURSOR ring = ::LoadCursor(AfxGetResourceHandle(), IDC_XFORM_ROTATE);
    ASSERT_NE(ring, nullptr);
    for (const int zoom : {50, 100, 200, 400}) {
        SCOPED_TRACE(zoom);
        view->RestoreZoom(zoom, 40010);
        Pump();
        ASSERT_EQ(view->GetZoom(), zoom);
        view->ClearSelection();
        const QImage plain = Picture();
        view->SelectObj(rect, FALSE);
        const QImage shown = Picture();
        POINT pts[kMaxHandles];
        int ids[kMaxHandles];
        int n = 0;
        {
            CPreparedDC dc(view, nullptr);
            n = rect->GetShapeHandles(pts, ids, dc.get());
        }
        ASSERT_EQ(n, 12);
        // The rotate handles stand alone outside the frame: their marks
        // are what changed there.
        for (int i = 0; i < n; ++i) {
            if (ids[i] < HANDLE_ROTATE_TOPLEFT || ids[i] > HANDLE_ROTATE_BOTTOMRIGHT) continue;
            const QRect mark = MarkBox(shown, plain, Device(pts[i]));
            EXPECT_GE(mark.width(), 7) << "handle " << ids[i];
            EXPECT_GE(mark.height(), 7) << "handle " << ids[i];
        }
        // The pointer comes to rest 3 pixels off a rotate handle's centre.
        for (int i = 0; i < n; ++i) {
            if (ids[i] < HANDLE_ROTATE_TOPLEFT || ids[i] > HANDLE_ROTATE_BOTTOMRIGHT) continue;
            const QPoint at = Device(pts[i]) + QPoint(3, -3);
            const QPoint global = widget->mapToGlobal(at);
            QCursor::setPos(global);
            ::SetCursorPos(global.x(), global.y());
            QTest::mouseMove(widget, at);
            Pump(1);
            EXPECT_EQ(::GetCursor(), ring) << "handle " << ids[i];
        }
        view->ClearSelection();
    }
}

// The handles grew, the body did not: a text is taken by a press on its
// characters only, not by one elsewhere in its frame.
TEST_F(Handles, ATextIsStillHitOnlyOnItsCharacters) {
    CTextNormalPage& page = text->GetNormalPage();
    TypeOver(page.m_hWnd, IDC_TEXT_EDIT, "II");
    CObjBase* made = PasteNew();
    ASSERT_NE(made, nullptr);
    // Its size kept, its frame three times as wide, the letters on the left.
    ClickItem(page.m_hWnd, IDC_TEXT_AUTOSIZE);
    ASSERT_FALSE(::IsDlgButtonChecked(page.m_hWnd, IDC_TEXT_AUTOSIZE));
    ClickItem(page.m_hWnd, IDC_ALIGN_LEFT);
    CRect wide = made->GetRect();
    wide.right = wide.left + 3 * wide.Width();
    {
        auto para = made->CreatePara();
        para->SetRect(wide, TRUE);
        doc->ModifyObject(nullptr, para.get(), view->GetLabelNo(), made->GetId(), TRUE);
    }
    view->ClearSelection();
    const QImage shown = Picture();
    const QRect r = OnScreen(made->GetRect());
    const int y = r.center().y();
    int stroke = -1;
    for (int x = r.left(); x <= r.right() && stroke < 0; ++x)
        if ((shown.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) stroke = x;
    ASSERT_GE(stroke, 0);
    ASSERT_LT(stroke, r.left() + r.width() / 3);
    // A press beyond the letters starts a band, it does not take the text
    // along; a press on a letter moves it.
    auto drag = [&](QPoint from) {
        QTest::mousePress(widget, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(widget, from + QPoint(0, 10 * i));
        QTest::mouseRelease(widget, Qt::LeftButton, {}, from + QPoint(0, 40));
        Pump();
    };
    const uint32_t id = made->GetId();
    const CRect before = made->GetRect();
    drag(QPoint(r.right() - r.width() / 6, y));
    made = doc->FindObject(view->GetLabelNo(), id);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRect(), before) << "a press in the frame beyond the letters";
    view->ClearSelection();
    Pump();
    drag(QPoint(stroke + 1, y));
    made = doc->FindObject(view->GetLabelNo(), id);
    ASSERT_NE(made, nullptr);
    EXPECT_GT(made->GetRect().top, before.top) << "a press on a letter";
}

} // namespace
