// The picture pane as a user meets it: a file chosen in the page's
// thumbnail list goes into the selected picture as one undo step or is
// pasted as a new picture; the options, mirroring and trimming change the
// selected picture one step at a time.
#include "../shell/PreviewClicks.h"
#include "../views/ViewFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "APP/panes/GraphTrimDlg.h"
#include "APP/panes/LinkDialogs.h"
#include "APP/panes/PicturePane.h"
#include "framework/catalog/FileItem.h"
#include "merge/TextTable.h"
#include "objects/model/ObjParaGraph.h"
#include "objects/pictures/ObjPicture.h"
#include "platform/sys/ShellFolders.h"

namespace {

class PicturePane : public LabelViewFixture {
protected:
    static constexpr UINT kPictureStep = 1996;

    void SetUp() override {
        LabelViewFixture::SetUp();
        if (HasFatalFailure()) return;
        frame->SendCommand(kPictureStep);
        Pump();
        auto* pane = dynamic_cast<CPicturePropView*>(frame->GetLeftPane());
        ASSERT_NE(pane, nullptr);
        dialog = pane->GetPictureDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->m_hWnd, nullptr);
        page = &dialog->m_selectPage;
        ASSERT_NE(page->m_hWnd, nullptr);
        folder = std::filesystem::path(LUMORA_TEST_TMPDIR) / "pictures";
        std::filesystem::create_directories(folder);
    }

    // A picture file of two colour halves, left and right.
    std::string MakePicture(const std::string& name, int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(QColor(200, 40, 40));
        for (int y = 0; y < h; ++y)
            for (int x = w / 2; x < w; ++x)
                img.setPixelColor(x, y, QColor(30, 60, 220));
        const std::string path = (folder / name).string();
        EXPECT_TRUE(img.save(QString::fromStdString(path)));
        return path;
    }
    // Chooses the file in the page's list, shown from the user's pictures
    // folder (the test's folder); the message that choosing it shows, when
    // one is expected, is answered OK.
    void Open(const std::string& path, UINT expectedMessage = 0) {
        const std::filesystem::path config = GetXdgConfigHome();
        std::filesystem::create_directories(config);
        std::ofstream(config / "user-dirs.dirs")
            << "XDG_PICTURES_DIR=\"" << std::filesystem::path(path).parent_path().string()
            << "\"\n";
        Click(2021);
        CFileLB2& list = page->GetPreviewList();
        const int index = list.FindItem(std::filesystem::path(path).stem().string());
        ASSERT_GE(index, 0) << path;
        if (expectedMessage) responses.responder->AnswerMessage(expectedMessage, IDOK);
        RECT r;
        list.GetHitRect(index, &r);
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        list.SendMessage(WM_LBUTTONUP, 0, at);
        Pump();
    }
    void Click(int id) {
        HWND button = ::GetDlgItem(page->m_hWnd, id);
        ASSERT_NE(button, nullptr) << id;
        ::SendMessage(button, BM_CLICK, 0, 0);
        Pump();
    }
    CObjGraphic* PasteNew() {
        ::SendMessage(::GetDlgItem(dialog->m_hWnd, 2006), BM_CLICK, 0, 0);
        Pump();
        return dynamic_cast<CObjGraphic*>(view->GetFirstSelectedObj());
    }
    void Select(CObjBase* obj) {
        view->SelectObj(obj, FALSE);
        view->UpdatePropertyPane(obj, FALSE);
        Pump();
    }
    int Steps() { return doc->GetCmdStack().GetCount(); }
    static std::string WindowText(HWND h) {
        char text[256] = {};
        ::GetWindowText(h, text, sizeof text);
        return text;
    }

    CPicturePropDialog* dialog = nullptr;
    CPictureSelectPage* page = nullptr;
    std::filesystem::path folder;
};

TEST_F(PicturePane, AChosenFileIsShownAndPastedAsANewPicture) {
    const std::string file = MakePicture("wide.png", 60, 30);
    Open(file);
    EXPECT_EQ(page->GetSelectedPath(), file);
    EXPECT_EQ(Steps(), 0); // nothing selected: nothing changed yet
    CObjGraphic* picture = PasteNew();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(picture->GetBitmap().GetSize(), CSize(60, 30));
    EXPECT_EQ(picture->GetNativePath(), file);
    EXPECT_EQ(picture->GetFileData().size(), std::filesystem::file_size(file));
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(PicturePane, AFileChosenForTheSelectedPictureIsOneStepAndABadFileNone) {
    Open(MakePicture("first.png", 40, 40));
    CObjGraphic* picture = PasteNew();
    ASSERT_NE(picture, nullptr);
    const uint32_t id = picture->GetId();
    const int steps = Steps();

    const std::string second = MakePicture("second.png", 20, 10);
    Open(second);
    auto* now = dynamic_cast<CObjGraphic*>(doc->FindObject(view->GetLabelNo(), id));
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->GetBitmap().GetSize(), CSize(20, 10));
    EXPECT_EQ(now->GetNativePath(), second);
    EXPECT_EQ(Steps(), steps + 1);
    // The keep-aspect picture took the new proportions within its frame.
    EXPECT_NEAR(static_cast<double>(now->GetRect().Width()) / now->GetRect().Height(), 2.0, 0.05);
    // The same file again: nothing.
    Open(second);
    EXPECT_EQ(Steps(), steps + 1);

    // A file that does not decode: message 1007, the picture stays, no step.
    const std::string bad = (folder / "bad.png").string();
    std::ofstream(bad) << "not a picture";
    Open(bad, 1007);
    now = dynamic_cast<CObjGraphic*>(doc->FindObject(view->GetLabelNo(), id));
    EXPECT_EQ(now->GetBitmap().GetSize(), CSize(20, 10));
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_TRUE(responses.responder->Problems().empty());

    // A picture too large to hold (20000 x 20000, 1.2 GB of pixels) has a
    // message of its own: the file is not damaged.
    const std::string large = (folder / "large.bmp").string();
    {
        std::ofstream out(large, std::ios::binary);
        const auto put = [&](uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i)
                out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        out << "BM";
        put(54 + 1200000000u, 4), put(0, 4), put(54, 4);                 // file header
        put(40, 4), put(20000, 4), put(20000, 4), put(1, 2), put(24, 2); // size, planes, bits
        put(0, 4), put(1200000000u, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
        out << std::string(4096, '\0');
    }
    Open(large, IDS_PICTURE_TOO_LARGE);
    now = dynamic_cast<CObjGraphic*>(doc->FindObject(view->GetLabelNo(), id));
    EXPECT_EQ(now->GetBitmap().GetSize(), CSize(20, 10));
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_TRUE(responses.responder->Problems().empty())
        << "no other message came: " << ::testing::PrintToString(responses.responder->Problems());

    doc->OnEditUndo();
    now = dynamic_cast<CObjGraphic*>(doc->FindObject(view->GetLabelNo(), id));
    EXPECT_EQ(now->GetBitmap().GetSize(), CSize(40, 40));
}

TEST_F(PicturePane, TheLinkSettingsBindTheSelectedPictureInLinkModeOnly) {
    Open(MakePicture("linked.png", 30, 30));
    CObjGraphic* picture = PasteNew();
    ASSERT_NE(picture, nullptr);
    HWND button = ::GetDlgItem(page->m_hWnd, IDC_PICTURE_LINK_SETTINGS);
    HWND column = ::GetDlgItem(page->m_hWnd, IDC_PICTURE_LINK_COLUMN);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(column, nullptr);
    EXPECT_FALSE(::IsWindowEnabled(button));
    EXPECT_FALSE(::IsWindowEnabled(column));

    doc->GetMergeTable().SetColumnTitle(1, "写真");
    doc->GetMergeTable().SetLinkMode(1);
    view->ClearSelection();
    Select(picture);
    EXPECT_TRUE(::IsWindowEnabled(button));
    EXPECT_TRUE(::IsWindowEnabled(column));
    EXPECT_EQ(WindowText(column), "");
    responses.responder->AnswerDialog(CLinkManageDlg::IDD, [](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        // The page's picture comes preselected; only the column is chosen.
        SendDlgItemMessage(h, 2243, LB_SETCURSEL, 1, 0);
        SendMessage(h, WM_COMMAND, MAKEWPARAM(CLinkManageDlg::IDC_BIND, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(h, CLinkManageDlg::IDC_BIND)));
        SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(h, IDOK)));
        return IDOK;
    });
    Click(IDC_PICTURE_LINK_SETTINGS);
    EXPECT_EQ(picture->GetLink().GetColumn(), 1);
    EXPECT_TRUE(doc->IsModified());
    // New bindings clear the selection; selected again, the picture shows its column.
    EXPECT_EQ(view->GetFirstSelectedObj(), nullptr);
    Select(picture);
    EXPECT_EQ(WindowText(column), "写真");

    // Cancelled, the binding stays as it was.
    responses.responder->AnswerDialog(CLinkManageDlg::IDD, [](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        SendMessage(h, WM_COMMAND, MAKEWPARAM(CLinkManageDlg::IDC_UNBIND, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(h, CLinkManageDlg::IDC_UNBIND)));
        return IDCANCEL;
    });
    Click(IDC_PICTURE_LINK_SETTINGS);
    EXPECT_EQ(picture->GetLink().GetColumn(), 1);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(PicturePane, OptionsAndMirroringAreOneStepEachAndKeepAspectRefits) {
    Open(MakePicture("square.png", 40, 40));
    CObjGraphic* picture = PasteNew();
    ASSERT_NE(picture, nullptr);
    const uint32_t id = picture->GetId();
    auto current = [&] {
        return dynamic_cast<CObjGraphic*>(doc->FindObject(view->GetLabelNo(), id));
    };
    // Stretch it without keeping the aspect.
    ASSERT_TRUE(page->IsDlgButtonChecked(2005));
    Click(2005); // a click turns the box over
    EXPECT_EQ(current()->GetHeader().lockFlags & LOCK_KEEPASPECT, 0);
    auto para = current()->CreatePara();
    CRect r = current()->GetRect();
    para->SetRect(CRect(r.left, r.top, r.left + 200, r.top + 50), TRUE);
    para->StoreToObject(current());
    Select(current());

    const int steps = Steps();
    Click(2005);
    EXPECT_EQ(Steps(), steps + 1);
    r = current()->GetRect();
    EXPECT_NEAR(r.Width(), r.Height(), 2); // the picture's own proportions again

    const struct {
        int id;
        std::function<bool()> holds;
    } boxes[] = {
        {2006, [&] { return current()->GetOptions()[0] != 0; }},
        {2008, [&] { return current()->GetOptions()[1] != 0; }},
        {2009, [&] { return (current()->GetHeader().shapeFlags & SHAPE_MIRRORH) != 0; }},
        {2007, [&] { return (current()->GetHeader().shapeFlags & SHAPE_MIRRORV) != 0; }},
    };
    int expected = steps + 1;
    for (const auto& box : boxes) {
        Click(box.id);
        EXPECT_TRUE(box.holds()) << box.id;
        EXPECT_EQ(Steps(), ++expected) << box.id;
    }
    doc->OnEditUndo();
    EXPECT_EQ(current()->GetHeader().shapeFlags & SHAPE_MIRRORV, 0);
}

// Drags a band over the trimming view, in client pixels from the corner
// of the (centred) picture.
void DragBand(COMGraphTrimDlg& trim, POINT from, POINT to) {
    CGraphViewCtrl& v = trim.m_view;
    const CPoint corner = v.PictureToClient(0, 0);
    from = CPoint(from) + corner;
    to = CPoint(to) + corner;
    v.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    v.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    v.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
}

COMGraphTrimDlg* TrimOf(const ModalRequest& r) {
    return dynamic_cast<COMGraphTrimDlg*>(CWnd::FromHandlePermanent(WindowOfWidget(r.widget)));
}

TEST_F(PicturePane, TrimmingCutsOnlyOnOkAndTakesBackItsCuts) {
    Open(MakePicture("trim.png", 80, 40));
    CObjGraphic* picture = PasteNew();
    ASSERT_NE(picture, nullptr);
    const uint32_t id = picture->GetId();
    auto current = [&] {
        return dynamic_cast<CObjGraphic*>(doc->FindObject(view->GetLabelNo(), id));
    };
    const int steps = Steps();

    // Two cuts follow one another; a click without a drag cuts nothing; the
    // zoom shows the cut picture; Cancel leaves the picture as it was.
    responses.responder->AnswerDialog(IDD_GRAPH_TRIM, [](const ModalRequest& r) {
        COMGraphTrimDlg* trim = TrimOf(r);
        if (!trim) return IDCANCEL;
        EXPECT_EQ(trim->m_zoomIndex, 3); // 100 %
        DragBand(*trim, {10, 5}, {50, 35});
        EXPECT_EQ(trim->GetPicture().GetSize(), CSize(40, 30));
        DragBand(*trim, {0, 0}, {20, 10});
        EXPECT_EQ(trim->GetPicture().GetSize(), CSize(20, 10));
        DragBand(*trim, {5, 5}, {5, 5});
        EXPECT_EQ(trim->GetPicture().GetSize(), CSize(20, 10));
        trim->ApplyZoom(1); // 200 %: a band of 20 × 20 client pixels is 10 × 10
        DragBand(*trim, {0, 0}, {20, 20});
        EXPECT_EQ(trim->GetPicture().GetSize(), CSize(10, 10));
        EXPECT_TRUE(trim->m_bCut);
        return IDCANCEL;
    });
    Click(2193);
    EXPECT_EQ(current()->GetBitmap().GetSize(), CSize(80, 40));
    EXPECT_EQ(Steps(), steps);

    // Taken back, the cut is gone: OK without a cut records nothing.
    responses.responder->AnswerDialog(IDD_GRAPH_TRIM, [](const ModalRequest& r) {
        COMGraphTrimDlg* trim = TrimOf(r);
        if (!trim) return IDCANCEL;
        DragBand(*trim, {10, 5}, {50, 35});
        ::SendMessage(::GetDlgItem(trim->m_hWnd, IDC_TRIM_UNDO), BM_CLICK, 0, 0);
        EXPECT_EQ(trim->GetPicture().GetSize(), CSize(80, 40));
        EXPECT_FALSE(trim->m_bCut);
        return IDOK;
    });
    Click(2193);
    EXPECT_EQ(Steps(), steps);

    // OK with a cut: the picture's own pixels, without its file, one step.
    responses.responder->AnswerDialog(IDD_GRAPH_TRIM, [](const ModalRequest& r) {
        COMGraphTrimDlg* trim = TrimOf(r);
        if (!trim) return IDCANCEL;
        DragBand(*trim, {40, 0}, {80, 40}); // the blue right half
        return IDOK;
    });
    Click(2193);
    EXPECT_EQ(Steps(), steps + 1);
    ASSERT_EQ(current()->GetBitmap().GetSize(), CSize(40, 40));
    BYTE rgb[4];
    ASSERT_TRUE(current()->GetBitmap().GetPixel(rgb, 0, 0, FALSE));
    EXPECT_EQ(rgb[2], 220);
    EXPECT_TRUE(current()->GetPath().empty());
    EXPECT_TRUE(current()->GetFileData().empty());
    doc->OnEditUndo();
    EXPECT_EQ(current()->GetBitmap().GetSize(), CSize(80, 40));
    EXPECT_TRUE(responses.responder->Problems().empty());
}

// The trimming view as the dialog shows it: zoom steps, the picture
// centred on black, the band in picture pixels, a right click cancelling.
TEST_F(PicturePane, TheTrimmingViewZoomsCentresAndKeepsTheBandInPicturePixels) {
    Open(MakePicture("view.png", 80, 40));
    CObjGraphic* picture = PasteNew();
    ASSERT_NE(picture, nullptr);
    responses.responder->AnswerDialog(IDD_GRAPH_TRIM, [](const ModalRequest& r) {
        COMGraphTrimDlg* trim = TrimOf(r);
        if (!trim) return IDCANCEL;
        CGraphViewCtrl& v = trim->m_view;
        EXPECT_EQ(v.GetDlgCtrlID(), IDC_TRIM_VIEW);
        // 80 × 40 pixels on a 96-dpi screen.
        EXPECT_EQ(v.GetPictureSizeLometric().cx, 211);
        EXPECT_EQ(v.GetPictureSizeLometric().cy, 105);

        struct {
            int asked, stored, shown;
        } zooms[] = {{5, 10, 25}, {800, 500, 500}, {150, 150, 150}, {0x10000 + 200, 200, 200}};
        for (const auto& z : zooms) {
            v.SetZoom(z.asked);
            EXPECT_EQ(v.GetZoomSetting(), z.stored) << z.asked;
            EXPECT_EQ(v.GetZoom(), z.shown) << z.asked;
        }

        // Centred at 100 %: black margins all round, the picture's halves
        // where the view says they are.
        v.SetZoom(100);
        v.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        RECT client;
        v.GetClientRect(&client);
        const CPoint corner = v.PictureToClient(0, 0);
        EXPECT_NEAR(corner.x, (client.right - 80) / 2, 1);
        EXPECT_NEAR(corner.y, (client.bottom - 40) / 2, 1);
        const QImage shown = BackBufferOf(v.m_hWnd);
        EXPECT_EQ(shown.pixelColor(2, 2), QColor(0, 0, 0));
        EXPECT_EQ(shown.pixelColor(client.right - 3, client.bottom - 3), QColor(0, 0, 0));
        EXPECT_EQ(shown.pixelColor(corner.x + 10, corner.y + 20), QColor(200, 40, 40));
        EXPECT_EQ(shown.pixelColor(corner.x + 70, corner.y + 20), QColor(30, 60, 220));
        EXPECT_EQ(v.ClientToPicture(corner.x + 30, corner.y + 7), CPoint(30, 7));

        // At 200 % the band's client pixels count half.
        trim->ApplyZoom(1);
        const CPoint corner2 = v.PictureToClient(0, 0);
        EXPECT_EQ(v.ClientToPicture(corner2.x + 40, corner2.y + 20), CPoint(20, 10));

        // A right click during the drag removes the band: nothing is cut.
        v.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(corner2.x + 2, corner2.y + 2));
        v.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(corner2.x + 30, corner2.y + 30));
        v.SendMessage(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON,
                      MAKELPARAM(corner2.x + 30, corner2.y + 30));
        v.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(corner2.x + 30, corner2.y + 30));
        EXPECT_FALSE(v.m_bFinished);
        EXPECT_EQ(trim->GetPicture().GetSize(), CSize(80, 40));

        // A drag past the picture's edge ends at the edge.
        DragBand(*trim, {20, 10}, {400, 300});
        EXPECT_EQ(trim->GetPicture().GetSize(), CSize(70, 35));

        // A picture larger than the window starts at its top left.
        CVRNBitmap large;
        EXPECT_TRUE(large.Create(CSize(600, 400)));
        v.SetZoom(100);
        v.SetBitmap(&large);
        EXPECT_EQ(v.GetPictureSizeLometric().cx, 1587);
        EXPECT_EQ(v.GetPictureSizeLometric().cy, 1058);
        v.GetClientRect(&client);
        EXPECT_LT(client.right, 600);
        EXPECT_LT(client.bottom, 400);
        EXPECT_EQ(v.PictureToClient(0, 0), CPoint(0, 0));
        // Ctrl and the wheel zoom in one step; the scroll range follows.
        v.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 120), 0);
        EXPECT_EQ(v.GetZoom(), 125);
        EXPECT_NEAR(v.m_totalDev.cx, 750, 2);
        EXPECT_NEAR(v.m_totalDev.cy, 500, 2);
        v.SetBitmap(&trim->m_picture);
        return IDCANCEL;
    });
    Click(2193);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

} // namespace

namespace {

TEST_F(PicturePane, ThePreviewWalksFoldersAndKeepsItsColumnsForThePageKind) {
    namespace fs = std::filesystem;
    // A folder of this test's own: the others leave their pictures behind.
    folder /= "walk";
    fs::remove_all(folder);
    const fs::path inner = folder / "inner";
    fs::create_directories(inner);
    MakePicture("a.png", 10, 10);
    MakePicture("b.bmp", 10, 10);
    std::ofstream(folder / "note.txt") << "x";
    MakePicture("inner/c.png", 10, 10);
    auto enabled = [&](int id) { return ::IsWindowEnabled(::GetDlgItem(page->m_hWnd, id)); };
    // The materials button shows the program's pictures with nothing chosen.
    Click(2020);
    EXPECT_EQ(fs::weakly_canonical(page->GetLastPath()),
              fs::weakly_canonical(std::string(LUMORA_APPDIR) + "/サンプル画像"));
    EXPECT_EQ(page->GetKeptItem(), nullptr);
    EXPECT_FALSE(enabled(IDC_PREVIEW_OPEN));

    // The user's pictures: its pictures and folders, not other files.
    Open((folder / "a.png").string());
    EXPECT_EQ(PreviewTitles(*page), (std::vector<std::string>{"a", "b", "inner"}));
    EXPECT_TRUE(enabled(IDC_PREVIEW_UP));
    // Choosing a folder takes nothing into the page; Open opens it.
    const int steps = Steps();
    ClickPreviewItem(*page, "inner");
    EXPECT_EQ(Steps(), steps);
    EXPECT_TRUE(enabled(IDC_PREVIEW_OPEN));
    Click(IDC_PREVIEW_OPEN);
    EXPECT_EQ(fs::path(page->GetLastPath()), inner);
    EXPECT_EQ(PreviewTitles(*page), std::vector<std::string>{"c"});
    // Up comes back with nothing chosen; a double click opens the folder too.
    Click(IDC_PREVIEW_UP);
    EXPECT_EQ(fs::path(page->GetLastPath()), folder);
    EXPECT_EQ(page->GetKeptItem(), nullptr);
    EXPECT_FALSE(enabled(IDC_PREVIEW_OPEN));
    ClickPreviewItem(*page, "inner", true);
    EXPECT_EQ(PreviewTitles(*page), std::vector<std::string>{"c"});

    // Columns: a list 400 pixels wide with 4 columns has cells of 100 with
    // thumbnails of 70 and labels of 100 x 28; the count stays for the kind.
    CFileLB2& list = page->GetPreviewList();
    RECT window, client;
    list.GetWindowRect(&window);
    list.GetClientRect(&client);
    list.SetWindowPos(nullptr, 0, 0, 400 + (window.right - window.left) - client.right,
                      window.bottom - window.top, SWP_NOMOVE | SWP_NOZORDER);
    Click(IDC_PREVIEW_COLUMNS4);
    RECT cell, thumb, label;
    list.GetItemRect(0, &cell);
    list.GetThumbRect(0, &thumb);
    list.GetLabelRect(0, &label);
    EXPECT_EQ(CRect(cell).Size(), CSize(100, 100));
    EXPECT_EQ(CRect(thumb).Size(), CSize(70, 70));
    EXPECT_EQ(CRect(label).Size(), CSize(100, 28));
    Click(IDC_PREVIEW_COLUMNS2);
    EXPECT_EQ(page->GetColumns(), 2);
    // A resized page lays the list out again with the page's count.
    RECT pageRect;
    page->GetClientRect(&pageRect);
    page->SetWindowPos(nullptr, 0, 0, pageRect.right, pageRect.bottom + 40,
                       SWP_NOMOVE | SWP_NOZORDER);
    list.GetClientRect(&client);
    list.GetItemRect(0, &cell);
    EXPECT_EQ(list.GetColumns(), 2);
    EXPECT_EQ(cell.right - cell.left, client.right / 2);
    // Up climbs to the top of the tree and stops there.
    for (int i = 0; i < 64 && enabled(IDC_PREVIEW_UP); ++i)
        Click(IDC_PREVIEW_UP);
    EXPECT_EQ(page->GetLastPath(), "/");
    EXPECT_FALSE(enabled(IDC_PREVIEW_UP));
    // The Up and column buttons carry their pictures.
    for (int id :
         {IDC_PREVIEW_UP, IDC_PREVIEW_COLUMNS5, IDC_PREVIEW_COLUMNS4, IDC_PREVIEW_COLUMNS2})
        EXPECT_NE(::SendMessage(::GetDlgItem(page->m_hWnd, id), BM_GETIMAGE, IMAGE_BITMAP, 0), 0)
            << id;
    EXPECT_TRUE(responses.responder->Problems().empty());
}

} // namespace
