/*
 * Checks the small helpers of the application with tables of inputs and expected answers: fitting
 * a size into a box, taking apart and lower-casing text, and judging paths against a folder. The
 * path lookups that touch the disk run inside a temporary tree. The address opener is checked by
 * standing in for the desktop: a catcher object is registered as the handler, and what reaches it
 * is counted.
 */
#include "APP/app/AppUtil.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QObject>
#include <QUrl>

#include "platform/sys/SysTestEnv.h"
#include "platform/ui/Resources.h"
#include "resources/lumora/LumoraResources.h"

TEST(AppUtility, FitSizeKeepAspect) {
    // W and H are the box, w and h the size fitted into it; a box side of 0 sets no limit, so
    // 200x100 into 0x50 gives 100x50 at 50 percent. With cap set, percentIn limits the size but
    // not the reported percentage: 100x100 into 250x250 stays 100x100 at 100, yet reports 250. A
    // side does not shrink below 1, as 1000x1 into 10x10 shows.
    struct Case {
        int W, H, w, h;
        double percentIn;
        BOOL cap;
        int rw, rh;
        double percentOut;
    } cases[] = {
        {0, 0, 40, 10, 77.0, FALSE, 0, 0, 77.0},
        {100, 100, 400, 100, 0.0, FALSE, 100, 25, 25.0},
        {300, 100, 100, 100, 0.0, FALSE, 100, 100, 100.0},
        {0, 50, 200, 100, 0.0, FALSE, 100, 50, 50.0},
        {250, 250, 100, 100, 100.0, TRUE, 100, 100, 250.0},
        {250, 250, 100, 100, 300.0, TRUE, 250, 250, 250.0},
        {10, 10, 1000, 1, 0.0, FALSE, 10, 1, 1.0},
        {10, 10, 0, 0, 0.0, FALSE, 1, 10, 0.0},
    };
    for (const Case& c : cases) {
        // The percentage goes in and comes out through one pointer, so each case works on its own
        // copy.
        double percent = c.percentIn;
        FitSize r = apputil::FitSizeKeepAspect(c.W, c.H, c.w, c.h, &percent, c.cap);
        EXPECT_EQ(r.width, c.rw) << c.W << "x" << c.H << " " << c.w << "x" << c.h;
        EXPECT_EQ(r.height, c.rh) << c.W << "x" << c.H << " " << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(percent, c.percentOut) << c.W << "x" << c.H << " " << c.w << "x" << c.h;
    }
    FitSize r = apputil::FitSizeKeepAspect(100, 100, 400, 100);
    EXPECT_EQ(r.height, 25);
}

TEST(AppUtility, TextHelpers) {
    struct Case {
        const char* text;
        const char* segment;
    } cases[] = {{"noslash", ""},
                 {"http://h/a/file.xml", "file.xml"},
                 {"http://h/a/", "a"},
                 {"a/", "a"},
                 {"/", ""},
                 {"a/b", "b"}};
    // One trailing slash is skipped before the last segment is taken, so "a/" gives "a"; text with
    // no slash gives nothing.
    for (const Case& c : cases)
        EXPECT_EQ(GetLastUrlSegment(c.text), c.segment) << c.text;
    // Only the Latin letters change; the multi-byte character between them must come through
    // whole.
    std::string a = "ABC表Def", b = "XyZ";
    LowerCaseBoth(a, b);
    EXPECT_EQ(a, "abc表def");
    EXPECT_EQ(b, "xyz");
    ScopedResourceModule resources(LumoraResourceModule());
    EXPECT_EQ(LoadResString(57344), "Lumora");
    EXPECT_EQ(LoadResString(65000), "");
}

TEST(AppUtility, PathsAgainstTheApplicationFolder) {
    struct Under {
        const char* path;
        BOOL under;
        const char* relative;
    } cases[] = {
        {"/a/lumora/x.qvd", TRUE, "/x.qvd"},
        {"/A/LUMORA/Sub/X.qvd", TRUE, "/Sub/X.qvd"},
        {"/a/lumora", TRUE, ""},
        {"/a/lumora2/x.qvd", FALSE, "/a/lumora2/x.qvd"},
        {"/b/a/lumora/x", FALSE, "/b/a/lumora/x"},
        {"relative/x", FALSE, "relative/x"},
    };
    // Letter case is ignored but folder names must match whole: "/a/lumora2" shares the prefix and
    // is still outside. A path outside comes back unchanged, one inside keeps its leading slash.
    for (const Under& c : cases) {
        EXPECT_EQ(IsUnderAppDir(c.path, "/a/lumora"), c.under) << c.path;
        EXPECT_EQ(IsUnderAppDir(c.path, "/a/lumora/"), c.under) << c.path;
        EXPECT_EQ(MakeRelativeToAppDir(c.path, "/a/Lumora"), c.relative) << c.path;
    }
    struct Abs {
        const char* path;
        BOOL absolute;
    } abs[] = {{"\\\\server\\share", TRUE},
               {"C:\\x", TRUE},
               {"c:", TRUE},
               {"\\single", FALSE},
               {"/", TRUE},
               {"/usr", TRUE},
               {"x", FALSE},
               {"", FALSE},
               {"rel/x", FALSE}};
    // A drive letter counts as absolute even without a slash, a single leading backslash does not;
    // the empty path counts as relative.
    for (const Abs& c : abs) {
        EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << c.path;
        EXPECT_EQ(IsRelativePath(c.path), !c.absolute) << c.path;
    }
}

class AppUtilityFolders : public SysTestEnv {};

TEST_F(AppUtilityFolders, LongPathAndPictures) {
    m_tree.WriteFile("Mixed/Case File.TXT", "x");
    // The lookup ignores letter case and answers with the spelling on disk; a missing file gives
    // an empty string.
    EXPECT_EQ(GetLongPath(m_tree.Path("mixed/case file.txt")), m_tree.Path("Mixed/Case File.TXT"));
    EXPECT_EQ(GetLongPath(m_tree.Path("Mixed/none.txt")), "");
    m_tree.WriteFile("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/画像\"\n");
    EXPECT_EQ(GetMyPicturesFolder(), m_tree.Path("home/画像"));
}

namespace {

// The desktop services call the handler by its slot name, which needs the meta-object data from
// Q_OBJECT and the .moc include at the end.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.push_back(url); }
};

} // namespace

TEST(AppUtility, OpenUrlHandsOnlyWebAddressesToTheDesktop) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    // Catching file addresses too means that one let through would raise the count below.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    EXPECT_TRUE(OpenURL("https://example.test/page?q=1"));
    EXPECT_TRUE(OpenURL("HTTP://example.test/"));
    for (const char* refused : {"", "file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm",
                                "ftp://example.test/x", "http://", "mailto:a@b.test"})
        EXPECT_FALSE(OpenURL(refused)) << refused;
    EXPECT_FALSE(OpenURL(nullptr));
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0].toString().toStdString(), "https://example.test/page?q=1");
    // Handlers are registered for the whole process, so they are removed before the local catcher
    // goes away.
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("file");
}

#include "UtilityTest.moc"
