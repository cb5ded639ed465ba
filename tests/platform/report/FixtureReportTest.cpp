#include "FixtureReport.h"
#include "ReportTesting.h"

#include "platform/printer/PaperPrinter.h"
#include "platform/report/PageRenderer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using report::testing::FixtureReport;

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The pages of a PDF as pdftotext lays them out.
QStringList pdfPages(const QString& pdf)
{
    QStringList pages = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

int countMatches(const QString& text, const QString& pattern)
{
    int n = 0;
    auto it = QRegularExpression(pattern, QRegularExpression::MultilineOption).globalMatch(text);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

// Share of inked 4x4-pixel blocks of either image with no ink in the other
// image's same block or its neighbours: the two renderings may place a glyph
// a pixel or two apart (antialiasing, rounding), but never draw different
// things.
double inkDifference(const QImage& a, const QImage& b)
{
    const int w = std::min(a.width(), b.width()) / 4;
    const int h = std::min(a.height(), b.height()) / 4;
    auto inkMap = [&](const QImage& img) {
        std::vector<char> map(size_t(w) * h, 0);
        for (int by = 0; by < h; ++by)
            for (int bx = 0; bx < w; ++bx)
                for (int y = by * 4; y < by * 4 + 4 && !map[by * w + bx]; ++y)
                    for (int x = bx * 4; x < bx * 4 + 4; ++x)
                        if (qGray(img.pixel(x, y)) < 128) {
                            map[by * w + bx] = 1;
                            break;
                        }
        return map;
    };
    const auto ma = inkMap(a);
    const auto mb = inkMap(b);
    auto near = [&](const std::vector<char>& map, int bx, int by) {
        for (int y = std::max(0, by - 1); y <= std::min(h - 1, by + 1); ++y)
            for (int x = std::max(0, bx - 1); x <= std::min(w - 1, bx + 1); ++x)
                if (map[y * w + x])
                    return true;
        return false;
    };
    int inked = 0;
    int unmatched = 0;
    for (int by = 0; by < h; ++by)
        for (int bx = 0; bx < w; ++bx) {
            const bool ia = ma[by * w + bx];
            const bool ib = mb[by * w + bx];
            inked += ia || ib;
            unmatched += (ia && !near(mb, bx, by)) || (ib && !near(ma, bx, by));
        }
    return inked ? double(unmatched) / inked : 1.0;
}

class FixtureReportTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FixtureReport fixture;

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

} // namespace

TEST_F(FixtureReportTest, PdfHoldsTheExpectedLinesTotalsAndPages)
{
    fixture.report.deviceType = report::DeviceType::PdfFile;
    fixture.report.outputFileName = path("fixture.pdf");
    fixture.report.print();

    const QStringList pages = pdfPages(path("fixture.pdf"));
    // Page body: 210 - 2 x 10 margins - 20 header - 8 footer = 152 mm.
    // Page 1: Norte (8 + Alfa 6+10+5+~4+6 + Beta 6+15+6 + 8 = ~74) and Sul's
    // header with Gama (8 + 6+20+~10+6): ~124 mm. Delta (6 + 50 + 6 = 62 mm)
    // is kept together, so it moves to page 2 with the rest.
    ASSERT_EQ(pages.size(), 2) << pages.join("\n=====\n").toStdString();
    const QString& first = pages[0];
    const QString& second = pages[1];
    const QString all = pages.join(QLatin1Char('\n'));

    const char* expected[] = {
        R"(Região:\s+Norte)",
        R"(Fornecedor:\s+Alfa)",
        R"(^\s*1\s+10/01/2025\s+100,10\s*$)",
        R"(^\s*1\s+10/01/2025\s*$)",                  // a null amount prints nothing
        R"(Observação:\s+Pago em dia)",
        R"(Total\s+2\s+150,35)",                        // Alfa: 100,10 + null + 50,25
        R"(Total\s+3\s+60,01)",                         // Beta
        R"(Total Região\s+5\s+210,36)",                 // Norte
        R"(Total\s+3\s+3\.000,85)",                     // Gama: 1000,50 + 2000,25 + null + 0,10
        R"(Total\s+10\s+55,55)",                        // Delta: 1,01 + ... + 10,10
        R"(Total Região\s+13\s+3\.056,40)",             // Sul
        R"(Total Geral\s+18\s+3\.266,76)",
        R"(Cotação Índices)",
        R"(1 - IPCA\s+1\.234,57)",
        R"(2 - IGPM\s+-0,13)",
        R"(3 - DOLAR\s+5,70)",
        R"(Página 1 de 2)",
        R"(Página 2 de 2)",
    };
    for (const char* pattern : expected)
        EXPECT_EQ(countMatches(all, QString::fromUtf8(pattern)), 1) << pattern << "\n" << all.toStdString();

    EXPECT_EQ(countMatches(all, QStringLiteral("Relatório de Teste")), 2) << "a page header on each page";
    // The observation footer hides itself for "/": only two titles have one.
    EXPECT_EQ(countMatches(all, QStringLiteral("Observação:")), 2);
    // The long observation wraps onto several lines and is printed whole.
    EXPECT_TRUE(all.simplified().contains(QStringLiteral("desta filial.")));
    EXPECT_GE(countMatches(first, QStringLiteral("^\\s{10,}\\S.*(contrato|cobrança|dispensada|março)")), 1);
    // Keep-together: Delta starts page 2 with all its rows.
    EXPECT_TRUE(first.contains(QStringLiteral("Gama")));
    EXPECT_FALSE(first.contains(QStringLiteral("Delta")));
    EXPECT_EQ(countMatches(second, QStringLiteral("^\\s*[5-9]\\s+\\d\\d/04/2025")), 10);
    // Print date-time in the footer of each page.
    EXPECT_EQ(countMatches(all, QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d{1,2}:\\d\\d:\\d\\d")), 2);
    EXPECT_EQ(fixture.detailAfterPrints, 20);
}

TEST_F(FixtureReportTest, ScreenPrinterAndPdfDrawTheSamePages)
{
    const auto document = fixture.report.generate();
    ASSERT_EQ(document->pageCount(), 2);

    report::writePdf(*document, path("writer.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("printer.pdf"));
    report::printDocument(*document, printer);

    // The same words on the same lines; the layout's column count between
    // words may differ by one where two files place a glyph a hair apart.
    const auto words = [](QStringList pages) {
        for (QString& page : pages)
            page = page.split(QLatin1Char('\n')).replaceInStrings(QRegularExpression(QStringLiteral("\\s+")),
                                                                  QStringLiteral(" ")).join(QLatin1Char('\n'));
        return pages;
    };
    EXPECT_EQ(words(pdfPages(path("printer.pdf"))), words(pdfPages(path("writer.pdf"))));

    std::vector<QImage> printedPages;
    for (int page = 0; page < 2; ++page) {
        const QImage screen = report::renderPage(*document, page, 100);
        const QString prefix = path("printer") + QString::number(page);
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
                                          QString::number(page + 1), QStringLiteral("-l"), QString::number(page + 1),
                                          QStringLiteral("-png"), QStringLiteral("-singlefile"), path("printer.pdf"),
                                          prefix});
        const QImage printed(prefix + QStringLiteral(".png"));
        ASSERT_FALSE(printed.isNull());
        EXPECT_LE(std::abs(printed.width() - screen.width()), 1);
        EXPECT_LE(std::abs(printed.height() - screen.height()), 1);
        EXPECT_LT(inkDifference(screen, printed), 0.01) << "page " << page + 1;
        printedPages.push_back(printed);
    }
    // The comparison does tell pages apart.
    EXPECT_GT(inkDifference(report::renderPage(*document, 0, 100), printedPages.at(1)), 0.2);
}

TEST_F(FixtureReportTest, AnEmptySubReportSourceHidesTheSubReport)
{
    // No quotation on the date asked: the summary's handler hides the sub-report.
    auto& summary = fixture.report.summary();
    auto original = summary.beforePrint;
    summary.beforePrint = [&](report::Band& band) {
        original(band);
        for (const auto& c : band.components())
            if (auto* sub = dynamic_cast<report::SubReport*>(c.get()))
                sub->visible = false;
    };
    const auto texts = report::testing::allTexts(*fixture.report.generate());
    EXPECT_FALSE(texts.contains(QStringLiteral("Cotação Índices")));
    EXPECT_TRUE(texts.contains(QStringLiteral("3.266,76")));
}
