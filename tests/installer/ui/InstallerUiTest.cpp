// The Installer's window library, its dialogs driven from the run's thread
// as the setup script drives them, the application object's run modes, and
// the built program itself.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtTest/QTest>
#include <QtWidgets/QFileDialog>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "QtTestApplication.h"
#include "TestFiles.h"
#include "installer/Blowfish.h"
#include "installer/SetupScript.h"
#include "installer/ZipReader.h"
#include "installer/app/App.h"
#include "installer/dialogs/InstDialogs.h"
#include "installer/dialogs/WindowUI.h"
#include "installer/vx/Vx.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ScriptedResponder.h"
#include "resources/installer/InstallerIds.h"
#include "resources/installer/InstallerResources.h"
#include "tests/GeneratedFixtures.h"
#include "util/RegKey.h"

// Checks the installer from the inside out: window wrappers first, then single dialogs, script
// built-ins, whole runs inside the test process, and finally the built program as a child process.
// The fixtures share one pattern: a test queues its answers in the scripted responder, starts the
// call, and compares what the handlers recorded once the call has returned. Answers must be queued
// before the step that opens the dialog, because that step does not return until the dialog is
// answered. Dialog calls run on a second thread while the test's thread pumps messages. Script
// variables, the logged operation object and TMPDIR are process-wide, so each fixture's SetUp
// resets those it relies on.
extern char** environ;
LUMORA_GENERATED_FIXTURES(INSTALLER_FIXTURE_DIR);

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Registered during static initialisation, so the Qt application exists before the first test's
// SetUp. GoogleTest takes ownership of the pointer; the variable exists only to make the
// registration run.
[[maybe_unused]] testing::Environment* const g_env =
    testing::AddGlobalTestEnvironment(new QtTestApplication);

// Held as UTF-8, like the other literals here. Script variables hold CP932, so SetUp converts it
// before storing it as APPNAME, while text read back from windows is compared with it directly.
const std::string kCaption = "ルモラ 9";

// Wipes whatever an earlier run or an earlier call with the same name left, so two folders needed
// at the same time must have different names.
fs::path FreshDir(const std::string& name) {
    const fs::path dir = fs::path(LUMORA_TEST_TMPDIR) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Creates missing parent folders, so callers can name nested paths at once. The stream is a
// temporary and closes at the end of the statement, which puts the bytes in the file before the
// next step reads it.
void WriteFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Gives the form in which the installer keeps paths: CP932 text with backslashes, not the UTF-8
// path with slashes that the test's own file calls use.
std::string Stored(const fs::path& p) {
    return NativePathToStored(p.string());
}

// The Installer's private working folders left in the temporary folder (Qt
// keeps a runtime folder of its own there too).
int WorkingFolders(const fs::path& temp) {
    // Counts by prefix: rfind with position 0 can match only at the start of the name, so
    // "EVD_test" adds 1 and "xEVD_" adds 0.
    int n = 0;
    for (const auto& e : fs::directory_iterator(temp))
        n += e.path().filename().string().rfind("EVD_", 0) == 0;
    return n;
}

// A path as a literal of the script (UTF-8): its backslashes escaped.
std::string Literal(const fs::path& p) {
    // The escaping is done on UTF-8, not on the CP932 bytes, because the second byte of a CP932
    // character can itself be 0x5C, the backslash: 表 is 95 5C. Doubling that byte would corrupt
    // the name. In UTF-8 a 0x5C byte is always a real backslash.
    std::string out;
    for (char c : Cp932ToUtf8(Stored(p))) {
        if (c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// The script as the package carries it: Shift-JIS, enciphered.
std::string Enciphered(const std::string& utf8) {
    // Converted first and enciphered second, since the cipher works on the bytes as stored. The
    // pass runs in place over the whole buffer and the length does not change.
    std::string bytes = Utf8ToCp932(utf8);
    ScriptCipherPass(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    return bytes;
}

// Starts the program, waits for it and returns its exit code. A program that could not be started
// or was ended by a signal gives -1, which no real exit code can equal because those lie in 0 to
// 255. The list must hold at least the program's path, which is used as given, without a search
// through PATH.
int RunProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which outlive the call. The array must end in a
    // null pointer, because posix_spawn takes no count.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Passing environ hands the child the current environment, including the TMPDIR that
    // InstallerApp sets, so the child's working folders land where the test looks for them.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A package: the stub, then the script and the folder's files.
fs::path MakePackage(const fs::path& dir, const fs::path& stub, const std::string& script,
                     const fs::path& files) {
    // The script is written in CP932 but not enciphered here; the packaging program gets it as
    // plain text.
    WriteFile(dir / "script.txt", Utf8ToCp932(script));
    const fs::path package = dir / "package.bin";
    // An EXPECT rather than an ASSERT, because ASSERT can only be used in functions returning
    // void. After a failure the path is still returned and later checks in the test fail too.
    EXPECT_EQ(RunProgram({MKPACKAGE_PROGRAM, "--stub", stub.string(), "--script",
                          (dir / "script.txt").string(), "--dir", files.string(), "-o",
                          package.string()}),
              0);
    return package;
}

// Runs the call on a thread of its own, as the installer run does, while
// this (the window) thread serves the windows; its exception comes back.
template <class F> void OnRunThread(F call) {
    // The error is written before done is set and read only after the join, so it needs no lock of
    // its own. Catching everything on the run thread is necessary: an exception leaving a
    // std::thread's function would terminate the whole test program.
    std::atomic<bool> done{false};
    std::exception_ptr error;
    std::thread run([&] {
        try {
            call();
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    });
    // Pumping instead of joining at once is what lets the dialogs work: their windows belong to
    // this thread, and the run thread waits until they are answered. The short sleep keeps the
    // loop from using a full core.
    while (!done) {
        PumpMessages();
        std::this_thread::sleep_for(1ms);
    }
    run.join();
    // Rethrown only after the join, as unwinding past a thread that is still joinable would call
    // std::terminate.
    if (error) std::rethrow_exception(error);
}

// Common ground for the window tests: installer resources, a scripted responder in place of the
// user, and fresh script variables with a known caption. TearDown fails a test whose script of
// answers did not match what was asked.
class InstallerWindows : public testing::Test {
protected:
    void SetUp() override {
        // Called on the test's own thread, which makes that thread the one that owns and serves
        // the windows. OnRunThread and the cancel test depend on this split.
        vx::InitWindowThread();
        // The variables are one object for the whole process, so names set by an earlier test's
        // script would otherwise still be visible in this one.
        GetScriptVariables().clear();
        GetScriptVariables()["APPNAME"] = Utf8ToCp932(kCaption);
    }
    void TearDown() override {
        // The message after the check is evaluated only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(m_script.Problems().empty()) << m_script.Problems().front();
        // A quit left by a destroyed library window must not end a later pump.
        MSG msg;
        // The filter range names WM_QUIT alone, so other pending messages stay in the queue, and
        // the loop goes on until no quit is left.
        while (PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    // Answers the cancel question and records its caption and icon.
    void AnswerCancelQuestion(int answer) {
        // Queues one answer for the next message box. It has to be called before the press or key
        // that raises the question, since the box is answered while that press is still being
        // handled. The record has the form caption|text|type, the same that CancelQuestion builds,
        // so a single string comparison covers all three.
        m_script.AnswerNext([this, answer](const ModalRequest& r) {
            m_questions.push_back(r.caption + "|" + r.text + "|" + std::to_string(r.type));
            return answer;
        });
    }
    std::string CancelQuestion() const {
        return kCaption + "|" + LoadResourceString(IDS_INST_CONFIRM_CANCEL) + "|" +
               std::to_string(MB_YESNO | MB_ICONQUESTION);
    }
    // SendMessage returns only when the dialog has handled the click. Anything the click raises,
    // such as the cancel question, is therefore over when Press returns, and the caller can check
    // the outcome on the next line.
    static void Press(HWND dialog, int id) {
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }

    // The order of these members matters. The scope refers to the script, so the script is
    // declared first: it is then built before the scope and destroyed after it. The resources come
    // before both and stay loaded until they are gone.
    ScopedResourceModule m_resources{InstallerResourceModule()};
    ScriptedResponder m_script;
    ScopedModalResponder m_scope{m_script};
    std::vector<std::string> m_questions;
};

// ---- the window library -------------------------------------------------------------------

TEST_F(InstallerWindows, ATopLevelWindowWithoutPlaceIsHalfTheDesktopAndCentred) {
    // Expected values are computed from the real screen size, so the test holds on any desktop. On
    // a 800 by 600 screen the window is 400 by 300 and stands at (200, 150). The check for a
    // positive width stops the test early where there is no usable screen.
    const RECT desk{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    ASSERT_GT(desk.right, 0);
    const int before = vx::WindowCount();
    {
        vx::Win32_Window w;
        ASSERT_TRUE(w.Create(nullptr, "vx"));
        EXPECT_EQ(vx::WindowCount(), before + 1);
        const SIZE size = w.GetSize();
        const POINT at = w.GetPos();
        EXPECT_EQ(size.cx, (desk.right - desk.left) / 2);
        EXPECT_EQ(size.cy, (desk.bottom - desk.top) / 2);
        EXPECT_EQ(at.x, desk.left + (desk.right - desk.left - size.cx) / 2);
        EXPECT_EQ(at.y, desk.top + (desk.bottom - desk.top - size.cy) / 2);
        EXPECT_EQ(vx::Win32_Window::FromHandle(w.GetHandle()), &w);
        // Moving must change the position alone, which is why the width is compared with the one
        // measured before the move.
        w.MoveTo(10, 20);
        EXPECT_EQ(w.GetPos().x, 10);
        EXPECT_EQ(w.GetSize().cx, size.cx);
    }
    EXPECT_EQ(vx::WindowCount(), before);
}

TEST_F(InstallerWindows, AnEditTheLibraryAlreadySubclassedCannotBeAttachedAgain) {
    vx::Win32_Window owner;
    owner.Create(nullptr, "owner");
    // Made directly through the window API, not by the library, so the edit starts with its own
    // window procedure and lives on after the wrappers below are destroyed.
    HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD, 0, 0, 50, 20, owner.GetHandle(), nullptr,
                               AfxGetInstanceHandle(), nullptr);
    ASSERT_TRUE(edit);
    // Remembered before the first wrapper attaches, to prove at the end that the very same
    // procedure is put back.
    const LONG_PTR original = GetWindowLongPtr(edit, GWLP_WNDPROC);
    {
        vx::EditCtrl first(edit);
        EXPECT_EQ(vx::Win32_Window::FromHandle(edit), &first);
        vx::EditCtrl second;
        // A refused attach must leave both sides unchanged: the handle still maps to the first
        // wrapper and the second one holds no handle. The second wrapper is destroyed first at the
        // end of the scope, and with no handle it has nothing to restore over the first one's
        // subclassing.
        EXPECT_FALSE(second.Attach(edit));
        EXPECT_EQ(vx::Win32_Window::FromHandle(edit), &first);
        EXPECT_EQ(second.GetHandle(), nullptr);
        // The subclassed edit still works as an edit.
        SetWindowText(edit, "abc");
        EXPECT_EQ(GetWindowTextUtf8(edit), "abc");
    }
    // Its destruction handed the window back.
    EXPECT_EQ(GetWindowLongPtr(edit, GWLP_WNDPROC), original);
    EXPECT_EQ(vx::Win32_Window::FromHandle(edit), nullptr);
}

TEST_F(InstallerWindows, TheLayoutManagerStretchesTheProgressTextWithItsDialog) {
    CProgDlg progress;
    progress.m_title = kCaption;
    ASSERT_TRUE(progress.Start());
    HWND dialog = progress.GetHandle();
    HWND text = GetDlgItem(dialog, IDC_INST_PROGRESS);
    // Measures the gaps between the text and the four edges of the dialog's client area: left,
    // top, right, bottom. If the control stretches with the dialog, all four stay the same while
    // its size grows.
    auto placeOf = [&] {
        RECT r, client;
        GetWindowRect(text, &r);
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        ScreenToClient(dialog, &a);
        ScreenToClient(dialog, &b);
        GetClientRect(dialog, &client);
        return std::array<long, 4>{a.x, a.y, client.right - b.x, client.bottom - b.y};
    };
    const auto before = placeOf();
    RECT r;
    GetWindowRect(dialog, &r);
    // Grows the window by 120 by 45 pixels. A control that kept its size would show a right gap
    // 120 larger and a bottom gap 45 larger, and the comparison below would fail. The messages are
    // pumped first so that the layout has been applied.
    SetWindowPos(dialog, nullptr, 0, 0, r.right - r.left + 120, r.bottom - r.top + 45,
                 SWP_NOMOVE | SWP_NOZORDER);
    PumpMessages();
    EXPECT_EQ(placeOf(), before);
    RECT grown;
    GetWindowRect(text, &grown);
    GetWindowRect(dialog, &r);
    EXPECT_GT(grown.right - grown.left, 300);
}

// The progress window has no caption to hold on to here: a press anywhere on
// its face, on the text or beside it, drags the window with the mouse.
TEST_F(InstallerWindows, TheProgressWindowIsDraggedByItsFace) {
    CProgDlg progress;
    progress.m_title = kCaption;
    ASSERT_TRUE(progress.Start());
    HWND dialog = progress.GetHandle();
    HWND text = GetDlgItem(dialog, IDC_INST_PROGRESS);
    // Moved to a known place away from the screen's corner, so that the second drag, which goes 25
    // pixels to the left, still ends at a positive position.
    SetWindowPos(dialog, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    PumpMessages();
    auto origin = [&] {
        RECT r;
        GetWindowRect(dialog, &r);
        return QPoint(r.left, r.top);
    };
    // The mouse as the desktop reports it: at a screen point, over the
    // widget that has the press.
    auto mouse = [](QWidget* widget, QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        // Qt reports a move with no button of its own; the buttons held down are passed
        // separately. That difference is how the final move, with no buttons held, differs from a
        // drag.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, widget->mapFromGlobal(global), global, button, buttons, {});
        QCoreApplication::sendEvent(widget, &e);
        PumpMessages();
    };
    struct Grip {
        const char* name;
        HWND window;
        QPoint at; // client point of the window pressed
        QPoint by;
    };
    for (const Grip& grip : {Grip{"on the text", text, QPoint(20, 10), QPoint(55, 33)},
                             Grip{"beside the text", dialog, QPoint(3, 3), QPoint(-25, 12)}}) {
        SCOPED_TRACE(grip.name);
        QWidget* widget = WidgetOfWindow(grip.window);
        ASSERT_TRUE(widget);
        const QPoint start = origin();
        // The press point is turned into screen coordinates once, before the window moves. Later
        // points are built from it, as the widget's own coordinates shift along with the window.
        const QPoint press = widget->mapToGlobal(grip.at);
        mouse(widget, QEvent::MouseButtonPress, press, Qt::LeftButton);
        // A press alone must not move the window; only the following moves may.
        EXPECT_EQ(origin(), start);
        // Half-way and then the rest: the window keeps under the mouse.
        mouse(widget, QEvent::MouseMove, press + grip.by / 2, Qt::LeftButton);
        // Halving a QPoint rounds, so (55, 33) / 2 is (28, 17). The mouse step and the expected
        // position use the same expression, so the rounding cancels out. The second step is
        // measured from the press, not from the half-way point, and so must not add up to more
        // than the full distance.
        EXPECT_EQ(origin(), start + grip.by / 2);
        mouse(widget, QEvent::MouseMove, press + grip.by, Qt::LeftButton);
        mouse(widget, QEvent::MouseButtonRelease, press + grip.by, Qt::NoButton);
        EXPECT_EQ(origin(), start + grip.by);
        // Let go, the mouse moves on alone.
        mouse(widget, QEvent::MouseMove, press, Qt::NoButton);
        EXPECT_EQ(origin(), start + grip.by);
    }
    // The text still reads as set after both drags, so taking over the mouse on the control did
    // not disturb its content.
    EXPECT_EQ(GetDlgItemTextUtf8(dialog, IDC_INST_PROGRESS), progress.GetText());
}

// ---- the question dialogs --------------------------------------------------------------

// How a question dialog is left, and what the built-in then gets.
struct Ending {
    // Names the case in the trace, as the test loops over all endings inside one TEST_F.
    const char* name;
    std::function<void(HWND)> leave;
    std::vector<int> questionAnswers; // the cancel questions asked, answered in order
    bool cancelled;                   // the run ends with the cancel error
    bool answered;                    // the built-in gets the value
};

// Closing the text dialog by its system menu counts as OK and asks nothing, while Cancel always
// asks first: Yes ends the run with the cancel error, No leaves the dialog open so that a later OK
// still gives the value.
std::vector<Ending> Endings() {
    auto press = [](int id) {
        return [id](HWND h) {
            SendMessage(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(h, id)));
        };
    };
    return {
        {"ok", press(IDOK), {}, false, true},
        {"close", [](HWND h) { SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0); }, {}, false, true},
        {"cancel, yes", press(IDCANCEL), {IDYES}, true, false},
        {"cancel, no, then ok",
         [press](HWND h) {
             press(IDCANCEL)(h);
             ASSERT_TRUE(IsWindowVisible(h) || IsWindow(h));
             press(IDOK)(h);
         },
         {IDNO},
         false,
         true},
    };
}

TEST_F(InstallerWindows, TheTextDialogGivesTheTextAsLastTypedUnlessCancelled) {
    for (const Ending& ending : Endings()) {
        SCOPED_TRACE(ending.name);
        m_questions.clear();
        std::string seenCaption, seenPrompt, seenInitial;
        // The handler runs on the window thread while the dialog is open, and the run thread waits
        // inside ui.Edit. It only records and acts; the comparisons come after OnRunThread has
        // joined, when the captured variables are no longer being written.
        m_script.AnswerDialog(IDD_INST_EDIT, [&](const ModalRequest& r) {
            HWND h = WindowOfWidget(r.widget);
            seenCaption = r.text;
            seenPrompt = GetDlgItemTextUtf8(h, IDC_INST_PROMPT);
            seenInitial = GetDlgItemTextUtf8(h, IDC_INST_VALUE);
            SetDlgItemText(h, IDC_INST_VALUE, "入力した");
            // Queued before leaving, because the question opens and is answered inside the leave
            // call itself.
            for (int a : ending.questionAnswers)
                AnswerCancelQuestion(a);
            ending.leave(h);
            return 0;
        });
        CWindowUI ui;
        std::string value = Utf8ToCp932("最初");
        bool ok = false, cancelled = false;
        OnRunThread([&] {
            try {
                ok = ui.Edit(Utf8ToCp932("名前は"), value);
            } catch (const std::runtime_error& e) {
                // Cancelling reaches the caller as a runtime_error, told apart only by its text.
                // Any other message leaves both flags false and fails the checks below; an
                // exception of another type is rethrown by OnRunThread.
                cancelled = std::string(e.what()) == LoadResourceString(IDS_INST_CANCELLED);
            }
        });
        EXPECT_EQ(seenCaption, kCaption);
        EXPECT_EQ(seenPrompt, "名前は");
        EXPECT_EQ(seenInitial, "最初");
        EXPECT_EQ(cancelled, ending.cancelled);
        EXPECT_EQ(ok, ending.answered);
        if (ending.answered) {
            EXPECT_EQ(Cp932ToUtf8(value), "入力した");
        }
        // Equal counts prove that OK and closing asked nothing, and the loop then compares
        // caption, text and icon of each question that was asked.
        EXPECT_EQ(m_questions.size(), ending.questionAnswers.size());
        for (const std::string& q : m_questions)
            EXPECT_EQ(q, CancelQuestion());
    }
}

TEST_F(InstallerWindows, KeysTypedInTheTextDialogReachItsButtons) {
    // Real key events, as a user types them: Enter in the field is OK, Escape
    // asks whether to stop.
    struct Case {
        Qt::Key key;
        int questionAnswer; // 0: no question expected
        bool answered;
        bool cancelled;
    };
    const Case cases[] = {
        {Qt::Key_Return, 0, true, false},
        {Qt::Key_Escape, IDYES, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        m_questions.clear();
        m_script.AnswerDialog(IDD_INST_EDIT, [&](const ModalRequest& r) {
            HWND h = WindowOfWidget(r.widget);
            QWidget* field = WidgetOfWindow(GetDlgItem(h, IDC_INST_VALUE));
            if (!field) return 0;
            // The focus must be in the field, as the test is about keys that the field passes on
            // to the dialog's buttons.
            field->setFocus();
            QTest::keyClicks(field, "Taro");
            // The answer is queued between the typing and the last key, since Escape raises the
            // question while that key is being handled.
            if (c.questionAnswer) AnswerCancelQuestion(c.questionAnswer);
            QTest::keyClick(field, c.key);
            PumpMessages();
            return 0;
        });
        CWindowUI ui;
        std::string value;
        bool ok = false, cancelled = false;
        OnRunThread([&] {
            try {
                ok = ui.Edit(Utf8ToCp932("名前は"), value);
            } catch (const std::runtime_error& e) {
                cancelled = std::string(e.what()) == LoadResourceString(IDS_INST_CANCELLED);
            }
        });
        EXPECT_EQ(ok, c.answered);
        EXPECT_EQ(cancelled, c.cancelled);
        if (c.answered) {
            // Compared without conversion: plain ASCII has the same bytes in CP932 and UTF-8.
            EXPECT_EQ(value, "Taro");
        }
        EXPECT_EQ(m_questions.size(), c.questionAnswer ? 1u : 0u);
    }
}

TEST_F(InstallerWindows, TheFolderDialogBrowsesFromTheProgramFolderWhenTheValueIsNoFolder) {
    const fs::path programs = FreshDir("programs");
    fs::create_directories(programs / "製品");
    // Points the registry's program folder at a test folder, so the starting place of the browse
    // dialog is known and does not depend on the machine.
    RegKey(HKEY_LOCAL_MACHINE)
        .SetString("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                   programs.c_str());
    std::string browsedFrom;
    // The file dialog's answer is queued from inside the folder dialog's handler and before Browse
    // is pressed, because the press opens the file dialog and returns only when it has closed. OK
    // then accepts the folder that browsing put into the field.
    m_script.AnswerDialog(IDD_INST_DIR, [&](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        m_script.AnswerFileDialog([&](const ModalRequest& f) {
            auto* dialog = qobject_cast<QFileDialog*>(f.widget);
            if (!dialog) return IDCANCEL;
            browsedFrom = dialog->directory().absolutePath().toStdString();
            dialog->selectFile(QString::fromStdString((programs / "製品").string()));
            return IDOK;
        });
        Press(h, IDC_INST_BROWSE);
        Press(h, IDOK);
        return 0;
    });
    CWindowUI ui;
    // A path that does not exist on purpose: only then does browsing fall back to the program
    // folder.
    std::string folder = Utf8ToCp932("\\no\\such\\folder");
    bool ok = false;
    OnRunThread([&] { ok = ui.SelectDir("where", folder); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(fs::path(browsedFrom), programs);
    EXPECT_EQ(folder, Utf8ToCp932(Cp932ToUtf8(Stored(programs / "製品"))));
}

TEST_F(InstallerWindows, TheAgreementTakesEnterAsAgreeingAndClosingOrEscAsDeclining) {
    struct Case {
        const char* name;
        std::vector<std::pair<UINT, int>>
            keysAndAnswers; // a key in the text, the question's answer (0: none)
        bool agreed;
        bool cancelled;
    };
    // Unlike the text dialog, closing this one does not count as OK. It asks the cancel question
    // just as Escape does: No returns to the text, where Enter can still agree, and Yes ends the
    // run with the cancel error. A key of 0 in the table stands for closing the window.
    const Case cases[] = {
        {"enter", {{VK_RETURN, 0}}, true, false},
        {"esc, no, enter", {{VK_ESCAPE, IDNO}, {VK_RETURN, 0}}, true, false},
        {"close, no, enter", {{0, IDNO}, {VK_RETURN, 0}}, true, false},
        {"close, yes", {{0, IDYES}}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_questions.clear();
        std::string shownText;
        m_script.AnswerDialog(IDD_INST_EULA, [&](const ModalRequest& r) {
            HWND h = WindowOfWidget(r.widget);
            HWND text = GetDlgItem(h, IDC_INST_VALUE);
            shownText = GetWindowTextUtf8(text);
            // The keys below are sent to the text control, which matches real use only if it has
            // the focus when the dialog opens.
            EXPECT_EQ(GetFocus(), text);
            for (const auto& [key, answer] : c.keysAndAnswers) {
                if (answer) AnswerCancelQuestion(answer);
                if (key) {
                    SendMessage(text, WM_KEYDOWN, key, 0);
                    SendMessage(text, WM_KEYUP, key, 0);
                } else {
                    SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
                }
                PumpMessages();
            }
            return 0;
        });
        CWindowUI ui;
        bool agreed = false, cancelled = false;
        OnRunThread([&] {
            try {
                agreed = ui.Eula(Utf8ToCp932("第1条 ..."));
            } catch (const std::runtime_error& e) {
                cancelled = std::string(e.what()) == LoadResourceString(IDS_INST_CANCELLED);
            }
        });
        EXPECT_EQ(shownText, "第1条 ...");
        EXPECT_EQ(agreed, c.agreed);
        EXPECT_EQ(cancelled, c.cancelled);
        size_t asked = 0;
        for (const auto& ka : c.keysAndAnswers)
            asked += ka.second != 0;
        EXPECT_EQ(m_questions.size(), asked);
    }
}

// ---- the built-ins over the dialogs -----------------------------------------------------

TEST_F(InstallerWindows, TheBuiltInsGiveTheDialogsAnswers) {
    const fs::path dir = FreshDir("builtins");
    WriteFile(dir / "empty.txt", "");
    WriteFile(dir / "notes.txt", "abc\r\n");
    struct Box {
        std::string caption, text;
        UINT type;
    };
    std::vector<Box> boxes;
    // Answers are used up in the order they were queued, so the five calls below belong to m, y,
    // n, s and o in the script. The edit and agreement dialogs are queued by their resource id.
    auto record = [&](int answer) {
        m_script.AnswerNext([&boxes, answer](const ModalRequest& r) {
            boxes.push_back({r.caption, r.text, r.type});
            return answer;
        });
    };
    record(IDOK);
    record(IDYES);
    record(IDNO);
    record(IDYES);
    record(IDYES);
    m_script.AnswerDialog(IDD_INST_EDIT, [](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        SetDlgItemText(h, IDC_INST_VALUE, "typed");
        SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return 0;
    });
    m_script.AnswerDialog(IDD_INST_EULA, [](const ModalRequest& r) {
        SendMessage(WindowOfWidget(r.widget), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return 0;
    });
    ScriptVariables& vars = GetScriptVariables();
    CLoggedOperation ops(vars);
    CWindowUI ui(vars);
    ops.SetUI(&ui);
    CInstallerBuiltins builtins(ops);
    // The operations, the window UI and the interpreter are all given the same variables. That is
    // how APPNAME, set by the script's first line, becomes the caption of the boxes, and how the
    // results can be read back from vars.
    SetupScript script(vars);
    script.SetBuiltins(&builtins);
    const std::string text = "APPNAME = \"" + kCaption +
                             "\";\n"
                             "m = UI_MessageBox(\"ok?\", \"!\");\n"
                             "y = UI_MessageBoxYN(\"q1\", \"?\");\n"
                             "n = UI_MessageBoxYN(\"q2\", \"\");\n"
                             "s = UI_MessageBoxYN(\"q3\", \"x\");\n"
                             "o = UI_MessageBoxYN(\"q4\", \"o\");\n"
                             "e = UI_Edit(\"p\", \"i\");\n"
                             "a = UI_EULA(\"terms\");\n"
                             "r = ReadFile(\"" +
                             Literal(dir / "notes.txt") +
                             "\");\n"
                             "z = ReadFile(\"" +
                             Literal(dir / "empty.txt") + "\");\n";
    // The whole text is converted at once, so the literals and paths inside it reach the
    // interpreter in CP932.
    OnRunThread([&] { script.runText(Utf8ToCp932(text)); });
    EXPECT_EQ(vars["m"], "");
    // Yes gives "true" and No gives an empty string, not "false". The plain message box has no
    // result, so m is empty as well.
    EXPECT_EQ(vars["y"], "true");
    EXPECT_EQ(vars["n"], "");
    EXPECT_EQ(vars["s"], "true");
    EXPECT_EQ(vars["o"], "true");
    EXPECT_EQ(vars["e"], "typed");
    EXPECT_EQ(vars["a"], "OK");
    EXPECT_EQ(vars["r"], "abc\r\n");
    // An empty file is treated like an absent one: the script receives the message as the value
    // instead of an empty string.
    EXPECT_EQ(vars["z"], Stored(dir / "empty.txt") + " is missing.");
    ASSERT_EQ(boxes.size(), 5u);
    // The expected icons follow the script's second argument in call order: "!", "?", an empty
    // text, "x" and "o". The empty text and "o" both give the asterisk icon.
    const UINT types[] = {MB_OK | MB_ICONEXCLAMATION, MB_YESNO | MB_ICONQUESTION,
                          MB_YESNO | MB_ICONASTERISK, MB_YESNO | MB_ICONHAND,
                          MB_YESNO | MB_ICONASTERISK};
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].caption, kCaption);
        EXPECT_EQ(boxes[i].type, types[i]) << i;
    }
    EXPECT_EQ(boxes[1].text, "q1");
}

// ---- the progress window -----------------------------------------------------------------

// A run whose progress stops after the first entry until the user has
// answered the cancel question in the progress window.
class StallingUI : public CWindowUI {
public:
    void SetProgressText(const std::string& text) override {
        CWindowUI::SetProgressText(text);
        {
            // The run thread writes here while the window thread polls Shown, so both take the
            // lock. It is released before the wait below; held through it, it would block Shown
            // and with it the test's polling.
            std::lock_guard lock(m_lock);
            m_texts.push_back(text);
            m_shown = true;
        }
        // Answering No leaves CancelRequested false, so the wait goes on until Yes. The 20 second
        // limit keeps the test from hanging if a cancel never arrives; extraction then runs on and
        // the checks on the files fail.
        const auto until = std::chrono::steady_clock::now() + 20s;
        while (!CancelRequested() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(2ms);
    }
    bool Shown() {
        std::lock_guard lock(m_lock);
        return m_shown;
    }
    std::mutex m_lock;
    bool m_shown = false;
    std::vector<std::string> m_texts;
};

TEST_F(InstallerWindows, CancelInTheProgressWindowEndsExtractionBetweenEntries) {
    const fs::path dir = FreshDir("cancel");
    WriteFile(dir / "stub", std::string(64, 'S'));
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        WriteFile(dir / "src" / "files" / name, name);
    // Only the archive matters in this test. The script is never run, as ExtractDir is called
    // directly.
    const fs::path package = MakePackage(dir, dir / "stub", "RETURNCODE = \"1\";", dir / "src");
    fs::create_directories(dir / "target");

    std::ifstream in(package, std::ios::binary);
    // Skips the 64 byte stub written above, so the zip reader starts at the first byte of the
    // archive.
    in.seekg(64);
    CEasyArchiveZip zip(in);
    ScriptVariables& vars = GetScriptVariables();
    CLoggedOperation ops(vars);
    StallingUI ui;
    ops.Bind(&zip, &vars);
    ops.SetUI(&ui);
    std::string error;
    std::thread::id workThread;
    std::atomic<bool> done{false};
    std::thread run([&] {
        workThread = std::this_thread::get_id();
        try {
            ops.ExtractDir("files", Stored(dir / "target"));
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        done = true;
    });
    // Ends when the progress text has been set, or when the run has ended early, so that a failed
    // extraction cannot leave the loop waiting for a window that will not come.
    while (!ui.Shown() && !done) {
        PumpMessages();
        std::this_thread::sleep_for(1ms);
    }
    // The window lives on this thread while the run waits on its own.
    ASSERT_TRUE(ui.Progress());
    // The handle is kept because it is needed after the run, to show that the window was
    // destroyed.
    HWND window = ui.Progress()->GetHandle();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_TRUE(IsWindowVisible(window));
    // workThread can be read before the join: it is written before the progress text is set, and
    // seeing that text through Shown's lock, or seeing done, makes the write visible here.
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_EQ(GetWindowTextUtf8(window), kCaption);
    EXPECT_NE(GetDlgItemTextUtf8(window, IDC_INST_PROGRESS).find("1/"), std::string::npos);
    // Esc asks first; No goes on, Yes cancels.
    AnswerCancelQuestion(IDNO);
    Press(window, IDCANCEL);
    // After No the progress window must not count as cancelled, otherwise the stalled run would
    // stop before the second question.
    EXPECT_FALSE(ui.Progress()->Cancelled());
    AnswerCancelQuestion(IDYES);
    Press(window, IDCANCEL);
    while (!done) {
        PumpMessages();
        std::this_thread::sleep_for(1ms);
    }
    // error and m_texts are read without a lock below, which is allowed only because the run
    // thread has been joined.
    run.join();
    EXPECT_EQ(error, LoadResourceString(IDS_INST_CANCELLED));
    // One text means that the run stopped before announcing the second entry. The entry in
    // progress is finished, so a.txt exists, and b.txt was never begun.
    EXPECT_EQ(ui.m_texts.size(), 1u);
    EXPECT_TRUE(fs::exists(dir / "target" / "a.txt"));
    EXPECT_FALSE(fs::exists(dir / "target" / "b.txt"));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(m_questions.size(), 2u);
}

// ---- the application object's run modes ---------------------------------------------------

class InstallerApp : public InstallerWindows {
protected:
    // Adds a private temporary folder to the window fixture, so that a test can prove a run left
    // nothing behind. The base SetUp comes first, and TearDown goes in the opposite order,
    // restoring TMPDIR before the base checks the script of answers.
    void SetUp() override {
        InstallerWindows::SetUp();
        m_temp = FreshDir("apptemp");
        const char* old = std::getenv("TMPDIR");
        // The value is copied at once, because the pointer from getenv need not stay valid after
        // setenv. An empty string stands for a variable that was not set, and TearDown then
        // removes it.
        m_oldTemp = old ? old : "";
        setenv("TMPDIR", m_temp.c_str(), 1);
        // The operations object is the program's one: an earlier run's
        // request must not delete this run's file.
        GetLoggedOperation().m_deleteThis = false;
    }
    void TearDown() override {
        if (m_oldTemp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_oldTemp.c_str(), 1);
        InstallerWindows::TearDown();
    }
    fs::path m_temp;
    std::string m_oldTemp;
    // A small stub length for runs inside the test process. It is passed to App together with a
    // file whose stub has exactly this length, since App finds the package's data behind that many
    // bytes.
    static constexpr long long kStub = 4096;
};

TEST_F(InstallerApp, ASetupPackageAsksItsFolderUnpacksAndExitsWithTheScriptsCode) {
    const fs::path dir = FreshDir("setup");
    WriteFile(dir / "stub", std::string(kStub, '\0'));
    WriteFile(dir / "src" / "files" / "readme.txt", "hello");
    WriteFile(dir / "src" / "files" / "sub" / "data.bin", std::string(3000, 'x'));
    // The work is done only if RUNSTATE is SETUP, so the exit code 7 also proves that the package
    // was run in that mode. The suggested folder "default" is replaced in the dialog by "chosen",
    // which does not exist yet.
    const std::string script = "APPNAME = \"" + kCaption +
                               "\";\n"
                               "if (RUNSTATE == \"SETUP\") {\n"
                               "  t = UI_SelectDir(\"where\", \"" +
                               Literal(dir / "default") +
                               "\");\n"
                               "  UnpackDir(\"files\", t);\n"
                               "  RETURNCODE = \"7\";\n"
                               "}\n";
    const fs::path package = MakePackage(dir, dir / "stub", script, dir / "src");
    const fs::path target = dir / "chosen";
    m_script.AnswerDialog(IDD_INST_DIR, [&](const ModalRequest& r) {
        HWND h = WindowOfWidget(r.widget);
        SetDlgItemText(h, IDC_INST_VALUE, Cp932ToUtf8(Stored(target)).c_str());
        Press(h, IDOK);
        return 0;
    });
    CWindowUI ui;
    App app(package.string(), kStub, ui);
    EXPECT_EQ(app.run(), 7);
    EXPECT_EQ(app.GetMode(), CInstaller::SETUP);
    EXPECT_EQ(ReadFileBytes(target / "readme.txt"), "hello");
    EXPECT_EQ(ReadFileBytes(target / "sub" / "data.bin"), std::string(3000, 'x'));
    // The private working folder is gone with the run.
    EXPECT_TRUE(fs::is_empty(m_temp));
}

TEST_F(InstallerApp, AFileShorterThanTheStubIsReportedWithTheErrorCaption) {
    const fs::path dir = FreshDir("short");
    // 100 bytes against a stub length of 4096, so there can be no package data behind the stub.
    WriteFile(dir / "short.exe", std::string(100, 'x'));
    std::string caption, text;
    m_script.AnswerNext([&](const ModalRequest& r) {
        caption = r.caption;
        text = r.text;
        return IDOK;
    });
    CWindowUI ui;
    App app((dir / "short.exe").string(), kStub, ui);
    // The run returns 0 even though it failed, so the exit code cannot show the error. The caption
    // and text of the message box are what the test relies on.
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(caption, LoadResourceString(1));
    EXPECT_EQ(text, LoadResourceString(12));
}

TEST_F(InstallerApp, TheMaintenanceCopyRunsItsScriptAndDeletesItself) {
    // The copy as MAINT_PREPARE leaves it: a private folder of the
    // temporary folder with the bare stub and the script.
    const fs::path copy = m_temp / "EVD_test";
    // Exactly the stub's length, with nothing appended. The script comes from ev.ini beside it,
    // enciphered as it would be in a package.
    WriteFile(copy / "ev.exe", std::string(kStub, '\0'));
    WriteFile(copy / "ev.ini", Enciphered("if (RUNSTATE == \"MAINT_MAIN\") {\n"
                                          "  DeleteThis();\n"
                                          "  RETURNCODE = \"3\";\n"
                                          "}\n"));
    CWindowUI ui;
    App app((copy / "ev.exe").string(), kStub, ui);
    EXPECT_EQ(app.run(), 3);
    EXPECT_EQ(app.GetMode(), CInstaller::MAINT_MAIN);
    // DeleteThis must take the program, its script and the folder that held them. The return code
    // 3 is still delivered, so the deletion does not cut the run short.
    EXPECT_FALSE(fs::exists(copy / "ev.exe"));
    EXPECT_FALSE(fs::exists(copy / "ev.ini"));
    EXPECT_FALSE(fs::exists(copy));
}

TEST_F(InstallerApp, TheWorkingFolderIsPrivateAndUnguessable) {
    CTempDirectory a, b;
    ASSERT_TRUE(a.Create());
    ASSERT_TRUE(b.Create());
    // One object manages one folder. A second Create is refused, so the first folder's path is not
    // lost before it can be removed.
    EXPECT_FALSE(a.Create());
    struct stat st;
    // lstat does not follow links, so a link to a folder would fail the directory check. The mode
    // 0700 gives access to the owner alone, and the parent check shows that TMPDIR was honoured.
    ASSERT_EQ(::lstat(a.Path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(fs::path(a.Path()).parent_path(), m_temp);
    EXPECT_EQ(fs::path(a.Path()).filename().string().rfind("EVD_", 0), 0u);
    EXPECT_NE(a.Path(), b.Path());
}

// The engine's hostile corpus, each archive behind a package's script entry
// (the corpus's stand-in stub cut off), so that the run meets it as it meets
// a downloaded package: the pre-extraction of the top-level files, then the
// script's UnpackDir of everything in folders.
fs::path HostilePackage(const fs::path& dir, const fs::path& stub, const std::string& script,
                        const std::string& corpusName) {
    // Length of the stub in front of each corpus archive, cut off below so that only the archive's
    // own bytes are joined on.
    constexpr size_t kCorpusStub = 348160;
    fs::create_directories(dir / "nothing");
    // Built from an empty folder, so the script is the package's only entry.
    const std::string base = ReadFileBytes(MakePackage(dir, stub, script, dir / "nothing"));
    // Looks for the signature of a zip central directory record. The search starts behind the
    // stub, so equal bytes inside the stub cannot match.
    const size_t central = base.find("PK\x01\x02", fs::file_size(stub));
    const std::string corpus = ReadFileBytes(fs::path(INSTALLER_FIXTURE_DIR) / corpusName);
    EXPECT_NE(central, std::string::npos);
    EXPECT_GT(corpus.size(), kCorpusStub);
    const fs::path package = dir / corpusName;
    // Keeps the stub and the script's local entry, and replaces the package's own central
    // directory and end record with the whole corpus archive.
    WriteFile(package, base.substr(0, central) + corpus.substr(kCorpusStub));
    return package;
}

TEST_F(InstallerApp, HostilePackagesFailWithoutWritingOutsideTheirTargetOrLeavingTheirFolder) {
    const fs::path dir = FreshDir("hostile");
    WriteFile(dir / "stub", std::string(kStub, '\0'));
    // Each archive gets its own sandbox with a target and a canary folder. The packages themselves
    // are built in a separate folder, so that they do not show up among the files found outside
    // the target.
    for (const char* name :
         {"name_dd_x.pkg", "name__abs_x.pkg", "name_C__x.pkg", "name_a_dd_dd_x.pkg", "name_dd.pkg",
          "name_nul.pkg", "link_entry.pkg", "through_link.pkg", "crc.pkg", "method12.pkg",
          "encrypted.pkg", "past_end.pkg", "bomb.pkg", "bad_deflate.pkg", "bit3.pkg"}) {
        SCOPED_TRACE(name);
        const fs::path sandbox = FreshDir(std::string("hostile_") + name);
        const fs::path target = sandbox / "target";
        fs::create_directories(target);
        fs::create_directories(sandbox / "canary");
        // A link the user had in the target, which archive folders must not pass.
        fs::create_directory_symlink(sandbox / "canary", target / "data");
        // Where a link entry in the working folder would point ("../canary").
        fs::create_directories(m_temp / "canary");
        const fs::path package = HostilePackage(
            dir, dir / "stub", "UnpackDir(\"\", \"" + Literal(target) + "\");\nRETURNCODE = \"4\";",
            name);
        // A link entry lands as a plain file holding the link's text, so that
        // package installs without escaping; every other one ends the run.
        const bool harmless = std::string(name) == "link_entry.pkg";
        std::string caption;
        // The answer is queued only where an error box is expected. A box from the harmless
        // package would find no answer, and an answer left over would belong to no question.
        if (!harmless)
            m_script.AnswerNext([&](const ModalRequest& r) {
                caption = r.caption;
                return IDOK;
            });
        CWindowUI ui;
        App app(package.string(), kStub, ui);
        // As a failed run returns 0, the script sets 4 to make success distinguishable. The
        // caption stays empty when no box was shown.
        EXPECT_EQ(app.run(), harmless ? 4 : 0);
        EXPECT_EQ(caption, harmless ? "" : LoadResourceString(1)) << "the error box";
        if (harmless) {
            EXPECT_EQ(ReadFileBytes(target / "evil" / "x.txt"), "escaped");
        }
        // Collects regular files that are not below the target. The slash added to the prefix
        // keeps a sibling such as "target2" from passing as inside. The iterator does not descend
        // through the link in the target, so a file written through it is found under canary
        // itself.
        std::vector<std::string> outside;
        for (const fs::path& root : {sandbox, m_temp})
            for (const auto& e : fs::recursive_directory_iterator(root))
                if (!e.is_directory() && !e.is_symlink() &&
                    e.path().string().rfind(target.string() + "/", 0) != 0)
                    outside.push_back(e.path().string());
        EXPECT_TRUE(outside.empty()) << outside.front();
        EXPECT_TRUE(fs::is_empty(sandbox / "canary"));
        // The temporary folder is as it was: no working folder stays behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(m_temp), fs::directory_iterator()), 1);
        fs::remove_all(m_temp / "canary");
    }
}

// ---- the built program --------------------------------------------------------------------

long long RecordedStubSize(const std::string& bytes) {
    // The marker is 16 characters long and is followed by 8 bytes of size, hence the need for 24
    // bytes from its start. A missing or cut-off record gives -1, which no file size can equal.
    const size_t at = bytes.find("LUMORA-STUB-SIZE");
    if (at == std::string::npos || at + 24 > bytes.size()) return -1;
    long long v = 0;
    // Lowest byte first: 00 50 05 and five zero bytes give 0x55000, which is 348160. The cast to
    // unsigned char stops bytes from 0x80 up being sign-extended and spilling ones into the higher
    // bytes.
    for (int i = 0; i < 8; ++i)
        v |= static_cast<long long>(static_cast<unsigned char>(bytes[at + 16 + i])) << (8 * i);
    return v;
}

TEST_F(InstallerApp, TheProgramIsItsStubAndRecordsItsSize) {
    const std::string program = ReadFileBytes(INSTALLER_PROGRAM);
    // The recorded size must equal the length of the bare program, because the package data is
    // joined on directly behind it and is found by that number.
    EXPECT_EQ(RecordedStubSize(program), static_cast<long long>(program.size()));
    EXPECT_EQ(program.size() % 4096, 0u);
    EXPECT_GE(program.size(), 348160u);
}

TEST_F(InstallerApp, TheProgramInstallsAPackageAndItsMaintenanceCopyRemovesIt) {
    const fs::path dir = FreshDir("program");
    WriteFile(dir / "src" / "files" / "one.txt", "1");
    WriteFile(dir / "src" / "files" / "two" / "two.txt", "22");
    const fs::path target = dir / "installed";
    const std::string script = "if (RUNSTATE == \"SETUP\") {\n"
                               "  UnpackDir(\"files\", \"" +
                               Literal(target) +
                               "\");\n"
                               "  RETURNCODE = \"5\";\n"
                               "}\n";
    // Uses the real program as the stub, so the package is itself a runnable installer that reads
    // its own file.
    const fs::path package = MakePackage(dir, INSTALLER_PROGRAM, script, dir / "src");
    // The package is a newly written data file, so the right to execute it is set here before it
    // is started.
    fs::permissions(package, fs::perms::owner_all);
    EXPECT_EQ(RunProgram({package.string()}), 5);
    EXPECT_EQ(ReadFileBytes(target / "one.txt"), "1");
    EXPECT_EQ(ReadFileBytes(target / "two" / "two.txt"), "22");
    // Checked as soon as the process has ended: a setup run must remove its own working folder
    // before it exits.
    EXPECT_EQ(WorkingFolders(m_temp), 0);

    // The installed maintenance program: the bare stub beside its script.
    fs::copy_file(INSTALLER_PROGRAM, target / "maint.exe");
    WriteFile(target / "ev.ini", Enciphered("if (RUNSTATE == \"MAINT_MAIN\") {\n"
                                            "  DeleteFile(\"" +
                                            Literal(target / "one.txt") +
                                            "\");\n"
                                            "  DeleteThis();\n"
                                            "}\n"));
    // Returns when the installed program ends, which may be before the uninstall work is done, so
    // the result says nothing yet about the files.
    EXPECT_EQ(RunProgram({(target / "maint.exe").string()}), 0);
    // The copy in the private folder does the work after the installed one ended.
    const auto until = std::chrono::steady_clock::now() + 60s;
    // Waits for both the file and the working folder to go, because the copy removes itself last.
    // The 60 second limit turns a copy that never finishes into failed checks instead of a hang.
    while ((fs::exists(target / "one.txt") || WorkingFolders(m_temp) != 0) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(fs::exists(target / "one.txt"));
    // Only the file named in the script may go; the rest of the installation stays.
    EXPECT_TRUE(fs::exists(target / "two" / "two.txt"));
    EXPECT_EQ(WorkingFolders(m_temp), 0) << "the maintenance copy left its folder";
    // DeleteThis applies to the running copy in the temporary folder, not to the installed program
    // it was made from.
    EXPECT_TRUE(fs::exists(target / "maint.exe"));
}

} // namespace
