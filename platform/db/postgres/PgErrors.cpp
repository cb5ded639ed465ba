/*
 * Turns PostgreSQL failures into Oracle-coded errors with Portuguese text, along two paths. A
 * failed statement is first checked for a dead session, then reduced to its SQLSTATE and primary
 * message, which are looked up in a fixed table. A failed logon has no SQLSTATE, so its code is
 * chosen by searching the message text. The functions build and return the error without throwing
 * it, and keep no state between calls apart from constant tables.
 */
#include "PgErrors.h"

#include <libpq-fe.h>

#include <QRegularExpression>

namespace db::postgres {

namespace {

// Trims the detail because libpq ends its messages with a newline, which would otherwise land
// inside the parentheses.
Error lostConnection(const QString& detail)
{
    return Error::oracle(3113, QStringLiteral("fim de arquivo no canal de comunicação: a conexão com o servidor"
                                              " de banco de dados foi perdida (%1)").arg(detail.trimmed()));
}

} // namespace

Error errorFor(const QString& state, const QString& text)
{
    // Anchored at the start and needing exactly five digits: "ORA-20001: x" keeps its whole text
    // and gets code 20001, while the same words further into a message go through the SQLSTATE
    // mapping.
    static const QRegularExpression oracleForm(QStringLiteral("^(ORA|PLS)-(\\d{5}): "));
    if (const auto m = oracleForm.match(text); m.hasMatch())
        return Error(text, m.captured(2).toInt());
    struct Mapping {
        const char* state;
        int code;
        const char* text;
    };
    static const Mapping mappings[] = {
        {"23505", 1, "restrição exclusiva violada"},
        {"23502", 1400, "não é possível inserir NULL"},
        {"23503", 2291, "restrição de integridade violada - chave mãe não localizada"},
        {"23514", 2290, "restrição de verificação violada"},
        {"55P03", 54, "o recurso está ocupado"},
        {"40P01", 60, "impasse detectado ao aguardar recurso"},
        {"28P01", 1017, "nome do usuário/senha inválido; logon negado"},
        {"28000", 1017, "nome do usuário/senha inválido; logon negado"},
        {"42P01", 942, "a tabela ou view não existe"},
        {"42501", 1031, "privilégios insuficientes"},
        {"22P02", 1722, "número inválido"},
        {"22012", 1476, "o divisor é igual a zero"},
        {"22001", 12899, "valor muito grande para a coluna"},
        {"22003", 1426, "estouro numérico"},
        {"22007", 1861, "literal não corresponde à string de formato"},
        {"22008", 1847, "o dia do mês deve estar entre 1 e o último dia do mês"},
        {"42883", 904, "identificador inválido"},
        {"42703", 904, "identificador inválido"},
        {"42P10", 1785, "item ORDER BY deve ser o número de uma expressão da lista SELECT"},
        {"25006", 16000, "banco de dados aberto para acesso somente de leitura"},
        {"57014", 1013, "o usuário solicitou o cancelamento da operação atual"},
    };
    // A date moved past what the server holds is one past 31/12/9999 too.
    if (state == QLatin1String("22008")
        && (text.contains(QLatin1String("timestamp out of range")) || text.contains(QLatin1String("interval out of range"))))
        return Error::oracle(1841, QStringLiteral("o ano (completo) deve estar entre -4713 e +9999, e não ser 0 (%1)").arg(text));
    // The match is on the full five characters, so 57014 (a cancelled statement) is settled here
    // and the prefix tests below see only states the table lacks, such as 57P01 or 08006.
    for (const Mapping& m : mappings) {
        if (state == QLatin1String(m.state))
            return Error::oracle(m.code, QStringLiteral("%1 (%2)").arg(QString::fromUtf8(m.text), text));
    }
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")))
        return lostConnection(text);
    // The SQLSTATE stays in the text, since code 600 alone would not tell one unmapped failure
    // from another.
    return Error::oracle(600, QStringLiteral("erro interno: %1 [%2]").arg(text, state));
}

// Reads the result without clearing it, so the caller still owns it. The session is tested first:
// once it is gone, that matters more than whatever the result reports.
Error errorFrom(const PGresult* result, PGconn* connection)
{
    if (PQstatus(connection) == CONNECTION_BAD)
        return lostConnection(QString::fromUtf8(PQerrorMessage(connection)));
    if (!result)
        return lostConnection(QString::fromUtf8(PQerrorMessage(connection)));
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    // The primary message is preferred because the full one starts with a severity such as
    // "ERROR:", which would keep errorFor from recognising the ORA- form.
    const QString text = QString::fromUtf8(primary ? primary : PQresultErrorMessage(result)).trimmed();
    // Errors libpq generates itself typically carry no SQLSTATE, so there is nothing to look up.
    if (!state)
        return lostConnection(text);
    return errorFor(QString::fromLatin1(state), text);
}

Error logonError(PGconn* connection)
{
    const QString message = connection ? QString::fromUtf8(PQerrorMessage(connection)).trimmed()
                                       : QStringLiteral("sem memória");
    // libpq has no SQLSTATE for a failed logon: its message tells a refused
    // password from a server that cannot be reached.
    if (message.contains(QLatin1String("password authentication failed"))
        || message.contains(QLatin1String("no password supplied"))
        || message.contains(QLatin1String("authentication failed"))
        || (message.contains(QLatin1String("role \"")) && message.contains(QLatin1String("does not exist"))))
        return Error::oracle(1017, QStringLiteral("nome do usuário/senha inválido; logon negado"));
    // Must follow the role test above: a missing role also says "does not exist" but is a refused
    // login, while a missing database gives 12514.
    if (message.contains(QLatin1String("does not exist")))
        return Error::oracle(12514, QStringLiteral("o servidor não conhece o banco de dados pedido (%1)").arg(message));
    return Error::oracle(12541, QStringLiteral("não foi possível conectar ao servidor de banco de dados (%1)").arg(message));
}

} // namespace db::postgres
