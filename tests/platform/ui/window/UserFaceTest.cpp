// The window layer as a user meets it: what dialogs paint, the pictures and
// fonts of controls, where the keyboard focus goes and how it shows.
#include "WindowTestUtil.h"

#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/controls/CtrlWrappers.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "platform/ui/dialogs/ScriptedResponder.h"

#include <QtGui/QAccessible>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Each item in the tables of this file starts from these bits and adds only its own, so a change
// here reaches every control the tests build.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// A label with a mnemonic before an edit with a spin, a push-like radio
// pair, a plain button and the default one.
const DialogItemTemplate kFaceItems[] = {
    {-1, "Static", "幅(&W) :", kChild, 0, 7, 9, 30, 8, {}},
    {1101, "Edit", "", kChild | WS_TABSTOP | WS_BORDER, 0, 40, 7, 40, 12, {}},
    {1102,
     "msctls_updown32",
     "",
     kChild | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_SETBUDDYINT,
     0,
     80,
     7,
     10,
     12,
     {}},
    {1103,
     "Button",
     "表",
     kChild | BS_AUTORADIOBUTTON | BS_PUSHLIKE | WS_GROUP | WS_TABSTOP,
     0,
     7,
     24,
     26,
     14,
     {}},
    {1104, "Button", "裏", kChild | BS_AUTORADIOBUTTON | BS_PUSHLIKE, 0, 35, 24, 26, 14, {}},
    {-1, "Static", "一覧 :", kChild | WS_GROUP, 0, 7, 42, 30, 8, {}},
    {1105, "ComboBox", "", kChild | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 40, 40, 60, 60, {}},
    {1106, "Button", "継続", kChild | WS_TABSTOP, 0, 7, 60, 50, 14, {}},
    {IDCANCEL,
     "Button",
     "キャンセル",
     kChild | WS_TABSTOP | BS_DEFPUSHBUTTON,
     0,
     60,
     60,
     50,
     14,
     {}},
};
// Positions and sizes are in dialog units, which scale with the font, so the tests ask the widgets
// for their pixel sizes instead of computing them from this table.
const DialogTemplate kFace{
    900, "face", "ＭＳ Ｐゴシック", 9, WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 0, 0,
    120, 80,     kFaceItems};

// With no items in the template, a sampled pixel comes either from the dialog's background or from
// the panel's own painting.
const DialogTemplate kPanel{901, "", "ＭＳ Ｐゴシック", 9, WS_POPUP | DS_SETFONT, 0, 0, 0, 60,
                            20,  {}};

// A panel of cells drawn in its own WM_PAINT, as the line-width panel does.
class PanelDialog : public CDialog {
protected:
    // FillRect leaves out the right and bottom edges, so the cell covers pixels 4 to 19 both ways.
    // The test's point (10, 10) falls inside it and (40, 10) on the untouched background.
    void OnPaint() override {
        CPaintDC dc(this);
        RECT cell{4, 4, 20, 20};
        CBrush red;
        red.CreateSolidBrush(RGB(255, 0, 0));
        dc.FillRect(&cell, &red);
    }
};

// Puts up the kFace dialog for the length of a test. The constructor uses EXPECT because the
// ASSERT macros return from the function they stand in, which a constructor does not allow.
struct FaceDialog {
    RecordingDialog dlg{&kFace};
    FaceDialog() {
        EXPECT_TRUE(dlg.CreateIndirect(&kFace));
        dlg.ShowWindow(SW_SHOW);
        // Keyboard focus needs an active window. Setting it through QApplication as well avoids
        // depending on when the window system grants the activation.
        QWidget* w = WidgetOfWindow(dlg.m_hWnd);
        w->activateWindow();
        QApplication::setActiveWindow(w);
        // Creating and showing the dialog may already have sent notifications. Dropping them lets
        // a test read notes as the result of its own actions.
        dlg.notes.clear();
    }
    // ComboCloseUp destroys the window itself before this runs, so a second DestroyWindow on the
    // same dialog has to stay harmless.
    ~FaceDialog() { dlg.DestroyWindow(); }
    // Finds only items with an id of their own. The two labels share -1 and have to be reached by
    // their place among the children.
    HWND Item(int id) const { return GetDlgItem(dlg.m_hWnd, id); }
    QWidget* Widget(int id) const { return WidgetOfWindow(Item(id)); }
    // The key goes to the widget of the given id, whether or not it has the focus, so a test that
    // is about focus calls SetFocus first.
    void Key(int id, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) const {
        QTest::keyClick(Widget(id), key, mods);
    }
};

TEST(DialogPainting, OwnPaintReachesTheBackBufferOverTheButtonFace) {
    PanelDialog panel;
    ASSERT_TRUE(panel.CreateIndirect(&kPanel));
    panel.ShowWindow(SW_SHOW);
    const QImage shot = BackBufferOf(panel.m_hWnd);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.pixel(10, 10), qRgb(255, 0, 0));
    // COLORREF keeps red in its lowest byte while QRgb keeps blue there, so the colour is taken
    // apart and rebuilt instead of being compared as a number.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(shot.pixel(40, 10), qRgb(GetRValue(face), GetGValue(face), GetBValue(face)));
    // The screen shows the buffer, not a throwaway DC.
    EXPECT_EQ(GrabWindowImage(panel.m_hWnd).pixel(10, 10), qRgb(255, 0, 0));
    panel.DestroyWindow();
}

// A colour swatch drawn over a push button, the way sample buttons of the
// panes are subclassed.
class SwatchButton : public CButton {
public:
    COLORREF colour = RGB(255, 0, 0);
    int paints = 0;

protected:
    // Fills the whole client area and never calls the base class, so no caption or frame is left
    // and the coloured pixels can be counted against the full area. The counter lets the test see
    // repaints that nobody asked for.
    void OnPaint() override {
        ++paints;
        CPaintDC dc(this);
        RECT r;
        GetClientRect(&r);
        CBrush brush;
        brush.CreateSolidBrush(colour);
        dc.FillRect(&r, &brush);
    }
};

const DialogItemTemplate kSwatchItems[] = {
    {1301, "Button", "見本", kChild | WS_TABSTOP, 0, 7, 7, 40, 14, {}},
    {1302, "Static", "線の太さ", kChild, 0, 7, 28, 60, 10, {}},
};
const DialogTemplate kSwatch{903, "swatch", "ＭＳ Ｐゴシック", 9, WS_POPUP | DS_SETFONT, 0, 0, 0,
                             80,  45,       kSwatchItems};

// Counts exact matches only, each comparison adding 0 or 1. A blended edge pixel does not count,
// so a result equal to the area means the colour is unbroken.
int CountOf(const QImage& img, QRgb colour) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == colour;
    return n;
}

TEST(DialogPainting, SubclassedControlsThatPaintShowTheirBufferOthersStayTheToolkits) {
    RecordingDialog dlg{&kSwatch};
    ASSERT_TRUE(dlg.CreateIndirect(&kSwatch));
    SwatchButton swatch;
    CStatic label; // subclassed without a paint of its own
    // Subclassing needs the controls to exist, so it follows CreateIndirect. It precedes
    // ShowWindow so that the first visible paint already goes through the swatch.
    ASSERT_TRUE(swatch.SubclassDlgItem(1301, &dlg));
    ASSERT_TRUE(label.SubclassDlgItem(1302, &dlg));
    dlg.ShowWindow(SW_SHOW);
    QWidget* button = WidgetOfWindow(swatch.m_hWnd);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(button->window()));
    // Taken after the window is exposed, when the layout has given the button its final size.
    const int area = button->width() * button->height();

    // The screen, the control's buffer and the dialog's picture all show the swatch.
    EXPECT_EQ(CountOf(GrabWindowImage(swatch.m_hWnd), qRgb(255, 0, 0)), area);
    EXPECT_EQ(CountOf(BackBufferOf(swatch.m_hWnd), qRgb(255, 0, 0)), area);
    // geometry() is in the parent's coordinates, which are also those of the dialog's picture, so
    // the centre needs no mapping.
    const QPoint centre = button->geometry().center();
    EXPECT_EQ(GrabWindowImage(dlg.m_hWnd).pixel(centre), qRgb(255, 0, 0));

    // An invalidated swatch repaints in its new colour.
    swatch.colour = RGB(0, 0, 255);
    swatch.Invalidate();
    EXPECT_EQ(CountOf(GrabWindowImage(swatch.m_hWnd), qRgb(0, 0, 255)), area);

    // A change the control makes on its own asks the program to paint again,
    // and painting does not ask for painting without end.
    QCoreApplication::processEvents();
    // Pending paints were drained just above, and no Invalidate follows the new colour. A count
    // above this one must therefore come from the button's own update after SetWindowText.
    const int before = swatch.paints;
    swatch.colour = RGB(0, 160, 0);
    swatch.SetWindowText("緑");
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_GT(swatch.paints, before);
    // Five rounds of events are enough for the repaint to happen. Five more must leave the count
    // alone; a paint that scheduled another paint would keep raising it.
    const int settled = swatch.paints;
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(swatch.paints, settled);
    EXPECT_EQ(CountOf(GrabWindowImage(swatch.m_hWnd), qRgb(0, 160, 0)), area);

    // The label without a paint of its own keeps the toolkit's text and no buffer.
    EXPECT_TRUE(BackBufferOf(label.m_hWnd).isNull());
    const QImage text = GrabWindowImage(label.m_hWnd);
    // Counts pixels with a grey value below 100 of 255. The limit of 20 is loose on purpose: it
    // tells drawn glyphs from an empty label without fixing how the font is rasterized.
    int ink = 0;
    for (int y = 0; y < text.height(); ++y)
        for (int x = 0; x < text.width(); ++x)
            ink += qGray(text.pixel(x, y)) < 100;
    EXPECT_GT(ink, 20);
    // The window goes while swatch and label, still attached to its controls, are alive.
    dlg.DestroyWindow();
}

TEST(DialogFont, TemplateFontReachesControlsAndFontHandlesDescribeThemselves) {
    FaceDialog d;
    LOGFONT lf{};
    HFONT font = reinterpret_cast<HFONT>(SendMessage(d.Item(1101), WM_GETFONT, 0, 0));
    ASSERT_EQ(GetObject(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_STREQ(lf.lfFaceName, "ＭＳ Ｐゴシック");
    // Nine points at 96 dots per inch are 9 * 96 / 72 = 12 pixels. The minus sign says that this
    // is the character height, not the cell height.
    EXPECT_EQ(lf.lfHeight, -12);
    // A null buffer asks for the size needed. A buffer of 4 bytes is too small for a LOGFONT and
    // gives 0, not a partial copy.
    EXPECT_EQ(GetObject(font, 0, nullptr), static_cast<int>(sizeof lf));
    EXPECT_EQ(GetObject(font, 4, &lf), 0);
    for (int id : {1101, 1106}) {
        // QFontInfo reports the font Qt really resolved, whereas QFont would only repeat the
        // family that was asked for. That is how the replacement for the template's face becomes
        // visible.
        const QFontInfo info(d.Widget(id)->font());
        EXPECT_EQ(info.family(), QStringLiteral("IPAPGothic")) << id;
        EXPECT_EQ(info.pixelSize(), 12) << id;
    }
    // The toolkit's own font list answers to the face names documents use.
    for (const char* face : {"ＭＳ Ｐゴシック", "ＭＳ ゴシック", "ＭＳ 明朝", "ＭＳ Ｐ明朝"})
        EXPECT_TRUE(QFontDatabase::hasFamily(QString::fromUtf8(face))) << face;
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("ＭＳ 明朝"))).family(), QStringLiteral("IPAMincho"));
}

TEST(ControlPictures, IconsAndBitmapsShowOnStaticsAndButtons) {
    FaceDialog d;
    // An icon static named by id in a template, and one set later.
    HWND icon = CreateWindowEx(0, "Static", "32516", WS_CHILD | WS_VISIBLE | SS_ICON, 2, 2, 20, 20,
                               d.dlg.m_hWnd, nullptr, nullptr, nullptr);
    // The cast gives null for any other widget class, so the assertion after it also fixes that a
    // static is a QLabel.
    auto* label = qobject_cast<QLabel*>(WidgetOfWindow(icon));
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->pixmap().isNull());
    // The control was made 20 by 20, and SS_ICON lets it grow to the size of its picture.
    EXPECT_EQ(label->size(), QSize(32, 32));
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(icon, STM_GETICON, 0, 0)),
              LoadIcon(nullptr, IDI_INFORMATION));
    const QImage info = label->pixmap().toImage();
    // A 32 by 32 picture has 1024 pixels. Asking for more than 100 that are not fully transparent
    // leaves room for the clear corners of an icon.
    int opaque = 0;
    for (int y = 0; y < info.height(); ++y)
        for (int x = 0; x < info.width(); ++x)
            opaque += qAlpha(info.pixel(x, y)) > 0;
    EXPECT_GT(opaque, 100); // a picture, not a transparent square

    BITMAPINFO bi{};
    // Eight pixels of 4 bytes make a row of 32 bytes, already a multiple of four. The rows need no
    // padding and the whole bitmap is 8 * 6 * 4 = 192 bytes.
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 8, 6, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    // This zeroes the fourth byte of each pixel too. BI_RGB does not use that byte, so it must not
    // be read as alpha: the icon's pixel is expected to be opaque black.
    std::memset(bits, 0, 8 * 6 * 4); // black
    SendMessage(d.Item(1106), BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    auto* button = qobject_cast<QPushButton*>(d.Widget(1106));
    EXPECT_EQ(button->iconSize(), QSize(8, 6));
    EXPECT_EQ(button->icon().pixmap(8, 6).toImage().pixel(3, 3), qRgb(0, 0, 0));
    // The static was made for an icon but takes a bitmap as well, and the new picture replaces the
    // old one in the label.
    SendMessage(icon, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    EXPECT_EQ(label->pixmap().size(), QSize(8, 6));
    // A null handle takes the picture off the button, which also ends its use of the bitmap before
    // that is deleted.
    SendMessage(d.Item(1106), BM_SETIMAGE, IMAGE_BITMAP, 0);
    EXPECT_TRUE(button->icon().isNull());
    // The static still shows the bitmap, so its window goes first and the bitmap after it.
    DestroyWindow(icon);
    DeleteObject(bitmap);
}

TEST(PushLike, RadioButtonsLookPushedAndStayExclusive) {
    FaceDialog d;
    // A radio button with BS_PUSHLIKE must come out as a QPushButton; a QRadioButton would make
    // this cast null.
    auto* front = qobject_cast<QPushButton*>(d.Widget(1103));
    auto* back = qobject_cast<QPushButton*>(d.Widget(1104));
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(front->isCheckable());
    QTest::mouseClick(front, Qt::LeftButton);
    EXPECT_TRUE(front->isChecked());
    // The message has to report the same state as the widget, since programs read the check
    // through BM_GETCHECK.
    EXPECT_EQ(SendMessage(d.Item(1103), BM_GETCHECK, 0, 0), BST_CHECKED);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_FALSE(front->isChecked());
    EXPECT_TRUE(back->isChecked());
    QTest::mouseClick(back, Qt::LeftButton); // a second press keeps it in
    EXPECT_TRUE(back->isChecked());
    SendMessage(d.Item(1103), BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(front->isChecked());
}

TEST(KeyboardFocus, TabShowsTheCueAndTheDefaultFollowsPushButtons) {
    FaceDialog d;
    auto* go = qobject_cast<QPushButton*>(d.Widget(1106));
    auto* cancel = qobject_cast<QPushButton*>(d.Widget(IDCANCEL));
    // The combo box is no push button, so while it has the focus the default stays with Cancel,
    // which carries BS_DEFPUSHBUTTON in the template.
    SetFocus(d.Item(1105));
    EXPECT_TRUE(cancel->isDefault());
    d.Key(1105, Qt::Key_Tab);
    ASSERT_EQ(GetFocus(), d.Item(1106));
    // Qt sets this attribute on the window when the focus moves by keyboard, and styles consult it
    // before drawing the focus frame.
    EXPECT_TRUE(go->window()->testAttribute(Qt::WA_KeyboardFocusChange));
    EXPECT_TRUE(go->isDefault());
    EXPECT_FALSE(cancel->isDefault());
    d.Key(1106, Qt::Key_Return);
    ASSERT_FALSE(d.dlg.notes.empty());
    // Only the last entry is compared, because the focus changes before it may have added
    // notifications of their own. Cancel must not get the Return, as 1106 is the default while it
    // has the focus.
    EXPECT_EQ(d.dlg.notes.back(), (Notification{1106, BN_CLICKED}));
    d.Key(1106, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(GetFocus(), d.Item(1105));
    EXPECT_TRUE(cancel->isDefault());
    EXPECT_FALSE(go->isDefault());
}

TEST(Mnemonics, LabelShowsItsMarkAndAltMovesToTheControlAfterIt) {
    FaceDialog d;
    // Starting on a button further down makes Alt+W cross the dialog. The label cannot take the
    // focus itself, so it goes on to the edit that follows it in the template.
    SetFocus(d.Item(1106));
    d.Key(1106, Qt::Key_W, Qt::AltModifier);
    EXPECT_EQ(GetFocus(), d.Item(1101));
    // The label keeps its text for readers and underlines the W on screen.
    HWND label = GetWindow(d.dlg.m_hWnd, GW_CHILD);
    auto* ql = qobject_cast<QLabel*>(WidgetOfWindow(label));
    ASSERT_NE(ql, nullptr);
    EXPECT_EQ(ql->text(), QString::fromUtf8("幅(W) :"));
    const QImage shot = ql->grab().toImage();
    // The underline: a row of dark pixels under the glyphs' baseline.
    bool underline = false;
    // The scan starts at half height. run counts neighbouring dark pixels and falls to 0 at a
    // lighter one: three dark, one light and four dark reach only 4, while five in a row count as
    // the line.
    for (int y = shot.height() / 2; y < shot.height() && !underline; ++y) {
        int run = 0;
        for (int x = 0; x < shot.width(); ++x) {
            run = qGray(shot.pixel(x, y)) < 100 ? run + 1 : 0;
            if (run >= 5) underline = true;
        }
    }
    EXPECT_TRUE(underline);
    // A letter nobody marks does nothing, and types nothing.
    d.Key(1101, Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(GetFocus(), d.Item(1101));
    // An Alt combination must not leave its letter in the edit that has the focus.
    EXPECT_EQ(GetWindowTextUtf8(d.Item(1101)), "");
}

// Letters several captions mark, as the text pane marks its spacings with I
// and its underline, edge and shadow boxes with S, beside one only a box
// marks.
const DialogItemTemplate kSharedItems[] = {
    {-1, "Static", "文字間 &I", kChild, 0, 4, 4, 30, 8, {}},
    {1201, "Edit", "", kChild | WS_TABSTOP | WS_BORDER, 0, 40, 4, 30, 12, {}},
    {-1, "Static", "行間 &I", kChild, 0, 4, 20, 30, 8, {}},
    {1202, "Edit", "", kChild | WS_TABSTOP | WS_BORDER, 0, 40, 20, 30, 12, {}},
    {1203, "Button", "下線 &S", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 4, 36, 50, 10, {}},
    {1204, "Button", "影 &S", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 4, 50, 50, 10, {}},
    {1205, "Button", "強調 &B", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 4, 64, 50, 10, {}},
};
// The dialog receives this table by pointer, so it does not matter that kPage uses the id 902 too.
const DialogTemplate kShared{
    902, "shared", "ＭＳ Ｐゴシック", 9, WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 0, 0,
    100, 80,       kSharedItems};

TEST(Mnemonics, ALetterSeveralCaptionsMarkMovesOnAmongThemAndPressesNothing) {
    RecordingDialog dlg(&kShared);
    ASSERT_TRUE(dlg.CreateIndirect(&kShared));
    dlg.ShowWindow(SW_SHOW);
    WidgetOfWindow(dlg.m_hWnd)->activateWindow();
    SetFocus(GetDlgItem(dlg.m_hWnd, 1205));
    const struct {
        Qt::Key key;
        int focus;
    } cases[] = {{Qt::Key_I, 1201}, {Qt::Key_I, 1202}, {Qt::Key_I, 1201}, {Qt::Key_S, 1203},
                 {Qt::Key_S, 1204}, {Qt::Key_S, 1203}, {Qt::Key_B, 1205}};
    // Each key goes to whatever control the previous case left focused, so the order of the cases
    // is part of the test. Alt+S, for instance, starts from 1201 and gives 1203, 1204 and 1203
    // again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus);
        QTest::keyClick(WidgetOfWindow(GetFocus()), c.key, Qt::AltModifier);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.focus);
    }
    // The shared letters only moved the focus; the letter one box owns pressed it.
    for (int box : {1203, 1204, 1205})
        EXPECT_EQ(IsDlgButtonChecked(dlg.m_hWnd, box), box == 1205 ? BST_CHECKED : BST_UNCHECKED)
            << box;
    // The joined string is empty only if both edits are, so one comparison shows that no letter
    // was typed into either.
    EXPECT_EQ(GetDlgItemTextUtf8(dlg.m_hWnd, 1201) + GetDlgItemTextUtf8(dlg.m_hWnd, 1202), "");
    dlg.DestroyWindow();
}

TEST(UpDownKeys, ArrowKeysInTheBuddyStepTheSpin) {
    FaceDialog d;
    // The spin has no buddy set by hand: UDS_AUTOBUDDY takes the control before it in the
    // template, edit 1101. The range is 0 to 10 and the position 4, so Up gives 5 and two Downs
    // then give 3.
    SendMessage(d.Item(1102), UDM_SETRANGE32, 0, 10);
    SendMessage(d.Item(1102), UDM_SETPOS32, 0, 4);
    SetFocus(d.Item(1101));
    d.Key(1101, Qt::Key_Up);
    EXPECT_EQ(GetWindowTextUtf8(d.Item(1101)), "5");
    d.Key(1101, Qt::Key_Down);
    d.Key(1101, Qt::Key_Down);
    EXPECT_EQ(SendMessage(d.Item(1102), UDM_GETPOS32, 0, 0), 3);
    EXPECT_EQ(GetFocus(), d.Item(1101)); // the keys did not move the focus
}

TEST(Accessibility, FieldsAreNamedAfterTheirLabels) {
    FaceDialog d;
    EXPECT_EQ(d.Widget(1101)->accessibleName(), QString::fromUtf8("幅(W) :"));
    // The spin is named too, although the edit stands between it and the label.
    EXPECT_EQ(d.Widget(1102)->accessibleName(), QString::fromUtf8("幅(W) :"));
    EXPECT_EQ(d.Widget(1105)->accessibleName(), QString::fromUtf8("一覧 :"));
    EXPECT_TRUE(d.Widget(1106)->accessibleName().isEmpty()); // buttons speak their text
    HWND list = CreateWindowEx(0, "SysListView32", "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 40,
                               40, d.dlg.m_hWnd, nullptr, nullptr, nullptr);
    // Qt keeps ownership of the interface, so it is not deleted here.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(WidgetOfWindow(list));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Table);
    DestroyWindow(list);
}

TEST(ComboCloseUp, AListNeverDroppedDoesNotCloseUp) {
    // The dialog object outlives its window here, so the notifications sent during destruction can
    // still be read from notes.
    auto d = std::make_unique<FaceDialog>();
    RecordingDialog& dlg = d->dlg;
    dlg.DestroyWindow();
    for (const Notification& n : dlg.notes)
        EXPECT_NE(n.code, static_cast<UINT>(CBN_CLOSEUP));
}

const DialogItemTemplate kPageItems[] = {
    {1201, "Edit", "", kChild | WS_TABSTOP | WS_BORDER, 0, 7, 7, 80, 12, {}},
};
const DialogTemplate kPage{902, "頁", "ＭＳ Ｐゴシック", 9, WS_CHILD | DS_SETFONT, 0, 0, 0,
                           180, 60,   kPageItems};

class TemplatePage : public CPropertyPage {
public:
    // Hands the page its template as a pointer, so no resource module has to be set up.
    TemplatePage() { m_lpDialogTemplate = &kPage; }
};

TEST(PropertySheetFace, PageShowsAboveTheTabControl) {
    TemplatePage one, two;
    CPropertySheet sheet("シート");
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    ASSERT_TRUE(sheet.Create(nullptr, WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE, 0));
    QWidget* top = WidgetOfWindow(sheet.m_hWnd);
    for (int page = 0; page < 2; ++page) {
        sheet.SetActivePage(page);
        // Read after the switch, since a page may get its window only when it is first made
        // active.
        HWND pageWnd = page == 0 ? one.m_hWnd : two.m_hWnd;
        QWidget* edit = WidgetOfWindow(GetDlgItem(pageWnd, 1201));
        ASSERT_NE(edit, nullptr);
        // What the screen shows where the page's edit stands is that edit.
        const QPoint inside = edit->mapTo(top, edit->rect().center());
        EXPECT_EQ(top->childAt(inside), edit) << page;
    }
    sheet.DestroyWindow();
}

TEST(PropertySheetFace, ModalSheetGrowsToHoldItsButtonRowAndCentresOnItsOwner) {
    // A position of 100, 80 and a size of 600 by 400 put the owner's centre at 400, 280, which the
    // sheet has to share.
    HWND owner = CreateWindowEx(0, RecorderClass(), "owner", WS_POPUP | WS_VISIBLE, 100, 80, 600,
                                400, nullptr, nullptr, nullptr, nullptr);
    TemplatePage one, two;
    CPropertySheet sheet("シート", CWnd::FromHandle(owner));
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    ScriptedResponder script;
    ScopedModalResponder scope(script);
    // The answer is queued before DoModal, which would otherwise wait for a user. The lambda runs
    // while the sheet is up, the one time its buttons can be measured, and the value it returns
    // becomes the result of DoModal.
    script.AnswerNext([&](const ModalRequest& r) {
        const QRect client = r.widget->rect();
        for (int id : {IDOK, IDCANCEL, static_cast<int>(ID_APPLY_NOW), IDHELP}) {
            QWidget* b = WidgetOfWindow(GetDlgItem(sheet.m_hWnd, id));
            EXPECT_TRUE(client.contains(b->geometry())) << id;
        }
        QWidget* ok = WidgetOfWindow(GetDlgItem(sheet.m_hWnd, IDOK));
        QWidget* help = WidgetOfWindow(GetDlgItem(sheet.m_hWnd, IDHELP));
        EXPECT_LT(ok->geometry().right(), help->geometry().left());
        RECT o, s;
        GetWindowRect(owner, &o);
        GetWindowRect(sheet.m_hWnd, &s);
        // Halving the integer sums can lose half a pixel on either side, hence the tolerance of 1.
        EXPECT_NEAR((s.left + s.right) / 2, (o.left + o.right) / 2, 1);
        EXPECT_NEAR((s.top + s.bottom) / 2, (o.top + o.bottom) / 2, 1);
        return IDCANCEL;
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(script.Problems().empty());
    DestroyWindow(owner);
}

TEST(FileDialogFilters, PatternIsNotRepeatedWhenTheDescriptionCarriesIt) {
    struct Case {
        std::string description;
        std::vector<std::string> patterns;
        std::string expected;
    };
    // Qt expects the patterns in one bracket, separated by spaces. A closing bracket that lists
    // the same patterns is written anew, so "(*.bmp;*.png)" becomes "(*.bmp *.png)", and blanks
    // after it go. An empty description leaves the bracket without a space before it.
    const Case cases[] = {
        {"ラベル文書 (*.qvd)", {"*.qvd"}, "ラベル文書 (*.qvd)"},
        {"画像", {"*.bmp", "*.png"}, "画像 (*.bmp *.png)"},
        {"画像 (*.bmp;*.png)", {"*.bmp", "*.png"}, "画像 (*.bmp *.png)"},
        {"Excelファイル (*.xls;*.xlsx;*.xlsm) ",
         {"*.xls", "*.xlsx", "*.xlsm"},
         "Excelファイル (*.xls *.xlsx *.xlsm)"},
        // A bracket that names other patterns is part of the description.
        {"文書 (*.txt)", {"*.csv"}, "文書 (*.txt) (*.csv)"},
        {"", {"*.*"}, "(*.*)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDialogNameFilter(c.description, c.patterns), c.expected) << c.description;
}

TEST(Translations, QtDialogsSpeakJapanese) {
    FaceDialog d; // the window layer is up
    // translate() returns the source text when no translation is found, so getting the English
    // words back is the sign of failure.
    const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
    EXPECT_NE(lookIn, QStringLiteral("Look in:"));
    EXPECT_FALSE(lookIn.isEmpty());
}

} // namespace
