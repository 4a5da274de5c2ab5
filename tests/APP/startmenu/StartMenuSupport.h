#pragma once
// What the start-menu tests share: the application object with its frame,
// pictures for a USES folder of a test's own, clicks on real controls and
// a catcher for the addresses handed to the desktop.
#include <gtest/gtest.h>

#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QDesktopServices>

#include <string>
#include <vector>

#include "APP/frame/MainFrame.h"
#include "AppTestSupport.h"

// The application folder of the program under test is the build's.
void PointAppFolderAtTheBuild();

class StartMenuFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ResponderScope responses;
    TestApp app;
    CMainFrame* frame = nullptr;
};

// A USES folder below the folder, emptied first; the application folder
// that holds it is returned.
std::string MakeAppFolderIn(const std::string& under, const std::string& name);
#ifdef LUMORA_TEST_TMPDIR
// The same below the test program's own temporary folder.
inline std::string MakeAppFolder(const std::string& name) {
    return MakeAppFolderIn(LUMORA_TEST_TMPDIR, name);
}
#endif
// A solid picture as a BMP file.
void WritePicture(const std::string& path, int width, int height, QColor colour);
// A picture pair for every button of the start menu (its normal picture
// 'normal', the focus one 'focus'), and an 800 x 600 background.
void WriteAllPictures(const std::string& appFolder, QColor normal, QColor focus);

// A left click on the dialog's control, as a user makes it.
void ClickItem(HWND dialog, int id);
// The control's rectangle in the dialog's client coordinates.
RECT ItemRect(HWND dialog, int id);
// Takes a posted WM_COMMAND for the window out of the queue; 0 when none.
WPARAM TakePostedCommand(HWND window);

// The addresses the desktop was asked to open, while it lives.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher();
    ~UrlCatcher() override;
    std::vector<std::string> urls;
public slots:
    void open(const QUrl& url);
};
