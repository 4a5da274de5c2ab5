#pragma once
// The requests for a document, a picture or a template: each lets the user
// go back and forth between the standard file dialog and the catalogue of
// thumbnails, and remembers for the rest of the run the folder it ended in.
#include "platform/ui/WinApi.h"

#include <string>

class CWnd;

class COpenDocFile {
public:
    // fileName receives the chosen path. filter as the file dialog takes
    // it; filterIndex (from 1) in and out. IDOK, IDCANCEL, or 0 when a
    // main-window command took over.
    static INT_PTR DoModal(std::string& fileName, DWORD flags, BOOL openDialog,
                           const std::string& filter, int& filterIndex);
    static std::string& LastFolder();
    // Where the dialog opens: the front document's folder, else the last
    // one used, else the documents folder.
    static std::string StartFolder();
};

class COpenGrpFile {
public:
    enum : int { kCatalogue = 10120, kStandard = 16191 };
    // The page's filter and its remembered folder (empty: the sample
    // pictures); path receives the choice. IDOK or IDCANCEL.
    static INT_PTR DoModal(std::string& path, const std::string& filter, std::string& folder,
                           CWnd* parent);
    // Every picture kind the program reads, in the flow's own folder.
    static INT_PTR DoModal(std::string& path, CWnd* parent);
    static std::string& LastFolder();
    // The face the next request opens with.
    static int& PictureMode();
    static std::string DefaultFolder();
};

class COpenTemplateFile {
public:
    // Opening starts in the catalogue, which offers no way to the standard
    // face; saving starts in the standard face with "*.qvt" as the name.
    // path receives the choice; TRUE when a file was chosen.
    static BOOL DoModal(std::string& path, BOOL openDialog, CWnd* parent);
    static std::string& LastFolder();
    static std::string DefaultFolder();
};
