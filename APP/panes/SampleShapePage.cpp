/*
 * Edits go through one static parameter copy that every instance of the page shares. A pattern or
 * colour choice ends in Change, which writes the value and then refills the controls through
 * UpdateData(FALSE). A file chosen in the preview takes its own way through OnOK. DoDataExchange
 * is the way back: it reloads the copy from the object before it fills a control.
 */
#include "APP/panes/SampleShapePage.h"

#include "APP/panes/FigurePane.h"
#include "APP/views/VRNLabelView.h"
#include "framework/pickers/ColorTable.h"
#include "framework/pickers/PaletteWnd.h"
#include "objects/drawing/DMObjDrawer.h"
#include "objects/model/ParaShape.h"
#include "platform/ui/dialogs/ColorDialog.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "resources/lumora/LumoraIds.h"

#include <filesystem>
#include <system_error>

namespace {

// Compares the files on disk, not the spelling of the paths. With the error code a missing file
// gives false and not an exception.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, ec);
}

// The application folder's built-in shape file n (1-based), native; empty
// without an application folder.
std::string SampleShapeFile(int number) {
    return CDMObjDrawer::MaskFilePath(number);
}

} // namespace

CPictureSamplePage::CPictureSamplePage() : CPictureBasePage(IDD_SAMPLE_SHAPE, IDS_METAFILE_FILTER) {
    MapCommand(IDC_TO_SAMPLE_SHAPES, [this] { OnToSampleShapes(); });
    MapCommand(IDC_PATTERN_DROP, [this] { OnPatternButton(); });
    MapCommand(IDC_FILL_COLOR, [this] { OnColorButton(); });
    MapCommand(IDC_SAMPLE_FILL_COLOR_DROP, [this] { OnColorDrop(); });
    // The colour comes in the LPARAM and takes the same way through Change as the dialog's result.
    MapMessage(ColorChangedMessage(), [this](WPARAM, LPARAM color) {
        Change(ShapeValue::FillColor, static_cast<int>(color));
        return LRESULT{0};
    });
}

CObjParaShapeSmpl& CPictureSamplePage::Copy() {
    static CObjParaShapeSmpl copy;
    return copy;
}

CObjParaBase* CPictureSamplePage::GetParaObject() {
    return &Copy();
}

std::string& CPictureSamplePage::LastFolder() {
    static std::string folder;
    return folder;
}

std::string CPictureSamplePage::GetShapeFile() {
    CObjParaShapeSmpl& copy = Copy();
    if (!copy.GetFileName().empty()) {
        CObjShapeSmpl probe;
        probe.SetStoredPath(copy.GetFileName());
        return probe.GetNativePath();
    }
    // shapeNumber counts from 0 and the files from 1, so number 0 opens file 1.
    return SampleShapeFile(copy.Data().shapeNumber + 1);
}

BOOL CPictureSamplePage::OnInitDialog() {
    auto subclass = [this](CWnd& control, int id) {
        // A control the dialog lacks stays unattached; DoDataExchange tests m_hWnd before it uses
        // one.
        if (::GetDlgItem(m_hWnd, id)) control.SubclassDlgItem(id, this);
    };
    subclass(m_patternView, IDC_PATTERN_VIEW);
    subclass(m_patternDrop, IDC_PATTERN_DROP);
    subclass(m_colorBar, IDC_FILL_COLOR);
    subclass(m_colorDrop, IDC_SAMPLE_FILL_COLOR_DROP);
    return CPictureBasePage::OnInitDialog();
}

void CPictureSamplePage::DoDataExchange(CDataExchange* dx) {
    CPictureBasePage::DoDataExchange(dx);
    // Nothing is saved here, since each handler applies its own change.
    if (dx->m_bSaveAndValidate) return;
    LoadFromObject();
    CObjParaShapeSmpl& copy = Copy();
    if (::GetDlgItem(m_hWnd, IDC_OBJECT_NAME))
        SetDlgItemText(IDC_OBJECT_NAME, copy.GetName().c_str());
    const COLORREF fill = copy.GetHeader().color2;
    if (m_colorBar.m_hWnd) m_colorBar.SetColor(&fill);
    if (m_patternView.m_hWnd) m_patternView.SetKind(copy.Data().fillKind);
    // The preview opens the shape's own folder with its file chosen; a file
    // that has gone leaves the preview where the user was.
    const std::string file = GetShapeFile();
    if (IsExistingFile(file) && !SameFile(file, GetSelectedPath())) SelectFile(file);
    if (m_angleEdit.m_hWnd) m_angleEdit.SetValue(copy.GetAngle());
}

void CPictureSamplePage::OnOK() {
    // The path is read first, then the copy is reloaded, so the comparison is with the object's
    // present file. Choosing that same file again changes nothing.
    const std::string path = GetSelectedPath();
    LoadFromObject();
    if (!IsExistingFile(path) || SameFile(path, GetShapeFile())) return;
    CObjParaShapeSmpl& copy = Copy();
    CObjShapeSmpl probe;
    // The probe turns the native path into the form the copy stores; GetShapeFile goes the other
    // way.
    probe.SetPath(path);
    copy.SetFileName(probe.GetPath());
    copy.Data().shapeNumber = 0;
    ApplyToObject();
    UpdateData(FALSE);
}

void CPictureSamplePage::OnToSampleShapes() {
    ShowFolder(AppDataFolder(IDS_SAMPLE_SHAPE_FOLDER));
}

void CPictureSamplePage::Change(ShapeValue what, int value) {
    // When several shapes were edited there, the single-object steps are skipped. Otherwise the
    // copy is reloaded first, so that applying it changes this one value and keeps the object's
    // others.
    const BOOL several = EditSelectedShapes(what, value);
    if (!several) LoadFromObject();
    SetShapeValue(Copy(), what, value);
    if (!several) ApplyToObject();
    UpdateData(FALSE);
}

void CPictureSamplePage::OnPatternButton() {
    CFillPtnDlg panel(this);
    RECT r{0, 0, 0, 0};
    if (HWND view = ::GetDlgItem(m_hWnd, IDC_PATTERN_VIEW)) ::GetWindowRect(view, &r);
    // The panel opens at the lower left corner of the pattern view.
    panel.m_x = r.left;
    panel.m_y = r.bottom;
    panel.SetPattern(Copy().Data().fillKind);
    if (panel.DoModal() != IDOK) return;
    Change(ShapeValue::FillKind, panel.GetPattern());
}

void CPictureSamplePage::OnColorButton() {
    CColorDialog dialog(Copy().GetHeader().color2, 0, this);
    if (dialog.DoModal() != IDOK) return;
    Change(ShapeValue::FillColor, static_cast<int>(dialog.GetColor()));
}

void CPictureSamplePage::OnColorDrop() {
    RECT r{0, 0, 0, 0};
    if (HWND drop = ::GetDlgItem(m_hWnd, IDC_SAMPLE_FILL_COLOR_DROP)) ::GetWindowRect(drop, &r);
    // Nothing is applied here; a new colour is handled by the ColorChangedMessage mapping in the
    // constructor.
    CPaletteWnd::Popup(r.left, r.bottom, Copy().GetHeader().color2, this,
                       IDC_SAMPLE_FILL_COLOR_DROP);
}
