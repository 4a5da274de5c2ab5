/*
 * Decides which characters and text lengths each barcode type accepts. GetSymbologyRules picks the
 * shared rule object for an index; its FilterChar returns the character to keep, perhaps altered,
 * or 0 to refuse it, and CheckLength judges the finished text.
 */
#include "symbols/BarcodeRules.h"

#include <cstring>
#include <limits>

namespace {

bool IsDigit(uint32_t ch) {
    return ch >= '0' && ch <= '9';
}

// ch must be a single byte other than 0 for strchr to be a safe test.
bool InSet(uint32_t ch, const char* set) {
    // strchr would match the set's terminator for 0, and would narrow 0x130 to 0x30 and accept it
    // as the digit 0.
    return ch != 0 && ch <= 0xFF && std::strchr(set, static_cast<int>(ch)) != nullptr;
}

} // namespace

std::string CBarcodeUtility::GetDefaultFontName() const {
    return "ＭＳ ゴシック";
}

uint32_t CBarcodeUtility::FilterChar(uint32_t ch) const {
    return ch <= 0xFF ? ch : 0;
}

IntRange CBarcodeUtility::GetLengthRange() const {
    return {0, std::numeric_limits<int32_t>::max()};
}

BOOL CBarcodeUtility::CheckLength(std::string_view text) const {
    return !text.empty();
}

uint32_t CJancodeBase::FilterChar(uint32_t ch) const {
    return IsDigit(ch) ? ch : 0;
}

uint32_t CITF::FilterChar(uint32_t ch) const {
    return IsDigit(ch) ? ch : 0;
}

BOOL CITF::CheckLength(std::string_view text) const {
    return text.size() % 2 == 0;
}

// Accepts the opposite lengths to CITF, apart from the empty text that both let through: 13 passes
// here, 14 there.
BOOL CDistributionStd::CheckLength(std::string_view text) const {
    return text.empty() || text.size() % 2 == 1;
}

uint32_t CNW7::FilterChar(uint32_t ch) const {
    return InSet(ch, "0123456789-$/.+") ? ch : 0;
}

uint32_t CCode39::FilterChar(uint32_t ch) const {
    // Lower case is folded before the test, so 'a' is kept as 'A'. The asterisk, Code 39's start
    // and stop character, is refused.
    if (ch >= 'a' && ch <= 'z') ch = ch - 'a' + 'A';
    return InSet(ch, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-. $/+%") ? ch : 0;
}

uint32_t CCode128::FilterChar(uint32_t ch) const {
    return ch >= 32 && ch <= 127 ? ch : 0;
}

const CBarcodeUtility& GetSymbologyRules(int index) {
    static const CJancodeStd janStd;
    static const CJancodeOmt janOmt;
    static const CDistributionStd distributionStd;
    static const CDistributionExp distributionExp;
    static const CDistributionAdd distributionAdd;
    static const CITF itf;
    static const CNW7 nw7Rules;
    static const CCode39 code39;
    static const CCode128 code128;
    // The order must match kSymbologyLibraryType, which is read with the same index.
    static const CBarcodeUtility* const table[kSymbologyCount] = {
        &janStd, &janOmt,   &distributionStd, &distributionExp, &distributionAdd,
        &itf,    &nw7Rules, &code39,          &code128};
    if (index < 0 || index >= kSymbologyCount) return janStd;
    return *table[index];
}
