#pragma once
// The fixtures a script writes into the build tree before a test program
// runs (a CTest step that the program's test requires). Run alone, outside
// CTest, or after the folder went, the program reads nothing: its cases fail
// one by one far from the cause, or index into empty bytes and die.
//
//     LUMORA_GENERATED_FIXTURES(RECORD_FIXTURE_DIR);
//
// once in one file of the program, at namespace scope, looks for them before
// the first case and ends the program with a sentence where one is empty
// or missing.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class GeneratedFixtures : public ::testing::Environment {
public:
    explicit GeneratedFixtures(std::vector<std::string> dirs) : m_dirs(std::move(dirs)) {}

    // A sentence and the end, rather than a failure of the set-up: GoogleTest
    // would then list each case it skipped, and the sentence would go under.
    void SetUp() override {
        for (const std::string& dir : m_dirs) {
            std::error_code error;
            if (std::filesystem::is_directory(dir, error) && !std::filesystem::is_empty(dir, error))
                continue;
            std::fflush(stdout);
            std::fprintf(stderr,
                         "The fixtures of %s are missing: %s holds none. CTest writes them in a "
                         "step before the program runs; run it from the build folder as "
                         "ctest -R '^%s$'.\n",
                         program_invocation_short_name, dir.c_str(), program_invocation_short_name);
            std::exit(1);
        }
    }

private:
    std::vector<std::string> m_dirs;
};

#define LUMORA_GENERATED_FIXTURES(...)                                                             \
    [[maybe_unused]] static ::testing::Environment* const lumoraGeneratedFixtures =                \
        ::testing::AddGlobalTestEnvironment(new GeneratedFixtures({__VA_ARGS__}))
