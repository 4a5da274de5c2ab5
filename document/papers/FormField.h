#pragma once
// The twenty form-field texts that every label document carries.
#include <string>

#include "platform/archive/Object.h"

class CArchive;

// Stores or loads count texts in order, each in the class library's string form.
void SerializeTexts(CArchive& ar, std::string* texts, int count);

class CFormField : public CObject {
    DECLARE_SERIAL(CFormField)
public:
    static constexpr int kCount = 20;

    CFormField() = default;
    CFormField(const CFormField&) = default;
    CFormField& operator=(const CFormField&) = default;

    void CopyFrom(const CFormField& other);
    void Serialize(CArchive& ar) override;

    std::string m_texts[kCount];
};
