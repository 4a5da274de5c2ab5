// Binary workbooks (.xls) through FreeXL, run apart in a child process.
// FreeXL gives the sheets and the texts but not what a sheet shows for a
// number: it drops the number formats, the cached results of formulas and
// the kind of a boolean. Those we read from the workbook stream ourselves
// (BiffScan below), in the same child, so a number shows through its format
// as it does in an .xlsx.
#include <freexl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/core/TextCodec.h"
#include "platform/sheet/NumberFormat.h"
#include "platform/sheet/Workbook.h"

namespace {

// "2007-01-04" -> "2007/1/4"; "2007-01-04 13:05:09" -> "2007/1/4 13:05";
// "13:05:09" -> "13:05:09". Anything else is shown as FreeXL gave it.
std::string DateText(const char* s, int type) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    char buf[64];
    if (type == FREEXL_CELL_DATE && std::sscanf(s, "%d-%d-%d", &y, &mo, &d) == 3) {
        std::snprintf(buf, sizeof buf, "%d/%d/%d", y, mo, d);
        return buf;
    }
    if (type == FREEXL_CELL_DATETIME &&
        std::sscanf(s, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &sec) >= 5) {
        std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d", y, mo, d, h, mi);
        return buf;
    }
    if (type == FREEXL_CELL_TIME && std::sscanf(s, "%d:%d:%d", &h, &mi, &sec) == 3) {
        std::snprintf(buf, sizeof buf, "%d:%02d:%02d", h, mi, sec);
        return buf;
    }
    return s;
}

// --- our own read of the workbook stream -------------------------------------
// Only what FreeXL leaves out: formats, formula results, booleans and errors.
// Every length is checked against what is there; a file this cannot make
// sense of leaves FreeXL's texts as they are.

uint16_t U16(std::string_view s, size_t at) {
    if (at + 2 > s.size()) return 0;
    return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) |
                                 static_cast<unsigned char>(s[at + 1]) << 8);
}
uint32_t U32At(std::string_view s, size_t at) {
    if (at + 4 > s.size()) return 0;
    return static_cast<uint32_t>(U16(s, at)) | static_cast<uint32_t>(U16(s, at + 2)) << 16;
}
double F64(std::string_view s, size_t at) {
    double v = 0;
    if (at + 8 <= s.size()) std::memcpy(&v, s.data() + at, 8);
    return v;
}

// The stream "Workbook" (or "Book") out of the compound file.
class CompoundFile {
public:
    explicit CompoundFile(std::string bytes) : m_f(std::move(bytes)) {}

    std::optional<std::string> Stream(const std::vector<std::u16string>& names) {
        if (m_f.size() < 512) return std::nullopt;
        const int shift = U16(m_f, 0x1E);
        if (shift < 7 || shift > 16) return std::nullopt;
        m_sector = size_t{1} << shift;
        m_sectors = (m_f.size() - 512 + m_sector - 1) / m_sector;
        // The allocation table's sectors: 109 in the header, then a chain.
        std::vector<uint32_t> fatSectors;
        for (size_t i = 0; i < 109; ++i)
            fatSectors.push_back(U32At(m_f, 0x4C + 4 * i));
        uint32_t difat = U32At(m_f, 0x44);
        for (size_t guard = 0; difat < m_sectors && guard < m_sectors; ++guard) {
            const size_t at = Offset(difat);
            for (size_t i = 0; i + 1 < m_sector / 4; ++i)
                fatSectors.push_back(U32At(m_f, at + 4 * i));
            difat = U32At(m_f, at + m_sector - 4);
        }
        for (uint32_t fs : fatSectors) {
            if (fs >= m_sectors) continue;
            const size_t at = Offset(fs);
            for (size_t i = 0; i < m_sector / 4 && m_fat.size() < m_sectors; ++i)
                m_fat.push_back(U32At(m_f, at + 4 * i));
        }
        const std::string dir = Chain(U32At(m_f, 0x30), m_fat, [&](uint32_t n) {
            return std::string_view(m_f).substr(std::min(Offset(n), m_f.size()), m_sector);
        });
        uint32_t rootStart = 0, rootSize = 0;
        for (size_t e = 0; e + 128 <= dir.size(); e += 128) {
            const std::string_view entry = std::string_view(dir).substr(e, 128);
            const int type = static_cast<unsigned char>(entry[0x42]);
            const uint32_t start = U32At(entry, 0x74), size = U32At(entry, 0x78);
            if (type == 5) {
                rootStart = start;
                rootSize = size;
                continue;
            }
            if (type != 2) continue;
            const size_t len = std::min<size_t>(U16(entry, 0x40), 64);
            std::u16string name;
            for (size_t i = 0; i + 1 < len; i += 2)
                if (char16_t c = U16(entry, i)) name.push_back(c);
            bool wanted = false;
            for (const auto& n : names)
                wanted = wanted || n == name;
            if (!wanted) continue;
            std::string data;
            if (size < U32At(m_f, 0x38)) {
                // A small stream lives in the mini stream, in 64-byte pieces.
                const std::string mini = Chain(rootStart, m_fat, [&](uint32_t n) {
                    return std::string_view(m_f).substr(std::min(Offset(n), m_f.size()), m_sector);
                });
                const std::string miniFatBytes = Chain(U32At(m_f, 0x3C), m_fat, [&](uint32_t n) {
                    return std::string_view(m_f).substr(std::min(Offset(n), m_f.size()), m_sector);
                });
                std::vector<uint32_t> miniFat;
                for (size_t i = 0; i + 4 <= miniFatBytes.size(); i += 4)
                    miniFat.push_back(U32At(miniFatBytes, i));
                const std::string_view container =
                    std::string_view(mini).substr(0, std::min<size_t>(rootSize, mini.size()));
                data = Chain(start, miniFat, [&](uint32_t n) {
                    return container.substr(std::min<size_t>(size_t{n} * 64, container.size()), 64);
                });
            } else {
                data = Chain(start, m_fat, [&](uint32_t n) {
                    return std::string_view(m_f).substr(std::min(Offset(n), m_f.size()), m_sector);
                });
            }
            if (data.size() < size) return std::nullopt;
            data.resize(size);
            return data;
        }
        return std::nullopt;
    }

private:
    size_t Offset(uint32_t n) const { return (size_t{n} + 1) * m_sector; }

    // A chain of pieces through an allocation table; a loop ends it.
    template <typename Piece>
    std::string Chain(uint32_t first, const std::vector<uint32_t>& table, Piece piece) {
        std::string out;
        uint32_t n = first;
        for (size_t guard = 0; n < table.size() && guard <= table.size(); ++guard) {
            out += piece(n);
            n = table[n];
        }
        return out;
    }

    std::string m_f;
    size_t m_sector = 512;
    size_t m_sectors = 0;
    std::vector<uint32_t> m_fat;
};

// An 8-bit or 16-bit string of a record as UTF-8; `wide` tells which.
std::string BiffChars(std::string_view s, size_t at, size_t count, bool wide) {
    std::u16string u;
    for (size_t i = 0; i < count; ++i) {
        const size_t p = at + (wide ? 2 * i : i);
        if (p + (wide ? 2 : 1) > s.size()) break;
        u.push_back(wide ? U16(s, p) : static_cast<unsigned char>(s[p]));
    }
    std::string out;
    for (size_t i = 0; i < u.size(); ++i) {
        char32_t c = u[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < u.size() && u[i + 1] >= 0xDC00 &&
            u[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        }
        Utf8Append(out, c);
    }
    return SanitizeUtf8(out);
}
// XLUnicodeString: 16-bit count, flags, characters.
std::string BiffString16(std::string_view s, size_t at) {
    if (at + 3 > s.size()) return {};
    return BiffChars(s, at + 3, U16(s, at), (s[at + 2] & 1) != 0);
}

struct BiffCell {
    enum Kind { Number, Text, Bool, Error } kind = Number;
    double number = 0;
    std::string text;
    int xf = 0;
};

struct BiffSheet {
    bool date1904 = false;
    std::map<std::pair<int, int>, BiffCell> cells; // 0-based (row, column)
    std::vector<std::string> xfFormats;            // format code by XF index
};

double RkValue(uint32_t rk) {
    double v = 0;
    if (rk & 2) {
        v = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    } else {
        const uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 1) ? v / 100 : v;
}

const char* BiffErrorText(int code) {
    switch (code) {
    case 0x00:
        return "#NULL!";
    case 0x07:
        return "#DIV/0!";
    case 0x0F:
        return "#VALUE!";
    case 0x17:
        return "#REF!";
    case 0x1D:
        return "#NAME?";
    case 0x24:
        return "#NUM!";
    case 0x2A:
        return "#N/A";
    default:
        return "#N/A";
    }
}

// Reads the globals (formats, XFs, the date system, where each sheet starts)
// and the cells of the sheet named `sheetName`.
bool BiffScan(const std::string& path, const std::string& sheetName, BiffSheet& out) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto stream = CompoundFile(std::move(bytes)).Stream({u"Workbook", u"Book"});
    if (!stream) return false;
    const std::string_view w = *stream;
    std::map<int, std::string> formats;
    std::vector<int> xfFormatIds;
    std::optional<uint32_t> sheetAt;
    size_t pos = 0;
    // The globals: up to the first end-of-substream record.
    while (pos + 4 <= w.size()) {
        const uint16_t type = U16(w, pos), len = U16(w, pos + 2);
        const std::string_view r = w.substr(pos + 4, len);
        pos += 4 + len;
        if (type == 0x000A) break;
        if (type == 0x0022) out.date1904 = U16(r, 0) == 1;
        if (type == 0x041E) formats[U16(r, 0)] = BiffString16(r, 2);
        if (type == 0x00E0) xfFormatIds.push_back(U16(r, 2));
        if (type == 0x0085 && r.size() >= 8 &&
            BiffChars(r, 8, static_cast<unsigned char>(r[6]), (r[7] & 1) != 0) == sheetName)
            sheetAt = U32At(r, 0);
    }
    for (const int id : xfFormatIds) {
        auto it = formats.find(id);
        out.xfFormats.push_back(it != formats.end() ? it->second : BuiltinNumberFormat(id));
    }
    if (!sheetAt || *sheetAt >= w.size()) return false;
    pos = *sheetAt;
    std::optional<std::pair<int, int>> pendingString; // a formula whose text follows
    while (pos + 4 <= w.size()) {
        const uint16_t type = U16(w, pos), len = U16(w, pos + 2);
        const std::string_view r = w.substr(pos + 4, len);
        pos += 4 + len;
        if (type == 0x000A) break;
        const std::pair<int, int> at{U16(r, 0), U16(r, 2)};
        BiffCell cell;
        cell.xf = U16(r, 4);
        switch (type) {
        case 0x0203: // NUMBER
            cell.number = F64(r, 6);
            out.cells[at] = cell;
            break;
        case 0x027E: // RK
            cell.number = RkValue(U32At(r, 6));
            out.cells[at] = cell;
            break;
        case 0x00BD: // MULRK: several RK cells of one row
            for (size_t p = 4, col = at.second; p + 6 + 2 <= r.size(); p += 6, ++col) {
                BiffCell c;
                c.xf = U16(r, p);
                c.number = RkValue(U32At(r, p + 2));
                out.cells[{at.first, static_cast<int>(col)}] = c;
            }
            break;
        case 0x0205: // BOOLERR
            if (r.size() < 8) break;
            if (r[7]) {
                cell.kind = BiffCell::Error;
                cell.text = BiffErrorText(static_cast<unsigned char>(r[6]));
            } else {
                cell.kind = BiffCell::Bool;
                cell.number = r[6] ? 1 : 0;
            }
            out.cells[at] = cell;
            break;
        case 0x0006: // FORMULA: the result cached when the file was saved
            if (r.size() < 14) break;
            if (U16(r, 12) != 0xFFFF) {
                cell.number = F64(r, 6);
            } else {
                switch (static_cast<unsigned char>(r[6])) {
                case 0: // the text comes in the STRING record next
                    cell.kind = BiffCell::Text;
                    pendingString = at;
                    break;
                case 1:
                    cell.kind = BiffCell::Bool;
                    cell.number = r[8] ? 1 : 0;
                    break;
                case 2:
                    cell.kind = BiffCell::Error;
                    cell.text = BiffErrorText(static_cast<unsigned char>(r[8]));
                    break;
                default:
                    cell.kind = BiffCell::Text;
                    break;
                }
            }
            out.cells[at] = cell;
            break;
        case 0x0207: // STRING
            if (pendingString) out.cells[*pendingString].text = BiffString16(r, 0);
            pendingString.reset();
            break;
        default:
            break;
        }
    }
    return true;
}

std::string BiffText(const BiffCell& c, const BiffSheet& sheet) {
    switch (c.kind) {
    case BiffCell::Bool:
        return c.number != 0 ? "TRUE" : "FALSE";
    case BiffCell::Error:
    case BiffCell::Text:
        return c.text;
    case BiffCell::Number:
        break;
    }
    const std::string code = c.xf >= 0 && static_cast<size_t>(c.xf) < sheet.xfFormats.size()
                                 ? sheet.xfFormats[static_cast<size_t>(c.xf)]
                                 : std::string();
    return FormatNumberValue(c.number, code.empty() ? "General" : code, sheet.date1904);
}

const char* Reason(int rc) {
    switch (rc) {
    case FREEXL_INSUFFICIENT_MEMORY:
        return "out of memory";
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return "not a workbook";
    default:
        return "damaged workbook";
    }
}

// Encrypted packages of the newer format live inside a compound file too.
bool HoldsEncryptedPackage(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    static const char name[] = "E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0";
    const std::string needle(name, sizeof name - 1);
    std::string buf(1 << 16, '\0');
    std::string carry;
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        const std::string chunk = carry + buf.substr(0, static_cast<size_t>(in.gcount()));
        if (chunk.find(needle) != std::string::npos) return true;
        carry = chunk.size() > needle.size() ? chunk.substr(chunk.size() - needle.size()) : chunk;
    }
    return false;
}

// FreeXL is not safe on hostile files (it has been seen to read past its own
// buffers), so every use of it runs in a child process that hands back plain
// results through a socket; whatever goes wrong in there stays in there.
constexpr int kChildSeconds = 30;
constexpr size_t kMaxResultBytes = 256u << 20;
constexpr uint32_t kMaxRequestBytes = 1 + 4096; // "O" and a path

void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutText(std::string& out, const std::string& s) {
    PutU32(out, static_cast<uint32_t>(s.size()));
    out += s;
}
struct In {
    const std::string& s;
    size_t pos = 0;
    bool ok = true;
    uint32_t U32() {
        if (s.size() - pos < 4) {
            ok = false;
            return 0;
        }
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(static_cast<unsigned char>(s[pos + i])) << (8 * i);
        pos += 4;
        return v;
    }
    std::string Text() {
        const uint32_t n = U32();
        if (!ok || s.size() - pos < n) {
            ok = false;
            return {};
        }
        std::string t = s.substr(pos, n);
        pos += n;
        return t;
    }
};

// In the child, the workbook FreeXL holds open for every request about it:
// opening parses the whole file and allocates every sheet's cells, which is
// the dearest part of a request after the fork.
class OpenWorkbookHandle {
public:
    explicit OpenWorkbookHandle(std::string path) : m_path(std::move(path)) {}
    ~OpenWorkbookHandle() {
        if (m_handle) freexl_close(m_handle);
    }
    OpenWorkbookHandle(const OpenWorkbookHandle&) = delete;
    OpenWorkbookHandle& operator=(const OpenWorkbookHandle&) = delete;

    const std::string& Path() const { return m_path; }
    // Another workbook in its place, opened on first use.
    void Reset(std::string path) {
        if (m_handle) freexl_close(m_handle);
        m_handle = nullptr;
        m_path = std::move(path);
        m_opened = false;
        m_rc = FREEXL_OK;
    }
    // The open's result, FreeXL's code; the handle is null unless it is OK.
    int Open() {
        if (!m_opened) {
            m_opened = true;
            m_rc = freexl_open(m_path.c_str(), &m_handle);
            if (m_rc != FREEXL_OK && m_handle) {
                freexl_close(m_handle);
                m_handle = nullptr;
            }
        }
        return m_rc;
    }
    const void* Handle() const { return m_handle; }

private:
    std::string m_path;
    const void* m_handle = nullptr;
    bool m_opened = false;
    int m_rc = FREEXL_OK;
};

// In the child: open, and answer "1" + names, or "0" + the reason.
std::string ListSheets(OpenWorkbookHandle& book) {
    const std::string& path = book.Path();
    const int rc = book.Open();
    const void* handle = book.Handle();
    std::string out;
    unsigned int info = 0;
    if (rc != FREEXL_OK) {
        out.assign(1, '0');
        PutText(out, HoldsEncryptedPackage(path) ? "password" : Reason(rc));
    } else if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
               info == FREEXL_BIFF_OBFUSCATED) {
        out.assign(1, '0');
        PutText(out, "password");
    } else {
        unsigned int count = 0;
        if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) count = 0;
        count = std::min(count, 0xFFFFu);
        out.assign(1, '1');
        PutU32(out, count);
        for (unsigned int i = 0; i < count; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) !=
                    FREEXL_OK ||
                !name)
                name = "";
            PutText(out, SanitizeUtf8(name));
        }
    }
    return out;
}

// In the child: one sheet's used range and the cells within the limits.
std::string ReadSheetCells(OpenWorkbookHandle& book, int index, int rowLimit, int columnLimit) {
    const std::string& path = book.Path();
    std::string out;
    unsigned int rows = 0;
    unsigned short columns = 0;
    const void* handle = book.Open() == FREEXL_OK ? book.Handle() : nullptr;
    if (!handle ||
        freexl_select_active_worksheet(handle, static_cast<unsigned short>(index - 1)) !=
            FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
        out.assign(1, '0');
        PutText(out, "damaged workbook");
        return out;
    }
    // What FreeXL leaves out, by our own read of the sheet's records.
    const char* name = nullptr;
    BiffSheet biff;
    if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(index - 1), &name) !=
            FREEXL_OK ||
        !name || !BiffScan(path, SanitizeUtf8(name), biff))
        biff = BiffSheet();
    int usedRows = 0, usedColumns = 0;
    std::string cells;
    uint32_t count = 0;
    auto keep = [&](unsigned int r, unsigned int c, const std::string& text) {
        if (text.empty()) return;
        const int row = static_cast<int>(r) + 1, col = static_cast<int>(c) + 1;
        usedRows = std::max(usedRows, row);
        usedColumns = std::max(usedColumns, col);
        if (row <= rowLimit && col <= columnLimit) {
            PutU32(cells, static_cast<uint32_t>(row));
            PutU32(cells, static_cast<uint32_t>(col));
            PutText(cells, text);
            ++count;
        }
    };
    // A damaged sheet may claim billions of rows of no columns: no cells, and
    // no reason to walk its rows.
    for (unsigned int r = 0; columns > 0 && r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            auto ours = biff.cells.find({static_cast<int>(r), static_cast<int>(c)});
            if (ours != biff.cells.end()) {
                keep(r, c, BiffText(ours->second, biff));
                biff.cells.erase(ours);
                continue;
            }
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) continue;
            std::string text;
            switch (v.type) {
            case FREEXL_CELL_INT:
                text = std::to_string(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = FormatGeneral(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                text = v.value.text_value ? SanitizeUtf8(v.value.text_value) : "";
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = v.value.text_value ? DateText(v.value.text_value, v.type) : "";
                break;
            default:
                break;
            }
            keep(r, c, text);
        }
    }
    // Cells beyond the range FreeXL was told of (a formula past the sheet's
    // recorded dimensions) still count.
    for (const auto& [at, cell] : biff.cells)
        keep(static_cast<unsigned int>(at.first), static_cast<unsigned int>(at.second),
             BiffText(cell, biff));
    out.assign(1, '1');
    PutU32(out, static_cast<uint32_t>(usedRows));
    PutU32(out, static_cast<uint32_t>(usedColumns));
    PutU32(out, count);
    return out + cells;
}

// Children told to end and not yet collected. Waiting for one at once is a
// wait for the kernel to tear down a copy of this whole process, which costs
// more than the read itself; a thread to wait instead would be a thread
// alive at the next fork, which a child must never inherit mid-way through a
// lock. So each is collected by a later read once it is gone, and whatever is
// left at the end goes with the program.
std::mutex g_endedMutex;
std::vector<pid_t> g_ended;

void CollectEnded(pid_t justEnded) {
    std::lock_guard<std::mutex> lock(g_endedMutex);
    if (justEnded > 0) g_ended.push_back(justEnded);
    std::erase_if(g_ended, [](pid_t pid) {
        int status = 0;
        pid_t r;
        while ((r = ::waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
        }
        return r != 0; // collected, or not ours to wait for any more
    });
}

// One child serves a workbook while it is open: the sheet list and each
// sheet read are requests over a socket, so a workbook of eight sheets costs
// one process instead of nine (the fork is the dearest part of a small read).
// A child that faults, hangs or answers out of bounds is ended, and the next
// request starts a fresh one.
class IsolatedReader {
public:
    explicit IsolatedReader(std::string path) : m_book(std::move(path)) {}
    ~IsolatedReader() { Stop(); }
    IsolatedReader(const IsolatedReader&) = delete;
    IsolatedReader& operator=(const IsolatedReader&) = delete;

    // Points a running child at another workbook ("O" + path), or at the
    // same path afresh (the file may have changed since); a child started
    // after this opens it from the outset, so a child that does not take
    // the request is ended and the next request starts one.
    void Use(const std::string& path, bool afresh) {
        if (!afresh && path == m_book.Path()) return;
        m_book.Reset(path);
        std::string answer;
        if (m_pid > 0 && (!Ask("O" + path, answer) || answer != "1")) Stop();
    }

    // "L": the sheet list; "R" + index, row and column limits: one sheet.
    bool Ask(const std::string& request, std::string& answer) {
        if (m_pid < 0 && !Start()) return false;
        std::string frame;
        PutU32(frame, static_cast<uint32_t>(request.size()));
        frame += request;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(kChildSeconds);
        char head[4];
        if (!SendAll(m_fd, frame) || !ReceiveExact(m_fd, head, 4, &deadline)) {
            Stop();
            return false;
        }
        const uint32_t size = In{std::string(head, 4)}.U32();
        answer.assign(size <= kMaxResultBytes ? size : 0, '\0');
        if (size > kMaxResultBytes || !ReceiveExact(m_fd, answer.data(), size, &deadline)) {
            answer.clear();
            Stop();
            return false;
        }
        return true;
    }

private:
    bool Start() {
        CollectEnded(-1);
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
        const pid_t pid = ::fork();
        if (pid < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            return false;
        }
        if (pid == 0) {
            ::close(fds[0]);
            Serve(fds[1]);
        }
        ::close(fds[1]);
        m_fd = fds[0];
        m_pid = pid;
        return true;
    }

    void Stop() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
        if (m_pid > 0) {
            // The child holds nothing worth an orderly end.
            ::kill(m_pid, SIGKILL);
            CollectEnded(m_pid);
        }
        m_pid = -1;
    }

    [[noreturn]] void Serve(int fd) {
        for (;;) {
            char head[4];
            if (!ReceiveExact(fd, head, 4, nullptr)) ::_exit(0); // the parent is done
            const uint32_t size = In{std::string(head, 4)}.U32();
            if (size > kMaxRequestBytes) ::_exit(5);
            std::string request(size, '\0');
            if (!ReceiveExact(fd, request.data(), size, nullptr)) ::_exit(0);
            std::string out;
            try {
                out = Answer(request);
            } catch (...) {
                ::_exit(3);
            }
            std::string frame;
            PutU32(frame, static_cast<uint32_t>(out.size()));
            if (!SendAll(fd, frame + out)) ::_exit(4);
        }
    }

    std::string Answer(const std::string& request) {
        if (request == "L") return ListSheets(m_book);
        if (!request.empty() && request[0] == 'O') {
            m_book.Reset(request.substr(1));
            return "1";
        }
        In in{request, 1};
        const int index = static_cast<int>(in.U32());
        const int rows = static_cast<int>(in.U32());
        const int columns = static_cast<int>(in.U32());
        if (request.empty() || request[0] != 'R' || !in.ok) ::_exit(5);
        return ReadSheetCells(m_book, index, rows, columns);
    }

    static bool SendAll(int fd, const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            // A child that ended must not end us with SIGPIPE.
            const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    // Without a deadline it waits as long as the other side lives.
    static bool ReceiveExact(int fd, char* out, size_t size,
                             const std::chrono::steady_clock::time_point* deadline) {
        size_t done = 0;
        while (done < size) {
            if (deadline) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      *deadline - std::chrono::steady_clock::now())
                                      .count();
                if (left <= 0) return false;
                pollfd p{fd, POLLIN, 0};
                const int r = ::poll(&p, 1, static_cast<int>(left));
                if (r < 0 && errno == EINTR) continue;
                if (r <= 0) return false;
            }
            const ssize_t n = ::recv(fd, out + done, size - done, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    // Opened in the child only; a fresh child opens the file afresh.
    OpenWorkbookHandle m_book;
    pid_t m_pid = -1;
    int m_fd = -1;
};

#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// A fuzzing run reads thousands of workbooks a minute, and a fork of the
// whole sanitised fuzzer costs more than most reads: there one child serves
// every workbook in turn. A fault still ends only the child, and the next
// request starts a fresh one, as in the program.
constexpr bool kOneChildForAll = true;
#else
constexpr bool kOneChildForAll = false;
#endif

class XlsWorkbook : public CWorkbook {
public:
    bool Load(const std::string& path, std::string* reason) {
        m_path = path;
        std::string result;
        IsolatedReader* reader = Reader(true);
        if (!reader || !reader->Ask("L", result) || result.empty()) {
            if (reason) *reason = "damaged workbook";
            return false;
        }
        In in{result, 1};
        if (result[0] != '1') {
            const std::string why = in.Text();
            if (reason) *reason = in.ok ? why : "damaged workbook";
            return false;
        }
        const uint32_t count = in.U32();
        for (uint32_t i = 0; in.ok && i < count; ++i)
            m_names.push_back(in.Text());
        if (!in.ok) {
            if (reason) *reason = "damaged workbook";
            return false;
        }
        // FreeXL does not tell which sheet was active: the first one is.
        m_active = 1;
        return true;
    }

    bool ReadSheet(int index, int rowLimit, int columnLimit, Sheet& out,
                   std::string* reason) override {
        out = Sheet();
        if (index < 1 || static_cast<size_t>(index) > m_names.size()) {
            if (reason) *reason = "no such sheet";
            return false;
        }
        std::string request = "R", result;
        PutU32(request, static_cast<uint32_t>(index));
        PutU32(request, static_cast<uint32_t>(rowLimit));
        PutU32(request, static_cast<uint32_t>(columnLimit));
        IsolatedReader* reader = Reader(false);
        if (!reader || !reader->Ask(request, result) || result.empty() || result[0] != '1') {
            if (reason) *reason = "damaged workbook";
            return false;
        }
        In in{result, 1};
        out.usedRows = static_cast<int>(in.U32());
        out.usedColumns = static_cast<int>(in.U32());
        const uint32_t count = in.U32();
        for (uint32_t i = 0; in.ok && i < count; ++i) {
            const int row = static_cast<int>(in.U32());
            const int col = static_cast<int>(in.U32());
            std::string text = in.Text();
            if (in.ok) out.cells[{row, col}] = std::move(text);
        }
        if (!in.ok) {
            out = Sheet();
            if (reason) *reason = "damaged workbook";
            return false;
        }
        return true;
    }

private:
    IsolatedReader* Reader(bool afresh) {
        if constexpr (kOneChildForAll) {
            static IsolatedReader shared{std::string()};
            shared.Use(m_path, afresh);
            return &shared;
        }
        if (!m_reader) m_reader = std::make_unique<IsolatedReader>(m_path);
        return m_reader.get();
    }

    std::string m_path;
    std::unique_ptr<IsolatedReader> m_reader;
};

} // namespace

std::unique_ptr<CWorkbook> OpenXlsWorkbook(const std::string& path, std::string* reason) {
    auto wb = std::make_unique<XlsWorkbook>();
    if (!wb->Load(path, reason)) return nullptr;
    return wb;
}

std::unique_ptr<CWorkbook> OpenWorkbook(const std::string& path, std::string* reason) {
    unsigned char magic[8] = {};
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            if (reason) *reason = "cannot open the file";
            return nullptr;
        }
        in.read(reinterpret_cast<char*>(magic), sizeof magic);
    }
    static const unsigned char ole2[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (std::memcmp(magic, ole2, 8) == 0) return OpenXlsWorkbook(path, reason);
    if (magic[0] == 'P' && magic[1] == 'K') return OpenXlsxWorkbook(path, reason);
    if (reason) *reason = "not a workbook";
    return nullptr;
}
