#pragma once
// The cast shadow: the text flattened to |dy| / 20 of its height, standing on
// the bottom edge of the text box (hanging below it for a negative dy) and
// slanted sideways by dx / 20 per unit of its own height.
#include "objects/effects/TextTransPathDrawer.h"

class CTextTransPathDrawerSdwShear : public CTextTransPathDrawer {
public:
    bool BeginOutline(CTextOutline& outline) override;
    bool BeginChar(int i, CCharOutline& ch) override;
    bool VisitPoint(int i, int j, int k, POINT* point, BYTE type) override;
    bool EndOutline(CTextOutline& outline) override;

protected:
    // The shadow point of an outline point; `mirrored` slants it the other way.
    POINT ShadowPoint(POINT p, bool mirrored) const;

    double m_fx = 0.0;
    double m_fy = 0.0;
    int m_boxHeight = 0;
    double m_correction = 0.0;
    int m_yc = 0;
    int m_halfWidth = 0;
    double m_scaleX = 0.0;
    bool m_active = false;
};
