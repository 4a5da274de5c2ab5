#pragma once
// The ten system field texts, kept in the profile section "SysField" under
// the keys "1:" to "10:".
#include <string>

#include "platform/archive/Object.h"

class CSysField : public CObject {
    DECLARE_SERIAL(CSysField)
public:
    static constexpr int kCount = 10;

    CSysField() = default;
    CSysField(const CSysField&) = default;
    CSysField& operator=(const CSysField&) = default;

    void Load();
    void Save() const;
    void CopyFrom(const CSysField& other);
    void Serialize(CArchive& ar) override;

    std::string m_texts[kCount];
};
