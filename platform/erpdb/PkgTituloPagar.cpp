// VELTA_FIN.PKG_TITULO_PAGAR: the amounts of one payable title at a date.
//
// Every routine takes the title's key (SEQUENCIAL_TITULO_PAGAR) and a date;
// "up to the date" includes the whole day of the date, whatever its time.
// An unknown title or a NULL argument gives NULL, as an Oracle function that
// finds no data does when called from SQL. Amounts are rounded to cents.

#include "Packages.h"
#include "Routines.h"

#include "platform/db/Error.h"

#include <algorithm>
#include <cmath>

namespace erpdb {

namespace {

// The columns of TITULO_PAGAR that make a title's terms, in the order termsAt
// reads them from its `first` column on.
#define TERM_COLUMNS                                                                                     \
    "VALOR, ABATIMENTO, DATA_VENCIMENTO, CODIGO_INDICE, PERCENTUAL_JUROS_DIA, PERCENTUAL_MULTA,"         \
    " VALOR_DESCONTO, DATA_LIMITE_DESCONTO"

TitleTerms termsAt(const CachedQuery& q, int first)
{
    TitleTerms t;
    t.valor = q.number(first);
    t.abatimento = q.number(first + 1);
    t.vencimento = q.number(first + 2);
    t.indice = q.optNumber(first + 3).value_or(1);
    t.jurosDia = q.number(first + 4);
    t.multa = q.number(first + 5);
    t.desconto = q.number(first + 6);
    t.limiteDesconto = q.optNumber(first + 7);
    return t;
}

std::optional<TitleTerms> readTitle(Call& call, double key)
{
    CachedQuery q(call, "SELECT " TERM_COLUMNS " FROM VELTA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = ?1");
    q.bind(1, key);
    if (!q.next())
        return std::nullopt;
    return termsAt(q, 0);
}

// First moment after the day of `date`.
double endOfDay(double date)
{
    return std::floor(date) + 1;
}

// Principal (VALOR_BRUTO) settled by payments of the title and by invoice
// payments, of every settlement type, up to the date.
double principalSettled(Call& call, double key, double date)
{
    CachedQuery q(call,
                  "SELECT (SELECT TOTAL(VALOR_BRUTO) FROM VELTA_FIN.PAGAMENTO_TITULO"
                  "         WHERE SEQUENCIAL_TITULO_PAGAR = ?1 AND DATA < ?2)"
                  "     + (SELECT TOTAL(VALOR_BRUTO) FROM VELTA_FIN.PAGAMENTO_FATURA"
                  "         WHERE SEQUENCIAL_TITULO_PAGAR = ?1 AND DATA < ?2)");
    q.bind(1, key).bind(2, endOfDay(date));
    q.next();
    return q.number(0);
}

// Net money paid (VALOR_LIQUIDO) for the title up to the date.
double netPaid(Call& call, double key, double date)
{
    CachedQuery q(call,
                  "SELECT (SELECT TOTAL(VALOR_LIQUIDO) FROM VELTA_FIN.PAGAMENTO_TITULO"
                  "         WHERE SEQUENCIAL_TITULO_PAGAR = ?1 AND DATA < ?2)"
                  "     + (SELECT TOTAL(VALOR_LIQUIDO) FROM VELTA_FIN.PAGAMENTO_FATURA"
                  "         WHERE SEQUENCIAL_TITULO_PAGAR = ?1 AND DATA < ?2)");
    q.bind(1, key).bind(2, endOfDay(date));
    q.next();
    return q.number(0);
}

// Every title with the sums of its payments up to the date. The sums add up
// each title's payments in the order of (title, date), as the queries of one
// title above do, so that both give the same figures to the last bit.
TitleBook figuresOfEveryTitle(Call& call, double date)
{
    // The keys' range first, so that the book is made at its size once.
    CachedQuery range(call, "SELECT MIN(SEQUENCIAL_TITULO_PAGAR), MAX(SEQUENCIAL_TITULO_PAGAR), COUNT(*)"
                            "  FROM VELTA_FIN.TITULO_PAGAR");
    range.next();
    TitleBook book(range.number(0), range.number(1), range.number(2));
    {
        CachedQuery q(call, "SELECT SEQUENCIAL_TITULO_PAGAR, " TERM_COLUMNS " FROM VELTA_FIN.TITULO_PAGAR");
        while (q.next())
            book.add(q.number(0), termsAt(q, 1));
    }
    const auto addPayments = [&](const char* sql) {
        CachedQuery q(call, sql);
        q.bind(1, endOfDay(date));
        while (q.next()) {
            TitleFigures* title = book.find(q.number(0));
            if (!title)
                continue;
            title->principalSettled += q.number(1);
            title->netPaid += q.number(2);
        }
    };
    addPayments("SELECT SEQUENCIAL_TITULO_PAGAR, TOTAL(VALOR_BRUTO), TOTAL(VALOR_LIQUIDO)"
                "  FROM VELTA_FIN.PAGAMENTO_TITULO INDEXED BY IX_PAGAMENTO_TITULO_TITULO"
                " WHERE DATA < ?1 GROUP BY SEQUENCIAL_TITULO_PAGAR");
    addPayments("SELECT SEQUENCIAL_TITULO_PAGAR, TOTAL(VALOR_BRUTO), TOTAL(VALOR_LIQUIDO)"
                "  FROM VELTA_FIN.PAGAMENTO_FATURA INDEXED BY IX_PAGAMENTO_FATURA_TITULO"
                " WHERE DATA < ?1 GROUP BY SEQUENCIAL_TITULO_PAGAR");
    return book;
}

#undef TERM_COLUMNS

// The index's quotation in force at the date: the latest one on or before its day.
std::optional<double> quotation(Call& call, double indice, double date)
{
    CachedQuery q(call,
                  "SELECT VALOR FROM VELTA_FIN.MOVIMENTO_INDICE"
                  " WHERE CODIGO_INDICE = ?1 AND DATA < ?2 ORDER BY DATA DESC LIMIT 1");
    q.bind(1, indice).bind(2, endOfDay(date));
    if (!q.next())
        return std::nullopt;
    return q.number(0);
}

// VALOR_ABERTO rule: face value - abatement - principal settled up to the
// date, never below zero.
double openValue(const TitleTerms& t, double principalSettled)
{
    return std::max(0.0, roundCents(t.valor - t.abatimento - principalSettled));
}

// VALOR_ATUALIZADO rule, from the open value V at the date D:
//   1. Monetary correction: when the title is in an index other than 1 (the
//      Real) and D is after the due date, V is multiplied by
//      quotation(D) / quotation(due date), each the latest quotation on or
//      before that day. Without both quotations there is no correction.
//   2. When D is after the due date by n whole days, the corrected value C
//      earns interest C * PERCENTUAL_JUROS_DIA/100 * n and the fine
//      C * PERCENTUAL_MULTA/100.
//   A settled title (V = 0) is worth 0.
double updatedValue(Call& call, const TitleTerms& t, double open, double date)
{
    if (open <= 0)
        return 0;
    const double daysLate = std::floor(date) - std::floor(t.vencimento);
    if (daysLate <= 0)
        return open;
    double corrected = open;
    if (t.indice != 1) {
        const auto atDue = quotation(call, t.indice, t.vencimento);
        const auto atDate = quotation(call, t.indice, date);
        if (atDue && atDate && *atDue > 0)
            corrected = open * (*atDate / *atDue);
    }
    const double interest = corrected * t.jurosDia / 100.0 * daysLate;
    const double fine = corrected * t.multa / 100.0;
    return roundCents(corrected + interest + fine);
}

// The title of a call's (key, date) arguments, from the session's memo when
// the same title at the same date was just worked out, or from its book;
// nullptr when an argument is NULL or there is no such title.
TitleAtDate* titleAtDate(Call& call)
{
    const auto key = call.number(0);
    const auto date = call.date(1);
    if (!key || !date)
        return nullptr;
    TitleMemo& memo = call.session().titles;
    TitleAtDate& t = memo.entryFor(call.db(), *key, *date);
    if (!t.termsRead) {
        if (!memo.book() && bookWorthReading(call, memo.run()))
            memo.keepBook(figuresOfEveryTitle(call, t.date));
        if (const TitleBook* book = memo.book()) {
            if (const TitleFigures* figures = book->find(t.key)) {
                t.terms = figures->terms;
                t.principalSettled = figures->principalSettled;
                t.netPaid = figures->netPaid;
            }
        } else {
            t.terms = readTitle(call, t.key);
        }
        t.termsRead = true;
    }
    return t.terms ? &t : nullptr;
}

double openValue(Call& call, TitleAtDate& t)
{
    if (!t.open) {
        const double settled = t.principalSettled ? *t.principalSettled : principalSettled(call, t.key, t.date);
        t.open = openValue(*t.terms, settled);
    }
    return *t.open;
}

double updatedValue(Call& call, TitleAtDate& t)
{
    if (!t.updated)
        t.updated = updatedValue(call, *t.terms, openValue(call, t), t.date);
    return *t.updated;
}

void valorAberto(Call& call)
{
    TitleAtDate* t = titleAtDate(call);
    if (!t)
        return call.setNull();
    call.setNumber(openValue(call, *t));
}

void valorAtualizado(Call& call)
{
    TitleAtDate* t = titleAtDate(call);
    if (!t)
        return call.setNull();
    call.setNumber(updatedValue(call, *t));
}

// VALOR_PAGO rule: the net money paid for the title (title payments and
// invoice payments, VALOR_LIQUIDO) up to the date.
void valorPago(Call& call)
{
    TitleAtDate* t = titleAtDate(call);
    if (!t)
        return call.setNull();
    if (!t->paid)
        t->paid = roundCents(t->netPaid ? *t->netPaid : netPaid(call, t->key, t->date));
    call.setNumber(*t->paid);
}

// VALOR_ACRESCIMODESCONTO rule, third argument 'A' or 'D':
//   'A' (additions): what the title costs at the date beyond its open value,
//       VALOR_ATUALIZADO - VALOR_ABERTO (correction, interest and fine).
//   'D' (discounts): VALOR_DESCONTO, at most the open value, while the title
//       is open and the date's day is not after DATA_LIMITE_DESCONTO.
//   Any other letter raises ORA-20001.
void valorAcrescimoDesconto(Call& call)
{
    const auto kind = call.text(2);
    if (!kind || (*kind != QLatin1String("A") && *kind != QLatin1String("D")))
        throw db::Error::oracle(20001, QStringLiteral("Tipo inválido para VALOR_ACRESCIMODESCONTO: "
                                                      "informe 'A' (acréscimo) ou 'D' (desconto)."));
    TitleAtDate* t = titleAtDate(call);
    if (!t)
        return call.setNull();
    const double open = openValue(call, *t);
    if (*kind == QLatin1String("A")) {
        call.setNumber(std::max(0.0, roundCents(updatedValue(call, *t) - open)));
        return;
    }
    const TitleTerms& terms = *t->terms;
    const bool inTime = terms.limiteDesconto && std::floor(t->date) <= *terms.limiteDesconto;
    call.setNumber(open > 0 && inTime ? std::min(terms.desconto, open) : 0.0);
}

} // namespace

void registerPkgTituloPagar(RoutineRegistry& registry)
{
    registry.add({"VELTA_FIN", "PKG_TITULO_PAGAR", "VALOR_ABERTO", "NUMBER", 2, 2, valorAberto});
    registry.add({"VELTA_FIN", "PKG_TITULO_PAGAR", "VALOR_ATUALIZADO", "NUMBER", 2, 2, valorAtualizado});
    registry.add({"VELTA_FIN", "PKG_TITULO_PAGAR", "VALOR_PAGO", "NUMBER", 2, 2, valorPago});
    registry.add({"VELTA_FIN", "PKG_TITULO_PAGAR", "VALOR_ACRESCIMODESCONTO", "NUMBER", 3, 3,
                  valorAcrescimoDesconto});
}

} // namespace erpdb
