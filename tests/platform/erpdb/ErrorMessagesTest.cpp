// velta.pkg_erro.mensagem_erro: raw database errors to the messages users read.

#include "ErpDbFixture.h"

namespace {

using namespace erpdb_test;

class ErrorMessages : public ErpDbFixture {
protected:
    std::optional<QString> message(const QString& raw)
    {
        sqlite3_stmt* stmt = nullptr;
        const QString sql = QStringLiteral("SELECT %1(?1)").arg(routine("VELTA", "PKG_ERRO", "MENSAGEM_ERRO"));
        EXPECT_EQ(sqlite3_prepare_v2(db(), sql.toUtf8().constData(), -1, &stmt, nullptr), SQLITE_OK);
        const QByteArray utf8 = raw.toUtf8();
        if (!raw.isNull())
            sqlite3_bind_text(stmt, 1, utf8.constData(), utf8.size(), SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        std::optional<QString> out;
        if (sqlite3_column_type(stmt, 0) != SQLITE_NULL)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return out;
    }

    // The table's own message for a code, read independently of the routine.
    QString tableMessage(const char* code)
    {
        return text(db(), QStringLiteral("SELECT MENSAGEM FROM VELTA.MENSAGEM_ERRO WHERE CODIGO_ERRO = '%1'")
                              .arg(QLatin1String(code)))
            .value_or(QStringLiteral("<missing>"));
    }
};

TEST_F(ErrorMessages, KnownCodesComeFromTheTable)
{
    const char* codes[] = {"ORA-00001", "ORA-01400", "ORA-01722", "ORA-00942", "ORA-02291", "ORA-02292",
                           "ORA-01843", "ORA-01847", "ORA-01858", "ORA-01979", "ORA-01017", "ORA-12154",
                           "ORA-01919", "ORA-02290", "ORA-00054"};
    for (const char* code : codes) {
        const QString listed = tableMessage(code);
        EXPECT_NE(listed, QStringLiteral("<missing>")) << code << " is seeded by the schema";
        EXPECT_EQ(message(QStringLiteral("%1: texto do servidor").arg(QLatin1String(code))), listed) << code;
    }
}

TEST_F(ErrorMessages, Translations)
{
    struct Row {
        const char* why;
        QString raw;
        std::optional<QString> expected;
    };
    const Row rows[] = {
        {"application error: its own text",
         QStringLiteral("ORA-20001: Fornecedor bloqueado para pagamento."),
         QStringLiteral("Fornecedor bloqueado para pagamento.")},
        {"application error with the error stack after it",
         QStringLiteral("ORA-20150: Título já contabilizado\nORA-06512: em \"VELTA_FIN.PKG_TITULO_PAGAR\", line 12"),
         QStringLiteral("Título já contabilizado")},
        {"code in the middle of a driver's text",
         QStringLiteral("Erro ao abrir: ORA-00001: restrição exclusiva violada"), tableMessage("ORA-00001")},
        {"unknown code: the raw text", QStringLiteral("ORA-12345: algo estranho"),
         QStringLiteral("ORA-12345: algo estranho")},
        {"no code at all: the raw text", QStringLiteral("Access violation at address 0"),
         QStringLiteral("Access violation at address 0")},
        {"null gives null", QString(), std::nullopt},
    };
    for (const Row& r : rows)
        EXPECT_EQ(message(r.raw), r.expected) << r.why;
}

} // namespace
