// Template placement, the clipboard copy and paste of the label document.
#include <algorithm>
#include <cstring>

#include "document/DocApp.h"
#include "document/VRNDoc.h"
#include "document/VRNTemplateDoc.h"
#include "document/papers/ChangeOrient.h"
#include "objects/model/ObjParaFrame.h"
#include "objects/model/ObjVisitors.h"
#include "objects/pictures/ObjBackground.h"
#include "objects/pictures/ObjPicture.h"
#include "objects/shapes/RectRotor.h"
#include "objects/text/ObjText.h"
#include "platform/archive/Archive.h"
#include "platform/archive/Exception.h"
#include "platform/archive/MemFile.h"
#include "platform/archive/SharedFile.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"

namespace {

// A background's parameter copy taking a label outline.
class CFrameShapeTarget : public ILabelShapeTarget {
public:
    // Keeps a reference, so the parameter copy must outlive this target; FitTemplateObjects uses
    // both within one block.
    explicit CFrameShapeTarget(CObjParaFrame& para) : m_para(para) {}
    void SetShapeRect(const RECT& rect, BOOL flag) override { m_para.SetRect(rect, flag); }
    void SetShapeKind(int kind) override { m_para.Data().outline = static_cast<WORD>(kind); }
    // The background's rectangle is the bleed rectangle already.
    void SetShapeBleed(int) override {}
    void SetShapeCorner(int radius) override { m_para.Data().radius = static_cast<WORD>(radius); }
    void SetShapeHoleRect(const RECT& hole) override { m_para.Data().inner = hole; }

private:
    CObjParaFrame& m_para;
};

RECT Transposed(const RECT& r) {
    // Exchanges the axes about the origin, so the position changes as well as the shape: {10, 20,
    // 110, 70} becomes {20, 10, 70, 110}, and 100 by 50 becomes 50 by 100.
    return RECT{r.top, r.left, r.bottom, r.right};
}

RECT MovedToOrigin(RECT r) {
    return RECT{0, 0, r.right - r.left, r.bottom - r.top};
}

enum class PictureTurn { None, Transpose, Turn90, TurnMinus90 };

// What a placed background does with its embedded picture, by the
// template's face angle a, the target's b, the trailer mode m and the kind k.
PictureTurn EmbeddedPictureTurn(int a, int b, int m, int k) {
    // Only whether an angle is zero matters, not its size. With a = 90 and b = 0, kind 2 and mode
    // 2 give TurnMinus90, while kind 1 and mode 1 give Transpose. With a = 0 and b = 90, kind 2
    // gives Turn90 whatever the mode.
    if (a != 0 && b == 0) {
        if (k == 2 && m == 2) return PictureTurn::TurnMinus90;
        if ((k == 2 && m == 1) || (k == 1 && m == 2)) return PictureTurn::None;
        return PictureTurn::Transpose;
    }
    if (a != 0) return (m == 1 && k == 2) ? PictureTurn::Turn90 : PictureTurn::Transpose;
    if (b == 0) return PictureTurn::None;
    if (k == 2) return PictureTurn::Turn90;
    return m == 2 ? PictureTurn::Transpose : PictureTurn::None;
}

} // namespace

// Changes the caller's rectangles in place so that the scaling compares matching sides. The result
// says whether dest was transposed, not source: for m = 2, k = 2, a = 90 and b = 0 only source
// turns and the result is FALSE. FitTemplateObjects needs this to place the centre of a circular
// text.
BOOL CVRNDoc::TurnPlacementRects(int m, int k, int a, int b, RECT& source, RECT& dest) {
    BOOL swapped = FALSE;
    if ((m == 1 && k == 1 && a != 0) || (m == 2 && k == 1 && b != 0)) {
        source = Transposed(source);
        dest = Transposed(dest);
        swapped = TRUE;
    } else if (m == 1 && k == 2 && b != 0) {
        dest = Transposed(dest);
        swapped = TRUE;
    } else if (m == 2 && k == 2) {
        if (b != 0) {
            dest = Transposed(dest);
            swapped = TRUE;
        }
        if (a != 0) source = Transposed(source);
    }
    return swapped;
}

CRect CVRNDoc::FitPictureRect(const RECT& target, SIZE size, SIZE minimum) {
    double w = size.cx, h = size.cy;
    // Takes the larger ratio, so that both sides reach the minimum while the proportions hold. A
    // side of zero counts as ratio 0 and avoids the division.
    const double g = std::max(w > 0 ? minimum.cx / w : 0.0, h > 0 ? minimum.cy / h : 0.0);
    int iw = size.cx, ih = size.cy;
    if (g > 1) {
        iw = static_cast<int>(g * iw);
        ih = static_cast<int>(g * ih);
    }
    const int tw = target.right - target.left, th = target.bottom - target.top;
    // Shrinking comes after growing, so the target wins over the minimum. A picture of 1000 by 500
    // with a target of 400 by 300 gives u = 2.5, hence 400 by 200, centred from 50 to 250 in
    // height.
    const double u = std::max(tw > 0 ? static_cast<double>(iw) / tw : 0.0,
                              th > 0 ? static_cast<double>(ih) / th : 0.0);
    if (u > 1) {
        iw = static_cast<int>(iw / u);
        ih = static_cast<int>(ih / u);
    }
    CRect r(0, 0, iw, ih);
    r.OffsetRect((target.left + target.right) / 2 - iw / 2,
                 (target.top + target.bottom) / 2 - ih / 2);
    // A very long, thin picture could shrink to almost nothing; at least 8 units stay on each
    // side. The extra goes to the bottom or right, so the picture may then stand slightly off
    // centre.
    if (r.Height() < 8) r.bottom = r.top + 8;
    if (r.Width() < 8) r.right = r.left + 8;
    return r;
}

// Works on the template's own objects: turns them, scales them to the label, fits them one by one
// and hands them to target last. The order counts, because the fitting reads positions that the
// scaling and shifting have settled. The template must already be loaded.
void CVRNDoc::PlaceTemplate(CVRNTemplateDoc& templ, int label, CDMObjArray& target, int k, int b,
                            BOOL fitWithBleed) {
    CLabelObj* outline = templ.GetLabelShape();
    if (!outline) {
        // The user exception follows the box, and PasteFromClipboard swallows that kind, so the
        // user is told once.
        AfxMessageBox(IDP_NO_LABEL_SHAPE, MB_ICONERROR);
        AfxThrowUserException();
    }
    // Read from the template after its load, as the mode and the face angle found there may differ
    // from what the caller set beforehand.
    const int m = templ.m_trailerMode;
    const int a = templ.m_faceAngle;
    const CRect bleedRect = outline->GetBleedRect();
    CDMObjArray& objects = templ.GetObjects();

    // The objects are turned to the face they go to first.
    CChangeOrient pre;
    pre.m_width = bleedRect.Width();
    pre.m_height = bleedRect.Height();
    pre.m_doc = this;
    if (m == 2 && k == 1 && a != b) {
        pre.m_fromAngle = 0;
        pre.m_toAngle = b;
        pre.m_label = -1;
        pre.RelayArray(objects);
    } else if (m == 1 && k == 2 && a != 0) {
        pre.m_fromAngle = 0;
        pre.m_toAngle = -90;
        pre.m_label = label;
        pre.RelayArray(objects);
    }

    // Label 0 has no rectangle to fit: the objects go to the target at the template's size, apart
    // from the turn above.
    if (label != 0) {
        RECT source, dest;
        int extra = 0;
        if (fitWithBleed) {
            source = bleedRect;
            dest = GetLabelRect(label, TRUE);
        } else {
            const int e = outline->GetBleed();
            // Positions count from the corner of the bleed, so the template's bleed is taken off
            // before scaling and the sheet's own is added afterwards. With bleeds of 30 and 20 and
            // equal label sizes, an object at 130 goes to 100 and ends at 120.
            if (e != 0) objects.OffsetObjects(POINT{-e, -e}, nullptr);
            source = outline->GetRect();
            dest = GetLabelRect(label, FALSE);
            if (const CLabelObj* sheet = GetLabelShape()) extra = sheet->GetBleed();
        }
        const BOOL swapped = TurnPlacementRects(m, k, a, b, source, dest);
        CRect allowed = GetLabelWorkArea(label);
        // The margin holds for the single objects fitted below, not for the scaling of the whole
        // design.
        allowed.DeflateRect(22, 22);
        ScaleObjectsToRect(objects, source, dest);
        if (extra != 0) objects.OffsetObjects(POINT{extra, extra}, nullptr);
        if (GetFormManager())
            FitTemplateObjects(objects, label, dest, swapped, m, k, a, b, allowed);
    }
    target.AddObjects(objects, nullptr);
}

// Backgrounds take on the label's outline and may fill it all. Other objects are made smaller only
// when their bounds leave allowed, and texts are refitted at the end because their frame may have
// changed.
void CVRNDoc::FitTemplateObjects(CDMObjArray& objects, int label, const RECT& dest, BOOL swapped,
                                 int m, int k, int a, int b, const RECT& allowed) {
    const CRect withBleed = GetLabelRect(label, TRUE);
    for (int i = 0; i < objects.GetSize(); ++i) {
        CObjBase* obj = objects.GetObjAt(i);
        RECT r{};
        if (obj->GetType() == OBJ_EDGE) {
            auto* edge = static_cast<CObjEdge*>(obj);
            // Labels count from 1 here and shapes from 0. A clone is used because its rectangle is
            // changed next, which must not touch the sheet's own shape.
            std::unique_ptr<CLabelObj> shape = GetFormManager()->CloneLabelShape(label - 1);
            if (shape) {
                CRect rect = GetLabelRect(label, FALSE);
                // Measured from the corner of dest, so when dest includes the bleed the outline
                // lies inside it by the width of the bleed.
                rect.OffsetRect(-dest.left, -dest.top);
                shape->SetRect(rect);
                std::unique_ptr<CObjParaBase> base = edge->CreatePara();
                if (auto* para = dynamic_cast<CObjParaFrame*>(base.get())) {
                    CFrameShapeTarget shapeTarget(*para);
                    CLabelObj::ApplyLabelShape(shape.get(), &shapeTarget);
                    const CRect pr = para->GetUprightRect();
                    if (pr.left != 0 || pr.top != 0) para->SetRect(MovedToOrigin(pr), TRUE);
                    // The outline was written into a copy of the parameters; without this the
                    // background would keep its old shape.
                    para->StoreToObject(edge);
                }
            }
            if (edge->HasPicture()) {
                CObjGraphic& picture = edge->GetPicture();
                // For this kind the picture's rectangle is never transposed here, though the turns
                // below still apply to it.
                const bool keepRect = edge->Data().kind == 3;
                auto turn = [&](int to) {
                    CChangeOrient orient;
                    orient.m_label = label;
                    // The turn works with the label's size including the bleed.
                    orient.m_width = withBleed.Width();
                    orient.m_height = withBleed.Height();
                    orient.m_doc = this;
                    orient.m_fromAngle = 0;
                    orient.m_toAngle = to;
                    orient.RelayObject(&picture, nullptr, TRUE);
                };
                switch (EmbeddedPictureTurn(a, b, m, k)) {
                case PictureTurn::Transpose:
                    if (!keepRect) picture.SetRect(Transposed(picture.GetRect()));
                    break;
                case PictureTurn::Turn90:
                    turn(90);
                    break;
                case PictureTurn::TurnMinus90:
                    turn(-90);
                    // A turn by -90 is followed by a transposed rectangle, a turn by 90 is not.
                    if (!keepRect) picture.SetRect(Transposed(picture.GetRect()));
                    break;
                case PictureTurn::None:
                    break;
                }
            }
            // A background is meant to reach the edge, so it skips the limit to the allowed area.
            continue;
        }
        if (obj->GetType() == OBJ_TEXTCIR) {
            auto* circle = static_cast<CObjTextCir*>(obj);
            CRect label0 = withBleed;
            label0.OffsetRect(-label0.left, -label0.top);
            POINT centre{(label0.left + label0.right) / 2, (label0.top + label0.bottom) / 2};
            // The objects are still in the turned layout when dest was transposed, so the centre
            // must be too: a label of 600 by 400 has its centre at (300, 200), which becomes (200,
            // 300).
            if (swapped) std::swap(centre.x, centre.y);
            circle->CirData().centre = centre;
            // The radius and the angle are worked out again once the new centre is in place.
            circle->CalcRadius();
            circle->CalcArcAngle();
            const RECT frame = circle->GetRect();
            CObjTextCir::SArcGeometry g;
            CObjTextCir::CalcArcGeometry(
                frame, SIZE{frame.right - frame.left, frame.bottom - frame.top}, centre, &g);
            const POINT points[] = {g.outerStart, g.outerEnd, g.innerStart, g.innerEnd,
                                    g.outerMiddle};
            // The bounds come from five points of the arc and not from the whole circle; a short
            // arc would otherwise be shrunk for space it does not use.
            r = RECT{points[0].x, points[0].y, points[0].x, points[0].y};
            for (const POINT& p : points) {
                r.left = std::min(r.left, p.x);
                r.top = std::min(r.top, p.y);
                r.right = std::max(r.right, p.x);
                r.bottom = std::max(r.bottom, p.y);
            }
        } else {
            r = obj->GetRotor().GetBounds();
        }
        const CRect v(allowed);
        // PtInRect leaves out the right and bottom edges, so bounds that end exactly there also
        // get in; their kept part is then the full size and the scale is 1.
        if (!v.PtInRect(CPoint(r.left, r.top)) || !v.PtInRect(CPoint(r.right, r.bottom))) {
            const RECT kept{std::max(r.left, v.left), std::max(r.top, v.top),
                            std::min(r.right, v.right), std::min(r.bottom, v.bottom)};
            // Scales by the part that lies inside: bounds of 600 by 100 from the origin and an
            // allowed area from (22, 22) to (578, 378) leave 556 by 78, so the factors are 556/600
            // and 78/100.
            obj->ScaleBy(SIZE{kept.right - kept.left, kept.bottom - kept.top},
                         SIZE{r.right - r.left, r.bottom - r.top});
        }
        if (auto* text = dynamic_cast<CObjText*>(obj)) {
            IVRNDocView* view = FindLabelView(label);
            // The label's own view is asked first and the sheet's view second. With neither open,
            // the text is refitted with a null context.
            CDC* dc = view ? view->GetMeasureDC() : nullptr;
            if (!dc)
                if (IVRNDocView* sheet = FindFormView()) dc = sheet->GetMeasureDC();
            text->RefitAutoSize(dc);
        }
    }
}

// ---- the clipboard ---------------------------------------------------------------

HGLOBAL CVRNDoc::CopyLabelAsTemplate(CDMObjArray& objects, int mode, int faceAngle) {
    // Without an outline there is nothing to build a template from, and the result is null.
    // Otherwise the caller owns the returned block and must free it or hand it on.
    CLabelObj* shape = GetLabelShape();
    if (!shape) return nullptr;
    CVRNTemplateDoc templ(0, &m_mergeTable, nullptr);
    CSharedFile file(GMEM_MOVEABLE | GMEM_ZEROINIT, 4096);
    templ.SetLabelShape(shape);
    templ.m_faceAngle = faceAngle;
    templ.m_trailerMode = static_cast<WORD>(mode);
    templ.BorrowObjects(objects);
    {
        CArchive ar(&file, CArchive::store, 4096);
        templ.Serialize(ar);
        templ.ReleaseBorrowed();
        // Closing writes out what the archive still buffers, so it has to come before the block is
        // detached.
        ar.Close();
    }
    return file.Detach();
}

// FALSE means only that there was no outline to copy. A reported failure or a clipboard that would
// not open also returns TRUE, so TRUE does not prove that anything was copied.
BOOL CVRNDoc::CopyToClipboard(IVRNDocView* view, CDMObjArray& objects, int mode, int faceAngle) {
    HGLOBAL block = nullptr;
    try {
        block = CopyLabelAsTemplate(objects, mode, faceAngle);
    } catch (CException& e) {
        ReportException(e);
        return TRUE;
    }
    if (!block) return FALSE;
    if (!OpenClipboard(view ? view->GetViewWindow() : nullptr)) {
        // Until SetClipboardData takes it the block is ours to free; afterwards it belongs to the
        // system.
        GlobalFree(block);
        return TRUE;
    }
    EmptyClipboard();
    SetClipboardData(GetDocumentApp().GetTemplateClipboardFormat(), block);
    CloseClipboard();
    return TRUE;
}

BOOL CVRNDoc::IsPasteFormat(UINT format) {
    return format == GetDocumentApp().GetTemplateClipboardFormat() || format == CF_BITMAP ||
           format == CF_DIB;
}

int CVRNDoc::CanPaste(IVRNDocView* view, CCmdUI* ui) {
    // Stays 0 when the clipboard cannot be opened, so paste is then disabled as if nothing
    // suitable were there.
    int found = 0;
    if (OpenClipboard(view ? view->GetViewWindow() : nullptr)) {
        for (UINT format = EnumClipboardFormats(0); format != 0;
             format = EnumClipboardFormats(format)) {
            if (IsPasteFormat(format)) {
                found = 1;
                break;
            }
        }
        CloseClipboard();
    }
    if (ui) ui->Enable(found);
    return found;
}

void CVRNDoc::PasteFromClipboard(IVRNDocView* view, CDMObjArray& target, int label, int kind,
                                 int angle) {
    // A picture takes precedence when the clipboard holds a template as well. A plain bitmap is
    // enough, because the system derives a CF_DIB from it, the format PastePicture asks for.
    if (IsClipboardFormatAvailable(CF_DIB) || IsClipboardFormatAvailable(CF_BITMAP)) {
        PastePicture(view, target, label, kind, angle);
        return;
    }
    std::vector<BYTE> bytes;
    if (!OpenClipboard(view ? view->GetViewWindow() : nullptr)) return;
    if (HANDLE data = GetClipboardData(GetDocumentApp().GetTemplateClipboardFormat())) {
        auto block = static_cast<HGLOBAL>(data);
        const size_t size = GlobalSize(block);
        if (const void* p = GlobalLock(block)) {
            // The bytes are copied so that the clipboard can be closed before the template is
            // placed, which may show a box and take time.
            bytes.assign(static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + size);
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    if (bytes.empty()) return;
    // The clipboard's bytes come from outside: read like any file.
    try {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load, 4096);
        // A user exception from here is dropped silently, since its box has been shown; other
        // exceptions are reported.
        PlaceTemplateImage(target, ar, label, kind, angle);
    } catch (CUserException&) {
    } catch (CException& e) {
        ReportException(e);
    }
}

// Catches nothing: a damaged block ends in an exception that the caller has to handle.
int CVRNDoc::PasteTemplateMemory(CDMObjArray& target, HGLOBAL block, int label, int kind,
                                 int angle) {
    CSharedFile file;
    file.SetHandle(block, FALSE);
    CArchive ar(&file, CArchive::load, 4096);
    return PlaceTemplateImage(target, ar, label, kind, angle);
}

int CVRNDoc::PlaceTemplateImage(CDMObjArray& target, CArchive& ar, int label, int kind, int angle) {
    CVRNTemplateDoc templ(0, &m_mergeTable, &m_formFields);
    // Set before the load; PlaceTemplate and the test below go by whatever value Serialize leaves
    // there.
    templ.m_trailerMode = static_cast<WORD>(kind);
    templ.Serialize(ar);
    PlaceTemplate(templ, label, target, kind, angle, TRUE);
    // When both the template and the target are of kind 1, the label's set takes over the
    // template's face angle, and an open view is shown again to match.
    if (templ.m_trailerMode == 1 && kind == 1 &&
        m_objSets.GetSetAngle(label) != templ.m_faceAngle) {
        m_objSets.SetSetAngle(label, templ.m_faceAngle);
        if (IVRNDocView* view = FindLabelView(label)) view->ShowLabel();
    }
    // The number of all objects in target, including those that were there before.
    return target.GetSize();
}

void CVRNDoc::PastePicture(IVRNDocView* view, CDMObjArray& target, int label, int kind, int angle) {
    if (!OpenClipboard(view ? view->GetViewWindow() : nullptr)) return;
    CObjGraphic* picture = nullptr;
    if (HANDLE dib = GetClipboardData(CF_DIB)) {
        picture = static_cast<CObjGraphic*>(target.CreateObject(OBJ_GRAPHIC, nullptr));
        // The object already belongs to target, so a failed image has to be deleted there. The
        // handle belongs to the clipboard, so the image is taken before the clipboard closes.
        if (picture && !picture->SetImageFromDIB(static_cast<HGLOBAL>(dib))) {
            target.DeleteObject(picture);
            picture = nullptr;
        }
    }
    CloseClipboard();
    if (!picture) return;
    CRect l = GetLabelRect(label, TRUE);
    CRectRotor turned;
    turned.SetRect(l, TRUE);
    turned.Rotate(static_cast<int16_t>(angle));
    RECT b{};
    turned.CalcBounds(&b);
    CRect bounds(b);
    // Shifted before l itself is moved to the origin, because it needs the old corner of l.
    bounds.OffsetRect(-l.left, -l.top);
    l.OffsetRect(-l.left, -l.top);
    const CSize size = picture->GetBitmap().GetSize();
    // The picture's own size is also the minimum, so it is never enlarged to fill the label, only
    // shrunk when too large, apart from the least side of 8.
    const CRect fitted = FitPictureRect(l, SIZE{size.cx, size.cy}, SIZE{size.cx, size.cy});
    picture->SetRect(fitted);
    picture->SetName(MakeObjectName(OBJ_GRAPHIC));
    picture->SetKeepAspect(TRUE);
    if (kind == 1) {
        // Fitted upright first and then turned; the shift that follows brings it from the upright
        // label's centre to that of the turned label's bounds.
        if (angle != 0) RotateObjectTo(picture, angle);
        const CPoint cb = bounds.CenterPoint(), cl = l.CenterPoint();
        picture->OffsetBy(POINT{cb.x - cl.x, cb.y - cl.y});
    }
}
