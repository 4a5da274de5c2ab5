// Pictures on paper: a transparent picture over text, a faint picture, a
// framed picture and a tiled picture background on a disc, printed on the PDF
// printer and rendered by pdftoppm, against the same label drawn on a raster
// page of the same resolution.
#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

#include "objects/DMObjDrawer.h"
#include "objects/ObjBackground.h"
#include "objects/ObjShape.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/ImageDC.h"
#include "platform/print/PrinterDC.h"
#include "tests/objects/pictures/PictureTestUtil.h"

using namespace pictures_test;

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_objects_paper";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_app;
};
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// 0.1 mm; whole points (and whole pixels at 300 DPI), so that the PDF page has
// exactly the raster page's size.
constexpr int kPaperW = 635, kPaperH = 381;
constexpr int kDpi = 300;

std::string RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000)) return {};
    return p.readAllStandardOutput().toStdString();
}

struct Label {
    std::vector<std::unique_ptr<CObjBase>> objects;

    Label() {
        auto edge = std::make_unique<CObjEdge>();
        edge->SetRect(RECT{0, 0, 600, 380});
        edge->Data().outline = 0; // a disc label with its centre hole
        edge->Data().innerHole = 1;
        edge->Data().inner = RECT{250, 150, 350, 250};
        edge->Data().kind = 1;
        auto tile = MakeBitmap(12, 8, [](int x, int y) {
            return Rgb{static_cast<BYTE>(200 + 4 * x), static_cast<BYTE>(220 - 3 * y), 160};
        });
        edge->GetPicture().SetBitmap(*tile);
        CObjParaGraph tileGeometry;
        tileGeometry.LoadGeometry(&edge->GetPicture());
        tileGeometry.SetRect(RECT{0, 0, 120, 80}, TRUE);
        tileGeometry.StoreCommonToObject(&edge->GetPicture());
        objects.push_back(std::move(edge));

        // A picture, white around a red disc, transparent over the text.
        auto disc = MakeBitmap(40, 40, [](int x, int y) {
            const int dx = x - 20, dy = y - 20;
            return dx * dx + dy * dy < 300 ? Rgb{220, 30, 30} : Rgb{255, 255, 255};
        });
        auto transparent = MakePicture(RECT{40, 40, 240, 240}, *disc);
        transparent->SetOptions(1, 0);
        objects.push_back(std::move(transparent));

        auto blue = MakeBitmap(30, 20, [](int x, int) {
            return Rgb{20, 40, static_cast<BYTE>(150 + 3 * x)};
        });
        auto faint = MakePicture(RECT{360, 40, 560, 170}, *blue);
        faint->SetOptions(0, 1);
        objects.push_back(std::move(faint));

        auto green = MakeBitmap(30, 20, [](int, int y) {
            return Rgb{30, static_cast<BYTE>(120 + 4 * y), 60};
        });
        auto framed = MakePicture(RECT{360, 220, 560, 360}, *green);
        framed->SetFrameCode(2);
        objects.push_back(std::move(framed));
    }

    void Draw(CDC* dc) {
        dc->SetMapMode(MM_ANISOTROPIC);
        dc->SetWindowExt(254, 254);
        dc->SetViewportExt(dc->GetDeviceCaps(LOGPIXELSX), dc->GetDeviceCaps(LOGPIXELSY));
        dc->SetViewportOrg(-dc->GetDeviceCaps(PHYSICALOFFSETX),
                           -dc->GetDeviceCaps(PHYSICALOFFSETY));
        SDrawContext context{};
        context.Init(kDpi, kDpi);
        context.dc = dc;
        context.printing = 1;
        CDMObjDrawer drawer(&context);
        drawer.Visit(objects[0].get());
        // The text under the transparent picture: vector text on paper.
        CFont font;
        font.CreateFont(-90, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                        "ＭＳ ゴシック");
        CFont* old = dc->SelectObject(&font);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0, 0, 120));
        dc->TextOut(30, 100, std::string("ABC ラベル"));
        dc->SelectObject(old);
        for (size_t i = 1; i < objects.size(); ++i)
            drawer.Visit(objects[i].get());
    }
};

TEST(Paper, PicturesPrintLikeTheRasterPage) {
    CObjShapeSmpl::SetAppFolder(LUMORA_APPDIR);
    const fs::path dir = TestDir("paper");
    const std::string file = (dir / "label.pdf").string();
    Label label;
    {
        PrinterSettings s;
        s.printer = "PDF";
        s.paperWidth = kPaperW;
        s.paperHeight = kPaperH;
        s.dpi = kDpi;
        CPrinterDC dc(s, file);
        ASSERT_GT(dc.StartDoc("paper"), 0);
        ASSERT_GT(dc.StartPage(), 0);
        label.Draw(&dc);
        dc.EndPage();
        dc.EndDoc();
    }
    const QString prefix = QString::fromStdString((dir / "label").string());
    RunTool("pdftoppm", {"-r", "300", "-aa", "no", "-aaVector", "no", "-png", "-singlefile",
                         QString::fromStdString(file), prefix});
    QImage printed(prefix + ".png");
    ASSERT_FALSE(printed.isNull());
    printed = printed.convertToFormat(QImage::Format_RGB32);

    const int w = kPaperW * kDpi / 254, h = kPaperH * kDpi / 254;
    COwnedImageDC raster(w, h, kDpi);
    label.Draw(&raster);
    const QImage& page = raster.Image();
    page.save(QString::fromStdString((dir / "raster.png").string()));

    const int cw = std::min(w, printed.width()), ch = std::min(h, printed.height());
    EXPECT_NEAR(printed.width(), w, 2);
    // The faint picture is compared as the image the PDF holds, below.
    const CRect faint(425, 47, 425 + 236, 47 + 154); // (360, 40, 560, 170) at 300 DPI
    int64_t same = 0, compared = 0;
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            if (faint.PtInRect(CPoint(x, y))) continue;
            ++compared;
            const QRgb a = printed.pixel(x, y), b = page.pixel(x, y);
            same += std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
                    std::abs(qBlue(a) - qBlue(b)) <= 8;
        }
    // pdftoppm smooths the pictures it places (the page's scale is one by a
    // rounding error) and rasterises outlines by its own rules, so edges and
    // the faint checkerboard differ there; everything else agrees.
    EXPECT_GE(static_cast<double>(same) / static_cast<double>(compared), 0.995);

    // The faint picture goes onto the page composed already: its checker
    // lies on the device pixels exactly as on the raster page.
    RunTool("pdfimages", {"-png", QString::fromStdString(file), prefix + "-img"});
    bool foundFaint = false;
    for (const auto& entry : fs::directory_iterator(dir)) {
        QImage img(QString::fromStdString(entry.path().string()));
        if (!entry.path().string().ends_with(".png") || img.size() != QSize(236, 154)) continue;
        foundFaint = true;
        img = img.convertToFormat(QImage::Format_RGB32);
        int differ = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                differ += (img.pixel(x, y) & 0xFFFFFF) !=
                          (page.pixel(faint.left + x, faint.top + y) & 0xFFFFFF);
        EXPECT_EQ(differ, 0);
    }
    EXPECT_TRUE(foundFaint);

    // No picture covers the page: the text and the background under the
    // pictures stay vector drawing.
    const std::string images = RunTool("pdfimages", {"-list", QString::fromStdString(file)});
    std::istringstream lines(images);
    std::string line;
    int listed = 0;
    while (std::getline(lines, line)) {
        int page = 0, num = 0, iw = 0, ih = 0;
        char type[32];
        if (std::sscanf(line.c_str(), "%d %d %31s %d %d", &page, &num, type, &iw, &ih) != 5)
            continue;
        ++listed;
        EXPECT_FALSE(iw >= w * 9 / 10 && ih >= h * 9 / 10) << line;
    }
    EXPECT_GT(listed, 0);
    CObjShapeSmpl::SetAppFolder({});
}

} // namespace
