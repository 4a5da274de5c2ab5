/*
 * Copies and archives a form's texts purely by position: no count or index is stored, so changing
 * kCount or the order would misread data already saved.
 */
#include "document/papers/FormField.h"

#include "platform/archive/Archive.h"

IMPLEMENT_SERIAL(CFormField, CObject, 1)

void CFormField::CopyFrom(const CFormField& other) {
    for (int i = 0; i < kCount; ++i)
        m_texts[i] = other.m_texts[i];
}

void SerializeTexts(CArchive& ar, std::string* texts, int count) {
    for (int i = 0; i < count; ++i) {
        if (ar.IsStoring())
            ar << texts[i];
        else
            ar >> texts[i];
    }
}

void CFormField::Serialize(CArchive& ar) {
    SerializeTexts(ar, m_texts, kCount);
}
