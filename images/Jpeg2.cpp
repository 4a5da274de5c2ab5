#include "images/Jpeg2.h"

#include <cstdlib>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    longjmp(err->jump, 1);
}

// Codecs show nothing: the library's warnings and traces go nowhere.
void OnMessage(j_common_ptr, int) {}
void OnOutput(j_common_ptr) {}

const JOCTET kFakeEoi[2] = {0xFF, JPEG_EOI};

// The input is either a block in memory, handed over whole, or a file of a
// known length streamed through a buffer, so that no copy of the whole file
// is ever made.
struct Source {
    jpeg_source_mgr pub;
    const JOCTET* start;
    size_t length;
    bool handed;
    CFile* file;
    JOCTET* buffer;
    size_t bufferSize;
    uint64_t remaining;
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<Source*>(cinfo->src);
    if (src->file && src->remaining > 0) {
        const size_t want =
            static_cast<size_t>(std::min<uint64_t>(src->remaining, src->bufferSize));
        const size_t got = ReadSome(*src->file, src->buffer, want);
        // A file that ends before its own length is a failed read, not a
        // truncated picture.
        if (got != want) ERREXIT(cinfo, JERR_INPUT_EOF);
        src->remaining -= got;
        src->pub.next_input_byte = src->buffer;
        src->pub.bytes_in_buffer = got;
        return TRUE;
    }
    if (!src->file && !src->handed) {
        src->handed = true;
        src->pub.next_input_byte = src->start;
        src->pub.bytes_in_buffer = src->length;
        return TRUE;
    }
    // The file is used up: a truncated picture ends here with a fake
    // end-of-image marker instead of being handed over again.
    ++cinfo->err->num_warnings;
    src->pub.next_input_byte = kFakeEoi;
    src->pub.bytes_in_buffer = 2;
    return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    auto* src = reinterpret_cast<Source*>(cinfo->src);
    size_t n = static_cast<size_t>(count);
    while (n > src->pub.bytes_in_buffer) {
        n -= src->pub.bytes_in_buffer;
        src->pub.bytes_in_buffer = 0;
        FillInput(cinfo);
        if (src->pub.next_input_byte == kFakeEoi) return;
    }
    src->pub.next_input_byte += n;
    src->pub.bytes_in_buffer -= n;
}

// All state the error path may need sits outside the setjmp frame.
struct Decode {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    HGLOBAL dib = nullptr;
    BYTE* locked = nullptr;
    std::vector<JSAMPROW> rows;

    void Cleanup() {
        jpeg_destroy_decompress(&cinfo);
        if (locked) GlobalUnlock(dib);
        locked = nullptr;
        if (dib) GlobalFree(dib);
        dib = nullptr;
    }
};

HGLOBAL Run(Decode& d, const Source& input, bool accurate) {
    jpeg_decompress_struct& cinfo = d.cinfo;
    if (setjmp(d.err.jump)) {
        d.Cleanup();
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    auto* src = static_cast<Source*>((*cinfo.mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_PERMANENT, sizeof(Source)));
    *src = input;
    src->pub.init_source = InitSource;
    src->pub.fill_input_buffer = FillInput;
    src->pub.skip_input_data = SkipInput;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = TermSource;
    src->pub.next_input_byte = nullptr;
    src->pub.bytes_in_buffer = 0;
    src->handed = false;
    cinfo.src = &src->pub;

    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.jpeg_color_space != JCS_GRAYSCALE && cinfo.jpeg_color_space != JCS_RGB &&
        cinfo.jpeg_color_space != JCS_YCbCr) {
        d.Cleanup();
        return nullptr;
    }
    // Arithmetic coding was never decoded by the program; refuse it on both paths.
    if (cinfo.arith_code) {
        d.Cleanup();
        return nullptr;
    }
    // The frame's size is outside input: refuse before the library sizes its
    // buffers from it.
    if (!PictureSizeSane(cinfo.image_width, cinfo.image_height, 24)) {
        d.Cleanup();
        return nullptr;
    }
    if (!accurate) {
        cinfo.two_pass_quantize = FALSE;
        cinfo.do_fancy_upsampling = FALSE;
        cinfo.do_block_smoothing = FALSE;
        cinfo.dct_method = JDCT_IFAST;
        cinfo.dither_mode = JDITHER_NONE;
    }
    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
#ifdef JCS_EXTENSIONS
    if (!grey) cinfo.out_color_space = JCS_EXT_BGR;
#endif
    jpeg_start_decompress(&cinfo);
    const uint64_t width = cinfo.output_width, height = cinfo.output_height;
    if (!PictureSizeSane(width, height, 24)) {
        d.Cleanup();
        return nullptr;
    }
    const uint64_t rowBytes = (3 * width + 3) & ~uint64_t(3);
    // Every byte is written below (pixels by the library, padding by us), so
    // the block is not zero-filled first.
    d.dib = GlobalAlloc(GMEM_MOVEABLE, 40 + rowBytes * height);
    if (d.dib) d.locked = static_cast<BYTE*>(GlobalLock(d.dib));
    if (!d.locked) {
        d.Cleanup();
        return nullptr;
    }
    auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(d.locked);
    *bih = BITMAPINFOHEADER{};
    bih->biSize = 40;
    bih->biWidth = static_cast<LONG>(width);
    bih->biHeight = static_cast<LONG>(height);
    bih->biPlanes = 1;
    bih->biBitCount = 24;
    BYTE* pixels = d.locked + 40;
    const uint64_t pad = rowBytes - 3 * width;
    // The library writes straight into the picture's rows, bottom-up, several
    // at a time where its sampling allows.
    d.rows.resize(height);
    for (uint64_t k = 0; k < height; ++k) {
        d.rows[k] = pixels + (height - 1 - k) * rowBytes;
        if (pad) std::memset(d.rows[k] + 3 * width, 0, pad);
    }
    const int components = cinfo.output_components;
    while (cinfo.output_scanline < height) {
        const JDIMENSION first = cinfo.output_scanline;
        const JDIMENSION got =
            jpeg_read_scanlines(&cinfo, &d.rows[first], static_cast<JDIMENSION>(height - first));
        if (got == 0) break;
        for (JDIMENSION k = first; k < first + got; ++k) {
            BYTE* row = d.rows[k];
            if (components == 3) {
#ifndef JCS_EXTENSIONS
                for (uint64_t x = 0; x < width; ++x, row += 3)
                    std::swap(row[0], row[2]);
#endif
            } else {
                // Widened in place from the right, so no sample is overwritten
                // before it is read.
                for (uint64_t x = width; x-- > 0;)
                    row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = row[x];
            }
        }
    }
    // Rows the library never delivered stay black, as in a zero-filled picture.
    for (uint64_t k = cinfo.output_scanline; k < height; ++k)
        std::memset(d.rows[k], 0, 3 * width);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    GlobalUnlock(d.dib);
    d.locked = nullptr;
    HGLOBAL out = d.dib;
    d.dib = nullptr;
    return out;
}

HGLOBAL Decompress(const Source& input, bool accurate) {
    Decode d{};
    d.cinfo.err = jpeg_std_error(&d.err.pub);
    d.err.pub.error_exit = OnError;
    d.err.pub.emit_message = OnMessage;
    d.err.pub.output_message = OnOutput;
    return Run(d, input, accurate);
}

} // namespace

HGLOBAL CJpeg2::DecompressToDib(const unsigned char* start, size_t length, bool accurate) {
    if (!start || length == 0) return nullptr;
    Source input{};
    input.start = start;
    input.length = length;
    return Decompress(input, accurate);
}

BOOL CJpeg2::Read(int reserved, RECT* rect) {
    m_fastRead = TRUE;
    BOOL ok = CJpeg::Read(reserved, rect);
    m_fastRead = FALSE;
    return ok;
}

BOOL CJpeg2::ReadBody(int, RECT* rect) {
    if (!m_file) return FALSE;
    // Only the guarded read comes straight from its own header check of this
    // very file, which may have read the whole (small) file already.
    const bool buffered = m_fastRead && m_wholeFileInBuffer;
    m_wholeFileInBuffer = false;
    if (buffered) {
        HGLOBAL dib = DecompressToDib(m_buffer.get(), m_bufferFill, !m_fastRead);
        m_bufferPos = m_bufferFill = 0;
        return dib ? Install(dib, rect) : FALSE;
    }
    const uint64_t length = FileLength(*m_file);
    if (length == 0 || length > kMaxPictureBytes) return FALSE;
    if (!SeekTo(*m_file, 0)) return FALSE;
    // The file streams through the header reader's buffer; what that buffer
    // held is gone, so the header reader starts afresh next time.
    Source input{};
    input.file = m_file;
    input.buffer = InputBuffer();
    input.bufferSize = kInputBuffer;
    input.remaining = length;
    HGLOBAL dib = Decompress(input, !m_fastRead);
    m_bufferPos = m_bufferFill = 0;
    if (!dib) return FALSE;
    return Install(dib, rect);
}

BOOL CJpeg2::Install(HGLOBAL dib, RECT* rect) {
    InstallDib(dib);
    if (rect) {
        rect->left = 0;
        rect->top = 0;
        rect->right = m_width;
        rect->bottom = m_height;
    }
    return TRUE;
}
