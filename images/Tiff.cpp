/*
 * Turns the first image of a TIFF file into a bitmap held in one global memory block. CTiff::Read
 * takes the path, closes the caller's file, checks the size through TiffReadHeader and has
 * ReadBody load the pixels through TiffReadFile; both functions open the file anew with their own
 * TiffFileReader. The reader loads the directory into memory, ReadInfo reduces it to a TiffInfo,
 * and that drives the header, the palette and the strip loop. Strips are read one at a time,
 * decoded into a zeroed buffer and copied bottom-up into the bitmap. A directory that cannot be
 * read refuses the file, while short or broken strip data leaves zero pixels.
 */
#include "images/Tiff.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr WORD kImageWidth = 256, kImageLength = 257, kBitsPerSample = 258, kCompression = 259,
               kPhotometric = 262, kFillOrder = 266, kStripOffsets = 273, kSamplesPerPixel = 277,
               kRowsPerStrip = 278, kStripByteCounts = 279, kMinSample = 280, kMaxSample = 281,
               kPlanar = 284, kColorMap = 320;

// One directory entry. The field bytes stay as they lie in the file, because they hold either the
// values or the offset of the values; atOffset tells which, and type tells how to split them.
struct TiffEntry {
    WORD tag = 0;
    WORD type = 0;
    DWORD count = 0;
    BYTE field[4]{};
    bool atOffset = false;
    uint64_t valueSize = 0;
};

// One read's state: the open file, the byte order and the first directory.
class TiffFileReader {
public:
    uint64_t FileSize() const { return m_file.GetLength(); }
    // Leaves the reader ready for ReadDirectory. The byte order must be settled before the first
    // Word call: the bytes 00 2A give 42 only as big-endian, 2A 00 only as little-endian.
    bool Open(const std::string& path) {
        if (!m_file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return false;
        BYTE head[8];
        if (!ReadExact(m_file, head, 8)) return false;
        if (head[0] == 'I' && head[1] == 'I')
            m_bigEndian = false;
        else if (head[0] == 'M' && head[1] == 'M')
            m_bigEndian = true;
        else
            return false;
        if (Word(head + 2) != 42) return false;
        m_directory = Long(head + 4);
        return true;
    }

    // Needs a successful Open, and appends to m_entries without clearing it, so it belongs once in
    // a reader's life. A directory cut short gives false.
    bool ReadDirectory() {
        BYTE countBytes[2];
        if (!SeekTo(m_file, m_directory) || !ReadExact(m_file, countBytes, 2)) return false;
        const WORD count = Word(countBytes);
        for (WORD i = 0; i < count; ++i) {
            BYTE raw[12];
            if (!ReadExact(m_file, raw, 12)) return false;
            TiffEntry e;
            e.tag = Word(raw);
            e.type = Word(raw + 2);
            e.count = Long(raw + 4);
            std::memcpy(e.field, raw + 8, 4);
            const int unit = TypeSize(e.type);
            // Entries of other types are passed over; they never fail a read.
            if (unit == 0) continue;
            // Widened before multiplying, since a large count times the unit does not fit 32 bits.
            e.valueSize = static_cast<uint64_t>(unit) * e.count;
            // Up to four bytes lie in the field itself: two SHORTs make 4 and fit, three make 6
            // and lie elsewhere. A type 5 value takes 8 bytes and cannot fit.
            e.atOffset = e.type == 5 || e.valueSize > 4;
            m_entries.push_back(e);
        }
        return true;
    }

    // The first entry wins when a tag is repeated. The pointer leads into m_entries, so it holds
    // until that list grows or the reader is destroyed.
    const TiffEntry* Find(WORD tag) const {
        for (const auto& e : m_entries)
            if (e.tag == tag) return &e;
        return nullptr;
    }

    // Value i of an entry of BYTE, SHORT or LONG type, loaded from its offset
    // when it does not fit the field; nullopt when it is not in the file.
    std::optional<DWORD> Value(const TiffEntry& e, DWORD i) {
        if (i >= e.count) return std::nullopt;
        const int unit = TypeSize(e.type);
        if (e.type == 5 || unit == 0 || unit > 4) return std::nullopt;
        BYTE v[4]{};
        if (!e.atOffset) {
            // Stays within the four bytes, as i is below count and valueSize is at most 4. Values
            // are packed from the left in either byte order: in a big-endian file a SHORT field of
            // 01 00 00 00 is 256, where a LONG read would give 16777216.
            std::memcpy(v, e.field + static_cast<size_t>(i) * unit, unit);
        } else {
            // Summed in 64 bits, so a large offset plus a large index cannot wrap round to a place
            // inside the file.
            const uint64_t at = static_cast<uint64_t>(Long(e.field)) + uint64_t(i) * unit;
            if (!SeekTo(m_file, at) || !ReadExact(m_file, v, unit)) return std::nullopt;
        }
        switch (unit) {
        case 1:
            return v[0];
        case 2:
            return Word(v);
        default:
            return Long(v);
        }
    }

    // All values of an array entry, read in one go and bounded by the file.
    bool Values(const TiffEntry& e, std::vector<DWORD>& out) {
        out.clear();
        const int unit = TypeSize(e.type);
        if (e.type == 5 || unit == 0 || unit > 4) return false;
        // Checked before the buffer is made, because count comes from the file: 4294967295 LONGs
        // would ask for about 16 GB.
        if (e.valueSize > FileLength(m_file) + 4) return false;
        std::vector<BYTE> raw(static_cast<size_t>(e.valueSize));
        if (!e.atOffset)
            std::memcpy(raw.data(), e.field, raw.size());
        else if (!SeekTo(m_file, Long(e.field)) || !ReadExact(m_file, raw.data(), raw.size()))
            return false;
        out.resize(e.count);
        for (DWORD i = 0; i < e.count; ++i) {
            const BYTE* p = raw.data() + static_cast<size_t>(i) * unit;
            out[i] = unit == 1 ? p[0] : unit == 2 ? Word(p) : Long(p);
        }
        return true;
    }

    WORD Word(const BYTE* p) const {
        return m_bigEndian ? static_cast<WORD>((p[0] << 8) | p[1])
                           : static_cast<WORD>(p[0] | (p[1] << 8));
    }
    // The bytes are widened to DWORD before shifting; as plain int, a first byte of 0x80 or more
    // would be shifted into the sign bit.
    DWORD Long(const BYTE* p) const {
        return m_bigEndian
                   ? (DWORD(p[0]) << 24) | (DWORD(p[1]) << 16) | (DWORD(p[2]) << 8) | p[3]
                   : DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
    }
    // Bytes per value of the types BYTE, ASCII, SHORT, LONG and RATIONAL, numbered 1 to 5. The 0
    // for other types makes ReadDirectory drop the entry.
    static int TypeSize(WORD type) {
        switch (type) {
        case 1:
        case 2:
            return 1;
        case 3:
            return 2;
        case 4:
            return 4;
        case 5:
            return 8;
        default:
            return 0;
        }
    }

    CFile& File() { return m_file; }

private:
    CFile m_file;
    bool m_bigEndian = false;
    DWORD m_directory = 0;
    std::vector<TiffEntry> m_entries;
};

// Starts with the values that stand when a tag is missing; a missing photometric tag thus counts
// as 0, white for sample 0. After ReadInfo succeeds, rowsPerStrip lies between 1 and height.
struct TiffInfo {
    int width = 0;
    int height = 0;
    int samplesPerPixel = 1;
    int bitsPerPixel = 0;
    int photometric = 0;
    int compression = 1;
    uint64_t rowsPerStrip = 0;
};

// Single values are taken as 16-bit numbers and the size as signed 16-bit,
// so a side of more than 32767 pixels is refused rather than wrapped.
bool ReadInfo(TiffFileReader& r, TiffInfo& info) {
    // Gives nothing both for a missing tag and for one whose value cannot be loaded. For width and
    // height that refuses the file; the other tags read this way keep their defaults.
    auto single = [&](WORD tag) -> std::optional<DWORD> {
        const TiffEntry* e = r.Find(tag);
        if (!e) return std::nullopt;
        return r.Value(*e, 0);
    };
    auto width = single(kImageWidth), height = single(kImageLength);
    if (!width || !height) return false;
    if (*width < 1 || *width > 32767 || *height < 1 || *height > 32767) return false;
    info.width = static_cast<int>(*width);
    info.height = static_cast<int>(*height);
    // TIFF's own defaults stand for absent tags: one bit, no compression.
    info.bitsPerPixel = 1;
    if (const TiffEntry* e = r.Find(kBitsPerSample)) {
        // One value per sample: 8, 8, 8 add up to 24 and 5, 5, 5 to 15. At most eight samples
        // capped at 64 keep the sum within 512. Sums that no branch of PaletteKind knows are
        // refused there, not here.
        if (e->count == 0 || e->count > 8) return false;
        std::vector<DWORD> bits;
        if (!r.Values(*e, bits)) return false;
        int sum = 0;
        for (DWORD b : bits)
            sum += static_cast<int>(std::min<DWORD>(b, 64));
        info.bitsPerPixel = sum;
    }
    if (auto v = single(kCompression)) info.compression = static_cast<WORD>(*v);
    if (auto v = single(kPhotometric)) info.photometric = static_cast<WORD>(*v);
    if (auto v = single(kSamplesPerPixel)) info.samplesPerPixel = static_cast<WORD>(*v);
    // An absent or zero RowsPerStrip means one strip for the whole image.
    info.rowsPerStrip = static_cast<uint64_t>(info.height);
    // A file may give 4294967295 to say "one strip"; cut to the height, an image of 100 rows gets
    // 100. The cut also bounds the strip buffers in TiffReadFile.
    if (auto v = single(kRowsPerStrip); v && *v != 0)
        info.rowsPerStrip = std::min<uint64_t>(*v, static_cast<uint64_t>(info.height));
    return true;
}

// Sorts depth and photometric value into the kinds FillPalette builds; 0 means the pair is not
// supported. Kinds 1, 3 and 5 are greys with white for 0, kinds 2, 4 and 6 greys with black for 0,
// 7 takes the file's colour map and 8 is RGB without a palette.
int PaletteKind(int bits, int photometric) {
    switch (bits) {
    case 1:
        return photometric == 0 ? 1 : photometric == 1 ? 2 : 0;
    case 4:
        return photometric == 0 ? 3 : photometric == 1 ? 4 : photometric == 3 ? 7 : 0;
    case 8:
        return photometric == 0 ? 5 : photometric == 1 ? 6 : photometric == 3 ? 7 : 0;
    case 15:
    case 24:
        return photometric == 2 ? 8 : 0;
    default:
        return 0;
    }
}

// The positive height announces rows from the bottom up, the order in which TiffReadFile stores
// them. A 15-bit picture is announced as 24 because its samples are widened to a byte each.
// TiffReadFile sizes the palette from biClrUsed: 2, 16 or 256 entries, and 0 for RGB.
void FillHeader(const TiffInfo& info, BITMAPINFOHEADER& bih) {
    bih = {};
    bih.biSize = 40;
    bih.biWidth = info.width;
    bih.biHeight = info.height;
    bih.biPlanes = 1;
    bih.biBitCount = static_cast<WORD>(info.bitsPerPixel == 15 ? 24 : info.bitsPerPixel);
    bih.biCompression = BI_RGB;
    bih.biXPelsPerMeter = 96;
    bih.biYPelsPerMeter = 96;
    if (info.bitsPerPixel == 1 || info.bitsPerPixel == 4 || info.bitsPerPixel == 8)
        bih.biClrUsed = 1u << info.bitsPerPixel;
}

void SetGrey(RGBQUAD& q, int v) {
    q.rgbBlue = q.rgbGreen = q.rgbRed = static_cast<BYTE>(v);
    q.rgbReserved = 0;
}

// The table must have 1 << bits entries and be zeroed beforehand, as a short colour map leaves the
// rest untouched. Kind 8 falls to the default branch and succeeds without writing. The result is
// false when a colour map is missing or cannot be loaded.
bool FillPalette(TiffFileReader& r, int kind, int bits, RGBQUAD* table) {
    const int n = bits <= 8 ? 1 << bits : 0;
    switch (kind) {
    case 1:
        SetGrey(table[0], 255);
        SetGrey(table[1], 0);
        return true;
    case 2:
        SetGrey(table[0], 0);
        SetGrey(table[1], 255);
        return true;
    case 3:
        // Entry 0 is set apart because the formula below would give 256 for it, which wraps to 0
        // in a byte and turns white into black.
        SetGrey(table[0], 255);
        for (int i = 1; i < 16; ++i)
            SetGrey(table[i], 256 - 16 * i);
        return true;
    case 4:
        for (int i = 0; i < 15; ++i)
            SetGrey(table[i], 16 * i);
        SetGrey(table[15], 255);
        return true;
    case 5:
        for (int i = 0; i < 256; ++i)
            SetGrey(table[i], 255 - i);
        return true;
    case 6:
        for (int i = 0; i < 256; ++i)
            SetGrey(table[i], i);
        return true;
    case 7: {
        const TiffEntry* e = r.Find(kColorMap);
        if (!e) return false;
        std::vector<DWORD> map;
        if (!r.Values(*e, map)) return false;
        // The map holds all reds, then all greens, then all blues as 16-bit values; the high byte
        // is kept, so 65535 becomes 255. With 768 values a third is 256, and entry 5 takes values
        // 5, 261 and 517. The bound on third keeps a short map from being read past its end.
        const size_t third = map.size() / 3;
        for (int i = 0; i < n && static_cast<size_t>(i) < third; ++i) {
            table[i].rgbRed = static_cast<BYTE>(map[i] >> 8);
            table[i].rgbGreen = static_cast<BYTE>(map[third + i] >> 8);
            table[i].rgbBlue = static_cast<BYTE>(map[2 * third + i] >> 8);
            table[i].rgbReserved = 0;
        }
        return true;
    }
    default:
        return true;
    }
}

// 5-bit samples, most significant bit first, each row starting on a byte.
void Unpack555(const BYTE* in, size_t packedRow, BYTE* out, int width, uint64_t rows) {
    for (uint64_t y = 0; y < rows; ++y) {
        const BYTE* src = in + y * packedRow;
        BYTE* dst = out + y * 3ull * width;
        // Counts through the whole row, since samples straddle bytes: the third sample takes bits
        // 10 to 14, which is byte 1 shifted down by 5 to 1. Results stay between 0 and 31;
        // TiffReadFile scales them up.
        uint64_t bit = 0;
        for (int i = 0; i < 3 * width; ++i) {
            int v = 0;
            for (int b = 0; b < 5; ++b, ++bit)
                v = (v << 1) | ((src[bit >> 3] >> (7 - (bit & 7))) & 1);
            dst[i] = static_cast<BYTE>(v);
        }
    }
}

} // namespace

// Each control byte is read as signed. From 0 up it announces c + 1 literal bytes, so 2 copies
// three; below 0 it repeats the next byte 1 - c times, so 0xFD, which is -3, writes four. -128
// does nothing. The strip is one stream, so a run may cross from one row to the next. A result
// below outSize means the input ran out, and the rest of out is left as it was.
size_t TiffDecodePackBits(const BYTE* in, size_t inSize, BYTE* out, size_t outSize) {
    size_t i = 0, o = 0;
    while (o < outSize && i < inSize) {
        const int c = static_cast<signed char>(in[i++]);
        if (c >= 0) {
            for (int k = 0; k <= c && i < inSize && o < outSize; ++k)
                out[o++] = in[i++];
            if (o >= outSize) break;
        } else if (c != -128) {
            // The input ended right after a run count, so there is no byte to repeat.
            if (i >= inSize) break;
            const BYTE v = in[i++];
            for (int k = 0; k < 1 - c && o < outSize; ++k)
                out[o++] = v;
        }
    }
    return o;
}

namespace {

// The length is part of the key because leading zeros count: for black runs 000100 is 9 pixels and
// 00000100 is 13, though both have the value 4.
struct HuffCode {
    WORD run;
    BYTE length;
    WORD code;
};

// Takes the code as bare binary digits. Their text gives the length, leading zeros included, and
// the 0b prefix gives the value: C(2, 0111) becomes run 2, length 4, code 7.
#define C(run, bits)                                                                               \
    { run, sizeof(#bits) - 1, static_cast<WORD>(0b##bits) }
// Terminating codes for white runs of 0 to 63 pixels. One of them must close each run, so a run of
// exactly 64 is the make-up code for 64 followed by the code for 0.
const HuffCode kWhiteTerm[] = {
    C(0, 00110101),  C(1, 000111),    C(2, 0111),      C(3, 1000),      C(4, 1011),
    C(5, 1100),      C(6, 1110),      C(7, 1111),      C(8, 10011),     C(9, 10100),
    C(10, 00111),    C(11, 01000),    C(12, 001000),   C(13, 000011),   C(14, 110100),
    C(15, 110101),   C(16, 101010),   C(17, 101011),   C(18, 0100111),  C(19, 0001100),
    C(20, 0001000),  C(21, 0010111),  C(22, 0000011),  C(23, 0000100),  C(24, 0101000),
    C(25, 0101011),  C(26, 0010011),  C(27, 0100100),  C(28, 0011000),  C(29, 00000010),
    C(30, 00000011), C(31, 00011010), C(32, 00011011), C(33, 00010010), C(34, 00010011),
    C(35, 00010100), C(36, 00010101), C(37, 00010110), C(38, 00010111), C(39, 00101000),
    C(40, 00101001), C(41, 00101010), C(42, 00101011), C(43, 00101100), C(44, 00101101),
    C(45, 00000100), C(46, 00000101), C(47, 00001010), C(48, 00001011), C(49, 01010010),
    C(50, 01010011), C(51, 01010100), C(52, 01010101), C(53, 00100100), C(54, 00100101),
    C(55, 01011000), C(56, 01011001), C(57, 01011010), C(58, 01011011), C(59, 01001010),
    C(60, 01001011), C(61, 00110010), C(62, 00110011), C(63, 00110100)};
// Make-up codes carry the multiples of 64 in a run: 200 white pixels are 010111 for 192, then
// 10011 for 8.
const HuffCode kWhiteMakeup[] = {
    C(64, 11011),       C(128, 10010),      C(192, 010111),     C(256, 0110111),
    C(320, 00110110),   C(384, 00110111),   C(448, 01100100),   C(512, 01100101),
    C(576, 01101000),   C(640, 01100111),   C(704, 011001100),  C(768, 011001101),
    C(832, 011010010),  C(896, 011010011),  C(960, 011010100),  C(1024, 011010101),
    C(1088, 011010110), C(1152, 011010111), C(1216, 011011000), C(1280, 011011001),
    C(1344, 011011010), C(1408, 011011011), C(1472, 010011000), C(1536, 010011001),
    C(1600, 010011010), C(1664, 011000),    C(1728, 010011011)};
// Black has codes of its own, so the decoder must know the current colour: 11 is a whole black run
// of 2 pixels but matches no white code.
const HuffCode kBlackTerm[] = {C(0, 0000110111),
                               C(1, 010),
                               C(2, 11),
                               C(3, 10),
                               C(4, 011),
                               C(5, 0011),
                               C(6, 0010),
                               C(7, 00011),
                               C(8, 000101),
                               C(9, 000100),
                               C(10, 0000100),
                               C(11, 0000101),
                               C(12, 0000111),
                               C(13, 00000100),
                               C(14, 00000111),
                               C(15, 000011000),
                               C(16, 0000010111),
                               C(17, 0000011000),
                               C(18, 0000001000),
                               C(19, 00001100111),
                               C(20, 00001101000),
                               C(21, 00001101100),
                               C(22, 00000110111),
                               C(23, 00000101000),
                               C(24, 00000010111),
                               C(25, 00000011000),
                               C(26, 000011001010),
                               C(27, 000011001011),
                               C(28, 000011001100),
                               C(29, 000011001101),
                               C(30, 000001101000),
                               C(31, 000001101001),
                               C(32, 000001101010),
                               C(33, 000001101011),
                               C(34, 000011010010),
                               C(35, 000011010011),
                               C(36, 000011010100),
                               C(37, 000011010101),
                               C(38, 000011010110),
                               C(39, 000011010111),
                               C(40, 000001101100),
                               C(41, 000001101101),
                               C(42, 000011011010),
                               C(43, 000011011011),
                               C(44, 000001010100),
                               C(45, 000001010101),
                               C(46, 000001010110),
                               C(47, 000001010111),
                               C(48, 000001100100),
                               C(49, 000001100101),
                               C(50, 000001010010),
                               C(51, 000001010011),
                               C(52, 000000100100),
                               C(53, 000000110111),
                               C(54, 000000111000),
                               C(55, 000000100111),
                               C(56, 000000101000),
                               C(57, 000001011000),
                               C(58, 000001011001),
                               C(59, 000000101011),
                               C(60, 000000101100),
                               C(61, 000001011010),
                               C(62, 000001100110),
                               C(63, 000001100111)};
const HuffCode kBlackMakeup[] = {
    C(64, 0000001111),      C(128, 000011001000),   C(192, 000011001001),   C(256, 000001011011),
    C(320, 000000110011),   C(384, 000000110100),   C(448, 000000110101),   C(512, 0000001101100),
    C(576, 0000001101101),  C(640, 0000001001010),  C(704, 0000001001011),  C(768, 0000001001100),
    C(832, 0000001001101),  C(896, 0000001110010),  C(960, 0000001110011),  C(1024, 0000001110100),
    C(1088, 0000001110101), C(1152, 0000001110110), C(1216, 0000001110111), C(1280, 0000001010010),
    C(1344, 0000001010011), C(1408, 0000001010100), C(1472, 0000001010101), C(1536, 0000001011010),
    C(1600, 0000001011011), C(1664, 0000001100100), C(1728, 0000001100101)};
// Valid for both colours; ReadCode tries these after the make-up table of the current colour.
const HuffCode kExtendedMakeup[] = {
    C(1792, 00000001000),  C(1856, 00000001100),  C(1920, 00000001101),  C(1984, 000000010010),
    C(2048, 000000010011), C(2112, 000000010100), C(2176, 000000010101), C(2240, 000000010110),
    C(2304, 000000010111), C(2368, 000000011100), C(2432, 000000011101), C(2496, 000000011110),
    C(2560, 000000011111)};
#undef C

// Needs length and value to agree. A miss is -1 because 0 is a valid run.
template <size_t N> int Match(const HuffCode (&table)[N], int length, unsigned code) {
    for (const auto& c : table)
        if (c.length == length && c.code == code) return c.run;
    return -1;
}

// Reads bits from the most significant end of each byte. Positions are counted in bits, in 64-bit
// numbers, so the size times 8 cannot overflow.
class BitInput {
public:
    BitInput(const BYTE* data, size_t size) : m_data(data), m_bits(uint64_t(size) * 8) {}
    // Looks ahead without moving. When fewer than n bits are left, it returns false and leaves out
    // unchanged.
    bool Peek(int n, unsigned& out) const {
        if (m_pos + n > m_bits) return false;
        unsigned v = 0;
        for (int i = 0; i < n; ++i) {
            const uint64_t b = m_pos + i;
            v = (v << 1) | ((m_data[b >> 3] >> (7 - (b & 7))) & 1);
        }
        out = v;
        return true;
    }
    // Has no bound of its own; ReadCode skips only what Peek has just delivered.
    void Skip(int n) { m_pos += n; }
    // Rounds up to a multiple of 8: bit 13 moves to 16, while 16 stays.
    void AlignToByte() { m_pos = (m_pos + 7) & ~uint64_t(7); }
    bool AtEnd() const { return m_pos >= m_bits; }

private:
    const BYTE* m_data;
    uint64_t m_bits;
    uint64_t m_pos = 0;
};

// One run code (make-up or terminating); -1 when nothing matches.
int ReadCode(BitInput& in, bool white, bool& terminating) {
    // Lengths are tried from the shortest up. No code is the beginning of another of the same
    // colour, so the first match is the right one: for white, 1101 matches nothing, then 11011
    // gives the make-up code for 64. On -1, be it an unknown code or the end of the data, the
    // position has not moved.
    const int minLength = white ? 4 : 2, maxLength = white ? 15 : 13;
    for (int length = minLength; length <= maxLength; ++length) {
        unsigned code;
        if (!in.Peek(length, code)) return -1;
        int run = white ? Match(kWhiteTerm, length, code) : Match(kBlackTerm, length, code);
        if (run >= 0) {
            terminating = true;
            in.Skip(length);
            return run;
        }
        run = white ? Match(kWhiteMakeup, length, code) : Match(kBlackMakeup, length, code);
        if (run < 0) run = Match(kExtendedMakeup, length, code);
        if (run >= 0) {
            terminating = false;
            in.Skip(length);
            return run;
        }
    }
    return -1;
}

} // namespace

// Works row by row through alternating white and black runs until width pixels are covered. White
// runs just move x forward, black ones set bits, which is why out must arrive zeroed. Decoding
// stops early when the data ends, and the result counts the rows begun, broken ones included.
size_t TiffDecodeModifiedHuffman(const BYTE* data, size_t inSize, BYTE* out, int width, int rows) {
    if (width <= 0 || rows <= 0) return 0;
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    BitInput in(data, inSize);
    int row = 0;
    for (; row < rows && !in.AtEnd(); ++row) {
        BYTE* dst = out + row * rowBytes;
        int x = 0;
        // Every row opens with a white run; one that starts black carries a white run of 0 first.
        bool white = true;
        bool broken = false;
        while (x < width && !broken) {
            int run = 0;
            for (;;) {
                bool terminating = false;
                const int part = ReadCode(in, white, terminating);
                if (part < 0) {
                    // Gives up this row alone: pixels not yet reached stay 0, and the next row is
                    // tried from the next byte boundary.
                    broken = true;
                    break;
                }
                run += part;
                if (terminating) break;
            }
            // Cuts a run that overshoots the row, so the bits set below stay inside it.
            const int end = std::min(width, x + run);
            if (!white)
                for (int i = x; i < end; ++i)
                    dst[i >> 3] |= static_cast<BYTE>(0x80 >> (i & 7));
            x = end;
            white = !white;
        }
        // Rows begin on a byte boundary, so the filler bits after the last run are skipped.
        in.AlignToByte();
    }
    return static_cast<size_t>(row) * rowBytes;
}

// Success tells the size and depth, not that the pixels can be loaded: unsupported depths,
// photometric values and compressions are refused in TiffReadFile.
bool TiffReadHeader(const std::string& path, BITMAPINFOHEADER& bih) {
    TiffFileReader r;
    TiffInfo info;
    if (!r.Open(path) || !r.ReadDirectory() || !ReadInfo(r, info)) return false;
    FillHeader(info, bih);
    return true;
}

// Returns a movable block of header, palette and rows that the caller owns, or nullptr. Everything
// the directory can rule out is checked before the block is allocated.
HGLOBAL TiffReadFile(const std::string& path) {
    TiffFileReader r;
    TiffInfo info;
    if (!r.Open(path) || !r.ReadDirectory() || !ReadInfo(r, info)) return nullptr;
    const int kind = PaletteKind(info.bitsPerPixel, info.photometric);
    if (kind == 0) return nullptr;
    if (info.compression != 1 && info.compression != 2 && info.compression != 32773) return nullptr;
    // Modified Huffman codes black and white runs only.
    if (info.compression == 2 && info.bitsPerPixel != 1) return nullptr;
    BITMAPINFOHEADER header;
    FillHeader(info, header);
    const int colours = static_cast<int>(header.biClrUsed);
    const uint64_t width = static_cast<uint64_t>(info.width);
    const uint64_t height = static_cast<uint64_t>(info.height);
    const uint64_t dibRow = PictureRowBytes(info.width, header.biBitCount);
    if (!PictureSizeSane(info.width, info.height, header.biBitCount)) return nullptr;
    // A picture is only as large as its file's data can fill: a kilobyte
    // must not claim hundreds of megabytes of rows. Beyond what the thumbnail
    // guard lets through (4,320,000 pixels, more than a label ever shows at
    // full resolution), the file must hold a byte for every 8 pixels of plain
    // rows, every 1,024 pixels of PackBits (a two-byte run gives 128 bytes of
    // up to 8 pixels) or every 2,048 pixels of Huffman codes (a long run code
    // is a byte and a half for up to 2,560 pixels).
    {
        const uint64_t pixels = width * height;
        const uint64_t perByte = info.compression == 1       ? 8
                                 : info.compression == 32773 ? 1024
                                                             : 2048;
        // For 10000 by 10000 pixels, plain rows need a file of at least 12,500,000 bytes and
        // PackBits one of 97,656.
        if (pixels > 4320000 && pixels / perByte > r.FileSize()) return nullptr;
    }

    const TiffEntry* offsetsEntry = r.Find(kStripOffsets);
    const TiffEntry* countsEntry = r.Find(kStripByteCounts);
    // The strip loop walks both arrays with one index, so they must be of equal length.
    if (!offsetsEntry || !countsEntry || offsetsEntry->count != countsEntry->count ||
        countsEntry->count == 0)
        return nullptr;
    std::vector<DWORD> offsets, counts;
    if (!r.Values(*offsetsEntry, offsets) || !r.Values(*countsEntry, counts)) return nullptr;

    // Zeroed memory matters: row padding, missing strips and palette entries without a colour are
    // not written later. The 4ull keeps the sum in 64 bits.
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + 4ull * colours + dibRow * height);
    if (!dib) return nullptr;
    // The lock is declared after the owner and so is destroyed before it: on an early return the
    // block is unlocked first, then freed.
    GlobalBlockPtr owner(dib);
    GlobalLockGuard lock(dib);
    if (!lock.get()) return nullptr;
    BYTE* base = lock.as<BYTE>();
    std::memcpy(base, &header, 40);
    if (!FillPalette(r, kind, info.bitsPerPixel, reinterpret_cast<RGBQUAD*>(base + 40)))
        return nullptr;
    BYTE* rows = base + 40 + 4ull * colours;

    // Bytes of one row in the file's data.
    uint64_t fileRow;
    // Rows in the file are padded to whole bytes, without the bitmap's own row padding. A width of
    // 10 takes 2, 5, 10, 19 or 30 bytes at 1, 4, 8, 15 or 24 bits.
    switch (info.bitsPerPixel) {
    case 1:
        fileRow = (width + 7) / 8;
        break;
    case 4:
        fileRow = (width + 1) / 2;
        break;
    case 8:
        fileRow = width;
        break;
    case 15:
        fileRow = (15 * width + 7) / 8;
        break;
    default:
        fileRow = 3 * width;
        break;
    }
    const uint64_t fileLength = FileLength(r.File());
    std::vector<BYTE> strip, decoded, unpacked;
    uint64_t rowTop = 0;
    // Ends when the strips or the rows run out; surplus strips are ignored and rows without a
    // strip stay zero.
    for (size_t k = 0; k < counts.size() && rowTop < height; ++k) {
        // The last strip may be shorter: 100 rows at 32 per strip give 32, 32, 32 and 4.
        const uint64_t stripRows = std::min<uint64_t>(info.rowsPerStrip, height - rowTop);
        const uint64_t expected = fileRow * stripRows;
        // A byte count beyond the file's end is cut to what is really there.
        uint64_t byteCount = counts[k];
        if (offsets[k] >= fileLength)
            byteCount = 0;
        else
            byteCount = std::min<uint64_t>(byteCount, fileLength - offsets[k]);
        strip.resize(static_cast<size_t>(byteCount));
        size_t got = 0;
        if (byteCount > 0 && SeekTo(r.File(), offsets[k]))
            got = ReadSome(r.File(), strip.data(), strip.size());
        // Sized by what the rows need, not by the file's byte count, and cleared for each strip,
        // so missing data shows as zeros instead of the previous strip's pixels.
        decoded.assign(static_cast<size_t>(expected), 0);
        switch (info.compression) {
        case 1:
            // Takes the smaller size, so surplus bytes are dropped and a short strip fills just
            // its beginning.
            if (got > 0 && !decoded.empty())
                std::memcpy(decoded.data(), strip.data(), std::min<size_t>(got, decoded.size()));
            break;
        case 2:
            TiffDecodeModifiedHuffman(strip.data(), got, decoded.data(), info.width,
                                      static_cast<int>(stripRows));
            break;
        default:
            TiffDecodePackBits(strip.data(), got, decoded.data(), decoded.size());
            break;
        }
        const BYTE* src = decoded.data();
        uint64_t srcRow = fileRow;
        // Samples of 5 bits are spread to a byte each here, so the copy below can treat 15 and 24
        // bits alike.
        if (info.bitsPerPixel == 15) {
            unpacked.assign(static_cast<size_t>(3 * width * stripRows), 0);
            Unpack555(decoded.data(), fileRow, unpacked.data(), info.width, stripRows);
            src = unpacked.data();
            srcRow = 3 * width;
        }
        for (uint64_t y = 0; y < stripRows; ++y) {
            // Flips the picture, as the bitmap's first row is the bottom one: with 100 rows, the
            // first row of a strip starting at 32 goes to row 67.
            BYTE* dst = rows + (height - 1 - (rowTop + y)) * dibRow;
            const BYTE* s = src + y * srcRow;
            if (info.bitsPerPixel <= 8) {
                // Palette indexes are packed alike in file and bitmap, so the row is copied as it
                // is and the palette gives the meaning.
                std::memcpy(dst, s, static_cast<size_t>(fileRow));
            } else {
                // Brings 5-bit samples to byte range, 31 becoming 248. The loop also turns the
                // file's red, green, blue into the bitmap's blue, green, red.
                const int scale = info.bitsPerPixel == 15 ? 8 : 1;
                for (uint64_t x = 0; x < width; ++x, s += 3, dst += 3) {
                    dst[0] = static_cast<BYTE>(s[2] * scale);
                    dst[1] = static_cast<BYTE>(s[1] * scale);
                    dst[2] = static_cast<BYTE>(s[0] * scale);
                }
            }
        }
        rowTop += stripRows;
    }
    return owner.release();
}

BOOL CTiff::CheckSignature(CFile&) {
    return FALSE;
}

// Takes the path before closing the caller's file, since both later steps open the file by that
// path. The header is read first so that a size that is not allowed is refused before any pixels
// are decoded.
BOOL CTiff::Read(int reserved, RECT* rect) {
    if (!m_file) return FALSE;
    m_path = m_file->GetFilePath();
    m_pathStored = TRUE;
    // The file is closed right below, so ReadBody must not close it a second time.
    m_closeFile = FALSE;
    m_file->Abort();
    BITMAPINFOHEADER bih;
    if (!TiffReadHeader(m_path, bih)) return FALSE;
    m_width = bih.biWidth;
    m_height = bih.biHeight;
    if (!IsSizeAllowed()) return FALSE;
    return ReadBody(reserved, rect);
}

// Can run after Read, with the stored path, or by itself with the path of m_file. A file marked
// for closing is closed before TiffReadFile opens it again.
BOOL CTiff::ReadBody(int, RECT*) {
    std::string path = m_pathStored ? m_path : (m_file ? m_file->GetFilePath() : std::string());
    if (path.empty()) return FALSE;
    if (m_closeFile && m_file) {
        m_closeFile = FALSE;
        m_file->Abort();
    }
    FreeDib();
    HGLOBAL dib = TiffReadFile(path);
    if (!dib) return FALSE;
    InstallDib(dib);
    return TRUE;
}
