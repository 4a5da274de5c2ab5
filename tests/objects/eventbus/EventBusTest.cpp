#include "objects/text/StringCase.h"
#include "util/EventManage.h"
#include "util/InterLock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(InterLock, TokenTravelsBetweenWordAndHolder) {
    InterLock<int> lock;
    const int32_t token = lock.TokenWord();
    EXPECT_NE(token, 0);
    lock.Unlock(); // not held: the word stays
    EXPECT_EQ(lock.TokenWord(), token);
    EXPECT_EQ(lock.TryLock(), 0);
    EXPECT_EQ(lock.TokenWord(), 0);
    EXPECT_EQ(lock.m_nHeld, token);
    EXPECT_EQ(lock.TryLock(), -1); // busy, at once
    EXPECT_EQ(lock.Unlock(), 0);
    EXPECT_EQ(lock.TokenWord(), token);
    EXPECT_EQ(lock.m_nHeld, 0);
    EXPECT_EQ(lock.TryLock(), 0);
    lock.Unlock();
    for (int r : {lock.LockShared(), lock.UnlockShared(), lock.TryLockShared(), lock.LockFor(5)})
        EXPECT_EQ(r, -1);
}

TEST(InterLock, KeepsAShortCriticalSectionWhole) {
    InterLock<int> lock;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                LockScope<InterLock<int>> scope(lock);
                ++counter;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 800);
}

using Bus = EventManage<int, InterLock<int>>;

struct Listener : EventHandler<int, InterLock<int>> {
    explicit Listener(std::vector<std::string>& log, std::string name)
        : m_log(log), m_name(std::move(name)) {}
    BOOL OnEvent() override {
        m_log.push_back(m_name + ":" + std::to_string(m_event));
        return TRUE;
    }
    std::vector<std::string>& m_log;
    std::string m_name;
};

TEST(EventBus, DeliversInOrderOfRegistrationOncePerListener) {
    std::vector<std::string> log;
    Bus bus;
    bus.Dispatch(1); // no listeners: nothing happens
    Listener a(log, "a"), b(log, "b");
    bus.AddHandler(&a);
    bus.AddHandler(&b);
    bus.AddHandler(&a); // already there
    EXPECT_EQ(bus.GetCount(), 2u);
    EXPECT_EQ(a.m_pManager, &bus);
    bus.Dispatch(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a:7", "b:7"}));
}

TEST(EventBus, ListenersLeaveWhenDestroyedAndRemovalKeepsTheManager) {
    std::vector<std::string> log;
    Bus bus;
    {
        Listener gone(log, "gone");
        bus.AddHandler(&gone);
        EXPECT_EQ(bus.GetCount(), 1u);
    }
    EXPECT_EQ(bus.GetCount(), 0u);
    auto removed = std::make_unique<Listener>(log, "r");
    bus.AddHandler(removed.get());
    bus.RemoveHandler(removed.get());
    EXPECT_EQ(removed->m_pManager, &bus); // left set
    bus.RemoveHandler(removed.get());     // not on the list: nothing
    removed.reset();                      // searches once more, finds nothing
    EXPECT_EQ(bus.GetCount(), 0u);
    Listener never(log, "never"); // never attached: its end touches no bus
    EXPECT_EQ(never.m_pManager, nullptr);
}

// A static listener is destroyed after the bus it is on when the program
// ends through exit() without taking it off (its X server gone): the bus
// that goes first leaves it nothing to unlink from.
TEST(EventBus, AListenerThatOutlivesItsBusForgetsIt) {
    std::vector<std::string> log;
    Listener late(log, "late");
    auto bus = std::make_unique<Bus>();
    bus->AddHandler(&late);
    bus.reset();
    EXPECT_EQ(late.m_pManager, nullptr);
}

TEST(StringCase, LowersAsciiLettersOnly) {
    std::string s = "RichEdit20A ＡＢＣ Édit";
    MakeLowerInPlace(s.data(), s.data() + s.size());
    EXPECT_EQ(s, "richedit20a ＡＢＣ Édit");
}

} // namespace
