/*
 * Extends Qt's file dialog with a side panel made from a dialog template, holding a preview, a
 * preview switch and buttons that end the dialog with their own result. DoModal resets the run's
 * state, OnDialogReady builds the panel and connects the signals, and OnDialogEnded takes it all
 * down again. In between, a newly chosen file passes through OnFileNameChange and SetPreviewFile
 * to the preview, while a change of file type updates the catalogue button. The folder and filter
 * index are remembered in members, so the next run starts from them.
 */
#include "framework/dialogs/FileOpenDlg.h"

#include "framework/AppHelp.h"
#include "framework/WindowUtil.h"
#include "framework/catalog/FileItem.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Images.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/dialogs/MessageBox.h"

#include <QtCore/QDir>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QPushButton>

#include <filesystem>
#include <functional>

BOOL CFileOpenDlg::s_bPreview = TRUE;

namespace {

// These buttons close the dialog without a file being opened; DoModal returns their id to the
// caller.
bool IsSwitchButton(int id) {
    return id == IDC_FOD_CATALOGUE || id == IDC_FOD_NEWDOC || id == IDC_FOD_PAPER ||
           id == IDC_FOD_PURPOSE;
}

// The panel of the child template; the file dialog maps its buttons.
class CFileOpenPanel : public CDialog {
public:
    using CCmdTarget::MapCommand;
    std::function<void()> m_onSize;

protected:
    void OnSize(UINT type, int cx, int cy) override {
        CDialog::OnSize(type, cx, cy);
        if (m_onSize) m_onSize();
    }
};

// Comparing as QString also ignores case in letters outside ASCII, which a bytewise comparison
// would not.
bool SamePathIgnoringCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

} // namespace

CFileOpenDlg::CFileOpenDlg(BOOL openFileDialog, const char* defaultExt, const char* fileName,
                           DWORD flags, const char* filter, CWnd* parent)
    : CFileDialog(openFileDialog, defaultExt, fileName, flags | OFN_EXPLORER, filter, parent) {
    // With an error code the call does not throw; on failure the folder is simply empty.
    std::error_code ec;
    m_folder = std::filesystem::current_path(ec).string();
}

CFileOpenDlg::~CFileOpenDlg() = default;

void CFileOpenDlg::SetTemplate(UINT templateId, int bandControl) {
    m_templateId = templateId;
    m_bandControl = bandControl;
}

// This and the three setters after it work before or during a run: the text is stored, and
// ApplyTexts passes it on at once if the dialog is open, or from OnDialogReady later.
void CFileOpenDlg::SetCaption(const std::string& text) {
    m_caption = text;
    m_title = text;
    ApplyTexts();
}
void CFileOpenDlg::SetPrompt(const std::string& text) {
    m_prompt = text;
    ApplyTexts();
}
void CFileOpenDlg::SetOkText(const std::string& text) {
    m_okText = text;
    ApplyTexts();
}
void CFileOpenDlg::SetCancelText(const std::string& text) {
    m_cancelText = text;
    ApplyTexts();
}

void CFileOpenDlg::ApplyTexts() {
    // m_qt is set only between OnDialogReady and OnDialogEnded.
    if (!m_qt) return;
    if (!m_caption.empty()) m_qt->setWindowTitle(QString::fromStdString(m_caption));
    // An empty text leaves the dialog's own label in place.
    if (!m_okText.empty())
        m_qt->setLabelText(QFileDialog::Accept, QString::fromStdString(m_okText));
    if (!m_cancelText.empty())
        m_qt->setLabelText(QFileDialog::Reject, QString::fromStdString(m_cancelText));
    if (!m_prompt.empty() && m_child && m_child->m_hWnd)
        ::SetDlgItemText(m_child->m_hWnd, IDC_FOD_PROMPT, m_prompt.c_str());
}

void CFileOpenDlg::SetInitialDir(const char* folder) {
    // A null or empty folder keeps the one remembered so far.
    if (folder && *folder) m_folder = folder;
    m_initialDir = m_folder;
}

void CFileOpenDlg::SetFilterFlag(int filterIndex, int bit, BOOL on) {
    if (filterIndex < 0) return;
    // New entries start with all bits set, so a flag never mentioned counts as on.
    // SetFilterFlag(2, 1, FALSE) on an empty list makes three entries, the last one 0xFFFFFFFD.
    if (static_cast<size_t>(filterIndex) >= m_filterFlags.size())
        m_filterFlags.resize(static_cast<size_t>(filterIndex) + 1, 0xFFFFFFFFu);
    const DWORD mask = DWORD{1} << bit;
    if (on)
        m_filterFlags[static_cast<size_t>(filterIndex)] |= mask;
    else
        m_filterFlags[static_cast<size_t>(filterIndex)] &= ~mask;
}

// The filter index counts from 1 and is used directly as the position in the list. With filter 2
// and entry 0xFFFFFFFD, bit 1 gives FALSE and bit 0 gives TRUE; a filter without an entry gives
// TRUE.
BOOL CFileOpenDlg::GetFilterFlag(int bit) const {
    const auto index = static_cast<size_t>(m_filterIndex);
    if (m_filterIndex < 0 || index >= m_filterFlags.size()) return TRUE;
    return (m_filterFlags[index] >> bit) & 1 ? TRUE : FALSE;
}

INT_PTR CFileOpenDlg::DoModal() {
    m_endCode = -1;
    // Forgetting the last file lets the same one be previewed again in a new run.
    m_lastPreviewed.clear();
    m_filterIndex = m_filterIndex > 0 ? m_filterIndex : 1;
    m_initialDir = m_folder;
    const INT_PTR result = CFileDialog::DoModal();
    // Switch buttons close the dialog as accepted, so their code must be checked before the plain
    // result. For an ordinary OK, m_endCode is the 1 set by OnDialogReady.
    if (IsSwitchButton(m_endCode)) return m_endCode;
    return result == IDOK ? m_endCode : result;
}

void CFileOpenDlg::OnDialogReady(QFileDialog& dialog) {
    m_qt = &dialog;
    m_endCode = 1;
    auto* panel = new CFileOpenPanel;
    m_child.reset(panel);
    // A child window needs a parent to be made; its widget then moves into
    // Qt's dialog.
    CWnd* host = m_pParentWnd && ::IsWindow(m_pParentWnd->m_hWnd) ? m_pParentWnd : AfxGetMainWnd();
    // Made there, the panel takes the focus from the window that had it; once
    // it moves, the toolkit hands the focus on along the host's own chain (a
    // field of the status bar), where the keys went after the dialog.
    const HWND focus = ::GetFocus();
    if (host && panel->Create(m_templateId, host)) {
        HWND child = m_child->m_hWnd;
        if (HWND place = ::GetDlgItem(child, IDC_FOD_STDPLACE)) ::ShowWindow(place, SW_HIDE);
        // The template may lack a preview. m_preview then has no window, and the preview methods
        // return early.
        if (::GetDlgItem(child, IDC_FOD_PREVIEW)) {
            m_preview.SubclassDlgItem(IDC_FOD_PREVIEW, m_child.get());
            m_preview.SetMargins(1, 1, FALSE);
            m_preview.SetDrawFlags(0x2000);
        }
        ::CheckDlgButton(child, IDC_FOD_PREVIEW_CHECK, s_bPreview ? BST_CHECKED : BST_UNCHECKED);
        panel->MapCommand(IDC_FOD_PREVIEW_CHECK, [this] { OnPreviewToggle(); });
        // Set only after Create, so sizing during creation does not reach AdjustBand; the call
        // below makes up for it.
        panel->m_onSize = [this] { AdjustBand(); };
        AdjustBand();
        // The id is captured by value, so each button keeps its own.
        for (int id : {IDC_FOD_CATALOGUE, IDC_FOD_NEWDOC, IDC_FOD_PAPER, IDC_FOD_PURPOSE})
            panel->MapCommand(static_cast<UINT>(id), [this, id] { EndWith(id); });
        panel->MapCommand(IDC_FOD_HELP, [] { OnHelpButtonClicked(); });
        SetHelpButtonPicture(child, IDC_FOD_HELP);
        ::SetWindowLongPtr(child, GWLP_ID, IDD_FILEOPEN_OPEN);
        if (QWidget* side = WidgetOfWindow(child)) {
            if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
                // The panel runs down the right side of the dialog's own
                // controls; a template's window has no size hint of its own,
                // and the layout would squeeze it away on a real screen.
                side->setMinimumSize(side->size());
                // The new column comes after the last one and spans all the rows.
                grid->addWidget(side, 0, grid->columnCount(), grid->rowCount(), 1);
            } else {
                side->setParent(&dialog);
            }
            side->show();
        }
        if (::IsWindow(focus) && ::GetFocus() != focus) ::SetFocus(focus);
    }
    QObject::connect(&dialog, &QFileDialog::currentChanged,
                     [this](const QString& path) { OnFileNameChange(path.toStdString()); });
    QObject::connect(&dialog, &QFileDialog::directoryEntered,
                     [this](const QString& folder) { OnFolderChange(folder.toStdString()); });
    QObject::connect(&dialog, &QFileDialog::filterSelected, [this, &dialog](const QString& f) {
        // Qt reports the filter's text, so its position is looked up: the third filter gives 2 + 1
        // = 3, and an unknown one gives 0, which OnTypeChange turns into 1.
        OnTypeChange(static_cast<int>(dialog.nameFilters().indexOf(f)) + 1);
    });
    const QStringList filters = dialog.nameFilters();
    if (!filters.isEmpty()) {
        const int index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
        m_filterIndex = index > 0 ? index : 1;
    }
    m_bCatalogueButton = GetFilterFlag(1);
    ApplyTexts();
    // Clears an item left over from an earlier run.
    SetPreviewFile({});
    UpdateControls();
    // Replaces a relative starting folder with its absolute path.
    if (!m_folder.empty()) m_folder = QDir(dialog.directory()).absolutePath().toStdString();
}

void CFileOpenDlg::OnDialogEnded(QFileDialog& dialog) {
    m_folder = dialog.directory().absolutePath().toStdString();
    const QStringList filters = dialog.nameFilters();
    if (!filters.isEmpty()) {
        const int index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
        // An unknown filter keeps the last valid index.
        if (index > 0) m_filterIndex = index;
    }
    // The connected handlers capture this dialog object, so they are cut off before the panel and
    // preview go.
    dialog.disconnect();
    // The preview is a member that outlives the panel, so it lets go of its control before the
    // panel's window destroys it.
    if (m_preview.m_hWnd) m_preview.UnsubclassWindow();
    if (m_child && m_child->m_hWnd) m_child->DestroyWindow();
    m_child.reset();
    m_qt = nullptr;
}

// Both the old and the new band are invalidated, so that a resize leaves no trace of the band at
// its former place. A band control of 0 means there is no band.
void CFileOpenDlg::AdjustBand() {
    HWND child = m_child ? m_child->m_hWnd : nullptr;
    if (child && !::IsRectEmpty(&m_bandRect)) ::InvalidateRect(child, &m_bandRect, TRUE);
    ::SetRectEmpty(&m_bandRect);
    if (child && m_bandControl) GetControlBandRect(child, m_bandControl, &m_bandRect);
    if (child && !::IsRectEmpty(&m_bandRect)) ::InvalidateRect(child, &m_bandRect, TRUE);
}

void CFileOpenDlg::EndWith(int buttonId) {
    m_endCode = buttonId;
    // The cast reaches QDialog's public done, which QFileDialog makes protected. Calling done also
    // skips the check for a chosen file that accept would make.
    if (m_qt) static_cast<QDialog*>(m_qt)->done(QDialog::Accepted);
}

void CFileOpenDlg::OnFileNameChange(const std::string& selected) {
    std::string path = selected;
    std::error_code ec;
    // Folders and names that do not exist count as no file, which empties the preview.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) path.clear();
    // Repeated signals for the same file stop here, so it is not loaded again.
    if (SamePathIgnoringCase(path, m_lastPreviewed)) return;
    m_lastPreviewed = path;
    SetPreviewFile(path);
    UpdateControls();
}

void CFileOpenDlg::OnFolderChange(const std::string& folder) {
    m_folder = folder;
}

void CFileOpenDlg::OnTypeChange(int filterIndex) {
    m_filterIndex = filterIndex > 0 ? filterIndex : 1;
    m_bCatalogueButton = GetFilterFlag(1);
    UpdateControls();
}

void CFileOpenDlg::SetPreviewFile(const std::string& path) {
    m_item.reset();
    if (!path.empty()) {
        m_item = std::make_unique<CFileItem>();
        m_item->SetPath(path);
    }
    // The preview was given a plain pointer to the old item, so it must receive the new item or
    // null before it paints again.
    UpdatePreview();
    RepaintAndCheck();
}

void CFileOpenDlg::RepaintAndCheck() {
    if (!m_item || !s_bPreview || !m_preview.m_hWnd) return;
    m_preview.Invalidate(TRUE);
    // UpdateWindow paints at once, so the painting is done before the item is asked about its
    // thumbnail at the control's size. A negative answer counts as a failed preview.
    m_preview.UpdateWindow();
    RECT r;
    m_preview.GetItemRect(&r);
    if (m_item->IsThumbnailCached(r.right - r.left, r.bottom - r.top) < 0) OnPreviewFailed();
}

void CFileOpenDlg::UpdatePreview() {
    if (!m_preview.m_hWnd) return;
    CWaitCursor wait;
    // With the preview switched off the item is kept, so switching it on again shows the current
    // file without a new choice.
    if (s_bPreview && m_item) {
        m_preview.SetBackSysColor(COLOR_APPWORKSPACE);
        m_preview.SetItem(m_item.get());
    } else {
        m_preview.SetBackSysColor(COLOR_BTNFACE);
        m_preview.SetItem(nullptr);
    }
}

void CFileOpenDlg::UpdateControls() {
    if (m_child && m_child->m_hWnd) {
        HWND child = m_child->m_hWnd;
        if (HWND b = ::GetDlgItem(child, IDC_FOD_NEWDOC)) ::EnableWindow(b, TRUE);
        if (HWND b = ::GetDlgItem(child, IDC_FOD_CATALOGUE)) ::EnableWindow(b, m_bCatalogueButton);
        if (HWND b = ::GetDlgItem(child, IDC_FOD_HELP)) ::EnableWindow(b, TRUE);
    }
    UpdatePreview();
}

void CFileOpenDlg::OnPreviewToggle() {
    // The switch is static, so it is shared by all these dialogs and holds for later ones too.
    s_bPreview = !s_bPreview;
    if (m_child && m_child->m_hWnd)
        ::CheckDlgButton(m_child->m_hWnd, IDC_FOD_PREVIEW_CHECK,
                         s_bPreview ? BST_CHECKED : BST_UNCHECKED);
    UpdateControls();
    // A file chosen while the preview was off has not been checked yet, so that happens now.
    RepaintAndCheck();
}

// Reports the failure to the user; the dialog stays open for another choice.
void CGraphicFileOpenDlg::OnPreviewFailed() {
    AfxMessageBox(1007, MB_ICONERROR);
}
