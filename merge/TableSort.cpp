/*
 * Orders a block of table rows by one column and reads numeric-looking text as numbers.
 * SortTableRows turns the key column into Key records, stable-sorts a vector of row indexes over
 * them, then copies the rows out and writes them back in index order, so the table stays as it was
 * until the order is known. Number keys come from ParseSortNumber and text keys are Shift-JIS
 * bytes. SortCodeFor packs a comparison and a direction into the code that SortTableRows takes
 * apart again.
 */
#include "merge/TableSort.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "merge/TextTable.h"
#include "platform/core/TextCodec.h"

namespace {

// One character's value when it is an ASCII or full-width digit, sign,
// comma or point; 0 otherwise.
char NumericChar(char32_t ch) {
    if (ch >= U'０' && ch <= U'９') return static_cast<char>('0' + (ch - U'０'));
    switch (ch) {
    case U'＋':
        return '+';
    case U'－':
    case U'−':
        return '-';
    case U'，':
        return ',';
    case U'．':
        return '.';
    default:
        break;
    }
    // ASCII passes through unchanged, letters included; the second scan in ParseSortNumber is what
    // turns those away.
    if (ch < 0x80) return static_cast<char>(ch);
    return 0;
}

// Shift-JIS bytes with single-byte ASCII letters folded; trail bytes that
// happen to look like letters are left alone.
std::string FoldedBytes(const std::string& cp932) {
    std::string out = cp932;
    for (size_t p = 0; p < out.size();) {
        // Steps at least one byte even when the reported length is 0, or the loop would not end.
        const size_t n = std::max<size_t>(1, Cp932CharLength(out, p));
        if (n == 1) out[p] = AsciiToLower(out[p]);
        p += n;
    }
    return out;
}

struct Key {
    bool empty = true;
    bool isNumber = false;
    double number = 0;
    std::string bytes; // Shift-JIS form, folded when the comparison ignores case
};

int CompareBytes(const std::string& a, const std::string& b) {
    // memcmp compares bytes as unsigned, so lead bytes from 0x80 up sort after ASCII. When one
    // text begins the other, the shorter comes first: "AB" before "ABC".
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c) return c;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

} // namespace

bool ParseSortNumber(std::string_view text, double& value) {
    // Works in two passes: full-width forms are first mapped to ASCII, then the syntax is checked.
    // "１，２３４．５" becomes "1,234.5", then the digits "1234.5". The output value is written only on
    // success.
    std::string plain;
    for (size_t p = 0; p < text.size();) {
        size_t n = 1;
        const char32_t ch = Utf8Decode(text, p, &n);
        p += n;
        if (ch == U' ' || ch == U'　') {
            plain.push_back(' ');
            continue;
        }
        const char c = NumericChar(ch);
        if (!c) return false;
        plain.push_back(c);
    }
    // Trim blanks at both ends; none may stand inside.
    const size_t b = plain.find_first_not_of(' ');
    if (b == std::string::npos) return false;
    plain = plain.substr(b, plain.find_last_not_of(' ') - b + 1);
    size_t i = 0;
    bool negative = false;
    if (plain[i] == '+' || plain[i] == '-') negative = plain[i++] == '-';
    std::string digits;
    bool point = false, any = false;
    for (; i < plain.size(); ++i) {
        const char c = plain[i];
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
            any = true;
        } else if (c == ',' && !point && any) {
            // Commas are dropped after a digit and before the point, wherever they stand: "1,23"
            // reads as 123, while ",5" and "1.2,3" are refused.
            continue;
        } else if (c == '.' && !point) {
            point = true;
            digits.push_back('.');
        } else {
            return false;
        }
    }
    // A lone sign or point has no digit and is not a number.
    if (!any) return false;
    value = std::strtod(digits.c_str(), nullptr);
    if (negative) value = -value;
    return true;
}

int SortCodeFor(int comparison, bool ascending) {
    // Comparison 2 descending gives 5 + 1 = 6, which SortTableRows splits back into kind (6 - 1) /
    // 2 = 2 and an even, descending code.
    static const int base[] = {1, 3, 5, 7};
    const int c = comparison >= 0 && comparison <= 3 ? comparison : 0;
    return base[c] + (ascending ? 0 : 1);
}

void SortTableRows(CTextTable& table, int column, int sortCode, int firstRow, int lastRow) {
    // The limits are settled first because GetCell answers null outside the table, and no
    // std::string can be built from null.
    if (column < 0 || column >= CTextTable::kColumns) return;
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, CTextTable::kRows - 1);
    if (firstRow >= lastRow) return;
    const int code = sortCode < 1 || sortCode > 8 ? 1 : sortCode;
    const int kind = (code - 1) / 2; // 0 automatic, 1 numeric, 2 no case, 3 case
    const bool descending = code % 2 == 0;

    const int n = lastRow - firstRow + 1;
    std::vector<Key> keys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::string text = table.GetCell(column, firstRow + i);
        Key& k = keys[static_cast<size_t>(i)];
        k.empty = text.empty();
        if (k.empty) continue;
        if (kind == 1) {
            k.isNumber = true;
            // Unreadable text stays a number key here, so it ties with a real 0 and is not
            // compared as bytes.
            if (!ParseSortNumber(text, k.number)) k.number = 0;
        } else if (kind == 0) {
            k.isNumber = ParseSortNumber(text, k.number);
        }
        if (!k.isNumber) {
            const std::string cp932 = Utf8ToCp932(text);
            k.bytes = kind == 3 ? cp932 : FoldedBytes(cp932);
        }
    }
    auto order = [&](const Key& a, const Key& b) -> int {
        if (a.isNumber != b.isNumber) return a.isNumber ? -1 : 1;
        if (a.isNumber) return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
        return CompareBytes(a.bytes, b.bytes);
    };
    std::vector<int> idx(static_cast<size_t>(n));
    std::iota(idx.begin(), idx.end(), 0);
    std::stable_sort(idx.begin(), idx.end(), [&](int x, int y) {
        const Key& a = keys[static_cast<size_t>(x)];
        const Key& b = keys[static_cast<size_t>(y)];
        // Decided before the direction is looked at, so empty cells end up last both ways.
        if (a.empty || b.empty) return !a.empty && b.empty;
        const int c = order(a, b);
        // Descending swaps the test instead of negating it: equal keys must answer false in both
        // directions for a valid ordering that keeps ties in place.
        return descending ? c > 0 : c < 0;
    });

    // Rows move whole: every cell and the print flag.
    std::vector<std::vector<std::string>> cells(static_cast<size_t>(n));
    std::vector<int32_t> flags(static_cast<size_t>(n));
    // The rows are copied out before any is written, since a target row may still be the source of
    // a later one.
    for (int i = 0; i < n; ++i) {
        auto& row = cells[static_cast<size_t>(i)];
        row.reserve(CTextTable::kColumns);
        for (int c = 0; c < CTextTable::kColumns; ++c)
            row.emplace_back(table.GetCell(c, firstRow + i));
        flags[static_cast<size_t>(i)] = table.GetPrintFlag(firstRow + i);
    }
    for (int i = 0; i < n; ++i) {
        // idx names the source of each place: {2, 0, 1} puts the old third row first.
        const int from = idx[static_cast<size_t>(i)];
        for (int c = 0; c < CTextTable::kColumns; ++c)
            table.SetCell(c, firstRow + i,
                          cells[static_cast<size_t>(from)][static_cast<size_t>(c)]);
        table.SetPrintFlag(firstRow + i, flags[static_cast<size_t>(from)]);
    }
}
