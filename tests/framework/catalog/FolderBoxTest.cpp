// The folder box: the roots, the volumes under Computer, the chain down to
// the current folder with its indentation, choosing and cancelling, and the
// volumes against the system's own list of mounts.
#include <gtest/gtest.h>

#include <QtCore/QProcess>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "ThumbsTestUtil.h"
#include "framework/thumbs/FolderCB.h"
#include "framework/thumbs/ShellIcons.h"
#include "platform/ui/WinApi.h"

namespace {

class Host : public CWnd {
public:
    Host() { CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr); }
    ~Host() override { DestroyWindow(); }
};

class FolderBox : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = FreshFolder("folderbox");
        m_deep = m_root / "one" / "two" / "three";
        fs::create_directories(m_deep);
        fs::create_directories(m_root / "one" / "sibling");
        // Computer holds "/" and our folder as a volume of its own.
        SetShellVolumeSource([this] {
            return std::vector<ShellVolume>{{"/", "Root"}, {m_root.string(), "Pictures disk"}};
        });
        RefreshShellVolumes();
    }
    void TearDown() override {
        SetShellVolumeSource(nullptr);
        RefreshShellVolumes();
    }
    static std::vector<std::pair<std::string, int>> Entries(const CFolderCB& box) {
        std::vector<std::pair<std::string, int>> out;
        for (const CFolderData& e : box.GetFolderList().GetEntries())
            out.emplace_back(e.m_path, e.m_indent);
        return out;
    }
    fs::path m_root;
    fs::path m_deep;
    Host m_host;
};

TEST_F(FolderBox, TheChainBelowTheVolumeEqualsThePathsComponents) {
    CFolderCB box;
    ASSERT_TRUE(box.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, RECT{0, 0, 200, 200},
                           &m_host, 1101));
    box.AddFolder(m_deep.string() + "/", true);
    const auto entries = Entries(box);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].second, 0); // the desktop
    // Both volumes at level 2, right after Computer at level 1.
    std::vector<std::string> volumes;
    for (const auto& [path, indent] : entries)
        if (indent == 2) volumes.push_back(path);
    EXPECT_EQ(volumes, (std::vector<std::string>{"/", m_root.string()}));
    // Then one, two, three at levels 3, 4, 5 right after the volume of the path.
    auto at = std::find(entries.begin(), entries.end(), std::make_pair(m_root.string(), 2));
    ASSERT_NE(at, entries.end());
    const std::vector<std::pair<std::string, int>> chain(at + 1, at + 4);
    EXPECT_EQ(chain,
              (std::vector<std::pair<std::string, int>>{{(m_root / "one").string(), 3},
                                                        {(m_root / "one" / "two").string(), 4},
                                                        {m_deep.string(), 5}}));
    EXPECT_EQ(box.GetCurText(0), m_deep.string());
    EXPECT_EQ(box.GetCurText(1), "three");
    EXPECT_EQ(box.GetCurSel(), static_cast<int>(at - entries.begin()) + 3);
    // The drop-down is as wide as the deepest entry needs.
    EXPECT_GE(box.GetDroppedWidth(), box.GetItemHeight() * 5 / 2 + 2 * box.GetItemHeight() + 10);
}

TEST_F(FolderBox, ChoosingAnEntryRebuildsAroundItAndCancellingRestores) {
    CFolderCB box;
    ASSERT_TRUE(box.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, RECT{0, 0, 200, 200},
                           &m_host, 1101));
    box.AddFolder(m_deep.string(), true);
    const int deep = box.GetCurSel();
    // Choose "one" (two entries up): the chain now ends there.
    box.SetCurSel(deep - 2);
    box.GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(1101, CBN_SELENDOK),
                                 reinterpret_cast<LPARAM>(box.m_hWnd));
    EXPECT_EQ(box.GetCurText(0), (m_root / "one").string());
    const auto entries = Entries(box);
    EXPECT_EQ(
        std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.second >= 4; }),
        0);
    // Moving through the list and cancelling puts the chosen entry back.
    const int chosen = box.GetCurSel();
    box.SetCurSel(0);
    box.GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(1101, CBN_SELENDCANCEL),
                                 reinterpret_cast<LPARAM>(box.m_hWnd));
    EXPECT_EQ(box.GetCurSel(), chosen);
    LPITEMIDLIST pidl = box.GetCurFolderPidl(true);
    EXPECT_NE(pidl, nullptr);
    ShellFree(pidl);
}

TEST_F(FolderBox, PathTextsAndTheRootsOfTheDesktop) {
    const struct {
        const char* given;
        const char* kept;
    } cases[] = {{"/srv/pics/", "/srv/pics"}, {"/", "/"}, {"", ""}};
    for (const auto& c : cases) {
        CFolderList list;
        list.SetPathText(c.given);
        EXPECT_EQ(list.GetCurPath(), c.kept);
    }
    // A volume root as the current folder: nothing below it, and it is chosen.
    CFolderCB box;
    ASSERT_TRUE(box.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, RECT{0, 0, 200, 200},
                           &m_host, 1101));
    box.AddFolder(m_root.string(), true);
    const auto entries = Entries(box);
    EXPECT_EQ(
        std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.second >= 3; }),
        0);
    EXPECT_EQ(box.GetCurText(0), m_root.string());
    // The desktop's children include the home folder, and every entry has its icon.
    const char* home = std::getenv("HOME");
    EXPECT_NE(std::find(entries.begin(), entries.end(), std::make_pair(std::string(home), 1)),
              entries.end());
    for (const CFolderData& e : box.GetFolderList().GetEntries())
        EXPECT_NE(e.m_icon, nullptr) << e.m_path;
}

TEST(FolderBoxVolumes, TheDrivesAreTheRealMountsLessPseudoFileSystems) {
    QProcess findmnt;
    findmnt.start("findmnt", {"--real", "-n", "-r", "-o", "TARGET"});
    // findmnt comes with util-linux, which scripts/setup installs.
    ASSERT_TRUE(findmnt.waitForFinished(10000) && findmnt.exitCode() == 0)
        << "findmnt is not available";
    std::set<std::string> real;
    for (const QByteArray& line : findmnt.readAllStandardOutput().split('\n')) {
        std::string target = QString::fromUtf8(line).trimmed().toStdString();
        // findmnt escapes blanks as \x20.
        for (size_t p; (p = target.find("\\x20")) != std::string::npos;)
            target.replace(p, 4, " ");
        if (!target.empty() && ::access(target.c_str(), R_OK | X_OK) == 0) real.insert(target);
    }
    Host host;
    CFolderCB box;
    ASSERT_TRUE(box.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, RECT{0, 0, 200, 200},
                           &host, 1101));
    box.AddFolder("/", true);
    std::set<std::string> drives;
    for (const CFolderData& e : box.GetFolderList().GetEntries())
        if (e.m_indent == 2) drives.insert(e.m_path);
    // Every real mount is a drive; a drive that findmnt leaves out must still
    // be a mount point of this process.
    for (const std::string& target : real)
        EXPECT_EQ(drives.count(target), 1u) << target;
    std::set<std::string> mounted;
    std::ifstream mounts("/proc/self/mounts");
    for (std::string device, target, rest;
         mounts >> device >> target && std::getline(mounts, rest);)
        mounted.insert(target);
    for (const std::string& drive : drives)
        EXPECT_EQ(mounted.count(drive), 1u) << drive;
}

} // namespace
