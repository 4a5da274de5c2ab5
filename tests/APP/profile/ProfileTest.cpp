/*
 * Checks how settings are stored and read back, from a single store up to the functions the
 * application calls. One store keeps its values in the registry or in an ini file, a paired store
 * reads the user's values before the machine's, and the profile functions work on the
 * application's own key under the current user. The tests share a pattern: a read passes a default
 * that comes back when nothing fits, and a null pointer in a write deletes. Steps within a test
 * build on each other, so their order matters.
 */
#include "APP/settings/AppProfile.h"
#include "APP/settings/NRegKey.h"
#include "APP/settings/NRegKeyEx.h"

#include "platform/sys/SysTestEnv.h"

// Adds nothing of its own; the temporary tree and the dump of the store used below come from the
// base.
class Profile : public SysTestEnv {};

TEST_F(Profile, RegKeyReadsWritesAndDeletes) {
    CNRegKey key;
    key.SetCompanyProduct("Korvex", "Lumora");
    EXPECT_FALSE(key.AppKeyExists());
    EXPECT_EQ(key.GetInt("ENVObject", "GridWidth", 50), 50);
    EXPECT_EQ(key.GetString("ENVObject", "Name", "dflt"), "dflt");
    EXPECT_TRUE(key.WriteInt("ENVObject", "GridWidth", -3));
    EXPECT_TRUE(key.WriteString("ENVObject", "Name", "表示"));
    // The zero in the middle would cut the block short if it were handled as text.
    const BYTE bytes[] = {1, 2, 0, 255};
    EXPECT_TRUE(key.WriteBinary("ENVObject", "Blob", bytes, sizeof bytes));
    EXPECT_TRUE(key.AppKeyExists());
    // Section names are matched without regard to case.
    EXPECT_TRUE(key.SectionExists("envobject"));
    EXPECT_EQ(key.GetInt("ENVObject", "GridWidth", 50), -3);
    EXPECT_EQ(key.GetString("ENVObject", "Name", "dflt"), "表示");
    // A value of another type reads as the default.
    EXPECT_EQ(key.GetInt("ENVObject", "Name", 8), 8);
    std::vector<BYTE> block;
    UINT size = 0;
    ASSERT_TRUE(key.GetBinary("ENVObject", "Blob", block, size));
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(block, std::vector<BYTE>(bytes, bytes + 4));
    // A failed read must also empty the block, which still holds the four bytes of the read
    // before.
    EXPECT_FALSE(key.GetBinary("ENVObject", "None", block, size));
    EXPECT_TRUE(block.empty());

    // A null value deletes that value, and a null name deletes the whole section.
    EXPECT_TRUE(key.WriteString("ENVObject", "Name", nullptr));
    EXPECT_EQ(key.GetString("ENVObject", "Name", "gone"), "gone");
    EXPECT_TRUE(key.WriteString("ENVObject", nullptr, nullptr));
    EXPECT_FALSE(key.SectionExists("ENVObject"));
}

TEST_F(Profile, SectionsAndDisplayPaths) {
    CNRegKey key;
    key.SetRoot(HKEY_LOCAL_MACHINE, nullptr);
    key.SetCompanyProduct("Korvex", "Lumora");
    key.SetSection("Base");
    EXPECT_EQ(key.MakeSectionPath(), "Base");
    key.SetSectionChild("Child");
    EXPECT_EQ(key.MakeSectionPath(), "Base\\Child");
    // A section passed in takes the place of the key's own section path, while null uses that
    // path. The flags choose the parts shown: the second call leaves out the product's path and
    // the value's name.
    EXPECT_EQ(key.GetPath("Sec", "Val", 0x3f), "HKLM\\Software\\Korvex\\Lumora\\Sec\\Val");
    EXPECT_EQ(key.GetPath(nullptr, "Val", 0x11), "HKLM\\Base\\Child");
    // Written through the null section and read back by the full name, which shows that both lead
    // to the same place.
    EXPECT_TRUE(key.WriteInt(nullptr, "N", 5));
    EXPECT_EQ(key.GetInt("Base\\Child", "N", 0), 5);
    // Without a base the child stands alone, with no leading backslash.
    key.SetSection(nullptr);
    key.SetSectionChild("Only");
    EXPECT_EQ(key.MakeSectionPath(), "Only");
    // Setting the version drops the section child and adds a level below the product's key.
    key.SetVersion("8.0");
    EXPECT_EQ(key.GetSectionChild(), "");
    EXPECT_TRUE(key.WriteInt("", "V", 1));
    EXPECT_TRUE(Registry::KeyExists(HKEY_LOCAL_MACHINE, "Software\\Korvex\\Lumora\\8.0"));

    std::string ini = m_tree.Path("settings.ini");
    // From here the same object works on the ini file, and a null section means its General
    // section.
    key.SetIniFile(ini.c_str());
    EXPECT_EQ(key.GetSectionBase(), "General");
    EXPECT_TRUE(key.WriteInt(nullptr, "Count", 12));
    EXPECT_EQ(key.GetInt(nullptr, "Count", 0), 12);
    EXPECT_EQ(key.GetPath(nullptr, "Count", 0x30), ini + "/[General]/Count");
    std::vector<BYTE> block;
    UINT size;
    EXPECT_FALSE(key.GetBinary(nullptr, "Count", block, size));
}

TEST_F(Profile, UserValuesWinMachineValuesServeAsFallback) {
    CNRegKeyEx both;
    both.SetCompanyProduct("Korvex", "Lumora");
    both.GetMachineStore().WriteString("", "AppDir", "/machine");
    both.GetMachineStore().WriteString("", "OnlyMachine", "m");
    both.GetMachineStore().WriteInt("", "StandardFolder", 1);
    EXPECT_EQ(both.GetString("", "AppDir", ""), "/machine");
    // The user's value hides the machine's without replacing it; the machine store is read
    // directly below to prove that.
    EXPECT_TRUE(both.WriteString("", "AppDir", "/user"));
    EXPECT_EQ(both.GetString("", "AppDir", ""), "/user");
    EXPECT_EQ(both.GetString("", "OnlyMachine", ""), "m");
    EXPECT_EQ(both.GetInt("", "StandardFolder", 0), 1);
    // The caller's default comes back only when neither store has the value.
    EXPECT_EQ(both.GetInt("", "Missing", 7), 7);
    // Writes never reach the machine store.
    EXPECT_EQ(both.GetMachineStore().GetString("", "AppDir", ""), "/machine");
    EXPECT_TRUE(both.SectionExists(""));
}

TEST_F(Profile, ApplicationProfileFunctions) {
    EXPECT_EQ(AppGetProfileInt("Settings", "Zoom", 100), 100u);
    EXPECT_EQ(AppGetProfileString("Settings", "Last", "none"), "none");
    EXPECT_TRUE(AppWriteProfileInt("Settings", "Zoom", 150));
    EXPECT_TRUE(AppWriteProfileString("Settings", "Last", "/a/b.qvd"));
    // Both the section and the value name are found whatever their case.
    EXPECT_EQ(AppGetProfileInt("settings", "zoom", 100), 150u);
    EXPECT_EQ(AppGetProfileString("SETTINGS", "LAST", "none"), "/a/b.qvd");
    EXPECT_NE(StoreText("HKEY_CURRENT_USER")
                  .find("[HKEY_CURRENT_USER\\Software\\Korvex\\Lumora\\Settings]"),
              std::string::npos);
    EXPECT_TRUE(AppWriteProfileString("Settings", "Last", nullptr));
    EXPECT_EQ(AppGetProfileString("Settings", "Last", "none"), "none");

    AppWriteProfileInt("DialogSize", "7001", 1);
    // A nested section makes sure that the whole branch is removed, while the zoom in the other
    // section has to survive.
    AppWriteProfileInt("DialogSize\\Nested", "x", 1);
    ClearDialogSizes();
    EXPECT_FALSE(Registry::KeyExists(HKEY_CURRENT_USER, "Software\\Korvex\\Lumora\\DialogSize"));
    EXPECT_EQ(AppGetProfileInt("Settings", "Zoom", 100), 150u);
    EXPECT_TRUE(AppWriteProfileString("Settings", nullptr, nullptr));
    EXPECT_FALSE(Registry::KeyExists(HKEY_CURRENT_USER, "Software\\Korvex\\Lumora\\Settings"));
    // Deleting reports failure both for a null path and for a key that does not exist.
    EXPECT_FALSE(DeleteRegTree(HKEY_CURRENT_USER, nullptr));
    EXPECT_FALSE(DeleteRegTree(HKEY_CURRENT_USER, "Software\\Missing"));
}
