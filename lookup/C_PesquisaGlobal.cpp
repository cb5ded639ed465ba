#include "C_PesquisaGlobal.h"

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa "));
}
