#include "C_Print_Form5.h"

#include "QueryWorkbook.h"
#include "U_Preview.h"
#include "U_RelatorioExportar.h"

#include "platform/ui/Abort.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/Application.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/KeyConventions.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/WindowFont.h"
#include "platform/files/OutputFile.h"
#include "platform/xlsx/Workbook.h"
#include "session/U_Datamodule_Library.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QFrame>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScopeGuard>
#include <QShowEvent>

#include <memory>
#include <stdexcept>

TF_Print_Form5::TF_Print_Form5(QWidget* parent) : TF_Print_Form5(parent, DeferFormCreate{})
{
    FormCreate(this);
}

TF_Print_Form5::TF_Print_Form5(QWidget* parent, DeferFormCreate) : QWidget(parent, Qt::Window), ToolBar(*this)
{
    setObjectName(QStringLiteral("F_Print_Form5"));
    setWindowTitle(QStringLiteral("Relatorio"));
    // Single fixed border with only the system menu.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(481, 199);
    setFont(ui::windowFont(11));
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);

    B_Visualiza = ToolBar.addButton(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                                    QStringLiteral("Exibir o relatório em vídeo"), QStyle::SP_FileDialogContentsView);
    B_Imprime = ToolBar.addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                  QStringLiteral("Imprimir o relatório"), ui::printerGlyph());
    B_Exportar = ToolBar.addButton(QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"),
                                   QStringLiteral("Exportar"), QStyle::SP_DriveFDIcon);
    B_Envia = ToolBar.addButton(QStringLiteral("B_Envia"), QStringLiteral("&Envia"), QStringLiteral("Enviar E-mail"),
                                QStyle::SP_ArrowRight);
    B_Sair = ToolBar.addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                               QStyle::SP_DialogCloseButton);
    ToolButton1 = ToolBar.addDivider(QStringLiteral("ToolButton1"), 8);
    B_Exportar->hide();
    B_Envia->hide();

    // The layout's bindings; virtual, so a derived window's handler of the
    // same name is the one bound.
    B_Visualiza->OnClick = [this](QObject* Sender) { B_VisualizaClick(Sender); };
    B_Imprime->OnClick = [this](QObject* Sender) { B_ImprimeClick(Sender); };
    B_Sair->OnClick = [this](QObject* Sender) { B_SairClick(Sender); };

    printer_ = std::make_unique<QPrinter>();
    PrintDialog1 = new QPrintDialog(printer_.get(), this); // owned by the form
    PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));
    PrintDialog1->setOption(QAbstractPrintDialog::PrintPageRange, true);

    siLang_F_Print_Form5.setObjectName(QStringLiteral("siLang_F_Print_Form5"));
    AddTranslations();
    if (DataModule_Library)
        siLang_F_Print_Form5.setDispatcher(&DataModule_Library->siLangDispatcher_Main);

    keyPreview_ = new ui::KeyPreview(*this, [this](QWidget&, QChar& key) { FormKeyPress(this, key); });
}

TF_Print_Form5::~TF_Print_Form5()
{
    // The dialog refers to the printer: it goes first.
    delete PrintDialog1;
}

void TF_Print_Form5::AddTranslations()
{
    ui::LangTranslator& t = siLang_F_Print_Form5;
    t.addText(this, "windowTitle", {QStringLiteral("Relatorio"), QStringLiteral("Reporte"), QStringLiteral("Report")});
    t.addText(B_Visualiza, "text", {QStringLiteral("&Visualiza"), QStringLiteral("&Ver"), QStringLiteral("&View")});
    t.addText(B_Imprime, "text", {QStringLiteral("&Imprime"), QStringLiteral("&Imprime"), QStringLiteral("&Print")});
    t.addText(B_Envia, "text", {QStringLiteral("&Envia"), QStringLiteral("&Envia"), QStringLiteral("&Send")});
    t.addText(B_Sair, "text", {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")});
    t.addText(B_Visualiza, "toolTip",
              {QStringLiteral("Exibir o relatório em vídeo"), QStringLiteral("Vea el informe en video"),
               QStringLiteral("View the report on video")});
    t.addText(B_Imprime, "toolTip",
              {QStringLiteral("Imprimir o relatório"), QStringLiteral("Imprimir el informe"),
               QStringLiteral("Print the report")});
    t.addText(B_Envia, "toolTip",
              {QStringLiteral("Enviar E-mail"), QStringLiteral("Enviar correo"), QStringLiteral("Send E-mail")});
    t.addText(B_Sair, "toolTip",
              {QStringLiteral("Fechar a janela"), QStringLiteral("Cierre la ventana"),
               QStringLiteral("Close the window")});
}

void TF_Print_Form5::FormCreate(QObject*)
{
    QCoreApplication::processEvents();
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](QObject* Sender) { ExecutaVisualiza(Sender); };
    B_Imprime->OnClick = [this](QObject* Sender) { ExecutaImprime(Sender); };
    BotaoClicado = false;
}

void TF_Print_Form5::FormShow(QObject*) {}

void TF_Print_Form5::FormKeyPress(QObject*, QChar& Key)
{
    if (QWidget* active = focusWidget())
        ui::applyEnterConvention(*active, Key, ui::EnterRules{});
}

void TF_Print_Form5::B_VisualizaClick(QObject*) {}

void TF_Print_Form5::B_ImprimeClick(QObject*) {}

void TF_Print_Form5::B_SairClick(QObject*)
{
    close();
}

void TF_Print_Form5::ToolButton6Click(QObject*)
{
    close();
}

void TF_Print_Form5::B_ConfiguraClick(QObject*)
{
    ui::Application::instance().modal().runModal(*PrintDialog1);
}

void TF_Print_Form5::ExecutaVisualiza(QObject* Sender)
{
    RunGuarded(EventoVisualizaFilho, Sender);
}

void TF_Print_Form5::ExecutaImprime(QObject* Sender)
{
    RunGuarded(EventoImprimeFilho, Sender);
}

void TF_Print_Form5::RunGuarded(const ui::NotifyEvent& handler, QObject* Sender)
{
    // The focused field's exit check comes first and may refuse the click.
    FieldExits.leaveActiveControl(*this);
    // A click that the message loop delivers while an action runs.
    if (BotaoClicado)
        throw ui::Abort();
    BotaoClicado = true;
    QPointer<TF_Print_Form5> self(this);
    const auto reset = qScopeGuard([&] {
        if (self)
            BotaoClicado = false;
    });
    if (handler)
        handler(Sender);
}

void TF_Print_Form5::Preview(QObject*, report::Report& Report)
{
    QPointer<TF_Preview> preview = ui::Application::instance().create<TF_Preview>();
    F_Preview = preview;
    const auto release = qScopeGuard([&] {
        if (preview)
            preview->deleteLater();
    });
    preview->Execute(Report);
}

void TF_Print_Form5::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (!centred_) {
        centred_ = true;
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    ui::Application::instance().run(this, [this] { FormShow(this); });
}

namespace {

Q_LOGGING_CATEGORY(lcExport, "velta.print.export")

const QString kErroPlanilha = QStringLiteral(
    "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.");
const QString kSobrescrever =
    QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?");
const QString kExportado = QStringLiteral("Relatório exportado com sucesso");

// The overwrite question, a warning; true when there is nothing to replace or
// the user agrees.
bool mayWrite(const QString& caminho)
{
    if (!QFileInfo::exists(caminho))
        return true;
    return ui::Application::instance().messages().ask(ui::MessageBoxes::Icon::Warning, kSobrescrever,
                                                      ui::MessageBoxes::defaultCaption(ui::MessageBoxes::Icon::Warning));
}

// A target no export may write (a folder, a device, a read-only file, a
// missing folder, a name too long): the reason, as a warning. Checked before
// any question or work; the write itself checks again.
bool refusedTarget(const QString& caminho)
{
    try {
        files::OutputFile::checkTarget(caminho);
        return false;
    } catch (const files::WriteError& e) {
        qCWarning(lcExport) << e.message();
        ui::Application::instance().messages().warning(e.message());
        return true;
    }
}

// The rows on the sheet "Relatório", with a progress dialog the user may
// cancel; false when he did.
bool writeRowsShowingProgress(db::Query& rows, xlsx::Workbook& book)
{
    const std::unique_ptr<ui::Progress> progress = ui::Application::instance().progress().start(
        nullptr, QStringLiteral("Exportar"), QStringLiteral("Exportando os registros para a planilha..."),
        rows.recordCount());
    return print::writeTypedRows(rows, book, book.addSheet(QStringLiteral("Relatório")),
                                 [&progress](int records) { return progress->advance(records); });
}

} // namespace

void TF_Print_Form5::exportar_excel2(db::Query& Q_Registro, const QString& caminho)
{
    ui::MessageBoxes& messages = ui::Application::instance().messages();
    if (refusedTarget(caminho))
        return;
    QString arquivo;
    try {
        // A new workbook per export: nothing of an earlier export is carried
        // over. Its rows go to disk as they are written, so that the rows of
        // a big query are not held a second time.
        xlsx::Workbook book(caminho, xlsx::Workbook::Options{.constantMemory = true});
        if (!writeRowsShowingProgress(Q_Registro, book))
            return; // cancelled: the workbook is dropped with its temporary file
        book.commit();
        arquivo = book.fileName();
    } catch (const files::WriteError& e) {
        // The file, not the office programs: say what stopped it.
        qCWarning(lcExport) << "exportar_excel2:" << e.message();
        messages.warning(e.message());
        return;
    } catch (const std::exception& e) {
        qCWarning(lcExport) << "exportar_excel2:" << caminho << QString::fromUtf8(e.what());
        messages.show(ui::MessageBoxes::Icon::Information, kErroPlanilha,
                      ui::MessageBoxes::defaultCaption(ui::MessageBoxes::Icon::Information));
        return;
    }
    if (messages.ask(ui::MessageBoxes::Icon::Question, QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"),
                     QStringLiteral(".:: Processo Concluído ::.")))
        abrir_planilha(arquivo);
}

void TF_Print_Form5::exportar_excel(db::Query& Q_Registro, const QString& caminho, int NumeroTotalColunas)
{
    if (refusedTarget(caminho) || !mayWrite(caminho))
        return;
    const int colunas = NumeroTotalColunas == 0 ? Q_Registro.fieldCount() : NumeroTotalColunas;
    if (colunas < 0 || colunas > Q_Registro.fieldCount())
        throw std::invalid_argument(QStringLiteral("exportar_excel: %1 colunas pedidas, a consulta tem %2")
                                        .arg(colunas)
                                        .arg(Q_Registro.fieldCount())
                                        .toStdString());
    xlsx::Workbook book(caminho);
    {
        setCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([this] { unsetCursor(); });
        print::writeGuessedRows(Q_Registro, colunas, book, book.addSheet(QStringLiteral("Plan1")));
    }
    book.commit();
    ui::Application::instance().messages().information(kExportado);
}

void TF_Print_Form5::abrir_planilha(const QString& arquivo)
{
    auto& app = ui::Application::instance();
    if (app.documents().open(arquivo))
        return;
    qCWarning(lcExport) << "no program opens" << arquivo;
    app.messages().show(ui::MessageBoxes::Icon::Warning,
                        QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\n"
                                       "Verifique se algum destes softwares estão instalado!"),
                        QStringLiteral(".:: Advertência ::."));
}

void TF_Print_Form5::exportar_pdf(report::Report& ppRelatorio, const QString& caminho)
{
    if (refusedTarget(caminho) || !mayWrite(caminho))
        return;
    ppRelatorio.deviceType = report::DeviceType::PdfFile;
    ppRelatorio.outputFileName = caminho;
    ppRelatorio.showPrintDialog = false;
    try {
        ppRelatorio.print();
    } catch (const files::WriteError& e) {
        // As the spreadsheet's: the file's own reason (a full disk, ...).
        qCWarning(lcExport) << "exportar_pdf:" << e.message();
        ui::Application::instance().messages().warning(e.message());
        return;
    }
    ui::Application::instance().messages().information(kExportado);
}

void TF_Print_Form5::exportar_relatorio(db::Query* Q_Registro, report::Report* ppRelatorio, int NumeroTotalColunas)
{
    TF_RelatorioExportar::Exportar(Q_Registro, ppRelatorio, NumeroTotalColunas);
}
