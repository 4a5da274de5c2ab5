#pragma once
// Dashed and dotted outlines. The dash lengths are built from the line width
// and stepped along every straight and Bezier segment by the program itself,
// so that the path holds only the dashes and is stroked with a solid
// geometric pen on any device.
#include <cstdint>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CDC;
class CPen;

// Line types 0 (solid) to 7; above 7 a long dash.
constexpr int LINETYPE_SOLID = 0;
constexpr int LINETYPE_DOT = 1;

struct SLinePattern {
    int32_t count = 0;       // 0 (solid), 2, 4 or 6
    int32_t lengths[6] = {}; // on, off, on, off, ...
};

// Returns the count. On screen a width of 3 or less counts as 3.
int BuildLinePattern(SLinePattern* out, BYTE roundFlag, unsigned width, unsigned lineType,
                     BOOL printing);

// A solid geometric pen: round caps and joins for type 1, else flat caps and
// mitre joins. Throws CVRNException 879 when the pen cannot be made.
BOOL CreateLinePen(CPen* out, int width, unsigned lineType, COLORREF color);

class CLinePatternWriter {
public:
    CLinePatternWriter(CDC* dc, const SLinePattern& pattern);
    ~CLinePatternWriter();
    CLinePatternWriter(const CLinePatternWriter&) = delete;
    CLinePatternWriter& operator=(const CLinePatternWriter&) = delete;

    // Restarts the pattern at a full first dash.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // The three points after the current point; the last becomes current.
    void PolyBezierTo(const POINT pts[3]);

    bool HasPattern() const { return m_count > 0; }
    int ElementIndex() const { return m_index; }
    int Remaining() const { return m_remaining; }
    POINT CurrentPoint() const { return m_current; }

private:
    void Restart();
    // Moves to the next element (and past elements of length 0), ending or
    // starting a dash at the current point when draw is set.
    void NextElement(bool draw);
    void EmitTransition();

    CDC* m_dc;
    int32_t m_index = 0;
    int32_t m_count = 0;
    int32_t m_remaining = 0;
    std::vector<int32_t> m_lengths;
    POINT m_current{0, 0};
};

// The Bezier parameter at which the arc length from P0 reaches remaining,
// searched to half a unit; remaining is reduced by the length found. When
// reached is given it tells whether the length was reached on this curve.
double FindBezierParamForLength(const double curve[8], int32_t* remaining, bool* reached = nullptr);
