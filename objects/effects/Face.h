#pragma once
// One side quadrilateral of the 3-D text between the front and the back cap,
// shaded by one directional light and drawn filled or as a wire frame.
#include <cstdint>

#include "objects/effects/3DCamera.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CDC;

class CFace {
public:
    CFace(const C3DCamera* camera, const Vertex& v0, const Vertex& v1, const Vertex& v2,
          const Vertex& v3);

    Vertex& V(int i) { return m_vertices[i]; }
    const Vertex& V(int i) const { return m_vertices[i]; }
    // The integer average of the four vertices.
    const int32_t* Centre() const { return m_centre; }
    void SetLights(const double l1[3], const double l2[3]);
    void SetWireFrame(bool wire) { m_wire = wire; }
    void SetTurn(double angle, POINT centre) {
        m_turnAngle = angle;
        m_turnCentre = centre;
    }
    // Projects the four vertices; false when one has no screen place.
    bool Project();
    bool IsProjected() const;

    // The colour of the face seen from the eye, lit by the light points; false
    // when it is turned away or has no direction (a zero normal or eye vector).
    bool Shade(const int32_t eye[3], COLORREF side, COLORREF* color) const;
    // The four screen points turned by the turn angle about the turn centre.
    void ScreenPoints(POINT out[4]) const;
    // The filled quadrilateral, or in wire-frame mode the edges from vertex 0
    // to vertices 1 and 3.
    void Draw(CDC* dc) const;

private:
    const C3DCamera* m_camera;
    Vertex m_vertices[4];
    int32_t m_centre[3];
    double m_light1[3]{0, 0, 0};
    double m_light2[3]{0.5, 0.5, -1.0};
    bool m_wire = false;
    double m_turnAngle = 0.0;
    POINT m_turnCentre{0, 0};
};
