#include "APP/panes/FreeTextPreview.h"

#include <algorithm>
#include <new>

#include "objects/drawing/DrawContext.h"
#include "objects/effects/transforms/TextTransBase.h"
#include "objects/text/ObjText.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/WinApi.h"

namespace {
constexpr int kMargin = 5;
} // namespace

COMFreeTextPreview::~COMFreeTextPreview() = default;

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

void COMFreeTextPreview::EnsureTransform() {
    if (!m_object) return;
    const DWORD kind = m_object->TrfData().effectKind;
    if (m_object->GetTransform() && kind == m_builtKind) return;
    auto transform = CreateTextTrans(m_object, kind);
    if (!transform) throw std::bad_alloc();
    m_object->SetTransform(std::move(transform));
    m_builtKind = kind;
}

bool COMFreeTextPreview::PrepareMapping(CDC* dc, SIZE client) {
    if (!m_object || !m_object->GetOutline(false)) return false;
    EnsureTransform();
    CTextTransBase* transform = m_object->GetTransform();
    if (!transform || !transform->Transform()) return false;
    RECT extent;
    transform->GetExtent(&extent);
    const int w = extent.right - extent.left, h = extent.bottom - extent.top;
    if (w <= 0 || h <= 0) return false;
    transform->SetOrigin({-extent.left, -extent.top});
    const int vw = std::max(1, static_cast<int>(client.cx) - 2 * kMargin);
    const int vh = std::max(1, static_cast<int>(client.cy) - 2 * kMargin);
    dc->SetMapMode(MM_ISOTROPIC);
    dc->SetWindowExt(w, h);
    dc->SetViewportExt(vw, vh);
    // The isotropic adjustment shrinks one axis: centre what is left.
    SIZE used{w, h};
    dc->LPtoDP(&used);
    dc->SetViewportOrg(kMargin + (vw - std::abs(static_cast<int>(used.cx))) / 2,
                       kMargin + (vh - std::abs(static_cast<int>(used.cy))) / 2);
    return true;
}

bool COMFreeTextPreview::Render(CDC* dc, SIZE client) {
    const bool content = PrepareMapping(dc, client);
    CTextTransBase* transform = m_object ? m_object->GetTransform() : nullptr;
    const bool chars = content && transform && transform->GetWorkingOutline() &&
                       transform->GetWorkingOutline()->GetCharCount() > 0;
    // The background over the whole client area, whatever the mapping.
    RECT all{0, 0, client.cx, client.cy};
    dc->DPtoLP(&all);
    dc->FillRect(&all,
                 static_cast<HBRUSH>(GetStockObject(m_grey && chars ? GRAY_BRUSH : WHITE_BRUSH)));
    if (!chars) return false;
    RECT extent;
    transform->GetExtent(&extent);
    if (m_grey) {
        RECT paper{0, 0, extent.right - extent.left, extent.bottom - extent.top};
        dc->FillRect(&paper, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    const BYTE decoration = m_object->TrfData().decoration;
    if (decoration > 2) return true;
    SIZE logical{extent.right - extent.left, extent.bottom - extent.top};
    SIZE device = logical;
    dc->LPtoDP(&device);
    SDrawContext context;
    context.Init(dc->GetDeviceCaps(LOGPIXELSX), dc->GetDeviceCaps(LOGPIXELSY));
    context.dc = dc;
    context.zoom = std::min(
        std::abs(static_cast<int>(device.cx)) * 100 / std::max(1, static_cast<int>(logical.cx)),
        std::abs(static_cast<int>(device.cy)) * 100 / std::max(1, static_cast<int>(logical.cy)));
    SDrawContext* saved = m_object->GetDrawContext();
    m_object->SetDrawContext(&context);
    if (decoration < 2) {
        transform->DrawPaths(dc);
    } else {
        // The model draws about the anchor; the offset puts its extent where
        // the flat text stands.
        const POINT anchor = m_object->GetTextData().anchor;
        const POINT offset{-anchor.x - extent.left, -anchor.y - extent.top};
        m_object->Draw(dc, nullptr, &offset);
    }
    m_object->SetDrawContext(saved);
    return true;
}

void COMFreeTextPreview::OnPaint() {
    CPaintDC dc(this);
    const SIZE client = ClientSize();
    if (client.cx <= 0 || client.cy <= 0) return;
    auto image = std::make_unique<COwnedImageDC>(client.cx, client.cy);
    Render(image.get(), client);
    dc.BitBlt(0, 0, client.cx, client.cy, image.get(), 0, 0, SRCCOPY);
    // The clean picture under the rubber band while a handle is dragged.
    m_clean = std::move(image);
    if (m_handles && m_object && m_object->TrfData().decoration < 2 && PrepareMapping(&dc, client))
        if (CTextTransBase* transform = m_object->GetTransform()) transform->DrawRubber(&dc);
}

void COMFreeTextPreview::Repaint() {
    if (!m_hWnd) return;
    Invalidate(TRUE);
    UpdateWindow();
}

POINT COMFreeTextPreview::ToLogical(CPoint pt) {
    CClientDC dc(this);
    POINT p{pt.x, pt.y};
    if (PrepareMapping(&dc, ClientSize())) dc.DPtoLP(&p);
    return p;
}

void COMFreeTextPreview::OnLButtonDown(UINT flags, CPoint pt) {
    if (!m_mouse || !m_object || m_object->TrfData().decoration >= 2) {
        CStatic::OnLButtonDown(flags, pt);
        return;
    }
    POINT p = ToLogical(pt);
    CTextTransBase* transform = m_object->GetTransform();
    if (!transform) return;
    const int handle = transform->HitTestHandle(p.x, p.y);
    if (handle >= 0)
        transform->GetHandlePoint(&p, handle);
    else if (transform->FindTrackPart(p.x, p.y) < 0)
        return;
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
        CClientDC dc(this);
        const SIZE client = ClientSize();
        if (m_clean) dc.BitBlt(0, 0, client.cx, client.cy, m_clean.get(), 0, 0, SRCCOPY);
        POINT p = ToLogical(pt);
        PrepareMapping(&dc, client);
        transform->DoTrack(&dc, &p);
        return;
    }
    if (transform) {
        const POINT p = ToLogical(pt);
        const bool handle = transform->HitTestHandle(p.x, p.y) >= 0;
        const bool part = !handle && transform->FindTrackPart(p.x, p.y) >= 0;
        ::SetCursor(::LoadCursor(nullptr, handle ? IDC_SIZEALL : part ? IDC_HAND : IDC_ARROW));
    }
}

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
    if (m_applyOnRelease && m_onDragEnd) m_onDragEnd();
}
