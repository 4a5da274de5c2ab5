// Shared memory, special folders, %VARIABLE% expansion, libraries and INI files.
#include <cstring>
#include <unistd.h>

#include "SysTestEnv.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/Module.h"
#include "platform/sys/Registry.h"
#include "platform/sys/SharedMemory.h"
#include "platform/sys/ShellFolders.h"

// Gives its tests the fresh folders and environment variables of SysTestEnv. The shared memory and
// module tests need neither and use plain TEST.
class SystemServices : public SysTestEnv {};

TEST(SharedMemory, SecondOpenerSeesTheCreatorsBytesAndRealSize) {
    // Shared memory names are visible to other processes, so the process id keeps parallel runs
    // apart.
    std::string name = "lumora-test-" + std::to_string(getpid());
    CSharedMemory a, b;
    ASSERT_TRUE(a.Open(name, 64));
    EXPECT_FALSE(a.Existed());
    memcpy(a.data(), "hello", 5);
    ASSERT_TRUE(b.Open(name, 8));
    EXPECT_TRUE(b.Existed());
    // The second opener asked for 8 bytes but gets the 64 the creator made.
    EXPECT_EQ(b.size(), 64u);
    EXPECT_EQ(memcmp(b.data(), "hello", 5), 0);
    b.Close();
    // The creator closes last, and closing it again does no harm.
    a.Close();
    a.Close();
    // The creator's close removed the name: the next opener creates afresh.
    ASSERT_TRUE(b.Open(name, 8));
    EXPECT_FALSE(b.Existed());
    EXPECT_FALSE(a.Open("bad/name", 8));
    // A size of 0 is refused even while the name exists, held by b.
    EXPECT_FALSE(a.Open(name, 0));
}

TEST_F(SystemServices, ShellFoldersFollowUserDirs) {
    m_tree.WriteFile("config/user-dirs.dirs",
                     "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/ドキュメント\"\n"
                     "XDG_PICTURES_DIR=\"/srv/写真\"\nXDG_MUSIC_DIR=\"relative\"\n");
    std::string home = m_tree.Path("home");
    struct Case {
        int csidl;
        std::string expected;
    } cases[] = {
        {CSIDL_PERSONAL, home + "/ドキュメント"},
        {CSIDL_MYPICTURES, "/srv/写真"},
        {CSIDL_DESKTOPDIRECTORY, home + "/Desktop"},
        {CSIDL_APPDATA, m_tree.Path("data")},
        {CSIDL_PROGRAMS, m_tree.Path("data") + "/applications"},
        {CSIDL_COMMON_APPDATA, ""},
        {0x7f, ""},
    };
    // $HOME is replaced in the documents entry and the absolute pictures entry is taken as it
    // stands. Ids without a folder give an empty path.
    for (const Case& c : cases)
        EXPECT_EQ(GetSpecialFolderPath(c.csidl), c.expected) << c.csidl;
    // The music entry is a relative path, so it is ignored and the home folder is the answer.
    EXPECT_EQ(GetXdgUserDir("MUSIC"), home);
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(GetXdgDataHome(), home + "/.local/share");
}

TEST_F(SystemServices, ExpandsVariablesLikeWindows) {
    setenv("LUMORA_TEST_VAR", "/v", 1);
    // %ProgramFiles% is answered from this registry value, so it has to be written before the
    // cases run.
    ASSERT_TRUE(Registry::SetString(HKEY_LOCAL_MACHINE,
                                    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                                    "ProgramFilesDir", "/pf"));
    struct Case {
        const char* text;
        std::string expected;
    } cases[] = {
        {"%LUMORA_TEST_VAR%/x", "/v/x"},
        {"%lumora_test_var%", "/v"},
        {"%ProgramFiles%\\Lumora", "/pf\\Lumora"},
        {"%APPDATA%", m_tree.Path("data")},
        {"%USERPROFILE%", m_tree.Path("home")},
        {"%NO_SUCH_VAR%", "%NO_SUCH_VAR%"},
        {"100%", "100%"},
        {"%NO_SUCH%LUMORA_TEST_VAR%", "%NO_SUCH/v"},
        {"%%", "%%"},
        {"plain", "plain"},
    };
    // Names match in any case, and unknown ones stay as written. In "%NO_SUCH%LUMORA_TEST_VAR%"
    // the first name is unknown, so "%NO_SUCH" is copied and its closing "%" opens the next name,
    // which gives "%NO_SUCH/v".
    for (const Case& c : cases)
        EXPECT_EQ(ExpandEnvironmentPath(c.text), c.expected) << c.text;
}

TEST(Module, OwnFileAndLibrariesByAbsolutePathOnly) {
    std::string self = GetModuleFileName();
    // This is the file name of the test program, so it has to follow if the build target is
    // renamed.
    EXPECT_EQ(self.substr(self.rfind('/') + 1), "test_platform_sys");
    EXPECT_EQ(GetModuleFolder() + "/", GetModuleFolder(nullptr, true));
    // A bare library name is refused, even one the system's loader would find on its search path.
    EXPECT_EQ(LoadLibrary("libm.so.6"), nullptr);
    EXPECT_EQ(LoadLibrary(nullptr), nullptr);
    EXPECT_EQ(LoadLibrary("/nonexistent/lib.so"), nullptr);
}

TEST_F(SystemServices, IniFilesReadWriteAndDelete) {
    std::string ini = m_tree.WriteFile("x.ini", "[General]\r\nName = value \r\nNum=42abc\r\n"
                                                "[Other]\nQuoted=\"a b\"\n");
    const char* f = ini.c_str();
    EXPECT_EQ(GetPrivateProfileString("general", "NAME", "d", f), "value");
    EXPECT_EQ(GetPrivateProfileString("Other", "Quoted", "d", f), "a b");
    EXPECT_EQ(GetPrivateProfileString("General", "missing", "d", f), "d");
    // The size of 4 includes the closing zero, which leaves three characters of "value".
    EXPECT_EQ(GetPrivateProfileString("General", "Name", "d", f, 4), "val");
    EXPECT_EQ(GetPrivateProfileInt("General", "Num", 5, f), 42);
    // The default stands in for a missing key or file. A value that exists without leading digits
    // gives 0, and "42abc" gives 42.
    EXPECT_EQ(GetPrivateProfileInt("General", "Name", 5, f), 0);
    EXPECT_EQ(GetPrivateProfileInt("General", "none", 5, f), 5);
    EXPECT_EQ(GetPrivateProfileInt("General", "x", 5, m_tree.Path("missing.ini").c_str()), 5);

    EXPECT_TRUE(WritePrivateProfileString("General", "Num", "7", f));
    EXPECT_TRUE(WritePrivateProfileString("General", "New", "n", f));
    EXPECT_TRUE(WritePrivateProfileString("Third", "K", "v", f));
    // A null key deletes the whole section; a null value, as in the next call, deletes just that
    // key.
    EXPECT_TRUE(WritePrivateProfileString("Other", nullptr, nullptr, f));
    EXPECT_TRUE(WritePrivateProfileString("General", "Name", nullptr, f));
    EXPECT_EQ(GetPrivateProfileInt("General", "Num", 5, f), 7);
    EXPECT_EQ(GetPrivateProfileString("General", "New", "", f), "n");
    EXPECT_EQ(GetPrivateProfileString("Third", "K", "", f), "v");
    EXPECT_EQ(GetPrivateProfileString("Other", "Quoted", "gone", f), "gone");
    EXPECT_EQ(GetPrivateProfileString("General", "Name", "gone", f), "gone");
}
