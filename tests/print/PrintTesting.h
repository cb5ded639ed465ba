#pragma once

// What the window tests share: the Qt application, an application object
// whose message boxes and modal runs the test answers, and showing a window
// active (focus needs an active window, also offscreen).

#include "platform/ui/Application.h"
#include "platform/ui/testing/FakeDialogs.h"
#include "tests/support/QtTestApp.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

namespace printtest {

class WindowTest : public ::testing::Test {
protected:
    WindowTest()
    {
        testsupport::qtApp();
        auto boxes = std::make_unique<ui::testing::RecordingMessageBoxes>();
        messages = boxes.get();
        app.setMessageBoxes(std::move(boxes));
        auto runner = std::make_unique<ui::testing::RecordingModalRunner>();
        modal = runner.get();
        app.setModalRunner(std::move(runner));
    }

    static void showActive(QWidget& window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    ui::Application app;
    ui::testing::RecordingMessageBoxes* messages = nullptr;
    ui::testing::RecordingModalRunner* modal = nullptr;
};

} // namespace printtest
