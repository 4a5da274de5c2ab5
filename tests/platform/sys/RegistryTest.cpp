/*
 * Runs the registry calls against text stores on disk, through both the Windows-style functions
 * and the Registry helpers. A write goes to the store file of its root; a read looks there first
 * and, for the machine root, then in a system-wide file, while some shell folders are worked out
 * from the desktop settings. The tests inspect the files as well as the returned values, because
 * unknown lines, parallel writers and needless rewrites show only there.
 */
#include "platform/sys/Registry.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SysTestEnv.h"
#include "platform/sys/ShellFolders.h"

namespace {

class RegistryStore : public SysTestEnv {};

std::string Query(HKEY key, const char* name, DWORD* type = nullptr) {
    DWORD size = 0;
    if (RegQueryValueEx(key, name, nullptr, type, nullptr, &size) != ERROR_SUCCESS) return "<none>";
    std::string out(size, '\0');
    EXPECT_EQ(RegQueryValueEx(key, name, nullptr, type, reinterpret_cast<BYTE*>(out.data()), &size),
              ERROR_SUCCESS);
    return out;
}

} // namespace

TEST_F(RegistryStore, CreateSetQueryAndEnumerate) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Creates all the missing levels of the path in one call.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Korvex\\Lumora\\DialogSize", 0, nullptr,
                             0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    const char text[] = "表 and \"quotes\"";
    // sizeof counts the terminating zero, so it is stored too, and the comparison further down
    // must use the same length.
    ASSERT_EQ(
        RegSetValueEx(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
        ERROR_SUCCESS);
    DWORD d = 0x12345678;
    ASSERT_EQ(RegSetValueEx(key, "Num", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&d), 4),
              ERROR_SUCCESS);
    RegCloseKey(key);

    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\korvex", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    HKEY child = nullptr;
    // Opens relative to the handle of Software\Korvex, again in another case than the key was
    // created with.
    ASSERT_EQ(RegOpenKeyEx(key, "LUMORA\\dialogsize", 0, KEY_READ, &child), ERROR_SUCCESS);
    DWORD type = 0;
    EXPECT_EQ(Query(child, "text", &type), std::string(text, sizeof text));
    EXPECT_EQ(type, REG_SZ);
    // A buffer one byte short is refused with the size needed.
    char small[4];
    // Goes in as the room in the buffer and comes back as the size the value needs.
    DWORD size = sizeof small;
    EXPECT_EQ(
        RegQueryValueEx(child, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size),
        ERROR_MORE_DATA);
    EXPECT_EQ(size, sizeof text);
    DWORD got = 0;
    // The refused call has overwritten size, so it is set again.
    size = 4;
    EXPECT_EQ(RegQueryValueEx(child, "NUM", nullptr, &type, reinterpret_cast<BYTE*>(&got), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(got, 0x12345678u);
    EXPECT_EQ(Query(child, "missing"), "<none>");
    RegCloseKey(child);

    char name[64];
    DWORD nameSize = sizeof name;
    EXPECT_EQ(RegEnumKeyEx(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_STREQ(name, "Lumora");
    // The call before wrote the length of the name it found here; without the reset the next one
    // would be told of a shorter buffer.
    nameSize = sizeof name;
    EXPECT_EQ(RegEnumKeyEx(key, 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);

    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Nobody", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    // A failed open clears the handle, so the closed one from above cannot be used by mistake.
    EXPECT_EQ(key, nullptr);
    // The key appears in the file in the spelling it was created with, not in that of the later
    // opens.
    EXPECT_NE(StoreText("HKEY_CURRENT_USER")
                  .find("[HKEY_CURRENT_USER\\Software\\Korvex\\Lumora\\DialogSize]"),
              std::string::npos);
}

TEST_F(RegistryStore, AValueSetAsItIsLeavesTheStoreUnwritten) {
    // The program writes all its settings at exit, mostly unchanged: those
    // cost no synced rewrite of the store (a rewrite renames a new file in).
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Korvex\\Lumora\\ENVObject", 0, nullptr,
                             0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const auto set = [&](const char* name, DWORD type, const void* data, DWORD size) {
        return RegSetValueEx(key, name, 0, type, static_cast<const BYTE*>(data), size);
    };
    const std::string store = Registry::StoreFile(HKEY_CURRENT_USER);
    // A rewrite puts a new file in place, so a changed inode number shows that one happened. Zero
    // means the store could not be found.
    const auto inode = [&] {
        struct stat st {};
        return ::stat(store.c_str(), &st) == 0 ? st.st_ino : ino_t{0};
    };
    const DWORD one = 1, two = 2;
    const char text[] = "ラベル";
    ASSERT_EQ(set("Grid", REG_DWORD, &one, 4), ERROR_SUCCESS);
    ASSERT_EQ(set("Name", REG_SZ, text, sizeof text), ERROR_SUCCESS);
    const ino_t first = inode();
    const std::string before = StoreText("HKEY_CURRENT_USER");
    struct Case {
        const char* what;
        const char* name;
        DWORD type;
        const void* data;
        DWORD size;
        // Whether setting this value must replace the store file.
        bool rewrites;
    };
    // The order matters. The cases build on one another, and the two that write nothing must stay
    // first, because they compare the file with the text saved before the loop.
    const Case cases[] = {
        {"the same number", "Grid", REG_DWORD, &one, 4, false},
        {"the same text", "Name", REG_SZ, text, sizeof text, false},
        {"the same text under another case of its name", "NAME", REG_SZ, text, sizeof text, true},
        {"the same bytes as another type", "Grid", REG_BINARY, &one, 4, true},
        {"another number", "Grid", REG_DWORD, &two, 4, true},
        {"a new value", "Zoom", REG_DWORD, &one, 4, true},
    };
    ino_t last = first;
    for (const Case& c : cases) {
        ASSERT_EQ(set(c.name, c.type, c.data, c.size), ERROR_SUCCESS) << c.what;
        // Compared with the previous case, not the first: the old file still exists while its
        // successor is made, so those two must differ, whereas the number of an older, deleted
        // file may come back.
        EXPECT_EQ(inode() != last, c.rewrites) << c.what;
        if (!c.rewrites) {
            EXPECT_EQ(StoreText("HKEY_CURRENT_USER"), before) << c.what;
        }
        last = inode();
    }
    DWORD got = 0, type = 0, size = 4;
    EXPECT_EQ(RegQueryValueEx(key, "Grid", nullptr, &type, reinterpret_cast<BYTE*>(&got), &size),
              ERROR_SUCCESS);
    // The binary write in the table was followed by a number, so both the data and the type of the
    // later one must have won.
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(type, REG_DWORD);
    RegCloseKey(key);
}

TEST_F(RegistryStore, DeleteKeyNeedsALeafDeleteTreeTakesAll) {
    ASSERT_TRUE(Registry::SetString(HKEY_CURRENT_USER, "A\\B\\C", "v", "1"));
    ASSERT_TRUE(Registry::SetString(HKEY_CURRENT_USER, "A\\B", "v", "2"));
    // B still has C below it, so it is refused; C itself can go, and a second attempt no longer
    // finds it.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "a\\b"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "a\\b\\c"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "a\\b\\c"), ERROR_FILE_NOT_FOUND);
    // Makes C again with a key below it, so the tree call has more than one level to remove.
    ASSERT_TRUE(Registry::SetString(HKEY_CURRENT_USER, "A\\B\\C\\D", "v", "3"));
    EXPECT_EQ(RegDeleteTree(HKEY_CURRENT_USER, "A\\B"), ERROR_SUCCESS);
    EXPECT_FALSE(Registry::KeyExists(HKEY_CURRENT_USER, "A\\B"));
    // Only the named key and what lies below it go; its parent stays, though it holds nothing now.
    EXPECT_TRUE(Registry::KeyExists(HKEY_CURRENT_USER, "A"));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "A\\X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, "none"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryStore, MachineValuesFallBackToTheSystemWideStores) {
    // Holds two values, so that one can be overridden later while the other is still read from
    // here.
    m_tree.WriteFile("etc2/Lumora/HKEY_LOCAL_MACHINE.reg",
                     "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Korvex\\Lumora]\n"
                     "\"AppDir\"=\"/opt/lumora\"\n\"Only\"=\"machine\"\n");
    std::string text;
    EXPECT_TRUE(
        Registry::GetString(HKEY_LOCAL_MACHINE, "software\\korvex\\lumora", "AppDir", text));
    EXPECT_EQ(text, "/opt/lumora");
    // Goes to the user's own store, which is read first from now on.
    ASSERT_TRUE(
        Registry::SetString(HKEY_LOCAL_MACHINE, "Software\\Korvex\\Lumora", "AppDir", "/u"));
    EXPECT_TRUE(
        Registry::GetString(HKEY_LOCAL_MACHINE, "Software\\Korvex\\Lumora", "AppDir", text));
    EXPECT_EQ(text, "/u");
    // The fallback works value by value: the key now exists in the user's store, but a name
    // missing there is still looked up in the machine-wide file.
    EXPECT_TRUE(Registry::GetString(HKEY_LOCAL_MACHINE, "Software\\Korvex\\Lumora", "Only", text));
    EXPECT_EQ(text, "machine");
    // The machine-wide file is never written.
    EXPECT_EQ(ReadWholeFile(m_tree.Path("etc2/Lumora/HKEY_LOCAL_MACHINE.reg")).find("/u"),
              std::string::npos);
    // Other roots have no machine-wide copy.
    EXPECT_FALSE(Registry::KeyExists(HKEY_CURRENT_USER, "Software\\Korvex"));
}

TEST_F(RegistryStore, SystemFoldersComeFromXdgUnlessStored) {
    // Only the pictures folder is configured, with $HOME to be expanded. The other folders in the
    // table must fall back to defaults below the test's home and data folders.
    m_tree.WriteFile("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/ピクチャ\"\n");
    const char* shell = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    const char* current = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
    struct Case {
        HKEY root;
        const char* path;
        const char* name;
        std::string expected;
    } cases[] = {
        {HKEY_LOCAL_MACHINE, current, "ProgramFilesDir", m_tree.Path("data")},
        {HKEY_LOCAL_MACHINE, current, "CommonFilesDir", m_tree.Path("data")},
        {HKEY_CURRENT_USER, shell, "My Pictures", m_tree.Path("home") + "/ピクチャ"},
        {HKEY_CURRENT_USER, shell, "Personal", m_tree.Path("home")},
        {HKEY_CURRENT_USER, shell, "Desktop", m_tree.Path("home") + "/Desktop"},
        {HKEY_CURRENT_USER, shell, "Programs", m_tree.Path("data") + "/applications"},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_TRUE(Registry::GetString(c.root, c.path, c.name, text)) << c.name;
        EXPECT_EQ(text, c.expected) << c.name;
        // The key must seem to exist although nothing was stored in it.
        EXPECT_TRUE(Registry::KeyExists(c.root, c.path)) << c.name;
    }
    // A stored value wins over the one worked out, and is returned exactly as written.
    ASSERT_TRUE(Registry::SetString(HKEY_CURRENT_USER, shell, "Personal", "C:\\Docs"));
    std::string text;
    EXPECT_TRUE(Registry::GetString(HKEY_CURRENT_USER, shell, "personal", text));
    EXPECT_EQ(text, "C:\\Docs");
    // The worked-out folders belong to particular roots; the same path under another root has
    // none.
    EXPECT_FALSE(Registry::GetString(HKEY_CLASSES_ROOT, shell, "Personal", text));
}

TEST_F(RegistryStore, WritesKeepLinesTheyDoNotUnderstand) {
    // Besides one readable number, the store holds a value of an unknown type and a line that
    // deletes a key.
    WriteStore("HKEY_CURRENT_USER",
               "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"a\"=dword:1\n"
               "\"future\"=qword:0000000000000001\n[-HKEY_CURRENT_USER\\Gone]\n");
    // Adds a new value to force a rewrite, the moment at which unknown lines could be lost.
    ASSERT_TRUE(Registry::SetDword(HKEY_CURRENT_USER, "K", "b", 2));
    std::string text = StoreText("HKEY_CURRENT_USER");
    EXPECT_NE(text.find("\"future\"=qword:0000000000000001"), std::string::npos);
    EXPECT_NE(text.find("[-HKEY_CURRENT_USER\\Gone]"), std::string::npos);
    DWORD v = 0;
    EXPECT_TRUE(Registry::GetDword(HKEY_CURRENT_USER, "K", "a", v));
    EXPECT_EQ(v, 1u);
}

// Each write adds one value to a store both processes share. If reading, changing and replacing
// the file were not one locked step, a process could put back an older copy and drop what the
// other had just written.
TEST_F(RegistryStore, TwoProcessesWritingLoseNothing) {
    constexpr int kWrites = 200;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            bool ok = true;
            // The call stands before "&& ok" so that one failure does not stop the remaining
            // writes.
            for (int i = 0; i < kWrites; ++i)
                ok = Registry::SetDword(HKEY_CURRENT_USER, "Software\\Race",
                                        ("p" + std::to_string(c) + "_" + std::to_string(i)).c_str(),
                                        static_cast<DWORD>(i)) &&
                     ok;
            // Leaves without the exit handlers and output buffers copied from the parent, which
            // would otherwise run or be flushed twice. The status carries the result, since a
            // failed check in a child would not reach the parent's test.
            _exit(ok ? 0 : 1);
        }
    }
    // Both children must be done before the values are counted.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kWrites; ++i) {
            // Lies outside the written range of 0 to 199, so a variable left untouched cannot pass
            // for a value.
            DWORD v = 9999;
            std::string name = "p" + std::to_string(c) + "_" + std::to_string(i);
            ASSERT_TRUE(Registry::GetDword(HKEY_CURRENT_USER, "Software\\Race", name, v)) << name;
            EXPECT_EQ(v, static_cast<DWORD>(i));
        }
}

TEST_F(RegistryStore, BadHandlesAndRootsAreRefused) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(nullptr, "A", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
    // A null place for the result is refused even though the root is valid.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "A", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Registry::RootFromName("HKEY_LOCAL_MACHINE"), HKEY_LOCAL_MACHINE);
    // Unlike key paths, root names must match in case and in full; short forms are not known.
    EXPECT_EQ(Registry::RootFromName("hkey_local_machine"), nullptr);
    EXPECT_EQ(Registry::RootFromName("HKLM"), nullptr);
}

TEST_F(RegistryStore, AFreshAccountWithoutItsConfigurationFolderKeepsWhatIsWritten) {
    // Neither the configuration folder nor the home above it exists yet.
    const std::string home = m_tree.Path("new-home");
    // Without this variable the configuration folder is .config below HOME, which the next line
    // points at a folder that does not exist.
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", home.c_str(), 1);
    // Has to create the home, .config and Lumora folders before it can write the store.
    EXPECT_TRUE(Registry::SetString(HKEY_CURRENT_USER, "Software\\Fresh", "Dir", "/opt/x"));
    std::string text;
    EXPECT_TRUE(Registry::GetString(HKEY_CURRENT_USER, "Software\\Fresh", "Dir", text));
    EXPECT_EQ(text, "/opt/x");
    struct stat st {};
    ASSERT_EQ(stat((home + "/.config/Lumora").c_str(), &st), 0);
    // Only the owner may enter the new folder; the mask leaves out the file type bits of st_mode.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}
