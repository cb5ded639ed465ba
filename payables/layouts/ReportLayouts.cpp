/*
 * Builds the two payables layouts once, then fills and steers whichever one a run asks for. The
 * constructor ties both to the same main query, resolves their named objects to pointers and
 * attaches the print events. prepare stores a run's choices and base date, writes the header
 * captions and returns the layout to print, so it has to come before printing. During printing the
 * handlers read those stored choices to show or hide bands, and each detail line adds its index
 * code to a key list. The summary, printed last, queries the quotations for the codes gathered.
 */
#include "ReportLayouts.h"

#include "LayoutParts.h"
#include "payables/core/ReportGroups.h"
#include "payables/core/ReportStatement.h"

#include "platform/db/Query.h"
#include "platform/report/Components.h"
#include "session/U_VELTA.h"

#include <stdexcept>

namespace payables {

namespace {

// Turns a name into a typed pointer that is never null. An absent object and one of another type
// both come out of the cast as null and throw, so a mismatch between a layout and its name table
// shows at construction instead of during printing.
template <class C>
C* named(const report::Report& layout, const char* name)
{
    auto* component = dynamic_cast<C*>(layout::findComponent(layout, QString::fromLatin1(name)));
    if (!component)
        throw std::logic_error(std::string("layout object missing: ") + name);
    return component;
}

// The names of one layout's objects, in the order of the run's header table.
struct ObjectNames {
    // The tables below fill these fields by position and every field is a string, so a new or
    // moved field needs the same change in both tables. Two swapped label names would still
    // compile and resolve, and the captions would land in each other's place.
    const char* logo;
    const char* titulo;
    const char* empresaLocal;
    const char* empresas;
    const char* banco;
    const char* indice;
    const char* periodo;
    const char* dataBase;
    const char* nomeUsuario;
    const char* imprimeObs;
    const char* aprovados;
    const char* naoAprovados;
    // Appended to each origin box name: "1" turns "ppckbFolha" into "ppckbFolha1", an empty one
    // leaves it as it is.
    const char* originSuffix;
    const char* cotacoes;
};

constexpr ObjectNames kFornecedor{"ppImage2",  "ppLabel1",  "ppEmpresaLocal", "ppEmpresa",     "ppLabel42",
                                  "ppLabel66", "ppLabel40", "ppLabel41",      "ppNomeUsuario", "CB_ImprimeObs1",
                                  "CB_ForAprovados", "CB_ForNAprovados", "", "ppSubReport1"};
constexpr ObjectNames kData{"ppImage1",  "ppLabel25", "ppLabel61",      "ppLabel30",       "ppLabel50",
                            "ppLabel71", "ppLabel48", "ppLabel49",      "ppNomeUsuario1",  "CB_ImprimeObs",
                            "CB_DatAprovados", "CB_DatNAprovados", "1", "ppSubReport2"};

// Position i here belongs to controls_.origens[i], so the order carries meaning: a reordered list
// would tick the wrong boxes without any error.
constexpr std::array<const char*, kOrigemCount> kOriginBoxes{"ppckbAdiantamento", "ppckbContrato", "ppckbConversao",
                                                             "ppckbFolha",        "ppckbNota",     "ppckbOutras",
                                                             "ppckbPrevisoes"};

// The pointers refer to components owned by the layout, so they are valid only while it keeps
// them.
LayoutObjects objectsOf(const report::Report& layout, const ObjectNames& n)
{
    LayoutObjects o;
    o.logo = named<report::Image>(layout, n.logo);
    o.titulo = named<report::Label>(layout, n.titulo);
    o.empresaLocal = named<report::Label>(layout, n.empresaLocal);
    o.empresas = named<report::Label>(layout, n.empresas);
    o.banco = named<report::Label>(layout, n.banco);
    o.indice = named<report::Label>(layout, n.indice);
    o.periodo = named<report::Label>(layout, n.periodo);
    o.dataBase = named<report::Label>(layout, n.dataBase);
    o.nomeUsuario = named<report::Label>(layout, n.nomeUsuario);
    o.imprimeObs = named<report::TmyCheckBox>(layout, n.imprimeObs);
    o.aprovados = named<report::TmyCheckBox>(layout, n.aprovados);
    o.naoAprovados = named<report::TmyCheckBox>(layout, n.naoAprovados);
    // The joined name is a temporary that lives until named returns, which is long enough because
    // the pointer is not kept.
    for (int i = 0; i < kOrigemCount; ++i)
        o.origens[i] = named<report::TmyCheckBox>(
            layout, (std::string(kOriginBoxes[i]) + n.originSuffix).c_str());
    o.cotacoes = named<report::SubReport>(layout, n.cotacoes);
    return o;
}

// Returns the first group with this break field. Handlers call it during printing too, so a
// renamed break field can also throw there.
report::Group& groupOn(const report::Report& layout, const char* breakField)
{
    for (const auto& group : layout.groups())
        if (group->breakField == QLatin1String(breakField))
            return *group;
    throw std::logic_error(std::string("layout group missing: ") + breakField);
}

} // namespace

ReportLayouts::ReportLayouts(ReportQueries& queries)
    : ppBDERelatorioFornecedor(queries.Q_Relatorio),
      ppBDERelatorioData(queries.Q_Relatorio),
      ppBDESubRelatorio(queries.Q_SubRelatorio),
      queries_(queries)
{
    // The layouts must be built before objectsOf searches them, and the sub-report pipelines are
    // set through the pointers it returns. Both quotation tables share one pipeline.
    buildRelatorioFornecedor(ppRelatorioFornecedor);
    buildRelatorioData(ppRelatorioData);
    ppRelatorioFornecedor.pipeline = &ppBDERelatorioFornecedor;
    ppRelatorioData.pipeline = &ppBDERelatorioData;
    fornecedor = objectsOf(ppRelatorioFornecedor, kFornecedor);
    data = objectsOf(ppRelatorioData, kData);
    fornecedor.cotacoes->child().pipeline = &ppBDESubRelatorio;
    data.cotacoes->child().pipeline = &ppBDESubRelatorio;
    bindEvents();
}

// The handlers capture this, so the object has to stay at its address for as long as the layouts
// can print.
void ReportLayouts::bindEvents()
{
    report::Report& f = ppRelatorioFornecedor;
    report::Report& d = ppRelatorioData;
    f.beforePrint = [this](report::Report& r) { ppRelatorioFornecedorBeforePrint(r); };
    d.beforePrint = [this](report::Report& r) { ppRelatorioDataBeforePrint(r); };
    f.pageHeader().beforePrint = [this](report::Band& b) { ppHeaderBand1BeforePrint(b); };
    d.pageHeader().beforePrint = [this](report::Band& b) { ppHeaderBand2BeforePrint(b); };
    // Bound for the supplier layout alone; the data layout gets no account handler.
    groupOn(f, totalledGroup(GroupLevel::Conta).breakField).header.beforePrint =
        [this](report::Band& b) { ppGroupHeaderBand7BeforePrint(b); };
    // Runs after each line, so by the time the summary starts the index of every printed line has
    // been collected.
    f.detail().afterPrint = [this](report::Band& b) { ppDetailBand1AfterPrint(b); };
    d.detail().afterPrint = [this](report::Band& b) { ppDetailBand2AfterPrint(b); };
    groupOn(f, "CHAVE").footer.beforePrint = [this](report::Band& b) { ppGroupFooterBand5BeforePrint(b); };
    groupOn(d, "CHAVE").footer.beforePrint = [this](report::Band& b) { ppGroupFooterBand6BeforePrint(b); };
    f.summary().beforePrint = [this](report::Band& b) { ppSummaryBand1BeforePrint(b); };
    d.summary().beforePrint = [this](report::Band& b) { ppSummaryBand2BeforePrint(b); };
}

// Only stores and writes captions; the origin boxes, logo and user wait for the report's own start
// event. The returned reference points to a member of this object.
report::Report& ReportLayouts::prepare(const RunResult& run)
{
    controls_ = run.controls;
    dataBase_ = run.dataBase;
    setHeader(run.header);
    return chooseLayout(controls_);
}

void ReportLayouts::setHeader(const ReportHeader& header)
{
    // Both layouts get the captions, so this does not depend on which one is chosen afterwards.
    for (LayoutObjects* o : {&fornecedor, &data}) {
        o->empresaLocal->caption = header.empresaLocal;
        o->banco->caption = header.banco;
        o->periodo->caption = header.periodo;
        o->dataBase->caption = header.dataBase;
        o->indice->caption = header.indice;
        o->titulo->caption = header.titulo;
        o->empresas->caption = header.empresas;
    }
}

report::Report& ReportLayouts::chooseLayout(const LayoutControls& c)
{
    // Only Quebra::Data selects the data layout; any other value falls to the supplier one.
    const bool porData = c.quebra == Quebra::Data;
    LayoutObjects& o = porData ? data : fornecedor;
    // Each box is ticked unless the opposite choice was made: Ambos ticks both, Pendentes only
    // naoAprovados, Aprovados only aprovados.
    o.aprovados->checked = c.aprovacao != Aprovacao::Pendentes;
    o.naoAprovados->checked = c.aprovacao != Aprovacao::Aprovados;
    o.imprimeObs->checked = c.imprimeObservacoes;
    return porData ? ppRelatorioData : ppRelatorioFornecedor;
}

// Report start: the logo once per owner, the user, the origin boxes, a new
// collection of indexes.
void ReportLayouts::reportStart(LayoutObjects& o)
{
    // Without this, a second printing would take the indexes of the first as already collected and
    // not insert them.
    indexesCollected_.clear();
    // The tag is set before the fetch, so an absent logo is not asked for again either. Each
    // layout has its own tag and fetches once for itself.
    if (o.logo->visible && o.logoTag == 0) {
        o.logoTag = 1;
        // LogotipoEmpresa never fails; no logo leaves the frame empty.
        const std::optional<QImage> logo = LogotipoEmpresa();
        o.logo->picture = logo ? *logo : QImage();
    }
    o.nomeUsuario->caption = QStringLiteral("Usuário: ") + UsuarioBanco();
    for (int i = 0; i < kOrigemCount; ++i)
        o.origens[i]->checked = controls_.origens[i];
}

void ReportLayouts::ppRelatorioFornecedorBeforePrint(report::Report&)
{
    reportStart(fornecedor);
}

void ReportLayouts::ppRelatorioDataBeforePrint(report::Report&)
{
    reportStart(data);
}

// With one approval choice every row has the same approval text: the
// sub-header would say nothing.
void ReportLayouts::approvalSubHeader(report::Report& layout)
{
    groupOn(layout, "APROVACAO").header.visible = controls_.aprovacao == Aprovacao::Ambos;
}

void ReportLayouts::ppHeaderBand1BeforePrint(report::Band&)
{
    approvalSubHeader(ppRelatorioFornecedor);
}

void ReportLayouts::ppHeaderBand2BeforePrint(report::Band&)
{
    approvalSubHeader(ppRelatorioData);
}

// The account level prints in the modes its group table entry names; in
// the others the group still breaks, unseen.
void ReportLayouts::ppGroupHeaderBand7BeforePrint(report::Band&)
{
    const TotalledGroup& contaLevel = totalledGroup(GroupLevel::Conta);
    report::Group& conta = groupOn(ppRelatorioFornecedor, contaLevel.breakField);
    // Header and footer switch together, so the account total never prints without its heading.
    // The header event comes first in the group, early enough to settle the footer as well.
    const bool visible = contaLevel.printedIn(controls_.quebra);
    conta.header.visible = visible;
    conta.footer.visible = visible;
}

// Key list 1 is read only through IN (SELECT ...), so each index goes in once
// per printing rather than with a statement for every printed line.
void ReportLayouts::collectIndex(report::QueryPipeline& pipeline)
{
    const QVariant indice = pipeline.value(QStringLiteral("CODIGO_INDICE"));
    // A missing value counts as code 0, which is collected like any other.
    const double codigo = indice.isValid() ? indice.toDouble() : 0.0;
    // insert reports true only for a new code: lines with indexes 2, 2 and 5 lead to two calls,
    // for 2 and for 5.
    if (indexesCollected_.insert(codigo).second)
        InsereClausulaIn(1, db::Variant::fromDouble(codigo));
}

void ReportLayouts::ppDetailBand1AfterPrint(report::Band&)
{
    collectIndex(ppBDERelatorioFornecedor);
}

void ReportLayouts::ppDetailBand2AfterPrint(report::Band&)
{
    collectIndex(ppBDERelatorioData);
}

void ReportLayouts::observationLine(report::Band& footer, report::QueryPipeline& pipeline)
{
    // The text "/" stands for no observation and suppresses the line. Visibility is set anew for
    // every title, so one hidden footer does not hide the next.
    const QVariant observacao = pipeline.value(QStringLiteral("OBSERVACAO"));
    // An empty (null) text differs from "/" and prints an empty line.
    footer.visible = controls_.imprimeObservacoes && observacao.toString() != QLatin1String("/");
}

void ReportLayouts::ppGroupFooterBand5BeforePrint(report::Band& Sender)
{
    observationLine(Sender, ppBDERelatorioFornecedor);
}

void ReportLayouts::ppGroupFooterBand6BeforePrint(report::Band& Sender)
{
    observationLine(Sender, ppBDERelatorioData);
}

// The quotations, at the base date, of the indexes collected so far.
void ReportLayouts::quotationTable(LayoutObjects& o)
{
    // Runs from the summary because the statement depends on the codes gathered from the detail
    // lines; opened earlier, it would miss some. The previous result is closed before the
    // statement is replaced, and the date is bound before opening.
    db::Query& sub = queries_.Q_SubRelatorio;
    sub.close();
    sub.setSql(indexValuesStatement());
    sub.paramByName(QStringLiteral("Data")).setAsDate(dataBase_);
    sub.open();
    sub.first();
    // With no quotation found the whole sub-report is hidden, or its title and column captions
    // would print above nothing.
    o.cotacoes->visible = !sub.isEmpty();
}

void ReportLayouts::ppSummaryBand1BeforePrint(report::Band&)
{
    quotationTable(fornecedor);
}

void ReportLayouts::ppSummaryBand2BeforePrint(report::Band&)
{
    quotationTable(data);
}

} // namespace payables
