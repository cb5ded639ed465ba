#pragma once

// The library's application object for window tests: the Qt application
// exists, and message boxes, modal runs and progress dialogs go to recorders
// the test answers.

#include "platform/ui/Application.h"
#include "platform/ui/testing/FakeDialogs.h"
#include "tests/support/QtTestApp.h"

#include <memory>

namespace testsupport {

class RecordingApplication {
protected:
    RecordingApplication()
    {
        qtApp();
        auto boxes = std::make_unique<ui::testing::RecordingMessageBoxes>();
        messages = boxes.get();
        app.setMessageBoxes(std::move(boxes));
        auto runner = std::make_unique<ui::testing::RecordingModalRunner>();
        modal = runner.get();
        app.setModalRunner(std::move(runner));
        auto dialogs = std::make_unique<ui::testing::RecordingProgressDialogs>();
        progress = dialogs.get();
        app.setProgressDialogs(std::move(dialogs));
    }

    ui::Application app;
    ui::testing::RecordingMessageBoxes* messages = nullptr;
    ui::testing::RecordingModalRunner* modal = nullptr;
    ui::testing::RecordingProgressDialogs* progress = nullptr;
};

} // namespace testsupport
