/*
 * Starts one program per launcher and remembers that it did. Run builds two forms of the same
 * call: m_commandLine is kept for GetCommandLine, while the process starts from the split argument
 * vector, whose first entry is the program path.
 */
#include "util/ProcessLauncher.h"

#include "platform/sys/CommandLine.h"

BOOL CProcessLauncher::Run(const char* programPath, const char* arguments) {
    if (m_launched) return TRUE;
    if (!programPath || !*programPath) return FALSE;
    m_commandLine.assign(1, '"');
    m_commandLine += programPath;
    m_commandLine += "\" ";
    if (arguments) m_commandLine += arguments;
    std::vector<std::string> argv{programPath};
    if (arguments)
        for (std::string& arg : SplitCommandLine(arguments))
            argv.push_back(std::move(arg));
    m_launched = m_process.Start(argv) ? TRUE : FALSE;
    return m_launched;
}

BOOL CProcessLauncher::Wait(int timeoutMs) {
    return m_process.Wait(timeoutMs) ? TRUE : FALSE;
}
