/*
 * Turns a picture file into a packed DIB or a thumbnail bitmap, choosing the decoder by a number
 * packed from the upper-case extension. LoadImageTypeAsDIB is the path for whole pictures, and the
 * decoder set by InstallPictureDecoder goes through it too. LoadThumbnailDIB looks for a
 * registered renderer first, then decodes or draws the file, fits the result to the box and
 * converts it to a device bitmap. The renderer map is the state shared between calls, so a
 * renderer has to be registered before a thumbnail of its type is asked for.
 */
#include "images/PictureLoaders.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "images/BitmapFunctions.h"
#include "images/Bmp.h"
#include "images/DibUtil.h"
#include "images/Jpeg2.h"
#include "images/Png.h"
#include "images/Tiff.h"
#include "objects/drawing/DrawEmf.h"
#include "objects/pictures/Dib.h"
#include "objects/pictures/ObjPicture.h"
#include "objects/pictures/VRNBitmap.h"
#include "platform/archive/Exception.h"
#include "platform/archive/File.h"
#include "platform/core/TextCodec.h"
#include "util/PathUtil.h"

namespace {

// Extension letters, one byte each with the first one highest: B, M, P are 0x42, 0x4D, 0x50.
// PackStringCode must build its codes the same way, or no case below matches.
constexpr uint32_t kBMP = 0x424D50, kJPG = 0x4A5047, kJPEG = 0x4A504547, kTIF = 0x544946,
                   kTIFF = 0x54494646, kPNG = 0x504E47, kEMF = 0x454D46;

uint32_t CodeOf(const char* path) {
    return PackStringCode(AsciiToUpper(GetExtension(path ? path : "")));
}

std::map<uint32_t, ThumbnailRenderer>& Renderers() {
    // Built on the first call, so a registration made during static initialisation still finds a
    // map.
    static std::map<uint32_t, ThumbnailRenderer> renderers;
    return renderers;
}

std::unique_ptr<CImageBase> CodecFor(uint32_t code) {
    switch (code) {
    case kBMP:
        return std::make_unique<CBmp>();
    case kJPG:
    case kJPEG:
        return std::make_unique<CJpeg2>();
    case kTIF:
    case kTIFF:
        return std::make_unique<CTiff>();
    // PNG and EMF end up here too, so a caller that supports them has to test for their codes
    // itself.
    default:
        return nullptr;
    }
}

// A global block freed with its holder unless released.
struct Picture {
    HGLOBAL h = nullptr;
    explicit Picture(HGLOBAL handle = nullptr) : h(handle) {}
    ~Picture() {
        if (h) GlobalFree(h);
    }
    // A copy would free the same block twice.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
};

// The width and height a PNG file states in its header; false when the file
// does not begin like a PNG file.
bool PngSize(const char* path, int64_t& width, int64_t& height) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return false;
    // The 8-byte signature, the length and type of the IHDR chunk, then the width at 16 and the
    // height at 20, both big-endian.
    BYTE head[24];
    const bool ok = ReadExact(file, head, sizeof head);
    file.Abort();
    if (!ok || head[0] != 0x89 || head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return false;
    auto be = [&](int at) {
        // Widened to 64 bits first: a top byte of 0x80 or more shifted by 24 does not fit an int.
        return (int64_t{head[at]} << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) |
               head[at + 3];
    };
    width = be(16);
    height = be(20);
    return true;
}

// The product is taken in double because two 32-bit sides can exceed 64 signed bits. 2400 x 1800
// is exactly the limit and passes; 2401 x 1800 counts as 2404 x 1800 = 4327200 and does not.
bool UnderThumbnailLimit(int64_t width, int64_t height) {
    width = std::llabs(width);
    height = std::llabs(height);
    return width > 0 && height > 0 &&
           static_cast<double>(height) * static_cast<double>((width + 3) / 4 * 4) <=
               kThumbnailPixelLimit;
}

HGLOBAL MetafilePicture(const char* path, int width, int height) {
    CDC mem;
    if (!mem.CreateCompatibleDC(nullptr)) return nullptr;
    CDib dib;
    if (!dib.Create(width, height, 24)) return nullptr;
    HBITMAP section = dib.CreateSection(&mem);
    if (!section) return nullptr;
    HGDIOBJ old = mem.SelectObject(static_cast<HGDIOBJ>(section));
    RECT r{0, 0, width, height};
    mem.DPtoLP(&r);
    // A metafile paints only where it has something to draw, so the rest has to be white
    // beforehand.
    mem.PatBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, WHITENESS);
    {
        CDrawEmf emf(path, 0, nullptr, 100);
        emf.Draw(&mem, r, RGB(0, 0, 0), RGB(255, 255, 255), SRCCOPY);
    }
    mem.SelectObject(old);
    mem.DeleteDC();
    return dib.CreatePackedDib();
}

} // namespace

HGLOBAL LoadImageTypeAsDIB(uint32_t code, const char* path) {
    if (!path) return nullptr;
    try {
        if (code == kPNG) return CVRNPNG().LoadDIB(path);
        std::unique_ptr<CImageBase> codec = CodecFor(code);
        if (!codec || !codec->OpenAndReadBody(path)) return nullptr;
        // The codec goes with this call: its picture is handed on, not copied.
        return codec->ReleaseDib();
    } catch (CException&) {
        return nullptr;
    }
}

bool ReadPictureHeaderSize(const char* path, int64_t& width, int64_t& height) {
    if (!path) return false;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    // Every marker before a JPEG frame header is skipped by its length: the
    // first 64 KiB hold it in any file a camera or an editor writes.
    std::vector<unsigned char> b(1 << 16);
    const size_t n = std::fread(b.data(), 1, b.size(), f);
    std::fclose(f);
    auto le32 = [&](size_t at) {
        return int64_t(
            int32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24));
    };
    auto be16 = [&](size_t at) { return int64_t(b[at] << 8 | b[at + 1]); };
    auto be32 = [&](size_t at) { return be16(at) << 16 | be16(at + 2); };
    if (n >= 26 && b[0] == 'B' && b[1] == 'M') {
        // A 12-byte info header has unsigned 16-bit sides. Otherwise they are signed 32-bit, and a
        // negative height marks a top-down picture: the bytes 9C FF FF FF read as -100 and give
        // 100.
        if (le32(14) == 12) {
            width = b[18] | b[19] << 8;
            height = b[20] | b[21] << 8;
        } else {
            width = le32(18);
            height = std::llabs(le32(22));
        }
        return width > 0 && height > 0;
    }
    if (n >= 24 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0) {
        width = be32(16);
        height = be32(20);
        return width > 0 && height > 0;
    }
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        // The bound of 9 keeps the height and width, at offsets 5 to 8 from the marker, inside the
        // bytes read.
        for (size_t at = 2; at + 9 <= n && b[at] == 0xFF;) {
            const unsigned char marker = b[at + 1];
            // C0 to CF are frame headers except for these three, whose segments hold no picture
            // size.
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                marker != 0xCC) {
                height = be16(at + 5);
                width = be16(at + 7);
                return width > 0 && height > 0;
            }
            // The length counts its own two bytes but not the marker: a segment at 2 with length
            // 16 leads to offset 20.
            at += 2 + size_t(be16(at + 2));
        }
    }
    return false;
}

HGLOBAL LoadImageFileAsDIB(const char* path) {
    return LoadImageTypeAsDIB(CodeOf(path), path);
}

// An empty renderer removes the entry; a second one for the same code replaces the first.
void RegisterThumbnailRenderer(uint32_t code, ThumbnailRenderer renderer) {
    if (renderer)
        Renderers()[code] = std::move(renderer);
    else
        Renderers().erase(code);
}

bool HasThumbnailRenderer(const char* path) {
    return path && Renderers().count(CodeOf(path)) != 0;
}

HBITMAP LoadThumbnailDIB(const char* path, int width, int height, HPALETTE palette, CDC* dc) {
    if (!path || width <= 0 || height <= 0) return nullptr;
    const uint32_t code = CodeOf(path);
    try {
        // A renderer goes before the built-in codecs, and its bitmap is returned as it is, without
        // any fitting.
        auto renderer = Renderers().find(code);
        if (renderer != Renderers().end()) return renderer->second(path, width, height, dc);

        Picture picture;
        if (std::unique_ptr<CImageBase> codec = CodecFor(code)) {
            if (!codec->OpenAndRead(path)) return nullptr;
            picture.h = FitDibKeepAspect(codec->GetDib(FALSE), width, height, FALSE);
        } else if (code == kPNG) {
            int64_t w = 0, h = 0;
            // Checked from the header alone, because LoadDIB would allocate and decode the whole
            // picture.
            if (!PngSize(path, w, h) || !UnderThumbnailLimit(w, h)) return nullptr;
            // full and picture each free their own block, so the fitted picture must be a separate
            // one.
            Picture full(CVRNPNG().LoadDIB(path));
            if (!full.h) return nullptr;
            picture.h = FitDibKeepAspect(full.h, width, height, FALSE);
        } else if (code == kEMF) {
            picture.h = MetafilePicture(path, width, height);
        } else {
            return nullptr;
        }
        if (!picture.h) return nullptr;

        HBITMAP device = DibToBitmap(picture.h, palette, dc ? dc->GetSafeHdc() : nullptr);
        if (!device) return nullptr;
        const CSize size = GetBitmapSize(device);
        // Fitted again from the real size of the device bitmap, so the stretch keeps the aspect
        // ratio.
        const CSize fit = FitSizeKeepAspect(width, height, size.cx, size.cy);
        HBITMAP out = StretchBitmapWithPalette(device, palette, fit.cx, fit.cy, HALFTONE);
        ::DeleteObject(device);
        return out;
    } catch (...) {
        // Renderers are arbitrary callbacks, so more than CException is caught here.
        return nullptr;
    }
}

void InstallPictureDecoder() {
    CObjGraphic::SetDecoder(
        [](const std::string& path, const std::string& upperExt, CVRNBitmap& out) -> BOOL {
            // The type comes from the extension passed in, already in upper case, and not from the
            // path.
            Picture picture(LoadImageTypeAsDIB(PackStringCode(upperExt), path.c_str()));
            if (!picture.h) return FALSE;
            BYTE* p = static_cast<BYTE*>(GlobalLock(picture.h));
            if (!p) return FALSE;
            BITMAPINFOHEADER bih;
            std::memcpy(&bih, p, sizeof bih);
            if (GlobalSize(picture.h) < 40 || bih.biSize != 40 ||
                !DibBlockHolds(bih, GlobalSize(picture.h))) {
                GlobalUnlock(picture.h);
                return FALSE;
            }
            // The block becomes the bitmap's own: a 24-bit picture is taken
            // as it is, without a copy.
            CDib dib;
            dib.Attach(reinterpret_cast<BITMAPINFOHEADER*>(p), TRUE, picture.h);
            // The holder lets go here, or its destructor would free the block a second time.
            picture.h = nullptr;
            return out.TakeDib(dib);
        });
}
