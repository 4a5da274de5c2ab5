// The merge grid as a user meets it: the link-text step of the real frame,
// keys and clicks on the grid, its commands through the frame, and the
// dialogs it opens.
#include <gtest/gtest.h>

#include <QtCore/QMimeData>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTableView>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../shell/AppTestSupport.h"
#include "APP/app/OpenFiles.h"
#include "APP/frame/MainFrame.h"
#include "APP/panes/LinkDialogs.h"
#include "APP/panes/LinkTextPane.h"
#include "APP/panes/PrintPane.h"
#include "APP/panes/TextPropView.h"
#include "APP/settings/AppProfile.h"
#include "APP/views/VRNLabelView.h"
#include "document/VRNDoc.h"
#include "framework/printing/ViewIsotropicPrinting.h"
#include "merge/TextTable.h"
#include "objects/model/ObjBase.h"
#include "objects/model/ObjSet.h"
#include "objects/text/ObjText.h"
#include "platform/print/PrinterBlocks.h"
#include "platform/print/PrinterDC.h"
#include "platform/print/Printers.h"
#include "platform/ui/Ime.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/dialogs/ScriptedResponder.h"
#include "resources/lumora/LumoraIds.h"
#include "symbols/ObjQRCode.h"

namespace {

// Each test gets a running app with a shown document, and the frame already at the link-text step.
// Rows and columns are counted in two ways here. The grid counts its title row and its number and
// print-flag columns, while the table starts at the first data cell. Grid cell (row, column) is
// therefore table cell (column - 2, row - 1), and the table's calls take the column first: grid
// (5, 4) is GetCell(2, 4).
class MergeGridFixture : public testing::Test {
protected:
    // A fatal failure in here makes GoogleTest skip the test body, so the tests use doc and frame
    // without checking them again. TearDown still runs in that case.
    void SetUp() override {
        AppWriteProfileInt("ENVObject", "GridEnable", 0);
        doc = StartWithShownDocument(app);
        ASSERT_NE(doc, nullptr);
        frame = app.GetMainFrame();
        frame->SendCommand(ID_STEP_LINKTEXT);
        Pump();
        // Every data row is in the print range, so rebuilt print rows show.
        CTextTable::SetPrintRowRangeSource([](int& first, int& last) {
            // Both ends are inclusive, so the last row is kRows - 1. Returning true tells the
            // table to use this range.
            first = 0;
            last = CTextTable::kRows - 1;
            return true;
        });
    }
    void TearDown() override {
        // The range source is set through a static call and so would outlive this test. It is
        // cleared before the app is shut down.
        CTextTable::SetPrintRowRangeSource(nullptr);
        app.ExitInstance();
    }

    // Gives null when the frame's left pane belongs to another step, so callers check the result.
    CLinkTextPropView* Pane() { return dynamic_cast<CLinkTextPropView*>(frame->GetLeftPane()); }

    // Link mode on and the grid page shown.
    TextLinkTableWnd* OpenGrid() {
        // The command is a toggle, so calling it with link mode already on would switch the mode
        // off. The pane is looked up only after the pump, once the change of mode has been
        // handled.
        if (!doc->IsLinkMode()) doc->ToggleLinkMode(FALSE);
        Pump();
        CLinkTextPropView* pane = Pane();
        if (!pane) return nullptr;
        // Sets the fixture's grid and view, which the other helpers use. With no grid page, grid
        // becomes null and view keeps its old value, so a test asserts on the result before
        // calling Focus or CellCentre.
        grid = pane->GetActivePage();
        if (grid) view = grid->GetGrid().GetView();
        return grid;
    }
    CTextTable& Table() { return doc->GetMergeTable(); }
    QWidget* Viewport() { return view->viewport(); }
    // Takes grid coordinates. The view's model leaves out the title row and the number column,
    // which are its headers, so both indexes drop by one: CellCentre(5, 1) is model index (4, 0),
    // the print flag of data row 4. The cell must be scrolled into view for the point to be
    // clickable.
    QPoint CellCentre(int row, int column) {
        return view->visualRect(view->model()->index(row - 1, column - 1)).center();
    }
    // Sends the key where a user's key would go: to the cell editor while one has the focus,
    // otherwise to whichever widget has it, and to the view when none has. That lets one helper
    // both start an edit with Enter and finish it.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : view;
        QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
        Pump(1);
    }
    void Focus() {
        view->setFocus();
        Pump(1);
    }

    // Members are destroyed in reverse order, so the responder is made before the app and outlasts
    // it. A dialog raised while the app starts or closes still finds it in place.
    ResponderScope responses;
    TestApp app;
    CMainFrame* frame = nullptr;
    CVRNDoc* doc = nullptr;
    TextLinkTableWnd* grid = nullptr;
    QTableView* view = nullptr;
};

TEST_F(MergeGridFixture, PaneOffersLinkModeThenShowsTheGridFillingThePane) {
    CLinkTextPropView* pane = Pane();
    ASSERT_NE(pane, nullptr);
    ASSERT_FALSE(doc->IsLinkMode());
    // With link mode off the pane exists but has no grid page. The next call checks that
    // forwarding a grid command in this state does no harm.
    EXPECT_EQ(pane->GetActivePage(), nullptr);
    pane->ForwardCommand(TextLinkTableWnd::ID_SELECT_ALL); // goes nowhere, harms nothing
    HWND page = pane->GetPage() ? pane->GetPage()->m_hWnd : nullptr;
    ASSERT_NE(page, nullptr);
    HWND button = GetDlgItem(page, CLinkTextExPropDialog::IDC_ENABLE);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(IsWindowEnabled(button));
    // This is the message a real button sends its parent when clicked, so the page's own command
    // handling switches the mode, not a direct call to the document.
    SendMessage(page, WM_COMMAND, MAKEWPARAM(CLinkTextExPropDialog::IDC_ENABLE, BN_CLICKED),
                reinterpret_cast<LPARAM>(button));
    Pump();
    EXPECT_TRUE(doc->IsLinkMode());
    // The pane is fetched again because switching the mode may have replaced it, and the old
    // pointer is not relied on.
    pane = Pane();
    ASSERT_NE(pane, nullptr);
    TextLinkTableWnd* shown = pane->GetActivePage();
    ASSERT_NE(shown, nullptr);
    // The grid fills the pane, and follows it when the pane grows.
    CRect paneRect, gridRect;
    pane->GetClientRect(&paneRect);
    shown->GetClientRect(&gridRect);
    EXPECT_EQ(gridRect.Width(), paneRect.Width());
    EXPECT_EQ(gridRect.Height(), paneRect.Height());
    EXPECT_EQ(shown->GetGrid().GetView()->width(), gridRect.Width());
    // Row 0 holds the titles and column 0 the row numbers, so this checks the title of the
    // print-flag column, and the next line checks that the numbering reaches the last row.
    EXPECT_EQ(shown->GetGrid().GetTextMatrix(0, 1), "印刷");
    EXPECT_EQ(shown->GetGrid().GetTextMatrix(1000, 0), "1000");
}

TEST_F(MergeGridFixture, TypingEditsCellsAndMarksTheDocumentOnlyWhenTextChanged) {
    ASSERT_NE(OpenGrid(), nullptr);
    CVSFlexGrid& g = grid->GetGrid();
    doc->SetModifiedFlag(FALSE);
    // Select takes the anchor row and column, then the row and column of the other end. Grid cell
    // (1, 2) is the first data cell, read below as GetCell(0, 0).
    g.Select(1, 2, 1, 2);
    Focus();
    Key(Qt::Key_Return);
    ASSERT_TRUE(g.IsEditing());
    // The keys go to the focus widget because the open editor, not the view, holds the focus at
    // this point.
    QTest::keyClicks(QApplication::focusWidget(), "Tokyo x");
    Key(Qt::Key_Return);
    EXPECT_FALSE(g.IsEditing());
    EXPECT_STREQ(Table().GetCell(0, 0), "Tokyo x");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(g.GetRow(), 2); // Enter went on to the next row
    // An edit that leaves the text as it was changes nothing.
    doc->SetModifiedFlag(FALSE);
    // Enter moved the current cell to row 2, so the first cell is selected again. The two Enters
    // then open the editor and close it with nothing typed.
    g.Select(1, 2, 1, 2);
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    EXPECT_FALSE(doc->IsModified());
    // Typing a character starts the edit too; Tab ends it one column on.
    g.Select(3, 4, 3, 4);
    Focus();
    // The character is sent to the view itself with no editor open, so the grid has to open one
    // and pass the character on. Were it lost, the cell would be empty instead of \"7\".
    QTest::keyClicks(view, "7");
    Key(Qt::Key_Tab);
    EXPECT_STREQ(Table().GetCell(2, 2), "7");
    EXPECT_EQ(g.GetCol(), 5);
    // The number and flag columns never edit.
    g.Select(4, 1, 4, 1);
    Key(Qt::Key_Return);
    EXPECT_FALSE(g.IsEditing());
}

// Follows the input method's open state through four edits: closed by key in the first, still
// closed in the second, opened again in the third, still open in the fourth. Each step compares
// the grid's own record, the editor's Qt attribute or the window's input context.
TEST_F(MergeGridFixture, TheInputModeOfOneEditCarriesIntoTheNext) {
    ASSERT_NE(OpenGrid(), nullptr);
    CVSFlexGrid& g = grid->GetGrid();
    HIMC ime = ImmGetContext(grid->m_hWnd);
    ASSERT_NE(ime, nullptr);
    // The rest of the test assumes an open start, so a status left closed by something earlier
    // stops it here and does not produce misleading failures further down.
    ASSERT_TRUE(ImmGetOpenStatus(ime));
    // The status outlives the test; the next one starts open again.
    struct Reopen {
        // A destructor does the reopening so that it also happens when an ASSERT returns early
        // from the test.
        HIMC ime;
        ~Reopen() { ImmSetOpenStatus(ime, TRUE); }
    } reopen{ime};
    EXPECT_TRUE(grid->GetImeOpen());
    // The input method's on/off key has no character of its own.
    auto toggleKey = [] {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Zenkaku_Hankaku, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Zenkaku_Hankaku, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
        Pump(1);
    };
    // Opens an editor on a grid cell with Enter and returns the focused widget, which is the
    // editor. It returns a value, so it can use only EXPECT; callers assert on the pointer.
    auto startEdit = [&](int row, int column) {
        g.Select(row, column, row, column);
        Focus();
        Key(Qt::Key_Return);
        EXPECT_TRUE(g.IsEditing());
        return QApplication::focusWidget();
    };

    QWidget* editor = startEdit(1, 2);
    ASSERT_NE(editor, nullptr);
    // If no editor had opened, the focus would still be on the view, and the attribute checks
    // below would be made on the wrong widget.
    ASSERT_NE(editor, view);
    EXPECT_TRUE(editor->testAttribute(Qt::WA_InputMethodEnabled));
    // The user turns the input method off while typing: the grid hears of it
    // and the editor takes plain keys.
    toggleKey();
    // Both sides must follow the key within the same edit: the grid's record, which seeds the next
    // editor, and the attribute that decides whether this editor takes composed input.
    EXPECT_FALSE(grid->GetImeOpen());
    EXPECT_FALSE(editor->testAttribute(Qt::WA_InputMethodEnabled));
    QTest::keyClicks(editor, "abc");
    Key(Qt::Key_Return);
    EXPECT_STREQ(Table().GetCell(0, 0), "abc");
    // The window's input context must still read closed after the edit has ended, as closing the
    // editor could otherwise bring back the earlier status.
    EXPECT_FALSE(ImmGetOpenStatus(ime));

    // The next edit, unchanged or not, starts and ends closed.
    editor = startEdit(3, 2);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->testAttribute(Qt::WA_InputMethodEnabled));
    // This edit ends with no text typed, which shows that the closed state does not depend on a
    // cell having changed.
    Key(Qt::Key_Return);
    EXPECT_FALSE(ImmGetOpenStatus(ime));
    // Turned on again during an edit, it stays on for the one after.
    editor = startEdit(5, 3);
    ASSERT_NE(editor, nullptr);
    toggleKey();
    EXPECT_TRUE(grid->GetImeOpen());
    EXPECT_TRUE(editor->testAttribute(Qt::WA_InputMethodEnabled));
    // Escape drops the edit's text but must not drop the input mode chosen during it, as the next
    // editor shows.
    Key(Qt::Key_Escape);
    editor = startEdit(6, 3);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->testAttribute(Qt::WA_InputMethodEnabled));
    Key(Qt::Key_Return);
    EXPECT_TRUE(ImmGetOpenStatus(ime));
    ImmReleaseContext(grid->m_hWnd, ime);
}

TEST_F(MergeGridFixture, MouseTogglesFlagsSelectsAndEditsTitles) {
    ASSERT_NE(OpenGrid(), nullptr);
    CVSFlexGrid& g = grid->GetGrid();
    // Ten filled rows with their flags on give a print count that is easy to follow: 10 at first,
    // 9 when one flag is cleared and 10 again when it is set.
    for (int r = 0; r < 10; ++r)
        Table().SetCell(0, r, "x");
    ASSERT_EQ(Table().BuildPrintRows(), 10);
    // The cells were written straight into the table, so the grid has to be told to take them over
    // before its contents are used.
    grid->Refresh(false);
    doc->SetModifiedFlag(FALSE);
    // Column 1 is the print flag, and grid row 5 is data row 4. One click must flip the flag,
    // rebuild the print rows and mark the document.
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCentre(5, 1));
    Pump(1);
    EXPECT_EQ(Table().GetPrintFlag(4), 0);
    EXPECT_EQ(Table().GetRowsToPrintCount(), 9); // rebuilt each time
    EXPECT_TRUE(doc->IsModified());
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, CellCentre(5, 1));
    Pump(1);
    EXPECT_EQ(Table().GetPrintFlag(4), 1);
    EXPECT_EQ(Table().GetRowsToPrintCount(), 10);
    // A drag selects a block; Shift+click moves its other end.
    QTest::mousePress(Viewport(), Qt::LeftButton, {}, CellCentre(2, 3));
    QTest::mouseMove(Viewport(), CellCentre(4, 5));
    QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, CellCentre(4, 5));
    // The press fixes the anchor at (2, 3) and the release sets the other end at (4, 5). GetRow
    // and GetCol report the anchor, GetRowSel and GetColSel the moving end.
    EXPECT_EQ(g.GetRow(), 2);
    EXPECT_EQ(g.GetCol(), 3);
    EXPECT_EQ(g.GetRowSel(), 4);
    EXPECT_EQ(g.GetColSel(), 5);
    EXPECT_EQ(doc->GetLinkGridRow(), 3);
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(6, 3));
    // Shift must keep the anchor at row 2. A plain click would have moved it to row 6 along with
    // the other end.
    EXPECT_EQ(g.GetRow(), 2);
    EXPECT_EQ(g.GetRowSel(), 6);
    // A right press on the third data column's title edits the title.
    QHeaderView* header = view->horizontalHeader();
    // Header sections leave out the number column, so section 3 is grid column 4, the third data
    // column. Five pixels in from its left edge is enough to land inside the title.
    const QPoint title(header->sectionViewportPosition(3) + 5, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::RightButton, {}, title);
    QTest::mouseRelease(header->viewport(), Qt::RightButton, {}, title);
    Pump(1);
    ASSERT_TRUE(g.IsEditing());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    // Selects the old title so that the typed name replaces it and is not added to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "Name");
    QTest::keyClick(editor, Qt::Key_Return);
    Pump(1);
    EXPECT_STREQ(Table().GetColumnTitle(2), "Name");
    // A double click on a cell edits it.
    QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, CellCentre(7, 2));
    Pump(1);
    EXPECT_TRUE(g.IsEditing());
    EXPECT_EQ(g.GetRow(), 7);
}

// Python's csv module reads the copied text; cells come back joined by
// 0x1f, rows by 0x1e.
std::vector<std::vector<std::string>> ParseWithPython(const std::string& text) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/clip.txt";
    // Binary mode keeps the line breaks as they are in the clipboard text. The temporary stream
    // closes at the end of the statement, so the file is complete before Python opens it.
    std::ofstream(path, std::ios::binary) << text;
    QProcess py;
    py.start("/usr/bin/python3",
             {"-c",
              "import csv,sys\n"
              "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8'),"
              "dialect='excel-tab'))\n"
              "sys.stdout.buffer.write('\\x1e'.join('\\x1f'.join(r) for r in rows)"
              ".encode('utf-8'))",
              QString::fromStdString(path)});
    py.waitForFinished(20000);
    const std::string out = py.readAllStandardOutput().toStdString();
    std::vector<std::vector<std::string>> rows;
    size_t start = 0;
    // Running while start is at most the size keeps an empty last row. For a row \"a\", the
    // separator and a row \"b\", size is 3: the first pass ends at 1, the second starts at 2 and
    // ends at 3, and start becomes 4, which stops the loop. Empty output gives no rows at all.
    while (start <= out.size() && !out.empty()) {
        const size_t end = std::min(out.find('\x1e', start), out.size());
        std::vector<std::string>& row = rows.emplace_back();
        const std::string line = out.substr(start, end - start);
        size_t s = 0;
        // Adds a cell before testing for the end, so each row has at least one cell and a trailing
        // separator yields a last empty cell. Dropping that cell would hide a lost empty column at
        // the right edge.
        while (true) {
            const size_t e = std::min(line.find('\x1f', s), line.size());
            row.push_back(line.substr(s, e - s));
            if (e == line.size()) break;
            s = e + 1;
        }
        start = end + 1;
    }
    return rows;
}

// Copies a 30 by 10 block and compares it with what an outside reader makes of it, then pastes it
// elsewhere and compares cell by cell. Tabs, line breaks, quotes, empty cells and non-ASCII text
// are mixed in because these are what the quoting has to carry.
TEST_F(MergeGridFixture, ClipboardRoundTripsABlockWithSpreadsheets) {
    ASSERT_NE(OpenGrid(), nullptr);
    CVSFlexGrid& g = grid->GetGrid();
    std::vector<std::vector<std::string>> cells(30, std::vector<std::string>(10));
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 10; ++c) {
            std::string v = "r" + std::to_string(r) + "c" + std::to_string(c);
            if (r % 7 == 1 && c == 2) v = "tab\there";
            if (r % 5 == 2 && c == 4) v = "two\nlines";
            if (r == 3 && c == 1) v = "say \"hi\"";
            if (r == 4 && c == 9) v = "";
            if (r == 6 && c == 0) v = "ｶﾀｶﾅ・漢字";
            if (r == 29 && c == 9) v = ""; // the last cell empty
            cells[static_cast<size_t>(r)][static_cast<size_t>(c)] = v;
            // The block starts at data column 1 and row 10, away from the table's corner, so a
            // copy that ignored the selection would show up.
            Table().SetCell(c + 1, r + 10, v);
        }
    grid->Refresh(false);
    // Data columns 1 to 10 are grid columns 3 to 12, and data rows 10 to 39 are grid rows 11 to
    // 40.
    g.Select(11, 3, 40, 12);
    Focus();
    Key(Qt::Key_C, Qt::ControlModifier);
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(ParseWithPython(text), cells);

    // The same text pasted elsewhere fills the same cells.
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    doc->SetModifiedFlag(FALSE);
    // A single selected cell serves as the top left corner, and the paste spreads beyond it. Grid
    // (101, 5) is data column 3, row 100, which gives the offsets in the loop below.
    g.Select(101, 5, 101, 5);
    Key(Qt::Key_V, Qt::ControlModifier);
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 10; ++c)
            ASSERT_STREQ(Table().GetCell(c + 3, r + 100),
                         cells[static_cast<size_t>(r)][static_cast<size_t>(c)].c_str())
                << r << "," << c;
    EXPECT_TRUE(doc->IsModified());

    // Pasting at row 999 keeps to the table; pasting on the flag column does nothing.
    QGuiApplication::clipboard()->setText("a\tb\nc\td\ne\tf\n");
    // Grid row 999 is data row 998, so only two of the three lines fit: \"a\" and \"b\" go to row
    // 998, \"c\" and \"d\" to 999, and the third is dropped.
    g.Select(999, 2, 999, 2);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_STREQ(Table().GetCell(0, 998), "a");
    EXPECT_STREQ(Table().GetCell(1, 999), "d");
    g.Select(5, 1, 5, 1);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_STREQ(Table().GetCell(0, 4), "");

    // Paste is offered while the clipboard holds text, and only then.
    auto pasteEnabled = [&] {
        CCmdUI state;
        state.m_nID = TextLinkTableWnd::ID_PASTE;
        grid->OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        return state.m_enabled;
    };
    EXPECT_TRUE(pasteEnabled());
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Setting the image replaces the text, which leaves a clipboard with content but none that the
    // grid can paste.
    QGuiApplication::clipboard()->setImage(picture);
    EXPECT_FALSE(pasteEnabled());
}

// Drops made-up file drags on a title, on a cell near the bottom, on a print flag, and then a drag
// that carries only text. Drag events are built by hand and sent to the header's or the cells'
// viewport, each of which has to handle them.
TEST_F(MergeGridFixture, FilesDroppedFromTheShellFillTheColumnUnderTheMouse) {
    ASSERT_NE(OpenGrid(), nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Creates the named files in the temporary folder, appends their full paths to the caller's
    // vector and returns a drag payload with their file URLs. The paths are what the cells are
    // compared with afterwards.
    auto filesMime = [&](std::vector<std::string> names, std::vector<std::string>& paths) {
        auto mime = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const std::string& n : names) {
            const QString path = dir.filePath(QString::fromStdString(n));
            std::ofstream(path.toStdString()) << "x";
            paths.push_back(path.toStdString());
            urls.push_back(QUrl::fromLocalFile(path));
        }
        mime->setUrls(urls);
        return mime;
    };
    // Enter, then drop; false when the grid refused the drag.
    auto dragDrop = [&](QWidget* target, QPoint at, const QMimeData& mime) {
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        // A drop follows only an accepted enter, as in a real drag, so a refused payload is not
        // sent on.
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        Pump();
        return drop.isAccepted();
    };
    doc->SetModifiedFlag(FALSE);
    // Copied into a string so that it can still be compared after the drop, even if the table's
    // own text changes.
    const std::string titleB = Table().GetColumnTitle(1);

    // Over the title of column B: B1-B4, the title untouched.
    std::vector<std::string> four;
    auto mime = filesMime({"a.png", "写真.jpg", "c.bmp", "d.png"}, four);
    QHeaderView* header = view->horizontalHeader();
    // Section 2 is grid column 3 and so data column 1. The point is the middle of that title.
    const QPoint title(header->sectionViewportPosition(2) + header->sectionSize(2) / 2,
                       header->height() / 2);
    ASSERT_TRUE(dragDrop(header->viewport(), title, *mime));
    for (int r = 0; r < 4; ++r) {
        // Table and grid are compared separately, since a drop could fill one and leave the other
        // stale.
        EXPECT_EQ(Table().GetCell(1, r), four[static_cast<size_t>(r)]) << r;
        EXPECT_EQ(grid->GetGrid().GetTextMatrix(r + 1, 3), four[static_cast<size_t>(r)]) << r;
    }
    EXPECT_STREQ(Table().GetCell(1, 4), "");
    EXPECT_EQ(Table().GetColumnTitle(1), titleB);
    EXPECT_TRUE(doc->IsModified());

    // On a cell: from that row down, never past the last row.
    std::vector<std::string> three;
    // Assigning the new payload deletes the first one, whose drag events are already gone.
    mime = filesMime({"e.png", "f.png", "g.png"}, three);
    // Model index (998, 3) is grid cell (999, 4). It has to be scrolled into view first, as the
    // drop point is taken from where the cell is shown.
    view->scrollTo(view->model()->index(998, 3));
    Pump();
    ASSERT_TRUE(dragDrop(Viewport(), CellCentre(999, 4), *mime));
    // Three files dropped on data row 998 leave room for two, at 998 and 999, so \"g.png\" is
    // discarded and does not wrap round. The row above must stay empty.
    EXPECT_EQ(Table().GetCell(2, 998), three[0]);
    EXPECT_EQ(Table().GetCell(2, 999), three[1]);
    EXPECT_STREQ(Table().GetCell(2, 997), "");

    // Over the print flags nothing is taken; a drag without files is refused.
    view->scrollTo(view->model()->index(0, 0));
    Pump();
    std::vector<std::string> one;
    mime = filesMime({"h.png"}, one);
    // Whether the drop is accepted is left open here. What counts is that no path lands in the
    // flag column, so the flag still reads 1.
    dragDrop(Viewport(), CellCentre(2, 1), *mime);
    EXPECT_EQ(grid->GetGrid().GetTextMatrix(2, 1), "1");
    EXPECT_EQ(Table().GetPrintFlag(1), 1);
    QMimeData text;
    text.setText("plain");
    EXPECT_FALSE(dragDrop(Viewport(), CellCentre(6, 3), text));
    // Grid cell (6, 3) is data column 1, row 5, just below the four rows filled by the first drop,
    // so it should still be empty.
    EXPECT_STREQ(Table().GetCell(1, 5), "");
}

// A right click on a cell opens the edit menu, whose Ctrl+O item names what
// the path it writes is to the column: a picture's file, or a file name
// that texts and codes read. Either item puts the chosen file into the cell.
TEST_F(MergeGridFixture, TheCellMenuNamesCtrlOAfterWhatTheColumnFeeds) {
    ASSERT_NE(OpenGrid(), nullptr);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The temporary folder object lives only until the end of this statement and takes its folder
    // with it. Its unique path plus \".png\" then names a file beside it, which nothing else
    // cleans up, hence the removal at the end of the test.
    const std::string png = QTemporaryDir().path().toStdString() + ".png";
    ASSERT_TRUE(picture.save(QString::fromStdString(png)));
    CObjBase* photo = doc->CreateObject(nullptr, OBJ_GRAPHIC, 1);
    CObjBase* text = doc->CreateObject(nullptr, OBJ_TEXT, 1);
    ASSERT_NE(photo, nullptr);
    ASSERT_NE(text, nullptr);
    // Data column 0 feeds the picture and column 1 the text, which are grid columns 2 and 3 in the
    // cases below. Column 4 has no object linked to it and gets the picture wording.
    photo->GetLink().SetColumn(0);
    text->GetLink().SetColumn(1);
    COpenGrpFile::PictureMode() = COpenGrpFile::kStandard;
    const struct {
        const char* what;
        int column; // of the grid
        const char* item;
    } cases[] = {
        {"a picture's column", 2, "画像ファイルの指定(&F)\tCtrl+O"},
        {"a text's column", 3, "ファイル名の入力(&F)\tCtrl+O"},
        {"a column nothing reads", 4, "画像ファイルの指定(&F)\tCtrl+O"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string item;
        // Menu and file dialog are both modal and run inside the click, so both answers are queued
        // before the mouse is pressed. The menu's answer reads the item's text for the later
        // comparison and returns the command ID as the user's choice.
        responses.responder->AnswerNext([&](const ModalRequest& r) {
            EXPECT_EQ(r.kind, ModalKind::Menu);
            char text[128] = {};
            ::GetMenuString(r.menu, TextLinkTableWnd::ID_PICTURE_FILE, text, sizeof text,
                            MF_BYCOMMAND);
            item = text;
            return static_cast<int>(TextLinkTableWnd::ID_PICTURE_FILE);
        });
        responses.responder->AnswerFileDialog([&](const ModalRequest& r) {
            auto* files = qobject_cast<QFileDialog*>(r.widget);
            // The answer can only drive a Qt file dialog. For any other it cancels, and the cell
            // checks below then fail.
            if (!files) return IDCANCEL;
            files->selectFile(QString::fromStdString(png));
            return IDOK;
        });
        const QPoint at = CellCentre(3, c.column);
        QTest::mousePress(Viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(Viewport(), Qt::RightButton, {}, at);
        Pump();
        EXPECT_EQ(item, c.item);
        // The click hits grid row 3, which is data row 2. The path must appear in the grid as well
        // as in the table.
        EXPECT_EQ(grid->GetGrid().GetTextMatrix(3, c.column), png);
        EXPECT_STREQ(Table().GetCell(c.column - 2, 2), png.c_str());
    }
    std::remove(png.c_str());
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(MergeGridFixture, ClipTextReadsSpreadsheetForms) {
    using Block = std::vector<std::vector<std::string>>;
    // The cases cover both line endings, a final line break that adds no extra row, tabs and
    // breaks inside quotes, doubled quotes, a trailing tab that makes an empty cell, an opening
    // quote that is never closed and is kept as plain text, and empty text, which gives no rows.
    const struct {
        const char* text;
        Block cells;
    } cases[] = {
        {"a\tb\r\nc\td", {{"a", "b"}, {"c", "d"}}},
        {"a\tb\nc\td\n", {{"a", "b"}, {"c", "d"}}},
        {"\"x\ty\"\t\"l1\nl2\"\n", {{"x\ty", "l1\nl2"}}},
        {"\"q\"\"q\"\tz", {{"q\"q", "z"}}},
        {"a\t\r\n", {{"a", ""}}},
        {"\"open", {{"\"open"}}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextLinkTableWnd::ClipTextToBlock(c.text), c.cells) << c.text;
    // A block whose last cell is empty ends with a line break, while the block on the next line,
    // with a filled last cell, does not. That closing break keeps the trailing empty cell clear
    // for the reader.
    EXPECT_EQ(TextLinkTableWnd::BlockToClipText({{"a", ""}}), "a\t\r\n");
    EXPECT_EQ(TextLinkTableWnd::BlockToClipText({{"a\"b"}, {"c"}}), "\"a\"\"b\"\r\nc");
}

TEST_F(MergeGridFixture, RowAndColumnCommandsMarkTheDocumentAndRebuildPrintRows) {
    ASSERT_NE(OpenGrid(), nullptr);
    CVSFlexGrid& g = grid->GetGrid();
    // All 1000 rows are filled so that the shift can be checked down to the last row, where an
    // insert pushes rows out of the table.
    for (int r = 0; r < 1000; ++r)
        Table().SetCell(0, r, "row" + std::to_string(r));
    // A single mark in the fourth data column, used to follow column moves.
    Table().SetCell(3, 0, "D1");
    grid->Refresh(false);
    Table().BuildPrintRows();
    // Clears the modified flag before each command, so each one has to set the flag itself. The
    // command goes through the frame, which has to route it to the grid.
    auto run = [&](UINT command) {
        doc->SetModifiedFlag(FALSE);
        frame->SendCommand(command);
        Pump(1);
        EXPECT_TRUE(doc->IsModified()) << command;
    };
    // Grid rows 3-5 selected: three empty rows at data rows 2-4.
    g.Select(3, 2, 5, 2);
    run(TextLinkTableWnd::ID_INSERT_ROWS);
    EXPECT_STREQ(Table().GetCell(0, 1), "row1");
    EXPECT_STREQ(Table().GetCell(0, 2), "");
    EXPECT_STREQ(Table().GetCell(0, 4), "");
    EXPECT_STREQ(Table().GetCell(0, 5), "row2");
    // Three inserted rows move row996 to the last place, and the former last three rows are lost.
    // Deleting the rows again closes the gap but cannot bring those back.
    EXPECT_STREQ(Table().GetCell(0, 999), "row996");
    EXPECT_EQ(g.GetTextMatrix(6, 2), "row2");
    run(TextLinkTableWnd::ID_DELETE_ROWS);
    EXPECT_STREQ(Table().GetCell(0, 2), "row2");
    // Columns.
    g.Select(1, 3, 1, 4);
    run(TextLinkTableWnd::ID_INSERT_COLUMNS);
    EXPECT_STREQ(Table().GetCell(5, 0), "D1");
    EXPECT_EQ(g.GetTextMatrix(1, 7), "D1");
    run(TextLinkTableWnd::ID_DELETE_COLUMNS);
    EXPECT_STREQ(Table().GetCell(3, 0), "D1");
    // Clearing a block empties table and grid; flags stay.
    g.Select(1, 2, 2, 5);
    run(TextLinkTableWnd::ID_CLEAR);
    EXPECT_STREQ(Table().GetCell(0, 1), "");
    EXPECT_STREQ(Table().GetCell(3, 0), "");
    EXPECT_EQ(g.GetTextMatrix(1, 5), "");
    EXPECT_STREQ(Table().GetCell(0, 2), "row2");
    // Print flags for all rows, and none.
    run(TextLinkTableWnd::ID_PRINT_NONE);
    EXPECT_EQ(Table().GetRowsToPrintCount(), 0);
    EXPECT_EQ(g.GetTextMatrix(10, 1), "0");
    run(TextLinkTableWnd::ID_PRINT_ALL);
    EXPECT_GT(Table().GetRowsToPrintCount(), 0);
    // Selection commands.
    g.Select(4, 3, 6, 3);
    frame->SendCommand(TextLinkTableWnd::ID_SELECT_ROWS);
    // Selecting whole rows widens the selection to the 26 data columns, grid 2 to 27, and leaves
    // out the number and flag columns. The rows stay 4 to 6.
    EXPECT_EQ(g.GetCol(), 2);
    EXPECT_EQ(g.GetColSel(), 27);
    EXPECT_EQ(g.GetRowSel(), 6);
    frame->SendCommand(TextLinkTableWnd::ID_SELECT_ALL);
    EXPECT_EQ(g.GetRow(), 1);
    EXPECT_EQ(g.GetRowSel(), 1000);
    // The keys of the grid reach the same commands.
    g.Select(2, 2, 2, 2);
    Focus();
    doc->SetModifiedFlag(FALSE);
    // The earlier clear already emptied this cell, so the text alone proves nothing. It is the
    // modified flag that shows the key reached the command.
    Key(Qt::Key_Delete);
    EXPECT_STREQ(Table().GetCell(0, 1), "");
    EXPECT_TRUE(doc->IsModified());
    // Shift+Insert puts an empty row at data row 1. The row that was cleared before moves to 2 and
    // row2 moves to 3.
    Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_STREQ(Table().GetCell(0, 2), "");
    EXPECT_STREQ(Table().GetCell(0, 3), "row2");
    Key(Qt::Key_Space);
    EXPECT_EQ(Table().GetPrintFlag(1), 1); // Space on a data cell leaves the flags
}

TEST_F(MergeGridFixture, FontCommandsGoBelowZeroAndBack) {
    ASSERT_NE(OpenGrid(), nullptr);
    for (int i = 0; i < 10; ++i)
        frame->SendCommand(TextLinkTableWnd::ID_FONT_SMALLER);
    // Reaching -1 shows that the size is not held at zero, so code that uses the font size must
    // cope with negative values.
    EXPECT_EQ(grid->GetFontSize(), -1);
    Focus();
    Key(Qt::Key_ParenRight, Qt::ControlModifier | Qt::ShiftModifier);
    // The key sets the size back to 9 in one step from below zero. The larger command then adds
    // one.
    EXPECT_EQ(grid->GetFontSize(), 9);
    frame->SendCommand(TextLinkTableWnd::ID_FONT_LARGER);
    EXPECT_EQ(grid->GetFontSize(), 10);
}

// The rearranging dialog's answer: title entry `from` dragged onto entry
// `to`, then OK.
std::function<int(const ModalRequest&)> DragTitleThenOk(int from, int to) {
    return [from, to](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        auto* titles = qobject_cast<QListWidget*>(WidgetOfWindow(GetDlgItem(h, 1947)));
        EXPECT_NE(titles, nullptr);
        if (!titles) return IDCANCEL;
        // The text is read before the drag, since afterwards the entry at this index holds
        // something else.
        const QString moved = titles->item(from)->text();
        const QPoint a = titles->visualItemRect(titles->item(from)).center();
        const QPoint b = titles->visualItemRect(titles->item(to)).center();
        QTest::mousePress(titles->viewport(), Qt::LeftButton, {}, a);
        QTest::mouseMove(titles->viewport(), b);
        QTest::mouseRelease(titles->viewport(), Qt::LeftButton, {}, b);
        EXPECT_EQ(titles->item(to)->text(), moved);
        // Sends the OK button's own command, so the dialog stores its changes through its normal
        // handler. The returned IDOK only tells the responder how it ended.
        SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(h, IDOK)));
        return IDOK;
    };
}

TEST_F(MergeGridFixture, RearrangingSwapsTitlesAndKeepsDataOnCancel) {
    ASSERT_NE(OpenGrid(), nullptr);
    for (int c = 0; c < 3; ++c) {
        Table().SetColumnTitle(c, "T" + std::to_string(c));
        Table().SetCell(c, 0, "D" + std::to_string(c));
    }
    grid->Refresh(false);
    responses.responder->AnswerDialog(CLinkBindDlg::IDD, [](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        EXPECT_EQ(GetWindowTextUtf8(GetDlgItem(h, 1950)), "列データ (1 行目)");
        // The third title dragged onto the first.
        const int answer = DragTitleThenOk(2, 0)(r);
        auto* titles = qobject_cast<QListWidget*>(WidgetOfWindow(GetDlgItem(h, 1947)));
        // The middle title tells a swap from a move: swapping gives T2, T1, T0, while moving the
        // third title to the top would give T2, T0, T1.
        EXPECT_TRUE(titles && titles->item(1)->text() == "T1");
        return answer;
    });
    doc->SetModifiedFlag(FALSE);
    frame->SendCommand(TextLinkTableWnd::ID_REARRANGE);
    EXPECT_STREQ(Table().GetColumnTitle(0), "T2");
    EXPECT_STREQ(Table().GetColumnTitle(2), "T0");
    // Only the titles change places. The data stays in its column, so \"D0\" now stands under
    // \"T2\".
    EXPECT_STREQ(Table().GetCell(0, 0), "D0");
    EXPECT_EQ(grid->GetGrid().GetTextMatrix(0, 2), "T2");
    EXPECT_TRUE(doc->IsModified());
    // The second run cancels, and the titles must stay as the first run left them.
    responses.responder->AnswerDialog(CLinkBindDlg::IDD, IDCANCEL);
    frame->SendCommand(TextLinkTableWnd::ID_REARRANGE);
    EXPECT_STREQ(Table().GetColumnTitle(0), "T2");
    EXPECT_TRUE(responses.responder->Problems().empty());
}

// A swap of link columns, as in the rearranging dialog, then a print: the
// PDF's text is the grid's column headed by the text object's name, not the
// data that came to stand at the object's old place.
TEST_F(MergeGridFixture, ASwappedLinkColumnPrintsWhatTheGridShowsUnderItsTitle) {
    ASSERT_NE(OpenGrid(), nullptr);
    auto* text = static_cast<CObjText*>(doc->CreateObject(nullptr, OBJ_TEXT, 1));
    ASSERT_NE(text, nullptr);
    text->SetRect(RECT{20, 20, 400, 120});
    text->SetName("テキスト１");
    // The text starts out linked to data column 1, the places. The swap puts its name over column
    // 0, the names, and from then on the print must take column 0.
    text->GetLink().SetColumn(1);
    Table().SetColumnTitle(0, "バーコード１");
    Table().SetColumnTitle(1, "テキスト１");
    const char* names[] = {"Yamada", "Sato", "Suzuki"};
    const char* places[] = {"Tokyo", "Osaka", "Nagoya"};
    for (int r = 0; r < 3; ++r) {
        Table().SetCell(0, r, names[r]);
        Table().SetCell(1, r, places[r]);
    }
    Table().BuildPrintRows();
    grid->Refresh(false);
    responses.responder->AnswerDialog(CLinkBindDlg::IDD, DragTitleThenOk(1, 0));
    frame->SendCommand(TextLinkTableWnd::ID_REARRANGE);
    CVSFlexGrid& g = grid->GetGrid();
    // Looks the column up by its title, as a user would, and does not assume where it went. It
    // stays -1 if no title matches, which the assertion reports.
    int shown = -1;
    for (int c = 2; c < TextLinkTableWnd::kColumns; ++c)
        if (g.GetTextMatrix(0, c) == text->GetName()) shown = c;
    ASSERT_EQ(shown, 2) << "the grid heads column A with the text's name";
    std::vector<std::string> gridText;
    for (int r = 1; r <= 3; ++r)
        gridText.push_back(g.GetTextMatrix(r, shown));
    EXPECT_EQ(gridText, (std::vector<std::string>{"Yamada", "Sato", "Suzuki"}));

    // The print road: the print step's button, the built-in PDF printer.
    HGLOBAL devNames = CreateDevNamesBlock(kPdfPrinterName, GetPrinterPorts(kPdfPrinterName), true);
    HGLOBAL devMode = CreateDevModeBlock(kPdfPrinterName);
    SetAppPrinterBlocks(devNames, devMode);
    GlobalFree(devNames);
    GlobalFree(devMode);
    doc->SetTitle("swapped");
    // The output path is derived from the job name, which comes from the document's title, so the
    // title has to be set first.
    const std::string pdf = DefaultPdfOutput(PrintJobName(doc->GetTitle()));
    // A file left from an earlier run would satisfy the wait for the PDF at once, and the test
    // would read old text.
    std::filesystem::remove(pdf);
    frame->SendCommand(ID_STEP_PRINT);
    Pump();
    auto* printPane = dynamic_cast<CPrintPropView*>(frame->GetLeftPane());
    ASSERT_TRUE(printPane && printPane->GetPrintDialog());
    CWnd* button = printPane->GetPrintDialog()->GetDlgItem(CPrintPropDialog::IDC_PRINT);
    ASSERT_NE(button, nullptr);
    button->SendMessage(BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(pdf); }));
    Pump();
    QProcess reader;
    // The final dash sends the extracted text to standard output, where it is read without a
    // second file.
    reader.start("pdftotext", {"-enc", "UTF-8", QString::fromStdString(pdf), "-"});
    ASSERT_TRUE(reader.waitForFinished(60000));
    const QString printed = QString::fromUtf8(reader.readAllStandardOutput());
    for (const std::string& cell : gridText)
        EXPECT_TRUE(printed.contains(QString::fromStdString(cell)))
            << cell << printed.toStdString();
    // Finding the names is not enough, as a print that used both columns would pass. The places,
    // which stand at the object's old link column, must be absent.
    for (const char* place : places)
        EXPECT_FALSE(printed.contains(place)) << place;
    std::filesystem::remove(pdf);
}

TEST_F(MergeGridFixture, SortAndSerialDialogsDriveTheTable) {
    ASSERT_NE(OpenGrid(), nullptr);
    CVSFlexGrid& g = grid->GetGrid();
    Table().SetColumnTitle(0, "名前");
    Table().SetColumnTitle(1, "");
    Table().SetColumnTitle(2, "番号");
    const char* numbers[] = {"10", "9", "100"};
    for (int r = 0; r < 3; ++r)
        Table().SetCell(2, r, numbers[r]);
    grid->Refresh(false);
    // Without the second title the second key entry stands for the third
    // column; numeric, descending.
    responses.responder->AnswerDialog(CLTTSortDlg::IDD, [](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        // There are 26 data columns, and the one with the empty title is left out, so entry 1 is
        // data column 2 and not 1. Whoever reads the selection has to map the entry back to a
        // column.
        EXPECT_EQ(SendDlgItemMessage(h, 1370, CB_GETCOUNT, 0, 0), 25);
        SendDlgItemMessage(h, 1370, CB_SETCURSEL, 1, 0);
        // CheckDlgButton changes just the button it names, so the counterpart in each pair is set
        // explicitly.
        CheckDlgButton(h, 1362, BST_UNCHECKED);
        CheckDlgButton(h, 2363, BST_CHECKED);
        CheckDlgButton(h, 2364, BST_UNCHECKED);
        CheckDlgButton(h, 2365, BST_CHECKED);
        SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(h, IDOK)));
        return IDOK;
    });
    g.Select(1, 2, 1, 2);
    frame->SendCommand(TextLinkTableWnd::ID_SORT);
    // The order 100, 10, 9 can only come from comparing numbers. Compared as text, descending, it
    // would be 9, 100, 10.
    EXPECT_STREQ(Table().GetCell(2, 0), "100");
    EXPECT_STREQ(Table().GetCell(2, 1), "10");
    EXPECT_STREQ(Table().GetCell(2, 2), "9");
    EXPECT_EQ(g.GetTextMatrix(1, 4), "100");

    // Serial numbers from C5 down, three of them, from the settings' defaults.
    for (const char* entry : {"bDigit", "Begin", "Digit"})
        AppWriteProfileInt("SerialMaker", entry, 0);
    AppWriteProfileInt("SerialMaker", "Diff", 1);
    AppWriteProfileString("SerialMaker", "Head", "");
    AppWriteProfileString("SerialMaker", "Foot", "");
    responses.responder->AnswerDialog(CLinkTextSerialMakerDlg::IDD, [](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        EXPECT_EQ(GetDlgItemInt(h, 2006, nullptr, FALSE), 1u);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, 2007)));
        SetDlgItemText(h, 2006, "3");
        SetDlgItemText(h, 2003, "8");
        SetDlgItemText(h, 2009, "2");
        SetDlgItemText(h, 2004, "No.");
        SetDlgItemText(h, 2005, "-A");
        CheckDlgButton(h, CLinkTextSerialMakerDlg::IDC_FIXED, BST_CHECKED);
        // CheckDlgButton sets the mark without notifying the dialog. The click message is what
        // makes it enable the digits field, 2007.
        SendMessage(h, WM_COMMAND, MAKEWPARAM(CLinkTextSerialMakerDlg::IDC_FIXED, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(h, CLinkTextSerialMakerDlg::IDC_FIXED)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, 2007)));
        SetDlgItemText(h, 2007, "3");
        SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(h, IDOK)));
        return IDOK;
    });
    responses.responder->AnswerMessage(853, IDOK);
    // Grid cell (5, 4) is data column 2, row 4, which is C5.
    g.Select(5, 4, 5, 4);
    frame->SendCommand(TextLinkTableWnd::ID_SERIAL);
    // Starting at 8 in steps of 2 gives 8, 10 and 12. Padded to three digits and set between head
    // and foot, they fill data rows 4 to 6, so the last is \"No.012-A\" at grid row 7.
    EXPECT_STREQ(Table().GetCell(2, 4), "No.008-A");
    EXPECT_STREQ(Table().GetCell(2, 6), "No.012-A");
    EXPECT_EQ(g.GetTextMatrix(7, 4), "No.012-A");
    // The accepted values are written back to the settings, where the next opening of the dialog
    // finds them.
    EXPECT_EQ(AppGetProfileString("SerialMaker", "Head", ""), "No.");
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(MergeGridFixture, LinkSettingBindsAnObjectToAColumn) {
    ASSERT_NE(OpenGrid(), nullptr);
    CObjBase* text = doc->CreateObject(nullptr, OBJ_TEXT, 1);
    ASSERT_NE(text, nullptr);
    // -1 means not linked to a column, so the binding made in the dialog is the only source of the
    // 1 checked at the end.
    text->GetLink().SetColumn(-1);
    Table().SetColumnTitle(1, "住所");
    responses.responder->AnswerDialog(CLinkManageDlg::IDD, [](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        EXPECT_GE(SendDlgItemMessage(h, 1916, LB_GETCOUNT, 0, 0), 1);
        EXPECT_EQ(SendDlgItemMessage(h, 2243, LB_GETCOUNT, 0, 0), 26);
        EXPECT_EQ(SendDlgItemMessage(h, 1916, LB_GETCURSEL, 0, 0), 0);
        // Entry 1 of the column list is data column 1, whose title was just set. Setting the
        // selection this way sends no notification, so the bind command has to read the list
        // itself.
        SendDlgItemMessage(h, 2243, LB_SETCURSEL, 1, 0);
        SendMessage(h, WM_COMMAND, MAKEWPARAM(CLinkManageDlg::IDC_BIND, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(h, CLinkManageDlg::IDC_BIND)));
        auto* dlg = dynamic_cast<CLinkManageDlg*>(CWnd::FromHandlePermanent(h));
        EXPECT_NE(dlg, nullptr);
        if (dlg) {
            // The object list's second column must already show the title here, before OK is
            // pressed.
            EXPECT_EQ(dlg->GetObjectList().GetColumnText(0, 1), "住所");
        }
        SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(h, IDOK)));
        return IDOK;
    });
    doc->SetModifiedFlag(FALSE);
    frame->SendCommand(ID_LINK_ASSOCIATION);
    EXPECT_EQ(text->GetLink().GetColumn(), 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(responses.responder->Problems().empty());
}

namespace {

// Counts the paints a widget receives.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

} // namespace

TEST_F(MergeGridFixture, TheLinkSettingsObjectListShowsItsFocusAndRepaintsABinding) {
    ASSERT_NE(OpenGrid(), nullptr);
    CObjBase* text = doc->CreateObject(nullptr, OBJ_TEXT, 1);
    ASSERT_NE(text, nullptr);
    text->GetLink().SetColumn(-1);
    Table().SetColumnTitle(1, "住所");
    // The results are collected inside the dialog's answer and checked after it closes. If the
    // answer gives up early, these starting values make the checks fail.
    int focusDots = 0, paintsAfterBind = 0;
    bool rightCellChanged = false;
    responses.responder->AnswerDialog(CLinkManageDlg::IDD, [&](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        auto* dlg = dynamic_cast<CLinkManageDlg*>(CWnd::FromHandlePermanent(h));
        if (!dlg) return IDCANCEL;
        auto* list = qobject_cast<QListWidget*>(WidgetOfWindow(dlg->GetObjectList().m_hWnd));
        if (!list || list->count() < 1) return IDCANCEL;
        // Keyboard focus needs an active window, so the dialog is shown and activated before the
        // list takes the focus. Otherwise the focus cue might not be drawn.
        r.widget->show();
        r.widget->activateWindow();
        QApplication::setActiveWindow(r.widget);
        list->setFocus();
        Pump();
        const QRect row = list->visualItemRect(list->item(0));
        auto picture = [&] { return list->viewport()->grab().toImage(); };
        // The focused row carries the dotted cue along its top edge, over
        // the selection's colour.
        const QImage focused = picture();
        const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
        const QColor fill(GetRValue(highlight), GetGValue(highlight), GetBValue(highlight));
        // Reads one line of pixels just inside the row's top edge, leaving out both ends, and
        // counts those that differ from the selection colour. The dots of the cue are such pixels.
        for (int x = row.left() + 1; x < row.right(); ++x)
            if (focused.pixelColor(x, row.top() + 1) != fill) ++focusDots;

        // The binding shows in the right cell at once: the list repaints.
        SendDlgItemMessage(h, 2243, LB_SETCURSEL, 1, 0);
        // The counter is installed after the first grab and removed before the second, because a
        // grab makes the widget paint as well and would count as a repaint.
        PaintCounter counter;
        list->viewport()->installEventFilter(&counter);
        QTest::mouseClick(WidgetOfWindow(GetDlgItem(h, CLinkManageDlg::IDC_BIND)), Qt::LeftButton);
        Pump();
        list->viewport()->removeEventFilter(&counter);
        paintsAfterBind = counter.paints;
        const QImage bound = picture();
        // Covers the right half of the row, inset by 2 pixels so that the cue along the edges does
        // not count as a change. A row 200 wide starting at 0 has its centre at 99, so the area
        // starts at 101 and is 96 wide.
        const QRect right(row.center().x() + 2, row.top() + 2, row.width() / 2 - 4,
                          row.height() - 4);
        rightCellChanged = focused.copy(right) != bound.copy(right);
        return IDCANCEL;
    });
    frame->SendCommand(ID_LINK_ASSOCIATION);
    EXPECT_GT(focusDots, 10);
    EXPECT_GT(paintsAfterBind, 0);
    EXPECT_TRUE(rightCellChanged);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(MergeGridFixture, APhoneQrEntrySaysWhyOnEveryClickAndStaysBindable) {
    ASSERT_NE(OpenGrid(), nullptr);
    auto* qr = dynamic_cast<CObjQRCode*>(doc->CreateObject(nullptr, OBJ_QRCODE, 1));
    ASSERT_NE(qr, nullptr);
    qr->SetKind(1);
    qr->GetLink().SetColumn(-1);
    CObjBase* text = doc->CreateObject(nullptr, OBJ_TEXT, 1);
    ASSERT_NE(text, nullptr);
    // Shows that the dialog really opened. Without it, a command that did nothing would skip the
    // expectations inside the answer.
    bool ran = false;
    responses.responder->AnswerDialog(CLinkManageDlg::IDD, [&](const ModalRequest& r) {
        ran = true;
        HWND h = WindowOfWidget(r.widget);
        auto* dlg = dynamic_cast<CLinkManageDlg*>(CWnd::FromHandlePermanent(h));
        EXPECT_NE(dlg, nullptr);
        if (!dlg) return IDCANCEL;
        CObjLinkListBox& list = dlg->GetObjectList();
        auto* widget = qobject_cast<QListWidget*>(WidgetOfWindow(list.m_hWnd));
        EXPECT_NE(widget, nullptr);
        if (!widget) return IDCANCEL;
        int qrItem = -1, textItem = -1;
        for (int i = 0; i < list.GetCount(); ++i) {
            // An item's data is its index into the entries, which need not equal its place in the
            // list, so objects are found through it.
            CObjBase* obj = list.GetEntries()[list.GetItemData(i)].object;
            if (obj == qr) qrItem = i;
            if (obj == text) textItem = i;
        }
        EXPECT_GE(qrItem, 0);
        EXPECT_GE(textItem, 0);
        auto click = [&](int item) {
            QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier,
                              widget->visualItemRect(widget->item(item)).center());
            Pump(1);
        };
        CToolTip2& tip = list.GetTip();
        // The second round clicks an entry that is already selected. The tip must still appear, so
        // it cannot depend on the selection changing.
        for (int round = 0; round < 2; ++round) {
            click(qrItem);
            EXPECT_TRUE(tip.m_hWnd && IsWindowVisible(tip.m_hWnd)) << round;
            EXPECT_EQ(tip.m_text, LoadResourceString(931));
            EXPECT_EQ(list.GetCurSel(), qrItem);
        }
        click(textItem);
        // Clicking an entry that can be linked without a remark has to take the tip down again.
        EXPECT_FALSE(IsWindowVisible(tip.m_hWnd));
        // The dialog still binds it.
        click(qrItem);
        SendDlgItemMessage(h, 2243, LB_SETCURSEL, 0, 0);
        SendMessage(h, WM_COMMAND, MAKEWPARAM(CLinkManageDlg::IDC_BIND, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(h, CLinkManageDlg::IDC_BIND)));
        SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(h, IDOK)));
        return IDOK;
    });
    frame->SendCommand(ID_LINK_ASSOCIATION);
    EXPECT_TRUE(ran);
    EXPECT_EQ(qr->GetLink().GetColumn(), 0);
    // Only the selected entry may be bound, so the text must still be unlinked.
    EXPECT_EQ(text->GetLink().GetColumn(), -1);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

} // namespace

namespace {

// The text pane's link button opens the same dialog on the selected text.
TEST_F(MergeGridFixture, TextPaneLinkButtonBindsTheSelectedText) {
    ASSERT_NE(OpenGrid(), nullptr);
    CObjBase* text = doc->CreateObject(nullptr, OBJ_TEXT, 1);
    ASSERT_NE(text, nullptr);
    text->GetLink().SetColumn(-1);
    frame->SendCommand(ID_STEP_TEXT);
    Pump();
    auto* label = dynamic_cast<CVRNLabelView*>(frame->GetRightView());
    ASSERT_NE(label, nullptr);
    label->SelectObj(text, FALSE);
    // The pane is updated explicitly for the selected object, so that the text page and its link
    // button are there for the steps below.
    label->UpdatePropertyPane(label->GetFirstSelectedObj(), FALSE);
    Pump();
    auto* pane = dynamic_cast<CTextPropView*>(frame->GetLeftPane());
    ASSERT_NE(pane, nullptr);
    CTextBasePage* page =
        pane->GetTextDialog() ? pane->GetTextDialog()->GetActiveTextPage() : nullptr;
    ASSERT_NE(page, nullptr);
    HWND button = GetDlgItem(page->m_hWnd, IDC_LINK_BUTTON);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(IsWindowEnabled(button));
    // The answer picks a column but no object, so the binding reaches this text only if the dialog
    // opens with it already selected.
    responses.responder->AnswerDialog(CLinkManageDlg::IDD, [](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        SendDlgItemMessage(h, 2243, LB_SETCURSEL, 0, 0);
        SendMessage(h, WM_COMMAND, MAKEWPARAM(CLinkManageDlg::IDC_BIND, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(h, CLinkManageDlg::IDC_BIND)));
        SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(h, IDOK)));
        return IDOK;
    });
    // The dialog runs inside this call, which returns once the answer has closed it. The link can
    // therefore be checked directly afterwards.
    SendMessage(page->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_LINK_BUTTON, BN_CLICKED),
                reinterpret_cast<LPARAM>(button));
    EXPECT_EQ(text->GetLink().GetColumn(), 0);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

} // namespace
