// The picture catalogue without its window, over a small folder tree: the
// listing order, what OK, Up and the folder box do, the remembered title.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/catalog/PictCatarogModel.h"
#include "platform/sys/ChildProcess.h"
#include "platform/ui/ResourceStyles.h"
#include "platform/ui/Resources.h"
#include "resources/lumora/LumoraResources.h"
#include "util/PidlUtil.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an emptied folder of its own making, so names left by an earlier test or run
// cannot turn up in a listing.
class Catalog : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::path(LUMORA_TEST_TMPDIR) / "catalog";
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    // Parent folders are created first because an ofstream does not create them. The content is a
    // single "x", no real picture, so these listings can depend on names alone.
    std::string Make(const std::string& relative, bool folder = false) {
        const fs::path p = m_root / relative;
        fs::create_directories(folder ? p : p.parent_path());
        if (!folder) std::ofstream(p) << "x";
        return p.string();
    }
    std::string Root() const { return m_root.string(); }

    static std::vector<std::string> Titles(const CPictCatarogModel& model) {
        std::vector<std::string> out;
        for (const auto& item : model.GetItems())
            out.push_back(item->GetTitle());
        return out;
    }

    ScopedResourceModule m_resources{LumoraResourceModule()};
    fs::path m_root;
};

} // namespace

// The root has to keep its slash: stripping it would leave the empty text, which is a separate
// case here.
TEST_F(Catalog, SetFolderDropsATrailingSlashButKeepsTheRoot) {
    const struct {
        const char* given;
        const char* kept;
    } cases[] = {{"/srv/pictures/", "/srv/pictures"},
                 {"/srv/pictures", "/srv/pictures"},
                 {"/", "/"},
                 {"", ""}};
    CPictCatarogModel model;
    for (const auto& c : cases) {
        model.SetFolder(c.given);
        EXPECT_EQ(model.GetFolder(), c.kept) << c.given;
    }
}

// Covers the name rules together: "my.photo.JPG" matches in spite of its capitals and loses just
// its last extension in the title, while the dot file, the .desktop file and the .txt file are
// left out. "alpha" comes before "Zeta" because case is folded; by plain byte order 'Z' would come
// first.
TEST_F(Catalog, ListsFoldersThenMatchingPicturesEachByTitle) {
    Make("Zeta", true);
    Make("alpha", true);
    Make("my.photo.JPG");
    Make("b.png");
    Make("B.bmp");
    Make("notes.txt");
    Make(".hidden.png");
    Make("start.desktop");
    CPictCatarogModel model;
    EXPECT_EQ(model.GetFilter(), "*.bmp;*.jpg;*.jpeg;*.tif;*.tiff;*.png");
    model.SetFolder(Root() + "/");
    model.Show();
    // "B.bmp" and "b.png" tie on their titles and keep the enumeration order.
    EXPECT_EQ(Titles(model), (std::vector<std::string>{"alpha", "Zeta", "B", "b", "my.photo"}));
    // Index 4 follows two folders and the two tied pictures. The path has a single slash although
    // the folder was given with a trailing one.
    EXPECT_EQ(model.GetItems()[4]->GetPath(), Root() + "/my.photo.JPG");
    EXPECT_EQ(model.GetCurSel(), 0);
    EXPECT_TRUE(model.IsOkEnabled());
    EXPECT_TRUE(model.IsUpEnabled());

    // Without a filter only folders are listed.
    for (const char* filter : {"", ";"}) {
        // The filter is set before the folder because the titles are checked straight after
        // SetFolder, with no further Show. ";" holds nothing but empty patterns and must act like
        // an empty filter.
        model.SetFilter(filter);
        model.SetFolder(Root());
        EXPECT_EQ(Titles(model), (std::vector<std::string>{"alpha", "Zeta"})) << filter;
    }
}

TEST_F(Catalog, OkOpensAFolderInPlaceAndEndsOnAFile) {
    Make("trip/day1.png");
    Make("trip/day2.jpg");
    Make("empty/notes.txt");
    CPictCatarogModel model;
    model.SetFolder(Root());
    model.Show();
    ASSERT_EQ(Titles(model), (std::vector<std::string>{"empty", "trip"}));

    // A folder without pictures and without subfolders: nothing to choose.
    model.OnListSelChange(0);
    model.OnOK();
    EXPECT_EQ(model.GetResult(), 0) << "the dialog stays open";
    EXPECT_EQ(model.GetFolder(), Root() + "/empty");
    EXPECT_TRUE(model.GetItems().empty());
    EXPECT_FALSE(model.IsOkEnabled());
    // OK with an empty list must neither close the dialog nor fail on the missing selection.
    model.OnOK();
    EXPECT_EQ(model.GetResult(), 0);

    // Up, and a double click on the other folder.
    model.OnUp();
    EXPECT_EQ(model.GetFolder(), Root());
    // Up has brought back the listing "empty", "trip", so index 1 is "trip".
    model.OnListDblClk(1);
    EXPECT_EQ(model.GetFolder(), Root() + "/trip");
    EXPECT_EQ(Titles(model), (std::vector<std::string>{"day1", "day2"}));
    // The test has selected nothing in the new folder, so opening it must itself leave a usable
    // selection.
    EXPECT_TRUE(model.IsOkEnabled());

    model.OnListSelChange(1);
    model.OnOK();
    EXPECT_EQ(model.GetResult(), IDOK);
    EXPECT_EQ(model.GetSelectedPath(), Root() + "/trip/day2.jpg");
    EXPECT_EQ(model.GetFolder(), Root() + "/trip");
}

TEST_F(Catalog, UpStopsAtTheDesktopWhoseAncestorsComeFirst) {
    CPictCatarogModel model;
    model.SetFolder(Root());
    model.Show();
    // The bound of 64 keeps the test from hanging if Up never becomes disabled; the assertion
    // after the loop tells the two endings apart.
    for (int i = 0; i < 64 && model.IsUpEnabled(); ++i)
        model.OnUp();
    ASSERT_FALSE(model.IsUpEnabled());
    EXPECT_TRUE(IsEmptyPidl(model.GetFolderPidl())) << "the desktop";
    // Computer is listed before the desktop's file-system folders, though
    // the home folder is enumerated before it.
    ASSERT_GE(model.GetItems().size(), 2u);
    EXPECT_EQ(model.GetItems()[0]->GetTitle(), kShellComputerName);
    // Kind 2 is an item known by its item list and without a file path, as the FileItem tests show
    // for the same folder.
    EXPECT_EQ(model.GetItems()[0]->GetKind(), 2);
    // Up on the desktop is called although it is disabled, and must change nothing.
    model.OnUp();
    EXPECT_TRUE(IsEmptyPidl(model.GetFolderPidl()));

    // The folder box takes a folder again.
    ShellListPtr folder(ParseDisplayNameToPidl(Root()));
    // The picture is made before the folder is chosen, since choosing is what reads the folder
    // again. The item list stays owned by the smart pointer; the model is just lent it.
    Make("one.png");
    model.OnFolderSelEndOk(folder.get());
    EXPECT_EQ(model.GetFolder(), Root());
    EXPECT_EQ(Titles(model), (std::vector<std::string>{"one"}));
    EXPECT_TRUE(model.IsUpEnabled());

    // A folder that does not exist shows the desktop.
    model.SetFolder(Root() + "/missing");
    EXPECT_TRUE(IsEmptyPidl(model.GetFolderPidl()));
    EXPECT_FALSE(model.IsUpEnabled());
}

TEST_F(Catalog, TheRememberedTitleIsSelectedAgainWhenShownAnew) {
    Make("a.png");
    Make("b.png");
    Make("c.png");
    CPictCatarogModel model;
    model.SetFolder(Root());
    model.Show();
    model.OnListSelChange(2);
    EXPECT_EQ(model.GetRememberedName(), "c");
    // Leaving through the standard view closes the dialog with a result of its own, neither OK nor
    // Cancel, and must keep the remembered title.
    model.OnStandardView();
    EXPECT_EQ(model.GetResult(), CPictCatarogModel::kStandardView);
    EXPECT_FALSE(model.IsShown());

    model.Show();
    // Showing again resets the result to 0, so the previous ending cannot be taken for a new one.
    EXPECT_EQ(model.GetResult(), 0);
    EXPECT_EQ(model.GetCurSel(), 2);

    // A title that is gone is forgotten; an empty folder text forgets it too.
    fs::remove(m_root / "c.png");
    model.OnCancel();
    EXPECT_EQ(model.GetResult(), IDCANCEL);
    model.Show();
    EXPECT_EQ(model.GetCurSel(), 0);
    EXPECT_EQ(model.GetRememberedName(), "");
    // Selects "b" so that there is a title to forget when the folder text becomes empty.
    model.OnListSelChange(1);
    model.SetFolder("");
    model.Show();
    EXPECT_EQ(model.GetRememberedName(), "");
}

// The order is that of the CP932 bytes, with ASCII letters folded to lower case. Folding to upper
// case would put 'A' (0x41) below '_' (0x5F) and reverse the "_x" case. "ア" is 83 41 and "ヂ" is 83
// 61, so folding the second byte as if it were a letter would make them equal.
TEST(FileItem, TitlesCompareAsCp932WithAsciiLettersFolded) {
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"a", "B", -1},    {"Ab", "aa", 1},
        {"abc", "ABC", 0}, {"_x", "a", -1}, // '_' lies below the lower-case letters
        {"ab", "abc", -1}, {"ｱ", "亜", 1},  // a half-width kana is one byte above the lead bytes
        {"ア", "ヂ", -1},                   // trail bytes 'A' and 'a' are not letters
        {"写真", "亜", 1},
    };
    for (const auto& c : cases) {
        CFileItem a, b;
        a.SetPath(std::string("/p/") + c.a + ".png");
        b.SetPath(std::string("/p/") + c.b + ".png");
        const int got = a.Compare(b);
        // The result is reduced to -1, 0 or 1, because the table states a sign and not a distance.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " : " << c.b;
    }
}

TEST(FileItem, KindsOrderAndCopies) {
    CFileItem empty, path, pidlOnly;
    path.SetPath("/p/zz.png");
    EXPECT_EQ(path.GetTitle(), "zz");
    EXPECT_EQ(path.GetKind(), 1);
    LPITEMIDLIST computer = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer), S_OK);
    pidlOnly.SetPidl(computer, false);
    EXPECT_EQ(pidlOnly.GetKind(), 2);
    EXPECT_EQ(pidlOnly.GetTitle(), kShellComputerName);
    // The sort order is empty, item list, path, so it does not follow the kind numbers, where a
    // path is 1 and an item list 2. This is what puts Computer before file-system folders.
    EXPECT_LT(empty.Compare(pidlOnly), 0);
    EXPECT_LT(pidlOnly.Compare(path), 0);
    EXPECT_GT(path.Compare(empty), 0);
    EXPECT_EQ(path.GetFileAttributes(), static_cast<DWORD>(-1)) << "no such file";
    EXPECT_EQ(empty.GetFileAttributes(), static_cast<DWORD>(-1));

    std::unique_ptr<CFileItem> copy(pidlOnly.Clone());
    // A clone has its own item list of the same size, so resetting the copy cannot free the list
    // of the original.
    EXPECT_NE(copy->GetPidl(), pidlOnly.GetPidl());
    EXPECT_EQ(GetPidlSize(copy->GetPidl()), GetPidlSize(pidlOnly.GetPidl()));
    EXPECT_EQ(copy->GetTitle(), kShellComputerName);
    copy->Reset();
    EXPECT_TRUE(copy->IsEmpty());
    EXPECT_EQ(copy->GetPidl(), nullptr);
}

// A pattern has to match through the end of the name: "x.jpg.txt" fails on "*.jpg" and "a.tiff" on
// "*.tif". "jpg" fails because the dot is part of the pattern. The empty pattern in ";;" is passed
// over, and an empty filter matches nothing.
TEST(FileItem, FilterPatterns) {
    const struct {
        const char* name;
        const char* filter;
        bool match;
    } cases[] = {
        {"my.photo.JPG", "*.bmp;*.jpg", true},
        {"x.jpg.txt", "*.bmp;*.jpg", false},
        {"jpg", "*.jpg", false},
        {"a.tiff", "*.tif", false},
        {"a.tif", "*.png;;*.tif", true},
        {"a.png", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchFilterPatterns(c.name, c.filter), c.match) << c.name << " " << c.filter;
}

// A tree made by the system's python3, its listing worked out from
// os.scandir and the listing rules, compared with catprobe step by step.
TEST(CatalogProbe, AgreesWithPythonOnAMadeTree) {
    CChildProcess python;
    ASSERT_TRUE(
        python.Start({"/usr/bin/python3", CATALOG_TREE_SCRIPT, CATPROBE, LUMORA_TEST_TMPDIR}));
    // Starts at a failing value, so an exit code that was not filled in cannot pass for success.
    int code = -1;
    ASSERT_TRUE(python.Wait(120000, &code));
    EXPECT_EQ(code, 0) << "see the script's report above";
}
