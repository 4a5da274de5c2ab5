/*
 * Declares a transform that shifts points up or down in proportion to their x, along a line kept
 * as two centred end points.
 */
#pragma once
// Kinds 1 and 2: the baseline tilts; the right end rises (1) or drops (2).
#include "objects/effects/transforms/TextTransBase.h"

class CTextTransIncline : public CTextTransBase {
public:
    CTextTransIncline(CObjTextTrf* object, DWORD kind, int sign);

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

    int m_sign;
    // The ends of the line, relative to the text centre; BeginConvert renews their x, while y
    // carries the tilt.
    POINT m_right{0, 0};
    POINT m_left{0, 0};

private:
    double Slope() const;
    bool m_sizeDrag = false;
    int m_part = 0;
};
