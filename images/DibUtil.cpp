/*
 * Reduces deep pictures to a few colours with an octree, and resizes DIBs in memory by picking
 * source pixels. While a tree is built, each pixel walks down from the root, and as soon as there
 * are too many leaves the deepest inner nodes are folded into leaves. The caller then takes the
 * colours with OctreeGetColors and releases the tree with OctreeFree. Resizing works directly on
 * the rows, except that compressions other than plain and bit-field go through a device bitmap.
 */
#include "images/DibUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "images/ImageBase.h"

namespace {

// An inner node also goes on the list for its level, from which Reduce picks. Leaves are never
// listed, and since leafDepth is at most 8, inner levels stay within the 8 lists.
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
        // A folded node is a leaf too, so the walk may end early. At level 8 every node is a leaf,
        // which keeps the shift below from going negative.
        if (node->leaf) {
            ++node->pixelCount;
            node->redSum += r;
            node->greenSum += g;
            node->blueSum += b;
            return true;
        }
        const int shift = 7 - static_cast<int>(level);
        const int mask = 0x80 >> level;
        // One bit of each channel picks the child, highest bit first. For r 200, g 100, b 50 the
        // top bits 1, 0, 0 give child 4 and the next bits 1, 1, 0 give child 6.
        const int index =
            (((r & mask) >> shift) << 2) | (((g & mask) >> shift) << 1) | ((b & mask) >> shift);
        slot = &node->children[index];
    }
}

bool Reduce(UINT leafDepth, UINT& leafCount, OctreeNode** reducible) {
    UINT level = 0;
    // Taking the deepest listed node ensures that all its children are leaves, so their sums hold
    // everything below it. Level 0, the root, is the last resort.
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
    // Three merged children turn 257 leaves into 255, but a single child leaves the count as it
    // was, which is why BuildOctree calls this in a loop.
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

// Scales a channel to 8 bits by shifting: five bits of 31 under 0x7C00 become 31 << 3 = 248, not
// 255. Wider channels keep their top 8 bits.
BYTE FromMask(DWORD v, DWORD mask) {
    if (!mask) return 0;
    const int bits = MaskBits(mask);
    DWORD c = (v & mask) >> MaskShiftRight(mask);
    return static_cast<BYTE>(bits >= 8 ? c >> (bits - 8) : c << (8 - bits));
}

// Numbering goes on past maxColors and also works without a colour array; only the storing stops.
// OctreeGetColors caps the count it returns.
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

// The header must be followed by its table and all rows, since the block's size is not known here.
// The caller owns the tree, and leafCountOut is written only on success.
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
    // Folding can go on until the root is the only leaf, so this is reached only when maxLeaves is
    // 0.
    if (leafCount > maxLeaves) {
        OctreeFree(&root);
        return nullptr;
    }
    if (leafCountOut) *leafCountOut = leafCount;
    return root;
}

// Clears the caller's pointer, and does nothing for a null tree, so it can be called after a
// failed build.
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

HGLOBAL StretchDibThroughBitmap(HGLOBAL dib, class CDC* dc, int newWidth, int newHeight);

// Returns a new unlocked block with the source's depth and colour table. No colours are blended,
// which keeps palette indices valid.
HGLOBAL StretchDIBToSize(HGLOBAL dib, int newWidth, int newHeight) {
    BITMAPINFOHEADER peek{};
    {
        GlobalLockGuard lock(dib);
        if (!lock.get() || lock.size() < 40) return nullptr;
        std::memcpy(&peek, lock.get(), 40);
    }
    if (peek.biCompression != BI_RGB && peek.biCompression != BI_BITFIELDS)
        return StretchDibThroughBitmap(dib, nullptr, newWidth, newHeight);
    DibBlockView src(dib);
    if (!src.Valid() || newWidth <= 0 || newHeight <= 0) return nullptr;
    const int bits = src.bih.biBitCount;
    if (!PictureSizeSane(newWidth, newHeight, bits)) return nullptr;
    const size_t front = DibFrontBytes(src.bih);
    const size_t newStride = static_cast<size_t>(DibRowBytes(newWidth, static_cast<WORD>(bits)));
    BYTE* out = nullptr;
    HGLOBAL result = NewLockedGlobal(front + newStride * newHeight, &out);
    if (!result) return nullptr;
    std::memcpy(out, src.p, front);
    auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(out);
    bih->biWidth = newWidth;
    // Rows are copied in stored order, so keeping the sign keeps the picture the right way up.
    bih->biHeight = src.bih.biHeight < 0 ? -newHeight : newHeight;
    bih->biSizeImage = 0;

    const int oldWidth = src.bih.biWidth;
    const int oldHeight = std::abs(src.bih.biHeight);
    const size_t oldStride = static_cast<size_t>(DibRowBytes(oldWidth, static_cast<WORD>(bits)));
    const double xScale = static_cast<double>(newWidth) / oldWidth;
    const double yScale = static_cast<double>(newHeight) / oldHeight;
    std::vector<int> sx(newWidth);
    // The source columns are the same for every row and are worked out once. From 100 to 250
    // pixels the scale is 2.5, so column 249 reads 99; the limit guards against rounding past the
    // last column.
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
                DibPutRowPixel(d, x, bits, DibGetRowPixel(s, sx[x], bits));
        }
    }
    GlobalUnlock(result);
    return result;
}

// The height keeps its sign, negative for a top-down picture; callers that need a size take the
// absolute value.
CSize GetDIBSize(HGLOBAL dib) {
    GlobalLockGuard lock(dib);
    if (!lock.get() || lock.size() < 40) return CSize(0, 0);
    const auto* bih = lock.as<BITMAPINFOHEADER>();
    return CSize(bih->biWidth, bih->biHeight);
}

// Without force a picture that already fits is copied unchanged, so the caller gets a block of its
// own either way; with force it may also grow. 400 by 300 in a 100 by 100 box has scale 0.25 and
// becomes 100 by 75.
HGLOBAL FitDibKeepAspect(HGLOBAL dib, int boxWidth, int boxHeight, BOOL force) {
    const CSize size = GetDIBSize(dib);
    const int w = size.cx, h = std::abs(size.cy);
    if (w <= 0 || h <= 0) return nullptr;
    if (force || w > boxWidth || h > boxHeight) {
        const double s =
            std::min(static_cast<double>(boxWidth) / w, static_cast<double>(boxHeight) / h);
        // A very flat picture would round to nothing: 1000 by 3 at scale 0.1 gives a height of 0,
        // raised to 1.
        const int nw = std::max(1, static_cast<int>(s * w + 0.5));
        const int nh = std::max(1, static_cast<int>(s * h + 0.5));
        return StretchDIBToSize(dib, nw, nh);
    }
    GlobalLockGuard lock(dib);
    if (!lock.get()) return nullptr;
    BYTE* out = nullptr;
    HGLOBAL copy = NewLockedGlobal(lock.size(), &out);
    if (!copy) return nullptr;
    std::memcpy(out, lock.get(), lock.size());
    GlobalUnlock(copy);
    return copy;
}
