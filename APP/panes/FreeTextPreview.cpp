/*
 * Shows a text object scaled and centred in a small window and lets the mouse drag its handles.
 * PrepareMapping is the shared base: painting, hit testing and dragging go through it, so that a
 * client pixel and a logical point agree in each of them. OnPaint keeps a copy of the picture
 * without handles in m_clean, and each drag step lays the rubber band over that copy. A drag runs
 * from OnLButtonDown through OnMouseMove to OnLButtonUp, held together by m_dragging and the mouse
 * capture; its end is copied to the second object, if there is one.
 */
#include "APP/panes/FreeTextPreview.h"

#include <algorithm>
#include <new>

#include "objects/drawing/DrawContext.h"
#include "objects/effects/transforms/TextTransBase.h"
#include "objects/text/ObjText.h"
#include "platform/core/MulDiv.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/WinApi.h"

namespace {
constexpr int kMargin = 5;
} // namespace

COMFreeTextPreview::~COMFreeTextPreview() = default;

// Records the kind the shown object has now, so a transform it already carries is kept until that
// kind changes.
void COMFreeTextPreview::SetObjects(CObjTextTrf* shown, CObjTextTrf* second) {
    m_object = shown;
    m_second = second;
    m_builtKind = shown ? shown->TrfData().effectKind : 255;
}

SIZE COMFreeTextPreview::ClientSize() {
    RECT r{0, 0, 0, 0};
    if (m_hWnd) GetClientRect(&r);
    return {r.right - r.left, r.bottom - r.top};
}

// Builds a transform only when the object has none or its effect kind differs from m_builtKind. A
// rebuild replaces the object's transform, so a pointer fetched earlier must not be used after it.
void COMFreeTextPreview::EnsureTransform() {
    if (!m_object) return;
    const DWORD kind = m_object->TrfData().effectKind;
    if (m_object->GetTransform() && kind == m_builtKind) return;
    auto transform = CreateTextTrans(m_object, kind);
    if (!transform) throw std::bad_alloc();
    m_object->SetTransform(std::move(transform));
    m_builtKind = kind;
}

RECT COMFreeTextPreview::PreviewExtent() const {
    RECT extent{0, 0, 0, 0};
    CTextTransBase* transform = m_object ? m_object->GetTransform() : nullptr;
    if (!transform) return extent;
    transform->GetExtent(&extent);
    // Some kinds bend the letters past the frame: the whole text is shown.
    const RECT drawn = transform->GetConvertedExtent();
    // An empty drawn box is left out of the union: a box of zeros would stretch a frame that
    // starts at 10 back to 0.
    if (drawn.left < drawn.right && drawn.top < drawn.bottom) {
        extent.left = std::min(extent.left, drawn.left);
        extent.top = std::min(extent.top, drawn.top);
        extent.right = std::max(extent.right, drawn.right);
        extent.bottom = std::max(extent.bottom, drawn.bottom);
    }
    return extent;
}

// Every failing return comes before the first mapping call, so on false the device context keeps
// the mapping it had. On true it is left mapped, and the caller resets it before copying in
// pixels.
bool COMFreeTextPreview::PrepareMapping(CDC* dc, SIZE client) {
    if (!m_object || !m_object->GetOutline(false)) return false;
    EnsureTransform();
    CTextTransBase* transform = m_object->GetTransform();
    if (!transform || !transform->Transform()) return false;
    const RECT extent = PreviewExtent();
    const int w = extent.right - extent.left, h = extent.bottom - extent.top;
    if (w <= 0 || h <= 0) return false;
    // The text stays at its frame's origin and the viewport moves instead,
    // in whole pixels, as the object's own drawer does it: the preview is
    // then that drawer's picture.
    transform->SetOrigin({0, 0});
    const int vw = std::max(1, static_cast<int>(client.cx) - 2 * kMargin);
    const int vh = std::max(1, static_cast<int>(client.cy) - 2 * kMargin);
    // The same scale on both axes, worked out here so that every kind of
    // device context maps alike.
    int ew = vw, eh = vh;
    // Compares the proportions by cross-multiplying in 64 bits, which avoids both rounding and
    // overflow. With w=200, h=100 and a 110 x 110 client, vw and vh are 100; 20000 > 10000, so the
    // width limits and eh becomes 50.
    if (static_cast<int64_t>(w) * vh > static_cast<int64_t>(h) * vw)
        eh = std::max(1, MulDiv(h, vw, w));
    else
        ew = std::max(1, MulDiv(w, vh, h));
    // The mode has to come first, since the extents are ignored while the context is in MM_TEXT.
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExt(w, h);
    dc->SetViewportExt(ew, eh);
    // Centres the scaled picture, then takes off the scaled left and top so that the extent's
    // corner, not logical 0, lands there. With vw=ew=100, w=200 and left=-20 the origin is 5 + 0 +
    // 10 = 15, and -20 maps to pixel 5.
    dc->SetViewportOrg(kMargin + (vw - ew) / 2 - MulDiv(extent.left, ew, w),
                       kMargin + (vh - eh) / 2 - MulDiv(extent.top, eh, h));
    return true;
}

// Returns whether there were letters to show. The context may be left mapped either way.
bool COMFreeTextPreview::Render(CDC* dc, SIZE client) {
    const bool content = PrepareMapping(dc, client);
    CTextTransBase* transform = m_object ? m_object->GetTransform() : nullptr;
    const bool chars = content && transform && transform->GetWorkingOutline() &&
                       transform->GetWorkingOutline()->GetCharCount() > 0;
    // The background over the whole client area, whatever the mapping.
    RECT all{0, 0, client.cx, client.cy};
    // FillRect takes logical units, so the client rectangle is converted back through whatever
    // mapping is now set.
    dc->DPtoLP(&all);
    dc->FillRect(&all,
                 static_cast<HBRUSH>(GetStockObject(m_grey && chars ? GRAY_BRUSH : WHITE_BRUSH)));
    if (!chars) return false;
    const RECT extent = PreviewExtent();
    if (m_grey) {
        RECT paper = extent;
        dc->FillRect(&paper, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    const BYTE decoration = m_object->TrfData().decoration;
    // Below 2 the transform draws its paths, 2 goes through the object's own Draw, and above 2
    // only the background is painted.
    if (decoration > 2) return true;
    SIZE logical{extent.right - extent.left, extent.bottom - extent.top};
    SIZE device = logical;
    dc->LPtoDP(&device);
    SDrawContext context;
    context.Init(dc->GetDeviceCaps(LOGPIXELSX), dc->GetDeviceCaps(LOGPIXELSY));
    context.dc = dc;
    // The zoom is a percentage, taken from the smaller axis: 200 x 100 logical units shown on 100
    // x 50 pixels give 50. The lower bound of 1 keeps the divisor from being zero.
    context.zoom = std::min(
        std::abs(static_cast<int>(device.cx)) * 100 / std::max(1, static_cast<int>(logical.cx)),
        std::abs(static_cast<int>(device.cy)) * 100 / std::max(1, static_cast<int>(logical.cy)));
    // The context lives on this stack frame, so the object's former pointer must be put back
    // before returning.
    SDrawContext* saved = m_object->GetDrawContext();
    m_object->SetDrawContext(&context);
    if (decoration < 2) {
        transform->DrawPaths(dc);
    } else {
        // The model draws about the anchor; the offset puts its extent where
        // the flat text stands.
        const POINT anchor = m_object->GetTextData().anchor;
        const POINT offset{-anchor.x, -anchor.y};
        m_object->Draw(dc, nullptr, &offset);
    }
    m_object->SetDrawContext(saved);
    return true;
}

// The window's own device context is never mapped: every picture is made
// in an image of the client size and copied over in device units.
void COMFreeTextPreview::OnPaint() {
    CPaintDC dc(this);
    const SIZE client = ClientSize();
    if (client.cx <= 0 || client.cy <= 0) return;
    auto image = std::make_unique<COwnedImageDC>(client.cx, client.cy);
    Render(image.get(), client);
    // The clean picture under the rubber band while a handle is dragged.
    image->SetMapMode(MM_TEXT);
    // Render left its mapping on the image; without this reset the copy below would be scaled and
    // shifted.
    image->SetViewportOrg(0, 0);
    m_clean = std::make_unique<COwnedImageDC>(client.cx, client.cy);
    m_clean->BitBlt(0, 0, client.cx, client.cy, image.get(), 0, 0, SRCCOPY);
    // The mapping is set up again because it was reset for the copy into m_clean.
    if (m_handles && m_object && m_object->TrfData().decoration < 2 &&
        PrepareMapping(image.get(), client))
        if (CTextTransBase* transform = m_object->GetTransform()) {
            // The rubber band places the handles; they go over it.
            transform->DrawRubber(image.get());
            transform->DrawHandles(image.get());
        }
    image->SetMapMode(MM_TEXT);
    image->SetViewportOrg(0, 0);
    dc.BitBlt(0, 0, client.cx, client.cy, image.get(), 0, 0, SRCCOPY);
}

// UpdateWindow paints at once instead of waiting for the message queue, so m_clean is already
// renewed when this returns.
void COMFreeTextPreview::Repaint() {
    if (!m_hWnd) return;
    Invalidate(TRUE);
    UpdateWindow();
}

// One pixel is enough for the probe, because the mapping depends on the client size passed in and
// not on the image. If no mapping can be made, the point comes back in client pixels.
POINT COMFreeTextPreview::ToLogical(CPoint pt) {
    COwnedImageDC probe(1, 1);
    POINT p{pt.x, pt.y};
    if (PrepareMapping(&probe, ClientSize())) probe.DPtoLP(&p);
    return p;
}

void COMFreeTextPreview::OnLButtonDown(UINT flags, CPoint pt) {
    if (!m_mouse || !m_object || m_object->TrfData().decoration >= 2) {
        CStatic::OnLButtonDown(flags, pt);
        return;
    }
    // Converted before the transform is fetched, as the conversion may build a new one.
    POINT p = ToLogical(pt);
    CTextTransBase* transform = m_object->GetTransform();
    if (!transform) return;
    // A handle takes precedence, and the drag then starts from the handle's own point instead of
    // the pixel hit. A press on neither a handle nor a track part starts nothing.
    const int handle = transform->HitTestHandle(p.x, p.y);
    if (handle >= 0)
        transform->GetHandlePoint(&p, handle);
    else if (transform->FindTrackPart(p.x, p.y) < 0)
        return;
    // Called before tracking begins, while the object is still as it was before the drag.
    if (m_onDragBegin) m_onDragBegin();
    SetCapture();
    transform->BeginTrack(0, &p);
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
    m_dragging = true;
}

void COMFreeTextPreview::OnMouseMove(UINT flags, CPoint pt) {
    if (!m_object || !m_mouse) {
        CStatic::OnMouseMove(flags, pt);
        return;
    }
    CTextTransBase* transform = m_object->GetTransform();
    if (m_dragging && GetCapture() == this && transform) {
        // A drag step repaints the preview only: the clean picture, then the
        // transform's rubber band over it.
        const SIZE client = ClientSize();
        COwnedImageDC frame(client.cx, client.cy);
        // Starting each step from m_clean wipes the band of the previous step.
        if (m_clean) frame.BitBlt(0, 0, client.cx, client.cy, m_clean.get(), 0, 0, SRCCOPY);
        POINT p = ToLogical(pt);
        if (PrepareMapping(&frame, client)) transform->DoTrack(&frame, &p);
        frame.SetMapMode(MM_TEXT);
        frame.SetViewportOrg(0, 0);
        CClientDC dc(this);
        dc.BitBlt(0, 0, client.cx, client.cy, &frame, 0, 0, SRCCOPY);
        return;
    }
    if (transform) {
        const POINT p = ToLogical(pt);
        const bool handle = transform->HitTestHandle(p.x, p.y) >= 0;
        const bool part = !handle && transform->FindTrackPart(p.x, p.y) >= 0;
        ::SetCursor(::LoadCursor(nullptr, handle ? IDC_SIZEALL : part ? IDC_HAND : IDC_ARROW));
    }
}

// Finishes only a drag that still holds the capture. The track ends first, so that both the
// repaint and the copy to the second object see its result.
void COMFreeTextPreview::OnLButtonUp(UINT flags, CPoint pt) {
    if (!m_dragging || GetCapture() != this || !m_object) {
        CStatic::OnLButtonUp(flags, pt);
        return;
    }
    POINT p = ToLogical(pt);
    if (CTextTransBase* transform = m_object->GetTransform()) transform->EndTrack(0, &p);
    Repaint();
    if (m_second && m_second != m_object) m_second->Assign(*m_object);
    ReleaseCapture();
    m_dragging = false;
    // Comes last, so the callback finds the capture released, m_dragging cleared and the second
    // object up to date.
    if (m_applyOnRelease && m_onDragEnd) m_onDragEnd();
}
