#pragma once

// What the error window's tests share: an embedded ERP database in memory on
// the library's alias, an application object whose message boxes, modal
// runs and clipboard the test answers, and small helpers to run statements.

#include "platform/db/Database.h"
#include "platform/db/DateTime.h"
#include "platform/db/Query.h"
#include "platform/db/velta_db_handle.h"
#include "platform/erpdb/Accounts.h"
#include "platform/erpdb/ErpDatabase.h"
#include "platform/ui/testing/FakeDialogs.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingApplication.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace errorstest {

// The database outlives the application object (a base listed before it),
// so that windows freed with the application object still find their alias.
class EmbeddedDatabase {
protected:
    EmbeddedDatabase() { database.bind(&handle); }
    ~EmbeddedDatabase() { database.unbind(); }

    // Runs one statement on the library's alias with text parameters, in
    // the order they appear.
    static void exec(const QString& sql, const QStringList& values = {})
    {
        db::Query q;
        q.setSqlText(sql);
        for (int i = 0; i < values.size(); ++i)
            q.params().at(i).setAsString(values.at(i));
        q.execSql();
    }
    static int count(const QString& sql)
    {
        db::Query q;
        q.setSqlText(sql);
        q.open();
        return q.field(0).asInteger();
    }
    static int inconsistencyRows()
    {
        return count(QStringLiteral("select count(*) from VELTA_FIS.INCONSISTENCIA_CONTABILIZACAO"));
    }

    // What an online accounting posting does when it finds something wrong:
    // the package collects it in the session until grava_inconsistencia.
    static void registra(int empresa, const QDate& data, int chave, const QString& especie,
                         const QString& documento, const QString& descricao)
    {
        db::Query q;
        q.setSqlText(QStringLiteral("BEGIN VELTA_FIS.PKG_INCONSISTENCIA_CONTABIL.registra_inconsistencia("
                                    ":empresa, :data, :chave, :especie, :documento, :descricao); END;"));
        q.paramByName(QStringLiteral("empresa")).setAsInteger(empresa);
        q.paramByName(QStringLiteral("data")).setAsDate(db::toDays(data));
        q.paramByName(QStringLiteral("chave")).setAsInteger(chave);
        q.paramByName(QStringLiteral("especie")).setAsString(especie);
        q.paramByName(QStringLiteral("documento")).setAsString(documento);
        q.paramByName(QStringLiteral("descricao")).setAsString(descricao);
        q.execSql();
    }

    erpdb::Handle erp{erpdb::openInMemory({QStringLiteral("VELTA"), erpdb::randomPassword(16),
                                           erpdb::randomPassword(29)})};
    VeltaDbHandle handle{sizeof(VeltaDbHandle), VELTA_DB_DRIVER_EMBEDDED, erp.get()};
    db::Database database{QStringLiteral("Data_Base")};
};

class WindowTest : public ::testing::Test, protected EmbeddedDatabase, protected testsupport::RecordingApplication {
protected:
    WindowTest()
    {
        auto board = std::make_unique<ui::testing::RecordingClipboard>();
        clipboard = board.get();
        app.setClipboard(std::move(board));
    }

    static void showActive(QWidget& window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Windows released with deleteLater go now.
    static void freeReleasedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    ui::testing::RecordingClipboard* clipboard = nullptr;
};

} // namespace errorstest
