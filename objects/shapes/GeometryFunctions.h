#pragma once
// Plane geometry on integer points shared by the object kinds, their drawers,
// the text transforms, the label outlines and the editing tools.
//
// y grows downward, so an angle growing from +x toward +y turns clockwise on
// the page. Two conventions are in use and are never mixed:
//  - mathematical angles, from +x toward +y (radians for GetVectorAngle,
//    RotatePointD, RotatePoint, IntersectCircleLine; degrees for GetAngleDeg
//    and IsPointOnArc);
//  - compass angles, whole degrees with 0 up, 90 right, 180 down, 270 left
//    (GetLengthAndAngle, PointFromLengthAndAngle).
// Every computed coordinate is truncated toward zero, never rounded.
#include <cstdint>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

void RotatePointD(double& x, double& y, double angle, double cx, double cy);
POINT* RotatePoint(POINT* out, POINT in, double angle, POINT centre);
// One turn applied to many points (an outline, a face): its cosine and sine
// are taken once, and every point comes out as RotatePoint gives it.
struct PointTurn {
    double angle = 0.0, cosine = 1.0, sine = 0.0;
    PointTurn() = default;
    explicit PointTurn(double radians);
    POINT* Apply(POINT* out, POINT in, POINT centre) const;
};
POINT* PointFromLengthAndAngle(POINT* out, POINT start, int length, int compassDeg);
double GetVectorAngle(POINT from, POINT to);
int16_t GetLengthAndAngle(POINT from, POINT to, int16_t* compassDeg);
// Intersections of the circle with the whole line through p toward q.
int IntersectCircleLine(POINT centre, int radius, POINT p, POINT q, POINT out[2]);
// Intersection of the line through p toward q with the whole line through a
// and b; FALSE (out untouched) when they are parallel.
BOOL IntersectLineSegment(POINT* out, POINT p, POINT q, POINT a, POINT b);
// Maps points of src onto the quadrilateral q0 (image of top-left), q1
// (top-right), q2 (bottom-right), q3 (bottom-left), in place.
BOOL MapPointsToQuad(POINT* points, int count, const RECT& src, const POINT* quad);
double GetAngleDeg(int x1, int y1, int x2, int y2);
int GetDistance(int x1, int y1, int x2, int y2);
BOOL IsBetween(int value, int bound1, int bound2);
// The tolerance band is measured along one axis, not perpendicular to the segment.
BOOL IsPointNearLine(int x1, int y1, int x2, int y2, int px, int py, int tolerance);
BOOL CircleFromThreePoints(int x1, int y1, int x2, int y2, int x3, int y3, POINT* centre,
                           int* radius);
BOOL IsPointOnArc(int cx, int cy, int radius, float start, float end, BOOL inside, int px, int py,
                  int tolerance);
// Winding rule: inside when the polygon goes round the point. A point on a
// left or top edge counts as inside, one on the right or bottom edge of an
// upright outline as outside, like a region. Any coordinates, in 64 bits.
BOOL IsPointInPolygon(const POINT* points, int count, POINT pt);
// One fold only: -360..719 end up in 0..359, anything further stays outside.
int16_t NormalizeAngle(int16_t angle);
POINT* MirrorPointH(POINT* out, POINT in, const RECT& r);
POINT* MirrorPointV(POINT* out, POINT in, const RECT& r);
