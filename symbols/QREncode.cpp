/*
 * Turns a byte string into the dark and light modules of a QR symbol, versions 1 to 40. Encode
 * lets FindVersion split the data into mode segments and pick a version, then pads the bit stream,
 * adds error correction per block, interleaves the blocks and calls BuildMatrix. That places the
 * function patterns first, then the codewords, then a mask and its format bits, choosing the mask
 * by penalty score if asked. The steps pass their results on in member buffers, so their order
 * matters and an object encodes one symbol at a time. The tables at the top are computed at
 * compile time.
 */
#include "symbols/QREncode.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Error-correction codewords per block and the two block groups (count, data
// codewords per block), by version and level L, M, Q, H.
struct EcRow {
    // Where a second group exists, d2 is d1 + 1; the interleaving in Encode relies on that. Both
    // groups use the same ec.
    int ec, n1, d1, n2, d2;
};
// Row 0 is empty so that the version is the index. Version 5 at level Q reads {18, 2, 15, 2, 16}:
// two blocks of 15 and two of 16 data codewords make 62, and four times 18 for correction brings
// the symbol to 134.
constexpr EcRow kEc[41][4] = {
    {},
    {{7, 1, 19, 0, 0}, {10, 1, 16, 0, 0}, {13, 1, 13, 0, 0}, {17, 1, 9, 0, 0}},
    {{10, 1, 34, 0, 0}, {16, 1, 28, 0, 0}, {22, 1, 22, 0, 0}, {28, 1, 16, 0, 0}},
    {{15, 1, 55, 0, 0}, {26, 1, 44, 0, 0}, {18, 2, 17, 0, 0}, {22, 2, 13, 0, 0}},
    {{20, 1, 80, 0, 0}, {18, 2, 32, 0, 0}, {26, 2, 24, 0, 0}, {16, 4, 9, 0, 0}},
    {{26, 1, 108, 0, 0}, {24, 2, 43, 0, 0}, {18, 2, 15, 2, 16}, {22, 2, 11, 2, 12}},
    {{18, 2, 68, 0, 0}, {16, 4, 27, 0, 0}, {24, 4, 19, 0, 0}, {28, 4, 15, 0, 0}},
    {{20, 2, 78, 0, 0}, {18, 4, 31, 0, 0}, {18, 2, 14, 4, 15}, {26, 4, 13, 1, 14}},
    {{24, 2, 97, 0, 0}, {22, 2, 38, 2, 39}, {22, 4, 18, 2, 19}, {26, 4, 14, 2, 15}},
    {{30, 2, 116, 0, 0}, {22, 3, 36, 2, 37}, {20, 4, 16, 4, 17}, {24, 4, 12, 4, 13}},
    {{18, 2, 68, 2, 69}, {26, 4, 43, 1, 44}, {24, 6, 19, 2, 20}, {28, 6, 15, 2, 16}},
    {{20, 4, 81, 0, 0}, {30, 1, 50, 4, 51}, {28, 4, 22, 4, 23}, {24, 3, 12, 8, 13}},
    {{24, 2, 92, 2, 93}, {22, 6, 36, 2, 37}, {26, 4, 20, 6, 21}, {28, 7, 14, 4, 15}},
    {{26, 4, 107, 0, 0}, {22, 8, 37, 1, 38}, {24, 8, 20, 4, 21}, {22, 12, 11, 4, 12}},
    {{30, 3, 115, 1, 116}, {24, 4, 40, 5, 41}, {20, 11, 16, 5, 17}, {24, 11, 12, 5, 13}},
    {{22, 5, 87, 1, 88}, {24, 5, 41, 5, 42}, {30, 5, 24, 7, 25}, {24, 11, 12, 7, 13}},
    {{24, 5, 98, 1, 99}, {28, 7, 45, 3, 46}, {24, 15, 19, 2, 20}, {30, 3, 15, 13, 16}},
    {{28, 1, 107, 5, 108}, {28, 10, 46, 1, 47}, {28, 1, 22, 15, 23}, {28, 2, 14, 17, 15}},
    {{30, 5, 120, 1, 121}, {26, 9, 43, 4, 44}, {28, 17, 22, 1, 23}, {28, 2, 14, 19, 15}},
    {{28, 3, 113, 4, 114}, {26, 3, 44, 11, 45}, {26, 17, 21, 4, 22}, {26, 9, 13, 16, 14}},
    {{28, 3, 107, 5, 108}, {26, 3, 41, 13, 42}, {30, 15, 24, 5, 25}, {28, 15, 15, 10, 16}},
    {{28, 4, 116, 4, 117}, {26, 17, 42, 0, 0}, {28, 17, 22, 6, 23}, {30, 19, 16, 6, 17}},
    {{28, 2, 111, 7, 112}, {28, 17, 46, 0, 0}, {30, 7, 24, 16, 25}, {24, 34, 13, 0, 0}},
    {{30, 4, 121, 5, 122}, {28, 4, 47, 14, 48}, {30, 11, 24, 14, 25}, {30, 16, 15, 14, 16}},
    {{30, 6, 117, 4, 118}, {28, 6, 45, 14, 46}, {30, 11, 24, 16, 25}, {30, 30, 16, 2, 17}},
    {{26, 8, 106, 4, 107}, {28, 8, 47, 13, 48}, {30, 7, 24, 22, 25}, {30, 22, 15, 13, 16}},
    {{28, 10, 114, 2, 115}, {28, 19, 46, 4, 47}, {28, 28, 22, 6, 23}, {30, 33, 16, 4, 17}},
    {{30, 8, 122, 4, 123}, {28, 22, 45, 3, 46}, {30, 8, 23, 26, 24}, {30, 12, 15, 28, 16}},
    {{30, 3, 117, 10, 118}, {28, 3, 45, 23, 46}, {30, 4, 24, 31, 25}, {30, 11, 15, 31, 16}},
    {{30, 7, 116, 7, 117}, {28, 21, 45, 7, 46}, {30, 1, 23, 37, 24}, {30, 19, 15, 26, 16}},
    {{30, 5, 115, 10, 116}, {28, 19, 47, 10, 48}, {30, 15, 24, 25, 25}, {30, 23, 15, 25, 16}},
    {{30, 13, 115, 3, 116}, {28, 2, 46, 29, 47}, {30, 42, 24, 1, 25}, {30, 23, 15, 28, 16}},
    {{30, 17, 115, 0, 0}, {28, 10, 46, 23, 47}, {30, 10, 24, 35, 25}, {30, 19, 15, 35, 16}},
    {{30, 17, 115, 1, 116}, {28, 14, 46, 21, 47}, {30, 29, 24, 19, 25}, {30, 11, 15, 46, 16}},
    {{30, 13, 115, 6, 116}, {28, 14, 46, 23, 47}, {30, 44, 24, 7, 25}, {30, 59, 16, 1, 17}},
    {{30, 12, 121, 7, 122}, {28, 12, 47, 26, 48}, {30, 39, 24, 14, 25}, {30, 22, 15, 41, 16}},
    {{30, 6, 121, 14, 122}, {28, 6, 47, 34, 48}, {30, 46, 24, 10, 25}, {30, 2, 15, 64, 16}},
    {{30, 17, 122, 4, 123}, {28, 29, 46, 14, 47}, {30, 49, 24, 10, 25}, {30, 24, 15, 46, 16}},
    {{30, 4, 122, 18, 123}, {28, 13, 46, 32, 47}, {30, 48, 24, 14, 25}, {30, 42, 15, 32, 16}},
    {{30, 20, 117, 4, 118}, {28, 40, 47, 7, 48}, {30, 43, 24, 22, 25}, {30, 10, 15, 67, 16}},
    {{30, 19, 118, 6, 119}, {28, 18, 47, 31, 48}, {30, 34, 24, 34, 25}, {30, 20, 15, 61, 16}},
};

// Alignment centres other than 6: evenly spaced from the far edge with an even
// step, which reproduces the standard's table for every version.
constexpr void AlignmentCentres(int version, int* out, int& count) {
    count = 0;
    if (version < 2) return;
    // Version 7 gives n = 3, size 45 and step 35 / 4 * 2 = 16, so the centres are 38 and 22,
    // besides the 6.
    const int n = version / 7 + 2; // including the 6
    const int size = version * 4 + 17;
    // Dividing before doubling keeps the step even. For version 32 the formula would give 28,
    // while the standard has 26, hence the exception.
    const int step = version == 32 ? 26 : (version * 4 + n * 2 + 1) / (n * 2 - 2) * 2;
    count = n - 1;
    // Filled from the back, so the centres end up in ascending order.
    for (int k = 0; k < n - 1; ++k)
        out[n - 2 - k] = size - 7 - k * step;
}

constexpr std::array<QRVersionInfo, 41> MakeVersionTable() {
    std::array<QRVersionInfo, 41> t{};
    for (int v = 1; v <= 40; ++v) {
        QRVersionInfo& r = t[v];
        r.version = v;
        AlignmentCentres(v, r.align, r.alignCount);
        for (int l = 0; l < 4; ++l) {
            const EcRow& e = kEc[v][l];
            // Total counts data and correction codewords of one block, so total minus data gives
            // the correction length back. An absent second group is all zeros.
            r.blocks[l][0] = {e.n1, e.d1 + e.ec, e.d1};
            r.blocks[l][1] = {e.n2, e.n2 ? e.d2 + e.ec : 0, e.n2 ? e.d2 : 0};
            r.dataCodewords[l] = e.n1 * e.d1 + e.n2 * e.d2;
        }
        // Taken from level L, but the sum is the same for all four levels: a level only shifts the
        // share between data and correction.
        r.totalCodewords = r.blocks[0][0].count * r.blocks[0][0].total +
                           r.blocks[0][1].count * r.blocks[0][1].total;
    }
    return t;
}
constexpr std::array<QRVersionInfo, 41> kVersions = MakeVersionTable();

// Width of the character count by mode (numeric, alphanumeric, byte, kanji) and by version group
// (1-9, 10-26, 27-40). The row order must match kIndicator in BuildBitStream.
constexpr int kCountBits[4][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}, {8, 10, 12}};

struct GaloisTables {
    BYTE exp[512]; // twice round, so that a sum of two logarithms needs no modulo
    // Zero has no logarithm, and log[0] is merely left at 0, so users must test for zero before
    // looking up.
    BYTE log[256];
};
constexpr GaloisTables MakeGalois() {
    GaloisTables g{};
    int x = 1;
    for (int i = 0; i < 255; ++i) {
        g.exp[i] = static_cast<BYTE>(x);
        g.log[x] = static_cast<BYTE>(i);
        x <<= 1;
        // Reduces by the field polynomial once the value leaves eight bits: 128 doubled is 0x100,
        // which becomes 0x1D, so exp[8] is 29.
        if (x & 0x100) x ^= 0x11D;
    }
    // Two logarithms add up to at most 254 + 254 = 508, which is still inside the table.
    for (int i = 255; i < 512; ++i)
        g.exp[i] = g.exp[i - 255];
    return g;
}
constexpr GaloisTables kGF = MakeGalois();

// Generator polynomials: the product of (x - a^i), i = 0..n-1, as exponents of
// the coefficients below the leading 1, highest degree first.
struct Generator {
    int degree;
    BYTE exponents[30];
};
// Multiplies the factors in one by one; in this field minus and plus are both XOR. For n = 2 the
// product (x + 1)(x + 2) is x^2 + 3x + 2, stored as the exponents 25 and 1.
constexpr Generator MakeGenerator(int n) {
    BYTE coef[31] = {}; // coef[0] is the leading coefficient
    coef[0] = 1;
    int deg = 0;
    for (int i = 0; i < n; ++i) {
        // multiply by (x + a^i)
        BYTE next[31] = {};
        for (int k = 0; k <= deg; ++k) {
            // Multiplying by x keeps the coefficient at index k, since index 0 is the highest
            // degree; multiplying by a^i moves it one index down in degree.
            next[k] ^= coef[k];
            if (coef[k]) next[k + 1] ^= kGF.exp[(kGF.log[coef[k]] + i) % 255];
        }
        ++deg;
        for (int k = 0; k <= deg; ++k)
            coef[k] = next[k];
    }
    Generator g{n, {}};
    // The logarithm exists for each of them, because a Reed-Solomon generator of these degrees has
    // no zero coefficient.
    for (int k = 0; k < n; ++k)
        g.exponents[k] = kGF.log[coef[k + 1]];
    return g;
}
// Exactly the correction lengths that occur in kEc. A new length there needs its degree here and a
// larger array, since AppendECCodewords uses the result of FindGenerator without a test.
constexpr int kGenDegrees[] = {7, 10, 13, 15, 16, 17, 18, 20, 22, 24, 26, 28, 30};
constexpr std::array<Generator, 13> MakeGenerators() {
    std::array<Generator, 13> a{};
    for (int i = 0; i < 13; ++i)
        a[i] = MakeGenerator(kGenDegrees[i]);
    return a;
}
constexpr std::array<Generator, 13> kGenerators = MakeGenerators();

const Generator* FindGenerator(int degree) {
    for (const Generator& g : kGenerators)
        if (g.degree == degree) return &g;
    return nullptr;
}

// A module holds its flags side by side: reserved, dark by pattern, dark by raw data, and dark
// after masking. Keeping the raw data bit apart from the masked value lets ApplyMask run again
// with another mask without placing the codewords anew.
constexpr BYTE F_FUNCTION = 0x20;
constexpr BYTE F_FUNC_DARK = 0x10;
constexpr BYTE F_DATA_DARK = 0x02;
constexpr BYTE F_VALUE = 0x01;

} // namespace

// Entry 0 of the table is empty and there is none above 40, so a wrong number stops the program
// instead of giving a useless row.
const QRVersionInfo& QRVersion(int version) {
    if (version < 1 || version > 40) std::abort();
    return kVersions[version];
}

// No range check: mode must be 0 to 3 and group 0 to 2.
int QRCountBits(int mode, int group) {
    return kCountBits[mode][group];
}

BOOL CQR_Encode::IsNumeric(BYTE c) {
    return c >= '0' && c <= '9';
}

// Digits pass here as well, so a classification has to ask IsNumeric first. Lower-case letters are
// not in this set and go to byte mode.
BOOL CQR_Encode::IsAlphanumeric(BYTE c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '$' || c == '%' ||
           c == '*' || c == '+' || c == '-' || c == '.' || c == '/' || c == ':';
}

// Tests a Shift-JIS pair against the two ranges that kanji mode can pack, 0x8140-0x9FFC and
// 0xE040-0xEBBF.
BOOL CQR_Encode::IsKanjiPair(BYTE b1, BYTE b2) {
    if (!((b1 >= 0x81 && b1 <= 0x9F) || (b1 >= 0xE0 && b1 <= 0xEB))) return FALSE;
    if (b2 < 0x40) return FALSE;
    if (b1 == 0x9F && b2 > 0xFC) return FALSE;
    if (b1 == 0xEB && b2 > 0xBF) return FALSE;
    return TRUE;
}

// The value is 0 to 44. Whatever is not listed is taken for the colon, so the caller must have
// checked the byte with IsAlphanumeric.
BYTE CQR_Encode::AlphanumericValue(BYTE c) {
    if (c >= '0' && c <= '9') return static_cast<BYTE>(c - '0');
    if (c >= 'A' && c <= 'Z') return static_cast<BYTE>(c - 'A' + 10);
    switch (c) {
    case ' ':
        return 36;
    case '$':
        return 37;
    case '%':
        return 38;
    case '*':
        return 39;
    case '+':
        return 40;
    case '-':
        return 41;
    case '.':
        return 42;
    case '/':
        return 43;
    default:
        return 44; // ':'
    }
}

// Closes the gap between the two ranges and packs the pair into 13 bits. 0x935F minus 0x8140 is
// 0x121F, and 0x12 * 0xC0 + 0x1F = 3487. The last pair, 0xEBBF, gives 8191, the largest 13-bit
// number.
int CQR_Encode::KanjiValue(BYTE b1, BYTE b2) {
    const int c = b1 * 256 + b2;
    const uint16_t d = static_cast<uint16_t>(c >= 0x8140 && c <= 0x9FFC ? c - 0x8140 : c - 0xC140);
    return (d >> 8) * 0xC0 + (d & 0xFF);
}

// The cost of a segment with its header, which the merging passes compare. n counts bytes in every
// mode, so kanji halves it. Eight digits in group 0 take 4 + 10 + 20 + 7 = 41 bits. The sums must
// agree with what BuildBitStream writes.
int CQR_Encode::SegmentBitLength(int mode, int n, int group) const {
    int bits = 4 + kCountBits[mode][group];
    switch (mode) {
    case QR_MODE_NUMERIC:
        bits += 10 * (n / 3) + (n % 3 == 1 ? 4 : n % 3 == 2 ? 7 : 0);
        break;
    case QR_MODE_ALNUM:
        bits += 11 * (n / 2) + 6 * (n % 2);
        break;
    case QR_MODE_8BIT:
        bits += 8 * n;
        break;
    default:
        bits += 13 * (n / 2);
        break;
    }
    return bits;
}

// Writes the highest bit first and returns the next position. A position of -1 is passed through,
// so a chain of calls needs one test at the end. A value that does not fit is not written at all.
int CQR_Encode::PutBits(int position, int value, int bits) {
    if (position == -1 || position + bits > QR_BIT_MAX) return -1;
    for (int k = 0; k < bits; ++k) {
        if (value & (1 << (bits - 1 - k))) {
            const int p = position + k;
            m_byDataCodeWord[p / 8] |= static_cast<BYTE>(0x80 >> (p % 8));
        }
    }
    return position + bits;
}

// Modes and lengths are parallel arrays, so both have to close the gap.
void CQR_Encode::RemoveSegment(int index) {
    const int tail = m_ncDataBlock - index - 1;
    if (tail > 0) {
        std::memmove(&m_byBlockMode[index], &m_byBlockMode[index + 1], tail);
        std::memmove(&m_nBlockLength[index], &m_nBlockLength[index + 1], tail * sizeof(int));
    }
    --m_ncDataBlock;
}

// The merged segment keeps the mode of "into". Segments have no offset of their own, so only
// direct neighbours may be joined; callers pass from = into + 1, which also keeps the index "into"
// valid.
void CQR_Encode::Absorb(int into, int from) {
    m_nBlockLength[into] += m_nBlockLength[from];
    RemoveSegment(from);
}

// Splits the data into runs, merges runs where that saves bits, and writes the stream with the
// count widths of the given version group. The run lengths are in bytes and still add up to length
// after merging. It fails when there are too many runs or when the stream outgrows its buffer.
BOOL CQR_Encode::BuildBitStream(const BYTE* data, int length, int group) {
    // Classification into runs of one mode.
    m_ncDataBlock = 0;
    // Matches no mode, so the first byte opens a run.
    int prevMode = -1;
    for (int i = 0; i < length;) {
        int mode, used;
        // Pairs are tested first and taken whole: in 0x83 0x41 the second byte must not be seen as
        // the letter A. The last byte cannot start a pair.
        if (i < length - 1 && IsKanjiPair(data[i], data[i + 1])) {
            mode = QR_MODE_KANJI;
            used = 2;
        } else {
            mode = IsNumeric(data[i])        ? QR_MODE_NUMERIC
                   : IsAlphanumeric(data[i]) ? QR_MODE_ALNUM
                                             : QR_MODE_8BIT;
            used = 1;
        }
        if (mode != prevMode) {
            if (m_ncDataBlock >= QR_DATA_MAX) return FALSE;
            m_byBlockMode[m_ncDataBlock] = static_cast<BYTE>(mode);
            m_nBlockLength[m_ncDataBlock] = 0;
            ++m_ncDataBlock;
            prevMode = mode;
        }
        m_nBlockLength[m_ncDataBlock - 1] += used;
        i += used;
    }

    // Pass A: a numeric run next to an alphanumeric one.
    for (int i = 0; i < m_ncDataBlock - 1;) {
        const int m1 = m_byBlockMode[i], m2 = m_byBlockMode[i + 1];
        const bool pair = (m1 == QR_MODE_NUMERIC && m2 == QR_MODE_ALNUM) ||
                          (m1 == QR_MODE_ALNUM && m2 == QR_MODE_NUMERIC);
        if (!pair) {
            ++i;
            continue;
        }
        // s is the cost of keeping the two apart, d of one alphanumeric run. Three digits beside
        // five letters in group 0 cost 24 + 41 = 65 bits, together 57, so they are joined. On a
        // tie they stay apart.
        const int s = Bits(i, group) + Bits(i + 1, group);
        const int d =
            SegmentBitLength(QR_MODE_ALNUM, m_nBlockLength[i] + m_nBlockLength[i + 1], group);
        if (s <= d) {
            ++i;
            continue;
        }
        // Two rival plans: give the left run to the byte run before it, or the right run to the
        // byte run after it. Zero means that the plan is impossible or dearer than the
        // alphanumeric join.
        int front = 0, back = 0;
        if (i >= 1 && m_byBlockMode[i - 1] == QR_MODE_8BIT) {
            front =
                SegmentBitLength(QR_MODE_8BIT, m_nBlockLength[i - 1] + m_nBlockLength[i], group) +
                Bits(i + 1, group);
            // d covers just the pair, so the byte run that the plan includes has to be added
            // before comparing.
            if (front > d + SegmentBitLength(QR_MODE_8BIT, m_nBlockLength[i - 1], group)) front = 0;
        }
        if (i < m_ncDataBlock - 2 && m_byBlockMode[i + 2] == QR_MODE_8BIT) {
            back = Bits(i, group) + SegmentBitLength(QR_MODE_8BIT,
                                                     m_nBlockLength[i + 1] + m_nBlockLength[i + 2],
                                                     group);
            if (back > d + SegmentBitLength(QR_MODE_8BIT, m_nBlockLength[i + 2], group)) back = 0;
        }
        // i stays put after a merge, because the runs now at i and i + 1 form a new pair that has
        // not been looked at.
        if (front && (!back || front < back)) {
            Absorb(i - 1, i);
        } else if (back) {
            // The mode is set before the call, since Absorb keeps the mode of the first run.
            m_byBlockMode[i + 1] = QR_MODE_8BIT;
            Absorb(i + 1, i + 2);
        } else {
            // An alphanumeric run on either side is taken in as well; otherwise two neighbours of
            // the same mode would each pay for a header.
            if (i < m_ncDataBlock - 2 && m_byBlockMode[i + 2] == QR_MODE_ALNUM)
                Absorb(i + 1, i + 2);
            m_byBlockMode[i] = QR_MODE_ALNUM;
            Absorb(i, i + 1);
            if (i >= 1 && m_byBlockMode[i - 1] == QR_MODE_ALNUM) Absorb(i - 1, i);
        }
    }

    // Pass B: joining neighbours into byte mode where that is shorter.
    const int byteHeader = 4 + kCountBits[QR_MODE_8BIT][group];
    for (int i = 0; i < m_ncDataBlock - 1;) {
        const int s = Bits(i, group) + Bits(i + 1, group);
        int d = SegmentBitLength(QR_MODE_8BIT, m_nBlockLength[i] + m_nBlockLength[i + 1], group);
        // A byte run next to the pair would swallow the result, which saves one header. With 10
        // plain bytes, 4 digits and another byte run in group 0, the first two cost 92 + 28 = 120
        // bits apart and 124 joined; less the 12-bit header it is 112, so joining wins.
        if (i >= 1 && m_byBlockMode[i - 1] == QR_MODE_8BIT) d -= byteHeader;
        if (i < m_ncDataBlock - 2 && m_byBlockMode[i + 2] == QR_MODE_8BIT) d -= byteHeader;
        if (s <= d) {
            ++i;
            continue;
        }
        // The left byte run takes in run i, and i steps back to name the combined run; the lines
        // below then still find the second run of the pair at i + 1.
        if (i >= 1 && m_byBlockMode[i - 1] == QR_MODE_8BIT) {
            Absorb(i - 1, i);
            --i;
        }
        if (i < m_ncDataBlock - 2 && m_byBlockMode[i + 2] == QR_MODE_8BIT) Absorb(i + 1, i + 2);
        m_byBlockMode[i] = QR_MODE_8BIT;
        Absorb(i, i + 1);
        // The byte run has grown, which may now make it worthwhile for the run before it to join,
        // so that pair is compared again.
        if (i >= 1) --i;
    }

    // The bit stream.
    std::memset(m_byDataCodeWord, 0, sizeof m_byDataCodeWord);
    int pos = 0;
    // Start of the current run in the data; it moves on by the run's byte length.
    int at = 0;
    for (int b = 0; b < m_ncDataBlock && pos != -1; ++b) {
        const int mode = m_byBlockMode[b];
        const int n = m_nBlockLength[b];
        static constexpr int kIndicator[4] = {1, 2, 4, 8};
        pos = PutBits(pos, kIndicator[mode], 4);
        // The count is in characters, which for kanji means pairs of bytes.
        pos = PutBits(pos, mode == QR_MODE_KANJI ? n / 2 : n, kCountBits[mode][group]);
        switch (mode) {
        case QR_MODE_NUMERIC:
            // Three digits go into 10 bits, a remaining two into 7 and a single one into 4:
            // "12345" becomes 123 in 10 bits and 45 in 7.
            for (int k = 0; k < n; k += 3) {
                const int left = n - k;
                if (left >= 3)
                    pos = PutBits(pos,
                                  (data[at + k] - '0') * 100 + (data[at + k + 1] - '0') * 10 +
                                      (data[at + k + 2] - '0'),
                                  10);
                else if (left == 2)
                    pos = PutBits(pos, (data[at + k] - '0') * 10 + (data[at + k + 1] - '0'), 7);
                else
                    pos = PutBits(pos, data[at + k] - '0', 4);
            }
            break;
        case QR_MODE_ALNUM:
            // Two characters share 11 bits: "AC" is 10 * 45 + 12 = 462. A last odd character takes
            // 6 bits.
            for (int k = 0; k < n; k += 2) {
                if (n - k >= 2)
                    pos = PutBits(pos,
                                  AlphanumericValue(data[at + k]) * 45 +
                                      AlphanumericValue(data[at + k + 1]),
                                  11);
                else
                    pos = PutBits(pos, AlphanumericValue(data[at + k]), 6);
            }
            break;
        case QR_MODE_8BIT:
            for (int k = 0; k < n; ++k)
                pos = PutBits(pos, data[at + k], 8);
            break;
        default:
            for (int k = 0; k + 1 < n; k += 2)
                pos = PutBits(pos, KanjiValue(data[at + k], data[at + k + 1]), 13);
            break;
        }
        at += n;
    }
    // Holds -1 after an overflow, so the length means something only when the function returned
    // TRUE.
    m_ncDataCodeWordBit = pos;
    return pos != -1;
}

// The count widths depend on the version group, so the stream is rebuilt for each group tried. The
// smallest version that fits is returned, 0 if there is none, and the buffers keep the stream of
// that version's group for Encode. m_nLevel must be set before the call.
int CQR_Encode::FindVersion(int requested, const BYTE* data, int length) {
    // Starting in the group of the requested version gives the count widths that this version
    // needs: a request for 12 starts with version 10. An automatic request passes 0 and starts at
    // version 1.
    const int start = requested >= 27 ? 2 : requested >= 10 ? 1 : 0;
    static constexpr int kFirst[3] = {1, 10, 27};
    static constexpr int kLast[3] = {9, 26, 40};
    for (int group = start; group <= 2; ++group) {
        if (!BuildBitStream(data, length, group)) continue;
        const int need = (m_ncDataCodeWordBit + 7) / 8;
        for (int v = kFirst[group]; v <= kLast[group]; ++v)
            if (kVersions[v].dataCodewords[m_nLevel] >= need) return v;
    }
    return 0;
}

void CQR_Encode::AppendECCodewords(const BYTE* block, int dataCount, int ecCount, BYTE* out) {
    // The remainder of the division by the generator, kept in a shift
    // register of ecCount bytes while the data bytes pass through.
    const Generator* g = FindGenerator(ecCount);
    BYTE* r = m_byRSWork;
    std::memset(r, 0, sizeof m_byRSWork);
    for (int i = 0; i < dataCount; ++i) {
        // The byte leaving the register plus the incoming data byte is the multiple of the
        // generator to subtract in this step.
        const BYTE factor = static_cast<BYTE>(block[i] ^ r[0]);
        std::memmove(r, r + 1, ecCount - 1);
        r[ecCount - 1] = 0;
        // A zero factor would change nothing and has no logarithm. Otherwise each coefficient is
        // multiplied by adding exponents, which the doubled exp table allows without a modulo.
        if (factor) {
            const int a = kGF.log[factor];
            for (int j = 0; j < ecCount; ++j)
                r[j] ^= kGF.exp[g->exponents[j] + a];
        }
    }
    std::memcpy(out, r, ecCount);
}

// A mask of -1 asks for the automatic choice. maxVersion limits the automatic version only, while
// a fixed version must be 1 to 40 and large enough. On FALSE the members may already hold parts of
// the failed attempt.
BOOL CQR_Encode2::Encode(int level, int version, int maxVersion, BOOL automatic, int mask,
                         const BYTE* data, int length) {
    if (level < 0 || level > 3 || mask < -1 || mask > 7 || !data) return FALSE;
    if (!automatic && (version < 1 || version > QR_VERSION_MAX)) return FALSE;
    m_nLevel = level;
    m_nMaskingNo = mask;
    // Without a length the data is taken as zero-terminated text, so data containing zero bytes
    // must come with its length.
    if (length <= 0) length = static_cast<int>(std::strlen(reinterpret_cast<const char*>(data)));
    if (length == 0) return FALSE;

    const int v = FindVersion(automatic ? 0 : version, data, length);
    if (v == 0) return FALSE;
    if (automatic) {
        if (v > maxVersion) return FALSE;
        m_nVersion = v;
    } else {
        // Data that fits a smaller version still gets the requested one. A result above the
        // request, including one from a later group, means that the data is too long.
        if (v > version) return FALSE;
        m_nVersion = version;
    }

    const QRVersionInfo& info = kVersions[m_nVersion];
    const int k = info.dataCodewords[level];
    // The terminator is up to four zero bits, fewer when the capacity ends before. The buffer is
    // zero already, so only the count moves: 150 bits in version 1-L, which holds 152, gain two.
    const int term = 8 * k - m_ncDataCodeWordBit;
    m_ncDataCodeWordBit += term < 4 ? term : 4;
    // The rest of a begun byte stays zero and the two fill bytes alternate from the next one. With
    // 45 bits in use, index 6 gets 0xEC and index 7 gets 0x11.
    for (int i = (m_ncDataCodeWordBit + 7) / 8, pad = 0; i < k; ++i, pad ^= 1)
        m_byDataCodeWord[i] = pad ? 0x11 : 0xEC;

    const QRBlockGroup& g1 = info.blocks[level][0];
    const QRBlockGroup& g2 = info.blocks[level][1];
    const int blocks = g1.count + g2.count;
    const int ec = g1.total - g1.data;
    m_ncAllCodeWord = info.totalCodewords;
    std::memset(m_byAllCodeWord, 0, sizeof m_byAllCodeWord);

    int src = 0;
    for (int b = 0; b < blocks; ++b) {
        const bool second = b >= g1.count;
        const int d = second ? g2.data : g1.data;
        // Codeword j of all blocks stands together, so block b owns every blocks-th place.
        for (int j = 0; j < g1.data; ++j)
            m_byAllCodeWord[j * blocks + b] = m_byDataCodeWord[src + j];
        // The one extra codeword of the longer blocks follows after the common part. In version
        // 5-Q block 2 puts its sixteenth at 15 * 4 + 0 = 60, and the correction codewords begin at
        // k = 62.
        if (second)
            m_byAllCodeWord[g1.data * blocks + (b - g1.count)] = m_byDataCodeWord[src + g1.data];
        BYTE ecw[QR_RS_WORK];
        // Correction is computed over the block as it lies in the stream, before interleaving.
        AppendECCodewords(&m_byDataCodeWord[src], d, ec, ecw);
        for (int j = 0; j < ec; ++j)
            m_byAllCodeWord[k + j * blocks + b] = ecw[j];
        src += d;
    }

    // BuildMatrix and the placing methods all read this size, so it is set before the call.
    m_nSymbleSize = m_nVersion * 4 + 17;
    BuildMatrix();
    return TRUE;
}

// ---- the module matrix ----

void CQR_Encode::PlaceFinderPattern(int x, int y) {
    // Seven modules per row, leftmost in the highest bit: 0x41 is dark, five light, dark. The
    // matrix is indexed by column, then row.
    static constexpr BYTE kRows[7] = {0x7F, 0x41, 0x5D, 0x5D, 0x5D, 0x41, 0x7F};
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j)
            m_byModuleData[x + j][y + i] =
                (kRows[i] & (1 << (6 - j))) ? (F_FUNCTION | F_FUNC_DARK) : F_FUNCTION;
}

void CQR_Encode::PlaceAlignmentPattern(int x, int y) {
    static constexpr BYTE kRows[5] = {0x1F, 0x11, 0x15, 0x11, 0x1F};
    // Skips the centres that fall on the finder patterns. It tests for any reserved module, which
    // is why the timing lines have to be drawn after the alignment patterns.
    if (m_byModuleData[x][y] & F_FUNCTION) return;
    x -= 2;
    y -= 2;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            m_byModuleData[x + j][y + i] =
                (kRows[i] & (1 << (4 - j))) ? (F_FUNCTION | F_FUNC_DARK) : F_FUNCTION;
}

void CQR_Encode::PlaceVersionInfo() {
    if (m_nVersion < 7) return;
    // Six version bits followed by the 12-bit remainder of dividing by 0x1F25. Version 7 starts as
    // 0x7000, leaves 0xC94 and gives the word 0x7C94. Versions below 7 carry no such block.
    int rem = m_nVersion << 12;
    for (int bit = 17; bit >= 12; --bit)
        if (rem & (1 << bit)) rem ^= 0x1F25 << (bit - 12);
    const int word = (m_nVersion << 12) | rem;
    for (int k = 0; k < 18; ++k) {
        const BYTE v = (word & (1 << k)) ? (F_FUNCTION | F_FUNC_DARK) : F_FUNCTION;
        // The bits fill a block six by three beside the top right finder, and its mirror image
        // beside the bottom left one.
        const int a = k / 3, b = m_nSymbleSize - 11 + k % 3;
        m_byModuleData[a][b] = v;
        m_byModuleData[b][a] = v;
    }
}

void CQR_Encode::PlaceFunctionPatterns() {
    const int size = m_nSymbleSize;
    PlaceFinderPattern(0, 0);
    PlaceFinderPattern(size - 7, 0);
    PlaceFinderPattern(0, size - 7);
    // The light separators, eight modules along the two inner sides of each finder.
    for (int i = 0; i < 8; ++i) {
        m_byModuleData[i][7] = m_byModuleData[7][i] = F_FUNCTION;
        m_byModuleData[size - 8][i] = m_byModuleData[size - 8 + i][7] = F_FUNCTION;
        m_byModuleData[i][size - 8] = m_byModuleData[7][size - 8 + i] = F_FUNCTION;
    }
    // Format areas, reserved light until the format is written.
    for (int i = 0; i < 9; ++i)
        m_byModuleData[i][8] = m_byModuleData[8][i] = F_FUNCTION;
    // The second format strip. It also reserves the place of the fixed dark module, which
    // PlaceFormatInfo sets.
    for (int i = 0; i < 8; ++i)
        m_byModuleData[size - 8 + i][8] = m_byModuleData[8][size - 8 + i] = F_FUNCTION;
    PlaceVersionInfo();

    const QRVersionInfo& info = kVersions[m_nVersion];
    int centres[7];
    int n = 0;
    // Version 1 has no alignment patterns, so the list stays empty and the 6 is not added either.
    if (info.alignCount) {
        centres[n++] = 6;
        for (int i = 0; i < info.alignCount; ++i)
            centres[n++] = info.align[i];
    }
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            PlaceAlignmentPattern(centres[a], centres[b]);

    // Drawn over the alignment patterns centred on row or column 6, where the colours agree
    // because all centres are even. It starts at 8, inside the reserved format strip, so it must
    // also follow that step or those two modules would end up light.
    for (int i = 8; i <= size - 9; ++i) {
        const BYTE v = (i % 2 == 0) ? (F_FUNCTION | F_FUNC_DARK) : F_FUNCTION;
        m_byModuleData[i][6] = v;
        m_byModuleData[6][i] = v;
    }
}

void CQR_Encode::PlaceCodewords() {
    const int size = m_nSymbleSize;
    int bit = 0;
    const int totalBits = m_ncAllCodeWord * 8;
    bool upward = true;
    // The codewords run in columns two wide, from the right edge, alternately up and down, taking
    // the right module before the left.
    for (int right = size - 1; right >= 1; right -= 2) {
        // Stepping over column 6 leaves the pairs 5-4, 3-2 and 1-0; without it the last pairs
        // would be shifted by one.
        if (right == 6) right = 5; // the timing column is never used
        for (int step = 0; step < size; ++step) {
            const int y = upward ? size - 1 - step : step;
            for (int dx = 0; dx < 2; ++dx) {
                const int x = right - dx;
                if (m_byModuleData[x][y] & F_FUNCTION) continue;
                // Modules left over after the last codeword stay light here, but are masked like
                // the others.
                if (bit < totalBits && (m_byAllCodeWord[bit / 8] & (0x80 >> (bit % 8))))
                    m_byModuleData[x][y] |= F_DATA_DARK;
                ++bit;
            }
        }
        upward = !upward;
    }
}

namespace {

// i is the row, j the column.
template <int Mask> constexpr bool MaskCondition(int i, int j) {
    // True means that the module is inverted; the last branch is mask 7.
    if constexpr (Mask == 0)
        return (i + j) % 2 == 0;
    else if constexpr (Mask == 1)
        return i % 2 == 0;
    else if constexpr (Mask == 2)
        return j % 3 == 0;
    else if constexpr (Mask == 3)
        return (i + j) % 3 == 0;
    else if constexpr (Mask == 4)
        return (i / 2 + j / 3) % 2 == 0;
    else if constexpr (Mask == 5)
        return (i * j) % 2 + (i * j) % 3 == 0;
    else if constexpr (Mask == 6)
        return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    else
        return ((i * j) % 3 + (i + j) % 2) % 2 == 0;
}

// Every condition repeats every 12 rows and every 12 columns (periods 2, 3,
// 4 and 6), so twelve column patterns per mask hold them all and the module
// loop has no division and no branch left.
constexpr int kMaskPeriod = 12;
using MaskPatterns = std::array<std::array<std::array<BYTE, QR_SIZE_MAX>, kMaskPeriod>, 8>;
constexpr MaskPatterns MakeMaskPatterns() {
    MaskPatterns t{};
    for (int j = 0; j < kMaskPeriod; ++j)
        for (int i = 0; i < QR_SIZE_MAX; ++i) {
            // The bool is stored as 0 or 1, the very bit of F_VALUE, so ApplyMask can XOR it in
            // directly.
            t[0][j][i] = MaskCondition<0>(i, j);
            t[1][j][i] = MaskCondition<1>(i, j);
            t[2][j][i] = MaskCondition<2>(i, j);
            t[3][j][i] = MaskCondition<3>(i, j);
            t[4][j][i] = MaskCondition<4>(i, j);
            t[5][j][i] = MaskCondition<5>(i, j);
            t[6][j][i] = MaskCondition<6>(i, j);
            t[7][j][i] = MaskCondition<7>(i, j);
        }
    return t;
}
constexpr MaskPatterns kMaskPatterns = MakeMaskPatterns();

} // namespace

void CQR_Encode::ApplyMask(int mask) {
    static_assert(F_DATA_DARK == 0x02 && F_VALUE == 0x01);
    const int size = m_nSymbleSize;
    // A number outside 0 to 7 is treated as mask 7.
    const auto& patterns = kMaskPatterns[mask >= 0 && mask < 8 ? mask : 7];
    for (int j = 0; j < size; ++j) { // column
        const BYTE* pattern = patterns[j % kMaskPeriod].data();
        BYTE* column = m_byModuleData[j];
        for (int i = 0; i < size; ++i) { // row
            const BYTE m = column[i];
            // Shifting right by one moves the raw data bit onto F_VALUE, which the assertion above
            // protects. The raw bit stays and the old value is replaced, so masks can be tried one
            // after another.
            const BYTE value = static_cast<BYTE>(((m >> 1) & 1) ^ pattern[i]);
            const BYTE masked = static_cast<BYTE>((m & ~F_VALUE) | value);
            column[i] = (m & F_FUNCTION) ? m : masked;
        }
    }
}

void CQR_Encode::PlaceFormatInfo(int mask) {
    // The two bits for L, M, Q and H do not follow the numbering of the levels.
    static constexpr int kLevelBits[4] = {1, 0, 3, 2};
    const int data = (kLevelBits[m_nLevel] << 3) | mask;
    int rem = data << 10;
    for (int bit = 14; bit >= 10; --bit)
        if (rem & (1 << bit)) rem ^= 0x537 << (bit - 10);
    // Five data bits and a ten-bit remainder, then a fixed XOR so that the word is not all light
    // for M with mask 0. M with mask 5 gives 5 << 10 = 0x1400, remainder 0xDC, and 0x14DC ^ 0x5412
    // = 0x40CE.
    const int word = ((data << 10) | rem) ^ 0x5412;
    const int size = m_nSymbleSize;
    auto set = [&](int x, int y, int k) {
        m_byModuleData[x][y] = (word & (1 << k)) ? (F_FUNCTION | F_FUNC_DARK) : F_FUNCTION;
    };
    // The first copy goes round the top left finder. Bits 6 to 8 are set singly below, because the
    // path jumps over the timing lines at row and column 6.
    for (int k = 0; k <= 5; ++k)
        set(8, k, k);
    set(8, 7, 6);
    set(8, 8, 7);
    set(7, 8, 8);
    for (int k = 9; k <= 14; ++k)
        set(14 - k, 8, k);
    // The second copy is split: bits 0 to 7 along row 8 from the right edge, bits 8 to 14 down
    // column 8 to the bottom edge.
    for (int k = 0; k <= 7; ++k)
        set(size - 1 - k, 8, k);
    for (int k = 8; k <= 14; ++k)
        set(8, size - 15 + k, k);
    // Always dark, whatever the format word; the strip above begins one module further down.
    m_byModuleData[8][size - 8] = F_FUNCTION | F_FUNC_DARK;
}

namespace {

// One line of the matrix (a column or a row) as a bit set: module m at bit
// m + kLinePad, with light modules beyond both ends, since outside the symbol
// counts as light. Five words hold the largest symbol, its padding and the
// farthest look-ahead below.
constexpr int kLinePad = 4;
constexpr int kLineWords = 5;
using LineBits = uint64_t[kLineWords];

// Bit b of the result is bit b + k of the line, for the word w (0 <= k < 64).
inline uint64_t Ahead(const uint64_t* line, int w, int k) {
    // k = 0 is handled apart because a shift by 64 is undefined. For other k, word w + 1 must
    // exist.
    return k == 0 ? line[w] : (line[w] >> k) | (line[w + 1] << (64 - k));
}

// Bits 0..last of word w.
inline uint64_t UpTo(int w, int last) {
    // How many bits of this word are wanted. With last = 65, word 0 is full and word 1 gets two
    // bits, the mask 3.
    const int n = last + 1 - 64 * w;
    if (n <= 0) return 0;
    return n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
}

// Bits set, without a library call: the baseline x86-64 has no population
// count instruction and std::popcount then calls a table routine.
inline int CountBits(uint64_t v) {
    // Adds up the bits in pairs, then in fours, then in bytes; the multiplication gathers the byte
    // sums in the top byte, where 64 still fits.
    v = v - ((v >> 1) & 0x5555555555555555ull);
    v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((v * 0x0101010101010101ull) >> 56);
}

// Scores of one line. Bit b of every mask below stands for module b: with the
// padding, Ahead(k) is then module b + k - kLinePad.
int ScoreLine(const uint64_t* line, int size, int words) {
    int windows = 0, firsts = 0, finders = 0;
    for (int w = 0; w < words; ++w) {
        // With the padding of four, x[4] is module b itself, x[0] to x[3] are the four before it
        // and x[5] to x[14] the ten after it.
        uint64_t x[15];
        for (int k = 0; k < 15; ++k)
            x[k] = Ahead(line, w, k);
        // Runs of one colour: a run of n >= 5 scores n - 2, that is one for
        // each of its n - 4 windows of five equal modules plus two for its
        // first window (one whose left neighbour window is not all equal).
        uint64_t eq[8];
        for (int k = 3; k < 8; ++k)
            eq[k] = ~(x[k] ^ x[k + 1]);
        // All five modules from b on are equal; the limit drops windows that would reach past the
        // symbol.
        const uint64_t five = eq[4] & eq[5] & eq[6] & eq[7] & UpTo(w, size - 5);
        // The same window one module earlier. Module 0 has none, so its bit is cleared; otherwise
        // the light padding would pass for the start of a light run at the edge. A run of 7 has 3
        // windows and one first window: 3 + 2 = 5 points.
        const uint64_t fivePrev =
            eq[3] & eq[4] & eq[5] & eq[6] & (w == 0 ? ~uint64_t{1} : ~uint64_t{0});
        windows += CountBits(five);
        firsts += CountBits(five & ~fivePrev);
        // Finder-like sequences dark, light, dark, dark, dark, light, dark,
        // light on both sides, with four light modules on at least one side.
        const uint64_t core = ~x[3] & x[4] & ~x[5] & x[6] & x[7] & x[8] & ~x[9] & x[10] & ~x[11];
        // The core already demands one light module on both sides, so three more on either side
        // make the four.
        const uint64_t side = ~(x[0] | x[1] | x[2]) | ~(x[12] | x[13] | x[14]);
        finders += CountBits(core & side & UpTo(w, size - 7));
    }
    return windows + 2 * firsts + 40 * finders;
}

} // namespace

// Scores the matrix as it stands, so the mask and its format bits must have been placed before.
// Lower is better.
int CQR_Encode::ScorePenalty() const {
    // The automatic mask scores all eight masks, and this is where an encode
    // spends its time: the matrix is turned into bit sets of its columns, and
    // every rule counts whole words at once. Along a column the bits of one
    // word are neighbours; across the columns (the rules for rows) the words
    // of neighbouring columns are combined, each bit standing for one row.
    const int size = m_nSymbleSize;
    const int words = (size + 63) / 64; // words of the module positions
    LineBits cols[QR_SIZE_MAX];
    for (int x = 0; x < size; ++x) {
        const BYTE* column = m_byModuleData[x];
        // Module y at bit y first, sixteen modules at a time where the vector
        // unit allows, then moved up by the padding.
        uint64_t raw[kLineWords] = {};
        int y = 0;
#if defined(__SSE2__)
        // Dark means masked data or a dark pattern module. The raw data bit is left out, as it is
        // the state before masking.
        const __m128i darkBits = _mm_set1_epi8(static_cast<char>(F_VALUE | F_FUNC_DARK));
        const __m128i zero = _mm_setzero_si128();
        for (; y + 16 <= size; y += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + y));
            const int light = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, darkBits), zero));
            // The comparison marks the light modules, so the result is inverted and cut to its 16
            // bits. y is a multiple of 16, so the group lies within one word.
            raw[y >> 6] |= static_cast<uint64_t>(~light & 0xFFFF) << (y & 63);
        }
#endif
        // Takes the modules that do not fill a group of sixteen, or the whole column where SSE2 is
        // not available.
        for (; y < size; ++y)
            if (column[y] & (F_VALUE | F_FUNC_DARK)) raw[y >> 6] |= uint64_t{1} << (y & 63);
        uint64_t* bits = cols[x];
        bits[0] = raw[0] << kLinePad;
        // The four highest bits of the previous word move into the padding gap of this one.
        for (int w = 1; w < kLineWords; ++w)
            bits[w] = (raw[w] << kLinePad) | (raw[w - 1] >> (64 - kLinePad));
    }

    int score = 0;
    for (int x = 0; x < size; ++x)
        score += ScoreLine(cols[x], size, words);

    // Rows: word w of every column, with four light columns before the symbol
    // and eleven after it, so that c[x + kLinePad] is column x.
    const int rowWords = (size + kLinePad + 63) / 64;
    // The padding can push the last rows into one more word: 61 modules need one word, but 61 + 4
    // bits need two. rowWords allows for that.
    int windows = 0, firsts = 0, finders = 0, blocks = 0, darkCount = 0;
    for (int w = 0; w < rowWords; ++w) {
        uint64_t c[QR_SIZE_MAX + 16] = {};
        for (int x = 0; x < size; ++x)
            c[x + kLinePad] = cols[x][w];
        // Rows 0..size-1 sit at bits kLinePad..size+kLinePad-1.
        const uint64_t rowsHere = UpTo(w, size + kLinePad - 1) & ~UpTo(w, kLinePad - 1);
        const uint64_t* at = c + kLinePad;
        // One bit per row, set where column x and the next column have the same colour.
        auto same = [&](int x) { return ~(at[x] ^ at[x + 1]); };
        for (int x = 0; x + 5 <= size; ++x) {
            const uint64_t five = same(x) & same(x + 1) & same(x + 2) & same(x + 3) & rowsHere;
            const uint64_t fivePrev =
                x == 0 ? 0 : same(x - 1) & same(x) & same(x + 1) & same(x + 2);
            windows += CountBits(five);
            firsts += CountBits(five & ~fivePrev);
        }
        for (int x = 0; x + 7 <= size; ++x) {
            // The same sequence as in ScoreLine, with neighbouring columns in place of shifted
            // words; the zero columns around c supply the light surroundings.
            const uint64_t core = ~at[x - 1] & at[x] & ~at[x + 1] & at[x + 2] & at[x + 3] &
                                  at[x + 4] & ~at[x + 5] & at[x + 6] & ~at[x + 7];
            const uint64_t side =
                ~(at[x - 2] | at[x - 3] | at[x - 4]) | ~(at[x + 8] | at[x + 9] | at[x + 10]);
            finders += CountBits(core & side & rowsHere);
        }
        // 2 x 2 blocks of one colour: rows y and y + 1 of columns x and x + 1,
        // counted at the bit of row y.
        const uint64_t blockRows = UpTo(w, size + kLinePad - 2) & ~UpTo(w, kLinePad - 1);
        for (int x = 0; x + 1 < size; ++x) {
            const uint64_t a0 = at[x], b0 = at[x + 1];
            // The row below each bit. The row below bit 63 is bit 0 of the column's next word.
            const uint64_t a1 = (a0 >> 1) | (w + 1 < kLineWords ? cols[x][w + 1] << 63 : 0);
            const uint64_t b1 = (b0 >> 1) | (w + 1 < kLineWords ? cols[x + 1][w + 1] << 63 : 0);
            blocks += CountBits(~(a0 ^ a1) & ~(a0 ^ b0) & ~(a1 ^ b1) & blockRows);
        }
        // The padding is light, so it adds nothing and needs no mask.
        for (int x = 0; x < size; ++x)
            darkCount += CountBits(at[x]);
    }
    score += windows + 2 * firsts + 40 * finders + 3 * blocks;

    // Balance of light and dark.
    const int light = size * size - darkCount;
    // Ten points for each full 5 percent away from half. With 180 dark modules of 441, 261 are
    // light, which is 59 percent; 9 / 5 = 1 gives 10 points.
    const int k = std::abs(50 - (100 * light) / (size * size));
    score += (k / 5) * 10;
    return score;
}

// The function patterns have to be down before the codewords, which flow round every reserved
// module. At the end each module is reduced to 1 for dark or 0 for light; the flags are then gone,
// so another mask needs a new build.
void CQR_Encode::BuildMatrix() {
    std::memset(m_byModuleData, 0, sizeof m_byModuleData);
    PlaceFunctionPatterns();
    PlaceCodewords();
    if (m_nMaskingNo == -1) {
        int best = 0, bestScore = 0;
        for (int m = 0; m < 8; ++m) {
            ApplyMask(m);
            // The format modules depend on the mask and count in the score, so they are written
            // before each scoring.
            PlaceFormatInfo(m);
            const int s = ScorePenalty();
            // Mask 0 sets the first mark; after that only a strictly lower score wins, so on a tie
            // the lowest mask number is kept.
            if (m == 0 || s < bestScore) {
                best = m;
                bestScore = s;
            }
        }
        // Replaces the -1, so the member tells which mask was chosen; Encode sets it afresh from
        // its argument.
        m_nMaskingNo = best;
    }
    // After the trials the matrix still carries mask 7, so the chosen mask and its format bits
    // must be applied once more.
    ApplyMask(m_nMaskingNo);
    PlaceFormatInfo(m_nMaskingNo);
    // Beyond the symbol the matrix stays all zero from the start.
    for (int x = 0; x < m_nSymbleSize; ++x)
        for (int y = 0; y < m_nSymbleSize; ++y)
            m_byModuleData[x][y] = (m_byModuleData[x][y] & (F_VALUE | F_FUNC_DARK)) ? 1 : 0;
}
