/*
 * Draws the contents of labels on a screen or printer DC, one VisitLabel call per label.
 * VisitLabel decides whether and where a label appears and hands it to DrawLabel, which paints a
 * white off-screen picture through DrawObjects or DrawObjectsDIB, flips it where asked and copies
 * it into the label's rectangle. Both object paths end in DrawList, which fills a drawing context
 * and sends the object drawer through the list. For a vector printer the base DrawLabel can leave
 * out the picture and draw straight on the DC. DrawList reads the resolution from m_dpiX and
 * m_dpiY, so DrawLabel must set them first.
 */
#include "document/LabelObjDrawer.h"

#include "document/papers/ChangeOrient.h"
#include "objects/model/ObjSet.h"

#include <algorithm>
#include <cstdlib>

#include "document/DocSettings.h"
#include "document/VRNDoc.h"
#include "images/DibDevice.h"
#include "images/DibUtil.h"
#include "objects/drawing/DMObjDrawer.h"
#include "objects/model/ObjBase.h"
#include "platform/core/MulDiv.h"
#include "platform/gdi/DC.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"

namespace {

// Logical rows copied to the target at once.
constexpr int kPrinterBand = 800;
constexpr int kScreenBand = 4000;

// Puts the program-wide feedback switch back however the drawing ends.
class TrackingOff {
public:
    // EnableTracking hands back the earlier state, so nested uses unwind in the right order and an
    // exception during drawing restores it too.
    TrackingOff() : m_previous(CObjBase::EnableTracking(FALSE)) {}
    ~TrackingOff() { CObjBase::EnableTracking(m_previous); }

private:
    BOOL m_previous;
};

// The magnitude is taken because a mapping whose axis runs the other way turns a positive extent
// into a negative one, and a bitmap needs positive sizes.
CSize DeviceSize(CDC* dc, CSize logical) {
    dc->LPtoDP(&logical);
    return CSize(std::abs(logical.cx), std::abs(logical.cy));
}

// The bitmap's logical picture, padded by 10 device pixels, made white.
void Whiten(CDC& mem, CSize logical) {
    // The padding is given in pixels but PatBlt works in logical units, so it is converted first.
    // It covers edge pixels that rounding in the mapping could leave unpainted.
    CSize pad(10, 10);
    mem.DPtoLP(&pad);
    mem.PatBlt(0, 0, logical.cx + std::abs(pad.cx), logical.cy + std::abs(pad.cy), WHITENESS);
}

// Mirrors a compatible bitmap in place through a copy of it.
void FlipCompatible(CDC& mem, CDC* target, CSize device, BOOL horizontal, BOOL vertical) {
    CDC copy;
    copy.CreateCompatibleDC(target);
    CBitmap bits;
    if (!bits.CreateCompatibleBitmap(target, device.cx, device.cy)) return;
    CBitmap* old = copy.SelectObject(&bits);
    // The flip has to work in whole pixels, so the logical mapping of the picture is put aside
    // here. RestoreDC brings it back, because DrawLabel afterwards copies from this DC in logical
    // units.
    const int saved = mem.SaveDC();
    mem.SetMapMode(MM_TEXT);
    mem.SetViewportOrg(0, 0);
    mem.SetWindowOrg(0, 0);
    copy.BitBlt(0, 0, device.cx, device.cy, &mem, 0, 0, SRCCOPY);
    // A negative extent makes StretchBlt run backwards from the start point: at a width of 100 it
    // starts at x = 99 and ends at 0, which mirrors the columns. Rows work the same way.
    mem.StretchBlt(horizontal ? device.cx - 1 : 0, vertical ? device.cy - 1 : 0,
                   horizontal ? -device.cx : device.cx, vertical ? -device.cy : device.cy, &copy, 0,
                   0, device.cx, device.cy, SRCCOPY);
    mem.RestoreDC(saved);
    // The old bitmap goes back first, since GDI does not delete a bitmap that is still selected
    // into a DC.
    copy.SelectObject(old);
}

} // namespace

// ---- CLabelObjDrawer ----------------------------------------------------------

CLabelObjDrawer::CLabelObjDrawer(CVRNDoc* doc, CDC* dc, BOOL clipToOutline, int page,
                                 const POINT* origin, int zoom)
    : CLabelDrawer(doc, dc, page, origin), m_clipToOutline(clipToOutline), m_zoom(zoom) {}

// The page origin is added only when printing; on other targets the label is tested against the
// visible area and left out when nothing of it would show. The clip holds for this one label and
// is removed at the end, so that the next label does not inherit it.
void CLabelObjDrawer::VisitLabel(int position, int number, int, CLabelObj* outline,
                                 const CRect& rect) {
    if (!m_dc || !outline) return;
    CRect r = rect;
    if (m_dc->IsPrinting())
        r.OffsetRect(m_origin);
    else if (!m_dc->RectVisible(&r))
        return;
    CRgn region;
    MakeClipRegion(region, outline, r);
    m_dc->SelectClipRgn(&region);
    DrawLabel(m_dc, position, number, outline, r, &region, FALSE, -1);
    m_dc->SelectClipRgn(nullptr);
}

// SelectClipRgn expects device units, so both branches deliver them. With outline clipping the
// region comes from the outline and m_dc alone, and the passed rectangle plays no part.
void CLabelObjDrawer::MakeClipRegion(CRgn& region, const CLabelObj* outline, const CRect& rect) {
    if (m_clipToOutline) {
        m_outlineDraw.CreateOutlineRegion(&region, outline, m_dc);
        return;
    }
    CRect device = rect;
    m_dc->LPtoDP(&device);
    // The conversion can swap edges when an axis is reversed, so they are put in order before the
    // region is built.
    device.NormalizeRect();
    region.CreateRectRgnIndirect(&device);
}

CDMObjSet* CLabelObjDrawer::FindDrawableSet(int setId) const {
    // A free layout's 256th label would need set id 256: no table has it.
    if (setId < 1 || setId >= kMaxSetIds) return nullptr;
    return m_doc->GetObjSetMgr().FindSet(setId);
}

// In a grid all labels share one outline, so the design number matters only for a free layout.
// Null tells DrawLabel to keep the size of the label's own rectangle.
const CLabelObj* CLabelObjDrawer::DesignOutline(int design) const {
    if (!m_formManager) return nullptr;
    return m_isGrid ? m_formManager->m_gridManager.GetOutline()
                    : m_formManager->m_freeManager.GetSlot(design);
}

// Changes the pixel size of the picture only, not the place it is copied to, so the copy stretches
// it to the same printed size. With 600 forced to 300 dpi, a 1200-pixel side becomes MulDiv(1200,
// 300, 600) = 600 pixels.
void CLabelObjDrawer::ApplyForcedResolution(CDC* dc, CSize& size) const {
    if (!DpiFixSetting() || !dc->IsPrinting()) return;
    const int force = ForcePrintDpiSetting();
    if (force == 0) return;
    const int dpiX = dc->GetDeviceCaps(LOGPIXELSX), dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    if (dpiX > 0) size.cx = MulDiv(size.cx, force, dpiX);
    if (dpiY > 0) size.cy = MulDiv(size.cy, force, dpiY);
}

void CLabelObjDrawer::DrawLabel(CDC* dc, int position, int number, CLabelObj*, const CRect& rect,
                                CRgn* region, BOOL turned, int design) {
    // Set ids start at 1 while labels and designs count from 0: label 4 uses set 5, but with
    // design 0 chosen it uses set 1.
    const int setId = (design >= 0 ? design : number) + 1;
    CDMObjSet* set = FindDrawableSet(setId);
    const BOOL printer = dc->IsPrinting();
    // A label without objects costs the printer nothing. On screen it goes on and is painted as a
    // white picture.
    if (printer && (!set || !set->HasObjects())) return;
    if (setId < 1 || setId >= kMaxSetIds) return;

    CSize logical = rect.Size();
    // A borrowed design is laid out at its own bleed size, and the copy at the end stretches it to
    // this label's rectangle.
    if (design >= 0)
        if (const CLabelObj* d = DesignOutline(design)) logical = d->GetBleedRect().Size();
    CSize device = DeviceSize(dc, logical);
    if (device.cx == 0 || device.cy == 0) return;

    // A printer that keeps vectors (the PDF printer) takes the objects
    // themselves at the label's place: text stays text with its font, bars
    // and modules stay sharp, pictures go in at their own resolution. Labels
    // that must be mirrored or turned, or drawn at another design's size, go
    // through the label picture as on every other target.
    const BOOL mirror = m_doc->GetPrintConfig().m_mirror && (printer || m_printMode);
    // A half turn is a flip on both axes. Together with mirroring, the two horizontal flips cancel
    // and only the vertical one is left: mirror 1 and turned 1 give horizontal false, vertical
    // true.
    const BOOL horizontal = (mirror != 0) != (turned != 0);
    const BOOL vertical = turned;
    if (printer && dc->Device() && !dc->Device()->Raster() && !horizontal && !vertical &&
        logical == rect.Size()) {
        m_dpiX = dc->GetDeviceCaps(LOGPIXELSX);
        m_dpiY = dc->GetDeviceCaps(LOGPIXELSY);
        // The objects are placed by the label's position on the page and get the label's clip
        // region, whereas the picture path below starts at 0, 0 without one.
        DrawObjects(dc, position, setId, rect, region);
        return;
    }
    ApplyForcedResolution(dc, device);
    // Scaling to a low forced resolution can round a thin side down to 0, so the size is tested
    // again.
    if (device.cx <= 0 || device.cy <= 0) return;

    CDC mem;
    if (!mem.CreateCompatibleDC(dc)) return;
    // Maps the logical label onto the whole bitmap, so objects are drawn in label units whatever
    // the pixel size. The mode must come first, because GDI ignores extents set while the DC is
    // still in MM_TEXT.
    mem.SetMapMode(MM_ANISOTROPIC);
    mem.SetWindowOrg(0, 0);
    mem.SetWindowExt(logical.cx, logical.cy);
    mem.SetViewportOrg(0, 0);
    mem.SetViewportExt(device.cx, device.cy);

    // The setting picks both the bitmap type and the way it is flipped: a DIB section exposes its
    // bits, which can be mirrored directly, while a compatible bitmap has to be flipped through
    // GDI.
    const bool compatible = CompatibleBitmapSetting() != 0;
    CBitmap bitmap;
    BITMAPINFO info{};
    void* bits = nullptr;
    const BOOL made = compatible
                          ? bitmap.CreateCompatibleBitmap(dc, device.cx, device.cy)
                          : CreateDIBSection24Into(&bitmap, dc, device.cx, device.cy, &info, &bits);
    if (!made) {
        AfxMessageBox(IDP_OUT_OF_MEMORY, MB_OK | MB_ICONERROR);
        return;
    }
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);
    // The copy uses SRCCOPY and takes the background along, so pixels that no object touches must
    // be white beforehand.
    Whiten(mem, logical);

    m_dpiX = dc->GetDeviceCaps(LOGPIXELSX);
    m_dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    // No region is passed because VisitLabel has already selected the clip into the target DC,
    // where it cuts the finished picture during the copy.
    DrawObjects(&mem, position, setId, CRect(0, 0, logical.cx, logical.cy), nullptr);

    if (horizontal || vertical) {
        if (compatible)
            FlipCompatible(mem, dc, device, horizontal, vertical);
        else
            MirrorDIBBits(&info.bmiHeader, bits, vertical, horizontal);
    }

    const int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
    const int band = printer ? kPrinterBand : kScreenBand;
    // Both edges of a band are computed from the label's top with the same formula, so
    // neighbouring bands share an edge and rounding leaves no gap. For 2000 logical rows in a
    // rectangle 1000 high, printer bands of 800 land at 0 to 400, 400 to 800 and 800 to 1000.
    for (int y = 0; y < logical.cy; y += band) {
        const int rows = std::min(band, logical.cy - y);
        const int top = rect.top + MulDiv(y, rect.Height(), logical.cy);
        const int bottom = rect.top + MulDiv(y + rows, rect.Height(), logical.cy);
        dc->StretchBlt(rect.left, top, rect.Width(), bottom - top, &mem, 0, y, logical.cx, rows,
                       SRCCOPY);
    }
    dc->SetStretchBltMode(oldMode);
    mem.SelectObject(oldBitmap);
}

CDMObjArray* CLabelObjDrawer::TurnedCopy(CDMObjSet& set, int setId, int fromAngle, int toAngle) {
    // Replacing the manager frees the previous copy, so a list returned earlier must not be used
    // after this call.
    m_turned = std::make_unique<CDMObjSetMgr>();
    m_turned->SetMergeContext(set.GetOwnerContext());
    CChangeOrient orient;
    orient.m_targetManager = m_turned.get();
    orient.m_label = setId;
    orient.m_fromAngle = fromAngle;
    orient.m_toAngle = toAngle;
    const CRect size = m_doc->GetLabelRect(setId, TRUE);
    orient.m_width = size.Width();
    orient.m_height = size.Height();
    orient.m_doc = m_doc;
    return orient.RelayArray(set);
}

// The context holds a pointer to the local origin, so it may be used only until this method
// returns; the drawer therefore runs here and is not kept. Empty lists return before the tracking
// switch is touched.
void CLabelObjDrawer::DrawList(CDC* dc, CDMObjArray& list, int position, const CRect& rect,
                               CRgn* region, BYTE merge) {
    if (!list.HasObjects()) return;
    TrackingOff tracking;
    SDrawContext context;
    context.Init(m_dpiX, m_dpiY);
    const POINT origin = rect.TopLeft();
    context.dc = dc;
    context.offset = &origin;
    context.clip = region;
    context.zoom = m_zoom;
    context.printing = dc->IsPrinting() ? 1 : 0;
    context.labelWidth = rect.Width();
    context.labelHeight = rect.Height();
    context.linkMode = merge;
    context.labelIndex = position;
    context.mergeRow = m_doc->GetMergeTable().GetPrintRow(position, m_copiesPerRow, m_startPosition,
                                                          m_page % 2, m_printMode);
    context.document = m_doc;
    context.linkTable = &m_doc->GetMergeTable();
    CDMObjDrawer drawer(&context);
    list.Accept(drawer);
}

void CLabelObjDrawer::DrawObjects(CDC* dc, int position, int setId, const CRect& rect,
                                  CRgn* region) {
    CDMObjSet* set = FindDrawableSet(setId);
    if (!set) return;
    const int angle = m_doc->GetObjSetMgr().GetSetAngle(setId);
    // A set stored at an angle is turned back to 0 in a copy, and the list that is really drawn
    // then gets the stored angle as its face angle. If no copy comes back, the stored set itself
    // is drawn.
    CDMObjArray* list = set;
    if (angle != 0)
        if (CDMObjArray* copy = TurnedCopy(*set, setId, angle, 0)) list = copy;
    list->SetFaceAngle(angle);
    DrawList(dc, *list, position, rect, region, m_applyMerge);
}

// ---- CLabelObjPrintDrawer -----------------------------------------------------

CLabelObjPrintDrawer::CLabelObjPrintDrawer(ICellPrintView* printView, ICellPrintView* configView,
                                           CVRNDoc* doc, CDC* dc, BOOL clipToOutline, int page,
                                           const POINT* origin, int zoom)
    : CLabelObjDrawer(doc, dc, clipToOutline, page, origin, zoom), m_printView(printView),
      m_configView(configView) {
    // Makes this class count as printing even on a screen DC, so that mirroring shows there as it
    // does on paper.
    m_printMode = TRUE;
}

void CLabelObjPrintDrawer::VisitLabel(int position, int number, int cell, CLabelObj* outline,
                                      const CRect& rect) {
    if (!m_dc || !outline) return;
    BOOL printed = TRUE, turned = FALSE;
    int design = -1;
    // The configuration view comes second, so its answers replace those of the print view when
    // both exist. For a negative number the cell is not queried and counts as printed and not
    // turned.
    for (ICellPrintView* view : {m_printView, m_configView}) {
        if (!view) continue;
        if (number >= 0) {
            printed = view->IsCellPrinted(cell);
            turned = view->IsCellTurned(cell);
        }
        design = view->GetSelectedDesign();
    }
    const bool highlight = m_configView && m_configView->GetViewMode() == 3;
    const BOOL printer = m_dc->IsPrinting();
    CRect r = rect;
    // A cell left out of the print run gives no output on a printer; on screen it becomes a red
    // box with a cross, unfilled so that the background stays visible.
    if (!printed) {
        if (printer) return;
        CPen red(PS_SOLID, 1, RGB(255, 0, 0));
        CBrush hollow;
        hollow.CreateStockObject(HOLLOW_BRUSH);
        CPen* oldPen = m_dc->SelectObject(&red);
        CBrush* oldBrush = m_dc->SelectObject(&hollow);
        m_dc->Rectangle(&r);
        m_dc->MoveTo(r.left, r.top);
        m_dc->LineTo(r.right, r.bottom);
        m_dc->MoveTo(r.right, r.top);
        m_dc->LineTo(r.left, r.bottom);
        m_dc->SelectObject(oldBrush);
        m_dc->SelectObject(oldPen);
        return;
    }
    if (m_doc->GetPrintConfig().m_skipContents) return;
    // Unlike the base class, the origin is added on screen targets as well.
    r.OffsetRect(m_origin);
    CRgn region;
    MakeClipRegion(region, outline, r);
    m_dc->SelectClipRgn(&region);
    if (m_drawContents) {
        // With -1 each label shows its own design. The configuration view's selection replaces the
        // print view's except while highlighting, where labels keep their designs and the selected
        // one gets a frame instead.
        int shown = m_printView ? m_printView->GetSelectedDesign() : -1;
        if (m_configView && !highlight) shown = m_configView->GetSelectedDesign();
        DrawLabel(m_dc, position, number, outline, r, &region, turned, shown);
    }
    // The clip is dropped before the highlight frame is drawn, as it would otherwise cut the line
    // at the label's edge.
    m_dc->SelectClipRgn(nullptr);
    if (highlight && design >= 0 && design == number) {
        CBrush hollow;
        hollow.CreateStockObject(HOLLOW_BRUSH);
        CBrush* oldBrush = m_dc->SelectObject(&hollow);
        m_dc->Rectangle(&r);
        m_dc->SelectObject(oldBrush);
    }
}

// ---- CLabelObjPrintDIB --------------------------------------------------------

CLabelObjPrintDIB::CLabelObjPrintDIB(ICellPrintView* printView, CVRNDoc* doc, CDC* dc,
                                     BOOL clipToOutline, int page, const POINT* origin, int zoom)
    : CLabelObjPrintDrawer(printView, nullptr, doc, dc, clipToOutline, page, origin, zoom) {}

void CLabelObjPrintDIB::VisitLabel(int position, int number, int cell, CLabelObj* outline,
                                   const CRect& rect) {
    if (!m_dc || !outline) return;
    BOOL turned = FALSE, printed = TRUE;
    int design = -1;
    if (m_printView) {
        turned = m_printView->IsCellTurned(cell);
        design = m_printView->GetSelectedDesign();
        printed = m_printView->IsCellPrinted(cell);
    }
    const BOOL printer = m_dc->IsPrinting();
    CRect r = rect;
    if (!printed) {
        if (printer) return;
        CBrush grey;
        grey.CreateStockObject(GRAY_BRUSH);
        m_dc->FillRect(&r, &grey);
        return;
    }
    if (printer) r.OffsetRect(m_origin);
    // In link mode a label is tied to a row of the merge table, and labels outside the configured
    // range are skipped. Both ends count: with a range of 2 to 5, row 5 is drawn and row 6 is not.
    if (m_doc->IsLinkMode() && (printer || m_printMode)) {
        int first = 0, last = 0;
        m_doc->GetPrintConfig().GetRowRange(first, last);
        const int row = m_doc->GetMergeTable().GetPrintRow(position, m_copiesPerRow,
                                                           m_startPosition, m_page % 2, 1);
        if (row < first || row > last) return;
    }
    DrawLabel(m_dc, position, number, outline, r, nullptr, turned, design);
    m_dc->SelectClipRgn(nullptr);
}

// Differs from the base method in laying the picture out at the size of the label's rectangle even
// for a borrowed design, and in clipping inside the picture; the region argument is therefore
// ignored.
void CLabelObjPrintDIB::DrawLabel(CDC* dc, int position, int number, CLabelObj* outline,
                                  const CRect& rect, CRgn*, BOOL turned, int design) {
    const int setId = (design >= 0 ? design : number) + 1;
    CDMObjSet* set = FindDrawableSet(setId);
    const BOOL printer = dc->IsPrinting();
    if (printer && (!set || !set->HasObjects())) return;
    if (setId < 1 || setId >= kMaxSetIds || !outline) return;
    const CPrintConfig& pc = m_doc->GetPrintConfig();

    const CSize logical = rect.Size();
    CSize device = DeviceSize(dc, logical);
    ApplyForcedResolution(dc, device);
    if (device.cx <= 0 || device.cy <= 0) return;

    CDC mem;
    // A null DC gives a memory DC compatible with the screen, so the picture is not composed by
    // the printer's driver.
    if (!mem.CreateCompatibleDC(nullptr)) return;
    mem.SetMapMode(MM_ANISOTROPIC);
    mem.SetWindowExt(logical.cx, logical.cy);
    mem.SetViewportExt(device.cx, device.cy);
    CBitmap bitmap;
    BITMAPINFO info{};
    void* bits = nullptr;
    if (!CreateDIBSection24Into(&bitmap, dc, device.cx + 1, device.cy + 1, &info, &bits)) {
        AfxMessageBox(IDP_OUT_OF_MEMORY, MB_OK | MB_ICONERROR);
        return;
    }
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);
    Whiten(mem, logical);

    // The outline lies at its page position, while the picture starts at the corner of the bleed
    // area. With left 500 and bleed 20 the origin becomes -480, which takes the bleed edge at 480
    // to 0. The old origin is restored below because m_outlineDraw is shared by all labels of the
    // walk.
    const POINT savedOrigin = m_outlineDraw.GetOrigin();
    const int bleed = outline->GetBleed();
    m_outlineDraw.SetOrigin(
        CPoint(bleed - outline->GetRect().left, bleed - outline->GetRect().top));
    m_dpiX = dc->GetDeviceCaps(LOGPIXELSX);
    m_dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    if (!pc.m_skipContents) {
        CRgn region;
        CRgn* clip = nullptr;
        // The region is built against the memory DC, so it is in pixels of the picture. When the
        // result is 0, clip stays null and the objects are drawn unclipped.
        if (m_clipToOutline && m_outlineDraw.CreateOutlineRegion(&region, outline, &mem)) {
            mem.SelectClipRgn(&region);
            clip = &region;
        }
        DrawObjectsDIB(&mem, position, setId, CRect(0, 0, logical.cx, logical.cy), clip, printer);
        mem.SelectClipRgn(nullptr);
    }
    // Drawn after the contents and without their clip, so the line lies on top and keeps its full
    // width; being part of the picture, it is also mirrored with it.
    if (pc.m_printFrames) m_outlineDraw.DrawOutline(&mem, outline, nullptr);
    m_outlineDraw.SetOrigin(savedOrigin);

    const BOOL mirror = pc.m_mirror && (printer || m_printMode);
    if (printer) {
        const BOOL horizontal = (mirror != 0) != (turned != 0);
        if (horizontal || turned) MirrorDIBBits(&info.bmiHeader, bits, turned, horizontal);
        // The picture fills the top rows of the (height + 1)-row section;
        // counted from the bottom, it starts at row 1.
        StretchDIBitsTiled(dc, rect.left, rect.top, rect.Width(), rect.Height(), 0, 1, device.cx,
                           device.cy, bits, &info, DIB_RGB_COLORS, SRCCOPY);
    } else {
        dc->StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), &mem, 0, 0, logical.cx,
                       logical.cy, SRCCOPY);
    }
    mem.SelectObject(oldBitmap);
}

// Merging follows the printing state here and not m_applyMerge, which only DrawObjects reads.
void CLabelObjPrintDIB::DrawObjectsDIB(CDC* dc, int position, int setId, const CRect& rect,
                                       CRgn* region, BOOL printing) {
    CDMObjSet* set = FindDrawableSet(setId);
    if (!set) return;
    CDMObjArray* list = set;
    if (m_doc->GetObjSetMgr().GetSetAngle(setId) != 0)
        if (CDMObjArray* copy = TurnedCopy(*set, setId, 0, -90)) list = copy;
    DrawList(dc, *list, position, rect, region, (printing || m_printMode) ? 1 : 0);
}
