/*
 * Fetches cell and title texts from the caller's table for the bound column, and saves or loads
 * that column number.
 */
#include "merge/LinkType.h"

#include "merge/TextTable.h"
#include "platform/archive/Archive.h"

IMPLEMENT_SERIAL(CLinkType, CObject, 1)

const char* CLinkType::GetCellText(const CTextTable* table, int row) const {
    if (!table || m_column < 0 || m_column >= CTextTable::kColumns || row < 0) return nullptr;
    if (row >= CTextTable::kRows) return "";
    return table->GetCell(m_column, row);
}

const char* CLinkType::GetColumnTitle(const CTextTable* table) const {
    if (!table) return nullptr;
    return table->GetColumnTitle(m_column);
}

void CLinkType::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // An unlinked -1 goes out as 0xFFFFFFFF, and the cast on loading turns it back.
        ar << static_cast<DWORD>(m_column);
        return;
    }
    const UINT schema = ar.GetObjectSchema();
    // MFC's GetObjectSchema resets the stored schema, so it is put back for whatever reads it
    // next.
    ar.SetObjectSchema(schema);
    if (schema >= 128) {
        DWORD column = 0;
        ar >> column;
        m_column = static_cast<int32_t>(column);
    }
}
