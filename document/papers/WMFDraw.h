#pragma once
// The paper document's reader of the background's Windows metafile: the
// placeable header when there is one, the metafile bytes and a zeroed handle
// table, each in global memory.
#include <cstdint>
#include <string>

#include "platform/core/GlobalMemory.h"
#include "platform/core/WinTypes.h"

#pragma pack(push, 2)
struct PlaceableMetaHeader {
    DWORD key;
    WORD hmf;
    int16_t left, top, right, bottom;
    WORD inch;
    DWORD reserved;
    WORD checksum;
};
struct MetaHeader {
    WORD mtType;
    WORD mtHeaderSize;
    WORD mtVersion;
    DWORD mtSize; // in 16-bit words, header included
    WORD mtNoObjects;
    DWORD mtMaxRecord;
    WORD mtNoParameters;
};
#pragma pack(pop)
static_assert(sizeof(PlaceableMetaHeader) == 22);
static_assert(sizeof(MetaHeader) == 18);

class CWMFDraw {
public:
    CWMFDraw() = default;
    ~CWMFDraw();
    CWMFDraw(const CWMFDraw&) = delete;
    CWMFDraw& operator=(const CWMFDraw&) = delete;

    // 1 when the file is a Windows metafile whose header fits it, else 0.
    // The name is looked up without regard to the case of its letters.
    int Load(const std::string& path);
    void Clear();

    bool IsPlaceable() const { return m_placeable; }
    const PlaceableMetaHeader& GetPlaceableHeader() const { return m_placeableHeader; }
    const BYTE* GetData() const { return m_data; }
    size_t GetDataSize() const { return m_metafile ? GlobalSize(m_metafile) : 0; }
    size_t GetHandleTableSize() const { return m_handles ? GlobalSize(m_handles) : 0; }
    const std::string& GetPath() const { return m_path; }

private:
    PlaceableMetaHeader m_placeableHeader{};
    HGLOBAL m_handles = nullptr;
    HGLOBAL m_metafile = nullptr;
    BYTE* m_data = nullptr;
    bool m_placeable = false;
    std::string m_path;
};
