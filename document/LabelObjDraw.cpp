/*
 * Draws a label outline into a device context, builds its shape as a region, and manages the
 * handles of a frame. DrawOutline sets up pen, brush and colours, sends the cask to DrawCask and
 * the other kinds to DrawShape, adds the thick band and the hole, and then restores the context.
 * CreateOutlineRegion works from the bleed rectangle instead of the cut line. CLabelFrameDraw
 * stands apart: SetFrame must have placed the handles before HandleAt or CursorAt can find them.
 */
#include "document/LabelObjDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/DocSettings.h"
#include "document/LabelObj.h"
#include "objects/drawing/DrawUtil.h"
#include "platform/gdi/DC.h"

namespace {

// The square whose circle cuts the cask: side max(w, h), centred on the
// rectangle along its shorter side.
CRect CaskSquare(const CRect& r) {
    const int w = r.Width(), h = r.Height();
    const int side = std::max(w, h);
    CRect sq(r.left, r.top, r.left + side, r.top + side);
    // A 780 by 590 cask gets a square of side 780 moved up by 95, which puts both centres on the
    // same point.
    const int shift = std::abs(w - h) / 2;
    if (w < h)
        sq.OffsetRect(-shift, 0);
    else
        sq.OffsetRect(0, -shift);
    return sq;
}

// Where a circle of the square meets the line at offset d from its centre.
int ChordHalf(double radius, double d) {
    const double s = radius * radius - d * d;
    // A line that misses or just touches the circle has no chord, hence 0 rather than the root of
    // a negative number.
    return s > 0 ? static_cast<int>(std::lround(std::sqrt(s))) : 0;
}

} // namespace

CLabelObjDraw::CLabelObjDraw() : m_penStyle(PS_SOLID) {
    SetPen(0, PS_SOLID);
}

void CLabelObjDraw::SetPen(COLORREF colour, int style) {
    m_penColour = colour;
    m_penStyle = style;
    // The old handles must go before the pen objects can take new ones. Width 0 keeps the lines
    // one pixel wide at any scale, which the dotted style also needs.
    m_pen.DeleteObject();
    m_guidePen.DeleteObject();
    m_pen.CreatePen(style, 0, colour);
    m_guidePen.CreatePen(PS_DOT, 0, colour);
}

void CLabelObjDraw::DrawShape(CDC* dc, int kind, const CRect& r, int corner) {
    switch (kind) {
    case LABEL_CD:
    case LABEL_ELLIPSE:
    case LABEL_CDEIGHT:
        dc->Ellipse(&r);
        break;
    case LABEL_RECT:
    case LABEL_CDRECT:
        dc->Rectangle(&r);
        break;
    case LABEL_ROUNDRECT:
    case LABEL_CDROUNDRECT:
        // RoundRect takes the full axes of the corner ellipse, so a radius of 50 is passed as 100.
        dc->RoundRect(r.left, r.top, r.right, r.bottom, 2 * corner, 2 * corner);
        break;
    default:
        break;
    }
}

// The cask of the rectangle grown by grow on every side: two arcs of its
// circle and the two straight sides where the rectangle cuts it.
void CLabelObjDraw::DrawCask(CDC* dc, const CRect& rect, int grow, CBrush* fill, bool fillRegion) {
    CRect r = rect;
    r.InflateRect(grow, grow);
    CRect sq = CaskSquare(rect);
    sq.InflateRect(grow, grow);
    // With equal sides the rectangle cuts nothing off and the cask is a plain circle, filled by
    // whatever brush is selected.
    if (r.Width() == r.Height()) {
        dc->Ellipse(&r);
        return;
    }
    // Separate arcs and lines are not filled by GDI, so the area is painted as a region first and
    // the lines go over it. Regions use device units, and the mapping may flip an axis, hence the
    // conversion and normalising.
    if (fillRegion && fill) {
        CRect dev = sq, box = r;
        dc->LPtoDP(&dev);
        dc->LPtoDP(&box);
        dev.NormalizeRect();
        box.NormalizeRect();
        CRgn circle, band;
        circle.CreateEllipticRgnIndirect(&dev);
        band.CreateRectRgnIndirect(&box);
        circle.CombineRgn(&circle, &band, RGN_AND);
        FillDeviceRgn(dc, &circle, fill);
    }
    const double radius = sq.Width() / 2.0;
    const double cx = (sq.left + sq.right) / 2.0, cy = (sq.top + sq.bottom) / 2.0;
    if (r.Width() > r.Height()) {
        // Straight sides at the top and bottom, arcs left and right.
        const int dTop = ChordHalf(radius, r.top - cy), dBottom = ChordHalf(radius, r.bottom - cy);
        const int xc = static_cast<int>(cx);
        // GDI draws arcs counter-clockwise by default, so the first runs up the right side and the
        // second down the left. For 780 by 590 the radius is 390 and the sides lie 295 from the
        // centre, giving half chords of 255 and straight sides 510 long.
        dc->Arc(&sq, CPoint(xc + dBottom, r.bottom), CPoint(xc + dTop, r.top));
        dc->Arc(&sq, CPoint(xc - dTop, r.top), CPoint(xc - dBottom, r.bottom));
        dc->MoveTo(xc - dTop, r.top);
        dc->LineTo(xc + dTop, r.top);
        dc->MoveTo(xc - dBottom, r.bottom);
        dc->LineTo(xc + dBottom, r.bottom);
    } else {
        const int dLeft = ChordHalf(radius, r.left - cx), dRight = ChordHalf(radius, r.right - cx);
        const int yc = static_cast<int>(cy);
        dc->Arc(&sq, CPoint(r.right, yc - dRight), CPoint(r.left, yc - dLeft));
        dc->Arc(&sq, CPoint(r.left, yc + dLeft), CPoint(r.right, yc + dRight));
        dc->MoveTo(r.left, yc - dLeft);
        dc->LineTo(r.left, yc + dLeft);
        dc->MoveTo(r.right, yc - dRight);
        dc->LineTo(r.right, yc + dRight);
    }
}

void CLabelObjDraw::DrawOutline(CDC* dc, const CLabelObj* outline, CBrush* brush) {
    if (!dc || !outline) return;
    // A highlighted label shows a thick band instead of a net when the user
    // chose so.
    m_thick = NetOrThickSetting() == 0 && brush != nullptr;
    CBrush hollow;
    hollow.CreateStockObject(HOLLOW_BRUSH);
    CBrush* fill = (m_thick || !brush) ? &hollow : brush;

    const CPoint vp = dc->GetViewportOrg();
    // Hatch patterns are anchored to the brush origin; tying it to the viewport origin keeps the
    // pattern in place on the label when the view scrolls.
    const CPoint oldOrg = dc->SetBrushOrg(vp.x, vp.y);
    const COLORREF oldBk = dc->SetBkColor(RGB(255, 255, 255));
    CPen* oldPen = dc->SelectObject(&m_pen);
    CBrush* oldBrush = dc->SelectObject(fill);

    const int kind = outline->GetKind();
    const int bleed = outline->GetBleed();
    CRect r = outline->GetRect();
    r.OffsetRect(m_origin);
    const bool guides = m_showGuides && bleed != 0;

    if (kind == LABEL_CDCASK) {
        if (r.Width() == r.Height()) {
            if (guides) {
                CRect g = r;
                g.InflateRect(bleed, bleed);
                dc->SelectObject(&m_guidePen);
                dc->Ellipse(&g);
                dc->SelectObject(&m_pen);
            }
        } else {
            DrawCask(dc, r, 0, fill, true);
            if (guides) {
                dc->SelectObject(&m_guidePen);
                DrawCask(dc, r, bleed, nullptr, false);
                dc->SelectObject(&m_pen);
            }
        }
        DrawCask(dc, r, 0, nullptr, false);
    } else {
        // The guide is the larger shape and is filled with the same brush, so it must come before
        // the label or it could cover the label's line.
        if (guides) {
            CRect g = r;
            g.InflateRect(bleed, bleed);
            dc->SelectObject(&m_guidePen);
            DrawShape(dc, kind, g, outline->GetCorner());
            dc->SelectObject(&m_pen);
        }
        DrawShape(dc, kind, r, outline->GetCorner());
    }

    if (m_thick) {
        CPen thick(PS_SOLID, 32, RGB(0, 0, 0));
        CPen* previous = dc->SelectObject(&thick);
        if (kind == LABEL_CDCASK) {
            DrawCask(dc, r, 16, nullptr, false);
        } else {
            CRect t = r;
            // A pen paints half its width on each side of the path, so growing by 16 puts the
            // inner edge of the 32 wide band on the cut line.
            t.InflateRect(16, 16);
            DrawShape(dc, kind, t, outline->GetCorner());
        }
        dc->SelectObject(previous);
    }

    if (outline->IsCdKind()) {
        const CPoint c = r.CenterPoint();
        const int radius = outline->GetHole() / 2;
        dc->Ellipse(c.x - radius, c.y - radius, c.x + radius, c.y + radius);
        if (guides) {
            // Bleed runs into the hole, so this guide is the smaller circle: hole 410 and bleed 10
            // give a radius of 195.
            const int inner = radius - bleed;
            dc->SelectObject(&m_guidePen);
            dc->Ellipse(c.x - inner, c.y - inner, c.x + inner, c.y + inner);
        }
    }

    // The local hollow brush is destroyed on return and must no longer be selected in the context
    // by then.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    dc->SetBkColor(oldBk);
    dc->SetBrushOrg(oldOrg.x, oldOrg.y);
    m_thick = FALSE;
}

int CLabelObjDraw::CreateOutlineRegion(CRgn* region, const CLabelObj* outline, CDC* dc) const {
    if (!region || !outline) return 0;
    CRect bleedRect = outline->GetBleedRect();
    bleedRect.OffsetRect(m_origin);
    CPoint topLeft = bleedRect.TopLeft();
    CSize size = bleedRect.Size();
    int corner = 2 * outline->GetCorner();
    CSize cornerSize(corner, corner);
    // A position depends on the context's origin and an extent does not, so they are converted
    // separately. Without a context the region stays in the outline's own units.
    if (dc) {
        dc->LPtoDP(&topLeft);
        dc->LPtoDP(&size);
        dc->LPtoDP(&cornerSize);
    }
    const CRect r(topLeft, size);
    region->DeleteObject();
    int result = 0;
    switch (outline->GetKind()) {
    // Kinds without a hole return at once; the disc kinds break out of the switch to have theirs
    // cut below.
    case LABEL_RECT:
        return region->CreateRectRgnIndirect(&r) ? SIMPLEREGION : 0;
    case LABEL_ELLIPSE:
        return region->CreateEllipticRgnIndirect(&r) ? COMPLEXREGION : 0;
    case LABEL_ROUNDRECT:
        return region->CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, cornerSize.cx,
                                          cornerSize.cy)
                   ? COMPLEXREGION
                   : 0;
    case LABEL_CD:
    case LABEL_CDEIGHT:
        result = region->CreateEllipticRgnIndirect(&r) ? COMPLEXREGION : 0;
        break;
    case LABEL_CDRECT:
        result = region->CreateRectRgnIndirect(&r) ? SIMPLEREGION : 0;
        break;
    case LABEL_CDROUNDRECT:
        result = region->CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, cornerSize.cx,
                                            cornerSize.cy)
                     ? COMPLEXREGION
                     : 0;
        break;
    case LABEL_CDCASK:
        if (r.Width() == r.Height()) {
            result = region->CreateEllipticRgnIndirect(&r) ? COMPLEXREGION : 0;
        } else {
            CRect sq = CaskSquare(r), box = r;
            sq.InflateRect(1, 1);
            box.InflateRect(1, 1);
            CRgn band;
            region->CreateEllipticRgnIndirect(&sq);
            band.CreateRectRgnIndirect(&box);
            result = region->CombineRgn(region, &band, RGN_AND);
        }
        break;
    default:
        return 0;
    }
    CRect hole = outline->GetPrintableHoleRect();
    hole.OffsetRect(m_origin);
    CPoint holeTopLeft = hole.TopLeft();
    CSize holeSize = hole.Size();
    if (dc) {
        dc->LPtoDP(&holeTopLeft);
        dc->LPtoDP(&holeSize);
    }
    CRect holeRect(holeTopLeft, holeSize);
    holeRect.right += 1;
    holeRect.bottom += 1;
    // Tested on the rectangle before conversion, since the added pixel could make an empty one
    // look filled. Hole 10 with bleed 10, for example, is inverted and cuts nothing.
    if (!hole.IsRectEmpty()) {
        CRgn cut;
        cut.CreateEllipticRgnIndirect(&holeRect);
        // XOR removes the hole because it lies inside the shape; any part outside would be added
        // instead.
        result = region->CombineRgn(region, &cut, RGN_XOR);
    }
    return result;
}

// ---- handles ----------------------------------------------------------------

void CLabelFrameDraw::SetFrame(CDC* dc, int x1, int y1, int x2, int y2) {
    m_frame.SetRect(x1, y1, x2, y2);
    // When printing or without a context only the frame is stored, and the handles keep their
    // earlier places.
    if (!dc || dc->IsPrinting()) return;
    // Four pixels converted to logical units keep the handles the same size on screen at any zoom.
    CSize half(4, 4);
    dc->DPtoLP(&half);
    half.cx = std::abs(half.cx);
    half.cy = std::abs(half.cy);
    const int mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    // Runs around the frame from the (x1, y1) corner. CursorAt depends on this numbering, in which
    // opposite handles differ by 4 and share a cursor.
    const POINT points[8] = {{x1, y1}, {mx, y1}, {x2, y1}, {x2, my},
                             {x2, y2}, {mx, y2}, {x1, y2}, {x1, my}};
    CBrush black(RGB(0, 0, 0));
    for (int i = 0; i < 8; ++i) {
        m_handles[i].SetRect(points[i].x, points[i].y, points[i].x, points[i].y);
        m_handles[i].InflateRect(half.cx, half.cy);
        dc->FillRect(&m_handles[i], &black);
    }
}

int CLabelFrameDraw::HandleAt(POINT pt) const {
    // The lowest number wins where handles overlap on a small frame.
    for (int i = 0; i < 8; ++i)
        if (m_handles[i].PtInRect(pt)) return i;
    return kNoHandle;
}

FrameCursor CLabelFrameDraw::CursorAt(POINT pt) const {
    switch (HandleAt(pt)) {
    case 0:
    case 4:
        return FrameCursor::SizeNWSE;
    case 1:
    case 5:
        return FrameCursor::SizeNS;
    case 2:
    case 6:
        return FrameCursor::SizeNESW;
    case 3:
    case 7:
        return FrameCursor::SizeWE;
    default:
        // The handles are tested before the frame because part of each lies inside it.
        return FrameContains(pt) ? FrameCursor::SizeAll : FrameCursor::None;
    }
}

BOOL CLabelFrameDraw::FrameContains(POINT pt) const {
    // PtInRect matches nothing in a rectangle with swapped edges, and SetFrame stores its corners
    // in whatever order they come.
    CRect r = m_frame;
    r.NormalizeRect();
    return r.PtInRect(pt);
}
