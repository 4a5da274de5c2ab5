#pragma once
// The version block of one file and the string values in it, addressed with
// language 1041 and code page 932 ("\StringFileInfo\041103a4\<name>").
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

class CVersionInfoHolder {
public:
    CVersionInfoHolder() = default;
    explicit CVersionInfoHolder(const char* path) { Load(path); }

    // Frees a previous block and reads the file's; FALSE when it has none.
    BOOL Load(const char* path);
    // The value; FALSE (and the text unchanged) without a block or value.
    BOOL Query(const char* name, std::string& value) const;
    bool IsLoaded() const { return !m_block.empty(); }

    WORD m_language = 1041;
    WORD m_codePage = 932;

private:
    std::vector<uint8_t> m_block;
};
