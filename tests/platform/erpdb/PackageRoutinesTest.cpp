// The amounts and texts of VELTA_FIN's packages on a small hand-made fixture.
// D = 45000 (15/03/2023) is the due date of the titles; expected values are
// worked out by hand beside each row.

#include "NativeSessions.h"


#include <map>
#include <vector>

namespace {

using namespace erpdb_test;

constexpr int D = 45000;

// Titles 1-5 with their payments, cost lines and payment modes; %1 stands for D.
const char* const kFixture = R"(
INSERT INTO VELTA_FIN.ESPECIE_TITULO VALUES (1, 'DP', 'DUPLICATA');
INSERT INTO VELTA_FIN.TIPO_BAIXA VALUES (1, 'PAGAMENTO NORMAL', 'N'), (4, 'COMPENSAÇÃO', 'V');
INSERT INTO VELTA_FIN.BANCO VALUES (1, 'BANCO DO BRASIL'), (341, 'ITAÚ');
INSERT INTO VELTA_FIN.INDICE VALUES (2, 'IGP-M', 'IGPM');
INSERT INTO VELTA_FIN.MOVIMENTO_INDICE VALUES (2, %1, 1.25), (2, %1 + 10, 1.30);
-- key, value, abatement, index, interest %/day, fine %, discount, discount limit
INSERT INTO VELTA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL,
    SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO,
    DATA_VENCIMENTO_ORIGINAL, VALOR, ABATIMENTO, CODIGO_INDICE, PERCENTUAL_JUROS_DIA, PERCENTUAL_MULTA,
    VALOR_DESCONTO, DATA_LIMITE_DESCONTO, SITUACAO_APROVACAO, ORIGEM) VALUES
    (1, 1, 1, 1, 'T1', 10, %1 - 30, %1, %1, 1000, 50, 1, 0,   0, 0,  NULL,    'A', 'M'),
    (2, 1, 1, 1, 'T2', 10, %1 - 30, %1, %1, 1000, 0,  2, 0.1, 2, 0,  NULL,    'A', 'M'),
    (3, 1, 1, 1, 'T3', 10, %1 - 30, %1, %1, 1000, 0,  1, 0.1, 2, 0,  NULL,    'A', 'M'),
    (4, 1, 1, 1, 'T4', 10, %1 - 30, %1, %1, 500,  0,  1, 0,   0, 30, %1 - 5,  'A', 'M'),
    (5, 1, 1, 1, 'T5', 10, %1 - 30, %1, %1, 100,  0,  1, 0,   0, 0,  NULL,    'A', 'M');
-- Title 1: 200 of principal paid on D+10 (+5 interest, -2 discount: 203 net),
-- 100 settled through an invoice by offset on D+20.
INSERT INTO VELTA_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA,
    CODIGO_TIPO_BAIXA, VALOR_BRUTO, ACRESCIMO1, DESCONTO1, VALOR_LIQUIDO) VALUES
    (1, 1, %1 + 10, 1, 200, 5, 2, 203),
    (2, 5, %1, 1, 150, NULL, NULL, 150);
INSERT INTO VELTA_FIN.PAGAMENTO_FATURA (SEQUENCIAL_PAGAMENTO_FATURA, SEQUENCIAL_FATURA, SEQUENCIAL_TITULO_PAGAR,
    DATA, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO) VALUES (1, 1, 1, %1 + 20, 4, 100, 100);
INSERT INTO VELTA_FIN.CUSTO_TITULO_PAGAR VALUES
    (1, 1, '1.01', 500, 'Rateio administrativo'), (1, 2, '1.02', 300, NULL), (1, 3, '2.01', 200, '  Frota  ');
INSERT INTO VELTA_FIN.TITULO_PAGAR_MODALIDADE VALUES (1, 1, '01', 341), (1, 2, '31', 1), (1, 3, '03', 341);
)";

// The routines on each home of the database, over the fixture.
class PackageRoutines : public ::testing::TestWithParam<Home> {
protected:
    void SetUp() override
    {
        home_ = std::make_unique<NativeHome>(GetParam());
        session().exec(dated(QString::fromUtf8(kFixture)));
    }

    NativeHome& home() { return *home_; }
    HomeSession& session() { return home_->session(); }
    QString routine(const char* owner, const char* package, const char* name)
    {
        return home_->routine(owner, package, name);
    }
    // `sql` with %1 standing for D, in the home's form of a date.
    QString dated(const QString& sql) const { return home_->dated(sql, D); }

    std::optional<double> call(const char* name, const QString& args)
    {
        return home_->number(QStringLiteral("SELECT %1(%2)").arg(routine("VELTA_FIN", "PKG_TITULO_PAGAR", name), args));
    }

private:
    std::unique_ptr<NativeHome> home_;
};

struct AmountCase {
    const char* why;
    const char* routine;
    const char* args;              // %1 stands for D
    std::optional<double> expected;
};

const AmountCase kAmounts[] = {
    // VALOR_ABERTO = value - abatement - principal settled up to the date, >= 0
    {"before any payment: 1000 - 50", "VALOR_ABERTO", "1, %1 + 5", 950},
    {"the day before the payment", "VALOR_ABERTO", "1, %1 + 9", 950},
    {"on the payment's day: 950 - 200", "VALOR_ABERTO", "1, %1 + 10", 750},
    {"a time of day on that day counts the whole day", "VALOR_ABERTO", "1, %1 + 10.75", 750},
    {"after the invoice payment: 750 - 100", "VALOR_ABERTO", "1, %1 + 20", 650},
    {"overpaid title is 0, not -50", "VALOR_ABERTO", "5, %1", 0},
    {"unknown title", "VALOR_ABERTO", "999, %1", std::nullopt},
    {"a key with a fraction names no title", "VALOR_ABERTO", "1.5, %1", std::nullopt},
    {"a key beyond every key's digits", "VALOR_ABERTO", "1E20, %1", std::nullopt},
    {"null date", "VALOR_ABERTO", "1, NULL", std::nullopt},
    {"number given as text", "VALOR_ABERTO", "'1', %1 + 5", 950},
    {"date given as text in the session's format: D+10", "VALOR_ABERTO", "1, '25/03/2023'", 750},
    {"date and time as text", "VALOR_ABERTO", "1, '25/03/2023 18:30'", 750},
    // VALOR_PAGO = net paid (VALOR_LIQUIDO) up to the date
    {"nothing paid yet", "VALOR_PAGO", "1, %1 + 9", 0},
    {"200 + 5 - 2", "VALOR_PAGO", "1, %1 + 10", 203},
    {"203 + 100 through the invoice", "VALOR_PAGO", "1, %1 + 20", 303},
    // VALOR_ATUALIZADO = open value, corrected by the index, plus interest and fine when late
    {"not late on the due date", "VALOR_ATUALIZADO", "2, %1", 1000},
    {"not late before the due date", "VALOR_ATUALIZADO", "2, %1 - 1", 1000},
    {"1000 * 1.30/1.25 = 1040; + 1040*0.1%*10 = 10.40; + 2% = 20.80", "VALOR_ATUALIZADO", "2, %1 + 10", 1071.20},
    {"latest quotation 1.30 on D+12: 1040 + 12.48 + 20.80", "VALOR_ATUALIZADO", "2, %1 + 12", 1073.28},
    {"index 1 is not corrected: 1000 + 10 + 20", "VALOR_ATUALIZADO", "3, %1 + 10", 1030},
    {"no interest terms: the open value", "VALOR_ATUALIZADO", "1, %1 + 20", 650},
    {"settled title", "VALOR_ATUALIZADO", "5, %1 + 30", 0},
    // VALOR_ACRESCIMODESCONTO
    {"additions: 1071.20 - 1000", "VALOR_ACRESCIMODESCONTO", "2, %1 + 10, 'A'", 71.20},
    {"additions without correction: 30", "VALOR_ACRESCIMODESCONTO", "3, %1 + 10, 'A'", 30},
    {"no additions before the due date", "VALOR_ACRESCIMODESCONTO", "2, %1 - 1, 'A'", 0},
    {"discount before its limit", "VALOR_ACRESCIMODESCONTO", "4, %1 - 6, 'D'", 30},
    {"discount on its limit day", "VALOR_ACRESCIMODESCONTO", "4, %1 - 5, 'D'", 30},
    {"no discount after its limit", "VALOR_ACRESCIMODESCONTO", "4, %1 - 4, 'D'", 0},
    {"title without discount terms", "VALOR_ACRESCIMODESCONTO", "2, %1, 'D'", 0},
};

TEST_P(PackageRoutines, AmountsAtADate)
{
    for (const AmountCase& c : kAmounts) {
        const auto got = call(c.routine, dated(QString::fromLatin1(c.args)));
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.why;
        if (c.expected) {
            EXPECT_NEAR(*got, *c.expected, 1e-9) << c.why;
        }
    }
}

TEST_P(PackageRoutines, Errors)
{
    const QString fn = routine("VELTA_FIN", "PKG_TITULO_PAGAR", "VALOR_ACRESCIMODESCONTO");
    EXPECT_TRUE(home().errorOf(dated(QStringLiteral("SELECT %2(2, %1, 'X')").replace(QStringLiteral("%2"), fn)))
                    .startsWith("ORA-20001: "));
    const QString open = routine("VELTA_FIN", "PKG_TITULO_PAGAR", "VALOR_ABERTO");
    // A text that is no number or no date is refused by the home's own
    // conversion: the embedded routines raise Oracle's codes themselves; on
    // the server PostgreSQL refuses the argument with its SQLSTATE, which
    // the driver maps to the same codes.
    struct Row {
        const char* arguments;
        const char* embedded;
        const char* server;
    };
    const Row refused[] = {
        {"'abc', %1", "ORA-01722: número inválido", "(22P02)"},
        {"1, '31/02/2023'", "ORA-01847: ", "(22008)"},
        {"1, '15/13/2023'", "ORA-01843: ", "(22008)"},
        {"1, 'ontem'", "ORA-01858: ", "(22007)"},
    };
    for (const Row& r : refused) {
        const QString error = home().errorOf(QStringLiteral("SELECT %1(%2)").arg(open, dated(QLatin1String(r.arguments))));
        if (GetParam() == Home::Embedded)
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(r.embedded))) << r.arguments << ": " << error.toStdString();
        else
            EXPECT_TRUE(error.endsWith(QLatin1String(r.server))) << r.arguments << ": " << error.toStdString();
    }
}

TEST_P(PackageRoutines, CostRemarks)
{
    const QString fn = routine("VELTA_FIN", "PKG_CUSTO_TITULO_PAGAR", "CONCATENA_OBSERVACAO");
    struct Row {
        const char* why;
        const char* args;
        std::optional<QString> expected;
    };
    const Row rows[] = {
        {"every line with a remark, trimmed, in order", "1, 0", QStringLiteral("Rateio administrativo / Frota")},
        {"only line 3", "1, 3", QStringLiteral("Frota")},
        {"line 2 has no remark", "1, 2", std::nullopt},
        {"title without cost lines", "2, 0", std::nullopt},
    };
    for (const Row& r : rows)
        EXPECT_EQ(home().text(QStringLiteral("SELECT %1(%2)").arg(fn, QLatin1String(r.args))), r.expected) << r.why;
}

TEST_P(PackageRoutines, PaymentBanks)
{
    const QString fn = routine("VELTA_FIN", "PKG_TITULO_PAGAR_MODALIDADE", "CONCATENA_CODIGO_BANCO");
    EXPECT_EQ(home().text(QStringLiteral("SELECT %1(1)").arg(fn)), QStringLiteral("001/341"))
        << "each bank once, three digits, ascending";
    EXPECT_EQ(home().text(QStringLiteral("SELECT %1(2)").arg(fn)), std::nullopt) << "no payment mode";
}

// The amounts of each title, all in one statement, the way the report asks
// for them row by row: the routines of one title share its reads, and a
// second date or the next title must not see the amounts of the first.
TEST_P(PackageRoutines, EveryAmountOfEachTitleInOneStatement)
{
    const QString sql =
        QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR, %1(SEQUENCIAL_TITULO_PAGAR, #D + 10),"
                       " %1(SEQUENCIAL_TITULO_PAGAR, #D + 9), %2(SEQUENCIAL_TITULO_PAGAR, #D + 10),"
                       " %3(SEQUENCIAL_TITULO_PAGAR, #D + 10), %4(SEQUENCIAL_TITULO_PAGAR, #D + 10, 'A'),"
                       " %4(SEQUENCIAL_TITULO_PAGAR, #D + 10, 'D'), %5(SEQUENCIAL_TITULO_PAGAR, #D - 6, 'D')"
                       "  FROM VELTA_FIN.TITULO_PAGAR ORDER BY 1")
            .arg(routine("VELTA_FIN", "PKG_TITULO_PAGAR", "VALOR_ABERTO"),
                 routine("VELTA_FIN", "PKG_TITULO_PAGAR", "VALOR_ATUALIZADO"),
                 routine("VELTA_FIN", "PKG_TITULO_PAGAR", "VALOR_PAGO"),
                 routine("VELTA_FIN", "PKG_TITULO_PAGAR", "VALOR_ACRESCIMODESCONTO"),
                 routine("VELTA_FIN", "PKG_TITULO_PAGAR", "VALOR_ACRESCIMODESCONTO"))
            .replace(QStringLiteral("#D"), QStringLiteral("%1"));
    // key; at D+10: open; open at D+9; updated; paid; additions; discount; discount at D-6
    const double expected[][8] = {
        {1, 750, 950, 750, 203, 0, 0, 0},          // paid 200 of principal on D+10, no interest terms
        {2, 1000, 1000, 1071.20, 0, 71.20, 0, 0},  // corrected by 1.30/1.25, interest and fine
        {3, 1000, 1000, 1030, 0, 30, 0, 0},        // index 1: interest and fine only
        {4, 500, 500, 500, 0, 0, 0, 30},           // discount only up to D-5
        {5, 0, 0, 0, 150, 0, 0, 0},                // overpaid
    };
    const std::vector<Row> rows = session().rows(dated(sql));
    ASSERT_EQ(rows.size(), 5u);
    for (size_t row = 0; row < rows.size(); ++row) {
        for (int c = 0; c < 8; ++c)
            EXPECT_NEAR(rows[row][static_cast<size_t>(c)].value_or(QString()).toDouble(), expected[row][c], 1e-9)
                << "title " << row + 1 << ", column " << c;
    }
}

// Six hundred more titles after the fixture's five: values, abatements, index,
// interest and discount terms that vary, with payments of the title on D+5
// and D+20 for every third one and an invoice payment on D+10 for every
// fifth; cost lines with remarks to trim, skip or join for every second one,
// and payment modes with banks out of order and repeated for every third.
const char* const kManyTitles = R"(
WITH RECURSIVE n(k) AS (SELECT 101 UNION ALL SELECT k + 1 FROM n WHERE k < 700)
INSERT INTO VELTA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL,
    SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO,
    DATA_VENCIMENTO_ORIGINAL, VALOR, ABATIMENTO, CODIGO_INDICE, PERCENTUAL_JUROS_DIA, PERCENTUAL_MULTA,
    VALOR_DESCONTO, DATA_LIMITE_DESCONTO, SITUACAO_APROVACAO, ORIGEM)
SELECT k, 1, 1, 1, 'M' || k, 10, %1 - 30, %1 + k % 30 - 15, %1, 100 + k * 1.37, (k % 4) * 2.5, 1 + k % 2,
       (k % 3) * 0.033, k % 5, k % 7, CASE WHEN k % 2 = 0 THEN %1 + 20 END, 'A', 'M' FROM n;
WITH RECURSIVE n(k) AS (SELECT 102 UNION ALL SELECT k + 3 FROM n WHERE k < 698)
INSERT INTO VELTA_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA,
    CODIGO_TIPO_BAIXA, VALOR_BRUTO, ACRESCIMO1, DESCONTO1, VALOR_LIQUIDO)
SELECT 1000 + 2 * k, k, %1 + 5, 1, 10.10 + k % 9, 0.33, NULL, 10.43 + k % 9 FROM n
UNION ALL SELECT 1001 + 2 * k, k, %1 + 20.5, 1, 7.07, NULL, 0.07, 7 FROM n;
WITH RECURSIVE n(k) AS (SELECT 105 UNION ALL SELECT k + 5 FROM n WHERE k < 695)
INSERT INTO VELTA_FIN.PAGAMENTO_FATURA (SEQUENCIAL_PAGAMENTO_FATURA, SEQUENCIAL_FATURA, SEQUENCIAL_TITULO_PAGAR,
    DATA, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO) SELECT k, k, k, %1 + 10, 4, 33.3, 33.3 FROM n;
WITH RECURSIVE n(k) AS (SELECT 102 UNION ALL SELECT k + 2 FROM n WHERE k < 700)
INSERT INTO VELTA_FIN.CUSTO_TITULO_PAGAR SELECT k, 2, '1.01', 10, '  Frota ' || k FROM n
UNION ALL SELECT k, 1, '1.02', 20, CASE k % 3 WHEN 0 THEN NULL WHEN 1 THEN '   ' ELSE 'Rateio' END FROM n
UNION ALL SELECT k, 3, '2.01', 30, 'Obra' FROM n WHERE k % 4 = 0;
WITH RECURSIVE n(k) AS (SELECT 103 UNION ALL SELECT k + 3 FROM n WHERE k < 700)
INSERT INTO VELTA_FIN.TITULO_PAGAR_MODALIDADE SELECT k, 1, '01', 341 FROM n
UNION ALL SELECT k, 2, '03', 1 FROM n UNION ALL SELECT k, 3, '31', 341 FROM n WHERE k % 2 = 0;
)";

// Statements over the fixture's titles and six hundred more: one statement
// over every title, the way a report asks, against one statement per title.
class ManyTitles : public PackageRoutines {
protected:
    using Values = Row;

    void SetUp() override
    {
        PackageRoutines::SetUp();
        session().exec(dated(QString::fromUtf8(kManyTitles)));
    }

    // Every title's values of `calls` (#K stands for the title's key), in one
    // statement.
    std::map<long long, Values> everyTitle(const QStringList& calls)
    {
        QStringList columns;
        for (QString c : calls)
            columns << c.replace(QStringLiteral("#K"), QStringLiteral("SEQUENCIAL_TITULO_PAGAR"));
        const QString sql = QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR, %1 FROM VELTA_FIN.TITULO_PAGAR")
                                .arg(columns.join(QStringLiteral(", ")));
        std::map<long long, Values> rows;
        for (Row& row : session().rows(sql)) {
            const long long key = row.front().value_or(QString()).toLongLong();
            rows[key] = Values(row.begin() + 1, row.end());
        }
        return rows;
    }

    // The values of `calls` for one title, one statement each: never more
    // than one title in a row.
    Values alone(const QStringList& calls, long long key)
    {
        Values values;
        for (QString c : calls)
            values.push_back(home().text(QStringLiteral("SELECT ") + c.replace(QStringLiteral("#K"), QString::number(key))));
        return values;
    }

    // Every title in one statement gets what it gets alone.
    void expectEveryTitleAsAlone(const QStringList& calls, const char* what)
    {
        const auto rows = everyTitle(calls);
        ASSERT_EQ(rows.size(), 605u) << what;
        for (const auto& [key, values] : rows)
            EXPECT_EQ(values, alone(calls, key)) << what << ", title " << key;
    }

    QStringList amountsAt(double date)
    {
        const QString at = QStringLiteral("(#K, ") + home().dated(QStringLiteral("%1"), date);
        return {routine("VELTA_FIN", "PKG_TITULO_PAGAR", "VALOR_ABERTO") + at + QLatin1Char(')'),
                routine("VELTA_FIN", "PKG_TITULO_PAGAR", "VALOR_ATUALIZADO") + at + QLatin1Char(')'),
                routine("VELTA_FIN", "PKG_TITULO_PAGAR", "VALOR_PAGO") + at + QLatin1Char(')'),
                routine("VELTA_FIN", "PKG_TITULO_PAGAR", "VALOR_ACRESCIMODESCONTO") + at + QStringLiteral(", 'A')"),
                routine("VELTA_FIN", "PKG_TITULO_PAGAR", "VALOR_ACRESCIMODESCONTO") + at + QStringLiteral(", 'D')")};
    }

    QStringList texts()
    {
        return {routine("VELTA_FIN", "PKG_CUSTO_TITULO_PAGAR", "CONCATENA_OBSERVACAO") + QStringLiteral("(#K, 0)"),
                routine("VELTA_FIN", "PKG_TITULO_PAGAR_MODALIDADE", "CONCATENA_CODIGO_BANCO")
                    + QStringLiteral("(#K)")};
    }
};

// A statement over many titles at one date reads them all at once; every
// title must still get exactly the figures it gets when asked for alone.
TEST_P(ManyTitles, AmountsAtOneDateAreThoseOfEachTitleAlone)
{
    expectEveryTitleAsAlone(amountsAt(D + 15), "amounts at D+15");
    expectEveryTitleAsAlone(amountsAt(D + 20), "amounts at D+20");
    expectEveryTitleAsAlone(amountsAt(D - 40), "amounts at D-40");
}

TEST_P(ManyTitles, TextsAreThoseOfEachTitleAlone)
{
    expectEveryTitleAsAlone(texts(), "remarks and banks");
    EXPECT_EQ(alone(texts(), 104), (Values{QStringLiteral("Rateio / Frota 104 / Obra"), std::nullopt}))
        << "remarks trimmed, in the order of their lines; no payment mode";
    EXPECT_EQ(alone(texts(), 106), (Values{QStringLiteral("Frota 106"), QStringLiteral("001/341")}))
        << "a blank remark skipped; each bank once, ascending";
    EXPECT_EQ(alone(texts(), 108), (Values{QStringLiteral("Frota 108 / Obra"), std::nullopt}))
        << "a NULL remark skipped";
}

// Inside one transaction: the statement that reads the books, a write of
// each kind, then the statement again: what was written counts at once.
TEST_P(ManyTitles, WhatThisConnectionWritesCountsInTheNextStatement)
{
    session().exec(QStringLiteral("BEGIN"));
    const QStringList calls = amountsAt(D + 15) + texts();
    // Title 401: no cost line and no payment mode before.
    const auto before = everyTitle(calls).at(401);
    session().exec(dated(QStringLiteral("INSERT INTO VELTA_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO,"
                                        " SEQUENCIAL_TITULO_PAGAR, DATA, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO)"
                                        " VALUES (9000, 401, %1 + 1, 1, 50, 50);"
                                        "INSERT INTO VELTA_FIN.CUSTO_TITULO_PAGAR VALUES (401, 9, '9.99', 1, 'Novo');"
                                        "INSERT INTO VELTA_FIN.TITULO_PAGAR_MODALIDADE VALUES (401, 9, '01', 1);")));
    const auto after = everyTitle(calls).at(401);
    EXPECT_EQ(after[2]->toDouble(), before[2]->toDouble() + 50) << "paid";
    EXPECT_EQ(before[5], std::nullopt);
    EXPECT_EQ(after[5], QStringLiteral("Novo")) << "remarks";
    EXPECT_EQ(before[6], std::nullopt);
    EXPECT_EQ(after[6], QStringLiteral("001")) << "banks";
    EXPECT_EQ(after, alone(calls, 401));
    session().exec(QStringLiteral("ROLLBACK"));
}

// A payment this connection writes counts at once, and no longer once it is
// rolled back; a change of the title's terms counts too.
TEST_P(PackageRoutines, AmountsFollowThisConnectionsWrites)
{
    const QString open = dated(QStringLiteral("SELECT #F(SEQUENCIAL_TITULO_PAGAR, %1 + 30) FROM VELTA_FIN.TITULO_PAGAR"
                                              " WHERE SEQUENCIAL_TITULO_PAGAR = 1"))
                             .replace(QStringLiteral("#F"), routine("VELTA_FIN", "PKG_TITULO_PAGAR", "VALOR_ABERTO"));
    const QString payment = dated(QStringLiteral("INSERT INTO VELTA_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO,"
                                                 " SEQUENCIAL_TITULO_PAGAR, DATA, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO)"
                                                 " VALUES (3, 1, %1 + 25, 1, 100, 100)"));
    EXPECT_EQ(home().number(open), 650) << "1000 - 50 - 200 - 100";
    session().exec(QStringLiteral("BEGIN"));
    EXPECT_EQ(home().number(open), 650) << "nothing written yet";
    session().exec(payment);
    EXPECT_EQ(home().number(open), 550) << "the uncommitted payment";
    session().exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(home().number(open), 650) << "the payment rolled back";
    session().exec(QStringLiteral("UPDATE VELTA_FIN.TITULO_PAGAR SET ABATIMENTO = 150 WHERE SEQUENCIAL_TITULO_PAGAR = 1"));
    EXPECT_EQ(home().number(open), 550) << "1000 - 150 - 300";
}

// A payment another connection commits counts in this connection's next
// statement.
TEST_P(PackageRoutines, AnotherConnectionsPaymentCountsInTheNextStatement)
{
    const std::unique_ptr<HomeSession> writer = home().another();
    const QString open = dated(QStringLiteral("SELECT #F(SEQUENCIAL_TITULO_PAGAR, %1 + 30) FROM VELTA_FIN.TITULO_PAGAR"
                                              " WHERE SEQUENCIAL_TITULO_PAGAR = 1"))
                             .replace(QStringLiteral("#F"), routine("VELTA_FIN", "PKG_TITULO_PAGAR", "VALOR_ABERTO"));
    EXPECT_EQ(home().number(open), 650);
    writer->exec(dated(QStringLiteral("INSERT INTO VELTA_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO,"
                                      " SEQUENCIAL_TITULO_PAGAR, DATA, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO)"
                                      " VALUES (3, 1, %1 + 25, 1, 100, 100)")));
    EXPECT_EQ(home().number(open), 550);
}

INSTANTIATE_TEST_SUITE_P(BothHomes, PackageRoutines, ::testing::ValuesIn(testsupport::everyHome()), HomeName());
INSTANTIATE_TEST_SUITE_P(BothHomes, ManyTitles, ::testing::ValuesIn(testsupport::everyHome()), HomeName());

} // namespace

namespace {

// A statement may run in parallel workers only when every function it
// calls, its row policies' included, is labelled parallel safe, and a
// function without a label is not. Every function of the ERP's schemas
// that changes nothing (STABLE or IMMUTABLE) carries the label.
TEST(RoutinesOnTheServer, EveryFunctionThatChangesNothingMayRunInAParallelWorker)
{
    NativeHome server(Home::Server);
    QStringList unlabelled;
    for (const Row& r : server.session().rows(QStringLiteral(
             "SELECT n.nspname || '.' || p.proname FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
             " WHERE n.nspname LIKE 'velta%' AND p.provolatile <> 'v' AND p.proparallel <> 's' ORDER BY 1")))
        unlabelled << r.front().value_or(QString());
    EXPECT_TRUE(unlabelled.isEmpty()) << unlabelled.join(QStringLiteral(", ")).toStdString();
}

} // namespace
