#include "objects/effects/TextTransPathDrawerSdwShear2.h"

bool CTextTransPathDrawerSdwShear2::BeginPolygon(int i, CCharOutline& ch, int j,
                                                 std::vector<POINT>& poly,
                                                 std::vector<BYTE>& types) {
    CTextTransPathDrawerSdwShear::BeginPolygon(i, ch, j, poly, types);
    m_mirrored.clear();
    m_mirroredTypes.clear();
    m_mirrored.reserve(poly.size());
    m_mirroredTypes.reserve(poly.size());
    return true;
}

bool CTextTransPathDrawerSdwShear2::VisitPoint(int i, int j, int k, POINT* point, BYTE type) {
    CTextTransPathDrawerSdwShear::VisitPoint(i, j, k, point, type);
    // The mirrored copy reaches the other side: the extent takes it too.
    const POINT q = ShadowPoint(*point, true);
    m_mirrored.push_back(Place(q.x, q.y));
    m_mirroredTypes.push_back(type);
    return true;
}

bool CTextTransPathDrawerSdwShear2::EndPolygon(int, CCharOutline&, int, std::vector<POINT>&,
                                               std::vector<BYTE>&) {
    // The null pen is selected for the whole path bracket.
    Replay(m_mirrored, m_mirroredTypes);
    Replay(m_points, m_types);
    return true;
}
