// Alt and a letter from the text pane's text box: the menu bar's letters open
// its menus before the pane's own marks of the same letters (the pane marks
// four controls with F), the letters no title marks stay the pane's, and no
// Alt chord types into the label's text, before or after a dialog.
#include "TextPaneFixture.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include "platform/ui/dialogs/ScriptedResponder.h"

namespace {

class PaneMenuKeys : public TextPaneFixture {
protected:
    void SetUp() override {
        TextPaneFixture::SetUp();
        if (HasFatalFailure()) return;
        text = PasteNew();
        ASSERT_NE(text, nullptr);
        label = text->GetText();
        box = Item(Plain(), 2022);
        QWidget* top = WidgetOfWindow(frame->m_hWnd);
        top->activateWindow();
        QApplication::setActiveWindow(top);
        ::SetFocus(box);
        Pump(1);
        ASSERT_EQ(::GetFocus(), box);
    }
    void TearDown() override {
        if (QWidget* open = QApplication::activePopupWidget()) open->close();
        TextPaneFixture::TearDown();
    }
    // Where the user types: the open menu, else the widget with the keyboard.
    static void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* to = QApplication::activePopupWidget();
        if (!to) to = QApplication::focusWidget();
        if (!to) to = WidgetOfWindow(::GetFocus());
        ASSERT_NE(to, nullptr);
        QTest::keyClick(to, key, mods);
        Pump(1);
    }
    // The title of the menu that is open, "" for none.
    static std::string OpenMenu() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu ? menu->title().toStdString() : "";
    }
    // Escape closes the menu and leaves its title lit for the arrows; a
    // second one leaves the menu bar.
    static void CloseMenu() {
        if (!QApplication::activePopupWidget()) return;
        Press(Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        if (qobject_cast<QMenuBar*>(QApplication::focusWidget())) Press(Qt::Key_Escape);
    }
    // Each letter from the text box: the menu it opens, or the control it
    // reaches with no menu open.
    void CheckLetters(const char* when) {
        const struct {
            Qt::Key key;
            const char* menu;
            int control;
        } cases[] = {
            {Qt::Key_F, "ﾌｧｲﾙ(&F)", 2022},
            {Qt::Key_E, "編集(&E)", 2022},
            {Qt::Key_O, "ｵﾌﾞｼﾞｪｸﾄ(&O)", 2022},
            {Qt::Key_V, "表示(&V)", 2022},
            {Qt::Key_D, "ﾘﾝｸﾃﾞｰﾀ(&D)", 2022},
            {Qt::Key_H, "ﾍﾙﾌﾟ(&H)", 2022},
            {Qt::Key_N, "", 1665},
            {Qt::Key_A, "", 1896},
            {Qt::Key_S, "", 2039},
            {Qt::Key_S, "", 2040},
            {Qt::Key_X, "", 2022},
            {Qt::Key_Z, "", 2022},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(when) + " " + static_cast<char>(c.key) + " " + c.menu);
            Press(c.key, Qt::AltModifier);
            EXPECT_EQ(OpenMenu(), c.menu);
            CloseMenu();
            EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), c.control);
        }
        EXPECT_EQ(text->GetText(), label);
        EXPECT_EQ(GetWindowTextUtf8(box), label);
    }

    CObjText* text = nullptr;
    std::string label;
    HWND box = nullptr;
};

TEST_F(PaneMenuKeys, TheMenuBarsLettersOpenItsMenusAndThePaneKeepsTheRest) {
    CheckLetters("first");
    // The pane's letter still marks its control where no title takes it.
    EXPECT_EQ(Plain().IsDlgButtonChecked(2039), BST_UNCHECKED);
}

TEST_F(PaneMenuKeys, TheLettersAfterAltFGoToTheMenuAndTheKeysComeBackAfterItsDialog) {
    // Alt+F, O: 開く, whose file dialog the responder cancels; then Alt+F, V:
    // 環境設定, cancelled too.
    responses.responder->AnswerFileDialog([](const ModalRequest&) { return IDCANCEL; });
    Press(Qt::Key_F, Qt::AltModifier);
    Press(Qt::Key_O);
    PumpUntil([&] { return responses.responder->Shown().size() == 1; }, 20);
    EXPECT_EQ(OpenMenu(), "");
    EXPECT_EQ(::GetFocus(), box);
    CheckLetters("after 開く");
    Press(Qt::Key_X, Qt::AltModifier);
    Press(Qt::Key_F, Qt::AltModifier);
    Press(Qt::Key_V);
    PumpUntil([&] { return responses.responder->Shown().size() == 2; }, 20);
    const std::vector<ShownModal> shown = responses.responder->Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, ModalKind::FileDialog);
    EXPECT_EQ(shown[1].kind, ModalKind::Dialog);
    EXPECT_EQ(shown[1].text, "環境設定");
    EXPECT_EQ(::GetFocus(), box);
    CheckLetters("after 環境設定");
}

} // namespace
