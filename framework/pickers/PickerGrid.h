#pragma once
// What the grid pickers share: the selection frame, the arrow keys that move
// the selection, and the placing of a drop-down panel inside its work area.
#include <functional>

#include "platform/ui/Wnd.h"

class CDC;
struct LOGFONT;

// The window's font as a LOGFONT, or the dialogs' face at 9 points when the
// window has none.
void GetWindowLogFont(HWND wnd, LOGFONT* lf);

// Erases the previous cell's frame in the background colour, then frames the
// next one in blue (1-pixel inside-frame pens, no fill); either may be null.
void DrawSelectionFrame(CDC* dc, COLORREF background, const RECT* previous, const RECT* next);

// The selection step of an arrow key (numeric pad too) on a grid of that many
// columns, or 0 for any other key.
int GridKeyStep(UINT key, int columns);
// Where a step leads from the selection: with none, Right gives 0 and Down the
// end of the first row; -1 when the step would leave the cells.
int GridKeyTarget(int selection, int step, int count, int columns);

// Moves a scrolled grid's selection to `hit`: the old and the new cell
// (their rectangles from `cellRect`, moved by the horizontal scroll) are
// repainted at once.
void MoveGridSelection(CWnd* view, int& selection, int hit, POINT scroll,
                       const std::function<RECT(int)>& cellRect);

// Places a drop-down panel of the given size at (x, y), kept inside the work
// area of the monitor at the parent's centre (or the primary one), on top and
// shown; x and y are updated.
void PlaceDropDownPanel(CWnd* panel, int& x, int& y, int width, int height);
