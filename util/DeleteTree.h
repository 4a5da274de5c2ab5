#pragma once
// Deleting what a folder holds, depth first. Entries are looked at with
// lstat: a symbolic link is removed as the link itself and never followed or
// entered, so a link to a folder elsewhere never costs that folder anything.
#include <string>

// Removes one entry: a folder with rmdir, anything else with unlink. The
// program counts the results; the Installer's deleter only removes.
class CTreeDeleter {
public:
    virtual ~CTreeDeleter() = default;
    virtual bool DeleteEntry(const std::string& path, bool folder);
};

// The program's deleter: two ints, successful and failed deletions.
class CDeleteCounter : public CTreeDeleter {
public:
    bool DeleteEntry(const std::string& path, bool folder) override;

    int m_succeeded = 0;
    int m_failed = 0;
};

// Deletes every entry of folder that matches pattern (callers give "*.*"),
// names beginning with "." included; sub-folders are emptied with the same
// pattern and removed. With deleteFolder the folder itself goes last. Returns
// the number of successful deletions; the deleter sees every single one.
int DeleteTree(CTreeDeleter& deleter, const std::string& folder, const char* pattern = "*.*",
               bool deleteFolder = false);
