// A user's whole road through the real program, offscreen: a first start in
// a fresh home, the start menu and the paper dialog, a name, a Code 128
// barcode and a QR code bound to merge columns, a picture, the whole design
// undone and redone, merge data from a UTF-8 text file and from a workbook,
// the merge print to the PDF printer, save, quit; then a second start that
// opens the document again from the recent-file list. Every box the program
// shows must be one the road expects, and the PDF is read back by tools we
// did not write.
#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtTest/QTest>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "APP/frame/MainFrame.h"
#include "APP/frame/ObjSizeUIWnd.h"
#include "APP/frame/TopMenuDlg2.h"
#include "APP/panes/BarcodePage.h"
#include "APP/panes/FigurePane.h"
#include "APP/panes/LinkDialogs.h"
#include "APP/panes/LinkTextGrid.h"
#include "APP/panes/PicturePane.h"
#include "APP/panes/PrintPane.h"
#include "APP/panes/QRCodePage.h"
#include "APP/panes/TextPages.h"
#include "APP/panes/TextPropView.h"
#include "APP/papers/LSUISelDlg.h"
#include "APP/settings/AppProfile.h"
#include "APP/views/VRNLabelView.h"
#include "AppTestSupport.h"
#include "StartMenuSupport.h"
#include "document/VRNDoc.h"
#include "framework/bars/VRNStatusBar.h"
#include "framework/catalog/FileItem.h"
#include "framework/controls/FilterEdit.h"
#include "framework/dialogs/FileOpenDlg.h"
#include "framework/printing/ViewIsotropicPrinting.h"
#include "merge/TextTable.h"
#include "objects/model/ObjBase.h"
#include "objects/model/ObjSet.h"
#include "objects/text/ObjText.h"
#include "platform/print/PrinterDC.h"
#include "platform/print/Printers.h"
#include "platform/sys/ShellFolders.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/docview/DocTemplate.h"
#include "symbols/BarcodeLib.h"
#include "symbols/ObjBarcode.h"
#include "symbols/ObjQRCode.h"

namespace fs = std::filesystem;

namespace {

// Commands as the menus and the guide bar send them.
constexpr UINT kTextStep = 1995, kPictureStep = 1996, kFigureStep = 1997;
constexpr UINT kLinkTextStep = 1852, kPrintStep = 1846;
constexpr UINT kLinkMode = 32974;
constexpr UINT kFileSave = 0xE103, kEditUndo = 57643, kEditRedo = 32776, kAppExit = 57665;
constexpr int kPurposeButton = 2224; // the start menu's first purpose
constexpr int kMergeRows = 1000;
constexpr const char* kName = "Name";

// ---- a user's hands ---------------------------------------------------------------------

QWidget* ItemWidget(HWND parent, int id) {
    HWND item = ::GetDlgItem(parent, id);
    return item ? WidgetOfWindow(item) : nullptr;
}

// The button's own click: the print run's status window may take the mouse
// from a synthetic press while the job starts.
void PressButton(HWND parent, int id) {
    HWND button = ::GetDlgItem(parent, id);
    ASSERT_NE(button, nullptr) << id;
    ::SendMessage(button, BM_CLICK, 0, 0);
    Pump(1);
}

// Replaces an edit's text with typed characters, as the key messages bring them.
void TypeOver(HWND parent, int id, const char* utf8) {
    HWND edit = ::GetDlgItem(parent, id);
    ASSERT_NE(edit, nullptr) << id;
    ::SetFocus(edit);
    ::SendMessage(edit, EM_SETSEL, 0, -1);
    if (dynamic_cast<CFilterEdit*>(CWnd::FromHandlePermanent(edit))) {
        for (const char32_t ch : QString::fromUtf8(utf8).toStdU32String())
            ::SendMessage(edit, WM_CHAR, static_cast<WPARAM>(ch), 1);
    } else {
        QWidget* w = WidgetOfWindow(edit);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, QString::fromUtf8(utf8));
    }
    // Some fields apply after a pause in the typing.
    AdvanceTimerClock(800);
    Pump();
}

// A pick in a drop-down list.
void Choose(HWND parent, int id, int index) {
    HWND box = ::GetDlgItem(parent, id);
    ASSERT_NE(box, nullptr) << id;
    ::SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
    Pump();
}

// ---- what the road leaves behind --------------------------------------------------------

// The design of every label and side: kinds, places, texts and bindings.
std::string Design(CVRNDoc& doc) {
    std::ostringstream out;
    out << "labels " << doc.GetLabelCount() << " paper " << doc.GetPaperSize().cx << "x"
        << doc.GetPaperSize().cy << "\n";
    for (int k = 1; k <= 2 * doc.GetLabelCount(); ++k) {
        CDMObjSet* set = doc.GetLabelObjects(k);
        if (!set) continue;
        for (int i = 0; i < set->GetSize(); ++i) {
            CObjBase* obj = set->GetObjAt(i);
            const CRect r = obj->GetRect();
            out << k << ": kind " << obj->GetType() << " '" << obj->GetName() << "' [" << r.left
                << "," << r.top << "," << r.right << "," << r.bottom << "] column "
                << obj->GetLink().GetColumn();
            if (auto* barcode = dynamic_cast<CObjBarcode*>(obj))
                out << " code " << int(barcode->GetSymbologyIndex()) << " "
                    << barcode->GetModuleWidth() << "/" << barcode->GetBarHeight() << " '"
                    << barcode->GetText() << "'";
            if (auto* text = dynamic_cast<CObjText*>(obj))
                out << " text '" << text->GetText() << "'";
            if (auto* qr = dynamic_cast<CObjQRCode*>(obj))
                out << " qr '" << qr->GetContents().m_text.m_text << "'";
            out << "\n";
        }
    }
    return out.str();
}

// The merge data and how it prints.
std::string MergeData(CVRNDoc& doc) {
    CTextTable& table = doc.GetMergeTable();
    std::ostringstream out;
    out << "link " << doc.IsLinkMode() << "\n";
    for (int r = 0; r < CTextTable::kRows; ++r)
        for (int c = 0; c < 3; ++c)
            out << table.GetCell(c, r) << (c == 2 ? "\n" : "\t");
    return out.str();
}

// A tool's output once it has ended; a failure or a timeout says so first.
std::string FinishTool(QProcess& process, int timeoutMs) {
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return "did not finish: " + process.readAll().toStdString();
    }
    const std::string output = process.readAll().toStdString();
    return process.exitCode() == 0 ? output
                                   : "exit " + std::to_string(process.exitCode()) + ": " + output;
}

void StartTool(QProcess& process, const QString& program, const QStringList& args) {
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
}

std::string RunTool(const QString& program, const QStringList& args, int timeoutMs) {
    QProcess process;
    StartTool(process, program, args);
    return FinishTool(process, timeoutMs);
}

class Journey : public testing::Test {
protected:
    void SetUp() override {
        // A fresh home: no profile, no recent files, no documents folder yet.
        home = fs::path(LUMORA_TEST_TMPDIR) / "journey-home";
        fs::remove_all(home);
        fs::create_directories(home / ".config");
        fs::create_directories(home / "work");
        for (const auto& [name, value] :
             std::vector<std::pair<const char*, fs::path>>{{"HOME", home},
                                                           {"XDG_CONFIG_HOME", home / ".config"},
                                                           {"XDG_DATA_HOME", home / ".local/share"},
                                                           {"XDG_CACHE_HOME", home / ".cache"}})
            ::setenv(name, value.c_str(), 1);
        work = home / "work";
        // The program's own folder is the build's, where the start menu's
        // pictures and the papers are; the home knows only that.
        PointAppFolderAtTheBuild();
        // The barcode encoder is looked for beside the executable, which for
        // a test program is not the program's folder.
        SetEncoderLibraryFolder(LUMORA_APPDIR);
        // A quit message left by an earlier application object would end
        // this one's print run at its first look at the queue.
        MSG stale;
        while (::PeekMessage(&stale, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    void TearDown() override {
        if (app) app->ExitInstance();
        app.reset();
    }

    ScriptedResponder& Script() { return *responses.responder; }

    // The start menu's purpose button, then the paper dialog: the search
    // word finds the A4 24-up paper and OK takes it.
    void ExpectMenuAndPaper() {
        Script().AnswerDialog(IDD_TOP_MENU, [](const ModalRequest& r) {
            r.widget->show();
            ClickItem(WindowOfWidget(r.widget), kPurposeButton);
            return IDCANCEL; // only when the press left the menu open
        });
        Script().AnswerDialog(IDD_LSUI_SEL, [](const ModalRequest& r) {
            r.widget->show();
            HWND h = WindowOfWidget(r.widget);
            QWidget* search = ItemWidget(h, IDC_LSUI_SEARCH);
            EXPECT_NE(search, nullptr);
            if (!search) return IDCANCEL;
            search->setFocus();
            QTest::keyClicks(search, "L24A4");
            Pump(1);
            EXPECT_EQ(GetDlgItemTextUtf8(h, IDC_LSUI_SUMMARY), "A4 24面 63.5×33.9mm 角丸");
            ClickItem(h, IDOK);
            return 0;
        });
    }

    // A start of the program; the frame it shows.
    void Start() {
        app = std::make_unique<TestApp>();
        ASSERT_TRUE(app->InitInstance());
        Pump();
        ASSERT_TRUE(app->WaitForPaperScan());
        Pump();
        frame = app->GetMainFrame();
        std::string shown;
        for (const ShownModal& m : Script().Shown())
            shown += m.Describe() + "\n";
        ASSERT_NE(frame, nullptr) << shown << testing::PrintToString(Script().Problems());
        frame->MoveWindow(0, 0, 1000, 760);
        Pump();
    }

    // Ctrl+Q's command; the program ends and the application object goes.
    void Quit() {
        frame->PostMessage(WM_COMMAND, kAppExit);
        PumpUntil([&] { return app->GetMainFrame() == nullptr; });
        EXPECT_EQ(app->GetMainFrame(), nullptr) << "the frame is gone";
        app->ExitInstance();
        app.reset();
        frame = nullptr;
        doc = nullptr;
        view = nullptr;
    }

    CVRNLabelView* LabelView() { return dynamic_cast<CVRNLabelView*>(frame->GetRightView()); }

    // The size bar: the selected object moves to the typed place and size
    // (label coordinates, 0.1 mm).
    void PlaceSelected(RECT r) {
        auto* bar = dynamic_cast<CObjSizeUIWnd*>(frame->GetStatusBar()->GetObjSizeBar());
        ASSERT_NE(bar, nullptr);
        bar->SendRect(r, 3);
        Pump();
    }

    // The link settings button of a page: the binding dialog, the column
    // taken for the shown object, "<=関連付け", OK.
    void BindShownObject(HWND page, int button, int column) {
        Script().AnswerDialog(CLinkManageDlg::IDD, [column](const ModalRequest& r) {
            HWND h = WindowOfWidget(r.widget);
            EXPECT_EQ(SendDlgItemMessage(h, 2243, LB_GETCOUNT, 0, 0), 26);
            SendDlgItemMessage(h, 2243, LB_SETCURSEL, static_cast<WPARAM>(column), 0);
            PressButton(h, 2218);
            PressButton(h, IDOK);
            return IDOK;
        });
        ASSERT_TRUE(::IsWindowEnabled(::GetDlgItem(page, button))) << "link settings in link mode";
        PressButton(page, button);
    }

    CObjBase* Object(uint32_t id) { return doc->FindObject(1, id); }

    // The grid's file commands answer their file dialog with the file and
    // the binding dialog with OK.
    void Import(UINT command, const fs::path& file) {
        Script().AnswerFileDialog([file](const ModalRequest& r) {
            auto* dialog = qobject_cast<QFileDialog*>(r.widget);
            if (!dialog) return IDCANCEL;
            dialog->selectFile(QString::fromStdString(file.string()));
            return IDOK;
        });
        Script().AnswerDialog(CLinkBindDlg::IDD, [](const ModalRequest& r) {
            PressButton(WindowOfWidget(r.widget), IDOK);
            return IDOK;
        });
        frame->SendCommand(command);
        Pump();
    }

    void ExpectMergeRows(const char* what) {
        CTextTable& table = doc->GetMergeTable();
        for (int r : {0, 1, 499, 998, 999}) {
            char name[64];
            std::snprintf(name, sizeof name, "Customer %04d 山田太郎", r);
            EXPECT_STREQ(table.GetCell(0, r), name) << what << " row " << r;
            EXPECT_EQ(std::string(table.GetCell(1, r)), std::to_string(490000000000LL + r))
                << what << " row " << r;
        }
        EXPECT_EQ(table.BuildPrintRows(), kMergeRows) << what;
    }

    ResponderScope responses;
    std::unique_ptr<TestApp> app;
    CMainFrame* frame = nullptr;
    CVRNDoc* doc = nullptr;
    CVRNLabelView* view = nullptr;
    fs::path home, work;
};

TEST_F(Journey, FromTheStartMenuToThePrintAndBackFromTheRecentFileList) {
    // The merge data, made by other programs.
    const fs::path csv = work / "customers.csv", xlsx = work / "customers.xlsx";
    ASSERT_EQ(RunTool("/usr/bin/python3",
                      {QString(LUMORA_SOURCE_DIR) + "/tests/APP/journey/make_merge_files.py",
                       QString::number(kMergeRows), QString::fromStdString(csv.string()),
                       QString::fromStdString(xlsx.string())},
                      60000),
              "");
    const fs::path png = work / "logo.png";
    {
        QImage logo(120, 50, QImage::Format_RGB32);
        logo.fill(QColor(230, 120, 20));
        ASSERT_TRUE(logo.save(QString::fromStdString(png.string())));
    }

    // ---- the first start: the update question, the start menu, the paper ----
    Script().AnswerDialog(530, [](const ModalRequest& r) {
        PressButton(WindowOfWidget(r.widget), IDOK);
        return IDOK;
    });
    ExpectMenuAndPaper();
    Start();
    ASSERT_FALSE(HasFatalFailure());
    doc = frame->GetLabelDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetLabelCount(), 24);
    EXPECT_TRUE(::IsWindowVisible(frame->m_hWnd));
    const std::string created = Design(*doc);

    // Link mode first: the pages bind objects to columns only in it. With
    // nothing on the labels yet the program asks whether to go on.
    Script().AnswerMessage(847, IDYES);
    frame->SendCommand(kLinkMode);
    Pump();
    ASSERT_TRUE(doc->IsLinkMode());

    // ---- the text step: a new text, the name typed over it, column A ----
    frame->SendCommand(kTextStep);
    Pump();
    auto* textPane = dynamic_cast<CTextPropView*>(frame->GetLeftPane());
    ASSERT_NE(textPane, nullptr);
    CTextPropDialog* textDialog = textPane->GetTextDialog();
    ASSERT_TRUE(textDialog && textDialog->m_hWnd);
    view = LabelView();
    ASSERT_NE(view, nullptr);
    ClickItem(textDialog->m_hWnd, CTextPropDialog::IDC_PASTE_NEW);
    CObjBase* made = view->GetFirstSelectedObj();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetType(), OBJ_TEXT);
    const uint32_t textId = made->GetId();
    CTextBasePage* textPage = textDialog->GetActiveTextPage();
    ASSERT_NE(textPage, nullptr);
    TypeOver(textPage->m_hWnd, IDC_TEXT_EDIT, kName);
    ASSERT_NE(dynamic_cast<CObjText*>(Object(textId)), nullptr);
    EXPECT_EQ(dynamic_cast<CObjText*>(Object(textId))->GetText(), kName);
    // The name fits its frame whatever its length.
    if (!::IsDlgButtonChecked(textPage->m_hWnd, IDC_TEXT_AUTOSIZE))
        ClickItem(textPage->m_hWnd, IDC_TEXT_AUTOSIZE);
    PlaceSelected({20, 20, 420, 100});
    BindShownObject(textPage->m_hWnd, IDC_LINK_BUTTON, 0);
    ASSERT_NE(Object(textId), nullptr);
    EXPECT_EQ(Object(textId)->GetLink().GetColumn(), 0);

    // ---- the shape step: a Code 128 barcode on column B, a QR code on C ----
    frame->SendCommand(kFigureStep);
    Pump();
    auto* figurePane = dynamic_cast<CFigurePropView*>(frame->GetLeftPane());
    ASSERT_NE(figurePane, nullptr);
    CFigurePropDialog* figures = figurePane->GetFigureDialog();
    ASSERT_TRUE(figures && figures->m_hWnd);
    view = LabelView();
    ASSERT_NE(view, nullptr);
    view->ClearSelection();
    Pump();
    figures->m_sheet.SetActivePage(CFigurePropDialog::PageOfType(OBJ_BARCODE));
    Pump();
    ClickItem(figures->m_hWnd, IDC_PASTE_NEW);
    made = view->GetFirstSelectedObj();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetType(), OBJ_BARCODE);
    const uint32_t barcodeId = made->GetId();
    auto* barcodePage = dynamic_cast<CBarcodePage*>(figures->GetActivePage());
    ASSERT_NE(barcodePage, nullptr);
    Choose(barcodePage->m_hWnd, CBarcodePage::IDC_SYMBOLOGY, BARCODE_CODE128);
    // Narrow modules: the 12 digits and their quiet zones fit beside the QR code.
    // A sample code, as a user types one to see the symbol before the merge.
    TypeOver(barcodePage->m_hWnd, CBarcodePage::IDC_DATA, "490000000000");
    TypeOver(barcodePage->m_hWnd, CBarcodePage::IDC_MODULE_WIDTH, "0.19");
    TypeOver(barcodePage->m_hWnd, CBarcodePage::IDC_BAR_HEIGHT, "12");
    PlaceSelected({20, 120, 400, 300});
    BindShownObject(barcodePage->m_hWnd, CBarcodePage::IDC_LINK_SETTINGS, 1);
    auto* barcode = dynamic_cast<CObjBarcode*>(Object(barcodeId));
    ASSERT_NE(barcode, nullptr);
    EXPECT_EQ(barcode->GetSymbologyIndex(), BARCODE_CODE128);
    EXPECT_EQ(barcode->GetModuleWidth(), 190);
    EXPECT_EQ(barcode->GetBarHeight(), 1200);
    EXPECT_EQ(barcode->GetLink().GetColumn(), 1);

    view->ClearSelection();
    Pump();
    figures->m_sheet.SetActivePage(CFigurePropDialog::PageOfType(OBJ_QRCODE));
    Pump();
    ClickItem(figures->m_hWnd, IDC_PASTE_NEW);
    made = view->GetFirstSelectedObj();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetType(), OBJ_QRCODE);
    const uint32_t qrId = made->GetId();
    auto* qrPage = dynamic_cast<CQRCodePage*>(figures->GetActivePage());
    ASSERT_NE(qrPage, nullptr);
    PlaceSelected({430, 100, 630, 300});
    BindShownObject(qrPage->m_hWnd, CQRCodePage::IDC_LINK_SETTINGS, 2);
    ASSERT_NE(Object(qrId), nullptr);
    EXPECT_EQ(Object(qrId)->GetLink().GetColumn(), 2);

    // ---- the picture step: the PNG chosen in the page's list, pasted ----
    frame->SendCommand(kPictureStep);
    Pump();
    auto* picturePane = dynamic_cast<CPicturePropView*>(frame->GetLeftPane());
    ASSERT_NE(picturePane, nullptr);
    CPicturePropDialog* pictures = picturePane->GetPictureDialog();
    ASSERT_TRUE(pictures && pictures->m_hWnd);
    view = LabelView();
    ASSERT_NE(view, nullptr);
    view->ClearSelection();
    Pump();
    // The PNG lies in the user's pictures folder: "マイ ピクチャ" shows that
    // folder in the page's list, and a click on the PNG chooses it.
    {
        const std::filesystem::path config = GetXdgConfigHome();
        std::filesystem::create_directories(config);
        std::ofstream(config / "user-dirs.dirs")
            << "XDG_PICTURES_DIR=\"" << png.parent_path().string() << "\"\n";
    }
    PressButton(pictures->m_selectPage.m_hWnd, 2021);
    Pump();
    {
        CFileLB2& list = pictures->m_selectPage.GetPreviewList();
        const int index = list.FindItem(png.stem().string());
        ASSERT_GE(index, 0);
        RECT r;
        list.GetHitRect(index, &r);
        const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QTest::mouseClick(WidgetOfWindow(list.m_hWnd), Qt::LeftButton, {}, at);
        Pump();
    }
    EXPECT_EQ(pictures->m_selectPage.GetSelectedPath(), png.string());
    Pump();
    PressButton(pictures->m_hWnd, 2006);
    Pump();
    made = view->GetFirstSelectedObj();
    ASSERT_NE(made, nullptr);
    const uint32_t pictureId = made->GetId();
    PlaceSelected({440, 15, 620, 90});
    ASSERT_NE(doc->GetLabelObjects(1), nullptr);
    EXPECT_EQ(doc->GetLabelObjects(1)->GetSize(), 4);
    const int steps = doc->GetCmdStack().GetCursor();
    EXPECT_GE(steps, 4);

    // ---- undo everything: the design as created; redo brings it back ----
    const std::string designed = Design(*doc);
    frame->SendCommand(kTextStep);
    Pump();
    for (int i = 0; i < steps && !doc->GetCmdStack().CannotUndo(); ++i) {
        frame->SendCommand(kEditUndo);
        Pump(1);
    }
    EXPECT_EQ(doc->GetCmdStack().GetCursor(), 0);
    EXPECT_EQ(Design(*doc), created);
    EXPECT_EQ(doc->FindObject(1, pictureId), nullptr);
    for (int i = 0; i < steps && !doc->GetCmdStack().CannotRedo(); ++i) {
        frame->SendCommand(kEditRedo);
        Pump(1);
    }
    EXPECT_EQ(doc->GetCmdStack().GetCursor(), steps);
    EXPECT_EQ(Design(*doc), designed);

    // ---- the link-text step: the text file, then the workbook ----
    frame->SendCommand(kLinkTextStep);
    Pump();
    Import(TextLinkTableWnd::ID_READ_TEXT, csv);
    ExpectMergeRows("text file");
    // Emptied by the grid's own commands, so the workbook must fill it again.
    frame->SendCommand(TextLinkTableWnd::ID_SELECT_ALL);
    frame->SendCommand(TextLinkTableWnd::ID_CLEAR);
    Pump();
    ASSERT_STREQ(doc->GetMergeTable().GetCell(0, 0), "");
    Import(TextLinkTableWnd::ID_IMPORT_EXCEL, xlsx);
    ExpectMergeRows("workbook");
    EXPECT_STREQ(doc->GetMergeTable().GetCell(2, 7), "https://example.jp/item/000007?ref=label");

    // ---- the print step: the PDF printer, the print button ----
    frame->SendCommand(kPrintStep);
    Pump();
    auto* printPane = dynamic_cast<CPrintPropView*>(frame->GetLeftPane());
    ASSERT_NE(printPane, nullptr);
    CPrintPropDialog* print = printPane->GetPrintDialog();
    ASSERT_TRUE(print && print->m_hWnd);
    EXPECT_TRUE(print->IsLinkPage());
    if (print->GetDlgItemText(CPrintPropDialog::IDC_PRINTER) != kPdfPrinterName) {
        HWND printers = ::GetDlgItem(print->m_hWnd, CPrintPropDialog::IDC_PRINTER);
        const auto at = ::SendMessage(printers, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(kPdfPrinterName));
        ASSERT_GE(at, 0) << "the PDF printer is offered";
        Choose(print->m_hWnd, CPrintPropDialog::IDC_PRINTER, static_cast<int>(at));
    }
    ASSERT_EQ(print->GetDlgItemText(CPrintPropDialog::IDC_PRINTER), kPdfPrinterName);
    const std::string pdf = DefaultPdfOutput(PrintJobName(doc->GetTitle()));
    fs::remove(pdf);
    // A home without a documents folder: the program says where the file went.
    bool homeForDocuments = false;
    DefaultPdfFolder(&homeForDocuments);
    if (homeForDocuments)
        Script().AnswerText(
            "書類フォルダーがないため、PDF ファイルをホームフォルダーに保存しました。\n" + pdf,
            IDOK);
    PressButton(print->m_hWnd, CPrintPropDialog::IDC_PRINT);
    // The job is written when the run has ended its document.
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(pdf); })) << pdf;
    // The check renders and scans every label; it runs while the road goes on.
    QProcess checker;
    StartTool(checker, "/usr/bin/python3",
              {QString(LUMORA_SOURCE_DIR) + "/bench/check_merge_pdf.py", "--rows",
               QString::number(kMergeRows), QString::fromStdString(pdf)});

    // ---- save under a name of the user's ----
    const fs::path saved = work / "journey.qvd";
    Script().AnswerFileDialog([saved](const ModalRequest& r) {
        auto* files = qobject_cast<QFileDialog*>(r.widget);
        if (!files) return IDCANCEL;
        files->selectFile(QString::fromStdString(saved.string()));
        return IDOK;
    });
    frame->SendCommand(kFileSave);
    Pump();
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(doc->GetPathName(), saved.string());
    EXPECT_FALSE(doc->IsModified());
    const std::string savedDesign = Design(*doc), savedData = MergeData(*doc);
    EXPECT_NE(savedDesign.find("kind " + std::to_string(OBJ_QRCODE)), std::string::npos);

    Quit();
    ASSERT_FALSE(HasFatalFailure());

    // ---- the second start: a paper again, then the recent-file list ----
    ExpectMenuAndPaper();
    Start();
    ASSERT_FALSE(HasFatalFailure());
    // The file menu lists the saved document first.
    ASSERT_NE(app->m_pRecentFileList, nullptr);
    ASSERT_FALSE(app->m_pRecentFileList->GetPaths().empty());
    EXPECT_EQ(app->m_pRecentFileList->GetPaths()[0], saved.string());
    frame->SendCommand(ID_FILE_MRU_FILE1);
    Pump();
    doc = frame->GetLabelDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPathName(), saved.string());
    EXPECT_EQ(Design(*doc), savedDesign);
    EXPECT_EQ(MergeData(*doc), savedData);
    // Nothing to undo in a document just opened: the command leaves it whole.
    EXPECT_EQ(doc->GetCmdStack().GetCursor(), 0);
    frame->SendCommand(kEditUndo);
    Pump();
    EXPECT_EQ(Design(*doc), savedDesign);
    EXPECT_FALSE(doc->IsModified());
    Quit();

    const std::string checked = FinishTool(checker, 600000);
    EXPECT_EQ(checked.rfind("ok: 42 pages, 1000 rows", 0), 0u) << checked;

    // Only the boxes the road expects came up, each answered by the script.
    for (const ShownModal& shown : Script().Shown())
        EXPECT_TRUE(shown.scripted) << "unexpected: " << shown.Describe();
    EXPECT_EQ(Script().Problems(), std::vector<std::string>{});
}

} // namespace
