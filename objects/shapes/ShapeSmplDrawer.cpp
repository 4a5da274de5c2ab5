/*
 * Renders a metafile shape: GetFileName resolves the path, Draw moves, mirrors and clips the
 * object's rectangle and hands it with fill and angle to CDrawEmf, and DrawEmf renders a shape by
 * number into a given rectangle. Both drawing entries return at once without a device context.
 */
#include "objects/shapes/ShapeSmplDrawer.h"

#include <sys/stat.h>

#include <algorithm>

#include "objects/drawing/DMObjDrawer.h"
#include "objects/drawing/DrawContext.h"
#include "objects/drawing/DrawEmf.h"
#include "objects/shapes/ObjShape.h"
#include "platform/gdi/DC.h"

namespace {

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

void CObjShapeSmpl::Draw(CDC* dc, CRgn* clip, const POINT* offset) {
    CDMDShapeObjDrawer drawer(dc, this);
    drawer.Draw(clip, offset);
}

std::string CDMDShapeObjDrawer::GetFileName(int shapeNumber) const {
    std::string path;
    // An own path wins over the number. Otherwise numbers below zero count as 0: -3 gives mask
    // file 1, and 4 gives file 5.
    if (m_obj && !m_obj->GetPath().empty())
        path = m_obj->GetNativePath();
    else
        path = CDMObjDrawer::MaskFilePath(std::max(shapeNumber, 0) + 1);
    // The path comes from a document: only a regular file is played, so
    // that a FIFO or a device cannot stall the drawing.
    return IsRegularFile(path) ? path : std::string();
}

void CDMDShapeObjDrawer::Draw(CRgn* clip, const POINT* offset) {
    if (!m_dc || !m_obj) return;
    const std::string file = GetFileName(m_obj->Data().shapeNumber);
    CRect r = m_obj->GetRect();
    if (offset) r.OffsetRect(*offset);
    const BYTE flags = m_obj->GetShapeFlags();
    // Mirroring is carried by a reversed rectangle: left and right (or top and bottom) change
    // places, so the width or height passed on is negative.
    if (flags & SHAPE_MIRRORH) std::swap(r.left, r.right);
    if (flags & SHAPE_MIRRORV) std::swap(r.top, r.bottom);
    const bool clipped = clip && clip->GetSafeHandle();
    if (clipped) m_dc->SelectClipRgn(clip, RGN_AND);

    const SDrawContext* context = m_obj->GetDrawContext();
    const int32_t dpi[2] = {context ? context->dpiX : m_dc->GetDeviceCaps(LOGPIXELSX),
                            context ? context->dpiY : m_dc->GetDeviceCaps(LOGPIXELSY)};
    CDrawEmf emf(file, context ? context->printing : 0, dpi, context ? context->zoom : 100);
    const COLORREF fill = m_obj->GetBackColor();
    const int pattern = m_obj->Data().fillKind;
    emf.DrawFilled(m_dc, r, &fill, &pattern, m_obj->GetAngle());

    if (clipped) m_dc->SelectClipRgn(clip);
}

void CDMDShapeObjDrawer::DrawEmf(CDC* dc, const RECT& rect, int shapeNumber) {
    if (!dc) return;
    const int32_t dpi[2] = {dc->GetDeviceCaps(LOGPIXELSX), dc->GetDeviceCaps(LOGPIXELSY)};
    // The object's own path wins here too, whatever number is passed.
    CDrawEmf emf(GetFileName(shapeNumber), 0, dpi, 100);
    emf.Draw(dc, rect, RGB(0, 0, 0), RGB(255, 255, 255), SRCCOPY);
}
