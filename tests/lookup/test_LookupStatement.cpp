// The statement texts of the lookups, without a database.

#include "lookup/LookupStatement.h"

#include <gtest/gtest.h>

namespace {

using lookup::CaseRule;

TEST(LookupStatement, PredicadoGivesTheComparisonAndTheBoundPattern)
{
    struct Case {
        const char* operador;
        const char* valor;
        const char* comparison;
        const char* pattern;
    };
    const Case cases[] = {
        {"Contendo", "ban", "LIKE", "%ban%"},
        {"Iniciado", "ban", "LIKE", "ban%"},
        {"Finalizado", "ban", "LIKE", "%ban"},
        {"=", "237", "=", "237"},
        {"<", "237", "<", "237"},
        {"<=", "237", "<=", "237"},
        {">", "237", ">", "237"},
        {">=", "237", ">=", "237"},
        {"<>", "237", "<>", "237"},
        // trimmed at both ends, control characters too; never split in words
        {"Contendo", " \t banco do \x01", "LIKE", "%banco do%"},
        {"=", "  a b  ", "=", "a b"},
        // only blanks: percent signs alone
        {"Contendo", "   ", "LIKE", "%%"},
        {"Iniciado", "", "LIKE", "%"},
        // the user's LIKE characters keep their meaning
        {"Contendo", "5%_x", "LIKE", "%5%_x%"},
        // a quote is just a character of the value
        {"Contendo", "d'a", "LIKE", "%d'a%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operador) + " / " + c.valor);
        const lookup::Predicate p = lookup::predicate(QString::fromUtf8(c.operador), QString::fromUtf8(c.valor));
        EXPECT_EQ(p.comparison, QString::fromUtf8(c.comparison));
        EXPECT_EQ(p.pattern, QString::fromUtf8(c.pattern));
    }
}

TEST(LookupStatement, CaseRuleChangesTheValueAndWrapsTheQuotedColumn)
{
    EXPECT_EQ(lookup::applyCaseRule(CaseRule::Upper, QStringLiteral("Itaú ban")), QStringLiteral("ITAÚ BAN"));
    EXPECT_EQ(lookup::applyCaseRule(CaseRule::Lower, QStringLiteral("ITAÚ Ban")), QStringLiteral("itaú ban"));
    EXPECT_EQ(lookup::applyCaseRule(CaseRule::Identical, QStringLiteral("ItaÚ")), QStringLiteral("ItaÚ"));

    EXPECT_EQ(lookup::columnExpression(CaseRule::Upper, QStringLiteral("Razão Social")),
              QStringLiteral("Upper(\"Razão Social\")"));
    EXPECT_EQ(lookup::columnExpression(CaseRule::Lower, QStringLiteral("NOME")), QStringLiteral("Lower(\"NOME\")"));
    EXPECT_EQ(lookup::columnExpression(CaseRule::Identical, QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

TEST(LookupStatement, ConditionGoesBetweenTheMarkersAndReplacesThePreviousOne)
{
    QStringList lines = lookup::wrappedStatement(QStringLiteral("SELECT * FROM ("), QStringLiteral("select 1 x from dual"),
                                                 QStringLiteral(")"));
    lines << QStringLiteral("ORDER BY \"X\"");
    lookup::replaceCondition(lines, QStringLiteral("WHERE \"X\" = :ValorPesquisa"));
    lookup::replaceCondition(lines, QStringLiteral("WHERE Upper(\"X\") LIKE :ValorPesquisa"));
    EXPECT_EQ(lines, (QStringList{"SELECT * FROM (", "select 1 x from dual", ")", "/* Clausula WHERE */",
                                  "WHERE Upper(\"X\") LIKE :ValorPesquisa", "/* Clausula ORDER BY */",
                                  "ORDER BY \"X\""}));
}

TEST(LookupStatement, OrderingReplacesEverythingFromTheLastOrderByMarker)
{
    QStringList lines{"SELECT * FROM (", "select 1 x, 2 \"Razão\" from dual", ")", "/* Clausula WHERE */",
                      "WHERE \"X\" = :ValorPesquisa", "/* Clausula ORDER BY */", "ORDER BY \"X\""};
    lookup::replaceOrdering(lines, QStringLiteral("Razão"));
    lookup::replaceOrdering(lines, QStringLiteral("Razão"));
    EXPECT_EQ(lines, (QStringList{"SELECT * FROM (", "select 1 x, 2 \"Razão\" from dual", ")", "/* Clausula WHERE */",
                                  "WHERE \"X\" = :ValorPesquisa", "/* Clausula ORDER BY */",
                                  "ORDER BY \"Razão\""}));
}

TEST(LookupStatement, ReorderingAFreeStatementByATitle)
{
    struct Case {
        const char* why;
        const char* before;
        const char* field;
        const char* after;
    };
    const Case cases[] = {
        {"no filter, no ordering: ascending appended", "select nome from banco\n", "NOME",
         "select nome from banco\n order by \"NOME\" ASC /* ORDER ASC */"},
        {"second click on the same title: descending",
         "select nome from banco\n order by \"NOME\" ASC /* ORDER ASC */\n", "NOME",
         "select nome from banco\n  order by \"NOME\" DESC /* ORDER DESC */"},
        {"third click: ascending again", "select nome from banco\n order by \"NOME\" DESC /* ORDER DESC */\n", "NOME",
         "select nome from banco\n  order by \"NOME\" ASC /* ORDER ASC */"},
        {"another title starts ascending", "select a, b from t\n order by \"A\" ASC /* ORDER ASC */\n", "B",
         "select a, b from t\n  order by \"B\" ASC /* ORDER ASC */"},
        {"the filter stays and is written after where",
         "select nome from banco\nWHERE upper(nome) like :WordSearch  \n", "NOME",
         "select nome from banco\n where upper(nome) like :WordSearch order by \"NOME\" ASC /* ORDER ASC */"},
        {"filter and ordering", "select nome from banco\nwhere codigo > 1\norder by codigo\n", "NOME",
         "select nome from banco\n where codigo > 1 order by \"NOME\" ASC /* ORDER ASC */"},
        {"ordered by the bare quoted name: the ordering goes", "select nome from banco\norder by \"NOME\"\n", "NOME",
         "select nome from banco\n"},
        {"a quote in the name is doubled", "select 1 \"a\"\"b\" from dual\n", "a\"b",
         "select 1 \"a\"\"b\" from dual\n order by \"a\"\"b\" ASC /* ORDER ASC */"},
    };
    // The head keeps everything before "order by", so the blank that came
    // before it stays and one more is written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(lookup::reorderedByColumn(QString::fromUtf8(c.before), QString::fromUtf8(c.field)),
                  QString::fromUtf8(c.after));
    }
}

} // namespace
