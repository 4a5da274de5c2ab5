#pragma once
// Small window utilities several dialogs share: re-creating a control with
// another class, control rectangles, font base units, palette selection and
// a check-box exchange.
#include "platform/ui/ResourceTypes.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/dialogs/DataExchange.h"

#include <string>

class CDC;

// Makes a control of another class in the old one's place (rectangle, id,
// text unless given, styles masked and added), right after it in z-order,
// and destroys the old one. The font is not carried over. FALSE leaves the
// old control.
BOOL RecreateControlAs(CWnd* newWnd, CWnd* oldControl, const char* className, const char* text,
                       void* createParam, DWORD styleMask, DWORD styleBits, DWORD exStyleMask,
                       DWORD exStyleBits);
// A view window in the place of a dialog's placeholder control, bordered,
// keeping the control's id; TRUE when the view stands there (also when it
// already did).
BOOL PlaceViewOnPlaceholder(CWnd* dialog, CWnd* view, UINT controlId);
// The window rectangle in the client coordinates of parent (or the window's
// own parent, or the screen); a combo box reaches down over its list.
void GetChildRect(HWND hwnd, RECT* rect, HWND parent = nullptr);
BOOL IsComboBoxWindow(HWND hwnd);
void ScreenToClientRect(HWND hwnd, RECT* rect);
BOOL SetZOrderAfter(HWND hwnd, HWND after);
std::string GetWindowTextString(HWND hwnd);

// Packed base units: tmHeight in the high word, (52-letter extent / 26 + 1) / 2 low.
DWORD GetDCFontBaseUnits(CDC* dc);
DWORD GetWindowFontBaseUnits(HWND hwnd);
void DialogUnitsToPixels(DWORD baseUnits, POINT* pt);
// The strip across the dialog's client width that holds the control, with
// half of 7 dialog units to spare on each side, in client coordinates;
// empty without the control.
void GetControlBandRect(HWND dialog, int controlId, RECT* out);
// The parent's answer to the control's WM_COMMAND with that code; 0
// without a parent.
LRESULT NotifyParentCommand(HWND control, UINT code);

// The caption of a dialog template, cut to 63 whole characters.
void GetDialogTemplateCaption(std::string& out, const DialogTemplate* tmpl);

class CPaletteSelect {
public:
    CPaletteSelect() = default;
    HPALETTE m_hPalette = nullptr;
    HPALETTE m_hPrevious = nullptr;
    BOOL m_bForceBackground = FALSE;
    HPALETTE Select(CDC* dc);
    HPALETTE SelectEx(CDC* dc, BOOL forceBackground);
    void Restore(CDC* dc, HPALETTE palette = nullptr);
};

// Check box 1 means TRUE; unchecked and indeterminate mean FALSE.
void DDX_CheckBool(CDataExchange* dx, int id, BOOL& value);
