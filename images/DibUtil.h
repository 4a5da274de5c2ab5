#pragma once
// Free functions over device-independent bitmaps: the octree colour quantiser,
// nearest-neighbour resizing, fitting into a box and mirroring. Functions that
// take a picture take the handle of a packed DIB in global memory, lock it
// only during the call and never change it unless they say so.
#include "objects/pictures/Dib.h"
#include "platform/core/BitmapTypes.h"
#include "platform/core/Geometry.h"
#include "platform/core/GlobalMemory.h"
#include "platform/core/WinTypes.h"

struct OctreeNode {
    BOOL leaf;
    UINT pixelCount;
    UINT redSum;
    UINT greenSum;
    UINT blueSum;
    OctreeNode* children[8];
    OctreeNode* nextReducible;
    int paletteIndex;
};

// The quantiser as the program uses it.
constexpr UINT kOctreeMaxColors = 236;
constexpr UINT kOctreeLeafDepth = 6;

// Builds the tree of a 16-, 24- or 32-bit packed DIB (header followed by its
// colour table or masks and rows); null for other depths, a leaf depth
// outside 1-8, or when memory runs out. The caller frees it with OctreeFree.
OctreeNode* BuildOctree(const BITMAPINFOHEADER* header, UINT maxLeaves, UINT leafDepth,
                        UINT* leafCount);
void OctreeFree(OctreeNode** root);
// Numbers the leaves depth first and writes their average colours (blue,
// green, red, 0) into colors; returns the number of leaves written.
UINT OctreeGetColors(OctreeNode* root, RGBQUAD* colors, UINT maxColors);

// New pictures owned by the caller, or null; the source block is unchanged.
HGLOBAL StretchDIBToSize(HGLOBAL dib, int newWidth, int newHeight);
HGLOBAL FitDibKeepAspect(HGLOBAL dib, int boxWidth, int boxHeight, BOOL force);
// Width and height from the header; 0 and 0 for a null or unlockable handle.
CSize GetDIBSize(HGLOBAL dib);
