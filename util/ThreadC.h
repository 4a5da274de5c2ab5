#pragma once
// The program's thread wrapper. A derived class overrides Run (or, for the
// looping kind, Step); the owner starts it and joins it. A derived class whose
// Run uses its own members joins in its own destructor: by the time the base
// destructor runs those members are gone. The base destructor still waits for
// the thread, so the process is never torn down under a running one.
#include "platform/core/WinTypes.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// The thread base, which adds nothing.
template <class T> class ThreadBase {
public:
    virtual ~ThreadBase() = default;
};

template <class T> class ThreadC;

template <> class ThreadC<int> : public ThreadBase<int> {
public:
    ThreadC() = default;
    // Waits for a thread still running on this object (never from the thread
    // itself, which only lets go of it).
    ~ThreadC() override;
    ThreadC(const ThreadC&) = delete;
    ThreadC& operator=(const ThreadC&) = delete;

    // Starts a thread at Run. FALSE when the system cannot create one, or
    // while an earlier thread of this object still runs (two threads never
    // share one object's state).
    virtual BOOL Start();
    // Waits for the thread without time-out and forgets it; TRUE (at once
    // when none is stored). FALSE only when called from the thread itself.
    virtual BOOL Join();
    // Waits at most the given time: FALSE on time-out (the thread is kept).
    BOOL Join(unsigned timeoutMs);
    virtual void SetForgetOnEnd(BOOL forget);
    void SetDeleteOnEnd(BOOL del) { m_bDeleteOnEnd = del ? 1 : 0; }
    // Ends the calling thread's Run at once with the code; only from the
    // object's own thread.
    [[noreturn]] virtual void Exit(int code);
    virtual int Run() { return 0; }

    // True from Start until Run has returned.
    bool IsRunning() const;
    int GetExitCode() const { return m_exitCode.load(); }

    uintptr_t m_hThread = 0; // non-zero while a thread is stored
    uint8_t m_bForgetOnEnd = 0;
    uint8_t m_bExtended = 0; // never set here: the plain start is used
    uint8_t m_bDeleteOnEnd = 0;

private:
    void Entry();
    void Forget();

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::thread m_thread;
    bool m_finished = true;
    std::atomic<int> m_exitCode{0};
};

// The looping thread: Run calls Step while the running flag is set. The owner
// stops it with Stop (or by clearing the flag), which takes effect between
// steps, and then joins.
class ThreadCL : public ThreadC<int> {
public:
    // Sets the running flag (even when the owner cleared it earlier) and starts.
    BOOL Start() override;
    [[noreturn]] void Exit(int code) override;
    int Run() override;
    // One step: the plain one waits 1000 ms (ended early by Stop); TRUE.
    virtual BOOL Step();
    // Clears the running flag and wakes a waiting plain step.
    void Stop();

    std::atomic<uint8_t> m_bRunning{0};

private:
    std::mutex m_stepMutex;
    std::condition_variable m_stepCv;
};
