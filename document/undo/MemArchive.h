#pragma once
// One undo or redo image: a packet serialised into a private file of this
// process (the undo history has no memory bound). The files are made with
// O_EXCL and mode 0600, prefix "vrn", in a 0700 folder of this process
// inside the user's temporary folder; an image's file goes with the image,
// and the folder with the process. An image whose file cannot be made or
// written is kept in memory, so that an undo never silently restores
// nothing.
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

class CCmdPacket;
class CException;

class CMemArchive {
public:
    CMemArchive() = default;
    ~CMemArchive();
    CMemArchive(const CMemArchive&) = delete;
    CMemArchive& operator=(const CMemArchive&) = delete;

    // Serialises the packet as the image (newest schema). A second store
    // replaces the first image and its file. An archive error is reported
    // and nothing is kept.
    void Store(CCmdPacket& packet);
    // Reads the image into the packet; nothing happens without an image or
    // when its file cannot be read. An archive error is reported.
    void Load(CCmdPacket& packet);

    const std::string& GetPath() const { return m_path; }
    BOOL IsInMemory() const { return m_inMemory; }
    BOOL HasImage() const { return !m_path.empty() || m_inMemory; }

    // The folder images are written to (created on first use). Tests point
    // it elsewhere; an empty folder name restores the process's own.
    static std::string GetImageFolder();
    static void SetImageFolder(const std::string& folder);

private:
    void Discard();

    std::string m_path;
    std::vector<BYTE> m_memory;
    BOOL m_inMemory = FALSE;
};

// The class library's report of an exception: its message in a box.
void ReportException(const CException& e);
