/*
 * Keeps the grid of a label sheet together with one outline object per kind. The kind byte selects
 * the current outline, and the edits and the record go through that one, while CopyFrom carries
 * over all of them. The kind must be valid whenever an outline is wanted, since GetOutline answers
 * null otherwise.
 */
#include "document/papers/TackInfo.h"

#include <utility>

#include "platform/archive/Archive.h"

IMPLEMENT_DYNCREATE(CTackInfo, CObject)

CTackInfo::CTackInfo() {
    // Serialize and CopyFrom use the slots without a null test and rely on this loop having filled
    // them.
    for (int k = 0; k < kLabelOutlineKinds; ++k)
        m_outlines[k] = CLabelObj::Create(k);
}

CTackInfo::~CTackInfo() = default;

CLabelObj* CTackInfo::GetOutline() const {
    return GetOutlineOfKind(m_outlineKind);
}

CLabelObj* CTackInfo::GetOutlineOfKind(int kind) const {
    return CLabelObj::IsValidKind(kind) ? m_outlines[kind].get() : nullptr;
}

void CTackInfo::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_columns << m_rows << m_hGap << m_vGap << m_outlineKind;
        if (CLabelObj* outline = GetOutline()) outline->Serialize(ar);
        return;
    }
    int32_t columns, rows, hGap, vGap;
    BYTE kind;
    ar >> columns >> rows >> hGap >> vGap >> kind;
    // Multiplied in 64 bits: 65536 columns by 65536 rows could wrap to 0 in 32 bits and pass the
    // limit.
    const int64_t cells = static_cast<int64_t>(columns) * rows;
    if (columns < 1 || rows < 1 || cells > kMaxCells || !IsPaperCoordinate(hGap) ||
        !IsPaperCoordinate(vGap) || !CLabelObj::IsValidKind(kind))
        AfxThrowArchiveException(CArchiveException::badFormat);
    m_columns = columns;
    m_rows = rows;
    m_hGap = hGap;
    m_vGap = vGap;
    m_outlineKind = kind;
    // The record holds the current kind's outline only; the other kinds keep what they had.
    m_outlines[kind]->Serialize(ar);
}

void CTackInfo::CopyFrom(const CTackInfo& other) {
    m_columns = other.m_columns;
    m_rows = other.m_rows;
    m_hGap = other.m_hGap;
    m_vGap = other.m_vGap;
    m_outlineKind = other.m_outlineKind;
    for (int k = 0; k < kLabelOutlineKinds; ++k) {
        m_outlines[k]->CopyFrom(*other.m_outlines[k]);
        m_outlines[k]->CopyExtrasFrom(*other.m_outlines[k]);
    }
}

void CTackInfo::SetHole(int d) {
    if (CLabelObj* o = GetOutline(); o && o->IsCdKind()) o->SetHole(d);
}

void CTackInfo::SetCorner(int r) {
    if (CLabelObj* o = GetOutline(); o && o->HasCorner()) o->SetCorner(r);
}

void CTackInfo::Rotate(int angle, int paperWidth, int paperHeight) {
    if (CLabelObj* o = GetOutline()) o->Rotate(angle, paperWidth, paperHeight);
    // A quarter turn makes 3 columns by 4 rows into 4 by 3, and the gaps change places with them.
    // A half turn leaves both as they are.
    if (angle == 90 || angle == 270) {
        std::swap(m_columns, m_rows);
        std::swap(m_hGap, m_vGap);
    }
}
