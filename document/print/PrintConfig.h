#pragma once
// The printing choices of one label document: the printer (copies of its
// DEVNAMES and DEVMODE blocks), copies, sides, start position, merge rows,
// frames, mirror printing and the preview's per-cell choices.
#include <map>
#include <string>

#include "platform/archive/Object.h"
#include "platform/core/GlobalMemory.h"
#include "platform/core/WinTypes.h"

class CPrintConfig : public CObject {
    DECLARE_SERIAL(CPrintConfig)
public:
    // What the print pane lets a user choose: copies and copies of a row
    // from 1 to kMaxCopies, the print offsets within +-kMaxOffset (0.1 mm).
    // A stored record beyond them comes only from damage and is refused.
    static constexpr int kMaxCopies = 100;
    static constexpr int kMaxOffset = 254;

    CPrintConfig();
    ~CPrintConfig() override;
    CPrintConfig(const CPrintConfig&) = delete;
    CPrintConfig& operator=(const CPrintConfig&) = delete;

    // The print-settings record of the document file. A stored block that
    // runs past the record's end, or copies, sides or offsets that no pane
    // can set, end the load with an archive error; a DEVMODE or DEVNAMES
    // block that does not hold what it claims is dropped.
    void Serialize(CArchive& ar) override;
    void Reset();
    void ResetCellChoices();
    void ResetPrintRange();
    // Copies the blocks; a null handle takes the application's block, and
    // without that leaves the own copy.
    void SetDevice(HGLOBAL devNames, HGLOBAL devMode);
    HGLOBAL GetDevNames() const { return m_devNames; }
    HGLOBAL GetDevMode() const { return m_devMode; }
    std::string GetDeviceName() const;
    // The printer's driver as the platform names it; its length.
    int GetDriverFileName(std::string& out) const;

    int GetCopies() const { return m_copies; }
    void SetCopies(int n) { m_copies = n; }
    int GetCopiesPerRow() const { return m_copiesPerRow; }
    void SetCopiesPerRow(int n) { m_copiesPerRow = n; }
    int GetStartPosition() const { return m_startPosition; }
    void SetStartPosition(int n) {
        if (n >= 0) m_startPosition = n;
    }
    int GetPreviewPage() const { return m_previewPage; }
    void SetPreviewPage(int n) {
        if (n >= 0) m_previewPage = n;
    }
    void SetRowRange(int a, int b);
    void GetRowRange(int& first, int& last) const {
        first = m_firstRow;
        last = m_lastRow;
    }
    int GetSides() const { return m_sides; }
    void SetSides(int sides) { m_sides = sides; }
    bool IsCellOff(int cell) const;
    bool IsCellTurned(int cell) const;

    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
    BYTE m_printFrames = 0;
    BYTE m_clipToFrame = 1;
    BYTE m_skipContents = 0;
    int32_t m_copies = 1;
    int32_t m_copiesPerRow = 1;
    int32_t m_startPosition = 0;
    int32_t m_previewPage = 0;
    int32_t m_firstRow = 0;
    int32_t m_lastRow = 0x7FFFFFFF;
    int32_t m_sides = 1;
    COLORREF m_frameColour = 0;
    WORD m_reserved = 1;
    BYTE m_mirror = 0;
    std::map<int, bool> m_cellOff;
    std::map<int, bool> m_cellTurned;
    int32_t m_selectedDesign = -1;

private:
    void FreeBlocks();
    HGLOBAL m_devNames = nullptr;
    HGLOBAL m_devMode = nullptr;
};
