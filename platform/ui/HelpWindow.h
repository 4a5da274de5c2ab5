#pragma once
// The help viewer that stands in for compiled HTML help: a window with the
// contents, a keyword list and a full-text search beside a browser of the
// help pages. A help "file" is a folder of pages under the help file's name
// with its contents list (contents.txt), or that list itself: one line per
// page, tab-separated:
//
//   page.html <TAB> title <TAB> ids <TAB> keywords
//
// ids are the topic numbers and help contexts (decimal or 0x hex, separated
// by commas) that open the page; keywords, separated by commas, fill the
// keyword list. Lines starting with '#' are notes. The first page is the
// start page. HtmlHelp shows the window for the display and context
// commands; everything else it only records.
#include <string>
#include <vector>

#include "platform/ui/WinApi.h"

class QWidget;

enum : UINT {
    HH_DISPLAY_TOC = 0x0001,
    HH_DISPLAY_INDEX = 0x0002,
    HH_DISPLAY_SEARCH = 0x0003,
};

// The full-text query record of HH_DISPLAY_SEARCH.
struct HH_FTS_QUERY {
    int cbStruct = sizeof(HH_FTS_QUERY);
    BOOL fUniCodeStrings = FALSE;
    const char* pszSearchQuery = nullptr;
    LONG iProximity = 0;
    BOOL fStemmedSearch = FALSE;
    BOOL fTitleOnly = FALSE;
    BOOL fExecute = FALSE;
    const char* pszWindow = nullptr;
};

struct HelpPage {
    std::string file;
    std::string title;
    std::vector<DWORD_PTR> ids;
    std::vector<std::string> keywords;
};

// Reads a contents list; empty when the file is missing or holds no page.
std::vector<HelpPage> ReadHelpContents(const std::string& contentsPath);

namespace winlayer {
// Opens (or raises) the help window on the help file for the command.
// FALSE when there is no window system or the help file has no page.
BOOL ShowHelpWindow(HWND caller, const std::string& file, UINT command, DWORD_PTR data);
} // namespace winlayer

// What the help window shows now, for tests: null when it is not open.
QWidget* GetHelpWindow();
// The page shown (its file name, without folder), or empty.
std::string GetHelpWindowPage();
// The side tab shown: 0 contents, 1 keywords, 2 search.
int GetHelpWindowTab();
// Closes and deletes the help window.
void CloseHelpWindow();
