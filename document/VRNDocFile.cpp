// The label document's file: header, body, the steps after a load, the
// printer paper fitted to the sheet, revert and the save flow.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "document/DocApp.h"
#include "document/VRNDoc.h"
#include "document/papers/MirrorRepair.h"
#include "merge/LinkType.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/ObjVisitors.h"
#include "objects/text/ObjText.h"
#include "platform/archive/Archive.h"
#include "platform/archive/Exception.h"
#include "platform/archive/File.h"
#include "platform/archive/MemFile.h"
#include "platform/core/Paths.h"
#include "platform/print/Printers.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "resources/lumora/LumoraIds.h"

namespace {

CVRNDoc::OpenDocumentLookup g_openLookup;

// Plain texts whose font size follows their frame.
class AutoSizeTextCollector : public CDMObjVisitor {
public:
    // Returns FALSE for a match as well, because all such texts are wanted; FarObjectFinder uses
    // TRUE to report a hit. The pointers still belong to the sets, so the list is good only while
    // no object is deleted.
    BOOL Visit(CObjBase* obj) override {
        if (obj->GetType() == OBJ_TEXT && static_cast<CObjText*>(obj)->Data().autoFit)
            found.push_back(static_cast<CObjText*>(obj));
        return FALSE;
    }
    std::vector<CObjText*> found;
};

// The box about the file, then the end of the load (told already).
[[noreturn]] void ShowAndAbandon(UINT id, const std::string& path, const std::string& reason = {}) {
    // The box comes before the throw, so whoever catches the user exception need not describe the
    // failure again.
    FileMessageBox(id, path, MB_ICONWARNING, reason);
    AfxThrowUserException();
}

std::string ArchivePath(CArchive& ar) {
    return ar.GetFile() ? ar.GetFile()->GetFilePath() : std::string();
}

// Finds an object whose frame lies beyond any place on the paper a user can
// put it: only damage puts one there (a picture metres wide would be drawn
// as nothing, or not at all).
class FarObjectFinder : public CDMObjVisitor {
public:
    explicit FarObjectFinder(int64_t reach) : m_reach(reach) {}
    BOOL Visit(CObjBase* obj) override {
        const RECT& r = obj->GetHeader().rect;
        // The edges are widened to 64 bits so that they compare with a reach larger than a 32-bit
        // value. One edge out of range is enough: with a reach of 20000, an edge at -20000 still
        // passes and one at 20001 does not.
        for (const int64_t v :
             {int64_t{r.left}, int64_t{r.top}, int64_t{r.right}, int64_t{r.bottom}})
            if (v < -m_reach || v > m_reach) return TRUE;
        return FALSE;
    }

private:
    int64_t m_reach;
};

// Leaves the version out, since older versions are accepted and Serialize tests the number on its
// own. The fields are compared at full length as bytes because a full field has no terminator.
bool SameHeader(const VRNFileHeader& a, const VRNFileHeader& b) {
    return std::memcmp(a.magic, b.magic, sizeof a.magic) == 0 &&
           std::memcmp(a.name, b.name, sizeof a.name) == 0;
}

} // namespace

VRNFileHeader MakeFileHeader(const char* magic, const char* name) {
    VRNFileHeader h;
    // The structure goes to the file as raw bytes, and SameHeader compares the name to its full
    // length. Leftover bytes behind a short name would make a good file look foreign.
    std::memset(&h, 0, sizeof h);
    // Fixed fields, NUL-padded, without a terminator when full.
    std::memcpy(h.magic, magic, std::min(std::strlen(magic), sizeof h.magic));
    h.version = kDocumentVersion;
    std::memcpy(h.name, name, std::min(std::strlen(name), sizeof h.name));
    return h;
}

const VRNFileHeader& GetDocumentHeaderTemplate() {
    static const VRNFileHeader header = MakeFileHeader("QXD", "LumoraDocument");
    return header;
}

void CVRNDoc::SetOpenDocumentLookup(OpenDocumentLookup lookup) {
    g_openLookup = std::move(lookup);
}

// ---- paths ----------------------------------------------------------------------

std::string CVRNDoc::StoredPaperPath() const {
    if (!m_formDoc) return std::string();
    // Shipped papers lie below the program folder and are stored relative to
    // it; a user's own paper lies elsewhere and keeps its whole path.
    return NativePathToStored(m_formDoc->GetPathName(), GetDocumentApp().GetAppDir());
}

// ---- the file ---------------------------------------------------------------------

void CVRNDoc::RecordLabelSizes() {
    // Labels count from 1, and the count and the rectangles come from the paper, so the paper has
    // to be loaded before this runs. The sizes recorded include the bleed.
    const int n = GetLabelCount();
    for (int k = 1; k <= n; ++k) {
        const CRect r = GetLabelRect(k, TRUE);
        SetLabelSize(k, r.Width(), r.Height());
    }
}

// Storing and loading share one order of parts: paper path, merge table, form fields, object sets,
// the two state values, print settings. A part added or moved for one direction must be added or
// moved for the other. The paper leads because the label count and the check for far objects
// depend on it.
void CVRNDoc::SerializeBody(CArchive& ar) {
    // Read once and set again before each part, so that each starts from the same version whatever
    // the part before it did to the archive's value.
    const UINT schema = ar.PeekObjectSchema();
    m_objSets.SetFormFieldContext(&m_formFields);
    m_objSets.SetMergeContext(&m_mergeTable);
    if (ar.IsStoring()) {
        ar.WriteCp932String(StoredPaperPath());
    } else {
        // The state values are read only after the objects. A load that breaks off before them
        // leaves the defaults, not the values of the previous document.
        m_stat = CVRNDocStat{};
        const std::string stored = ar.ReadCp932String();
        std::string path = StoredPathToNative(stored, GetDocumentApp().GetAppDir());
        // The search ignores letter case, so a stored path whose case differs from the disk still
        // finds its paper. When nothing is found, path keeps its earlier form and the box can name
        // it.
        const std::string found = FindPathCaseInsensitive(CFormEditDoc::MapFormPath(path));
        if (!found.empty()) path = found;
        // One box says what the paper's own read found: the paper, and why
        // it cannot serve (a paper without a single label serves nothing).
        std::string why;
        if (!m_formDoc || !LoadPaperInfo(path, &why))
            ShowAndAbandon(IDP_FORM_FILE_UNAVAILABLE, path, why);
        if (GetLabelCount() <= 0)
            ShowAndAbandon(IDP_FORM_FILE_UNAVAILABLE, path,
                           LoadResourceString(IDS_PAPER_WITHOUT_LABELS));
    }
    ar.SetObjectSchema(schema);
    m_mergeTable.Serialize(ar);
    ar.SetObjectSchema(schema);
    m_formFields.Serialize(ar);
    ar.SetObjectSchema(schema);
    m_objSets.Serialize(ar, TRUE);
    // Needs both the paper size and the objects, so it follows both. Its exception ends the load
    // before the remaining parts are read.
    if (!ar.IsStoring()) RefuseFarObjects();
    RecordLabelSizes();
    if (ar.IsStoring()) {
        ar << m_stat.clipToOutline << m_stat.rotation;
    } else {
        ar >> m_stat.clipToOutline >> m_stat.rotation;
    }
    ar.SetObjectSchema(schema);
    m_printConfig.Serialize(ar);
    ar.SetObjectSchema(schema);
}

void CVRNDoc::Serialize(CArchive& ar) {
    const VRNFileHeader& templ = GetDocumentHeaderTemplate();
    if (ar.IsStoring()) {
        ar.Write(&templ, sizeof templ);
        ar.SetObjectSchema(static_cast<UINT>(m_readHeader.version));
        SerializeBody(ar);
        m_cmdStack->Clear();
        SetModifiedFlag(FALSE);
        UpdateViews(nullptr, HINT_STORED);
        return;
    }
    VRNFileHeader header;
    ar.ReadExact(&header, sizeof header);
    // Kept beyond the load: OnOpenDocument decides by this version whether to ask about auto-sized
    // texts.
    m_readHeader = header;
    // The cast turns a negative version into a very large one, so the single comparison refuses it
    // too: -1 becomes 4294967295.
    if (!SameHeader(header, templ) || static_cast<uint32_t>(header.version) > kDocumentVersion)
        ShowAndAbandon(IDP_FILE_VERSION_DIFFERS, ArchivePath(ar));
    const UINT version = static_cast<UINT>(header.version);
    ar.SetObjectSchema(version);
    SerializeBody(ar);
    // The rotation is known only once the body has been read, so the paper is turned here and not
    // when it is opened.
    if (m_formDoc) m_formDoc->SetRotation(m_stat.rotation);
    // Up to version 112 the bindings are rebuilt from the column titles; from 113 on they stay as
    // loaded.
    if (version <= 112) RelinkByTitles();
    RepairMirroredShapes();
    // Clearing the commands and the flag after relinking and repairing means that these steps can
    // neither be undone nor count as a change by the user.
    m_cmdStack->Clear();
    SetModifiedFlag(FALSE);
    // An archive without a file, or a file without a path, leaves the document's path alone;
    // OnFileRevert sets it itself after loading from memory.
    if (ar.GetFile() && !ar.GetFile()->GetFilePath().empty())
        SetPathName(ar.GetFile()->GetFilePath(), FALSE);
    m_currentLabel = 0;
}

void CVRNDoc::RefuseFarObjects() {
    // Objects may stand out of their label, even off the paper, but not by
    // more than a few papers' lengths (and two metres on any paper).
    const CSize paper = GetPaperSize();
    // A sheet of 2100 by 2970 gives 4 * 2970 = 11880, so the floor of 20000 applies; a sheet 6000
    // long gives 24000. The product is formed in 64 bits so that a huge paper size cannot overflow
    // it.
    const int64_t reach = std::max<int64_t>(20000, 4 * int64_t{std::max(paper.cx, paper.cy)});
    FarObjectFinder finder(reach);
    // Goes through the set numbers up to kMaxSetIds and not just the paper's labels, so a set that
    // no label shows is checked as well.
    for (int k = 0; k < kMaxSetIds; ++k)
        if (CDMObjSet* set = m_objSets.FindSet(k); set && set->Accept(finder))
            AfxThrowArchiveException(CArchiveException::badFormat);
}

void CVRNDoc::RepairMirroredShapes() {
    InvalidMirrorCollectFunctor repair;
    const int n = GetLabelCount();
    for (int k = 1; k <= n; ++k)
        if (CDMObjSet* set = m_objSets.FindSet(k)) set->Accept(repair);
}

void CVRNDoc::AskAutoSize() {
    // Collecting first lets one question stand for all the texts found, and no box appears when
    // there are none. Yes clears autoFit on each of them; any other answer leaves them as loaded.
    AutoSizeTextCollector collector;
    const int n = GetLabelCount();
    for (int k = 1; k <= n; ++k)
        if (CDMObjSet* set = m_objSets.FindSet(k)) set->Accept(collector);
    if (collector.found.empty()) return;
    if (AfxMessageBox(57682, MB_ICONQUESTION | MB_YESNO) != IDYES) return;
    for (CObjText* text : collector.found)
        text->Data().autoFit = 0;
}

BOOL CVRNDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return FALSE;
    m_objSets.DeleteAllSets();
    return TRUE;
}

BOOL CVRNDoc::OnOpenDocument(const std::string& path) {
    if (!CDocument::OnOpenDocument(path)) return FALSE;
    SetPathName(path, FALSE);
    // Asked only after a successful load, and either answer leaves the document open. Files from
    // version 129 on are not asked about.
    if (static_cast<uint32_t>(m_readHeader.version) <= 128) AskAutoSize();
    return TRUE;
}

BOOL CVRNDoc::OnSaveDocument(const std::string& path) {
    if (!CDocument::OnSaveDocument(path)) return FALSE;
    return TRUE;
}

void CVRNDoc::DeleteContents() {
    m_cmdStack->Clear();
    m_objSets.DeleteAllSets();
    m_mergeTable.ResetPrintState();
    m_printConfig.Reset();
    // The side is reset first, so that the current label is then mapped with side 0 in place.
    SetEditedSide(0);
    MapCurrentLabelToSide();
    GetDocumentApp().SendToMainFrame(WM_VRN_DOCUMENT_EMPTIED, 0, 0, true);
}

// ---- the printer's paper -------------------------------------------------------------

BOOL FitDevModePaper(DEVMODEA& dm, DWORD fields, const std::vector<POINT>& sizes,
                     const std::vector<WORD>& papers, int w, int h, BOOL landscape) {
    // Sizes are matched upright, so a wide sheet is turned for the search: 2970 by 2100 is looked
    // up as 2100 by 2970. It is turned back afterwards, so a custom size keeps the caller's width
    // and height.
    bool swapped = false;
    if (w > h) {
        std::swap(w, h);
        swapped = true;
    }
    int found = -1;
    for (size_t i = 0; i < sizes.size(); ++i) {
        // Both bounds are strict: for w = 2100, widths from 2081 to 2119 match. The first match
        // wins, even if a later entry is closer.
        if (sizes[i].x > w - 20 && sizes[i].x < w + 20 && sizes[i].y > h - 20 &&
            sizes[i].y < h + 20) {
            found = static_cast<int>(i);
            break;
        }
    }
    if (swapped) std::swap(w, h);
    if (found >= 0) {
        // The two lists run in parallel. Where papers is the shorter one, DMPAPER_USER is used
        // instead of reading past its end.
        dm.dmPaperSize = static_cast<SHORT>(
            static_cast<size_t>(found) < papers.size() ? papers[found] : DMPAPER_USER);
        dm.dmPaperWidth = dm.dmPaperLength = 0;
        dm.dmFields |= DM_PAPERSIZE;
        dm.dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        return TRUE;
    }
    // A custom size needs a driver that reports both the length and the width field; otherwise A4
    // is set. Either way the result is FALSE, since no listed paper fitted, and the orientation is
    // portrait: the landscape argument counts only for a match.
    if ((fields & DM_PAPERLENGTH) && (fields & DM_PAPERWIDTH)) {
        dm.dmPaperSize = DMPAPER_USER;
        dm.dmPaperWidth = static_cast<SHORT>(w);
        dm.dmPaperLength = static_cast<SHORT>(h);
        dm.dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
    } else {
        dm.dmPaperSize = DMPAPER_A4;
        dm.dmPaperWidth = dm.dmPaperLength = 0;
        dm.dmFields |= DM_PAPERSIZE;
    }
    dm.dmOrientation = DMORIENT_PORTRAIT;
    return FALSE;
}

// The result tells only whether the paper opened. Missing or short printer settings, or a printer
// that lists no sizes, skip the fitting without making the load fail.
BOOL CVRNDoc::LoadPaperInfo(const std::string& path, std::string* failure) {
    BOOL result = FALSE;
    if (!path.empty() && m_formDoc && OpenPaper(path, failure)) {
        result = TRUE;
        HGLOBAL devMode = m_printConfig.GetDevMode();
        HGLOBAL devNames = m_printConfig.GetDevNames();
        std::string driver, device, port;
        if (devMode && devNames && ReadDevNames(devNames, &driver, &device, &port) &&
            GlobalSize(devMode) >= sizeof(DEVMODEA)) {
            auto* dm = static_cast<DEVMODEA*>(GlobalLock(devMode));
            const int fieldsResult =
                DeviceCapabilities(device.c_str(), port.c_str(), DC_FIELDS, nullptr, dm);
            // DeviceCapabilities returns -1 on failure. An empty field mask then keeps
            // FitDevModePaper from choosing a custom size.
            const DWORD fields = fieldsResult > 0 ? static_cast<DWORD>(fieldsResult) : 0;
            const CLblPaperInfo& info = GetFormManager()->m_paperInfo;
            int w = info.GetWidth(), h = info.GetHeight();
            // Only the measures to look up are exchanged here; the landscape argument below still
            // compares the paper's own width and height.
            if (info.GetOrientation() == 1) std::swap(w, h);
            // The first call, without a buffer, gives the number of entries; the later calls fill
            // lists of exactly that length.
            const int count =
                DeviceCapabilities(device.c_str(), port.c_str(), DC_PAPERSIZE, nullptr, dm);
            if (count > 0) {
                std::vector<POINT> sizes(static_cast<size_t>(count));
                std::vector<WORD> papers(static_cast<size_t>(count));
                DeviceCapabilities(device.c_str(), port.c_str(), DC_PAPERSIZE, sizes.data(), dm);
                DeviceCapabilities(device.c_str(), port.c_str(), DC_PAPERS, papers.data(), dm);
                FitDevModePaper(*dm, fields, sizes, papers, w, h,
                                info.GetWidth() > info.GetHeight());
            }
            GlobalUnlock(devMode);
        }
    }
    m_mergeTable.ResetPrintState();
    return result;
}

// ---- revert ------------------------------------------------------------------------

BOOL CVRNDoc::CanRevert() const {
    // The file is tested at the moment of asking and may be gone when the command runs, so
    // OnFileRevert still handles a failed open.
    return IsModified() && !GetPathName().empty() && ::access(GetPathName().c_str(), R_OK) == 0;
}

void CVRNDoc::OnFileRevert() {
    if (AfxMessageBox(833, MB_ICONWARNING | MB_YESNO) != IDYES) return;
    // Noted before the reload, because Serialize sets the current label to 0.
    const int current = GetCurrentLabelNo();
    const std::string path = GetPathName();
    CFile file;
    CFileException fe;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
        ReportSaveLoadException(path, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return;
    }
    // Holding the whole file in memory gives the trial load and the real load the same bytes, even
    // if the file changes in between.
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    try {
        if (!bytes.empty() &&
            file.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size())
            AfxThrowFileException(CFileException::endOfFile, -1, path);
    } catch (CException& e) {
        ReportSaveLoadException(path, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return;
    }
    file.Close();
    // The file is read into fresh contents first: a damaged file leaves
    // this document as it was, and nothing typed since the save survives in
    // parts the file does not cover.
    const int side = GetEditedSide();
    {
        CVRNDoc trial;
        // The side was noted before the trial document was built and is put back at once, so that
        // building it does not change which side is being edited.
        SetEditedSide(side);
        try {
            CMemFile mem(bytes.data(), static_cast<UINT>(bytes.size()));
            CArchive ar(&mem, CArchive::load, 4096);
            trial.Serialize(ar);
        } catch (CException& e) {
            ReportSaveLoadException(path, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
            return;
        }
    }
    m_mergeTable.ClearAll();
    m_printConfig.Reset();
    m_formFields = CFormField();
    try {
        CMemFile mem(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&mem, CArchive::load, 4096);
        Serialize(ar);
    } catch (CException& e) {
        ReportSaveLoadException(path, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    }
    // Set again because loading from memory supplies no path. The label follows, and the views are
    // told last, when both are right.
    SetPathName(path, FALSE);
    SetCurrentLabelNo(current);
    UpdateViews(nullptr, HINT_FULL);
}

// ---- saving --------------------------------------------------------------------------

BOOL CVRNDoc::DoSave(const std::string& path, BOOL replace) {
    // A copy on purpose: DoFileSave passes a reference to the document's own path, which
    // SetPathName changes below. An empty path means that the user must choose a name; any other
    // is saved to without a prompt.
    std::string newName = path;
    if (newName.empty()) {
        std::string name = GetPathName();
        if (name.empty()) {
            name = GetTitle();
            // The suggested name ends before the first of these characters: "Label #2" becomes
            // "Label.qvd". A title that begins with one gives an empty suggestion without an
            // extension.
            const size_t cut = name.find_first_of(" #%;/\\");
            if (cut != std::string::npos) name.erase(cut);
            if (!name.empty()) name += ".qvd";
        }
        if (!GetDocumentApp().PromptSaveFileName(*this, name,
                                                 replace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY))
            return FALSE;
        newName = name;
        // A target that another open document holds is refused, since both would then stand for
        // the same file. Only a name chosen in the prompt is checked, and without a lookup none
        // is.
        if (g_openLookup) {
            CDocument* other = g_openLookup(newName);
            if (other && other != this) {
                std::string text = LoadResourceString(916);
                const size_t at = text.find("%1");
                if (at != std::string::npos) text.replace(at, 2, newName);
                ModalRequest request;
                request.id = 916;
                request.text = text;
                request.type = MB_OK;
                RunModal(request);
                return FALSE;
            }
        }
    }
    // A failed save has left whatever was at the target as it was: the file
    // the user chose to replace is still theirs, and no part of ours is there.
    if (!OnSaveDocument(newName)) return FALSE;
    // When only a copy is saved, the document keeps its old path.
    if (replace) SetPathName(newName, TRUE);
    return TRUE;
}

BOOL CVRNDoc::DoFileSave() {
    const std::string& path = GetPathName();
    // Write access fails for a missing file as well as for a read-only one; both lead to the
    // prompt for a new name.
    if (path.empty() || ::access(path.c_str(), W_OK) != 0) return DoSave(std::string());
    return DoSave(path);
}

BOOL CVRNDoc::SaveModified() {
    if (!IsModified()) return TRUE;
    std::string name = GetPathName();
    if (!name.empty()) {
        const size_t slash = name.find_last_of('/');
        if (slash != std::string::npos) name.erase(0, slash + 1);
    } else {
        name = GetTitle();
    }
    if (name.empty()) name = LoadResourceString(AFX_IDS_UNTITLED);
    std::string text = LoadResourceString(AFX_IDP_ASK_TO_SAVE);
    const size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, name);
    ModalRequest request;
    request.id = AFX_IDP_ASK_TO_SAVE;
    request.text = text;
    request.type = MB_YESNOCANCEL | MB_ICONEXCLAMATION;
    // Only a plain No lets the changes go: a question that could not be
    // answered keeps the document open, as Cancel does.
    switch (RunModal(request)) {
    case IDYES:
        // Passes on the outcome of the save, so a cancelled file prompt or a failed write also
        // keeps the document open.
        return DoFileSave();
    case IDNO:
        return TRUE;
    default:
        return FALSE;
    }
}
