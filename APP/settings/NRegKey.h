#pragma once
// One profile location: root\base\company\product\version, then a section.
// With an INI file set, every read and write goes to that file instead.
// Keys are opened and closed per call; nothing is cached.
#include <string>
#include <vector>

#include "platform/archive/Object.h"
#include "platform/sys/Registry.h"

class CNRegKey : public CObject {
public:
    CNRegKey();

    virtual void SetRoot(HKEY root, const char* base);
    virtual void SetProduct(const char* product);
    virtual void SetCompanyProduct(const char* company, const char* product);
    virtual void SetVersion(const char* version);
    virtual void SetIniFile(const char* path);
    // With an empty name the parent itself; otherwise the child, created when
    // asked. The parent is closed in both cases; 0 on failure.
    virtual HKEY OpenSubKey(HKEY parent, const char* name, BOOL create);
    virtual HKEY OpenAppKey(BOOL create);
    virtual BOOL AppKeyExists();
    // A null section means the current one; an empty one the application key.
    virtual HKEY OpenSectionKey(const char* section, BOOL create);
    // Flags: 1 root, 2 base, 4 company, 8 product, 0x10 section, 0x20 value name.
    virtual std::string GetPath(const char* section, const char* name, UINT flags);
    virtual BOOL SectionExists(const char* section);
    virtual int GetInt(const char* section, const char* name, int defaultValue);
    virtual std::string GetString(const char* section, const char* name, const char* defaultText);
    virtual BOOL GetBinary(const char* section, const char* name, std::vector<BYTE>& block,
                           UINT& size);
    virtual BOOL WriteInt(const char* section, const char* name, int value);
    // No name: the whole section key goes; no text: the value goes.
    virtual BOOL WriteString(const char* section, const char* name, const char* text);
    virtual BOOL WriteBinary(const char* section, const char* name, const BYTE* bytes, UINT size);
    virtual void SetSection(const char* base);
    virtual void SetSectionChild(const char* child);
    virtual std::string MakeSectionPath();
    virtual const std::string& GetSectionBase() const { return m_sectionBase; }
    virtual const std::string& GetSectionChild() const { return m_sectionChild; }

    HKEY GetRoot() const { return m_root; }
    bool IsIniMode() const { return !m_iniFile.empty(); }

private:
    std::string SectionOrCurrent(const char* section) const;

    HKEY m_root;
    std::string m_base;
    std::string m_company;
    std::string m_product;
    std::string m_version;
    std::string m_iniFile;
    std::string m_sectionPath;
    std::string m_sectionBase;
    std::string m_sectionChild;
};
