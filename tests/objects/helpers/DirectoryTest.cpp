/*
 * Tests the folder walker against a small real tree on disk. Walk drains a pattern into a list of
 * entries and checks the walker's state at each step and after the end, so a test that calls it
 * also covers the end behaviour. The fixture rebuilds the tree before each test. The remaining
 * tests drive the walker by hand to look at sizes, the state before the first Next, nested folders
 * and links.
 */
#include "util/Directory.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "TempTree.h"

namespace {

struct Entry {
    std::string path;
    bool folder;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> Walk(const std::string& pattern) {
    std::vector<Entry> out;
    directory dir(pattern);
    while (dir.Next()) {
        EXPECT_TRUE(dir.Exists()) << dir.GetCurrent();
        EXPECT_EQ(dir.GetPath(), dir.GetCurrent());
        out.push_back({dir.GetCurrent(), dir.IsFolder()});
    }
    // Once Next has failed, the current path is empty, nothing exists any more, and a further Next
    // fails again instead of starting over.
    EXPECT_EQ(dir.GetCurrent(), "");
    EXPECT_FALSE(dir.Exists());
    EXPECT_EQ(dir.Next(), FALSE);
    return out;
}

class DirectoryWalk : public ::testing::Test {
protected:
    void SetUp() override {
        // b.txt is written before a.TXT, so a walk in creation order would fail the ordered
        // comparison in PatternTable.
        m_tree.WriteFile("b.txt", "bb");
        m_tree.WriteFile("a.TXT", "a");
        m_tree.WriteFile("noext", "");
        m_tree.WriteFile("表.qvd", "xyz");
        m_tree.WriteFile(".hidden", "h");
        m_tree.WriteFile(".hidden.txt", "h");
        m_tree.MakeFolder("sub");
        m_tree.WriteFile("sub/inner.txt", "i");
        m_tree.MakeFolder(".git");
    }
    std::string P(const std::string& rel) const { return m_tree.Path(rel); }
    TempTree m_tree;
};

TEST_F(DirectoryWalk, PatternTable) {
    struct Case {
        const char* mask;
        std::vector<Entry> expected;
    };
    const std::vector<Case> cases = {
        // "*.*" matches names without an extension too; nothing that begins
        // with "." is ever yielded ("." and ".." included).
        {"*.*",
         {{P("a.TXT"), false},
          {P("b.txt"), false},
          {P("noext"), false},
          {P("sub"), true},
          {P("表.qvd"), false}}},
        {"*",
         {{P("a.TXT"), false},
          {P("b.txt"), false},
          {P("noext"), false},
          {P("sub"), true},
          {P("表.qvd"), false}}},
        {"*.txt", {{P("a.TXT"), false}, {P("b.txt"), false}}},
        {"*.QVD", {{P("表.qvd"), false}}},
        {"?.txt", {{P("a.TXT"), false}, {P("b.txt"), false}}},
        {"b.txt", {{P("b.txt"), false}}},
        {"*.none", {}},
    };
    // Vector equality compares order too: the names come in byte order, with the folder sub
    // between noext and 表.qvd instead of grouped apart.
    for (const auto& c : cases)
        EXPECT_EQ(Walk(P(c.mask)), c.expected) << c.mask;
}

TEST_F(DirectoryWalk, EntriesCarryTheirFileStatus) {
    directory dir(P("*.*"));
    // Before the first step the walker describes its own folder.
    EXPECT_EQ(dir.GetFolder(), m_tree.Root());
    EXPECT_TRUE(dir.Exists());
    EXPECT_TRUE(dir.IsFolder());
    // Counts the two files, because the checks inside the loop would pass unnoticed if the walk
    // never reached them.
    int seen = 0;
    while (dir.Next()) {
        if (dir.GetCurrent() == P("b.txt")) {
            EXPECT_EQ(dir.GetSize(), 2);
            EXPECT_FALSE(dir.IsFolder());
            ++seen;
        } else if (dir.GetCurrent() == P("表.qvd")) {
            EXPECT_EQ(dir.GetSize(), 3);
            ++seen;
        }
    }
    EXPECT_EQ(seen, 2);
}

TEST_F(DirectoryWalk, MissingFolderYieldsNothing) {
    EXPECT_TRUE(Walk(P("nothere/*.*")).empty());
    directory dir(P("nothere/*.*"));
    EXPECT_FALSE(dir.Exists());
}

TEST_F(DirectoryWalk, RecursiveWalkSeesTheWholeVisibleTree) {
    std::vector<std::string> files;
    // Folders still to visit. Each folder found gets its own walker later, which is how
    // sub/inner.txt is reached, while .git is not yielded and so not entered.
    std::vector<std::string> stack{m_tree.Root()};
    while (!stack.empty()) {
        std::string folder = stack.back();
        stack.pop_back();
        directory dir(folder + "/*.*");
        while (dir.Next()) {
            if (dir.IsFolder())
                stack.push_back(dir.GetCurrent());
            else
                files.push_back(dir.GetCurrent());
        }
    }
    // The order of the files depends on when folders are popped, so both lists are sorted before
    // comparing.
    std::sort(files.begin(), files.end());
    std::vector<std::string> expected{P("a.TXT"), P("b.txt"), P("noext"), P("sub/inner.txt"),
                                      P("表.qvd")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
}

TEST_F(DirectoryWalk, SymbolicLinksAreMarked) {
    std::filesystem::create_directory_symlink(P("sub"), P("linked"));
    // A pattern without wildcards yields the link itself once, not the contents of its target.
    // IsLink and IsFolder are both true for it, so IsFolder alone does not tell a link from a real
    // folder.
    directory dir(P("linked"));
    ASSERT_EQ(dir.Next(), TRUE);
    EXPECT_EQ(dir.GetCurrent(), P("linked"));
    EXPECT_TRUE(dir.IsLink());
    EXPECT_TRUE(dir.IsFolder());
    EXPECT_EQ(dir.Next(), FALSE);
}

} // namespace
