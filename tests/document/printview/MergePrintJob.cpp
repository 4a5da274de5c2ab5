/*
 * Builds merge-print jobs from row numbers alone, then saves them or prints them to a PDF. The row
 * functions feed both the CSV of WriteFields and the merge table filled by Build, so a printed
 * page can be checked against the same data. Build opens the paper, puts the linked designs on
 * label 1 and then fills the table's columns; Save and PrintHeadless work on a document built that
 * way. A ScopedActiveDocument should live through the print, since the merge tables take their row
 * range from a source shared by the process. PrintHeadless also changes shared state: the
 * application's printer settings and the PDF path of the next job.
 */
#include "tests/document/printview/MergePrintJob.h"

#include <QtCore/QFileInfo>

#include <cstdio>
#include <fstream>

#include "document/VRNDoc.h"
#include "framework/printing/ViewIsotropicPrinting.h"
#include "merge/LinkType.h"
#include "objects/text/ObjText.h"
#include "platform/print/PrinterBlocks.h"
#include "platform/print/PrinterDC.h"
#include "platform/print/Printers.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/bars/ControlBar.h"
#include "platform/ui/docview/FrameWnd.h"
#include "symbols/BarcodeLib.h"
#include "symbols/BarcodeRules.h"
#include "symbols/ObjBarcode.h"
#include "symbols/ObjQRCode.h"
#include "tests/document/printview/AddressRows.h"

namespace mergejob {

// The number is padded to at least four digits, not cut to four: row 7 gives 0007 and row 12345
// keeps its five digits.
std::string RowText(int row) {
    char text[64];
    std::snprintf(text, sizeof text, "Customer %04d 山田太郎", row);
    return text;
}

// Twelve digits for any row from 0 up, since even the largest int added to 490000000000 stays
// below 493000000000. The barcode's width therefore does not change from row to row.
std::string RowBarcode(int row) {
    return std::to_string(490000000000LL + row);
}

std::string RowUrl(int row) {
    char text[64];
    std::snprintf(text, sizeof text, "https://example.jp/item/%06d?ref=label", row);
    return text;
}

// Row 7, for example, gives postcode 510-0007 (150 + 7 % 5 * 180), block numbers 1-1-8, room 801
// ((7 % 9 + 1) * 100 + 7 % 7 + 1) and code 490000000007.
AddressRow RowAddress(int row) {
    AddressRow out;
    out.address = addressrows::Postcode(row) + " " + addressrows::Place(row);
    out.building = addressrows::Building(row);
    out.name = addressrows::Name(row);
    out.code = RowBarcode(row);
    char url[64];
    std::snprintf(url, sizeof url, "https://example.jp/c/%06d", row);
    out.url = url;
    return out;
}

namespace {

// Quotes the field whatever it holds, so commas and line breaks stay inside it, and doubles inner
// quotes: a"b becomes "a""b".
std::string CsvField(const std::string& s) {
    std::string out = "\"";
    for (char c : s)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

} // namespace

bool WriteFields(const std::string& path, Job job, int rows) {
    // Binary mode keeps the line ends as a single \n on Windows too.
    std::ofstream data(path, std::ios::binary);
    if (job == Job::Address) {
        data << "address,building,name,code,url\n";
        for (int r = 0; r < rows; ++r) {
            const AddressRow row = RowAddress(r);
            data << CsvField(row.address) << ',' << CsvField(row.building) << ','
                 << CsvField(row.name) << ',' << row.code << ',' << CsvField(row.url) << '\n';
        }
    } else {
        data << "text,code,url\n";
        for (int r = 0; r < rows; ++r)
            data << CsvField(RowText(r)) << ',' << RowBarcode(r) << ',' << CsvField(RowUrl(r))
                 << '\n';
    }
    // A failed open leaves the stream in a failed state through the writes that follow, so this
    // one test reports it.
    return bool(data);
}

// The lambda holds the document by reference, so the document must outlive this object: declare it
// after the document. The destructor sets the source to null and does not bring back an earlier
// one, so two of these objects do not nest.
ScopedActiveDocument::ScopedActiveDocument(CVRNDoc& doc) {
    CTextTable::SetPrintRowRangeSource([&doc](int& first, int& last) {
        doc.GetPrintConfig().GetRowRange(first, last);
        return true;
    });
}

ScopedActiveDocument::~ScopedActiveDocument() {
    CTextTable::SetPrintRowRangeSource(nullptr);
}

namespace {

// Label 1's designs, in 0.1 mm from the label's corner.
void BuildCustomerJob(CVRNDoc& doc, CTextTable& table, int rows) {
    auto* text = static_cast<CObjText*>(doc.CreateObject(nullptr, OBJ_TEXT, 1));
    text->SetFace("ＭＳ Ｐゴシック");
    text->Data().fontSize = 90;
    text->SetRect(RECT{20, 20, 420, 100});
    // Row 0's text is the design's own content; the link to column 0 ties the object to the
    // table's texts.
    text->SetText(RowText(0));
    text->GetLink().SetColumn(0);

    auto* barcode = static_cast<CObjBarcode*>(doc.CreateObject(nullptr, OBJ_BARCODE, 1));
    barcode->SetSymbology(static_cast<BYTE>(BARCODE_CODE128));
    // The defaults go in before the settings below, so that these have the last word.
    barcode->ApplySymbologyDefaults();
    barcode->SetShowText(1);
    // 0.19 mm modules: 167 modules and the quiet zones fit the 38 mm.
    barcode->SetModuleWidth(190);
    barcode->SetBarHeight(1200);
    barcode->SetText(RowBarcode(0));
    // The frame is 400 - 20 = 380 units, or 38 mm, wide; 167 modules of 0.19 mm take about 31.7 mm
    // of it.
    barcode->SetRect(RECT{20, 120, 400, 300});
    barcode->GetLink().SetColumn(1);

    auto* qr = static_cast<CObjQRCode*>(doc.CreateObject(nullptr, OBJ_QRCODE, 1));
    qr->GetContents().m_text.m_text = RowUrl(0);
    qr->SetRect(RECT{430, 100, 630, 300});
    qr->GetLink().SetColumn(2);

    for (int r = 0; r < rows; ++r) {
        table.SetCell(0, r, RowText(r));
        table.SetCell(1, r, RowBarcode(r));
        table.SetCell(2, r, RowUrl(r));
    }
}

void BuildAddressJob(CVRNDoc& doc, CTextTable& table, int rows) {
    const AddressRow first = RowAddress(0);
    // Pointers to members, in the order of the frames and of the table's columns, so that one
    // index i picks the field, its frame and its column. Reordering one of the three means
    // reordering the others.
    const std::string AddressRow::*const texts[] = {&AddressRow::address, &AddressRow::building,
                                                    &AddressRow::name};
    const Frame frames[] = {kAddressFrame, kBuildingFrame, kNameFrame};
    for (int i = 0; i < 3; ++i) {
        auto* text = static_cast<CObjText*>(doc.CreateObject(nullptr, OBJ_TEXT, 1));
        text->SetFace("ＭＳ Ｐゴシック");
        // In tenths of a point: 14 pt for the name, 9 pt for the two address lines.
        text->Data().fontSize = i == 2 ? 140 : 90;
        text->Data().autoFit = 1;
        text->SetRect(RECT{frames[i].left, frames[i].top, frames[i].right, frames[i].bottom});
        text->SetText(first.*texts[i]);
        text->GetLink().SetColumn(i);
    }

    auto* barcode = static_cast<CObjBarcode*>(doc.CreateObject(nullptr, OBJ_BARCODE, 1));
    barcode->SetSymbology(static_cast<BYTE>(BARCODE_CODE128));
    barcode->ApplySymbologyDefaults();
    barcode->SetShowText(1);
    barcode->SetModuleWidth(190);
    barcode->SetBarHeight(700);
    barcode->SetText(first.code);
    // Starts 0.5 mm below the name's frame (205 to 210) and ends 5 mm left of the QR code (400 to
    // 450).
    barcode->SetRect(RECT{20, 210, 400, 325});
    barcode->GetLink().SetColumn(3);

    auto* qr = static_cast<CObjQRCode*>(doc.CreateObject(nullptr, OBJ_QRCODE, 1));
    qr->GetContents().m_text.m_text = first.url;
    qr->SetRect(RECT{450, 135, 630, 315});
    qr->GetLink().SetColumn(4);

    for (int r = 0; r < rows; ++r) {
        const AddressRow row = RowAddress(r);
        table.SetCell(0, r, row.address);
        table.SetCell(1, r, row.building);
        table.SetCell(2, r, row.name);
        table.SetCell(3, r, row.code);
        table.SetCell(4, r, row.url);
    }
}

} // namespace

// The file is looked for before OpenPaper is tried, and either failure returns before any object
// is made. error may be null when the caller does not want the reason. With no rows the designs
// are still made, but the table gets no cells.
bool Build(CVRNDoc& doc, const std::string& appDir, int rows, std::string* error, Job job) {
    const std::string paper = appDir + "/FormData/product/L24A4.qvg";
    if (!QFileInfo::exists(QString::fromStdString(paper)) || !doc.OpenPaper(paper)) {
        if (error) *error = "cannot open the paper " + paper;
        return false;
    }
    SetEncoderLibraryFolder(appDir);
    doc.SetTitle("mergeprint");

    CTextTable& table = doc.GetMergeTable();
    table.ResetPrintState(); // every row printed, as in a new document
    if (job == Job::Address)
        BuildAddressJob(doc, table, rows);
    else
        BuildCustomerJob(doc, table, rows);
    table.SetLinkMode(1);
    CPrintConfig& config = doc.GetPrintConfig();
    // 1 prints the fronts, so half of the document's page count comes out.
    config.m_sides = 1;
    config.m_copies = 1;
    config.m_previewPage = 0;
    return true;
}

bool Save(CVRNDoc& doc, const std::string& path) {
    // QFileInfo gives size 0 for a file that does not exist, so a missing file and an empty one
    // both count as failure.
    return doc.OnSaveDocument(path) && QFileInfo(QString::fromStdString(path)).size() > 0;
}

// Points the application at the PDF printer, builds a frame that holds a print view on the
// document, sends that view the print command and takes the frame down again. Success is judged by
// the file at pdfPath, as the command's result is not looked at.
bool PrintHeadless(CVRNDoc& doc, const std::string& pdfPath, bool collate) {
    HGLOBAL devNames = CreateDevNamesBlock(kPdfPrinterName, GetPrinterPorts(kPdfPrinterName), true);
    HGLOBAL devMode = CreateDevModeBlock(kPdfPrinterName);
    if (auto* dm = static_cast<DEVMODEA*>(GlobalLock(devMode))) {
        // The driver settings count a member as set only when its bit is in dmFields, so dmCollate
        // needs DM_COLLATE beside it.
        dm->dmFields |= DM_COLLATE;
        dm->dmCollate = collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    }
    GlobalUnlock(devMode);
    SetAppPrinterBlocks(devNames, devMode);
    GlobalFree(devNames);
    GlobalFree(devMode);
    SetPdfOutputForNextJob(pdfPath);

    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CViewIsotropicPrinting);
    context.m_pCurrentDoc = &doc;
    auto* frame = new CFrameWnd; // deletes itself with its window
    if (!frame->Create(nullptr, "mergeprint", WS_OVERLAPPEDWINDOW, RECT{0, 0, 800, 600}, nullptr, 0,
                       0, &context)) {
        // The path waits for the next job; without a frame there is none, so it is cleared lest a
        // later print write to this file.
        SetPdfOutputForNextJob(std::string());
        return false;
    }
    // The handle is kept apart because the frame object is gone once its window is destroyed.
    const HWND frameWnd = frame->m_hWnd;
    const HWND view = ::GetDlgItem(frameWnd, AFX_IDW_PANE_FIRST);
    // SendMessage returns after the command has been handled, so the window can be destroyed right
    // after it.
    if (view) ::SendMessage(view, WM_COMMAND, ID_FILE_PRINT, 0);
    ::DestroyWindow(frameWnd);
    PumpMessages();
    SetPdfOutputForNextJob(std::string());
    return view && QFileInfo(QString::fromStdString(pdfPath)).size() > 0;
}

} // namespace mergejob
