/*
 * Runs an object's Run on a std::thread and lets the owner wait for its end. Start launches Entry,
 * which calls Run, stores the exit code, raises m_finished under m_mutex and wakes timed waiters;
 * Join then collects the thread. ThreadCL adds a loop whose flag Stop clears, with a second mutex
 * and condition for the wait between steps.
 */
#include "util/ThreadC.h"

#include <chrono>
#include <system_error>

namespace {
// Unwinds Run when the thread ends itself through Exit.
struct ThreadExitRequest {
    int code;
};

uintptr_t NextHandle() {
    // Counts from 1, because a zero handle means that no thread is stored.
    static std::atomic<uintptr_t> next{1};
    return next.fetch_add(1);
}
} // namespace

ThreadC<int>::~ThreadC() {
    if (!m_thread.joinable()) return;
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach(); // deleting itself at the end of its own run
    else
        m_thread.join();
}

BOOL ThreadC<int>::Start() {
    std::unique_lock guard(m_mutex);
    if (!m_finished) return FALSE;
    if (m_thread.joinable()) {
        // The earlier run has finished: collect it before starting anew.
        std::thread old = std::move(m_thread);
        guard.unlock();
        if (old.get_id() == std::this_thread::get_id())
            old.detach();
        else
            old.join();
        guard.lock();
    }
    m_hThread = 0;
    m_bExtended = 0;
    m_finished = false;
    try {
        m_thread = std::thread([this] { Entry(); });
    } catch (const std::system_error&) {
        m_finished = true;
        return FALSE;
    }
    m_hThread = NextHandle();
    return TRUE;
}

void ThreadC<int>::Entry() {
    {
        // Start stores the handle under the lock; Run begins after it.
        std::lock_guard guard(m_mutex);
    }
    int code = 0;
    try {
        code = Run();
    } catch (const ThreadExitRequest& request) {
        code = request.code;
    }
    // Stored before m_finished is raised, so whoever sees the run finished reads its code.
    m_exitCode = code;
    bool deleteSelf;
    {
        std::lock_guard guard(m_mutex);
        if (m_bForgetOnEnd) m_hThread = 0;
        m_finished = true;
        deleteSelf = m_bDeleteOnEnd != 0;
    }
    m_cv.notify_all();
    // Nothing may touch the object after this; the destructor runs on this very thread and
    // detaches it.
    if (deleteSelf) delete this;
}

void ThreadC<int>::Forget() {
    m_hThread = 0;
}

BOOL ThreadC<int>::Join() {
    std::thread t;
    {
        std::lock_guard guard(m_mutex);
        if (!m_thread.joinable()) {
            Forget();
            return TRUE;
        }
        if (m_thread.get_id() == std::this_thread::get_id()) return FALSE;
        // Moved out so that the lock is free during the join: Entry needs m_mutex to finish, and
        // holding it here would deadlock.
        t = std::move(m_thread);
    }
    t.join();
    std::lock_guard guard(m_mutex);
    Forget();
    return TRUE;
}

BOOL ThreadC<int>::Join(unsigned timeoutMs) {
    {
        std::unique_lock guard(m_mutex);
        if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id()) return FALSE;
        // m_finished starts out true, so an object never started passes at once. The inner scope
        // releases the lock before Join takes it again.
        if (!m_cv.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                           [this] { return m_finished; }))
            return FALSE;
    }
    return Join();
}

void ThreadC<int>::SetForgetOnEnd(BOOL forget) {
    std::lock_guard guard(m_mutex);
    m_bForgetOnEnd = forget ? 1 : 0;
}

void ThreadC<int>::Exit(int code) {
    throw ThreadExitRequest{code};
}

bool ThreadC<int>::IsRunning() const {
    std::lock_guard guard(m_mutex);
    return !m_finished;
}

BOOL ThreadCL::Start() {
    // Set before the thread exists, or Run could find 0 and return without a step.
    m_bRunning = 1;
    return ThreadC<int>::Start();
}

void ThreadCL::Exit(int code) {
    m_bRunning = 0;
    ThreadC<int>::Exit(code);
}

int ThreadCL::Run() {
    while (m_bRunning)
        Step();
    return 0;
}

BOOL ThreadCL::Step() {
    std::unique_lock guard(m_stepMutex);
    m_stepCv.wait_for(guard, std::chrono::milliseconds(1000), [this] { return !m_bRunning; });
    return TRUE;
}

void ThreadCL::Stop() {
    {
        // Holding the step's mutex keeps the flag from changing between Step's test and its wait;
        // otherwise the wake-up could be lost and the wait last its full 1000 ms.
        std::lock_guard guard(m_stepMutex);
        m_bRunning = 0;
    }
    m_stepCv.notify_all();
}
