#pragma once
// Draws a text on a circle: each line's glyph outline is laid out on a
// straight line with the object's spacings, alignment and style, and every
// outline point is mapped onto the circle by polar coordinates; each
// character is then filled as a path. Bold, italic, shadow, edged letters
// and underline come from the drawer itself, not from the font.
#include <memory>
#include <string>
#include <vector>

#include "objects/effects/TextOutline.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CDC;
class CRgn;
class CObjText;
class CObjTextCir;
class CTextOutlineBuilder;

// The size (0.1 mm) of the text block of a circle text laid out flat; 168 x
// 84 when no outline can be made.
SIZE MeasureTextObject(CObjText* object);

class CDMDTextCirDrawer {
public:
    // The DC may be null for measuring.
    CDMDTextCirDrawer(CDC* dc, CObjText* object);
    ~CDMDTextCirDrawer();
    CDMDTextCirDrawer(const CDMDTextCirDrawer&) = delete;
    CDMDTextCirDrawer& operator=(const CDMDTextCirDrawer&) = delete;

    // Measures, sets the object's frame to the measured size at its anchor
    // and draws on the circle.
    void Draw(CRgn* clip, const POINT* offset);
    // The block size as MeasureTextObject gives it.
    SIZE Measure();

    // The text cut at every CR LF pair.
    void SplitLines(const std::string& text);
    // The largest character count of the lines; sets W, the widest line's
    // width with bold and spacing.
    int MaxLineMetrics(CTextOutlineBuilder& builder);
    int LineWidth(const CTextOutline& outline, int line) const;
    bool BuildLine(CTextOutlineBuilder& builder, const std::string& text);
    // Maps every point of the character placed at (x, y) with advance a onto
    // the circle.
    void MapCharToCircle(CCharOutline& ch, int x, int y, double a) const;
    void FillChar(const CCharOutline& ch, COLORREF edge, COLORREF fill, int dx, int dy, bool edged);
    void DrawArcLine(COLORREF color, const CTextOutline& line, int y, int dx, int dy);

    const std::vector<std::string>& GetLines() const { return m_lines; }
    int GetCellHeight() const { return m_H; }
    int GetWidestLine() const { return m_W; }
    int GetCharSpacing() const { return m_c; }
    int GetLineSpacing() const { return m_L; }

private:
    SIZE Measure(CTextOutlineBuilder& builder);
    void DrawHorizontal(CTextOutlineBuilder& builder);
    void DrawVertical(CTextOutlineBuilder& builder, int maxChars);
    // Maps, then fills the character with its shadow and edge.
    void PutChar(const CCharOutline& ch, int x, int y, double a);
    bool IsBold() const;
    bool IsVertical() const;
    bool IsInside() const;

    CDC* m_dc;
    CObjText* m_object;
    CObjTextCir* m_circle;
    POINT m_offset{0, 0};
    int m_H = 0;
    int m_W = 0;
    int m_c = 0;
    int m_L = 0;
    bool m_built = false;
    std::vector<std::string> m_lines;
};
