// Keys in the program's modal windows, as a user at the keyboard meets them:
// the real application object with a document, its modal loops run for real,
// keys delivered through the window system's path. Each case once crashed
// the optimized program or sent the key to the window behind.
#include <gtest/gtest.h>

#include <QtGui/QFileSystemModel>
#include <QtGui/QWindow>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>

#include <QtCore/QPointer>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "../shell/AppTestSupport.h"
#include "APP/frame/MainFrame.h"
#include "APP/settings/AppProfile.h"
#include "APP/settings/ENVObject.h"
#include "APP/views/VRNLabelView.h"
#include "ModalUser.h"
#include "document/VRNDoc.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"

namespace fs = std::filesystem;

namespace {

constexpr UINT kFileOpen = 0xE101, kPrintSetup = 0xE106, kEnvSetup = 32933;
constexpr UINT kSaveAsTemplate = 32957;
constexpr UINT kTextStep = 1995, kPrintStep = 1846;
constexpr int kClearCache = 3;
const std::string kSettings = "環境設定";

bool IsFileDialog(QWidget* m) {
    return qobject_cast<QFileDialog*>(m) != nullptr;
}
bool IsMessageBox(QWidget* m) {
    return qobject_cast<QMessageBox*>(m) != nullptr;
}
bool NoModal(QWidget* m) {
    return m == nullptr;
}

class ModalKeysTest : public testing::Test {
protected:
    void SetUp() override {
        doc = StartWithShownDocument(app);
        ASSERT_NE(doc, nullptr);
        frame = app.GetMainFrame();
        frame->SendCommand(kTextStep);
        Pump();
        view = dynamic_cast<CVRNLabelView*>(frame->GetRightView());
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        doc->SetModifiedFlag(FALSE);
        app.ExitInstance();
    }

    // What the user's road left undone; empty when it ran as written.
    void ExpectRoadRan(ModalUser& user) {
        Pump();
        EXPECT_TRUE(user.Done());
        for (const std::string& p : user.problems)
            ADD_FAILURE() << p;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    TestApp app;
    CMainFrame* frame = nullptr;
    CVRNDoc* doc = nullptr;
    CVRNLabelView* view = nullptr;
};

// The open dialog closes with Escape and with its Cancel button, as often as
// it is opened: the second dialog's first key once arrived at the stack slot
// of a key whose widget had been deleted.
TEST_F(ModalKeysTest, TheOpenDialogClosesWithEscapeEachTimeItOpens) {
    ModalUser user;
    user.When(IsFileDialog, [](QWidget* m) { PressKey(m, Qt::Key_Escape); })
        .When(NoModal, [this](QWidget*) { frame->PostMessage(WM_COMMAND, kFileOpen); })
        .When(IsFileDialog,
              [](QWidget* m) {
                  QWidget* cancel = ButtonLabelled(m, "キャンセル");
                  ASSERT_NE(cancel, nullptr);
                  ClickWidget(cancel);
              })
        .When(NoModal, [this](QWidget*) { frame->PostMessage(WM_COMMAND, kFileOpen); })
        .When(IsFileDialog, [](QWidget* m) {
            PressKey(m, Qt::Key_Escape);
            PressKey(m, Qt::Key_Escape);
        });
    frame->SendCommand(kFileOpen);
    PumpUntil([&] { return user.Done(); });
    ExpectRoadRan(user);
    EXPECT_EQ(frame->GetRightView(), view);
}

// Escape closes each modal window the frame's commands open, and only it:
// the frame goes on with the same view.
TEST_F(ModalKeysTest, EscapeClosesEachModalWindowOfTheFrame) {
    for (UINT command : {kFileOpen, kPrintSetup, kEnvSetup}) {
        SCOPED_TRACE(command);
        ModalUser user;
        std::string title;
        user.When([](QWidget* m) { return m != nullptr; },
                  [&title](QWidget* m) {
                      title = TitleOf(m);
                      PressKey(m, Qt::Key_Escape);
                  });
        frame->SendCommand(command);
        ExpectRoadRan(user);
        EXPECT_FALSE(title.empty());
        EXPECT_EQ(frame->GetRightView(), view);
    }
}

// Tab, Tab, Space and Cancel in the settings, then the settings again and a
// Tab: the second dialog's first key once crashed. Cancel keeps the settings.
TEST_F(ModalKeysTest, KeysInTheSettingsTwiceAndCancelKeepsThem) {
    CENVObject& env = *app.GetEnv();
    const auto before = std::make_tuple(env.m_bGridEnable, env.m_bNetOrThick, env.m_bEasyPrint,
                                        env.m_bDpiFix, env.m_bAutoUpdate, env.m_bRssEnable);
    ModalUser user;
    user.OnWindow(kSettings,
                  [](QWidget* m) {
                      PressKey(m, Qt::Key_Tab);
                      PressKey(m, Qt::Key_Tab);
                      PressKey(m, Qt::Key_Space);
                      ClickWidget(WidgetOfWindow(::GetDlgItem(WindowOfWidget(m), IDCANCEL)));
                  })
        .When(NoModal, [this](QWidget*) { frame->PostMessage(WM_COMMAND, kEnvSetup); })
        .OnWindow(kSettings, [](QWidget* m) {
            PressKey(m, Qt::Key_Tab);
            PressKey(m, Qt::Key_Escape);
        });
    frame->SendCommand(kEnvSetup);
    PumpUntil([&] { return user.Done(); });
    ExpectRoadRan(user);
    EXPECT_EQ(std::make_tuple(env.m_bGridEnable, env.m_bNetOrThick, env.m_bEasyPrint, env.m_bDpiFix,
                              env.m_bAutoUpdate, env.m_bRssEnable),
              before);
}

// A message box over the settings takes its own Return and Escape: the
// settings stay open behind it (Return once pressed their OK as well).
TEST_F(ModalKeysTest, AMessageBoxOverTheSettingsTakesItsOwnKeys) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space}) {
        SCOPED_TRACE(QTest::toString(key));
        ModalUser user;
        bool settingsBehind = false;
        user.OnWindow(kSettings,
                      [](QWidget* m) {
                          // In front, as the user's click on it made it.
                          m->activateWindow();
                          QCoreApplication::processEvents();
                          ClickWidget(WidgetOfWindow(::GetDlgItem(WindowOfWidget(m), kClearCache)));
                      })
            .When(IsMessageBox,
                  [key, &settingsBehind](QWidget* box) {
                      // It stands over the settings, as their transient window.
                      const QWindow* handle = box->windowHandle();
                      const QWindow* over = handle ? handle->transientParent() : nullptr;
                      for (QWidget* w : QApplication::topLevelWidgets())
                          if (over && w->windowHandle() == over && TitleOf(w) == kSettings)
                              settingsBehind = true;
                      PressKey(box, key);
                  })
            .OnWindow(kSettings, [](QWidget* m) { PressKey(m, Qt::Key_Escape); });
        frame->SendCommand(kEnvSetup);
        ExpectRoadRan(user);
        EXPECT_TRUE(settingsBehind);
    }
}

// The question before a modified document goes: `n` answers いいえ (its
// mnemonic, without Alt), Escape answers キャンセル, `y` answers はい and
// saves through the Save As dialog, whose Return saves.
TEST_F(ModalKeysTest, TheSaveQuestionAnswersItsMnemonicsAndEscape) {
    const fs::path target = fs::path(LUMORA_TEST_TMPDIR) / "modal-keys-saved.qvd";
    fs::create_directories(target.parent_path());
    fs::remove(target);
    struct Case {
        Qt::Key key;
        BOOL goesOn;
        bool saved;
    };
    for (const Case& c : {Case{Qt::Key_N, TRUE, false}, Case{Qt::Key_Escape, FALSE, false},
                          Case{Qt::Key_Y, TRUE, true}}) {
        SCOPED_TRACE(QTest::toString(c.key));
        doc->SetModifiedFlag(TRUE);
        ModalUser user;
        user.When(IsMessageBox, [&c](QWidget* box) { PressKey(box, c.key); });
        if (c.saved) {
            user.When(IsFileDialog, [&target](QWidget* m) {
                auto* dialog = static_cast<QFileDialog*>(m);
                dialog->setDirectory(QString::fromStdString(target.parent_path().string()));
                QWidget* name = dialog->findChild<QWidget*>("fileNameEdit");
                ASSERT_NE(name, nullptr);
                name->setFocus();
                TypeText(name, target.filename().string());
                PressKey(m, Qt::Key_Return);
            });
        }
        EXPECT_EQ(doc->SaveModified(), c.goesOn);
        ExpectRoadRan(user);
        EXPECT_EQ(fs::exists(target), c.saved);
    }
}

// A control of the program's own panel inside the file dialog, to type in.
QWidget* PanelControl(QWidget* dialog) {
    QWidget* any = nullptr;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (!WindowOfWidget(w) || !w->isVisible()) continue;
        if (w->focusPolicy() != Qt::NoFocus && w->findChildren<QWidget*>().isEmpty()) return w;
        if (!any) any = w;
    }
    return any;
}

// Ctrl+P inside the template file dialog of the label view does nothing,
// whether the file name or a control of the program's panel in the dialog
// has the focus: the frame's print step would swap the views and free the
// dialog under its own loop. Escape in the panel closes the dialog.
TEST_F(ModalKeysTest, TheFramesKeysDoNothingInsideAModalFileDialog) {
    ModalUser user;
    int checked = 0;
    user.When(IsFileDialog, [&](QWidget* m) {
        QWidget* name = m->findChild<QWidget*>("fileNameEdit");
        QWidget* panel = PanelControl(m);
        ASSERT_NE(name, nullptr);
        ASSERT_NE(panel, nullptr);
        for (QWidget* focus : {name, panel}) {
            focus->setFocus();
            PressKey(m, Qt::Key_P, Qt::ControlModifier);
            PressKey(m, Qt::Key_K, Qt::ControlModifier);
            Pump();
            EXPECT_EQ(frame->GetRightView(), view);
            EXPECT_EQ(QApplication::activeModalWidget(), m)
                << TitleOf(QApplication::activeModalWidget());
            if (QApplication::activeModalWidget() != m) return;
            ++checked;
        }
        PressKey(m, Qt::Key_Escape);
    });
    view->SendMessage(WM_COMMAND, kSaveAsTemplate);
    ExpectRoadRan(user);
    EXPECT_EQ(checked, 2);
    EXPECT_EQ(frame->GetRightView(), view);
}

// The frame swaps its views while the template file dialog of the label view
// is up: the dialog is not the view's to free, and closes as usual.
TEST_F(ModalKeysTest, TheTemplateFileDialogOutlivesTheViewThatOpenedIt) {
    ModalUser user;
    QPointer<QWidget> dialogSeen;
    user.When(IsFileDialog,
              [&](QWidget* m) {
                  dialogSeen = m;
                  frame->SendCommand(kPrintStep);
                  Pump();
              })
        .When(IsFileDialog, [&](QWidget* m) {
            EXPECT_EQ(m, dialogSeen.data());
            PressKey(m, Qt::Key_Escape);
        });
    view->SendMessage(WM_COMMAND, kSaveAsTemplate);
    ExpectRoadRan(user);
    EXPECT_NE(frame->GetRightView(), nullptr);
}

// Into the open dialog, a folder typed at once lands in the name field that
// the label's key ファイル名(&N) reaches, and Return goes there; the folders'
// listings, which come in after the keys, pop up no list of names that would
// take the next key (on a busy machine the list once opened late and took
// Shift+Tab).
TEST_F(ModalKeysTest, AFolderTypedIntoTheOpenDialogLeavesNoListOfNamesOpen) {
    const fs::path folder = fs::path(LUMORA_TEST_TMPDIR) / "modal-keys-typed";
    fs::create_directories(folder);
    for (const char* file : {"a.qvd", "b.qvd"})
        std::ofstream(folder / file).put('\0');
    const std::string typed = folder.string() + "/";
    ModalUser user;
    std::string name;
    QString folderShown;
    bool popupAfter = true, nameKeptFocus = true;
    user.When(IsFileDialog, [&](QWidget* m) {
        PressKey(m, Qt::Key_N, Qt::AltModifier);
        TypeText(m, typed);
        if (auto* edit = m->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name = edit->text().toStdString();
        PressKey(m, Qt::Key_Return);
        auto* files = qobject_cast<QFileDialog*>(m);
        if (files) folderShown = files->directory().absolutePath();
        if (auto* model = files ? files->findChild<QFileSystemModel*>() : nullptr) {
            const QModelIndex in = model->index(QString::fromStdString(folder.string()));
            PumpUntil([model, in] { return model->rowCount(in) == 2; }, 10);
        }
        Pump(20);
        popupAfter = QApplication::activePopupWidget() != nullptr;
        // Shift+Tab goes on from the name to the files.
        PressKey(m, Qt::Key_Tab, Qt::ShiftModifier);
        QWidget* focus = QApplication::focusWidget();
        nameKeptFocus = focus && focus->objectName() == "fileNameEdit";
        PressKey(m, Qt::Key_Escape);
    });
    PressKey(WidgetOfWindow(frame->m_hWnd), Qt::Key_O, Qt::ControlModifier);
    PumpUntil([&] { return user.Done() && !QApplication::activeModalWidget(); });
    ExpectRoadRan(user);
    EXPECT_EQ(name, typed);
    EXPECT_EQ(folderShown.toStdString(), folder.string());
    EXPECT_FALSE(popupAfter);
    EXPECT_FALSE(nameKeptFocus);
}

} // namespace
