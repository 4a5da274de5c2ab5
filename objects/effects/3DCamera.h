#pragma once
// The perspective camera of the 3-D text: an eye on a sphere about the
// model's middle, looking at it, projecting onto a screen at a distance.
// Model axes: x the depth (extrusion), y the text's horizontal, z up.
#include <cstdint>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

// One model point and where it lands on the screen. `visible` is false when
// the point lies at or behind the eye plane and has no screen position.
struct Vertex {
    int32_t x = 0, y = 0, z = 0;
    int32_t sx = 0, sy = 0;
    bool visible = false;
};

// One outline polygon in the outline plane: x, y, and z the extrusion side
// (+0.5 front, -0.5 back).
struct SPolygon3D {
    std::vector<double> points; // x, y, z per point
    int Count() const { return static_cast<int>(points.size() / 3); }
};

// The polygons of one character.
using SCharPolygon = std::vector<SPolygon3D>;

class C3DCamera {
public:
    C3DCamera();

    // The view axes for the turn p (about the vertical axis) and the
    // elevation q, and the eye position.
    void SetView(double p, double q, const int32_t eye[3]);
    void SetDistance(double d) { m_distance = d; }
    double GetDistance() const { return m_distance; }
    void SetCentre(POINT c) { m_centre = c; }
    POINT GetCentre() const { return m_centre; }

    // Projects the vertex; false (and not visible) when it lies at or behind
    // the eye plane (view depth of 1 or less) or the numbers fail.
    bool Project(Vertex& v) const;
    // The view coordinates (along right, up and the view direction).
    void ViewCoordinates(const Vertex& v, double out[3]) const;

private:
    double m_distance = 600.0;
    POINT m_centre{-1, -1};
    double m_sinP = 0.0, m_cosP = 1.0, m_sinQ = 0.0, m_cosQ = 1.0;
    double m_u[3]{0, 1, 0};
    double m_v[3]{0, 0, 1};
    double m_w[3]{-1, 0, 0};
    int32_t m_eye[3]{0, 0, 0};
};
