#pragma once
// QR Code model 2 encoder: versions 1-40, levels L/M/Q/H, numeric, alphanumeric,
// byte and kanji modes. The input is Shift-JIS bytes. All working state is in
// fixed arrays so that an encode allocates nothing: the QR object re-encodes on
// every keystroke and once per merge row when printing.
#include <cstdint>

#include "platform/core/WinTypes.h"

constexpr int QR_LEVEL_L = 0;
constexpr int QR_LEVEL_M = 1;
constexpr int QR_LEVEL_Q = 2;
constexpr int QR_LEVEL_H = 3;

constexpr int QR_MODE_NUMERIC = 0;
constexpr int QR_MODE_ALNUM = 1;
constexpr int QR_MODE_8BIT = 2;
constexpr int QR_MODE_KANJI = 3;

constexpr int QR_VERSION_MAX = 40;
constexpr int QR_SIZE_MAX = 177;
constexpr int QR_DATA_MAX = 2956;     // data codewords of version 40-L
constexpr int QR_CODEWORD_MAX = 3706; // total codewords of version 40
constexpr int QR_BIT_MAX = QR_DATA_MAX * 8;
constexpr int QR_RS_WORK = 153;

struct QRBlockGroup {
    int count; // blocks in the group
    int total; // codewords per block
    int data;  // data codewords per block
};

struct QRVersionInfo {
    int version;
    int totalCodewords;
    int dataCodewords[4]; // by level L, M, Q, H
    int alignCount;       // alignment centre coordinates other than 6
    int align[6];
    QRBlockGroup blocks[4][2]; // by level; the second group may have count 0
};

// The version table, indexed by the version number (row 0 is unused).
const QRVersionInfo& QRVersion(int version);
// Width of the character-count indicator by mode and version group (0: 1-9,
// 1: 10-26, 2: 27-40).
int QRCountBits(int mode, int group);

class CQR_Encode {
public:
    CQR_Encode() = default;
    virtual ~CQR_Encode() = default;
    CQR_Encode(const CQR_Encode&) = delete;
    CQR_Encode& operator=(const CQR_Encode&) = delete;

    // Results of a successful encode.
    int m_nLevel = 0;
    int m_nVersion = 0;
    int m_nMaskingNo = -1;
    int m_nSymbleSize = 0;
    BYTE m_byModuleData[QR_SIZE_MAX][QR_SIZE_MAX] = {}; // [x][y]

    // Segment state after the bit stream was built (exposed for tests).
    int m_ncDataBlock = 0;
    BYTE m_byBlockMode[QR_DATA_MAX] = {};
    int m_nBlockLength[QR_DATA_MAX] = {};
    int m_ncDataCodeWordBit = 0;
    BYTE m_byDataCodeWord[QR_DATA_MAX] = {};
    int m_ncAllCodeWord = 0;
    BYTE m_byAllCodeWord[QR_CODEWORD_MAX] = {};

    int FindVersion(int requested, const BYTE* data, int length);
    BOOL BuildBitStream(const BYTE* data, int length, int group);
    int SegmentBitLength(int mode, int length, int group) const;
    int PutBits(int position, int value, int bits);
    static BOOL IsNumeric(BYTE c);
    static BOOL IsAlphanumeric(BYTE c);
    static BOOL IsKanjiPair(BYTE b1, BYTE b2);
    static BYTE AlphanumericValue(BYTE c);
    static int KanjiValue(BYTE b1, BYTE b2);
    void AppendECCodewords(const BYTE* block, int dataCount, int ecCount, BYTE* out);

    void BuildMatrix();
    void PlaceFunctionPatterns();
    void PlaceFinderPattern(int x, int y);
    void PlaceAlignmentPattern(int x, int y);
    void PlaceVersionInfo();
    void PlaceCodewords();
    void ApplyMask(int mask);
    void PlaceFormatInfo(int mask);
    int ScorePenalty() const;

private:
    void RemoveSegment(int index);
    void Absorb(int into, int from); // segment `into` takes the length of `from`
    int Bits(int i, int group) const {
        return SegmentBitLength(m_byBlockMode[i], m_nBlockLength[i], group);
    }
    BYTE m_byRSWork[QR_RS_WORK] = {};
};

class CQR_Encode2 : public CQR_Encode {
public:
    // level 0-3; version 1-40 (0 with automatic); maxVersion bounds the automatic
    // choice; mask -1 automatic or 0-7; length <= 0 takes the zero-terminated length.
    BOOL Encode(int level, int version, int maxVersion, BOOL automatic, int mask, const BYTE* data,
                int length);
};
