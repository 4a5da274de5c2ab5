/*
 * Starts a program with posix_spawn and collects its exit status with waitpid. Start stores the
 * pid; Wait reaps the child once and caches the result in m_reaped and m_exitCode, so later calls
 * leave the pid alone. Detach, which the destructor also runs, gives a child that is still running
 * to a thread and resets the object for another Start.
 */
#include "platform/sys/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

CChildProcess::~CChildProcess() {
    Detach();
}

bool CChildProcess::Start(const std::vector<std::string>& argv) {
    // A held pid blocks a new start even after the child has ended; Detach clears it.
    if (m_pid > 0 || argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    int rc = argv[0].find('/') == std::string::npos
                 ? posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ)
                 : posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) return false;
    m_pid = pid;
    m_reaped = false;
    m_exitCode = 0;
    return true;
}

bool CChildProcess::Wait(int timeoutMs, int* exitCode) {
    if (m_pid <= 0) return false;
    if (!m_reaped) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        auto pause = std::chrono::microseconds(200);
        while (true) {
            int status = 0;
            // With WNOHANG a running child gives 0 and the loop polls; a negative timeout blocks
            // here instead.
            pid_t r = waitpid(m_pid, &status, timeoutMs < 0 ? 0 : WNOHANG);
            if (r == m_pid) {
                m_reaped = true;
                // A child ended by signal 9 reports 137.
                m_exitCode = WIFEXITED(status)     ? WEXITSTATUS(status)
                             : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                                   : 0;
                break;
            }
            if (r < 0 && errno != EINTR) return false;
            if (r == 0) {
                if (std::chrono::steady_clock::now() >= deadline) return false;
                std::this_thread::sleep_for(pause);
                // Doubles from 200 microseconds up to 25.6 ms, the first step past 20 ms.
                if (pause < std::chrono::milliseconds(20)) pause *= 2;
            }
        }
    }
    if (exitCode) *exitCode = m_exitCode;
    return true;
}

void CChildProcess::Detach() {
    if (m_pid > 0 && !m_reaped && !Wait(0)) {
        // The thread gets a copy because the object may be gone before the child ends.
        pid_t pid = m_pid;
        std::thread([pid] {
            int status;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
    m_pid = -1;
    m_reaped = false;
}
