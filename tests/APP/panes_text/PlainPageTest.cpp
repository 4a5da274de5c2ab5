// The plain-text page: a new text from the pane, typing into it, and every
// control read from and written to the selected text as one undo step.
#include "TextPaneFixture.h"

#include "framework/pickers/ColorTable.h"
#include "resources/lumora/LumoraIds.h"

namespace {

using PlainPage = TextPaneFixture;

// With nothing selected the page works on a shared set of values, CTextNormalPage::Para(). The
// test follows bold from that set into the pasted text, then clears it on the text itself to show
// that the pane has changed its target.
TEST_F(PlainPage, TheTextStepShowsThePaneAndPasteNewPlacesATextFromItsCopy) {
    ASSERT_EQ(Active(), &Plain());
    EXPECT_TRUE(::IsWindowVisible(dialog->m_hWnd));
    EXPECT_TRUE(::IsWindowVisible(Item(Plain(), IDC_TEXT_EDIT)));
    // Nothing selected: the page shows the prompt text and edits its copy.
    EXPECT_EQ(GetDlgItemTextUtf8(Plain().m_hWnd, IDC_TEXT_EDIT), "ここに文字を入力してください");
    Click(Plain(), IDC_BOLD);
    EXPECT_TRUE(CTextNormalPage::Para().Data().style & 0x01);
    // Counted after the bold click, so before + 1 is the paste alone and before + 2 adds the later
    // click on the new text.
    const int before = Steps();
    // PasteNew answers the view's first selected object, so a null here can also mean that the
    // paste did not select the new text.
    CObjText* text = PasteNew();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetType(), OBJ_TEXT);
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(text->GetText(), "ここに文字を入力してください");
    EXPECT_EQ(text->GetFace(), "ＭＳ ゴシック");
    EXPECT_TRUE(text->Data().style & 0x01);
    // The pane now edits the new text.
    Click(Plain(), IDC_BOLD);
    // Bold came over from the page's values as 0x01, so this click toggles it off. Had the pane
    // still been editing its own copy, the text would have kept the bit.
    EXPECT_FALSE(text->Data().style & 0x01);
    EXPECT_EQ(Steps(), before + 2);
}

TEST_F(PlainPage, TypedAndCommittedCharactersReachTheTextOneStepEach) {
    // The frame is set off by the label's bleed. Coordinates are in 0.1 mm, so b + 50 to b + 450
    // is 40 mm wide and b + 50 to b + 200 is 15 mm high.
    const int b = view->GetBleed();
    CObjText* text = AddText({b + 50, b + 50, b + 450, b + 200}, "A");
    Select(text);
    QWidget* edit = Widget(Plain(), IDC_TEXT_EDIT);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(GetDlgItemTextUtf8(Plain().m_hWnd, IDC_TEXT_EDIT), "A");
    edit->setFocus();
    const int before = Steps();
    // Ctrl+End puts the caret behind "A", so the result does not depend on where filling the edit
    // left it.
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(edit, "b1");
    EXPECT_EQ(text->GetText(), "Ab1");
    EXPECT_EQ(Steps(), before + 2);
    // Japanese from an input method: one WM_IME_CHAR per character.
    Commit(edit, QString::fromUtf8("ラベル"));
    EXPECT_EQ(text->GetText(), "Ab1ラベル");
    // Three characters committed in one event still make three steps: 2 from the keys plus 3 gives
    // 5.
    EXPECT_EQ(Steps(), before + 5);
    // Enter makes a new line, kept as CR LF.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(text->GetText(), "Ab1ラベル\r\nx");
    // The pane writing the same text back records nothing.
    const int now = Steps();
    // Selecting again makes the pane refill its edit. That refill must not come back as an edit by
    // the user, or each selection would add an undo step.
    Select(text);
    // The control gives the break back as a bare LF while the object holds CR LF, so the two
    // strings differ here although the text is the same.
    EXPECT_EQ(GetDlgItemTextUtf8(Plain().m_hWnd, IDC_TEXT_EDIT), "Ab1ラベル\nx");
    EXPECT_EQ(Steps(), now);
    // Each character is its own step, so one undo takes back the "x" and leaves the line break
    // typed before it.
    doc->OnEditUndo();
    EXPECT_EQ(text->GetText(), "Ab1ラベル\r\n");
}

TEST_F(PlainPage, CharactersWithoutAJapaneseCodeAreRefusedWithAMessage) {
    const int b = view->GetBleed();
    CObjText* text = AddText({b + 50, b + 50, b + 450, b + 200}, "A");
    Select(text);
    QWidget* edit = Widget(Plain(), IDC_TEXT_EDIT);
    responses.responder->AnswerMessage(IDS_NOT_SHIFT_JIS_CHAR, IDOK);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    const int before = Steps();
    // The first two strings have nothing to keep. The third mixes both sorts, to show that a
    // refused character does not take its neighbours with it.
    for (const char* foreign : {"😀", "𠮷", "x😀y"}) {
        SCOPED_TRACE(foreign);
        Commit(edit, QString::fromUtf8(foreign));
    }
    const auto shown = responses.responder->ShownMessageIds();
    // One message for each of the three commits, the mixed one included.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), IDS_NOT_SHIFT_JIS_CHAR), 3);
    // Only the characters that have a form were kept: x and y.
    EXPECT_EQ(text->GetText(), "Axy");
    // x and y make one step each; a refused character leaves no step behind.
    EXPECT_EQ(Steps(), before + 2);
    // A key that brings an emoji as two halves is refused once.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("😀"));
    // Sent straight to the edit as a key press, because Commit would take the input method's path.
    // In UTF-16 the emoji is a surrogate pair, so handling the units one by one would show the
    // message twice.
    QCoreApplication::sendEvent(edit, &press);
    const auto after = responses.responder->ShownMessageIds();
    // The list of shown messages runs on from the start of the test: the 3 from the commits plus 1
    // for this key.
    EXPECT_EQ(std::count(after.begin(), after.end(), IDS_NOT_SHIFT_JIS_CHAR), 4);
    EXPECT_EQ(text->GetText(), "Axy");
}

TEST_F(PlainPage, TheTextStopsAtEightHundredBytesOnAWholeCharacter) {
    const int b = view->GetBleed();
    // 797 one-byte characters leave 3 of the 800 bytes free.
    CObjText* text = AddText({b + 50, b + 50, b + 450, b + 200}, std::string(797, 'a'));
    Select(text);
    QWidget* edit = Widget(Plain(), IDC_TEXT_EDIT);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    // Two bytes each: one fits, the second would split the budget.
    Commit(edit, QString::fromUtf8("あい"));
    // The limit counts code page 932 bytes, not UTF-8: the first character brings 797 to 799, and
    // the second would need 801, so it is dropped whole.
    EXPECT_EQ(Cp932Length(text->GetText()), 799u);
    EXPECT_EQ(text->GetText(), std::string(797, 'a') + "あ");
    // The last free byte takes the z, and the q finds no room.
    QTest::keyClicks(edit, "zq");
    EXPECT_EQ(Cp932Length(text->GetText()), 800u);
    EXPECT_EQ(text->GetText().back(), 'z');
    // A line break takes two bytes: none left.
    QTest::keyClick(edit, Qt::Key_Return);
    // CR LF would need 802, so the break is refused as a whole, not cut to a lone CR.
    EXPECT_EQ(Cp932Length(text->GetText()), 800u);
}

// One control of the page, how to drive it, and what it must leave in the
// selected text.
struct ControlCase {
    const char* name;
    // Takes the fixture as an argument because the table's lambdas capture nothing; Drive passes
    // itself.
    std::function<void(TextPaneFixture&)> drive;
    // Asked after the control was driven and before the undo.
    std::function<bool(const CObjText&)> holds;
};

class PlainControl : public TextPaneFixture {
protected:
    // Gives each case a new text, drives one control, checks the result and the single step, then
    // undoes it. A failed ASSERT in here leaves this function only, so the caller's loop goes on
    // to the next case.
    void Drive(const ControlCase& c) {
        const int b = view->GetBleed();
        CObjText* text = AddText({b + 50, b + 50, b + 450, b + 200}, "見本");
        Select(text);
        // A copy, not a reference: the live data changes when the control is driven, and the undo
        // is measured against this.
        const TextData before = text->Data();
        const COLORREF colour = text->GetForeColor();
        // Taken after the text was added and selected, so neither can count towards the one step
        // allowed.
        const int steps = Steps();
        c.drive(*this);
        EXPECT_TRUE(c.holds(*text));
        EXPECT_EQ(Steps(), steps + 1);
        // Undo gives the text back as it was, and the page shows it.
        frame->SendCommand(ID_EDIT_UNDO);
        Pump(1);
        // Looked up by id, so the check is on the object the document holds after the undo,
        // whichever pointer that is.
        CObjText* back = static_cast<CObjText*>(doc->FindObject(1, text->GetId()));
        ASSERT_NE(back, nullptr);
        // Comparing the whole block also catches a side effect on a field that the case's own
        // check does not look at.
        EXPECT_EQ(std::memcmp(&back->Data(), &before, sizeof before), 0);
        EXPECT_EQ(back->GetForeColor(), colour);
    }
};

TEST_F(PlainControl, EveryControlIsOneUndoStep) {
    // Each check assumes a new text that is upright, left and top aligned. The alignment checks
    // compare the whole byte: 2 is right with the vertical half still 0, 0x20 is bottom with the
    // horizontal half still 0.
    const std::vector<ControlCase> cases = {
        {"bold", [](TextPaneFixture& f) { f.Click(f.Plain(), IDC_BOLD); },
         [](const CObjText& t) { return (t.GetTextData().style & 0x01) != 0; }},
        {"italic", [](TextPaneFixture& f) { f.Click(f.Plain(), IDC_ITALIC); },
         [](const CObjText& t) { return (t.GetTextData().style & 0x02) != 0; }},
        {"underline", [](TextPaneFixture& f) { f.Click(f.Plain(), IDC_UNDERLINE); },
         [](const CObjText& t) { return (t.GetTextData().style & 0x04) != 0; }},
        {"shadow", [](TextPaneFixture& f) { f.Click(f.Plain(), IDC_SHADOW); },
         [](const CObjText& t) { return (t.GetTextData().style & 0x08) != 0; }},
        {"edged", [](TextPaneFixture& f) { f.Click(f.Plain(), IDC_EDGED); },
         [](const CObjText& t) { return (t.GetTextData().style & 0x10) != 0; }},
        {"right", [](TextPaneFixture& f) { f.Click(f.Plain(), IDC_ALIGN_RIGHT); },
         [](const CObjText& t) { return t.GetTextData().align == 2; }},
        {"bottom", [](TextPaneFixture& f) { f.Click(f.Plain(), IDC_VALIGN_BOTTOM); },
         [](const CObjText& t) { return t.GetTextData().align == 0x20; }},
        {"justify", [](TextPaneFixture& f) { f.Click(f.Plain(), IDC_JUSTIFY); },
         [](const CObjText& t) { return t.GetTextData().evenSpread == 2; }},
        {"vertical", [](TextPaneFixture& f) { f.Click(f.Plain(), IDC_VERTICAL); },
         [](const CObjText& t) { return t.GetTextData().vertical == 1; }},
        {"auto size", [](TextPaneFixture& f) { f.Click(f.Plain(), IDC_TEXT_AUTOSIZE); },
         [](const CObjText& t) { return t.GetTextData().autoFit == 1; }},
        {"character spacing",
         [](TextPaneFixture& f) { ::SetWindowText(f.Item(f.Plain(), IDC_CHAR_SPACING), "-7"); },
         [](const CObjText& t) { return t.GetTextData().charSpacing == -7; }},
        {"line spacing",
         [](TextPaneFixture& f) { ::SetWindowText(f.Item(f.Plain(), IDC_LINE_SPACING), "12"); },
         [](const CObjText& t) { return t.GetTextData().lineSpacing == 12; }},
        {"text colour",
         [](TextPaneFixture& f) {
             ::SendMessage(f.Plain().m_hWnd, ColorChangedMessage(), IDC_TEXT_COLOR_DROP,
                           RGB(10, 20, 30));
         },
         [](const CObjText& t) { return t.GetForeColor() == RGB(10, 20, 30); }},
        {"shadow colour",
         [](TextPaneFixture& f) {
             ::SendMessage(f.Plain().m_hWnd, ColorChangedMessage(), IDC_SHADOW_COLOR_DROP,
                           RGB(1, 2, 3));
         },
         [](const CObjText& t) { return t.GetTextData().shadowColor == RGB(1, 2, 3); }},
        {"size typed",
         [](TextPaneFixture& f) {
             QWidget* box = f.Widget(f.Plain(), IDC_TEXT_SIZE);
             ::SetFocus(f.Item(f.Plain(), IDC_TEXT_SIZE));
             // Selects what the box holds so that the digits replace it; otherwise they would be
             // inserted into the size already shown.
             QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(box, "12");
             // The box takes a typed size after a pause, so the clock is moved on instead of
             // waiting. Both digits then count as one step, and 12 points are stored as 120, in
             // tenths.
             AdvanceTimerClock(800);
             Pump(2);
         },
         [](const CObjText& t) { return t.GetTextData().fontSize == 120; }},
        {"angle typed",
         [](TextPaneFixture& f) {
             QWidget* edit = f.Widget(f.Plain(), IDC_ANGLE);
             edit->setFocus();
             QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(edit, "30");
             // The angle waits for the same pause, but is stored in whole units: 30 stays 30.
             AdvanceTimerClock(800);
             Pump(2);
         },
         [](const CObjText& t) { return t.GetAngle() == 30; }},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        Drive(c);
    }
}

// Horizontal alignment sits in the low four bits of align, vertical alignment in the high four,
// and even spreading in a field of its own. The clicks check that these parts do not disturb each
// other.
TEST_F(PlainPage, AlignmentBitsRelabellingAndARefusedSize) {
    const int b = view->GetBleed();
    CObjText* text = AddText({b + 50, b + 50, b + 450, b + 200}, "見本");
    Select(text);
    Click(Plain(), IDC_ALIGN_CENTRE);
    Click(Plain(), IDC_JUSTIFY);
    EXPECT_EQ(text->Data().align & 0x0F, 1); // 均等割付 keeps the centred bit
    EXPECT_EQ(text->Data().evenSpread, 2);
    // Left has to undo both earlier clicks: the centred bit goes from 1 to 0 and evenSpread from 2
    // to 0.
    Click(Plain(), IDC_ALIGN_LEFT);
    EXPECT_EQ(text->Data().align & 0x0F, 0);
    EXPECT_EQ(text->Data().evenSpread, 0);
    Click(Plain(), IDC_VALIGN_MIDDLE);
    // Kept as a whole byte, because turning the text vertical may rename the buttons but must not
    // touch the stored alignment.
    const BYTE align = text->Data().align;
    Click(Plain(), IDC_VERTICAL);
    EXPECT_EQ(text->Data().align, align);
    // In vertical writing a line runs downwards and lines follow from right to left, so left and
    // right read as top and bottom, and top and bottom as right and left.
    EXPECT_EQ(GetDlgItemTextUtf8(Plain().m_hWnd, IDC_ALIGN_LEFT), "上");
    EXPECT_EQ(GetDlgItemTextUtf8(Plain().m_hWnd, IDC_ALIGN_RIGHT), "下");
    EXPECT_EQ(GetDlgItemTextUtf8(Plain().m_hWnd, IDC_VALIGN_TOP), "右");
    EXPECT_EQ(GetDlgItemTextUtf8(Plain().m_hWnd, IDC_VALIGN_BOTTOM), "左");
    Click(Plain(), IDC_HORIZONTAL);
    EXPECT_EQ(GetDlgItemTextUtf8(Plain().m_hWnd, IDC_ALIGN_LEFT), "左");
    // 301 points is out of range: the box shows the size the text keeps.
    const int steps = Steps();
    QWidget* box = Widget(Plain(), IDC_TEXT_SIZE);
    ::SetFocus(Item(Plain(), IDC_TEXT_SIZE));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, "301");
    AdvanceTimerClock(800);
    Pump(2);
    // Still 24.0 points in tenths; 301 accepted would have been 3010.
    EXPECT_EQ(text->Data().fontSize, 240);
    EXPECT_EQ(GetDlgItemTextUtf8(Plain().m_hWnd, IDC_TEXT_SIZE), "24.0");
    EXPECT_EQ(Steps(), steps);
}

TEST_F(PlainPage, AutoSizeFitsTheTextToItsFrameAndTheBoxShowsTheSize) {
    const int b = view->GetBleed();
    CObjText* text = AddText({b + 50, b + 50, b + 650, b + 250}, "大");
    Select(text);
    // AddText turns fitting off, so the size box starts out usable.
    EXPECT_TRUE(::IsWindowEnabled(Item(Plain(), IDC_TEXT_SIZE)));
    Click(Plain(), IDC_TEXT_AUTOSIZE);
    EXPECT_EQ(text->Data().autoFit, 1);
    // The fitted size is already in the object once the click has been handled.
    const int fitted = text->Data().fontSize;
    EXPECT_GT(fitted, 240); // one character in a 60 x 20 mm frame
    EXPECT_FALSE(::IsWindowEnabled(Item(Plain(), IDC_TEXT_SIZE)));
    char shown[16];
    // Sizes are whole tenths of a point, so division and remainder give the box's text exactly:
    // 240 becomes "24.0".
    std::snprintf(shown, sizeof shown, "%d.%d", fitted / 10, fitted % 10);
    EXPECT_EQ(GetDlgItemTextUtf8(Plain().m_hWnd, IDC_TEXT_SIZE), shown);
    // More text in the same frame: every typed character fits it again, to
    // a smaller size, shown in the box; so does the next re-fitting change.
    QWidget* edit = Widget(Plain(), IDC_TEXT_EDIT);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    Commit(edit, QString::fromUtf8("きな文字"));
    // Five characters now share the frame that one had to itself.
    const int typed = text->Data().fontSize;
    EXPECT_LT(typed, fitted);
    std::snprintf(shown, sizeof shown, "%d.%d", typed / 10, typed % 10);
    EXPECT_EQ(GetDlgItemTextUtf8(Plain().m_hWnd, IDC_TEXT_SIZE), shown);
    Click(Plain(), IDC_ITALIC);
    EXPECT_LT(text->Data().fontSize, typed);
    std::snprintf(shown, sizeof shown, "%d.%d", text->Data().fontSize / 10,
                  text->Data().fontSize % 10);
    EXPECT_EQ(GetDlgItemTextUtf8(Plain().m_hWnd, IDC_TEXT_SIZE), shown);
}

// The two texts differ in characters, frame and style, so copying one text's values wholesale over
// the other would show up in the checks.
TEST_F(PlainPage, SeveralSelectedTextsEachTakeTheChangeInOneStep) {
    const int b = view->GetBleed();
    CObjText* a = AddText({b + 50, b + 50, b + 450, b + 150}, "一");
    CObjText* c = AddText({b + 50, b + 250, b + 450, b + 350}, "二");
    c->Data().style = 0x02;
    Select(a);
    // Adds to the selection; without the flag the second text would replace the first.
    Select(c, true);
    const int steps = Steps();
    Click(Plain(), IDC_BOLD);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(a->Data().style, 0x01);
    EXPECT_EQ(c->Data().style, 0x03); // its own italic stays
    EXPECT_EQ(a->GetText(), "一");
    EXPECT_EQ(c->GetText(), "二");
    EXPECT_NE(a->GetRect(), c->GetRect());
    frame->SendCommand(ID_EDIT_UNDO);
    // A single undo restores both texts, each to its own earlier style: 1 back to 0, and 3 back to
    // 2.
    EXPECT_EQ(static_cast<CObjText*>(doc->FindObject(1, a->GetId()))->Data().style, 0);
    EXPECT_EQ(static_cast<CObjText*>(doc->FindObject(1, c->GetId()))->Data().style, 0x02);
}

TEST_F(PlainPage, DeselectingKeepsTheValuesButEmptiesTheText) {
    const int b = view->GetBleed();
    CObjText* text = AddText({b + 50, b + 50, b + 450, b + 200}, "残す");
    text->Data().style = 0x04;
    Select(text);
    EXPECT_EQ(IsDlgButtonChecked(Plain().m_hWnd, IDC_UNDERLINE), BST_CHECKED);
    // Unlike Select, this does not call the pane directly; the page has to learn of the empty
    // selection through the view.
    view->ClearSelection();
    Pump(1);
    EXPECT_EQ(GetDlgItemTextUtf8(Plain().m_hWnd, IDC_TEXT_EDIT), "ここに文字を入力してください");
    EXPECT_EQ(CTextNormalPage::Para().GetText(), "ここに文字を入力してください");
    EXPECT_EQ(IsDlgButtonChecked(Plain().m_hWnd, IDC_UNDERLINE), BST_CHECKED);
    // Putting the prompt into the edit must not be written to the text that was selected until
    // now.
    EXPECT_EQ(text->GetText(), "残す");
}

TEST_F(PlainPage, TheFontListStartsWithTheDocumentFaces) {
    HWND box = Item(Plain(), IDC_TEXT_FONT);
    const int n = static_cast<int>(::SendMessage(box, CB_GETCOUNT, 0, 0));
    std::vector<std::string> items;
    for (int i = 0; i < n; ++i) {
        // CB_GETLBTEXTLEN leaves out the closing NUL. CB_GETLBTEXT writes one, which lands on the
        // terminator the string already has.
        std::string item(static_cast<size_t>(::SendMessage(box, CB_GETLBTEXTLEN, i, 0)), '\0');
        ::SendMessage(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
        items.push_back(item);
    }
    // Four fixed faces and at least one more; stopping here also keeps the begin() + 4 below
    // inside the vector.
    ASSERT_GE(items.size(), 5u);
    const std::vector<std::string> head(items.begin(), items.begin() + 4);
    EXPECT_EQ(head, (std::vector<std::string>{"ＭＳ ゴシック", "ＭＳ 明朝", "ＭＳ Ｐゴシック",
                                              "ＭＳ Ｐ明朝"}));
    EXPECT_TRUE(std::is_sorted(items.begin() + 4, items.end()));
    // On Windows a leading '@' marks the variant of a face turned for vertical writing; such names
    // must not be offered.
    for (const std::string& f : items)
        EXPECT_NE(f[0], '@') << f;
    // Choosing a face from the list is one step on the selected text.
    const int b = view->GetBleed();
    CObjText* text = AddText({b + 50, b + 50, b + 450, b + 200}, "字");
    Select(text);
    const int steps = Steps();
    ::SendMessage(Item(Plain(), IDC_TEXT_FONT), CB_SETCURSEL, 3, 0);
    ::SendMessage(Plain().m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TEXT_FONT, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(Item(Plain(), IDC_TEXT_FONT)));
    // CB_SETCURSEL does not notify the parent, hence the CBN_SELCHANGE sent by hand. Index 3 is
    // the last of the four fixed faces.
    EXPECT_EQ(text->GetFace(), "ＭＳ Ｐ明朝");
    EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(PlainPage, ALinkedTextShowsItsColumnAndKeepsItThroughEdits) {
    doc->GetMergeTable().SetColumnTitle(1, "氏名");
    doc->GetMergeTable().SetLinkMode(1);
    const int b = view->GetBleed();
    CObjText* text = AddText({b + 50, b + 50, b + 450, b + 200}, "様");
    // Set before Select, since the pane picks up the column when it is filled from the selected
    // text.
    text->GetLink().SetColumn(1);
    Select(text);
    EXPECT_EQ(GetDlgItemTextUtf8(Plain().m_hWnd, IDC_LINK_COLUMN), "氏名");
    EXPECT_TRUE(::IsWindowEnabled(Item(Plain(), IDC_LINK_COLUMN)));
    Click(Plain(), IDC_ITALIC);
    // Writing a style back to the text must leave its link alone.
    EXPECT_EQ(text->GetLink().GetColumn(), 1);
    // Out of link mode the column is shown but cannot be worked with.
    doc->GetMergeTable().SetLinkMode(0);
    // Refreshes the pane, so the check sees the box as filled under the new mode.
    Select(text);
    EXPECT_FALSE(::IsWindowEnabled(Item(Plain(), IDC_LINK_COLUMN)));
}

TEST_F(PlainPage, TheHelpButtonOpensThePageOfTheActiveTextKind) {
    AppWriteProfileString("ENVObject", "HelpUrl", "help.example");
    std::vector<std::string> opened;
    // The opener keeps a reference to the local vector, so it is reset below before the vector
    // goes away.
    CMainFrame::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    constexpr UINT kHelpButton = 126;
    frame->SendCommand(kHelpButton);
    dialog->m_sheet.SetActivePage(&Circle());
    frame->SendCommand(kHelpButton);
    CMainFrame::SetUrlOpener(nullptr);
    ASSERT_EQ(opened.size(), 2u);
    // The trailing & closes the number, so a longer id that begins with 769 would not match.
    EXPECT_NE(opened[0].find("id=769&"), std::string::npos) << opened[0];
    EXPECT_NE(opened[1].find("id=771&"), std::string::npos) << opened[1];
}

} // namespace
