#include "merge/LinkType.h"

#include "merge/TextTable.h"
#include "platform/archive/Archive.h"

IMPLEMENT_SERIAL(CLinkType, CObject, 1)

namespace {
CTextTable* g_currentLinkTable = nullptr;
} // namespace

CTextTable* GetCurrentLinkTable() {
    return g_currentLinkTable;
}
void SetCurrentLinkTable(CTextTable* table) {
    g_currentLinkTable = table;
}

const char* CLinkType::GetCellText(int row) const {
    const CTextTable* table = g_currentLinkTable;
    if (!table || m_column < 0 || m_column >= CTextTable::kColumns || row < 0) return nullptr;
    if (row >= CTextTable::kRows) return "";
    return table->GetCell(m_column, row);
}

const char* CLinkType::GetColumnTitle() const {
    if (!g_currentLinkTable) return nullptr;
    return g_currentLinkTable->GetColumnTitle(m_column);
}

void CLinkType::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_column);
        return;
    }
    const UINT schema = ar.GetObjectSchema();
    ar.SetObjectSchema(schema);
    if (schema >= 128) {
        DWORD column = 0;
        ar >> column;
        m_column = static_cast<int32_t>(column);
    }
}
