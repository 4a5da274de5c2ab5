#pragma once
// Drawing a barcode object: the layout of bars, quiet zones, bearer frame and
// human-readable line inside the object's rectangle, all turned with the
// object, or a red cross with a message when the symbol cannot be shown.
//
// Layout and everything but the bars stay in the label's 0.1 mm. The bar
// edges are placed in micrometres and drawn under a mapping scaled by 100,
// so that the device rounds each edge once from its exact place: rounding
// first to 0.1 mm and again to printer dots makes narrow bars and spaces
// drift by a dot and the symbol stops scanning.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"
#include "platform/gdi/FontTypes.h"

class CDC;
class CRgn;
class CObjBarcode;

// Drawing statuses.
enum BarcodeDrawStatus {
    BARCODE_DRAWN = 0,
    BARCODE_TOO_SMALL = -1,
    BARCODE_CANNOT_ENCODE = -3,
    BARCODE_NOTHING = -4,
};

// Rectangles from damaged records can sit anywhere in the 32-bit range: the
// drawers do their sums in 64 bits and bring the results back saturated.
LONG SaturateToLong(int64_t v);
void OffsetRectSaturated(RECT& r, int64_t dx, int64_t dy);

// The drawing status of an encoder result that drew nothing: every failure
// of the rules and the library's refusals (-4 to 0) show as "cannot encode";
// the library's own codes below -4 are passed on and draw nothing.
int BarcodeStatusOfEncode(int encodeResult);

// (outer width - inner width) / 2, (outer height - inner height) / 2.
SIZE CenterOffset(const RECT& outer, const RECT& inner);
// Moves inner to outer's top-left plus the centre offset, keeping its size.
void CenterRectIn(const RECT& outer, RECT& inner);
// (left, top), (left, bottom), (right, bottom), (right, top).
std::array<POINT, 4> RectToPoints(const RECT& r);
// Turns every point about the centre; the angle is taken modulo 360, quarter
// turns are exact, other angles truncate toward zero.
void RotatePointList(POINT* first, POINT* last, int angle, POINT centre);

struct BarcodeLayout {
    RECT total{};
    RECT bars{};
    RECT quiet{};
    RECT frame{};
    RECT text{};
    int32_t guardExtension = 0; // how far the long bars reach below the bars, 0.1 mm
};

// Encodes the object and lays it out centred in r (0.1 mm). Returns the
// encoder's result: the width in modules, or its failure code (nothing laid out).
int LayoutBarcode(CObjBarcode& obj, CDC* dc, const RECT& r, std::vector<int32_t>& elements,
                  BarcodeLayout& layout);

class CDMDBarcodeObjDrawer {
public:
    CDMDBarcodeObjDrawer(CDC* dc, CObjBarcode* obj) : m_dc(dc), m_obj(obj) {}
    virtual ~CDMDBarcodeObjDrawer() = default;
    CDMDBarcodeObjDrawer(const CDMDBarcodeObjDrawer&) = delete;
    CDMDBarcodeObjDrawer& operator=(const CDMDBarcodeObjDrawer&) = delete;

    // The first argument is not used: the drawer clips to the object's own
    // turned rectangle, which replaces the caller's clip and stays selected.
    virtual void Draw(CRgn* unused, const POINT* offset);

    // What the last Draw did (BarcodeDrawStatus or an encoder code below -4).
    int GetStatus() const { return m_status; }
    // The bar edges of the last drawing, in micrometres, turned.
    const std::vector<POINT>& GetBarPoints() const { return m_bars; }

    // The font of the human-readable line for a size in points, an angle and
    // a face, in the DC's logical units.
    static LOGFONT HumanReadableFont(CDC* dc, int pointSize, int angle, const char* face);
    // (left, top), (right, bottom), (left, bottom), (right, top).
    static std::array<POINT, 4> CrossPoints(const RECT& r);
    // Fills every group of 4 points (from the third point when asked) with a
    // stock brush and no outline.
    static void FillQuads(CDC* dc, int stockBrush, const POINT* points, size_t count,
                          bool skipFirstTwo);
    // The red cross over r turned by the angle about centre.
    static void DrawFailureCross(CDC* dc, const RECT& r, int angle, POINT centre);
    // A message string, upright, in the largest fixed-pitch font that fits
    // the turned bounds of r, centred in r; nothing when it cannot fit.
    static void DrawFailureMessage(CDC* dc, const RECT& r, int angle, UINT stringId);

private:
    void BuildBarPoints(const std::vector<int32_t>& elements, const BarcodeLayout& layout);
    void ClearBarArea();
    void DrawBars();
    void DrawHumanReadable(const BarcodeLayout& layout, POINT centre);
    void DrawSpreadText(const std::string& text, const RECT& textRect);

    CDC* m_dc;
    CObjBarcode* m_obj;
    int m_status = BARCODE_NOTHING;
    std::vector<POINT> m_bars; // micrometres
    std::vector<POINT> m_quiet;
    std::vector<POINT> m_frame;
    std::vector<POINT> m_text;
    std::vector<POINT> m_outline;
};
