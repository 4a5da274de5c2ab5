/*
 * Keeps a barcode's parameters and text, measures its parts in 0.1 mm and turns the text into bar
 * widths. Text given to SetText or read from a merge cell is filtered by the rules of the current
 * symbology, so the symbology must be set first. Encode picks the text, checks its length in CP932
 * bytes and passes PrepareText's result to the encoder library; CalcBarsWidth then converts the
 * widths and result into a drawn width. Copying in new data empties the picture cache and outline
 * rectangle, which belong to the earlier parameters.
 */
#include "symbols/ObjBarcode.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "merge/LinkType.h"
#include "merge/TextTable.h"
#include "objects/drawing/DrawContext.h"
#include "objects/shapes/GeometryFunctions.h"
#include "platform/archive/Archive.h"
#include "platform/core/MulDiv.h"
#include "platform/core/TextCodec.h"
#include "symbols/BarcodeLib.h"
#include "symbols/BarcodeObjDrawer.h"
#include "symbols/ObjParaBarcode.h"

IMPLEMENT_DYNCREATE(CObjBarcode, CObjSymbolImg)

namespace {

// The code a filter sees for one character: its byte in the stored code page,
// lead * 256 + trail for a double-byte character, and a value above every
// code page character for one the code page cannot hold.
uint32_t FilterCode(char32_t ch) {
    if (ch < 0x80) return static_cast<uint32_t>(ch);
    if (!IsCp932Representable(ch)) return 0x10000 + static_cast<uint32_t>(ch);
    const std::string bytes = Utf8ToCp932(Utf8Encode(ch));
    if (bytes.size() == 1) return static_cast<unsigned char>(bytes[0]);
    // The kanji U+4E9C has the bytes 0x88 0x9F and becomes 0x889F, so it cannot be mistaken for a
    // single-byte character.
    if (bytes.size() == 2)
        return static_cast<unsigned char>(bytes[0]) * 256u + static_cast<unsigned char>(bytes[1]);
    return 0x10000 + static_cast<uint32_t>(ch);
}

} // namespace

std::string FilterBarcodeText(std::string_view text, const CInputFilterInterface& filter) {
    const IntRange range = filter.GetLengthRange();
    // A negative maximum would turn into a huge size_t; as 0 it yields an empty text instead.
    const size_t maxBytes = range.max < 0 ? 0 : static_cast<size_t>(range.max);
    // Built in the stored code page, where the filters' answers are bytes.
    std::string kept;
    size_t pos = 0;
    // Only kept characters count towards the maximum, so separators that the filter drops do not
    // use up room for later digits.
    while (pos < text.size() && kept.size() < maxBytes) {
        size_t length = 0;
        const char32_t ch = Utf8Decode(text, pos, &length);
        // Advancing by at least one byte keeps the loop from stalling should the decoder report a
        // length of 0.
        pos += std::max<size_t>(length, 1);
        const uint32_t answer = filter.FilterChar(FilterCode(ch));
        // The filter's answer is stored, not the input character, so a filter can also replace a
        // character.
        if (answer != 0) kept.push_back(static_cast<char>(answer & 0xFF));
    }
    return Cp932ToUtf8(kept);
}

// Adding 45 before the division rounds to a quarter turn: 135 gives 180 / 90 = 2, so 180, and 350
// gives 395 / 90 = 4, so 360, which the last test brings to 0.
int SnapAngleTo90(int angle) {
    // 64-bit so that the +45 cannot overflow.
    int64_t r = (static_cast<int64_t>(angle) + 45) / 90 * 90;
    // For r = -360 this yields 360, not 0, so the test for 360 has to come after it.
    if (r < 0) r = r % 360 + 360;
    if (r >= 360) r %= 360;
    return static_cast<int>(r);
}

// --- CObjBarcodeBase -----------------------------------------------------------

CObjBarcodeBase::CObjBarcodeBase() {
    Reset();
}

CObjBarcodeBase::~CObjBarcodeBase() = default;

// Filters by the symbology set at this moment; a later SetSymbology does not filter the stored
// text again.
void CObjBarcodeBase::SetText(std::string_view text) {
    m_text = FilterBarcodeText(text, GetSymbology());
}

void CObjBarcodeBase::Reset() {
    // The memset also zeroes the reserved bytes, which SerializeRecord writes out with the block.
    // Start and stop become 0 here, not the -1 that stands for none.
    std::memset(&m_param, 0, sizeof m_param);
    m_fontName.clear();
    m_text.clear();
}

void CObjBarcodeBase::ApplySymbologyDefaults() {
    const CBarcodeUtility& rules = GetSymbology();
    m_param.barHeight = rules.GetDefaultBarHeight();
    m_param.fontSize = static_cast<BYTE>(rules.GetDefaultFontSize());
    m_param.ratio = rules.GetDefaultRatio();
    m_fontName = rules.GetDefaultFontName();
    m_param.moduleWidth = rules.GetDefaultModuleWidth();
    m_param.showText = rules.GetDefaultShowText() ? 1 : 0;
    m_param.quietZone = rules.GetDefaultQuietZone() ? 1 : 0;
    // Both characters take the low end of the range: NW-7 starts and stops with A, while the other
    // symbologies get -1 twice.
    const IntRange startStop = rules.GetStartStopRange();
    m_param.startChar = static_cast<int8_t>(startStop.min);
    m_param.stopChar = static_cast<int8_t>(startStop.min);
}

const CBarcodeUtility& CObjBarcodeBase::GetSymbology() const {
    return GetSymbologyRules(m_param.symbology);
}

BOOL CObjBarcodeBase::HasBearerBar() const {
    return GetSymbology().HasBearerBar();
}

SIZE CObjBarcodeBase::GetBearerBarWidth() const {
    const CBarcodeUtility& rules = GetSymbology();
    if (!rules.HasBearerBar()) return {0, 0};
    // Scales the nominal bearer bar with the module width. The nominal module is in micrometres
    // and the bearer in 0.01 mm, so the factor 10 leaves 0.1 mm: a module of 1000 gives 1000 * 480
    // / 10160, about 47, or 4.7 mm.
    const int32_t w = MulDiv(m_param.moduleWidth, rules.GetNominalBearerWidth().min,
                             rules.GetNominalModuleWidth() * 10);
    return {w, w};
}

RECT CObjBarcodeBase::GetQuietZones() const {
    const CBarcodeUtility& rules = GetSymbology();
    const int64_t module = m_param.moduleWidth;
    // Micrometres / 100 is 0.1 mm: a module of 330 with 10 modules gives 33, or 3.3 mm. The
    // quietZone flag is not consulted, so the caller has to decide whether the zones apply.
    return {static_cast<LONG>(module * rules.GetLeftQuietZone() / 100), 0,
            static_cast<LONG>(module * rules.GetRightQuietZone() / 100), 0};
}

int32_t CObjBarcodeBase::GetGuardBarHeight() const {
    const CBarcodeUtility& rules = GetSymbology();
    const int64_t nominalBar = rules.GetNominalBarHeight();
    // Symbologies without a nominal bar height answer 0, which would otherwise be the divisor
    // below.
    if (nominalBar == 0) return 0;
    // micrometres x (0.01 mm / 0.01 mm) / 100 = 0.1 mm, truncated.
    return static_cast<int32_t>(static_cast<int64_t>(rules.GetNominalGuardBarHeight()) *
                                m_param.barHeight / (nominalBar * 100));
}

int32_t CObjBarcodeBase::CalcBarsWidth(const std::vector<int32_t>& widths, int encodeResult) const {
    // Here encodeResult is the symbol's width in modules, so the single widths are not needed.
    if (GetSymbology().UsesModuleWidths()) return MulDiv(m_param.moduleWidth, encodeResult, 100);
    int wide = 0;
    int narrow = 0;
    for (int32_t w : widths) {
        // Code 3 must match the wide value that Encode passes to the library. Zero and negative
        // entries, such as the final 0 and the guard marks, add no width.
        if (w == 3)
            ++wide;
        else if (w > 0)
            ++narrow;
    }
    // With ratio 25, 4 wide and 6 narrow elements make 10 + 6 = 16 modules; at 300 micrometres
    // that is 48, or 4.8 mm.
    return MulDiv(m_param.moduleWidth, MulDiv(wide, m_param.ratio, 10) + narrow, 100);
}

std::string CObjBarcodeBase::GetEncodeText(const CLinkType& link, const CTextTable* table,
                                           int mergeRow) const {
    if (mergeRow >= 0) {
        if (table && table->GetLinkMode()) {
            // Only a null cell falls back to the object's own text; an empty cell yields an empty
            // text.
            if (const char* cell = link.GetCellText(table, mergeRow))
                return FilterBarcodeText(cell, GetSymbology());
        }
    }
    return m_text;
}

std::string CObjBarcodeBase::PrepareText(const std::string& text) const {
    // The text "12" with start A and stop B becomes "A12B". Encode checks the length before this
    // step, so the frame does not count towards the limit.
    if (m_param.symbology == BARCODE_NW7) {
        // A start or stop character outside A-D (a damaged record's 0 would
        // end the text early and encode an empty symbol) reads as A.
        auto frameChar = [](int c) { return c >= 'A' && c <= 'D' ? static_cast<char>(c) : 'A'; };
        std::string framed;
        framed.reserve(text.size() + 2);
        framed.push_back(frameChar(m_param.startChar));
        framed += text;
        framed.push_back(frameChar(m_param.stopChar));
        return framed;
    }
    if (m_param.symbology >= kSymbologyCount) return {};
    return text;
}

void CObjBarcodeBase::ClampToRules() {
    // The index is corrected first because the ranges below depend on it.
    if (m_param.symbology >= kSymbologyCount) m_param.symbology = BARCODE_JAN_STD;
    const CBarcodeUtility& rules = GetSymbology();
    const IntRange module = rules.GetModuleWidthRange();
    const IntRange bar = rules.GetBarHeightRange();
    m_param.moduleWidth = std::clamp(m_param.moduleWidth, module.min, module.max);
    m_param.barHeight = std::clamp(m_param.barHeight, bar.min, bar.max);
    m_param.ratio = std::clamp(m_param.ratio, 20, 30);
}

// --- CObjBarcode -----------------------------------------------------------------

CObjBarcode::CObjBarcode(uint32_t id) : CObjBarcodeBase(), CObjSymbolImg(id, OBJ_BARCODE) {}

// The base is built empty and CopyFrom fills it, so the copy starts without the source's picture,
// outline or completed text.
CObjBarcode::CObjBarcode(const CObjBarcode& source) : CObjBarcodeBase(), CObjSymbolImg(source) {
    CopyFrom(source);
}

CObjBarcode::~CObjBarcode() = default;

void CObjBarcode::CopyFrom(const CObjBarcode& other) {
    // Copying an object onto itself would otherwise throw away its cached picture for nothing.
    if (&other == this) return;
    SetHeader(other.GetHeader());
    m_param = other.m_param;
    m_fontName = other.m_fontName;
    m_text = other.m_text;
    m_picture.Clear();
    m_outlineRect = {};
}

// Takes the values as they are: unlike SetText and loading, it neither filters the text nor clamps
// the sizes.
void CObjBarcode::SetBarcodeData(const BarcodeParam& param, const std::string& fontName,
                                 const std::string& text) {
    m_param = param;
    m_fontName = fontName;
    m_text = text;
    m_picture.Clear();
    m_outlineRect = {};
}

// The strings are copied out, but the block is returned by reference and is valid only as long as
// this object.
const BarcodeParam& CObjBarcode::GetBarcodeData(std::string& fontName, std::string& text) const {
    fontName = m_fontName;
    text = m_text;
    return m_param;
}

void CObjBarcode::SetOutline(const POINT corners[4], const RECT& rect) {
    m_outline.assign(corners, corners + 4);
    m_outlineRect = rect;
}

void CObjBarcode::SerializeRecord(CArchive& ar, BOOL withId) {
    static_assert(std::endian::native == std::endian::little, "records are little-endian");
    if (ar.IsStoring()) {
        // The order of base record, block, font name and text is the file format; the loading half
        // must read in the same order.
        CObjBase::SerializeRecord(ar, withId);
        ar.Write(&m_param, sizeof m_param);
        ar << m_fontName;
        ar << m_text;
        return;
    }
    const UINT schema = ar.GetObjectSchema();
    // MFC's GetObjectSchema resets the stored number when it is read, so it is put back for later
    // readers.
    ar.SetObjectSchema(schema);
    m_outlineRect = {};
    // Barcodes came with schema 128; an older archive holds none.
    if (schema < 128) return;
    Reset();
    CObjBase::SerializeRecord(ar, withId);
    // Reading into locals first means that an exception part way leaves the barcode fields in
    // their reset state, not half loaded.
    BarcodeParam param;
    ar.ReadExact(&param, sizeof param);
    std::string fontName;
    std::string text;
    ar >> fontName;
    ar >> text;
    m_param = param;
    m_fontName = std::move(fontName);
    m_text = std::move(text);
    // The block indexes the rules tables and sizes the drawing: a damaged
    // file must not take either outside what the rules allow.
    ClampToRules();
}

BOOL CObjBarcode::HitTest(CDC*, POINT pt) {
    POINT polygon[4];
    // The outline has four points only after SetOutline; before that the rotated frame stands in
    // for it.
    if (m_outline.size() == 4) {
        std::copy(m_outline.begin(), m_outline.end(), polygon);
    } else {
        polygon[0] = m_rotor.GetCorner(0);
        polygon[1] = m_rotor.GetCorner(1);
        // Corner 3 comes before corner 2 so that the points run round the frame.
        polygon[2] = m_rotor.GetCorner(3);
        polygon[3] = m_rotor.GetCorner(2);
    }
    return IsPointInPolygon(polygon, 4, pt);
}

int CObjBarcode::GetShapeHandles(POINT* points, int* ids, CDC* dc) {
    // A temporary parameter copy does the geometry, loaded anew on each call so that it follows
    // the object's current state.
    CObjParaBarcode para;
    para.LoadFromObject(this);
    return para.GetHandles(points, ids, dc);
}

RECT* CObjBarcode::GetBounds(RECT* out) {
    CObjParaBarcode para;
    para.LoadFromObject(this);
    return para.GetBounds(out);
}

std::unique_ptr<CObjParaBase> CObjBarcode::CreatePara() {
    auto para = std::make_unique<CObjParaBarcode>();
    para->LoadFromObject(this);
    return para;
}

void CObjBarcode::Draw(CDC* dc, CRgn* clip, const POINT* offset) {
    CDMDBarcodeObjDrawer drawer(dc, this);
    drawer.Draw(clip, offset);
}

BOOL CObjBarcode::CanRotateTo(int angle) {
    return angle % 90 == 0 ? TRUE : FALSE;
}

BOOL CObjBarcode::NormalizeAngle(int& angle) {
    angle = SnapAngleTo90(angle);
    return TRUE;
}

std::string CObjBarcode::GetEncodeText() const {
    // Only a drawing with merge data carries a row for this label.
    const bool merging = m_drawContext && m_drawContext->linkMode;
    return CObjBarcodeBase::GetEncodeText(m_link, merging ? m_drawContext->linkTable : nullptr,
                                          merging ? m_drawContext->mergeRow : -1);
}

int CObjBarcode::Encode(std::vector<int32_t>& widths) {
    GetBarcodeEncodeDLL();
    const std::string text = GetEncodeText();
    const CBarcodeUtility& rules = GetSymbology();
    const IntRange range = rules.GetLengthRange();
    // Lengths count bytes of the stored code page, as the rules do.
    const std::string bytes = Utf8ToCp932(text);
    const int64_t length = static_cast<int64_t>(bytes.size());
    // These early returns leave widths and the completed text as they were, so a caller must look
    // at the result before using either.
    if (length < range.min) return -3;
    if (length > range.max) return -2;
    // Catches what a range cannot express, such as the even digit count of ITF.
    if (!rules.CheckLength(bytes)) return -4;

    const int result =
        GetBarcodeEncodeDLL().Encode(widths, m_completedText, PrepareText(text), m_param.symbology,
                                     3, 1, rules.WithCheckCharacter());
    // The last entry is zeroed so that it adds nothing to the width CalcBarsWidth counts; back()
    // on an empty vector would be undefined.
    if (!widths.empty()) widths.back() = 0;
    return result;
}
