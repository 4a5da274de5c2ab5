// The picture catalogue as the picture flow opens it (the merge grid's
// picture-file command and the pages without a list of their own): the
// folder's pictures and sub-folders as thumbnails, OK into a folder and Up
// out of it, a chosen picture pasted as a new one, and the title remembered
// across the switch to the standard file dialog and back.
#include "CatalogFixture.h"

#include <QtGui/QImage>
#include <QtWidgets/QFileDialog>

#include <fstream>
#include <vector>

#include "APP/app/OpenFiles.h"
#include "framework/catalog/FileItem.h"
#include "framework/catalog/PictCatarogDlg.h"
#include "framework/dialogs/FileOpenDlg.h"
#include "objects/pictures/ObjPicture.h"
#include "platform/ui/Resources.h"

namespace {

class PictureCatalogue : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        if (HasFatalFailure()) return;
        pictures = program / "サンプル画像";
        Picture("a.png", QColor(200, 40, 40), 40, 20);
        Picture("b.bmp", QColor(30, 60, 220), 16, 16);
        std::ofstream(pictures / "note.txt") << "not a picture";
        std::filesystem::create_directories(pictures / "sub");
        Picture("sub/d.png", QColor(20, 160, 60), 10, 10);
        std::filesystem::create_directories(pictures / "empty");
        std::ofstream(pictures / "empty" / "readme.txt") << "x";
        page = ShowPicturePane();
        ASSERT_NE(page, nullptr);
        COpenGrpFile::PictureMode() = COpenGrpFile::kCatalogue;
    }
    void Picture(const std::string& name, QColor colour, int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(QString::fromStdString((pictures / name).string())));
    }
    static std::vector<std::string> Names(CPictCatarogDlg& dlg) {
        std::vector<std::string> names;
        for (int i = 0; i < dlg.GetList().GetCount(); ++i)
            names.push_back(
                std::filesystem::path(dlg.GetList().GetFileItem(i)->GetPath()).filename().string());
        return names;
    }
    // The picture flow with the picture page's filter, from the sample pictures.
    INT_PTR RunPictureFlow(std::string& chosen) {
        const std::string patterns = LoadResourceString(835);
        std::string folder = pictures.string();
        return COpenGrpFile::DoModal(chosen, patterns + "|" + patterns + "||", folder, page);
    }
    static int IndexOf(CPictCatarogDlg& dlg, const std::string& name) {
        const std::vector<std::string> names = Names(dlg);
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i);
        return -1;
    }
    // A click or a double click on the item's thumbnail, as the user does it.
    static void ClickItem(CPictCatarogDlg& dlg, const std::string& name, bool twice = false) {
        const int index = IndexOf(dlg, name);
        ASSERT_GE(index, 0) << name;
        RECT r;
        dlg.GetList().GetHitRect(index, &r);
        QWidget* list = WidgetOfWindow(dlg.GetList().m_hWnd);
        const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QTest::mouseClick(list, Qt::LeftButton, {}, at);
        if (twice) QTest::mouseDClick(list, Qt::LeftButton, {}, at);
        Pump(1);
    }
    static bool Enabled(CPictCatarogDlg& dlg, int id) {
        return ::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, id)) != FALSE;
    }
    static void Press(CPictCatarogDlg& dlg, int id) {
        ::SendMessage(::GetDlgItem(dlg.m_hWnd, id), BM_CLICK, 0, 0);
        Pump(1);
    }

    std::filesystem::path pictures;
    CPictureSelectPage* page = nullptr;
};

TEST_F(PictureCatalogue, FoldersOpenInPlaceUpLeavesThemAndAChosenPictureIsPasted) {
    bool shown = false;
    QColor thumbnail;
    responses.responder->AnswerDialog(CPictCatarogDlg::IDD, [&](const ModalRequest& r) {
        auto* dlg = DialogOf<CPictCatarogDlg>(r);
        if (!dlg) return IDCANCEL;
        shown = true;
        // Folders first, then the pictures; other files are not offered.
        EXPECT_EQ(Names(*dlg), (std::vector<std::string>{"empty", "sub", "a.png", "b.bmp"}));
        EXPECT_EQ(dlg->GetList().GetCurSel(), 0);
        EXPECT_TRUE(Enabled(*dlg, IDOK));
        EXPECT_TRUE(Enabled(*dlg, CPictCatarogDlg::IDC_UP));
        EXPECT_EQ(dlg->GetFolderBox().GetCurText(0), pictures.string());

        // The thumbnail shows the picture itself.
        // A thumbnail the list's workers were already making may come
        // late on a loaded machine: the list is painted until it shows.
        dlg->GetList().SetThumbnailWorkers(-1);
        RECT thumb;
        dlg->GetList().GetThumbRect(IndexOf(*dlg, "a.png"), &thumb);
        PumpUntil([&] {
            dlg->GetList().Invalidate();
            dlg->GetList().UpdateWindow();
            thumbnail =
                BackBufferOf(dlg->GetList().m_hWnd)
                    .pixelColor((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
            return thumbnail == QColor(200, 40, 40);
        });

        // OK on a folder opens it; the dialog stays.
        ClickItem(*dlg, "sub");
        Press(*dlg, IDOK);
        EXPECT_EQ(Names(*dlg), std::vector<std::string>{"d.png"});
        EXPECT_EQ(dlg->GetFolder(), (pictures / "sub").string());
        EXPECT_EQ(dlg->GetFolderBox().GetCurText(0), (pictures / "sub").string());
        Press(*dlg, CPictCatarogDlg::IDC_UP);
        EXPECT_EQ(dlg->GetFolder(), pictures.string());
        EXPECT_EQ(Names(*dlg).size(), 4u);

        // A folder without pictures leaves nothing to choose: OK is off.
        ClickItem(*dlg, "empty", true);
        EXPECT_TRUE(Names(*dlg).empty());
        EXPECT_FALSE(Enabled(*dlg, IDOK));
        // Backspace in the list goes up as the button does.
        QTest::keyClick(WidgetOfWindow(dlg->GetList().m_hWnd), Qt::Key_Backspace);
        Pump(1);
        EXPECT_EQ(dlg->GetFolder(), pictures.string());

        ClickItem(*dlg, "a.png", true);
        return 0;
    });
    std::string chosen;
    EXPECT_EQ(RunPictureFlow(chosen), IDOK);
    ASSERT_TRUE(shown);
    EXPECT_EQ(thumbnail, QColor(200, 40, 40));
    EXPECT_EQ(chosen, (pictures / "a.png").string());
    // As the page takes a file from the flow.
    page->SelectFile(chosen);
    page->OnOK();

    CObjGraphic* placed = PasteNew();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetBitmap().GetSize(), CSize(40, 20));
    EXPECT_EQ(Steps(), 1);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(PictureCatalogue, TheTitleIsChosenAgainAfterTheStandardDialogAndCancelKeepsTheFolder) {
    std::string reselected;
    responses.responder->AnswerDialog(CPictCatarogDlg::IDD, [&](const ModalRequest& r) {
        auto* dlg = DialogOf<CPictCatarogDlg>(r);
        if (!dlg) return IDCANCEL;
        ClickItem(*dlg, "sub", true);
        ClickItem(*dlg, "d.png");
        EXPECT_EQ(dlg->GetRememberedName(), "d");
        Press(*dlg, CPictCatarogDlg::IDC_STANDARD);
        return 0;
    });
    std::string standardFolder;
    responses.responder->AnswerFileDialog([&](const ModalRequest& r) {
        auto* files = qobject_cast<QFileDialog*>(r.widget);
        if (!files) return IDCANCEL;
        standardFolder = files->directory().absolutePath().toStdString();
        for (QWidget* w : files->findChildren<QWidget*>())
            if (HWND h = WindowOfWidget(w); h && ::GetDlgCtrlID(h) == IDC_FOD_CATALOGUE)
                ::SendMessage(h, BM_CLICK, 0, 0);
        return IDOK;
    });
    responses.responder->AnswerDialog(CPictCatarogDlg::IDD, [&](const ModalRequest& r) {
        auto* dlg = DialogOf<CPictCatarogDlg>(r);
        if (!dlg) return IDCANCEL;
        const int sel = dlg->GetList().GetCurSel();
        if (sel >= 0) reselected = dlg->GetList().GetFileItem(sel)->GetPath();
        return IDCANCEL;
    });
    std::string chosen;
    EXPECT_EQ(RunPictureFlow(chosen), IDCANCEL);
    EXPECT_EQ(chosen, "");
    EXPECT_EQ(standardFolder, (pictures / "sub").string());
    EXPECT_EQ(reselected, (pictures / "sub" / "d.png").string());
    EXPECT_EQ(COpenGrpFile::PictureMode(), COpenGrpFile::kCatalogue);
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(responses.responder->PendingSteps(), 0u);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

} // namespace
