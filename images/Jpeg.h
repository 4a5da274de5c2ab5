#pragma once
// The JPEG header check of the guarded (thumbnail) path: walks the markers up
// to the first scan, learns the size and refuses what the thumbnail path does
// not take before any decoding starts.
#include <array>
#include <cstddef>
#include <memory>

#include "images/ImageBase.h"

class CJpeg : public CImageBase {
public:
    CJpeg();
    BOOL Read(int reserved, RECT* rect) override;
    BOOL ParseHeader();

    int GetComponentCount() const { return m_componentCount; }

protected:
    void Reset();
    int GetByte();
    int GetMarker();
    int GetWord();
    bool ReadFrameHeader(int marker);
    void SkipSegment();

    // The read buffer, also lent to the decoder for streaming the file; made
    // on first use and never zero-filled, since only bytes read are looked at.
    static constexpr size_t kInputBuffer = 65536;
    BYTE* InputBuffer();

    std::unique_ptr<BYTE[]> m_buffer;
    size_t m_bufferPos = 0;
    size_t m_bufferFill = 0;
    uint64_t m_fillPosition = 0;
    int m_lastByte = 0;
    bool m_inScan = false;
    bool m_endOfData = false;
    // The first fill came up short, so the buffer holds the whole file: the
    // decode after the header check needs to read nothing again.
    bool m_wholeFileInBuffer = false;

    int m_componentCount = 0;
    struct Component {
        BYTE id, sampling, quantTable;
    };
    std::array<Component, 3> m_components{};
};
