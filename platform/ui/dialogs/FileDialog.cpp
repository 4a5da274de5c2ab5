#include "platform/ui/dialogs/FileDialog.h"

#include "platform/ui/WindowInternal.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "platform/ui/dialogs/ModalWidget.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

std::vector<std::pair<std::string, std::vector<std::string>>>
ParseFileFilter(const std::string& filter) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : filter) {
        if (c == '|') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back(current);
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty()) break; // the closing "||"
        std::vector<std::string> patterns;
        std::string p;
        for (char c : parts[i + 1] + ";") {
            if (c == ';') {
                if (!p.empty()) patterns.push_back(p);
                p.clear();
            } else if (c != ' ') {
                p += c;
            }
        }
        out.emplace_back(parts[i], patterns);
    }
    return out;
}

std::string FileDialogNameFilter(const std::string& description,
                                 const std::vector<std::string>& patterns) {
    std::string joined;
    for (const std::string& p : patterns)
        joined += (joined.empty() ? "" : " ") + p;
    const std::string bracketed = "(" + joined + ")";
    std::string trimmed = description;
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.pop_back();
    if (trimmed.size() >= bracketed.size() &&
        trimmed.compare(trimmed.size() - bracketed.size(), bracketed.size(), bracketed) == 0)
        return trimmed;
    return trimmed.empty() ? bracketed : trimmed + " " + bracketed;
}

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName,
                         DWORD flags, const char* filter, CWnd* parent)
    : m_bOpenFileDialog(openFileDialog), m_flags(flags), m_defaultExt(defaultExt ? defaultExt : ""),
      m_fileName(fileName ? fileName : ""), m_filter(filter ? filter : ""), m_pParentWnd(parent) {}

INT_PTR CFileDialog::DoModal() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return IDCANCEL;
    winlayer::EnsureJapaneseUi();
    QWidget* parent = nullptr;
    if (m_pParentWnd && IsWindow(m_pParentWnd->m_hWnd) && m_pParentWnd->m_hWnd->widget)
        parent = m_pParentWnd->m_hWnd->widget->window();
    ModalWidget<QFileDialog> holder(parent, QString::fromStdString(m_title));
    QFileDialog& dialog = *holder.get();
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(m_bOpenFileDialog
                           ? ((m_flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                                                               : QFileDialog::ExistingFile)
                           : QFileDialog::AnyFile);
    if (!m_bOpenFileDialog && !(m_flags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    QStringList filters;
    for (const auto& [desc, patterns] : ParseFileFilter(m_filter)) {
        filters << QString::fromStdString(FileDialogNameFilter(desc, patterns));
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int index = std::clamp(m_filterIndex, 1, static_cast<int>(filters.size())) - 1;
        dialog.selectNameFilter(filters[index]);
    }
    if (!m_defaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(m_defaultExt));
    if (!m_initialDir.empty()) dialog.setDirectory(QString::fromStdString(m_initialDir));
    if (!m_fileName.empty()) dialog.selectFile(QString::fromStdString(m_fileName));

    OnDialogReady(dialog);
    ModalRequest request;
    request.kind = ModalKind::FileDialog;
    request.text = m_title;
    request.widget = &dialog;
    const int answer = RunModal(request);
    // The window under the dialog went while it ran, and the dialog with it.
    if (!holder.get()) return IDCANCEL;
    OnDialogEnded(dialog);
    const QStringList chosen = dialog.selectedFiles();
    if (answer != IDOK || chosen.isEmpty() || chosen.front().isEmpty()) return IDCANCEL;
    m_paths.clear();
    for (const QString& f : chosen)
        m_paths.push_back(f.toStdString());
    m_filterIndex =
        filters.isEmpty() ? 1 : static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return IDOK;
}

std::string CFileDialog::GetPathName() const {
    return m_paths.empty() ? std::string() : m_paths.front();
}

std::string CFileDialog::GetFileName() const {
    return QFileInfo(QString::fromStdString(GetPathName())).fileName().toStdString();
}

std::string CFileDialog::GetFileExt() const {
    return QFileInfo(QString::fromStdString(GetPathName())).suffix().toStdString();
}

std::string CFileDialog::GetFileTitle() const {
    return QFileInfo(QString::fromStdString(GetPathName())).completeBaseName().toStdString();
}

std::string CFileDialog::GetFolderPath() const {
    return QFileInfo(QString::fromStdString(GetPathName())).absolutePath().toStdString();
}
