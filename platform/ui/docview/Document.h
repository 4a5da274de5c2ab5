#pragma once
// The model half of the class library's document: path, title, the modified
// and auto-delete flags, the views attached to it and the open/save/new steps
// that concrete documents override. It is a command target, because the
// frame routes commands through the active view on to its document. No widget header comes in here:
// views join through the small IDocumentView interface, which the window layer's CView implements.
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "platform/ui/CmdTarget.h"

class CArchive;
class CException;
class CDocument;
class CFrameWnd;

// What a document needs of a view.
class IDocumentView {
public:
    virtual ~IDocumentView() = default;
    // The document changed; sender is the view that caused it (or null).
    virtual void OnDocumentUpdate(IDocumentView* sender, LPARAM hint, CObject* hintObject) = 0;
    // The view joined (document set) or left (null) a document.
    virtual void OnDocumentAttached(CDocument*) {}
    // The document's title changed (saved under a new name): frames showing
    // it put the new one in their caption.
    virtual void OnDocumentTitleChanged() {}
};

// Prompts of the load and save failure reports.
constexpr UINT AFX_IDP_FAILED_TO_OPEN_DOC = 61697;
constexpr UINT AFX_IDP_FAILED_TO_SAVE_DOC = 61698;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    const std::string& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const std::string& title);
    const std::string& GetPathName() const { return m_strPathName; }
    // The title becomes the file's name.
    virtual void SetPathName(const std::string& path, BOOL addToMru = TRUE);

    virtual BOOL IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }
    BOOL m_bAutoDelete = TRUE;

    // Views: attached in order; the document never owns them.
    void AddView(IDocumentView* view);
    void RemoveView(IDocumentView* view);
    const std::vector<IDocumentView*>& GetViews() const { return m_views; }
    void UpdateAllViews(IDocumentView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

    // The steps a document type overrides.
    virtual BOOL OnNewDocument();
    // Reads the file through Serialize; a failure is reported and FALSE.
    virtual BOOL OnOpenDocument(const std::string& path);
    // Writes the file through Serialize with an atomic replacement of the old
    // file; a failure is reported and FALSE (the old file stays whole).
    virtual BOOL OnSaveDocument(const std::string& path);
    virtual void OnCloseDocument();
    // Asks whether a modified document should be saved first; FALSE when the
    // user cancelled. Nothing to ask here: document types with a save flow
    // override it.
    virtual BOOL SaveModified() { return TRUE; }
    // Whether the frame showing the document may close: the save question.
    virtual BOOL CanCloseFrame(CFrameWnd*) { return SaveModified(); }
    virtual void DeleteContents() {}
    // Called when a view joined or left; a document without views and with
    // the auto-delete flag ends here (its owner then drops it).
    virtual void OnChangedViewList();
    // A user exception was already reported: nothing is shown. Anything else
    // shows the prompt with the file name in place of "%1" and the reason.
    virtual void ReportSaveLoadException(const std::string& path, const CException* e, BOOL saving,
                                         UINT defaultPrompt);

    // True once OnChangedViewList decided that the document should go; the
    // owner that holds the document deletes it.
    BOOL WantsDeletion() const { return m_bWantsDeletion; }

protected:
    std::string m_strTitle;
    std::string m_strPathName;
    BOOL m_bModified = FALSE;
    BOOL m_bWantsDeletion = FALSE;
    std::vector<IDocumentView*> m_views;
};
