/*
 * Turns the text of one registry root into a list of keys with their values, and back again. Parse
 * cuts the text into lines, tracks the section in force and passes value lines to ParseValueLine,
 * whose results reach the key through PutValue. Serialize walks the same list and lets AppendValue
 * pick a notation that ReadData turns back into the same type and bytes. Paths are normalized
 * before a lookup and compared by RegNamesEqual, so ASCII case and surplus separators do not
 * matter. The code works in memory and leaves files and locking to its caller.
 */
#include "platform/sys/RegFile.h"

#include <algorithm>

namespace {

// Looks at the single byte and not at the locale, so the bytes of multi-byte UTF-8 characters pass
// unchanged.
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// An empty prefix fits every text; SubKeyNames relies on this to list the children of the root.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && RegNamesEqual(text.substr(0, prefix.size()), prefix);
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A quoted text at the start of s with \\ and \" escapes; the rest of s after
// the closing quote goes to rest. False when it is not one.
bool ReadQuoted(std::string_view s, std::string& out, std::string_view& rest) {
    if (s.empty() || s.front() != '"') return false;
    out.clear();
    for (size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            rest = s.substr(i + 1);
            return true;
        }
        if (c == '\\') {
            // Only the two escapes that AppendQuoted writes are accepted. Another one, such as \n,
            // or a backslash at the very end makes the line unreadable, and Parse then keeps it as
            // text.
            if (i + 1 >= s.size()) return false;
            char n = s[++i];
            if (n != '\\' && n != '"') return false;
            out += n;
        } else {
            out += c;
        }
    }
    return false;
}

// The counterpart of ReadQuoted: the text C:\a is written as "C:\\a".
void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
}

// The bytes of "aa,bb,..." (white space and empty text allowed).
bool ReadHexBytes(std::string_view s, std::vector<uint8_t>& out) {
    out.clear();
    s = Trim(s);
    if (s.empty()) return true;
    size_t pos = 0;
    while (true) {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t'))
            ++pos;
        // Each byte needs two digits: "1,02" fails because the comma is taken for the low digit,
        // and "01,2" because the text ends too early.
        if (pos + 2 > s.size()) return false;
        int hi = HexDigit(s[pos]), lo = HexDigit(s[pos + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
        pos += 2;
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t'))
            ++pos;
        if (pos == s.size()) return true;
        if (s[pos] != ',') return false;
        ++pos;
        // A trailing comma before the end is accepted (a continuation joined badly).
        size_t p = pos;
        while (p < s.size() && (s[p] == ' ' || s[p] == '\t'))
            ++p;
        if (p == s.size()) return true;
    }
}

bool IsTextType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

// Parses the data part of a value line (after '=').
bool ReadData(std::string_view s, RegFileValue& value) {
    s = Trim(s);
    if (s.empty()) return false;
    if (s.front() == '"') {
        std::string text;
        std::string_view rest;
        // Anything but white space after the closing quote rejects the whole line, so no part of
        // it is lost unnoticed.
        if (!ReadQuoted(s, text, rest) || !Trim(rest).empty()) return false;
        value.type = REG_SZ;
        value.data.assign(text.begin(), text.end());
        return true;
    }
    if (StartsWithNoCase(s, "dword:")) {
        std::string_view digits = s.substr(6);
        // Eight hex digits fill 32 bits, so v cannot overflow. "dword:0000000a" gives 10 and is
        // stored as the bytes 0a 00 00 00.
        if (digits.empty() || digits.size() > 8) return false;
        uint32_t v = 0;
        for (char c : digits) {
            int d = HexDigit(c);
            if (d < 0) return false;
            v = v * 16 + static_cast<uint32_t>(d);
        }
        value.type = REG_DWORD;
        value.data = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                      static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
        return true;
    }
    if (!StartsWithNoCase(s, "hex")) return false;
    s.remove_prefix(3);
    DWORD type = REG_BINARY;
    // Plain "hex:" means REG_BINARY, and a hex number in parentheses gives another type. In
    // "hex(2):" the ')' is at index 2 and one digit is cut from index 1. A ')' at index 1 would
    // leave no digit, and one beyond index 9 more than the eight digits that fit 32 bits.
    if (!s.empty() && s.front() == '(') {
        size_t close = s.find(')');
        if (close == std::string_view::npos || close == 1 || close > 9) return false;
        uint32_t t = 0;
        for (char c : s.substr(1, close - 1)) {
            int d = HexDigit(c);
            if (d < 0) return false;
            t = t * 16 + static_cast<uint32_t>(d);
        }
        type = t;
        s.remove_prefix(close + 1);
    }
    if (s.empty() || s.front() != ':') return false;
    if (!ReadHexBytes(s.substr(1), value.data)) return false;
    value.type = type;
    // Texts written in hex keep their terminating zero on disk only.
    if (IsTextType(type) && !value.data.empty() && value.data.back() == 0) value.data.pop_back();
    return true;
}

// The name is read first and the '=' is expected right after it, so an '=' inside a quoted name
// does not split the line. On false, value may be partly filled and has to be dropped.
bool ParseValueLine(std::string_view line, RegFileValue& value) {
    line = Trim(line);
    std::string_view rest;
    if (!line.empty() && line.front() == '@') {
        value.name.clear();
        rest = line.substr(1);
    } else if (!ReadQuoted(line, value.name, rest)) {
        return false;
    }
    rest = Trim(rest);
    if (rest.empty() || rest.front() != '=') return false;
    return ReadData(rest.substr(1), value);
}

// Parse cuts its input at line breaks before it looks at quotes, so a quoted text holding one
// would come back in two pieces. Such texts are written as hex bytes.
bool NeedsHexText(const std::vector<uint8_t>& data) {
    return std::any_of(data.begin(), data.end(),
                       [](uint8_t b) { return b == '\n' || b == '\r' || b == 0; });
}

void AppendHex(std::string& out, std::string_view prefix, const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    // The column is counted from the last line break in out, so the value name already written
    // counts towards the line width.
    size_t column = out.size() - (out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1);
    out += prefix;
    column += prefix.size();
    for (size_t i = 0; i < bytes.size(); ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
        column += 2;
        if (i + 1 < bytes.size()) {
            out += ',';
            ++column;
            // The line is broken only after a comma. The backslash makes Parse join the next line,
            // whose indent is trimmed: "hex:01,\" followed by "  02" is read as "hex:01,02".
            if (column > 76) {
                out += "\\\n  ";
                column = 2;
            }
        }
    }
}

// Type and content together decide the notation. Whatever has no short form, for example a
// REG_DWORD that is not four bytes long or a text with line breaks, is written as hex with its
// type number, so that ReadData restores the type as well.
void AppendValue(std::string& out, const RegFileValue& v) {
    if (v.name.empty())
        out += '@';
    else
        AppendQuoted(out, v.name);
    out += '=';
    if (v.type == REG_SZ && !NeedsHexText(v.data)) {
        AppendQuoted(out,
                     std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size()));
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
        char buf[16];
        // The first byte is the lowest: 0a 00 00 00 is written as dword:0000000a.
        uint32_t d = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) |
                     (static_cast<uint32_t>(v.data[3]) << 24);
        snprintf(buf, sizeof buf, "dword:%08x", d);
        out += buf;
    } else if (v.type == REG_BINARY) {
        AppendHex(out, "hex:", v.data);
    } else {
        std::vector<uint8_t> bytes = v.data;
        // ReadData takes one final zero off text types, so one is added here. The REG_EXPAND_SZ
        // text "A" becomes hex(2):41,00.
        if (IsTextType(v.type)) bytes.push_back(0);
        char prefix[24];
        snprintf(prefix, sizeof prefix, "hex(%x):", v.type);
        AppendHex(out, prefix, bytes);
    }
    out += '\n';
}

} // namespace

// Texts of different length are unequal, so callers that want a prefix match cut the longer text
// first, as StartsWithNoCase does.
bool RegNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

std::string NormalizeRegPath(std::string_view path) {
    std::string out;
    size_t pos = 0;
    // An empty component shows as next == pos and adds nothing. After a trailing separator pos
    // equals the size for one last pass, which adds nothing either. "\A\\B\" becomes "A\B".
    while (pos <= path.size()) {
        size_t next = path.find('\\', pos);
        if (next == std::string_view::npos) next = path.size();
        if (next > pos) {
            if (!out.empty()) out += '\\';
            out.append(path.substr(pos, next - pos));
        }
        pos = next + 1;
    }
    return out;
}

// Replaces the former contents. Until the first key line of this root is met, lines go to
// m_leadingLines; after it, lines that cannot be read go to the current key. Blank lines are
// dropped, and Serialize sets its own.
void CRegFile::Parse(std::string_view text) {
    m_leadingLines.clear();
    m_keys.clear();
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        pos = end + 1;
    }
    // Points into m_keys and is therefore set again after every push_back, which may move the
    // elements.
    RegFileKey* current = nullptr;
    bool headerSeen = false;
    // The number of values so far marks the line's place: a line met after two values is stored
    // with 2 and written back before the third.
    auto keep = [&](std::string_view line) {
        if (current)
            current->keptLines.emplace_back(current->values.size(), std::string(line));
        else
            m_leadingLines.emplace_back(line);
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view trimmed = Trim(lines[i]);
        if (trimmed.empty()) continue;
        // The header counts only as the first line that is not blank. It is not kept, because
        // Serialize writes it anew and the text would otherwise hold it twice.
        if (!headerSeen && !current && m_leadingLines.empty() && trimmed == "REGEDIT4") {
            headerSeen = true;
            continue;
        }
        if (trimmed.front() == '[') {
            std::string_view inner = trimmed.substr(1);
            if (!inner.empty() && inner.back() == ']') {
                inner.remove_suffix(1);
                // After the root name the path must end or go on with a separator. With the root
                // HKEY_USERS, "[HKEY_USERS2\A]" is therefore not taken for a key of this root.
                if (StartsWithNoCase(inner, m_rootName) &&
                    (inner.size() == m_rootName.size() || inner[m_rootName.size()] == '\\')) {
                    std::string path = NormalizeRegPath(inner.substr(m_rootName.size()));
                    // A section that appears again adds to the key already present, and its values
                    // replace earlier ones of the same name.
                    current = FindKey(path);
                    if (!current) {
                        m_keys.push_back(RegFileKey{path, {}, {}});
                        current = &m_keys.back();
                    }
                    continue;
                }
            }
            keep(lines[i]);
            continue;
        }
        if (!current) {
            keep(lines[i]);
            continue;
        }
        // A hex value may go on over lines that end with a backslash.
        std::string joined(trimmed);
        // last runs ahead over the continuation lines while i stays on the first. Only a
        // successful parse moves i to last; otherwise the first line alone is kept and the
        // following ones are examined on their own.
        size_t last = i;
        // Continuations are never blank and never a key line.
        while (!joined.empty() && joined.back() == '\\' && last + 1 < lines.size() &&
               joined.find("=hex") != std::string::npos && !Trim(lines[last + 1]).empty() &&
               Trim(lines[last + 1]).front() != '[') {
            joined.pop_back();
            joined += Trim(lines[++last]);
        }
        RegFileValue value;
        if (ParseValueLine(joined, value)) {
            PutValue(*current, std::move(value));
            i = last;
        } else {
            keep(lines[i]);
        }
    }
}

std::string CRegFile::Serialize() const {
    std::string out = "REGEDIT4\n\n";
    for (const std::string& line : m_leadingLines)
        out += line + "\n";
    if (!m_leadingLines.empty()) out += '\n';
    for (const RegFileKey& key : m_keys) {
        out += '[';
        out += m_rootName;
        if (!key.path.empty()) out += '\\' + key.path;
        out += "]\n";
        size_t kept = 0;
        // The loop makes one pass more than there are values, to write the lines kept after the
        // last one. That pass ignores the stored counts, which can exceed the number of values
        // once DeleteValue has removed some.
        for (size_t i = 0; i <= key.values.size(); ++i) {
            while (kept < key.keptLines.size() &&
                   (key.keptLines[kept].first <= i || i == key.values.size())) {
                std::string_view line = key.keptLines[kept++].second;
                out.append(line);
                out += '\n';
                // A kept line ending in a backslash must not take the next
                // line as its continuation when read again.
                if (!Trim(line).empty() && Trim(line).back() == '\\') out += '\n';
            }
            if (i < key.values.size()) AppendValue(out, key.values[i]);
        }
        out += '\n';
    }
    return out;
}

// Searches the keys in order. The pointer is good until a key is added or removed, since either
// may move the elements of m_keys.
const RegFileKey* CRegFile::FindKey(std::string_view path) const {
    std::string norm = NormalizeRegPath(path);
    for (const RegFileKey& key : m_keys)
        if (RegNamesEqual(key.path, norm)) return &key;
    return nullptr;
}

RegFileKey* CRegFile::FindKey(std::string_view path) {
    // The cast only takes back the const that std::as_const adds to reach the other overload.
    return const_cast<RegFileKey*>(std::as_const(*this).FindKey(path));
}

// The root exists even in an empty file. The separator at the end of prefix keeps "Soft" from
// matching "Software\X", while "Software" is found through that key even without a section of its
// own.
bool CRegFile::KeyExists(std::string_view path) const {
    std::string norm = NormalizeRegPath(path);
    if (norm.empty()) return true;
    std::string prefix = norm + '\\';
    for (const RegFileKey& key : m_keys)
        if (RegNamesEqual(key.path, norm) || StartsWithNoCase(key.path, prefix)) return true;
    return false;
}

// Goes down the path one component at a time. With "a" stored, a request for "A\B" finds "a",
// continues from that spelling and adds "a\B". The reference is good until m_keys changes again.
RegFileKey& CRegFile::CreateKey(std::string_view path) {
    std::string norm = NormalizeRegPath(path);
    // Every level gets its own section, as a registry export has them; an
    // existing level keeps its spelling.
    std::string built;
    size_t pos = 0;
    RegFileKey* key = nullptr;
    while (true) {
        size_t next = norm.find('\\', pos);
        std::string_view part = std::string_view(norm).substr(
            pos, next == std::string::npos ? std::string::npos : next - pos);
        if (!norm.empty()) {
            std::string candidate =
                built.empty() ? std::string(part) : built + '\\' + std::string(part);
            key = FindKey(candidate);
            if (!key) {
                m_keys.push_back(RegFileKey{candidate, {}, {}});
                key = &m_keys.back();
            }
            built = key->path;
        }
        if (next == std::string::npos) break;
        pos = next + 1;
    }
    // Only the empty path arrives here without a key. The root's section goes to the front, ahead
    // of the sub-keys.
    if (!key) {
        key = FindKey("");
        if (!key) {
            m_keys.insert(m_keys.begin(), RegFileKey{"", {}, {}});
            key = &m_keys.front();
        }
    }
    return *key;
}

// The empty path removes all keys but leaves m_leadingLines alone. It reports true even when no
// key was stored, because KeyExists holds for the root.
bool CRegFile::DeleteTree(std::string_view path) {
    std::string norm = NormalizeRegPath(path);
    std::string prefix = norm + '\\';
    size_t before = m_keys.size();
    bool existed = KeyExists(norm);
    std::erase_if(m_keys, [&](const RegFileKey& key) {
        return norm.empty() || RegNamesEqual(key.path, norm) || StartsWithNoCase(key.path, prefix);
    });
    return existed || m_keys.size() != before;
}

std::vector<std::string> CRegFile::SubKeyNames(std::string_view path) const {
    std::string norm = NormalizeRegPath(path);
    std::string prefix = norm.empty() ? std::string() : norm + '\\';
    std::vector<std::string> names;
    for (const RegFileKey& key : m_keys) {
        if (key.path.empty() || !StartsWithNoCase(key.path, prefix)) continue;
        // What follows the prefix is cut at the next separator. Under "A", the keys "A\B\C" and
        // "a\b\D" give "B" and "b", which count as one child, so "B" is listed once although it
        // has no section.
        std::string_view rest = std::string_view(key.path).substr(prefix.size());
        std::string_view child = rest.substr(0, rest.find('\\'));
        if (child.empty()) continue;
        if (std::none_of(names.begin(), names.end(),
                         [&](const std::string& n) { return RegNamesEqual(n, child); }))
            names.emplace_back(child);
    }
    return names;
}

const RegFileValue* CRegFile::FindValue(std::string_view path, std::string_view name) const {
    const RegFileKey* key = FindKey(path);
    if (!key) return nullptr;
    for (const RegFileValue& v : key->values)
        if (RegNamesEqual(v.name, name)) return &v;
    return nullptr;
}

void CRegFile::SetValue(std::string_view path, RegFileValue value) {
    PutValue(CreateKey(path), std::move(value));
}

// Keeps names unique within a key. An existing value is replaced where it stands, so the order of
// values and the places of kept lines do not shift.
void CRegFile::PutValue(RegFileKey& key, RegFileValue value) {
    for (RegFileValue& v : key.values) {
        if (RegNamesEqual(v.name, value.name)) {
            // The name keeps the spelling it was first written with.
            value.name = v.name;
            v = std::move(value);
            return;
        }
    }
    key.values.push_back(std::move(value));
}

bool CRegFile::DeleteValue(std::string_view path, std::string_view name) {
    RegFileKey* key = FindKey(path);
    if (!key) return false;
    // Values after the removed one move up, and the counts in keptLines stay as they were.
    return std::erase_if(key->values,
                         [&](const RegFileValue& v) { return RegNamesEqual(v.name, name); }) > 0;
}
