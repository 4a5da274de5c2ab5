/*
 * Checks the progress model at three levels: one model fed events by hand, the global begin/end
 * level count, and events sent from four threads at once. A Recorder turns each observer call into
 * a line of text, so a test can compare the exact calls and their order. Events work on a stack of
 * rows: kind 1 pushes a row, kinds 2 and 3 change the last one, kind 5 pops it. The threaded test
 * gets its observer from a factory and must clear that factory before its locals go.
 */
#include "APP/frame/ProgressModel.h"

#include <atomic>
#include <barrier>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

namespace {

// Records what the window would be told, as the GUI thread would see it.
struct Recorder : IProgressObserver {
    // Borrowed, not owned: the vector has to outlive the observer, which still writes "closed" to
    // it. The tests declare the log before the model for that reason.
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>* l) : log(l) {}
    void OnRowAdded(size_t i, const ProgressWorkInfoParam& r) override {
        log->push_back("add " + std::to_string(i) + " " + r.m_text);
    }
    void OnRowChanged(size_t i, const ProgressWorkInfoParam& r) override {
        log->push_back("change " + std::to_string(i) + " " + std::to_string(r.m_pos));
    }
    void OnRowRemoved(size_t i) override { log->push_back("remove " + std::to_string(i)); }
    void OnClosed() override { log->push_back("closed"); }
};

ProgressEventData Event(int kind, const char* text = "", int low = 0, int high = 0, int pos = 0) {
    ProgressEventData e;
    e.kind = kind;
    e.text = text;
    e.low = low;
    e.high = high;
    e.pos = pos;
    return e;
}

} // namespace

TEST(ProgressModel, RowsFollowTheEventKinds) {
    std::vector<std::string> log;
    CProgressModel model(std::make_unique<Recorder>(&log));
    // With no rows yet, a change (kind 2) and an end (kind 5) are ignored, so neither leaves a
    // line in the log checked at the end.
    ProgressEventData e = Event(2, "none", 0, 5, 1);
    model.OnEvent(e);
    e = Event(5);
    EXPECT_FALSE(model.OnEvent(e));
    EXPECT_EQ(e.finishedWindow, nullptr);
    e = Event(1, "outer", 0, 100, 10);
    model.OnEvent(e);
    e = Event(1, "inner", 5, 50, 5);
    model.OnEvent(e);
    // Kind 4 alters no row and adds no log line; the next line after the two adds comes from the
    // position event.
    e = Event(4);
    model.OnEvent(e);
    e = Event(3, "", 0, 0, 40);
    model.OnEvent(e);
    auto rows = model.GetRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].m_pos, 10);
    EXPECT_EQ(rows[1].m_pos, 40);
    EXPECT_EQ(rows[1].m_low, 5);
    e = Event(5);
    model.OnEvent(e);
    EXPECT_EQ(e.finishedWindow, &model);
    e = Event(2, "outer again", 0, 10, 7);
    model.OnEvent(e);
    rows = model.GetRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].m_text, "outer again");
    EXPECT_EQ(rows[0].m_high, 10);
    EXPECT_EQ(rows[0].m_pos, 7);
    // The rows are a copy, so resetting one tells the observer nothing and the log still ends with
    // "change 0 7".
    rows[0].Reset();
    EXPECT_EQ(rows[0].m_pos, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"add 0 outer", "add 1 inner", "change 1 40",
                                             "remove 1", "change 0 7"}));
}

TEST(ProgressModel, BeginAndEndCountLevels) {
    // The level stops at 0: an end without a begin returns 0 instead of -1, both before the first
    // begin and after the last end.
    EXPECT_EQ(EndProgress(), 0);
    EXPECT_EQ(GetProgressModel(), nullptr);
    CProgressModel* first = BeginProgress();
    EXPECT_EQ(BeginProgress(), first);
    EXPECT_EQ(GetProgressLevel(), 2);
    EXPECT_EQ(EndProgress(), 1);
    EXPECT_EQ(EndProgress(), 0);
    EXPECT_EQ(GetProgressModel(), nullptr);
    EXPECT_EQ(EndProgress(), 0);
}

TEST(ProgressModel, FourThreadsTwoOverlappingOperations) {
    std::vector<std::string> log;
    std::atomic<int> windows{0};
    SetProgressObserverFactory([&] {
        ++windows;
        return std::make_unique<Recorder>(&log);
    });
    // Each of the four threads arrives three times: once both rows exist, once the steps and
    // heartbeats are sent, and once the ends are sent. Dropping one arrival would leave the others
    // waiting for good.
    std::barrier sync(4);
    // Holds both operations back until the early end has been sent. Otherwise that end could
    // remove a real row and the row counts would vary from run to run.
    std::latch noWindowEndSent(1);
    std::atomic<size_t> mostRows{0};
    std::atomic<bool> strayHandled{false};
    auto operation = [&](const char* name) {
        noWindowEndSent.wait();
        ProgressEventData e = Event(1, name, 0, 100, 0);
        DispatchProgressEvent(e);
        sync.arrive_and_wait();
        for (int i = 1; i <= 100; ++i) {
            ProgressEventData step = Event(3, "", 0, 0, i);
            DispatchProgressEvent(step);
            // No end is sent before the second barrier, so both rows exist for the whole loop.
            // Each sample is therefore 2, and the separate load and store cannot lose a larger
            // value.
            if (CProgressModel* m = GetProgressModel())
                mostRows = std::max(mostRows.load(), m->GetRowCount());
        }
        sync.arrive_and_wait();
        ProgressEventData end = Event(5);
        DispatchProgressEvent(end);
        sync.arrive_and_wait();
    };
    auto heartbeat = [&] {
        sync.arrive_and_wait();
        for (int i = 0; i < 200; ++i) {
            ProgressEventData e = Event(4);
            DispatchProgressEvent(e);
        }
        sync.arrive_and_wait();
        sync.arrive_and_wait();
    };
    auto lateEnd = [&] {
        // Ends before and after the operations: with no window nothing changes.
        ProgressEventData e = Event(5);
        DispatchProgressEvent(e);
        strayHandled = strayHandled || e.finishedWindow != nullptr;
        noWindowEndSent.count_down();
        sync.arrive_and_wait();
        sync.arrive_and_wait();
        sync.arrive_and_wait();
        ProgressEventData late = Event(5);
        DispatchProgressEvent(late);
        strayHandled = strayHandled || late.finishedWindow != nullptr;
    };
    std::thread a(operation, "print"), b(operation, "merge"), c(heartbeat), d(lateEnd);
    a.join();
    b.join();
    c.join();
    d.join();
    SetProgressObserverFactory(nullptr);
    // Two overlapping operations share one window, and the stray ends open none.
    EXPECT_EQ(windows, 1);
    EXPECT_FALSE(strayHandled);
    EXPECT_EQ(mostRows, 2u);
    EXPECT_EQ(GetProgressModel(), nullptr);
    EXPECT_EQ(GetProgressLevel(), 0);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "closed");
    // Either operation may come first, so the adds are counted rather than compared by name and
    // row.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& s) { return s.starts_with("add"); }),
              2);
    ProgressEventData stray = Event(5);
    DispatchProgressEvent(stray);
    EXPECT_EQ(stray.finishedWindow, nullptr);
}
