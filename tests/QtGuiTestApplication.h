#pragma once
// One QGuiApplication for a whole test program that draws, prints or reads
// fonts but has no windows (those take QtTestApplication.h).
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

class QtGuiTestApplication : public testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_app;
};
