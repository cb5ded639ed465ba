#pragma once

#include <QPointer>
#include <QWidget>

// The single-choice lookup dialog: picks a code from the rows of a statement.
class TF_PesquisaGlobal : public QWidget {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
};

inline QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;
