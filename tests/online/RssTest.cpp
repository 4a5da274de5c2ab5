// The news feed: the builder and parser over small feeds, hostile XML, the
// order and date texts of the list, and the news thread against the server.
#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include "OnlineTestSupport.h"
#include "online/RssListModel.h"
#include "online/RssManager.h"

// Stands in for the desktop's browser: records the addresses it is asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    std::vector<std::string> urls;
public slots:
    // setUrlHandler finds this by its name in a string, so it must remain a slot called Open that
    // takes a QUrl.
    void Open(const QUrl& url) { urls.push_back(url.toString().toStdString()); }
};

namespace {

std::string Feed(const std::string& items, const std::string& channelExtra = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss "
           "version=\"2.0\"><channel><title>c</title>" +
           channelExtra + items + "</channel></rss>\n";
}

// An empty date leaves out the pubDate element altogether. The texts go in unescaped, so a caller
// must write entities itself.
std::string Item(const std::string& title, const std::string& date = "",
                 const std::string& link = "http://example.test/a") {
    return "<item><title>" + title + "</title><link>" + link + "</link>" +
           (date.empty() ? "" : "<pubDate>" + date + "</pubDate>") +
           "<description>ignored</description></item>";
}

std::vector<std::string> Lines(const CRssListModel& model) {
    std::vector<std::string> out;
    for (const auto& l : model.GetLines())
        out.push_back(l.text);
    return out;
}

class NewsFeed : public ::testing::Test {
protected:
    // Each call overwrites rss.xml, and the store's items are replaced, not added to, so one test
    // can parse several feeds in turn.
    int Parse(const std::string& xml) {
        return m_store.ParseFile(m_tree.WriteFile("rss.xml", xml));
    }
    // Uses a fresh model each time, so no line can be left over from an earlier list.
    std::vector<std::string> Refilled() {
        CRssListModel model;
        model.SetManager(&m_store);
        model.Refill();
        return Lines(model);
    }
    TempTree m_tree;
    CRssManager m_store;
};

TEST_F(NewsFeed, ItemsShowAsLocalMonthDayNewestFirst) {
    // TZ=JST-9 in every test: 15:30 UTC on 31 Dec is 1 Jan in Japan.
    ASSERT_EQ(Parse(Feed(Item("old", "Mon, 01 Jan 2007 09:00:00 +0900") +
                         Item("turn", "Sun, 31 Dec 2006 15:30:00 GMT") +
                         Item("new", "Tue, 30 Dec 2008 23:30:00 -0100"))),
              1);
    // In Japanese time "old" is 09:00 on 1 Jan 2007, "turn" is 00:30 the same day and "new" is
    // 09:30 on 31 Dec 2008. The year and the hour therefore decide the order although neither is
    // shown.
    EXPECT_EQ(Refilled(), (std::vector<std::string>{"12/31 new", "01/01 old", "01/01 turn"}));
}

TEST_F(NewsFeed, UndatedItemsKeepFileOrderAndEqualDatesToo) {
    // A date that cannot be read counts like a missing one: the line gets the same mark and the
    // item keeps its place.
    ASSERT_EQ(Parse(Feed(Item("first") + Item("second", "bad date") + Item("third"))), 1);
    EXPECT_EQ(Refilled(), (std::vector<std::string>{"不明 first", "不明 second", "不明 third"}));
    const std::string d = "Wed, 02 Jan 2008 00:00:00 GMT";
    ASSERT_EQ(Parse(Feed(Item("a", d) + Item("b", "Thu, 03 Jan 2008 00:00:00 GMT") + Item("c", d))),
              1);
    // "b" is a day later and moves to the front; "a" and "c" have the same date, so the sort has
    // to be stable. Midnight GMT is 09:00 in Japan, which leaves the day unchanged.
    EXPECT_EQ(Refilled(), (std::vector<std::string>{"01/03 b", "01/02 a", "01/02 c"}));
}

TEST_F(NewsFeed, TextsAreJoinedAcrossEntitiesAndSections) {
    // Element names match in any case. The title reaches the parser in several pieces (text,
    // entity, CDATA section, character reference), which must be appended, not overwrite one
    // another.
    ASSERT_EQ(Parse(Feed("<item><TITLE>Tom &amp; Jerry <![CDATA[<b>]]> &#x3042;</TITLE>"
                         "<Link>http://h/x?a=1&amp;b=2</Link>"
                         "<PUBDATE>01 Jan 2007 10:00:00 GMT</PUBDATE></item>",
                         "<ttl>15</ttl>")),
              1);
    ASSERT_EQ(m_store.GetCount(), 1u);
    EXPECT_EQ(m_store.GetItem(0).m_strTitle, "Tom & Jerry <b> \xE3\x81\x82");
    EXPECT_EQ(m_store.GetItem(0).m_strLink, "http://h/x?a=1&b=2");
    // The record holds UTC, so the hour stays 10 and is not 19 as in Japan. Month and day count
    // from 0, which makes 1 January 0, 0.
    EXPECT_EQ(m_store.GetItem(0).m_date.GetDate(), (DateTimeRecord{2007, 0, 0, 10, 0, 0}));
    EXPECT_EQ(m_store.GetChannel().m_nTtl, 15);
    // Caught by hand because the message is checked as well as the type; a call that does not
    // throw is reported by ADD_FAILURE.
    try {
        m_store.GetItem(1);
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
    }
}

TEST_F(NewsFeed, EmptyChannelMissingFileAndBrokenXml) {
    // A feed without items is still a success. The results told apart here are 1 for a parsed
    // file, -1 for broken XML and -2 for a file that cannot be read.
    EXPECT_EQ(Parse(Feed("")), 1);
    EXPECT_EQ(Refilled(), std::vector<std::string>{"新着情報がありません。"});
    EXPECT_EQ(m_store.ParseFile(m_tree.Path("missing.xml")), -2);
    // The root is a folder: Linux lets it be opened for reading and fails only at the read, and
    // that must end in -2 as well.
    EXPECT_EQ(m_store.ParseFile(m_tree.Root()), -2);
    // Items before the error stay.
    EXPECT_EQ(
        Parse("<rss><channel>" + Item("kept", "01 Jan 2007 10:00 GMT") + "<item><title>x</oops>"),
        -1);
    // The date has neither weekday nor seconds and is still understood. The unfinished second item
    // adds no line.
    EXPECT_EQ(Refilled(), std::vector<std::string>{"01/01 kept"});
}

TEST_F(NewsFeed, HostileDocumentsAreRefusedAtOnce) {
    m_tree.WriteFile("secret.txt", "do not read");
    // Each entity repeats the one before ten times: a has 10 characters, b 100, c 1,000, d 10,000
    // and e 100,000. The eight references in the title would grow to 800,000 characters.
    const std::string bomb =
        "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c "
        "\"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e "
        "\"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
        "<rss><channel><item><title>&e;&e;&e;&e;&e;&e;&e;&e;</title></item></channel></rss>";
    // Here the entity names a local file, whose text would become the title if the parser resolved
    // it.
    const std::string external =
        "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY x SYSTEM \"file://" +
        m_tree.Path("secret.txt") +
        "\">]><rss><channel><item><title>&x;</title></item></channel></rss>";
    for (const std::string& xml : {bomb, external}) {
        const auto start = std::chrono::steady_clock::now();
        // The whole document has to fail; an item with the entity merely left out would not do, so
        // the store must also be empty.
        EXPECT_EQ(Parse(xml), -1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(m_store.GetCount(), 0u);
    }
    // An external DTD is never fetched.
    TestServer server(m_tree.Path("www"));
    ASSERT_TRUE(server.Ok());
    m_tree.WriteFile("www/evil.dtd", "<!ENTITY t \"injected\">");
    // The result of this parse is left open; only the empty request log counts. The DTD does exist
    // on the server, so nothing but the parser keeps it from being loaded.
    Parse("<?xml version=\"1.0\"?><!DOCTYPE rss SYSTEM \"" + server.Url("/evil.dtd") +
          "\"><rss><channel>" + Item("plain") + "</channel></rss>");
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(NewsFeed, ListShowsLoadingWhileTheStoreIsBusyAndFollowsEvents) {
    ASSERT_EQ(Parse(Feed(Item("one", "01 Jan 2007 10:00 GMT"))), 1);
    CRssListModel model;
    model.SetManager(&m_store);
    // Held by the test's own thread, so Refill must not wait for the store; it shows the loading
    // line and returns.
    m_store.Lock();
    model.Refill();
    EXPECT_EQ(Lines(model), std::vector<std::string>{"読み込み中です。"});
    EXPECT_EQ(model.GetLinkAt(0), "");
    // Events come from the thread that holds the store.
    m_store.Send(kRssEventNoNews);
    EXPECT_EQ(Lines(model), std::vector<std::string>{"新着情報がありません。"});
    // The list must take the items although the store is still locked, since the sender of the
    // event holds that lock. Treating this like Refill would leave the list without them.
    m_store.Send(kRssEventNewItems);
    EXPECT_EQ(Lines(model), std::vector<std::string>{"01/01 one"});
    m_store.Unlock();
    EXPECT_EQ(model.GetLinkAt(0), "http://example.test/a");
    // An index past the end gives an empty link, unlike GetItem of the store, which throws.
    EXPECT_EQ(model.GetLinkAt(1), "");
}

TEST(OpenLink, OnlyLinksWithASchemeAndOnlyWebOnesReachTheDesktop) {
    UrlRecorder browser;
    // The file scheme gets a handler as well, so a file link that came through would be recorded
    // and fail the test, not open on the real desktop.
    QDesktopServices::setUrlHandler("http", &browser, "Open");
    QDesktopServices::setUrlHandler("https", &browser, "Open");
    QDesktopServices::setUrlHandler("file", &browser, "Open");
    for (const char* link : {"http://example.test/news/1", "://example.test/x", "example.test/x",
                             "HTTPS://example.test/y", "file:///etc/passwd", "javascript://x", ""})
        OpenLink(link);
    // Handlers hold for the whole program and point to a local object, so they are removed before
    // it goes.
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("file");
    // Two of the seven links arrive. QUrl turns the scheme into lower case, hence https for the
    // one written in capitals.
    EXPECT_EQ(browser.urls,
              (std::vector<std::string>{"http://example.test/news/1", "https://example.test/y"}));
}

class NewsThread : public ::testing::Test {
protected:
    void SetUp() override {
        m_server = std::make_unique<TestServer>(m_tree.Path("www"));
        ASSERT_TRUE(m_server->Ok());
        m_tree.WriteFile("www/news/index.xml", Feed(Item("hello", "01 Jan 2007 10:00 GMT")));
        m_rig.env.m_strRssUrl = m_server->Url("/news/index.xml");
        // From here on the list follows the store's events, so the tests read its lines without
        // calling Refill.
        m_listener.SetManager(&m_rig.services.GetRssManager());
    }
    // Keeps the event numbers in the order they arrive.
    struct Listener : EventHandler<CRssEventObj, InterLock<int>> {
        std::vector<int> events;
        BOOL OnEvent() override {
            events.push_back(m_event.m_nEvent);
            return TRUE;
        }
    };
    // The handler is added before the start so that the first event is not missed, and the numbers
    // are read only after the join, when the thread no longer adds to them.
    std::vector<int> Run() {
        Listener l;
        m_rig.services.GetRssManager().AddHandler(&l);
        EXPECT_TRUE(m_rig.services.StartRssThread());
        m_rig.services.JoinRssThread();
        // The listener is a local object, so it must leave the store before the function returns.
        l.Detach();
        return l.events;
    }
    TempTree m_tree;
    // Declared after m_tree, which holds its folder, and before m_listener, which is destroyed
    // first and so never outlives the store it follows.
    OnlineRig m_rig{m_tree.Path("prog")};
    std::unique_ptr<TestServer> m_server;
    CRssListModel m_listener;
};

TEST_F(NewsThread, FirstRunFetchesLaterRunsAskIfModified) {
    // A run sends two events: 869 first in either case, then 0 when the items are in or 868 when
    // the fetch failed.
    EXPECT_EQ(Run(), (std::vector<int>{869, 0}));
    EXPECT_EQ(Lines(m_listener), std::vector<std::string>{"01/01 hello"});
    EXPECT_TRUE(std::filesystem::exists(m_tree.Path("prog/cache/net/rss.xml")));
    // Unchanged on the server: 304, and the kept file is parsed again.
    EXPECT_EQ(Run(), (std::vector<int>{869, 0}));
    // Parsing the kept file again replaces the item, so the count stays at 1.
    EXPECT_EQ(m_rig.services.GetRssManager().GetCount(), 1u);
    const auto requests = m_server->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].Has("if-modified-since"));
    // Only the length is compared, because the date itself depends on when the test runs.
    EXPECT_EQ(requests[1].Header("if-modified-since").size(), 24u);
}

TEST_F(NewsThread, FailuresSendNoNewsAndKeepTheItems) {
    EXPECT_EQ(Run(), (std::vector<int>{869, 0}));
    m_rig.env.m_strRssUrl = m_server->Url("/news/missing.xml");
    EXPECT_EQ(Run(), (std::vector<int>{869, 868}));
    // The store and the list differ on purpose here: the old item stays in the store while the
    // list shows the line for no news.
    EXPECT_EQ(m_rig.services.GetRssManager().GetCount(), 1u);
    EXPECT_EQ(Lines(m_listener), std::vector<std::string>{"新着情報がありません。"});
    m_rig.env.m_strRssUrl.clear();
    EXPECT_EQ(Run(), (std::vector<int>{869, 868}));
    // Three runs but two requests: the first fetch and the missing page. An empty address fails
    // without asking the server.
    EXPECT_EQ(m_server->Requests().size(), 2u);
}

TEST_F(NewsThread, OneThreadAtATimeAndOnlyWhenEnabled) {
    CRssManager& store = m_rig.services.GetRssManager();
    store.Lock(); // the thread waits for the store
    EXPECT_TRUE(m_rig.services.StartRssThread());
    EXPECT_TRUE(m_rig.services.IsRssThreadRunning());
    EXPECT_FALSE(m_rig.services.StartRssThread());
    // Must come before the join; the thread is waiting for this lock and could not end otherwise.
    store.Unlock();
    m_rig.services.JoinRssThread();
    EXPECT_FALSE(m_rig.services.IsRssThreadRunning());
    EXPECT_TRUE(m_rig.services.StartRssThread());
    m_rig.services.JoinRssThread();
    m_rig.env.m_bRssEnable = 0;
    EXPECT_FALSE(m_rig.services.StartRssThread());
    // Only the two accepted starts reached the server; the refused ones, while a thread was
    // running and with the feed turned off, sent nothing.
    EXPECT_EQ(m_server->Requests().size(), 2u);
}

} // namespace

#include "RssTest.moc"
