#include "C_PesquisaGlobal2.h"

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    setWindowTitle(QStringLiteral("Pesquisa "));
}
