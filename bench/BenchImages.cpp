// bench-deps: images
// Decodes the same JPEG and PNG files through our codecs and through the
// libraries directly, in one run:
//   JPEG: CJpeg2 from the path (the plain body read with the library's
//         accurate defaults, and the guarded read with its fast settings)
//         against libjpeg reading the file as djpeg does (stdio source, the
//         whole picture into one bottom-up buffer), with the same settings;
//   PNG:  CVRNPNG::LoadDIB against libpng's simplified API (png_image_*)
//         into a bottom-up BGR buffer with rows padded to 4 bytes.
// The pictures are a small fixture and a photo-like 1600 x 1200 picture made
// at start-up (smooth shading with noise, as a camera gives), written by the
// same libraries into a temporary folder.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "images/Jpeg2.h"
#include "images/Png.h"
#include "platform/core/GlobalMemory.h"

namespace {

namespace fs = std::filesystem;

// Times two image codecs against the plain libraries on the same files. Register runs during
// static initialisation: it has TheFiles write the large pictures and then registers each source
// with both decoders, under names such as jpeg/ours/photo1600x1200/fast. Each benchmark function
// decodes its path once per iteration and reports the number of pictures as items. The pictures
// sit in a function-local static, so they are made once and stay on disk until the program exits.
constexpr int kPhotoWidth = 1600;
constexpr int kPhotoHeight = 1200;

// Gives top-down RGB rows without padding, 1600 * 1200 * 3 = 5,760,000 bytes; both writers rely on
// that layout. The fixed seed repeats the same picture from run to run, so timings can be
// compared.
std::vector<unsigned char> PhotoPixels() {
    std::vector<unsigned char> rgb(static_cast<size_t>(kPhotoWidth) * kPhotoHeight * 3);
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0.0, 6.0);
    for (int y = 0; y < kPhotoHeight; ++y)
        for (int x = 0; x < kPhotoWidth; ++x) {
            const double u = x / double(kPhotoWidth), v = y / double(kPhotoHeight);
            const double base[3] = {
                120 + 90 * std::sin(6.0 * u + 2.0 * v) * std::cos(3.0 * v),
                110 + 80 * std::cos(5.0 * v - 4.0 * u * v),
                100 + 70 * std::sin(9.0 * u * u + 3.0 * v),
            };
            for (int c = 0; c < 3; ++c) {
                const double p = base[c] + noise(rng);
                // The base colours stay between 30 and 210, so the noise seldom leaves the byte
                // range. The clamp is still needed, since converting a double outside the range to
                // unsigned char is undefined.
                rgb[(static_cast<size_t>(y) * kPhotoWidth + x) * 3 + c] =
                    static_cast<unsigned char>(p < 0     ? 0
                                               : p > 255 ? 255
                                                         : p);
            }
        }
    return rgb;
}

// The result includes fclose, because the last buffered bytes may fail to reach the disk only
// then.
bool WriteJpeg(const std::string& path, const std::vector<unsigned char>& rgb) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error handler has to be in place before jpeg_create_compress, which can already report
    // an error.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = kPhotoWidth;
    cinfo.image_height = kPhotoHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. The quality follows, as
    // jpeg_set_defaults would overwrite it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 88, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline itself, so the loop needs no counter of its own.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(&rgb[static_cast<size_t>(cinfo.next_scanline) * kPhotoWidth * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(f) == 0;
}

bool WritePng(const std::string& path, const std::vector<unsigned char>& rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kPhotoWidth;
    image.height = kPhotoHeight;
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 lets libpng take rows as tightly packed, which is how PhotoPixels lays
    // them out.
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

// Owns the temporary folder from construction to destruction. A failure to create it or to write
// either picture aborts the program, since the photo benchmarks would have nothing to read.
struct Files {
    std::string dir, photoJpeg, photoPng;
    Files() {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/lumora-bench-images-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        dir = tmpl;
        photoJpeg = dir + "/photo.jpg";
        photoPng = dir + "/photo.png";
        const auto rgb = PhotoPixels();
        if (!WriteJpeg(photoJpeg, rgb) || !WritePng(photoPng, rgb)) std::abort();
    }
    ~Files() {
        // With an error code remove_all reports failure without throwing, which matters inside a
        // destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

const Files& TheFiles() {
    static Files files;
    return files;
}

std::string Fixture(const char* name) {
    return std::string(LUMORA_FIXTURES_DIR) + "/images/" + name;
}

// ---- JPEG ----

void BM_OurJpeg(benchmark::State& state, std::string path, bool accurate) {
    for (auto _ : state) {
        // The codec is made anew in each iteration, so its set-up and release are timed, just as
        // the libjpeg side creates and destroys its decompressor inside the loop.
        CJpeg2 codec;
        const BOOL ok =
            accurate ? codec.OpenAndReadBody(path.c_str()) : codec.OpenAndRead(path.c_str());
        if (!ok) {
            state.SkipWithError("CJpeg2 refused the file");
            break;
        }
        benchmark::DoNotOptimize(codec.GetWidth());
    }
    state.SetItemsProcessed(state.iterations());
}

// Each decode gets a new picture buffer, as a decode into a caller's picture
// does: reusing one would hide the page faults that every new block costs.
void BM_LibJpeg(benchmark::State& state, std::string path, bool accurate) {
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) {
            state.SkipWithError("cannot open");
            break;
        }
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr jerr;
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_decompress(&cinfo);
        jpeg_stdio_src(&cinfo, f);
        jpeg_read_header(&cinfo, TRUE);
        // These settings belong between the two calls around them: jpeg_read_header fills in the
        // defaults and jpeg_start_decompress acts on whatever is set by then.
        if (!accurate) {
            cinfo.two_pass_quantize = FALSE;
            cinfo.do_fancy_upsampling = FALSE;
            cinfo.do_block_smoothing = FALSE;
            cinfo.dct_method = JDCT_IFAST;
            cinfo.dither_mode = JDITHER_NONE;
        }
        jpeg_start_decompress(&cinfo);
        // Rounds a row up to a multiple of 4 bytes: 23 pixels of 3 bytes are 69 and become 72,
        // while 1600 pixels give 4800 and stay so. The output sizes are final only after
        // jpeg_start_decompress.
        const size_t stride =
            (static_cast<size_t>(cinfo.output_width) * cinfo.output_components + 3) & ~size_t(3);
        // Plain new leaves the bytes uninitialised, so no clearing is timed; a vector would fill
        // the block with zeros first.
        std::unique_ptr<unsigned char[]> image(new unsigned char[stride * cinfo.output_height]);
        while (cinfo.output_scanline < cinfo.output_height) {
            // Turns the picture over: with 15 rows, scanline 0 goes to row 14 and scanline 14 to
            // row 0.
            JSAMPROW row = &image[(cinfo.output_height - 1 - cinfo.output_scanline) * stride];
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        std::fclose(f);
        benchmark::DoNotOptimize(image.get());
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- PNG ----

void BM_OurPng(benchmark::State& state, std::string path) {
    for (auto _ : state) {
        CVRNPNG png;
        HGLOBAL dib = png.LoadDIB(path.c_str());
        if (!dib) {
            state.SkipWithError("CVRNPNG refused the file");
            break;
        }
        benchmark::DoNotOptimize(dib);
        // The block belongs to the caller after LoadDIB, so it is released in each iteration and
        // its release is timed too.
        GlobalFree(dib);
    }
    state.SetItemsProcessed(state.iterations());
}

// Reads in two steps: the first call reads the header and fills in the size, the second decodes
// into the format chosen in between. libpng releases its own state when the second call ends,
// whether it succeeds or not.
void BM_LibPng(benchmark::State& state, std::string path) {
    // BGR has no alpha channel, so libpng lays transparent pixels over this background.
    const png_color white = {255, 255, 255};
    for (auto _ : state) {
        png_image img{};
        img.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&img, path.c_str())) {
            state.SkipWithError(img.message);
            break;
        }
        img.format = PNG_FORMAT_BGR;
        // Signed, because the stride is negated below. The rounding to 4 bytes matches the JPEG
        // side.
        const png_int_32 stride = static_cast<png_int_32>((img.width * 3 + 3) & ~3u);
        std::unique_ptr<unsigned char[]> image(
            new unsigned char[static_cast<size_t>(stride) * img.height]);
        // A negative stride writes bottom-up, as the picture in memory lies.
        if (!png_image_finish_read(&img, &white, image.get(), -stride, nullptr)) {
            state.SkipWithError(img.message);
            break;
        }
        benchmark::DoNotOptimize(image.get());
    }
    state.SetItemsProcessed(state.iterations());
}

// Registers 3 JPEG sources * 2 settings * 2 decoders = 12 benchmarks and 3 PNG sources * 2
// decoders = 6. The return value exists only so that a constant can be initialised with the call.
int Register() {
    const Files& files = TheFiles();
    struct Source {
        const char* tag;
        std::string path;
    };
    const Source jpegs[] = {{"photo1600x1200", files.photoJpeg},
                            {"fixture23x15", Fixture("base.jpg")},
                            {"progressive23x15", Fixture("prog.jpg")}};
    for (const Source& s : jpegs)
        for (bool accurate : {true, false}) {
            const std::string tag = std::string(s.tag) + (accurate ? "/accurate" : "/fast");
            benchmark::RegisterBenchmark(("jpeg/ours/" + tag).c_str(), BM_OurJpeg, s.path, accurate)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("jpeg/libjpeg/" + tag).c_str(), BM_LibJpeg, s.path,
                                         accurate)
                ->Unit(benchmark::kMicrosecond);
        }
    const Source pngs[] = {{"photo1600x1200", files.photoPng},
                           {"fixture23x15", Fixture("rgb.png")},
                           {"palette23x15", Fixture("png_pal8.png")}};
    for (const Source& s : pngs) {
        benchmark::RegisterBenchmark(("png/ours/" + std::string(s.tag)).c_str(), BM_OurPng, s.path)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("png/libpng/" + std::string(s.tag)).c_str(), BM_LibPng,
                                     s.path)
            ->Unit(benchmark::kMicrosecond);
    }
    return 0;
}
// Initialising this constant is what runs Register, before main begins.
const int kRegistered = Register();

} // namespace
