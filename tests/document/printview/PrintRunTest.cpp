// The print view's print run on a recording printer installed by name:
// passes of copies, sides, the bitmap-path drivers, the job name, StartDoc
// and StartPage failures, the status window's Cancel; the page bar's
// messages, hint 10, page pictures, the printable-area request; and the
// merge job printed without a screen to the PDF printer.
#include <gtest/gtest.h>

#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/printing/MyPrintingDialog.h"
#include "framework/printing/PrintInfo.h"
#include "framework/printing/ViewIsotropicPrinting.h"
#include "objects/text/ObjText.h"
#include "platform/core/MulDiv.h"
#include "platform/print/PrinterBlocks.h"
#include "platform/print/Printers.h"
#include "platform/print/RecordingPrinter.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/docview/FrameWnd.h"
#include "tests/QtTestApplication.h"
#include "tests/document/DocAppRecorder.h"
#include "tests/document/LabelDocTestUtil.h"
#include "tests/document/printview/MergePrintJob.h"

using namespace doctest;

namespace {

// Registered while the program's statics are set up, before the tests run. Google Test takes
// ownership of the environment and deletes it.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new QtTestApplication);

constexpr const char* kPrinter = "REC";

// Records the page of every OnPrint and the drawing path taken; a test may
// act in the middle of a page.
class TestPrintView : public CViewIsotropicPrinting {
public:
    // Notes the page and the path first, then lets the test act, and draws last. A page on which
    // the hook presses Cancel is therefore still in the lists.
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        printed.push_back(m_pageIndex);
        direct.push_back(m_directDraw);
        if (onPrint) onPrint(*this, dc);
        CViewIsotropicPrinting::OnPrint(dc, info);
    }
    // The status window exists during a run only. Outside one a marker text comes back, which
    // fails a comparison readably where a null window would crash.
    std::string StatusText(int item) const {
        return PrintingDialog() ? ::GetWindowTextUtf8(::GetDlgItem(PrintingDialog()->m_hWnd, item))
                                : std::string("(no status window)");
    }
    // Null when no run is under way.
    HWND StatusWindow() const { return PrintingDialog() ? PrintingDialog()->m_hWnd : nullptr; }

    std::vector<int> printed;
    std::vector<BOOL> direct;
    std::function<void(TestPrintView&, CDC*)> onPrint;
};

// Makes the named printer the application's own. The printer must be installed already, because
// its port is looked up by name.
void UsePrinterAsDefault(const std::string& name) {
    HGLOBAL names = CreateDevNamesBlock(name, GetPrinterPorts(name), true);
    HGLOBAL mode = CreateDevModeBlock(name);
    SetAppPrinterBlocks(names, mode);
    GlobalFree(names);
    GlobalFree(mode);
}

// The copies the application's printer settings hold.
int AppDevModeCopies() {
    const auto* dm = static_cast<const DEVMODEA*>(GlobalLock(GetAppDevMode()));
    // -1 stands for settings that could not be locked, a count that no test expects.
    const int copies = dm ? dm->dmCopies : -1;
    GlobalUnlock(GetAppDevMode());
    return copies;
}

} // namespace

class PrintRun : public DocFixture {
protected:
    // A 2 x 1 grid (two labels a side) in a hidden frame, printed on the
    // recording printer "REC" whose driver takes `limit` copies a job.
    void Start(int limit = 999) {
        // Comes first: the next line looks the printer up by name.
        m_printer = std::make_unique<CInstalledRecordingPrinter>(kPrinter, limit);
        UsePrinterAsDefault(kPrinter);
        UseGridPaper(doc, "run", 2, 1, 100, 100, 800, 500, 100);
        // In 0.1 mm from the label's corner: a red box from 10 to 40 mm across and 10 to 30 mm
        // down. The pixel checks further on rely on it.
        Paint(doc, 0, RECT{100, 100, 400, 300}, RGB(255, 0, 0));
        doc.SetTitle("run");
        // Fronts and backs, so the single sheet of this paper gives two pages a job.
        doc.GetPrintConfig().m_sides = 3;
        frame = new CFrameWnd;
        // Created without WS_VISIBLE, so the frame stays hidden through the tests.
        ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, RECT{0, 0, 640, 480}));
        ASSERT_TRUE(view.Create(nullptr, "view", WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 440}, frame,
                                AFX_IDW_PANE_FIRST));
        view.SetDocument(&doc);
        app.m_pMainWnd = frame;
    }
    // Also runs for tests that did not call Start, and EachPassIsAJobWithItsCopies calls it before
    // its first Start, so the steps cope with a missing window, frame or printer. The view is a
    // member of the fixture: its window is destroyed and its document detached before the frame
    // goes. The printer is removed after the queued messages have been handled, and the
    // application's settings are reset last.
    void TearDown() override {
        app.m_pMainWnd = nullptr;
        if (view.m_hWnd) view.DestroyWindow();
        view.SetDocument(nullptr);
        if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
        PumpMessages();
        m_printer.reset();
        ResetAppPrinterBlocks();
    }
    // The message is sent, not posted, so the whole run is over when this returns and the journal
    // can be read at once.
    void Print() { view.SendMessage(WM_COMMAND, ID_FILE_PRINT, 0); }
    std::vector<std::string> Journal() const { return m_printer->Journal(); }

    CWinApp app{"Lumora"};
    CVRNDoc doc;
    TestPrintView view;
    CFrameWnd* frame = nullptr;
    std::unique_ptr<CInstalledRecordingPrinter> m_printer;
};

// The copies are dealt out in passes of at most the limit, the rest in the last one: 5 copies with
// a limit of 2 give 2, 2 and 1. A limit of 0 or less means no limit, hence one pass with
// everything. Zero or negative copies give no pass at all.
TEST(PrintRunParts, CopiesSplitIntoPassesTheDriverCanTake) {
    struct Case {
        int copies, limit;
        std::vector<int> passes;
    };
    const Case cases[] = {
        {5, 2, {2, 2, 1}}, {5, 0, {5}},    {5, 5, {5}}, {5, 7, {5}},
        {5, -1, {5}},      {4, 2, {2, 2}}, {0, 2, {}},  {-3, 2, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCopiesIntoPasses(c.copies, c.limit), c.passes) << c.copies << "/" << c.limit;
}

TEST(PrintRunParts, JobNamesEndOnAWholeCharacterWithin31Bytes) {
    const std::string ascii40 = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    // Plain ASCII is cut after exactly 31 characters.
    EXPECT_EQ(PrintJobName(ascii40), ascii40.substr(0, 31));
    EXPECT_EQ(PrintJobName("short"), "short");
    // Two bytes a character in CP932: 15 whole characters, never half of one.
    const std::string kana20 = "あいうえおかきくけこさしすせそたちつてと";
    // Fifteen characters make 30 bytes and a sixteenth would make 32, so one byte stays unused.
    // With a one-byte x in front, as in the last check, the same fifteen fill the 31 bytes
    // exactly.
    EXPECT_EQ(PrintJobName(kana20), "あいうえおかきくけこさしすせそ");
    // Half-width katakana take one byte.
    EXPECT_EQ(PrintJobName("x" + kana20), "xあいうえおかきくけこさしすせそ");
}

TEST(PrintRunParts, DriverNamesThatAskForBitmaps) {
    // The cases show that the match is on the start of the file name: case is ignored, further
    // letters may follow, and both kinds of slash end the folder part.
    const std::pair<const char*, bool> cases[] = {
        {"hpz9xabc.dll", true},
        {"C:\\WINDOWS\\system32\\spool\\DRIVERS\\W32X86\\3\\HPZ9XUI5.DLL", true},
        {"/usr/lib/cups/HpZ9X", true},
        {"EPIJNL40.DLL", true},
        {"/drivers/epijnl40x.so", true},
        {"EPIJNL4.DLL", false}, // only the first seven characters
        {"/drivers/hpz9.dll", false},
        {"/hpz9x/other.dll", false}, // the folder does not count
        {"", false},
    };
    for (const auto& [path, bitmap] : cases)
        EXPECT_EQ(IsBitmapPrintDriver(path), bitmap) << path;
}

// Reads the split into passes back from the printer's journal. Copies within a pass are left to
// the driver, so the pages of a job appear once, whatever its number of copies: 5 copies with a
// limit of 2 make three jobs of two pages each.
TEST_F(PrintRun, EachPassIsAJobWithItsCopies) {
    struct Case {
        int copies, limit;
        std::vector<int> jobs;
    };
    const Case cases[] = {{5, 2, {2, 2, 1}}, {5, 0, {5}}, {5, 5, {5}}, {0, 2, {}}};
    for (const Case& c : cases) {
        // The limit belongs to the installed printer, so each case needs a fresh one. On the first
        // round there is nothing to take down yet.
        TearDown();
        Start(c.limit);
        doc.GetPrintConfig().m_copies = c.copies;
        Print();
        std::vector<std::string> expected;
        for (int copies : c.jobs) {
            expected.push_back("StartDoc run copies=" + std::to_string(copies));
            // One sheet with both sides: page 0 is the front, page 1 the back.
            for (int page = 0; page < 2; ++page) {
                expected.push_back("StartPage");
                expected.push_back("EndPage");
            }
            expected.push_back("EndDoc");
        }
        EXPECT_EQ(Journal(), expected) << c.copies << "/" << c.limit;
        // Without a pass no job writes its copies into the settings, so there is nothing to
        // compare.
        if (!c.jobs.empty()) {
            EXPECT_EQ(AppDevModeCopies(), c.jobs.back()) << "the last pass stays in the settings";
        }
        EXPECT_TRUE(frame->IsWindowEnabled());
        EXPECT_TRUE(m_responder.Shown().empty());
    }
}

TEST_F(PrintRun, SidesPickThePagesOfThreeSheets) {
    Start();
    doc.GetPrintConfig().m_copiesPerRow = 3; // 6 labels on 2 a side: 3 sheets
    ASSERT_EQ(view.GetPageCount(), 6);
    // Pages are numbered front, back, front, back, so the fronts are the even indices and the
    // backs the odd ones.
    const std::pair<int, std::vector<int>> cases[] = {
        {1, {0, 2, 4}}, {2, {1, 3, 5}}, {3, {0, 1, 2, 3, 4, 5}}};
    for (const auto& [sides, pages] : cases) {
        // The view keeps adding to its list, so it is emptied before each run.
        view.printed.clear();
        doc.GetPrintConfig().m_sides = sides;
        // With a single side chosen the step passes over the other side's pages.
        EXPECT_EQ(view.GetPageStep(), sides == 3 ? 1 : 2);
        Print();
        EXPECT_EQ(view.printed, pages) << "sides " << sides;
    }
}

// The state of the windows is read from inside OnPrint, because the status window is gone and the
// frame enabled again by the time Print() returns.
TEST_F(PrintRun, DuringARunTheWindowsAreDisabledAndTheStatusWindowTellsThePage) {
    Start();
    doc.SetTitle("0123456789abcdefghijklmnopqrstuvwxyzABCD");
    std::vector<std::string> seen;
    view.onPrint = [&](TestPrintView& v, CDC*) {
        // The four fields are joined with bars, so one comparison checks a whole page's status.
        seen.push_back(
            v.StatusText(AFX_IDC_PRINT_DOCNAME) + "|" + v.StatusText(AFX_IDC_PRINT_PRINTERNAME) +
            "|" + v.StatusText(AFX_IDC_PRINT_PORTNAME) + "|" + v.StatusText(AFX_IDC_PRINT_PAGENUM));
        EXPECT_FALSE(frame->IsWindowEnabled());
        // The frame is hidden: a run without a screen shows nothing.
        EXPECT_FALSE(::IsWindowVisible(v.StatusWindow()));
    };
    Print();
    const std::string head = "0123456789abcdefghijklmnopqrstuvwxyzABCD|REC|REC へ出力中|";
    // The page shown to the user counts from 1, while the page index counts from 0.
    EXPECT_EQ(seen, (std::vector<std::string>{head + "ﾍﾟｰｼﾞ 1", head + "ﾍﾟｰｼﾞ 2"}));
    // Stops the test before front() is called on an empty journal.
    ASSERT_FALSE(Journal().empty());
    // The status window shows the full title of 40 characters, whereas the job name is cut to 31
    // bytes.
    EXPECT_EQ(Journal().front(), "StartDoc 0123456789abcdefghijklmnopqrstu copies=1");
    EXPECT_TRUE(frame->IsWindowEnabled());
    EXPECT_EQ(view.StatusWindow(), nullptr);
}

// The view picks its drawing path from m_driverPath: a file name that IsBitmapPrintDriver accepts
// turns direct drawing off for the pages of that job. The flag has to be back on afterwards, or
// the next job would inherit the bitmap path.
TEST_F(PrintRun, BitmapDriversTakeTheBitmapPathForTheirJobOnly) {
    Start();
    const std::pair<const char*, BOOL> cases[] = {{"", TRUE},
                                                  {"/opt/drivers/hpZ9xmain.so", FALSE},
                                                  {"C:\\x\\Epijnl40.dll", FALSE},
                                                  {"C:\\x\\EPIJNL4.dll", TRUE}};
    for (const auto& [path, direct] : cases) {
        view.direct.clear();
        view.m_driverPath = path;
        Print();
        // One entry for the front and one for the back.
        EXPECT_EQ(view.direct, (std::vector<BOOL>{direct, direct})) << path;
        EXPECT_TRUE(view.m_directDraw) << "direct again after the job";
    }
    // The bitmap path puts the painted design on the page too.
    const std::vector<QImage> pages = m_printer->Pages();
    ASSERT_FALSE(pages.empty());
    // Four runs of two pages each.
    ASSERT_EQ(pages.size(), 8u);
    // Index 2 is the front page of the second run, the first one that took the bitmap path.
    const QImage& bitmapFront = pages[2];
    // The point is 35 mm across and 30 mm down the paper. The label starts at 10 mm, so the red
    // box covers 20 to 50 mm by 20 to 40 mm and holds the point. 24 / 254 turns 0.1 mm into pixels
    // at 24 to the inch: 350 becomes 33 and 300 becomes 28.
    EXPECT_EQ(bitmapFront.pixelColor(MulDiv(350, 24, 254), MulDiv(300, 24, 254)),
              QColor(255, 0, 0));
}

TEST_F(PrintRun, AFailingStartDocEndsTheWholeRunWithAMessage) {
    // 5 copies with a limit of 2 would take three jobs, so a run that went on after the failure
    // would leave more than one line in the journal.
    Start(2);
    doc.GetPrintConfig().m_copies = 5;
    m_printer->SetFailStartDoc(true);
    // The answer is set up before the run, since the message box comes up while Print() is still
    // busy.
    m_responder.AnswerMessage(61702, IDOK);
    Print();
    EXPECT_EQ(Journal(), std::vector<std::string>{"StartDoc run copies=2 failed"});
    EXPECT_EQ(Shown(), std::vector<UINT>{61702});
    // The failure comes before the first page, so OnPrint is not reached.
    EXPECT_TRUE(view.printed.empty());
    EXPECT_TRUE(frame->IsWindowEnabled());
    EXPECT_TRUE(view.m_directDraw);
}

// An abort ends one pass and not the run: with a limit of 1 and 2 copies there are two jobs, and
// the second must come out whole after the first was given up. Both ways of aborting are tried,
// the user's Cancel and a page that cannot start.
TEST_F(PrintRun, CancelOrAFailedPageAbortsOnlyTheJobUnderWay) {
    Start(1);
    doc.GetPrintConfig().m_copies = 2;
    const std::vector<std::string> second = {
        "StartDoc run copies=1", "StartPage", "EndPage", "StartPage", "EndPage", "EndDoc"};
    // Cancel pressed in the status window while the first page prints.
    bool pressed = false;
    view.onPrint = [&](TestPrintView& v, CDC*) {
        // The flag lets Cancel through on the very first page alone; otherwise the second job
        // would be cancelled as well.
        if (!pressed) ::SendMessage(v.StatusWindow(), WM_COMMAND, IDCANCEL, 0);
        pressed = true;
    };
    Print();
    // The page being drawn when Cancel comes is still ended properly; AbortDoc follows in place of
    // the next page.
    std::vector<std::string> expected = {"StartDoc run copies=1", "StartPage", "EndPage",
                                         "AbortDoc"};
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(Journal(), expected);

    // The first job's second page cannot start.
    m_printer->ClearJournal();
    view.onPrint = nullptr;
    // The second page start from here fails, which is the back page of the first job.
    m_printer->SetFailStartPage(2);
    Print();
    // No EndPage follows the failed start, as that page was not opened.
    expected = {"StartDoc run copies=1", "StartPage", "EndPage", "StartPage failed", "AbortDoc"};
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(Journal(), expected);
    EXPECT_TRUE(m_responder.Shown().empty()) << "no message for an aborted job";
}

// Without a document the command does nothing: no job is started and the frame is not left
// disabled.
TEST_F(PrintRun, NoDocumentNoJob) {
    Start();
    view.SetDocument(nullptr);
    Print();
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(frame->IsWindowEnabled());
}

// The page bar sends a number of steps, which the view multiplies by its page step, here 2 for
// fronts only. Moving the page and asking for a page differ at the ends: a move beyond the first
// or last page is dropped, while the query returns the plain sum.
TEST_F(PrintRun, PageBarMessagesStepAndAskPages) {
    Start();
    doc.GetPrintConfig().m_copiesPerRow = 3; // 6 pages
    doc.GetPrintConfig().m_sides = 1;
    CPrintConfig& config = doc.GetPrintConfig();
    // The number travels as a pointer in lParam. SendMessage returns before n goes out of scope,
    // so the address of a parameter is good enough.
    auto step = [&](int n) {
        return view.SendMessage(WM_VRN_PRINT_STEP_PAGES, 0, reinterpret_cast<LPARAM>(&n));
    };
    // The message answers 1 even when the page does not move.
    EXPECT_EQ(step(-1), 1);
    EXPECT_EQ(config.m_previewPage, 0) << "no page before the first";
    EXPECT_EQ(step(1), 1);
    EXPECT_EQ(config.m_previewPage, 2);
    EXPECT_EQ(step(-1), 1);
    EXPECT_EQ(config.m_previewPage, 0) << "front only steps by two";
    step(2);
    // Two steps of two pages: 0 + 2 * 2 = 4.
    EXPECT_EQ(config.m_previewPage, 4);
    step(1);
    // 4 + 2 = 6 lies beyond the last index, 5, so the page stays where it was.
    EXPECT_EQ(config.m_previewPage, 4) << "no page after the last";
    step(0);
    EXPECT_EQ(config.m_previewPage, 4);

    int answer = 0;
    EXPECT_EQ(view.SendMessage(WM_VRN_PRINT_QUERY_PAGE, 1, reinterpret_cast<LPARAM>(&answer)), 1);
    // 4 + 1 * 2 = 6, although the pages end at index 5.
    EXPECT_EQ(answer, 6) << "not clamped";
    view.SendMessage(WM_VRN_PRINT_QUERY_PAGE, WPARAM(-3), reinterpret_cast<LPARAM>(&answer));
    // 4 - 3 * 2 = -2; the negative count survives the trip through the unsigned WPARAM.
    EXPECT_EQ(answer, -2);
}

TEST_F(PrintRun, HintTenMakesThePreviewPageValidForTheSides) {
    Start();
    doc.GetPrintConfig().m_copiesPerRow = 3; // 6 pages
    struct Case {
        int sides, page, expected;
    };
    // With 6 pages, a page that fits the chosen sides stays. One on the wrong side falls back to
    // the first page of the right side: page 3 is a back, so fronts only gives 0, and page 4 is a
    // front, so backs only gives 1. Beyond the end, both sides give the last page, 5, while fronts
    // only goes back to 0.
    const Case cases[] = {{1, 3, 0}, {1, 4, 4}, {2, 4, 1}, {2, 5, 5}, {3, 9, 5}, {1, 9, 0}};
    for (const Case& c : cases) {
        doc.GetPrintConfig().m_sides = c.sides;
        doc.GetPrintConfig().m_previewPage = c.page;
        // The hint's number is in the high word of lHint; the low word is 0 here.
        view.OnUpdate(nullptr, MAKELONG(0, 10), nullptr);
        EXPECT_EQ(doc.GetPrintConfig().m_previewPage, c.expected) << c.sides << "/" << c.page;
        // Other hints leave the page alone.
        doc.GetPrintConfig().m_previewPage = c.page;
        view.OnUpdate(nullptr, MAKELONG(0, 11), nullptr);
        EXPECT_EQ(doc.GetPrintConfig().m_previewPage, c.page);
    }
    // The merge table's rows to print are rebuilt.
    mergejob::ScopedActiveDocument active(doc);
    CTextTable& table = doc.GetMergeTable();
    table.ResetPrintState();
    table.SetCell(0, 0, "a");
    table.SetCell(0, 1, "b");
    view.OnUpdate(nullptr, MAKELONG(0, 10), nullptr);
    // With two rows filled, the second entry of the rebuilt list is row 1.
    EXPECT_EQ(table.GetRowToPrint(1), 1);
}

TEST_F(PrintRun, HintEightRefitsTheTextsThatFollowTheirFrame) {
    Start();
    CObjText* texts[2];
    // The two texts differ in autoFit alone: 0 for the first, 1 for the second.
    for (int i = 0; i < 2; ++i) {
        texts[i] = static_cast<CObjText*>(doc.CreateObject(nullptr, OBJ_TEXT, 1));
        texts[i]->SetText("AB");
        texts[i]->SetRect(RECT{0, 0, 600, 400});
        texts[i]->Data().fontSize = 90;
        texts[i]->Data().autoFit = BYTE(i);
    }
    view.OnUpdate(nullptr, MAKELONG(0, 8), nullptr);
    EXPECT_EQ(texts[0]->Data().fontSize, 90) << "no auto-fit: the size stays";
    EXPECT_GT(texts[1]->Data().fontSize, 90) << "a 60 x 40 mm frame fits far more than 9 pt";
    CClientDC dc(&view);
    // The size must be the one the text itself works out for the same frame on the view's own
    // device context, so the test needs no number that depends on the installed fonts.
    EXPECT_EQ(texts[1]->Data().fontSize, texts[1]->FitFontSize(&dc, texts[1]->GetRect()));
}

TEST_F(PrintRun, PagePicturesAreThePaperAtTheScreensResolution) {
    Start();
    HBITMAP bitmap = view.RenderPageBitmap(100, 100, 0);
    ASSERT_NE(bitmap, nullptr);
    // GetObject fills a whole DIBSECTION only for a DIB section, so the size it returns also shows
    // that the pixels can be read through bmBits.
    DIBSECTION dib{};
    ASSERT_EQ(::GetObject(bitmap, sizeof dib, &dib), int(sizeof dib));
    // A4 at 96 dpi, y down.
    EXPECT_EQ(dib.dsBm.bmWidth, 794);
    EXPECT_EQ(dib.dsBm.bmHeight, 1123);
    EXPECT_EQ(dib.dsBm.bmBitsPixel, 24);
    // The painted design of label 0 (at 10, 10 mm on the paper + 10, 10 mm
    // in the label) and white beside it.
    auto pixel = [&](int x, int y) {
        // The rows lie bottom up in memory, so row y from the top is row height - 1 - y. The bytes
        // of a pixel are in the order blue, green, red.
        const BYTE* row = static_cast<const BYTE*>(dib.dsBm.bmBits) +
                          size_t(dib.dsBm.bmHeight - 1 - y) * size_t(dib.dsBm.bmWidthBytes);
        return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    };
    // 25 mm across and down lies inside the red box, which covers 20 to 50 mm by 20 to 40 mm on
    // the paper.
    EXPECT_EQ(pixel(MulDiv(250, 96, 254), MulDiv(250, 96, 254)), RGB(255, 0, 0));
    EXPECT_EQ(pixel(MulDiv(1500, 96, 254), MulDiv(2500, 96, 254)), RGB(255, 255, 255));
    ::DeleteObject(bitmap);

    // Half the scale: half the size.
    bitmap = view.RenderPageBitmap(50, 50, 0);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(::GetObject(bitmap, sizeof dib, &dib), int(sizeof dib));
    // Half of 793.7 is 396.9; the tolerance of one pixel leaves the rounding open.
    EXPECT_NEAR(dib.dsBm.bmWidth, 397, 1);
    ::DeleteObject(bitmap);
}

TEST_F(PrintRun, TheRightViewRequestMeasuresThePrinterOfTheSettings) {
    // Installed beside "REC", which Start makes the application's printer. The margins expected
    // below can therefore come only from the printer named in the document's own settings.
    CInstalledRecordingPrinter margins("MARGINS", 999, 254, 20); // 2 mm unprintable
    Start();
    view.m_measureStepMs = 5;
    HGLOBAL names = CreateDevNamesBlock("MARGINS", "MARGINS", false);
    HGLOBAL mode = CreateDevModeBlock("MARGINS");
    doc.GetPrintConfig().SetDevice(names, mode);
    GlobalFree(names);
    GlobalFree(mode);
    // A registered message gets its number at run time from its name, so both sides look it up by
    // the same string.
    const UINT message = ::RegisterWindowMessage(kRightViewInitMessage);
    EXPECT_EQ(view.SendMessage(message, 0, 0), 0);
    RECT paper{}, printable{};
    ASSERT_TRUE(view.GetShadingRects(&paper, &printable));
    EXPECT_EQ(CRect(paper), CRect(0, 0, 2100, 2970));
    // The 20 units come off all four edges of the 2100 x 2970 sheet: 2100 - 20 = 2080 and 2970 -
    // 20 = 2950.
    EXPECT_EQ(CRect(printable), CRect(20, 20, 2080, 2950));
    PumpMessages(); // the queued repaint finds its window
}

// Start is not called: PrintHeadless brings its own frame, view and printer settings.
TEST_F(PrintRun, TheMergeJobPrintsWithoutAScreenToThePdfPrinter) {
    const std::string pdf = MakeTempDir("headless") + "/merge.pdf";
    CVRNDoc job;
    mergejob::ScopedActiveDocument active(job);
    std::string error;
    ASSERT_TRUE(mergejob::Build(job, LUMORA_APPDIR, 30, &error)) << error;
    // 30 rows on 24 labels a sheet fill one sheet and begin a second; the count includes the
    // backs.
    EXPECT_EQ(job.GetPageCount(), 4); // two sheets, fronts printed
    ASSERT_TRUE(mergejob::PrintHeadless(job, pdf));
    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(pdf)});
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QRegularExpression("Pages:\\s+2\\n"))) << out.toStdString();
    EXPECT_TRUE(m_responder.Shown().empty());
    // Looks through the windows that are still there after the print; hidden ones may remain.
    for (HWND h : GetTopLevelWindows())
        EXPECT_FALSE(::IsWindowVisible(h)) << "nothing shown";
}

// Two documents side by side: a print run reads the merge table of the
// document it prints, not that of the one made last.
TEST_F(PrintRun, EachDocumentPrintsFromItsOwnMergeTable) {
    const std::string pdf = MakeTempDir("two-documents") + "/merge.pdf";
    CVRNDoc job;
    mergejob::ScopedActiveDocument active(job);
    std::string error;
    ASSERT_TRUE(mergejob::Build(job, LUMORA_APPDIR, 30, &error)) << error;
    // Made after the job and with link mode on, so a table shared between documents would put its
    // text on the job's labels.
    CVRNDoc other;
    other.OnNewDocument();
    other.GetMergeTable().SetCell(0, 0, "Someone else");
    other.GetMergeTable().SetLinkMode(1);
    ASSERT_TRUE(mergejob::PrintHeadless(job, pdf));
    QProcess text;
    text.start("pdftotext", {"-enc", "UTF-8", QString::fromStdString(pdf), "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains("Customer 0000")) << out.toStdString();
    EXPECT_FALSE(out.contains("Someone else"));
}

// The PDF printer makes no copies of its own: each copy is drawn into the
// file again, the whole run after run when collated, else page by page.
TEST_F(PrintRun, ThePdfPrinterDrawsEveryCopyIntoItsFile) {
    struct Case {
        int copies;
        bool collate;
        std::vector<int> firstRows; // the lowest row on each page
    };
    // 30 rows put rows 0 to 23 on the first page and 24 to 29 on the second, hence 0 and 24. Three
    // collated copies repeat that pair, while uncollated ones give the first page three times and
    // then the second.
    const Case cases[] = {
        {1, false, {0, 24}}, {3, true, {0, 24, 0, 24, 0, 24}}, {3, false, {0, 0, 0, 24, 24, 24}}};
    const std::string dir = MakeTempDir("copies");
    for (const Case& c : cases) {
        const std::string pdf = dir + "/merge.pdf";
        CVRNDoc job;
        mergejob::ScopedActiveDocument active(job);
        std::string error;
        ASSERT_TRUE(mergejob::Build(job, LUMORA_APPDIR, 30, &error)) << error;
        // Has to follow Build, which sets the copies to 1.
        job.GetPrintConfig().SetCopies(c.copies);
        ASSERT_TRUE(mergejob::PrintHeadless(job, pdf, c.collate));
        QProcess text;
        text.start("pdftotext", {"-enc", "UTF-8", QString::fromStdString(pdf), "-"});
        ASSERT_TRUE(text.waitForFinished(60000));
        // pdftotext ends every page with a form feed.
        QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(u'\f');
        // The form feed after the last page leaves an empty piece behind it, which would count as
        // a page.
        if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
        std::vector<int> firstRows;
        static const QRegularExpression customer("Customer (\\d{4})");
        for (const QString& page : pages) {
            // -1 marks a page without a customer, which matches no expected row.
            int first = -1;
            // The lowest number is taken because the order in which pdftotext lists the labels is
            // not relied on.
            for (const QRegularExpressionMatch& m : customer.globalMatch(page))
                if (first < 0 || m.captured(1).toInt() < first) first = m.captured(1).toInt();
            firstRows.push_back(first);
        }
        EXPECT_EQ(firstRows, c.firstRows) << c.copies << (c.collate ? " collated" : "");
        EXPECT_TRUE(m_responder.Shown().empty());
    }
}

// The address job's PDF keeps its text as text: pdftotext finds every label's
// three lines by their words' boxes inside the frames of that label's cell,
// so a writer that drops, reorders or shifts the glyphs of a line fails.
TEST_F(PrintRun, TheAddressJobsTextIsSearchableWhereEachLabelDrawsIt) {
    const std::string pdf = MakeTempDir("address") + "/address.pdf";
    constexpr int kRows = 30;
    CVRNDoc job;
    mergejob::ScopedActiveDocument active(job);
    std::string error;
    ASSERT_TRUE(mergejob::Build(job, LUMORA_APPDIR, kRows, &error, mergejob::Job::Address))
        << error;
    ASSERT_TRUE(mergejob::PrintHeadless(job, pdf));
    QProcess text;
    text.start("pdftotext", {"-bbox", "-enc", "UTF-8", QString::fromStdString(pdf), "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    struct Word {
        int page;
        double x, y; // the centre, mm from the page's top left
        QString text;
    };
    std::vector<Word> words;
    // Goes up at each page tag, so the words of the first page get 0, the same count as row /
    // kLabelsPerPage below.
    int page = -1;
    static const QRegularExpression tag(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
        "yMax=\"([\\d.]+)\">([^<]*)</word>");
    const QString html = QString::fromUtf8(text.readAllStandardOutput());
    // pdftotext gives its boxes in points, 72 to the inch.
    constexpr double kMmPerPoint = 25.4 / 72;
    for (const QRegularExpressionMatch& m : tag.globalMatch(html)) {
        // The page tag matches the pattern's first branch, which captures nothing. The tag's own
        // text is tested as well, since a word with empty content also has an empty fifth group.
        if (m.captured(5).isEmpty() && m.captured(0).startsWith("<page")) {
            ++page;
            continue;
        }
        words.push_back({page,
                         (m.captured(1).toDouble() + m.captured(3).toDouble()) / 2 * kMmPerPoint,
                         (m.captured(2).toDouble() + m.captured(4).toDouble()) / 2 * kMmPerPoint,
                         m.captured(5)});
    }
    ASSERT_EQ(page, 1) << "two pages";
    // The A4 24-up paper's first label corner and pitch, mm.
    constexpr double kLeft = 7.25, kTop = 12.9, kPitchX = 66.0, kPitchY = 33.9;
    const mergejob::Frame frames[] = {mergejob::kAddressFrame, mergejob::kBuildingFrame,
                                      mergejob::kNameFrame};
    // A word belongs to the frame of its label nearest to its centre (a line
    // shrunk to fit may sit on its frame's top edge), or to none when the
    // centre is not within the frame's left and right, nor within a
    // millimetre above or below it.
    const auto frameOf = [&](double x, double y) {
        int best = -1;
        // Starts at the largest distance allowed, so a frame farther off than 1 mm is not taken.
        double nearest = 1.0;
        for (int i = 0; i < 3; ++i) {
            const mergejob::Frame& f = frames[i];
            if (x < f.left / 10.0 || x > f.right / 10.0) continue;
            // Zero inside the frame's height, else the distance to the nearer edge. A centre at y
            // = 7.6 mm is 0.1 mm below the address frame and 0.4 mm above the building frame, so
            // it goes to the address.
            const double off = std::max({0.0, f.top / 10.0 - y, y - f.bottom / 10.0});
            if (off <= nearest) best = i, nearest = off;
        }
        return best;
    };
    for (int r = 0; r < kRows; ++r) {
        const mergejob::AddressRow row = mergejob::RowAddress(r);
        const int cell = r % mergejob::kLabelsPerPage;
        const double cornerX = kLeft + cell % mergejob::kColumns * kPitchX;
        const double cornerY = kTop + cell / mergejob::kColumns * kPitchY;
        const std::string want[] = {row.address, row.building, row.name};
        QString found[3];
        // The words are joined in the order pdftotext lists them, so a line whose parts come out
        // in the wrong order fails the comparison.
        for (const Word& w : words)
            if (w.page == r / mergejob::kLabelsPerPage)
                if (const int i = frameOf(w.x - cornerX, w.y - cornerY); i >= 0) found[i] += w.text;
        // The words arrive without the spaces between them, so the spaces are taken out of the
        // expected line too.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(found[i].toStdString(),
                      QString::fromStdString(want[i]).remove(u' ').toStdString())
                << "row " << r << ", line " << i + 1;
    }
}
