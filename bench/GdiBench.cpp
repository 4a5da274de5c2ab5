// A label at 600 DPI is about 2000 x 1200 device pixels; the benchmarks draw
// at that scale through the same calls the drawers make.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/gdi/ImageDC.h"

namespace {

constexpr int kW = 2000;
constexpr int kH = 1200;

void BM_FillSolidRect(benchmark::State& state) {
    COwnedImageDC dc(kW, kH);
    for (auto _ : state) {
        dc.FillSolidRect(10, 10, kW - 20, kH - 20, RGB(200, 30, 40));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kW - 20) * (kH - 20));
}
BENCHMARK(BM_FillSolidRect);

void BM_FillHatchBrush(benchmark::State& state) {
    COwnedImageDC dc(kW, kH);
    CBrush brush(HS_DIAGCROSS, RGB(0, 0, 255));
    RECT r{0, 0, kW, kH};
    for (auto _ : state) {
        dc.FillRect(&r, &brush);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}
BENCHMARK(BM_FillHatchBrush);

// The fills of the shape drawers: a hatched and a pattern-brushed shape go
// through the covered runs, not the block fill; both should stay within a
// few times of a solid fill of the same area.
void BM_RectangleHatchBrush(benchmark::State& state) {
    COwnedImageDC dc(kW, kH);
    CBrush brush(HS_DIAGCROSS, RGB(0, 0, 255));
    dc.SelectObject(&brush);
    dc.SelectStockObject(NULL_PEN);
    dc.SetBkMode(OPAQUE);
    for (auto _ : state) {
        dc.Rectangle(0, 0, kW + 1, kH + 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}
BENCHMARK(BM_RectangleHatchBrush);

void BM_FillPatternBrush(benchmark::State& state) {
    COwnedImageDC dc(kW, kH);
    // A 16-pixel cell, as the pattern fills' screen cells are.
    CBitmap cell;
    std::vector<WORD> rows(16);
    for (int y = 0; y < 16; ++y)
        rows[size_t(y)] = WORD(0x8421u << (y % 4));
    cell.CreateBitmap(16, 16, 1, 1, rows.data());
    CBrush brush;
    brush.CreatePatternBrush(&cell);
    RECT r{0, 0, kW, kH};
    for (auto _ : state) {
        dc.FillRect(&r, &brush);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}
BENCHMARK(BM_FillPatternBrush);

void BM_Polygon(benchmark::State& state) {
    // A 360-point ellipse polygon as the ellipse drawer builds it, with a clip.
    COwnedImageDC dc(kW, kH);
    std::vector<POINT> pts(360);
    for (int i = 0; i < 360; ++i)
        pts[size_t(i)] = POINT{LONG(kW / 2 + std::cos(i * M_PI / 180) * (kW / 2 - 10)),
                               LONG(kH / 2 + std::sin(i * M_PI / 180) * (kH / 2 - 10))};
    CBrush brush(RGB(0, 128, 0));
    dc.SelectObject(&brush);
    CRgn clip;
    clip.CreateEllipticRgn(0, 0, kW, kH);
    dc.SelectClipRgn(&clip);
    for (auto _ : state) {
        dc.Polygon(pts.data(), 360);
        benchmark::ClobberMemory();
    }
    dc.SelectStockObject(WHITE_BRUSH);
}
BENCHMARK(BM_Polygon);

void BM_StretchDIBits(benchmark::State& state) {
    // A 24-bit picture of 800 x 600 stretched over the label.
    const int sw = 800, sh = 600;
    BITMAPINFO bmi{};
    bmi.bmiHeader = {40, sw, sh, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<uint8_t> bits(size_t(DibRowBytes(sw, 24)) * sh);
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = uint8_t(i * 7);
    COwnedImageDC dc(kW, kH);
    dc.SetStretchBltMode(int(state.range(0)));
    for (auto _ : state) {
        dc.StretchDIBits(0, 0, kW, kH, 0, 0, sw, sh, bits.data(), &bmi, DIB_RGB_COLORS, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}
BENCHMARK(BM_StretchDIBits)->Arg(COLORONCOLOR)->Arg(HALFTONE);

void BM_BitBltRop3(benchmark::State& state) {
    // The masking idiom of transparent pictures: AND with a mono mask, then OR.
    COwnedImageDC dst(kW, kH, 96, RGB(0, 128, 0));
    COwnedImageDC pic(kW, kH, 96, RGB(250, 10, 10));
    CDC maskDC;
    maskDC.CreateCompatibleDC(&dst);
    CBitmap mask;
    mask.CreateBitmap(kW, kH, 1, 1, nullptr);
    CBitmap* old = maskDC.SelectObject(&mask);
    maskDC.PatBlt(0, 0, kW, kH, WHITENESS);
    maskDC.PatBlt(100, 100, kW / 2, kH / 2, BLACKNESS);
    DWORD rop = DWORD(state.range(0));
    for (auto _ : state) {
        if (rop == SRCAND)
            dst.BitBlt(0, 0, kW, kH, &maskDC, 0, 0, SRCAND);
        else
            dst.BitBlt(0, 0, kW, kH, &pic, 0, 0, rop);
        benchmark::ClobberMemory();
    }
    maskDC.SelectObject(old);
    state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}
BENCHMARK(BM_BitBltRop3)
    ->Arg(int64_t(SRCCOPY))
    ->Arg(int64_t(SRCAND))
    ->Arg(int64_t(SRCPAINT))
    ->Arg(0x220326);

void BM_DibSectionFill(benchmark::State& state) {
    // Drawing into a 24-bit DIB section: the pixels are decoded and encoded
    // around every operation.
    BITMAPINFO bmi{};
    bmi.bmiHeader = {40, kW / 2, kH / 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP h = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    HGDIOBJ old = mem.SelectObject(h);
    for (auto _ : state) {
        mem.FillSolidRect(0, 0, kW / 2, kH / 2, RGB(1, 2, 3));
        benchmark::ClobberMemory();
    }
    mem.SelectObject(old);
    DeleteObject(h);
}
BENCHMARK(BM_DibSectionFill);

} // namespace
