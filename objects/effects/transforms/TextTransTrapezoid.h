/*
 * Keeps two points of the left text edge, the slope between them and the state of a running drag.
 */
#pragma once
// Kinds 9 and 10: the text narrows toward the top (9) or the bottom (10).
#include "objects/effects/transforms/TextTransBase.h"

class CTextTransTrapezoid : public CTextTransBase {
public:
    CTextTransTrapezoid(CObjTextTrf* object, DWORD kind, int sign);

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

    POINT m_a{0, 0};
    POINT m_b{0, 0};
    float GetSlope() const { return m_slope; }

private:
    void ComputeSlope();
    bool OnFarLeftOfHandle1(const POINT& p) const;
    int m_sign;
    // Set by a press on handle 1 and used up by the first handle move in DoTrack.
    bool m_swapPending = false;
    bool m_sizeDrag = false;
    // Follows m_a and m_b only when ComputeSlope runs; scaling and loading leave that to
    // BeginConvert.
    float m_slope = 0.0f;
};
