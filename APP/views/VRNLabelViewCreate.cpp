// New objects from the property panes: the pane fills a parameter copy and
// the label view places it on its label at the kind's default size, as one
// undo step, and makes it the selection.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "APP/views/LabelUndoStep.h"
#include "APP/views/OMUISelClicker.h"
#include "APP/views/VRNLabelView.h"
#include "document/LabelObj.h"
#include "document/undo/VRNCmdPacket.h"
#include "objects/drawing/DrawContext.h"
#include "objects/effects/DMDTextCirDrawer.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/ObjParaFrame.h"
#include "objects/model/ObjParaGraph.h"
#include "objects/model/ObjParaText.h"
#include "objects/model/ObjParaTextCir.h"
#include "objects/model/ObjSet.h"
#include "objects/model/ParaShape.h"
#include "objects/pictures/ObjBackground.h"
#include "objects/pictures/ObjPicture.h"
#include "objects/shapes/GeometryFunctions.h"
#include "objects/text/DMDTextObjDrawer2.h"
#include "objects/text/FontLookup.h"
#include "objects/text/ObjText.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "symbols/BarcodeObjDrawer.h"
#include "symbols/ObjBarcode.h"

namespace {

// The packet the text kinds record their creation under.
CmdPacketHeader NewTextHeader(int label) {
    // The third field says OBJ_TEXTTRF for plain and circle texts as well as for effect texts, so
    // it does not tell the three kinds apart.
    return CmdPacketHeader{1, PACKET_LABEL, OBJ_TEXTTRF, OPERATION_ADD, label};
}

// A background's parameter copy taking the label outline.
class CBackgroundShapeTarget : public ILabelShapeTarget {
public:
    // Refers to the caller's copy without owning it, so the copy must outlive this object.
    // ApplyBackground keeps both on the same stack frame for one call.
    explicit CBackgroundShapeTarget(CObjParaFrame& para) : m_para(para) {}
    void SetShapeRect(const RECT& rect, BOOL flag) override { m_para.SetRect(rect, flag); }
    void SetShapeKind(int kind) override { m_para.Data().outline = static_cast<WORD>(kind); }
    // The bleed is dropped on purpose of the empty body: the frame's copy takes the rectangle,
    // kind, corner radius and hole, and nothing else.
    void SetShapeBleed(int) override {}
    void SetShapeCorner(int radius) override { m_para.Data().radius = static_cast<WORD>(radius); }
    void SetShapeHoleRect(const RECT& hole) override { m_para.Data().inner = hole; }

private:
    CObjParaFrame& m_para;
};

// Shrinks a rectangle equally on both sides to the area's size, then moves
// it inside the area.
CRect FitIntoArea(CRect r, const CRect& area) {
    // The area itself must be normalized: std::clamp further down requires that its lower bound is
    // not above the upper one.
    r.NormalizeRect();
    if (r.Width() > area.Width()) {
        const int excess = r.Width() - area.Width();
        r.left += excess / 2;
        // The right side takes the odd unit, so the width comes out exact: 107 in an area of 100
        // is 7 too wide, and the left edge moves in by 3 and the right by 4.
        r.right -= excess - excess / 2;
    }
    if (r.Height() > area.Height()) {
        const int excess = r.Height() - area.Height();
        r.top += excess / 2;
        r.bottom -= excess - excess / 2;
    }
    // After the shrinking the rectangle is no larger than the area, so pushing it back from the
    // right and bottom cannot drive it out at the left or top, and the order of the four shifts
    // does no harm.
    if (r.right > area.right) r.OffsetRect(area.right - r.right, 0);
    if (r.bottom > area.bottom) r.OffsetRect(0, area.bottom - r.bottom);
    if (r.left < area.left) r.OffsetRect(area.left - r.left, 0);
    if (r.top < area.top) r.OffsetRect(0, area.top - r.top);
    r.left = std::clamp(r.left, area.left, area.right);
    r.right = std::clamp(r.right, area.left, area.right);
    r.top = std::clamp(r.top, area.top, area.bottom);
    r.bottom = std::clamp(r.bottom, area.top, area.bottom);
    r.NormalizeRect();
    return r;
}

} // namespace

// Millimetres become logical units at ten to one. The size is capped at the label's and centred:
// 30 by 30 mm on a label of 200 by 500 units gives 200 by 300. Without an outline the result is
// empty.
CRect CVRNLabelView::DefaultObjectRect(const CLabelObj* outline, int widthMm, int heightMm) const {
    if (!outline) return CRect();
    const CRect label = outline->GetRect();
    const int w = std::min(widthMm * 10, label.Width());
    const int h = std::min(heightMm * 10, label.Height());
    const int left = label.left + (label.Width() - w) / 2;
    const int top = label.top + (label.Height() - h) / 2;
    return CRect(left, top, left + w, top + h);
}

// Takes 60 percent of the label's width but a fixed height of 300, which is not capped. On a label
// 1000 wide and 200 high at the origin it runs from 200 to 800 and from -50 to 250;
// CreateTextObject cuts its final rectangle to the label.
CRect CVRNLabelView::DefaultTextRect(const CLabelObj* outline) const {
    if (!outline) return CRect();
    const CRect label = outline->GetRect();
    const int w = label.Width() * 60 / 100;
    const int h = 300;
    const int left = label.left + (label.Width() - w) / 2;
    const int top = label.top + (label.Height() - h) / 2;
    return CRect(left, top, left + w, top + h);
}

CRect CVRNLabelView::FitIntoWorkArea(CRect r) {
    // The minimum is 16 device pixels each way, so in logical units it depends on the zoom. The
    // sign is dropped because a mapping may run an axis the other way.
    const CSize minimum = DeviceToLogicalSize(SIZE{16, 16});
    r.NormalizeRect();
    if (r.Width() < std::abs(minimum.cx)) r.right = r.left + std::abs(minimum.cx);
    if (r.Height() < std::abs(minimum.cy)) r.bottom = r.top + std::abs(minimum.cy);
    return FitIntoArea(r, GetWorkArea());
}

SIZE CVRNLabelView::MeasureNewText(CObjBase* obj, CDC* dc) {
    auto* text = dynamic_cast<CObjText*>(obj);
    if (!text) return SIZE{0, 0};
    // Circle texts have a measuring function of their own and need no device context from here.
    // Kinds other than these two give a size of 0 by 0.
    if (obj->GetType() == OBJ_TEXTCIR) return MeasureTextObject(text);
    if (obj->GetType() != OBJ_TEXT) return SIZE{0, 0};
    if (!dc) dc = GetMeasureDC();
    if (!dc) return SIZE{0, 0};
    SDrawContext context;
    context.Init(dc->GetDeviceCaps(LOGPIXELSX), dc->GetDeviceCaps(LOGPIXELSY));
    context.dc = dc;
    context.zoom = m_zoomPercent;
    context.viewFlag = 1;
    context.document = GetDoc();
    context.linkTable = GetDoc() ? &GetDoc()->GetMergeTable() : nullptr;
    // The context lives on this stack frame, so the text's former pointer must be put back before
    // returning; otherwise the text would keep a pointer to a dead local.
    SDrawContext* saved = text->GetDrawContext();
    text->SetDrawContext(&context);
    const POINT extent = CDMDTextObjDrawer2(dc, text).MeasureText();
    text->SetDrawContext(saved);
    return SIZE{extent.x, extent.y};
}

// Answers TRUE only when the font size in the copy has changed. A copy of another kind, one
// without automatic fitting or a missing device context leaves it untouched.
BOOL CVRNLabelView::RefitTextPara(CObjParaBase* para) {
    auto* copy = dynamic_cast<CObjParaText*>(para);
    if (!copy || para->GetType() != OBJ_TEXT || !copy->Data().autoFit) return FALSE;
    CDC* dc = GetMeasureDC();
    if (!dc) return FALSE;
    // Fitting is a method of the text object, not of the copy, so the copy is poured into a
    // throwaway object that never joins the document.
    CObjText probe;
    copy->StoreToObject(&probe);
    const int size = probe.GetAutoSize(dc, copy->GetUprightRect());
    if (size == copy->Data().fontSize) return FALSE;
    copy->Data().fontSize = static_cast<WORD>(size);
    return TRUE;
}

void CVRNLabelView::FinishNewObject(CObjBase* obj, BOOL select) {
    // The circle text passes FALSE for select because it has already been selected before its page
    // was asked.
    if (obj && select) SelectObj(obj, FALSE);
    UpdatePropertyPane(GetFirstSelectedObj(), TRUE);
    if (obj) InvalidateObj(obj, TRUE);
    if (m_hWnd) SetFocus();
}

// Returns the new object's id, or 0 when nothing was created: no label, an unhandled kind, or a
// refusal further down. The helpers it calls rely on the document, label and outline having been
// checked here.
uint32_t CVRNLabelView::CreateObjectFromPara(CObjParaBase* para, CPropertyPage* page,
                                             int /*flag*/) {
    CVRNDoc* doc = GetDoc();
    if (!para || !doc || m_labelNo == 0 || !m_outline) return 0;
    // The angle and the link column are reset in the copy, so settings left over from another
    // object do not reach the new one.
    para->Header().angle = 0;
    para->GetLink().SetColumn(-1);
    uint32_t id = 0;
    switch (para->GetType()) {
    case OBJ_LINE:
    case OBJ_RECT:
    case OBJ_ELLIPSE:
    case OBJ_BEZIER:
    case OBJ_SHAPESMPL:
    case OBJ_QRCODE:
    case OBJ_BARCODE:
        id = CreateShapeObject(para);
        break;
    case OBJ_TEXT:
        id = CreateTextObject(para);
        break;
    case OBJ_TEXTTRF:
        id = CreateEffectTextObject(para, page);
        break;
    case OBJ_TEXTCIR:
        id = CreateCircleTextObject(para, page);
        break;
    case OBJ_EDGE:
        id = CreateBackgroundObject(para);
        break;
    case OBJ_GRAPHIC:
        id = CreatePictureObject(para);
        break;
    default:
        break;
    }
    if (m_hWnd) SetFocus();
    return id;
}

uint32_t CVRNLabelView::CreateShapeObject(CObjParaBase* para) {
    CVRNDoc* doc = GetDoc();
    EndTransformMode();
    const WORD type = para->GetType();
    const bool small = type == OBJ_QRCODE;
    // A QR code starts at 20 by 20 mm and the other kinds at 30 by 30, smaller where the label
    // itself is smaller.
    const CRect defaults = DefaultObjectRect(m_outline.get(), small ? 20 : 30, small ? 20 : 30);
    CRect r;
    switch (type) {
    case OBJ_LINE: {
        ClearSelection();
        const int cy = (defaults.top + defaults.bottom) / 2;
        // The rectangle is one unit high and is raised to the minimum height by the fitting. Both
        // end points then take its top edge, so the line itself stays level.
        r = FitIntoWorkArea(CRect(defaults.left, cy, defaults.right, cy + 1));
        if (auto* line = dynamic_cast<CObjParaLine*>(para)) {
            line->Data().start = r.TopLeft();
            line->Data().end = POINT{r.right, r.top};
        }
        para->SetRect(r, TRUE);
        break;
    }
    case OBJ_BEZIER: {
        ClearSelection();
        const CRect d = defaults;
        const int cx = d.left + (d.right - d.left) / 2;
        // The four points form an S across the default square: for 0 to 300 each way they are
        // (0,0), (150,0), (150,300) and (300,300). A Bezier curve stays within the box of its
        // control points, so that box can serve as its rectangle.
        const POINT p[4] = {{d.left, d.top}, {cx, d.top}, {cx, d.bottom}, {d.right, d.bottom}};
        CRect united(p[0], p[0]);
        for (const POINT& q : p)
            UnionRectPoint(united, q);
        r = FitIntoWorkArea(united);
        // The points follow the fitted box.
        if (auto* curve = dynamic_cast<CObjParaCurve*>(para)) {
            const POINT shift{r.left - united.left, r.top - united.top};
            for (int i = 0; i < 4; ++i) {
                POINT q{p[i].x + shift.x, p[i].y + shift.y};
                // The shift follows a box that was moved; the clamp covers one that was also
                // shrunk, where shifted points could still lie outside.
                q.x = std::clamp<LONG>(q.x, r.left, r.right);
                q.y = std::clamp<LONG>(q.y, r.top, r.bottom);
                curve->Data().p[i] = q;
            }
        }
        para->SetRect(r, TRUE);
        break;
    }
    case OBJ_RECT:
        para->ClearFlags();
        r = FitIntoWorkArea(defaults);
        para->SetRect(r, TRUE);
        if (auto* rect = dynamic_cast<CObjParaRect*>(para)) {
            const RECT own = r;
            // The object's rectangle is also copied as raw bytes into the reserved field, which
            // therefore must stay at least as large as a RECT. The ellipse does the same.
            std::memcpy(rect->Data().reserved, &own, sizeof own);
        }
        break;
    case OBJ_ELLIPSE:
        r = FitIntoWorkArea(defaults);
        para->SetRect(r, TRUE);
        if (auto* ellipse = dynamic_cast<CObjParaEllipse*>(para)) {
            const RECT own = r;
            std::memcpy(ellipse->Data().reserved, &own, sizeof own);
        }
        break;
    case OBJ_SHAPESMPL:
        r = FitIntoWorkArea(defaults);
        para->SetRect(r, TRUE);
        if (auto* shape = dynamic_cast<CObjParaShapeSmpl*>(para)) {
            shape->Data().ref1 = r.TopLeft();
            shape->Data().ref2 = r.BottomRight();
        }
        break;
    default: // QR codes and barcodes
        r = FitIntoWorkArea(defaults);
        para->SetRect(r, TRUE);
        break;
    }
    para->SetName(doc->MakeObjectName(type));
    // No undo step object is open here and the fourth argument is TRUE; the text kinds open a step
    // of their own and pass FALSE instead.
    const uint32_t id = doc->AddObject(Sender(), para, m_labelNo, TRUE, TRUE);
    if (!id) return 0;
    CObjBase* obj = doc->FindObject(m_labelNo, id);
    // The bars can be laid out only for a finished object, so the barcode is added at the default
    // size first and its frame adjusted afterwards.
    if (type == OBJ_BARCODE) FitBarcodeToBars(obj, r);
    FinishNewObject(obj, TRUE);
    return id;
}

uint32_t CVRNLabelView::CreateTextObject(CObjParaBase* para) {
    CVRNDoc* doc = GetDoc();
    EndTransformMode();
    // Opened before the object is added, so that adding, measuring and resizing come out as one
    // step.
    CLabelUndoStep step(doc, NewTextHeader(m_labelNo));
    const CRect defaults = DefaultTextRect(m_outline.get());
    para->SetRect(defaults, TRUE);
    para->SetName(doc->MakeObjectName(OBJ_TEXT));
    const uint32_t id = doc->AddObject(Sender(), para, m_labelNo, FALSE, TRUE);
    CObjBase* obj = id ? doc->FindObject(m_labelNo, id) : nullptr;
    if (!obj) return 0;
    InvalidateObj(obj, TRUE);
    const SIZE size = MeasureNewText(obj, nullptr);
    const POINT centre = defaults.CenterPoint();
    // The default rectangle gives way to the measured size around the same centre. Halves are
    // rounded up so that an odd size is not cut: 101 by 40 around (500, 300) gives 449 to 551 and
    // 280 to 320.
    CRect r(centre.x - (size.cx + 1) / 2, centre.y - (size.cy + 1) / 2,
            centre.x + (size.cx + 1) / 2, centre.y + (size.cy + 1) / 2);
    r.NormalizeRect();
    r = FitIntoWorkArea(r);
    // The work area reaches past the label's edge: a text measured wider
    // than its label (the default text at the default size on a small
    // label) is cut to the label, and the fitting then finds its size.
    r = FitIntoArea(r, m_outline->GetRect());
    para->SetRect(r, TRUE);
    // The font size is fitted to the rectangle, so this follows the final SetRect. Both then reach
    // the object through StoreToObject, as it was added with the default rectangle.
    RefitTextPara(para);
    para->StoreToObject(obj);
    step.Commit();
    FinishNewObject(obj, TRUE);
    return id;
}

uint32_t CVRNLabelView::CreateEffectTextObject(CObjParaBase* para, CPropertyPage* page) {
    CVRNDoc* doc = GetDoc();
    EndTransformMode();
    CLabelUndoStep step(doc, NewTextHeader(m_labelNo));
    auto* obj = dynamic_cast<CObjTextTrf*>(doc->CreateObject(Sender(), OBJ_TEXTTRF, m_labelNo));
    if (!obj) return 0;
    // Saved because filling the object from the sample or the copy can replace its name; the
    // generated one is put back before the commit.
    const std::string generated = obj->GetName();
    const CRect r = FitIntoWorkArea(DefaultObjectRect(m_outline.get(), 30, 30));
    // The effect comes from the page's chosen sample, else from the pane's
    // own copy.
    const CObjTextTrf* source = nullptr;
    // The page may be null or of another kind; the cast then yields null and the pane's copy is
    // used.
    if (auto* pane = dynamic_cast<INewObjectPage*>(page)) source = pane->GetEffectSource();
    if (source) {
        obj->Assign(*source);
    } else {
        para->StoreToObject(obj);
    }
    // The sample may carry a transformation and an angle of its own, which are cleared so that the
    // text starts upright. Its anchor, rectangle and rotor are then set to the same place.
    obj->ClearTransformFlags();
    obj->SetAngle(0);
    obj->Data().anchor = r.TopLeft();
    obj->SetRect(r);
    obj->GetRotor().SetRect(r, TRUE);
    InvalidateObj(obj, TRUE);
    obj->SetName(generated);
    step.Commit();
    doc->UpdateViews(Sender(), HINT_AFTER_CHANGE + m_labelNo);
    FinishNewObject(obj, TRUE);
    return obj->GetId();
}

uint32_t CVRNLabelView::CreateCircleTextObject(CObjParaBase* para, CPropertyPage* page) {
    CVRNDoc* doc = GetDoc();
    EndTransformMode();
    CLabelUndoStep step(doc, NewTextHeader(m_labelNo));
    const CRect label = m_outline->GetRect();
    const POINT centre = label.CenterPoint();
    // The circle is centred on the label and the text starts at the middle of the top edge, so the
    // radius is half the label's height: a label of 1000 by 600 at the origin gives the centre
    // (500, 300) and radius 300.
    const POINT start{centre.x, label.top};
    int16_t startAngle = 0;
    const int16_t radius = GetLengthAndAngle(centre, start, &startAngle);
    para->SetName(doc->MakeObjectName(OBJ_TEXTCIR));
    const uint32_t id = doc->AddObject(Sender(), para, m_labelNo, FALSE, TRUE);
    auto* obj = id ? dynamic_cast<CObjTextCir*>(doc->FindObject(m_labelNo, id)) : nullptr;
    if (!obj) return 0;
    const SIZE size = MeasureNewText(obj, nullptr);
    CRect r(start.x, start.y, start.x + size.cx, start.y + size.cy);
    r.NormalizeRect();
    obj->SetRect(r);
    obj->Data().anchor = r.TopLeft();
    obj->CirData().centre = centre;
    // A negative length is raised to 0 before the cast, as it would wrap to a large value in an
    // unsigned WORD.
    obj->CirData().radius = static_cast<WORD>(std::max<int>(radius, 0));
    obj->CirData().startAngle = startAngle;
    SelectObj(obj, FALSE);
    auto* pane = dynamic_cast<INewObjectPage*>(page);
    // The page is asked once the text is complete and selected, and can turn it down. Without such
    // a page the text is kept.
    if (pane && !pane->KeepNewCircleText(obj)) {
        // Taken away again, without a step (and without a set made for it).
        ClearSelection();
        // The selection is cleared first because Restore takes away the object it refers to.
        step.Restore();
        UpdateWindow();
        doc->UpdateViews(Sender(), m_labelNo);
        return 0;
    }
    step.Commit();
    doc->UpdateViews(Sender(), HINT_AFTER_CHANGE + m_labelNo);
    FinishNewObject(obj, FALSE);
    return id;
}

uint32_t CVRNLabelView::CreateBackgroundObject(CObjParaBase* para) {
    CVRNDoc* doc = GetDoc();
    EndTransformMode();
    if (para->GetName().empty()) para->SetName(doc->MakeObjectName(OBJ_EDGE));
    if (CDMObjSet* set = GetObjSet()) {
        for (int i = 0; i < set->GetSize(); ++i) {
            // A label keeps one background. If there is one already, it is refitted to the outline
            // and its id returned, and no second object is added.
            auto* existing = dynamic_cast<CObjEdge*>(set->GetObjAt(i));
            if (!existing) continue;
            ApplyBackground(existing);
            Invalidate(TRUE);
            return existing->GetId();
        }
    }
    const uint32_t id = doc->AddObject(Sender(), para, m_labelNo, TRUE, TRUE);
    if (!id) return 0;
    if (auto* edge = dynamic_cast<CObjEdge*>(doc->GetObjSetMgr().FindObjectById(id)))
        ApplyBackground(edge);
    Invalidate(TRUE);
    if (m_hWnd) SetFocus();
    return id;
}

void CVRNLabelView::ApplyBackground(CObjEdge* edge) {
    if (!edge || !m_outline) return;
    auto copy = edge->CreatePara();
    auto* frame = dynamic_cast<CObjParaFrame*>(copy.get());
    if (!frame) return;
    // The outline's shape is written into a parameter copy through the target and stored back in
    // one go, so the rectangle read from the background further down is already the new one.
    CBackgroundShapeTarget target(*frame);
    CLabelObj::ApplyLabelShape(m_outline.get(), &target);
    frame->StoreToObject(edge);
    const BYTE mode = edge->Data().kind;
    if (mode < 1 || mode > 3) return;
    CObjGraphic& picture = edge->GetPicture();
    // The file is read only when a path is known and neither its bytes nor a bitmap are in memory,
    // and before the picture's rectangle is used below.
    if (!picture.GetPath().empty() && picture.GetFileData().empty() &&
        picture.GetBitmap().GetDib() == nullptr)
        picture.LoadFile(picture.GetNativePath());
    CRect stored = picture.GetRect();
    stored.NormalizeRect();
    // A stored scale of 0 counts as 100 percent. A picture of 400 by 200 at 50 becomes 200 by 100.
    const int percent = edge->Data().scale ? edge->Data().scale : 100;
    const int w = stored.Width() * percent / 100;
    const int h = stored.Height() * percent / 100;
    // Kind 3 stretches the picture over the whole background and ignores the scale; kinds 1 and 2
    // keep the scaled size, placed at the origin.
    CRect r = mode == 3 ? edge->GetRect() : CRect(0, 0, w, h);
    picture.SetRect(r);
    picture.GetRotor().SetRect(r, TRUE);
    picture.SetAngle(0);
}

uint32_t CVRNLabelView::CreatePictureObject(CObjParaBase* para) {
    CVRNDoc* doc = GetDoc();
    EndTransformMode();
    auto* copy = dynamic_cast<CObjParaGraph*>(para);
    if (!copy) return 0;
    // This path names no file to load, so it is emptied, and the picture then has to come from the
    // bitmap or the file bytes. With none of the three, nothing is created.
    if (copy->GetPath() == ".TWAIN") copy->SetPath("");
    if (copy->GetPath().empty() && copy->GetPicture().GetDib() == nullptr &&
        copy->GetFileBytes().empty())
        return 0;
    CRect stored = copy->GetUprightRect();
    stored.NormalizeRect();
    const CRect fitted = FitIntoWorkArea(CVRNDoc::FitPictureRect(
        m_outline->GetRect(), SIZE{stored.Width(), stored.Height()}, SIZE{300, 300}));
    copy->SetRect(fitted, TRUE);
    copy->SetName(doc->MakeObjectName(OBJ_GRAPHIC));
    // The argument para is the same object as copy, so the rectangle and name set above go with
    // it.
    const uint32_t id = doc->AddObject(Sender(), para, m_labelNo, TRUE, TRUE);
    if (!id) return 0;
    CObjBase* obj = doc->FindObject(m_labelNo, id);
    if (obj && obj->IsKeepAspect()) obj->SetKeepAspect(TRUE);
    FinishNewObject(obj, TRUE);
    return id;
}

// Returns the number of entries with a width other than 0, or 0 when no layout is possible. The
// output rectangle is emptied first, so a caller does not see an old value after a failure.
int CVRNLabelView::BarcodeLayout(CObjBarcode* barcode, CDC* dc, CRect* layout) {
    if (layout) layout->SetRectEmpty();
    if (!barcode) return 0;
    // The drawer's own layout: a frame fitted to a measure of its own came
    // out a little smaller than the drawer needs, and the new barcode said
    // its area was too small until the frame was adjusted.
    std::vector<int32_t> widths;
    ::BarcodeLayout laid;
    if (LayoutBarcode(*barcode, dc, barcode->GetRect(), widths, laid) <= 0) return 0;
    const int bars = static_cast<int>(
        std::count_if(widths.begin(), widths.end(), [](int32_t w) { return w != 0; }));
    if (bars == 0) return 0;
    if (layout) *layout = laid.total;
    return bars;
}

void CVRNLabelView::FitBarcodeToBars(CObjBase* obj, const CRect& defaults) {
    auto* barcode = dynamic_cast<CObjBarcode*>(obj);
    if (!barcode) return;
    InvalidateObj(obj, TRUE);
    CRect layout;
    CPreparedDC dc(this, nullptr);
    if (BarcodeLayout(barcode, dc.get(), &layout) <= 0 || layout.IsRectEmpty()) return;
    CRect test = layout;
    test.InflateRect(1, 1);
    // Tested with a margin of one unit on each side. If that does not fit, the barcode keeps its
    // default rectangle.
    if (!CheckPlaceableRect(test, TRUE)) return;
    if (defaults.Width() <= 0 || defaults.Height() <= 0) return;
    // The two sizes act as a ratio from the default frame to the drawer's layout: a default of 300
    // by 300 with a layout of 240 by 150 shrinks to the latter about its centre. The default size
    // must be positive for that, hence the test above.
    barcode->ScaleAboutCenter(SIZE{layout.Width(), layout.Height()},
                              SIZE{defaults.Width(), defaults.Height()});
    InvalidateObj(obj, TRUE);
}
