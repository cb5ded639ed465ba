// Both payables layouts at the largest amounts they must print: every amount
// (details, group totals, the grand total) stays inside its own column,
// whole, read back from the PDF with the words' boxes.

#include "payables/layouts/ReportLayouts.h"
#include "platform/report/Document.h"
#include "platform/report/MemoryPipeline.h"
#include "platform/report/PageRenderer.h"
#include "platform/text/FormatSettings.h"
#include "tests/support/PdfWords.h"
#include "tests/support/QtTestApp.h"

#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QStringList kAmounts{"VALOR_TITULO", "VALOR_ABERTO", "VALOR_ACRESCIMOS", "VALOR_DESCONTOS", "VALOR_ATUALIZADO",
                           "VALOR_BRUTO", "ACRESCIMO", "DESCONTO", "VALOR_LIQUIDO"};
const QStringList kOthers{"CODIGO_EMPRESA", "DATA_EMISSAO", "RETORNO", "BANCO_PAGFOR", "ESPECIE", "NUMERO_TITULO",
                          "CHAVE", "FAVORECIDO", "DATA_VENCIMENTO_ORIGINAL", "DATA_VENCIMENTO", "TIPO_BAIXA",
                          "DATA_LIQUIDACAO", "DIA_ATRASO", "CONTA_FORNECEDOR", "FAVORECIDOS", "APROVACAO",
                          "QTDE_TITULO", "OBSERVACAO"};

// One supplier's two titles whose amounts add up to the largest the report
// prints, 999.999.999.999,99, in every summed column; the first title's
// amounts are nearly as large.
void addTitles(report::MemoryTable& rows)
{
    const QDate due(2025, 3, 31);
    int chave = 100000;
    for (const double amount : {999999999999.98, 0.01}) {
        std::vector<QVariant> row;
        for (int i = 0; i < kAmounts.size(); ++i)
            row.emplace_back(amount);
        row.insert(row.end(), {qlonglong(999), due.addDays(-30), QStringLiteral("1"), QStringLiteral("237"),
                               QStringLiteral("DUP"), QStringLiteral("NF-123456789/12"), qlonglong(++chave),
                               QStringLiteral("FORNECEDOR DE NOME MUITO LONGO PARA A SUA COLUNA LTDA"), due, due,
                               QStringLiteral("N"), due, qlonglong(99999), QStringLiteral("2.1.01 Fornecedores"),
                               QStringLiteral("FORNECEDOR DE NOME MUITO LONGO LTDA"), QStringLiteral("Aprovados"),
                               qlonglong(1), QVariant()});
        rows.addRow(std::move(row));
    }
}

class LayoutWidthsTest : public ::testing::TestWithParam<void (*)(report::Report&)> {
protected:
    static void SetUpTestSuite()
    {
        testsupport::qtApp();
        ui::FormatSettings::process().decimalSeparator = QLatin1Char(',');
        ui::FormatSettings::process().thousandSeparator = QLatin1Char('.');
    }
    QTemporaryDir dir;
};

TEST_P(LayoutWidthsTest, AmountsUpToTheLargestStayWholeInsideTheirColumns)
{
    report::MemoryTable rows(kAmounts + kOthers);
    addTitles(rows);
    report::MemoryPipeline pipeline(rows);
    report::Report layout;
    GetParam()(layout);
    layout.pipeline = &pipeline;
    const auto document = layout.generate();
    const QString pdf = dir.filePath(QStringLiteral("largest.pdf"));
    report::writePdf(*document, pdf);

    const testsupport::PdfWords file = testsupport::pdfWords(pdf);
    ASSERT_FALSE(file.words.empty());
    const QStringList faults = testsupport::misplacedWords(file);
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(QLatin1Char('\n')));

    // Whole: nine details of the first title, then nine sums in each totals
    // row (the group's and the grand total; the supplier layout adds the
    // account's).
    int details = 0;
    int totals = 0;
    for (const testsupport::PdfWord& word : file.words) {
        details += word.text == QStringLiteral("999.999.999.999,98") ? 1 : 0;
        totals += word.text == QStringLiteral("999.999.999.999,99") ? 1 : 0;
    }
    EXPECT_EQ(details, 9);
    const int totalsRows = layout.groups().front()->breakField == QStringLiteral("CONTA_FORNECEDOR") ? 3 : 2;
    EXPECT_EQ(totals, 9 * totalsRows);
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, LayoutWidthsTest,
                         ::testing::Values(&payables::buildRelatorioFornecedor, &payables::buildRelatorioData));

} // namespace
