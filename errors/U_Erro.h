#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace ui {
class SpeedButton;
}

// The window that shows the user every error that no code of the library
// handled. Translate is the application object's error handler once DBSync
// has installed it: the database turns the raw message into the text shown,
// and the raw one stays at hand as the technical message the user can copy.
// An error of the online accounting posting opens the inconsistency listing
// instead.
//
// One instance, hidden between errors and shown modally for each.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // The handler of unhandled errors. Failures of its own database calls
    // leave it uncaught, for the application object to deal with.
    void Translate(QObject* Sender, const std::exception& E);
    // Closes the window with the modal result OK.
    void SpeedButton1Click(QObject* Sender);
    // Puts the shown and the technical message on the clipboard.
    void Copiarinformaestcnicas1Click(QObject* Sender);

    // The clipboard's text: both messages under their headings, each line
    // ended by CR LF.
    QString InformacoesTecnicas() const;

    // The marker of an error raised by the online accounting posting.
    static QString marcadorContabilizacao() { return QStringLiteral("CTB_ONLINE"); }

    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    ui::SpeedButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;

    // The raw message of the last error shown.
    QString sMensagemTecnica;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void MostraMensagem(const QString& mensagem);
    void ProcessaFalhaContabil();
};

inline QPointer<TF_Erro> F_Erro;
