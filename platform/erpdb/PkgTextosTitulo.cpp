// Texts of one payable title that the reports print beside its amounts.

#include "Packages.h"
#include "Routines.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace erpdb {

namespace {

// Oracle's VARCHAR2 limit for a function's result in SQL.
constexpr int kMaxText = 4000;

// VELTA_FIN.PKG_CUSTO_TITULO_PAGAR.CONCATENA_OBSERVACAO(key, item): the
// remarks of the title's cost lines (VELTA_FIN.CUSTO_TITULO_PAGAR) in the
// order of their sequence, each trimmed, joined by ' / '; lines without a
// remark are skipped. item 0 takes every line, item n only line n. No remark
// gives NULL; the text is cut at 4000 characters.
void concatenaObservacao(Call& call)
{
    const auto key = call.number(0);
    const double item = call.number(1).value_or(0);
    if (!key)
        return call.setNull();
    CachedQuery q(call, "SELECT OBSERVACAO FROM VELTA_FIN.CUSTO_TITULO_PAGAR"
                        " WHERE SEQUENCIAL_TITULO_PAGAR = ?1 AND OBSERVACAO IS NOT NULL"
                        "   AND (?2 = 0 OR SEQUENCIAL_CUSTO = ?2)"
                        " ORDER BY SEQUENCIAL_CUSTO");
    q.bind(1, *key).bind(2, item);
    QStringList remarks;
    while (q.next()) {
        const QString remark = q.text(0).trimmed();
        if (!remark.isEmpty())
            remarks << remark;
    }
    call.setText(remarks.join(QStringLiteral(" / ")).left(kMaxText));
}

// VELTA_FIN.PKG_TITULO_PAGAR_MODALIDADE.CONCATENA_CODIGO_BANCO(key): the
// banks through which the title is to be paid (its rows in
// VELTA_FIN.TITULO_PAGAR_MODALIDADE), each once, as three-digit codes in
// ascending order joined by '/': "237/341". No payment mode gives NULL.
void concatenaCodigoBanco(Call& call)
{
    const auto key = call.number(0);
    if (!key)
        return call.setNull();
    // A title has a handful of modes: sorting them here spares the
    // statement a temporary table on every call.
    CachedQuery q(call, "SELECT CODIGO_BANCO FROM VELTA_FIN.TITULO_PAGAR_MODALIDADE"
                        " WHERE SEQUENCIAL_TITULO_PAGAR = ?1");
    q.bind(1, *key);
    std::vector<qint64> codes;
    while (q.next())
        codes.push_back(static_cast<qint64>(q.number(0)));
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    QStringList banks;
    for (const qint64 code : codes)
        banks << QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0'));
    call.setText(banks.join(QLatin1Char('/')));
}

} // namespace

void registerPkgTextosTitulo(RoutineRegistry& registry)
{
    registry.add({"VELTA_FIN", "PKG_CUSTO_TITULO_PAGAR", "CONCATENA_OBSERVACAO", "VARCHAR2", 2, 2,
                  concatenaObservacao});
    registry.add({"VELTA_FIN", "PKG_TITULO_PAGAR_MODALIDADE", "CONCATENA_CODIGO_BANCO", "VARCHAR2", 1, 1,
                  concatenaCodigoBanco});
}

} // namespace erpdb
