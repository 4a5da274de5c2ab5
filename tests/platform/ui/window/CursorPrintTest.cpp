// Cursors and icons with their hot spots, and the print dialogs through the
// modal responder.
#include "WindowTestUtil.h"

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/ImageDC.h"
#include "platform/print/PrinterBlocks.h"
#include "platform/print/Printers.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Images.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/dialogs/PrintDialog.h"
#include "platform/ui/dialogs/ScriptedResponder.h"

#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// ---- icon-directory files --------------------------------------------------------
void Put16(std::vector<BYTE>& b, size_t at, uint16_t v) {
    // Copied byte by byte because the offsets into the file need not be aligned; the file format
    // expects the low byte first.
    std::memcpy(&b[at], &v, 2);
}
void Put32(std::vector<BYTE>& b, size_t at, uint32_t v) {
    std::memcpy(&b[at], &v, 4);
}

// One 4 × 4 image: 32-bit with alpha (top-left pixel clear) or 24-bit with
// an AND mask (the top row clear). Cursors carry the hot spot in the entry.
std::vector<BYTE> IconFile(uint16_t type, bool alpha, uint16_t hotX = 0, uint16_t hotY = 0) {
    const int w = 4, h = 4, bpp = alpha ? 32 : 24;
    // Rows are padded to a multiple of four bytes: 16 bytes at 32 bits, and 12 at 24 bits. The
    // one-bit mask needs half a byte per row and is padded to 4.
    const int stride = ((w * bpp / 8) + 3) & ~3;
    const int maskStride = 4;
    // Header, colour rows and mask rows: 40 + 64 + 16 = 120 bytes with alpha, 40 + 48 + 16 = 104
    // without.
    const size_t image = 40 + static_cast<size_t>(stride) * h + static_cast<size_t>(maskStride) * h;
    std::vector<BYTE> b(6 + 16 + image, 0);
    Put16(b, 2, type);
    Put16(b, 4, 1);
    b[6] = w;
    b[7] = h;
    // These two words depend on the type: a cursor entry stores its hot spot here, an icon entry
    // the colour planes and the bits per pixel.
    Put16(b, 10, type == 2 ? hotX : 1);
    Put16(b, 12, type == 2 ? hotY : static_cast<uint16_t>(bpp));
    Put32(b, 14, static_cast<uint32_t>(image));
    // The image follows the 6-byte file header and the single 16-byte entry, hence offset 22.
    Put32(b, 18, 22);
    const size_t d = 22;
    Put32(b, d, 40);
    Put32(b, d + 4, w);
    // The header counts the colour rows and the mask rows together, so a 4-pixel image states a
    // height of 8.
    Put32(b, d + 8, h * 2);
    Put16(b, d + 12, 1);
    Put16(b, d + 14, static_cast<uint16_t>(bpp));
    for (int y = 0; y < h; ++y) { // bottom-up rows
        for (int x = 0; x < w; ++x) {
            BYTE* p = &b[d + 40 + static_cast<size_t>(y) * stride + x * (bpp / 8)];
            p[0] = 0x20; // blue
            p[1] = 0x40;
            p[2] = 0xC0;
            // Rows are stored from the bottom up, so the last row written is the top one and this
            // clears the top-left pixel.
            if (alpha) p[3] = (y == h - 1 && x == 0) ? 0 : 0xFF;
        }
    }
    // The fourth mask row is the top one. Its four highest bits stand for the four pixels, and a
    // set bit leaves the ground visible.
    if (!alpha) b[d + 40 + static_cast<size_t>(stride) * h + 3 * maskStride] = 0xF0; // top row
    return b;
}

TEST(Cursors, HotSpotsAndTransparencyFromIconDirectories) {
    const auto cur = IconFile(2, true, 1, 3);
    // The loader returns an icon handle for both kinds; FALSE asks for a cursor, whose hot spot is
    // then read from the entry.
    HCURSOR cursor =
        reinterpret_cast<HCURSOR>(CreateIconFromFileBytes(cur.data(), cur.size(), FALSE, 0, 0));
    ASSERT_NE(cursor, nullptr);
    POINT hot{};
    ASSERT_TRUE(GetCursorHotSpot(cursor, &hot));
    EXPECT_EQ(hot.x, 1);
    EXPECT_EQ(hot.y, 3);
    ICONINFO info{};
    // GetIconInfo hands out new bitmaps for the colours and the mask, which the caller has to
    // delete, as done below.
    ASSERT_TRUE(GetIconInfo(CursorAsIcon(cursor), &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 1u);
    EXPECT_EQ(info.yHotspot, 3u);
    BITMAP bm{};
    GetObject(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 4);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    // Drawn, the clear pixels leave the ground; the rest take the colour.
    for (const bool alpha : {true, false}) {
        const auto ico = IconFile(1, alpha);
        HICON icon = CreateIconFromFileBytes(ico.data(), ico.size(), TRUE, 0, 0);
        ASSERT_NE(icon, nullptr);
        // The canvas is larger than the icon, which is drawn at 1,1 and so covers 1 to 4 in both
        // directions; the white border shows whether anything is painted outside it.
        COwnedImageDC dc(6, 6, 96, RGB(255, 255, 255));
        EXPECT_TRUE(DrawIcon(dc.GetSafeHdc(), 1, 1, icon));
        const QImage& img = dc.Image();
        EXPECT_EQ(img.pixel(1, 1), qRgb(255, 255, 255)) << alpha; // clear corner
        EXPECT_EQ(img.pixel(3, 3), qRgb(0xC0, 0x40, 0x20)) << alpha;
        // This is the icon's pixel 1,0. The alpha file clears just the corner, so it is coloured
        // there; the mask file clears the whole top row, so it stays white.
        EXPECT_EQ(img.pixel(2, 1), alpha ? qRgb(0xC0, 0x40, 0x20) : qRgb(255, 255, 255));
        EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255)); // outside the icon
        EXPECT_TRUE(DestroyIcon(icon));
        EXPECT_FALSE(DestroyIcon(icon)); // gone
    }

    // Damaged files give nothing.
    struct Bad {
        const char* what;
        std::function<void(std::vector<BYTE>&)> spoil;
    };
    // Each entry breaks one field of a valid file. Offsets 14 and 18 hold the image's size and
    // position; the height of 7 cannot be split into colour and mask rows; 30 bytes end inside the
    // image header; and 200 entries would need 3206 bytes.
    const Bad bad[] = {
        {"no entries", [](auto& b) { Put16(b, 4, 0); }},
        {"unknown type", [](auto& b) { Put16(b, 2, 3); }},
        {"image past the end", [](auto& b) { Put32(b, 18, 5000); }},
        {"size past the end", [](auto& b) { Put32(b, 14, 5000); }},
        {"odd height", [](auto& b) { Put32(b, 22 + 8, 7); }},
        {"truncated", [](auto& b) { b.resize(30); }},
        {"entries past the end", [](auto& b) { Put16(b, 4, 200); }},
    };
    for (const Bad& c : bad) {
        // A fresh file for each case, so that the damage does not add up and each check is tested
        // alone.
        auto b = IconFile(2, true);
        c.spoil(b);
        EXPECT_EQ(CreateIconFromFileBytes(b.data(), b.size(), FALSE, 0, 0), nullptr) << c.what;
    }
    EXPECT_TRUE(DestroyCursor(cursor));
}

TEST(Cursors, SystemShapesResourcesAndTheClassCursorOnTheWindowUnderTheMouse) {
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, IDC_WAIT), wait); // shared
    // Destroying a shared cursor reports success but leaves it in place, so the next load returns
    // the same handle.
    EXPECT_TRUE(DestroyCursor(wait));               // shared handles stay
    EXPECT_EQ(LoadCursor(nullptr, IDC_WAIT), wait);
    EXPECT_EQ(LoadCursor(nullptr, 4711), nullptr);
    EXPECT_NE(LoadIcon(nullptr, IDI_WARNING), nullptr);

    // A CURSOR resource keeps its hot spot; LoadImage gives one the caller owns.
    static const auto curBytes = IconFile(2, true, 2, 1);
    static const ImageResource images[] = {{77, ImageResourceKind::Cursor, "hand.cur", curBytes}};
    static const ResourceModule module{"cursor-test", {}, {}, {}, {}, images};
    ScopedResourceModule scope(module);
    HCURSOR hand = LoadCursor(AfxGetInstanceHandle(), 77);
    ASSERT_NE(hand, nullptr);
    // LoadCursor returns the shared handle again, whereas LoadImage without the shared flag makes
    // a separate one that the caller must destroy.
    EXPECT_EQ(LoadCursor(AfxGetInstanceHandle(), 77), hand);
    POINT hot{};
    GetCursorHotSpot(hand, &hot);
    EXPECT_EQ(hot.x, 2);
    EXPECT_EQ(hot.y, 1);
    auto own = static_cast<HCURSOR>(LoadImage(AfxGetInstanceHandle(), 77, IMAGE_CURSOR, 0, 0, 0));
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, hand);
    EXPECT_TRUE(DestroyCursor(own));
    EXPECT_EQ(LoadImage(AfxGetInstanceHandle(), 78, IMAGE_CURSOR, 0, 0, 0), nullptr);

    // The class cursor shows when the mouse moves over the client area,
    // unless the parent sets one itself.
    static bool parentTakes = false;
    WNDCLASS wc;
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // The style test limits this to the top window. The child passes WM_SETCURSOR on to
        // DefWindowProc, which asks the parent first; a TRUE from there stops the class cursor
        // from being set.
        if (m == WM_SETCURSOR && parentTakes && !(GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD))
            return TRUE;
        return DefWindowProc(h, m, w, l);
    };
    wc.hCursor = hand;
    wc.lpszClassName = "CursorTestClass";
    RegisterClass(&wc);
    HWND top = CreateWindowEx(0, "CursorTestClass", "t", WS_POPUP | WS_VISIBLE, 0, 0, 80, 80,
                              nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowEx(0, "CursorTestClass", "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 40,
                                top, nullptr, nullptr, nullptr);
    // Starts from a different cursor, so that the change to the class cursor can be seen.
    SetCursor(wait);
    QTest::mouseMove(WidgetOfWindow(child), QPoint(5, 5));
    EXPECT_EQ(GetCursor(), hand);
    SetCursor(wait);
    parentTakes = true;
    // One pixel further than before, so that it counts as a real move and the cursor is asked for
    // again.
    QTest::mouseMove(WidgetOfWindow(child), QPoint(6, 6));
    EXPECT_EQ(GetCursor(), wait);
    parentTakes = false;
    DestroyWindow(top);
    // Classes the library registers by their four traits: one name for the same four.
    const char* named = AfxRegisterWndClass(CS_DBLCLKS, hand);
    // The same style and cursor must lead to the same class name, and a change in one of them to
    // another name, so windows with equal traits share a class.
    EXPECT_STREQ(named, AfxRegisterWndClass(CS_DBLCLKS, hand));
    EXPECT_STRNE(named, AfxRegisterWndClass(0, hand));
    WNDCLASS back;
    ASSERT_TRUE(GetClassInfo(nullptr, named, &back));
    EXPECT_EQ(back.hCursor, hand);
    EXPECT_EQ(back.style, static_cast<UINT>(CS_DBLCLKS));

    // The wait cursor stays up while any holder lives.
    {
        CWaitCursor outer;
        {
            CWaitCursor inner;
            EXPECT_TRUE(IsWaitCursorShown());
        }
        // The end of the inner holder must not bring the old cursor back while the outer one
        // lives.
        EXPECT_TRUE(IsWaitCursorShown());
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_FALSE(IsWaitCursorShown());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    RECT clip{10, 20, 30, 40}, got{};
    ClipCursor(&clip);
    GetClipCursor(&got);
    EXPECT_EQ(got.left, 10);
    EXPECT_EQ(got.bottom, 40);
    // Null lifts the limit, after which the clip rectangle is the whole screen again.
    ClipCursor(nullptr);
    GetClipCursor(&got);
    EXPECT_EQ(got.right, GetSystemMetrics(SM_CXSCREEN));
}

// ---- print dialogs --------------------------------------------------------------------
template <class W> W* Find(const ModalRequest& r, const char* name) {
    // Looks a control up by its object name among the dialog's children. A missing dialog or
    // control is recorded as a failure with the name that was sought.
    W* w = r.widget ? r.widget->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(w, nullptr) << name;
    return w;
}

std::string DeviceIn(HGLOBAL devNames) {
    std::string device;
    ReadDevNames(devNames, nullptr, &device, nullptr);
    return device;
}

DEVMODEA DevModeIn(HGLOBAL block) {
    DEVMODEA dm{};
    // Copies the fixed part out of the locked block, so the caller gets a plain value and no lock
    // stays behind. Private driver bytes after the structure are not copied.
    std::memcpy(&dm, GlobalLock(block), sizeof dm);
    GlobalUnlock(block);
    return dm;
}

TEST(PrintDialog, DefaultsWithoutUiAndErrors) {
    PRINTDLG pd;
    // With this flag PrintDlg fills in both blocks without showing a dialog, so no scripted answer
    // is needed. The blocks belong to the caller and are freed below.
    pd.Flags = PD_RETURNDEFAULT;
    ASSERT_TRUE(PrintDlg(&pd));
    EXPECT_EQ(DeviceIn(pd.hDevNames), GetDefaultPrinterName());
    EXPECT_EQ(DevModeIn(pd.hDevMode).dmSize, sizeof(DEVMODEA));
    // Asking for defaults while holding blocks is refused.
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(CommDlgExtendedError(), PDERR_RETDEFFAILURE);
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
    PRINTDLG wrong;
    wrong.lStructSize = 12;
    EXPECT_FALSE(PrintDlg(&wrong));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    EXPECT_FALSE(PrintDlg(nullptr));

    CPrintDialog dialog(FALSE);
    ASSERT_TRUE(dialog.GetDefaults());
    EXPECT_EQ(dialog.GetDeviceName(), GetDefaultPrinterName());
    EXPECT_EQ(dialog.GetDriverName(), "winspool");
    // GetPrinterDC gives back the DC stored in the record, and none was requested; CreatePrinterDC
    // makes a new one, which the caller deletes.
    EXPECT_EQ(dialog.GetPrinterDC(), nullptr);
    HDC dc = dialog.CreatePrinterDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_GT(GetDeviceCaps(dc, HORZRES), 0);
    EXPECT_TRUE(DeleteDC(dc));
    GlobalFree(dialog.m_pd.hDevMode);
    GlobalFree(dialog.m_pd.hDevNames);
}

TEST(PrintDialog, AScriptFillsTheDialogAndTheRecordReturnsTheChoice) {
    ScriptedResponder script;
    ScopedModalResponder scope(script);
    struct Case {
        const char* what;
        DWORD flags;
        int from, to;         // typed into the dialog
        int wantFrom, wantTo; // pages 1-5 are there
        bool devModeCopies;
    };
    // The range is first limited to pages 1 to 5, so 3 to 9 becomes 3 to 5. If the end is then
    // below the start it is raised to it, so 4 to 2 becomes 4 to 4. The last case looks at where
    // the number of copies is stored.
    const Case cases[] = {
        {"range inside", PD_PAGENUMS, 2, 4, 2, 4, false},
        {"range past the end", PD_PAGENUMS, 3, 9, 3, 5, false},
        {"reversed range", PD_PAGENUMS, 4, 2, 4, 4, false},
        {"copies in the DEVMODE", PD_USEDEVMODECOPIES, 1, 1, 1, 1, true},
    };
    for (const Case& c : cases) {
        // The answer is queued now but runs inside PrintDlg, once the dialog exists. It may refer
        // to the current case because the call happens in the same pass of the loop.
        script.AnswerNext([&](const ModalRequest& r) {
            EXPECT_EQ(r.kind, ModalKind::PrintDialog);
            Find<QComboBox>(r, "printer")->setCurrentText("PDF");
            Find<QSpinBox>(r, "copies")->setValue(3);
            Find<QCheckBox>(r, "collate")->setChecked(true);
            Find<QRadioButton>(r, "pages")->setChecked(true);
            Find<QSpinBox>(r, "from")->setValue(c.from);
            Find<QSpinBox>(r, "to")->setValue(c.to);
            return IDOK;
        });
        PRINTDLG pd;
        pd.Flags = c.flags | PD_RETURNDC;
        pd.nMinPage = 1;
        pd.nMaxPage = 5;
        ASSERT_TRUE(PrintDlg(&pd)) << c.what;
        EXPECT_EQ(DeviceIn(pd.hDevNames), "PDF") << c.what;
        // The last case does not pass this flag in, so there it can come only from the page option
        // the script selected.
        EXPECT_TRUE(pd.Flags & PD_PAGENUMS) << c.what;
        EXPECT_TRUE(pd.Flags & PD_COLLATE) << c.what;
        EXPECT_EQ(pd.nFromPage, c.wantFrom) << c.what;
        EXPECT_EQ(pd.nToPage, c.wantTo) << c.what;
        // The 3 copies are reported in one place and the other says 1, so a program that
        // multiplies both does not print 9. With the DEVMODE flag they go to dmCopies, otherwise
        // to nCopies.
        EXPECT_EQ(pd.nCopies, c.devModeCopies ? 1 : 3) << c.what;
        EXPECT_EQ(DevModeIn(pd.hDevMode).dmCopies, c.devModeCopies ? 3 : 1) << c.what;
        ASSERT_NE(pd.hDC, nullptr) << c.what;
        EXPECT_TRUE(DeleteDC(pd.hDC));
        GlobalFree(pd.hDevMode);
        GlobalFree(pd.hDevNames);
    }

    // Cancel leaves the caller's blocks as they were, with no error.
    HGLOBAL names = CreateDevNamesBlock("PDF", "", true);
    HGLOBAL mode = CreateDevModeBlock("PDF");
    PRINTDLG pd;
    pd.hDevNames = names;
    pd.hDevMode = mode;
    script.AnswerNext([](const ModalRequest&) { return IDCANCEL; });
    EXPECT_FALSE(PrintDlg(&pd));
    // Both a cancel and a failure return FALSE; an error code of 0 is what tells them apart.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(pd.hDevNames, names);
    EXPECT_EQ(pd.hDevMode, mode);

    // OK keeps the driver's private bytes of a block made for the same printer.
    HGLOBAL extended = GlobalAlloc(GMEM_MOVEABLE, sizeof(DEVMODEA) + 4);
    auto* dm = static_cast<DEVMODEA*>(GlobalLock(extended));
    std::memcpy(dm, GlobalLock(mode), sizeof(DEVMODEA));
    GlobalUnlock(mode);
    // The block must declare its extra bytes: the driver's data starts right after the structure
    // and is dmDriverExtra bytes long.
    dm->dmDriverExtra = 4;
    std::memcpy(reinterpret_cast<BYTE*>(dm) + sizeof(DEVMODEA), "WXYZ", 4);
    GlobalUnlock(extended);
    // The first block has been copied, and the record is pointed at the extended one before the
    // next call.
    GlobalFree(mode);
    pd.hDevMode = extended;
    // Changes the copies but leaves the printer alone, so the block is updated while its private
    // bytes still belong to the right driver.
    script.AnswerNext([](const ModalRequest& r) {
        Find<QSpinBox>(r, "copies")->setValue(2);
        return IDOK;
    });
    ASSERT_TRUE(PrintDlg(&pd));
    // The size is checked first because the comparison below reads the four bytes behind the
    // structure. The result is read and freed through the record, which carries the handles
    // PrintDlg returned.
    ASSERT_EQ(GlobalSize(pd.hDevMode), sizeof(DEVMODEA) + 4);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(pd.hDevMode));
    EXPECT_EQ(std::memcmp(bytes + sizeof(DEVMODEA), "WXYZ", 4), 0);
    GlobalUnlock(pd.hDevMode);
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);

    // A damaged DEVNAMES falls back on the default printer.
    HGLOBAL damaged = GlobalAlloc(GMEM_MOVEABLE, sizeof(DEVNAMES));
    // The offsets point far past the end of a block that holds nothing but the four words of the
    // structure, so no name can be read from it.
    DEVNAMES dn{200, 300, 400, 0};
    std::memcpy(GlobalLock(damaged), &dn, sizeof dn);
    GlobalUnlock(damaged);
    PRINTDLG fallback;
    fallback.hDevNames = damaged;
    script.AnswerNext([](const ModalRequest& r) {
        // Runs while the dialog is open and looks at the printer it has preselected; the cancel
        // then leaves the damaged block to be freed here.
        EXPECT_EQ(Find<QComboBox>(r, "printer")->currentText().toStdString(),
                  GetDefaultPrinterName());
        return IDCANCEL;
    });
    EXPECT_FALSE(PrintDlg(&fallback));
    GlobalFree(damaged);
    EXPECT_TRUE(script.Problems().empty());
}

TEST(PrintDialog, PrintSetupChangesTheApplicationsPrinter) {
    // The application's printer blocks are shared state. They are reset here so that the test
    // starts clean, and again at the end so that later tests do not inherit landscape.
    ResetAppPrinterBlocks();
    ScriptedResponder script;
    ScopedModalResponder scope(script);
    script.AnswerNext([](const ModalRequest& r) {
        // Searched directly, because Find would record the expected absence as a failure.
        EXPECT_EQ(r.widget->findChild<QSpinBox*>("copies"), nullptr); // setup has no copies
        Find<QComboBox>(r, "printer")->setCurrentText("PDF");
        Find<QRadioButton>(r, "landscape")->setChecked(true);
        return IDOK;
    });
    EXPECT_EQ(AfxDoPrintSetup(nullptr), IDOK);
    EXPECT_EQ(DevModeIn(GetAppDevMode()).dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(DeviceIn(GetAppDevNames()), "PDF");
    script.AnswerNext([](const ModalRequest& r) {
        Find<QRadioButton>(r, "portrait")->setChecked(true);
        return IDCANCEL;
    });
    EXPECT_EQ(AfxDoPrintSetup(nullptr), IDCANCEL);
    // The portrait choice made before the cancel is dropped, so the orientation from the first
    // setup remains.
    EXPECT_EQ(DevModeIn(GetAppDevMode()).dmOrientation, DMORIENT_LANDSCAPE);
    ResetAppPrinterBlocks();
}

} // namespace
