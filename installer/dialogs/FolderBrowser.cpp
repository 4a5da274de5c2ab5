#include <QtWidgets/QFileDialog>

#include "installer/dialogs/InstDialogs.h"
#include "platform/ui/dialogs/ModalResponder.h"

std::string BrowseForFolder(HWND, const std::string& title, const std::string& start) {
    // The window layer has no folder browser of its own; a folder-only file
    // dialog through the modal responder stands in, so tests can answer it.
    QFileDialog dialog(nullptr, QString::fromStdString(title), QString::fromStdString(start));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (!start.empty()) dialog.setDirectory(QString::fromStdString(start));
    ModalRequest request;
    request.kind = ModalKind::FileDialog;
    request.text = title;
    request.widget = &dialog;
    if (RunModal(request) != IDOK) return std::string();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? std::string() : chosen.front().toStdString();
}
