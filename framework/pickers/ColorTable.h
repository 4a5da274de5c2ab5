#pragma once
// The fixed table of 256 colours the colour pickers show, 16 × 16, index =
// row × 16 + column. Several colours occur twice; a search finds the lower
// index. Colours handed out are palette-relative (0x02000000 | BGR); 0 means
// nothing selected.
#include "platform/gdi/GdiObject.h"

#include <functional>

constexpr int kColorTableSize = 256;

// The entry's colour as RGB.
COLORREF ColorTableEntry(int index);
// 0x02000000 | the entry's colour; 0 outside the table.
COLORREF PaletteRelativeColor(int index);
// The first entry whose red, green and blue equal the colour's (the high
// byte is ignored), or -1.
int FindColorTableEntry(COLORREF color);
// The table as a logical palette of 256 entries, replacing any palette the
// object held.
BOOL CreateColorTablePalette(CPalette* palette);

// One cell of a colour grid: the swatch from 2 pixels inside the cell's
// corner, (width - 3) × (height - 3), outlined by the DC's pen, in a sunken edge.
class CDC;
void DrawColorTableCell(CDC* dc, const RECT& cell, int index);

// The registered message the colour popup sends its opener:
// "CToolPalette.ColorChangedMessage", registered once per process.
UINT ColorChangedMessage();

// The main frame's palette, selected into the grids' DCs while they draw.
// The frame fills the hook; until then there is none.
void SetMainFramePaletteHook(std::function<CPalette*()> hook);
CPalette* GetMainFramePalette();
