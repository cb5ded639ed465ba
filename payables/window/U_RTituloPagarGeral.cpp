/*
 * Runs the filter window of the payables report: it fills the choices, describes or checks codes
 * as their fields are left, and previews or prints the result. A lookup puts the chosen code in
 * its field and, for the single-line fields, runs the same handler as leaving it. For output, the
 * controls are copied into a PayablesFilter, payables::runReport works on the queries with it, and
 * Layouts.prepare picks the layout to show. Key list 1 serves both the company lookup and the
 * report, so each use has to set it up first. A refused run ends in ui::Abort.
 */
#include "U_RTituloPagarGeral.h"

#include "payables/core/FilterLookups.h"

#include "controls/DateEdit.h"
#include "controls/RadioGroup.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "print/U_Preview.h"
#include "platform/db/DateTime.h"
#include "platform/db/Query.h"
#include "platform/printer/PaperPrinter.h"
#include "platform/ui/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/KeyEvents.h"
#include "platform/ui/SpeedButton.h"
#include "session/U_VELTA.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextCursor>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// The lookups open on the third comparison of the dialog, "Contendo".
constexpr int kContendo = 3;

// Asked of the application on each call, so no reference to the message boxes is kept here.
ui::MessageBoxes& messages()
{
    return ui::Application::instance().messages();
}

} // namespace

// The order matters: bindEvents and setTabOrderOfFilters dereference controls that buildLayout
// creates. FormCreate runs last and, although called from a constructor, reaches this class's
// version, since the object already has this type here; an override in a class derived further
// would not be called.
TF_RTituloPagarGeral::TF_RTituloPagarGeral(QWidget* parent) : TCF_RTituloPagarGeral(parent, DeferFormCreate{})
{
    setObjectName(QStringLiteral("F_RTituloPagarGeral"));
    setWindowTitle(QStringLiteral("Relatório Títulos Pagar Geral"));
    buildLayout();
    bindEvents();
    setTabOrderOfFilters();
    // One handler for both buttons; FormCreate wraps both in the click guard.
    B_Imprime->OnClick = [this](QObject* Sender) { B_VisualizaClick(Sender); };
    FormCreate(this);
}

// Adds the controls that the shared layout lacks, on the rows it left free. It must run once and
// before anything else uses them, as the pointers are first set here.
void TF_RTituloPagarGeral::buildLayout()
{
    Label2 = addRowCaption(QStringLiteral("Label2"), QStringLiteral("Empresa"), Linha::Empresa);
    MemoFilial = new QPlainTextEdit(this); // owned by the form, as every control below
    MemoFilial->setObjectName(QStringLiteral("MemoFilial"));
    // Three lines or so of codes: the memo ends at 73 + 59 = 132, above the period row at 138, and
    // its button starts at 95 + 73 + 3 = 171.
    MemoFilial->setGeometry(kInputLeft, Linha::Empresa, 73, 59);
    MemoFilial->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoFilial->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab then moves on to the next filter instead of typing a tab character into the list of
    // companies.
    MemoFilial->setTabChangesFocus(true);
    b_filial = addLookupButton(QStringLiteral("b_filial"), kInputLeft + 73 + 3, Linha::Empresa);

    Label4 = addRowCaption(QStringLiteral("Label4"), QStringLiteral("CNPJ da Matriz"), Linha::Matriz);
    const LookupRow matriz = addLookupRow(QStringLiteral("Edit1"), QStringLiteral("SpeedButton1"),
                                          QStringLiteral("Label11"), Linha::Matriz);
    Edit1 = matriz.edit;
    SpeedButton1 = matriz.button;
    Label11 = matriz.description;

    Label8 = addRowCaption(QStringLiteral("Label8"), QStringLiteral("Índice"), Linha::Indice);
    const LookupRow indice = addLookupRow(QStringLiteral("edIndice"), QStringLiteral("b_indice"),
                                          QStringLiteral("labelindice"), Linha::Indice);
    edIndice = indice.edit;
    b_indice = indice.button;
    labelindice = indice.description;
    edIndice->setText(QStringLiteral("0"));

    Label9 = addRowCaption(QStringLiteral("Label9"), QStringLiteral("PagFor"), Linha::PagFor);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The index is cast to payables::PagFor when the filter is read, so the items must keep that
    // enum's order.
    ComboBox1->addItems({QStringLiteral("Todos"), QStringLiteral("Enviados"), QStringLiteral("Não Enviados")});
    ComboBox1->setGeometry(kInputLeft, Linha::PagFor, kCodeWidth, kInputHeight);

    GroupBoxOrigem = new QGroupBox(QStringLiteral("Origem"), this);
    GroupBoxOrigem->setObjectName(QStringLiteral("GroupBoxOrigem"));
    // Spans 95 to 706 and ends at 352 + 46 = 398, just above the observations box at 401.
    GroupBoxOrigem->setGeometry(kInputLeft, Linha::Origem, 716 - 10 - kInputLeft, 46);
    auto* row = new QHBoxLayout(GroupBoxOrigem);
    row->setContentsMargins(8, 2, 8, 4);
    // Creates one box inside the group and appends it to the row, so the calls below fix the order
    // from left to right. The captures are by reference, which holds because the lambda is used
    // only within this function.
    const auto origem = [&](const char* name, const QString& caption, bool checked) {
        auto* box = new QCheckBox(caption, GroupBoxOrigem);
        box->setObjectName(QLatin1String(name));
        box->setChecked(checked);
        row->addWidget(box);
        return box;
    };
    chkOrigemAdiantamento = origem("chkOrigemAdiantamento", QStringLiteral("Adiantamento"), false);
    chkOrigemContrato = origem("chkOrigemContrato", QStringLiteral("Contrato"), false);
    chkOrigemConversao = origem("chkOrigemConversao", QStringLiteral("Conversão"), true);
    chkOrigemFolha = origem("chkOrigemFolha", QStringLiteral("Folha Pagto"), true);
    chkOrigemNota = origem("chkOrigemNota", QStringLiteral("Nota Entrada"), true);
    chkOrigemOutras = origem("chkOrigemOutras", QStringLiteral("Outras"), true);
    chkOrigemPrevisoes = origem("chkOrigemPrevisoes", QStringLiteral("Previsões"), false);

    cbImprimeObs = new QCheckBox(QStringLiteral("Imprime Observações"), this);
    cbImprimeObs->setObjectName(QStringLiteral("cbImprimeObs"));
    cbImprimeObs->setGeometry(kInputLeft, Linha::Observacoes, 200, 18);

    rgAprovacao = new RadioGroup(QStringLiteral("Situação Aprovação"),
                                 {QStringLiteral("Aprovados"), QStringLiteral("Aprovações Pendentes"),
                                  QStringLiteral("Ambos")},
                                 1, this);
    rgAprovacao->setObjectName(QStringLiteral("rgAprovacao"));
    // Starts at 95 + 168 + 188 = 451, eight pixels after rgQuebra, and is 706 - 451 = 255 wide, so
    // it ends in line with the Origem group.
    rgAprovacao->setGeometry(kInputLeft + 168 + 188, Linha::Grupos, 716 - 10 - (kInputLeft + 168 + 188), 84);
    rgAprovacao->setItemIndex(0);
}

// Connects the controls to their handlers through lambdas that hold this. The handlers get the
// Sender, which lets one of them serve several fields.
void TF_RTituloPagarGeral::bindEvents()
{
    b_fornecedor->OnClick = [this](QObject* Sender) { b_fornecedorClick(Sender); };
    b_banco->OnClick = [this](QObject* Sender) { b_bancoClick(Sender); };
    b_especie->OnClick = [this](QObject* Sender) { b_especieClick(Sender); };
    b_indice->OnClick = [this](QObject* Sender) { b_indiceClick(Sender); };
    SpeedButton1->OnClick = [this](QObject* Sender) { SpeedButton1Click(Sender); };
    b_filial->OnClick = [this](QObject* Sender) { b_filialClick(Sender); };

    FieldExits.set(*edFornecedor, [this](QObject* Sender) { edFornecedorExit(Sender); });
    FieldExits.set(*edBanco, [this](QObject* Sender) { edBancoExit(Sender); });
    FieldExits.set(*edEspecie, [this](QObject* Sender) { edEspecieExit(Sender); });
    FieldExits.set(*edIndice, [this](QObject* Sender) { edIndiceExit(Sender); });
    FieldExits.set(*Edit1, [this](QObject* Sender) { Edit1Exit(Sender); });
    // One handler serves the three dates and finds the field to check from its Sender.
    for (DateEdit* data : {AdrockDateTimeEdit1, AdrockDateTimeEdit2, AdrockDateTimeEdit3})
        FieldExits.set(*data, [this](QObject* Sender) { AdrockDateTimeEditExit(Sender); });

    using Shift = Qt::KeyboardModifiers;
    // Goes through the same table that the key handler searches, so a field added to
    // camposPesquisa() gets its F3 lookup without a change here.
    for (const CampoPesquisa& c : camposPesquisa())
        ui::KeyEvents::of(*c.campo).OnKeyDown = [this](QObject* s, int k, Shift m) { CampoPesquisaKeyDown(s, k, m); };
    // Bank and index codes take digits only; the other code fields have no such filter.
    for (QLineEdit* codigo : {edBanco, edIndice})
        ui::KeyEvents::of(*codigo).OnKeyPress = [this](QObject* s, QChar& k) { CampoCodigoKeyPress(s, k); };

    rgSituacao->OnClick = [this](QObject* Sender) { rgSituacaoClick(Sender); };

    // The combo's choice is the current row of the company list.
    connect(DBLookupComboBox2, &QComboBox::currentIndexChanged, this,
            ui::Application::instance().guarded(DBLookupComboBox2, [this](int index) { empresaLocalEscolhida(index); }));
}

// Builds the whole sequence first and then links neighbours, since setTabOrder only places one
// widget after another. The links must be made from first to last for the chain to hold.
void TF_RTituloPagarGeral::setTabOrderOfFilters()
{
    std::vector<QWidget*> order = {DBLookupComboBox2, MemoFilial, AdrockDateTimeEdit1, AdrockDateTimeEdit2, Edit1,
                                   edFornecedor, edBanco, edEspecie, edIndice, ComboBox1, AdrockDateTimeEdit3};
    for (QCheckBox* box : origens())
        order.push_back(box);
    order.push_back(cbImprimeObs);
    // Each radio button is listed by itself, group by group. rgPeriodo comes last although it
    // stands at the top of the window.
    for (RadioGroup* group : {rgSituacao, rgQuebra, rgAprovacao, rgPeriodo}) {
        for (int i = 0; i < group->count(); ++i)
            order.push_back(group->button(i));
    }
    for (size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    DBLookupComboBox2->setFocus();
}

// The position of a box in this array is its index in PayablesFilter::origens, so the order must
// match the one the run expects. The tab order follows it too.
std::array<QCheckBox*, payables::kOrigemCount> TF_RTituloPagarGeral::origens() const
{
    return {chkOrigemAdiantamento, chkOrigemContrato, chkOrigemConversao, chkOrigemFolha,
            chkOrigemNota,         chkOrigemOutras,   chkOrigemPrevisoes};
}

// The flag stays 0 until FormShow reads its real value.
void TF_RTituloPagarGeral::FormCreate(QObject* Sender)
{
    TCF_RTituloPagarGeral::FormCreate(Sender);
    pVisualizaFornecedorFavorecido = 0;
}

// Runs on each showing, so the company list, the PagFor choice and the base date start afresh
// while the other filters keep what the user left in them.
void TF_RTituloPagarGeral::FormShow(QObject* Sender)
{
    TCF_RTituloPagarGeral::FormShow(Sender);
    carregaEmpresasLocais();
    ComboBox1->setCurrentIndex(0);
    // The server's date is used rather than this machine's, and truncDays drops the time of day
    // because the field takes a date.
    AdrockDateTimeEdit3->setDate(db::dateFromDays(db::truncDays(DataHoraServidor())));
    pVisualizaFornecedorFavorecido = VisualizaFornecedorFavorecido();
}

// Reopens the company query and copies it into the combo, one item per record in the query's
// order. empresaLocalEscolhida depends on that: item 3 of the combo has to be row 3 of the query.
void TF_RTituloPagarGeral::carregaEmpresasLocais()
{
    db::Query& lista = Queries.Q_EmpresaLocal;
    // Filling the combo changes its current index; the first item added to an empty combo makes it
    // 0. Unblocked, that signal would call empresaLocalEscolhida and move the query's cursor while
    // the loop below walks it. The blocker lasts to the end of the function, so the final
    // selection is silent too.
    const QSignalBlocker quiet(DBLookupComboBox2);
    DBLookupComboBox2->clear();
    payables::openEmpresaLocal(lista);
    for (lista.first(); !lista.eof(); lista.next())
        DBLookupComboBox2->addItem(lista.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString(),
                                   lista.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat());
    // The current company's entry; none shown when it is not in the list.
    DBLookupComboBox2->setCurrentIndex(payables::localizaEmpresaLocal(lista, EmpresaAtual().toInt32()));
}

// Keeps the query's cursor on the company shown, because filtroDosControles takes the company code
// from that row and not from the combo. An index of -1, as an emptied combo reports, leaves the
// cursor where it is.
void TF_RTituloPagarGeral::empresaLocalEscolhida(int index)
{
    db::Query& lista = Queries.Q_EmpresaLocal;
    if (index >= 0 && lista.active() && index < lista.recordCount())
        lista.moveTo(index);
}

int TF_RTituloPagarGeral::VisualizaFornecedorFavorecido()
{
    return payables::visualizaFornecedorFavorecido();
}

// Opens the shared search dialog on the given SQL and returns its value as it comes. Callers take
// an empty or null value to mean that nothing was chosen. The dialog is a global created
// elsewhere, so its absence is reported as a programming error.
db::Variant TF_RTituloPagarGeral::pesquisa(const QString& sql, int resultField, int defaultField)
{
    if (!F_PesquisaGlobal5)
        throw std::logic_error("F_PesquisaGlobal5 não foi criado: a biblioteca não foi carregada");
    return F_PesquisaGlobal5->Open(sql, resultField, defaultField, kContendo, pgWordSearch, QString());
}

void TF_RTituloPagarGeral::preencheCodigo(QLineEdit& edit, const db::Variant& valor,
                                          void (TF_RTituloPagarGeral::*exit)(QObject*))
{
    // With nothing chosen, the field and its description stay as they were.
    if (valor.isEmptyOrNull())
        return;
    // The text has to be set before the handler is called, since the handler reads the field.
    // Calling it here updates the description at once, without waiting for the user to leave the
    // field; a ui::Abort it throws passes on to the click.
    edit.setText(TextoDoValor(valor));
    (this->*exit)(&edit);
}

// The search is built from the head office CNPJ in Edit1 as it stands at the click, so filling
// that field first can change what is offered.
void TF_RTituloPagarGeral::b_fornecedorClick(QObject*)
{
    edFornecedor->setFocus();
    preencheCodigo(*edFornecedor, pesquisa(payables::fornecedorLookupSql(Edit1->text()), 3, 1),
                   &TF_RTituloPagarGeral::edFornecedorExit);
}

void TF_RTituloPagarGeral::b_bancoClick(QObject*)
{
    edBanco->setFocus();
    preencheCodigo(*edBanco, pesquisa(payables::bancoLookupSql(), 1, 2), &TF_RTituloPagarGeral::edBancoExit);
}

// The search is built from the user's species, and edEspecieExit then checks the choice just as it
// checks a typed code.
void TF_RTituloPagarGeral::b_especieClick(QObject*)
{
    preencheCodigo(*edEspecie, pesquisa(payables::especieLookupSql(payables::usuarioEspecies()), 1, 2),
                   &TF_RTituloPagarGeral::edEspecieExit);
}

void TF_RTituloPagarGeral::b_indiceClick(QObject*)
{
    preencheCodigo(*edIndice, pesquisa(payables::indiceLookupSql(), 1, 2), &TF_RTituloPagarGeral::edIndiceExit);
}

void TF_RTituloPagarGeral::SpeedButton1Click(QObject*)
{
    Edit1->setFocus();
    preencheCodigo(*Edit1, pesquisa(payables::matrizLookupSql(), 1, 2), &TF_RTituloPagarGeral::Edit1Exit);
}

void TF_RTituloPagarGeral::b_filialClick(QObject*)
{
    // Key list 1 holds the companies already listed, which the lookup hides.
    LimpaClausulaIn(1);
    // Lines are trimmed and blank ones skipped: a memo with "1", an empty line and " 7 " puts 1
    // and 7 in the list.
    for (const QString& line : MemoFilial->toPlainText().split(QLatin1Char('\n'))) {
        const QString codigo = line.trimmed();
        if (!codigo.isEmpty())
            InsereClausulaIn(1, db::Variant::fromInt32(payables::codigoOuZero(codigo)));
    }
    MemoFilial->setFocus();
    // The list must be complete by now, because the lookup leaves out the companies it holds.
    const db::Variant valor = pesquisa(payables::filialLookupSql(), 1, 2);
    if (valor.isEmptyOrNull())
        return;
    // A new line after the last, as a list of lines adds one: a text already
    // ending in a line break gets no empty line between.
    QString texto = MemoFilial->toPlainText();
    // A memo holding "1" becomes "1", line break, "7" when 7 is chosen; one already ending in a
    // line break gets no second one, and an empty memo becomes just "7".
    if (!texto.isEmpty() && !texto.endsWith(QLatin1Char('\n')))
        texto += QLatin1Char('\n');
    MemoFilial->setPlainText(texto + TextoDoValor(valor));
    // setPlainText puts the cursor back at the start; moving it to the end brings the added code
    // into view.
    MemoFilial->moveCursor(QTextCursor::End);
}

void TF_RTituloPagarGeral::edFornecedorExit(QObject*)
{
    // Blanks count as a supplier CNPJ here (and are searched as such).
    if (const std::optional<QString> nome = payables::nomeFornecedor(edFornecedor->text())) {
        lbFornecedor->setText(*nome);
        return;
    }
    // No name means that no supplier has this CNPJ: the focus goes back to the field and the error
    // is shown.
    edFornecedor->setFocus();
    messages().error(QStringLiteral("Nenhum fornecedor cadastrado com o CNPJ informado!"));
}

void TF_RTituloPagarGeral::edBancoExit(QObject*)
{
    labelbanco->setText(payables::descricaoBanco(edBanco->text()));
}

void TF_RTituloPagarGeral::edIndiceExit(QObject*)
{
    // This caption is more than display: filtroDosControles copies its text into legendaIndice of
    // the filter.
    labelindice->setText(payables::descricaoIndice(edIndice->text()));
}

// Has three outcomes: a code with a description updates the caption, a plain "0" without one is
// accepted and changes nothing, and the rest is refused with ui::Abort.
void TF_RTituloPagarGeral::edEspecieExit(QObject*)
{
    const QString codigo = edEspecie->text();
    if (const std::optional<QString> descricao = payables::descricaoEspecie(codigo)) {
        labelespecie->setText(*descricao);
        return;
    }
    if (codigo == QLatin1String("0"))
        return;
    // Cleared before the throw, which ends the handler, so the refused code does not stay in the
    // field.
    edEspecie->clear();
    messages().warning(payables::mensagens::kEspecieNaoPermitida);
    throw ui::Abort();
}

void TF_RTituloPagarGeral::Edit1Exit(QObject*)
{
    const std::optional<QString> nome = payables::nomeMatriz(Edit1->text());
    // Set in both cases, so an unknown CNPJ blanks the caption instead of leaving the previous
    // head office's name there.
    Label11->setText(nome.value_or(QString()));
    if (nome)
        return;
    messages().error(QStringLiteral("Este CNPJ não pertence a uma matriz!"));
    Edit1->setFocus();
    throw ui::Abort();
}

void TF_RTituloPagarGeral::AdrockDateTimeEditExit(QObject* Sender)
{
    // The cast gives null for a sender that is not a DateEdit, and the handler then does nothing.
    auto* data = qobject_cast<DateEdit*>(Sender);
    if (!data || !data->hasInvalidText())
        return;
    messages().error(QStringLiteral("Data inválida: %1").arg(data->displayText()));
    data->setFocus();
    throw ui::Abort();
}

// Pairs each field that has a lookup with its button, for both the binding and the handling of F3.
// The pointers are read at each call, so it is of use only after buildLayout.
std::array<TF_RTituloPagarGeral::CampoPesquisa, 6> TF_RTituloPagarGeral::camposPesquisa() const
{
    return {{{edFornecedor, b_fornecedor},
             {edBanco, b_banco},
             {edEspecie, b_especie},
             {edIndice, b_indice},
             {Edit1, SpeedButton1},
             {MemoFilial, b_filial}}};
}

// F3 clicks the button paired with the field instead of calling its handler, so the key and the
// mouse take the same path.
void TF_RTituloPagarGeral::CampoPesquisaKeyDown(QObject* Sender, int Key, Qt::KeyboardModifiers)
{
    if (Key != Qt::Key_F3)
        return;
    for (const CampoPesquisa& c : camposPesquisa())
        if (c.campo == Sender)
            c.botao->click();
}

// Key comes by reference: the digits 0 to 9 and backspace (character 8) stay as they are, while
// another character, such as a letter or a comma, is replaced by the null character.
void TF_RTituloPagarGeral::CampoCodigoKeyPress(QObject*, QChar& Key)
{
    if (!(Key >= u'0' && Key <= u'9') && Key != QChar(8))
        Key = QChar();
}

// Some situations dictate the approval choice. The group is then set to it and locked; with a
// situation that dictates none it is unlocked, but keeps the last value set and does not return to
// the user's earlier choice.
void TF_RTituloPagarGeral::rgSituacaoClick(QObject*)
{
    const std::optional<payables::Aprovacao> imposta =
        payables::aprovacaoImposta(static_cast<payables::Situacao>(rgSituacao->itemIndex()));
    if (imposta)
        rgAprovacao->setItemIndex(static_cast<int>(*imposta));
    rgAprovacao->setEnabled(!imposta);
}

// Copies the controls as they stand and checks nothing; runReport does the checking and throws
// RunRefused. The radio indexes are cast straight to enums, so captions and enum values must be
// changed together.
payables::PayablesFilter TF_RTituloPagarGeral::filtroDosControles() const
{
    payables::PayablesFilter f;
    f.dataInicial = AdrockDateTimeEdit1->date();
    f.dataFinal = AdrockDateTimeEdit2->date();
    f.dataBase = AdrockDateTimeEdit3->date();
    f.empresas = MemoFilial->toPlainText();
    // The entry the combo shows is the list's current row; its first row
    // when none is shown.
    const db::Query& lista = Queries.Q_EmpresaLocal;
    constexpr int kCodigoEmpresa = 0; // the list's first column
    // A recNo of -1 is raised to row 0. With the query closed or empty, empresaLocal keeps the
    // default of PayablesFilter.
    if (lista.active() && !lista.isEmpty())
        f.empresaLocal = lista.value(std::max(lista.recNo(), 0), kCodigoEmpresa).toDouble();
    f.empresaLocalTexto = DBLookupComboBox2->currentText();
    f.matriz = Edit1->text();
    f.fornecedor = edFornecedor->text();
    f.banco = edBanco->text();
    f.especie = edEspecie->text();
    f.indice = edIndice->text();
    f.legendaIndice = labelindice->text();
    f.pagFor = static_cast<payables::PagFor>(std::max(ComboBox1->currentIndex(), 0));
    f.periodo = static_cast<payables::Periodo>(rgPeriodo->itemIndex());
    const auto boxes = origens();
    for (int i = 0; i < payables::kOrigemCount; ++i)
        f.origens[i] = boxes[i]->isChecked();
    f.imprimeObservacoes = cbImprimeObs->isChecked();
    f.situacao = static_cast<payables::Situacao>(rgSituacao->itemIndex());
    f.quebra = static_cast<payables::Quebra>(rgQuebra->itemIndex());
    f.aprovacao = static_cast<payables::Aprovacao>(rgAprovacao->itemIndex());
    // The value read when the window was last shown, not at this click.
    f.visualizaFornecedorFavorecido = pVisualizaFornecedorFavorecido;
    return f;
}

// Serves both output buttons and tells them apart by Sender. The snapshot is a local object, so
// its destructor also runs when a refusal or another exception leaves the function.
void TF_RTituloPagarGeral::B_VisualizaClick(QObject* Sender)
{
    TCF_RTituloPagarGeral::B_VisualizaClick(Sender);
    // Until the preview closes or the printer has the pages.
    const payables::RunSnapshot snapshot(Queries);
    payables::RunResult resultado;
    // Only a refusal is turned into messages here; other exceptions pass through unchanged. Abort
    // then stops the click before a layout is prepared.
    try {
        resultado = payables::runReport(Queries, filtroDosControles());
    } catch (const payables::RunRefused& recusa) {
        mostraRecusa(recusa);
        throw ui::Abort();
    }
    labelbanco->setText(resultado.legendaBanco);
    // Without a species caption in the result, the label keeps its present text.
    if (resultado.legendaEspecie)
        labelespecie->setText(*resultado.legendaEspecie);

    // Q_Relatorio stays open on the rows and key list 1 on the companies:
    // the layout reads the one and adds index codes to the other.
    report::Report& layout = Layouts.prepare(resultado);
    // The layouts belong to Layouts and are reused from run to run, so the device type is set each
    // time; otherwise a print after a preview would still carry Screen.
    if (Sender == B_Visualiza) {
        layout.deviceType = report::DeviceType::Screen;
        visualiza(layout);
    }
    if (Sender == B_Imprime) {
        report::paperPrinter(layout);
        layout.deviceType = report::DeviceType::Printer;
        layout.print();
    }
}

void TF_RTituloPagarGeral::visualiza(report::Report& layout)
{
    // Released when the preview returns, by a close or by an exception.
    const auto preview = std::make_unique<TF_Preview>(this);
    // The preview also has this window as its Qt parent. Deleting it through the unique_ptr
    // removes it from the parent's children, so it is not deleted twice.
    F_Preview = preview.get();
    // What the user sees can be saved as a workbook of the report's rows or
    // as a PDF of its pages.
    preview->EnableExport(&Queries.Q_Relatorio);
    preview->Execute(layout);
}

// Brings the captions up to date, shows the refusal and moves the focus to the field at fault if
// it is the species or the origin. Refused dates skip the bank and species handlers, because the
// run had not got that far. The caller throws ui::Abort afterwards.
void TF_RTituloPagarGeral::mostraRecusa(const payables::RunRefused& recusa)
{
    using payables::RunRefused;
    // Past the dates the run checks the bank and species fields as their exit
    // checks do; their captions show what those checks found.
    const RunRefused::Campo campo = recusa.campo();
    const bool datasAceitas = campo != RunRefused::Campo::Datas;
    if (datasAceitas)
        edBancoExit(edBanco);
    // Left out for a refused species: edEspecieExit would show its own warning and throw, and the
    // lines below would not be reached.
    if (datasAceitas && campo != RunRefused::Campo::Especie)
        edEspecieExit(edEspecie);

    // Does the clearing that edEspecieExit would have done, before the one message the user gets.
    if (campo == RunRefused::Campo::Especie)
        edEspecie->clear();
    messages().warning(recusa.message());
    // The focus moves after the message is shown. A refused origin goes to the first box of the
    // group, as the fault lies in the set of boxes and not in one of them.
    if (campo == RunRefused::Campo::Especie)
        edEspecie->setFocus();
    else if (campo == RunRefused::Campo::Origem)
        chkOrigemAdiantamento->setFocus();
}
