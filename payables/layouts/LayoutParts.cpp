#include "LayoutParts.h"

#include "payables/core/ReportColumns.h"
#include "platform/report/Components.h"
#include "platform/report/Report.h"

#include <algorithm>

namespace payables::layout {

namespace {

using report::Band;

constexpr double kCheckSide = 2.65;     // the add-on's box
constexpr double kCaptionGap = 3.18;    // from an origin box to its caption
constexpr double kApprovalCaptionWidth = 24.5; // "Situação Aprovação " at 7 pt

const Font kTotal6{6};
const Font kTotal6Bold{6, true};
const Font kFooter8{8};

// The seven origin boxes of the header, one row at the same places in both
// layouts, in the order of the form's origin boxes.
struct OriginBox {
    const char* name;
    const char* caption;
    double left;
};
constexpr std::array<OriginBox, 7> kOrigins{{
    {"ppckbAdiantamento", "Adiantamento", 126.47},
    {"ppckbContrato", "Contrato", 144.20},
    {"ppckbConversao", "Conversão", 161.93},
    {"ppckbFolha", "Folha Pagto", 179.65},
    {"ppckbNota", "Nota Entrada", 197.38},
    {"ppckbOutras", "Outras", 215.11},
    {"ppckbPrevisoes", "Previsões", 232.83},
}};
constexpr double kOriginBoxTop = 28.05;
constexpr double kOriginCaptionTop = 28.57;

// The title count: its "Quantidade" label ends at 50.00 mm, the count at 59.80 mm.
constexpr double kCountLabelRight = 50.00;
constexpr double kCountRight = 59.80;
constexpr double kCountGap = 0.50; // between the label and the widest count

Qt::Alignment alignmentOf(Align align)
{
    return align == Align::Right ? Qt::AlignRight : Qt::AlignLeft;
}

report::TmyCheckBox& addBox(Band& band, const QString& name, double left, double top)
{
    auto& box = band.add<report::TmyCheckBox>(QRectF(left, top, kCheckSide, kCheckSide));
    box.name = name;
    return box;
}

void addLine(Band& band, const QString& name, double left, double top, double length, double points = 0.75)
{
    auto& line = band.add<report::Line>(QRectF(left, top, length, 0));
    line.name = name;
    line.weightPoints = points;
}

// A total right-aligned in its own column: one wider than the column prints
// in a smaller size rather than over its neighbour.
report::DBCalc& addCalc(Band& band, const QString& field, report::DBCalc::Kind kind, double left, double right,
                        double top, const Font& font, const QString& mask, const report::Group* group)
{
    auto& calc = band.add<report::DBCalc>(QRectF(left, top, right - left, 0), field, kind);
    calc.font = reportFont(font);
    calc.alignment = Qt::AlignRight;
    calc.shrinkToFit = true;
    calc.mask = mask;
    calc.resetGroup = group;
    return calc;
}

const Column& columnOf(std::span<const Column> columns, const char* field)
{
    const auto at = std::find_if(columns.begin(), columns.end(),
                                 [field](const Column& c) { return qstrcmp(c.field, field) == 0; });
    Q_ASSERT(at != columns.end());
    return *at;
}

void visit(const Band* band, const QString& name, report::Component*& found)
{
    if (!band || found)
        return;
    for (const auto& component : band->components()) {
        if (component->name == name) {
            found = component.get();
            return;
        }
    }
}

} // namespace

report::ReportFont reportFont(const Font& font)
{
    report::ReportFont f;
    f.family = QString::fromLatin1(font.family);
    f.pointSize = font.size;
    f.bold = font.bold;
    f.italic = font.italic;
    return f;
}

report::Label& addText(Band& band, const Text& text)
{
    auto& label = band.add<report::Label>(QRectF(text.left, text.top, text.width, 0), QString::fromUtf8(text.caption));
    label.name = QString::fromLatin1(text.name);
    label.font = reportFont(text.font);
    label.alignment = alignmentOf(text.align);
    // Labels size themselves to their caption: a right-aligned one keeps its
    // right edge, any other its left edge.
    label.autoSize = true;
    return label;
}

void addPageHeader(report::Report& report, const PageHeader& design, std::span<const Column> columns,
                   double fullWidth)
{
    Band& header = report.pageHeader();
    header.height = design.height;

    auto& logo = header.add<report::Image>(QRectF(design.logoLeft, design.logoTop, 42.86, 14.82));
    logo.name = QString::fromLatin1(design.logoName);
    logo.stretch = true;
    logo.center = true;

    addLine(header, QString::fromLatin1(design.topLine), 0, design.topLineTop, fullWidth);

    // The approval frame goes first: what lies on it prints over it.
    auto& frame = header.add<report::Shape>(design.approvalFrameRect);
    frame.name = QString::fromLatin1(design.approvalFrame);
    frame.fill = Qt::transparent;

    // The frame's caption sits on its top edge, as a group box's does: the
    // edge stops under the caption instead of striking through it.
    auto& gap = header.add<report::Shape>(QRectF(design.approvalCaptionLeft - 0.5, design.approvalFrameRect.top() - 0.4,
                                                 kApprovalCaptionWidth, 0.8));
    gap.outline = false;

    for (const Text& text : design.texts)
        addText(header, text);

    addBox(header, QString::fromLatin1(design.imprimeObs.name), design.imprimeObs.left, design.imprimeObs.top);
    for (const OriginBox& origin : kOrigins) {
        addBox(header, QString::fromLatin1(origin.name) + QString::fromLatin1(design.originSuffix), origin.left,
               kOriginBoxTop);
        addText(header, Text{"", origin.caption, k6Italic, origin.left + kCaptionGap, kOriginCaptionTop, 0});
    }
    addBox(header, QString::fromLatin1(design.aprovados.name), design.aprovados.left, design.aprovados.top);
    addBox(header, QString::fromLatin1(design.naoAprovados.name), design.naoAprovados.left, design.naoAprovados.top);

    addLine(header, QString::fromLatin1(design.settlementLine), design.settlementLineLeft, design.settlementLineTop,
            design.settlementLineLength);
    for (const Column& column : columns) {
        const double top = column.captionTop > 0 ? column.captionTop : design.captionTop;
        addText(header, Text{"", column.caption, k6, column.captionLeft, top, column.captionWidth,
                             column.align});
    }
    addLine(header, QString::fromLatin1(design.bottomLine), 0, design.bottomLineTop, fullWidth);
}

void addDetail(Band& detail, std::span<const Column> columns)
{
    const report::ReportFont font = reportFont(Font{6});
    for (const Column& column : columns) {
        const QRectF frame(column.left, 0, column.width, 0);
        if (column.checkBox) {
            auto& box = detail.add<report::TmyDBCheckBox>(QRectF(column.left, 0.4, column.width, kCheckSide),
                                                           QString::fromLatin1(column.field));
            box.name = QString::fromLatin1(column.field);
            continue;
        }
        auto& text = detail.add<report::DBText>(frame, QString::fromLatin1(column.field));
        text.name = QString::fromLatin1(column.field);
        text.font = font;
        text.mask = QString::fromLatin1(column.mask);
        text.alignment = alignmentOf(column.align);
        // Texts of any length stop at their column's edge; numbers (the
        // right-aligned columns) and dates never lose a digit: one too wide
        // for its column prints smaller.
        text.clipToFrame = column.align == Align::Left && qstrlen(column.mask) == 0;
        text.shrinkToFit = !text.clipToFrame;
    }
}

void addTotals(Band& band, const TotalsRow& row, std::span<const Column> columns, const report::Group* group,
               double fullWidth)
{
    addLine(band, QString(), 0, 0, fullWidth);
    addText(band, Text{"", row.caption, row.captionFont, row.captionLeft, kTotalsTop, 0});
    const Font& strong = row.summary ? kTotal6Bold : kTotal6;
    addText(band, Text{"", "Quantidade", strong, kCountLabelRight - 15.0, kTotalsTop, 15.0, Align::Right});
    addCalc(band, QLatin1String(kTotals[kQuantidade]->name), report::DBCalc::Kind::Sum, kCountLabelRight + kCountGap,
            kCountRight, kTotalsTop, strong, QStringLiteral(",0"), group);
    // The other totals of the catalogue, each under its column.
    for (const ReportColumn* total : kTotals) {
        if (total == kTotals[kQuantidade])
            continue;
        const char* field = total->name;
        const Column& column = columnOf(columns, field);
        // The updated amount stays regular weight even in the summary.
        const bool regular = qstrcmp(field, "VALOR_ATUALIZADO") == 0;
        addCalc(band, QString::fromLatin1(field), report::DBCalc::Kind::Sum, column.left, column.left + column.width,
                kTotalsTop, regular ? kTotal6 : strong, QStringLiteral(",0.00"), group);
    }
}

void addShade(Band& band, double fullWidth)
{
    auto& shade = band.add<report::Shape>(QRectF(0, 0, fullWidth, band.height));
    shade.fill = kGroupShade;
    shade.outline = false;
}

void addObservation(Band& footer)
{
    footer.stretch = true;
    addText(footer, Text{"", "Observação:", Font{6}, 3.97, 0.27, 12.70, Align::Right});
    auto& memo = footer.add<report::Memo>(QRectF(17.20, 0.27, 263.00, 0));
    memo.name = QStringLiteral("OBSERVACAO");
    memo.field = QStringLiteral("OBSERVACAO");
    memo.font = reportFont(Font{6});
    memo.wordWrap = true;
    memo.stretch = true;
}

report::SubReport& addQuotationTable(Band& summary, const QuotationTable& design, double fullWidth)
{
    // The band's height ends where the sub-report does, so nothing of the
    // summary prints after the table.
    auto& sub = summary.add<report::SubReport>(QRectF(0, design.top, fullWidth, summary.height - design.top));
    sub.name = QString::fromLatin1(design.subReportName);
    report::ChildReport& child = sub.child();

    Band& title = child.title();
    title.height = 7.41;
    addText(title, Text{"", "Cotação Índices -", k7BoldItalic, design.captionLeft, 0.27, 20.90, Align::Right});
    auto& date = title.add<report::DBText>(QRectF(design.dateLeft, 0.27, 30, 0), QStringLiteral("DATA"));
    date.font = reportFont(k7Italic);
    addText(title, Text{"", "Índice", k7BoldItalic, 0.27, 3.70, 0});
    addText(title, Text{"", "Valor", k7BoldItalic, 30.96, 3.70, 6.35, Align::Right});
    addLine(title, QString(), 0, 6.88, 37.57);

    Band& detail = child.detail();
    detail.height = 3.17;
    auto& indice = detail.add<report::DBText>(QRectF(0.27, 0, 17.20, 0), QStringLiteral("INDICE"));
    indice.font = reportFont(k7);
    indice.clipToFrame = true;
    auto& valor = detail.add<report::DBText>(QRectF(20.11, 0, 17.20, 0), QStringLiteral("VALOR"));
    valor.font = reportFont(k7);
    valor.alignment = Qt::AlignRight;
    valor.mask = QStringLiteral("#,0.00;-#,0.00");
    valor.shrinkToFit = true;
    return sub;
}

void addPageFooter(report::Report& report, const PageFooter& design, double fullWidth)
{
    Band& footer = report.pageFooter();
    footer.height = design.height;
    constexpr double kTop = 0.53;
    addLine(footer, QString(), 0, 0, fullWidth);
    addText(footer, Text{"", "VELTA - Sistemas Corporativos", kFooter8, design.companyLeft, kTop, 0});
    addText(footer, Text{design.userName, "ppNomeUsuario", kFooter8, design.userLeft, kTop, 0});
    addText(footer, Text{"", "Emissão", kFooter8, design.printedCaptionLeft, kTop, 0});
    auto& printed = footer.add<report::SystemVariable>(QRectF(design.printedLeft, kTop, 28, 0),
                                                       report::SystemVariable::Kind::PrintDateTime);
    printed.font = reportFont(kFooter8);
    printed.mask = QStringLiteral("dd/mm/yyyy h:nn:ss");
    // The page number may run into the right margin, as far as a millimetre
    // short of the paper's edge; "Página 1234 de 1234" is wider than that
    // and prints smaller.
    constexpr double kPaperEdgeGap = 1.0;
    const double paperRight = report.page.pageSize().width() - report.page.margins.left() - kPaperEdgeGap;
    auto& page = footer.add<report::SystemVariable>(QRectF(design.pageLeft, kTop, paperRight - design.pageLeft, 0),
                                                    report::SystemVariable::Kind::PageNofM);
    page.font = reportFont(kFooter8);
    page.shrinkToFit = true;
}

report::Component* findComponent(const report::Report& report, const QString& name)
{
    report::Component* found = nullptr;
    visit(report.pageHeaderBand(), name, found);
    visit(report.pageFooterBand(), name, found);
    visit(report.titleBand(), name, found);
    for (const auto& group : report.groups()) {
        visit(&group->header, name, found);
        visit(&group->footer, name, found);
    }
    visit(report.detailBand(), name, found);
    visit(report.summaryBand(), name, found);
    return found;
}

} // namespace payables::layout
