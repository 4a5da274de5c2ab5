#pragma once
// The record every drawing caller fills and hands to the object drawer: the
// target, the clip for all objects, the label's place on the sheet and what
// this drawing is for (screen or printer, zoom, merge row).
#include <cstdint>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CDC;
class CRgn;
class CTextTable;

struct SDrawContext {
    CDC* dc;
    CRgn* clip;          // not owned; overwritten per object by the drawer
    const POINT* offset; // null: (0, 0)
    int32_t zoom;        // percent
    BYTE printing;
    int32_t labelWidth;
    int32_t labelHeight;
    BYTE viewFlag;
    int32_t dpiX;
    int32_t dpiY;
    int32_t labelIndex; // 0-based, -1 none
    BYTE linkMode;
    int32_t mergeRow; // -1 none
    void* document;   // the label document, not owned
    // The merge table linked objects read, the document's own; null: none.
    const CTextTable* linkTable;

    void Init(int dpiXValue, int dpiYValue) {
        dc = nullptr;
        clip = nullptr;
        offset = nullptr;
        zoom = 100;
        printing = 0;
        labelWidth = 0;
        labelHeight = 0;
        viewFlag = 0;
        dpiX = dpiXValue;
        dpiY = dpiYValue;
        labelIndex = -1;
        linkMode = 0;
        mergeRow = -1;
        document = nullptr;
        linkTable = nullptr;
    }
};
