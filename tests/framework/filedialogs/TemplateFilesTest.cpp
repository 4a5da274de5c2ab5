// Template files as a user meets them: the label view's "save as template"
// runs the template flow in its standard face with "*.qvt" offered in the
// template folder and writes the template with its column titles beside it;
// opening a template starts in the catalogue, which offers no way to the
// standard face. A band around a control of the standard face's panel
// spans the panel.
#include "../../APP/views/ViewFixture.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <filesystem>
#include <fstream>
#include <string>

#include "APP/app/OpenFiles.h"
#include "framework/WindowUtil.h"
#include "framework/catalog/FileItem.h"
#include "framework/dialogs/FileOpenDlg.h"
#include "framework/dialogs/FileSelectDlg.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "resources/lumora/LumoraIds.h"

namespace {

namespace fs = std::filesystem;

constexpr UINT kSaveAsTemplate = 32957;

class TemplateFiles : public LabelViewFixture {
protected:
    void SetUp() override {
        LabelViewFixture::SetUp();
        if (HasFatalFailure()) return;
        folder = fs::path(LUMORA_TEST_TMPDIR) / "template-files";
        fs::remove_all(folder);
        fs::create_directories(folder);
        COpenTemplateFile::LastFolder().clear();
    }
    fs::path folder;
};

TEST_F(TemplateFiles, SavingTheLabelAsATemplateWritesItAndItsColumnTitles) {
    const fs::path saved = folder / "mine.qvt";
    std::string offeredName, offeredFolder;
    bool saving = false;
    COpenTemplateFile::LastFolder() = folder.string();
    // Cancelled first: nothing is written.
    responses.responder->AnswerFileDialog([](const ModalRequest&) { return IDCANCEL; });
    view->SendMessage(WM_COMMAND, kSaveAsTemplate, 0);
    Pump();
    EXPECT_TRUE(fs::is_empty(folder));

    doc->GetMergeTable().SetColumnTitle(1, "氏名");
    responses.responder->AnswerFileDialog([&](const ModalRequest& r) {
        auto* files = qobject_cast<QFileDialog*>(r.widget);
        if (!files) return IDCANCEL;
        saving = files->acceptMode() == QFileDialog::AcceptSave;
        if (auto* name = files->findChild<QLineEdit*>("fileNameEdit"))
            offeredName = name->text().toStdString();
        offeredFolder = files->directory().absolutePath().toStdString();
        files->selectFile(QString::fromStdString(saved.string()));
        return IDOK;
    });
    responses.responder->AnswerText(
        "テンプレートファイル\"" + saved.string() + "\"を保存しました。", IDOK);
    view->SendMessage(WM_COMMAND, kSaveAsTemplate, 0);
    Pump();
    EXPECT_TRUE(saving);
    EXPECT_EQ(offeredName, "*.qvt");
    EXPECT_TRUE(fs::equivalent(offeredFolder, folder)) << offeredFolder;
    ASSERT_TRUE(fs::exists(saved));
    std::ifstream header(saved, std::ios::binary);
    char magic[4] = {};
    header.read(magic, 4);
    EXPECT_EQ(std::string(magic, 3), "QVT");
    // The titles, one a line in the file's code page.
    std::ifstream titles(folder / "mine.qvl", std::ios::binary);
    std::string line;
    int lines = 0;
    std::string second;
    while (std::getline(titles, line)) {
        if (lines == 1) second = line;
        ++lines;
    }
    EXPECT_EQ(lines, 26);
    EXPECT_EQ(second, Utf8ToCp932("氏名") + "\r");
    EXPECT_TRUE(fs::equivalent(COpenTemplateFile::LastFolder(), folder));
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(TemplateFiles, OpeningOneShowsTheCatalogueWithoutTheStandardFace) {
    std::ofstream(folder / "pick.qvt") << "x";
    std::ofstream(folder / "other.txt") << "x";
    COpenTemplateFile::LastFolder() = folder.string();
    bool switchShown = true;
    int listed = -1;
    responses.responder->AnswerDialog(IDD_FILESELECT_TEMPLATE, [&](const ModalRequest& r) {
        auto* catalogue =
            dynamic_cast<CFileSelectDlg*>(CWnd::FromHandlePermanent(WindowOfWidget(r.widget)));
        if (!catalogue) return IDCANCEL;
        switchShown = ::IsWindowVisible(::GetDlgItem(catalogue->m_hWnd, IDC_FOD_STANDARD));
        CFileLBWeb& list = catalogue->GetList();
        listed = list.GetCount();
        const int index = list.FindItem("pick");
        if (index < 0) return IDCANCEL;
        RECT cell;
        list.GetHitRect(index, &cell);
        const LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        list.SendMessage(WM_LBUTTONUP, 0, at);
        list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        list.SendMessage(WM_LBUTTONUP, 0, at);
        return IDOK;
    });
    std::string path;
    EXPECT_TRUE(COpenTemplateFile::DoModal(path, TRUE, frame));
    EXPECT_FALSE(switchShown);
    EXPECT_EQ(listed, 1);
    EXPECT_TRUE(fs::equivalent(path, folder / "pick.qvt")) << path;
    EXPECT_TRUE(responses.responder->Problems().empty());
}

// The band around a button of the open panel: the panel's width less half of
// 7 dialog units on each side, the button's height with the same to spare
// above and below; none for a control the panel lacks. The button's
// notification reaches the panel as its click does.
TEST_F(TemplateFiles, ABandSpansThePanelAroundItsControl) {
    RECT band{}, button{}, client{}, missing{1, 1, 2, 2};
    responses.responder->AnswerFileDialog([&](const ModalRequest& r) {
        auto* files = qobject_cast<QFileDialog*>(r.widget);
        if (!files) return IDCANCEL;
        HWND control = nullptr;
        for (QWidget* w : files->findChildren<QWidget*>())
            if (HWND h = WindowOfWidget(w); h && ::GetDlgCtrlID(h) == IDC_FOD_CATALOGUE)
                control = h;
        if (!control) return IDCANCEL;
        HWND panel = ::GetParent(control);
        GetControlBandRect(panel, IDC_FOD_CATALOGUE, &band);
        GetControlBandRect(panel, IDC_FOD_NEWDOC, &missing);
        ::GetWindowRect(control, &button);
        ::MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&button), 2);
        ::GetClientRect(panel, &client);
        // The button's notification, as its click sends it, switches faces.
        NotifyParentCommand(control, BN_CLICKED);
        return IDOK;
    });
    bool catalogueShown = false;
    responses.responder->AnswerDialog(IDD_FILESELECT, [&](const ModalRequest&) {
        catalogueShown = true;
        return IDCANCEL;
    });
    frame->SendCommand(ID_OPEN); // File > Open
    Pump();
    EXPECT_TRUE(catalogueShown);
    EXPECT_EQ(NotifyParentCommand(nullptr, BN_CLICKED), 0);
    ASSERT_FALSE(::IsRectEmpty(&band));
    const int mx = band.left - client.left;
    EXPECT_GT(mx, 0);
    EXPECT_EQ(client.right - band.right, mx);
    EXPECT_GT(button.top - band.top, 0);
    EXPECT_EQ(band.bottom - button.bottom, button.top - band.top);
    EXPECT_TRUE(::IsRectEmpty(&missing));
}

} // namespace

namespace {

TEST_F(TemplateFiles, OneCancelEndsTheTemplateSaveDialogAndItPaintsItsFace) {
    COpenTemplateFile::LastFolder() = folder.string();
    InteractiveResponder shown;
    ScopedModalResponder scope(shown);
    int cancels = 0;
    QImage face;
    QTimer clicker;
    clicker.setInterval(100);
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!files || !files->isVisible()) return;
        if (face.isNull()) face = files->grab().toImage();
        auto* box = files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* cancel = box ? box->button(QDialogButtonBox::Cancel) : nullptr;
        if (!cancel || cancels > 5) {
            files->reject();
            return;
        }
        ++cancels;
        QTest::mouseClick(files->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          cancel->mapTo(files, cancel->rect().center()));
    });
    clicker.start();
    view->SendMessage(WM_COMMAND, kSaveAsTemplate, 0);
    clicker.stop();
    Pump();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(fs::is_empty(folder));
    ASSERT_FALSE(face.isNull());
    // Its face is painted: most of it is the window's light colour, not black.
    int dark = 0;
    for (int y = 0; y < face.height(); y += 4)
        for (int x = 0; x < face.width(); x += 4)
            if (qGray(face.pixel(x, y)) < 40) ++dark;
    EXPECT_LT(dark, (face.width() / 4) * (face.height() / 4) / 4);
}

} // namespace
