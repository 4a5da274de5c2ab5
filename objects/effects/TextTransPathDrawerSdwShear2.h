#pragma once
// The double cast shadow: the cast shadow and its copy slanted the other way,
// filled together.
#include <vector>

#include "objects/effects/TextTransPathDrawerSdwShear.h"

class CTextTransPathDrawerSdwShear2 : public CTextTransPathDrawerSdwShear {
public:
    bool BeginPolygon(int i, CCharOutline& ch, int j, std::vector<POINT>& poly,
                      std::vector<BYTE>& types) override;
    bool VisitPoint(int i, int j, int k, POINT* point, BYTE type) override;
    bool EndPolygon(int i, CCharOutline& ch, int j, std::vector<POINT>& poly,
                    std::vector<BYTE>& types) override;

private:
    std::vector<POINT> m_mirrored;
    std::vector<BYTE> m_mirroredTypes;
};
