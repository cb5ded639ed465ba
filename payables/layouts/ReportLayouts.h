#pragma once

// The two printable layouts of the payables report over the report's
// queries, with the handlers of their print events. Widget-free: the filter
// window, velta-report, the benchmarks and the tests own one each and hand
// it each run's result through prepare().

#include "payables/core/PayablesFilter.h"
#include "payables/core/PayablesRun.h"

#include "platform/report/QueryPipeline.h"
#include "platform/report/Report.h"

#include <array>
#include <set>

namespace report {
class Band;
class Image;
class Label;
class SubReport;
class TmyCheckBox;
} // namespace report

namespace payables {

// The objects of one layout that the run and the handlers set.
struct LayoutObjects {
    report::Image* logo = nullptr;
    int logoTag = 0;               // 1 once the logo was loaded
    report::Label* titulo = nullptr;
    report::Label* empresaLocal = nullptr;
    report::Label* empresas = nullptr;
    report::Label* banco = nullptr;
    report::Label* indice = nullptr;
    report::Label* periodo = nullptr;
    report::Label* dataBase = nullptr;
    report::Label* nomeUsuario = nullptr;
    report::TmyCheckBox* imprimeObs = nullptr;
    report::TmyCheckBox* aprovados = nullptr;
    report::TmyCheckBox* naoAprovados = nullptr;
    std::array<report::TmyCheckBox*, kOrigemCount> origens{};
    report::SubReport* cotacoes = nullptr;
};

void buildRelatorioFornecedor(report::Report& report);
void buildRelatorioData(report::Report& report);

class ReportLayouts {
public:
    explicit ReportLayouts(ReportQueries& queries);
    ReportLayouts(const ReportLayouts&) = delete;
    ReportLayouts& operator=(const ReportLayouts&) = delete;

    // Both layouts read Q_Relatorio through their own pipeline on the same
    // current row; the quotation sub-reports read Q_SubRelatorio.
    report::QueryPipeline ppBDERelatorioFornecedor;
    report::QueryPipeline ppBDERelatorioData;
    report::QueryPipeline ppBDESubRelatorio;
    report::Report ppRelatorioFornecedor;
    report::Report ppRelatorioData;

    LayoutObjects fornecedor;
    LayoutObjects data;

    // Takes a run's result: its page-header texts into both layouts, its
    // base date and choices for the print handlers. Returns the layout of
    // its totalling mode, with the approval and observation boxes set.
    report::Report& prepare(const RunResult& run);

    // What the last prepare() handed over.
    db::Days dataBase() const { return dataBase_; }
    const LayoutControls& controls() const { return controls_; }

    // Handlers of the layouts' print events.
    void ppRelatorioFornecedorBeforePrint(report::Report& Sender);
    void ppRelatorioDataBeforePrint(report::Report& Sender);
    void ppHeaderBand1BeforePrint(report::Band& Sender);
    void ppHeaderBand2BeforePrint(report::Band& Sender);
    void ppGroupHeaderBand7BeforePrint(report::Band& Sender);
    void ppDetailBand1AfterPrint(report::Band& Sender);
    void ppDetailBand2AfterPrint(report::Band& Sender);
    void ppGroupFooterBand5BeforePrint(report::Band& Sender);
    void ppGroupFooterBand6BeforePrint(report::Band& Sender);
    void ppSummaryBand1BeforePrint(report::Band& Sender);
    void ppSummaryBand2BeforePrint(report::Band& Sender);

private:
    void bindEvents();
    void setHeader(const ReportHeader& header);
    report::Report& chooseLayout(const LayoutControls& controls);
    void reportStart(LayoutObjects& objects);
    void approvalSubHeader(report::Report& layout);
    void observationLine(report::Band& footer, report::QueryPipeline& pipeline);
    void collectIndex(report::QueryPipeline& pipeline);
    void quotationTable(LayoutObjects& objects);

    ReportQueries& queries_;
    LayoutControls controls_;
    // The base date the quotation table reads.
    db::Days dataBase_ = 0;
    // The indexes this printing put in key list 1 so far.
    std::set<double> indexesCollected_;
};

} // namespace payables
