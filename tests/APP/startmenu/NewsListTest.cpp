// The news list of the start menu: the headlines of the application's news
// store, the news thread's events reaching the window on the GUI thread, and
// a click opening the headline's web page, never anything else.
#include <QtTest/QTest>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QWidget>

#include <fstream>
#include <thread>

#include "APP/frame/RssListBox.h"
#include "APP/frame/TopMenuDlg2.h"
#include "StartMenuSupport.h"
#include "online/RssManager.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"

namespace {

using RssListeners = EventManage<CRssEventObj, InterLock<int>>;

std::string WriteFeed(const std::string& name, const std::string& items) {
    const std::string path = std::string(LUMORA_TEST_TMPDIR) + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel>"
           "<title>news</title><ttl>30</ttl>"
        << items << "</channel></rss>\n";
    return path;
}

std::string Item(const std::string& title, const std::string& link, const std::string& date) {
    std::string item = "<item><title>" + title + "</title><link>" + link + "</link>";
    if (!date.empty()) item += "<pubDate>" + date + "</pubDate>";
    return item + "</item>";
}

std::vector<std::string> Lines(HWND list) {
    std::vector<std::string> lines;
    const int n = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char text[256] = {};
        ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        lines.emplace_back(text);
    }
    return lines;
}

// A left click on a line of the list, where a user sees it.
void ClickLine(HWND list, int line) {
    RECT r{};
    ASSERT_NE(::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(line),
                            reinterpret_cast<LPARAM>(&r)),
              LB_ERR);
    QWidget* widget = WidgetOfWindow(list);
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    QWidget* target = area ? area->viewport() : widget;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(8, (r.top + r.bottom) / 2));
}

class NewsListTest : public StartMenuFixture {
protected:
    void SetUp() override {
        StartMenuFixture::SetUp();
        store = app.GetRssManager();
        ASSERT_NE(store, nullptr);
        // Dates in RFC 822 form, shown as month/day in Japan's time (TZ=JST-9).
        const std::string feed = WriteFeed(
            "news.xml", Item("no date", "http://example.test/c", "") +
                            Item("earlier", "file:///etc/passwd", "Mon, 09 Jun 2025 01:00:00 GMT") +
                            Item("later", "https://example.test/a?x=1&amp;y=2",
                                 "Tue, 10 Jun 2025 20:00:00 GMT") +
                            Item("no scheme", "example.test/b", "Sun, 08 Jun 2025 01:00:00 GMT"));
        ASSERT_EQ(store->ParseFile(feed), 1);
    }
    void TearDown() override {
        store->Clear();
        StartMenuFixture::TearDown();
    }
    // Runs the start menu, handing its news list to the step.
    void WithMenu(const std::function<void(HWND menu, HWND list)>& step) {
        CTopMenuDlg2 menu(frame);
        responses.responder->AnswerDialog(IDD_TOP_MENU, [&](const ModalRequest& r) {
            r.widget->show();
            HWND h = WindowOfWidget(r.widget);
            step(h, ::GetDlgItem(h, IDC_TOP_NEWS));
            return IDCANCEL;
        });
        EXPECT_EQ(menu.DoModal(), IDCANCEL);
        EXPECT_EQ(static_cast<RssListeners&>(*store).GetCount(), 0u)
            << "the menu stopped listening";
    }
    CRssManager* store = nullptr;
};

TEST_F(NewsListTest, HeadlinesNewestFirstAndAClickOpensOnlyWebPages) {
    UrlCatcher catcher;
    WithMenu([&](HWND menu, HWND list) {
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(static_cast<RssListeners&>(*store).GetCount(), 1u) << "the menu listens";
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"06/11 later", "06/09 earlier",
                                                         "06/08 no scheme", "不明 no date"}));
        // Each line keeps its item's place in the store.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0), i);
        for (int line : {0, 1, 2, 3})
            ClickLine(list, line);
        // Headlines are links, not choices: nothing stays selected, and the
        // menu stays open.
        auto* lines = qobject_cast<QListWidget*>(WidgetOfWindow(list));
        ASSERT_NE(lines, nullptr);
        EXPECT_TRUE(lines->selectedItems().isEmpty());
        EXPECT_TRUE(::IsWindow(menu));
    });
    // The file address and the one without a scheme are refused.
    EXPECT_EQ(catcher.urls, (std::vector<std::string>{"https://example.test/a?x=1&y=2",
                                                      "http://example.test/c"}));
}

TEST_F(NewsListTest, TheNewsThreadsEventsReachTheListOnTheGuiThread) {
    UrlCatcher catcher;
    const std::string second = WriteFeed(
        "second.xml", Item("fresh", "https://example.test/fresh", "Wed, 11 Jun 2025 03:00:00 GMT"));
    WithMenu([&](HWND, HWND list) {
        // The news thread takes the store and says it is loading.
        std::thread loader([&] {
            store->Lock();
            store->Send(869);
        });
        loader.join();
        // The worker never touches the window: it changes once the GUI
        // thread runs the queued update.
        EXPECT_EQ(Lines(list).size(), 4u);
        Pump();
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"読み込み中です。"}));
        // A click while the thread holds the store is ignored.
        ClickLine(list, 0);
        EXPECT_TRUE(catcher.urls.empty());
        std::thread finisher([&] {
            store->ParseFile(second);
            store->Send(0);
            store->Unlock();
        });
        finisher.join();
        Pump();
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"06/11 fresh"}));
        ClickLine(list, 0);
        EXPECT_EQ(catcher.urls, (std::vector<std::string>{"https://example.test/fresh"}));
        // A failed download leaves the no-news line.
        std::thread failer([&] { store->Send(868); });
        failer.join();
        Pump();
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"新着情報がありません。"}));
    });
}

TEST_F(NewsListTest, AnEmptyStoreOrABusyOneAtOpening) {
    store->Clear();
    WithMenu([&](HWND, HWND list) {
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"新着情報がありません。"}));
    });
    // The news thread is still at work when the menu opens.
    store->Lock();
    WithMenu([&](HWND, HWND list) {
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"読み込み中です。"}));
    });
    store->Unlock();
    // Without a window the menu's listener refuses the event.
    CTopMenuDlg2 closed(frame);
    closed.m_event.m_nEvent = 0;
    EXPECT_FALSE(closed.OnEvent());
}

} // namespace
