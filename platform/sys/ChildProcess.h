#pragma once
// A program started from an argument vector, never through a shell. The owner
// may wait for it and read its exit status; a child nobody waits for is
// reaped in the background when its owner goes, so no zombie stays behind.
#include <string>
#include <sys/types.h>
#include <vector>

class CChildProcess {
public:
    CChildProcess() = default;
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // argv[0] is the program: a path, or a bare name looked up in PATH. The
    // child gets the caller's environment and current folder. False when the
    // program could not be started.
    bool Start(const std::vector<std::string>& argv);

    bool IsStarted() const { return m_pid > 0; }
    pid_t GetPid() const { return m_pid; }

    // Waits up to timeoutMs (negative: without limit). True when the child
    // has ended; exitCode gets its status (128 + the signal when one ended it).
    bool Wait(int timeoutMs = -1, int* exitCode = nullptr);
    bool HasEnded() { return Wait(0); }
    int GetExitCode() const { return m_exitCode; }

    // Hands the child to the background reaper; the object forgets it.
    void Detach();

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
    int m_exitCode = 0;
};
