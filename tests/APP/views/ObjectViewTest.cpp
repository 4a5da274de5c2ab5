// The clipboard object view at the foot of the sheet-layout pane: a change
// of the clipboard rebuilds its preview at once; it leaves the clipboard
// chain with the pane.
#include "ViewFixture.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include "APP/panes/PropViews.h"
#include "APP/views/VRNObjectView.h"
#include "platform/ui/Clipboard.h"
#include "resources/lumora/LumoraIds.h"

namespace {

using ObjectView = LabelViewFixture;

TEST_F(ObjectView, TheClipboardIsPreviewedAsAPasteWouldPutIt) {
    frame->SendCommand(ID_STEP_SHEET);
    Pump();
    auto* pane = dynamic_cast<CLayoutPropView*>(frame->GetLeftPane());
    ASSERT_NE(pane, nullptr);
    CVRNObjectView* preview = pane->GetObjectView();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->m_hWnd);
    EXPECT_EQ(::GetClipboardViewer(), preview->m_hWnd);
    RECT client;
    preview->GetClientRect(&client);
    ASSERT_GT(client.right, 20);
    const QPoint middle(client.right / 2, client.bottom / 2);

    // A label copied as a template: one red rectangle.
    CDMObjArray objects;
    auto* rect = static_cast<CObjRect*>(objects.CreateObject(OBJ_RECT, nullptr));
    auto para = rect->CreatePara();
    para->SetRect(RECT{100, 100, 400, 300}, TRUE);
    para->StoreToObject(rect);
    rect->Data().fillKind = 1;
    rect->Data().lineWidth = 0;
    rect->SetBackColor(RGB(255, 0, 0));
    ASSERT_TRUE(doc->CopyToClipboard(nullptr, objects, 2, 0));
    Pump();
    // Rebuilt and painted without anything done in the pane.
    EXPECT_FALSE(preview->IsDirty());
    EXPECT_TRUE(CRect(preview->GetBounds()).PtInRect(CPoint(250, 200)));
    QImage picture = BackBufferOf(preview->m_hWnd);
    EXPECT_EQ(picture.pixel(middle), qRgb(255, 0, 0));

    // A picture on the clipboard fills the preview as one picture object.
    QImage blue(40, 30, QImage::Format_RGB32);
    blue.fill(qRgb(0, 0, 255));
    QGuiApplication::clipboard()->setImage(blue);
    Pump();
    EXPECT_FALSE(preview->IsDirty());
    picture = BackBufferOf(preview->m_hWnd);
    EXPECT_EQ(picture.pixel(middle), qRgb(0, 0, 255));

    // Another step's pane takes the preview out of the chain.
    frame->SendCommand(ID_STEP_LINKTEXT);
    Pump();
    EXPECT_EQ(::GetClipboardViewer(), nullptr);
}

TEST(ClipboardChain, ViewersPassChangesAndRemovalsOn) {
    // Two plain windows in the chain: the first passes each change to its next.
    struct Viewer : CWnd {
        HWND next = nullptr;
        int changes = 0;
        BOOL OnWndMsg(UINT message, WPARAM w, LPARAM l, LRESULT* result) override {
            if (message == WM_DRAWCLIPBOARD) {
                ++changes;
                if (next) ::SendMessage(next, message, w, l);
                *result = 0;
                return TRUE;
            }
            if (message == WM_CHANGECBCHAIN) {
                if (reinterpret_cast<HWND>(w) == next)
                    next = reinterpret_cast<HWND>(l);
                else if (next)
                    ::SendMessage(next, message, w, l);
                *result = 0;
                return TRUE;
            }
            return CWnd::OnWndMsg(message, w, l, result);
        }
    };
    Viewer a, b;
    ASSERT_TRUE(
        a.CreateEx(0, AfxRegisterWndClass(0), "a", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    ASSERT_TRUE(
        b.CreateEx(0, AfxRegisterWndClass(0), "b", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    const HWND before = ::GetClipboardViewer();
    a.next = ::SetClipboardViewer(a.m_hWnd);
    b.next = ::SetClipboardViewer(b.m_hWnd);
    EXPECT_EQ(b.next, a.m_hWnd);
    EXPECT_EQ(a.changes, 1); // each hears the clipboard when it joins
    EXPECT_EQ(b.changes, 1);
    QGuiApplication::clipboard()->setText("x");
    PumpMessages();
    EXPECT_EQ(a.changes, 2);
    EXPECT_EQ(b.changes, 2);
    // Removing the second window: the first one is told and links past it.
    ::ChangeClipboardChain(a.m_hWnd, a.next);
    EXPECT_EQ(b.next, before);
    QGuiApplication::clipboard()->setText("y");
    PumpMessages();
    EXPECT_EQ(a.changes, 2);
    EXPECT_EQ(b.changes, 3);
    ::ChangeClipboardChain(b.m_hWnd, b.next);
    EXPECT_EQ(::GetClipboardViewer(), before);
    a.DestroyWindow();
    b.DestroyWindow();
}

} // namespace
