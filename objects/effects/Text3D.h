#pragma once
// The 3-D model of an effect text: the converted outline extruded between a
// front and a back cap, seen through a perspective camera, shaded by one
// directional light and painted from far to near (the side faces), then the
// front cap on top. Its record keeps the eye, the colours, the light points,
// the thickness, the screen and the camera's screen distance.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/effects/3DCamera.h"
#include "objects/effects/Face.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CArchive;
class CDC;

class C3DText {
public:
    C3DText();
    virtual ~C3DText();
    C3DText(const C3DText&) = delete;
    C3DText& operator=(const C3DText&) = delete;

    // The 3-D record.
    void Serialize(CArchive& ar);
    // Frees caps, faces, tables and the polygon copies.
    void Clear();

    // A deep copy of one character's polygons is kept; caps and faces are
    // built from it at the current thickness.
    void AddFrontPolygons(const SPolygon3D* polygons, int count);
    void AddBackPolygons(const SPolygon3D* polygons, int count);
    // One face per four consecutive points.
    void AddSidePolygons(const SPolygon3D* polygons, int count);
    // All faces into the face table.
    void CollectFaces();

    void SetFaceColor(COLORREF c) { m_faceColor = c; }
    void SetSideColor(COLORREF c) { m_sideColor = c; }
    // Kept only when it differs from the face colour.
    void SetEdgeColor(COLORREF c);
    void SetEdgeFlag(bool b) { m_edgeFlag = b; }
    void SetEdgeWidth(int w) { m_edgeWidth = w; }
    void SetSecondColor(COLORREF c) { m_secondColor = c; }
    // 0 solid, 1 gradation, 2 pattern.
    void SetFillKind(int k) { m_fillKind = k; }
    void SetGradDirection(int d) { m_gradDirection = d; }
    void SetTwoWay(BOOL b) { m_twoWay = b; }
    void SetPattern(int p) { m_pattern = p; }
    // Twice the value, a value of 0 counting as 1; a change rebuilds caps
    // and faces.
    void SetThickness(int t);
    // Degrees, turned into radians.
    void SetAngle(int degrees);
    void SetWireFrame(bool b);
    // p is clamped to -0.7..0.7.
    void SetEye(double p, double q);
    void SetLights(int x1, int y1, int x2, int y2);
    // The light from the angle (degrees): nothing while the screen has a 0 side.
    void SetLightAngle(int a);
    void SetScreen(int w, int h);
    void SetDistance(double d);
    double GetDistance() const { return m_camera.GetDistance(); }

    // Draws the model (updated first when dirty); printing flag and DPI
    // pair serve the pattern fill of the caps.
    void Draw(CDC* dc, BYTE printing, const int32_t dpi[2]);
    // Projects, sorts and lights the model for the current eye.
    void Update();
    // The bounds of every projected point (updated first when dirty).
    RECT GetScreenBounds();
    void AppendDebugInfo(std::string& text) const;

    int GetEyeR() const { return m_eyeR; }
    double GetEyeP() const { return m_eyeP; }
    double GetEyeQ() const { return m_eyeQ; }
    COLORREF GetFaceColor() const { return m_faceColor; }
    COLORREF GetSideColor() const { return m_sideColor; }
    COLORREF GetEdgeColor() const { return m_edgeColor; }
    int GetThickness() const { return m_thickness; }
    SIZE GetScreen() const { return m_screen; }
    POINT GetProjectionCentre() const { return m_camera.GetCentre(); }
    POINT GetLight(int i) const { return i == 0 ? m_light1 : m_light2; }
    double GetAngle() const { return m_angle; }
    bool IsWireFrame() const { return m_wire; }
    // The eye position from (r, p, q).
    void GetEyePosition(int32_t out[3]) const;
    bool IsDirty() const { return m_dirty; }
    void SetDirty() { m_dirty = true; }
    void ClearDirty() { m_dirty = false; }
    bool IsEmpty() const { return m_faces.empty() && m_front.empty(); }

    // The model as built, for the drawers and the tests.
    const std::vector<std::vector<Vertex>>& GetFrontCap() const { return m_front; }
    const std::vector<std::vector<Vertex>>& GetBackCap() const { return m_back; }
    int GetFaceCount() const { return static_cast<int>(m_faces.size()); }
    // The face at the position in the drawing order (after Update).
    const CFace& GetOrderedFace(int i) const { return m_faces[m_order[i]]; }
    const CFace& GetFace(int i) const { return m_faces[i]; }
    void GetEye(int32_t out[3]) const {
        for (int i = 0; i < 3; ++i)
            out[i] = m_eye[i];
    }

protected:
    void ComputeEye();
    Vertex MakeVertex(const double* p) const;
    void BuildCap(const SCharPolygon& polygons, std::vector<std::vector<Vertex>>& cap);
    void BuildFaces(const SCharPolygon& polygons);
    void Rebuild();
    void DrawCap(CDC* dc, const std::vector<std::vector<Vertex>>& cap, BYTE printing,
                 const int32_t dpi[2]);

    C3DCamera m_camera;
    std::vector<std::vector<Vertex>> m_front;
    std::vector<std::vector<Vertex>> m_back;
    std::vector<std::vector<CFace>> m_charFaces;
    std::vector<CFace> m_faces;
    std::vector<int> m_order;
    int32_t m_eye[3]{0, 0, 0};
    int32_t m_eyeR = 900;
    double m_eyeP = 0.0;
    double m_eyeQ = 0.0;
    int32_t m_prevEyeR = 900;
    double m_prevEyeP = 0.0;
    double m_prevEyeQ = 0.0;
    bool m_dirty = true;
    bool m_rebuild = false;
    int m_fillKind = 0;
    COLORREF m_faceColor = 0xFF0000;
    COLORREF m_sideColor = 0xFF0000;
    COLORREF m_secondColor = 0xFFFFFF;
    COLORREF m_edgeColor = 0;
    int m_edgeWidth = 0;
    bool m_edgeFlag = false;
    int m_gradDirection = 0;
    BOOL m_twoWay = FALSE;
    int m_pattern = 0;
    POINT m_light1{0, 0};
    POINT m_light2{1, 1};
    SIZE m_screen{0, 0};
    int32_t m_thickness = 10;
    bool m_wire = false;
    RECT m_bounds{0, 0, 0, 0};
    double m_angle = 0.0;
    POINT m_turnCentre{0, 0};
    std::vector<SCharPolygon> m_frontCopies;
    std::vector<SCharPolygon> m_backCopies;
    std::vector<SCharPolygon> m_sideCopies;
};
