#include "document/VRNDoc.h"

#include <algorithm>
#include <atomic>

IMPLEMENT_DYNCREATE(CVRNDoc, CDocument)

namespace {
std::atomic<int> g_editedSide{0};
} // namespace

int GetEditedSide() {
    return g_editedSide.load();
}
void SetEditedSide(int side) {
    g_editedSide.store(side);
}

CVRNDoc::CVRNDoc() : m_formDoc(std::make_unique<CFormEditDoc>()) {
    m_objSets.SetFormFieldContext(&m_formFields);
    m_objSets.SetMergeContext(&m_mergeTable);
    SetEditedSide(0);
}

CVRNDoc::~CVRNDoc() = default;

BOOL CVRNDoc::OpenPaper(const std::string& path) {
    auto paper = std::make_unique<CFormEditDoc>();
    if (!paper->OnOpenDocument(path)) return FALSE;
    paper->SetPathName(CFormEditDoc::MapFormPath(path));
    paper->SetRotation(m_stat.rotation);
    m_formDoc = std::move(paper);
    return TRUE;
}

BOOL CVRNDoc::HasPaper() const {
    return m_formDoc && !m_formDoc->GetPathName().empty();
}

CLabelFormManager* CVRNDoc::GetFormManager() const {
    return m_formDoc ? &m_formDoc->GetFormManager() : nullptr;
}

int CVRNDoc::GetCurrentLabelNo() {
    if (m_currentLabel == 0) m_currentLabel = 1;
    return m_currentLabel;
}

int CVRNDoc::SetCurrentLabelNo(int n) {
    const int previous = m_currentLabel;
    m_currentLabel = static_cast<WORD>(n);
    if (!m_formDoc) return 0;
    GetFormManager()->SelectLabel(n - 1);
    if (previous != n) UpdateViews(nullptr, HINT_CURRENT_LABEL);
    return previous;
}

int CVRNDoc::MapLabelToSide(int n) const {
    const CLabelFormManager* m = GetFormManager();
    if (!m) return n;
    return GetEditedSide() == 1 ? m->ToBackIndex(n) : m->ToFrontIndex(n);
}

void CVRNDoc::MapCurrentLabelToSide() {
    const int n = GetLabelCount();
    if (n <= 0) return;
    int a = GetCurrentLabelNo();
    if (a > 2 * n) a = 1;
    if (GetEditedSide() == 1) {
        while (a - 1 < n)
            a += n;
    } else {
        while (a - 1 >= n)
            a -= n;
    }
    SetCurrentLabelNo(a);
}

int CVRNDoc::GetLabelCount() const {
    return HasPaper() ? GetFormManager()->GetLabelCount() : 0;
}

CRect CVRNDoc::GetLabelRect(int n, BOOL withBleed) {
    if (!HasPaper()) return CRect();
    if (n <= 0) n = GetCurrentLabelNo();
    return GetFormManager()->GetLabelRect(n - 1, withBleed);
}

CRect CVRNDoc::GetLabelWorkArea(int n) {
    CRect r = GetLabelRect(n, TRUE);
    r.OffsetRect(-r.left, -r.top);
    const int grow = std::max(r.Width(), r.Height());
    r.InflateRect(grow, grow);
    return r;
}

CSize CVRNDoc::GetPaperSize() const {
    if (!HasPaper()) return CSize(0, 0);
    const CLblPaperInfo& p = GetFormManager()->m_paperInfo;
    return CSize(p.GetWidth(), p.GetHeight());
}

CLabelObj* CVRNDoc::GetLabelShape() const {
    return m_formDoc ? GetFormManager()->GetLabelShape() : nullptr;
}

BOOL CVRNDoc::IsGridLayout() const {
    return m_formDoc && GetFormManager()->IsGrid();
}

int CVRNDoc::GetFormFlag() const {
    return m_formDoc ? GetFormManager()->m_formInfo.m_formFlag : 0;
}

int CVRNDoc::GetPageCount() {
    const int64_t labels = GetLabelCount();
    if (labels == 0) return 0;
    const int64_t rows = IsLinkMode() ? m_mergeTable.BuildPrintRows() : labels;
    const int64_t perRow = m_printConfig.GetCopiesPerRow();
    const int64_t start = m_printConfig.GetStartPosition();
    // Signed 32-bit arithmetic, the division truncating toward zero.
    const int32_t used = static_cast<int32_t>(static_cast<uint32_t>(rows * perRow + start - 1));
    return static_cast<int>(2 * static_cast<int64_t>(used / static_cast<int32_t>(labels)) + 2);
}
