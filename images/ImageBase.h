#pragma once
// Base of the raster codecs: each reads one picture file into the picture in
// memory, a packed DIB (40-byte header, colour table, bottom-up rows padded to
// 4 bytes) in a movable global block. Codecs only read and never show a
// message; every failure is a false result.
#include <cstdint>

#include "objects/pictures/Dib.h"
#include "platform/archive/File.h"
#include "platform/core/BitmapTypes.h"
#include "platform/core/Geometry.h"
#include "platform/core/GlobalMemory.h"
#include "platform/core/WinTypes.h"

// File access for the codecs: none of these throws, and a read reports false
// unless every byte really arrived.
bool ReadExact(CFile& file, void* buffer, uint64_t count);
size_t ReadSome(CFile& file, void* buffer, size_t count);
bool SeekTo(CFile& file, uint64_t position);
uint64_t FileLength(CFile& file);

class CImageBase {
public:
    CImageBase() = default;
    virtual ~CImageBase();
    CImageBase(const CImageBase&) = delete;
    CImageBase& operator=(const CImageBase&) = delete;

    virtual BOOL ReadBody(int reserved, RECT* rect);
    virtual BOOL CheckSignature(CFile& file);
    virtual BOOL Read(int reserved, RECT* rect);

    // The full loaders' unguarded read and the thumbnail path's guarded one.
    BOOL OpenAndReadBody(const char* path, int reserved = 0, RECT* rect = nullptr);
    BOOL OpenAndRead(const char* path, int reserved = 0, RECT* rect = nullptr);

    BOOL CheckFileSignature();
    BOOL IsSizeAllowed() const;
    // copy false lends the codec's own block; copy true gives the caller a new one.
    HGLOBAL GetDib(BOOL copy);
    // Hands the codec's own picture to the caller, who frees it.
    HGLOBAL ReleaseDib();
    void FreeDib();

    void SetFile(CFile* file) { m_file = file; }
    CFile* GetFile() const { return m_file; }
    void SetCloseFile(BOOL close) { m_closeFile = close; }
    LONG GetWidth() const { return m_width; }
    LONG GetHeight() const { return m_height; }
    int GetBitCount() const { return m_bitCount; }

protected:
    // Frees the previous picture and takes the new one with its header's size.
    void InstallDib(HGLOBAL dib);

    HGLOBAL m_hDib = nullptr;
    LONG m_width = 0;
    LONG m_height = 0;
    int m_bitCount = 24;
    CFile* m_file = nullptr;
    BOOL m_closeFile = TRUE;

private:
    BOOL OpenAndCall(const char* path, bool guarded, int reserved, RECT* rect);
};
