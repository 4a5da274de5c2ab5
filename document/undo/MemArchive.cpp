/*
 * Stores a packet as an undo or redo image and loads it back. Store serialises into memory, then
 * moves the bytes to a temporary file, or keeps them in m_memory when that fails. Load takes them
 * from whichever place holds them and leaves the image there, so it can be loaded again. The
 * folder names are shared by all images and guarded by one lock.
 */
#include "document/undo/MemArchive.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "document/undo/CmdPacket.h"
#include "platform/archive/Archive.h"
#include "platform/archive/Exception.h"
#include "platform/archive/MemFile.h"
#include "platform/core/TempFile.h"
#include "platform/ui/dialogs/MessageBox.h"

namespace {

std::mutex g_folderLock;
std::string g_processFolder; // made on first use, removed at exit
std::string g_overrideFolder;

void RemoveProcessFolder() {
    // The error_code form reports a failure without throwing, which at exit would end in
    // terminate.
    std::error_code ec;
    if (!g_processFolder.empty()) std::filesystem::remove_all(g_processFolder, ec);
}

// write may take fewer bytes than asked or be interrupted by a signal, so the loop goes on from
// where it stopped.
bool WriteAll(int fd, const BYTE* bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

bool ReadFile(const std::string& path, std::vector<BYTE>& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    BYTE buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    return true;
}

} // namespace

void ReportException(const CException& e) {
    std::string text;
    if (!e.GetErrorMessage(text) || text.empty()) text = e.what();
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

std::string CMemArchive::GetImageFolder() {
    std::lock_guard<std::mutex> lock(g_folderLock);
    if (!g_overrideFolder.empty()) return g_overrideFolder;
    // The folder is made again if it vanished while the process runs.
    if (g_processFolder.empty() || !std::filesystem::is_directory(g_processFolder)) {
        const bool first = g_processFolder.empty();
        g_processFolder = CreatePrivateTempFolder("vrn");
        // Registered once only: the handler reads the name at exit and so removes the folder in
        // use by then.
        if (first && !g_processFolder.empty()) std::atexit(RemoveProcessFolder);
    }
    return g_processFolder;
}

void CMemArchive::SetImageFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_folderLock);
    g_overrideFolder = folder;
}

CMemArchive::~CMemArchive() {
    Discard();
}

void CMemArchive::Discard() {
    if (!m_path.empty()) ::unlink(m_path.c_str());
    m_path.clear();
    m_memory.clear();
    // clear alone keeps the capacity, so the bytes of a large image would stay allocated.
    m_memory.shrink_to_fit();
    m_inMemory = FALSE;
}

void CMemArchive::Store(CCmdPacket& packet) {
    CMemFile file(4096);
    // Serialising comes before Discard, so an archive error returns with the earlier image still
    // in place.
    try {
        CArchive ar(&file, CArchive::store, 4096);
        packet.Serialize(ar);
        ar.Close();
    } catch (CArchiveException& e) {
        ReportException(e);
        return;
    }
    // The previous image goes: the new one replaces it.
    Discard();
    std::vector<BYTE> bytes = file.CopyContents();
    const std::string folder = GetImageFolder();
    int fd = -1;
    std::string path =
        folder.empty() ? std::string() : CreatePrivateTempFile("vrn", {}, &fd, folder);
    if (!path.empty()) {
        const bool written = WriteAll(fd, bytes.data(), bytes.size());
        // A delayed write error may show only at close, so its result counts too. The file is
        // closed whether or not the write succeeded.
        const bool closed = ::close(fd) == 0;
        if (written && closed) {
            m_path = std::move(path);
            return;
        }
        ::unlink(path.c_str());
    }
    m_memory = std::move(bytes);
    m_inMemory = TRUE;
}

void CMemArchive::Load(CCmdPacket& packet) {
    std::vector<BYTE> bytes;
    if (m_inMemory)
        bytes = m_memory;
    else if (m_path.empty() || !ReadFile(m_path, bytes))
        return;
    // The archive reads from this buffer, so bytes has to outlive both file and ar.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    try {
        CArchive ar(&file, CArchive::load, 4096);
        packet.Serialize(ar);
        ar.Close();
    } catch (CArchiveException& e) {
        ReportException(e);
    }
}
