#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Listener.h"

// A call runs outside the lock: a listener that replaces itself would
// otherwise deadlock.
TEST(Listener, CallsOutsideItsLockAndTellsWhetherOneListened) {
    CListener<const std::string&> listener;
    EXPECT_FALSE(listener("before"));
    std::vector<std::string> heard;
    listener.Set([&](const std::string& text) {
        heard.push_back("first " + text);
        listener.Set([&](const std::string& later) { heard.push_back("second " + later); });
    });
    EXPECT_TRUE(listener("a"));
    EXPECT_TRUE(listener("b"));
    listener.Set(nullptr);
    EXPECT_FALSE(listener("c"));
    EXPECT_EQ(heard, (std::vector<std::string>{"first a", "second b"}));
}
