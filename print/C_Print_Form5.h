#pragma once

#include "ToolBarPanel.h"

#include "platform/ui/FieldExitHandlers.h"
#include "platform/ui/LangTranslator.h"
#include "platform/ui/NotifyEvent.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QFrame;
class QPrintDialog;
class QPrinter;

namespace db {
class Query;
}
namespace report {
class Report;
}
namespace ui {
class KeyPreview;
class SpeedButton;
}

// The base of every report window: the tool bar with "Visualiza",
// "Imprime" and "Sair" (and two hidden buttons for derived windows), Enter
// moving to the next field, a guard around the visualise and print clicks,
// the printer set-up dialog and Preview.
//
// A derived window builds on the layout-only constructor, then adds its own
// controls, overrides the click handlers or re-binds the buttons' OnClick,
// registers its fields' exit handlers in FieldExits, and finally calls its
// own FormCreate, which calls this one first:
//
//     TF_Report::TF_Report(QWidget* parent) : TF_Print_Form5(parent, DeferFormCreate{})
//     {
//         ... layout ...
//         B_Imprime->OnClick = [this](QObject* s) { B_VisualizaClick(s); };
//         FormCreate(this);
//     }
//
// FormCreate captures whatever the two buttons are bound to at that moment.
//
// The export operations write a query's rows as a spreadsheet or a report as
// PDF. Every file is written aside and put in place only when complete, so a
// failed export leaves an earlier file at that path as it was.
class TF_Print_Form5 : public QWidget {
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget* parent = nullptr);
    ~TF_Print_Form5() override;

    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    // Enter handling; `Key` is cleared when the key is swallowed.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    virtual void B_VisualizaClick(QObject* Sender);
    virtual void B_ImprimeClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    void ToolButton6Click(QObject* Sender);
    void B_ConfiguraClick(QObject* Sender);

    // Shows `Report` in a new preview window, modally, and releases the
    // window afterwards (also when showing it fails). The report's device
    // is left as the caller set it.
    void Preview(QObject* Sender, report::Report& Report);

    // Exports. Each takes the query as it stands (open, with its rows) and
    // leaves it after its last row.
    //
    // The rows as a workbook with one sheet, "Relatório", cells typed by the
    // fields; offers to open it. Any failure ends in one message. A progress
    // dialog counts the rows; cancelling it writes nothing and says nothing.
    void exportar_excel2(db::Query& Q_Registro, const QString& caminho);
    // The first NumeroTotalColunas fields (0: all) as a workbook whose cells
    // are typed from the values' plain texts; asks before replacing a file.
    // Failures reach the application's error handling.
    void exportar_excel(db::Query& Q_Registro, const QString& caminho, int NumeroTotalColunas);
    // Opens a spreadsheet file in the desktop's program for it; a warning
    // when there is none.
    void abrir_planilha(const QString& arquivo);
    // The report to a PDF file; asks before replacing a file. The report
    // keeps the PDF device and the file name afterwards.
    void exportar_pdf(report::Report& ppRelatorio, const QString& caminho);
    // Opens the export dialog on these values, modally.
    void exportar_relatorio(db::Query* Q_Registro, report::Report* ppRelatorio, int NumeroTotalColunas);

    // Components.
    ToolBarPanel ToolBar;
    ui::SpeedButton* B_Visualiza = nullptr;
    ui::SpeedButton* B_Imprime = nullptr;
    ui::SpeedButton* B_Exportar = nullptr;
    ui::SpeedButton* B_Envia = nullptr;
    ui::SpeedButton* B_Sair = nullptr;
    QFrame* ToolButton1 = nullptr;
    QPrintDialog* PrintDialog1 = nullptr;
    ui::LangTranslator siLang_F_Print_Form5;
    // The exit handlers of the derived window's fields; the click guard
    // runs the focused field's one before the action.
    ui::FieldExitHandlers FieldExits;

    // For derived windows to fill; nothing here reads them. Not owned.
    db::Query* MainTable = nullptr;
    report::Report* ppRelatorio = nullptr;
    int QuantidadeColunas = 0;
    int forma_exportar = 0;
    QString caminho;

protected:
    struct DeferFormCreate {};
    // Builds the layout only; the derived window calls FormCreate.
    TF_Print_Form5(QWidget* parent, DeferFormCreate);

    void showEvent(QShowEvent* event) override;

private:
    void ExecutaVisualiza(QObject* Sender);
    void ExecutaImprime(QObject* Sender);
    void RunGuarded(const ui::NotifyEvent& handler, QObject* Sender);
    void AddTranslations();

    bool BotaoClicado = false;
    ui::NotifyEvent EventoVisualizaFilho;
    ui::NotifyEvent EventoImprimeFilho;

    std::unique_ptr<QPrinter> printer_; // the set-up dialog's printer
    ui::KeyPreview* keyPreview_ = nullptr;
    bool centred_ = false;
};

// The library's shared instance of the print window (the export dialog
// keeps a hidden one for its export operations).
inline QPointer<TF_Print_Form5> F_Print_Form5;
