#include "objects/drawing/DMObjDrawer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "objects/drawing/DrawEmf.h"
#include "objects/drawing/DrawUtil.h"
#include "objects/model/ObjBase.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/VRNException.h"
#include "objects/shapes/ObjShape.h"
#include "platform/archive/Exception.h"
#include "platform/core/Listener.h"
#include "platform/core/Paths.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/Resources.h"
#include "resources/lumora/LumoraIds.h"
#include "util/Log.h"

namespace {

// Two metres: beyond any sheet a label is printed on.
constexpr int kMaxMaskedSide = 20000;

// Copies device pixels whatever the two mappings: both sides of a masked
// drawing's copies are whole pixels of the same device.
void CopyDevicePixels(CDC* to, int x, int y, CDC* from, const CRect& source) {
    const int savedTo = to->SaveDC();
    const int savedFrom = from->SaveDC();
    for (CDC* dc : {to, from}) {
        dc->SetMapMode(MM_TEXT);
        dc->SetWindowOrg(0, 0);
        dc->SetViewportOrg(0, 0);
    }
    to->BitBlt(x, y, source.Width(), source.Height(), from, source.left, source.top, SRCCOPY);
    if (savedFrom) from->RestoreDC(savedFrom);
    if (savedTo) to->RestoreDC(savedTo);
}

} // namespace

std::string CDMObjDrawer::MaskFilePath(int maskNumber) {
    // The stored form relative to the application folder, then the file as
    // it is spelt on disk.
    std::string format = LoadResourceString(IDS_MASK_FILE_FORMAT);
    if (format.find("%s") == std::string::npos || format.find("%04d") == std::string::npos) {
        format = "%sOBJFRM\\MASK\\MSK%04d.EMF";
    }
    std::vector<char> text(format.size() + 32);
    std::snprintf(text.data(), text.size(), format.c_str(), "", maskNumber);
    if (CObjShapeSmpl::GetAppFolder().empty()) return {};
    return FindPathCaseInsensitive(StoredPathToNative(text.data(), CObjShapeSmpl::GetAppFolder()));
}

CDMObjDrawer::CDMObjDrawer(SDrawContext* context) : m_context(context) {
    if (m_context && m_context->clip && m_context->clip->GetSafeHandle()) {
        m_clipCopy = std::make_unique<CRgn>();
        if (!m_clipCopy->CreateRectRgn(0, 0, 0, 0)) throw CVRNException(IDS_GDI_OBJECT_FAILED);
        m_clipCopy->CopyRgn(m_context->clip);
        m_noClip = 0;
    }
}

CDMObjDrawer::~CDMObjDrawer() = default;

namespace {

CListener<const std::string&> g_failureListener;

// Where an object could not be drawn the label shows a crossed box over its
// bounds, so that the gap is seen, on the screen and on paper alike.
void DrawPlaceholder(CDC* dc, CObjBase* obj, CRgn* clip, const POINT* offset) {
    CRect bounds;
    obj->GetBounds(&bounds);
    bounds.NormalizeRect();
    if (offset) bounds.OffsetRect(*offset);
    const int saved = dc->SaveDC();
    dc->SelectClipRgn(clip && clip->GetSafeHandle() ? clip : nullptr);
    CPen pen;
    if (pen.CreatePen(PS_SOLID, 0, RGB(128, 128, 128))) {
        CPen* oldPen = dc->SelectObject(&pen);
        dc->SelectStockObject(NULL_BRUSH);
        dc->Rectangle(&bounds);
        dc->MoveTo(bounds.left, bounds.top);
        dc->LineTo(bounds.right, bounds.bottom);
        dc->MoveTo(bounds.right, bounds.top);
        dc->LineTo(bounds.left, bounds.bottom);
        dc->SelectObject(oldPen);
    }
    if (saved) dc->RestoreDC(saved);
    dc->SelectClipRgn(nullptr);
}

void TellDrawFailure(const std::string& text) {
    GetLog().WriteLine("object not drawn: " + text);
    g_failureListener(text);
}

} // namespace

void SetDrawFailureListener(DrawFailureListener listener) {
    g_failureListener.Set(std::move(listener));
}

BOOL CDMObjDrawer::Visit(CObjBase* obj) {
    if (!obj || !m_context || !m_context->dc) return FALSE;
    CDC* dc = m_context->dc;
    const POINT* offset = m_context->offset;
    try {
        DrawOne(dc, obj);
    } catch (const std::exception& e) {
        // One object that cannot be made (a picture too large for memory, a
        // GDI object refused) costs that object only, never the label or
        // the page it is on.
        std::string text;
        if (const auto* own = dynamic_cast<const CException*>(&e);
            !own || !own->GetErrorMessage(text) || text.empty())
            text = e.what();
        for (char& c : text)
            if (c == '\n' || c == '\r' || c == '\t') c = ' ';
        try {
            DrawPlaceholder(dc, obj, m_clipCopy.get(), offset);
        } catch (const std::exception&) {
            // Not even the box can be drawn: the gap stays empty.
        }
        TellDrawFailure(text);
    }
    return FALSE;
}

void CDMObjDrawer::DrawOne(CDC* dc, CObjBase* obj) {
    // Every object starts from a fresh copy of the caller's clip, whatever
    // the one before did to its region.
    std::unique_ptr<CRgn> clip;
    if (!m_noClip) {
        clip = std::make_unique<CRgn>();
        if (!clip->CreateRectRgn(0, 0, 0, 0)) throw CVRNException(IDS_GDI_OBJECT_FAILED);
        clip->CopyRgn(m_clipCopy.get());
    }
    m_context->clip = clip.get();

    SDrawContext local = *m_context;
    obj->SetDrawContext(&local);
    // Pens, brushes, mapping and modes that a kind drawer leaves behind are
    // put back here, so they cannot reach the next object.
    const int saved = dc->SaveDC();
    struct Cleanup {
        CObjBase* obj;
        CDC* dc;
        int saved;
        ~Cleanup() {
            obj->SetDrawContext(nullptr);
            if (saved) dc->RestoreDC(saved);
            dc->SelectClipRgn(nullptr);
        }
    } cleanup{obj, dc, saved};

    if (obj->GetMaskNumber() != 0) {
        DrawMasked(dc, obj, m_context->clip, m_context->offset);
    } else {
        obj->DrawWithFrame(dc, m_context->clip, m_context->offset);
    }
}

void CDMObjDrawer::DrawMasked(CDC* dc, CObjBase* obj, CRgn* clip, const POINT* offset) {
    if (!dc || !obj) return;
    const POINT o = offset ? *offset : POINT{0, 0};
    const ObjHeader& header = obj->GetHeader();
    const CRect r(header.rect);

    std::unique_ptr<CObjParaBase> para = obj->CreatePara();
    if (!para) {
        para = std::make_unique<CObjParaBase>(obj->GetType());
        para->LoadFromObject(obj);
    }
    CRect b;
    para->GetBounds(&b);
    b.NormalizeRect();

    // A frame, offset or device size beyond what an off-screen picture can
    // hold comes only from a damaged file; it is not drawn (and the sums
    // below stay within an int).
    constexpr int kLimit = 1 << 28;
    auto sane = [](int v) { return v > -kLimit && v < kLimit; };
    if (!sane(b.left) || !sane(b.top) || !sane(b.right) || !sane(b.bottom) || !sane(r.left) ||
        !sane(r.top) || !sane(r.right) || !sane(r.bottom) || !sane(o.x) || !sane(o.y)) {
        return;
    }

    // No label is larger than this; an object whose bounds are is damaged
    // and would only cost time.
    if (b.Width() > kMaxMaskedSide || b.Height() > kMaxMaskedSide) return;

    const bool freeForm = (header.shapeFlags & SHAPE_FREEFORM) != 0;
    int angle = freeForm ? 0 : header.angle;
    const int dx = (b.Width() - r.Width()) / 2;
    const int dy = (b.Height() - r.Height()) / 2;

    POINT corners[2] = {{b.left + o.x, b.top + o.y}, {b.right + o.x, b.bottom + o.y}};
    dc->LPtoDP(corners, 2);
    const int64_t wideW = std::llabs(int64_t{corners[1].x} - corners[0].x);
    const int64_t wideH = std::llabs(int64_t{corners[1].y} - corners[0].y);
    if (wideW >= kLimit || wideH >= kLimit) return;
    const int devW = static_cast<int>(wideW);
    const int devH = static_cast<int>(wideH);
    if (devW <= 0 || devH <= 0 || b.Width() <= 0 || b.Height() <= 0) return;
    const CRect device(std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                       std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y));

    // Only the part of the frame that can show is worked off screen: the
    // part on the device and inside the clip. Drawing, copies and bitmap
    // then cost what the view shows, not what the frame claims.
    CRect visible = device;
    if (GdiDevice* target = dc->Device()) {
        const QSize size = target->Size();
        const CRect pixels(0, 0, size.width(), size.height());
        if (size.width() > 0 && size.height() > 0) visible.IntersectRect(&visible, &pixels);
    }
    if (clip && clip->GetSafeHandle()) {
        CRect box;
        clip->GetRgnBox(&box);
        visible.IntersectRect(&visible, &box);
    }
    if (visible.IsRectEmpty()) return;
    const POINT shift{device.left - visible.left, device.top - visible.top};

    dc->SelectClipRgn(clip && clip->GetSafeHandle() ? clip : nullptr);

    CDC mem;
    if (!mem.CreateCompatibleDC(dc)) throw CVRNException(IDS_GDI_OBJECT_FAILED);
    mem.SetMapMode(dc->GetMapMode());
    mem.SetWindowExt(b.Width(), b.Height());
    mem.SetWindowOrg(0, 0);
    mem.SetViewportExt(devW, devH);
    mem.SetViewportOrg(shift.x, shift.y);

    // A device without pixels of its own (the PDF printer) cannot give back
    // what lies under the object: the object is drawn there directly, clipped
    // by the mask at the device's resolution, and what is under it stays as
    // it was drawn.
    const bool vectorTarget = dc->Device() && !dc->Device()->Raster();

    CBitmap section;
    if (!vectorTarget) section.Attach(CreateDibSection24(dc, visible.Width(), visible.Height()));
    CBitmap* oldBitmap = section.GetSafeHandle() ? mem.SelectObject(&section) : nullptr;
    const int oldStretch = dc->SetStretchBltMode(COLORONCOLOR);

    if (!vectorTarget) CopyDevicePixels(&mem, 0, 0, dc, visible);

    CRect m = angle != 0 ? CRect(0, 0, r.Width(), r.Height()) : CRect(0, 0, b.Width(), b.Height());
    if (header.shapeFlags & SHAPE_MIRRORH) {
        std::swap(m.left, m.right);
        angle = -angle;
    }
    if (header.shapeFlags & SHAPE_MIRRORV) {
        std::swap(m.top, m.bottom);
        angle = -angle;
    }

    // A missing or damaged mask file gives no region: the object is drawn
    // unmasked.
    CRgn mask;
    {
        const int32_t dpi[2] = {m_context ? m_context->dpiX : 96, m_context ? m_context->dpiY : 96};
        CDrawEmf emf(MaskFilePath(obj->GetMaskNumber()), m_context ? m_context->printing : 0, dpi,
                     100);
        if (HBITMAP maskBitmap = emf.MakeMaskBitmap(&mem, m, angle)) {
            mask.Attach(CreateRegionFromWhitePixels(maskBitmap, shift));
            ::DeleteObject(maskBitmap);
        }
    }

    POINT p{-r.left, -r.top};
    if (!freeForm) p = POINT{dx - r.left, dy - r.top};
    if (vectorTarget) {
        // The off-screen origin is the frame's corner on the device.
        const POINT at{p.x + b.left + o.x, p.y + b.top + o.y};
        CRgn clipped;
        CRgn* use = clip && clip->GetSafeHandle() ? clip : nullptr;
        if (mask.GetSafeHandle()) {
            mask.OffsetRgn(visible.left, visible.top);
            use = &mask;
            if (clip && clip->GetSafeHandle() && clipped.CreateRectRgn(0, 0, 0, 0)) {
                clipped.CombineRgn(&mask, clip, RGN_AND);
                use = &clipped;
            }
        }
        CRgn none;
        obj->DrawWithFrame(dc, use ? use : &none, &at);
        dc->SetStretchBltMode(oldStretch);
        dc->SelectClipRgn(nullptr);
        return;
    }
    obj->DrawWithFrame(&mem, &mask, &p);

    CopyDevicePixels(dc, visible.left, visible.top, &mem,
                     CRect(0, 0, visible.Width(), visible.Height()));
    dc->SetStretchBltMode(oldStretch);
    if (oldBitmap) mem.SelectObject(oldBitmap);
    dc->SelectClipRgn(nullptr);
}
