// The export dialog as a user drives it: its layout, the browse button, the
// empty-path message, the path rules of each format, repeated exports, and
// the preview's "Exportar" that opens it.

#include "ExportTesting.h"
#include "SampleReport.h"

#include "platform/ui/SpeedButton.h"
#include "print/C_Print_Form5.h"
#include "print/U_Preview.h"
#include "print/U_RelatorioExportar.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include <functional>

namespace {

using db::FieldKind;
using db::Variant;

const QString kExportado = QStringLiteral("Relatório exportado com sucesso");
const QString kSemCaminho =
    QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!");

class ExportDialog : public printtest::ExportTest {
protected:
    // Opens the dialog through the print window, as a derived report window
    // does, and acts as the user while it is open.
    void runDialog(const std::function<void(TF_RelatorioExportar&)>& asUser)
    {
        modal->onRun = [&](QWidget& window) {
            showActive(window);
            asUser(static_cast<TF_RelatorioExportar&>(window));
            window.close();
            return 0;
        };
        TF_Print_Form5 form;
        form.exportar_relatorio(&rowsOfOneTitle(), &sample.report, 3);
    }

    db::Query& rowsOfOneTitle()
    {
        return rows({{"TITULO", FieldKind::Text}, {"VALOR", FieldKind::Float}},
                    {{Variant::fromString("NF-1"), Variant::fromDouble(10)}});
    }

    static void save(TF_RelatorioExportar& d, int format, const QString& target)
    {
        d.cxComboFormaExportar->setCurrentIndex(format);
        d.caminho->setText(target);
        d.B_Localiza->click();
    }

    printtest::SampleReport sample{20};
};

TEST_F(ExportDialog, OpensModallyWithTheCallersValuesAndIsReleasedAfterwards)
{
    runDialog([&](TF_RelatorioExportar& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Exportar"));
        EXPECT_EQ(d.size(), QSize(489, 168));
        EXPECT_EQ(d.B_Localiza->text(), QStringLiteral("&Salvar"));
        EXPECT_EQ(d.B_Localiza->toolTip(), QStringLiteral("Salvar"));
        EXPECT_FALSE(d.b_detalhe->isVisible());
        EXPECT_FALSE(d.b_imprime->isVisible());
        EXPECT_EQ(d.Label1->text(), QStringLiteral("Formato"));
        EXPECT_EQ(d.Label11->text(), QStringLiteral("Caminho"));
        EXPECT_EQ(d.cxComboFormaExportar->currentText(), QStringLiteral("Excel"));
        EXPECT_EQ(d.cxComboFormaExportar->count(), 2);
        EXPECT_EQ(d.caminho->text(), QString());
        EXPECT_EQ(d.Q_Registro, &query);
        EXPECT_EQ(d.ppRelatorio, &sample.report);
        EXPECT_EQ(d.NumeroTotalColunas, 3);
        ASSERT_NE(d.printForm(), nullptr);
        EXPECT_FALSE(d.printForm()->isVisible());
    });
    EXPECT_EQ(modal->names, QStringList{QStringLiteral("F_RelatorioExportar")});
    EXPECT_TRUE(F_RelatorioExportar.isNull()); // released, with its hidden print window
    EXPECT_TRUE(F_Print_Form5.isNull());
}

TEST_F(ExportDialog, SavingWithoutAPathSaysSoAndPutsTheFocusInThePath)
{
    runDialog([&](TF_RelatorioExportar& d) {
        d.cxComboFormaExportar->setFocus();
        d.B_Localiza->click();
        EXPECT_TRUE(d.caminho->hasFocus());
    });
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].icon, ui::MessageBoxes::Icon::Information);
    EXPECT_EQ(messages->shown[0].text, kSemCaminho);
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(ExportDialog, EachFormatWritesWhereItsRuleSays)
{
    struct Case {
        const char* why;
        int format;
        const char* typed;
        const char* written;
    };
    const Case cases[] = {
        {"PDF appends .pdf", 1, "relatorio", "relatorio.pdf"},
        {"PDF appends .pdf also after .pdf", 1, "outro.pdf", "outro.pdf.pdf"},
        {"Excel takes the path as typed", 0, "dados.planilha", "dados.planilha"},
    };
    messages->defaultAnswer = false; // do not open the spreadsheet
    runDialog([&](TF_RelatorioExportar& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.why);
            save(d, c.format, path(QLatin1String(c.typed)));
            EXPECT_TRUE(QFileInfo::exists(path(QLatin1String(c.written))));
        }
    });
    EXPECT_EQ(entries(), (QStringList{"dados.planilha", "outro.pdf.pdf", "relatorio.pdf"}));
    EXPECT_TRUE(contents(path(QStringLiteral("relatorio.pdf"))).startsWith("%PDF"));
    EXPECT_EQ(testsupport::XlsxFile(path(QStringLiteral("dados.planilha"))).sheetNames(),
              QStringList{QStringLiteral("Relatório")});
}

TEST_F(ExportDialog, TwoExportsInOneOpeningBothWork)
{
    messages->defaultAnswer = false;
    runDialog([&](TF_RelatorioExportar& d) {
        save(d, 0, path(QStringLiteral("a.xlsx")));
        save(d, 0, path(QStringLiteral("b.xlsx")));
        save(d, 1, path(QStringLiteral("c")));
        save(d, 1, path(QStringLiteral("d")));
    });
    EXPECT_EQ(entries(), (QStringList{"a.xlsx", "b.xlsx", "c.pdf", "d.pdf"}));
    for (const char* name : {"a.xlsx", "b.xlsx"}) {
        const testsupport::XlsxFile book(path(QLatin1String(name)));
        EXPECT_EQ(book.sheetNames(), QStringList{QStringLiteral("Relatório")}) << name;
        EXPECT_EQ(book.sheet(QStringLiteral("Relatório")).cell(1, 0).value, QJsonValue("NF-1")) << name;
    }
}

TEST_F(ExportDialog, ExcelReplacesAnExistingFileWhilePdfAsksFirst)
{
    put(path(QStringLiteral("r.xlsx")), "earlier sheet");
    put(path(QStringLiteral("r.pdf")), "earlier pdf");
    messages->answers = {false, false}; // do not open the sheet; do not replace the PDF
    runDialog([&](TF_RelatorioExportar& d) {
        save(d, 0, path(QStringLiteral("r.xlsx")));
        save(d, 1, path(QStringLiteral("r")));
    });
    EXPECT_EQ(messages->texts(),
              (QStringList{QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"),
                           QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?")}));
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[0].icon, ui::MessageBoxes::Icon::Question);
    EXPECT_EQ(messages->shown[1].icon, ui::MessageBoxes::Icon::Warning) << "the overwrite question warns";
    EXPECT_NE(contents(path(QStringLiteral("r.xlsx"))), QByteArray("earlier sheet"));
    EXPECT_EQ(contents(path(QStringLiteral("r.pdf"))), QByteArray("earlier pdf"));
}

TEST_F(ExportDialog, PdfIntoAPathThatCannotBeWrittenFailsWithoutSuccessAndLeavesTheFolder)
{
    put(path(QStringLiteral("arquivo")), "a plain file");
    runDialog([&](TF_RelatorioExportar& d) { save(d, 1, path(QStringLiteral("arquivo/relatorio"))); });

    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].icon, ui::MessageBoxes::Icon::Warning);
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("Não foi possível gravar o arquivo %1: a pasta %2 não existe")
                                           .arg(path(QStringLiteral("arquivo/relatorio.pdf")),
                                                path(QStringLiteral("arquivo"))));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("arquivo")});
    EXPECT_EQ(contents(path(QStringLiteral("arquivo"))), QByteArray("a plain file"));
}

TEST_F(ExportDialog, BrowseButtonPutsTheChosenFileIntoThePath)
{
    runDialog([&](TF_RelatorioExportar& d) {
        fileDialogs->answer = path(QStringLiteral("escolhido.xlsx"));
        d.b_arquivo->click();
        EXPECT_EQ(d.caminho->text(), path(QStringLiteral("escolhido.xlsx")));
        fileDialogs->answer.reset(); // cancelled: the path stays
        d.b_arquivo->click();
        EXPECT_EQ(d.caminho->text(), path(QStringLiteral("escolhido.xlsx")));
    });
    ASSERT_EQ(fileDialogs->asked.size(), 2u);
    EXPECT_EQ(fileDialogs->asked[0].defaultSuffix, QStringLiteral("xlsx"));
}

TEST_F(ExportDialog, PreviewOffersExportOnlyWhenGivenTheRowsAndHandsOverWhatItShows)
{
    TF_Preview preview;
    EXPECT_TRUE(preview.B_Exportar->isHidden());
    db::Query& q = rowsOfOneTitle();
    preview.EnableExport(&q);
    EXPECT_FALSE(preview.B_Exportar->isHidden());

    modal->onRun = [&](QWidget& window) {
        if (auto* d = qobject_cast<TF_RelatorioExportar*>(&window)) {
            EXPECT_EQ(d->Q_Registro, &q);
            EXPECT_EQ(d->ppRelatorio, &sample.report);
            return 0;
        }
        showActive(window);
        preview.B_Exportar->click();
        window.close();
        return 0;
    };
    preview.Execute(sample.report);
    EXPECT_EQ(modal->names, (QStringList{QStringLiteral("F_Preview"), QStringLiteral("F_RelatorioExportar")}));
}

} // namespace
