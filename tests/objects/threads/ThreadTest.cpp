/*
 * Runs real threads through ThreadC and its looping form ThreadCL, and checks what the owner sees
 * before, during and after a run. Start launches Run on the object's one thread, and Join waits
 * for it and then forgets the handle, while the exit code stays readable. ThreadCL repeats Step
 * for as long as m_bRunning is set, so clearing that flag ends the loop between two steps. The
 * small subclasses replace Run or Step to hold, count or leave a run at a known point.
 */
#include "util/ThreadC.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Runs until released; records that it ran.
struct GatedThread : ThreadC<int> {
    int Run() override {
        m_ran = true;
        // A promise hands out its future once, so one GatedThread can serve a single run only.
        m_release.get_future().wait();
        return 7;
    }
    std::atomic<bool> m_ran{false};
    std::promise<void> m_release;
};

TEST(ThreadC, StartRunJoinForgetsTheHandle) {
    GatedThread t;
    EXPECT_EQ(t.Join(), TRUE); // nothing stored: at once
    ASSERT_EQ(t.Start(), TRUE);
    EXPECT_NE(t.m_hThread, 0u);
    EXPECT_EQ(t.m_bExtended, 0);
    EXPECT_TRUE(t.IsRunning());
    EXPECT_EQ(t.Start(), FALSE);  // never two threads on one object
    EXPECT_EQ(t.Join(20), FALSE); // time-out keeps the thread
    EXPECT_NE(t.m_hThread, 0u);
    t.m_release.set_value();
    EXPECT_EQ(t.Join(5000), TRUE);
    EXPECT_EQ(t.m_hThread, 0u);
    EXPECT_TRUE(t.m_ran);
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(t.GetExitCode(), 7);
}

struct QuickThread : ThreadC<int> {
    int Run() override { return ++m_runs; }
    std::atomic<int> m_runs{0};
};

TEST(ThreadC, ForgetOnEndAndRestartAfterTheEnd) {
    QuickThread t;
    t.SetForgetOnEnd(TRUE);
    ASSERT_EQ(t.Start(), TRUE);
    // Polls instead of joining, because Join would itself clear the handle and hide whether the
    // ending thread did. The deadline turns a hang into a failure.
    for (const auto until = std::chrono::steady_clock::now() + 60s;
         t.IsRunning() && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(t.m_hThread, 0u); // the entry forgot it
    ASSERT_EQ(t.Start(), TRUE); // a finished run is collected and a new one starts
    EXPECT_EQ(t.Join(), TRUE);
    EXPECT_EQ(t.m_runs, 2);
}

struct ExitingThread : ThreadC<int> {
    int Run() override {
        // Exit does not come back, so the code is 42 and not the 0 below.
        Exit(42);
        return 0; // not reached
    }
};

TEST(ThreadC, ExitEndsRunWithItsCode) {
    ExitingThread t;
    ASSERT_EQ(t.Start(), TRUE);
    EXPECT_EQ(t.Join(), TRUE);
    EXPECT_EQ(t.GetExitCode(), 42);
}

// The promise belongs to the test, since the object is gone by the time anyone looks. It has to be
// created with new, and the test must not touch it after Start.
struct SelfDeleting : ThreadC<int> {
    explicit SelfDeleting(std::promise<void>& gone) : m_gone(gone) {}
    ~SelfDeleting() override { m_gone.set_value(); }
    std::promise<void>& m_gone;
};

TEST(ThreadC, DeleteOnEndDeletesTheObjectAfterRun) {
    std::promise<void> gone;
    auto* t = new SelfDeleting(gone);
    t->SetDeleteOnEnd(TRUE);
    ASSERT_EQ(t->Start(), TRUE);
    EXPECT_EQ(gone.get_future().wait_for(120s), std::future_status::ready);
}

// Counts steps; each step is short so stopping is seen quickly.
struct CountingLoop : ThreadCL {
    BOOL Step() override {
        ++m_steps;
        m_inStep = true;
        std::this_thread::sleep_for(5ms);
        m_inStep = false;
        return TRUE;
    }
    std::atomic<int> m_steps{0};
    std::atomic<bool> m_inStep{false};
};

TEST(ThreadCL, StartSetsTheFlagEvenAfterTheOwnerClearedIt) {
    CountingLoop loop;
    loop.m_bRunning = 0;
    ASSERT_EQ(loop.Start(), TRUE);
    EXPECT_EQ(loop.m_bRunning, 1);
    for (const auto until = std::chrono::steady_clock::now() + 60s;
         loop.m_steps < 3 && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(1ms);
    EXPECT_GE(loop.m_steps, 3);
    loop.m_bRunning = 0; // the owner's plain stop
    EXPECT_EQ(loop.Join(60000), TRUE);
    const int steps = loop.m_steps;
    // Time for about four more steps, should the loop still be running.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(loop.m_steps, steps); // no step after the loop ended
    EXPECT_FALSE(loop.m_inStep);    // stopped between steps
}

TEST(ThreadCL, StopWakesThePlainStepAtOnce) {
    ThreadCL loop; // default step waits 1000 ms
    ASSERT_EQ(loop.Start(), TRUE);
    std::this_thread::sleep_for(10ms);
    const auto before = std::chrono::steady_clock::now();
    loop.Stop();
    EXPECT_EQ(loop.Join(), TRUE);
    // Less than the 1000 ms of a full wait, so only a wait cut short can pass.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 900ms);
    EXPECT_EQ(loop.m_bRunning, 0);
}

struct ExitingLoop : ThreadCL {
    BOOL Step() override {
        if (++m_steps == 2) Exit(3);
        return TRUE;
    }
    // Needs no atomic: the test reads it after Join.
    int m_steps = 0;
};

TEST(ThreadCL, ExitClearsTheFlagAndEndsTheLoop) {
    ExitingLoop loop;
    ASSERT_EQ(loop.Start(), TRUE);
    EXPECT_EQ(loop.Join(60000), TRUE);
    EXPECT_EQ(loop.m_steps, 2);
    EXPECT_EQ(loop.m_bRunning, 0);
    EXPECT_EQ(loop.GetExitCode(), 3);
}

} // namespace
