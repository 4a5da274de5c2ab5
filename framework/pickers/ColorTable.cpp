/*
 * Holds the 256 fixed picker colours and converts between an index, a plain colour and a
 * palette-relative colour. The table is put together once, on first use, from two literal lists
 * with a computed colour cube between them, and lookups, searches, the logical palette and cell
 * drawing all read it through the same entry function. The main frame's palette is reached through
 * a stored callback, so this code needs no knowledge of the frame.
 */
#include "framework/pickers/ColorTable.h"

#include "platform/gdi/DC.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/controls/DrawControls.h"

#include <array>

namespace {

// Values are 0xRRGGBB with red in the high byte, the reverse of a COLORREF: entry 23, 0x0000FF, is
// blue.
constexpr uint32_t kFixed[] = {
    // 0-15
    0x000000, 0xFFFFFF, 0xEFEFEF, 0xE7E7E7, 0xDEDEDE, 0xBDBDBD, 0xB5B5B5, 0xADADAD, 0xA5A5A5,
    0x9C9C9C, 0x949494, 0x8C8C8C, 0x848484, 0x7B7B7B, 0x737373, 0x636363,
    // 16-31
    0x5A5A5A, 0x525252, 0x424242, 0x313131, 0x292929, 0x212121, 0x101010, 0x0000FF, 0xFF0000,
    0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000080, 0x800000, 0x800080};

constexpr uint32_t kTail[] = {
    // 96-111
    0x007D00, 0xA6CA00, 0x808000, 0x008080, 0x520000, 0x7B3100, 0xAD5A52, 0x9C4A4A, 0xAD0000,
    0xBD2939, 0xFF004A, 0xDE0000, 0xDE2952, 0xCE0031, 0xD65A52, 0xCE6363,
    // 112-127
    0xFF9C9C, 0xFFADA5, 0xFFBDAD, 0xFFCECE, 0xFFDEFF, 0xFFB5FF, 0xFF9CCE, 0xFF84FF, 0xFF7BC6,
    0xFF7BAD, 0xFF639C, 0xFF4274, 0xFF3163, 0xFF5A52, 0xCE8C9C, 0xDE738C,
    // 128-143
    0xE173A5, 0xD67BAD, 0xCE5A9C, 0xCE52AD, 0x9C0063, 0x7B0052, 0x631831, 0x480021, 0x523900,
    0x724019, 0xAD3900, 0xAD5A00, 0xAD5A42, 0xAD6B42, 0xC6734A, 0xCE6331,
    // 144-159
    0xD67241, 0xCE7B4A, 0xCE845A, 0xDE8C52, 0xDE945A, 0xDE945A, 0xDE9C6B, 0xDEA58C, 0xC6ADA5,
    0xD6BDAD, 0xFFDEAD, 0xFFCE94, 0xFFD68C, 0xFFBD7B, 0xE7AD73, 0xE7A56B,
    // 160-175
    0xFF9C6B, 0xEF8C73, 0xFF7B52, 0xFF6331, 0xD65A00, 0xD6BD52, 0xADBD59, 0xCECE63, 0xCEDE29,
    0xEFE75A, 0xFFBD52, 0xFFDE52, 0xFFFF73, 0xFFFF8C, 0xFFFFAD, 0xFFFFDE,
    // 176-191
    0xD6FFAD, 0xD6DEAD, 0xD1C694, 0xD6BD52, 0x63AD6B, 0x639C63, 0x527B52, 0x316300, 0x009C31,
    0x31FF9C, 0xADCE5A, 0xC6E763, 0xF7FF6B, 0xF7FF94, 0xE7FFB5, 0xBDC69C,
    // 192-207
    0xADBD7B, 0x9CAD63, 0x8C9C5A, 0x738439, 0x5A8C42, 0x6B7331, 0x5A6321, 0x293900, 0x525A00,
    0x006331, 0x316300, 0x009C31, 0x527B52, 0x639C63, 0x63AD6B, 0x848400,
    // 208-223
    0x7B7B52, 0x525231, 0x636339, 0x636342, 0x63634A, 0x736B4A, 0x94845A, 0xA59D8C, 0xD6DEFF,
    0xD6B5F9, 0xB484EF, 0xAD7BEF, 0x946BCE, 0x845AC6, 0x520052, 0x523952,
    // 224-239
    0x181821, 0x002121, 0x001063, 0x31009C, 0x0000AD, 0x2942A5, 0x2942B5, 0x3952C6, 0x4A7BBD,
    0x5284C6, 0x6B9CDE, 0x7BA5E7, 0x84ADEF, 0x84C8FF, 0xADCEF7, 0x8CCEF7,
    // 240-255
    0x8CD6FF, 0x94DEFF, 0xC6EFFF, 0xE7F7FF, 0xCEFFFF, 0x9CFFFF, 0x8CFFFF, 0x00F7FF, 0x00CEFF,
    0x009CFF, 0x52637B, 0x4A5A73, 0x6B84A5, 0x7B7B8C, 0x8C9CC6, 0x9CA5C6};

// The copy loops in BuildTable use 32 and 160 as literal limits. With the 64 cube entries between
// them the parts add up to exactly 256.
static_assert(std::size(kFixed) == 32 && std::size(kTail) == 160);

// Red-green-blue as 0xRRGGBB by index.
std::array<uint32_t, kColorTableSize> BuildTable() {
    std::array<uint32_t, kColorTableSize> t{};
    for (int i = 0; i < 32; ++i)
        t[i] = kFixed[i];
    // Four levels for each channel fill entries 32 to 95, with red changing fastest and blue
    // slowest. Blue 1, green 2 and red 3 give 32 + 16 + 8 + 3 = 59.
    constexpr uint32_t levels[4] = {0x00, 0x50, 0xA0, 0xFF};
    for (int b = 0; b < 4; ++b)
        for (int g = 0; g < 4; ++g)
            for (int r = 0; r < 4; ++r)
                t[32 + 16 * b + 4 * g + r] = (levels[r] << 16) | (levels[g] << 8) | levels[b];
    // The cube puts 0xFFA050 at this index, so the replacement must come after the loops.
    t[59] = 0xFFA03C;
    for (int i = 0; i < 160; ++i)
        t[96 + i] = kTail[i];
    return t;
}

const std::array<uint32_t, kColorTableSize>& Table() {
    static const auto table = BuildTable();
    return table;
}

// A static inside the function is constructed on first use, so the hook can be set even while
// other globals are still being initialised.
std::function<CPalette*()>& PaletteHook() {
    static std::function<CPalette*()> hook;
    return hook;
}

} // namespace

COLORREF ColorTableEntry(int index) {
    if (index < 0 || index >= kColorTableSize) return 0;
    const uint32_t rgb = Table()[static_cast<size_t>(index)];
    // RGB puts red in the low byte, so the channels change places: 0xA6CA00 in the table becomes
    // 0x00CAA6.
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Black at index 0 comes back as 0x02000000, which keeps it distinct from the 0 returned for an
// index outside the table.
COLORREF PaletteRelativeColor(int index) {
    if (index < 0 || index >= kColorTableSize) return 0;
    return 0x02000000 | ColorTableEntry(index);
}

// An index does not always survive the trip through its colour: black sits at both 0 and 32, and
// the search returns 0 for either.
int FindColorTableEntry(COLORREF color) {
    for (int i = 0; i < kColorTableSize; ++i)
        if (ColorTableEntry(i) == (color & 0xFFFFFF)) return i;
    return -1;
}

BOOL CreateColorTablePalette(CPalette* palette) {
    if (!palette) return FALSE;
    palette->DeleteObject();
    // LOGPALETTE already includes one entry, so the buffer has room for one more than the 256
    // used.
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * kColorTableSize);
    auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
    // GDI expects the version number 0x300 in a logical palette.
    lp->palVersion = 0x300;
    lp->palNumEntries = kColorTableSize;
    for (int i = 0; i < kColorTableSize; ++i) {
        const COLORREF c = ColorTableEntry(i);
        lp->palPalEntry[i] = {GetRValue(c), GetGValue(c), GetBValue(c), 0};
    }
    return palette->CreatePalette(lp);
}

UINT ColorChangedMessage() {
    static const UINT id = RegisterWindowMessage("CToolPalette.ColorChangedMessage");
    return id;
}

void SetMainFramePaletteHook(std::function<CPalette*()> hook) {
    PaletteHook() = std::move(hook);
}

CPalette* GetMainFramePalette() {
    // Calling an empty std::function throws, so the hook is tested first and null stands for no
    // palette.
    return PaletteHook() ? PaletteHook()() : nullptr;
}

void DrawColorTableCell(CDC* dc, const RECT& cell, int index) {
    RECT swatch{cell.left + 2, cell.top + 2, cell.right - 1, cell.bottom - 1};
    CBrush brush(ColorTableEntry(index));
    CBrush* old = dc->SelectObject(&brush);
    dc->Rectangle(&swatch);
    // The brush is deselected before its destructor deletes it.
    dc->SelectObject(old);
    RECT edge{swatch.left - 1, swatch.top - 1, swatch.right + 1, swatch.bottom + 1};
    DrawEdge(dc->m_hDC, &edge, EDGE_SUNKEN, BF_RECT);
}
