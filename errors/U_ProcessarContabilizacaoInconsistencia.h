#pragma once

#include "print/C_Form5.h"

#include "platform/db/Query.h"
#include "platform/report/QueryPipeline.h"
#include "platform/report/Report.h"

#include <QPointer>
#include <QString>

class QFrame;
class QTableView;

namespace report {
class Label;
}
namespace ui {
class GridFooter;
class QueryTableModel;
class SpeedButton;
}

// The inconsistencies the database recorded for a failed online accounting
// posting: a grid to read them and a printed report of the same rows, with
// the whole description (the grid shows its first 250 characters).
//
// Made by the error window for one failure; the query is open as soon as the
// window exists.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    // Prints the report straight to the printer, without a preview.
    void B_ImprimeClick(QObject* Sender);
    void RelatorioBeforePrint(QObject* Sender);

    // The grid's columns: field, caption and width in pixels (0: the rest
    // of the grid's width).
    struct Coluna {
        const char* campo;
        QString titulo;
        int largura;
    };
    static const std::vector<Coluna>& ColunasGrade();

    db::Query Q_Inconsistencia;
    // The grid's view of Q_Inconsistencia; reopen the query through it so
    // that the grid follows.
    ui::QueryTableModel* DS_Inconsistencia = nullptr;
    QFrame* ToolButton1 = nullptr;
    ui::SpeedButton* B_Imprime = nullptr;
    QTableView* cxGrid1 = nullptr;
    ui::GridFooter* cxGrid1Footer = nullptr;

    report::QueryPipeline Q_Relatorio;
    report::Report Relatorio;
    report::Label* pplbEmpresa = nullptr;
    report::Label* pplbPeriodo = nullptr;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

private:
    void MontaGrade();
    void AjustaColunas();
    void MontaRelatorio();
};

inline QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;
