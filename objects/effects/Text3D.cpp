/*
 * Keeps the extruded text as front and back caps and side faces, projects them through a camera
 * and paints them. Polygons come in per character through the Add methods, which also keep copies;
 * CollectFaces then joins the side faces into the one list that gets drawn. Setters only mark the
 * state stale, and Update does the projecting, sorting and lighting when bounds or a drawing are
 * asked for. A new thickness changes the vertices themselves, so they are rebuilt from the copies.
 * Draw paints the sides from far to near and the front cap over them.
 */
#include "objects/effects/Text3D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "objects/drawing/Gradation.h"
#include "objects/drawing/PatternFill.h"
#include "objects/shapes/GeometryArith.h"
#include "objects/shapes/GeometryFunctions.h"
#include "platform/archive/Archive.h"
#include "platform/core/MulDiv.h"
#include "platform/core/Pi.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

namespace {} // namespace

C3DText::C3DText() {
    // The camera view takes the eye position, so it has to be computed first.
    ComputeEye();
    m_camera.SetView(m_eyeP, m_eyeQ, m_eye);
    m_camera.SetDistance(1000.0);
}

C3DText::~C3DText() = default;

// Drops the geometry and the copies only; eye, lights, colours, thickness and screen size stay for
// the next text.
void C3DText::Clear() {
    m_front.clear();
    m_back.clear();
    m_charFaces.clear();
    m_faces.clear();
    m_order.clear();
    m_frontCopies.clear();
    m_backCopies.clear();
    m_sideCopies.clear();
    m_bounds = {0, 0, 0, 0};
    m_dirty = true;
}

// Changes the axes: the outline's x and y become y and z, and the depth times the thickness
// becomes x, the axis the eye looks along. With m_thickness 40, the point (12, -3, 0.5) becomes
// (20, 12, -3).
Vertex C3DText::MakeVertex(const double* p) const {
    Vertex v;
    v.x = TruncToInt(m_thickness * p[2]);
    v.y = TruncToInt(p[0]);
    v.z = TruncToInt(p[1]);
    return v;
}

void C3DText::BuildCap(const SCharPolygon& polygons, std::vector<std::vector<Vertex>>& cap) {
    for (const SPolygon3D& poly : polygons) {
        std::vector<Vertex> vertices;
        vertices.reserve(poly.Count());
        for (int k = 0; k < poly.Count(); ++k)
            vertices.push_back(MakeVertex(&poly.points[3 * k]));
        cap.push_back(std::move(vertices));
    }
}

void C3DText::BuildFaces(const SCharPolygon& polygons) {
    // A long text has hundreds of thousands of faces: one allocation, not a
    // copy of them all at every doubling.
    size_t total = 0;
    for (const SPolygon3D& poly : polygons)
        total += static_cast<size_t>(std::max(poly.Count() / 4, 0));
    std::vector<CFace> faces;
    faces.reserve(total);
    for (const SPolygon3D& poly : polygons) {
        // Four points of three doubles make a face, hence the step of 12 below. Leftover points
        // are dropped: 10 points give 2 faces.
        const int n = poly.Count() / 4;
        for (int f = 0; f < n; ++f) {
            const double* p = &poly.points[12 * f];
            // Each face keeps a pointer to this object's camera, so the faces must not outlive
            // this object or be used after it has moved.
            faces.emplace_back(&m_camera, MakeVertex(p), MakeVertex(p + 3), MakeVertex(p + 6),
                               MakeVertex(p + 9));
        }
    }
    m_charFaces.push_back(std::move(faces));
}

// The untouched copy is what Rebuild works from when the thickness changes later. A negative count
// adds an empty entry.
void C3DText::AddFrontPolygons(const SPolygon3D* polygons, int count) {
    SCharPolygon copy(polygons, polygons + std::max(count, 0));
    BuildCap(copy, m_front);
    m_frontCopies.push_back(std::move(copy));
    m_dirty = true;
}

void C3DText::AddBackPolygons(const SPolygon3D* polygons, int count) {
    SCharPolygon copy(polygons, polygons + std::max(count, 0));
    BuildCap(copy, m_back);
    m_backCopies.push_back(std::move(copy));
    m_dirty = true;
}

// The faces wait in m_charFaces and are neither projected nor drawn until CollectFaces has run.
void C3DText::AddSidePolygons(const SPolygon3D* polygons, int count) {
    SCharPolygon copy(polygons, polygons + std::max(count, 0));
    BuildFaces(copy);
    m_sideCopies.push_back(std::move(copy));
    m_dirty = true;
}

// Appends the waiting faces to those already collected, so it can be called again after more
// characters have been added.
void C3DText::CollectFaces() {
    size_t total = m_faces.size();
    for (const auto& faces : m_charFaces)
        total += faces.size();
    m_faces.reserve(total);
    for (auto& faces : m_charFaces)
        m_faces.insert(m_faces.end(), std::make_move_iterator(faces.begin()),
                       std::make_move_iterator(faces.end()));
    m_charFaces.clear();
    // The order holds indexes into m_faces and is out of date once the list has grown; Update
    // fills it again.
    m_order.clear();
    m_dirty = true;
}

// Makes caps and faces anew from the copies with the present thickness. The copies themselves must
// stay, as the next change of thickness needs them too.
void C3DText::Rebuild() {
    m_front.clear();
    m_back.clear();
    m_charFaces.clear();
    m_faces.clear();
    for (const SCharPolygon& c : m_frontCopies)
        BuildCap(c, m_front);
    for (const SCharPolygon& c : m_backCopies)
        BuildCap(c, m_back);
    for (const SCharPolygon& c : m_sideCopies)
        BuildFaces(c);
    CollectFaces();
}

void C3DText::SetEdgeColor(COLORREF c) {
    // A colour equal to the face colour is ignored and the former edge colour stays, so the result
    // depends on the face colour being set first.
    if (c != m_faceColor) m_edgeColor = c;
}

void C3DText::SetThickness(int t) {
    // The thickness is held doubled, and 0 counts as 1: 0 is stored as 2, 20 as 40.
    const int32_t doubled = WrapMul(t == 0 ? 1 : t, 2);
    if (doubled == m_thickness) return;
    m_thickness = doubled;
    // The thickness is built into the x of every vertex, so projecting again is not enough.
    m_dirty = m_rebuild = true;
}

void C3DText::SetAngle(int degrees) {
    // Kept in radians. The angle turns the screen points while drawing and is not part of the
    // projected bounds.
    const double angle = static_cast<int16_t>(degrees) * kPi / 180.0;
    if (angle == m_angle) return;
    m_angle = angle;
    m_dirty = true;
}

void C3DText::SetWireFrame(bool b) {
    m_wire = b;
    // Reaches only the faces already collected; later ones get the mode from Update.
    for (CFace& f : m_faces)
        f.SetWireFrame(b);
}

void C3DText::ComputeEye() {
    GetEyePosition(m_eye);
}

void C3DText::SetEye(double p, double q) {
    m_prevEyeR = m_eyeR;
    m_prevEyeP = m_eyeP;
    m_prevEyeQ = m_eyeQ;
    // The limit of 0.7 radians, about 40 degrees, holds for p only; q is taken as given.
    if (!(p >= -0.7)) p = -0.7; // NaN too
    if (p > 0.7) p = 0.7;
    m_eyeP = p;
    m_eyeQ = q;
    // The new position has to be computed before the camera gets it, or the view would pair new
    // angles with the old eye.
    ComputeEye();
    m_camera.SetView(m_eyeP, m_eyeQ, m_eye);
    m_dirty = true;
}

void C3DText::SetLights(int x1, int y1, int x2, int y2) {
    // The two coordinates of each point serve as y and z in space; Update adds the x.
    m_light1 = {x1, y1};
    m_light2 = {x2, y2};
    m_dirty = true;
}

void C3DText::SetLightAngle(int a) {
    if (m_screen.cx == 0 || m_screen.cy == 0) return;
    const int b = NormalizeAngle(static_cast<int16_t>(-a));
    const POINT up{0, 30000};
    // Both points start from (0, 30000) and are turned half a circle apart, so they lie opposite
    // each other. Angle 0 gives about (0, 30000) and (0, -30000).
    RotatePoint(&m_light1, up, b * kPi / 180.0, POINT{0, 0});
    RotatePoint(&m_light2, up, (b - 180) * kPi / 180.0, POINT{0, 0});
    m_dirty = true;
}

void C3DText::SetScreen(int w, int h) {
    const POINT centre = m_camera.GetCentre();
    // If the camera's centre does not fit the size, the stored size is made invalid so that the
    // next test cannot return early. A size of 400 x 200 belongs to the centre (200, 100).
    if (w / 2 != centre.x || h / 2 != centre.y) m_screen = {-1, -1};
    if (w == m_screen.cx && h == m_screen.cy) return;
    if (w == 0 && h == 0) w = h = 5;
    m_screen = {w, h};
    m_turnCentre = {w / 2, h / 2};
    m_camera.SetCentre(m_turnCentre);
    m_dirty = true;
}

void C3DText::SetDistance(double d) {
    m_camera.SetDistance(d);
    m_dirty = true;
}

void C3DText::GetEyePosition(int32_t out[3]) const {
    // Spherical coordinates: p turns in the x-y plane and q lifts towards z. With both 0 the eye
    // is at (m_eyeR, 0, 0), straight in front of the text.
    const double cq = std::cos(m_eyeQ);
    out[0] = TruncToInt(cq * m_eyeR * std::cos(m_eyeP));
    out[1] = TruncToInt(cq * m_eyeR * std::sin(m_eyeP));
    out[2] = TruncToInt(m_eyeR * std::sin(m_eyeQ));
}

void C3DText::Update() {
    m_camera.SetView(m_eyeP, m_eyeQ, m_eye);
    // Has to come before the projection, because it replaces all vertices and faces.
    if (m_rebuild) {
        Rebuild();
        m_rebuild = false;
    }
    // Starting reversed lets the first visible vertex set all four sides. If none is visible, left
    // stays above right and the bounds become empty.
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    auto grow = [&](const Vertex& v) {
        if (!v.visible) return;
        left = std::min<int64_t>(left, v.sx);
        right = std::max<int64_t>(right, v.sx);
        top = std::min<int64_t>(top, v.sy);
        bottom = std::max<int64_t>(bottom, v.sy);
    };
    for (auto* cap : {&m_front, &m_back})
        for (auto& poly : *cap)
            for (Vertex& v : poly) {
                m_camera.Project(v);
                grow(v);
            }
    for (CFace& f : m_faces) {
        // The result is not needed here: visible corners still count for the bounds, and Draw asks
        // each face again.
        f.Project();
        for (int i = 0; i < 4; ++i)
            grow(f.V(i));
    }
    m_bounds = left > right ? RECT{0, 0, 0, 0}
                            : RECT{static_cast<LONG>(left), static_cast<LONG>(top),
                                   static_cast<LONG>(right), static_cast<LONG>(bottom)};

    // Far to near; equal distances keep their order. A distance that is not
    // a number sorts last.
    std::vector<double> distance(m_faces.size());
    for (size_t i = 0; i < m_faces.size(); ++i) {
        const int32_t* c = m_faces[i].Centre();
        const double d[3] = {static_cast<double>(m_eye[0]) - c[0],
                             static_cast<double>(m_eye[1]) - c[1],
                             static_cast<double>(m_eye[2]) - c[2]};
        const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // A NaN compares false with everything and would break the strict ordering stable_sort
        // relies on.
        distance[i] = std::isnan(l) ? -INFINITY : l;
    }
    m_order.resize(m_faces.size());
    // Indexes are sorted, not the faces, which are large to move. Distances 5, 9, 5 give the order
    // 1, 0, 2.
    for (size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = static_cast<int>(i);
    std::stable_sort(m_order.begin(), m_order.end(),
                     [&](int a, int b) { return distance[a] > distance[b]; });
    // The light runs from x = -30000 to x = 30000, so its direction always has a part along the
    // depth of the text, whatever the two points are.
    const double l1[3] = {-30000.0, static_cast<double>(m_light1.x),
                          static_cast<double>(m_light1.y)};
    const double l2[3] = {30000.0, static_cast<double>(m_light2.x),
                          static_cast<double>(m_light2.y)};
    for (CFace& f : m_faces) {
        f.SetLights(l1, l2);
        f.SetWireFrame(m_wire);
    }
    m_dirty = false;
}

// The box of the visible vertices before the turn by the angle; a caller that needs the turned box
// has to turn it.
RECT C3DText::GetScreenBounds() {
    if (m_dirty || m_rebuild) Update();
    return m_bounds;
}

void C3DText::Draw(CDC* dc, BYTE printing, const int32_t dpi[2]) {
    if (!dc) return;
    if (m_dirty || m_rebuild) Update();

    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = nullptr;
    CBrush* oldBrush = nullptr;
    bool selected = false;
    if (m_wire) {
        oldPen = dc->SelectObject(&black);
        selected = true;
    }
    std::unique_ptr<CBrush> brush;
    std::unique_ptr<CPen> pen;
    COLORREF previous = 0;
    bool first = true;
    for (int index : m_order) {
        CFace& face = m_faces[index];
        if (!face.IsProjected()) continue;
        COLORREF color;
        if (!face.Shade(m_eye, m_sideColor, &color)) continue;
        // Neighbours in the order often share a colour, so brush and pen are changed only when it
        // differs.
        if (first || color != previous) {
            auto newBrush = std::make_unique<CBrush>(color);
            CBrush* was = dc->SelectObject(newBrush.get());
            // Only the first selection hands back the DC's own brush; later ones hand back ours,
            // which must not be restored at the end.
            if (!brush) oldBrush = was;
            // The former brush is destroyed here, after the new one has been selected, since GDI
            // does not delete an object still selected in a DC.
            brush = std::move(newBrush);
            if (!m_wire) {
                // The pen has the colour of the fill, so the outline of a face does not show. In
                // wire-frame mode the black pen stays selected.
                auto newPen = std::make_unique<CPen>(PS_SOLID, 1, color);
                CPen* wasPen = dc->SelectObject(newPen.get());
                if (!selected) {
                    oldPen = wasPen;
                    selected = true;
                }
                pen = std::move(newPen);
            }
            previous = color;
            first = false;
        }
        face.SetTurn(m_angle, m_turnCentre);
        face.Draw(dc);
    }
    // The DC's own objects go back before ours are destroyed at the end of the method.
    if (brush) dc->SelectObject(oldBrush);
    if (selected) dc->SelectObject(oldPen);

    // The front cap is not part of the sorting and covers the sides because it comes last. The
    // back cap is drawn only as wire.
    DrawCap(dc, m_front, printing, dpi);
    if (m_wire) DrawCap(dc, m_back, printing, dpi);
}

void C3DText::DrawCap(CDC* dc, const std::vector<std::vector<Vertex>>& cap, BYTE printing,
                      const int32_t dpi[2]) {
    CBrush brush(m_faceColor);
    CPen pen;
    if (m_wire) {
        pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    } else if (m_edgeFlag && 2 * m_edgeWidth > 0) {
        // A pen straddles the outline and the fill painted afterwards covers its inner half, so
        // the width is doubled: an edge width of 3 takes a pen of 6 and leaves about 3 outside.
        LOGBRUSH lb{BS_SOLID, m_edgeColor, 0};
        pen.CreatePen(PS_GEOMETRIC | PS_SOLID, 2 * m_edgeWidth, &lb);
    } else if (m_edgeFlag) {
        // Without a positive edge width the pen gets width 0, which GDI draws one pixel wide at
        // any scale.
        pen.CreatePen(PS_SOLID, 0, m_edgeColor);
    } else {
        pen.CreatePen(PS_SOLID, 2, m_faceColor);
    }
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&pen);

    // All polygons of the cap are gathered for one region, so that a hole and its letter are
    // filled together.
    std::vector<POINT> all;
    std::vector<INT> counts;
    std::vector<POINT> pts;
    const PointTurn turn(m_angle);
    for (const auto& poly : cap) {
        if (poly.empty()) continue;
        bool visible = true;
        for (const Vertex& v : poly)
            visible = visible && v.visible;
        // A polygon with a point behind the eye is left out.
        if (!visible) continue;
        pts.clear();
        for (const Vertex& v : poly) {
            POINT p;
            turn.Apply(&p, POINT{v.sx, v.sy}, m_turnCentre);
            pts.push_back(p);
        }
        // Polyline does not close the figure, so the first point is repeated. It is taken off
        // again below, because the region closes its polygons itself.
        pts.push_back(pts.front());
        dc->Polyline(pts.data(), static_cast<int>(pts.size()));
        if (m_wire) continue;
        pts.pop_back();
        // A clip region is taken in device units, but FillRgn takes its region in logical ones, so
        // only the gradation and pattern fills convert.
        if (m_fillKind != 0) dc->LPtoDP(pts.data(), static_cast<int>(pts.size()));
        all.insert(all.end(), pts.begin(), pts.end());
        counts.push_back(static_cast<INT>(pts.size()));
    }
    if (!m_wire && !counts.empty()) {
        // Alternate filling: the holes of the letters stay open.
        CRgn region;
        region.CreatePolyPolygonRgn(all.data(), counts.data(), static_cast<int>(counts.size()),
                                    ALTERNATE);
        if (m_fillKind == 0) {
            dc->FillRgn(&region, &brush);
        } else {
            CRgn found;
            // GetClipRgn copies into an existing region, so an empty one is made first. It answers
            // 1 only when the DC has a clip region.
            found.CreateRectRgn(0, 0, 0, 0);
            const bool hadClip = dc->GetClipRgn(&found) == 1;
            // Intersecting keeps the fill inside the clip the caller has set as well as inside the
            // letters.
            dc->SelectClipRgn(&region, RGN_AND);
            RECT box{};
            region.GetRgnBox(&box);
            // The box comes back in device units and the fills draw in logical ones. A mapping
            // with a reversed axis swaps its sides, hence the normalizing.
            dc->DPtoLP(&box);
            CRect r(box);
            r.NormalizeRect();
            if (m_fillKind == 1) {
                CDMDObjGradation gradation;
                gradation.Draw(dc, r, m_faceColor, m_secondColor, m_gradDirection, m_twoWay);
            } else {
                FillPatternRect(dc, &r, m_faceColor, m_pattern, printing, 100, dpi);
            }
            // The clip found, not none.
            dc->SelectClipRgn(hadClip ? &found : nullptr);
        }
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

void C3DText::AppendDebugInfo(std::string& text) const {
    char line[160];
    std::snprintf(line, sizeof line, "Screen:(%d %d)\n", static_cast<int>(m_screen.cx),
                  static_cast<int>(m_screen.cy));
    text += line;
    // The thickness shown is the doubled value, so a setting of 20 appears as 40.
    std::snprintf(line, sizeof line, "Dist:%.3f Thick:%d\n", m_camera.GetDistance(),
                  static_cast<int>(m_thickness));
    text += line;
    std::snprintf(line, sizeof line, "Eye(r:%d p:%.3f q:%.3f)\n", static_cast<int>(m_eyeR), m_eyeP,
                  m_eyeQ);
    text += line;
}

// The reading order must match the writing order field by field. Geometry, angle, edge and fill
// settings are not stored and keep their present values when an object is read.
void C3DText::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_eyeR << m_eyeP << m_eyeQ << static_cast<DWORD>(m_faceColor)
           << static_cast<DWORD>(m_sideColor) << static_cast<int32_t>(m_light1.x)
           << static_cast<int32_t>(m_light1.y) << static_cast<int32_t>(m_light2.x)
           << static_cast<int32_t>(m_light2.y) << m_thickness << static_cast<int32_t>(m_screen.cx)
           << static_cast<int32_t>(m_screen.cy) << m_camera.GetDistance();
        return;
    }
    DWORD face, side;
    int32_t x1, y1, x2, y2, w, h, thickness;
    double distance;
    ar >> m_eyeR >> m_eyeP >> m_eyeQ >> face >> side >> x1 >> y1 >> x2 >> y2 >> thickness >> w >>
        h >> distance;
    m_faceColor = face;
    m_sideColor = side;
    m_light1 = {x1, y1};
    m_light2 = {x2, y2};
    // Kept as read; caps and faces built at another thickness are rebuilt.
    if (thickness != m_thickness) m_rebuild = true;
    // The stored value is already doubled; passing it through SetThickness would double it again.
    m_thickness = thickness;
    ComputeEye();
    m_camera.SetView(m_eyeP, m_eyeQ, m_eye);
    m_screen = {w, h};
    // With the size already in place, SetScreen changes something only if the camera's centre does
    // not fit it.
    SetScreen(w, h);
    SetDistance(distance);
    m_dirty = true;
}
