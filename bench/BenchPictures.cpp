// bench-deps: images objects
// A 6000 x 4000 JPEG loaded as a picture and its turned caches built at 90
// and 30 degrees, next to libjpeg decoding the same file. Goals: each cache
// costs no more than the decode, and the process's peak resident memory grows
// by at most 2.5 times the 24-bit picture (reported as peak_over_picture).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "images/PictureLoaders.h"
#include "objects/model/ObjParaGraph.h"
#include "objects/pictures/ObjPicture.h"
#include "objects/pictures/VRNBitmap.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

// The test photograph, written once with libjpeg: a smooth gradient.
const std::string& PhotoPath() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string p = std::string(dir && *dir ? dir : "/tmp") + "/lumora-bench-photo.jpg";
        FILE* f = std::fopen(p.c_str(), "wb");
        if (!f) std::abort();
        jpeg_compress_struct c{};
        jpeg_error_mgr err{};
        c.err = jpeg_std_error(&err);
        jpeg_create_compress(&c);
        jpeg_stdio_dest(&c, f);
        c.image_width = kWidth;
        c.image_height = kHeight;
        c.input_components = 3;
        c.in_color_space = JCS_RGB;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 90, TRUE);
        jpeg_start_compress(&c, TRUE);
        std::vector<JSAMPLE> row(3 * kWidth);
        while (c.next_scanline < c.image_height) {
            const int y = static_cast<int>(c.next_scanline);
            for (int x = 0; x < kWidth; ++x) {
                row[3 * x] = static_cast<JSAMPLE>(x * 255 / kWidth);
                row[3 * x + 1] = static_cast<JSAMPLE>(y * 255 / kHeight);
                row[3 * x + 2] = static_cast<JSAMPLE>((x + y) % 256);
            }
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&c, rows, 1);
        }
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);
        std::fclose(f);
        return p;
    }();
    return path;
}

long PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void Turn(CObjGraphic& obj, int angle) {
    CObjParaGraph para;
    para.LoadGeometry(&obj);
    para.Header().angle = static_cast<int16_t>(angle);
    para.SetRotated(angle != 0);
    para.Recalc();
    para.StoreCommonToObject(&obj);
}

void BM_LibjpegDecode(benchmark::State& state) {
    const std::string& path = PhotoPath();
    std::vector<JSAMPLE> pixels(size_t{3} * kWidth * kHeight);
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        jpeg_decompress_struct d{};
        jpeg_error_mgr err{};
        d.err = jpeg_std_error(&err);
        jpeg_create_decompress(&d);
        jpeg_stdio_src(&d, f);
        jpeg_read_header(&d, TRUE);
        jpeg_start_decompress(&d);
        while (d.output_scanline < d.output_height) {
            JSAMPROW row = pixels.data() + size_t{3} * kWidth * d.output_scanline;
            jpeg_read_scanlines(&d, &row, 1);
        }
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        std::fclose(f);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_LoadPicture(benchmark::State& state) {
    InstallPictureDecoder();
    const std::string& path = PhotoPath();
    for (auto _ : state) {
        CObjGraphic picture;
        if (!picture.LoadFile(path)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(picture.GetBitmap().GetDib());
    }
}

// The cache is built once before the clock runs, as the decode below writes
// into a block it made beforehand: both then measure the work, not the first
// touch of fresh memory (which on a virtual machine can cost more than either).
// That first build is reported as first_build_ms.
void TurnedCache(benchmark::State& state, int angle) {
    InstallPictureDecoder();
    const long before = PeakKb();
    CObjGraphic picture;
    if (!picture.LoadFile(PhotoPath())) {
        state.SkipWithError("load failed");
        return;
    }
    Turn(picture, angle);
    const auto start = std::chrono::steady_clock::now();
    if (!picture.GetTransformedBitmap()) {
        state.SkipWithError("no cache");
        return;
    }
    const double firstMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (auto _ : state) {
        picture.ClearCache();
        if (!picture.GetTransformedBitmap()) state.SkipWithError("no cache");
    }
    const double pictureKb = 3.0 * kWidth * kHeight / 1024;
    state.counters["peak_over_picture"] = static_cast<double>(PeakKb() - before) / pictureKb;
    state.counters["first_build_ms"] = firstMs;
}
void BM_TurnedCache90(benchmark::State& state) {
    TurnedCache(state, 90);
}
void BM_TurnedCache30(benchmark::State& state) {
    TurnedCache(state, 30);
}
// The cache benchmarks run first, while the peak still shows their own growth.
BENCHMARK(BM_TurnedCache90)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_TurnedCache30)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_LibjpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPicture)->Unit(benchmark::kMillisecond);

} // namespace
