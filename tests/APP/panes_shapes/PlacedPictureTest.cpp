// Pictures that Pillow wrote (PNG, JPEG, TIFF, BMP), placed through the
// picture pane, draw in the label view at their placed size as Pillow's own
// resize of the same file, within the loaders' tolerance.
#include "../views/ViewFixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "APP/panes/PicturePane.h"
#include "framework/catalog/FileItem.h"
#include "objects/model/ObjParaGraph.h"
#include "objects/pictures/ObjPicture.h"
#include "platform/sys/ShellFolders.h"
#include "resources/lumora/LumoraIds.h"
#include "tests/CheckScript.h"

namespace {

// Pillow's side: it makes the pictures and compares our drawing with its resize.
std::string RunPillow(const std::string& args) {
    return RunCheckScript("tests/APP/panes_shapes/pillow_pictures.py", args);
}

using PlacedPicture = LabelViewFixture;

TEST_F(PlacedPicture, DrawsAsPillowResizesTheSameFile) {
    const std::filesystem::path folder = std::filesystem::path(LUMORA_TEST_TMPDIR) / "pillow";
    std::filesystem::remove_all(folder);
    ASSERT_EQ(RunPillow("make " + folder.string()), "");
    frame->SendCommand(ID_STEP_PICTURE);
    Pump();
    auto* pane = dynamic_cast<CPicturePropView*>(frame->GetLeftPane());
    ASSERT_NE(pane, nullptr);
    CPicturePropDialog* dialog = pane->GetPictureDialog();
    ASSERT_NE(dialog, nullptr);
    view->RestoreZoom(200, 0);
    // The page's copy keeps the options of earlier pictures: plain ones here.
    CPictureSelectPage::Copy().SetOptions(0, 0);
    // The folder is the user's pictures: the page's button shows it.
    std::filesystem::create_directories(GetXdgConfigHome());
    std::ofstream(std::filesystem::path(GetXdgConfigHome()) / "user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"" << folder.string() << "\"\n";
    CPictureSelectPage& page = dialog->m_selectPage;
    ::SendMessage(::GetDlgItem(page.m_hWnd, 2021), BM_CLICK, 0, 0);
    Pump();
    for (const char* name : {"pic.png", "pic.jpg", "pic.tif", "pic.bmp"}) {
        SCOPED_TRACE(name);
        const std::string file = (folder / name).string();
        // The four share a title: the list's item of this file is clicked.
        CFileLB2& list = page.GetPreviewList();
        int index = -1;
        for (int i = 0; i < list.GetCount() && index < 0; ++i)
            if (list.GetFileItem(i)->GetPath() == file) index = i;
        ASSERT_GE(index, 0);
        RECT r;
        list.GetHitRect(index, &r);
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        list.SendMessage(WM_LBUTTONUP, 0, at);
        ::SendMessage(::GetDlgItem(dialog->m_hWnd, 2006), BM_CLICK, 0, 0);
        Pump();
        auto* picture = dynamic_cast<CObjGraphic*>(view->GetFirstSelectedObj());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetBitmap().GetSize(), CSize(160, 100));
        const CRect placed = picture->GetRect();
        // Without its handle marks, the picture as the view draws it.
        view->ClearSelection();
        const QImage shown = Picture();
        const QPoint a = Device(placed.TopLeft()), b = Device(placed.BottomRight());
        const QRect area = QRect(a, b).normalized().adjusted(0, 0, -1, -1);
        ASSERT_GT(area.width(), 100);
        const std::string ours = (folder / (std::string(name) + ".drawn.png")).string();
        ASSERT_TRUE(shown.copy(area).save(QString::fromStdString(ours)));
        EXPECT_EQ(RunPillow("compare " + file + " " + ours), "");
        // The next picture goes in place of this one.
        doc->OnEditUndo();
    }
    EXPECT_TRUE(responses.responder->Problems().empty());
}

} // namespace
