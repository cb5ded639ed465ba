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
// The export operations (exportar_excel, exportar_excel2, exportar_pdf,
// exportar_relatorio) and the spreadsheet writer belong to the export
// feature and are added to this class with it.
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
