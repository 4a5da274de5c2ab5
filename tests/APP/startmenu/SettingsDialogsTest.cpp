// The two settings dialogs as the frame's commands open them: what they
// show, what they write into the settings, their limits, and that the
// profile gets the settings only when the program ends.
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include "APP/app/VersionInfoHolder.h"
#include "APP/frame/ENVFldSysDlg.h"
#include "APP/frame/ENVSetupDlg.h"
#include "APP/settings/AppProfile.h"
#include "APP/settings/ENVObject.h"
#include "APP/settings/NRegKeyEx.h"
#include "StartMenuSupport.h"
#include "platform/sys/Registry.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "resources/lumora/LumoraIds.h"

namespace {

// The driver choice is offered by a value of the application's own key.
void SetDriverChoiceFlag(bool on) {
    // The key must be the one the program itself opens, so both names are asked of the built
    // program's version information. With the initial names the path is Software\Korvex\Lumora.
    std::string company = "Korvex", product = "Lumora";
    CVersionInfoHolder version((std::string(LUMORA_APPDIR) + "/Lumora").c_str());
    version.Query("CompanyName", company);
    version.Query("ProductName", product);
    const std::string key = "Software\\" + company + "\\" + product;
    HKEY h = nullptr;
    // The key is created when it does not exist yet. ASSERT needs a function returning void and
    // leaves just this helper, so the calling test goes on with the failure recorded.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &h, nullptr),
              ERROR_SUCCESS);
    // On is a DWORD of 1; off is the absence of the value, not a stored 0. The result of the
    // deletion is ignored, so switching off twice in a row does no harm.
    if (on) {
        const DWORD one = 1;
        RegSetValueEx(h, "UniDrv", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    } else {
        RegDeleteValue(h, "UniDrv");
    }
    RegCloseKey(h);
}

bool Checked(HWND dialog, int id) {
    return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// The buffer starts zeroed, so the result is an empty string when the call writes nothing. Texts
// of 512 bytes or more would be cut.
std::string ItemText(HWND dialog, int id) {
    char text[512] = {};
    ::GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// Types into an edit as a user does: everything selected, then the keys;
// text beyond ASCII comes in as the input method hands it over.
void TypeInto(HWND dialog, int id, const QString& text) {
    // The cast yields null when the control is missing or is no line edit, and the assertion then
    // returns before the pointer is used.
    auto* edit = qobject_cast<QLineEdit*>(WidgetOfWindow(::GetDlgItem(dialog, id)));
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    // The selection makes the new text replace the old. Without it, 12.5 typed into a field
    // showing 5.0 would be added to the digits already there.
    edit->selectAll();
    // One character beyond ASCII sends the whole text through insert, which replaces the selection
    // just as typed keys do.
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

// UDM_GETPOS returns the position in the low word and an error flag in the high word, so only the
// low word is kept, read as signed. The position counts tenths of a millimetre: 125 stands for
// 12.5.
int SpinPos(HWND dialog) {
    return static_cast<int16_t>(
        LOWORD(static_cast<DWORD>(::SendDlgItemMessage(dialog, 1734, UDM_GETPOS, 0, 0))));
}

// Adds the running application's settings object to the start-menu fixture. Tests that open a
// dialog through a frame command prepare and check env; those that build a dialog themselves pass
// it a CENVObject of their own.
class SettingsDialogsTest : public StartMenuFixture {
protected:
    void SetUp() override {
        // The value lives in the registry and outlasts a test that stopped before its own
        // clean-up, so it is removed before each test of this fixture.
        SetDriverChoiceFlag(false);
        StartMenuFixture::SetUp();
        env = app.GetEnv();
        ASSERT_NE(env, nullptr);
    }
    CENVObject* env = nullptr;
};

TEST_F(SettingsDialogsTest, BothDialogsAreOnTheFileMenuAndCtrlKOpensTheEnvironment) {
    // The file menu is found by its position, the first in the bar, so moving it would break this
    // lookup.
    HMENU file = ::GetSubMenu(frame->GetMenuBar(), 0);
    std::vector<UINT> ids;
    for (int i = 0; i < ::GetMenuItemCount(file); ++i)
        ids.push_back(::GetMenuItemID(file, i));
    EXPECT_NE(std::find(ids.begin(), ids.end(), 32933u), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), 32880u), ids.end());
    // Ctrl+K from wherever the focus is in the frame: here the label view.
    const std::string paper = std::string(LUMORA_APPDIR) + "/FormData/product/L24A4.qvg";
    // The label view exists only with a document open, and the shortcut is to be pressed while
    // that view has the focus.
    ASSERT_NE(app.NewDocument(paper.c_str(), 0), nullptr);
    Pump();
    frame->ShowWindow(SW_SHOW);
    ASSERT_NE(frame->GetRightView(), nullptr);
    frame->GetRightView()->SetFocus();
    // The answer has to be waiting before the key is pressed, because the dialog is modal and
    // would otherwise find nothing to close it.
    responses.responder->AnswerDialog(IDD_ENV_SETUP, IDCANCEL);
    QTest::keyPress(WidgetOfWindow(frame->GetRightView()->m_hWnd), Qt::Key_K, Qt::ControlModifier);
    Pump();
    // The step is used up only by a dialog that really opened, so a shortcut that did nothing
    // would leave one pending.
    EXPECT_EQ(responses.responder->PendingSteps(), 0u);
    EXPECT_TRUE(responses.responder->Problems().empty());
}

TEST_F(SettingsDialogsTest, EnvironmentDialogShowsAndWritesEverySettingButSavesOnlyAtExit) {
    // The switches are given differing values, so that a control wired to its neighbour's setting
    // shows up below. The spacing is in tenths of a millimetre.
    env->m_bGridEnable = 1;
    env->m_nGridWidth = 50;
    env->m_bNetOrThick = 1;
    env->m_bEasyPrint = 0;
    env->m_bDpiFix = 1;
    env->m_bAutoUpdate = 0;
    env->m_bRssEnable = 1;
    env->m_nUniDrv = 2;
    // Read before the dialog opens, as the reference for the check that OK stores nothing. The
    // default of -1 lets a missing value compare equal to itself as well.
    const UINT storedWidth = AppGetProfileInt("ENVObject", "GridWidth", -1);
    responses.responder->AnswerDialog(IDD_ENV_SETUP, [&](const ModalRequest& r) {
        r.widget->show();
        HWND h = WindowOfWidget(r.widget);
        EXPECT_EQ(ItemText(h, 0), "") << "no control 0";
        EXPECT_TRUE(Checked(h, 1732));
        // The stored 50 appears as 5.0 in the edit, while the spin control keeps the plain 50.
        EXPECT_EQ(ItemText(h, 1733), "5.0");
        EXPECT_EQ(SpinPos(h), 50);
        // The radio pair shows one setting: m_bNetOrThick 1 selects 1918 and 0 selects 1919.
        EXPECT_TRUE(Checked(h, 1918));
        EXPECT_FALSE(Checked(h, 1919));
        // The next four checks follow m_bEasyPrint, m_bDpiFix, m_bAutoUpdate and m_bRssEnable in
        // that order, which were set to 0, 1, 0, 1.
        EXPECT_FALSE(Checked(h, 1969));
        EXPECT_TRUE(Checked(h, 1970));
        EXPECT_FALSE(Checked(h, 2197));
        EXPECT_TRUE(Checked(h, 2198));
        // The driver choice is not offered, yet holds the setting.
        for (int id : {1971, 1972, 1973}) {
            EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, id))) << id;
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, id))) << id;
        }
        // m_nUniDrv 2 belongs to the third button. It is selected although hidden, which is how OK
        // can write the same 2 back.
        EXPECT_TRUE(Checked(h, 1973));
        // The grid check switches the spacing's controls.
        ClickItem(h, 1732);
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, 1733)));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, 1734)));
        // The second click turns the grid on again; the spacing edit has to be enabled before
        // anything is typed into it.
        ClickItem(h, 1732);
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, 1733)));
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, 1734)));
        TypeInto(h, 1733, "12.5");
        // The spin position follows the typed text at once, before OK is pressed.
        EXPECT_EQ(SpinPos(h), 125);
        // Each of these clicks reverses its setting: 1919 takes the selection from 1918, and the
        // four check boxes flip from 0, 1, 0, 1 to 1, 0, 1, 0.
        for (int id : {1919, 1969, 1970, 2197, 2198})
            ClickItem(h, id);
        ClickItem(h, IDOK);
        // The click on OK has already ended the dialog, so the value returned here does not decide
        // its result.
        return 0;
    });
    frame->SendCommand(ID_ENV_SETUP);
    Pump();
    EXPECT_TRUE(responses.responder->Problems().empty());
    EXPECT_EQ(env->m_bGridEnable, 1);
    EXPECT_EQ(env->m_nGridWidth, 125);
    EXPECT_EQ(env->m_bNetOrThick, 0);
    EXPECT_EQ(env->m_bEasyPrint, 1);
    EXPECT_EQ(env->m_bDpiFix, 0);
    EXPECT_EQ(env->m_bAutoUpdate, 1);
    EXPECT_EQ(env->m_bRssEnable, 0);
    EXPECT_EQ(env->m_nUniDrv, 2);
    // Settings reach the profile when the program ends, not before.
    EXPECT_EQ(AppGetProfileInt("ENVObject", "GridWidth", -1), storedWidth);
    // TearDown calls ExitInstance once more, so the program's exit has to bear being run twice.
    app.ExitInstance();
    EXPECT_EQ(AppGetProfileInt("ENVObject", "GridWidth", -1), 125u);
    // The default of -1 tells a stored 0 from a value that was never written.
    EXPECT_EQ(AppGetProfileInt("ENVObject", "NetOrThick", -1), 0u);
    EXPECT_EQ(AppGetProfileInt("ENVObject", "RssEnable", -1), 0u);
    EXPECT_EQ(AppGetProfileInt("ENVObject", "AutoUpdate", -1), 1u);
}

TEST_F(SettingsDialogsTest, TheLabelViewRedrawsOnlyForAChangeTheSheetViewAlways) {
    const std::string paper = std::string(LUMORA_APPDIR) + "/FormData/product/L24A4.qvg";
    ASSERT_NE(app.NewDocument(paper.c_str(), 0), nullptr);
    frame->ShowWindow(SW_SHOW);
    // Queues one answer and opens the dialog once. It does not pump afterwards: painting would
    // empty the update region that the next check looks at.
    auto runDialog = [&](bool toggleGrid) {
        responses.responder->AnswerDialog(IDD_ENV_SETUP, [toggleGrid](const ModalRequest& r) {
            r.widget->show();
            HWND h = WindowOfWidget(r.widget);
            if (toggleGrid) ClickItem(h, 1732);
            ClickItem(h, IDOK);
            return 0;
        });
        frame->SendCommand(ID_ENV_SETUP);
    };
    // Asks whether the view has an update region, that is, a paint still to come. FALSE leaves the
    // background unerased, and the query does not validate the region, so asking changes nothing.
    auto waitsForPaint = [&] {
        RECT r{};
        return ::GetUpdateRect(frame->GetRightView()->m_hWnd, &r, FALSE) != FALSE;
    };
    frame->SendCommand(ID_STEP_TEXT);
    // Pumping carries out the paint that the step change caused. The assertion after it makes sure
    // that a later pending paint can come only from the dialog.
    Pump();
    ASSERT_FALSE(waitsForPaint());
    // OK is pressed with every control left as it was, so the label view has no reason to repaint.
    runDialog(false);
    EXPECT_FALSE(waitsForPaint()) << "nothing that shows in a label changed";
    runDialog(true);
    EXPECT_TRUE(waitsForPaint()) << "the grid changed";
    // The same dialog run without a change is repeated on the sheet step, where it must cause a
    // repaint.
    frame->SendCommand(ID_STEP_SHEET);
    Pump();
    ASSERT_FALSE(waitsForPaint());
    runDialog(false);
    EXPECT_TRUE(waitsForPaint()) << "the sheet view always redraws";
    EXPECT_TRUE(responses.responder->Problems().empty());
}

// Drives the dialog directly with a settings object per case and checks what IsChanged answers
// after OK. The grid switch, the shading choice and the spacing of a visible grid count; the
// spacing of a grid that stays off does not.
TEST_F(SettingsDialogsTest, OnlyChangesThatRedrawLabelsCountAsChanged) {
    struct Case {
        const char* name;
        BYTE gridBefore;
        std::function<void(HWND)> edit;
        bool changed;
    };
    const Case cases[] = {
        {"nothing", 0, [](HWND) {}, false},
        {"spacing with the grid off before and after", 0,
         [](HWND h) {
             // The grid starts off, which disables the spacing edit, so it is switched on for the
             // typing and off again. Spacing goes from 50 to 30, yet no grid is drawn before or
             // after.
             ClickItem(h, 1732);
             TypeInto(h, 1733, "3.0");
             ClickItem(h, 1732);
         },
         false},
        {"spacing with the grid on", 1, [](HWND h) { TypeInto(h, 1733, "3.0"); }, true},
        {"spacing while the grid goes off", 1,
         [](HWND h) {
             // The spacing is typed first because switching the grid off disables its edit. The
             // grid disappearing is itself a visible change.
             TypeInto(h, 1733, "3.0");
             ClickItem(h, 1732);
         },
         true},
        {"grid on", 0, [](HWND h) { ClickItem(h, 1732); }, true},
        {"shading", 0, [](HWND h) { ClickItem(h, 1919); }, true},
        {"printing and internet options", 0,
         [](HWND h) {
             // All four options flip, and the result must still be unchanged because none of them
             // shows in a label.
             for (int id : {1969, 1970, 2197, 2198})
                 ClickItem(h, id);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New settings and a new dialog for each case keep one case's edits and change flag out of
        // the next.
        CENVObject settings;
        settings.m_bGridEnable = c.gridBefore;
        settings.m_nGridWidth = 50;
        CENVSetupDlg dialog(frame, &settings);
        responses.responder->AnswerDialog(IDD_ENV_SETUP, [&](const ModalRequest& r) {
            r.widget->show();
            HWND h = WindowOfWidget(r.widget);
            c.edit(h);
            ClickItem(h, IDOK);
            return 0;
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // The flag is read after the window is gone, so it has to be kept in the dialog object
        // rather than in a control.
        EXPECT_EQ(dialog.IsChanged() != FALSE, c.changed);
    }
    // Cancel leaves the settings as they were.
    CENVObject settings;
    CENVSetupDlg dialog(frame, &settings);
    responses.responder->AnswerDialog(IDD_ENV_SETUP, [](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        ::CheckDlgButton(h, 1732, BST_CHECKED);
        ::CheckRadioButton(h, 1918, 1919, 1919);
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // 0 and 1 are what a new CENVObject holds. The controls were set to the opposite values before
    // cancelling, so a write would show here.
    EXPECT_EQ(settings.m_bGridEnable, 0);
    EXPECT_EQ(settings.m_bNetOrThick, 1);
    EXPECT_FALSE(dialog.IsChanged());
}

TEST_F(SettingsDialogsTest, GridSpacingStaysBetween1And100Millimetres) {
    struct Case {
        const char* typed;
        int stored;
    };
    // Typed millimetres are stored as tenths and held between 10 and 1000: 0.5 would be 5 and
    // becomes 10, 250 would be 2500 and becomes 1000. The two limits themselves and 7.3 pass
    // through unaltered.
    const Case cases[] = {{"0.5", 10}, {"1.0", 10}, {"250", 1000}, {"100.0", 1000}, {"7.3", 73}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CENVObject settings;
        // With the grid off the spacing edit would be disabled and could not be typed into.
        settings.m_bGridEnable = 1;
        CENVSetupDlg dialog(frame, &settings);
        responses.responder->AnswerDialog(IDD_ENV_SETUP, [&](const ModalRequest& r) {
            r.widget->show();
            HWND h = WindowOfWidget(r.widget);
            TypeInto(h, 1733, c.typed);
            ClickItem(h, IDOK);
            return 0;
        });
        // A value out of range is corrected silently: the dialog still closes with OK instead of
        // refusing the entry.
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(settings.m_nGridWidth, c.stored);
    }
}

// Does without the fixture, since the zero must be in the profile before InitInstance reads it.
// The three calls that prepare the profile otherwise match the fixture's SetUp.
TEST(StoredSettings, AStoredZeroSpacingIsReadAsTheSmallest) {
    PointAppFolderAtTheBuild();
    TestApp::MarkNotFirstRun();
    AppWriteProfileInt("ENVObject", "RssEnable", 0);
    AppWriteProfileInt("ENVObject", "GridWidth", 0);
    // Declared before the application, so it is destroyed after it and can answer dialogs for as
    // long as the application lives.
    ResponderScope responses;
    TestApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.GetEnv()->m_nGridWidth, CENVObject::kMinGridWidth);
    std::string shown;
    responses.responder->AnswerDialog(IDD_ENV_SETUP, [&](const ModalRequest& r) {
        // The text is copied out while the dialog exists; the handler then cancels, so the dialog
        // writes nothing into the settings.
        shown = ItemText(WindowOfWidget(r.widget), 1733);
        return IDCANCEL;
    });
    app.GetMainFrame()->SendCommand(ID_ENV_SETUP);
    EXPECT_EQ(shown, "1.0");
    app.ExitInstance();
    // The corrected 10 replaces the stored 0 at exit, even though the dialog was cancelled: the
    // correction was made on reading.
    EXPECT_EQ(AppGetProfileInt("ENVObject", "GridWidth", -1), 10u);
}

TEST_F(SettingsDialogsTest, TheDriverChoiceShowsWhereTheApplicationKeyAsks) {
    // The application is already running at this point, and dialogs built from now on must still
    // notice the value.
    SetDriverChoiceFlag(true);
    struct Case {
        int click; // 0: none of the three left selected
        int stored;
    };
    // Each case starts from 1, with 1972 selected. The buttons 1971, 1972 and 1973 store 0, 1 and
    // 2; with none selected, 0 is stored, the same as for 1971.
    for (const Case& c : {Case{1972, 1}, Case{1971, 0}, Case{1973, 2}, Case{0, 0}}) {
        SCOPED_TRACE(c.click);
        CENVObject settings;
        settings.m_nUniDrv = 1;
        CENVSetupDlg dialog(frame, &settings);
        responses.responder->AnswerDialog(IDD_ENV_SETUP, [&](const ModalRequest& r) {
            r.widget->show();
            HWND h = WindowOfWidget(r.widget);
            for (int id : {1971, 1972, 1973}) {
                EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(h, id))) << id;
                EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, id))) << id;
            }
            EXPECT_TRUE(Checked(h, 1972));
            // A click cannot leave a radio group without a selection, so the last case clears the
            // three buttons directly.
            if (c.click)
                ClickItem(h, c.click);
            else
                for (int id : {1971, 1972, 1973})
                    ::CheckDlgButton(h, id, BST_UNCHECKED);
            ClickItem(h, IDOK);
            return 0;
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(settings.m_nUniDrv, c.stored);
    }
    // The registry keeps the value beyond this test, and tests outside this fixture do not clear
    // it for themselves.
    SetDriverChoiceFlag(false);
}

// Field i of m_texts is shown in control 1721 + i and stored under the name i + 1 with a colon:
// field 1 is control 1722 and "2:". The limit is counted in Shift-JIS bytes, whatever the number
// of characters.
TEST_F(SettingsDialogsTest, SystemFieldsAreEditedUpTo64BytesAndSavedAtExit) {
    env->m_sysField.m_texts[0] = "株式会社ラベル";
    env->m_sysField.m_texts[9] = "end";
    for (int i = 1; i < 9; ++i)
        env->m_sysField.m_texts[i].clear();
    const std::string storedSecond = AppGetProfileString("SysField", "2:", "unset");
    QString fits, tooLong;
    // 32 characters of 2 bytes make exactly 64 and must pass; one more makes 66 and must be
    // refused.
    for (int i = 0; i < 32; ++i)
        fits += QChar(0x6F22); // 漢: 2 bytes in Shift-JIS
    tooLong = fits + QChar(0x6F22);
    const std::string message = "入力可能な文字数は64文字までです。";
    responses.responder->AnswerDialog(IDD_ENV_FLD_SYS, [&](const ModalRequest& r) {
        r.widget->show();
        HWND h = WindowOfWidget(r.widget);
        EXPECT_EQ(ItemText(h, 1721), "株式会社ラベル");
        EXPECT_EQ(ItemText(h, 1730), "end");
        EXPECT_EQ(ItemText(h, 1722), "");
        TypeInto(h, 1722, "TEL 03-0000-0000");
        // 65 bytes: refused, the dialog stays with the focus on that field.
        TypeInto(h, 1725, QString(65, QChar('a')));
        ClickItem(h, IDOK);
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(h, 1725));
        // This text has just 33 characters but 66 bytes, so a limit that counted characters would
        // let it through.
        TypeInto(h, 1725, tooLong);
        ClickItem(h, IDOK);
        // A character Shift-JIS cannot hold is refused too.
        TypeInto(h, 1725, QString::fromUtf8("絵文字😀"));
        ClickItem(h, IDOK);
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(h, 1725));
        // With 64 bytes the fourth OK is accepted and ends the dialog.
        TypeInto(h, 1725, fits);
        ClickItem(h, IDOK);
        return 0;
    });
    // These steps follow the dialog's own in the queue and are used up by the refusals inside it:
    // the 65 bytes, the 66 bytes, then the character without a Shift-JIS code, which has a message
    // of its own.
    responses.responder->AnswerText(message, IDOK)
        .AnswerText(message, IDOK)
        .AnswerMessage(3410, IDOK);
    frame->SendCommand(ID_SYSTEM_FIELDS);
    Pump();
    EXPECT_TRUE(responses.responder->Problems().empty());
    EXPECT_EQ(env->m_sysField.m_texts[0], "株式会社ラベル");
    EXPECT_EQ(env->m_sysField.m_texts[1], "TEL 03-0000-0000");
    // The setting holds the text as UTF-8, where these 32 characters take 96 bytes, so the length
    // of the stored string is not what the limit measures.
    EXPECT_EQ(env->m_sysField.m_texts[4], fits.toStdString());
    EXPECT_EQ(env->m_sysField.m_texts[9], "end");
    EXPECT_EQ(AppGetProfileString("SysField", "2:", "unset"), storedSecond);
    app.ExitInstance();
    // The second field has the name "2:" because stored names count from 1.
    EXPECT_EQ(AppGetProfileString("SysField", "2:", "unset"), "TEL 03-0000-0000");
}

// The text is typed into the control of field 2 and is still there when the dialog is cancelled,
// so only the way of closing keeps it out of the settings.
TEST_F(SettingsDialogsTest, CancelledSystemFieldsChangeNothing) {
    env->m_sysField.m_texts[2] = "before";
    responses.responder->AnswerDialog(IDD_ENV_FLD_SYS, [](const ModalRequest& r) {
        r.widget->show();
        TypeInto(WindowOfWidget(r.widget), 1723, "after");
        return IDCANCEL;
    });
    frame->SendCommand(ID_SYSTEM_FIELDS);
    EXPECT_EQ(env->m_sysField.m_texts[2], "before");
}

} // namespace
