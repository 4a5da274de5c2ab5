#pragma once
// The 32 purposes of use that papers are sorted by: their names come from
// "USES/01.txt" ... "USES/32.txt" of the application folder (first line of
// each, CP932 as shipped), purpose n being the bit 0x80000000 >> (n - 1) of a
// paper's purpose mask.
#include <array>
#include <string>

#include "platform/core/WinTypes.h"

class CMultiPurpose {
public:
    static constexpr int kCount = 32;
    // Reads the names below the folder (with or without a trailing '/');
    // a missing file leaves its name empty.
    explicit CMultiPurpose(const std::string& folder);

    void Rewind() { m_cursor = 0; }
    // The next name (UTF-8) and its bit, 0 when its name is empty; after the
    // 32nd, 0 and the text unchanged.
    DWORD GetNext(std::string& name);
    // "name1,name3," for the purposes in the mask, in order.
    std::string JoinNames(DWORD mask) const;
    const std::string& GetName(int purpose) const { return m_names.at(purpose - 1); }
    static DWORD BitOf(int purpose) { return 0x80000000u >> (purpose - 1); }

private:
    std::string m_folder;
    std::array<std::string, kCount> m_names;
    int m_cursor = 0;
};
