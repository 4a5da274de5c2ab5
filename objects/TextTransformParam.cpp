/*
 * Describes how the parameters of an effect text are laid out and moves them to and from an
 * archive. One table maps the effect kind to a lead value, a count of numbers and an optional
 * slope, and storing and loading both follow it, so a record is read in the order it was written.
 * The kind itself is not archived: the object must be constructed with the right kind before
 * loading, or the bytes are split wrongly.
 */
#include "objects/TextTransformParam.h"

#include "platform/archive/Archive.h"

STextTransLayout GetTextTransLayout(DWORD kind) {
    using L = STextTransLayout;
    // An entry may ask for at most 4 numbers, the length of m_numbers, because the archive loops
    // do not check the index. Changing an entry also changes how existing records are read.
    switch (kind) {
    case 1:
    case 2:
        return {L::kNone, 4, false}; // right and left points
    case 3:
    case 4:
        return {L::kNone, 1, false}; // angle
    case 5:
    case 6:
        return {L::kNone, 2, false}; // anchor
    case 7:
    case 8:
        return {L::kNone, 4, true}; // left and right points, slope
    case 9:
    case 10:
        return {L::kNone, 4, false}; // points B and A
    case 11:
    case 12:
    case 13:
    case 14:
        return {L::kInt32, 4, false}; // sign, B, A
    case 15:
    case 16:
        return {L::kInt16, 2, false}; // sign, a, b
    case 17:
    case 18:
        return {L::kByte, 2, false}; // sign (1 or 255), anchor
    case 19:
    case 20:
        return {L::kByte, 2, false}; // mode, depth, half height
    case 21:
    case 22:
    case 23:
    case 24:
        return {L::kInt32, 3, false}; // signs, radii
    case 25:
    case 26:
        return {L::kInt32, 2, false}; // sign, radius, half height
    default:
        return {L::kNone, 0, false};
    }
}

CTextTransBase::CTextTransBase(DWORD effectKind) : m_effectKind(effectKind) {}

CTextTransBase::~CTextTransBase() = default;

void CTextTransBase::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << mScaleHeight << m_letterHeight;
    else
        ar >> mScaleHeight >> m_letterHeight;
    SerializeParams(ar);
}

void CTextTransBase::SerializeParams(CArchive& ar) {
    const STextTransLayout layout = GetTextTransLayout(m_effectKind);
    if (ar.IsStoring()) {
        switch (layout.lead) {
        case STextTransLayout::kInt32:
            ar << m_lead;
            break;
        case STextTransLayout::kInt16:
            ar << static_cast<int16_t>(m_lead);
            break;
        case STextTransLayout::kByte:
            ar << static_cast<BYTE>(m_lead);
            break;
        case STextTransLayout::kNone:
            break;
        }
        for (int i = 0; i < layout.numbers; ++i)
            ar << m_numbers[i];
        if (layout.slope) ar << m_slope;
        return;
    }
    switch (layout.lead) {
    case STextTransLayout::kInt32:
        ar >> m_lead;
        break;
    case STextTransLayout::kInt16: {
        int16_t v;
        ar >> v;
        m_lead = v;
        break;
    }
    // The byte is read unsigned, so a sign of -1 stored in this form comes back in m_lead as 255,
    // while the int16 form above gives -1 back.
    case STextTransLayout::kByte: {
        BYTE v;
        ar >> v;
        m_lead = v;
        break;
    }
    case STextTransLayout::kNone:
        break;
    }
    for (int i = 0; i < layout.numbers; ++i)
        ar >> m_numbers[i];
    if (layout.slope) ar >> m_slope;
}

std::unique_ptr<CTextTransBase> CreateTextTrans(DWORD effectKind) {
    return std::make_unique<CTextTransBase>(effectKind);
}
