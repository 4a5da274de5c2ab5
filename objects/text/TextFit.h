#pragma once
// Fitting a text into a rectangle by choosing a font height: the failure
// messages drawn inside symbols that cannot be shown, and the windows that
// size a caption to its box, use the same search.
#include <string>

#include "platform/core/Geometry.h"
#include "platform/gdi/FontTypes.h"

class CDC;

// Chooses the height (logical units of the DC) at which the text fits inside
// the rectangle with the LOGFONT's other attributes: starting from height 240
// and shrinking by the larger overflow ratio, then one unit at a time until
// the measured extent is strictly smaller both ways. Returns that extent and
// leaves one less than the fitted height in the LOGFONT (0 when nothing fits;
// the search ends at height 1). A rectangle of negative width or height gives
// 0 x 0 and an unchanged LOGFONT; an empty text gives 0 x 0 at height 240.
SIZE FitFontToRect(CDC* dc, const std::string& text, const RECT& rect, LOGFONT& font);
