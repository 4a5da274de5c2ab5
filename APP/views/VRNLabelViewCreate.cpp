// New objects from the property panes: the pane fills a parameter copy and
// the label view places it on its label at the kind's default size, as one
// undo step, and makes it the selection.
#include <algorithm>

#include "APP/views/VRNLabelView.h"
#include "document/LabelObj.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/ObjSet.h"

CRect CVRNLabelView::DefaultObjectRect(const CLabelObj* outline, int widthMm, int heightMm) const {
    if (!outline) return CRect();
    const CRect label = outline->GetRect();
    const int w = std::min(widthMm * 10, label.Width());
    const int h = std::min(heightMm * 10, label.Height());
    const int left = label.left + (label.Width() - w) / 2;
    const int top = label.top + (label.Height() - h) / 2;
    return CRect(left, top, left + w, top + h);
}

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
    const CRect area = GetWorkArea();
    const CSize minimum = DeviceToLogicalSize(SIZE{16, 16});
    r.NormalizeRect();
    if (r.Width() < std::abs(minimum.cx)) r.right = r.left + std::abs(minimum.cx);
    if (r.Height() < std::abs(minimum.cy)) r.bottom = r.top + std::abs(minimum.cy);
    if (r.Width() > area.Width()) {
        const int excess = r.Width() - area.Width();
        r.left += excess / 2;
        r.right -= excess - excess / 2;
    }
    if (r.Height() > area.Height()) {
        const int excess = r.Height() - area.Height();
        r.top += excess / 2;
        r.bottom -= excess - excess / 2;
    }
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

uint32_t CVRNLabelView::CreateObjectFromPara(CObjParaBase* para, CPropertyPage* /*page*/,
                                             int /*flag*/) {
    CVRNDoc* doc = GetDoc();
    if (!para || !doc || m_labelNo == 0) return 0;
    EndTransformMode();
    para->Header().angle = 0;
    para->GetLink().SetColumn(-1);
    const WORD type = para->GetType();
    CRect r;
    switch (type) {
    case OBJ_TEXT:
        r = DefaultTextRect(m_outline.get());
        break;
    case OBJ_QRCODE:
        r = DefaultObjectRect(m_outline.get(), 20, 20);
        break;
    case OBJ_LINE:
    case OBJ_RECT:
    case OBJ_ELLIPSE:
    case OBJ_BEZIER:
    case OBJ_TEXTTRF:
    case OBJ_TEXTCIR:
    case OBJ_GRAPHIC:
    case OBJ_SHAPESMPL:
    case OBJ_BARCODE:
        r = DefaultObjectRect(m_outline.get(), 30, 30);
        break;
    default:
        return 0;
    }
    para->SetRect(FitIntoWorkArea(r), TRUE);
    para->SetName(doc->MakeObjectName(type));
    const uint32_t id = doc->AddObject(Sender(), para, m_labelNo, TRUE, TRUE);
    if (!id) return 0;
    ClearSelection();
    CObjBase* obj = SelectObjById(id, FALSE);
    UpdatePropertyPane(obj, TRUE);
    if (obj) InvalidateObj(obj, TRUE);
    SetFocus();
    return id;
}
