/*
 * Collects the points of each character while an outline is walked, then turns them into front,
 * back and side polygons of the object's 3-D model. Points are gathered per polygon relative to
 * the text's middle, cleaned of repeats, given a common winding and only then extruded when the
 * character ends. The faces are collected once, after the last character.
 */
#include "objects/effects/3DVisitor.h"

#include <algorithm>
#include <cstdlib>

#include "objects/effects/Text3D.h"
#include "objects/effects/transforms/TextTransBase.h"
#include "objects/text/ObjText.h"

C3DVisitor::C3DVisitor(CObjTextTrf* object, double extent)
    : m_object(object), m_model(object ? object->Get3DRecord() : nullptr), m_extent(extent) {
    if (m_model) m_model->Clear();
}

bool C3DVisitor::BeginOutline(CTextOutline&) {
    // The model is extruded evenly about depth 0: an extent of 100 puts the front at 50 and the
    // back at -50.
    m_front = m_extent * 0.5;
    m_back = m_extent * -0.5;
    const CTextTransBase* t = m_object ? m_object->GetTransform() : nullptr;
    if (t) {
        const SIZE box = t->GetScaledSize();
        m_centre = {ClampToInt(static_cast<int64_t>(box.cx / 2) + t->GetShiftX()),
                    ClampToInt(static_cast<int64_t>(box.cy / 2) + t->GetShiftY())};
    }
    return m_model != nullptr;
}

bool C3DVisitor::BeginChar(int, CCharOutline& ch) {
    m_polygons.assign(static_cast<size_t>(ch.GetPolygonCount()), {});
    return true;
}

bool C3DVisitor::BeginPolygon(int, CCharOutline&, int j, std::vector<POINT>& poly) {
    m_polygons[j].reserve(poly.size());
    m_last = {32000, 32000};
    return true;
}

bool C3DVisitor::VisitPoint(int, int j, int, POINT* point) {
    // With the centre at (100, 50), the point (120, 30) becomes (20, 20). A point equal to the one
    // before is dropped, as it would make a side wall of no width.
    const POINT d{ClampToInt(static_cast<int64_t>(point->x) - m_centre.x),
                  ClampToInt(static_cast<int64_t>(m_centre.y) - point->y)};
    if (d.x != m_last.x || d.y != m_last.y) {
        m_polygons[j].push_back(d);
        m_last = d;
    }
    return true;
}

bool C3DVisitor::EndPolygon(int, CCharOutline&, int j, std::vector<POINT>&) {
    std::vector<POINT>& kept = m_polygons[j];
    // EndChar joins the last point to the first itself, so a repeated closing point would add an
    // empty wall.
    if (kept.size() > 1 && kept.back().x == kept.front().x && kept.back().y == kept.front().y)
        kept.pop_back();
    return true;
}

// The shoelace sum gives twice the signed area: the square (0,0), (10,0), (10,10), (0,10) yields
// 200, so it is reversed. The largest polygon decides for the whole character, and all are
// reversed together so that holes keep winding against their outer contour.
void C3DVisitor::OrientLikeTrueType(std::vector<std::vector<POINT>>& polygons) {
    double largest = 0.0;
    double sign = 0.0;
    for (const auto& poly : polygons) {
        double area = 0.0;
        for (size_t k = 0; k < poly.size(); ++k) {
            const POINT& a = poly[k];
            const POINT& b = poly[(k + 1) % poly.size()];
            area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        }
        if (std::abs(area) > largest) {
            largest = std::abs(area);
            sign = area;
        }
    }
    // TrueType's outer contours run clockwise with y up (negative area).
    if (sign > 0)
        for (auto& poly : polygons)
            std::reverse(poly.begin(), poly.end());
}

bool C3DVisitor::EndChar(int, CCharOutline&) {
    // Must come before the walls are built, since their corner order follows the order of the
    // points.
    OrientLikeTrueType(m_polygons);
    const size_t n = m_polygons.size();
    std::vector<SPolygon3D> front(n), back(n), sides(n);
    for (size_t j = 0; j < n; ++j) {
        const std::vector<POINT>& kept = m_polygons[j];
        const size_t count = kept.size();
        front[j].points.reserve(count * 3);
        back[j].points.reserve(count * 3);
        sides[j].points.reserve(count * 12);
        for (const POINT& p : kept) {
            front[j].points.insert(front[j].points.end(), {double(p.x), double(p.y), m_front});
            back[j].points.insert(back[j].points.end(), {double(p.x), double(p.y), m_back});
        }
        // Front m, back m, back m + 1, front m + 1; the last joins point 0.
        for (size_t m = 0; m < count; ++m) {
            const POINT& a = kept[m];
            const POINT& b = kept[(m + 1) % count];
            sides[j].points.insert(sides[j].points.end(),
                                   {double(a.x), double(a.y), m_front, double(a.x), double(a.y),
                                    m_back, double(b.x), double(b.y), m_back, double(b.x),
                                    double(b.y), m_front});
        }
    }
    m_model->AddFrontPolygons(front.data(), static_cast<int>(n));
    m_model->AddBackPolygons(back.data(), static_cast<int>(n));
    m_model->AddSidePolygons(sides.data(), static_cast<int>(n));
    m_polygons.clear();
    return true;
}

bool C3DVisitor::EndOutline(CTextOutline&) {
    if (m_model) m_model->CollectFaces();
    return true;
}
