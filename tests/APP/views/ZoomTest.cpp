// Mapping and zoom of the scroll views as the label view shows them: the
// conversions at every zoom step, the zoom commands and their marks, the
// whole-page fit, the wheel, the zoom dialog and scrolling while captured.
#include "ViewFixture.h"

#include "APP/views/DlgWinZoomNum.h"
#include "framework/AppHelp.h"
#include "platform/core/MulDiv.h"
#include "platform/ui/Menu.h"
#include "resources/lumora/LumoraIds.h"

namespace {

using Zoom = LabelViewFixture;

CCmdUI Update(CMainFrame* frame, UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(frame, FALSE);
    return ui;
}

TEST_F(Zoom, LogicalToDeviceAndBackAtEveryStep) {
    const int b = view->GetBleed();
    // Nothing floats over the view here (the palette's band has its test).
    view->SetKeepClear(RECT{0, 0, 0, 0});
    for (int zoom = 25; zoom <= 500; zoom += 25) {
        SCOPED_TRACE(zoom);
        view->RestoreZoom(zoom, 40010);
        // 0.1 mm to pixels at 96 dpi, scaled: 96 * zoom / 100 pixels per 254 units.
        const int n = 96 * zoom / 100;
        const CSize total = view->LogicalToDeviceSize(view->GetPageSize());
        EXPECT_EQ(total.cx, MulDiv(view->GetPageSize().cx, n, 254));
        EXPECT_EQ(total.cy, MulDiv(view->GetPageSize().cy, n, 254));
        // y grows downward; a point and its way back land within a pixel's worth.
        const CPoint a = view->LogicalToDevice(POINT{b, b});
        const CPoint c = view->LogicalToDevice(POINT{b + 254, b + 508});
        EXPECT_EQ(c.x - a.x, n);
        EXPECT_EQ(c.y - a.y, 2 * n);
        const CPoint back = view->DeviceToLogical(c);
        EXPECT_LE(std::abs(back.x - (b + 254)), 254 / n + 1);
        EXPECT_LE(std::abs(back.y - (b + 508)), 254 / n + 1);
        // The page is centred while it is smaller than the window.
        RECT client;
        view->GetClientRect(&client);
        const CPoint origin = view->LogicalToDevice(POINT{0, 0});
        if (total.cx < client.right) {
            EXPECT_EQ(origin.x, (client.right - total.cx) / 2);
        }
        if (total.cy < client.bottom) {
            EXPECT_EQ(origin.y, (client.bottom - total.cy) / 2);
        }
    }
}

// The sheet palette floats over the view's lower left: a page that fits
// above it (or beside it) is centred there, clear of it; one that fits
// nowhere is centred in the whole client, as without the palette.
TEST_F(Zoom, ACentredPageKeepsClearOfTheFloatingPalette) {
    RECT client;
    view->GetClientRect(&client);
    const RECT palette{0, client.bottom * 2 / 3, client.right / 3, client.bottom};
    view->SetKeepClear(palette);
    auto page = [&] {
        const CPoint a = view->LogicalToDevice(POINT{0, 0});
        const CSize total = view->LogicalToDeviceSize(view->GetPageSize());
        return RECT{a.x, a.y, a.x + total.cx, a.y + total.cy};
    };
    for (int zoom = 25; zoom <= 500; zoom += 25) {
        SCOPED_TRACE(zoom);
        view->RestoreZoom(zoom, 40010);
        const RECT r = page();
        const int w = r.right - r.left, h = r.bottom - r.top;
        RECT met;
        if (h <= palette.top) {
            EXPECT_FALSE(::IntersectRect(&met, &r, &palette)) << "above the palette";
            if (w < client.right) {
                EXPECT_EQ(r.left, (client.right - w) / 2);
            }
            EXPECT_EQ(r.top, (palette.top - h) / 2);
        } else if (w <= client.right - palette.right && h < client.bottom) {
            EXPECT_FALSE(::IntersectRect(&met, &r, &palette)) << "beside the palette";
            EXPECT_EQ(r.left, palette.right + (client.right - palette.right - w) / 2);
        } else if (w < client.right && h < client.bottom) {
            EXPECT_EQ(r.left, (client.right - w) / 2);
            EXPECT_EQ(r.top, (client.bottom - h) / 2);
        }
    }
    view->SetKeepClear(RECT{0, 0, 0, 0});
}

TEST_F(Zoom, StepsLandOnQuartersAndTheMarkMovesToAnyPercent) {
    struct Case {
        int from;
        bool in;
        int to;
    };
    const Case cases[] = {{100, true, 125}, {110, true, 125}, {490, true, 500},
                          {500, true, 500}, {100, false, 75}, {110, false, 100},
                          {25, false, 25},  {26, false, 25},  {499, false, 475}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.in ? " in" : " out"));
        view->RestoreZoom(c.from, 40005);
        // The commands where they are enabled; the wheel's way at the bounds.
        if ((c.in && c.from < 500) || (!c.in && c.from > 25))
            frame->SendCommand(c.in ? 40001 : 40002);
        else if (c.in)
            view->ZoomIn();
        else
            view->ZoomOut();
        EXPECT_EQ(view->GetZoom(), c.to);
        EXPECT_EQ(view->GetZoomCommand(), 40010u);
        EXPECT_EQ(Update(frame, 40010).m_check, 1);
        EXPECT_EQ(Update(frame, 40005).m_check, 0);
    }
    // Zoom in is disabled at 500, zoom out at 25.
    view->RestoreZoom(500, 40003);
    EXPECT_FALSE(Update(frame, 40001).m_enabled);
    EXPECT_TRUE(Update(frame, 40002).m_enabled);
    view->RestoreZoom(25, 40008);
    EXPECT_TRUE(Update(frame, 40001).m_enabled);
    EXPECT_FALSE(Update(frame, 40002).m_enabled);
    // The fixed commands and their marks.
    const std::pair<UINT, int> fixed[] = {{40003, 500}, {40004, 200}, {40005, 100},
                                          {40006, 75},  {40007, 50},  {40008, 25}};
    for (const auto& [id, percent] : fixed) {
        frame->SendCommand(id);
        EXPECT_EQ(view->GetZoom(), percent);
        for (const auto& [other, unused] : fixed)
            EXPECT_EQ(Update(frame, other).m_check, other == id ? 1 : 0);
    }
    // The frame's title follows.
    char title[256] = {};
    ::GetWindowText(frame->m_hWnd, title, sizeof title);
    EXPECT_NE(std::string(title).find("(25%)"), std::string::npos);
}

TEST_F(Zoom, WholePageFitsTheWindowAndASecondChoiceKeepsTheScale) {
    RECT client;
    view->GetClientRect(&client);
    // Plain metric units of the client at 96 dpi, and a 5-pixel margin.
    const int cw = client.right * 254 / 96, ch = client.bottom * 254 / 96;
    const int m = MulDiv(5, 254, 96);
    const SIZE page = view->GetPageSize();
    const int expected = cw * 100 / page.cx < ch * 100 / page.cy ? (cw - m) * 100 / page.cx
                                                                 : (ch - m) * 100 / page.cy;
    frame->SendCommand(ID_ZOOM_100);
    frame->SendCommand(ID_ZOOM_WHOLE);
    EXPECT_EQ(view->GetZoomCommand(), 40009u);
    EXPECT_EQ(view->GetZoom(), std::clamp(expected, 25, 500));
    EXPECT_EQ(Update(frame, 40009).m_check, 1);
    const int fitted = view->GetZoom();
    // Whole-page mode refits on every resize; other modes keep the percent.
    CWnd* parent = view->GetParent();
    RECT r;
    view->GetWindowRect(&r);
    parent->ScreenToClient(&r);
    view->MoveWindow(r.left, r.top, (r.right - r.left) / 2, r.bottom - r.top);
    Pump();
    const int refitted = view->GetZoom();
    EXPECT_LT(refitted, fitted);
    frame->SendCommand(ID_ZOOM_WHOLE);
    EXPECT_EQ(view->GetZoomCommand(), 40010u);
    EXPECT_EQ(view->GetZoom(), refitted);
    view->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
    Pump();
    EXPECT_EQ(view->GetZoom(), refitted);
}

TEST_F(Zoom, CtrlWheelZoomsAPlainWheelScrolls) {
    view->RestoreZoom(100, 40005);
    const QPoint at = widget->rect().center();
    auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
        QWheelEvent ev(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                       Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget, &ev);
        Pump();
    };
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(view->GetZoom(), 125);
    EXPECT_EQ(view->GetZoomCommand(), 40010u);
    wheel(-120, Qt::ControlModifier);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(view->GetZoom(), 75);
    // At 500 % the page is taller than the window: the plain wheel scrolls.
    // A window lower than the label at 500 %.
    frame->MoveWindow(0, 0, 1000, 560);
    Pump();
    view->RestoreZoom(500, 40003);
    const int before = ::GetScrollPos(view->m_hWnd, SB_VERT);
    wheel(-120, Qt::NoModifier);
    EXPECT_GT(::GetScrollPos(view->m_hWnd, SB_VERT), before);
    EXPECT_EQ(view->GetZoom(), 500);
}

TEST_F(Zoom, TheZoomDialogKeepsItsValueInRange) {
    struct Step {
        const char* typed;
        int spin; // what the spin (and edit) shows after OK; 0: the dialog ended
    };
    const Step steps[] = {{"20", 25}, {"900", 500}, {"", 25}, {"-5", 500}, {"150", 0}};
    std::vector<std::string> shown;
    responses.responder->AnswerDialog(CDlgWinZoomNum::IDD, [&](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        shown.push_back(GetWindowTextUtf8(h));
        EXPECT_EQ(GetDlgItemInt(h, 1015, nullptr, FALSE), 75u); // the current percent
        for (const Step& s : steps) {
            SetDlgItemText(h, 1015, s.typed);
            SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(h, IDOK)));
            if (s.spin == 0) break;
            EXPECT_TRUE(IsWindow(h)) << s.typed;
            EXPECT_EQ(static_cast<int>(SendMessage(GetDlgItem(h, 1016), UDM_GETPOS32, 0, 0)),
                      s.spin)
                << s.typed;
            EXPECT_EQ(GetDlgItemInt(h, 1015, nullptr, FALSE), static_cast<UINT>(s.spin)) << s.typed;
        }
        return 0;
    });
    view->RestoreZoom(75, 40006);
    frame->SendCommand(ID_ZOOM_ANY); // Ctrl+6's command
    EXPECT_EQ(view->GetZoom(), 150);
    EXPECT_EQ(view->GetZoomCommand(), 40010u);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "ｳｨﾝﾄﾞｳ表示倍率");
    EXPECT_TRUE(responses.responder->Problems().empty());
    // Cancel keeps the zoom.
    responses.responder->AnswerDialog(CDlgWinZoomNum::IDD, IDCANCEL);
    frame->SendCommand(ID_ZOOM_ANY);
    EXPECT_EQ(view->GetZoom(), 150);
}

TEST_F(Zoom, ContextHelpNamesTheViewsTopic) {
    std::vector<DWORD_PTR> topics;
    SetAppWinHelpHandler([&](DWORD_PTR data, UINT) { topics.push_back(data); });
    EXPECT_EQ(view->SendMessage(WM_HELPHITTEST, 0, 0), 0x20064);
    view->SendMessage(WM_COMMANDHELP, 0, 0);
    view->SendMessage(WM_COMMANDHELP, 0, 1234);
    SetAppWinHelpHandler(nullptr);
    EXPECT_EQ(topics, (std::vector<DWORD_PTR>{0x20000 + 114, 1234}));
}

TEST_F(Zoom, DraggingOutsideKeepsScrollingUntilTheButtonIsReleased) {
    view->RestoreZoom(500, 40003);
    // A low window, so that the page has room to scroll many lines.
    RECT r;
    view->GetWindowRect(&r);
    view->GetParent()->ScreenToClient(&r);
    view->MoveWindow(r.left, r.top, r.right - r.left, 120);
    view->RecalcScrollSizes(FALSE);
    Pump();
    view->UpdateWindow();
    RECT client;
    view->GetClientRect(&client);
    const int b = view->GetBleed();
    const QPoint inside = Device(POINT{b + 10, b + 10});
    ASSERT_TRUE(QRect(0, 0, client.right, client.bottom).contains(inside));
    QTest::mousePress(widget, Qt::LeftButton, {}, inside);
    ASSERT_EQ(::GetCapture(), view->m_hWnd);
    const int before = ::GetScrollPos(view->m_hWnd, SB_VERT);
    // Below the window with the button down: two lines at once, and the
    // posted moves go on while the pointer stays out.
    const QPoint below(inside.x(), client.bottom + 40);
    QCursor::setPos(widget->mapToGlobal(below));
    {
        QMouseEvent move(QEvent::MouseMove, below, widget->mapToGlobal(below), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    }
    const int first = ::GetScrollPos(view->m_hWnd, SB_VERT);
    EXPECT_GT(first, before);
    Pump(3);
    EXPECT_GT(::GetScrollPos(view->m_hWnd, SB_VERT), first);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(inside.x(), client.bottom + 40));
    Pump(3);
    const int released = ::GetScrollPos(view->m_hWnd, SB_VERT);
    Pump(3);
    EXPECT_EQ(::GetScrollPos(view->m_hWnd, SB_VERT), released);
}

} // namespace
