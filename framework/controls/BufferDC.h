#pragma once
// An off-screen picture of a target DC: drawing goes into a bitmap of the
// target's kind and reaches the target in one copy, at the target's window
// origin, so a view repaints without flicker whatever its mapping mode.
// CBufferDCAuto copies itself to the target when it goes out of scope.
// CDibWnd gives the windows that show DIB sections one way to stretch them.
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/Wnd.h"

class CBufferDC : public CDC {
public:
    explicit CBufferDC(CDC* target) : m_target(target) {}
    ~CBufferDC() override;
    CBufferDC(const CBufferDC&) = delete;
    CBufferDC& operator=(const CBufferDC&) = delete;

    // A fresh memory DC over a width x height bitmap compatible with the
    // target; any earlier one is released first.
    BOOL Create(int width, int height);
    // Puts the previous bitmap back and frees the off-screen one.
    void Release();
    // The copy to the target: 0 without a target or a memory DC.
    BOOL BlitTo(CDC* target);
    void CopyToTargetAndRelease();

    CDC* GetTarget() const { return m_target; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

private:
    CDC* m_target;
    CBitmap m_bitmap;
    CGdiObject* m_previous = nullptr;
    int m_width = 0;
    int m_height = 0;
};

class CBufferDCAuto : public CBufferDC {
public:
    using CBufferDC::CBufferDC;
    ~CBufferDCAuto() override;
};

class CDibWnd : public CWnd {
public:
    // Stretches the source rectangle of the DIB section (top-down
    // coordinates) onto the destination; FALSE when the handle is not a
    // DIB section.
    static BOOL DrawDib(CDC* dc, HBITMAP dib, int left, int top, int right, int bottom, int srcLeft,
                        int srcTop, int srcRight, int srcBottom);
};
