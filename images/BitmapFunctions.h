#pragma once
// Free functions on device bitmaps for the controls, drawers and thumbnails:
// stretching, copying a rectangle, drawing, drawing through a mask, tiling,
// and the largest size of a given aspect that fits a box.
#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"
#include "platform/gdi/DC.h"

// The largest size with the source's aspect ratio that fits the box (MulDiv
// rounding): (source width scaled to the box height, box height) when the box
// width is 0 or at least that, else (box width, source height scaled to the
// box width); each side at least 1. (0, 0) when both box sides are below 1 or
// the source has no size. scale, when given, receives box / source along the
// side that decided.
CSize FitSizeKeepAspect(int boxWidth, int boxHeight, int sourceWidth, int sourceHeight,
                        double* scale = nullptr, BOOL cap = FALSE);

// New bitmaps owned by the caller (DeleteObject), or null.
HBITMAP StretchBitmapWithPalette(HBITMAP bitmap, HPALETTE palette, int width, int height,
                                 int stretchMode);
HBITMAP StretchBitmap(HBITMAP bitmap, int width, int height, int stretchMode);
bool StretchBitmapInto(CBitmap* target, CBitmap* source, int width, int height, int stretchMode);
HBITMAP CopyBitmapRect(HBITMAP bitmap, int x, int y, int width, int height);
bool CopyBitmapRectInto(CBitmap* target, CBitmap* source, int x, int y, int width, int height);
CSize GetBitmapSize(HBITMAP bitmap);

void DrawBitmap(CDC* dc, int x, int y, HBITMAP bitmap, const RECT* source);
// Mask white = transparent, black = opaque: the source where the mask is
// black, the target's pixels at (x, y) where it is white.
HBITMAP ComposeMaskedBitmap(HBITMAP bitmap, const RECT* source, HBITMAP mask, CDC* dc, int x,
                            int y);
void DrawBitmapMasked(CDC* dc, int x, int y, HBITMAP bitmap, const RECT* source, HBITMAP mask);
// Tiles the bitmap (or its tile rectangle) over the target rectangle from its
// top-left, starting inside the tile at (startX, startY) taken modulo the
// tile (negative offsets too); the last row and column are blitted whole.
void TileBitmap(CDC* dc, const RECT& target, HBITMAP bitmap, HPALETTE palette, const RECT* tile,
                int startX, int startY, DWORD rop);
