#pragma once
// The rules of the nine barcode symbologies a label can carry: which
// characters may be typed, how long a text must be, the ranges and defaults
// of the sizes, and which options a symbology has. One rules object per
// symbology answers every question; they hold constants only. Check
// characters are left to the encoder library.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/WinTypes.h"

// Symbology indexes as the barcode record stores them.
enum : int {
    BARCODE_JAN_STD = 0,
    BARCODE_JAN_OMT = 1,
    BARCODE_DISTRIBUTION_STD = 2,
    BARCODE_DISTRIBUTION_EXP = 3,
    BARCODE_DISTRIBUTION_ADD = 4,
    BARCODE_ITF = 5,
    BARCODE_NW7 = 6,
    BARCODE_CODE39 = 7,
    BARCODE_CODE128 = 8,
};
constexpr int kSymbologyCount = 9;

// A closed range (both ends included); also used for the pairs the rules
// answer (bearer widths, start/stop characters).
struct IntRange {
    int32_t min;
    int32_t max;
    bool operator==(const IntRange&) const = default;
};

// --- nominal measures of the symbols, in micrometres -----------------------

class barcode_symbol {
public:
    virtual ~barcode_symbol() = default;
};

class multiwidth_symbol : public barcode_symbol {};
class twowidth_symbol : public barcode_symbol {};

class jancode : public multiwidth_symbol {
public:
    jancode(int32_t module = 330, int32_t barHeight = 22860, int32_t guardBarHeight = 24510)
        : m_module(module), m_barHeight(barHeight), m_guardBarHeight(guardBarHeight) {}
    int32_t m_module;
    int32_t m_barHeight;
    int32_t m_guardBarHeight;
};
class jancode_std : public jancode {
public:
    jancode_std() : jancode(330, 22860, 24510) {}
};
class jancode_omt : public jancode {
public:
    jancode_omt() : jancode(330, 18230, 19860) {}
};

class dispatchunit : public twowidth_symbol {
public:
    int32_t m_narrowBar = 1016;
    int32_t m_bearerBar = 4800;
};
class nw7 : public twowidth_symbol {};

// --- the rules ---------------------------------------------------------------

class CInputFilterInterface {
public:
    virtual ~CInputFilterInterface() = default;
    // A character code (a double-byte character arrives as lead * 256 + trail)
    // to the character to keep, or 0 to drop it.
    virtual uint32_t FilterChar(uint32_t ch) const = 0;
    virtual IntRange GetLengthRange() const = 0;
    virtual BOOL CheckLength(std::string_view text) const = 0;
};

class CBarcodeUtilityInterface {
public:
    virtual ~CBarcodeUtilityInterface() = default;
    virtual int32_t GetNominalModuleWidth() const = 0;    // micrometres
    virtual int32_t GetNominalBarHeight() const = 0;      // 0.01 mm
    virtual IntRange GetNominalBearerWidth() const = 0;   // 0.01 mm, a pair
    virtual int32_t GetNominalGuardBarHeight() const = 0; // micrometres
    virtual IntRange GetModuleWidthRange() const = 0;     // micrometres
    virtual IntRange GetBarHeightRange() const = 0;       // 0.01 mm
    virtual IntRange GetFontSizeRange() const = 0;        // points
    virtual int32_t GetDefaultModuleWidth() const = 0;
    virtual int32_t GetDefaultBarHeight() const = 0;
    virtual BOOL GetDefaultShowText() const = 0;
    virtual BOOL GetDefaultQuietZone() const = 0;
    virtual std::string GetDefaultFontName() const = 0;
    virtual int32_t GetDefaultFontSize() const = 0;
    virtual int32_t GetDefaultRatio() const = 0; // tenths
    virtual BOOL HasStartStop() const = 0;
    virtual BOOL IsQuietZoneOptional() const = 0;
    virtual BOOL IsRatioAdjustable() const = 0;
    virtual IntRange GetStartStopRange() const = 0; // characters; -1, -1 for none
    virtual BOOL HasBearerBar() const = 0;
    virtual int32_t GetLeftQuietZone() const = 0;  // modules
    virtual int32_t GetRightQuietZone() const = 0; // modules
    virtual BOOL IsWidthInModules() const = 0;
    virtual BOOL WithCheckCharacter() const = 0;
};

class CBarcodeUtility : public CBarcodeUtilityInterface, public CInputFilterInterface {
public:
    int32_t GetNominalBarHeight() const override { return 0; }
    IntRange GetNominalBearerWidth() const override { return {0, 0}; }
    int32_t GetNominalGuardBarHeight() const override { return 0; }
    IntRange GetFontSizeRange() const override { return {1, 50}; }
    BOOL GetDefaultShowText() const override { return TRUE; }
    BOOL GetDefaultQuietZone() const override { return TRUE; }
    std::string GetDefaultFontName() const override;
    int32_t GetDefaultFontSize() const override { return 12; }
    int32_t GetDefaultRatio() const override { return 25; }
    BOOL HasStartStop() const override { return FALSE; }
    IntRange GetStartStopRange() const override { return {-1, -1}; }
    BOOL HasBearerBar() const override { return FALSE; }
    int32_t GetLeftQuietZone() const override { return 10; }
    int32_t GetRightQuietZone() const override { return 10; }
    BOOL WithCheckCharacter() const override { return FALSE; }

    uint32_t FilterChar(uint32_t ch) const override;
    IntRange GetLengthRange() const override;
    BOOL CheckLength(std::string_view text) const override;

    // Whether the library's widths are module counts (every element drawn
    // its value in modules) rather than narrow/wide codes scaled by the
    // ratio. Code 128 has four element widths, so it must be drawn in modules
    // although it has no nominal module width.
    virtual BOOL UsesModuleWidths() const { return IsWidthInModules(); }
};

class CJancodeBase : public CBarcodeUtility, public jancode {
public:
    int32_t GetNominalModuleWidth() const override { return m_defaultModule; }
    IntRange GetModuleWidthRange() const override { return m_moduleRange; }
    IntRange GetBarHeightRange() const override { return m_barHeightRange; }
    int32_t GetDefaultModuleWidth() const override { return m_defaultModule; }
    int32_t GetDefaultBarHeight() const override { return m_defaultBarHeight; }
    BOOL IsQuietZoneOptional() const override { return TRUE; }
    BOOL IsRatioAdjustable() const override { return FALSE; }
    BOOL IsWidthInModules() const override { return TRUE; }
    BOOL WithCheckCharacter() const override { return TRUE; }
    uint32_t FilterChar(uint32_t ch) const override;

protected:
    IntRange m_moduleRange{260, 660};
    int32_t m_defaultModule = 330;
    IntRange m_barHeightRange{800, 4572};
    int32_t m_defaultBarHeight = 2286;
};

class CJancodeStd : public CJancodeBase, public jancode_std {
public:
    int32_t GetNominalBarHeight() const override { return jancode_std::m_barHeight / 10; }
    int32_t GetNominalGuardBarHeight() const override { return jancode_std::m_guardBarHeight; }
    IntRange GetLengthRange() const override { return {12, 12}; }
};

class CJancodeOmt : public CJancodeBase, public jancode_omt {
public:
    int32_t GetNominalBarHeight() const override { return jancode_omt::m_barHeight / 10; }
    int32_t GetNominalGuardBarHeight() const override { return jancode_omt::m_guardBarHeight; }
    IntRange GetLengthRange() const override { return {7, 7}; }
};

class CITF : public CBarcodeUtility, public dispatchunit {
public:
    int32_t GetNominalModuleWidth() const override { return m_narrowBar; }
    IntRange GetNominalBearerWidth() const override { return {m_bearerBar / 10, m_bearerBar / 10}; }
    IntRange GetModuleWidthRange() const override { return {250, 1200}; }
    IntRange GetBarHeightRange() const override { return {500, 7000}; }
    int32_t GetDefaultModuleWidth() const override { return 1000; }
    int32_t GetDefaultBarHeight() const override { return 1000; }
    BOOL IsQuietZoneOptional() const override { return FALSE; }
    BOOL IsRatioAdjustable() const override { return FALSE; }
    BOOL HasBearerBar() const override { return TRUE; }
    BOOL IsWidthInModules() const override { return FALSE; }
    uint32_t FilterChar(uint32_t ch) const override;
    IntRange GetLengthRange() const override { return {1, 96}; }
    // Interleaved pairs: an even number of digits.
    BOOL CheckLength(std::string_view text) const override;
};

// The logistics codes: an odd number of digits, which the check digit makes even.
class CDistributionStd : public CITF {
public:
    IntRange GetLengthRange() const override { return {13, 13}; }
    BOOL CheckLength(std::string_view text) const override;
    BOOL WithCheckCharacter() const override { return TRUE; }
};
class CDistributionExp : public CDistributionStd {
public:
    IntRange GetLengthRange() const override { return {15, 15}; }
};
class CDistributionAdd : public CDistributionStd {
public:
    IntRange GetLengthRange() const override { return {5, 5}; }
};

// The remaining three share the size ranges and defaults.
class CTwoWidthRules : public CBarcodeUtility {
public:
    int32_t GetNominalModuleWidth() const override { return 0; }
    IntRange GetModuleWidthRange() const override { return {125, 1000}; }
    IntRange GetBarHeightRange() const override { return {500, 7000}; }
    int32_t GetDefaultModuleWidth() const override { return 300; }
    int32_t GetDefaultBarHeight() const override { return 1000; }
    BOOL IsQuietZoneOptional() const override { return TRUE; }
    BOOL IsWidthInModules() const override { return FALSE; }
    IntRange GetLengthRange() const override { return {1, 96}; }
};

class CNW7 : public CTwoWidthRules, public nw7 {
public:
    BOOL HasStartStop() const override { return TRUE; }
    BOOL IsRatioAdjustable() const override { return TRUE; }
    IntRange GetStartStopRange() const override { return {'A', 'D'}; }
    // Start and stop characters are chosen apart from the text.
    uint32_t FilterChar(uint32_t ch) const override;
};

class CCode39 : public CTwoWidthRules {
public:
    BOOL IsRatioAdjustable() const override { return TRUE; }
    uint32_t FilterChar(uint32_t ch) const override;
};

class CCode128 : public CTwoWidthRules {
public:
    BOOL IsRatioAdjustable() const override { return FALSE; }
    BOOL WithCheckCharacter() const override { return TRUE; }
    BOOL UsesModuleWidths() const override { return TRUE; }
    uint32_t FilterChar(uint32_t ch) const override;
};

// The shared rules object of a symbology index; any index outside 0-8 (only
// a damaged record holds one) is answered by JAN standard.
const CBarcodeUtility& GetSymbologyRules(int index);
