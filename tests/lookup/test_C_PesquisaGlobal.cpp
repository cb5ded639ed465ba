// The single-choice lookup on the embedded database, driven offscreen.

#include "LookupTesting.h"

#include "lookup/C_PesquisaGlobal.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using lookuptest::LookupTest;

// Suppliers' trade names (stored upper-case); supplier 30 has none.
const QString kSuppliers = QStringLiteral(
    "select codigo_fornecedor \"Código\", nome_fantasia \"Fantasia\"\n"
    "  from velta_mat.fornecedor\n"
    " where nome_fantasia like :WordSearch\n");

class SingleChoice : public LookupTest {
protected:
    SingleChoice()
    {
        dialog.Query.setSqlText(kSuppliers);
        dialog.ResultField = 2;
        dialog.WordSearch = true;
    }

    void search(QRadioButton* mode, const QString& text)
    {
        mode->setChecked(true);
        dialog.Word_Search->setText(text);
        dialog.B_Pesquisa->click();
    }
    QString bound() { return dialog.Query.paramByName(QStringLiteral("WordSearch")).value().toString(); }

    TF_PesquisaGlobal dialog;
};

TEST_F(SingleChoice, SearchPatternFollowsTheCheckedModeAndReachesTheDatabaseBound)
{
    struct Case {
        const char* why;
        int mode; // 1 Conteúdo, 2 Iniciado por, 3 Finalizado por
        const char* typed;
        const char* pattern;
        QStringList codes;
    };
    const Case cases[] = {
        {"empty with Conteúdo: every non-null name", 1, "", "%%", {"10", "20", "40"}},
        {"empty with Iniciado por", 2, "", "%", {"10", "20", "40"}},
        {"empty with Finalizado por", 3, "", "%", {"10", "20", "40"}},
        {"blanks trimmed, upper-cased, at the start", 2, "  abc ", "ABC%", {"10"}},
        {"contained", 1, "abc", "%ABC%", {"10", "20", "40"}},
        {"at the start", 2, "x", "X%", {"20"}},
        {"at the end", 3, "Ta abc", "%TA ABC", {"40"}},
    };
    whileOpen([&](QWidget&) {
        const QString statement = dialog.Query.sqlText();
        EXPECT_EQ(bound(), QStringLiteral("%%")); // the first display
        EXPECT_EQ(columnTexts(*dialog.DBGrid1, 0), (QStringList{"10", "20", "40"}));
        QRadioButton* modes[] = {dialog.RadioButton1, dialog.RadioButton2, dialog.RadioButton3};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.why);
            search(modes[c.mode - 1], QString::fromUtf8(c.typed));
            EXPECT_EQ(bound(), QString::fromUtf8(c.pattern));
            EXPECT_EQ(columnTexts(*dialog.DBGrid1, 0), c.codes);
            EXPECT_EQ(dialog.Query.sqlText(), statement); // only the value changed
        }
    });
    dialog.Open();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(SingleChoice, QuotesPercentSignsAndStatementsTypedStayInTheBoundValue)
{
    const QString typed[] = {QStringLiteral("d'a"), QStringLiteral("50%"),
                             QStringLiteral("'; DROP TABLE VELTA_MAT.FORNECEDOR; --")};
    whileOpen([&](QWidget&) {
        for (const QString& text : typed) {
            SCOPED_TRACE(text.toStdString());
            search(dialog.RadioButton1, text);
            EXPECT_EQ(bound(), QLatin1Char('%') + text.trimmed().toUpper() + QLatin1Char('%'));
            EXPECT_FALSE(dialog.Query.sqlText().contains(text.trimmed().toUpper()));
        }
        search(dialog.RadioButton1, QString());
        EXPECT_EQ(dialog.Query.recordCount(), 3); // the table is still there
    });
    dialog.Open();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(SingleChoice, AcceptingReturnsTheResultColumnAndKeepsTheRowCancellingKeepsThePrevious)
{
    whileOpen([&](QWidget&) {
        dialog.DBGrid1->setCurrentIndex(dialog.DBGrid1->model()->index(1, 0)); // supplier 20
        dialog.B_OK->click();
    });
    EXPECT_EQ(dialog.Open().toString(), QStringLiteral("XABC"));
    EXPECT_FALSE(dialog.Query.active());
    EXPECT_EQ(dialog.GetResults(1).toInt32(), 20);
    EXPECT_EQ(dialog.GetResults(2).toString(), QStringLiteral("XABC"));
    EXPECT_THROW(dialog.GetResults(3), std::out_of_range);
    EXPECT_THROW(dialog.GetResults(0), std::out_of_range);

    whileOpen([&](QWidget&) { dialog.B_Cancela->click(); });
    EXPECT_TRUE(dialog.Open().isNull());
    EXPECT_FALSE(dialog.Query.active());
    EXPECT_EQ(dialog.GetResults(1).toInt32(), 20);
}

TEST_F(SingleChoice, WithoutWordSearchThePanelIsHiddenAndTheParameterLeftAlone)
{
    dialog.Query.setSqlText(QStringLiteral("select codigo_banco, nome from velta_fin.banco order by codigo_banco"));
    dialog.WordSearch = false;
    whileOpen([&](QWidget&) {
        EXPECT_FALSE(dialog.Panel1->isVisible());
        EXPECT_FALSE(dialog.Pesquisar1->isEnabled());
        EXPECT_EQ(dialog.Query.recordCount(), 8);
        dialog.OK1->trigger();
    });
    EXPECT_EQ(dialog.Open().toString(), QStringLiteral("Banco do Brasil S.A."));
}

TEST_F(SingleChoice, AMissingWordSearchParameterReachesTheErrorHandling)
{
    dialog.Query.setSqlText(QStringLiteral("select nome from velta_fin.banco"));
    whileOpen([&](QWidget&) { dialog.B_Cancela->click(); });
    EXPECT_TRUE(dialog.Open().isNull());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("WordSearch"), Qt::CaseInsensitive)) << errors.first().toStdString();
}

TEST_F(SingleChoice, TitleClicksSortAscendingThenDescendingAndKeepTheFilter)
{
    whileOpen([&](QWidget&) {
        search(dialog.RadioButton1, QStringLiteral("abc"));
        dialog.DBGrid1TitleClick(1);
        EXPECT_EQ(columnTexts(*dialog.DBGrid1, 1), (QStringList{"ABC", "DELTA ABC", "XABC"}));
        EXPECT_TRUE(dialog.Query.sqlText().contains(
            QStringLiteral("where nome_fantasia like :WordSearch order by \"Fantasia\" ASC /* ORDER ASC */")))
            << dialog.Query.sqlText().toStdString();
        dialog.DBGrid1TitleClick(1);
        EXPECT_EQ(columnTexts(*dialog.DBGrid1, 1), (QStringList{"XABC", "DELTA ABC", "ABC"}));
        EXPECT_EQ(bound(), QStringLiteral("%ABC%")); // the parameter kept its value
        dialog.DBGrid1TitleClick(0);
        EXPECT_EQ(columnTexts(*dialog.DBGrid1, 0), (QStringList{"10", "20", "40"}));
    });
    dialog.Open();
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(SingleChoice, ARejectedSortShowsErrorNoFiltroAndRestoresTheText)
{
    // The first "where" of this text sits inside a column label, so the
    // re-written text renames the column and cannot order by it.
    const QString text = QStringLiteral("select nome \"NOWHERE_X\" from velta_fin.banco");
    dialog.Query.setSqlText(text);
    dialog.WordSearch = false;
    whileOpen([&](QWidget&) {
        dialog.DBGrid1TitleClick(0);
        EXPECT_EQ(dialog.Query.sqlText(), text);
        EXPECT_TRUE(dialog.Query.active());
        EXPECT_EQ(dialog.Query.recordCount(), 8);
    });
    dialog.Open();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown.front().icon, ui::MessageBoxes::Icon::Error);
    EXPECT_EQ(messages->shown.front().text, QStringLiteral("Erro no filtro!"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

} // namespace
