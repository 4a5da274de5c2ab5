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

#include "objects/drawing/DMObjDrawer.h"
#include "objects/model/ObjBase.h"
#include "objects/pictures/ObjBackground.h"
#include "objects/shapes/ObjShape.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/ImageDC.h"
#include "platform/print/PrinterDC.h"
#include "tests/QtGuiTestApplication.h"
#include "tests/objects/pictures/PictureTestUtil.h"

using namespace pictures_test;

namespace {

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new QtGuiTestApplication);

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

    // A picture clipped by mask 1 over the text, and a sample shape: what
    // lies under them must stay as it was drawn.
    void AddMaskedPictureAndShape() {
        auto stripes = MakeBitmap(30, 30, [](int x, int) {
            return (x / 5) % 2 ? Rgb{240, 160, 20} : Rgb{30, 120, 200};
        });
        auto masked = MakePicture(RECT{150, 60, 330, 240}, *stripes);
        masked->SetFrameCode(FRAME_MASK_BIT | 1);
        objects.push_back(std::move(masked));
        // A sample shape filled over the frame's corner: the frame's thin
        // lines around its silhouette stay as they were drawn.
        auto shape = std::make_unique<CObjShapeSmpl>();
        shape->SetRect(RECT{290, 240, 430, 370});
        shape->SetBackColor(RGB(200, 0, 120));
        objects.push_back(std::move(shape));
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

// The label printed on the PDF printer and rendered by pdftoppm, and the same
// label drawn on a raster page of the printer's resolution.
struct Printed {
    fs::path dir;
    std::string pdf;
    QString prefix;
    QImage page, raster;
};

Printed PrintAndRender(Label& label, const char* name) {
    Printed out;
    const fs::path dir = out.dir = TestDir(name);
    out.pdf = (dir / "label.pdf").string();
    {
        PrinterSettings s;
        s.printer = "PDF";
        s.paperWidth = kPaperW;
        s.paperHeight = kPaperH;
        s.dpi = kDpi;
        CPrinterDC dc(s, out.pdf);
        if (dc.StartDoc(name) <= 0 || dc.StartPage() <= 0) return out;
        label.Draw(&dc);
        dc.EndPage();
        dc.EndDoc();
    }
    out.prefix = QString::fromStdString((dir / "label").string());
    RunTool("pdftoppm", {"-r", "300", "-aa", "no", "-aaVector", "no", "-png", "-singlefile",
                         QString::fromStdString(out.pdf), out.prefix});
    out.page = QImage(out.prefix + ".png").convertToFormat(QImage::Format_RGB32);
    COwnedImageDC raster(kPaperW * kDpi / 254, kPaperH * kDpi / 254, kDpi);
    label.Draw(&raster);
    out.raster = raster.Image();
    out.raster.save(QString::fromStdString((dir / "raster.png").string()));
    return out;
}

bool Within8(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
           std::abs(qBlue(a) - qBlue(b)) <= 8;
}

// The share of pixels outside `skip` within 8 levels of the raster page.
double Agreement(const Printed& p, const CRect& skip) {
    const int cw = std::min(p.raster.width(), p.page.width());
    const int ch = std::min(p.raster.height(), p.page.height());
    int64_t same = 0, compared = 0;
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            if (skip.PtInRect(CPoint(x, y))) continue;
            ++compared;
            same += Within8(p.page.pixel(x, y), p.raster.pixel(x, y));
        }
    return compared ? static_cast<double>(same) / static_cast<double>(compared) : 0.0;
}

// Every image of the PDF as "width height"; none may cover most of the page.
std::vector<std::pair<int, int>> ListImages(const Printed& p) {
    const std::string images = RunTool("pdfimages", {"-list", QString::fromStdString(p.pdf)});
    std::istringstream lines(images);
    std::string line;
    std::vector<std::pair<int, int>> sizes;
    while (std::getline(lines, line)) {
        int page = 0, num = 0, iw = 0, ih = 0;
        char type[32];
        if (std::sscanf(line.c_str(), "%d %d %31s %d %d", &page, &num, type, &iw, &ih) != 5)
            continue;
        sizes.emplace_back(iw, ih);
    }
    return sizes;
}

// The text drawn under the pictures is text in the PDF, in its own font.
void ExpectTextKept(const Printed& p) {
    const QString pdf = QString::fromStdString(p.pdf);
    EXPECT_NE(RunTool("pdffonts", {pdf}).find("IPAGothic"), std::string::npos);
    std::string text = RunTool("pdftotext", {pdf, "-"});
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    EXPECT_NE(text.find("ABCラベル"), std::string::npos) << text;
}

TEST(Paper, PicturesPrintLikeTheRasterPage) {
    CObjShapeSmpl::SetAppFolder(LUMORA_APPDIR);
    Label label;
    const Printed p = PrintAndRender(label, "paper");
    ASSERT_FALSE(p.page.isNull());
    const int w = p.raster.width(), h = p.raster.height();
    EXPECT_NEAR(p.page.width(), w, 2);
    // The faint picture is compared as the image the PDF holds, below.
    const CRect faint(425, 47, 425 + 236, 47 + 154); // (360, 40, 560, 170) at 300 DPI
    // pdftoppm may round a glyph's origin to a whole pixel and rasterises
    // outlines by its own rules: a few edge pixels differ, nothing else.
    EXPECT_GE(Agreement(p, faint), 0.995);
    ExpectTextKept(p);

    // The faint picture goes onto the page composed already: its checker
    // lies on the device pixels exactly as on the raster page.
    RunTool("pdfimages", {"-png", QString::fromStdString(p.pdf), p.prefix + "-img"});
    bool foundFaint = false;
    for (const auto& entry : fs::directory_iterator(p.dir)) {
        QImage img(QString::fromStdString(entry.path().string()));
        if (!entry.path().string().ends_with(".png") || img.size() != QSize(236, 154)) continue;
        foundFaint = true;
        img = img.convertToFormat(QImage::Format_RGB32);
        int differ = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                differ += (img.pixel(x, y) & 0xFFFFFF) !=
                          (p.raster.pixel(faint.left + x, faint.top + y) & 0xFFFFFF);
        EXPECT_EQ(differ, 0);
    }
    EXPECT_TRUE(foundFaint);

    // No picture covers the page: the text and the background under the
    // pictures stay vector drawing.
    const auto images = ListImages(p);
    EXPECT_FALSE(images.empty());
    for (const auto& [iw, ih] : images)
        EXPECT_FALSE(iw >= w * 9 / 10 && ih >= h * 9 / 10) << iw << " x " << ih;
    CObjShapeSmpl::SetAppFolder({});
}

TEST(Paper, MaskedPictureAndSampleShapeLeaveWhatLiesUnderThemAsDrawn) {
    CObjShapeSmpl::SetAppFolder(LUMORA_APPDIR);
    ASSERT_FALSE(CDMObjDrawer::MaskFilePath(1).empty());
    Label label;
    label.AddMaskedPictureAndShape();
    const Printed p = PrintAndRender(label, "masked");
    ASSERT_FALSE(p.page.isNull());
    const CRect faint(425, 47, 425 + 236, 47 + 154);
    EXPECT_GE(Agreement(p, faint), 0.995);
    // The text under the mask's box is still text, and the masked picture
    // goes in as its own pixels: no picture of its box (213 x 213 dots at
    // 300 DPI, 106 at the page shadow's 150) reads the page back.
    ExpectTextKept(p);
    bool ownPixels = false;
    for (const auto& [iw, ih] : ListImages(p)) {
        ownPixels |= iw == 30 && ih == 30;
        const auto boxSized = [](int v) {
            return std::abs(v - 213) <= 2 || std::abs(v - 106) <= 2;
        };
        EXPECT_FALSE(boxSized(iw) && boxSized(ih)) << iw << " x " << ih;
    }
    EXPECT_TRUE(ownPixels);
    // Inside the mask's box the raster page shows both the picture and the
    // text beside it; the printed page agrees there too.
    int inBox = 0, agree = 0;
    for (int y = 71; y < 71 + 213; ++y)
        for (int x = 177; x < 177 + 213; ++x) {
            ++inBox;
            agree += (p.page.pixel(x, y) & 0xFFFFFF) == (p.raster.pixel(x, y) & 0xFFFFFF);
        }
    EXPECT_GE(agree, inBox * 99 / 100);
    // The shape's fill shows inside its silhouette; around it, in its box,
    // the page agrees with the raster page (within 8 levels: the renderer
    // samples the background's gradient tiles its own way).
    int filled = 0, shapeBox = 0, shapeAgree = 0;
    for (int y = 283; y < 437; ++y)
        for (int x = 343; x < 508; ++x) {
            filled += (p.page.pixel(x, y) & 0xFFFFFF) == 0xC80078u;
            ++shapeBox;
            shapeAgree += Within8(p.page.pixel(x, y), p.raster.pixel(x, y));
        }
    EXPECT_GT(filled, 5000);
    EXPECT_GE(shapeAgree, shapeBox * 99 / 100);
    EXPECT_NE(p.page.pixel(345, 285) & 0xFFFFFF, 0xC80078u);
    CObjShapeSmpl::SetAppFolder({});
}

} // namespace
