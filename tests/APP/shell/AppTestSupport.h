#pragma once

// The application object as the tests drive it: its folder is the build's
// application folder, and the hooks that would reach the world (update
// check, sibling block, desktop registration) answer what a test sets.
#include <functional>
#include <memory>
#include <string>

#include "APP/app/VRNApp.h"
#include "APP/settings/CommonEnv.h"
#include "APP/settings/ENVObject.h"
#include "platform/ui/dialogs/ScriptedResponder.h"

class TestApp : public CVRNApp {
public:
    TestApp();
    // One literal: GCC 12 at -O2 takes the inlined string + for an overrun.
    std::string exePath = LUMORA_APPDIR "/Lumora";
    bool settingsFail = false;
    bool updateResult = true;
    int updateMode = 0;
    size_t siblingSize = 0;
    bool registerForReal = false;
    int registered = 0;

    // The profile says this is not a first run and the start menu is off,
    // so no question and no menu come up unless a test asks for them.
    static void MarkNotFirstRun();

protected:
    std::string ReadExecutablePath() override { return exePath; }
    std::unique_ptr<CENVObject> CreateSettings() override {
        return settingsFail ? nullptr : CVRNApp::CreateSettings();
    }
    BOOL CheckAutoUpdate(int& mode) override {
        mode = updateMode;
        return updateResult;
    }
    size_t ProbeSiblingBlock() override { return siblingSize; }
    void RegisterShellTypes() override {
        ++registered;
        if (registerForReal) CVRNApp::RegisterShellTypes();
    }
};

// A scripted responder installed for the scope of a test.
struct ResponderScope {
    ScriptedResponder* responder;
    std::unique_ptr<ModalResponder> previous;
    ResponderScope();
    ~ResponderScope();
};

// The application started as most face tests want it: a returning user
// without the news or the start menu. The frame it made, null when the
// start failed.
class CMainFrame;
CMainFrame* StartWithFrame(TestApp& app);
// StartWithFrame, then a new document on a shipped paper (the product's
// name), the frame shown at 1000 x 760 in the screen's corner. The document,
// null when the start or the document failed.
class CVRNDoc;
CVRNDoc* StartWithShownDocument(TestApp& app, const std::string& product = "L24A4");

// Makes the folder (anew) an application folder of the test's own: every
// entry a link to the build's but the shipped papers, which are copies the
// test may damage. TestApp takes its program, "<folder>/Lumora", as exePath.
std::string MakeAppFolderWithOwnPapers(const std::string& folder);
// Keeps the file's first bytes only.
void CutFile(const std::string& path, size_t keep);

// A click on a property sheet's tab, as a user turns its pages.
class CPropertySheet;
void ClickSheetTab(CPropertySheet& sheet, int index);

// Lets queued work and posted messages run.
void Pump(int rounds = 3);
// Lets them run until done() holds or the ceiling passes; done()'s last
// answer. The ceiling only bounds how long a broken run takes to fail: a
// loaded machine may take its time.
bool PumpUntil(const std::function<bool()>& done, int ceilingSeconds = 120);

// Whether a one-line edit's whole text fits its field, as a user reads it;
// the text and the room it has go to why.
class QWidget;
bool ShowsWholeText(const QWidget* lineEdit, std::string* why = nullptr);
