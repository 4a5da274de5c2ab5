#include "images/ImageBase.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/archive/MemFile.h"

namespace {
// A file on disk is readable while its descriptor is open; a memory file has
// no descriptor and never reports itself open, yet pictures stored inside
// documents are decoded from one. A closed memory file holds no bytes, so
// reading it still ends at once.
bool Readable(const CFile& file) {
    return file.IsOpen() || dynamic_cast<const CMemFile*>(&file) != nullptr;
}
} // namespace

bool ReadExact(CFile& file, void* buffer, uint64_t count) {
    return ReadSome(file, buffer, static_cast<size_t>(count)) == count;
}

size_t ReadSome(CFile& file, void* buffer, size_t count) {
    if (count == 0 || !Readable(file)) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    try {
        // CFile reads at most a UINT at a time.
        while (done < count) {
            const UINT part = static_cast<UINT>(std::min<size_t>(count - done, 0x40000000));
            const UINT got = file.Read(out + done, part);
            done += got;
            if (got < part) break;
        }
    } catch (CFileException&) {
    }
    return done;
}

bool SeekTo(CFile& file, uint64_t position) {
    if (!Readable(file) || position > static_cast<uint64_t>(INT64_MAX)) return false;
    try {
        file.Seek(static_cast<LONGLONG>(position), CFile::begin);
        return true;
    } catch (CFileException&) {
        return false;
    }
}

uint64_t FileLength(CFile& file) {
    if (!Readable(file)) return 0;
    try {
        return file.GetLength();
    } catch (CFileException&) {
        return 0;
    }
}

CImageBase::~CImageBase() {
    FreeDib();
}

BOOL CImageBase::ReadBody(int, RECT*) {
    return FALSE;
}

BOOL CImageBase::CheckSignature(CFile&) {
    return TRUE;
}

BOOL CImageBase::Read(int, RECT*) {
    return ReadBody(0, nullptr);
}

BOOL CImageBase::OpenAndCall(const char* path, bool guarded, int reserved, RECT* rect) {
    if (!path) return FALSE;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
    m_file = &file;
    BOOL ok = FALSE;
    try {
        ok = guarded ? Read(reserved, rect) : ReadBody(reserved, rect);
        if (m_closeFile && file.IsOpen()) file.Close();
    } catch (CFileException&) {
        ok = FALSE;
    }
    file.Abort();
    m_file = nullptr;
    return ok;
}

BOOL CImageBase::OpenAndReadBody(const char* path, int reserved, RECT* rect) {
    return OpenAndCall(path, false, reserved, rect);
}

BOOL CImageBase::OpenAndRead(const char* path, int reserved, RECT* rect) {
    return OpenAndCall(path, true, reserved, rect);
}

BOOL CImageBase::CheckFileSignature() {
    if (!m_file) return FALSE;
    return CheckSignature(*m_file);
}

BOOL CImageBase::IsSizeAllowed() const {
    // Pixels, not bytes, with the width rounded up to 4. A top-down picture is
    // measured by its absolute height, otherwise every negative height passes.
    int64_t w = std::llabs(static_cast<int64_t>(m_width));
    int64_t h = std::llabs(static_cast<int64_t>(m_height));
    if (w == 0 || h == 0) return FALSE;
    double rounded = static_cast<double>((w + 3) / 4 * 4);
    return static_cast<double>(h) * rounded <= 4320000.0;
}

HGLOBAL CImageBase::GetDib(BOOL copy) {
    if (!m_hDib) return nullptr;
    if (!copy) return m_hDib;
    size_t size = GlobalSize(m_hDib);
    HGLOBAL out = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!out) return nullptr;
    void* src = GlobalLock(m_hDib);
    void* dst = GlobalLock(out);
    if (!src || !dst) {
        if (src) GlobalUnlock(m_hDib);
        if (dst) GlobalUnlock(out);
        GlobalFree(out);
        return nullptr;
    }
    std::memcpy(dst, src, size);
    GlobalUnlock(out);
    GlobalUnlock(m_hDib);
    return out;
}

HGLOBAL CImageBase::ReleaseDib() {
    HGLOBAL out = m_hDib;
    m_hDib = nullptr;
    return out;
}

void CImageBase::FreeDib() {
    if (m_hDib) GlobalFree(m_hDib);
    m_hDib = nullptr;
}

void CImageBase::InstallDib(HGLOBAL dib) {
    BITMAPINFOHEADER bih{};
    {
        GlobalLockGuard lock(dib);
        if (lock.get() && lock.size() >= sizeof(bih)) std::memcpy(&bih, lock.get(), sizeof(bih));
    }
    FreeDib();
    m_hDib = dib;
    m_width = bih.biWidth;
    m_height = bih.biHeight;
    m_bitCount = bih.biBitCount;
}
