#include "WordSearchLookup.h"

#include "platform/ui/Application.h"
#include "platform/ui/KeyConventions.h"
#include "platform/ui/QueryTableModel.h"
#include "platform/ui/SpeedButton.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

WordSearchLookup::WordSearchLookup(QWidget* parent, const Layout& layout)
    : LookupDialog(parent, layout.name, layout.clientSize)
{
    B_OK = addToolButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(), QStyle::SP_DialogOkButton);
    B_OK->OnClick = [this](QObject* Sender) { B_OKClick(Sender); };
    B_Cancela = addToolButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString(),
                              QStyle::SP_DialogCancelButton);
    B_Cancela->OnClick = [this](QObject* Sender) { B_CancelaClick(Sender); };

    Panel1 = new SearchPanel(*this, layout.comparisons);
    body().addWidget(Panel1);
    ComboBox1 = Panel1->ComboBox1;
    ComboBox2 = Panel1->ComboBox2;
    Word_Search = Panel1->Word_Search;
    RadioMaiuscula = Panel1->RadioMaiuscula;
    RadioMinuscula = Panel1->RadioMinuscula;
    RadioIdentico = Panel1->RadioIdentico;

    DBGrid1 = &makeGrid(QStringLiteral("DBGrid1"));
    ui::Application& app = ui::Application::instance();
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, app.guarded(this, [this] { DBGrid1DblClick(DBGrid1); }));
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            app.guarded(this, [this](int column) { DBGrid1TitleClick(column); }));

    const GridMenu gridMenu = addGridMenu(layout.pesquisar1Caption, [this] { Pesquisar1Click(Pesquisar1); },
                                          [this] { OK1Click(OK1); }, [this] { Cancela1Click(Cancela1); });
    PopupMenu1 = gridMenu.menu;
    Pesquisar1 = gridMenu.search;
    OK1 = gridMenu.ok;
    Cancela1 = gridMenu.cancel;

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    QWidget* searchScope = layout.searchMenuOnPanel ? static_cast<QWidget*>(Panel1) : Word_Search;
    Localizar1 = addMenuItem(*PopupMenu2, QStringLiteral("Localizar1"), layout.localizar1Caption,
                             ui::enterShortcuts(), *searchScope,
                             layout.searchMenuOnPanel ? Qt::WidgetWithChildrenShortcut : Qt::WidgetShortcut,
                             [this] { Localizar1Click(Localizar1); });
    useAsContextMenu(*searchScope, *PopupMenu2);
}

lookup::Predicate WordSearchLookup::Predicado(const QString& operador, const QString& valor)
{
    return lookup::predicate(operador, valor);
}

void WordSearchLookup::DBGrid1DblClick(QObject*)
{
    B_OKClick(B_OK);
}

void WordSearchLookup::DBGrid1TitleClick(int column)
{
    const QString fieldName = Query.field(column).fieldName();
    changeQuery([&](db::Query& query) {
        QStringList lines = query.sql();
        lookup::replaceOrdering(lines, fieldName);
        query.setSql(lines);
        query.open();
    });
}

void WordSearchLookup::Localizar1Click(QObject*)
{
    search();
    DBGrid1->setFocus();
}

void WordSearchLookup::Pesquisar1Click(QObject*)
{
    search();
}

void WordSearchLookup::OK1Click(QObject*)
{
    B_OKClick(B_OK);
}

void WordSearchLookup::Cancela1Click(QObject*)
{
    B_CancelaClick(B_Cancela);
}

void WordSearchLookup::runSearch()
{
    changeQuery([this](db::Query& query) {
        Panel1->applyTo(query);
        query.open();
    });
}

void WordSearchLookup::openWrapped(const QString& callerSql, const QString& ordering)
{
    closeQuery();
    QStringList lines = lookup::wrappedStatement(QStringLiteral("SELECT * FROM ("), callerSql, QStringLiteral(")"));
    if (!ordering.isEmpty())
        lines.append(ordering);
    Query.setSql(lines);
    changeQuery([](db::Query& query) { query.open(); });
}

void WordSearchLookup::offerSearch(bool offered)
{
    Panel1->setVisible(offered);
    Pesquisar1->setEnabled(offered);
}

db::Variant WordSearchLookup::chooseValue(int resultField)
{
    const auto closeAfterwards = qScopeGuard([this] { closeQuery(); });
    if (runModal() != ModalResult::OK || !Query.active() || Query.isEmpty())
        return db::Variant::null();
    return Query.field(resultField - 1).value();
}
