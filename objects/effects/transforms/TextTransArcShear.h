#pragma once
// Kinds 15 and 16: the columns of the text are lifted (15) or lowered (16) by
// an ellipse profile, so the text bends without turning its letters.
#include <vector>

#include "objects/effects/transforms/TextTransBase.h"

class CTextTransArcShear : public CTextTransBase {
public:
    CTextTransArcShear(CObjTextTrf* object, DWORD kind, int sign);

    int HitTest(int x, int y) override;
    int FindTrackPart(int x, int y) override;
    void BeginTrack(int unused, POINT* p) override;
    void DoTrack(CDC* dc, POINT* p) override;
    void EndTrack(int unused, POINT* p) override;
    bool BeginConvert(CTextOutline& outline) override;
    bool ConvertPoint(POINT* p) override;
    void ScaleParams(int xPercent, int yPercent) override;
    void DrawRubberSelf(CDC* dc) override;
    void SerializeParams(CArchive& ar) override;

    int32_t m_a = 0; // half the width of the bulge
    int32_t m_b = 0; // its height parameter
    int16_t m_signValue;
    int Sign() const { return m_signValue < 0 ? -1 : 1; }

private:
    int m_lastWidth = 0;
    int m_lastHeight = 0;
    POINT m_handle{0, 0};
    bool m_sizeDrag = false;
    std::vector<POINT> m_rubber;
};
