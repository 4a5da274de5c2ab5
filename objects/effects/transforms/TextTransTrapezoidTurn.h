/*
 * Keeps two points of a bent text edge and the sign that picks which rows narrow.
 */
#pragma once
// Kinds 12 and 14: the top and bottom rows narrow (12) or the middle row does (14).
#include "objects/effects/transforms/TextTransBase.h"

class CTextTransTrapezoidTurn : public CTextTransBase {
public:
    CTextTransTrapezoidTurn(CObjTextTrf* object, DWORD kind, int sign);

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

    // Archived along with the points, as a press on handle 1 flips it; zero counts as positive.
    int32_t m_signValue;
    POINT m_a{0, 0};
    POINT m_b{0, 0};
    int Sign() const { return m_signValue < 0 ? -1 : 1; }

private:
    bool m_sizeDrag = false;
    // Device rows from the last DrawRubberSelf, 0 until then.
    int m_topLeftY = 0;
    int m_bottomLeftY = 0;
};
