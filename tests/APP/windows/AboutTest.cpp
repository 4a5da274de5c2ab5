// The About box from the help menu: the splash picture at its own size,
// drawn, with the version over it.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <string>

#include "../shell/AppTestSupport.h"
#include "APP/frame/AboutDlg.h"
#include "APP/frame/MainFrame.h"
#include "platform/ui/Images.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "resources/lumora/LumoraIds.h"

namespace {

TEST(AboutBox, TheHelpMenusAboutShowsThePictureAtItsSize) {
    ResponderScope responses;
    TestApp app;
    CMainFrame* frame = StartWithFrame(app);
    ASSERT_NE(frame, nullptr);
    const QImage picture = QImage::fromData(
        FindImageResource(IDB_SPLASH, ImageResourceKind::Bitmap)->data.data(),
        static_cast<int>(FindImageResource(IDB_SPLASH, ImageResourceKind::Bitmap)->data.size()),
        "BMP");
    ASSERT_FALSE(picture.isNull());
    bool shown = false;
    responses.responder->AnswerDialog(IDD_ABOUTBOX, [&](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        shown = h != nullptr;
        if (!h) return IDCANCEL;
        RECT client;
        ::GetClientRect(h, &client);
        EXPECT_GE(client.right, picture.width());
        EXPECT_GE(client.bottom, picture.height());
        // The box is the picture's size and its frame, no more.
        EXPECT_LE(client.right, picture.width() + 2 * ::GetSystemMetrics(SM_CXDLGFRAME) + 3);
        EXPECT_LE(client.bottom, picture.height() + 2 * ::GetSystemMetrics(SM_CYDLGFRAME) + 3);
        ::InvalidateRect(h, nullptr, TRUE);
        ::UpdateWindow(h);
        const QImage drawn = BackBufferOf(h);
        // A corner of the picture, away from the version text.
        for (QPoint p : {QPoint(5, 5), QPoint(picture.width() - 6, 5)})
            EXPECT_EQ(drawn.pixel(p) & 0xFFFFFF, picture.pixel(p) & 0xFFFFFF) << p.x();
        return IDOK;
    });
    frame->SendCommand(ID_APP_ABOUT);
    Pump();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(responses.responder->Problems().empty());
    app.ExitInstance();
}

} // namespace
