// ppRelatorioData: the payables listing totalled by due date, with the payee
// on every line.

#include "ReportLayouts.h"

#include "LayoutParts.h"
#include "payables/core/ReportGroups.h"

#include "platform/report/Components.h"

namespace payables {

namespace {

using namespace layout;

// The printable width in millimetres: the landscape page is 297.00 wide and has margins of 6.35 on
// both sides, so 297.00 - 12.70 = 284.30. It has to follow any change to the paper or margins set
// in buildRelatorioData.
constexpr double kFullWidth = 284.30;

// Page header labels: name, design caption, font, left, top, width, alignment.
// Widths of right-aligned captions end them just before their value.
const Text kHeaderTexts[] = {
    {"ppLabel25", "Títulos Pagar", k14Bold, 245.27, 8.47, 32.81, Align::Right},
    {"ppLabel60", "Empresa Local:", k7BoldItalic, 6.35, 17.73, 19.31, Align::Right},
    {"ppLabel61", "", k7Italic, 25.93, 17.46, 90.00},
    {"ppLabel26", "Empresa:", k7BoldItalic, 13.76, 21.70, 11.90, Align::Right},
    {"ppLabel30", "", k7Italic, 25.93, 21.43, 90.00},
    {"ppLabel29", "Banco:", k7BoldItalic, 16.40, 25.66, 9.26, Align::Right},
    {"ppLabel50", "", k7Italic, 26.19, 25.40, 90.00},
    {"ppLabel70", "Índice:", k7BoldItalic, 16.67, 29.63, 8.99, Align::Right},
    {"ppLabel71", "", k7Italic, 26.19, 29.37, 90.00},
    {"ppLabel27", "Período", k7BoldItalic, 119.86, 17.73, 9.53, Align::Right},
    {"ppLabel48", "", k7Italic, 129.91, 17.46, 60.00},
    {"ppLabel28", "Data Base:", k7BoldItalic, 116.68, 21.70, 12.70, Align::Right},
    {"ppLabel49", "", k7Italic, 129.91, 21.43, 60.00},
    {"ppLabel95", "Imprime Observações", k6Italic, 129.65, 25.40, 30.00},
    {"ppLabel92", "Situação Aprovação ", k7SansItalic, 247.12, 16.40, 30.00},
    {"ppLabel74", "Aprovados", k7, 253.74, 21.17, 25.00},
    {"ppLabel75", "Aprovações Pendentes ", k7, 253.74, 25.40, 27.00},
    {"ppLabel46", "Liquidações Realizadas", k6, 223.57, 32.02, 30.00},
};

// The positions are tied to the tables around them. The settlement line starts at 197.12, where
// the caption "TP" starts, and ends at 197.12 + 74.88 = 272.00, just inside the end of "Liquidado"
// (263.53 + 8.73 = 272.26), so moving those columns means moving the line too. The approval frame
// runs from 17.99 down to 29.63 and holds both check boxes. Designated initializers must stay in
// the order in which PageHeader declares its members.
const PageHeader kHeader{
    .height = 39.69,
    .logoName = "ppImage1",
    .logoLeft = 0.00,
    .logoTop = 0.27,
    .topLine = "ppLine5",
    .topLineTop = 15.61,
    .texts = kHeaderTexts,
    .imprimeObs = {"CB_ImprimeObs", 126.47, 25.14},
    .originSuffix = "1",
    .approvalFrame = "ppShape6",
    .approvalFrameRect = QRectF(246.86, 17.99, 34.40, 11.64),
    .approvalCaptionLeft = 247.12,
    .aprovados = {"CB_DatAprovados", 248.44, 20.11},
    .naoAprovados = {"CB_DatNAprovados", 248.44, 24.61},
    .settlementLine = "ppLine14",
    .settlementLineLeft = 197.12,
    .settlementLineTop = 35.45,
    .settlementLineLength = 74.88,
    .captionTop = 36.25,
    .bottomLine = "ppLine6",
    .bottomLineTop = 39.16,
};

// caption, caption left and width, column, mask, alignment, left, width.
const Column kColumns[] = {
    {"Emp.", 2.12, 4.50, "CODIGO_EMPRESA", "", Align::Left, 2.12, 5.03},
    {"Emissão", 12.96, 7.67, "DATA_EMISSAO", "dd/mm/yyyy", Align::Left, 10.05, 11.38},
    {"PagFor", 24.08, 6.88, "RETORNO", "", Align::Left, 24.08, 2.91, true},
    {"Banco", 33.60, 6.08, "BANCO_PAGFOR", "", Align::Left, 33.60, 7.67},
    {"Título", 39.95, 5.03, "NUMERO_TITULO", "", Align::Left, 39.95, 19.84},
    {"Chave", 62.97, 7.67, "CHAVE", "", Align::Right, 60.33, 10.32},
    {"Favorecido", 71.97, 11.11, "FAVORECIDO", "", Align::Left, 71.97, 26.72},
    {"Venc. Original", 100.81, 13.49, "DATA_VENCIMENTO_ORIGINAL", "dd/mm/yyyy", Align::Left, 100.81, 15.08},
    {"Valor", 125.41, 5.03, "VALOR_TITULO", ",0.00", Align::Right, 118.00, 12.44},
    {"Pendente", 138.38, 8.47, "VALOR_ABERTO", ",0.00", Align::Right, 132.29, 14.55},
    {"Acrésimos", 150.55, 9.79, "VALOR_ACRESCIMOS", ",0.00", Align::Right, 148.17, 12.17},
    {"Descontos", 163.51, 10.05, "VALOR_DESCONTOS", ",0.00", Align::Right, 161.66, 11.91},
    {"Atualizado", 182.03, 12.96, "VALOR_ATUALIZADO", ",0.00", Align::Right, 180.97, 14.02},
    {"TP", 197.12, 2.91, "TIPO_BAIXA", "", Align::Left, 196.06, 3.97},
    {"Liquidação", 204.26, 11.11, "DATA_LIQUIDACAO", "dd/mm/yyyy", Align::Left, 203.73, 11.64},
    {"Bruto", 225.96, 5.03, "VALOR_BRUTO", ",0.00", Align::Right, 217.75, 13.23},
    {"Acréscimo", 235.22, 9.26, "ACRESCIMO", ",0.00", Align::Right, 231.78, 12.70},
    {"Desconto", 248.71, 8.73, "DESCONTO", ",0.00", Align::Right, 245.00, 12.44},
    {"Liquidado", 263.53, 8.73, "VALOR_LIQUIDO", ",0.00", Align::Right, 259.29, 12.96},
    {"Atr.", 276.75, 3.17, "DIA_ATRASO", "", Align::Right, 273.84, 6.08, false, 35.72},
};

// The page entry starts at 271.20, which leaves 13.10 before the right edge at 284.30.
const PageFooter kFooter{
    .height = 5.03,
    .companyLeft = 5.03,
    .userName = "ppNomeUsuario1",
    .userLeft = 51.33,
    .printedCaptionLeft = 230.45,
    .printedLeft = 242.62,
    .pageLeft = 271.20,
};

const QuotationTable kQuotations{"ppSubReport2", 3.97, 2.65, 24.08};

} // namespace

// Fills `r` from the page setup down to the page footer. One column table, kColumns, goes to the
// page header, the detail and both totals rows, so a column is moved or resized in one place and
// its caption, values and totals stay in line.
void buildRelatorioData(report::Report& r)
{
    // The size is given upright; the orientation on the next line makes the 297 side the width
    // that kFullWidth counts on.
    r.page.paper = QSizeF(210.000, 297.000); // A4 as this layout stores it
    r.page.orientation = report::Orientation::Landscape;
    r.page.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);

    addPageHeader(r, kHeader, kColumns, kFullWidth);

    // Groups, outermost first; the handlers are named after their bands:
    // due date 2, approval 4, title 6.
    report::Group& vencimento = r.addGroup(QLatin1String(totalledGroup(GroupLevel::Vencimento).breakField));
    vencimento.header.height = 4.23;
    addShade(vencimento.header, kFullWidth);
    addText(vencimento.header, Text{"", "Data Vencimento:", Font{8, true}, 2.12, kTextTop, 0});
    // Bound to the group's own break field, so the date shown is the one the rows were broken on.
    // It starts at 29.37 to leave room for the caption that begins at 2.12.
    auto& data = vencimento.header.add<report::DBText>(QRectF(29.37, kTextTop, 30, 0), vencimento.breakField);
    data.font = reportFont(Font{8});
    data.mask = QStringLiteral("dd/mm/yyyy");

    // Nested inside the due date, so the same approval value gets a new header under each date.
    // `vencimento` is used again further down, after two more addGroup calls, so the reference
    // must stay valid while groups are added.
    report::Group& aprovacao = r.addGroup(QStringLiteral("APROVACAO"));
    aprovacao.header.height = 4.23;
    addShade(aprovacao.header, kFullWidth);
    aprovacao.header.add<report::DBText>(QRectF(2.12, kTextTop, 60, 0), QStringLiteral("APROVACAO")).font =
        reportFont(Font{8});

    report::Group& titulo = r.addGroup(QStringLiteral("CHAVE"));
    // Keeps the rows of one title on the same page as its footer, where the observation goes. The
    // group has no visible header; it is there for this and for the footer.
    titulo.keepTogether = true;
    titulo.header.height = 0;

    report::Band& detail = r.detail();
    detail.height = 3.70;
    addDetail(detail, kColumns);

    // The observation sits in the title's footer and not in the detail, so a title spread over
    // several rows gets it once, after the last of them.
    titulo.footer.height = 3.97;
    addObservation(titulo.footer);

    // Approval groups have a heading but no totals of their own; the figures are summed for the
    // due date around them.
    aprovacao.footer.height = 0;

    vencimento.footer.height = 3.97;
    // Passing the group makes these totals cover one due date; the summary passes null instead and
    // totals the whole report.
    addTotals(vencimento.footer, TotalsRow{"Total", Font{6}, 0.00, false}, kColumns, &vencimento, kFullWidth);

    report::Band& summary = r.summary();
    summary.height = 9.00;
    // The quotation table below the grand total has as many lines as there are quotations, so the
    // band must be able to grow beyond its 9.00.
    summary.stretch = true;
    addTotals(summary, TotalsRow{"Total Geral", Font{6, true}, 0.00, true}, kColumns, nullptr, kFullWidth);
    addQuotationTable(summary, kQuotations, kFullWidth);

    addPageFooter(r, kFooter, kFullWidth);
}

} // namespace payables
