#pragma once
// One face lookup for every text feature: a face name and a size in tenths of
// a point become a LOGFONT, preferring the vertical "@" face for vertical
// writing and accepting only outline faces of the Latin or Japanese
// character set. Beside it two small helpers of the text drawers.
#include <string_view>

#include "platform/gdi/DC.h"
#include "platform/gdi/FontTypes.h"

// Tenths of a point to 0.1 mm: 0 for 0, else MulDiv(size, 254, 72) / 10
// (12 pt gives 42). The DC does not enter; it is taken for the callers that
// have one at hand.
int PointSizeToLometric(int pointSize);
inline int PointSizeToLometric(const CDC* /*dc*/, int pointSize) {
    return PointSizeToLometric(pointSize);
}

// Looks the LOGFONT's face up among the system's fonts (the DC does not
// change the list; null is fine). Only an outline face of ANSI or SHIFTJIS
// character set whose name equals the requested one is accepted, a SHIFTJIS
// face before an ANSI face of the same name. On success the LOGFONT holds the
// enumerated font's description and the answer is TRUE.
BOOL FindFont(LOGFONT& lf, CDC* dc);

// The LOGFONT of a face at a size in tenths of a point, for a mapping of
// 0.1 mm per unit: the "@" face first when writing vertically, then the plain
// face; a face found neither way leaves the name empty with SHIFTJIS_CHARSET
// (the system chooses). lfHeight = -PointSizeToLometric(size), lfWidth 0.
void FillLogFont(LOGFONT* lf, CDC* dc, std::string_view face, int pointSize, BOOL vertical);

// Copies the first character of a UTF-8 text into out (at least 5 bytes) and
// terminates it there. Answers the character's length in the Japanese code
// page: 1 or 2 (0 for an empty text).
int CopyFirstChar(const char* text, char* out);

// Sets a DC's text colour back when it goes out of scope, on every way out.
class CTextColorRestorer {
public:
    CTextColorRestorer(CDC* dc, COLORREF restore) : m_dc(dc), m_color(restore) {}
    ~CTextColorRestorer() {
        if (m_dc) m_dc->SetTextColor(m_color);
    }
    CTextColorRestorer(const CTextColorRestorer&) = delete;
    CTextColorRestorer& operator=(const CTextColorRestorer&) = delete;

private:
    CDC* m_dc;
    COLORREF m_color;
};
