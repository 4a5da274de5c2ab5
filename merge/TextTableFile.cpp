// Merge text files: one line a data row, fields split by a comma, a tab or a
// blank, double quotes around fields that hold the separator.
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

bool IsUtf8File(std::string_view bytes) {
    bool nonAscii = false;
    for (unsigned char b : bytes)
        if (b >= 0x80) {
            nonAscii = true;
            break;
        }
    return nonAscii && IsValidUtf8(bytes);
}

class Reader {
public:
    Reader(std::string_view bytes, bool utf8, char sep, CTextTable& table,
           CTextTable::TextReadReport& report)
        : m_s(bytes), m_utf8(utf8), m_sep(sep), m_table(table), m_report(report) {}

    void Run() {
        int row = 0;
        while (m_pos < m_s.size() && row < CTextTable::kRows) {
            ReadRow(row);
            ++row;
        }
    }

private:
    size_t CharLen(size_t pos) const {
        if (pos >= m_s.size()) return 0;
        if (m_utf8) return Utf8Next(m_s, pos) - pos;
        return std::max<size_t>(1, Cp932CharLength(m_s, pos));
    }
    // A line ends at LF or CR LF; a lone CR is an ordinary character.
    size_t LineEndLength(size_t pos) const {
        if (pos < m_s.size() && m_s[pos] == '\n') return 1;
        if (pos + 1 < m_s.size() && m_s[pos] == '\r' && m_s[pos + 1] == '\n') return 2;
        return 0;
    }
    // A quote closes quoting when a separator, a line end, a NUL or the end follows.
    bool ClosesAt(size_t quotePos) const {
        const size_t next = quotePos + 1;
        return next >= m_s.size() || m_s[next] == m_sep || m_s[next] == '\0' ||
               LineEndLength(next) > 0;
    }
    // After a line break inside quotes: does a closing quote follow before the
    // field would outgrow a cell and before the end of the file?
    bool QuoteClosesLater(size_t from, size_t fieldBytes) const {
        size_t bytes = fieldBytes + 2;
        for (size_t p = from; p < m_s.size();) {
            if (m_s[p] == '"') {
                if (ClosesAt(p)) return true;
                // A doubled quote inside the field stands for one.
                if (p + 1 < m_s.size() && m_s[p + 1] == '"') {
                    ++p;
                    ++bytes;
                }
            }
            if (m_s[p] == '\0') return false;
            const size_t n = CharLen(p);
            bytes += m_utf8 ? Cp932Length(m_s.substr(p, n)) : n;
            if (bytes > CTextTable::kMaxCellBytes) return false;
            p += n;
        }
        return false;
    }

    void StoreField(int column, int row) {
        if (column >= CTextTable::kColumns) {
            m_field.clear();
            return;
        }
        std::string text;
        text.reserve(m_field.size());
        for (size_t i = 0; i < m_field.size(); ++i) {
            text.push_back(m_field[i]);
            if (m_field[i] == '"' && i + 1 < m_field.size() && m_field[i + 1] == '"') ++i;
        }
        m_field.clear();
        std::string cell = m_utf8 ? text : Cp932ToUtf8(text);
        const int replaced = CTextTable::ReplaceUnrepresentable(cell);
        if (replaced > 0 && m_report.replaced == 0) {
            m_report.firstLine = m_fieldLine;
            m_report.firstField = column + 1;
        }
        m_report.replaced += replaced;
        m_table.SetCell(column, row, cell);
    }

    void ReadRow(int row) {
        int column = 0;
        bool inQuotes = false;
        bool anyByte = false;
        m_field.clear();
        m_fieldLine = m_line;
        for (;;) {
            if (m_pos >= m_s.size()) break;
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
                while (m_pos < m_s.size() && !LineEndLength(m_pos))
                    ++m_pos;
                continue;
            }
            anyByte = true;
            const size_t n = CharLen(m_pos);
            if (n == 1 && ch == m_sep && !inQuotes) {
                StoreField(column, row);
                ++column;
                m_fieldLine = m_line;
            } else if (n == 1 && ch == '"' && !inQuotes && m_field.empty()) {
                inQuotes = true;
            } else if (n == 1 && ch == '"' && inQuotes && ClosesAt(m_pos)) {
                inQuotes = false;
            } else {
                Append(m_s.substr(m_pos, n));
            }
            m_pos += n;
        }
        if (anyByte) StoreField(column, row);
    }

    void Append(std::string_view bytes) {
        if (m_field.size() + bytes.size() <= kFieldByteCap) m_field.append(bytes);
    }
    size_t FieldCp932Bytes() const { return m_utf8 ? Cp932Length(m_field) : m_field.size(); }

    std::string_view m_s;
    bool m_utf8;
    char m_sep;
    CTextTable& m_table;
    CTextTable::TextReadReport& m_report;
    size_t m_pos = 0;
    int m_line = 1;
    int m_fieldLine = 1;
    std::string m_field;
};

} // namespace

int CTextTable::ReplaceUnrepresentable(std::string& text) {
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

int CTextTable::ReadTextBytes(std::string_view bytes, char separator, TextReadReport* report) {
    TextReadReport local;
    TextReadReport& r = report ? *report : local;
    r = TextReadReport();
    r.opened = true;
    bool utf8 = false;
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB &&
        static_cast<unsigned char>(bytes[2]) == 0xBF) {
        bytes.remove_prefix(3);
        utf8 = true;
    } else {
        utf8 = IsUtf8File(bytes);
    }
    ClearData();
    Reader(bytes, utf8, separator, *this, r).Run();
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
    std::ostringstream data;
    if (in) data << in.rdbuf();
    if (!in || in.bad()) {
        if (report) *report = TextReadReport();
        return -1;
    }
    return ReadTextBytes(data.str(), separator, report);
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
