// fuzz-deps: platform_sys
// The command-line splitter on any text; a joined list must split back to itself.
#include <cstdlib>
#include <string>

#include "platform/sys/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args = SplitCommandLine(text);
    // Zero bytes cannot travel in an argument vector; the rest must survive.
    for (std::string& a : args)
        std::erase(a, '\0');
    if (SplitCommandLine(JoinCommandLine(args)) != args) abort();
    return 0;
}
