#pragma once

// What the export tests share: a query whose columns and rows the test
// scripts (kinds and values exactly as the access layer hands them), a
// folder for the files, and the desktop's file dialog and opener answered
// by the test.

#include "PrintTesting.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/testing/FakeDialogs.h"
#include "tests/support/ScriptedConnection.h"
#include "tests/support/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace printtest {

class ExportTest : public WindowTest {
protected:
    ExportTest()
    {
        database_.bind(&connection_);
        auto dialogs = std::make_unique<ui::testing::ScriptedFileDialogs>();
        fileDialogs = dialogs.get();
        app.setFileDialogs(std::move(dialogs));
        auto opener = std::make_unique<ui::testing::RecordingDocumentOpener>();
        documents = opener.get();
        app.setDocumentOpener(std::move(opener));
    }
    ~ExportTest() override
    {
        query.close();
        database_.unbind();
    }

    // Opens `query` on these columns and rows.
    db::Query& rows(std::vector<db::ColumnInfo> columns, std::vector<std::vector<db::Variant>> values)
    {
        connection_.rules.clear();
        connection_.answer(QStringLiteral("LINHAS"), std::move(columns), std::move(values));
        query.setSqlText(QStringLiteral("SELECT * FROM LINHAS"));
        query.open();
        return query;
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    static QByteArray contents(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void put(const QString& file, const QByteArray& data)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // Every entry of the folder, hidden ones too: no temporary file may stay.
    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir;
    ui::testing::ScriptedFileDialogs* fileDialogs = nullptr;
    ui::testing::RecordingDocumentOpener* documents = nullptr;

private:
    testsupport::ScriptedConnection connection_;
    db::Database database_{QStringLiteral("EXPORT_ROWS")};

protected:
    db::Query query{QStringLiteral("EXPORT_ROWS")};
};

} // namespace printtest
