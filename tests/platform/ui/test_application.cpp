#include "platform/ui/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/FakeDialogs.h"
#include "tests/support/QtTestApp.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using ui::Application;
using ui::testing::RecordingMessageBoxes;

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::qtApp();
        auto boxes = std::make_unique<RecordingMessageBoxes>();
        messages = boxes.get();
        app.setMessageBoxes(std::move(boxes));
    }

    Application app;
    RecordingMessageBoxes* messages = nullptr;
};

TEST_F(ApplicationTest, SilentAbortReachesNoHandlerAndShowsNothing)
{
    int handled = 0;
    app.setErrorHandler([&](QObject*, const std::exception&) { ++handled; });
    app.run(nullptr, [] { throw ui::Abort(); });
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(ApplicationTest, OtherErrorsGoToTheInstalledHandlerWithTheirSender)
{
    QObject sender;
    QObject* seenSender = nullptr;
    QString seenMessage;
    app.setErrorHandler([&](QObject* s, const std::exception& e) {
        seenSender = s;
        seenMessage = QString::fromUtf8(e.what());
    });
    app.run(&sender, [] { throw std::runtime_error("ORA-01722: número inválido"); });
    EXPECT_EQ(seenSender, &sender);
    EXPECT_EQ(seenMessage, QStringLiteral("ORA-01722: número inválido"));
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(ApplicationTest, WithoutHandlerAnErrorIsShownInAPlainErrorBox)
{
    app.run(nullptr, [] { throw std::runtime_error("falhou"); });
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].icon, ui::MessageBoxes::Icon::Error);
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("falhou"));
    EXPECT_EQ(messages->shown[0].caption, QStringLiteral("Erro"));
}

TEST_F(ApplicationTest, AnExceptionOfNoKnownTypeIsShownAsUnknown)
{
    app.run(nullptr, [] { throw 42; });
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("Erro desconhecido"));
}

TEST_F(ApplicationTest, AHandlerThatFailsFallsBackToThePlainDisplayOfTheOriginalError)
{
    int calls = 0;
    app.setErrorHandler([&](QObject*, const std::exception&) {
        ++calls;
        throw std::runtime_error("sem banco");
    });
    app.run(nullptr, [] { throw std::runtime_error("original"); });
    EXPECT_EQ(calls, 1) << "the handler's own failure is not handed to it again";
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].icon, ui::MessageBoxes::Icon::Error);
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("original"));
}

TEST_F(ApplicationTest, GuardedHandlersReceiveSignalArgumentsAndLetNothingOut)
{
    QPushButton button;
    button.setCheckable(true);
    bool seen = false;
    QObject::connect(&button, &QPushButton::toggled, &button, app.guarded(&button, [&](bool on) { seen = on; }));
    QObject::connect(&button, &QPushButton::toggled, &button,
                     app.guarded(&button, [] { throw std::runtime_error("no clique"); }));
    button.setChecked(true);
    EXPECT_TRUE(seen);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("no clique"));
}

TEST(ApplicationOwnership, ReleaseFreesAndForeignDeletesAreForgotten)
{
    testsupport::qtApp();
    auto app = std::make_unique<Application>();
    QPointer<QWidget> a = app->create<QWidget>();
    QPointer<QWidget> b = app->create<QWidget>();
    QPointer<QObject> c = app->create<QObject>();
    EXPECT_EQ(app->ownedCount(), 3);

    app->release(a);
    EXPECT_TRUE(a.isNull());
    delete b.data(); // a window deleted by someone else
    EXPECT_EQ(app->ownedCount(), 1);
    EXPECT_TRUE(app->owns(c));

    QObject stranger;
    app->release(&stranger); // not owned: left alone
    app->release(nullptr);

    app.reset();
    EXPECT_TRUE(c.isNull());
}

TEST(ApplicationOwnership, ObjectsGoNewestFirst)
{
    testsupport::qtApp();
    QStringList order;
    {
        Application app;
        for (const char* name : {"first", "second", "third"}) {
            QObject* o = app.create<QObject>();
            o->setObjectName(QString::fromLatin1(name));
            QObject::connect(o, &QObject::destroyed, [&order, n = o->objectName()] { order << n; });
        }
    }
    EXPECT_EQ(order, (QStringList{"third", "second", "first"}));
}

TEST(ApplicationOwnership, OneObjectAtATimeAndAHiddenMainWindowMadeOnce)
{
    testsupport::qtApp();
    EXPECT_EQ(Application::current(), nullptr);
    {
        Application app;
        EXPECT_EQ(&Application::instance(), &app);
        EXPECT_THROW(Application second, std::logic_error);
        EXPECT_FALSE(app.hasMainWindow());
        QWidget& w = app.mainWindow();
        EXPECT_EQ(&app.mainWindow(), &w);
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(Application::current(), nullptr);
    EXPECT_THROW(Application::instance(), std::logic_error);
}

} // namespace
