#pragma once
// Starts another program with a Windows-style argument text: the text is
// split by the Windows command-line rules into an argument vector, and the
// program starts from that vector, never through a shell.
#include <string>

#include "platform/core/WinTypes.h"
#include "platform/sys/ChildProcess.h"

class CProcessLauncher {
public:
    CProcessLauncher() = default;
    virtual ~CProcessLauncher() = default;

    // Starts the program once: TRUE at once when this launcher has already
    // started one. The command line is the quoted program path, a blank and
    // the arguments (when given). FALSE when the program could not start; a
    // failed launcher may run again.
    BOOL Run(const char* programPath, const char* arguments);

    // The owner's wait: TRUE when the program has ended within timeoutMs
    // (negative waits without limit).
    BOOL Wait(int timeoutMs = -1);
    int GetExitCode() const { return m_process.GetExitCode(); }
    pid_t GetProcessId() const { return m_process.GetPid(); }

    BOOL IsLaunched() const { return m_launched; }
    const std::string& GetCommandLine() const { return m_commandLine; }

    // Kept for the callers that set them; windows and inherited handles mean
    // nothing to a program started here (descriptors are close-on-exec).
    BYTE m_inheritHandles = FALSE;
    BYTE m_showWindow = TRUE;

private:
    CChildProcess m_process;
    BOOL m_launched = FALSE;
    std::string m_commandLine;
};
