#pragma once

#include <QPointer>
#include <QWidget>

// The multi-select lookup dialog.
class TF_PesquisaGlobal5Report : public QWidget {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
};

inline QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;
