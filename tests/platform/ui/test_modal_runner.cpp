#include "platform/ui/ModalRunner.h"
#include "tests/support/QtTestApp.h"

#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(EventLoopModalRunner, ReturnsWhenThePlainWindowCloses)
{
    testsupport::qtApp();
    QWidget window;
    bool wasModal = false;
    QTimer::singleShot(0, &window, [&] {
        wasModal = window.isVisible() && window.isModal();
        window.close();
    });
    ui::EventLoopModalRunner runner;
    EXPECT_EQ(runner.runModal(window), 0);
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.isModal()); // modality given back
}

TEST(EventLoopModalRunner, ADialogGivesItsResult)
{
    testsupport::qtApp();
    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&] { dialog.accept(); });
    ui::EventLoopModalRunner runner;
    EXPECT_EQ(runner.runModal(dialog), QDialog::Accepted);
}

} // namespace
