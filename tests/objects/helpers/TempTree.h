/*
 * Gives each test its own folder, named after the running test, with helpers that write files and
 * folders below it and read files back. It must be created inside a running test, since the name
 * comes from there. A second instance in the same test would use the same folder and empty it.
 */
#pragma once
// A fresh folder per test under the test's temporary folder, removed afterwards.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

class TempTree {
public:
    TempTree() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = std::filesystem::path(LUMORA_TEST_TMPDIR) /
                 (std::string(info->test_suite_name()) + "." + info->name());
        // Clears what an interrupted earlier run may have left.
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
    }
    ~TempTree() {
        std::error_code ec;
        // The error code form keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_root, ec);
    }
    std::string Root() const { return m_root.string(); }
    // rel must not start with a separator, because an absolute right side replaces the root.
    std::string Path(const std::string& rel) const { return (m_root / rel).string(); }
    std::string WriteFile(const std::string& rel, const std::string& bytes) const {
        auto p = m_root / rel;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the bytes can be read on
        // return.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    std::string MakeFolder(const std::string& rel) const {
        auto p = m_root / rel;
        std::filesystem::create_directories(p);
        return p.string();
    }

private:
    std::filesystem::path m_root;
};

inline std::string ReadWholeFile(const std::string& path) {
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
