/*
 * Copies and archives the form-field texts in index order; the record carries no count, so
 * changing kCount breaks reading of existing files.
 */
#include "document/FormField.h"

#include "platform/archive/Archive.h"

IMPLEMENT_SERIAL(CFormField, CObject, 1)

void CFormField::CopyFrom(const CFormField& other) {
    for (int i = 0; i < kCount; ++i)
        m_texts[i] = other.m_texts[i];
}

void CFormField::Serialize(CArchive& ar) {
    for (std::string& text : m_texts) {
        if (ar.IsStoring())
            ar << text;
        else
            ar >> text;
    }
}
