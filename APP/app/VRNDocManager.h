#pragma once
// The program's document manager: its own open prompt, the message for a
// file that is open already, the shell's open and print commands, and the
// registration of the document types with the desktop (a desktop entry and
// a shared-mime-info package under $XDG_DATA_HOME).
#include <string>
#include <vector>

#include "platform/ui/docview/DocTemplate.h"

class CVRNDocManager : public CDocManager {
    DECLARE_DYNAMIC(CVRNDocManager)
public:
    CVRNDocManager() = default;

    void RegisterShellFileTypes(BOOL compat) override;
    CDocument* OpenDocumentFile(const char* path) override;
    BOOL DoPromptFileName(std::string& fileName, UINT titleId, DWORD flags, BOOL openDialog,
                          CDocTemplate* docTemplate) override;
    BOOL OnDDECommand(const char* command) override;
    void OnFileOpen() override;

    void OpenWithFileType(int index);
    CDocument* PromptAndOpen(CDocTemplate* docTemplate);
    // The document of the path (opening it when needed); alreadyOpen tells
    // whether it was open before.
    CDocument* OpenDocumentPath(const std::string& path, BOOL& alreadyOpen);
    int GetFileTypeIndex() const { return m_fileType; }

    // Where the registration writes, for whoever asks (tests, the README):
    // the desktop entry and the mime package.
    static std::string DesktopFilePath();
    static std::string MimePackagePath();
    // Brings the desktop's MIME and desktop-entry caches up to our files
    // where they are missing or older.
    void RefreshShellCaches();
    // A start that only prints (the shell's print and print-to) writes the
    // registration's files but leaves the caches to the next other start:
    // the print needs neither, and their tools cost more than its start.
    void DeferCacheRefresh(bool deferred) { m_cacheRefreshDeferred = deferred; }
    // The MIME type registered for a template's type id ("Lumora.Document"
    // gives "application/x-lumora-document").
    static std::string MimeTypeOf(const std::string& typeId);

private:
    int m_fileType = 1;
    bool m_cacheRefreshDeferred = false;
};

// Adds "type=desktopId" to the [Default Applications] of a mimeapps.list for
// every type that has no default there yet; the rest of the file stays.
bool AddDefaultApplication(const std::string& listPath, const std::vector<std::string>& mimes,
                           const std::string& desktopId);
