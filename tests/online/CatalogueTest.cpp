// The web catalogues: reading the lists, keys and path comparisons, the
// thumbnail cache (pruning and synchronising), choosing and downloading an
// item through a stand-in dialog, clearing the caches.
#include <sys/stat.h>

#include "OnlineTestSupport.h"
#include "online/RssItemHandler.h"
#include "online/WebCatalogue.h"
#include "online/WebDlManager.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ScriptedResponder.h"

namespace {

// Wraps the given items in the smallest list the reader takes.
std::string List(const std::string& items) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel>" + items +
           "</channel></rss>\n";
}

// The thumbnail's address travels in the comments element. Nothing is escaped, so a test can pass
// entities or CDATA in a title. The line breaks between the elements are deliberate: a reader that
// collects text carelessly would add them to a value.
std::string Item(const std::string& category, const std::string& title,
                 const std::vector<std::string>& links = {"http://h/f.qvt"},
                 const std::string& thumb = "http://h/t.png") {
    std::string s = "<item>\n  <title>" + title + "</title>\n  <category>" + category +
                    "</category>\n  <comments>" + thumb + "</comments>\n";
    for (const std::string& l : links)
        s += "  <link>" + l + "</link>\n";
    return s + "</item>\n";
}

// A key is category, slash and title, in lower case with backslashes turned round. A separator
// already at the category's end is not doubled, and an empty category adds none. The comparisons
// do not trim, so a trailing slash makes two paths differ.
TEST(CatalogPath, KeysAndComparisonsIgnoreCaseAndSeparator) {
    EXPECT_EQ(CatalogKey("cards/birthday", "cake01"), "cards/birthday/cake01");
    EXPECT_EQ(CatalogKey("Cards\\Birthday\\", "Cake01"), "cards/birthday/cake01");
    EXPECT_EQ(CatalogKey("", "top"), "top");
    EXPECT_TRUE(CatalogPathEquals("A\\b/C", "a/B\\c"));
    EXPECT_FALSE(CatalogPathEquals("a/b", "a/b/"));
    // The path comes first and the prefix second, so the shorter path below does not begin with
    // the longer one.
    EXPECT_TRUE(CatalogPathBeginsWith("Cards\\Birthday", "cards/"));
    EXPECT_FALSE(CatalogPathBeginsWith("cards", "cards/birthday"));
    // Non-ASCII letters are names of their own.
    EXPECT_FALSE(CatalogPathEquals("\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9"));
}

// An item's category, title and links become local paths, so one that could leave the catalogue's
// folder is dropped as a whole. Of the 14 items nine go for that reason and one replaces an
// earlier one of the same key, which leaves four.
TEST(CatalogList, ItemsAreReadWholeAndUnsafeOnesDropped) {
    TempTree tree;
    const std::string xml =
        List(Item("cards/birthday", "cake01") +
             Item("cards/birthday", "Tom &amp; Jerry <![CDATA[x]]>",
                  {"http://h/a.qvt", "", "http://h/b.qvt"}) +
             "<item><title></title>\n  <category>empty</category><comments/>\n</item>" +
             Item("../up", "a") + Item("cards/../../up", "b") + Item("/abs", "c") +
             Item("\\abs", "d") + Item("C:windows", "e") + Item("ok", "a/b") + Item("ok", "a\\b") +
             Item("ok", "..") + Item("ok", "lastlink", {"http://h/x.qvt", "http://h/.."}) +
             Item("ok", "..x") + Item("CARDS\\Birthday", "Cake01", {"http://h/replaced.qvt"}));
    CWebDlManager manager;
    ASSERT_EQ(manager.Load(tree.WriteFile("list.xml", xml)), 4);

    const CWebDlRss* cake = manager.Find("Cards/Birthday/CAKE01");
    ASSERT_NE(cake, nullptr);
    // The later item of one key replaced the earlier.
    EXPECT_EQ(cake->GetCategory(), "CARDS\\Birthday");
    // The links of the replaced item are gone too; the two are not merged.
    EXPECT_EQ(cake->GetLinks(), std::vector<std::string>{"http://h/replaced.qvt"});

    // The entity and the CDATA section are both resolved into one title, Tom & Jerry x, before the
    // key is made from it.
    const CWebDlRss* tom = manager.Find("cards/birthday/tom & jerry x");
    ASSERT_NE(tom, nullptr);
    // The empty link between the two is skipped and the order of the others kept.
    EXPECT_EQ(tom->GetLinks(), (std::vector<std::string>{"http://h/a.qvt", "http://h/b.qvt"}));
    EXPECT_EQ(tom->GetComments(), "http://h/t.png");

    // White space after an empty element is nobody's value.
    const CWebDlRss* empty = manager.Find("empty/");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetTitle(), "");
    EXPECT_EQ(empty->GetComments(), "");
    EXPECT_TRUE(empty->GetLinks().empty());

    // Two dots at the start of a longer name are an ordinary name; only the name that is nothing
    // but two dots is refused.
    EXPECT_NE(manager.Find("ok/..x"), nullptr);
    EXPECT_TRUE(manager.HasCategoryUnder("cards"));
    // The empty path is above every category, so it is true as soon as the list has any.
    EXPECT_TRUE(manager.HasCategoryUnder(""));
    EXPECT_FALSE(manager.HasCategoryUnder("ok/deeper"));

    // Zero or more is the number of items held. -2 means that no file could be read, as for a
    // missing path or a folder, and -1 that the content was refused: broken XML, or a document
    // type declaration even where the rest is well formed.
    EXPECT_EQ(manager.Load(tree.Path("missing.xml")), -2);
    EXPECT_EQ(manager.Load(tree.Root()), -2);
    EXPECT_EQ(manager.Load(tree.WriteFile("bad.xml", "<rss><item><title>x</item>")), -1);
    EXPECT_EQ(manager.Load(tree.WriteFile("dtd.xml", "<!DOCTYPE r [<!ENTITY e 'x'>]><rss/>")), -1);
}

// A program folder whose catalogue cache and server are ready.
class Catalogue : public ::testing::Test {
protected:
    // The cache root lies below the folder the services name themselves. That matters for pruning,
    // which leaves a root elsewhere untouched.
    void SetUp() override {
        m_server = std::make_unique<TestServer>(m_tree.Path("www"));
        ASSERT_TRUE(m_server->Ok());
        m_root = m_rig.services.GetWebCacheFolder() + "/テンプレート";
    }
    std::string Url(const std::string& path) { return m_server->Url(path); }
    std::string Prog(const std::string& rel) { return m_tree.Path("prog/" + rel); }
    bool Exists(const std::string& path) { return std::filesystem::exists(path); }
    // The paths in the order in which the server got them, so a test can check both what was
    // fetched and when the fetching stopped.
    std::vector<std::string> Requested() {
        std::vector<std::string> out;
        for (const auto& r : m_server->Requests())
            out.push_back(r.path);
        return out;
    }

    // The rig is built from a path of the tree, so the tree must be declared first. Destruction
    // runs the other way round, and the folder outlives both the rig and the server working in it.
    TempTree m_tree;
    OnlineRig m_rig{m_tree.Path("prog")};
    std::unique_ptr<TestServer> m_server;
    std::string m_root;
};

// Loading a list deletes what the cache holds for items no longer in it. cake01.png stays because
// its path without the extension is the key of an item, while cake02.png has none. A folder
// without any item goes with all it contains.
TEST_F(Catalogue, OpeningPrunesCachedFilesNoItemExplains) {
    m_tree.WriteFile("outside/keep.png", "mine");
    const std::string cards = m_root + "/cards/birthday";
    std::filesystem::create_directories(cards);
    for (const char* f : {"cake01.png", "cake02.png"})
        std::ofstream(cards + "/" + f) << "png";
    std::filesystem::create_directories(m_root + "/gone/deeper");
    std::ofstream(m_root + "/gone/deeper/x.png") << "png";
    // A link to a folder outside the cache. Pruning must remove the link itself and not follow it,
    // or it would delete files that do not belong to the cache.
    std::filesystem::create_directory_symlink(m_tree.Path("outside"), m_root + "/cards/link");

    CWebCatalogue catalogue(m_rig.services, CWebCatalogue::kTemplates, m_root);
    ASSERT_TRUE(catalogue.LoadCatalogue(
        m_tree.WriteFile("list.xml", List(Item("cards/birthday", "cake01")))));
    EXPECT_TRUE(Exists(cards + "/cake01.png"));
    EXPECT_FALSE(Exists(cards + "/cake02.png"));
    EXPECT_FALSE(Exists(m_root + "/gone"));
    EXPECT_FALSE(Exists(m_root + "/cards/link"));
    EXPECT_TRUE(Exists(m_tree.Path("outside/keep.png")));

    // A root outside the program folder's catalogue cache is never pruned.
    m_tree.WriteFile("elsewhere/stray.png", "png");
    // The same list would explain nothing in this folder, so the stray file would be lost if the
    // root were not checked first.
    CWebCatalogue foreign(m_rig.services, CWebCatalogue::kTemplates, m_tree.Path("elsewhere"));
    ASSERT_TRUE(foreign.LoadCatalogue(m_tree.Path("list.xml")));
    EXPECT_TRUE(Exists(m_tree.Path("elsewhere/stray.png")));
    // No root, or no list: nothing to show.
    CWebCatalogue rootless(m_rig.services, CWebCatalogue::kTemplates, "");
    EXPECT_FALSE(rootless.LoadCatalogue(m_tree.Path("list.xml")));
    EXPECT_FALSE(catalogue.LoadCatalogue(m_tree.Path("missing.xml")));
}

// Thumbnails are fetched when their own folder is entered, one after another. The first failure
// ends the run, so a server that is down costs one failed request and not one for each item.
TEST_F(Catalogue, EnteringAFolderFetchesItsThumbnailsOnly) {
    m_tree.WriteFile("www/t/cake01.png", "thumb1");
    m_tree.WriteFile("www/t/cake03.png", "thumb3");
    const std::string xml = List(Item("cards/birthday", "cake01", {}, Url("/t/cake01.png")) +
                                 Item("cards/birthday", "cake02", {}, Url("/t/none.png")) +
                                 Item("cards/birthday", "cake03", {}, Url("/t/cake03.png")) +
                                 Item("cards/xmas/tree", "star", {}, Url("/t/star.png")));
    CWebCatalogue catalogue(m_rig.services, CWebCatalogue::kTemplates, m_root);
    ASSERT_TRUE(catalogue.LoadCatalogue(m_tree.WriteFile("list.xml", xml)));
    // Higher up: the category folders appear, nothing is fetched.
    catalogue.SetFolder(m_root + "/cards");
    EXPECT_TRUE(Exists(m_root + "/cards/birthday"));
    EXPECT_TRUE(Exists(m_root + "/cards/xmas/tree"));
    EXPECT_TRUE(Requested().empty());
    // In the folder: in key order; the failed cake02 ends the run before cake03.
    catalogue.SetFolder(m_root + "/Cards/Birthday");
    EXPECT_EQ(ReadWholeFile(m_root + "/cards/birthday/cake01.png"), "thumb1");
    EXPECT_FALSE(Exists(m_root + "/cards/birthday/cake03.png"));
    EXPECT_EQ(Requested(), (std::vector<std::string>{"/t/cake01.png", "/t/none.png"}));
    // A thumbnail that is there is not fetched again.
    catalogue.SetFolder(m_root + "/cards/birthday");
    // The third request is cake02 again: cake01 is on disk and skipped, and the repeated failure
    // once more ends the run before cake03.
    EXPECT_EQ(Requested().size(), 3u);
    EXPECT_EQ(catalogue.GetFilter(), "*.png");
}

// Goes the whole way of a template: fetch the list, show the dialog, map the chosen thumbnail back
// to its item and download that item's links. The first link fails here, which does not keep the
// second from being fetched.
TEST_F(Catalogue, ChoosingATemplateDownloadsItsLinks) {
    m_tree.WriteFile("www/files/cake01.qvt", "template");
    m_tree.WriteFile("www/files/cake01.png", "picture");
    m_tree.WriteFile("www/t/cake01.png", "thumb");
    m_tree.WriteFile(
        "www/label-list/template.rbx",
        List(Item("cards/birthday", "cake01", {Url("/files/missing.qvt"), Url("/files/cake01.qvt")},
                  Url("/t/cake01.png")) +
             Item("cards/birthday", "v1.2", {Url("/files/cake01.qvt")})));
    m_rig.env.m_strWebTemplateUrl = Url("/label-list/template.rbx");
    std::string chosen;
    // Plays the user. It reads chosen by reference, so each part of the test picks another file by
    // setting that variable before the call.
    m_rig.host.chooseFile = [&](CWebCatalogue& c, std::string& selected) {
        c.SetFolder(c.GetRoot() + "/cards/birthday");
        selected = chosen;
        return IDOK;
    };
    std::string path;
    chosen = m_root + "/cards/birthday/cake01.png";
    // A start folder no category begins with opens the dialog at the root.
    ASSERT_TRUE(m_rig.services.SelectWebTemplate(path, "nowhere"));
    EXPECT_EQ(m_rig.host.shownFolder, m_root);
    // The template goes to the program's own folder under the item's category, not into the cache
    // where the thumbnail lies.
    EXPECT_EQ(path, Prog("テンプレート/cards/birthday/cake01.qvt"));
    EXPECT_EQ(ReadWholeFile(path), "template");
    // The list is kept in the cache byte for byte.
    EXPECT_EQ(ReadWholeFile(Prog("cache/net/webtempl.xml")),
              ReadWholeFile(m_tree.Path("www/label-list/template.rbx")));

    ASSERT_TRUE(m_rig.services.SelectWebTemplate(path, "cards"));
    EXPECT_EQ(m_rig.host.shownFolder, m_root + "/cards");
    // A title with "." is cut at it and not found; no selection finds nothing.
    chosen = m_root + "/cards/birthday/v1.2.png";
    EXPECT_FALSE(m_rig.services.SelectWebTemplate(path, ""));
    EXPECT_EQ(path, "");
    // This is the folder itself, as if no file had been marked.
    chosen = m_root + "/cards/birthday";
    EXPECT_FALSE(m_rig.services.SelectWebTemplate(path, ""));
    m_rig.host.chooseFile = nullptr;
    EXPECT_FALSE(m_rig.services.SelectWebTemplate(path, ""));
}

// The links are tried in turn, but the last one decides. For rose the first fails and the last
// arrives, so its file is the result. For tulip it is the other way round: the call fails although
// first.png was saved, and that file stays.
TEST_F(Catalogue, MaterialNamesTheLastLinksFileOnlyWhenItArrived) {
    m_tree.WriteFile("www/files/flower.png", "flower");
    m_tree.WriteFile("www/files/first.png", "first");
    m_tree.WriteFile(
        "www/label-list/image.rbx",
        List(Item("flowers", "rose", {Url("/files/missing.png"), Url("/files/flower.png")}) +
             Item("flowers", "tulip", {Url("/files/first.png"), Url("/files/lost.png")}) +
             Item("flowers", "lily", {Url("/files/gone1.png"), Url("/files/gone2.png")})));
    m_rig.env.m_strWebMaterialUrl = Url("/label-list/image.rbx");
    std::string chosen;
    m_rig.host.chooseFile = [&](CWebCatalogue& c, std::string& selected) {
        EXPECT_EQ(c.GetKind(), CWebCatalogue::kMaterials);
        selected = c.GetRoot() + "/flowers/" + chosen;
        return IDOK;
    };
    std::string path;
    chosen = "rose.png";
    ASSERT_TRUE(m_rig.services.SelectWebMaterial(path, "flowers"));
    EXPECT_EQ(path, Prog("サンプル画像/flowers/flower.png"));
    chosen = "tulip.png";
    EXPECT_FALSE(m_rig.services.SelectWebMaterial(path, "flowers"));
    EXPECT_TRUE(Exists(Prog("サンプル画像/flowers/first.png")));
    chosen = "lily.png";
    EXPECT_FALSE(m_rig.services.SelectWebMaterial(path, "flowers"));
    EXPECT_EQ(path, "");
}

TEST_F(Catalogue, ServicesOffOrListMissingShowNothing) {
    std::string path = "before";
    // Any call of the dialog fails the test, since an empty or broken list must be noticed before
    // it would open.
    m_rig.host.chooseFile = [](CWebCatalogue&, std::string&) {
        ADD_FAILURE() << "dialog shown";
        return IDCANCEL;
    };
    // No list address is set yet, so both calls end at once; the path is emptied all the same.
    EXPECT_FALSE(m_rig.services.SelectWebTemplate(path, ""));
    EXPECT_FALSE(m_rig.services.SelectWebMaterial(path, ""));
    EXPECT_EQ(path, "");
    m_rig.env.m_strWebTemplateUrl = Url("/label-list/missing.rbx");
    EXPECT_FALSE(m_rig.services.SelectWebTemplate(path, ""));
    m_tree.WriteFile("www/label-list/broken.rbx", "<rss><item>");
    m_rig.env.m_strWebTemplateUrl = Url("/label-list/broken.rbx");
    EXPECT_FALSE(m_rig.services.SelectWebTemplate(path, ""));
    // One request each for the missing and the broken list, and none from the two calls without an
    // address.
    EXPECT_EQ(m_server->Requests().size(), 2u);
}

// Both cache folders are emptied but kept, and their neighbour cache/au is not touched. The first
// call succeeds with message 884; the second, where the host reports a failure, returns 1 with
// message 881. The responder must have an answer ready for each, in that order.
TEST_F(Catalogue, ClearingEmptiesBothCachesAndKeepsTheirFolders) {
    m_tree.WriteFile("prog/cache/net/rss.xml", "x");
    m_tree.WriteFile("prog/cache/invd/テンプレート/a/b.png", "x");
    m_tree.WriteFile("prog/cache/au/pkg.sh", "keep");
    ScriptedResponder responder;
    responder.AnswerMessage(884, IDOK).AnswerMessage(881, IDOK);
    ScopedModalResponder scope(responder);
    EXPECT_EQ(m_rig.services.ClearCache(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(Prog("cache/net")));
    EXPECT_TRUE(std::filesystem::is_empty(Prog("cache/invd")));
    EXPECT_TRUE(Exists(Prog("cache/au/pkg.sh")));
    m_rig.host.diskCacheClears = false;
    EXPECT_EQ(m_rig.services.ClearCache(), 1);
    EXPECT_EQ(responder.ShownMessageIds(), (std::vector<UINT>{884, 881}));
    EXPECT_TRUE(responder.Problems().empty());
}

// The first two arguments name the base folder, and the result is the part of the chosen path
// below it. The base is compared without regard to case, while the result keeps the case it was
// given. Dots are resolved before the comparison. The base itself and any folder outside it both
// give an empty string.
TEST(MakeRelativeFolder, PathBelowTheProgramsSubFolder) {
    const struct {
        const char* chosen;
        const char* result;
    } cases[] = {
        {"/opt/Lumora/テンプレート/Cards/Birthday", "Cards/Birthday"},
        {"/opt/Lumora/テンプレート/Cards/Birthday/", "Cards/Birthday"},
        {"/OPT/lumora/テンプレート/x", "x"},
        {"/opt/Lumora/テンプレート", ""},
        {"/opt/Lumora/テンプレート/a/../b", "b"},
        {"/opt/Lumora/サンプル画像/x", ""},
        {"/elsewhere/x", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeRelativeFolder("/opt/Lumora", "テンプレート", c.chosen), c.result)
            << c.chosen;
}

} // namespace
