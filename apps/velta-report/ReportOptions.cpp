#include "ReportOptions.h"

#include "apps/common/CommandLine.h"

#include <QDate>

#include <algorithm>
#include <array>

namespace velta_report {

namespace {

using namespace payables;

// A named choice of an option and the value it stands for.
template <class T>
struct Choice {
    const char* name;
    T value;
};

template <class T, size_t N>
std::optional<T> choose(const std::array<Choice<T>, N>& choices, const QString& text)
{
    for (const Choice<T>& c : choices) {
        if (text == QLatin1String(c.name))
            return c.value;
    }
    return std::nullopt;
}

template <class T, size_t N>
QString names(const std::array<Choice<T>, N>& choices)
{
    QStringList list;
    for (const Choice<T>& c : choices)
        list << QLatin1String(c.name);
    return list.join(QLatin1Char('|'));
}

constexpr std::array<Choice<Periodo>, 3> kPeriodos{
    {{"baixa", Periodo::Baixa}, {"emissao", Periodo::Emissao}, {"vencimento", Periodo::Vencimento}}};
constexpr std::array<Choice<PagFor>, 3> kPagFor{
    {{"todos", PagFor::Todos}, {"enviados", PagFor::Enviados}, {"nao-enviados", PagFor::NaoEnviados}}};
constexpr std::array<Choice<Situacao>, 3> kSituacoes{
    {{"pendentes", Situacao::Pendentes}, {"liquidados", Situacao::Liquidados}, {"todos", Situacao::Todos}}};
constexpr std::array<Choice<Quebra>, 3> kQuebras{
    {{"fornecedor", Quebra::Fornecedor}, {"data", Quebra::Data}, {"conta", Quebra::ContaFornecedor}}};
constexpr std::array<Choice<Aprovacao>, 3> kAprovacoes{
    {{"aprovados", Aprovacao::Aprovados}, {"pendentes", Aprovacao::Pendentes}, {"ambos", Aprovacao::Ambos}}};
constexpr std::array<Choice<Formato>, 3> kFormatos{{{"csv", Formato::Csv}, {"pdf", Formato::Pdf}, {"xlsx", Formato::Xlsx}}};

// What a failed option reads as; thrown inside the parse only.
struct Refusal {
    QString message;
};

template <class T, size_t N>
T chosen(const apps::CommandLine& parser, const char* option, const std::array<Choice<T>, N>& choices, T fallback)
{
    const QString name = QLatin1String(option);
    if (!parser.isSet(name))
        return fallback;
    const std::optional<T> value = choose(choices, parser.value(name));
    if (!value)
        throw Refusal{QStringLiteral("valor inválido para --%1: %2 (use %3)")
                          .arg(name, parser.value(name), velta_report::names(choices))};
    return *value;
}

QDate dateOption(const apps::CommandLine& parser, const char* option)
{
    const QString name = QLatin1String(option);
    const QDate date = QDate::fromString(parser.value(name), QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        throw Refusal{QStringLiteral("data inválida para --%1: %2 (use DD/MM/AAAA)").arg(name, parser.value(name))};
    return date;
}

int numberOption(const apps::CommandLine& parser, const char* option)
{
    const QString name = QLatin1String(option);
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok)
        throw Refusal{QStringLiteral("número inválido para --%1: %2").arg(name, parser.value(name))};
    return value;
}

std::array<bool, kOrigemCount> origens(const QString& list)
{
    std::array<bool, kOrigemCount> chosen{};
    for (const QString& item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString code = item.trimmed().toUpper();
        const auto* at = std::find_if(kOrigemCodes.begin(), kOrigemCodes.end(),
                                      [&code](char c) { return code == QLatin1Char(c); });
        if (at == kOrigemCodes.end())
            throw Refusal{QStringLiteral("origem inválida em --origens: %1 (use A,T,O,L,M,D,P)").arg(item)};
        chosen[static_cast<size_t>(at - kOrigemCodes.begin())] = true;
    }
    return chosen;
}

// Company codes, one a line as the window's list holds them; each must be a
// whole number, or the statement would fail on it much later.
QString empresas(const QString& list)
{
    QStringList lines;
    for (const QString& item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        item.trimmed().toInt(&ok);
        if (!ok)
            throw Refusal{QStringLiteral("número inválido em --empresas: %1 (use códigos separados por vírgula)")
                              .arg(item.trimmed())};
        lines << item.trimmed();
    }
    return lines.join(QLatin1Char('\n'));
}

apps::OptionDefinition valueOption(const char* name, const char* description, const char* valueName)
{
    return {{QLatin1String(name)}, QString::fromUtf8(valueName), QString::fromUtf8(description)};
}

apps::CommandLine reportCommandLine()
{
    return apps::CommandLine({
        valueOption("db", "pasta do banco de dados", "PASTA"),
        valueOption("de", "início do período", "DD/MM/AAAA"),
        valueOption("ate", "fim do período", "DD/MM/AAAA"),
        valueOption("periodo", "período relativo a: baixa, emissao ou vencimento (padrão)", "BASE"),
        valueOption("data-base", "data base dos valores (padrão: a data do servidor)", "DD/MM/AAAA"),
        valueOption("empresas", "empresas (códigos separados por vírgula; padrão: todas as permitidas)", "1,2,..."),
        valueOption("empresa-local", "empresa local (0: todas; padrão: a empresa atual da sessão)", "N"),
        valueOption("matriz", "CNPJ da matriz", "CNPJ"),
        valueOption("fornecedor", "CNPJ do fornecedor", "CNPJ"),
        valueOption("banco", "código do banco (0: todos)", "N"),
        valueOption("especie", "código da espécie de título", "COD"),
        valueOption("indice", "código do índice (0: todos)", "N"),
        valueOption("pagfor", "PagFor: todos (padrão), enviados ou nao-enviados", "SITUACAO"),
        valueOption("origens", "origens dos títulos (padrão: O,L,M,D)", "A,T,O,L,M,D,P"),
        valueOption("situacao", "títulos: pendentes (padrão), liquidados ou todos", "SITUACAO"),
        valueOption("totaliza", "totaliza por: fornecedor (padrão), data ou conta", "QUEBRA"),
        valueOption("aprovacao",
                    "situação aprovação: aprovados (padrão), pendentes ou ambos;\nliquidados exige aprovados, "
                    "todos exige ambos",
                    "SITUACAO"),
        {{QStringLiteral("observacoes")}, QString(), QStringLiteral("imprime observações")},
        valueOption("formato",
                    "formato da saída: csv (as linhas), pdf (o relatório impresso)\nou xlsx (planilha com totais e "
                    "parâmetros)",
                    "FORMATO"),
        valueOption("saida", "arquivo de saída (- : a saída padrão)", "ARQUIVO"),
    });
}

} // namespace

ParsedOptions parseOptions(const QStringList& arguments)
{
    apps::CommandLine parser = reportCommandLine();
    if (!parser.parse(arguments, QStringLiteral("opção desconhecida: %1"), false))
        return UsageError{parser.error()};
    if (parser.helpAsked())
        return PrintAndExit{QStringLiteral("uso: velta-report --db PASTA --de DD/MM/AAAA --ate DD/MM/AAAA "
                                           "--formato csv|pdf|xlsx --saida ARQUIVO [filtros]\n"
                                           "Relatório Títulos Pagar Geral sem janela: os filtros da janela como "
                                           "opções, as linhas do relatório num arquivo.\n\n")
                            + parser.optionsText()};
    if (parser.versionAsked())
        return PrintAndExit{apps::versionLine(QStringLiteral("velta-report")) + QLatin1Char('\n')};

    try {
        for (const char* required : {"db", "de", "ate", "formato", "saida"}) {
            if (!parser.isSet(QLatin1String(required)))
                throw Refusal{QStringLiteral("a opção --%1 é obrigatória").arg(QLatin1String(required))};
        }
        ReportRequest request;
        PayablesFilter& f = request.filter;
        request.dbDir = parser.value(QStringLiteral("db"));
        f.dataInicial = dateOption(parser, "de");
        f.dataFinal = dateOption(parser, "ate");
        if (parser.isSet(QStringLiteral("data-base")))
            f.dataBase = dateOption(parser, "data-base");
        f.periodo = chosen(parser, "periodo", kPeriodos, Periodo::Vencimento);
        f.empresas = empresas(parser.value(QStringLiteral("empresas")));
        if (parser.isSet(QStringLiteral("empresa-local")))
            request.empresaLocal = numberOption(parser, "empresa-local");
        f.matriz = parser.value(QStringLiteral("matriz"));
        f.fornecedor = parser.value(QStringLiteral("fornecedor"));
        if (parser.isSet(QStringLiteral("banco")))
            f.banco = QString::number(numberOption(parser, "banco"));
        f.especie = parser.value(QStringLiteral("especie"));
        if (parser.isSet(QStringLiteral("indice")))
            f.indice = QString::number(numberOption(parser, "indice"));
        f.pagFor = chosen(parser, "pagfor", kPagFor, PagFor::Todos);
        if (parser.isSet(QStringLiteral("origens")))
            f.origens = origens(parser.value(QStringLiteral("origens")));
        f.imprimeObservacoes = parser.isSet(QStringLiteral("observacoes"));
        f.situacao = chosen(parser, "situacao", kSituacoes, Situacao::Pendentes);
        f.quebra = chosen(parser, "totaliza", kQuebras, Quebra::Fornecedor);

        // The window's coupling: settled titles are approved ones, "todos"
        // lists both approval states.
        const std::optional<Aprovacao> imposta = aprovacaoImposta(f.situacao);
        f.aprovacao = chosen(parser, "aprovacao", kAprovacoes, imposta.value_or(Aprovacao::Aprovados));
        if (imposta && f.aprovacao != *imposta)
            throw Refusal{QStringLiteral("--situacao %1 exige --aprovacao %2")
                              .arg(parser.value(QStringLiteral("situacao")),
                                   QLatin1String(kAprovacoes[static_cast<size_t>(*imposta)].name))};

        request.formato = chosen(parser, "formato", kFormatos, Formato::Csv);
        request.saida = parser.value(QStringLiteral("saida"));
        return request;
    } catch (const Refusal& refusal) {
        return UsageError{refusal.message};
    }
}

} // namespace velta_report
