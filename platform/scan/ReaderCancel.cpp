// Scanner backends read through a thread of their own, which switches
// itself to asynchronous cancellation and is cancelled the moment the
// frame's last byte has been read or the user cancels. Asynchronously
// cancelled while it is still setting up or already freeing its buffers, it
// dies holding the allocator's lock: its own exit, and every allocation of
// the process after it, then wait for good. The program's scan froze that
// way on a loaded machine.
//
// So every request for asynchronous cancellation in the process is taken
// as deferred: the reader is cancelled at its next blocking call (the pipe
// write it spends its time in), where nothing is held. Nothing of ours
// cancels asynchronously. The program exports this definition, so that the
// backends it loads bind to it; the same unit builds the preload with which
// the checks run the reference scanner tool.
#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>

// The name by which programs pull this unit in: the sanitizers' runtime
// defines the function too, and an archive is not searched for a name that
// is already defined.
extern "C" __attribute__((visibility("default"))) const char lumora_reader_cancel[] = "deferred";

extern "C" __attribute__((visibility("default"))) int pthread_setcanceltype(int type,
                                                                            int* oldType) {
    // Looked up on each call, once per reader: the preload is loaded into C
    // programs, without the C++ runtime a guarded static would need.
    using SetCancelType = int (*)(int, int*);
    const auto next = reinterpret_cast<SetCancelType>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
    if (!next) return ENOSYS;
    return next(type == PTHREAD_CANCEL_ASYNCHRONOUS ? PTHREAD_CANCEL_DEFERRED : type, oldType);
}
