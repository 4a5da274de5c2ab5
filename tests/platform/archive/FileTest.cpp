/*
 * Checks the runtime class records and three kinds of file: one on disk, one in memory and one in
 * a global memory block. The files share the same calls for writing, seeking and reading, so their
 * tests look for the same things: where the position lands, how short a read may be and which
 * exception a refused call throws. The memory files add the question of who owns the bytes, which
 * the tests answer by detaching a buffer and freeing it themselves. The disk tests work on real
 * files in the test folder and unlink them at the end.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/archive/File.h"
#include "platform/archive/MemFile.h"
#include "platform/archive/SharedFile.h"

namespace {

// Declared with the dynamic macro alone, so its record has a name and a base but no factory.
// CShapeBox below adds the factory, and the tests rely on that difference.
class CShapeBase : public CObject {
    DECLARE_DYNAMIC(CShapeBase)
};
IMPLEMENT_DYNAMIC(CShapeBase, CObject)

class CShapeBox : public CShapeBase {
    DECLARE_DYNCREATE(CShapeBox)
protected:
    CShapeBox() = default; // created only through the class record
};
IMPLEMENT_DYNCREATE(CShapeBox, CShapeBase)

std::string TempPath(const char* name) {
    return std::string(LUMORA_TEST_TMPDIR) + "/" + name;
}

} // namespace

TEST(RuntimeClass, KindsAndCreation) {
    // The constructor is protected, so the record's factory is the way to get a box here.
    std::unique_ptr<CObject> box = RUNTIME_CLASS(CShapeBox)->CreateObject();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->IsKindOf(RUNTIME_CLASS(CShapeBox)));
    EXPECT_TRUE(box->IsKindOf(RUNTIME_CLASS(CShapeBase)));
    EXPECT_TRUE(box->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(box->IsKindOf(RUNTIME_CLASS(CFile)));
    EXPECT_STREQ(box->GetRuntimeClass()->m_lpszClassName, "CShapeBox");
    EXPECT_NE(DYNAMIC_DOWNCAST(CShapeBase, box.get()), nullptr);
    // A box is no CMemFile, so the checked cast gives null instead of a wrongly typed pointer.
    EXPECT_EQ(DYNAMIC_DOWNCAST(CMemFile, box.get()), nullptr);

    // By name; classes without a factory give nothing.
    EXPECT_EQ(CRuntimeClass::FromName("CShapeBox"), RUNTIME_CLASS(CShapeBox));
    std::unique_ptr<CObject> byName = CRuntimeClass::CreateObject("CShapeBox");
    ASSERT_TRUE(byName);
    EXPECT_TRUE(byName->IsKindOf(RUNTIME_CLASS(CShapeBox)));
    // A registered class without a factory and a name nobody registered give the same null, so a
    // caller can't tell the two apart by the result.
    EXPECT_EQ(CRuntimeClass::CreateObject("CShapeBase"), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("NoSuchClass"), nullptr);
    EXPECT_FALSE(box->IsSerializable());

    CArchiveException e(CArchiveException::endOfFile, "a.qvl");
    EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_STREQ(e.what(), "unexpected end of file: a.qvl");
}

TEST(File, OpenModesReadWriteSeek) {
    const std::string path = TempPath("file.bin");
    // A file left by an earlier run would let the first open succeed, and it must fail.
    unlink(path.c_str());

    CFileException error;
    CFile f;
    EXPECT_FALSE(f.Open(path, CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_strFileName, path);
    // Open reports a failure through its result and the error object; the constructor has no
    // result to give, so the same missing file throws.
    EXPECT_THROW(CFile(path, CFile::modeRead), CFileException);

    ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeReadWrite, &error));
    f.Write("hello world", 11);
    EXPECT_EQ(f.GetLength(), 11u);
    EXPECT_EQ(f.GetPosition(), 11u);
    // Five back from the end of 11 bytes is 6, where "world" begins.
    EXPECT_EQ(f.Seek(-5, CFile::end), 6u);
    char buf[16] = {};
    // The buffer was zeroed and is longer than the text, so the 5 bytes read are followed by a
    // terminator for the string comparison.
    EXPECT_EQ(f.Read(buf, sizeof buf), 5u); // short only at the end
    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
    // The position is 11 after the reads, so 100 back would be before the start of the file.
    EXPECT_THROW(f.Seek(-100, CFile::current), CFileException);
    EXPECT_EQ(f.GetFileName(), "file.bin");
    EXPECT_EQ(f.GetFileTitle(), "file");
    f.Close();
    EXPECT_FALSE(f.IsOpen());

    // modeNoTruncate keeps the contents, modeCreate alone empties the file.
    CFile keep(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
    EXPECT_EQ(keep.GetLength(), 11u);
    keep.Close();
    CFile reader(path, CFile::modeRead);
    EXPECT_THROW(reader.Write("x", 1), CFileException);
    // The reader is still open on this path, so its way of opening must not shut out a second open
    // for writing.
    CFile trunc(path, CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(trunc.GetLength(), 0u);

    CFile::Rename(path, path + ".2");
    // The rename took the name away, so the open fails although other objects still hold the file
    // open.
    EXPECT_FALSE(f.Open(path, CFile::modeRead, &error));
    CFile::Rename(path + ".2", path);
    // Caught by hand rather than with EXPECT_THROW, because the cause and the system's error
    // number are checked too.
    try {
        CFile::Remove(path + ".missing");
        ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.m_lOsError, ENOENT);
    }

    // A folder is no file.
    EXPECT_FALSE(f.Open(LUMORA_TEST_TMPDIR, CFile::modeRead, &error));
    // The cause is access denied, not file not found: the name exists but can't be opened as a
    // file.
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    unlink(path.c_str());
}

TEST(File, ExclusiveSharingAmongOurOwnOpens) {
    const std::string path = TempPath("shared.bin");
    CFile a(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    CFile b;
    CFileException error;
    // The second open is refused while the exclusive one lasts. The same open succeeds after
    // a.Close(), which shows that closing gives the claim up.
    EXPECT_FALSE(b.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    a.Close();
    EXPECT_TRUE(b.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error));
    unlink(path.c_str());
}

TEST(MemFile, GrowsAndFillsGaps) {
    CMemFile f(16);
    std::string text(1000, 'x');
    f.Write(text.data(), UINT(text.size()));
    EXPECT_EQ(f.GetLength(), 1000u);
    // Seeking past the end is allowed. The one byte written at 1010 makes the length 1011, and the
    // gap from 1000 to 1009 must read as zeros, not as leftover memory.
    f.Seek(1010, CFile::begin);
    f.Write("!", 1);
    std::vector<BYTE> bytes = f.CopyContents();
    ASSERT_EQ(bytes.size(), 1011u);
    for (size_t k = 1000; k < 1010; ++k)
        EXPECT_EQ(bytes[k], 0) << k;
    EXPECT_EQ(bytes[1010], '!');
    EXPECT_THROW(f.Seek(-1, CFile::begin), CFileException);
    // The position stood at 1011, after the last write; cutting the file to 4 bytes pulls it back
    // to the new end.
    f.SetLength(4);
    EXPECT_EQ(f.GetPosition(), 4u);
    EXPECT_EQ(f.GetLength(), 4u);

    // Detaching passes the block to the caller, who must release it with free, and leaves the file
    // empty.
    BYTE* p = f.Detach();
    EXPECT_EQ(std::memcmp(p, "xxxx", 4), 0);
    std::free(p);
    EXPECT_EQ(f.GetLength(), 0u);
}

TEST(MemFile, AttachedBuffersStayTheCallers) {
    BYTE fixed[4] = {1, 2, 3, 4};
    {
        CMemFile f(fixed, sizeof fixed); // fixed size: reads the buffer
        EXPECT_EQ(f.GetLength(), 4u);
        BYTE b[8];
        EXPECT_EQ(f.Read(b, 8), 4u);
        f.SeekToBegin();
        f.Write("\x09", 1);
        EXPECT_EQ(fixed[0], 9);
        f.SeekToEnd();
        // At position 4 of a fixed 4-byte buffer there is no room left, and the file may not grow,
        // so the write throws.
        EXPECT_THROW(f.Write("\x05", 1), CMemoryException);
    }
    BYTE growable[4] = {};
    CMemFile g(growable, sizeof growable, 8); // starts empty, may move
    EXPECT_EQ(g.GetLength(), 0u);
    g.Write("abc", 3);
    EXPECT_EQ(growable[2], 'c');
    g.Write("defgh", 5); // past the caller's 4 bytes: moves to a block of its own
    EXPECT_EQ(g.CopyContents(), (std::vector<BYTE>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}));
    // "abc" filled indexes 0 to 2. The second write moved the contents before storing 'd', so
    // index 3 of the caller's buffer keeps its zero.
    EXPECT_EQ(growable[3], 0);
    BYTE* own = g.Detach();
    EXPECT_NE(own, growable);
    std::free(own);
}

TEST(SharedFile, DetachHandsOverAGlobalBlock) {
    CSharedFile f;
    std::string text(5000, 'q');
    f.Write(text.data(), UINT(text.size()));
    HGLOBAL h = f.Detach();
    ASSERT_NE(h, nullptr);
    // The block's size is the length written, so the receiver can take it as the length of the
    // data.
    EXPECT_EQ(GlobalSize(h), 5000u);
    {
        GlobalLockGuard lock(h);
        EXPECT_EQ(std::memcmp(lock.get(), text.data(), 5000), 0);
    }
    EXPECT_EQ(f.GetLength(), 0u);
    CSharedFile empty;
    // Nothing was written, so there is no block to hand over.
    EXPECT_EQ(empty.Detach(), nullptr);

    // Reading a block someone else owns leaves it to them.
    {
        CSharedFile reader;
        reader.SetHandle(h, FALSE);
        EXPECT_EQ(reader.GetLength(), 5000u);
        char c;
        reader.Seek(4999, CFile::begin);
        EXPECT_EQ(reader.Read(&c, 1), 1u);
        EXPECT_EQ(c, 'q');
        // Reading byte 4999 left the position at 5000, the end. Writing there would have to grow
        // the block, which this reader may not do.
        EXPECT_THROW(reader.Write("z", 1), CMemoryException);
    }
    // The reader is gone by now and the block still has its size, so freeing it falls to the test.
    EXPECT_EQ(GlobalSize(h), 5000u);
    GlobalFree(h);
}
