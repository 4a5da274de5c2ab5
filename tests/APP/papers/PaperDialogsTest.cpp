// The paper dialogs as a user meets them in the running program: the frame's
// new-document-by-paper command opens the paper dialog, the paper shown there
// opens the sheet editor, the view's paper-information command shows the
// document's paper. Documents and saved paper files are checked against the
// papers' independent Python reader.
#include <gtest/gtest.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtTest/QTest>
#include <QtWidgets/QFileDialog>

#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <functional>

#include "../shell/AppTestSupport.h"
#include "APP/frame/MainFrame.h"
#include "APP/papers/DlgPaperInfo.h"
#include "APP/papers/LSUISelDlg.h"
#include "APP/papers/UFUIConfigDlg.h"
#include "APP/settings/AppProfile.h"
#include "document/VRNDoc.h"
#include "document/papers/PaperChoice.h"
#include "framework/printing/ViewIsotropicChild.h"
#include "platform/core/TextCodec.h"
#include "platform/print/PrinterBlocks.h"
#include "platform/print/PrinterDC.h"
#include "platform/print/Printers.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "resources/lumora/LumoraIds.h"

namespace fs = std::filesystem;

namespace {

constexpr UINT ID_NEW_BY_PAPER = 32775;
constexpr UINT ID_PAPER_INFO = 35004;

std::string ProductFolder() {
    return std::string(LUMORA_APPDIR) + "/FormData/product/";
}

// The papers the build ships, counted in their folder.
size_t ShippedPaperCount() {
    size_t n = 0;
    for (const auto& f : std::filesystem::directory_iterator(ProductFolder()))
        if (f.path().extension() == ".qvg") ++n;
    return n;
}

// ---- working a dialog as a user does --------------------------------------------------

HWND Item(HWND dlg, int id) {
    return GetDlgItem(dlg, id);
}

std::string Text(HWND dlg, int id) {
    return GetDlgItemTextUtf8(dlg, id);
}

// Puts the text in a field: a multi-line edit takes it as pasted over all
// it holds (setting its text tells its owner nothing, as the system's does).
void Type(HWND dlg, int id, const std::string& text) {
    HWND edit = Item(dlg, id);
    if (GetWindowLongPtr(edit, GWL_STYLE) & ES_MULTILINE) {
        SendMessage(edit, EM_SETSEL, 0, -1);
        SendMessage(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
        return;
    }
    SetDlgItemText(dlg, id, text.c_str());
}

void Click(HWND dlg, int id) {
    QWidget* w = WidgetOfWindow(Item(dlg, id));
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton);
}

// Chooses a combo box item as the drop-down list does.
void Pick(HWND dlg, int id, int index) {
    SendMessage(Item(dlg, id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(Item(dlg, id)));
}

void ChooseListItem(HWND dlg, int id, int index) {
    SendMessage(Item(dlg, id), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(Item(dlg, id)));
}

void SetListSelection(HWND dlg, int id, int index, bool on) {
    SendMessage(Item(dlg, id), LB_SETSEL, on ? TRUE : FALSE, index);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(Item(dlg, id)));
}

std::vector<std::string> ListTexts(HWND dlg, int id) {
    std::vector<std::string> out;
    HWND list = Item(dlg, id);
    const auto n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        const auto len = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        std::string s(static_cast<size_t>(len) + 1, '\0');
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
        s.resize(static_cast<size_t>(len));
        out.push_back(s);
    }
    return out;
}

int ListSelection(HWND dlg, int id) {
    return static_cast<int>(SendMessage(Item(dlg, id), LB_GETCURSEL, 0, 0));
}

bool Enabled(HWND dlg, int id) {
    return IsWindowEnabled(Item(dlg, id));
}

bool Visible(HWND dlg, int id) {
    return (GetWindowLongPtr(Item(dlg, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

// A search word that no shipped paper carries.
constexpr const char* kNoSuchPaper = "zzzz";

// A length field's value as its spin holds it (0.1 mm).
int Tenths(HWND dlg, int editId) {
    return static_cast<int16_t>(
        LOWORD(static_cast<DWORD>(SendMessage(Item(dlg, editId + 1), UDM_GETPOS, 0, 0))));
}

// Presses the mouse on the preview at a point of the paper (0.1 mm),
// optionally drags by (dx, dy) and lets go there.
void MouseOnPreview(CViewIsotropicChild* view, POINT paper, SIZE drag = {0, 0}) {
    ASSERT_NE(view, nullptr);
    POINT pts[2] = {paper, {paper.x + drag.cx, paper.y + drag.cy}};
    view->LogicalToDevice(pts);
    QWidget* w = WidgetOfWindow(view->m_hWnd);
    ASSERT_NE(w, nullptr);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(pts[0].x, pts[0].y));
    // The picked label's frame and handles are where the view last drew them.
    UpdateWindow(view->m_hWnd);
    if (drag.cx || drag.cy)
        SendMessage(view->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pts[1].x, pts[1].y));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(pts[1].x, pts[1].y));
}

// The next file dialog saves under that path.
void SaveAs(ScriptedResponder& script, const std::string& path) {
    script.AnswerFileDialog([path](const ModalRequest& r) {
        auto* dialog = qobject_cast<QFileDialog*>(r.widget);
        if (!dialog) return IDCANCEL;
        dialog->selectFile(QString::fromStdString(path));
        return IDOK;
    });
}

// ---- the independent reader ------------------------------------------------------------

QJsonObject ReadPaperFile(const std::string& path) {
    QProcess python;
    // Debian's own interpreter: a python3 earlier on PATH may lack the codecs.
    python.start("/usr/bin/python3",
                 {QString(LUMORA_SOURCE_DIR) + "/tests/APP/papers/read_paper.py",
                  QString::fromStdString(path)});
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << "reader failed on " << path << ": "
                      << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The outline check of a printed sheet: "ok <labels>" or the misses.
std::string CheckPrintedOutlines(const std::string& paper, const std::string& pdf) {
    QProcess python;
    python.start("/usr/bin/python3",
                 {QString(LUMORA_SOURCE_DIR) + "/tests/APP/papers/check_outline_pdf.py",
                  QString::fromStdString(paper), QString::fromStdString(pdf)});
    if (!python.waitForFinished(60000)) return "checker did not finish";
    return (python.readAllStandardOutput() + python.readAllStandardError()).trimmed().toStdString();
}

CRect RectOf(const QJsonValue& label) {
    const QJsonArray r = label.toObject()["rect"].toArray();
    return CRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt());
}

class PaperDialogs : public testing::Test {
protected:
    void SetUp() override {
        frame = StartWithFrame(app);
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(app.WaitForPaperScan());
        LastPaperSearchText().clear();
        Pump();
    }
    void TearDown() override {
        EXPECT_EQ(script().Problems(), std::vector<std::string>{});
        CMainFrame::SetUrlOpener(nullptr);
        app.ExitInstance();
    }

    ScriptedResponder& script() { return *responses.responder; }

    // The paper dialog's next showing, worked by the handler.
    void ExpectPaperDialog(const std::function<void(HWND, CLSUISelDlg&)>& work) {
        script().AnswerDialog(IDD_LSUI_SEL, [work](const ModalRequest& r) {
            HWND h = WindowOfWidget(r.widget);
            auto* dlg = dynamic_cast<CLSUISelDlg*>(CWnd::FromHandlePermanent(h));
            EXPECT_NE(dlg, nullptr);
            if (dlg) work(h, *dlg);
            return 0;
        });
    }

    // The frame's new-by-paper command with the dialog worked by the handler.
    CVRNDoc* NewByPaper(const std::function<void(HWND, CLSUISelDlg&)>& work) {
        ExpectPaperDialog(work);
        frame->SendCommand(ID_NEW_BY_PAPER);
        Pump();
        return frame->GetLabelDocument();
    }

    // Opens the sheet editor from the paper dialog on the paper the search
    // word finds first, works it and cancels the paper dialog afterwards.
    void EditFrom(const std::string& search,
                  const std::function<void(HWND, CUFUIConfigDlg&)>& work) {
        ExpectPaperDialog([&](HWND h, CLSUISelDlg&) {
            // The button comes once a word has found nothing.
            Type(h, IDC_LSUI_SEARCH, kNoSuchPaper);
            Type(h, IDC_LSUI_SEARCH, search);
            ASSERT_TRUE(Visible(h, IDC_LSUI_USER_FORM));
            Click(h, IDC_LSUI_USER_FORM);
            Click(h, IDCANCEL);
        });
        script().AnswerDialog(IDD_UFUI_CONFIG, [work](const ModalRequest& r) {
            HWND h = WindowOfWidget(r.widget);
            auto* dlg = dynamic_cast<CUFUIConfigDlg*>(CWnd::FromHandlePermanent(h));
            EXPECT_NE(dlg, nullptr);
            if (dlg) work(h, *dlg);
            if (IsWindow(h)) EndDialog(h, IDCANCEL);
            return 0;
        });
        frame->SendCommand(ID_NEW_BY_PAPER);
        Pump();
    }

    // A new document on the paper, printed with its label outlines by the
    // frame's print command to the PDF printer; the outline check's answer.
    // (An application object made after another in the same process prints
    // nothing, so CTest runs the two tests that print each in a process of
    // its own.)
    std::string PrintOutlines(const std::string& paper) {
        CVRNDoc* doc = app.NewDocument(paper.c_str(), 0);
        if (!doc) return "no document";
        Pump();
        doc->GetPrintConfig().m_printFrames = 1;
        HGLOBAL devNames =
            CreateDevNamesBlock(kPdfPrinterName, GetPrinterPorts(kPdfPrinterName), true);
        HGLOBAL devMode = CreateDevModeBlock(kPdfPrinterName);
        SetAppPrinterBlocks(devNames, devMode);
        GlobalFree(devNames);
        GlobalFree(devMode);
        const std::string pdf = paper + ".pdf";
        SetPdfOutputForNextJob(pdf);
        frame->SendCommand(ID_PRINT_DIRECT);
        Pump();
        SetPdfOutputForNextJob(std::string());
        if (!PumpUntil([&] { return fs::exists(pdf); })) return "no PDF";
        return CheckPrintedOutlines(paper, pdf);
    }

    std::string TempDir(const std::string& name) {
        const std::string dir = std::string(LUMORA_TEST_TMPDIR) + "/" + name;
        fs::remove_all(dir);
        fs::create_directories(dir);
        return dir;
    }

    ResponderScope responses;
    TestApp app;
    CMainFrame* frame = nullptr;
};

// ---- the paper dialog -------------------------------------------------------------------

TEST_F(PaperDialogs, PurposesListOnlyWhatTheFoundPapersCarryAndSearchIgnoresCase) {
    NewByPaper([](HWND h, CLSUISelDlg& dlg) {
        // Purpose 1 is preset: its papers are listed sorted, the first shown.
        const std::vector<std::string> purposes = ListTexts(h, IDC_LSUI_PURPOSES);
        ASSERT_FALSE(purposes.empty());
        EXPECT_EQ(ListSelection(h, IDC_LSUI_PURPOSES), 0);
        std::vector<std::string> papers = ListTexts(h, IDC_LSUI_PAPERS);
        ASSERT_FALSE(papers.empty());
        EXPECT_TRUE(std::is_sorted(papers.begin(), papers.end()));
        EXPECT_EQ(ListSelection(h, IDC_LSUI_PAPERS), 0);
        EXPECT_TRUE(Enabled(h, IDOK));
        EXPECT_EQ(dlg.GetPaperPath().empty(), false);

        // A word in lower case finds the product numbers written in capitals.
        Type(h, IDC_LSUI_SEARCH, "l24");
        EXPECT_EQ(ListTexts(h, IDC_LSUI_PAPERS), std::vector<std::string>{"L24A4 A4 24面"});
        EXPECT_EQ(Text(h, IDC_LSUI_SUMMARY), "A4 24面 63.5×33.9mm 角丸");
        EXPECT_EQ(Text(h, IDC_LSUI_PAPER_SIZE), "   A4\r\r   横 = 210.0 mm\n\n   縦 = 297.0 mm");
        EXPECT_EQ(Text(h, IDC_LSUI_LABEL_SIZE), "  横 = 63.5 mm\n\n  縦 = 33.9 mm");
        // Only the purposes the found paper carries stay in the list.
        EXPECT_LT(ListTexts(h, IDC_LSUI_PURPOSES).size(), purposes.size());
        // "a4" is in the size name of every A4 paper, never in a postcard's.
        Type(h, IDC_LSUI_SEARCH, "a4");
        for (const CQvfFileInfo* e : dlg.GetFiltered().entries())
            EXPECT_NE(LowerAsciiText(e->searchText).find("a4"), std::string::npos) << e->name;
        bool postcard = false;
        for (const CQvfFileInfo* e : dlg.GetFiltered().entries())
            postcard = postcard || e->name.rfind("H100", 0) == 0;
        EXPECT_FALSE(postcard);
        // A word nothing carries empties both lists and disables OK.
        Type(h, IDC_LSUI_SEARCH, "zzzz");
        EXPECT_TRUE(ListTexts(h, IDC_LSUI_PURPOSES).empty());
        EXPECT_TRUE(ListTexts(h, IDC_LSUI_PAPERS).empty());
        EXPECT_FALSE(Enabled(h, IDOK));
        EXPECT_EQ(Text(h, IDC_LSUI_SUMMARY), "");
        // "クリア" brings every paper back.
        Click(h, IDC_LSUI_CLEAR);
        EXPECT_EQ(Text(h, IDC_LSUI_SEARCH), "");
        EXPECT_EQ(dlg.GetFiltered().size(), ShippedPaperCount());
        Click(h, IDCANCEL);
    });
}

TEST_F(PaperDialogs, APresetPurposeNoPaperCarriesFallsBackToTheFirstListed) {
    // Purpose 32 has no name and no paper: purpose list item 0 is chosen.
    script().AnswerDialog(IDD_LSUI_SEL, [](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        auto* dlg = dynamic_cast<CLSUISelDlg*>(CWnd::FromHandlePermanent(h));
        EXPECT_EQ(ListSelection(h, IDC_LSUI_PURPOSES), 0);
        const DWORD first =
            static_cast<DWORD>(SendMessage(Item(h, IDC_LSUI_PURPOSES), LB_GETITEMDATA, 0, 0));
        EXPECT_EQ(dlg->GetPurposes(), first);
        // The search field has the focus when asked for.
        EXPECT_EQ(GetFocus(), Item(h, IDC_LSUI_SEARCH));
        EXPECT_EQ(Text(h, IDC_LSUI_SEARCH), "");
        // Choosing purpose 4 (discs) lists the disc sheets only.
        const auto items = ListTexts(h, IDC_LSUI_PURPOSES);
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == "CD・DVDラベル")
                ChooseListItem(h, IDC_LSUI_PURPOSES, static_cast<int>(i));
        EXPECT_EQ(dlg->GetPurposes(), 0x10000000u);
        const auto discs = ListTexts(h, IDC_LSUI_PAPERS);
        EXPECT_EQ(discs.size(), 6u);
        EXPECT_NE(std::find(discs.begin(), discs.end(), "D02A4 A4 CD/DVD 2面"), discs.end());
        EXPECT_EQ(std::find(discs.begin(), discs.end(), "L24A4 A4 24面"), discs.end());
        EndDialog(h, IDCANCEL);
        return 0;
    });
    const std::string empty;
    EXPECT_EQ(NewDocumentFromPaper(frame, 0x00000001, &empty, TRUE), nullptr);
}

TEST_F(PaperDialogs, TurningThePaperAndOkMakeTheDocumentOnTheTurnedPaper) {
    CVRNDoc* doc = NewByPaper([](HWND h, CLSUISelDlg& dlg) {
        Type(h, IDC_LSUI_SEARCH, "L24A4");
        EXPECT_EQ(IsDlgButtonChecked(h, IDC_LSUI_TURN_0), BST_CHECKED);
        Click(h, IDC_LSUI_TURN_0 + 1);
        EXPECT_EQ(dlg.GetRotation(), 90);
        const CLblPaperInfo& paper = dlg.GetPreviewDocument().GetFormManager().m_paperInfo;
        EXPECT_EQ(paper.GetWidth(), 2970);
        EXPECT_EQ(paper.GetHeight(), 2100);
        EXPECT_EQ(Text(h, IDC_LSUI_PAPER_SIZE), "   A4\r\r   横 = 297.0 mm\n\n   縦 = 210.0 mm");
        EXPECT_EQ(Text(h, IDC_LSUI_LABEL_SIZE), "  横 = 33.9 mm\n\n  縦 = 63.5 mm");
        // Turning again starts from the file, not from the turned paper.
        Click(h, IDC_LSUI_TURN_0 + 2);
        EXPECT_EQ(dlg.GetRotation(), 180);
        EXPECT_EQ(paper.GetWidth(), 2100);
        Click(h, IDC_LSUI_TURN_0 + 1);
        EXPECT_EQ(paper.GetWidth(), 2970);
        Click(h, IDOK);
    });
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetLabelCount(), 24);
    EXPECT_EQ(doc->GetPaperSize(), CSize(2970, 2100));
    EXPECT_EQ(doc->GetFormRotation(), 90);
    EXPECT_EQ(doc->GetLabelRect(1, FALSE).Width(), 339);
    // OK with purpose 1 chosen points the template page at its templates.
    EXPECT_EQ(TemplatePagePendingFolder(),
              std::string(LUMORA_APPDIR) + "/テンプレート/宛名・表示ラベル/.");
}

TEST_F(PaperDialogs, AClickInAFreeLayoutsPreviewPicksTheLabelWhoseSizeIsShown) {
    NewByPaper([](HWND h, CLSUISelDlg& dlg) {
        Type(h, IDC_LSUI_SEARCH, "D02A4");
        ASSERT_EQ(ListTexts(h, IDC_LSUI_PAPERS).size(), 1u);
        const CLabelObjManager& free = dlg.GetPreviewDocument().GetFormManager().m_freeManager;
        EXPECT_EQ(Text(h, IDC_LSUI_LABEL_SIZE), "  横 = 116.0 mm\n\n  縦 = 116.0 mm");
        const CLabelObj* second = free.GetSlot(1);
        ASSERT_NE(second, nullptr);
        const CRect r = second->GetRect();
        MouseOnPreview(dlg.GetPreviewView(), {r.left + 50, r.CenterPoint().y});
        EXPECT_EQ(free.GetSelection(), 1);
        // A click beside every label picks none: no label size.
        MouseOnPreview(dlg.GetPreviewView(), {20, 20});
        EXPECT_EQ(free.GetSelection(), -1);
        EXPECT_EQ(Text(h, IDC_LSUI_LABEL_SIZE), "");
        Click(h, IDCANCEL);
    });
}

TEST_F(PaperDialogs, AnotherPaperResetsTheOrientationAndCancelKeepsTheSearchWord) {
    NewByPaper([](HWND h, CLSUISelDlg& dlg) {
        Type(h, IDC_LSUI_SEARCH, "A4 1");
        ASSERT_GE(ListTexts(h, IDC_LSUI_PAPERS).size(), 2u);
        Click(h, IDC_LSUI_TURN_0 + 3);
        EXPECT_EQ(dlg.GetRotation(), 270);
        ChooseListItem(h, IDC_LSUI_PAPERS, 1);
        EXPECT_EQ(dlg.GetRotation(), 0);
        EXPECT_EQ(IsDlgButtonChecked(h, IDC_LSUI_TURN_0), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(h, IDC_LSUI_TURN_0 + 3), BST_UNCHECKED);
        EXPECT_EQ(dlg.GetPaperPath(),
                  static_cast<CQvfFileInfo*>(reinterpret_cast<void*>(SendMessage(
                                                 Item(h, IDC_LSUI_PAPERS), LB_GETITEMDATA, 1, 0)))
                      ->path);
        // A new search shows its first paper as the file has it.
        Click(h, IDC_LSUI_TURN_0 + 1);
        EXPECT_EQ(dlg.GetPreviewDocument().GetFormManager().m_paperInfo.GetHeight(), 2100);
        Type(h, IDC_LSUI_SEARCH, "A4 1");
        EXPECT_EQ(dlg.GetRotation(), 0);
        EXPECT_EQ(IsDlgButtonChecked(h, IDC_LSUI_TURN_0), BST_CHECKED);
        EXPECT_EQ(dlg.GetPreviewDocument().GetFormManager().m_paperInfo.GetHeight(), 2970);
        Click(h, IDCANCEL);
    });
    // The next dialog starts with the word the user left.
    NewByPaper([](HWND h, CLSUISelDlg&) {
        EXPECT_EQ(Text(h, IDC_LSUI_SEARCH), "A4 1");
        Click(h, IDCANCEL);
    });
}

TEST_F(PaperDialogs, TheCatalogueButtonOpensTheNumberedPaperPageOnly) {
    // A paper whose product number begins with digits, in a catalogue of its own.
    const std::string dir = TempDir("catalogue");
    CFormEditDoc paper;
    ASSERT_TRUE(paper.OnOpenDocument(ProductFolder() + "L12A4.qvg"));
    paper.GetFormManager().m_formInfo.m_paperName = "123456789012 テスト";
    paper.GetFormManager().m_paperInfo.SetKind(9, 0); // a size without a name
    ASSERT_TRUE(paper.OnSaveDocument(dir + "/numbered.qvg"));
    CQvfFileStore catalogue;
    ASSERT_EQ(ScanPaperCatalogue(catalogue, std::string(LUMORA_APPDIR) + "/"),
              static_cast<int>(ShippedPaperCount()));
    auto* numbered = new CQvfFileInfo{
        "", 0x80000000, "123456789012 テスト", dir + "/numbered.qvg", "A4123456789012 テスト", 8};
    catalogue.PushBack(numbered);

    std::vector<std::string> opened;
    CMainFrame::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    AppWriteProfileString("ENVObject", "CatalogUrl", "catalog.example.test");
    script().AnswerDialog(IDD_LSUI_SEL, [](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        Type(h, IDC_LSUI_SEARCH, "L12A4");
        EXPECT_FALSE(Enabled(h, IDC_LSUI_CATALOG));
        Click(h, IDC_LSUI_CATALOG);
        Type(h, IDC_LSUI_SEARCH, "テスト");
        EXPECT_TRUE(Enabled(h, IDC_LSUI_CATALOG));
        EXPECT_EQ(Text(h, IDC_LSUI_PAPER_SIZE), "   \r\r   横 = 50.0 mm\n\n   縦 = 80.0 mm");
        Click(h, IDC_LSUI_CATALOG);
        EndDialog(h, IDCANCEL);
        return 0;
    });
    CLSUISelDlg dlg(frame, &catalogue);
    dlg.SetAppFolder(app.GetExeDir());
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    AppWriteProfileString("ENVObject", "CatalogUrl", nullptr);
    EXPECT_EQ(opened,
              std::vector<std::string>{"https://catalog.example.test/apl/reference/"
                                       "information.php?view=catalog&id=123456789&client=qv82"});
}

TEST(PaperCatalogFilter, PaperFilesOfKind8ContainingTheWordInAnyCaseOfItsLetters) {
    CQvfFileStore catalogue;
    auto add = [&](const char* name, const char* search, int kind) {
        catalogue.PushBack(new CQvfFileInfo{"", 0x80000000, name, "", search, kind});
    };
    add("a", "A4L24A4 A4 24面", 8);
    add("b", "はがきH100 はがき全面", 8);
    add("c", "A4OLD A4 qvf", 7); // a ".qvf" entry is never listed
    add("d", "B5ＡＢ全角", 8);
    CQvfFileStore filtered(false);
    const struct {
        const char* word;
        const char* names;
    } cases[] = {{"", "abd"},   {"a4", "a"},  {"L24a4", "a"}, {"はがき", "b"},
                 {"ＡＢ", "d"}, {"ａｂ", ""}, {"qvf", ""},    {"24面", "a"}};
    for (const auto& c : cases) {
        FilterPaperCatalogue(catalogue, c.word, filtered);
        std::string names;
        for (const CQvfFileInfo* e : filtered.entries())
            names += e->name;
        EXPECT_EQ(names, c.names) << c.word;
    }
    // The filtered view only lists: clearing it leaves the catalogue whole.
    filtered.Clear();
    EXPECT_EQ(catalogue.size(), 4u);
}

TEST(PaperCatalogLink, TheIdIsTheNumberOfTheFirstNineCharacters) {
    const CICatalogImpl catalog("https://c.test/p?id=");
    const struct {
        const char* text;
        long id;
    } cases[] = {{"123456789012 x", 123456789},
                 {"L24A4", 0},
                 {"  42abc", 42},
                 {"-17 x", -17},
                 {"", 0},
                 {"1234", 1234}};
    for (const auto& c : cases)
        EXPECT_EQ(catalog.GetCatalogId(c.text), c.id) << c.text;
    EXPECT_EQ(catalog.GetCatalogId(nullptr), 0);
    EXPECT_EQ(catalog.GetUrl(7), "https://c.test/p?id=7&client=qv82");
    // Without a host nothing is built to be opened.
    EXPECT_EQ(CreateCatalog("")->GetUrl(7), "");
}

// Every shipped paper, found by its product number and chosen through the
// dialog, gives a document whose labels are those the paper file holds.
TEST_F(PaperDialogs, EveryShippedPaperChosenGivesADocumentEqualToThePaperFile) {
    std::vector<std::pair<std::string, std::string>> papers; // product, path
    {
        CQvfFileStore& store = app.GetPaperStore();
        LockScope<InterLock<int>> hold(store);
        for (const CQvfFileInfo* e : store.entries())
            papers.emplace_back(e->name.substr(0, e->name.find(' ')), e->path);
    }
    ASSERT_EQ(papers.size(), ShippedPaperCount());
    for (const auto& [product, path] : papers) {
        SCOPED_TRACE(product);
        std::string chosen;
        CVRNDoc* doc = NewByPaper([&](HWND h, CLSUISelDlg& dlg) {
            Type(h, IDC_LSUI_SEARCH, product);
            // The product's papers may stand under another purpose.
            const auto purposes = ListTexts(h, IDC_LSUI_PURPOSES);
            for (size_t i = 0; i < purposes.size(); ++i) {
                ChooseListItem(h, IDC_LSUI_PURPOSES, static_cast<int>(i));
                const auto names = ListTexts(h, IDC_LSUI_PAPERS);
                const auto at = std::find_if(names.begin(), names.end(), [&](const std::string& n) {
                    return n.rfind(product + " ", 0) == 0;
                });
                if (at == names.end()) continue;
                ChooseListItem(h, IDC_LSUI_PAPERS, static_cast<int>(at - names.begin()));
                break;
            }
            chosen = dlg.GetPaperPath();
            Click(h, IDOK);
        });
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(chosen, path);
        const QJsonObject file = ReadPaperFile(path);
        const QJsonArray labels = file["labels"].toArray();
        EXPECT_EQ(doc->GetPaperSize(), CSize(file["width"].toInt(), file["height"].toInt()));
        ASSERT_EQ(doc->GetLabelCount(), labels.size());
        for (int i = 0; i < labels.size(); ++i)
            EXPECT_EQ(doc->GetLabelRect(i + 1, FALSE), RectOf(labels[i])) << "label " << i + 1;
    }
}

// ---- paper information ----------------------------------------------------------------

TEST_F(PaperDialogs, PaperInformationShowsTheDocumentsPaperOfEitherLayout) {
    struct Case {
        const char* product;
        const char* name;
        const char* purposes;
        const char* width;
        const char* layout;
    } cases[] = {
        {"L24A4", "L24A4 A4 24面", "宛名・表示ラベル", " 210.0", "タックラベル形式"},
        {"D02A4", "D02A4 A4 CD/DVD 2面", "CD・DVDラベル", " 210.0", "フリーラベル形式"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        const std::string path = ProductFolder() + c.product + ".qvg";
        ASSERT_NE(app.NewDocument(path.c_str(), 0), nullptr);
        Pump();
        CCmdUI ui;
        ui.m_nID = ID_PAPER_INFO;
        ui.DoUpdate(frame, FALSE);
        EXPECT_TRUE(ui.m_enabled);
        std::map<int, std::string> shown;
        script().AnswerDialog(IDD_PAPER_INFO, [&](const ModalRequest& r) {
            HWND h = WindowOfWidget(r.widget);
            for (int id : {IDC_PINFO_NAME, IDC_PINFO_SUMMARY, IDC_PINFO_MAKER, IDC_PINFO_PURPOSES,
                           IDC_PINFO_SIZE, IDC_PINFO_WIDTH, IDC_PINFO_HEIGHT, IDC_PINFO_LAYOUT,
                           IDC_PINFO_ORIENTATION})
                shown[id] = Text(h, id);
            EXPECT_FALSE(GetWindowLongPtr(Item(h, IDC_PINFO_MAKER), GWL_STYLE) & WS_VISIBLE);
            Click(h, IDCANCEL);
            return 0;
        });
        frame->SendCommand(ID_PAPER_INFO);
        EXPECT_EQ(shown[IDC_PINFO_NAME], c.name);
        EXPECT_EQ(shown[IDC_PINFO_PURPOSES], c.purposes);
        EXPECT_EQ(shown[IDC_PINFO_SIZE], "A4");
        EXPECT_EQ(shown[IDC_PINFO_WIDTH], c.width);
        EXPECT_EQ(shown[IDC_PINFO_HEIGHT], " 297.0");
        EXPECT_EQ(shown[IDC_PINFO_LAYOUT], c.layout);
        EXPECT_EQ(shown[IDC_PINFO_ORIENTATION], "縦方向");
        EXPECT_FALSE(shown[IDC_PINFO_SUMMARY].empty());
    }
}

TEST_F(PaperDialogs, PaperInformationJoinsSeveralPurposesAndLeavesUnnamedSizesEmpty) {
    const std::string dir = TempDir("info");
    CFormEditDoc paper;
    ASSERT_TRUE(paper.OnOpenDocument(ProductFolder() + "L12A4.qvg"));
    paper.GetFormManager().m_formInfo.m_purposes = 0xC0000000;
    paper.GetFormManager().m_paperInfo.SetKind(9, 0);
    ASSERT_TRUE(paper.OnSaveDocument(dir + "/card.qvg"));
    CFormEditDoc card;
    ASSERT_TRUE(card.OnOpenDocument(dir + "/card.qvg"));
    script().AnswerDialog(IDD_PAPER_INFO, [](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        EXPECT_EQ(Text(h, IDC_PINFO_PURPOSES), "宛名・表示ラベル,名刺・カード");
        EXPECT_EQ(Text(h, IDC_PINFO_SIZE), "");
        EXPECT_EQ(Text(h, IDC_PINFO_WIDTH), " 50.0");
        EXPECT_EQ(Text(h, IDC_PINFO_HEIGHT), " 80.0");
        EndDialog(h, IDCANCEL);
        return 0;
    });
    CDlgPaperInfo dialog(frame);
    dialog.m_formDoc = &card;
    dialog.m_appFolder = app.GetExeDir();
    dialog.DoModal();
    EXPECT_EQ(script().PendingSteps(), 0u);
}

// ---- the sheet editor -------------------------------------------------------------------

TEST_F(PaperDialogs, TheSheetEditorIsOfferedOnceASearchFindsNoPaper) {
    int editorShown = 0;
    std::string editorProduct = "unset";
    auto expectEditor = [&] {
        script().AnswerDialog(IDD_UFUI_CONFIG, [&](const ModalRequest& r) {
            HWND e = WindowOfWidget(r.widget);
            ++editorShown;
            editorProduct = Text(e, IDC_UF_PRODUCT);
            EndDialog(e, IDCANCEL);
            return 0;
        });
    };
    NewByPaper([&](HWND h, CLSUISelDlg&) {
        // Hidden and disabled at start, its key does nothing then.
        EXPECT_FALSE(Visible(h, IDC_LSUI_USER_FORM));
        EXPECT_FALSE(Enabled(h, IDC_LSUI_USER_FORM));
        SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_LSUI_USER_FORM, BN_CLICKED), 0);
        Pump();
        EXPECT_EQ(editorShown, 0);
        // A word that finds a paper keeps it hidden.
        Type(h, IDC_LSUI_SEARCH, "L24A4");
        EXPECT_FALSE(Visible(h, IDC_LSUI_USER_FORM));
        // A word that finds none offers the editor, on a sheet of its own.
        Type(h, IDC_LSUI_SEARCH, kNoSuchPaper);
        ASSERT_TRUE(Visible(h, IDC_LSUI_USER_FORM));
        EXPECT_TRUE(Enabled(h, IDC_LSUI_USER_FORM));
        expectEditor();
        Click(h, IDC_LSUI_USER_FORM);
        Pump();
        EXPECT_EQ(editorShown, 1);
        EXPECT_EQ(editorProduct, "");
        // It stays offered, now on the paper shown.
        Type(h, IDC_LSUI_SEARCH, "L24A4");
        EXPECT_TRUE(Visible(h, IDC_LSUI_USER_FORM));
        EXPECT_TRUE(Enabled(h, IDOK));
        expectEditor();
        Click(h, IDC_LSUI_USER_FORM);
        Pump();
        EXPECT_EQ(editorShown, 2);
        EXPECT_EQ(editorProduct, "L24A4 A4 24面");
        // The selection dialog is as it was.
        EXPECT_EQ(ListTexts(h, IDC_LSUI_PAPERS), std::vector<std::string>{"L24A4 A4 24面"});
        Click(h, IDCANCEL);
    });
    // The next showing starts with it hidden again.
    NewByPaper([&](HWND h, CLSUISelDlg&) {
        EXPECT_FALSE(Visible(h, IDC_LSUI_USER_FORM));
        EXPECT_FALSE(Enabled(h, IDC_LSUI_USER_FORM));
        Click(h, IDCANCEL);
    });
}

TEST_F(PaperDialogs, TheEditorStartsFromThePaperShownAndSavesOnlyAfterAChange) {
    EditFrom("L24A4", [](HWND h, CUFUIConfigDlg& dlg) {
        // The shown paper: A4 portrait, so its size fields are fixed.
        EXPECT_FALSE(Enabled(h, IDC_UF_PAPER_WIDTH));
        EXPECT_FALSE(Enabled(h, IDC_UF_PAPER_HEIGHT));
        EXPECT_EQ(Text(h, IDC_UF_PAPER_WIDTH), "210.0");
        EXPECT_EQ(Text(h, IDC_UF_PAPER_HEIGHT), "297.0");
        EXPECT_EQ(Tenths(h, IDC_UF_PAPER_WIDTH), 2100);
        EXPECT_EQ(Text(h, IDC_UF_PRODUCT), "L24A4 A4 24面");
        EXPECT_EQ(SendMessage(Item(h, IDC_UF_LAYOUT), CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(Text(h, IDC_UF_COLUMNS), "3");
        EXPECT_EQ(Text(h, IDC_UF_ROWS), "8");
        EXPECT_EQ(Tenths(h, IDC_UF_WIDTH), 635);
        EXPECT_EQ(Tenths(h, IDC_UF_HEIGHT), 339);
        EXPECT_TRUE(Enabled(h, IDC_UF_HGAP));
        EXPECT_FALSE(Enabled(h, IDC_UF_ADD));
        EXPECT_TRUE(Enabled(h, IDC_UF_SIDES));
        // Its corner radius is editable (rounded rectangle), its hole not.
        EXPECT_TRUE(Enabled(h, IDC_UF_CORNER));
        EXPECT_FALSE(Enabled(h, IDC_UF_HOLE));
        // Nothing changed yet: nothing to save.
        EXPECT_FALSE(Enabled(h, IDOK));
        // Landscape turns the fixed size.
        Pick(h, IDC_UF_ORIENTATION, 1);
        EXPECT_EQ(Text(h, IDC_UF_PAPER_WIDTH), "297.0");
        EXPECT_EQ(Text(h, IDC_UF_PAPER_HEIGHT), "210.0");
        EXPECT_TRUE(Enabled(h, IDOK));
        // A free size keeps those values until they are edited.
        Pick(h, IDC_UF_PAPER_KIND, 0);
        EXPECT_TRUE(Enabled(h, IDC_UF_PAPER_WIDTH));
        EXPECT_EQ(Tenths(h, IDC_UF_PAPER_WIDTH), 2970);
        EXPECT_EQ(dlg.GetDocument().GetFormManager().m_paperInfo.GetWidth(), 2970);
        Type(h, IDC_UF_PAPER_WIDTH, "300.5");
        EXPECT_EQ(dlg.GetDocument().GetFormManager().m_paperInfo.GetWidth(), 3005);
        // Beyond the paper's range the field is pulled into it.
        Type(h, IDC_UF_PAPER_HEIGHT, "999");
        EXPECT_EQ(dlg.GetDocument().GetFormManager().m_paperInfo.GetHeight(), 4200);
        // Dragging the grid in the preview moves its first label; the margins
        // follow.
        const CRect first = dlg.GetDocument().GetFormManager().GetLabelRect(0, FALSE);
        MouseOnPreview(dlg.GetPreviewView(), first.CenterPoint(), {100, 50});
        const CRect moved = dlg.GetDocument().GetFormManager().GetLabelRect(0, FALSE);
        EXPECT_NE(moved, first);
        EXPECT_EQ(Tenths(h, IDC_UF_LEFT), moved.left);
        EXPECT_EQ(Tenths(h, IDC_UF_TOP), moved.top);
        // A disc outline for the grid takes the disc's measures; a hole wider
        // than the label's height is narrowed to it.
        Pick(h, IDC_UF_SHAPE, 0);
        const CLabelObj* outline = dlg.GetDocument().GetFormManager().GetLabelShape();
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->GetKind(), 0);
        EXPECT_EQ(outline->GetRect().Width(), 1160);
        EXPECT_EQ(outline->GetRect().Height(), 1160);
        EXPECT_EQ(outline->GetHole(), 410);
        EXPECT_TRUE(Enabled(h, IDC_UF_HOLE));
        EXPECT_FALSE(Enabled(h, IDC_UF_CORNER));
        Type(h, IDC_UF_HOLE, "100");
        EXPECT_EQ(outline->GetHole(), 1000);
        Type(h, IDC_UF_HEIGHT, "90");
        EXPECT_EQ(outline->GetHole(), 900);
        EXPECT_EQ(Tenths(h, IDC_UF_HOLE), 900);
    });
}

TEST_F(PaperDialogs, TheEditorRefusesWhatCannotBecomeAPaperFile) {
    const std::string dir = TempDir("refusals");
    EditFrom("L24A4", [&](HWND h, CUFUIConfigDlg& dlg) {
        Pick(h, IDC_UF_PAPER_KIND, 1); // no change of kind: nothing happens
        // No product number.
        Type(h, IDC_UF_PRODUCT, "");
        script().AnswerMessage(837, IDOK);
        Click(h, IDOK);
        // 65 bytes: refused as typed and again on saving.
        script().AnswerMessage(901, IDOK);
        Type(h, IDC_UF_PRODUCT, std::string(65, 'x'));
        script().AnswerMessage(901, IDOK);
        Click(h, IDOK);
        EXPECT_TRUE(IsWindow(h));
        // 32 characters of two bytes each fit; 33 do not.
        Type(h, IDC_UF_PRODUCT, "テスト" + std::string(58, 'x'));
        // A character Shift-JIS cannot hold would be lost in the file.
        script().AnswerMessage(3296, IDOK);
        Type(h, IDC_UF_PRODUCT, "用紙😀");
        script().AnswerMessage(3296, IDOK);
        Click(h, IDOK);
        Type(h, IDC_UF_PRODUCT, "用紙");
        // 16 x 8 = 128 labels on a side are more than a side can number.
        Type(h, IDC_UF_COLUMNS, "16");
        Type(h, IDC_UF_ROWS, "8");
        EXPECT_EQ(dlg.GetDocument().GetFormManager().GetLabelCount(), 128);
        script().AnswerMessage(3292, IDOK);
        Click(h, IDOK);
        // A grid running off the paper.
        Type(h, IDC_UF_COLUMNS, "3");
        Type(h, IDC_UF_ROWS, "9");
        script().AnswerMessage(3293, IDOK);
        Click(h, IDOK);
        EXPECT_TRUE(IsWindow(h));
        // Columns beyond 100 are pulled back into the field.
        Type(h, IDC_UF_COLUMNS, "150");
        EXPECT_EQ(Text(h, IDC_UF_COLUMNS), "3");
        // As free labels: the counts and gaps give way to adding labels, and
        // the 257th label is refused.
        Pick(h, IDC_UF_LAYOUT, 0);
        EXPECT_FALSE(Enabled(h, IDC_UF_COLUMNS));
        EXPECT_FALSE(Enabled(h, IDC_UF_SIDES));
        EXPECT_TRUE(Enabled(h, IDC_UF_ADD));
        CLabelObjManager& free = dlg.GetDocument().GetFormManager().m_freeManager;
        for (int i = 0; i < 256; ++i)
            Click(h, IDC_UF_ADD);
        EXPECT_EQ(free.GetCount(), 256);
        script().AnswerMessage(3294, IDOK);
        Click(h, IDC_UF_ADD);
        EXPECT_EQ(free.GetCount(), 256);
        // And back to the grid, which takes the fields shown.
        Pick(h, IDC_UF_LAYOUT, 1);
        EXPECT_TRUE(Enabled(h, IDC_UF_COLUMNS));
        EXPECT_TRUE(Enabled(h, IDC_UF_SIDES));
    });
    std::vector<UINT> ids = script().ShownMessageIds();
    EXPECT_EQ(ids, (std::vector<UINT>{837, 901, 901, 3296, 3296, 3292, 3293, 3294}));
    for (const ShownModal& m : script().Shown())
        if (m.id == 901) {
            EXPECT_EQ(m.text, "入力可能な文字数は64文字までです。");
        }
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(PaperDialogs, AGridOfThreeBySixOnA4IsSavedAndReadBackByTheReader) {
    const std::string path = TempDir("grid") + "/grid.qvg";
    EditFrom("L24A4", [&](HWND h, CUFUIConfigDlg&) {
        Pick(h, IDC_UF_SHAPE, 5); // 四角形
        Type(h, IDC_UF_COLUMNS, "3");
        Type(h, IDC_UF_ROWS, "6");
        Type(h, IDC_UF_WIDTH, "60");
        Type(h, IDC_UF_HEIGHT, "40");
        Type(h, IDC_UF_LEFT, "15");
        Type(h, IDC_UF_TOP, "18.5");
        Type(h, IDC_UF_HGAP, "0");
        Type(h, IDC_UF_VGAP, "5");
        Type(h, IDC_UF_BLEED, "1");
        Type(h, IDC_UF_MAKER, "自作");
        Type(h, IDC_UF_PRODUCT, "U18A4 自作 18面");
        Type(h, IDC_UF_SUMMARY, "A4 18面 60×40mm");
        Type(h, IDC_UF_PRICE, "250");
        Pick(h, IDC_UF_SIDES, 1);
        // Purpose 3 alone.
        const int purposes =
            static_cast<int>(SendMessage(Item(h, IDC_UF_PURPOSES), LB_GETCOUNT, 0, 0));
        ASSERT_GE(purposes, 3);
        for (int i = 0; i < purposes; ++i)
            SetListSelection(h, IDC_UF_PURPOSES, i, i == 2);
        SaveAs(script(), path);
        Click(h, IDOK);
        EXPECT_TRUE(fs::exists(path));
    });
    const QJsonObject file = ReadPaperFile(path);
    EXPECT_EQ(file["width"].toInt(), 2100);
    EXPECT_EQ(file["height"].toInt(), 2970);
    EXPECT_EQ(file["paper_kind"].toInt(), 1);
    EXPECT_EQ(file["layout_kind"].toInt(), 1);
    EXPECT_EQ(file["paper_name"].toString().toStdString(), "U18A4 自作 18面");
    EXPECT_EQ(file["maker"].toString().toStdString(), "自作");
    EXPECT_EQ(file["summary"].toString().toStdString(), "A4 18面 60×40mm");
    EXPECT_EQ(file["purposes"].toInteger(), 0x20000000);
    EXPECT_EQ(file["form_value"].toInt(), 250);
    EXPECT_EQ(file["form_flag"].toInt(), 1);
    const QJsonArray labels = file["labels"].toArray();
    ASSERT_EQ(labels.size(), 18);
    for (int i = 0; i < 18; ++i) {
        const int x = 150 + (i % 3) * 600, y = 185 + (i / 3) * 450;
        EXPECT_EQ(RectOf(labels[i]), CRect(x, y, x + 600, y + 400)) << i;
        EXPECT_EQ(labels[i].toObject()["kind"].toInt(), 1);
        EXPECT_EQ(labels[i].toObject()["bleed"].toInt(), 10);
    }
    // A new document on it has those labels.
    CVRNDoc* doc = app.NewDocument(path.c_str(), 0);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetLabelCount(), 18);
    EXPECT_EQ(doc->GetLabelRect(18, FALSE), CRect(1350, 2435, 1950, 2835));
    // Printed with its outlines, every label is where the paper says.
    EXPECT_EQ(PrintOutlines(path), "ok 18");
}

std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the call with writes beyond the size failing (SIGXFSZ ignored).
template <class Call> void WithFileSizeLimit(rlim_t bytes, Call call) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
    call();
    ::setrlimit(RLIMIT_FSIZE, &old);
}

TEST_F(PaperDialogs, AFailedSaveLeavesTheEarlierPaperWholeAndTheEditorOpen) {
    const std::string dir = TempDir("failed-save"), path = dir + "/mine.qvg";
    fs::copy_file(ProductFolder() + "L12A4.qvg", path);
    const std::vector<char> earlier = Bytes(path);
    auto entries = [&] {
        int n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
            ++n;
        return n;
    };
    EditFrom("L24A4", [&](HWND h, CUFUIConfigDlg& dlg) {
        Type(h, IDC_UF_SUMMARY, "書き直した用紙");
        SaveAs(script(), path);
        script().AnswerMessage(61698, IDOK);
        WithFileSizeLimit(40, [&] { Click(h, IDOK); });
        // The earlier file is whole, no half-written file is left, and the
        // editor is still there to save again.
        EXPECT_EQ(Bytes(path), earlier);
        EXPECT_EQ(entries(), 1);
        EXPECT_TRUE(Enabled(h, IDOK));
        SaveAs(script(), path);
        Click(h, IDOK);
        EXPECT_FALSE(dlg.GetDocument().IsModified());
    });
    EXPECT_EQ(script().ShownMessageIds(), std::vector<UINT>{61698});
    EXPECT_EQ(entries(), 1);
    EXPECT_EQ(ReadPaperFile(path)["summary"].toString().toStdString(), "書き直した用紙");
}

TEST_F(PaperDialogs, FreeLabelsOfMixedKindsAreAddedReplacedDeletedAndSaved) {
    const std::string path = TempDir("free") + "/free.qvg";
    EditFrom("D02A4", [&](HWND h, CUFUIConfigDlg& dlg) {
        CLabelObjManager& free = dlg.GetDocument().GetFormManager().m_freeManager;
        // Opened on the disc sheet with its first label selected.
        EXPECT_EQ(free.GetSelection(), 0);
        EXPECT_TRUE(Enabled(h, IDC_UF_ADD));
        EXPECT_FALSE(Enabled(h, IDC_UF_COLUMNS));
        EXPECT_FALSE(Enabled(h, IDC_UF_SIDES));
        EXPECT_EQ(Tenths(h, IDC_UF_WIDTH), 1160);
        EXPECT_TRUE(Enabled(h, IDC_UF_HOLE));
        // Start afresh: the second disc, picked with the mouse, goes; then
        // the first, which is selected after it.
        ASSERT_NE(free.GetSlot(1), nullptr);
        const CRect second = free.GetSlot(1)->GetRect();
        MouseOnPreview(dlg.GetPreviewView(), {second.left + 50, second.CenterPoint().y});
        EXPECT_EQ(free.GetSelection(), 1);
        EXPECT_FALSE(Enabled(h, IDOK)); // picking changes nothing
        Click(h, IDC_UF_DELETE);
        EXPECT_EQ(free.GetSelection(), 0);
        Click(h, IDC_UF_DELETE);
        EXPECT_EQ(free.GetCount(), 0);
        EXPECT_FALSE(Enabled(h, IDOK)); // no label, nothing to save
        // Without a selection the fields show a new label's defaults.
        EXPECT_EQ(Tenths(h, IDC_UF_WIDTH), 450);
        EXPECT_EQ(Tenths(h, IDC_UF_HEIGHT), 640);
        // A first rectangle; each further label is added like the selected
        // one, turned into its kind and moved into place.
        Pick(h, IDC_UF_SHAPE, 5);
        Type(h, IDC_UF_LEFT, "10");
        Type(h, IDC_UF_TOP, "10");
        Click(h, IDC_UF_ADD);
        struct Add {
            int item;
            const char *left, *top;
        } adds[] = {{7, "70", "10"}, {0, "10", "90"}, {1, "125", "90"}, {4, "10", "215"}};
        for (const Add& a : adds) {
            Click(h, IDC_UF_ADD);
            Pick(h, IDC_UF_SHAPE, a.item);
            Type(h, IDC_UF_LEFT, a.left);
            Type(h, IDC_UF_TOP, a.top);
        }
        EXPECT_EQ(free.GetCount(), 5);
        // The disc of kind 0 took its default size and hole.
        ASSERT_NE(free.GetSlot(2), nullptr);
        EXPECT_EQ(free.GetSlot(2)->GetKind(), 0);
        EXPECT_EQ(free.GetSlot(2)->GetRect(), CRect(100, 900, 1260, 2060));
        EXPECT_EQ(free.GetSlot(2)->GetHole(), 410);
        EXPECT_EQ(free.GetSlot(3)->GetRect(), CRect(1250, 900, 2090, 1480));
        // The selected (last) label becomes a rounded rectangle in place.
        EXPECT_EQ(free.GetSelection(), 4);
        const CRect before = free.GetSlot(4)->GetRect();
        EXPECT_EQ(before, CRect(100, 2150, 880, 2930));
        Pick(h, IDC_UF_SHAPE, 6);
        ASSERT_NE(free.GetSlot(-1), nullptr);
        EXPECT_EQ(free.GetSlot(-1)->GetKind(), 2);
        EXPECT_EQ(free.GetSlot(-1)->GetRect(), before);
        EXPECT_EQ(free.GetSlot(-1)->GetCorner(), 50);
        EXPECT_TRUE(Enabled(h, IDC_UF_CORNER));
        EXPECT_FALSE(Enabled(h, IDC_UF_HOLE));
        EXPECT_EQ(free.GetCount(), 5);
        // The disc picked with the mouse: a hole wider than the label is
        // narrowed to its smaller side.
        MouseOnPreview(dlg.GetPreviewView(), {150, 1480});
        EXPECT_EQ(free.GetSelection(), 2);
        EXPECT_EQ(Tenths(h, IDC_UF_WIDTH), 1160);
        Type(h, IDC_UF_HEIGHT, "90");
        EXPECT_EQ(free.GetSlot(2)->GetHole(), 410);
        Type(h, IDC_UF_HOLE, "100");
        EXPECT_EQ(free.GetSlot(2)->GetHole(), 900);
        // A disc is round again for printing.
        Type(h, IDC_UF_HEIGHT, "116");
        EXPECT_EQ(free.GetSlot(2)->GetRect(), CRect(100, 900, 1260, 2060));
        // Dragging the first label moves it; its fields follow.
        MouseOnPreview(dlg.GetPreviewView(), {300, 400}, {200, 100});
        EXPECT_EQ(free.GetSelection(), 0);
        const CRect moved = free.GetSlot(0)->GetRect();
        EXPECT_NE(moved, CRect(100, 100, 550, 740));
        EXPECT_EQ(Tenths(h, IDC_UF_LEFT), moved.left);
        EXPECT_EQ(Tenths(h, IDC_UF_TOP), moved.top);
        Type(h, IDC_UF_PRODUCT, "F05A4");
        const DWORD purposes = dlg.GetDocument().GetFormManager().m_formInfo.m_purposes;
        const int items =
            static_cast<int>(SendMessage(Item(h, IDC_UF_PURPOSES), LB_GETCOUNT, 0, 0));
        for (int i = 0; i < items; ++i)
            SetListSelection(h, IDC_UF_PURPOSES, i, false);
        EXPECT_EQ(dlg.GetDocument().GetFormManager().m_formInfo.m_purposes, purposes);
        SaveAs(script(), path);
        Click(h, IDOK);
    });
    const QJsonObject file = ReadPaperFile(path);
    EXPECT_EQ(file["layout_kind"].toInt(), 0);
    const QJsonArray labels = file["labels"].toArray();
    ASSERT_EQ(labels.size(), 5);
    std::vector<int> kinds;
    for (const QJsonValue& l : labels)
        kinds.push_back(l.toObject()["kind"].toInt());
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 3, 4}));
    // Reopened in the editor's own document the labels are those saved.
    CFormEditDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    EXPECT_EQ(reopened.GetFormManager().GetLabelCount(), 5);
    EXPECT_EQ(reopened.GetFormManager().m_formInfo.m_paperName, "F05A4");
    // Deselecting every purpose kept the sheet's purposes while editing;
    // the file stores none.
    EXPECT_EQ(file["purposes"].toInteger(), 0);
    EXPECT_EQ(PrintOutlines(path), "ok 5");
}

} // namespace
