#include "U_ProcessarContabilizacaoInconsistencia.h"

#include "platform/db/DateTime.h"
#include "platform/printer/PaperPrinter.h"
#include "platform/report/Components.h"
#include "platform/ui/GridFooter.h"
#include "platform/text/Masks.h"
#include "platform/ui/QueryTableModel.h"
#include "platform/ui/SpeedButton.h"
#include "platform/text/TextConversions.h"
#include "platform/ui/WindowFont.h"
#include "session/U_VELTA.h"

#include <QFrame>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace {

report::ReportFont Arial(double pontos, bool negrito = false, bool italico = false)
{
    report::ReportFont f;
    f.pointSize = pontos;
    f.bold = negrito;
    f.italic = italico;
    return f;
}

template <class T>
T& Estilo(T& componente, const report::ReportFont& fonte, Qt::Alignment alinhamento = Qt::AlignLeft)
{
    componente.font = fonte;
    componente.alignment = alinhamento;
    return componente;
}

// A caption whose frame takes the width of its text, as the layout's
// auto-sized labels do.
report::Label& Rotulo(report::Band& band, double esquerda, double topo, const QString& texto,
                      const report::ReportFont& fonte)
{
    auto& rotulo = Estilo(band.add<report::Label>(QRectF(esquerda, topo, 0, 0), texto), fonte);
    rotulo.autoSize = true;
    return rotulo;
}

void Linha(report::Band& band, double esquerda, double topo, double largura)
{
    auto& linha = band.add<report::Line>(QRectF(esquerda, topo, largura, 0));
    linha.weightPoints = 0.75;
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent, DeferFormCreate{}), Q_Relatorio(Q_Inconsistencia)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(885, 560);

    ToolButton1 = ToolBar.addDivider(QStringLiteral("ToolButton1"), 8);
    B_Imprime = ToolBar.addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                  QStringLiteral("Imprimir o relatório"), QStyle::SP_DialogSaveButton);
    B_Imprime->OnClick = [this](QObject* Sender) { B_ImprimeClick(Sender); };

    Q_Inconsistencia.setSql({QStringLiteral("select i.*,"),
                             QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
                             QStringLiteral("  from velta_fis.inconsistencia_contabilizacao i"),
                             QStringLiteral("order by i.data,"),
                             QStringLiteral("         i.especie")});
    Q_Inconsistencia.afterOpen = [](db::Query& q) {
        for (const Coluna& c : ColunasGrade()) {
            if (db::Field* f = q.findField(QString::fromLatin1(c.campo)))
                f->setDisplayLabel(c.titulo);
        }
    };

    MontaGrade();
    MontaRelatorio();

    DS_Inconsistencia->reload([](db::Query& q) { q.open(); });
    FormCreate(this);
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

const std::vector<TF_ProcessarContabilizacaoInconsistencia::Coluna>&
TF_ProcessarContabilizacaoInconsistencia::ColunasGrade()
{
    static const std::vector<Coluna> colunas{
        {"CODIGO_EMPRESA", QStringLiteral("Empresa"), 76}, {"DATA", QStringLiteral("Data"), 74},
        {"CHAVE", QStringLiteral("Chave"), 69},            {"ESPECIE", QStringLiteral("Espécie"), 126},
        {"DOCUMENTO", QStringLiteral("Documento"), 146},   {"DESCRICAO", QStringLiteral("Descrição"), 0},
    };
    return colunas;
}

void TF_ProcessarContabilizacaoInconsistencia::MontaGrade()
{
    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->setWordWrap(false);
    cxGrid1->verticalHeader()->hide();
    cxGrid1->verticalHeader()->setDefaultSectionSize(18);
    QHeaderView& titulos = *cxGrid1->horizontalHeader();
    titulos.setDefaultAlignment(Qt::AlignCenter);
    titulos.setHighlightSections(false);
    titulos.setStretchLastSection(true);
    // The light blue of the suite's Office11 look.
    QPalette cores = cxGrid1->palette();
    cores.setColor(QPalette::Highlight, QColor(10, 36, 106));
    cores.setColor(QPalette::HighlightedText, Qt::white);
    cores.setColor(QPalette::AlternateBase, QColor(238, 243, 250));
    cxGrid1->setPalette(cores);
    cxGrid1->setAlternatingRowColors(true);
    titulos.setStyleSheet(QStringLiteral("QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                         " stop:0 #e3effe, stop:1 #c4daf8); color: black; border: none;"
                                         " border-right: 1px solid #8bacd9; border-bottom: 1px solid #8bacd9;"
                                         " padding: 2px; }"));

    DS_Inconsistencia = new ui::QueryTableModel(Q_Inconsistencia, this);
    cxGrid1->setModel(DS_Inconsistencia);
    connect(DS_Inconsistencia, &QAbstractItemModel::modelReset, this, [this] { AjustaColunas(); });

    cxGrid1Footer = new ui::GridFooter(*cxGrid1, this);
    cxGrid1Footer->addSummary(0, [this] {
        return ui::formatFloat(QStringLiteral("Total:,0"), DS_Inconsistencia->rowCount());
    });

    // The grid takes the space the tool bar leaves.
    auto* forma = static_cast<QVBoxLayout*>(layout());
    delete forma->takeAt(forma->count() - 1);
    forma->addWidget(cxGrid1, 1);
    forma->addWidget(cxGrid1Footer);
}

// The query's columns in the grid's order with their widths; the rest of
// the query's columns (the whole description, the user) stay hidden.
void TF_ProcessarContabilizacaoInconsistencia::AjustaColunas()
{
    QHeaderView& titulos = *cxGrid1->horizontalHeader();
    for (int i = 0; i < DS_Inconsistencia->columnCount(); ++i)
        cxGrid1->setColumnHidden(i, true);
    int posicao = 0;
    for (const Coluna& c : ColunasGrade()) {
        const db::Field* f = Q_Inconsistencia.active() ? Q_Inconsistencia.findField(QString::fromLatin1(c.campo)) : nullptr;
        if (!f)
            continue;
        cxGrid1->setColumnHidden(f->index(), false);
        titulos.moveSection(titulos.visualIndex(f->index()), posicao++);
        if (c.largura > 0)
            cxGrid1->setColumnWidth(f->index(), c.largura);
    }
    cxGrid1Footer->update();
}

void TF_ProcessarContabilizacaoInconsistencia::MontaRelatorio()
{
    using namespace report;
    Relatorio.pipeline = &Q_Relatorio;
    Relatorio.page.paper = QSizeF(210.079, 296.863);
    Relatorio.page.margins = QMarginsF(6.35, 6.35, 6.35, 19.05);
    Relatorio.beforePrint = [this](Report&) { RelatorioBeforePrint(this); };

    Band& cabecalho = Relatorio.pageHeader();
    cabecalho.height = 38.1;
    Estilo(cabecalho.add<Label>(QRectF(99.748, 11.377, 97.102, 0), QStringLiteral("Relação Inconsistências Contabilização")),
           Arial(14, true), Qt::AlignRight);
    Linha(cabecalho, 0.265, 18.256, 202.142);
    Rotulo(cabecalho, 0.794, 20.638, QStringLiteral("Empresa:"), Arial(9, false, true));
    pplbEmpresa = &Estilo(cabecalho.add<Label>(QRectF(15.610, 20.638, 113.242, 0), QStringLiteral("-")),
                          Arial(9, false, true));
    pplbEmpresa->name = QStringLiteral("pplbEmpresa");
    Rotulo(cabecalho, 2.117, 25.400, QStringLiteral("Período:"), Arial(9, false, true));
    pplbPeriodo = &Estilo(cabecalho.add<Label>(QRectF(15.610, 25.400, 67.733, 0), QStringLiteral("-")),
                          Arial(9, false, true));
    pplbPeriodo->name = QStringLiteral("pplbPeriodo");
    Linha(cabecalho, 0, 32.808, 202.142);
    Linha(cabecalho, 0, 37.306, 202.142);
    const std::pair<double, const char*> titulos[] = {{0.794, "Empresa"},  {13.229, "Data"},
                                                      {40.217, "Chave"},   {49.477, "Espécie"},
                                                      {86.519, "Documento"}, {107.950, "Descrição"}};
    for (const auto& [esquerda, titulo] : titulos)
        Rotulo(cabecalho, esquerda, 33.338, QString::fromUtf8(titulo), Arial(8));

    Band& detalhe = Relatorio.detail();
    detalhe.height = 3.704;
    detalhe.stretch = true;
    const auto campo = [&detalhe](double esquerda, double largura, const char* nome, Qt::Alignment alinhamento) {
        Estilo(detalhe.add<DBText>(QRectF(esquerda, 0, largura, 3.704), QString::fromLatin1(nome)), Arial(8),
               alinhamento);
    };
    campo(0.529, 11.113, "CODIGO_EMPRESA", Qt::AlignRight);
    campo(13.229, 16.933, "DATA", Qt::AlignLeft);
    campo(30.956, 17.463, "CHAVE", Qt::AlignRight);
    campo(49.213, 35.983, "ESPECIE", Qt::AlignLeft);
    campo(86.519, 20.638, "DOCUMENTO", Qt::AlignLeft);
    // The whole description, on as many lines as it needs.
    auto& descricao = Estilo(detalhe.add<Memo>(QRectF(107.950, 0, 85.461, 3.704)), Arial(8));
    descricao.field = QStringLiteral("DESCRICAO_ERRO");
    descricao.wordWrap = true;
    descricao.stretch = true;

    Band& rodape = Relatorio.pageFooter();
    rodape.height = 5.027;
    Linha(rodape, 0, 0, 202.142);
    Rotulo(rodape, 0, 0.529, QStringLiteral("Velta - Sistemas Corporativos - RB"), Arial(9));
    Rotulo(rodape, 138.377, 0.529, QStringLiteral("Emissão:"), Arial(9));
    auto& emissao = Estilo(rodape.add<SystemVariable>(QRectF(153.723, 0.529, 16.404, 0), SystemVariable::Kind::PrintDateTime),
                           Arial(9));
    emissao.mask = QStringLiteral("ddddd");
    Rotulo(rodape, 178.859, 0.529, QStringLiteral("Pag.:"), Arial(9));
    auto& pagina = Estilo(rodape.add<SystemVariable>(QRectF(194.998, 0.529, 1.852, 0), SystemVariable::Kind::PageNumber),
                          Arial(9), Qt::AlignRight);
    pagina.autoSize = true;
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject* Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toDouble());
    // Both ends of the period are the server's date, read twice.
    const QString inicio = ui::dateToText(db::dateFromDays(DataHoraServidor()));
    const QString fim = ui::dateToText(db::dateFromDays(DataHoraServidor()));
    sPeriodoContabil = inicio + QStringLiteral(" a ") + fim;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(QObject* Sender)
{
    TF_Single_Form5::FormShow(Sender);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject*)
{
    report::paperPrinter(Relatorio);
    Relatorio.deviceType = report::DeviceType::Printer;
    Relatorio.print();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(QObject*)
{
    pplbEmpresa->caption = sEmpresaContabil;
    pplbPeriodo->caption = sPeriodoContabil;
}
