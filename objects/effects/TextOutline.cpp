/*
 * Copies glyph outlines, counts their points and walks them for visitors. AddPolygon gives each
 * polygon a type list of equal length, which AcceptPath relies on when it reads a type for every
 * point. Both walks go from character to polygon to point and hand out references into the stored
 * vectors, so a visitor changes the outline itself; a Clone keeps the original apart.
 */
#include "objects/effects/TextOutline.h"

std::unique_ptr<CCharOutline> CCharOutline::Clone() const {
    return std::make_unique<CCharOutline>(*this);
}

void CCharOutline::AddPolygon(std::vector<POINT> points, std::vector<BYTE> types) {
    // Missing types become line types and surplus ones are cut: 5 points with 3 types gain 2 line
    // types.
    types.resize(points.size(), OUTLINE_PT_LINE);
    m_polygons.push_back(std::move(points));
    m_types.push_back(std::move(types));
}

size_t CCharOutline::GetPointCount() const {
    size_t n = 0;
    for (const auto& p : m_polygons)
        n += p.size();
    return n;
}

std::unique_ptr<CTextOutline> CTextOutline::Clone() const {
    auto copy = std::make_unique<CTextOutline>();
    copy->m_chars.reserve(m_chars.size());
    for (const auto& ch : m_chars)
        copy->m_chars.push_back(ch->Clone());
    copy->m_width = m_width;
    copy->m_height = m_height;
    copy->m_descent = m_descent;
    return copy;
}

size_t CTextOutline::GetPointCount() const {
    size_t n = 0;
    for (const auto& ch : m_chars)
        n += ch->GetPointCount();
    return n;
}

bool CTextOutline::Accept(CTextOutlineVisitor& v) {
    if (v.BeginOutline(*this)) {
        for (int i = 0; i < GetCharCount(); ++i) {
            CCharOutline& ch = *m_chars[i];
            if (v.BeginChar(i, ch)) {
                for (int j = 0; j < ch.GetPolygonCount(); ++j) {
                    std::vector<POINT>& poly = ch.Polygon(j);
                    // A refused BeginPolygon or a false VisitPoint skips only points: EndPolygon
                    // still runs and decides whether the next polygon follows. EndChar likewise
                    // runs after a refused BeginChar.
                    if (v.BeginPolygon(i, ch, j, poly)) {
                        for (size_t k = 0; k < poly.size(); ++k)
                            if (!v.VisitPoint(i, j, static_cast<int>(k), &poly[k])) break;
                    }
                    if (!v.EndPolygon(i, ch, j, poly)) break;
                }
            }
            if (!v.EndChar(i, ch)) break;
        }
    }
    return v.EndOutline(*this);
}

bool CTextOutline::AcceptPath(CTextPathVisitor& v) {
    if (v.BeginOutline(*this)) {
        for (int i = 0; i < GetCharCount(); ++i) {
            CCharOutline& ch = *m_chars[i];
            if (v.BeginChar(i, ch)) {
                for (int j = 0; j < ch.GetPolygonCount(); ++j) {
                    std::vector<POINT>& poly = ch.Polygon(j);
                    std::vector<BYTE>& types = ch.Types(j);
                    if (v.BeginPolygon(i, ch, j, poly, types)) {
                        // The point count indexes types too, so a visitor that resizes one list in
                        // BeginPolygon must resize the other.
                        for (size_t k = 0; k < poly.size(); ++k)
                            if (!v.VisitPoint(i, j, static_cast<int>(k), &poly[k], types[k])) break;
                    }
                    if (!v.EndPolygon(i, ch, j, poly, types)) break;
                }
            }
            if (!v.EndChar(i, ch)) break;
        }
    }
    return v.EndOutline(*this);
}
