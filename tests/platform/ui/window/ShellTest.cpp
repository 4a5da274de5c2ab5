/*
 * Runs the clipboard, pop-up menus, the file dialog and scrolling views through the calls a
 * program makes, and looks at the Qt side where the two meet. Clipboard data travels in global
 * memory blocks, written by one helper and read back by another between opening and closing the
 * clipboard. The menu and dialog tests queue their answers in a scripted responder before anything
 * modal starts, so no user is needed. The view test joins a view to a document and follows its
 * updates, scroll range and position until it leaves again.
 */
#include "WindowTestUtil.h"

#include "platform/core/TextCodec.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/ui/dialogs/ScriptedResponder.h"
#include "platform/ui/docview/View.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtWidgets/QFileDialog>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

// Copies n bytes into a new movable block, the kind the clipboard takes. A block given to
// SetClipboardData belongs to the clipboard from then on; a block kept by the test has to be freed
// with GlobalFree.
HGLOBAL Block(const void* data, size_t n) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(GlobalLock(h), data, n);
    GlobalUnlock(h);
    return h;
}

// The length is bounded by the block's size, so text without a terminator ends with the block. The
// string is copied before the unlock, after which the pointer may no longer be used.
std::string Text(HANDLE h) {
    const auto* p = static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(h)));
    std::string s(p, strnlen(p, GlobalSize(static_cast<HGLOBAL>(h))));
    GlobalUnlock(static_cast<HGLOBAL>(h));
    return s;
}

TEST(Clipboard, RegisteredFormatsTextPicturesAndFilesRoundTrip) {
    const UINT format = RegisterClipboardFormat("Lumora Objects");
    EXPECT_EQ(format, RegisterWindowMessage("Lumora Objects")); // one table of names
    const std::string cp932 = Utf8ToCp932("ラベル abc");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr)); // already open
    EmptyClipboard();
    // The zero in the middle would cut the data short if it were handled as text; all five bytes
    // must come back.
    const char payload[] = {1, 2, 3, 0, 4};
    SetClipboardData(format, Block(payload, sizeof payload));
    // The extra byte is the terminator, which CF_TEXT data must include.
    SetClipboardData(CF_TEXT, Block(cp932.c_str(), cp932.size() + 1));
    // A 40-byte header and 2 x 2 pixels of 4 bytes make 56 bytes, of which the header counts the
    // 16 of pixels.
    std::vector<uint8_t> dib(40 + 4 * 2 * 2, 0);
    BITMAPINFOHEADER bih{40, 2, 2, 1, 32, 0, 16, 0, 0, 0, 0};
    std::memcpy(dib.data(), &bih, 40);
    // A positive height means the rows are stored from the bottom up, so the first pixel in memory
    // is found at (0, 1) in the QImage, whose rows run downwards.
    reinterpret_cast<uint32_t*>(dib.data() + 40)[0] = 0x00FF0000; // bottom-left: red
    SetClipboardData(CF_DIB, Block(dib.data(), dib.size()));
    CloseClipboard();

    // The desktop sees our format under its MIME name and UTF-8 text.
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasFormat("application/x-qt-windows-mime;value=\"Lumora Objects\""));
    EXPECT_EQ(mime->text().toStdString(), "ラベル abc");
    const QImage image = qvariant_cast<QImage>(mime->imageData());
    EXPECT_EQ(image.pixel(0, 1), qRgb(255, 0, 0));

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(format));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    HANDLE back = GetClipboardData(format);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(GlobalSize(static_cast<HGLOBAL>(back)), sizeof payload);
    EXPECT_EQ(std::memcmp(GlobalLock(static_cast<HGLOBAL>(back)), payload, sizeof payload), 0);
    GlobalUnlock(static_cast<HGLOBAL>(back));
    EXPECT_EQ(Text(GetClipboardData(CF_TEXT)), cp932);
    HANDLE pic = GetClipboardData(CF_DIB);
    ASSERT_NE(pic, nullptr);
    BITMAPINFOHEADER got;
    std::memcpy(&got, GlobalLock(static_cast<HGLOBAL>(pic)), 40);
    GlobalUnlock(static_cast<HGLOBAL>(pic));
    EXPECT_EQ(got.biWidth, 2);
    CloseClipboard();

    // Text the desktop put is CP932 for the program; file lists travel as URLs.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("日本語"));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(Cp932ToUtf8(Text(GetClipboardData(CF_TEXT))), "日本語");
    // Text set from the desktop replaces the whole content, so the program's own format is gone
    // too.
    EXPECT_EQ(GetClipboardData(format), nullptr);
    EmptyClipboard();
    SetClipboardData(CF_HDROP, MakeDropFiles({"/tmp/a b.qvd", "/tmp/ラベル.qvt"}));
    CloseClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls().size(), 2);
    ASSERT_TRUE(OpenClipboard(nullptr));
    auto drop = static_cast<HDROP>(GetClipboardData(CF_HDROP));
    ASSERT_NE(drop, nullptr);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    char path[64];
    DragQueryFile(drop, 1, path, sizeof path);
    // Compared with the UTF-8 literal directly: paths are not turned into CP932 as the text above
    // is.
    EXPECT_STREQ(path, "/tmp/ラベル.qvt");
    CloseClipboard();
}

TEST(Clipboard, DamagedDropListsReadNothingPastTheBlock) {
    DROPFILES header{400, {0, 0}, FALSE, FALSE}; // the list would start past the end
    HGLOBAL h = Block(&header, sizeof header);
    EXPECT_EQ(DragQueryFile(h, 0xFFFFFFFF, nullptr, 0), 0u);
    GlobalFree(h);
    // Four characters follow the header with no terminator after them. The offset set below is
    // valid, so the missing end is all that is wrong with the list, and it counts as empty.
    std::vector<char> unterminated(sizeof(DROPFILES) + 4, 'x');
    header.pFiles = sizeof(DROPFILES);
    std::memcpy(unterminated.data(), &header, sizeof header);
    h = Block(unterminated.data(), unterminated.size());
    EXPECT_EQ(DragQueryFile(h, 0xFFFFFFFF, nullptr, 0), 0u);
    GlobalFree(h);
}

// ---- menus ----------------------------------------------------------------------------
class MenuOwner : public CWnd {
public:
    std::vector<UINT> commands;
    int inits = 0;
    MenuOwner() {
        // Item 300 lies outside this range on purpose, so the update pass finds no handler for it.
        MapCommandRange(100, 200, [this](UINT id) { commands.push_back(id); });
        MapUpdateUI(101, [](CCmdUI* ui) { ui->Enable(FALSE); });
        MapUpdateUI(102, [](CCmdUI* ui) { ui->SetCheck(1); });
    }
    // The update pass runs each time a popup is about to open, so the states checked after
    // TrackPopupMenu are those the handlers set here.
    void OnInitMenuPopup(CMenu* popup, UINT, BOOL) override {
        ++inits;
        UpdateMenuItems(popup, this, TRUE);
    }
};

TEST(Menus, PopupsRunThroughTheResponderAfterTheUpdatePass) {
    MenuOwner owner;
    owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr);
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 100, "一");
    menu.AppendMenu(MF_STRING, 101, "二");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 102, "三");
    menu.AppendMenu(MF_STRING, 300, "no handler");
    ScriptedResponder script;
    ScopedModalResponder scope(script);
    // One answer for each of the three TrackPopupMenu calls below, used in this order; 0 stands
    // for closing the menu without a choice.
    script.AnswerMenu(100).AnswerMenu(102).AnswerMenu(0);
    // With TPM_RETURNCMD the choice is only returned. No command follows, which is why 100 is
    // missing from the commands checked later.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 100);
    EXPECT_EQ(owner.inits, 1);
    EXPECT_EQ(menu.GetMenuState(101, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(menu.GetMenuState(102, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(menu.GetMenuState(300, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED); // nobody runs it
    EXPECT_TRUE(menu.TrackPopupMenu(0, 10, 10, &owner));                    // posted as a command
    // The chosen command waits in the message queue and reaches the owner only when the queue is
    // pumped.
    PumpMessages();
    EXPECT_EQ(owner.commands, (std::vector<UINT>{102}));
    EXPECT_FALSE(menu.TrackPopupMenu(0, 10, 10, &owner)); // dismissed
    EXPECT_TRUE(script.Problems().empty());
    // Commands of disabled items do not run from accelerators either.
    owner.SendMessage(WM_COMMAND, 101, 0);
    EXPECT_EQ(owner.commands, (std::vector<UINT>{102}));
    owner.DestroyWindow();
}

// ---- file dialog -----------------------------------------------------------------------
TEST(FileDialog, FiltersAndAScriptedChoice) {
    // Labels and patterns alternate between the bars, and a semicolon separates the patterns of
    // one entry. A label with no pattern after it gives no entry at all.
    const auto filters = ParseFileFilter("テンプレートファイル (*.qvt)|*.qvt|画像|*.bmp;*.jpg||");
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].first, "テンプレートファイル (*.qvt)");
    EXPECT_EQ(filters[1].second, (std::vector<std::string>{"*.bmp", "*.jpg"}));
    EXPECT_TRUE(ParseFileFilter("dangling").empty());

    const std::string path = std::string(LUMORA_TEST_TMPDIR) + "/pick.qvt";
    // The dialog below asks for an existing file. The temporary stream closes at the end of this
    // statement, so the file is complete by then.
    std::ofstream(path) << "x";
    ScriptedResponder script;
    ScopedModalResponder scope(script);
    // Runs inside DoModal while the dialog exists, and its return value becomes the result of
    // DoModal.
    script.AnswerFileDialog([&](const ModalRequest& r) {
        auto* dialog = qobject_cast<QFileDialog*>(r.widget);
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->nameFilters().size(), 1);
        dialog->selectFile(QString::fromStdString(path));
        return IDOK;
    });
    CFileDialog dlg(TRUE, "qvt", nullptr, OFN_FILEMUSTEXIST,
                    "テンプレートファイル (*.qvt)|*.qvt||");
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetFileName(), "pick.qvt");
    EXPECT_EQ(dlg.GetFileTitle(), "pick");
    EXPECT_EQ(dlg.GetFileExt(), "qvt");
    // The only queued answer has been used by the first dialog.
    CFileDialog cancelled(FALSE);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL); // unscripted: cancelled
}

// ---- views -----------------------------------------------------------------------------
class CountingView : public CScrollView {
public:
    int updates = 0;
    void OnUpdate(CView*, LPARAM, CObject*) override { ++updates; }
    void OnDraw(CDC* dc) override;
};

void CountingView::OnDraw(CDC*) {}

TEST(Views, JoinTheirDocumentAndScroll) {
    CDocument doc;
    CountingView view;
    ASSERT_TRUE(
        view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr));
    view.SetDocument(&doc);
    EXPECT_EQ(doc.GetViews().size(), 1u);
    doc.UpdateAllViews(nullptr, 5);
    // Exactly one: joining the document has not called OnUpdate by itself.
    EXPECT_EQ(view.updates, 1);
    view.SetScrollSizes(MM_TEXT, SIZE{500, 100});
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    view.GetScrollInfo(SB_HORZ, &si);
    // The range includes both ends, so 500 units run from 0 to 499.
    EXPECT_EQ(si.nMax, 499);
    RECT client;
    view.GetClientRect(&client);
    EXPECT_EQ(static_cast<int>(si.nPage), client.right);
    view.ScrollToPosition(POINT{100, 0});
    EXPECT_EQ(view.GetScrollPosition().x, 100);
    view.SetScrollSizes(MM_TEXT, SIZE{100, 100}); // fits: no bars, back at 0
    EXPECT_EQ(view.GetScrollPosition().x, 0);
    view.GetClientRect(&client);
    EXPECT_EQ(client.right, 200);
    view.DestroyWindow();
    // Leaving the document is a separate step after the window is gone; it takes the view off the
    // document's list.
    view.SetDocument(nullptr);
    EXPECT_TRUE(doc.GetViews().empty());
}

} // namespace
