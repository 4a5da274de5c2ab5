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

bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, ec);
}

} // namespace

std::string SampleShapeFile(int number) {
    return CDMObjDrawer::MaskFilePath(number);
}

int CountSampleShapes() {
    int n = 0;
    while (n < 9999 && IsFile(SampleShapeFile(n + 1)))
        ++n;
    return n;
}

CPictureSamplePage::CPictureSamplePage() : CPictureBasePage(IDD_SAMPLE_SHAPE, IDS_METAFILE_FILTER) {
    MapCommand(IDC_SAMPLE_LIST, [this] { OnListChoice(); });
    MapCommand(IDC_PATTERN_DROP, [this] { OnPatternButton(); });
    MapCommand(IDC_FILL_COLOR, [this] { OnColorButton(); });
    MapCommand(IDC_SAMPLE_FILL_COLOR_DROP, [this] { OnColorDrop(); });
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
    return SampleShapeFile(copy.Data().shapeNumber + 1);
}

BOOL CPictureSamplePage::OnInitDialog() {
    if (HWND holder = ::GetDlgItem(m_hWnd, IDC_SAMPLE_LIST)) {
        // The grid takes the place of its placeholder.
        RECT r;
        ::GetWindowRect(holder, &r);
        ScreenToClient(&r);
        ::DestroyWindow(holder);
        m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP, r, this,
                      IDC_SAMPLE_LIST);
        m_list.SetColumnCount(4);
        m_list.SetItemCount(CountSampleShapes());
        m_list.SetCurSel(-1);
    }
    auto subclass = [this](CWnd& control, int id) {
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
    if (dx->m_bSaveAndValidate) return;
    LoadFromObject();
    CObjParaShapeSmpl& copy = Copy();
    if (::GetDlgItem(m_hWnd, IDC_OBJECT_NAME))
        SetDlgItemText(IDC_OBJECT_NAME, copy.GetName().c_str());
    const COLORREF fill = copy.GetHeader().color2;
    if (m_colorBar.m_hWnd) m_colorBar.SetColor(&fill);
    if (m_patternView.m_hWnd) m_patternView.SetKind(copy.Data().fillKind);
    const std::string file = GetShapeFile();
    m_selectedPath = file;
    if (m_list.m_hWnd) {
        int item = -1;
        for (int i = 0; i < m_list.m_count && item < 0; ++i)
            if (SameFile(file, SampleShapeFile(i + 1))) item = i;
        m_list.SetCurSel(item);
    }
    if (::GetDlgItem(m_hWnd, IDC_FILE_NAME))
        SetDlgItemText(IDC_FILE_NAME, std::filesystem::path(file).filename().string().c_str());
    if (m_angleEdit.m_hWnd) m_angleEdit.SetValue(copy.GetAngle());
}

void CPictureSamplePage::OnOK() {
    const std::string path = GetSelectedPath();
    LoadFromObject();
    if (!IsFile(path) || SameFile(path, GetShapeFile())) return;
    CObjParaShapeSmpl& copy = Copy();
    CObjShapeSmpl probe;
    probe.SetPath(path);
    copy.SetFileName(probe.GetPath());
    copy.Data().shapeNumber = 0;
    ApplyToObject();
    UpdateData(FALSE);
}

void CPictureSamplePage::OnListChoice() {
    const int item = m_list.GetCurSel();
    if (item < 0) return;
    SelectFile(SampleShapeFile(item + 1));
    OnOK();
}

void CPictureSamplePage::Change(ShapeValue what, int value) {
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
    CPaletteWnd::Popup(r.left, r.bottom, Copy().GetHeader().color2, this,
                       IDC_SAMPLE_FILL_COLOR_DROP);
}
