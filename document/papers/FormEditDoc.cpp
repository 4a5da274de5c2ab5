/*
 * Loads, stores and turns a paper and finds the picture that lies behind it. Opening, reloading
 * and storing all pass through Serialize, which handles the header and hands the archive's schema
 * on to the form manager. The background path is derived from the paper name, the document's
 * folder and the rotation, so it is rebuilt after a load, store or turn. Drawing then derives the
 * file for a given side and angle from that path.
 */
#include "document/papers/FormEditDoc.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/archive/Archive.h"
#include "platform/archive/File.h"
#include "platform/archive/MemFile.h"
#include "platform/core/Paths.h"
#include "platform/core/TextCodec.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/EmfFile.h"
#include "platform/ui/Resources.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "util/FileMapper.h"

IMPLEMENT_DYNCREATE(CFormEditDoc, CDocument)

namespace {

constexpr char kFormName[] = "LumoraForm";
constexpr char kFormMagic[] = "QVF";
// The longest background path the program builds (the platform's path limit).
constexpr size_t kMaxBackgroundPath = 260;

std::string UpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Reads the mapped bytes through an archive into the document.
void ReadMapped(CFormEditDoc& doc, const BYTE* data, size_t size, UINT growBytes) {
    // The file object only borrows the mapped bytes, so it is detached on both ways out, after the
    // archive is gone. bNoFlushOnDelete keeps the archive's destructor from flushing while an
    // exception unwinds.
    CMemFile file(growBytes);
    file.Attach(const_cast<BYTE*>(data), static_cast<UINT>(size));
    try {
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = &doc;
        doc.Serialize(ar);
        ar.Flush();
    } catch (...) {
        file.Detach();
        throw;
    }
    file.Detach();
}

} // namespace

CFormEditDoc::CFormEditDoc() = default;
CFormEditDoc::~CFormEditDoc() = default;

// The ending is matched with case: a.qvf becomes a.qvg, while a.QVF stays as it is.
std::string CFormEditDoc::MapFormPath(const std::string& path) {
    if (!EndsWith(path, ".qvf")) return path;
    return path.substr(0, path.size() - 4) + ".qvg";
}

BOOL CFormEditDoc::OnNewDocument() {
    return CDocument::OnNewDocument();
}

void CFormEditDoc::OnChangedViewList() {
    // Our owner deletes us, never the last view going away.
    m_bAutoDelete = FALSE;
    // The base class deletes a document left without views while m_bAutoDelete is set, so the flag
    // has to be cleared first.
    CDocument::OnChangedViewList();
}

BOOL CFormEditDoc::OnOpenDocument(const std::string& requested) {
    const std::string path = MapFormPath(requested);
    m_loadFailure.clear();
    filemapper mapped;
    // Cleared so that an older error is not reported as the reason; if the open fails without
    // setting errno, ENOENT stands in.
    errno = 0;
    if (!mapped.Open(path)) {
        // Silent, as a paper that is not there always was; the reason stays
        // for an owner that needed it.
        m_loadFailure = std::strerror(errno != 0 ? errno : ENOENT);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag();
    // Serialize names this path in its version box; it is cleared again after success and failure
    // alike.
    m_readPath = path;
    try {
        if (mapped.size() != 0) ReadMapped(*this, mapped.data(), mapped.size(), 0);
    } catch (CException& e) {
        m_readPath.clear();
        DeleteContents();
        // Serialize may have left a more exact reason already, such as a version mismatch; the
        // general words only fill an empty one.
        if (m_loadFailure.empty()) m_loadFailure = DescribeLoadFailure(&e);
        if (m_loadFailure.empty()) m_loadFailure = LoadResourceString(IDP_FILE_DAMAGED);
        if (m_reportsFailures) ReportSaveLoadException(path, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    m_readPath.clear();
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CFormEditDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        std::memcpy(m_header.name, kFormName, sizeof kFormName);
        std::memcpy(m_header.magic, kFormMagic, sizeof kFormMagic);
        m_header.version = kWrittenVersion;
        ar.Write(&m_header, sizeof m_header);
        ar.SetObjectSchema(kWrittenVersion);
        m_formManager.Serialize(ar);
        UpdateBackgroundPath();
        SetModifiedFlag(FALSE);
        return;
    }
    ar.ReadExact(&m_header, sizeof m_header);
    ar.SetObjectSchema(static_cast<UINT>(m_header.version));
    // The stored name may fill all 32 bytes without a zero, so its length is bounded by the field.
    const std::string name(m_header.name, strnlen(m_header.name, sizeof m_header.name));
    // The unsigned comparison also refuses negative versions: -1 becomes 4294967295, which is
    // above 128.
    if (name != kFormName || static_cast<uint32_t>(m_header.version) > kNewestReadable) {
        m_loadFailure = LoadResourceString(IDP_FILE_VERSION_DIFFERS);
        if (m_reportsFailures)
            FileMessageBox(IDP_FILE_VERSION_DIFFERS, m_readPath, MB_OK | MB_ICONWARNING);
        AfxThrowUserException();
    }
    m_formManager.Serialize(ar);
    UpdateBackgroundPath();
    SetModifiedFlag(FALSE);
}

void CFormEditDoc::Reload() {
    if (m_strPathName.empty()) return;
    filemapper mapped;
    if (!mapped.Open(m_strPathName)) return;
    try {
        if (mapped.size() != 0) ReadMapped(*this, mapped.data(), mapped.size(), 1024);
    } catch (CException&) {
        // The file changed under us into something unreadable: keep what
        // was read, as a failed open would.
    }
    // Runs after a failed read too, since part of the form manager may already have changed.
    UpdateBackgroundPath();
    UpdateAllViews(nullptr, 0, nullptr);
}

void CFormEditDoc::SetRotation(int angle) {
    m_formManager.SetRotation(angle);
    UpdateBackgroundPath();
}

// With the document in /papers/, the paper name "A4 sheet" and rotation 90, the name is cut to A4,
// gains _090 and gives /PAPERS/A4_090.EMF. An empty name or an overlong path leaves the background
// path empty, which FindBackgroundFile takes as no background.
void CFormEditDoc::UpdateBackgroundPath() {
    m_backgroundPath.clear();
    const std::string& paperName = m_formManager.m_formInfo.m_paperName;
    if (paperName.empty()) return;
    // Only the paper name's last component names a file, so that a stored
    // name can never point outside the paper's folder.
    std::string name = paperName;
    const size_t sep = name.find_last_of("/\\");
    if (sep != std::string::npos) name = name.substr(sep + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    const size_t blank = name.find(' ');
    if (blank != std::string::npos) name = name.substr(0, blank);
    if (name.empty()) return;
    const int rotation = m_formManager.GetRotation();
    if (rotation != 0) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%03d", rotation);
        name += suffix;
    }
    const size_t slash = m_strPathName.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : m_strPathName.substr(0, slash + 1);
    const std::string path = folder + name + ".EMF";
    // A path the program could not have built means no background at all.
    if (Cp932Length(path) > kMaxBackgroundPath) return;
    m_backgroundPath = UpperAscii(path);
    m_metafile.Load(m_backgroundPath);
}

std::string CFormEditDoc::FindBackgroundFile(int side, int angle) const {
    if (m_backgroundPath.empty()) return {};
    // Strips what UpdateBackgroundPath appended: _090.EMF is 8 characters, .EMF is 4. The two
    // methods must change together.
    const size_t cut = m_formManager.GetRotation() != 0 ? 8 : 4;
    if (m_backgroundPath.size() < cut) return {};
    std::string base = m_backgroundPath.substr(0, m_backgroundPath.size() - cut);
    int d = static_cast<int16_t>(m_formManager.GetRotation() + std::abs(angle));
    // Brings the sum into 0 to 359: 270 + 180 = 450 becomes 90, -90 becomes 270, and -360 becomes
    // 360 here and 0 on the next line.
    if (d < 0) d = d % 360 + 360;
    if (d >= 360) d %= 360;
    char suffix[16];
    if (d != 0)
        std::snprintf(suffix, sizeof suffix, "_%03d.emf", d);
    else
        std::snprintf(suffix, sizeof suffix, ".emf");
    base += suffix;
    // Side 1 first tries the same name with an r added, as in A4_090.emfr, and falls back to the
    // file without it.
    if (side == 1) {
        const std::string back = FindPathCaseInsensitive(base + "r");
        if (!back.empty() && FileCanBeOpened(back)) return back;
    }
    return FindPathCaseInsensitive(base);
}

void CFormEditDoc::DrawBackground(CDC* dc, int side, const RECT& rect, int angle, int dx, int dy) {
    if (!dc) return;
    const std::string path = FindBackgroundFile(side, angle);
    if (path.empty()) return;
    CRect target(rect);
    target.OffsetRect(dx, dy);
    HENHMETAFILE emf = GetEnhMetaFile(path.c_str());
    if (!emf) return;
    PlayEnhMetaFile(dc->GetSafeHdc(), emf, &target);
    DeleteEnhMetaFile(emf);
}

bool CFormEditDoc::FileCanBeOpened(const std::string& path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
    file.Close();
    return true;
}
