// The main frame as a user works it: guide steps, commands and their
// update state, the title, the status bar and the guide bar.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QFileDialog>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "../AppTestSupport.h"
#include "APP/app/OpenFiles.h"
#include "APP/frame/GuideDlgBar.h"
#include "APP/frame/MainFrame.h"
#include "APP/frame/ObjSizeUIWnd.h"
#include "APP/panes/PropViews.h"
#include "APP/settings/AppProfile.h"
#include "APP/views/EditViews.h"
#include "document/VRNDoc.h"
#include "framework/bars/FormDlgBar.h"
#include "framework/controls/OwnerButtons.h"
#include "framework/printing/ViewIsotropicPrinting.h"
#include "platform/sys/ShellFolders.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/docview/DocTemplate.h"
#include "resources/lumora/LumoraIds.h"

namespace {

class MainFrameTest : public testing::Test {
protected:
    void SetUp() override {
        frame = StartWithFrame(app);
        ASSERT_NE(frame, nullptr);
        const std::string paper = std::string(LUMORA_APPDIR) + "/FormData/product/L24A4.qvg";
        ASSERT_NE(app.NewDocument(paper.c_str(), 0), nullptr);
        Pump();
    }
    void TearDown() override { app.ExitInstance(); }

    // The state the update pass gives a command.
    CCmdUI Update(UINT id) {
        CCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(frame, FALSE);
        return ui;
    }

    ResponderScope responses;
    TestApp app;
    CMainFrame* frame = nullptr;
};

TEST_F(MainFrameTest, EachGuideStepShowsItsPaneBandAndView) {
    struct Case {
        UINT command;
        const CRuntimeClass* left;
        const CRuntimeClass* right;
        int childId;
        bool band;
    };
    const Case cases[] = {
        {1844, RUNTIME_CLASS(CLayoutPropView), RUNTIME_CLASS(CVRNFormView), 119, true},
        {1994, RUNTIME_CLASS(CTemplatePropView), RUNTIME_CLASS(CVRNLabelView), 114, false},
        {1995, RUNTIME_CLASS(CTextPropView), RUNTIME_CLASS(CVRNLabelView), 114, false},
        {1996, RUNTIME_CLASS(CPicturePropView), RUNTIME_CLASS(CVRNLabelView), 114, false},
        {1997, RUNTIME_CLASS(CFigurePropView), RUNTIME_CLASS(CVRNLabelView), 114, false},
        {1993, RUNTIME_CLASS(CLayoutLabelPropView), RUNTIME_CLASS(CVRNLabelView), 114, false},
        {1846, RUNTIME_CLASS(CPrintPropView), RUNTIME_CLASS(CViewIsotropicPrinting), 470, true},
        {1852, RUNTIME_CLASS(CLinkTextPropView), RUNTIME_CLASS(CVRNFormView), 119, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        frame->SendCommand(c.command);
        Pump();
        ASSERT_NE(frame->GetLeftPane(), nullptr);
        EXPECT_EQ(frame->GetLeftPane()->GetRuntimeClass(), c.left);
        ASSERT_NE(frame->GetRightView(), nullptr);
        EXPECT_EQ(frame->GetRightView()->GetRuntimeClass(), c.right);
        EXPECT_EQ(frame->GetRightView()->GetDlgCtrlID(), c.childId);
        EXPECT_EQ(frame->GetCurrentStep()->command, c.command);
        // The band above the sheet view is the sheet's dialog bar.
        HWND bar = ::GetWindow(::GetParent(frame->GetRightView()->m_hWnd), GW_CHILD);
        bool hasBand = false;
        for (HWND h = bar; h; h = ::GetWindow(h, GW_HWNDNEXT))
            if (dynamic_cast<CFormDlgBar*>(CWnd::FromHandlePermanent(h))) hasBand = true;
        EXPECT_EQ(hasBand, c.band);
        // Only the current step is checked in the menu and the guide bar.
        for (const GuideStep& s : CMainFrame::GetGuideSteps())
            EXPECT_EQ(Update(s.command).m_check, s.command == c.command ? 1 : 0) << s.command;
    }
}

TEST_F(MainFrameTest, CommandsAndTheirUpdateState) {
    // The link binding needs link mode; the paper conversion is always there.
    EXPECT_FALSE(Update(33045).m_enabled);
    EXPECT_TRUE(Update(124).m_enabled);
    // The paper dialog and the paper information are there.
    EXPECT_TRUE(Update(32775).m_enabled);
    EXPECT_TRUE(Update(35004).m_enabled);
    EXPECT_TRUE(Update(57601).m_enabled);
    EXPECT_TRUE(Update(33025).m_enabled);
    // The two settings dialogs.
    EXPECT_TRUE(Update(32933).m_enabled);
    EXPECT_TRUE(Update(32880).m_enabled);
    // The maker's pages have no address in this build: they say so when asked.
    EXPECT_TRUE(Update(32771).m_enabled);
    EXPECT_TRUE(Update(33011).m_enabled);
    // The guide bar's visibility is checked, and the command toggles it.
    ASSERT_NE(frame->GetGuideBar(), nullptr);
    frame->ShowWindow(SW_SHOW);
    EXPECT_EQ(Update(32863).m_check, 1);
    frame->SendCommand(ID_VIEW_GUIDEBAR);
    Pump();
    EXPECT_EQ(Update(32863).m_check, 0);
    // Ctrl+P's command is the print step.
    frame->SendCommand(ID_FILE_PRINT);
    EXPECT_EQ(frame->GetCurrentStep()->command, 1846u);
    // Private message 0x8069: an index, then steps forward and back.
    frame->SendMessage(0x8069, 1, 0);
    EXPECT_EQ(frame->GetCurrentStep()->command, 1994u);
    frame->SendMessage(0x8069, 0, 1);
    EXPECT_EQ(frame->GetCurrentStep()->command, 1995u);
    frame->SendMessage(0x8069, 0, -1);
    EXPECT_EQ(frame->GetCurrentStep()->command, 1994u);
    EXPECT_EQ(frame->SendMessage(0x8069, 0, 0), 1);
    EXPECT_EQ(frame->GetCurrentStep()->command, 1994u);
}

TEST_F(MainFrameTest, ZoomIsRememberedPerViewKind) {
    frame->SendCommand(ID_STEP_TEXT);
    Pump();
    auto* label = dynamic_cast<CVRNLabelView*>(frame->GetRightView());
    ASSERT_NE(label, nullptr);
    // The first label view fits the whole label, then keeps that zoom.
    EXPECT_EQ(label->GetZoomCommand(), 40010u);
    label->RestoreZoom(75, 40006);
    frame->SendCommand(ID_STEP_SHEET);
    Pump();
    auto* sheet = dynamic_cast<CVRNFormView*>(frame->GetRightView());
    ASSERT_NE(sheet, nullptr);
    sheet->RestoreZoom(50, 40007);
    EXPECT_EQ(frame->GetLabelZoom(), 75);
    frame->SendCommand(ID_STEP_PICTURE);
    Pump();
    label = dynamic_cast<CVRNLabelView*>(frame->GetRightView());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetZoom(), 75);
    EXPECT_EQ(label->GetZoomCommand(), 40006u);
    frame->SendCommand(ID_STEP_LINKTEXT);
    Pump();
    sheet = dynamic_cast<CVRNFormView*>(frame->GetRightView());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetZoom(), 50);
    // The title shows the document and the zoom of the view on the right.
    char title[256] = {};
    ::GetWindowText(frame->m_hWnd, title, sizeof title);
    EXPECT_STREQ(title, "Lumora - 名称未設定 (50%)");
    frame->SendCommand(ID_STEP_PRINT);
    Pump();
    ::GetWindowText(frame->m_hWnd, title, sizeof title);
    EXPECT_STREQ(title, "Lumora - 名称未設定 (100%)");
}

TEST(PositionText, WholeTenthsAndSigns) {
    struct Case {
        POINT p;
        const char* text;
    };
    const Case cases[] = {
        {{1234, 56}, "123.4, 005.6"},
        {{0, 0}, "000.0, 000.0"},
        {{-5, 9}, "-000.5, 000.9"},
        {{-15, -1234}, "-01.5, -123.4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMainFrame::FormatPosition(c.p), c.text);
}

TEST_F(MainFrameTest, StatusBarShowsProductAndSide) {
    frame->RefreshStatusBar();
    CVRNStatusBar* bar = frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    // The form's product text, as the paper file holds it.
    EXPECT_EQ(bar->GetPaneText(CVRNStatusBar::PANE_PRODUCT).rfind("商品番号:L24A4", 0), 0u);
    EXPECT_EQ(bar->GetPaneText(CVRNStatusBar::PANE_SIDE), "表面");
    frame->ShowPosition(POINT{1234, 56});
    EXPECT_EQ(bar->GetPaneText(CVRNStatusBar::PANE_POSITION), "123.4, 005.6");
}

TEST_F(MainFrameTest, GuideBarHighlightsAndPostsItsCommand) {
    CGuideDlgBar* guide = frame->GetGuideBar();
    ASSERT_NE(guide, nullptr);
    frame->ShowWindow(SW_SHOW);
    // Docked at the left: 89 pixels wide, the buttons 2 pixels in.
    EXPECT_EQ(guide->CalcFixedLayout(FALSE, FALSE), CSize(89, 480));
    HWND print = ::GetDlgItem(guide->m_hWnd, 1846);
    ASSERT_NE(print, nullptr);
    QWidget* widget = WidgetOfWindow(print);
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton);
    // Posted, not sent: the step changes once the queue runs.
    Pump();
    EXPECT_EQ(frame->GetCurrentStep()->command, 1846u);
    for (const GuideItem& item : guide->GetItems()) {
        auto* button = dynamic_cast<CButtonGuideBar*>(item.window);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->m_latched, item.command == 1846 ? 1 : 0) << item.command;
    }
    // A command without a button leaves them all out.
    frame->HighlightGuideButton(57604);
    for (const GuideItem& item : guide->GetItems())
        EXPECT_EQ(dynamic_cast<CButtonGuideBar*>(item.window)->m_latched, 0);
    EXPECT_EQ(CGuideDlgBar::TooltipFor(1845), 12080u);
    EXPECT_EQ(CGuideDlgBar::TooltipFor(1847), 0u);
}

TEST(GuideBarLayout, HorizontalRowsEndAtTheRightEdge) {
    std::vector<GuideItem> items = CGuideDlgBar::HorizontalItems();
    const RECT area{0, 0, 1000, 600};
    const SIZE size = CGuideDlgBar::LayoutGuideItems(items, &area, true);
    EXPECT_EQ(size.cx, 1000);
    EXPECT_EQ(size.cy, 58);
    EXPECT_EQ(items.back().x + items.back().width, 1000);
    EXPECT_EQ(items.front().x, 0);
    std::vector<GuideItem> loose = CGuideDlgBar::HorizontalItems();
    EXPECT_EQ(CGuideDlgBar::LayoutGuideItems(loose, nullptr, true).cx, 772);
}

TEST_F(MainFrameTest, FileMenuLosesThePaperImportOnFirstOpen) {
    HMENU bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    CMenu* file = CMenu::FromHandle(::GetSubMenu(bar, 0));
    auto printIndex = [&] {
        for (int i = 0; i < file->GetMenuItemCount(); ++i)
            if (file->GetMenuItemID(i) == 1846) return i;
        return -1;
    };
    ASSERT_GT(printIndex(), 0);
    EXPECT_EQ(file->GetMenuItemID(printIndex() - 1), 0u) << "a separator before printing";
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file->GetSafeHmenu()), 0);
    EXPECT_EQ(::GetMenuState(file->GetSafeHmenu(), 124, MF_BYCOMMAND), static_cast<UINT>(-1));
    ASSERT_GT(printIndex(), 0);
    EXPECT_NE(file->GetMenuItemID(printIndex() - 1), 0u) << "the separator went with it";
    const int after = file->GetMenuItemCount();
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file->GetSafeHmenu()), 0);
    EXPECT_EQ(file->GetMenuItemCount(), after);
    // The command itself is still the frame's.
    EXPECT_TRUE(Update(124).m_enabled);
}

TEST_F(MainFrameTest, HelpTopicsOpenTheWebHelpPage) {
    std::vector<std::string> opened;
    CMainFrame::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    AppWriteProfileString("ENVObject", "HelpUrl", "help.example.test");
    frame->SendMessage(0x806F, 769, 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(
        opened[0],
        "https://help.example.test/apl/reference/information.php?view=help&id=769&client=qv82");
    AppWriteProfileString("ENVObject", "HelpUrl", nullptr);
    frame->SendMessage(0x806F, 769, 0);
    EXPECT_EQ(opened.size(), 1u) << "no web address: the program's own page";
    EXPECT_EQ(GetHelpWindowPage(), "text.html");
    CMainFrame::SetUrlOpener(nullptr);
}

// A window under the main window that notes the rectangles it is sent.
class RectListener : public CWnd {
public:
    std::vector<std::pair<RECT, LPARAM>> got;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        if (message == CObjSizeUIWnd::WM_VRN_OBJECT_RECT) {
            got.emplace_back(*reinterpret_cast<RECT*>(wParam), lParam);
            if (result) *result = 0;
            return TRUE;
        }
        return CWnd::OnWndMsg(message, wParam, lParam, result);
    }
};

TEST_F(MainFrameTest, PositionBarSendsTheTypedRectangle) {
    auto* bar = dynamic_cast<CObjSizeUIWnd*>(frame->GetStatusBar()->GetObjSizeBar());
    ASSERT_NE(bar, nullptr);
    RectListener listener;
    ASSERT_TRUE(listener.Create(nullptr, "listener", WS_CHILD, CRect(0, 0, 1, 1), frame, 4711));
    // A status event with one object's rectangle fills the four fields.
    CVRNStatusBarEvent status;
    status.m_flags = 0x4;
    status.m_rect = {100, 200, 400, 700};
    CVRNEvent envelope(&status);
    CVRNApp::DispatchEvent(envelope);
    EXPECT_EQ(bar->Edit(0).GetValueText(), "10.0");
    EXPECT_EQ(bar->Edit(3).GetValueText(), "50.0");
    struct Case {
        int field;
        const char* text;
        bool sent;
        RECT rect;
        LPARAM flags;
    };
    const Case cases[] = {
        {0, "25", true, {250, 200, 550, 700}, 1},
        {2, "100000", true, {250, 200, 250 + 99999, 700}, 2},
        {0, "-100000", true, {-99999, 200, 0, 700}, 1},
        {1, "12345678901", false, {}, 0},
        {1, "abc", false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        listener.got.clear();
        bar->Edit(c.field).SetValueText(c.text);
        bar->SendMessage(WM_COMMAND, MAKEWPARAM(CObjSizeUIWnd::IDC_X + c.field, EN_KILLFOCUS),
                         reinterpret_cast<LPARAM>(bar->Edit(c.field).m_hWnd));
        ASSERT_EQ(listener.got.size(), c.sent ? 1u : 0u);
        if (!c.sent) {
            bar->Edit(c.field).SetValue(200);
            continue;
        }
        const RECT& r = listener.got[0].first;
        EXPECT_EQ(r.left, c.rect.left);
        EXPECT_EQ(r.top, c.rect.top);
        EXPECT_EQ(r.right, c.rect.right);
        EXPECT_EQ(r.bottom, c.rect.bottom);
        EXPECT_EQ(listener.got[0].second, c.flags);
    }
    // With several objects only the position shows; editing sends nothing.
    status.m_flags = 0x100;
    status.m_point = {-5, 30};
    CVRNEvent again(&status);
    CVRNApp::DispatchEvent(again);
    EXPECT_EQ(bar->Edit(0).GetValueText(), "-0.5");
    EXPECT_EQ(bar->Edit(2).GetValueText(), "");
    listener.got.clear();
    bar->SendMessage(WM_COMMAND, MAKEWPARAM(CObjSizeUIWnd::IDC_X, EN_KILLFOCUS), 0);
    EXPECT_TRUE(listener.got.empty());
    listener.DestroyWindow();
}

} // namespace

namespace {

// Save and Save As reach the document from every step, and the name it is
// saved under shows in the caption at once.
TEST_F(MainFrameTest, SavingReachesTheDocumentAndRenamesTheCaption) {
    for (UINT step : {1994u, 1844u, 1846u}) {
        SCOPED_TRACE(step);
        frame->SendCommand(step);
        Pump();
        EXPECT_TRUE(Update(57603).m_enabled);
        EXPECT_TRUE(Update(57604).m_enabled);
    }
    auto* doc = dynamic_cast<CVRNDoc*>(frame->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    const std::string path = std::string(LUMORA_TEST_TMPDIR) + "/caption.qvd";
    std::remove(path.c_str());
    responses.responder->AnswerFileDialog([&path](const ModalRequest& request) {
        auto* dialog = qobject_cast<QFileDialog*>(request.widget);
        if (!dialog) return IDCANCEL;
        dialog->selectFile(QString::fromStdString(path));
        return IDOK;
    });
    frame->SendCommand(ID_FILE_SAVE_AS);
    Pump();
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_NE(frame->GetWindowText().find("caption.qvd"), std::string::npos)
        << frame->GetWindowText();
}

} // namespace

namespace {

// Help > version information opens the About box (dialog 133) over the
// frame, and OK closes it.
TEST_F(MainFrameTest, TheHelpMenusVersionItemOpensTheAboutBox) {
    bool shown = false;
    responses.responder->AnswerDialog(133, [&shown](const ModalRequest& r) {
        shown = r.widget != nullptr;
        return IDOK;
    });
    EXPECT_TRUE(Update(57664).m_enabled);
    frame->SendCommand(ID_APP_ABOUT);
    Pump();
    EXPECT_TRUE(responses.responder->Problems().empty());
    EXPECT_EQ(responses.responder->PendingSteps(), 0u);
    EXPECT_TRUE(shown);
}

} // namespace

namespace {

// Command 124 has no menu item once the File menu was opened, but it still
// converts a chosen form-definition file into paper files beside it, starting
// in the application folder, and says how many forms it made.
TEST_F(MainFrameTest, PaperDefinitionConversionWritesPaperFilesBesideTheSource) {
    const std::string dir = std::string(LUMORA_TEST_TMPDIR) + "/formdef";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ASSERT_EQ(std::system(("/usr/bin/python3 " FORMDEF_SCRIPT " make " + dir).c_str()), 0);
    std::string startedIn;
    responses.responder->AnswerFileDialog([&](const ModalRequest& request) {
        auto* dialog = qobject_cast<QFileDialog*>(request.widget);
        if (!dialog) return IDCANCEL;
        startedIn = dialog->directory().absolutePath().toStdString();
        dialog->selectFile(QString::fromStdString(dir + "/two_grid.fdf"));
        return IDOK;
    });
    responses.responder->AnswerText("2 枚のフォームを作成しました。", IDOK);
    frame->SendCommand(ID_PAPER_CONVERT);
    Pump();
    EXPECT_TRUE(responses.responder->Problems().empty());
    EXPECT_TRUE(std::filesystem::exists(dir + "/G1.qvg"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/用紙Ａ.qvg"));
    auto* app = dynamic_cast<CVRNApp*>(AfxGetApp());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(std::filesystem::path(startedIn), std::filesystem::path(app->GetAppDir()));

    // Cancelled, nothing is made and nothing is said.
    const size_t shown = responses.responder->Shown().size();
    responses.responder->AnswerFileDialog([](const ModalRequest&) { return IDCANCEL; });
    frame->SendCommand(ID_PAPER_CONVERT);
    Pump();
    EXPECT_EQ(responses.responder->Shown().size(), shown + 1) << "only the file dialog";
}

} // namespace

namespace {

// The file dialogs start where the user's files are: in the folder of the
// document in front, else where the user last went, else in the documents
// folder (the home folder when there is none).
TEST_F(MainFrameTest, FileDialogsStartInTheFrontDocumentsFolderElseTheLastElseDocuments) {
    namespace fs = std::filesystem;
    COpenDocFile::LastFolder().clear();
    const fs::path base = fs::path(LUMORA_TEST_TMPDIR) / "dialog-folders";
    const fs::path elsewhere = base / "elsewhere", saved = base / "saved";
    fs::remove_all(base);
    fs::create_directories(elsewhere);
    fs::create_directories(saved);
    std::string startedIn;
    // Notes where the dialog starts, goes to a folder or picks a file, as told.
    auto answer = [&](const fs::path& go, const fs::path& pick) {
        responses.responder->AnswerFileDialog([&startedIn, go, pick](const ModalRequest& r) {
            auto* dialog = qobject_cast<QFileDialog*>(r.widget);
            if (!dialog) return IDCANCEL;
            startedIn = dialog->directory().absolutePath().toStdString();
            if (!go.empty()) dialog->setDirectory(QString::fromStdString(go.string()));
            if (pick.empty()) return IDCANCEL;
            dialog->selectFile(QString::fromStdString(pick.string()));
            return IDOK;
        });
    };
    const fs::path documents = GetSpecialFolderPath(CSIDL_PERSONAL);
    const fs::path first = fs::is_directory(documents) ? documents : fs::path(GetHomeFolder());

    // Nothing used yet and an untitled document: the documents folder. The
    // user goes elsewhere and cancels.
    answer(elsewhere, {});
    frame->SendCommand(ID_FILE_OPEN);
    Pump();
    EXPECT_EQ(fs::path(startedIn), first);
    // The next dialog starts where the user went.
    answer({}, {});
    frame->SendCommand(ID_FILE_OPEN);
    Pump();
    EXPECT_EQ(fs::path(startedIn), elsewhere);
    // Saved into a folder of its own, the document in front decides.
    answer({}, saved / "front.qvd");
    frame->SendCommand(ID_FILE_SAVE_AS);
    Pump();
    ASSERT_TRUE(fs::exists(saved / "front.qvd"));
    answer(elsewhere, {});
    frame->SendCommand(ID_FILE_OPEN);
    Pump();
    EXPECT_EQ(fs::path(startedIn), saved);
    fs::remove_all(base);
}

} // namespace
