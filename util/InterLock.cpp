/*
 * Implements the token lock with atomic exchanges. Lock and TryLock swap in 0 and keep any
 * non-zero token in m_nHeld; Unlock puts that token back, so it must follow a successful take on
 * the same object.
 */
#include "util/InterLock.h"

#include <chrono>
#include <thread>

namespace {
int32_t TokenFrom(const void* p) {
    // Only the low 32 bits of the address are kept. If they are all zero, as in 0x100000000, 1
    // stands in, since a zero token would read as a lock already taken.
    const auto v = static_cast<int32_t>(reinterpret_cast<uintptr_t>(p));
    return v ? v : 1;
}
} // namespace

InterLock<int>::InterLock(const void* other)
    : m_pToken(&m_token), m_token(TokenFrom(other ? other : this)) {}

int InterLock<int>::Unlock() {
    while (m_nHeld != 0) {
        const int32_t token = m_nHeld;
        m_nHeld = 0;
        m_pToken->exchange(token);
    }
    return 0;
}

int InterLock<int>::Lock() {
    while (true) {
        // Swapping 0 into a busy lock changes nothing, so a failed attempt needs no undoing.
        const int32_t token = m_pToken->exchange(0);
        if (token != 0) {
            m_nHeld = token;
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int InterLock<int>::TryLock() {
    const int32_t token = m_pToken->exchange(0);
    if (token == 0) return -1;
    m_nHeld = token;
    return 0;
}

int InterLock<int>::LockShared() {
    return -1;
}
int InterLock<int>::UnlockShared() {
    return -1;
}
int InterLock<int>::TryLockShared() {
    return -1;
}
int InterLock<int>::LockFor(unsigned) {
    return -1;
}
