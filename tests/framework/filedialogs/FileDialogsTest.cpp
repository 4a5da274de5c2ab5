// The file dialogs as a user meets them in the running program: Ctrl+O opens
// the standard face with the program's panel beside Qt's dialog, its
// catalogue button switches to the thumbnail face and back, the document
// chosen in either face opens, and the next request starts in the folder
// the last one ended in. The merge grid's picture-file command runs the
// picture flow, whose face is remembered for the run.
#include "../../APP/views/ViewFixture.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include <filesystem>
#include <fstream>
#include <utility>

#include "APP/app/OpenFiles.h"
#include "APP/panes/LinkTextGrid.h"
#include "APP/panes/LinkTextPane.h"
#include "framework/catalog/FileItem.h"
#include "framework/catalog/PictCatarogDlg.h"
#include "framework/dialogs/FileOpenDlg.h"
#include "framework/dialogs/FileSelectDlg.h"
#include "platform/sys/ShellFolders.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/dialogs/FileDialogFace.h"
#include "resources/lumora/LumoraIds.h"

namespace {

namespace fs = std::filesystem;

// A control of the panel that the standard face adds to Qt's dialog.
HWND PanelControl(QWidget* dialog, int id) {
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        HWND h = WindowOfWidget(w);
        if (h && ::GetDlgCtrlID(h) == id) return h;
    }
    return nullptr;
}

CFileSelectDlg* CatalogueOf(const ModalRequest& r) {
    return dynamic_cast<CFileSelectDlg*>(CWnd::FromHandlePermanent(WindowOfWidget(r.widget)));
}

int IndexOfPath(CFileSelectDlg& catalogue, const std::string& path) {
    CFileLBWeb& list = catalogue.GetList();
    for (int i = 0; i < list.GetCount(); ++i)
        if (fs::equivalent(list.GetFileItem(i)->GetPath(), path)) return i;
    return -1;
}

// Double-clicks an item of the catalogue's list, as the mouse does.
void DoubleClick(CFileSelectDlg& catalogue, int index) {
    CFileLBWeb& list = catalogue.GetList();
    RECT r;
    list.GetHitRect(index, &r);
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    list.SendMessage(WM_LBUTTONUP, 0, at);
    list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    list.SendMessage(WM_LBUTTONUP, 0, at);
}

class FileDialogs : public LabelViewFixture {
protected:
    void SetUp() override {
        LabelViewFixture::SetUp();
        if (HasFatalFailure()) return;
        folder = fs::path(LUMORA_TEST_TMPDIR) / "docs";
        fs::remove_all(folder);
        fs::create_directories(folder / "sub");
        for (const char* name : {"alpha.qvd", "beta.qvd"})
            ASSERT_TRUE(doc->OnSaveDocument((folder / name).string()));
        std::ofstream(folder / "notes.txt") << "not a document";
        COpenDocFile::LastFolder().clear();
        CFileOpenDlg::s_bPreview = TRUE;
    }
    // On the editing view of the document in front (opening one makes a new view).
    void CtrlO() {
        CWnd* right = frame->GetRightView();
        QWidget* target = right ? WidgetOfWindow(right->m_hWnd) : nullptr;
        ASSERT_NE(target, nullptr);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_O, Qt::ControlModifier);
        Pump();
    }
    // The link step's merge grid, in link mode.
    TextLinkTableWnd* ShowMergeGrid() {
        frame->SendCommand(ID_STEP_LINKTEXT);
        Pump();
        if (!doc->IsLinkMode()) doc->ToggleLinkMode(FALSE);
        Pump();
        auto* linkPane = dynamic_cast<CLinkTextPropView*>(frame->GetLeftPane());
        return linkPane ? linkPane->GetActivePage() : nullptr;
    }
    // The merge grid with its first cell of column A current, the picture
    // flow starting in the catalogue.
    TextLinkTableWnd* PictureGrid() {
        TextLinkTableWnd* grid = ShowMergeGrid();
        if (!grid) return nullptr;
        grid->GetGrid().SetRow(1);
        grid->GetGrid().SetCol(2);
        COpenGrpFile::PictureMode() = COpenGrpFile::kCatalogue;
        return grid;
    }
    std::string ActivePath() {
        CDocument* active = frame->GetActiveDocument();
        return active ? active->GetPathName() : std::string();
    }

    fs::path folder;
};

TEST_F(FileDialogs, CtrlOSwitchesBetweenBothFacesAndOpensTheChosenDocument) {
    const std::string beta = (folder / "beta.qvd").string();
    std::string firstFolder, secondFolder;
    bool panel = false, catalogueEnabled = false, otherTypeDisables = false;
    // Standard face: it opens in the user data folder; the panel is there;
    // the catalogue button serves the first type only; it switches.
    responses.responder->AnswerFileDialog([&](const ModalRequest& r) {
        auto* files = qobject_cast<QFileDialog*>(r.widget);
        if (!files) return IDCANCEL;
        firstFolder = files->directory().absolutePath().toStdString();
        HWND catalogue = PanelControl(files, IDC_FOD_CATALOGUE);
        panel = catalogue && PanelControl(files, IDC_FOD_PREVIEW) &&
                PanelControl(files, IDC_FOD_PREVIEW_CHECK) && PanelControl(files, IDC_FOD_PROMPT);
        catalogueEnabled = catalogue && ::IsWindowEnabled(catalogue);
        const QStringList types = files->nameFilters();
        if (types.size() > 1) {
            files->selectNameFilter(types[1]);
            emit files->filterSelected(types[1]);
            otherTypeDisables = !::IsWindowEnabled(catalogue);
            files->selectNameFilter(types[0]);
            emit files->filterSelected(types[0]);
        } else {
            otherTypeDisables = true;
        }
        files->setDirectory(QString::fromStdString(folder.string()));
        ::SendMessage(catalogue, BM_CLICK, 0, 0);
        return IDOK;
    });
    // Catalogue face: the folder's documents only, then back to the standard face.
    std::vector<std::string> listed;
    responses.responder->AnswerDialog(IDD_FILESELECT, [&](const ModalRequest& r) {
        CFileSelectDlg* catalogue = CatalogueOf(r);
        if (!catalogue) return IDCANCEL;
        for (int i = 0; i < catalogue->GetList().GetCount(); ++i)
            listed.push_back(
                fs::path(catalogue->GetList().GetFileItem(i)->GetPath()).filename().string());
        return static_cast<int>(IDC_FOD_STANDARD);
    });
    responses.responder->AnswerFileDialog([&](const ModalRequest& r) {
        auto* files = qobject_cast<QFileDialog*>(r.widget);
        if (!files) return IDCANCEL;
        secondFolder = files->directory().absolutePath().toStdString();
        ::SendMessage(PanelControl(files, IDC_FOD_CATALOGUE), BM_CLICK, 0, 0);
        return IDOK;
    });
    // Catalogue again: a double click on a document chooses it.
    responses.responder->AnswerDialog(IDD_FILESELECT, [&](const ModalRequest& r) {
        CFileSelectDlg* catalogue = CatalogueOf(r);
        if (!catalogue) return IDCANCEL;
        const int index = IndexOfPath(*catalogue, beta);
        EXPECT_GE(index, 0);
        DoubleClick(*catalogue, index);
        return IDOK;
    });
    CtrlO();

    ASSERT_NE(GetVRNApp(), nullptr);
    // An untitled document and no folder used yet: the documents folder, the
    // home folder without one.
    const std::string documents = GetSpecialFolderPath(CSIDL_PERSONAL);
    EXPECT_TRUE(
        fs::equivalent(firstFolder, fs::is_directory(documents) ? documents : GetHomeFolder()))
        << firstFolder;
    EXPECT_TRUE(panel);
    EXPECT_TRUE(catalogueEnabled);
    EXPECT_TRUE(otherTypeDisables);
    EXPECT_TRUE(fs::equivalent(secondFolder, folder)) << secondFolder;
    std::sort(listed.begin(), listed.end());
    // Its documents and its folder; not the text file.
    EXPECT_EQ(listed, (std::vector<std::string>{"alpha.qvd", "beta.qvd", "sub"}));
    EXPECT_TRUE(fs::equivalent(ActivePath(), beta)) << ActivePath();
    EXPECT_NE(frame->GetWindowText().find("beta.qvd"), std::string::npos);

    // The next request starts where this one ended; cancelling opens nothing.
    std::string thirdFolder;
    responses.responder->AnswerFileDialog([&](const ModalRequest& r) {
        auto* files = qobject_cast<QFileDialog*>(r.widget);
        if (files) thirdFolder = files->directory().absolutePath().toStdString();
        return IDCANCEL;
    });
    CtrlO();
    EXPECT_TRUE(fs::equivalent(thirdFolder, folder)) << thirdFolder;
    EXPECT_TRUE(fs::equivalent(ActivePath(), beta));
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(FileDialogs, TheCatalogueOpensFoldersGoesUpAndStopsAtTheTop) {
    const std::string alpha = (folder / "alpha.qvd").string();
    bool upAtRoot = true;
    std::string afterUp, inSub;
    responses.responder->AnswerFileDialog([&](const ModalRequest& r) {
        auto* files = qobject_cast<QFileDialog*>(r.widget);
        if (!files) return IDCANCEL;
        files->setDirectory(QString::fromStdString((folder / "sub").string()));
        ::SendMessage(PanelControl(files, IDC_FOD_CATALOGUE), BM_CLICK, 0, 0);
        return IDOK;
    });
    responses.responder->AnswerDialog(IDD_FILESELECT, [&](const ModalRequest& r) {
        CFileSelectDlg* catalogue = CatalogueOf(r);
        if (!catalogue) return IDCANCEL;
        inSub = catalogue->GetFolderPath();
        // Up to the documents' folder; the sub-folder is listed there and a
        // double click opens it in place; Up again and choose a document.
        catalogue->SendMessage(WM_COMMAND, IDC_FSD_UP, 0);
        afterUp = catalogue->GetFolderPath();
        const int sub = IndexOfPath(*catalogue, (folder / "sub").string());
        EXPECT_GE(sub, 0);
        if (sub >= 0) DoubleClick(*catalogue, sub);
        EXPECT_TRUE(fs::equivalent(catalogue->GetFolderPath(), folder / "sub"));
        catalogue->SendMessage(WM_COMMAND, IDC_FSD_UP, 0);
        const int index = IndexOfPath(*catalogue, alpha);
        DoubleClick(*catalogue, index);
        std::string root = "/";
        catalogue->SetFolder(root);
        upAtRoot = ::IsWindowEnabled(::GetDlgItem(catalogue->m_hWnd, IDC_FSD_UP));
        catalogue->SetFolder(folder.string());
        return IDOK;
    });
    CtrlO();
    EXPECT_TRUE(fs::equivalent(inSub, folder / "sub"));
    EXPECT_TRUE(fs::equivalent(afterUp, folder));
    EXPECT_FALSE(upAtRoot);
    EXPECT_TRUE(fs::equivalent(ActivePath(), alpha)) << ActivePath();
    EXPECT_TRUE(responses.responder->Problems().empty());
}

// Both catalogues' help button shows its picture, and its click opens the
// help while the catalogue still waits for the user.
TEST_F(FileDialogs, TheCataloguesHelpButtonShowsItsPictureAndOpensTheHelpAtOnce) {
    struct Seen {
        bool picture = false, drawn = false, help = false;
    };
    auto look = [](const ModalRequest& r, Seen& seen) {
        HWND dialog = WindowOfWidget(r.widget);
        HWND button = ::GetDlgItem(dialog, IDC_FOD_HELP);
        if (!button) return IDCANCEL;
        const LRESULT picture = ::SendMessage(button, BM_GETIMAGE, IMAGE_BITMAP, 0);
        seen.picture = picture != 0;
        // The face shows it: without it the button looks otherwise.
        const QImage shown = GrabWindowImage(button);
        ::SendMessage(button, BM_SETIMAGE, IMAGE_BITMAP, 0);
        seen.drawn = !shown.isNull() && shown != GrabWindowImage(button);
        ::SendMessage(button, BM_SETIMAGE, IMAGE_BITMAP, picture);
        CloseHelpWindow();
        ::SendMessage(button, BM_CLICK, 0, 0);
        seen.help = GetHelpWindow() && GetHelpWindow()->isVisible();
        return IDCANCEL;
    };
    Seen files, pictures;
    responses.responder->AnswerFileDialog([&](const ModalRequest& r) {
        auto* standard = qobject_cast<QFileDialog*>(r.widget);
        if (!standard) return IDCANCEL;
        ::SendMessage(PanelControl(standard, IDC_FOD_CATALOGUE), BM_CLICK, 0, 0);
        return IDOK;
    });
    responses.responder->AnswerDialog(IDD_FILESELECT,
                                      [&](const ModalRequest& r) { return look(r, files); });
    CtrlO();
    TextLinkTableWnd* grid = PictureGrid();
    ASSERT_NE(grid, nullptr);
    responses.responder->AnswerDialog(CPictCatarogDlg::IDD,
                                      [&](const ModalRequest& r) { return look(r, pictures); });
    grid->SendMessage(WM_COMMAND, TextLinkTableWnd::ID_PICTURE_FILE, 0);
    Pump();
    for (const auto& [what, seen] : {std::pair{"files", files}, std::pair{"pictures", pictures}}) {
        EXPECT_TRUE(seen.picture) << what;
        EXPECT_TRUE(seen.drawn) << what;
        EXPECT_TRUE(seen.help) << what;
    }
    CloseHelpWindow();
    EXPECT_TRUE(responses.responder->Problems().empty());
}

// The preview beside the standard face: a document and a picture show their
// thumbnails, a file that cannot be read reports once in the picture flow,
// and switching the preview off clears it for the rest of the run.
TEST_F(FileDialogs, ThePreviewShowsEachKindAndItsSwitchLastsTheRun) {
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(QColor(20, 180, 60));
    const std::string png = (folder / "green.png").string();
    ASSERT_TRUE(img.save(QString::fromStdString(png)));
    const std::string broken = (folder / "broken.png").string();
    std::ofstream(broken) << "no picture here";
    const std::string alpha = (folder / "alpha.qvd").string();

    struct Shown {
        bool item = false;
        int cached = 0;
        COLORREF inside = 0;
    };
    auto preview = [](QFileDialog* files, const std::string& path) {
        emit files->currentChanged(QString::fromStdString(path));
        Shown s;
        HWND h = PanelControl(files, IDC_FOD_PREVIEW);
        auto* stat = dynamic_cast<CFileItemStatic*>(CWnd::FromHandlePermanent(h));
        if (!stat) return s;
        s.item = stat->GetItem() != nullptr;
        RECT r;
        stat->GetItemRect(&r);
        if (const CFileItem* item = stat->GetItem())
            s.cached = item->IsThumbnailCached(r.right - r.left, r.bottom - r.top);
        const QImage back = BackBufferOf(h);
        const QColor c = back.pixelColor((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        s.inside = RGB(c.red(), c.green(), c.blue());
        return s;
    };
    Shown doc1, pic, off;
    bool stillOff = false;
    responses.responder->AnswerFileDialog([&](const ModalRequest& r) {
        auto* files = qobject_cast<QFileDialog*>(r.widget);
        if (!files) return IDCANCEL;
        files->show();
        QCoreApplication::processEvents();
        doc1 = preview(files, alpha);
        pic = preview(files, png);
        ::SendMessage(PanelControl(files, IDC_FOD_PREVIEW_CHECK), BM_CLICK, 0, 0);
        off = preview(files, alpha);
        return IDCANCEL;
    });
    responses.responder->AnswerFileDialog([&](const ModalRequest& r) {
        auto* files = qobject_cast<QFileDialog*>(r.widget);
        if (!files) return IDCANCEL;
        stillOff = ::IsDlgButtonChecked(::GetParent(PanelControl(files, IDC_FOD_PREVIEW)),
                                        IDC_FOD_PREVIEW_CHECK) == BST_UNCHECKED;
        return IDCANCEL;
    });
    CtrlO();
    CtrlO();
    EXPECT_TRUE(doc1.item);
    EXPECT_EQ(doc1.cached, 1);
    EXPECT_TRUE(pic.item);
    EXPECT_EQ(pic.cached, 1);
    EXPECT_EQ(pic.inside, RGB(20, 180, 60));
    EXPECT_FALSE(off.item);
    EXPECT_EQ(off.inside, ::GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(stillOff);
    CFileOpenDlg::s_bPreview = TRUE;

    // The merge grid's picture-file command runs the picture flow: it starts
    // in the catalogue; switching to the standard face keeps that face for
    // the next request, where a picture that cannot be read is reported and
    // a chosen one goes into the current cell.
    TextLinkTableWnd* grid = PictureGrid();
    ASSERT_NE(grid, nullptr);
    responses.responder->AnswerDialog(CPictCatarogDlg::IDD,
                                      static_cast<int>(CPictCatarogDlg::IDC_STANDARD));
    responses.responder->AnswerFileDialog([](const ModalRequest&) { return IDCANCEL; });
    grid->SendMessage(WM_COMMAND, TextLinkTableWnd::ID_PICTURE_FILE, 0);
    Pump();
    EXPECT_EQ(COpenGrpFile::PictureMode(), COpenGrpFile::kStandard);
    EXPECT_EQ(grid->GetGrid().GetTextMatrix(1, 2), "");
    responses.responder->AnswerFileDialog([&](const ModalRequest& r) {
        auto* files = qobject_cast<QFileDialog*>(r.widget);
        if (!files) return IDCANCEL;
        files->show();
        QCoreApplication::processEvents();
        emit files->currentChanged(QString::fromStdString(broken));
        return IDCANCEL;
    });
    responses.responder->AnswerMessage(1007, IDOK);
    grid->SendMessage(WM_COMMAND, TextLinkTableWnd::ID_PICTURE_FILE, 0);
    Pump();
    EXPECT_EQ(grid->GetGrid().GetTextMatrix(1, 2), "");
    responses.responder->AnswerFileDialog([&](const ModalRequest& r) {
        auto* files = qobject_cast<QFileDialog*>(r.widget);
        if (!files) return IDCANCEL;
        files->selectFile(QString::fromStdString(png));
        return IDOK;
    });
    grid->SendMessage(WM_COMMAND, TextLinkTableWnd::ID_PICTURE_FILE, 0);
    Pump();
    EXPECT_EQ(grid->GetGrid().GetTextMatrix(1, 2), png);
    EXPECT_EQ(responses.responder->PendingSteps(), 0u);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

} // namespace

namespace {

QTreeView* DetailView(QFileDialog* files) {
    return files->findChild<QTreeView*>(QStringLiteral("treeView"));
}

// Shows the dialog in the folder and waits until its list holds the folder.
bool ShowIn(QFileDialog* files, const fs::path& where, int rows) {
    files->show();
    files->setDirectory(QString::fromStdString(where.string()));
    QTreeView* view = DetailView(files);
    if (!view) return false;
    return PumpUntil([&] { return view->model()->rowCount(view->rootIndex()) >= rows; }, 30);
}

} // namespace

TEST_F(FileDialogs, TheDetailColumnsHoldTheirTextsAndDatesAreWrittenTheJapaneseWay) {
    // A size written with many digits.
    std::ofstream(folder / "large.qvd") << std::string(1234567, 'x');
    int checkedRows = 0;
    responses.responder->AnswerFileDialog([&](const ModalRequest& r) {
        auto* files = qobject_cast<QFileDialog*>(r.widget);
        if (!files || !ShowIn(files, folder, 4)) return IDCANCEL;
        QTreeView* view = DetailView(files);
        auto* items = dynamic_cast<FileDialogItemDelegate*>(view->itemDelegate());
        EXPECT_NE(items, nullptr);
        const QRegularExpression japanese(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}$"));
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
            for (int column : {1, 3}) {
                const QModelIndex index = view->model()->index(row, column, view->rootIndex());
                QStyleOptionViewItem option;
                option.initFrom(view);
                const int needed = view->itemDelegate()->sizeHint(option, index).width();
                EXPECT_GE(view->header()->sectionSize(column), needed)
                    << row << "," << column << " "
                    << view->model()->data(index).toString().toStdString();
            }
            const QModelIndex date = view->model()->index(row, 3, view->rootIndex());
            if (items) {
                const QString shown = items->ShownText(date);
                EXPECT_TRUE(japanese.match(shown).hasMatch()) << shown.toStdString();
            }
            ++checkedRows;
        }
        // Every column shows without scrolling.
        EXPECT_LE(view->header()->length(), view->viewport()->width());
        return IDCANCEL;
    });
    CtrlO();
    EXPECT_GE(checkedRows, 4);
    EXPECT_EQ(FileDialogDateText(QDateTime(QDate(2026, 3, 7), QTime(9, 5))),
              QStringLiteral("2026/03/07 09:05"));
}

TEST_F(FileDialogs, AClickOnOpenWhileTheNameListIsUpOpensTheDocument) {
    // Two names that begin alike, so that typing brings up the list.
    const std::string alpha = (folder / "alpha.qvd").string();
    fs::copy_file(alpha, folder / "alpha2.qvd");
    bool listUp = false;
    responses.responder->AnswerFileDialog([&](const ModalRequest& r) {
        auto* files = qobject_cast<QFileDialog*>(r.widget);
        if (!files || !ShowIn(files, folder, 4)) return IDCANCEL;
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* box = files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (!name || !box || !name->completer()) return IDCANCEL;
        files->activateWindow();
        QApplication::setActiveWindow(files);
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("alpha.qvd"));
        listUp = PumpUntil([&] { return name->completer()->popup()->isVisible(); }, 10);
        QPushButton* open = box->button(QDialogButtonBox::Open);
        if (!open) return IDCANCEL;
        // Through the dialog's window, as the window system delivers it: the
        // list that is up sees the click first.
        const QPoint at = open->mapTo(files, open->rect().center());
        QTest::mouseClick(files->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        Pump();
        return files->result() == QDialog::Accepted && !files->isVisible() ? IDOK : IDCANCEL;
    });
    CtrlO();
    EXPECT_TRUE(listUp);
    EXPECT_TRUE(fs::equivalent(ActivePath(), alpha)) << ActivePath();
}

TEST_F(FileDialogs, TheMergeGridsOpenDialogsNameEachTypeOnce) {
    TextLinkTableWnd* grid = ShowMergeGrid();
    ASSERT_NE(grid, nullptr);
    for (UINT command : {static_cast<UINT>(TextLinkTableWnd::ID_READ_TEXT),
                         static_cast<UINT>(TextLinkTableWnd::ID_IMPORT_EXCEL)}) {
        QStringList types;
        responses.responder->AnswerFileDialog([&](const ModalRequest& r) {
            if (auto* files = qobject_cast<QFileDialog*>(r.widget)) types = files->nameFilters();
            return IDCANCEL;
        });
        grid->SendMessage(WM_COMMAND, command, 0);
        Pump();
        ASSERT_FALSE(types.isEmpty()) << command;
        for (const QString& type : types) {
            EXPECT_EQ(type.count(QLatin1Char('(')), 1) << type.toStdString();
            // Qt reads the patterns from the closing bracket, split at spaces.
            const qsizetype open = type.lastIndexOf(QLatin1Char('('));
            ASSERT_TRUE(open >= 0 && type.endsWith(QLatin1Char(')'))) << type.toStdString();
            const QStringList patterns =
                type.mid(open + 1, type.size() - open - 2).split(' ', Qt::SkipEmptyParts);
            EXPECT_FALSE(patterns.isEmpty());
            for (const QString& pattern : patterns)
                EXPECT_TRUE(pattern.startsWith(QLatin1String("*.")) && !pattern.contains(';'))
                    << type.toStdString();
        }
    }
}
