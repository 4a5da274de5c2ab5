#pragma once
// Font objects (CFont and the handle functions), and the realisation of the
// font selected into a DC at the DC's device resolution.
#include "platform/gdi/DC.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/FontTypes.h"

#include <cstring>
#include <memory>

struct FontData : GdiObjectData {
    FontData() : GdiObjectData(Kind::Font) {}
    LOGFONT lf{};
    int GetObjectData(int bytes, void* out) const override {
        if (!out) return static_cast<int>(sizeof lf);
        if (bytes < static_cast<int>(sizeof lf)) return 0;
        std::memcpy(out, &lf, sizeof lf);
        return static_cast<int>(sizeof lf);
    }
};

HFONT CreateFontIndirect(const LOGFONT* lf);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char* face);
// The LOGFONT of a font handle; false for anything else.
bool GetLogFontOf(HGDIOBJ font, LOGFONT* lf);
// The faces of the system (the DC does not change the list). `flags` unused.
int EnumFontFamiliesEx(HDC dc, LOGFONT* lf, FONTENUMPROC proc, LPARAM lParam, DWORD flags);
// Every face once (face null or empty), or the styles of one face.
int EnumFontFamilies(HDC dc, const char* face, FONTENUMPROC proc, LPARAM lParam);

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONT* lf);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                    BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, const char* face);
    // Size in tenths of a point, for the DC's resolution (the screen's when
    // none is given), converted to its logical units.
    BOOL CreatePointFont(int pointSize, const char* face, CDC* dc = nullptr);
    BOOL CreatePointFontIndirect(const LOGFONT* lf, CDC* dc = nullptr);
    int GetLogFont(LOGFONT* lf) const;
    operator HFONT() const { return m_hObject; }
    static CFont* FromHandle(HFONT h);
};

// The LOGFONT the DC draws with (its selected font, or the default font).
LOGFONT DCLogFont(const CDC& dc);
// The selected font realised in device pixels for the DC's current mapping.
std::shared_ptr<FontInstance> RealizeDCFont(const CDC& dc);
