// The preview shows what will print: objects end at their label's edge as
// on the PDF printer's page, its toolbar answers the mouse, and in link
// mode its labels carry their merge rows.
#include "PrintFixture.h"

#include <QtCore/QProcess>
#include <QtGui/QImage>

#include <filesystem>
#include <functional>

#include "APP/views/VRNLabelView.h"
#include "APP/views/VRNScrollView.h"
#include "document/LabelObjDrawer.h"
#include "objects/model/ObjParaBase.h"
#include "objects/shapes/ObjShape.h"
#include "objects/text/ObjText.h"
#include "platform/gdi/ImageDC.h"
#include "platform/print/PrinterDC.h"
#include "resources/lumora/LumoraIds.h"
#include "symbols/BarcodeLib.h"
#include "symbols/ObjBarcode.h"
#include "symbols/ObjParaBarcode.h"

namespace {

bool Reddish(QRgb p) {
    return qRed(p) > 150 && qGreen(p) < 110 && qBlue(p) < 110;
}

class PreviewAsPrinted : public PrintFixture {
protected:
    void RunPreview(const std::function<void(CPrtPreviewWnd&)>& work) {
        bool ran = false;
        responses.responder->AnswerDialog(
            CPrtPreviewWnd::IDR_PREVIEW_TOOLBAR, [&](const ModalRequest& request) {
                auto* preview = dynamic_cast<CPrtPreviewWnd*>(
                    CWnd::FromHandlePermanent(WindowOfWidget(request.widget)));
                EXPECT_NE(preview, nullptr);
                if (preview) work(*preview);
                ran = true;
                return IDCANCEL;
            });
        Press(ActivePage(), CPrintBasePage::IDC_PREVIEW);
        EXPECT_TRUE(ran);
    }
    QImage PreviewPage() {
        QImage page;
        RunPreview([&](CPrtPreviewWnd& w) {
            HBITMAP bitmap = w.GetPageBitmap();
            ASSERT_NE(bitmap, nullptr);
            page = SectionImage(bitmap);
        });
        return page.convertToFormat(QImage::Format_RGB32);
    }
    // A filled red rectangle on label 1 (label coordinates), turned by the angle.
    CObjRect* AddRedRect(RECT r, int lineWidth, int angle) {
        auto* rect = static_cast<CObjRect*>(doc->CreateObject(nullptr, OBJ_RECT, 1));
        auto para = rect->CreatePara();
        para->SetRect(r, TRUE);
        para->StoreToObject(rect);
        rect->Data().lineWidth = static_cast<WORD>(lineWidth);
        rect->Data().lineType = 0;
        rect->Data().fillKind = 1;
        rect->SetForeColor(RGB(220, 20, 20));
        rect->SetBackColor(RGB(220, 20, 20));
        if (angle) rect->SetAngle(angle);
        return rect;
    }
    QImage PrintedPage(const std::string& stem) {
        const std::filesystem::path dir = std::filesystem::path(LUMORA_TEST_TMPDIR) / "as-printed";
        std::filesystem::create_directories(dir);
        const std::string pdf = DefaultPdfOutput(PrintJobName(doc->GetTitle()));
        std::filesystem::remove(pdf);
        ClickButton(pane, CPrintPropDialog::IDC_PRINT);
        PumpUntil([&] { return std::filesystem::exists(pdf); });
        if (!std::filesystem::exists(pdf)) return {};
        QProcess render;
        render.start("pdftoppm",
                     {"-r", "96", "-f", "1", "-l", "1", "-png", "-singlefile",
                      QString::fromStdString(pdf), QString::fromStdString((dir / stem).string())});
        if (!render.waitForFinished(60000)) return {};
        return QImage(QString::fromStdString((dir / (stem + ".png")).string()))
            .convertToFormat(QImage::Format_RGB32);
    }
};

// A turned rectangle and a turned barcode, both reaching past label 1: the
// preview cuts them at the label's edge where the PDF does, with the
// frames' outside printing left unticked.
TEST_F(PreviewAsPrinted, ATurnedObjectEndsAtItsLabelAsOnThePrintedPage) {
    SetEncoderLibraryFolder(LUMORA_APPDIR);
    doc->GetMergeTable().SetLinkMode(0);
    ASSERT_EQ(Config().m_clipToFrame, 1);
    const CRect label = doc->GetLabelRect(1, TRUE);
    // A curve drawn first: its drawer leaves the clip reset behind it.
    auto* curve = static_cast<CObjBezier*>(doc->CreateObject(nullptr, OBJ_BEZIER, 1));
    {
        const POINT p[4] = {{60, 60}, {160, 20}, {200, 140}, {300, 100}};
        for (int i = 0; i < 4; ++i)
            curve->Data().p[i] = p[i];
        curve->Data().lineWidth = 5;
        curve->Data().lineType = 0;
        curve->SetForeColor(RGB(0, 0, 200));
        curve->SetRect(CRect(60, 20, 300, 140));
    }
    AddRedRect(RECT{label.Width() - 250, 40, label.Width() + 150, 240}, 15, 30);
    auto* barcode = static_cast<CObjBarcode*>(doc->CreateObject(nullptr, OBJ_BARCODE, 1));
    {
        CObjParaBarcode para;
        para.LoadFromObject(barcode);
        para.SetRect(RECT{-200, label.Height() - 260, 420, label.Height() + 60}, TRUE);
        para.SetSymbology(static_cast<BYTE>(BARCODE_CODE128));
        para.ApplySymbologyDefaults();
        para.SetText("490000000000");
        para.StoreToObject(barcode);
    }
    barcode->SetAngle(20);
    doc->UpdateViews(nullptr, HINT_PRINT_SETTINGS);
    Pump();

    const QImage printed = PrintedPage("turned");
    ASSERT_FALSE(printed.isNull());
    const QImage preview = PreviewPage();
    ASSERT_FALSE(preview.isNull());
    ASSERT_LE(std::abs(printed.width() - preview.width()), 1);
    ASSERT_LE(std::abs(printed.height() - preview.height()), 1);
    // Red of the rectangle, dark of the bars: each pixel of one picture has
    // its like within two pixels in the other, so both end where the other
    // ends. The preview's grey cut lines are not ink.
    auto dark = [](QRgb p) { return qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90; };
    auto unmatched = [](const QImage& a, const QImage& b, auto&& kind) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                if (!kind(a.pixel(x, y))) continue;
                bool found = false;
                for (int dy = -2; dy <= 2 && !found; ++dy)
                    for (int dx = -2; dx <= 2 && !found; ++dx)
                        found = b.rect().contains(x + dx, y + dy) && kind(b.pixel(x + dx, y + dy));
                if (!found) ++n;
            }
        return n;
    };
    int red = 0;
    for (int y = 0; y < printed.height(); ++y)
        for (int x = 0; x < printed.width(); ++x)
            if (Reddish(printed.pixel(x, y))) ++red;
    ASSERT_GT(red, 500) << "the rectangle prints";
    EXPECT_LE(unmatched(preview, printed, Reddish), 10) << "red in the preview, not printed";
    EXPECT_LE(unmatched(printed, preview, Reddish), 10) << "red printed, not in the preview";
    // Thin bars rasterise a little differently: what matters is that the
    // preview shows no bar the page does not print.
    EXPECT_LE(unmatched(preview, printed, dark), 10) << "bars in the preview, not printed";
}

// The sheet view and the print view draw the page straight on the screen
// with the labels' drawer: a turned barcode across label 1's right edge
// (its drawer selects a clip of its own) and a turned rectangle stay
// inside the label there too.
TEST_F(PreviewAsPrinted, TheScreensDrawerKeepsEveryObjectInItsLabel) {
    SetEncoderLibraryFolder(LUMORA_APPDIR);
    const CRect label = doc->GetLabelRect(1, TRUE);
    auto* barcode = static_cast<CObjBarcode*>(doc->CreateObject(nullptr, OBJ_BARCODE, 1));
    {
        CObjParaBarcode para;
        para.LoadFromObject(barcode);
        para.SetRect(RECT{label.Width() - 300, 60, label.Width() + 320, 300}, TRUE);
        para.SetSymbology(static_cast<BYTE>(BARCODE_CODE128));
        para.ApplySymbologyDefaults();
        para.SetText("490000000000");
        para.StoreToObject(barcode);
    }
    barcode->SetAngle(20);
    auto* rect = static_cast<CObjRect*>(doc->CreateObject(nullptr, OBJ_RECT, 1));
    {
        auto para = rect->CreatePara();
        para->SetRect(RECT{-150, 40, 200, 240}, TRUE);
        para->StoreToObject(rect);
    }
    rect->Data().lineWidth = 15;
    rect->Data().fillKind = 1;
    rect->SetForeColor(RGB(220, 20, 20));
    rect->SetBackColor(RGB(220, 20, 20));
    rect->SetAngle(30);
    const CSize paper = doc->GetPaperSize();
    const CRect first = doc->GetLabelRect(1, FALSE), second = doc->GetLabelRect(2, FALSE);
    ASSERT_GT(second.left - first.right, 20) << "a gap between the labels";
    for (const BOOL outline : {TRUE, FALSE}) {
        COwnedImageDC dc(paper.cx / 4, paper.cy / 4);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(paper.cx, paper.cy);
        dc.SetViewportExt(paper.cx / 4, paper.cy / 4);
        CLabelObjDrawer drawer(doc, &dc, outline, 0, nullptr, 100);
        drawer.Walk();
        const QImage& image = dc.Image();
        const QRect inside(QPoint(first.left / 4 - 3, first.top / 4 - 3),
                           QPoint(first.right / 4 + 3, first.bottom / 4 + 3));
        int red = 0, outsideRed = 0, bars = 0, between = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (Reddish(p)) {
                    ++red;
                    if (!inside.contains(x, y)) ++outsideRed;
                }
                if (qGray(p) < 80) {
                    if (inside.contains(x, y)) ++bars;
                    // Between the labels: nothing of label 1 belongs there.
                    if (x > inside.right() && x < second.left / 4 - 3 && y >= inside.top() &&
                        y <= inside.bottom())
                        ++between;
                }
            }
        EXPECT_GT(red, 100) << outline;
        EXPECT_GT(bars, 100) << outline;
        EXPECT_EQ(outsideRed, 0) << "the rectangle, clipped to the outline: " << outline;
        EXPECT_EQ(between, 0) << "the barcode, clipped to the outline: " << outline;
    }
}

// One label, three roads: the sheet view on the screen, the preview and the
// PDF printer's page. A red rectangle crossing label 1's right edge is cut
// where the paper cuts it on all three (within two pixels of each picture),
// and none of it reaches across the gap towards label 2.
TEST_F(PreviewAsPrinted, TheSheetViewThePreviewAndThePdfCutALabelAlike) {
    doc->GetMergeTable().SetLinkMode(0);
    const CRect label = doc->GetLabelRect(1, TRUE);
    AddRedRect(RECT{label.Width() - 300, 60, label.Width() + 300, 260}, 10, 0);
    doc->UpdateViews(nullptr, HINT_PRINT_SETTINGS);
    Pump();
    const QImage printed = PrintedPage("sheet-clip");
    ASSERT_FALSE(printed.isNull());
    const QImage preview = PreviewPage();
    ASSERT_FALSE(preview.isNull());
    // The sheet view of the first step, as its window holds it.
    frame->SendCommand(ID_STEP_SHEET);
    Pump();
    auto* sheet = dynamic_cast<CVRNScrollView*>(frame->GetRightView());
    ASSERT_NE(sheet, nullptr);
    sheet->Invalidate(TRUE);
    sheet->UpdateWindow();
    const QImage screen = BackBufferOf(sheet->m_hWnd).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(screen.isNull());
    const RECT page = sheet->GetPageRect();

    // Each picture as a map from the paper's 0.1 mm to its pixels.
    const CSize paper = doc->GetPaperSize();
    struct Picture {
        const char* name;
        const QImage* image;
        QRectF page;
    };
    const Picture pictures[] = {
        {"pdf", &printed, QRectF(0, 0, printed.width(), printed.height())},
        {"preview", &preview, QRectF(0, 0, preview.width(), preview.height())},
        {"sheet view", &screen,
         QRectF(page.left, page.top, page.right - page.left, page.bottom - page.top)},
    };
    auto at = [&](const Picture& p, int x, int y) {
        return QPoint(int(p.page.left() + double(x) * p.page.width() / paper.cx),
                      int(p.page.top() + double(y) * p.page.height() / paper.cy));
    };
    const CRect first = doc->GetLabelRect(1, FALSE), second = doc->GetLabelRect(2, FALSE);
    // Along rows through the rectangle: where its red ends, in 0.1 mm, and
    // how much of label 1 and of the gap up to label 2 is red.
    struct Run {
        double end = -1;
        int inside = 0, past = 0;
    };
    auto run = [&](const Picture& p) {
        Run r;
        for (int y = first.top; y < first.bottom; y += 5) {
            for (int x = first.left; x < second.left; x += 2) {
                const QPoint c = at(p, x, y);
                if (!p.image->rect().contains(c) || !Reddish(p.image->pixel(c))) continue;
                r.end = std::max(r.end, double(x));
                if (x < first.right) ++r.inside;
                // Two millimetres past the edge nothing of label 1 belongs.
                if (x >= first.right + 20) ++r.past;
            }
        }
        return r;
    };
    const Run paperRun = run(pictures[0]);
    ASSERT_GT(paperRun.inside, 100) << "the rectangle prints";
    EXPECT_LE(paperRun.end, first.right + 15) << "the paper cuts it at the label's edge";
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        const Run r = run(p);
        // (The sheet view's hatch of the chosen label crosses some of it.)
        EXPECT_GT(r.inside, paperRun.inside * 3 / 4) << "the rectangle shows in the label";
        EXPECT_EQ(r.past, 0) << "red past the label's edge";
        // Two of this picture's pixels, in 0.1 mm.
        const double pixel = paper.cx / p.page.width();
        EXPECT_NEAR(r.end, paperRun.end, 2 * pixel + 2) << "where the red ends";
    }
}

// The toolbar's buttons take a click of the mouse, as the keys do.
TEST_F(PreviewAsPrinted, ToolbarButtonsAnswerTheMouse) {
    FillMergeRows(60); // three sheets, front only
    RunPreview([&](CPrtPreviewWnd& w) {
        CToolBar& bar = w.GetToolBar();
        ASSERT_TRUE(bar.m_hWnd);
        auto click = [&](UINT id) {
            // The idle refresh of the buttons' states runs first, as the
            // modal loop runs it while the window waits for the user.
            w.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            Pump(1);
            const auto index = bar.SendMessage(TB_COMMANDTOINDEX, id, 0);
            RECT r{};
            bar.SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index),
                            reinterpret_cast<LPARAM>(&r));
            QTest::mouseClick(WidgetOfWindow(bar.m_hWnd), Qt::LeftButton, {},
                              QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
            Pump(1);
        };
        // Every button tells what it does when the pointer rests on it.
        for (int i = 0; i < bar.GetCount(); ++i) {
            if (bar.GetItemID(i) == ID_SEPARATOR) continue;
            EXPECT_FALSE(bar.GetButtonTip(i).empty()) << "button " << bar.GetItemID(i);
        }
        const int zoom = w.GetZoom();
        click(CPrtPreviewWnd::ID_ZOOM_IN);
        EXPECT_EQ(w.GetZoom(), zoom + 25 - zoom % 25);
        click(CPrtPreviewWnd::ID_ZOOM_OUT);
        EXPECT_LT(w.GetZoom(), zoom + 25 - zoom % 25);
        click(CPrtPreviewWnd::ID_NEXT_PAGE);
        EXPECT_EQ(w.GetCurrentPage(), 2);
        click(CPrtPreviewWnd::ID_PREV_PAGE);
        EXPECT_EQ(w.GetCurrentPage(), 0);
        click(CPrtPreviewWnd::ID_CLOSE);
        EXPECT_TRUE(w.IsModalEnded());
    });
}

// In link mode each label of the preview shows its merge row, as printed:
// the print step opens on the link settings page with the data already in.
class PreviewInLinkMode : public PreviewAsPrinted {
protected:
    void Prepare() override {
        FillMergeRows(30);
        auto* text = static_cast<CObjText*>(doc->CreateObject(nullptr, OBJ_TEXT, 1));
        auto para = text->CreatePara();
        para->SetRect(RECT{20, 20, 500, 250}, TRUE);
        para->StoreToObject(text);
        text->SetText("sample");
        text->Data().autoFit = 0;
        text->GetLink().SetColumn(0);
    }
};

TEST_F(PreviewInLinkMode, TheLabelsShowTheirRows) {
    ASSERT_TRUE(doc->IsLinkMode());
    const QImage preview = PreviewPage();
    ASSERT_FALSE(preview.isNull());
    const CSize paper = doc->GetPaperSize();
    const double sx = double(preview.width()) / paper.cx, sy = double(preview.height()) / paper.cy;
    int inked = 0;
    for (int label = 1; label <= 24; ++label) {
        const CRect r = doc->GetLabelRect(label, FALSE);
        const QRect box(QPoint(int(r.left * sx) + 3, int(r.top * sy) + 3),
                        QPoint(int(r.right * sx) - 3, int(r.bottom * sy) - 3));
        int dark = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (qGray(preview.pixel(x, y)) < 100) ++dark;
        if (dark > 20) ++inked;
    }
    EXPECT_EQ(inked, 24) << "labels showing their row";
}

} // namespace
