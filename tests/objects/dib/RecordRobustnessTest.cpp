/*
 * Feeds CVRNBitmap records that were cut short or had one byte replaced, and checks that loading
 * either refuses them or yields a usable picture. StoredRecord makes a good record from a fixture,
 * the test damages copies of it, and LoadDamaged loads each and touches the pixels of whatever
 * survives. A scripted responder takes the message boxes meanwhile.
 */
#include <gtest/gtest.h>

#include "images/support/PictureTest.h"
#include "objects/pictures/VRNBitmap.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "platform/ui/dialogs/ScriptedResponder.h"

using namespace picture_test;

namespace {

std::vector<BYTE> StoredRecord(const char* fixture) {
    CDib dib;
    EXPECT_TRUE(dib.LoadFile(Fixture(fixture)));
    CVRNBitmap bm;
    EXPECT_TRUE(bm.CopyFromDib(&dib));
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        bm.Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// A damaged record may be refused (an archive or user exception) or loaded;
// a loaded bitmap must hold every pixel it claims.
void LoadDamaged(const std::vector<BYTE>& bytes) {
    CMemFile file;
    // An empty vector may have a null data pointer, so nothing is written for it.
    if (!bytes.empty()) file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CVRNBitmap bm;
    try {
        bm.Serialize(ar);
    } catch (CException&) {
        return;
    }
    const CSize size = bm.GetSize();
    // A record can load as an empty bitmap, which has no pixels to check.
    if (size.cx == 0) return;
    const CDib* dib = bm.GetDib();
    ASSERT_NE(dib, nullptr);
    const int bits = dib->GetHeader()->biBitCount;
    ASSERT_EQ(dib->GetSize(), size);
    // Checked before any pixel is read: the buffer must cover every padded row the size claims.
    ASSERT_GE(dib->GetImageSize(), static_cast<DWORD>(DibRowBytes(size.cx, bits) * size.cy));
    BYTE p[4];
    // The last column of the bottom row and then a turn of the whole picture reach the edges a
    // short buffer would miss.
    bm.GetPixel(p, size.cx - 1, size.cy - 1, TRUE);
    auto turned = bm.CreateQuarterTurn(RECT{}, 90);
    ASSERT_TRUE(turned);
}

TEST(RecordRobustness, TruncationsAndByteFlipsNeverCrash) {
    ScriptedResponder responder;
    ScopedModalResponder scope(responder);
    for (const char* fixture : {"bmp24.bmp", "bmp8.bmp"}) {
        const auto original = StoredRecord(fixture);
        // Tries every length through the 12-byte prefix, both headers and a little beyond, then
        // steps by 37 to keep the run short.
        for (size_t cut = 0; cut < original.size(); cut += (cut < 120 ? 1 : 37))
            LoadDamaged(std::vector<BYTE>(original.begin(), original.begin() + cut));
        // The four values give a field byte its extremes: zero, all bits set, the sign bit alone
        // and the largest positive value.
        for (size_t at = 0; at < std::min<size_t>(original.size(), 120); ++at)
            for (BYTE v : {0x00, 0xFF, 0x80, 0x7F}) {
                auto bytes = original;
                bytes[at] = v;
                LoadDamaged(bytes);
            }
    }
    // Loaded records were shown as messages, never as crashes.
    EXPECT_FALSE(responder.Shown().empty());
}

} // namespace
