// The plain and effect texts' layout-side operations: display text, fitting,
// drawing, handles, bounds and parameter copies.
#include <algorithm>

#include "merge/TextTable.h"
#include "objects/text/DMDTextObjDrawer2.h"
#include "objects/drawing/DrawContext.h"
#include "objects/model/ObjParaText.h"
#include "objects/model/ObjParaTextTrf.h"
#include "objects/shapes/GeometryArith.h"
#include "objects/text/ObjText.h"
#include "objects/effects/DMDTextTrfDrawer.h"
#include "platform/gdi/DC.h"

namespace {

constexpr int kMinFitSize = 10;
constexpr int kMaxFitSize = 3000;

bool MergeTableInLinkMode(const SDrawContext* context) {
    return context && context->linkTable && context->linkTable->GetLinkMode();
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

    // A size outside the range (a scaled text) starts from the nearest end,
    // so that the answer is one the text fits at.
    int size = std::clamp<int>(m_textData.fontSize, kMinFitSize, kMaxFitSize);
    auto fitsAt = [&](int s) {
        m_textData.fontSize = static_cast<WORD>(s);
        return FitsFrame(dc, rect) != FALSE;
    };
    for (const int step : {100, 50, 10, 1}) {
        const int direction = fitsAt(size) ? 1 : -1;
        for (;;) {
            const int candidate = size + step * direction;
            if (candidate < kMinFitSize || candidate > kMaxFitSize) break;
            const int previous = size;
            size = candidate;
            const bool fits = fitsAt(size);
            if (direction > 0 && !fits) {
                size = previous;
                break;
            }
            if (direction < 0 && fits) break;
        }
    }
    return std::clamp(size, kMinFitSize, kMaxFitSize);
}

void CObjText::Draw(CDC* dc, CRgn* clip, const POINT* offset) {
    if (!dc) return;
    if (MergeTableInLinkMode(m_drawContext) && m_textData.autoFit)
        m_textData.fontSize = static_cast<WORD>(FitFontSize(dc, m_header.rect));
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
