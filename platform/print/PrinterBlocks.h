#pragma once
// The printer blocks as documents hold them: checks of stored DEVMODE and
// DEVNAMES blocks, copies and A/W conversions that carry the driver's private
// bytes, the application's default blocks, and what the platform tells of a
// printer's port and driver.
#include <cstddef>
#include <string>

#include "platform/core/GlobalMemory.h"
#include "platform/print/PrintTypes.h"

// The smallest public part a DEVMODE block may claim: up to dmFields.
constexpr size_t kMinDevModeSize = 44;

// Bytes a DEVMODE occupies (dmSize + dmDriverExtra), or 0 when the block of
// that many bytes cannot hold what it claims.
size_t DevModeBlockBytes(const void* block, size_t bytes);
// True when every offset of the DEVNAMES block lies inside it and each of
// its three texts ends with a NUL inside it.
bool IsDevNamesBlockSound(const void* block, size_t bytes);

// A new block holding a copy of the whole block; null for null.
HGLOBAL CopyPrinterBlock(HGLOBAL block);
// A new block with the DEVMODE's dmSize + dmDriverExtra bytes; null for an
// unsound one.
HGLOBAL CopyDevModeBlock(const void* block, size_t bytes);
// A/W conversions of whole blocks: names through CP932, the public members
// copied, dmSize changed by 64 and the private bytes carried unchanged.
// Null when the source is unsound, an ANSI dmSize is 0 or a wide dmSize is
// below 64.
HGLOBAL DevModeBlockAToW(const void* block, size_t bytes);
HGLOBAL DevModeBlockWToA(const void* block, size_t bytes);

// The application's printer blocks, which new print settings copy: made on
// first use for the system default printer ("PDF" when there is none). The
// platform keeps them; callers copy, never free.
HGLOBAL GetAppDevNames();
HGLOBAL GetAppDevMode();
// Replaces them with copies of the given blocks (null leaves that one).
void SetAppPrinterBlocks(HGLOBAL devNames, HGLOBAL devMode);
// Forgets them, so that the next use makes them anew (tests).
void ResetAppPrinterBlocks();

// The ports of a printer as the platform lists them ("a,b"), or "" for an
// unknown printer. A CUPS queue is reached by its own name; "PDF" writes
// files.
std::string GetPrinterPorts(const std::string& device);
// The printer's driver as the platform names it; "" for "PDF" and unknown
// printers.
std::string GetPrinterDriverName(const std::string& device);
