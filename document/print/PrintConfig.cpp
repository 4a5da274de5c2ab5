/*
 * Keeps the print settings of a document together with its own copies of the printer's DEVNAMES
 * and DEVMODE blocks. SetDevice replaces the copies, falling back on the application's blocks, and
 * FreeBlocks releases them. Serialize stores the settings followed by both blocks; loading depends
 * on the schema version, checks the numbers and only then replaces the blocks. Start position,
 * preview page, row range and per-cell choices are not part of the record.
 */
#include "document/print/PrintConfig.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/archive/Archive.h"
#include "platform/archive/Exception.h"
#include "platform/print/PrinterBlocks.h"
#include "platform/print/Printers.h"

IMPLEMENT_SERIAL(CPrintConfig, CObject, 1)

namespace {

// A cell without an entry counts as false, and find adds none to the map, unlike operator[].
bool Flag(const std::map<int, bool>& flags, int cell) {
    auto it = flags.find(cell);
    return it != flags.end() && it->second;
}

// Writes a length and then the bytes; a null block becomes length 0, which ReadBlock and ToBlock
// turn back into null.
void WriteBlock(CArchive& ar, HGLOBAL block) {
    if (!block) {
        ar << static_cast<DWORD>(0);
        return;
    }
    GlobalLockGuard g(block);
    ar << static_cast<DWORD>(g.size());
    ar.Write(g.get(), static_cast<UINT>(g.size()));
}

// The stored bytes of one block, checked against what is left of the record.
std::vector<BYTE> ReadBlock(CArchive& ar) {
    DWORD size;
    ar >> size;
    // Must come before the vector is sized, or a damaged length could ask for a huge allocation.
    ar.EnsureAvailable(size);
    std::vector<BYTE> bytes(size);
    if (size) ar.ReadExact(bytes.data(), size);
    return bytes;
}

// The caller owns the returned handle.
HGLOBAL ToBlock(const std::vector<BYTE>& bytes) {
    if (bytes.empty()) return nullptr;
    HGLOBAL h = GlobalAlloc(GHND, bytes.size());
    if (!h) AfxThrowMemoryException();
    GlobalLockGuard g(h);
    std::memcpy(g.get(), bytes.data(), bytes.size());
    return h;
}

} // namespace

CPrintConfig::CPrintConfig() {
    SetDevice(nullptr, nullptr);
}

CPrintConfig::~CPrintConfig() {
    FreeBlocks();
}

void CPrintConfig::FreeBlocks() {
    GlobalFree(m_devNames);
    GlobalFree(m_devMode);
    // The handles must be null afterwards: a load can still throw in ReadBlock, and the destructor
    // then comes through here again.
    m_devNames = m_devMode = nullptr;
}

void CPrintConfig::Serialize(CArchive& ar) {
    // Held in a local because it decides which fields are read below; it is set on the archive
    // again before each normal return.
    const UINT version = ar.GetObjectSchema();
    if (ar.IsStoring()) {
        // Storing writes the full field list whatever the version, in the order in which the
        // newest load branch reads it. A new field needs its own version test on the load side.
        ar << m_offsetX << m_offsetY << m_printFrames << m_clipToFrame << m_skipContents
           << static_cast<DWORD>(m_copies) << static_cast<DWORD>(m_copiesPerRow)
           << static_cast<DWORD>(m_sides) << static_cast<DWORD>(m_frameColour) << m_reserved
           << m_mirror;
        WriteBlock(ar, m_devNames);
        WriteBlock(ar, m_devMode);
        ar.SetObjectSchema(version);
        return;
    }
    DWORD value;
    ar >> m_offsetX >> m_offsetY >> m_printFrames >> m_clipToFrame >> m_skipContents >> value;
    m_copies = static_cast<int32_t>(value);
    // Older records lack these fields, and the members then keep the values they had before the
    // load.
    if (version >= 80) {
        ar >> value;
        m_copiesPerRow = static_cast<int32_t>(value);
    }
    if (version >= 112) {
        ar >> value;
        m_sides = static_cast<int32_t>(value);
        ar >> value;
        m_frameColour = value;
        ar >> m_reserved >> m_mirror;
    }
    // A damaged record would print thousands of pages of one label, or
    // every label off the paper: the document is refused instead. Sides
    // other than the pane's three (front, back, both) are taken for both.
    if (m_copies < 1 || m_copies > kMaxCopies || m_copiesPerRow < 1 ||
        m_copiesPerRow > kMaxCopies || m_sides < 0 || m_sides > 3 || m_offsetX < -kMaxOffset ||
        m_offsetX > kMaxOffset || m_offsetY < -kMaxOffset || m_offsetY > kMaxOffset)
        AfxThrowArchiveException(CArchiveException::badFormat);
    // Comes after the range check, so a record refused there leaves the present printer blocks
    // alone.
    FreeBlocks();
    const std::vector<BYTE> names = ReadBlock(ar);
    const std::vector<BYTE> mode = ReadBlock(ar);
    // A block that does not hold what it claims would be read past its end
    // by whoever uses it: it is dropped as if none had been stored.
    if (IsDevNamesBlockSound(names.data(), names.size())) m_devNames = ToBlock(names);
    if (DevModeBlockBytes(mode.data(), mode.size())) m_devMode = ToBlock(mode);
    ar.SetObjectSchema(version);
}

void CPrintConfig::Reset() {
    m_offsetX = m_offsetY = 0;
    m_printFrames = 0;
    m_clipToFrame = 1;
    m_skipContents = 0;
    m_copies = 1;
    m_copiesPerRow = 1;
    m_startPosition = 0;
    m_previewPage = 0;
    m_firstRow = 0;
    // The largest int stands for no upper limit, so the range 0 to this value takes in every row
    // from 0 up.
    m_lastRow = 0x7FFFFFFF;
    m_sides = 1;
    m_frameColour = 0;
    m_reserved = 1;
    m_mirror = 0;
    ResetCellChoices();
    // Takes the application's current blocks; where it has none, the own copies stay.
    SetDevice(nullptr, nullptr);
}

void CPrintConfig::ResetCellChoices() {
    // -1 means that no single design is selected.
    m_selectedDesign = -1;
    m_cellOff.clear();
    m_cellTurned.clear();
}

// Resets only what narrows or shifts the run; copies, sides and printer stay as chosen.
void CPrintConfig::ResetPrintRange() {
    m_startPosition = 0;
    m_firstRow = 0;
    m_copiesPerRow = 1;
    m_lastRow = 0x7FFFFFFF;
}

void CPrintConfig::SetDevice(HGLOBAL devNames, HGLOBAL devMode) {
    if (!devNames) devNames = GetAppDevNames();
    if (!devMode) devMode = GetAppDevMode();
    if (devNames) {
        // The copy is made before the old block is freed, so a caller may pass the handle this
        // object already holds.
        HGLOBAL copy = CopyPrinterBlock(devNames);
        GlobalFree(m_devNames);
        m_devNames = copy;
    }
    if (devMode) {
        HGLOBAL copy = CopyPrinterBlock(devMode);
        GlobalFree(m_devMode);
        m_devMode = copy;
    }
}

std::string CPrintConfig::GetDeviceName() const {
    std::string device;
    if (!m_devNames || !ReadDevNames(m_devNames, nullptr, &device, nullptr)) return "";
    return device;
}

int CPrintConfig::GetDriverFileName(std::string& out) const {
    out.clear();
    const std::string device = GetDeviceName();
    // The driver is looked up only for a printer that exists; otherwise out stays empty and the
    // result is 0.
    if (!device.empty() && PrinterExists(device)) out = GetPrinterDriverName(device);
    return static_cast<int>(out.size());
}

void CPrintConfig::SetRowRange(int a, int b) {
    // The ends may come in either order: 9 and 4 give rows 4 to 9.
    m_firstRow = std::min(a, b);
    m_lastRow = std::max(a, b);
}

bool CPrintConfig::IsCellOff(int cell) const {
    return Flag(m_cellOff, cell);
}

bool CPrintConfig::IsCellTurned(int cell) const {
    return Flag(m_cellTurned, cell);
}
