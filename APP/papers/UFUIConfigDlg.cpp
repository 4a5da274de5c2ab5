/*
 * Edits a user-defined label sheet. Paper and label changes go straight into the form held by the
 * dialog's document, which the preview view draws. A handler reads its control, updates the paper
 * or the label manager of the current layout, and ends in Changed, which marks the document
 * modified and redraws. The Load methods work the other way, from form to controls, with m_loading
 * raised so that the notifications they cause are ignored. Texts, price and sides reach the form
 * only in OnOK, which checks them, asks for a file name and saves.
 */
#include "APP/papers/UFUIConfigDlg.h"

#include <algorithm>
#include <cstdlib>

#include "APP/papers/MultiPurpose.h"
#include "APP/papers/PaperMessages.h"
#include "document/papers/FormDefConvert.h"
#include "document/papers/PaperChoice.h"
#include "document/papers/TackInfo.h"
#include "framework/AppHelp.h"
#include "framework/WindowUtil.h"
#include "framework/printing/ViewIsotropicChild.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/ui/dialogs/MessageBox.h"

namespace {

// The row number is the paper index handed to SetKind and read from GetPaperIndex, so the order is
// fixed. Row 0 is the free size, the one kind whose width and height can be typed.
const char* const kPaperKindItems[] = {
    "フリー（寸法値に設定された値）",
    "A4（210.0mm×297.0mm）",
    "A3（297.0mm×420.0mm）",
    "A5（148.0mm×210.0mm）",
    "B4（257.0mm×364.0mm）",
    "B5（182.0mm×257.0mm）",
    "A6(105.0mm×148.0mm)",
    "はがき（100.0mm×148.0mm）",
    "はがき（100.0mm×148.5mm）",
};
// Row i gets kShapeKinds[i] as its item data in OnInitDialog, so both tables must keep the same
// order and length. Code elsewhere compares the item data, not the row.
const char* const kShapeItems[] = {"CD-R/DVD", "CD-R(四角)", "CD-R(角丸四角)", "CD-R(たる型)",
                                   "8cmCD-R",  "四角形",     "角丸四角形",     "楕円形"};

constexpr UINT kNotCp932Message = 3296;

// These are the kinds whose Add call in OnAddLabel takes the hole value d; the two lists must
// agree.
bool HasHoleField(int kind) {
    return kind == 0 || kind == 4 || kind == 5 || kind == 6 || kind == 7;
}
// Likewise the kinds whose Add call takes the corner value r; kind 5 has both a hole and a corner.
bool HasCornerField(int kind) {
    return kind == 2 || kind == 5;
}

void FillCombo(HWND combo, const char* const* items, size_t count) {
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < count; ++i)
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items[i]));
}

// A file name from a product number: no folder separators.
std::string FileNameOf(const std::string& product) {
    std::string name = product;
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

} // namespace

// Each lambda copies its id, since the loop variable is gone when the notification arrives. The
// sides and the price only mark the document changed here; OnOK reads their values.
CUFUIConfigDlg::CUFUIConfigDlg(CWnd* parent) : CDialog(IDD_UFUI_CONFIG, parent) {
    for (int id : kLengthIds)
        MapControl(EN_CHANGE, static_cast<UINT>(id), [this, id] { OnLengthChanged(id); });
    for (int id : {IDC_UF_COLUMNS, IDC_UF_ROWS})
        MapControl(EN_CHANGE, static_cast<UINT>(id), [this, id] { OnCountChanged(id); });
    for (int id : {IDC_UF_MAKER, IDC_UF_PRODUCT, IDC_UF_SUMMARY})
        MapControl(EN_CHANGE, static_cast<UINT>(id), [this, id] { OnTextChanged(id); });
    MapControl(CBN_SELCHANGE, IDC_UF_PAPER_KIND, [this] { OnPaperKind(); });
    MapControl(CBN_SELCHANGE, IDC_UF_ORIENTATION, [this] { OnOrientation(); });
    MapControl(CBN_SELCHANGE, IDC_UF_LAYOUT, [this] { OnLayoutKind(); });
    MapControl(CBN_SELCHANGE, IDC_UF_SHAPE, [this] { OnShape(); });
    MapControl(CBN_SELCHANGE, IDC_UF_SIDES, [this] {
        if (!m_loading) Changed();
    });
    MapControl(EN_CHANGE, IDC_UF_PRICE, [this] {
        if (!m_loading) Changed();
    });
    MapControl(LBN_SELCHANGE, IDC_UF_PURPOSES, [this] { OnPurposes(); });
    MapCommand(IDC_UF_ADD, [this] { OnAddLabel(); });
    MapCommand(IDC_UF_DELETE, [this] { OnDeleteLabel(); });
}

CUFUIConfigDlg::~CUFUIConfigDlg() {
    if (m_view) {
        // The view is detached from the document before its window goes, so nothing it does while
        // being destroyed can reach the document.
        m_view->SetDocument(nullptr);
        if (m_view->m_hWnd) m_view->DestroyWindow();
    }
}

// ---- fields ------------------------------------------------------------------------------

int CUFUIConfigDlg::LengthIndex(int editId) const {
    // The index found here also addresses m_edits and m_spins, which OnInitDialog fills in the
    // order of kLengthIds.
    for (int i = 0; i < kLengthCount; ++i)
        if (kLengthIds[i] == editId) return i;
    return -1;
}

int CUFUIConfigDlg::Value(int editId) const {
    const int i = LengthIndex(editId);
    // A field that is not a length, or whose spin is not attached yet, reads as 0.
    if (i < 0 || !m_spins[static_cast<size_t>(i)].m_hWnd) return 0;
    // The position is the low word of the result and is signed: 0xFFFB reads as -5, not 65531.
    return static_cast<int16_t>(
        LOWORD(static_cast<DWORD>(m_spins[static_cast<size_t>(i)].GetPos())));
}

void CUFUIConfigDlg::LoadValue(int editId, int value) {
    const int i = LengthIndex(editId);
    if (i < 0 || !m_spins[static_cast<size_t>(i)].m_hWnd) return;
    // Setting the spin changes the edit's text and so raises EN_CHANGE; the counter makes
    // OnLengthChanged ignore it. It is a count and not a flag because the Load methods raise it
    // too and call this one inside.
    ++m_loading;
    m_spins[static_cast<size_t>(i)].SetPos(value);
    --m_loading;
}

// For values the dialog itself decides: LoadValue shows the number silently, so the handler is
// called by hand to carry it into the form. While m_loading is raised by a caller, the handler
// returns at once and only the display changes.
void CUFUIConfigDlg::WriteValue(int editId, int value) {
    LoadValue(editId, value);
    OnLengthChanged(editId);
}

// The spin of an edit has the edit's id plus 1, a numbering the resource must keep. UDM_SETRANGE
// packs both limits into 16-bit halves, upper limit first, hence the clamping: an upper limit of
// 40000 would otherwise wrap to a negative one.
void CUFUIConfigDlg::SetRange(int editId, int lower, int upper) {
    ::SendDlgItemMessage(m_hWnd, editId + 1, UDM_SETRANGE, 0,
                         MAKELPARAM(static_cast<WORD>(std::min(upper, 32767)),
                                    static_cast<WORD>(std::max(lower, -32768))));
}

int CUFUIConfigDlg::ComboData(int id) const {
    HWND combo = ::GetDlgItem(m_hWnd, id);
    const int sel = static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0));
    // No row selected gives -1, which callers must tell apart from kind 0.
    if (sel < 0) return -1;
    return static_cast<int>(::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
}

// When no row carries the data, the selection stays as it was.
void CUFUIConfigDlg::SelectComboData(int id, int data) {
    HWND combo = ::GetDlgItem(m_hWnd, id);
    const LRESULT count = ::SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == data) {
            ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
}

void CUFUIConfigDlg::EnableField(int editId, BOOL enable) {
    ::EnableWindow(::GetDlgItem(m_hWnd, editId), enable);
    ::EnableWindow(::GetDlgItem(m_hWnd, editId + 1), enable);
}

// The upper limits come from the paper size, so this has to run again after each change of it. It
// also widens the hole and corner ranges again, which OnLengthChanged narrows to the label's size.
void CUFUIConfigDlg::SetSpinRanges() {
    const int w = Form().m_paperInfo.GetWidth(), h = Form().m_paperInfo.GetHeight();
    ::SendDlgItemMessage(m_hWnd, IDC_UF_COLUMNS + 1, UDM_SETRANGE, 0, MAKELPARAM(100, 1));
    ::SendDlgItemMessage(m_hWnd, IDC_UF_ROWS + 1, UDM_SETRANGE, 0, MAKELPARAM(100, 1));
    SetRange(IDC_UF_WIDTH, 50, w);
    SetRange(IDC_UF_HEIGHT, 50, h);
    SetRange(IDC_UF_LEFT, 0, w);
    SetRange(IDC_UF_TOP, 0, h);
    SetRange(IDC_UF_HGAP, 0, w);
    SetRange(IDC_UF_VGAP, 0, h);
    // The bleed is the one length here that does not depend on the paper.
    SetRange(IDC_UF_BLEED, 0, 100);
    SetRange(IDC_UF_CORNER, 1, w);
    SetRange(IDC_UF_HOLE, 1, w);
}

void CUFUIConfigDlg::SetShapeDependentFields(int kind) {
    EnableField(IDC_UF_HOLE, HasHoleField(kind));
    EnableField(IDC_UF_CORNER, HasCornerField(kind));
}

// Counts and gaps apply to the grid alone, while adding and deleting single labels applies to the
// free layout alone. IsGrid must already give the new layout when this is called.
void CUFUIConfigDlg::SetLayoutDependentFields() {
    const BOOL grid = IsGrid();
    for (int id : {IDC_UF_COLUMNS, IDC_UF_ROWS, IDC_UF_HGAP, IDC_UF_VGAP})
        EnableField(id, grid);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_UF_ADD), !grid);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_UF_DELETE), !grid);
}

void CUFUIConfigDlg::LoadHoleAndCorner(const CLabelObj* shape) {
    const int kind = shape->GetKind();
    // A kind without a hole or corner shows 410 and 50 in the disabled fields, the same numbers
    // LoadFreeFields shows when no label is selected.
    LoadValue(IDC_UF_HOLE, HasHoleField(kind) ? shape->GetHole() : 410);
    LoadValue(IDC_UF_CORNER, HasCornerField(kind) ? shape->GetCorner() : 50);
}

void CUFUIConfigDlg::LoadPaperFields() {
    const CLblPaperInfo& paper = Form().m_paperInfo;
    const CLblFormInfo& form = Form().m_formInfo;
    ++m_loading;
    ::SendDlgItemMessage(m_hWnd, IDC_UF_PAPER_KIND, CB_SETCURSEL,
                         static_cast<WPARAM>(paper.GetPaperIndex()), 0);
    LoadValue(IDC_UF_PAPER_WIDTH, paper.GetWidth());
    LoadValue(IDC_UF_PAPER_HEIGHT, paper.GetHeight());
    ::SendDlgItemMessage(m_hWnd, IDC_UF_ORIENTATION, CB_SETCURSEL,
                         static_cast<WPARAM>(paper.GetOrientation() ? 1 : 0), 0);
    SetDlgItemText(IDC_UF_MAKER, form.m_makerName);
    SetDlgItemText(IDC_UF_PRODUCT, form.m_paperName);
    SetDlgItemText(IDC_UF_SUMMARY, form.m_summary);
    HWND purposes = ::GetDlgItem(m_hWnd, IDC_UF_PURPOSES);
    const LRESULT count = ::SendMessage(purposes, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // Rows are matched by their purpose bit and not by position, so the list may hold fewer
        // than 32 rows.
        const auto bit =
            static_cast<DWORD>(::SendMessage(purposes, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        ::SendMessage(purposes, LB_SETSEL, (form.m_purposes & bit) ? TRUE : FALSE, i);
    }
    ::SendDlgItemMessage(m_hWnd, IDC_UF_LAYOUT, CB_SETCURSEL, form.IsGrid() ? 1 : 0, 0);
    SetDlgItemInt(IDC_UF_PRICE, static_cast<UINT>(form.m_formValue), TRUE);
    --m_loading;
}

void CUFUIConfigDlg::LoadGridFields() {
    CTackObjManager& grid = Form().m_gridManager;
    const CLabelObj* outline = grid.GetOutline();
    // Leaves before m_loading is raised, so the counter stays balanced.
    if (!outline) return;
    ++m_loading;
    // The ranges come before the values, because a spin limits the position it is given to its
    // current range.
    SetSpinRanges();
    SelectComboData(IDC_UF_SHAPE, outline->GetKind());
    const CTackInfo& info = grid.GetTackInfo();
    // The two counts are not among the length fields, so edit and spin are set separately;
    // OnCountChanged later takes the spin's position as the value.
    SetDlgItemInt(IDC_UF_COLUMNS, static_cast<UINT>(info.m_columns), TRUE);
    ::SendDlgItemMessage(m_hWnd, IDC_UF_COLUMNS + 1, UDM_SETPOS, 0, info.m_columns);
    SetDlgItemInt(IDC_UF_ROWS, static_cast<UINT>(info.m_rows), TRUE);
    ::SendDlgItemMessage(m_hWnd, IDC_UF_ROWS + 1, UDM_SETPOS, 0, info.m_rows);
    const CRect& r = outline->GetRect();
    LoadValue(IDC_UF_WIDTH, r.Width());
    LoadValue(IDC_UF_HEIGHT, r.Height());
    LoadValue(IDC_UF_LEFT, r.left);
    LoadValue(IDC_UF_TOP, r.top);
    LoadValue(IDC_UF_HGAP, info.m_hGap);
    LoadValue(IDC_UF_VGAP, info.m_vGap);
    LoadValue(IDC_UF_BLEED, outline->GetBleed());
    LoadHoleAndCorner(outline);
    SetShapeDependentFields(outline->GetKind());
    ::SendDlgItemMessage(m_hWnd, IDC_UF_SIDES, CB_SETCURSEL, Form().m_formInfo.m_formFlag ? 1 : 0,
                         0);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_UF_SIDES), TRUE);
    --m_loading;
}

void CUFUIConfigDlg::LoadFreeFields() {
    ++m_loading;
    SetSpinRanges();
    // Counts and gaps have no effect in the free layout; their disabled fields just show fixed
    // numbers.
    SetDlgItemInt(IDC_UF_COLUMNS, 2, TRUE);
    SetDlgItemInt(IDC_UF_ROWS, 2, TRUE);
    LoadValue(IDC_UF_HGAP, 60);
    LoadValue(IDC_UF_VGAP, 60);
    // Slot -1 stands for the selected label, null when none is selected. The fields then offer
    // starting values for the next label that OnAddLabel makes.
    const CLabelObj* label = Form().m_freeManager.GetSlot(-1);
    if (!label) {
        SelectComboData(IDC_UF_SHAPE, LABEL_RECT);
        LoadValue(IDC_UF_WIDTH, 450);
        LoadValue(IDC_UF_HEIGHT, 640);
        LoadValue(IDC_UF_LEFT, 200);
        LoadValue(IDC_UF_TOP, 300);
        LoadValue(IDC_UF_HOLE, 410);
        LoadValue(IDC_UF_CORNER, 50);
        LoadValue(IDC_UF_BLEED, 10);
        SetShapeDependentFields(LABEL_RECT);
        m_shownSlot = -1;
    } else {
        SelectComboData(IDC_UF_SHAPE, label->GetKind());
        CRect r = label->GetRect();
        // The fields show a normalized rectangle, so the width and height are not negative even
        // when the label's edges are stored the other way round.
        r.NormalizeRect();
        LoadValue(IDC_UF_WIDTH, r.Width());
        LoadValue(IDC_UF_HEIGHT, r.Height());
        LoadValue(IDC_UF_LEFT, r.left);
        LoadValue(IDC_UF_TOP, r.top);
        LoadValue(IDC_UF_BLEED, label->GetBleed());
        LoadHoleAndCorner(label);
        SetShapeDependentFields(label->GetKind());
        // Slot and rectangle are kept so that OnLayoutDragged can tell a moved label from a newly
        // selected one. The rectangle is kept as stored, not normalized, because it is compared
        // with GetRect directly.
        m_shownSlot = Form().m_freeManager.GetSelection();
        m_shownRect = label->GetRect();
    }
    ::SendDlgItemMessage(m_hWnd, IDC_UF_SIDES, CB_SETCURSEL, 0, 0);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_UF_SIDES), FALSE);
    --m_loading;
}

// Brings the fields up to date after the label changed elsewhere. In the grid just the position is
// read back; the free layout reloads everything, since another label may be selected now.
void CUFUIConfigDlg::LoadLabelFields() {
    if (IsGrid()) {
        if (const CLabelObj* outline = CurrentShape()) {
            // Has to be worked out before the two loads below, which make the fields equal to the
            // outline.
            const bool moved = Value(IDC_UF_LEFT) != outline->GetRect().left ||
                               Value(IDC_UF_TOP) != outline->GetRect().top;
            LoadValue(IDC_UF_LEFT, outline->GetRect().left);
            LoadValue(IDC_UF_TOP, outline->GetRect().top);
            if (moved && m_view && m_view->m_hWnd) m_view->Invalidate();
        }
    } else {
        LoadFreeFields();
    }
}

// ---- initialisation -------------------------------------------------------------------

BOOL CUFUIConfigDlg::PlaceView() {
    // The view object is made once and reused if this is called again.
    if (!m_view) m_view = std::make_unique<CViewIsotropicChild>();
    return PlaceViewOnPlaceholder(this, m_view.get(), IDC_UF_PREVIEW);
}

BOOL CUFUIConfigDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Held up during the whole filling, so that no handler writes half-loaded controls back into
    // the form.
    ++m_loading;
    for (int i = 0; i < kLengthCount; ++i) {
        m_edits[static_cast<size_t>(i)].SubclassDlgItem(static_cast<UINT>(kLengthIds[i]), this);
        m_spins[static_cast<size_t>(i)].SubclassDlgItem(static_cast<UINT>(kLengthIds[i] + 1), this);
    }
    if (PlaceView()) m_view->SetDocument(&m_doc);
    Form().m_freeManager.GetDrawer().ShowGuides(TRUE);
    // The paper's own limits are fixed and set once; SetSpinRanges leaves them alone.
    SetRange(IDC_UF_PAPER_WIDTH, 100, 4200);
    SetRange(IDC_UF_PAPER_HEIGHT, 100, 4200);

    FillCombo(::GetDlgItem(m_hWnd, IDC_UF_PAPER_KIND), kPaperKindItems, std::size(kPaperKindItems));
    const char* const orientations[] = {"縦方向", "横方向"};
    FillCombo(::GetDlgItem(m_hWnd, IDC_UF_ORIENTATION), orientations, 2);
    const char* const layouts[] = {"ﾌﾘｰﾗﾍﾞﾙ形式", "ﾀｯｸﾗﾍﾞﾙ形式"};
    FillCombo(::GetDlgItem(m_hWnd, IDC_UF_LAYOUT), layouts, 2);
    const char* const sides[] = {"片面", "両面"};
    FillCombo(::GetDlgItem(m_hWnd, IDC_UF_SIDES), sides, 2);
    HWND shapes = ::GetDlgItem(m_hWnd, IDC_UF_SHAPE);
    FillCombo(shapes, kShapeItems, std::size(kShapeItems));
    for (size_t i = 0; i < std::size(kShapeKinds); ++i)
        ::SendMessage(shapes, CB_SETITEMDATA, i, kShapeKinds[i]);

    HWND purposes = ::GetDlgItem(m_hWnd, IDC_UF_PURPOSES);
    CMultiPurpose names(m_appFolder);
    std::string name;
    // GetNext returns 0 for an empty name as well as at the end, so the list stops at the first
    // purpose without a name: with 01 and 02 present and 03 missing, two rows are listed.
    for (DWORD bit = names.GetNext(name); bit; bit = names.GetNext(name)) {
        // The bit is attached to the row that LB_ADDSTRING reports, which in a sorted list need
        // not be the last one.
        const LRESULT at =
            ::SendMessage(purposes, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        ::SendMessage(purposes, LB_SETITEMDATA, static_cast<WPARAM>(at), bit);
    }

    // OnPaperKind compares with this value to ignore a choice of the kind already in force.
    m_paperKind = Form().m_paperInfo.GetPaperIndex();
    LoadPaperFields();
    if (IsGrid())
        LoadGridFields();
    else
        LoadFreeFields();
    const BOOL freeSize = m_paperKind == 0;
    EnableField(IDC_UF_PAPER_WIDTH, freeSize);
    EnableField(IDC_UF_PAPER_HEIGHT, freeSize);
    SetLayoutDependentFields();
    --m_loading;
    // Opening the dialog is not a change: the document starts unmodified and OK stays disabled
    // until Changed runs.
    m_doc.SetModifiedFlag(FALSE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
    LoadLabelFields();
    return TRUE;
}

// ---- changes ----------------------------------------------------------------------------

void CUFUIConfigDlg::Changed() {
    m_doc.SetModifiedFlag(TRUE);
    RefreshPreviewAndSave();
}

void CUFUIConfigDlg::RefreshPreviewAndSave() {
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), m_doc.IsModified() && Form().GetLabelCount() > 0);
    if (m_view && m_view->m_hWnd) m_view->Invalidate();
}

void CUFUIConfigDlg::OnLengthChanged(int editId) {
    // Besides loading, this covers notifications that come while the dialog has no window.
    if (m_loading || !m_hWnd) return;
    CLabelFormManager& form = Form();
    const int v = Value(editId);
    const bool grid = IsGrid();
    switch (editId) {
    case IDC_UF_PAPER_WIDTH:
    case IDC_UF_PAPER_HEIGHT: {
        const int w = Value(IDC_UF_PAPER_WIDTH), h = Value(IDC_UF_PAPER_HEIGHT);
        // An emptied or zero field keeps the last usable paper size instead of storing 0.
        if (w > 0) form.m_paperInfo.m_width = w;
        if (h > 0) form.m_paperInfo.m_height = h;
        // The grid manager is told of the new paper size here; every handler that alters the
        // paper's size or orientation does the same.
        form.SyncGridPaperSize();
        ++m_loading;
        SetSpinRanges();
        --m_loading;
        break;
    }
    case IDC_UF_WIDTH:
    case IDC_UF_HEIGHT: {
        if (grid) {
            editId == IDC_UF_WIDTH ? form.m_gridManager.SetLabelWidth(v)
                                   : form.m_gridManager.SetLabelHeight(v);
        } else {
            editId == IDC_UF_WIDTH ? form.m_freeManager.SetLabelWidth(v)
                                   : form.m_freeManager.SetLabelHeight(v);
        }
        // A centre hole never outgrows the label's smaller side.
        const CLabelObj* shape = CurrentShape();
        // The three kinds excluded are those without a hole. An empty rectangle is passed over
        // below, as it would give the hole a range of 1 to 0.
        if (shape && shape->GetKind() != LABEL_RECT && shape->GetKind() != LABEL_ROUNDRECT &&
            shape->GetKind() != LABEL_ELLIPSE) {
            CRect r = shape->GetRect();
            r.NormalizeRect();
            if (!r.IsRectEmpty()) {
                const int side = std::min(r.Width(), r.Height());
                SetRange(IDC_UF_HOLE, 1, side);
                // WriteValue enters this method again for the hole, so the smaller value reaches
                // the form as well as the field.
                if (Value(IDC_UF_HOLE) > side) WriteValue(IDC_UF_HOLE, side);
            }
        }
        break;
    }
    case IDC_UF_LEFT:
        grid ? form.m_gridManager.SetLabelLeft(v) : form.m_freeManager.SetLabelLeft(v);
        break;
    case IDC_UF_TOP:
        grid ? form.m_gridManager.SetLabelTop(v) : form.m_freeManager.SetLabelTop(v);
        break;
    case IDC_UF_HGAP:
        if (grid) form.m_gridManager.SetHGap(v);
        break;
    case IDC_UF_VGAP:
        if (grid) form.m_gridManager.SetVGap(v);
        break;
    case IDC_UF_BLEED:
        grid ? form.m_gridManager.SetBleed(v) : form.m_freeManager.SetBleed(v);
        break;
    case IDC_UF_CORNER: {
        // The corner may go up to the longer side and the hole, below, up to the shorter one: a
        // label of 840 by 580 allows a corner of 840 and a hole of 580. Both are read again after
        // their range is set, so v is not used for them.
        SetRange(IDC_UF_CORNER, 1, std::max(Value(IDC_UF_WIDTH), Value(IDC_UF_HEIGHT)));
        const int r = Value(IDC_UF_CORNER);
        grid ? form.m_gridManager.SetCorner(r) : form.m_freeManager.SetCorner(r);
        break;
    }
    case IDC_UF_HOLE: {
        SetRange(IDC_UF_HOLE, 1, std::min(Value(IDC_UF_WIDTH), Value(IDC_UF_HEIGHT)));
        const int d = Value(IDC_UF_HOLE);
        grid ? form.m_gridManager.SetHole(d) : form.m_freeManager.SetHole(d);
        break;
    }
    default:
        return;
    }
    // Remembering the new rectangle keeps OnLayoutDragged from counting this edit as a drag later.
    if (!grid)
        if (const CLabelObj* label = form.m_freeManager.GetSlot(-1)) m_shownRect = label->GetRect();
    Changed();
}

void CUFUIConfigDlg::OnCountChanged(int editId) {
    if (m_loading || !m_hWnd) return;
    // Read like Value does: the low word, signed. The spin's position counts, not the typed text.
    const int pos = static_cast<int16_t>(
        LOWORD(static_cast<DWORD>(::SendDlgItemMessage(m_hWnd, editId + 1, UDM_GETPOS, 0, 0))));
    if (IsGrid()) {
        editId == IDC_UF_COLUMNS ? Form().m_gridManager.SetColumns(pos)
                                 : Form().m_gridManager.SetRows(pos);
    }
    BOOL read = FALSE;
    const int typed = static_cast<int>(GetDlgItemInt(editId, &read, TRUE));
    // Text that is no number, or differs from the position used, is replaced so that the field
    // shows what the grid got. The guard stops this from calling the handler again.
    if (!read || typed != pos) {
        ++m_loading;
        SetDlgItemInt(editId, static_cast<UINT>(pos), TRUE);
        --m_loading;
    }
    Changed();
}

void CUFUIConfigDlg::OnPaperKind() {
    if (m_loading) return;
    const int kind =
        static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_UF_PAPER_KIND, CB_GETCURSEL, 0, 0));
    if (kind < 0 || kind == m_paperKind) return;
    CLblPaperInfo& paper = Form().m_paperInfo;
    paper.SetKind(kind, -1);
    // The orientation is applied again from its combo box, so that the newly chosen kind lies the
    // way the user has set.
    paper.SetOrientation(
        static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_UF_ORIENTATION, CB_GETCURSEL, 0, 0)) == 1
            ? 1
            : 0);
    SetSpinRanges();
    // A fixed kind fills the size fields from the paper. The free size goes the other way and
    // takes the numbers on show, so changing from A4 to free starts at the A4 size.
    if (kind != 0) {
        LoadValue(IDC_UF_PAPER_WIDTH, paper.GetWidth());
        LoadValue(IDC_UF_PAPER_HEIGHT, paper.GetHeight());
    } else {
        const int w = Value(IDC_UF_PAPER_WIDTH), h = Value(IDC_UF_PAPER_HEIGHT);
        if (w > 0) paper.m_width = w;
        if (h > 0) paper.m_height = h;
        // The ranges set above used the size before the fields were taken over.
        SetSpinRanges();
    }
    Form().SyncGridPaperSize();
    EnableField(IDC_UF_PAPER_WIDTH, kind == 0);
    EnableField(IDC_UF_PAPER_HEIGHT, kind == 0);
    m_paperKind = kind;
    Changed();
}

void CUFUIConfigDlg::OnOrientation() {
    if (m_loading) return;
    const int o =
        static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_UF_ORIENTATION, CB_GETCURSEL, 0, 0));
    // Only row 1 means landscape; row 0 and no selection both give 0.
    Form().m_paperInfo.SetOrientation(o == 1 ? 1 : 0);
    Form().SyncGridPaperSize();
    // The size fields follow the turned paper.
    LoadValue(IDC_UF_PAPER_WIDTH, Form().m_paperInfo.GetWidth());
    LoadValue(IDC_UF_PAPER_HEIGHT, Form().m_paperInfo.GetHeight());
    SetSpinRanges();
    Changed();
}

// This only warns while typing: the text stays in the field and is not stored. OnOK repeats both
// tests and refuses to save.
void CUFUIConfigDlg::OnTextChanged(int editId) {
    if (m_loading) return;
    const size_t limit = editId == IDC_UF_SUMMARY ? kSummaryLimit
                         : editId == IDC_UF_MAKER ? kMakerLimit
                                                  : kProductLimit;
    const std::string text = GetDlgItemText(editId);
    // Tested before the length, which is measured in CP932 and so needs text that CP932 can hold.
    if (!IsCp932Representable(text))
        AfxMessageBox(kNotCp932Message, MB_OK | MB_ICONERROR);
    else if (Cp932Length(text) > limit)
        ShowPaperMessage(901, std::to_string(limit), MB_OK | MB_ICONERROR);
    Changed();
}

void CUFUIConfigDlg::OnPurposes() {
    if (m_loading) return;
    HWND purposes = ::GetDlgItem(m_hWnd, IDC_UF_PURPOSES);
    DWORD bits = 0;
    const LRESULT count = ::SendMessage(purposes, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (::SendMessage(purposes, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
            bits |= static_cast<DWORD>(
                ::SendMessage(purposes, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    // Clearing the last purpose leaves the former mask in the form until OnOK stores the selection
    // as it stands.
    if (bits != 0) Form().m_formInfo.m_purposes = bits;
    Changed();
}

// Carries the shape, size and position on show into the manager of the current layout.
// OnLayoutKind must therefore switch m_layoutKind first, or the values would go to the layout
// being left.
void CUFUIConfigDlg::ApplyLabelFields() {
    CLabelFormManager& form = Form();
    const int w = Value(IDC_UF_WIDTH), h = Value(IDC_UF_HEIGHT), x = Value(IDC_UF_LEFT),
              y = Value(IDC_UF_TOP), d = Value(IDC_UF_HOLE), r = Value(IDC_UF_CORNER),
              b = Value(IDC_UF_BLEED);
    const int kind = ComboData(IDC_UF_SHAPE);
    if (IsGrid()) {
        CTackObjManager& grid = form.m_gridManager;
        if (kind >= 0) grid.SetOutlineKind(kind);
        grid.SetLabelHeight(h);
        grid.SetLabelWidth(w);
        grid.SetLabelLeft(x);
        grid.SetLabelTop(y);
        grid.SetBleed(b);
        if (HasHoleField(kind)) grid.SetHole(d);
        if (HasCornerField(kind)) grid.SetCorner(r);
    } else {
        CLabelObjManager& free = form.m_freeManager;
        // With no free label selected there is nothing to receive the values.
        if (!free.GetSlot(-1)) return;
        free.SetLabelHeight(h);
        free.SetLabelWidth(w);
        free.SetLabelLeft(x);
        free.SetLabelTop(y);
        free.SetBleed(b);
        if (HasHoleField(kind)) free.SetHole(d);
        if (HasCornerField(kind)) free.SetCorner(r);
    }
}

void CUFUIConfigDlg::OnLayoutKind() {
    if (m_loading) return;
    const int layout =
        static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_UF_LAYOUT, CB_GETCURSEL, 0, 0));
    // Row 1 is the grid and row 0 the free layout, so equal sides mean that the layout did not
    // change.
    if (layout < 0 || (layout == 1) == IsGrid()) return;
    if (layout == 0) {
        // With the selection cleared, LoadFreeFields shows the starting values and
        // ApplyLabelFields finds no label, so the existing free labels stay as they are.
        Form().m_freeManager.ClearSelection();
        Form().m_formInfo.m_layoutKind = 0;
        LoadFreeFields();
    } else {
        // Going to the grid, the fields still show the free layout's values, and ApplyLabelFields
        // turns them into the outline: the starting values give a label of 450 by 640 at 200, 300.
        Form().m_formInfo.m_layoutKind = 1;
        Form().SyncGridPaperSize();
    }
    ApplyLabelFields();
    SetLayoutDependentFields();
    if (IsGrid()) {
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_UF_SIDES), TRUE);
        // The grid shows its own counts and gaps.
        LoadGridFields();
    } else {
        ::SendDlgItemMessage(m_hWnd, IDC_UF_SIDES, CB_SETCURSEL, 0, 0);
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_UF_SIDES), FALSE);
    }
    Changed();
}

// A zero means that the field is left alone, so kinds 1 and 3 keep all current values and kind 2
// gets just a corner. The values go through WriteValue and so reach the form too.
void CUFUIConfigDlg::WriteShapeDefaults(int kind) {
    struct Defaults {
        int width, height, hole, corner;
    };
    Defaults d{0, 0, 0, 0};
    switch (kind) {
    case 0:
        d = {1160, 1160, 410, 0};
        break;
    case 4:
        d = {840, 580, 240, 0};
        break;
    case 5:
        d = {840, 580, 240, 50};
        break;
    case 6:
        d = {780, 590, 240, 0};
        break;
    case 7:
        d = {780, 780, 410, 0};
        break;
    case 2:
        d = {0, 0, 0, 50};
        break;
    default:
        break;
    }
    // Size before hole and corner, because OnLengthChanged takes their ranges from the width and
    // height: for kind 4, 840 by 580 first allows a hole up to 580, and then 240 is written.
    if (d.width) WriteValue(IDC_UF_WIDTH, d.width);
    if (d.height) WriteValue(IDC_UF_HEIGHT, d.height);
    if (d.hole) WriteValue(IDC_UF_HOLE, d.hole);
    if (d.corner) WriteValue(IDC_UF_CORNER, d.corner);
}

void CUFUIConfigDlg::OnShape() {
    if (m_loading) return;
    const int kind = ComboData(IDC_UF_SHAPE);
    if (kind < 0) return;
    if (IsGrid()) {
        const CLabelObj* outline = CurrentShape();
        if (outline && outline->GetKind() != kind) {
            Form().m_gridManager.SetOutlineKind(kind);
            // Undoes any narrowing of the hole and corner ranges by the former shape, which could
            // cut the defaults short.
            SetSpinRanges();
            WriteShapeDefaults(kind);
        }
    } else {
        const CLabelObj* label = Form().m_freeManager.GetSlot(-1);
        if (!label) {
            WriteShapeDefaults(kind);
        } else if (label->GetKind() != kind) {
            // A free label is not given another kind in place: it is deleted, and OnAddLabel
            // builds one of the new kind from the fields, which keeps the position. The defaults
            // follow afterwards.
            Form().m_freeManager.DeleteSelected();
            OnAddLabel();
            WriteShapeDefaults(kind);
        }
    }
    SetShapeDependentFields(kind);
    Changed();
}

void CUFUIConfigDlg::OnAddLabel() {
    if (IsGrid()) return;
    const int kind = ComboData(IDC_UF_SHAPE);
    const int w = Value(IDC_UF_WIDTH), h = Value(IDC_UF_HEIGHT), x = Value(IDC_UF_LEFT),
              y = Value(IDC_UF_TOP), d = Value(IDC_UF_HOLE), r = Value(IDC_UF_CORNER),
              b = Value(IDC_UF_BLEED);
    CLabelObjManager& free = Form().m_freeManager;
    CLabelObj* added = nullptr;
    switch (kind) {
    case 0:
        // The Add calls take edges, not sizes: 450 by 640 at 200, 300 becomes 200, 300, 650, 940.
        added = free.AddCd(x, y, x + w, y + h, d, b);
        break;
    case 1:
        added = free.AddRect(x, y, x + w, y + h, b);
        break;
    case 2:
        added = free.AddRoundRect(x, y, x + w, y + h, r, b);
        break;
    case 3:
        added = free.AddEllipse(x, y, x + w, y + h, b);
        break;
    case 4:
        added = free.AddCdRect(x, y, x + w, y + h, d, b);
        break;
    case 5:
        added = free.AddCdRoundRect(x, y, x + w, y + h, d, r, b);
        break;
    case 6:
        added = free.AddCdCask(x, y, x + w, y + h, d, b);
        break;
    case 7:
        added = free.AddCdEight(x, y, x + w, y + h, d, b);
        break;
    default:
        return;
    }
    // No label was made; the message names the number of slots, and the form stays unmodified by
    // this call.
    if (!added) {
        ShowPaperMessage(3294, std::to_string(CLabelObjManager::kSlots), MB_OK | MB_ICONWARNING);
        return;
    }
    LoadLabelFields();
    Changed();
}

void CUFUIConfigDlg::OnDeleteLabel() {
    // GetSlot is asked first, so that pressing the button with nothing selected does not mark the
    // document changed.
    if (IsGrid() || !Form().m_freeManager.GetSlot(-1)) return;
    Form().m_freeManager.DeleteSelected();
    LoadLabelFields();
    Changed();
}

// Answers the view's layout message. Both branches compare before LoadLabelFields runs, since that
// overwrites the old values they compare with.
void CUFUIConfigDlg::OnLayoutDragged() {
    if (IsGrid()) {
        const CLabelObj* outline = CurrentShape();
        const bool moved = outline && (Value(IDC_UF_LEFT) != outline->GetRect().left ||
                                       Value(IDC_UF_TOP) != outline->GetRect().top);
        LoadLabelFields();
        if (moved) Changed();
        return;
    }
    const int slot = Form().m_freeManager.GetSelection();
    const CLabelObj* label = Form().m_freeManager.GetSlot(-1);
    // Selecting another label gives a different slot and so does not count as a change; only the
    // same label with a new rectangle does.
    const bool changed = label && slot == m_shownSlot && label->GetRect() != m_shownRect;
    LoadLabelFields();
    if (changed)
        Changed();
    else
        RefreshPreviewAndSave();
}

BOOL CUFUIConfigDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_VRN_LAYOUT_CHANGED) {
        OnLayoutDragged();
        if (result) *result = 0;
        return TRUE;
    }
    return CDialog::OnWndMsg(message, wParam, lParam, result);
}

BOOL CUFUIConfigDlg::OnHelpInfo(HELPINFO* info) {
    // The callback hands the request to the base class when the context help leaves it to the
    // dialog.
    return RunContextHelp(m_hWnd, info, [this, info] { CDialog::OnHelpInfo(info); });
}

// ---- saving ------------------------------------------------------------------------------

int CUFUIConfigDlg::OnImportFormDefinition() {
    CFileDialog dialog(TRUE, "fd8", nullptr, OFN_HIDEREADONLY,
                       "form definition format ﾌｧｲﾙ (*.fdf)|*.fdf|form definition format 8 "
                       "ﾌｧｲﾙ(*.fd8)|*.fd8|すべてのﾌｧｲﾙ (*.*)|*.*||",
                       m_pParentWnd);
    dialog.m_initialDir = m_appFolder;
    // Cancelling returns 0; otherwise the converter's own result is passed on. The form being
    // edited is not touched.
    if (dialog.DoModal() != IDOK) return 0;
    return ConvertFormDefinitionFile(dialog.GetPathName());
}

// All checks come before the first write to the form, and each refusal returns without closing the
// dialog, so the user can correct the entry and try again.
void CUFUIConfigDlg::OnOK() {
    const std::string maker = GetDlgItemText(IDC_UF_MAKER);
    const std::string product = GetDlgItemText(IDC_UF_PRODUCT);
    const std::string summary = GetDlgItemText(IDC_UF_SUMMARY);
    if (product.empty()) {
        AfxMessageBox(837, MB_OK | MB_ICONWARNING);
        return;
    }
    const struct {
        const std::string& text;
        size_t limit;
    } texts[] = {{maker, kMakerLimit}, {product, kProductLimit}, {summary, kSummaryLimit}};
    // The paper file keeps its texts in Shift-JIS: a character it cannot
    // hold would be lost without a word.
    for (const auto& t : texts)
        if (!IsCp932Representable(t.text)) {
            AfxMessageBox(kNotCp932Message, MB_OK | MB_ICONERROR);
            return;
        }
    for (const auto& t : texts)
        if (Cp932Length(t.text) > t.limit) {
            ShowPaperMessage(901, std::to_string(t.limit), MB_OK | MB_ICONERROR);
            return;
        }
    // A sheet the program could not read back or print on is not written.
    switch (CheckUserForm(Form())) {
    case UserFormProblem::NoLabels:
        AfxMessageBox(3295, MB_OK | MB_ICONWARNING);
        return;
    case UserFormProblem::TooManyCells:
        ShowPaperMessage(3292, std::to_string(CTackInfo::kMaxCells), MB_OK | MB_ICONWARNING);
        return;
    case UserFormProblem::OutsideThePaper:
        AfxMessageBox(3293, MB_OK | MB_ICONWARNING);
        return;
    case UserFormProblem::None:
        break;
    }
    CLblFormInfo& info = Form().m_formInfo;
    info.m_makerName = maker;
    info.m_paperName = product;
    info.m_summary = summary;
    BOOL read = FALSE;
    m_price = static_cast<int>(GetDlgItemInt(IDC_UF_PRICE, &read, TRUE));
    // An unreadable price becomes 0 and the rest is limited to 0 to 1000000000, so -5 is stored as
    // 0. The limit also makes the conversion to the unsigned field harmless.
    info.m_formValue = static_cast<DWORD>(std::clamp(read ? m_price : 0, 0, 1000000000));
    HWND purposes = ::GetDlgItem(m_hWnd, IDC_UF_PURPOSES);
    DWORD bits = 0;
    const LRESULT count = ::SendMessage(purposes, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (::SendMessage(purposes, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
            bits |= static_cast<DWORD>(
                ::SendMessage(purposes, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    // Unlike OnPurposes, this stores an empty selection too.
    info.m_purposes = bits;
    // The free layout disables the sides box, which makes the flag 0 there whatever the box shows.
    const bool sidesOn = ::IsWindowEnabled(::GetDlgItem(m_hWnd, IDC_UF_SIDES));
    info.m_formFlag = static_cast<BYTE>(
        sidesOn && ::SendDlgItemMessage(m_hWnd, IDC_UF_SIDES, CB_GETCURSEL, 0, 0) == 1 ? 1 : 0);

    CFileDialog dialog(FALSE, "qvg", FileNameOf(product).c_str(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LoadResourceString(12076).c_str(),
                       this);
    // A sheet without a path starts in the FormData folder; one that has a path gets no starting
    // folder from here.
    if (m_doc.GetPathName().empty()) {
        std::string folder = m_appFolder;
        if (!folder.empty() && folder.back() != '/') folder += '/';
        dialog.m_initialDir = folder + "FormData";
    }
    if (dialog.DoModal() != IDOK) return;
    const std::string path = dialog.GetPathName();
    m_doc.SetPathName(path, FALSE);
    // The dialog closes only after a successful save. After a failure it stays open, with the
    // chosen path already set in the document.
    if (!m_doc.OnSaveDocument(path)) return;
    CDialog::OnOK();
}
