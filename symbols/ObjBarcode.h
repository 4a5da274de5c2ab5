#pragma once
// The barcode object (type code 114): a one-dimensional barcode on a label.
// Its parameters live in CObjBarcodeBase (shared with the parameter copy),
// its position and common attributes in the object base. It encodes its text,
// or in link mode the merge cell of the row being drawn, through the encoder
// library under its symbology's rules.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/model/ObjBase.h"
#include "objects/pictures/ObjImgCache.h"
#include "objects/pictures/VRNBitmap.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"
#include "symbols/BarcodeRules.h"

class CArchive;
class CDC;

// The parameter block exactly as the record stores it (little-endian).
struct BarcodeParam {
    int32_t moduleWidth; // narrow bar, micrometres
    int32_t barHeight;   // 0.01 mm
    int32_t ratio;       // wide/narrow in tenths (25 = 2.5)
    BYTE showText;       // 1: the human-readable line under the bars
    BYTE fontSize;       // points
    BYTE quietZone;      // 1: quiet zones left and right
    BYTE symbology;      // 0-8
    int8_t startChar;    // NW-7 start character, -1 for none
    int8_t stopChar;     // NW-7 stop character, -1 for none
    BYTE reserved[2];
};
static_assert(sizeof(BarcodeParam) == 20, "the barcode parameter block is 20 bytes");
static_assert(offsetof(BarcodeParam, showText) == 12 && offsetof(BarcodeParam, symbology) == 15 &&
                  offsetof(BarcodeParam, startChar) == 16 && offsetof(BarcodeParam, reserved) == 18,
              "barcode parameter block layout");

// The text one character at a time through the filter: every character the
// filter answers with non-zero is kept, the rest dropped, up to the
// filter's maximum length in bytes. Characters that are not single bytes in
// the stored code page (kanji, anything CP932 cannot hold) never pass the
// symbologies' filters.
std::string FilterBarcodeText(std::string_view text, const CInputFilterInterface& filter);

// The nearest multiple of 90 in 0..270 (division truncating toward zero).
int SnapAngleTo90(int angle);

class CObjBarcodeBase {
public:
    CObjBarcodeBase();
    CObjBarcodeBase(const CObjBarcodeBase&) = default;
    CObjBarcodeBase& operator=(const CObjBarcodeBase&) = default;
    virtual ~CObjBarcodeBase();

    // --- parameters (the setters store one field, unchecked) ---------------
    void SetModuleWidth(int32_t v) { m_param.moduleWidth = v; }
    void SetBarHeight(int32_t v) { m_param.barHeight = v; }
    void SetRatio(int32_t v) { m_param.ratio = v; }
    void SetShowText(BYTE v) { m_param.showText = v; }
    void SetFontSize(BYTE v) { m_param.fontSize = v; }
    void SetQuietZone(BYTE v) { m_param.quietZone = v; }
    void SetSymbology(BYTE v) { m_param.symbology = v; }
    void SetStartChar(int v) { m_param.startChar = static_cast<int8_t>(v); }
    void SetStopChar(int v) { m_param.stopChar = static_cast<int8_t>(v); }
    void SetFontName(const std::string& name) { m_fontName = name; }
    // Stores the text filtered by the symbology (and cut to its maximum).
    void SetText(std::string_view text);

    int32_t GetModuleWidth() const { return m_param.moduleWidth; }
    int32_t GetBarHeight() const { return m_param.barHeight; }
    int32_t GetRatio() const { return m_param.ratio; }
    BYTE GetShowText() const { return m_param.showText; }
    BYTE GetFontSize() const { return m_param.fontSize; }
    BYTE GetQuietZone() const { return m_param.quietZone; }
    BYTE GetSymbologyIndex() const { return m_param.symbology; }
    int GetStartChar() const { return m_param.startChar; }
    int GetStopChar() const { return m_param.stopChar; }
    const std::string& GetFontName() const { return m_fontName; }
    const std::string& GetText() const { return m_text; }
    const BarcodeParam& GetParam() const { return m_param; }

    // Block all zero, font name and text empty: the state after construction.
    void Reset();
    // Sizes, font, ratio, show-text, quiet zone and start/stop from the
    // symbology's defaults; symbology and text stay.
    void ApplySymbologyDefaults();
    // The rules of the symbology index; JAN standard for an index outside 0-8.
    const CBarcodeUtility& GetSymbology() const;

    // --- geometry for the drawer and the page, in 0.1 mm ---------------------
    BOOL HasBearerBar() const;
    // (w, w); (0, 0) without a bearer bar.
    SIZE GetBearerBarWidth() const;
    // (left, 0, right, 0).
    RECT GetQuietZones() const;
    // Height of the long guard bars; 0 for a symbology without them.
    int32_t GetGuardBarHeight() const;
    // Width of the bars for the widths and result of an encode.
    int32_t CalcBarsWidth(const std::vector<int32_t>& widths, int encodeResult) const;

    // The text to encode: in link mode (mergeRow >= 0, a current link table
    // with link mode on, and a cell for the column) the cell filtered by the
    // symbology; otherwise the object's own text.
    std::string GetEncodeText(const CLinkType& link, const CTextTable* table, int mergeRow) const;
    // What the library receives: NW-7 framed by its start and stop
    // characters, nothing for an index past 8, else the text.
    std::string PrepareText(const std::string& text) const;

    // A block read from a file is brought into the rules' ranges: a symbology
    // index past 8 becomes JAN standard, module width and bar height are
    // clamped to the symbology's ranges and the ratio to 2.0-3.0.
    void ClampToRules();

protected:
    BarcodeParam m_param{};
    std::string m_fontName;
    std::string m_text;
};

class CObjBarcode : public CObjBarcodeBase, public CObjSymbolImg {
    DECLARE_DYNCREATE(CObjBarcode)
public:
    explicit CObjBarcode(uint32_t id = 0);
    CObjBarcode(const CObjBarcode& source);
    ~CObjBarcode() override;

    // --- the object interface ------------------------------------------------
    void SerializeRecord(CArchive& ar, BOOL withId) override;
    // Inside the outline the drawer stored, else inside the rotated frame.
    BOOL HitTest(CDC* dc, POINT pt) override;
    int GetShapeHandles(POINT* points, int* ids, CDC* dc) override;
    RECT* GetBounds(RECT* out) override;
    std::unique_ptr<CObjParaBase> CreatePara() override;
    // Only quarter turns.
    BOOL CanRotateTo(int angle) override;
    BOOL NormalizeAngle(int& angle) override;
    BOOL IsLinkable() const override { return TRUE; }
    BOOL IsResizable() const override { return TRUE; }
    // Through the barcode drawer.
    void Draw(CDC* dc, CRgn* clip, const POINT* offset) override;

    // --- barcode data --------------------------------------------------------
    void SetBarcodeData(const BarcodeParam& param, const std::string& fontName,
                        const std::string& text);
    const BarcodeParam& GetBarcodeData(std::string& fontName, std::string& text) const;
    // The common header, the block and both strings of another barcode.
    void CopyFrom(const CObjBarcode& other);

    // Fills widths (1 narrow, 3 wide, -1 guard, 1-4 modules; a final 0) and
    // the completed text. Returns the width in modules, or -1 (library
    // missing or refused), -2 too long, -3 too short, -4 bad length, or the
    // library's own negative code.
    int Encode(std::vector<int32_t>& widths);
    // The text the next encode takes (in link mode, the merge cell).
    std::string GetEncodeText() const;

    // --- caches written by the last encode and draw ------------------------
    // The picture cache; emptied whenever the parameters are copied in.
    CVRNBitmap& GetBitmap() { return m_picture; }
    const std::string& GetCompletedText() const { return m_completedText; }
    // The human-readable line: the text as the last encode completed it.
    const std::string& GetDisplayText() const { return m_completedText; }
    const std::vector<POINT>& GetOutline() const { return m_outline; }
    const RECT& GetOutlineRect() const { return m_outlineRect; }
    // The drawer stores the symbol's four turned corners and its upright extent.
    void SetOutline(const POINT corners[4], const RECT& rect);
    // The upright extent alone, when the symbol did not fit and was not drawn.
    void SetOutlineRect(const RECT& rect) { m_outlineRect = rect; }

private:
    CVRNBitmap m_picture;
    std::string m_completedText;
    std::vector<POINT> m_outline;
    RECT m_outlineRect{};
};
