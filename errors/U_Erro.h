#pragma once

#include <QPointer>
#include <QWidget>

#include <exception>

// The window that shows the user every error that no code of the library
// handled. Translate is the application object's error handler once DBSync
// has installed it.
class TF_Erro : public QWidget {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // Shows the error's message to the user.
    void Translate(QObject* Sender, const std::exception& E);
};

inline QPointer<TF_Erro> F_Erro;
