// bench-deps: APP resources_lumora
// Typing echo: a key typed into the text pane's 表示用文字 until the label
// view's back buffer shows the changed text, on the real frame of the real
// application object with a plain text selected. The keys alternate between
// a letter and Backspace, so every one changes what the view shows.
// "median_ms" is the median echo of one keystroke; the goal is under 100 ms.
// For comparison, gLabels echoes a keystroke in its text editor in about
// 90 ms ("reference_ms"); it is quoted, not run here.
#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "APP/app/VRNApp.h"
#include "APP/frame/MainFrame.h"
#include "APP/panes/TextPages.h"
#include "APP/panes/TextPropView.h"
#include "APP/settings/AppProfile.h"
#include "APP/views/VRNLabelView.h"
#include "ViewBenchSupport.h"
#include "platform/ui/WindowGrab.h"

namespace {

constexpr double kReferenceMs = 90.0;

// The application object with its folder the build's and no outside hooks.
class BenchApp : public CVRNApp {
protected:
    std::string ReadExecutablePath() override { return std::string(LUMORA_APPDIR) + "/Lumora"; }
    BOOL CheckAutoUpdate(int& mode) override {
        mode = 0;
        return TRUE;
    }
    size_t ProbeSiblingBlock() override { return 0; }
    void RegisterShellTypes() override {}
};

struct Setup {
    std::unique_ptr<BenchApp> app;
    CVRNLabelView* view = nullptr;
    QWidget* edit = nullptr;
};

void Pump() {
    QCoreApplication::processEvents();
    PumpMessages();
}

Setup& Get() {
    static Setup s;
    if (s.view) return s;
    // A home of its own: no profile, no recent files of the user's.
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("lumora-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home / ".config");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    viewbench::StartApplication();
    AppWriteProfileInt("ENVObject", "AutoUpdate", 0);
    AppWriteProfileInt("ENVObject", "ShowTopMenu", 0);
    AppWriteProfileInt("ENVObject", "RssEnable", 0);
    s.app = std::make_unique<BenchApp>();
    if (!s.app->InitInstance()) viewbench::Fail("the application does not start");
    CMainFrame* frame = s.app->GetMainFrame();
    if (!frame) viewbench::Fail("no frame");
    const std::string paper = std::string(LUMORA_APPDIR) + "/FormData/product/L24A4.qvg";
    if (!s.app->NewDocument(paper.c_str(), 0)) viewbench::Fail("the paper does not open");
    frame->MoveWindow(0, 0, 1000, 760);
    frame->ShowWindow(SW_SHOW);
    Pump();
    frame->SendCommand(1995);
    Pump();
    auto* pane = dynamic_cast<CTextPropView*>(frame->GetLeftPane());
    s.view = dynamic_cast<CVRNLabelView*>(frame->GetRightView());
    if (!pane || !pane->GetTextDialog() || !s.view) viewbench::Fail("no text step");
    CTextPropDialog* dialog = pane->GetTextDialog();
    ::SendMessage(::GetDlgItem(dialog->m_hWnd, CTextPropDialog::IDC_PASTE_NEW), BM_CLICK, 0, 0);
    Pump();
    if (!s.view->GetFirstSelectedObj()) viewbench::Fail("no new text");
    s.edit = WidgetOfWindow(::GetDlgItem(dialog->GetNormalPage().m_hWnd, IDC_TEXT_EDIT));
    if (!s.edit) viewbench::Fail("no text edit");
    s.edit->setFocus();
    // Short, so that a letter more always shows inside the frame.
    QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::sendEvent(s.edit, &all);
    for (const char c : std::string("Ab")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, {}, QString(QChar(c)));
        QCoreApplication::sendEvent(s.edit, &press);
    }
    Pump();
    return s;
}

void SendKey(QWidget* w, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, {}, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, {}, text);
    QCoreApplication::sendEvent(w, &release);
}

void BM_TypingEcho(benchmark::State& state) {
    Setup& s = Get();
    std::vector<double> echoes;
    QImage before = BackBufferOf(s.view->m_hWnd);
    bool letter = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (letter)
            SendKey(s.edit, Qt::Key_X, "x");
        else
            SendKey(s.edit, Qt::Key_Backspace, "");
        letter = !letter;
        QImage now;
        for (int round = 0; round < 1000; ++round) {
            Pump();
            now = BackBufferOf(s.view->m_hWnd);
            if (now != before) break;
        }
        const auto end = std::chrono::steady_clock::now();
        if (now == before) {
            state.SkipWithError("a keystroke did not reach the label view");
            break;
        }
        before = now;
        echoes.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    if (echoes.empty()) return;
    std::sort(echoes.begin(), echoes.end());
    state.counters["median_ms"] = echoes[echoes.size() / 2];
    state.counters["worst_ms"] = echoes.back();
    state.counters["reference_ms"] = kReferenceMs;
}
BENCHMARK(BM_TypingEcho)->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return viewbench::RunAndExit(argc, argv, [] { return static_cast<CWnd*>(nullptr); });
}
