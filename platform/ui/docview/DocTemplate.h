#pragma once
// Document templates and the document manager: which document, frame and
// view classes make up a document type, the type's strings (title, filter,
// extension, shell names), opening and creating documents through the
// template that rates a file best, and the command line the program was
// started with. The program is single-document: every template shares the
// one main frame, and opening a document closes the one before it.
#include "platform/ui/docview/FrameWnd.h"

#include <memory>
#include <string>
#include <vector>

class CDocument;
class CDocTemplate;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    // The pieces of the template's string resource, separated by "\n".
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };
    enum Confidence {
        noAttempt,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen,
    };

    CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                 const CRuntimeClass* viewClass);
    ~CDocTemplate() override;
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    UINT GetResourceId() const { return m_nIDResource; }
    const CRuntimeClass* GetDocClass() const { return m_pDocClass; }
    const CRuntimeClass* GetFrameClass() const { return m_pFrameClass; }
    const CRuntimeClass* GetViewClass() const { return m_pViewClass; }

    virtual BOOL GetDocString(std::string& text, DocStringIndex index) const;
    // How well a path fits this type: an open document of the path, the
    // type's extension, or anything at all.
    virtual Confidence MatchDocType(const std::string& path, CDocument*& match);

    // The template's documents (at most one here).
    CDocument* GetDocument() const { return m_doc.get(); }
    // Opens the file (null: a new, untitled document) into the main frame,
    // closing whatever document the frame showed; null on failure.
    virtual CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE);
    // Asks to save the document when modified; FALSE when the user cancelled.
    virtual BOOL SaveAllModified();
    // Closes and deletes the template's document.
    virtual void CloseAllDocuments(BOOL endSession);
    // Deletes the document once it asked to go (its views all left).
    void ReleaseDocumentIfDone();

    BOOL m_bAutoDelete = TRUE;

protected:
    virtual CFrameWnd* CreateNewFrame(CDocument* doc);
    void SetDefaultTitle(CDocument* doc);

    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    std::string m_strDocStrings;
    std::unique_ptr<CDocument> m_doc;
    int m_nUntitledCount = 0;
};

// The single-document template: one document at a time.
class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    using CDocTemplate::CDocTemplate;
};

// What the command line asks for.
class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 };
    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;
    // One argument; flags start with '/' or '-'.
    virtual void ParseParam(const char* param, BOOL flag, BOOL last);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    int m_nShellCommand = FileNew;
    std::string m_strFileName;
    std::string m_strPrinterName;
    std::string m_strDriverName;
    std::string m_strPortName;

private:
    void ParseParamFlag(const char* param);
    void ParseParamNotFlag(const char* param);
    void ParseLast(BOOL last);
};

class CDocManager : public CObject {
    DECLARE_DYNAMIC(CDocManager)
public:
    CDocManager();
    ~CDocManager() override;
    CDocManager(const CDocManager&) = delete;
    CDocManager& operator=(const CDocManager&) = delete;

    // Takes the template (it is deleted with the manager).
    virtual void AddDocTemplate(CDocTemplate* docTemplate);
    const std::vector<std::unique_ptr<CDocTemplate>>& GetTemplates() const { return m_templates; }
    CDocTemplate* GetFirstTemplate() const {
        return m_templates.empty() ? nullptr : m_templates.front().get();
    }
    // Every open document of every template.
    std::vector<CDocument*> GetDocuments() const;
    int GetOpenDocumentCount() const { return static_cast<int>(GetDocuments().size()); }

    virtual void RegisterShellFileTypes(BOOL compat);
    // The template that rates the path best opens it; the document or null.
    virtual CDocument* OpenDocumentFile(const char* path);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL endSession);
    // The file dialog for opening or saving; TRUE with the chosen name.
    virtual BOOL DoPromptFileName(std::string& fileName, UINT titleId, DWORD flags, BOOL openDialog,
                                  CDocTemplate* docTemplate);
    // "[open(...)]" and the other shell commands; FALSE when not understood.
    virtual BOOL OnDDECommand(const char* command);
    virtual void OnFileNew();
    virtual void OnFileOpen();

protected:
    // "name|*.ext|" of the given template's type, or of every type, ended by "|".
    std::string FileFilter(CDocTemplate* only) const;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
};

// The recent-file list: paths newest first, kept in the profile section
// "Recent File List" as "File1" ... "FileN".
class CRecentFileList {
public:
    CRecentFileList(UINT startId, int size);
    void Add(const std::string& path);
    void Remove(int index);
    int GetSize() const { return m_size; }
    const std::vector<std::string>& GetPaths() const { return m_paths; }
    void ReadList();
    void WriteList() const;
    // The menu items of the list replace the item with the first id (or
    // the items a former update put there); empty lists keep one grayed item.
    void UpdateMenu(CCmdUI* ui);

    UINT m_nStart;

private:
    int m_size;
    std::vector<std::string> m_paths;
};

constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
constexpr UINT ID_FILE_MRU_FIRST = 0xE110;
constexpr UINT ID_FILE_MRU_LAST = 0xE11F;
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_PRINT_DIRECT = 0xE108;
