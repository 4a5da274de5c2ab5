/*
 * Keeps lists of equal-sized pictures as heap objects, with a set of live handles that the
 * ImageList_ functions check before reading a list. Adding turns a GDI bitmap into RGB32 pixels,
 * and AddStrip cuts these into pictures with a mask each. Drawing composes the picture off screen,
 * pixel by pixel, and passes it to the DC in device coordinates. CImageList owns one handle:
 * Attach takes a list over, Detach gives it up, and the destructor deletes what is still held.
 */
#include "platform/ui/controls/ImageList.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiObjectData.h"
#include "platform/ui/Images.h"
#include "platform/ui/WinApi.h"

#include <QtGui/QImage>

#include <algorithm>
#include <set>
#include <vector>

// images and masks run in parallel: entry i of both belongs to picture i, so they must grow and
// shrink together. A mask is stored row by row, pixel (x, y) at y * cx + x, and exists even
// without ILC_MASK, when it is all false.
struct _IMAGELIST {
    int cx = 16;
    int cy = 16;
    UINT flags = 0;
    COLORREF background = CLR_NONE;
    // Per picture: its colours and its mask (true = transparent pixel).
    std::vector<QImage> images;
    std::vector<std::vector<bool>> masks;
};

namespace {

std::set<HIMAGELIST>& LiveLists() {
    static std::set<HIMAGELIST> lists;
    return lists;
}

// Compares the pointer's value without reading through it, so a destroyed list's handle is turned
// down without touching its memory.
bool IsList(HIMAGELIST list) {
    return list && LiveLists().count(list) != 0;
}

// Gives a null image when the handle has no bitmap data; AddStrip turns that into -1.
QImage PixelsOf(HBITMAP bitmap) {
    auto data =
        GdiLookupAs<BitmapData>(reinterpret_cast<HGDIOBJ>(bitmap), GdiObjectData::Kind::Bitmap);
    if (!data) return QImage();
    return data->Read(data->Bounds()).convertToFormat(QImage::Format_RGB32);
}

// Cuts the strip into the list's pictures; transparent(x, y) gives the mask
// of a strip pixel.
template <class MaskOf> int AddStrip(HIMAGELIST list, const QImage& strip, MaskOf transparent) {
    if (!IsList(list) || strip.isNull() || list->cx <= 0) return -1;
    const int first = static_cast<int>(list->images.size());
    // Only whole pictures count: a strip 70 wide with cx 16 gives 4, and the last 6 columns are
    // dropped.
    const int count = strip.width() / list->cx;
    if (count <= 0) return -1;
    const bool masked = (list->flags & ILC_MASK) != 0;
    for (int i = 0; i < count; ++i) {
        QImage picture(list->cx, list->cy, QImage::Format_RGB32);
        // A strip lower than cy leaves the remaining rows black and opaque; a higher one is cut
        // off at cy.
        picture.fill(0);
        std::vector<bool> mask(static_cast<size_t>(list->cx) * list->cy, false);
        for (int y = 0; y < list->cy && y < strip.height(); ++y) {
            for (int x = 0; x < list->cx; ++x) {
                const int sx = i * list->cx + x;
                picture.setPixel(x, y, strip.pixel(sx, y));
                if (masked) mask[static_cast<size_t>(y) * list->cx + x] = transparent(sx, y);
            }
        }
        list->images.push_back(picture);
        list->masks.push_back(std::move(mask));
    }
    return first;
}

// Whole-number mix per channel: 100 blended with 200 at 25 percent is (7500 + 5000) / 100 = 125.
QRgb Blend(QRgb pixel, COLORREF with, int percent) {
    auto mix = [percent](int a, int b) { return (a * (100 - percent) + b * percent) / 100; };
    return qRgb(mix(qRed(pixel), GetRValue(with)), mix(qGreen(pixel), GetGValue(with)),
                mix(qBlue(pixel), GetBValue(with)));
}

} // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
    if (cx <= 0 || cy <= 0) return nullptr;
    auto* list = new _IMAGELIST;
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    LiveLists().insert(list);
    return list;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    if (!IsList(list)) return FALSE;
    // The handle leaves the live set before the memory is freed, so IsList no longer accepts it
    // afterwards.
    LiveLists().erase(list);
    delete list;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    return IsList(list) ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    if (!IsList(list)) return FALSE;
    if (cx) *cx = list->cx;
    if (cy) *cy = list->cy;
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    const QImage strip = PixelsOf(image);
    const QImage maskStrip = mask ? PixelsOf(mask) : QImage();
    return AddStrip(list, strip, [&maskStrip](int x, int y) {
        // Strip pixels beyond the mask bitmap, or with no mask at all, are opaque. Any colour but
        // black in the mask means transparent.
        return !maskStrip.isNull() && x < maskStrip.width() && y < maskStrip.height() &&
               (maskStrip.pixel(x, y) & 0xFFFFFF) != 0;
    });
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) {
    const QImage strip = PixelsOf(image);
    // The key is brought into QRgb form, and both sides are cut to 24 bits so that the top byte
    // can't spoil the comparison.
    const QRgb key = GdiToRgb(mask) & 0xFFFFFF;
    return AddStrip(list, strip,
                    [&strip, key](int x, int y) { return (strip.pixel(x, y) & 0xFFFFFF) == key; });
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
    if (!IsList(list)) return FALSE;
    if (index == -1) {
        list->images.clear();
        list->masks.clear();
        return TRUE;
    }
    if (index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
    // Later pictures move down by one index, so indices kept by callers shift too.
    list->images.erase(list->images.begin() + index);
    list->masks.erase(list->masks.begin() + index);
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
    if (!IsList(list)) return CLR_NONE;
    const COLORREF old = list->background;
    list->background = color;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) {
    return IsList(list) ? list->background : CLR_NONE;
}

HIMAGELIST ImageList_LoadImage(HINSTANCE instance, UINT id, int cx, int grow, COLORREF mask,
                               UINT type, UINT flags) {
    if (type != IMAGE_BITMAP) return nullptr;
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImage(instance, id, IMAGE_BITMAP, 0, 0, flags));
    if (!bitmap) return nullptr;
    const QImage strip = PixelsOf(bitmap);
    HIMAGELIST list = nullptr;
    if (!strip.isNull() && cx > 0) {
        // The strip's full height becomes the picture height, so the pictures come from a single
        // row.
        list = ImageList_Create(cx, strip.height(), mask == CLR_NONE ? 0 : ILC_MASK, 0, grow);
        const int added = mask == CLR_NONE ? ImageList_Add(list, bitmap, nullptr)
                                           : ImageList_AddMasked(list, bitmap, mask);
        // Adding fails when the strip is narrower than cx; the empty list is then destroyed and
        // null returned.
        if (added < 0) {
            ImageList_Destroy(list);
            list = nullptr;
        }
    }
    // The list holds its own copies of the pixels, so the loaded bitmap can go whether or not a
    // list was made.
    DeleteObject(bitmap);
    return list;
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC hdc, int x, int y, int dx, int dy,
                      COLORREF background, COLORREF foreground, UINT style) {
    CDC* dc = CDC::FromHandle(hdc);
    if (!IsList(list) || !dc || index < 0 || index >= static_cast<int>(list->images.size()))
        return FALSE;
    // dx and dy crop and never stretch: zero or less means the full size, and larger values are
    // cut to it.
    const int w = dx > 0 ? std::min(dx, list->cx) : list->cx;
    const int h = dy > 0 ? std::min(dy, list->cy) : list->cy;
    const QImage& source = list->images[static_cast<size_t>(index)];
    const std::vector<bool>& mask = list->masks[static_cast<size_t>(index)];
    const bool masked = (list->flags & ILC_MASK) != 0;
    // The list's own background may be CLR_NONE, which then makes a masked picture transparent, so
    // this must come before the next test.
    if (background == CLR_DEFAULT) background = list->background;
    const bool transparent = masked && ((style & ILD_TRANSPARENT) || background == CLR_NONE);

    // The classic two passes: the mask ANDed (transparent pixels white), then
    // the picture ORed (transparent pixels black), so the device keeps its
    // pixels wherever the picture is transparent.
    QImage andMask(w, h, QImage::Format_RGB32);
    QImage picture(w, h, QImage::Format_RGB32);
    // ILD_BLEND50 wins when both blend bits are set.
    const int blend = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
    const COLORREF blendColour = foreground == CLR_DEFAULT || foreground == CLR_NONE
                                     ? GetSysColor(COLOR_HIGHLIGHT)
                                     : foreground;
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            const bool clear = masked && mask[static_cast<size_t>(py) * list->cx + px];
            QRgb p = source.pixel(px, py);
            // When drawn opaquely, a masked-out pixel takes the background colour; it is not
            // blended, as the next line leaves clear pixels alone.
            if (clear && !transparent) p = GdiToRgb(background);
            if (!clear && blend) p = Blend(p, blendColour, blend);
            andMask.setPixel(px, py, clear && transparent ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
            if (style & ILD_MASK)
                picture.setPixel(px, py, clear ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
            else
                picture.setPixel(px, py, clear && transparent ? qRgb(0, 0, 0) : p);
        }
    }
    POINT origin{x, y};
    dc->LPtoDP(&origin);
    // Only the origin goes through the DC's mapping; w and h are device pixels, so the picture
    // isn't scaled.
    const QRect device(origin.x, origin.y, w, h);
    if (style & ILD_MASK) {
        dc->DrawDeviceImage(device, picture, SRCCOPY);
    } else if (transparent) {
        // Under a transparent pixel, AND with white and OR with black leave the device as it was.
        // Under an opaque one, AND with black clears it and OR puts the picture's colour in.
        dc->DrawDeviceImage(device, andMask, SRCAND);
        dc->DrawDeviceImage(device, picture, SRCPAINT);
    } else {
        dc->DrawDeviceImage(device, picture, SRCCOPY);
    }
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
    return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

// ---- CImageList ----------------------------------------------------------------------------
BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
    return Attach(ImageList_LoadImage(AfxGetResourceHandle(), bitmapId, cx, grow, mask,
                                      IMAGE_BITMAP, LR_CREATEDIBSECTION));
}

// Takes ownership of the list and deletes the one held before. A null handle returns FALSE and
// keeps the old list, so a failed Create loses nothing.
BOOL CImageList::Attach(HIMAGELIST list) {
    if (!list) return FALSE;
    DeleteImageList();
    m_hImageList = list;
    return TRUE;
}

HIMAGELIST CImageList::Detach() {
    HIMAGELIST list = m_hImageList;
    m_hImageList = nullptr;
    return list;
}

BOOL CImageList::DeleteImageList() {
    if (!m_hImageList) return FALSE;
    // Detach clears the member first, so the object doesn't keep the handle of a destroyed list.
    ImageList_Destroy(Detach());
    return TRUE;
}

int CImageList::Add(CBitmap* image, CBitmap* mask) {
    return ImageList_Add(m_hImageList, image ? static_cast<HBITMAP>(*image) : nullptr,
                         mask ? static_cast<HBITMAP>(*mask) : nullptr);
}

int CImageList::Add(CBitmap* image, COLORREF mask) {
    return ImageList_AddMasked(m_hImageList, image ? static_cast<HBITMAP>(*image) : nullptr, mask);
}

BOOL CImageList::Draw(CDC* dc, int index, POINT pt, UINT style) {
    return dc && ImageList_Draw(m_hImageList, index, dc->GetSafeHdc(), pt.x, pt.y, style);
}
