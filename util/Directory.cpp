/*
 * Lists a folder by pattern. The constructor splits off the folder and describes it; the first
 * Next reads, filters and sorts the names, and Next then hands them out one by one, refreshing the
 * FileStat base each time.
 */
#include "util/Directory.h"

#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>

#include "util/PathUtil.h"

directory<char>::directory(const char* pattern, bool withDotNames)
    : m_pattern(pattern ? pattern : ""), m_folder(GetParentDir(m_pattern)),
      m_withDotNames(withDotNames) {
    FileStat::Set(m_folder.empty() ? "." : m_folder.c_str());
}

BOOL directory<char>::Next() {
    if (m_finished) return FALSE;
    if (!m_searching) {
        m_searching = true;
        std::string drive, folder, name, ext;
        SplitPath(m_pattern, &drive, &folder, &name, &ext);
        std::string mask = name + ext;
        // As a shell mask, *.* would demand a dot and miss a name like README, so it bypasses
        // fnmatch.
        bool everything = mask == "*.*" || mask == "*";
        if (DIR* dir = opendir(m_folder.empty() ? "." : m_folder.c_str())) {
            while (const dirent* entry = readdir(dir)) {
                const char* n = entry->d_name;
                // The entries for the folder itself and its parent are dropped even with
                // m_withDotNames, or a recursive walk would never end.
                if (n[0] == '.' && (!m_withDotNames || !n[1] || (n[1] == '.' && !n[2]))) continue;
                if (everything || fnmatch(mask.c_str(), n, FNM_CASEFOLD) == 0)
                    m_names.emplace_back(n);
            }
            closedir(dir);
        }
        std::sort(m_names.begin(), m_names.end());
    }
    if (m_next >= m_names.size()) {
        m_finished = true;
        m_names.clear();
        m_current.clear();
        FileStat::Set(nullptr);
        return FALSE;
    }
    m_current = AppendPathComponent(m_folder, m_names[m_next++]);
    FileStat::Set(m_current);
    return TRUE;
}
