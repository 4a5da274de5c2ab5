/*
 * Tests mapping files into memory and the memory block helpers used beside it. The mapper tests
 * write a file with known bytes, open it through the constructor or Open, and compare size,
 * pointer and contents. They also fix the states a caller must tell apart: failed, open but empty,
 * and mapped. The last test checks which blocks own their memory and what Allocate and Release
 * leave behind.
 */
#include "util/FileMapper.h"

#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "TempTree.h"

namespace {

TEST(FileMapper, MissingFileFailsClosed) {
    TempTree tree;
    filemapper map(tree.Path("missing.bin"));
    EXPECT_FALSE(map.IsOpen());
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(map.data(), nullptr);

    filemapper again;
    EXPECT_EQ(again.Open(tree.Path("missing.bin")), FALSE);
    EXPECT_EQ(again.size(), 0u);
    EXPECT_EQ(again.data(), nullptr);
    // A folder is not a file to map.
    EXPECT_EQ(again.Open(tree.Root()), FALSE);
    EXPECT_EQ(again.size(), 0u);
}

TEST(FileMapper, NullPathOpensNothing) {
    filemapper map;
    // TRUE here does not mean that a file is open: a null path succeeds without opening anything,
    // so callers need IsOpen or IsMapped to be sure.
    EXPECT_EQ(map.Open(static_cast<const char*>(nullptr)), TRUE);
    EXPECT_FALSE(map.IsOpen());
    EXPECT_EQ(map.size(), 0u);
}

TEST(FileMapper, EmptyFileOpensWithSizeZero) {
    TempTree tree;
    std::string path = tree.WriteFile("empty.bin", "");
    filemapper map;
    EXPECT_EQ(map.Open(path), TRUE);
    EXPECT_TRUE(map.IsOpen());
    EXPECT_EQ(map.size(), 0u);
    // An empty file is open but has no mapping, so IsOpen alone does not promise readable bytes.
    EXPECT_FALSE(map.IsMapped());
}

TEST(FileMapper, MapsWholeFileOrUpToMaximumButNeverPastTheEnd) {
    TempTree tree;
    std::string bytes(10000, '\0');
    // Neighbouring bytes differ and the pattern repeats only every 256 bytes, so a mapping that
    // starts a few bytes off would fail the comparison. Byte 37, for example, holds 259 - 256 = 3.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    std::string path = tree.WriteFile("data.bin", bytes);

    struct Case {
        DWORD maxSize;
        size_t expected;
    };
    // A maximum of 0 means the whole file. Otherwise the smaller of maximum and file size wins:
    // 9999 maps 9999 bytes, while 10001 and 1u << 30 both map 10000.
    for (Case c : {Case{0, 10000}, Case{1, 1}, Case{4096, 4096}, Case{9999, 9999},
                   Case{10000, 10000}, Case{10001, 10000}, Case{1u << 30, 10000}}) {
        filemapper map(path, c.maxSize);
        ASSERT_TRUE(map.IsMapped()) << c.maxSize;
        ASSERT_EQ(map.size(), c.expected) << c.maxSize;
        // Touching every mapped byte must stay inside the file.
        EXPECT_EQ(std::memcmp(map.data(), bytes.data(), map.size()), 0) << c.maxSize;
    }
}

TEST(FileMapper, CloseAndReopen) {
    TempTree tree;
    std::string a = tree.WriteFile("a.bin", "first");
    std::string b = tree.WriteFile("b.bin", "second!");
    filemapper map(a);
    ASSERT_EQ(map.size(), 5u);
    // Opening again without Close replaces the earlier mapping, so the size goes from 5 to 7.
    EXPECT_EQ(map.Open(b), TRUE);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(map.data()), map.size()), "second!");
    // A failed open leaves nothing of the earlier file behind.
    EXPECT_EQ(map.Open(tree.Path("none")), FALSE);
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(map.data(), nullptr);
    map.Close();
    map.Close();
    EXPECT_FALSE(map.IsOpen());
}

TEST(FileMapper, ReadWriteCreatesAndGrowsTheFile) {
    TempTree tree;
    std::string path = tree.Path("rw.bin");
    {
        filemapper map;
        // With FALSE as the third argument the missing file is created and grown to the requested
        // 64 bytes.
        ASSERT_EQ(map.Open(path, 64, FALSE), TRUE);
        ASSERT_EQ(map.size(), 64u);
        std::memcpy(map.data(), "written", 7);
    }
    // The mapper has gone out of scope by now, so this sees what stays on disk: exactly 64 bytes,
    // not rounded up to a page.
    EXPECT_EQ(std::filesystem::file_size(path), 64u);
    EXPECT_EQ(ReadWholeFile(path).substr(0, 7), "written");
}

TEST(Lump, BlocksOwnOrBorrow) {
    char buffer[4] = {};
    {
        // The view borrows a stack array, so its destructor must not free it.
        lump<char> view(buffer, sizeof buffer);
        EXPECT_EQ(view.data(), buffer);
        EXPECT_EQ(view.size(), 4u);
    }
    nheap<char> heap;
    // Allocate(0) allocates nothing and returns the current block: null here, and p once 100
    // elements are held.
    EXPECT_EQ(heap.Allocate(0), nullptr);
    char* p = heap.Allocate(100);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(heap.size(), 100u);
    EXPECT_EQ(heap.Allocate(0), p);
    p[99] = 1;
    // Allocating again gives a fresh block and frees the first one.
    ASSERT_NE(heap.Allocate(10), nullptr);
    EXPECT_EQ(heap.size(), 10u);
    EXPECT_TRUE(heap.Release());
    EXPECT_EQ(heap.data(), nullptr);
    EXPECT_EQ(heap.size(), 0u);

    vheap<char> large;
    char* q = large.Allocate(1 << 20);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(large.size(), 1u << 20);
    q[0] = 'a';
    // Writing the first and last byte shows that the full megabyte is usable.
    q[(1 << 20) - 1] = 'z';
    EXPECT_EQ(large.Allocate(0), q);
    EXPECT_TRUE(large.Release());
    EXPECT_EQ(large.data(), nullptr);
    // A request that cannot be met returns null and leaves the size at 0, not at the requested
    // amount.
    EXPECT_EQ(large.Allocate(SIZE_MAX), nullptr);
    EXPECT_EQ(large.size(), 0u);
}

} // namespace
