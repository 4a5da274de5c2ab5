// Symbols drawn through the drawing road onto printers, read back by tools
// we did not write: zbarimg reads every symbology at its default and its
// smallest module width, turned four ways, at 300 and 600 DPI; zint's module
// patterns match a scan line through the bars; merge rows of QR codes give
// back their bytes at versions 1 to 40.
#include <gtest/gtest.h>

#include <QtGui/QImage>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "merge/LinkType.h"
#include "merge/TextTable.h"
#include "platform/core/TextCodec.h"
#include "platform/print/PrinterDC.h"
#include "platform/print/RecordingPrinter.h"
#include "symbols/BarcodeObjDrawer.h"
#include "tests/symbols/drawers/DrawerSupport.h"

namespace {

using bartest::HaveTool;

// One row of the table both zbar tests walk. The typed text goes into the barcode and the report
// must match zbarimg's whole answer, so it also holds what the drawing adds: 491234567890 comes
// back with the check digit 4, and 4015-6$ with the letter A at both ends. The small width is used
// by the first test only; 190 micrometres are 2.24 pixels at 300 DPI.
struct Symbol {
    int symbology;
    const char* typed;
    const char* read; // zbarimg's report
    int smallModule;  // micrometres
};

// Check digits as the library adds them.
const Symbol kSymbols[] = {
    {BARCODE_JAN_STD, "491234567890", "EAN-13:4912345678904", 260},
    {BARCODE_JAN_OMT, "4512345", "EAN-8:45123450", 260},
    {BARCODE_DISTRIBUTION_STD, "1490123456789", "I2/5:14901234567891", 250},
    {BARCODE_DISTRIBUTION_EXP, "123456789012345", "I2/5:1234567890123452", 250},
    {BARCODE_DISTRIBUTION_ADD, "24680", "I2/5:246804", 250},
    {BARCODE_ITF, "12345678", "I2/5:12345678", 250},
    {BARCODE_NW7, "4015-6$", "Codabar:A4015-6$A", 250},
    {BARCODE_CODE39, "LUMORA-8 X", "CODE-39:LUMORA-8 X", 250},
    {BARCODE_CODE128, "Lumora 8.0!", "CODE-128:Lumora 8.0!", 190},
};

// The barcode's upright extent (0.1 mm) with a margin around it.
RECT SymbolRect(CObjBarcode& obj) {
    // The layout is made in a rectangle far larger than a symbol, so that the 1 x 1 rectangle the
    // tests create their objects with does not count. A layout that fails gives an empty
    // rectangle, which the first test catches by its right edge of 0. The 100 added to each side
    // are 10 mm.
    std::vector<int32_t> elements;
    BarcodeLayout layout;
    const RECT big{0, 0, 20000, 20000};
    if (LayoutBarcode(obj, nullptr, big, elements, layout) <= 0) return RECT{};
    const CRect total(layout.total);
    return RECT{0, 0, total.Width() + 100, total.Height() + 100};
}

// One page of the recording printer of the given size (0.1 mm), the object
// drawn on it through the drawing road; `background` fills the page first.
QImage PrintOnRecordingPrinter(CObjBase& obj, int width, int height, int dpi,
                               COLORREF background = RGB(255, 255, 255), int mergeRow = -1,
                               const CTextTable* table = nullptr) {
    PrinterSettings settings;
    settings.paperWidth = width;
    settings.paperHeight = height;
    settings.dpi = static_cast<SHORT>(dpi);
    CRecordingPrinterDC dc(settings);
    // The order matters: the fill and the drawing take 0.1 mm units, so the mapping has to be set
    // on the open page before them, and the fill has to come before the object or it would cover
    // it.
    dc.StartDoc("check");
    dc.StartPage();
    drawtest::MapLometric(dc, dpi);
    dc.FillSolidRect(0, 0, width, height, background);
    drawtest::DrawThroughRoad(dc, obj, dpi, mergeRow, nullptr, table);
    dc.EndPage();
    dc.EndDoc();
    // Without a recorded page the image is null. Its width and height are 0, so BarRow gives 0 and
    // RunsAlong gives no runs instead of reading a pixel.
    return dc.Pages().empty() ? QImage() : dc.Pages().front();
}

// Runs of equal darkness along row y between the first and the last dark pixel.
std::vector<int> RunsAlong(const QImage& image, int y) {
    // The light margins are dropped, so the runs alternate dark, light, dark, begin and end with a
    // bar, and are odd in number. A row of light, dark, dark, light, dark gives 2, 1, 1; a row
    // without dark pixels gives an empty list.
    std::vector<int> runs;
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) {
            if (first < 0) first = x;
            last = x;
        }
    if (first < 0) return runs;
    // The walk starts on a pixel known to be dark, so the first run needs no test of its own.
    bool dark = true;
    int length = 0;
    for (int x = first; x <= last; ++x) {
        const bool d = qGray(image.pixel(x, y)) < 128;
        if (d == dark) {
            ++length;
        } else {
            runs.push_back(length);
            dark = d;
            length = 1;
        }
    }
    // The loop stores a run only when the darkness changes, so the last bar is still open here.
    runs.push_back(length);
    return runs;
}

// The counterpart of RunsAlong for a string of 1 for dark and 0 for light modules, so that both
// lists can be compared index by index. The string 0011010 is cut to 1101 and gives 2, 1, 1; a
// string without a 1 gives an empty list.
std::vector<int> ModuleRuns(const std::string& modules) {
    std::vector<int> runs;
    const size_t first = modules.find('1'), last = modules.rfind('1');
    if (first == std::string::npos) return runs;
    char current = '1';
    int length = 0;
    for (size_t i = first; i <= last; ++i) {
        if (modules[i] == current) {
            ++length;
        } else {
            runs.push_back(length);
            current = modules[i];
            length = 1;
        }
    }
    runs.push_back(length);
    return runs;
}

// The row through the middle of the bars of an upright symbol.
int BarRow(const QImage& image) {
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    // The row lies a third of the way down from the first to the last dark row: 30 and 330 give
    // 130. This keeps it away from the lower end, where a text line would stand.
    return top < 0 ? 0 : top + (bottom - top) / 3;
}

} // namespace

// The object's rectangle centred on a page that holds it turned by the
// angle; the page's size (0.1 mm) comes back.
SIZE PlaceForTurn(CObjBarcode& obj, const RECT& upright, int angle) {
    // A turn by 90 or 270 degrees swaps the sides of the page, but the rectangle itself stays
    // upright. For 400 x 200 at 90 degrees the page is 200 x 400 and the rectangle runs from
    // (-100, 100) to (300, 300). It sticks out of the page, yet its centre (100, 200) is the
    // page's centre, so the symbol fits once it is turned about that point.
    const bool quarter = angle % 180 != 0;
    const SIZE page{quarter ? upright.bottom : upright.right,
                    quarter ? upright.right : upright.bottom};
    const int left = (page.cx - upright.right) / 2, top = (page.cy - upright.bottom) / 2;
    obj.SetRect(RECT{left, top, left + upright.right, top + upright.bottom});
    obj.SetAngle(angle);
    return page;
}

TEST(ScanCheck, ZbarReadsEveryBarcodeAtBothResolutions) {
    ASSERT_TRUE(HaveTool("zbarimg")) << "zbarimg is installed by scripts/setup";
    int index = 0;
    for (const Symbol& s : kSymbols) {
        // This object is only asked for its symbology's kind, so its rectangle does not matter.
        auto probe = drawtest::MakeBarcode(s.symbology, s.typed, RECT{0, 0, 1, 1});
        const bool narrowWide = !probe->GetSymbology().UsesModuleWidths();
        // The distribution codes are ITF with other lengths: ITF itself
        // goes through every ratio.
        const bool allRatios =
            narrowWide && (s.symbology == BARCODE_ITF || s.symbology == BARCODE_NW7 ||
                           s.symbology == BARCODE_CODE39);
        for (bool small : {false, true}) {
            for (int dpi : {300, 600}) {
                // Ratios are in tenths, so 25 means wide bars 2.5 times the narrow ones. The 0
                // stands for codes built from module widths and leaves the object's ratio
                // untouched.
                std::vector<int> ratios{0};
                // Ratio 20 is tried at 600 DPI only. ITF therefore gives 2 ratios at 300 DPI and 3
                // at 600, which with 4 angles and 2 module widths makes 40 images.
                if (allRatios)
                    ratios = dpi == 600 ? std::vector<int>{20, 25, 30} : std::vector<int>{25, 30};
                else if (narrowWide)
                    ratios = {25};
                for (int ratio : ratios) {
                    for (int angle : {0, 90, 180, 270}) {
                        const std::string name = std::string(s.read) + (small ? " small" : "") +
                                                 " dpi " + std::to_string(dpi) + " ratio " +
                                                 std::to_string(ratio) + " angle " +
                                                 std::to_string(angle);
                        SCOPED_TRACE(name);
                        // Each image gets a new object, since width, ratio, rectangle and angle
                        // are all set on it and would carry over to the next case.
                        auto obj = drawtest::MakeBarcode(s.symbology, s.typed, RECT{0, 0, 1, 1});
                        if (small) obj->SetModuleWidth(s.smallModule);
                        if (ratio) obj->SetRatio(ratio);
                        // Module width and ratio have to be set before this, because the page is
                        // sized from the layout they produce.
                        const RECT r = SymbolRect(*obj);
                        ASSERT_GT(r.right, 0);
                        const SIZE page = PlaceForTurn(*obj, r, angle);
                        const QImage image = PrintOnRecordingPrinter(*obj, page.cx, page.cy, dpi);
                        const std::string path = "scan_" + std::to_string(index++) + ".pbm";
                        // The option sets zbar's minimum length for interleaved 2 of 5 to two
                        // digits, so the table's short codes such as 246804 are not dropped for
                        // their length. Comparing with a list of one entry makes a second, false
                        // reading fail as well as a missing one.
                        EXPECT_EQ(drawtest::ReadWithZbar(image, path, {"-Si25.min-length=2"}),
                                  std::vector<std::string>{s.read});
                        std::filesystem::remove(path);
                    }
                }
            }
        }
    }
}

TEST(ScanCheck, ZbarReadsThePdfPrinterAtSixHundredDpi) {
    ASSERT_TRUE(HaveTool("zbarimg"));
    ASSERT_TRUE(HaveTool("pdftoppm")) << "poppler-utils is installed by scripts/setup";
    int index = 0;
    for (const Symbol& s : kSymbols) {
        for (int angle : {0, 90}) {
            // Only one code built on digits and one on text are also turned here, so the 9 symbols
            // make 11 PDF files.
            if (angle && s.symbology != BARCODE_JAN_STD && s.symbology != BARCODE_CODE128) continue;
            SCOPED_TRACE(std::string(s.read) + " angle " + std::to_string(angle));
            auto obj = drawtest::MakeBarcode(s.symbology, s.typed, RECT{0, 0, 1, 1});
            const SIZE page = PlaceForTurn(*obj, SymbolRect(*obj), angle);
            const std::string stem = "pdf_" + std::to_string(index++);
            {
                // The printer lives in a block of its own, so it is destroyed before pdftoppm
                // opens the file.
                PrinterSettings settings;
                settings.printer = "PDF";
                settings.paperWidth = page.cx;
                settings.paperHeight = page.cy;
                settings.dpi = 600;
                CPrinterDC dc(settings, stem + ".pdf");
                ASSERT_GT(dc.StartDoc("check"), 0);
                dc.StartPage();
                // Device coordinates start at the corner of the printable area. Moving the origin
                // back by the physical offset, in device pixels, puts (0, 0) on the corner of the
                // paper, where PlaceForTurn counts from.
                const CPoint offset(-dc.GetDeviceCaps(PHYSICALOFFSETX),
                                    -dc.GetDeviceCaps(PHYSICALOFFSETY));
                drawtest::MapLometric(dc, dc.GetDeviceCaps(LOGPIXELSX));
                dc.SetViewportOrg(offset);
                drawtest::DrawThroughRoad(dc, *obj, 600);
                dc.EndPage();
                dc.EndDoc();
            }
            // With -singlefile the output name gets no page number, and with -mono it is a PBM, so
            // the picture is found under the stem plus .pbm below.
            ASSERT_EQ(bartest::RunTool(
                          {"pdftoppm", "-r", "600", "-mono", "-singlefile", stem + ".pdf", stem})
                          .exitCode,
                      0);
            EXPECT_EQ(bartest::DecodeWithZbar(stem + ".pbm", {"-Si25.min-length=2"}),
                      std::vector<std::string>{s.read});
            std::filesystem::remove(stem + ".pdf");
            std::filesystem::remove(stem + ".pbm");
        }
    }
}

// A barcode of ours and the zint options and data of the same symbol.
struct ZintCase {
    int symbology;
    const char* text;
    std::vector<std::string> zint;
    const char* data;
};

// Our barcode drawn upright at 600 DPI without its text line, and zint's
// module runs of the same symbol.
struct DrawnAndZint {
    // These are printer pixels and the other list is whole modules, so the tests scale or classify
    // the values before comparing them.
    std::vector<int> drawn;
    std::vector<int> modules;
};

DrawnAndZint DrawAndDump(CObjBarcode& obj, const ZintCase& c) {
    // The text has to go before the measuring and drawing: its dark pixels would otherwise move
    // the row BarRow picks. The caller's object keeps this setting and the new rectangle.
    obj.SetShowText(0);
    const RECT r = SymbolRect(obj);
    obj.SetRect(r);
    const QImage page = PrintOnRecordingPrinter(obj, r.right, r.bottom, 600);
    DrawnAndZint out;
    out.drawn = RunsAlong(page, BarRow(page));
    // ITF's bearer frame crosses the scan line on both sides.
    if (obj.HasBearerBar() && out.drawn.size() > 4)
        out.drawn = std::vector<int>(out.drawn.begin() + 2, out.drawn.end() - 2);
    // A linear symbol has the same modules all the way down, so the first row is enough. If zint
    // returns no rows the list stays empty and the callers stop at their check for that.
    const std::vector<std::string> rows = bartest::ZintModuleRows(c.zint, c.data);
    if (!rows.empty()) out.modules = ModuleRuns(rows.front());
    return out;
}

TEST(ScanCheck, ScanLineHasZintsModuleRuns) {
    ASSERT_TRUE(HaveTool("zint")) << "zint is installed by scripts/setup";
    const ZintCase cases[] = {
        {BARCODE_CODE128, "Lumora-A", {"-b", "CODE128B"}, "Lumora-A"},
        {BARCODE_JAN_STD, "491234567890", {"-b", "EANX"}, "491234567890"},
    };
    for (const ZintCase& c : cases) {
        for (bool small : {false, true}) {
            SCOPED_TRACE(std::string(c.text) + (small ? " small" : ""));
            auto obj = drawtest::MakeBarcode(c.symbology, c.text, RECT{0, 0, 1, 1});
            if (small) obj->SetModuleWidth(c.symbology == BARCODE_CODE128 ? 190 : 260);
            const auto [drawn, modules] = DrawAndDump(*obj, c);
            ASSERT_FALSE(modules.empty());
            // The loop below indexes both lists with one counter, so a difference in length has to
            // end the test here.
            ASSERT_EQ(drawn.size(), modules.size());
            // Module widths are in micrometres and an inch has 25400 of them. At 190 a module is
            // 4.49 pixels, so a bar of two modules should be 8.98 and may be drawn as 8 or 9
            // pixels, but not 10.
            const double pixelsPerModule = obj->GetModuleWidth() * 600.0 / 25400.0;
            for (size_t i = 0; i < drawn.size(); ++i)
                EXPECT_LE(std::abs(drawn[i] - modules[i] * pixelsPerModule), 1.0) << i;
        }
    }
}

TEST(ScanCheck, NarrowWideCodesHaveZintsSequence) {
    ASSERT_TRUE(HaveTool("zint"));
    // Our NW7 adds its start and stop letters itself, while zint has to be given them in the data.
    const ZintCase cases[] = {
        {BARCODE_CODE39, "LUMORA-8", {"-b", "CODE39"}, "LUMORA-8"},
        {BARCODE_NW7, "4015-6$", {"-b", "CODABAR"}, "A4015-6$A"},
        {BARCODE_ITF, "12345678", {"-b", "C25INTER"}, "12345678"},
    };
    for (const ZintCase& c : cases) {
        for (int ratio : {20, 25, 30}) {
            SCOPED_TRACE(std::string(c.text) + " ratio " + std::to_string(ratio));
            auto obj = drawtest::MakeBarcode(c.symbology, c.text, RECT{0, 0, 1, 1});
            obj->SetRatio(ratio);
            const auto [drawn, modules] = DrawAndDump(*obj, c);
            ASSERT_FALSE(modules.empty());
            ASSERT_EQ(drawn.size(), modules.size());
            const double narrow = obj->GetModuleWidth() * 600.0 / 25400.0;
            // The limit lies halfway between a narrow and a wide bar. For a module of 250
            // micrometres and ratio 25 these are 5.91 and 14.76 pixels, so the limit is 10.33.
            // Zint's own ratio may differ from ours, which is why only the order of wide and
            // narrow is compared.
            const double threshold = narrow * (1.0 + ratio / 10.0) / 2.0;
            std::string ours, theirs;
            for (size_t i = 0; i < drawn.size(); ++i) {
                ours += drawn[i] > threshold ? 'W' : 'n';
                theirs += modules[i] > 1 ? 'W' : 'n';
            }
            EXPECT_EQ(ours, theirs);
        }
    }
}

TEST(ScanCheck, MergeRowsOfQRCodesGiveBackTheirBytes) {
    ASSERT_TRUE(HaveTool("zbarimg"));
    CTextTable table;
    table.SetLinkMode(1);
    struct Version {
        int version;
        int cell;       // 0.01 mm
        size_t repeats; // of the row's pattern
    };
    // The label is 7 bytes in CP932 and each further piece 9, so the rows hold 7, 70, 358 and 988
    // bytes.
    const Version versions[] = {{1, 40, 1}, {10, 40, 8}, {25, 40, 40}, {40, 30, 110}};
    for (const Version& v : versions) {
        for (int row = 0; row < 2; ++row) {
            std::string text = "ラベル" + std::to_string(row);
            for (size_t i = 1; i < v.repeats; ++i)
                text += " 行" + std::to_string(row) + "-印刷";
            table.SetCell(1, row, text);
        }
        CObjQRCode qr;
        // The object's own text differs from both cells, so a drawing that ignored the merge row
        // would fail the comparison.
        qr.GetContents().m_text.m_text = "own";
        qr.GetLink().SetColumn(1);
        qr.SetAutoSize(FALSE);
        qr.SetVersion(v.version);
        qr.SetModuleSize(v.cell);
        // Version and module size are set before this because the page and the rectangle are sized
        // from them. Both rows share the same side.
        const int side = GetQRCodeExtent(qr) + 100;
        qr.SetRect(RECT{0, 0, side, side});
        for (int dpi : {300, 600}) {
            for (int row = 0; row < 2; ++row) {
                SCOPED_TRACE("version " + std::to_string(v.version) + " dpi " +
                             std::to_string(dpi) + " row " + std::to_string(row));
                // The page is filled with black first, so the light cells and the light margin a
                // reader needs have to come from the object's own drawing.
                const QImage page =
                    PrintOnRecordingPrinter(qr, side, side, dpi, RGB(0, 0, 0), row, &table);
                const std::string path = "qr_" + std::to_string(v.version) + "_" +
                                         std::to_string(dpi) + "_" + std::to_string(row) + ".pbm";
                ASSERT_TRUE(bartest::WritePbm(drawtest::Bilevel(page), path));
                // Raw output leaves out the symbology's name, and the binary setting keeps zbar
                // from converting the text, so the bytes arrive as they are stored in the symbol.
                const bartest::ToolResult read =
                    bartest::RunTool({"zbarimg", "-q", "--raw", "-Sbinary", path});
                std::string bytes = read.out;
                // At most one line end is taken off, the one the tool may add after the data.
                if (!bytes.empty() && bytes.back() == '\n') bytes.pop_back();
                // The table holds UTF-8 but the symbol carries CP932, so the cell is converted
                // before comparing.
                EXPECT_EQ(bytes, Utf8ToCp932(table.GetCell(1, row)));
                std::filesystem::remove(path);
            }
        }
    }
}
