// Binary workbooks (.xls) through FreeXL, run apart in a child process.
// FreeXL hands out values without their number formats, so numbers show as
// General and dates in the year/month/day order a Japanese sheet uses; that
// is what .xls loses.
#include <freexl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>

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
// results through a pipe; whatever goes wrong in there stays in there.
constexpr int kChildSeconds = 30;
constexpr size_t kMaxResultBytes = 256u << 20;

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

bool RunIsolated(const std::function<std::string()>& work, std::string& result) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        std::string out;
        try {
            out = work();
        } catch (...) {
            ::_exit(3);
        }
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) ::_exit(4);
            done += static_cast<size_t>(n);
        }
        ::close(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    result.clear();
    bool ok = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kChildSeconds);
    char buf[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            ok = false;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            ok = false;
            break;
        }
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (result.size() + static_cast<size_t>(n) > kMaxResultBytes) {
            ok = false;
            break;
        }
        result.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    if (!ok) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// In the child: open, and answer "1" + names, or "0" + the reason.
std::string ListSheets(const std::string& path) {
    const void* handle = nullptr;
    std::string out;
    const int rc = freexl_open(path.c_str(), &handle);
    unsigned int info = 0;
    if (rc != FREEXL_OK) {
        out = "0";
        PutText(out, HoldsEncryptedPackage(path) ? "password" : Reason(rc));
    } else if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
               info == FREEXL_BIFF_OBFUSCATED) {
        out = "0";
        PutText(out, "password");
    } else {
        unsigned int count = 0;
        if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) count = 0;
        count = std::min(count, 0xFFFFu);
        out = "1";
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
    if (handle) freexl_close(handle);
    return out;
}

// In the child: one sheet's used range and the cells within the limits.
std::string ReadSheetCells(const std::string& path, int index, int rowLimit, int columnLimit) {
    const void* handle = nullptr;
    std::string out;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_open(path.c_str(), &handle) != FREEXL_OK ||
        freexl_select_active_worksheet(handle, static_cast<unsigned short>(index - 1)) !=
            FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
        if (handle) freexl_close(handle);
        out = "0";
        PutText(out, "damaged workbook");
        return out;
    }
    int usedRows = 0, usedColumns = 0;
    std::string cells;
    uint32_t count = 0;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) continue;
            std::string text;
            switch (v.type) {
            case FREEXL_CELL_INT: text = std::to_string(v.value.int_value); break;
            case FREEXL_CELL_DOUBLE: text = FormatGeneral(v.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                text = v.value.text_value ? SanitizeUtf8(v.value.text_value) : "";
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = v.value.text_value ? DateText(v.value.text_value, v.type) : "";
                break;
            default: break;
            }
            if (text.empty()) continue;
            const int row = static_cast<int>(r) + 1, col = c + 1;
            usedRows = std::max(usedRows, row);
            usedColumns = std::max(usedColumns, col);
            if (row <= rowLimit && col <= columnLimit) {
                PutU32(cells, static_cast<uint32_t>(row));
                PutU32(cells, static_cast<uint32_t>(col));
                PutText(cells, text);
                ++count;
            }
        }
    }
    freexl_close(handle);
    out = "1";
    PutU32(out, static_cast<uint32_t>(usedRows));
    PutU32(out, static_cast<uint32_t>(usedColumns));
    PutU32(out, count);
    return out + cells;
}

class XlsWorkbook : public CWorkbook {
public:
    bool Load(const std::string& path, std::string* reason) {
        m_path = path;
        std::string result;
        if (!RunIsolated([&] { return ListSheets(path); }, result) || result.empty()) {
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
        std::string result;
        if (!RunIsolated([&] { return ReadSheetCells(m_path, index, rowLimit, columnLimit); },
                         result) ||
            result.empty() || result[0] != '1') {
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
    std::string m_path;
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
