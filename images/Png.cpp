/*
 * Decodes a PNG file through libpng into one packed bottom-up DIB: a 40-byte header, the colour
 * table, then the padded rows. A caller creates a context, sets its options, calls PngConvRun,
 * fetches the results and frees the context; CVRNPNG::LoadDIB does all this in one call. During a
 * run the resources sit in a RunState, and an error inside libpng jumps back into RunBody, where
 * Fail releases them. Only a successful run moves the picture into the context, which owns it
 * until it is freed or handed over.
 */
#include "images/Png.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <png.h>

#include "images/ImageBase.h"

// The options, the result and the error text of one conversion context. bits and palette point
// into dib, so they are valid only as long as that block is. When globalDib is set, dib is its
// locked address and not a heap array.
struct PngConverter {
    int kind = PNGCONV_PNG_TO_DIB;
    char errorText[200]{};
    std::string fileName;
    BOOL useFileBackground = FALSE;
    BOOL backgroundGiven = FALSE;
    BYTE bgRed = 0, bgGreen = 0, bgBlue = 0;
    BOOL gammaCorrection = FALSE;
    double screenGamma = 0;
    BYTE* dib = nullptr;
    size_t dibSize = 0;
    size_t bitsOffset = 0;
    size_t bitsSize = 0;
    BYTE* bits = nullptr;
    RGBQUAD* palette = nullptr;
    int paletteCount = 0;
    BOOL backgroundKnown = FALSE;
    // The picture loader's runs build the picture straight in a global block
    // (kept locked while the converter holds it), so that it is never copied.
    bool intoGlobal = false;
    HGLOBAL globalDib = nullptr;
};

namespace {

// Indexed by PngConvError, so the order has to follow the enum.
const char* const kErrorTexts[] = {
    "",
    "Unknown error",
    "Incompatible library version",
    "Unable to allocate memory",
    "Invalid or unsupported image",
    "libpng reported an error",
    "Invalid BMP image",
    "Invalid PNG image",
    "Unable to read file",
    "Unable to write file",
};

// What OnError reaches through libpng's error pointer: where to jump and where to put the message.
// It has to outlive the png struct, so it lives in PngConvRun's frame.
struct ErrorRecord {
    jmp_buf jump;
    char* text;
};

// libpng does not expect its error handler to return, so this one stores the message, cut to 99
// characters, and jumps to the setjmp in RunBody.
void OnError(png_structp png, png_const_charp message) {
    auto* rec = static_cast<ErrorRecord*>(png_get_error_ptr(png));
    std::snprintf(rec->text, 100, "[libpng] %s", message ? message : "");
    rec->text[99] = 0;
    longjmp(rec->jump, 1);
}

// Installed so that warnings are dropped; libpng's default handler would print them to stderr.
void OnWarning(png_structp, png_const_charp) {}

// Everything the failure path frees lives here, outside the setjmp frame.
struct RunState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    FILE* file = nullptr;
    std::vector<png_bytep>* rows = nullptr;
    BYTE* dib = nullptr;
    HGLOBAL globalDib = nullptr;

    // Each pointer is cleared once released, so this copes with a run that stopped at any stage.
    void Cleanup() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        png = nullptr;
        info = nullptr;
        if (file) std::fclose(file);
        file = nullptr;
        delete rows;
        rows = nullptr;
        // dib points into the global block when there is one, so just one of the two is freed.
        if (globalDib) {
            GlobalUnlock(globalDib);
            GlobalFree(globalDib);
        } else {
            delete[] dib;
        }
        dib = nullptr;
        globalDib = nullptr;
    }
};

// Frees the converter's picture, whichever heap it was built in.
void ReleaseDib(PngConverter* ctx) {
    if (ctx->globalDib) {
        GlobalUnlock(ctx->globalDib);
        GlobalFree(ctx->globalDib);
    } else {
        delete[] ctx->dib;
    }
    ctx->globalDib = nullptr;
    ctx->dib = nullptr;
}

// Releases the run's resources and passes the code through. A text already set, by libpng or by
// the caller, is more precise and stays; otherwise the code's standard text is used.
int Fail(PngConverter* ctx, RunState& st, int code) {
    st.Cleanup();
    if (ctx->errorText[0] == 0)
        std::snprintf(ctx->errorText, sizeof(ctx->errorText), "%s", kErrorTexts[code]);
    return code;
}

int RunBody(PngConverter* ctx, RunState& st, ErrorRecord& rec) {
    png_structp png = st.png;
    png_infop info = st.info;
    // This frame must still be active whenever libpng reports an error, hence the setjmp here and
    // not in a helper. After a jump, locals changed since then are unreliable, so the failure path
    // uses only what it gets by reference or pointer.
    if (setjmp(rec.jump)) return Fail(ctx, st, PNGCONV_LIBPNG);

    if (ctx->fileName.empty()) {
        std::snprintf(ctx->errorText, sizeof(ctx->errorText), "Input filename not set");
        return Fail(ctx, st, PNGCONV_UNKNOWN);
    }
    st.file = std::fopen(ctx->fileName.c_str(), "rb");
    if (!st.file) return Fail(ctx, st, PNGCONV_READ);
    png_init_io(png, st.file);
    // The header's size is outside input: libpng refuses larger sides itself.
    png_set_user_limits(png, static_cast<png_uint_32>(kMaxPictureSide),
                        static_cast<png_uint_32>(kMaxPictureSide));
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);

    const bool gray = (colorType & PNG_COLOR_MASK_COLOR) == 0;
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    bool fileBackground = false;
    BYTE bgR = ctx->bgRed, bgG = ctx->bgGreen, bgB = ctx->bgBlue;
    png_color_16p fileBg = nullptr;
    if (ctx->useFileBackground && png_get_bKGD(png, info, &fileBg) && fileBg) {
        fileBackground = true;
        if (!gray || bitDepth >= 8) {
            // With 16-bit samples the high byte is kept: 0xABCD gives 0xAB.
            const int shift = bitDepth == 16 ? 8 : 0;
            bgR = static_cast<BYTE>(fileBg->red >> shift);
            bgG = static_cast<BYTE>(fileBg->green >> shift);
            bgB = static_cast<BYTE>(fileBg->blue >> shift);
        } else {
            // Low-depth grey is stretched to 0..255: at 2 bits the value 2 becomes 2 * 255 / 3 =
            // 170.
            const int maxValue = (1 << bitDepth) - 1;
            bgR = bgG = bgB = static_cast<BYTE>((fileBg->gray & maxValue) * 255 / maxValue);
        }
    }
    const bool haveBackground = fileBackground || ctx->backgroundGiven;

    int transparentGray = -1;
    if (alpha || trns) {
        if (!fileBackground || (gray && bitDepth <= 8 && !alpha)) {
            // Grey of up to 8 bits with one transparent level needs no blending: the level is
            // remembered, and its colour table entry becomes the background colour further down.
            // The pixels stay grey indexes.
            if (gray && bitDepth <= 8 && trns && haveBackground) {
                png_bytep transAlpha = nullptr;
                int numTrans = 0;
                png_color_16p transColor = nullptr;
                png_get_tRNS(png, info, &transAlpha, &numTrans, &transColor);
                if (numTrans >= 1 && transColor) transparentGray = transColor->gray;
            } else if (!fileBackground && ctx->backgroundGiven) {
                png_color_16 c{};
                auto widen = [&](BYTE v) -> png_uint_16 {
                    // Repeating the byte spans the 16-bit range exactly: 0xFF becomes 0xFFFF and
                    // 0x80 becomes 0x8080.
                    return bitDepth > 8 ? static_cast<png_uint_16>(v | (v << 8)) : v;
                };
                c.index = 0;
                c.red = widen(ctx->bgRed);
                c.green = widen(ctx->bgGreen);
                c.blue = widen(ctx->bgBlue);
                c.gray = widen(ctx->bgRed);
                int needExpand = 0;
                if (gray) {
                    // On a grey background the picture can stay grey. A coloured one cannot be
                    // shown in grey samples, so the picture is turned into RGB first, and a tRNS
                    // level into alpha.
                    if (ctx->bgRed == ctx->bgGreen && ctx->bgGreen == ctx->bgBlue) {
                        needExpand = 1;
                    } else {
                        png_set_gray_to_rgb(png);
                        if (trns) png_set_expand(png);
                    }
                }
                png_set_background(png, &c, PNG_BACKGROUND_GAMMA_SCREEN, needExpand, 1.0);
            }
        } else {
            // The file's own background is in the file's gamma and sample depth, unlike the given
            // one above, which is in screen gamma.
            png_set_background(png, fileBg, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
        }
    }
    // With nothing to blend onto, the alpha channel is simply dropped.
    if (alpha && !haveBackground) png_set_strip_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);

    double fileGamma = 0.45455;
    int intent = 0;
    double gAMA = 0;
    // An sRGB chunk takes precedence over gAMA. With neither, the file counts as encoded for a 2.2
    // screen, 0.45455 being about 1 / 2.2.
    if (png_get_sRGB(png, info, &intent))
        fileGamma = 0.45455;
    else if (png_get_gAMA(png, info, &gAMA) && gAMA > 0)
        fileGamma = gAMA;

    bool paletteGamma = false;
    if (ctx->gammaCorrection) {
        // Plain grey of up to 8 bits becomes indexes into a colour table, so its correction goes
        // into the table entries; changing the samples as well would correct twice.
        if (!gray || bitDepth > 8 || alpha)
            png_set_gamma(png, ctx->screenGamma, fileGamma);
        else
            paletteGamma = true;
        // Only the file's background needs this; the given one is already a screen colour.
        if (fileBackground) PngConvGammaCorrect(ctx->screenGamma, fileGamma, &bgR, &bgG, &bgB);
    }
    // DIB pixels are stored blue first.
    png_set_bgr(png);
    png_set_interlace_handling(png);
    // Settles the transformations: the colour type and row size asked for below describe the rows
    // as they will be delivered, so transformations have to be set before this.
    png_read_update_info(png, info);

    const int outType = png_get_color_type(png, info);
    int bits = 0;
    int colours = 0;
    switch (outType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        bits = bitDepth > 8 ? 8 : bitDepth;
        colours = 1 << bits;
        break;
    case PNG_COLOR_TYPE_RGB:
        bits = 24;
        break;
    case PNG_COLOR_TYPE_PALETTE: {
        bits = bitDepth;
        png_colorp plte = nullptr;
        int n = 0;
        // A file may have fewer palette entries than its depth allows, and the table holds only
        // those.
        if (png_get_PLTE(png, info, &plte, &n) && plte) colours = n < (1 << bits) ? n : (1 << bits);
        break;
    }
    case PNG_COLOR_TYPE_RGB_ALPHA:
        bits = 32;
        break;
    default:
        return Fail(ctx, st, PNGCONV_BADPNG);
    }
    // A DIB has no common 2-bit format, so such pictures get 4-bit rows and are repacked after
    // decoding. The table still has at most 4 entries.
    const int dibBits = bits == 2 ? 4 : bits;
    if (!PictureSizeSane(width, height, dibBits)) return Fail(ctx, st, PNGCONV_BADPNG);
    const uint64_t dibRow = PictureRowBytes(width, dibBits);
    // The rows libpng writes must fit ours, whatever the transformations made.
    if (png_get_rowbytes(png, info) > dibRow) return Fail(ctx, st, PNGCONV_BADPNG);

    // Offset of the pixels: 40 + 4 * 256 = 1064 for 8-bit grey, 40 for 24-bit colour. It is kept
    // in 64 bits, as is the total.
    const uint64_t front = 40 + 4ull * colours;
    const uint64_t total = front + dibRow * height;
    // Not zero-filled: the header, the table and every row's padding are
    // cleared below, and libpng writes the rest. Rows of less than a byte per
    // pixel and interlaced rows are built from parts (libpng keeps the bits
    // it does not own in a row's last byte), so those pictures are cleared whole.
    if (ctx->intoGlobal) {
        st.globalDib = GlobalAlloc(GMEM_MOVEABLE, static_cast<size_t>(total));
        if (st.globalDib) st.dib = static_cast<BYTE*>(GlobalLock(st.globalDib));
    } else {
        st.dib = new (std::nothrow) BYTE[total];
    }
    // Held through RunState and not as a local, because a jump out of libpng would skip a local
    // vector's destructor.
    st.rows = new (std::nothrow) std::vector<png_bytep>();
    if (!st.dib || !st.rows) return Fail(ctx, st, PNGCONV_NOMEMORY);
    std::memset(st.dib, 0, static_cast<size_t>(front));
    st.rows->resize(height);
    BYTE* pixels = st.dib + front;
    const uint64_t libRow = png_get_rowbytes(png, info);
    if (bits < 8 || interlace != PNG_INTERLACE_NONE) {
        std::memset(pixels, 0, static_cast<size_t>(dibRow * height));
        // PNG rows run from the top and DIB rows from the bottom, so with 3 rows the first one
        // goes to slot 2.
        for (png_uint_32 k = 0; k < height; ++k)
            (*st.rows)[k] = pixels + (height - 1 - k) * dibRow;
    } else {
        for (png_uint_32 k = 0; k < height; ++k) {
            BYTE* row = pixels + (height - 1 - k) * dibRow;
            (*st.rows)[k] = row;
            // Only the padding is left to clear: 5 pixels of 24 bits use 15 bytes of a 16-byte
            // row.
            if (dibRow > libRow) std::memset(row + libRow, 0, static_cast<size_t>(dibRow - libRow));
        }
    }

    auto* table = reinterpret_cast<RGBQUAD*>(st.dib + 40);
    if (outType == PNG_COLOR_TYPE_GRAY || outType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        for (int i = 0; i < colours; ++i) {
            // Spreads the levels evenly: 2-bit grey gives 0, 85, 170 and 255.
            BYTE v = static_cast<BYTE>(colours > 1 ? i * 255 / (colours - 1) : 0);
            BYTE r = v, g = v, b = v;
            if (paletteGamma) PngConvGammaCorrect(ctx->screenGamma, fileGamma, &r, &g, &b);
            table[i] = RGBQUAD{b, g, r, 0};
        }
        // Done after the loop, which would otherwise overwrite the entry; bgR, bgG and bgB have
        // had their gamma correction already.
        if (transparentGray >= 0 && transparentGray < colours)
            table[transparentGray] = RGBQUAD{bgB, bgG, bgR, 0};
    } else if (outType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp plte = nullptr;
        int n = 0;
        png_get_PLTE(png, info, &plte, &n);
        for (int i = 0; i < colours && plte; ++i)
            table[i] = RGBQUAD{plte[i].blue, plte[i].green, plte[i].red, 0};
    }

    png_read_image(png, st.rows->data());

    // Spreads 2-bit pixels to 4 bits within the same row. The output is longer than the input (5
    // pixels take 2 bytes before and 3 after), so the packed row is copied aside first. The byte
    // 0x1B holds 0, 1, 2, 3 and becomes 0x01 0x23.
    if (bitDepth == 2) {
        const size_t packed = (width + 3) / 4;
        // No libpng call is made while this vector exists, so no jump can pass over its
        // destructor.
        std::vector<BYTE> aside(packed);
        for (png_uint_32 k = 0; k < height; ++k) {
            BYTE* row = (*st.rows)[k];
            std::memcpy(aside.data(), row, packed);
            // The loop below only sets bits, so the target bytes have to start at zero.
            std::memset(row, 0, (width + 1) / 2);
            for (png_uint_32 x = 0; x < width; ++x) {
                const int v = (aside[x >> 2] >> (6 - 2 * (x & 3))) & 3;
                row[x >> 1] |= static_cast<BYTE>((x & 1) ? v : v << 4);
            }
        }
    }
    // The jump target is still active: an error in the chunks after the pixels fails the whole
    // run.
    png_read_end(png, nullptr);

    LONG xDensity = 0, yDensity = 0;
    if (png_get_valid(png, info, PNG_INFO_pHYs)) {
        png_uint_32 rx = 0, ry = 0;
        int unit = 0;
        png_get_pHYs(png, info, &rx, &ry, &unit);
        // pHYs in metres has the unit of the DIB fields and needs no conversion; 300 dpi is about
        // 11811. Values beyond a LONG, an unknown unit or a zero leave both densities at 0.
        if (unit == PNG_RESOLUTION_METER && rx != 0 && ry != 0 && rx <= 0x7FFFFFFF &&
            ry <= 0x7FFFFFFF) {
            xDensity = static_cast<LONG>(rx);
            yDensity = static_cast<LONG>(ry);
        }
    }
    // The density had to be read before this, since info is gone afterwards.
    png_destroy_read_struct(&st.png, &st.info, nullptr);
    std::fclose(st.file);
    st.file = nullptr;
    delete st.rows;
    st.rows = nullptr;

    auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(st.dib);
    bih->biSize = 40;
    bih->biWidth = static_cast<LONG>(width);
    bih->biHeight = static_cast<LONG>(height);
    bih->biPlanes = 1;
    bih->biBitCount = static_cast<WORD>(dibBits);
    bih->biCompression = BI_RGB;
    bih->biSizeImage = static_cast<DWORD>(dibRow * height);
    bih->biXPelsPerMeter = xDensity;
    bih->biYPelsPerMeter = yDensity;
    // Can be less than the depth allows, such as 4 entries at 4 bits. Readers locate the pixels by
    // this count, so it must match the table size used in front.
    bih->biClrUsed = static_cast<DWORD>(colours);
    bih->biClrImportant = 0;

    // Ownership passes from the run to the context, and clearing st leaves a single owner.
    ctx->dib = st.dib;
    ctx->globalDib = st.globalDib;
    st.dib = nullptr;
    st.globalDib = nullptr;
    ctx->dibSize = static_cast<size_t>(total);
    ctx->bitsOffset = static_cast<size_t>(front);
    ctx->bitsSize = static_cast<size_t>(dibRow * height);
    ctx->bits = ctx->dib + front;
    ctx->palette = colours ? reinterpret_cast<RGBQUAD*>(ctx->dib + 40) : nullptr;
    ctx->paletteCount = colours;
    if (haveBackground) {
        // These are also the fields PngConvSetBackground fills, so another run on this context
        // starts from the colours used here.
        ctx->bgRed = bgR;
        ctx->bgGreen = bgG;
        ctx->bgBlue = bgB;
        ctx->backgroundKnown = TRUE;
    }
    return PNGCONV_OK;
}

} // namespace

// Only PNG to DIB is accepted, and the second argument is ignored.
PngConverter* PngConvCreate(int kind, int) {
    if (kind != PNGCONV_PNG_TO_DIB) return nullptr;
    return new (std::nothrow) PngConverter();
}

BOOL PngConvSetFileName(PngConverter* ctx, const char* path) {
    if (!ctx || !path) return FALSE;
    ctx->fileName = path;
    return TRUE;
}

void PngConvSetUseFileBackground(PngConverter* ctx, BOOL use) {
    if (ctx) ctx->useFileBackground = use;
}

void PngConvSetBackground(PngConverter* ctx, BYTE red, BYTE green, BYTE blue) {
    if (!ctx) return;
    ctx->bgRed = red;
    ctx->bgGreen = green;
    ctx->bgBlue = blue;
    ctx->backgroundGiven = TRUE;
}

void PngConvSetGamma(PngConverter* ctx, BOOL correct, double screenGamma) {
    if (!ctx) return;
    ctx->gammaCorrection = correct;
    ctx->screenGamma = screenGamma;
}

// Starts by dropping the previous picture, so pointers fetched after an earlier run are no longer
// valid. The options stay. The return value is a PngConvError.
int PngConvRun(PngConverter* ctx) {
    if (!ctx) return PNGCONV_UNKNOWN;
    ctx->errorText[0] = 0;
    PngConvFreeDib(ctx, nullptr);
    ctx->backgroundKnown = FALSE;
    ErrorRecord rec{};
    rec.text = ctx->errorText;
    RunState st;
    st.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &rec, OnError, OnWarning);
    if (st.png) st.info = png_create_info_struct(st.png);
    if (!st.png || !st.info) return Fail(ctx, st, PNGCONV_NOMEMORY);
    return RunBody(ctx, st, rec);
}

// The context keeps ownership. Before a run, or after a failed one, the picture is null and its
// size 0.
BOOL PngConvGetDib(PngConverter* ctx, BYTE** dib, size_t* size) {
    if (!ctx) return FALSE;
    if (dib) *dib = ctx->dib;
    if (size) *size = ctx->dibSize;
    return TRUE;
}

BOOL PngConvGetBits(PngConverter* ctx, BYTE** bits, size_t* offset, size_t* bitsSize) {
    if (!ctx) return FALSE;
    if (bits) *bits = ctx->bits;
    if (offset) *offset = ctx->bitsOffset;
    if (bitsSize) *bitsSize = ctx->bitsSize;
    return TRUE;
}

BOOL PngConvGetBackground(PngConverter* ctx, BYTE* red, BYTE* green, BYTE* blue) {
    if (!ctx || !ctx->backgroundKnown) return FALSE;
    if (red) *red = ctx->bgRed;
    if (green) *green = ctx->bgGreen;
    if (blue) *blue = ctx->bgBlue;
    return TRUE;
}

const char* PngConvGetErrorText(PngConverter* ctx) {
    return ctx ? ctx->errorText : "";
}

// A null dib releases the context's own picture and resets the result fields; a given one is
// compared with the context's to find out which heap it came from.
void PngConvFreeDib(PngConverter* ctx, BYTE* dib) {
    if (dib) {
        if (ctx && ctx->dib == dib) {
            ReleaseDib(ctx);
            return;
        }
        // Anything else must come from new BYTE[]; a global block belongs to GlobalFree.
        delete[] dib;
        return;
    }
    if (!ctx) return;
    ReleaseDib(ctx);
    ctx->dibSize = ctx->bitsOffset = ctx->bitsSize = 0;
    ctx->bits = nullptr;
    ctx->palette = nullptr;
    ctx->paletteCount = 0;
}

BOOL PngConvFree(PngConverter* ctx) {
    // The DIB belongs to whoever took it; a context that still holds one is
    // freed with it so that nothing leaks.
    if (ctx) ReleaseDib(ctx);
    delete ctx;
    return TRUE;
}

void PngConvErrorText(int code, char* buffer) {
    // 9 is the last index of kErrorTexts, so a new code has to raise this bound too.
    if (!buffer || code < 0 || code > 9) return;
    std::strcpy(buffer, kErrorTexts[code]);
}

// Raises each value, scaled to 0..1, to 1 / (screenGamma * fileGamma) and rounds. A product within
// 0.05 of 1 changes nothing, as with 2.2 and 0.45455. With 2.2 and 1.0 the exponent is about
// 0.4545, and 128 becomes 186.
void PngConvGammaCorrect(double screenGamma, double fileGamma, BYTE* red, BYTE* green, BYTE* blue) {
    const double g = screenGamma * fileGamma;
    if (std::fabs(g - 1.0) <= 0.05) return;
    // A screen gamma near zero would make the division blow up, so the values are left as they
    // are.
    const double exponent = screenGamma <= 1e-6 ? 1.0 : 1.0 / g;
    auto correct = [&](BYTE* v) {
        if (v) *v = static_cast<BYTE>(std::trunc(std::pow(*v * (1.0 / 255), exponent) * 255 + 0.5));
    };
    correct(red);
    correct(green);
    correct(blue);
}

HGLOBAL CVRNPNG::LoadDIB(const char* path) {
    PngConverter* ctx = PngConvCreate(PNGCONV_PNG_TO_DIB, 30001);
    if (!ctx) return nullptr;
    // A null path is not stored, so the run finds an empty name and fails.
    PngConvSetFileName(ctx, path);
    PngConvSetUseFileBackground(ctx, TRUE);
    PngConvSetBackground(ctx, 255, 255, 255);
    PngConvSetGamma(ctx, TRUE, 2.2);
    ctx->intoGlobal = true;
    if (PngConvRun(ctx) != PNGCONV_OK) {
        PngConvFree(ctx);
        return nullptr;
    }
    // The run built the picture in its own global block: hand that over.
    HGLOBAL out = ctx->globalDib;
    // The block has been locked since it was allocated; the caller receives it unlocked.
    if (out) GlobalUnlock(out);
    // Both are cleared before the calls below, which would otherwise free the block being
    // returned.
    ctx->globalDib = nullptr;
    ctx->dib = nullptr;
    PngConvFreeDib(ctx, nullptr);
    PngConvFree(ctx);
    return out;
}
