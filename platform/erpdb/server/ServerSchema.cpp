/*
 * Turns the embedded database's Oracle-style script into statements for PostgreSQL, by pattern
 * matching rather than by parsing SQL. ServerSchema::translate cuts the script into statements,
 * recognises each by its opening words, rewrites types in tables and the user function in views
 * outside quoted literals, and files the result with the schema that serves as its search path.
 * The whole-number pattern is shared with isWholeNumberType, so code that loads rows judges a
 * column just as the DDL did.
 */
#include "ServerSchema.h"

#include "platform/db/Error.h"
#include "platform/erpdb/Schema.h"

#include <QRegularExpression>

#include <functional>

namespace erpdb::server {

namespace {

// The statements of a script: comments dropped, split at semicolons outside
// quoted literals.
QStringList statementsOf(const QString& script)
{
    QStringList out;
    QString current;
    bool inQuote = false;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (inQuote) {
            current += c;
            if (c == QLatin1Char('\''))
                inQuote = false;  // a doubled quote reopens at once
            continue;
        }
        if (c == QLatin1Char('\'')) {
            inQuote = true;
            current += c;
        } else if (c == QLatin1Char('-') && i + 1 < script.size() && script[i + 1] == QLatin1Char('-')) {
            // Skipping the comment whole keeps an apostrophe or semicolon in it from opening a
            // literal or ending the statement.
            while (i < script.size() && script[i] != QLatin1Char('\n'))
                ++i;
            // Stands in for the newline that the outer loop's ++i steps over, so the words on
            // either side stay apart.
            current += QLatin1Char('\n');
        } else if (c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty())
                out << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    // The last statement may come without a semicolon.
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

// Applies `edit` to the parts of `sql` outside quoted literals.
QString outsideLiterals(const QString& sql, const std::function<QString(QString)>& edit)
{
    // Even parts lie outside literals, odd ones inside. A doubled quote keeps this true: 'it''s'
    // yields it, an empty even part and s, and the join restores it. Each part is edited alone, so
    // no pattern can match across a literal.
    const QStringList parts = sql.split(QLatin1Char('\''));
    QStringList out;
    for (qsizetype i = 0; i < parts.size(); ++i)
        out << (i % 2 == 0 ? edit(parts[i]) : parts[i]);
    return out.join(QLatin1Char('\''));
}

// A whole-number column of up to 18 digits (NUMBER(p) or NUMBER(p,0): the
// keys and codes) becomes bigint: its equality is leakproof, so the planner
// may compare it through an index on a table with row policies, which it
// refuses for numeric. The check keeps Oracle's limit of p digits with the
// same error as numeric(p,0) (numeric field overflow).
const QString kWholeNumber = QStringLiteral("NUMBER\\s*\\(\\s*(1[0-8]|[1-9])\\s*(?:,\\s*0\\s*)?\\)");

// CODIGO NUMBER(6) becomes CODIGO bigint CHECK (CODIGO::numeric(6, 0) = CODIGO), where 1234567
// fails in the cast itself. NUMBER(12,2) and NUMBER(19) do not match and are left for serverTypes;
// 18 digits is the most that surely fits a bigint.
QString wholeNumberColumns(QString sql)
{
    static const QRegularExpression kColumn(QStringLiteral("\\b(\\w+)(\\s+)") + kWholeNumber,
                                            QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype from = 0;
    for (auto it = kColumn.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        out += sql.mid(from, m.capturedStart() - from);
        const QString column = m.captured(1);
        out += QStringLiteral("%1%2bigint CHECK (%1::numeric(%3, 0) = %1)").arg(column, m.captured(2), m.captured(3));
        from = m.capturedEnd();
    }
    return out + sql.mid(from);
}

QString serverTypes(QString sql)
{
    static const struct {
        QRegularExpression oracle;
        const char* server;
    } kTypes[] = {
        {QRegularExpression(QStringLiteral("\\bNUMBER\\b"), QRegularExpression::CaseInsensitiveOption), "numeric"},
        {QRegularExpression(QStringLiteral("\\bVARCHAR2\\b"), QRegularExpression::CaseInsensitiveOption), "varchar"},
        {QRegularExpression(QStringLiteral("\\bDATE\\b"), QRegularExpression::CaseInsensitiveOption), "timestamp(0)"},
        {QRegularExpression(QStringLiteral("\\bBLOB\\b"), QRegularExpression::CaseInsensitiveOption), "bytea"},
    };
    // Must run before the loop: once NUMBER has become numeric, the whole-number pattern would
    // find nothing.
    sql = wholeNumberColumns(sql);
    for (const auto& t : kTypes)
        sql.replace(t.oracle, QLatin1String(t.server));
    return sql;
}

// The function is named with its schema because a view is created with only its own schema on the
// search path.
QString serverFunctions(QString sql)
{
    static const QRegularExpression kUser(QStringLiteral("\\bORA_USER\\s*\\(\\s*\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return sql.replace(kUser, QStringLiteral("velta.ora_user()"));
}

} // namespace

// Anchored, so the entire type has to match: NUMBER(6) and NUMBER(6,0) do, NUMBER(6,2) and a bare
// NUMBER do not.
bool isWholeNumberType(const QString& oracleType)
{
    static const QRegularExpression kType(QRegularExpression::anchoredPattern(kWholeNumber),
                                          QRegularExpression::CaseInsensitiveOption);
    return kType.match(oracleType.trimmed()).hasMatch();
}

ServerSchema ServerSchema::fromEmbedded()
{
    return translate(QString::fromUtf8(schemaSql()));
}

ServerSchema ServerSchema::translate(const QString& sql)
{
    // These patterns can anchor at the start because statementsOf drops leading comments and trims
    // each statement.
    static const QRegularExpression kTable(QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)\\.(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kIndex(QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(\\w+)\\.(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kView(QStringLiteral("^CREATE\\s+VIEW\\s+(\\w+)\\."),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kInsert(QStringLiteral("^INSERT\\s+INTO\\s+(\\w+)\\."),
                                            QRegularExpression::CaseInsensitiveOption);
    ServerSchema out;
    for (const QString& statement : statementsOf(sql)) {
        if (const auto m = kTable.match(statement); m.hasMatch()) {
            const QString schema = m.captured(1).toLower();
            out.tables.push_back({schema, outsideLiterals(statement, serverTypes)});
            out.tableList.push_back({schema, m.captured(2).toLower()});
        } else if (const auto m = kIndex.match(statement); m.hasMatch()) {
            // PostgreSQL puts an index in its table's schema: the name goes unqualified.
            QString index = statement;
            // The extra character is the dot: CREATE INDEX velta_fin.ix_a becomes CREATE INDEX
            // ix_a. The schema is group 2 even when UNIQUE is absent.
            index.replace(m.capturedStart(2), m.capturedLength(2) + 1, QString());
            out.indexes.push_back({m.captured(2).toLower(), index});
        } else if (const auto m = kView.match(statement); m.hasMatch()) {
            out.views.push_back({m.captured(1).toLower(), outsideLiterals(statement, serverFunctions)});
        } else if (const auto m = kInsert.match(statement); m.hasMatch()) {
            out.seeds.push_back({m.captured(1).toLower(), statement});
        } else {
            // Stops the translation rather than leaving a statement out; create() translates
            // before it connects, so the server is still untouched.
            throw db::Error(QStringLiteral("Comando do esquema sem tradução para o servidor: %1")
                                .arg(statement.left(60)));
        }
    }
    return out;
}

} // namespace erpdb::server
