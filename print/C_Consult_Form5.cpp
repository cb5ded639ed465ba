#include "C_Consult_Form5.h"

#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/QueryTableModel.h"
#include "platform/ui/SpeedButton.h"

#include <QApplication>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPointer>
#include <QPrinter>
#include <QScopeGuard>
#include <QTableView>

#include <stdexcept>

namespace {

QString quotedIdentifier(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent) : TF_Consult_Form5(parent, DeferFormCreate{})
{
    FormCreate(this);
}

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent, DeferFormCreate) : TF_Single_Form5(parent, DeferFormCreate{})
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowTitle(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

    ToolButton1 = ToolBar.addDivider(QStringLiteral("ToolButton1"), 8);
    B_Localiza = ToolBar.addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                   QStringLiteral("Localiza um registro"), QStyle::SP_FileDialogContentsView);
    b_detalhe = ToolBar.addButton(QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                                  QStringLiteral("Exibir detalhes do item selecionado"),
                                  QStyle::SP_FileDialogDetailedView);
    b_imprime = ToolBar.addButton(QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                                  QStringLiteral("Imprimir os dados da consulta"), ui::printerGlyph());
    b_grafico = ToolBar.addButton(QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                                  QStringLiteral("Exibir o gráfico da consulta"), QStyle::SP_FileDialogListView);
    b_grafico->hide();
    B_Localiza->OnClick = [this](QObject* Sender) { B_LocalizaClick(Sender); };

    printer_ = std::make_unique<QPrinter>();
    PrintDialog1 = new QPrintDialog(printer_.get(), this); // owned by the window
    PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));
}

TF_Consult_Form5::~TF_Consult_Form5()
{
    // The dialog refers to the printer: it goes first.
    delete PrintDialog1;
}

void TF_Consult_Form5::B_LocalizaClick(QObject*)
{
    FieldExits.leaveActiveControl(*this);
}

void TF_Consult_Form5::BindTitleClicks(QTableView& Grid)
{
    QPointer<QTableView> grid(&Grid);
    connect(Grid.horizontalHeader(), &QHeaderView::sectionClicked, this,
            ui::Application::instance().guarded(this, [this, grid](int column) {
                if (grid)
                    CliqueTitulo(*grid, column);
            }));
}

void TF_Consult_Form5::CliqueTitulo(QTableView& Grid, int Column)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });

    auto* model = qobject_cast<ui::QueryTableModel*>(Grid.model());
    if (!model)
        throw std::logic_error("CliqueTitulo: the grid does not show a query");
    const QString fieldName = model->query().field(Column).fieldName();

    model->reload([&](db::Query& query) {
        QStringList lines = query.sql();
        qsizetype marker = lines.size() - 1;
        while (marker >= 0 && !lines.at(marker).contains(orderByMarker()))
            --marker;
        if (marker >= 0)
            lines.erase(lines.begin() + marker, lines.end());
        else
            lines.append(whereMarker());
        lines.append(orderByMarker());
        lines.append(QStringLiteral("ORDER BY ") + quotedIdentifier(fieldName));
        query.setSql(lines);
        query.open();
    });
}
