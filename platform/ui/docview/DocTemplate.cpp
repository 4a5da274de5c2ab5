/*
 * Opens, creates and closes documents for a program with one main frame. The manager owns the
 * templates and lets them rate a path; the best one builds the document, loads it, has the former
 * documents closed and joins the new one to the frame's views. Each template owns at most one
 * document. The order of opening matters: users are asked about unsaved changes first, and the old
 * document goes only after the new one has loaded, so a refusal or a failed load leaves it open.
 * The command-line parser and the recent-file list work on their own beside this.
 */
#include "platform/ui/docview/DocTemplate.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/TextCodec.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/docview/Document.h"
#include "platform/ui/docview/View.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CDocManager, CObject)

namespace {

// Returns the piece with the given index, counted from 0, of a text split at newlines. For
// "Main\nDoc\nText" and index 1 the loop moves start to 5, the next newline is at 8, and the
// result is "Doc". Too high an index gives an empty string, and the last piece needs no closing
// newline.
std::string Piece(const std::string& all, int index) {
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = all.find('\n', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    const size_t end = all.find('\n', start);
    return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Makes two spellings of a path comparable: a relative path is taken from the current directory,
// and "." and ".." are folded by text alone, so links are not resolved and letter case is kept. On
// an error the path comes back as given.
std::string FullPath(const std::string& path) {
    std::error_code ec;
    const auto full = std::filesystem::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

// Null when the main window is missing or is not a CFrameWnd; OpenDocumentFile then creates a
// frame.
CFrameWnd* MainFrame() {
    CWinApp* app = AfxGetApp();
    CWnd* main = app && app->m_pMainWnd ? app->m_pMainWnd : AfxGetMainWnd();
    return dynamic_cast<CFrameWnd*>(main);
}

// Recurses through the whole window tree, since a view may sit deeper than the frame's direct
// children. A window that is no CView is passed over, but its children are still searched.
void JoinViews(HWND parent, CDocument* doc) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (auto* view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(child)))
            view->SetDocument(doc);
        JoinViews(child, doc);
    }
}

} // namespace

// ---- CDocTemplate ------------------------------------------------------------------

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* docClass,
                           const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(docClass), m_pFrameClass(frameClass),
      m_pViewClass(viewClass), m_strDocStrings(LoadResourceString(resourceId)) {}

// Defaulted here because the header only forward-declares CDocument, and destroying m_doc needs
// the full type.
CDocTemplate::~CDocTemplate() = default;

BOOL CDocTemplate::GetDocString(std::string& text, DocStringIndex index) const {
    text = Piece(m_strDocStrings, index);
    return !text.empty();
}

// Sets match only together with yesAlreadyOpen. A path that fits neither the open document nor the
// extension still rates yesAttemptForeign, so this version turns no path down.
CDocTemplate::Confidence CDocTemplate::MatchDocType(const std::string& path, CDocument*& match) {
    match = nullptr;
    if (m_doc && !m_doc->GetPathName().empty() &&
        FullPath(m_doc->GetPathName()) == FullPath(path)) {
        match = m_doc.get();
        return yesAlreadyOpen;
    }
    std::string ext;
    if (GetDocString(ext, filterExt) && !ext.empty()) {
        const std::string name = std::filesystem::path(path).filename().string();
        // The size check comes first because the subtraction is unsigned and would wrap for a name
        // shorter than the extension. With ".txt", "NOTES.TXT" is compared from position 9 - 4 = 5
        // and matches despite its case.
        if (name.size() >= ext.size() &&
            AsciiEqualNoCase(name.substr(name.size() - ext.size()), ext))
            return yesAttemptNative;
    }
    return yesAttemptForeign;
}

void CDocTemplate::SetDefaultTitle(CDocument* doc) {
    std::string title;
    if (!GetDocString(title, docName) || title.empty()) title = "Untitled";
    doc->SetTitle(title);
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc) {
    if (!m_pFrameClass) return nullptr;
    std::unique_ptr<CObject> made = m_pFrameClass->CreateObject();
    auto* frame = dynamic_cast<CFrameWnd*>(made.get());
    if (!frame) return nullptr;
    made.release(); // the frame deletes itself with its window
    // Carries the document and the view class to the window creation inside LoadFrame. It is a
    // local, so nothing may keep a pointer to it after the call.
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
        // LoadFrame failing leaves no window, so nothing deletes the object.
        if (!IsWindow(frame->m_hWnd)) delete frame;
        return nullptr;
    }
    return frame;
}

CDocument* CDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
    CWinApp* app = AfxGetApp();
    // One document at a time in the one frame: whatever the frame shows goes
    // first, once its user agreed to lose or save its changes.
    if (app && app->m_pDocManager) {
        if (!app->m_pDocManager->SaveAllModified()) return nullptr;
    } else if (!SaveAllModified()) {
        return nullptr;
    }
    if (!m_pDocClass) return nullptr;
    std::unique_ptr<CObject> made = m_pDocClass->CreateObject();
    // The type is checked while made still owns the object, so one of the wrong class is deleted
    // on the early return.
    auto* raw = dynamic_cast<CDocument*>(made.get());
    if (!raw) return nullptr;
    made.release();
    std::unique_ptr<CDocument> doc(raw);
    // The template owns the document; views leaving must not ask it to go.
    doc->m_bAutoDelete = FALSE;

    // Until the move into m_doc the local pointer owns the document, so a failure here deletes the
    // new one and leaves the current one untouched. The path name is set only after a successful
    // load, while the default title comes before OnNewDocument, which can thus still replace it.
    if (path) {
        if (!doc->OnOpenDocument(path)) return nullptr;
        doc->SetPathName(path);
    } else {
        SetDefaultTitle(doc.get());
        if (!doc->OnNewDocument()) return nullptr;
    }

    // The documents of every template close before the new one takes the frame.
    if (app && app->m_pDocManager) {
        app->m_pDocManager->CloseAllDocuments(FALSE);
    } else {
        CloseAllDocuments(FALSE);
    }
    // Must follow the closing above, which would otherwise take the new document with it.
    m_doc = std::move(doc);
    CDocument* result = m_doc.get();

    CFrameWnd* frame = MainFrame();
    if (!frame) {
        frame = CreateNewFrame(result);
        if (!frame) {
            // Deletes the document that result points to, so result must not be returned from
            // here.
            m_doc.reset();
            return nullptr;
        }
        if (app && !app->m_pMainWnd) app->m_pMainWnd = frame;
        AfxSetMainWnd(frame);
    } else {
        // The views the frame shows now join the new document.
        JoinViews(frame->m_hWnd, result);
    }
    // A program that starts hidden (SW_HIDE) gives its views their first
    // update but leaves the frame for the start-up to show.
    if (makeVisible && app && app->m_nCmdShow == SW_HIDE) {
        frame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        frame->OnUpdateFrameTitle(TRUE);
    } else {
        frame->InitialUpdateFrame(result, makeVisible);
    }
    return result;
}

// TRUE means that the caller may go on, which includes having no document or an unmodified one.
BOOL CDocTemplate::SaveAllModified() {
    if (!m_doc) return TRUE;
    if (!m_doc->IsModified()) return TRUE;
    return m_doc->SaveModified();
}

// The document is told to close while it is still alive, and then deleted. Pointers handed out by
// GetDocument or OpenDocumentFile dangle afterwards.
void CDocTemplate::CloseAllDocuments(BOOL) {
    if (!m_doc) return;
    m_doc->OnCloseDocument();
    m_doc.reset();
}

void CDocTemplate::ReleaseDocumentIfDone() {
    if (m_doc && m_doc->WantsDeletion()) m_doc.reset();
}

// ---- CCommandLineInfo ----------------------------------------------------------------

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL last) {
    // A null argument is skipped entirely, including the final step in ParseLast, even when it is
    // the last one.
    if (!param) return;
    if (flag)
        ParseParamFlag(param);
    else
        ParseParamNotFlag(param);
    ParseLast(last);
}

// Expects the flag without its leading '/' or '-', so "/pt" has to arrive as "pt". Whole words are
// compared without regard to case, and an unknown flag changes nothing.
void CCommandLineInfo::ParseParamFlag(const char* param) {
    const std::string p = param;
    if (AsciiEqualNoCase(p, "pt")) {
        m_nShellCommand = FilePrintTo;
    } else if (AsciiEqualNoCase(p, "p")) {
        m_nShellCommand = FilePrint;
    } else if (AsciiEqualNoCase(p, "dde")) {
        m_bShowSplash = FALSE;
        m_nShellCommand = FileDDE;
    } else if (AsciiEqualNoCase(p, "embedding")) {
        m_bShowSplash = FALSE;
        m_bRunEmbedded = TRUE;
    } else if (AsciiEqualNoCase(p, "automation")) {
        m_bShowSplash = FALSE;
        m_bRunAutomated = TRUE;
    } else if (AsciiEqualNoCase(p, "unregister") || AsciiEqualNoCase(p, "unregserver")) {
        m_nShellCommand = AppUnregister;
    }
}

// The print-to fields fill only if the flag came earlier. After "pt", the arguments a.txt, P, D
// and X become file, printer, driver and port, and a further one is dropped. An empty argument
// leaves its field empty, so the next argument takes that place.
void CCommandLineInfo::ParseParamNotFlag(const char* param) {
    // The first plain argument is the file; print-to then names the printer,
    // its driver and its port.
    if (m_strFileName.empty())
        m_strFileName = param;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.empty())
        m_strPrinterName = param;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.empty())
        m_strDriverName = param;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.empty())
        m_strPortName = param;
}

// Waits for the last argument, because a flag after the file name may still change the command.
// For a.txt alone, FileNew becomes FileOpen, and the second test, which relies on that change,
// turns the splash off. With "p" and a.txt the command stays FilePrint.
void CCommandLineInfo::ParseLast(BOOL last) {
    if (last && m_nShellCommand == FileNew && !m_strFileName.empty()) m_nShellCommand = FileOpen;
    if (last && (m_nShellCommand == FileOpen || m_nShellCommand == FilePrint ||
                 m_nShellCommand == FilePrintTo))
        m_bShowSplash = FALSE;
}

// ---- CDocManager ------------------------------------------------------------------------

CDocManager::CDocManager() = default;
CDocManager::~CDocManager() = default;

// The manager deletes the template, so it must come from new and be added only once. The order of
// adding matters: it settles ties between ratings and decides the type of a new document.
void CDocManager::AddDocTemplate(CDocTemplate* docTemplate) {
    if (docTemplate) m_templates.emplace_back(docTemplate);
}

std::vector<CDocument*> CDocManager::GetDocuments() const {
    std::vector<CDocument*> docs;
    for (const auto& t : m_templates)
        if (CDocument* d = t->GetDocument()) docs.push_back(d);
    return docs;
}

void CDocManager::RegisterShellFileTypes(BOOL) {}

CDocument* CDocManager::OpenDocumentFile(const char* path) {
    if (!path || !*path) return nullptr;
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    CDocument* open = nullptr;
    for (const auto& t : m_templates) {
        CDocument* match = nullptr;
        const auto c = t->MatchDocType(path, match);
        // Only a strictly better rating replaces the best, so the template added first wins a tie.
        // If the first handles ".txt" and the second ".csv", "b.csv" rates foreign, then native,
        // and the second opens it.
        if (c > bestMatch) {
            bestMatch = c;
            best = t.get();
        }
        if (c == CDocTemplate::yesAlreadyOpen) {
            open = match;
            break;
        }
    }
    // A file that is already open is not loaded again; its frame is just brought forward.
    if (open) {
        if (CFrameWnd* frame = MainFrame()) frame->ActivateFrame(-1);
        return open;
    }
    if (!best) {
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC, MB_OK);
        return nullptr;
    }
    return best->OpenDocumentFile(path, TRUE);
}

// Stops at the first refusal. Documents saved before that stay saved, and nothing has been closed
// yet.
BOOL CDocManager::SaveAllModified() {
    for (const auto& t : m_templates)
        if (!t->SaveAllModified()) return FALSE;
    return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL endSession) {
    for (const auto& t : m_templates)
        t->CloseAllDocuments(endSession);
}

// Null for only takes in all templates. One with the name "Text Files" and the extension ".txt"
// gives "Text Files|*.txt||". A template lacking either piece is left out, since half a pair would
// shift the rest of the filter.
std::string CDocManager::FileFilter(CDocTemplate* only) const {
    std::string filter;
    for (const auto& t : m_templates) {
        if (only && t.get() != only) continue;
        std::string name, ext;
        if (!t->GetDocString(name, CDocTemplate::filterName) ||
            !t->GetDocString(ext, CDocTemplate::filterExt))
            continue;
        filter += name + "|*" + ext + "|";
    }
    return filter + "|";
}

BOOL CDocManager::DoPromptFileName(std::string& fileName, UINT titleId, DWORD flags,
                                   BOOL openDialog, CDocTemplate* docTemplate) {
    const std::string filter = FileFilter(docTemplate);
    CFileDialog dialog(openDialog, nullptr, fileName.empty() ? nullptr : fileName.c_str(), flags,
                       filter.c_str(), AfxGetMainWnd());
    std::string title = LoadResourceString(titleId);
    // Keeps the part before the first newline; without one, find returns npos and the whole string
    // stays.
    title = title.substr(0, title.find('\n'));
    dialog.m_title = title;
    // On cancel fileName keeps the value that the caller passed in.
    if (dialog.DoModal() != IDOK) return FALSE;
    fileName = dialog.GetPathName();
    return TRUE;
}

BOOL CDocManager::OnDDECommand(const char*) {
    return FALSE;
}

void CDocManager::OnFileNew() {
    if (CDocTemplate* t = GetFirstTemplate()) t->OpenDocumentFile(nullptr);
}

void CDocManager::OnFileOpen() {
    std::string name;
    if (!DoPromptFileName(name, 57601 /* AFX_IDS_OPENFILE */, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                          TRUE, nullptr))
        return;
    // The path goes through the app's OpenDocumentFile rather than this manager's, so whatever the
    // app does around opening applies here too.
    if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(name.c_str());
}

// ---- CRecentFileList ----------------------------------------------------------------------

CRecentFileList::CRecentFileList(UINT startId, int size)
    : m_nStart(startId), m_size(std::clamp(size, 1, 16)) {}

// Comparing full paths keeps a file from being listed twice under two spellings. With a size of 4
// and A B C D, adding C gives C A B D, and adding E then gives E C A B, with D dropped.
void CRecentFileList::Add(const std::string& path) {
    if (path.empty()) return;
    const std::string full = FullPath(path);
    m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), full), m_paths.end());
    m_paths.insert(m_paths.begin(), full);
    if (static_cast<int>(m_paths.size()) > m_size) m_paths.resize(m_size);
}

void CRecentFileList::Remove(int index) {
    if (index >= 0 && index < static_cast<int>(m_paths.size()))
        m_paths.erase(m_paths.begin() + index);
}

// Missing entries are closed up: with only File1 and File3 stored, the list holds two paths, in
// that order.
void CRecentFileList::ReadList() {
    m_paths.clear();
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (int i = 1; i <= m_size; ++i) {
        const std::string entry = "File" + std::to_string(i);
        std::string path = app->GetProfileString("Recent File List", entry.c_str(), "");
        if (!path.empty()) m_paths.push_back(path);
    }
}

void CRecentFileList::WriteList() const {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    // A null entry name deletes the whole section, so a list that has become shorter leaves no old
    // entries behind.
    app->WriteProfileString("Recent File List", nullptr, nullptr);
    for (int i = 0; i < static_cast<int>(m_paths.size()); ++i) {
        const std::string entry = "File" + std::to_string(i + 1);
        app->WriteProfileString("Recent File List", entry.c_str(), m_paths[i].c_str());
    }
}

void CRecentFileList::UpdateMenu(CCmdUI* ui) {
    if (!ui || !ui->m_pMenu) return;
    HMENU menu = ui->m_pMenu->GetSafeHmenu();
    // Drop what an earlier pass put there, then lay the list out again.
    for (UINT id = m_nStart; id < m_nStart + static_cast<UINT>(m_size); ++id)
        while (::DeleteMenu(menu, id, MF_BYCOMMAND)) {
        }
    // The deletions repeat for each id until DeleteMenu fails, so duplicates go too. The list is
    // then laid out from the position of the item being updated.
    const UINT at = ui->m_nIndex;
    // The grayed placeholder carries the first id, so the next pass finds and removes it like a
    // real entry.
    if (m_paths.empty()) {
        ::InsertMenu(menu, at, MF_BYPOSITION | MF_STRING | MF_GRAYED, m_nStart,
                     LoadResourceString(57616 /* recent file */).c_str());
        ui->m_nIndexMax = static_cast<UINT>(::GetMenuItemCount(menu));
        ui->Enable(FALSE);
        return;
    }
    for (int i = 0; i < static_cast<int>(m_paths.size()); ++i) {
        const std::string name = std::filesystem::path(m_paths[i]).filename().string();
        std::string text(1, '&');
        // Gives each item a one-digit access key: the first nine get 1 to 9, the tenth gets 0, and
        // the eleventh starts again at 1.
        text += std::to_string((i + 1) % 10);
        text += ' ';
        text += name;
        ::InsertMenu(menu, at + i, MF_BYPOSITION | MF_STRING, m_nStart + i, text.c_str());
    }
    // Points at the last inserted item, so that a caller stepping on by one continues after the
    // list: from position 5 with three paths it becomes 7. The item count is read again because
    // the insertions changed it.
    ui->m_nIndex = at + static_cast<UINT>(m_paths.size()) - 1;
    ui->m_nIndexMax = static_cast<UINT>(::GetMenuItemCount(menu));
    ui->m_bEnableChanged = TRUE;
}
