#include "C_PesquisaGlobal.h"

#include "Logging.h"
#include "LookupStatement.h"

#include "platform/db/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/KeyConventions.h"
#include "platform/ui/QueryTableModel.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The statement text as one string, every line ending in a line break.
QString joinedLines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

QRadioButton* addModeButton(QWidget& panel, QHBoxLayout& row, const QString& name, const QString& caption,
                            const QString& hint)
{
    auto* button = new QRadioButton(caption, &panel);
    button->setObjectName(name);
    button->setToolTip(hint);
    row.addWidget(button);
    return button;
}

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : LookupDialog(parent, QStringLiteral("F_PesquisaGlobal"), QSize(426, 336))
{
    B_OK = addToolButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(), QStyle::SP_DialogOkButton);
    B_OK->OnClick = [this](QObject* Sender) { B_OKClick(Sender); };
    B_Cancela = addToolButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString(),
                              QStyle::SP_DialogCancelButton);
    B_Cancela->OnClick = [this](QObject* Sender) { B_CancelaClick(Sender); };

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(6, 4, 6, 4);
    auto* modes = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    modes->addWidget(Label1);
    RadioButton1 = addModeButton(*Panel1, *modes, QStringLiteral("RadioButton1"), QStringLiteral("Conteúdo"),
                                 QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioButton1->setChecked(true);
    RadioButton2 = addModeButton(*Panel1, *modes, QStringLiteral("RadioButton2"), QStringLiteral("Iniciado por"),
                                 QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioButton3 = addModeButton(*Panel1, *modes, QStringLiteral("RadioButton3"), QStringLiteral("Finalizado por"),
                                 QStringLiteral("Considera o final do campo para executar a pesquisa"));
    modes->addStretch(1);
    panel->addLayout(modes);
    auto* text = new QHBoxLayout;
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    B_Pesquisa = new QPushButton(QStringLiteral("&Pesquisar"), Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setAutoDefault(false);
    text->addWidget(Word_Search, 1);
    text->addWidget(B_Pesquisa);
    panel->addLayout(text);
    body().addWidget(Panel1);

    DBGrid1 = &makeGrid(QStringLiteral("DBGrid1"));

    ui::Application& app = ui::Application::instance();
    connect(B_Pesquisa, &QPushButton::clicked, this, app.guarded(this, [this] { B_PesquisaClick(B_Pesquisa); }));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, app.guarded(this, [this] { DBGrid1DblClick(DBGrid1); }));
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            app.guarded(this, [this](int column) { DBGrid1TitleClick(column); }));

    const GridMenu gridMenu = addGridMenu(QStringLiteral("&Pesquisar"), [this] { Pesquisar1Click(Pesquisar1); },
                                          [this] { OK1Click(OK1); }, [this] { Cancela1Click(Cancela1); });
    PopupMenu1 = gridMenu.menu;
    Pesquisar1 = gridMenu.search;
    OK1 = gridMenu.ok;
    Cancela1 = gridMenu.cancel;

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Pesquisar2 = addMenuItem(*PopupMenu2, QStringLiteral("Pesquisar2"), QStringLiteral("&Localizar"),
                             ui::enterShortcuts(), *Panel1, Qt::WidgetWithChildrenShortcut,
                             [this] { Pesquisar2Click(Pesquisar2); });
    useAsContextMenu(*Panel1, *PopupMenu2);
}

db::Variant TF_PesquisaGlobal::Open()
{
    const auto closeAfterwards = qScopeGuard([this] { closeQuery(); });
    if (runModal() != ModalResult::OK || !Query.active() || Query.isEmpty())
        return db::Variant::null();
    std::vector<db::Variant> row;
    for (int i = 0; i < Query.fieldCount(); ++i)
        row.push_back(Query.field(i).value());
    const db::Variant chosen = row.at(static_cast<size_t>(ResultField - 1));
    Results = std::move(row);
    return chosen;
}

db::Variant TF_PesquisaGlobal::GetResults(int index) const
{
    if (index < 1 || static_cast<size_t>(index) > Results.size())
        throw std::out_of_range("GetResults: no such column in the chosen row");
    return Results[static_cast<size_t>(index - 1)];
}

void TF_PesquisaGlobal::FormShow(QObject*)
{
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus();
        bindSearchPattern();
    }
    changeQuery([](db::Query& query) {
        query.close();
        query.open();
    });
}

void TF_PesquisaGlobal::bindSearchPattern()
{
    const lookup::Placement placement = RadioButton2->isChecked()   ? lookup::Placement::AtStart
                                        : RadioButton3->isChecked() ? lookup::Placement::AtEnd
                                                                    : lookup::Placement::Anywhere;
    Query.paramByName(QStringLiteral("WordSearch"))
        .setAsString(lookup::likePattern(placement, Word_Search->text().toUpper()));
}

void TF_PesquisaGlobal::B_PesquisaClick(QObject*)
{
    bindSearchPattern();
    changeQuery([](db::Query& query) {
        query.close();
        query.open();
    });
}

void TF_PesquisaGlobal::DBGrid1DblClick(QObject*)
{
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column)
{
    OrdenaGridPorColuna(*DBGrid1, column);
}

void TF_PesquisaGlobal::Pesquisar1Click(QObject*)
{
    B_PesquisaClick(B_Pesquisa);
}

void TF_PesquisaGlobal::Pesquisar2Click(QObject*)
{
    B_PesquisaClick(B_Pesquisa);
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal::OK1Click(QObject*)
{
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal::Cancela1Click(QObject*)
{
    B_CancelaClick(B_Cancela);
}

void OrdenaGridPorColuna(QTableView& grid, int column)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });

    auto* model = qobject_cast<ui::QueryTableModel*>(grid.model());
    if (!model)
        return;
    db::Query& query = model->query();
    const QStringList before = query.sql();
    const db::Params kept = query.params();
    const QString text = lookup::reorderedByColumn(joinedLines(before), query.field(column).fieldName());

    const auto reopenWith = [&](const QStringList& lines) {
        model->reload([&](db::Query& q) {
            q.setSql(lines);
            q.params().assignValues(kept);
            q.close();
            q.open();
        });
    };
    try {
        reopenWith(QStringList{text});
    } catch (const db::Error& e) {
        // The user reads the window's own words; the database's are logged.
        qCWarning(lookup::lcLookup, "filter statement refused: %s", e.what());
        ui::Application::instance().messages().error(QStringLiteral("Erro no filtro!"));
        reopenWith(before);
        return;
    }
    if (!query.isEmpty())
        grid.setCurrentIndex(model->index(query.recNo(), 0));
}
