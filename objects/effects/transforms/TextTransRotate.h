#pragma once
// Kinds 3 and 4: the text turns about its centre, by +20 or -20 degrees at first.
#include "objects/effects/transforms/TextTransBase.h"

class CTextTransRotate : public CTextTransBase {
public:
    CTextTransRotate(CObjTextTrf* object, DWORD kind, int angle);

    int HitTest(int x, int y) override;
    int FindTrackPart(int x, int y) override;
    void BeginTrack(int unused, POINT* p) override;
    void DoTrack(CDC* dc, POINT* p) override;
    void EndTrack(int unused, POINT* p) override;
    bool BeginConvert(CTextOutline& outline) override;
    bool ConvertPoint(POINT* p) override;
    void DrawRubberSelf(CDC* dc) override;
    void SerializeParams(CArchive& ar) override;

    // One fold into 0..360: -20 becomes 340, 360 stays.
    void SetAngle(int angle);
    int GetAngle() const { return m_angle; }

private:
    POINT m_handle{0, 0};
    int m_angle = 0;
    bool m_sizeDrag = false;
    double m_sine = 0.0;
    double m_cosine = 1.0;
    int m_part = 0;
};
