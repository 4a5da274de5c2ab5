#include "APP/app/VersionInfoHolder.h"

#include <cstdio>

#include "platform/sys/VersionInfo.h"

BOOL CVersionInfoHolder::Load(const char* path) {
    m_block.clear();
    // The path is used as given: names on this system are case-sensitive.
    return GetFileVersionInfo(path, m_block) ? TRUE : FALSE;
}

BOOL CVersionInfoHolder::Query(const char* name, std::string& value) const {
    if (m_block.empty() || !name) return FALSE;
    char path[300];
    snprintf(path, sizeof path, "\\StringFileInfo\\%04x%04x\\%s", m_language, m_codePage, name);
    std::string found;
    if (!VerQueryString(m_block, path, found)) return FALSE;
    value = found;
    return TRUE;
}
