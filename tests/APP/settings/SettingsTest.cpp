/*
 * Checks that settings survive a save and a load, that empty or out-of-range stored values do not
 * replace good ones, and that folders resolve in a fixed order of preference. The tests mostly
 * write raw values through the profile functions or a key store and then load a fresh object, so
 * what is compared comes from storage and not from memory. The folder tests build on the same
 * fixture, adding product names and a documents folder. They call Resolve after changing a store
 * and before reading the paths.
 */
#include <climits>

#include "APP/settings/AppProfile.h"
#include "APP/settings/CommonEnv.h"
#include "APP/settings/DocumentSettings.h"
#include "APP/settings/ENVObject.h"
#include "APP/settings/NRegKeyEx.h"
#include "document/DocSettings.h"
#include "document/papers/FormField.h"
#include "platform/archive/Archive.h"
#include "platform/archive/MemFile.h"
#include "platform/sys/Module.h"
#include "platform/sys/SysTestEnv.h"
#include "platform/ui/Resources.h"
#include "resources/lumora/LumoraResources.h"

class Settings : public SysTestEnv {
protected:
    ScopedResourceModule m_resources{LumoraResourceModule()};
};

TEST_F(Settings, FirstRunAndDefaults) {
    CENVObject env;
    // Nothing has been saved yet, so this load reports a first run and fills in the defaults. The
    // Save below is what makes the next load an ordinary one.
    env.Load();
    EXPECT_TRUE(env.m_bFirstRun);
    EXPECT_EQ(env.m_bAutoUpdate, 1);
    EXPECT_EQ(env.m_nGridWidth, 50);
    EXPECT_EQ(env.m_bNetOrThick, 1);
    EXPECT_EQ(env.m_strAutoUpdateUrl, "");
    env.m_bGridEnable = 1;
    env.m_nUniDrv = 2;
    // The array counts from 0 but the stored keys count from 1, so index 9 is read back under
    // "10:".
    env.m_sysField.m_texts[9] = "十番目";
    env.Save();

    CENVObject again;
    again.Load();
    EXPECT_FALSE(again.m_bFirstRun);
    EXPECT_EQ(again.m_bGridEnable, 1);
    EXPECT_EQ(again.m_nUniDrv, 2);
    EXPECT_EQ(again.m_sysField.m_texts[9], "十番目");
    EXPECT_EQ(AppGetProfileString("SysField", "10:", "x"), "十番目");
    // An unset text is stored as an empty string. Had the key been left out, the fallback "x"
    // would come back.
    EXPECT_EQ(AppGetProfileString("SysField", "1:", "x"), "");
    // The addresses are never written.
    EXPECT_EQ(AppGetProfileString("ENVObject", "RssUrl", "none"), "none");
}

TEST_F(Settings, AddressesReplaceDefaultsOnlyWhenNotEmpty) {
    AppWriteProfileString("ENVObject", "RssUrl", "");
    AppWriteProfileString("ENVObject", "WebTemplateUrl", "https://example.test/t.rbx");
    CENVObject env;
    // Set before Load, since the point is that an empty stored address leaves the present value
    // alone while a filled one replaces it.
    env.m_strRssUrl = "built-in";
    env.Load();
    EXPECT_EQ(env.m_strRssUrl, "built-in");
    EXPECT_EQ(env.m_strWebTemplateUrl, "https://example.test/t.rbx");
}

TEST_F(Settings, GridWidthIsClampedOnLoad) {
    // The range is 10 to 1000 with both ends allowed: 9 becomes 10 and 1001 becomes 1000. Negative
    // numbers go to 10; read as unsigned they would be huge and end at 1000 instead.
    struct Case {
        int stored;
        int expected;
    } cases[] = {{0, 10},      {9, 10},       {10, 10}, {50, 50},     {1000, 1000},
                 {1001, 1000}, {65535, 1000}, {-5, 10}, {INT_MIN, 10}};
    for (const Case& c : cases) {
        AppWriteProfileInt("ENVObject", "GridWidth", c.stored);
        CENVObject env;
        env.Load();
        EXPECT_EQ(env.m_nGridWidth, c.expected) << c.stored;
    }
}

TEST_F(Settings, FieldTextsSerializeInOrder) {
    CSysField sys;
    CFormField form;
    // Each slot gets a different text, so a swapped or skipped slot shows up after loading.
    for (int i = 0; i < CSysField::kCount; ++i)
        sys.m_texts[i] = "s" + std::to_string(i);
    for (int i = 0; i < CFormField::kCount; ++i)
        form.m_texts[i] = "表" + std::to_string(i);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        sys.Serialize(ar);
        form.Serialize(ar);
        // Closing writes out what the archive still buffers; the file is rewound and read only
        // after that.
        ar.Close();
    }
    file.SeekToBegin();
    CSysField sys2;
    CFormField form2;
    {
        CArchive ar(&file, CArchive::load);
        // The load follows the order of the store, system fields first. Swapping the two calls
        // would put texts into the wrong object.
        sys2.Serialize(ar);
        form2.Serialize(ar);
    }
    for (int i = 0; i < CSysField::kCount; ++i)
        EXPECT_EQ(sys2.m_texts[i], sys.m_texts[i]);
    for (int i = 0; i < CFormField::kCount; ++i)
        EXPECT_EQ(form2.m_texts[i], form.m_texts[i]);
    CFormField copy;
    copy.CopyFrom(form);
    EXPECT_EQ(copy.m_texts[19], "表19");
    CSysField sysCopy;
    sysCopy.CopyFrom(sys);
    EXPECT_EQ(sysCopy.m_texts[0], "s0");
    // The first text's length prefix is one byte, then its CP932 bytes.
    EXPECT_EQ(file.GetLength(), static_cast<ULONGLONG>(10 * 3 + 10 * 4 + 10 * 5));
}

TEST_F(Settings, DocumentSettingsReadTheProfile) {
    InstallDocumentSettingsReader();
    EXPECT_EQ(NetOrThickSetting(), 1);
    EXPECT_EQ(ForcePrintDpiSetting(), 300);
    // The reader is not installed again after these writes, yet the new values are returned: the
    // profile is read at each call and not cached at installation.
    AppWriteProfileInt("ENVObject", "NetOrThick", 0);
    AppWriteProfileInt("", "ForcePrintDPI", 600);
    AppWriteProfileInt("", "CCB", 1);
    EXPECT_EQ(NetOrThickSetting(), 0);
    EXPECT_EQ(ForcePrintDpiSetting(), 600);
    EXPECT_EQ(CompatibleBitmapSetting(), 1);
    EXPECT_EQ(DpiFixSetting(), 1);
    // The reader is set through a free function and would outlast this fixture, so it is taken out
    // for the tests that follow.
    SetDocumentSettingReader(nullptr);
}

class Folders : public Settings {
protected:
    void SetUp() override {
        // The base set-up runs first, before the folder tree is written to.
        Settings::SetUp();
        m_tree.WriteFile("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/文書\"\n");
        m_env.SetNames("Korvex", "Lumora");
    }
    std::string Home(const std::string& rel) const { return m_tree.Path("home/" + rel); }

    // The lambda is called on the spot, so the member already has its company and product when the
    // test body first uses a store.
    CNRegKeyEx m_keys = [] {
        CNRegKeyEx k;
        k.SetCompanyProduct("Korvex", "Lumora");
        return k;
    }();
    CCommonEnv m_env;
};

TEST_F(Folders, DefaultsFollowTheProgramAndTheDocuments) {
    m_env.Resolve();
    EXPECT_EQ(m_env.GetAppDir(), GetModuleFolder());
    EXPECT_EQ(m_env.GetAppDataDir(), GetModuleFolder());
    // Documents joined with the product only, without the company.
    EXPECT_EQ(m_env.GetUserDataDir(), Home("文書/Lumora"));
    // The test itself never writes this value: working out the folders stores the data folder in
    // the user's store as a side effect.
    EXPECT_EQ(m_keys.GetUserStore().GetString("", "AppLastDataDir", ""), GetModuleFolder());
}

TEST_F(Folders, StoredValuesExpandAndUserWins) {
    setenv("LUMORA_BASE", m_tree.Path("base").c_str(), 1);
    // The variable is expanded and the backslash turned into a slash, giving base/machine.
    m_keys.GetMachineStore().WriteString("", "AppDir", "%LUMORA_BASE%\\machine");
    m_keys.GetMachineStore().WriteString("", "UserDataDir", m_tree.Path("userdata").c_str());
    m_env.Resolve();
    EXPECT_EQ(m_env.GetAppDir(), m_tree.Path("base/machine"));
    EXPECT_EQ(m_env.GetUserDataDir(), m_tree.Path("userdata"));
    // The machine store still holds its own AppDir, so the next Resolve shows that the user's
    // value takes precedence. The data folder has no stored value and follows the program folder.
    m_keys.WriteString("", "AppDir", m_tree.Path("user").c_str());
    m_env.Resolve();
    EXPECT_EQ(m_env.GetAppDir(), m_tree.Path("user"));
    EXPECT_EQ(m_env.GetAppDataDir(), m_tree.Path("user"));
    // The application folder is created on use, the others only when asked.
    EXPECT_EQ(m_env.GetAppDir("sub"), m_tree.Path("user/sub"));
    EXPECT_TRUE(std::filesystem::is_directory(m_tree.Path("user/sub")));
    EXPECT_EQ(m_env.GetUserDataDir("x", FALSE), m_tree.Path("userdata/x"));
    EXPECT_FALSE(std::filesystem::exists(m_tree.Path("userdata/x")));
    EXPECT_EQ(m_env.GetUserDataDir("x", TRUE), m_tree.Path("userdata/x"));
    EXPECT_TRUE(std::filesystem::is_directory(m_tree.Path("userdata/x")));
    // A string id: 861 is "cache\invd".
    EXPECT_EQ(m_env.GetAppDataDir(861U, FALSE), m_tree.Path("user/cache/invd"));
}

TEST_F(Folders, ProgramFilesReferenceExpands) {
    // "ProgramFilesDir" is answered from $XDG_DATA_HOME when no store holds it.
    m_keys.GetMachineStore().WriteString("", "AppDir", "%ProgramFiles%\\Lumora");
    m_env.Resolve();
    EXPECT_EQ(m_env.GetAppDir(), m_tree.Path("data/Lumora"));
}

TEST_F(Folders, StandardFolderUsesTheUsersDataFolder) {
    m_keys.GetMachineStore().WriteInt("", "StandardFolder", 1);
    m_env.Resolve();
    // No common application-data folder exists here: the data stays with the program.
    EXPECT_EQ(m_env.GetAppDataDir(), m_env.GetAppDir());
    // Here the company is part of the path, unlike the default under the documents folder, which
    // joins the product alone.
    EXPECT_EQ(m_env.GetUserDataDir(), m_tree.Path("data/Korvex/Lumora"));
}
