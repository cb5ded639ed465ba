#pragma once

#include "C_Consult_Form5.h"
#include "C_Print_Form5.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;

namespace db {
class Query;
}
namespace report {
class Report;
}

// The export dialog: a format ("Excel" or "PDF") and a path; "Salvar" writes
// the rows as a spreadsheet or the report as PDF, as often as the user likes,
// until the dialog is closed.
class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget* parent = nullptr);
    ~TF_RelatorioExportar() override;

    // Opens a dialog on these values, modally, and releases it when it
    // closes (also on error). Neither is owned; either may be null when the
    // caller offers only the other format.
    static void Exportar(db::Query* Q_Registro, report::Report* ppRelatorio, int NumeroTotalColunas);

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormDestroy(QObject* Sender);
    void b_arquivoClick(QObject* Sender);
    void B_LocalizaClick(QObject* Sender) override;

    // Components.
    QLabel* Label1 = nullptr;
    QComboBox* cxComboFormaExportar = nullptr;
    QLabel* Label11 = nullptr;
    QLineEdit* caminho = nullptr;
    ui::SpeedButton* b_arquivo = nullptr;

    // Set before the dialog is shown. Not owned.
    db::Query* Q_Registro = nullptr;
    report::Report* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0; // handed over; the spreadsheet holds every field

    // The hidden print window that does the writing.
    TF_Print_Form5* printForm() const { return printForm_; }

private:
    QPointer<TF_Print_Form5> printForm_;
};

inline QPointer<TF_RelatorioExportar> F_RelatorioExportar;
