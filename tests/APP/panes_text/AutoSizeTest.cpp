// An auto-sized text follows its frame while the user types into the pane,
// and the label view shows the size the paper prints.
#include "TextPaneFixture.h"

#include <QtGui/QImage>
#include <QtGui/QMouseEvent>

#include <algorithm>
#include <memory>
#include <vector>

#include "framework/printing/ViewIsotropicPrinting.h"
#include "merge/TextTable.h"
#include "objects/text/TextFitCache.h"
#include "platform/gdi/ImageDC.h"
#include "platform/print/PrinterBlocks.h"
#include "platform/print/Printers.h"
#include "platform/print/RecordingPrinter.h"
#include "platform/ui/docview/FrameWnd.h"
#include "resources/lumora/LumoraIds.h"

namespace {

// Types into the text pane, clicks its buttons, drags handles and undoes, then compares the stored
// font size with a fresh fit on an image device of 150 dpi. Input reaches a text through the
// selection, so a text is fitted and selected first, and messages are pumped before results are
// read. Undo and redo replace the objects, so tests that undo keep ids and rectangles and look the
// text up again. The last test sends one document through the view, the preview and a recording
// printer, and compares the ink in millimetres.
constexpr int kPrinterDpi = 150;

// The print road on the view's document: the print step's view in a frame
// of its own, printing to a recording printer.
class PrintRoad {
public:
    // The printer is a member and so exists before the body looks up its ports and builds the
    // blocks that name it. The frame gets the test's own document, so a fit made on this road
    // shows in the test's text object.
    explicit PrintRoad(CVRNDoc* doc) : m_printer("FITREC", 999, kPrinterDpi) {
        HGLOBAL names =
            CreateDevNamesBlock(m_printer.Name(), GetPrinterPorts(m_printer.Name()), true);
        HGLOBAL mode = CreateDevModeBlock(m_printer.Name());
        SetAppPrinterBlocks(names, mode);
        GlobalFree(names);
        GlobalFree(mode);
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CViewIsotropicPrinting);
        context.m_pCurrentDoc = doc;
        auto* frame = new CFrameWnd; // deletes itself with its window
        // The handle is kept only if the window was made; while it is null, View gives null,
        // Preview an empty image, and Print sends no command.
        if (frame->Create(nullptr, "print road", WS_OVERLAPPEDWINDOW, RECT{0, 0, 800, 600}, nullptr,
                          0, 0, &context))
            m_frame = frame->m_hWnd;
    }
    // The body runs before the members go, so the window is destroyed and its last messages are
    // handled while the recording printer still exists.
    ~PrintRoad() {
        if (m_frame) ::DestroyWindow(m_frame);
        PumpMessages();
        ResetAppPrinterBlocks();
    }
    CViewIsotropicPrinting* View() {
        // The frame puts its view under the first pane id; the cast gives null if another class of
        // window sits there.
        return m_frame ? dynamic_cast<CViewIsotropicPrinting*>(
                             CWnd::FromHandle(::GetDlgItem(m_frame, AFX_IDW_PANE_FIRST)))
                       : nullptr;
    }
    // The first page as the print step shows it, at the screen's 96 dpi.
    QImage Preview() {
        CViewIsotropicPrinting* view = View();
        if (view) view->OnUpdate(nullptr, MAKELONG(0, 10), nullptr); // the rows to print
        HBITMAP bitmap = view ? view->RenderPageBitmap(100, 100, 0) : nullptr;
        DIBSECTION dib{};
        // GetObject returns the number of bytes it filled, and only a DIB section fills the whole
        // structure. Any other bitmap would give no pixel pointer to read.
        if (!bitmap || ::GetObject(bitmap, sizeof dib, &dib) != int(sizeof dib)) return {};
        QImage image(dib.dsBm.bmWidth, dib.dsBm.bmHeight, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            // The rows are stored bottom up: in a bitmap 600 high, picture row 0 is read from
            // stored row 599. The step is the byte width, which includes padding, and each pixel
            // is three bytes in the order blue, green, red.
            const BYTE* row = static_cast<const BYTE*>(dib.dsBm.bmBits) +
                              size_t(image.height() - 1 - y) * size_t(dib.dsBm.bmWidthBytes);
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
        }
        ::DeleteObject(bitmap);
        return image;
    }
    // Fitted again as the print step does (hint 8), then printed.
    std::vector<QImage> Print() {
        if (CViewIsotropicPrinting* view = View()) {
            view->OnUpdate(nullptr, MAKELONG(0, 8), nullptr);
            view->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
        }
        // SendMessage returns after its handler; this lets messages that were posted meanwhile run
        // before the pages are collected.
        PumpMessages();
        return m_printer.Pages();
    }

private:
    CInstalledRecordingPrinter m_printer;
    HWND m_frame = nullptr;
};

// The dark pixels' bounds.
QRect InkOf(const QImage& image, QRect within) {
    // The first dark pixel replaces all four start values. Clipped coordinates are never negative,
    // so a right edge still at -1 means that no ink was found.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    // Clipping lets callers pass a frame widened past the picture's edge.
    within &= image.rect();
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // Both corners belong to the rectangle: ink from column 10 to column 19 is 10 wide.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

class AutoSize : public TextPaneFixture {
protected:
    // An auto-sized text as 新規に貼り付ける leaves it: fitted to its frame.
    CObjText* AddFitted(const std::string& text) {
        // Object coordinates count the bleed and are tenths of a millimetre, so this frame is 50
        // mm by 10 mm and starts 4 mm in from the bleed on both axes.
        const int b = view->GetBleed();
        CObjText* obj = AddText({b + 40, b + 40, b + 540, b + 140}, text);
        obj->Data().autoFit = 1;
        obj->RefitAutoSize(view->GetMeasureDC());
        Select(obj);
        return obj;
    }
    // What the view shows now, painted by itself after the event.
    QImage Shown() {
        // UpdateWindow paints only what has been invalidated. An edit that forgot to invalidate
        // the view leaves the old picture in the back buffer, which is what the comparisons with
        // the picture before would catch.
        Pump(1);
        view->UpdateWindow();
        return BackBufferOf(view->m_hWnd);
    }
    // The fit of the text on a device of the printer's resolution.
    static int PaperFit(CObjText& text) {
        // The image serves for its resolution alone and nothing is drawn on it, so 16 by 16 pixels
        // are enough.
        COwnedImageDC paper(16, 16, kPrinterDpi);
        // Without this the answer could be the very fit that the edit has just stored, and the
        // comparison would prove nothing.
        CTextFitCache::Shared().Clear();
        return text.FitFontSize(&paper, text.GetRect());
    }
    // A press on the view, four moves and the release, in device pixels.
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(widget, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i) {
            // A drag of 80 pixels passes 20, 40, 60 and 80, so the last move is already at the
            // point of release.
            const QPoint at = from + (to - from) * i / 4;
            // A move has no button of its own; the held left button goes in the button state,
            // which is what marks it as a drag.
            QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton,
                             Qt::LeftButton, {});
            QCoreApplication::sendEvent(widget, &move);
        }
        QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
        Pump(1);
    }
    // Undo and redo put copies of the objects back: the text by its id.
    CObjText* Find(uint32_t id) {
        return dynamic_cast<CObjText*>(doc->FindObject(view->GetLabelNo(), id));
    }
    // The rectangle includes both corner pixels: corners at 100 and 300 give a width of 201.
    QRect FrameOnScreen(const CObjText& text) {
        const CRect r = text.GetRect();
        return QRect(Device(r.TopLeft()), Device(r.BottomRight()));
    }
};

TEST_F(AutoSize, TypingAtEndStartOrMiddleRefitsAndRepaintsAfterEveryKey) {
    struct Case {
        const char* where;
        int home;  // 0: Ctrl+End, 1: Ctrl+Home
        int right; // then that many steps right
        const char* typed;
        const char* result;
    } cases[] = {
        {"end", 0, 0, " ABCDEFG", "Tanaka Taro 123 ABCDEFG"},
        {"start", 1, 0, "ABCDEFG ", "ABCDEFG Tanaka Taro 123"},
        {"middle", 1, 6, " ABCDEFG", "Tanaka ABCDEFG Taro 123"},
    };
    // Each round adds its own text and removes it at the end, so the ink measured is not that of
    // an earlier round.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        CObjText* text = AddFitted("Tanaka Taro 123");
        const int start = text->Data().fontSize;
        QWidget* edit = Widget(Plain(), IDC_TEXT_EDIT);
        edit->setFocus();
        // In the middle case, Home and six steps right put the caret just after "Tanaka", so the
        // typed space and letters land before the old space.
        QTest::keyClick(edit, c.home ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
        for (int i = 0; i < c.right; ++i)
            QTest::keyClick(edit, Qt::Key_Right);
        // Taken once the caret is in place, so that the first difference comes from the first
        // typed key.
        QImage before = Shown();
        for (const char* k = c.typed; *k; ++k) {
            // Counted anew for each key: every single key has to be one undo step, has to change
            // the picture, even when it is a space, and has to leave the size of a fresh fit.
            const int steps = Steps();
            QTest::keyClicks(edit, QString(QChar(*k)));
            const QImage after = Shown();
            EXPECT_NE(after, before) << "after '" << *k << "'";
            EXPECT_EQ(Steps(), steps + 1);
            EXPECT_EQ(text->Data().fontSize, PaperFit(*text)) << "after '" << *k << "'";
            before = after;
        }
        EXPECT_EQ(text->GetText(), c.result);
        // The frame stays the same while the text grows from 15 to 23 characters, so the size has
        // to fall.
        EXPECT_LT(text->Data().fontSize, start);
        // The ink stays inside the frame: nothing runs past it.
        view->ClearSelection();
        const QImage typed = Picture();
        const QRect frameRect = FrameOnScreen(*text);
        // The search goes 12 pixels past the frame to find ink that runs over, while the check
        // allows 2. For a frame from 100 to 500, ink is looked for from 88 to 512 and accepted
        // from 98 to 502.
        const QRect ink = InkOf(typed, frameRect.adjusted(-12, -12, 12, 12));
        if (!frameRect.adjusted(-2, -2, 2, 2).contains(ink))
            typed.save(QString(LUMORA_TEST_TMPDIR "/typed-%1.png").arg(c.where));
        // An empty rectangle is contained in nothing, so a text that drew no ink fails here too.
        EXPECT_TRUE(frameRect.adjusted(-2, -2, 2, 2).contains(ink))
            << "ink past the frame: " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
            << ink.height() << " in " << frameRect.x() << "," << frameRect.y() << " "
            << frameRect.width() << "x" << frameRect.height();
        // The box shows the size the text took.
        char shown[16];
        // Sizes are tenths of a point: 245 becomes "24.5".
        std::snprintf(shown, sizeof shown, "%d.%d", text->Data().fontSize / 10,
                      text->Data().fontSize % 10);
        EXPECT_EQ(GetDlgItemTextUtf8(Plain().m_hWnd, IDC_TEXT_SIZE), shown);
        doc->RemoveObject(nullptr, view->GetLabelNo(), text->GetId(), TRUE);
        Pump(1);
    }
}

TEST_F(AutoSize, UndoOfATypedKeyGivesTextAndSizeBackInOneStep) {
    CObjText* text = AddFitted("Tanaka Taro 123");
    const uint32_t id = text->GetId();
    QWidget* edit = Widget(Plain(), IDC_TEXT_EDIT);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(edit, " ABC");
    // The size with " ABC" is what undoing the next key must bring back, so size and step count
    // are both taken before the "D".
    const int typed = text->Data().fontSize;
    const int steps = Steps();
    QTest::keyClicks(edit, "D");
    // If the "D" left the size alone, the checks after undo could not tell whether the size was
    // restored.
    ASSERT_LT(text->Data().fontSize, typed);
    doc->OnEditUndo();
    Pump(1);
    text = Find(id);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(text->GetText(), "Tanaka Taro 123 ABC");
    EXPECT_EQ(text->Data().fontSize, typed);
    doc->OnEditRedo();
    Pump(1);
    text = Find(id);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Tanaka Taro 123 ABCD");
    EXPECT_LT(text->Data().fontSize, typed);
}

TEST_F(AutoSize, ATextThatIsNotAutoSizedKeepsItsSize) {
    CObjText* text = AddFitted("Tanaka Taro 123");
    // AddFitted turned auto-sizing on, so one click turns it off; the fitted size stays as the
    // size to keep.
    Click(Plain(), IDC_TEXT_AUTOSIZE); // off
    ASSERT_EQ(text->Data().autoFit, 0);
    const int size = text->Data().fontSize;
    QWidget* edit = Widget(Plain(), IDC_TEXT_EDIT);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    QImage before = Shown();
    QTest::keyClicks(edit, " ABCDEFG");
    // The text has to be repainted although its size stays. Shown also pumps messages, so the text
    // and size below are read after the keys are handled.
    EXPECT_NE(Shown(), before);
    EXPECT_EQ(text->GetText(), "Tanaka Taro 123 ABCDEFG");
    EXPECT_EQ(text->Data().fontSize, size);
    // Nor does a style or a typed face change it.
    Click(Plain(), IDC_BOLD);
    EXPECT_EQ(text->Data().fontSize, size);
}

TEST_F(AutoSize, TypedFaceAndStylesRefit) {
    CObjText* text = AddFitted("Tanaka Taro 123");
    QWidget* box = Widget(Plain(), IDC_TEXT_FONT);
    ASSERT_NE(box, nullptr);
    box->setFocus();
    // Selecting the old face name makes the typed one replace it instead of being added to it.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, "MS Mincho");
    Pump(1);
    EXPECT_EQ(text->GetFace(), "MS Mincho");
    EXPECT_EQ(text->Data().fontSize, PaperFit(*text));
    for (int id : {IDC_BOLD, IDC_ITALIC, IDC_UNDERLINE, IDC_EDGED}) {
        // The styles add up, the last round having all four on, so each size is compared with that
        // of the round before. It may stay equal, as a style need not make the text wider.
        const int before = text->Data().fontSize;
        Click(Plain(), id);
        EXPECT_EQ(text->Data().fontSize, PaperFit(*text)) << id;
        EXPECT_LE(text->Data().fontSize, before) << id;
    }
}

TEST_F(AutoSize, AResizedFrameRefitsInTheSameStep) {
    CObjText* text = AddFitted("Tanaka Taro 123");
    const uint32_t id = text->GetId();
    const CRect before = text->GetRect();
    const int fitted = text->Data().fontSize;
    const int steps = doc->GetCmdStack().GetCount();
    // The right edge's handle dragged a third of the way in.
    const QPoint from = Device(POINT{before.right, (before.top + before.bottom) / 2});
    // The handle is taken at half the frame's height and moved left: with a frame 301 pixels wide,
    // by 100 pixels.
    const QPoint to = from - QPoint(FrameOnScreen(*text).width() / 3, 0);
    Drag(from, to);
    ASSERT_LT(text->GetRect().Width(), before.Width());
    EXPECT_LT(text->Data().fontSize, fitted);
    EXPECT_EQ(text->Data().fontSize, PaperFit(*text));
    EXPECT_EQ(doc->GetCmdStack().GetCount(), steps + 1);
    // Kept for two later checks: the redo below, and the undo of the pane's edit, which must come
    // back to this state and not to the first one.
    const CRect resized = text->GetRect();
    const int refitted = text->Data().fontSize;
    doc->OnEditUndo();
    Pump(1);
    text = Find(id);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetRect(), before);
    EXPECT_EQ(text->Data().fontSize, fitted);
    doc->OnEditRedo();
    Pump(1);
    text = Find(id);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetRect(), resized);
    EXPECT_EQ(text->Data().fontSize, refitted);

    // The layout pane's width and height: narrower again, fitted again.
    const int b = view->GetBleed();
    // These numbers are counted without the bleed, so it is taken off each edge. The left edge
    // stays and the right one moves to half the width: 330 wide becomes 165.
    const RECT numbers{resized.left - b, resized.top - b, resized.left - b + resized.Width() / 2,
                       resized.bottom - b};
    // Redo put a new copy into the document, so that copy is selected before the rectangle is
    // applied.
    view->SelectObj(text, FALSE);
    view->ApplyObjectRect(&numbers, 2);
    Pump(1);
    ASSERT_EQ(text->GetRect().Width(), resized.Width() / 2);
    EXPECT_LT(text->Data().fontSize, refitted);
    EXPECT_EQ(text->Data().fontSize, PaperFit(*text));
    doc->OnEditUndo();
    Pump(1);
    text = Find(id);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetRect(), resized);
    EXPECT_EQ(text->Data().fontSize, refitted);
}

TEST_F(AutoSize, TextsResizedTogetherRefitInTheSameStep) {
    const int b = view->GetBleed();
    CObjText* texts[] = {AddText({b + 40, b + 40, b + 240, b + 100}, "Tanaka Taro"),
                         AddText({b + 40, b + 140, b + 240, b + 200}, "Suzuki Hanako 4567")};
    for (CObjText* t : texts) {
        t->Data().autoFit = 1;
        t->RefitAutoSize(view->GetMeasureDC());
    }
    const uint32_t ids[] = {texts[0]->GetId(), texts[1]->GetId()};
    // FALSE starts a new selection and TRUE adds to it, so the drag below resizes both texts.
    view->SelectObj(texts[0], FALSE);
    view->SelectObj(texts[1], TRUE);
    Pump(1);
    CRect group;
    view->GetSelectionGroup().GetBounds(&group);
    group.NormalizeRect();
    const int steps = doc->GetCmdStack().GetCount();
    const int before[] = {texts[0]->Data().fontSize, texts[1]->Data().fontSize};
    // The pair's right edge out to half as wide again.
    const QPoint from = Device(POINT{group.right, (group.top + group.bottom) / 2});
    // The left edge stays put: bounds 200 wide get their right edge at 300 from the left, 100
    // further out than before.
    const QPoint to =
        Device(POINT{group.left + group.Width() * 3 / 2, (group.top + group.bottom) / 2});
    Drag(from, to);
    // Two resizes and two refits must come to a single step, or the one undo and redo below would
    // not cover them all.
    ASSERT_EQ(doc->GetCmdStack().GetCount(), steps + 1);
    int after[2];
    for (int i = 0; i < 2; ++i) {
        CObjText* t = Find(ids[i]);
        ASSERT_NE(t, nullptr);
        after[i] = t->Data().fontSize;
        EXPECT_EQ(after[i], PaperFit(*t)) << i;
    }
    doc->OnEditUndo();
    Pump(1);
    doc->OnEditRedo();
    Pump(1);
    for (int i = 0; i < 2; ++i) {
        CObjText* t = Find(ids[i]);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Data().fontSize, after[i]) << "redo gives the fitted size back, " << i;
        // A size that never changed would make the redo check above pass for nothing.
        EXPECT_NE(after[i], before[i]) << i;
    }
}

TEST_F(AutoSize, AMergedLabelShowsOnScreenTheSizeAndInkOfThePaper) {
    // The label view shows the design, the print step's preview and the
    // paper the merge row: the design's text is the row's, so that all
    // three show the same label.
    const char* const cell = "Suzuki Hanako 4567 Nagoya";
    CTextTable& table = doc->GetMergeTable();
    table.ResetPrintState();
    table.SetCell(0, 0, cell);
    CObjText* text = AddFitted(cell);
    text->GetLink().SetColumn(0);
    table.SetLinkMode(1);
    view->ClearSelection();
    // A deliberately wrong size. It is set again before the preview and before printing, so each
    // road has to fit the text itself and cannot pass on the size left by the one before.
    text->Data().fontSize = 100;
    const QImage onView = Picture();
    const int viewSize = text->Data().fontSize;
    ASSERT_NE(viewSize, 100) << "the view fits the merged text";
    // A repaint of what did not change measures nothing.
    CTextFitCache::Shared().ResetCounts();
    Picture();
    EXPECT_EQ(CTextFitCache::Shared().GetMisses(), 0u);
    // Hits above zero show that the repaint did ask the cache; no misses alone would also be true
    // of a repaint that fitted no text.
    EXPECT_GT(CTextFitCache::Shared().GetHits(), 0u);

    PrintRoad road(doc);
    text->Data().fontSize = 100;
    const QImage preview = road.Preview();
    ASSERT_FALSE(preview.isNull());
    EXPECT_EQ(text->Data().fontSize, viewSize) << "the preview";
    text->Data().fontSize = 100;
    const std::vector<QImage> pages = road.Print();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(text->Data().fontSize, viewSize) << "the paper";

    // The ink's size in millimetres on the three.
    const QRect frameRect = FrameOnScreen(*text);
    // The frame's width is in tenths of a millimetre, so 500 counts as 50 mm under its pixels on
    // screen.
    const double viewPerMm = double(frameRect.width()) / (text->GetRect().Width() / 10.0);
    // Inside this test the name hides the fixture's method Shown.
    struct Shown {
        const char* where;
        QRect ink;
        double perMm;
    } shown[] = {
        {"view", InkOf(onView, frameRect.adjusted(-2, -2, 2, 2)), viewPerMm},
        {"preview", InkOf(preview, preview.rect()), 96 / 25.4},
        {"paper", InkOf(pages[0], pages[0].rect()), kPrinterDpi / 25.4},
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.where);
        // A blank picture gives a null rectangle, and the test stops before its size is compared.
        ASSERT_FALSE(s.ink.isNull());
        // The paper, at index 2, is the measure for all, so its own round passes by itself and it
        // must stay last. A preview ink of 189 pixels is 50.0 mm and a paper ink of 295 pixels is
        // 49.95 mm, which agree; 0.6 mm is about 2 preview pixels.
        EXPECT_NEAR(s.ink.width() / s.perMm, shown[2].ink.width() / shown[2].perMm, 0.6);
        EXPECT_NEAR(s.ink.height() / s.perMm, shown[2].ink.height() / shown[2].perMm, 0.6);
    }
    // The pictures are written only when a check has failed, to show which of the three differs.
    if (HasFailure()) {
        onView.save(LUMORA_TEST_TMPDIR "/merged-view.png");
        preview.save(LUMORA_TEST_TMPDIR "/merged-preview.png");
        pages[0].save(LUMORA_TEST_TMPDIR "/merged-paper.png");
    }
}

} // namespace
