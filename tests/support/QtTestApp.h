#pragma once

// The one QApplication of a test program, made on first use and destroyed
// when the test program's tests are over, before the process exits: Qt's own
// static objects must still exist when it goes. Tests run with
// QT_QPA_PLATFORM=offscreen (set by velta_add_test).

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

namespace detail {

inline std::unique_ptr<QApplication>& appSlot()
{
    static std::unique_ptr<QApplication> app;
    return app;
}

class QtAppEnvironment : public ::testing::Environment {
public:
    void TearDown() override { appSlot().reset(); }
};

} // namespace detail

inline QApplication& qtApp()
{
    static int argc = 1;
    static char name[] = "velta-test";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication>& app = detail::appSlot();
    if (!app) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        ::testing::AddGlobalTestEnvironment(new detail::QtAppEnvironment); // GoogleTest owns it
    }
    return *app;
}

} // namespace testsupport
