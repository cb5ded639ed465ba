#pragma once

#include "C_RTituloPagarGeral.h"
#include "payables/core/PayablesFilter.h"
#include "payables/core/PayablesRun.h"
#include "payables/layouts/ReportLayouts.h"

#include "platform/db/Variant.h"

#include <QPointer>

#include <array>

class QCheckBox;
class QGroupBox;
class QPlainTextEdit;

// The filter window of the general report of accounts-payable titles: the
// filters, their lookups and exit checks, and the run of the report from
// them.
class TF_RTituloPagarGeral : public TCF_RTituloPagarGeral {
    Q_OBJECT
public:
    explicit TF_RTituloPagarGeral(QWidget* parent = nullptr);

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    // Serves "Visualiza" and "Imprime" alike; the sender tells them apart.
    void B_VisualizaClick(QObject* Sender) override;

    // The payee-mode setting of the database (1: a title's party is its
    // payee when it has one); null reads as 0.
    int VisualizaFornecedorFavorecido();

    // Lookups.
    void b_fornecedorClick(QObject* Sender);
    void b_bancoClick(QObject* Sender);
    void b_especieClick(QObject* Sender);
    void b_indiceClick(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void b_filialClick(QObject* Sender);

    // Exit checks.
    void edFornecedorExit(QObject* Sender);
    void edBancoExit(QObject* Sender);
    void edEspecieExit(QObject* Sender);
    void edIndiceExit(QObject* Sender);
    void Edit1Exit(QObject* Sender);
    // The three date fields: a text that is no date is refused where it was
    // typed, kept for correction.
    void AdrockDateTimeEditExit(QObject* Sender);

    // Keys, one handler each for every field it serves: F3 in a field with a
    // lookup (supplier, bank, species, index, parent company, branches)
    // presses the field's lookup button; the bank and index codes take
    // digits and backspace only.
    void CampoPesquisaKeyDown(QObject* Sender, int Key, Qt::KeyboardModifiers Shift);
    void CampoCodigoKeyPress(QObject* Sender, QChar& Key);

    void rgSituacaoClick(QObject* Sender);

    // The filters as the controls hold them now.
    payables::PayablesFilter filtroDosControles() const;

    // Controls of this window.
    QLabel* Label2 = nullptr;  // "Empresa"
    QLabel* Label4 = nullptr;  // "CNPJ da Matriz"
    QLabel* Label8 = nullptr;  // "Índice"
    QLabel* Label9 = nullptr;  // "PagFor"
    QPlainTextEdit* MemoFilial = nullptr;
    ui::SpeedButton* b_filial = nullptr;
    QLineEdit* Edit1 = nullptr;
    ui::SpeedButton* SpeedButton1 = nullptr;
    QLabel* Label11 = nullptr;
    QLineEdit* edIndice = nullptr;
    ui::SpeedButton* b_indice = nullptr;
    QLabel* labelindice = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QGroupBox* GroupBoxOrigem = nullptr;
    QCheckBox* chkOrigemAdiantamento = nullptr;
    QCheckBox* chkOrigemContrato = nullptr;
    QCheckBox* chkOrigemConversao = nullptr;
    QCheckBox* chkOrigemFolha = nullptr;
    QCheckBox* chkOrigemNota = nullptr;
    QCheckBox* chkOrigemOutras = nullptr;
    QCheckBox* chkOrigemPrevisoes = nullptr;
    QCheckBox* cbImprimeObs = nullptr;
    RadioGroup* rgAprovacao = nullptr;

    // Q_Relatorio, Q_SubRelatorio, Q_EmpresaLocal and Q_ValidarEmpresa.
    payables::ReportQueries Queries;
    // ppRelatorioFornecedor and ppRelatorioData over Q_Relatorio, with their
    // print handlers; each run hands them its result.
    payables::ReportLayouts Layouts{Queries};

    int pVisualizaFornecedorFavorecido = 0;

private:
    void buildLayout();
    void bindEvents();
    void setTabOrderOfFilters();
    // The origin boxes in the order of their codes.
    std::array<QCheckBox*, payables::kOrigemCount> origens() const;

    // Opens F_PesquisaGlobal5 on `sql`; null when cancelled.
    db::Variant pesquisa(const QString& sql, int resultField, int defaultField);
    // Puts a looked-up code into `edit` and runs the edit's exit check.
    void preencheCodigo(QLineEdit& edit, const db::Variant& valor, void (TF_RTituloPagarGeral::*exit)(QObject*));

    // The local-company list in the combo, as Q_EmpresaLocal holds it.
    void carregaEmpresasLocais();
    void empresaLocalEscolhida(int index);

    // The filter fields with a lookup and the button that opens it.
    struct CampoPesquisa {
        QWidget* campo;
        ui::SpeedButton* botao;
    };
    std::array<CampoPesquisa, 6> camposPesquisa() const;

    // Shows `layout` in a preview window of this window's own, modally.
    void visualiza(report::Report& layout);

    // Shows a refused run's message and sends the user to the field concerned.
    void mostraRecusa(const payables::RunRefused& refused);
};

inline QPointer<TF_RTituloPagarGeral> F_RTituloPagarGeral;
