/*
 * Carries a filter through to an open report query. runReport checks the dates, species and
 * origins, prepares the statement, binds its parameters, validates the companies, switches the
 * sections and opens the query; a refusal leaves as RunRefused. Two key lists in the database, 1
 * for companies and 5 for origins, are read by the statement itself, so they have to be filled
 * before it opens. A caller makes its RunSnapshot around all of this, from the same ReportQueries.
 */
#include "PayablesRun.h"

#include "FilterLookups.h"
#include "ReportStatement.h"

#include "platform/db/DateTime.h"
#include "session/U_VELTA.h"

namespace payables {

namespace {

// The start of a company query, left open after its where clause so that the constructor can add
// either a further condition or a union. It holds both queries to the permitted companies.
QStringList empresaColumns()
{
    return {
        QStringLiteral("select /* PRG# 4778 */ codigo_empresa, "),
        QStringLiteral("       '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social "),
        QStringLiteral("  from velta_fis.empresa "),
        QStringLiteral(" where codigo_empresa in (select codigo_empresa from velta.empresas_permitidas) "),
    };
}

QString dataCurta(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Fills key list 1 with the permitted companies of the branch list and
// returns them as the header shows them; binds TODAS_EMPRESAS.
QString validarEmpresas(ReportQueries& queries, const QString& empresas)
{
    db::Param& todas = queries.Q_Relatorio.paramByName(QStringLiteral("TODAS_EMPRESAS"));
    LimpaClausulaIn(1);
    if (empresas.isEmpty()) {
        todas.setAsFloat(1);
        return QStringLiteral("(0) - <Todos>");
    }
    QStringList codigos;
    for (const QString& line : empresas.split(QLatin1Char('\n'))) {
        // A blank line, such as the one after a final line break, is passed over without a query.
        if (line.trimmed().isEmpty())
            continue;
        db::Query& validar = queries.Q_ValidarEmpresa;
        validar.close();
        // The line travels as typed; the database converts it and refuses
        // what is no number.
        validar.paramByName(QStringLiteral("codigo_empresa")).setAsString(line);
        validar.open();
        if (validar.isEmpty())
            continue;
        const db::Field& codigo = validar.fieldByName(QStringLiteral("CODIGO_EMPRESA"));
        InsereClausulaIn(1, db::Variant::fromInt32(codigo.asInteger()));
        // TODAS_EMPRESAS becomes 0 only once a permitted company is found. If no line gives one it
        // stays null, both tests on it in the statement fail, and the run ends with no rows
        // instead of showing all companies.
        todas.setAsFloat(0);
        codigos << QString::number(codigo.asInteger());
    }
    return codigos.join(QStringLiteral(" - "));
}

// Whether the statement should read the titles whole: from the count of the
// titles its index would visit for this period against all of them. A period
// of settlements filters the payments, not the titles: there, reading the
// titles whole cost more than the plan's own walk (bench/README.md).
bool periodHoldsMostTitles(const db::Query& relatorio, const PayablesFilter& filter)
{
    if (filter.periodo == Periodo::Baixa)
        return false;
    // A query of its own, so that the count leaves the text and parameters of the report query as
    // they are.
    db::Query contagem(relatorio.database().alias());
    contagem.setSql(titlesInPeriodStatement(filter.periodo));
    contagem.paramByName(QStringLiteral("DATA_INICIAL")).setAsDate(db::toDays(*filter.dataInicial));
    contagem.paramByName(QStringLiteral("DATA_FINAL")).setAsDate(db::toDays(*filter.dataFinal));
    contagem.open();
    const auto count = [&contagem](const char* name) {
        return static_cast<qint64>(contagem.fieldByName(QLatin1String(name)).asFloat());
    };
    return readsMostTitles(count("TITULOS"), count("NO_PERIODO"));
}

} // namespace

RunRefused::RunRefused(const QString& message, Campo campo)
    : std::runtime_error(message.toStdString()), campo_(campo)
{
}

ReportQueries::ReportQueries()
{
    Q_SubRelatorio.setSql(indexValuesStatement());
    Q_SubRelatorio.paramByName(QStringLiteral("Data")).setValue(db::ParamType::Date, db::Variant::null());

    // Code 0 is what the report statement takes as no restriction on the local company, so the
    // entry added by the union can be bound as it stands.
    QStringList lista = empresaColumns();
    lista << QStringLiteral(" union all ") << QStringLiteral(" select 0, '<Todas>' from dual ")
          << QStringLiteral(" order by razao_social ");
    Q_EmpresaLocal.setSql(lista);

    QStringList uma = empresaColumns();
    uma << QStringLiteral("   and codigo_empresa = :codigo_empresa ") << QStringLiteral(" order by razao_social ");
    Q_ValidarEmpresa.setSql(uma);
    Q_ValidarEmpresa.paramByName(QStringLiteral("codigo_empresa")).setValue(db::ParamType::Float, db::Variant::null());
}

RunSnapshot::RunSnapshot(ReportQueries& queries) : database_(queries.Q_Relatorio.database())
{
    const std::lock_guard turn(database_.statementTurn());
    snapshot_.emplace(database_.connection());
}

RunSnapshot::~RunSnapshot()
{
    // The snapshot is ended explicitly because, as a member, it would otherwise be destroyed after
    // this body, when the lock is already released.
    const std::lock_guard turn(database_.statementTurn());
    snapshot_.reset();
}

LayoutControls controlsOf(const PayablesFilter& filter)
{
    return LayoutControls{filter.quebra, filter.aprovacao, filter.imprimeObservacoes, filter.origens};
}

void openEmpresaLocal(db::Query& query)
{
    query.close();
    query.open();
}

int localizaEmpresaLocal(db::Query& query, int codigo)
{
    const int codigoEmpresa = query.fieldByName(QStringLiteral("CODIGO_EMPRESA")).index();
    for (int row = 0; row < query.recordCount(); ++row) {
        if (query.value(row, codigoEmpresa).toDouble() == codigo) {
            query.moveTo(row);
            return row;
        }
    }
    query.first();
    return -1;
}

QString tituloRelatorio(Situacao situacao)
{
    switch (situacao) {
    case Situacao::Pendentes:
        return QStringLiteral("Títulos Pagar Aberto");
    case Situacao::Liquidados:
        return QStringLiteral("Títulos Pagar Liquidados");
    case Situacao::Todos:
        return QStringLiteral("Títulos Pagar Geral");
    }
    return {};
}

RunResult runReport(ReportQueries& queries, const PayablesFilter& filter)
{
    // Comes before the checks, so that a refused run leaves no companies of an earlier run in the
    // list.
    LimpaClausulaIn(1);
    if (!filter.dataInicial || !filter.dataFinal)
        throw RunRefused(mensagens::kDatasVazias, RunRefused::Campo::Datas);
    if (*filter.dataFinal < *filter.dataInicial)
        throw RunRefused(mensagens::kDatasInvertidas, RunRefused::Campo::Datas);

    RunResult result;
    result.controls = controlsOf(filter);
    // Both sources give a whole day, which the statement's comparisons with :DATA_BASE + 1 rely
    // on.
    result.dataBase = filter.dataBase ? db::toDays(*filter.dataBase) : db::truncDays(DataHoraServidor());

    // What the bank and species fields' exit checks do when the run calls them.
    result.legendaBanco = descricaoBanco(filter.banco);
    const std::optional<QString> especie = descricaoEspecie(filter.especie);
    // The code "0" passes even without a description, since the statement's species condition
    // reads '0' as no restriction.
    if (!especie && filter.especie != QLatin1String("0"))
        throw RunRefused(mensagens::kEspecieNaoPermitida, RunRefused::Campo::Especie);
    result.legendaEspecie = especie;

    ReportHeader& header = result.header;
    header.empresaLocal = filter.empresaLocalTexto;
    header.banco = result.legendaBanco;
    header.periodo = dataCurta(*filter.dataInicial) + QStringLiteral(" a ") + dataCurta(*filter.dataFinal);
    header.dataBase = dataCurta(db::dateFromDays(result.dataBase));
    header.indice = filter.legendaIndice ? *filter.legendaIndice : descricaoIndice(filter.indice);
    header.titulo = tituloRelatorio(filter.situacao);

    LimpaClausulaIn(5);
    for (int i = 0; i < kOrigemCount; ++i) {
        if (filter.origens[i])
            InsereClausulaIn(5, db::Variant::fromString(QString(QLatin1Char(kOrigemCodes[i]))));
    }
    // The check reads the list back from the table and not from the filter, so it sees what the
    // statement will see.
    if (BuscaCampo(QStringLiteral("VELTA.CLAUSULA_IN"), QStringLiteral("CARACTER"), QStringLiteral("CHAVE"),
                   QString(), db::Variant::fromInt32(5))
            .isEmptyOrNull())
        throw RunRefused(mensagens::kSemOrigem, RunRefused::Campo::Origem);

    db::Query& relatorio = queries.Q_Relatorio;
    prepareStatement(relatorio, filter.quebra, filter.pagFor);
    // Each run starts with a typed null here, so that a 0 or 1 from the run before cannot remain.
    relatorio.paramByName(QStringLiteral("TODAS_EMPRESAS")).setValue(db::ParamType::Float, db::Variant::null());

    relatorio.paramByName(QStringLiteral("FORNECEDOR")).setAsString(filter.fornecedor);
    relatorio.paramByName(QStringLiteral("MATRIZ")).setAsString(filter.matriz.trimmed());
    relatorio.paramByName(QStringLiteral("BANCO")).setAsInteger(codigoOuZero(filter.banco));
    relatorio.paramByName(QStringLiteral("ESPECIE")).setAsString(filter.especie);
    relatorio.paramByName(QStringLiteral("INDICE")).setAsInteger(codigoOuZero(filter.indice));
    relatorio.paramByName(QStringLiteral("DATA_BASE")).setAsDate(result.dataBase);
    relatorio.paramByName(QStringLiteral("DATA_INICIAL")).setAsDate(db::toDays(*filter.dataInicial));
    relatorio.paramByName(QStringLiteral("DATA_FINAL")).setAsDate(db::toDays(*filter.dataFinal));
    relatorio.paramByName(QStringLiteral("USUARIO")).setAsString(usuarioEspecies());

    header.empresas = validarEmpresas(queries, filter.empresas);

    // The entry the local-company list shows; its first row when none is.
    relatorio.paramByName(QStringLiteral("EMPRESA_LOCAL")).setAsFloat(filter.empresaLocal);

    const bool pendentes = filter.situacao != Situacao::Liquidados;
    const bool liquidados = filter.situacao != Situacao::Pendentes;
    relatorio.paramByName(QStringLiteral("PENDENTES")).setAsString(pendentes ? QStringLiteral("S") : QStringLiteral("N"));
    relatorio.paramByName(QStringLiteral("LIQUIDADOS"))
        .setAsString(liquidados ? QStringLiteral("S") : QStringLiteral("N"));
    // Indexed by the value of Aprovacao, so the order is tied to the enumeration: Pendentes is 1
    // and gives "N".
    static const char* const kAprovacao[] = {"A", "N", "T"};
    relatorio.paramByName(QStringLiteral("APROVACAO"))
        .setAsString(QLatin1String(kAprovacao[static_cast<int>(filter.aprovacao)]));

    // The text is final only after these steps: the sections, then the hint when the period holds
    // most titles, both before the open.
    switchSections(relatorio, filter);
    if (periodHoldsMostTitles(relatorio, filter))
        readTitlesWhole(relatorio);
    relatorio.open();
    if (relatorio.isEmpty())
        throw RunRefused(mensagens::kSemDados, RunRefused::Campo::Nenhum);
    return result;
}

} // namespace payables
