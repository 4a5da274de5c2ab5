#pragma once
// Kinds 11 and 13: the letter height peaks (11) or dips (13) in the middle of
// the text and falls to half height at both ends (11) or rises to full (13).
#include "objects/effects/transforms/TextTransBase.h"

class CTextTransSlantTurn : public CTextTransBase {
public:
    CTextTransSlantTurn(CObjTextTrf* object, DWORD kind, int sign);

    void BeginTrack(int unused, POINT* p) override;
    void DoTrack(CDC* dc, POINT* p) override;
    void EndTrack(int unused, POINT* p) override;
    bool BeginConvert(CTextOutline& outline) override;
    bool ConvertPoint(POINT* p) override;
    void ScaleParams(int xPercent, int yPercent) override;
    void DrawRubberSelf(CDC* dc) override;
    void SerializeParams(CArchive& ar) override;

    // The sign as stored; only its sign counts.
    int32_t m_signValue;
    POINT m_a{0, 0};
    POINT m_b{0, 0};
    int Sign() const { return m_signValue < 0 ? -1 : 1; }
};
