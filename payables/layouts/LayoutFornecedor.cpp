// ppRelatorioFornecedor: the payables listing totalled by supplier, with an
// outer ledger-account level that only the "Conta e Fonecedor" mode shows.

#include "ReportLayouts.h"

#include "LayoutParts.h"
#include "payables/core/ReportGroups.h"

#include "platform/report/Components.h"

namespace payables {

namespace {

using namespace layout;

// The landscape paper's 297.127 mm less the two 6.35 mm side margins gives 284.427, rounded here.
// Full-width lines, group shades and the quotation sub-report span it, so a change of paper or
// margins in buildRelatorioFornecedor has to be carried over by hand.
constexpr double kFullWidth = 284.43;

// Page header labels: name, design caption, font, left, top, width, alignment.
// Widths of right-aligned captions end them just before their value.
const Text kHeaderTexts[] = {
    {"ppLabel1", "Títulos Pagar", k14Bold, 243.95, 7.41, 32.81, Align::Right},
    {"ppLabel59", "Empresa Local:", k7BoldItalic, 5.03, 17.99, 19.31, Align::Right},
    {"ppEmpresaLocal", "", k6Italic, 24.87, 17.99, 90.00},
    {"ppLabel2", "Empresa:", k7BoldItalic, 12.44, 21.70, 11.90, Align::Right},
    {"ppEmpresa", "", k6Italic, 24.61, 21.70, 90.00},
    {"ppLabel5", "Banco:", k7BoldItalic, 15.08, 25.40, 9.26, Align::Right},
    {"ppLabel42", "", k6Italic, 24.87, 25.40, 90.00},
    {"ppLabel63", "Índice:", k7BoldItalic, 15.35, 29.10, 8.99, Align::Right},
    {"ppLabel66", "", k6Italic, 24.87, 29.10, 90.00},
    {"ppLabel3", "Período", k7BoldItalic, 119.59, 17.99, 9.53, Align::Right},
    {"ppLabel40", "", k6Italic, 129.65, 17.99, 60.00},
    {"ppLabel4", "Data Base:", k7BoldItalic, 116.95, 21.70, 12.17, Align::Right},
    {"ppLabel41", "", k6Italic, 129.65, 21.70, 60.00},
    {"ppLabel94", "Imprime Observações", k6Italic, 129.65, 25.14, 30.00},
    {"ppLabel90", "Situação Aprovação ", k7SansItalic, 248.18, 16.93, 30.00},
    {"ppLabel168", "Aprovados ", k7, 254.79, 21.17, 25.00},
    {"ppLabel169", "Aprovações Pendentes ", k7, 255.06, 25.40, 27.00},
    {"ppLabel21", "Liquidações Realizadas", k6, 223.57, 32.81, 30.00},
};

// The logo and check box names are looked up again through kFornecedor in ReportLayouts.cpp, and a
// name changed on one side only makes that lookup throw. The settlement line runs from the left of
// the TP column, 196.59, to 272.53, about the right edge of Liquidado (259.82 + 12.70), so it has
// to move with those columns.
const PageHeader kHeader{
    .height = 39.95,
    .logoName = "ppImage2",
    .logoLeft = 0.00,
    .logoTop = 0.27,
    .topLine = "ppLine1",
    .topLineTop = 15.35,
    .texts = kHeaderTexts,
    .imprimeObs = {"CB_ImprimeObs1", 126.47, 24.87},
    .originSuffix = "",
    .approvalFrame = "ppShape5",
    .approvalFrameRect = QRectF(247.65, 18.79, 35.19, 11.38),
    .approvalCaptionLeft = 248.18,
    .aprovados = {"CB_ForAprovados", 249.50, 20.11},
    .naoAprovados = {"CB_ForNAprovados", 249.50, 24.61},
    .settlementLine = "ppLine13",
    .settlementLineLeft = 196.59,
    .settlementLineTop = 35.98,
    .settlementLineLength = 75.94,
    .captionTop = 36.51,
    .bottomLine = "ppLine4",
    .bottomLineTop = 39.69,
};

// caption, caption left and width, column, mask, alignment, left, width.
const Column kColumns[] = {
    {"Emp.", 0.00, 4.87, "CODIGO_EMPRESA", "", Align::Left, 0.00, 3.70},
    {"Esp", 5.56, 5.82, "ESPECIE", "", Align::Left, 5.56, 6.35},
    {"Emissão", 12.96, 10.58, "DATA_EMISSAO", "dd/mm/yyyy", Align::Left, 12.44, 12.96},
    {"PagFor", 24.08, 6.88, "RETORNO", "", Align::Left, 26.19, 3.17, true},
    {"Banco", 31.75, 6.01, "BANCO_PAGFOR", "", Align::Left, 31.75, 5.56},
    {"Título", 38.37, 5.38, "NUMERO_TITULO", "", Align::Left, 38.37, 21.70},
    {"Venc. Original", 60.59, 13.46, "DATA_VENCIMENTO_ORIGINAL", "dd/mm/yyyy", Align::Left, 60.59, 15.08},
    {"Vencimento", 74.88, 15.88, "DATA_VENCIMENTO", "dd/mm/yyyy", Align::Left, 76.20, 15.08},
    {"Chave", 91.55, 10.05, "CHAVE", "", Align::Left, 91.55, 15.61},
    {"Valor", 115.62, 10.05, "VALOR_TITULO", ",0.00", Align::Right, 107.42, 18.26},
    {"Pendente", 131.50, 14.55, "VALOR_ABERTO", ",0.00", Align::Right, 126.21, 19.84},
    {"Acréscimos", 148.96, 10.92, "VALOR_ACRESCIMOS", ",0.00", Align::Right, 146.58, 13.23},
    {"Descontos", 163.51, 10.03, "VALOR_DESCONTOS", ",0.00", Align::Right, 161.66, 11.91},
    {"Atualizado", 185.47, 9.53, "VALOR_ATUALIZADO", ",0.00", Align::Right, 174.36, 20.64},
    {"TP", 196.59, 3.97, "TIPO_BAIXA", "", Align::Left, 196.59, 5.29},
    {"Liquidação", 202.41, 13.49, "DATA_LIQUIDACAO", "dd/mm/yyyy", Align::Left, 202.41, 12.96},
    {"Bruto", 224.37, 7.14, "VALOR_BRUTO", ",0.00", Align::Right, 216.16, 15.35},
    {"Acréscimo", 232.83, 12.17, "ACRESCIMO", ",0.00", Align::Right, 233.10, 11.91},
    {"Desconto", 245.53, 12.44, "DESCONTO", ",0.00", Align::Right, 246.33, 11.64},
    {"Liquidado", 263.53, 9.26, "VALOR_LIQUIDO", ",0.00", Align::Right, 259.82, 12.70},
    {"Atr.", 276.75, 3.17, "DIA_ATRASO", "", Align::Right, 273.84, 6.08},
};

// The print moment's frame is 28 mm wide and ends at 267.45, just short of the page number at
// 268.02; moving either can make them overlap.
const PageFooter kFooter{
    .height = 4.50,
    .companyLeft = 2.91,
    .userName = "ppNomeUsuario",
    .userLeft = 52.12,
    .printedCaptionLeft = 227.28,
    .printedLeft = 239.45,
    .pageLeft = 268.02,
};

// In the 7.41 mm summary a top of 3.70 leaves 3.71 mm for the sub-report, below the totals. The
// caption, 20.90 mm wide from 3.44, ends exactly where the date starts, at 24.34.
const QuotationTable kQuotations{"ppSubReport1", 3.70, 3.44, 24.34};

// The account and the supplier level: a shaded header with the caption and
// the break value, on the group of the report's group table.
report::Group& addNamedGroup(report::Report& r, GroupLevel level, const Text& caption, const QRectF& value)
{
    // Taken from the group table because bindEvents and the account handler search for the account
    // group by the same entry; a literal here could drift from it and groupOn would throw.
    const QString field = QLatin1String(totalledGroup(level).breakField);
    report::Group& group = r.addGroup(field);
    // Set before addShade, which copies the band's height into the strip; a later change would not
    // reach it.
    group.header.height = 3.97;
    addShade(group.header, kFullWidth);
    addText(group.header, caption);
    // The heading prints the break field itself. A long name is cut at the frame's edge rather
    // than printed smaller.
    auto& text = group.header.add<report::DBText>(value, field);
    text.font = reportFont(Font{8});
    text.clipToFrame = true;
    return group;
}

} // namespace

// Expects a report without groups. The order of the addGroup calls is the nesting order, and the
// named objects must exist when this returns, since the constructor of ReportLayouts resolves them
// right after.
void buildRelatorioFornecedor(report::Report& r)
{
    r.page.paper = QSizeF(210.079, 297.127); // A4 as this layout stores it
    r.page.orientation = report::Orientation::Landscape;
    // Page settings come before addPageFooter, which derives the page number's width from them:
    // 297.127 - 6.35 - 1.00 - 268.02 leaves about 21.76 mm.
    r.page.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);

    // No entry of kColumns sets its own caption top, so the captions share one row at 36.51.
    addPageHeader(r, kHeader, kColumns, kFullWidth);

    // Groups, outermost first; the handlers are named after their bands:
    // account 7, supplier 1, approval 3, title 5.
    report::Group& conta = addNamedGroup(r, GroupLevel::Conta,
                                         Text{"", "Conta:", Font{8}, 11.91, kTextTop, 11.11, Align::Right},
                                         QRectF(23.55, kTextTop, 98.42, 0));
    // Nested in the account, so a supplier's total covers its titles within the current account
    // group. The reference is kept because the totals below need the group that restarts them.
    report::Group& fornecedor = addNamedGroup(r, GroupLevel::Fornecedor,
                                              Text{"", "Fornecedor:", Font{8}, 4.23, kTextTop, 16.67, Align::Right},
                                              QRectF(21.43, kTextTop, 202.94, 0));

    // approvalSubHeader finds this group by the same literal and switches only its header, so the
    // grouping stays when the header is hidden.
    report::Group& aprovacao = r.addGroup(QStringLiteral("APROVACAO"));
    aprovacao.header.height = 4.23;
    addShade(aprovacao.header, kFullWidth);
    aprovacao.header.add<report::DBText>(QRectF(2.12, kTextTop, 60, 0), QStringLiteral("APROVACAO")).font =
        reportFont(Font{8});

    // Holds the rows that share a CHAVE together on a page with their observation. The header has
    // no height, as the columns already show the key.
    report::Group& titulo = r.addGroup(QStringLiteral("CHAVE"));
    titulo.keepTogether = true;
    titulo.header.height = 0;

    report::Band& detail = r.detail();
    detail.height = 3.70;
    addDetail(detail, kColumns);

    // A starting height only: addObservation lets the band stretch with a long text. Whether it
    // prints is decided for each title by observationLine.
    titulo.footer.height = 3.97;
    addObservation(titulo.footer);

    aprovacao.footer.height = 0;

    // Passing the group makes the sums restart with each supplier.
    fornecedor.footer.height = 3.44;
    addTotals(fornecedor.footer, TotalsRow{"Total", Font{6, true}, 0.00, false}, kColumns, &fornecedor, kFullWidth);

    // Hidden along with the account header in the modes that do not print this level.
    conta.footer.height = 3.70;
    addTotals(conta.footer, TotalsRow{"Total Conta", Font{6, true}, 1.06, false}, kColumns, &conta, kFullWidth);

    report::Band& summary = r.summary();
    // Must be set before addQuotationTable, which subtracts the table's top from it to size the
    // sub-report.
    summary.height = 7.41;
    summary.stretch = true;
    // Without a reset group the sums run over the whole report; the last flag selects the bold
    // summary style.
    addTotals(summary, TotalsRow{"Total Geral", Font{6, true}, 0.00, true}, kColumns, nullptr, kFullWidth);
    addQuotationTable(summary, kQuotations, kFullWidth);

    addPageFooter(r, kFooter, kFullWidth);
}

} // namespace payables
