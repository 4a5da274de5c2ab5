// bench-deps: barcodelib ext::zint
// Encodes per second for each symbology: Pondel32 (CheckBarcode, then BarEncode
// into a width array sized from the reported count) next to libzint encoding
// the same text into its module matrix (ZBarcode_Encode, no rendering). Both
// sides reuse their buffers across iterations, so the figures are the encoders'
// own work. Items per second in the output are encodes per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <zint.h>

#include "barcodelib/Pondel32.h"

namespace {

struct Sample {
    const char* name;
    int32_t ourType; // CheckBarcode type
    int32_t withCheck;
    const char* text; // the same characters for both encoders
    int zintSymbology;
    int zintOption2; // check-digit option where zint needs one to match
};

// zint adds the EAN/UPC check digit itself; ITF gets one with option_2 = 1 as
// ours does with withCheck; Code 93's two check characters are always added.
const Sample kSamples[] = {
    {"EAN-13", 0, 1, "490123456789", BARCODE_EANX, 0},
    {"EAN-8", 0, 1, "4901234", BARCODE_EANX, 0},
    {"UPC-E", 0, 1, "123456", BARCODE_UPCE, 0},
    {"ITF", 3, 1, "1234567890123", BARCODE_C25INTER, 1},
    {"Code39", 2, 0, "CODE39-TEST 12345", BARCODE_CODE39, 0},
    {"Code93", 6, 1, "CODE93 TEST 12345", BARCODE_CODE93, 0},
    {"Code128B", 4, 1, "Hello, World! 128b", BARCODE_CODE128B, 0},
    {"Code128C", 7, 1, "12345678901234567890", BARCODE_CODE128, 0},
    {"NW7", 1, 0, "A1234567890-$:/.+B", BARCODE_CODABAR, 0},
};

void BM_Pondel32(benchmark::State& state, const Sample& s) {
    char out[256];
    int32_t count = 0;
    // Size the array once from a first check; every later check reports the same.
    if (CheckBarcode(s.ourType, s.withCheck, s.text, out, &count) < 0) {
        state.SkipWithError("CheckBarcode refused the sample");
        return;
    }
    std::vector<int32_t> widths(static_cast<size_t>(count) + 1);
    int32_t parities[40];
    for (auto _ : state) {
        int32_t n = 0;
        const int32_t type = CheckBarcode(s.ourType, s.withCheck, s.text, out, &n);
        const int32_t modules = BarEncode(type, out, 3, 1, widths.data(), parities);
        benchmark::DoNotOptimize(modules);
        benchmark::DoNotOptimize(widths.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Zint(benchmark::State& state, const Sample& s) {
    zint_symbol* symbol = ZBarcode_Create();
    const auto* data = reinterpret_cast<const unsigned char*>(s.text);
    const int length = static_cast<int>(std::strlen(s.text));
    for (auto _ : state) {
        ZBarcode_Clear(symbol);
        symbol->symbology = s.zintSymbology;
        symbol->option_2 = s.zintOption2;
        const int rc = ZBarcode_Encode(symbol, data, length);
        if (rc >= ZINT_ERROR) {
            state.SkipWithError(symbol->errtxt);
            break;
        }
        benchmark::DoNotOptimize(symbol->width);
    }
    ZBarcode_Delete(symbol);
    state.SetItemsProcessed(state.iterations());
}

int Register() {
    for (const Sample& s : kSamples) {
        benchmark::RegisterBenchmark((std::string("Pondel32/") + s.name).c_str(), BM_Pondel32, s);
        benchmark::RegisterBenchmark((std::string("zint/") + s.name).c_str(), BM_Zint, s);
    }
    return 0;
}
const int kRegistered = Register();

} // namespace
