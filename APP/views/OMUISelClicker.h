#pragma once
// The click test that hits what the user sees: thin lines, unfilled
// outlines, curves and transparent texts are hit on their drawn pixels, not
// on their rectangles. Lines, groups and some kinds go by geometry; filled
// shapes, ellipses, curves and sample shapes are rendered black on white
// into a small bitmap and a black pixel near the point decides. Nothing is
// cached: every test renders the object as it is now. Also the small hit
// and mark helpers the tools share.
#include "objects/model/ObjVisitor.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CDC;
class CDMObjArray;
class CObjBase;
class CObjParaBase;

class COMUISelClicker : public CDMObjVisitor {
public:
    // dc is prepared by the view (it maps 0.1 mm); zoom the view's percent
    // (100 for cursor decisions); page the label number - 1.
    COMUISelClicker(CDC* dc, int zoom, int page);
    BOOL Visit(CObjBase* obj) override;
    // The first object hit, from the top of the drawing order down.
    CObjBase* FindObjectAt(const CDMObjArray* list, POINT pt);
    bool Test(CObjBase* obj, POINT pt);

    // Half the side of the pixel block scanned around the point.
    static constexpr int kBlockHalf = 8;

private:
    bool BitmapTest(CObjBase* obj, POINT pt, RECT r);
    bool TextTest(CObjBase* obj, POINT pt);
    bool CircleTextTest(CObjBase* obj, POINT pt);

    CDC* m_dc;
    int m_zoom;
    int m_page;
    POINT m_point{0, 0};
};

// The band around a thick segment that counts as the segment.
struct CLineHitZone {
    POINT p1{0, 0};
    POINT p2{0, 0};
    int width = 1;
    double bearing = 0.0; // degrees clockwise from up
    double sine = 0.0;    // of the perpendicular
    double cosine = 1.0;
    POINT corners[4]{};

    void Reset();
    void Set(int x1, int y1, int x2, int y2, int w);
    bool HitTest(int x, int y, int tolerance) const;
};

// A mark at each corner and edge middle whose bit is set in the mask:
// corners 0x01, 0x02, 0x08, 0x04; edges 0x10, 0x80, 0x20, 0x40.
void DrawHandleMarks(CDC* dc, const POINT* four, int mask);
// Grows the rectangle so that it holds the point.
void UnionRectPoint(RECT& r, POINT pt);
// Mirrors a parameter copy about the rectangle on the requested axes.
void FlipPara(CObjParaBase* para, BOOL horizontal, BOOL vertical, const RECT& r);
