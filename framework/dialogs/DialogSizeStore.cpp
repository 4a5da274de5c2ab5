/*
 * Keeps rectangles as text under a name in a profile section. Save and Load open the section anew
 * through OpenAppSection, which asks the installed opener or, without one, uses maps held in
 * memory. CRectStorage converts between the rectangle and its text.
 */
#include "framework/dialogs/DialogSizeStore.h"

#include <cstdio>
#include <map>

namespace {

// Until the program's registry answers, sections live for the session.
class MemorySection : public CProfileSection {
public:
    // The reference stays valid because map entries do not move when others are added, and the
    // outer map is static.
    explicit MemorySection(std::map<std::string, std::string>& values) : m_values(values) {}
    bool WriteString(const std::string& name, const std::string& value) override {
        m_values[name] = value;
        return true;
    }
    std::string GetString(const std::string& name) override {
        auto it = m_values.find(name);
        return it == m_values.end() ? std::string() : it->second;
    }

private:
    std::map<std::string, std::string>& m_values;
};

AppSectionOpener& Opener() {
    static AppSectionOpener opener;
    return opener;
}

} // namespace

std::unique_ptr<CProfileSection> OpenAppSection(const std::string& section, bool create) {
    // An installed opener decides alone: its null is passed on, with no fall back to memory.
    if (Opener()) return Opener()(section, create);
    static std::map<std::string, std::map<std::string, std::string>> sections;
    auto it = sections.find(section);
    if (it == sections.end()) {
        if (!create) return nullptr;
        it = sections.emplace(section, std::map<std::string, std::string>()).first;
    }
    return std::make_unique<MemorySection>(it->second);
}

// Values already written to the in-memory sections are not carried over to the new opener.
void SetAppSectionOpener(AppSectionOpener opener) {
    Opener() = std::move(opener);
}

// The rectangle (10, 20, 640, 480) becomes "0010 0020 0640 0480".
std::string CRectStorage::ToText() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d %04d %04d %04d", static_cast<int>(rect.left),
                  static_cast<int>(rect.top), static_cast<int>(rect.right),
                  static_cast<int>(rect.bottom));
    return buf;
}

CRectStorage CRectStorage::FromText(const std::string& text) {
    CRectStorage r;
    long a = 0, b = 0, c = 0, d = 0;
    // Three numbers, as in "10 20 30", leave the rectangle at zeros.
    if (std::sscanf(text.c_str(), "%4ld %4ld %4ld %4ld", &a, &b, &c, &d) == 4) {
        r.rect = RECT{static_cast<LONG>(a), static_cast<LONG>(b), static_cast<LONG>(c),
                      static_cast<LONG>(d)};
    }
    return r;
}

BOOL CVRNStorage<CRectStorage>::Save(const std::string& name, const CRectStorage& record) {
    auto section = OpenAppSection(m_section, true);
    if (!section) return FALSE;
    return section->WriteString(name, record.ToText()) ? TRUE : FALSE;
}

// An absent value still gives TRUE, with a zero rectangle, so callers must check for that. On
// FALSE the record is unchanged.
BOOL CVRNStorage<CRectStorage>::Load(const std::string& name, CRectStorage& record) {
    auto section = OpenAppSection(m_section, true);
    if (!section) return FALSE;
    record = CRectStorage::FromText(section->GetString(name));
    return TRUE;
}
