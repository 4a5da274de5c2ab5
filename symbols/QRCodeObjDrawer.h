#pragma once
// Drawing a QR-code object: the module image of its cache entry (one per
// merge row when the code is bound to a merge column) stretched onto the
// label inside a white square two modules wider on every side, or a red
// cross with a message when the code cannot be shown.
#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CDC;
class CRgn;
class CObjQRCode;

// Failure bits of a QR drawing.
enum QRDrawFailure {
    QR_FAIL_NOTHING = 1,   // nothing to encode
    QR_FAIL_TOO_LONG = 2,  // the text does not fit any allowed version
    QR_FAIL_TOO_SMALL = 4, // the rectangle is smaller than the symbol and its margin
};

class CDMDQRCodeObjDrawer {
public:
    CDMDQRCodeObjDrawer(CDC* dc, CObjQRCode* obj) : m_dc(dc), m_obj(obj) {}
    virtual ~CDMDQRCodeObjDrawer() = default;
    CDMDQRCodeObjDrawer(const CDMDQRCodeObjDrawer&) = delete;
    CDMDQRCodeObjDrawer& operator=(const CDMDQRCodeObjDrawer&) = delete;

    // clip: the caller's region (combined with the object's rectangle) or null.
    void Draw(CRgn* clip, const POINT* offset);

    // What the last Draw found: -1 when it drew nothing at all, else the
    // failure bits (0: the symbol was drawn).
    int GetFailure() const { return m_failure; }
    // The cache index the last Draw used (0: the object's own entry).
    int GetCacheIndex() const { return m_index; }

private:
    CDC* m_dc;
    CObjQRCode* m_obj;
    int m_failure = -1;
    int m_index = 0;
};
