#pragma once
// Where dialog positions are kept: the "DialogSize" section of the
// application's profile, one REG_SZ value per dialog caption.
#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

#include <functional>
#include <memory>
#include <string>

// An open section of the application's profile.
class CProfileSection {
public:
    virtual ~CProfileSection() = default;
    virtual bool WriteString(const std::string& name, const std::string& value) = 0;
    // The empty text when the value is absent.
    virtual std::string GetString(const std::string& name) = 0;
};

// Opens (creating it when asked) a section of the application's profile, or
// null when it cannot be opened. The one door the dialog positions use.
std::unique_ptr<CProfileSection> OpenAppSection(const std::string& section, bool create);
using AppSectionOpener = std::function<std::unique_ptr<CProfileSection>(const std::string&, bool)>;
void SetAppSectionOpener(AppSectionOpener opener);

// A rectangle with its stored text form "%04d %04d %04d %04d".
struct CRectStorage {
    RECT rect{0, 0, 0, 0};
    std::string ToText() const;
    // Each number is read from at most four characters; anything but four
    // numbers gives an empty rectangle.
    static CRectStorage FromText(const std::string& text);
};

template <class T> class CDataStorage {
public:
    virtual ~CDataStorage() = default;
    virtual BOOL Save(const std::string& name, const T& record) = 0;
    virtual BOOL Load(const std::string& name, T& record) = 0;
};

template <class T> class CRegistryDataStorage : public CDataStorage<T> {
public:
    explicit CRegistryDataStorage(std::string section) : m_section(std::move(section)) {}
    std::string m_section;
};

template <class T> class CVRNStorage;

template <> class CVRNStorage<CRectStorage> : public CRegistryDataStorage<CRectStorage> {
public:
    explicit CVRNStorage(std::string section = "DialogSize")
        : CRegistryDataStorage(std::move(section)) {}
    // FALSE when the section cannot be opened or created.
    BOOL Save(const std::string& name, const CRectStorage& record) override;
    // FALSE only when the section cannot be opened.
    BOOL Load(const std::string& name, CRectStorage& record) override;
};
