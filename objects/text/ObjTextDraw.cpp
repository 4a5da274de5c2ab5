// The plain and effect texts' layout-side operations: display text, fitting,
// drawing, handles, bounds and parameter copies.
#include <algorithm>
#include <optional>

#include "merge/TextTable.h"
#include "objects/drawing/DrawContext.h"
#include "objects/effects/DMDTextTrfDrawer.h"
#include "objects/model/ObjParaText.h"
#include "objects/model/ObjParaTextTrf.h"
#include "objects/shapes/GeometryArith.h"
#include "objects/text/DMDTextObjDrawer2.h"
#include "objects/text/ObjText.h"
#include "objects/text/TextFitCache.h"
#include "platform/gdi/DC.h"

namespace {

constexpr int kMinFitSize = 10;
constexpr int kMaxFitSize = 3000;

bool MergeTableInLinkMode(const SDrawContext* context) {
    return context && context->linkTable && context->linkTable->GetLinkMode();
}

// The largest size in 10..3000 at which the text fits, or 10 when none
// does: the size stepping down and up by 100, 50, 10 and 1 ends there as
// long as a larger size never measures smaller. The extent at the start size
// scaled to the frame is the first guess; the answer is then bracketed from
// it in doubling steps and halved down, so a good guess costs two measures.
template <class Measure, class Fits>
int SearchFitSize(int start, int64_t width, int64_t height, Measure measureAt, Fits fits) {
    int below = 0;               // largest size known to fit
    int above = kMaxFitSize + 1; // smallest size known not to
    auto test = [&](int s) {
        if (fits(measureAt(s)))
            below = std::max(below, s);
        else
            above = std::min(above, s);
    };
    const POINT first = measureAt(start);
    if (fits(first))
        below = start;
    else
        above = start;
    int guess = start;
    if (first.x > 0 && first.y > 0) {
        const double scale = std::min(double(width - 1) / first.x, double(height - 1) / first.y);
        guess = int(std::clamp(double(start) * scale, double(kMinFitSize), double(kMaxFitSize)));
    } else if (below == start) {
        guess = kMaxFitSize;
    }
    if (guess != start) test(guess);
    for (int step = 1; below == 0;) {
        const int s = std::max(kMinFitSize, above - step);
        test(s);
        if (s == kMinFitSize && below == 0) return kMinFitSize;
        step *= 2;
    }
    for (int step = 1; above == kMaxFitSize + 1;) {
        const int s = std::min(kMaxFitSize, below + step);
        if (s == below) return below;
        test(s);
        step *= 2;
    }
    while (above - below > 1)
        test(below + (above - below) / 2);
    return below;
}

} // namespace

// --- plain text --------------------------------------------------------------------

std::string CObjText::GetDisplayText() const {
    if (MergeTableInLinkMode(m_drawContext) && m_drawContext->linkMode) {
        const char* cell = m_link.GetCellText(m_drawContext->linkTable, m_drawContext->mergeRow);
        if (cell && *cell) return cell;
    }
    return m_text;
}

BOOL CObjText::FitsFrame(CDC* dc, const RECT& rect) {
    CDMDTextObjDrawer2 drawer(dc, this);
    const POINT extent = drawer.MeasureText();
    return extent.x < static_cast<int64_t>(rect.right) - rect.left &&
           extent.y < static_cast<int64_t>(rect.bottom) - rect.top;
}

int CObjText::FitFontSize(CDC* dc, const RECT& rect) {
    // The text is measured as this drawing would show it (its merge row),
    // through a context of its own; size and context are put back on every
    // way out.
    struct Restore {
        CObjText& text;
        WORD size;
        SDrawContext* context;
        ~Restore() {
            text.m_textData.fontSize = size;
            text.m_drawContext = context;
        }
    } restore{*this, m_textData.fontSize, m_drawContext};

    SDrawContext context;
    context.Init(dc ? dc->GetDeviceCaps(LOGPIXELSX) : 96, dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96);
    if (restore.context) context = *restore.context;
    context.dc = dc;
    context.clip = nullptr;
    context.zoom = 0;
    context.viewFlag = 1;
    m_drawContext = &context;

    STextFitKey key;
    key.text = GetDisplayText();
    key.face = m_face;
    key.width = WrapSub(rect.right, rect.left);
    key.height = WrapSub(rect.bottom, rect.top);
    key.style = m_textData.style;
    key.vertical = m_textData.vertical;
    key.charSpacing = m_textData.charSpacing;
    key.lineSpacing = m_textData.lineSpacing;
    key.angle = GetAngle();
    key.printing = context.printing;
    key.dpiX = context.dpiX;
    key.dpiY = context.dpiY;
    CTextFitCache& cache = CTextFitCache::Shared();
    if (const std::optional<int> known = cache.Find(key)) return *known;

    CDMDTextObjDrawer2 drawer(dc, this);
    auto measureAt = [&](int s) { return drawer.MeasureTextAt(s); };
    auto fits = [&](POINT extent) {
        return extent.x < static_cast<int64_t>(rect.right) - rect.left &&
               extent.y < static_cast<int64_t>(rect.bottom) - rect.top;
    };
    const int size = SearchFitSize(std::clamp<int>(m_textData.fontSize, kMinFitSize, kMaxFitSize),
                                   int64_t(rect.right) - rect.left, int64_t(rect.bottom) - rect.top,
                                   measureAt, fits);
    cache.Store(key, size);
    return size;
}

int CObjText::GetAutoSize(CDC* dc, const RECT& frame) {
    // A frame without area (a new text's template) has nothing to fit to:
    // fitting it gave the smallest size.
    if (GetType() != OBJ_TEXT || !m_textData.autoFit || !dc || frame.right <= frame.left ||
        frame.bottom <= frame.top)
        return m_textData.fontSize;
    return FitFontSize(dc, frame);
}

BOOL CObjText::RefitAutoSize(CDC* dc) {
    const int size = GetAutoSize(dc, m_header.rect);
    if (size == m_textData.fontSize) return FALSE;
    m_textData.fontSize = static_cast<WORD>(size);
    return TRUE;
}

void CObjText::Draw(CDC* dc, CRgn* clip, const POINT* offset) {
    if (!dc) return;
    if (MergeTableInLinkMode(m_drawContext)) RefitAutoSize(dc);
    CDMDTextObjDrawer2 drawer(dc, this);
    drawer.Draw(clip, offset);
}

int CObjText::GetShapeHandles(POINT* points, int* ids, CDC* dc) {
    CObjParaText para;
    para.LoadFromObject(this);
    return para.GetHandles(points, ids, dc);
}

RECT* CObjText::GetBounds(RECT* out) {
    CObjParaText para;
    para.LoadFromObject(this);
    return para.GetBounds(out);
}

std::unique_ptr<CObjParaBase> CObjText::CreatePara() {
    auto para = std::make_unique<CObjParaText>();
    para->LoadFromObject(this);
    return para;
}

// --- effect text ---------------------------------------------------------------------

int CObjTextTrf::GetShapeHandles(POINT* points, int* ids, CDC* dc) {
    CObjParaTextTrf para;
    para.LoadFromObject(this);
    return para.GetHandles(points, ids, dc);
}

std::unique_ptr<CObjParaBase> CObjTextTrf::CreatePara() {
    auto para = std::make_unique<CObjParaTextTrf>();
    para->LoadFromObject(this);
    return para;
}

void CObjTextTrf::SetRect(const RECT& r) {
    CRect frame(r);
    frame.NormalizeRect();
    if (frame == m_header.rect) return;
    CObjText::SetRect(frame);
    if (m_3d) m_3d->SetScreen(WrapSub(frame.right, frame.left), WrapSub(frame.bottom, frame.top));
    m_outlineDirty = 1;
}

void CObjTextTrf::Draw(CDC* dc, CRgn* clip, const POINT* offset) {
    if (!dc) return;
    CDMDTextTrfDrawer drawer(dc, this);
    drawer.Draw(clip, offset);
}
