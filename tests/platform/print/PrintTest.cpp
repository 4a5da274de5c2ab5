#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtGui/QGuiApplication>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <zlib.h>

#include "platform/core/MulDiv.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/ImageDC.h"
#include "platform/print/PrinterDC.h"
#include "platform/print/RecordingPrinter.h"
#include "tests/QtGuiTestApplication.h"

namespace {

const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new QtGuiTestApplication);

std::string RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000)) return {};
    return p.readAllStandardOutput().toStdString();
}

QSizeF PageSizePts(const std::string& info) {
    size_t at = info.find("Page size:");
    double w = 0, h = 0;
    if (at != std::string::npos) std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &w, &h);
    return QSizeF(w, h);
}

// The PDF printer on a paper of width x height (0.1 mm) at dpi.
PrinterSettings PdfSettings(int width, int height, int dpi) {
    PrinterSettings s;
    s.printer = "PDF";
    s.paperWidth = width;
    s.paperHeight = height;
    s.dpi = dpi;
    return s;
}

std::string TmpFile(const char* name) {
    return std::string(LUMORA_TEST_TMPDIR) + "/" + name;
}

TEST(PrintDevMode, LayoutAndRoundTrip) {
    PrinterSettings s;
    s.printer = "PDF";
    s.paper = DMPAPER_USER;
    s.paperWidth = 1000;
    s.paperHeight = 1480;
    s.orientation = DMORIENT_LANDSCAPE;
    s.copies = 3;
    s.dpi = 300;
    DEVMODEA dm;
    FillDevMode(s, &dm);
    const BYTE* b = reinterpret_cast<const BYTE*>(&dm);
    EXPECT_EQ(std::memcmp(b, "PDF\0", 4), 0);
    WORD size;
    std::memcpy(&size, b + 36, 2);
    EXPECT_EQ(size, 156);
    SHORT w;
    std::memcpy(&w, b + 50, 2); // dmPaperWidth
    EXPECT_EQ(w, 1000);
    PrinterSettings back;
    ASSERT_TRUE(ReadDevMode(&dm, sizeof dm, back));
    EXPECT_EQ(back.printer, "PDF");
    EXPECT_EQ(back.paperWidth, 1000);
    EXPECT_EQ(back.paperHeight, 1480);
    EXPECT_EQ(back.orientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(back.copies, 3);
    EXPECT_EQ(back.dpi, 300);

    // A paper number gives its size; a short dmSize hides the later fields.
    DEVMODEA a4 = dm;
    a4.dmPaperSize = DMPAPER_A4;
    a4.dmFields = DM_PAPERSIZE | DM_COPIES;
    a4.dmSize = 54; // dmCopies (offset 54) lies outside
    PrinterSettings r;
    ASSERT_TRUE(ReadDevMode(&a4, sizeof a4, r));
    EXPECT_EQ(r.paperWidth, 2100);
    EXPECT_EQ(r.paperHeight, 2970);
    EXPECT_EQ(r.copies, 1);
    EXPECT_FALSE(ReadDevMode(&a4, 20, r));

    DEVMODEW wide;
    DevModeAToW(&dm, &wide);
    EXPECT_EQ(wide.dmSize, 220);
    EXPECT_EQ(wide.dmDeviceName[0], u'P');
    EXPECT_EQ(wide.dmPaperWidth, 1000);
    DEVMODEA again;
    DevModeWToA(&wide, &again);
    EXPECT_EQ(std::memcmp(&again, &dm, sizeof dm), 0);
}

TEST(PrintDevMode, NamesAreCp932InTheBlock) {
    PrinterSettings s;
    s.printer = "事務所のプリンタ";
    DEVMODEA dm;
    FillDevMode(s, &dm);
    // CP932: 2 bytes per character here, "事" = 0x8E 0x96.
    EXPECT_EQ(dm.dmDeviceName[0], 0x8E);
    EXPECT_EQ(dm.dmDeviceName[1], 0x96);
    EXPECT_EQ(dm.dmDeviceName[16], 0);
    PrinterSettings back;
    ASSERT_TRUE(ReadDevMode(&dm, sizeof dm, back));
    EXPECT_EQ(back.printer, s.printer);
    DEVMODEW w;
    DevModeAToW(&dm, &w);
    EXPECT_EQ(std::u16string(w.dmDeviceName), u"事務所のプリンタ");
    // A long name is cut at the last whole character that fits in 31 bytes.
    s.printer = "あいうえおかきくけこさしすせそた";
    FillDevMode(s, &dm);
    EXPECT_EQ(dm.dmDeviceName[30], 0);
    ReadDevMode(&dm, sizeof dm, back);
    EXPECT_EQ(back.printer, "あいうえおかきくけこさしすせそ");
}

TEST(PrintDevMode, DevNamesBlocks) {
    HGLOBAL h = CreateDevNamesBlock("PDF", "PDF:", true);
    ASSERT_NE(h, nullptr);
    std::string driver, device, port;
    ASSERT_TRUE(ReadDevNames(h, &driver, &device, &port));
    EXPECT_EQ(driver, "winspool");
    EXPECT_EQ(device, "PDF");
    EXPECT_EQ(port, "PDF:");
    auto* dn = static_cast<DEVNAMES*>(GlobalLock(h));
    EXPECT_EQ(dn->wDriverOffset, 8);
    EXPECT_EQ(dn->wDefault, DN_DEFAULTPRN);
    dn->wOutputOffset = 5000; // beyond the block
    GlobalUnlock(h);
    EXPECT_FALSE(ReadDevNames(h, &driver, &device, &port));
    GlobalFree(h);
}

TEST(PrintCaps, PdfPrinterCapabilities) {
    auto names = EnumPrinterNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "PDF"), names.end());
    EXPECT_TRUE(PrinterExists(GetDefaultPrinterName()));

    int n = DeviceCapabilities("PDF", "", DC_PAPERS, nullptr, nullptr);
    ASSERT_GT(n, 3);
    std::vector<WORD> ids(static_cast<size_t>(n));
    std::vector<POINT> sizes(static_cast<size_t>(n));
    std::vector<char> names64(size_t(n) * 64);
    EXPECT_EQ(DeviceCapabilities("PDF", "", DC_PAPERS, ids.data(), nullptr), n);
    EXPECT_EQ(DeviceCapabilities("PDF", "", DC_PAPERSIZE, sizes.data(), nullptr), n);
    EXPECT_EQ(DeviceCapabilities("PDF", "", DC_PAPERNAMES, names64.data(), nullptr), n);
    auto a4 = std::find(ids.begin(), ids.end(), WORD(DMPAPER_A4));
    ASSERT_NE(a4, ids.end());
    size_t i = size_t(a4 - ids.begin());
    EXPECT_EQ(sizes[i].x, 2100);
    EXPECT_EQ(sizes[i].y, 2970);
    EXPECT_STREQ(&names64[i * 64], "A4");
    EXPECT_GT(DeviceCapabilities("PDF", "", DC_COPIES, nullptr, nullptr), 1);
    EXPECT_TRUE(DeviceCapabilities("PDF", "", DC_FIELDS, nullptr, nullptr) & DM_PAPERSIZE);
    EXPECT_EQ(DeviceCapabilities("no such printer", "", DC_PAPERS, nullptr, nullptr), -1);

    EXPECT_EQ(DocumentProperties(nullptr, nullptr, "PDF", nullptr, nullptr, 0), 156);
    DEVMODEA in{}, out{};
    in.dmSize = sizeof in;
    in.dmFields = DM_COPIES;
    in.dmCopies = 7;
    EXPECT_EQ(DocumentProperties(nullptr, nullptr, "PDF", &out, &in, DM_IN_BUFFER | DM_OUT_BUFFER),
              1);
    EXPECT_EQ(out.dmCopies, 7);
    EXPECT_EQ(out.dmPaperSize, DMPAPER_A4);
    HGLOBAL dm = CreateDevModeBlock("PDF");
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(GlobalSize(dm), sizeof(DEVMODEA));
    GlobalFree(dm);
}

TEST(PrintPdf, PagesHaveThePaperSizeAndStayVector) {
    std::string file = TmpFile("card.pdf");
    QFile::remove(QString::fromStdString(file));
    PrinterSettings s = PdfSettings(1000, 1480, 300); // 100 x 148 mm
    s.paper = DMPAPER_USER;
    CPrinterDC dc(s);
    ASSERT_TRUE(dc.m_hDC);
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), MulDiv(1000, 300, 254));
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 100);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 0);
    DOCINFO di{int(sizeof(DOCINFO)), "card", file.c_str(), nullptr, 0};
    ASSERT_GT(dc.StartDoc(&di), 0);
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(dc.StartPage(), 0);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(254, 254);
        dc.SetViewportExt(300, 300);
        CBrush red(RGB(255, 0, 0));
        dc.SelectObject(&red);
        dc.Rectangle(100, 100, 900, 500);
        dc.MoveTo(0, 0);
        dc.LineTo(1000, 1480);
        dc.SelectStockObject(WHITE_BRUSH);
        ASSERT_GT(dc.EndPage(), 0);
    }
    ASSERT_GT(dc.EndDoc(), 0);
    std::string info = RunTool("pdfinfo", {QString::fromStdString(file)});
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    // 100 x 148 mm = 283.46 x 419.53 pt; the PDF writer keeps whole points.
    QSizeF pts = PageSizePts(info);
    EXPECT_NEAR(pts.width(), 283.46, 0.55) << info;
    EXPECT_NEAR(pts.height(), 419.53, 0.55) << info;
    std::string images = RunTool("pdfimages", {"-list", QString::fromStdString(file)});
    // Header lines only: the shapes are vectors.
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;
}

TEST(PrintPdf, DrawingLandsWhereTheMappingSays) {
    // 0.1 mm units from the paper corner at 254 DPI (one dot per unit), then
    // the page rendered back at 254 DPI: shapes, a hatch, a clip and a picture.
    std::string file = TmpFile("render.pdf");
    PrinterSettings s = PdfSettings(400, 300, 254);
    CPrinterDC dc(s, file);
    ASSERT_GT(dc.StartDoc("render"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
    dc.SetViewportOrg(-dc.GetDeviceCaps(PHYSICALOFFSETX), -dc.GetDeviceCaps(PHYSICALOFFSETY));
    dc.FillSolidRect(100, 50, 100, 100, RGB(255, 0, 0));
    dc.IntersectClipRect(250, 0, 300, 300);
    dc.FillSolidRect(200, 50, 150, 100, RGB(0, 0, 255)); // clipped to x 250..299
    dc.SelectClipRgn(nullptr);
    BITMAPINFO bmi{};
    bmi.bmiHeader = {40, 2, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    uint8_t bits[8] = {0, 255, 0, 0, 0, 0}; // green, black
    dc.StretchDIBits(100, 200, 200, 50, 0, 0, 2, 1, bits, &bmi, DIB_RGB_COLORS, SRCCOPY);
    dc.EndPage();
    dc.EndDoc();
    QString prefix = QString::fromStdString(TmpFile("render"));
    RunTool("pdftoppm", {"-r", "254", "-png", "-singlefile", QString::fromStdString(file), prefix});
    QImage page(prefix + ".png");
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), 400, 2);
    auto at = [&](int x, int y) { return page.pixel(x, y) & 0xFFFFFF; };
    EXPECT_EQ(at(150, 100), 0xFF0000u);
    EXPECT_EQ(at(95, 100), 0xFFFFFFu);
    EXPECT_EQ(at(275, 100), 0x0000FFu);
    EXPECT_EQ(at(225, 100), 0xFFFFFFu); // outside the clip
    EXPECT_EQ(at(320, 100), 0xFFFFFFu);
    EXPECT_EQ(at(150, 225), 0x00FF00u);
    EXPECT_EQ(at(250, 225), 0x000000u);
}

TEST(PrintPdf, SolidPatternBlitsAreFilledRectanglesNotPictures) {
    std::string file = TmpFile("patblt.pdf");
    PrinterSettings s = PdfSettings(254, 254, 100);
    CPrinterDC dc(s, file);
    ASSERT_GT(dc.StartDoc("patblt"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    CBrush red(RGB(255, 0, 0));
    dc.SelectObject(&red);
    dc.PatBlt(10, 10, 60, 60, PATCOPY);
    dc.PatBlt(40, 10, 10, 60, WHITENESS);
    dc.PatBlt(10, 80, 80, 10, BLACKNESS);
    dc.IntersectClipRect(0, 0, 20, 100);
    dc.PatBlt(0, 92, 100, 6, PATCOPY); // clipped to x 0..19
    dc.SelectClipRgn(nullptr);
    dc.SelectStockObject(WHITE_BRUSH);
    dc.EndPage();
    dc.EndDoc();
    std::string images = RunTool("pdfimages", {"-list", QString::fromStdString(file)});
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;
    QString prefix = QString::fromStdString(TmpFile("patblt"));
    RunTool("pdftoppm", {"-r", "100", "-png", "-singlefile", QString::fromStdString(file), prefix});
    QImage page(prefix + ".png");
    ASSERT_FALSE(page.isNull());
    auto at = [&](int x, int y) { return page.pixel(x, y) & 0xFFFFFF; };
    EXPECT_EQ(at(20, 40), 0xFF0000u);
    EXPECT_EQ(at(45, 40), 0xFFFFFFu);
    EXPECT_EQ(at(60, 40), 0xFF0000u);
    EXPECT_EQ(at(75, 40), 0xFFFFFFu);
    EXPECT_EQ(at(50, 85), 0x000000u);
    EXPECT_EQ(at(10, 95), 0xFF0000u);
    EXPECT_EQ(at(50, 95), 0xFFFFFFu); // outside the clip
}

TEST(PrintPdf, TransfersFromThePrinterReadWhatWasDrawn) {
    // Transparent pictures copy the page under them into a memory DC first.
    std::string file = TmpFile("readback.pdf");
    PrinterSettings s = PdfSettings(254, 254, 300);
    CPrinterDC dc(s, file);
    ASSERT_GT(dc.StartDoc("readback"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    dc.FillSolidRect(0, 0, 150, 300, RGB(0, 0, 255));
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bm;
    ASSERT_TRUE(bm.CreateCompatibleBitmap(&dc, 40, 10));
    CBitmap* old = mem.SelectObject(&bm);
    mem.BitBlt(0, 0, 40, 10, &dc, 130, 100, SRCCOPY);
    EXPECT_EQ(mem.GetPixel(5, 5), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(200, 10), RGB(255, 255, 255));
    EXPECT_EQ(mem.GetPixel(35, 5), RGB(255, 255, 255));
    // Composite in memory and put it back: the page keeps its blue.
    mem.FillSolidRect(30, 0, 10, 10, RGB(255, 0, 0));
    dc.BitBlt(130, 100, 40, 10, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
    dc.EndPage();
    dc.EndDoc();
    QString prefix = QString::fromStdString(TmpFile("readback"));
    RunTool("pdftoppm", {"-r", "300", "-png", "-singlefile", QString::fromStdString(file), prefix});
    QImage page(prefix + ".png");
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.pixel(135, 105) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(page.pixel(165, 105) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(page.pixel(155, 105) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(PrintPdf, ReadBackSeesTheWholePageSoFarAndEachPageStartsWhite) {
    // The page's shadow is drawn only when first read: what was drawn before
    // (clipped, text, pictures) and after that read must all be there.
    std::string file = TmpFile("readback-late.pdf");
    PrinterSettings s = PdfSettings(254, 254, 300);
    CPrinterDC dc(s, file);
    ASSERT_GT(dc.StartDoc("late"), 0);
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        ASSERT_GT(dc.StartPage(), 0);
        if (page == 0) {
            dc.IntersectClipRect(0, 0, 100, 300);
            dc.FillSolidRect(0, 0, 200, 100, RGB(0, 0, 255)); // kept left of x 100
            dc.SelectClipRgn(nullptr);
            CFont font;
            font.CreateFont(-80, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                            "ＭＳ ゴシック");
            CFont* old = dc.SelectObject(&font);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(RGB(255, 0, 0));
            dc.TextOut(0, 150, "■■■");
            dc.SelectObject(old);
            BITMAPINFO bmi{};
            bmi.bmiHeader = {40, 1, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
            uint8_t green[4] = {0, 255, 0, 0};
            dc.StretchDIBits(200, 200, 60, 60, 0, 0, 1, 1, green, &bmi, DIB_RGB_COLORS, SRCCOPY);
        }
        EXPECT_EQ(dc.GetPixel(50, 50), page == 0 ? RGB(0, 0, 255) : RGB(255, 255, 255));
        EXPECT_EQ(dc.GetPixel(150, 50), RGB(255, 255, 255)); // outside the clip
        EXPECT_EQ(dc.GetPixel(30, 190), page == 0 ? RGB(255, 0, 0) : RGB(255, 255, 255));
        EXPECT_EQ(dc.GetPixel(230, 230), page == 0 ? RGB(0, 255, 0) : RGB(255, 255, 255));
        // Drawing after the first read goes into the shadow as well.
        dc.FillSolidRect(150, 0, 50, 50, RGB(255, 255, 0));
        EXPECT_EQ(dc.GetPixel(175, 25), RGB(255, 255, 0));
        ASSERT_GT(dc.EndPage(), 0);
    }
    ASSERT_GT(dc.EndDoc(), 0);
    std::string info = RunTool("pdfinfo", {QString::fromStdString(file)});
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
}

TEST(PrintPdf, AJobThatNeverReadsItsPagesBackKeepsNoPicture) {
    // Without the page picture the printer cannot be read (a transfer from
    // it reads paper), and the drawing still goes into the file; a job that
    // asks for the picture again reads its drawing back from its next page on.
    std::string file = TmpFile("noshadow.pdf");
    PrinterSettings s = PdfSettings(254, 254, 300);
    CPrinterDC dc(s, file);
    dc.KeepPageShadow(FALSE);
    ASSERT_GT(dc.StartDoc("noshadow"), 0);
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        ASSERT_GT(dc.StartPage(), 0);
        dc.FillSolidRect(0, 0, 150, 300, RGB(0, 0, 255));
        EXPECT_EQ(dc.GetPixel(10, 10), page == 0 ? CLR_INVALID : RGB(0, 0, 255));
        ASSERT_GT(dc.EndPage(), 0);
        dc.KeepPageShadow(TRUE);
    }
    ASSERT_GT(dc.EndDoc(), 0);
    QString prefix = QString::fromStdString(TmpFile("noshadow"));
    RunTool("pdftoppm", {"-r", "300", "-png", "-f", "1", "-l", "1", "-singlefile",
                         QString::fromStdString(file), prefix});
    QImage page(prefix + ".png");
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.pixel(10, 10) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(page.pixel(200, 10) & 0xFFFFFF, 0xFFFFFFu);
}

// The inflated content streams of a PDF file, in file order.
std::vector<std::string> PdfStreams(const std::string& file) {
    QFile f(QString::fromStdString(file));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const std::string pdf = f.readAll().toStdString();
    std::vector<std::string> out;
    for (size_t at = pdf.find("stream"); at != std::string::npos; at = pdf.find("stream", at + 1)) {
        if (at >= 3 && pdf.compare(at - 3, 3, "end") == 0) continue;
        size_t begin = at + 6;
        if (pdf.compare(begin, 2, "\r\n") == 0)
            begin += 2;
        else if (pdf[begin] == '\n')
            begin += 1;
        else
            continue;
        const size_t end = pdf.find("endstream", begin);
        if (end == std::string::npos) break;
        z_stream z{};
        if (inflateInit(&z) != Z_OK) continue;
        std::string inflated;
        char buffer[1 << 14];
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pdf.data() + begin));
        z.avail_in = static_cast<uInt>(end - begin);
        int status = Z_OK;
        while (status == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            status = inflate(&z, Z_NO_FLUSH);
            inflated.append(buffer, sizeof buffer - z.avail_out);
        }
        inflateEnd(&z);
        if (status == Z_STREAM_END) out.push_back(inflated);
    }
    return out;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(PrintPdf, BlackAndWhitePicturesGoInAtABitAPixel) {
    // A QR code is a picture of black and white modules: a colour picture
    // of it would hold three bytes a module. A picture with another colour
    // stays a colour picture; both render as drawn.
    std::string file = TmpFile("mono.pdf");
    PrinterSettings s = PdfSettings(400, 300, 254);
    CPrinterDC dc(s, file);
    ASSERT_GT(dc.StartDoc("mono"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    BITMAPINFO bmi{};
    bmi.bmiHeader = {40, 4, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const uint8_t mono[12] = {0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255};
    dc.StretchDIBits(20, 20, 200, 50, 0, 0, 4, 1, mono, &bmi, DIB_RGB_COLORS, SRCCOPY);
    const uint8_t colour[12] = {0, 0, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255}; // red first
    dc.StretchDIBits(20, 150, 200, 50, 0, 0, 4, 1, colour, &bmi, DIB_RGB_COLORS, SRCCOPY);
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::string pdf = f.readAll().toStdString();
    EXPECT_EQ(Count(pdf, "/BitsPerComponent 1"), 1) << "the black and white picture";
    EXPECT_EQ(Count(pdf, "/BitsPerComponent 8"), 1) << "the colour picture";
    QString prefix = QString::fromStdString(TmpFile("mono"));
    RunTool("pdftoppm", {"-r", "254", "-png", "-singlefile", QString::fromStdString(file), prefix});
    QImage page(prefix + ".png");
    ASSERT_FALSE(page.isNull());
    auto at = [&](int x, int y) { return page.pixel(x, y) & 0xFFFFFF; };
    const unsigned want[4] = {0x000000u, 0xFFFFFFu, 0x000000u, 0xFFFFFFu};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(at(20 + 25 + i * 50, 45), want[i]) << "module " << i;
        EXPECT_EQ(at(20 + 25 + i * 50, 175), i == 0 ? 0xFF0000u : want[i]) << "module " << i;
    }
}

namespace {

// Begins the document and its first page with a Gothic font of the height
// selected (the font it replaced in old) and text drawn without its
// background; false when the printer would not begin.
bool BeginGothicPage(CPrinterDC& dc, CFont& font, int height, CFont*& old) {
    if (dc.StartDoc("gothic") <= 0 || dc.StartPage() <= 0) return false;
    font.CreateFont(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                    "ＭＳ ゴシック");
    old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    return true;
}

} // namespace

TEST(PrintPdf, APageSaysItsClipAndTransformOnlyWhenTheyChange) {
    // A label's text is drawn a character at a time and a barcode a bar at
    // a time: a page that repeated the clip and the graphics state for each
    // would be several times its drawing, and take that much longer to
    // compress. Each clip is said once, upright glyphs need no transform,
    // and what is drawn stays where it was.
    std::string file = TmpFile("state.pdf");
    PrinterSettings s = PdfSettings(1000, 1000, 300);
    CPrinterDC dc(s, file);
    CFont font;
    CFont* old = nullptr;
    ASSERT_TRUE(BeginGothicPage(dc, font, 60, old));
    constexpr int kGlyphs = 200, kBars = 100;
    for (int clip = 0; clip < 2; ++clip) {
        // The second clip leaves out the right half of the first's drawing.
        dc.IntersectClipRect(0, 0, clip == 0 ? 1200 : 600, 1200);
        for (int i = 0; i < kGlyphs / 2; ++i)
            dc.TextOut(20 + (i % 20) * 50, 20 + clip * 300 + (i / 20) * 55, "A");
        for (int i = 0; i < kBars / 2; ++i)
            dc.FillSolidRect(20 + i * 20, 600 + clip * 150, 8, 120, RGB(0, 0, 0));
        dc.SelectClipRgn(nullptr);
    }
    dc.SelectObject(old);
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);
    std::string page;
    for (const std::string& stream : PdfStreams(file))
        if (stream.find(" Tj") != std::string::npos) page = stream;
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(Count(page, " Tj"), kGlyphs);
    // Neighbouring glyphs of one font share a text object, neighbouring
    // bars one path of rectangles, and colours are said where they change.
    EXPECT_LE(Count(page, "BT\n"), 4) << "a text object per glyph";
    EXPECT_EQ(Count(page, " re\n"), kBars);
    EXPECT_LE(Count(page, "\nf\n") + Count(page, "\nf*\n"), 4) << "a path per bar";
    EXPECT_LE(Count(page, " scn\n"), 12) << "the colour is said per drawing";
    EXPECT_LE(Count(page, "W* n"), 4) << "the clip is said per drawing";
    EXPECT_LE(Count(page, " cm\n"), 4) << "a transform is said per drawing";
    EXPECT_LT(page.size(), size_t(150) * (kGlyphs + kBars));
    QString prefix = QString::fromStdString(TmpFile("state"));
    RunTool("pdftoppm", {"-r", "300", "-png", "-singlefile", QString::fromStdString(file), prefix});
    QImage picture(prefix + ".png");
    ASSERT_FALSE(picture.isNull());
    auto dark = [&](int x, int y) { return qGray(picture.pixel(x, y)) < 128; };
    EXPECT_TRUE(dark(20 + 2, 600 + 60));            // a bar under the first clip
    EXPECT_TRUE(dark(20 + 20 * 20 + 2, 750 + 60));  // the second clip's left half
    EXPECT_FALSE(dark(20 + 40 * 20 + 2, 750 + 60)); // and not its right half
    // Glyph ink where the raster page puts it: somewhere in the first cell.
    bool ink = false;
    for (int y = 20; y < 80 && !ink; ++y)
        for (int x = 20; x < 60 && !ink; ++x)
            ink = dark(x, y);
    EXPECT_TRUE(ink);
}

TEST(PrintPdf, TextNeedsItsClipOnlyWhereItsGlyphsReachPastIt) {
    // A fitted line fills its frame: the font's box for every glyph reaches
    // past the frame, the glyphs themselves do not, and the page is spared
    // the clip. A line its clip really cuts keeps it, and is cut.
    std::string file = TmpFile("textclip.pdf");
    PrinterSettings s = PdfSettings(1000, 1000, 300);
    CPrinterDC dc(s, file);
    CFont font;
    CFont* old = nullptr;
    ASSERT_TRUE(BeginGothicPage(dc, font, 100, old));
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const CSize line = dc.GetTextExtent("ロロロ", static_cast<int>(strlen("ロロロ")));
    // The cell of the line exactly.
    dc.IntersectClipRect(100, 100, 100 + line.cx, 100 + tm.tmHeight);
    dc.TextOut(100, 100, "ロロロ");
    dc.SelectClipRgn(nullptr);
    std::vector<std::string> pages;
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.StartPage(), 0);
    // Half the line's width.
    dc.IntersectClipRect(100, 100, 100 + line.cx / 2, 100 + tm.tmHeight);
    dc.TextOut(100, 100, "ロロロ");
    dc.SelectClipRgn(nullptr);
    dc.SelectObject(old);
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);
    for (const std::string& stream : PdfStreams(file))
        if (stream.find(" Tj") != std::string::npos) pages.push_back(stream);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(Count(pages[0], "W* n") + Count(pages[0], "W n"), 0) << pages[0];
    EXPECT_GE(Count(pages[1], "W* n") + Count(pages[1], "W n"), 1) << pages[1];
    QString prefix = QString::fromStdString(TmpFile("textclip"));
    RunTool("pdftoppm", {"-r", "300", "-png", QString::fromStdString(file), prefix});
    for (int page = 0; page < 2; ++page) {
        QImage picture(prefix + QString("-%1.png").arg(page + 1));
        ASSERT_FALSE(picture.isNull());
        // Ink in the last glyph's cell only where the clip lets it through.
        bool ink = false;
        for (int y = 100; y < 100 + tm.tmHeight && !ink; ++y)
            for (int x = 100 + line.cx * 3 / 4; x < 100 + line.cx && !ink; ++x)
                ink = qGray(picture.pixel(x, y)) < 128;
        EXPECT_EQ(ink, page == 0) << "page " << page + 1;
    }
}

TEST(PrintPdf, FillsJoinOnePathUnlessTheyOverlapOneHeldBefore) {
    // A fill that lies between fills held already joins them, wherever it
    // comes in order; one that overlaps any of them starts a path of its own.
    std::string file = TmpFile("joins.pdf");
    PrinterSettings s = PdfSettings(1000, 1000, 300);
    CPrinterDC dc(s, file);
    ASSERT_GT(dc.StartDoc("joins"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    dc.FillSolidRect(100, 100, 20, 200, RGB(0, 0, 0));
    dc.FillSolidRect(300, 100, 20, 200, RGB(0, 0, 0));
    dc.FillSolidRect(200, 100, 20, 200, RGB(0, 0, 0)); // between the two
    dc.FillSolidRect(120, 400, 180, 20, RGB(0, 0, 0)); // below, inside their span
    dc.FillSolidRect(310, 250, 100, 20, RGB(0, 0, 0)); // over the second
    dc.FillSolidRect(500, 100, 20, 200, RGB(0, 0, 0)); // beside the last
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);
    std::string page;
    for (const std::string& stream : PdfStreams(file))
        if (stream.find(" re\n") != std::string::npos) page = stream;
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(Count(page, " re\n"), 6);
    EXPECT_EQ(Count(page, "\nf\n") + Count(page, "\nf*\n"), 2) << page;
}

TEST(PrintPdf, PagesGoToTheFileAsTheyAreDone) {
    // Nothing of a done page stays in memory: the file grows page by page
    // and the finished document holds every page's text in its fonts.
    std::string file = TmpFile("stream.pdf");
    PrinterSettings s = PdfSettings(1000, 1000, 300);
    CPrinterDC dc(s, file);
    ASSERT_GT(dc.StartDoc("stream"), 0);
    constexpr int kPages = 12;
    std::vector<qint64> sizes;
    for (int page = 0; page < kPages; ++page) {
        ASSERT_GT(dc.StartPage(), 0);
        sizes.push_back(QFileInfo(QString::fromStdString(file)).size());
        CFont font;
        font.CreateFont(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                        "ＭＳ Ｐゴシック");
        CFont* old = dc.SelectObject(&font);
        // Enough drawing that a page outgrows any write buffer: a line of
        // text goes in as one text object, so every line holds three texts
        // and numbers that differ.
        for (int line = 0; line < 60; ++line) {
            const std::string text = "Page " + std::to_string(page) + " 行 " + std::to_string(line);
            for (int column = 0; column < 3; ++column) {
                const std::string more = text + " " + std::to_string(line * 7919 % 1000 + column);
                dc.TextOut(20 + column * 260, 20 + line * 19, more.c_str());
            }
            dc.Rectangle(800, 20 + line * 19, 900 + page, 35 + line * 19);
        }
        dc.SelectObject(old);
        ASSERT_GT(dc.EndPage(), 0);
    }
    ASSERT_GT(dc.EndDoc(), 0);
    // Done pages reach the file while later ones are drawn (a write buffer
    // at a time), not at the end of the job.
    EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end()));
    EXPECT_GT(sizes[kPages / 2], 0);
    EXPECT_GT(sizes.back(), sizes[kPages / 2]);
    const QString pdf = QString::fromStdString(file);
    const std::string info = RunTool("pdfinfo", {pdf});
    EXPECT_NE(info.find("Pages:           12"), std::string::npos) << info;
    const std::string fonts = RunTool("pdffonts", {pdf});
    EXPECT_NE(fonts.find("IPAPGothic"), std::string::npos) << fonts;
    // pdftotext breaks proportional lines where it likes: compare without
    // spaces and line ends.
    std::string text;
    for (char ch : RunTool("pdftotext", {pdf, "-"}))
        if (ch != '\n' && ch != ' ') text += ch;
    for (int page = 0; page < kPages; ++page)
        for (int line : {0, 30}) {
            const std::string want = "Page" + std::to_string(page) + "行" + std::to_string(line);
            EXPECT_NE(text.find(want), std::string::npos) << want;
        }
}

TEST(PrintPdf, AndThenOrKeepsWhiteTransparent) {
    // The frame pictures' two passes straight onto the printer: SRCAND with
    // every non-white colour black, then SRCPAINT with white turned black.
    std::string file = TmpFile("andor.pdf");
    PrinterSettings s = PdfSettings(254, 254, 100);
    CPrinterDC dc(s, file);
    ASSERT_GT(dc.StartDoc("andor"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    dc.FillSolidRect(0, 0, 100, 100, RGB(0, 0, 255));
    BITMAPINFO bmi{};
    bmi.bmiHeader = {40, 2, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    uint8_t pass1[8] = {255, 255, 255, 0, 0, 0}; // left white, right black
    uint8_t pass2[8] = {0, 0, 0, 0, 255, 0};     // left black, right green
    dc.StretchDIBits(10, 10, 80, 40, 0, 0, 2, 1, pass1, &bmi, DIB_RGB_COLORS, SRCAND);
    dc.StretchDIBits(10, 10, 80, 40, 0, 0, 2, 1, pass2, &bmi, DIB_RGB_COLORS, SRCPAINT);
    dc.EndPage();
    dc.EndDoc();
    QString prefix = QString::fromStdString(TmpFile("andor"));
    RunTool("pdftoppm", {"-r", "100", "-png", "-singlefile", QString::fromStdString(file), prefix});
    QImage page(prefix + ".png");
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.pixel(20, 30) & 0xFFFFFF, 0x0000FFu); // white picture pixel: background shows
    EXPECT_EQ(page.pixel(70, 30) & 0xFFFFFF, 0x00FF00u); // coloured pixel painted
    EXPECT_EQ(page.pixel(5, 70) & 0xFFFFFF, 0x0000FFu);
}

TEST(PrintPdf, BitmapsGoInAtTheirResolution) {
    std::string file = TmpFile("bitmap.pdf");
    CDC dc;
    DEVMODEA dm;
    PrinterSettings s;
    s.printer = "PDF";
    FillDevMode(s, &dm);
    ASSERT_TRUE(dc.CreateDC("winspool", "PDF", file.c_str(), &dm));
    ASSERT_GT(dc.StartDoc("bitmap"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    BITMAPINFO bmi{};
    bmi.bmiHeader = {40, 4, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    uint8_t bits[2 * 12] = {};
    bits[2] = 255;
    EXPECT_EQ(dc.StretchDIBits(0, 0, 400, 200, 0, 0, 4, 2, bits, &bmi, DIB_RGB_COLORS, SRCCOPY), 2);
    dc.EndPage();
    dc.EndDoc();
    std::string info = RunTool("pdfinfo", {QString::fromStdString(file)});
    QSizeF a4 = PageSizePts(info);
    EXPECT_NEAR(a4.width(), 595.28, 0.55) << info;
    EXPECT_NEAR(a4.height(), 841.89, 0.55) << info;
    std::string images = RunTool("pdfimages", {"-list", QString::fromStdString(file)});
    // One picture of 4 x 2 pixels, stored losslessly.
    EXPECT_NE(images.find("image       4     2  rgb"), std::string::npos) << images;
    EXPECT_EQ(images.find("jpeg"), std::string::npos) << images;

    CDC bad;
    EXPECT_FALSE(bad.CreateDC("winspool", "no such printer", nullptr, nullptr));
}

// Text on the PDF printer goes in as text: the font is embedded, the text can
// be extracted, and the glyphs land where the same text lands on a raster
// page of the printer's resolution.
TEST(PrintPdf, TextGoesInAsTextWhereTheRasterPagePutsIt) {
    struct Case {
        const char* name;
        const char* face;
        int weight;
        BYTE italic, underline;
        int escapement;
        const char* text;
        const char* found; // what pdftotext must find
        const char* font;  // the embedded font pdffonts must list
    };
    const Case cases[] = {
        {"plain", "ＭＳ ゴシック", FW_NORMAL, 0, 0, 0, "ABC ラベル", "ラベル", "IPAGothic"},
        {"bold", "ＭＳ 明朝", FW_BOLD, 0, 0, 0, "Bold 太字", "太字", "IPAMincho"},
        {"italic", "ＭＳ Ｐゴシック", FW_NORMAL, 1, 1, 0, "Slant 斜体", "斜体", "IPAPGothic"},
        {"turned", "ＭＳ ゴシック", FW_NORMAL, 0, 0, 900, "上へ", "上へ", "IPAGothic"},
        {"vertical", "@ＭＳ ゴシック", FW_NORMAL, 0, 0, 2700, "縦書き", "縦書き", "IPAGothic"},
    };
    constexpr int kDpi = 300, kW = 600, kH = 300; // 60 x 30 mm
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto draw = [&](CDC& dc) {
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(254, 254);
            dc.SetViewportExt(kDpi, kDpi);
            CFont font;
            font.CreateFont(-60, 0, c.escapement, c.escapement, c.weight, c.italic, c.underline, 0,
                            SHIFTJIS_CHARSET, 0, 0, 0, 0, c.face);
            CFont* old = dc.SelectObject(&font);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(RGB(0, 0, 160));
            // Upright lines from the left, turned ones from the middle.
            if (c.escapement == 0)
                dc.TextOut(40, 100, c.text);
            else
                dc.TextOut(300, c.escapement == 900 ? 260 : 20, c.text);
            dc.SelectObject(old);
        };
        const std::string file = TmpFile((std::string("text-") + c.name + ".pdf").c_str());
        {
            const PrinterSettings s = PdfSettings(kW, kH, kDpi);
            CPrinterDC dc(s, file);
            ASSERT_GT(dc.StartDoc(c.name), 0);
            ASSERT_GT(dc.StartPage(), 0);
            draw(dc);
            dc.EndPage();
            dc.EndDoc();
        }
        const QString pdf = QString::fromStdString(file);
        const std::string fonts = RunTool("pdffonts", {pdf});
        EXPECT_NE(fonts.find(c.font), std::string::npos) << fonts;
        EXPECT_NE(fonts.find("yes"), std::string::npos) << fonts; // embedded
        const std::string text = RunTool("pdftotext", {pdf, "-"});
        std::string joined;
        for (char ch : text)
            if (ch != '\n' && ch != ' ') joined += ch;
        EXPECT_NE(joined.find(c.found), std::string::npos) << text;

        const QString prefix =
            QString::fromStdString(TmpFile((std::string("text-") + c.name).c_str()));
        RunTool("pdftoppm",
                {"-r", "300", "-aa", "no", "-aaVector", "no", "-png", "-singlefile", pdf, prefix});
        QImage printed(prefix + ".png");
        ASSERT_FALSE(printed.isNull());
        printed = printed.convertToFormat(QImage::Format_RGB32);
        const int w = kW * kDpi / 254, h = kH * kDpi / 254;
        COwnedImageDC raster(w, h, kDpi);
        draw(raster);
        raster.Image().save(prefix + "-raster.png");
        // Ink pixels of either page, and those that the other page has no
        // match for within a pixel: renderers may round a glyph's origin to
        // a whole pixel, but nothing may stand further off.
        const QImage& page = raster.Image();
        const int cw = std::min(w, printed.width()), ch = std::min(h, printed.height());
        auto inkAt = [&](const QImage& img, int x, int y) {
            return x >= 0 && y >= 0 && x < cw && y < ch && qGray(img.pixel(x, y)) < 128;
        };
        auto near = [&](const QImage& img, int x, int y, bool want) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (inkAt(img, x + dx, y + dy) == want) return true;
            return false;
        };
        int ink = 0, differ = 0;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                const bool a = inkAt(printed, x, y), b = inkAt(page, x, y);
                ink += a || b;
                differ += a != b && (!near(printed, x, y, b) || !near(page, x, y, a));
            }
        EXPECT_GT(ink, 1000);
        EXPECT_LE(differ, ink / 100) << differ << " of " << ink;
    }
}

TEST(PrintPdf, AbortRemovesTheFile) {
    std::string file = TmpFile("aborted.pdf");
    PrinterSettings s;
    s.printer = "PDF";
    s.dpi = 72;
    CPrinterDC dc(s, file);
    ASSERT_GT(dc.StartDoc("x"), 0);
    dc.StartPage();
    dc.Rectangle(0, 0, 10, 10);
    EXPECT_GT(dc.AbortDoc(), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
    EXPECT_EQ(dc.EndPage(), SP_ERROR);
}

TEST(PrintRecording, KeepsCallsAndPixelsPerPage) {
    PrinterSettings s;
    s.paperWidth = 254; // one inch square at 50 DPI: 50 dots
    s.paperHeight = 254;
    s.dpi = 50;
    CRecordingPrinterDC dc(s, 5);
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 50);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 40);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETY), 5);
    ASSERT_GT(dc.StartDoc("job"), 0);
    dc.StartPage();
    // Logical 0 on the paper corner: the view origin takes the offset back.
    dc.SetViewportOrg(-dc.GetDeviceCaps(PHYSICALOFFSETX), -dc.GetDeviceCaps(PHYSICALOFFSETY));
    dc.FillSolidRect(5, 5, 10, 10, 0);
    dc.EndPage();
    dc.StartPage();
    dc.EndPage();
    dc.EndDoc();
    ASSERT_EQ(dc.Pages().size(), 2u);
    EXPECT_EQ(dc.Pages()[0].size(), QSize(40, 40));
    EXPECT_EQ(dc.Pages()[0].pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(dc.Pages()[0].pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(dc.Pages()[1].pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(dc.JobName(), "job");
    EXPECT_EQ(dc.Log().Find("FillSolidRect((5,5,15,15),0x000000)"), 3);
    EXPECT_EQ(dc.Calls()[0], "StartDoc(\"job\")");
    EXPECT_EQ(dc.Calls().back(), "EndDoc()");
}

} // namespace

namespace {

// One page of a rectangle, to the PDF printer's own choice of file.
void PrintOnePageJob(const char* job) {
    CPrinterDC dc(PdfSettings(1000, 1000, 100));
    ASSERT_TRUE(dc.m_hDC);
    DOCINFO di{int(sizeof(DOCINFO)), job, nullptr, nullptr, 0};
    ASSERT_GT(dc.StartDoc(&di), 0);
    ASSERT_GT(dc.StartPage(), 0);
    dc.Rectangle(10, 10, 500, 500);
    ASSERT_GT(dc.EndPage(), 0);
    ASSERT_GT(dc.EndDoc(), 0);
}

} // namespace

// The PDF printer names its file after the document without the document's
// extension, never writes over an earlier file, and tells where each went.
TEST(PrintPdf, DefaultFileIsNamedAfterTheTitleAndNeverReplacesOne) {
    struct Case {
        const char* job;
        const char* file;
    };
    for (const Case& c :
         {Case{"宛名ラベル.qvd", "宛名ラベル.pdf"}, Case{"名称未設定", "名称未設定.pdf"},
          Case{"v1.2 draft.qvd", "v1.2 draft.pdf"}, Case{"a/b:c", "a_b_c.pdf"},
          Case{"notes.longext", "notes.longext.pdf"}, Case{"Price 1.5", "Price 1.5.pdf"}}) {
        const std::string path = DefaultPdfOutput(c.job);
        EXPECT_EQ(QFileInfo(QString::fromStdString(path)).fileName().toStdString(), c.file)
            << c.job;
    }

    const char* job = "numbered-job.qvd";
    const QString first = QString::fromStdString(DefaultPdfOutput(job));
    const QString folder = QFileInfo(first).path();
    const QString second = folder + "/numbered-job (2).pdf";
    const QString third = folder + "/numbered-job (3).pdf";
    for (const QString& f : {first, second, third})
        QFile::remove(f);
    std::vector<std::string> told;
    SetPdfWrittenListener([&told](const std::string& path) { told.push_back(path); });
    PrintOnePageJob(job);
    ASSERT_TRUE(QFile::exists(first));
    const qint64 firstSize = QFileInfo(first).size();
    QFile mark(first);
    ASSERT_TRUE(mark.open(QIODevice::Append));
    mark.write("%mark\n");
    mark.close();
    PrintOnePageJob(job);
    PrintOnePageJob(job);
    SetPdfWrittenListener(nullptr);
    // The first file is as the first job (and the mark) left it.
    QFile check(first);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.size(), firstSize + 6);
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_TRUE(QFile::exists(third));
    EXPECT_EQ(told, (std::vector<std::string>{first.toStdString(), second.toStdString(),
                                              third.toStdString()}));
    // Each is known for a file of the job's name; others are not.
    for (const std::string& path : told) {
        EXPECT_TRUE(IsDefaultPdfOutputOf(path, job)) << path;
        EXPECT_FALSE(IsDefaultPdfOutputOf(path, "numbered.qvd")) << path;
    }
    for (const QString& other : {folder + "/numbered-job (x).pdf", folder + "/numbered-jobs.pdf",
                                 folder + "/sub/numbered-job.pdf", QString()})
        EXPECT_FALSE(IsDefaultPdfOutputOf(other.toStdString(), job)) << other.toStdString();
    // A job without pages leaves no file (nor an empty name) behind.
    const QString fourth = folder + "/numbered-job (4).pdf";
    {
        CPrinterDC dc(PdfSettings(1000, 1000, 100));
        DOCINFO di{int(sizeof(DOCINFO)), job, nullptr, nullptr, 0};
        ASSERT_GT(dc.StartDoc(&di), 0);
        dc.EndDoc();
    }
    EXPECT_FALSE(QFile::exists(fourth));
    for (const QString& f : {first, second, third})
        QFile::remove(f);
}

// Output that cannot be written is a failed job, with the file and the
// system's reason, and leaves no file: a folder that is not there at the
// start, a device that takes no byte during the job (as a full disk).
TEST(PrintPdf, OutputThatCannotBeWrittenFailsWithItsReason) {
    TakePrintOutputFailure();
    const std::string missing = std::string(LUMORA_TEST_TMPDIR) + "/no/such/folder/out.pdf";
    {
        CPrinterDC dc(DefaultPrinterSettings(kPdfPrinterName), missing);
        DOCINFO di{int(sizeof(DOCINFO)), "Job", nullptr, nullptr, 0};
        EXPECT_LE(dc.StartDoc(&di), 0);
    }
    PrintOutputFailure failure = TakePrintOutputFailure();
    EXPECT_EQ(failure.path, missing);
    EXPECT_EQ(failure.reason, std::strerror(ENOENT));
    EXPECT_TRUE(TakePrintOutputFailure().path.empty()) << "taken once";

    // Every Linux system has the full device; the disk-full case is told by it.
    ASSERT_EQ(::access("/dev/full", W_OK), 0) << "no writable /dev/full";
    {
        CPrinterDC dc(DefaultPrinterSettings(kPdfPrinterName), "/dev/full");
        DOCINFO di{int(sizeof(DOCINFO)), "Job", nullptr, nullptr, 0};
        ASSERT_GT(dc.StartDoc(&di), 0);
        int pageResult = 1;
        for (int page = 0; page < 4 && pageResult > 0; ++page) {
            ASSERT_GT(dc.StartPage(), 0);
            for (int line = 0; line < 60; ++line)
                dc.TextOut(20, 20 + line * 19, ("line " + std::to_string(line)).c_str());
            pageResult = dc.EndPage();
        }
        if (pageResult > 0)
            EXPECT_LE(dc.EndDoc(), 0);
        else
            dc.AbortDoc();
    }
    failure = TakePrintOutputFailure();
    EXPECT_EQ(failure.path, "/dev/full");
    EXPECT_EQ(failure.reason, std::strerror(ENOSPC));
    EXPECT_EQ(::access("/dev/full", F_OK), 0) << "a device named as the output is not removed";
}
