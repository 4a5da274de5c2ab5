/*
 * Runs the pane page for text set on an arc. Edits land in one static parameter copy, and CanApply
 * lets it through to the selected text only after CheckPlacement has tried it on a throwaway
 * object. The check measures the text, works out the corners of the arc band and the radius that
 * result, and calls Refuse when one does not fit. Refuse reloads the copy from the target, after
 * which CanApply puts the restored values back into the controls.
 */
#include "APP/panes/CircleTextPage.h"

#include "APP/views/VRNLabelView.h"
#include "document/VRNDoc.h"
#include "objects/text/DMDTextObjDrawer2.h"
#include "objects/text/ObjText.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/dialogs/MessageBox.h"

IMPLEMENT_DYNAMIC(CTextCirclePage, CTextNormalPage)

namespace {
// Controls of the plain page that a circle text has no use for.
constexpr int kUnusedControls[] = {IDC_TEXT_AUTOSIZE, 1977, 1978, IDC_ANGLE, IDC_ANGLE_SPIN};
} // namespace

// A default circle text fills the shared copy, so it holds usable values before any object is
// loaded.
CTextCirclePage::CTextCirclePage() : CTextNormalPage(IDD, 0) {
    const CObjTextCir fresh;
    CirclePara().LoadFromObject(&fresh);
}

CObjParaTextCir& CTextCirclePage::CirclePara() {
    static CObjParaTextCir para;
    return para;
}

CObjParaBase* CTextCirclePage::GetParaObject() {
    return &CirclePara();
}

void CTextCirclePage::InitSizeRange() {
    m_sizeBox.m_min = 1;
    m_sizeBox.m_max = 96;
    m_sizeBox.SetDecimals(0);
    m_sizeBox.m_throw = true;
}

BOOL CTextCirclePage::OnInitDialog() {
    // The size box speaks whole points from the start.
    InitSizeRange();
    CTextNormalPage::OnInitDialog();
    for (int id : kUnusedControls)
        if (HWND h = ::GetDlgItem(m_hWnd, id)) {
            ::ShowWindow(h, SW_HIDE);
            ::EnableWindow(h, FALSE);
        }
    return TRUE;
}

void CTextCirclePage::DoDataExchange(CDataExchange* dx) {
    CTextNormalPage::DoDataExchange(dx);
    // Only the showing direction is handled here; OnInward stores the box as soon as it is
    // clicked.
    if (!dx->m_bSaveAndValidate)
        CheckDlgButton(IDC_INWARD, CirclePara().CirData().inside ? BST_CHECKED : BST_UNCHECKED);
    EnableItem(IDC_TEXT_SIZE, TRUE);
}

void CTextCirclePage::OnOptionButton() {
    OnInward();
}

void CTextCirclePage::OnInward() {
    if (m_loading) return;
    const BYTE inside = IsDlgButtonChecked(IDC_INWARD) == BST_CHECKED ? 1 : 0;
    Edit(
        [inside](CObjParaText& p) {
            auto* cir = dynamic_cast<CObjParaTextCir*>(&p);
            if (!cir || cir->CirData().inside == inside) return false;
            cir->CirData().inside = inside;
            return true;
        },
        false);
}

BOOL CTextCirclePage::CanApply() {
    if (CheckPlacement()) return TRUE;
    UpdateData(FALSE);
    return FALSE;
}

BOOL CTextCirclePage::Refuse(UINT messageId, bool repaint) {
    AfxMessageBox(messageId, MB_OK);
    LoadFromObject();
    CVRNLabelView* view = LabelView();
    if (repaint && view) {
        view->Invalidate(TRUE);
        view->UpdateWindow();
        if (CVRNDoc* doc = view->GetDoc())
            doc->UpdateViews(static_cast<CView*>(view), HINT_AFTER_CHANGE + view->GetLabelNo());
    }
    return FALSE;
}

BOOL CTextCirclePage::CheckPlacement() {
    CObjBase* target = GetTargetObject();
    CVRNLabelView* view = LabelView();
    CDC* dc = view ? view->GetMeasureDC() : nullptr;
    // Without a target, view, document or measuring context there is nothing to test against, so
    // the edit passes.
    if (!target || !view || !view->GetDoc() || !dc) return TRUE;
    CObjTextCir probe;
    CirclePara().StoreToObject(&probe);
    POINT extent{0, 0};
    {
        CDMDTextObjDrawer2 drawer(dc, &probe);
        extent = drawer.MeasureText();
    }
    const CRect frame = probe.GetRect();
    const RECT natural{frame.left, frame.top, frame.left + extent.x, frame.top + extent.y};
    CObjTextCir::SArcGeometry arc;
    CObjTextCir::CalcArcGeometry(natural, SIZE{extent.x, extent.y}, view->GetLabelCentre(), &arc);
    // The box starts inside out, so the first point sets all four sides.
    RECT box{32767, 32767, -32768, -32768};
    for (const POINT& p :
         {arc.outerStart, arc.outerEnd, arc.innerStart, arc.innerEnd, arc.outerMiddle}) {
        box.left = std::min<LONG>(box.left, p.x);
        box.top = std::min<LONG>(box.top, p.y);
        box.right = std::max<LONG>(box.right, p.x);
        box.bottom = std::max<LONG>(box.bottom, p.y);
    }
    if (!view->IsPlaceablePoint(POINT{box.left, box.top}) ||
        !view->IsPlaceablePoint(POINT{box.right, box.bottom}))
        return Refuse(IDP_OUT_OF_PLACEABLE_AREA_TEXT, true);
    probe.SetRect(natural);
    probe.CalcRadius();
    // The factor is 1/(2π): a text 627 wide gives 628 * 0.15915 = 99.9, cut to 99, so radius 99 is
    // refused as wrapping over itself and 100 passes.
    const auto minimum =
        static_cast<uint16_t>(static_cast<int>((extent.x + 1) * 0.15915494309189535));
    const auto radius = static_cast<uint16_t>(probe.CirData().radius);
    if (radius <= minimum) return Refuse(IDP_TEXT_WRAPS_ROUND, false);
    // A band taller than the radius would reach past the centre of the circle.
    if (radius < extent.y) return Refuse(IDP_TEXT_NO_ROOM, false);
    return TRUE;
}
