#pragma once
// The merge-table column that a linkable object (text, picture, QR code,
// barcode) takes its content from. The table is the caller's: the document
// whose object it is hands its own merge table in, through the draw context
// when drawing.
#include <cstdint>

#include "platform/archive/Object.h"

class CArchive;
class CTextTable;

class CLinkType : public CObject {
    DECLARE_SERIAL(CLinkType)
public:
    static constexpr int32_t kNone = -1;

    explicit CLinkType(int32_t column = kNone) : m_column(column) {}
    CLinkType(const CLinkType& o) : CObject(), m_column(o.m_column) {}
    CLinkType& operator=(const CLinkType& o) {
        m_column = o.m_column;
        return *this;
    }

    // Always stored; loaded only from archives of schema 128 or above, so an
    // older record leaves the column the binding was constructed with.
    void Serialize(CArchive& ar) override;

    int32_t GetColumn() const { return m_column; }
    void SetColumn(int32_t column) { m_column = column; }
    bool IsLinked() const { return m_column >= 0; }

    // The cell of the bound column in a data row of the table: null without
    // a table, for a bad column or a negative row; rows past the last data
    // row feed no data and read as empty text.
    const char* GetCellText(const CTextTable* table, int row) const;
    // The bound column's title; null without a table or for a bad column.
    const char* GetColumnTitle(const CTextTable* table) const;

private:
    int32_t m_column;
};
