// The report run from the filter window: the refusals reach the user in a
// warning box with the focus where the user must act, a run that passes
// leaves the base date, header and captions, and a database error reaches
// the application's error handler.

#include "FilterWindowTesting.h"

#include "controls/DateEdit.h"
#include "controls/RadioGroup.h"
#include "platform/printer/PaperPrinter.h"
#include "platform/ui/SpeedButton.h"
#include "session/U_VELTA.h"
#include "platform/report/Components.h"
#include "platform/viewer/ReportViewer.h"
#include "print/U_Preview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using Icon = ui::MessageBoxes::Icon;

// Shows the window with the period set to March 2024, which each test then adjusts to its needs.
// The tests work the window's own controls and buttons, then judge the run by the boxes in
// messages->shown, the texts in errors, and what the window's query, captions and layouts hold
// afterwards.
class FilterWindowRun : public filterwindowtest::FilterWindowTest {
protected:
    void SetUp() override
    {
        showWindow();
        window->AdrockDateTimeEdit1->setDate(QDate(2024, 3, 1));
        window->AdrockDateTimeEdit2->setDate(QDate(2024, 3, 31));
    }
    // The one warning shown, or a failure.
    QString onlyWarning() const
    {
        // The box count and the texts go into the returned string, so a failed comparison prints
        // what was really shown. Such a string cannot equal an expected warning, so no box and two
        // boxes both fail the caller's check.
        if (messages->shown.size() != 1)
            return QStringLiteral("%1 boxes: %2").arg(messages->shown.size()).arg(messages->texts().join(" | "));
        if (messages->shown[0].icon != Icon::Warning)
            return QStringLiteral("not a warning: ") + messages->shown[0].text;
        return messages->shown[0].text;
    }
};

// Runs the table of cases on one fixture. Each turn restores a filter that would pass these
// checks, spoils one thing through set, clicks, and compares the single box shown.
TEST_F(FilterWindowRun, EachRefusalShowsItsWarningAndSendsTheUserToItsField)
{
    struct Case {
        const char* why;
        std::function<void(TF_RTituloPagarGeral&)> set;
        const char* warning;
        QWidget* (*focus)(TF_RTituloPagarGeral&); // null: wherever it was
    };
    using W = TF_RTituloPagarGeral;
    // The start date is 1 March 2024 unless a case changes it, so an end of 29 February is one day
    // too early. BOL and NF part ways: BOL is refused as a species, while NF gets past that check
    // and fails only because no title is found.
    const Case cases[] = {
        {"no start date", [](W& w) { w.AdrockDateTimeEdit1->setDate(std::nullopt); },
         "A data inicial e a final devem ser preenchidas!", nullptr},
        {"no end date", [](W& w) { w.AdrockDateTimeEdit2->setDate(std::nullopt); },
         "A data inicial e a final devem ser preenchidas!", nullptr},
        {"end before start", [](W& w) { w.AdrockDateTimeEdit2->setDate(QDate(2024, 2, 29)); },
         "A data inicial não pode ser maior que a final!", nullptr},
        {"species not the user's", [](W& w) { w.edEspecie->setText(QStringLiteral("BOL")); },
         "Espécie de Título não permitida para o usuário! Por favor, verifique!",
         [](W& w) -> QWidget* { return w.edEspecie; }},
        {"no origin",
         [](W& w) {
             for (QCheckBox* box : w.GroupBoxOrigem->findChildren<QCheckBox*>())
                 box->setChecked(false);
         },
         "É necessário informar ao menos uma Origem de título, por vafor verifique.",
         [](W& w) -> QWidget* { return w.chkOrigemAdiantamento; }},
        {"no title in the period", [](W& w) { w.AdrockDateTimeEdit1->setDate(QDate(2024, 3, 11)); },
         "ATENÇÃO: Não há dados a serem impressos.", nullptr},
        {"no title of the species", [](W& w) { w.edEspecie->setText(QStringLiteral("NF")); },
         "ATENÇÃO: Não há dados a serem impressos.", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Called again for each case to put both dates back, since earlier cases empty or move
        // them. It does not touch the recorded boxes, the species or the origins, so the lines
        // below reset those.
        SetUp();
        messages->shown.clear();
        window->edEspecie->clear();
        // The case without an origin unticks the whole group. Unless some origin is ticked again,
        // the cases after it would stop at the origin warning and never reach the search for
        // titles.
        for (QCheckBox* box : {window->chkOrigemConversao, window->chkOrigemNota})
            box->setChecked(true);
        c.set(*window);
        // Focus is parked on a control that no case expects, so finding it on the expected field
        // afterwards shows that the refusal moved it there.
        window->ComboBox1->setFocus();
        window->B_Visualiza->click();
        EXPECT_EQ(onlyWarning(), QString::fromUtf8(c.warning));
        // Cases with a null focus check the warning alone; where the focus ends up is not compared
        // for them.
        if (c.focus) {
            EXPECT_EQ(window->focusWidget(), c.focus(*window));
        }
    }
    // The last case typed NF, a species that was not refused, so the text may still be in the
    // field.
    EXPECT_TRUE(window->edEspecie->text().isEmpty() || window->edEspecie->text() == QStringLiteral("NF"));
    // A refusal is an answer to the user and not an error: it must leave nothing in the
    // application's error handler.
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Clicks the print button twice to show the order of the checks: the bank caption is refreshed
// before the species is refused, but a refusal on the dates comes before both.
TEST_F(FilterWindowRun, ARefusedSpeciesIsClearedAndTheBankCaptionFollowsTheBankField)
{
    TF_RTituloPagarGeral& w = *window;
    // Typed without leaving the fields: the captions are stale.
    w.edBanco->setText(QStringLiteral("237"));
    w.edEspecie->setText(QStringLiteral("BOL"));
    w.B_Imprime->click();
    EXPECT_EQ(onlyWarning(), QStringLiteral("Espécie de Título não permitida para o usuário! Por favor, verifique!"));
    // A refused species does not stay in the field, so the next run starts without it.
    EXPECT_TRUE(w.edEspecie->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w.edEspecie);
    // The run stopped at the species, yet the caption already names bank 237: the bank field was
    // read before the refusal.
    EXPECT_EQ(w.labelbanco->text(), QStringLiteral("Bradesco"));

    // A refusal on the dates comes before the bank is looked at.
    messages->shown.clear();
    w.edBanco->setText(QStringLiteral("1"));
    w.AdrockDateTimeEdit1->setDate(std::nullopt);
    w.B_Imprime->click();
    EXPECT_EQ(onlyWarning(), QStringLiteral("A data inicial e a final devem ser preenchidas!"));
    // The field now holds 1 but the caption still names the earlier bank, which proves that the
    // run stopped at the dates.
    EXPECT_EQ(w.labelbanco->text(), QStringLiteral("Bradesco"));
}

// Makes two successful runs on the same window: the first with one species on a single day, the
// second with another situation and a list of branches. The second shows that the header texts are
// set anew by each run.
TEST_F(FilterWindowRun, ARunThatFindsRowsKeepsTheBaseDateHeaderAndCaptions)
{
    TF_RTituloPagarGeral& w = *window;
    w.AdrockDateTimeEdit3->setDate(std::nullopt); // empty: the server's date
    w.edEspecie->setText(QStringLiteral("DUP"));  // typed, caption not yet shown
    w.AdrockDateTimeEdit1->setDate(QDate(2024, 3, 10));
    w.AdrockDateTimeEdit2->setDate(QDate(2024, 3, 10)); // equal dates pass
    w.B_Visualiza->click();

    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    db::Query& relatorio = w.Queries.Q_Relatorio;
    // Asserted rather than expected, because the record count and the parameter below are read
    // from this open query.
    ASSERT_TRUE(relatorio.active());
    EXPECT_EQ(relatorio.recordCount(), 1);
    EXPECT_EQ(relatorio.paramByName(QStringLiteral("EMPRESA_LOCAL")).value().toDouble(), 2.0);

    // The page-header text the run handed to both layouts.
    const auto cabecalho = [&w](report::Label* payables::LayoutObjects::*texto) {
        // Takes a pointer to a label member, so one lambda reads any header text from both
        // layouts. It checks that the two agree and returns the supplier layout's caption for the
        // caller to compare.
        const QString fornecedor = (w.Layouts.fornecedor.*texto)->caption;
        EXPECT_EQ((w.Layouts.data.*texto)->caption, fornecedor);
        return fornecedor;
    };
    using O = payables::LayoutObjects;
    // The server's clock is the reference because the base date was left empty. Turning it into a
    // QDate drops the time of day, so the next line compares whole days.
    const QDate hoje = db::dateFromDays(DataHoraServidor());
    EXPECT_EQ(w.Layouts.dataBase(), db::toDays(hoje));
    EXPECT_EQ(w.labelespecie->text(), QStringLiteral("Duplicata"));
    EXPECT_EQ(w.labelbanco->text(), QStringLiteral("< Todos >"));
    EXPECT_EQ(cabecalho(&O::empresaLocal), QStringLiteral("( 02) Filial Beta S.A."));
    EXPECT_EQ(cabecalho(&O::periodo), QStringLiteral("10/03/2024 a 10/03/2024"));
    EXPECT_EQ(cabecalho(&O::dataBase), hoje.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(cabecalho(&O::indice), QStringLiteral("< Todos >"));
    EXPECT_EQ(cabecalho(&O::titulo), QStringLiteral("Títulos Pagar Aberto"));
    EXPECT_EQ(cabecalho(&O::empresas), QStringLiteral("(0) - <Todos>"));

    // The index caption is the header's, as the window shows it.
    w.labelindice->setText(QStringLiteral("legenda do índice"));
    w.rgSituacao->button(2)->click();
    w.MemoFilial->setPlainText(QStringLiteral("2\n9\n1"));
    w.B_Visualiza->click();
    EXPECT_EQ(cabecalho(&O::indice), QStringLiteral("legenda do índice"));
    EXPECT_EQ(cabecalho(&O::titulo), QStringLiteral("Títulos Pagar Geral"));
    // Three lines were typed, 2, 9 and 1. The caption keeps the typed order and leaves out 9.
    EXPECT_EQ(cabecalho(&O::empresas), QStringLiteral("2 - 1"));
    EXPECT_TRUE(messages->shown.empty()) << messages->texts().join('\n').toStdString();
}

// Text that is not a number passes the window's own checks and fails in the database. ORA-01722 is
// Oracle's invalid number error.
TEST_F(FilterWindowRun, ABranchLineThatIsNoNumberEndsTheRunInTheErrorHandler)
{
    TF_RTituloPagarGeral& w = *window;
    w.MemoFilial->setPlainText(QStringLiteral("1\nabc"));
    w.B_Visualiza->click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("ORA-01722"))) << errors[0].toStdString();
    EXPECT_TRUE(messages->shown.empty());

    // The click guard let go: the next click runs again.
    w.MemoFilial->setPlainText(QStringLiteral("1"));
    w.B_Visualiza->click();
    // Still one error, the first click's: the second run added none and left its query open.
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(w.Queries.Q_Relatorio.active());
}

} // namespace

namespace {

// Fixes the base date at 31 March 2024, so the previewed and printed reports do not depend on the
// server's date.
class FilterWindowOutput : public FilterWindowRun {
protected:
    void SetUp() override
    {
        FilterWindowRun::SetUp();
        window->AdrockDateTimeEdit3->setDate(QDate(2024, 3, 31));
    }
};

TEST_F(FilterWindowOutput, VisualizaPreviewsTheLayoutOfTheModeInAPreviewOfItsOwn)
{
    TF_RTituloPagarGeral& w = *window;
    struct Case {
        int quebra;
        report::Report* layout;
    };
    // Modes 0 and 2 share the supplier layout; mode 1 alone uses the due date layout.
    const Case cases[] = {{0, &w.Layouts.ppRelatorioFornecedor},
                          {1, &w.Layouts.ppRelatorioData},
                          {2, &w.Layouts.ppRelatorioFornecedor}};
    for (const Case& c : cases) {
        w.rgQuebra->setItemIndex(c.quebra);
        QPointer<TF_Preview> shown;
        report::Report* previewed = nullptr;
        int pages = 0;
        modal->names.clear();
        // The preview exists only while the click runs, so everything about it is read inside this
        // callback and kept in the locals above. The QPointer turns null when the preview is
        // destroyed, which is what the check after the click relies on.
        modal->onRun = [&](QWidget& preview) {
            shown = qobject_cast<TF_Preview*>(&preview);
            EXPECT_EQ(preview.parentWidget(), &w) << "owned by the report window";
            EXPECT_EQ(F_Preview.data(), shown.data()) << "the library's shared preview";
            previewed = shown->ppViewer1->report();
            EXPECT_FALSE(shown->B_Exportar->isHidden()) << "the report can be exported from its preview";
            shown->ppViewer1->produce();
            pages = shown->ppViewer1->pageCount();
            return 0;
        };
        w.B_Visualiza->click();
        EXPECT_EQ(modal->names, QStringList{QStringLiteral("F_Preview")}) << "mode " << c.quebra;
        EXPECT_EQ(previewed, c.layout) << "mode " << c.quebra;
        EXPECT_EQ(c.layout->deviceType, report::DeviceType::Screen);
        EXPECT_EQ(pages, 1);
        EXPECT_TRUE(shown.isNull()) << "released when the preview closes";
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(FilterWindowOutput, APreviewThatFailsIsReleasedAndTheErrorReported)
{
    QPointer<QWidget> shown;
    // The return type is spelled out because the body only throws: it would otherwise be deduced
    // as void, which does not fit a callback that returns an int.
    modal->onRun = [&](QWidget& preview) -> int {
        shown = &preview;
        throw std::runtime_error("falha na visualização");
    };
    window->B_Visualiza->click();
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(errors, QStringList{QStringLiteral("falha na visualização")});
    // The click guard let go: the next run starts.
    modal->onRun = nullptr;
    window->B_Visualiza->click();
    // The names are not cleared between the clicks, so the failed preview and the one after it
    // make two.
    EXPECT_EQ(modal->names.size(), 2);
}

TEST_F(FilterWindowOutput, ImprimePrintsTheLayoutWithoutPreview)
{
    TF_RTituloPagarGeral& w = *window;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("impresso.pdf"));
    w.rgQuebra->setItemIndex(1);
    // The layout's printer is pointed at a file, so the print job can be read back. This has to
    // happen before the click, which prints at once.
    report::printerOf(w.Layouts.ppRelatorioData).setOutputFileName(pdf);
    w.B_Imprime->click();
    EXPECT_TRUE(modal->names.isEmpty()) << modal->names.join(' ').toStdString();
    EXPECT_EQ(w.Layouts.ppRelatorioData.deviceType, report::DeviceType::Printer);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    QProcess text;
    // The option -layout keeps the words of a printed line on one text line, and the final dash
    // sends the text to standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // This caption belongs to the due date layout, so it also shows that mode 1 chose the layout.
    EXPECT_TRUE(printed.contains(QStringLiteral("Data Vencimento:"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("NF-1")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Total Geral")));
}

} // namespace
