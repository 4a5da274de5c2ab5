#pragma once
// Plays an enhanced metafile from a file as a two-colour picture, as the
// mask of a masked object, or as a silhouette filled with a colour or pattern
// over what is already drawn (sample shapes).
#include <cstdint>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

class CDC;
typedef struct HENHMETAFILE__* HENHMETAFILE;

class CDrawEmf {
public:
    // dpiPair (x, y) may be null (96 DPI). A file that cannot be opened as an
    // enhanced metafile leaves the drawer without one: every operation then
    // draws nothing.
    CDrawEmf(const std::string& fileName, BYTE background, const int32_t* dpiPair, int32_t scale);
    virtual ~CDrawEmf();
    CDrawEmf(const CDrawEmf&) = delete;
    CDrawEmf& operator=(const CDrawEmf&) = delete;

    bool HasMetafile() const { return m_emf != nullptr; }

    // Black pixels of the played picture become drawColor, white ones
    // emptyColor, copied with the raster operation. A rectangle given right
    // to left (bottom to top) plays the picture mirrored.
    void Draw(CDC* dc, const RECT& rect, COLORREF drawColor, COLORREF emptyColor, DWORD rop);
    // A new bitmap compatible with dc (the caller deletes it): white where the
    // metafile draws, black elsewhere, turned by the angle. Null without a
    // metafile.
    HBITMAP MakeMaskBitmap(CDC* dc, const RECT& rect, int angle);
    // 1 when drawn, 0 without a metafile. Null colour: black; null pattern:
    // solid.
    int DrawFilled(CDC* dc, const RECT& rect, const COLORREF* fill, const int* pattern, int angle);

private:
    std::string m_fileName;
    HENHMETAFILE m_emf = nullptr;
    int32_t m_scale;
    BYTE m_background;
    int32_t m_dpi[2];
};

// A picture turned about its centre by whole degrees (clockwise on the page),
// sized to the turned bounds, the uncovered corners in the background colour.
// Quarter turns are exact. A new bitmap of the source's kind, or null.
HBITMAP RotateBitmapDegrees(HBITMAP source, int angle, COLORREF background);

// The region (device units) of the white pixels of a bitmap placed with its
// top-left at origin; null when there is none.
HRGN CreateRegionFromWhitePixels(HBITMAP bitmap, POINT origin);
