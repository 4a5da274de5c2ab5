// Link mode: switching on and off, the warning, the automatic assignment in
// reading order, column titles beside templates, relinking by name and the
// grid cursor.
#include <gtest/gtest.h>

#include "objects/text/ObjText.h"
#include "symbols/ObjQRCode.h"
#include "tests/document/DocAppRecorder.h"
#include "tests/document/LabelDocTestUtil.h"

using namespace doctest;

namespace {

constexpr UINT kWarningDialog = 459;

// Makes a 10 x 10 text around the centre, so tests can give positions for the reading order
// directly. The object stays in the document's label, so the pointer must not be deleted and is
// good only while that label keeps its objects.
CObjText* AddText(CVRNDoc& doc, int label, POINT centre, const std::string& text,
                  const std::string& name) {
    auto* obj = static_cast<CObjText*>(doc.CreateObject(nullptr, OBJ_TEXT, label));
    obj->SetRect(RECT{centre.x - 5, centre.y - 5, centre.x + 5, centre.y + 5});
    obj->SetText(text);
    obj->SetName(name);
    return obj;
}

} // namespace

class LinkMode : public DocFixture {
protected:
    void SetUp() override {
        OpenGridPaper(doc);
        doc.AddView(&view);
    }
    // The view is declared after the document and is destroyed before it, so it has to be removed
    // here.
    void TearDown() override { doc.RemoveView(&view); }
    CVRNDoc doc;
    RecordingView view;
};

// The objects are made out of order, so the columns can come only from their positions: left and
// right share a row and go from left to right, below follows, and label 5 is the first of the back
// side.
TEST_F(LinkMode, OnWithoutWarningAssignsInReadingOrder) {
    CObjText* right = AddText(doc, 1, {50, 10}, "R", "右");
    CObjText* left = AddText(doc, 1, {10, 10}, "A\r\nB", "左");
    CObjText* below = AddText(doc, 1, {30, 40}, "", "下");
    CObjText* back = AddText(doc, 5, {10, 10}, "裏面", "裏");
    auto* qr = static_cast<CObjQRCode*>(doc.CreateObject(nullptr, OBJ_QRCODE, 1));
    qr->SetKind(1); // a phone payload
    // Message 846 asks whether the objects should be given columns. Yes starts the assignment.
    m_responder.AnswerMessage(846, IDYES);
    // Cleared so that the flag seen after the switch can come only from the switch.
    doc.SetModifiedFlag(FALSE);
    ASSERT_TRUE(doc.ToggleLinkMode(TRUE));
    EXPECT_EQ(Shown(), std::vector<UINT>{846})
        << "no warning: only labels 1 and n + 1 hold objects";
    EXPECT_TRUE(doc.IsLinkMode());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(left->GetLink().GetColumn(), 0);
    EXPECT_EQ(right->GetLink().GetColumn(), 1);
    EXPECT_EQ(below->GetLink().GetColumn(), 2);
    EXPECT_EQ(back->GetLink().GetColumn(), 3) << "the back side follows the front";
    EXPECT_EQ(qr->GetLink().GetColumn(), -1) << "a phone payload is not assigned";
    CTextTable& t = doc.GetMergeTable();
    EXPECT_STREQ(t.GetColumnTitle(0), "左");
    EXPECT_STREQ(t.GetColumnTitle(3), "裏");
    EXPECT_STREQ(t.GetCell(0, 0), "A") << "up to the first line break";
    EXPECT_STREQ(t.GetCell(1, 0), "R");
    EXPECT_STREQ(t.GetCell(2, 0), "") << "an empty content leaves the cell";
    EXPECT_STREQ(t.GetCell(3, 0), "裏面");
    // Four objects were assigned, so column 4 is the first to keep its default title.
    EXPECT_STREQ(t.GetColumnTitle(4), CTextTable::DefaultTitle(4).c_str());
    // The link dialog's list still holds the phone QR code.
    EXPECT_EQ(doc.CollectLinkable(FALSE).size(), 5u);
    EXPECT_EQ(doc.CollectLinkable(TRUE).size(), 4u);
    EXPECT_EQ(appCalls,
              (std::vector<std::string>{"send 32870 1 0", "menu", "guide", "send 32870 0 1"}));
    EXPECT_EQ(view.hints.back(), 0x80000);

    // Off again: the print range is reset, the design stays.
    appCalls.clear();
    // A range unlike the full one, so that the reset from 3 to 9 back to 0 and 0x7FFFFFFF can be
    // seen.
    doc.GetPrintConfig().SetRowRange(3, 9);
    // The argument says whether the user may be asked, not which state is wanted: the same call
    // that switched the mode on now switches it off.
    ASSERT_TRUE(doc.ToggleLinkMode(TRUE));
    EXPECT_FALSE(doc.IsLinkMode());
    int first = 0, last = 0;
    doc.GetPrintConfig().GetRowRange(first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0x7FFFFFFF);
    EXPECT_EQ(appCalls, (std::vector<std::string>{"guide", "send 32870 0 0"}));
    // The three front texts and the QR code are still on label 1.
    EXPECT_EQ(doc.GetLabelObjects(1)->GetSize(), 4);
}

// The rearranging dialog's titles name the objects: a swap of two titles
// takes the bindings along, so that each object reads the data its title
// stands over (what the grid shows is what prints); an unbound object and
// an order that is no whole permutation move nothing.
TEST_F(LinkMode, RearrangedTitlesTakeTheirObjectsAlong) {
    CObjText* text = AddText(doc, 1, {50, 10}, "t", "テキスト１");
    CObjText* code = AddText(doc, 1, {10, 10}, "c", "バーコード１");
    CObjText* loose = AddText(doc, 1, {10, 40}, "l", "ほか");
    m_responder.AnswerMessage(846, IDYES);
    ASSERT_TRUE(doc.ToggleLinkMode(TRUE));
    // Assignment had bound this object as well, so it is unbound by hand to check that a move
    // leaves -1 alone.
    loose->GetLink().SetColumn(-1);
    CTextTable& t = doc.GetMergeTable();
    ASSERT_EQ(code->GetLink().GetColumn(), 0);
    ASSERT_EQ(text->GetLink().GetColumn(), 1);
    const char* names[] = {"山田太郎", "佐藤花子"};
    const char* places[] = {"東京都", "大阪府"};
    for (int r = 0; r < 2; ++r) {
        t.SetCell(0, r, names[r]);
        t.SetCell(1, r, places[r]);
    }
    // The order has to name each column of the table once, even those not in use, so it starts as
    // the identity and only two entries are swapped.
    std::vector<int32_t> order(CTextTable::kColumns);
    for (int c = 0; c < CTextTable::kColumns; ++c)
        order[c] = c;
    std::swap(order[0], order[1]); // テキスト１ dragged onto バーコード１
    t.TitleOrder() = order;
    t.ApplyColumnOrder();
    // The table moves its titles and leaves the cells where they are, so column 0 still holds the
    // names. The links must follow with the same order; otherwise each object would go on reading
    // the column that now stands under the other's title.
    doc.MoveLinksWithTitles(order);
    EXPECT_STREQ(t.GetColumnTitle(0), "テキスト１");
    for (CObjBase* obj : {static_cast<CObjBase*>(text), static_cast<CObjBase*>(code)})
        EXPECT_STREQ(obj->GetLink().GetColumnTitle(&t), obj->GetName().c_str());
    for (int r = 0; r < 2; ++r) {
        EXPECT_STREQ(text->GetLink().GetCellText(&t, r), names[r]) << "the text under its title";
        EXPECT_STREQ(code->GetLink().GetCellText(&t, r), places[r]);
    }
    EXPECT_EQ(loose->GetLink().GetColumn(), -1);
    // One entry short, the order is no longer a permutation of all columns.
    order.pop_back();
    doc.MoveLinksWithTitles(order);
    EXPECT_EQ(text->GetLink().GetColumn(), 0) << "a partial order moves nothing";
}

TEST_F(LinkMode, WarningWhenOtherLabelsHoldObjects) {
    AddText(doc, 1, {10, 10}, "a", "a");
    AddText(doc, 2, {10, 10}, "b", "b");
    AddText(doc, 8, {10, 10}, "c", "c");
    // A current label other than 1, so that the return to the first label after switching on can
    // be seen.
    doc.SetCurrentLabelNo(3);

    // Cancelling leaves everything as it was: the mode stays off and label 2 keeps its object.
    m_responder.AnswerDialog(kWarningDialog, IDCANCEL);
    EXPECT_FALSE(doc.ToggleLinkMode(TRUE));
    EXPECT_FALSE(doc.IsLinkMode());
    EXPECT_NE(doc.GetLabelObjects(2), nullptr);

    // Forgets the first answer and the dialogs seen so far, so that the checks below cover only
    // the second attempt.
    m_responder.Clear();
    m_responder.AnswerDialog(kWarningDialog, IDOK).AnswerMessage(846, IDNO);
    ASSERT_TRUE(doc.ToggleLinkMode(TRUE));
    // This list holds message ids only. The warning is a dialog, so it is looked up in the
    // responder's own record, where it comes first.
    EXPECT_EQ(Shown(), std::vector<UINT>{846});
    ASSERT_FALSE(m_responder.Shown().empty());
    EXPECT_EQ(m_responder.Shown().front().kind, ModalKind::Dialog);
    EXPECT_EQ(m_responder.Shown().front().id, kWarningDialog);
    // Accepting the warning removes the objects of all labels but the first of each side, here
    // those on 2 and 8.
    EXPECT_EQ(doc.GetLabelObjects(2), nullptr);
    EXPECT_EQ(doc.GetLabelObjects(8), nullptr);
    EXPECT_NE(doc.GetLabelObjects(1), nullptr);
    EXPECT_STREQ(doc.GetMergeTable().GetColumnTitle(0), CTextTable::DefaultTitle(0).c_str())
        << "No: nothing assigned";
    EXPECT_EQ(doc.GetCurrentLabelNo(), 1) << "the first label of the edited side";
}

TEST_F(LinkMode, NothingLinkableAskedAndRefused) {
    // Message 847 takes the place of 846 when there is no object to link. No leaves the mode off,
    // and Yes switches it on with nothing assigned.
    m_responder.AnswerMessage(847, IDNO);
    EXPECT_FALSE(doc.ToggleLinkMode(TRUE));
    EXPECT_FALSE(doc.IsLinkMode());
    m_responder.Clear();
    m_responder.AnswerMessage(847, IDYES);
    EXPECT_TRUE(doc.ToggleLinkMode(TRUE));
    EXPECT_TRUE(doc.IsLinkMode());
    // Not interactive: nothing asked.
    m_responder.Clear();
    // Switches the mode off again, so that the next call is the one that switches it on without
    // any linkable object. That is the case which asked before.
    doc.ToggleLinkMode(FALSE);
    EXPECT_TRUE(doc.ToggleLinkMode(FALSE));
    EXPECT_TRUE(Shown().empty());
}

TEST_F(LinkMode, OnlyOnGridSheets) {
    CVRNDoc free;
    CFormEditDoc paper;
    paper.GetFormManager().m_formInfo.m_layoutKind = 0;
    const std::string path = MakeTempDir("free-link") + "/free.qvg";
    ASSERT_TRUE(paper.OnSaveDocument(path));
    ASSERT_TRUE(free.LoadPaperInfo(path));
    EXPECT_FALSE(free.ToggleLinkMode(TRUE));
    EXPECT_FALSE(free.IsLinkMode());
    CCmdUI ui;
    free.OnUpdateCommand(ID_LINK_MODE, &ui);
    EXPECT_FALSE(ui.m_enabled);
    // The same CCmdUI is used again. It was just disabled, so the handler has to set the state
    // both ways and not only switch it off.
    doc.OnUpdateCommand(ID_LINK_MODE, &ui);
    EXPECT_TRUE(ui.m_enabled);
}

TEST_F(LinkMode, ColumnTitlesBesideTemplates) {
    struct Row {
        const char* file;
        std::vector<std::string> titles;
    } rows[] = {
        {"titles_empty_line.qvl", {"宛名", "住所"}},
        {"titles_long_line.qvl",
         {"一" +
          [] {
              // With the first character this makes a title of 400 characters, 1200 bytes in
              // UTF-8, which must arrive uncut.
              std::string s;
              for (int i = 0; i < 399; ++i)
                  s += "あ";
              return s;
          }()}},
        {"titles_lf.qvl", {"A", "B", "C"}},
    };
    CObjText* named = AddText(doc, 1, {10, 10}, "x", "住所");
    for (const Row& row : rows) {
        // Switched off before each file, so that the check at the end of the loop shows that
        // loading the titles switched it on.
        doc.GetMergeTable().SetLinkMode(0);
        doc.LoadColumnTitles(DocFile(row.file));
        for (size_t i = 0; i < row.titles.size(); ++i)
            EXPECT_STREQ(doc.GetMergeTable().GetColumnTitle(static_cast<int>(i)),
                         row.titles[i].c_str())
                << row.file << " " << i;
        const int next = static_cast<int>(row.titles.size());
        // The column after the last title must have its default again. The second file has one
        // title and follows a file with two, so a leftover in column 1 would show here.
        EXPECT_STREQ(doc.GetMergeTable().GetColumnTitle(next),
                     CTextTable::DefaultTitle(next).c_str())
            << row.file;
        EXPECT_TRUE(doc.IsLinkMode()) << "switched on without asking";
    }
    // The first file named the object's title: it was relinked then.
    doc.LoadColumnTitles(DocFile("titles_empty_line.qvl"));
    // The object is named 住所, the second title of this file, so it is bound to column 1. Relinking
    // returns the number of objects it bound.
    EXPECT_EQ(named->GetLink().GetColumn(), 1);
    EXPECT_EQ(doc.RelinkByTitles(), 1);
    doc.LoadColumnTitles(DocFile("no-such.qvl"));
    EXPECT_STREQ(doc.GetMergeTable().GetColumnTitle(0), "宛名") << "a missing file changes nothing";
}

TEST(LinkCursor, RowOnAnotherSheet) {
    ScopedResourceModule resources(LumoraResourceModule());
    CVRNDoc doc;
    EXPECT_FALSE(doc.SetLinkTableCursor(0, 12)) << "no labels";
    EXPECT_EQ(doc.GetLinkGridRow(), -1);
    UseGridPaper(doc, "cursor", 2, 5, 0, 0, 100, 100);
    struct Row {
        int before, row;
        BOOL other;
    } rows[] = {{3, 12, TRUE}, {15, 12, FALSE}, {9, 10, TRUE}, {0, 9, FALSE}};
    // The sheet holds 2 x 5 = 10 labels, so a row's sheet is the row divided by 10. From 3 to 12
    // goes from sheet 0 to 1, and from 9 to 10 crosses the border by one step; both return TRUE.
    // From 15 to 12 and from 0 to 9 stay on one sheet. The row is stored either way.
    for (const Row& row : rows) {
        // Only sets the starting row, so its result is not looked at.
        doc.SetLinkTableCursor(0, row.before);
        EXPECT_EQ(doc.SetLinkTableCursor(0, row.row), row.other) << row.before << " " << row.row;
        EXPECT_EQ(doc.GetLinkGridRow(), row.row);
    }
}
