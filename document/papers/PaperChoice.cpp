/*
 * Answers the paper dialogs' questions from plain data. The catalogue filter compares lowered
 * copies of the texts, the link code builds a page address once and appends an id per call, and
 * the sheet check returns the first problem it meets, testing the label count before the label
 * positions.
 */
#include "document/papers/PaperChoice.h"

#include <cstdlib>
#include <cstring>

#include "document/papers/LabelFormManager.h"
#include "document/papers/TackInfo.h"

std::string LowerAsciiText(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

void FilterPaperCatalogue(const CQvfFileStore& catalogue, const std::string& searchText,
                          CQvfFileStore& filtered) {
    filtered.Clear();
    const std::string word = LowerAsciiText(searchText);
    // The same pointers go into filtered, not copies, so filtered must be a store that does not
    // own its entries; otherwise both stores would delete them.
    for (CQvfFileInfo* entry : catalogue.entries()) {
        if (entry->fileKind <= 7) continue;
        if (word.empty() || LowerAsciiText(entry->searchText).find(word) != std::string::npos)
            filtered.PushBack(entry);
    }
}

std::string CICatalogImpl::GetUrl(unsigned long id) const {
    if (m_pageAddress.empty()) return {};
    return m_pageAddress + std::to_string(id) + "&client=qv82";
}

long CICatalogImpl::GetCatalogId(const char* text) const {
    if (!text) return 0;
    // Nine characters go into ten zeroed bytes, so the text is terminated whatever its length.
    // "1234567890" gives 123456789, which fits a 32-bit long.
    char head[10] = {};
    std::strncpy(head, text, 9);
    return std::strtol(head, nullptr, 10);
}

std::unique_ptr<CICatalog> CreateCatalog(const std::string& host) {
    std::string page;
    if (!host.empty()) {
        page = host;
        if (page.find("://") == std::string::npos) page = "https://" + page;
        // The path added below starts with a slash, so trailing ones are dropped here.
        while (!page.empty() && page.back() == '/')
            page.pop_back();
        page += "/apl/reference/information.php?view=catalog&id=";
    }
    return std::make_unique<CICatalogImpl>(page);
}

UserFormProblem CheckUserForm(const CLabelFormManager& form) {
    const int count = form.GetLabelCount();
    if (count <= 0) return UserFormProblem::NoLabels;
    if (form.IsGrid() && count > CTackInfo::kMaxCells) return UserFormProblem::TooManyCells;
    const CRect paper(0, 0, form.m_paperInfo.GetWidth(), form.m_paperInfo.GetHeight());
    if (form.IsGrid()) {
        for (int i = 0; i < count; ++i) {
            // The rectangle is taken without its bleed, which may therefore reach over the paper's
            // edge. A label flush with the edge passes: on a 2100 wide paper a right edge of 2100
            // is accepted, 2101 is not.
            const CRect r = form.GetLabelRect(i, FALSE);
            if (r.left < paper.left || r.top < paper.top || r.right > paper.right ||
                r.bottom > paper.bottom)
                return UserFormProblem::OutsideThePaper;
        }
    } else {
        for (int i = 0; i < CLabelObjManager::kSlots; ++i) {
            const CLabelObj* label = form.m_freeManager.GetSlot(i);
            if (!label) continue;
            CRect r = label->GetRect();
            // Reversed edges would defeat the comparisons below. Only the local copy is put in
            // order.
            r.NormalizeRect();
            if (r.left < paper.left || r.top < paper.top || r.right > paper.right ||
                r.bottom > paper.bottom)
                return UserFormProblem::OutsideThePaper;
        }
    }
    return UserFormProblem::None;
}
