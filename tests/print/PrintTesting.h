#pragma once

// What the window tests share: the Qt application, an application object
// whose message boxes and modal runs the test answers, and showing a window
// active (focus needs an active window, also offscreen).

#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingApplication.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

namespace printtest {

class WindowTest : public ::testing::Test, protected testsupport::RecordingApplication {
protected:
    static void showActive(QWidget& window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

};

} // namespace printtest
