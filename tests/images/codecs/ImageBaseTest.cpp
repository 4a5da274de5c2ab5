/*
 * Tests what the codecs share through CImageBase: the size guard, lending or copying the picture,
 * keeping the old picture after a failed open, and reading from a file object instead of a path.
 * CBmp and CJpeg2 stand in as real codecs, and a small subclass sets a size without decoding. For
 * reading from a file object the order is SetFile, then the signature check, then Read or
 * ReadBody.
 */
#include <gtest/gtest.h>

#include "images/Bmp.h"
#include "images/Jpeg2.h"
#include "images/support/PictureTest.h"
#include "platform/archive/MemFile.h"
#include "platform/archive/SharedFile.h"

using namespace picture_test;

namespace {

// Gives the guard test access to the size members of the base class, so no fixture of millions of
// pixels is needed.
class SizedCodec : public CImageBase {
public:
    void SetSize(LONG w, LONG h) {
        m_width = w;
        m_height = h;
    }
};

struct GuardCase {
    LONG width, height;
    bool allowed;
};

// The width is rounded up to a multiple of four before multiplying, and the limit of 4,320,000
// itself is allowed. So 2401 x 1800 counts as 2404 x 1800 = 4,327,200 and fails, while 2404 x 1796
// = 4,317,584 passes. A width of 1 counts as 4. Signs are ignored, but a zero side is refused.
TEST(ImageBase, SizeGuardInPixelsWithWidthRoundedToFour) {
    const GuardCase cases[] = {
        {2400, 1800, true},   {2401, 1800, false}, {2404, 1796, true}, {1, 4320000, false},
        {4, 1080000, true},   {0, 100, false},     {100, 0, false},    {2400, -1800, true},
        {2401, -1800, false}, {-2400, 1800, true}, {1, 1, true},
    };
    for (const auto& c : cases) {
        SizedCodec codec;
        codec.SetSize(c.width, c.height);
        EXPECT_EQ(codec.IsSizeAllowed() != FALSE, c.allowed) << c.width << " x " << c.height;
    }
}

TEST(ImageBase, GetDibLendsOrCopies) {
    CBmp bmp;
    EXPECT_EQ(bmp.GetDib(FALSE), nullptr);
    EXPECT_EQ(bmp.GetDib(TRUE), nullptr);
    ASSERT_TRUE(bmp.OpenAndReadBody(Fixture("bmp8.bmp").c_str()));
    HGLOBAL own = bmp.GetDib(FALSE);
    EXPECT_EQ(bmp.GetDib(FALSE), own);
    // With TRUE the caller owns the new block and has to free it, which the smart pointer does.
    // The handle lent with FALSE stays with the codec and becomes invalid at FreeDib.
    GlobalBlockPtr copy(bmp.GetDib(TRUE));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), own);
    EXPECT_EQ(GlobalSize(copy.get()), GlobalSize(own));
    Picture a(own), b(copy.get());
    EXPECT_EQ(a.block, b.block);
    bmp.FreeDib();
    EXPECT_EQ(bmp.GetDib(FALSE), nullptr);
    // The copy outlives the codec's picture.
    EXPECT_TRUE(Picture(copy.get()).valid);
}

TEST(ImageBase, MissingFileKeepsPreviousPicture) {
    CBmp bmp;
    ASSERT_TRUE(bmp.OpenAndRead(Fixture("bmp24.bmp").c_str()));
    HGLOBAL before = bmp.GetDib(FALSE);
    EXPECT_FALSE(bmp.OpenAndRead(Fixture("missing.bmp").c_str()));
    EXPECT_FALSE(bmp.OpenAndReadBody(Fixture("missing.bmp").c_str()));
    // A directory exists but is not a picture, so it must fail just like a missing file or a null
    // path.
    EXPECT_FALSE(bmp.OpenAndRead(LUMORA_FIXTURES_DIR));
    EXPECT_FALSE(bmp.OpenAndRead(nullptr));
    EXPECT_EQ(bmp.GetDib(FALSE), before);
    // The size must survive along with the handle, or the two would no longer agree.
    EXPECT_EQ(bmp.GetWidth(), 23);
}

TEST(ImageBase, BaseCodecReadsNothing) {
    CImageBase base;
    EXPECT_FALSE(base.OpenAndReadBody(Fixture("bmp24.bmp").c_str()));
    EXPECT_FALSE(base.CheckFileSignature());
}

// Pictures inside documents are decoded from memory: a memory file never
// reports itself open, yet every codec must read it as it reads the same
// bytes on disk, on both the guarded and the body path.
template <class Codec> void ExpectSameFromMemory(const char* name, bool guarded) {
    auto bytes = ReadBytes(Fixture(name));
    ASSERT_FALSE(bytes.empty()) << name;
    Codec fromDisk;
    ASSERT_TRUE(guarded ? fromDisk.OpenAndRead(Fixture(name).c_str())
                        : fromDisk.OpenAndReadBody(Fixture(name).c_str()))
        << name;
    const Picture expected(fromDisk.GetDib(FALSE));

    CMemFile mem(bytes.data(), static_cast<UINT>(bytes.size()));
    CSharedFile shared;
    shared.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // A shared file is read from wherever its last write left it.
    shared.SeekToBegin();
    for (CFile* file : {static_cast<CFile*>(&mem), static_cast<CFile*>(&shared)}) {
        Codec codec;
        codec.SetFile(file);
        EXPECT_TRUE(codec.CheckFileSignature()) << name;
        // Nothing rewinds the file between the signature check and this read, so checking must not
        // spoil the read that follows.
        ASSERT_TRUE(guarded ? codec.Read(0, nullptr) : codec.ReadBody(0, nullptr)) << name;
        const Picture got(codec.GetDib(FALSE));
        ASSERT_TRUE(got.valid) << name;
        EXPECT_EQ(got.block, expected.block) << name;
        codec.SetFile(nullptr);
    }
}

// Both paths run over each fixture, as they may decode differently: the result from memory is
// compared with the same path's result from disk.
TEST(ImageBase, ReadsFromMemoryFiles) {
    for (bool guarded : {true, false}) {
        ExpectSameFromMemory<CBmp>("bmp24.bmp", guarded);
        ExpectSameFromMemory<CBmp>("bmp8.bmp", guarded);
        ExpectSameFromMemory<CJpeg2>("base.jpg", guarded);
        ExpectSameFromMemory<CJpeg2>("prog.jpg", guarded);
    }
    // A closed memory file holds nothing to read.
    auto bytes = ReadBytes(Fixture("base.jpg"));
    CMemFile mem(bytes.data(), static_cast<UINT>(bytes.size()));
    mem.Close();
    CJpeg2 jpeg;
    jpeg.SetFile(&mem);
    EXPECT_FALSE(jpeg.ReadBody(0, nullptr));
    EXPECT_FALSE(jpeg.Read(0, nullptr));
}

} // namespace
