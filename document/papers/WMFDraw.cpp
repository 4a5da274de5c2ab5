/*
 * Loads a Windows metafile into global memory after checking its header against the file's length.
 * Load drops the previous picture first, so a failed load does not bring it back. The data block
 * stays locked from Load until Clear, which keeps the pointer from GetData valid in between.
 */
#include "document/papers/WMFDraw.h"

#include <cstring>

#include "platform/archive/File.h"
#include "platform/core/Paths.h"
#include "platform/gdi/WmfFile.h"

CWMFDraw::~CWMFDraw() {
    Clear();
}

void CWMFDraw::Clear() {
    if (m_metafile) {
        // The block was locked by Load and is unlocked before it is freed.
        GlobalUnlock(m_metafile);
        GlobalFree(m_metafile);
    }
    if (m_handles) GlobalFree(m_handles);
    m_metafile = nullptr;
    m_handles = nullptr;
    m_data = nullptr;
    m_placeable = false;
    std::memset(&m_placeableHeader, 0, sizeof m_placeableHeader);
}

int CWMFDraw::Load(const std::string& path) {
    Clear();
    m_path = path;
    const std::string found = FindPathCaseInsensitive(path);
    if (found.empty()) return 0;
    CFile file;
    if (!file.Open(found, CFile::modeRead | CFile::shareDenyNone)) return 0;
    try {
        const ULONGLONG length = file.GetLength();
        // The first four bytes tell whether a placeable header comes first; the file is then
        // rewound so that either header is read whole.
        DWORD key = 0;
        if (file.Read(&key, 4) != 4) return 0;
        file.SeekToBegin();
        if (key == WMF_PLACEABLE_KEY) {
            if (file.Read(&m_placeableHeader, sizeof m_placeableHeader) != sizeof m_placeableHeader)
                return 0;
            m_placeable = true;
        }
        // The metafile proper starts at 0, or at 22 behind a placeable header.
        const ULONGLONG start = file.GetPosition();
        MetaHeader header;
        if (file.Read(&header, sizeof header) != sizeof header) return 0;
        // Only a Windows metafile whose stated size and objects the file can
        // hold: the sizes decide what is allocated and read.
        if (!m_placeable &&
            !((header.mtType == 1 || header.mtType == 2) && header.mtHeaderSize == 9))
            return 0;
        // mtSize counts 16-bit words, so the smallest size accepted below is 9 words, the 18 bytes
        // of the header itself.
        const ULONGLONG bytes = static_cast<ULONGLONG>(header.mtSize) * 2;
        if (bytes < sizeof header || bytes > length - start) return 0;
        // Each handle takes 4 bytes in the table allocated below.
        if (static_cast<ULONGLONG>(header.mtNoObjects) * 4 > length) return 0;
        m_metafile = GlobalAlloc(GHND, bytes);
        if (!m_metafile) return 0;
        if (header.mtNoObjects) {
            m_handles = GlobalAlloc(GHND, header.mtNoObjects * 4u);
            if (!m_handles) {
                Clear();
                return 0;
            }
        }
        m_data = static_cast<BYTE*>(GlobalLock(m_metafile));
        // The stated size includes the header, so reading starts at the header again.
        file.Seek(static_cast<LONGLONG>(start), CFile::begin);
        if (file.Read(m_data, static_cast<UINT>(bytes)) != bytes) {
            Clear();
            return 0;
        }
        return 1;
    } catch (CException&) {
        Clear();
        return 0;
    }
}
