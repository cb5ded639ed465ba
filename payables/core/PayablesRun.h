#pragma once

// The run of the payables report up to its rows: validation of the filters,
// the base date, the key lists of companies (1) and origins (5), the working
// statement with its macros, parameters and sections, and its open. Its
// result is all the layouts need (ReportLayouts::prepare). Widget-free, so
// that the filter window, velta-report, the benchmarks and the tests share it.

#include "PayablesFilter.h"

#include "platform/db/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QString>

#include <optional>

#include <stdexcept>

namespace payables {

// The queries of the report, as the filter window holds them.
struct ReportQueries {
    ReportQueries();
    ReportQueries(const ReportQueries&) = delete;
    ReportQueries& operator=(const ReportQueries&) = delete;

    db::Query Q_Relatorio;         // the working statement both layouts read
    db::Query Q_SubRelatorio;      // index quotations at the base date
    db::Query Q_EmpresaLocal;      // the local-company list
    db::Query Q_ValidarEmpresa;    // one permitted company
};

// One snapshot of the database for a run and for whatever prints its result:
// the report's rows and the quotation table printed after them read the same
// moment, whatever other sessions commit in between. Made before runReport
// and kept until the layouts have been printed.
class RunSnapshot {
public:
    explicit RunSnapshot(ReportQueries& queries);
    ~RunSnapshot();
    RunSnapshot(const RunSnapshot&) = delete;
    RunSnapshot& operator=(const RunSnapshot&) = delete;

private:
    db::Database& database_;
    // Begun and ended in the connection's turn: the report's rows may still
    // be read ahead on a thread of their own when a run stops early.
    std::optional<db::ReadSnapshot> snapshot_;
};

// The texts of the layouts' page header, the same in both layouts.
struct ReportHeader {
    QString empresaLocal;
    QString banco;
    QString periodo;
    QString dataBase;
    QString indice;
    QString titulo;
    QString empresas;
};

// The choices of the filter the layouts' print handlers read while printing.
struct LayoutControls {
    Quebra quebra = Quebra::Fornecedor;
    Aprovacao aprovacao = Aprovacao::Aprovados;
    bool imprimeObservacoes = false;
    std::array<bool, kOrigemCount> origens{};
};

LayoutControls controlsOf(const PayablesFilter& filter);

// A run stopped by a validation. `what()` is the message to show; `campo`
// names the filter field refused: the dates (checked first), the species,
// the origins, or none (no rows).
class RunRefused : public std::runtime_error {
public:
    enum class Campo { Nenhum, Datas, Especie, Origem };
    RunRefused(const QString& message, Campo campo);
    QString message() const { return QString::fromUtf8(what()); }
    Campo campo() const { return campo_; }

private:
    Campo campo_;
};

// What a run leaves for the layouts and for the window's captions.
struct RunResult {
    db::Days dataBase = 0;   // no time of day
    ReportHeader header;
    LayoutControls controls;
    QString legendaBanco;   // what the bank field's caption shows now
    std::optional<QString> legendaEspecie; // the species field's; none: unchanged
};

// Runs the report statement for `filter` into `queries.Q_Relatorio` and
// leaves it open on its rows. Throws RunRefused for a refused filter
// (database errors propagate as db::Error). Key lists and the working query
// stay as far as the run got.
RunResult runReport(ReportQueries& queries, const PayablesFilter& filter);

// The title of the report by situation.
QString tituloRelatorio(Situacao situacao);

// Opens the local-company list: every permitted company and "<Todas>" (0).
void openEmpresaLocal(db::Query& query);

// Moves the open local-company list to the entry of `codigo` and returns its
// row. With no such entry the list goes to its first row and -1 comes back:
// the window then shows no entry, and the run reads the first row.
int localizaEmpresaLocal(db::Query& query, int codigo);

// The warnings of the run, as the user reads them.
namespace mensagens {
inline const QString kDatasVazias = QStringLiteral("A data inicial e a final devem ser preenchidas!");
inline const QString kDatasInvertidas = QStringLiteral("A data inicial não pode ser maior que a final!");
inline const QString kEspecieNaoPermitida =
    QStringLiteral("Espécie de Título não permitida para o usuário! Por favor, verifique!");
inline const QString kSemOrigem =
    QStringLiteral("É necessário informar ao menos uma Origem de título, por vafor verifique.");
inline const QString kSemDados = QStringLiteral("ATENÇÃO: Não há dados a serem impressos.");
} // namespace mensagens

} // namespace payables
