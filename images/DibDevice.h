#pragma once
// The DIB helpers that work through device contexts: palettes from the
// octree, resizing through a device bitmap, 24-bit DIB sections, tiled
// stretching and transparent drawing.
#include "images/DibUtil.h"
#include "platform/gdi/DC.h"

// A palette (version 0x300) of the tree's leaves; the caller deletes it.
HPALETTE OctreeCreatePalette(OctreeNode* root, UINT leafCount);
HGLOBAL StretchDibThroughBitmap(HGLOBAL dib, CDC* dc, int newWidth, int newHeight);

HBITMAP CreateDIBSection24(CDC* dc, int width, int height, BITMAPINFO* info, void** bits);
HBITMAP CreateDIBSection24Ex(CDC* dc, int width, int height);
BOOL CreateDIBSection24Into(CBitmap* bitmap, CDC* dc, int width, int height, BITMAPINFO* info,
                            void** bits);

int StretchDIBitsTiled(CDC* dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                       int ySrc, int srcWidth, int srcHeight, const void* bits,
                       const BITMAPINFO* info, UINT usage, DWORD rop);
// The tile side StretchDIBitsTiled takes for these sizes (200, 300 or 400).
int StretchTileSize(int destWidth, int destHeight, int srcWidth, int srcHeight);

void DrawTransparentBitmap(CDC* dc, const RECT& dest, CBitmap* bitmap, COLORREF transparent,
                           CPalette* palette);
