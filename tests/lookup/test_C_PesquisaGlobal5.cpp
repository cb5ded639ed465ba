// The word-search lookups TF_PesquisaGlobal5 and TF_PesquisaGlobal2 on the
// embedded database, driven offscreen.

#include "LookupTesting.h"

#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace {

using lookuptest::LookupTest;

const QString kBanks =
    QStringLiteral("select Codigo_Banco \"Código\", Nome \"Nome\" from VELTA_FIN.Banco");

class WordSearch : public LookupTest {
protected:
    static void searchFor(WordSearchLookup& d, const QString& operador, const QString& text,
                          QRadioButton* caseRule = nullptr)
    {
        d.ComboBox2->setCurrentText(operador);
        (caseRule ? caseRule : d.RadioMaiuscula)->setChecked(true);
        d.Word_Search->setText(text);
        d.Pesquisar1->trigger();
    }
    static QString condition(const db::Query& q) { return q.sql().at(q.sql().indexOf("/* Clausula WHERE */") + 1); }
    static QString bound(db::Query& q) { return q.paramByName(QStringLiteral("ValorPesquisa")).value().toString(); }
};

TEST_F(WordSearch, DefaultFieldAndOperatorPreselectTheListsOfEachDialog)
{
    TF_PesquisaGlobal5 five;
    whileOpen([&](QWidget&) {
        EXPECT_EQ(five.ComboBox1->currentText(), QStringLiteral("Nome"));
        EXPECT_EQ(five.ComboBox2->currentText(), QStringLiteral("Contendo"));
        EXPECT_EQ(five.Tag, 1);
        EXPECT_TRUE(five.Word_Search->hasFocus());
    });
    five.Open(kBanks, 1, 2, 3, pgWordSearch, QString());

    TF_PesquisaGlobal2 two;
    whileOpen([&](QWidget&) {
        EXPECT_EQ(two.ComboBox1->currentText(), QStringLiteral("Código"));
        EXPECT_EQ(two.ComboBox2->currentText(), QStringLiteral("Finalizado"));
        EXPECT_TRUE(two.B_Pesquisa->isEnabled());
    });
    two.Open(kBanks, 1, 1, 3, pgWordSearch);

    whileOpen([&](QWidget&) {
        EXPECT_EQ(two.ComboBox1->currentIndex(), -1); // outside the list: nothing selected
        EXPECT_EQ(two.ComboBox2->currentIndex(), -1);
    });
    two.Open(kBanks, 1, 3, 10, pgWordSearch);
}

TEST_F(WordSearch, UpperCaseContainingFindsTheNamesHoldingBanAccentedOnesIncluded)
{
    TF_PesquisaGlobal5 dialog;
    whileOpen([&](QWidget&) {
        EXPECT_EQ(dialog.Query.recordCount(), 8);
        searchFor(dialog, QStringLiteral("Contendo"), QStringLiteral("ban"));
        EXPECT_EQ(condition(dialog.Query), QStringLiteral("WHERE Upper(\"Nome\") LIKE :ValorPesquisa"));
        EXPECT_EQ(bound(dialog.Query), QStringLiteral("%BAN%"));
        EXPECT_EQ(columnTexts(*dialog.DBGrid1, 1),
                  (QStringList{"Banco do Brasil S.A.", "Banrisul", "Itaú Unibanco", "Banco Safra", "Citibank"}));
        EXPECT_TRUE(dialog.isVisible()); // several rows: the dialog stays
        EXPECT_EQ(dialog.DBGrid1->currentIndex().row(), 0);
    });
    EXPECT_TRUE(dialog.Open(kBanks, 1, 2, 3, pgWordSearch, QStringLiteral("Código")).isNull());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(WordSearch, CaseRulesAndComparisons)
{
    struct Case {
        const char* why;
        const char* operador;
        const char* typed;
        int caseRule; // 0 upper, 1 lower, 2 identical
        const char* condition;
        const char* pattern;
        QStringList codes;
    };
    const Case cases[] = {
        {"lower-case, starting", "Iniciado", "BAN", 1, "WHERE Lower(\"Nome\") LIKE :ValorPesquisa", "ban%",
         {"1", "41", "422"}},
        {"identical, ending", "Finalizado", "bank", 2, "WHERE \"Nome\" LIKE :ValorPesquisa", "%bank", {"745"}},
        {"identical is case-sensitive", "Contendo", "BAN", 2, "WHERE \"Nome\" LIKE :ValorPesquisa", "%BAN%", {}},
        {"only blanks keep every row", "Contendo", "   ", 0, "WHERE Upper(\"Nome\") LIKE :ValorPesquisa", "%%",
         {"1", "21", "41", "104", "237", "341", "422", "745"}},
    };
    TF_PesquisaGlobal2 dialog;
    whileOpen([&](QWidget&) {
        QRadioButton* rules[] = {dialog.RadioMaiuscula, dialog.RadioMinuscula, dialog.RadioIdentico};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.why);
            searchFor(dialog, QString::fromUtf8(c.operador), QString::fromUtf8(c.typed), rules[c.caseRule]);
            EXPECT_EQ(condition(dialog.Query), QString::fromUtf8(c.condition));
            EXPECT_EQ(bound(dialog.Query), QString::fromUtf8(c.pattern));
            EXPECT_EQ(columnTexts(*dialog.DBGrid1, 0), c.codes);
        }
        // A relational comparison with a number column.
        dialog.ComboBox1->setCurrentText(QStringLiteral("Código"));
        searchFor(dialog, QStringLiteral(">="), QStringLiteral(" 400 "), dialog.RadioIdentico);
        EXPECT_EQ(condition(dialog.Query), QStringLiteral("WHERE \"Código\" >= :ValorPesquisa"));
        EXPECT_EQ(columnTexts(*dialog.DBGrid1, 0), (QStringList{"422", "745"}));
    });
    dialog.Open(kBanks + QStringLiteral(" order by 1"), 1, 2, 1, pgWordSearch);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(WordSearch, TypedQuotesPercentSignsAndStatementsOnlyChangeTheBoundPattern)
{
    TF_PesquisaGlobal5 dialog;
    const QString typed[] = {QStringLiteral("d'a"), QStringLiteral("100%"),
                             QStringLiteral("'; DROP TABLE VELTA_FIN.BANCO; --")};
    whileOpen([&](QWidget&) {
        for (const QString& text : typed) {
            SCOPED_TRACE(text.toStdString());
            searchFor(dialog, QStringLiteral("Contendo"), text);
            EXPECT_EQ(bound(dialog.Query), QLatin1Char('%') + text.toUpper() + QLatin1Char('%'));
            EXPECT_FALSE(dialog.Query.sqlText().contains(text.toUpper()));
            EXPECT_EQ(condition(dialog.Query), QStringLiteral("WHERE Upper(\"Nome\") LIKE :ValorPesquisa"));
        }
        searchFor(dialog, QStringLiteral("Contendo"), QString());
        EXPECT_EQ(dialog.Query.recordCount(), 8); // the table is still there
    });
    dialog.Open(kBanks, 1, 2, 3, pgWordSearch, QString());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(WordSearch, ASingleRowSearchAcceptsInFiveOnlyAndTwoRowsStayOnTheFirst)
{
    TF_PesquisaGlobal5 five;
    whileOpen([&](QWidget&) { searchFor(five, QStringLiteral("Contendo"), QStringLiteral("brades")); });
    EXPECT_EQ(five.Open(kBanks, 1, 2, 3, pgWordSearch, QString()).toInt32(), 237);
    EXPECT_EQ(five.modalResult(), LookupDialog::ModalResult::OK);
    EXPECT_FALSE(five.Query.active());

    TF_PesquisaGlobal2 two;
    whileOpen([&](QWidget&) {
        searchFor(two, QStringLiteral("Contendo"), QStringLiteral("brades"));
        EXPECT_TRUE(two.isVisible());
        EXPECT_EQ(two.Query.recordCount(), 1);
        two.B_Cancela->click();
    });
    EXPECT_TRUE(two.Open(kBanks, 1, 2, 1, pgWordSearch).isNull());
}

TEST_F(WordSearch, AcceptingByDoubleClickAndEnterReturnsTheResultColumnOfTheCurrentRow)
{
    TF_PesquisaGlobal5 dialog;
    whileOpen([&](QWidget&) {
        dialog.DBGrid1->setCurrentIndex(dialog.DBGrid1->model()->index(2, 0));
        dialog.DBGrid1DblClick(dialog.DBGrid1);
    });
    EXPECT_EQ(dialog.Open(kBanks, 2, 2, 3, pgWordSearch, QStringLiteral("Código")).toString(),
              QStringLiteral("Banrisul"));

    whileOpen([&](QWidget&) {
        dialog.DBGrid1->setCurrentIndex(dialog.DBGrid1->model()->index(1, 0));
        dialog.DBGrid1->setFocus();
        QTest::keyClick(dialog.DBGrid1, Qt::Key_Return);
    });
    const db::Variant chosen = dialog.Open(kBanks, 1, 2, 3, pgSingle, QStringLiteral("Código"));
    EXPECT_EQ(dialog.Tag, 0);
    EXPECT_FALSE(dialog.Pesquisar1->isEnabled());
    EXPECT_FALSE(dialog.Panel1->isVisibleTo(&dialog));
    EXPECT_EQ(chosen.toInt32(), 21);
}

TEST_F(WordSearch, TitleClicksOrderAscendingAndKeepTheSearch)
{
    for (bool five : {true, false}) {
        SCOPED_TRACE(five ? "TF_PesquisaGlobal5" : "TF_PesquisaGlobal2");
        TF_PesquisaGlobal5 d5;
        TF_PesquisaGlobal2 d2;
        WordSearchLookup& d = five ? static_cast<WordSearchLookup&>(d5) : d2;
        whileOpen([&](QWidget&) {
            searchFor(d, QStringLiteral("Iniciado"), QStringLiteral("ban"));
            // Texts compare by their characters' codes: "S" before "d".
            d.DBGrid1TitleClick(1);
            EXPECT_EQ(columnTexts(*d.DBGrid1, 1), (QStringList{"Banco Safra", "Banco do Brasil S.A.", "Banrisul"}));
            d.DBGrid1TitleClick(1);
            EXPECT_EQ(columnTexts(*d.DBGrid1, 1), (QStringList{"Banco Safra", "Banco do Brasil S.A.", "Banrisul"}));
            d.DBGrid1TitleClick(0);
            EXPECT_EQ(columnTexts(*d.DBGrid1, 0), (QStringList{"1", "41", "422"}));
            const QStringList sql = d.Query.sql();
            EXPECT_EQ(sql.count(QStringLiteral("/* Clausula WHERE */")), 1);
            EXPECT_EQ(sql.count(QStringLiteral("/* Clausula ORDER BY */")), 1);
            EXPECT_EQ(sql.last(), QStringLiteral("ORDER BY \"Código\""));
            EXPECT_EQ(condition(d.Query), QStringLiteral("WHERE Upper(\"Nome\") LIKE :ValorPesquisa"));
            d.B_Cancela->click();
        });
        if (five)
            d5.Open(kBanks, 1, 2, 3, pgWordSearch, QStringLiteral("Nome"));
        else
            d2.Open(kBanks + QStringLiteral(" order by nome desc"), 1, 2, 2, pgWordSearch);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(WordSearch, TheStatementLayoutWrapsTheCallersSelect)
{
    TF_PesquisaGlobal5 five;
    whileOpen([&](QWidget&) {
        EXPECT_EQ(five.Query.sql(), (QStringList{"SELECT * FROM (", kBanks, ")", "/* Clausula WHERE */",
                                                  "/* Clausula ORDER BY */", "ORDER BY \"Nome\""}));
        EXPECT_EQ(columnTexts(*five.DBGrid1, 1).first(), QStringLiteral("Banco Safra")); // "S" before "d"
    });
    five.Open(kBanks, 1, 2, 3, pgWordSearch, QStringLiteral("  Nome "));

    TF_PesquisaGlobal2 two;
    whileOpen([&](QWidget&) {
        EXPECT_EQ(two.Query.sql(),
                  (QStringList{"SELECT * FROM (", kBanks, ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */"}));
    });
    two.Open(kBanks, 1, 2, 3, pgWordSearch);
}

TEST_F(WordSearch, RowIdIsLeftOutOfTheListAndTheGridOfFiveOnly)
{
    const QString sql = QStringLiteral("select nome \"Nome\", codigo_banco \"ROWID\" from velta_fin.banco");
    TF_PesquisaGlobal5 five;
    whileOpen([&](QWidget&) {
        EXPECT_EQ(five.ComboBox1->count(), 1);
        EXPECT_EQ(five.ComboBox1->itemText(0), QStringLiteral("Nome"));
        EXPECT_TRUE(five.DBGrid1->isColumnHidden(1));
        five.DBGrid1TitleClick(0); // hidden again after every opening
        EXPECT_TRUE(five.DBGrid1->isColumnHidden(1));
        five.DBGrid1->setCurrentIndex(five.DBGrid1->model()->index(0, 0));
        five.B_OK->click();
    });
    EXPECT_EQ(five.Open(sql, 2, 1, 3, pgWordSearch, QStringLiteral("Nome")).toInt32(), 422); // Banco Safra

    TF_PesquisaGlobal2 two;
    whileOpen([&](QWidget&) {
        EXPECT_EQ(two.ComboBox1->count(), 2);
        EXPECT_FALSE(two.DBGrid1->isColumnHidden(1));
    });
    two.Open(sql, 2, 1, 3, pgWordSearch);
}

TEST_F(WordSearch, ASearchTheDatabaseRejectsReachesTheErrorHandlingAndLeavesAnEmptyGrid)
{
    TF_PesquisaGlobal5 dialog;
    whileOpen([&](QWidget&) {
        dialog.ComboBox1->setCurrentText(QStringLiteral("Código"));
        searchFor(dialog, QStringLiteral("="), QStringLiteral("abc"), dialog.RadioIdentico);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.DBGrid1->model()->rowCount(), 0);
        searchFor(dialog, QStringLiteral("="), QStringLiteral("237"), dialog.RadioIdentico);
    });
    EXPECT_EQ(dialog.Open(kBanks, 1, 2, 3, pgWordSearch, QString()).toInt32(), 237);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("ORA-01722"))) << errors.first().toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WordSearch, SearchButtonOfFiveFollowsTheSearchText)
{
    TF_PesquisaGlobal5 dialog;
    EXPECT_FALSE(dialog.B_Localiza->isEnabled());
    dialog.Word_Search->setText(QStringLiteral("x"));
    EXPECT_TRUE(dialog.B_Localiza->isEnabled());
    dialog.Word_Search->clear();
    EXPECT_FALSE(dialog.B_Localiza->isEnabled());
}

} // namespace

namespace {

TEST_F(WordSearch, EnterInTheSearchEditSearchesF3SearchesEscCancels)
{
    TF_PesquisaGlobal5 dialog;
    whileOpen([&](QWidget&) {
        ASSERT_TRUE(dialog.Word_Search->hasFocus());
        QTest::keyClicks(dialog.Word_Search, "banco");
        QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
        EXPECT_EQ(bound(dialog.Query), QStringLiteral("%BANCO%"));
        EXPECT_EQ(dialog.Query.recordCount(), 3); // Banco do Brasil, Itaú Unibanco, Banco Safra
        EXPECT_TRUE(dialog.DBGrid1->hasFocus());
        dialog.Word_Search->setText(QStringLiteral("unibanco"));
        QTest::keyClick(dialog.DBGrid1, Qt::Key_F3); // one row: accepted at once
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(dialog.Open(kBanks, 1, 2, 3, pgWordSearch, QString()).toInt32(), 341);

    whileOpen([&](QWidget&) { QTest::keyClick(dialog.DBGrid1, Qt::Key_Escape); });
    EXPECT_TRUE(dialog.Open(kBanks, 1, 2, 3, pgWordSearch, QString()).isNull());
    EXPECT_EQ(dialog.modalResult(), LookupDialog::ModalResult::Cancel);
}

} // namespace

namespace {

// Finance users type codes on the numeric keypad: its Enter acts as Return,
// in the search edit (searches) and in the grid (accepts).
TEST_F(WordSearch, TheKeypadEnterSearchesAndAcceptsLikeReturn)
{
    TF_PesquisaGlobal5 five;
    TF_PesquisaGlobal2 two;
    for (WordSearchLookup* d : {static_cast<WordSearchLookup*>(&five), static_cast<WordSearchLookup*>(&two)}) {
        SCOPED_TRACE(d == &five ? "TF_PesquisaGlobal5" : "TF_PesquisaGlobal2");
        whileOpen([&](QWidget&) {
            d->ComboBox2->setCurrentText(QStringLiteral("Contendo"));
            d->Word_Search->setFocus();
            d->Word_Search->setText(QStringLiteral("banco"));
            QTest::keyClick(d->Word_Search, Qt::Key_Enter, Qt::KeypadModifier);
            EXPECT_EQ(bound(d->Query), QStringLiteral("%BANCO%"));
            EXPECT_EQ(d->Query.recordCount(), 3);
            d->DBGrid1->setFocus();
            d->DBGrid1->setCurrentIndex(d->DBGrid1->model()->index(1, 0));
            QTest::keyClick(d->DBGrid1, Qt::Key_Enter, Qt::KeypadModifier);
            EXPECT_FALSE(d->isVisible());
        });
        const db::Variant chosen =
            d == &five ? five.Open(kBanks, 1, 2, 3, pgWordSearch, QString()) : two.Open(kBanks, 1, 2, 1, pgWordSearch);
        EXPECT_EQ(d->modalResult(), LookupDialog::ModalResult::OK);
        EXPECT_FALSE(chosen.isNull());
    }
}

// The lookups open in the middle of the screen, as the report window does.
TEST_F(WordSearch, TheDialogsOpenCentredOnTheScreen)
{
    TF_PesquisaGlobal5 five;
    TF_PesquisaGlobal2 two;
    for (WordSearchLookup* d : {static_cast<WordSearchLookup*>(&five), static_cast<WordSearchLookup*>(&two)}) {
        SCOPED_TRACE(d == &five ? "TF_PesquisaGlobal5" : "TF_PesquisaGlobal2");
        whileOpen([&](QWidget& shown) {
            const QPoint screenCentre = shown.screen()->availableGeometry().center();
            const QPoint centre = shown.frameGeometry().center();
            EXPECT_LE((centre - screenCentre).manhattanLength(), 8) // the platform's window frame
                << "centre " << centre.x() << "," << centre.y() << " screen " << screenCentre.x() << ","
                << screenCentre.y();
            d->B_Cancela->click();
        });
        if (d == &five)
            five.Open(kBanks, 1, 2, 3, pgWordSearch, QString());
        else
            two.Open(kBanks, 1, 2, 1, pgWordSearch);
    }
}

} // namespace
