#pragma once
// Builds the 3-D model of an effect text from its converted outline in one
// walk: every polygon becomes a front polygon, a back polygon and a ring of
// side quadrilaterals between them.
#include <vector>

#include "objects/effects/3DCamera.h"
#include "objects/effects/TextOutline.h"

class C3DText;
class CObjTextTrf;

class C3DVisitor : public CTextOutlineVisitor {
public:
    // Takes the object's model and clears it.
    C3DVisitor(CObjTextTrf* object, double extent);

    bool BeginOutline(CTextOutline& outline) override;
    bool BeginChar(int i, CCharOutline& ch) override;
    bool BeginPolygon(int i, CCharOutline& ch, int j, std::vector<POINT>& poly) override;
    bool VisitPoint(int i, int j, int k, POINT* point) override;
    bool EndPolygon(int i, CCharOutline& ch, int j, std::vector<POINT>& poly) override;
    bool EndChar(int i, CCharOutline& ch) override;
    bool EndOutline(CTextOutline& outline) override;

    // Reverses every polygon of a character whose largest polygon winds
    // against TrueType's outer contours (counter-clockwise with y up), so
    // that the side walls of other outline formats face the same way.
    static void OrientLikeTrueType(std::vector<std::vector<POINT>>& polygons);

private:
    CObjTextTrf* m_object;
    C3DText* m_model;
    double m_front = 0.5;
    double m_back = -0.5;
    double m_extent;
    POINT m_centre{0, 0};
    // The kept points of the current character's polygons, y up.
    std::vector<std::vector<POINT>> m_polygons;
    POINT m_last{32000, 32000};
};
