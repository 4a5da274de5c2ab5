/*
 * Tests the helpers that split, join and search paths and create folders. The path tables fix the
 * exact handling of separators at the root, at the end and in empty parts. Names are UTF-8, so
 * several cases use characters of three bytes to show that searches work on whole characters. The
 * last test creates real folders in a temporary tree.
 */
#include "util/PathUtil.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TempTree.h"

namespace {

struct SplitCase {
    const char* path;
    const char* folder;
    const char* name;
    const char* ext;
};

TEST(PathUtil, SplitPathTable) {
    // The folder keeps its trailing separator and the extension starts at the last dot of the
    // name, so the three parts joined give the path back. A dot inside a folder does not count,
    // and ".profile" is all extension with an empty name.
    const SplitCase cases[] = {
        {"/a/b/c.txt", "/a/b/", "c", ".txt"},
        {"/a/b.d/c", "/a/b.d/", "c", ""},
        {"/a/b/c.tar.gz", "/a/b/", "c.tar", ".gz"},
        {"c.txt", "", "c", ".txt"},
        {"/a/b/", "/a/b/", "", ""},
        {"/.profile", "/", "", ".profile"},
        {"/データ/表.qvd", "/データ/", "表", ".qvd"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        // drive starts with a value so that the check proves the call clears it.
        std::string drive = "x", folder, name, ext;
        SplitPath(c.path, &drive, &folder, &name, &ext);
        EXPECT_EQ(drive, "") << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(ext, c.ext) << c.path;
    }
}

TEST(PathUtil, ParentStripAndAppendTable) {
    EXPECT_EQ(GetParentDir("/a/b/c.txt"), "/a/b");
    EXPECT_EQ(GetParentDir("/a/b/"), "/a/b");
    // A bare name has no parent and gives an empty string, which differs from the root case below.
    EXPECT_EQ(GetParentDir("c.txt"), "");
    // The root stays absolute, so that walking "/*.*" yields "/name".
    EXPECT_EQ(GetParentDir("/c.txt"), "/");
    EXPECT_EQ(GetParentDir("/フォルダ表/c.txt"), "/フォルダ表");

    EXPECT_EQ(StripTrailingBackslash("/a/b/"), "/a/b");
    EXPECT_EQ(StripTrailingBackslash("/a/b"), "/a/b");
    // Just one separator is removed, even when two stand at the end.
    EXPECT_EQ(StripTrailingBackslash("/a/b//"), "/a/b/");
    EXPECT_EQ(StripTrailingBackslash(""), "");
    // The root becomes empty here, while GetParentDir keeps it.
    EXPECT_EQ(StripTrailingBackslash("/"), "");

    // Joining leaves exactly one separator, whether both sides, one side or neither brings it.
    EXPECT_EQ(AppendPathComponent("/dir/", "/name"), "/dir/name");
    EXPECT_EQ(AppendPathComponent("/dir", "name"), "/dir/name");
    EXPECT_EQ(AppendPathComponent("/dir/", "name"), "/dir/name");
    EXPECT_EQ(AppendPathComponent("/dir", "/name"), "/dir/name");
    EXPECT_EQ(AppendPathComponent("", "name"), "name");
    EXPECT_EQ(AppendPathComponent("", "/name"), "/name");
    // A null component asks for a trailing separator only. An empty base stays empty, since adding
    // one would turn it into the root.
    EXPECT_EQ(AppendPathComponent("/dir", static_cast<const char*>(nullptr)), "/dir/");
    EXPECT_EQ(AppendPathComponent("/dir/", static_cast<const char*>(nullptr)), "/dir/");
    EXPECT_EQ(AppendPathComponent("", static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(AppendPathComponent(std::string("/a"), std::string("b")), "/a/b");
}

// 表, ソ and 能 end in the byte 0x5C in Shift-JIS; as names in memory they are
// whole characters and never count as a separator.
TEST(PathUtil, WideCharacterAtTheEndIsNotASeparator) {
    for (const char* folder : {"/データ/表", "/データ/ソ", "/機能"}) {
        EXPECT_EQ(StripTrailingBackslash(folder), folder);
        EXPECT_EQ(AppendPathComponent(folder, "x.txt"), std::string(folder) + "/x.txt");
        EXPECT_EQ(AppendPathComponent(folder, static_cast<const char*>(nullptr)),
                  std::string(folder) + "/");
        EXPECT_EQ(GetParentDir(std::string(folder) + "/x.txt"), folder);
    }
    EXPECT_EQ(StripTrailingBackslash("/データ/表/"), "/データ/表");
}

TEST(PathUtil, MbsPbrkFindsWholeCharactersOnly) {
    const char* text = "表ソ/a\r\nb";
    // 表 and ソ take three bytes each, so the separator is at 6, the carriage return at 8 and the
    // line feed at 9. When several characters of the set occur, the earliest in the text wins.
    EXPECT_EQ(MbsPbrk(text, "/"), text + 6);
    EXPECT_EQ(MbsPbrk(text, "\r\n"), text + 8);
    EXPECT_EQ(MbsPbrk(text, "\n"), text + 9);
    const char* none = "表表";
    // Without a match the result points at the terminating zero and is not null, so callers test
    // the character and not the pointer.
    EXPECT_EQ(MbsPbrk(none, "/"), none + 6);
    EXPECT_EQ(*MbsPbrk(none, "/"), '\0');
    // A lone byte of a multi-byte character in the set never matches inside one.
    const char tail[] = {static_cast<char>(0xA8), 0};
    // In UTF-8 表 is E8 A1 A8. A plain byte search for A8 would stop at offset 2, inside the
    // character; the right answer is the end, offset 4.
    std::string kanji = "表x";
    EXPECT_EQ(MbsPbrk(kanji.c_str(), tail), kanji.c_str() + kanji.size());
    EXPECT_EQ(MbsPbrk(kanji.c_str(), "ソ表"), kanji.c_str());
}

TEST(PathUtil, SplitPathComponentsSkipsEmptyStretches) {
    std::vector<std::string> parts;
    SplitPathComponents("//a///表/c", parts);
    EXPECT_EQ(parts, (std::vector<std::string>{"a", "表", "c"}));
    // Cleared so that the next check does not depend on what the first call left in the list.
    parts.clear();
    SplitPathComponents("name", parts);
    EXPECT_EQ(parts, (std::vector<std::string>{"name"}));
}

TEST(PathUtil, MakePathFoldersCreatesEveryLevel) {
    TempTree tree;
    EXPECT_EQ(MakePathFolders(nullptr), FALSE);

    std::string target = tree.Path("a/表/c");
    ASSERT_EQ(MakePathFolders(target), TRUE);
    EXPECT_TRUE(std::filesystem::is_directory(tree.Path("a")));
    EXPECT_TRUE(std::filesystem::is_directory(tree.Path("a/表")));
    EXPECT_TRUE(std::filesystem::is_directory(target));

    // Existing folders are no error; a trailing separator and ".." are resolved.
    EXPECT_EQ(MakePathFolders(target + "/"), TRUE);
    EXPECT_EQ(MakePathFolders(tree.Path("a/表/../d/e")), TRUE);
    EXPECT_TRUE(std::filesystem::is_directory(tree.Path("a/d/e")));

    // A relative path is taken from the current folder.
    std::string cwd = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(tree.Root().c_str()), 0);
    EXPECT_EQ(MakePathFolders("rel/sub"), TRUE);
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_directory(tree.Path("rel/sub")));

    // A file in the way is not reported: the caller finds out on use.
    tree.WriteFile("f", "x");
    // TRUE therefore does not prove that the folder exists.
    EXPECT_EQ(MakePathFolders(tree.Path("f/g")), TRUE);
    EXPECT_FALSE(std::filesystem::exists(tree.Path("f/g")));
}

} // namespace
