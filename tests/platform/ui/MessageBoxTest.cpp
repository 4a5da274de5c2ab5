#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "platform/ui/Resources.h"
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

#include <atomic>
#include <functional>
#include <vector>
#include <thread>

TEST(MessageBoxButtons, FollowTheBoxType) {
    struct Case {
        UINT type;
        std::vector<int> ids;
        int defaultId;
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
        const MessageBoxButtons b = GetMessageBoxButtons(c.type);
        EXPECT_EQ(std::vector<int>(b.ids, b.ids + b.count), c.ids) << std::hex << c.type;
        EXPECT_EQ(b.defaultId, c.defaultId) << std::hex << c.type;
        EXPECT_EQ(b.escapeId, c.escapeId) << std::hex << c.type;
    }
}

TEST(ScriptedResponder, AnswersByStringIdAndRecordsWhatWasShown) {
    ScopedResourceModule lumora(LumoraResourceModule());
    ScriptedResponder script;
    ScopedModalResponder scope(script);
    script.AnswerMessage(917, IDYES).AnswerText("保存しますか?", IDCANCEL);

    EXPECT_EQ(AfxMessageBox(917, MB_YESNO | MB_ICONWARNING), IDYES);
    EXPECT_EQ(AfxMessageBox(std::string("保存しますか?"), MB_YESNOCANCEL, 42), IDCANCEL);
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
    EXPECT_EQ(script.PendingSteps(), 2u);
    EXPECT_EQ(AfxMessageBox(911), IDOK);

    const auto problems = script.Problems();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "expected message 911, but message 910 was shown");
    EXPECT_EQ(problems[1], "expected dialog 530, but it was never shown");
}

TEST(ScriptedResponder, DialogHandlersMayAskQuestionsOfTheirOwn) {
    ScopedResourceModule lumora(LumoraResourceModule());
    ScriptedResponder script;
    ScopedModalResponder scope(script);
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
    QCoreApplication app(argc, argv);

    ScriptedResponder script;
    std::atomic<bool> onGuiThread{false};
    script.AnswerNext([&](const ModalRequest&) {
        onGuiThread = QThread::currentThread() == app.thread();
        return IDNO;
    });
    ScopedModalResponder scope(script);

    std::atomic<int> answer{-1};
    std::thread worker([&] { answer = AfxMessageBox(std::string("from a worker"), MB_YESNO); });
    while (answer == -1) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    worker.join();
    EXPECT_EQ(answer, IDNO);
    EXPECT_TRUE(onGuiThread);
}

// A question nobody can see is answered as the user's work stays.
TEST(InteractiveResponder, WithoutAGuiApplicationAnswersWhatKeepsTheWork) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(AfxMessageBox(std::string("no screen"), MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox(std::string("no screen"), MB_YESNOCANCEL), IDCANCEL);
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
        box->button(QMessageBox::No)->click();
    };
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
    for (const QString& paragraph : label.text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, label.font());
        QTextOption option;
        option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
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
    const QString sentence = QString::fromUtf8("選択されているプリンタでは、かんたん設定は使用できません。");
    const struct {
        const char* what;
        QString text;
        size_t lines; // 0: wraps, every line but the last full
    } cases[] = {
        {"a short line", sentence, 1},
        {"a line a fixed-width box wraps",
         QString::fromUtf8("テキストファイルの読み込みに失敗しました。ファイルの形式を確認してください。"), 1},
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
            if (!box || !box->isVisible()) {
                QTimer::singleShot(10, look);
                return;
            }
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (label) {
                shown = ShownLines(*label);
                labelWidth = label->contentsRect().width();
                font = label->font();
                text = label->text();
            }
            boxRight = box->frameGeometry().width();
            box->button(QMessageBox::Ok)->click();
        };
        QTimer::singleShot(0, look);
        EXPECT_EQ(AfxMessageBox(c.text.toStdString(), MB_OK | MB_ICONINFORMATION), IDOK);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(text, c.text);
        EXPECT_LE(boxRight, screen);
        EXPECT_LE(labelWidth, screen * 5 / 8 + 2);
        if (c.lines) {
            EXPECT_EQ(shown.size(), c.lines);
            continue;
        }
        EXPECT_GT(shown.size(), 2u);
        const QFontMetrics metrics(font);
        QString rest = c.text;
        for (size_t i = 0; i + 1 < shown.size(); ++i) {
            rest = rest.mid(shown[i].size());
            EXPECT_GT(metrics.horizontalAdvance(shown[i] + rest.left(1)), labelWidth) << i;
        }
    }
}
