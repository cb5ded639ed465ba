#pragma once

// The one QApplication of a test program, made on first use. Tests run with
// QT_QPA_PLATFORM=offscreen (set by velta_add_test).

#include <QApplication>

#include <memory>

namespace testsupport {

inline QApplication& qtApp()
{
    static int argc = 1;
    static char name[] = "velta-test";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app = [] {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *app;
}

} // namespace testsupport
