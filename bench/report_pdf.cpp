// Measures the report engine on a large report: three group levels over rows
// made on the fly (the source holds no rows, so memory can only grow with the
// pages kept). One run does one thing and prints "key: value" lines:
//   report_pdf pdf <rows> <file>     generation + PDF: pages, seconds, pages/s
//   report_pdf viewer <rows>         time until the viewer shows page 1
//   report_pdf generate <rows>       generation only, detail band hidden
// Every run ends with its peak resident memory.

#include "platform/report/Components.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/Report.h"
#include "platform/viewer/ReportViewer.h"
#include "platform/text/FormatSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>

#include <sys/resource.h>

#include <cstdio>

using namespace report;

namespace {

// Row i of a payables-like listing: company (every 5,000 rows), supplier
// (every 250), title (every 2 rows), amounts and dates.
class SyntheticPipeline : public DataPipeline {
public:
    // Maps each field name to its place in this list, which is also its case number in value(): a
    // name added, removed or moved here needs the same change in that switch.
    explicit SyntheticPipeline(int rows) : rows_(rows)
    {
        const char* names[] = {"EMPRESA", "FORNECEDOR", "CHAVE", "EMISSAO", "VENCIMENTO", "TITULO",
                               "VALOR", "ABERTO", "ACRESCIMOS", "DESCONTOS", "ATUALIZADO", "BRUTO",
                               "ACRESCIMO", "DESCONTO", "LIQUIDO", "ATRASO", "RETORNO", "QTDE"};
        for (int i = 0; i < int(sizeof names / sizeof *names); ++i)
            columns_.insert(QString::fromLatin1(names[i]), i);
    }
    void first() override { row_ = 0; }
    // Stops at rows_, the position eof() reports, so further calls past the end change nothing.
    // With 0 rows the source is at its end from the start.
    void next() override { row_ = std::min(row_ + 1, rows_); }
    bool eof() const override { return row_ >= rows_; }
    int position() const override { return row_; }
    void moveTo(int position) override { row_ = position; }
    int recordCount() const override { return rows_; }
    // Computes the field from the current position alone, so going back with first() or moveTo()
    // gives the same values again. An unknown field looks up as -1, matches no case and gives a
    // null value.
    QVariant value(const QString& field) const override
    {
        const int i = row_;
        // UTC days all have 24 hours, so adding days stays at midnight whatever the machine's time
        // zone.
        const QDateTime base(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
        switch (columns_.value(field, -1)) {
        case 0: return QStringLiteral("Empresa %1").arg(i / 5000 + 1);
        // Both %1 take the same number: row 250 gives "(1001) - Fornecedor de materiais 1001". As
        // 5,000 is a multiple of 250, a supplier never spans two companies; each full company has
        // 20.
        case 1: return QStringLiteral("(%1) - Fornecedor de materiais %1").arg(i / 250 + 1000);
        // Rows 0 and 1 are title 1, rows 2 and 3 title 2. 250 is even, so a title stays within one
        // supplier.
        case 2: return qlonglong(i / 2 + 1);
        case 3: return base.addDays(i % 97);
        case 4: return base.addDays(30 + i % 120);
        case 5: return QStringLiteral("NF-%1/%2").arg(i / 2 + 50000).arg(i % 2 + 1);
        // Only the first row of a title has an amount, the second is null: row 2 gives 1000 + 2 *
        // 1.37 = 1002.74, row 3 nothing.
        case 6: return i % 2 ? QVariant() : QVariant(1000.0 + (i % 1000) * 1.37);
        case 7: return 500.0 + (i % 777) * 0.91;
        case 8: return (i % 13) * 0.25;
        case 9: return (i % 11) * 0.10;
        case 10: return 505.5 + (i % 777) * 0.93;
        case 11: return i % 3 ? 0.0 : 800.0 + (i % 50) * 2.5;
        case 12: return 0.0;
        case 13: return (i % 7) * 0.05;
        case 14: return i % 3 ? 0.0 : 799.0 + (i % 50) * 2.5;
        case 15: return i % 5 ? QVariant() : QVariant(double(i % 40));
        case 16: return double(i % 2);
        // One per title rather than per row, so adding it up counts titles: a supplier's 250 rows
        // give 125.
        case 17: return i % 2 ? QVariant() : QVariant(1.0);
        }
        return QVariant();
    }

private:
    int rows_;
    int row_ = 0;
    QHash<QString, int> columns_;
};

ReportFont font(double size, bool bold = false)
{
    ReportFont f;
    f.pointSize = size;
    f.bold = bold;
    return f;
}

// One column of the listing, shared by the caption, the detail text and the totals so that they
// line up. left and width are in the units of the page size; an empty mask sets no format.
struct Column {
    const char* field;
    const char* caption;
    double left;
    double width;
    const char* mask;
    bool right;
};

// The gap between 154 and 175 is where buildReport() puts the RETORNO check box. The last column
// ends at 279, inside the 284.43 of the full-width lines.
const Column kColumns[] = {
    {"EMISSAO", "Emissão", 0, 13, "dd/mm/yyyy", false},
    {"TITULO", "Título", 14, 22, "", false},
    {"VENCIMENTO", "Vencimento", 37, 15, "dd/mm/yyyy", false},
    {"CHAVE", "Chave", 53, 14, "", false},
    {"VALOR", "Valor", 68, 18, ",0.00", true},
    {"ABERTO", "Aberto", 87, 19, ",0.00", true},
    {"ACRESCIMOS", "Acrésc.", 107, 13, ",0.00", true},
    {"DESCONTOS", "Desc.", 121, 12, ",0.00", true},
    {"ATUALIZADO", "Atualizado", 134, 20, ",0.00", true},
    {"BRUTO", "Bruto", 175, 15, ",0.00", true},
    {"ACRESCIMO", "Acrésc.", 191, 12, ",0.00", true},
    {"DESCONTO", "Desc.", 204, 12, ",0.00", true},
    {"LIQUIDO", "Líquido", 217, 14, ",0.00", true},
    {"ATRASO", "Atraso", 273, 6, "", true},
};
// Fields that get a total. Each must also be in kColumns, which gives its position; a name missing
// there is passed over without an error.
const char* kSummed[] = {"VALOR", "ABERTO", "ACRESCIMOS", "DESCONTOS", "ATUALIZADO",
                         "BRUTO", "ACRESCIMO", "DESCONTO", "LIQUIDO"};

// Fills a band with a rule, a caption, the title count and the sums. The figures start again with
// `group`; null, as the summary passes, ties them to no group, for the grand total.
void addTotals(Band& band, const QString& caption, const Group* group, bool bold)
{
    band.add<Line>(QRectF(0, 0, 284.43, 0)).weightPoints = 0.5;
    band.add<Label>(QRectF(0, 0.5, 20, 3), caption).font = font(6, true);
    auto& count = band.add<DBCalc>(QRectF(40, 0.5, 12, 3), QStringLiteral("QTDE"));
    count.font = font(6, bold);
    count.alignment = Qt::AlignRight;
    count.mask = QStringLiteral(",0");
    count.resetGroup = group;
    // Places each sum at its column's left and width. The names are compared as text, since the
    // two tables hold separate pointers.
    for (const Column& c : kColumns)
        for (const char* summed : kSummed)
            if (qstrcmp(c.field, summed) == 0) {
                auto& sum = band.add<DBCalc>(QRectF(c.left, 0.5, c.width, 3), QString::fromLatin1(c.field));
                sum.font = font(6, bold);
                sum.alignment = Qt::AlignRight;
                sum.mask = QStringLiteral(",0.00");
                sum.resetGroup = group;
            }
}

// Lays out the whole listing on an empty report. The report keeps a pointer to the pipeline, so
// the pipeline must outlive its use; main() declares it first for that reason to hold.
void buildReport(Report& r, DataPipeline& pipeline, bool withDetail)
{
    r.pipeline = &pipeline;
    r.page.paper = QSizeF(210, 297);
    r.page.orientation = Orientation::Landscape;
    // On the long side, 297 less two margins of 6.35 leaves 284.3, about the length of the
    // full-width lines.
    r.page.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);

    Band& header = r.pageHeader();
    header.height = 20;
    auto& title = header.add<Label>(QRectF(200, 2, 84, 7), QStringLiteral("Títulos Pagar Geral"));
    title.font = font(14, true);
    title.alignment = Qt::AlignRight;
    header.add<Line>(QRectF(0, 12, 284.43, 0));
    for (const Column& c : kColumns) {
        auto& caption = header.add<Label>(QRectF(c.left, 15, c.width, 3), QString::fromUtf8(c.caption));
        caption.font = font(6);
        caption.alignment = c.right ? Qt::AlignRight : Qt::AlignLeft;
    }
    header.add<Line>(QRectF(0, 19, 284.43, 0));

    const char* groupFields[] = {"EMPRESA", "FORNECEDOR", "CHAVE"};
    // Groups are added from the outermost in, matching how the rows nest: company, supplier,
    // title.
    for (int level = 0; level < 3; ++level) {
        Group& g = r.addGroup(QString::fromLatin1(groupFields[level]));
        if (level == 2) {
            g.keepTogether = true;
            continue; // the title group prints nothing of its own
        }
        g.header.height = 4.23;
        auto& shade = g.header.add<Shape>(QRectF(0, 0, 284.43, 4));
        shade.fill = QColor(226, 226, 226);
        shade.outline = false;
        g.header.add<DBText>(QRectF(2, 0.27, 200, 3.5), QString::fromLatin1(groupFields[level])).font = font(8);
        g.footer.height = 3.97;
        // Passing this level's own group makes the supplier figures restart at each supplier and
        // the company figures at each company.
        addTotals(g.footer, level == 0 ? QStringLiteral("Total Empresa") : QStringLiteral("Total"), &g, false);
    }

    Band& detail = r.detail();
    detail.height = 3.70;
    // The detail components are still added when the band is hidden, so the report's structure is
    // the same in every mode.
    detail.visible = withDetail;
    for (const Column& c : kColumns) {
        auto& text = detail.add<DBText>(QRectF(c.left, 0, c.width, 3), QString::fromLatin1(c.field));
        text.font = font(6);
        text.mask = QString::fromLatin1(c.mask);
        text.alignment = c.right ? Qt::AlignRight : Qt::AlignLeft;
    }
    detail.add<TmyDBCheckBox>(QRectF(160, 0.3, 2.5, 2.5), QStringLiteral("RETORNO"));

    r.summary().height = 7.41;
    addTotals(r.summary(), QStringLiteral("Total Geral"), nullptr, true);

    Band& footer = r.pageFooter();
    footer.height = 4.5;
    footer.add<Line>(QRectF(0, 0, 284.43, 0));
    footer.add<Label>(QRectF(2.91, 0.5, 60, 3.5), QStringLiteral("VELTA - Sistemas Corporativos")).font = font(8);
    auto& printed = footer.add<SystemVariable>(QRectF(227, 0.5, 40, 3.5), SystemVariable::Kind::PrintDateTime);
    printed.font = font(8);
    printed.mask = QStringLiteral("dd/mm/yyyy h:nn:ss");
    auto& pages = footer.add<SystemVariable>(QRectF(244, 0.5, 40, 3.5), SystemVariable::Kind::PageNofM);
    pages.font = font(8);
    pages.alignment = Qt::AlignRight;
}

// The highest resident size since the process started, which Linux gives in KiB. It never goes
// down, so two modes measured in one process would hide each other's figure.
long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

// Builds the same report for each mode and times only the work asked for. A row count that isn't a
// number reads as 0 and gives an empty source; "pdf" without a file name ends in the unknown mode
// branch, with exit code 2.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s pdf|viewer|generate <rows> [file]\n", argv[0]);
        return 2;
    }
    const QString mode = QString::fromLatin1(argv[1]);
    const int rows = std::atoi(argv[2]);
    SyntheticPipeline pipeline(rows);
    Report r;
    buildReport(r, pipeline, mode != QLatin1String("generate"));

    QElapsedTimer timer;
    if (mode == QLatin1String("pdf") && argc > 3) {
        timer.start();
        const auto document = r.generate();
        // The timer isn't restarted between the two readings, so the second covers both steps and
        // so does the page rate: 1,000 pages generated in 2 s and written in 3 s print 200
        // pages/s.
        const double generateSeconds = timer.elapsed() / 1000.0;
        writePdf(*document, QString::fromLocal8Bit(argv[3]));
        const double seconds = timer.elapsed() / 1000.0;
        std::printf("pages: %d\n", document->pageCount());
        std::printf("generation: %.3f s\n", generateSeconds);
        std::printf("generation and pdf: %.3f s\n", seconds);
        std::printf("pdf pages/s: %.0f\n", document->pageCount() / seconds);
    } else if (mode == QLatin1String("viewer")) {
        ReportViewer viewer;
        viewer.resize(1200, 800);
        viewer.show();
        qint64 firstPageMs = -1;
        // The signal may come again for later pages; the -1 lets only the first one set the time.
        // repaint() draws at once, where update() would wait for the event loop and leave the
        // drawing out of the figure.
        QObject::connect(&viewer, &ReportViewer::pageChanged, [&] {
            if (firstPageMs < 0) {
                viewer.viewport()->repaint(); // the page is on screen, drawn
                firstPageMs = timer.elapsed();
            }
        });
        viewer.setReport(&r);
        // Started after the window is shown and the report set, so both times count from the call
        // to produce().
        timer.start();
        viewer.produce();
        std::printf("pages: %d\n", viewer.pageCount());
        std::printf("all pages: %.3f s\n", timer.elapsed() / 1000.0);
        // If no page change was signalled, firstPageMs is still -1 and this prints -0.001 s.
        std::printf("first page shown: %.3f s\n", firstPageMs / 1000.0);
    } else if (mode == QLatin1String("generate")) {
        // Measures generation without writing or showing anything; the document stays alive until
        // its pages are counted, so the peak memory includes all of it.
        timer.start();
        const auto document = r.generate();
        std::printf("pages: %d\n", document->pageCount());
        std::printf("generation: %.3f s\n", timer.elapsed() / 1000.0);
    } else {
        std::fprintf(stderr, "unknown mode\n");
        return 2;
    }
    // Read last, after the mode's work, so the peak takes in everything the run did.
    std::printf("peak memory: %ld KiB\n", peakKiB());
    return 0;
}
