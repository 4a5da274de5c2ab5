#pragma once
// The twenty form-field texts that every label document carries.
#include <string>

#include "platform/archive/Object.h"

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
