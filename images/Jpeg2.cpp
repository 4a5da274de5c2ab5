#include "images/Jpeg2.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "images/VHeap.h"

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

struct MemorySource {
    jpeg_source_mgr pub;
    const JOCTET* start;
    size_t length;
    bool handed;
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<MemorySource*>(cinfo->src);
    if (!src->handed) {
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
    auto* src = reinterpret_cast<MemorySource*>(cinfo->src);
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

    void Cleanup() {
        jpeg_destroy_decompress(&cinfo);
        if (locked) GlobalUnlock(dib);
        locked = nullptr;
        if (dib) GlobalFree(dib);
        dib = nullptr;
    }
};

HGLOBAL Run(Decode& d, const unsigned char* start, size_t length, bool accurate) {
    jpeg_decompress_struct& cinfo = d.cinfo;
    if (setjmp(d.err.jump)) {
        d.Cleanup();
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    auto* src = static_cast<MemorySource*>((*cinfo.mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_PERMANENT, sizeof(MemorySource)));
    src->pub.init_source = InitSource;
    src->pub.fill_input_buffer = FillInput;
    src->pub.skip_input_data = SkipInput;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = TermSource;
    src->pub.next_input_byte = nullptr;
    src->pub.bytes_in_buffer = 0;
    src->start = start;
    src->length = length;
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
    d.dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + rowBytes * height);
    if (d.dib) d.locked = static_cast<BYTE*>(GlobalLock(d.dib));
    if (!d.locked) {
        d.Cleanup();
        return nullptr;
    }
    auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(d.locked);
    bih->biSize = 40;
    bih->biWidth = static_cast<LONG>(width);
    bih->biHeight = static_cast<LONG>(height);
    bih->biPlanes = 1;
    bih->biBitCount = 24;
    BYTE* rows = d.locked + 40;
    const int components = cinfo.output_components;
    JSAMPARRAY sample = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                   JPOOL_IMAGE, width * components, 1);
    while (cinfo.output_scanline < height) {
        const uint64_t k = cinfo.output_scanline;
        BYTE* dst = rows + (height - 1 - k) * rowBytes;
        if (jpeg_read_scanlines(&cinfo, sample, 1) != 1) break;
        const JSAMPLE* s = sample[0];
        if (components == 3) {
#ifdef JCS_EXTENSIONS
            std::memcpy(dst, s, 3 * width);
#else
            for (uint64_t x = 0; x < width; ++x, s += 3, dst += 3) {
                dst[0] = s[2];
                dst[1] = s[1];
                dst[2] = s[0];
            }
#endif
        } else {
            for (uint64_t x = 0; x < width; ++x, dst += 3)
                dst[0] = dst[1] = dst[2] = s[x];
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    GlobalUnlock(d.dib);
    d.locked = nullptr;
    HGLOBAL out = d.dib;
    d.dib = nullptr;
    return out;
}

} // namespace

HGLOBAL CJpeg2::DecompressToDib(const unsigned char* start, size_t length, bool accurate) {
    if (!start || length == 0) return nullptr;
    Decode d{};
    d.cinfo.err = jpeg_std_error(&d.err.pub);
    d.err.pub.error_exit = OnError;
    d.err.pub.emit_message = OnMessage;
    d.err.pub.output_message = OnOutput;
    return Run(d, start, length, accurate);
}

BOOL CJpeg2::Read(int reserved, RECT* rect) {
    m_fastRead = TRUE;
    BOOL ok = CJpeg::Read(reserved, rect);
    m_fastRead = FALSE;
    return ok;
}

BOOL CJpeg2::ReadBody(int, RECT* rect) {
    if (!m_file) return FALSE;
    const uint64_t length = FileLength(*m_file);
    if (length == 0 || length > kMaxPictureBytes) return FALSE;
    vheap<char> bytes;
    if (!bytes.Allocate(static_cast<size_t>(length))) return FALSE;
    if (!SeekTo(*m_file, 0) || !ReadExact(*m_file, bytes.data(), length)) return FALSE;
    HGLOBAL dib = DecompressToDib(reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<size_t>(length), !m_fastRead);
    bytes.Release();
    if (!dib) return FALSE;
    InstallDib(dib);
    if (rect) {
        rect->left = 0;
        rect->top = 0;
        rect->right = m_width;
        rect->bottom = m_height;
    }
    return TRUE;
}
