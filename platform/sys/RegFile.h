#pragma once
// One registry root as a REGEDIT4 text file (UTF-8). The reader takes any
// bytes: lines it does not understand are kept, in place, and written back
// unchanged, so a store edited by hand or by a newer program loses nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/WinTypes.h"

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

struct RegFileValue {
    // Empty for the key's default value ("@").
    std::string name;
    DWORD type = REG_NONE;
    // REG_SZ and REG_EXPAND_SZ: the UTF-8 text without a terminating zero;
    // REG_DWORD: four bytes, little-endian; anything else: the raw bytes.
    std::vector<uint8_t> data;
};

struct RegFileKey {
    // The path below the root, components joined by '\', spelled as first written.
    std::string path;
    std::vector<RegFileValue> values;
    // Lines of this key's section that were not understood, each with the
    // number of values that came before it, so a rewrite keeps their place.
    std::vector<std::pair<size_t, std::string>> keptLines;
};

// ASCII letters compared without case; everything else byte for byte.
bool RegNamesEqual(std::string_view a, std::string_view b);

class CRegFile {
public:
    // rootName: "HKEY_CURRENT_USER" and the like; key lines of other roots are kept as text.
    explicit CRegFile(std::string rootName) : m_rootName(std::move(rootName)) {}

    void Parse(std::string_view text);
    std::string Serialize() const;

    const std::string& GetRootName() const { return m_rootName; }
    const std::vector<RegFileKey>& GetKeys() const { return m_keys; }

    // The key itself, or null. The root is the key with the empty path.
    const RegFileKey* FindKey(std::string_view path) const;
    RegFileKey* FindKey(std::string_view path);
    // True when the key has a section of its own or some key lies below it.
    bool KeyExists(std::string_view path) const;
    // Creates the key and every missing parent; returns the key.
    RegFileKey& CreateKey(std::string_view path);
    // Removes the key and everything below it; false when there was nothing.
    bool DeleteTree(std::string_view path);
    // The names of the direct children, in file order, spelled as stored.
    std::vector<std::string> SubKeyNames(std::string_view path) const;

    const RegFileValue* FindValue(std::string_view path, std::string_view name) const;
    void SetValue(std::string_view path, RegFileValue value);
    bool DeleteValue(std::string_view path, std::string_view name);

private:
    static void PutValue(RegFileKey& key, RegFileValue value);

    std::string m_rootName;
    std::vector<std::string> m_leadingLines;
    std::vector<RegFileKey> m_keys;
};

// "a\\b\\\\c\\" -> "a\\b\\c": empty components dropped, no leading or trailing separator.
std::string NormalizeRegPath(std::string_view path);
