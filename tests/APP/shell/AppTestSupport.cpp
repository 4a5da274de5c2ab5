#include "AppTestSupport.h"

#include "APP/frame/MainFrame.h"
#include "APP/settings/AppProfile.h"
#include "QtTestApplication.h"
#include "document/VRNDoc.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "resources/lumora/LumoraResources.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

class AppEnvironment : public QtTestApplication {
public:
    void SetUp() override {
        QtTestApplication::SetUp();
        RegisterResourceModule(LumoraResourceModule());
    }
};

[[maybe_unused]] testing::Environment* const g_env =
    testing::AddGlobalTestEnvironment(new AppEnvironment);

} // namespace

TestApp::TestApp() {
    // An application this process ran before destroyed its frame, which
    // posted the quit that its message loop would have ended on. This one's
    // own loops (a scan, the print preview, printing) would end on it at
    // once, whenever nothing of theirs is queued yet.
    MSG msg;
    while (::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

void TestApp::MarkNotFirstRun() {
    AppWriteProfileInt("ENVObject", "AutoUpdate", 0);
    // A returning user who switched the start menu off: the frame comes up
    // at once, so that a test of the frame does not meet the menu first.
    AppWriteProfileInt("ENVObject", "ShowTopMenu", 0);
    // The paper guide as a new document shows it: a test that put it away
    // leaves its choice in the profile for the next.
    AppWriteProfileInt("PaperGuide", "Show", 1);
}

ResponderScope::ResponderScope() {
    auto scripted = std::make_unique<ScriptedResponder>();
    responder = scripted.get();
    previous = SetModalResponder(std::move(scripted));
}

ResponderScope::~ResponderScope() {
    SetModalResponder(std::move(previous));
}

CMainFrame* StartWithFrame(TestApp& app) {
    TestApp::MarkNotFirstRun();
    AppWriteProfileInt("ENVObject", "RssEnable", 0);
    return app.InitInstance() ? app.GetMainFrame() : nullptr;
}

CVRNDoc* StartWithShownDocument(TestApp& app, const std::string& product) {
    CMainFrame* frame = StartWithFrame(app);
    if (!frame) return nullptr;
    // Appended piece by piece: GCC 12 at -O2 takes the inlined copies of a
    // chain of + for an overrun.
    std::string paper = LUMORA_APPDIR;
    paper.append("/FormData/product/").append(product).append(".qvg");
    auto* doc = dynamic_cast<CVRNDoc*>(app.NewDocument(paper.c_str(), 0));
    if (!doc) return nullptr;
    frame->MoveWindow(0, 0, 1000, 760);
    frame->ShowWindow(SW_SHOW);
    Pump();
    return doc;
}

void ClickSheetTab(CPropertySheet& sheet, int index) {
    HWND tab = sheet.GetTabControl()->m_hWnd;
    RECT r{};
    ::SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    QTest::mouseClick(WidgetOfWindow(tab), Qt::LeftButton, {},
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    Pump(1);
}

std::string MakeAppFolderWithOwnPapers(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path dir(folder);
    fs::remove_all(dir);
    fs::create_directories(dir / "FormData");
    for (const auto& entry : fs::directory_iterator(LUMORA_APPDIR))
        if (entry.path().filename() != "FormData")
            fs::create_symlink(entry.path(), dir / entry.path().filename());
    fs::copy(fs::path(LUMORA_APPDIR) / "FormData/product", dir / "FormData/product");
    return dir.string();
}

void CutFile(const std::string& path, size_t keep) {
    std::string bytes(keep, '\0');
    {
        std::ifstream in(path, std::ios::binary);
        in.read(bytes.data(), static_cast<std::streamsize>(keep));
        bytes.resize(static_cast<size_t>(in.gcount()));
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void Pump(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents();
        PumpMessages();
    }
}

bool PumpUntil(const std::function<bool()>& done, int ceilingSeconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(ceilingSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return done();
        Pump(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool ShowsWholeText(const QWidget* widget, std::string* why) {
    const auto* edit = qobject_cast<const QLineEdit*>(widget);
    if (!edit) {
        if (why) *why = "not a one-line edit";
        return false;
    }
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    // The line edit keeps two pixels free on either side of its text.
    const int room = contents.width() - margins.left() - margins.right() - 2 * 2;
    const int needed = edit->fontMetrics().horizontalAdvance(edit->text());
    if (why)
        *why = "\"" + edit->text().toStdString() + "\" needs " + std::to_string(needed) +
               " px, has " + std::to_string(room);
    return needed <= room;
}
