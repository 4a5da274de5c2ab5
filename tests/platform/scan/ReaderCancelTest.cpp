// A backend's reader thread asks for asynchronous cancellation through the
// process's global symbols, as a loaded backend binds them. Cancelled while
// it holds a lock, it must go on to its next blocking call first: cancelled
// where it stood, it would take the lock with it and freeze the scan.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

struct Reader {
    pthread_mutex_t held = PTHREAD_MUTEX_INITIALIZER;
    std::atomic<bool> holding{false}, release{false};
    int typeAsked = -1;
};

void* ReaderBody(void* arg) {
    auto* r = static_cast<Reader*>(arg);
    using SetCancelType = int (*)(int, int*);
    const auto setType =
        reinterpret_cast<SetCancelType>(dlsym(RTLD_DEFAULT, "pthread_setcanceltype"));
    setType(PTHREAD_CANCEL_ASYNCHRONOUS, nullptr);
    // What the thread runs with now, asked without changing it.
    pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, &r->typeAsked);
    pthread_setcanceltype(r->typeAsked, nullptr);
    // No lock guard: a cancelled thread's unwinding must not be what frees it.
    pthread_mutex_lock(&r->held);
    r->holding = true;
    while (!r->release.load())
        ;
    pthread_mutex_unlock(&r->held);
    for (;;)
        pause();
}

} // namespace

TEST(ReaderCancel, AReaderCancelledWhileItHoldsALockLetsGoOfItFirst) {
    Reader r;
    pthread_t reader;
    ASSERT_EQ(pthread_create(&reader, nullptr, ReaderBody, &r), 0);
    while (!r.holding.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(pthread_cancel(reader), 0);
    // Time for a cancellation taken where the reader stands to end it there.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    r.release = true;
    void* result = nullptr;
    ASSERT_EQ(pthread_join(reader, &result), 0);
    EXPECT_EQ(result, PTHREAD_CANCELED);
    EXPECT_EQ(r.typeAsked, PTHREAD_CANCEL_DEFERRED);
    EXPECT_EQ(pthread_mutex_trylock(&r.held), 0) << "the cancelled reader kept the lock";
}
