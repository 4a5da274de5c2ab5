#pragma once
// Kinds 7 and 8: the letter height grows along the text, from half height at
// one end to full height at the other.
#include "objects/effects/transforms/TextTransBase.h"

class CTextTransSlant : public CTextTransBase {
public:
    CTextTransSlant(CObjTextTrf* object, DWORD kind, int sign);

    int HitTest(int x, int y) override;
    void BeginTrack(int unused, POINT* p) override;
    void DoTrack(CDC* dc, POINT* p) override;
    void EndTrack(int unused, POINT* p) override;
    bool BeginConvert(CTextOutline& outline) override;
    bool ConvertPoint(POINT* p) override;
    void ScaleParams(int xPercent, int yPercent) override;
    void DrawRubberSelf(CDC* dc) override;
    void SerializeParams(CArchive& ar) override;

    // The line from the left point P2 to the right point P1.
    void SetLine(POINT left, POINT right);
    POINT GetRight() const { return m_right; }
    POINT GetLeft() const { return m_left; }
    float GetSlope() const { return m_slope; }

private:
    int m_sign;
    POINT m_right{0, 0}; // P1
    POINT m_left{0, 0};  // P2
    float m_slope = 0.0f;
};
