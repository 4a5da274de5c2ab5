// What the pane and the status bar say follows what the user did last: a
// deselected text's name leaves the text pane, and a finished action's
// message gives way at the next command or edit.
#include "ViewFixture.h"

#include <QtGui/QKeyEvent>

#include <functional>

#include "APP/panes/TextPages.h"
#include "APP/panes/TextPropView.h"
#include "objects/text/ObjText.h"
#include "platform/ui/Resources.h"
#include "platform/ui/bars/StatusBar.h"

namespace {

using ScreenState = LabelViewFixture;

std::string BarText(CMainFrame* frame) {
    CWnd* bar = frame->GetMessageBar();
    if (!bar) return "<no bar>";
    char text[1024] = {};
    ::SendMessage(bar->m_hWnd, SB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return text;
}

void Key(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

TEST_F(ScreenState, ADeselectedTextsNameLeavesTheTextPane) {
    const int b = view->GetBleed();
    auto* text = static_cast<CObjText*>(doc->CreateObject(nullptr, OBJ_TEXT, view->GetLabelNo()));
    auto para = text->CreatePara();
    para->SetRect(RECT{b + 100, b + 100, b + 600, b + 220}, TRUE);
    para->StoreToObject(text);
    text->SetText("見出し");
    text->SetName("見出しの名前");
    view->Invalidate(TRUE);
    Pump();
    auto nameShown = [&] {
        auto* pane = dynamic_cast<CTextPropView*>(frame->GetLeftPane());
        CTextPropDialog* dialog = pane ? pane->GetTextDialog() : nullptr;
        CTextBasePage* page = dialog ? dialog->GetActiveTextPage() : nullptr;
        return page && page->m_hWnd ? page->GetDlgItemText(IDC_OBJECT_NAME) : "<no pane>";
    };
    // The user clicks the text, then the empty label beside it.
    QTest::mouseClick(widget, Qt::LeftButton, {}, Device(POINT{b + 350, b + 160}));
    Pump();
    ASSERT_EQ(view->GetFirstSelectedObj(), text);
    EXPECT_EQ(nameShown(), "見出しの名前");
    QTest::mouseClick(widget, Qt::LeftButton, {}, Device(POINT{b + 350, b + 400}));
    Pump();
    ASSERT_EQ(view->GetFirstSelectedObj(), nullptr);
    EXPECT_EQ(nameShown(), "");
    // Selected again, the pane shows its name once more.
    QTest::mouseClick(widget, Qt::LeftButton, {}, Device(POINT{b + 350, b + 160}));
    Pump();
    EXPECT_EQ(nameShown(), "見出しの名前");
}

// The PDF printer's "saved" note stays while the user only looks, and goes
// at the next command or at the next edit of the document, as the idle
// pass finds it.
TEST_F(ScreenState, AFinishedActionsMessageGivesWayAtTheNextCommandOrEdit) {
    const int b = view->GetBleed();
    CObjRect* rect = AddRect({b + 100, b + 100, b + 200, b + 160}, true);
    view->SelectObj(rect, FALSE);
    Pump();
    const std::string idle = LoadResourceString(AFX_IDS_IDLEMESSAGE);
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"a command", [&] { frame->SendCommand(ID_STEP_FIGURE); }},
        {"an arrow key's move",
         [&] {
             widget->setFocus();
             Key(widget, Qt::Key_Right);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frame->SendCommand(ID_STEP_TEXT);
        Pump();
        view = dynamic_cast<CVRNLabelView*>(frame->GetRightView());
        ASSERT_NE(view, nullptr);
        widget = WidgetOfWindow(view->m_hWnd);
        view->SelectObj(rect, FALSE);
        app.OnPdfWritten("/tmp/lumora-status.pdf");
        app.OnIdle(0);
        Pump();
        app.OnIdle(0);
        ASSERT_NE(BarText(frame).find("PDF ファイルを保存しました"), std::string::npos)
            << BarText(frame);
        c.act();
        Pump();
        app.OnIdle(0);
        EXPECT_EQ(BarText(frame), idle);
    }
}

} // namespace
