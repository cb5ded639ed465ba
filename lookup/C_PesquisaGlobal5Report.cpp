#include "C_PesquisaGlobal5Report.h"

#include "Logging.h"
#include "SelectionQueryModel.h"

#include "platform/db/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/KeyConventions.h"
#include "platform/ui/SpeedButton.h"
#include "session/U_VELTA.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The grid's columns: 0 the tick box, 1 to 9 the data, 10 the hidden
// activity flag.
constexpr int kGridColumns = 11;
constexpr int kActivityGridColumn = 10;
constexpr int kTickWidth = 41;
constexpr int kFirstDataMinWidth = 50;

ui::SpeedButton* addBottomButton(QWidget& panel, QHBoxLayout& row, const QString& name, const QString& hint,
                                 QStyle::StandardPixmap glyph)
{
    auto* button = new ui::SpeedButton(&panel);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(panel.style()->standardIcon(glyph));
    button->setFixedSize(28, 26);
    row.addWidget(button);
    return button;
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : LookupDialog(parent, QStringLiteral("F_PesquisaGlobal5Report"), QSize(526, 380))
{
    ui::Application& app = ui::Application::instance();

    B_OK = addToolButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(), QStyle::SP_DialogOkButton);
    B_OK->OnClick = [this](QObject* Sender) { B_OKClick(Sender); };
    B_Cancela = addToolButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString(),
                              QStyle::SP_DialogCancelButton);
    B_Cancela->OnClick = [this](QObject* Sender) { B_CancelaClick(Sender); };
    addToolDivider(QStringLiteral("ToolButton1"));
    B_Localiza = addToolButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                               QStringLiteral("Localiza um registro"), QStyle::SP_FileDialogContentsView);
    B_Localiza->setEnabled(false);
    B_Localiza->OnClick = [this](QObject* Sender) { B_LocalizaClick(Sender); };

    Panel1 = new SearchPanel(*this, {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                                     QStringLiteral("Contendo"), QStringLiteral("="), QStringLiteral("<"),
                                     QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
                                     QStringLiteral("<>")});
    body().addWidget(Panel1);
    ComboBox1 = Panel1->ComboBox1;
    ComboBox2 = Panel1->ComboBox2;
    Word_Search = Panel1->Word_Search;
    RadioMaiuscula = Panel1->RadioMaiuscula;
    RadioMinuscula = Panel1->RadioMinuscula;
    RadioIdentico = Panel1->RadioIdentico;
    connect(Word_Search, &QLineEdit::textChanged, this, [this] { Word_SearchChange(Word_Search); });

    pnlAtivo = new QWidget(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* situation = new QHBoxLayout(pnlAtivo);
    situation->setContentsMargins(0, 0, 0, 0);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    situation->addWidget(chkAtivos);
    situation->addWidget(chkInativos);
    situation->addStretch(1);
    Panel1->grid().addWidget(pnlAtivo, 2, 0, 1, 3);
    // Only a user's click searches; the boxes set on show must not.
    connect(chkAtivos, &QCheckBox::clicked, this, app.guarded(this, [this] { chkAtivosClick(chkAtivos); }));
    connect(chkInativos, &QCheckBox::clicked, this, app.guarded(this, [this] { chkInativosClick(chkInativos); }));

    cxGrid1 = &makeGrid(QStringLiteral("cxGrid1"));
    selection_ = new SelectionQueryModel(Query, this);
    setModel(selection_);
    QPalette colours = cxGrid1->palette();
    colours.setColor(QPalette::Highlight, QColor(10, 36, 106));
    colours.setColor(QPalette::HighlightedText, Qt::white);
    colours.setColor(QPalette::Inactive, QPalette::Highlight, QColor(10, 36, 106));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    cxGrid1->setPalette(colours);
    cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this,
            app.guarded(this, [this] { cxGrid1DBTableView1DblClick(cxGrid1); }));

    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto* bottom = new QHBoxLayout(pnlMultiplasSelecao);
    bottom->setContentsMargins(4, 2, 4, 2);
    b_SelecionarTodos = addBottomButton(*pnlMultiplasSelecao, *bottom, QStringLiteral("b_SelecionarTodos"),
                                        QStringLiteral("Selecionar Todos"), QStyle::SP_DialogApplyButton);
    b_SelecionarTodos->OnClick = [this](QObject* Sender) { b_SelecionarTodosClick(Sender); };
    b_DesmarcarTodos = addBottomButton(*pnlMultiplasSelecao, *bottom, QStringLiteral("b_DesmarcarTodos"),
                                       QStringLiteral("Desmarcar Todos"), QStyle::SP_DialogResetButton);
    b_DesmarcarTodos->OnClick = [this](QObject* Sender) { b_DesmarcarTodosClick(Sender); };
    b_InverterSelecao = addBottomButton(*pnlMultiplasSelecao, *bottom, QStringLiteral("b_InverterSelecao"),
                                        QStringLiteral("Inverter Seleção"), QStyle::SP_BrowserReload);
    b_InverterSelecao->OnClick = [this](QObject* Sender) { b_InverterSelecaoClick(Sender); };
    bottom->addStretch(1);
    body().addWidget(pnlMultiplasSelecao);

    const GridMenu gridMenu = addGridMenu(QStringLiteral("&Localizar"), [this] { Pesquisar1Click(Pesquisar1); },
                                          [this] { OK1Click(OK1); }, [this] { Cancela1Click(Cancela1); });
    PopupMenu1 = gridMenu.menu;
    Pesquisar1 = gridMenu.search;
    OK1 = gridMenu.ok;
    Cancela1 = gridMenu.cancel;
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = addMenuItem(*PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("Localizar"),
                             ui::enterShortcuts(), *Word_Search, Qt::WidgetShortcut,
                             [this] { Localizar1Click(Localizar1); });
    useAsContextMenu(*Word_Search, *PopupMenu2);

    FormCreate(this);
}

lookup::Predicate TF_PesquisaGlobal5Report::Predicado(const QString& operador, const QString& valor)
{
    return lookup::predicate(operador, valor);
}

void TF_PesquisaGlobal5Report::FormCreate(QObject*)
{
    LimpaParametros();
}

void TF_PesquisaGlobal5Report::LimpaParametros()
{
    parametrosPesquisa = TParametrosPesquisa{};
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::optional<QStringList> chosen;
    try {
        const auto closeAfterwards = qScopeGuard([this] { closeQuery(); });
        TParametrosPesquisa& p = parametrosPesquisa;
        multiple_ = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multiple_);

        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        situationShown_ = !p.nomeCampoAtivo.isEmpty();
        pnlAtivo->setVisible(situationShown_);

        MontaConsulta();
        B_Localiza->setVisible(true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);
        layOutColumns();
        SearchPanel::selectItem(*ComboBox1, p.DefaultField.toInt32());
        SearchPanel::selectItem(*ComboBox2, p.DefaultOperator.toInt32());
        Tag = 1;

        if (runModal() == ModalResult::OK) {
            chosen = chosenTexts();
            LimpaParametros();
        }
    } catch (const std::exception& e) {
        // A failing Open gives none, whatever went wrong; the cause is only
        // in the log.
        qCWarning(lookup::lcLookup, "multi-select lookup failed, nothing chosen: %s", e.what());
        chosen.reset();
    }
    if (!chosen)
        LimpaParametros();
    return chosen;
}

QStringList TF_PesquisaGlobal5Report::workingStatement() const
{
    return lookup::wrappedStatement(QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql,
                                    QStringLiteral(") T "));
}

void TF_PesquisaGlobal5Report::MontaConsulta()
{
    closeQuery();
    // The columns of the previous statement mean nothing for this one.
    selection_->setTickColumn(-1);
    selection_->setActivityColumn(-1, false);
    hiddenFields_.clear();
    Query.setSql(workingStatement());
    changeQuery([](db::Query& query) { query.open(); });
}

void TF_PesquisaGlobal5Report::layOutColumns()
{
    const int fields = Query.fieldCount();
    // Single selection leaves grid column 0, the tick box, unused.
    const int gridOffset = multiple_ ? 0 : 1;
    if (fields + gridOffset > kGridColumns)
        throw db::Error(QStringLiteral("A consulta tem mais colunas do que a grade de pesquisa comporta"));

    Panel1->listColumns(Query);
    int activity = -1;
    selColumn_ = -1;
    for (int i = 0; i < fields; ++i) {
        const QString name = Query.field(i).fieldName().toUpper();
        if (name == parametrosPesquisa.nomeCampoAtivo)
            activity = i;
        if (multiple_ && name == QLatin1String("SEL"))
            selColumn_ = i;
    }
    if (activity >= 0)
        ComboBox1->removeItem(activity);

    const int shown = ComboBox1->count() + gridOffset;
    hiddenFields_.assign(static_cast<size_t>(fields), false);
    for (int i = 0; i < fields; ++i) {
        const int gridColumn = i + gridOffset;
        hiddenFields_[static_cast<size_t>(i)] =
            gridColumn == kActivityGridColumn || (shown <= 9 && gridColumn >= shown);
    }
    fitToContents_ = ComboBox1->count() > 3;

    selection_->setTickColumn(multiple_ ? selColumn_ : -1);
    selection_->setActivityColumn(activity, situationShown_);
    QueryAfterOpen();

    if (selColumn_ >= 0)
        ComboBox1->removeItem(ComboBox1->findText(Query.field(selColumn_).fieldName(), Qt::MatchFixedString));
}

void TF_PesquisaGlobal5Report::QueryAfterOpen()
{
    QHeaderView& titles = *cxGrid1->horizontalHeader();
    const int columns = std::min<int>(Query.fieldCount(), static_cast<int>(hiddenFields_.size()));
    for (int i = 0; i < columns; ++i)
        cxGrid1->setColumnHidden(i, hiddenFields_[static_cast<size_t>(i)]);
    titles.setMinimumSectionSize(kTickWidth);
    if (fitToContents_) {
        titles.setSectionResizeMode(QHeaderView::Interactive);
        cxGrid1->resizeColumnsToContents();
    } else {
        titles.setSectionResizeMode(QHeaderView::Stretch);
    }
    const int tick = selection_->tickColumn();
    if (tick >= 0) {
        titles.setSectionResizeMode(tick, QHeaderView::Fixed);
        cxGrid1->setColumnWidth(tick, kTickWidth);
    }
    const int firstData = multiple_ ? 1 : 0;
    if (firstData < columns && cxGrid1->columnWidth(firstData) < kFirstDataMinWidth && fitToContents_)
        cxGrid1->setColumnWidth(firstData, kFirstDataMinWidth);
}

void TF_PesquisaGlobal5Report::FormShow(QObject*)
{
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        cxGrid1->setFocus();
    }
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    B_LocalizaClick(this);
}

void TF_PesquisaGlobal5Report::closeEvent(QCloseEvent* event)
{
    // FormCloseQuery: any close but an accepted one ends this use.
    if (modalResult() != ModalResult::OK)
        LimpaParametros();
    LookupDialog::closeEvent(event);
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(QObject*)
{
    if (situationShown_ && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::Application::instance().messages().information(
            QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    closeQuery();
    Query.setSql(workingStatement());
    changeQuery([this](db::Query& query) {
        Panel1->applyTo(query);
        if (situationShown_) {
            const QString& column = parametrosPesquisa.nomeCampoAtivo;
            QString restriction; // both boxes: every row
            if (chkAtivos->isChecked() && !chkInativos->isChecked())
                restriction = QStringLiteral(" AND ") + column + QStringLiteral(" = 1 ");
            else if (chkInativos->isChecked() && !chkAtivos->isChecked())
                restriction = QStringLiteral(" AND ") + column + QStringLiteral(" = 0 ");
            query.addSql(restriction);
        }
        query.open();
    });
    if (Query.recordCount() == 1)
        acceptSoon();
}

void TF_PesquisaGlobal5Report::chkAtivosClick(QObject*)
{
    B_LocalizaClick(chkAtivos);
}

void TF_PesquisaGlobal5Report::chkInativosClick(QObject*)
{
    B_LocalizaClick(chkInativos);
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(QObject*)
{
    if (!Query.active() || Query.isEmpty())
        return;
    if (multiple_)
        selection_->setTicked(Query.recNo(), true);
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal5Report::tickEveryRow(const std::function<bool(bool)>& tick)
{
    if (!Query.active())
        changeQuery([](db::Query& query) { query.open(); });
    if (Query.isEmpty())
        return;
    const int current = Query.recNo();
    for (int row = 0; row < Query.recordCount(); ++row)
        selection_->setTicked(row, tick(selection_->isTicked(row)));
    Query.moveTo(current);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(QObject*)
{
    tickEveryRow([](bool) { return true; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(QObject*)
{
    tickEveryRow([](bool) { return false; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(QObject*)
{
    tickEveryRow([](bool ticked) { return !ticked; });
}

void TF_PesquisaGlobal5Report::Word_SearchChange(QObject*)
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5Report::Localizar1Click(QObject*)
{
    B_LocalizaClick(Localizar1);
    cxGrid1->setFocus();
}

void TF_PesquisaGlobal5Report::Pesquisar1Click(QObject*)
{
    B_LocalizaClick(Pesquisar1);
}

void TF_PesquisaGlobal5Report::OK1Click(QObject*)
{
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal5Report::Cancela1Click(QObject*)
{
    B_CancelaClick(B_Cancela);
}

QStringList TF_PesquisaGlobal5Report::rowTexts(int row)
{
    QStringList texts;
    for (int i = 0; i < Query.fieldCount(); ++i)
        texts << (row < 0 ? QString() : TextoDoValor(Query.value(row, i)));
    return texts;
}

QStringList TF_PesquisaGlobal5Report::chosenTexts()
{
    if (!multiple_)
        return rowTexts(Query.isEmpty() ? -1 : Query.recNo());
    Query.first();
    if (Query.recordCount() == 1)
        return rowTexts(0);
    if (selColumn_ < 0)
        throw db::Error(QStringLiteral("Campo 'SEL' não encontrado"));
    const int column = selColumn_ + parametrosPesquisa.ResultField.toInt32();
    QStringList texts;
    for (int row = 0; row < Query.recordCount(); ++row) {
        if (selection_->isTicked(row))
            texts << TextoDoValor(Query.value(row, column));
    }
    return texts;
}
