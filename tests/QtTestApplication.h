#pragma once
// One application object for a whole test program that works windows, with
// the timer clock in the test's hands; every window left over goes at the end.
#include "platform/ui/WinApi.h"

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <memory>

class QtTestApplication : public testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
        UseManualTimerClock(true);
    }
    void TearDown() override {
        for (HWND h : GetTopLevelWindows())
            DestroyWindow(h);
        PumpMessages();
        m_app.reset();
    }

private:
    std::unique_ptr<QApplication> m_app;
};
