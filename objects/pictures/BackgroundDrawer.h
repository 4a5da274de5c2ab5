#pragma once
// The background drawer (type 108): a plain colour, a picture tiled over the
// label, or one picture centred or sized to the label, always clipped to the
// die-cut outline of the label, centre hole included.
#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CDC;
class CRgn;
class CObjEdge;

class CDMDEdgeObjDrawer {
public:
    // faceAngle: the face angle the list gave the object; with the drawing
    // context's view flag, an editing view shows the turned face upright and
    // the rectangles are transposed.
    CDMDEdgeObjDrawer(CDC* dc, CObjEdge* obj, int faceAngle);
    virtual ~CDMDEdgeObjDrawer() = default;

    void Draw(CRgn* clip, const POINT* offset);
    // 1 when the outline kind was one of 0-7, else 0 (the region is then R).
    int MakeOutlineRegion(CRgn* out, POINT offset, BOOL toDevice);
    void MakeDiscRegion(const RECT& r, CRgn* out, BOOL toDevice);

    // The rectangles of the outline: R at the offset, F the header rectangle
    // plus the offset, H the hole plus the offset (transposed when so).
    CRect PlacedRect(POINT offset) const;
    CRect FrameRect(POINT offset) const;
    CRect HoleRect(POINT offset) const;
    bool IsTransposed() const;

private:
    void MakeRegion(CRgn* out, int shape, const RECT& r, SIZE corner, BOOL toDevice);

    POINT m_offset{0, 0};
    CDC* m_dc;
    CObjEdge* m_obj;
    int m_turned;
};
