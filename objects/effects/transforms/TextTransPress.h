#pragma once
// Kinds 19 and 20: each row shifts sideways by a half ellipse, so that the text
// bows to the left (19) or to the right (20).
#include "objects/effects/transforms/TextTransBase.h"

class CTextTransPress : public CTextTransBase {
public:
    CTextTransPress(CObjTextTrf* object, DWORD kind, int mode);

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

    BYTE m_mode;
    SIZE mRadius{0, 0}; // depth d, half height b

private:
    bool m_sizeDrag = false;
    int m_topLeftY = 0;
    int m_bottomLeftY = 0;
};
