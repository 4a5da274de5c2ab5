#include "framework/catalog/FileItem.h"

#include <sys/stat.h>
#include <unistd.h>

#include "objects/util/FolderUtil.h"
#include "objects/util/PathUtil.h"
#include "objects/util/PidlUtil.h"
#include "platform/core/TextCodec.h"

namespace {

constexpr DWORD kReadOnly = 0x01;
constexpr DWORD kHidden = 0x02;

// Titles ordered as the lists of the original system order them: in CP932,
// byte by byte, with single-byte ASCII letters folded to lower case and the
// trail bytes of double-byte characters left as they are.
int CompareTitles(std::string_view a, std::string_view b) {
    const std::string x = Utf8ToCp932(a);
    const std::string y = Utf8ToCp932(b);
    size_t i = 0;
    bool trail = false;
    for (; i < x.size() && i < y.size(); ++i) {
        auto cx = static_cast<unsigned char>(x[i]);
        auto cy = static_cast<unsigned char>(y[i]);
        if (!trail) {
            cx = static_cast<unsigned char>(AsciiToLower(static_cast<char>(cx)));
            cy = static_cast<unsigned char>(AsciiToLower(static_cast<char>(cy)));
        }
        if (cx != cy) return cx < cy ? -1 : 1;
        // Equal so far: both texts are at the same place of the same character.
        trail = !trail && IsCp932LeadByte(static_cast<unsigned char>(x[i]));
    }
    if (x.size() == y.size()) return 0;
    return x.size() < y.size() ? -1 : 1;
}

} // namespace

CFileItem::~CFileItem() {
    ShellFree(m_pidl);
}

CFileItem* CFileItem::Clone() const {
    auto* copy = new CFileItem;
    copy->m_state = m_state;
    copy->m_kind = m_kind;
    copy->m_path = m_path;
    copy->m_sourcePath = m_sourcePath;
    copy->m_pidl = CopyPidl(m_pidl);
    copy->m_title = m_title;
    copy->m_resourceBitmap = m_resourceBitmap;
    copy->m_fileAttributes = m_fileAttributes;
    copy->m_shellAttributes = m_shellAttributes;
    return copy;
}

int CFileItem::GetKind() const {
    if (m_kind & kHasPath) return 1;
    if (m_kind & kHasPidl) return 2;
    return 0;
}

void CFileItem::Reset() {
    ShellFree(m_pidl);
    m_pidl = nullptr;
    m_path.clear();
    m_sourcePath.clear();
    m_title.clear();
    m_kind = 0;
    m_state = 0;
    m_resourceBitmap = 0;
    m_fileAttributes = static_cast<DWORD>(-1);
    m_shellAttributes = 0;
}

void CFileItem::SetPath(std::string_view path, std::string_view sourcePath) {
    Reset();
    m_kind = kHasPath;
    m_path = path;
    m_sourcePath = sourcePath;
    m_title = GetFileTitlePart(path);
}

void CFileItem::SetPidl(LPITEMIDLIST pidl, bool copy) {
    Reset();
    m_pidl = copy ? CopyPidl(pidl) : pidl;
    m_kind = kHasPidl;
    LPITEMIDLIST lastItem = nullptr;
    ShellListPtr parent(CopyFirstPidlItems(m_pidl, &lastItem));
    ShellListPtr last(lastItem);
    if (!parent || !last) return;
    ShellFolderPtr folder(BindToPidlFolder(parent.get()));
    if (!folder) return;
    STRRET name{};
    if (SUCCEEDED(folder->GetDisplayNameOf(last.get(), SHGDN_FORPARSING, &name)))
        m_path = StrRetToString(last.get(), &name);
    if (!m_path.empty()) m_kind |= kHasPath;
    name = STRRET{};
    if (SUCCEEDED(folder->GetDisplayNameOf(last.get(), SHGDN_INFOLDER, &name)))
        m_title = StrRetToString(last.get(), &name);
    if (!GetFileNamePart(m_path).empty() && !(GetShellAttributes() & SFGAO_FOLDER))
        m_title = GetFileTitlePart(m_title);
}

LPITEMIDLIST CFileItem::GetPidl(bool copy) const {
    return copy ? CopyPidl(m_pidl) : m_pidl;
}

DWORD CFileItem::GetFileAttributes() {
    if (!(m_kind & kHasPath)) return static_cast<DWORD>(-1);
    if (!(m_state & kAttributesFetched)) {
        struct stat st {};
        if (stat(m_path.c_str(), &st) != 0) {
            m_fileAttributes = static_cast<DWORD>(-1);
        } else {
            DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
            if (access(m_path.c_str(), W_OK) != 0) a |= kReadOnly;
            const std::string name = GetFileNamePart(m_path);
            if (!name.empty() && name[0] == '.') a |= kHidden;
            m_fileAttributes = a ? a : FILE_ATTRIBUTE_NORMAL;
        }
        m_state |= kAttributesFetched;
    }
    return m_fileAttributes;
}

ULONG CFileItem::GetShellAttributes() {
    if (!m_pidl) return m_shellAttributes;
    SHFILEINFO info;
    if (SHGetFileInfo(reinterpret_cast<const char*>(m_pidl), 0, &info, sizeof info,
                      SHGFI_ATTRIBUTES | SHGFI_PIDL))
        m_shellAttributes = info.dwAttributes;
    return m_shellAttributes;
}

int CFileItem::Compare(const CFileItem& other) const {
    const int mine = GetKind();
    const int theirs = other.GetKind();
    if (mine == theirs) return CompareTitles(m_title, other.m_title);
    // Empty items first, then list-only items, then file-system items.
    static constexpr int kRank[3] = {0, 2, 1};
    return kRank[mine] < kRank[theirs] ? -1 : 1;
}

bool CFileItem::Exists() const {
    return (m_kind & (kHasPath | kHasPidl)) && FileExists(m_path);
}
