/*
 * Runs the file, size, time, folder and drive queries against a real directory tree. Every test
 * builds its own TempTree, passes paths inside it and compares the results, reading GetLastError
 * where the reason for a failure counts. Steps within a test build on each other: a file removed
 * or a folder made by one line decides what the next lines expect.
 */
#include "util/FolderUtil.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "objects/helpers/TempTree.h"
#include "platform/core/LastError.h"

namespace {

TEST(FolderUtil, FileExistsTakesExistingNamesLiterally) {
    TempTree tree;
    const std::string star = tree.WriteFile("a*b.png", "PNG");
    // One byte longer than the first file, so the size returned tells which of the two a name was
    // resolved to.
    tree.WriteFile("axxb.png", "PNG!");
    tree.MakeFolder("dir.png");
    tree.MakeFolder("only/sub");

    EXPECT_TRUE(FileExists(star)) << "a real name holding '*'";
    EXPECT_EQ(GetFileSizeByName(star), 3u);
    // Both files match; '*' (0x2A) sorts before 'x' (0x78), so the 3-byte file wins over the
    // 4-byte one.
    EXPECT_EQ(GetFileSizeByName(tree.Path("a*.png")), 3u) << "the first match in byte order";
    // While this file exists its name is taken literally. Once it is gone the same string can only
    // act as a pattern.
    std::filesystem::remove(star);
    // As a pattern the star runs to the dot, so "a*b.png" matches no name at all.
    EXPECT_FALSE(FileExists(star));
    EXPECT_EQ(GetFileSizeByName(star), 0xFFFFFFFFu);
    EXPECT_TRUE(FileExists(tree.Path("a*.png")));
    EXPECT_EQ(GetFileSizeByName(tree.Path("a*.png")), 4u);
    EXPECT_TRUE(FileExists(tree.Path("*.png")));
    EXPECT_TRUE(FileExists(tree.Path("AX?B.PNG"))) << "ASCII case is ignored in patterns";
    EXPECT_FALSE(FileExists(tree.Path("dir.png"))) << "a folder is no file";
    EXPECT_FALSE(FileExists(tree.Path("only/*"))) << "only a folder matches";
    EXPECT_FALSE(FileExists(tree.Path("*.jpg")));
    EXPECT_FALSE(FileExists(tree.Path("missing.png")));
    EXPECT_FALSE(FileExists(tree.Path("nofolder/*.png")));
    EXPECT_FALSE(FileExists(""));
}

TEST(FolderUtil, FileSizeByNameWithoutMatch) {
    TempTree tree;
    tree.WriteFile("big.bin", std::string(5000, 'x'));
    // Starts at a value neither call returns, so both checks of the high half show that it was
    // written.
    DWORD high = 7;
    EXPECT_EQ(GetFileSizeByName(tree.Path("big.bin"), &high), 5000u);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(GetFileSizeByName(tree.Path("none.bin"), &high), 0xFFFFFFFFu);
    EXPECT_EQ(high, 0xFFFFFFFFu) << "so no existing file can give the same key";
    EXPECT_EQ(GetFileSizeByName(tree.Path("*.bi?")), 5000u);
}

TEST(FolderUtil, CreateFolderRecursive) {
    TempTree tree;
    // Clears the last error, so the code read below must come from the call that follows.
    SetLastError(0);
    EXPECT_FALSE(CreateFolderRecursive("/", true));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND)) << "a root cannot be made";
    EXPECT_FALSE(CreateFolderRecursive("plain", true)) << "a name without a folder";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    // Without the recursive flag a missing parent is a failure. This has to run before the next
    // call, which makes a, b and c.
    EXPECT_FALSE(CreateFolderRecursive(tree.Path("a/b/c"), false));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND)) << "errno mapped";
    EXPECT_TRUE(CreateFolderRecursive(tree.Path("a/b/c/"), true))
        << "a trailing '/' names the folder";
    EXPECT_TRUE(IsExistingFolder(tree.Path("a/b/c")));
    // A folder already there counts as a failure even with the flag set; only the last error tells
    // a caller that the folder is usable.
    EXPECT_FALSE(CreateFolderRecursive(tree.Path("a/b/c"), true));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(CreateFolderRecursive(tree.Path("表/データ"), true));
    EXPECT_TRUE(std::filesystem::is_directory(tree.Path("表/データ")));
}

TEST(FolderUtil, IsExistingFolderErrors) {
    TempTree tree;
    const std::string file = tree.WriteFile("f.txt", "x");
    EXPECT_TRUE(IsExistingFolder(tree.Root()));
    EXPECT_FALSE(IsExistingFolder(file));
    EXPECT_FALSE(IsExistingFolder(tree.Path("missing")));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND))
        << "a missing file is reported as a missing path";
    // A plain file standing where a folder is needed gives the same code as a missing name.
    EXPECT_FALSE(IsExistingFolder(file + "/below"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// Joins the two halves into one 64-bit count; the cast comes before the shift because a 32-bit
// value cannot be shifted by 32.
uint64_t Ticks(const FILETIME& t) {
    return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

TEST(FolderUtil, FileTimes) {
    TempTree tree;
    const std::string file = tree.WriteFile("t.txt", "x");
    // utimensat takes the access time first, then the modification time. The 500 ns are 5 units of
    // 100 ns, the + 5 expected below.
    const timespec times[2] = {{1000000000, 0}, {1500000000, 500}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    FILETIME creation{}, access{}, write{};
    ASSERT_TRUE(GetFileTimes(file, &creation, &access, &write));
    // 1601 to 1970 is 11644473600 s; FILETIME counts 100 ns.
    EXPECT_EQ(Ticks(access), (1000000000ULL + 11644473600ULL) * 10000000ULL);
    EXPECT_EQ(Ticks(write), (1500000000ULL + 11644473600ULL) * 10000000ULL + 5);
    // utimensat cannot set the creation time, so it is only checked to lie within the last hour.
    const uint64_t now = (static_cast<uint64_t>(time(nullptr)) + 11644473600ULL) * 10000000ULL;
    EXPECT_GT(Ticks(creation), now - 3600ULL * 10000000ULL) << "birth or change time: just now";
    EXPECT_TRUE(GetFileTimes(tree.Path("t.*"), nullptr, nullptr, &write)) << "outs may be null";
    EXPECT_FALSE(GetFileTimes(tree.Path("none.txt"), &creation, nullptr, nullptr));
    EXPECT_TRUE(GetFileTimes(tree.Root() + "/", nullptr, &access, nullptr))
        << "a folder with '/' on a fixed or RAM drive";
}

TEST(FolderUtil, DriveTypes) {
    TempTree tree;
    EXPECT_EQ(GetDriveTypeOfRoot(tree.Path("missing")), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(GetDriveTypeOfRoot(""), DRIVE_NO_ROOT_DIR);
    // The kind of drive depends on where the temporary folder lies on this machine, so several
    // types pass.
    const UINT type = GetDriveTypeOfRoot(tree.Root());
    EXPECT_TRUE(type == DRIVE_FIXED || type == DRIVE_RAMDISK || type == DRIVE_REMOVABLE ||
                type == DRIVE_REMOTE)
        << type;
    // On Linux this is a memory file system; the check is left out where the folder does not
    // exist.
    if (std::filesystem::is_directory("/dev/shm")) {
        EXPECT_EQ(GetDriveTypeOfRoot("/dev/shm"), DRIVE_RAMDISK);
    }
}

} // namespace
