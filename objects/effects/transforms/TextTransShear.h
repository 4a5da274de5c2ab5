/*
 * Keeps the anchor point of a sideways text slant, the slope worked out from it, and whether a
 * running drag changes the height or the anchor.
 */
#pragma once
// Kinds 5 and 6: the text slants sideways; the rows are squeezed so that the
// slanted text keeps its width.
#include "objects/effects/transforms/TextTransBase.h"

class CTextTransShear : public CTextTransBase {
public:
    CTextTransShear(CObjTextTrf* object, DWORD kind, int sign);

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

    void SetAnchor(int x, int y);
    POINT GetAnchor() const { return m_anchor; }
    float GetSlope() const { return m_slope; }

    // Both coordinates must hold this value for BeginConvert to pick the default anchor at x = 20
    // * m_sign.
    static constexpr int kUnset = 32767;

private:
    int m_sign;
    POINT m_anchor{kUnset, kUnset};
    // Set in SetAnchor as y / x, so it follows the anchor only through that call.
    float m_slope = 0.0f;
    bool m_sizeDrag = false;
};
