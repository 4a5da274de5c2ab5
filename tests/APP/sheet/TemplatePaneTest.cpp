// The template and background pane of the background step: the template
// page hands the chosen template and paste mode to the label view; the
// background page sets the label's background, one undo step per change.
#include "../shell/PreviewClicks.h"
#include "SheetFixture.h"

#include <QtGui/QImage>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "APP/panes/PropViews.h"
#include "framework/catalog/FileItem.h"
#include "objects/pictures/ObjBackground.h"
#include "resources/lumora/LumoraIds.h"

namespace {

// Records what the label view is asked to place.
struct TemplateSpy {
    static inline std::string path;
    static inline LPARAM mode = -1;
    static inline int calls = 0;
    static inline WNDPROC previous = nullptr;
    HWND hwnd;
    static LRESULT Proc(HWND h, UINT message, WPARAM w, LPARAM l) {
        if (message == 0x8067) {
            path = reinterpret_cast<const char*>(w);
            mode = l;
            ++calls;
        }
        return ::CallWindowProc(previous, h, message, w, l);
    }
    explicit TemplateSpy(HWND h) : hwnd(h) {
        path.clear();
        mode = -1;
        calls = 0;
        previous = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    }
    ~TemplateSpy() {
        if (::IsWindow(hwnd))
            ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    }
};

void Press(CWnd* page, UINT id) {
    CWnd* button = page->GetDlgItem(static_cast<int>(id));
    ASSERT_NE(button, nullptr) << id;
    QWidget* w = WidgetOfWindow(button->m_hWnd);
    ASSERT_NE(w, nullptr);
    // On the left, where a radio's mark is: the rest of a wide radio is not
    // its face.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(std::min(8, w->width() / 2), w->height() / 2));
    Pump(1);
}

class TemplatePane : public SheetFixture {
protected:
    void SetUp() override {
        folder = std::filesystem::path(LUMORA_TEST_TMPDIR) / "templates";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const char* name : {"b.qvt", "a.qvt", "note.txt"})
            std::ofstream(folder / name) << "x";
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        picture.save(QString::fromStdString((folder / "blue.bmp").string()), "BMP");
        GetTemplatePaneState().templateFolder = folder.string();
        GetTemplatePaneState().backgroundFolder = folder.string();
        GetTemplatePaneState().pasteMode = 2;
        SheetFixture::SetUp();
        frame->SendCommand(ID_STEP_BACKGROUND);
        Pump();
        pane = dynamic_cast<CTemplatePropView*>(frame->GetLeftPane());
        ASSERT_NE(pane, nullptr);
        dialog = pane->GetTemplateDialog();
        ASSERT_TRUE(dialog && dialog->m_hWnd);
        label = dynamic_cast<CVRNLabelView*>(frame->GetRightView());
        ASSERT_NE(label, nullptr);
    }
    CObjEdge* Background() {
        CDMObjSet* set = doc->GetObjSetMgr().FindSet(doc->GetCurrentLabelNo());
        for (int i = 0; set && i < set->GetSize(); ++i)
            if (auto* e = dynamic_cast<CObjEdge*>(set->GetObjAt(i))) return e;
        return nullptr;
    }

    std::filesystem::path folder;
    CTemplatePropView* pane = nullptr;
    CTemplatePropDialog* dialog = nullptr;
    CVRNLabelView* label = nullptr;
};

} // namespace

TEST_F(TemplatePane, TheTemplatePageHandsTheTemplateAndModeToTheLabelView) {
    CTemplatePropPage& page = dialog->GetTemplatePage();
    ASSERT_TRUE(page.m_hWnd);
    // The folder's templates only, as thumbnails; the stored mode is checked.
    EXPECT_EQ(PreviewTitles(page), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(page.IsDlgButtonChecked(CTemplatePropPage::IDC_REPLACE));

    TemplateSpy spy(label->m_hWnd);
    // Nothing selected: nothing is pasted.
    Press(&page, CTemplatePropPage::IDC_PASTE);
    EXPECT_EQ(TemplateSpy::calls, 0);
    // Choosing a template only selects it.
    ClickPreviewItem(page, "b");
    EXPECT_EQ(TemplateSpy::calls, 0);
    Press(&page, CTemplatePropPage::IDC_BEHIND);
    EXPECT_EQ(GetTemplatePaneState().pasteMode, 0);
    Press(&page, CTemplatePropPage::IDC_PASTE);
    EXPECT_EQ(TemplateSpy::calls, 1);
    EXPECT_EQ(TemplateSpy::path, (folder / "b.qvt").string());
    EXPECT_EQ(TemplateSpy::mode, 0);
    Press(&page, CTemplatePropPage::IDC_FRONT);
    ClickPreviewItem(page, "a", true);
    EXPECT_EQ(TemplateSpy::calls, 2);
    EXPECT_EQ(TemplateSpy::path, (folder / "a.qvt").string());
    EXPECT_EQ(TemplateSpy::mode, 1);
}

TEST_F(TemplatePane, TheBackgroundPageSetsTheLabelsBackground) {
    ASSERT_EQ(Background(), nullptr);
    const int steps = Steps();
    dialog->m_sheet.SetActivePage(1);
    Pump();
    CTemplateBgPage& page = dialog->GetBackgroundPage();
    ASSERT_TRUE(page.m_hWnd);
    // Opening the page makes a background of kind "none", without a step.
    CObjEdge* edge = Background();
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->Data().kind, 4);
    EXPECT_EQ(Steps(), steps);
    EXPECT_TRUE(page.IsDlgButtonChecked(CTemplateBgPage::IDC_NONE));

    // The pictures only; the list is for picture kinds.
    EXPECT_EQ(PreviewTitles(page), std::vector<std::string>{"blue"});
    EXPECT_FALSE(page.GetPreviewList().IsWindowEnabled());
    // Centred at 50 %, then the picture chosen: a step each, the picture's
    // square of 50.
    page.SetDlgItemInt(CTemplateBgPage::IDC_SIZE, 50, FALSE);
    const int before = Steps();
    Press(&page, CTemplateBgPage::IDC_CENTRED);
    EXPECT_EQ(Background()->Data().kind, 2);
    EXPECT_TRUE(page.GetPreviewList().IsWindowEnabled());
    ClickPreviewItem(page, "blue");
    edge = Background();
    EXPECT_EQ(edge->Data().kind, 2);
    EXPECT_EQ(edge->Data().scale, 50);
    EXPECT_EQ(edge->GetPicture().GetRect(), CRect(0, 0, 50, 50));
    EXPECT_FALSE(edge->GetPicture().GetFileData().empty());
    EXPECT_EQ(Steps(), before + 2);
    EXPECT_TRUE(page.GetDlgItem(CTemplateBgPage::IDC_SIZE)->IsWindowEnabled());
    EXPECT_FALSE(page.GetDlgItem(CTemplateBgPage::IDC_COLOUR_BAR)->IsWindowEnabled());

    // One colour drops the picture.
    Press(&page, CTemplateBgPage::IDC_COLOUR);
    edge = Background();
    EXPECT_EQ(edge->Data().kind, 0);
    EXPECT_TRUE(edge->GetPicture().GetFileData().empty());
    EXPECT_EQ(Steps(), before + 3);
    EXPECT_TRUE(page.GetDlgItem(CTemplateBgPage::IDC_COLOUR_BAR)->IsWindowEnabled());

    // Undo puts the centred picture back, and the page follows the label.
    frame->SendCommand(ID_EDIT_UNDO);
    Pump();
    edge = Background();
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->Data().kind, 2);
    dialog->Reload();
    EXPECT_TRUE(page.IsDlgButtonChecked(CTemplateBgPage::IDC_CENTRED));
}

TEST_F(TemplatePane, HelpTopicFollowsThePage) {
    std::vector<std::string> opened;
    CMainFrame::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    AppWriteProfileString("ENVObject", "HelpUrl", "help.example");
    frame->SendCommand(ID_HELP_BUTTON);
    dialog->m_sheet.SetActivePage(1);
    Pump();
    frame->SendCommand(ID_HELP_BUTTON);
    CMainFrame::SetUrlOpener(nullptr);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(opened[0].find("id=513&"), std::string::npos) << opened[0];
    EXPECT_NE(opened[1].find("id=514&"), std::string::npos) << opened[1];
}

namespace {

TEST_F(TemplatePane, TheBackgroundShowsByNameInTheLayoutList) {
    dialog->m_sheet.SetActivePage(1);
    Pump();
    CObjEdge* edge = Background();
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->GetName(), "背景 1");
    frame->SendCommand(ID_STEP_LAYOUT);
    Pump();
    auto* pane = dynamic_cast<CLayoutLabelPropView*>(frame->GetLeftPane());
    ASSERT_NE(pane, nullptr);
    CLayoutLabelPropDialog* layout = pane->GetLayoutDialog();
    ASSERT_TRUE(layout && layout->m_hWnd);
    CObjListCtrl& list = layout->GetList();
    ASSERT_GE(list.GetItemCount(), 1);
    // No row of the list is a blank: the background sits last, by its name.
    for (int row = 0; row < list.GetItemCount(); ++row)
        EXPECT_FALSE(list.GetItemText(row, 0).empty()) << row;
    EXPECT_EQ(list.GetItemText(list.GetItemCount() - 1, 0), "背景 1");
}

} // namespace
