#pragma once
// Each test gets fresh XDG folders of its own below its temporary tree, so
// the stores, the machine-wide copies and the user's folders start empty.
#include <cstdlib>
#include <string>

#include "objects/helpers/TempTree.h"

class SysTestEnv : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", m_tree.MakeFolder("config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS",
               (m_tree.MakeFolder("etc1") + ":" + m_tree.MakeFolder("etc2")).c_str(), 1);
        setenv("XDG_DATA_HOME", m_tree.MakeFolder("data").c_str(), 1);
        setenv("HOME", m_tree.MakeFolder("home").c_str(), 1);
    }
    std::string StoreText(const char* root) const {
        return ReadWholeFile(m_tree.Path(std::string("config/Lumora/") + root + ".reg"));
    }
    void WriteStore(const char* root, const std::string& text) const {
        m_tree.WriteFile(std::string("config/Lumora/") + root + ".reg", text);
    }

    TempTree m_tree;
};
