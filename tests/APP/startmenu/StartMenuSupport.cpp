/*
 * Prepares the ground for the start-menu and settings tests: registry and profile values are
 * written first, then the application is started, because it reads them while starting. The other
 * helpers make folders and solid pictures for a menu, press and measure real controls, and take
 * out what a menu left behind, either a command in the message queue or an address meant for the
 * desktop. The registry, the message queue and the desktop's address handlers are shared by the
 * whole process, so what a test puts there has to be removed or overwritten.
 */
#include "StartMenuSupport.h"

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <filesystem>

#include "APP/app/VersionInfoHolder.h"
#include "APP/frame/TopMenuDlg2.h"
#include "APP/settings/AppProfile.h"
#include "APP/settings/NRegKeyEx.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"

namespace fs = std::filesystem;

void PointAppFolderAtTheBuild() {
    // The program's folders come from the folder keys first: point the
    // application folder at the build's, where the USES pictures are.
    std::string company = "Korvex", product = "Lumora";
    CVersionInfoHolder version(LUMORA_APPDIR "/Lumora");
    version.Query("CompanyName", company);
    version.Query("ProductName", product);
    CNRegKeyEx keys;
    // Company and product choose the key, so they are set before anything is written.
    keys.SetCompanyProduct(company.c_str(), product.c_str());
    keys.GetUserStore().WriteString("", "AppDir", LUMORA_APPDIR);
}

void StartMenuFixture::SetUp() {
    PointAppFolderAtTheBuild();
    TestApp::MarkNotFirstRun();
    AppWriteProfileInt("ENVObject", "RssEnable", 0);
    ASSERT_TRUE(app.InitInstance());
    frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    Pump();
}

void StartMenuFixture::TearDown() {
    // The runner is static and would otherwise stay in force for the next test. TearDown runs even
    // when SetUp failed.
    CMainFrame::SetPaperDialogRunner(nullptr);
    app.ExitInstance();
}

std::string MakeAppFolderIn(const std::string& under, const std::string& name) {
    const fs::path folder = fs::path(under) / name;
    // Removing the folder first keeps pictures of an earlier run from giving a menu buttons the
    // test did not ask for.
    fs::remove_all(folder);
    fs::create_directories(folder / "USES");
    return folder.string();
}

void WritePicture(const std::string& path, int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(path), "BMP")) << path;
}

void WriteAllPictures(const std::string& appFolder, QColor normal, QColor focus) {
    const std::string uses = appFolder + "/USES/";
    WritePicture(uses + "bg.bmp", 800, 600, Qt::white);
    // Going through the menu's own table gives every button both pictures, NAME.bmp and NAME_.bmp;
    // a button missing one of them is not created.
    for (const CTopMenuDlg2::ButtonPlace& place : CTopMenuDlg2::GetButtonTable()) {
        WritePicture(uses + place.baseName + ".bmp", 24, 20, normal);
        WritePicture(uses + place.baseName + "_.bmp", 24, 20, focus);
    }
}

void ClickItem(HWND dialog, int id) {
    HWND item = ::GetDlgItem(dialog, id);
    ASSERT_NE(item, nullptr) << id;
    QWidget* widget = WidgetOfWindow(item);
    ASSERT_NE(widget, nullptr) << id;
    // The point counts from the control's own top left corner, so the control must be larger than
    // 3 pixels each way.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
}

RECT ItemRect(HWND dialog, int id) {
    RECT r{};
    HWND item = ::GetDlgItem(dialog, id);
    // A missing control yields an empty rectangle at 0, 0 instead of a failure.
    if (!item) return r;
    ::GetWindowRect(item, &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ::ScreenToClient(dialog, &tl);
    ::ScreenToClient(dialog, &br);
    return RECT{tl.x, tl.y, br.x, br.y};
}

WPARAM TakePostedCommand(HWND window) {
    MSG msg{};
    // The filter takes WM_COMMAND alone and leaves other messages queued. One call removes one
    // command.
    if (::PeekMessage(&msg, window, WM_COMMAND, WM_COMMAND, PM_REMOVE)) return msg.wParam;
    return 0;
}

UrlCatcher::UrlCatcher() {
    for (const char* scheme : {"http", "https", "file"})
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlCatcher::~UrlCatcher() {
    // The handlers are global and hold a pointer to this object, so they must be gone before it
    // is.
    for (const char* scheme : {"http", "https", "file"})
        QDesktopServices::unsetUrlHandler(scheme);
}

void UrlCatcher::open(const QUrl& url) {
    urls.push_back(url.toString().toStdString());
}
