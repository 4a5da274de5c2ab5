#pragma once
// Kinds 17 and 18: every character stands upright on a circle through the
// frame's left and right mid-points and a draggable middle point, turned to
// the circle's direction at its place; above the centre line (17) or below (18).
#include "objects/effects/transforms/TextTransBase.h"
#include "objects/shapes/GeometryFunctions.h"

class CTextTransArc : public CTextTransBase {
public:
    CTextTransArc(CObjTextTrf* object, DWORD kind, int sign);

    int HitTest(int x, int y) override;
    int FindTrackPart(int x, int y) override;
    void BeginTrack(int unused, POINT* p) override;
    void DoTrack(CDC* dc, POINT* p) override;
    void EndTrack(int unused, POINT* p) override;
    bool BeginConvert(CTextOutline& outline) override;
    bool BeginChar(int index, CCharOutline& ch, int xOffset) override;
    bool ConvertPoint(POINT* p) override;
    void DrawRubberSelf(CDC* dc) override;
    void SerializeParams(CArchive& ar) override;

    // Circle through the frame's mid-points and the anchor; flat when none.
    void ComputeCircle();

    static constexpr int kUnset = 32768;
    // The sign byte as stored: 1, or 255 for -1.
    BYTE m_signByte;
    POINT mptAnchor{kUnset, kUnset};
    int Sign() const { return static_cast<int8_t>(m_signByte) < 0 ? -1 : 1; }
    bool IsFlat() const { return m_r0 == 0; }
    POINT GetArcCentre() const { return m_arcCentre; }
    int GetInnerRadius() const { return m_r0; }
    float GetCharAngle() const { return m_charAngle; }

private:
    bool Curved() const { return m_r0 != 0 && m_totalWidth != 0; }
    POINT m_arcCentre{0, 0};
    int m_r0 = 0;
    POINT m_leftOuter{0, 0};
    POINT m_rightOuter{0, 0};
    POINT m_rightOuterTrack{0, 0};
    int m_totalWidth = 0;
    int m_charCount = 0;
    int m_charOffset = 0;
    POINT m_charCentre{0, 0};
    int m_charWidth = 0;
    float m_charAngle = 0.0f;
    PointTurn m_charTurn; // of m_charAngle, for every point of the character
    bool m_sizeDrag = false;
    int m_part = 0;
};
