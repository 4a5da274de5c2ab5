/*
 * Pairs two CNRegKey stores so that callers can treat them much like one. The section setters act
 * on both, which is why the section getters can answer from the user store alone.
 */
#pragma once
// The folder keys under both roots: reads take the current user's value and
// fall back to the local machine's; writes go to the current user only.
#include "APP/settings/NRegKey.h"

class CNRegKeyEx : public CObject {
public:
    CNRegKeyEx();

    virtual void SetProduct(const char* product);
    virtual void SetCompanyProduct(const char* company, const char* product);
    virtual void SetVersion(const char* version);
    virtual void SetIniFile(const char* path);
    virtual BOOL SectionExists(const char* section);
    virtual int GetInt(const char* section, const char* name, int defaultValue);
    virtual std::string GetString(const char* section, const char* name, const char* defaultText);
    virtual BOOL GetBinary(const char* section, const char* name, std::vector<BYTE>& block,
                           UINT& size);
    virtual BOOL WriteInt(const char* section, const char* name, int value);
    // In registry mode a null text deletes the user's value only, after which reads show the
    // machine's again.
    virtual BOOL WriteString(const char* section, const char* name, const char* text);
    virtual BOOL WriteBinary(const char* section, const char* name, const BYTE* bytes, UINT size);
    virtual void SetSection(const char* base);
    virtual void SetSectionChild(const char* child);
    virtual const std::string& GetSectionBase() const { return m_user.GetSectionBase(); }
    virtual const std::string& GetSectionChild() const { return m_user.GetSectionChild(); }

    // These are references to the members, not copies: a product or section set through one
    // changes that store alone, and the two then look in different places.
    CNRegKey& GetMachineStore() { return m_machine; }
    CNRegKey& GetUserStore() { return m_user; }

private:
    CNRegKey m_machine;
    CNRegKey m_user;
};
