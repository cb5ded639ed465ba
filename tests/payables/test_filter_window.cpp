// The filter window of the payables report, driven offscreen on a small
// embedded database: what it shows, its lookups, exit checks, keys and the
// coupling of its groups.

#include "FilterWindowTesting.h"

#include "controls/DateEdit.h"
#include "controls/RadioGroup.h"
#include "payables/core/FilterLookups.h"
#include "platform/ui/Abort.h"
#include "platform/ui/KeyConventions.h"
#include "platform/ui/SpeedButton.h"
#include "session/U_VELTA.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

using filterwindowtest::FilterWindowTest;
using payables::kTodos;
using Icon = ui::MessageBoxes::Icon;

// The texts come in list order, so comparing them checks the sorting as well as the entries.
QStringList itemTexts(const QComboBox& combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}

// Reads the buttons themselves, in index order, so the position of a text is also the itemIndex
// that selects it.
QStringList itemTexts(const RadioGroup& group)
{
    QStringList texts;
    for (int i = 0; i < group.count(); ++i)
        texts << group.button(i)->text();
    return texts;
}

// ---- what the window shows

TEST_F(FilterWindowTest, ShowFillsTheCompanyListCurrentCompanyPagForAndBaseDate)
{
    showWindow();
    TF_RTituloPagarGeral& w = *window;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Relatório Títulos Pagar Geral"));
    EXPECT_EQ(w.size(), QSize(716, 511));

    // '(' sorts before '<'; to_char(n,'09') leaves a blank for the sign.
    EXPECT_EQ(itemTexts(*w.DBLookupComboBox2),
              (QStringList{"( 01) Matriz Alfa Ltda", "( 02) Filial Beta S.A.", "<Todas>"}));
    EXPECT_EQ(w.DBLookupComboBox2->currentText(), QStringLiteral("( 02) Filial Beta S.A."));
    // The filter carries the company's code as a number, taken from the list's row and not parsed
    // from the text "( 02) ...".
    EXPECT_EQ(w.filtroDosControles().empresaLocal, 2.0);

    EXPECT_EQ(itemTexts(*w.ComboBox1), (QStringList{"Todos", "Enviados", "Não Enviados"}));
    EXPECT_EQ(w.ComboBox1->currentIndex(), 0);
    // The expected day is asked for at run time, so the test holds on whichever day it runs.
    EXPECT_EQ(w.AdrockDateTimeEdit3->date(), db::dateFromDays(DataHoraServidor()));
    // The period has no default: a blank date field is an empty optional, not an invalid QDate.
    EXPECT_FALSE(w.AdrockDateTimeEdit1->date().has_value());
    EXPECT_FALSE(w.AdrockDateTimeEdit2->date().has_value());
    EXPECT_EQ(w.pVisualizaFornecedorFavorecido, 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(FilterWindowTest, ControlsStartWithTheirCaptionsAndStates)
{
    showWindow(); // lays the groups' items out
    TF_RTituloPagarGeral& w = *window;
    const std::pair<QLabel*, const char*> captions[] = {
        {w.Label1, "Empresa Local"}, {w.Label2, "Empresa"}, {w.Label3, "Período"}, {w.Label4, "CNPJ da Matriz"},
        {w.Label5, "Fornecedor"},   {w.Label6, "Banco"},   {w.Label7, "Espécie"}, {w.Label8, "Índice"},
        {w.Label9, "PagFor"},       {w.Label10, "Data Base"},
    };
    // The captions are narrow literals with accents, as in "Período", so they are decoded as UTF-8
    // before comparing.
    for (const auto& [label, text] : captions)
        EXPECT_EQ(label->text(), QString::fromUtf8(text));

    // With no code chosen, the five descriptions all start on the text for "all". The width check
    // allows twice the label's 309 pixels, 618 in all, and measures forty wide letters in place of
    // an average sixty-letter name.
    for (QLabel* description : {w.Label11, w.lbFornecedor, w.labelbanco, w.labelespecie, w.labelindice}) {
        SCOPED_TRACE(description->objectName().toStdString());
        EXPECT_EQ(description->text(), kTodos);
        EXPECT_EQ(description->width(), 309);
        EXPECT_TRUE(description->font().bold());
        EXPECT_EQ(description->palette().color(QPalette::WindowText), QColor(Qt::darkBlue));
        // The longest description fits: a company name of 60 characters.
        EXPECT_LE(description->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('M'))), 2 * 309);
    }
    // Bank and index start on "0", which their exit checks read as "all" just like an empty field.
    // The other filters start empty.
    EXPECT_EQ(w.edBanco->text(), QStringLiteral("0"));
    EXPECT_EQ(w.edIndice->text(), QStringLiteral("0"));
    EXPECT_TRUE(w.edFornecedor->text().isEmpty());
    EXPECT_TRUE(w.edEspecie->text().isEmpty());
    EXPECT_TRUE(w.Edit1->text().isEmpty());
    EXPECT_TRUE(w.MemoFilial->toPlainText().isEmpty());
    EXPECT_EQ(w.MemoFilial->size(), QSize(73, 59));

    EXPECT_EQ(w.rgPeriodo->title(), QStringLiteral(" Período Relativo a : "));
    EXPECT_EQ(itemTexts(*w.rgPeriodo), (QStringList{"Baixa", "Emissão", "Vencimento"}));
    // Index 2 is "Vencimento", so a period typed without touching this group goes by due date.
    EXPECT_EQ(w.rgPeriodo->itemIndex(), 2);
    // Two columns: "Vencimento" stands beside "Baixa".
    EXPECT_EQ(w.rgPeriodo->button(2)->y(), w.rgPeriodo->button(0)->y());
    EXPECT_GT(w.rgPeriodo->button(2)->x(), w.rgPeriodo->button(0)->x());

    EXPECT_EQ(w.rgSituacao->title(), QStringLiteral(" Títulos "));
    EXPECT_EQ(itemTexts(*w.rgSituacao), (QStringList{"Pendentes", "Liquidados", "Todos"}));
    EXPECT_EQ(w.rgSituacao->itemIndex(), 0);
    EXPECT_EQ(w.rgQuebra->title(), QStringLiteral(" Totaliza por "));
    EXPECT_EQ(itemTexts(*w.rgQuebra), (QStringList{"Fornecedor", "Data", "Conta e Fonecedor"}));
    EXPECT_EQ(w.rgQuebra->itemIndex(), 0);
    EXPECT_EQ(w.rgAprovacao->title(), QStringLiteral("Situação Aprovação"));
    EXPECT_EQ(itemTexts(*w.rgAprovacao), (QStringList{"Aprovados", "Aprovações Pendentes", "Ambos"}));
    EXPECT_EQ(w.rgAprovacao->itemIndex(), 0);
    EXPECT_TRUE(w.rgAprovacao->isEnabled());

    EXPECT_EQ(w.GroupBoxOrigem->title(), QStringLiteral("Origem"));
    // Pairs each box with its caption and starting state. The order of the rows matters too, since
    // the loop below expects the boxes to stand in it from left to right.
    const std::pair<QCheckBox*, std::pair<const char*, bool>> origens[] = {
        {w.chkOrigemAdiantamento, {"Adiantamento", false}}, {w.chkOrigemContrato, {"Contrato", false}},
        {w.chkOrigemConversao, {"Conversão", true}},        {w.chkOrigemFolha, {"Folha Pagto", true}},
        {w.chkOrigemNota, {"Nota Entrada", true}},          {w.chkOrigemOutras, {"Outras", true}},
        {w.chkOrigemPrevisoes, {"Previsões", false}},
    };
    // Starts below zero so that a first box standing at x = 0 still passes the strict comparison.
    int left = -1;
    for (const auto& [box, expected] : origens) {
        EXPECT_EQ(box->text(), QString::fromUtf8(expected.first));
        EXPECT_EQ(box->isChecked(), expected.second) << expected.first;
        EXPECT_GT(box->x(), left) << "left to right";
        left = box->x();
    }
    EXPECT_EQ(w.cbImprimeObs->text(), QStringLiteral("Imprime Observações"));
    EXPECT_FALSE(w.cbImprimeObs->isChecked());
}

TEST_F(FilterWindowTest, CaptionsAndItemsAreNotClipped)
{
    showWindow();
    // Searches the whole widget tree, so labels inside the groups are covered and a label added
    // later is checked without a change here.
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // A hidden or empty label shows no text that could be cut off.
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << label->objectName().toStdString();
    }
    // Takes in check boxes, radio buttons and push buttons alike. They share one margin: a text 80
    // pixels wide needs a button of at least 100.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty() || qobject_cast<ui::SpeedButton*>(button))
            continue;
        // The text stands right of the indicator (about 20 pixels).
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 20, button->width())
            << button->objectName().toStdString() << " " << button->text().toStdString();
    }
}

TEST_F(FilterWindowTest, TabOrderRunsThroughTheFiltersTopToBottomThenThePeriodBasis)
{
    showWindow();
    TF_RTituloPagarGeral& w = *window;
    // There are 23 stops, and the first is repeated as the 24th to show that the order closes into
    // a ring. A radio group counts as one stop, at its checked button, so changing a group's
    // default item changes this list too.
    const QStringList expected = {
        "DBLookupComboBox2", "MemoFilial", "AdrockDateTimeEdit1", "AdrockDateTimeEdit2", "Edit1", "edFornecedor",
        "edBanco", "edEspecie", "edIndice", "ComboBox1", "AdrockDateTimeEdit3", "chkOrigemAdiantamento",
        "chkOrigemContrato", "chkOrigemConversao", "chkOrigemFolha", "chkOrigemNota", "chkOrigemOutras",
        "chkOrigemPrevisoes", "cbImprimeObs", "Pendentes", "Fornecedor", "Aprovados", "Vencimento",
        "DBLookupComboBox2"};
    EXPECT_EQ(QApplication::focusWidget(), w.DBLookupComboBox2);
    QStringList visited = {QApplication::focusWidget()->objectName()};
    // The first stop is recorded already, so the loop makes 23 moves for the 24 names.
    for (int i = 1; i < expected.size(); ++i) {
        QWidget* from = QApplication::focusWidget();
        ui::focusNextControl(*from);
        QWidget* now = QApplication::focusWidget();
        // A stop inside a radio group is noted by the button's text, the way the expected list
        // names it; other controls go by object name.
        auto* radio = qobject_cast<QRadioButton*>(now);
        visited << (radio ? radio->text() : now->objectName());
    }
    EXPECT_EQ(visited, expected);
}

TEST_F(FilterWindowTest, EachShowReadsThePayeeModeAgain)
{
    showWindow();
    EXPECT_EQ(window->pVisualizaFornecedorFavorecido, 0);
    // Changes the parameter in the database while the window is open, so the old value of 0 must
    // survive until the window is shown again.
    exec(QStringLiteral("UPDATE VELTA.PARAMETRO_SISTEMA SET VALOR = '1' "
                        "WHERE NOME_PARAMETRO = 'VISUALIZA_FORNECEDOR_FAVORECIDO'"));
    EXPECT_EQ(window->pVisualizaFornecedorFavorecido, 0); // until the next show
    // Showing a widget that is already visible brings no new show event, so without this the
    // parameter would not be read again.
    window->hide();
    showWindow();
    EXPECT_EQ(window->pVisualizaFornecedorFavorecido, 1);
    // The filter handed to the report must follow the value just read, not the one from the first
    // show.
    EXPECT_EQ(window->filtroDosControles().visualizaFornecedorFavorecido, 1);
}

TEST_F(FilterWindowTest, ACurrentCompanyOutsideTheListShowsNoEntryAndTheListStaysOnItsFirstRow)
{
    // Company 3 is not among the entries the list offers, which are 1, 2 and "<Todas>".
    exec(QStringLiteral("BEGIN VELTA.PKG_VELTA.SET_EMPRESA(3); END;"));
    showWindow();
    EXPECT_EQ(window->DBLookupComboBox2->currentIndex(), -1);
    // Code and text come from different places here: the code from the row the list stands on,
    // which is company 1, and the text from the combo box, which shows no entry. A reader of the
    // filter can't take the empty text to mean "all companies".
    EXPECT_EQ(window->filtroDosControles().empresaLocal, 1.0);
    EXPECT_TRUE(window->filtroDosControles().empresaLocalTexto.isEmpty());

    window->DBLookupComboBox2->setCurrentIndex(2); // "<Todas>", as a user picks it
    // Code 0 stands for all companies. Picking an entry moves the list's row as well, so code and
    // text agree again.
    EXPECT_EQ(window->filtroDosControles().empresaLocal, 0.0);
    EXPECT_EQ(window->filtroDosControles().empresaLocalTexto, QStringLiteral("<Todas>"));
}

// ---- lookups

TEST_F(FilterWindowTest, EachLookupPutsTheChosenCodeInItsFieldAndTheFieldShowsItsDescription)
{
    // The pointers to members let one loop press the button and read the field and label of each
    // lookup on the same window.
    struct Case {
        const char* why;
        ui::SpeedButton* TF_RTituloPagarGeral::*button;
        const char* pick;
        QLineEdit* TF_RTituloPagarGeral::*field;
        QLabel* TF_RTituloPagarGeral::*description;
        const char* text;
        const char* caption;
        const char* from; // the statement's table
        // Supplier, bank and parent company move the focus to the field they fill; species and
        // index leave it where it was.
        bool takesFocus;
    };
    using W = TF_RTituloPagarGeral;
    // The pick is the text of the row to choose, which differs from the code that ends up in the
    // field: "Bradesco" puts 237 there. The table names keep the letter case of their statements,
    // because the comparison is case-sensitive and tells the supplier lookup from the parent
    // company one.
    const Case cases[] = {
        {"supplier: the CNPJ column", &W::b_fornecedor, "Beta Serviços", &W::edFornecedor, &W::lbFornecedor,
         "22222222000191", "Beta Serviços", "VELTA_MAT.Fornecedor", true},
        {"bank", &W::b_banco, "Bradesco", &W::edBanco, &W::labelbanco, "237", "Bradesco", "VELTA_FIN.Banco", true},
        {"species", &W::b_especie, "Nota Fiscal", &W::edEspecie, &W::labelespecie, "NF", "Nota Fiscal",
         "VELTA_FIN.Especie_Titulo", false},
        {"index", &W::b_indice, "DOLAR", &W::edIndice, &W::labelindice, "2", "DOLAR", "VELTA_FIN.Indice", false},
        {"parent company", &W::SpeedButton1, "Alfa Matriz Ltda", &W::Edit1, &W::Label11, "11111111000191",
         "Alfa Matriz Ltda", "velta_mat.fornecedor", true},
    };
    showWindow();
    TF_RTituloPagarGeral& w = *window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Puts the focus on a control no lookup uses, so that a lookup which moves it can be told
        // from one that doesn't.
        w.ComboBox1->setFocus();
        // The answer must be in place before the click, since the lookup opens, is answered and
        // closes before click() returns.
        answerLookup(QString::fromUtf8(c.pick));
        (w.*c.button)->click();
        EXPECT_TRUE(lookupSql.contains(QString::fromUtf8(c.from))) << lookupSql.toStdString();
        EXPECT_EQ((w.*c.field)->text(), QString::fromUtf8(c.text));
        EXPECT_EQ((w.*c.description)->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w.focusWidget(), c.takesFocus ? static_cast<QWidget*>(w.*c.field) : w.ComboBox1);
    }
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(FilterWindowTest, LookupsListOnlyWhatTheUserMayChoose)
{
    TF_RTituloPagarGeral& w = *window;
    // An empty answer cancels the lookup, but the rows it offered are still recorded in "listed".
    // That is all this test needs, so the one answer serves the lookups below.
    answerLookup(QString());
    w.b_especie->click();
    EXPECT_EQ(listed, (QStringList{"DUP", "NF"})); // BOL is no species of this user

    w.SpeedButton1->click();
    EXPECT_EQ(listed, QStringList{"11111111000191"}); // only a CNPJ some supplier names as parent

    // The parent company typed, even unchecked, narrows the suppliers.
    w.Edit1->setText(QStringLiteral("11111111000191"));
    w.b_fornecedor->click();
    // Which suppliers are offered matters here, not their order.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"Alfa Filial Ltda", "Alfa Matriz Ltda"}));
    // Blanks count as no parent company, so all three suppliers are offered again.
    w.Edit1->setText(QStringLiteral("   "));
    w.b_fornecedor->click();
    EXPECT_EQ(listed.size(), 3);
    // Pasted into the statement, this text would make the condition true for every supplier;
    // compared as a value it matches none.
    w.Edit1->setText(QStringLiteral("1' OR '1'='1"));
    w.b_fornecedor->click();
    EXPECT_TRUE(listed.isEmpty()) << "the typed text is a literal, not SQL";
    // Rules out that the empty list above came from a statement that failed.
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(FilterWindowTest, TheCompanyLookupHidesListedCompaniesAndAppendsALine)
{
    showWindow();
    TF_RTituloPagarGeral& w = *window;
    // A line that is no number is put in the hidden list as 0.
    w.MemoFilial->setPlainText(QStringLiteral(" 1 \nxyz\n\n"));
    answerLookup(QStringLiteral("Filial Beta S.A."));
    w.b_filial->click();
    EXPECT_EQ(listed, QStringList{"2"}); // 1 is listed already and 3 is not the user's
    // The text ended in a line break, so the code goes on the empty last line without another
    // break. The lines typed before it stay as they were, blanks around the 1 included.
    EXPECT_EQ(w.MemoFilial->toPlainText(), QStringLiteral(" 1 \nxyz\n\n2"));
    EXPECT_EQ(w.focusWidget(), w.MemoFilial);

    // Reads the hidden companies straight from the table the lookup fills, under key 1.
    db::Query chave1;
    chave1.setSqlText(QStringLiteral("SELECT NUMERO FROM VELTA.CLAUSULA_IN WHERE CHAVE = 1 ORDER BY NUMERO"));
    chave1.open();
    QStringList numeros;
    for (chave1.first(); !chave1.eof(); chave1.next())
        numeros << chave1.field(0).asString();
    // " 1 " is trimmed to 1 and "xyz" becomes 0. The empty lines add no further entry.
    EXPECT_EQ(numeros, (QStringList{"0", "1"}));

    // Company 1 was hidden a moment ago. It can be picked again only because the hidden list is
    // rebuilt from the text at each click, not added to.
    w.MemoFilial->clear();
    answerLookup(QStringLiteral("Matriz Alfa Ltda"));
    w.b_filial->click();
    EXPECT_EQ(w.MemoFilial->toPlainText(), QStringLiteral("1")); // no empty first line
}

TEST_F(FilterWindowTest, ACancelledLookupChangesNothing)
{
    TF_RTituloPagarGeral& w = *window;
    // Code and description are set directly, without leaving the field, so only the lookup could
    // change them afterwards.
    w.edBanco->setText(QStringLiteral("1"));
    w.labelbanco->setText(QStringLiteral("Banco do Brasil S.A."));
    answerLookup(QString());
    w.b_banco->click();
    w.b_filial->click();
    // Two windows were opened, so the fields below are unchanged because the lookups were
    // cancelled and not because the buttons did nothing.
    EXPECT_EQ(modal->windows.size(), 2u);
    EXPECT_EQ(w.edBanco->text(), QStringLiteral("1"));
    EXPECT_EQ(w.labelbanco->text(), QStringLiteral("Banco do Brasil S.A."));
    EXPECT_TRUE(w.MemoFilial->toPlainText().isEmpty());
}

// ---- exit checks

TEST_F(FilterWindowTest, CodeFieldsShowTheirDescriptionWhenLeft)
{
    struct Case {
        const char* why;
        QLineEdit* TF_RTituloPagarGeral::*field;
        QLabel* TF_RTituloPagarGeral::*description;
        const char* typed;
        const char* caption;
    };
    using W = TF_RTituloPagarGeral;
    // Bank and index treat empty and "0" as all, comparing the text and not the number: "00" is
    // searched as a code and finds nothing. An unknown bank or index just empties the description;
    // refusals that show a message have tests of their own. The parent company is trimmed first,
    // so blanks mean all there.
    const Case cases[] = {
        {"bank", &W::edBanco, &W::labelbanco, "237", "Bradesco"},
        {"bank 0: all", &W::edBanco, &W::labelbanco, "0", "< Todos >"},
        {"bank empty: all", &W::edBanco, &W::labelbanco, "", "< Todos >"},
        {"bank unknown: empty, no message", &W::edBanco, &W::labelbanco, "999", ""},
        {"bank 00 is a code, not all", &W::edBanco, &W::labelbanco, "00", ""},
        {"index", &W::edIndice, &W::labelindice, "2", "DOLAR"},
        {"index unknown: empty, no message", &W::edIndice, &W::labelindice, "77", ""},
        {"index 0: all", &W::edIndice, &W::labelindice, "0", "< Todos >"},
        {"supplier", &W::edFornecedor, &W::lbFornecedor, "11111111000272", "Alfa Filial Ltda"},
        {"supplier empty: all", &W::edFornecedor, &W::lbFornecedor, "", "< Todos >"},
        {"species", &W::edEspecie, &W::labelespecie, "DUP", "Duplicata"},
        {"species empty: all", &W::edEspecie, &W::labelespecie, "", "< Todos >"},
        {"parent company", &W::Edit1, &W::Label11, "11111111000191", "Alfa Matriz Ltda"},
        {"parent company blank: all", &W::Edit1, &W::Label11, "  ", "< Todos >"},
    };
    showWindow();
    TF_RTituloPagarGeral& w = *window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        (w.*c.description)->setText(QStringLiteral("antes"));
        (w.*c.field)->setText(QString::fromUtf8(c.typed));
        // The description was set to "antes" beforehand, so even the "all" cases pass only if the
        // exit check has written the label.
        tabFrom(*(w.*c.field));
        EXPECT_EQ((w.*c.description)->text(), QString::fromUtf8(c.caption));
    }
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(FilterWindowTest, AnUnknownSupplierIsRefusedWithAnErrorBoxButNoAbort)
{
    showWindow();
    TF_RTituloPagarGeral& w = *window;
    for (const char* typed : {"99999999000199", "   "}) { // blanks are searched as typed
        SCOPED_TRACE(typed);
        // The list is emptied for each value, so that the count below is that of a single refusal.
        messages->shown.clear();
        w.lbFornecedor->setText(QStringLiteral("Beta Serviços"));
        w.edFornecedor->setText(QString::fromLatin1(typed));
        tabFrom(*w.edFornecedor);
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].icon, Icon::Error);
        EXPECT_EQ(messages->shown[0].text, QStringLiteral("Nenhum fornecedor cadastrado com o CNPJ informado!"));
        // The focus returns to the field with the text still in it, ready for correction. The
        // description is not touched and goes on naming the previous supplier.
        EXPECT_EQ(QApplication::focusWidget(), w.edFornecedor);
        EXPECT_EQ(w.edFornecedor->text(), QString::fromLatin1(typed));
        EXPECT_EQ(w.lbFornecedor->text(), QStringLiteral("Beta Serviços"));
        // Called directly because this refusal differs from those of species and parent company:
        // the box is shown, but the handler returns normally.
        EXPECT_NO_THROW(w.edFornecedorExit(w.edFornecedor));
    }
}

TEST_F(FilterWindowTest, ASpeciesTheUserMayNotUseIsClearedWithAWarningAndAborts)
{
    showWindow();
    TF_RTituloPagarGeral& w = *window;
    w.labelespecie->setText(QStringLiteral("Duplicata"));
    // One of these is a species kept from this user, the other a made-up code, and both must get
    // the same warning.
    for (const char* refused : {"BOL", "XYZ"}) {
        SCOPED_TRACE(refused);
        messages->shown.clear();
        w.edEspecie->setText(QString::fromLatin1(refused));
        // The handler is called directly so that the exception reaches the test. The species must
        // be set anew on each pass, as the refusal clears the field.
        EXPECT_THROW(w.edEspecieExit(w.edEspecie), ui::Abort);
        EXPECT_TRUE(w.edEspecie->text().isEmpty());
        // A refusal clears the code but not its description, so the label still shows the last
        // accepted species.
        EXPECT_EQ(w.labelespecie->text(), QStringLiteral("Duplicata"));
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].icon, Icon::Warning);
        EXPECT_EQ(messages->shown[0].text,
                  QStringLiteral("Espécie de Título não permitida para o usuário! Por favor, verifique!"));
    }
    // "0" is let through unchanged.
    messages->shown.clear();
    w.edEspecie->setText(QStringLiteral("0"));
    EXPECT_NO_THROW(w.edEspecieExit(w.edEspecie));
    EXPECT_EQ(w.edEspecie->text(), QStringLiteral("0"));
    // For bank and index a "0" sets the description to "all"; here the label is left as it was.
    EXPECT_EQ(w.labelespecie->text(), QStringLiteral("Duplicata"));
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(FilterWindowTest, ACnpjThatIsNoParentCompanysEmptiesTheCaptionWithAnErrorBoxAndAborts)
{
    showWindow();
    TF_RTituloPagarGeral& w = *window;
    w.Edit1->setText(QStringLiteral(" 11111111000272 ")); // a branch: no supplier names it as parent
    w.Edit1->setFocus();
    // The check runs from the change of focus, and its abort does not come out of setFocus, so the
    // test goes on to look at what it left behind.
    w.ComboBox1->setFocus(); // leaving runs the check
    // Unlike the supplier check, which keeps the old description, this one empties the label when
    // it refuses the code.
    EXPECT_TRUE(w.Label11->text().isEmpty());
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].icon, Icon::Error);
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("Este CNPJ não pertence a uma matriz!"));
    EXPECT_EQ(QApplication::focusWidget(), w.Edit1);
    // The direct call shows the abort that the change of focus above kept to itself. It stands
    // after the count of messages because it refuses the same CNPJ a second time.
    EXPECT_THROW(w.Edit1Exit(w.Edit1), ui::Abort);

    // Trimmed before it is compared.
    w.Edit1->setText(QStringLiteral(" 11111111000191 "));
    EXPECT_NO_THROW(w.Edit1Exit(w.Edit1));
    EXPECT_EQ(w.Label11->text(), QStringLiteral("Alfa Matriz Ltda"));
}

TEST_F(FilterWindowTest, ADateThatIsNoDateIsRefusedWhereItWasTypedAndKeptForCorrection)
{
    using W = TF_RTituloPagarGeral;
    // Holds a pointer to the date field, what is typed into it and how the field then displays it,
    // which is also the text the refusal quotes.
    struct Case {
        const char* why;
        DateEdit* W::*field;
        const char* typed; // from the field's first position, into a blank field
        const char* shown;
    };
    // Only digits are typed, and the field supplies the separators: "31022026" shows as
    // 31/02/2026. The last case stops after four digits, so the year keeps its four blanks.
    const Case cases[] = {
        {"start: 31 February", &W::AdrockDateTimeEdit1, "31022026", "31/02/2026"},
        {"end: month 13", &W::AdrockDateTimeEdit2, "01132026", "01/13/2026"},
        {"base date: no year", &W::AdrockDateTimeEdit3, "3112", "31/12/____"},
    };
    showWindow();
    W& w = *window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DateEdit& field = *(w.*c.field);
        const QString refusal = QStringLiteral("Data inválida: ") + QString::fromLatin1(c.shown);
        // Both ends of the period are made valid for each case, so that a run can be refused only
        // for the field under test.
        w.AdrockDateTimeEdit1->setDate(QDate(2024, 3, 1));
        w.AdrockDateTimeEdit2->setDate(QDate(2024, 3, 31));
        // Must come after the two dates above, because in the first two cases the field is one of
        // them and has to be blank again.
        field.setDate(std::nullopt);
        field.setFocus(Qt::TabFocusReason);
        // Digits go in at the cursor, so it has to stand on the first position for the day to come
        // first.
        field.setCursorPosition(0);
        QTest::keyClicks(&field, QString::fromLatin1(c.typed));
        messages->shown.clear();

        // Leaving the field says why, where the date was typed.
        QTest::keyClick(&field, Qt::Key_Tab);
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].icon, Icon::Error);
        EXPECT_EQ(messages->shown[0].text, refusal);
        EXPECT_EQ(QApplication::focusWidget(), &field);
        // The impossible date stays on display as typed instead of being blanked or turned into a
        // nearby valid one.
        EXPECT_EQ(field.displayText(), QString::fromLatin1(c.shown));

        // A run asked for meanwhile stops at the same refusal, not at the
        // dates the run misses.
        w.B_Visualiza->click();
        // One refusal comes from the Tab above and one from the button. A third message would mean
        // the run went on to its own checks.
        EXPECT_EQ(messages->texts(), (QStringList{refusal, refusal}));
        // The report's query was not opened, so the run stopped before reading any titles.
        EXPECT_FALSE(w.Queries.Q_Relatorio.active());
        EXPECT_EQ(field.displayText(), QString::fromLatin1(c.shown));

        // Corrected, the field is left without a word.
        messages->shown.clear();
        field.setFocus(Qt::TabFocusReason);
        // Typing from the first position overwrites the refused date: the eight digits 15032024
        // replace it with 15/03/2024.
        field.setCursorPosition(0);
        QTest::keyClicks(&field, QStringLiteral("15032024"));
        QTest::keyClick(&field, Qt::Key_Tab);
        EXPECT_TRUE(messages->shown.empty());
        // With the date accepted, Tab moves on as usual; the refusals above held the focus in the
        // field.
        EXPECT_NE(QApplication::focusWidget(), &field);
        EXPECT_EQ(field.date(), QDate(2024, 3, 15));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(FilterWindowTest, ARefusedExitStopsTheRunItPrecedes)
{
    showWindow();
    TF_RTituloPagarGeral& w = *window;
    // With a valid period set, the species is the one thing left to refuse.
    w.AdrockDateTimeEdit1->setDate(QDate(2024, 3, 1));
    w.AdrockDateTimeEdit2->setDate(QDate(2024, 3, 31));
    w.edEspecie->setFocus();
    // Set once the field already has the focus, so the code is still unchecked when the button is
    // pressed.
    w.edEspecie->setText(QStringLiteral("BOL"));
    w.B_Visualiza->click();
    // One message and no more: after the refusal the run adds none of its own.
    EXPECT_EQ(messages->texts(),
              QStringList{"Espécie de Título não permitida para o usuário! Por favor, verifique!"});
    EXPECT_FALSE(w.Queries.Q_Relatorio.active());
}

// ---- keys

TEST_F(FilterWindowTest, F3PressesTheLookupButtonWithOrWithoutShiftOrCtrl)
{
    // Each field's own lookup: told apart by the statement's table.
    const std::pair<QWidget*, const char*> fields[] = {
        {window->edFornecedor, "VELTA_MAT.Fornecedor"}, {window->edBanco, "VELTA_FIN.Banco"},
        {window->edEspecie, "VELTA_FIN.Especie_Titulo"}, {window->edIndice, "VELTA_FIN.Indice"},
        {window->Edit1, "velta_mat.fornecedor f, velta_ven.entidade e"}, {window->MemoFilial, "velta_fis.empresa"},
    };
    // The four combinations over the six fields make 24 key presses, the number of lookup windows
    // expected at the end.
    const Qt::KeyboardModifiers held[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                          Qt::ShiftModifier | Qt::ControlModifier};
    showWindow();
    answerLookup(QString());
    for (const auto& [field, from] : fields) {
        for (Qt::KeyboardModifiers modifiers : held) {
            SCOPED_TRACE(field->objectName().toStdString() + " modifiers " + std::to_string(modifiers.toInt()));
            // Cleared before each press, or a key that opened nothing would pass on the statement
            // of the press before it.
            lookupSql.clear();
            field->setFocus();
            QTest::keyClick(field, Qt::Key_F3, modifiers);
            EXPECT_TRUE(lookupSql.contains(QString::fromUtf8(from))) << lookupSql.toStdString();
        }
    }
    // The exact total shows that no press opened a second window.
    EXPECT_EQ(modal->windows.size(), std::size(fields) * std::size(held));
    // F3 in a field without a lookup does nothing.
    window->ComboBox1->setFocus();
    QTest::keyClick(window->ComboBox1, Qt::Key_F3);
    EXPECT_EQ(modal->windows.size(), std::size(fields) * std::size(held));
}

TEST_F(FilterWindowTest, BankAndIndexTakeOnlyDigitsFromTheKeyboard)
{
    showWindow();
    for (QLineEdit* field : {window->edBanco, window->edIndice}) {
        SCOPED_TRACE(field->objectName().toStdString());
        field->clear();
        field->setFocus();
        // The letters, the blank, the minus sign and the separators are dropped one by one,
        // leaving 2, 3 and 7.
        QTest::keyClicks(field, QStringLiteral("2a3 -,.x7"));
        EXPECT_EQ(field->text(), QStringLiteral("237"));
        // An accented letter has no ASCII key to click, so it is sent as an event that carries the
        // text with an unknown key. The field has to refuse it by its text.
        QTest::sendKeyEvent(QTest::KeyAction::Click, field, Qt::Key_unknown, QStringLiteral("é"), Qt::NoModifier);
        EXPECT_EQ(field->text(), QStringLiteral("237"));
        // Backspace takes the 7 off 237; Home and Delete then take the 2, which leaves 3.
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), QStringLiteral("23"));
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClick(field, Qt::Key_Delete); // editing keys still work
        EXPECT_EQ(field->text(), QStringLiteral("3"));
    }
    // Pasting bypasses the key filter; the exit check then finds nothing.
    QApplication::clipboard()->setText(QStringLiteral("1x"));
    window->edBanco->clear();
    window->edBanco->paste();
    EXPECT_EQ(window->edBanco->text(), QStringLiteral("1x"));
    tabFrom(*window->edBanco);
    EXPECT_TRUE(window->labelbanco->text().isEmpty());
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(FilterWindowTest, EnterMovesToTheNextFieldExceptInTheCompanyList)
{
    showWindow();
    TF_RTituloPagarGeral& w = *window;
    w.edFornecedor->setFocus();
    // Return does here what Tab does: from the supplier it goes on to the bank, the next stop in
    // the tab order.
    QTest::keyClick(w.edFornecedor, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.edBanco);

    w.MemoFilial->setFocus();
    QTest::keyClicks(w.MemoFilial, QStringLiteral("1"));
    // The company list holds one code per line, so Return has to stay in the field and break the
    // line.
    QTest::keyClick(w.MemoFilial, Qt::Key_Return);
    QTest::keyClicks(w.MemoFilial, QStringLiteral("2"));
    EXPECT_EQ(QApplication::focusWidget(), w.MemoFilial);
    EXPECT_EQ(w.MemoFilial->toPlainText(), QStringLiteral("1\n2"));
}

// ---- situation and approval

TEST_F(FilterWindowTest, TheSituationDecidesTheApprovalChoiceForSettledAndAllTitles)
{
    struct Step {
        int situacao;   // clicked by the user
        int aprovacao;  // then
        bool enabled;
    };
    showWindow();
    TF_RTituloPagarGeral& w = *window;
    // Starts from "Aprovações Pendentes" so that the first step has a choice to override; from
    // "Aprovados" it would prove nothing.
    w.rgAprovacao->button(1)->click(); // "Aprovações Pendentes"
    const Step steps[] = {
        {1, 0, false}, // Liquidados: approved ones only
        {0, 0, true},  // Pendentes again: free, keeping "Aprovados"
        {2, 2, false}, // Todos: both
        {0, 2, true},
        {1, 0, false},
        {2, 2, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(w.rgSituacao->button(s.situacao)->text().toStdString());
        w.rgSituacao->button(s.situacao)->click();
        EXPECT_EQ(w.rgAprovacao->itemIndex(), s.aprovacao);
        EXPECT_EQ(w.rgAprovacao->isEnabled(), s.enabled);
        // The filter's approval values must have the same numbers as the items of the group, so
        // reordering the items would change what the report is asked for.
        EXPECT_EQ(static_cast<int>(w.filtroDosControles().aprovacao), s.aprovacao);
    }
    // Set from code it couples the same way.
    w.rgSituacao->setItemIndex(0);
    // Possible because "Pendentes" was set just before and leaves the approval free. It gives the
    // next line a choice to override.
    w.rgAprovacao->setItemIndex(1);
    w.rgSituacao->setItemIndex(1);
    EXPECT_EQ(w.rgAprovacao->itemIndex(), 0);
    EXPECT_FALSE(w.rgAprovacao->isEnabled());
}

} // namespace
