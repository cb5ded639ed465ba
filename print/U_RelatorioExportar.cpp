#include "U_RelatorioExportar.h"

#include "C_Print_Form5.h"

#include "platform/ui/Application.h"
#include "platform/ui/SpeedButton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

#include <stdexcept>

namespace {

QLabel* rightAlignedLabel(QWidget& parent, const QString& name, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, &parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->adjustSize();
    label->move(left, top);
    return label;
}

} // namespace

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent) : TF_Consult_Form5(parent, DeferFormCreate{})
{
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    resize(489, 168);

    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    b_detalhe->hide();
    b_imprime->hide();
    b_grafico->hide();

    Label1 = rightAlignedLabel(*this, QStringLiteral("Label1"), QStringLiteral("Formato"), 24, 78);
    cxComboFormaExportar = new QComboBox(this);
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    cxComboFormaExportar->setGeometry(75, 74, 219, 21);

    Label11 = rightAlignedLabel(*this, QStringLiteral("Label11"), QStringLiteral("Caminho"), 23, 108);
    caminho = new QLineEdit(this);
    caminho->setObjectName(QStringLiteral("caminho"));
    caminho->setGeometry(75, 104, 331, 21);

    b_arquivo = new ui::SpeedButton(this);
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setAutoRaise(true); // flat
    b_arquivo->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    b_arquivo->setGeometry(412, 103, 20, 22);
    b_arquivo->setFocusPolicy(Qt::NoFocus);
    b_arquivo->OnClick = [this](QObject* Sender) { b_arquivoClick(Sender); };

    setTabOrder(cxComboFormaExportar, caminho);
    cxComboFormaExportar->setFocus();
    FormCreate(this);
}

TF_RelatorioExportar::~TF_RelatorioExportar()
{
    FormDestroy(this);
}

void TF_RelatorioExportar::Exportar(db::Query* Q_Registro, report::Report* ppRelatorio, int NumeroTotalColunas)
{
    auto& app = ui::Application::instance();
    QPointer<TF_RelatorioExportar> dialog = app.create<TF_RelatorioExportar>();
    F_RelatorioExportar = dialog;
    const auto release = qScopeGuard([&] {
        if (dialog)
            app.release(dialog);
    });
    dialog->Q_Registro = Q_Registro;
    dialog->ppRelatorio = ppRelatorio;
    dialog->NumeroTotalColunas = NumeroTotalColunas;
    app.modal().runModal(*dialog);
}

void TF_RelatorioExportar::FormCreate(QObject* Sender)
{
    TF_Consult_Form5::FormCreate(Sender);
    // Hidden, never shown: only its export operations are used.
    printForm_ = ui::Application::instance().create<TF_Print_Form5>();
    F_Print_Form5 = printForm_;
}

void TF_RelatorioExportar::FormShow(QObject* Sender)
{
    TF_Consult_Form5::FormShow(Sender);
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::FormDestroy(QObject*)
{
    // The base window's own step runs from its destructor.
    if (auto* app = ui::Application::current(); app && printForm_)
        app->release(printForm_);
}

void TF_RelatorioExportar::b_arquivoClick(QObject*)
{
    const std::optional<QString> chosen = ui::Application::instance().fileDialogs().saveFileName(
        this, ui::FileDialogs::Save{.defaultSuffix = QStringLiteral("xlsx"), .filter = {}});
    if (chosen)
        caminho->setText(*chosen);
}

void TF_RelatorioExportar::B_LocalizaClick(QObject* Sender)
{
    TF_Consult_Form5::B_LocalizaClick(Sender);
    auto& app = ui::Application::instance();
    if (caminho->text().isEmpty()) {
        app.messages().information(
            QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        caminho->setFocus();
        return;
    }
    if (cxComboFormaExportar->currentIndex() == 0) {
        if (!Q_Registro)
            throw std::invalid_argument("Não há registros para exportar em planilha");
        printForm_->exportar_excel2(*Q_Registro, caminho->text());
    } else {
        if (!ppRelatorio)
            throw std::invalid_argument("Não há relatório para exportar em PDF");
        // Always appended, also to a name that already ends in ".pdf".
        printForm_->exportar_pdf(*ppRelatorio, caminho->text() + QStringLiteral(".pdf"));
    }
}
