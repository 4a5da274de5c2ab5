#include "images/DibUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "images/ImageBase.h"

size_t DibFrontBytes(const BITMAPINFOHEADER& bih) {
    size_t front = 40 + 4 * static_cast<size_t>(PictureColorCount(bih));
    if (bih.biCompression == BI_BITFIELDS && (bih.biBitCount == 16 || bih.biBitCount == 32))
        front += 12;
    return front;
}

bool DibBlockHolds(const BITMAPINFOHEADER& bih, size_t size) {
    switch (bih.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    if (bih.biClrUsed > 256) return false;
    if (!PictureSizeSane(bih.biWidth, bih.biHeight, bih.biBitCount) || bih.biWidth <= 0)
        return false;
    const uint64_t need = DibFrontBytes(bih) +
                          PictureRowBytes(bih.biWidth, bih.biBitCount) *
                              static_cast<uint64_t>(std::abs(static_cast<int64_t>(bih.biHeight)));
    return need <= size;
}

namespace {

// A locked view of a caller's picture that has been checked against its block.
struct SourceView {
    HGLOBAL h;
    const BYTE* p = nullptr;
    BITMAPINFOHEADER bih{};
    size_t size = 0;
    explicit SourceView(HGLOBAL handle) : h(handle) {
        if (!h) return;
        p = static_cast<const BYTE*>(GlobalLock(h));
        if (!p) return;
        size = GlobalSize(h);
        if (size >= 40) std::memcpy(&bih, p, 40);
    }
    ~SourceView() {
        if (p) GlobalUnlock(h);
    }
    bool Valid() const { return p && size >= 40 && DibBlockHolds(bih, size); }
    const BYTE* Rows() const { return p + DibFrontBytes(bih); }
};

OctreeNode* CreateNode(UINT level, UINT leafDepth, UINT& leafCount, OctreeNode** reducible) {
    auto* node = new (std::nothrow) OctreeNode{};
    if (!node) return nullptr;
    if (level == leafDepth) {
        node->leaf = TRUE;
        ++leafCount;
    } else {
        node->nextReducible = reducible[level];
        reducible[level] = node;
    }
    return node;
}

bool InsertColor(OctreeNode** slot, BYTE r, BYTE g, BYTE b, UINT leafDepth, UINT& leafCount,
                 OctreeNode** reducible) {
    for (UINT level = 0;; ++level) {
        if (!*slot) {
            *slot = CreateNode(level, leafDepth, leafCount, reducible);
            if (!*slot) return false;
        }
        OctreeNode* node = *slot;
        if (node->leaf) {
            ++node->pixelCount;
            node->redSum += r;
            node->greenSum += g;
            node->blueSum += b;
            return true;
        }
        const int shift = 7 - static_cast<int>(level);
        const int mask = 0x80 >> level;
        const int index =
            (((r & mask) >> shift) << 2) | (((g & mask) >> shift) << 1) | ((b & mask) >> shift);
        slot = &node->children[index];
    }
}

bool Reduce(UINT leafDepth, UINT& leafCount, OctreeNode** reducible) {
    UINT level = 0;
    for (UINT l = leafDepth - 1; l >= 1; --l)
        if (reducible[l]) {
            level = l;
            break;
        }
    OctreeNode* node = reducible[level];
    if (!node) return false;
    reducible[level] = node->nextReducible;
    UINT r = 0, g = 0, b = 0, merged = 0;
    for (auto& child : node->children) {
        if (!child) continue;
        node->pixelCount += child->pixelCount;
        r += child->redSum;
        g += child->greenSum;
        b += child->blueSum;
        OctreeNode* c = child;
        OctreeFree(&c);
        child = nullptr;
        ++merged;
    }
    node->redSum = r;
    node->greenSum = g;
    node->blueSum = b;
    node->leaf = TRUE;
    leafCount = leafCount + 1 - merged;
    return true;
}

int MaskShiftRight(DWORD mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

int MaskBits(DWORD mask) {
    int n = 0;
    for (; mask; mask &= mask - 1)
        ++n;
    return n;
}

BYTE FromMask(DWORD v, DWORD mask) {
    if (!mask) return 0;
    const int bits = MaskBits(mask);
    DWORD c = (v & mask) >> MaskShiftRight(mask);
    return static_cast<BYTE>(bits >= 8 ? c >> (bits - 8) : c << (8 - bits));
}

void WalkColors(OctreeNode* node, RGBQUAD* colors, UINT maxColors, UINT& index) {
    if (!node) return;
    if (node->leaf) {
        node->paletteIndex = static_cast<int>(index);
        if (index < maxColors && colors) {
            const UINT n = node->pixelCount ? node->pixelCount : 1;
            colors[index] =
                RGBQUAD{static_cast<BYTE>(node->blueSum / n), static_cast<BYTE>(node->greenSum / n),
                        static_cast<BYTE>(node->redSum / n), 0};
        }
        ++index;
        return;
    }
    for (auto* child : node->children)
        WalkColors(child, colors, maxColors, index);
}

} // namespace

OctreeNode* BuildOctree(const BITMAPINFOHEADER* header, UINT maxLeaves, UINT leafDepth,
                        UINT* leafCountOut) {
    if (!header || leafDepth < 1 || leafDepth > 8) return nullptr;
    const int bits = header->biBitCount;
    if (bits != 16 && bits != 24 && bits != 32) return nullptr;
    if (header->biWidth <= 0 || header->biHeight == 0) return nullptr;
    const auto* base = reinterpret_cast<const BYTE*>(header);
    const BYTE* rows = base + DibFrontBytes(*header);
    DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bits == 16 && header->biCompression == BI_BITFIELDS)
        std::memcpy(masks, base + 40 + 4 * PictureColorCount(*header), 12);

    OctreeNode* root = nullptr;
    OctreeNode* reducible[8] = {};
    UINT leafCount = 0;
    const size_t stride = static_cast<size_t>(DibRowBytes(header->biWidth, header->biBitCount));
    const int height = std::abs(header->biHeight);
    for (int y = 0; y < height; ++y) {
        const BYTE* p = rows + static_cast<size_t>(y) * stride;
        for (int x = 0; x < header->biWidth; ++x) {
            BYTE r, g, b;
            if (bits == 16) {
                const DWORD v = static_cast<DWORD>(p[0] | (p[1] << 8));
                p += 2;
                r = FromMask(v, masks[0]);
                g = FromMask(v, masks[1]);
                b = FromMask(v, masks[2]);
            } else {
                b = p[0];
                g = p[1];
                r = p[2];
                p += bits / 8;
            }
            if (!InsertColor(&root, r, g, b, leafDepth, leafCount, reducible)) {
                OctreeFree(&root);
                return nullptr;
            }
            while (leafCount > maxLeaves)
                if (!Reduce(leafDepth, leafCount, reducible)) break;
        }
    }
    if (leafCount > maxLeaves) {
        OctreeFree(&root);
        return nullptr;
    }
    if (leafCountOut) *leafCountOut = leafCount;
    return root;
}

void OctreeFree(OctreeNode** root) {
    if (!root || !*root) return;
    // Iterative, so that no picture can make the walk deep.
    std::vector<OctreeNode*> stack{*root};
    while (!stack.empty()) {
        OctreeNode* n = stack.back();
        stack.pop_back();
        for (auto* c : n->children)
            if (c) stack.push_back(c);
        delete n;
    }
    *root = nullptr;
}

UINT OctreeGetColors(OctreeNode* root, RGBQUAD* colors, UINT maxColors) {
    UINT index = 0;
    WalkColors(root, colors, maxColors, index);
    return std::min(index, maxColors);
}

namespace {

// Reads and writes one pixel of a row whatever its depth.
inline DWORD GetRowPixel(const BYTE* row, int x, int bits) {
    switch (bits) {
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case 8:
        return row[x];
    case 16:
        return static_cast<DWORD>(row[2 * x] | (row[2 * x + 1] << 8));
    case 24:
        return static_cast<DWORD>(row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16));
    default: {
        DWORD v;
        std::memcpy(&v, row + 4 * x, 4);
        return v;
    }
    }
}

inline void PutRowPixel(BYTE* row, int x, int bits, DWORD v) {
    switch (bits) {
    case 1: {
        const BYTE m = static_cast<BYTE>(0x80 >> (x & 7));
        row[x >> 3] = static_cast<BYTE>(v ? row[x >> 3] | m : row[x >> 3] & ~m);
        break;
    }
    case 4:
        if (x & 1)
            row[x >> 1] = static_cast<BYTE>((row[x >> 1] & 0xF0) | (v & 0x0F));
        else
            row[x >> 1] = static_cast<BYTE>((row[x >> 1] & 0x0F) | ((v & 0x0F) << 4));
        break;
    case 8:
        row[x] = static_cast<BYTE>(v);
        break;
    case 16:
        row[2 * x] = static_cast<BYTE>(v);
        row[2 * x + 1] = static_cast<BYTE>(v >> 8);
        break;
    case 24:
        row[3 * x] = static_cast<BYTE>(v);
        row[3 * x + 1] = static_cast<BYTE>(v >> 8);
        row[3 * x + 2] = static_cast<BYTE>(v >> 16);
        break;
    default:
        std::memcpy(row + 4 * x, &v, 4);
        break;
    }
}

HGLOBAL NewLockedBlock(size_t bytes, BYTE** p) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!h) return nullptr;
    *p = static_cast<BYTE*>(GlobalLock(h));
    if (!*p) {
        GlobalFree(h);
        return nullptr;
    }
    return h;
}

} // namespace

HGLOBAL StretchDibThroughBitmap(HGLOBAL dib, class CDC* dc, int newWidth, int newHeight);

HGLOBAL StretchDIBToSize(HGLOBAL dib, int newWidth, int newHeight) {
    BITMAPINFOHEADER peek{};
    {
        GlobalLockGuard lock(dib);
        if (!lock.get() || lock.size() < 40) return nullptr;
        std::memcpy(&peek, lock.get(), 40);
    }
    if (peek.biCompression != BI_RGB && peek.biCompression != BI_BITFIELDS)
        return StretchDibThroughBitmap(dib, nullptr, newWidth, newHeight);
    SourceView src(dib);
    if (!src.Valid() || newWidth <= 0 || newHeight <= 0) return nullptr;
    const int bits = src.bih.biBitCount;
    if (!PictureSizeSane(newWidth, newHeight, bits)) return nullptr;
    const size_t front = DibFrontBytes(src.bih);
    const size_t newStride = static_cast<size_t>(DibRowBytes(newWidth, static_cast<WORD>(bits)));
    BYTE* out = nullptr;
    HGLOBAL result = NewLockedBlock(front + newStride * newHeight, &out);
    if (!result) return nullptr;
    std::memcpy(out, src.p, front);
    auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(out);
    bih->biWidth = newWidth;
    bih->biHeight = src.bih.biHeight < 0 ? -newHeight : newHeight;
    bih->biSizeImage = 0;

    const int oldWidth = src.bih.biWidth;
    const int oldHeight = std::abs(src.bih.biHeight);
    const size_t oldStride = static_cast<size_t>(DibRowBytes(oldWidth, static_cast<WORD>(bits)));
    const double xScale = static_cast<double>(newWidth) / oldWidth;
    const double yScale = static_cast<double>(newHeight) / oldHeight;
    std::vector<int> sx(newWidth);
    for (int x = 0; x < newWidth; ++x)
        sx[x] = std::min(oldWidth - 1, static_cast<int>(std::trunc(x / xScale)));
    const BYTE* rows = src.Rows();
    for (int y = 0; y < newHeight; ++y) {
        const int syRow = std::min(oldHeight - 1, static_cast<int>(std::trunc(y / yScale)));
        const BYTE* s = rows + static_cast<size_t>(syRow) * oldStride;
        BYTE* d = out + front + static_cast<size_t>(y) * newStride;
        if (bits >= 8) {
            const int bpp = bits / 8;
            for (int x = 0; x < newWidth; ++x)
                std::memcpy(d + x * bpp, s + sx[x] * bpp, bpp);
        } else {
            for (int x = 0; x < newWidth; ++x)
                PutRowPixel(d, x, bits, GetRowPixel(s, sx[x], bits));
        }
    }
    GlobalUnlock(result);
    return result;
}

CSize GetDIBSize(HGLOBAL dib) {
    GlobalLockGuard lock(dib);
    if (!lock.get() || lock.size() < 40) return CSize(0, 0);
    const auto* bih = lock.as<BITMAPINFOHEADER>();
    return CSize(bih->biWidth, bih->biHeight);
}

HGLOBAL FitDibKeepAspect(HGLOBAL dib, int boxWidth, int boxHeight, BOOL force) {
    const CSize size = GetDIBSize(dib);
    const int w = size.cx, h = std::abs(size.cy);
    if (w <= 0 || h <= 0) return nullptr;
    if (force || w > boxWidth || h > boxHeight) {
        const double s =
            std::min(static_cast<double>(boxWidth) / w, static_cast<double>(boxHeight) / h);
        const int nw = std::max(1, static_cast<int>(s * w + 0.5));
        const int nh = std::max(1, static_cast<int>(s * h + 0.5));
        return StretchDIBToSize(dib, nw, nh);
    }
    GlobalLockGuard lock(dib);
    if (!lock.get()) return nullptr;
    BYTE* out = nullptr;
    HGLOBAL copy = NewLockedBlock(lock.size(), &out);
    if (!copy) return nullptr;
    std::memcpy(out, lock.get(), lock.size());
    GlobalUnlock(copy);
    return copy;
}

void MirrorDIBBits(const BITMAPINFOHEADER* header, void* bitsPtr, BOOL vertical, BOOL horizontal) {
    if (!header || !bitsPtr || header->biWidth <= 0 || header->biHeight == 0) return;
    const int bits = header->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return;
    auto* rows = static_cast<BYTE*>(bitsPtr);
    const int width = header->biWidth;
    const int height = std::abs(header->biHeight);
    const size_t stride = static_cast<size_t>(DibRowBytes(width, static_cast<WORD>(bits)));
    if (vertical) {
        std::vector<BYTE> tmp(stride);
        for (int i = 0; i < height / 2; ++i) {
            BYTE* a = rows + i * stride;
            BYTE* b = rows + (height - 1 - i) * stride;
            std::memcpy(tmp.data(), a, stride);
            std::memcpy(a, b, stride);
            std::memcpy(b, tmp.data(), stride);
        }
    }
    if (horizontal) {
        for (int y = 0; y < height; ++y) {
            BYTE* row = rows + y * stride;
            for (int x = 0; x < width / 2; ++x) {
                const DWORD a = GetRowPixel(row, x, bits);
                const DWORD b = GetRowPixel(row, width - 1 - x, bits);
                PutRowPixel(row, x, bits, b);
                PutRowPixel(row, width - 1 - x, bits, a);
            }
        }
    }
}

void MirrorDIB(HGLOBAL* dib, BOOL vertical) {
    if (!dib || !*dib) return;
    HGLOBAL result = nullptr;
    {
        SourceView src(*dib);
        if (!src.Valid()) return;
        const int bits = src.bih.biBitCount;
        const int width = src.bih.biWidth;
        const int height = std::abs(src.bih.biHeight);
        const size_t stride = static_cast<size_t>(DibRowBytes(width, static_cast<WORD>(bits)));
        // The masks of a bit-field picture travel with it, or its rows could
        // not be read any more.
        const size_t front = DibFrontBytes(src.bih);
        BYTE* out = nullptr;
        result = NewLockedBlock(front + stride * height, &out);
        if (!result) return;
        std::memcpy(out, src.p, front);
        auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(out);
        bih->biPlanes = 1;
        const DWORD colours = PictureColorCount(src.bih);
        for (DWORD i = 0; i < colours; ++i)
            out[40 + 4 * i + 3] = 0;
        const BYTE* rows = src.Rows();
        BYTE* dst = out + front;
        for (int y = 0; y < height; ++y) {
            const BYTE* s = rows + (vertical ? height - 1 - y : y) * stride;
            BYTE* d = dst + y * stride;
            if (vertical) {
                std::memcpy(d, s, stride);
            } else if (bits >= 8) {
                const int bpp = bits / 8;
                for (int x = 0; x < width; ++x)
                    std::memcpy(d + x * bpp, s + (width - 1 - x) * bpp, bpp);
            } else {
                for (int x = 0; x < width; ++x)
                    PutRowPixel(d, x, bits, GetRowPixel(s, width - 1 - x, bits));
            }
        }
        GlobalUnlock(result);
    }
    GlobalFree(*dib);
    *dib = result;
}
