/*
 * Checks, copies and converts printer blocks in global memory and keeps one DEVNAMES and one
 * DEVMODE block for the whole application. Block sizes are read from the block itself and checked
 * against the bytes given before anything is copied. The conversions pass the public part through
 * a zeroed local struct and move the private bytes behind the resized public part. The
 * application's pair is made on first use and guarded by one mutex, which the getters, the setter
 * and the reset all take.
 */
#include "platform/print/PrinterBlocks.h"

#include <QtCore/QCoreApplication>
#include <QtPrintSupport/QPrinterInfo>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/print/Printers.h"

namespace {

constexpr size_t kWideGrowth = 64; // two 32-character names, one byte more each

// The made flag is apart from the handles, so a default that came out null is not tried again on
// every call, only after a reset.
struct AppBlocks {
    std::mutex lock;
    HGLOBAL devNames = nullptr;
    HGLOBAL devMode = nullptr;
    bool made = false;
};

AppBlocks& Blocks() {
    static AppBlocks blocks;
    return blocks;
}

// The caller must hold b.lock; this function does not take it.
void MakeDefaults(AppBlocks& b) {
    if (b.made) return;
    b.made = true;
    const std::string printer = GetDefaultPrinterName();
    b.devNames = CreateDevNamesBlock(printer, GetPrinterPorts(printer), true);
    b.devMode = CreateDevModeBlock(printer);
}

// The DEVMODE header fields without trusting alignment.
WORD ReadWord(const void* block, size_t offset) {
    WORD v;
    std::memcpy(&v, static_cast<const BYTE*>(block) + offset, 2);
    return v;
}

} // namespace

// Goes by the size of the memory block and not by any field in it, so it serves DEVNAMES and
// DEVMODE alike. The caller owns the copy.
HGLOBAL CopyPrinterBlock(HGLOBAL h) {
    if (!h) return nullptr;
    GlobalLockGuard src(h);
    if (!src.get()) return nullptr;
    HGLOBAL copy = GlobalAlloc(GHND, src.size());
    if (!copy) return nullptr;
    GlobalLockGuard dst(copy);
    std::memcpy(dst.get(), src.get(), src.size());
    return copy;
}

// With dmSize 156 and dmDriverExtra 100 the block needs 256 bytes; given 255 the result is 0. The
// sum of two WORDs cannot overflow size_t.
size_t DevModeBlockBytes(const void* block, size_t bytes) {
    if (!block || bytes < kMinDevModeSize) return 0;
    const size_t size = ReadWord(block, offsetof(DEVMODEA, dmSize));
    const size_t extra = ReadWord(block, offsetof(DEVMODEA, dmDriverExtra));
    if (size < kMinDevModeSize || size + extra > bytes) return 0;
    return size + extra;
}

bool IsDevNamesBlockSound(const void* block, size_t bytes) {
    if (!block || bytes < sizeof(DEVNAMES)) return false;
    const char* p = static_cast<const char*>(block);
    for (size_t field = 0; field < 3; ++field) {
        const WORD offset = ReadWord(block, field * 2);
        if (offset < sizeof(DEVNAMES) || offset >= bytes) return false;
        // The search stops at the block's end, so an unterminated text is refused without reading
        // past it.
        if (!std::memchr(p + offset, 0, bytes - offset)) return false;
    }
    return true;
}

// Bytes behind the claimed size, such as padding of the allocation, are not copied.
HGLOBAL CopyDevModeBlock(const void* block, size_t bytes) {
    const size_t n = DevModeBlockBytes(block, bytes);
    if (!n) return nullptr;
    HGLOBAL h = GlobalAlloc(GHND, n);
    if (!h) return nullptr;
    GlobalLockGuard g(h);
    std::memcpy(g.get(), block, n);
    return h;
}

// A block with dmSize 156 and 10 private bytes becomes 230 bytes: a public part of 220, then the
// 10 bytes at offset 220.
HGLOBAL DevModeBlockAToW(const void* block, size_t bytes) {
    if (!DevModeBlockBytes(block, bytes)) return nullptr;
    const size_t size = ReadWord(block, offsetof(DEVMODEA, dmSize));
    const size_t extra = ReadWord(block, offsetof(DEVMODEA, dmDriverExtra));
    // Zeroed first, so members beyond a short public part read as 0.
    DEVMODEA a{};
    std::memcpy(&a, block, std::min(size, sizeof a));
    DEVMODEW w{};
    DevModeAToW(&a, &w);
    const size_t wideSize = size + kWideGrowth;
    HGLOBAL h = GlobalAlloc(GHND, wideSize + extra);
    if (!h) return nullptr;
    GlobalLockGuard g(h);
    BYTE* out = g.as<BYTE>();
    std::memcpy(out, &w, std::min(wideSize, sizeof w));
    // A public part longer than ours (a newer layout) travels as it is.
    if (size > sizeof a)
        std::memcpy(out + sizeof w, static_cast<const BYTE*>(block) + sizeof a, size - sizeof a);
    const WORD stored = static_cast<WORD>(wideSize);
    // Written after the struct, since dmSize must give this block's public size: readers find the
    // private bytes by it.
    std::memcpy(out + offsetof(DEVMODEW, dmSize), &stored, 2);
    std::memcpy(out + wideSize, static_cast<const BYTE*>(block) + size, extra);
    return h;
}

// Cannot use DevModeBlockBytes, which reads dmSize at the ANSI offset 36; here it lies at 68. The
// 76 bytes asked for first cover both size words.
HGLOBAL DevModeBlockWToA(const void* block, size_t bytes) {
    if (!block || bytes < offsetof(DEVMODEW, dmFields) + 4) return nullptr;
    const size_t size = ReadWord(block, offsetof(DEVMODEW, dmSize));
    const size_t extra = ReadWord(block, offsetof(DEVMODEW, dmDriverExtra));
    if (size < kWideGrowth + kMinDevModeSize || size + extra > bytes) return nullptr;
    DEVMODEW w{};
    std::memcpy(&w, block, std::min(size, sizeof w));
    DEVMODEA a{};
    DevModeWToA(&w, &a);
    // At least 44 after the check above, so the result passes DevModeBlockBytes again.
    const size_t narrowSize = size - kWideGrowth;
    HGLOBAL h = GlobalAlloc(GHND, narrowSize + extra);
    if (!h) return nullptr;
    GlobalLockGuard g(h);
    BYTE* out = g.as<BYTE>();
    std::memcpy(out, &a, std::min(narrowSize, sizeof a));
    // For dmSize 230 the 10 bytes past the known 220 move to offset 156, and the new dmSize is
    // 166.
    if (size > sizeof w)
        std::memcpy(out + sizeof a, static_cast<const BYTE*>(block) + sizeof w, size - sizeof w);
    const WORD stored = static_cast<WORD>(narrowSize);
    std::memcpy(out + offsetof(DEVMODEA, dmSize), &stored, 2);
    std::memcpy(out + narrowSize, static_cast<const BYTE*>(block) + size, extra);
    return h;
}

// Hands out the kept handle itself; it stays valid until SetAppPrinterBlocks replaces it or
// ResetAppPrinterBlocks frees it.
HGLOBAL GetAppDevNames() {
    AppBlocks& b = Blocks();
    std::lock_guard<std::mutex> guard(b.lock);
    MakeDefaults(b);
    return b.devNames;
}

HGLOBAL GetAppDevMode() {
    AppBlocks& b = Blocks();
    std::lock_guard<std::mutex> guard(b.lock);
    MakeDefaults(b);
    return b.devMode;
}

void SetAppPrinterBlocks(HGLOBAL devNames, HGLOBAL devMode) {
    AppBlocks& b = Blocks();
    std::lock_guard<std::mutex> guard(b.lock);
    // Needed even when both blocks are given: otherwise made stays false and the next getter would
    // put the defaults over them.
    MakeDefaults(b);
    if (devNames) {
        GlobalFree(b.devNames);
        b.devNames = CopyPrinterBlock(devNames);
    }
    if (devMode) {
        GlobalFree(b.devMode);
        b.devMode = CopyPrinterBlock(devMode);
    }
}

void ResetAppPrinterBlocks() {
    AppBlocks& b = Blocks();
    std::lock_guard<std::mutex> guard(b.lock);
    GlobalFree(b.devNames);
    GlobalFree(b.devMode);
    // Null handles and a clear flag go together: the next use makes both blocks again, and nothing
    // freed is left to be used.
    b.devNames = b.devMode = nullptr;
    b.made = false;
}

std::string GetPrinterPorts(const std::string& device) {
    // The colon marks a port: CDC::CreateDC does not take an output name that contains one as a
    // file path.
    if (device == kPdfPrinterName) return "FILE:";
    if (!PrinterExists(device)) return "";
    return device;
}

std::string GetPrinterDriverName(const std::string& device) {
    // The printer query runs only when a Qt application object exists; without one the driver
    // counts as unknown.
    if (device == kPdfPrinterName || !QCoreApplication::instance()) return "";
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(device));
    if (info.isNull()) return "";
    return info.makeAndModel().toStdString();
}
