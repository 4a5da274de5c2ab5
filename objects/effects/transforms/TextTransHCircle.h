#pragma once
// Kinds 21 to 24: the letter height follows a quarter ellipse from one end,
// shrinking toward the far end (21, 22) or growing from half height (23, 24).
#include "objects/effects/transforms/TextTransBase.h"

class CTextTransHCircle : public CTextTransBase {
public:
    CTextTransHCircle(CObjTextTrf* object, DWORD kind, int horizontalSign, int verticalSign);

    int HitTest(int x, int y) override;
    void BeginTrack(int unused, POINT* p) override;
    void DoTrack(CDC* dc, POINT* p) override;
    void EndTrack(int unused, POINT* p) override;
    bool BeginConvert(CTextOutline& outline) override;
    bool ConvertPoint(POINT* p) override;
    void ScaleParams(int xPercent, int yPercent) override;
    void DrawRubberSelf(CDC* dc) override;
    void SerializeParams(CArchive& ar) override;

    int32_t m_hsValue; // which end holds the ellipse's centre
    int32_t m_vValue;  // -1 shrinking, +1 growing
    int32_t m_A = 0;
    int32_t m_Bh = 0;
    int Hs() const { return m_hsValue < 0 ? -1 : 1; }
    int V() const { return m_vValue < 0 ? -1 : 1; }
    POINT GetEllipseCentre() const { return m_centre; }

private:
    void ComputeCentre();
    POINT m_centre{0, 0};
    int m_dragTop = 0;
    int m_dragBottom = 0;
    POINT m_ends[2]{};
};
