#pragma once

#include <QPointer>
#include <QWidget>

// The word-search lookup dialog that searches as the user types.
class TF_PesquisaGlobal5 : public QWidget {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
};

inline QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;
