// Binary workbooks (.xls) through FreeXL. FreeXL hands out values without
// their number formats, so numbers show as General and dates in the
// year/month/day order a Japanese sheet uses; that is what .xls loses.
#include <freexl.h>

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

class XlsWorkbook : public CWorkbook {
public:
    ~XlsWorkbook() override {
        if (m_handle) freexl_close(m_handle);
    }

    bool Load(const std::string& path, std::string* reason) {
        const int rc = freexl_open(path.c_str(), &m_handle);
        if (rc != FREEXL_OK) {
            if (reason) *reason = HoldsEncryptedPackage(path) ? "password" : Reason(rc);
            return false;
        }
        unsigned int info = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
            info == FREEXL_BIFF_OBFUSCATED) {
            if (reason) *reason = "password";
            return false;
        }
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) count = 0;
        for (unsigned int i = 0; i < count && i < 0xFFFF; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) !=
                    FREEXL_OK ||
                !name)
                name = "";
            m_names.push_back(SanitizeUtf8(name));
        }
        // FreeXL does not tell which sheet was active: the first one is.
        m_active = 1;
        return true;
    }

    bool ReadSheet(int index, int rowLimit, int columnLimit, Sheet& out,
                   std::string* reason) override {
        out = Sheet();
        if (index < 1 || static_cast<size_t>(index) > m_names.size() ||
            freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index - 1)) !=
                FREEXL_OK) {
            if (reason) *reason = "no such sheet";
            return false;
        }
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK) {
            if (reason) *reason = "damaged workbook";
            return false;
        }
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(m_handle, r, c, &v) != FREEXL_OK) continue;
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
                if (text.empty()) continue;
                const int row = static_cast<int>(r) + 1, col = c + 1;
                out.usedRows = std::max(out.usedRows, row);
                out.usedColumns = std::max(out.usedColumns, col);
                if (row <= rowLimit && col <= columnLimit) out.cells[{row, col}] = std::move(text);
            }
        }
        return true;
    }

private:
    const void* m_handle = nullptr;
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
