// fuzz-deps: platform_sheet merge
// Any bytes as an .xls compound file, through the merge table's workbook
// import as the program reads it: open, list the sheets, read each.
//
// The reader runs FreeXL in a child process because FreeXL is not safe on
// hostile files. Its faults in there are expected and contained: the child
// ends quietly and the import must fail with message 875, which this target
// checks. Only a fault with FreeXL nowhere on the stack is ours; it is
// reported in full and ends the run with the input, like any other finding.
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "merge/ExcelImporter.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "tests/fuzz/FuzzWorkbookSupport.h"

// Present when the program runs under a sanitizer; absent otherwise.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

// Filled in by the children, read by the parent after each call: the child
// ends without returning, so the record lives in memory they share.
struct ChildFaults {
    volatile int contained; // FreeXL faulted; the child ended quietly
    volatile int own;       // anything else faulted
};
ChildFaults* g_faults = nullptr;

int g_realStderr = -1; // the child's stderr, while its own goes to a scratch file
int g_scratch = -1;

bool InFreeXl(void* pc) {
    Dl_info info{};
    if (!dladdr(pc, &info)) return false;
    return (info.dli_fname && std::strstr(info.dli_fname, "libfreexl")) ||
           (info.dli_sname && std::strncmp(info.dli_sname, "freexl", 6) == 0);
}

bool FreeXlOnStack(void* pc) {
    if (pc && InFreeXl(pc)) return true;
    void* frames[96];
    const int n = backtrace(frames, 96);
    for (int i = 0; i < n; ++i)
        if (InFreeXl(frames[i])) return true;
    return false;
}

// Ours after all: what the sanitizer wrote goes to the real stderr.
void ReleaseReport() {
    g_faults->own = 1;
    if (g_scratch < 0 || g_realStderr < 0) return;
    dup2(g_realStderr, 2);
    char buf[4096];
    ssize_t n;
    lseek(g_scratch, 0, SEEK_SET);
    while ((n = read(g_scratch, buf, sizeof buf)) > 0)
        if (write(g_realStderr, buf, static_cast<size_t>(n)) != n) break;
}

bool g_inChild = false;

void OnChildDeath() {
    if (FreeXlOnStack(nullptr)) {
        g_faults->contained = 1;
        _exit(70);
    }
    ReleaseReport();
}

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_previous[sizeof kFaultSignals / sizeof kFaultSignals[0]];

void OnChildSignal(int sig, siginfo_t* info, void* context) {
    void* pc = nullptr;
#if defined(__x86_64__)
    if (context)
        pc = reinterpret_cast<void*>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#endif
    if (FreeXlOnStack(pc)) {
        g_faults->contained = 1;
        _exit(70);
    }
    // Not FreeXL's: the handler that was there (the sanitizer's or the
    // fuzzer's) reports it, straight to the real stderr.
    g_faults->own = 1;
    if (g_realStderr >= 0) dup2(g_realStderr, 2);
    for (size_t i = 0; i < sizeof kFaultSignals / sizeof kFaultSignals[0]; ++i) {
        if (kFaultSignals[i] != sig) continue;
        const struct sigaction& old = g_previous[i];
        if ((old.sa_flags & SA_SIGINFO) && old.sa_sigaction) {
            old.sa_sigaction(sig, info, context);
        } else if (old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN) {
            old.sa_handler(sig);
        }
        signal(sig, SIG_DFL);
        raise(sig);
    }
}

void InChild() {
    g_inChild = true;
    g_realStderr = dup(2);
    g_scratch = static_cast<int>(syscall(SYS_memfd_create, "xls-child-report", 0));
    if (g_scratch >= 0) dup2(g_scratch, 2);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(OnChildDeath);
    struct sigaction act {};
    act.sa_sigaction = OnChildSignal;
    act.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&act.sa_mask);
    for (size_t i = 0; i < sizeof kFaultSignals / sizeof kFaultSignals[0]; ++i)
        sigaction(kFaultSignals[i], &act, &g_previous[i]);
}

void Setup() {
    void* shared = mmap(nullptr, sizeof(ChildFaults), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) std::abort();
    g_faults = static_cast<ChildFaults*>(shared);
    // The unwinder loads itself on first use; not inside a fault handler.
    void* frames[4];
    backtrace(frames, 4);
    pthread_atfork(nullptr, nullptr, InChild);
}

class SilentResponder : public ModalResponder {
public:
    int Respond(const ModalRequest&) override { return IDOK; }
};

// A child's fault of our own ends the run here, with the input.
void CheckNoOwnFault() {
    if (g_faults->own) {
        std::fprintf(stderr, "fuzz_xls: fault in our own code inside the FreeXL child\n");
        __builtin_trap();
    }
}

// A call during which a child faulted must fail, and with message 875.
void CheckFailure(int id, bool contained, std::initializer_list<int> allowed) {
    if (contained && id != 875) {
        std::fprintf(stderr, "fuzz_xls: FreeXL fault gave message %d, not 875\n", id);
        __builtin_trap();
    }
    for (int a : allowed)
        if (id == a) return;
    std::fprintf(stderr, "fuzz_xls: unexpected message %d\n", id);
    __builtin_trap();
}

void MustHaveFailed(bool contained) {
    if (contained) {
        std::fprintf(stderr, "fuzz_xls: FreeXL fault reported as success\n");
        __builtin_trap();
    }
}

} // namespace

// A fork costs by the memory the parent has mapped: the sanitizer's default
// quarantine of freed blocks (256 MB) grows it to where a fork outweighs the
// read. A smaller one still catches a use after free within an input.
// FreeXL allocates every sheet's cells by the dimensions the sheet claims (up
// to 256 MB for a few kilobytes of file), and fills them all: past 32 MB its
// malloc fails as it would on a machine short of memory, which FreeXL reports
// and the import turns into message 875, so the fuzzer does not spend its
// time filling cells.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=16:max_allocation_size_mb=32:allocator_may_return_null=1";
}

// The address sanitizer calls this before it writes a report: a fault of
// FreeXL's in a child ends the child at once, before seconds go into
// symbolising a stack nobody reads.
extern "C" void __asan_on_error() {
    if (g_inChild && FreeXlOnStack(nullptr)) {
        g_faults->contained = 1;
        _exit(70);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // Zip packages are the other workbook reader's (and target's).
    if (size >= 2 && data[0] == 'P' && data[1] == 'K') return 0;
    static const bool ready = (Setup(), true);
    (void)ready;
    static SilentResponder silent;
    static ScopedModalResponder scope(silent);
    const std::string& path = fuzz::WorkbookTemp(data, size);

    CExcelImporter importer;
    g_faults->contained = 0;
    g_faults->own = 0;
    try {
        importer.Open(path);
    } catch (const CExcelUtyException& e) {
        CheckNoOwnFault();
        CheckFailure(e.GetId(), g_faults->contained, {875});
        return 0;
    }
    CheckNoOwnFault();
    MustHaveFailed(g_faults->contained);
    size_t sheets = 0;
    try {
        sheets = importer.GetSheetNames().size();
    } catch (const CExcelUtyException& e) {
        CheckFailure(e.GetId(), false, {876});
        return 0;
    }
    for (size_t i = 1; i <= sheets && i <= 8; ++i) {
        g_faults->contained = 0;
        g_faults->own = 0;
        try {
            const Matrix& m = importer.ReadSheet(static_cast<int>(i));
            CheckNoOwnFault();
            MustHaveFailed(g_faults->contained);
            if (m.empty() || m.size() > 1000) __builtin_trap();
            for (const auto& row : m)
                if (row.size() != m[0].size() || row.size() > 26) __builtin_trap();
        } catch (const CExcelUtyException& e) {
            CheckNoOwnFault();
            CheckFailure(e.GetId(), g_faults->contained, {875, 877});
        }
    }
    return 0;
}
