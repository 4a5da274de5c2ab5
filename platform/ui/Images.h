#pragma once
// Picture resources as GDI objects: bitmaps from the registered resource
// modules, with the load options the program passes.
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/WinMessages.h"

enum : UINT {
    LR_DEFAULTCOLOR = 0x0000,
    LR_MONOCHROME = 0x0001,
    LR_LOADFROMFILE = 0x0010,
    LR_LOADTRANSPARENT = 0x0020,
    LR_DEFAULTSIZE = 0x0040,
    LR_LOADMAP3DCOLORS = 0x1000,
    LR_CREATEDIBSECTION = 0x2000,
    LR_SHARED = 0x8000,
};

// IMAGE_ICON and IMAGE_CURSOR: the resource's picture nearest cx × cy.
// IMAGE_BITMAP: a DIB section of the bitmap resource, or null when the
// id names no bitmap or its bytes are not a bitmap. LR_LOADTRANSPARENT gives
// the colour of the first pixel the window colour (the button face with
// LR_LOADMAP3DCOLORS), and LR_LOADMAP3DCOLORS maps the three greys to the
// 3-D colours; both touch colour tables only.
HANDLE LoadImage(HINSTANCE instance, UINT id, UINT type, int cx, int cy, UINT flags);
HBITMAP LoadBitmap(HINSTANCE instance, UINT id);
// A packed DIB (header, colours, rows) as a DIB section; null when malformed.
HBITMAP CreateBitmapFromPackedDib(const BYTE* data, size_t size, UINT flags);
