#pragma once
// The system's drawing of control parts: 3-D edges, frame controls and
// disabled (embossed) text and pictures, in the system colours.
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/WinMessages.h"

#include <string>

enum : UINT {
    BDR_RAISEDOUTER = 0x0001,
    BDR_SUNKENOUTER = 0x0002,
    BDR_RAISEDINNER = 0x0004,
    BDR_SUNKENINNER = 0x0008,
    EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
    EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
    EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER,
    EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER,

    BF_LEFT = 0x0001,
    BF_TOP = 0x0002,
    BF_RIGHT = 0x0004,
    BF_BOTTOM = 0x0008,
    BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM,
    BF_MIDDLE = 0x0800,
    BF_SOFT = 0x1000,
    BF_ADJUST = 0x2000,
    BF_FLAT = 0x4000,
    BF_MONO = 0x8000,

    DFC_CAPTION = 1,
    DFC_MENU = 2,
    DFC_SCROLL = 3,
    DFC_BUTTON = 4,
    DFCS_BUTTONCHECK = 0x0000,
    DFCS_BUTTONRADIO = 0x0004,
    DFCS_BUTTONPUSH = 0x0010,
    DFCS_INACTIVE = 0x0100,
    DFCS_PUSHED = 0x0200,
    DFCS_CHECKED = 0x0400,
    DFCS_FLAT = 0x4000,
    DFCS_MONO = 0x8000,

    DST_TEXT = 0x0001,
    DST_PREFIXTEXT = 0x0002,
    DST_BITMAP = 0x0004,
    DSS_NORMAL = 0x0000,
    DSS_DISABLED = 0x0020,
    DSS_MONO = 0x0080,
};

// Draws the edge's rings inside the rectangle; BF_ADJUST shrinks the
// rectangle by what was drawn, BF_MIDDLE fills the inside with the face colour.
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);
// Push buttons (raised, or sunken when pushed), check boxes and radio
// buttons; the rectangle is filled with the face colour first.
BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state);
// DST_TEXT (lData a const char* in UTF-8, wData its length or 0) and
// DST_BITMAP (lData an HBITMAP) at (x, y); DSS_DISABLED embosses it in the
// highlight and shadow colours. A cx or cy of 0 takes the natural size.
BOOL DrawState(HDC dc, HBRUSH brush, void* proc, LPARAM lData, WPARAM wData, int x, int y, int cx,
               int cy, UINT flags);
