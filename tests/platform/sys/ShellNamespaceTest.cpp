/*
 * Takes paths through the shell namespace and back: text is parsed into an item list, the list is
 * bound to a folder, and the folder is enumerated, compared and asked for names, paths and
 * attributes. The tests work on real files below the fixture's temporary tree and on a volume list
 * served from a vector in the fixture. A test changes that vector first and then calls a refresh,
 * because the namespace keeps the volumes it has read. Lists and folders received through
 * out-parameters go into List and Folder holders, which own them from then on.
 */
#include "platform/sys/ShellNamespace.h"

#include <filesystem>
#include <memory>
#include <unistd.h>

#include <gtest/gtest.h>

#include "SysTestEnv.h"
#include "util/PidlUtil.h"

namespace {

using List = ShellListPtr;
using Folder = ShellFolderPtr;

// The returned holder takes over the pointer that the call hands out. EXPECT_EQ is used because
// googletest's ASSERT macros work in void functions only.
Folder DesktopFolder() {
    IShellFolder* desktop = nullptr;
    EXPECT_EQ(SHGetDesktopFolder(&desktop), S_OK);
    return Folder(desktop);
}

// CompareIDs returns the order in the low 16 bits of its result. The cast to short brings the sign
// back: a code of 0xFFFF becomes -1, where it would otherwise read as 65535 and look like "after".
short Compare(IShellFolder* folder, LPCITEMIDLIST a, LPCITEMIDLIST b) {
    return static_cast<short>(HRESULT_CODE(folder->CompareIDs(0, a, b)));
}

// An enumerated item reduced to what the tests compare, so that a whole folder can be checked
// against one vector, order included.
struct Entry {
    std::string name;
    ULONG attributes;
    bool operator==(const Entry& o) const { return name == o.name && attributes == o.attributes; }
};
// googletest prints entries through this operator when a comparison fails, so a mismatch reads as
// the name and its flag bits in hex.
std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << e.name << ":" << std::hex << e.attributes;
}

// Fetches items one at a time until Next answers something other than S_OK, keeping the folder's
// order. If no enumerator came back, the failure is recorded and the result is empty.
std::vector<Entry> Enumerate(IShellFolder* folder, DWORD flags) {
    IEnumIDList* items = nullptr;
    EXPECT_EQ(folder->EnumObjects(nullptr, flags, &items), S_OK);
    std::vector<Entry> out;
    if (!items) return out;
    LPITEMIDLIST item = nullptr;
    while (items->Next(1, &item, nullptr) == S_OK) {
        // Frees the item at the end of this turn. The name may lie inside the item, so it is
        // turned into a std::string before then.
        List hold(item);
        STRRET name{};
        folder->GetDisplayNameOf(item, SHGDN_INFOLDER, &name);
        // The mask is input and output: set bits are asked for, and the answer replaces them.
        // SFGAO_VALIDATE is left out because it is an order to check the item again, not a
        // property of it.
        ULONG attributes = ~SFGAO_VALIDATE;
        // The call takes an array of pointers to const lists. An LPITEMIDLIST* does not convert to
        // that, so a const pointer serves as the array of one.
        LPCITEMIDLIST one = item;
        folder->GetAttributesOf(1, &one, &attributes);
        out.push_back({StrRetToString(item, &name), attributes});
    }
    items->Release();
    return out;
}

// Adds a controllable volume list to the temporary environment. The base SetUp runs first, so the
// tree's folders and HOME are in place before the volumes are.
class ShellNamespace : public SysTestEnv {
protected:
    void SetUp() override {
        SysTestEnv::SetUp();
        // With "/" as a volume, an absolute path has at least one volume to be parsed under.
        m_volumes = {{"/", "System"}};
        // The source returns a copy of the vector as it is at the time of the call, so later
        // changes show up when the volumes are next read.
        SetShellVolumeSource([this] { return m_volumes; });
    }
    // The source holds the fixture's this pointer, so it has to be removed before the fixture is
    // destroyed.
    void TearDown() override { SetShellVolumeSource({}); }

    std::vector<ShellVolume> m_volumes;
};

TEST_F(ShellNamespace, ListHelpers) {
    List a(MakeShellItem(SHELLITEM_FILE, "a"));
    // The two inner lists die at the end of this statement, so the joined list has to be a copy of
    // its own.
    List bc(ConcatPidls(List(MakeShellItem(SHELLITEM_FILE, "b")).get(),
                        List(MakeShellItem(SHELLITEM_FILE, "表")).get()));
    List all(ConcatPidls(a.get(), bc.get()));
    EXPECT_EQ(GetPidlItemCount(all.get()), 3u);
    // The first 2 is the closing zero size. Each item takes 3 bytes for size and kind, then its
    // name and a zero byte: "a" and "b" give 5 each, and "表", three bytes in UTF-8, gives 7. The
    // total is 19.
    EXPECT_EQ(GetPidlSize(all.get()), 2u + (3 + 2) + (3 + 2) + (3 + 4)) << "size, kind, name, zero";
    EXPECT_EQ(GetPidlSize(nullptr), 0u);
    EXPECT_EQ(GetShellItemName(NextPidlItem(all.get())), "b");
    EXPECT_EQ(GetShellItemName(LastPidlItem(all.get())), "表");

    LPITEMIDLIST lastItem = nullptr;
    // Splits the list in two: three items become a list of the first two and, through lastItem, a
    // separate list of the last. The caller owns both.
    List first(CopyFirstPidlItems(all.get(), &lastItem));
    List last(lastItem);
    EXPECT_EQ(GetPidlItemCount(first.get()), 2u);
    EXPECT_EQ(GetPidlItemCount(last.get()), 1u);
    EXPECT_EQ(GetShellItemName(last.get()), "表");
    List one(CopyPidlItem(all.get()));
    EXPECT_EQ(GetPidlItemCount(one.get()), 1u);
    EXPECT_EQ(GetShellItemKind(one.get()), SHELLITEM_FILE);

    // Two zero bytes are an item size of 0, which ends a list, so this is a list with no items.
    List empty(CopyPidl(reinterpret_cast<LPCITEMIDLIST>("\0\0")));
    EXPECT_TRUE(IsEmptyPidl(empty.get()));
    // Splitting an empty list gives two empty lists, not null. lastItem can be reused because its
    // former list already belongs to last.
    List none(CopyFirstPidlItems(empty.get(), &lastItem));
    List noneLast(lastItem);
    EXPECT_TRUE(IsEmptyPidl(none.get()));
    EXPECT_TRUE(IsEmptyPidl(noneLast.get()));
    EXPECT_EQ(NextPidlItem(empty.get()), nullptr);
    EXPECT_EQ(CopyPidl(nullptr), nullptr);
    // Null counts as an empty list when joining, whereas copying null gives null.
    List joined(ConcatPidls(nullptr, a.get()));
    EXPECT_EQ(GetPidlItemCount(joined.get()), 1u);

    IMalloc* malloc = nullptr;
    ASSERT_EQ(SHGetMalloc(&malloc), S_OK);
    EXPECT_EQ(malloc->GetSize(all.get()), GetPidlSize(all.get()))
        << "lists come from the allocator";
}

TEST_F(ShellNamespace, ParseRoundTripUnderTheDeepestVolume) {
    const std::string file = m_tree.WriteFile("vol/データ/表.txt", "x");
    m_volumes.push_back({m_tree.Path("vol"), "USB メモリ"});
    // "vo" is a prefix of "vol" as text but not as a path component. A match on characters alone
    // would accept it.
    m_volumes.push_back({m_tree.Path("vo"), "Not a prefix"});
    RefreshShellVolumes();

    List list(ParseDisplayNameToPidl(file));
    ASSERT_TRUE(list);
    // The volume's whole mount path is one item, so only the two components below it add items of
    // their own. "/" matches the file as well, but the deeper volume wins.
    ASSERT_EQ(GetPidlItemCount(list.get()), 4u) << "Computer, the volume, データ, 表.txt";
    EXPECT_EQ(GetShellItemKind(list.get()), SHELLITEM_COMPUTER);
    EXPECT_EQ(GetPidlPath(list.get()), file);
    EXPECT_EQ(GetPidlDisplayName(list.get(), SHGDN_INFOLDER), "表.txt");

    std::vector<std::string> names;
    // Cuts the list after 1, 2, 3 and 4 items, so that the last name of each prefix shows what
    // that level is called.
    for (UINT i = 1; i <= 4; ++i)
        names.push_back(
            GetPidlDisplayName(List(CopyLeadingPidlItems(list.get(), i)).get(), SHGDN_INFOLDER));
    EXPECT_EQ(names,
              (std::vector<std::string>{kShellComputerName, "USB メモリ", "データ", "表.txt"}));
    EXPECT_EQ(GetPidlPath(List(CopyLeadingPidlItems(list.get(), 1)).get()), "")
        << "Computer is virtual";
    EXPECT_EQ(GetPidlPath(List(CopyLeadingPidlItems(list.get(), 2)).get()), m_tree.Path("vol"));

    std::string path;
    EXPECT_TRUE(SHGetPathFromIDList(list.get(), path));
    EXPECT_EQ(path, file);

    // "." and ".." and doubled separators come out as the plain path.
    List again(ParseDisplayNameToPidl(m_tree.Path("vol/./x/..//データ/表.txt")));
    // The folder x was never made, so the ".." after it has to be resolved on the text and not by
    // asking the disk.
    ASSERT_TRUE(again);
    Folder desktop = DesktopFolder();
    EXPECT_EQ(Compare(desktop.get(), list.get(), again.get()), 0);

    // Outside the extra volume a path parses under "/".
    List outside(ParseDisplayNameToPidl(m_tree.Root()));
    ASSERT_TRUE(outside);
    EXPECT_EQ(
        GetPidlDisplayName(List(CopyLeadingPidlItems(outside.get(), 2)).get(), SHGDN_INFOLDER),
        "System");
    EXPECT_EQ(GetPidlPath(outside.get()), m_tree.Root());
}

TEST_F(ShellNamespace, ParseFailures) {
    Folder desktop = DesktopFolder();
    // A non-null start value makes the check below meaningful: the failing call itself has to
    // reset the pointer.
    LPITEMIDLIST list = reinterpret_cast<LPITEMIDLIST>(1);
    EXPECT_EQ(desktop->ParseDisplayName(nullptr, nullptr, m_tree.Path("missing").c_str(), nullptr,
                                        &list, nullptr),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(list, nullptr);
    EXPECT_TRUE(
        FAILED(desktop->ParseDisplayName(nullptr, nullptr, "relative/x", nullptr, &list, nullptr)));
    EXPECT_TRUE(FAILED(desktop->ParseDisplayName(nullptr, nullptr, "", nullptr, &list, nullptr)));
    EXPECT_EQ(ParseDisplayNameToPidl("/../.."), nullptr) << "cannot climb above the root";

    // Failing paths fall back to the desktop.
    List fallback(PathToPidlOrDesktop(m_tree.Path("missing")));
    // The desktop is the empty list, so the fallback is a real list without items and not null.
    ASSERT_TRUE(fallback);
    EXPECT_TRUE(IsEmptyPidl(fallback.get()));
    EXPECT_EQ(GetPidlDisplayName(nullptr, SHGDN_NORMAL), "");
}

TEST_F(ShellNamespace, EnumerationOrderHiddenLinksAndLaunchers) {
    const std::string dir = m_tree.MakeFolder("tree");
    m_tree.WriteFile("tree/b.txt", "b");
    m_tree.WriteFile("tree/A.txt", "a");
    m_tree.WriteFile("tree/写真.jpg", "j");
    m_tree.WriteFile("tree/.hidden", "h");
    m_tree.WriteFile("tree/app.desktop", "[Desktop Entry]\n");
    m_tree.MakeFolder("tree/sub");
    m_tree.MakeFolder("tree/.cache");
    // One link leads to a folder, one to a file and one to a name that is never created, which
    // covers the three ways a link can resolve.
    std::filesystem::create_symlink(m_tree.Path("tree/sub"), m_tree.Path("tree/linkdir"));
    std::filesystem::create_symlink(m_tree.Path("tree/b.txt"), m_tree.Path("tree/linkfile"));
    std::filesystem::create_symlink(m_tree.Path("tree/gone"), m_tree.Path("tree/dangling"));

    List list(ParseDisplayNameToPidl(dir));
    Folder folder(BindToPidlFolder(list.get()));
    ASSERT_TRUE(folder);
    // Entries are compared by all their bits, so these masks are the complete answer expected of
    // an item. One more flag reported by the folder would fail the lists below.
    constexpr ULONG kFolder = SFGAO_FOLDER | SFGAO_FILESYSTEM;
    constexpr ULONG kFile = SFGAO_FILESYSTEM;
    // Capital "A" (0x41) comes before the small letters, and "写", whose first byte is 0xE5, comes
    // last. Folders and files are mixed. SFGAO_LINK marks the .desktop launcher, while the
    // symbolic links carry their targets' flags.
    const std::vector<Entry> all = {{"A.txt", kFile},    {"app.desktop", kFile | SFGAO_LINK},
                                    {"b.txt", kFile},    {"linkdir", kFolder},
                                    {"linkfile", kFile}, {"sub", kFolder},
                                    {"写真.jpg", kFile}};
    EXPECT_EQ(Enumerate(folder.get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS), all)
        << "byte order, links followed, the dangling one and hidden names left out";
    EXPECT_EQ(Enumerate(folder.get(), SHCONTF_FOLDERS),
              (std::vector<Entry>{{"linkdir", kFolder}, {"sub", kFolder}}));
    const std::vector<Entry> hidden =
        Enumerate(folder.get(), SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN);
    // "." (0x2E) sorts before letters, so .cache leads. The three are .cache, linkdir and sub;
    // .hidden is a file and files were not asked for.
    EXPECT_EQ(hidden.front(), (Entry{".cache", kFolder | SFGAO_HIDDEN}));
    EXPECT_EQ(hidden.size(), 3u);

    // The folder's own items bind and name themselves relative to it.
    LPITEMIDLIST sub = nullptr;
    ULONG attributes = SFGAO_FOLDER;
    ASSERT_EQ(folder->ParseDisplayName(nullptr, nullptr, "sub", nullptr, &sub, &attributes), S_OK);
    List holdSub(sub);
    // The mask on entry named SFGAO_FOLDER alone, so SFGAO_FILESYSTEM is not reported although sub
    // has it.
    EXPECT_EQ(attributes, SFGAO_FOLDER);
    IShellFolder* child = nullptr;
    ASSERT_EQ(folder->BindToObject(sub, nullptr, &child), S_OK);
    Folder holdChild(child);
    EXPECT_TRUE(Enumerate(child, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS).empty());
    LPITEMIDLIST file = nullptr;
    ASSERT_EQ(folder->ParseDisplayName(nullptr, nullptr, "b.txt", nullptr, &file, nullptr), S_OK);
    List holdFile(file);
    // A file cannot be bound as a folder. Reusing child as the out-parameter loses nothing, since
    // holdChild already owns the first folder.
    EXPECT_EQ(folder->BindToObject(file, nullptr, &child), HRESULT_FROM_WIN32(ERROR_DIRECTORY));
    STRRET name{};
    // The item holds just its own name; the folder puts its path in front for the parsing form.
    ASSERT_EQ(folder->GetDisplayNameOf(file, SHGDN_FORPARSING, &name), S_OK);
    EXPECT_EQ(StrRetToString(file, &name), m_tree.Path("tree/b.txt"));
    EXPECT_TRUE(Compare(folder.get(), file, sub) < 0) << "b.txt sorts before sub";
    EXPECT_TRUE(Compare(folder.get(), sub, file) > 0);
}

TEST_F(ShellNamespace, DesktopAndComputer) {
    m_tree.WriteFile("home/Desktop/note.txt", "n");
    m_tree.MakeFolder("home/Desktop/Projects");
    m_volumes.push_back({m_tree.Path("vol"), "Backup"});
    m_tree.MakeFolder("vol");
    RefreshShellVolumes();

    Folder desktop = DesktopFolder();
    const std::string home = m_tree.Path("home");
    // The home folder and Computer stand ahead of the contents of home/Desktop: "home" would
    // follow "Projects" in byte order. Computer has no path of its own but holds items that do,
    // hence SFGAO_FILESYSANCESTOR in place of SFGAO_FILESYSTEM.
    EXPECT_EQ(Enumerate(desktop.get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS),
              (std::vector<Entry>{{"home", SFGAO_FOLDER | SFGAO_FILESYSTEM},
                                  {kShellComputerName, SFGAO_FOLDER | SFGAO_FILESYSANCESTOR},
                                  {"Projects", SFGAO_FOLDER | SFGAO_FILESYSTEM},
                                  {"note.txt", SFGAO_FILESYSTEM}}));

    LPITEMIDLIST drives = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives), S_OK);
    List holdDrives(drives);
    Folder computer(BindToPidlFolder(drives));
    ASSERT_TRUE(computer);
    // Volumes keep the order of their source and are not sorted, or "Backup" would come first.
    EXPECT_EQ(Enumerate(computer.get(), SHCONTF_FOLDERS),
              (std::vector<Entry>{{"System", SFGAO_FOLDER | SFGAO_FILESYSTEM},
                                  {"Backup", SFGAO_FOLDER | SFGAO_FILESYSTEM}}));
    EXPECT_TRUE(Enumerate(computer.get(), SHCONTF_NONFOLDERS).empty());

    // The desktop's own names, and the special folders.
    LPITEMIDLIST root = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &root), S_OK);
    List holdRoot(root);
    EXPECT_TRUE(IsEmptyPidl(root));
    STRRET name{};
    // Relative to the desktop folder, the empty list means the desktop itself, which has both a
    // display name and a directory.
    desktop->GetDisplayNameOf(root, SHGDN_INFOLDER, &name);
    EXPECT_EQ(StrRetToString(root, &name), kShellDesktopName);
    desktop->GetDisplayNameOf(root, SHGDN_FORPARSING, &name);
    EXPECT_EQ(StrRetToString(root, &name), m_tree.Path("home/Desktop"));
    LPITEMIDLIST network = reinterpret_cast<LPITEMIDLIST>(1);
    EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_NETWORK, &network), E_FAIL);
    EXPECT_EQ(network, nullptr);
    LPITEMIDLIST desktopDir = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, 0x10, &desktopDir), S_OK);
    List holdDesktopDir(desktopDir);
    // Unlike CSIDL_DESKTOP, which gave the empty list above, this id gives a list that leads to
    // the directory on disk.
    EXPECT_EQ(GetPidlPath(desktopDir), m_tree.Path("home/Desktop"));
    LPITEMIDLIST profile = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_PROFILE, &profile), S_OK);
    List holdProfile(profile);
    EXPECT_EQ(GetPidlPath(profile), home);

    // The desktop's entries are items of the desktop folder itself.
    LPITEMIDLIST note = nullptr;
    IEnumIDList* items = nullptr;
    ASSERT_EQ(desktop->EnumObjects(nullptr, SHCONTF_NONFOLDERS, &items), S_OK);
    // The home folder, Computer and Projects are folders, so with SHCONTF_NONFOLDERS the first
    // item is note.txt.
    ASSERT_EQ(items->Next(1, &note, nullptr), S_OK);
    items->Release();
    List holdNote(note);
    EXPECT_EQ(GetPidlPath(note), m_tree.Path("home/Desktop/note.txt"));
}

TEST_F(ShellNamespace, ValidateRereadsTheVolumes) {
    m_tree.MakeFolder("stick");
    m_volumes.push_back({m_tree.Path("stick"), "Stick"});
    RefreshShellVolumes();
    List stick(ParseDisplayNameToPidl(m_tree.Path("stick")));
    ASSERT_TRUE(stick);
    EXPECT_EQ(GetPidlDisplayName(stick.get(), SHGDN_INFOLDER), "Stick");

    Folder desktop = DesktopFolder();
    LPCITEMIDLIST one = stick.get();
    ULONG attributes = SFGAO_FOLDER | SFGAO_VALIDATE;
    EXPECT_EQ(desktop->GetAttributesOf(1, &one, &attributes), S_OK);
    // SFGAO_VALIDATE is taken out of the answer, and SFGAO_FILESYSTEM is absent because it was not
    // asked for.
    EXPECT_EQ(attributes, SFGAO_FOLDER);

    m_volumes.pop_back(); // the stick is pulled out
    // The two are "/" and the stick. The source already reports one, but the volumes read earlier
    // stay in use.
    EXPECT_EQ(GetShellVolumes().size(), 2u) << "kept until validated";
    RefreshDrivesFolder();
    EXPECT_EQ(GetShellVolumes().size(), 1u);
    attributes = SFGAO_FOLDER | SFGAO_VALIDATE;
    // The old list still names the stick. Its directory exists on disk all the while, so the
    // failure comes from the missing volume, and the failing call clears the mask.
    EXPECT_TRUE(FAILED(desktop->GetAttributesOf(1, &one, &attributes)));
    EXPECT_EQ(attributes, 0u);
}

TEST_F(ShellNamespace, DisplayNameFormsAndFileInfo) {
    // The name has 254 bytes, within the 255 that common Linux file systems allow, while the path
    // with the tree in front of it outgrows the inline buffer.
    const std::string longName = std::string(250, 'n') + ".txt";
    const std::string file = m_tree.WriteFile(longName, "x");
    List list(ParseDisplayNameToPidl(file));
    ASSERT_TRUE(list);
    LPITEMIDLIST lastItem = nullptr;
    // A folder names items relative to itself, so the absolute list is split into the parent to
    // bind and the last item to ask about.
    List parent(CopyFirstPidlItems(list.get(), &lastItem));
    List last(lastItem);
    Folder folder(BindToPidlFolder(parent.get()));
    ASSERT_TRUE(folder);
    STRRET name{};
    ASSERT_EQ(folder->GetDisplayNameOf(last.get(), SHGDN_INFOLDER, &name), S_OK);
    // Nothing is copied in this form: the result is an offset into the item, which is why
    // StrRetToString needs the item too and why the item must still be alive.
    EXPECT_EQ(name.uType, STRRET_OFFSET) << "the name inside the item";
    EXPECT_EQ(StrRetToString(last.get(), &name), longName);
    ASSERT_EQ(folder->GetDisplayNameOf(last.get(), SHGDN_FORPARSING, &name), S_OK);
    EXPECT_EQ(name.uType, STRRET_WSTR) << "a path beyond the inline buffer";
    EXPECT_EQ(StrRetToString(last.get(), &name), file);
    // Converting the result also releases its string and clears the pointer, so the structure can
    // be used again.
    EXPECT_EQ(name.pOleStr, nullptr) << "freed";

    SHFILEINFO info;
    info.dwAttributes = 0;
    // With SHGFI_PIDL the first argument is an item list in place of a path, hence the cast.
    ASSERT_NE(SHGetFileInfo(reinterpret_cast<const char*>(list.get()), 0, &info, sizeof info,
                            SHGFI_PIDL | SHGFI_ATTRIBUTES | SHGFI_DISPLAYNAME | SHGFI_TYPENAME),
              0u);
    EXPECT_EQ(info.dwAttributes, SFGAO_FILESYSTEM);
    EXPECT_EQ(std::string(info.szDisplayName), longName);
    EXPECT_EQ(std::string(info.szTypeName), "TXT ファイル");
    ASSERT_NE(SHGetFileInfo(m_tree.Root().c_str(), 0, &info, sizeof info,
                            SHGFI_ATTRIBUTES | SHGFI_TYPENAME | SHGFI_ICON),
              0u);
    EXPECT_EQ(info.dwAttributes, SFGAO_FOLDER | SFGAO_FILESYSTEM);
    EXPECT_EQ(info.hIcon, nullptr);
    // With SHGFI_ATTR_SPECIFIED the field is also input: it names the bits wanted, so it is set
    // before the call.
    info.dwAttributes = SFGAO_FOLDER;
    SHGetFileInfo(m_tree.Root().c_str(), 0, &info, sizeof info,
                  SHGFI_ATTRIBUTES | SHGFI_ATTR_SPECIFIED);
    EXPECT_EQ(info.dwAttributes, SFGAO_FOLDER) << "only the bits asked for";
    EXPECT_EQ(
        SHGetFileInfo(m_tree.Path("missing").c_str(), 0, &info, sizeof info, SHGFI_ATTRIBUTES), 0u);
    // With SHGFI_USEFILEATTRIBUTES the passed attribute stands in for the file, so a name that was
    // never created still gets an answer.
    ASSERT_NE(SHGetFileInfo("x.zip", FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                            SHGFI_USEFILEATTRIBUTES | SHGFI_ATTRIBUTES | SHGFI_DISPLAYNAME),
              0u);
    EXPECT_EQ(info.dwAttributes, SFGAO_FILESYSTEM) << "nothing read from the disk";
    EXPECT_EQ(std::string(info.szDisplayName), "x.zip");
}

} // namespace
