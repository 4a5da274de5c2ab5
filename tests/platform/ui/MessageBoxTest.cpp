/*
 * Checks where a modal box gets its answer. Requests go to the responder in scope: a scripted one
 * answers from queued steps and records what was shown, while the standard one opens a QMessageBox
 * or, without a GUI application, answers by itself. A worker's request either waits for the GUI
 * thread or, under the HandOver policy, is answered at once and shown later from a queue. Qt
 * allows one application object at a time, so the tests that need one create it as a local, ahead
 * of the responder and policy scopes, which therefore end before it.
 */
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "platform/ui/dialogs/ScriptedResponder.h"
#include "resources/lumora/LumoraResources.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QScreen>
#include <QtGui/QTextLayout>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

TEST(MessageBoxButtons, FollowTheBoxType) {
    struct Case {
        UINT type;
        std::vector<int> ids;
        int defaultId;
        // 0 means that Escape has no answer, as in boxes without a Cancel button or a lone OK.
        int escapeId;
    };
    const Case cases[] = {
        {MB_OK, {IDOK}, IDOK, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, {IDOK, IDCANCEL}, IDOK, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL, IDCANCEL},
        {MB_YESNO, {IDYES, IDNO}, IDYES, 0},
        {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO, 0},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, IDABORT, 0},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY, IDCANCEL},
        {MB_OK | MB_DEFBUTTON3, {IDOK}, IDOK, IDOK}, // no third button: the first is default
        {0x0F, {IDOK}, IDOK, IDOK},                  // unknown type: a plain OK box
    };
    for (const auto& c : cases) {
        // The default-button flag is an index into the buttons: MB_YESNO with MB_DEFBUTTON2 has
        // Yes and No, so the second, IDNO, is the default. An index past the last button falls
        // back to the first.
        const MessageBoxButtons b = GetMessageBoxButtons(c.type);
        // The first count entries of ids are the buttons, so just those are compared.
        EXPECT_EQ(std::vector<int>(b.ids, b.ids + b.count), c.ids) << std::hex << c.type;
        EXPECT_EQ(b.defaultId, c.defaultId) << std::hex << c.type;
        EXPECT_EQ(b.escapeId, c.escapeId) << std::hex << c.type;
    }
}

TEST(ScriptedResponder, AnswersByStringIdAndRecordsWhatWasShown) {
    // String ids such as 917 are looked up in the resource module in scope, so this has to be
    // alive while boxes are shown by id.
    ScopedResourceModule lumora(LumoraResourceModule());
    ScriptedResponder script;
    ScopedModalResponder scope(script);
    // Steps are used up in the order they are added. One waits for a string id, the other for a
    // text, since a box made from plain text has the id 0.
    script.AnswerMessage(917, IDYES).AnswerText("保存しますか?", IDCANCEL);

    EXPECT_EQ(AfxMessageBox(917, MB_YESNO | MB_ICONWARNING), IDYES);
    EXPECT_EQ(AfxMessageBox(std::string("保存しますか?"), MB_YESNOCANCEL, 42), IDCANCEL);
    // No steps are left, so the box gets its default button. It is recorded as unscripted but does
    // not count as a problem, unlike a box that comes while another step is expected.
    EXPECT_EQ(AfxMessageBox(910, MB_ICONWARNING, 7), IDOK); // unscripted OK box

    const auto shown = script.Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].id, 917u);
    EXPECT_EQ(shown[0].text, "オブジェクトの配置可能領域を越えています。この操作は中止されました");
    EXPECT_EQ(shown[0].type, MB_YESNO | MB_ICONWARNING);
    EXPECT_EQ(shown[0].helpId, 917u); // -1 means the string id, as the class library does
    EXPECT_EQ(shown[0].Describe(), "message 917 was shown, answered Yes");
    EXPECT_EQ(shown[1].id, 0u);
    EXPECT_EQ(shown[1].helpId, 42u);
    EXPECT_EQ(shown[2].text, "ファイルのバージョンが異なります。");
    EXPECT_EQ(shown[2].helpId, 7u);
    EXPECT_FALSE(shown[2].scripted);
    EXPECT_EQ(script.ShownMessageIds(), (std::vector<UINT>{917, 0, 910}));
    EXPECT_TRUE(script.Problems().empty());
}

TEST(ScriptedResponder, ReportsMismatchesAndUnusedSteps) {
    ScopedResourceModule lumora(LumoraResourceModule());
    ScriptedResponder script;
    ScopedModalResponder scope(script);
    script.AnswerMessage(911, IDOK).AnswerDialog(530, IDOK);

    // 910 comes instead of 911: answered like Enter (the default button), the step stays.
    EXPECT_EQ(AfxMessageBox(910, MB_YESNO | MB_DEFBUTTON2), IDNO);
    // The box that did not match used up nothing, so both steps are still waiting.
    EXPECT_EQ(script.PendingSteps(), 2u);
    EXPECT_EQ(AfxMessageBox(911), IDOK);

    const auto problems = script.Problems();
    // One problem is the mismatch, recorded when it happened; the other is the step for dialog
    // 530, still unused at the end.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "expected message 911, but message 910 was shown");
    EXPECT_EQ(problems[1], "expected dialog 530, but it was never shown");
}

TEST(ScriptedResponder, DialogHandlersMayAskQuestionsOfTheirOwn) {
    ScopedResourceModule lumora(LumoraResourceModule());
    ScriptedResponder script;
    ScopedModalResponder scope(script);
    // The dialog's step has to be used up before its handler runs. Otherwise the nested message
    // would meet the dialog's own step again instead of the one for 994.
    script
        .AnswerDialog(530,
                      [](const ModalRequest& r) {
                          EXPECT_EQ(r.text, "自動アップデート");
                          // The dialog's OK validates and asks: nested, answered by the next step.
                          return AfxMessageBox(994, MB_OKCANCEL) == IDOK ? IDOK : IDCANCEL;
                      })
        .AnswerMessage(994, IDCANCEL);

    ModalRequest dialog;
    dialog.kind = ModalKind::Dialog;
    dialog.id = 530;
    dialog.text = "自動アップデート";
    EXPECT_EQ(RunModal(dialog), IDCANCEL);

    // The record keeps the order of showing, not of answering: the dialog comes first although the
    // nested message was answered before it.
    const auto shown = script.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Describe(), "dialog 530 was shown, answered Cancel");
    EXPECT_EQ(shown[1].Describe(), "message 994 was shown, answered Cancel");
    EXPECT_TRUE(script.Problems().empty());

    // A dialog nobody scripted is cancelled, as Escape would.
    dialog.id = 7551;
    EXPECT_EQ(RunModal(dialog), IDCANCEL);
}

TEST(ModalResponder, ScopeRestoresThePreviousResponder) {
    ScriptedResponder outer, inner;
    ScopedModalResponder a(outer);
    {
        // Scopes nest like a stack. Leaving this block puts the outer responder back, so the box
        // after it is recorded there.
        ScopedModalResponder b(inner);
        AfxMessageBox(std::string("inner"));
    }
    AfxMessageBox(std::string("outer"));
    ASSERT_EQ(inner.Shown().size(), 1u);
    ASSERT_EQ(outer.Shown().size(), 1u);
    EXPECT_EQ(outer.Shown()[0].text, "outer");
}

TEST(ModalResponder, WorkerThreadRequestsAreAnsweredOnTheGuiThread) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    // The thread that creates the application object is the GUI thread, so here it is the test's
    // own.
    QCoreApplication app(argc, argv);

    ScriptedResponder script;
    std::atomic<bool> onGuiThread{false};
    // This step takes whatever request comes next. It notes the thread it runs on, which shows
    // that the request crossed over from the worker.
    script.AnswerNext([&](const ModalRequest&) {
        onGuiThread = QThread::currentThread() == app.thread();
        return IDNO;
    });
    ScopedModalResponder scope(script);

    std::atomic<int> answer{-1};
    std::thread worker([&] { answer = AfxMessageBox(std::string("from a worker"), MB_YESNO); });
    // The worker is blocked in its call until this thread runs events, so joining it here would
    // wait forever. -1 works as "no answer yet" because no button has that id.
    while (answer == -1) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    worker.join();
    EXPECT_EQ(answer, IDNO);
    EXPECT_TRUE(onGuiThread);
}

namespace {

// The application object of a test without windows.
struct CoreApplication {
    int argc = 1;
    char name[5] = "test";
    char* argv[2] = {name, nullptr};
    // Qt keeps a reference to argc and uses argv for as long as the application lives. Members are
    // built in order of declaration, so app stays last.
    QCoreApplication app{argc, argv};
};

// The program's policy for the scope of a test.
struct HandOverScope {
    // Initialising this member is what switches the policy: the call returns the former one, which
    // the destructor puts back.
    WorkerModalPolicy before = SetWorkerModalPolicy(WorkerModalPolicy::HandOver);
    ~HandOverScope() { SetWorkerModalPolicy(before); }
};

// Runs the work on a thread and waits for its end without letting the GUI
// thread answer anything; false when it did not end within ten seconds (it
// is then let finish with the events run).
bool RunsWithoutTheGuiThread(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    // 1000 pauses of 10 ms make the ten seconds. This thread sleeps without running events, so
    // work that needs the GUI thread cannot finish here.
    for (int i = 0; i < 1000 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The verdict is taken before events run, because the loop below lets a stuck worker finish so
    // that it can be joined.
    const bool alone = done;
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    return alone;
}

} // namespace

TEST(ModalResponder, HandedOverRequestsNeverKeepTheWorkerWaiting) {
    CoreApplication app;
    ScriptedResponder script;
    ScopedModalResponder scope(script);
    HandOverScope policy;

    // Each box gets the answer that keeps the user's work, at once; a dialog,
    // which a worker cannot make, gets 0 and is not handed over.
    const struct {
        UINT type;
        int answer;
    } boxes[] = {{MB_OK | MB_ICONWARNING, IDOK},
                 {MB_YESNO, IDNO},
                 {MB_YESNOCANCEL, IDCANCEL},
                 {MB_OKCANCEL | MB_ICONQUESTION, IDCANCEL}};
    // The worker fills these and the test reads them after the join inside the helper, so they
    // need no lock.
    std::vector<int> answers;
    int dialogAnswer = -1;
    ASSERT_TRUE(RunsWithoutTheGuiThread([&] {
        for (const auto& b : boxes)
            answers.push_back(AfxMessageBox("box " + std::to_string(answers.size()), b.type));
        // Adds a fifth request that carries a file. The dialog after it is refused and does not
        // join the queue.
        FileMessageBox(910, "/papers/L44A4.qvg", MB_OK | MB_ICONWARNING);
        ModalRequest dialog;
        dialog.kind = ModalKind::Dialog;
        dialog.id = 530;
        dialogAnswer = RunModal(dialog);
    }));
    for (size_t i = 0; i < std::size(boxes); ++i)
        EXPECT_EQ(answers[i], boxes[i].answer) << i;
    EXPECT_EQ(dialogAnswer, 0);
    EXPECT_TRUE(script.Shown().empty()) << "nothing is shown before the GUI thread comes to it";

    // The GUI thread shows them in order, marked as a worker's, once each.
    EXPECT_EQ(ShowHandedOverRequests(), 5);
    EXPECT_EQ(ShowHandedOverRequests(), 0);
    const std::vector<ShownModal> shown = script.Shown();
    ASSERT_EQ(shown.size(), 5u);
    for (size_t i = 0; i < std::size(boxes); ++i) {
        EXPECT_EQ(shown[i].text, "box " + std::to_string(i));
        EXPECT_EQ(shown[i].type, boxes[i].type);
        EXPECT_TRUE(shown[i].fromWorker);
    }
    EXPECT_EQ(shown[4].id, 910u);
    EXPECT_EQ(shown[4].file, "/papers/L44A4.qvg");

    // The event loop shows what comes later without being asked.
    ASSERT_TRUE(RunsWithoutTheGuiThread([] { AfxMessageBox(std::string("later")); }));
    // Events alone have to bring the box up. The number of turns is limited, so a box that never
    // comes fails the assertion below instead of hanging the test.
    for (int i = 0; i < 100 && script.Shown().size() < 6; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(script.Shown().size(), 6u);
    EXPECT_EQ(script.Shown()[5].text, "later");
    // The GUI thread's own boxes are answered on the spot, as ever; a
    // worker's box about a file one of them told of says nothing new.
    script.AnswerText("own", IDYES);
    EXPECT_EQ(AfxMessageBox(std::string("own"), MB_YESNO), IDYES);
    EXPECT_FALSE(script.Shown().back().fromWorker);
    // The GUI thread tells of L24A4 first. The worker's box about it has another id and is still
    // dropped, so the file decides; L12A4 is new and is the one request left to show.
    FileMessageBox(911, "/papers/L24A4.qvg", MB_OK | MB_ICONWARNING);
    ASSERT_TRUE(RunsWithoutTheGuiThread([] {
        FileMessageBox(61697, "/papers/L24A4.qvg", MB_OK | MB_ICONWARNING);
        FileMessageBox(61697, "/papers/L12A4.qvg", MB_OK | MB_ICONWARNING);
    }));
    EXPECT_EQ(ShowHandedOverRequests(), 1);
    EXPECT_EQ(script.Shown().back().file, "/papers/L12A4.qvg");
}

TEST(ModalResponder, HandedOverBoxesWaitForTheBoxThatIsUp) {
    CoreApplication app;
    HandOverScope policy;
    // The box up is a worker's, or the GUI thread's own.
    for (const bool upIsWorkers : {true, false}) {
        SCOPED_TRACE(upIsWorkers ? "a worker's box is up" : "the GUI thread's box is up");
        ScriptedResponder script;
        ScopedModalResponder scope(script);
        // Counts the handlers running inside one another. A second box shown during the first
        // would raise deepest to 2.
        int depth = 0, deepest = 0;
        auto answer = [&](const std::function<void()>& meanwhile) {
            // meanwhile is captured by copy because the step runs after this call has returned,
            // when the parameter is gone. The counters are captured by reference so that both
            // steps share them.
            return [&, meanwhile](const ModalRequest&) {
                deepest = std::max(deepest, ++depth);
                meanwhile();
                --depth;
                return IDOK;
            };
        };
        // While the first is up, a second is handed over and the events run.
        script.AnswerNext(answer([] {
            // Under HandOver the worker returns at once, so it can be joined inside the handler.
            // The event turns that follow give the second box every chance to come up too early.
            std::thread([] { AfxMessageBox(std::string("second")); }).join();
            for (int i = 0; i < 10; ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }));
        script.AnswerNext(answer([] {}));
        // A worker's box is just queued here and comes up in the event loop below. The GUI
        // thread's own box runs its handler within this very call.
        if (upIsWorkers)
            std::thread([] { AfxMessageBox(std::string("first")); }).join();
        else
            AfxMessageBox(std::string("first"));
        for (int i = 0; i < 200 && script.Shown().size() < 2; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(script.Shown().size(), 2u);
        EXPECT_EQ(script.Shown()[0].text, "first");
        EXPECT_EQ(script.Shown()[1].text, "second");
        EXPECT_EQ(deepest, 1) << "the second waits for the first's answer";
    }
}

TEST(ModalResponder, AWorkersOwnResponderAnswersThatWorkerOnly) {
    CoreApplication core;
    const QCoreApplication& app = core.app;
    ScriptedResponder gui, quiet;
    ScopedModalResponder scope(gui);
    HandOverScope policy;
    std::atomic<bool> onWorker{false};
    // Yes differs from the No that a handed-over box gets, so the answer itself tells which way
    // the request went.
    quiet.AnswerNext([&](const ModalRequest&) {
        onWorker = QThread::currentThread() != app.thread();
        return IDYES;
    });
    int inScope = 0, afterScope = 0;
    // The two flags hold the worker inside its scope while the GUI thread shows a box of its own,
    // so that both responders are certain to be in use together.
    std::atomic<bool> entered{false}, leave{false};
    std::thread worker([&] {
        {
            // Set on the worker's thread, the responder applies to that thread alone and answers
            // there at once, without the queue.
            ScopedModalResponder mine(quiet);
            entered = true;
            inScope = AfxMessageBox(std::string("quiet"), MB_YESNO);
            while (!leave)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The scope has ended, so this box falls under the policy again: answered No straight away
        // and queued for the GUI thread.
        afterScope = AfxMessageBox(std::string("after"), MB_YESNO);
    });
    while (!entered)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Meanwhile the GUI thread's boxes still go to its own responder.
    AfxMessageBox(std::string("gui"));
    // The worker waits for this flag, so it has to be set before the join.
    leave = true;
    worker.join();
    EXPECT_EQ(inScope, IDYES);
    EXPECT_TRUE(onWorker);
    EXPECT_EQ(afterScope, IDNO);
    // Only "after" was queued; "quiet" had its answer on the worker.
    EXPECT_EQ(ShowHandedOverRequests(), 1);
    ASSERT_EQ(gui.Shown().size(), 2u);
    EXPECT_EQ(gui.Shown()[0].text, "gui");
    EXPECT_EQ(gui.Shown()[1].text, "after");
    EXPECT_EQ(quiet.Shown().size(), 1u);
}

// A question nobody can see is answered as the user's work stays.
TEST(InteractiveResponder, WithoutAGuiApplicationAnswersWhatKeepsTheWork) {
    // The test depends on no application object being left over from an earlier one.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(AfxMessageBox(std::string("no screen"), MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox(std::string("no screen"), MB_YESNOCANCEL), IDCANCEL);
    // A worker gets its answer without waiting too, since there is no GUI thread that could give
    // one.
    std::thread worker([] { EXPECT_EQ(AfxMessageBox(std::string("no screen"), MB_OK), IDOK); });
    worker.join();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no screen"), std::string::npos);
}

TEST(InteractiveResponder, ShowsAQMessageBoxWithTheBoxTypesButtons) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ScopedResourceModule lumora(LumoraResourceModule());

    QString seenText;
    QStringList seenButtons;
    QString seenDefault;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    // Press "いいえ" once the box is up.
    std::function<void()> press = [&] {
        // The box runs its own event loop, so a timer has to look for it from inside. Until it is
        // the active modal widget, the check repeats every 10 ms.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, press);
            return;
        }
        seenText = box->text();
        seenIcon = box->icon();
        for (QAbstractButton* b : box->buttons()) {
            seenButtons << b->text();
        }
        if (box->defaultButton()) {
            seenDefault = box->defaultButton()->text();
        }
        // The click ends the modal loop and so lets AfxMessageBox return. What the test needs from
        // the box is read before this, while it still exists.
        box->button(QMessageBox::No)->click();
    };
    // Set before the call because AfxMessageBox blocks; the timer fires once the box's loop is
    // running.
    QTimer::singleShot(0, press);
    const int answer = AfxMessageBox(917, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);

    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(seenText.toStdString(), LoadResourceString(917));
    EXPECT_EQ(seenIcon, QMessageBox::Question);
    EXPECT_TRUE(seenButtons.contains("はい(&Y)"));
    EXPECT_TRUE(seenButtons.contains("いいえ(&N)"));
    EXPECT_EQ(seenButtons.size(), 2);
    EXPECT_EQ(seenDefault, "いいえ(&N)");
}

// The lines a label shows its text in at its width, as the toolkit lays
// them out.
std::vector<QString> ShownLines(const QLabel& label) {
    std::vector<QString> lines;
    const int width = label.contentsRect().width();
    // QTextLayout does not break at a newline character, so each paragraph is laid out by itself.
    // The newlines are therefore not part of the lines returned.
    for (const QString& paragraph : label.text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, label.font());
        QTextOption option;
        option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides how much text the line takes, so it has to be set before the
            // line's length is read and before the next line is created.
            line.setLineWidth(width);
            lines.push_back(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    return lines;
}

// A box is as wide as its text's lines: a line breaks only where the box
// has grown as wide as it may, and there only when the next character
// would not fit.
TEST(InteractiveResponder, MessageLinesBreakOnlyWhereTheBoxIsFull) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
    const QString sentence =
        QString::fromUtf8("選択されているプリンタでは、かんたん設定は使用できません。");
    const struct {
        const char* what;
        QString text;
        size_t lines; // 0: wraps, every line but the last full
    } cases[] = {
        {"a short line", sentence, 1},
        {"a line a fixed-width box wraps",
         QString::fromUtf8(
             "テキストファイルの読み込みに失敗しました。ファイルの形式を確認してください。"),
         1},
        {"two lines of its own", sentence + "\n" + sentence, 2},
        {"a paragraph wider than any box", sentence.repeated(4), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<QString> shown;
        int labelWidth = 0, boxRight = 0;
        QString text;
        QFont font;
        std::function<void()> look = [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Being the active modal widget is not enough here: the widths are measured, so the
            // box has to be visible as well.
            if (!box || !box->isVisible()) {
                QTimer::singleShot(10, look);
                return;
            }
            // This is the object name Qt gives the text label of a message box. If it is not
            // found, shown stays empty and the assertion after the call fails.
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (label) {
                shown = ShownLines(*label);
                labelWidth = label->contentsRect().width();
                font = label->font();
                text = label->text();
            }
            // Holds the width of the window with its frame, which is compared with the screen's
            // width; the box's position is not taken into account.
            boxRight = box->frameGeometry().width();
            // Clicked whether or not the label was found, since the call under test would
            // otherwise never return.
            box->button(QMessageBox::Ok)->click();
        };
        QTimer::singleShot(0, look);
        EXPECT_EQ(AfxMessageBox(c.text.toStdString(), MB_OK | MB_ICONINFORMATION), IDOK);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(text, c.text);
        EXPECT_LE(boxRight, screen);
        // The text may take five eighths of the screen, with 2 pixels of tolerance: 502 on a
        // screen 800 wide.
        EXPECT_LE(labelWidth, screen * 5 / 8 + 2);
        if (c.lines) {
            EXPECT_EQ(shown.size(), c.lines);
            continue;
        }
        EXPECT_GT(shown.size(), 2u);
        const QFontMetrics metrics(font);
        // rest is the text after line i, so its first character is the one that began the next
        // line. If that character had still fitted, the break came too early. With "ABCDE" shown
        // as "AB", "CD" and "E", the widths of "ABC" and "CDE" are tested, and the last line is
        // exempt.
        QString rest = c.text;
        for (size_t i = 0; i + 1 < shown.size(); ++i) {
            rest = rest.mid(shown[i].size());
            EXPECT_GT(metrics.horizontalAdvance(shown[i] + rest.left(1)), labelWidth) << i;
        }
    }
}
