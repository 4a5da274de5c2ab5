#pragma once
// How a message's text is laid out in a box: as wide as its widest line, so
// that a line breaks only where the box has reached the widest it may be on
// the screen. Message boxes and the notice dialogs follow the same rule.
#include "platform/ui/WinApi.h"

#include <QtCore/QString>

class QFont;
class QLabel;
class QScreen;

// The widest text a box may hold on that screen (its available width), in
// pixels: five eighths of it, and room left beside the text for the icon,
// margins and frame.
int MessageTextLimit(int screenWidth);
int MessageTextLimit(const QScreen* screen);

// The width a label needs for its text: the widest of the text's own lines,
// up to the limit, where the longer lines wrap. At that width the label
// shows the text in no more lines than at the limit.
int MessageTextWidth(const QLabel& label, const QString& text, int limit);

// Fits a dialog's static text to the text it holds: the static takes the
// width and height the text needs (never less than its template gave it),
// and the dialog grows with it. Controls right of the text move with its
// right edge, controls below it with its bottom; one centred in the dialog
// stays centred.
void FitDialogToMessageText(HWND dialog, int textId);
