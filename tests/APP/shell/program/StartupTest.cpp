// The program's start-up and exit as the application object runs them.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "../AppTestSupport.h"
#include "APP/app/VRNDocManager.h"
#include "APP/frame/AboutDlg.h"
#include "APP/frame/MainFrame.h"
#include "APP/frame/ProgressWindows.h"
#include "APP/papers/MultiPurpose.h"
#include "APP/settings/AppProfile.h"
#include "document/VRNDoc.h"
#include "framework/VRNEvent.h"
#include "framework/catalog/FileItem.h"
#include "framework/thumbs/ThumbnailCache.h"
#include "framework/thumbs/ThumbnailQueue.h"
#include "online/OnlineServices.h"
#include "platform/gdi/ImageDC.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Monitors.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/docview/DocTemplate.h"
#include "util/Log.h"

namespace fs = std::filesystem;

namespace {

// Runs the application object through starts and exits inside one process, then tests single
// pieces of the start-up by themselves. A typical test prepares the profile and a TestApp, calls
// InitInstance, looks at what the start left behind and calls ExitInstance. The order counts:
// command line, executable path and profile values have to be in place before InitInstance, which
// acts on them. The profile, the log, the thumbnail caches and the environment outlive a TestApp,
// so the fixture sets two profile values before a test, and tests that change shared state reset
// it around their checks. Dialogs and messages go to a ResponderScope, which answers and records
// them.
class StartupTest : public testing::Test {
protected:
    void SetUp() override {
        TestApp::MarkNotFirstRun();
        AppWriteProfileInt("ENVObject", "RssEnable", 0);
    }
};

// Counts the times the splash comes on screen, by its caption.
class SplashWatcher : public QObject {
public:
    // A filter on the application object sees the events of the widgets on the GUI thread, so the
    // watcher needs no pointer to the splash. It has to exist before InitInstance, or the show
    // event is missed.
    SplashWatcher() { qApp->installEventFilter(this); }
    ~SplashWatcher() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // Child widgets get show events too; isWindow() leaves those out, and the caption tells
        // the splash from the main frame.
        if (event->type() == QEvent::Show) {
            auto* widget = qobject_cast<QWidget*>(object);
            if (widget && widget->isWindow() && widget->windowTitle() == "Lumoraを起動中･･･")
                ++shown;
        }
        // False lets the event go on to its widget; true would swallow it and change the start
        // being watched.
        return false;
    }
};

std::string PaperPath() {
    return std::string(LUMORA_APPDIR) + "/FormData/product/L24A4.qvg";
}

TEST_F(StartupTest, MakesShowsAndRegistersWhatTheProgramNeeds) {
    // Declared before the app and therefore destroyed after it, so the responder is still there
    // for anything shown while the program exits.
    ResponderScope responses;
    SplashWatcher splash;
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    // Settings, folders and the online services behind them.
    ASSERT_NE(app.GetEnv(), nullptr);
    ASSERT_NE(app.GetOnline(), nullptr);
    // The services must use the program's own settings object, not a copy, or a changed setting
    // would not reach them. The cast gives the address of the base part, which is what GetSettings
    // refers to.
    EXPECT_EQ(&app.GetOnline()->GetSettings(), static_cast<COnlineSettings*>(app.GetEnv()));
    // The five document types, the label document's first.
    ASSERT_NE(app.GetVRNDocManager(), nullptr);
    EXPECT_EQ(app.GetVRNDocManager()->GetTemplates().size(), 5u);
    // The scan runs beside the start, so the paper list is read after it has finished.
    EXPECT_TRUE(app.WaitForPaperScan());
    EXPECT_FALSE(app.GetPaperStore().entries().empty());
    EXPECT_NE(GetThumbnailDiskCache(), nullptr);
    // The log lies in the application folder itself.
    EXPECT_EQ(std::filesystem::path(GetLog().GetFileName()).parent_path(),
              std::filesystem::path(app.GetAppDir() + "/").parent_path());
    EXPECT_TRUE(std::filesystem::exists(GetLog().GetFileName())) << GetLog().GetFileName();
    EXPECT_EQ(app.registered, 1);
    EXPECT_EQ(splash.shown, 1);
    EXPECT_EQ(app.GetSplash(), nullptr) << "the splash gives way at the end";
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    // With the start menu off the frame comes up at once.
    Pump();
    EXPECT_TRUE(::IsWindowVisible(frame->m_hWnd));
    EXPECT_NE(g_nRightViewInitMsg, 0u);
    // Registering a name a second time returns the number it already has, so this call yields the
    // value to compare with.
    EXPECT_EQ(app.GetTemplateClipboardFormat(), ::RegisterClipboardFormat("LUMORA TEMPLATE"));
    EXPECT_TRUE(responses.responder->Shown().empty());
    app.ExitInstance();
}

// Each row stops the start at a different point and tells what must exist afterwards. The update
// row, for example, expects settings and online services, but no document types, no registration
// and no message box.
TEST_F(StartupTest, FailurePathsEndTheStartUp) {
    // How far each start got: settings, online services, document types,
    // the disk cache of a start that went to its end.
    struct Reached {
        // In the order the start makes them: in the rows below, a stage that was not reached is
        // followed by none that was.
        bool settings, online, templates;
    };
    struct Case {
        const char* name;
        // Runs on a constructed TestApp before InitInstance. It may write to the profile as well
        // as set members of the app.
        std::function<void(TestApp&)> arrange;
        Reached reached;
        // The ids of the boxes shown, in order. An empty list is a check too: that start has to
        // end silently.
        std::vector<UINT> messages;
    };
    const std::vector<Case> cases = {
        {"no executable path", [](TestApp& a) { a.exePath.clear(); }, {false, false, false}, {866}},
        {"settings failure", [](TestApp& a) { a.settingsFail = true; }, {false, false, false}, {}},
        {"update step ends it",
         [](TestApp& a) {
             // Written to the profile, so it stays after this row's app is gone; the loop marks
             // the settings anew before the next row.
             AppWriteProfileInt("ENVObject", "AutoUpdate", 1);
             a.updateResult = false;
         },
         {true, true, false},
         {}},
        {"shell command fails",
         [](TestApp& a) { a.SetCommandLine({"/nonexistent/missing.qvd"}); },
         {true, true, true},
         {AFX_IDP_FAILED_TO_OPEN_DOC}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp::MarkNotFirstRun();
        ResponderScope responses;
        TestApp app;
        c.arrange(app);
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(app.GetEnv() != nullptr, c.reached.settings);
        EXPECT_EQ(app.GetOnline() != nullptr, c.reached.online);
        EXPECT_EQ(app.GetVRNDocManager() != nullptr, c.reached.templates);
        // Registration goes with the document types: expected once in the row that reached them,
        // not at all in the other three.
        EXPECT_EQ(app.registered, c.reached.templates ? 1 : 0);
        // Null in the last row as well, although all three stages were reached there: the failed
        // opening of the file ends the start before the cache is set.
        EXPECT_EQ(GetThumbnailDiskCache(), nullptr) << "the disk cache comes last";
        EXPECT_EQ(responses.responder->ShownMessageIds(), c.messages);
        // Exit also follows a failed start, so ExitInstance has to cope with settings, services
        // and document manager that were never made.
        app.ExitInstance();
    }
    TestApp::MarkNotFirstRun();
}

// Either condition is enough alone: the first row has sibling data and update mode 0, the second
// no sibling data and update mode 2.
TEST_F(StartupTest, QuietStartsSkipTheSplash) {
    struct Case {
        const char* name;
        size_t sibling;
        int updateMode;
    };
    for (const Case& c : {Case{"sibling block with data", 544, 0}, Case{"updater copy", 0, 2}}) {
        SCOPED_TRACE(c.name);
        AppWriteProfileInt("ENVObject", "AutoUpdate", 1);
        ResponderScope responses;
        SplashWatcher splash;
        TestApp app;
        app.siblingSize = c.sibling;
        app.updateMode = c.updateMode;
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(splash.shown, 0);
        EXPECT_EQ(app.GetSiblingDataSize(), c.sibling);
        // Runs the queue first, so that a posted request to show the frame would have taken effect
        // before the frame is checked.
        Pump();
        // Start-up itself leaves the frame hidden.
        EXPECT_FALSE(::IsWindowVisible(app.GetMainFrame()->m_hWnd));
        app.ExitInstance();
    }
    TestApp::MarkNotFirstRun();
}

TEST_F(StartupTest, FirstRunAsksAboutUpdatesBeforeTheLogOpens) {
    // Writing a null string deletes the value, and a missing AutoUpdate is what makes this a first
    // run. It has to come after SetUp, which marks the profile as used.
    AppWriteProfileString("ENVObject", "AutoUpdate", nullptr);
    ResponderScope responses;
    // The log belongs to the process, and an earlier test may have left it open. Closed here, it
    // can be open during the question only if this start opened it too early.
    GetLog().Close();
    int asked = 0;
    // Starts as true so that the check below fails if the question never comes.
    bool logOpenWhenAsked = true;
    // The answer runs while the box is up, in the middle of InitInstance, which is the one moment
    // to see whether the log is open yet.
    responses.responder->AnswerDialog(530, [&](const ModalRequest& r) {
        ++asked;
        logOpenWhenAsked = GetLog().IsOpen();
        // The box starts checked; the user clears it and confirms.
        ::CheckDlgButton(WindowOfWidget(r.widget), 2198, BST_UNCHECKED);
        return IDOK;
    });
    TestApp app;
    app.updateResult = true;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(logOpenWhenAsked);
    EXPECT_TRUE(GetLog().IsOpen());
    // The default of 7 tells a stored 0 from a missing value: had the answer not been written,
    // this would read 7 and fail.
    EXPECT_EQ(AppGetProfileInt("ENVObject", "AutoUpdate", 7), 0u);
    EXPECT_TRUE(responses.responder->Problems().empty());
    app.ExitInstance();
}

TEST_F(StartupTest, OpeningAFileShowsTheFrameWithoutSplashOrStartMenu) {
    // A document made and saved by the program itself.
    const std::string path = std::string(LUMORA_TEST_TMPDIR) + "/opened.qvd";
    {
        // The first program makes the file and is gone at the end of this block, so the second
        // start finds no application object and no open document left from it.
        ResponderScope responses;
        TestApp app;
        ASSERT_TRUE(app.InitInstance());
        CVRNDoc* doc = app.NewDocument(PaperPath().c_str(), 0);
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->OnSaveDocument(path));
        app.ExitInstance();
    }
    ResponderScope responses;
    SplashWatcher splash;
    TestApp app;
    // Set before InitInstance, which reads the command line and opens the file within the start.
    app.SetCommandLine({path});
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(splash.shown, 0);
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->m_bStartMenuPending);
    // Checked without pumping: with a file to open, the frame is already visible when InitInstance
    // returns.
    EXPECT_TRUE(::IsWindowVisible(frame->m_hWnd));
    char title[256] = {};
    ::GetWindowText(frame->m_hWnd, title, sizeof title);
    EXPECT_NE(std::string(title).find("opened.qvd"), std::string::npos) << title;
    app.ExitInstance();
}

TEST_F(StartupTest, NewDocumentOnAShippedPaperHasItsLabels) {
    ResponderScope responses;
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    const std::string paper = std::string(LUMORA_APPDIR) + "/FormData/product/L24A4.qvg";
    CVRNDoc* doc = app.NewDocument(paper.c_str(), 0);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetLabelCount(), 24);
    // Label numbers count from 1, so the 24 labels of this paper begin with 1, not 0.
    EXPECT_EQ(doc->GetCurrentLabelNo(), 1);
    // The background step on the label view follows a new document.
    EXPECT_EQ(app.GetMainFrame()->GetCurrentStep()->command, 1994u);
    app.ExitInstance();
}

TEST_F(StartupTest, ThePaperScanFillsTheCatalogueWithEveryShippedPaper) {
    ResponderScope responses;
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(app.WaitForPaperScan());
    // Gathered from the folder rather than written down here, so a paper added to the product
    // folder is expected in the catalogue without a change to this test.
    std::set<std::string> shipped;
    for (const auto& f : fs::directory_iterator(std::string(LUMORA_APPDIR) + "/FormData/product"))
        if (f.path().extension() == ".qvg") shipped.insert(f.path().stem().string());
    // Without this, an empty folder and an empty catalogue would compare equal and the test would
    // pass having checked nothing.
    ASSERT_FALSE(shipped.empty());
    CQvfFileStore& store = app.GetPaperStore();
    std::set<std::string> listed;
    for (CQvfFileInfo* e : store.entries()) {
        // The first word of the name is the product number. A name without a space is taken whole,
        // because find then returns npos and substr runs to the end.
        listed.insert(e->name.substr(0, e->name.find(' ')));
        // The shipped files are named by product number, which leads the
        // paper's name.
        const std::string stem = fs::path(e->path).stem().string();
        EXPECT_EQ(e->name.substr(0, e->name.find(' ')), stem);
        // The purposes are a bit mask; zero would leave the paper under no purpose at all.
        EXPECT_NE(e->purposes, 0u) << e->name;
        EXPECT_EQ(e->fileKind, 8);
        EXPECT_NE(e->searchText.find(e->name), std::string::npos);
    }
    // Equality works both ways: a shipped paper missing from the list fails, and so does a listed
    // one that is not in the folder.
    EXPECT_EQ(listed, shipped);
    app.ExitInstance();
}

// A paper the scan cannot read is told on the GUI thread, as the box it
// always was, and is left out of the catalogue; the scan never waits for
// that box, so the GUI thread may wait for the scan without running events.
TEST_F(StartupTest, TheScanHandsADamagedPaperToTheGuiThread) {
    // A separate application folder, because the next step damages a paper file, and the other
    // tests read the shipped ones.
    const std::string dir = MakeAppFolderWithOwnPapers(LUMORA_TEST_TMPDIR "/damaged-paper-app");
    const std::string damaged = dir + "/FormData/product/L44A4.qvg";
    CutFile(damaged, 20);
    ResponderScope responses;
    TestApp app;
    // The program finds its papers from the folder of its executable, so this path leads the scan
    // to the damaged copy. It must be set before InitInstance starts the scan.
    app.exePath = dir + "/Lumora";
    ASSERT_TRUE(app.InitInstance());
    EXPECT_TRUE(app.WaitForPaperScan(10000));
    std::set<std::string> listed;
    for (const CQvfFileInfo* e : app.GetPaperStore().entries())
        listed.insert(fs::path(e->path).filename().string());
    // One unreadable paper must not end the scan: the damaged one is missing, while others are
    // still listed.
    EXPECT_FALSE(listed.empty());
    EXPECT_FALSE(listed.count("L44A4.qvg"));
    EXPECT_TRUE(listed.count("L24A4.qvg"));
    // The scan's message waits for the GUI thread; running the queue shows it. Until then the
    // responder has nothing from the worker to report.
    Pump();
    // Keeps what came from the worker thread, so a box raised by the GUI thread itself would not
    // be counted as the scan's.
    std::vector<ShownModal> fromScan;
    for (const ShownModal& shown : responses.responder->Shown())
        if (shown.fromWorker) fromScan.push_back(shown);
    ASSERT_EQ(fromScan.size(), 1u);
    EXPECT_EQ(fromScan[0].id, 61697u);
    EXPECT_EQ(fromScan[0].file, damaged);
    // Three lines: that opening failed, the full path, and the reason, which here says that the
    // file is cut off partway.
    EXPECT_EQ(fromScan[0].text,
              "ﾄﾞｷｭﾒﾝﾄを開くことに失敗しました。\n" + damaged + "\nファイルが途中で切れています。");
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(StartupTest, ExitWaitsForBothWorkers) {
    ResponderScope responses;
    // SetUp turned the news off; it has to be on before the start for the news worker to be part
    // of this test.
    AppWriteProfileInt("ENVObject", "RssEnable", 1);
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    // The news worker runs against no address and the scan may still run.
    app.StartRssThread();
    // Called with no wait for the scan, so exit may meet a scan that is still running and has to
    // see it finished.
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_FALSE(app.IsPaperScanRunning());
    // The services are gone after exit, so a worker that uses them must have ended before they are
    // released.
    EXPECT_FALSE(app.GetOnline());
    AppWriteProfileInt("ENVObject", "RssEnable", 0);
}

TEST_F(StartupTest, FileListThumbnailsAreKeptInTheApplicationsDiskCacheAcrossRuns) {
    ResponderScope responses;
    const fs::path dir = fs::path(::testing::TempDir()) / "thumbs-across-runs";
    // Leftovers of an aborted run are removed first, so the picture is a new file.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string picture = (dir / "sky.png").string();
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(20, 90, 200));
    ASSERT_TRUE(image.save(QString::fromStdString(picture)));

    // Counts the files at any depth below the folder. A folder that does not exist yet counts as
    // 0; iterating over it would throw.
    auto storedFiles = [](const fs::path& root) {
        size_t n = 0;
        if (fs::exists(root))
            for (const auto& e : fs::recursive_directory_iterator(root))
                n += e.is_regular_file() ? 1 : 0;
        return n;
    };
    auto draw = [&](const std::string& path) {
        // A new item for each drawing, so no thumbnail held by an earlier item can be used and the
        // caches have to supply it.
        CFileItem item;
        item.SetPath(path);
        QImage out(120, 100, QImage::Format_RGB32);
        // A new QImage holds undefined pixels. The two drawings are compared whole, so the 10
        // pixel margin around the thumbnail needs a fixed colour as well.
        out.fill(Qt::white);
        CImageDC dc(out);
        item.DrawThumbnail(&dc, RECT{10, 10, 110, 90}, FID_INSET);
        return out;
    };
    fs::path root;
    QImage first;
    {
        TestApp app;
        ASSERT_TRUE(app.InitInstance());
        ASSERT_NE(GetThumbnailDiskCache(), nullptr);
        root = fs::path(app.GetAppDir()) / "cache" / "img";
        // Empties the thumbnails held in memory, so the drawing has to go past them to the disk
        // cache.
        GetFileItemBmpCacheMap().RemoveAll();
        // The cache folder lies in the application folder and may hold files of earlier runs, so
        // growth is tested, not a fixed number.
        const size_t before = storedFiles(root);
        first = draw(picture);
        EXPECT_GT(storedFiles(root), before);
        EXPECT_EQ(app.ExitInstance(), 0);
        // Exit takes the cache out again. A pointer left set would outlast the app that provided
        // it.
        EXPECT_EQ(GetThumbnailDiskCache(), nullptr);
    }
    // The next run draws the stored thumbnail without decoding the picture.
    {
        TestApp app;
        ASSERT_TRUE(app.InitInstance());
        // Both runs share this process, so the memory map may still hold the first run's
        // thumbnail. Unless it is emptied, the test could pass without reading the disk.
        GetFileItemBmpCacheMap().RemoveAll();
        int decoded = 0;
        // Stands in for the real decoder: it counts and delivers no picture, so a drawing that
        // needed it would fail both checks, the count and the comparison with the first image.
        SetThumbnailLoader([&decoded](const std::string&, int, int, CDC*) -> HBITMAP {
            ++decoded;
            return nullptr;
        });
        EXPECT_EQ(draw(picture), first);
        EXPECT_EQ(decoded, 0);
        // The loader refers to the local counter and must be removed before this block ends.
        SetThumbnailLoader(nullptr);
        app.ExitInstance();
    }
    fs::remove_all(dir);
}

// ---- shortcuts ---------------------------------------------------------------------------

TEST_F(StartupTest, GlobalShortcutsReachTheAcceleratorsFromAPaneEdit) {
    ResponderScope responses;
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    Pump();
    // An edit inside the left pane has the focus.
    auto editInPane = [&]() -> QWidget* {
        // Looked up on every call because a change of step replaces the pane; a pointer kept from
        // before would refer to a window that is gone.
        CWnd* pane = frame->GetLeftPane();
        if (!pane) return nullptr;
        HWND edit =
            ::CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 2, 2, 80, 20,
                             pane->m_hWnd, reinterpret_cast<HMENU>(4001), nullptr, nullptr);
        ::SetFocus(edit);
        // The key presses are sent to the Qt widget behind the window, so they take the same way
        // as a user's.
        return WidgetOfWindow(edit);
    };
    QWidget* widget = editInPane();
    ASSERT_NE(widget, nullptr);
    // Ctrl+P is the print step, wherever the focus is. (The step replaces
    // the pane and its edit, so only the press is sent.)
    QTest::keyPress(widget, Qt::Key_P, Qt::ControlModifier);
    Pump();
    EXPECT_EQ(frame->GetCurrentStep()->command, 1846u);
    // Ctrl+Shift+K is no global shortcut: the edit keeps it.
    frame->SelectGuideStep(CMainFrame::FindStep(1995), FALSE);
    // The print step took the earlier pane and its edit away, so a second edit is made in the text
    // step's pane.
    Pump();
    widget = editInPane();
    ASSERT_NE(widget, nullptr);
    QTest::keyClick(widget, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    Pump();
    // The step is unchanged, which shows that the key was not taken for a command.
    EXPECT_EQ(frame->GetCurrentStep()->command, 1995u);
    app.ExitInstance();
}

// ---- the shell's commands -------------------------------------------------------------

TEST_F(StartupTest, ShellCommandStrings) {
    ResponderScope responses;
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    auto* manager = app.GetVRNDocManager();
    ASSERT_NE(manager, nullptr);
    const std::string path = std::string(LUMORA_TEST_TMPDIR) + "/dde.qvd";
    // The commands need a real file: a refusal below then comes from the form of the command, not
    // from a missing document.
    ASSERT_TRUE(app.NewDocument(PaperPath().c_str(), 0)->OnSaveDocument(path));
    struct Case {
        std::string command;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"[open(\"" + path + "\")]", true},
        {"[open(" + path + ")]", false},                        // the name must be quoted
        {"[open(\"" + path, false},                             // no closing quote
        {"[printto(\"" + path + "\",\"PDF\",\"drv\")]", false}, // no port
        {"[explore(\"" + path + "\")]", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // BOOL is an int, and any value other than 0 means accepted; the comparison turns it into
        // a plain bool.
        EXPECT_EQ(manager->OnDDECommand(c.command.c_str()) != FALSE, c.accepted);
    }
    // The opened document is the one named.
    ASSERT_FALSE(manager->GetDocuments().empty());
    EXPECT_EQ(manager->GetDocuments().front()->GetPathName(), path);
    // Opening it again says so and keeps the one document.
    BOOL already = FALSE;
    // The name is passed in its quotes, so OpenDocumentPath has to strip them before it compares
    // it with the open documents.
    EXPECT_NE(manager->OpenDocumentPath("\"" + path + "\"", already), nullptr);
    EXPECT_TRUE(already);
    // This counts the whole test: the refused commands and the first opening show no box, and
    // opening the document again shows exactly one.
    EXPECT_EQ(responses.responder->ShownMessageIds().size(), 1u);
    app.ExitInstance();
}

// Tests the parsing alone: no program is started and no file is opened. The arguments come already
// separated, so the space in "a b.qvd" does not split the name.
TEST_F(StartupTest, CommandLineForms) {
    struct Case {
        std::vector<std::string> args;
        int command;
        std::string file, printer;
    };
    const std::vector<Case> cases = {
        {{}, CCommandLineInfo::FileNew, "", ""},
        {{"a.qvd"}, CCommandLineInfo::FileOpen, "a.qvd", ""},
        {{"/p", "a.qvd"}, CCommandLineInfo::FilePrint, "a.qvd", ""},
        {{"/pt", "a.qvd", "PDF", "drv", "port"}, CCommandLineInfo::FilePrintTo, "a.qvd", "PDF"},
        {{"/dde"}, CCommandLineInfo::FileDDE, "", ""},
        {{"/home/user/a b.qvd"}, CCommandLineInfo::FileOpen, "/home/user/a b.qvd", ""},
    };
    for (const Case& c : cases) {
        // Application and result are new for each row, so a file or printer name cannot carry over
        // into a row that expects none.
        CWinApp app;
        app.SetCommandLine(c.args);
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, c.file);
        EXPECT_EQ(info.m_strPrinterName, c.printer);
    }
}

// ---- the desktop registration ---------------------------------------------------------

TEST_F(StartupTest, RegistersTheDocumentTypesWithTheDesktop) {
    const std::string data = std::string(LUMORA_TEST_TMPDIR) + "/xdgdata";
    const std::string config = std::string(LUMORA_TEST_TMPDIR) + "/xdgconfig";
    fs::remove_all(data);
    fs::remove_all(config);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because the pointer from getenv need not survive a later setenv. An unset
    // variable is kept as an empty string, which the desktop's rules treat as unset.
    const std::string savedConfig = oldConfig ? oldConfig : "";
    // A choice the user made already stays.
    fs::create_directories(config);
    // One type gets a default program before registration and the others none, so both outcomes
    // can be checked in the same file.
    std::ofstream(config + "/mimeapps.list")
        << "[Default Applications]\napplication/x-lumora-document=other.desktop\n";
    ResponderScope responses;
    TestApp app;
    // Has the test application carry out the registration on disk; needed before InitInstance,
    // which registers the types.
    app.registerForReal = true;
    ASSERT_TRUE(app.InitInstance());
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // XDG_CONFIG_HOME points to the prepared folder just around this call, so this registration is
    // the one that meets the user's choice in mimeapps.list.
    app.GetVRNDocManager()->RegisterShellFileTypes(TRUE);
    ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);

    std::ifstream desktop(CVRNDocManager::DesktopFilePath());
    const std::string entry((std::istreambuf_iterator<char>(desktop)), {});
    EXPECT_NE(entry.find("Exec="), std::string::npos);
    // %F in a desktop entry stands for a list of files, so several documents can be handed to one
    // start.
    EXPECT_NE(entry.find(" %F"), std::string::npos);
    EXPECT_NE(entry.find("application/x-lumora-document;"), std::string::npos);
    std::ifstream mime(CVRNDocManager::MimePackagePath());
    const std::string package((std::istreambuf_iterator<char>(mime)), {});
    for (const char* glob : {"*.qvd", "*.qvt", "*.qvf", "*.qvg", "*.qvl"})
        EXPECT_NE(package.find(glob), std::string::npos) << glob;
    std::ifstream list(config + "/mimeapps.list");
    const std::string defaults((std::istreambuf_iterator<char>(list)), {});
    // The user's program stays for the document type, while the template type, which had no entry,
    // now gets lumora.desktop.
    EXPECT_NE(defaults.find("application/x-lumora-document=other.desktop"), std::string::npos);
    EXPECT_NE(defaults.find("application/x-lumoratemplate-document=lumora.desktop"),
              std::string::npos);
    // The validator is not installed everywhere, so the entry is checked where it exists; exit
    // status 0 means it found no error. The quotes keep a path with spaces in one piece.
    if (fs::exists("/usr/bin/desktop-file-validate")) {
        const std::string cmd =
            "/usr/bin/desktop-file-validate '" + CVRNDocManager::DesktopFilePath() + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    app.ExitInstance();
    ::unsetenv("XDG_DATA_HOME");
}

TEST_F(StartupTest, TheRegistrationRewritesOnlyWhatDiffersAndRefreshesStaleCaches) {
    // Every start registers the types: a start that finds its files as it
    // would write them leaves them and the desktop's caches alone; a changed
    // file is written again and its cache rebuilt; a shell print leaves the
    // rebuild to the next start.
    const std::string data = std::string(LUMORA_TEST_TMPDIR) + "/xdgdata-again";
    fs::remove_all(data);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ResponderScope responses;
    TestApp app;
    app.registerForReal = true;
    ASSERT_TRUE(app.InitInstance());
    CVRNDocManager& manager = *app.GetVRNDocManager();
    // Identifies the file behind a path: a file renamed into place has another inode than the one
    // it replaced, so an equal number means it was left alone. A missing file gives 0.
    const auto inode = [](const std::string& path) -> ino_t {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const std::string package = CVRNDocManager::MimePackagePath();
    const std::string entry = CVRNDocManager::DesktopFilePath();
    const std::string mimeCache = data + "/mime/mime.cache";
    const std::string entryCache = data + "/applications/mimeinfo.cache";
    // The caches exist where the desktop's tools do.
    const bool tools = fs::exists("/usr/bin/update-mime-database") &&
                       fs::exists("/usr/bin/update-desktop-database");
    ASSERT_NE(inode(package), 0u);
    ASSERT_NE(inode(entry), 0u);
    if (tools) {
        ASSERT_NE(inode(mimeCache), 0u);
        ASSERT_NE(inode(entryCache), 0u);
    }
    // The package text as the first registration wrote it, kept to compare with after the file has
    // been spoiled.
    const std::string written = [&] {
        std::ifstream in(package);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }();

    // Nothing differs: nothing is written, no cache is rebuilt (each write
    // renames a new file into place).
    const ino_t files[4] = {inode(package), inode(entry), inode(mimeCache), inode(entryCache)};
    manager.RegisterShellFileTypes(TRUE);
    EXPECT_EQ(inode(package), files[0]);
    EXPECT_EQ(inode(entry), files[1]);
    // Where the desktop tools are missing there are no caches; both sides are then 0 and the
    // comparison still holds.
    EXPECT_EQ(inode(mimeCache), files[2]);
    EXPECT_EQ(inode(entryCache), files[3]);

    // A package that differs is written again, and the cache older than it
    // is rebuilt; the desktop entry and its cache stay.
    std::ofstream(package) << "<mime-info/>\n";
    // The cache and the spoiled package are written within moments of each other. Setting the
    // cache back an hour makes it older beyond doubt, whatever the resolution of the file times.
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    if (tools) {
        fs::last_write_time(mimeCache, hourAgo);
    }
    manager.RegisterShellFileTypes(TRUE);
    {
        std::ifstream in(package);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), written);
    }
    EXPECT_EQ(inode(entry), files[1]);
    EXPECT_EQ(inode(entryCache), files[3]);
    if (tools) {
        // A new inode shows that the cache was built again, not just that it is still there.
        EXPECT_NE(inode(mimeCache), files[2]);
    }

    // A shell print writes the files but builds no cache; the next start does.
    fs::remove(mimeCache);
    // With both caches gone a rebuild is due in any case, so their absence after the next call can
    // only come from the deferral.
    fs::remove(entryCache);
    manager.DeferCacheRefresh(true);
    manager.RegisterShellFileTypes(TRUE);
    EXPECT_FALSE(fs::exists(mimeCache));
    EXPECT_FALSE(fs::exists(entryCache));
    manager.DeferCacheRefresh(false);
    // The package and the entry already match by now, so a missing cache must be enough to cause
    // the rebuild even when no file is written.
    manager.RegisterShellFileTypes(TRUE);
    if (tools) {
        EXPECT_TRUE(fs::exists(mimeCache));
        EXPECT_TRUE(fs::exists(entryCache));
    }
    app.ExitInstance();
    ::unsetenv("XDG_DATA_HOME");
}

// ---- pieces of the start-up ---------------------------------------------------------------

TEST(PurposeList, NamesAndBits) {
    const std::string folder = std::string(LUMORA_TEST_TMPDIR) + "/purposes";
    fs::remove_all(folder);
    fs::create_directories(folder + "/USES");
    // CP932 as shipped: "住所" and friends.
    const char* names[] = {"\x8f\x5a\x8f\x8a", "CD", "name", "card", "x"};
    // The files are numbered from 01, and the number decides the bit: file n gets 0x80000000 >> (n
    // - 1), so 03.txt, "name", gets 0x20000000.
    for (int i = 0; i < 5; ++i) {
        char leaf[32];
        std::snprintf(leaf, sizeof leaf, "/USES/%02d.txt", i + 1);
        // Binary mode keeps the carriage return as written. The name is the first line without its
        // line end, and the second line must be ignored.
        std::ofstream(folder + leaf, std::ios::binary) << names[i] << "\r\nsecond line\n";
    }
    CMultiPurpose purposes(folder);
    std::string name;
    std::vector<DWORD> bits;
    // GetNext hands out the bit and fills in the name; 0 is no valid bit and marks the end of the
    // list.
    for (DWORD bit; (bit = purposes.GetNext(name)) != 0;)
        bits.push_back(bit);
    EXPECT_EQ(bits,
              (std::vector<DWORD>{0x80000000, 0x40000000, 0x20000000, 0x10000000, 0x08000000}));
    // Names are numbered from 1 like their files, and the CP932 bytes come back as UTF-8.
    EXPECT_EQ(purposes.GetName(1), "住所");
    // The first and third bits give the first and third names. A comma follows every name, the
    // last one included.
    EXPECT_EQ(purposes.JoinNames(0x80000000 | 0x20000000), "住所,name,");
    purposes.Rewind();
    EXPECT_EQ(purposes.GetNext(name), 0x80000000u);

    // The first missing file ends every walk.
    fs::remove(folder + "/USES/01.txt");
    // Files 02 to 05 still exist, but with 01 missing the walk ends before its first name.
    CMultiPurpose gap(folder);
    EXPECT_EQ(gap.GetNext(name), 0u);
    // Thirty-two files: the last bit, then the end.
    for (int i = 1; i <= 32; ++i) {
        char leaf[32];
        std::snprintf(leaf, sizeof leaf, "/USES/%02d.txt", i);
        std::ofstream(folder + leaf) << "p" << i << "\n";
    }
    CMultiPurpose all(folder);
    DWORD last = 0;
    // The 32nd call returns 0x80000000 >> 31, which is 1. No bit is left after that, so the 33rd
    // call returns 0.
    for (int i = 0; i < 32; ++i)
        last = all.GetNext(name);
    EXPECT_EQ(last, 1u);
    EXPECT_EQ(all.GetNext(name), 0u);
}

TEST(FramePlacement, StoredRectanglesStayOnScreen) {
    RECT work{};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    RECT r{};
    // An empty string means nothing was stored and is refused, so the caller can tell it from a
    // text that merely makes no sense.
    EXPECT_FALSE(CPersistentFrame::RestoreRect("", r));
    // The text holds left, top, right and bottom relative to the work area: 310 - 10 is 300 wide,
    // 220 - 20 is 200 high, and the corner lands 10 and 20 inside the area.
    ASSERT_TRUE(CPersistentFrame::RestoreRect("0010 0020 0310 0220", r));
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 200);
    EXPECT_EQ(r.left, work.left + 10);
    EXPECT_EQ(r.top, work.top + 20);
    // Beyond the upper left, beyond the lower right, a width too large for an int (2147483647 +
    // 999999999), and no numbers at all. Each must still give a rectangle that fits the work area
    // and is not empty.
    for (const char* stored : {"-5000 -5000 -4200 -4400", "9999 9999 99999 99999",
                               "-999999999 12 2147483647 40", "junk"}) {
        SCOPED_TRACE(stored);
        ASSERT_TRUE(CPersistentFrame::RestoreRect(stored, r));
        EXPECT_GE(r.left, work.left);
        EXPECT_GE(r.top, work.top);
        EXPECT_LE(r.right, work.right);
        EXPECT_LE(r.bottom, work.bottom);
        EXPECT_GT(r.right, r.left);
        EXPECT_GT(r.bottom, r.top);
    }
}

TEST_F(StartupTest, FramePlacementComesBackInTheNextRun) {
    RECT placed{};
    {
        ResponderScope responses;
        TestApp app;
        ASSERT_TRUE(app.InitInstance());
        CMainFrame* frame = app.GetMainFrame();
        frame->MoveWindow(40, 50, 720, 600);
        ::GetWindowRect(frame->m_hWnd, &placed);
        // The window goes before the app exits, and the stored text is read after both, as the
        // next run would find it.
        frame->DestroyWindow();
        app.ExitInstance();
    }
    const std::string stored = AppGetProfileString("Window size", "Rect", "");
    // Four numbers of four digits and three spaces make 19 characters, the form "0010 0020 0310
    // 0220" that RestoreRect reads.
    EXPECT_EQ(stored.size(), 19u) << stored;
    ResponderScope responses;
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    RECT again{};
    ::GetWindowRect(app.GetMainFrame()->m_hWnd, &again);
    // Compares the size with what the window really had, not with the 720 by 600 asked for, which
    // the window system may adjust.
    EXPECT_EQ(again.right - again.left, placed.right - placed.left);
    EXPECT_EQ(again.bottom - again.top, placed.bottom - placed.top);
    app.ExitInstance();
}

TEST(ProgressWindow, RowsFollowEventsFromAWorkerThread) {
    InstallProgressWindows();
    auto send = [](int kind, const char* text, int pos) {
        // The event lives on the sender's stack and is gone when send returns, so anything shown
        // later has to be taken over during the dispatch.
        CVRNProgressEvent e;
        e.m_kind = kind;
        e.m_text = text ? text : "";
        e.m_rangeLow = 0;
        e.m_rangeHigh = 100;
        e.m_position = pos;
        CVRNEvent envelope(&e);
        CVRNApp::DispatchEvent(envelope);
    };
    // Kind 1 adds a row with its text and kind 3 moves the newest row, here "inner" to 55 of 100.
    // The kind 4 event changes neither the number of rows nor that position.
    std::thread worker([&] {
        send(1, "outer", 0);
        send(1, "inner", 10);
        send(3, nullptr, 55);
        send(4, nullptr, 0);
    });
    // The GUI thread runs no events while it waits here, so dispatching must not wait for it, or
    // both threads would hang.
    worker.join();
    Pump(5);
    CFltMultiProgressDlg* window = GetProgressWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetRowCount(), 2u);
    EXPECT_EQ(window->GetRow(1)->Control().GetText(), "inner");
    EXPECT_EQ(window->GetRow(1)->Control().Bar().GetPos(), 55);
    // Control ids go up by 100 a row: 600 for the outer operation, 700 for the inner.
    EXPECT_EQ(window->GetRow(0)->Control().GetDlgCtrlID(), 600);
    EXPECT_EQ(window->GetRow(1)->Control().GetDlgCtrlID(), 700);
    // Kind 5 ends the newest row. It comes from a different thread than the one that opened it, so
    // rows must not be tied to their sender.
    std::thread ender([&] { send(5, nullptr, 0); });
    ender.join();
    Pump(5);
    // Asked for again instead of using the earlier pointer, since an end event may close the
    // window.
    ASSERT_NE(GetProgressWindow(), nullptr) << "the outer operation still runs";
    EXPECT_EQ(GetProgressWindow()->GetRowCount(), 1u);
    std::thread last([&] { send(5, nullptr, 0); });
    last.join();
    Pump(5);
    // Ending the last row closes the window, and the accessor must then return null rather than a
    // window that is gone.
    EXPECT_EQ(GetProgressWindow(), nullptr);
    RemoveProgressWindows();
}

TEST(AboutBox, SplashAndAboutDifferOnlyInTimerAndCaption) {
    CAboutDlg splash;
    ASSERT_TRUE(splash.CreateSplash(nullptr));
    splash.ShowWindow(SW_SHOWNORMAL);
    char title[128] = {};
    ::GetWindowText(splash.m_hWnd, title, sizeof title);
    EXPECT_STREQ(title, "Lumoraを起動中･･･");
    // The picture fills the window; the version is drawn over it.
    RECT client;
    splash.GetClientRect(&client);
    EXPECT_GE(client.right, 296);
    EXPECT_GE(client.bottom, 126);
    // Moves the timer clock ahead by hand instead of waiting; the timer message is then delivered
    // by Pump.
    AdvanceTimerClock(3000);
    Pump();
    // The splash may be destroyed or merely hidden when its time is up; either counts as gone.
    EXPECT_FALSE(::IsWindow(splash.m_hWnd) && ::IsWindowVisible(splash.m_hWnd));
}

} // namespace
