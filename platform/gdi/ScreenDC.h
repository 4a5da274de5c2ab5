#pragma once
// The screen: a DC of the configured screen resolution (96 DPI unless set),
// used for measuring and as the reference of compatible memory DCs. Drawing
// on it goes to an optional back-buffer image, or nowhere.
#include "platform/gdi/DC.h"

void SetScreenDpi(int dpi);
int GetScreenDpi();
// The screen size in pixels reported by HORZRES/VERTRES.
void SetScreenSize(int width, int height);

class CScreenDC : public CDC {
public:
    CScreenDC();
    // A window back buffer: drawing lands in the image (RGB32).
    explicit CScreenDC(QImage& backBuffer);
};

// One shared screen DC for code that asks the platform for "the desktop DC".
HDC GdiDesktopDC();
