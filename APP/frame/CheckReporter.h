#pragma once
// The frame's own account of what it shows, for the checks that drive the
// program under X (tests/x11): they compare the screen with the picture the
// program painted itself and click controls where the program says they are.
// It exists only in a program started with LUMORA_CHECK_DIR naming a folder;
// a user's program never makes one.
//
// In that folder, after each guide step has settled:
//   step-<command>.png  the frame's picture (written whole)
//   guide.txt           "<command> <x> <y>" for each guide button's centre
//                       (written whole)
//   pane-<command>.png  the left pane's picture
//   pane-<command>.txt  where the pane, its controls, tabs, cells, the views,
//                       the toolbar buttons and the paper guide are on the
//                       screen (written whole: it appears by a rename)
//   topmenu.txt         "CTRL <id> <left> <top> <right> <bottom>" for each
//                       shown control of the start menu, once it stands
//                       on the screen (written whole)
// A check that changed the pane without a step switch (a page, a selection)
// creates an empty file "request" there; the reporter takes it away and,
// once the frame has settled, writes step-<command>.png and
// pane-<command>.txt and .png of the current step again. A file "settle"
// holding a token is answered, once the frame has settled, with "settled"
// holding the same token: a check that waits for it knows the program has
// taken in and painted what the check did before it asked.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <QtCore/QObject>
#include <QtGui/QImage>

#include "platform/ui/WinApi.h"

class CMainFrame;
class QFileSystemWatcher;
class QTimer;

class CCheckReporter {
public:
    // The frame's reporter when the check folder is set, else null.
    static std::unique_ptr<CCheckReporter> Start(CMainFrame& frame);
    ~CCheckReporter();

    // The frame has switched to the step of that command.
    void StepShown(UINT command);
    // The start menu has built its controls.
    void StartMenuShown(HWND menu);

private:
    CCheckReporter(CMainFrame& frame, std::string folder);
    void WatchRequests();
    // Calls then once the frame has stopped changing (at most a second and a
    // half on), if it is still wanted then.
    void WhenSettled(std::function<bool()> wanted, std::function<void()> then);
    // One look: last is the picture of the look before, same how many looks
    // in a row it has been the same, looks how many there were.
    void LookAgain(std::function<bool()> wanted, QImage last, int same, int looks,
                   std::function<void()> then);
    // The step's picture and its pane's account.
    void WriteStep(UINT command);
    void AnswerRequest();
    void WriteGuideButtons();
    void WritePane(const std::string& stem);
    static void WriteParts(FILE* f, HWND control);
    // Each shown child of parent in creation order, with its place on the
    // screen and the part of it that lies in view; visit answers whether
    // to go on into the child's own children.
    using ShownVisit = std::function<bool(HWND child, const RECT& place, const RECT& seen)>;
    static void VisitShown(HWND parent, const RECT& view, const ShownVisit& visit);
    // Whole or not at all for a reader that polls for the file: write fills
    // a part file that then takes the name.
    static void WriteWhole(const std::string& path, const std::function<void(FILE*)>& write);

    // The frame owns the reporter.
    CMainFrame& m_frame;
    const std::string m_folder;
    // The context of every delayed call: none outlives the reporter.
    QObject m_context;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    std::unique_ptr<QTimer> m_poll;
    // Only the last switch's picture: an earlier one still pending would
    // show this step under another step's name.
    unsigned m_generation = 0;
};
