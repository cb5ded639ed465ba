#pragma once

#include "LookupDialog.h"
#include "SearchPanel.h"
#include "pgStyle.h"

#include "platform/db/Variant.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class SelectionQueryModel;

// What a caller of the multi-select lookup fills before each Open. The
// dialog puts it back to these values after every use.
struct TParametrosPesquisa {
    QString Sql;
    // Multiple selection: the column returned for each ticked row, 1-based
    // among the columns after the tick flag.
    db::Variant ResultField = db::Variant::fromInt32(1);
    // 1-based position of the preselected search column.
    db::Variant DefaultField = db::Variant::fromInt32(2);
    // 1-based position of the preselected comparison ("Contendo").
    db::Variant DefaultOperator = db::Variant::fromInt32(3);
    // The activity-flag column (1 active, 0 inactive), the statement's last.
    QString nomeCampoAtivo;
    pgStyle Style = pgWordSearch; // not read: the search panel is always offered
    bool utilizaMultiplasSelecao = false;
};

// The lookup for report filters that take several codes: the rows of the
// caller's statement with an optional tick column, restricted to active,
// inactive or all records by an activity flag, returning texts.
class TF_PesquisaGlobal5Report : public LookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    // Runs the dialog with parametrosPesquisa. Accepted: in single selection
    // every column of the current row; with multiple selection and one row
    // every column of that row, tick flag first; otherwise the ResultField-th
    // column after the tick flag of every ticked row, in row order. Values as
    // texts, null as an empty text. None when cancelled or when anything
    // fails, which is not passed on. The parameters are reset in every case.
    std::optional<QStringList> Open();

    static lookup::Predicate Predicado(const QString& operador, const QString& valor);

    ui::SpeedButton* B_OK = nullptr;
    ui::SpeedButton* B_Cancela = nullptr;
    ui::SpeedButton* B_Localiza = nullptr;
    SearchPanel* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QWidget* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    QTableView* cxGrid1 = nullptr;
    QWidget* pnlMultiplasSelecao = nullptr;
    ui::SpeedButton* b_SelecionarTodos = nullptr;
    ui::SpeedButton* b_DesmarcarTodos = nullptr;
    ui::SpeedButton* b_InverterSelecao = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr;
    // 1 after Open (the search edit takes the focus on show).
    int Tag = 0;

    void B_LocalizaClick(QObject* Sender);
    void chkAtivosClick(QObject* Sender);
    void chkInativosClick(QObject* Sender);
    void cxGrid1DBTableView1DblClick(QObject* Sender);
    void b_SelecionarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);
    void Word_SearchChange(QObject* Sender);
    void Localizar1Click(QObject* Sender);
    void Pesquisar1Click(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);

protected:
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender) override;
    void closeEvent(QCloseEvent* event) override;
    void QueryAfterOpen() override;

private:
    // The working statement: the caller's SQL wrapped as an inline view.
    QStringList workingStatement() const;
    void MontaConsulta();
    void LimpaParametros();
    // Places the columns of the opened statement in the grid and the list.
    void layOutColumns();
    // The result of an accepted dialog.
    QStringList chosenTexts();
    // Sets the tick flag of every row with `tick` (given the current flag).
    void tickEveryRow(const std::function<bool(bool)>& tick);
    // Every column of `row` as texts.
    QStringList rowTexts(int row);

    SelectionQueryModel* selection_ = nullptr;
    bool multiple_ = false;
    bool situationShown_ = false;
    int selColumn_ = -1;
    std::vector<bool> hiddenFields_; // grid columns left out, by field
    bool fitToContents_ = false;
};

inline QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;
