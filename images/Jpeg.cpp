/*
 * Walks the markers of a JPEG file to learn its size, and lets decoding start only when that size
 * is allowed. Read calls ParseHeader, which rewinds the file and clears the buffer state, and then
 * passes on to the virtual ReadBody. The buffer is refilled only in GetByte, which sets
 * m_endOfData when nothing more arrives; the parsing steps test that flag, since 0xFF alone may be
 * real data.
 */
#include "images/Jpeg.h"

#include <algorithm>

namespace {
constexpr int SOI = 0xFFD8, EOI = 0xFFD9, SOS = 0xFFDA, RST0 = 0xFFD0;
constexpr int SOF0 = 0xFFC0, SOF2 = 0xFFC2;

bool IsFrameMarker(int m) {
    return (m >= 0xFFC0 && m <= 0xFFC3) || (m >= 0xFFC5 && m <= 0xFFC7) ||
           (m >= 0xFFC9 && m <= 0xFFCB) || (m >= 0xFFCD && m <= 0xFFCF);
}
} // namespace

CJpeg::CJpeg() = default;

BYTE* CJpeg::InputBuffer() {
    if (!m_buffer) m_buffer.reset(new BYTE[kInputBuffer]);
    return m_buffer.get();
}

void CJpeg::Reset() {
    if (m_file) SeekTo(*m_file, 0);
    m_bufferPos = m_bufferFill = 0;
    m_fillPosition = 0;
    m_lastByte = 0;
    m_inScan = false;
    m_endOfData = false;
    m_wholeFileInBuffer = false;
}

int CJpeg::GetByte() {
    if (m_endOfData) return 0xFF;
    if (m_bufferPos >= m_bufferFill) {
        m_fillPosition += m_bufferFill;
        m_bufferFill = ReadSome(*m_file, InputBuffer(), kInputBuffer);
        m_bufferPos = 0;
        // Only a fill at offset 0 can set this. The next refill clears it, even one that finds
        // nothing, because m_fillPosition has moved on by then.
        m_wholeFileInBuffer =
            m_fillPosition == 0 && m_bufferFill > 0 && m_bufferFill < kInputBuffer;
        if (m_bufferFill == 0) {
            // Past the end every byte reads as 0xFF, so no loop can spin on data.
            m_endOfData = true;
            return 0xFF;
        }
    }
    m_lastByte = m_buffer[m_bufferPos++];
    return m_lastByte;
}

int CJpeg::GetWord() {
    int hi = GetByte();
    int lo = GetByte();
    return (hi << 8) | lo;
}

int CJpeg::GetMarker() {
    int v = GetWord();
    // One zero byte ahead of a marker is tolerated: 00 FF C0 first gives 0x00FF, and the next byte
    // completes it to 0xFFC0.
    if (v == 0x00FF) v = 0xFF00 | GetByte();
    return v;
}

void CJpeg::SkipSegment() {
    // The length counts its own two bytes, so 67 leaves 65 to skip.
    const int length = GetWord();
    // Tables make up most of a small file's header: step over what is
    // buffered at once instead of byte by byte.
    size_t remaining = length > 2 ? static_cast<size_t>(length - 2) : 0;
    while (remaining > 0 && !m_endOfData) {
        if (m_bufferPos < m_bufferFill) {
            const size_t take = std::min(remaining, m_bufferFill - m_bufferPos);
            m_bufferPos += take;
            m_lastByte = m_buffer[m_bufferPos - 1];
            remaining -= take;
        } else {
            // The refill also consumes one byte of the segment, hence the decrement.
            GetByte();
            --remaining;
        }
    }
}

bool CJpeg::ReadFrameHeader(int marker) {
    int length = GetWord();
    int precision = GetByte();
    int height = GetWord();
    int width = GetWord();
    int n = GetByte();
    if (m_endOfData || precision != 8) return false;
    // Three components need a length of 17. The cap of 3 keeps the loop below inside m_components.
    if (length != 8 + 3 * n || n > 3) return false;
    m_height = height;
    m_width = width;
    m_componentCount = n;
    for (int i = 0; i < n; ++i) {
        m_components[i].id = static_cast<BYTE>(GetByte());
        m_components[i].sampling = static_cast<BYTE>(GetByte());
        m_components[i].quantTable = static_cast<BYTE>(GetByte());
    }
    if (m_endOfData) return false;
    return marker == SOF0 || marker == SOF2;
}

BOOL CJpeg::ParseHeader() {
    if (!m_file) return FALSE;
    Reset();
    if (GetMarker() != SOI) return FALSE;
    bool sawFrame = false;
    for (;;) {
        int marker = GetMarker();
        if (m_endOfData) return FALSE;
        if (marker == EOI || marker == SOS) break;
        if (IsFrameMarker(marker)) {
            if (!ReadFrameHeader(marker)) return FALSE;
            sawFrame = true;
        } else if (marker == RST0) {
            // This marker has no length field, so nothing may be skipped after it.
            continue;
        } else {
            SkipSegment();
        }
    }
    // Without a frame header there is no size to guard.
    return sawFrame ? TRUE : FALSE;
}

BOOL CJpeg::Read(int reserved, RECT* rect) {
    if (!m_file) return FALSE;
    m_width = m_height = 0;
    if (!ParseHeader()) return FALSE;
    // A zero width or height is refused here too; 2400 by 1800 is exactly at the limit and passes.
    if (!IsSizeAllowed()) return FALSE;
    return ReadBody(reserved, rect);
}
