// Stored printer blocks: soundness checks, copies and A/W conversions that
// carry the driver's private bytes, and the application's default blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/print/PrinterBlocks.h"
#include "platform/print/Printers.h"

namespace {

// Builds a raw DEVMODEA block whose size fields can lie. The whole structure is copied as far as
// total allows, even when size is smaller, and the driver bytes are then written from offset size,
// over any structure bytes there.
std::vector<BYTE> DevModeBytes(WORD size, WORD extra, size_t total) {
    std::vector<BYTE> b(total, 0);
    DEVMODEA dm{};
    // Only the 11 letters are copied; the zeroed structure supplies the terminator.
    std::memcpy(dm.dmDeviceName, "Printer One", 11);
    std::memcpy(dm.dmFormName, "A4", 2);
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = size;
    dm.dmDriverExtra = extra;
    dm.dmFields = DM_ORIENTATION | DM_COPIES;
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    dm.dmCopies = 3;
    std::memcpy(b.data(), &dm, std::min<size_t>(sizeof dm, total));
    // The bound on total keeps a claimed extra of 0xFFFF from writing past a 300-byte buffer.
    for (size_t i = 0; i < extra && size + i < total; ++i)
        b[size + i] = static_cast<BYTE>(0xA0 + i);
    return b;
}

// Copies the contents out under the lock, so callers can free the handle at once and keep working
// on the vector.
std::vector<BYTE> BlockBytes(HGLOBAL h) {
    GlobalLockGuard g(h);
    const BYTE* p = g.as<BYTE>();
    return std::vector<BYTE>(p, p + g.size());
}

} // namespace

TEST(PrinterBlocks, DevModeSoundness) {
    struct Row {
        WORD size, extra;
        size_t block;
        // Expected result: dmSize + dmDriverExtra if that fits in the block, else 0. 156+8 fits in
        // 164 but not in 163, and 124+4 in a 200-byte block gives 128, not 200. A dmSize of 40 is
        // refused although it fits, as it ends just before dmFields.
        size_t bytes;
    } rows[] = {
        {156, 0, 156, 156}, {156, 8, 164, 164}, {156, 8, 163, 0}, {156, 0, 100, 0},
        {124, 4, 200, 128}, {40, 0, 156, 0},    {0, 0, 156, 0},   {156, 0xFFFF, 300, 0},
    };
    for (const Row& row : rows) {
        const std::vector<BYTE> b = DevModeBytes(row.size, row.extra, row.block);
        EXPECT_EQ(DevModeBlockBytes(b.data(), b.size()), row.bytes)
            << row.size << "+" << row.extra << " in " << row.block;
    }
    EXPECT_EQ(DevModeBlockBytes(nullptr, 200), 0u);
}

TEST(PrinterBlocks, DevNamesSoundness) {
    HGLOBAL good = CreateDevNamesBlock("Printer", "PORT", true);
    std::vector<BYTE> b = BlockBytes(good);
    GlobalFree(good);
    EXPECT_TRUE(IsDevNamesBlockSound(b.data(), b.size()));
    // Without its final NUL, the last string would run off the end of the block.
    std::vector<BYTE> noNul = b;
    noNul.back() = 'x';
    EXPECT_FALSE(IsDevNamesBlockSound(noNul.data(), noNul.size()));
    std::vector<BYTE> outside = b;
    outside[2] = 0xFF; // device offset far past the end
    EXPECT_FALSE(IsDevNamesBlockSound(outside.data(), outside.size()));
    // A driver offset of 2 points into the 8-byte DEVNAMES header instead of the text after it.
    std::vector<BYTE> inHeader = b;
    inHeader[0] = 2;
    inHeader[1] = 0;
    EXPECT_FALSE(IsDevNamesBlockSound(inHeader.data(), inHeader.size()));
    // One byte less than the header itself.
    EXPECT_FALSE(IsDevNamesBlockSound(b.data(), 7));
}

TEST(PrinterBlocks, ConversionsKeepThePrivateBytes) {
    // The 170-byte buffer has 8 bytes of slack after 156+6, which the copy must drop.
    const std::vector<BYTE> a = DevModeBytes(156, 6, 170);
    HGLOBAL copy = CopyDevModeBlock(a.data(), a.size());
    ASSERT_TRUE(copy);
    EXPECT_EQ(GlobalSize(copy), 162u) << "dmSize + dmDriverExtra";
    GlobalFree(copy);

    HGLOBAL wide = DevModeBlockAToW(a.data(), a.size());
    ASSERT_TRUE(wide);
    std::vector<BYTE> w = BlockBytes(wide);
    GlobalFree(wide);
    // The two 32-character names double in width, adding 64 bytes: 156 becomes 220. The private
    // bytes therefore move from offset 156 to 220, unchanged.
    ASSERT_EQ(w.size(), 220u + 6);
    DEVMODEW dw{};
    std::memcpy(&dw, w.data(), sizeof dw);
    EXPECT_EQ(dw.dmSize, 220);
    EXPECT_EQ(dw.dmDriverExtra, 6);
    EXPECT_EQ(dw.dmCopies, 3);
    EXPECT_EQ(dw.dmDeviceName[0], u'P');
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(w[220 + i], 0xA0 + i);

    HGLOBAL back = DevModeBlockWToA(w.data(), w.size());
    ASSERT_TRUE(back);
    std::vector<BYTE> b = BlockBytes(back);
    GlobalFree(back);
    ASSERT_EQ(b.size(), 162u);
    // The round trip must restore all 162 meaningful bytes, private ones included.
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + 162, b.begin()));

    const std::vector<BYTE> zero = DevModeBytes(0, 0, 156);
    EXPECT_FALSE(DevModeBlockAToW(zero.data(), zero.size()));
    std::vector<BYTE> shortWide(220, 0);
    // 63 ends inside the 64-byte wide device name, before dmSize itself.
    shortWide[offsetof(DEVMODEW, dmSize)] = 63;
    EXPECT_FALSE(DevModeBlockWToA(shortWide.data(), shortWide.size()));
}

TEST(PrinterBlocks, ApplicationDefaultsNameAPrinter) {
    // The application blocks are shared state, so clear whatever an earlier test may have set.
    ResetAppPrinterBlocks();
    HGLOBAL names = GetAppDevNames();
    ASSERT_TRUE(names);
    std::string device;
    ASSERT_TRUE(ReadDevNames(names, nullptr, &device, nullptr));
    EXPECT_EQ(device, GetDefaultPrinterName());
    EXPECT_TRUE(GetAppDevMode());
    HGLOBAL other = CreateDevNamesBlock("Other", "X", false);
    SetAppPrinterBlocks(other, nullptr);
    // Freed before the read below, which passes only if the application holds its own copy.
    GlobalFree(other);
    ASSERT_TRUE(ReadDevNames(GetAppDevNames(), nullptr, &device, nullptr));
    EXPECT_EQ(device, "Other");
    // Keeps "Other" from leaking into later tests.
    ResetAppPrinterBlocks();
    EXPECT_EQ(GetPrinterPorts(kPdfPrinterName), "FILE:");
    EXPECT_EQ(GetPrinterDriverName(kPdfPrinterName), "");
    EXPECT_EQ(GetPrinterPorts("no such printer"), "");
}
