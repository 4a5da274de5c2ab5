#pragma once
// An off-screen drawing surface of the same kind as a target device context:
// the painting routine draws into m_dc, and the whole picture is copied to
// the target's origin in one step when the object goes out of scope.
#include "platform/archive/Object.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

class CMemDC : public CObject {
public:
    CMemDC(CDC* target, int width, int height);
    ~CMemDC() override;
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    CDC* m_target;
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_previous = nullptr;
    int m_width;
    int m_height;
};
