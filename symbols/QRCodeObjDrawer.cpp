/*
 * Draws a QR code from its cached picture, having that picture built first when the entry holds
 * none. The key stored with the picture supplies the version and the outcome, so the size on the
 * label matches what was encoded. Drawing runs between SaveDC and RestoreDC, with a clip region
 * limited to the object's rectangle. Failures are gathered as bits: with none set the white square
 * and symbol appear, otherwise a red cross.
 */
#include "symbols/QRCodeObjDrawer.h"

#include <algorithm>
#include <memory>

#include "objects/drawing/DrawContext.h"
#include "objects/pictures/ObjImgCache.h"
#include "platform/gdi/DC.h"
#include "resources/lumora/LumoraIds.h"
#include "symbols/BarcodeObjDrawer.h"
#include "symbols/ObjQRCode.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

} // namespace

void CDMDQRCodeObjDrawer::Draw(CRgn* clip, const POINT* offset) {
    m_failure = -1;
    m_index = 0;
    if (!m_dc || !m_obj) return;
    CRect r = m_obj->GetRect();
    // An all-zero rectangle means nothing to draw; returning before SaveDC needs no restore and
    // leaves the failure at -1.
    if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0) return;
    const int saved = m_dc->SaveDC();
    if (offset) OffsetRectSaturated(r, offset->x, offset->y);
    const int64_t width = int64_t(r.right) - r.left, height = int64_t(r.bottom) - r.top;

    {
        RECT device = r;
        // Windows clip regions are in device units, hence the conversion. The caller's region is
        // intersected as it is, so it must be in device units already.
        m_dc->LPtoDP(&device);
        CRgn region;
        if (region.CreateRectRgnIndirect(&device)) {
            if (clip && clip->GetSafeHandle()) region.CombineRgn(&region, clip, RGN_AND);
            m_dc->SelectClipRgn(&region);
        }
    }

    // Merge rows have entries of their own; a carrier code always shows its
    // own payload, so it draws as if no merge data were there.
    SDrawContext* context = m_obj->GetDrawContext();
    if (m_obj->GetKind() != QRK_TEXT && context) context->linkMode = 0;
    const int row = m_obj->ActiveMergeRow();
    m_index = row >= 0 ? row + 1 : 0;

    CImgCacheEntity* entry = m_obj->GetValidCacheEntry(m_index);
    if (!entry->HasImage()) m_obj->BuildSymbolImage(m_index);

    // The symbol is drawn at the size the image was built for: with
    // automatic size every row has its own version and module size.
    const auto* key = dynamic_cast<const CQRCacheKey*>(entry->GetKey());
    QRBlock block = m_obj->GetBlock();
    // Without a key this value stands, and the drawing ends in the cross.
    int result = QR_NOTHING;
    if (key) {
        block.version = key->GetBlock().version;
        if (block.autoSize) block.moduleSize = key->GetBlock().moduleSize;
        result = key->GetResult();
    }
    const int side = GetQRSymbolSize(block);
    const int extent = GetQRCodeExtent(block);
    const POINT origin{SaturateToLong(r.left + (width - side) / 2),
                       SaturateToLong(r.top + (height - side) / 2)};
    const POINT far{SaturateToLong(int64_t(origin.x) + side),
                    SaturateToLong(int64_t(origin.y) + side)};

    m_failure = 0;
    if (result == QR_NOTHING) m_failure |= QR_FAIL_NOTHING;
    if (result == QR_TOO_LONG) m_failure |= QR_FAIL_TOO_LONG;
    // The test takes the extent, not the side: a version 1 code with module size 100 measures 210
    // but needs 250 in both directions.
    if (width < extent || height < extent) m_failure |= QR_FAIL_TOO_SMALL;

    if (m_failure) {
        CPen pen(PS_SOLID, 10, kRed);
        CPen* old = m_dc->SelectObject(&pen);
        m_dc->MoveTo(origin);
        m_dc->LineTo(far.x, far.y);
        m_dc->MoveTo(far.x, origin.y);
        m_dc->LineTo(origin.x, far.y);
        // The old pen goes back before the local one is destroyed, since GDI objects must not be
        // deleted while selected.
        m_dc->SelectObject(old);
        // Too small wins over too long when both bits are set; nothing to encode, on its own,
        // gives the cross without a message.
        const UINT message = (m_failure & QR_FAIL_TOO_SMALL)  ? IDS_QR_AREA_TOO_SMALL
                             : (m_failure & QR_FAIL_TOO_LONG) ? IDS_QR_TOO_LONG
                                                              : 0;
        if (message) CDMDBarcodeObjDrawer::DrawFailureMessage(m_dc, r, m_obj->GetAngle(), message);
    } else {
        // The extent exceeds the side by four modules, so centring both leaves two white modules
        // all round: in a frame of 300, extent 250 starts at 25 and side 210 at 45.
        const LONG left = SaturateToLong(r.left + (width - extent) / 2);
        const LONG top = SaturateToLong(r.top + (height - extent) / 2);
        const RECT square{left, top, SaturateToLong(int64_t(left) + extent),
                          SaturateToLong(int64_t(top) + extent)};
        m_dc->FillSolidRect(&square, kWhite);
        const CVRNBitmap& bitmap = entry->GetBitmap();
        if (const CDib* dib = bitmap.GetDib()) {
            const int angle = ((m_obj->GetAngle() % 360) + 360) % 360;
            static const BYTE kWhiteBytes[3] = {255, 255, 255};
            const CSize size = bitmap.GetSize();
            // Upright and without a mask, the turn is a copy of every pixel
            // in 24 bits: the symbol's own picture draws the same pixels.
            const bool asBuilt = angle == 0 && !bitmap.GetMask();
            const std::unique_ptr<CVRNBitmap> turned =
                asBuilt
                    ? nullptr
                    : bitmap.CreateRotated(RECT{0, 0, size.cx, size.cy}, angle, kWhiteBytes, TRUE);
            const CDib* turnedDib = asBuilt ? dib : turned ? turned->GetDib() : nullptr;
            if (turnedDib) {
                const CSize t = asBuilt ? size : turned->GetSize();
                // The source has one pixel per module, so stretching it to side gives the modules
                // their size on the label.
                m_dc->StretchDIBits(origin.x, origin.y, side, side, 0, 0, t.cx, t.cy,
                                    turnedDib->GetBits(), turnedDib->GetInfo(), DIB_RGB_COLORS,
                                    SRCCOPY);
            } else {
                const_cast<CDib*>(dib)->SetBitsToDevice(m_dc, 0, 0, side, side, origin.x, origin.y);
            }
        }
    }
    m_dc->RestoreDC(saved);
}
