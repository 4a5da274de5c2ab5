/*
 * Tests the way from paths stored in documents, with backslashes and cp932 bytes, to native UTF-8
 * paths and back, then the lookup of files whose names differ in case, and finally private
 * temporary files. The conversions are pure string work and run from tables. The lookup needs real
 * folders, which its test makes under the test folder, and that must also be the working folder
 * for the relative cases. The temporary file test points TMPDIR at a folder of its own and unsets
 * it at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Paths.h"
#include "platform/core/TempFile.h"
#include "platform/core/TextCodec.h"

namespace {

void Touch(const std::string& path) {
    std::ofstream(path) << "x";
}

// Looks at the name itself without following a link, so a link whose target is gone still counts
// as there.
bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

// The second byte of both characters equals a backslash, so the conversion has to step by whole
// characters; splitting at every 5C would break 表 in two. A relative path is put under the
// application folder, while one with a drive or a leading backslash ignores it.
TEST(Paths, StoredToNative) {
    // Stored bytes written out by hand: 表 is 95 5C, ソ is 83 5C.
    struct Case {
        const char* stored;
        const char* appDir;
        const char* native;
    } cases[] = {
        {"FormData\\A4.fdf", "/opt/app", "/opt/app/FormData/A4.fdf"},
        {"FormData\\A4.fdf", "/opt/app/", "/opt/app/FormData/A4.fdf"},
        {"OBJFRM\\MASK\\MSK0001.EMF", "", "OBJFRM/MASK/MSK0001.EMF"},
        {"\x95\x5c\\x.bmp", "", "表/x.bmp"},
        {"\x83\x5c\\\x95\x5c", "", "ソ/表"},
        {"\x83\x5c\x95\x5c.bmp", "/a", "/a/ソ表.bmp"},
        {"C:\\Program Files\\a.bmp", "/opt/app", "/Program Files/a.bmp"},
        {"d:pic.bmp", "", "/pic.bmp"},
        {"\\\\server\\share\\b", "", "//server/share/b"},
        {"\\home\\u\\p.jpg", "/opt/app", "/home/u/p.jpg"},
        {"a/b", "", "a/b"},
        {"a\\\x95", "", "a/"}, // a lead byte cut off at the end is dropped
        {"", "/opt/app", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StoredPathToNative(c.stored, c.appDir), c.native) << c.stored;
}

// The application folder is removed only where a whole folder name matches: /opt/app2 merely
// begins with the same letters, and /opt/app itself would leave nothing, so both stay absolute.
TEST(Paths, NativeToStoredAndBack) {
    struct Case {
        const char* native;
        const char* appDir;
        const char* stored;
    } cases[] = {
        {"/opt/app/FormData/A4.fdf", "/opt/app", "FormData\\A4.fdf"},
        {"/opt/app/FormData/A4.fdf", "/opt/app/", "FormData\\A4.fdf"},
        {"/opt/app2/x.bmp", "/opt/app", "\\opt\\app2\\x.bmp"},
        {"/opt/app", "/opt/app", "\\opt\\app"},
        {"表/x.bmp", "", "\x95\x5c\\x.bmp"},
        {"/opt/app/サンプル画像/フレーム/FRM0001.BMP", "/opt/app",
         "\x83\x54\x83\x93\x83\x76\x83\x8b\x89\xe6\x91\x9c\\\x83\x74\x83\x8c\x81\x5b\x83\x80\\FRM00"
         "01.BMP"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NativePathToStored(c.native, c.appDir), c.stored) << c.native;
        // The same row is read backwards, so what is stored for a document leads to the same file
        // again.
        EXPECT_EQ(StoredPathToNative(c.stored, c.appDir), c.native) << c.native;
    }
    EXPECT_EQ(MakeRelativeTo("/a/bc", "/a/b"), "/a/bc");
    EXPECT_EQ(MakeRelativeTo("/a/b/c", "/a/b"), "c");
    // The root already ends in the separator, so no second one is expected after it.
    EXPECT_EQ(MakeRelativeTo("/x", "/"), "x");
    // The code page has no such character, so a question mark replaces it. That can't be undone,
    // which keeps this case out of the table above.
    EXPECT_EQ(NativePathToStored("a/😀.bmp"), "a\\?.bmp");
}

TEST(Paths, CaseInsensitiveLookupOfExistingNames) {
    const std::string root = std::string(LUMORA_TEST_TMPDIR) + "/ci";
    // The empty entry makes the root itself, and parents stand before their children, because
    // mkdir makes one level at a time. Folders left by an earlier run do no harm, as its result is
    // ignored.
    for (const char* dir : {"", "/OBJFRM", "/OBJFRM/MASK", "/サンプル画像",
                            "/サンプル画像/フレーム", "/dup", "/Ｆｕｌｌ"})
        ::mkdir((root + dir).c_str(), 0700);
    // The two names in /dup differ in case alone, so the test needs a file system that tells them
    // apart.
    for (const char* file : {"/OBJFRM/MASK/MSK0001.EMF", "/Server.log",
                             "/サンプル画像/フレーム/FRM0001.BMP", "/dup/abc", "/dup/ABC"})
        Touch(root + file);

    struct Case {
        const char* asked;
        const char* found; // "" for none
    } cases[] = {
        {"/objfrm/mask/msk0001.emf", "/OBJFRM/MASK/MSK0001.EMF"},
        {"/OBJFRM/MASK/MSK0001.EMF", "/OBJFRM/MASK/MSK0001.EMF"},
        {"/server.LOG", "/Server.log"},
        {"/サンプル画像/フレーム/frm0001.bmp", "/サンプル画像/フレーム/FRM0001.BMP"},
        {"/dup/abc", "/dup/abc"}, // the exact name first
        {"/dup/Abc", "/dup/ABC"}, // else the first in byte order
        {"/objfrm//mask/", "/OBJFRM/MASK"},
        {"/ｆｕｌｌ", ""},    // only ASCII letters fold
        {"/Server.log/", ""}, // a trailing '/' asks for a folder
        {"/objfrm/missing.emf", ""},
    };
    for (const Case& c : cases) {
        std::string expected = *c.found ? root + c.found : "";
        EXPECT_EQ(FindPathCaseInsensitive(root + c.asked), expected) << c.asked;
    }
    // Relative to the working folder, which the tests run in.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The two lookups below start from "CI", which matches the ci folder only if the tests run in
    // its parent.
    ASSERT_EQ(std::string(cwd), LUMORA_TEST_TMPDIR);
    EXPECT_EQ(FindPathCaseInsensitive("CI/server.log"), "ci/Server.log");
    EXPECT_EQ(FindPathCaseInsensitive(""), "");

    // Where the lookup gives nothing for a missing name, this one corrects the part that exists
    // and keeps the rest as asked, so it can name a file about to be created. A trailing slash and
    // ".." come through unchanged.
    EXPECT_EQ(ResolvePathCaseInsensitive(root + "/objfrm/mask/NEW.EMF"),
              root + "/OBJFRM/MASK/NEW.EMF");
    EXPECT_EQ(ResolvePathCaseInsensitive(root + "/objfrm/a/b/"), root + "/OBJFRM/a/b/");
    EXPECT_EQ(ResolvePathCaseInsensitive("ci/objfrm/../server.log"), "ci/OBJFRM/../Server.log");
}

TEST(TempFile, PrivateFilesWithAPrefix) {
    const std::string folder = std::string(LUMORA_TEST_TMPDIR) + "/tmpfolder";
    ::mkdir(folder.c_str(), 0700);
    ::setenv("TMPDIR", folder.c_str(), 1);
    EXPECT_EQ(GetTempFolder(), folder);

    int fd = -1;
    // With a descriptor asked for, the file comes back open and the caller closes it; the call
    // below asks for the name alone.
    std::string a = CreatePrivateTempFile("vrn", "", &fd);
    std::string b = CreatePrivateTempFile("vrn");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    // rfind with position 0 can match only at the start, so this checks the folder and prefix
    // together.
    EXPECT_EQ(a.rfind(folder + "/vrn", 0), 0u);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, "abc", 3), 3);
    ::close(fd);
    struct stat st;
    ASSERT_EQ(::stat(a.c_str(), &st), 0);
    // Read and write for the owner and nothing for anyone else; the folder below adds the search
    // bit, giving 0700.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 3);
    ::unlink(a.c_str());
    ::unlink(b.c_str());

    std::string withSuffix = CreatePrivateTempFile("vrn", ".bmp");
    EXPECT_TRUE(withSuffix.ends_with(".bmp"));
    ::unlink(withSuffix.c_str());
    // A prefix with a slash could lead out of the folder, so it is refused with an empty name. A
    // missing folder gives the same result and is not created.
    EXPECT_EQ(CreatePrivateTempFile("../vrn"), "");
    EXPECT_EQ(CreatePrivateTempFile("vrn", "", nullptr, folder + "/missing"), "");

    std::string dir = CreatePrivateTempFolder("vrn");
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ::rmdir(dir.c_str());

    std::string kept;
    {
        CTempFile t("vrn");
        ASSERT_TRUE(t.IsValid());
        EXPECT_TRUE(t.WriteAll("hello", 5));
        // A copy of the path, since it is needed after the object and its file are gone.
        kept = t.GetPath();
        EXPECT_TRUE(Exists(kept));
        // Moving hands the file over: t no longer holds it, and moved removes it when the block
        // ends.
        CTempFile moved = std::move(t);
        EXPECT_FALSE(t.IsValid());
    }
    EXPECT_FALSE(Exists(kept));
    {
        CTempFile t("vrn");
        // Release gives up the file along with its path, so it outlives the object and the test
        // must unlink it.
        kept = t.Release();
    }
    EXPECT_TRUE(Exists(kept));
    ::unlink(kept.c_str());
    ::unsetenv("TMPDIR");
}
