#pragma once

#include <QPointer>
#include <QWidget>

// The filter form of the general report of accounts-payable titles.
class TF_RTituloPagarGeral : public QWidget {
    Q_OBJECT
public:
    explicit TF_RTituloPagarGeral(QWidget* parent = nullptr);
};

inline QPointer<TF_RTituloPagarGeral> F_RTituloPagarGeral;
