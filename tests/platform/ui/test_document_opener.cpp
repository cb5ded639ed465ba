// The desktop's opener is xdg-open, and its exit status decides: a file no
// program takes is no success. A stand-in xdg-open on PATH answers.

#include "platform/ui/FileDialogs.h"
#include "tests/support/QtTestApp.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DesktopOpener : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::qtApp();
        path_ = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin_.path()) + ':' + path_);
    }
    void TearDown() override { qputenv("PATH", path_); }

    // An xdg-open that notes its argument and exits with `status`.
    void opener(int status)
    {
        QFile script(bin_.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                         .arg(bin_.filePath(QStringLiteral("asked")))
                         .arg(status)
                         .toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QByteArray asked() const
    {
        QFile f(bin_.filePath(QStringLiteral("asked")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir bin_;
    QByteArray path_;
};

TEST_F(DesktopOpener, TheOpenersExitStatusDecides)
{
    struct Case {
        const char* why;
        int status;
        bool opened;
    };
    for (const Case& c : {Case{"a program took the file", 0, true}, Case{"no program for the file", 4, false},
                          Case{"the opener failed", 1, false}}) {
        SCOPED_TRACE(c.why);
        opener(c.status);
        ui::DesktopDocumentOpener desktop;
        EXPECT_EQ(desktop.open(QStringLiteral("/tmp/relatório 1.xlsx")), c.opened);
        EXPECT_EQ(QString::fromUtf8(asked()), QStringLiteral("/tmp/relatório 1.xlsx"));
    }
}

} // namespace
