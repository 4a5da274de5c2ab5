// Merge text files: one line a data row, fields split by a comma, a tab or a
// blank, double quotes around fields that hold the separator.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "merge/TextTable.h"
#include "platform/archive/AtomicSave.h"
#include "platform/archive/Exception.h"
#include "platform/archive/File.h"
#include "platform/core/TextCodec.h"

namespace {

// Raw bytes kept per field: more than any cell can hold after quote pairs are
// folded and the text is cut to 800 bytes, so long fields cost nothing more.
constexpr size_t kFieldByteCap = 4096;

// UTF-8 or Shift-JIS, decided on the whole prefix: UTF-8 when its multi-byte
// sequences are valid (a stray bad byte among many good ones is a damaged
// UTF-8 file, read as UTF-8 with the byte replaced and counted) and
// plausible: text whose every non-ASCII character would be Latin (U+0080 to
// U+024F) is more likely Shift-JIS half-width kana, which such pairs spell.
bool IsUtf8File(std::string_view bytes) {
    size_t good = 0, bad = 0;
    bool beyondLatin = false;
    for (size_t p = 0; p < bytes.size();) {
        if (static_cast<unsigned char>(bytes[p]) < 0x80) {
            ++p;
            continue;
        }
        size_t n = 1;
        const char32_t ch = Utf8Decode(bytes, p, &n);
        // A sequence cut by the end of the prefix is neither.
        if (ch == kReplacementChar && p + 4 >= bytes.size()) break;
        if (ch == kReplacementChar) {
            ++bad;
        } else {
            ++good;
            if (ch > 0x24F) beyondLatin = true;
        }
        p += std::max<size_t>(1, n);
    }
    return good > 0 && beyondLatin && bad * 50 <= good;
}

// Reads from a stream a piece at a time, keeping only what the row being read
// still needs: a file of any size costs the rows the table holds, no more.
class Reader {
public:
    Reader(std::string bytes, std::istream* in, bool utf8, char sep, CTextTable& table,
           CTextTable::TextReadReport& report)
        : m_s(std::move(bytes)), m_in(in), m_utf8(utf8), m_sep(sep), m_table(table),
          m_report(report) {}

    void Run() {
        int row = 0;
        while (Have(m_pos) && row < CTextTable::kRows) {
            ReadRow(row);
            ++row;
        }
        m_report.moreRows = row == CTextTable::kRows && Have(m_pos);
    }

private:
    // True when the byte at pos is there, reading more as needed.
    bool Have(size_t pos) {
        while (pos >= m_s.size() && m_in && *m_in) {
            constexpr size_t kPiece = 1 << 16;
            const size_t old = m_s.size();
            m_s.resize(old + kPiece);
            m_in->read(m_s.data() + old, static_cast<std::streamsize>(kPiece));
            m_s.resize(old + static_cast<size_t>(m_in->gcount()));
        }
        return pos < m_s.size();
    }
    // Drops what lies before the read position once it is large.
    void Compact() {
        if (m_pos < (size_t{1} << 20)) return;
        m_s.erase(0, m_pos);
        m_pos = 0;
    }
    char At(size_t pos) { return Have(pos) ? m_s[pos] : '\0'; }
    size_t CharLen(size_t pos) {
        if (!Have(pos)) return 0;
        Have(pos + 3);
        if (m_utf8) return Utf8Next(m_s, pos) - pos;
        return std::max<size_t>(1, Cp932CharLength(m_s, pos));
    }
    // A quote closes quoting when a separator, a line end, a NUL or the end follows.
    bool ClosesAt(size_t quotePos) {
        const size_t next = quotePos + 1;
        return !Have(next) || m_s[next] == m_sep || m_s[next] == '\0' || LineEndLength(next) > 0;
    }
    // A line ends at LF or CR LF; a lone CR is an ordinary character.
    size_t LineEndLength(size_t pos) {
        if (!Have(pos)) return 0;
        if (m_s[pos] == '\n') return 1;
        if (m_s[pos] == '\r' && Have(pos + 1) && m_s[pos + 1] == '\n') return 2;
        return 0;
    }
    // After a line break inside quotes: does a closing quote (one that is not
    // half of a doubled quote) follow before the field would outgrow a cell
    // and before the end of the file?
    bool QuoteClosesLater(size_t from, size_t fieldBytes) {
        size_t bytes = fieldBytes + 2;
        for (size_t p = from; Have(p);) {
            if (m_s[p] == '"') {
                if (At(p + 1) == '"')
                    ++p; // a doubled quote stands for one
                else if (ClosesAt(p))
                    return true;
            }
            if (m_s[p] == '\0') return false;
            const size_t n = CharLen(p);
            bytes += m_utf8 ? Cp932Length(std::string_view(m_s).substr(p, n)) : n;
            if (bytes > CTextTable::kMaxCellBytes) return false;
            p += n;
        }
        return false;
    }

    // U+FFFD, the decoder's mark of a byte that is no character, becomes
    // U+3013 as every character without Shift-JIS bytes does.
    static int ReplaceBrokenMarks(std::string& text) {
        static const std::string kBroken = Utf8Encode(kReplacementChar);
        static const std::string kGeta = Utf8Encode(0x3013);
        int count = 0;
        for (size_t at = text.find(kBroken); at != std::string::npos;
             at = text.find(kBroken, at + kGeta.size())) {
            text.replace(at, kBroken.size(), kGeta);
            ++count;
        }
        return count;
    }

    void StoreField(int column, int row) {
        if (column >= CTextTable::kColumns) {
            m_field.clear();
            return;
        }
        std::string cell = m_utf8 ? m_field : Cp932ToUtf8(m_field);
        m_field.clear();
        // What Shift-JIS bytes decode to is Shift-JIS again, but for the
        // mark of a broken byte: only UTF-8 cells are looked at a character
        // at a time.
        const int replaced =
            m_utf8 ? CTextTable::ReplaceUnrepresentable(cell) : ReplaceBrokenMarks(cell);
        if (replaced > 0 && m_report.replaced == 0) {
            m_report.firstLine = m_fieldLine;
            m_report.firstField = column + 1;
        }
        m_report.replaced += replaced;
        m_table.SetCell(column, row, cell);
    }

    // Quoting reads every file RFC 4180 allows exactly: inside quotes a
    // doubled quote is one quote, whatever follows it, and a single quote
    // before a separator or line end closes the field. In files it does not
    // allow, a stray quote is kept as it is, and a doubled one in an unquoted
    // field stands for one.
    void ReadRow(int row) {
        int column = 0;
        bool inQuotes = false;
        bool anyByte = false;
        bool fieldStarted = false;
        m_field.clear();
        m_fieldLine = m_line;
        for (;;) {
            Compact();
            if (!Have(m_pos)) break;
            if (const size_t eol = LineEndLength(m_pos)) {
                if (inQuotes && QuoteClosesLater(m_pos + eol, FieldCp932Bytes())) {
                    Append("\r\n");
                    m_pos += eol;
                    ++m_line;
                    continue;
                }
                m_pos += eol;
                ++m_line;
                if (anyByte) StoreField(column, row);
                return;
            }
            const char ch = m_s[m_pos];
            if (ch == '\0') {
                // The rest of the line carries nothing.
                while (Have(m_pos) && !LineEndLength(m_pos))
                    ++m_pos;
                continue;
            }
            anyByte = true;
            size_t n = CharLen(m_pos);
            if (n == 1 && ch == m_sep && !inQuotes) {
                StoreField(column, row);
                ++column;
                fieldStarted = false;
                m_fieldLine = m_line;
            } else if (n == 1 && ch == '"' && !inQuotes && !fieldStarted) {
                inQuotes = true;
                fieldStarted = true;
            } else if (n == 1 && ch == '"' && At(m_pos + 1) == '"') {
                Append("\"");
                ++m_pos;
            } else if (n == 1 && ch == '"' && inQuotes && ClosesAt(m_pos)) {
                inQuotes = false;
            } else {
                fieldStarted = true;
                // The bytes up to the next one that means something here go
                // in at once: no trail byte of a double-byte character (nor
                // of a UTF-8 one) is a separator, a quote or a line end.
                size_t end = m_pos + n;
                while (end < m_s.size() && IsPlain(m_s[end]))
                    ++end;
                if (end > m_pos + n && m_field.size() + (end - m_pos) <= kFieldByteCap)
                    n = end - m_pos;
                Append(std::string_view(m_s).substr(m_pos, n));
            }
            m_pos += n;
        }
        if (anyByte) StoreField(column, row);
    }

    bool IsPlain(char ch) const {
        return ch != m_sep && ch != '"' && ch != '\n' && ch != '\r' && ch != '\0';
    }
    void Append(std::string_view bytes) {
        if (m_field.size() + bytes.size() <= kFieldByteCap) m_field.append(bytes);
    }
    size_t FieldCp932Bytes() const { return m_utf8 ? Cp932Length(m_field) : m_field.size(); }

    std::string m_s;
    std::istream* m_in;
    bool m_utf8;
    char m_sep;
    CTextTable& m_table;
    CTextTable::TextReadReport& m_report;
    size_t m_pos = 0;
    int m_line = 1;
    int m_fieldLine = 1;
    std::string m_field;
};

// The encoding is decided on this much of the file's start.
constexpr size_t kGuessBytes = size_t{1} << 20;

} // namespace

int CTextTable::ReplaceUnrepresentable(std::string& text) {
    // Every ASCII character is representable: nothing to look up.
    if (std::all_of(text.begin(), text.end(),
                    [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
        return 0;
    // U+3013 stands for a character the document's Shift-JIS cells cannot hold.
    int count = 0;
    std::string out;
    out.reserve(text.size());
    for (size_t p = 0; p < text.size();) {
        size_t n = 1;
        const char32_t ch = Utf8Decode(text, p, &n);
        if (ch == kReplacementChar || !IsCp932Representable(ch)) {
            Utf8Append(out, 0x3013);
            ++count;
        } else {
            out.append(text, p, n);
        }
        p += n;
    }
    if (count) text = std::move(out);
    return count;
}

namespace {

bool HasUtf8Mark(std::string_view bytes) {
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
           static_cast<unsigned char>(bytes[1]) == 0xBB &&
           static_cast<unsigned char>(bytes[2]) == 0xBF;
}

// UTF-16 by its mark, or by the NUL bytes that ASCII text in UTF-16 has in
// every other place and that no Shift-JIS or UTF-8 text holds.
bool IsUtf16File(std::string_view bytes) {
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) return true;
    }
    const size_t n = std::min<size_t>(bytes.size(), 4096) & ~size_t{1};
    if (n < 4) return false;
    size_t evenNul = 0, oddNul = 0;
    for (size_t i = 0; i < n; i += 2) {
        evenNul += bytes[i] == '\0';
        oddNul += bytes[i + 1] == '\0';
    }
    const size_t pairs = n / 2;
    return (evenNul * 2 > pairs && oddNul * 8 < pairs) ||
           (oddNul * 2 > pairs && evenNul * 8 < pairs);
}

} // namespace

bool IsUtf8Text(std::string_view bytes) {
    return HasUtf8Mark(bytes) || IsUtf8File(bytes);
}

int CTextTable::ReadTextBytes(std::string_view bytes, char separator, TextReadReport* report) {
    std::istringstream in{std::string(bytes)};
    return ReadTextStream(in, separator, report);
}

int CTextTable::ReadTextStream(std::istream& in, char separator, TextReadReport* report) {
    TextReadReport local;
    TextReadReport& r = report ? *report : local;
    r = TextReadReport();
    r.opened = true;
    // The encoding from a bounded prefix; the rest is read as it comes. The
    // prefix grows with what the stream holds: a small file must not cost a
    // zeroed megabyte.
    std::string head;
    char chunk[16384];
    while (head.size() < kGuessBytes && in) {
        in.read(chunk,
                static_cast<std::streamsize>(std::min(sizeof chunk, kGuessBytes - head.size())));
        head.append(chunk, static_cast<size_t>(in.gcount()));
    }
    if (IsUtf16File(head)) {
        // Read as bytes it would be every cell garbled: refuse it and say why.
        r.utf16 = true;
        return -1;
    }
    bool utf8 = false;
    if (HasUtf8Mark(head)) {
        head.erase(0, 3);
        utf8 = true;
    } else {
        utf8 = IsUtf8File(head);
    }
    ClearData();
    Reader(std::move(head), &in, utf8, separator, *this, r).Run();
    return 0;
}

int CTextTable::ReadText(const std::string& path, char separator, TextReadReport* report) {
    // Only a regular file: a folder reads as nothing and a pipe would block.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        if (report) *report = TextReadReport();
        return -1;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (report) *report = TextReadReport();
        return -1;
    }
    try {
        return ReadTextStream(in, separator, report);
    } catch (const std::bad_alloc&) {
        if (report) *report = TextReadReport();
        return -1;
    }
}

std::string CTextTable::TextFileBytes(char separator) const {
    std::string out;
    const int lastRow = GetLastUsedRow();
    const int lastColumn = GetLastUsedColumn();
    for (int r = 0; r <= lastRow; ++r) {
        for (int c = 0; c <= lastColumn; ++c) {
            const std::string cell = Utf8ToCp932(GetCell(c, r));
            // Quotes, line breaks and the separator need quoting, so that the
            // reader gets the cell back as it was.
            bool quote = false;
            std::string escaped;
            for (size_t p = 0; p < cell.size();) {
                const size_t n = std::max<size_t>(1, Cp932CharLength(cell, p));
                if (n == 1) {
                    const char ch = cell[p];
                    if (ch == separator || ch == '\r' || ch == '\n') quote = true;
                    if (ch == '"') {
                        quote = true;
                        escaped.push_back('"');
                    }
                }
                escaped.append(cell, p, n);
                p += n;
            }
            if (c) out.push_back(separator);
            if (quote) out.push_back('"');
            out += escaped;
            if (quote) out.push_back('"');
        }
        out += "\r\n";
    }
    out.push_back('\0');
    return out;
}

int CTextTable::WriteText(const std::string& path, char separator) const {
    const std::string bytes = TextFileBytes(separator);
    try {
        SaveFileAtomically(
            path, [&](CFile& file) { file.Write(bytes.data(), static_cast<UINT>(bytes.size())); });
    } catch (const CException&) {
        return -1;
    } catch (const std::exception&) {
        return -1;
    }
    return 0;
}
