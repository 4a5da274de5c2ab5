/*
 * Models label outlines and their archive records. Create picks the class for a kind, and the
 * classes with a hole or corner add it to the bleed and rectangle held by CLabelObj. Serialize
 * handles the base record first and the extra fields after it, so reads must keep the order of the
 * writes. The kind is not in the record, which means the object has to be of the right class
 * before it is loaded. The bleed and hole rectangles are computed on request and not stored.
 */
#include "document/LabelObj.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/archive/Archive.h"

// The base has no default constructor, so it gets run-time type information only; the concrete
// kinds can also be created from their class.
IMPLEMENT_DYNAMIC(CLabelObj, CObject)
IMPLEMENT_DYNCREATE(CLabelObjRect, CLabelObj)
IMPLEMENT_DYNCREATE(CLabelObjRoundRect, CLabelObj)
IMPLEMENT_DYNCREATE(CLabelObjEllipse, CLabelObj)
IMPLEMENT_DYNCREATE(CLabelObjCd, CLabelObj)
IMPLEMENT_DYNCREATE(CLabelObjCdRect, CLabelObjCd)
IMPLEMENT_DYNCREATE(CLabelObjCdRoundRect, CLabelObjCd)
IMPLEMENT_DYNCREATE(CLabelObjCdCask, CLabelObjCd)
IMPLEMENT_DYNCREATE(CLabelObjCdEight, CLabelObjCd)

namespace {
constexpr int16_t kDefaultBleed = 10;
constexpr RECT kSmallRect{300, 200, 750, 840};
// Equal sides of 1160 units, so the default disc is a circle of 116 mm.
constexpr RECT kDiscRect{300, 200, 1460, 1360};
constexpr RECT kCardRect{300, 200, 1140, 780};
constexpr RECT kCaskRect{300, 200, 1080, 790};
constexpr RECT kEightRect{300, 200, 1080, 980};
} // namespace

bool IsPaperCoordinate(int64_t v) {
    return v >= -kMaxPaperCoordinate && v <= kMaxPaperCoordinate;
}

CRect RotateRectInPaper(const RECT& rect, int angle, int W, int H) {
    CRect r(rect);
    r.NormalizeRect();
    CRect out = r;
    switch (angle) {
    case 90:
        // With H = 1000 the rectangle (100, 200, 300, 500) becomes (500, 100, 800, 300): 200 by
        // 300 turns into 300 by 200. With H = 0 it starts at 0 and keeps its old height as its
        // width.
        out.SetRect(H ? H - r.bottom : 0, r.left, H ? H - r.top : r.Height(), r.right);
        break;
    case 180:
        out.SetRect(W ? W - r.right : 0, H ? H - r.bottom : 0, W ? W - r.left : 0,
                    H ? H - r.top : 0);
        break;
    case 270:
        out.SetRect(r.top, W ? W - r.right : 0, r.bottom, W ? W - r.left : r.Width());
        break;
    default:
        break;
    }
    out.NormalizeRect();
    return out;
}

CLabelObj::CLabelObj(int16_t kind, const RECT& rect, int bleed)
    : m_kind(kind), m_bleed(static_cast<int16_t>(bleed)), m_rect(rect) {}

CLabelObj::~CLabelObj() = default;

std::unique_ptr<CLabelObj> CLabelObj::Create(int kind, const CLabelObj* source) {
    std::unique_ptr<CLabelObj> obj;
    switch (kind) {
    case LABEL_CD:
        obj = std::make_unique<CLabelObjCd>();
        break;
    case LABEL_RECT:
        obj = std::make_unique<CLabelObjRect>();
        break;
    case LABEL_ROUNDRECT:
        obj = std::make_unique<CLabelObjRoundRect>();
        break;
    case LABEL_ELLIPSE:
        obj = std::make_unique<CLabelObjEllipse>();
        break;
    case LABEL_CDRECT:
        obj = std::make_unique<CLabelObjCdRect>();
        break;
    case LABEL_CDROUNDRECT:
        obj = std::make_unique<CLabelObjCdRoundRect>();
        break;
    case LABEL_CDCASK:
        obj = std::make_unique<CLabelObjCdCask>();
        break;
    case LABEL_CDEIGHT:
        obj = std::make_unique<CLabelObjCdEight>();
        break;
    default:
        return nullptr;
    }
    if (source) {
        obj->m_bleed = source->m_bleed;
        obj->m_rect = source->m_rect;
        obj->CopyExtrasFrom(*source);
    }
    return obj;
}

void CLabelObj::SetFirstExtra(int v) {
    if (m_kind == LABEL_ROUNDRECT)
        SetCorner(v);
    else
        SetHole(v);
}

// The first extra is copied by position, not by meaning: a LABEL_ROUNDRECT with corner 50 gives a
// LABEL_CD a hole of 50. If either side is a plain rectangle or ellipse, the target keeps its
// values.
void CLabelObj::CopyExtrasFrom(const CLabelObj& source) {
    if (!HasFirstExtra() || !source.HasFirstExtra()) return;
    SetFirstExtra(source.GetFirstExtra());
    // Only two outlines of this kind share a second field; with any other source the target keeps
    // the corner it had.
    if (m_kind == LABEL_CDROUNDRECT && source.m_kind == LABEL_CDROUNDRECT)
        SetCorner(source.GetCorner());
}

void CLabelObj::SerializeBase(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_bleed << static_cast<int32_t>(m_rect.left) << static_cast<int32_t>(m_rect.top)
           << static_cast<int32_t>(m_rect.right) << static_cast<int32_t>(m_rect.bottom);
        return;
    }
    // Read into locals and checked first, so a rejected record leaves the outline as it was.
    int16_t bleed;
    int32_t l, t, r, b;
    ar >> bleed >> l >> t >> r >> b;
    if (!IsPaperCoordinate(l) || !IsPaperCoordinate(t) || !IsPaperCoordinate(r) ||
        !IsPaperCoordinate(b) || !IsPaperCoordinate(bleed))
        AfxThrowArchiveException(CArchiveException::badFormat);
    m_bleed = bleed;
    m_rect.SetRect(l, t, r, b);
}

void CLabelObj::Serialize(CArchive& ar) {
    SerializeBase(ar);
}

// Hole and corner stay untouched here; CopyExtrasFrom carries those.
void CLabelObj::CopyFrom(const CLabelObj& other) {
    // The kind belongs to the class: an outline never changes its kind.
    m_bleed = other.m_bleed;
    m_rect = other.m_rect;
}

void CLabelObj::Rotate(int angle, int paperWidth, int paperHeight) {
    m_rect = RotateRectInPaper(m_rect, angle, paperWidth, paperHeight);
}

CRect CLabelObj::GetBleedRect() const {
    CRect r = m_rect;
    r.InflateRect(m_bleed, m_bleed);
    return r;
}

CRect CLabelObj::GetHoleRect() const {
    const CPoint c = m_rect.CenterPoint();
    // Integer halving makes an odd diameter one unit smaller: 411 gives a half of 205 and a
    // rectangle 410 wide. Kinds without a hole get an empty one at the centre.
    const int half = GetHole() / 2;
    return CRect(c.x - half, c.y - half, c.x + half, c.y + half);
}

// The bleed lets print run over the hole's edge, so the part left blank shrinks: hole 410 with
// bleed 10 leaves 390. A hole no wider than twice the bleed comes out empty or inverted, which
// callers must test for.
CRect CLabelObj::GetPrintableHoleRect() const {
    CRect r = GetHoleRect();
    r.DeflateRect(m_bleed, m_bleed);
    return r;
}

CRect CLabelObj::FindChordBand(int) const {
    return CRect();
}

void CLabelObj::ApplyLabelShape(const CLabelObj* outline, ILabelShapeTarget* target) {
    if (!outline || !target) return;
    target->SetShapeRect(outline->GetBleedRect(), TRUE);
    target->SetShapeKind(outline->m_kind);
    target->SetShapeBleed(outline->m_bleed);
    if (outline->m_kind == LABEL_ROUNDRECT) target->SetShapeCorner(outline->GetCorner());
    if (outline->IsCdKind()) target->SetShapeHoleRect(outline->GetPrintableHoleRect());
}

// ---- the kinds ---------------------------------------------------------------

CLabelObjRect::CLabelObjRect() : CLabelObj(LABEL_RECT, kSmallRect, kDefaultBleed) {}
CLabelObjRect::CLabelObjRect(const RECT& rect, int bleed) : CLabelObj(LABEL_RECT, rect, bleed) {}

CLabelObjRoundRect::CLabelObjRoundRect() : CLabelObj(LABEL_ROUNDRECT, kSmallRect, kDefaultBleed) {}
CLabelObjRoundRect::CLabelObjRoundRect(const RECT& rect, int corner, int bleed)
    : CLabelObj(LABEL_ROUNDRECT, rect, bleed), m_corner(static_cast<int16_t>(corner)) {}

void CLabelObjRoundRect::Serialize(CArchive& ar) {
    SerializeBase(ar);
    if (ar.IsStoring())
        ar << m_corner;
    else
        ar >> m_corner;
}

CLabelObjEllipse::CLabelObjEllipse() : CLabelObj(LABEL_ELLIPSE, kSmallRect, kDefaultBleed) {}
CLabelObjEllipse::CLabelObjEllipse(const RECT& rect, int bleed)
    : CLabelObj(LABEL_ELLIPSE, rect, bleed) {}

CLabelObjCd::CLabelObjCd() : CLabelObjCd(LABEL_CD, kDiscRect, 410, kDefaultBleed) {}
CLabelObjCd::CLabelObjCd(const RECT& rect, int hole, int bleed)
    : CLabelObjCd(LABEL_CD, rect, hole, bleed) {}
// The derived disc kinds come through here to pass their own kind; the public constructors fix it
// to LABEL_CD.
CLabelObjCd::CLabelObjCd(int16_t kind, const RECT& rect, int hole, int bleed)
    : CLabelObj(kind, rect, bleed), m_hole(static_cast<int16_t>(hole)) {}

void CLabelObjCd::Serialize(CArchive& ar) {
    SerializeBase(ar);
    if (ar.IsStoring())
        ar << m_hole;
    else
        ar >> m_hole;
}

// Scans rows from the top of the outline down to the hole and stops at the first whose chord, less
// a step allowance, reaches requiredWidth. The result is empty when no row above the hole fits.
CRect CLabelObjCd::FindChordBand(int requiredWidth) const {
    const int L = m_rect.left, T = m_rect.top, R = m_rect.right, B = m_rect.bottom;
    const double cx = (L + R) / 2, cy = (T + B) / 2;
    const double rx = (R - L) / 2, ry = (B - T) / 2;
    const int limit = static_cast<int>(cy) - m_hole / 2;
    // A disc without height has no chord to offer.
    if (T >= limit || ry == 0) return CRect();
    // Scales dy so that the circle equation also serves an outline whose width and height differ.
    const double ratio = (rx * rx) / (ry * ry);
    double previous = 0;
    for (int y = T; y < limit; ++y) {
        // Measured at the middle of the row. For the default disc the first row, y = 200, has dy =
        // -579.5 and h about 23.6, so left is 856 and right 904.
        const double dy = y - cy + 0.5;
        const double radicand = rx * rx - ratio * dy * dy;
        const double h = radicand > 0 ? std::sqrt(radicand) - 0.5 : 0;
        // The distance the left edge moved out since the row above, taken off the usable width. On
        // the default disc the first row loses 24 and leaves 904 - 24 - 856 = 24; the next loses
        // 18 and leaves 922 - 18 - 838 = 66.
        const int step =
            std::max(1, static_cast<int>(std::floor(cx - previous) - std::floor(cx - h)));
        const int left = static_cast<int>(std::floor(cx - h));
        const int right = static_cast<int>(std::ceil(cx + h));
        if (right - step - left >= requiredWidth)
            return CRect(left, (B - T) - limit - y, right - step, (B - T) - y);
        previous = h;
    }
    return CRect();
}

CLabelObjCdRect::CLabelObjCdRect() : CLabelObjCd(LABEL_CDRECT, kCardRect, 240, kDefaultBleed) {}
CLabelObjCdRect::CLabelObjCdRect(const RECT& rect, int hole, int bleed)
    : CLabelObjCd(LABEL_CDRECT, rect, hole, bleed) {}

void CLabelObjCdRect::Serialize(CArchive& ar) {
    // Going through CLabelObjCd::Serialize here would read a hole that the record does not have
    // and shift all that follows.
    SerializeBase(ar);
}

CLabelObjCdRoundRect::CLabelObjCdRoundRect()
    : CLabelObjCd(LABEL_CDROUNDRECT, kCardRect, 240, kDefaultBleed) {}
CLabelObjCdRoundRect::CLabelObjCdRoundRect(const RECT& rect, int hole, int corner, int bleed)
    : CLabelObjCd(LABEL_CDROUNDRECT, rect, hole, bleed), m_corner(static_cast<int16_t>(corner)) {}

void CLabelObjCdRoundRect::Serialize(CArchive& ar) {
    CLabelObjCd::Serialize(ar);
    if (ar.IsStoring())
        ar << m_corner;
    else
        ar >> m_corner;
}

CLabelObjCdCask::CLabelObjCdCask() : CLabelObjCd(LABEL_CDCASK, kCaskRect, 240, kDefaultBleed) {}
CLabelObjCdCask::CLabelObjCdCask(const RECT& rect, int hole, int bleed)
    : CLabelObjCd(LABEL_CDCASK, rect, hole, bleed) {}

CLabelObjCdEight::CLabelObjCdEight() : CLabelObjCd(LABEL_CDEIGHT, kEightRect, 410, kDefaultBleed) {}
CLabelObjCdEight::CLabelObjCdEight(const RECT& rect, int hole, int bleed)
    : CLabelObjCd(LABEL_CDEIGHT, rect, hole, bleed) {}
