// Barcodes and QR codes made through the pages, printed on one page of the
// PDF printer at 300 DPI and read back by zbarimg: what the user typed is
// what a scanner reads.
#include "SymbolPaneFixture.h"

#include <algorithm>
#include <filesystem>

#include "APP/panes/QRCarrierDlgs.h"
#include "platform/core/TextCodec.h"
#include "platform/print/PrinterDC.h"
#include "tests/symbols/drawers/DrawerSupport.h"

namespace {

using SymbolReadBack = SymbolPaneFixture;
using B = CBarcodePage;
using Q = CQRCodePage;

// One expected symbol. The id is enough to find the object again at print time, whatever steps
// replaced it in between.
struct Made {
    uint32_t id;
    std::string read; // what zbarimg reads, as UTF-8
};

TEST_F(SymbolReadBack, EverySymbologyAndPayloadMadeThroughThePagesIsReadBack) {
    // A missing tool fails the test at once instead of skipping it, before any symbol is made.
    ASSERT_TRUE(bartest::HaveTool("zbarimg")) << "zbarimg is installed by scripts/setup";
    ASSERT_TRUE(bartest::HaveTool("pdftoppm")) << "poppler-utils is installed by scripts/setup";
    // Check digits as the library adds them.
    const struct {
        int symbology;
        const char* typed;
        // The first row shows the check digit: the digits in odd places sum to 29, those in even
        // places also to 29 and count three times, 29 + 87 = 116, so 4 brings it to 120.
        const char* read;
    } barcodes[] = {
        {BARCODE_JAN_STD, "491234567890", "4912345678904"},
        {BARCODE_JAN_OMT, "4512345", "45123450"},
        {BARCODE_DISTRIBUTION_STD, "1490123456789", "14901234567891"},
        {BARCODE_DISTRIBUTION_EXP, "123456789012345", "1234567890123452"},
        {BARCODE_DISTRIBUTION_ADD, "24680", "246804"},
        {BARCODE_ITF, "12345678", "12345678"},
        {BARCODE_NW7, "4015-6$", "B4015-6$C"},
        {BARCODE_CODE39, "lumora-8 x", "LUMORA-8 X"},
        {BARCODE_CODE128, "Lumora 8.0!", "Lumora 8.0!"},
    };
    std::vector<Made> made;
    int row = 0;
    for (const auto& c : barcodes) {
        SCOPED_TRACE(c.read);
        // Each object starts as an empty JAN code, so its final symbology and data come from the
        // page and not from the fixture.
        CObjBarcode* obj = AddBarcode({0, 0, 100, 100}, BARCODE_JAN_STD, "");
        const uint32_t id = obj->GetId();
        Select(obj);
        CBarcodePage* page = BarcodePage();
        ASSERT_NE(page, nullptr);
        // The constant serves directly as the list index, so the page's list must keep the order
        // of the symbology constants.
        Choose(page, B::IDC_SYMBOLOGY, c.symbology);
        TypeKeys(page, B::IDC_DATA, c.typed, true);
        TypeKeys(page, B::IDC_BAR_HEIGHT, "12", true);
        // The logistics codes' 1 mm bars would not fit the page's column.
        const bool itf = c.symbology >= BARCODE_DISTRIBUTION_STD && c.symbology <= BARCODE_ITF;
        // This width is stored in thousandths of a millimetre, 0.5 becoming 500, while the bar
        // height uses hundredths, 12 becoming 1200.
        if (itf) TypeKeys(page, B::IDC_MODULE_WIDTH, "0.5", true);
        if (c.symbology == BARCODE_NW7) {
            // Entries 1 and 2 are B and C, which is why the table expects "B4015-6$C" for the
            // typed "4015-6$".
            Choose(page, B::IDC_START_CHAR, 1);
            Choose(page, B::IDC_STOP_CHAR, 2);
        }
        // Roomy frames: the drawer fits the bars inside.
        CObjBarcode* now = BarcodeNow(id);
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->GetBarHeight(), 1200);
        if (itf) {
            EXPECT_EQ(now->GetModuleWidth(), 500);
        }
        // Frames are 220 high at a pitch of 260, which leaves 40 between rows. The ninth row, row
        // 8, runs from 2180 to 2400.
        now->SetRect(RECT{100, 100 + row * 260, 1500, 100 + row * 260 + 220});
        made.push_back({id, c.read});
        ++row;
        view->ClearSelection();
    }

    // QR: the plain text and each phone payload through its dialog; the
    // payload texts are those of the payload formats' own table.
    const struct {
        int comboIndex; // -1: plain text; -2: an au mail, which no list entry makes
        UINT dialog;
        std::vector<std::string> typed;
        // Null means that the expected text is taken from the payload's own BuildText after the
        // dialog has filled it.
        const char* read;
    } codes[] = {
        {-1, 0, {"Lumora ラベル 123"}, "Lumora ラベル 123"},
        {0,
         7595,
         {"山田太郎", "ﾔﾏﾀﾞﾀﾛｳ", "03-1234-5678"},
         "MECARD:N:山田太郎;SOUND:ﾔﾏﾀﾞﾀﾛｳ;TEL:03-1234-5678;TEL-AV:;EMAIL:;NOTE:;;"},
        {1, 7596, {"a", "b", "1"}, nullptr},
        {2, 7593, {"a", "b", "1"}, nullptr},
        {3, 7598, {"to@example.jp", "s", "b"}, nullptr},
        {-2,
         // zbarimg reports equal symbols once: the au mail has its own address.
         7599,
         {"au@example.jp", "件名", "本文"},
         "MAILTO:au@example.jp\r\nSUBJECT:件名\r\nBODY:本文\r\n"},
        {4,
         7597,
         {"someone@example.jp", "件名", "本文"},
         "MAILTO:someone@example.jp\r\nSUBJECT:件名\r\nBODY:本文\r\n"},
        {5,
         7600,
         {"ラベル", "https://example.jp/"},
         "MEBKM:TITLE:ラベル;URL:https://example.jp/;;"},
    };
    int column = 0;
    for (const auto& c : codes) {
        CObjQRCode* qr =
            AddQRCode({0, 0, 200, 200}, "", c.comboIndex == -2 ? QRK_AU_MAIL : QRK_TEXT);
        const uint32_t id = qr->GetId();
        Select(qr);
        CQRCodePage* page = QRPage();
        ASSERT_NE(page, nullptr);
        if (c.comboIndex == -1) {
            TypeKeys(page, Q::IDC_CONTENT, c.typed[0].c_str(), true);
        } else {
            if (c.comboIndex >= 0) {
                Click(page, Q::IDC_KIND_PHONE);
                Choose(page, Q::IDC_PHONE_KIND, c.comboIndex);
            }
            // The answer has to be in place before the click below, because the click runs the
            // modal dialog to its end.
            responses.responder->AnswerDialog(c.dialog, [&c](const ModalRequest& request) {
                HWND dlg = WindowOfWidget(request.widget);
                size_t n = 0;
                for (HWND w = ::GetWindow(dlg, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
                    if (GetClassNameString(w) == "Edit" && n < c.typed.size())
                        ::SetWindowText(w, c.typed[n++].c_str());
                return IDOK;
            });
            Click(page, Q::IDC_EDIT_CONTENT);
            // No step left over proves that the dialog really opened and used its answer.
            EXPECT_EQ(responses.responder->PendingSteps(), 0u);
        }
        CObjQRCode* now = QRNow(id);
        ASSERT_NE(now, nullptr);
        // Two columns to the right of the barcodes, which end at 1500. For column 3, x is 1700 +
        // 450 = 2150 and y is 100 + 440 = 540; the last code ends at 2550 by 1820.
        const int x = 1700 + (column % 2) * 450, y = 100 + (column / 2) * 440;
        now->SetRect(RECT{x, y, x + 400, y + 400});
        if (c.comboIndex == -2) {
            EXPECT_EQ(now->GetKind(), QRK_AU_MAIL);
        }
        std::string read = c.read ? std::string(c.read) : now->GetContent().BuildText();
        made.push_back({id, read});
        ++column;
        view->ClearSelection();
    }

    // One page for all of them.
    const std::string stem = (std::filesystem::temp_directory_path() / "lumora_symbols").string();
    {
        PrinterSettings settings;
        settings.printer = "PDF";
        // Wide and high enough for the whole layout, which reaches 2550 across and 2400 down.
        settings.paperWidth = 2700;
        settings.paperHeight = 2600;
        settings.dpi = 300;
        // The device context lives only in this block, so it is gone before pdftoppm opens the
        // file.
        CPrinterDC dc(settings, stem + ".pdf");
        ASSERT_GT(dc.StartDoc("symbols"), 0);
        dc.StartPage();
        // Device origin is the corner of the printable area. The negative offset moves it to the
        // corner of the paper.
        const CPoint offset(-dc.GetDeviceCaps(PHYSICALOFFSETX), -dc.GetDeviceCaps(PHYSICALOFFSETY));
        drawtest::MapLometric(dc, dc.GetDeviceCaps(LOGPIXELSX));
        dc.SetViewportOrg(offset);
        for (const Made& m : made)
            drawtest::DrawThroughRoad(dc, *doc->FindObject(view->GetLabelNo(), m.id), 300);
        dc.EndPage();
        dc.EndDoc();
    }
    // With -singlefile no page number is added to the name, and -mono writes a PBM, so the result
    // is stem.pbm as the next command expects.
    ASSERT_EQ(
        bartest::RunTool({"pdftoppm", "-r", "300", "-mono", "-singlefile", stem + ".pdf", stem})
            .exitCode,
        0);
    // --raw leaves out the symbology prefix, min-length lets short Interleaved 2 of 5 codes
    // through, and binary keeps zbarimg from converting the QR bytes.
    const bartest::ToolResult zbar = bartest::RunTool(
        {"zbarimg", "-q", "--raw", "-Si25.min-length=2", "-Sbinary", stem + ".pbm"});
    // The raw bytes of every symbol; QR data is in the Japanese code page.
    std::string out = zbar.out;
    for (const Made& m : made) {
        const std::string bytes = Utf8ToCp932(m.read);
        const size_t at = out.find(bytes);
        EXPECT_NE(at, std::string::npos) << m.read << "\nzbarimg read:\n" << Cp932ToUtf8(zbar.out);
        // Each match is removed so that it cannot serve twice. The order of made matters too:
        // "12345678" also occurs inside "1234567890123452", which stands earlier in the list and
        // is already gone when the shorter text is looked for.
        if (at != std::string::npos) out.erase(at, bytes.size());
    }
    std::filesystem::remove(stem + ".pdf");
    std::filesystem::remove(stem + ".pbm");
}

} // namespace
