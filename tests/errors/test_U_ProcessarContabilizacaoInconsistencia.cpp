// The accounting inconsistency listing on the embedded ERP database: the
// grid as the user reads it, the header texts, and the printed report with
// the whole description.

#include "ErrorsTesting.h"

#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/printer/PaperPrinter.h"
#include "platform/report/Components.h"
#include "platform/ui/GridFooter.h"
#include "platform/ui/SpeedButton.h"
#include "tests/support/FixedSysdate.h"

#include <QHeaderView>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

namespace {

// Sixty numbered words of ten letters and a blank between them: 659
// characters. The first 250 are 22 words with their blanks (242) and the
// first 8 letters of the 23rd.
QString longDescription()
{
    QStringList words;
    for (int i = 1; i <= 60; ++i)
        words << QStringLiteral("palavra%1").arg(i, 3, 10, QLatin1Char('0'));
    return words.join(QLatin1Char(' '));
}

QString pdfText(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

class Listing : public errorstest::WindowTest {
protected:
    Listing()
    {
        // The server's clock reads 05/03/2025 10:17.
        database.unbind();
        database.bind(&clock);
    }
    ~Listing() override { database.unbind(); }

    void insertRow(int empresa, const QDate& data, int chave, const QString& especie, const QString& documento,
                   const QString& descricao)
    {
        db::Query q;
        q.setSqlText(QStringLiteral("insert into VELTA_FIS.INCONSISTENCIA_CONTABILIZACAO"
                                    " (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO, USUARIO)"
                                    " values (:e, :d, :c, :s, :doc, :desc, 'VELTA')"));
        q.paramByName(QStringLiteral("e")).setAsInteger(empresa);
        q.paramByName(QStringLiteral("d")).setAsDate(db::toDays(data));
        q.paramByName(QStringLiteral("c")).setAsInteger(chave);
        q.paramByName(QStringLiteral("s")).setAsString(especie);
        q.paramByName(QStringLiteral("doc")).setAsString(documento);
        q.paramByName(QStringLiteral("desc")).setAsString(descricao);
        q.execSql();
    }

    std::unique_ptr<db::Connection> real = db::adoptHandle(handle);
    testsupport::FixedSysdate clock{*real, db::toDays(QDateTime(QDate(2025, 3, 5), QTime(10, 17, 23)))};
};

TEST_F(Listing, GridShowsItsColumnsTheFirst250CharactersAndTheCount)
{
    insertRow(3, QDate(2025, 3, 5), 7001, QStringLiteral("DP"), QStringLiteral("100000-1"), longDescription());
    insertRow(3, QDate(2025, 3, 4), 7002, QStringLiteral("NF"), QStringLiteral("100003-2"),
              QStringLiteral("Centro de custo inexistente."));
    TF_ProcessarContabilizacaoInconsistencia window;
    window.show();

    QTableView& grid = *window.cxGrid1;
    QHeaderView& header = *grid.horizontalHeader();
    struct Column {
        QString caption;
        int width; // 0: the rest of the grid's width
    };
    const Column expected[] = {{"Empresa", 76}, {"Data", 74},       {"Chave", 69},
                               {"Espécie", 126}, {"Documento", 146}, {"Descrição", 0}};
    QStringList captions;
    int used = 0;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (header.isSectionHidden(logical))
            continue;
        const QString caption = grid.model()->headerData(logical, Qt::Horizontal).toString();
        captions << caption;
        const int at = static_cast<int>(captions.size()) - 1;
        if (at < static_cast<int>(std::size(expected)) && expected[at].width > 0) {
            EXPECT_EQ(header.sectionSize(logical), expected[at].width) << caption.toStdString();
            used += header.sectionSize(logical);
        } else {
            EXPECT_EQ(header.sectionSize(logical), grid.viewport()->width() - used) << "the description takes the rest";
        }
    }
    EXPECT_EQ(captions, (QStringList{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));
    EXPECT_EQ(header.defaultAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // Ordered by date: the 04/03 row first.
    const int descricao = window.Q_Inconsistencia.fieldByName(QStringLiteral("DESCRICAO")).index();
    const int data = window.Q_Inconsistencia.fieldByName(QStringLiteral("DATA")).index();
    EXPECT_EQ(grid.model()->index(0, data).data().toString(), QStringLiteral("04/03/2025"));
    const QString shown = grid.model()->index(1, descricao).data().toString();
    EXPECT_EQ(shown.size(), 250);
    EXPECT_EQ(shown, longDescription().left(250));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("palavra022 palavra0"))) << shown.toStdString();

    EXPECT_EQ(window.cxGrid1Footer->summaryText(window.Q_Inconsistencia.fieldByName("CODIGO_EMPRESA").index()),
              QStringLiteral("Total:2"));
}

TEST_F(Listing, TheCountHasThousandsSeparators)
{
    for (int i = 0; i < 1234; ++i)
        insertRow(1, QDate(2025, 3, 5), i, QStringLiteral("DP"), QStringLiteral("%1-1").arg(i), QStringLiteral("x"));
    TF_ProcessarContabilizacaoInconsistencia window;
    EXPECT_EQ(window.cxGrid1Footer->summaryText(0), QStringLiteral("Total:1.234"));
}

TEST_F(Listing, HeaderTextsCompanyAndServerDateTwice)
{
    struct Case {
        const char* why;
        int company; // 0: the session has none
        QString expected;
    };
    exec(QStringLiteral("insert into VELTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) values (15, :r, '11222333000181')"),
         {QStringLiteral("Comércio Águia ltda")});
    const Case cases[] = {
        {"no current company", 0, QStringLiteral("<Todas>")},
        {"the current company's name, ASCII letters upper-cased", 15, QStringLiteral("COMéRCIO ÁGUIA LTDA")},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("BEGIN VELTA.PKG_VELTA.SET_EMPRESA(%1); END;").arg(c.company));
        const int readsBefore = clock.reads();
        TF_ProcessarContabilizacaoInconsistencia window;
        EXPECT_EQ(window.sEmpresaContabil, c.expected) << c.why;
        EXPECT_EQ(window.sPeriodoContabil, QStringLiteral("05/03/2025 a 05/03/2025")) << c.why;
        EXPECT_EQ(clock.reads() - readsBefore, 2) << "the server date is read for each end";
    }
}

TEST_F(Listing, ImprimePrintsTheWholeDescriptionWithoutPreview)
{
    exec(QStringLiteral("BEGIN VELTA.PKG_VELTA.SET_EMPRESA(0); END;"));
    insertRow(3, QDate(2025, 3, 5), 7001, QStringLiteral("DP"), QStringLiteral("100000-1"), longDescription());
    insertRow(3, QDate(2025, 3, 4), 7002, QStringLiteral("NF"), QStringLiteral("100003-2"),
              QStringLiteral("Centro de custo inexistente."));
    TF_ProcessarContabilizacaoInconsistencia window;
    EXPECT_EQ(window.pplbEmpresa->caption, QStringLiteral("-")) << "filled when the report prints";

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("inconsistencias.pdf"));
    QPrinter& printer = report::printerOf(window.Relatorio);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    window.B_Imprime->click();

    EXPECT_TRUE(modal->windows.empty()) << "no preview";
    EXPECT_TRUE(messages->shown.empty());
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Relação Inconsistências Contabilização"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Empresa:\\s+<Todas>")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Período:\\s+05/03/2025 a 05/03/2025"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Centro de custo inexistente.")));
    // Every word of the long description, past the grid's 250 characters,
    // on lines of its own column.
    for (int i = 1; i <= 60; ++i) {
        const QString word = QStringLiteral("palavra%1").arg(i, 3, 10, QLatin1Char('0'));
        EXPECT_EQ(text.count(word), 1) << word.toStdString();
    }
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Velta - Sistemas Corporativos - RB\\s+Emissão:\\s+"
                                                                "\\d\\d/\\d\\d/\\d{4}\\s+Pag\\.:\\s+1"))))
        << text.toStdString();
    EXPECT_EQ(window.pplbPeriodo->caption, QStringLiteral("05/03/2025 a 05/03/2025"));
}

} // namespace
