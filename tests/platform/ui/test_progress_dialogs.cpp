// The progress dialog of long work: what it shows, that it reaches its total,
// that "Cancelar" stops the task, and that it goes with the task.

#include "platform/ui/ProgressDialogs.h"
#include "tests/support/QtTestApp.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class QtProgressDialogsTest : public ::testing::Test {
protected:
    QProgressDialog* dialog() const { return window.findChild<QProgressDialog*>(); }

    QApplication& qt = testsupport::qtApp(); // before any widget
    QWidget window;
    ui::QtProgressDialogs dialogs;
};

TEST_F(QtProgressDialogsTest, ShowsOverItsWindowAndReachesItsTotal)
{
    std::unique_ptr<ui::Progress> progress =
        dialogs.start(&window, QStringLiteral("Exportar"), QStringLiteral("Exportando..."), 3);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->windowTitle(), QStringLiteral("Exportar"));
    EXPECT_EQ(dialog()->labelText(), QStringLiteral("Exportando..."));
    EXPECT_EQ(dialog()->maximum(), 3);
    EXPECT_EQ(dialog()->windowModality(), Qt::ApplicationModal);
    ASSERT_NE(dialog()->findChild<QPushButton*>(), nullptr);
    EXPECT_EQ(dialog()->findChild<QPushButton*>()->text(), QStringLiteral("Cancelar"));

    EXPECT_TRUE(progress->advance(1));
    EXPECT_TRUE(progress->advance(3)); // the last step always reaches the dialog
    EXPECT_EQ(dialog()->value(), 3);

    progress.reset();
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(QtProgressDialogsTest, CancelStopsTheTask)
{
    std::unique_ptr<ui::Progress> progress =
        dialogs.start(&window, QStringLiteral("Exportar"), QStringLiteral("Exportando..."), 100);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(progress->advance(1));
    dialog()->cancel();
    EXPECT_FALSE(progress->advance(2));
}

TEST_F(QtProgressDialogsTest, AWindowClosedUnderTheTaskStopsIt)
{
    auto owner = std::make_unique<QWidget>();
    std::unique_ptr<ui::Progress> progress =
        dialogs.start(owner.get(), QStringLiteral("Exportar"), QStringLiteral("Exportando..."), 10);
    owner.reset(); // takes its dialog along
    EXPECT_FALSE(progress->advance(10));
    progress.reset(); // and nothing is freed twice
}

} // namespace
