/*
 * Shows and edits the line, ellipse and rectangle shapes of the label view in a tabbed pane, whose
 * sheet also holds three further pages. A page works on a parameter copy of its own: selecting an
 * object loads the copy, and a control's handler calls Edit, which writes either to every suitable
 * object of a multiple selection or, through the copy, to the single target. Reads and writes of a
 * shape property go through GetShapeValue and SetShapeValue, which hide the different data
 * layouts. The copies are function statics, so they outlive the pane and also supply the values
 * for a newly pasted object.
 */
#include "APP/panes/FigurePane.h"

#include "APP/views/LabelEditBridge.h"
#include "APP/views/StUndoRegister.h"
#include "APP/views/VRNLabelView.h"
#include "document/VRNDoc.h"
#include "document/undo/CmdPacket.h"
#include "framework/pickers/ColorTable.h"
#include "framework/pickers/PaletteWnd.h"
#include "objects/model/ParaShape.h"
#include "platform/ui/dialogs/ColorDialog.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "resources/lumora/LumoraIds.h"

#include <algorithm>
#include <cstdio>

IMPLEMENT_DYNCREATE(CFigurePropView, CVRNPropertyView)

namespace {

// The first message arrives at the pane dialog as a question; the second carries the answer, a
// topic number, to the main window.
constexpr UINT WM_VRN_HELP_QUERY = 0x806E;
constexpr UINT WM_VRN_HELP_TOPIC = 0x806F;

// The position in this list is the stored line pattern: the combo index is written to lineType and
// read back from it unchanged, so the order must stay as it is.
constexpr const char* kPatternNames[] = {"実線",     "点線(丸)", "点線(角)", "破線",
                                         "一点鎖線", "長破線",   "長鎖線",   "長二点鎖線"};

// Width and pattern fields of the four vector kinds.
WORD* WidthField(CObjParaBase& para) {
    if (auto* p = dynamic_cast<CObjParaLine*>(&para)) return &p->Data().lineWidth;
    if (auto* p = dynamic_cast<CObjParaCurve*>(&para)) return &p->Data().lineWidth;
    if (auto* p = dynamic_cast<CObjParaRect*>(&para)) return &p->Data().lineWidth;
    if (auto* p = dynamic_cast<CObjParaEllipse*>(&para)) return &p->Data().lineWidth;
    return nullptr;
}
// Like WidthField, this returns a pointer into the caller's object, valid only as long as that
// object lives, and null for a kind that has no such field.
WORD* PatternField(CObjParaBase& para) {
    if (auto* p = dynamic_cast<CObjParaLine*>(&para)) return &p->Data().lineType;
    if (auto* p = dynamic_cast<CObjParaCurve*>(&para)) return &p->Data().lineType;
    if (auto* p = dynamic_cast<CObjParaRect*>(&para)) return &p->Data().lineType;
    if (auto* p = dynamic_cast<CObjParaEllipse*>(&para)) return &p->Data().lineType;
    return nullptr;
}
// The fill kinds differ from the line kinds: a line or curve has no fill field, while a sample
// shape has one although it has no width or pattern field here.
WORD* FillField(CObjParaBase& para) {
    if (auto* p = dynamic_cast<CObjParaRect*>(&para)) return &p->Data().fillKind;
    if (auto* p = dynamic_cast<CObjParaEllipse*>(&para)) return &p->Data().fillKind;
    if (auto* p = dynamic_cast<CObjParaShapeSmpl*>(&para)) return &p->Data().fillKind;
    return nullptr;
}
// Having a width field serves as the test for having a line at all. The cast only satisfies
// WidthField's signature; nothing is written.
bool HasLine(const CObjParaBase& para) {
    return WidthField(const_cast<CObjParaBase&>(para)) != nullptr;
}

CVRNDoc* DocOf(CVRNLabelView* view) {
    return view ? view->GetDoc() : nullptr;
}

} // namespace

// Gives 0 for a property the kind does not have, so a caller cannot tell "absent" from a real 0.
// The colours sit in the common header and are returned for every kind, even one that
// SetShapeValue would refuse. The const_cast is needed by the field helpers; the object is only
// read.
int GetShapeValue(const CObjParaBase& para, ShapeValue what) {
    auto& p = const_cast<CObjParaBase&>(para);
    switch (what) {
    case ShapeValue::FillKind:
        return FillField(p) ? *FillField(p) : 0;
    case ShapeValue::LineWidth:
        return WidthField(p) ? *WidthField(p) : 0;
    case ShapeValue::LinePattern:
        return PatternField(p) ? *PatternField(p) : 0;
    case ShapeValue::LineColor:
        return static_cast<int>(para.GetHeader().color1);
    case ShapeValue::FillColor:
        return static_cast<int>(para.GetHeader().color2);
    case ShapeValue::RoundRate:
        if (auto* r = dynamic_cast<CObjParaRect*>(&p)) return r->Data().rounding;
        return 0;
    case ShapeValue::Arrow:
        if (auto* l = dynamic_cast<CObjParaLine*>(&p)) return l->Data().arrowKind;
        return 0;
    }
    return 0;
}

// Returns FALSE and leaves the object untouched when its kind lacks the property; EditSelection
// relies on this to skip such objects within a mixed selection.
BOOL SetShapeValue(CObjParaBase& para, ShapeValue what, int value) {
    switch (what) {
    case ShapeValue::FillKind:
        if (WORD* f = FillField(para)) return *f = static_cast<WORD>(value), TRUE;
        return FALSE;
    case ShapeValue::LineWidth:
        if (WORD* w = WidthField(para)) return *w = static_cast<WORD>(value), TRUE;
        return FALSE;
    case ShapeValue::LinePattern:
        if (WORD* t = PatternField(para)) return *t = static_cast<WORD>(value), TRUE;
        return FALSE;
    case ShapeValue::LineColor:
        // The header has a line colour for every kind, so the check keeps it from being changed on
        // kinds without a line.
        if (!HasLine(para)) return FALSE;
        para.Header().color1 = static_cast<COLORREF>(value);
        return TRUE;
    case ShapeValue::FillColor:
        // Lines and curves accept the second colour even though they have no fill field; only the
        // remaining kinds without a fill are refused.
        if (!FillField(para) && !dynamic_cast<CObjParaLine*>(&para) &&
            !dynamic_cast<CObjParaCurve*>(&para))
            return FALSE;
        para.Header().color2 = static_cast<COLORREF>(value);
        return TRUE;
    case ShapeValue::RoundRate:
        if (auto* r = dynamic_cast<CObjParaRect*>(&para)) {
            // The rate is a percentage and is clamped, and the older yes/no flag is kept in step
            // with it: 130 is stored as 100 with the flag set, -5 as 0 with the flag cleared.
            r->Data().rounding = static_cast<WORD>(std::clamp(value, 0, 100));
            r->Data().oldRounded = r->Data().rounding != 0;
            return TRUE;
        }
        return FALSE;
    case ShapeValue::Arrow:
        if (auto* l = dynamic_cast<CObjParaLine*>(&para)) {
            // The kind and its flag have to change together: kind 2 sets the flag, kind 0 clears
            // it.
            l->Data().arrowKind = static_cast<WORD>(value);
            l->Data().arrowFlag = value != 0;
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// Null when the main frame's label access is not a CLabelEditBridge, or when the bridge has no
// view, so callers must test the result.
CVRNLabelView* ActiveLabelView() {
    auto* bridge = dynamic_cast<CLabelEditBridge*>(MainFrameLabelAccess());
    return bridge ? bridge->GetView() : nullptr;
}

// The table belongs to the document of the active view; the pointer is borrowed and is null
// without a view or document.
const CTextTable* LinkTableOfActiveView() {
    CVRNLabelView* view = ActiveLabelView();
    CVRNDoc* doc = view ? view->GetDoc() : nullptr;
    return doc ? &doc->GetMergeTable() : nullptr;
}

// ---- CFigureBasePage ---------------------------------------------------------------------

CFigureBasePage::CFigureBasePage(UINT templateId) : CVRNFilePreviewPage(templateId, 0) {
    // Handlers are mapped for the full set of controls, although a page's template may lack some
    // of them; a missing control simply sends no command.
    MapCommand(IDC_LINE_WIDTH_DROP, [this] { OnLineWidthButton(); });
    MapCommand(IDC_FILL_KIND_DROP, [this] { OnFillKindButton(); });
    MapCommand(IDC_LINE_COLOR_BAR, [this] { OnColorButton(IDC_LINE_COLOR_BAR); });
    MapCommand(IDC_FILL_COLOR_BAR, [this] { OnColorButton(IDC_FILL_COLOR_BAR); });
    MapCommand(IDC_LINE_COLOR_DROP, [this] { OnColorDrop(IDC_LINE_COLOR_DROP); });
    MapCommand(IDC_FIGURE_FILL_COLOR_DROP, [this] { OnColorDrop(IDC_FIGURE_FILL_COLOR_DROP); });
    MapCommand(IDC_NO_FILL, [this] { OnNoFill(); });
    MapControl(CBN_SELCHANGE, IDC_LINE_PATTERN, [this] { OnLinePatternChange(); });
    MapMessage(ColorChangedMessage(), [this](WPARAM w, LPARAM l) { return OnPaletteColor(w, l); });
}

// Changes only the page's copy: no object is touched, no undo step is made, and a property the
// kind lacks is silently ignored.
void CFigureBasePage::SetOwn(ShapeValue what, int value) {
    if (CObjParaBase* para = GetParaObject()) SetShapeValue(*para, what, value);
}

int CFigureBasePage::GetValue(ShapeValue what) {
    CObjParaBase* para = GetParaObject();
    return para ? GetShapeValue(*para, what) : 0;
}

std::string CFigureBasePage::GetName() {
    CObjParaBase* para = GetParaObject();
    return para ? para->GetName() : std::string();
}

int CFigureBasePage::GetAngle() {
    CObjParaBase* para = GetParaObject();
    return para ? para->GetAngle() : 0;
}

CObjBase* CFigureBasePage::GetTargetObject() {
    CVRNObjDialog* owner = GetOwnerDialog();
    return owner ? owner->GetObject() : nullptr;
}

// The target can be of another kind than the one this page edits, for instance when its page is
// not the one in front; renaming is then refused.
BOOL CFigureBasePage::RenameObject(const std::string& oldName, const std::string& newName) {
    CObjBase* target = GetTargetObject();
    if (!target || target->GetType() != GetParaType()) return FALSE;
    return CVRNPropertyPage::RenameObject(oldName, newName);
}

// An object of another kind, or null, leaves the copy with its previous values, which then serve
// as the starting values for a new object.
void CFigureBasePage::ShowObject(CObjBase* obj) {
    CObjParaBase* para = GetParaObject();
    if (obj && para && obj->GetType() == para->GetType()) para->LoadFromObject(obj);
}

BOOL CFigureBasePage::OnInitDialog() {
    CVRNFilePreviewPage::OnInitDialog();
    // The page templates differ in their controls, so each control is subclassed only where it
    // exists. Later code tests m_hWnd of the member to learn whether the page has it.
    if (Has(IDC_LINE_PATTERN)) {
        m_patternCombo.SubclassDlgItem(IDC_LINE_PATTERN, this);
        for (const char* name : kPatternNames)
            m_patternCombo.AddString(name);
        // Index -1 addresses the combo's selection field rather than an item of its list.
        m_patternCombo.SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 13);
    }
    auto subclass = [this](CWnd& control, int id) {
        if (Has(id)) control.SubclassDlgItem(id, this);
    };
    subclass(m_lineWidthView, IDC_LINE_WIDTH_VIEW);
    subclass(m_fillKindView, IDC_FILL_KIND_VIEW);
    subclass(m_lineWidthDrop, IDC_LINE_WIDTH_DROP);
    subclass(m_fillKindDrop, IDC_FILL_KIND_DROP);
    subclass(m_lineColorDrop, IDC_LINE_COLOR_DROP);
    subclass(m_fillColorDrop, IDC_FIGURE_FILL_COLOR_DROP);
    subclass(m_lineColorBar, IDC_LINE_COLOR_BAR);
    subclass(m_fillColorBar, IDC_FILL_COLOR_BAR);
    // The angle field covers whole degrees from 0 to 359 and is set to wrap at the ends.
    m_angleEdit.m_min = 0;
    m_angleEdit.m_max = 359;
    m_angleEdit.m_wrap = true;
    subclass(m_angleEdit, IDC_ANGLE);
    // Must come after the subclassing, because DoDataExchange fills only controls that are already
    // attached. A derived page with extra controls has to attach them before calling this method.
    UpdateData(FALSE);
    return TRUE;
}

// Mainly fills the controls from the copy. In the saving direction the no-fill box is read into a
// local only; values reach the copy through the command handlers and Edit.
void CFigureBasePage::DoDataExchange(CDataExchange* dx) {
    CVRNFilePreviewPage::DoDataExchange(dx);
    if (!GetParaObject()) return;
    const bool toControls = !dx->m_bSaveAndValidate;
    int noFill = GetValue(ShapeValue::FillKind) == 0;
    if (Has(IDC_NO_FILL)) DDX_Check(dx, IDC_NO_FILL, noFill);
    if (!toControls) return;
    if (m_patternCombo.m_hWnd) m_patternCombo.SetCurSel(GetValue(ShapeValue::LinePattern));
    const COLORREF fill = static_cast<COLORREF>(GetValue(ShapeValue::FillColor));
    const COLORREF line = static_cast<COLORREF>(GetValue(ShapeValue::LineColor));
    if (m_fillColorBar.m_hWnd) m_fillColorBar.SetColor(&fill);
    if (m_lineColorBar.m_hWnd) m_lineColorBar.SetColor(&line);
    if (m_fillKindView.m_hWnd) m_fillKindView.SetKind(GetValue(ShapeValue::FillKind));
    if (::GetDlgItem(m_hWnd, IDC_OBJECT_NAME)) SetDlgItemText(IDC_OBJECT_NAME, GetName().c_str());
    if (m_angleEdit.m_hWnd) m_angleEdit.SetValue(GetAngle());
    // The box shows only whether the rate is nonzero, so 1 and 100 look the same here. It is
    // disabled while the page reports that rounding is locked.
    if (Has(IDC_ROUNDED)) {
        CheckDlgButton(IDC_ROUNDED, GetValue(ShapeValue::RoundRate) != 0);
        EnableItem(IDC_ROUNDED, !IsRoundingLocked());
    }
    if (m_lineWidthView.m_hWnd) {
        m_lineWidthView.SetLineWidth(GetValue(ShapeValue::LineWidth));
        m_lineWidthView.Invalidate();
        m_lineWidthView.UpdateWindow();
    }
}

// Applies one change to each selected object of the given kind, 0 meaning any kind, as a single
// undo step. FALSE means there was no multiple selection to work on, or nothing of that kind in
// it, and the caller should handle the single object itself.
BOOL EditSelection(WORD kind, const std::function<bool(CObjParaBase&)>& edit) {
    CVRNLabelView* view = ActiveLabelView();
    CVRNDoc* doc = DocOf(view);
    if (!view || !doc || view->GetSelectedCount() < 2) return FALSE;
    // The selection is gathered completely before the first edit, so the view's first/next walk is
    // not interleaved with changes to the objects.
    std::vector<CObjBase*> selected;
    for (CObjBase* o = view->GetFirstSelectedObj(); o; o = view->GetNextSelectedObj())
        if (kind == 0 || o->GetType() == kind) selected.push_back(o);
    if (selected.empty()) return FALSE;
    CStUndoMultiModifyRegister reg(doc, 1, PACKET_LABEL, OPERATION_GROUP, 0, view->GetLabelNo());
    reg.SetView(view);
    bool changed = false;
    for (CObjBase* o : selected) {
        // Each object gets a temporary parameter set, which the callback changes and which is then
        // stored back. A false result from the callback skips the object, so its other values are
        // not rewritten.
        std::unique_ptr<CObjParaBase> para = o->CreatePara();
        if (!para || !edit(*para)) continue;
        // Invalidated before and after the store, because the change can alter the area the object
        // covers, for example with a thicker line.
        view->InvalidateObj(o, TRUE);
        para->StoreToObject(o);
        view->InvalidateObj(o, TRUE);
        changed = true;
    }
    // Without a change the undo step is dropped, yet the result stays TRUE: the selection has been
    // dealt with, and falling back to the single-object path would be wrong.
    if (!changed) reg.Cancel();
    return TRUE;
}

BOOL EditSelectedShapes(ShapeValue what, int value) {
    return EditSelection(
        0, [&](CObjParaBase& para) { return SetShapeValue(para, what, value) != FALSE; });
}

// The common route for a changed control. With a multiple selection the objects are already
// written, so only the copy follows. Otherwise the copy is first reloaded, so that applying it
// changes this one property and does not bring back stale values of the others.
void CFigureBasePage::Edit(ShapeValue what, int value) {
    if (EditSelectedShapes(what, value)) {
        SetOwnValue(what, value);
        return;
    }
    LoadFromObject();
    SetOwnValue(what, value);
    ApplyToObject();
}

// Uses the page's setters instead of SetShapeValue directly, because a page may do more in them:
// CFigureLinePage also carries width and pattern over to its curve copy.
void CFigureBasePage::SetOwnValue(ShapeValue what, int value) {
    switch (what) {
    case ShapeValue::FillKind:
        SetFillKind(value);
        break;
    case ShapeValue::LineWidth:
        SetLineWidth(value);
        break;
    case ShapeValue::LineColor:
        SetLineColor(static_cast<COLORREF>(value));
        break;
    case ShapeValue::FillColor:
        SetFillColor(static_cast<COLORREF>(value));
        break;
    case ShapeValue::LinePattern:
        SetLinePattern(value);
        break;
    case ShapeValue::RoundRate:
        SetRoundRate(value);
        break;
    case ShapeValue::Arrow:
        SetArrow(value);
        break;
    }
}

// Gives the lower left corner in screen coordinates, where the panels open; a control the page
// lacks gives 0, 0.
POINT CFigureBasePage::BelowControl(int controlId) const {
    RECT r{0, 0, 0, 0};
    if (HWND c = ::GetDlgItem(m_hWnd, controlId)) ::GetWindowRect(c, &r);
    return POINT{r.left, r.bottom};
}

void CFigureBasePage::OnLineWidthButton() {
    CPenWidthDlg panel(this);
    const POINT at = BelowControl(IDC_LINE_WIDTH_VIEW);
    panel.m_x = at.x;
    panel.m_y = at.y;
    panel.SetLineWidth(GetValue(ShapeValue::LineWidth));
    // A shape needs a line or a fill: no line only where there is a fill.
    const WORD type = GetParaType();
    // A rectangle with fill kind 3 may lose its line, one with fill kind 0 may not; for lines and
    // curves the choice is never offered.
    panel.m_noneAllowed =
        (type == OBJ_RECT || type == OBJ_ELLIPSE) && GetValue(ShapeValue::FillKind) != 0;
    if (panel.DoModal() != IDOK) return;
    Edit(ShapeValue::LineWidth, panel.m_width);
    UpdateData(FALSE);
}

void CFigureBasePage::OnFillKindButton() {
    CFillPtnDlg panel(this);
    const POINT at = BelowControl(IDC_FILL_KIND_VIEW);
    panel.m_x = at.x;
    panel.m_y = at.y;
    const int kind = GetValue(ShapeValue::FillKind);
    panel.SetPattern(kind);
    // No fill is offered only while the shape has one.
    panel.m_noneAllowed = kind != 0;
    if (panel.DoModal() != IDOK) return;
    Edit(ShapeValue::FillKind, panel.GetPattern());
    UpdateData(FALSE);
}

// Any id other than the line colour bar is taken to mean the fill colour. Cancelling the dialog
// changes nothing.
void CFigureBasePage::OnColorButton(int controlId) {
    const ShapeValue what =
        controlId == IDC_LINE_COLOR_BAR ? ShapeValue::LineColor : ShapeValue::FillColor;
    CColorDialog dialog(static_cast<COLORREF>(GetValue(what)), 0, this);
    if (dialog.DoModal() != IDOK) return;
    Edit(what, static_cast<int>(dialog.GetColor()));
    UpdateData(FALSE);
}

void CFigureBasePage::OnColorDrop(int controlId) {
    // The reply handler does not look at its first parameter, so the opener is remembered here to
    // tell whether the pick is for the line or the fill.
    m_paletteOpener = controlId;
    const ShapeValue what =
        controlId == IDC_LINE_COLOR_DROP ? ShapeValue::LineColor : ShapeValue::FillColor;
    RECT r{0, 0, 0, 0};
    if (HWND c = ::GetDlgItem(m_hWnd, controlId)) ::GetWindowRect(c, &r);
    CPaletteWnd::Popup(r.left, r.bottom, static_cast<COLORREF>(GetValue(what)), this, controlId);
}

// The colour arrives in the second parameter. Without a known opener the message is ignored, since
// there is no telling which property it is for.
LRESULT CFigureBasePage::OnPaletteColor(WPARAM, LPARAM color) {
    if (m_paletteOpener == IDC_LINE_COLOR_DROP)
        Edit(ShapeValue::LineColor, static_cast<int>(color));
    else if (m_paletteOpener == IDC_FIGURE_FILL_COLOR_DROP)
        Edit(ShapeValue::FillColor, static_cast<int>(color));
    else
        return 0;
    UpdateData(FALSE);
    return 0;
}

void CFigureBasePage::OnNoFill() {
    // Only ticking the box acts; clearing it names no fill kind that could be applied.
    if (!IsDlgButtonChecked(IDC_NO_FILL)) return;
    Edit(ShapeValue::FillKind, 0);
    UpdateData(FALSE);
}

void CFigureBasePage::OnLinePatternChange() {
    const int sel = m_patternCombo.GetCurSel();
    // The selection is -1 when nothing is chosen, which must not be stored as a pattern.
    if (sel < 0) return;
    Edit(ShapeValue::LinePattern, sel);
}

// ---- CFigureLinePage ---------------------------------------------------------------------

CFigureLinePage::CFigureLinePage() : CFigureBasePage(IDD_FIGURE_LINE) {
    MapCommand(IDC_KIND_LINE, [this] { ChangeKind(OBJ_LINE); });
    MapCommand(IDC_KIND_CURVE, [this] { ChangeKind(OBJ_BEZIER); });
    // The three arrow buttons have consecutive ids, and the offset from the first one is the
    // stored arrow kind, 0 to 2.
    for (int i = 0; i < 3; ++i)
        MapCommand(IDC_ARROW_NONE + i, [this, i] { Edit(ShapeValue::Arrow, i); });
}

// One copy for the whole program, created on first use; its values stay when the pane is closed
// and opened again. The curve, ellipse and rectangle copies work the same way.
CObjParaLine& CFigureLinePage::LineCopy() {
    static CObjParaLine copy;
    return copy;
}

CObjParaCurve& CFigureLinePage::CurveCopy() {
    static CObjParaCurve copy;
    return copy;
}

// The page serves two kinds, and m_kind decides which copy is meant. Everything in the base class
// that reads or writes through this method follows it, so m_kind has to be right before such a
// call.
CObjParaBase* CFigureLinePage::GetParaObject() {
    return m_kind == OBJ_BEZIER ? static_cast<CObjParaBase*>(&CurveCopy()) : &LineCopy();
}

// While the page is set to lines, the curve copy takes the width as well, so the next curve
// matches. A width chosen for a curve does not go back to the line copy.
void CFigureLinePage::SetLineWidth(int width) {
    CFigureBasePage::SetLineWidth(width);
    if (m_kind == OBJ_LINE) CurveCopy().Data().lineWidth = static_cast<WORD>(width);
}

void CFigureLinePage::SetLinePattern(int pattern) {
    CFigureBasePage::SetLinePattern(pattern);
    if (m_kind == OBJ_LINE) CurveCopy().Data().lineType = static_cast<WORD>(pattern);
}

void CFigureLinePage::ShowObject(CObjBase* obj) {
    // The kind is switched first, because the base method compares the object's type with the copy
    // that m_kind selects; in the other order a curve would not be loaded into a page set to
    // lines.
    if (obj && (obj->GetType() == OBJ_LINE || obj->GetType() == OBJ_BEZIER))
        m_kind = obj->GetType();
    CFigureBasePage::ShowObject(obj);
}

BOOL CFigureLinePage::OnInitDialog() {
    CFigureBasePage::OnInitDialog();
    EnableArrows();
    return TRUE;
}

void CFigureLinePage::DoDataExchange(CDataExchange* dx) {
    CFigureBasePage::DoDataExchange(dx);
    if (!Has(IDC_KIND_LINE)) return;
    if (dx->m_bSaveAndValidate) {
        // When saving, the radio buttons decide the kind; when showing, m_kind decides the
        // buttons.
        m_kind = IsDlgButtonChecked(IDC_KIND_CURVE) ? OBJ_BEZIER : OBJ_LINE;
    } else {
        CheckRadioButton(IDC_KIND_LINE, IDC_KIND_CURVE,
                         m_kind == OBJ_BEZIER ? IDC_KIND_CURVE : IDC_KIND_LINE);
        // An arrow value outside 0 to 2 would check a button outside the group, hence the clamp. A
        // curve reports 0 and so shows the button for no arrow.
        CheckRadioButton(IDC_ARROW_NONE, IDC_ARROW_BOTH,
                         IDC_ARROW_NONE + std::clamp(GetValue(ShapeValue::Arrow), 0, 2));
    }
    EnableArrows();
}

void CFigureLinePage::EnableArrows() {
    for (int id = IDC_ARROW_NONE; id <= IDC_ARROW_BOTH; ++id)
        EnableItem(id, m_kind == OBJ_LINE);
}

// Carries colours, line style, name and rotation from the other copy into the one named by the
// parameter. Towards a curve no geometry is copied, since ConvertSelected builds its points.
// Towards a line the frame is taken over too, along with the curve's first and last points; the
// two inner control points are lost.
void CFigureLinePage::CopyBetweenCopies(WORD to) {
    CObjParaLine& line = LineCopy();
    CObjParaCurve& curve = CurveCopy();
    if (to == OBJ_BEZIER) {
        curve.Header().color1 = line.GetHeader().color1;
        curve.Header().color2 = line.GetHeader().color2;
        curve.Data().lineType = line.Data().lineType;
        curve.Data().lineWidth = line.Data().lineWidth;
        curve.SetName(line.GetName());
        curve.GetRotor() = line.GetRotor();
        return;
    }
    line.Header().color1 = curve.GetHeader().color1;
    line.Header().color2 = curve.GetHeader().color2;
    line.Data().lineType = curve.Data().lineType;
    line.Data().lineWidth = curve.Data().lineWidth;
    line.SetName(curve.GetName());
    line.GetRotor() = curve.GetRotor();
    line.Header().rect = curve.GetHeader().rect;
    line.Data().start = curve.Data().p[0];
    line.Data().end = curve.Data().p[3];
}

// With a line or curve of the other kind as target, the object itself is converted. In all other
// cases only the page's kind changes, with the values carried over, so the choice applies to the
// next new object.
int CFigureLinePage::ChangeKind(WORD type) {
    CObjBase* target = GetTargetObject();
    if (!target || target->GetType() == type ||
        (target->GetType() != OBJ_LINE && target->GetType() != OBJ_BEZIER)) {
        if (m_kind != type) CopyBetweenCopies(type);
        m_kind = type;
    } else {
        ConvertSelected(type);
    }
    UpdateData(FALSE);
    return 0;
}

// A change of kind cannot be made in place: the old object is removed and a new one with a new id
// is added from the other copy, both within one undo step.
void CFigureLinePage::ConvertSelected(WORD to) {
    CVRNLabelView* view = ActiveLabelView();
    CVRNDoc* doc = DocOf(view);
    CObjBase* target = GetTargetObject();
    if (!view || !doc || !target) return;
    const int label = view->GetLabelNo();
    const uint32_t oldId = target->GetId();
    CObjParaLine& line = LineCopy();
    CObjParaCurve& curve = CurveCopy();
    // The id and all values are taken from the target before the selection is cleared and the
    // object removed; afterwards it must not be used.
    if (to == OBJ_BEZIER)
        line.LoadFromObject(target);
    else
        curve.LoadFromObject(target);
    view->ClearSelection();
    uint32_t newId = 0;
    {
        CStUndoMultiModifyRegister reg(doc, 1, PACKET_LABEL, OPERATION_GROUP, 0, label);
        // Has to be set before AddObject below, because GetParaObject picks the copy to create
        // from by this kind.
        m_kind = to;
        if (to == OBJ_BEZIER) {
            RECT bounds;
            line.GetBounds(&bounds);
            CopyBetweenCopies(OBJ_BEZIER);
            CRect frame(bounds);
            // A nearly level or upright line has too flat a frame for a visible curve, so it grows
            // by 30 on both sides: a height of 0 becomes 60.
            if (frame.Height() <= 2) frame.InflateRect(0, 30);
            if (frame.Width() <= 2) frame.InflateRect(30, 0);
            const POINT a = line.Data().start, b = line.Data().end;
            const POINT corners[4] = {frame.TopLeft(), frame.BottomRight(),
                                      CPoint(frame.left, frame.bottom),
                                      CPoint(frame.right, frame.top)};
            std::vector<POINT> left;
            // Frame corners that are not ends of the line become the inner control points. For a
            // line from 100,100 to 400,300 whose bounds are just that box, top left and bottom
            // right drop out, leaving 100,300 and 400,100. For a level line the widened frame
            // touches neither end, so top left and bottom right are used.
            for (const POINT& c : corners)
                if (!(c.x == a.x && c.y == a.y) && !(c.x == b.x && c.y == b.y)) left.push_back(c);
            curve.Data().p[0] = a;
            curve.Data().p[1] = left.size() > 0 ? left[0] : POINT{0, 0};
            curve.Data().p[2] = left.size() > 1 ? left[1] : POINT{300, 300};
            curve.Data().p[3] = b;
            curve.SetRect(frame, TRUE);
        } else {
            CopyBetweenCopies(OBJ_LINE);
            // The curve has no arrow value to carry over, so the state of the buttons is used.
            const int arrow = IsDlgButtonChecked(IDC_ARROW_BOTH)       ? 2
                              : IsDlgButtonChecked(IDC_ARROW_NONE + 1) ? 1
                                                                       : 0;
            SetShapeValue(line, ShapeValue::Arrow, arrow);
        }
        doc->RemoveObject(static_cast<CView*>(view), label, oldId, FALSE);
        newId = doc->AddObject(static_cast<CView*>(view), GetParaObject(), label, FALSE, FALSE);
        // If the object could not be added the id is 0; nothing is then selected, but the views
        // are still updated.
        CObjBase* created = newId ? doc->FindObject(label, newId) : nullptr;
        if (created) view->SelectObj(created, FALSE);
        doc->UpdateViews(static_cast<CView*>(view), 0x70000 + label, created);
    }
}

// ---- CFigureCirclePage / CFigureSquarePage -------------------------------------------------

CFigureCirclePage::CFigureCirclePage() : CFigureBasePage(IDD_FIGURE_CIRCLE) {}

CObjParaEllipse& CFigureCirclePage::Copy() {
    static CObjParaEllipse copy;
    return copy;
}

CObjParaBase* CFigureCirclePage::GetParaObject() {
    return &Copy();
}

CFigureSquarePage::CFigureSquarePage() : CFigureBasePage(IDD_FIGURE_SQUARE) {
    MapControl(CBN_SELCHANGE, IDC_ROUND_RATE, [this] {
        // The list's selection reaches the text only after the notification.
        const int sel = m_roundCombo.GetCurSel();
        if (sel >= 0) m_roundCombo.SetValueText(m_roundCombo.GetLBText(sel));
        OnRoundRate(false);
    });
    // Ticking stores a rate of 1 and clearing stores 0; any nonzero rate counts as rounded.
    MapCommand(IDC_ROUNDED, [this] {
        Edit(ShapeValue::RoundRate, IsDlgButtonChecked(IDC_ROUNDED) ? 1 : 0);
        UpdateData(FALSE);
    });
}

CObjParaRect& CFigureSquarePage::Copy() {
    static CObjParaRect copy;
    return copy;
}

CObjParaBase* CFigureSquarePage::GetParaObject() {
    return &Copy();
}

// Freeform rectangles have their rounding box disabled; the flag is read from the copy, so the
// copy must be loaded before the controls are filled.
BOOL CFigureSquarePage::IsRoundingLocked() {
    return (Copy().GetShapeFlags() & SHAPE_FREEFORM) != 0;
}

BOOL CFigureSquarePage::OnInitDialog() {
    // Attached and filled before the base method runs, because that one ends by showing the values
    // and would otherwise find no combo.
    if (Has(IDC_ROUND_RATE)) {
        m_roundCombo.SubclassDlgItem(IDC_ROUND_RATE, this);
        m_roundCombo.m_min = 0;
        m_roundCombo.m_max = 100;
        // Offers 21 steps from 0% to 100%; values in between can be typed.
        for (int i = 0; i <= 100; i += 5) {
            char text[16];
            std::snprintf(text, sizeof text, "%2d%%", i);
            m_roundCombo.AddString(text);
        }
    }
    return CFigureBasePage::OnInitDialog();
}

void CFigureSquarePage::DoDataExchange(CDataExchange* dx) {
    CFigureBasePage::DoDataExchange(dx);
    if (!dx->m_bSaveAndValidate && m_roundCombo.m_hWnd)
        m_roundCombo.SetValue(GetValue(ShapeValue::RoundRate));
}

LRESULT CFigureSquarePage::OnDelayedChange(WPARAM timer, LPARAM controlId) {
    // Typed input comes in through this delayed report, a choice from the list through the
    // selection handler; both end in OnRoundRate, which reads a different text for each.
    if (controlId == IDC_ROUND_RATE) {
        OnRoundRate(true);
        return TRUE;
    }
    return CFigureBasePage::OnDelayedChange(timer, controlId);
}

void CFigureSquarePage::OnRoundRate(bool typed) {
    // A typed rate is the edit field's text: the list may still hold the
    // item that was chosen before the typing.
    int32_t rate = 0;
    const std::string text = typed ? m_roundCombo.GetWindowText() : m_roundCombo.GetValueText();
    const bool number =
        ReadScaledNumber(text, 0, ScaledRounding::Floor, &rate) == ScaledRead::Number;
    // Here 120 is refused and the old rate shown again, whereas SetShapeValue on its own would
    // clamp it to 100.
    if (!number || rate < 0 || rate > 100) {
        // Out of 0-100: the rate stays and is shown again.
        m_roundCombo.SetValue(GetValue(ShapeValue::RoundRate));
        return;
    }
    // The delayed report also comes when the text was only reformatted.
    LoadFromObject();
    CVRNLabelView* view = ActiveLabelView();
    // An unchanged rate makes no edit for a single object. With several selected the edit is
    // always made, since the others may have rates that differ from the copy's.
    if (rate != GetValue(ShapeValue::RoundRate) || (view && view->GetSelectedCount() > 1))
        Edit(ShapeValue::RoundRate, rate);
    m_roundCombo.SetValue(GetValue(ShapeValue::RoundRate));
}

// ---- CFigurePropDialog ------------------------------------------------------------------------

CFigurePropDialog::CFigurePropDialog() : CVRNAutoSizeTabDialog(IDD_FIGURE_PANE, nullptr) {
    // The order of the pages is fixed: PageOfType returns these positions, and the help topics
    // below are indexed by them.
    AddPage(&m_linePage);
    AddPage(&m_circlePage);
    AddPage(&m_squarePage);
    AddPage(&m_samplePage);
    AddPage(&m_barcodePage);
    AddPage(&m_qrPage);
    MapCommand(IDC_PASTE_NEW, [this] { PasteNew(); });
    MapMessage(WM_VRN_HELP_QUERY, [this](WPARAM, LPARAM) {
        static constexpr WPARAM kTopics[] = {1281, 1282, 1283, 1284};
        int index = m_sheet.m_hWnd ? m_sheet.GetActiveIndex() : 0;
        // There are six pages but four topics, so the last ones share: page 5 is clamped to index
        // 3 and gives 1284. Before the sheet exists, index 0 gives 1281.
        index = std::clamp(index, 0, static_cast<int>(std::size(kTopics)) - 1);
        if (CWnd* main = AfxGetMainWnd())
            main->SendMessage(WM_VRN_HELP_TOPIC, kTopics[index], GetDlgCtrlID());
        return LRESULT{1};
    });
}

CFigurePropDialog::~CFigurePropDialog() = default;

// Returns the page position in the order of the AddPage calls, or -1 for a kind this pane does not
// edit.
int CFigurePropDialog::PageOfType(WORD type) {
    switch (type) {
    case OBJ_LINE:
    case OBJ_BEZIER:
        return 0;
    case OBJ_ELLIPSE:
        return 1;
    case OBJ_RECT:
        return 2;
    case OBJ_SHAPESMPL:
        return 3;
    case OBJ_BARCODE:
        return 4;
    case OBJ_QRCODE:
        return 5;
    default:
        return -1;
    }
}

BOOL CFigurePropDialog::OnInitDialog() {
    CVRNAutoSizeTabDialog::OnInitDialog();
    // An object may have been set before the sheet had a window, when the page could not be
    // switched; setting it again now brings its page to the front.
    SetObject(GetObject());
    return TRUE;
}

// Brings the page for the object's kind to the front and loads its copy. Without an object the
// active page stays and keeps its values; for a kind without a page the pages are left as they
// are.
void CFigurePropDialog::SetObject(CObjBase* obj) {
    CVRNAutoSizeTabDialog::SetObject(obj);
    int index = -1;
    CPropertyPage* page = nullptr;
    if (obj) {
        index = PageOfType(obj->GetType());
        if (index < 0) return;
        page = m_sheet.GetPage(index);
    } else {
        page = GetActivePage();
    }
    if (!page) return;
    // The page's copy takes the object's values.
    auto show = [page, obj] {
        if (auto* figure = dynamic_cast<CFigureBasePage*>(page)) {
            figure->ShowObject(obj);
        } else if (auto* other = dynamic_cast<CVRNPropertyPage*>(page)) {
            CObjParaBase* para = other->GetParaObject();
            // The symbol pages keep more than the copy: the chosen symbology
            // or the payloads they work on.
            if (obj && para && para->GetType() == obj->GetType()) {
                para->LoadFromObject(obj);
                other->ReloadFromObject(obj);
            }
        }
    };
    // Loaded before the switch, so that the page appears with the right values, and again after
    // it, because activating a page can run page code that touches the copy.
    show();
    if (m_sheet.m_hWnd && index >= 0 && m_sheet.GetActiveIndex() != index) {
        // Switching pages can move the keyboard focus into the pane; it is put back, provided that
        // window still exists.
        HWND focus = ::GetFocus();
        m_sheet.SetActivePage(index);
        if (focus && ::IsWindow(focus)) ::SetFocus(focus);
        show();
    }
    if (page->m_hWnd) page->UpdateData(FALSE);
}

void CFigurePropDialog::PasteNew() {
    auto* page = dynamic_cast<CVRNPropertyPage*>(GetActivePage());
    CVRNLabelView* view = ActiveLabelView();
    if (!page || !view || !page->GetParaObject()) return;
    // The page gets to prepare its copy before the object is made from it, so this call must stay
    // ahead of CreateObjectFromPara.
    page->PrepareNewObject();
    view->CreateObjectFromPara(page->GetParaObject(), page, 1);
}

std::unique_ptr<CDialog> CFigurePropView::CreateDialogObject() {
    return std::make_unique<CFigurePropDialog>();
}
