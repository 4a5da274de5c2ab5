/*
 * Removes a folder's contents from the leaves up. DeleteTree lists one level through directory,
 * calls itself for sub-folders and passes each removal to the deleter's virtual DeleteEntry, so a
 * derived deleter can count results without a walk of its own.
 */
#include "util/DeleteTree.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "util/Directory.h"
#include "util/PathUtil.h"

bool CTreeDeleter::DeleteEntry(const std::string& path, bool folder) {
    return (folder ? rmdir(path.c_str()) : unlink(path.c_str())) == 0;
}

bool CDeleteCounter::DeleteEntry(const std::string& path, bool folder) {
    bool ok = CTreeDeleter::DeleteEntry(path, folder);
    ++(ok ? m_succeeded : m_failed);
    return ok;
}

int DeleteTree(CTreeDeleter& deleter, const std::string& folder, const char* pattern,
               bool deleteFolder) {
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0) return 0;
    if (!S_ISDIR(st.st_mode)) {
        // A link in the folder's place is not entered; at most the link goes.
        return deleteFolder && deleter.DeleteEntry(folder, false) ? 1 : 0;
    }
    int deleted = 0;
    // The first Next reads the whole name list, so removing entries during the walk does not
    // disturb it.
    directory<char> dir(AppendPathComponent(folder, pattern ? pattern : "*.*"), true);
    while (dir.Next()) {
        const std::string& path = dir.GetCurrent();
        if (lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            deleted += DeleteTree(deleter, path, pattern, true);
        else if (deleter.DeleteEntry(path, false))
            ++deleted;
    }
    // rmdir refuses a folder that still holds something, so one with unmatched or undeletable
    // entries stays and is not counted.
    if (deleteFolder && deleter.DeleteEntry(folder, true)) ++deleted;
    return deleted;
}
