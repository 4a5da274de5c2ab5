// Office Open XML workbooks (.xlsx, .xlsm): a zip package whose parts are
// found only through their relationships, parsed with the hardened SAX entry.
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

#include "platform/core/TextCodec.h"
#include "platform/sheet/NumberFormat.h"
#include "platform/sheet/Workbook.h"
#include "platform/xml/XmlSax.h"

namespace {

// Thrown by a handler that has read all it needs of a part.
struct Enough {};

struct PartError {
    std::string reason;
};

class Package {
public:
    ~Package() {
        if (m_zip) zip_discard(m_zip);
    }
    bool Open(const std::string& path, std::string* reason) {
        int err = 0;
        m_zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
        if (!m_zip) {
            if (reason) *reason = err == ZIP_ER_NOZIP ? "not a workbook" : "damaged package";
            return false;
        }
        return true;
    }
    bool Has(const std::string& name) const {
        return zip_name_locate(m_zip, name.c_str(), ZIP_FL_NOCASE) >= 0;
    }
    // Parses a part as it is inflated: a large sheet is never held whole, and
    // a handler that throws Enough stops the inflating there.
    void Parse(const std::string& name, CXmlSaxHandler& h) const {
        const zip_int64_t index = zip_name_locate(m_zip, name.c_str(), ZIP_FL_NOCASE);
        if (index < 0) throw PartError{"missing part " + name};
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0)
            throw PartError{"damaged part " + name};
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw PartError{"password"};
        zip_file_t* f = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
        if (!f) throw PartError{"damaged part " + name};
        struct Closer {
            zip_file_t* f;
            ~Closer() {
                if (f) zip_fclose(f);
            }
        } closer{f};
        // A read error is kept and the parse ends at it, so the error told is
        // the package's, not the parser's view of a cut document.
        std::string readError;
        size_t total = 0;
        const XmlPull pull = [&](char* to, size_t n) -> size_t {
            if (!readError.empty()) return 0;
            const zip_int64_t got = zip_fread(f, to, n);
            if (got < 0) {
                readError = "damaged part " + name;
                return 0;
            }
            total += static_cast<size_t>(got);
            if (total > kMaxWorkbookPartBytes) {
                readError = "part too large: " + name;
                return 0;
            }
            return static_cast<size_t>(got);
        };
        std::string error;
        bool ok = false;
        try {
            ok = ParseXmlSaxStream(pull, h, &error);
        } catch (const Enough&) {
            return;
        }
        if (!readError.empty()) throw PartError{readError};
        if (!ok) throw PartError{"damaged part " + name + " (" + error + ")"};
        closer.f = nullptr;
        if (zip_fclose(f) != 0) throw PartError{"damaged part " + name};
    }

private:
    zip_t* m_zip = nullptr;
};

void Parse(const Package& pkg, const std::string& part, CXmlSaxHandler& h) {
    pkg.Parse(part, h);
}

// A relationship's target resolved against the folder of its source part.
// Targets that would climb out of the package are not followed.
bool ResolveTarget(const std::string& sourceFolder, const std::string& target, std::string& out) {
    std::string t = target;
    for (char& c : t)
        if (c == '\\') c = '/';
    std::vector<std::string> parts;
    std::string base = !t.empty() && t[0] == '/' ? std::string() : sourceFolder;
    auto push = [&](const std::string& path) -> bool {
        size_t i = 0;
        while (i <= path.size()) {
            size_t j = path.find('/', i);
            if (j == std::string::npos) j = path.size();
            std::string c = path.substr(i, j - i);
            i = j + 1;
            if (c.empty() || c == ".") continue;
            if (c == "..") {
                if (parts.empty()) return false;
                parts.pop_back();
                continue;
            }
            if (c.find('\0') != std::string::npos) return false;
            parts.push_back(c);
        }
        return true;
    };
    if (!push(base) || !push(t) || parts.empty()) return false;
    out.clear();
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    return true;
}

std::string FolderOf(const std::string& part) {
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash);
}

std::string RelsPathOf(const std::string& part) {
    const size_t slash = part.rfind('/');
    if (slash == std::string::npos) return "_rels/" + part + ".rels";
    return part.substr(0, slash) + "/_rels/" + part.substr(slash + 1) + ".rels";
}

bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

struct Relationship {
    std::string type;
    std::string target; // resolved part name
};

class RelsHandler : public CXmlSaxHandler {
public:
    RelsHandler(std::string folder, std::map<std::string, Relationship>& out)
        : m_folder(std::move(folder)), m_out(out) {}
    void StartElement(std::string_view, std::string_view local, std::string_view,
                      const CXmlAttributes& a) override {
        if (local != "Relationship") return;
        if (AsciiEqualNoCase(a.Get("TargetMode"), "External")) return;
        std::string resolved;
        if (!ResolveTarget(m_folder, a.Get("Target"), resolved)) return;
        m_out[a.Get("Id")] = {a.Get("Type"), resolved};
    }

private:
    std::string m_folder;
    std::map<std::string, Relationship>& m_out;
};

std::map<std::string, Relationship> ReadRels(const Package& pkg, const std::string& part) {
    std::map<std::string, Relationship> rels;
    const std::string path = RelsPathOf(part);
    if (!pkg.Has(path)) return rels;
    RelsHandler h(FolderOf(part), rels);
    Parse(pkg, path, h);
    return rels;
}

bool IsTrue(const std::string& v) {
    return v == "1" || AsciiEqualNoCase(v, "true");
}

struct SheetEntry {
    std::string name;
    std::string relId;
};

class WorkbookHandler : public CXmlSaxHandler {
public:
    std::vector<SheetEntry> sheets;
    int activeTab = 0;
    bool date1904 = false;
    void StartElement(std::string_view, std::string_view local, std::string_view,
                      const CXmlAttributes& a) override {
        if (local == "sheet") {
            const std::string* id =
                a.Find("http://schemas.openxmlformats.org/officeDocument/2006/relationships", "id");
            if (!id) id = a.Find("id");
            sheets.push_back({a.Get("name"), id ? *id : std::string()});
        } else if (local == "workbookView" && !m_sawView) {
            m_sawView = true;
            activeTab = std::atoi(a.Get("activeTab").c_str());
        } else if (local == "workbookPr") {
            date1904 = IsTrue(a.Get("date1904"));
        }
    }

private:
    bool m_sawView = false;
};

class SharedStringsHandler : public CXmlSaxHandler {
public:
    // Reads no further than the first `needed` strings.
    explicit SharedStringsHandler(size_t needed) : m_needed(needed) {}
    std::vector<std::string> strings;
    void StartElement(std::string_view, std::string_view local, std::string_view,
                      const CXmlAttributes&) override {
        if (local == "si") {
            m_inSi = true;
            m_current.clear();
        } else if (local == "rPh") {
            ++m_phonetic;
        } else if (local == "t" && m_inSi && m_phonetic == 0) {
            m_inT = true;
        }
    }
    void EndElement(std::string_view, std::string_view local, std::string_view) override {
        if (local == "si") {
            if (strings.size() >= kMaxSharedStrings) throw PartError{"too many strings"};
            strings.push_back(std::move(m_current));
            m_current.clear();
            m_inSi = false;
            if (strings.size() >= m_needed) throw Enough{};
        } else if (local == "rPh") {
            --m_phonetic;
        } else if (local == "t") {
            m_inT = false;
        }
    }
    void Characters(std::string_view text) override {
        if (!m_inT) return;
        if (m_current.size() + text.size() > (1u << 20)) throw PartError{"string too long"};
        m_current.append(text);
    }

private:
    size_t m_needed;
    bool m_inSi = false, m_inT = false;
    int m_phonetic = 0;
    std::string m_current;
};

class StylesHandler : public CXmlSaxHandler {
public:
    std::map<int, std::string> formats;
    std::vector<int> xfFormats;
    void StartElement(std::string_view, std::string_view local, std::string_view,
                      const CXmlAttributes& a) override {
        if (local == "numFmt") {
            formats[std::atoi(a.Get("numFmtId").c_str())] = a.Get("formatCode");
        } else if (local == "cellXfs") {
            m_inCellXfs = true;
        } else if (local == "xf" && m_inCellXfs) {
            if (xfFormats.size() < (1u << 20))
                xfFormats.push_back(std::atoi(a.Get("numFmtId").c_str()));
        }
    }
    void EndElement(std::string_view, std::string_view local, std::string_view) override {
        if (local == "cellXfs") m_inCellXfs = false;
    }

private:
    bool m_inCellXfs = false;
};

// "AB12" -> row 12, column 28; false for anything else.
bool ParseCellRef(std::string_view ref, int& row, int& column) {
    size_t i = 0;
    long long c = 0, r = 0;
    while (i < ref.size() &&
           ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
        c = c * 26 + (AsciiToUpper(ref[i]) - 'A' + 1);
        if (c > 16384) return false;
        ++i;
    }
    if (i == 0 || i == ref.size()) return false;
    for (; i < ref.size(); ++i) {
        if (ref[i] < '0' || ref[i] > '9') return false;
        r = r * 10 + (ref[i] - '0');
        if (r > 1048576) return false;
    }
    if (r < 1) return false;
    row = static_cast<int>(r);
    column = static_cast<int>(c);
    return true;
}

class SheetHandler : public CXmlSaxHandler {
public:
    // stopEarly: a sheet that does not note its used range is read only up
    // to the first value past the rows kept; that value's row tells that
    // more rows follow.
    // Shared strings already read tell an empty one (no value) from a value
    // without stopping there.
    SheetHandler(const StylesHandler& styles, bool date1904, int rowLimit, int columnLimit,
                 CWorkbook::Sheet& out, bool stopEarly, const std::vector<std::string>& known)
        : m_styles(styles), m_date1904(date1904), m_rowLimit(rowLimit), m_columnLimit(columnLimit),
          m_out(out), m_stopEarly(stopEarly), m_known(known) {}
    // Stopped at a shared string past the rows kept that was empty: it was
    // no value, and the sheet has to be read on.
    bool StoppedShort() const { return m_stoppedOn && m_stoppedOnEmpty; }

    // Cells of shared strings wait for the strings, which are read after the
    // sheet and only as far as its cells need.
    struct PendingString {
        int row, column;
        size_t index;
        std::string code; // empty for a cell beyond the limits
    };
    const std::vector<PendingString>& Pending() const { return m_pending; }
    void ResolveStrings(const std::vector<std::string>& strings) {
        for (const PendingString& p : m_pending) {
            if (p.index >= strings.size() || strings[p.index].empty()) {
                if (m_stoppedOn && &p == &m_pending.back()) m_stoppedOnEmpty = true;
                continue;
            }
            m_out.usedRows = std::max(m_out.usedRows, p.row);
            m_out.usedColumns = std::max(m_out.usedColumns, p.column);
            if (p.row <= m_rowLimit && p.column <= m_columnLimit)
                m_out.cells[{p.row, p.column}] = FormatTextValue(strings[p.index], p.code);
        }
        m_pending.clear();
    }

    void StartElement(std::string_view, std::string_view local, std::string_view,
                      const CXmlAttributes& a) override {
        if (local == "row") {
            const std::string r = a.Get("r");
            m_row = r.empty() ? m_row + 1 : std::atoi(r.c_str());
            m_column = 0;
            // Past the rows kept, the sheet's own note of its used range is
            // enough: the rest of a large sheet is never inflated.
            if (m_row > m_rowLimit && m_dimensionRows > 0) {
                m_out.usedRows = std::max(m_out.usedRows, m_dimensionRows);
                m_out.usedColumns = std::max(m_out.usedColumns, m_dimensionColumns);
                throw Enough{};
            }
        } else if (local == "dimension") {
            const std::string ref = a.Get("ref");
            const size_t colon = ref.find(':');
            int r = 0, c = 0;
            if (ParseCellRef(colon == std::string::npos ? ref : ref.substr(colon + 1), r, c)) {
                m_dimensionRows = r;
                m_dimensionColumns = c;
            }
        } else if (local == "c") {
            m_inCell = true;
            m_type = a.Get("t");
            m_style = a.Find("s") ? std::atoi(a.Get("s").c_str()) : 0;
            m_value.clear();
            m_inline.clear();
            m_hasValue = false;
            int r = 0, c = 0;
            if (ParseCellRef(a.Get("r"), r, c)) {
                m_cellRow = r;
                m_cellColumn = c;
                m_row = r;
            } else {
                m_cellRow = m_row;
                m_cellColumn = m_column + 1;
            }
            m_column = m_cellColumn;
        } else if (m_inCell && local == "v") {
            m_inV = true;
            m_hasValue = true;
        } else if (m_inCell && local == "is") {
            m_inIs = true;
            m_hasValue = true;
        } else if (m_inIs && local == "rPh") {
            ++m_phonetic;
        } else if (m_inIs && local == "t" && m_phonetic == 0) {
            m_inT = true;
        }
    }
    void EndElement(std::string_view, std::string_view local, std::string_view) override {
        if (local == "v") {
            m_inV = false;
        } else if (local == "t") {
            m_inT = false;
        } else if (local == "rPh") {
            --m_phonetic;
        } else if (local == "is") {
            m_inIs = false;
        } else if (local == "c") {
            m_inCell = false;
            FinishCell();
        }
    }
    void Characters(std::string_view text) override {
        std::string* target = m_inV ? &m_value : m_inT ? &m_inline : nullptr;
        if (!target) return;
        if (target->size() + text.size() > (1u << 20)) throw PartError{"cell too long"};
        target->append(text);
    }

private:
    std::string FormatCode() const {
        int fmt = 0;
        if (m_style >= 0 && static_cast<size_t>(m_style) < m_styles.xfFormats.size())
            fmt = m_styles.xfFormats[static_cast<size_t>(m_style)];
        auto it = m_styles.formats.find(fmt);
        if (it != m_styles.formats.end()) return it->second;
        return BuiltinNumberFormat(fmt);
    }

    void FinishCell() {
        if (!m_hasValue || m_cellRow < 1 || m_cellColumn < 1) return;
        std::string text;
        if (m_type == "s") {
            char* end = nullptr;
            const long idx = std::strtol(m_value.c_str(), &end, 10);
            if (end == m_value.c_str() || idx < 0 || static_cast<size_t>(idx) >= kMaxSharedStrings)
                return;
            const bool kept = m_cellRow <= m_rowLimit && m_cellColumn <= m_columnLimit;
            if (m_stopEarly && m_cellRow > m_rowLimit &&
                static_cast<size_t>(idx) < m_known.size() &&
                m_known[static_cast<size_t>(idx)].empty())
                return; // an empty string is no value
            // Beyond the limits a cell only counts for the used range.
            if (kept || m_cellRow > m_out.usedRows || m_cellColumn > m_out.usedColumns)
                m_pending.push_back({m_cellRow, m_cellColumn, static_cast<size_t>(idx),
                                     kept ? FormatCode() : std::string()});
            if (m_stopEarly && m_cellRow > m_rowLimit && !m_pending.empty() &&
                m_pending.back().row == m_cellRow && m_pending.back().column == m_cellColumn) {
                m_stoppedOn = true;
                throw Enough{};
            }
            return;
        } else if (m_type == "inlineStr") {
            if (m_inline.empty()) return;
            text = FormatTextValue(m_inline, FormatCode());
        } else if (m_type == "str") {
            if (m_value.empty()) return;
            text = FormatTextValue(m_value, FormatCode());
        } else if (m_type == "b") {
            text = m_value == "1" || AsciiEqualNoCase(m_value, "true") ? "TRUE" : "FALSE";
        } else if (m_type == "e") {
            text = m_value;
        } else if (m_type == "d") {
            text = m_value;
        } else {
            if (m_value.empty()) return;
            char* end = nullptr;
            const double v = std::strtod(m_value.c_str(), &end);
            if (end == m_value.c_str()) return;
            text = FormatNumberValue(v, FormatCode(), m_date1904);
        }
        if (text.empty()) return;
        m_out.usedRows = std::max(m_out.usedRows, m_cellRow);
        m_out.usedColumns = std::max(m_out.usedColumns, m_cellColumn);
        if (m_cellRow <= m_rowLimit && m_cellColumn <= m_columnLimit)
            m_out.cells[{m_cellRow, m_cellColumn}] = std::move(text);
        else if (m_stopEarly && m_cellRow > m_rowLimit)
            throw Enough{};
    }

    const StylesHandler& m_styles;
    bool m_date1904;
    int m_rowLimit, m_columnLimit;
    CWorkbook::Sheet& m_out;
    bool m_stopEarly;
    const std::vector<std::string>& m_known;
    bool m_stoppedOn = false, m_stoppedOnEmpty = false;
    int m_row = 0, m_column = 0, m_cellRow = 0, m_cellColumn = 0, m_style = 0;
    bool m_inCell = false, m_inV = false, m_inIs = false, m_inT = false, m_hasValue = false;
    int m_phonetic = 0;
    int m_dimensionRows = 0, m_dimensionColumns = 0;
    std::string m_type, m_value, m_inline;
    std::vector<PendingString> m_pending;
};

class XlsxWorkbook : public CWorkbook {
public:
    bool Load(const std::string& path, std::string* reason) {
        if (!m_pkg.Open(path, reason)) return false;
        try {
            std::map<std::string, Relationship> root = ReadRels(m_pkg, "");
            std::string workbookPart;
            for (const auto& [id, rel] : root)
                if (EndsWith(rel.type, "/officeDocument")) workbookPart = rel.target;
            if (workbookPart.empty() || !m_pkg.Has(workbookPart)) throw PartError{"not a workbook"};

            WorkbookHandler wb;
            Parse(m_pkg, workbookPart, wb);
            m_date1904 = wb.date1904;
            std::map<std::string, Relationship> rels = ReadRels(m_pkg, workbookPart);
            for (const auto& [id, rel] : rels) {
                if (EndsWith(rel.type, "/sharedStrings") && m_pkg.Has(rel.target)) {
                    // Read when a sheet needs them, and only as far as it does.
                    m_stringsPart = rel.target;
                } else if (EndsWith(rel.type, "/styles") && m_pkg.Has(rel.target)) {
                    Parse(m_pkg, rel.target, m_styles);
                }
            }
            // Worksheets in workbook order; the active tab counts every sheet.
            int firstWorksheet = 0;
            for (size_t i = 0; i < wb.sheets.size(); ++i) {
                auto it = rels.find(wb.sheets[i].relId);
                if (it == rels.end() || !EndsWith(it->second.type, "/worksheet")) continue;
                m_parts.push_back(it->second.target);
                m_names.push_back(wb.sheets[i].name);
                if (static_cast<int>(i) == wb.activeTab)
                    m_active = static_cast<int>(m_names.size());
                if (!firstWorksheet) firstWorksheet = static_cast<int>(m_names.size());
            }
            bool activeIsWorksheet = false;
            if (wb.activeTab >= 0 && static_cast<size_t>(wb.activeTab) < wb.sheets.size()) {
                auto it = rels.find(wb.sheets[static_cast<size_t>(wb.activeTab)].relId);
                activeIsWorksheet = it != rels.end() && EndsWith(it->second.type, "/worksheet");
            }
            if (!activeIsWorksheet) m_active = firstWorksheet ? firstWorksheet : 1;
        } catch (const PartError& e) {
            if (reason) *reason = e.reason;
            return false;
        } catch (const std::bad_alloc&) {
            if (reason) *reason = "out of memory";
            return false;
        }
        return true;
    }

    bool ReadSheet(int index, int rowLimit, int columnLimit, Sheet& out,
                   std::string* reason) override {
        out = Sheet();
        if (index < 1 || static_cast<size_t>(index) > m_parts.size()) {
            if (reason) *reason = "no such sheet";
            return false;
        }
        const std::string& part = m_parts[static_cast<size_t>(index - 1)];
        try {
            // A stop at a string not yet read that turns out empty reads the
            // sheet again, knowing it; the last round reads it all.
            for (int round = 0; round < 3; ++round) {
                out = Sheet();
                SheetHandler h(m_styles, m_date1904, rowLimit, columnLimit, out, round < 2,
                               m_strings);
                Parse(m_pkg, part, h);
                if (!h.Pending().empty()) {
                    size_t needed = 0;
                    for (const auto& c : h.Pending())
                        needed = std::max<size_t>(needed, c.index + 1);
                    if (m_strings.size() < needed && !m_stringsComplete && !m_stringsPart.empty()) {
                        SharedStringsHandler ss(needed);
                        Parse(m_pkg, m_stringsPart, ss);
                        m_stringsComplete = ss.strings.size() < needed;
                        m_strings = std::move(ss.strings);
                    }
                    h.ResolveStrings(m_strings);
                }
                if (!h.StoppedShort()) break;
            }
        } catch (const PartError& e) {
            out = Sheet();
            if (reason) *reason = e.reason;
            return false;
        } catch (const std::bad_alloc&) {
            out = Sheet();
            if (reason) *reason = "out of memory";
            return false;
        }
        return true;
    }

private:
    Package m_pkg;
    std::vector<std::string> m_parts;
    std::string m_stringsPart;
    std::vector<std::string> m_strings;
    bool m_stringsComplete = false; // the part held fewer strings than asked
    StylesHandler m_styles;
    bool m_date1904 = false;
};

} // namespace

std::unique_ptr<CWorkbook> OpenXlsxWorkbook(const std::string& path, std::string* reason) {
    auto wb = std::make_unique<XlsxWorkbook>();
    if (!wb->Load(path, reason)) return nullptr;
    return wb;
}
