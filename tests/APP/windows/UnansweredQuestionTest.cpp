// Questions asked before a user's work is deleted or overwritten, shown as
// real boxes: the window they stand over goes while they are up, and then
// the box itself goes without an answer. The user's designs and files must
// come through as they were.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "../shell/AppTestSupport.h"
#include "APP/frame/MainFrame.h"
#include "APP/panes/LinkEnableWarnDlg.h"
#include "APP/panes/LinkTextGrid.h"
#include "APP/panes/LinkTextPane.h"
#include "document/VRNDoc.h"
#include "merge/TextTable.h"
#include "objects/model/ObjBase.h"
#include "objects/model/ObjSet.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "resources/lumora/LumoraIds.h"

namespace fs = std::filesystem;

namespace {

constexpr UINT kLinkMode = 32974;
constexpr UINT kLinkTextStep = 1852;

QMessageBox* ShownBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
    return nullptr;
}

// What happens to the box once it is up.
enum class Fate {
    OwnerGoesThenUserSaysYes, // the window under it goes; the user still answers
    OwnerGoesThenBoxGoes,     // ... and then the box itself goes without an answer
    ClosedByWindowManager,    // the window manager's close of the box
};

// Shows the request as the program shows it to a user, and lets `fate`
// happen to it: the window it was opened over is a dialog of the test's,
// active while the question comes, as the ending warning was.
int AskForReal(const ModalRequest& request, Fate fate, bool* ownerOutlived) {
    auto* owner = new QDialog;
    owner->setWindowTitle("owner");
    owner->resize(300, 200);
    owner->show();
    QApplication::setActiveWindow(owner);
    QPointer<QDialog> watched(owner);
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, watched, fate, ownerOutlived]() mutable {
        QPointer<QMessageBox> box(ShownBox());
        if (!box) return;
        poll->stop();
        poll->deleteLater();
        delete watched.data();
        QCoreApplication::processEvents();
        if (ownerOutlived) *ownerOutlived = !box.isNull() && box->isVisible();
        if (!box) return;
        switch (fate) {
        case Fate::OwnerGoesThenUserSaysYes:
            for (QAbstractButton* b : box->buttons())
                if (box->standardButton(b) == QMessageBox::Yes) b->click();
            break;
        case Fate::OwnerGoesThenBoxGoes:
            delete box.data();
            break;
        case Fate::ClosedByWindowManager:
            box->close();
            // A box that will not close is then taken away.
            QCoreApplication::processEvents();
            if (box && box->isVisible()) delete box.data();
            break;
        }
    });
    poll->start();
    InteractiveResponder real;
    const int answer = real.Respond(request);
    delete watched.data();
    return answer;
}

class UnansweredQuestion : public testing::Test {
protected:
    void SetUp() override {
        frame = StartWithFrame(app);
        ASSERT_NE(frame, nullptr);
        const std::string paper = std::string(LUMORA_APPDIR) + "/FormData/product/L24A4.qvg";
        doc = dynamic_cast<CVRNDoc*>(app.NewDocument(paper.c_str(), 0));
        ASSERT_NE(doc, nullptr);
        frame->MoveWindow(0, 0, 1000, 760);
        frame->ShowWindow(SW_SHOW);
        Pump();
    }
    void TearDown() override { app.ExitInstance(); }

    int Real(const ModalRequest& r, UINT question, Fate fate) {
        asked = r.id == question || r.helpId == question;
        return AskForReal(r, fate, &outlived);
    }

    ResponderScope responses;
    TestApp app;
    CMainFrame* frame = nullptr;
    CVRNDoc* doc = nullptr;
    bool asked = false;
    bool outlived = false;
};

// 847: no linkable object on the front; only a Yes drops label 2's design.
TEST_F(UnansweredQuestion, NoLinkableObjectsKeepsTheOtherLabelsDesign) {
    ASSERT_NE(doc->CreateObject(nullptr, OBJ_RECT, 2), nullptr);
    for (const Fate fate : {Fate::OwnerGoesThenBoxGoes, Fate::ClosedByWindowManager,
                            Fate::OwnerGoesThenUserSaysYes}) {
        SCOPED_TRACE(static_cast<int>(fate));
        responses.responder->Clear();
        // The scripted step for 847 hands the box to the real one.
        responses.responder->AnswerDialog(CLinkEnableWarnDlg::IDD, [](const ModalRequest& r) {
            HWND h = WindowOfWidget(r.widget);
            if (!h) return IDCANCEL;
            for (int id : {CLinkEnableWarnDlg::IDC_HELP_BUTTON, CLinkEnableWarnDlg::IDC_CONTINUE})
                QTest::mouseClick(WidgetOfWindow(GetDlgItem(h, id)), Qt::LeftButton);
            return 0;
        });
        responses.responder->AnswerNext(
            [this, fate](const ModalRequest& r) { return Real(r, 847, fate); });
        frame->SendCommand(kLinkMode);
        Pump();
        EXPECT_TRUE(asked) << "847 was asked";
        EXPECT_TRUE(outlived) << "the box outlived the window it stood over";
        const bool yes = fate == Fate::OwnerGoesThenUserSaysYes;
        EXPECT_EQ(doc->IsLinkMode() != FALSE, yes);
        EXPECT_EQ(doc->GetLabelObjects(2) != nullptr, !yes) << "label 2's design";
    }
}

// 846: automatic assignment of the columns; unanswered, nothing is assigned.
TEST_F(UnansweredQuestion, AutomaticAssignmentIsNotDoneUnanswered) {
    CObjBase* text = doc->CreateObject(nullptr, OBJ_TEXT, 1);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(doc->CreateObject(nullptr, OBJ_RECT, 3), nullptr);
    responses.responder->AnswerDialog(CLinkEnableWarnDlg::IDD, [](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        if (!h) return IDCANCEL;
        QTest::mouseClick(WidgetOfWindow(GetDlgItem(h, CLinkEnableWarnDlg::IDC_CONTINUE)),
                          Qt::LeftButton);
        return 0;
    });
    responses.responder->AnswerNext(
        [this](const ModalRequest& r) { return Real(r, 846, Fate::OwnerGoesThenBoxGoes); });
    frame->SendCommand(kLinkMode);
    Pump();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(outlived);
    EXPECT_EQ(text->GetLink().GetColumn(), -1) << "no column was assigned";
}

// The save question before a changed document goes: unanswered, it stays.
TEST_F(UnansweredQuestion, TheSaveQuestionKeepsTheDocumentOpen) {
    for (const Fate fate : {Fate::OwnerGoesThenBoxGoes, Fate::ClosedByWindowManager}) {
        SCOPED_TRACE(static_cast<int>(fate));
        ASSERT_NE(doc->CreateObject(nullptr, OBJ_RECT, 1), nullptr);
        doc->SetModifiedFlag(TRUE);
        responses.responder->Clear();
        responses.responder->AnswerNext(
            [this, fate](const ModalRequest& r) { return Real(r, AFX_IDP_ASK_TO_SAVE, fate); });
        EXPECT_FALSE(doc->SaveModified());
        EXPECT_TRUE(asked);
        EXPECT_TRUE(outlived);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_NE(doc->GetLabelObjects(1), nullptr);
    }
}

// The merge table's export over an existing file: unanswered, the file stays.
TEST_F(UnansweredQuestion, AnExportDoesNotOverwriteUnanswered) {
    const fs::path target = fs::path(LUMORA_TEST_TMPDIR) / "unanswered-export.txt";
    fs::create_directories(target.parent_path());
    std::ofstream(target) << "old";
    // Link mode on, with one text on the front, answered as a user would.
    ASSERT_NE(doc->CreateObject(nullptr, OBJ_TEXT, 1), nullptr);
    responses.responder->AnswerMessage(846, IDNO);
    frame->SendCommand(kLinkMode);
    Pump();
    ASSERT_TRUE(doc->IsLinkMode());
    doc->GetMergeTable().SetCell(0, 0, "new");
    frame->SendCommand(kLinkTextStep);
    Pump();
    auto* pane = dynamic_cast<CLinkTextPropView*>(frame->GetLeftPane());
    ASSERT_NE(pane, nullptr);
    TextLinkTableWnd* grid = pane->GetActivePage();
    ASSERT_NE(grid, nullptr);
    responses.responder->AnswerFileDialog([&target](const ModalRequest& request) {
        auto* dialog = qobject_cast<QFileDialog*>(request.widget);
        if (!dialog) return IDCANCEL;
        dialog->selectNameFilter(dialog->nameFilters().value(1));
        dialog->selectFile(QString::fromStdString(target.string()));
        return IDOK;
    });
    responses.responder->AnswerNext(
        [this](const ModalRequest& r) { return Real(r, 826, Fate::OwnerGoesThenBoxGoes); });
    grid->SendMessage(WM_COMMAND, TextLinkTableWnd::ID_WRITE_TEXT, 0);
    Pump();
    EXPECT_TRUE(asked) << "826 was asked";
    EXPECT_TRUE(outlived);
    std::stringstream kept;
    kept << std::ifstream(target).rdbuf();
    EXPECT_EQ(kept.str(), "old");
}

} // namespace
