#include "PrintTesting.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/SqliteConnection.h"
#include "platform/ui/Abort.h"
#include "platform/ui/KeyConventions.h"
#include "platform/ui/QueryTableModel.h"
#include "platform/ui/SpeedButton.h"
#include "print/C_Consult_Form5.h"
#include "print/C_Form5.h"
#include "print/C_Global_Form5.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

#include <sqlite3.h>

#include <memory>

namespace {

const QString kAlias = QStringLiteral("PLAIN_FORMS");

// A plain window over a grid of a query: three suppliers.
class TestConsultForm : public TF_Consult_Form5 {
public:
    explicit TestConsultForm(db::Query& query) : TF_Consult_Form5(nullptr, DeferFormCreate{})
    {
        resize(500, 300);
        edBusca = new QLineEdit(this); // owned by the window
        edBusca->setGeometry(10, 50, 150, 24);
        memo = new QPlainTextEdit(this);
        memo->setGeometry(10, 80, 150, 60);
        grid = new QTableView(this);
        grid->setGeometry(170, 50, 300, 200);
        grid->setModel(new ui::QueryTableModel(query, grid));
        BindTitleClicks(*grid);
        FormCreate(this);
    }

    void B_LocalizaClick(QObject* Sender) override
    {
        TF_Consult_Form5::B_LocalizaClick(Sender);
        ++searches;
    }

    QLineEdit* edBusca = nullptr;
    QPlainTextEdit* memo = nullptr;
    QTableView* grid = nullptr;
    int searches = 0;
};

class BaseFormsTest : public printtest::WindowTest {
protected:
    BaseFormsTest()
    {
        sqlite3* raw = nullptr;
        sqlite3_open(":memory:", &raw);
        connection = std::make_unique<db::sqlite::SqliteConnection>(raw, true);
        database.bind(connection.get());
        const char* data = "CREATE TABLE FORNECEDOR (CODIGO NUMBER, NOME VARCHAR2(40), \"Cidade\" VARCHAR2(40));"
                           "INSERT INTO FORNECEDOR VALUES (2, 'Beta', 'Curitiba');"
                           "INSERT INTO FORNECEDOR VALUES (3, 'Alfa', 'Belém');"
                           "INSERT INTO FORNECEDOR VALUES (1, 'Gama', 'Recife');";
        EXPECT_EQ(sqlite3_exec(raw, data, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
        query.setSql({QStringLiteral("SELECT CODIGO, NOME, \"Cidade\""), QStringLiteral("FROM FORNECEDOR")});
        query.open();
    }
    ~BaseFormsTest() override
    {
        query.close();
        database.unbind();
    }

    QStringList column(int index) const
    {
        QStringList values;
        for (int row = 0; row < query.recordCount(); ++row)
            values << query.value(row, index).toString();
        return values;
    }

    std::unique_ptr<db::sqlite::SqliteConnection> connection;
    db::Database database{kAlias};
    db::Query query{kAlias};
};

TEST_F(BaseFormsTest, EscClosesEveryPlainWindow)
{
    std::unique_ptr<TF_Single_Form5> windows[] = {std::make_unique<TF_Single_Form5>(),
                                                  std::make_unique<TF_Consult_Form5>(),
                                                  std::make_unique<TestConsultForm>(query)};
    for (auto& window : windows) {
        SCOPED_TRACE(window->metaObject()->className());
        showActive(*window);
        QWidget* target = window->focusWidget() ? window->focusWidget() : window.get();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_F(BaseFormsTest, EscRunsWhateverSairIsBoundTo)
{
    TF_Single_Form5 window;
    int clicks = 0;
    window.B_Sair->OnClick = [&](QObject* Sender) {
        EXPECT_EQ(Sender, window.B_Sair);
        ++clicks;
    };
    showActive(window);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(BaseFormsTest, EnterMovesOnInEditsBreaksLinesInMemosMovesGridColumnsAndSparesSuiteGrids)
{
    TestConsultForm window(query);
    auto* suiteGrid = new QTableView(&window); // owned by the window
    suiteGrid->setGeometry(10, 150, 150, 100);
    ui::setHandlesOwnEnter(*suiteGrid);
    showActive(window);

    window.edBusca->setFocus();
    QTest::keyClick(window.edBusca, Qt::Key_Return);
    EXPECT_TRUE(window.memo->hasFocus());

    QTest::keyClick(window.memo, Qt::Key_Return);
    EXPECT_EQ(window.memo->toPlainText(), QStringLiteral("\n"));
    EXPECT_TRUE(window.memo->hasFocus());

    window.grid->setFocus();
    window.grid->setCurrentIndex(window.grid->model()->index(0, 2));
    QTest::keyClick(window.grid, Qt::Key_Return);
    EXPECT_EQ(window.grid->currentIndex().column(), 0);
    EXPECT_TRUE(window.grid->hasFocus());

    suiteGrid->setFocus();
    QTest::keyClick(suiteGrid, Qt::Key_Return);
    EXPECT_TRUE(suiteGrid->hasFocus()) << "the suite's grid handles Enter itself";
}

TEST_F(BaseFormsTest, TitleClickedTwiceLeavesOneMarkerOfEachAndOneOrderBy)
{
    TestConsultForm window(query);
    emit window.grid->horizontalHeader()->sectionClicked(1); // NOME
    EXPECT_EQ(column(1), (QStringList{"Alfa", "Beta", "Gama"}));
    emit window.grid->horizontalHeader()->sectionClicked(0); // CODIGO

    const QStringList expected = {QStringLiteral("SELECT CODIGO, NOME, \"Cidade\""), QStringLiteral("FROM FORNECEDOR"),
                                  QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */"),
                                  QStringLiteral("ORDER BY \"CODIGO\"")};
    EXPECT_EQ(query.sql(), expected);
    EXPECT_TRUE(query.active());
    EXPECT_EQ(column(0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(window.grid->model()->rowCount(), 3);
    EXPECT_EQ(window.grid->model()->data(window.grid->model()->index(0, 1)).toString(), QStringLiteral("Gama"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(BaseFormsTest, TitleClickQuotesTheFieldName)
{
    TestConsultForm window(query);
    window.CliqueTitulo(*window.grid, 2);
    EXPECT_EQ(query.sql().last(), QStringLiteral("ORDER BY \"Cidade\""));
    EXPECT_EQ(column(2), (QStringList{"Belém", "Curitiba", "Recife"}));
}

TEST_F(BaseFormsTest, OrderByWrittenInTheLayoutIsReplacedWithoutAWhereMarker)
{
    query.setSql({QStringLiteral("SELECT CODIGO, NOME, \"Cidade\" FROM FORNECEDOR"),
                  QStringLiteral("/* Clausula ORDER BY */"), QStringLiteral("ORDER BY CODIGO")});
    query.open();
    TestConsultForm window(query);
    window.CliqueTitulo(*window.grid, 1);
    EXPECT_EQ(query.sql(), (QStringList{QStringLiteral("SELECT CODIGO, NOME, \"Cidade\" FROM FORNECEDOR"),
                                        QStringLiteral("/* Clausula ORDER BY */"),
                                        QStringLiteral("ORDER BY \"NOME\"")}));
    EXPECT_EQ(column(1), (QStringList{"Alfa", "Beta", "Gama"}));
}

TEST_F(BaseFormsTest, TitleClickThatFailsRestoresTheCursorAndLeavesTheQueryClosed)
{
    TestConsultForm window(query);
    ASSERT_EQ(sqlite3_exec(connection->handle(), "DROP TABLE FORNECEDOR", nullptr, nullptr, nullptr), SQLITE_OK);

    emit window.grid->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(query.active());
    EXPECT_EQ(query.sql().last(), QStringLiteral("ORDER BY \"CODIGO\""));
    EXPECT_EQ(window.grid->model()->rowCount(), 0);
    EXPECT_EQ(messages->shown.size(), 1u) << "the database's error reaches the error handler";
}

TEST_F(BaseFormsTest, LocalizaStopsWhenTheFocusedFieldRefusesItsValue)
{
    TestConsultForm window(query);
    window.FieldExits.set(*window.edBusca, [](QObject*) { throw ui::Abort(); });
    showActive(window);
    window.edBusca->setFocus();
    window.B_Localiza->click();
    EXPECT_EQ(window.searches, 0);
    EXPECT_TRUE(window.edBusca->hasFocus());

    window.FieldExits.set(*window.edBusca, [](QObject*) {});
    window.B_Localiza->click();
    EXPECT_EQ(window.searches, 1);
}

TEST_F(BaseFormsTest, LayoutsOfTheFamily)
{
    TF_Global_Form5 global;
    EXPECT_EQ(global.windowTitle(), QStringLiteral("<Inserir um Título>"));
    EXPECT_EQ(global.size(), QSize(398, 210));
    EXPECT_EQ(global.ToolBar.Panel_ToolBar->height(), 37);

    TF_Single_Form5 single;
    EXPECT_EQ(single.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    EXPECT_EQ(single.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));

    TF_Consult_Form5 consult;
    showActive(consult);
    EXPECT_EQ(consult.windowTitle(), QStringLiteral("F_Consult_Form5"));
    EXPECT_EQ(consult.B_Sair->toolTip(), QStringLiteral("Fechar a janela"));
    EXPECT_EQ(consult.B_Localiza->text(), QStringLiteral("&Localizar"));
    EXPECT_TRUE(consult.b_detalhe->isVisible());
    EXPECT_TRUE(consult.b_imprime->isVisible());
    EXPECT_FALSE(consult.b_grafico->isVisible());
    EXPECT_LT(consult.B_Sair->x(), consult.B_Localiza->x());
}

} // namespace
