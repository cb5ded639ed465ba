#pragma once

#include "C_Form5.h"

#include <memory>

class QFrame;
class QPrintDialog;
class QPrinter;
class QTableView;

// A plain window for consulting data: a search button, placeholder buttons
// for details, printing and a chart, and CliqueTitulo, which orders a data
// grid's query by the clicked column.
class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);
    ~TF_Consult_Form5() override;

    // Clears the active control, so the focused field's exit handler runs
    // (and may refuse); derived windows call it first, then search.
    virtual void B_LocalizaClick(QObject* Sender);

    // Re-orders the query behind `Grid` (its model must be a
    // ui::QueryTableModel) by the field of `Column` and opens it again. The
    // SQL keeps its lines up to the "/* Clausula ORDER BY */" marker; a text
    // without that marker gets the "/* Clausula WHERE */" marker first.
    void CliqueTitulo(QTableView& Grid, int Column);
    // Binds CliqueTitulo to the title clicks of `Grid`.
    void BindTitleClicks(QTableView& Grid);

    QFrame* ToolButton1 = nullptr;
    ui::SpeedButton* B_Localiza = nullptr;
    ui::SpeedButton* b_detalhe = nullptr;
    ui::SpeedButton* b_imprime = nullptr;
    ui::SpeedButton* b_grafico = nullptr;
    QPrintDialog* PrintDialog1 = nullptr;

    static QString whereMarker() { return QStringLiteral("/* Clausula WHERE */"); }
    static QString orderByMarker() { return QStringLiteral("/* Clausula ORDER BY */"); }

protected:
    TF_Consult_Form5(QWidget* parent, DeferFormCreate);

private:
    std::unique_ptr<QPrinter> printer_; // the printer dialog's printer
};
