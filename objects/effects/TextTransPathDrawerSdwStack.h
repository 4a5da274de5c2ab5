#pragma once
// The stack shadow: a solid extrusion from the text to its copy moved by the
// shadow offset. The swept area is every edge's quadrilateral between the
// two copies, filled as one region.
#include <vector>

#include "objects/effects/TextTransPathDrawer.h"

class CTextTransPathDrawerSdwStack : public CTextTransPathDrawer {
public:
    bool BeginOutline(CTextOutline& outline) override;
    bool VisitPoint(int i, int j, int k, POINT* point, BYTE type) override;
    bool EndPolygon(int i, CCharOutline& ch, int j, std::vector<POINT>& poly,
                    std::vector<BYTE>& types) override;
    bool EndOutline(CTextOutline& outline) override;

    // The swept quadrilaterals so far, all wound the same way (for tests).
    const std::vector<POINT>& GetQuads() const { return m_quads; }

    // The quadrilaterals (four points each) as fewer polygons covering the
    // same area under a winding fill: where two neighbours share a side
    // (the second starts where the first ends, wound the same way), the
    // side's two opposite edges cancel and the two become one polygon.
    static void JoinQuads(const std::vector<POINT>& quads, std::vector<POINT>& points,
                          std::vector<INT>& counts);

private:
    int m_dx = 0;
    int m_dy = 0;
    // The offset turned back into frame units, for the extent.
    double m_backX = 0.0;
    double m_backY = 0.0;
    bool m_active = false;
    std::vector<POINT> m_quads;
};
