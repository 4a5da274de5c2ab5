#pragma once
// The grid of a tack-label sheet: one outline (the top-left label), the
// number of columns and rows and the gaps between neighbouring labels. One
// outline of every kind is kept so that switching kinds keeps each kind's
// own extra data.
#include <array>
#include <memory>

#include "document/LabelObj.h"

class CTackInfo : public CObject {
    DECLARE_DYNCREATE(CTackInfo)
public:
    // Labels on one side of a grid sheet at most: cells and their backs are
    // numbered 1..2n against 256-entry tables.
    static constexpr int kMaxCells = 127;

    CTackInfo();
    ~CTackInfo() override;

    // The grid record. A loaded grid with fewer than one column or row, more
    // than kMaxCells cells, gaps beyond the paper limit or an outline kind
    // above 7 ends the load with an archive error.
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CTackInfo& other);

    CLabelObj* GetOutline() const;
    CLabelObj* GetOutlineOfKind(int kind) const;
    int GetOutlineKind() const { return m_outlineKind; }
    void SetOutlineKindOnly(int kind) { m_outlineKind = static_cast<BYTE>(kind); }
    void SetHole(int d);
    void SetCorner(int r);
    void Rotate(int angle, int paperWidth, int paperHeight);

    int32_t m_columns = 2;
    int32_t m_rows = 2;
    int32_t m_hGap = 60;
    int32_t m_vGap = 60;

private:
    BYTE m_outlineKind = LABEL_RECT;
    std::array<std::unique_ptr<CLabelObj>, kLabelOutlineKinds> m_outlines;
};
