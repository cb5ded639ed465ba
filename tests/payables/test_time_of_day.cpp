// Payments and settlements made at a time of day count on their own day: a
// base date and a period's end are whole days, for every period basis, and
// the payments of one day and type are one row of that day. Whatever the
// moment, a title's open amount and what was settled of it add up to its
// value.

#include "PayablesBook.h"

#include "payables/core/PayablesRun.h"
#include "platform/db/DateTime.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace payables;

constexpr int kTitle = 900;
constexpr double kValue = 1000;
constexpr double kMorningPart = 100;   // paid at midnight of the day

enum class Day { BaseDate, PeriodEnd };
enum class Paid { Part, Whole };

struct Case {
    QString name;
    Periodo periodo;
    QTime hora;      // the afternoon payment's moment
    Day day;         // which whole day the payments fall on
    Paid paid;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name.toStdString();
}

// May 2025 is the period; the payments fall on its last day or on a base
// date inside it.
const QDate kInicio(2025, 5, 1);
const QDate kFim(2025, 5, 31);
const QDate kBaseInside(2025, 5, 25);
const QDate kBaseAfter(2025, 6, 10);

double paidOf(Paid paid)
{
    return paid == Paid::Whole ? kValue : 400;
}

void insert(const QString& sql, const std::vector<std::pair<QString, double>>& dates,
            const std::vector<std::pair<QString, double>>& numbers)
{
    db::Query q;
    q.setSqlText(sql);
    for (const auto& [name, days] : dates)
        q.paramByName(name).setAsDateTime(days);
    for (const auto& [name, value] : numbers)
        q.paramByName(name).setAsFloat(value);
    q.execSql();
}

// Title 900 of supplier 100, issued on the first of May and due on the 20th,
// with a title payment at midnight and an invoice payment of the same type
// at `c.hora`, both on the case's day; settled at that moment when paid whole.
void addTitle(const Case& c, const QDate& day)
{
    const double afternoon = db::toDays(QDateTime(day, c.hora));
    const bool settled = c.paid == Paid::Whole;
    std::vector<std::pair<QString, double>> dates = {{QStringLiteral("EMISSAO"), db::toDays(QDate(2025, 5, 1))},
                                                     {QStringLiteral("VENCIMENTO"), db::toDays(QDate(2025, 5, 20))}};
    if (settled)
        dates.emplace_back(QStringLiteral("BAIXA"), afternoon);
    insert(QStringLiteral("INSERT INTO VELTA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, "
                          "CODIGO_EMPRESA_LOCAL, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, CODIGO_FORNECEDOR, "
                          "DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, DATA_BAIXA, VALOR, ABATIMENTO, "
                          "TAXA_BOLETO, CODIGO_INDICE, SITUACAO_APROVACAO, ORIGEM) "
                          "VALUES (:CHAVE, 1, 1, 1, 'T900', 100, :EMISSAO, :VENCIMENTO, :VENCIMENTO, %1, :VALOR, "
                          "0, 0, 1, 'A', 'M')")
               .arg(settled ? QStringLiteral(":BAIXA") : QStringLiteral("NULL")),
           dates, {{QStringLiteral("CHAVE"), kTitle}, {QStringLiteral("VALOR"), kValue}});
    insert(QStringLiteral("INSERT INTO VELTA_FIN.PAGAMENTO_TITULO (SEQUENCIAL_PAGAMENTO_TITULO, "
                          "SEQUENCIAL_TITULO_PAGAR, DATA, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO) "
                          "VALUES (9001, :CHAVE, :DATA, 1, :VALOR, :VALOR)"),
           {{QStringLiteral("DATA"), db::toDays(day)}}, {{QStringLiteral("CHAVE"), kTitle}, {QStringLiteral("VALOR"), kMorningPart}});
    insert(QStringLiteral("INSERT INTO VELTA_FIN.PAGAMENTO_FATURA (SEQUENCIAL_PAGAMENTO_FATURA, SEQUENCIAL_FATURA, "
                          "SEQUENCIAL_TITULO_PAGAR, DATA, CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO) "
                          "VALUES (9002, 77, :CHAVE, :DATA, 1, :VALOR, :VALOR)"),
           {{QStringLiteral("DATA"), afternoon}},
           {{QStringLiteral("CHAVE"), kTitle}, {QStringLiteral("VALOR"), paidOf(c.paid) - kMorningPart}});
}

struct TitleRow {
    QString tipo;
    std::optional<double> liquidacao;
    double bruto = 0;
    double aberto = 0;
};

class TimeOfDay : public ::testing::TestWithParam<std::tuple<testsupport::Home, Case>> {
protected:
    std::vector<TitleRow> rowsOfTitle(const PayablesFilter& filter)
    {
        runReport(queries, filter);
        std::vector<TitleRow> rows;
        db::Query& q = queries.Q_Relatorio;
        for (q.first(); !q.eof(); q.next()) {
            if (std::lround(q.fieldByName(QStringLiteral("CHAVE")).asFloat()) != kTitle)
                continue;
            const db::Field& liquidacao = q.fieldByName(QStringLiteral("DATA_LIQUIDACAO"));
            rows.push_back({q.fieldByName(QStringLiteral("TIPO")).asString(),
                            liquidacao.isNull() ? std::nullopt : std::optional<double>(liquidacao.asDateTime()),
                            q.fieldByName(QStringLiteral("VALOR_BRUTO")).asFloat(),
                            q.fieldByName(QStringLiteral("VALOR_ABERTO")).asFloat()});
        }
        return rows;
    }

    book::Database database{std::get<0>(GetParam())};
    ReportQueries queries;
};

TEST_P(TimeOfDay, CountsOnItsOwnDayAndAddsUpToTheTitlesValue)
{
    const Case& c = std::get<1>(GetParam());
    const QDate day = c.day == Day::BaseDate ? kBaseInside : kFim;
    addTitle(c, day);

    PayablesFilter filter = book::filter();
    filter.situacao = Situacao::Todos;
    filter.aprovacao = Aprovacao::Ambos;
    filter.periodo = c.periodo;
    filter.dataInicial = kInicio;
    filter.dataFinal = kFim;
    filter.dataBase = c.day == Day::BaseDate ? kBaseInside : kBaseAfter;

    const std::vector<TitleRow> rows = rowsOfTitle(filter);

    // Worked by hand: both payments are of one day and type, so one "L" row
    // of that day with all that was paid; a "P" row with the rest while
    // something is open at the base date.
    const double paid = paidOf(c.paid);
    const bool open = c.paid == Paid::Part;
    ASSERT_EQ(rows.size(), open ? 2u : 1u);
    double settled = 0;
    double stillOpen = 0;
    for (const TitleRow& r : rows) {
        if (r.tipo == QLatin1String("P")) {
            stillOpen += r.aberto;
            EXPECT_EQ(r.aberto, kValue - paid);
        } else {
            ASSERT_TRUE(r.liquidacao.has_value());
            EXPECT_EQ(*r.liquidacao, db::toDays(day)) << "the row shows the payments' day, without a time";
            EXPECT_EQ(r.bruto, paid);
            settled += r.bruto;
        }
    }
    EXPECT_EQ(stillOpen + settled, kValue);
}

// Every period basis x a payment at midnight or at 17:18 x on the base date
// or on the period's last day x paid in part or in whole.
std::vector<Case> everyCase()
{
    std::vector<Case> all;
    const std::pair<Periodo, const char*> bases[] = {
        {Periodo::Vencimento, "DueDate"}, {Periodo::Emissao, "Issue"}, {Periodo::Baixa, "Settlement"}};
    const std::pair<QTime, const char*> moments[] = {{QTime(0, 0), "Midnight"}, {QTime(17, 18), "At1718"}};
    const std::pair<Day, const char*> days[] = {{Day::BaseDate, "OnBaseDate"}, {Day::PeriodEnd, "OnPeriodEnd"}};
    const std::pair<Paid, const char*> amounts[] = {{Paid::Part, "PaidInPart"}, {Paid::Whole, "PaidInFull"}};
    for (const auto& [periodo, basis] : bases)
        for (const auto& [hora, moment] : moments)
            for (const auto& [day, when] : days)
                for (const auto& [paid, amount] : amounts)
                    all.push_back({QStringLiteral("%1_%2_%3_%4").arg(QLatin1String(basis), QLatin1String(moment),
                                                                   QLatin1String(when), QLatin1String(amount)),
                                   periodo, hora, day, paid});
    return all;
}

INSTANTIATE_TEST_SUITE_P(PeriodBasisMomentAndDay, TimeOfDay,
                         ::testing::Combine(::testing::ValuesIn(testsupport::everyHome()),
                                            ::testing::ValuesIn(everyCase())),
                         testsupport::HomeName());

} // namespace
