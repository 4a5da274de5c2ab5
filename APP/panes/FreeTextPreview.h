#pragma once
// The live picture of one effect text on the kind page: the text scaled into
// the window, and the transform's handles that the user drags. A drag is
// one undo step of the page that owns the preview.
#include <functional>
#include <memory>

#include "platform/gdi/ImageDC.h"
#include "platform/ui/controls/CtrlWrappers.h"

class CObjTextTrf;
class CVRNLabelView;

class COMFreeTextPreview : public CStatic {
public:
    COMFreeTextPreview() = default;
    ~COMFreeTextPreview() override;

    void SetObjects(CObjTextTrf* shown, CObjTextTrf* second);
    void SetTargetView(CVRNLabelView* view) { m_targetView = view; }
    CObjTextTrf* GetObject() const { return m_object; }

    // Draws the whole picture for a client area of the given size into the
    // device context (its mapping is changed). False when the text has
    // nothing to show: only the background was drawn.
    bool Render(CDC* dc, SIZE client);
    // Sets the preview's mapping for the client size on the device context;
    // false without an extent to map.
    bool PrepareMapping(CDC* dc, SIZE client);
    // What the preview fits into its window (0.1 mm about the frame).
    RECT PreviewExtent() const;
    // Repaints at once.
    void Repaint();

    bool m_mouse = false;
    bool m_dragging = false;
    bool m_grey = true;
    bool m_applyOnRelease = false;
    bool m_handles = false;
    // Called when a drag starts and when it ends: the owning page opens and
    // closes its undo step there.
    std::function<void()> m_onDragBegin;
    std::function<void()> m_onDragEnd;

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnMouseMove(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;

private:
    SIZE ClientSize();
    // The transform for the object's kind, made anew when the kind changed.
    void EnsureTransform();
    POINT ToLogical(CPoint pt);

    CObjTextTrf* m_object = nullptr;
    CObjTextTrf* m_second = nullptr;
    DWORD m_builtKind = 255;
    CVRNLabelView* m_targetView = nullptr;
    std::unique_ptr<COwnedImageDC> m_clean;
};
