#pragma once
// The drawers of lines, rectangles, ellipses and curves. Each works from a
// parameter copy of its object brought up to date, so turns, mirrors and
// free-form corners are already in the points it reads. Closed shapes are
// filled inside a clip of their exact outline and then outlined; outlines
// are stroked paths built by the dash writer.
#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CDC;
class CRgn;
class CObjLine;
class CObjRect;
class CObjEllipse;
class CObjBezier;

class CDMDLineObjDrawer {
public:
    CDMDLineObjDrawer(CDC* dc, CObjLine* obj) : m_dc(dc), m_obj(obj) {}
    virtual ~CDMDLineObjDrawer() = default;
    // Clip region and offset may be null.
    void Draw(CRgn* clip, const POINT* offset);

private:
    CDC* m_dc;
    CObjLine* m_obj;
};

class CDMDRectObjDrawer {
public:
    CDMDRectObjDrawer(CDC* dc, CObjRect* obj) : m_dc(dc), m_obj(obj) {}
    virtual ~CDMDRectObjDrawer() = default;
    void Draw(CRgn* clip, const POINT* offset);

private:
    CDC* m_dc;
    CObjRect* m_obj;
};

class CDMDEllipseObjDrawer {
public:
    static constexpr int kPoints = 360;

    CDMDEllipseObjDrawer(CDC* dc, CObjEllipse* obj) : m_dc(dc), m_obj(obj) {}
    virtual ~CDMDEllipseObjDrawer() = default;
    void Draw(CRgn* clip, const POINT* offset);
    // The upright ellipse in the rectangle as 360 points, one a degree.
    static int MakePolygon(POINT out[kPoints], const RECT& rect);

private:
    CDC* m_dc;
    CObjEllipse* m_obj;
};

class CDMDBezierObjDrawer {
public:
    CDMDBezierObjDrawer(CDC* dc, CObjBezier* obj) : m_dc(dc), m_obj(obj) {}
    virtual ~CDMDBezierObjDrawer() = default;
    void Draw(CRgn* clip, const POINT* offset);

private:
    CDC* m_dc;
    CObjBezier* m_obj;
};

constexpr int kRoundRectPoints = 364;

// The rounded outline of a rectangle: four quarter arcs of 91 points each,
// radius corner * min(width, height) / 200.
void MakeRoundRectPolygon(const RECT& rect, int corner, POINT out[kRoundRectPoints]);
// Quarter turns are exact; other angles truncate toward zero.
void RotatePolygon(POINT* points, int count, int angle, POINT centre);
// Drops points closer than 8 units (on the larger axis) to the last one
// kept, keeping the arc ends; returns the number written to out (at most
// count + 1).
int ThinPolygon(const POINT* points, int count, POINT* out);
