// New objects as a user makes them in the first minute: a plain text that
// can be read and sits on its label, pane edits that show at once, an
// effect text that stays inked through every sample, a barcode that draws
// and scans without adjusting its frame.
#include "EditingFixture.h"

#include <filesystem>

#include "APP/panes/TextTrfColorPages.h"
#include "framework/pickers/ColorTable.h"
#include "objects/model/ObjParaText.h"
#include "symbols/BarcodeLib.h"
#include "symbols/ObjBarcode.h"

namespace {

using NewObjects = EditingFixture;

CRect LabelRect(CVRNLabelView* view) {
    return view->GetOutline() ? view->GetOutline()->GetRect() : CRect();
}

bool Inside(const CRect& inner, const CRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

TEST_F(NewObjects, ANewPlainTextIsReadableInsideItsLabelWhateverWasTypedFirst) {
    struct Case {
        const char* typed; // before 新規に貼り付ける; null: the page's own text
        int minimumSize;   // tenths of a point
        int minimumWidth;  // 0.1 mm
    };
    const Case cases[] = {{"Tanaka Taro", 200, 300}, {nullptr, 80, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "default text");
        view->ClearSelection();
        Pump();
        CTextNormalPage& page = text->GetNormalPage();
        ClickSheetTab(text->m_sheet, 0);
        if (c.typed) TypeOver(page.m_hWnd, IDC_TEXT_EDIT, QString::fromUtf8(c.typed));
        // Typing into the copy keeps its size: nothing to fit to yet.
        EXPECT_EQ(page.TextPara()->Data().fontSize, 240);
        const QImage before = Shown();
        auto* made = dynamic_cast<CObjText*>(PasteNew());
        ASSERT_NE(made, nullptr);
        const CRect r = made->GetRect();
        EXPECT_GE(made->GetTextData().fontSize, c.minimumSize);
        EXPECT_GE(r.Width(), c.minimumWidth) << r.left << "," << r.right;
        EXPECT_TRUE(Inside(r, LabelRect(view)))
            << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        // And it is on the screen, inked, without a repaint the user asked for.
        const QImage after = Shown();
        EXPECT_GT(Ink(after, OnScreen(r)), Ink(before, OnScreen(r)) + 50);
    }
}

TEST_F(NewObjects, TypingIntoAnAutoSizedTextFitsItToItsFrameKeyAfterKey) {
    auto* made = dynamic_cast<CObjText*>(PasteNew());
    ASSERT_NE(made, nullptr);
    const uint32_t id = made->GetId();
    ASSERT_TRUE(made->Data().autoFit);
    const int size = made->GetTextData().fontSize;
    CTextNormalPage& page = text->GetNormalPage();
    TypeOver(page.m_hWnd, IDC_TEXT_EDIT, "Tanaka");
    TypeAtEnd(page.m_hWnd, IDC_TEXT_EDIT, " Taro");
    made = dynamic_cast<CObjText*>(doc->FindObject(view->GetLabelNo(), id));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetText(), "Tanaka Taro");
    // Shorter than the prompt it was pasted with: larger in the same frame.
    EXPECT_GT(made->GetTextData().fontSize, size);
    EXPECT_EQ(made->GetTextData().fontSize,
              made->FitFontSize(view->GetMeasureDC(), made->GetRect()));
}

// Every kind of pane edit reaches the screen at once: the label view is
// among the views the document tells.
TEST_F(NewObjects, EveryKeystrokeAndEveryButtonOfThePaneShowsAtOnce) {
    TypeOver(text->GetNormalPage().m_hWnd, IDC_TEXT_EDIT, "Ab");
    CObjBase* made = PasteNew();
    ASSERT_NE(made, nullptr);
    CTextNormalPage& page = text->GetNormalPage();
    // Room to grow: the frame is widened once, with the size bar's step.
    CRect wide = made->GetRect();
    wide.left = LabelRect(view).left + 10;
    wide.right = LabelRect(view).right - 10;
    {
        auto para = made->CreatePara();
        para->SetRect(wide, TRUE);
        doc->ModifyObject(nullptr, para.get(), view->GetLabelNo(), made->GetId(), TRUE);
    }
    Pump();
    const QRect area = OnScreen(LabelRect(view));
    int shown = 0;
    const QString keys = "CDEFGHIJKL";
    for (const QChar key : keys) {
        const QImage before = Shown();
        TypeAtEnd(page.m_hWnd, IDC_TEXT_EDIT, QString(key));
        if (Changed(before, Shown(), area) > 0) ++shown;
    }
    EXPECT_EQ(shown, keys.size()) << "keystrokes that changed the screen";
    for (const int id : {IDC_BOLD, IDC_ITALIC, IDC_UNDERLINE, IDC_BOLD}) {
        const QImage before = Shown();
        ClickItem(page.m_hWnd, id);
        EXPECT_GT(Changed(before, Shown(), area), 0) << id;
    }
    const QImage before = Shown();
    ::CheckDlgButton(page.m_hWnd, IDC_TEXT_AUTOSIZE, BST_UNCHECKED);
    ::SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TEXT_AUTOSIZE, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, IDC_TEXT_AUTOSIZE)));
    Pump();
    Choose(page.m_hWnd, IDC_TEXT_SIZE, 5);
    EXPECT_GT(Changed(before, Shown(), area), 0) << "size";
}

// The effect text stays inked through every sample, one after another and
// back to the first, and a new one made after a sample is inked too.
TEST_F(NewObjects, AnEffectTextIsInkedAfterEverySample) {
    ClickSheetTab(text->m_sheet, 1);
    CTextTrfPage& effect = text->GetEffectPage();
    ASSERT_EQ(text->GetActiveTextPage(), &effect);
    CTextTrfSamplePage& samples = effect.SamplePage();
    ASSERT_GE(samples.GetSampleCount(), 8);
    // Latin letters, the page's own text, Japanese.
    for (const char* typed : {"Ab", "", "山田太郎"}) {
        SCOPED_TRACE(typed);
        view->ClearSelection();
        Pump();
        ClickSheetTab(text->m_sheet, 1);
        if (*typed) TypeOver(effect.m_hWnd, IDC_TEXT_EDIT, QString::fromUtf8(typed));
        samples.ApplySample(0);
        const QImage empty = Shown();
        CObjBase* made = PasteNewEffectText();
        ASSERT_NE(made, nullptr);
        const uint32_t id = made->GetId();
        const QRect area = OnScreen(made->GetRect());
        // The ink of the letters alone: the selection's frame and handles
        // are taken away while the screen is read, then the text is chosen
        // again for the next sample.
        auto letters = [&] {
            view->ClearSelection();
            const int ink = Ink(Shown(), area) - Ink(empty, area);
            Select(doc->FindObject(view->GetLabelNo(), id));
            return ink;
        };
        EXPECT_GT(letters(), 300) << "new after sample 1";
        std::vector<int> order;
        for (int i = 0; i < samples.GetSampleCount(); ++i)
            order.push_back(i);
        for (int i : {2, 1, 0, 3})
            order.push_back(i);
        for (const int i : order) {
            samples.ApplySample(i);
            ASSERT_NE(doc->FindObject(view->GetLabelNo(), id), nullptr);
            EXPECT_GT(letters(), 300) << "sample " << i + 1;
        }
        view->ClearSelection();
        doc->RemoveObject(nullptr, view->GetLabelNo(), id, FALSE);
        Pump();
    }
}

// A colour picked from the 文字色 table inks a new effect text in it at
// once, as one undo step, and the text stays inked in it once it is no
// longer chosen; undo gives the black back.
TEST_F(NewObjects, AColourPickedForANewEffectTextInksItAndIsOneStep) {
    ClickSheetTab(text->m_sheet, 1);
    CTextTrfPage& effect = text->GetEffectPage();
    ASSERT_EQ(text->GetActiveTextPage(), &effect);
    TypeOver(effect.m_hWnd, IDC_TEXT_EDIT, "Ab");
    CObjBase* made = PasteNewEffectText();
    ASSERT_NE(made, nullptr);
    const uint32_t id = made->GetId();
    const QRect area = OnScreen(made->GetRect());
    auto reds = [&](const QImage& image) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60) ++n;
            }
        return n;
    };
    EXPECT_GT(Ink(Shown(), area), 300) << "the new text in black";
    EXPECT_EQ(reds(Shown()), 0);

    CVRNPropertySheet& sheet = effect.SubSheet();
    CTextTrfColorPage& colours = effect.ColorPage();
    {
        HWND tab = sheet.GetTabControl()->m_hWnd;
        RECT r{};
        ::SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(sheet.GetPageIndex(&colours)),
                      reinterpret_cast<LPARAM>(&r));
        QTest::mouseClick(WidgetOfWindow(tab), Qt::LeftButton, {},
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        Pump(1);
    }
    ASSERT_EQ(GetActivePageIfAny(&sheet), &colours);
    auto* solid = dynamic_cast<CTextTrfColorSolidPage*>(colours.GetFill(0));
    ASSERT_TRUE(solid && solid->Table().m_hWnd);
    const int red = FindColorTableEntry(RGB(255, 0, 0));
    ASSERT_GE(red, 0);
    const int steps = doc->GetCmdStack().GetCursor();
    const RECT cell = solid->Table().CellRect(red);
    QTest::mouseClick(WidgetOfWindow(solid->Table().m_hWnd), Qt::LeftButton, {},
                      QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    Pump(1);
    EXPECT_EQ(solid->Table().m_selection, red);
    auto* obj = dynamic_cast<CObjTextTrf*>(doc->FindObject(view->GetLabelNo(), id));
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->GetHeader().color1 & 0xFFFFFF, RGB(255, 0, 0));
    EXPECT_EQ(obj->TrfData().fillKind, 0);
    EXPECT_EQ(doc->GetCmdStack().GetCursor(), steps + 1);
    EXPECT_GT(reds(Shown()), 300) << "red while chosen";
    view->ClearSelection();
    Pump();
    EXPECT_GT(reds(Shown()), 300) << "red once no longer chosen";
    EXPECT_GT(Ink(Shown(), area), 300);

    doc->OnEditUndo();
    Pump();
    obj = dynamic_cast<CObjTextTrf*>(doc->FindObject(view->GetLabelNo(), id));
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->GetHeader().color1 & 0xFFFFFF, 0u);
    EXPECT_EQ(reds(Shown()), 0) << "black again after undo";
    EXPECT_GT(Ink(Shown(), area), 300);
}

// With two texts chosen, a button of the pane changes both and the
// screen shows it at once, as with one.
TEST_F(NewObjects, AnEditOfTwoChosenTextsShowsAtOnce) {
    CTextNormalPage& page = text->GetNormalPage();
    TypeOver(page.m_hWnd, IDC_TEXT_EDIT, "Ab");
    CObjBase* first = PasteNew();
    ASSERT_NE(first, nullptr);
    const uint32_t a = first->GetId();
    CObjBase* second = PasteNew();
    ASSERT_NE(second, nullptr);
    const uint32_t b = second->GetId();
    ASSERT_NE(a, b);
    {
        // The second beside the first, so that both show.
        auto para = second->CreatePara();
        CRect r = second->GetRect();
        r.OffsetRect(0, r.Height() + 20);
        para->SetRect(r, TRUE);
        doc->ModifyObject(nullptr, para.get(), view->GetLabelNo(), b, TRUE);
    }
    Pump();
    view->SelectObj(doc->FindObject(view->GetLabelNo(), a), FALSE);
    view->SelectObj(doc->FindObject(view->GetLabelNo(), b), TRUE);
    view->UpdatePropertyPane(doc->FindObject(view->GetLabelNo(), a), FALSE);
    Pump();
    ASSERT_EQ(view->GetSelectedCount(), 2);
    const QRect area = OnScreen(LabelRect(view));
    const QImage before = Shown();
    ClickItem(page.m_hWnd, IDC_BOLD);
    auto* ta = dynamic_cast<CObjText*>(doc->FindObject(view->GetLabelNo(), a));
    auto* tb = dynamic_cast<CObjText*>(doc->FindObject(view->GetLabelNo(), b));
    ASSERT_TRUE(ta && tb);
    EXPECT_TRUE(ta->GetTextData().style & 1);
    EXPECT_TRUE(tb->GetTextData().style & 1);
    EXPECT_GT(Changed(before, Shown(), area), 0) << "both bold on the screen";
}

// A new JAN with the user's data draws its bars and scans at once: the
// frame is fitted to the measure the drawer lays the bars out by.
TEST_F(NewObjects, ANewBarcodeDrawsAndScansWithoutAdjustingItsFrame) {
    CFigurePropDialog* figures = FigureStep();
    ASSERT_TRUE(figures && figures->m_hWnd && view);
    figures->m_sheet.SetActivePage(CFigurePropDialog::PageOfType(OBJ_BARCODE));
    Pump();
    auto* page = dynamic_cast<CBarcodePage*>(figures->GetActivePage());
    ASSERT_NE(page, nullptr);
    Choose(page->m_hWnd, CBarcodePage::IDC_SYMBOLOGY, BARCODE_JAN_STD);
    // The page takes the twelve digits; the check digit is the symbol's own.
    TypeOver(page->m_hWnd, CBarcodePage::IDC_DATA, "490123456789");
    ClickItem(figures->m_hWnd, IDC_PASTE_NEW);
    auto* barcode = dynamic_cast<CObjBarcode*>(view->GetFirstSelectedObj());
    ASSERT_NE(barcode, nullptr);
    const uint32_t id = barcode->GetId();
    EXPECT_EQ(barcode->GetText(), "490123456789");
    EXPECT_EQ(barcode->GetSymbologyIndex(), BARCODE_JAN_STD);
    const std::string stem = (std::filesystem::path(LUMORA_TEST_TMPDIR) / "new-barcode").string();
    std::filesystem::create_directories(LUMORA_TEST_TMPDIR);
    view->ClearSelection();
    EXPECT_EQ(Scan(Shown(), stem), "4901234567894");

    // Wider bars, then 枠を調整: the frame takes what the bars now need.
    Select(doc->FindObject(view->GetLabelNo(), id));
    page = dynamic_cast<CBarcodePage*>(figures->GetActivePage());
    ASSERT_NE(page, nullptr);
    TypeOver(page->m_hWnd, CBarcodePage::IDC_MODULE_WIDTH, "0.400");
    barcode = dynamic_cast<CObjBarcode*>(doc->FindObject(view->GetLabelNo(), id));
    ASSERT_NE(barcode, nullptr);
    ASSERT_EQ(barcode->GetModuleWidth(), 400);
    ClickItem(page->m_hWnd, CBarcodePage::IDC_FIT_FRAME);
    barcode = dynamic_cast<CObjBarcode*>(doc->FindObject(view->GetLabelNo(), id));
    ASSERT_NE(barcode, nullptr);
    CRect needed;
    ASSERT_GT(view->BarcodeLayout(barcode, nullptr, &needed), 0);
    EXPECT_GE(barcode->GetRect().Width(), needed.Width());
    EXPECT_GE(barcode->GetRect().Height(), needed.Height());
    EXPECT_LE(barcode->GetRect().Height(), needed.Height() + 4);
    view->ClearSelection();
    EXPECT_EQ(Scan(Shown(), stem + "-wide"), "4901234567894");
}

} // namespace
