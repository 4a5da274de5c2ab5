// The drawers show the program's own messages: its strings are registered
// for the whole test program, as the program does at start.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Resources.h"
#include "resources/lumora/LumoraResources.h"

namespace {

class LumoraStrings : public ::testing::Environment {
public:
    void SetUp() override {
        m_scope = std::make_unique<ScopedResourceModule>(LumoraResourceModule());
    }
    void TearDown() override { m_scope.reset(); }

private:
    std::unique_ptr<ScopedResourceModule> m_scope;
};

const auto* const kStrings = ::testing::AddGlobalTestEnvironment(new LumoraStrings);

} // namespace
