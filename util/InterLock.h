#pragma once
// The program's own spin lock: a token word that is non-zero while the lock
// is free. Taking the lock swaps the token out; giving it back swaps it in.
// No owner thread, no recursion; waiting sleeps 1 ms between attempts, so it
// suits short critical sections only.
#include <atomic>
#include <cstdint>

// The lock base, which adds nothing (named apart from POSIX sync()).
template <class T> class SyncBase {
public:
    virtual ~SyncBase() = default;
};

template <class T> class InterLock;

template <> class InterLock<int> : public SyncBase<int> {
public:
    // The token starts as the other object's address, or the lock's own; only
    // its being non-zero matters.
    explicit InterLock(const void* other = nullptr);
    ~InterLock() override = default;
    InterLock(const InterLock&) = delete;
    InterLock& operator=(const InterLock&) = delete;

    // Gives back the token this object holds; nothing without one. 0.
    virtual int Unlock();
    // Spins (1 ms sleeps) until the token is taken; never fails. 0.
    virtual int Lock();
    // One attempt: 0 when taken, -1 when busy.
    virtual int TryLock();
    // Shared and timed locking are not supported: -1 each.
    virtual int LockShared();
    virtual int UnlockShared();
    virtual int TryLockShared();
    virtual int LockFor(unsigned milliseconds);

    int32_t m_nHeld = 0;
    std::atomic<int32_t>* m_pToken;

    int32_t TokenWord() const { return m_pToken->load(); }

private:
    std::atomic<int32_t> m_token;
};

// Holds a lock for a scope.
template <class L> class LockScope {
public:
    explicit LockScope(L& lock) : m_lock(lock) { m_lock.Lock(); }
    ~LockScope() { m_lock.Unlock(); }
    LockScope(const LockScope&) = delete;
    LockScope& operator=(const LockScope&) = delete;

private:
    L& m_lock;
};
