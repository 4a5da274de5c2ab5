#pragma once
// The printers of the system (CUPS through Qt) and the built-in "PDF"
// printer, their papers and capabilities, and the DEVMODE/DEVNAMES blocks
// the documents store. Names are UTF-8 in memory; the byte blocks hold them
// in CP932 as the ANSI layouts do.
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/GlobalMemory.h"
#include "platform/print/PrintTypes.h"

// The name of the built-in printer that writes PDF files.
extern const char* const kPdfPrinterName; // "PDF"

struct PaperInfo {
    SHORT id;         // DMPAPER_*
    std::string name; // at most 63 bytes
    int width;        // 0.1 mm, portrait
    int height;       // 0.1 mm
};

// The settings a printer DC is made from (taken from or put into a DEVMODE).
struct PrinterSettings {
    std::string printer;
    SHORT paper = DMPAPER_A4;
    int paperWidth = 2100; // 0.1 mm, portrait
    int paperHeight = 2970;
    SHORT orientation = DMORIENT_PORTRAIT;
    SHORT copies = 1;
    SHORT dpi = 600;
    SHORT color = DMCOLOR_COLOR;
    SHORT duplex = DMDUP_SIMPLEX;
    SHORT collate = DMCOLLATE_FALSE;
};

// Every printer by name: the system's, then "PDF".
std::vector<std::string> EnumPrinterNames();
// The system default printer, or "PDF" when the system has none.
std::string GetDefaultPrinterName();
bool PrinterExists(const std::string& name);
// The papers a printer offers (the PDF printer: a fixed list of common sizes).
std::vector<PaperInfo> GetPrinterPapers(const std::string& name);
// The settings a printer starts with.
PrinterSettings DefaultPrinterSettings(const std::string& name);

// DEVMODE <-> settings. ReadDevMode checks dmSize against the block length
// and ignores fields outside it; false for a block that is too short.
void FillDevMode(const PrinterSettings& s, DEVMODEA* dm);
bool ReadDevMode(const void* block, size_t bytes, PrinterSettings& s);
void DevModeAToW(const DEVMODEA* a, DEVMODEW* w);
void DevModeWToA(const DEVMODEW* w, DEVMODEA* a);
// A movable global block holding a DEVMODEA of the printer's defaults.
HGLOBAL CreateDevModeBlock(const std::string& printer);
// A DEVNAMES block: driver "winspool", the device, the port; the default flag.
HGLOBAL CreateDevNamesBlock(const std::string& device, const std::string& port, bool isDefault);
// Reads the device name of a DEVNAMES block; false when an offset leaves the block.
bool ReadDevNames(HGLOBAL block, std::string* driver, std::string* device, std::string* port);

// The platform functions (names in UTF-8). Results as the platform gives
// them: the count of entries, or -1 for an unknown printer or index.
int DeviceCapabilities(const char* device, const char* port, WORD capability, void* output,
                       const DEVMODEA* devMode);
// mode 0: the DEVMODE size. DM_OUT_BUFFER writes the printer's settings,
// merged with the input block under DM_IN_BUFFER. The prompt is not offered.
LONG DocumentProperties(void* window, HANDLE printer, const char* device, DEVMODEA* out,
                        const DEVMODEA* in, DWORD mode);
