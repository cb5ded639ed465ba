#include "ExpectedRows.h"

#include "platform/db/DateTime.h"
#include "platform/db/Query.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

namespace book {

namespace {

using payables::Aprovacao;
using payables::PayablesFilter;
using payables::Periodo;
using payables::Quebra;
using payables::Situacao;

constexpr double kNull = std::numeric_limits<double>::quiet_NaN();

double trunc2(double v)
{
    // Cut to cents towards zero; the nudge keeps 400.74 from reading as 400.7399...
    return std::trunc(v * 100.0 + (v >= 0 ? 1e-7 : -1e-7)) / 100.0;
}

// A payment's amount as its NUMBER(15,2) column holds it. The server keeps
// the column's scale as Oracle does, rounding to cents on store; the embedded
// home keeps every decimal it is given, so the statement's cut sees them.
double stored(double v, testsupport::Home home)
{
    return home == testsupport::Home::Server ? std::round(v * 100.0) / 100.0 : v;
}

QString money(double v)
{
    return std::isnan(v) ? QStringLiteral("<null>") : QString::number(v, 'f', 2);
}

QString date(const std::optional<QDate>& d)
{
    return d ? d->toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("<null>");
}

// One package function of a title at the base date, from the database.
double package(const QString& call, int chave)
{
    db::Query q;
    q.setSqlText(QStringLiteral("SELECT %1 V FROM DUAL").arg(call.arg(chave)));
    q.paramByName(QStringLiteral("DATA_BASE")).setAsDate(db::toDays(kBase));
    q.open();
    return q.field(0).isNull() ? kNull : q.field(0).asFloat();
}

double valorAberto(int chave)
{
    return package(QStringLiteral("VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(%1, :DATA_BASE)"), chave);
}

struct Row {
    Row(const Title* t, const QString& kind) : title(t), tipo(kind) {}

    const Title* title;
    QString tipo;
    std::optional<int> tipoBaixa;
    std::optional<QDate> liquidacao;
    double valors = 0;   // the title's value, the abatement for an abatement row
    double bruto = 0, acrescimo = 0, desconto = 0, valor = 0;
    int retorno = 0;
    double atualizado = 0, aberto = 0, liquido = 0;
    std::optional<int> atraso;
    bool marks = false;

    bool abatement() const { return tipo == QLatin1String("L") && tipoBaixa == 0; }
};

const Supplier* party(const Title& t, bool payeeMode)
{
    return supplier(payeeMode && t.favorecido ? *t.favorecido : t.fornecedor);
}

QString favorecido(const Supplier* s)
{
    return s ? QStringLiteral("%1 - ( %2 )").arg(s->razaoSocial).arg(s->codigo, 8, 10, QLatin1Char('0'))
             : QStringLiteral(" - ( )");
}

QString favorecidos(const Supplier* s)
{
    return s ? QStringLiteral("( %1 ) - %2%3").arg(s->codigo, 8, 10, QLatin1Char('0')).arg(s->razaoSocial, s->bancoConta)
             : QStringLiteral("( ) - ");
}

QString conta(const Supplier* s)
{
    return s && !s->conta.isEmpty() ? s->conta + QStringLiteral(" - ") + s->contaDescricao : QStringLiteral(" - ");
}

QString observacao(const Title& t)
{
    return (t.observacao + QStringLiteral(" / ") + t.custoObservacao).trimmed().left(255);
}

bool within(const QDate& d)
{
    return d >= kInicio && d <= kFim;
}

bool visible(const Title& t, const PayablesFilter& f)
{
    const bool permitted = t.empresa == 1 || t.empresa == 2;
    const bool species = t.especie != QLatin1String("RES");
    const int origin = static_cast<int>(std::string("ATOLMDP").find(t.origem.toLatin1()));
    return permitted && species && f.origens[origin];
}

std::vector<Row> titleRows(const Title& t, const PayablesFilter& f, testsupport::Home home)
{
    std::vector<Row> rows;
    const bool pendentes = f.situacao != Situacao::Liquidados;
    const bool liquidados = f.situacao != Situacao::Pendentes;

    // Pending at the base date, filtered by approval and by the period
    // (never by the settlement period).
    const double aberto = valorAberto(t.chave);
    const bool pending = (aberto == 0 && (!t.baixa || *t.baixa > kBase)) || aberto > 0;
    const bool approvalOk = (f.aprovacao == Aprovacao::Aprovados && t.aprovacao == QLatin1Char('A'))
                            || (f.aprovacao == Aprovacao::Pendentes && QStringLiteral("NVE").contains(t.aprovacao))
                            || (f.aprovacao == Aprovacao::Ambos && t.aprovacao != QLatin1Char('R'));
    const bool pendingPeriod = f.periodo == Periodo::Baixa
                               || (f.periodo == Periodo::Emissao && within(t.emissao))
                               || (f.periodo == Periodo::Vencimento && within(t.vencimento) && t.emissao <= kBase);
    if (pendentes && pending && approvalOk && pendingPeriod) {
        Row r(&t, QStringLiteral("P"));
        r.valors = r.valor = t.valor;
        r.retorno = t.envio == Title::Envio::SemRetorno && !t.baixa ? 1 : 0;
        r.aberto = trunc2(aberto);
        r.atualizado = trunc2(package(QStringLiteral("VELTA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(%1, :DATA_BASE)"), t.chave));
        r.liquido = liquidados ? 0 : trunc2(package(QStringLiteral("VELTA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(%1, :DATA_BASE)"), t.chave));
        // Days late at the base date, counted only while something is open; never negative.
        const qint64 late = t.vencimentoOriginal.daysTo(kBase);
        if (r.aberto != 0 && late >= 0)
            r.atraso = static_cast<int>(late);
        rows.push_back(r);
    }
    if (!liquidados || t.aprovacao != QLatin1Char('A'))
        return rows;

    const int retornoL = t.envio == Title::Envio::ComRetorno && t.baixa ? 1 : 0;
    // Payments, summed per date and type; offsets through invoices are no
    // liquidation.
    std::map<std::pair<QDate, int>, Row> merged;
    for (const Payment& p : t.pagamentos) {
        if (p.fatura && p.tipoBaixa == 9)
            continue;
        const bool inPeriod = f.periodo == Periodo::Baixa ? within(p.data)
                              : f.periodo == Periodo::Emissao
                                  ? within(t.emissao) && p.data <= kBase
                                  : within(t.vencimento) && p.data <= kBase && t.emissao <= kBase;
        if (!inPeriod)
            continue;
        Row& r = merged.try_emplace({p.data, p.tipoBaixa}, Row(&t, QStringLiteral("L"))).first->second;
        r.tipoBaixa = p.tipoBaixa;
        r.liquidacao = p.data;
        r.valors = t.valor;
        r.bruto += trunc2(stored(p.bruto, home));
        r.acrescimo += trunc2(stored(p.acrescimo1, home));
        r.desconto += trunc2(stored(p.desconto2, home));
        r.valor += trunc2(stored(p.liquido, home));
        r.retorno = retornoL;
    }
    for (auto& [key, r] : merged) {
        r.liquido = r.valor;
        rows.push_back(r);
    }
    const bool abatementPeriod = within(t.emissao) && (f.periodo != Periodo::Vencimento || t.emissao <= kBase);
    if (t.abatimento > 0 && abatementPeriod) {
        Row r(&t, QStringLiteral("L"));
        r.tipoBaixa = 0;
        r.liquidacao = t.emissao;
        r.valors = t.abatimento;
        r.bruto = r.valor = r.liquido = trunc2(t.abatimento);
        r.acrescimo = t.taxaBoleto;
        r.retorno = retornoL;
        rows.push_back(r);
    }
    for (Row& r : rows) {
        if (r.tipo == QLatin1String("L")) {
            const qint64 late = t.vencimentoOriginal.daysTo(*r.liquidacao);
            r.atraso = late >= 0 ? std::optional<int>(static_cast<int>(late)) : std::nullopt;
        }
    }
    return rows;
}

// The order of the report: the totalling columns, the title, then its
// pending row, its payments by date, type and value, its abatement last.
bool before(const Row& a, const Row& b, Quebra quebra, bool payeeMode)
{
    const auto sortKey = [&](const Row& r) {
        const Supplier* s = party(*r.title, payeeMode);
        const QString fav = favorecido(s);
        const QString apr = r.title->aprovacao == QLatin1Char('A') ? QStringLiteral("APROVADOS") : QStringLiteral("NÃO APROVADOS");
        const QString venc = r.title->vencimento.toString(Qt::ISODate);
        QStringList group;
        switch (quebra) {
        case Quebra::Fornecedor:
            group = {fav, apr, venc};
            break;
        case Quebra::Data:
            group = {venc, apr, fav};
            break;
        case Quebra::ContaFornecedor:
            group = {conta(s), fav, apr, venc};
            break;
        }
        return std::make_tuple(group, r.title->emissao, r.title->especie, r.title->numero, r.title->chave,
                               r.tipo == QLatin1String("P") ? 0 : 1, r.abatement() ? 1 : 0,
                               r.liquidacao.value_or(QDate()), r.tipoBaixa.value_or(-1), r.valor);
    };
    return sortKey(a) < sortKey(b);
}

} // namespace

QStringList comparedColumns()
{
    return {QStringLiteral("TIPO"), QStringLiteral("CHAVE"), QStringLiteral("APROVACAO"), QStringLiteral("FAVORECIDO"),
            QStringLiteral("FAVORECIDOS"), QStringLiteral("CONTA_FORNECEDOR"), QStringLiteral("OBSERVACAO"),
            QStringLiteral("TIPO_BAIXA"), QStringLiteral("DATA_LIQUIDACAO"), QStringLiteral("VALORS"),
            QStringLiteral("VALOR_BRUTO"), QStringLiteral("ACRESCIMO"), QStringLiteral("DESCONTO"),
            QStringLiteral("VALOR"), QStringLiteral("RETORNO"), QStringLiteral("DIA_ATRASO"),
            QStringLiteral("VALOR_ATUALIZADO"), QStringLiteral("VALOR_ABERTO"), QStringLiteral("VALOR_LIQUIDO"),
            QStringLiteral("VALOR_TITULO"), QStringLiteral("QTDE_TITULO")};
}

std::vector<RowText> expectedRows(const PayablesFilter& filter, testsupport::Home home)
{
    const bool payeeMode = filter.visualizaFornecedorFavorecido == 1;
    std::vector<Row> rows;
    for (const Title& t : titles()) {
        if (!visible(t, filter))
            continue;
        std::vector<Row> mine = titleRows(t, filter, home);
        if (filter.pagFor != payables::PagFor::Todos) {
            const int wanted = filter.pagFor == payables::PagFor::Enviados ? 1 : 0;
            std::erase_if(mine, [wanted](const Row& r) { return r.retorno != wanted; });
        }
        // The first row of the title in report order counts the title.
        std::sort(mine.begin(), mine.end(),
                  [&](const Row& a, const Row& b) { return before(a, b, filter.quebra, payeeMode); });
        if (!mine.empty())
            mine.front().marks = true;
        rows.insert(rows.end(), mine.begin(), mine.end());
    }
    std::sort(rows.begin(), rows.end(),
              [&](const Row& a, const Row& b) { return before(a, b, filter.quebra, payeeMode); });

    std::vector<RowText> out;
    for (const Row& r : rows) {
        const Supplier* s = party(*r.title, payeeMode);
        out.push_back({r.tipo, QString::number(r.title->chave),
                       r.title->aprovacao == QLatin1Char('A') ? QStringLiteral("APROVADOS") : QStringLiteral("NÃO APROVADOS"),
                       favorecido(s), favorecidos(s), conta(s), observacao(*r.title),
                       r.tipoBaixa ? QString::number(*r.tipoBaixa) : QStringLiteral("<null>"), date(r.liquidacao),
                       money(r.valor), money(r.bruto), money(r.acrescimo), money(r.desconto), money(r.valor),
                       QString::number(r.retorno), r.atraso ? QString::number(*r.atraso) : QStringLiteral("<null>"),
                       money(r.atualizado), money(r.aberto), money(r.liquido),
                       r.marks ? money(r.valors) : QStringLiteral("<null>"),
                       r.marks ? QStringLiteral("1") : QStringLiteral("<null>")});
    }
    return out;
}

std::vector<RowText> actualRows(db::Query& query)
{
    const QStringList columns = comparedColumns();
    const QStringList moneyColumns = {QStringLiteral("VALORS"), QStringLiteral("VALOR_BRUTO"), QStringLiteral("ACRESCIMO"),
                                      QStringLiteral("DESCONTO"), QStringLiteral("VALOR"), QStringLiteral("VALOR_ATUALIZADO"),
                                      QStringLiteral("VALOR_ABERTO"), QStringLiteral("VALOR_LIQUIDO"),
                                      QStringLiteral("VALOR_TITULO")};
    std::vector<RowText> out;
    for (query.first(); !query.eof(); query.next()) {
        RowText row;
        for (const QString& name : columns) {
            const db::Field& f = query.fieldByName(name);
            if (f.isNull())
                row << QStringLiteral("<null>");
            else if (f.kind() == db::FieldKind::DateTime)
                row << db::dateFromDays(f.asDateTime()).toString(QStringLiteral("dd/MM/yyyy"));
            else if (moneyColumns.contains(name))
                row << QString::number(f.asFloat(), 'f', 2);
            else if (f.kind() == db::FieldKind::Float)
                row << QString::number(static_cast<qint64>(std::llround(f.asFloat())));
            else
                row << f.asString();
        }
        out.push_back(row);
    }
    return out;
}

} // namespace book
