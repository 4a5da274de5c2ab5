/*
 * Exercises the disk cache against real files in a temporary folder: naming, path length, storing,
 * failed stores and clearing. The fixture gives each test a fresh tree and a locked, initialised
 * cache, and flushes it at the end. Tests that store a key twice unlock and lock again in between,
 * so the second store runs under a new lock.
 */
#include "APP/cache/VRNFS3.h"

#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "objects/helpers/TempTree.h"

namespace fs = std::filesystem;

class DiskCache : public ::testing::Test {
protected:
    void SetUp() override {
        m_cache = std::make_unique<CVRNFS3>(m_tree.MakeFolder("app"));
        m_cache->Lock();
        ASSERT_TRUE(m_cache->Init());
    }
    void TearDown() override { m_cache->UnlockAndFlush(); }

    std::string Read(const char* key) {
        const BYTE* data = nullptr;
        int size = 0;
        if (!m_cache->MapForRead(key, &data, &size)) return "<none>";
        return std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
    }

    // Declared before the cache, so the cache is destroyed first, while its folder object still
    // exists.
    TempTree m_tree;
    std::unique_ptr<CVRNFS3> m_cache;
};

TEST_F(DiskCache, FileNamesStayInsideTheRoot) {
    // The segments "." and ".." have their dots written as %2E, so a key cannot climb out of the
    // root, while the dot in "a.bmp" stays. Repeated slashes collapse, and a key without a segment
    // gives an empty name.
    struct Case {
        const char* key;
        const char* name;
    } cases[] = {
        {"/home/u/pics/a.bmp", "!/home/u/pics/a.bmp"},
        {"relative.png", "!/relative.png"},
        {"/a/../../etc/passwd", "!/a/%2E%2E/%2E%2E/etc/passwd"},
        {"/a/./b:c\\d%e", "!/a/%2E/b%3Ac%5Cd%25e"},
        {"//server//share/x", "!/server/share/x"},
        {"", ""},
        {"/", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CVRNFS3::FileNameOfKey(c.key), c.name) << c.key;
    EXPECT_EQ(CVRNFS3::FileNameOfKey("/a/" + std::string(256, 'x')), "");
    EXPECT_EQ(CVRNFS3::FileNameOfKey("/a/" + std::string(255, 'x')),
              "!/a/" + std::string(255, 'x'));
    EXPECT_EQ(m_cache->GetCacheRoot(), m_tree.Path("app/cache/img"));
    EXPECT_TRUE(fs::is_directory(m_cache->GetCacheRoot()));
}

TEST_F(DiskCache, PathLimit) {
    size_t root = m_cache->GetCacheRoot().size();
    // With a root of 40 characters the key gets 218, slash included, so root and key total 258,
    // the longest that fits; one more is refused.
    std::string fits = "/" + std::string(258 - root - 1, 'k');
    EXPECT_TRUE(m_cache->PathFits(fits.c_str()));
    std::string reaches = fits + "k";
    EXPECT_FALSE(m_cache->PathFits(reaches.c_str()));
    EXPECT_FALSE(m_cache->PathFits(""));
    EXPECT_FALSE(m_cache->PathFits(nullptr));
}

TEST_F(DiskCache, StoreReplaceFindAndRemove) {
    EXPECT_EQ(m_cache->Find("/p/a.bmp"), nullptr);
    EXPECT_EQ(Read("/p/a.bmp"), "<none>");
    // The access time comes before the modification time.
    ASSERT_TRUE(m_cache->Store("/p/a.bmp", "first", 5, 1000, 2000));
    inode* node = m_cache->Find("/p/a.bmp");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->modificationTime, 2000);
    EXPECT_EQ(node->accessTime, 1000);
    EXPECT_EQ(node->size, 5);
    EXPECT_EQ(Read("/p/a.bmp"), "first");
    m_cache->UnlockAndFlush();
    m_cache->Lock();
    ASSERT_TRUE(m_cache->Store("/p/a.bmp", "second!", 7, 1000, 3000));
    EXPECT_EQ(Read("/p/a.bmp"), "second!");
    // The picture changed after its thumbnail was stored: the times differ.
    EXPECT_NE(m_cache->Find("/p/a.bmp")->modificationTime, 2000);
    EXPECT_TRUE(m_cache->Remove("/p/a.bmp"));
    EXPECT_FALSE(m_cache->Remove("/p/a.bmp"));
    EXPECT_EQ(Read("/p/a.bmp"), "<none>");
    EXPECT_EQ(m_cache->OpenMapper("/p/a.bmp"), nullptr);
}

TEST_F(DiskCache, AFailedStoreKeepsTheOldFileAndInode) {
    ASSERT_TRUE(m_cache->Store("/p/b.bmp", "old", 3, 0, 100));
    std::string file = m_cache->GetCacheRoot() + "/!/p/b.bmp";
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    m_cache->UnlockAndFlush();
    m_cache->Lock();
    // The folder cannot take the temporary file.
    chmod((m_cache->GetCacheRoot() + "/!/p").c_str(), 0500);
    bool stored = m_cache->Store("/p/b.bmp", "new!", 4, 0, 200);
    // Write permission must return before the folder is created below.
    chmod((m_cache->GetCacheRoot() + "/!/p").c_str(), 0755);
    // Root ignores the permission bits, so the store may succeed and these checks would not hold.
    if (getuid() != 0) {
        EXPECT_FALSE(stored);
        struct stat after {};
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        // An equal inode number shows that the old file itself remains, not a rewritten copy.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(Read("/p/b.bmp"), "old");
    }
    // A folder in the file's place is never replaced.
    fs::create_directories(m_cache->GetCacheRoot() + "/!/p/dir.bmp/inner");
    EXPECT_FALSE(m_cache->Store("/p/dir.bmp", "x", 1, 0, 0));
    EXPECT_TRUE(fs::is_directory(m_cache->GetCacheRoot() + "/!/p/dir.bmp/inner"));
    EXPECT_FALSE(m_cache->Store("/p/../c.bmp", nullptr, 3, 0, 0));
}

TEST_F(DiskCache, ClearKeepsLinksTargetsAndRefusesBadRoots) {
    ASSERT_TRUE(m_cache->Store("/p/a.bmp", "a", 1, 0, 5));
    m_tree.WriteFile("outside/keep.txt", "k");
    // Clearing must delete the link itself and not follow it into the outside folder.
    fs::create_directory_symlink(m_tree.Path("outside"), m_cache->GetCacheRoot() + "/link");
    EXPECT_FALSE(m_cache->Clear(3000));
    EXPECT_TRUE(fs::exists(m_cache->GetCacheRoot() + "/!/p/a.bmp"));
    EXPECT_TRUE(m_cache->Clear(0));
    EXPECT_TRUE(fs::is_empty(m_cache->GetCacheRoot()));
    EXPECT_TRUE(fs::exists(m_tree.Path("outside/keep.txt")));
    // The tables stay: the name looked up before still has its old inode.
    EXPECT_NE(m_cache->Find("/p/a.bmp"), nullptr);
    // A found inode does not prove that the file exists; only the read shows that it is gone.
    EXPECT_EQ(Read("/p/a.bmp"), "<none>");

    // Never initialised: nothing is made below "/" by the test.
    for (const char* appDir : {"/", ""})
        EXPECT_FALSE(CVRNFS3(appDir).Clear(0)) << appDir;
}
