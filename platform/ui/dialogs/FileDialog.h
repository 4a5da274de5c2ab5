#pragma once
// The plain file dialog: a non-native QFileDialog run through the modal
// responder, with the program's "description|patterns|...||" filters.
#include "platform/ui/Wnd.h"

#include <string>
#include <utility>
#include <vector>

class QFileDialog;

enum : DWORD {
    OFN_READONLY = 0x00000001,
    OFN_OVERWRITEPROMPT = 0x00000002,
    OFN_HIDEREADONLY = 0x00000004,
    OFN_NOCHANGEDIR = 0x00000008,
    OFN_ALLOWMULTISELECT = 0x00000200,
    OFN_PATHMUSTEXIST = 0x00000800,
    OFN_FILEMUSTEXIST = 0x00001000,
    OFN_ENABLESIZING = 0x00800000,
    OFN_EXPLORER = 0x00080000,
};

// "desc|*.a;*.b|desc2|*.c||" as (description, patterns) pairs; a dangling
// description without patterns is dropped.
std::vector<std::pair<std::string, std::vector<std::string>>>
ParseFileFilter(const std::string& filter);
// The name filter Qt's file dialog shows for one pair: the description and
// its patterns in brackets once, even when the description already ends
// with them.
std::string FileDialogNameFilter(const std::string& description,
                                 const std::vector<std::string>& patterns);

class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, const char* defaultExt = nullptr,
                const char* fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;

    // IDOK with a chosen file, IDCANCEL otherwise.
    virtual INT_PTR DoModal();
    std::string GetPathName() const;
    std::string GetFileName() const;
    std::string GetFileExt() const;
    std::string GetFileTitle() const;
    std::string GetFolderPath() const;
    std::vector<std::string> GetPathNames() const { return m_paths; }

    BOOL m_bOpenFileDialog;
    DWORD m_flags;
    std::string m_defaultExt;
    std::string m_fileName;
    std::string m_filter;
    std::string m_initialDir;
    std::string m_title;
    int m_filterIndex = 1; // 1-based, as the platform counts
    CWnd* m_pParentWnd;

protected:
    // The Qt dialog, set up and not yet shown: subclasses add their own
    // controls beside it and follow its folder, type and selection.
    virtual void OnDialogReady(QFileDialog& /*dialog*/) {}
    // The Qt dialog has ended and is about to go.
    virtual void OnDialogEnded(QFileDialog& /*dialog*/) {}

private:
    std::vector<std::string> m_paths;
};
