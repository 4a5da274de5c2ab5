// The circle page: reached by its tab or by selecting a text on a circle,
// its own controls, and the edits it refuses because the text would leave
// the work area, wrap more than once round or not fit inside its circle.
#include "TextPaneFixture.h"

#include "APP/panes/CircleTextPage.h"
#include "resources/lumora/LumoraIds.h"

namespace {

class CirclePage : public TextPaneFixture {
public:
    // A text on a circle round the label's centre, its frame's top-left at
    // the given point.
    CObjTextCir* AddCircleText(POINT topLeft, const std::string& text) {
        auto* obj =
            static_cast<CObjTextCir*>(doc->CreateObject(nullptr, OBJ_TEXTCIR, view->GetLabelNo()));
        obj->CirData().centre = view->GetLabelCentre();
        obj->SetRect(RECT{topLeft.x, topLeft.y, topLeft.x + 100, topLeft.y + 80});
        obj->SetText(text);
        obj->CalcRadius();
        obj->CalcArcAngle();
        return obj;
    }
    void ClickTab(int index) { ClickSheetTab(dialog->m_sheet, index); }
    // Selects the whole text and types over it.
    void TypeText(const char* utf8) {
        QWidget* edit = Widget(Circle(), IDC_TEXT_EDIT);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        Commit(edit, QString::fromUtf8(utf8));
    }
    void TypeSize(const char* points) {
        QWidget* box = Widget(Circle(), IDC_TEXT_SIZE);
        ::SetFocus(Item(Circle(), IDC_TEXT_SIZE));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, points);
        AdvanceTimerClock(800);
        Pump(2);
    }
    std::string EditText() { return GetDlgItemTextUtf8(Circle().m_hWnd, IDC_TEXT_EDIT); }
    size_t Shown(UINT id) {
        const auto ids = responses.responder->ShownMessageIds();
        return static_cast<size_t>(std::count(ids.begin(), ids.end(), id));
    }
};

TEST_F(CirclePage, ItsTabEndsAPlainSelectionAndPastesACircleTextFromItsCopy) {
    const int b = view->GetBleed();
    CObjText* plain = AddText({b + 50, b + 50, b + 450, b + 200}, "平");
    Select(plain);
    ClickTab(2);
    ASSERT_EQ(Active(), &Circle());
    EXPECT_EQ(view->GetSelectedCount(), 0);
    // Without a circle text the controls change the copy only.
    const int steps = Steps();
    Click(Circle(), CTextCirclePage::IDC_INWARD);
    Click(Circle(), IDC_ALIGN_RIGHT);
    TypeText("円の文字");
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(CTextCirclePage::CirclePara().CirData().inside, 1);
    EXPECT_EQ(CTextCirclePage::CirclePara().Data().align & 0x0F, 2);
    // The controls a circle text has no use for are hidden.
    for (int id : {int(IDC_TEXT_AUTOSIZE), IDC_ANGLE, 1977})
        EXPECT_FALSE(::IsWindowVisible(Item(Circle(), id))) << id;
    EXPECT_TRUE(::IsWindowEnabled(Item(Circle(), IDC_TEXT_SIZE)));
    CObjText* made = PasteNew();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetType(), OBJ_TEXTCIR);
    EXPECT_EQ(made->GetText(), "円の文字");
    EXPECT_EQ(static_cast<CObjTextCir*>(made)->CirData().inside, 1);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Active(), &Circle());
}

TEST_F(CirclePage, SelectingACircleTextShowsItAndItsControlsAreOneStepEach) {
    const POINT c = view->GetLabelCentre();
    CObjTextCir* text = AddCircleText(POINT{c.x - 50, c.y - 300}, "円");
    Select(text);
    ASSERT_EQ(Active(), &Circle());
    EXPECT_EQ(EditText(), "円");
    EXPECT_EQ(GetDlgItemTextUtf8(Circle().m_hWnd, IDC_TEXT_SIZE), "24");
    const int steps = Steps();
    Click(Circle(), CTextCirclePage::IDC_INWARD);
    EXPECT_EQ(text->CirData().inside, 1);
    // Inward and the alignment never touch each other.
    Click(Circle(), IDC_ALIGN_CENTRE);
    EXPECT_EQ(text->CirData().inside, 1);
    EXPECT_EQ(text->Data().align & 0x0F, 1);
    TypeSize("30");
    EXPECT_EQ(text->Data().fontSize, 300);
    Click(Circle(), IDC_VERTICAL);
    EXPECT_EQ(text->Data().vertical, 1);
    EXPECT_EQ(Steps(), steps + 4);
    frame->SendCommand(ID_EDIT_UNDO);
    EXPECT_EQ(static_cast<CObjText*>(doc->FindObject(1, text->GetId()))->Data().vertical, 0);
}

TEST_F(CirclePage, EditsThatWouldNotFitTheCircleAreRefused) {
    const POINT c = view->GetLabelCentre();
    // Radius 10 mm: a circumference of about 63 mm.
    CObjTextCir* text = AddCircleText(POINT{c.x, c.y - 100}, "あ");
    Select(text);
    responses.responder->AnswerMessage(IDP_TEXT_WRAPS_ROUND, IDOK);
    responses.responder->AnswerMessage(IDP_TEXT_NO_ROOM, IDOK);
    // Ten characters of 24 points run longer than once round: the input
    // method brings them one by one, and those past the turn are refused.
    TypeText("ああああああああああ");
    EXPECT_GE(Shown(IDP_TEXT_WRAPS_ROUND), 1u);
    const std::string kept = text->GetText();
    EXPECT_LT(kept.size(), std::string("ああああああああああ").size());
    EXPECT_EQ(EditText(), kept);
    EXPECT_EQ(CTextCirclePage::CirclePara().GetText(), kept);
    TypeText("あ");
    // Letters higher than the radius do not fit between circle and centre.
    TypeSize("48");
    EXPECT_EQ(Shown(IDP_TEXT_NO_ROOM), 1u);
    EXPECT_EQ(text->Data().fontSize, 240);
    EXPECT_EQ(GetDlgItemTextUtf8(Circle().m_hWnd, IDC_TEXT_SIZE), "24");
    // What fits is taken.
    const int steps = Steps();
    TypeSize("20");
    EXPECT_EQ(text->Data().fontSize, 200);
    EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(CirclePage, AnArcLeavingTheWorkAreaIsRefusedAndTheViewRepainted) {
    const POINT c = view->GetLabelCentre();
    const CRect area = view->GetWorkArea();
    // Far to the left of the centre: the arc climbs as it grows.
    CObjTextCir* text = AddCircleText(POINT{area.left + 10, c.y}, "あ");
    Select(text);
    responses.responder->AnswerMessage(917, IDOK);
    const std::string typed = "ああああああああああああああああああああ";
    TypeText(typed.c_str());
    EXPECT_GE(Shown(917), 1u);
    EXPECT_LT(text->GetText().size(), typed.size());
    EXPECT_EQ(EditText(), text->GetText());
    EXPECT_EQ(CTextCirclePage::CirclePara().GetText(), text->GetText());
}

TEST_F(CirclePage, ARadiusOfNothingDrawsNothing) {
    const QImage empty = Picture();
    CObjTextCir* text = AddCircleText(view->GetLabelCentre(), "円周");
    text->Data().fontSize = 480;
    EXPECT_EQ(text->CirData().radius, 0);
    EXPECT_EQ(Picture(), empty);
}

} // namespace
