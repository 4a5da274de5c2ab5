/*
 * Layers a per-user store over a machine-wide one. The setters go to both stores, so the two look
 * at the same names and section below their different roots. Integer and text lookups chain the
 * stores through the default argument, while a write touches m_user alone and from then on hides
 * the machine's value.
 */
#include "APP/settings/NRegKeyEx.h"

CNRegKeyEx::CNRegKeyEx() {
    m_machine.SetRoot(HKEY_LOCAL_MACHINE, "Software");
    m_user.SetRoot(HKEY_CURRENT_USER, "Software");
}

void CNRegKeyEx::SetProduct(const char* product) {
    m_machine.SetProduct(product);
    m_user.SetProduct(product);
}

void CNRegKeyEx::SetCompanyProduct(const char* company, const char* product) {
    m_machine.SetCompanyProduct(company, product);
    m_user.SetCompanyProduct(company, product);
}

void CNRegKeyEx::SetVersion(const char* version) {
    m_machine.SetVersion(version);
    m_user.SetVersion(version);
}

// Both stores then use the same file, so the fallback reads the same entries.
void CNRegKeyEx::SetIniFile(const char* path) {
    m_machine.SetIniFile(path);
    m_user.SetIniFile(path);
}

BOOL CNRegKeyEx::SectionExists(const char* section) {
    return m_machine.SectionExists(section) || m_user.SectionExists(section);
}

int CNRegKeyEx::GetInt(const char* section, const char* name, int defaultValue) {
    // The machine's answer is the default for the user's read: with default 5 and machine value 7,
    // the result is 7 unless the user has a value.
    return m_user.GetInt(section, name, m_machine.GetInt(section, name, defaultValue));
}

std::string CNRegKeyEx::GetString(const char* section, const char* name, const char* defaultText) {
    std::string machine = m_machine.GetString(section, name, defaultText);
    // In registry mode an empty text stored for the user still counts and hides the machine's.
    return m_user.GetString(section, name, machine.c_str());
}

BOOL CNRegKeyEx::GetBinary(const char* section, const char* name, std::vector<BYTE>& block,
                           UINT& size) {
    // Binary reads take no default, so failure of the user's read is what starts the machine's.
    if (m_user.GetBinary(section, name, block, size)) return TRUE;
    return m_machine.GetBinary(section, name, block, size);
}

BOOL CNRegKeyEx::WriteInt(const char* section, const char* name, int value) {
    return m_user.WriteInt(section, name, value);
}

BOOL CNRegKeyEx::WriteString(const char* section, const char* name, const char* text) {
    return m_user.WriteString(section, name, text);
}

BOOL CNRegKeyEx::WriteBinary(const char* section, const char* name, const BYTE* bytes, UINT size) {
    return m_user.WriteBinary(section, name, bytes, size);
}

void CNRegKeyEx::SetSection(const char* base) {
    m_machine.SetSection(base);
    m_user.SetSection(base);
}

void CNRegKeyEx::SetSectionChild(const char* child) {
    m_machine.SetSectionChild(child);
    m_user.SetSectionChild(child);
}
