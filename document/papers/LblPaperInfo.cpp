/*
 * Holds a sheet's paper size and the form texts that go with it. Width and height are stored as
 * the sheet lies, already turned, so orientation and size have to change together: SetKind starts
 * from the portrait table and swaps for landscape, while SetOrientation swaps the size that is
 * there. Both records read and write their fields in one fixed order, which is the file format.
 */
#include "document/papers/LblPaperInfo.h"

#include <utility>

#include "document/LabelObj.h"
#include "platform/archive/Archive.h"

IMPLEMENT_DYNCREATE(CLblPaperInfo, CObject)
IMPLEMENT_DYNCREATE(CLblFormInfo, CObject)

namespace {
struct PaperRow {
    int width;
    int height;
    const char* name;
};
// The row number is the stored kind byte, so rows must keep their places. A4 as 2100 by 2970 shows
// the unit: a tenth of a millimetre.
constexpr PaperRow kPapers[CLblPaperInfo::kPaperKinds] = {
    {10000, 10000, "フリー"}, {2100, 2970, "A4"}, {2970, 4200, "A3"}, {1480, 2100, "A5"},
    {2570, 3640, "B4"},       {1820, 2570, "B5"}, {1050, 1480, "A6"}, {1000, 1480, "はがき"},
    {1000, 1485, "はがき"},   {500, 800, "名刺"},
};
} // namespace

CLblPaperInfo::CLblPaperInfo() = default;

void CLblPaperInfo::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_kind << m_orientation << m_width << m_height;
        return;
    }
    // Read into locals first: when the check below throws, the members still hold the old paper.
    BYTE kind, orientation;
    int32_t width, height;
    ar >> kind >> orientation >> width >> height;
    if (!IsPaperCoordinate(width) || !IsPaperCoordinate(height))
        AfxThrowArchiveException(CArchiveException::badFormat);
    m_kind = kind;
    m_orientation = orientation;
    m_width = width;
    m_height = height;
}

SIZE CLblPaperInfo::GetTableSize(int kind) {
    if (kind < 0 || kind >= kPaperKinds) return SIZE{0, 0};
    return SIZE{kPapers[kind].width, kPapers[kind].height};
}

void CLblPaperInfo::SetKind(int kind, int orientation) {
    m_kind = static_cast<BYTE>(kind);
    const SIZE size = GetTableSize(kind);
    if (size.cx > 0) m_width = size.cx;
    if (size.cy > 0) m_height = size.cy;
    // Negative values count as portrait. SetKind(1, 1) turns 2100 by 2970 into 2970 by 2100;
    // SetKind(1, -1) leaves it upright.
    m_orientation = static_cast<BYTE>(orientation > 0 ? orientation : 0);
    if (m_orientation != 0) std::swap(m_width, m_height);
}

void CLblPaperInfo::SetOrientation(int orientation) {
    // The swap undoes itself when repeated, so setting the same orientation twice must not reach
    // it.
    if (orientation == m_orientation) return;
    m_orientation = static_cast<BYTE>(orientation);
    std::swap(m_width, m_height);
}

std::string CLblPaperInfo::GetPaperName(int i) const {
    if (i < 0 || i >= kPaperKinds) i = m_kind;
    // A loaded kind can be any byte, so the paper's own kind is checked too before it indexes the
    // table.
    return i < kPaperKinds ? kPapers[i].name : "";
}

void CLblPaperInfo::Reset() {
    m_orientation = 0;
    SetKind(1, -1);
}

void CLblPaperInfo::CopyFrom(const CLblPaperInfo& other) {
    m_kind = other.m_kind;
    m_orientation = other.m_orientation;
    m_width = other.m_width;
    m_height = other.m_height;
}

void CLblFormInfo::Serialize(CArchive& ar) {
    const UINT schema = ar.GetObjectSchema();
    if (ar.IsStoring()) {
        ar << m_layoutKind << m_purposes << m_makerName << m_paperName << m_summary << m_text4
           << m_formValue;
        if (schema >= 112) ar << m_formFlag;
    } else {
        ar >> m_layoutKind >> m_purposes >> m_makerName >> m_paperName >> m_summary >> m_text4 >>
            m_formValue;
        if (schema >= 112) ar >> m_formFlag;
    }
    // In MFC, GetObjectSchema hands the number out once and then clears it; setting it again keeps
    // it readable for later code on this archive.
    ar.SetObjectSchema(schema);
}

void CLblFormInfo::Reset() {
    m_layoutKind = 0;
    m_purposes = 0x80000000;
    m_formValue = 0;
    m_formFlag = 0;
}

void CLblFormInfo::CopyFrom(const CLblFormInfo& other) {
    m_layoutKind = other.m_layoutKind;
    m_purposes = other.m_purposes;
    m_makerName = other.m_makerName;
    m_paperName = other.m_paperName;
    m_summary = other.m_summary;
    m_text4 = other.m_text4;
    m_formValue = other.m_formValue;
    m_formFlag = other.m_formFlag;
}
