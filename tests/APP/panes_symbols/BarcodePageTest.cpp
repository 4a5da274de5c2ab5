// The barcode page as a user meets it: the selected barcode fills the page,
// each change is one undo step on the barcode (on every selected one), the
// data edit refuses what the symbology cannot carry, and the frame fit is
// an undoable change of the document.
#include "SymbolPaneFixture.h"

#include "APP/panes/LinkDialogs.h"
#include "merge/TextTable.h"

namespace {

using BarcodePane = SymbolPaneFixture;
using B = CBarcodePage;

TEST_F(BarcodePane, TheSelectedBarcodeShowsItsValuesAndTheSymbologysControls) {
    const int b = view->GetBleed();
    // Twelve digits are the data of a 13-digit JAN code without its check digit. The page has to
    // show them as stored, with no digit added.
    CObjBarcode* jan =
        AddBarcode({b + 50, b + 50, b + 450, b + 300}, BARCODE_JAN_STD, "490123456789");
    jan->SetName("商品コード");
    Select(jan);
    CBarcodePage* page = BarcodePage();
    ASSERT_NE(page, nullptr);
    // The list's position is the symbology constant itself, which is why the tests can pass these
    // constants to Choose.
    EXPECT_EQ(page->m_symbology.GetCurSel(), BARCODE_JAN_STD);
    EXPECT_EQ(Text(page, B::IDC_DATA), "490123456789");
    // The page shows sizes with decimals while the object holds whole numbers: a height of 22.86
    // is stored as 2286, in hundredths, and a module width of 0.330 is in thousandths.
    EXPECT_EQ(Text(page, B::IDC_BAR_HEIGHT), "22.86");
    EXPECT_EQ(Text(page, B::IDC_MODULE_WIDTH), "0.330");
    EXPECT_EQ(Text(page, IDC_OBJECT_NAME), "商品コード");
    EXPECT_TRUE(page->IsDlgButtonChecked(B::IDC_QUIET_ZONE));
    EXPECT_TRUE(page->IsDlgButtonChecked(B::IDC_SHOW_TEXT));
    // JAN: no start/stop, a fixed ratio; nothing to link without link mode.
    EXPECT_FALSE(Shown(page, B::IDC_START_STOP_GROUP));
    EXPECT_FALSE(Shown(page, B::IDC_START_CHAR));
    EXPECT_FALSE(Shown(page, B::IDC_STOP_CHAR));
    EXPECT_FALSE(Enabled(page, B::IDC_RATIO));
    EXPECT_FALSE(Enabled(page, B::IDC_LINK_COLUMN));
    EXPECT_FALSE(Enabled(page, B::IDC_LINK_SETTINGS));
    // The ratios are listed even while the box is disabled.
    EXPECT_EQ(Items(page, B::IDC_RATIO), (std::vector<std::string>{"2.0", "2.5", "3.0"}));
}

TEST_F(BarcodePane, ANewSymbologyBringsItsDefaultsAndKeepsTheTextInOneStep) {
    const int b = view->GetBleed();
    CObjBarcode* obj =
        AddBarcode({b + 50, b + 50, b + 450, b + 300}, BARCODE_JAN_STD, "123456789012");
    const uint32_t objId = obj->GetId();
    Select(obj);
    CBarcodePage* page = BarcodePage();
    ASSERT_NE(page, nullptr);
    // Counted from here, after the barcode was added and selected, so only the changes made
    // through the page are measured.
    const int steps = Steps();
    // One choice replaces symbology, sizes, ratio and font together, yet has to be undone as a
    // whole. The text survives because Code 39 can carry digits.
    Choose(page, B::IDC_SYMBOLOGY, BARCODE_CODE39);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(BarcodeNow(objId)->GetSymbologyIndex(), BARCODE_CODE39);
    EXPECT_EQ(BarcodeNow(objId)->GetText(), "123456789012");
    // In the stored units 1000 is a height of 10.00, 300 a module width of 0.300, and 25 the ratio
    // listed as 2.5.
    EXPECT_EQ(BarcodeNow(objId)->GetBarHeight(), 1000);
    EXPECT_EQ(BarcodeNow(objId)->GetModuleWidth(), 300);
    EXPECT_EQ(BarcodeNow(objId)->GetRatio(), 25);
    EXPECT_EQ(BarcodeNow(objId)->GetQuietZone(), 1);
    EXPECT_EQ(BarcodeNow(objId)->GetShowText(), 1);
    EXPECT_EQ(BarcodeNow(objId)->GetFontName(), "ＭＳ ゴシック");
    EXPECT_EQ(BarcodeNow(objId)->GetFontSize(), 12);
    EXPECT_FALSE(Shown(page, B::IDC_START_STOP_GROUP));
    EXPECT_TRUE(Enabled(page, B::IDC_RATIO));

    // NW-7 offers A-D for start and stop, both A after the change.
    Choose(page, B::IDC_SYMBOLOGY, BARCODE_NW7);
    EXPECT_TRUE(Shown(page, B::IDC_START_STOP_GROUP));
    EXPECT_TRUE(Shown(page, B::IDC_START_CHAR));
    EXPECT_TRUE(Shown(page, B::IDC_STOP_CHAR));
    const std::vector<std::string> abcd{"A", "B", "C", "D"};
    EXPECT_EQ(Items(page, B::IDC_START_CHAR), abcd);
    EXPECT_EQ(Items(page, B::IDC_STOP_CHAR), abcd);
    EXPECT_EQ(Text(page, B::IDC_START_CHAR), "A");
    EXPECT_EQ(BarcodeNow(objId)->GetStopChar(), 'A');
    // Positions count from 0 in A, B, C, D: 2 is C for the stop and 1 is B for the start. Setting
    // one must leave the other alone.
    Choose(page, B::IDC_STOP_CHAR, 2);
    Choose(page, B::IDC_START_CHAR, 1);
    EXPECT_EQ(BarcodeNow(objId)->GetStartChar(), 'B');
    EXPECT_EQ(BarcodeNow(objId)->GetStopChar(), 'C');
    // Two symbology changes, one stop character and one start character make four steps, matching
    // the four undos below.
    EXPECT_EQ(Steps(), steps + 4);

    // Undo walks back through the same steps.
    for (int i = 0; i < 4; ++i)
        doc->OnEditUndo();
    Pump();
    // Fetched again by id, since a pointer from before the undos may no longer be the document's
    // object.
    CObjBarcode* back = BarcodeNow(objId);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSymbologyIndex(), BARCODE_JAN_STD);
    // The height is the first symbology's 2286 again, not the 1000 that Code 39 brought, so undo
    // restores the sizes along with the symbology.
    EXPECT_EQ(back->GetBarHeight(), 2286);
}

TEST_F(BarcodePane, TypedSizesChecksAndFontReachTheBarcode) {
    const int b = view->GetBleed();
    CObjBarcode* obj = AddBarcode({b + 50, b + 50, b + 650, b + 300}, BARCODE_CODE128, "AB12");
    const uint32_t objId = obj->GetId();
    Select(obj);
    CBarcodePage* page = BarcodePage();
    ASSERT_NE(page, nullptr);
    // With the last argument true the typed text replaces what the box held: 15.5 becomes 1550
    // and, for the module width, 0.5 becomes 500.
    TypeKeys(page, B::IDC_BAR_HEIGHT, "15.5", true);
    EXPECT_EQ(BarcodeNow(objId)->GetBarHeight(), 1550);
    TypeKeys(page, B::IDC_MODULE_WIDTH, "0.5", true);
    EXPECT_EQ(BarcodeNow(objId)->GetModuleWidth(), 500);
    // Outside the symbology's range the nearest end is taken.
    TypeKeys(page, B::IDC_BAR_HEIGHT, "99", true);
    // 99 would be 9900 in stored units, so it is cut to the upper end of 7000, which is 70.00.
    EXPECT_EQ(BarcodeNow(objId)->GetBarHeight(), 7000);
    // Taken after the typed sizes, so that the two check boxes alone account for the two steps.
    int steps = Steps();
    Click(page, B::IDC_QUIET_ZONE);
    EXPECT_EQ(BarcodeNow(objId)->GetQuietZone(), 0);
    Click(page, B::IDC_SHOW_TEXT);
    EXPECT_EQ(BarcodeNow(objId)->GetShowText(), 0);
    EXPECT_EQ(Steps(), steps + 2);
    TypeIntoCombo(page, B::IDC_FONT_SIZE, "4");
    EXPECT_EQ(BarcodeNow(objId)->GetFontSize(), 4);
    TypeIntoCombo(page, B::IDC_FONT_SIZE, "60");
    // 4 is accepted as it stands, but 60 is cut to 50, and the box has to show the value taken
    // instead of the one typed.
    EXPECT_EQ(BarcodeNow(objId)->GetFontSize(), 50);
    EXPECT_EQ(Text(page, B::IDC_FONT_SIZE), "50");
    // Without the last argument the key is added behind the present text, giving AB12c.
    TypeKeys(page, B::IDC_DATA, "c");
    EXPECT_EQ(BarcodeNow(objId)->GetText(), "AB12c");
}

TEST_F(BarcodePane, CharactersTheSymbologyCannotCarryAreRefusedAtTheKey) {
    const int b = view->GetBleed();
    // `typed` goes in key by key, `kept` is what must remain, and `beeps` counts refusals. In
    // 12a-3 the letter and the hyphen are each refused, leaving 123 and two beeps. NW-7 refuses A
    // here although it is one of its start and stop characters, as those have their own boxes.
    const struct {
        int symbology;
        const char* typed;
        const char* kept;
        size_t beeps;
    } cases[] = {
        {BARCODE_JAN_STD, "12a-3", "123", 2},
        {BARCODE_JAN_OMT, "1234x5678", "1234567", 2}, // the eighth digit is past the length
        {BARCODE_DISTRIBUTION_STD, "45 6", "456", 1},
        {BARCODE_ITF, "1A2", "12", 1},
        {BARCODE_NW7, "12A-$/.+x", "12-$/.+", 2},
        {BARCODE_CODE39, "ab-1*", "AB-1", 1}, // small letters become capitals
        {BARCODE_CODE128, "aZ~ｱ", "aZ~", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each row gets a new barcode with no data, so what remains is only what this row typed.
        CObjBarcode* obj = AddBarcode({b + 50, b + 50, b + 650, b + 300}, c.symbology, "");
        const uint32_t objId = obj->GetId();
        Select(obj);
        CBarcodePage* page = BarcodePage();
        ASSERT_NE(page, nullptr);
        // Cleared after the selection and just before typing, so that the count belongs to this
        // row's keys.
        RecordedBeeps().clear();
        TypeKeys(page, B::IDC_DATA, c.typed, true);
        EXPECT_EQ(Text(page, B::IDC_DATA), c.kept);
        // The box and the object must agree; a refused character may not reach the barcode even if
        // the box hides it.
        EXPECT_EQ(BarcodeNow(objId)->GetText(), c.kept);
        // In the BARCODE_JAN_OMT row two characters are dropped, x and 8, but a single beep is
        // expected for the pair.
        EXPECT_EQ(RecordedBeeps().size(), c.beeps - (c.symbology == BARCODE_JAN_OMT ? 1 : 0));
        view->ClearSelection();
    }
}

TEST_F(BarcodePane, FittingTheFrameToTheSymbolIsOneUndoableChange) {
    const int b = view->GetBleed();
    // Too narrow for its bars: drawn with the error mark, the outline stored.
    CObjBarcode* obj =
        AddBarcode({b + 100, b + 100, b + 200, b + 200}, BARCODE_JAN_STD, "490123456789");
    const uint32_t objId = obj->GetId();
    Select(obj);
    // Drawing is what stores the outline, so the view has to be drawn before the outline is read
    // or the button pressed.
    Picture();
    const CRect outline(BarcodeNow(objId)->GetOutlineRect());
    ASSERT_FALSE(outline.IsRectEmpty());
    const CRect before = BarcodeNow(objId)->GetRect();
    // Cleared so that the flag checked after the click can only come from the fit.
    doc->SetModifiedFlag(FALSE);
    const int steps = Steps();
    Click(BarcodePage(), B::IDC_FIT_FRAME);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_TRUE(doc->IsModified());
    const CRect after = BarcodeNow(objId)->GetRect();
    // The new frame is the outline plus 2 units in each direction. As the bars needed more than
    // the old width of 100, it also has to be wider than before.
    EXPECT_EQ(after.Width(), outline.Width() + 2);
    EXPECT_EQ(after.Height(), outline.Height() + 2);
    EXPECT_GT(after.Width(), before.Width());
    doc->OnEditUndo();
    Pump();
    CObjBarcode* back = BarcodeNow(objId);
    ASSERT_NE(back, nullptr);
    // Undo has to restore position as well as size, so whole rectangles are compared.
    EXPECT_EQ(back->GetRect(), before);

    // Data that cannot be encoded stores no outline: the button does nothing.
    CObjBarcode* bad = AddBarcode({b + 300, b + 300, b + 400, b + 400}, BARCODE_JAN_STD, "12");
    const uint32_t badId = bad->GetId();
    Select(bad);
    // Drawn here too, so the missing outline is due to the data and not to a drawing that never
    // took place.
    Picture();
    const int now = Steps();
    Click(BarcodePage(), B::IDC_FIT_FRAME);
    EXPECT_EQ(Steps(), now);
    EXPECT_EQ(BarcodeNow(badId)->GetRect(), CRect(b + 300, b + 300, b + 400, b + 400));
}

TEST_F(BarcodePane, AChangeWithSeveralSelectedReachesEachBarcodeInOneStep) {
    const int b = view->GetBleed();
    CObjBarcode* one = AddBarcode({b + 50, b + 50, b + 650, b + 300}, BARCODE_CODE39, "ONE");
    const uint32_t oneId = one->GetId();
    CObjBarcode* two = AddBarcode({b + 50, b + 400, b + 650, b + 650}, BARCODE_CODE39, "TWO");
    const uint32_t twoId = two->GetId();
    Select(one);
    // TRUE adds to the selection instead of replacing it; the count of 2 below makes sure of that
    // before the change is tried.
    view->SelectObj(two, TRUE);
    Pump();
    ASSERT_EQ(view->GetSelectedCount(), 2);
    CBarcodePage* page = BarcodePage();
    ASSERT_NE(page, nullptr);
    const int steps = Steps();
    Click(page, B::IDC_SHOW_TEXT);
    // Both barcodes change but the count rises by one, so a single undo takes back the whole
    // change.
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(BarcodeNow(oneId)->GetShowText(), 0);
    EXPECT_EQ(BarcodeNow(twoId)->GetShowText(), 0);
    // Each keeps its own data.
    EXPECT_EQ(BarcodeNow(oneId)->GetText(), "ONE");
    EXPECT_EQ(BarcodeNow(twoId)->GetText(), "TWO");
}

TEST_F(BarcodePane, ABoundBarcodeShowsItsMergeColumnInLinkMode) {
    const int b = view->GetBleed();
    CObjBarcode* obj = AddBarcode({b + 50, b + 50, b + 650, b + 300}, BARCODE_CODE128, "X");
    const uint32_t objId = obj->GetId();
    doc->GetMergeTable().SetColumnTitle(2, "品番");
    // The column is bound directly on the object, without the page, so the binding exists before
    // link mode is on.
    BarcodeNow(objId)->GetLink().SetColumn(2);
    Select(obj);
    CBarcodePage* page = BarcodePage();
    ASSERT_NE(page, nullptr);
    // A binding alone does not enable the box; the document's link mode has to be on as well.
    EXPECT_FALSE(Enabled(page, B::IDC_LINK_COLUMN));
    doc->GetMergeTable().SetLinkMode(1);
    // The page reads the link mode when a barcode is selected, so the selection is dropped and
    // made again.
    view->ClearSelection();
    Select(obj);
    EXPECT_TRUE(Enabled(page, B::IDC_LINK_COLUMN));
    EXPECT_EQ(Text(page, B::IDC_LINK_COLUMN), "品番");
    // A change through the page keeps the binding.
    Choose(page, B::IDC_RATIO, 2);
    EXPECT_EQ(BarcodeNow(objId)->GetRatio(), 30);
    EXPECT_EQ(BarcodeNow(objId)->GetLink().GetColumn(), 2);
    // The link settings bind it to another column through the binding dialog.
    ASSERT_TRUE(Enabled(page, B::IDC_LINK_SETTINGS));
    // Registered before the button is clicked, because the answer has to run while the modal
    // dialog is open.
    responses.responder->AnswerDialog(CLinkManageDlg::IDD, [](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        // Selecting a list row by message does not notify the dialog, so the bind command must
        // follow. Row 0 stands for column 0, the value expected after OK.
        SendDlgItemMessage(h, 2243, LB_SETCURSEL, 0, 0);
        // The command has the form a real click gives it: id and BN_CLICKED in one parameter, the
        // button's handle in the other. Binding comes first, and OK then closes the dialog with
        // the new column.
        SendMessage(h, WM_COMMAND, MAKEWPARAM(CLinkManageDlg::IDC_BIND, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(h, CLinkManageDlg::IDC_BIND)));
        SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(h, IDOK)));
        return IDOK;
    });
    Click(page, B::IDC_LINK_SETTINGS);
    EXPECT_EQ(BarcodeNow(objId)->GetLink().GetColumn(), 0);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(BarcodePane, PasteNewMakesABarcodeFromThePage) {
    const int b = view->GetBleed();
    CObjBarcode* obj = AddBarcode({b + 50, b + 50, b + 650, b + 300}, BARCODE_CODE39, "COPY");
    // Selecting fills the page with this barcode's values, and clearing the selection leaves them
    // there for the new one to take.
    Select(obj);
    view->ClearSelection();
    Pump();
    // The page is chosen by object type because the paste button makes the kind of object whose
    // page is showing.
    dialog->m_sheet.SetActivePage(CFigurePropDialog::PageOfType(OBJ_BARCODE));
    Pump();
    const int steps = Steps();
    Click(dialog, IDC_PASTE_NEW);
    EXPECT_EQ(Steps(), steps + 1);
    auto* made = dynamic_cast<CObjBarcode*>(view->GetFirstSelectedObj());
    ASSERT_NE(made, nullptr);
    // A different id shows that a second barcode was made and the first was not merely selected
    // again.
    EXPECT_NE(made->GetId(), obj->GetId());
    EXPECT_EQ(made->GetText(), "COPY");
    EXPECT_EQ(made->GetSymbologyIndex(), BARCODE_CODE39);
}

} // namespace
