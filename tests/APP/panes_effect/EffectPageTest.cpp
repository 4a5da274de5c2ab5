// The effect-text page: its tab in the text pane, the kind buttons and the
// samples the build makes, the decoration pages, and the live preview
// whose handles the user drags. Every change is one undo step.
#include "../panes_text/TextPaneFixture.h"

#include <QtGui/QImage>

#include <cstring>
#include <functional>

#include "APP/panes/EffectTextPages.h"
#include "APP/panes/TextTrfColorPages.h"
#include "objects/drawing/DrawContext.h"
#include "objects/effects/transforms/TextTransBase.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "platform/gdi/ImageDC.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/controls/Trackbar.h"

namespace {

class EffectPane : public TextPaneFixture {
public:
    CTextTrfPage& Page() { return dialog->GetEffectPage(); }

    CObjTextTrf* AddEffect(RECT r, const std::string& text, DWORD kind = 1) {
        auto* obj =
            static_cast<CObjTextTrf*>(doc->CreateObject(nullptr, OBJ_TEXTTRF, view->GetLabelNo()));
        obj->SetText(text);
        obj->Data().anchor = {r.left, r.top};
        obj->SetRect(r);
        obj->GetRotor().SetRect(r, TRUE);
        obj->SetEffectKindValue(kind);
        obj->SetTransform(CreateTextTrans(obj, kind));
        return obj;
    }
    // A new effect text, selected, with the kind page and its preview in front.
    uint32_t ShowKindPageOf(const std::string& text, DWORD kind = 1) {
        const int b = view->GetBleed();
        CObjTextTrf* obj = AddEffect({b + 50, b + 50, b + 450, b + 200}, text, kind);
        Select(obj);
        Show(Page().KindPage());
        return obj->GetId();
    }
    // The sub-page of the effect page's own sheet by its tab.
    void Show(CPropertyPage& sub) {
        CVRNPropertySheet& sheet = Page().SubSheet();
        ClickSheetTab(sheet, sheet.GetPageIndex(&sub));
        ASSERT_EQ(GetActivePageIfAny(&sheet), &sub);
    }
    void Type(CWnd& page, int id, const char* text) {
        QWidget* edit = Widget(page, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        Pump(1);
    }
    // The object's record as the document saves it.
    static std::vector<BYTE> Record(CObjTextTrf* obj) {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            obj->SerializeRecord(ar, FALSE);
            ar.Close();
        }
        const auto size = static_cast<size_t>(file.GetLength());
        std::vector<BYTE> bytes(size);
        file.SeekToBegin();
        file.Read(bytes.data(), static_cast<UINT>(size));
        return bytes;
    }
    CObjTextTrf* Find(uint32_t id) {
        return dynamic_cast<CObjTextTrf*>(doc->FindObject(view->GetLabelNo(), id));
    }
    CObjTextTrf* Selected() {
        Pump(1);
        return dynamic_cast<CObjTextTrf*>(view->GetFirstSelectedObj());
    }
};

TEST_F(EffectPane, SelectingAnEffectTextShowsItsPageAndTypingIsOneStep) {
    const int b = view->GetBleed();
    CObjTextTrf* obj = AddEffect({b + 50, b + 50, b + 450, b + 200}, "変形");
    Select(obj);
    ASSERT_EQ(Active(), &Page());
    EXPECT_EQ(GetDlgItemTextUtf8(Page().m_hWnd, IDC_TEXT_EDIT), "変形");
    EXPECT_EQ(GetActivePageIfAny(&Page().SubSheet()), &Page().SamplePage());
    const int steps = Steps();
    Type(Page(), IDC_TEXT_EDIT, "AB");
    EXPECT_EQ(obj->GetText(), "AB");
    // One step per changed text: "A" over the selection, then "AB".
    EXPECT_EQ(Steps(), steps + 2);
    doc->OnEditUndo();
    EXPECT_EQ(obj->GetText(), "A");
}

TEST_F(EffectPane, KindButtonsResetAndThreeDAreOneStepEach) {
    const int b = view->GetBleed();
    CObjTextTrf* obj = AddEffect({b + 50, b + 50, b + 450, b + 200}, "Arc");
    Select(obj);
    Show(Page().KindPage());
    CTextTrfTrfmPage& kinds = Page().KindPage();
    EXPECT_EQ(kinds.IsDlgButtonChecked(1434), BST_CHECKED);
    const int steps = Steps();
    Click(kinds, 1433 + 17);
    obj = Selected();
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->TrfData().effectKind, 17u);
    EXPECT_EQ(kinds.IsDlgButtonChecked(1450), BST_CHECKED);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_TRUE(doc->IsModified());
    Click(kinds, CTextTrfTrfmPage::IDC_RESET);
    EXPECT_EQ(Steps(), steps + 2);
    doc->OnEditUndo();
    doc->OnEditUndo();
    obj = dynamic_cast<CObjTextTrf*>(Find(obj->GetId()));
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->TrfData().effectKind, 1u);

    // With 3-D on no kind is checked; choosing one turns 3-D off.
    Select(obj);
    Show(Page().ThreeDPage());
    Click(Page().ThreeDPage(), 2152);
    obj = Selected();
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->TrfData().decoration, 2);
    Show(kinds);
    for (int id = 1434; id <= 1459; ++id)
        EXPECT_EQ(kinds.IsDlgButtonChecked(id), BST_UNCHECKED) << id;
    Click(kinds, 1433 + 5);
    obj = Selected();
    EXPECT_EQ(obj->TrfData().decoration, 0);
    EXPECT_EQ(obj->TrfData().effectKind, 5u);
    EXPECT_EQ(kinds.IsDlgButtonChecked(1438), BST_CHECKED);
}

// Every sample the build makes reads as the page reads it, to its last
// byte, into an effect the drawers know: a record laid out otherwise
// leaves the fields after the misreading as garbage and the text unseen.
TEST_F(EffectPane, EverySampleReadsAtTheOldestSchemaToItsLastByte) {
    for (int n = 1; n <= kEffectSampleCount; ++n) {
        SCOPED_TRACE(n);
        CFile file(EffectSamplePath(n), CFile::modeRead);
        CObjTextTrf sample;
        {
            CArchive ar(&file, CArchive::load);
            ar.SetObjectSchema(1);
            WORD type = 0;
            ar >> type;
            EXPECT_EQ(type, OBJ_TEXTTRF);
            sample.SerializeRecord(ar, FALSE);
            ar.Close();
        }
        EXPECT_EQ(file.GetPosition(), file.GetLength());
        EXPECT_EQ(sample.GetHeader().type, OBJ_TEXTTRF);
        EXPECT_EQ(sample.GetText(), "Lumora");
        EXPECT_EQ(sample.GetTextData().fontSize, 240);
        const TextTrfData& d = sample.TrfData();
        EXPECT_GE(d.effectKind, 1u);
        EXPECT_LE(d.effectKind, 26u);
        EXPECT_LE(d.fillKind, 2);
        EXPECT_LE(d.decoration, 1);
        EXPECT_LE(d.outlineFlag, 1);
        EXPECT_FALSE(sample.GetRect().IsRectEmpty());
        ASSERT_NE(sample.GetTransform(), nullptr);
        EXPECT_EQ(sample.GetTransform()->GetEffectKind(), d.effectKind);
    }
}

// The sample grid fills its width with four square cells, so that each
// sample picture shows at about its own 64 pixels, not shrunk to a blur.
TEST_F(EffectPane, TheSamplePicturesShowAtTheirOwnSize) {
    const int b = view->GetBleed();
    Select(AddEffect(RECT{b + 60, b + 70, b + 460, b + 220}, "見本"));
    CFreeTextSmplListCtrl& grid = Page().SamplePage().List();
    ASSERT_TRUE(grid.m_hWnd);
    RECT client;
    grid.GetClientRect(&client);
    const QImage picture(
        QString::fromStdString(std::string(LUMORA_APPDIR) + "/XformSmpl/QXXXS001.bmp"));
    ASSERT_FALSE(picture.isNull());
    for (int i : {0, 3, 31}) {
        SCOPED_TRACE(i);
        const RECT cell = grid.CellRect(i);
        EXPECT_EQ(cell.right - cell.left, cell.bottom - cell.top) << "square";
        const RECT inner = grid.GetCellInnerRect(cell);
        EXPECT_GE(inner.right - inner.left, picture.width() - 8) << "near the picture's size";
    }
    // Four across the grid, the fifth on the next row.
    EXPECT_LE(grid.CellRect(3).right, client.right);
    EXPECT_GT(grid.CellRect(4).top, grid.CellRect(3).top);
}

TEST_F(EffectPane, ASampleChangesTheEffectKeepsTextAndPlaceAndIsOneStep) {
    const int b = view->GetBleed();
    const RECT frame{b + 60, b + 70, b + 460, b + 220};
    CObjTextTrf* obj = AddEffect(frame, "見本");
    obj->SetName("effect-a");
    Select(obj);
    CTextTrfSamplePage& samples = Page().SamplePage();
    EXPECT_EQ(samples.GetSampleCount(), kEffectSampleCount);
    const auto before = Record(obj);
    const int steps = Steps();
    samples.ApplySample(3);
    obj = Selected();
    ASSERT_NE(obj, nullptr);
    // The sample's own record, read as the page reads it.
    CObjTextTrf sample;
    {
        CFile file(EffectSamplePath(4), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        ar.SetObjectSchema(1);
        WORD type = 0;
        ar >> type;
        sample.SerializeRecord(ar, FALSE);
    }
    EXPECT_EQ(obj->TrfData().effectKind, sample.TrfData().effectKind);
    EXPECT_EQ(obj->TrfData().decoration, sample.TrfData().decoration);
    EXPECT_EQ(obj->GetHeader().color1, sample.GetHeader().color1);
    EXPECT_EQ(obj->GetText(), "見本");
    EXPECT_EQ(obj->GetName(), "effect-a");
    EXPECT_EQ(obj->GetRect(), CRect(frame));
    EXPECT_EQ(obj->GetTextData().anchor.x, frame.left);
    EXPECT_EQ(Steps(), steps + 1);
    // Cells past the samples found do nothing.
    samples.ApplySample(kEffectSampleCount);
    EXPECT_EQ(Steps(), steps + 1);
    doc->OnEditUndo();
    obj = dynamic_cast<CObjTextTrf*>(Find(obj->GetId()));
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(Record(obj), before);
}

// Each decoration control, clicked or typed as a user does: its field and one step.
TEST_F(EffectPane, DecorationPagesChangeTheirFieldsAsOneStepEach) {
    const int b = view->GetBleed();
    CObjTextTrf* obj = AddEffect({b + 50, b + 50, b + 450, b + 200}, "影");
    obj->TrfData().outlineWidth = 0;
    const uint32_t id = obj->GetId();
    Select(obj);
    struct Case {
        const char* what;
        int page; // 2 shadow, 3 frame, 4 colour, 5 3-D
        int control;
        const char* typed; // null: a click or a key
        std::function<bool(const CObjTextTrf&)> check;
        int key = 0; // a key on a slider, released: one step
    };
    const Case cases[] = {
        {"shadow on, flat", 2, 2097, nullptr,
         [](const CObjTextTrf& o) {
             return o.TrfData().decoration == 1 && o.TrfData().shadowKind == 1;
         }},
        {"sheared shadow", 2, 2100, nullptr,
         [](const CObjTextTrf& o) { return o.TrfData().shadowKind == 3; }},
        {"shadow on again: flat", 2, 2097, nullptr,
         [](const CObjTextTrf& o) { return o.TrfData().shadowKind == 1; }},
        {"offset x left", 2, 2102, nullptr,
         [](const CObjTextTrf& o) { return o.TrfData().dx == -1; }, Qt::Key_Left},
        {"offset y a page up", 2, 2103, nullptr,
         [](const CObjTextTrf& o) { return o.TrfData().dy == -8; }, Qt::Key_PageUp},
        {"edging on: width 2", 3, 2115, nullptr,
         [](const CObjTextTrf& o) {
             return o.TrfData().outlineFlag == 1 && o.TrfData().outlineWidth == 2;
         }},
        {"edging width", 3, 2118, nullptr,
         [](const CObjTextTrf& o) { return o.TrfData().outlineWidth == 3; }, Qt::Key_Right},
        {"pattern fill", 4, 2126, nullptr,
         [](const CObjTextTrf& o) { return o.TrfData().fillKind == 1; }},
        {"gradation over なし stays solid", 4, 2125, nullptr,
         [](const CObjTextTrf& o) {
             return o.TrfData().fillKind == 0 && o.TrfData().gradDirection == 0;
         }},
        {"gradation top-left", 6, 2133, nullptr,
         [](const CObjTextTrf& o) {
             return o.TrfData().fillKind == 2 && o.TrfData().gradDirection == 1;
         }},
        {"two-way", 6, 2131, nullptr,
         [](const CObjTextTrf& o) { return o.TrfData().gradBothWays == 1; }},
        {"gradation none is solid", 6, 2137, nullptr,
         [](const CObjTextTrf& o) {
             return o.TrfData().fillKind == 0 && o.TrfData().gradDirection == 0;
         }},
        {"3-D on, shadow off", 5, 2152, nullptr,
         [](const CObjTextTrf& o) { return o.TrfData().decoration == 2 && o.Get3DRecord(); }},
        {"3-D thickness", 5, 2188, "45",
         [](const CObjTextTrf& o) { return (o.TrfData().thickness & 0xFF) == 45; }},
        {"3-D light", 5, 2155, "90",
         [](const CObjTextTrf& o) { return o.TrfData().angle3d == 90; }},
        {"3-D off", 5, 2151, nullptr,
         [](const CObjTextTrf& o) { return o.TrfData().decoration == 0; }},
    };
    // 6: the colour page's gradation dialog, shown by its radio.
    CTextTrfBasePage* pages[7] = {&Page().SamplePage(),
                                  &Page().KindPage(),
                                  &Page().ShadowPage(),
                                  &Page().FramePage(),
                                  &Page().ColorPage(),
                                  &Page().ThreeDPage(),
                                  nullptr};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show(*pages[c.page == 6 ? 4 : c.page]);
        // The fill dialogs exist once the colour page has started.
        pages[6] = Page().ColorPage().GetFill(1);
        ASSERT_NE(pages[c.page], nullptr);
        const int steps = Steps();
        if (c.key) {
            QWidget* slider = Widget(*pages[c.page], c.control);
            ASSERT_NE(slider, nullptr);
            slider->setFocus();
            QTest::keyClick(slider, static_cast<Qt::Key>(c.key));
            Pump(1);
            EXPECT_EQ(Steps(), steps + 1);
        } else if (c.typed) {
            // Typing replaces the text in several changes: each is a step.
            Type(*pages[c.page], c.control, c.typed);
            EXPECT_GT(Steps(), steps);
        } else {
            Click(*pages[c.page], c.control);
            EXPECT_EQ(Steps(), steps + 1);
        }
        obj = dynamic_cast<CObjTextTrf*>(Find(id));
        ASSERT_NE(obj, nullptr);
        EXPECT_TRUE(c.check(*obj));
    }
    // The shadow page shows what is stored once 3-D is gone.
    Show(Page().ShadowPage());
    EXPECT_EQ(Page().ShadowPage().IsDlgButtonChecked(2096), BST_CHECKED);
    EXPECT_FALSE(::IsWindowEnabled(Item(Page().ShadowPage(), 2102)));
}

TEST_F(EffectPane, WithNothingSelectedTheWorkingTextIsPastedWithItsEffect) {
    ClickSheetTab(dialog->m_sheet, 1);
    ASSERT_EQ(Active(), &Page());
    Show(Page().KindPage());
    const int steps = Steps();
    Click(Page().KindPage(), 1433 + 21);
    Type(Page(), IDC_TEXT_EDIT, "NEW");
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(Page().WorkingObject().TrfData().effectKind, 21u);
    CObjText* made = PasteNew();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetType(), OBJ_TEXTTRF);
    EXPECT_EQ(made->GetText(), "NEW");
    EXPECT_EQ(static_cast<CObjTextTrf*>(made)->TrfData().effectKind, 21u);
    EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(EffectPane, WithTwoSelectedTheEffectGoesToTheShownOneAsOneStep) {
    const int b = view->GetBleed();
    CObjTextTrf* first = AddEffect({b + 50, b + 50, b + 450, b + 200}, "一");
    CObjTextTrf* second = AddEffect({b + 50, b + 250, b + 450, b + 400}, "二");
    Select(first);
    Select(second, true);
    Show(Page().KindPage());
    const int steps = Steps();
    Click(Page().KindPage(), 1433 + 9);
    EXPECT_EQ(Steps(), steps + 1);
    // The pane edits the text it shows; the other keeps its effect.
    const bool firstShown = dialog->GetObject()->GetId() == first->GetId();
    auto* a = dynamic_cast<CObjTextTrf*>(Find((firstShown ? first : second)->GetId()));
    auto* c = dynamic_cast<CObjTextTrf*>(Find((firstShown ? second : first)->GetId()));
    ASSERT_TRUE(a && c);
    EXPECT_EQ(a->TrfData().effectKind, 9u);
    EXPECT_EQ(c->TrfData().effectKind, 1u);
}

// The preview's picture of every kind is the effect drawer's own picture of
// the object, scaled to the preview.
TEST_F(EffectPane, ThePreviewOfEachKindIsTheDrawersPicture) {
    const uint32_t id = ShowKindPageOf("Ab字");
    CObjTextTrf* obj = Find(id);
    COMFreeTextPreview& preview = Page().KindPage().Preview();
    RECT client;
    preview.GetClientRect(&client);
    const SIZE size{client.right, client.bottom};
    ASSERT_GT(size.cx, 20);
    for (int kind = 1; kind <= kEffectKindCount; ++kind) {
        SCOPED_TRACE(kind);
        Click(Page().KindPage(), 1433 + kind);
        obj = dynamic_cast<CObjTextTrf*>(Find(id));
        ASSERT_NE(obj, nullptr);
        ASSERT_EQ(preview.GetObject(), obj);
        preview.m_grey = false;
        COwnedImageDC shown(size.cx, size.cy);
        ASSERT_TRUE(preview.Render(&shown, size));
        // The drawer's own picture on the same mapping, the anchor at the
        // mapping's origin.
        COwnedImageDC drawn(size.cx, size.cy);
        ASSERT_TRUE(preview.PrepareMapping(&drawn, size));
        const POINT anchor = obj->GetTextData().anchor;
        const POINT offset{-anchor.x, -anchor.y};
        SDrawContext context;
        context.Init(96, 96);
        obj->SetDrawContext(&context);
        obj->Draw(&drawn, nullptr, &offset);
        obj->SetDrawContext(nullptr);
        const QImage& a = shown.Image();
        const QImage& d = drawn.Image();
        int inked = 0;
        for (int y = 0; y < d.height(); ++y)
            for (int x = 0; x < d.width(); ++x)
                if (qGray(d.pixel(x, y)) < 128) ++inked;
        EXPECT_GT(inked, 20);
        int best = a.width() * a.height();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int differing = 0;
                for (int y = 1; y < a.height() - 1; ++y)
                    for (int x = 1; x < a.width() - 1; ++x)
                        if (a.pixel(x, y) != d.pixel(x + dx, y + dy)) ++differing;
                best = std::min(best, differing);
            }
        EXPECT_EQ(best, 0);
    }
    // The window itself shows that picture, whole: nothing runs into the
    // margin round it.
    preview.m_grey = true;
    preview.m_handles = false;
    preview.Repaint();
    Pump(1);
    const QImage shown = BackBufferOf(preview.m_hWnd);
    preview.m_handles = true;
    ASSERT_EQ(shown.width(), size.cx);
    int inked = 0, outside = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            if (qGray(shown.pixel(x, y)) >= 64) continue;
            ++inked;
            if (x < 3 || y < 3 || x >= shown.width() - 3 || y >= shown.height() - 3) ++outside;
        }
    EXPECT_GT(inked, 20);
    EXPECT_EQ(outside, 0);
}

// Every kind has a point to drag; the window shows each as a yellow square
// where the mouse finds it, and none with the handles off.
TEST_F(EffectPane, ThePreviewShowsEachKindsHandlesWhereTheyAreDragged) {
    const uint32_t id = ShowKindPageOf("Ab字");
    COMFreeTextPreview& preview = Page().KindPage().Preview();
    RECT client;
    preview.GetClientRect(&client);
    const QRect inside(0, 0, client.right, client.bottom);
    const QRgb yellow = qRgb(255, 255, 0);
    auto yellowPixels = [&](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == (yellow & 0xFFFFFF);
        return n;
    };
    for (int kind = 1; kind <= kEffectKindCount; ++kind) {
        SCOPED_TRACE(kind);
        Click(Page().KindPage(), 1433 + kind);
        CObjTextTrf* obj = Find(id);
        ASSERT_NE(obj, nullptr);
        preview.Repaint();
        Pump(1);
        const QImage shown = BackBufferOf(preview.m_hWnd);
        CTextTransBase* transform = obj->GetTransform();
        ASSERT_NE(transform, nullptr);
        ASSERT_GT(transform->GetHandleCount(), 0);
        COwnedImageDC probe(client.right, client.bottom);
        ASSERT_TRUE(preview.PrepareMapping(&probe, {client.right, client.bottom}));
        for (int i = 0; i < transform->GetHandleCount(); ++i) {
            POINT handle;
            transform->GetHandlePoint(&handle, i);
            probe.LPtoDP(&handle);
            ASSERT_TRUE(inside.contains(handle.x, handle.y)) << i;
            EXPECT_EQ(shown.pixel(handle.x, handle.y) & 0xFFFFFF, yellow & 0xFFFFFF) << i;
            // The mouse takes the handle at the point it is drawn.
            POINT logical{handle.x, handle.y};
            probe.DPtoLP(&logical);
            EXPECT_EQ(transform->HitTestHandle(logical.x, logical.y), i);
        }
    }
    preview.m_handles = false;
    preview.Repaint();
    Pump(1);
    EXPECT_EQ(yellowPixels(BackBufferOf(preview.m_hWnd)), 0);
    preview.m_handles = true;
}

TEST_F(EffectPane, DraggingAHandleIsOneStepAndUndoGivesTheShapeBack) {
    const uint32_t id = ShowKindPageOf("Arc", 17);
    CObjTextTrf* obj = Find(id);
    COMFreeTextPreview& preview = Page().KindPage().Preview();
    QWidget* w = WidgetOfWindow(preview.m_hWnd);
    ASSERT_NE(w, nullptr);
    const auto before = Record(obj);
    // The first handle's place on the screen.
    RECT client;
    preview.GetClientRect(&client);
    COwnedImageDC probe(client.right, client.bottom);
    ASSERT_TRUE(preview.PrepareMapping(&probe, {client.right, client.bottom}));
    CTextTransBase* transform = obj->GetTransform();
    transform->DrawRubber(nullptr);
    ASSERT_GT(transform->GetHandleCount(), 0);
    POINT handle;
    transform->GetHandlePoint(&handle, 0);
    probe.LPtoDP(&handle);
    const int steps = Steps();
    doc->SetModifiedFlag(FALSE);
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(handle.x, handle.y));
    QTest::mouseMove(w, QPoint(handle.x, handle.y + 6));
    Pump(1);
    EXPECT_EQ(Steps(), steps); // a drag step touches the preview only
    QTest::mouseMove(w, QPoint(handle.x, handle.y + 12));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(handle.x, handle.y + 12));
    Pump(1);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_TRUE(doc->IsModified());
    obj = dynamic_cast<CObjTextTrf*>(Find(id));
    ASSERT_NE(obj, nullptr);
    EXPECT_NE(Record(obj), before);
    doc->OnEditUndo();
    obj = dynamic_cast<CObjTextTrf*>(Find(id));
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(Record(obj), before);

    // A 3-D text has no handles to drag.
    Select(obj);
    Show(Page().ThreeDPage());
    Click(Page().ThreeDPage(), 2152);
    Show(Page().KindPage());
    const int solid = Steps();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(handle.x, handle.y));
    QTest::mouseMove(w, QPoint(handle.x, handle.y + 12));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(handle.x, handle.y + 12));
    Pump(1);
    EXPECT_EQ(Steps(), solid);
}

// The letter colour's three fill dialogs: the colour table, the pattern
// table, the gradation's pictures and samples, each click one step.
TEST_F(EffectPane, TheColourPagesFillDialogsPickFromTheirTables) {
    const int b = view->GetBleed();
    CObjTextTrf* obj = AddEffect({b + 50, b + 50, b + 450, b + 200}, "色");
    const uint32_t id = obj->GetId();
    Select(obj);
    CTextTrfColorPage& page = Page().ColorPage();
    Show(page);
    auto* solid = dynamic_cast<CTextTrfColorSolidPage*>(page.GetFill(0));
    auto* grad = dynamic_cast<CTextTrfColorGradPage*>(page.GetFill(1));
    auto* pattern = dynamic_cast<CTextTrfColorPatPage*>(page.GetFill(2));
    ASSERT_TRUE(solid && grad && pattern);
    EXPECT_EQ(page.GetShownFill(), 0);
    EXPECT_TRUE(::IsWindowVisible(solid->m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(pattern->m_hWnd));
    ASSERT_NE(solid->Table().m_hWnd, nullptr);
    EXPECT_EQ(::GetDlgCtrlID(solid->Table().m_hWnd), CTextTrfColorSolidPage::IDC_TABLE);

    // A colour of the table: colour 1, solid, one step.
    int steps = Steps();
    const RECT cell = solid->Table().CellRect(23);
    QTest::mouseClick(WidgetOfWindow(solid->Table().m_hWnd), Qt::LeftButton, {},
                      QPoint(cell.left + 4, cell.top + 3));
    Pump(1);
    obj = Find(id);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->GetHeader().color1 & 0xFFFFFF, solid->Table().GetSelColor() & 0xFFFFFF);
    EXPECT_EQ(obj->TrfData().fillKind, 0);
    EXPECT_EQ(Steps(), steps + 1);

    // The pattern radio shows the pattern table; a cell is the pattern.
    Click(page, 2126);
    EXPECT_EQ(page.GetShownFill(), 2);
    EXPECT_TRUE(::IsWindowVisible(pattern->m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(solid->m_hWnd));
    obj = Find(id);
    EXPECT_EQ(obj->TrfData().fillKind, 1);
    steps = Steps();
    const RECT brush = pattern->Table().CellRect(7);
    QTest::mouseClick(WidgetOfWindow(pattern->Table().m_hWnd), Qt::LeftButton, {},
                      QPoint((brush.left + brush.right) / 2, (brush.top + brush.bottom) / 2));
    Pump(1);
    obj = Find(id);
    EXPECT_EQ(obj->TrfData().pattern, 7);
    EXPECT_EQ(obj->TrfData().fillKind, 1) << "a pattern changes only the index";
    EXPECT_EQ(Steps(), steps + 1);

    // The gradation: the nine direction buttons show pictures drawn from
    // the two colours, and the samples beside one-way and two-way follow.
    Click(page, 2125);
    EXPECT_EQ(page.GetShownFill(), 1);
    Click(*grad, 2138);
    obj = Find(id);
    EXPECT_EQ(obj->TrfData().fillKind, 2);
    EXPECT_EQ(obj->TrfData().gradDirection, 4);
    for (int i = 0; i < 9; ++i) {
        ASSERT_NE(grad->DirectionPicture(i), nullptr) << i;
        EXPECT_EQ(reinterpret_cast<HBITMAP>(::SendDlgItemMessage(grad->m_hWnd, kDirectionIds[i],
                                                                 BM_GETIMAGE, IMAGE_BITMAP, 0)),
                  grad->DirectionPicture(i));
    }
    EXPECT_EQ(grad->Sample(0).m_first, obj->GetHeader().color1 & 0xFFFFFF);
    EXPECT_EQ(grad->Sample(1).m_param, TRUE) << "the two-way sample";
    // The picture of "右" runs from colour 1 at the left to colour 2 at the right.
    BITMAP bm{};
    ASSERT_TRUE(CBitmap::FromHandle(grad->DirectionPicture(5))->GetBitmap(&bm));
    EXPECT_GT(bm.bmWidth, 8);
}

} // namespace

namespace {

// The shaded pixels of a printed picture: the solid model's sides are grey,
// the wire frame that stands for it while a slider is held is black lines.
int Shade(const QImage& image) {
    int shaded = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const int g = qGray(image.pixel(x, y)); g > 40 && g < 200) ++shaded;
    return shaded;
}

int Differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

// The object drawn as the print road draws it, at 300 dpi.
QImage Printed(CObjTextTrf* obj) {
    const CRect r = obj->GetRect();
    const int w = r.Width() * 300 / 254 + 8, h = r.Height() * 300 / 254 + 8;
    COwnedImageDC dc(w, h);
    dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(300, 300);
    const POINT offset{-r.left, -r.top};
    SDrawContext context;
    context.Init(300, 300);
    obj->SetDrawContext(&context);
    obj->Draw(&dc, nullptr, &offset);
    obj->SetDrawContext(nullptr);
    return dc.Image().copy();
}

} // namespace

// The mouse on the 3-D page's sliders, as a hand uses them: the label view
// draws the wire frame only while the thumb is held, and what is shown and
// printed afterwards is the solid model.
TEST_F(EffectPane, AfterASliderDragOrClickTheThreeDTextIsSolidOnScreenAndOnPaper) {
    const int b = view->GetBleed();
    CObjTextTrf* obj = AddEffect({b + 50, b + 50, b + 650, b + 350}, "立体");
    const uint32_t id = obj->GetId();
    Select(obj);
    CTextTrf3dPage& page = Page().ThreeDPage();
    Show(page);
    // Every control that goes with 3-D is on the page, off until 3-D is on.
    const int threeD[] = {2153, 2154, 2155, 2156, 2157, 2158, 2159, 2160, 2161, 2162,
                          2163, 2164, 2165, 2166, 2167, 2168, 2169, 2170, 2171, 2172,
                          2173, 2174, 2175, 2176, 2177, 2178, 2179, 2180, 2181, 2182,
                          2183, 2184, 2185, 2186, 2187, 2188, 2189, 2190, 2191, 2192};
    for (const int control : threeD) {
        ASSERT_NE(Item(page, control), nullptr) << control;
        EXPECT_FALSE(::IsWindowEnabled(Item(page, control))) << control;
    }
    Click(page, 2152);
    for (const int control : threeD)
        EXPECT_TRUE(::IsWindowEnabled(Item(page, control))) << control;
    obj = Find(id);
    ASSERT_NE(obj, nullptr);
    ASSERT_EQ(obj->TrfData().decoration, 2);
    const int solidPrinted = Shade(Printed(obj));
    ASSERT_GT(solidPrinted, 500);
    auto repainted = [this] {
        view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Pump(1);
        return BackBufferOf(view->m_hWnd);
    };

    QWidget* slider = Widget(page, 2163);
    ASSERT_NE(slider, nullptr);
    RECT thumb{};
    ::SendMessage(::GetDlgItem(page.m_hWnd, 2163), TBM_GETTHUMBRECT, 0,
                  reinterpret_cast<LPARAM>(&thumb));
    const QPoint grip((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
    struct Gesture {
        const char* what;
        std::function<void()> run;
    };
    const Gesture gestures[] = {
        {"a drag of the thumb",
         [&] {
             QTest::mousePress(slider, Qt::LeftButton, {}, grip);
             Pump(1);
             for (int dx = 4; dx <= 24; dx += 4) {
                 QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(dx, 0)),
                                  slider->mapToGlobal(QPointF(grip + QPoint(dx, 0))), Qt::NoButton,
                                  Qt::LeftButton, Qt::NoModifier);
                 QCoreApplication::sendEvent(slider, &move);
                 Pump(1);
             }
             // Held: the model is the wire frame.
             ASSERT_NE(Find(id)->TrfData().option3d & 0xFF, 0u);
             QTest::mouseRelease(slider, Qt::LeftButton, {}, grip + QPoint(24, 0));
             Pump(1);
         }},
        {"a click in the channel",
         [&] {
             QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 4, grip.y()));
             Pump(1);
         }},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.what);
        const int before = Find(id)->TrfData().dx;
        g.run();
        obj = Find(id);
        ASSERT_NE(obj, nullptr);
        EXPECT_NE(obj->TrfData().dx, before);
        EXPECT_EQ(obj->TrfData().option3d & 0xFF, 0u);
        // What the label view shows by itself, once the selection marks are
        // gone, is the solid model as a repaint draws it.
        Pump(2);
        view->ClearSelection();
        Pump(2);
        const QImage shown = BackBufferOf(view->m_hWnd);
        const QImage solidView = repainted();
        obj->SetEffectFlag(1);
        const QImage wireView = repainted();
        obj->SetEffectFlag(0);
        EXPECT_LT(Differing(shown, solidView), 20) << "the label view kept the wire frame";
        EXPECT_GT(Differing(shown, wireView), 200);
        Select(obj);
        Show(page);
        EXPECT_GT(Shade(Printed(obj)), solidPrinted / 2) << "the print shows the wire frame";
    }
    // The print check tells the two apart.
    obj->SetEffectFlag(1);
    EXPECT_LT(Shade(Printed(obj)), solidPrinted / 10);
    obj->SetEffectFlag(0);
}
