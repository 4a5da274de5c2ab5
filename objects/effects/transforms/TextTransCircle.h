#pragma once
#include <vector>
// Kinds 25 and 26: the letter height follows a whole ellipse across the text,
// tallest (25) or lowest (26) in the middle.
#include "objects/effects/transforms/TextTransBase.h"

class CTextTransCircle : public CTextTransBase {
public:
    CTextTransCircle(CObjTextTrf* object, DWORD kind, int sign);

    int HitTest(int x, int y) override;
    void BeginTrack(int unused, POINT* p) override;
    void DoTrack(CDC* dc, POINT* p) override;
    void EndTrack(int unused, POINT* p) override;
    bool BeginConvert(CTextOutline& outline) override;
    bool ConvertPoint(POINT* p) override;
    void ScaleParams(int xPercent, int yPercent) override;
    void DrawRubberSelf(CDC* dc) override;
    void SerializeParams(CArchive& ar) override;

    // The horizontal semi-axis of the ellipse through (cx, a); 0 (flat) when
    // a reaches the half height.
    void SetAFromHeight(int a);

    int32_t m_signValue;
    int32_t m_A = 0; // horizontal semi-axis, 0 = unset
    int32_t m_h = 0; // vertical semi-axis
    int Sign() const { return m_signValue < 0 ? -1 : 1; }
    int GetLastWidth() const { return m_lastWidth; }

private:
    int m_lastWidth = 0;
    int m_lastHeight = 0;
    // A point's height on the ellipse depends on its x alone: worked out
    // once per x of the outline (ellipses of a sane width) and kept with
    // what it came from.
    struct HeightTable {
        int32_t A = 0, h = 0, width = 0, height = 0, sign = 0;
        std::vector<double> scale;  // the height's share of h, by x + |A|
        std::vector<uint8_t> state; // 0 not yet, 1 known, 2 no height
    } m_table;
    // The share for x (false when the ellipse gives none).
    bool HeightScale(double rx, double* scale);
};
