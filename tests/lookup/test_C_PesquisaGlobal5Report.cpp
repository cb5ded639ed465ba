// The multi-select lookup on the embedded database, driven offscreen.

#include "LookupTesting.h"

#include "lookup/C_PesquisaGlobal5Report.h"
#include "platform/ui/SpeedButton.h"

#include <QAction>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

using lookuptest::LookupTest;

// Banks with a tick flag first; codes below 200 are active.
const QString kTickedBanks = QStringLiteral(
    "select 0 sel, codigo_banco \"Código\", nome \"Nome\","
    " case when codigo_banco < 200 then 1 else 0 end ativo from velta_fin.banco");

class MultiSelect : public LookupTest {
protected:
    void fill(const QString& sql, bool multiple, int resultField = 1)
    {
        dialog.parametrosPesquisa.Sql = sql;
        dialog.parametrosPesquisa.utilizaMultiplasSelecao = multiple;
        dialog.parametrosPesquisa.ResultField = db::Variant::fromInt32(resultField);
    }
    void tick(int row)
    {
        QAbstractItemModel& m = *dialog.cxGrid1->model();
        ASSERT_TRUE(m.setData(m.index(row, 0), Qt::Checked, Qt::CheckStateRole));
    }
    QList<int> tickedRows() const
    {
        QList<int> rows;
        const QAbstractItemModel& m = *dialog.cxGrid1->model();
        for (int row = 0; row < m.rowCount(); ++row) {
            if (m.index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked)
                rows << row;
        }
        return rows;
    }
    void expectReset() const
    {
        const TParametrosPesquisa& p = dialog.parametrosPesquisa;
        EXPECT_TRUE(p.Sql.isEmpty());
        EXPECT_EQ(p.ResultField.toInt32(), 1);
        EXPECT_EQ(p.DefaultField.toInt32(), 2);
        EXPECT_EQ(p.DefaultOperator.toInt32(), 3);
        EXPECT_TRUE(p.nomeCampoAtivo.isEmpty());
        EXPECT_EQ(p.Style, pgWordSearch);
        EXPECT_FALSE(p.utilizaMultiplasSelecao);
    }

    TF_PesquisaGlobal5Report dialog;
};

TEST_F(MultiSelect, AFreshDialogHasTheResetParametersAndSearchesTheSecondColumnContaining)
{
    expectReset();
    fill(QStringLiteral("select 0 sel, codigo_banco \"Código\", nome \"Nome\" from velta_fin.banco"), true);
    whileOpen([&](QWidget&) {
        EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("Nome"));
        EXPECT_EQ(dialog.ComboBox2->currentText(), QStringLiteral("Contendo"));
        EXPECT_EQ(dialog.ComboBox1->count(), 2); // SEL is not searchable
        EXPECT_FALSE(dialog.pnlAtivo->isVisible());
        EXPECT_TRUE(dialog.pnlMultiplasSelecao->isVisible());
        EXPECT_EQ(dialog.cxGrid1->model()->headerData(0, Qt::Horizontal).toString(), QString());
        EXPECT_EQ(dialog.cxGrid1->columnWidth(0), 41);
        dialog.B_Cancela->click();
    });
    EXPECT_FALSE(dialog.Open().has_value());
    expectReset();
}

TEST_F(MultiSelect, ThreeTickedOfFiveGiveTheirResultColumnInRowOrder)
{
    fill(kTickedBanks + QStringLiteral(" where codigo_banco < 400 order by codigo_banco"), true, 2);
    dialog.parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
    whileOpen([&](QWidget&) {
        dialog.chkInativos->click(); // both boxes: every row
        ASSERT_EQ(dialog.Query.recordCount(), 6);
        tick(4);
        tick(0);
        tick(2);
        dialog.B_OK->click();
    });
    const std::optional<QStringList> chosen = dialog.Open();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, (QStringList{"Banco do Brasil S.A.", "Banrisul", "Bradesco"}));
    expectReset();
}

TEST_F(MultiSelect, TwoRowsNoneTickedGiveAnEmptyList)
{
    fill(kTickedBanks + QStringLiteral(" where codigo_banco in (1, 41)"), true);
    whileOpen([&](QWidget&) { dialog.OK1->trigger(); });
    const std::optional<QStringList> chosen = dialog.Open();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_TRUE(chosen->isEmpty());
}

TEST_F(MultiSelect, AOneRowFirstSearchAcceptsAtOnceWithEveryColumnTickFlagFirst)
{
    fill(QStringLiteral("select 0 sel, codigo_banco \"Código\", nome \"Nome\" from velta_fin.banco"
                        " where codigo_banco = 237"),
         true);
    bool sawTheDialog = false;
    modal->onRun = [&](QWidget& window) {
        window.show();
        QCoreApplication::processEvents(); // the acceptance waits for the loop
        sawTheDialog = true;
        EXPECT_FALSE(window.isVisible());
        return 0;
    };
    const std::optional<QStringList> chosen = dialog.Open();
    EXPECT_TRUE(sawTheDialog);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, (QStringList{"0", "237", "Bradesco"}));
    expectReset();
}

TEST_F(MultiSelect, InvertOnRowsOneAndThreeOfFourTicksTwoAndFour)
{
    fill(kTickedBanks + QStringLiteral(" where codigo_banco in (1, 21, 41, 104) order by codigo_banco"), true, 1);
    whileOpen([&](QWidget&) {
        tick(0);
        tick(2);
        dialog.cxGrid1->setCurrentIndex(dialog.cxGrid1->model()->index(3, 1));
        dialog.b_InverterSelecao->click();
        EXPECT_EQ(tickedRows(), (QList<int>{1, 3}));
        EXPECT_EQ(dialog.Query.recNo(), 3); // back on the remembered row
        dialog.b_SelecionarTodos->click();
        EXPECT_EQ(tickedRows(), (QList<int>{0, 1, 2, 3}));
        dialog.b_DesmarcarTodos->click();
        EXPECT_EQ(tickedRows(), QList<int>{});
        dialog.b_InverterSelecao->click();
        dialog.B_OK->click();
    });
    EXPECT_EQ(dialog.Open(), (QStringList{"1", "21", "41", "104"}));
}

TEST_F(MultiSelect, DoubleClickTicksTheRowAndAccepts)
{
    fill(QStringLiteral("select 0 sel, codigo_banco \"Código\", nome \"Nome\" from velta_fin.banco"
                        " where codigo_banco in (1, 41, 237) order by codigo_banco"),
         true, 2);
    whileOpen([&](QWidget&) {
        tick(0);
        dialog.cxGrid1->setCurrentIndex(dialog.cxGrid1->model()->index(2, 1));
        dialog.cxGrid1DBTableView1DblClick(dialog.cxGrid1);
    });
    EXPECT_EQ(dialog.Open(), (QStringList{"Banco do Brasil S.A.", "Bradesco"}));
}

TEST_F(MultiSelect, SituationBoxesRestrictTheRowsAndInactiveRowsAreRed)
{
    fill(kTickedBanks + QStringLiteral(" order by codigo_banco"), true);
    const auto colours = [&] {
        QStringList names;
        const QAbstractItemModel& m = *dialog.cxGrid1->model();
        for (int row = 0; row < m.rowCount(); ++row)
            names << m.index(row, 2).data(Qt::ForegroundRole).value<QBrush>().color().name();
        return names;
    };
    const QString black = QStringLiteral("#000000");
    const QString red = QStringLiteral("#ff0000");
    whileOpen([&](QWidget&) {
        EXPECT_TRUE(dialog.pnlAtivo->isVisible()); // the statement mentions ATIVO
        EXPECT_TRUE(dialog.chkAtivos->isChecked());
        EXPECT_FALSE(dialog.chkInativos->isChecked());
        EXPECT_TRUE(dialog.cxGrid1->isColumnHidden(3));
        EXPECT_EQ(dialog.ComboBox1->count(), 2);
        EXPECT_EQ(columnTexts(*dialog.cxGrid1, 1), (QStringList{"1", "21", "41", "104"}));
        EXPECT_EQ(dialog.Query.sql().last(), QStringLiteral(" AND ATIVO = 1 "));

        dialog.chkInativos->click();
        dialog.chkAtivos->click(); // only inactive
        EXPECT_EQ(columnTexts(*dialog.cxGrid1, 1), (QStringList{"237", "341", "422", "745"}));
        EXPECT_EQ(colours(), (QStringList{red, red, red, red}));

        dialog.chkAtivos->click(); // both
        EXPECT_EQ(dialog.Query.sql().last(), QString()); // no restriction
        EXPECT_EQ(dialog.Query.recordCount(), 8);
        EXPECT_EQ(colours(), (QStringList{black, black, black, black, red, red, red, red}));
        EXPECT_EQ(dialog.cxGrid1->palette().color(QPalette::Highlight), QColor(10, 36, 106));
        EXPECT_EQ(dialog.cxGrid1->palette().color(QPalette::HighlightedText), QColor(Qt::white));
        EXPECT_TRUE(messages->shown.empty());

        dialog.chkAtivos->click(); // inactive ones again
        dialog.chkInativos->click(); // neither: a message, no search
        EXPECT_EQ(dialog.Query.sql().last(), QStringLiteral(" AND ATIVO = 0 "));
        EXPECT_EQ(dialog.Query.recordCount(), 4);
        dialog.B_Cancela->click();
    });
    EXPECT_FALSE(dialog.Open().has_value());
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown.front().icon, ui::MessageBoxes::Icon::Information);
    EXPECT_EQ(messages->shown.front().text, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(MultiSelect, ATypedSearchStaysBoundAndTheActivityLineFollowsIt)
{
    fill(kTickedBanks, true);
    whileOpen([&](QWidget&) {
        dialog.Word_Search->setText(QStringLiteral("'; DROP TABLE VELTA_FIN.BANCO; --"));
        dialog.Pesquisar1->trigger();
        EXPECT_EQ(dialog.Query.recordCount(), 0);
        EXPECT_FALSE(dialog.Query.sqlText().contains(QStringLiteral("DROP")));
        dialog.Word_Search->setText(QStringLiteral("BAN"));
        dialog.B_Localiza->click();
        EXPECT_EQ(dialog.Query.sql().mid(3),
                  (QStringList{"/* Clausula WHERE */", "WHERE Upper(\"Nome\") LIKE :ValorPesquisa",
                               "/* Clausula ORDER BY */", " AND ATIVO = 1 "}));
        EXPECT_EQ(dialog.Query.recordCount(), 2); // the active ones: 1 and 41
        dialog.B_Cancela->click();
    });
    EXPECT_FALSE(dialog.Open().has_value());
}

TEST_F(MultiSelect, SingleSelectionGivesEveryColumnOfTheCurrentRow)
{
    fill(QStringLiteral("select codigo_banco \"Código\", nome \"Nome\" from velta_fin.banco order by 1"), false);
    dialog.parametrosPesquisa.DefaultField = db::Variant::fromInt32(1);
    whileOpen([&](QWidget&) {
        EXPECT_FALSE(dialog.pnlMultiplasSelecao->isVisible());
        EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("Código"));
        dialog.cxGrid1->setCurrentIndex(dialog.cxGrid1->model()->index(4, 0));
        dialog.cxGrid1DBTableView1DblClick(dialog.cxGrid1);
    });
    EXPECT_EQ(dialog.Open(), (QStringList{"237", "Bradesco"}));
}

TEST_F(MultiSelect, OpenFailuresGiveNoneAndResetTheParameters)
{
    struct Case {
        const char* why;
        const char* sql;
        bool multiple;
    };
    const Case cases[] = {
        {"the database rejects the statement", "select nada from velta_fin.tabela_que_nao_existe", true},
        {"more columns than the grid holds",
         "select 1 a, 2 b, 3 c, 4 d, 5 e, 6 f, 7 g, 8 h, 9 i, 10 j, 11 k from dual", false},
    };
    modal->onRun = [](QWidget&) {
        ADD_FAILURE() << "the dialog must not be shown";
        return 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fill(QString::fromUtf8(c.sql), c.multiple);
        dialog.parametrosPesquisa.nomeCampoAtivo = QStringLiteral("X");
        EXPECT_FALSE(dialog.Open().has_value());
        expectReset();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(MultiSelect, AStatementMentioningInativoTurnsThePanelOnAndItsSearchFails)
{
    fill(QStringLiteral("select 0 sel, nome \"Nome\", 'x' inativo_desde from velta_fin.banco"), true);
    whileOpen([&](QWidget&) {
        EXPECT_TRUE(dialog.pnlAtivo->isVisible());
        EXPECT_TRUE(dialog.isVisible()); // the failed search leaves the dialog open
        dialog.B_Cancela->click();
    });
    EXPECT_FALSE(dialog.Open().has_value());
    EXPECT_EQ(errors.size(), 1);
}

} // namespace
