#pragma once
// Files of a test's own: a fresh folder for each case below the test
// program's temporary folder (LUMORA_TEST_TMPDIR, set by lumora_test), and a
// file's bytes.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// "case0", "case1", ...: emptied if a run before left it.
inline std::string FreshCaseFolder() {
    static int n = 0;
    const std::filesystem::path dir =
        std::filesystem::path(LUMORA_TEST_TMPDIR) / ("case" + std::to_string(n++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// Empty for a file that cannot be read.
inline std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
