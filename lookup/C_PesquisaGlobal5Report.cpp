#include "C_PesquisaGlobal5Report.h"

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    setWindowTitle(QStringLiteral("Pesquisa "));
}
