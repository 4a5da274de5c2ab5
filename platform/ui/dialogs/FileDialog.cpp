#include "platform/ui/dialogs/FileDialog.h"

#include "platform/ui/WindowInternal.h"
#include "platform/ui/dialogs/FileDialogFace.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "platform/ui/dialogs/ModalWidget.h"

#include <algorithm>

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtGui/QFileSystemModel>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeView>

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

namespace {

// The patterns of a "(*.a;*.b)" or "(*.a *.b)" bracket, in order.
std::vector<std::string> BracketPatterns(const std::string& inside) {
    std::vector<std::string> out;
    std::string p;
    for (char c : inside + ";") {
        if (c == ';' || c == ' ') {
            if (!p.empty()) out.push_back(p);
            p.clear();
        } else {
            p += c;
        }
    }
    return out;
}

} // namespace

std::string FileDialogNameFilter(const std::string& description,
                                 const std::vector<std::string>& patterns) {
    std::string joined;
    for (const std::string& p : patterns)
        joined += (joined.empty() ? "" : " ") + p;
    const std::string bracketed = "(" + joined + ")";
    std::string trimmed = description;
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.pop_back();
    // Qt reads the patterns from the last bracket, space-separated; a
    // description that already names its patterns (with the platform's
    // semicolons) gets them once, in the form Qt reads.
    if (!trimmed.empty() && trimmed.back() == ')') {
        const size_t open = trimmed.rfind('(');
        if (open != std::string::npos &&
            BracketPatterns(trimmed.substr(open + 1, trimmed.size() - open - 2)) == patterns) {
            trimmed.erase(open);
            while (!trimmed.empty() && trimmed.back() == ' ')
                trimmed.pop_back();
        }
    }
    return trimmed.empty() ? bracketed : trimmed + " " + bracketed;
}

namespace {

enum FileColumn { kNameColumn = 0, kSizeColumn = 1, kTypeColumn = 2, kDateColumn = 3 };

// The file-name completer's list closes on a click outside it and keeps
// the click for itself: a click on the dialog's buttons then does nothing.
// The list closes and the click goes on to where the user aimed.
class CompleterClickThrough : public QObject {
public:
    CompleterClickThrough(QWidget* popup, QWidget* dialog)
        : QObject(popup), m_popup(popup), m_dialog(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease && m_pressed) {
            // The release comes to the closed list (where the window system
            // still holds the pointer for it) or to the dialog's window,
            // which has no widget down to give it to: it goes where the
            // press went.
            for (QWidget* w : {m_dialog.data(), m_popup.data()})
                if (QWindow* window = w ? w->windowHandle() : nullptr)
                    window->removeEventFilter(this);
            QWidget* target = m_pressed;
            m_pressed = nullptr;
            Forward(*static_cast<QMouseEvent*>(event), target);
            return watched != (m_dialog ? m_dialog->windowHandle() : nullptr);
        }
        if (watched != m_popup || !m_dialog || event->type() != QEvent::MouseButtonPress)
            return false;
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint global = me->globalPosition().toPoint();
        if (m_popup->rect().contains(m_popup->mapFromGlobal(global))) return false;
        QWidget* target = m_dialog->childAt(m_dialog->mapFromGlobal(global));
        QWindow* window = m_dialog->windowHandle();
        if (!target || !window) return false;
        m_popup->hide();
        m_pressed = target;
        window->installEventFilter(this);
        if (QWindow* list = m_popup->windowHandle()) list->installEventFilter(this);
        Forward(*me, target);
        return true;
    }

private:
    static void Forward(const QMouseEvent& me, QWidget* target) {
        QMouseEvent copy(me.type(), target->mapFromGlobal(me.globalPosition()), me.scenePosition(),
                         me.globalPosition(), me.button(), me.buttons(), me.modifiers());
        QCoreApplication::sendEvent(target, &copy);
    }

    QPointer<QWidget> m_popup;
    QPointer<QWidget> m_dialog;
    QPointer<QWidget> m_pressed;
};

// Each column as wide as the widest text of the folder on show; the view's
// own measure counts only the rows it has laid out, and rows arrive from
// the file system's thread before it lays them out.
void FitColumns(QTreeView* view) {
    QAbstractItemModel* model = view->model();
    QAbstractItemDelegate* items = view->itemDelegate();
    if (!model || !items) return;
    const QModelIndex root = view->rootIndex();
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    for (int column : {kSizeColumn, kTypeColumn, kDateColumn}) {
        int width = view->header()->sectionSizeHint(column);
        for (int row = 0; row < model->rowCount(root); ++row)
            width =
                std::max(width, items->sizeHint(option, model->index(row, column, root)).width());
        if (view->header()->sectionSize(column) < width)
            view->header()->resizeSection(column, width);
    }
    // The dialog widens, within its screen, until every column shows; what
    // it cannot, the names give up of the room Qt set aside for them.
    QWidget* dialog = view->window();
    QHeaderView* header = view->header();
    int missing = header->length() - view->viewport()->width();
    if (missing <= 0 || !dialog) return;
    QScreen* screen = dialog->screen();
    const int most = screen ? screen->availableGeometry().width() * 9 / 10 : dialog->width();
    const int width = std::min(dialog->width() + missing, std::max(most, dialog->width()));
    if (width > dialog->width()) {
        missing -= width - dialog->width();
        dialog->resize(width, dialog->height());
    }
    if (missing <= 0) return;
    int names = header->sectionSizeHint(kNameColumn);
    for (int row = 0; row < model->rowCount(root); ++row)
        names =
            std::max(names, items->sizeHint(option, model->index(row, kNameColumn, root)).width());
    const int name = std::max(names, header->sectionSize(kNameColumn) - missing);
    if (name < header->sectionSize(kNameColumn)) header->resizeSection(kNameColumn, name);
}

// Qt's dialog sizes its columns for sample texts in English; the program's
// texts are longer, and they are sized to what each folder holds.
void PrepareFace(QFileDialog& dialog) {
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        view->setItemDelegate(new FileDialogItemDelegate(view));
        if (auto* files = qobject_cast<QFileSystemModel*>(view->model())) {
            QObject::connect(files, &QFileSystemModel::directoryLoaded, view,
                             [view] { FitColumns(view); });
            QObject::connect(files, &QAbstractItemModel::rowsInserted, view,
                             [view] { FitColumns(view); });
        }
        FitColumns(view);
    }
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        if (QCompleter* completer = name->completer()) {
            if (QWidget* popup = completer->popup())
                popup->installEventFilter(new CompleterClickThrough(popup, &dialog));
            // A folder typed into the name and entered with Return leaves the
            // name empty, but the completer keeps the folder typed: a listing
            // that the file system hands in after that (late, on a busy
            // machine) would pop the list up again over the new folder and
            // take the keys the user types next.
            QObject::connect(name, &QLineEdit::textChanged, completer,
                             [completer](const QString& text) {
                                 if (!text.isEmpty()) return;
                                 completer->setCompletionPrefix(QString());
                                 if (QWidget* popup = completer->popup()) popup->hide();
                             });
        }
}

} // namespace

void FileDialogItemDelegate::initStyleOption(QStyleOptionViewItem* option,
                                             const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() != kDateColumn) return;
    if (const auto* files = qobject_cast<const QFileSystemModel*>(index.model()))
        option->text = FileDialogDateText(files->lastModified(index));
}

QString FileDialogItemDelegate::ShownText(const QModelIndex& index) const {
    QStyleOptionViewItem option;
    initStyleOption(&option, index);
    return option.text;
}

QString FileDialogDateText(const QDateTime& when) {
    return when.isValid() ? QLocale(QLocale::Japanese, QLocale::Japan)
                                .toString(when, QStringLiteral("yyyy/MM/dd HH:mm"))
                          : QString();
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

    PrepareFace(dialog);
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
