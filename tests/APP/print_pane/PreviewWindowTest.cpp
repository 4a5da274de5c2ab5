// The preview window as the pane's "印刷ﾌﾟﾚﾋﾞｭｰ" button opens it: the main
// window gives way while it runs, its keys and toolbar step pages and zoom,
// and its page picture is the page the PDF printer prints.
#include "PrintFixture.h"

#include <QtCore/QProcess>
#include <QtGui/QImage>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>

#include "objects/model/ObjParaBase.h"
#include "objects/shapes/ObjShape.h"
#include "platform/print/PrinterDC.h"

namespace {

class PreviewWindow : public PrintFixture {
protected:
    void Prepare() override { FillMergeRows(60); } // three sheets, front only

    // Runs the preview from the settings page's button; the handler works
    // the window while it is up.
    void RunPreview(const std::function<void(CPrtPreviewWnd&)>& work) {
        bool ran = false;
        responses.responder->AnswerDialog(
            CPrtPreviewWnd::IDR_PREVIEW_TOOLBAR, [&](const ModalRequest& request) {
                auto* preview = dynamic_cast<CPrtPreviewWnd*>(
                    CWnd::FromHandlePermanent(WindowOfWidget(request.widget)));
                EXPECT_NE(preview, nullptr);
                EXPECT_FALSE(frame->IsWindowVisible());
                if (preview) work(*preview);
                ran = true;
                return IDCANCEL;
            });
        Press(&pane->GetSetupPage(), CPrintBasePage::IDC_PREVIEW);
        EXPECT_TRUE(ran);
        EXPECT_TRUE(frame->IsWindowVisible());
        EXPECT_TRUE(frame->IsWindowEnabled());
    }
    static void Key(CPrtPreviewWnd& w, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(WidgetOfWindow(w.m_hWnd), key, mods);
        Pump(1);
    }
};

TEST_F(PreviewWindow, ZoomStepsByQuartersWithinItsLimits) {
    RunPreview([](CPrtPreviewWnd& w) {
        struct Case {
            int from;
            bool in;
            int to;
        } cases[] = {{100, true, 125}, {125, true, 150}, {490, true, 500}, {500, true, 500},
                     {100, false, 75}, {30, false, 25},  {25, false, 25},  {60, false, 50}};
        for (const Case& c : cases) {
            w.SetZoom(c.from);
            w.SendMessage(WM_COMMAND,
                          c.in ? CPrtPreviewWnd::ID_ZOOM_IN : CPrtPreviewWnd::ID_ZOOM_OUT);
            EXPECT_EQ(w.GetZoom(), c.to) << c.from << (c.in ? " in" : " out");
        }
        // The keys with Ctrl zoom, as the toolbar does.
        w.SetZoom(100);
        Key(w, Qt::Key_PageUp, Qt::ControlModifier);
        EXPECT_EQ(w.GetZoom(), 125);
        Key(w, Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(w.GetZoom(), 100);
        EXPECT_NE(w.GetWindowText().find("(100%)"), std::string::npos) << w.GetWindowText();
    });
}

TEST_F(PreviewWindow, PagesStepByTheSidesAndTheCaptionCountsSheets) {
    RunPreview([&](CPrtPreviewWnd& w) {
        ASSERT_EQ(w.GetPageStep(), 2);
        ASSERT_EQ(w.GetLastPage(), 5);
        EXPECT_EQ(w.GetWindowText(),
                  "printpane - 1/3 ページ (" + std::to_string(w.GetZoom()) + "%)");
        EXPECT_FALSE(w.CanPrev());
        Key(w, Qt::Key_PageDown);
        EXPECT_EQ(w.GetCurrentPage(), 2);
        EXPECT_NE(w.GetWindowText().find(" 2/3 "), std::string::npos);
        Key(w, Qt::Key_End);
        EXPECT_EQ(w.GetCurrentPage(), 4);
        EXPECT_FALSE(w.CanNext());
        Key(w, Qt::Key_PageDown);
        EXPECT_EQ(w.GetCurrentPage(), 4);
        Key(w, Qt::Key_Home);
        EXPECT_EQ(w.GetCurrentPage(), 0);
        // The toolbar's buttons follow.
        w.SendMessage(WM_COMMAND, CPrtPreviewWnd::ID_NEXT_PAGE);
        EXPECT_EQ(w.GetCurrentPage(), 2);
        w.SendMessage(WM_COMMAND, CPrtPreviewWnd::ID_PREV_PAGE);
        EXPECT_EQ(w.GetCurrentPage(), 0);
        // Esc ends the window's loop.
        Key(w, Qt::Key_Escape);
        EXPECT_TRUE(w.IsModalEnded());
    });
}

TEST_F(PreviewWindow, ArrowsAndDragScrollTheZoomedPage) {
    RunPreview([&](CPrtPreviewWnd& w) {
        w.SetZoom(400);
        Key(w, Qt::Key_Down);
        Key(w, Qt::Key_Right);
        const CPoint moved = w.GetScrollPosition();
        EXPECT_GT(moved.x, 0);
        EXPECT_GT(moved.y, 0);
        QWidget* widget = WidgetOfWindow(w.m_hWnd);
        const QPoint start = widget->rect().center();
        QTest::mousePress(widget, Qt::LeftButton, {}, start);
        QTest::mouseMove(widget, start + QPoint(-30, -40));
        QTest::mouseRelease(widget, Qt::LeftButton, {}, start + QPoint(-30, -40));
        Pump(1);
        EXPECT_EQ(w.GetScrollPosition(), CPoint(moved.x + 30, moved.y + 40));
    });
}

// The page picture against poppler's rendering of the PDF printer's page.
TEST_F(PreviewWindow, PagePictureIsThePrintedPage) {
    doc->GetMergeTable().SetLinkMode(0);
    auto* obj = static_cast<CObjRect*>(doc->CreateObject(nullptr, OBJ_RECT, 1));
    auto para = obj->CreatePara();
    para->SetRect(RECT{30, 40, 330, 240}, TRUE);
    para->StoreToObject(obj);
    obj->Data().lineWidth = 0;
    obj->Data().fillKind = 1;
    obj->SetForeColor(RGB(200, 30, 30));
    obj->SetBackColor(RGB(200, 30, 30));
    doc->UpdateViews(nullptr, HINT_PRINT_SETTINGS);
    Pump();

    const std::filesystem::path dir = std::filesystem::path(LUMORA_TEST_TMPDIR) / "preview";
    std::filesystem::create_directories(dir);
    // The job goes where the PDF printer puts a job of the document's name.
    const std::string pdf = DefaultPdfOutput(PrintJobName(doc->GetTitle()));
    std::filesystem::remove(pdf);
    ClickButton(pane, CPrintPropDialog::IDC_PRINT);
    // The job is written when the run has ended its document.
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(pdf); }));
    QImage preview;
    RunPreview([&](CPrtPreviewWnd& w) {
        HBITMAP page = w.GetPageBitmap();
        ASSERT_NE(page, nullptr);
        preview = SectionImage(page);
    });
    ASSERT_FALSE(preview.isNull());

    // The preview renders at the screen's 96 DPI.
    QProcess render;
    render.start("pdftoppm",
                 {"-r", "96", "-f", "1", "-l", "1", "-png", "-singlefile",
                  QString::fromStdString(pdf), QString::fromStdString((dir / "page").string())});
    ASSERT_TRUE(render.waitForFinished(60000));
    QImage printed(QString::fromStdString((dir / "page.png").string()));
    ASSERT_FALSE(printed.isNull());
    printed = printed.convertToFormat(QImage::Format_RGB32);
    preview = preview.convertToFormat(QImage::Format_RGB32);
    ASSERT_LE(std::abs(printed.width() - preview.width()), 1);
    ASSERT_LE(std::abs(printed.height() - preview.height()), 1);

    // Every pixel of either has a close one within a pixel in the other. The
    // screen's grey cut lines of the labels are not printed.
    const QRgb cutLine = qRgb(128, 128, 128);
    auto near = [&](const QImage& a, const QImage& b) {
        int bad = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                if ((p & 0xFFFFFF) == (cutLine & 0xFFFFFF) && &a == &preview) continue;
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx) {
                        const int u = x + dx, v = y + dy;
                        if (u < 0 || v < 0 || u >= b.width() || v >= b.height()) continue;
                        const QRgb q = b.pixel(u, v);
                        found = std::abs(qRed(p) - qRed(q)) <= 48 &&
                                std::abs(qGreen(p) - qGreen(q)) <= 48 &&
                                std::abs(qBlue(p) - qBlue(q)) <= 48;
                    }
                if (!found) ++bad;
            }
        return bad;
    };
    EXPECT_EQ(near(preview, printed), 0);
    EXPECT_EQ(near(printed, preview), 0);
    // The design is there at all: red where the rectangle is (3 mm in, 4 mm down
    // in label 1).
    int red = 0;
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width(); ++x)
            if (qRed(preview.pixel(x, y)) > 150 && qGreen(preview.pixel(x, y)) < 80) ++red;
    EXPECT_GT(red, 500);
}

} // namespace
