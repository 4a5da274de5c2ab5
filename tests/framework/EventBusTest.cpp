/*
 * Checks the static event bus end to end: handlers join and leave it, an envelope around a payload
 * is dispatched to them, and a pair of progress hooks opens and closes a window. Recorders append
 * what they receive to a log the test owns, so order and content are compared as one vector. The
 * handler list and hooks are shared by the whole process, so a test has to leave both empty for
 * the next one.
 */
#include "framework/VRNEventBus.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

struct Recorder : CVRNEventHandler {
    explicit Recorder(std::vector<std::string>& log, std::string name)
        : m_log(log), m_name(std::move(name)) {}
    BOOL OnEvent() override {
        // Null for a payload of another type, which is then logged as ":other".
        auto* p = EventPayloadAs<CVRNProgressEvent>(m_event);
        m_log.push_back(m_name + (p ? ":progress" + std::to_string(p->m_kind) : ":other"));
        // Naming a closer in the payload claims the end; with m_closes null the end goes
        // unclaimed.
        if (p && p->m_kind == PROGRESS_END && m_closes) p->m_pCloser = m_closes;
        return TRUE;
    }
    std::vector<std::string>& m_log;
    std::string m_name;
    CWnd* m_closes = nullptr;
};

// The hooks capture a test's locals by reference, so they must be cleared even when an assertion
// leaves the test early.
struct HooksReset {
    ~HooksReset() { CVRNEventBus::SetProgressHooks(nullptr, nullptr); }
};

TEST(AppEventBus, DispatchWithNoListenersReturns) {
    ASSERT_EQ(CVRNEventBus::EventBus().GetCount(), 0u);
    CVRNProgressEvent progress;
    progress.m_kind = PROGRESS_START; // no hooks either
    CVRNEvent envelope(&progress);
    CVRNEventBus::DispatchEvent(envelope);
    CVRNStatusBarEvent other;
    CVRNEvent second(&other);
    CVRNEventBus::DispatchEvent(second);
    EXPECT_EQ(CVRNEventBus::EventBus().GetCount(), 0u);
}

TEST(AppEventBus, DeliversInOrderOnThePostingThreadAndListenersLeave) {
    std::vector<std::string> log;
    Recorder a(log, "a");
    {
        Recorder b(log, "b");
        CVRNEventBus::AddEventHandler(&a);
        CVRNEventBus::AddEventHandler(&b);
        CVRNEventBus::AddEventHandler(&a); // once only
        EXPECT_EQ(CVRNEventBus::EventBus().GetCount(), 2u);
        CVRNStatusBarEvent e;
        CVRNEvent envelope(&e);
        // The join makes the log readable without a lock.
        std::thread worker([&] { CVRNEventBus::DispatchEvent(envelope); });
        worker.join();
        EXPECT_EQ(log, (std::vector<std::string>{"a:other", "b:other"}));
    } // b leaves the bus on destruction
    EXPECT_EQ(CVRNEventBus::EventBus().GetCount(), 1u);
    CVRNEventBus::RemoveEventHandler(&a);
    CVRNEventBus::RemoveEventHandler(&a); // not on the list: nothing changes
    EXPECT_EQ(CVRNEventBus::EventBus().GetCount(), 0u);
}

TEST(AppEventBus, ProgressStartOpensTheWindowAndItsEndClosesIt) {
    HooksReset reset;
    std::vector<std::string> log;
    Recorder window(log, "window");
    CWnd* const closer = reinterpret_cast<CWnd*>(&window);
    window.m_closes = closer;
    int begins = 0;
    std::vector<CWnd*> ended;
    CVRNEventBus::SetProgressHooks(
        [&](CVRNProgressEvent&) {
            ++begins;
            return &window;
        },
        [&](CWnd* w) {
            ended.push_back(w);
            // This takes the listener count from 1 to 0 in the last row.
            CVRNEventBus::RemoveEventHandler(&window);
        });

    // The expected numbers are running totals after the event, not changes.
    struct Case {
        int32_t kind;
        int begins;
        size_t ended;
        size_t listeners;
    };
    const Case cases[] = {
        {PROGRESS_START, 1, 0, 1}, // window opened and put on the bus
        {PROGRESS_START, 2, 0, 1}, // reused: not added twice
        {PROGRESS_POSITION, 2, 0, 1},
        {PROGRESS_END, 2, 1, 0}, // the window named itself: one level ends
    };
    for (const Case& c : cases) {
        CVRNProgressEvent e;
        e.m_kind = c.kind;
        CVRNEvent envelope(&e);
        CVRNEventBus::DispatchEvent(envelope);
        EXPECT_EQ(begins, c.begins) << c.kind;
        EXPECT_EQ(ended.size(), c.ended) << c.kind;
        EXPECT_EQ(CVRNEventBus::EventBus().GetCount(), c.listeners) << c.kind;
    }
    EXPECT_EQ(ended.front(), closer);
    EXPECT_EQ(log, (std::vector<std::string>{"window:progress1", "window:progress1",
                                             "window:progress3", "window:progress5"}));

    // An end that no window claimed closes nothing.
    CVRNProgressEvent end;
    // The window has left the bus, so nobody sets a closer and the total stays at 1.
    end.m_kind = PROGRESS_END;
    CVRNEvent envelope(&end);
    CVRNEventBus::DispatchEvent(envelope);
    EXPECT_EQ(ended.size(), 1u);
}

} // namespace
