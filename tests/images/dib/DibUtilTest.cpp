/*
 * Tests how the octree turns a DIB's pixels into a palette of limited size. MakeDib packs a list
 * of colours into a global block, and Palette runs the cycle of building the tree, reading its
 * colours and freeing it. The tests then compare palettes across pixel formats, or build a tree
 * themselves to inspect its leaves, its refusals or the GDI palette made from it. A block must
 * stay locked while BuildOctree reads it, and each tree is freed through the address of its
 * pointer.
 */
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <set>

#include "images/Bmp.h"
#include "images/DibDevice.h"
#include "images/support/PictureTest.h"
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/RecordingDC.h"

using namespace picture_test;

namespace {

// A packed picture in a new global block; pixels given top row first as
// colours 0xRRGGBB (or palette indices for depths of 8 and less).
HGLOBAL MakeDib(int width, int height, int bits, const std::vector<DWORD>& pixels,
                const std::vector<RGBQUAD>& table = {}, bool bitfields = false,
                DWORD fourthByte = 0) {
    // Rows are padded to the DIB stride, so a row of three 24-bit pixels takes 12 bytes, not 9.
    const size_t stride = static_cast<size_t>(DibRowBytes(width, static_cast<WORD>(bits)));
    // Pixels start after the header, the colour table and, for bit fields, three 4-byte masks. The
    // tests ask for bit fields without a table, so the masks directly follow the header.
    const size_t front = 40 + 4 * table.size() + (bitfields ? 12 : 0);
    // GHND zeroes the block. The 1-bit and 4-bit cases below OR pixels into place and need that,
    // and row padding stays zero. The caller owns the handle.
    HGLOBAL h = GlobalAlloc(GHND, front + stride * height);
    GlobalLockGuard lock(h);
    auto* p = lock.as<BYTE>();
    auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(p);
    bih->biSize = 40;
    bih->biWidth = width;
    bih->biHeight = height;
    bih->biPlanes = 1;
    bih->biBitCount = static_cast<WORD>(bits);
    bih->biCompression = bitfields ? BI_BITFIELDS : BI_RGB;
    bih->biClrUsed = static_cast<DWORD>(table.size());
    if (!table.empty()) std::memcpy(p + 40, table.data(), 4 * table.size());
    if (bitfields) {
        // Masks for red, green and blue in 5-6-5 order, matching how the 16-bit case packs its
        // pixels.
        const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
        std::memcpy(p + 40 + 4 * table.size(), masks, 12);
    }
    for (int y = 0; y < height; ++y) {
        // A positive biHeight means bottom-up storage, so the top row y = 0 goes last in the
        // block.
        BYTE* row = p + front + (height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const DWORD v = pixels[y * width + x];
            // Narrowing to BYTE keeps one channel each and drops bits above the 24 of the colour.
            const BYTE r = v >> 16, g = v >> 8, b = v;
            switch (bits) {
            case 1:
                // The leftmost pixel is the highest bit: x = 0 shifts by 7, x = 7 by 0.
                row[x >> 3] |= static_cast<BYTE>((v & 1) << (7 - (x & 7)));
                break;
            case 4:
                row[x >> 1] |= static_cast<BYTE>((x & 1) ? v & 15 : (v & 15) << 4);
                break;
            case 8:
                row[x] = static_cast<BYTE>(v);
                break;
            case 16: {
                // With bit fields green keeps six bits, otherwise five. White gives 0xFFFF in the
                // first form and 0x7FFF in the second, whose top bit stays clear.
                const WORD w =
                    bitfields ? static_cast<WORD>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
                              : static_cast<WORD>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
                row[2 * x] = static_cast<BYTE>(w);
                row[2 * x + 1] = static_cast<BYTE>(w >> 8);
                break;
            }
            case 24:
                row[3 * x] = b;
                row[3 * x + 1] = g;
                row[3 * x + 2] = r;
                break;
            case 32:
                row[4 * x] = b;
                row[4 * x + 1] = g;
                row[4 * x + 2] = r;
                // A non-zero fourthByte varies along the row, so 7 gives 7, 8, 9 and so on. A
                // reader that mixed this byte into a colour would then get a different palette.
                row[4 * x + 3] = static_cast<BYTE>(fourthByte ? fourthByte + x : 0);
                break;
            }
        }
    }
    return h;
}

// Returns the palette in the tree's own order, and through leaves the leaf count reported by
// BuildOctree. A refused picture gives an empty palette.
std::vector<RGBQUAD> Palette(HGLOBAL dib, UINT* leaves = nullptr) {
    GlobalLockGuard lock(dib);
    UINT n = 0;
    OctreeNode* tree =
        BuildOctree(lock.as<BITMAPINFOHEADER>(), kOctreeMaxColors, kOctreeLeafDepth, &n);
    std::vector<RGBQUAD> colors(n);
    // The vector first has room for n colours, then shrinks to the number actually delivered.
    if (tree) colors.resize(OctreeGetColors(tree, colors.data(), n));
    // Freeing also clears the pointer, which the next line checks; a null tree passes through here
    // too.
    OctreeFree(&tree);
    EXPECT_EQ(tree, nullptr);
    if (leaves) *leaves = n;
    return colors;
}

// Counts in base 8 with red as the lowest digit, each step being 32: 300 is 4, 5, 4 and gives
// 0x80A080. i must stay below 512, or blue reaches 256 and spills into green.
DWORD Colour(int i) {
    // Distinct in the top six bits of each channel.
    return static_cast<DWORD>(((i % 8) * 32) << 16 | (((i / 8) % 8) * 32) << 8 | ((i / 64) * 32));
}

// Sizes are compared first so that memcmp stays inside both arrays. Two empty palettes count as
// equal, so a caller has to rule that out itself.
bool SameQuads(const std::vector<RGBQUAD>& a, const std::vector<RGBQUAD>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), 4 * a.size()) == 0;
}

TEST(Octree, ExactlyMaxColoursAreKept) {
    std::vector<DWORD> px;
    for (int i = 0; i < 236; ++i)
        px.push_back(Colour(i));
    GlobalBlockPtr dib(MakeDib(236, 1, 24, px));
    UINT leaves = 0;
    auto pal = Palette(dib.get(), &leaves);
    ASSERT_EQ(leaves, 236u);
    // Sets ignore the order of the leaves. The colours must match exactly, as a leaf holding a
    // single colour averages to that colour.
    std::set<DWORD> want(px.begin(), px.end()), got;
    for (auto q : pal)
        got.insert(static_cast<DWORD>(q.rgbRed << 16 | q.rgbGreen << 8 | q.rgbBlue));
    EXPECT_EQ(got, want);
}

TEST(Octree, MoreColoursReduceToAtMostMax) {
    // 237 is one colour over the limit, and 512 is all that Colour can tell apart.
    for (int count : {237, 300, 512}) {
        std::vector<DWORD> px;
        for (int i = 0; i < count; ++i)
            px.push_back(Colour(i));
        GlobalBlockPtr dib(MakeDib(count, 1, 24, px));
        UINT leaves = 0;
        auto pal = Palette(dib.get(), &leaves);
        EXPECT_LE(leaves, 236u) << count;
        // The lower bound catches a reduction that merges far more than it has to.
        EXPECT_GT(leaves, 100u) << count;
        EXPECT_EQ(pal.size(), leaves);
        // Every pixel is still represented: the counts add up.
        GlobalLockGuard lock(dib.get());
        UINT n = 0;
        OctreeNode* tree = BuildOctree(lock.as<BITMAPINFOHEADER>(), 236, 6, &n);
        ASSERT_NE(tree, nullptr);
        UINT total = 0;
        std::vector<OctreeNode*> stack{tree};
        while (!stack.empty()) {
            OctreeNode* node = stack.back();
            stack.pop_back();
            // A merge must carry the pixel counts of the leaves it absorbs, or the sum falls short
            // of count.
            if (node->leaf) total += node->pixelCount;
            for (auto* c : node->children)
                if (c) stack.push_back(c);
        }
        EXPECT_EQ(total, static_cast<UINT>(count));
        OctreeFree(&tree);
    }
}

TEST(Octree, LowTwoBitsShareALeaf) {
    // 0x40 to 0x43 agree in their top six bits, the leaf depth, so the first three pixels meet in
    // one leaf and 0x808080 gets its own.
    GlobalBlockPtr dib(MakeDib(4, 1, 24, {0x404040, 0x434343, 0x414243, 0x808080}));
    UINT leaves = 0;
    auto pal = Palette(dib.get(), &leaves);
    ASSERT_EQ(leaves, 2u);
    // Averages, truncated.
    EXPECT_EQ(pal[0].rgbRed, (0x40 + 0x43 + 0x41) / 3);
    // Blue is (64 + 67 + 67) / 3 = 66; red above is 196 / 3, cut to 65.
    EXPECT_EQ(pal[0].rgbBlue, (0x40 + 0x43 + 0x43) / 3);
    EXPECT_EQ(pal[1].rgbGreen, 0x80);
}

TEST(Octree, SixteenAndTwentyFourBitGiveTheSamePalette) {
    std::vector<DWORD> px;
    for (int i = 0; i < 400; ++i)
        px.push_back(static_cast<DWORD>((i * 7919) & 0xF8F8F8));
    GlobalBlockPtr d16(MakeDib(20, 20, 16, px)), d24(MakeDib(20, 20, 24, px));
    auto a = Palette(d16.get()), b = Palette(d24.get());
    EXPECT_FALSE(a.empty());
    EXPECT_LE(a.size(), 236u);
    EXPECT_TRUE(SameQuads(a, b));
    // 5-6-5 bit fields are read through their masks.
    std::vector<DWORD> px565;
    for (DWORD v : px)
        px565.push_back(v & 0xF8FCF8);
    GlobalBlockPtr f16(MakeDib(20, 20, 16, px565, {}, true)), f24(MakeDib(20, 20, 24, px565));
    EXPECT_TRUE(SameQuads(Palette(f16.get()), Palette(f24.get())));
}

TEST(Octree, FourthByteOfThirtyTwoBitIsIgnored) {
    std::vector<DWORD> px;
    for (int i = 0; i < 300; ++i)
        px.push_back(Colour(i) ^ static_cast<DWORD>(i * 0x010305));
    // The first two differ only in the fourth byte, and the third has none; all three must give
    // the same palette.
    GlobalBlockPtr a(MakeDib(30, 10, 32, px, {}, false, 0)),
        b(MakeDib(30, 10, 32, px, {}, false, 7)), c(MakeDib(30, 10, 24, px));
    EXPECT_TRUE(SameQuads(Palette(a.get()), Palette(b.get())));
    EXPECT_TRUE(SameQuads(Palette(a.get()), Palette(c.get())));
}

TEST(Octree, RefusesOtherDepthsAndLeafDepths) {
    GlobalBlockPtr d8(MakeDib(2, 1, 8, {0, 1}, {{0, 0, 0, 0}, {255, 255, 255, 0}}));
    GlobalBlockPtr d24(MakeDib(2, 1, 24, {0, 0xFFFFFF}));
    GlobalLockGuard l8(d8.get()), l24(d24.get());
    UINT n = 99;
    EXPECT_EQ(BuildOctree(l8.as<BITMAPINFOHEADER>(), 236, 6, &n), nullptr);
    // Leaf depths 0 and 9 lie just outside the accepted range; depth 8 is used successfully below.
    EXPECT_EQ(BuildOctree(l24.as<BITMAPINFOHEADER>(), 236, 0, &n), nullptr);
    EXPECT_EQ(BuildOctree(l24.as<BITMAPINFOHEADER>(), 236, 9, &n), nullptr);
    EXPECT_EQ(BuildOctree(nullptr, 236, 6, &n), nullptr);
    // A limit that can never be met gives no tree.
    EXPECT_EQ(BuildOctree(l24.as<BITMAPINFOHEADER>(), 0, 6, &n), nullptr);
    // With a limit of one, black and white must merge into a single leaf.
    OctreeNode* tree = BuildOctree(l24.as<BITMAPINFOHEADER>(), 1, 8, &n);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(n, 1u);
    OctreeFree(&tree);
}

TEST(Octree, PaletteIsMadeForTheDevice) {
    GlobalBlockPtr dib(MakeDib(3, 1, 24, {0xFF0000, 0x00FF00, 0x0000FF}));
    GlobalLockGuard lock(dib.get());
    UINT n = 0;
    OctreeNode* tree = BuildOctree(lock.as<BITMAPINFOHEADER>(), 236, 6, &n);
    HPALETTE pal = OctreeCreatePalette(tree, n);
    ASSERT_NE(pal, nullptr);
    PALETTEENTRY e[3]{};
    EXPECT_EQ(GetPaletteEntries(pal, 0, 3, e), 3u);
    // Depth first over children 0..7: blue (1), green (2), red (4).
    EXPECT_EQ(e[0].peBlue, 255);
    EXPECT_EQ(e[1].peGreen, 255);
    EXPECT_EQ(e[2].peRed, 255);
    EXPECT_EQ(e[2].peFlags, 0);
    // The palette and the tree are separate objects, so each needs its own release.
    DeleteObject(pal);
    OctreeFree(&tree);
}

} // namespace
