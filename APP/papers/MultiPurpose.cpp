/*
 * Reads the purpose names once, at construction, into an array that the cursor walk and the mask
 * join then use, so later changes to the files go unseen.
 */
#include "APP/papers/MultiPurpose.h"

#include <cstdio>

#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"

CMultiPurpose::CMultiPurpose(const std::string& folder) : m_folder(folder) {
    std::string base = folder;
    if (!base.empty() && base.back() != '/') base += '/';
    for (int n = 1; n <= kCount; ++n) {
        char leaf[32];
        std::snprintf(leaf, sizeof leaf, "USES/%02d.txt", n);
        const std::string path = FindPathCaseInsensitive(base + leaf);
        if (path.empty()) continue;
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) continue;
        // The first line, at most 255 bytes as stored.
        std::string line;
        int c;
        while (line.size() < 255 && (c = std::fgetc(f)) != EOF && c != '\n')
            line.push_back(static_cast<char>(c));
        std::fclose(f);
        // The file is opened in binary mode, so the carriage return of a CRLF line is still there.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        m_names[n - 1] = Cp932ToUtf8(line);
    }
}

DWORD CMultiPurpose::GetNext(std::string& name) {
    if (m_cursor >= kCount) return 0;
    const int index = m_cursor++;
    name = m_names[index];
    return name.empty() ? 0 : BitOf(index + 1);
}

std::string CMultiPurpose::JoinNames(DWORD mask) const {
    std::string out;
    // Purpose 1 is the top bit: the mask 0xA0000000 joins the names of purposes 1 and 3.
    for (int n = 1; n <= kCount; ++n)
        if (mask & BitOf(n)) out += m_names[n - 1] + ",";
    return out;
}
