#include "U_RTituloPagarGeral.h"

TF_RTituloPagarGeral::TF_RTituloPagarGeral(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_RTituloPagarGeral"));
    setWindowTitle(QStringLiteral("Relatório Títulos Pagar Geral"));
}
