#pragma once
// Fill-pattern cells: the table of which fill-pattern id each cell of the
// pattern strips shows, and bitmaps cut from the strips for a device.
#include <cstdint>

#include "platform/core/WinTypes.h"
#include "platform/gdi/GdiTypes.h"
#include "resources/lumora/LumoraIds.h"

class CBitmap;
class CBrush;

constexpr int kPatternCellCount = 38;
constexpr int kPatternCellSide = 16;
constexpr int kPatternCellPitch = 17;

// The fill-pattern id shown in each cell, in cell order.
extern const int32_t PatternCellTable[kPatternCellCount];

// The cell showing the id (the last entry equal to it), or -1; the table
// size goes to tableSize when given.
int FindPatternCell(int id, int* tableSize = nullptr);

// One cell covers a sixth of an inch: max(dpi / 6, 8) device pixels.
int PatternCellEdge(int dpi);

// Mode 1: strip 7373 at double size; mode 3: strip 7374; else strip 7300.
// out's previous bitmap is deleted; FALSE (out unchanged) when the id has no
// cell or the strip cannot be loaded.
BOOL CreatePatternBitmap(CBitmap* out, int id, int dpiX, int dpiY, int mode);
// The plain 16 x 16 cell of strip 7300.
BOOL CreatePatternCellBitmap(CBitmap* out, int id);
// A pattern brush of the 16 x 16 cell.
BOOL CreatePatternBrushFromId(CBrush* out, int id);

// A monochrome BITMAP resource as a new 1-bit bitmap, or null when the
// resource is missing or its bytes are not a 1-bit BMP file.
HBITMAP LoadMonoBitmapResource(UINT id);
