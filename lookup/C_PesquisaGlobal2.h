#pragma once

#include <QPointer>
#include <QWidget>

// The word-search lookup dialog with a search button.
class TF_PesquisaGlobal2 : public QWidget {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);
};

inline QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;
