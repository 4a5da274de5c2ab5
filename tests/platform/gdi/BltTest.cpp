#include <sys/resource.h>

#include <cstring>
#include <vector>

#include "GdiTestUtil.h"

namespace {

constexpr COLORREF kS = RGB(0xF0, 0x0F, 0x55); // source
constexpr COLORREF kD = RGB(0x3C, 0xA5, 0x33); // destination
constexpr COLORREF kP = RGB(0x99, 0x66, 0xCC); // pattern (brush)

TEST(GdiBlt, EveryRop3ThePartsUse) {
    struct Case {
        DWORD rop;
        COLORREF (*expect)(COLORREF p, COLORREF s, COLORREF d);
        const char* name;
    };
    const Case cases[] = {
        {SRCCOPY, [](COLORREF, COLORREF s, COLORREF) { return s; }, "SRCCOPY"},
        {SRCAND, [](COLORREF, COLORREF s, COLORREF d) { return s & d; }, "SRCAND"},
        {SRCPAINT, [](COLORREF, COLORREF s, COLORREF d) { return s | d; }, "SRCPAINT"},
        {NOTSRCCOPY, [](COLORREF, COLORREF s, COLORREF) { return ~s & 0xFFFFFF; }, "NOTSRCCOPY"},
        {SRCINVERT, [](COLORREF, COLORREF s, COLORREF d) { return s ^ d; }, "SRCINVERT"},
        {0x220326, [](COLORREF, COLORREF s, COLORREF d) { return d & ~s & 0xFFFFFF; }, "DSna"},
        {0xFC008A, [](COLORREF p, COLORREF s, COLORREF) { return p | s; }, "PSo"},
        {PATCOPY, [](COLORREF p, COLORREF, COLORREF) { return p; }, "PATCOPY"},
        {WHITENESS, [](COLORREF, COLORREF, COLORREF) { return COLORREF(0xFFFFFF); }, "WHITENESS"},
        {BLACKNESS, [](COLORREF, COLORREF, COLORREF) { return COLORREF(0); }, "BLACKNESS"},
        {DSTINVERT, [](COLORREF, COLORREF, COLORREF d) { return ~d & 0xFFFFFF; }, "DSTINVERT"},
        {PATINVERT, [](COLORREF p, COLORREF, COLORREF d) { return p ^ d; }, "PATINVERT"},
        {MERGEPAINT, [](COLORREF, COLORREF s, COLORREF d) { return (~s | d) & 0xFFFFFF; },
         "MERGEPAINT"},
        // A code with no fast path: DPSnoa = D & (P | ~S)... evaluated from its truth table.
        {0x00A803A9, [](COLORREF p, COLORREF s, COLORREF d) { return (d & (p | s)) & 0xFFFFFF; },
         "DPSoa"},
    };
    for (const Case& c : cases) {
        COwnedImageDC src(4, 4, 96, kS);
        COwnedImageDC dst(4, 4, 96, kD);
        CBrush brush(kP);
        dst.SelectObject(&brush);
        EXPECT_TRUE(dst.BitBlt(1, 1, 2, 2, &src, 0, 0, c.rop)) << c.name;
        EXPECT_EQ(Px(dst.Image(), 1, 1), c.expect(kP, kS, kD)) << c.name;
        EXPECT_EQ(Px(dst.Image(), 0, 0), kD) << c.name;
        EXPECT_EQ(Px(dst.Image(), 3, 3), kD) << c.name;
        dst.SelectStockObject(WHITE_BRUSH);
    }
}

TEST(GdiBlt, MonoToColourUsesTextAndBackground) {
    // 0 bits take the destination's text colour, 1 bits its background colour.
    WORD rows[2] = {0x00C0, 0x0000}; // row 0: 11000000, row 1: 00000000 (word-aligned rows)
    CBitmap mono;
    ASSERT_TRUE(mono.CreateBitmap(2, 2, 1, 1, rows));
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* old = mem.SelectObject(&mono);
    COwnedImageDC dst(4, 4);
    dst.SetTextColor(RGB(255, 0, 0));
    dst.SetBkColor(RGB(0, 0, 255));
    dst.BitBlt(0, 0, 2, 2, &mem, 0, 0, SRCCOPY);
    EXPECT_EQ(Px(dst.Image(), 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(Px(dst.Image(), 1, 0), RGB(0, 0, 255));
    EXPECT_EQ(Px(dst.Image(), 0, 1), RGB(255, 0, 0));
    mem.SelectObject(old);
}

TEST(GdiBlt, ColourToMonoMatchesTheSourceBackground) {
    COwnedImageDC src(3, 1);
    src.SetPixel(0, 0, RGB(255, 255, 255));
    src.SetPixel(1, 0, RGB(250, 250, 250)); // almost white: black
    src.SetPixel(2, 0, RGB(10, 200, 30));
    CDC mem;
    mem.CreateCompatibleDC(&src);
    CBitmap mono;
    mono.CreateBitmap(3, 1, 1, 1, nullptr);
    CBitmap* old = mem.SelectObject(&mono);
    src.SetBkColor(RGB(255, 255, 255));
    mem.BitBlt(0, 0, 3, 1, &src, 0, 0, SRCCOPY);
    EXPECT_EQ(mem.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(mem.GetPixel(1, 0), 0u);
    // With another background colour that colour becomes white.
    src.SetBkColor(RGB(10, 200, 30));
    mem.BitBlt(0, 0, 3, 1, &src, 0, 0, SRCCOPY);
    EXPECT_EQ(mem.GetPixel(0, 0), 0u);
    EXPECT_EQ(mem.GetPixel(2, 0), RGB(255, 255, 255));
    // Drawing colours on a mono bitmap gives black or white.
    mem.FillSolidRect(0, 0, 3, 1, RGB(200, 200, 200));
    EXPECT_EQ(mem.GetPixel(1, 0), RGB(255, 255, 255));
    mem.SelectObject(old);
    BYTE bits[4] = {};
    EXPECT_EQ(mono.GetBitmapBits(sizeof bits, bits), 2u);
    EXPECT_EQ(bits[0], 0xE0);
}

TEST(GdiBlt, MaskedTransparencyIdiom) {
    // The picture drawer's way: P = P AND NOT M; B = B AND M; B = B OR P.
    COwnedImageDC back(4, 1, 96, RGB(0, 128, 0));
    COwnedImageDC pic(4, 1);
    pic.SetPixel(0, 0, RGB(200, 0, 0));
    pic.SetPixel(1, 0, RGB(255, 255, 255));
    CDC maskDC;
    maskDC.CreateCompatibleDC(&back);
    CBitmap mask;
    mask.CreateBitmap(4, 1, 1, 1, nullptr);
    CBitmap* old = maskDC.SelectObject(&mask);
    pic.SetBkColor(RGB(255, 255, 255));
    maskDC.BitBlt(0, 0, 4, 1, &pic, 0, 0, SRCCOPY);
    pic.SetTextColor(0);
    pic.SetBkColor(RGB(255, 255, 255));
    pic.BitBlt(0, 0, 4, 1, &maskDC, 0, 0, 0x220326);
    back.SetTextColor(0);
    back.SetBkColor(RGB(255, 255, 255));
    back.BitBlt(0, 0, 4, 1, &maskDC, 0, 0, SRCAND);
    back.BitBlt(0, 0, 4, 1, &pic, 0, 0, SRCPAINT);
    EXPECT_EQ(Px(back.Image(), 0, 0), RGB(200, 0, 0));
    EXPECT_EQ(Px(back.Image(), 1, 0), RGB(0, 128, 0));
    maskDC.SelectObject(old);
}

TEST(GdiBlt, FaintPatternOrSource) {
    COwnedImageDC dst(4, 2);
    COwnedImageDC src(4, 2, 96, RGB(0, 0, 0));
    dst.SetTextColor(0);
    dst.SetBkColor(RGB(255, 255, 255));
    dst.SelectObject(CBrush::GetHalftoneBrush());
    dst.BitBlt(0, 0, 4, 2, &src, 0, 0, 0xFC008A);
    EXPECT_EQ(Ascii(dst.Image(), 0, 0, 4, 2), ".#.#\n#.#.\n");
    dst.SelectStockObject(WHITE_BRUSH);
}

BITMAPINFO* MakeInfo(std::vector<uint8_t>& store, int w, int h, int bpp, int colors,
                     DWORD compression = BI_RGB) {
    store.assign(sizeof(BITMAPINFOHEADER) + 4 * std::max(colors, 3), 0);
    auto* bmi = reinterpret_cast<BITMAPINFO*>(store.data());
    bmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi->bmiHeader.biWidth = w;
    bmi->bmiHeader.biHeight = h;
    bmi->bmiHeader.biPlanes = 1;
    bmi->bmiHeader.biBitCount = WORD(bpp);
    bmi->bmiHeader.biCompression = compression;
    bmi->bmiHeader.biClrUsed = DWORD(colors);
    return bmi;
}

RGBQUAD* Table(BITMAPINFO* bmi) {
    return reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(bmi) + 40);
}

TEST(GdiBlt, DibSectionsOfEveryDepth) {
    // A 3x2 section; the pixel at (1, 0) from the top is written into the bits
    // by hand, drawn, and read back through a DC; then the DC draws into it.
    struct Case {
        int bpp;
        bool topDown;
    };
    const Case cases[] = {{1, false},  {4, false}, {8, true},  {16, false},
                          {24, false}, {24, true}, {32, false}};
    const COLORREF red = RGB(255, 0, 0);
    for (const Case& c : cases) {
        std::vector<uint8_t> store;
        int colors = c.bpp <= 8 ? 2 : 0;
        BITMAPINFO* bmi = MakeInfo(store, 3, c.topDown ? -2 : 2, c.bpp, colors);
        if (colors) {
            Table(bmi)[0] = RGBQUAD{255, 255, 255, 0}; // white
            Table(bmi)[1] = RGBQUAD{0, 0, 255, 0};     // red
        }
        void* bits = nullptr;
        HBITMAP h = CreateDIBSection(nullptr, bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(h, nullptr) << c.bpp;
        ASSERT_NE(bits, nullptr);
        int stride = DibRowBytes(3, WORD(c.bpp));
        EXPECT_EQ(stride % 4, 0);
        // Row 0 from the top lives last in memory for bottom-up sections.
        uint8_t* row0 = static_cast<uint8_t*>(bits) + (c.topDown ? 0 : stride);
        switch (c.bpp) {
        case 1:
            row0[0] = 0xBF;
            break; // 1 0 1: pixel 1 = white; 0 and 2 = red
        case 4:
            row0[0] = 0x10;
            row0[1] = 0x10;
            break;
        case 8:
            row0[0] = 1;
            row0[1] = 0;
            row0[2] = 1;
            break;
        case 16:
            row0[0] = 0x00;
            row0[1] = 0x7C;
            row0[2] = 0xFF;
            row0[3] = 0x7F;
            row0[4] = 0x00;
            row0[5] = 0x7C;
            break;
        case 24:
            std::memset(row0, 0, 9);
            row0[2] = 255;
            row0[8] = 255;
            row0[3] = row0[4] = row0[5] = 255;
            break;
        case 32:
            std::memset(row0, 0, 12);
            row0[2] = 255;
            row0[10] = 255;
            row0[4] = row0[5] = row0[6] = 255;
            break;
        }
        CDC mem;
        mem.CreateCompatibleDC(nullptr);
        HGDIOBJ old = mem.SelectObject(h);
        ASSERT_NE(old, nullptr);
        EXPECT_EQ(mem.GetPixel(0, 0), red) << c.bpp;
        EXPECT_EQ(mem.GetPixel(1, 0), RGB(255, 255, 255)) << c.bpp;
        // Drawing into the section lands in its bits.
        mem.SetPixel(1, 1, red);
        if (c.bpp == 32) {
            // Blue, green, red and a zero byte, as every reader of a section expects.
            const uint8_t* px = static_cast<const uint8_t*>(bits) + 4;
            EXPECT_EQ(std::vector<uint8_t>(px, px + 4), (std::vector<uint8_t>{0, 0, 255, 0}));
        }
        mem.SelectObject(old);
        COwnedImageDC screen(3, 2);
        mem.SelectObject(h);
        screen.BitBlt(0, 0, 3, 2, &mem, 0, 0, SRCCOPY);
        EXPECT_EQ(Px(screen.Image(), 2, 0), red) << c.bpp;
        EXPECT_EQ(Px(screen.Image(), 1, 1), red) << c.bpp;
        EXPECT_EQ(Px(screen.Image(), 0, 1), c.bpp <= 8 ? 0xFFFFFFu : 0u) << c.bpp;
        DIBSECTION ds;
        EXPECT_EQ(GetObject(h, sizeof ds, &ds), int(sizeof ds));
        EXPECT_EQ(ds.dsBm.bmBits, bits);
        EXPECT_EQ(ds.dsBmih.biBitCount, c.bpp);
        mem.SelectObject(old);
        EXPECT_TRUE(DeleteObject(h));
    }
}

TEST(GdiBlt, FillsIntoASectionTouchOnlyTheirPixels) {
    // Two table entries of one colour: fills, a black-out, a copy and a
    // stroke clipped to an ellipse leave every index outside it as it was.
    std::vector<uint8_t> store;
    constexpr int kSize = 24;
    BITMAPINFO* bmi = MakeInfo(store, kSize, kSize, 8, 4);
    Table(bmi)[0] = RGBQUAD{255, 255, 255, 0};
    Table(bmi)[1] = RGBQUAD{0, 0, 255, 0};
    Table(bmi)[2] = RGBQUAD{255, 255, 255, 0}; // white again
    Table(bmi)[3] = RGBQUAD{0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP h = CreateDIBSection(nullptr, bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(h, nullptr);
    const int stride = DibRowBytes(kSize, 8);
    auto* px = static_cast<uint8_t*>(bits);
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    HGDIOBJ old = mem.SelectObject(h);
    CRgn ellipse;
    ASSERT_TRUE(ellipse.CreateEllipticRgn(4, 4, 20, 20));
    COwnedImageDC picture(kSize, kSize);
    picture.FillSolidRect(0, 0, kSize, kSize, RGB(0, 0, 0));
    const auto draws = {
        +[](CDC& dc, COwnedImageDC&) {
            CBrush red(RGB(255, 0, 0));
            const CRect all(0, 0, kSize, kSize);
            dc.FillRect(&all, &red);
        },
        +[](CDC& dc, COwnedImageDC&) { dc.PatBlt(0, 0, kSize, kSize, BLACKNESS); },
        +[](CDC& dc, COwnedImageDC&) {
            CBrush red(RGB(255, 0, 0));
            CBrush* was = dc.SelectObject(&red);
            dc.PatBlt(0, 0, kSize, kSize, PATINVERT);
            dc.SelectObject(was);
        },
        +[](CDC& dc, COwnedImageDC& src) { dc.BitBlt(0, 0, kSize, kSize, &src, 0, 0, SRCCOPY); },
        +[](CDC& dc, COwnedImageDC&) {
            CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
            CPen* was = dc.SelectObject(&pen);
            dc.MoveTo(0, 12);
            dc.LineTo(kSize, 12);
            dc.SelectObject(was);
        },
    };
    int kind = 0;
    for (auto draw : draws) {
        std::memset(px, 2, size_t(stride) * kSize);
        mem.SelectClipRgn(&ellipse);
        draw(mem, picture);
        mem.SelectClipRgn(nullptr);
        int changed = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const uint8_t index = px[size_t(kSize - 1 - y) * size_t(stride) + size_t(x)];
                if (!ellipse.PtInRegion(x, y)) {
                    EXPECT_EQ(index, 2) << "draw " << kind << " at " << x << "," << y;
                } else if (index != 2) {
                    ++changed;
                }
            }
        EXPECT_GT(changed, 0) << "draw " << kind;
        ++kind;
    }
    mem.SelectObject(old);
    EXPECT_TRUE(DeleteObject(h));
}

TEST(GdiBlt, ColourTableChangesBetweenDraws) {
    std::vector<uint8_t> store;
    BITMAPINFO* bmi = MakeInfo(store, 2, 1, 8, 2);
    Table(bmi)[1] = RGBQUAD{0, 255, 0, 0};
    void* bits = nullptr;
    HBITMAP h = CreateDIBSection(nullptr, bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    static_cast<uint8_t*>(bits)[0] = 1;
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    HGDIOBJ old = mem.SelectObject(h);
    EXPECT_EQ(mem.GetPixel(0, 0), RGB(0, 255, 0));
    RGBQUAD blue{255, 0, 0, 0};
    EXPECT_EQ(SetDIBColorTable(mem.m_hDC, 1, 1, &blue), 1u);
    EXPECT_EQ(mem.GetPixel(0, 0), RGB(0, 0, 255));
    // A deleted selected bitmap cannot go; deselected it can.
    EXPECT_FALSE(DeleteObject(h));
    mem.SelectObject(old);
    EXPECT_TRUE(DeleteObject(h));
}

TEST(GdiBlt, BadDibHeadersAreRefused) {
    std::vector<uint8_t> store;
    void* bits = nullptr;
    EXPECT_EQ(
        CreateDIBSection(nullptr, MakeInfo(store, 0, 2, 24, 0), DIB_RGB_COLORS, &bits, nullptr, 0),
        nullptr);
    EXPECT_EQ(
        CreateDIBSection(nullptr, MakeInfo(store, 2, 2, 7, 0), DIB_RGB_COLORS, &bits, nullptr, 0),
        nullptr);
    EXPECT_EQ(CreateDIBSection(nullptr, MakeInfo(store, 100000, 100000, 24, 0), DIB_RGB_COLORS,
                               &bits, nullptr, 0),
              nullptr);
    EXPECT_EQ(CreateDIBSection(nullptr, MakeInfo(store, 2, 2, 24, 0, BI_RLE8), DIB_RGB_COLORS,
                               &bits, nullptr, 0),
              nullptr);
    BITMAPINFO* bf = MakeInfo(store, 2, 2, 16, 0, BI_BITFIELDS);
    DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(Table(bf), masks, sizeof masks);
    HBITMAP h = CreateDIBSection(nullptr, bf, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(h, nullptr);
    static_cast<uint16_t*>(bits)[2] =
        0x07E0; // row from the top 0 (bottom-up: second row in memory)
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    HGDIOBJ old = mem.SelectObject(h);
    EXPECT_EQ(mem.GetPixel(0, 0), RGB(0, 255, 0));
    mem.SelectObject(old);
    DeleteObject(h);
    DWORD gaps[3] = {0xF0F0, 0x0700, 0x000F};
    std::memcpy(Table(bf), gaps, sizeof gaps);
    EXPECT_EQ(CreateDIBSection(nullptr, bf, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(GdiBlt, StretchDIBitsCountsSourceRowsFromTheBottom) {
    // 1x4 bottom-up DIB: memory rows 0..3 hold the bottom..top pixels.
    std::vector<uint8_t> store;
    BITMAPINFO* bmi = MakeInfo(store, 1, 4, 24, 0);
    uint8_t bits[16] = {};
    auto setRow = [&](int memRow, COLORREF c) {
        bits[memRow * 4 + 0] = GetBValue(c);
        bits[memRow * 4 + 1] = GetGValue(c);
        bits[memRow * 4 + 2] = GetRValue(c);
    };
    setRow(0, RGB(255, 0, 0)); // bottom
    setRow(1, RGB(0, 255, 0));
    setRow(2, RGB(0, 0, 255));
    setRow(3, RGB(255, 255, 0)); // top
    COwnedImageDC dc(4, 4);
    // Source rows 0..1 from the bottom: red (bottom) and green above it.
    EXPECT_EQ(dc.StretchDIBits(0, 0, 1, 2, 0, 0, 1, 2, bits, bmi, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(Px(dc.Image(), 0, 0), RGB(0, 255, 0));
    EXPECT_EQ(Px(dc.Image(), 0, 1), RGB(255, 0, 0));
    // Stretched 1:2 and mirrored by a negative destination height.
    dc.StretchDIBits(2, 3, 1, -4, 0, 0, 1, 2, bits, bmi, DIB_RGB_COLORS,
                     SRCCOPY); // rows 3 down to 0
    EXPECT_EQ(Px(dc.Image(), 2, 0), RGB(255, 0, 0));
    EXPECT_EQ(Px(dc.Image(), 2, 1), RGB(255, 0, 0));
    EXPECT_EQ(Px(dc.Image(), 2, 2), RGB(0, 255, 0));
    EXPECT_EQ(Px(dc.Image(), 2, 3), RGB(0, 255, 0));
    // SetDIBitsToDevice: unscaled, the start scan is the row at the bits pointer.
    COwnedImageDC d2(4, 4);
    EXPECT_EQ(d2.SetDIBitsToDevice(0, 0, 1, 4, 0, 0, 0, 4, bits, bmi, DIB_RGB_COLORS), 4);
    EXPECT_EQ(Px(d2.Image(), 0, 0), RGB(255, 255, 0));
    EXPECT_EQ(Px(d2.Image(), 0, 3), RGB(255, 0, 0));
    // Missing bits or a bad header draw nothing.
    EXPECT_EQ(dc.StretchDIBits(0, 0, 1, 1, 0, 0, 1, 1, nullptr, bmi, DIB_RGB_COLORS, SRCCOPY), 0);
}

TEST(GdiBlt, StretchModesWhenShrinking) {
    // 4 pixels: black, white, white, white -> 1 pixel.
    COwnedImageDC src(4, 1);
    src.SetPixel(0, 0, 0);
    struct Case {
        int mode;
        COLORREF want;
    };
    const Case cases[] = {
        {BLACKONWHITE, 0}, {WHITEONBLACK, 0xFFFFFF}, {HALFTONE, RGB(191, 191, 191)}};
    for (const Case& c : cases) {
        COwnedImageDC dst(2, 1, 96, RGB(1, 2, 3));
        dst.SetStretchBltMode(c.mode);
        dst.StretchBlt(0, 0, 1, 1, &src, 0, 0, 4, 1, SRCCOPY);
        EXPECT_EQ(Px(dst.Image(), 0, 0), c.want) << c.mode;
    }
    COwnedImageDC dst(2, 1);
    dst.SetStretchBltMode(COLORONCOLOR);
    dst.StretchBlt(0, 0, 2, 1, &src, 0, 0, 4, 1, SRCCOPY); // picks one of each pair
    EXPECT_EQ(Px(dst.Image(), 1, 0), 0xFFFFFFu);
}

TEST(GdiBlt, BitBltStretchesBetweenMappings) {
    // One pixel per unit in the source, two per unit in the destination.
    COwnedImageDC src(2, 2);
    src.SetPixel(0, 0, 0);
    COwnedImageDC dst(8, 8);
    dst.SetMapMode(MM_ANISOTROPIC);
    dst.SetWindowExt(1, 1);
    dst.SetViewportExt(2, 2);
    dst.BitBlt(0, 0, 2, 2, &src, 0, 0, SRCCOPY);
    EXPECT_EQ(InkBox(dst.Image()), QRect(0, 0, 2, 2));
}

TEST(GdiBlt, GetDIBitsAndCreateDIBitmap) {
    std::vector<uint8_t> store;
    BITMAPINFO* bmi = MakeInfo(store, 2, 2, 24, 0);
    uint8_t bits[16] = {};
    bits[2] = 255;     // bottom-left red
    bits[8 + 4] = 255; // top-right green
    COwnedImageDC screen(4, 4);
    HBITMAP h = CreateDIBitmap(screen.m_hDC, &bmi->bmiHeader, CBM_INIT, bits, bmi, DIB_RGB_COLORS);
    ASSERT_NE(h, nullptr);
    std::vector<uint8_t> outStore;
    BITMAPINFO* out = MakeInfo(outStore, 0, 0, 0, 0);
    EXPECT_EQ(GetDIBits(screen.m_hDC, h, 0, 2, nullptr, out, DIB_RGB_COLORS), 1);
    EXPECT_EQ(out->bmiHeader.biWidth, 2);
    EXPECT_EQ(out->bmiHeader.biBitCount, 32);
    out->bmiHeader.biBitCount = 24;
    uint8_t back[16] = {};
    EXPECT_EQ(GetDIBits(screen.m_hDC, h, 0, 2, back, out, DIB_RGB_COLORS), 2);
    EXPECT_EQ(std::memcmp(bits, back, 16), 0);
    DeleteObject(h);
}

TEST(GdiBlt, PatBltAndObjectsLeakNothing) {
    size_t before = GdiLiveObjectCount();
    {
        COwnedImageDC dc(8, 8);
        CBrush b(HS_CROSS, RGB(0, 0, 0));
        dc.SelectObject(&b);
        EXPECT_TRUE(dc.PatBlt(0, 0, 8, 8, PATCOPY));
        EXPECT_EQ(Px(dc.Image(), 7, 0), 0u);
        EXPECT_FALSE(dc.PatBlt(0, 0, 8, 8, SRCCOPY)); // needs a source
        dc.PatBlt(0, 0, 8, 8, WHITENESS);
        EXPECT_TRUE(InkBox(dc.Image()).isNull());
        dc.SelectStockObject(WHITE_BRUSH);
        CRgn r;
        r.CreateRectRgn(0, 0, 1, 1);
        CPalette pal;
        LOGPALETTE lp{0x300, 1, {{1, 2, 3, 0}}};
        EXPECT_TRUE(pal.CreatePalette(&lp));
        EXPECT_EQ(pal.GetEntryCount(), 1);
    }
    EXPECT_EQ(GdiLiveObjectCount(), before);
}

} // namespace

namespace {

// A picture where every pixel differs from its neighbours.
void PaintPattern(CDC& dc, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dc.SetPixel(x, y, RGB((x * 37) & 0xFF, (y * 53) & 0xFF, (x * y * 11 + 7) & 0xFF));
}

long PeakKilobytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

// A clip shows part of a stretch: that part has exactly the pixels of the
// whole stretch, and nothing outside it changes, whatever the scale, the
// mirroring and the stretch mode.
TEST(GdiBlt, ClippedStretchShowsTheSamePixels) {
    COwnedImageDC src(13, 9);
    PaintPattern(src, 13, 9);
    struct Case {
        int x, y, w, h, xs, ys, ws, hs, mode;
    };
    const Case cases[] = {
        {2, 3, 33, 24, 1, 1, 11, 7, COLORONCOLOR},   // enlarged
        {34, 3, -31, 22, 0, 0, 13, 9, COLORONCOLOR}, // mirrored across
        {2, 26, 30, -20, 0, 0, 13, 9, COLORONCOLOR}, // upside down
        {3, 4, 5, 3, 0, 0, 13, 9, HALFTONE},         // reduced and averaged
        {3, 4, 7, 4, 0, 0, 13, 9, BLACKONWHITE},     {12, 2, -9, 5, 0, 0, 13, 9, WHITEONBLACK},
        {1, 1, 13, 9, 12, 0, -13, 9, COLORONCOLOR}, // source mirrored
    };
    for (const Case& c : cases) {
        COwnedImageDC whole(40, 30, 96, RGB(1, 2, 3));
        whole.SetStretchBltMode(c.mode);
        ASSERT_TRUE(whole.StretchBlt(c.x, c.y, c.w, c.h, &src, c.xs, c.ys, c.ws, c.hs, SRCCOPY));
        const QRect clips[] = {QRect(10, 8, 9, 7), QRect(0, 0, 5, 30), QRect(4, 5, 2, 1)};
        for (const QRect& clipRect : clips) {
            COwnedImageDC part(40, 30, 96, RGB(1, 2, 3));
            part.SetStretchBltMode(c.mode);
            CRgn clip;
            clip.CreateRectRgn(clipRect.left(), clipRect.top(), clipRect.right() + 1,
                               clipRect.bottom() + 1);
            part.SelectClipRgn(&clip);
            ASSERT_TRUE(part.StretchBlt(c.x, c.y, c.w, c.h, &src, c.xs, c.ys, c.ws, c.hs, SRCCOPY));
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x) {
                    const COLORREF want =
                        clipRect.contains(x, y) ? Px(whole.Image(), x, y) : RGB(1, 2, 3);
                    ASSERT_EQ(Px(part.Image(), x, y), want)
                        << "case " << (&c - cases) << " at " << x << "," << y;
                }
        }
    }
}

// Source pixels outside the source bitmap leave the destination as it was;
// the rest are the nearest source pixels.
TEST(GdiBlt, StretchFromPartlyOutsideTheSource) {
    COwnedImageDC src(8, 8);
    PaintPattern(src, 8, 8);
    for (const bool mirrored : {false, true}) {
        COwnedImageDC dst(20, 20, 96, RGB(1, 2, 3));
        dst.SetStretchBltMode(COLORONCOLOR);
        if (mirrored)
            dst.StretchBlt(19, 0, -20, 20, &src, -3, -2, 10, 10, SRCCOPY);
        else
            dst.StretchBlt(0, 0, 20, 20, &src, -3, -2, 10, 10, SRCCOPY);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const int lx = mirrored ? 19 - x : x;
                const int sx = (2 * lx + 1) * 10 / 40 - 3, sy = (2 * y + 1) * 10 / 40 - 2;
                const bool inside = sx >= 0 && sx < 8 && sy >= 0 && sy < 8;
                const COLORREF want = inside ? Px(src.Image(), sx, sy) : RGB(1, 2, 3);
                ASSERT_EQ(Px(dst.Image(), x, y), want) << mirrored << " at " << x << "," << y;
            }
    }
}

// However large the rectangles a caller names, a transfer builds no more
// pixels than the destination shows: a 48-pixel surface copied from or to
// rectangles of 2549 x 56299 (or more than 2^28) pixels is a 48-pixel copy.
TEST(GdiBlt, HugeRectanglesCostWhatTheDestinationShows) {
    COwnedImageDC src(48, 48);
    PaintPattern(src, 48, 48);
    const long before = PeakKilobytes();
    COwnedImageDC dst(48, 48);
    ASSERT_TRUE(dst.BitBlt(0, 0, 2549, 56299, &src, 0, 0, SRCCOPY));
    EXPECT_EQ(dst.Image().convertToFormat(QImage::Format_RGB32),
              src.Image().convertToFormat(QImage::Format_RGB32));
    COwnedImageDC dst2(48, 48);
    ASSERT_TRUE(dst2.BitBlt(-100, -100, 20000, 20000, &src, -100, -100, SRCCOPY));
    EXPECT_EQ(dst2.Image().convertToFormat(QImage::Format_RGB32),
              src.Image().convertToFormat(QImage::Format_RGB32));
    // Into the huge rectangle of a small surface from a small source.
    COwnedImageDC dst3(48, 48, 96, RGB(1, 2, 3));
    dst3.SetStretchBltMode(COLORONCOLOR);
    ASSERT_TRUE(dst3.StretchBlt(0, 0, 2549 * 2, 56299 * 2, &src, 0, 0, 2549, 56299, SRCCOPY));
    EXPECT_EQ(Px(dst3.Image(), 0, 0), Px(src.Image(), 0, 0));
    EXPECT_EQ(Px(dst3.Image(), 47, 47), Px(src.Image(), 23, 23));
    // One such source as a picture is over half a gigabyte.
    EXPECT_LT(PeakKilobytes() - before, 64 * 1024);
}

// A picture drawn much smaller with the nearest pixel takes its pixels
// straight from the DIB's bits: they must be those a stretch from a DC that
// holds the same picture picks, mirrored, clipped or from part of the source.
TEST(GdiBlt, ShrinkingADibPicksThePixelsAStretchFromADcPicks) {
    constexpr int kW = 97, kH = 61;
    std::vector<uint8_t> store;
    BITMAPINFO* bmi = MakeInfo(store, kW, kH, 24, 0);
    const int stride = (kW * 3 + 3) & ~3;
    std::vector<uint8_t> bits(size_t(stride) * kH);
    for (int y = 0; y < kH; ++y) // bottom-up: memory row 0 is the bottom
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = &bits[size_t(kH - 1 - y) * stride + size_t(x) * 3];
            p[0] = uint8_t(x * 7 + y), p[1] = uint8_t(y * 13), p[2] = uint8_t(x * y * 3 + 5);
        }
    COwnedImageDC src(kW, kH);
    ASSERT_EQ(src.SetDIBitsToDevice(0, 0, kW, kH, 0, 0, 0, kH, bits.data(), bmi, DIB_RGB_COLORS),
              kH);
    struct Case {
        int x, y, w, h, xs, ys, ws, hs;
        bool clipped;
    };
    const Case cases[] = {
        {2, 3, 19, 12, 0, 0, kW, kH, false},   // a fifth of its size
        {30, 2, -17, 9, 0, 0, kW, kH, false},  // mirrored across
        {3, 28, 25, -20, 0, 0, kW, kH, false}, // upside down
        {4, 5, 11, 7, 20, 10, 60, 40, false},  // part of the source
        {2, 3, 33, 20, 0, 0, kW, kH, true},    // clipped
    };
    for (const Case& c : cases) {
        COwnedImageDC fromDib(40, 30, 96, RGB(1, 2, 3)), fromDc(40, 30, 96, RGB(1, 2, 3));
        CRgn clip;
        clip.CreateRectRgn(6, 4, 20, 11);
        for (CDC* dc : {static_cast<CDC*>(&fromDib), static_cast<CDC*>(&fromDc)}) {
            dc->SetStretchBltMode(COLORONCOLOR);
            if (c.clipped) dc->SelectClipRgn(&clip);
        }
        // The DIB's source rectangle counts its rows from the bottom.
        ASSERT_GT(fromDib.StretchDIBits(c.x, c.y, c.w, c.h, c.xs, kH - c.ys - c.hs, c.ws, c.hs,
                                        bits.data(), bmi, DIB_RGB_COLORS, SRCCOPY),
                  0);
        ASSERT_TRUE(fromDc.StretchBlt(c.x, c.y, c.w, c.h, &src, c.xs, c.ys, c.ws, c.hs, SRCCOPY));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(Px(fromDib.Image(), x, y), Px(fromDc.Image(), x, y))
                    << "case " << (&c - cases) << " at " << x << "," << y;
    }
}
