// Texts of one payable title that the reports print beside its amounts.

#include "Packages.h"
#include "Routines.h"

#include <QStringList>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace erpdb {

namespace {

// Oracle's VARCHAR2 limit for a function's result in SQL.
constexpr int kMaxText = 4000;

using TextBook = TitleTexts::Book;

// The text of a title from the routine's book, once a statement has asked
// for enough titles in a row; from `ofOneTitle` otherwise.
void textOfTitle(Call& call, TitleTexts& texts, double key, TextBook (*ofEveryTitle)(Call&),
                 QString (*ofOneTitle)(Call&, double))
{
    texts.note(call.db(), key);
    if (!texts.book() && bookWorthReading(call, texts.run()))
        texts.keepBook(ofEveryTitle(call));
    if (const TextBook* book = texts.book()) {
        const auto found = book->find(key);
        return call.setText(found == book->end() ? std::nullopt : std::optional<QString>(found->second));
    }
    call.setText(ofOneTitle(call, key));
}

// Remarks of one title's cost lines, in the order of their sequence: each
// trimmed, the empty ones skipped, joined by ' / ' and cut at 4000
// characters.
class RemarkJoiner {
public:
    void add(const QString& remark)
    {
        const QString trimmed = remark.trimmed();
        if (!trimmed.isEmpty())
            remarks_ << trimmed;
    }
    QString text() const { return remarks_.join(QStringLiteral(" / ")).left(kMaxText); }

private:
    QStringList remarks_;
};

TextBook costRemarksOfEveryTitle(Call& call)
{
    CachedQuery q(call, "SELECT SEQUENCIAL_TITULO_PAGAR, OBSERVACAO FROM VELTA_FIN.CUSTO_TITULO_PAGAR"
                        " WHERE OBSERVACAO IS NOT NULL ORDER BY SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_CUSTO");
    TextBook book;
    std::optional<double> title;
    RemarkJoiner remarks;
    const auto close = [&] {
        if (title)
            book.emplace(*title, remarks.text());
    };
    while (q.next()) {
        if (!title || *title != q.number(0)) {
            close();
            title = q.number(0);
            remarks = RemarkJoiner();
        }
        remarks.add(q.text(1));
    }
    close();
    return book;
}

QString costRemarks(Call& call, double key, double item)
{
    CachedQuery q(call, "SELECT OBSERVACAO FROM VELTA_FIN.CUSTO_TITULO_PAGAR"
                        " WHERE SEQUENCIAL_TITULO_PAGAR = ?1 AND OBSERVACAO IS NOT NULL"
                        "   AND (?2 = 0 OR SEQUENCIAL_CUSTO = ?2)"
                        " ORDER BY SEQUENCIAL_CUSTO");
    q.bind(1, key).bind(2, item);
    RemarkJoiner remarks;
    while (q.next())
        remarks.add(q.text(0));
    return remarks.text();
}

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
    if (item != 0)
        return call.setText(costRemarks(call, *key, item));
    textOfTitle(call, call.session().costRemarks, *key, costRemarksOfEveryTitle,
                [](Call& c, double k) { return costRemarks(c, k, 0); });
}

// The banks of a title as three-digit codes, each once, in ascending order,
// joined by '/': "237/341".
QString bankCodes(std::vector<qint64> codes)
{
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    QStringList banks;
    for (const qint64 code : codes)
        banks << QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0'));
    return banks.join(QLatin1Char('/'));
}

TextBook paymentBanksOfEveryTitle(Call& call)
{
    CachedQuery q(call, "SELECT SEQUENCIAL_TITULO_PAGAR, CODIGO_BANCO FROM VELTA_FIN.TITULO_PAGAR_MODALIDADE");
    std::unordered_map<double, std::vector<qint64>> codes;
    while (q.next())
        codes[q.number(0)].push_back(static_cast<qint64>(q.number(1)));
    TextBook book;
    for (auto& [title, banks] : codes)
        book.emplace(title, bankCodes(std::move(banks)));
    return book;
}

QString paymentBanks(Call& call, double key)
{
    // A title has a handful of modes: sorting them here spares the
    // statement a temporary table on every call.
    CachedQuery q(call, "SELECT CODIGO_BANCO FROM VELTA_FIN.TITULO_PAGAR_MODALIDADE"
                        " WHERE SEQUENCIAL_TITULO_PAGAR = ?1");
    q.bind(1, key);
    std::vector<qint64> codes;
    while (q.next())
        codes.push_back(static_cast<qint64>(q.number(0)));
    return bankCodes(std::move(codes));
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
    textOfTitle(call, call.session().paymentBanks, *key, paymentBanksOfEveryTitle, paymentBanks);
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
