/*
 * Hands made-up scanner frames to BuildScanDib and reads back the device-independent bitmap it
 * returns in a global memory block. Frame fills the input and Dib takes the block apart into
 * header, colour table and pixels, so the tests compare plain vectors. One test follows the pixels
 * through each depth and frame layout, the other expects a null handle and a reason for input that
 * makes no picture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/core/BitmapTypes.h"
#include "platform/scan/ScanDib.h"

namespace {

struct Dib {
    BITMAPINFOHEADER bih{};
    std::vector<RGBQUAD> table;
    std::vector<uint8_t> bits;
    // Takes over the handle and frees it, so h must come from a successful build and must not be
    // used afterwards. The block is a 40-byte header, 4 bytes per table entry, then the pixels:
    // 256 entries put the first pixel at 40 + 1024 = 1064.
    explicit Dib(HGLOBAL h) {
        const auto* p = static_cast<const uint8_t*>(GlobalLock(h));
        std::memcpy(&bih, p, 40);
        table.resize(bih.biClrUsed);
        if (!table.empty()) std::memcpy(table.data(), p + 40, 4 * table.size());
        const size_t front = 40 + 4 * table.size();
        bits.assign(p + front, p + GlobalSize(h));
        GlobalUnlock(h);
        GlobalFree(h);
    }
    // Row y from the top.
    const uint8_t* Row(int y) const {
        // Rows lie bottom-up, so the top row comes last: with a height of 2, row 0 starts one
        // stride into the bits and row 1 at their start.
        const size_t stride = PictureRowBytes(bih.biWidth, bih.biBitCount);
        return bits.data() + stride * static_cast<size_t>(bih.biHeight - 1 - y);
    }
};

ScanFrame Frame(int format, int depth, int ppl, int bpl, int lines, std::vector<uint8_t> data) {
    ScanFrame f;
    f.format = format;
    f.depth = depth;
    f.pixelsPerLine = ppl;
    f.bytesPerLine = bpl;
    f.lines = lines;
    f.data = std::move(data);
    return f;
}

} // namespace

TEST(ScanDib, DepthsAndFormatsBecomeThePictureInMemory) {
    // Grey 1: SANE's 1 is black, the picture's 0 is the table's black.
    {
        // Ten pixels use two bytes per row, but only the top two bits of the second, hence the
        // 0xC0 mask. Row 0 comes in as F0 00 and is inverted to 0F FF.
        Dib d(BuildScanDib({Frame(0, 1, 10, 2, 2, {0xF0, 0x00, 0x0F, 0xC0})}, 75));
        EXPECT_EQ(d.bih.biBitCount, 1);
        ASSERT_EQ(d.table.size(), 2u);
        EXPECT_EQ(d.table[0].rgbRed, 0);
        EXPECT_EQ(d.table[1].rgbRed, 255);
        EXPECT_EQ(d.Row(0)[0], 0x0F);
        EXPECT_EQ(d.Row(0)[1] & 0xC0, 0xC0);
        EXPECT_EQ(d.Row(1)[0], 0xF0);
        EXPECT_EQ(d.Row(1)[1] & 0xC0, 0x00);
        // 75 / 0.0254 is 2952.76 pixels per metre, so cutting instead of rounding would give 2952.
        EXPECT_EQ(d.bih.biXPelsPerMeter, 2953) << "75 dpi, rounded";
    }
    // Grey 8 and 16 (host-order samples give their high byte).
    {
        Dib d(BuildScanDib({Frame(0, 8, 3, 3, 1, {1, 2, 3})}, 300));
        EXPECT_EQ(d.bih.biBitCount, 8);
        EXPECT_EQ(d.table.size(), 256u);
        EXPECT_EQ(d.table[200].rgbGreen, 200);
        EXPECT_EQ(std::vector<uint8_t>(d.Row(0), d.Row(0) + 3), (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_EQ(d.bih.biXPelsPerMeter, 11811);
    }
    {
        uint16_t s[2] = {0x12FF, 0xAB00};
        std::vector<uint8_t> bytes(4);
        // Copying the samples as they lie in memory keeps them in host order, so the expected high
        // bytes hold on either endianness.
        std::memcpy(bytes.data(), s, 4);
        Dib d(BuildScanDib({Frame(0, 16, 2, 4, 1, bytes)}, 75));
        EXPECT_EQ(d.Row(0)[0], 0x12);
        EXPECT_EQ(d.Row(0)[1], 0xAB);
    }
    // Colour in one frame, and in three (any order), give the same BGR rows.
    {
        Dib one(BuildScanDib({Frame(1, 8, 2, 6, 1, {10, 20, 30, 40, 50, 60})}, 75));
        Dib three(BuildScanDib({Frame(4, 8, 2, 2, 1, {30, 60}), Frame(2, 8, 2, 2, 1, {10, 40}),
                                Frame(3, 8, 2, 2, 1, {20, 50})},
                               75));
        const std::vector<uint8_t> bgr{30, 20, 10, 60, 50, 40};
        EXPECT_EQ(one.bih.biBitCount, 24);
        EXPECT_EQ(std::vector<uint8_t>(one.Row(0), one.Row(0) + 6), bgr);
        EXPECT_EQ(std::vector<uint8_t>(three.Row(0), three.Row(0) + 6), bgr);
    }
    // Rows wider than their pixels (pixels lost at the end) and an unknown
    // height taken from the whole rows that came.
    {
        // Nine bytes at 4 per line make two whole rows; the ninth byte starts a third and is
        // dropped. The 9s are padding that must not reach the picture.
        Dib d(BuildScanDib({Frame(0, 8, 2, 4, -1, {1, 2, 9, 9, 3, 4, 9, 9, 5})}, 75));
        EXPECT_EQ(d.bih.biWidth, 2);
        EXPECT_EQ(d.bih.biHeight, 2);
        EXPECT_EQ(d.Row(1)[0], 3);
    }
}

TEST(ScanDib, WhatCannotBeAPictureIsRefused) {
    // The oversized case holds a single row of 70000 bytes with its height left open, so the
    // picture would be 70000 by 1.
    struct Case {
        const char* what;
        std::vector<ScanFrame> frames;
    } cases[] = {
        {"colour at 1 bit", {Frame(1, 1, 8, 3, 1, {0, 0, 0})}},
        {"rows shorter than their pixels", {Frame(1, 8, 4, 6, 1, std::vector<uint8_t>(6))}},
        {"no rows", {Frame(0, 8, 4, 4, -1, {1, 2})}},
        {"depth 4", {Frame(0, 4, 2, 1, 1, {0})}},
        {"two of three colours", {Frame(2, 8, 1, 1, 1, {0}), Frame(3, 8, 1, 1, 1, {0})}},
        {"beyond the picture limits", {Frame(0, 8, 70000, 70000, -1, std::vector<uint8_t>(70000))}},
        {"no frame", {}},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(BuildScanDib(c.frames, 75, &why), nullptr) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}
