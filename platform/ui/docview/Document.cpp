/*
 * Carries a document through its life: new, open, save and close run through DeleteContents and
 * Serialize, which concrete types override, while attached views are held as plain pointers and
 * called back through IDocumentView. A load counts as modified until it has fully succeeded, and a
 * save clears the flag only once the file is written. Losing the last view or closing only marks
 * an auto-delete document through m_bWantsDeletion; its owner does the deleting.
 */
#include "platform/ui/docview/Document.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/archive/Archive.h"
#include "platform/archive/AtomicSave.h"
#include "platform/archive/Exception.h"
#include "platform/archive/File.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/dialogs/MessageBox.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::CDocument() = default;

CDocument::~CDocument() {
    // Views outlive nothing of ours: tell them the document is gone.
    for (IDocumentView* view : m_views)
        view->OnDocumentAttached(nullptr);
}

void CDocument::SetTitle(const std::string& title) {
    m_strTitle = title;
    // The loop runs over a copy, so a view that detaches while handling the title change does not
    // invalidate the iteration.
    for (IDocumentView* view : std::vector<IDocumentView*>(m_views))
        view->OnDocumentTitleChanged();
}

void CDocument::SetPathName(const std::string& path, BOOL addToMru) {
    m_strPathName = path;
    const size_t slash = path.find_last_of('/');
    // "/home/plan.txt" gives the title "plan.txt"; a path without a slash is taken whole.
    SetTitle(slash == std::string::npos ? path : path.substr(slash + 1));
    // A document saved under a new name is one the user will want back from
    // the recent-file list, as much as one opened.
    if (addToMru && !path.empty())
        if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(path.c_str());
}

void CDocument::AddView(IDocumentView* view) {
    // Null and already attached views are ignored, so a view stands in the list once and gets one
    // attach call per join.
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
    m_views.push_back(view);
    view->OnDocumentAttached(this);
    OnChangedViewList();
}

void CDocument::RemoveView(IDocumentView* view) {
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end()) return;
    // Erased before the callback, so the view is already out of the list when told, and a nested
    // RemoveView for it returns early.
    m_views.erase(it);
    view->OnDocumentAttached(nullptr);
    OnChangedViewList();
}

void CDocument::UpdateAllViews(IDocumentView* sender, LPARAM hint, CObject* hintObject) {
    // A view may leave while it updates; walk a copy.
    const std::vector<IDocumentView*> views = m_views;
    for (IDocumentView* view : views)
        if (view != sender) view->OnDocumentUpdate(sender, hint, hintObject);
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    // Cleared directly rather than through SetPathName, which would also replace the title.
    m_strPathName.clear();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const std::string& path) {
    // A save of this document that was killed half-way left its temporary
    // file beside it; it goes now rather than at the next save.
    if (const size_t slash = path.find_last_of('/'); slash != std::string::npos)
        RemoveStaleSaveTemporaries(slash == 0 ? "/" : path.substr(0, slash));
    else
        RemoveStaleSaveTemporaries(".");
    CFile file;
    CFileException fe;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
        ReportSaveLoadException(path, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    // Reached only with the file open: a path that cannot be opened leaves the present contents
    // and modified flag alone.
    DeleteContents();
    SetModifiedFlag();
    try {
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
    } catch (CException& e) {
        file.Abort();
        DeleteContents();
        ReportSaveLoadException(path, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(const std::string& path) {
    try {
        SaveFileAtomically(path, [this](CFile& file) {
            // With bNoFlushOnDelete the destructor writes nothing when Serialize throws; the
            // explicit Close is what flushes a good save.
            CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
            ar.m_pDocument = this;
            Serialize(ar);
            ar.Close();
        });
    } catch (CException& e) {
        ReportSaveLoadException(path, &e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    // RemoveView erases from m_views, so the loop needs its own copy.
    const std::vector<IDocumentView*> views = m_views;
    for (IDocumentView* view : views)
        RemoveView(view);
    DeleteContents();
    // Also covers a document that never had a view, for which no RemoveView could set the flag.
    m_bWantsDeletion = m_bAutoDelete;
}

void CDocument::OnChangedViewList() {
    if (m_views.empty() && m_bAutoDelete) m_bWantsDeletion = TRUE;
}

void CDocument::ReportSaveLoadException(const std::string& path, const CException* e, BOOL,
                                        UINT defaultPrompt) {
    if (e && e->IsKindOf(RUNTIME_CLASS(CUserException))) return;
    FileMessageBox(defaultPrompt, path, MB_OK | MB_ICONEXCLAMATION, DescribeLoadFailure(e));
}
