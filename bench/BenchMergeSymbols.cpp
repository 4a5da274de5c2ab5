// bench-deps: symbols platform_print ext::zint
// The merge print of a label with a Code 128 barcode of 490000000000 + n and
// a QR code of "https://example.jp/item/%06d?ref=label", 1,000 rows, drawn
// through the drawing road on 24-up A4 pages at 300 DPI: with the QR caches
// warm, cold (cleared before every pass) and cleared before every drawing,
// with two QR codes a label (they share the row's entry and evict each
// other), and on the PDF printer. Next to it libzint encodes and rasterises
// the same pairs at the same pixels per module.
//
// Goals: the warm pass takes at most 3 times libzint's pairs; 1,000 cached
// rows hold at most 16 MiB (counter cache_MiB of BM_CachedRowsMemory).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QtGui/QImage>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "merge/LinkType.h"
#include "merge/TextTable.h"
#include "objects/drawing/DMObjDrawer.h"
#include "objects/drawing/DrawContext.h"
#include "platform/gdi/ImageDC.h"
#include "platform/print/PrinterDC.h"
#include "symbols/BarcodeLib.h"
#include "symbols/ObjBarcode.h"
#include "symbols/ObjQRCode.h"

namespace {
constexpr int kOurCode128 = BARCODE_CODE128;
} // namespace

#include <zint.h>

namespace {

constexpr int kRows = 1000;
constexpr int kDpi = 300;
constexpr int kColumns = 3, kLabelRows = 8;          // 24 labels a page
constexpr int kLabelWidth = 700, kLabelHeight = 371; // 0.1 mm

std::string BarcodeText(int row) {
    return std::to_string(490000000000LL + row);
}

std::string QRText(int row) {
    char text[64];
    std::snprintf(text, sizeof text, "https://example.jp/item/%06d?ref=label", row);
    return text;
}

struct Job {
    Job() {
        SetEncoderLibraryFolder(LUMORA_APPDIR);
        for (int r = 0; r < kRows; ++r) {
            table.SetCell(0, r, BarcodeText(r));
            table.SetCell(1, r, QRText(r));
        }
        table.SetLinkMode(1);
        barcode.SetSymbology(static_cast<BYTE>(kOurCode128));
        barcode.ApplySymbologyDefaults();
        barcode.SetText(BarcodeText(0));
        barcode.SetRect(RECT{20, 15, 680, 185});
        barcode.GetLink().SetColumn(0);
        for (CObjQRCode* qr : {&qr, &second}) {
            qr->GetContents().m_text.m_text = QRText(0);
            qr->GetLink().SetColumn(1);
        }
        qr.SetRect(RECT{480, 190, 680, 360});
        second.SetRect(RECT{20, 190, 240, 360}); // another size: another fitted image
    }
    // Draws every row on as many pages as it takes; `each` runs before
    // every label.
    template <class Each> void Print(CDC& dc, bool twoQR, Each each) {
        for (int row = 0; row < kRows; ++row) {
            const int slot = row % (kColumns * kLabelRows);
            if (slot == 0 && dc.IsPrinting()) {
                if (row) dc.EndPage();
                dc.StartPage();
                MapPage(dc);
            }
            const POINT offset{50 + (slot % kColumns) * kLabelWidth,
                               100 + (slot / kColumns) * kLabelHeight};
            each(row);
            SDrawContext context;
            context.Init(kDpi, kDpi);
            context.dc = &dc;
            context.offset = &offset;
            context.printing = dc.IsPrinting() ? 1 : 0;
            context.linkMode = 1;
            context.linkTable = &table;
            context.mergeRow = row;
            context.labelWidth = kLabelWidth;
            context.labelHeight = kLabelHeight;
            CDMObjDrawer drawer(&context);
            drawer.Visit(&barcode);
            drawer.Visit(twoQR ? &second : &qr);
            if (twoQR) drawer.Visit(&qr);
        }
        if (dc.IsPrinting()) dc.EndPage();
    }

    static void MapPage(CDC& dc) {
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(254, 254);
        dc.SetViewportExt(kDpi, kDpi);
    }

    CTextTable table;
    CObjBarcode barcode;
    CObjQRCode qr;
    CObjQRCode second;
};

Job& TheJob() {
    static Job job;
    return job;
}

QImage& Page() {
    static QImage page(2480, 3508, QImage::Format_RGB32);
    return page;
}

void ClearCaches() {
    TheJob().qr.GetSharedEntries().clear();
}

void RunOnPage(benchmark::State& state, bool twoQR, bool clearBeforeEachPass,
               bool clearEachDrawing) {
    Job& job = TheJob();
    CImageDC dc(Page(), kDpi);
    Job::MapPage(dc);
    job.Print(dc, twoQR, [](int) {}); // warm
    if (::IsRectEmpty(&job.barcode.GetOutlineRect())) {
        state.SkipWithError("the barcode does not fit its rectangle");
        return;
    }
    const long builds = CObjQRCode::GetImageBuildCount();
    for (auto _ : state) {
        if (clearBeforeEachPass) ClearCaches();
        job.Print(dc, twoQR, [&](int row) {
            if (clearEachDrawing) job.qr.GetCacheEntry(row + 1)->Clear();
        });
    }
    state.counters["rows"] =
        benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["encodes_per_pass"] =
        double(CObjQRCode::GetImageBuildCount() - builds) / double(state.iterations());
}

void BM_MergeWarm(benchmark::State& state) {
    RunOnPage(state, false, false, false);
}
void BM_MergeCold(benchmark::State& state) {
    RunOnPage(state, false, true, false);
}
void BM_MergeClearedEveryDrawing(benchmark::State& state) {
    RunOnPage(state, false, false, true);
}
void BM_MergeTwoQRCodes(benchmark::State& state) {
    RunOnPage(state, true, false, false);
}

void BM_MergePdfPrinter(benchmark::State& state) {
    Job& job = TheJob();
    const std::string output = "/tmp/bench_merge_symbols.pdf";
    for (auto _ : state) {
        PrinterSettings settings;
        settings.printer = "PDF";
        settings.dpi = kDpi;
        CPrinterDC dc(settings, output);
        dc.StartDoc("merge");
        job.Print(dc, false, [](int) {});
        dc.EndDoc();
    }
    std::remove(output.c_str());
}

// libzint: the same pairs, encoded and rasterised at about the pixels per
// module the label gets (zint's raster has 2 pixels a module at scale 1).
void BM_LibzintPairs(benchmark::State& state) {
    Job& job = TheJob();
    const float barcodeScale = float(job.barcode.GetModuleWidth()) * kDpi / 25400.0f / 2.0f;
    for (auto _ : state) {
        for (int row = 0; row < kRows; ++row) {
            zint_symbol* bar = ZBarcode_Create();
            bar->symbology = BARCODE_CODE128;
            bar->scale = barcodeScale;
            bar->show_hrt = 1;
            const std::string b = BarcodeText(row);
            ZBarcode_Encode_and_Buffer(bar, reinterpret_cast<const unsigned char*>(b.data()),
                                       int(b.size()), 0);
            zint_symbol* qr = ZBarcode_Create();
            qr->symbology = BARCODE_QRCODE;
            qr->option_1 = 2; // level M
            qr->scale = 3.0f; // 6 pixels a module, as the label's QR code at 300 DPI
            const std::string q = QRText(row);
            ZBarcode_Encode_and_Buffer(qr, reinterpret_cast<const unsigned char*>(q.data()),
                                       int(q.size()), 0);
            benchmark::DoNotOptimize(bar->bitmap);
            benchmark::DoNotOptimize(qr->bitmap);
            ZBarcode_Delete(bar);
            ZBarcode_Delete(qr);
        }
    }
    state.counters["rows"] =
        benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// What 1,000 cached rows hold: the heap in use after filling the caches from
// empty, less the heap before.
void BM_CachedRowsMemory(benchmark::State& state) {
    Job& job = TheJob();
    CImageDC dc(Page(), kDpi);
    Job::MapPage(dc);
    double bytes = 0;
    for (auto _ : state) {
        ClearCaches();
        job.qr.GetCacheEntry(kRows); // the list itself is not what is measured
        for (int r = 1; r <= kRows; ++r)
            job.qr.GetCacheEntry(r)->Clear();
        const size_t before = mallinfo2().uordblks;
        job.Print(dc, false, [](int) {});
        bytes = double(mallinfo2().uordblks) - double(before);
    }
    state.counters["cache_MiB"] = bytes / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(BM_MergeWarm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibzintPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeClearedEveryDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeTwoQRCodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergePdfPrinter)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CachedRowsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
