#pragma once
// Lays out and draws a plain text object: lines broken inside the frame,
// aligned, spaced, written across or down, turned with the object, with
// shadow, edged letters and underline. The layout runs on a private memory DC
// with a font ten times finer than the target's (one layout unit is 0.01 mm),
// and every character is then put on the target on its own at its computed
// place, so screen, printer and bitmap show the same lines. The same layout
// measures the text (for fitting its size) and gives the region of its
// character cells (for hit testing).
#include <memory>
#include <string>
#include <vector>

#include "objects/drawing/DrawContext.h"
#include "platform/core/Geometry.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/FontTypes.h"

class CObjText;
class CRgn;

// The font of a text: a face looked up as FillLogFont does (vertical "@"
// face first), lfHeight = -PointSizeToLometric(size), turned by the angle
// (clockwise degrees on the page), 2700 more for vertical writing, bold,
// italic, and without antialiasing for a printer.
void MakeTextLogFontEx(LOGFONT* lf, CDC* dc, const std::string& face, int pointSize, int angle,
                       BOOL bold, BOOL italic, BOOL vertical, BOOL printing);
// The same for a text object, its size multiplied by `scale` (the layout
// font is ten times finer than the object's), printing from the context.
void MakeObjectLogFont(LOGFONT* lf, CDC* dc, const SDrawContext* context, const CObjText& text,
                       int scale = 1);
// The layout font's height divided by ten, halves away from zero (-846 -> -85).
void ScaleDownLogFont(LOGFONT* lf);
// v / 10 rounded half away from zero.
int DivideByLayoutScale(int v);

class CDMDTextObjDrawer2 {
public:
    CDMDTextObjDrawer2(CDC* target, CObjText* text);
    virtual ~CDMDTextObjDrawer2();
    CDMDTextObjDrawer2(const CDMDTextObjDrawer2&) = delete;
    CDMDTextObjDrawer2& operator=(const CDMDTextObjDrawer2&) = delete;

    // Draws the text, clipped to its turned frame (and the caller's region).
    void Draw(CRgn* clip, const POINT* offset);
    // Width and height in 0.1 mm of the text broken only at its line breaks.
    POINT MeasureText();
    // The same at another font size (tenths of a point), without setting the
    // drawer up again: only the fonts' height follows the size. The fitting
    // measures one text at several sizes.
    POINT MeasureTextAt(int fontSize);
    // The union of the character cells in the object's units; the region
    // type (NULLREGION for a frame of all zeros). With a point, only the
    // cells whose box holds it: what a click test asks of the region, without
    // the regions of a long text's every cell.
    int BuildCharRegion(CRgn* region, const POINT* near = nullptr);

    static constexpr int kLayoutScale = 10;

protected:
    // The target's side, in layout units: divided by ten on the way.
    virtual void OutText(int x, int y, UINT options, const RECT* clip, const char* chars, int count,
                         const int* widths);
    virtual void MoveTo(int x, int y);
    virtual void LineTo(int x, int y);

private:
    struct CharInfo {
        int w = 0, h = 0;  // cell on the page, layout units
        size_t pos = 0;    // byte offset in the text
        size_t bytes = 0;  // UTF-8 bytes
        int codeBytes = 1; // bytes in the Japanese code page
    };
    enum class Mode { Draw, Region, Extent };
    struct Layout {
        Mode mode = Mode::Draw;
        RECT frame{};
        POINT origin{};
        int charSpacing = 0;
        int lineSpacing = 0;
        RECT extent{}; // the block extent (Extent mode builds it)
        std::vector<std::unique_ptr<CRgn>>* cells = nullptr; // Region mode
        const POINT* near = nullptr;                         // Region mode
    };

    void Init();
    bool IsVertical() const;
    BYTE Style() const;
    // Cell (w, h) of a character on the layout DC, across and down the page.
    SIZE MeasureChar(const char* chars, size_t bytes) const;
    // The layout of the frame (moved by offset) ready to run in a mode.
    Layout MakeLayout(const POINT* offset, Mode mode);
    void RunLayout(Layout& layout);
    void EndLine(Layout& layout, std::vector<CharInfo>& line, POINT& lineOrigin, int lineLength,
                 int thickness, int italicExtra);
    void PaintChar(const Layout& layout, POINT at, const CharInfo& c, const RECT& cell);
    void PaintUnderline(const Layout& layout, const RECT& lineCells);
    void AddCellToRegion(const Layout& layout, const RECT& cell);
    POINT Turn(const Layout& layout, POINT p) const;
    RECT ScaledFrame(const POINT* offset) const;
    // The turned frame of the object in device units, moved by the offset.
    bool MakeFrameRegion(CRgn* region, const POINT* offset);
    void SelectFonts();
    // The fonts on the layout DC alone (measuring and regions draw nothing).
    void SelectLayoutFont();
    void RestoreFonts();

    CDC* m_target;
    CObjText* m_object;
    const SDrawContext* m_context = nullptr;
    std::string m_text; // the text to show
    // The object's frame, anchor and spacings times ten.
    RECT m_scaledRect{};
    POINT m_scaledAnchor{};
    int m_charSpacing = 0; // layout units
    int m_lineSpacing = 0;
    std::unique_ptr<CDC> m_layoutDC;
    std::unique_ptr<CBitmap> m_layoutBitmap;
    CBitmap* m_oldBitmap = nullptr;
    LOGFONT m_layoutFont{};
    LOGFONT m_targetFont{};
    std::unique_ptr<CFont> m_layoutFontObj, m_targetFontObj;
    CFont* m_oldLayoutFont = nullptr;
    CFont* m_oldTargetFont = nullptr;
    int m_shadowDx = 50;
    int m_shadowDy = 50;
    int m_underlineGap = 50;
    int m_underlinePen = 50;
};
