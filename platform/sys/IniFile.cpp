/*
 * Reads and rewrites INI files line by line, with nothing cached between calls. Both getters
 * search through FindValue, which takes the first matching key. The writer loads all lines, builds
 * the changed list in memory, writes it to a temporary file and renames that over the target.
 */
#include "platform/sys/IniFile.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "platform/core/TempFile.h"
#include "platform/sys/RegFile.h"

namespace {

// Text made only of blanks, tabs and carriage returns becomes empty.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// A file that can't be opened gives no lines, so a getter finds no key and a write to a missing
// file starts from an empty list. Carriage returns are dropped here because the writer ends each
// line with its own.
std::vector<std::string> ReadLines(const char* file) {
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool IsSection(const std::string& line, std::string* name) {
    std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
    if (name) *name = Trim(t.substr(1, t.size() - 2));
    return true;
}

// Splits at the first equals sign, so a=b=c has the key a and the value b=c. Lines whose key part
// is empty or starts with a semicolon don't count as keys.
bool KeyOf(const std::string& line, std::string& key, std::string& value) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return !key.empty() && key[0] != ';';
}

bool FindValue(const char* section, const char* key, const char* file, std::string& value) {
    if (!section || !key || !file) return false;
    bool inSection = false;
    for (const std::string& line : ReadLines(file)) {
        std::string name, k, v;
        if (IsSection(line, &name)) {
            // Set anew at each header, so a section that appears twice is searched in both places.
            inSection = RegNamesEqual(name, section);
            continue;
        }
        if (inSection && KeyOf(line, k, v) && RegNamesEqual(k, key)) {
            // A value in matching quotes loses them.
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            value = v;
            return true;
        }
    }
    return false;
}

} // namespace

std::string GetPrivateProfileString(const char* section, const char* key, const char* defaultText,
                                    const char* file, size_t size) {
    std::string value;
    if (!FindValue(section, key, file, value)) value = defaultText ? defaultText : "";
    if (size == 0) return {};
    // Leaves room for a terminating null: a size of 4 keeps three bytes.
    if (value.size() > size - 1) value.resize(size - 1);
    return value;
}

int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file) {
    std::string value;
    if (!FindValue(section, key, file, value)) return defaultValue;
    const char* p = value.c_str();
    char* end = nullptr;
    errno = 0;
    long v = strtol(p, &end, 10);
    // A key that exists but has no leading number gives 0; the default is for a failed lookup.
    if (end == p) return 0;
    return static_cast<int>(v);
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file) {
    if (!section || !file) return false;
    std::vector<std::string> lines = ReadLines(file);
    std::vector<std::string> out;
    bool inSection = false, sectionSeen = false, done = false;
    // Adds the key at the end of its section if no line has set it yet. Marking it done keeps a
    // repeated section from getting it again.
    auto insertValue = [&] {
        if (!done && key && value) out.push_back(std::string(key) + "=" + value);
        done = true;
    };
    for (const std::string& line : lines) {
        std::string name, k, v;
        if (IsSection(line, &name)) {
            if (inSection) insertValue();
            inSection = RegNamesEqual(name, section);
            if (inSection) {
                sectionSeen = true;
                // With a null key the header is dropped here and the section's other lines below.
                if (!key) continue;
            }
            out.push_back(line);
            continue;
        }
        if (inSection) {
            if (!key) continue;
            if (KeyOf(line, k, v) && RegNamesEqual(k, key)) {
                // The first match keeps the key's spelling from the file; later matches are
                // dropped, and a null value drops the first as well.
                if (!done && value) out.push_back(k + "=" + value);
                done = true;
                continue;
            }
        }
        out.push_back(line);
    }
    if (inSection) insertValue();
    // Deleting from a section that isn't there adds nothing.
    if (!sectionSeen && key && value) {
        out.push_back(std::string(1, '[').append(section).append(1, ']'));
        out.push_back(std::string(key) + "=" + value);
    }
    std::string path = file;
    size_t slash = path.rfind('/');
    // For a file directly under the root the slash itself is kept, so /a.ini gives "/" while
    // /x/a.ini gives "/x". Using the target's folder keeps the rename on one file system.
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + (slash == 0));
    int fd = -1;
    std::string temp = CreatePrivateTempFile(".ini-", ".tmp", &fd, folder);
    if (temp.empty()) return false;
    std::ostringstream text;
    for (const std::string& line : out)
        text << line << "\r\n";
    std::string s = text.str();
    // A short write counts as failure: the target stays as it was and the temporary file is
    // removed.
    bool ok = write(fd, s.data(), s.size()) == static_cast<ssize_t>(s.size());
    close(fd);
    ok = ok && rename(temp.c_str(), file) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}
