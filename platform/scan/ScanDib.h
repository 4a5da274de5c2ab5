#pragma once
// A scanned page as the picture in memory: the frames SANE delivered joined
// into one packed DIB (40-byte header, colour table, bottom-up rows padded to
// 4 bytes) in a movable global block.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/GlobalMemory.h"

// One frame as read: its parameters and the bytes that came.
struct ScanFrame {
    int format = 0; // SANE_FRAME_GRAY 0, RGB 1, RED 2, GREEN 3, BLUE 4
    int bytesPerLine = 0;
    int pixelsPerLine = 0;
    int lines = -1; // -1: not known before the end
    int depth = 8;  // 1, 8 or 16
    std::vector<uint8_t> data;
};

// One page from one GRAY or RGB frame, or from a RED, a GREEN and a BLUE
// frame. Grey depth 1 becomes a 1-bit picture (black, white), other grey an
// 8-bit one with a grey table, colour 24-bit; 16-bit samples (host order)
// give their high byte. A frame of unknown height takes the whole rows that
// came. Null, with the reason in *error, for anything that cannot be a
// picture (colour at 1 bit, rows shorter than their pixels, no rows, a size
// beyond the picture limits).
HGLOBAL BuildScanDib(const std::vector<ScanFrame>& frames, int dpi, std::string* error = nullptr);
