/*
 * Checks how a path string is split into root, folder, name, title and extension, and how parts
 * are joined again. A table runs each path through all the splitting functions; the files it names
 * are not created, as the expected parts follow from the text alone.
 */
#include "util/PathUtil.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace {

// One path with the result expected from each function; folderSep and titleWhole are the results
// when the second argument is true.
struct PartsCase {
    const char* path;
    const char* root;
    const char* folder;
    const char* folderSep;
    const char* name;
    const char* title;
    const char* titleWhole;
    const char* ext;
};

TEST(PathParts, Table) {
    const PartsCase cases[] = {
        // path            root  folder    folderSep  name        title     titleWhole   ext
        {"/dir/f.txt", "/", "/dir", "/dir/", "f.txt", "f", "/dir/f", "txt"},
        {"/f", "/", "/", "/", "f", "f", "/f", ""},
        {"f.txt", "", "", "/", "f.txt", "f", "f", "txt"},
        {"/", "/", "/", "/", "", "", "/", ""},
        {"", "", "", "/", "", "", "", ""},
        {"/dir/", "/", "/dir", "/dir/", "", "", "/dir/", ""},
        {"a/b/c.tar.gz", "", "a/b", "a/b/", "c.tar.gz", "c.tar", "a/b/c.tar", "gz"},
        // The folder's dot is no extension; a leading dot makes the whole name one.
        {"/a.b/name", "/", "/a.b", "/a.b/", "name", "name", "/a.b/name", ""},
        {"/x/.profile", "/", "/x", "/x/", ".profile", "", "/x/", "profile"},
        {"/x/name.", "/", "/x", "/x/", "name.", "name", "/x/name", ""},
        // Multi-byte names keep their characters whole.
        {"/データ/表.qvd", "/", "/データ", "/データ/", "表.qvd", "表", "/データ/表", "qvd"},
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetRootPart(c.path), c.root);
        // With true the root is "/" even for a relative or empty path, where the plain call
        // returns nothing.
        EXPECT_EQ(GetRootPart(c.path, true), "/");
        EXPECT_EQ(GetFolderPart(c.path), c.folder);
        // The separator is added once: "/dir" becomes "/dir/", "/" stays "/", and a path without a
        // folder gives "/".
        EXPECT_EQ(GetFolderPart(c.path, true), c.folderSep);
        EXPECT_EQ(GetFileNamePart(c.path), c.name);
        EXPECT_EQ(GetFileTitlePart(c.path), c.title);
        // The whole title keeps the folder and loses only the last extension, so "a/b/c.tar.gz"
        // gives "a/b/c.tar".
        EXPECT_EQ(GetFileTitlePart(c.path, true), c.titleWhole);
        // "/x/name." and "/a.b/name" both give an empty extension, so it cannot tell whether the
        // name ended in a dot.
        EXPECT_EQ(GetExtension(c.path), c.ext);
    }
}

TEST(PathParts, CombineAndTrailingSeparator) {
    EXPECT_EQ(CombinePath("/dir/", "a.txt"), "/dir/a.txt");
    EXPECT_EQ(CombinePath("/dir", "a.txt"), "/dir/a.txt");
    // An empty folder still gets its separator, which turns a relative name into a path under the
    // root.
    EXPECT_EQ(CombinePath("", "a.txt"), "/a.txt");
    EXPECT_EQ(CombinePath("/", "a.txt"), "/a.txt");

    EXPECT_EQ(RemoveTrailingBackslash("/dir/"), "/dir");
    EXPECT_EQ(RemoveTrailingBackslash("/dir//"), "/dir/") << "only one separator goes";
    EXPECT_EQ(RemoveTrailingBackslash("/dir"), "/dir");
    EXPECT_EQ(RemoveTrailingBackslash("/"), "/") << "the root stays whole";
    EXPECT_EQ(RemoveTrailingBackslash("/表/"), "/表");
}

TEST(PathParts, CurrentFolderIsAbsolute) {
    const std::string cwd = GetCurrentFolder();
    ASSERT_FALSE(cwd.empty());
    EXPECT_EQ(cwd[0], '/');
    EXPECT_EQ(cwd, std::filesystem::current_path().string());
}

} // namespace
