#include "C_PesquisaGlobal5.h"

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    setWindowTitle(QStringLiteral("Pesquisa "));
}
