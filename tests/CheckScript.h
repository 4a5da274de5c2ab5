#pragma once
// The tests' own Python checks, run with the system python3 (the one that
// sees Debian's modules) from the source tree.
#include <cstdio>
#include <string>

// script: its path below the source tree. Empty when it succeeds, else what
// it printed ("failed" when nothing).
inline std::string RunCheckScript(const std::string& script, const std::string& args) {
    const std::string command =
        std::string("/usr/bin/python3 ") + LUMORA_SOURCE_DIR + "/" + script + " " + args + " 2>&1";
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return "cannot run python3";
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p))
        out += buf;
    const int status = pclose(p);
    return status == 0 ? std::string() : out.empty() ? "failed" : out;
}
