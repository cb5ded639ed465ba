#include "U_Erro.h"

#include "U_ProcessarContabilizacaoInconsistencia.h"

#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/QueryTableModel.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/WindowFont.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStringList>

namespace {

Q_LOGGING_CATEGORY(lcErros, "velta.errors")

const QString kDataBase = QStringLiteral("Data_Base");
const QColor kNavy(0, 0, 128);

void ExecutaBloco(const QString& bloco)
{
    db::Query q(kDataBase);
    q.addSql(bloco);
    q.execSql();
}

// The message the database has for a raw error text.
QString MensagemTraduzida(const QString& mensagemTecnica)
{
    db::Query q(kDataBase);
    q.addSql(QStringLiteral("select velta.pkg_erro.mensagem_erro(:1) mensagem from dual"));
    q.paramByName(QStringLiteral("1")).setAsString(mensagemTecnica);
    q.open();
    return q.fieldByName(QStringLiteral("mensagem")).asString();
}

QLabel* Picture(QWidget& parent, const QString& name, const QRect& geometry, const QString& resource)
{
    auto* label = new QLabel(&parent); // owned by the window
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setPixmap(QPixmap(resource));
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    Q_INIT_RESOURCE(U_Erro);
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(479, 208);
    setFont(ui::windowFont(11));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    Image1 = Picture(*this, QStringLiteral("Image1"), rect(), QStringLiteral(":/errors/fundo.png"));
    Image2 = Picture(*this, QStringLiteral("Image2"), QRect(164, 14, 53, 57), QStringLiteral(":/errors/erro.png"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::StrongFocus);
    QPalette memo = Memo1->palette();
    memo.setColor(QPalette::Text, kNavy);
    memo.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memo);

    SpeedButton1 = new ui::SpeedButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setFont(ui::windowFont(11, true));
    QPalette button = SpeedButton1->palette();
    button.setColor(QPalette::ButtonText, kNavy);
    SpeedButton1->setPalette(button);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->OnClick = [this](QObject* Sender) { SpeedButton1Click(Sender); };

    ui::Application& app = ui::Application::instance();
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            app.guarded(this, [this] { Copiarinformaestcnicas1Click(Copiarinformaestcnicas1); }));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    // Enter on the keyboard and on the keypad; the memo is the only control
    // that takes the focus, so this is "Enter in the memo".
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Fechar1->setShortcutContext(Qt::WidgetShortcut);
    Memo1->addAction(Fechar1);
    connect(Fechar1, &QAction::triggered, this, app.guarded(this, [this] { SpeedButton1Click(Fechar1); }));
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(at)); });
}

void TF_Erro::Translate(QObject*, const std::exception& E)
{
    const QString mensagem = QString::fromUtf8(E.what());
    if (mensagem.contains(marcadorContabilizacao(), Qt::CaseSensitive))
        ProcessaFalhaContabil();
    else
        MostraMensagem(mensagem);
}

void TF_Erro::MostraMensagem(const QString& mensagem)
{
    // Kept before the translation: when that fails, the raw message is
    // still the one the user could copy.
    sMensagemTecnica = mensagem;
    // A memo breaks its lines at CR LF, CR or LF alike.
    QString traduzida = MensagemTraduzida(mensagem);
    traduzida.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Memo1->setPlainText(traduzida);
    ui::Application::instance().modal().runModal(*this);
}

void TF_Erro::ProcessaFalhaContabil()
{
    ExecutaBloco(QStringLiteral("BEGIN") + QStringLiteral("  VELTA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;")
                 + QStringLiteral("END;"));

    ui::Application& app = ui::Application::instance();
    QPointer<TF_ProcessarContabilizacaoInconsistencia> listagem;
    // Releasing the listing and clearing what the package recorded happen
    // whatever the listing did; the window goes once the current event is
    // over, as it may still be on the call stack.
    const auto encerra = [&listagem] {
        if (listagem)
            listagem->deleteLater();
        ExecutaBloco(QStringLiteral("BEGIN") + QStringLiteral("  VELTA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;")
                     + QStringLiteral("  DELETE VELTA_FIS.INCONSISTENCIA_CONTABILIZACAO;") + QStringLiteral("END;"));
    };
    try {
        listagem = app.create<TF_ProcessarContabilizacaoInconsistencia>();
        F_ProcessarContabilizacaoInconsistencia = listagem;
        listagem->DS_Inconsistencia->reload([](db::Query& q) {
            q.close();
            q.open();
        });
        if (!listagem->Q_Inconsistencia.isEmpty())
            app.modal().runModal(*listagem);
    } catch (...) {
        // The listing's failure is the one the user must hear of; a failing
        // clean-up after it is only logged.
        try {
            encerra();
        } catch (const std::exception& e) {
            qCWarning(lcErros, "clearing the accounting inconsistencies failed: %s", e.what());
        }
        throw;
    }
    encerra();
}

void TF_Erro::SpeedButton1Click(QObject*)
{
    done(QDialog::Accepted);
}

QString TF_Erro::InformacoesTecnicas() const
{
    // The memo's own lines are CR LF apart too, as the rest of the text.
    const QString exibida = Memo1->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QStringList linhas{QStringLiteral("****** Mensagem Exibida ******"), exibida, QString(),
                             QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    QString texto;
    for (const QString& linha : linhas)
        texto += linha + QStringLiteral("\r\n");
    return texto;
}

void TF_Erro::Copiarinformaestcnicas1Click(QObject*)
{
    ui::Application::instance().clipboard().setText(InformacoesTecnicas());
}

void TF_Erro::keyPressEvent(QKeyEvent* event)
{
    // No Escape: the window closes only through OK, "Fechar" or Enter.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_Erro::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    Memo1->setFocus();
}
