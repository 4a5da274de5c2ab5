#pragma once
// The frame's own account of what it shows, for the checks that drive the
// program under X (tests/x11): they compare the screen with the picture the
// program painted itself and click controls where the program says they are.
// It exists only in a program started with LUMORA_CHECK_DIR naming a folder;
// a user's program never makes one.
//
// In that folder, after each guide step has settled:
//   step-<command>.png  the frame's picture
//   guide.txt           "<command> <x> <y>" for each guide button's centre
//   pane-<command>.png  the left pane's picture
//   pane-<command>.txt  where the pane, its controls, tabs, cells, the views,
//                       the toolbar buttons and the paper guide are on the
//                       screen (written whole: it appears by a rename)
// A check that changed the pane without a step switch (a page, a selection)
// creates an empty file "request" there; the reporter takes it away and
// writes pane-<command>.txt and .png of the current step again.
#include <cstdio>
#include <memory>
#include <string>

#include <QtCore/QObject>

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

private:
    CCheckReporter(CMainFrame& frame, std::string folder);
    void WatchRequests();
    void AnswerRequest();
    void WriteGuideButtons();
    void WritePane(const std::string& stem);
    static void WriteParts(FILE* f, HWND control);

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
