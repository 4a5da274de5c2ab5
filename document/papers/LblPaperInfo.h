#pragma once
// The paper of a sheet (size class, orientation, size) and the form's texts
// and layout kind, as the paper file stores them.
#include <string>

#include "platform/archive/Object.h"
#include "platform/core/Geometry.h"

class CLblPaperInfo : public CObject {
    DECLARE_DYNCREATE(CLblPaperInfo)
public:
    static constexpr int kPaperKinds = 10;

    CLblPaperInfo();
    // The paper record; a width or height beyond the paper limit ends the
    // load with an archive error. Any kind byte is kept as it is.
    void Serialize(CArchive& ar) override;

    // kind 0-9 takes its table size (turned for a landscape orientation).
    void SetKind(int kind, int orientation);
    void SetOrientation(int orientation);
    int GetOrientation() const { return m_orientation; }
    int GetPaperIndex() const { return m_kind; }
    SIZE GetSize() const { return SIZE{m_width, m_height}; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // The table's name of kind i; outside 0-9 the paper's own kind's, and ""
    // when that is outside the table too.
    std::string GetPaperName(int i) const;
    // Portrait size of a table row; (0, 0) outside it.
    static SIZE GetTableSize(int kind);
    void Reset();
    void CopyFrom(const CLblPaperInfo& other);

    BYTE m_kind = 1;
    BYTE m_orientation = 0;
    int32_t m_width = 2100;
    int32_t m_height = 2970;
};

class CLblFormInfo : public CObject {
    DECLARE_DYNCREATE(CLblFormInfo)
public:
    // The form record; the form flag is there from version 112 on.
    void Serialize(CArchive& ar) override;
    // The defaults; the texts stay as they are.
    void Reset();
    void CopyFrom(const CLblFormInfo& other);
    bool IsGrid() const { return m_layoutKind == 1; }

    BYTE m_layoutKind = 0;
    DWORD m_purposes = 0x80000000;
    std::string m_makerName;
    std::string m_paperName;
    std::string m_summary;
    std::string m_text4;
    DWORD m_formValue = 0;
    BYTE m_formFlag = 0;
};
